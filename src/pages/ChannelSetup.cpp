// The read-back of one channel of a backplane card: its unit, whether it is enabled, its two
// alarms with the digital outputs they drive, the counter card's counter settings, and the
// output card's range, slew rate and output frame. It runs after the slot's read-back, whose
// selections the channel page shows as text. A read that fails, or a field that is short or
// garbled, leaves what it would have set.

#include "app/FormMain.h"
#include "pages/DeviceReads.h"
#include "pages/ReadBack.h"
#include "protocol/CodeTables.h"
#include "protocol/LiveValues.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "widgets/DIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using pages::DeviceReads;
using pages::selectEntry;
using protocol::ModelFamily;
using protocol::ModelInfo;
using protocol::Reply;

// The commands of one channel: "S" slot, then "C" channel where the command names it.
struct Channel
{
    QString slot;
    QString channel;
    QString slotCommand(const QString &rest) const { return QLatin1Char('S') + slot + rest; }
    QString command(const QString &rest) const
    {
        return pages::channelCommand(slot, channel, rest);
    }
};

void showChannelUnit(FormMain &main, DeviceReads &device, const Channel &ch, const ModelInfo &card)
{
    switch (card.family) {
    case ModelFamily::InputCard:
        main.LabChannelUnit->setText(protocol::rangeTextUnit(main.LabSRangeLab->text()));
        break;
    case ModelFamily::HighSpeedCard:
        // Values in two's complement carry no unit; otherwise the channel's own range gives it.
        if (main.LabSDataFormatLab->text() != QLatin1String("Engineering unit")) {
            main.LabChannelUnit->setText(QStringLiteral("HEX"));
        } else if (const auto reply =
                       device.read(QLatin1Char('$'), ch.command(QStringLiteral("B")))) {
            if (const auto rr = reply->mid(4, 2)) {
                if (const auto unit = protocol::m536hChannelUnit(*rr))
                    main.LabChannelUnit->setText(*unit);
            }
        }
        break;
    case ModelFamily::CounterCard:
        main.LabChannelUnit->setText(main.LabSRangeLab->text().startsWith(QLatin1Char('F'))
                                         ? QStringLiteral("Hz")
                                         : QString());
        break;
    default:
        break;
    }
}

// M592: the counter frame is for the counting ranges; the filter scale, the run state, the
// overflow flag and the initial value of the channel.
void readCounterSettings(FormMain &main, DeviceReads &device, const Channel &ch)
{
    if (const auto config = device.read(QLatin1Char('$'), ch.slotCommand(QStringLiteral("B")))) {
        const std::optional<QString> rr = config->mid(4, 2);
        if (rr == QLatin1String("00") || rr == QLatin1String("01"))
            main.FrameCount->show();
        else if (rr == QLatin1String("02"))
            main.FrameCount->hide();
    }
    if (const auto scale = device.read(QLatin1Char('$'), ch.slotCommand(QStringLiteral("0")))) {
        if (const auto field = scale->mid(4, 5))
            main.TextFilterScale->setText(*field);
    }
    if (const auto run = device.read(QLatin1Char('$'), ch.command(QStringLiteral("5")))) {
        if (const auto state = run->at(4))
            main.OptionC[*state == QLatin1Char('1') ? 1 : 0]->setChecked(true);
    }
    if (const auto flags = device.read(QLatin1Char('$'), ch.slotCommand(QStringLiteral("7")))) {
        if (const auto overflow = protocol::counterOverflow(*flags, ch.channel.toInt()))
            main.CounterChOverflow->setValue(*overflow);
    }
    if (const auto initial = device.read(QLatin1Char('@'), ch.command(QStringLiteral("G")))) {
        if (const auto field = initial->mid(4, 10))
            main.TextCInitial->setText(*field);
    }
}

void readChannelEnable(FormMain &main, DeviceReads &device, const Channel &ch)
{
    const auto mask = device.read(QLatin1Char('$'), ch.slotCommand(QStringLiteral("6")));
    if (!mask)
        return;
    bool digit = false;
    const int channel = ch.channel.toInt(&digit);
    const std::optional<bool> enabled =
        digit ? protocol::channelEnabled(*mask, channel) : std::nullopt;
    if (!enabled)
        return;
    main.CheckChEnable->setChecked(*enabled);
    main.CheckChEnable->setText(*enabled ? QStringLiteral("&Channel Enable")
                                         : QStringLiteral("&Channel Disable"));
}

// An output card channel's output type (AOtype's two digits) for its range: its values are
// always in engineering units.
QString outputTypeOfRange(int range)
{
    return QLatin1Char('0') + QString::number(range);
}

// The output frame of an output card's channel, for output range `range`: its values are sent
// in engineering units of that range.
void setUpOutputFrame(FormMain &main, int range, const Reply &config)
{
    const bool voltage = range == protocol::kVoltageOutputRangeIndex;
    main.CmdAO4mA->setVisible(!voltage);
    main.CmdAO20mA->setVisible(!voltage);
    main.AOtype = outputTypeOfRange(range);
    pages::setOutputSliderScale(main.Slider1, 0, range);
    pages::fillSlewRates(main.CmbSTimeSlewRate, range);
    main.FrameAOut->show();
    if (const auto ff = config.mid(6, 2)) {
        if (const auto format = protocol::FormatByte::fromHex(*ff))
            selectEntry(main.CmbSTimeSlewRate,
                        protocol::decodeSlewRate(format->bitText().mid(2, 4)));
    }
}

