#include "simulator/engine/Bus.h"
#include "simulator/engine/Module.h"
#include "simulator/engine/Protocol.h"

#include <QtMath>

// Live values that move: a reading swings slowly, counts grow, input lamps go on in turn. Only
// the reads of values that a device measures change; settings and outputs stay as they were set.
namespace sim {

namespace {

// A reading of seven characters, "+05.123", around 5 with a swing of 4.
QString reading(int step, int channel)
{
    const double value = 5.0 + 4.0 * qSin(step * 0.3 + channel);
    return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QString::number(qAbs(value), 'f', 3).rightJustified(6, QLatin1Char('0'));
}

// One input lit at a time, moving along the byte.
QString walkingByte(int step)
{
    return hexByte(1 << (step % 8));
}

void stepModule(Module &m, int step)
{
    const QString &model = m.model();
    if (m.hasRead(QStringLiteral("#"))) {
        // A module that reads every channel at once (K331, K357) gives a reading per channel.
        constexpr qsizetype kReadingWidth = 7;
        const qsizetype width = m.readData(QStringLiteral("#")).size();
        const qsizetype channels =
            width > kReadingWidth && width % kReadingWidth == 0 ? width / kReadingWidth : 1;
        QString all;
        for (int n = 0; n < channels; ++n)
            all += reading(step, n);
        m.setRead(QStringLiteral("#"), all);
    }
    for (int n = 0; n < 8; ++n) {
        const QString channel = QStringLiteral("#%1").arg(n);
        if (m.hasRead(channel) && model.startsWith(QLatin1String("K34")))
            m.setRead(channel, reading(step, n));
    }
    if (m.hasRead(QStringLiteral("@RE")))
        m.setRead(QStringLiteral("@RE"),
                  QString::number(step % 100000).rightJustified(5, QLatin1Char('0')));
    if (model.startsWith(QLatin1String("K394"))) {
        for (int n = 0; n < 2; ++n)
            m.setRead(QStringLiteral("#%1").arg(n),
                      QString::number(quint32(step) * 37u * quint32(n + 1), 16)
                          .toUpper()
                          .rightJustified(8, QLatin1Char('0')));
    }
    // Digital modules: the input bytes of the state read ("!" and the bytes, no address).
    const QString state = m.readData(QStringLiteral("$6"));
    if (model == QLatin1String("K372"))
        m.setRead(QStringLiteral("$6"), state.left(2) + walkingByte(step) + state.mid(4));
    else if (model == QLatin1String("K376"))
        m.setRead(QStringLiteral("$6"), walkingByte(step) + state.mid(2));
    else if (model == QLatin1String("K378"))
        m.setRead(QStringLiteral("$6"), walkingByte(step + 4) + walkingByte(step) + state.mid(4));
    // The K366's four emergency inputs: one hexadecimal digit.
    if (model == QLatin1String("K366"))
        m.setRead(QStringLiteral("$I"), QString::number(1 << (step % 4), 16));
}

void stepCards(Module &unit, int step)
{
    const QStringList codes = unit.slotCodes();
    for (int slot = 0; slot < codes.size(); ++slot) {
        const QString &code = codes.at(slot);
        const QString s = QStringLiteral("S%1").arg(slot);
        if (code == QLatin1String("92")) {
            for (int j = 0; j < 4; ++j)
                unit.setRead(QStringLiteral("#%1C%2").arg(s).arg(j),
                             QString::number(qint64(step) * 123 * (j + 1))
                                 .rightJustified(10, QLatin1Char('0')));
            continue;
        }
        for (int j = 0; j < 8; ++j) {
            const QString channel = QStringLiteral("#%1C%2").arg(s).arg(j);
            if (unit.hasRead(channel))
                unit.setRead(channel, reading(step, j));
        }
        // The digital cards' inputs: channels 0 to 7 (the second byte), on the M571 its upper
        // row (the first byte).
        const QString stateRead = QLatin1Char('$') + s + u'6';
        const QString state = unit.readData(stateRead);
        if (code == QLatin1String("62") || code == QLatin1String("64") ||
            code == QLatin1String("67"))
            unit.setRead(stateRead, state.left(2) + walkingByte(step));
        else if (code == QLatin1String("71"))
            unit.setRead(stateRead, walkingByte(step) + state.mid(2));
    }
}

} // namespace

void stepLiveValues(Bus &bus, int step)
{
    for (Module *device : bus.modules()) {
        if (device->isMainUnit())
            stepCards(*device, step);
        else
            stepModule(*device, step);
    }
}

} // namespace sim
