// The bus search of one COM port.

#include "app/FormMain.h"

void FormMain::wireSearch()
{
    connect(TreeView1, &platform::TreeView::mouseDown, this, &FormMain::TreeView1_MouseDown);
    connect(TreeView1, &platform::TreeView::nodeExpand, this, &FormMain::TreeView1_Expand);
    connect(TreeView1, &platform::TreeView::nodeCollapse, this, &FormMain::TreeView1_Collapse);
}

void FormMain::Search_Click()
{
    NowStatus(QStringLiteral("Searching module, Please wait moment...."));
}

bool FormMain::CheckModelName(QString &) { return false; }
void FormMain::TreeView1_Expand(QTreeWidgetItem *) {}
void FormMain::TreeView1_Collapse(QTreeWidgetItem *) {}

void FormMain::TreeView1_MouseDown(int Button, int, int, int)
{
    if (Button == 1)
        LeftButton = true;
    else if (Button == 2)
        LeftButton = false;
}

void FormMain::ListView1_ItemClick(QTreeWidgetItem *) {}
void FormMain::ListViewM500_ItemClick(QTreeWidgetItem *) {}
void FormMain::ListViewM500_MouseUp(int, int, int, int) {}
