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
    RangeChanged = false;
    EnableChanged = false;
    CjcChanged = false;
}

void FlaggedChannelWindow::clearLoadFlags()
{
    WdtChanged = false;
    CjcChanged = false;
    if (m_clearRangeFlags) {
        RangeChanged = false;
        EnableChanged = false;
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
    connect(cboRange, &QComboBox::currentIndexChanged, this, [this] { RangeChanged = true; });
    connect(chkChannel, &QCheckBox::toggled, this, [this] { EnableChanged = true; });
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
    if (const std::optional<QString> code = rangeCodeOf(reply())) {
        // A code the list does not have shows its first entry.
        const int index = indexOfValue(channels().ranges, int(*protocol::parseHexText(*code)));
        cboRange->setCurrentIndex(std::max(index, 0));
    }
    chkChannel->setChecked(enabledInMask(0));
}

void FlaggedChannelWindow::cboChannel_Click()
{
    chooseChannel(cboChannel->currentIndex());
}

void FlaggedChannelWindow::chooseChannel(int i)
{
    bool held = false;
    const HandlerRun run = beginHandler([this, i] { chooseChannel(i); }, &held);
    if (!run) {
        // A held choice stays shown until it is carried out.
        if (!held)
            restoreShownChannel();
        return;
    }
    showChannelChoice(i);
    showChosenChannel();
}

void FlaggedChannelWindow::showChosenChannel()
{
    const int i = cboChannel->currentIndex();
    m_shownChannel = i;
    pumpOnce();
    if (halted())
        return;
    if (i >= 0) {
        send(u'$', QStringLiteral("8C%1").arg(i));
        if (halted())
            return;
        if (const std::optional<QString> code = rangeCodeOf(reply()))
            cboRange->setCurrentIndex(std::max(indexOfCode(channels().ranges, *code), 0));
        chkChannel->setChecked(enabledInMask(i));
    }
}

void FlaggedChannelWindow::cmdChannelUpdate_Click()
{
    const HandlerRun run = beginHandler([this] { cmdChannelUpdate_Click(); });
    if (!run)
        return;
    // The Update writes the frame as it stands at the press, and takes its changes: what is
    // chosen while it runs (window messages run in its pauses and exchanges) is for the next.
    const std::optional<int> i = selectedChannel();
    const bool enable = chkChannel->isChecked();
    const std::optional<QString> range = selectedRangeCode();
    const QString rangeText = cboRange->currentText();
    // A change that this Update does not get to send (the window closed, the port failed) is
    // sent by the next.
    TakenChange enableChange(EnableChanged);
    TakenChange rangeChange(RangeChanged);
    tmrTimer->stop();
    pumpOnce();
    if (halted())
        return;
    bool success = false;
    // The enable byte goes first, then the range; each refused or unsendable one has its box.
    if (enableChange) {
        enableChange.settle();
        const std::optional<bool> accepted = i ? sendEnable(*i, enable) : std::nullopt;
        if (halted())
            return;
        if (accepted.value_or(false))
            success = true;
        else
            failureBox(QStringLiteral("Configuration is invalid!"));
    }
    if (rangeChange) {
        rangeChange.settle();
        const std::optional<bool> accepted = i ? sendRange(*i, range) : std::nullopt;
        if (halted())
            return;
        if (accepted.value_or(false)) {
            txtRange[*i]->setText(rangeText);
            success = true;
        } else {
            failureBox(QStringLiteral("Configuration is invalid!"));
        }
    }
    if (success)
        successBox(QStringLiteral("Channel Setting is successful!"));
}

void FlaggedChannelWindow::calibrateChosen(Calibration kind)
{
    const HandlerRun run = beginHandler([this, kind] { calibrateChosen(kind); });
    if (!run)
        return;
    // The channel and range the frame shows at the press. The reference is the one of the
    // range that the list shows.
    const int r = cboRange->currentIndex();
    const RangeEntry *entry =
        r >= 0 && r < int(channels().ranges.size()) ? &channels().ranges[size_t(r)] : nullptr;
    const std::optional<int> i = selectedChannel();
    pumpOnce();
    if (halted())
        return;
    if (!i)
        calibrationResultBox(kind, false);
    else
        calibrate(kind, *i, calibrationReference(kind, entry));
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
    chkChecksum->setChecked(*format & kChecksumBit);
    Checksum = chkChecksum->isChecked();
    showDataFormat(*format);
    return true;
}

DedicatedWindow::Outcome FlaggedChannelWindow::afterConfiguration(Outcome outcome)
{
    bool success = outcome == Outcome::Success;
    bool failure = outcome == Outcome::Failure;
    auto take = [&](Outcome step) {
        success = success || step == Outcome::Success;
        failure = failure || step == Outcome::Failure;
    };
    if (WdtChanged) {
        if (const std::optional<QString> w = watchdogField(txtNewWDT->text())) {
            const Outcome step = writeWatchdog(*w, false);
            if (step == Outcome::Stopped)
                return step;
            take(step);
        } else {
            failureBox(QStringLiteral("Configuration is invalid!"));
            take(Outcome::Failure);
        }
    }
    const Outcome cjc = cjcStep();
    if (cjc == Outcome::Stopped)
        return cjc;
    take(cjc);
    // A failed step is sent again only after its box changes again.
    GeneralChanged = false;
    WdtChanged = false;
    CjcChanged = false;
    if (success)
        return Outcome::Success;
    return failure ? Outcome::Failure : Outcome::NotSent;
}
