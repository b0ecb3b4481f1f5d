// The windows of the K331 (six RTD inputs) and the K357 (eight universal inputs): their loads,
// the poll with its boxes, lamps, open-wiring list and cold junction, the channel frame whose
// Update sends what changed, the calibrations, and the general Update with the watchdog and
// the cold-junction offset.

#include "AnalogFixture.h"

#include "devicewindows/channels/SettingFields.h"
#include "devicewindows/k331/FormK331.h"
#include "devicewindows/k357/FormK357.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Fixture for both windows. Its helpers turn what a window shows into plain values, a colour, one
// letter per channel or a list of lines, so that a test can compare a whole frame in one
// expectation. The lamp helper takes the windows' common base class, while the list helper takes
// the K331's form.
class RtdUniversalTest : public AnalogFixture
{
protected:
    // Reads the palette's Base role, the colour a line edit paints behind its text, so the colour
    // tests below hold only for an exact RGB match.
    static QColor background(QLineEdit *box) { return box->palette().color(QPalette::Base); }
    static bool grey(QLineEdit *box) { return background(box) == QColor(192, 192, 192); }
    static bool white(QLineEdit *box) { return background(box) == QColor(255, 255, 255); }

    // Which of the three lamps of each channel shows: "g" grey, "G" green, "R" red.
    static QString lamps(FlaggedChannelWindow *w)
    {
        // The letters stand in channel order, channel 0 first, and the string is as long as the
        // window has channels: six letters for the K331, eight for the K357.
        QString shown;
        for (int i = 0; i < w->ledGreen.size(); ++i) {
            // isHidden() tells what was set on the lamp itself. isVisible() would also be false
            // for every lamp of a window that is not on the screen. Any count but one gives "?",
            // so two lamps left showing together fail the comparison instead of passing as one
            // colour.
            const int visible = int(!w->ledGray[i]->isHidden()) + int(!w->ledGreen[i]->isHidden()) +
                                int(!w->ledRed[i]->isHidden());
            if (visible != 1)
                shown += u'?';
            else
                shown += !w->ledGray[i]->isHidden()  ? u'g'
                         : !w->ledRed[i]->isHidden() ? u'R'
                                                     : u'G';
        }
        return shown;
    }

    static QStringList listed(FormK331 *w)
    {
        QStringList lines;
        for (int i = 0; i < w->lstOpenWiring->count(); ++i)
            lines << w->lstOpenWiring->item(i)->text();
        return lines;
    }
};

// ---------------------------------------------------------------------------------------------
// Load

