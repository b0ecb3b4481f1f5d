/*
 * Simulates the receiving end of a firmware download as a state machine fed by the bus's byte tap.
 * In the normal phase the tap declines the bytes, and a command handler on the module waits for
 * "$00D" to start the handshake. From then on take splits the waiting bytes into commands and
 * blocks, which move the phase, collect the two images and queue replies. The end of the loader
 * leads through a timed restart to the firmware phase, and the end of the firmware back to normal.
 * Configured faults alter the replies along the way.
 */
#include "simulator/engine/DownloadUnit.h"

#include <QSaveFile>

namespace sim {

namespace {

constexpr int kBlockSize = 132;
constexpr int kPayload = 128;
constexpr int kRestartBaud = 9600;
constexpr qsizetype kLongestCommand = 64;

int rateOfCode(char c)
{
    switch (c) {
    case '1':
        return 9600;
    case '2':
        return 19200;
    case '3':
        return 38400;
    case '4':
        return 57600;
    default:
        // Zero marks an unknown code, and command then gives no reply and keeps the rate.
        return 0;
    }
}

} // namespace

DownloadUnit::DownloadUnit(Bus &bus, Module &unit) : m_bus(bus), m_unit(unit)
{
    // The handler stays with the module and may be called after this object is gone, so it holds a
    // shared pointer to a pointer that the destructor sets to null. It then declines the command.
    auto self = std::make_shared<DownloadUnit *>(this);
    m_self = self;
    m_unit.addHandler([self](Module &, const Module::Command &c,
                             bool execute) -> std::optional<Module::Response> {
        DownloadUnit *unit = *self;
        if (!unit || c.lead != QLatin1Char('$') || c.body != QLatin1String("D") ||
            c.replyAddress != QLatin1String("00"))
            return std::nullopt;
        if (execute) {
            unit->m_phase = Phase::Handshake;
            unit->m_baud = unit->m_unit.listeningBaud();
            unit->m_expected = 0;
            unit->m_afterRestart = false;
            unit->m_heard << QStringLiteral("$00D@%1").arg(unit->m_baud);
        }
        return Module::Response::reply(c.accepted() +
                                       QString::fromLatin1(unit->m_faults.extra.value("$00D")));
    });
    m_bus.setByteTap(
        [this](const QByteArray &waiting, qint64 nowMs, int hostBaud,
               std::vector<Output> &replies) { return take(waiting, nowMs, hostBaud, replies); });
}

DownloadUnit::~DownloadUnit()
{
    *m_self = nullptr;
    m_bus.setByteTap({});
}

void DownloadUnit::saveImagesIn(const QString &dir)
{
    // This takes the single onImageEnd slot, so it replaces a handler set before. QSaveFile puts
    // the new file in place at commit, so a short write leaves the old image as it was.
    onImageEnd([dir](int image, const QByteArray &bytes) {
        QSaveFile file(
            dir + (image == 0 ? QStringLiteral("/loader.img") : QStringLiteral("/firmware.img")));
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            file.commit();
    });
}

int DownloadUnit::listeningBaud() const
{
    return m_phase == Phase::Normal ? m_unit.listeningBaud() : m_baud;
}

void DownloadUnit::restartIfDue(qint64 nowMs)
{
    // There is no timer: take calls this as bytes arrive, so phase() still reports Restarting
    // after the delay until the next bytes come.
    if (m_phase == Phase::Restarting && nowMs >= m_restartAtMs) {
        m_phase = Phase::Firmware;
        m_baud = kRestartBaud;
        m_expected = 0;
        m_images[1].clear(); // a new firmware replaces the one of an earlier download
        m_afterRestart = true;
    }
}

std::optional<qsizetype> DownloadUnit::take(const QByteArray &waiting, qint64 nowMs, int hostBaud,
                                            std::vector<Output> &replies)
{
    restartIfDue(nowMs);
    if (m_phase == Phase::Normal)
        return std::nullopt;
    // A host rate of 0 or less matches any rate. During the restart everything is dropped, even at
    // the right rate.
    if (m_phase == Phase::Restarting || (hostBaud > 0 && hostBaud != m_baud)) {
        m_heard << QStringLiteral("noise@%1").arg(hostBaud);
        return waiting.size();
    }
    const char first = waiting.at(0);
    if (first == '&' || first == '$') {
        const qsizetype end = waiting.indexOf('\r');
        // Returning 0 leaves an unfinished command waiting for more bytes. Past the length limit
        // it is thrown away, so that a lost carriage return cannot hold up the line for good.
        if (end < 0)
            return waiting.size() > kLongestCommand ? waiting.size() : 0;
        command(waiting.left(end), nowMs, replies);
        return end + 1;
    }
    // A block never begins with a command's lead: its first byte is the block number's high
    // byte, below 4.
    if (waiting.size() < kBlockSize)
        return 0;
    block(waiting.left(kBlockSize), nowMs, hostBaud, replies);
    return kBlockSize;
}

bool DownloadUnit::silent(qint64 nowMs) const
{
    if (m_silentSinceMs < 0)
        return false;
    // With silence from 1000 for 500 ms, the unit is still mute at 1499 and answers at 1500.
    return m_faults.silenceMs < 0 || nowMs < m_silentSinceMs + m_faults.silenceMs;
}

void DownloadUnit::reply(const QByteArray &text, qint64 atMs, std::vector<Output> &replies,
                         int chunk, int gapMs)
{
    const QByteArray framed = text + '\r';
    if (chunk <= 0) {
        replies.push_back({atMs, framed});
        return;
    }
    // In chunks of 1 with a gap of 5, the echo "!" goes out at atMs and its carriage return at
    // atMs + 5.
    for (qsizetype i = 0; i < framed.size(); i += chunk)
        replies.push_back({atMs + (i / chunk) * gapMs, framed.mid(i, chunk)});
}

void DownloadUnit::command(const QByteArray &line, qint64 nowMs, std::vector<Output> &replies)
{
    const QString text = QString::fromLatin1(line);
    // Logged before the silence test, so heard() also lists commands that get no answer, with the
    // rate in force before a change of rate.
    m_heard << QStringLiteral("%1@%2").arg(text).arg(m_baud);
    if (silent(nowMs))
        return;
    const qint64 at = nowMs + m_bus.latencyMs();
    QByteArray accepted = "!00" + m_faults.extra.value(text);

    if (text == QLatin1String("$00D")) {
        reply(accepted, at, replies);
    } else if (text.size() == 5 && text.startsWith(QLatin1String("&00S")) &&
               rateOfCode(line.at(4)) > 0) {
        // The new rate holds at once: the next bytes from the host are noise unless they come at
        // it.
        m_baud = rateOfCode(line.at(4));
        reply(accepted, at, replies);
    } else if (text == QLatin1String("&00A")) {
        // Only the first "&00A" after the handshake starts the loader image. A repeated one is
        // just answered, so blocks already taken are kept.
        if (m_phase == Phase::Handshake) {
            m_phase = Phase::Loader;
            m_expected = 0;
            m_images[0].clear(); // a new loader replaces the one of an earlier download
        }
        if (m_afterRestart && m_faults.extra.contains(QStringLiteral("&00A/restart")))
            accepted = "!00" + m_faults.extra.value(QStringLiteral("&00A/restart"));
        reply(accepted, at, replies);
    } else if (text == QLatin1String("&00D")) {
        if (m_faults.unansweredPolls > 0) {
            --m_faults.unansweredPolls;
            return;
        }
        reply(accepted, at, replies);
    } else if (text == QLatin1String("&00E")) {
        // "&00E" itself gets no reply. The image handler runs before the phase changes, so phase()
        // still shows the old phase inside it.
        const int image = m_phase == Phase::Firmware ? 1 : 0;
        ++m_completed;
        if (m_onImageEnd)
            m_onImageEnd(image, m_images[image]);
        if (image == 0) {
            m_phase = Phase::Restarting;
            m_restartAtMs = nowMs + m_faults.restartDelayMs;
        } else {
            m_phase = Phase::Normal;
        }
    }
}

void DownloadUnit::block(const QByteArray &bytes, qint64 nowMs, int hostBaud,
                         std::vector<Output> &replies)
{
    // The block number is sent high byte first: 01 02 is block 258.
    const int n = (quint8(bytes[0]) << 8) | quint8(bytes[1]);
    m_heard << QStringLiteral("block %1@%2").arg(n).arg(hostBaud > 0 ? hostBaud : m_baud);
    if (n == m_faults.silentFromBlock && m_silentSinceMs < 0)
        m_silentSinceMs = nowMs;
    if (silent(nowMs))
        return;
    const qint64 at = nowMs + m_bus.latencyMs();
    // A forced refusal comes before the block is checked or stored, so the expected number stays
    // and the resend is taken as new.
    if (int &refusals = m_faults.refuse[n]; refusals > 0) {
        --refusals;
        reply("?", at, replies);
        return;
    }
    // The sum runs over the block number and the payload, 130 bytes, and its low byte is compared:
    // 0x1234 must arrive as 0x34.
    unsigned sum = 0;
    for (int i = 0; i < kBlockSize - 2; ++i)
        sum += quint8(bytes[i]);
    const bool intact =
        quint8(bytes[kBlockSize - 2]) == (sum & 0xFF) && bytes[kBlockSize - 1] == '\r';
    // If the echo of block 5 was lost, the host sends 5 again while 6 is expected. It is echoed
    // once more but not appended, which would double its bytes in the image.
    if (!intact || (n != m_expected && n != m_expected - 1)) {
        reply("?", at, replies);
        return;
    }
    QByteArray &image = m_images[m_phase == Phase::Firmware ? 1 : 0];
    if (n == m_expected) {
        image.append(bytes.mid(2, kPayload));
        ++m_expected;
    }
    ++m_blocksTaken;

    // remove is true just once per entry, so the resend gets its echo. The block is already stored
    // by now.
    if (m_faults.lostEcho.remove(n))
        return;
    if (m_faults.wrongEcho.remove(n)) {
        // A carriage return as the wrong byte would make the reply start like a good echo. Block
        // 12 gives 13, which is '\r', so 14 is sent.
        char wrong = char(bytes[1] + 1);
        if (wrong == '\r')
            wrong = char(bytes[1] + 2);
        reply(QByteArray("!") + wrong, at, replies);
        return;
    }
    reply("!", at, replies, m_faults.echoChunk, m_faults.echoGapMs);
}

} // namespace sim
