// Where the calibration and LED display windows would go wrong as first designed, one row per
// fault: each row sets the fault up (an entry the device cannot take, a click or tick inside a
// wait, a port that fails, a reply too short to read, a module in its INIT state, a value the
// display has no digit for) and checks what the windows do instead.

#include "ServiceWindowsFixture.h"

#include "simulator/engine/Protocol.h"
#include "simulator/line/SimLine.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

namespace pic = protocol::ledpicture;

class ServiceWindowsMendTest;

struct MendRow
{
    const char *name;
    void (*scenario)(ServiceWindowsMendTest &);
};

void PrintTo(const MendRow &row, std::ostream *os)
{
    *os << row.name;
}

const char kFailure[] = "Calibration failure !";

class ServiceWindowsMendTest : public ServiceWindowsFixture,
                               public ::testing::WithParamInterface<MendRow>
{
public:
    // An offset entry that is no number, or beyond the four digits of the count, is sent as
    // nothing at all: the failure box, and the entry as typed, for the user to mend. An offset
    // that a port fault kept from the device stays too, with the port's one box.
    static void offsetNotSentStaysInTheEntry(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K302"), 1);
        t.openCalibration(key("K302", 1), "CJC", [&t](FormCalibration &w) {
            for (const char *entry : {"", "+", ".", "-.", "294.91", "590", "-590"}) {
                w.TextCJC->setText(q(entry));
                const qsizetype from = t.mark();
                t.dialogs.answerMsgBox();
                w.ComZero->click();
                EXPECT_THAT(t.linesSince(from), ElementsAre()) << entry;
                EXPECT_EQ(t.dialogs.prompts().last(), q(kFailure)) << entry;
                EXPECT_EQ(w.TextCJC->text(), q(entry));
            }
            w.TextCJC->setText(q("12.34"));
            t.lines.unplug(1);
            t.dialogs.clear();
            t.dialogs.answerMsgBox();
            w.ComZero->click();
            EXPECT_EQ(t.dialogs.prompts(), QStringList{q("Invalid Port Number !")});
            EXPECT_EQ(w.TextCJC->text(), q("12.34"));
            t.lines.unplug(1, false);

            // The largest magnitude the count holds still goes out.
            w.TextCJC->setText(q("-294.9"));
            const qsizetype from = t.mark();
            t.dialogs.answerMsgBox();
            w.ComZero->click();
            EXPECT_EQ(t.linesSince(from).value(0), q("$019-7FFF"));
        });
    }

    // A paste into the offset entry is judged as a whole, as typed keys are.
    static void pastedOffsetIsJudged(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K302"), 1);
        t.openCalibration(key("K302", 1), "CJC", [](FormCalibration &w) {
            w.TextCJC->clear();
            for (const char *paste : {"12-3", "600", "1.2.3", "5a"}) {
                w.TextCJC->insert(q(paste));
                EXPECT_EQ(w.TextCJC->text(), QString()) << paste;
            }
            w.TextCJC->insert(q("+12.5"));
            EXPECT_EQ(w.TextCJC->text(), q("+12.5"));
        });
    }

    // While Execute waits for the device, a second Execute or a tick of the timer does
    // nothing: the buttons are disabled.
    static void executeHoldsTheWindowWhileItWaits(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K302"), 1);
        t.openCalibration(key("K302", 1), "CJC", [&t](FormCalibration &w) {
            bool buttonsEnabled = true;
            bool stayed = false;
            QTimer::singleShot(0, &w, [&] {
                buttonsEnabled = w.ComZero->isEnabled() || w.Command1->isEnabled() ||
                                 w.Command2->isEnabled() || w.ComCTrim[0]->isEnabled();
                w.ComZero_Click();
                w.Timer1_Timer();
                stayed = w.loaded() && w.executing();
            });
            const qsizetype from = t.mark();
            t.dialogs.answerMsgBox();
            w.ComZero->click();
            EXPECT_FALSE(buttonsEnabled);
            EXPECT_TRUE(stayed);
            EXPECT_THAT(t.linesSince(from),
                        ElementsAre(q("$019+0000"), q("$013"), q("$013"), q("$013")));
            EXPECT_EQ(t.dialogs.prompts(), QStringList{q("Calibration is successful !")});
            EXPECT_TRUE(w.ComZero->isEnabled());
            EXPECT_TRUE(w.Command1->isEnabled());
        });
    }

    // A wait that runs out without the device answering is a failure, not a success.
    static void waitWithoutReplyIsAFailure(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K302"), 1).setSilent(q("$2"));
        t.openCalibration(key("K302", 1), "Zero", [&t](FormCalibration &w) {
            const qint64 before = t.clock.nowMs();
            t.dialogs.answerMsgBox();
            w.ComZero->click();
            EXPECT_GE(t.clock.nowMs() - before, 30000);
            EXPECT_LT(t.clock.nowMs() - before, 32000);
            EXPECT_EQ(t.dialogs.prompts(), QStringList{q(kFailure)});
        });
    }

    // A tick that comes while an exchange runs sends nothing and reads no reply of another
    // command.
    static void tickDuringAnExchangeDoesNothing(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K302"), 1);
        t.openCalibration(key("K302", 1), "CJC", [&t](FormCalibration &w) {
            w.LabCJCv->setText(q("+0020.0"));
            t.main->Instring = q(">+9999.9");
            t.main->transing = true;
            const qsizetype from = t.mark();
            w.Timer1_Timer();
            t.main->transing = false;
            EXPECT_THAT(t.linesSince(from), ElementsAre());
            EXPECT_EQ(w.LabCJCv->text(), q("+0020.0"));
        });
    }

    // A port that fails stops the readings with one box; a step of the user that gets through
    // starts them again.
    static void portErrorStopsTheReadingsWithOneBox(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K337"), 3);
        t.openCalibration(key("K337", 3), "Start", [&t](FormCalibration &w) {
            w.Timer1_Timer();
            ASSERT_EQ(w.LabStartup->text(), q("+05.000"));
            t.lines.unplug(1);
            t.dialogs.answerMsgBox();
            w.Timer1_Timer();
            EXPECT_EQ(t.dialogs.prompts(), QStringList{q("Invalid Port Number !")});
            EXPECT_FALSE(w.Timer1->isActive());
            t.lines.unplug(1, false);
            const qsizetype from = t.mark();
            w.ComCTrim[0]->click();
            EXPECT_THAT(t.linesSince(from), ElementsAre(q("$037+05.005")));
            EXPECT_TRUE(w.Timer1->isActive());
        });
    }

    // A step pressed while a reading waits for its reply starts no second exchange and is not
    // lost: it is carried out once the reading is over.
    static void pressDuringAReadingIsCarriedOutAfterIt(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K337"), 3);
        t.openCalibration(key("K337", 3), "Start", [&t](FormCalibration &w) {
            w.Timer1_Timer();
            ASSERT_EQ(w.LabStartup->text(), q("+05.000"));
            t.bus.module(3)->injectFault(sim::Fault::late(50));
            QTimer::singleShot(0, &w, [&w] { w.ComCTrim[0]->click(); });
            const qsizetype from = t.mark();
            w.Timer1_Timer();
            QCoreApplication::processEvents();
            EXPECT_THAT(t.linesSince(from), ElementsAre(q("$036"), q("$037+05.005")));
        });
    }

    // A start-up step with no number shown sends nothing.
    static void startUpStepWithoutANumberSendsNothing(ServiceWindowsMendTest &t)
    {
        sim::Module &k361 = t.bus.addModule(q("K361"), 2);
        t.main->AOtype = q("00");
        t.openCalibration(key("K361", 2), "Start", [&](FormCalibration &w) {
            qsizetype from = t.mark();
            w.ComCTrim[0]->click(); // before the first read-back
            EXPECT_THAT(t.linesSince(from), ElementsAre());
            k361.setRead(q("$6"), q("?5.0"));
            w.Timer1_Timer();
            EXPECT_EQ(w.LabStartup->text(), q("?5.0"));
            from = t.mark();
            w.ComCTrim[1]->click();
            EXPECT_THAT(t.linesSince(from), ElementsAre());
        });
    }

    // A reply too short to hold a value leaves the reading as it was.
    static void shortReplyLeavesTheReading(ServiceWindowsMendTest &t)
    {
        sim::Module &k348 = t.bus.addModule(q("K348"), 4);
        k348.setChecksum(true);
        t.openCalibration(key("K348", 4, '!', '!', true), "CJC", [&](FormCalibration &w) {
            w.Timer1_Timer();
            ASSERT_EQ(w.LabCJCv->text(), q("+0025.3"));
            k348.setReply(q("$3"), q(">"));
            w.Timer1_Timer();
            EXPECT_EQ(w.LabCJCv->text(), q("+0025.3"));
        });
        sim::Module &k361 = t.bus.addModule(q("K361"), 2);
        t.openCalibration(key("K361", 2), "Start", [&](FormCalibration &w) {
            w.Timer1_Timer();
            ASSERT_EQ(w.LabStartup->text(), q("05.000"));
            k361.setReply(q("$6"), q("!02"));
            w.Timer1_Timer();
            EXPECT_EQ(w.LabStartup->text(), q("05.000"));
        });
    }

    // A module in its INIT state is addressed at 00, as every other window addresses it.
    static void ledOfAModuleInItsInitState(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K394N"), 3).setInitState(true);
        const qsizetype from = t.mark();
        t.openLed(key("K394N", 3, '!', '!', false, true), [&t](FormLED &w) {
            w.Text1->setText(q("42"));
            w.ComSend->click();
            EXPECT_EQ(w.shownPositions()[1], (protocol::LedPosition{2, pic::kPoint}));
        });
        EXPECT_THAT(t.linesSince(from), ElementsAre(q("$0082"), q("$00942.000")));
    }

    // The empty entry of the five-digit display is sent as a point and five zeros; the point
    // has no digit before it, so no position shows it.
    static void ledValueWithAPointFirst(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K394D"), 2);
        t.openLed(key("K394D", 2), [&t](FormLED &w) {
            const qsizetype from = t.mark();
            w.ComSend->click();
            EXPECT_THAT(t.linesSince(from), ElementsAre(q("$029.00000")));
            for (const protocol::LedPosition &p : w.shownPositions())
                EXPECT_EQ(p, (protocol::LedPosition{pic::kZero, pic::kEmpty}));
        });
    }

    // An entry of the half-digit display without a point gets one after its digits: 3 is
    // shown as 3, not as 30000, and 2 does not become 20000, beyond the display.
    static void ledEntryWithoutAPoint(ServiceWindowsMendTest &t)
    {
        t.bus.addModule(q("K325D"), 1);
        t.openLed(key("K325D", 1), [&t](FormLED &w) {
            const qsizetype from = t.mark();
            for (const char *entry : {"3", "2", "12346"}) {
                w.Text1->setText(q(entry));
                w.ComSend->click();
            }
            EXPECT_THAT(t.linesSince(from),
                        ElementsAre(q("$019+03.000"), q("$019+02.000"), q("$019+12346.")));
        });
    }
};

