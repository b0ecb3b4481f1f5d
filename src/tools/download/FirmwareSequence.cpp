#include "tools/download/FirmwareSequence.h"

#include "app/FormMain.h"
#include "link/Exchange.h"
#include "link/PortErrorBox.h"
#include "platform/Clock.h"
#include "platform/MessageLevels.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace download {

namespace {

const Limits kLimits;
const Limits *g_testLimits = nullptr;

const QByteArray kReadyPoll("&00D\r");
const QByteArray kImageEnd("&00E\r");
const QLatin1String kAccepted("!00");

// The waits are measured on the millisecond tick, which only moves forward: the time of day
// jumps when the system's clock is set, and a jump would end a wait at once (the unit not yet at
// its new rate, an hour's recovery given up).
using Instant = quint32;

Instant reading()
{
    return platform::clock().tick();
}

float elapsedSince(Instant start)
{
    return float(platform::ticksSince(start, reading())) / 1000.0f;
}

// How long to block in the line before the wait can next end: the rest of the window, at
// least one millisecond so that no pass can spin.
int blockMs(Instant start, float windowS)
{
    const double rest = double(windowS) - double(elapsedSince(start));
    return int(std::clamp(std::ceil(rest * 1000.0) + 1.0, 1.0, 60000.0));
}

} // namespace

void exchangeWithUnit(FormMain &main, int port, const QString &command)
{
    const QScopedValueRollback pinned(main.pinnedPort, port > 0 ? port : main.pinnedPort);
    QString text = command;
    main.trans(text, false);
}

const Limits &limits()
{
    return g_testLimits ? *g_testLimits : kLimits;
}

void setLimitsForTest(const Limits *limits)
{
    g_testLimits = limits;
}

Sequence::Sequence(FormMain &main, const Plan &plan, std::function<void(int)> progress)
    : m_main(main), m_plan(plan), m_progress(std::move(progress)), m_limits(limits())
{
}

Outcome Sequence::run()
{
    const Limits &l = m_limits;
    // Into download mode, to the transfer rate, and wait for the loader's ready.
    if (!exchangeUntilAccepted(QStringLiteral("$00D"), l.handshakeTries, Match::Exact))
        return Outcome::HandshakeFailed;
    if (!switchRate(10))
        return Outcome::HandshakeFailed;
    if (!exchangeUntilAccepted(QStringLiteral("&00A"), l.handshakeTries, Match::Exact))
        return Outcome::HandshakeFailed;
    setProgress(20);

    // The loader; the unit restarts into it at 9600 bit/s.
    if (!downlowfile(m_plan.loaderImage, m_plan.loader.blocks))
        return Outcome::TransferFailed;
    setProgress(186);
    if (!endImage())
        return Outcome::TransferFailed;
    setProgress(221);
    if (!exchangeUntilAccepted(QStringLiteral("&00A"), l.restartTries, Match::Prefix))
        return Outcome::TransferFailed;

    // The firmware, at the transfer rate again.
    if (!switchRate(std::nullopt))
        return Outcome::HandshakeFailed;
    setProgress(241);
    if (!downlowfile(m_plan.firmwareImage, protocol::kFirmwareBlocks))
        return Outcome::TransferFailed;
    setProgress(1265);
    if (!endImage())
        return Outcome::TransferFailed;
    setProgress(1300);
    return Outcome::Completed;
}

bool Sequence::exchangeUntilAccepted(const QString &command, int tries, Match match)
{
    platform::Clock &clock = platform::clock();
    for (int i = 0; i < tries && !platform::programEnding(); ++i) {
        {
            // A port fault ends what waits on the port without a box of its own: the
            // download's failure box, which follows, carries it as its detail, so that the user
            // reads one box, with the advice to reset the unit.
            const QScopedValueRollback held(m_main.portErrorBoxHeld, true);
            exchangeWithUnit(m_main, m_plan.port, command);
        }
        if (m_main.lastExchangePortFailed()) {
            m_portFailed = true;
            m_portFault = portErrorPrompt(m_main.lastPortError());
            return false;
        }
        const QString &reply = m_main.Instring;
        if (match == Match::Exact ? reply == kAccepted : reply.startsWith(kAccepted))
            return true;
        // An exchange that could not reach the line returns at once; the tries must not spin.
        // The pause lets messages run as they come, as the download's other waits do.
        if (reply.isEmpty())
            clock.waitForMessages(5);
    }
    return false;
}

