// The read-back of a backplane card's slot: the card's range, data format and integration time
// from its configuration, the unit beside each channel's value, and the card's own extras (the
// counter card's frame, the thermocouple card's cold-junction button, the per-channel ranges
// of the high-speed and output cards, the universal digital card's lamp captions). A read that
// fails, or a field that is short or garbled, leaves what it would have set.

#include "app/FormMain.h"
#include "pages/DeviceReads.h"
#include "pages/ReadBack.h"
#include "protocol/CodeTables.h"
#include "protocol/LiveValues.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "widgets/DIO.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using pages::DeviceReads;
using pages::selectEntry;
using protocol::ModelFamily;
using protocol::ModelInfo;
using protocol::Reply;

constexpr int kUnitLabels = 8;

void setAllUnits(FormMain &main, const QString &unit)
{
    for (QLabel *label : main.LabCHunit)
        label->setText(unit);
}

// Range, units and format of the card's configuration reply ("!" AA rr ff).
void showSlotConfiguration(FormMain &main, const Reply &config, const QString &card,
                           const ModelInfo *info)
{
    const std::optional<QString> rr = config.mid(4, 2);
    if (!rr)
        return;
    const std::optional<int> range = protocol::decodeSlotRange(*rr, card);
    selectEntry(main.CmbSRange, range);
    // A channel's alarm limits are typed in the range's units.
    main.pageOutputs.settingsRead = range == main.CmbSRange->currentIndex();
    main.pageOutputs.rangeAsRead = main.pageOutputs.settingsRead ? range : std::nullopt;

    const bool counterCard = info && info->family == ModelFamily::CounterCard;
    if (!counterCard) {
        setAllUnits(main, protocol::rangeTextUnit(main.CmbSRange->currentText()));
    } else {
        if (const auto ff = config.mid(6, 2))
            selectEntry(main.CmbSFormat, protocol::decodeCardFormat(*ff, card));
        constexpr int kFrequencyRange = 2;
        const bool frequency = main.CmbSRange->currentIndex() == kFrequencyRange;
        setAllUnits(main, frequency ? QStringLiteral("Hz") : QString());
        main.FrameCount->setVisible(!frequency);
    }

    // Millivolt, volt and current ranges have no cold junction to calibrate.
    if (info && info->hasCjc() && config.hexByte(4))
        main.CmdSCJC->setVisible(protocol::coldJunctionRange(*rr));

    const std::optional<protocol::FormatByte> format =
        config.mid(6, 2) ? protocol::FormatByte::fromHex(*config.mid(6, 2)) : std::nullopt;
    if (!format || counterCard)
        return;
    const QString bits = format->bitText();
    if (info && !info->formats.empty()) {
        if (const auto entry = protocol::decodeCardFormat(bits.mid(6, 2), card)) {
            selectEntry(main.CmbSFormat, entry);
            // The resistance itself is shown in the ohms format.
            if (info->sensor == protocol::Sensor::Rtd && *entry == 1)
                setAllUnits(main, main.CmbSFormat->currentText());
        }
    }
    if (info && info->timeSlew == protocol::TimeSlewList::IntegrationTimes)
        selectEntry(main.CmbSTimeSlewRate, protocol::decodeIntegrationTime(bits.left(1)));
}

// M536H: each channel has a range of its own, read for its unit; values in two's complement
// have none.
void readHighSpeedUnits(FormMain &main, DeviceReads &device, const QString &slot)
{
    constexpr int kTwosComplement = 1;
    if (main.CmbSFormat->currentIndex() == kTwosComplement) {
        setAllUnits(main, QStringLiteral("HEX"));
        return;
    }
    for (int j = 0; j < kUnitLabels; ++j) {
        const auto reply =
            device.read(QLatin1Char('$'), QStringLiteral("S%1C%2B").arg(slot).arg(j));
        if (!reply)
            continue;
        if (const auto rr = reply->mid(4, 2)) {
            if (const auto unit = protocol::m536hChannelUnit(*rr))
                main.LabCHunit[size_t(j)]->setText(*unit);
        }
    }
}

} // namespace

