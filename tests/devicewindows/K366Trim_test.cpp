// The output trim of the K366: the window's trim start and clear, and the trim dialog with its
// own port, which the window hands over while the dialog is open and takes back afterwards.

#include "K366Fixture.h"

#include "platform/CommPort.h"
#include "simulator/engine/Protocol.h"
#include "simulator/line/SimLine.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Adds to the K366 fixture a probe that tells whether COM1 is held at a given moment, which the
// trim start test uses from inside the open dialog.
class K366TrimTest : public K366Fixture
{
protected:
    // Whether another port control can open COM1 now.
    static int secondOpenError()
    {
        // A second, separate port control tries the open, so the answer comes from the line itself
        // and not from the window's or the dialog's own flags. A failed open returns the error's
        // code, a successful one 0.
        platform::CommPort other;
        other.setCommPort(1);
        try {
            other.setPortOpen(true);
        } catch (const platform::CommError &error) {
            return error.code();
        }
        // Closed again at once, or the probe itself would keep COM1 from the window or dialog
        // under test.
        other.setPortOpen(false);
        return 0;
    }
};

// ---------------------------------------------------------------------------------------------
// The dialog

struct StepCase
{
    // One button press: a row gives the text before it, the line it must put on the wire and the
    // text after it.
    const char *shown; // the coefficient shown before the step
    int button;        // 2 "+10", 3 "+1", 4 "-1", 5 "-10"
    const char *sent;  // "" when nothing is sent
    const char *after;
};

// A step that would pass 127 or -127 is dropped whole, not shortened to the limit: 117 + 10 gives
// 127 and is sent, while 118 + 10 would be 128, so nothing goes out and the text stays 118.
TEST_F(K366TrimTest, StepsMoveTheCoefficientWithinPlusMinus127)
{
    const std::vector<StepCase> cases{
        {"5", 2, "$013C00A", "015"},    {"015", 5, "$013C08A", "005"},
        {"005", 5, "$013C08A", "-005"}, {"117", 2, "$013C00A", "127"},
        {"118", 2, "", "118"},          {"126", 3, "$013C001", "127"},
        {"127", 3, "", "127"},          {"-126", 4, "$013C081", "-127"},
        {"-127", 4, "", "-127"},        {"-117", 5, "$013C08A", "-127"},
        {"-118", 5, "", "-118"},
    };
    FormK366Calibration *d = openDialog(q("0"), 0, false);
    EXPECT_EQ(d->windowTitle(), q("FormK366Calibration"));
    EXPECT_EQ(d->CoeffientText->text(), q("0"));
    EXPECT_TRUE(d->Timer1->isActive());
    for (const StepCase &c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " button " + std::to_string(c.button));
        k366().setRead(q("$NC0"), q("00")); // the module's side never limits these steps
        d->CoeffientText->setText(q(c.shown));
        // Emptied for each row, so that sent() holds this step's line alone, or nothing for a step
        // beyond the limit.
        bus.clearLog();
        QPushButton *buttons[] = {d->Command2, d->Command3, d->Command4, d->Command5};
        // Button numbers start at 2, as in Command2, hence the offset into the array.
        buttons[c.button - 2]->click();
        EXPECT_EQ(sent(), *c.sent ? QStringList{q(c.sent)} : QStringList());
        EXPECT_EQ(d->CoeffientText->text(), q(c.after));
        EXPECT_TRUE(d->Timer1->isActive()) << "the read-back goes on";
    }
    // Steps stopped at the limit are dropped without a message box.
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // A refused step: its box, and the coefficient stays.
    k366().setReply(q("$3C00A"), q("?01"));
    // 7 + 10 is well within the limit, so the step does go out and it is the module's ?01 that
    // refuses it. Reply keys leave out the address: $3C00A answers the line $013C00A.
    d->CoeffientText->setText(q("007"));
    dialogs.answerMsgBox();
    d->Command2_Click();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Calibration Error")});
    EXPECT_EQ(d->CoeffientText->text(), q("007"));
}