TEST_P(ServiceWindowsMendTest, Holds)
{
    GetParam().scenario(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServiceWindowsMendTest,
    ::testing::Values(
        MendRow{"OffsetNotSentStaysInTheEntry",
                &ServiceWindowsMendTest::offsetNotSentStaysInTheEntry},
        MendRow{"PastedOffsetIsJudged", &ServiceWindowsMendTest::pastedOffsetIsJudged},
        MendRow{"ExecuteHoldsTheWindowWhileItWaits",
                &ServiceWindowsMendTest::executeHoldsTheWindowWhileItWaits},
        MendRow{"WaitWithoutReplyIsAFailure", &ServiceWindowsMendTest::waitWithoutReplyIsAFailure},
        MendRow{"TickDuringAnExchangeDoesNothing",
                &ServiceWindowsMendTest::tickDuringAnExchangeDoesNothing},
        MendRow{"PortErrorStopsTheReadingsWithOneBox",
                &ServiceWindowsMendTest::portErrorStopsTheReadingsWithOneBox},
        MendRow{"PressDuringAReadingIsCarriedOutAfterIt",
                &ServiceWindowsMendTest::pressDuringAReadingIsCarriedOutAfterIt},
        MendRow{"StartUpStepWithoutANumberSendsNothing",
                &ServiceWindowsMendTest::startUpStepWithoutANumberSendsNothing},
        MendRow{"ShortReplyLeavesTheReading", &ServiceWindowsMendTest::shortReplyLeavesTheReading},
        MendRow{"LedOfAModuleInItsInitState", &ServiceWindowsMendTest::ledOfAModuleInItsInitState},
        MendRow{"LedValueWithAPointFirst", &ServiceWindowsMendTest::ledValueWithAPointFirst},
        MendRow{"LedEntryWithoutAPoint", &ServiceWindowsMendTest::ledEntryWithoutAPoint}),
    [](const ::testing::TestParamInfo<MendRow> &info) { return std::string(info.param.name); });

} // namespace
