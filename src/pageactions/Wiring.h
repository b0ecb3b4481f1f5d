#pragma once

class FormMain;

// The signal connections of the page actions, one function per file, made once by the main
// window's constructor (FormMain::wirePageActions).
namespace pageactions {

void wireAnalogOutput(FormMain &main);
void wireOutputLamps(FormMain &main);
void wireInputFilters(FormMain &main);
void wireCounterUpdate(FormMain &main);

} // namespace pageactions
