#include "devicewindows/k374/FormK374.h"

FormK374::FormK374(QWidget *owner) : DigitalWindow(*devicewindows::windowRow(u"K374"), owner) {}

void FormK374::createDataArea(QVBoxLayout *windowLayout)
{
    // Inputs only: every lamp is captioned "DI", which leaves it disabled.
    createLampArea(windowLayout, {"Data", "DI &", 0}, RowCaptions{"Data", "DI &", 8});
}
