#include "pages/PopupMenus.h"

#include "platform/MessageLevels.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSignalBlocker>

#include <vector>

namespace pages {

namespace {

PopupPresenter &presenter()
{
    static PopupPresenter installed;
    return installed;
}

} // namespace

void showPopupMenu(QMenu &menu)
{
    QAction *chosen = nullptr;
    {
        // The menu stands over the window while it is open. Its entries' commands wait until
        // it has closed and run then, as part of the click that opened it: a command run
        // from inside the menu would count as a press made while that click was under way.
        const platform::NestedMessages open(platform::NestedMessages::Modal);
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        for (QAction *entry : menu.actions())
            quiet.push_back(std::make_unique<QSignalBlocker>(entry));
        chosen = presenter() ? presenter()(menu) : menu.exec(QCursor::pos());
    }
    if (chosen && chosen->isEnabled())
        chosen->trigger();
}

void setPopupPresenter(PopupPresenter p)
{
    presenter() = std::move(p);
}

} // namespace pages
