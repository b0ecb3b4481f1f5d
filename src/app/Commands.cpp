// The commands of the menu bar, the pop-up menus and the toolbar.

#include "app/FormMain.h"
#include "app/frmAbout.h"
#include "platform/Desktop.h"
#include "protocol/NodeKey.h"
#include "tools/scope/FormScope.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QDir>

void FormMain::Tools_Click()
{
    platform::TreeView::Node *node = TreeView1->selectedNode();
    const QString kind = platform::TreeView::text(node).left(2);
    bool search = false, terminal = false, scope = false, saveSet = false, loadSet = false;
    if (!node || kind == QLatin1String("PC")) {
        // nothing applies to the PC
    } else if (kind == QLatin1String("CO")) {
        const int p = protocol::NodeKey(platform::TreeView::key(node)).port();
        if (!ScopeOpen(p)) {
            search = terminal = true;
            scope = !TreeView1->isExpanded(node);
        }
    } else {
        saveSet = loadSet = true;
    }
    Search->setEnabled(search);
    Terminal->setEnabled(terminal);
    Data_Scope->setEnabled(scope);
    ZOLTSaveSet->setEnabled(saveSet);
    ZOLTLoadSet->setEnabled(loadSet);
}

void FormMain::Toolbar1_ButtonClick(QAction *Button)
{
    const QString key = Button ? Button->data().toString() : QString();
    if (key == QLatin1String("TSaveFile")) {
        Save_Click();
    } else if (key == QLatin1String("TSearch")) {
        Search_Click();
    } else if (key == QLatin1String("TTerminal")) {
        Terminal_Click();
    } else if (key == QLatin1String("TScope")) {
        toolbarButton(TSearch)->setEnabled(false);
        toolbarButton(TTerminal)->setEnabled(false);
        Data_Scope_Click();
    } else if (key == QLatin1String("TSaveSet")) {
        ZOLTSaveSet_Click();
    } else if (key == QLatin1String("TLoadSet")) {
        ZOLTLoadSet_Click();
    } else if (key == QLatin1String("THelp")) {
        ZOLTHelp_Click();
    }
}

void FormMain::Terminal_Click()
{
    // Always a fresh terminal, on the port of the COM node clicked last.
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->unload();
    terminal->show();
}

void FormMain::Data_Scope_Click()
{
    const int p = PopFormComPort;
    if (p < 0 || p > 255 || ScopeOpen(p))
        return;
    // The port's entry holds the window created last for it; a closed one is replaced.
    if (FormScope *closed = ScopeWindows[size_t(p)])
        closed->deleteLater();
    auto *scope = new FormScope(this);
    ScopeWindows[size_t(p)] = scope;
    scope->show();
}

void FormMain::ZOLTHelp_Click()
{
    platform::helpViewer().display(
        QDir(platform::programFolder()).filePath(QStringLiteral("ZOLT.chm")));
}

void FormMain::ZOLTabout_Click()
{
    frmAbout::instance()->showModal();
}
