/*
 * Joins the change signals of the controls found under a surface to one callback that receives the
 * changed control.
 */
#include "link/UserChanges.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace commlink {

void watchControlChanges(QObject *context, QWidget *surface,
                         const std::function<void(QObject *)> &changed)
{
    // The callback is copied into each connection, since the connections outlive this call; they
    // end with context or the control.
    const auto note = [changed](QObject *control) {
        return [changed, control] {
            changed(control);
        };
    };
    for (QComboBox *list : surface->findChildren<QComboBox *>())
        QObject::connect(list, &QComboBox::currentIndexChanged, context, note(list));
    for (QAbstractButton *button : surface->findChildren<QAbstractButton *>()) {
        if (button->isCheckable())
            QObject::connect(button, &QAbstractButton::toggled, context, note(button));
    }
    // The search goes through nested children and runs once: a box added later, or read-only now,
    // stays unwatched.
    for (QLineEdit *box : surface->findChildren<QLineEdit *>()) {
        if (!box->isReadOnly())
            QObject::connect(box, &QLineEdit::textChanged, context, note(box));
    }
    for (QAbstractSlider *slider : surface->findChildren<QAbstractSlider *>())
        QObject::connect(slider, &QAbstractSlider::valueChanged, context, note(slider));
}

} // namespace commlink
