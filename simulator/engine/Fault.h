#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace sim {

// Bytes a simulated device puts on the line, and the moment (in the bus's milliseconds)
// at which they arrive at the host.
struct Output
{
    qint64 atMs = 0;
    QByteArray bytes;
};

// How long a fault lasts: for the next reply only, or until cleared.
enum class FaultScope { Once, Persistent };

// A disturbance of a device's reply. The factories make one kind each; `|` combines them
// (for example a late reply that also comes in chunks). Applied in this order: silence,
// refusal, flood, garbling and noise, truncation, carriage return, trailing bytes, timing.
struct Fault
{
    bool silence = false;            // no reply at all
    bool refuse = false;             // "?" + address in place of the reply
    int delayMs = 0;                 // added to the bus latency
    int chunkSize = 0;               // > 0: the reply arrives in pieces of this many bytes...
    int chunkGapMs = 0;              // ...this many milliseconds apart
    bool dropCarriageReturn = false; // the reply never ends
    QByteArray trailing;             // bytes sent after the carriage return
    int truncateTo = -1;             // >= 0: only this many characters before the carriage return
    bool garble = false;             // every character but the first becomes junk text
    bool noise = false;              // every character but the first becomes NUL or high bytes
    int floodBytes = 0;              // > 0: this many bytes without any carriage return instead

    static Fault silent();
    static Fault refused();
    static Fault late(int ms);
    static Fault chunked(int chunkSize, int gapMs);
    static Fault withoutCarriageReturn();
    static Fault withTrailing(const QByteArray &bytes);
    static Fault truncated(int keep);
    static Fault garbled();
    static Fault withNoise();
    static Fault flood(int bytes = 64 * 1024);

    Fault operator|(const Fault &other) const;
    bool isNone() const;
};

// Turns one framed reply (its text, checksum characters and carriage return) into what the
// host receives under fault, starting at atMs. refusal is the device's "?" reply, framed.
std::vector<Output> shapeReply(const Fault &fault, const QByteArray &framed,
                               const QByteArray &refusal, qint64 atMs);

} // namespace sim
