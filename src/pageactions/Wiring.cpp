/*
 * Passes the same main window by reference to each wiring function in turn.
 */
#include "pageactions/Wiring.h"

#include "app/FormMain.h"

void FormMain::wirePageActions()
{
    pageactions::wireAnalogOutput(*this);
    pageactions::wireOutputLamps(*this);
    pageactions::wireInputFilters(*this);
    pageactions::wireCounterUpdate(*this);
}
