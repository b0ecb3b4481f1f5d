// The terminal window driven as a technician drives it: what goes to the modules, what the log
// shows byte for byte, the runs and their stops, the files and the boxes.

#include "TerminalFixture.h"

#include "platform/UserFiles.h"
#include "protocol/Checksum.h"
#include "support/EventWaits.h"
#include "support/Latin1Text.h"
#include "support/TimerCalls.h"
#include "support/UserFileFixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>

namespace {

using Shown = ScriptedDialogs::Shown;

class TerminalTest : public TerminalFixture
{
protected:
    void typeIntoLog(const QString &text)
    {
        t->Text1->moveCursor(QTextCursor::End);
        t->Text1->insertPlainText(text);
    }
    void pressEnterInLog()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(t->Text1, &press);
    }
    QString checksummed(const QString &command)
    {
        return command + protocol::commandChecksum(command).value_or(QString());
    }
};

TEST_F(TerminalTest, OpensOnTheLastClickedPortInSingleCommandMode)
{
    EXPECT_EQ(t->windowTitle(), QStringLiteral("COM3 Terminal"));
    EXPECT_TRUE(t->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(t->OptionSel[0]->isChecked());
    EXPECT_TRUE(t->TextCommand->isEnabled());
    EXPECT_FALSE(t->TextFileName->isEnabled());
    EXPECT_FALSE(t->Comincludtxt->isEnabled());
    EXPECT_FALSE(t->OptionCChecksum->isEnabled());
    EXPECT_FALSE(t->OptionSChecksum->isChecked() || t->OptionCChecksum->isChecked() ||
                 t->OptRingBuffer->isChecked());
    EXPECT_EQ(t->TypedStart, 0);

    t->TextCommand->setText(QStringLiteral("$012"));
    t->OptionSel[1]->click();
    EXPECT_EQ(t->TextCommand->text(), QString());
    EXPECT_FALSE(t->TextCommand->isEnabled());
    EXPECT_FALSE(t->OptionSChecksum->isEnabled());
    EXPECT_TRUE(t->TextFileName->isEnabled());
    EXPECT_TRUE(t->Comincludtxt->isEnabled());
    t->TextFileName->setText(QStringLiteral("batch.txt"));
    t->OptionSel[0]->click();
    EXPECT_EQ(t->TextFileName->text(), QString());
    EXPECT_TRUE(t->TextCommand->isEnabled());
}

TEST_F(TerminalTest, EveryClickTurnsACheckSumOrRingBufferOptionOver)
{
    for (QRadioButton *option : {t->OptionSChecksum, t->OptRingBuffer}) {
        option->click();
        EXPECT_TRUE(option->isChecked()) << qPrintable(option->objectName());
        option->click();
        EXPECT_FALSE(option->isChecked()) << qPrintable(option->objectName());
    }
    t->OptionSChecksum->click();
    t->OptionSel[1]->click();
    EXPECT_TRUE(t->OptionSChecksum->isChecked()); // a mode switch leaves the toggles alone
}

TEST_F(TerminalTest, SingleExchangeGoesToTheCaptionsPortAndIsLogged)
{
    t->TextCommand->setText(QStringLiteral("$012"));
    t->CmdSend_Click();
    EXPECT_EQ(bus3.log(), QStringList{QStringLiteral("$012")});
    EXPECT_TRUE(bus.log().isEmpty()) << "the selected node's port was used";
    const QString reply = replyOf("$012");
    EXPECT_EQ(t->LabResponse->text(), reply);
    // Assistive tools read the reply the label shows, labelled by its caption.
    QAccessibleInterface *response = QAccessible::queryAccessibleInterface(t->LabResponse);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->text(QAccessible::Name), reply);
    QList<QObject *> labelled;
    for (const auto &relation :
         QAccessible::queryAccessibleInterface(t->Label6)->relations(QAccessible::Labelled))
        labelled << relation.first->object();
    EXPECT_TRUE(labelled.contains(t->LabResponse));
    EXPECT_EQ(sameTimes(logText()), exchangeLines(QStringLiteral("$012"), reply));
    EXPECT_EQ(t->TypedStart, t->logLength());
    EXPECT_FALSE(t->Terminalstr);
    EXPECT_FALSE(t->TextCommand->isReadOnly());

    // Enter in the command box does the same.
    t->TextCommand_KeyUp(13);
    EXPECT_EQ(bus3.log().size(), 2);
}

