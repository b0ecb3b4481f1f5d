// The commands of the menu bar, the pop-up menus and the toolbar.

#include "app/FormMain.h"
#include "app/frmAbout.h"
#include "platform/Desktop.h"
#include "protocol/NodeKey.h"
#include "tools/scope/FormScope.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QDir>
#include <QScopedValueRollback>

#include <string_view>
#include <utility>

// Each of the five flags starts false and only the kind of the selected node raises it, so every
// opening of the menu sets all five commands anew. The kind is the first two characters of the
// node's text; any node that is neither PC nor CO gets the two configuration commands.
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
            // The data scope is offered only while the COM node is collapsed; search and terminal
            // do not depend on that.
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

// Finds the handler by the key that createToolbar stored in the button's data. A null button gives
// an empty key, which matches no row, and the keys are distinct, so one press runs at most one
// handler.
void FormMain::Toolbar1_ButtonClick(QAction *Button)
{
    static constexpr std::pair<std::string_view, void (FormMain::*)()> kCommands[] = {
        {"TSaveFile", &FormMain::Save_Click},       {"TSearch", &FormMain::Search_Click},
        {"TTerminal", &FormMain::Terminal_Click},   {"TScope", &FormMain::toolbarDataScope},
        {"TSaveSet", &FormMain::ZOLTSaveSet_Click}, {"TLoadSet", &FormMain::ZOLTLoadSet_Click},
        {"THelp", &FormMain::ZOLTHelp_Click},
    };
    const QString key = Button ? Button->data().toString() : QString();
    for (const auto &[name, handler] : kCommands) {
        if (key == QLatin1String(name.data(), qsizetype(name.size())))
            runCommand(Button, handler);
    }
}

void FormMain::Terminal_Click()
{
    openTerminal(commandComPort());
}

void FormMain::openTerminal(int port)
{
    // The lambda captures the port by value, so a held press comes back to this method with the
    // port it was made for, whatever node is selected by then.
    const commlink::Action action = beginPortCommand(port, [this, port] { openTerminal(port); });
    if (!action)
        return;
    // Always a fresh terminal, on the port of the COM node clicked last when it was asked for.
    const QScopedValueRollback asked(PopFormComPort, port);
    // From the line above until the method returns, PopFormComPort holds this port; then its
    // former value comes back.
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->unload();
    terminal->show();
}

void FormMain::Data_Scope_Click()
{
    openScope(commandComPort(), false);
}

void FormMain::toolbarDataScope()
{
    openScope(commandComPort(), true);
}

void FormMain::openScope(int port, bool fromToolbar)
{
    const commlink::Action action =
        beginPortCommand(port, [this, port, fromToolbar] { openScope(port, fromToolbar); });
    if (!action)
        return;
    // The two buttons go grey before the port is checked, so this happens even when no new window
    // is made below.
    if (fromToolbar) {
        toolbarButton(TSearch)->setEnabled(false);
        toolbarButton(TTerminal)->setEnabled(false);
    }
    // ScopeWindows has 256 entries, so this check must come before the indexing: port 255 passes,
    // 256 returns.
    if (port < 0 || port > 255 || ScopeOpen(port))
        return;
    // The port's entry holds the window created last for it; a closed one is replaced.
    if (FormScope *closed = ScopeWindows[size_t(port)])
        closed->deleteLater();
    const QScopedValueRollback asked(PopFormComPort, port);
    auto *scope = new FormScope(this);
    ScopeWindows[size_t(port)] = scope;
    scope->show();
}

void FormMain::ZOLTHelp_Click()
{
    // The lambda carries no argument, since the help depends on neither a node nor a port.
    const commlink::Action action = m_heldPresses.begin([this] { ZOLTHelp_Click(); });
    if (!action)
        return;
    platform::helpViewer().display(
        QDir(platform::programFolder()).filePath(QStringLiteral("ZOLT.chm")));
}

void FormMain::ZOLTabout_Click()
{
    // The Action is a named local so that it lives until showModal returns; a temporary would end
    // with this statement.
    const commlink::Action action = m_heldPresses.begin([this] { ZOLTabout_Click(); });
    if (!action)
        return;
    frmAbout::instance()->showModal();
}
