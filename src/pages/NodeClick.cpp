// The node click: the one place where the page of the selected node is chosen.

#include "app/FormMain.h"

void FormMain::wirePages()
{
    connect(TreeView1, &platform::TreeView::nodeClick, this, &FormMain::TreeView1_NodeClick);
    connect(Timer1, &QTimer::timeout, this, &FormMain::Timer1_Timer);
}

void FormMain::TreeView1_NodeClick(QTreeWidgetItem *Node)
{
    if (!Node || !LeftButton)
        return;
    PageNodeIndex = TreeView1->indexOf(Node);
    const QString key = platform::TreeView::key(Node);
    if (platform::TreeView::key(Node->parent()) == QLatin1String("KeyPC"))
        PopFormComPort = key.mid(6).toInt();
    setPageKey(key);
}

void FormMain::Timer1_Timer() { Timer1->stop(); }
void FormMain::SETUPINIT(const QString &) {}
void FormMain::MODULESETUP(QString &) {}
void FormMain::SLOTSETUP(QString &) {}
void FormMain::CHANNELSETUP(QString &) {}
void FormMain::Polling(QString &) {}
