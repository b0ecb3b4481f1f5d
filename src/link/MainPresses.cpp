// The main window's presses: each begins its action through the window's one holder, and a
// press held meanwhile keeps what it acts on (the page it was made on, or a node of the tree).

#include "app/FormMain.h"
#include "protocol/NodeKey.h"

#include <QAbstractButton>
#include <QStringList>

#include <algorithm>

namespace {

// The property in which a page's button keeps the page it went down on.
constexpr char kPressPage[] = "zoltPressPage";

} // namespace

void FormMain::notePressPages()
{
    // A button clicks when it comes up, which for a press through the accessibility bus is a
    // tenth of a second after it went down: a node click in between must not give it the page
    // that click builds. A mouse click can come and go on the same button meanwhile, so each
    // click takes the page of the latest press still down.
    for (QAbstractButton *button : Frame1->findChildren<QAbstractButton *>())
        connect(button, &QAbstractButton::pressed, this, [this, button] {
            QStringList down = button->property(kPressPage).toStringList();
            down.append(pageInView());
            // A press let go outside the button never clicks: a few are plenty to keep.
            constexpr qsizetype kKept = 4;
            button->setProperty(kPressPage, down.mid(std::max<qsizetype>(0, down.size() - kKept)));
        });
}

QString FormMain::pageOfPress() const
{
    if (auto *button = qobject_cast<QAbstractButton *>(sender())) {
        QStringList down = button->property(kPressPage).toStringList();
        if (!down.isEmpty()) {
            const QString page = down.takeLast();
            button->setProperty(kPressPage, down);
            return page;
        }
    }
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
