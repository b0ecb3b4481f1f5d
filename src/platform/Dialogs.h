#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace platform {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgResult { Ok = 1, Cancel, Abort, Retry, Ignore, Yes, No };

// Every box and file dialog of the program goes through this one service, so that tests can
// answer them in order and see exactly what the user would have seen.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // detail, when given, stands below the prompt: what the box's failure came from (a file
    // and the system's reason, a port error).
    virtual MsgResult msgBox(const QString &prompt, MsgButtons buttons, MsgIcon icon,
                             const QString &title, const QString &detail = QString()) = 0;
    // The typed text; the empty string when the user cancels.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &defaultText) = 0;
    // Filters are written "Description(*.txt)|*.txt"; the empty string when cancelled.
    virtual QString openFileName(const QString &title, const QString &filter,
                                 const QString &initialName) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter,
                                 const QString &initialName) = 0;
    // Shows a form modally and returns when it has closed.
    virtual void showModal(QDialog &dialog) = 0;
};

Dialogs &dialogs();
// Installs a dialogs service (not owned); nullptr restores the windows of the desktop.
void setDialogs(Dialogs *service);

// A box of a window that may close while the box comes up. The box counts as up, the input
// made so far comes in (a close request among it), and a window that no longer `stands` then
// gets no box: the answer is the one a box gives that the user cancelled (OK for a box with OK
// alone), as at the program's end. The test applies to this box alone, not to boxes that others
// show while it is up.
MsgResult windowMsgBox(const std::function<bool()> &stands, const QString &prompt,
                       MsgButtons buttons, MsgIcon icon, const QString &title);

// Shorthand for the common box with an OK button.
inline MsgResult msgBox(const QString &prompt, MsgIcon icon, const QString &title,
                        const QString &detail = QString())
{
    return dialogs().msgBox(prompt, MsgButtons::Ok, icon, title, detail);
}

// "Text files(*.txt)|*.txt|All(*.*)|*.*" as the file dialog of this desktop writes it.
QString qtFileFilter(const QString &filter);

// The file dialogs of the technician's own files. initialName is proposed in the user's files
// folder (userFilesFolder) unless it names a folder of its own; a file chosen to save without
// an extension gets "." + defaultSuffix.
QString openUserFile(const QString &title, const QString &filter, const QString &initialName);
QString saveUserFile(const QString &title, const QString &filter, const QString &initialName,
                     const QString &defaultSuffix);

} // namespace platform
