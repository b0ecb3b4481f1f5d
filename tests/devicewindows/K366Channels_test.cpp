// The K366 window's channels: the read of their settings, the direct output's channel and scroll
// bar, the Set of the channel settings and the direct output.

#include "K366Fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// These tests call the window's handlers directly, queue the message box answers beforehand and
// compare the sent lines as a whole list, so a changed order fails as surely as a missing command.
// fillRows and setLines are a pair: a value changed in one must be changed in the other.
class K366ChannelsTest : public K366Fixture
{
protected:
    // Every row of the function frame valid for 0 to 20 mA.
    static void fillRows(FormK366 *w)
    {
        for (int i = 0; i < 4; ++i) {
            w->cboRange[i]->setCurrentIndex(0);
            w->StartupValue[i]->setText(q("4"));
            w->StopValue[i]->setText(q("12.5"));
            // Only rows 1 and 3 are ticked, so the two states alternate and a state sent to the
            // wrong row shows up.
            w->Check1[i]->setChecked(i % 2 == 1);
        }
    }

    // The Set's sixteen lines for a module at 01 whose rows fillRows filled.
    static QStringList setLines()
    {
        QStringList lines;
        // Each row takes four lines: type, start-up value, emergency value, emergency input. Row i
        // therefore starts at index 4 * i, and the tests below use this to patch row 1 at indices
        // 4 to 6.
        for (int i = 0; i < 4; ++i)
            lines << q("$017C%1R30").arg(i) << q("#01SC%1+04.000").arg(i)
                  << q("#01EC%1+12.500").arg(i) << q("$01AC%1%2").arg(i).arg(i % 2);
        return lines;
    }
};

// ---------------------------------------------------------------------------------------------
// The read of the channel settings

TEST_F(K366ChannelsTest, ReadReportsEachRefusedStartUpValueAndGraysDisabledInputs)
{
    FormK366 *w = openK366();
    // Set after the window has opened, so that the refusals meet the Read and not the load.
    for (int i = 0; i < 4; ++i)
        k366().setReply(q("$DC%1").arg(i), q("?01"));
    k366().setRead(q("$BC1"), q("C11"));
    // The input byte has all four bits set while only channel 1 is enabled, so the gray pictures
    // below come from the disabled state and not from the input.
    k366().setRead(q("$I"), q("F"));
    for (int i = 0; i < 4; ++i)
        dialogs.answerMsgBox();
    w->Command6_Click();
    EXPECT_EQ(dialogs.prompts(), QStringList(4, q("read startup value error")));
    // The Read repeats the load's lines without the first two, and a refused start-up value does
    // not cut the sequence short.
    EXPECT_EQ(sent(), loadLines().mid(2));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(inputImage(w, i), i == 1 ? q("red") : q("gray")) << i;
    EXPECT_TRUE(w->tmrTimer->isActive()) << "Read starts the timer again";
}

// ---------------------------------------------------------------------------------------------
// The output channel and its scroll bar

struct ChoiceCase
{
    const char *name;
    const char *type; // the channel's stored type
    const char *shown;
    // Scroll bar figures are thousandths of the shown unit: 12.345 is 12345.
    int scrollBefore;
    int minimum;
    int maximum;
    int scroll;
    // The box is rewritten as a plain number when the bar's value changes. If the bar stays where
    // it was, the box keeps the module's text with its sign and zeros, as "+04.000" does with the
    // bar already at 4000.
    const char *directdata;
};

TEST_F(K366ChannelsTest, ChoosingAChannelSetsTheScrollBarFromItsTypeAndValue)
{
    // A value outside the type's range puts the bar at the minimum: an empty box counts as 0,
    // which 4-20 mA does not hold, so the bar goes from 12000 to 4000. A type not known leaves
    // both range and position alone.
    const std::vector<ChoiceCase> cases{
        {"value inside 0-20 mA", "30", "+12.345", 0, 0, 20000, 12345, "12.345"},
        {"value above 0-20 mA", "30", "+25.000", 0, 0, 20000, 0, "+25.000"},
        {"value below 4-20 mA", "31", "+02.000", 0, 4000, 20000, 4000, "4"},
        {"negative volts", "32", "-00.500", 0, -10000, 10000, -500, "-0.5"},
        {"a value that did not change", "30", "+04.000", 4000, 0, 20000, 4000, "+04.000"},
        {"an empty box counts as 0", "31", "", 12000, 4000, 20000, 4000, "4"},
        {"a type not known", "", "+01.000", 7000, 0, 20000, 7000, "+01.000"},
    };
    FormK366 *w = openK366();
    for (const ChoiceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a narrower range, such as 4000 to 20000, which would clamp
        // scrollBefore.
        w->HScroll1->setRange(0, 20000);
        w->HScroll1->setValue(c.scrollBefore);
        w->ChannelType[2] = q(c.type);
        w->ValueText[2]->setText(q(c.shown));
        w->ChannelOut->setCurrentIndex(2); // runs ChannelOut_Click
        EXPECT_EQ(w->HScroll1->minimum(), c.minimum);
        EXPECT_EQ(w->HScroll1->maximum(), c.maximum);
        EXPECT_EQ(w->HScroll1->value(), c.scroll);
        EXPECT_EQ(w->Directdata->text(), q(c.directdata));
        // Back to another channel, so that choosing channel 2 is a change of index again in the
        // next case.
        w->ChannelOut->setCurrentIndex(0);
    }
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(K366ChannelsTest, ScrollValueShowsAsAPlainNumber)
{
    FormK366 *w = openK366();
    w->ChannelType[0] = q("32");
    // Called directly so that the type set above takes effect: the bar must span -10000 to 10000
    // before the negative values below can be set.
    w->ChannelOut_Click();
    for (const auto &[value, text] : {std::pair{-500, "-0.5"}, std::pair{4000, "4"},
                                      std::pair{9999, "9.999"}, std::pair{-10000, "-10"}}) {
        w->HScroll1->setValue(value);
        EXPECT_EQ(w->Directdata->text(), q(text)) << value;
    }
    // The loop ended at -10000, so one step of 100 gives -9900, shown as -9.9.
    w->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w->Directdata->text(), q("-9.9")) << "a small step is 0.1";
}

