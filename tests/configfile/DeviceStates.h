#pragma once

#include "simulator/engine/Module.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The settings of a simulated device as its configuration file holds them, in two versions
// (A and B, every value different), so that a test can put a device in one state, save it, put
// it in the other, load the file and see the first again. Each setting is a line of the file
// with the read that reports it; the lines are written out here from the file's layout, not
// taken from the program.
namespace configtest {

struct Setting
{
    QString label;
    QString read;  // the read without lead address: "@RH", "$S0C1AL"
    QString data;  // what the read reports
    QString value; // what the file holds
};

struct DeviceState
{
    QString model;
    QString slotCodes; // main unit: the card codes of slots 0 to 3
    QString type;      // module: the range code
    QString format;    // the format byte, checksum bit clear
    QList<Setting> settings;
};

inline QString hex4(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

class StateBuilder
{
public:
    explicit StateBuilder(DeviceState &state) : m_state(state) {}
    void add(const QString &label, const QString &read, const QString &data,
             const QString &value = QString())
    {
        m_state.settings << Setting{label, read, data, value.isNull() ? data : value};
    }

private:
    DeviceState &m_state;
};

// The lines of an analog input card in slot i: configuration, channel enable, the high-speed
// card's channel ranges, then every alarm mode, every alarm output, every limit (low first).
inline void addAnalogCard(StateBuilder &b, int i, const QString &code, int channels,
                          bool rangePerChannel, int v)
{
    const QString s = QStringLiteral("S%1").arg(i);
    const QString c = code;
    b.add(s + u' ' + c + QStringLiteral(" Configuration"), u'$' + s + u'B',
          v ? QStringLiteral("0B02") : QStringLiteral("0900"));
    b.add(s + u' ' + c + QStringLiteral(" Channel Status"), u'$' + s + u'6',
          v ? QStringLiteral("3C") : QStringLiteral("7F"));
    auto ch = [&](int j) {
        return s + QStringLiteral("C%1").arg(j);
    };
    if (rangePerChannel) {
        for (int j = 0; j < channels; ++j)
            b.add(ch(j) + u' ' + c + QStringLiteral(" Configuration"), u'$' + ch(j) + u'B',
                  hex4((j + v) % 12).right(2) + (v ? QStringLiteral("02") : QStringLiteral("00")));
    }
    const QString modes = QStringLiteral("DML");
    for (int j = 0; j < channels; ++j)
        for (QChar h : {u'L', u'H'})
            b.add(ch(j) + u' ' + c + u' ' + h + QStringLiteral(" Alarm Mode"),
                  u'$' + ch(j) + u'A' + h, QString(modes[(2 * j + (h == u'H') + v) % 3]));
    for (int j = 0; j < channels; ++j)
        for (QChar h : {u'L', u'H'})
            b.add(ch(j) + u' ' + c + u' ' + h + QStringLiteral(" Connection"),
                  u'$' + ch(j) + u'R' + h + u'C',
                  (j + v) % 3 == 0 ? QStringLiteral("S*C*")
                                   : QStringLiteral("S%1C%2")
                                         .arg((j + v) % 8)
                                         .arg(hex4(j + (h == u'H') + v).right(1)));
    for (int j = 0; j < channels; ++j)
        for (QChar h : {u'L', u'H'})
            b.add(ch(j) + u' ' + c + u' ' + h + QStringLiteral(" Limit"),
                  u'$' + ch(j) + u'R' + h + u'U',
                  QStringLiteral("%1%2.%3")
                      .arg(QChar(h == u'L' ? u'-' : u'+'))
                      .arg(j + 10 * v, 2, 10, QLatin1Char('0'))
                      .arg(10 * i + j, 3, 10, QLatin1Char('0')));
}

// State A (v = 0) or B (v = 1) of a model.
inline DeviceState stateOf(const QString &model, int v)
{
    DeviceState s;
    s.model = model;
    StateBuilder b(s);
    const bool alarmModel = QStringList{"K302", "K325D"}.contains(model);
    const bool counter = model.startsWith(QLatin1String("K394"));
    if (model == QLatin1String("M500")) {
        s.slotCodes = QStringLiteral("36FF476H");
        s.format = v ? QStringLiteral("80") : QStringLiteral("00");
        addAnalogCard(b, 0, QStringLiteral("36"), 8, false, v);
        for (int j = 0; j < 4; ++j)
            b.add(QStringLiteral("S2C%1 47 Configuration").arg(j), QStringLiteral("$S2C%1B").arg(j),
                  QStringLiteral("3%1").arg((j + v) % 3) +
                      (v ? QStringLiteral("04") : QStringLiteral("00")));
        addAnalogCard(b, 3, QStringLiteral("6H"), 8, true, v);
        return s;
    }
    if (model == QLatin1String("K302"))
        s.type = v ? QStringLiteral("0F") : QStringLiteral("0E");
    else if (model == QLatin1String("K325D"))
        s.type = v ? QStringLiteral("09") : QStringLiteral("08");
    else if (model == QLatin1String("K348M"))
        s.type = v ? QStringLiteral("10") : QStringLiteral("0E");
    else
        s.type = v ? QStringLiteral("51") : QStringLiteral("50");
    s.format = v ? QStringLiteral("81") : QStringLiteral("00");

    if (alarmModel) {
        b.add(QStringLiteral("Alarm Status"), QStringLiteral("@DI"),
              v ? QStringLiteral("20000") : QStringLiteral("10000"),
              v ? QStringLiteral("LATCH") : QStringLiteral("MOMENTARY"));
        b.add(QStringLiteral("High Alarm"), QStringLiteral("@RH"),
              v ? QStringLiteral("+08.500") : QStringLiteral("+10.000"));
        b.add(QStringLiteral("Low Alarm"), QStringLiteral("@RL"),
              v ? QStringLiteral("-02.250") : QStringLiteral("-05.000"));
    }
    if (model == QLatin1String("K325D")) {
        b.add(QStringLiteral("Linear Mapping"), QStringLiteral("$B"), v ? "0" : "1");
        b.add(QStringLiteral("Linear Source"), QStringLiteral("$3"),
              v ? QStringLiteral("-05.000+05.000") : QStringLiteral("-10.000+10.000"));
        b.add(QStringLiteral("Linear Target"), QStringLiteral("$5"),
              v ? QStringLiteral("+000.00+050.00") : QStringLiteral("-100.00+100.00"));
    }
    if (model == QLatin1String("K348M")) {
        b.add(QStringLiteral("Channel Status"), QStringLiteral("$6"), v ? "0F" : "F0");
        b.add(QStringLiteral("Memory Status"), QStringLiteral("@D"),
              v ? QStringLiteral("FF0000010") : QStringLiteral("0F121003C"));
        for (int i = 0; i < 8; ++i)
            b.add(QStringLiteral("Ch %1 Alarm Limit").arg(i), QStringLiteral("@B%1").arg(i),
                  QStringLiteral("+%1%2-%1%3").arg(v + 1).arg(hex4(0x100 + i), hex4(0x200 + i)));
    }
    if (counter) {
        b.add(QStringLiteral("Input Mode"), QStringLiteral("$B"), v ? "0" : "1");
        b.add(QStringLiteral("Gate Mode"), QStringLiteral("$A"), v ? "1" : "2");
        for (int i = 0; i < 2; ++i)
            b.add(QStringLiteral("C%1 Maximun Value").arg(i), QStringLiteral("$3%1").arg(i),
                  QStringLiteral("0000FF%1%2").arg(v).arg(i));
        for (int i = 0; i < 2; ++i)
            b.add(QStringLiteral("C%1 Start/Stop").arg(i), QStringLiteral("$5%1").arg(i),
                  QString::number((i + v + 1) % 2));
        b.add(QStringLiteral("Filter Status"), QStringLiteral("$4"), v ? "0" : "1");
        b.add(QStringLiteral("High Width"), QStringLiteral("$0H"), v ? "00020" : "00050");
        b.add(QStringLiteral("Low Width"), QStringLiteral("$0L"), v ? "00030" : "00060");
        b.add(QStringLiteral("High Trigger"), QStringLiteral("$1H"), v ? "25" : "30");
        b.add(QStringLiteral("Low Trigger"), QStringLiteral("$1L"), v ? "10" : "05");
        const bool led = model != QLatin1String("K394");
        if (led)
            b.add(QStringLiteral("Alarm Status"), QStringLiteral("@DI"), v ? "10000" : "20000",
                  v ? "1" : "2");
        else
            b.add(QStringLiteral("Alarm Status"), QStringLiteral("@DI"), v ? "10000" : "30000",
                  v ? "1" : "3");
        b.add(QStringLiteral("Low/C0 Limit"), QStringLiteral("@RP"), v ? "00000101" : "00000100");
        b.add(QStringLiteral("High/C1 Limit"), QStringLiteral("@RA"), v ? "00000201" : "00000200");
        if (led) {
            b.add(QStringLiteral("LED Origin"), QStringLiteral("$8"), v ? "2" : "1");
        } else {
            for (int i = 0; i < 2; ++i)
                b.add(QStringLiteral("C%1 Initial Value").arg(i), QStringLiteral("@G%1").arg(i),
                      QStringLiteral("000000%1%2").arg(v).arg(i + 1));
        }
    }
    return s;
}

// Puts the device in the state; its checksum and INIT setting stay as they are.
inline void apply(sim::Module &device, const DeviceState &state)
{
    const bool checksum = device.checksumEnabled();
    if (!device.isMainUnit())
        device.setTypeCode(state.type);
    device.setFormatByte(state.format);
    device.setChecksum(checksum);
    for (const Setting &setting : state.settings)
        device.setRead(setting.read, setting.data);
}

// The file a save of the device in this state writes.
inline QByteArray fileOf(const DeviceState &state, const sim::Module &device)
{
    auto line = [](const QString &label, const QString &value) {
        return label.leftJustified(24).toLatin1() + value.leftJustified(26).toLatin1() + "\r\n";
    };
    QByteArray bytes = line(QStringLiteral("Module Name"), state.model);
    if (device.isMainUnit())
        bytes += line(QStringLiteral("I/O type"), state.slotCodes);
    const QString type = device.isMainUnit() ? QString() : device.typeCode();
    bytes += line(QStringLiteral("Configuration Status"),
                  type + device.baudCode() + device.formatByte());
    for (const Setting &setting : state.settings)
        bytes += line(setting.label, setting.value);
    return bytes;
}

} // namespace configtest
