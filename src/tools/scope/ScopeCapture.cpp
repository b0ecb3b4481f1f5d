/*
 * Cuts a byte stream into frames at carriage returns, and separately matches a frame's address
 * against stored entries.
 */
#include "tools/scope/ScopeCapture.h"

#include <algorithm>

namespace scope {

QList<QByteArray> FrameAssembler::add(const QByteArray &bytes)
{
    m_waiting += bytes;
    QList<QByteArray> frames;
    qsizetype start = 0;
    for (qsizetype end; (end = m_waiting.indexOf('\r', start)) >= 0; start = end + 1)
        frames << m_waiting.mid(start, end + 1 - start);
    // With "A\rB\rC" waiting, start is 4 here and only "C" stays.
    m_waiting.remove(0, start);
    if (m_waiting.size() > kMaxWaiting)
        m_waiting.remove(0, m_waiting.size() - kMaxWaiting);
    return frames;
}

void AddressFilter::update(const QStringList &selectedAddresses)
{
    const int count = std::min<int>(int(selectedAddresses.size()), kEntries);
    for (int j = 0; j < count; ++j)
        m_entries[size_t(j)] = selectedAddresses.at(j);
    // Never shrinks, as older entries behind a shorter update still count: 5, then 2, leaves 5.
    m_written = std::max(m_written, count);
}

bool AddressFilter::passes(const QByteArray &frame, int count) const
{
    const QString address = QString::fromLatin1(frame.mid(1, 2));
    // Unwritten entries are empty strings and would equal the empty address of a lone carriage
    // return, so the clamp leaves them out.
    const int compared = std::clamp(count, 0, m_written);
    return std::any_of(m_entries.begin(), m_entries.begin() + compared,
                       [&](const QString &entry) { return entry == address; });
}

} // namespace scope
