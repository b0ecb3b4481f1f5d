// The main window's presses: each begins its action through the window's one holder, and a
// press held meanwhile keeps what it acts on (the page it was made on, or a node of the tree).

#include "app/FormMain.h"
#include "protocol/NodeKey.h"

#include <QAbstractButton>

namespace {

// The property in which a page's button keeps the page it went down on.
constexpr char kPressPage[] = "zoltPressPage";

} // namespace

void FormMain::notePressPages()
{
    // A button clicks when it comes up, which for a press through the accessibility bus is a
    // tenth of a second after it went down: a node click in between must not give it the page
    // that click builds.
    for (QAbstractButton *button : Frame1->findChildren<QAbstractButton *>())
        connect(button, &QAbstractButton::pressed, this, [this, button] {
            button->setProperty(kPressPage, m_pageInBuild.isEmpty() ? PageKey() : m_pageInBuild);
        });
}

QString FormMain::pageOfPress() const
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(sender())) {
        const QVariant page = button->property(kPressPage);
        if (page.isValid())
            return page.toString();
    }
    return m_pageInBuild.isEmpty() ? PageKey() : m_pageInBuild;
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
    if (action && (m_pageInBuild.isEmpty() ? PageKey() : m_pageInBuild) != page)
        return {}; // a button that went down on a page replaced before it came up
    return action;
}

commlink::Action FormMain::beginNodeCommand(const QString &key, std::function<void()> again)
{
    return m_heldPresses.begin(std::move(again), protocol::NodeKey(key).port());
}
