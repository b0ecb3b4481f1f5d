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

} // namespace tools
