// The windows of the digital modules: K374 (sixteen inputs), K383 (eight inputs, eight outputs)
// and K389 (eight relays and a watchdog): their loads, polls, output writes and the general
// update with its tries, boxes and the relay window's watchdog step.

#include "WindowsFixture.h"

#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k383/FormK383.h"

#include "devicewindows/k389/FormK389.h"
#include "widgets/DIO.h"
#include <QRegularExpression>

namespace {

using platform::MsgIcon;
using platform::MsgResult;

// Runs the windows against simulated modules on a simulated bus and checks both ends: the lines
// sent and boxes shown, and what the window and the module hold afterwards. A test adds a module,
// opens its window, clears the log so that the load's reads do not count, queues answers for the
// boxes to come, then clicks or calls the poll's handler directly. The tables' cases share one bus
// and one record of boxes, so a case closes or unloads its window and removes its module before
// the next one takes the same address.
class DigitalWindowsTest : public WindowsFixture
{
protected:
    // The numbers of the lit lamps of a row.
    static QList<int> lit(const DigitalWindow::LampRow &lamps)
    {
        // Built in ascending order, so a byte of 34 (0011 0100) is expected as 2, 4, 5.
        QList<int> on;
        for (int i = 0; i < 8; ++i) {
            if (lamps[size_t(i)]->value())
                on << i;
        }
        return on;
    }

