/*
 * Connects the signals of the settings controls by calling each settings wiring function in turn
 * on the main window.
 */
#include "settings/Wiring.h"

#include "app/FormMain.h"

void FormMain::wireSettings()
{
    settings::wireModuleSettings(*this);
    settings::wireSlotSettings(*this);
    settings::wireChannelSettings(*this);
    settings::wireCheckCaptions(*this);
    settings::wireModuleAlarm(*this);
    settings::wireCounterSettings(*this);
    settings::wireLinearMapping(*this);
    settings::wireOutputs(*this);
}