// Runs one dialog through read-back, apply and exit. The dialog must keep its last good reading
// when a read-back fails, stay open after an apply whatever the result, and give up COM1 only when
// it closes.
TEST_F(K366TrimTest, DialogOfThe20mAPointReadsBackAndApplies)
{
    // Channel index 2 is shown as CH3 and named Channel 3 in the boxes, while the lines on the
    // wire carry the index 2.
    FormK366Calibration *d = openDialog(q("-5"), 2, true, false, true);
    EXPECT_EQ(d->channel->text(), q("CH3"));
    EXPECT_EQ(d->value->text(), q("20"));
    EXPECT_EQ(d->CoeffientText->text(), q("-5"));
    k366().setRead(q("$6C2"), q("+19.987"));
    d->Timer1_Timer();
    EXPECT_EQ(d->value->text(), q("+19.987")) << "without the reply's checksum";
    k366().setSilent(q("$6C2"));
    d->Timer1_Timer();
    EXPECT_EQ(d->value->text(), q("+19.987")) << "a failed read-back changes nothing";

    dialogs.answerMsgBox();
    d->Command1_Click();
    // Only the last line is compared, because the two read-backs above are in the log before it.
    // 1C applies the 20 mA point; the 4 mA point uses 0C.
    EXPECT_EQ(sent().last(), q("$011C2") + QString::fromLatin1(sim::checksum("$011C2")));
    EXPECT_EQ(dialogs.prompts(),
              QStringList{q("Apply 20mA Calibration for Channel 3 Successfully")});
    k366().setReply(q("$1C2"), q("?01"));
    dialogs.answerMsgBox();
    d->Command1_Click();
    EXPECT_EQ(dialogs.prompts().last(), q("Apply 20mA Calibration for Channel 3 Failed"));
    EXPECT_TRUE(d->loaded()) << "the dialog stays open";

    const qint64 before = clock.nowMs();
    d->exit->click();
    EXPECT_GE(clock.nowMs() - before, 800) << "400 ms in Exit and 400 ms in the close";
    EXPECT_FALSE(d->loaded());
    // No open line on COM1 means the dialog has released the port, which the window needs in order
    // to take it back.
    EXPECT_EQ(lines.openLine(1), nullptr);
}

// A module in its init state is addressed as 00 whatever its own address. The last argument is
// true here as in the 20 mA test, where the lines carry a checksum, yet these three must go out
// bare.
TEST_F(K366TrimTest, DialogForAnInitStateModuleUses00WithoutChecksum)
{
    FormK366Calibration *d = openDialog(q("0"), 1, false, true, true);
    d->Timer1_Timer();
    d->Command3_Click();
    dialogs.answerMsgBox();
    d->Command1_Click();
    EXPECT_EQ(sent(), (QStringList{q("$006C1"), q("$003C101"), q("$000C1")}));
    EXPECT_EQ(dialogs.prompts(),
              QStringList{q("Apply 4mA Calibration for Channel 2 Successfully")});
}

// ---------------------------------------------------------------------------------------------
// Trim start and clear in the window