// A reply with control characters in it (a noisy line here) keeps to its line, in the log and
// in the log's file: two lines for the exchange, the time in its column.
TEST_F(TerminalTest, AReplyWithControlCharactersKeepsItsLineInTheLogAndItsFile)
{
    bus3.module(1)->injectFault(sim::Fault::withNoise());
    t->TextCommand->setText(QStringLiteral("$012"));
    t->CmdSend_Click();
    ASSERT_TRUE(t->LabResponse->text().contains(QChar(0)));
    EXPECT_EQ(t->Text1->document()->blockCount(), 3); // the two lines and the empty end
    const QString replyLine = t->Text1->document()->findBlockByNumber(1).text();
    EXPECT_EQ(replyLine.indexOf(QLatin1Char('\t')), 51);
    EXPECT_TRUE(replyLine.contains(QChar(0x2400))) << qPrintable(replyLine);

    const QString path = files.filePath(QStringLiteral("noisy.txt"));
    dialogs.answerFile(path);
    t->CmdSave_Click();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4) << "two lines, the file's end, and nothing after it";
    EXPECT_EQ(lines[1].indexOf('\t'), 51);
    EXPECT_FALSE(lines[1].contains('\0'));
    EXPECT_EQ(lines[1].indexOf('\r'), lines[1].size() - 1);
}

