// The live values of the backplane card pages: the analog inputs with their alarm states, the
// analog outputs, the digital cards' lamps and the counter card's counts or frequencies. A slot
// page shows every channel of its card, a channel page one channel. A value box that the user
// is editing (its change mark is set) is neither read nor written.

#include "app/FormMain.h"
#include "pages/LivePolling.h"
#include "pages/PollDisplay.h"
#include "protocol/LiveValues.h"
#include "protocol/ModelInfo.h"
#include "widgets/DIO.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace pages {

namespace {

using protocol::ModelFamily;
using protocol::ModelInfo;
using protocol::Reply;

const QChar kData = QLatin1Char('>');

using pages::channelCommand;
QString channelCommand(const QString &slot, int n, const QString &rest = QString())
{
    return channelCommand(slot, QString::number(n), rest);
}

// The high and low alarm states of a channel.
void pollAlarms(PollExchanges &poll, const QString &command, DIO *high, DIO *low)
{
    const auto states = poll.read(QLatin1Char('$'), command);
    if (!states)
        return;
    if (const auto on = protocol::lampState(*states, 4))
        high->setValue(*on);
    if (const auto on = protocol::lampState(*states, 5))
        low->setValue(*on);
}

// M503, M536, M536H, M541: the slot reads all values at once, side by side, seven characters
// each, or four in the high-speed card's two's complement format. Only whole values are shown.
void pollAnalogInputSlot(PollExchanges &poll, const ModelInfo &card, const QString &slot)
{
    FormMain &m = poll.main();
    const int channels = qMin(card.channels, int(m.TextCH.size()));
    const bool twosComplement = card.family == ModelFamily::HighSpeedCard &&
                                m.CmbSFormat->count() > 1 &&
                                m.LabSDataFormatLab->text() == m.CmbSFormat->itemText(1);
    const int width = twosComplement ? 4 : 7;
    if (const auto values = poll.read(QLatin1Char('#'), QLatin1Char('S') + slot, kData)) {
        for (int n = 0; n < channels; ++n) {
            if (const auto value = values->mid(2 + width * n, width))
                m.TextCH[size_t(n)]->setText(*value);
        }
    }
    for (int n = 0; n < channels; ++n)
        pollAlarms(poll, channelCommand(slot, n, QStringLiteral("S")), m.ChHA[size_t(n)],
                   m.ChLA[size_t(n)]);
}

void pollAnalogInputChannel(PollExchanges &poll, const QString &slot, const QString &channel)
{
    FormMain &m = poll.main();
    const auto value = poll.read(QLatin1Char('#'), channelCommand(slot, channel), kData);
    m.LabChannelValue->setText(value ? value->data(false, 2) : QString());
    pollAlarms(poll, channelCommand(slot, channel, QStringLiteral("S")), m.ChannelHAlarm,
               m.ChannelLAlarm);
}

// M547: the value each output was last set to.
void pollOutputSlot(PollExchanges &poll, const ModelInfo &card, const QString &slot)
{
    FormMain &m = poll.main();
    for (int n = 0; n < card.channels && n < int(m.TextCH.size()); ++n) {
        QLineEdit *box = m.TextCH[size_t(n)];
        if (beingEdited(box))
            continue;
        const auto reply =
            poll.read(QLatin1Char('$'), channelCommand(slot, n, QStringLiteral("6")));
        if (reply && !beingEdited(box)) // the user may have begun typing meanwhile
            showData(box, reply->data(false));
    }
}

// An M547 channel: the output read back, and unless the user is setting it, the output box and
// the slider to match.
void pollOutputChannel(PollExchanges &poll, const QString &slot, const QString &channel)
{
    FormMain &m = poll.main();
    const auto reply =
        poll.read(QLatin1Char('$'), channelCommand(slot, channel, QStringLiteral("6")));
    if (!reply)
        return;
    const QString value = reply->data(false);
    showData(m.LabReadBack, value);
    showOutputSet(m, value);
}

// The digital cards: the channels taken out of use (on the cards that report them), then the
// state bytes. A refused state read ends the cycle; nothing follows it anyway.
void pollDigitalCard(PollExchanges &poll, const ModelInfo &card, const QString &slot)
{
    const protocol::LampRows &lamps = *card.lamps;
    if (lamps.hasOutOfUseRead()) {
        if (const auto outOfUse = poll.read(QLatin1Char('$'), QLatin1Char('S') + slot + u'M'))
            markOutOfUse(poll.main(), *outOfUse, 4, lamps.outOfUse);
    }
    if (const auto state = poll.read(QLatin1Char('$'), QLatin1Char('S') + slot + u'6'))
        showStateBytes(poll.main(), *state, 4, lamps.state);
}

// M592: a count as the card gives it; in the frequency range a frequency in hundredths of a
// hertz, shown in hertz in the card's decimal or hexadecimal format.
std::optional<QString> counterValue(FormMain &m, const Reply &reply, bool frequency)
{
    const QString field = reply.data(false, 4);
    if (field.isEmpty())
        return std::nullopt;
    if (!frequency)
        return field;
    constexpr int kDecimal = 0;
    return protocol::frequencyDisplayText(field, m.CmbSFormat->currentIndex() != kDecimal);
}

void pollCounterCard(PollExchanges &poll, const ModelInfo &card, const QString &slot,
                     const QString &channel)
{
    FormMain &m = poll.main();
    const bool frequency = m.LabSRangeLab->text() == QLatin1String("Frequency");
    if (!channel.isEmpty()) {
        if (const auto reply = poll.read(QLatin1Char('#'), channelCommand(slot, channel), kData)) {
            if (const auto value = counterValue(m, *reply, frequency))
                m.LabChannelValue->setText(*value);
        }
        pollAlarms(poll, channelCommand(slot, channel, QStringLiteral("S")), m.ChannelHAlarm,
                   m.ChannelLAlarm);
        return;
    }
    for (int n = 0; n < card.channels && n < int(m.TextCH.size()); ++n) {
        QLineEdit *box = m.TextCH[size_t(n)];
        if (!beingEdited(box)) {
            if (const auto reply = poll.read(QLatin1Char('#'), channelCommand(slot, n), kData)) {
                const auto value = counterValue(m, *reply, frequency);
                if (value && !beingEdited(box))
                    showData(box, *value);
            }
        }
        pollAlarms(poll, channelCommand(slot, n, QStringLiteral("S")), m.ChHA[size_t(n)],
                   m.ChLA[size_t(n)]);
    }
}

} // namespace

void pollCard(PollExchanges &poll, const ModelInfo &card, const QString &slot,
              const QString &channel)
{
    switch (card.family) {
    case ModelFamily::InputCard:
    case ModelFamily::HighSpeedCard:
        if (channel.isEmpty())
            pollAnalogInputSlot(poll, card, slot);
        else
            pollAnalogInputChannel(poll, slot, channel);
        break;
    case ModelFamily::OutputCard:
        if (channel.isEmpty())
            pollOutputSlot(poll, card, slot);
        else
            pollOutputChannel(poll, slot, channel);
        break;
    case ModelFamily::DigitalCard:
        if (channel.isEmpty() && card.lamps)
            pollDigitalCard(poll, card, slot);
        break;
    case ModelFamily::CounterCard:
        pollCounterCard(poll, card, slot, channel);
        break;
    default:
        break;
    }
}

} // namespace pages