TEST_F(K366TrimTest, TrimStartHandsThePortToTheDialogAndTakesItBack)
{
    // The click blocks until both the confirmation and the dialog have ended, so their answers are
    // queued before it and the checks on the open dialog sit inside the callback.
    FormK366 *w = openK366();
    // The coefficient is a hex byte with the sign in its top bit: 85 is 80 + 5, so the dialog must
    // be handed -5.
    k366().setRead(q("$NC2"), q("85"));
    w->ChannelCal->setCurrentIndex(2);
    dialogs.answerMsgBox();
    // Without this flag the test could pass the callback's checks simply because the dialog never
    // opened.
    bool shown = false;
    dialogs.answerModal([&](QDialog &dialog) {
        shown = true;
        auto *d = qobject_cast<FormK366Calibration *>(&dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->cal, q("-5"));
        EXPECT_EQ(d->ChannelValue, 2);
        EXPECT_EQ(d->Address, q("01"));
        EXPECT_EQ(d->DeviceStatus, w->moduleKey());
        EXPECT_FALSE(d->currentK366);
        EXPECT_EQ(d->BBBB, q("9600"));
        EXPECT_EQ(d->CoeffientText->text(), q("-5"));
        EXPECT_EQ(d->channel->text(), q("CH3"));
        EXPECT_EQ(d->value->text(), q("4"));
        // The window's port is closed; the dialog holds COM1, so nothing else opens it.
        EXPECT_FALSE(w->MSComm->portOpen());
        EXPECT_TRUE(d->MSComm1->portOpen());
        EXPECT_EQ(secondOpenError(), platform::kCommPortAlreadyOpen);
        EXPECT_FALSE(w->tmrTimer->isActive());
        d->Command2_Click();
        EXPECT_EQ(d->CoeffientText->text(), q("005"));
        d->Timer1_Timer();
        EXPECT_EQ(d->value->text(), q("+04.000"));
        d->exit_Click();
    });
    w->Command1_Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialogs.prompts(),
              QStringList{q("Apply 4mA Calibration for Channel 3. Please connect METER to Channel "
                            "3, and check if output value equal 4mA.")});
    EXPECT_EQ(dialogs.shown().first().buttons, platform::MsgButtons::OkCancel);
    // The order matters: calibration is started, the output driven to 4 mA, and the coefficient
    // read before the dialog opens. The last two lines are the dialog's own step and read-back,
    // sent on its own port.
    EXPECT_EQ(sent(),
              (QStringList{q("$01G"), q("#01C2+04.000"), q("$01NC2"), q("$013C20A"), q("$016C2")}));
    // -5 + 10 = 5, which the module holds as 05.
    EXPECT_EQ(k366().readData(q("$NC2")), q("05")) << "the module's coefficient moved by 10";

    // The window has its port again and polls on it.
    EXPECT_TRUE(w->MSComm->portOpen());
    EXPECT_TRUE(w->tmrTimer->isActive());
    bus.clearLog();
    w->tmrTimer_Timer();
    EXPECT_EQ(sent().first(), q("$01I"));
}

// The 20 mA point reads its coefficient with $O where the 4 mA point uses $N, and drives the
// output to +20.000. 7F is the largest positive coefficient, 127.
TEST_F(K366TrimTest, TrimStartOfThe20mAPointForAnInitStateModule)
{
    FormK366 *w = openK366(0, true, true);
    k366(0).setRead(q("$OC0"), q("7F"));
    dialogs.answerMsgBox();
    dialogs.answerModal([&](QDialog &dialog) {
        auto &d = static_cast<FormK366Calibration &>(dialog);
        EXPECT_EQ(d.cal, q("127"));
        EXPECT_TRUE(d.currentK366);
        EXPECT_EQ(d.value->text(), q("20"));
    });
    w->Command3_Click();
    EXPECT_EQ(dialogs.prompts().first(),
              q("Apply 20mA Calibration for Channel 1. Please connect METER to Channel 1, and "
                "check if output value equal 20mA."));
    EXPECT_EQ(sent(), (QStringList{q("$00G"), q("#00C0+20.000"), q("$00OC0")}));
}

// One way a trim start can go: the channel type the window holds, the answer to the confirmation,
// a change to the module's behaviour, and the boxes and lines expected from it.
struct StartCase
{
    const char *name;
    const char *type;
    platform::MsgResult answer;
    std::function<void(sim::Module &)> module;
    QStringList prompts;
    QStringList lines;
    const char *cal; // "" when the dialog does not open
};

