#pragma once

#include "settings/SettingsFixture.h"

#include "platform/Beep.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

// The page fixture with what the page actions' tests share: typing into boxes as the keyboard
// does, the beeps of refused keys, and mouse releases on a control.
class PageActionsFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        platform::setBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        platform::setBeepHandler({});
        SettingsFixture::TearDown();
    }

    // Each character typed as a key press ("\r" Enter, "\b" Backspace).
    static void type(QWidget *box, const QString &text)
    {
        for (QChar c : text) {
            const Qt::Key key = c == u'\r'   ? Qt::Key_Return
                                : c == u'\b' ? Qt::Key_Backspace
                                : c == u' '  ? Qt::Key_Space
                                             : Qt::Key(c.toUpper().unicode());
            typeKey(box, key, QString(c));
        }
    }

    // A mouse button released over the middle of a control (no press before it).
    static void release(QWidget *widget)
    {
        const QPointF at = QRectF(widget->rect()).center();
        QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &up);
    }

    // Text pasted into a box at its caret (over its selection), as the box's paste does.
    static void paste(QLineEdit *box, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        box->paste();
    }

    int beeps = 0;
};
