#pragma once

#include <QSize>
#include <QString>

class QPushButton;
class QWidget;

namespace tools {

// Gives a tool window its size as it opens: never smaller than the design's minimum, nor than
// its controls need with the desktop's font; at first the design's size. Sizes in twips.
void sizeWindow(QWidget *window, QSize minimumTwips, QSize sizeTwips);

// A button of a tool window, its object name given. It never presses itself on Enter: Enter
// belongs to the window's boxes.
QPushButton *toolButton(const QString &text, const QString &name, QWidget *parent);

// The main window is in the middle of something: one of its actions runs (a firmware download, a
// configuration file, a search, an Update, a record transfer, a node click), it exchanges, or a
// box or modal window is up. A tool window that stays open beside it (the terminal, the data
// scope) holds its presses meanwhile and carries them out once it is free, so that none of them
// runs inside that action's waits, takes a port from under it or puts a box in its way.
bool mainWindowBusy();

} // namespace tools
