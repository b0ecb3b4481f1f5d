#pragma once

#include <QLabel>

class QRubberBand;

// The splitter between the tree and the page area: a thin label that the user drags with the
// mouse. While it is dragged an outline follows the pointer; on release the control under the
// pointer gets the drop, with the drop point in that control's own coordinates.
class SplitterLabel : public QLabel
{
    Q_OBJECT
public:
    explicit SplitterLabel(QWidget *parent = nullptr);

signals:
    // target is the widget under the pointer when the button was released.
    void dropped(QWidget *target, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRubberBand *m_outline = nullptr;
    bool m_dragging = false;
    QPoint m_grabOffset;
};
