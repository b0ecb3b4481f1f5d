#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace tools {

// Paces the painting of the boxes that a run changes faster than anyone reads them: the first
// change after a pause holds their painting for one interval, at the end of which they show
// everything that came meanwhile at once. So a change costs what changing the text costs, not
// a repaint, however fast the changes come. Only the picture waits, by one interval at most
// (and what the owner puts into the boxes just before they show, at beforePainting).
class PacedPainting : public QObject
{
public:
    // beforePainting, when given, runs at the end of each interval before the boxes show.
    PacedPainting(QList<QWidget *> boxes, QObject *parent,
                  std::function<void()> beforePainting = {}, int intervalMs = 40);
    // Before each change of the boxes' text.
    void hold();

private:
    void paint(bool enabled);

    QList<QWidget *> m_boxes;
    std::function<void()> m_beforePainting;
    QTimer m_resume;
};

} // namespace tools