// The rate code goes out at the rate of the last exchange; the unit answers at the new rate.
bool Sequence::switchRate(std::optional<int> progressAfterWait)
{
    const QByteArray command = QByteArrayLiteral("&00S") + char(m_plan.rate.code.toLatin1());
    if (!writeAndHold(command + '\r', m_limits.rateSwitchS, m_plan.rate.hostEntry))
        return false;
    if (progressAfterWait)
        setProgress(*progressAfterWait);
    return exchangeUntilAccepted(QString::fromLatin1(command), m_limits.handshakeTries,
                                 Match::Exact);
}

// The end of an image goes out at the transfer rate; the unit then restarts at 9600 bit/s.
bool Sequence::endImage()
{
    return writeAndHold(kImageEnd, m_limits.imageEndS, protocol::kHostEntry9600);
}

// A command that expects no answer. The port keeps the rate the bytes were written at until
// the unit has had its time to act on them: bytes still in a buffer between the two sides (a
// USB adapter's, a pseudo terminal's) must not be caught by the next rate.
bool Sequence::writeAndHold(const QByteArray &bytes, float holdS, int hostEntryAfter)
{
    if (!openPort())
        return false;
    if (!maySend()) {
        closePort();
        return false;
    }
    try {
        m_main.MSComm1->output(bytes);
        m_main.MSComm1->drain();
    } catch (const platform::CommError &error) {
        closePort();
        portError(error.code());
        return false;
    }
    m_main.CmbPBaudrate->setCurrentIndex(hostEntryAfter);
    waitSeconds(holdS);
    closePort();
    return !platform::programEnding();
}

bool Sequence::downlowfile(const QByteArray &image, int blocks)
{
    if (!openPort())
        return false;
    for (int n = 0; n < blocks; ++n) {
        // The program is ending: nothing more goes to the unit.
        if (platform::programEnding()) {
            closePort();
            return false;
        }
        setProgress(blocks == protocol::kFirmwareBlocks ? n + 241 : n + 20);

        Wait ready = Wait::TimedOut;
        for (int poll = 0; poll < m_limits.readyPolls && ready == Wait::TimedOut; ++poll)
            ready = waitReady(kReadyPoll);
        if (ready != Wait::Ready) {
            closePort();
            return false;
        }

        // Built once; every resend repeats it byte for byte.
        const QByteArray block = protocol::downloadBlock(image, n);
        for (int sent = 0;; ++sent) {
            if (sent == m_limits.sends) {
                closePort();
                return false;
            }
            const Echo echo = sendBlock(block);
            if (echo == Echo::Accepted)
                break;
            if (echo == Echo::PortFailed)
                return false;
            if (echo == Echo::Withheld) {
                closePort();
                return false;
            }
            if (echo == Echo::Silent && (!recover() || !openPort()))
                return false;
        }
    }
    closePort();
    return true;
}

// One ready poll. What arrives without "!00" first is read and dropped, and the poll waits out
// its window. The read takes what the port's input length allows: everything before the first
// block, four bytes after it.
Sequence::Wait Sequence::waitReady(const QByteArray &poll)
{
    platform::CommPort &port = *m_main.MSComm1;
    if (!maySend())
        return Wait::Withheld;
    try {
        port.output(poll);
        const Instant start = reading();
        for (;;) {
            if (elapsedSince(start) > m_limits.replyWindowS)
                break;
            if (port.inBufferCount() >= 2) {
                if (port.input().startsWith("!00"))
                    return Wait::Ready;
                continue;
            }
            port.waitForInput(blockMs(start, m_limits.replyWindowS));
        }
    } catch (const platform::CommError &error) {
        closePort();
        portError(error.code());
        return Wait::PortFailed;
    }
    platform::clock().pumpMessages();
    return Wait::TimedOut;
}

