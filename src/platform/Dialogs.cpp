#include "platform/Dialogs.h"

#include "platform/MessageLevels.h"
#include "platform/PendingInput.h"
#include "platform/UserFiles.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTextDocument>

#include <utility>

namespace platform {

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (%1)").arg(patterns);
        else
            description = description.left(description.indexOf(QLatin1Char('('))) +
                          QStringLiteral(" (%1)").arg(patterns);
        out << description;
    }
    return out.join(QStringLiteral(";;"));
}

namespace {

QString proposedFilePath(const QString &initialName)
{
    if (QFileInfo(initialName).fileName() != initialName)
        return initialName;
    return QDir(userFilesFolder()).filePath(initialName);
}

} // namespace

QString openUserFile(const QString &title, const QString &filter, const QString &initialName)
{
    return dialogs().openFileName(title, filter, proposedFilePath(initialName));
}

QString saveUserFile(const QString &title, const QString &filter, const QString &initialName,
                     const QString &defaultSuffix)
{
    const QString path = dialogs().saveFileName(title, filter, proposedFilePath(initialName));
    if (path.isEmpty() || defaultSuffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + defaultSuffix;
}

namespace {

class DesktopDialogs : public Dialogs
{
public:
    MsgResult msgBox(const QString &prompt, MsgButtons buttons, MsgIcon icon, const QString &title,
                     const QString &detail) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(prompt);
        box.setTextFormat(Qt::PlainText);
        // The detail's label guesses its format: made rich text from plain, a file name or a
        // system's reason shows as it is, whatever characters it holds.
        if (!detail.isEmpty())
            box.setInformativeText(Qt::convertFromPlainText(detail));
        switch (icon) {
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::None:
            break;
        }
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case MsgButtons::Ok:
            set = QMessageBox::Ok;
            break;
        case MsgButtons::OkCancel:
            set = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MsgButtons::AbortRetryIgnore:
            set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
            break;
        case MsgButtons::YesNoCancel:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            set = QMessageBox::Yes | QMessageBox::No;
            break;
        case MsgButtons::RetryCancel:
            set = QMessageBox::Retry | QMessageBox::Cancel;
            break;
        }
        box.setStandardButtons(set);
        switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgResult::Ok;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        case QMessageBox::Abort:
            return MsgResult::Abort;
        case QMessageBox::Retry:
            return MsgResult::Retry;
        case QMessageBox::Ignore:
            return MsgResult::Ignore;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        default:
            // The close box of a box that offers Cancel answers Cancel; otherwise OK.
            return set.testFlag(QMessageBox::Cancel) ? MsgResult::Cancel : MsgResult::Ok;
        }
    }

    QString inputBox(const QString &prompt, const QString &title,
                     const QString &defaultText) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                                   QLineEdit::Normal, defaultText, &ok);
        return ok ? text : QString();
    }

    QString openFileName(const QString &title, const QString &filter,
                         const QString &initialName) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, initialName,
                                            qtFileFilter(filter));
    }

    QString saveFileName(const QString &title, const QString &filter,
                         const QString &initialName) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, initialName,
                                            qtFileFilter(filter));
    }

    void showModal(QDialog &dialog) override { dialog.exec(); }
};

Dialogs *g_installed = nullptr;

// What the next box asks of its window: that it still stands once the input made before the box
// has come in. Taken by that box alone.
std::function<bool()> g_nextBoxStands;

Dialogs &service()
{
    static DesktopDialogs desktop;
    return g_installed ? *g_installed : desktop;
}

// Every dialog, whoever shows it (the desktop's or a test's), is counted as a box open over
// the windows while it is up: the presses made meanwhile wait until it has closed. Once the
// program has been told to end, none shows: what a handler on its way out would ask is
// answered as if the user cancelled, and what it would tell goes untold.
class CountedDialogs : public Dialogs
{
public:
    MsgResult msgBox(const QString &prompt, MsgButtons buttons, MsgIcon icon, const QString &title,
                     const QString &detail) override
    {
        return shown(unanswered(buttons),
                     [&] { return service().msgBox(prompt, buttons, icon, title, detail); });
    }
    QString inputBox(const QString &prompt, const QString &title,
                     const QString &defaultText) override
    {
        return shown(QString(), [&] { return service().inputBox(prompt, title, defaultText); });
    }
    QString openFileName(const QString &title, const QString &filter,
                         const QString &initialName) override
    {
        return shown(QString(), [&] { return service().openFileName(title, filter, initialName); });
    }
    QString saveFileName(const QString &title, const QString &filter,
                         const QString &initialName) override
    {
        return shown(QString(), [&] { return service().saveFileName(title, filter, initialName); });
    }
    void showModal(QDialog &dialog) override
    {
        shown(true, [&] {
            service().showModal(dialog);
            return true;
        });
    }

private:
    // The dialog shows, counted as open while it is up; once the program is ending it does not,
    // and `ifEnding` stands for its answer.
    template <typename Answer, typename Show> static Answer shown(Answer ifEnding, Show show)
    {
        const std::function<bool()> stands = std::exchange(g_nextBoxStands, nullptr);
        const auto gone = [&stands] {
            return programEnding() || (stands && !stands());
        };
        if (gone())
            return ifEnding;
        // The box counts as up before the clicks made until now reach their windows, which it
        // will block: each such press finds its window under a box and is held (and dropped
        // with a port fault that the box reports), instead of starting before the box. A close
        // request among them may take the box's own window away. A click under way (its
        // button still down) ends before the box comes up, and is held so too.
        const NestedMessages open(NestedMessages::Modal);
        deliverInputMadeSoFar(gone);
        if (gone())
            return ifEnding;
        // What the window system takes while the box is built and put on the screen comes in
        // only once the box blocks its windows: it is kept from them and reaches them once the
        // box has closed, while the box still counts as up, so that it is held (or dropped with
        // the port fault that the box reports) as the input made before it is.
        InputWhileBoxComesUp early;
        Answer answer = show();
        early.deliverAfterTheBox();
        return answer;
    }

    static MsgResult unanswered(MsgButtons buttons)
    {
        switch (buttons) {
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel:
            return MsgResult::Cancel;
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgResult::Abort;
        case MsgButtons::Ok:
            break;
        }
        return MsgResult::Ok;
    }
};

} // namespace

MsgResult windowMsgBox(const std::function<bool()> &stands, const QString &prompt,
                       MsgButtons buttons, MsgIcon icon, const QString &title)
{
    g_nextBoxStands = stands;
    return dialogs().msgBox(prompt, buttons, icon, title);
}

Dialogs &dialogs()
{
    static CountedDialogs counted;
    return counted;
}

void setDialogs(Dialogs *service)
{
    g_installed = service;
}

} // namespace platform
