/*
 * Stands in for the program's dialogs: a test queues answers, and a dialog the program opens takes
 * the next one instead of waiting for a user. The constructor installs the object as the
 * platform's dialogs and the destructor removes it. The dialog methods describe what was asked as
 * a Shown record and pass it to next(), which stores it, checks its kind against the front of the
 * queue and hands back the answer. Records outlive the answers, so a test can still look at what
 * was shown after its script is used up.
 */
#include "support/ScriptedDialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

const char *kindName(ScriptedDialogs::Shown::Kind kind)
{
    switch (kind) {
    case ScriptedDialogs::Shown::MsgBox:
        return "message box";
    case ScriptedDialogs::Shown::InputBox:
        return "input box";
    case ScriptedDialogs::Shown::OpenFile:
        return "open dialog";
    case ScriptedDialogs::Shown::SaveFile:
        return "save dialog";
    case ScriptedDialogs::Shown::Modal:
        return "modal form";
    }
    return "dialog";
}

} // namespace

ScriptedDialogs::ScriptedDialogs()
{
    platform::setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    platform::setDialogs(nullptr);
}

void ScriptedDialogs::answerMsgBox(platform::MsgResult result)
{
    m_script.push_back({Shown::MsgBox, result, {}, {}, {}});
}

void ScriptedDialogs::answerMsgBox(std::function<void()> whileShown)
{
    m_script.push_back({Shown::MsgBox, platform::MsgResult::Ok, {}, {}, std::move(whileShown)});
}

void ScriptedDialogs::answerInputBox(const QString &text)
{
    m_script.push_back({Shown::InputBox, platform::MsgResult::Ok, text, {}, {}});
}

void ScriptedDialogs::answerFile(const QString &path)
{
    // Queued as an open dialog whichever kind will take it; next() lets a save dialog accept it
    // too.
    m_script.push_back({Shown::OpenFile, platform::MsgResult::Ok, path, {}, {}});
}

void ScriptedDialogs::answerModal(std::function<void(QDialog &)> action)
{
    m_script.push_back({Shown::Modal, platform::MsgResult::Ok, {}, std::move(action), {}});
}

QStringList ScriptedDialogs::prompts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        if (s.kind == Shown::MsgBox)
            out << s.prompt;
    return out;
}

void ScriptedDialogs::clear()
{
    m_script.clear();
    m_shown.clear();
}

ScriptedDialogs::Answer ScriptedDialogs::next(Shown::Kind kind, const Shown &shown)
{
    // Recorded before the check, so an unexpected dialog appears in shown() as well.
    m_shown.append(shown);
    const bool fileKind = kind == Shown::OpenFile || kind == Shown::SaveFile;
    if (m_script.empty() || !(m_script.front().kind == kind ||
                              (fileKind && m_script.front().kind == Shown::OpenFile))) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": \"" << shown.prompt.toStdString()
                      << "\" (" << shown.title.toStdString() << ")";
        // On a mismatch the queued answer stays in front for a later dialog of its kind, and this
        // dialog counts as cancelled. A box with just an OK button gets Ok instead, as it has no
        // Cancel to press.
        Answer cancel{kind, platform::MsgResult::Cancel, {}, {}, {}};
        if (kind == Shown::MsgBox && shown.buttons == platform::MsgButtons::Ok)
            cancel.result = platform::MsgResult::Ok;
        return cancel;
    }
    Answer a = m_script.front();
    m_script.pop_front();
    return a;
}

platform::MsgResult ScriptedDialogs::msgBox(const QString &prompt, platform::MsgButtons buttons,
                                            platform::MsgIcon icon, const QString &title,
                                            const QString &detail)
{
    const Answer a = next(Shown::MsgBox, {Shown::MsgBox, prompt, title, buttons, icon, {}, detail});
    // The answer has already left the queue, so whileShown may itself open a dialog, which then
    // takes the answer after it.
    if (a.whileShown)
        a.whileShown();
    return a.result;
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title,
                                  const QString &defaultText)
{
    return next(Shown::InputBox, {Shown::InputBox, prompt, title, platform::MsgButtons::OkCancel,
                                  platform::MsgIcon::None, defaultText})
        .text;
}

QString ScriptedDialogs::openFileName(const QString &title, const QString &filter,
                                      const QString &initialName)
{
    return next(Shown::OpenFile, {Shown::OpenFile, initialName, title,
                                  platform::MsgButtons::OkCancel, platform::MsgIcon::None, filter})
        .text;
}

QString ScriptedDialogs::saveFileName(const QString &title, const QString &filter,
                                      const QString &initialName)
{
    return next(Shown::SaveFile, {Shown::SaveFile, initialName, title,
                                  platform::MsgButtons::OkCancel, platform::MsgIcon::None, filter})
        .text;
}

void ScriptedDialogs::showModal(QDialog &dialog)
{
    Answer a = next(Shown::Modal, {Shown::Modal, dialog.objectName(), dialog.windowTitle(),
                                   platform::MsgButtons::Ok, platform::MsgIcon::None});
    // show() returns at once, unlike exec(), so the action runs with the form visible and without
    // a nested event loop. A form the action has already closed is not closed again.
    dialog.show();
    if (a.action)
        a.action(dialog);
    if (dialog.isVisible())
        dialog.close();
}
