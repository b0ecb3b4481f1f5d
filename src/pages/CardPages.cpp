// The pages of the backplane cards. A card's slot node shows the card's settings and one row
// per channel; a channel node shows the card's settings as text with the channel's own
// settings below. The digital cards have one page for both: their lamp rows.

#include "app/FormMain.h"
#include "pages/KeyText.h"
#include "pages/PageSetup.h"
#include "widgets/DIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

namespace pages {

namespace {

void setShown(std::initializer_list<QWidget *> widgets, bool shown)
{
    for (QWidget *w : widgets)
        w->setVisible(shown);
}

bool isDigitalCard(const QString &card)
{
    for (const char *name : {"M562", "M564", "M567", "M571", "M573", "M582", "M585"}) {
        if (card == QLatin1String(name))
            return true;
    }
    return false;
}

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

// M503, M536, M541.
void composeAnalogInputCard(PageControls &p, const QString &card, bool channelNode)
{
    const bool engineeringOnly = card != QLatin1String("M503"); // no format list to choose from
    if (!channelNode) {
        if (card == QLatin1String("M503")) {
            p.CmbSFormat->show();
            showReadOnlyRows(p, 3);
        } else {
            showReadOnlyRows(p, card == QLatin1String("M541") ? 7 : 8);
        }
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
void composeHighSpeedCard(PageControls &p, bool channelNode)
{
    if (!channelNode) {
        showReadOnlyRows(p, 8);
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
void composeOutputCard(PageControls &p, bool channelNode)
{
    if (!channelNode) {
        showOutputRows(p, 4);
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
void composeCounterCard(PageControls &p, bool channelNode)
{
    if (!channelNode) {
        showReadOnlyRows(p, 4);
        setShown({p.FrameSlotIO, p.CmbSFormat, p.LabSRange, p.CmbSRange}, true);
    } else {
        setShown({p.LabSDataFormatLab, p.LabSRangeLab, p.FrameChannel}, true);
        p.CmdSUpdate->hide();
    }
    setShown({p.CheckChEnable, p.CmdSZero, p.CmdSSpan, p.CmdSCJC, p.LabSTimeSlewrate}, false);
    p.FrameSlot->show();
}

} // namespace

bool composeCardPage(FormMain &main, const QString &card, const QString &key)
{
    const bool channelNode = keyChannel(key) != QLatin1String("!");
    if (isDigitalCard(card)) {
        setUpDigitalLamps(main, card);
        main.FrameDIO->show();
    } else if (card == QLatin1String("M503") || card == QLatin1String("M536") ||
               card == QLatin1String("M541")) {
        composeAnalogInputCard(main, card, channelNode);
    } else if (card == QLatin1String("M536H")) {
        composeHighSpeedCard(main, channelNode);
    } else if (card == QLatin1String("M547")) {
        composeOutputCard(main, channelNode);
    } else if (card == QLatin1String("M592")) {
        composeCounterCard(main, channelNode);
    } else {
        return false; // no card: the page stays as the reset left it
    }
    main.ListView1->hide();
    main.Frame1->show();
    return true;
}

} // namespace pages
