#include "tools/FormScope.h"

#include "app/FormMain.h"
#include "link/Module1.h"
#include "platform/CommPort.h"

#include <QCloseEvent>

FormScope::FormScope(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormScope"));
    setAttribute(Qt::WA_DeleteOnClose);
    MSComm1 = new platform::CommPort(this);
}

FormScope::~FormScope() = default;

void FormScope::showScope()
{
    Form_Load();
    show();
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
    if (m_unloaded)
        return;
    m_unloaded = true;
    const int port = MSComm1->commPort();
    if (port >= 0 && port < int(ScopeOpen.size()))
        ScopeOpen[size_t(port)] = 0;
    if (MSComm1->portOpen())
        MSComm1->setPortOpen(false);
    if (FormMain *main = FormMain::instance()) {
        main->toolbarButton(3)->setEnabled(true);
        main->toolbarButton(4)->setEnabled(true);
    }
}

void FormScope::unload() { close(); }

void FormScope::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}