// ---------------------------------------------------------------------------------------------
// Set of the channel settings

TEST_F(K366ChannelsTest, SetSendsSixteenCommandsWithTheirWaits)
{
    FormK366 *w = openK366();
    fillRows(w);
    // The log already holds earlier writes, so the Set's sixteen are counted from here.
    const size_t first = bus.writes().size();
    const qint64 start = clock.nowMs();
    dialogs.answerMsgBox();
    w->Command7_Click();
    EXPECT_EQ(sent(), setLines());
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Setup out put type successfully")});
    EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::None);
    // 300 ms before each type command, 200 ms after it and after each value command; the
    // emergency input command is not waited after.
    const std::vector<sim::Bus::Write> &writes = bus.writes();
    ASSERT_EQ(writes.size(), first + 16);
    qint64 previous = start;
    // k % 4 is the command's place in its row. At 0 the gap is the 300 ms before a type command
    // alone, since the emergency input command before it adds none; at 1 to 3 it is the 200 ms
    // after the previous command.
    for (size_t k = 0; k < 16; ++k) {
        const qint64 gap = writes[first + k].atMs - previous;
        const int step = int(k % 4);
        EXPECT_GE(gap, step == 0 ? 300 : 200) << k;
        EXPECT_LT(gap, step == 0 ? 330 : 215) << k; // the first after the message pause
        previous = writes[first + k].atMs;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w->EmsFlag[i], i % 2 == 1);
        EXPECT_EQ(k366().readData(q("$DC%1").arg(i)), q("+04.000")) << "the module took it";
    }
    EXPECT_TRUE(w->tmrTimer->isActive());
}

struct ValueCase
{
    const char *name;
    int type; // list entry of the row
    const char *startup;
    const char *emergency;
    // Row index 1 is channel 2 in the messages.
    const char *box; // "" when the values are sent, as these two
    const char *startupSent = "";
    const char *emergencySent = "";
};

TEST_F(K366ChannelsTest, SetTestsEachRowsValuesAgainstItsType)
{
    const std::vector<ValueCase> cases{
        {"20 in 4-20 mA", 1, "20", "4", "", "+20.000", "+04.000"},
        {"20.001 in 4-20 mA", 1, "20.001", "4", "The data is invalid on channel 2"},
        {"-10 and 10 in +/-10 V", 2, "-10", "10", "", "-10.000", "+10.000"},
        {"-10.5 in +/-10 V", 2, "0", "-10.5", "The data is invalid on channel 2"},
        {"four decimals", 0, "1.2345", "1", "The data format is invalid on channel 2"},
        {"written back plainly", 0, " 07.10", "+5", "", "+07.100", "+05.000"},
    };
    FormK366 *w = openK366();
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.name);
        fillRows(w);
        w->cboRange[1]->setCurrentIndex(c.type);
        w->StartupValue[1]->setText(q(c.startup));
        w->StopValue[1]->setText(q(c.emergency));
        bus.clearLog();
        dialogs.clear();
        // A row with bad values raises its own box before the closing one, so it needs a second
        // answer.
        if (*c.box)
            dialogs.answerMsgBox();
        dialogs.answerMsgBox();
        w->Command7_Click();
        QStringList expected = setLines();
        expected[4] = q("$017C1R3%1").arg(c.type);
        if (*c.box) {
            // One bad value holds back both values of the row, while its type and emergency input
            // still go: fourteen lines in place of sixteen. Index 6 is removed first so that 5
            // still points at the start-up value.
            expected.removeAt(6);
            expected.removeAt(5);
            EXPECT_EQ(dialogs.shown().first().prompt, q(c.box));
            EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Question);
        } else {
            expected[5] = q("#01SC1") + q(c.startupSent);
            expected[6] = q("#01EC1") + q(c.emergencySent);
        }
        EXPECT_EQ(sent(), expected);
        EXPECT_EQ(dialogs.prompts().last(), q("Setup out put type successfully"))
            << "an invalid row alone does not spoil the Set";
    }
}

