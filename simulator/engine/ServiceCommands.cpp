/*
 * Answers the calibration, trim, cold-junction temperature and LED display commands and records
 * what the device took. Each installed device gets a Service handler that shares ownership of a
 * ServiceRecord, while a static map holds only a weak pointer to it, by device address, for
 * serviceRecord. A command first meets the busy count, then goes to module or card by the kind of
 * device, and ends in store, trim, led or temperature or is left to others with nullopt. An
 * accepted calibration sets the busy count, which silences the next lines that reach the handler.
 */
#include "simulator/engine/ServiceCommands.h"

#include "simulator/engine/Module.h"
#include "simulator/engine/Protocol.h"

#include <memory>

namespace sim {

namespace {

using Command = Module::Command;
using Response = Module::Response;

const QStringList kSpanZeroModels{"K302", "K302D", "K306", "K309",  "K325D",
                                  "K337", "K343",  "K348", "K348M", "K361"};
const QStringList kColdJunctionModels{"K302", "K302D", "K348", "K348M"};
const QStringList kInputCardCodes{"03", "36", "6H", "41"};
// This code must also stand in kInputCardCodes, since card() looks for it only among the input
// cards.
const QString kColdJunctionCardCode = QStringLiteral("41");
const QString kOutputCardCode = QStringLiteral("47");
constexpr int kOutputCardChannels = 4;
// Reported until the device has the matching read.
const QString kDefaultTemperature = QStringLiteral("+0025.3");

// The devices' records, for tests to look at; each record lives as long as its device.
QHash<const Module *, std::weak_ptr<ServiceRecord>> &records()
{
    static QHash<const Module *, std::weak_ptr<ServiceRecord>> map;
    return map;
}

// "s" + "hhhh": a sign and exactly four hexadecimal digits.
bool isOffsetField(const QString &field)
{
    // "+022C" passes; "022C" without a sign and "+22C" with three digits do not.
    return field.size() == 5 && (field[0] == u'+' || field[0] == u'-') && isHexText(field.mid(1));
}

// Digits with at most one point.
bool isDisplayDigits(const QString &text)
{
    if (text.count(u'.') > 1)
        return false;
    QString digits = text;
    digits.remove(u'.');
    // An empty text or a lone point passes here. The callers fix the width at six characters, so
    // what reaches them as valid has at least five digits.
    return digits.isEmpty() || isDigitText(digits);
}

// The handler object may be copied, and the copies share one record through the shared_ptr. The
// device and command pointers are set anew on a call and serve the helpers only while it runs.
class Service
{
public:
    explicit Service(std::shared_ptr<ServiceRecord> record) : m_record(std::move(record)) {}

    std::optional<Response> operator()(Module &device, const Command &c, bool execute)
    {
        // Tested before the lead character, so a busy device stays silent to any command that
        // comes here. Only executed lines are counted down: with a count of 2, two of them go
        // unanswered and the third is handled.
        if (m_record->busyLines > 0) {
            if (execute)
                --m_record->busyLines;
            return Response::silent();
        }
        if (c.lead != u'$')
            return std::nullopt;
        m_device = &device;
        m_command = &c;
        m_execute = execute;
        return device.isMainUnit() ? card(c.body) : module(c.body);
    }

private:
    std::optional<Response> module(const QString &b)
    {
        const QString &model = m_device->model();
        const QString command = b.left(1);
        const QString rest = b.mid(1);
        // The whole body is compared, so a longer command that merely begins with 0 or 1 is not
        // taken for a calibration.
        if ((b == QLatin1String("0") || b == QLatin1String("1")) && kSpanZeroModels.contains(model))
            return store(b);
        if (kColdJunctionModels.contains(model)) {
            if (b == QLatin1String("3"))
                return temperature(QStringLiteral("$3"));
            // A bare "9" is refused as well, because its empty rest is no offset.
            if (command == QLatin1String("9"))
                return isOffsetField(rest) ? store(b) : refused();
        }
        if (model == QLatin1String("K337")) {
            if (b == QLatin1String("A") || b == QLatin1String("B") || b == QLatin1String("S"))
                return store(b);
            if (command == QLatin1String("E"))
                return trim(QString(), rest);
        }
        if (model == QLatin1String("K361")) {
            if (b == QLatin1String("4"))
                return store(b);
            // A bare "3" is passed on, while "301" trims up. On K337 a bare "E" does reach trim,
            // which refuses it.
            if (command == QLatin1String("3") && !rest.isEmpty())
                return trim(QString(), rest);
        }
        if (model == QLatin1String("K325D") || model == QLatin1String("K394D") ||
            model == QLatin1String("K394N"))
            return led(model, command, rest);
        return std::nullopt;
    }

