// The terminal's sends: the single exchange of the command box, the pass over a command file,
// the continuous run of either, and the exchange of a command typed into the log.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "protocol/Checksum.h"
#include "tools/BoxFile.h"
#include "tools/ToolWindow.h"
#include "tools/terminal/FormFull_Screen.h"
#include "tools/terminal/TerminalLog.h"
#include "widgets/KeyPressFilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {

// A cycle of a continuous run that got no reply and ended sooner than this waits this long
// before the next, so that a run with nothing to send (an empty command file) or whose
// exchanges fail at once waits instead of burning the processor. It waits in the event loop,
// where Stop, Exit and what else comes meanwhile are handled as they come.
constexpr int kIdleCycleMs = 10;

// The command with the checksum characters that trans will add to it, or nothing when the
// characters' sum is too large to be taken.
std::optional<QString> asSent(const QString &command, bool checksum)
{
    if (!checksum)
        return command;
    const std::optional<QString> sum = protocol::commandChecksum(command);
    if (!sum)
        return std::nullopt;
    return command + *sum;
}

} // namespace

bool FormFull_Screen::runGoesOn() const
{
    const FormMain *main = FormMain::instance();
    return !stopterminal && main && !main->programEnded();
}

bool FormFull_Screen::exchangeMayStart() const
{
    const FormMain *main = FormMain::instance();
    return loaded() && main && !Terminalstr && !main->transing;
}

bool FormFull_Screen::mainWindowBusy() const
{
    return tools::mainWindowBusy();
}

void FormFull_Screen::endSend(int load)
{
    Terminalstr = false;
    m_heldPresses.release();
    if (!sameLoad(load))
        return; // the window closed meanwhile: nothing of it is left to update
    TypedStart = logLength();
    TextCommand->setReadOnly(false);
    Text1->setReadOnly(false);
}

bool FormFull_Screen::exchangeSent(QString &command, bool checksum)
{
    FormMain *main = FormMain::instance();
    const quint32 before = main->exchangesMade();
    // The terminal's exchange is given up once the terminal closes, and a port fault it meets
    // then has no box: its window has gone. The next exchange that meets the fault reports it.
    const QScopedValueRollback closed(main->exchangeWindowClosed, closedSinceNow());
    main->trans(command, checksum);
    return main->exchangesMade() != before && !main->lastExchangePortFailed();
}

void FormFull_Screen::becomeIdle()
{
    stopterminal = true;
    if (!loaded())
        return;
    CmdSend->setEnabled(true);
    CmdContinueSend->setEnabled(true);
}

void FormFull_Screen::portFailed()
{
    becomeIdle();
}

void FormFull_Screen::TRANS_RESPONSE()
{
    singleExchange();
}

bool FormFull_Screen::singleExchange()
{
    return singleExchange(TextCommand->text(), OptionSChecksum->isChecked());
}

bool FormFull_Screen::singleExchange(const QString &typed, bool checksum)
{
    if (!exchangeMayStart())
        return false;
    FormMain *main = FormMain::instance();
    const int load = loadCount();
    Terminalstr = true;
    LabResponse->clear();
    QString command = typed;
    TextCommand->setReadOnly(true);
    const QString sendTime = timeNow();
    const std::optional<qint64> counter =
        ContinuousMode ? std::optional<qint64>(SendCounter) : std::nullopt;

    bool replied = false;
    const std::optional<QString> sent = asSent(command, checksum);
    if (sent && terminal::lineCanCarry(command) &&
        addLine(terminal::sendLine(*sent, sendTime, counter))) {
        platform::Clock &clock = platform::clock();
        const quint32 start = clock.tick();
        const bool sentNow = exchangeSent(command, checksum);
        const quint32 elapsed = platform::ticksSince(start, clock.tick());
        if (sentNow && sameLoad(load)) {
            const QString reply = main->Instring;
            replied = !reply.isEmpty();
            LabResponse->setText(replied ? reply : QLatin1String(terminal::kTimeOut));
            addLine(terminal::replyLine(reply, timeNow(), elapsed, counter));
        }
    }
    endSend(load);
    return replied;
}

void FormFull_Screen::Trans_File()
{
    passOverFile(std::nullopt);
}

bool FormFull_Screen::passOverFile(std::optional<bool> checksumAtPress)
{
    if (CmdFileNo == 0)
        return false;
    if (!exchangeMayStart()) {
        closeCommandFile();
        return false;
    }
    FormMain *main = FormMain::instance();
    const int load = loadCount();
    Terminalstr = true;
    bool replied = false;
    platform::Clock &clock = platform::clock();
    while (m_nextCommand < m_commands.size() && runGoesOn()) {
        QString command = m_commands.at(m_nextCommand++);
        ++SendCounter;
        const QString sendTime = timeNow();
        const bool checksum = checksumAtPress ? *checksumAtPress : OptionCChecksum->isChecked();
        const std::optional<QString> sent = asSent(command, checksum);
        if (!sent || !addLine(terminal::sendLine(*sent, sendTime, SendCounter)))
            break;
        const quint32 start = clock.tick();
        const bool sentNow = exchangeSent(command, checksum);
        const quint32 elapsed = platform::ticksSince(start, clock.tick());
        if (!sameLoad(load))
            break;
        if (!sentNow)
            continue; // no reply line for a command that did not go out
        replied = replied || !main->Instring.isEmpty();
        if (!addLine(terminal::replyLine(main->Instring, timeNow(), elapsed, SendCounter)))
            break;
    }
    closeCommandFile();
    endSend(load);
    return replied;
}

