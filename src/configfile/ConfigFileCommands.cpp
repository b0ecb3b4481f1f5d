// The configuration file commands of the File and Tools menus. Until the file formats are
// built these ask for the file as the finished commands will, and report that nothing was
// written or loaded.

#include "app/FormMain.h"
#include "platform/Dialogs.h"

void FormMain::Save_Click()
{
    const QString path = platform::dialogs().saveFileName(
        QStringLiteral("Save As ---"),
        QStringLiteral("Save all of connectde modules to file(*.txt)|*.txt"),
        QStringLiteral("ZOLT.txt"));
    Q_UNUSED(path);
}

void FormMain::ZOLTSaveSet_Click()
{
    StopPolling = true;
    const QString path = platform::dialogs().saveFileName(
        QStringLiteral("Save As ---"), QStringLiteral("Save configuration file(*.txt)|*.txt"),
        QString());
    if (path.isEmpty())
        return;
    platform::msgBox(QStringLiteral("Save Configuration file is fault !"),
                     platform::MsgIcon::Critical, QStringLiteral("Save Configuration file is fault"));
    LeftButton = true;
    TreeView1_NodeClick(TreeView1->selectedNode());
}

void FormMain::ZOLTLoadSet_Click()
{
    StopPolling = true;
    const QString path = platform::dialogs().openFileName(
        QStringLiteral("Load As ---"), QStringLiteral("Load configuration file(*.txt)|*.txt"),
        QString());
    if (path.isEmpty())
        return;
    platform::msgBox(QStringLiteral("Configuration is fault !"), platform::MsgIcon::Critical,
                     QStringLiteral("Configuration is fault"));
}