    // The lines sent without the checksum characters of a module that uses checksums.
    QStringList sentWithoutChecksums() const
    {
        QStringList lines;
        // The checksum is the last two characters of a line: a nine-character output write comes
        // back as its seven characters, such as #010089. Use this just for lines that carry one,
        // or it cuts off data digits.
        for (const QString &line : sent())
            lines << line.chopped(2);
        return lines;
    }
};

// ---------------------------------------------------------------------------------------------
// Load and poll

struct LoadCase
{
    // One model with its poll interval in milliseconds and the lines its load sends, in order.
    const char *model;
    int interval;
    QStringList reads;
};

TEST_F(DigitalWindowsTest, LoadReadsTheSettingsThenPollsAndStartsTheTimer)
{
    // The load ends with the same $016 read that a poll makes, so the window opens showing live
    // data. The K389 reads its watchdog with $01Y before that.
    const std::vector<LoadCase> cases{
        {"K374", 300, {q("$012"), q("$01F"), q("$016")}},
        {"K383", 500, {q("$012"), q("$01F"), q("$016")}},
        {"K389", 300, {q("$012"), q("$01F"), q("$01Y"), q("$016")}},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.model);
        sim::Module &module = addModule(q(c.model), 1);
        bus.clearLog();
        DedicatedWindow *w = open<DedicatedWindow>(moduleKey(q(c.model), 1));
        EXPECT_EQ(sent(), c.reads);
        EXPECT_EQ(w->windowTitle(), q("ZOLT") + q(c.model));
        EXPECT_EQ(w->tmrTimer->interval(), c.interval);
        EXPECT_TRUE(w->tmrTimer->isActive());
        EXPECT_EQ(w->txtFirmware->text(), q("A1.20"));
        bus.clearLog();
        // A poll repeats the data read alone; the settings are read once, at load.
        w->tmrTimer_Timer();
        EXPECT_EQ(sent(), QStringList{q("$016")});
        // The window goes before its module, so that its running timer cannot poll an address that
        // no longer answers.
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(DigitalWindowsTest, InputWindowShowsBothBytesAndSixteenLamps)
{
    sim::Module &module = addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    // The first two digits are the upper byte: 12 is 0001 0010, lighting DIOH 1 and 4, and 34 is
    // 0011 0100, lighting DIOL 2, 4 and 5. The upper row's lamp numbers start at 8, so its lamp 1
    // is input 9.
    module.setRead(q("$6"), q("1234"));
    w->tmrTimer_Timer();
    EXPECT_EQ(w->LabDHv->text(), q("12"));
    EXPECT_EQ(w->LabDLv->text(), q("34"));
    EXPECT_EQ(lit(w->DIOL), (QList<int>{2, 4, 5}));
    EXPECT_EQ(lit(w->DIOH), (QList<int>{1, 4})) << "DI 9 and DI 12";
    EXPECT_EQ(w->DIOH[1]->Caption(), q("DI &9"));
    EXPECT_FALSE(w->DIOL[0]->isEnabled()) << "inputs cannot be toggled";
    click(w->DIOL[0]);
    EXPECT_FALSE(w->DIOL[0]->value());

    // A reply that is short, garbled or refused changes nothing.
    for (const char *reply : {"!12", "!12Z4", "?01"}) {
        SCOPED_TRACE(reply);
        // Z is no hexadecimal digit, so the second reply has the right length but no valid byte.
        // The values compared below are those left by the good poll of 1234.
        module.setReply(q("$6"), q(reply));
        w->tmrTimer_Timer();
        EXPECT_EQ(w->LabDLv->text(), q("34"));
        EXPECT_EQ(lit(w->DIOL), (QList<int>{2, 4, 5}));
    }
}

TEST_F(DigitalWindowsTest, OutputWindowShowsOutputsAndInputsAndKeepsTheOutputBits)
{
    sim::Module &module = addModule(q("K383"), 1);
    FormK383 *w = open<FormK383>(moduleKey(q("K383"), 1));
    // The first byte holds the outputs and the second the inputs: 81 is 1000 0001, so outputs 7
    // and 0 are on, and 03 means inputs 1 and 0.
    module.setRead(q("$6"), q("8103"));
    w->tmrTimer_Timer();
    EXPECT_EQ(lit(w->DIOH), (QList<int>{0, 7}));
    EXPECT_EQ(lit(w->DIOL), (QList<int>{0, 1}));
    EXPECT_EQ(w->LabDHv->text(), q("81"));
    EXPECT_EQ(w->LabDLv->text(), q("03"));
    // The outputs are kept as eight binary digits, output 7 first; a lamp click builds its write
    // from them, so a poll has to refresh them.
    EXPECT_EQ(w->OutputBits, q("10000001"));
    EXPECT_EQ(w->LabDH->text(), q("Data(Out)"));
    EXPECT_TRUE(w->DIOH[3]->isEnabled());
    EXPECT_FALSE(w->DIOL[3]->isEnabled());
}

// Each row of lamps reads from its highest number on the left to lamp 0 on the right, as the
// bits of its byte do; a two-row window shows the upper row above the lower one, each below its
// title and byte.
TEST_F(DigitalWindowsTest, LampsAreLaidOutInTheOrderOfTheirBits)
{
    struct Row
    {
        // The label above the row, which the window must place higher than the lamps.
        const char *title;
        const char *firstCaption; // lamp 0's; lamp i's number is i more
    };
    struct Case
    {
        const char *model;
        // Empty for a window with a single row, whose lamps are then the lower ones.
        std::optional<Row> upper;
        Row lower;
    };
    const std::vector<Case> cases{
        {"K374", Row{"Data", "DI &8"}, {"Data", "DI &0"}},
        {"K383", Row{"Data(Out)", "DO &0"}, {"Data(In)", "DI &0"}},
        {"K389", std::nullopt, {"Data", "DO &0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        sim::Module &module = addModule(q(c.model), 1);
        auto *w = open<DigitalWindow>(moduleKey(q(c.model), 1));
        w->show();
        // Lets the layout take effect after show; before that the positions compared below would
        // not be the final ones.
        QCoreApplication::processEvents();
        auto expectRow = [](const DigitalWindow::LampRow &lamps, QLabel *title, const Row &row) {
            EXPECT_EQ(title->text(), q(row.title));
            // Splits lamp 0's caption after the ampersand: "DI &8" gives the prefix "DI &" and the
            // number 8, so lamp 7 must read "DI &15".
            const QString first = q(row.firstCaption);
            const QString prefix = first.left(first.indexOf(u'&') + 1);
            const int number = first.mid(prefix.size()).toInt();
            for (int i = 0; i < 8; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(lamps[size_t(i)]->Caption(), prefix + QString::number(number + i));
                EXPECT_EQ(lamps[size_t(i)]->y(), lamps[0]->y());
                EXPECT_GT(lamps[size_t(i)]->y(), title->y());
                if (i > 0) {
                    // A higher lamp number stands further left, so x has to fall as i rises.
                    EXPECT_LT(lamps[size_t(i)]->x(), lamps[size_t(i - 1)]->x());
                }
            }
        };
        expectRow(w->DIOL, w->LabDL, c.lower);
        if (c.upper) {
            expectRow(w->DIOH, w->LabDH, *c.upper);
            // The whole upper row must clear the lower row's title, not just the lower lamps.
            EXPECT_LT(w->DIOH[0]->y(), w->LabDL->y());
        }
        w->close();
        bus.removeModule(module);
    }
}

// ---------------------------------------------------------------------------------------------
// Output and relay writes

struct WriteCase
{
    const char *name;
    // The module's checksum setting, which has no effect on the lines while init is set as well.
    bool checksum;
    bool init;
    const char *line; // the write as sent, without checksum
};

TEST_F(DigitalWindowsTest, OutputLampClickWritesAllEightOutputs)
{
    // The outputs start at 81, and turning on output 3 adds 08, which gives 89: the command
    // carries the whole byte, so outputs 7 and 0 must be in it. In the INIT state the command goes
    // to address 00 instead of 01.
    const std::vector<WriteCase> cases{
        {"plain", false, false, "#010089"},
        {"with checksum", true, false, "#010089"},
        {"INIT state", true, true, "#000089"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Module &module = addModule(q("K383"), 1, c.checksum, c.init);
        // Set before the window opens, so that its load picks up the outputs already on and the
        // click has bits to preserve.
        module.setRead(q("$6"), q("8100"));
        FormK383 *w = open<FormK383>(moduleKey(q("K383"), 1, c.checksum, c.init));
        bus.clearLog();
        click(w->DIOH[3]);
        // Lines in the INIT state carry no checksum even when the module is set to use one, so
        // nothing may be chopped from them.
        const bool checksummed = c.checksum && !c.init;
        EXPECT_EQ(checksummed ? sentWithoutChecksums() : sent(), QStringList{q(c.line)});
        // The write changes the output byte, and the input byte stays 00.
        EXPECT_EQ(module.readData(q("$6")), q("8900")) << "the module switched output 3";
        EXPECT_EQ(w->OutputBits, q("10001001"));
        EXPECT_TRUE(w->tmrTimer->isActive());
        w->unload();
        bus.removeModule(module);
    }
}

// A lamp clicked twice while its window polls, the second click coming in the pause that the
// lamp lets messages run in before the first one's Click: both are held, each for the state it
// was clicked to, and carried out in order once the poll is over; nothing more is written.
TEST_F(DigitalWindowsTest, TwoClicksOnALampDuringAPollWriteOnThenOff)
{
    sim::Module &module = addModule(q("K383"), 1);
    module.setRead(q("$6"), q("8100"));
    FormK383 *w = open<FormK383>(moduleKey(q("K383"), 1));
    bus.clearLog();
    duringNextWait([&] {
        // Posted before the first click, so it is already in the queue when that click's pause
        // lets messages run, and the second click lands inside the first.
        QMetaObject::invokeMethod(
            w, [w] { click(w->DIOH[3]); }, Qt::QueuedConnection);
        click(w->DIOH[3]);
    });
    w->tmrTimer_Timer();
    // The held clicks are carried out after the poll returns, through the event loop. The limit of
    // 20 rounds makes a window that does not become idle fail the checks below instead of hanging
    // the test.
    for (int i = 0; i < 20 && !w->idle(); ++i)
        QCoreApplication::processEvents();
    // Keeps the output writes and leaves out the poll's reads. From 81 the first click gives 89
    // and the second takes output 3 off again, giving 81; two writes of the same value would mean
    // that a click had lost its own state.
    EXPECT_EQ(sent().filter(QRegularExpression(q("^#0100"))),
              (QStringList{q("#010089"), q("#010081")}))
        << qPrintable(sent().join(u' '));
    EXPECT_FALSE(w->DIOH[3]->value());
    EXPECT_EQ(module.readData(q("$6")), q("8100"));
}

TEST_F(DigitalWindowsTest, UnansweredWriteIsTriedFourTimesOnceEachThenOneBox)
{
    struct Case
    {
        const char *model;
        bool checksum;
        std::function<void(DigitalWindow *)> clickLamp;
        const char *line;
    };
    const std::vector<Case> cases{
        {"K383", false, [](DigitalWindow *w) { click(w->DIOH[3]); }, "#010089"},
        {"K383", true, [](DigitalWindow *w) { click(w->DIOH[3]); }, "#010089"},
        {"K389", false, [](DigitalWindow *w) { click(w->DIOL[7]); }, "#010085"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.checksum ? " with checksum" : ""));
        sim::Module &module = addModule(q(c.model), 1, c.checksum);
        // Both models report the written byte first, though the K389 shows it in its lower row.
        // Relay 7 adds 80 to 05, hence the 85 expected for it.
        module.setRead(q("$6"), q(c.model) == q("K383") ? q("8100") : q("0500"));
        auto *w = open<DigitalWindow>(moduleKey(q(c.model), 1, c.checksum));
        // Silences just this write, and after the load, so that the window has read the outputs
        // before the tries begin.
        module.setSilent(q("#0100") + q(c.line).mid(5));
        bus.clearLog();
        dialogs.answerMsgBox();
        c.clickLamp(w);
        const QStringList lines = c.checksum ? sentWithoutChecksums() : sent();
        // The first try and its three repeats must be identical; an output toggled again at a
        // retry would change the byte.
        EXPECT_EQ(lines, QStringList(4, q(c.line)));
        if (c.checksum) {
            // Seven characters of command and two of checksum. A checksum appended to a line that
            // already had one would make it eleven.
            EXPECT_EQ(sent().first().size(), 9) << "exactly one checksum per try";
        }
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().prompt, q("Setup is invalid, please try again"));
        EXPECT_EQ(dialogs.shown().first().icon, MsgIcon::None);
        EXPECT_EQ(dialogs.shown().first().title, QString());
        EXPECT_TRUE(w->tmrTimer->isActive());
        // The count of boxes above is per case, so the record has to be empty for the next one.
        dialogs.clear();
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(DigitalWindowsTest, RelayWindowReadsAndSwitchesTheRelays)
{
    sim::Module &module = addModule(q("K389"), 1);
    module.setRead(q("$6"), q("0500"));
    FormK389 *w = open<FormK389>(moduleKey(q("K389"), 1));
    EXPECT_EQ(lit(w->DIOL), (QList<int>{0, 2}));
    EXPECT_EQ(w->LabDLv->text(), q("05"));
    EXPECT_EQ(w->DIOL[7]->Caption(), q("DO &7"));

    bus.clearLog();
    // Relay 7 adds 80 to the 05 read at load. The window shows 85 straight from the click, with no
    // read after the write.
    click(w->DIOL[7]);
    EXPECT_EQ(sent(), QStringList{q("#010085")});
    EXPECT_EQ(w->LabDLv->text(), q("85"));
    EXPECT_EQ(module.readData(q("$6")), q("8500"));

    // A write the module never takes: the lamps and byte show what was asked for until a read.
    module.setSilent(q("#010084"));
    dialogs.answerMsgBox();
    // Turning relay 0 off takes 85 to 84 in the window while the module stays at 85, so the next
    // poll lights lamp 0 again.
    click(w->DIOL[0]);
    EXPECT_EQ(w->LabDLv->text(), q("84"));
    w->tmrTimer_Timer();
    EXPECT_EQ(w->LabDLv->text(), q("85"));
    EXPECT_EQ(lit(w->DIOL), (QList<int>{0, 2, 7}));
}

// ---------------------------------------------------------------------------------------------
// The general update

struct UpdateCase
{
    const char *name;
    // Runs after the load and before the click, so it can change the boxes on the window or make
    // the module fail without disturbing the load.
    std::function<void(sim::Module &, DedicatedWindow *)> setUp;
    QStringList lines;
    // The boxes expected, in order; the test also queues one answer for each.
    QStringList prompts;
    const char *oldAddress; // txtOldAddress afterwards
    const char *address;    // the window's Address afterwards
};

TEST_F(DigitalWindowsTest, GeneralUpdateTriesCommandAndReadBackFourTimes)
{
    // After the % come the address the command goes to, the module's new address, 40, the rate
    // code and 00. The cases change one part at a time: rate index 4 turns 06 into 07, and a new
    // address typed in decimal as 10 is sent as 0A. The read-back then goes to the new address, as
    // $0A2. A refused command has no read-back, so its four tries make four lines, while an
    // unanswered read-back repeats both lines and makes eight.
    const QString config = q("%0101400600");
    const std::vector<UpdateCase> cases{
        {"accepted",
         [](sim::Module &, DedicatedWindow *) {},
         {config, q("$012")},
         {q("Configuration is successful!")},
         "01",
         "01"},
        {"new address",
         [](sim::Module &, DedicatedWindow *w) { w->txtNewAddress->setText(q("10")); },
         {q("%010A400600"), q("$0A2")},
         {q("Configuration is successful!")},
         "0A",
         "0A"},
        {"highest new address",
         [](sim::Module &, DedicatedWindow *w) { w->txtNewAddress->setText(q("255")); },
         {q("%01FF400600"), q("$FF2")},
         {q("Configuration is successful!")},
         "FF",
         "FF"},
        {"new rate refused outside the INIT state",
         [](sim::Module &, DedicatedWindow *w) { w->cboBaudRate->setCurrentIndex(4); },
         QStringList(4, q("%0101400700")),
         {q("Configuration Baud Rate and Checksum is invalid!")},
         "01",
         "01"},
        {"read-back unanswered",
         [](sim::Module &m, DedicatedWindow *) { m.setSilent(q("$2")); },
         {config, q("$012"), config, q("$012"), config, q("$012"), config, q("$012")},
         {q("Read Configuration is invalid!")},
         "01",
         "01"},
        {"read-back answered at the third try",
         [](sim::Module &m, DedicatedWindow *) {
             // One entry is used up per exchange, in order, and a default Fault lets its exchange
             // through. The first try loses the command's reply, the second and third lose the
             // read-back, and the fourth succeeds, so the third read-back falls on the last try
             // allowed.
             m.injectFault(sim::Fault::silent()); // the first command's reply
             m.injectFault(sim::Fault());
             m.injectFault(sim::Fault::silent()); // the first read-back
             m.injectFault(sim::Fault());
             m.injectFault(sim::Fault::silent());
         },
         {config, config, q("$012"), config, q("$012"), config, q("$012")},
         {q("Configuration is successful!")},
         "01",
         "01"},
    };
    for (const char *model : {"K374", "K389"}) {
        for (const UpdateCase &c : cases) {
            SCOPED_TRACE(std::string(model) + ": " + c.name);
            sim::Module &module = addModule(q(model), 1);
            DedicatedWindow *w = open<DedicatedWindow>(moduleKey(q(model), 1));
            c.setUp(module, w);
            // The load sets this flag on the K389. Left set, it would add the watchdog's write and
            // read-back to the lines, and the table shared with the K374 would not match.
            if (auto *relays = qobject_cast<FormK389 *>(w))
                relays->WdtChanged = false; // the watchdog step has a test of its own
            bus.clearLog();
            dialogs.clear();
            for (int i = 0; i < c.prompts.size(); ++i)
                dialogs.answerMsgBox();
            w->cmdGeneralUpdate->click();
            EXPECT_EQ(sent(), c.lines);
            EXPECT_EQ(dialogs.prompts(), c.prompts);
            for (const auto &box : dialogs.shown())
                EXPECT_EQ(box.title, box.prompt.startsWith(q("Configuration is successful"))
                                         ? q("Configuration is successful")
                                         : q("Configuration is invalid"));
            EXPECT_EQ(w->txtOldAddress->text(), q(c.oldAddress));
            EXPECT_EQ(w->Address, q(c.address));
            // Checked after failed updates too: polling must go on and Busy must be cleared
            // whichever way the update ends.
            EXPECT_TRUE(w->tmrTimer->isActive());
            EXPECT_FALSE(w->Busy);
            w->unload();
            bus.removeModule(module);
        }
    }
}

TEST_F(DigitalWindowsTest, UpdateInTheInitStateGoesToAddress00WithoutChecksum)
{
    // Address 05, with checksums set and in the INIT state, which the window marks with an
    // asterisk before the old address.
    sim::Module &module = addModule(q("K383"), 5, true, true);
    FormK383 *w = open<FormK383>(moduleKey(q("K383"), 5, true, true));
    EXPECT_EQ(w->txtOldAddress->text(), q("*05"));
    w->txtNewAddress->setText(q("7"));
    w->chkChecksum->setChecked(false);
    w->cboBaudRate->setCurrentIndex(5);
    bus.clearLog();
    dialogs.answerMsgBox();
    w->cmdGeneralUpdate->click();
    // The new address 07 is in the command, but the read-back goes to 00 again, not to 07 as it
    // would outside the INIT state. Rate index 5 is sent as 08 and accepted here, where a new rate
    // is refused in normal running.
    EXPECT_EQ(sent(), (QStringList{q("%0007400800"), q("$002")}));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful!")});
    EXPECT_EQ(w->txtOldAddress->text(), q("*07"));
    EXPECT_EQ(w->txtNewAddress->text(), q("07"));
    EXPECT_EQ(w->Address, q("07")) << "the module's, though its commands still go to 00";
    EXPECT_EQ(module.address(), q("07"));
    EXPECT_EQ(module.baudCode(), q("08"));
    bus.clearLog();
    w->tmrTimer_Timer();
    EXPECT_EQ(sent(), QStringList{q("$006")});
}

// ---------------------------------------------------------------------------------------------
// The relay window's watchdog

struct WatchdogCase
{
    const char *name;
    // The text as entered, in decimal and without leading zeros.
    const char *typed;
    std::optional<MsgResult> question; // the "Waring" box's answer, if it is asked
    std::function<void(sim::Module &)> setUp;
    QStringList lines; // after the configuration command and its read-back
    QStringList prompts;
    // What txtOldWDT shows afterwards: the value read back, or the loaded 0000 when nothing was
    // written.
    const char *oldWatchdog;
};

TEST_F(DigitalWindowsTest, RelayUpdateWritesTheWatchdogAndReadsItBack)
{
    const auto none = [](sim::Module &) {
    };
    const QString ok = q("Configuration is successful!");
    // The value is sent as four decimal digits, so 5 becomes 0005. The question comes for 5 and 19
    // but not for 0, which turns the watchdog off, nor for 20, the first value accepted without
    // it. Cancelling writes no watchdog and shows no further box. A failed configuration read-back
    // does not stop the watchdog step, so the last case shows one box for each result.
    const std::vector<WatchdogCase> cases{
        {"small, confirmed", "5", MsgResult::Ok, none, {q("$01X0005"), q("$01Y")}, {ok}, "0005"},
        {"small, cancelled", "5", MsgResult::Cancel, none, {}, {}, "0000"},
        {"off", "0", std::nullopt, none, {q("$01X0000"), q("$01Y")}, {ok}, "0000"},
        {"19, confirmed", "19", MsgResult::Ok, none, {q("$01X0019"), q("$01Y")}, {ok}, "0019"},
        {"20", "20", std::nullopt, none, {q("$01X0020"), q("$01Y")}, {ok}, "0020"},
        {"configuration read-back failed, watchdog set",
         "150",
         std::nullopt,
         [](sim::Module &m) { m.setSilent(q("$2")); },
         {q("$01X0150"), q("$01Y")},
         {q("Read Configuration is invalid!"), ok},
         "0150"},
    };
    for (const WatchdogCase &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Module &module = addModule(q("K389"), 1);
        FormK389 *w = open<FormK389>(moduleKey(q("K389"), 1));
        EXPECT_EQ(w->txtOldWDT->text(), q("0000"));
        EXPECT_EQ(w->txtNewWDT->text(), q("0000"));
        EXPECT_TRUE(w->WdtChanged) << "filled by the load: every Update writes the watchdog";
        w->txtNewWDT->setText(q(c.typed));
        c.setUp(module);
        bus.clearLog();
        dialogs.clear();
        // Answers are used in the order they are queued, and the question comes before the result
        // boxes, so its answer has to go in first.
        if (c.question)
            dialogs.answerMsgBox(*c.question);
        for (int i = 0; i < c.prompts.size(); ++i)
            dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        QStringList lines = sent();
        // Drops the configuration exchange, repeats included, so that the table lists the
        // watchdog's lines alone; the silent read-back of the last case would otherwise add four
        // pairs.
        lines.removeAll(q("%0101400600"));
        lines.removeAll(q("$012"));
        EXPECT_EQ(lines, c.lines);
        QStringList prompts = dialogs.prompts();
        if (c.question) {
            ASSERT_FALSE(prompts.isEmpty());
            // Takes the question off the list, which also proves it was the first box, and leaves
            // the result boxes to compare with the table.
            EXPECT_EQ(prompts.takeFirst(),
                      q("The comm WDT is too small, do you want to use the value?"));
            EXPECT_EQ(dialogs.shown().first().title, q("Waring"));
            EXPECT_EQ(dialogs.shown().first().buttons, platform::MsgButtons::OkCancel);
        }
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_EQ(w->txtOldWDT->text(), q(c.oldWatchdog));
        EXPECT_TRUE(w->tmrTimer->isActive());
        EXPECT_FALSE(w->Busy);
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(DigitalWindowsTest, RelayWatchdogBoxesEmptyWhenTheModuleDoesNotReportIt)
{
    // Silenced before the window opens, so it is the load's own watchdog read that fails. The
    // boxes must then stay empty, since 0000 would claim that the watchdog is off.
    addModule(q("K389"), 1).setSilent(q("$Y"));
    FormK389 *w = open<FormK389>(moduleKey(q("K389"), 1));
    EXPECT_EQ(w->txtOldWDT->text(), QString());
    EXPECT_EQ(w->txtNewWDT->text(), QString());
    // The button's object name differs from its member name, so a lookup by name has to use
    // Command1.
    EXPECT_EQ(w->cmdGeneralUpdate->objectName(), q("Command1"));
}

} // namespace
