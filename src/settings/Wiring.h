#pragma once

class FormMain;

// The signal connections of the settings handlers, one function per file, made once by the main
// window's constructor (FormMain::wireSettings).
namespace settings {

void wireModuleSettings(FormMain &main);
void wireSlotSettings(FormMain &main);
void wireChannelSettings(FormMain &main);
void wireCheckCaptions(FormMain &main);
void wireModuleAlarm(FormMain &main);
void wireCounterSettings(FormMain &main);
void wireLinearMapping(FormMain &main);
void wireOutputs(FormMain &main);

} // namespace settings
