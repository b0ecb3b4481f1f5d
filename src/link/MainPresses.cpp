// The main window's presses: each begins its action through the window's one holder, and a
// press held meanwhile keeps what it acts on (the page it was made on, or a node of the tree).

#include "app/FormMain.h"
#include "protocol/NodeKey.h"
#include "widgets/DIO.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStringList>

#include <algorithm>

namespace {

// The property in which a page's button or lamp keeps the pages it went down on.
constexpr char kPressPage[] = "zoltPressPage";

// A menu's entry is pressed with the mouse before it is chosen when the button comes up.
class MenuPressFilter : public QObject
{
public:
    MenuPressFilter(QMenu *menu, std::function<void(QAction *)> pressed)
        : QObject(menu), m_menu(menu), m_pressed(std::move(pressed))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            for (QAction *entry : m_menu->actions()) {
                if (!entry->isSeparator() && m_menu->actionGeometry(entry).contains(at))
                    m_pressed(entry);
            }
        }
        return false;
    }

private:
    QMenu *m_menu;
    std::function<void(QAction *)> m_pressed;
};

} // namespace

void FormMain::notePressPage(QObject *source)
{
    QStringList down = source->property(kPressPage).toStringList();
    down.append(pageInView());
    // A press let go outside the button never clicks: a few are plenty to keep.
    constexpr qsizetype kKept = 4;
    source->setProperty(kPressPage, down.mid(std::max<qsizetype>(0, down.size() - kKept)));
}

void FormMain::notePressPages()
{
    // A button clicks when it comes up, which for a press through the accessibility bus is a
    // tenth of a second after it went down: a node click in between must not give it the page
    // that click builds. A mouse click can come and go on the same button meanwhile, so each
    // click takes the page of the latest press still down.
    for (QAbstractButton *button : Frame1->findChildren<QAbstractButton *>())
        connect(button, &QAbstractButton::pressed, this, [this, button] { notePressPage(button); });
    // A lamp raises its click after it has let pending messages run once: its page is the one
    // it was clicked on, before them.
    for (DIO *lamp : Frame1->findChildren<DIO *>())
        connect(lamp, &DIO::clickBegins, this, [this, lamp] { notePressPage(lamp); });
}

void FormMain::noteCommandPresses()
{
    // A toolbar button is chosen when it comes up (a tenth of a second late through the
    // accessibility bus), a menu entry when the mouse button comes up on it: what the command
    // acts on is taken when it went down.
    const auto note = [this](QAction *entry) {
        m_commandPresses.insert(entry, commandPressNow());
    };
    for (QAction *entry : Toolbar1->actions()) {
        if (auto *button = qobject_cast<QAbstractButton *>(Toolbar1->widgetForAction(entry)))
            connect(button, &QAbstractButton::pressed, this, [note, entry] { note(entry); });
    }
    for (QMenu *menu : {File, Tools, Help, COM, ZOLTModule})
        menu->installEventFilter(new MenuPressFilter(menu, note));
}

FormMain::CommandPress FormMain::commandPressNow() const
{
    return {pageInView(), platform::TreeView::key(TreeView1->selectedNode()), PopFormComPort};
}

void FormMain::runCommand(QAction *entry, void (FormMain::*handler)())
{
    const CommandPress made =
        m_commandPresses.contains(entry) ? m_commandPresses.take(entry) : commandPressNow();
    const QScopedValueRollback asPressed(m_command, std::optional<CommandPress>(made));
    (this->*handler)();
}

QString FormMain::commandNode() const
{
    return m_command.value_or(commandPressNow()).node;
}

int FormMain::commandComPort() const
{
    return m_command.value_or(commandPressNow()).comPort;
}

QString FormMain::pageOfPress() const
{
    if (QObject *source = sender()) {
        QStringList down = source->property(kPressPage).toStringList();
        if (!down.isEmpty()) {
            const QString page = down.takeLast();
            source->setProperty(kPressPage, down);
            return page;
        }
    }
    if (m_command)
        return m_command->page;
    return pageInView();
}

commlink::Action FormMain::beginPress(std::function<void()> again)
{
    // Once another page is built, the controls the press was made on and their module are
    // gone: it has nothing left to act on.
    const QString page = pageOfPress();
    commlink::Action action = m_heldPresses.begin(
        [this, page, again = std::move(again)] {
            if (PageKey() == page)
                again();
        },
        protocol::NodeKey(page).port());
    if (action && pageInView() != page)
        return {}; // a button that went down on a page replaced before it came up
    return action;
}

commlink::Action FormMain::beginNodeCommand(const QString &key, std::function<void()> again)
{
    return m_heldPresses.begin(std::move(again), protocol::NodeKey(key).port());
}

commlink::Action FormMain::beginPortCommand(int port, std::function<void()> again)
{
    return m_heldPresses.begin(std::move(again), port);
}