TEST_F(K366ChannelsTest, SetCarriesOnAfterRefusalsAndShowsWhatTheModuleHas)
{
    FormK366 *w = openK366();
    fillRows(w);
    // Channel 2's type is refused: its values, which both its old type and the one picked
    // hold, are still sent. Channel 3's emergency input is refused: its box shows the stored
    // state again.
    w->cboRange[1]->setCurrentIndex(1);
    k366().setReply(q("$7C1R31"), q("?01"));
    k366().setSilent(q("$AC21"));
    w->Check1[2]->setChecked(true);
    dialogs.answerMsgBox();
    w->Command7_Click();
    // The single box is for the refused type. The unanswered emergency input adds none, and no
    // success message follows.
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Setup out put type failed on channel 2")});
    EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Critical);
    EXPECT_EQ(w->ChannelType[1], q("30"));
    EXPECT_EQ(w->cboRange[1]->currentText(), q("4 - 20mA")) << "the user's choice stays shown";
    EXPECT_FALSE(w->Check1[2]->isChecked());
    EXPECT_FALSE(w->EmsFlag[2]);
    QStringList expected = setLines();
    expected[4] = q("$017C1R31");
    expected[expected.indexOf(q("$01AC20"))] = q("$01AC21");
    EXPECT_EQ(sent(), expected);

    // An enabled input whose command goes unanswered stays ticked.
    w->cboRange[1]->setCurrentIndex(0);
    // Makes the stored state enabled by hand, so that unticking the box is a change the module
    // then fails to answer.
    w->EmsFlag[2] = true;
    w->Check1[2]->setChecked(false);
    k366().setSilent(q("$AC20"));
    w->Command7_Click();
    EXPECT_TRUE(w->Check1[2]->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Direct output

struct DirectCase
{
    const char *name;
    const char *type;
    const char *typed;
    // Cancel at the first box ends the output before the command.
    QList<platform::MsgResult> answers; // the boxes' answers, in order
    QStringList prompts;
    const char *sent; // the output command, or ""
};

TEST_F(K366ChannelsTest, DirectOutputConfirmsSendsAndReadsTheOutputsBack)
{
    using platform::MsgResult;
    const std::vector<DirectCase> cases{
        {"accepted",
         "30",
         "12.5",
         {MsgResult::Ok, MsgResult::Ok},
         {q("The output data is: +12.500"), q("Send data successfully")},
         "#01C1+12.500"},
        {"cancelled", "30", "12.5", {MsgResult::Cancel}, {q("The output data is: +12.500")}, ""},
        {"refused", "31", "3.999", {MsgResult::Ok}, {q("The data is invalid")}, ""},
    };
    FormK366 *w = openK366();
    for (const DirectCase &c : cases) {
        SCOPED_TRACE(c.name);
        w->ChannelOut->setCurrentIndex(1);
        w->ChannelType[1] = q(c.type);
        // Typed after the channel is chosen, because that choice can write the box itself.
        w->Directdata->setText(q(c.typed));
        bus.clearLog();
        dialogs.clear();
        for (MsgResult answer : c.answers)
            dialogs.answerMsgBox(answer);
        w->Command2_Click();
        EXPECT_EQ(dialogs.prompts(), c.prompts);
        // True when the confirming box was shown, whatever the answer: a cancelled output still
        // reads the four outputs back. The refused 3.999, below the 4 mA minimum, gets a plain box
        // and no read-back.
        const bool confirmed = c.prompts.first().startsWith(q("The output"));
        EXPECT_EQ(dialogs.shown().first().buttons,
                  confirmed ? platform::MsgButtons::OkCancel : platform::MsgButtons::Ok);
        QStringList expected;
        if (*c.sent)
            expected << q(c.sent);
        if (confirmed) {
            for (int i = 0; i < 4; ++i)
                expected << q("$016C%1").arg(i);
        }
        EXPECT_EQ(sent(), expected);
        EXPECT_TRUE(w->tmrTimer->isActive());
        if (*c.sent && *c.type) {
            // The box was typed as 12.5 and the module was sent +12.500; the plain form must be
            // there again after the read-back.
            EXPECT_EQ(w->Directdata->text(), q("12.5")) << "the channel chosen again";
        }
    }
}

TEST_F(K366ChannelsTest, InitStateModuleGetsEveryCommandAt00)
{
    FormK366 *w = openK366(7, false, true);
    fillRows(w);
    // One answer for the Set's closing box; the direct output below needs two, for its question
    // and its success message.
    dialogs.answerMsgBox();
    w->Command7_Click();
    w->Directdata->setText(q("5"));
    dialogs.answerMsgBox();
    dialogs.answerMsgBox();
    w->Command2_Click();
    // Characters 1 and 2 of a line are the address, after the leading $ or #. The window was
    // opened with 7, yet 00 must stand there.
    for (const QString &line : sent())
        EXPECT_EQ(line.mid(1, 2), q("00")) << line.toStdString();
    // Sixteen lines from the Set, one output command and four read-backs. The count also keeps the
    // loop above from passing on an empty list.
    EXPECT_EQ(sent().size(), 16 + 1 + 4);
}

} // namespace