// Sends one block and reads its echo four bytes at a time. An echo that has not ended when the
// window closes refuses the block; no echo at all calls for a recovery.
Sequence::Echo Sequence::sendBlock(const QByteArray &block)
{
    platform::CommPort &port = *m_main.MSComm1;
    if (!maySend())
        return Echo::Withheld;
    try {
        port.output(block);
        port.setInputLen(4);
        const Instant start = reading();
        QByteArray echo;
        for (;;) {
            const int waiting = port.inBufferCount();
            if (waiting >= 2 || (!echo.isEmpty() && waiting >= 1)) {
                echo += port.input();
                const protocol::EchoVerdict verdict = protocol::checkEcho(echo, block);
                if (verdict == protocol::EchoVerdict::Accepted)
                    return Echo::Accepted;
                if (verdict == protocol::EchoVerdict::Rejected)
                    return Echo::Rejected;
                continue;
            }
            if (elapsedSince(start) > m_limits.replyWindowS)
                return echo.isEmpty() ? Echo::Silent : Echo::Rejected;
            port.waitForInput(blockMs(start, m_limits.replyWindowS));
        }
    } catch (const platform::CommError &error) {
        closePort();
        portError(error.code());
        return Echo::PortFailed;
    }
}

// After a block that got no echo: ask the unit through the exchange whether it is ready, for an
// hour at most, then send the block again.
bool Sequence::recover()
{
    closePort();
    const Instant start = reading();
    for (;;) {
        const float elapsed = elapsedSince(start);
        if (exchangeUntilAccepted(QStringLiteral("&00D"), 1, Match::Prefix))
            return true;
        if (m_portFailed || platform::programEnding() || elapsed > m_limits.recoveryS)
            return false;
    }
}

bool Sequence::openPort()
{
    try {
        // The exchanges went to the unit's port; so does everything written directly.
        if (!m_main.MSComm1->portOpen()) {
            if (m_plan.port > 0)
                m_main.MSComm1->setCommPort(m_plan.port);
            m_main.MSComm1->setPortOpen(true);
        }
        return true;
    } catch (const platform::CommError &error) {
        portError(error.code());
        return false;
    }
}

void Sequence::closePort()
{
    platform::CommPort &port = *m_main.MSComm1;
    if (!port.portOpen())
        return;
    try {
        port.drain();
    } catch (const platform::CommError &) {
        // A line that has gone has nothing left to send.
    }
    port.setPortOpen(false);
}

// A port that another program holds is reported as held; every other fault of the port as a
// port that cannot serve.
void Sequence::portError(int code)
{
    m_portFailed = true;
    const int error = code == platform::kCommPortAlreadyOpen ? code : platform::kCommInvalidPort;
    {
        // Told in the download's failure box, as in an exchange's port fault.
        const QScopedValueRollback held(m_main.portErrorBoxHeld, true);
        m_main.reportPortError(error, m_main.MSComm1->commPort());
    }
    m_portFault = portErrorPrompt(error);
}

void Sequence::waitSeconds(float seconds)
{
    platform::Clock &clock = platform::clock();
    const Instant start = reading();
    // In slices, so that the program's end, which a message of the slice may bring, is seen
    // within one.
    while (elapsedSince(start) <= seconds && !platform::programEnding())
        clock.waitForMessages(std::min(blockMs(start, seconds), 50));
}

void Sequence::setProgress(int value)
{
    if (m_progress)
        m_progress(value);
    platform::clock().pumpMessages();
}

// Before each of the download's own writes: a close request that has reached the program stops
// it, as it stops an exchange's command.
bool Sequence::maySend()
{
    return commlink::mayWrite([] { return platform::programEnding(); });
}

} // namespace download
