#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

class QDialog;

// Answers the program's boxes and file dialogs in the order a test scripts them, and records
// every one that was shown. A dialog the script did not expect fails the test.
class ScriptedDialogs : public platform::Dialogs
{
public:
    struct Shown
    {
        enum Kind { MsgBox, InputBox, OpenFile, SaveFile, Modal } kind;
        QString prompt; // prompt, or the title of a file dialog, or the form's object name
        QString title;
        platform::MsgButtons buttons = platform::MsgButtons::Ok;
        platform::MsgIcon icon = platform::MsgIcon::None;
        QString extra{};  // default text / filter
        QString detail{}; // the text below a box's prompt
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers for the next dialogs, in order.
    void answerMsgBox(platform::MsgResult result = platform::MsgResult::Ok);
    // Answers OK, after running whileShown with the box up (to see what happened before it).
    void answerMsgBox(std::function<void()> whileShown);
    void answerInputBox(const QString &text);
    void answerFile(const QString &path); // "" cancels
    // Runs with the modal form shown, then the form is closed (unless the action did it).
    void answerModal(std::function<void(QDialog &)> action = {});

    const QList<Shown> &shown() const { return m_shown; }
    // The msgBox prompts shown so far.
    QStringList prompts() const;
    bool scriptUsedUp() const { return m_script.empty(); }
    void clear();

    platform::MsgResult msgBox(const QString &prompt, platform::MsgButtons buttons,
                               platform::MsgIcon icon, const QString &title,
                               const QString &detail) override;
    QString inputBox(const QString &prompt, const QString &title,
                     const QString &defaultText) override;
    QString openFileName(const QString &title, const QString &filter,
                         const QString &initialName) override;
    QString saveFileName(const QString &title, const QString &filter,
                         const QString &initialName) override;
    void showModal(QDialog &dialog) override;

private:
    struct Answer
    {
        Shown::Kind kind;
        platform::MsgResult result = platform::MsgResult::Ok;
        QString text;
        std::function<void(QDialog &)> action;
        std::function<void()> whileShown;
    };
    Answer next(Shown::Kind kind, const Shown &shown);

    std::deque<Answer> m_script;
    QList<Shown> m_shown;
};
