#pragma once

#include <QIcon>
#include <QString>

// The pictures of the tree and the toolbar, by image key ("pc", "close", "open", "Terminal",
// "zoltKico", "zoltKicoS", ..., "SaveFile", "Search", "Scope", "SaveSet", "LoadSet", "Help").
// They are drawn by the program itself; an unknown key gives an empty icon.
QIcon ImageList1(const QString &key);

// The two pictures of the About box.
QPixmap aboutPicture(int which);
