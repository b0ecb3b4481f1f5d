#include "simulator/engine/Module.h"

#include "simulator/engine/Protocol.h"

#include <QtMath>

#include <array>

// The cards in a main unit's slots: what each card answers to the reads of its slot and
// channel pages out of the box, and the reads that a card computes from its state. Tests and
// the set commands change single values with Module::setRead; the reply forms stay the
// card's. Every read of a slot is "S" and the slot digit after the lead, then "C" and the
// channel digit for a channel's own reads.
namespace sim {

namespace {

enum class Kind { Unknown, AnalogInput, HighSpeed, Output, Digital, Counter };

struct CardRow
{
    const char *code;
    Kind kind;
    int channels;
    const char *config; // rr ff of the slot's configuration read
};

// clang-format off
constexpr std::array<CardRow, 13> kCards{{
    {"03", Kind::AnalogInput, 3, "2000"}, // M503, RTD
    {"36", Kind::AnalogInput, 8, "0800"}, // M536
    {"6H", Kind::HighSpeed,   8, "0000"}, // M536H
    {"41", Kind::AnalogInput, 7, "0E00"}, // M541, thermocouple
    {"47", Kind::Output,      4, "3000"}, // M547
    {"62", Kind::Digital,     0, "0000"}, // M562, inputs or outputs by its direction mask
    {"64", Kind::Digital,     0, "0000"},
    {"67", Kind::Digital,     0, "0000"},
    {"71", Kind::Digital,     0, "0000"},
    {"73", Kind::Digital,     0, "0000"},
    {"82", Kind::Digital,     0, "0000"},
    {"85", Kind::Digital,     0, "0000"},
    {"92", Kind::Counter,     4, "0000"}, // M592
}};
// clang-format on

// The digital cards that report the channels taken out of use.
const QStringList kOutOfUseCodes{"62", "71", "73", "82", "85"};

const CardRow *cardRow(const QString &code)
{
    for (const CardRow &row : kCards) {
        if (code == QLatin1String(row.code))
            return &row;
    }
    return nullptr;
}

QString slotPrefix(int slot)
{
    return QStringLiteral("S%1").arg(slot);
}

QString channelPrefix(int slot, int channel)
{
    return QStringLiteral("S%1C%2").arg(slot).arg(channel);
}

void removeSlotReads(Module &unit, int slot)
{
    const QString prefix = slotPrefix(slot);
    for (const QString &command : unit.readCommands()) {
        if (command.mid(1).startsWith(prefix))
            unit.removeRead(command);
    }
}

// The alarm of a channel: type letters, limits, and the digital outputs the alarms drive
// ("S" slot "C" channel, "*" for none).
void installAlarmReads(Module &unit, const QString &channel, const QString &limitHigh,
                       const QString &limitLow)
{
    unit.setRead(QLatin1Char('$') + channel + QStringLiteral("S"), QStringLiteral("00"));
    unit.setRead(QLatin1Char('$') + channel + QStringLiteral("AH"), QStringLiteral("D"));
    unit.setRead(QLatin1Char('$') + channel + QStringLiteral("AL"), QStringLiteral("D"));
    unit.setRead(QLatin1Char('$') + channel + QStringLiteral("RHU"), limitHigh);
    unit.setRead(QLatin1Char('$') + channel + QStringLiteral("RLU"), limitLow);
    unit.setRead(QLatin1Char('$') + channel + QStringLiteral("RHC"), QStringLiteral("S*C*"));
    unit.setRead(QLatin1Char('$') + channel + QStringLiteral("RLC"), QStringLiteral("S*C*"));
}

void installCard(Module &unit, int slot, const CardRow &card)
{
    const QString s = slotPrefix(slot);
    const QString code = QLatin1String(card.code);
    unit.setRead(QLatin1Char('$') + s + u'B', QLatin1String(card.config));
    switch (card.kind) {
    case Kind::AnalogInput:
    case Kind::HighSpeed:
        unit.setRead(QLatin1Char('$') + s + u'6', QStringLiteral("FF")); // channels enabled
        for (int j = 0; j < card.channels; ++j) {
            const QString ch = channelPrefix(slot, j);
            // The reading of the channel; "#" S slot reads them all side by side.
            unit.defineRead(QLatin1Char('#') + ch, QLatin1Char('>'), false,
                            QStringLiteral("+0%1.000").arg(j + 1));
            if (card.kind == Kind::HighSpeed)
                unit.setRead(QLatin1Char('$') + ch + u'B', QStringLiteral("0000"));
            installAlarmReads(unit, ch, QStringLiteral("+100.00"), QStringLiteral("-100.00"));
        }
        break;
    case Kind::Output:
        unit.setRead(QLatin1Char('$') + s + u'6', QStringLiteral("0F"));
        for (int j = 0; j < card.channels; ++j) {
            const QString ch = channelPrefix(slot, j);
            unit.setRead(QLatin1Char('$') + ch + u'B', QStringLiteral("3000"));   // 0 to 20 mA
            unit.setRead(QLatin1Char('$') + ch + u'6', QStringLiteral("04.000")); // value set
        }
        break;
    case Kind::Digital:
        // Two state bytes: channels 8 to 15, then 0 to 7.
        unit.setRead(QLatin1Char('$') + s + u'6', QStringLiteral("0000"));
        if (code == QLatin1String("62")) // channels 0 to 7 inputs, 8 to 15 outputs
            unit.setRead(QLatin1Char('$') + s + u'7', QStringLiteral("00FF"));
        if (kOutOfUseCodes.contains(code))
            unit.setRead(QLatin1Char('$') + s + u'M', QStringLiteral("0000"));
        break;
    case Kind::Counter:
        unit.setRead(QLatin1Char('$') + s + u'6', QStringLiteral("0F"));
        unit.setRead(QLatin1Char('$') + s + u'0', QStringLiteral("00008"));    // filter scale, us
        unit.setRead(QLatin1Char('$') + s + u'7', QStringLiteral("00000000")); // overflow flags
        for (int j = 0; j < card.channels; ++j) {
            const QString ch = channelPrefix(slot, j);
            unit.setRead(QLatin1Char('$') + ch + u'5', QStringLiteral("0"));          // stopped
            unit.setRead(QLatin1Char('@') + ch + u'G', QStringLiteral("0000000000")); // initial
            // The count (in the frequency range hundredths of a hertz) after the address.
            unit.defineRead(QLatin1Char('#') + ch, QLatin1Char('>'), true,
                            QStringLiteral("0000000000"));
            installAlarmReads(unit, ch, QStringLiteral("0000000000"), QStringLiteral("0000000000"));
        }
        break;
    case Kind::Unknown:
        break;
    }
}

// The full scale of an M536H channel's range, for its values in two's complement.
double highSpeedFullScale(const QString &rangeCode)
{
    static const double scales[] = {10, 10, 5, 5, 2.5, 2.5, 1, 1, 500, 500, 20, 20};
    bool ok = false;
    const int code = rangeCode.toInt(&ok, 16);
    return ok && code >= 0 && code < 12 ? scales[code] : 10;
}

// "#" S slot: the values of every channel of an analog input card side by side, seven
// characters each; an M536H in its two's complement format gives four hexadecimal digits per
// channel instead.
std::optional<Module::Response> packedValues(Module &unit, const Module::Command &command)
{
    if (command.lead != QLatin1Char('#') || command.body.size() != 2 ||
        command.body.at(0) != QLatin1Char('S'))
        return std::nullopt;
    const int slot = command.body.at(1).digitValue();
    const QStringList codes = unit.slotCodes();
    if (slot < 0 || slot >= codes.size())
        return std::nullopt;
    const CardRow *card = cardRow(codes.at(slot));
    if (!card || (card->kind != Kind::AnalogInput && card->kind != Kind::HighSpeed))
        return std::nullopt;
    const QString config = unit.readData(QLatin1Char('$') + slotPrefix(slot) + u'B');
    bool ok = false;
    const int format = config.mid(2, 2).toInt(&ok, 16);
    const bool twosComplement = card->kind == Kind::HighSpeed && ok && (format & 3) == 2;

    QString values;
    for (int j = 0; j < card->channels; ++j) {
        const QString ch = channelPrefix(slot, j);
        const QString value = unit.readData(QLatin1Char('#') + ch);
        if (!twosComplement) {
            values += value;
            continue;
        }
        const double scale =
            highSpeedFullScale(unit.readData(QLatin1Char('$') + ch + u'B').left(2));
        const int raw = qBound(-32768, qRound(value.toDouble() / scale * 32767.0), 32767);
        values += QString::number(raw & 0xFFFF, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
    return Module::Response::reply(QLatin1Char('>') + values);
}

} // namespace

void installCardDefaults(Module &mainUnit, const QStringList &previousCodes)
{
    const QStringList codes = mainUnit.slotCodes();
    for (int slot = 0; slot < qMax(codes.size(), previousCodes.size()); ++slot) {
        const QString code = codes.value(slot, QStringLiteral("FF"));
        if (!previousCodes.isEmpty() && code == previousCodes.value(slot, QStringLiteral("FF")))
            continue;
        removeSlotReads(mainUnit, slot);
        if (code == QLatin1String("FF"))
            continue;
        if (const CardRow *card = cardRow(code))
            installCard(mainUnit, slot, *card);
        else // a card the simulator does not know: its configuration only
            mainUnit.setRead(QLatin1Char('$') + slotPrefix(slot) + u'B', QStringLiteral("0000"));
    }
}

void installCardHandlers(Module &mainUnit)
{
    mainUnit.addHandler([](Module &unit, const Module::Command &command, bool) {
        return packedValues(unit, command);
    });
}

} // namespace sim
