#pragma once

#include <functional>

class QAction;
class QMenu;

// The tree's pop-up menus are shown through this one function, so that tests can see which menu
// came up with which entries enabled, and choose an entry, without a real menu grabbing the
// mouse.

namespace pages {

// Shows the menu at the mouse pointer and returns when it has closed and the command of the
// entry the user chose has run.
void showPopupMenu(QMenu &menu);

// Replaces the way menus are shown (nullptr-like empty function: the real menu again): it
// shows the menu and gives the entry chosen, or nullptr when none was.
using PopupPresenter = std::function<QAction *(QMenu &)>;
void setPopupPresenter(PopupPresenter presenter);

} // namespace pages