    std::optional<Response> card(const QString &b)
    {
        if (b.size() < 3 || b[0] != u'S' || !isDigitText(b.mid(1, 1)))
            return std::nullopt;
        // Safe as a plain subtraction because isDigitText has admitted only '0' to '9'.
        const int slot = b[1].unicode() - u'0';
        const QStringList codes = m_device->slotCodes();
        if (slot >= codes.size())
            return std::nullopt;
        const QString &code = codes[slot];
        const QString rest = b.mid(2);
        // An input card's commands are settled inside this branch; whatever it does not know is
        // left to others and never reaches the output card's part.
        if (kInputCardCodes.contains(code)) {
            if (rest == QLatin1String("0") || rest == QLatin1String("1"))
                return store(b);
            if (code == kColdJunctionCardCode) {
                if (rest == QLatin1String("3"))
                    return temperature(QLatin1Char('$') + b);
                if (rest.startsWith(u'9'))
                    return isOffsetField(rest.mid(1)) ? store(b) : refused();
            }
            return std::nullopt;
        }
        // The length is tested first so that the characters indexed after it exist. A channel
        // above 3 is passed on, not refused.
        if (code != kOutputCardCode || rest.size() < 3 || rest[0] != u'C' ||
            !isDigitText(rest.mid(1, 1)) || rest[1].unicode() - u'0' >= kOutputCardChannels)
            return std::nullopt;
        // "S1C2301" splits into channel "S1C2" and "301", which becomes the trim step "01" counted
        // for that channel.
        const QString channel = b.left(4); // "S1C2"
        const QString what = rest.mid(2);
        if (what == QLatin1String("0") || what == QLatin1String("1") || what == QLatin1String("4"))
            return store(b);
        if (what.startsWith(u'3'))
            return trim(channel, what.mid(1));
        return std::nullopt;
    }

    std::optional<Response> led(const QString &model, const QString &command, const QString &rest)
    {
        const bool halfDigit = model == QLatin1String("K325D");
        // The length test keeps a bare "8" out, which ends in nullopt below, and makes the search
        // in `sources` one for a single digit.
        if (command == QLatin1String("8") && rest.size() == 1) {
            const QString sources = halfDigit ? QStringLiteral("12") : QStringLiteral("012");
            if (!sources.contains(rest))
                return refused();
            if (m_execute) {
                m_record->ledSource = rest;
                // The read follows the new source only where the device has one, so the command
                // does not add a read; the record takes the source either way.
                if (m_device->hasRead(QStringLiteral("$8")))
                    m_device->setRead(QStringLiteral("$8"), rest);
            }
            return accepted();
        }
        if (command != QLatin1String("9") || rest.isEmpty())
            return std::nullopt;
        // Sign and point count towards the width: "+12.345" fits K325D, "123.45" fits the K394
        // display models.
        const bool valid = halfDigit ? rest.size() == 7 && (rest[0] == u'+' || rest[0] == u'-') &&
                                           isDisplayDigits(rest.mid(1))
                                     : rest.size() == 6 && isDisplayDigits(rest);
        if (!valid)
            return refused();
        if (m_execute)
            m_record->ledValue = rest;
        return accepted();
    }

    // A calibration accepted and stored: the device is busy for a while.
    std::optional<Response> store(const QString &body)
    {
        if (m_execute) {
            m_record->calibrations << QLatin1Char('$') + body;
            // Takes effect with the next line, since the busy count was already tested for this
            // one. A second calibration can therefore be accepted only after the silent lines are
            // used up.
            m_record->busyLines = kBusyLinesAfterCalibration;
        }
        return accepted();
    }

    // The step is matched exactly, so "ff" in lower case is refused. Unlike a calibration, a trim
    // does not make the device busy.
    std::optional<Response> trim(const QString &output, const QString &step)
    {
        int count = 0;
        if (step == QLatin1String("01"))
            count = 1;
        else if (step == QLatin1String("FF"))
            count = -1;
        else
            return refused();
        if (m_execute)
            m_record->trims[output] += count;
        return accepted();
    }

    std::optional<Response> temperature(const QString &read)
    {
        const QString value =
            m_device->hasRead(read) ? m_device->readData(read) : kDefaultTemperature;
        return Response::reply(QLatin1Char('>') + value);
    }

    Response accepted() const { return Response::reply(m_command->accepted()); }
    Response refused() const { return Response::reply(m_command->refused()); }

    std::shared_ptr<ServiceRecord> m_record;
    Module *m_device = nullptr;
    const Command *m_command = nullptr;
    bool m_execute = false;
};

} // namespace

void installServiceCommands(Module &module)
{
    auto record = std::make_shared<ServiceRecord>();
    // The map must not own the record, or it would outlive its device. An entry of an earlier
    // device at the same address is replaced.
    records().insert(&module, record);
    module.addHandler(Service(record));
}

const ServiceRecord *serviceRecord(const Module &module)
{
    const auto it = records().constFind(&module);
    if (it == records().constEnd())
        return nullptr;
    // An expired weak pointer gives nullptr, so a leftover entry reads as no record. The returned
    // pointer does not keep the record alive and must not be used after the device is gone.
    return it->lock().get();
}

} // namespace sim