// While a run changes the log, the reply and the command box, they repaint once an interval,
// and again as soon as the changes stop; a long reply takes its place without widening the
// window.
TEST_F(TerminalTest, TheWindowShowsWhatARunChangesAtItsOwnPace)
{
    t->show();
    QCoreApplication::processEvents();
    const int minimumWidth = t->minimumSizeHint().width();
    bus3.module(1)->setReportedName(QString(300, QLatin1Char('M')));
    t->TextCommand->setText(QStringLiteral("$01M"));
    t->CmdSend_Click();
    EXPECT_GT(t->LabResponse->text().size(), 300);
    EXPECT_FALSE(t->Text1->updatesEnabled());
    QElapsedTimer waited;
    waited.start();
    while (!t->Text1->updatesEnabled() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_LT(waited.elapsed(), 500);
    for (QWidget *w : {static_cast<QWidget *>(t->Text1), static_cast<QWidget *>(t->LabResponse),
                       static_cast<QWidget *>(t->TextCommand)})
        EXPECT_TRUE(w->updatesEnabled()) << qPrintable(w->objectName());
    EXPECT_EQ(t->minimumSizeHint().width(), minimumWidth);
}

TEST_F(TerminalTest, WhatGoesOutAndWhatTheLogShows)
{
    const struct
    {
        const char *typed;
        bool checksum;
        QString sent; // what the module hears; "-" for nothing
        QString logged;
    } cases[] = {
        // An empty command is sent: the prefix and the carriage return.
        {"", false, QString(), exchangeLines(QString(), QString())},
        // With CheckSum the log shows the characters that went out.
        {"$012", true, checksummed(QStringLiteral("$012")),
         exchangeLines(checksummed(QStringLiteral("$012")), QString())},
        // A sum too large for its checksum: nothing sent, nothing logged.
        {"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"
         "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"
         "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"
         "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",
         true, QStringLiteral("-"), QString()},
        // A character the line cannot carry is not turned into another one.
        {"$01\xe2\x82\xac", false, QStringLiteral("-"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        bus3.clearLog();
        t->Text1->clear();
        t->OptionSChecksum->setChecked(c.checksum);
        t->TextCommand->setText(QString::fromUtf8(c.typed));
        t->CmdSend_Click();
        EXPECT_EQ(bus3.log(), c.sent == QStringLiteral("-") ? QStringList() : QStringList{c.sent});
        EXPECT_EQ(sameTimes(logText()), c.logged);
        EXPECT_FALSE(t->TextCommand->isReadOnly());
        EXPECT_FALSE(t->Terminalstr);
    }
    EXPECT_EQ(t->LabResponse->text(), QString());
}

TEST_F(TerminalTest, NoReplyReadsTimeOutAndShowsTheWait)
{
    t->TextCommand->setText(QStringLiteral("$092"));
    t->CmdSend_Click();
    EXPECT_EQ(t->LabResponse->text(), QStringLiteral("Time out !"));
    const QString log = logText();
    EXPECT_EQ(sameTimes(log), exchangeLines(QStringLiteral("$092"), QString()));
    // The elapsed time is about the main window's time-out (80 ms).
    const qsizetype ms = log.indexOf(QStringLiteral("(ms)"));
    const int elapsed = log.mid(82 + 80, ms - 82 - 80).toInt();
    EXPECT_GE(elapsed, 80);
    EXPECT_LE(elapsed, 100);
}

TEST_F(TerminalTest, CommandFilesWithEveryLineEndSendEachLineWithItsCounter)
{
    const QStringList commands{QStringLiteral("$012"), QStringLiteral("$01F"),
                               QStringLiteral("$01M")};
    for (const QByteArray &end : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n")}) {
        SCOPED_TRACE(end.toHex().toStdString());
        bus3.clearLog();
        t->Text1->clear();
        useCommandFile(
            writeFile(QStringLiteral("batch.txt"), "$012" + end + "$01F" + end + "$01M" + end));
        t->CmdSend_Click();
        EXPECT_EQ(bus3.log(), commands);
        QString expected;
        for (int i = 0; i < 3; ++i)
            expected += exchangeLines(commands[i], replyOf(commands[i].toLatin1()), i + 1);
        EXPECT_EQ(sameTimes(logText()), expected);
        EXPECT_EQ(t->CmdFileNo, 0);
        EXPECT_EQ(t->LabResponse->text(), QString()); // a pass leaves it alone
    }
}

TEST_F(TerminalTest, EachLineOfACommandFileGetsItsOwnChecksum)
{
    useCommandFile(writeFile(QStringLiteral("batch.txt"), "$012\r\n$022\r\n"));
    t->OptionCChecksum->click();
    t->CmdSend_Click();
    EXPECT_EQ(bus3.log(), (QStringList{checksummed(QStringLiteral("$012")),
                                       checksummed(QStringLiteral("$022"))}));
    EXPECT_TRUE(logText().contains(QStringLiteral("   2> ") + checksummed(QStringLiteral("$022")) +
                                   QLatin1Char(' ')));
}

TEST_F(TerminalTest, ContinueSendNumbersSingleCommandsFromZero)
{
    t->TextCommand->setText(QStringLiteral("$012"));
    stopWhen([this] { return bus3.log().size() >= 3; });
    t->CmdContinueSend_Click();
    EXPECT_EQ(bus3.log().size(), 3);
    const QString reply = replyOf("$012");
    EXPECT_EQ(sameTimes(logText()), exchangeLines(QStringLiteral("$012"), reply, 0) +
                                        exchangeLines(QStringLiteral("$012"), reply, 1) +
                                        exchangeLines(QStringLiteral("$012"), reply, 2));
    EXPECT_FALSE(t->ContinuousMode);
    EXPECT_TRUE(t->CmdSend->isEnabled()); // Stop gave them back
    EXPECT_TRUE(t->CmdContinueSend->isEnabled());
}

TEST_F(TerminalTest, ContinueSendNumbersEveryPassOfTheFileFromOne)
{
    useCommandFile(writeFile(QStringLiteral("batch.txt"), "$012\r\n$01F\r\n$01M\r\n"));
    stopWhen([this] { return bus3.log().size() >= 6; });
    t->CmdContinueSend_Click();
    QStringList counters;
    const QStringList logLines = logText().split(QStringLiteral("\r\n"));
    for (const QString &line : logLines) {
        if (line.mid(4, 2) == QStringLiteral("> "))
            counters << line.left(4).trimmed();
    }
    EXPECT_EQ(counters, (QStringList{"1", "2", "3", "1", "2", "3"}));
}

TEST_F(TerminalTest, ARunEndsWithTheProgram)
{
    t->TextCommand->setText(QStringLiteral("$012"));
    whenever([this] { return bus3.log().size() >= 2; }, [this] { main->exit_Click(); });
    t->CmdContinueSend_Click();
    EXPECT_EQ(bus3.log().size(), 2);
    EXPECT_FALSE(t->ContinuousMode);
}

TEST_F(TerminalTest, StopDuringAPassCompletesTheLineUnderWay)
{
    useCommandFile(writeFile(QStringLiteral("batch.txt"), "$012\r\n$01F\r\n$01M\r\n"));
    QTimer::singleShot(0, t, [this] { t->CmdStop_Click(); }); // inside the first exchange
    t->CmdSend_Click();
    EXPECT_EQ(bus3.log(), QStringList{QStringLiteral("$012")});
    EXPECT_EQ(sameTimes(logText()), exchangeLines(QStringLiteral("$012"), replyOf("$012"), 1));
    EXPECT_EQ(t->CmdFileNo, 0);
}

TEST_F(TerminalTest, ARunOfAnEmptyFileWaitsBetweenCyclesInsteadOfSpinning)
{
    // On the test clock time passes only while something waits: a run that spun would never
    // see 200 ms go by.
    useCommandFile(writeFile(QStringLiteral("empty.txt"), QByteArray()));
    const qint64 start = clock.nowMs();
    stopWhen([&] { return clock.nowMs() - start >= 200; });
    // The wait is made in the event loop: what comes during it is handled as it comes.
    std::optional<qint64> handledAt;
    clock.postAt(start + 3, t, [&] { handledAt = clock.nowMs(); });
    t->CmdContinueSend_Click();
    EXPECT_GE(clock.nowMs() - start, 200);
    EXPECT_EQ(handledAt, start + 3);
    EXPECT_TRUE(bus3.log().isEmpty());
    EXPECT_EQ(logText(), QString());
}

TEST_F(TerminalTest, ARunWhoseFileWillNotOpenEndsAtOnceAndKeepsSendDisabled)
{
    useCommandFile(QString());
    t->CmdContinueSend_Click();
    EXPECT_TRUE(t->stopterminal);
    EXPECT_FALSE(t->ContinuousMode);
    EXPECT_FALSE(t->CmdSend->isEnabled());
    EXPECT_FALSE(t->CmdContinueSend->isEnabled());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    t->CmdStop_Click();
    EXPECT_TRUE(t->CmdSend->isEnabled());
}

// A file that is not there, and a FIFO (its open would wait for a writer; after a while one
// writes a command into it, which would then be sent).
TEST_F(TerminalTest, AMissingCommandFileIsReportedAndNothingIsSent)
{
    TestFifo fifo(files.filePath(QStringLiteral("fifo.txt")), "$012\r\n");
    ASSERT_TRUE(fifo.made());
    for (const char *name : {"missing.txt", "fifo.txt"}) {
        SCOPED_TRACE(name);
        dialogs.clear();
        useCommandFile(files.filePath(QString::fromLatin1(name)));
        dialogs.answerMsgBox();
        t->TextFileName_KeyPress(13);
        dialogs.answerMsgBox();
        t->CmdSend_Click();
        ASSERT_EQ(dialogs.shown().size(), 2);
        for (const Shown &box : dialogs.shown()) {
            EXPECT_EQ(box.prompt, QStringLiteral("File Not Found !"));
            EXPECT_EQ(box.title, QStringLiteral("File Not Found !"));
            EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
        }
        EXPECT_TRUE(bus3.log().isEmpty());
    }
    EXPECT_FALSE(fifo.rescued()) << "the terminal waited for a writer";
}

// A command file larger than a run can use is refused whole before anything of it is sent; the
// box names the file and the bound.
TEST_F(TerminalTest, AnOversizedCommandFileIsRefusedAndNothingIsSent)
{
    const QString path =
        writeFile(QStringLiteral("big.txt"), QByteArray("$012\r\n")
                                                 .repeated(terminal::kMaxCommandFileBytes / 6 + 1)
                                                 .left(terminal::kMaxCommandFileBytes + 1));
    useCommandFile(path);
    dialogs.answerMsgBox();
    t->CmdSend_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].prompt,
              QStringLiteral("The file %1 could not be read:\nA command file holds at most "
                             "4194304 bytes.")
                  .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Open batch file"));
    EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(bus3.log().isEmpty());
}

TEST_F(TerminalTest, FullLogWithRingBufferEmptiesTheLogAndEndsThePass)
{
    useCommandFile(writeFile(QStringLiteral("batch.txt"), "$012\r\n$01F\r\n$01M\r\n"));
    t->OptRingBuffer->click();
    t->logCapacity = 400; // two exchanges fit, the third send line does not
    t->CmdSend_Click();
    EXPECT_EQ(bus3.log(), (QStringList{"$012", "$01F"}));
    EXPECT_EQ(logText(), QString());
    EXPECT_EQ(t->TypedStart, 0);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    t->CmdSend_Click(); // the file from its first line again
    EXPECT_EQ(bus3.log(), (QStringList{"$012", "$01F", "$012", "$01F"}));
}

TEST_F(TerminalTest, FullLogWithoutRingBufferOffersToSaveAndIsEmptiedByTheNextSend)
{
    useCommandFile(writeFile(QStringLiteral("batch.txt"), "$012\r\n$01F\r\n$01M\r\n"));
    t->logCapacity = 400;
    dialogs.answerFile(QString()); // the technician does not save
    t->CmdSend_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, Shown::SaveFile);
    EXPECT_TRUE(dialogs.shown()[0].prompt.endsWith(QStringLiteral("/Terminal.txt")));
    EXPECT_EQ(bus3.log(), (QStringList{"$012", "$01F"}));
    EXPECT_TRUE(t->ClearLogPending);
    EXPECT_TRUE(t->stopterminal);
    EXPECT_TRUE(t->CmdSend->isEnabled());
    EXPECT_FALSE(logText().isEmpty()); // kept until the next send

    t->OptionSel[0]->click();
    t->TextCommand->setText(QStringLiteral("$012"));
    t->CmdSend_Click();
    EXPECT_FALSE(t->ClearLogPending);
    EXPECT_EQ(sameTimes(logText()), exchangeLines(QStringLiteral("$012"), replyOf("$012")));
}

TEST_F(TerminalTest, AContinuousRunThatFillsTheLogSavesEveryLineItLogged)
{
    // The lines of a run reach the box together at its pace; the file offered when the log is
    // full holds every one of them all the same.
    t->TextCommand->setText(QStringLiteral("$012"));
    t->logCapacity = 400; // two exchanges fit, the third send line does not
    const QString path = files.filePath(QStringLiteral("full.txt"));
    dialogs.answerFile(path);
    t->CmdContinueSend_Click();
    EXPECT_EQ(bus3.log(), (QStringList{"$012", "$012"}));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString reply = replyOf("$012");
    const QString run = exchangeLines(QStringLiteral("$012"), reply, 0) +
                        exchangeLines(QStringLiteral("$012"), reply, 1);
    EXPECT_EQ(sameTimes(QString::fromLatin1(saved.readAll())), run + QStringLiteral("\r\n"));
    EXPECT_EQ(sameTimes(logText()), run);
}

TEST_F(TerminalTest, SaveToFileWritesTheLogWithCrLfEnds)
{
    dialogs.answerFile(QString()); // nothing saved: no dialog for an empty log, then cancelled
    t->CmdSave_Click();
    EXPECT_TRUE(dialogs.shown().isEmpty());

    t->TextCommand->setText(QStringLiteral("$012"));
    t->CmdSend_Click();
    typeIntoLog(QStringLiteral("note"));
    t->CmdSave_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    const Shown &save = dialogs.shown()[0];
    EXPECT_EQ(save.kind, Shown::SaveFile);
    EXPECT_EQ(save.title, QStringLiteral("Save As ---"));
    EXPECT_EQ(save.extra, QStringLiteral("Terminal Patch File(*.txt)|*.txt"));
    EXPECT_EQ(save.prompt,
              QDir(platform::userFilesFolder()).filePath(QStringLiteral("Terminal.txt")));
    EXPECT_TRUE(t->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const QString path = files.filePath(QStringLiteral("log")); // ".txt" is added
    dialogs.answerFile(path);
    t->CmdSave_Click();
    QFile saved(path + QStringLiteral(".txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const QString reply = replyOf("$012");
    const QString time = QString::fromLatin1(kTime);
    const QString expected = terminal::sendLine(QStringLiteral("$012"), time) +
                             terminal::replyLine(reply, time, 0) + QStringLiteral("note\r\n");
    EXPECT_EQ(sameTimes(QString::fromLatin1(bytes)), sameTimes(expected));

    // A file that cannot be written says so, naming it.
    const QString bad = files.filePath(QStringLiteral("no/such/folder/log.txt"));
    dialogs.answerFile(bad);
    dialogs.answerMsgBox();
    t->CmdSave_Click();
    ASSERT_EQ(dialogs.prompts().size(), 1);
    EXPECT_TRUE(dialogs.prompts()[0].contains(QDir::toNativeSeparators(bad)));
    EXPECT_EQ(dialogs.shown().last().icon, platform::MsgIcon::Critical);
}

TEST_F(TerminalTest, BrowseOpensTheChosenFileAsTheCommandFile)
{
    const QString path = writeFile(QStringLiteral("batch.txt"), "$012\r\n");
    t->OptionSel[1]->click();
    dialogs.answerFile(path);
    t->Comincludtxt_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, Shown::OpenFile);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Open batch file"));
    EXPECT_EQ(dialogs.shown()[0].prompt,
              QDir(platform::userFilesFolder()).filePath(QStringLiteral("*.txt")));
    EXPECT_EQ(t->TextFileName->text(), path);
    EXPECT_NE(t->CmdFileNo, 0);
    EXPECT_TRUE(t->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(TerminalTest, EnterInTheLogSendsWhatWasTypedSinceTheLastExchange)
{
    const QString time = QString::fromLatin1(kTime);
    typeIntoLog(QStringLiteral("$012"));
    pressEnterInLog();
    typeIntoLog(QStringLiteral("$01M"));
    pressEnterInLog();
    EXPECT_EQ(bus3.log(), (QStringList{"$012", "$01M"}));
    EXPECT_EQ(logText(), QStringLiteral("$012") + terminal::typedCommandLine(time) +
                             terminal::typedReplyLine(replyOf("$012"), time) +
                             QStringLiteral("$01M") + terminal::typedCommandLine(time) +
                             terminal::typedReplyLine(replyOf("$01M"), time));

    // No reply: the main window's reply text itself reads "Time out !".
    typeIntoLog(QStringLiteral("$092"));
    pressEnterInLog();
    EXPECT_EQ(main->Instring, QStringLiteral("Time out !"));
    EXPECT_TRUE(logText().endsWith(terminal::typedReplyLine(QString(), time)));

    // After Continue Send has emptied the log, only what is typed after its lines goes out.
    t->TextCommand->setText(QStringLiteral("$012"));
    bus3.clearLog();
    stopWhen([this] { return bus3.log().size() >= 2; });
    t->CmdContinueSend_Click();
    EXPECT_EQ(bus3.log().size(), 2);
    bus3.clearLog();
    typeIntoLog(QStringLiteral("$01F"));
    pressEnterInLog();
    EXPECT_EQ(bus3.log(), QStringList{QStringLiteral("$01F")});
}

TEST_F(TerminalTest, ProgramLinesGoToTheEndAndLeaveTheSelectionAlone)
{
    typeIntoLog(QStringLiteral("first words"));
    t->TypedStart = t->logLength();
    QTextCursor selection = t->Text1->textCursor();
    selection.setPosition(0);
    selection.setPosition(5, QTextCursor::KeepAnchor);
    t->Text1->setTextCursor(selection);
    t->TextCommand->setText(QStringLiteral("$012"));
    t->CmdSend_Click();
    EXPECT_EQ(t->Text1->textCursor().selectedText(), QStringLiteral("first"));
    EXPECT_EQ(sameTimes(logText()), QStringLiteral("first words") +
                                        exchangeLines(QStringLiteral("$012"), replyOf("$012")));

    // A selection up to the end stays as it was too.
    const int length = t->logLength();
    selection.setPosition(length - 3);
    selection.setPosition(length, QTextCursor::KeepAnchor);
    t->Text1->setTextCursor(selection);
    const QString selected = t->Text1->textCursor().selectedText();
    t->CmdSend_Click();
    EXPECT_EQ(t->Text1->textCursor().selectedText(), selected);
    EXPECT_EQ(t->Text1->textCursor().position(), length);
}

TEST_F(TerminalTest, NothingStartsWhileAnExchangeOfTheTerminalRuns)
{
    t->TextCommand->setText(QStringLiteral("$012"));
    QTimer::singleShot(0, t, [this] {
        ASSERT_TRUE(t->Terminalstr);
        typeIntoLog(QStringLiteral("$01M"));
        t->CmdSend_Click();
        t->TextCommand_KeyUp(13);
        pressEnterInLog();
        t->CmdContinueSend_Click();
    });
    t->CmdSend_Click();
    EXPECT_EQ(bus3.log(), QStringList{QStringLiteral("$012")});
    EXPECT_EQ(sameTimes(logText()).count(QStringLiteral("(ms)")), 1);
    EXPECT_FALSE(t->ContinuousMode);
}

// The file buttons and the file box's Enter, pressed while an exchange of the main window waits
// (a poll of the page's module, say): no dialog or file opens inside it; each is carried out
// once it is over, Enter with the file named when it was pressed.
TEST_F(TerminalTest, FilePressesDuringAnExchangeOfTheMainWindowWaitUntilItIsOver)
{
    const QString batch = writeFile(QStringLiteral("batch.txt"), "$012\r\n");
    const QString saved = files.filePath(QStringLiteral("saved.txt"));
    const struct
    {
        const char *what;
        std::function<void()> prepare; // before the exchange
        std::function<void()> press;
        std::function<void()> after;
    } cases[] = {
        {"the batch file button",
         [&] {
             useCommandFile(QString());
             dialogs.answerFile(batch);
         },
         [&] { t->Comincludtxt->click(); },
         [&] {
             ASSERT_EQ(dialogs.shown().size(), 1);
             EXPECT_EQ(dialogs.shown()[0].kind, Shown::OpenFile);
             EXPECT_EQ(t->TextFileName->text(), batch);
             EXPECT_NE(t->CmdFileNo, 0);
         }},
        {"Enter in the file box", [&] { useCommandFile(batch); },
         [&] {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(t->TextFileName, &enter);
             // Another name typed before the exchange is over is no part of that press.
             t->TextFileName->setText(files.filePath(QStringLiteral("missing.txt")));
         },
         [&] {
             EXPECT_TRUE(dialogs.shown().isEmpty()); // "File Not Found !" would be the box
             EXPECT_NE(t->CmdFileNo, 0);
         }},
        {"Save",
         [&] {
             typeIntoLog(QStringLiteral("note"));
             dialogs.answerFile(saved);
         },
         [&] { t->CmdSave->click(); },
         [&] {
             ASSERT_EQ(dialogs.shown().size(), 1);
             EXPECT_EQ(dialogs.shown()[0].kind, Shown::SaveFile);
             EXPECT_TRUE(QFile::exists(saved));
         }},
    };
    selectPage(QStringLiteral("_0001!!01K343"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        main->Terminal_Click(); // a fresh load: an empty log
        t->CmdFileNo = 0;       // it outlives the window's loads
        dialogs.clear();
        bus.clearLog();
        c.prepare();
        OnceWhen during([&] { return main->transing; },
                        [&] {
                            c.press();
                            EXPECT_TRUE(dialogs.shown().isEmpty()) << "inside the exchange";
                            EXPECT_EQ(t->CmdFileNo, 0) << "inside the exchange";
                        });
        exchange(QStringLiteral("$012"));
        during.stop();
        ASSERT_TRUE(during.ran());
        EXPECT_EQ(bus.log(), QStringList{QStringLiteral("$012")});
        for (int pass = 0; pass < 50 && dialogs.shown().isEmpty() && t->CmdFileNo == 0; ++pass)
            QApplication::processEvents();
        c.after();
        EXPECT_TRUE(bus3.log().isEmpty()); // none of them sends
        FormFull_Screen::unloadIfLoaded();
    }
}

// An action of the main window lets window messages run in its waits outside its exchanges (an
// Update's wait for the module to answer again): a Send of the terminal that comes there is
// held, and goes out once the action is over, not inside it, with what it sends as it stood at
// the press: a change made while it waits is for the next Send.
TEST_F(TerminalTest, SendPressedInAWaitOfAnUpdateGoesOutAfterItAsItWasPressed)
{
    const QString logger = QStringLiteral("_0001!!05K348M");
    bus.addModule(QStringLiteral("K348M"), 0x05).setRead(q("@D"), q("FF010003C"));
    addNode(QStringLiteral("KeyCOM001"), logger, QStringLiteral("(05) K348M"));
    stopPollingAtItsFirstPause();
    select(logger);
    main->LeftButton = true;
    main->TreeView1_NodeClick(node(logger));

    const QString first = writeFile(q("first.txt"), "$012\r\n");
    const QString second = writeFile(q("second.txt"), "$01M\r\n");
    const struct
    {
        const char *changed;
        std::function<void()> before; // the window as the Send is pressed
        std::function<void()> after;  // what the technician changes while it waits
        QString sent;
        QString commandBox; // as the change left it: the held Send writes nothing into it
    } cases[] = {
        {"the command retyped", [&] { t->TextCommand->setText(q("$012")); },
         [&] { t->TextCommand->setText(q("$01M")); }, q("$012"), q("$01M")},
        {"the command's CheckSum set", [&] { t->TextCommand->setText(q("$012")); },
         [&] { t->OptionSChecksum->click(); }, q("$012"), q("$012")},
        {"Command File chosen and named", [&] { t->TextCommand->setText(q("$012")); },
         [&] { useCommandFile(second); }, q("$012"), QString()},
        {"another command file named", [&] { useCommandFile(first); },
         [&] { t->TextFileName->setText(second); }, q("$012"), QString()},
        {"the command file's CheckSum cleared",
         [&] {
             useCommandFile(first);
             t->OptionCChecksum->click();
         },
         [&] { t->OptionCChecksum->click(); }, checksummed(q("$012")), QString()},
        {"the command file's CheckSum set", [&] { useCommandFile(first); },
         [&] { t->OptionCChecksum->click(); }, q("$012"), QString()},
        {"Single Command chosen and a command typed", [&] { useCommandFile(first); },
         [&] {
             t->OptionSel[0]->click();
             t->TextCommand->setText(q("$01M"));
         },
         q("$012"), q("$01M")},
    };
    int limit = 7; // each Update writes a limit of its own
    // Continue Send's first cycle too: the cycles after it take the window as it stands.
    for (const bool continuous : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.changed);
            SCOPED_TRACE(continuous ? "Continue Send" : "Send");
            main->Terminal_Click(); // a fresh load: Single Command, options off
            dialogs.clear();
            bus.clearLog();
            bus3.clearLog();
            c.before();
            if (continuous)
                stopWhen([this] { return !bus3.log().isEmpty(); });
            main->TabStrip1->setCurrentIndex(2);
            main->TextHAlarm[0]->setText(QString::number(limit++));
            OnceWhen inTheWait(
                [this] {
                    return main->runningAction() != 0 && !main->transing && !bus.log().isEmpty() &&
                           bus.log().last().startsWith(q("@05A0"));
                },
                [&] {
                    (continuous ? t->CmdContinueSend : t->CmdSend)->click();
                    c.after();
                });
            dialogs.answerMsgBox(
                [this] { EXPECT_TRUE(bus3.log().isEmpty()) << "sent inside the Update"; });
            main->CmdMAlarmUpdate->click();
            EXPECT_TRUE(inTheWait.ran());
            EXPECT_EQ(dialogs.prompts(), QStringList{q("Alarm Limit setting is complete !")});
            EXPECT_TRUE(waitInEventLoop([this] { return !bus3.log().isEmpty(); }, 3000));
            ASSERT_FALSE(bus3.log().isEmpty());
            EXPECT_EQ(bus3.log().first(), c.sent);
            if (!continuous) {
                EXPECT_EQ(bus3.log().size(), 1);
            }
            EXPECT_EQ(t->TextCommand->text(), c.commandBox);
            FormFull_Screen::unloadIfLoaded();
        }
    }
}

TEST_F(TerminalTest, APortErrorStopsTheRunWithOneBoxAndLeavesTheWindowIdle)
{
    lines.hold(3);
    t->TextCommand->setText(QStringLiteral("$012"));
    dialogs.answerMsgBox();
    t->CmdContinueSend_Click();
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Port already open !")});
    EXPECT_TRUE(t->stopterminal);
    EXPECT_FALSE(t->ContinuousMode);
    // The command did not go out: no reply line for it.
    EXPECT_EQ(sameTimes(logText()),
              sameTimes(terminal::sendLine(QStringLiteral("$012"), QString::fromLatin1(kTime), 0)));
    // Idle as after Stop.
    EXPECT_TRUE(t->CmdSend->isEnabled());
    EXPECT_TRUE(t->CmdContinueSend->isEnabled());
    EXPECT_TRUE(t->CmdStop->isEnabled());

    // The next run has its Stop.
    lines.hold(3, false);
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, t, [this] {
        if (bus3.log().isEmpty())
            return;
        EXPECT_TRUE(t->CmdStop->isEnabled());
        t->CmdStop_Click();
    });
    stopper.start(0);
    t->CmdContinueSend_Click();
    EXPECT_EQ(bus3.log().value(0), QStringLiteral("$012"));
}

TEST_F(TerminalTest, ClosingDuringAnExchangeDropsWhatItWouldWrite)
{
    t->TextCommand->setText(QStringLiteral("$012"));
    QTimer::singleShot(0, t, [this] { t->cmdExit_Click(); });
    t->CmdSend_Click();
    EXPECT_FALSE(FormFull_Screen::isLoaded());
    EXPECT_FALSE(t->Terminalstr);
    EXPECT_TRUE(t->stopterminal);
    // The close came in as the command was about to go: the exchange was given up, and
    // nothing went out.
    EXPECT_EQ(bus3.log(), QStringList());
    EXPECT_EQ(main->Instring, QString());

    main->Terminal_Click();
    EXPECT_EQ(logText(), QString());
    EXPECT_TRUE(t->TextCommand->text().isEmpty());

    // Closed in the middle of a run, whose lines reach the log at its painting pace: none of
    // them turns up in the log of the window opened again.
    t->TextCommand->setText(QStringLiteral("$012"));
    whenever([this] { return bus3.log().size() >= 3; }, [this] { t->cmdExit_Click(); });
    t->CmdContinueSend_Click();
    EXPECT_FALSE(FormFull_Screen::isLoaded());
    main->Terminal_Click();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(logText(), QString());
    EXPECT_EQ(t->logLength(), 0);
}

} // namespace
