// The pages of the backplane cards. A card's slot node shows the card's settings and one row
// per channel; a channel node shows the card's settings as text with the channel's own
// settings below. The digital cards have one page for both: their lamp rows.

#include "app/FormMain.h"
#include "pages/PageSetup.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "widgets/DIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pages {

namespace {

using protocol::ModelFamily;
using protocol::ModelInfo;

// Channel rows 0 to count - 1 of an input card: the value only displays, with its alarm lamps.
void showReadOnlyRows(PageControls &p, int count)
{
    for (int i = 0; i < count; ++i) {
        p.Labch[i]->show();
        p.TextCH[i]->setReadOnly(true);
        setBoxBackground(p.TextCH[i], QPalette::Button);
        p.TextCH[i]->show();
        p.LabCHunit[i]->show();
        setShown({p.ChHA[i], p.ChLA[i]}, true);
    }
}

// Channel rows of the output card: the user types the values to send, and there are no alarms.
void showOutputRows(PageControls &p, int count)
{
    for (int i = 0; i < count; ++i) {
        p.Labch[i]->show();
        p.TextCH[i]->setReadOnly(false);
        setBoxBackground(p.TextCH[i], QPalette::Base);
        p.TextCH[i]->show();
        p.LabCHunit[i]->show();
    }
}

// M503, M536, M541: one row per channel.
void composeAnalogInputCard(PageControls &p, const ModelInfo &card, bool channelNode)
{
    const bool engineeringOnly = card.fixedEngineeringFormat(); // no format list to choose from
    if (!channelNode) {
        if (!engineeringOnly)
            p.CmbSFormat->show();
        showReadOnlyRows(p, card.channels);
        if (engineeringOnly) {
            p.LabSDataFormatLab->setText(QStringLiteral("Engineering unit"));
            p.LabSDataFormatLab->show();
        }
        setShown({p.CmbSRange, p.CmbSTimeSlewRate, p.FrameSlotIO, p.FrameSlot}, true);
        return;
    }
    // A channel shares the card's settings, which its page shows as text.
    setShown({p.CmdSUpdate, p.CmdSZero, p.CmdSSpan, p.CmdSCJC}, false);
    setShown({p.FrameChannel, p.LabSRangeLab}, true);
    if (engineeringOnly)
        p.LabSDataFormatLab->setText(QStringLiteral("Engineering unit"));
    setShown({p.LabSDataFormatLab, p.LabS_time_slewrate, p.FrameSlot}, true);
}

// M536H: the range is set per channel, so the slot page offers only the data format.
void composeHighSpeedCard(PageControls &p, const ModelInfo &card, bool channelNode)
{
    if (!channelNode) {
        showReadOnlyRows(p, card.channels);
        setShown({p.FrameSlotIO, p.CmbSFormat}, true);
        setShown({p.LabSRange, p.LabSTimeSlewrate}, false);
        p.FrameSlot->show();
        return;
    }
    setShown({p.CmbSRange, p.LabSDataFormatLab}, true);
    setShown({p.CmdSZero, p.CmdSSpan}, false);
    p.FrameChannel->show();
    p.LabSTimeSlewrate->hide();
    p.FrameSlot->show();
}

// M547: the slot page is the four output values with their Send button; a channel page holds
// the channel's output range and slew rate.
void composeOutputCard(PageControls &p, const ModelInfo &card, bool channelNode)
{
    if (!channelNode) {
        showOutputRows(p, card.channels);
        setShown({p.CmdSlotSendAO, p.FrameSlotIO}, true);
        return;
    }
    p.LabSRange->setText(QStringLiteral("&Output Range"));
    p.LabSTimeSlewrate->setText(QStringLiteral("&Slew Rate"));
    p.LabSRangeLab->show();
    p.LabSDataFormatLab->setText(QStringLiteral("Engineering unit"));
    p.LabSDataFormatLab->show();
    setShown({p.LabS_time_slewrate, p.CmbSRange, p.CmbSTimeSlewRate}, true);
    setShown({p.CmdSZero, p.CmdSSpan, p.CmdSCJC}, false);
    p.FrameSlot->show();
}

// M592: counters have no calibration, no integration time and no channel enable.
void composeCounterCard(PageControls &p, const ModelInfo &card, bool channelNode)
{
    if (!channelNode) {
        showReadOnlyRows(p, card.channels);
        setShown({p.FrameSlotIO, p.CmbSFormat, p.LabSRange, p.CmbSRange}, true);
    } else {
        setShown({p.LabSDataFormatLab, p.LabSRangeLab, p.FrameChannel}, true);
        p.CmdSUpdate->hide();
    }
    setShown({p.CheckChEnable, p.CmdSZero, p.CmdSSpan, p.CmdSCJC, p.LabSTimeSlewrate}, false);
    p.FrameSlot->show();
}

} // namespace

bool composeCardPage(FormMain &main, const ModelInfo &card, const QString &key)
{
    const bool channelNode = protocol::NodeKey(key).hasChannel();
    switch (card.family) {
    case ModelFamily::DigitalCard:
        setUpDigitalLamps(main, card);
        main.FrameDIO->show();
        break;
    case ModelFamily::InputCard:
        composeAnalogInputCard(main, card, channelNode);
        break;
    case ModelFamily::HighSpeedCard:
        composeHighSpeedCard(main, card, channelNode);
        break;
    case ModelFamily::OutputCard:
        composeOutputCard(main, card, channelNode);
        break;
    case ModelFamily::CounterCard:
        composeCounterCard(main, card, channelNode);
        break;
    default:
        return false; // no card: the page stays as the reset left it
    }
    main.showPageArea();
    return true;
}

} // namespace pages
