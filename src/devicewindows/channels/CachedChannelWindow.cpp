#include "devicewindows/channels/CachedChannelWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace devicewindows;

void CachedChannelWindow::resetState()
{
    AnalogWindow::resetState();
    // Nothing of an earlier opening, possibly of another module, is taken for this one's.
    RangeText = QList<QString>(channels().channels);
    EnableState = QList<bool>(channels().channels, false);
    LoadDone = false;
    EnableChanged.clear();
}

void CachedChannelWindow::Form_Unload()
{
    AnalogWindow::Form_Unload();
    LoadDone = false;
}

void CachedChannelWindow::addEnableControl(QGridLayout *grid, int row)
{
    auto *options = new QHBoxLayout;
    const std::array<const char *, 2> captions{"Enable", "Disable"};
    for (int i = 0; i < 2; ++i) {
        auto *option = new QRadioButton(QString::fromLatin1(captions[size_t(i)]), channel);
        option->setObjectName(QStringLiteral("chkEnable_%1").arg(i));
        options->addWidget(option);
        chkEnable[size_t(i)] = option;
        // The window's own selections are made with the options' signals blocked: only the
        // user's pick reaches the handler.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                chkEnable_Click(i);
        });
    }
    grid->addLayout(options, row, 1);

    connect(cboChannel, &QComboBox::activated, this, &CachedChannelWindow::cboChannel_Click);
    connect(cmdChannelUpdate, &QPushButton::clicked, this,
            &CachedChannelWindow::cmdChannelUpdate_Click);
    connect(cmdSpan, &QPushButton::clicked, this, &CachedChannelWindow::cmdSpan_Click);
    connect(cmdZero, &QPushButton::clicked, this, &CachedChannelWindow::cmdZero_Click);
}

void CachedChannelWindow::showEnableOption(bool enabled)
{
    const QSignalBlocker enable(chkEnable[0]);
    const QSignalBlocker disable(chkEnable[1]);
    chkEnable[enabled ? 0 : 1]->setChecked(true);
}

void CachedChannelWindow::showModuleEnableOption(bool enabled)
{
    showEnableOption(enabled);
    EnableChanged.clear();
}

std::optional<bool> CachedChannelWindow::enableOption() const
{
    if (chkEnable[0]->isChecked())
        return true;
    if (chkEnable[1]->isChecked())
        return false;
    return std::nullopt;
}

void CachedChannelWindow::showChannelEnabled(int channel, bool enabled)
{
    txtRange[channel]->setEnabled(enabled);
    txtvalue[channel]->setEnabled(enabled);
    if (!enabled)
        txtvalue[channel]->clear();
}

void CachedChannelWindow::showCachedChannel(int channel)
{
    // A range or option the user picked since the choice stays for the Update.
    if (mayFill(cboRange))
        showRangeText(RangeText[channel]);
    if (!mayFillEnableOption())
        return;
    if (choiceMarksEnableOption()) {
        // Selected as the user would select it: an option that changes marks the state, and
        // the next Update sends it.
        chkEnable[EnableState[channel] ? 0 : 1]->setChecked(true);
    } else {
        showModuleEnableOption(EnableState[channel]);
    }
}

bool CachedChannelWindow::mayFillEnableOption() const
{
    return mayFill(chkEnable[0]) && mayFill(chkEnable[1]);
}

void CachedChannelWindow::showFirstChannel()
{
    {
        const QSignalBlocker blocker(cboChannel);
        cboChannel->setCurrentIndex(0);
    }
    m_shownChannel = 0;
}

const RangeEntry *CachedChannelWindow::rangeOfText(const QString &text) const
{
    return entryOfText(channels().ranges, text);
}

void CachedChannelWindow::cboChannel_Click()
{
    chooseChannel(cboChannel->currentIndex());
}

void CachedChannelWindow::chooseChannel(int c)
{
    const HandlerRun run = beginChoice(c);
    if (!run)
        return;
    m_shownChannel = c;
    pumpOnce();
    if (halted())
        return;
    // Before the load has read the channels there is nothing to show.
    if (LoadDone && c >= 0)
        showCachedChannel(c);
}

void CachedChannelWindow::chkEnable_Click(int)
{
    // The window's own selections mark the state only once the load has read the channels;
    // the user's pick marks it at any time. A pick made while the load reads stays in the
    // frame (the load does not write over it), so its mark must stay for the Update to send it.
    if (LoadDone || changeByUser())
        markChanged(EnableChanged);
}

void CachedChannelWindow::enableFirstBox(Calibration kind) const
{
    windowBox(QStringLiteral("Please enable the channel first!"), platform::MsgIcon::None,
              calibrationTitle(kind));
}

CachedChannelWindow::FrameAtPress CachedChannelWindow::frameAtPress() const
{
    return {selectedChannel(), selectedRangeCode(), cboRange->currentText(), enableOption(),
            EnableChanged.take()};
}

void CachedChannelWindow::calibrate(Calibration kind, const FrameAtPress &frame)
{
    const HandlerRun run = beginHandler([this, kind, frame] { calibrate(kind, frame); });
    if (!run)
        return;
    const std::optional<int> c = frame.channel;
    pumpOnce();
    if (halted())
        return;
    if (!c) {
        calibrationResultBox(kind, false);
    } else if (!txtvalue[*c]->isEnabled()) {
        enableFirstBox(kind);
    } else {
        // The reference is the one of the range that the channel's range box shows.
        const RangeEntry *entry = rangeOfText(txtRange[*c]->text());
        AnalogWindow::calibrate(kind, *c, calibrationReference(kind, entry));
    }
}
