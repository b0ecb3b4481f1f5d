/*
 * Gives one COM port a data scope window. Loading takes the port number from the main window and
 * sets up the window's own port control without opening it; unloading closes that port if it is
 * open and enables two toolbar buttons again. ScopeOpen looks the port up in the main window's
 * table of scopes.
 */
#include "tools/FormScope.h"

#include "app/FormMain.h"
#include "platform/CommPort.h"

FormScope::FormScope(QWidget *owner) : Form(owner)
{
    setObjectName(QStringLiteral("FormScope"));
}

void FormScope::createControls(QWidget *surface)
{
    MSComm1 = new platform::CommPort(surface);
}

void FormScope::Form_Load()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    FormMain *main = FormMain::instance();
    m_port = main ? main->PopFormComPort : 0;
    setWindowTitle(QStringLiteral("COM%1 Data Scope").arg(m_port));
    try {
        MSComm1->setCommPort(m_port);
        MSComm1->setSettings(QStringLiteral("9600,N,8,1"));
        MSComm1->setInputLen(0);
        MSComm1->setRThreshold(1);
    } catch (const platform::CommError &) {
        // The port is only opened by Start, which reports its own errors.
    }
}

void FormScope::Form_Unload()
{
    if (MSComm1->portOpen())
        MSComm1->setPortOpen(false);
    if (FormMain *main = FormMain::instance()) {
        main->toolbarButton(FormMain::TSearch)->setEnabled(true);
        main->toolbarButton(FormMain::TTerminal)->setEnabled(true);
    }
}

bool FormMain::ScopeOpen(int port) const
{
    // The port is the index into ScopeWindows, and a negative one must be refused before the cast
    // to size_t turns it into a huge index.
    if (port < 0 || port >= int(ScopeWindows.size()))
        return false;
    const FormScope *scope = ScopeWindows[size_t(port)];
    return scope && scope->loaded();
}