// M536H and M547: the range is the channel's own.
void readChannelRange(FormMain &main, DeviceReads &device, const Channel &ch, const ModelInfo &card)
{
    const bool output = card.family == ModelFamily::OutputCard;
    std::optional<int> range;
    const QString configRead = ch.command(QStringLiteral("B"));
    const auto config = device.read(QLatin1Char('$'), configRead);
    // The channel's Update sends its range: this read is what it builds on, not the card's.
    // What the card's read put into the other controls stays noted.
    FormMain::FrameAsRead &general = main.pageOutputs.general;
    general = config
                  ? FormMain::FrameAsRead{{{u'$', configRead, config->text()}}, general.shown, true}
                  : FormMain::FrameAsRead{};
    if (config) {
        if (const auto rr = config->mid(4, 2)) {
            range = pages::channelRange(*config, card);
            selectEntry(main.CmbSRange, range);
            if (const auto unit = protocol::channelRangeOutputUnit(*rr))
                pages::setTexts({main.LabAOS[0], main.LabAOS[1]}, *unit);
        }
    }
    if (config)
        FormMain::noteAsRead(general, FormMain::controlValues({main.CmbSRange}));
    if (!output) {
        // An M536H channel's alarm limits are typed in its own range's units.
        main.pageOutputs.settingsRead = range.has_value();
        main.pageOutputs.rangeAsRead = range;
        return;
    }
    if (range) {
        setUpOutputFrame(main, *range, *config);
        FormMain::noteAsRead(general, FormMain::controlValues({main.CmbSTimeSlewRate}));
    } else {
        // Without a range of its own the channel's values have no format: no output type may
        // stay behind from another page, whose values would go out in another range's form.
        main.AOtype.clear();
    }
    main.pageOutputs.settingsRead = range.has_value();
}

} // namespace

namespace pages {

std::optional<int> channelRange(const Reply &config, const ModelInfo &card)
{
    const std::optional<QString> rr = config.mid(4, 2);
    return rr ? protocol::decodeChannelRange(*rr, protocol::toQString(card.name)) : std::nullopt;
}

std::optional<QString> channelOutputType(const Reply &config, const ModelInfo &card)
{
    const std::optional<int> range = channelRange(config, card);
    return range ? std::optional<QString>(outputTypeOfRange(*range)) : std::nullopt;
}

} // namespace pages

void FormMain::CHANNELSETUP(QString &key)
{
    const protocol::NodeKey node(key);
    const QString card = node.model();
    const ModelInfo *info = protocol::modelInfo(card);
    if (!info || !info->isCard())
        return;
    const Channel ch{node.slot(), node.channel()};
    DeviceReads device(*this, node);

    showChannelUnit(*this, device, ch, *info);
    if (info->family == ModelFamily::CounterCard)
        readCounterSettings(*this, device, ch);
    readChannelEnable(*this, device, ch);
    if (info->rangePerChannel)
        readChannelRange(*this, device, ch, *info);
    if (info->family == ModelFamily::OutputCard)
        return; // the output card has no alarms

    // The alarm types, then the limits, then the outputs the alarms drive.
    for (const auto &[side, type] :
         {std::pair{QLatin1Char('H'), HAlarmType}, std::pair{QLatin1Char('L'), LAlarmType}}) {
        if (const auto reply =
                device.read(QLatin1Char('$'), ch.command(QStringLiteral("A") + side))) {
            if (const auto letter = reply->mid(4, 1))
                selectEntry(type, protocol::decodeAlarmType(*letter, card));
        }
    }
    for (const auto &[side, limit] :
         {std::pair{QLatin1Char('H'), HAlarmLimit}, std::pair{QLatin1Char('L'), LAlarmLimit}}) {
        if (const auto reply =
                device.read(QLatin1Char('$'), ch.command(QStringLiteral("R") + side + u'U'))) {
            // Without checksums at most ten characters: a limit has no more.
            QString field = reply->data(false);
            if (!device.checksum())
                field = field.left(10);
            if (!field.isEmpty())
                limit->setText(field);
        }
    }
    struct Output
    {
        QChar side;
        QCheckBox *drives;
        QLineEdit *slot;
        QLineEdit *channel;
    };
    for (const Output &o :
         {Output{QLatin1Char('H'), CheckDOMapH, HAlarmOutSlot, HAlarmOutChannel},
          Output{QLatin1Char('L'), CheckDOMapL, LAlarmOutSlot, LAlarmOutChannel}}) {
        const auto reply =
            device.read(QLatin1Char('$'), ch.command(QStringLiteral("R") + o.side + u'C'));
        if (!reply)
            continue;
        if (const auto link = protocol::alarmOutputLink(*reply)) {
            o.drives->setChecked(link->drives);
            o.slot->setText(link->slot);
            o.channel->setText(link->channel);
        }
    }
}
