#pragma once

#include "pages/PagesFixture.h"
#include "simulator/engine/Protocol.h"
#include "support/TimerCalls.h"
#include "support/WidgetClicks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <gmock/gmock.h>

#include <memory>

// The pages of the main window with helpers for the settings handlers: the lines a handler put
// on the wire (up to the page's rebuild), and the boxes it showed.
class SettingsFixture : public PagesFixture
{
protected:
    // Where the bus's line log stands now.
    qsizetype mark() const { return bus.log().size(); }

    // The lines since `from`, checksum characters removed from the lines that carry valid ones
    // when `checksum` is set.
    QStringList linesSince(qsizetype from, bool checksum = false) const
    {
        QStringList lines = bus.log().mid(from);
        if (checksum) {
            for (QString &line : lines) {
                if (sim::hasValidChecksum(line.toLatin1()))
                    line.chop(2);
            }
        }
        return lines;
    }

    // Runs a handler and returns its lines up to the first line of the page's rebuild (the
    // read-back's first command, `rebuildStart`), which must follow them.
    QStringList handlerLines(const std::function<void()> &handler, const QString &rebuildStart,
                             bool checksum = false)
    {
        const qsizetype from = mark();
        handler();
        const QStringList lines = linesSince(from, checksum);
        const qsizetype rebuild = lines.indexOf(rebuildStart);
        EXPECT_GE(rebuild, 0) << "the page was not read back";
        return rebuild < 0 ? lines : lines.mid(0, rebuild);
    }

    // Each box shown, as "prompt|title|icon" (icon: C critical, I information).
    QStringList boxes() const
    {
        QStringList out;
        for (const ScriptedDialogs::Shown &box : dialogs.shown()) {
            if (box.kind != ScriptedDialogs::Shown::MsgBox)
                continue;
            const char *icon = box.icon == platform::MsgIcon::Critical      ? "C"
                               : box.icon == platform::MsgIcon::Information ? "I"
                                                                            : "-";
            out << box.prompt + u'|' + box.title + u'|' + QLatin1String(icon);
        }
        return out;
    }
    // Runs `step` once, at the first pass of the window messages at which `when` holds: as a
    // user's click arrives while a handler lets messages run. onceRan() tells whether it ran.
    void onceWhen(std::function<bool()> when, std::function<void()> step)
    {
        m_once.reset();
        m_once = std::make_unique<OnceWhen>(std::move(when), std::move(step));
    }
    bool onceRan() const { return m_once && m_once->ran(); }

    // Answers the next `count` boxes with OK.
    void expectBoxes(int count)
    {
        for (int i = 0; i < count; ++i)
            dialogs.answerMsgBox();
    }

private:
    std::unique_ptr<OnceWhen> m_once;
};

// A key pressed and released on a widget, as the keyboard delivers it.
inline void typeKey(QWidget *widget, Qt::Key key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

inline QStringList wire(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *text : texts)
        out << QString::fromLatin1(text);
    return out;
}
