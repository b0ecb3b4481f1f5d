#pragma once

#include <functional>

class QMenu;

// The tree's pop-up menus are shown through this one function, so that tests can see which menu
// came up with which entries enabled, and choose an entry, without a real menu grabbing the
// mouse.

namespace pages {

// Shows the menu at the mouse pointer and returns when it has closed; the command of the entry
// the user chose has run by then.
void showPopupMenu(QMenu &menu);

// Replaces the way menus are shown (nullptr-like empty function: the real menu again).
using PopupPresenter = std::function<void(QMenu &)>;
void setPopupPresenter(PopupPresenter presenter);

} // namespace pages
