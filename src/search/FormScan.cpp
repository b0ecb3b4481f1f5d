#include "search/FormScan.h"

#include "app/FormMain.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>

FormScan *FormScan::s_instance = nullptr;

FormScan::FormScan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormScan"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Command1 = new QPushButton(QStringLiteral("Stop Transfer"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &FormScan::Command1_Click);
}

FormScan::~FormScan()
{
    if (s_instance == this)
        s_instance = nullptr;
}

FormScan *FormScan::instance()
{
    if (!s_instance)
        s_instance = new FormScan(FormMain::instance());
    return s_instance;
}

void FormScan::unloadIfLoaded()
{
    if (s_instance)
        s_instance->unload();
}

void FormScan::Command1_Click()
{
    if (FormMain *main = FormMain::instance())
        main->StopScan = true;
    unload();
}

void FormScan::Form_Unload()
{
    if (FormMain *main = FormMain::instance())
        main->StopScan = true;
}

void FormScan::unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    Form_Unload();
    hide();
    if (s_instance == this)
        s_instance = nullptr;
    deleteLater();
}

void FormScan::closeEvent(QCloseEvent *event)
{
    event->ignore();
    unload();
}
