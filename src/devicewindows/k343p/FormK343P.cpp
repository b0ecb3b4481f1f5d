#include "devicewindows/k343p/FormK343P.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace devicewindows;

namespace {

constexpr int kValueWidth = 8;
// A value over the range reads "+999999", a character shorter than any other value.
const QString kOverRange = QStringLiteral("999999");

const ChannelFrameRow &k343pChannels()
{
    static const ChannelFrameRow row{
        .ranges = k343pRanges(),
        .calibrationTitle = "Zolt-K343+",
    };
    return row;
}

} // namespace

FormK343P::FormK343P(QWidget *owner)
    : CachedChannelWindow(*windowRow(u"K343P"), k343pChannels(), owner)
{
}

void FormK343P::InitialRange()
{
    for (int i = 0; i < channels().channels; ++i) {
        send(u'#', QString::number(i));
        if (halted())
            return;
        if (std::optional<QString> value = dataField(kValueWidth)) {
            if (value->mid(1, kOverRange.size()) == kOverRange)
                value->truncate(kValueWidth - 1);
            const RangeEntry *range = rangeOfText(txtRange[i]->text());
            txtvalue[i]->setText(*value + (range ? range->unitText() : QString()));
        }
        send(u'$', QStringLiteral("6"));
        if (halted())
            return;
        // Pass i looks at channel 7 - i; the poll greys a channel, it never makes one usable.
        if (const std::optional<QString> mask = maskOf(reply())) {
            EnableMask = *mask;
            if (mask->at(i) == u'0') {
                txtvalue[7 - i]->setEnabled(false);
                txtRange[7 - i]->setEnabled(false);
            }
        }
    }
}

void FormK343P::InitialChannel()
{
    if (!beginLoadStep())
        return;
    pumpOnce();
    if (halted())
        return;
    send(u'$', QStringLiteral("8C0"));
    if (halted())
        return;
    // A range or option the user picked while the load read stays as picked.
    if (const std::optional<QString> code = rangeCodeOf(reply())) {
        // A code the list does not have shows its first entry.
        if (mayFill(cboRange)) {
            const QSignalBlocker blocker(cboRange);
            cboRange->setCurrentIndex(std::max(indexOfCode(channels().ranges, *code), 0));
        }
        showFirstChannel();
    }
    // A pick made before the press that loads is written over.
    if (const std::optional<int> c = selectedChannel(); c && mayFillEnableOption())
        showModuleEnableOption(enabledInMask(*c));
    for (int i = 0; i < channels().channels; ++i) {
        send(u'$', QStringLiteral("8C%1").arg(i));
        if (halted())
            return;
        const std::optional<QString> code = rangeCodeOf(reply());
        if (!code) {
            // The later channels stay unread; the window goes on without them.
            endHandler();
            return;
        }
        const int index = indexOfCode(channels().ranges, *code);
        if (index >= 0)
            txtRange[i]->setText(channels().ranges[size_t(index)].textText());
        RangeText[i] = txtRange[i]->text();
        if (enabledInMask(i))
            EnableState[i] = true;
    }
    LoadDone = true;
    endHandler();
}

void FormK343P::channelUpdate(const FrameAtPress &frame)
{
    const HandlerRun run = beginHandler([this, frame] { channelUpdate(frame); });
    if (!run)
        return;
    const std::optional<int> c = frame.channel;
    const std::optional<bool> enable = frame.enable;
    eventPause();
    pumpOnce();
    if (halted())
        return;
    // The range is sent at every press, changed or not.
    const std::optional<bool> ranged = c ? sendRange(*c, frame.rangeCode) : std::nullopt;
    if (halted())
        return;
    if (!ranged.value_or(false)) {
        failureBox(QStringLiteral("Configuration is invalid!"));
        return;
    }
    txtRange[*c]->setText(frame.rangeText);
    RangeText[*c] = txtRange[*c]->text();
    eventPause();
    if (halted())
        return;
    if (frame.enableMark && enable) {
        const std::optional<bool> accepted = sendEnable(*c, *enable);
        if (halted())
            return;
        if (!accepted.value_or(false)) {
            failureBox(QStringLiteral("Configuration is invalid!"));
            // The module keeps the state it had, which the enable byte holds (the option sent
            // may have been that state already): the options show it again while they show
            // channel c. The mark stays, as the option's handler leaves it when the window
            // selects the other option; the next Update sends the range, then the state shown.
            if (accepted && frameShows(*c) && mayFillEnableOption())
                showEnableOption(enabledInMask(*c));
            return;
        }
        if (frameShows(*c))
            EnableChanged.settle(frame.enableMark);
        EnableState[*c] = *enable;
        showChannelEnabled(*c, *enable);
    }
    successBox(QStringLiteral("Channel Setting is successful!"));
}
