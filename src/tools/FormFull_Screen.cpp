#include "tools/FormFull_Screen.h"

#include "app/FormMain.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
// Owned by the main window, so a new main window (in tests) starts with a fresh terminal.
QPointer<FormFull_Screen> g_terminal;
}

FormFull_Screen::FormFull_Screen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFull_Screen"));
}

FormFull_Screen *FormFull_Screen::instance()
{
    if (!g_terminal)
        g_terminal = new FormFull_Screen(FormMain::instance());
    return g_terminal;
}

bool FormFull_Screen::isLoaded() { return g_terminal && g_terminal->m_loaded; }

void FormFull_Screen::showTerminal()
{
    if (!m_loaded)
        Form_Load();
    show();
}

void FormFull_Screen::Form_Load()
{
    m_loaded = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int port = FormMain::instance() ? FormMain::instance()->PopFormComPort : 0;
    setWindowTitle(QStringLiteral("COM%1 Terminal").arg(port));
}

void FormFull_Screen::Form_Unload() { stopterminal = true; }

void FormFull_Screen::unload()
{
    if (!m_loaded)
        return;
    Form_Unload();
    m_loaded = false;
    hide();
}

void FormFull_Screen::closeEvent(QCloseEvent *event)
{
    event->ignore();
    unload();
}
