#include "devicewindows/channels/FlaggedChannelWindow.h"

#include "devicewindows/channels/SettingFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

using namespace devicewindows;
using devicewindows::pictures::Lamp;

namespace {

constexpr int kValueWidth = 7; // each channel's field of the all-channel data line
constexpr int kChecksumBit = 0x40;

const QColor kEnabledBackground(255, 255, 255);
const QColor kDisabledBackground(192, 192, 192);

void paintBackground(QLineEdit *box, const QColor &colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

} // namespace

FlaggedChannelWindow::FlaggedChannelWindow(const WindowRow &row, const ChannelFrameRow &channels,
                                           bool clearRangeFlags, QWidget *owner)
    : AnalogWindow(row, channels, owner), m_clearRangeFlags(clearRangeFlags)
{
}

void FlaggedChannelWindow::resetState()
{
    AnalogWindow::resetState();
    WireMask.clear();
    RangeChanged.clear();
    EnableChanged.clear();
    CjcChanged.clear();
}

void FlaggedChannelWindow::clearLoadFlags()
{
    clearLoadMark(WdtChanged);
    clearLoadMark(CjcChanged);
    if (m_clearRangeFlags) {
        clearLoadMark(RangeChanged);
        clearLoadMark(EnableChanged);
    }
}

// ---------------------------------------------------------------------------------------------
// Controls

void FlaggedChannelWindow::addPanelPictures(int channel, QGridLayout *grid)
{
    // Three lamps in one place; one shows at a time, the green one until a poll sets them.
    const QString number = QString::number(channel);
    auto lamp = [&](const char *name, Lamp which) {
        auto *label = new QLabel(grid->parentWidget());
        label->setObjectName(QLatin1String(name) + u'_' + number);
        label->setPixmap(pictures::lamp(which));
        label->setVisible(which == Lamp::Green);
        grid->addWidget(label, 0, 1, Qt::AlignRight);
        return label;
    };
    ledGray << lamp("ledGray", Lamp::Gray);
    ledGreen << lamp("ledGreen", Lamp::Green);
    ledRed << lamp("ledRed", Lamp::Red);
}

void FlaggedChannelWindow::clearPictures()
{
    ledGray.clear();
    ledGreen.clear();
    ledRed.clear();
}

void FlaggedChannelWindow::addEnableControl(QGridLayout *grid, int row)
{
    chkChannel = new QCheckBox(QStringLiteral("Disable/Enable"), channel);
    chkChannel->setObjectName(QStringLiteral("chkChannel"));
    grid->addWidget(chkChannel, row, 1);

    // The change flags follow every change of the values, the window's own writes included.
    connect(cboRange, &QComboBox::currentIndexChanged, this, [this] { markChanged(RangeChanged); });
    connect(chkChannel, &QCheckBox::toggled, this, [this] { markChanged(EnableChanged); });
    connect(cboChannel, &QComboBox::activated, this, &FlaggedChannelWindow::cboChannel_Click);
    connect(cmdChannelUpdate, &QPushButton::clicked, this,
            &FlaggedChannelWindow::cmdChannelUpdate_Click);
    connect(cmdSpan, &QPushButton::clicked, this, &FlaggedChannelWindow::cmdSpan_Click);
    connect(cmdZero, &QPushButton::clicked, this, &FlaggedChannelWindow::cmdZero_Click);
    if (cmdNSpan)
        connect(cmdNSpan, &QPushButton::clicked, this, &FlaggedChannelWindow::cmdNSpan_Click);
}

void FlaggedChannelWindow::addExitButton(QHBoxLayout *lower)
{
    cmdExit = new QPushButton(QStringLiteral("Exit"), AI->parentWidget());
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    lower->addWidget(cmdExit, 0, Qt::AlignBottom | Qt::AlignRight);
    connect(cmdExit, &QPushButton::clicked, this, &FlaggedChannelWindow::cmdExit_Click);
}

// ---------------------------------------------------------------------------------------------
// The poll

void FlaggedChannelWindow::UpdateData()
{
    if (Busy)
        return;
    send(u'$', QStringLiteral("6"));
    if (halted())
        return;
    const std::optional<QString> enabled = maskOf(reply());
    if (!enabled)
        return;
    EnableMask = *enabled;
    send(u'$', QStringLiteral("B"));
    if (halted())
        return;
    const std::optional<QString> wires = maskOf(reply());
    if (!wires)
        return;
    WireMask = *wires;
    send(u'#', QString());
    if (halted())
        return;
    // A refusal is no data line: only a reply of data is shown.
    const std::optional<QString> line = dataField(kValueWidth * channels().channels);
    if (!line)
        return;
    for (int i = 0; i < channels().channels; ++i) {
        const bool on = enabledInMask(i);
        paintBackground(txtRange[i], on ? kEnabledBackground : kDisabledBackground);
        paintBackground(txtvalue[i], on ? kEnabledBackground : kDisabledBackground);
        // A shorter line gives the later channels what there is of their field.
        txtvalue[i]->setText(on ? line->mid(kValueWidth * i, kValueWidth) : QString());
    }
    showWiring();
    afterPoll();
}

Lamp FlaggedChannelWindow::lampOf(int channel) const
{
    if (!enabledInMask(channel))
        return Lamp::Gray;
    const qsizetype bit = WireMask.size() - 1 - channel;
    return bit >= 0 && WireMask.at(bit) == u'1' ? Lamp::Red : Lamp::Green;
}

void FlaggedChannelWindow::UpdateLamps()
{
    for (int i = 0; i < channels().channels; ++i)
        showLamp(i, lampOf(i));
}

void FlaggedChannelWindow::showLamp(int channel, Lamp lamp)
{
    ledGray[channel]->setVisible(lamp == Lamp::Gray);
    ledGreen[channel]->setVisible(lamp == Lamp::Green);
    ledRed[channel]->setVisible(lamp == Lamp::Red);
}

// ---------------------------------------------------------------------------------------------
// The channel frame

void FlaggedChannelWindow::InitialRange()
{
    for (int i = 0; i < channels().channels; ++i) {
        send(u'$', QStringLiteral("8C%1").arg(i));
        if (halted())
            return;
        const std::optional<QString> code = rangeCodeOf(reply());
        if (!code)
            return; // this and the later channels keep their boxes
        const int index = indexOfCode(channels().ranges, *code);
        if (index >= 0)
            txtRange[i]->setText(channels().ranges[size_t(index)].textText());
    }
}

void FlaggedChannelWindow::InitialChannel()
{
    // Showing channel 0 runs the channel choice, as the user's choice would.
    {
        const QSignalBlocker blocker(cboChannel);
        cboChannel->setCurrentIndex(0);
    }
    if (beginLoadStep()) {
        showChosenChannel();
        endHandler();
    }
    if (halted())
        return;
    send(u'$', QStringLiteral("8C0"));
    if (halted())
        return;
    // A range or enable state the user set while the load read stays, marked.
    if (const std::optional<QString> code = rangeCodeOf(reply()); code && mayFill(cboRange)) {
        // A code the list does not have shows its first entry.
        const int index = indexOfValue(channels().ranges, int(*protocol::parseHexText(*code)));
        cboRange->setCurrentIndex(std::max(index, 0));
    }
    if (mayFill(chkChannel))
        chkChannel->setChecked(enabledInMask(0));
}

void FlaggedChannelWindow::cboChannel_Click()
{
    chooseChannel(cboChannel->currentIndex());
}

void FlaggedChannelWindow::chooseChannel(int i)
{
    const HandlerRun run = beginChoice(i);
    if (!run)
        return;
    showChosenChannel();
}

void FlaggedChannelWindow::showChosenChannel()
{
    const int i = cboChannel->currentIndex();
    const int shownBefore = m_shownChannel;
    m_shownChannel = i;
    pumpOnce();
    if (halted())
        return;
    if (i >= 0) {
        send(u'$', QStringLiteral("8C%1").arg(i));
        if (halted()) {
            // The port failed while the window stands (its box is shown): the channel's range
            // was not read, and the frame goes back to the channel whose range it shows, so
            // that no Update sends that range to this channel.
            if (bool_) {
                m_shownChannel = shownBefore;
                restoreShownChannel();
            }
            return;
        }
        // A range or enable state the user set since the choice stays, marked, for the Update.
        // The marks are kept: where the list or the box now shows something other than before,
        // its mark is set, and the next Update sends what the frame shows and reports it.
        const std::optional<QString> code = rangeCodeOf(reply());
        if (code && mayFill(cboRange))
            cboRange->setCurrentIndex(std::max(indexOfCode(channels().ranges, *code), 0));
        if (mayFill(chkChannel))
            chkChannel->setChecked(enabledInMask(i));
    }
}

FlaggedChannelWindow::ChannelFrame FlaggedChannelWindow::channelFrameAtPress() const
{
    return {selectedChannel(), chkChannel->isChecked(), cboRange->currentIndex(),
            EnableChanged.take(), RangeChanged.take()};
}

const RangeEntry *FlaggedChannelWindow::rangeOf(const ChannelFrame &frame) const
{
    const int r = frame.rangeEntry;
    return r >= 0 && r < int(channels().ranges.size()) ? &channels().ranges[size_t(r)] : nullptr;
}

void FlaggedChannelWindow::channelUpdate(const ChannelFrame &frame)
{
    const HandlerRun run = beginHandler([this, frame] { channelUpdate(frame); });
    if (!run)
        return;
    const std::optional<int> i = frame.channel;
    tmrTimer->stop();
    pumpOnce();
    if (halted())
        return;
    bool success = false;
    // The enable byte goes first, then the range; each refused or unsendable one has its box,
    // and its change stays marked for the next Update. An accepted one settles its mark while
    // the frame still shows channel i.
    if (frame.enableMark) {
        const std::optional<bool> accepted = i ? sendEnable(*i, frame.enable) : std::nullopt;
        if (halted())
            return;
        if (accepted.value_or(false)) {
            if (frameShows(*i))
                EnableChanged.settle(frame.enableMark);
            success = true;
        } else {
            failureBox(QStringLiteral("Configuration is invalid!"));
        }
    }
    if (frame.rangeMark) {
        const RangeEntry *range = rangeOf(frame);
        const std::optional<bool> accepted =
            i && range ? sendRange(*i, range->codeText()) : std::nullopt;
        if (halted())
            return;
        if (accepted.value_or(false)) {
            if (frameShows(*i))
                RangeChanged.settle(frame.rangeMark);
            txtRange[*i]->setText(range->textText());
            success = true;
        } else {
            failureBox(QStringLiteral("Configuration is invalid!"));
        }
    }
    if (success)
        successBox(QStringLiteral("Channel Setting is successful!"));
}

void FlaggedChannelWindow::calibrate(Calibration kind, const ChannelFrame &frame)
{
    const HandlerRun run = beginHandler([this, kind, frame] { calibrate(kind, frame); });
    if (!run)
        return;
    // The reference is the one of the range that the list showed.
    const RangeEntry *entry = rangeOf(frame);
    pumpOnce();
    if (halted())
        return;
    if (!frame.channel)
        calibrationResultBox(kind, false);
    else
        AnalogWindow::calibrate(kind, *frame.channel, calibrationReference(kind, entry));
}

void FlaggedChannelWindow::cmdExit_Click()
{
    unload();
}

// ---------------------------------------------------------------------------------------------
// The general update

bool FlaggedChannelWindow::showReadBackConfig(const protocol::Reply &reply)
{
    const std::optional<quint8> format = reply.hexByte(8);
    if (!format)
        return false;
    // The module's checksum use, whatever the box shows: a box ticked since the Update's press
    // keeps the user's tick for the next Update.
    Checksum = *format & kChecksumBit;
    if (mayFill(chkChecksum))
        chkChecksum->setChecked(Checksum);
    showDataFormat(*format);
    return true;
}

DedicatedWindow::Outcome FlaggedChannelWindow::afterConfiguration(Outcome outcome,
                                                                  const GeneralPress &press)
{
    bool success = outcome == Outcome::Success;
    bool failure = outcome == Outcome::Failure;
    auto take = [&](Outcome step) {
        success = success || step == Outcome::Success;
        failure = failure || step == Outcome::Failure;
    };
    // A step that fails, or cannot be sent, keeps its box's change marked for the next Update.
    if (press.watchdog) {
        if (const std::optional<QString> w = watchdogField(press.watchdogText)) {
            const Outcome step = writeWatchdog(*w, false, press.watchdog);
            if (step == Outcome::Stopped)
                return step;
            take(step);
        } else {
            failureBox(QStringLiteral("Configuration is invalid!"));
            take(Outcome::Failure);
        }
    }
    const Outcome cjc = cjcStep(press);
    if (cjc == Outcome::Stopped)
        return cjc;
    take(cjc);
    if (success)
        return Outcome::Success;
    return failure ? Outcome::Failure : Outcome::NotSent;
}
