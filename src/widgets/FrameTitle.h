#pragma once

#include <QString>

class QGroupBox;

namespace widgets {

// A frame's caption as a screen reader says it: without its access-key marks.
QString shownTitle(const QString &caption);

// Sets a frame's caption; its accessible name follows.
void setFrameTitle(QGroupBox *frame, const QString &caption);

// Makes assistive tools read every frame by the caption it shows at that moment: the same
// when a frame sits inside another, and nothing when the caption is empty (Qt would name
// either after the outer frame). Called once, before the first window is made.
void installFrameAccessibility();

} // namespace widgets