namespace pages {

// A channel's type goes only once its own read is over (a press made meanwhile takes the type
// the page showed).
void readOutputTypes(FormMain &main, DeviceReads &device, const QString &slot, int channels,
                     bool keepUnread)
{
    // Known only once every channel has told its type: a read left unanswered is read again
    // before the next press builds on it.
    std::bitset<8> read;
    for (int j = 0; j < kUnitLabels; ++j) {
        std::optional<protocol::OutputChannelType> output;
        if (j < channels) {
            const auto reply =
                device.read(QLatin1Char('$'), QStringLiteral("S%1C%2B").arg(slot).arg(j));
            if (const auto rr = reply ? reply->mid(4, 2) : std::nullopt)
                output = protocol::m547ChannelOutput(*rr);
        }
        if (output) {
            main.LabCHunit[size_t(j)]->setText(output->unit);
            setControlTag(main.LabCHunit[size_t(j)], output->outputType);
            read[size_t(j)] = true;
        } else if (j >= channels || !keepUnread) {
            setControlTag(main.LabCHunit[size_t(j)], QString());
        }
    }
    main.pageOutputs.channelTypesRead = read;
    main.pageOutputs.settingsRead = int(read.count()) == channels && !device.portFailed();
}

} // namespace pages

namespace {

// M562: every channel is an input or an output as the card is set up; a lamp can be switched
// from the page exactly when its caption makes it an output.
void readDirections(FormMain &main, DeviceReads &device, const QString &slot)
{
    const auto reply = device.read(QLatin1Char('$'), QStringLiteral("S%1").arg(slot) + u'7');
    if (!reply)
        return;
    const auto captions = protocol::directionCaptions(*reply);
    if (!captions)
        return; // all sixteen or none
    for (int k = 0; k < 8; ++k) {
        main.DIOL[size_t(k)]->setCaption(captions->lower[size_t(k)]);
        main.DIOH[size_t(k)]->setCaption(captions->upper[size_t(k)]);
    }
}

} // namespace

QString FormMain::slotFormatByte() const
{
    const protocol::NodeKey page(PageKey());
    const FrameAsRead &config = pageOutputs.general;
    if (!config.known || config.reads.size() != 1 ||
        config.reads.first().body != QLatin1Char('S') + page.slot() + QLatin1Char('B'))
        return QString();
    return protocol::Reply(config.reads.first().reply).mid(6, 2).value_or(QString());
}

void FormMain::SLOTSETUP(QString &key)
{
    const protocol::NodeKey node(key);
    const QString card = node.model();
    const QString slot = node.slot();
    const ModelInfo *info = protocol::modelInfo(card);
    DeviceReads device(*this, node);
    // An output type is the card's own: none may stay from another card's page, whose values
    // would go out in another range's form. An output card's types are read anew below.
    if (!info || info->family != ModelFamily::OutputCard) {
        for (QLabel *unit : LabCHunit)
            setControlTag(unit, QString());
    }
    const QString configRead = QStringLiteral("S%1B").arg(slot);
    if (const auto config = device.read(QLatin1Char('$'), configRead)) {
        pageOutputs.general = {{{u'$', configRead, config->text()}}, {}, true};
        showSlotConfiguration(*this, *config, card, info);
        // What the reply put into the controls, before a message can run.
        noteAsRead(pageOutputs.general, generalValues());
    }

    if (info && info->family == ModelFamily::HighSpeedCard)
        readHighSpeedUnits(*this, device, slot);
    else if (info && info->family == ModelFamily::OutputCard)
        pages::readOutputTypes(*this, device, slot, info->channels, false);
    else if (info && info->lamps && info->lamps->directionsFromDevice)
        readDirections(*this, device, slot);

    // A page built afresh has no typed value waiting to be sent: a mark left from an earlier
    // card would keep its channel from being polled.
    for (QLineEdit *box : TextCH)
        setControlTag(box, QString());
}
