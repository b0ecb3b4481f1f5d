/*
 * Titles the terminal window with the port chosen in the main window, keeps it on top, and raises
 * the stop flag for its sends at unload.
 */
#include "tools/FormFull_Screen.h"

#include "app/FormMain.h"

FormFull_Screen::FormFull_Screen(QWidget *owner) : SingleForm(owner)
{
    setObjectName(QStringLiteral("FormFull_Screen"));
}

void FormFull_Screen::createControls(QWidget *) {}

void FormFull_Screen::Form_Load()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int port = FormMain::instance() ? FormMain::instance()->PopFormComPort : 0;
    setWindowTitle(QStringLiteral("COM%1 Terminal").arg(port));
}

void FormFull_Screen::Form_Unload()
{
    stopterminal = true;
}
