// The terminal's files: the command file it sends, and the log it saves.

#include "platform/Dialogs.h"
#include "platform/UserFiles.h"
#include "tools/BoxFile.h"
#include "tools/terminal/FormFull_Screen.h"
#include "tools/terminal/TerminalLog.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kFilter = QStringLiteral("Terminal Patch File(*.txt)|*.txt");
const QString kOpenTitle = QStringLiteral("Open batch file");

} // namespace

void FormFull_Screen::OpenFile()
{
    openCommandFile(TextFileName->text());
}

void FormFull_Screen::openCommandFile(const QString &name)
{
    if (name.isEmpty())
        return; // no file named: nothing opens, and there is nothing to report as missing
    QFile file(name);
    QString reason;
    // Only a regular file is a command file: a pipe would keep the window waiting for a
    // writer, and a device could be read without end.
    if (!platform::openRegularFile(file, &reason)) {
        platform::msgBox(QStringLiteral("File Not Found !"), platform::MsgIcon::Critical,
                         QStringLiteral("File Not Found !"));
        return;
    }
    // The file is read whole before anything of it is sent.
    QString problem;
    QByteArray bytes;
    if (file.size() > terminal::kMaxCommandFileBytes) {
        problem = QStringLiteral("A command file holds at most %1 bytes.")
                      .arg(terminal::kMaxCommandFileBytes);
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            problem = file.errorString();
    }
    if (!problem.isEmpty()) {
        platform::msgBox(platform::fileFaultText(QStringLiteral("read"), name, problem),
                         platform::MsgIcon::Critical, kOpenTitle);
        return;
    }
    closeCommandFile();
    m_commands = terminal::commandFileLines(bytes);
    m_nextCommand = 0;
    CmdFileNo = 1;
}

void FormFull_Screen::openForPass(const QString &name)
{
    closeCommandFile();
    openCommandFile(name);
}

void FormFull_Screen::closeCommandFile()
{
    CmdFileNo = 0;
    m_commands.clear();
    m_nextCommand = 0;
}

void FormFull_Screen::TextFileName_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13)
        openFileAsNamed(TextFileName->text());
}

void FormFull_Screen::openFileAsNamed(const QString &name)
{
    // Enter while an exchange runs: the file named then opens once it is over, not inside it
    // (its box would stand in the exchange's wait). It sends nothing, so a fault of the port
    // does not drop it.
    const commlink::Action action = m_heldPresses.begin([this, name] { openFileAsNamed(name); });
    if (!action)
        return;
    openCommandFile(name);
}

void FormFull_Screen::CmdSave_Click()
{
    // The save dialog, like the batch file's, waits until the exchange under way is over.
    const commlink::Action action = m_heldPresses.begin([this] { CmdSave_Click(); });
    if (!action || !loaded())
        return;
    setTopmost(false);
    flushLog();
    if (logLength() > 0)
        tools::saveBoxFile(kFilter, QStringLiteral("Terminal.txt"), tools::boxText(Text1),
                           tools::ControlPictures::AsQuestionMarks);
    if (loaded())
        setTopmost(true);
}

void FormFull_Screen::Comincludtxt_Click()
{
    const commlink::Action action = m_heldPresses.begin([this] { Comincludtxt_Click(); });
    if (!action)
        return;
    setTopmost(false);
    const QString path = platform::openUserFile(kOpenTitle, kFilter, QStringLiteral("*.txt"));
    if (!loaded())
        return;
    if (!path.isEmpty()) {
        TextFileName->setText(path);
        OpenFile();
    }
    setTopmost(true);
}
