#pragma once

#include "simulator/engine/Fault.h"
#include "simulator/engine/Module.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sim {

// An RS-485 bus of simulated devices. The host's bytes go in through receive(); every line
// (up to a carriage return) is logged and offered to each device, and the replies come back
// with the time at which they reach the host. Time is whatever the caller counts in: the
// test clock for the in-process line, a monotonic clock for the pty server.
class Bus
{
public:
    Bus();
    ~Bus();
    Bus(const Bus &) = delete;
    Bus &operator=(const Bus &) = delete;

    // A K300 module of the given model (any name; names other than the K300 models get no
    // default reads) at address 0..255, 9600 bit/s, checksum off, not in its INIT state.
    Module &addModule(const QString &model, int address);
    // An M500 main unit with card codes for slot 0, 1, ... ("FF" for an empty slot).
    Module &addMainUnit(int address, const QStringList &slotCodes);
    void removeModule(const Module &module);
    // The first device whose stored address is this one, or nullptr.
    Module *module(int address) const;
    std::vector<Module *> modules() const;

    // Feeds bytes the host wrote at nowMs at the given bit rate (0 or less: every device
    // hears it, whatever its rate). Bytes before a carriage return wait for the rest of
    // their line across calls.
    std::vector<Output> receive(const QByteArray &bytes, qint64 nowMs, int hostBaud);

    // A device that takes raw bytes besides command lines (a main unit receiving firmware
    // blocks) sees what the host sent before it is split into lines. It answers nullopt for
    // bytes that are not its own, 0 for its own bytes that are not complete yet, or how many
    // bytes from the front it took (its replies appended to replies).
    using ByteTap = std::function<std::optional<qsizetype>(
        const QByteArray &waiting, qint64 nowMs, int hostBaud, std::vector<Output> &replies)>;
    void setByteTap(ByteTap tap) { m_byteTap = std::move(tap); }

    // Every write of the host as it came, with its bit rate, while recording is on (tests).
    struct Write
    {
        QByteArray bytes;
        int baud = 0;
        qint64 atMs = 0;
    };
    void setRecordWrites(bool on) { m_recordWrites = on; }
    const std::vector<Write> &writes() const { return m_writes; }

    // Every line received, without its carriage return, exactly as it came (Latin-1).
    QStringList log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    // Drops a partial line waiting for its carriage return.
    void clearPartialLine() { m_partial.clear(); }

    // Time from the end of a command to its reply when no fault says otherwise.
    int latencyMs() const { return m_latencyMs; }
    void setLatencyMs(int ms) { m_latencyMs = ms < 0 ? 0 : ms; }

    // Paced: a reply arrives when the command and the reply would have crossed a real line at
    // the host's bit rate (ten bits a character), as zolt-modsim --pace does for benchmarks.
    bool paced() const { return m_paced; }
    void setPaced(bool on) { m_paced = on; }

    // Faults for whichever device replies (combined with the device's own faults).
    void injectFault(const Fault &fault, FaultScope scope = FaultScope::Once);
    void clearFaults();

    // A line answered by the bus itself, whatever devices are on it: raw bytes are sent as
    // they are (nothing added); empty bytes mean silence. Exact match, without the carriage
    // return.
    void setLineReply(const QString &line, const QByteArray &raw);
    void clearLineReplies() { m_lineReplies.clear(); }

private:
    std::vector<Output> answerLine(const QByteArray &line, qint64 nowMs, int hostBaud);
    Fault takeFault();

    std::vector<std::unique_ptr<Module>> m_modules;
    QStringList m_log;
    QByteArray m_partial;
    int m_latencyMs = 1;
    bool m_paced = false;
    Fault m_persistentFault;
    std::deque<Fault> m_onceFaults;
    QHash<QString, QByteArray> m_lineReplies;
    ByteTap m_byteTap;
    bool m_recordWrites = false;
    std::vector<Write> m_writes;
};

} // namespace sim