// Each obstacle stops the sequence at its own point: a wrong type before the confirmation, Cancel
// before any line, a refused start or drive before the coefficient is read. A coefficient that
// can't be read does not stop it; the dialog then opens with 0. Digits 80 are a sign with no
// magnitude and give 0, and FF is 80 + 7F, giving -127.
TEST_F(K366TrimTest, TrimStartEndsWithoutTheDialogOrHandsOverWhatItCouldRead)
{
    using platform::MsgResult;
    const QString confirm = q("Apply 4mA Calibration for Channel 1. Please connect METER to "
                              "Channel 1, and check if output value equal 4mA.");
    const std::vector<StartCase> cases{
        {"a 4 to 20 mA channel",
         "31",
         MsgResult::Ok,
         [](sim::Module &) {},
         {q("Please set the Channel 1  0~20mA first")},
         {},
         ""},
        {"a +/-10 V channel",
         "32",
         MsgResult::Ok,
         [](sim::Module &) {},
         {q("Please set the Channel 1  0~20mA first")},
         {},
         ""},
        {"cancelled", "30", MsgResult::Cancel, [](sim::Module &) {}, {confirm}, {}, ""},
        {"calibration start refused",
         "30",
         MsgResult::Ok,
         [](sim::Module &m) { m.setReply(q("$G"), q("?01")); },
         {confirm},
         {q("$01G")},
         ""},
        {"drive refused",
         "30",
         MsgResult::Ok,
         [](sim::Module &m) { m.setSilent(q("#C0+04.000")); },
         {confirm},
         {q("$01G"), q("#01C0+04.000")},
         ""},
        {"coefficient unanswered",
         "30",
         MsgResult::Ok,
         [](sim::Module &m) { m.setSilent(q("$NC0")); },
         {confirm},
         {q("$01G"), q("#01C0+04.000"), q("$01NC0")},
         "0"},
        {"coefficient digits 80",
         "30",
         MsgResult::Ok,
         [](sim::Module &m) { m.setRead(q("$NC0"), q("80")); },
         {confirm},
         {q("$01G"), q("#01C0+04.000"), q("$01NC0")},
         "0"},
        {"coefficient digits FF",
         "30",
         MsgResult::Ok,
         [](sim::Module &m) { m.setRead(q("$NC0"), q("FF")); },
         {confirm},
         {q("$01G"), q("#01C0+04.000"), q("$01NC0")},
         "-127"},
    };
    FormK366 *w = openK366();
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all rows, so replies, log and boxes are reset each time. The row's own
        // change comes after the plain 00 coefficient, or it would be overwritten.
        k366().clearReplies();
        k366().setRead(q("$NC0"), q("00"));
        c.module(k366());
        // Set in the window, not in the module, because the click judges the channel by the type
        // the window holds.
        w->ChannelType[0] = q(c.type);
        bus.clearLog();
        dialogs.clear();
        dialogs.answerMsgBox(c.answer);
        QString handed;
        // A dialog answer is queued only for rows that open one; otherwise it would be left over.
        if (*c.cal)
            dialogs.answerModal(
                [&](QDialog &d) { handed = static_cast<FormK366Calibration &>(d).cal; });
        w->Command1_Click();
        EXPECT_EQ(dialogs.prompts(), c.prompts);
        EXPECT_EQ(sent(), c.lines);
        EXPECT_EQ(handed, q(c.cal));
        // Polling and the open port must be back after every ending, whether the start was cut
        // short or the dialog had taken the port.
        EXPECT_TRUE(w->tmrTimer->isActive());
        EXPECT_TRUE(w->MSComm->portOpen());
    }
}

// The click acts at once: a single box appears, carrying either the result or the demand for the 0
// to 20 mA type, and in the latter case nothing is sent.
TEST_F(K366TrimTest, ClearAsksNothingAndReportsTheResult)
{
    FormK366 *w = openK366();
    struct Case
    {
        void (FormK366::*click)();
        const char *type;
        bool refused;
        const char *line;
        const char *prompt;
    } cases[] = {
        {&FormK366::Command4_Click, "30", false, "$01PC0", "Clear 4mA for Channel1 Successfully"},
        {&FormK366::Command5_Click, "30", true, "$01QC0", "Clear 20mA for Channel1 Failed"},
        {&FormK366::Command4_Click, "32", false, "", "Please set the Channel1  0~20mA first"},
    };
    // 8A stands for -10. It is set once, ahead of the loop, so that the check at the end can see
    // what the accepted 4 mA clear of the first row left behind.
    k366().setRead(q("$NC0"), q("8A"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prompt);
        w->ChannelType[0] = q(c.type);
        k366().clearReplies();
        if (c.refused)
            k366().setReply(q("$QC0"), q("?01"));
        bus.clearLog();
        dialogs.clear();
        // This answers the result box; the check for exactly one prompt is what rules out a
        // confirmation before it.
        dialogs.answerMsgBox();
        (w->*c.click)();
        EXPECT_EQ(sent(), *c.line ? QStringList{q(c.line)} : QStringList());
        EXPECT_EQ(dialogs.prompts(), QStringList{q(c.prompt)});
        EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::None);
        EXPECT_TRUE(w->tmrTimer->isActive());
    }
    EXPECT_EQ(k366().readData(q("$NC0")), q("00"));
}

} // namespace
