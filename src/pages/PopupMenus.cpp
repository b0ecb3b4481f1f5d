#include "pages/PopupMenus.h"

#include <QCursor>
#include <QMenu>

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
    if (presenter()) {
        presenter()(menu);
        return;
    }
    // exec runs the chosen entry's command (its triggered signal) before it returns.
    menu.exec(QCursor::pos());
}

void setPopupPresenter(PopupPresenter p)
{
    presenter() = std::move(p);
}

} // namespace pages
