#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// What the data scope makes of the bytes it hears, without the window: frames cut at their
// carriage returns, and the address filter that decides which of them are shown.
namespace scope {

// Collects the port's bytes into frames. A frame ends with a carriage return and keeps it;
// bytes after the last carriage return wait for the rest of their frame. Bytes that never end
// in a carriage return are kept only up to a bound, the oldest dropped first.
class FrameAssembler
{
public:
    static constexpr qsizetype kMaxWaiting = 64 * 1024;

    // Adds the bytes of one read; returns the frames they complete, in order.
    QList<QByteArray> add(const QByteArray &bytes);
    // The bytes since the last completed frame.
    const QByteArray &waiting() const { return m_waiting; }

private:
    QByteArray m_waiting;
};

// The addresses of the filter, as the last UpDate copied them from the list: an UpDate writes
// its addresses from entry 0 on and leaves the entries behind them as they were. An entry that
// no UpDate ever wrote holds no address and matches no frame.
class AddressFilter
{
public:
    static constexpr int kEntries = 256;

    void update(const QStringList &selectedAddresses);
    // True when the frame's address (its 2nd and 3rd characters) equals one of the first
    // `count` entries: the number of addresses selected in the list now, which may differ
    // from the number the last UpDate copied.
    bool passes(const QByteArray &frame, int count) const;
    const QString &entry(int i) const { return m_entries[size_t(i)]; }

private:
    std::array<QString, kEntries> m_entries;
    int m_written = 0; // entries 0 to m_written - 1 hold an address
};

} // namespace scope
