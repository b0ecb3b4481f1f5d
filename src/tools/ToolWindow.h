#pragma once

#include <QSize>

class QWidget;

namespace tools {

// Gives a tool window its size as it opens: never smaller than the design's minimum, nor than
// its controls need with the desktop's font; at first the design's size. Sizes in twips.
void sizeWindow(QWidget *window, QSize minimumTwips, QSize sizeTwips);

} // namespace tools
