/*
 * Cuts the host's byte stream into command lines, offers each to the devices and returns their
 * replies with the times at which they reach the host. Bytes collect in a buffer kept across
 * calls, where the byte tap looks first and the line splitter second. A finished line is matched
 * against the scripted replies, then offered to the devices in the order they were added. Faults
 * are merged in once a device has answered, and pacing moves the times last.
 */
#include "simulator/engine/Bus.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// A host that never ends its line must not make the bus hold unbounded input.
constexpr qsizetype kMaxPartialLine = 64 * 1024;

} // namespace

Bus::Bus() = default;
Bus::~Bus() = default;

Module &Bus::addModule(const QString &model, int address)
{
    // The bus owns the device through a unique_ptr, so the returned reference survives growth of
    // the vector and ends with removeModule or the bus.
    m_modules.push_back(std::make_unique<Module>(model, address, false));
    return *m_modules.back();
}

Module &Bus::addMainUnit(int address, const QStringList &slotCodes)
{
    auto unit = std::make_unique<Module>(QStringLiteral("M500"), address, true);
    unit->setSlotCodes(slotCodes);
    m_modules.push_back(std::move(unit));
    return *m_modules.back();
}

void Bus::removeModule(const Module &module)
{
    std::erase_if(m_modules, [&](const auto &owned) { return owned.get() == &module; });
}

Module *Bus::module(int address) const
{
    for (const auto &owned : m_modules) {
        bool ok = false;
        // toInt gives 0 for text that is not hexadecimal; without ok such a device would be found
        // at address 0.
        if (owned->address().toInt(&ok, 16) == address && ok)
            return owned.get();
    }
    return nullptr;
}

std::vector<Module *> Bus::modules() const
{
    std::vector<Module *> list;
    for (const auto &owned : m_modules)
        list.push_back(owned.get());
    return list;
}

std::vector<Output> Bus::receive(const QByteArray &bytes, qint64 nowMs, int hostBaud)
{
    std::vector<Output> outputs;
    if (m_recordWrites)
        m_writes.push_back({bytes, hostBaud, nowMs});
    m_partial += bytes;
    qsizetype end;
    for (;;) {
        if (m_byteTap && !m_partial.isEmpty()) {
            const std::optional<qsizetype> taken = m_byteTap(m_partial, nowMs, hostBaud, outputs);
            // Leaves the loop ahead of the line split, since a carriage return inside an
            // unfinished block must not end a command.
            if (taken && *taken == 0)
                break;
            if (taken) {
                m_partial.remove(0, *taken);
                continue;
            }
        }
        if ((end = m_partial.indexOf('\r')) < 0)
            break;
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        m_log.append(QString::fromLatin1(line));
        std::vector<Output> replies = answerLine(line, nowMs, hostBaud);
        outputs.insert(outputs.end(), replies.begin(), replies.end());
    }
    if (m_partial.size() > kMaxPartialLine)
        m_partial.remove(0, m_partial.size() - kMaxPartialLine);
    return outputs;
}

std::vector<Output> Bus::answerLine(const QByteArray &line, qint64 nowMs, int hostBaud)
{
    const qint64 at = nowMs + m_latencyMs;
    // A scripted line returns before the devices are asked, so it uses up no fault and is not
    // paced.
    auto scripted = m_lineReplies.constFind(QString::fromLatin1(line));
    if (scripted != m_lineReplies.constEnd()) {
        if (scripted->isEmpty())
            return {};
        return {Output{at, *scripted}};
    }

    std::vector<Output> outputs;
    for (const auto &device : m_modules) {
        std::optional<Module::Answer> answer = device->answer(line, hostBaud);
        if (!answer)
            continue;
        // Taken after the device has answered, so silent devices use up no one-time fault; two
        // devices answering one line take one each.
        const Fault fault = device->takeFault() | takeFault();
        std::vector<Output> shaped = shapeReply(fault, answer->framed, answer->refusal, at);
        outputs.insert(outputs.end(), shaped.begin(), shaped.end());
    }
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const Output &a, const Output &b) { return a.atMs < b.atMs; });
    if (m_paced && hostBaud > 0) {
        // The command (with its carriage return) first crosses the line, then each reply's
        // characters one after another.
        auto wireMs = [hostBaud](qsizetype characters) {
            return qint64(std::ceil(double(characters) * 10.0 * 1000.0 / hostBaud));
        };
        // The count runs on over the replies. At 9600 bit/s a 4-character command, its carriage
        // return and a 10-byte reply make 15 characters: 15.625 ms, rounded up to 16. A later time
        // already set stays.
        qsizetype characters = line.size() + 1;
        for (Output &output : outputs) {
            characters += output.bytes.size();
            output.atMs = std::max(output.atMs, nowMs + m_latencyMs + wireMs(characters));
        }
    }
    return outputs;
}

void Bus::injectFault(const Fault &fault, FaultScope scope)
{
    if (scope == FaultScope::Persistent)
        m_persistentFault = fault;
    else
        m_onceFaults.push_back(fault);
}

void Bus::clearFaults()
{
    m_persistentFault = Fault();
    m_onceFaults.clear();
}

Fault Bus::takeFault()
{
    Fault fault = m_persistentFault;
    if (!m_onceFaults.empty()) {
        fault = fault | m_onceFaults.front();
        m_onceFaults.pop_front();
    }
    return fault;
}

void Bus::setLineReply(const QString &line, const QByteArray &raw)
{
    m_lineReplies.insert(line, raw);
}

} // namespace sim
