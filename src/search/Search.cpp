// The bus search of one COM port.

#include "app/FormMain.h"

void FormMain::Search_Click()
{
    NowStatus(QStringLiteral("Searching module, Please wait moment...."));
}
