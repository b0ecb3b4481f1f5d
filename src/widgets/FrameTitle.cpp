/*
 * Strips access-key marks from group box captions for screen readers, through a registered factory
 * whose interface works the name out from the current title at each query.
 */
#include "widgets/FrameTitle.h"

#include <QAccessibleWidget>
#include <QGroupBox>

namespace widgets {

namespace {

class FrameAccessible : public QAccessibleWidget
{
public:
    explicit FrameAccessible(QGroupBox *frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        // An empty title is returned as it is, without falling back to the base class.
        if (t == QAccessible::Name)
            return shownTitle(static_cast<QGroupBox *>(widget())->title());
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *frameAccessible(const QString &className, QObject *object)
{
    auto *frame = qobject_cast<QGroupBox *>(object);
    // A frame with a check box keeps Qt's own interface, which also offers the check.
    if (className != QLatin1String("QGroupBox") || !frame || frame->isCheckable())
        return nullptr;
    return new FrameAccessible(frame);
}

} // namespace

QString shownTitle(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The mark is skipped and the character after it kept, so "&File" gives "File" and "A &&
        // B" gives "A & B"; a lone "&" at the end stays.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown.append(caption[i]);
    }
    return shown;
}

void setFrameTitle(QGroupBox *frame, const QString &caption)
{
    frame->setTitle(caption);
    frame->setAccessibleName(shownTitle(caption));
}

void installFrameAccessibility()
{
    QAccessible::installFactory(frameAccessible);
}

} // namespace widgets
