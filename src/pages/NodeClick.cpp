// The node click: the one place where the page of the selected node is chosen.

#include "app/FormMain.h"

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