TEST_F(RtdUniversalTest, LoadReadsGeneralSettingsValuesRangesAndChannelZero)
{
    // The command order is part of what is tested. In both models the general settings come first,
    // then one poll, then the type of each channel in turn, and last the two reads that showing
    // channel 0 causes.
    struct Case
    {
        const char *model;
        QStringList lines;
    };
    QStringList k331{q("$01Y"), q("$012"), q("$01F"), q("$016"), q("$01B"), q("#01")};
    // "$013" stands here twice, once among the general settings and once as the last command of
    // the poll. The K331's list has no such command.
    QStringList k357{q("$01Y"), q("$012"), q("$013"), q("$01F"),
                     q("$016"), q("$01B"), q("#01"),  q("$013")};
    for (int i = 0; i < 6; ++i)
        k331 << q("$018C%1").arg(i);
    for (int i = 0; i < 8; ++i)
        k357 << q("$018C%1").arg(i);
    // The channel choice that showing channel 0 runs, then the channel frame's own read.
    k331 << q("$018C0") << q("$018C0");
    k357 << q("$018C0") << q("$018C0");
    for (const Case &c : {Case{"K331", k331}, Case{"K357", k357}}) {
        SCOPED_TRACE(c.model);
        sim::Module &module = addModule(q(c.model), 1);
        module.setRead(q("$Y"), q("0123"));
        // The type code follows the "R" of the reply: 2A is entry 10 of the K331's list and 0E is
        // entry 7 of the K357's. Neither is entry 0, so a list left at its first entry fails the
        // test.
        module.setRead(q("$8C0"), q(c.model) == q("K331") ? q("C0R2A") : q("C0R0E"));
        clearLog();
        // Opened through the base class of both forms, which has all the members used below, so
        // one body serves both models.
        auto *w = open<FlaggedChannelWindow>(moduleKey(q(c.model), 1));
        EXPECT_EQ(sent(), c.lines);
        EXPECT_EQ(w->windowTitle(), q("ZOLT") + q(c.model));
        EXPECT_EQ(w->tmrTimer->interval(), 100);
        EXPECT_TRUE(w->tmrTimer->isActive());
        EXPECT_EQ(w->txtOldWDT->text(), q("0123"));
        EXPECT_EQ(w->txtNewWDT->text(), q("0123"));
        EXPECT_EQ(w->cboBaudRate->currentText(), q("9600   bps"));
        EXPECT_EQ(w->cboChannel->currentIndex(), 0);
        EXPECT_EQ(w->cboRange->currentIndex(), q(c.model) == q("K331") ? 10 : 7);
        EXPECT_EQ(w->txtRange[0]->text(),
                  q(c.model) == q("K331") ? q("Pt-1000  -40 to 160'C") : q("J : 0~760'C"));
        EXPECT_TRUE(w->chkChannel->isChecked());
        // The load writes into these boxes itself. A mark left by that would make the first Update
        // send settings that nobody changed.
        EXPECT_FALSE(w->GeneralChanged || w->WdtChanged || w->CjcChanged);
        // The window goes before its module, and both go before the next case, which puts another
        // model at the same address 1.
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(RtdUniversalTest, LoadTakesTheDataFormatAndTheColdJunction)
{
    sim::Module &rtd = addModule(q("K331"), 1);
    // The low digit of the format byte selects the data format, and 3 is shown as "Ohms". The
    // general update test below sends the same 3 back when that entry is chosen.
    rtd.setFormatByte(q("03"));
    FormK331 *k331 = open<FormK331>(moduleKey(q("K331"), 1));
    EXPECT_EQ(k331->CmbDataFormat->currentText(), q("Ohms"));
    EXPECT_FALSE(k331->RangeChanged || k331->EnableChanged) << "cleared at the end of the load";
    k331->unload();

    // This module uses checksums, so its replies carry two more characters, which must reach
    // neither the offset box nor the reading.
    sim::Module &universal = addModule(q("K357"), 2, true);
    universal.setRead(q("$3"), q("+023.40"));
    FormK357 *k357 = open<FormK357>(moduleKey(q("K357"), 2, true));
    EXPECT_EQ(k357->txtNewCJC->text(), q("+023.40")) << "the offset box starts with the reading";
    EXPECT_EQ(k357->txtCJCValue->text(), q("+023.40")) << "no checksum characters";
    EXPECT_FALSE(k357->CjcChanged);
}

// In the INIT state the module is talked to at address 00 without a checksum, whatever it has
// stored. The frame still shows what is stored: the address 12 with a star before it and the
// ticked box. So the box and the Checksum member differ here on purpose.
TEST_F(RtdUniversalTest, InitStateSendsEverythingToZeroWithoutChecksum)
{
    FormK331 *w = openWindow<FormK331>("K331", 0x12, true, true);
    EXPECT_EQ(w->txtOldAddress->text(), q("*12"));
    EXPECT_TRUE(w->chkChecksum->isChecked());
    EXPECT_FALSE(w->Checksum);
    // Characters 1 and 2 of a line, after the lead character, are the address. The loop covers the
    // whole load, and the "$008C5" below proves that the load got as far as the last channel.
    for (const QString &line : sent())
        EXPECT_EQ(line.mid(1, 2), q("00")) << line.toStdString();
    EXPECT_TRUE(sent().contains(q("$008C5")));
    clearLog();
    w->tmrTimer_Timer();
    // The lines are compared whole, so a checksum added to a poll command would fail here too.
    EXPECT_EQ(sent(), (QStringList{q("$006"), q("$00B"), q("#00")}));
}

// ---------------------------------------------------------------------------------------------
// The poll

TEST_F(RtdUniversalTest, PollGreysDisabledChannelsAndListsOpenWires)
{
    sim::Module &module = addModule(q("K331"), 1);
    FormK331 *w = open<FormK331>(moduleKey(q("K331"), 1));
    EXPECT_EQ(lamps(w), q("GGGGGG"));

    // Channels 1 and 4 disabled, with their open-wire bits set too; channel 3 open.
    module.setRead(q("$6"), q("2D"));
    // 2D is 0010 1101, which leaves bits 1 and 4 clear, and 1A is 0001 1010, with bits 1, 3 and 4
    // set. A disabled channel is grey whatever its open-wire bit says, so channel 3 alone turns
    // red and is listed.
    module.setRead(q("$B"), q("1A"));
    w->tmrTimer_Timer();
    EXPECT_EQ(lamps(w), q("GgGRgG"));
    EXPECT_EQ(listed(w), QStringList{q("Channel 3 is open wiring or over/under range!")});
    for (int i : {1, 4}) {
        // A disabled channel loses its old value as well as its colour, so a stale reading can't
        // be taken for a live one.
        EXPECT_EQ(w->txtvalue[i]->text(), QString());
        EXPECT_TRUE(grey(w->txtvalue[i]) && grey(w->txtRange[i]));
    }
    EXPECT_EQ(w->txtvalue[3]->text(), q("+023.50")) << "an open channel still shows its value";
    EXPECT_TRUE(white(w->txtvalue[0]) && white(w->txtRange[0]));

    // Channels 0 and 5 open: both listed, 0 first; channel 3 closed again.
    module.setRead(q("$6"), q("3F"));
    // 21 is 0010 0001, bits 0 and 5. The list is built anew by each poll: the line for channel 3
    // must be gone, not followed by the new ones.
    module.setRead(q("$B"), q("21"));
    w->tmrTimer_Timer();
    EXPECT_EQ(lamps(w), q("RGGGGR"));
    EXPECT_EQ(listed(w), (QStringList{q("Channel 0 is open wiring or over/under range!"),
                                      q("Channel 5 is open wiring or over/under range!")}));

    // A short data line: what there is of each field; an empty reply changes nothing.
    module.setRead(q("#"), q("+001.00+002.00+003"));
    w->tmrTimer_Timer();
    // A value is seven characters wide, so channel i starts at character 7 * i. The 18 characters
    // here fill channels 0 and 1, leave "+003" for channel 2 and nothing for channel 3.
    EXPECT_EQ(w->txtvalue[1]->text(), q("+002.00"));
    EXPECT_EQ(w->txtvalue[2]->text(), q("+003"));
    EXPECT_EQ(w->txtvalue[3]->text(), QString());
    module.setSilent(q("#"));
    w->tmrTimer_Timer();
    EXPECT_EQ(w->txtvalue[2]->text(), q("+003"));
}

TEST_F(RtdUniversalTest, PollStopsAtAFailedReadAndWhileBusy)
{
    sim::Module &module = addModule(q("K357"), 1);
    FormK357 *w = open<FormK357>(moduleKey(q("K357"), 1));
    // 09 is 0000 1001, so channels 0 and 3 of the eight are enabled.
    module.setRead(q("$6"), q("09"));
    w->tmrTimer_Timer();
    EXPECT_EQ(lamps(w), q("GggGgggg"));
    EXPECT_EQ(w->txtvalue[3]->text(), q("+03.000"));
    EXPECT_EQ(w->txtvalue[2]->text(), QString());

    // The open-wire read refused: the enable byte is taken, nothing is shown, "#" not sent.
    module.setRead(q("$6"), q("FF"));
    // The poll sends "$6", "$B" and "#" in that order, then "$3" on the K357, and ends at the
    // first one that fails. The lamps need both bytes, so they keep the state of the last whole
    // poll although EnableMask already holds the new one.
    module.setReply(q("$B"), q("?01"));
    clearLog();
    w->tmrTimer_Timer();
    EXPECT_EQ(sent(), (QStringList{q("$016"), q("$01B")}));
    EXPECT_EQ(w->EnableMask, q("11111111"));
    EXPECT_EQ(lamps(w), q("GggGgggg"));

    // The cold junction comes last, from a data reply only.
    module.clearReplies();
    // With the refusal of "$B" taken back, the poll gets as far as "$3" again.
    module.setRead(q("$3"), q("+030.00"));
    w->tmrTimer_Timer();
    EXPECT_EQ(w->txtCJCValue->text(), q("+030.00"));
    // A refusal is a reply too, but it holds no reading, so the box must keep +030.00 and not show
    // "?01" or go empty.
    module.setReply(q("$3"), q("?01"));
    w->tmrTimer_Timer();
    EXPECT_EQ(w->txtCJCValue->text(), q("+030.00"));

    // Set by hand to stand for an action in progress. A tick that came then must send nothing, or
    // its commands would mix with those of the action.
    w->Busy = true;
    clearLog();
    w->tmrTimer_Timer();
    EXPECT_TRUE(sent().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The channel frame

TEST_F(RtdUniversalTest, ChoosingAChannelReadsItsRangeAndShowsItsEnableBit)
{
    struct Case
    {
        const char *model;
        const char *reply; // the range read's data
        int index;         // the entry shown
    };
    // The codes are compared with regard to case: 2A finds entry 10, while 2a finds none and shows
    // entry 0, as the unlisted 3F does.
    const std::vector<Case> cases{
        {"K331", "C3R2A", 10}, {"K331", "C3R3F", 0}, {"K331", "C3R2a", 0},
        {"K357", "C3R0E", 7},  {"K357", "C3R07", 0}, {"K357", "C3R08", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.reply);
        sim::Module &module = addModule(q(c.model), 1);
        // 37 is 0011 0111, with bit 3 clear.
        module.setRead(q("$6"), q("37")); // channel 3 disabled
        auto *w = open<FlaggedChannelWindow>(moduleKey(q(c.model), 1));
        // Set after the load, so the expected entry can come only from a read made by the choice
        // itself, not from what the load read for channel 3.
        module.setRead(q("$8C3"), q(c.reply));
        clearLog();
        choose(w->cboChannel, 3);
        // One command is all that goes out: the enable state comes from the byte of the last poll,
        // not from a new "$6".
        EXPECT_EQ(sent(), QStringList{q("$018C3")});
        EXPECT_EQ(w->cboRange->currentIndex(), c.index);
        EXPECT_FALSE(w->chkChannel->isChecked());
        EXPECT_FALSE(w->Busy);
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(RtdUniversalTest, ChannelUpdateSendsTheEnableByteThenTheRange)
{
    sim::Module &module = addModule(q("K331"), 1);
    module.setRead(q("$6"), q("3B")); // channel 2 off
    FormK331 *w = open<FormK331>(moduleKey(q("K331"), 1));

    choose(w->cboChannel, 2);
    // The box is ticked for channel 2 and the frame then moves to channel 1 without an Update.
    // Channel 1 is already enabled, bit 1 of 3B being set, so the byte sent below is 3B unchanged,
    // and entry 11 of the list gives the code 2B.
    w->chkChannel->setChecked(true);
    choose(w->cboChannel, 1);
    w->cboType->setCurrentIndex(11);
    clearLog();
    answer();
    w->cmdChannelUpdate->click();
    // The enable change belongs to channel 2, but the Update sends the shown channel's: the
    // choice keeps the frame's marks.
    EXPECT_EQ(sent(), (QStringList{q("$0153B"), q("$017C1R2B")}));
    EXPECT_EQ(w->txtRange[1]->text(), q("Balc0-500 -30 to 120'C"));
    // Read from the simulated module, which shows that the write was taken, not merely sent.
    EXPECT_EQ(module.readData(q("$8C1")), q("C1R2B"));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});
    EXPECT_EQ(dialogs.shown().last().icon, MsgIcon::Information);
    EXPECT_FALSE(w->RangeChanged || w->EnableChanged);
    EXPECT_TRUE(w->tmrTimer->isActive());

    // Enabling channel 2: position 6 of the mask, 3F after "$AA5". Showing channel 2 put its
    // own type in the list, so that goes too.
    choose(w->cboChannel, 2);
    w->chkChannel->setChecked(true);
    clearLog();
    answer();
    w->cmdChannelUpdate->click();
    // The mask is kept as text with channel 0 at the right end: 3B is 00111011, and channel 2 is
    // the sixth character from the left. Setting it gives 00111111, which is 3F.
    EXPECT_EQ(sent(), (QStringList{q("$0153F"), q("$017C2R20")}));
    EXPECT_EQ(module.readData(q("$6")), q("3F"));

    // Nothing changed: nothing sent, no box.
    clearLog();
    // No answer is queued from here on, as an Update with neither mark set must return without
    // asking or reporting.
    dialogs.clear();
    w->cmdChannelUpdate->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// A channel choice shows the module's type and enable state of the channel, and a list or box
// that shows something else than before is marked by it: the Update pressed right after sends
// what the frame shows, and reports it.
TEST_F(RtdUniversalTest, AnUpdateAfterAChannelChoiceSendsWhatTheChoiceShowed)
{
    // In the first case 07 is 0000 0111, and clearing bit 2 leaves 03. In the second, channels 0
    // and 3 are both enabled, so the type alone goes out. In the third, FB is 1111 1011: the box
    // changes from ticked to clear as channel 2 is shown, which marks the enable state, while the
    // type shown stays the same.
    const struct
    {
        const char *name;
        const char *model;
        const char *enableByte;
        const char *range; // the read of the chosen channel's type, and its reply
        const char *rangeReply;
        int channel;
        bool untick; // the user then clears the Disable/Enable box
        QStringList sent;
    } cases[] = {
        {"K357, channel 2's box cleared",
         "K357",
         "07",
         "$8C2",
         "C2R0F",
         2,
         true,
         {q("$01503"), q("$017C2R0F")}},
        {"K331, another type shown", "K331", "3F", "$8C3", "C3R2A", 3, false, {q("$017C3R2A")}},
        {"K357, another enable state shown",
         "K357",
         "FB",
         "$8C2",
         "C2R02",
         2,
         false,
         {q("$015FB")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Module &module = addModule(q(c.model), 1);
        module.setRead(q("$6"), q(c.enableByte));
        module.setRead(q(c.range), q(c.rangeReply));
        auto *w = open<FlaggedChannelWindow>(moduleKey(q(c.model), 1));
        // With both marks cleared after the load, whatever the Update sends was marked by the
        // choice or by the click on the box.
        w->RangeChanged = false; // whatever the load left
        w->EnableChanged = false;
        choose(w->cboChannel, c.channel);
        if (c.untick)
            w->chkChannel->setChecked(false);
        clearLog();
        dialogs.clear();
        answer();
        w->cmdChannelUpdate->click();
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});
        EXPECT_FALSE(w->RangeChanged || w->EnableChanged);
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(RtdUniversalTest, ChannelUpdateReportsEachRefusedWrite)
{
    sim::Module &module = addModule(q("K357"), 1);
    module.setRead(q("$6"), q("07"));
    FormK357 *w = open<FormK357>(moduleKey(q("K357"), 1));
    w->RangeChanged = false; // the load's own selections
    w->EnableChanged = false;

    // Disabling channel 2 of 0, 1 and 2 sends 03; the range refused: one box, then success.
    choose(w->cboChannel, 2);
    w->chkChannel->setChecked(false);
    w->cboRange->setCurrentIndex(8);
    // The refusal is tied to this one command with its data, so the enable byte sent before it is
    // still accepted. The two writes can then be told apart by their marks.
    module.setReply(q("$7C2R0F"), q("?01"));
    clearLog();
    // Two answers, one for the refusal's box and one for the closing box, which comes even after a
    // refusal.
    answer();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sent(), (QStringList{q("$01503"), q("$017C2R0F")}));
    EXPECT_EQ(dialogs.prompts(),
              (QStringList{q("Configuration is invalid!"), q("Channel Setting is successful!")}));
    EXPECT_EQ(dialogs.shown().first().title, q("Configuration is invalid"));
    EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::Critical);
    EXPECT_EQ(w->txtRange[2]->text(), q("+/- 100mV")) << "kept: the module refused";
    EXPECT_TRUE(w->RangeChanged) << "a refused write stays marked for the next Update";
    EXPECT_FALSE(w->EnableChanged) << "the accepted one is settled";
}

// One calibration: the button to press on channel 4 with the given list entry shown, the request
// for the reference signal, and what follows when it is confirmed. The entry -1 stands for a list
// with nothing selected.
struct CalibrationCase
{
    const char *name;
    const char *model;
    int range;
    std::function<void(FlaggedChannelWindow *)> press;
    const char *prompt;
    const char *title;
    const char *command;
    const char *result;
};

// The reference comes from the entry shown in the list, not from the type the module has stored.
// With no entry the text between "apply" and "to" is empty, which leaves two spaces, and the
// command is still sent.
TEST_F(RtdUniversalTest, CalibrationAsksForTheReferenceOfTheShownRange)
{
    const std::vector<CalibrationCase> cases{
        {"K331 span", "K331", 10, [](auto *w) { w->cmdSpan->click(); },
         "Please apply 1600ohm to Channel 4", "Zolt-K331 Span Calibration", "$010C4",
         "Span Calibration is successful!"},
        {"K331 zero", "K331", 4, [](auto *w) { w->cmdZero->click(); },
         "Please apply 20ohm to Channel 4", "Zolt-K331 Zero Calibration", "$011C4",
         "Zero Calibration is successful!"},
        {"K357 span", "K357", 8, [](auto *w) { w->cmdSpan->click(); },
         "Please apply +78.125mV to Channel 4", "Zolt-K357 Span Calibration", "$010C4",
         "Span Calibration is successful!"},
        {"K357 zero", "K357", 8, [](auto *w) { w->cmdZero->click(); },
         "Please apply 0.00mV to Channel 4", "Zolt-K357 Zero Calibration", "$011C4",
         "Zero Calibration is successful!"},
        {"K357 negative span", "K357", 0, [](auto *w) { w->cmdNSpan->click(); },
         "Please apply -156.25mV to Channel 4", "Zolt-K357 Span Calibration", "$01NC4",
         "Negative Gain Calibration is successful!"},
        {"no range shown", "K357", -1, [](auto *w) { w->cmdSpan->click(); },
         "Please apply  to Channel 4", "Zolt-K357 Span Calibration", "$010C4",
         "Span Calibration is successful!"},
    };
    for (const CalibrationCase &c : cases) {
        SCOPED_TRACE(c.name);
        addModule(q(c.model), 1);
        auto *w = open<FlaggedChannelWindow>(moduleKey(q(c.model), 1));
        choose(w->cboChannel, 4);
        // Must follow the channel choice, which puts the module's own type in the list and would
        // undo this selection.
        w->cboRange->setCurrentIndex(c.range);

        // Cancel sends nothing and shows nothing more.
        clearLog();
        dialogs.clear();
        answer(MsgResult::Cancel);
        c.press(w);
        EXPECT_TRUE(sent().isEmpty());
        // An assertion that ends the test, because the lines below take the first box and there
        // must be one.
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().prompt, q(c.prompt));
        EXPECT_EQ(dialogs.shown().first().title, q(c.title));
        EXPECT_EQ(dialogs.shown().first().buttons, MsgButtons::OkCancel);
        EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::None);
        EXPECT_FALSE(w->Busy);

        dialogs.clear();
        // The first OK confirms that the reference is applied, the second closes the result box.
        answer();
        answer();
        c.press(w);
        EXPECT_EQ(sent(), QStringList{q(c.command)});
        EXPECT_EQ(dialogs.prompts().last(), q(c.result));
        // Cutting "$01" off "$010C4" leaves "0C4", the form in which the simulator notes a
        // calibration. The list holds this one entry, so the cancelled press before it calibrated
        // nothing.
        EXPECT_EQ(state().calibrations, QStringList{q(c.command).mid(3)});
        w->unload();
        bus.removeModule(*bus.module(1));
    }
}

TEST_F(RtdUniversalTest, RefusedCalibrationShowsItsFailureBox)
{
    addModule(q("K357"), 1);
    FormK357 *w = open<FormK357>(moduleKey(q("K357"), 1));
    // The load leaves channel 0 shown, and this one entry makes all three kinds of calibration
    // fail for it.
    state().refusedCalibrations.insert(0);
    for (const auto &[button, prompt] :
         {std::pair{w->cmdSpan, "Span Calibration is invalid!"},
          std::pair{w->cmdZero, "Zero Calibration is invalid!"},
          std::pair{w->cmdNSpan, "Negative Gain Calibration is invalid!"}}) {
        dialogs.clear();
        answer();
        answer();
        button->click();
        EXPECT_EQ(dialogs.prompts().last(), q(prompt));
        // The title is the prompt without its exclamation mark.
        EXPECT_EQ(dialogs.shown().last().title, q(prompt).chopped(1));
        EXPECT_EQ(dialogs.shown().last().icon, MsgIcon::Critical);
    }
    EXPECT_TRUE(state().calibrations.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The general update

TEST_F(RtdUniversalTest, GeneralUpdateSendsWhatChanged)
{
    // Each case changes one part of the frame and lists all that may go out for it. Both a
    // configuration write and a watchdog write are followed by a read of the same setting.
    struct Case
    {
        const char *name;
        bool init;
        std::function<void(FormK331 *)> change;
        QStringList lines;
        QStringList prompts;
    };
    const QString ok = q("Configuration is successful!");
    // The new address is typed in decimal and sent in hexadecimal: 10 becomes 0A. In "%010A000600"
    // the fields after the lead character are the present address, the new address, type 00, baud
    // code 06 and format 00. The read that follows goes to 0A already. In the INIT case the format
    // is 43, the checksum bit 40 plus data format 3.
    const std::vector<Case> cases{
        {"nothing changed", false, [](FormK331 *) {}, {}, {}},
        {"new address",
         false,
         [](FormK331 *w) { w->txtNewAddress->setText(q("10")); },
         {q("%010A000600"), q("$0A2")},
         {ok}},
        {"checksum and ohms in the INIT state",
         true,
         [](FormK331 *w) {
             w->chkChecksum->setChecked(true);
             w->CmbDataFormat->setCurrentIndex(1);
         },
         {q("%0001000643"), q("$002")},
         {ok}},
        {"watchdog",
         false,
         [](FormK331 *w) { w->txtNewWDT->setText(q("5")); },
         {q("$01X0005"), q("$01Y")},
         {ok}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Module &module = addModule(q("K331"), 1, false, c.init);
        FormK331 *w = open<FormK331>(moduleKey(q("K331"), 1, false, c.init));
        c.change(w);
        clearLog();
        dialogs.clear();
        // One OK for each expected box, so a case without prompts queues none.
        for (int i = 0; i < c.prompts.size(); ++i)
            answer();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(sent(), c.lines);
        EXPECT_EQ(dialogs.prompts(), c.prompts);
        EXPECT_FALSE(w->GeneralChanged || w->WdtChanged);
        EXPECT_FALSE(w->Busy);
        if (q(c.name) == q("new address")) {
            EXPECT_EQ(w->txtOldAddress->text(), q("0A"));
            EXPECT_EQ(module.address(), q("0A"));
            clearLog();
            // The poll has to follow the module to its new address, or the window would go on
            // asking at 01, where nothing answers any more.
            w->tmrTimer_Timer();
            EXPECT_EQ(sent().first(), q("$0A6"));
        }
        if (c.init) {
            EXPECT_EQ(w->txtOldAddress->text(), q("*01"));
            // The frame keeps showing the starred address after the Update, and the module has
            // stored both the checksum bit and the format.
            EXPECT_EQ(module.formatByte(), q("43"));
            EXPECT_EQ(w->CmbDataFormat->currentText(), q("Ohms"));
        }
        if (q(c.name) == q("watchdog")) {
            EXPECT_EQ(w->txtOldWDT->text(), q("0005"));
        }
        w->unload();
        bus.removeModule(module);
    }
}

// The watchdog and the offset are written and reported independently: a refused watchdog write
// doesn't keep the offset from being sent.
TEST_F(RtdUniversalTest, WatchdogNotConfirmedAndOffsetRefusedAreEachReported)
{
    sim::Module &module = addModule(q("K357"), 1);
    FormK357 *w = open<FormK357>(moduleKey(q("K357"), 1));
    w->txtNewWDT->setText(q("12"));
    w->txtNewCJC->setText(q("-0.9"));
    module.setReply(q("$X0012"), q("?01"));
    clearLog();
    answer();
    answer();
    w->cmdGeneralUpdate->click();
    // The watchdog is read back even after the refusal. The offset -0.9 is 100 steps of 0.009, or
    // 64 in hexadecimal, and goes out with its sign and four digits.
    EXPECT_EQ(sent(), (QStringList{q("$01X0012"), q("$01Y"), q("$019-0064")}));
    EXPECT_EQ(dialogs.prompts(),
              (QStringList{q("Configuration is invalid!"), q("Configuration is successful!")}));
    EXPECT_EQ(state().cjcOffset, q("-0064"));
    // The box for the present value shows what the module answered, not the 12 that was typed.
    EXPECT_EQ(w->txtOldWDT->text(), q("0000"));
}

TEST(SettingFields, ColdJunctionOffsetInStepsOfNineThousandthsHalvesToEven)
{
    // nullptr: no field, nothing is sent.
    const std::vector<std::pair<const char *, const char *>> cases{
        {"1.5", "+00A7"},     {"-0.9", "-0064"},    {"0.0045", "+0000"}, {"0.0135", "+0002"},
        {"99.9", "+2B5C"},    {"5", "+022C"},       {"+5", "+022C"},     {"-99.9", "-2B5C"},
        {"589.815", "+FFFF"}, {"589.82", nullptr},  {"", nullptr},       {"-", nullptr},
        {".", nullptr},       {"1.2.3", nullptr},   {"abc", nullptr},    {"1e3", nullptr},
        {" 5", nullptr},      {"+025.00", "+0ADA"},
    };
    for (const auto &[typed, field] : cases) {
        SCOPED_TRACE(typed);
        const std::optional<QString> code = devicewindows::cjcOffsetField(q(typed));
        EXPECT_EQ(code.has_value(), field != nullptr);
        // Reached with a value on both sides only, since a mismatch is already reported above and
        // an empty one must not be read.
        if (code && field) {
            EXPECT_EQ(*code, q(field));
        }
    }
    // The watchdog field takes one to four decimal digits and fills them with zeros on the left to
    // four. A fifth digit, a sign, a space or a letter gives no field.
    EXPECT_EQ(devicewindows::watchdogField(q("5")), q("0005"));
    EXPECT_EQ(devicewindows::watchdogField(q("0150")), q("0150"));
    for (const char *bad : {"", "12345", "1a", " 12", "-5"}) {
        EXPECT_FALSE(devicewindows::watchdogField(q(bad))) << bad;
    }
}

TEST_F(RtdUniversalTest, ExitClosesTheWindowAndItsPort)
{
    FormK331 *w = openWindow<FormK331>("K331");
    // The form object outlives its closing, so its members can still be read below.
    w->cmdExit->click();
    EXPECT_FALSE(w->loaded());
    EXPECT_FALSE(w->bool_);
    EXPECT_EQ(lines.openLine(1), nullptr);
}

} // namespace