FormFull_Screen::SendPress FormFull_Screen::sendPress() const
{
    const bool single = OptionSel[0]->isChecked();
    return {single, TextCommand->text(), TextFileName->text(),
            (single ? OptionSChecksum : OptionCChecksum)->isChecked()};
}

void FormFull_Screen::CmdSend_Click()
{
    send(sendPress());
}

void FormFull_Screen::send(const SendPress &press)
{
    const commlink::Action action =
        m_heldPresses.begin([this, press] { send(press); }, captionPort());
    if (!action || !exchangeMayStart())
        return;
    ContinuousMode = false;
    if (ClearLogPending) {
        clearLog();
        ClearLogPending = false;
    }
    if (press.single) {
        singleExchange(press.command, press.checksum);
        return;
    }
    stopterminal = false;
    SendCounter = 0;
    CmdStop->setEnabled(true);
    openForPass(press.fileName);
    if (CmdFileNo != 0)
        passOverFile(press.checksum);
}

void FormFull_Screen::CmdContinueSend_Click()
{
    continueSend(sendPress());
}

void FormFull_Screen::continueSend(const SendPress &press)
{
    const commlink::Action action =
        m_heldPresses.begin([this, press] { continueSend(press); }, captionPort());
    if (!action || !exchangeMayStart())
        return;
    clearLog();
    SendCounter = 0;
    ContinuousMode = true;
    ClearLogPending = false;
    CmdSend->setEnabled(false);
    CmdContinueSend->setEnabled(false);
    CmdStop->setEnabled(true);
    stopterminal = false;
    ContinueSendLoop(press);
}

void FormFull_Screen::ContinueSendLoop(std::optional<SendPress> first)
{
    const int load = loadCount();
    platform::Clock &clock = platform::clock();
    bool lastCycleIdle = false;
    for (;;) {
        // Stop, Exit and every other control of the window take effect here, in the wait
        // after an idle cycle.
        clock.waitForMessages(lastCycleIdle ? kIdleCycleMs : 0);
        if (!runGoesOn() || !sameLoad(load))
            break;
        const quint32 start = clock.tick();
        bool replied = false;
        // The first cycle sends what the press was made on; the next ones take the window as
        // it stands then, so that what is typed or chosen during the run goes out with it.
        const SendPress cycle = first.value_or(sendPress());
        const std::optional<bool> checksumAtPress =
            first ? std::optional<bool>(first->checksum) : std::nullopt;
        first.reset();
        if (cycle.single) {
            replied = singleExchange(cycle.command, cycle.checksum);
            ++SendCounter;
        } else {
            openForPass(cycle.fileName);
            SendCounter = 0;
            if (CmdFileNo != 0)
                replied = passOverFile(checksumAtPress);
            else
                stopterminal = true;
        }
        lastCycleIdle =
            !stopterminal && !replied && platform::ticksSince(start, clock.tick()) < kIdleCycleMs;
    }
    ContinuousMode = false;
    if (sameLoad(load))
        flushLog();
}

void FormFull_Screen::CmdStop_Click()
{
    becomeIdle();
}

void FormFull_Screen::cmdExit_Click()
{
    stopterminal = true;
    ContinuousMode = false;
    unload();
}

void FormFull_Screen::TextCommand_KeyUp(int KeyCode)
{
    if (KeyCode != widgets::kEnterKey)
        return;
    const QString typed = TextCommand->text();
    const bool checksum = OptionSChecksum->isChecked();
    const commlink::Action action = m_heldPresses.begin(
        [this, typed, checksum] { singleExchange(typed, checksum); }, captionPort());
    if (!action)
        return;
    singleExchange(typed, checksum);
}

void FormFull_Screen::Text1_KeyDown(int KeyCode)
{
    if (KeyCode != widgets::kEnterKey)
        return;
    flushLog();
    sendTypedIntoLog(tools::boxText(Text1).mid(TypedStart));
}

void FormFull_Screen::sendTypedIntoLog(const QString &typed)
{
    const commlink::Action action =
        m_heldPresses.begin([this, typed] { sendTypedIntoLog(typed); }, captionPort());
    if (!action || !exchangeMayStart())
        return;
    FormMain *main = FormMain::instance();
    const int load = loadCount();
    Terminalstr = true;
    Text1->setReadOnly(true);
    flushLog();
    QString command = typed;
    if (terminal::lineCanCarry(command) && addLine(terminal::typedCommandLine(timeNow())) &&
        exchangeSent(command, false)) {
        if (main->Instring.isEmpty())
            main->Instring = QLatin1String(terminal::kTimeOut);
        if (sameLoad(load))
            addLine(terminal::typedReplyLine(main->Instring, timeNow()));
    }
    endSend(load);
}
