/*
 * Describes ways in which a device's reply can go wrong, and turns a well-formed reply into the
 * timed pieces of bytes a host would receive. Each factory sets one kind of disturbance on a
 * default Fault and clamps its numbers, operator| merges two faults field by field, and shapeReply
 * applies the result. Nothing is remembered between calls.
 */
#include "simulator/engine/Fault.h"

#include <algorithm>

namespace sim {

Fault Fault::silent()
{
    Fault f;
    f.silence = true;
    return f;
}

Fault Fault::refused()
{
    Fault f;
    f.refuse = true;
    return f;
}

Fault Fault::late(int ms)
{
    Fault f;
    f.delayMs = std::max(0, ms);
    return f;
}

Fault Fault::chunked(int chunkSize, int gapMs)
{
    Fault f;
    // At least 1, because 0 stands for no chunking.
    f.chunkSize = std::max(1, chunkSize);
    f.chunkGapMs = std::max(0, gapMs);
    return f;
}

Fault Fault::withoutCarriageReturn()
{
    Fault f;
    f.dropCarriageReturn = true;
    return f;
}

Fault Fault::withTrailing(const QByteArray &bytes)
{
    Fault f;
    f.trailing = bytes;
    return f;
}

Fault Fault::truncated(int keep)
{
    Fault f;
    // A negative count must not reach the field, where it would mean no truncation; 0 leaves just
    // the carriage return.
    f.truncateTo = std::max(0, keep);
    return f;
}

Fault Fault::garbled()
{
    Fault f;
    f.garble = true;
    return f;
}

Fault Fault::withNoise()
{
    Fault f;
    f.noise = true;
    return f;
}

Fault Fault::flood(int bytes)
{
    Fault f;
    f.floodBytes = std::max(1, bytes);
    return f;
}

// Flags are or-ed and delays add up, so late(100) | late(50) waits 150 ms. The order of operands
// matters for trailing bytes and chunking.
Fault Fault::operator|(const Fault &other) const
{
    Fault f = *this;
    f.silence = silence || other.silence;
    f.refuse = refuse || other.refuse;
    f.delayMs = delayMs + other.delayMs;
    // Size and gap move as a pair: the right operand's replace the left's only if it chunks at
    // all.
    if (other.chunkSize > 0) {
        f.chunkSize = other.chunkSize;
        f.chunkGapMs = other.chunkGapMs;
    }
    f.dropCarriageReturn = dropCarriageReturn || other.dropCarriageReturn;
    f.trailing = trailing + other.trailing;
    // The shorter cut wins, but -1 needs its own case, since std::min would pick it and lose the
    // truncation.
    if (other.truncateTo >= 0)
        f.truncateTo = truncateTo >= 0 ? std::min(truncateTo, other.truncateTo) : other.truncateTo;
    f.garble = garble || other.garble;
    f.noise = noise || other.noise;
    f.floodBytes = std::max(floodBytes, other.floodBytes);
    return f;
}

// chunkGapMs is left out, as it has no effect without a chunk size.
bool Fault::isNone() const
{
    return !silence && !refuse && delayMs == 0 && chunkSize == 0 && !dropCarriageReturn &&
           trailing.isEmpty() && truncateTo < 0 && !garble && !noise && floodBytes == 0;
}

namespace {

// Junk that is neither a hexadecimal digit nor a line end, so that no field of a garbled
// reply can pass for a value.
constexpr char kJunk[] = "#?~G*%&Z";
constexpr unsigned char kNoise[] = {0x00, 0xFF, 0x80, 0xC9, 0x7F, 0xA0};

QByteArray floodBytes(int count)
{
    // Twenty characters, repeated and cut to fit: a count of 45 gives 20 + 20 + 5.
    static const QByteArray pattern("0123456789ABCDEF!>?$");
    QByteArray bytes;
    bytes.reserve(count);
    while (bytes.size() < count)
        bytes.append(pattern.left(count - bytes.size()));
    return bytes;
}

} // namespace

std::vector<Output> shapeReply(const Fault &fault, const QByteArray &framed,
                               const QByteArray &refusal, qint64 atMs)
{
    if (fault.silence)
        return {};
    QByteArray bytes;
    // A flood replaces the whole reply, so refusal, truncation and trailing bytes have no effect;
    // delay and chunking still do.
    if (fault.floodBytes > 0) {
        bytes = floodBytes(fault.floodBytes);
    } else {
        QByteArray text = fault.refuse ? refusal : framed;
        // Taken off so that garbling and truncation touch the text alone; it is put back below.
        if (text.endsWith('\r'))
            text.chop(1);
        // Starting at 1 keeps the lead character: garbled, "!01+05" becomes "!?~G*%". With both
        // flags set, noise overwrites the junk.
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (fault.garble)
                text[i] = kJunk[i % (sizeof(kJunk) - 1)];
            if (fault.noise)
                text[i] = static_cast<char>(kNoise[i % sizeof(kNoise)]);
        }
        if (fault.truncateTo >= 0)
            text.truncate(fault.truncateTo);
        bytes = text;
        if (!fault.dropCarriageReturn)
            bytes.append('\r');
        bytes.append(fault.trailing);
    }
    if (bytes.isEmpty())
        return {};

    std::vector<Output> outputs;
    qint64 at = atMs + fault.delayMs;
    if (fault.chunkSize <= 0) {
        outputs.push_back({at, bytes});
        return outputs;
    }
    // Ten bytes in chunks of 4, 20 ms apart, from 100 ms: 4 at 100, 4 at 120, 2 at 140.
    for (qsizetype pos = 0; pos < bytes.size(); pos += fault.chunkSize) {
        outputs.push_back({at, bytes.mid(pos, fault.chunkSize)});
        at += fault.chunkGapMs;
    }
    return outputs;
}

} // namespace sim
