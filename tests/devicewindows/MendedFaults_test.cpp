// Where the old windows went wrong, one row per fault: each row sets the fault up (a silent or
// refusing module, a port held elsewhere, a window closed mid-exchange, ticks inside waits,
// a text the module cannot take) and checks what the windows do instead.

#include "FaultTable.h"
#include "WindowsFixture.h"

#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k383/FormK383.h"
#include "devicewindows/k389/FormK389.h"
#include "simulator/line/SimLine.h"

namespace {

using sim::Fault;

class MendedFaultTest;
using FaultRow = FaultTableRow<MendedFaultTest>;

class MendedFaultTest : public WindowsFixture, public ::testing::WithParamInterface<FaultRow>
{
public:
    // An earlier reply, of this opening or of an earlier one, never passes for this one's.
    static void noStaleReply(MendedFaultTest &t)
    {
        t.addModule(q("K374"), 1);
        FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
        t.dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        ASSERT_EQ(t.dialogs.prompts().last(), q("Configuration is successful!"));
        t.bus.module(1)->setSilent(q("$2"));
        w->trans(q("$012"), false);
        EXPECT_EQ(w->Instring, QString());
        w->unload();

        t.lines.hold(1);
        t.dialogs.answerMsgBox(); // the port's box
        w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
        EXPECT_EQ(w->Instring, QString());
        // The user's click tries the port again; still held, it has its box and sends nothing.
        t.bus.clearLog();
        t.dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(t.dialogs.prompts().last(), q("Port already open !"));
        EXPECT_EQ(w->Instring, QString());
        EXPECT_TRUE(t.sent().isEmpty());
    }

    // A port that cannot be opened: one box, no reads, no polls.
    static void portThatCannotBeOpened(MendedFaultTest &t)
    {
        const std::vector<std::pair<std::function<void()>, const char *>> cases{
            {[&t] { t.lines.hold(1); }, "Port already open !"},
            {[&t] { t.lines.unplug(1); }, "Invalid Port Number !"},
        };
        t.addModule(q("K374"), 1);
        for (const auto &[makeUnusable, prompt] : cases) {
            SCOPED_TRACE(prompt);
            makeUnusable();
            t.bus.clearLog();
            t.dialogs.clear();
            t.dialogs.answerMsgBox();
            FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
            EXPECT_EQ(t.dialogs.prompts(), QStringList{q(prompt)});
            EXPECT_EQ(t.dialogs.shown().first().icon, platform::MsgIcon::Critical);
            EXPECT_FALSE(w->tmrTimer->isActive());
            w->tmrTimer_Timer();
            EXPECT_TRUE(t.sent().isEmpty());
            w->unload();
            t.lines.hold(1, false);
            t.lines.unplug(1, false);
        }
    }

    // A port lost while the window is open ends the poll with one box; the timer stays off
    // until the user acts, and the user's action ends with one box again. Opened again once
    // the port is back, the window reads and polls its module as at any opening.
    static void portLostWhileOpen(MendedFaultTest &t)
    {
        t.addModule(q("K374"), 1);
        FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
        t.lines.unplug(1);
        t.dialogs.answerMsgBox();
        w->tmrTimer_Timer();
        EXPECT_FALSE(w->tmrTimer->isActive());
        w->tmrTimer_Timer(); // a tick already on its way
        EXPECT_EQ(t.dialogs.prompts(), QStringList{q("Invalid Port Number !")});
        t.dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(t.dialogs.prompts(),
                  (QStringList{q("Invalid Port Number !"), q("Invalid Port Number !")}));
        EXPECT_FALSE(w->tmrTimer->isActive());
        w->unload();

        t.lines.unplug(1, false);
        t.bus.clearLog();
        w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
        EXPECT_EQ(t.sent(), (QStringList{q("$012"), q("$01F"), q("$016")}));
        EXPECT_TRUE(w->tmrTimer->isActive());
        t.bus.clearLog();
        w->tmrTimer_Timer();
        EXPECT_EQ(t.sent(), QStringList{q("$016")});
        EXPECT_EQ(t.dialogs.prompts().size(), 2) << "no box of the lost port again";
    }

    // The checksum goes on the line, not onto the caller's text: a retry carries one.
    static void checksumOnACopy(MendedFaultTest &t)
    {
        t.addModule(q("K374"), 0, true);
        FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 0, true));
        t.bus.clearLog();
        const QString command = q("$002");
        w->trans(command, true);
        w->trans(command, true);
        EXPECT_EQ(t.sent(), (QStringList{q("$002B6"), q("$002B6")}));
        EXPECT_EQ(command, q("$002"));
    }

    // A reply ends at its first carriage return, even when a later chunk ends with another.
    static void replyEndsAtFirstCarriageReturn(MendedFaultTest &t)
    {
        t.addModule(q("K374"), 1);
        FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
        t.bus.setLineReply(q("$016"), "!1234\r5678\r");
        w->trans(q("$016"), false);
        EXPECT_EQ(w->Instring, q("!1234"));
    }

    // Closing in any way, the relay window too, while a poll waits: the wait ends at once,
    // nothing more is sent, no box shows, the port is free.
    static void closingWhileAPollWaits(MendedFaultTest &t)
    {
        const std::vector<std::pair<const char *, std::function<void(QDialog *)>>> closings{
            {"close box",
             [](QDialog *w) {
                 w->close();
             }},
            {"Escape",
             [](QDialog *w) {
                 w->reject();
             }},
            {"unload",
             [](QDialog *w) {
                 static_cast<platform::Form *>(w)->unload();
             }},
        };
        for (const char *model : {"K374", "K389"}) {
            sim::Module &module = t.addModule(q(model), 1);
            for (const auto &[how, closeWindow] : closings) {
                SCOPED_TRACE(std::string(model) + ", " + how);
                module.clearReplies();
                DedicatedWindow *w = t.open<DedicatedWindow>(t.moduleKey(q(model), 1));
                module.setSilent(q("$6"));
                t.bus.clearLog();
                const qint64 before = t.clock.nowMs();
                t.duringNextWait([&] { closeWindow(w); });
                w->tmrTimer_Timer();
                EXPECT_EQ(t.sent(), QStringList{q("$016")});
                EXPECT_LT(t.clock.nowMs() - before, 50) << "the wait ended at once";
                EXPECT_FALSE(w->bool_);
                EXPECT_FALSE(w->loaded());
                EXPECT_EQ(t.lines.openLine(1), nullptr);
                EXPECT_TRUE(t.dialogs.shown().isEmpty());
            }
            t.bus.removeModule(module);
        }
    }

    // An Update whose command waits when the window closes sends no read-back, shows no box.
    static void closingWhileAnUpdateWaits(MendedFaultTest &t)
    {
        t.addModule(q("K374"), 1).setSilent(q("%01400600"));
        FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
        t.bus.clearLog();
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (!t.sent().isEmpty() && w->loaded())
                w->close();
        });
        closer.start();
        w->cmdGeneralUpdate->click();
        closer.stop();
        EXPECT_EQ(t.sent(), QStringList{q("%0101400600")});
        EXPECT_TRUE(t.dialogs.shown().isEmpty());
    }

    // A silent module and ticks far more often than its waits: no tick or click starts an
    // exchange inside the waiting one (each would go one level deeper, without end).
    static void silentModuleWithFastTicks(MendedFaultTest &t)
    {
        t.addModule(q("K374"), 1).setSilent(q("$6"));
        FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
        t.bus.clearLog();
        int depth = 0;
        int deepest = 0;
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            deepest = std::max(deepest, ++depth);
            w->tmrTimer_Timer();
            w->cmdGeneralUpdate->click();
            --depth;
        });
        ticker.start();
        for (int i = 0; i < 3; ++i)
            w->tmrTimer_Timer();
        ticker.stop();
        EXPECT_GT(ticks, 3) << "ticks came during the waits";
        EXPECT_EQ(deepest, 1);
        // The Updates pressed during the first poll wait to be carried out from the event
        // loop; the ticks after it skip until they have been.
        EXPECT_EQ(t.sent(), QStringList{q("$016")});
    }

    // A relay read inside a slow one would find no reply and report the module as failed.
    static void slowRelayReadWithFastTicks(MendedFaultTest &t)
    {
        sim::Module &module = t.addModule(q("K389"), 1);
        module.setRead(q("$6"), q("0500"));
        FormK389 *w = t.open<FormK389>(t.moduleKey(q("K389"), 1));
        module.injectFault(Fault::late(60), sim::FaultScope::Persistent);
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] { w->tmrTimer_Timer(); });
        ticker.start();
        w->tmrTimer_Timer();
        ticker.stop();
        EXPECT_TRUE(t.dialogs.shown().isEmpty());
        EXPECT_EQ(w->LabDLv->text(), q("05"));
        EXPECT_TRUE(w->tmrTimer->isActive());
    }

    // Waits do not spin: a silent exchange lets messages run every few milliseconds of its
    // 200 and of the 300 before it in which the load's unanswered poll could still be answered,
    // and the event pause is short and ends on time.
    static void waitsDoNotSpin(MendedFaultTest &t)
    {
        t.addModule(q("K374"), 1).setSilent(q("$6"));
        FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
        int passes = 0;
        QTimer counter;
        counter.setInterval(0);
        QObject::connect(&counter, &QTimer::timeout, [&] { ++passes; });
        counter.start();
        w->trans(q("$016"), false);
        const int exchangePasses = passes;
        passes = 0;
        const qint64 before = t.clock.nowMs();
        w->eventPause();
        const qint64 paused = t.clock.nowMs() - before;
        counter.stop();
        EXPECT_GT(exchangePasses, 0);
        EXPECT_LE(exchangePasses, 50);
        EXPECT_GT(passes, 0);
        EXPECT_GE(paused, DedicatedWindow::kEventPauseMs);
        EXPECT_LE(paused, DedicatedWindow::kEventPauseMs + 5);
    }

    // The Update sends nothing that the module cannot take: an empty, too large or broken
    // new address, or no baud rate chosen.
    static void updateWithAnUnsendableField(MendedFaultTest &t)
    {
        const std::vector<std::tuple<const char *, const char *, int>> cases{
            {"empty address", "", 3},
            {"address beyond 255", "256", 3}, // written by code, past the key rule
            {"address not a whole number", "1.5", 3},
            {"no baud rate", "1", -1},
        };
        t.addModule(q("K374"), 1);
        FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
        for (const auto &[name, address, baud] : cases) {
            SCOPED_TRACE(name);
            w->txtNewAddress->setText(q(address));
            w->cboBaudRate->setCurrentIndex(baud);
            t.bus.clearLog();
            t.dialogs.clear();
            t.dialogs.answerMsgBox();
            w->cmdGeneralUpdate->click();
            EXPECT_TRUE(t.sent().isEmpty());
            EXPECT_EQ(t.dialogs.prompts(),
                      QStringList{q("Configuration Baud Rate and Checksum is invalid!")});
            EXPECT_TRUE(w->tmrTimer->isActive());
            EXPECT_FALSE(w->Busy);
        }
    }

    // A watchdog that is no number of tenths of a second is not sent.
    static void watchdogThatIsNoNumber(MendedFaultTest &t)
    {
        t.addModule(q("K389"), 1);
        FormK389 *w = t.open<FormK389>(t.moduleKey(q("K389"), 1));
        for (const char *typed : {"1a", "", "-5"}) {
            SCOPED_TRACE(typed);
            w->txtNewWDT->setText(q(typed));
            w->WdtChanged = true;
            t.bus.clearLog();
            t.dialogs.clear();
            t.dialogs.answerMsgBox();
            w->cmdGeneralUpdate->click();
            EXPECT_EQ(t.sent(), (QStringList{q("%0101400600"), q("$012")}));
            EXPECT_EQ(t.dialogs.prompts(), QStringList{q("Configuration is invalid!")});
        }
    }

    // Before any poll has read the outputs, a click still sends all eight of them.
    static void outputByteBeforeAnyPoll(MendedFaultTest &t)
    {
        t.addModule(q("K383"), 1).setReply(q("$6"), q("?01"));
        FormK383 *w = t.open<FormK383>(t.moduleKey(q("K383"), 1));
        w->OutputBits.clear(); // no poll of this run has read the outputs
        t.bus.clearLog();
        click(w->DIOH[0]);
        EXPECT_EQ(t.sent(), QStringList{q("#010001")});
    }

    // A baud code outside the list selects nothing; a short or garbled one is a failed read,
    // tried again.
    static void baudCodesOutsideTheList(MendedFaultTest &t)
    {
        const std::vector<std::tuple<const char *, int, int>> cases{
            {"!01400800", 1, 5}, {"!01400F00", 1, -1}, {"!01401A00", 1, -1},
            {"!0140", 4, -1},    {"!0140Z600", 4, -1}, {"?01", 4, -1},
        };
        for (const auto &[reply, tries, index] : cases) {
            SCOPED_TRACE(reply);
            sim::Module &module = t.addModule(q("K374"), 1);
            module.setReply(q("$2"), q(reply));
            t.bus.clearLog();
            FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1));
            EXPECT_EQ(t.sent().count(q("$012")), tries);
            EXPECT_EQ(w->cboBaudRate->currentIndex(), index);
            EXPECT_TRUE(w->tmrTimer->isActive());
            w->unload();
            t.bus.removeModule(module);
        }
    }

    // After a refused Update the checksum box shows the module's setting: the load's own tick
    // is no change of the user's, and a change the module refused is taken back.
    static void checksumBoxAfterARefusedUpdate(MendedFaultTest &t)
    {
        sim::Module &withChecksum = t.addModule(q("K374"), 1, true);
        FormK374 *w = t.open<FormK374>(t.moduleKey(q("K374"), 1, true));
        EXPECT_FALSE(w->ChecksumChanged);
        withChecksum.setReply(q("%0101400640"), q("?01"));
        t.dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        EXPECT_TRUE(w->chkChecksum->isChecked());
        w->unload();
        t.bus.removeModule(withChecksum);

        sim::Module &init = t.addModule(q("K374"), 2, false, true);
        w = t.open<FormK374>(t.moduleKey(q("K374"), 2, false, true));
        w->chkChecksum->setChecked(true);
        init.setReply(q("%0002400640"), q("?00"));
        t.dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        EXPECT_FALSE(w->chkChecksum->isChecked());

        init.clearReplies();
        w->chkChecksum->setChecked(true);
        t.dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(t.dialogs.prompts().last(), q("Configuration is successful!"));
        EXPECT_TRUE(w->chkChecksum->isChecked());
        EXPECT_FALSE(w->ChecksumChanged);
        EXPECT_TRUE(init.checksumEnabled());
    }

    // A watchdog the module refuses is a failure, although its read-back answers.
    static void refusedWatchdog(MendedFaultTest &t)
    {
        t.addModule(q("K389"), 1).setReply(q("$X0150"), q("?01"));
        FormK389 *w = t.open<FormK389>(t.moduleKey(q("K389"), 1));
        w->txtNewWDT->setText(q("150"));
        t.bus.clearLog();
        t.dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(t.sent().mid(2), (QStringList{q("$01X0150"), q("$01Y")}));
        EXPECT_EQ(t.dialogs.prompts(), QStringList{q("Configuration is invalid!")});
        EXPECT_EQ(w->txtOldWDT->text(), q("0000"));
    }

    // The relay read's box shows once, and again only after a read has succeeded.
    static void relayReadBoxOnce(MendedFaultTest &t)
    {
        sim::Module &module = t.addModule(q("K389"), 1);
        module.setSilent(q("$6"));
        t.dialogs.answerMsgBox();
        FormK389 *w = t.open<FormK389>(t.moduleKey(q("K389"), 1));
        EXPECT_EQ(t.dialogs.prompts(), QStringList{q("Setup is invalid, please try again")});
        EXPECT_EQ(w->LabDLv->text(), QString());
        w->tmrTimer_Timer();
        w->tmrTimer_Timer();
        EXPECT_EQ(t.dialogs.prompts().size(), 1);

        module.clearReplies();
        w->tmrTimer_Timer();
        EXPECT_EQ(w->LabDLv->text(), q("00"));
        module.setSilent(q("$6"));
        t.dialogs.answerMsgBox();
        w->tmrTimer_Timer();
        EXPECT_EQ(t.dialogs.prompts().size(), 2);
        EXPECT_TRUE(w->tmrTimer->isActive());
    }
};

TEST_P(MendedFaultTest, WindowsDoTheSoundThing)
{
    GetParam().scenario(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MendedFaultTest,
    ::testing::Values(
        FaultRow{"NoStaleReply", &MendedFaultTest::noStaleReply},
        FaultRow{"PortThatCannotBeOpened", &MendedFaultTest::portThatCannotBeOpened},
        FaultRow{"PortLostWhileOpen", &MendedFaultTest::portLostWhileOpen},
        FaultRow{"ChecksumOnACopy", &MendedFaultTest::checksumOnACopy},
        FaultRow{"ReplyEndsAtFirstCarriageReturn",
                 &MendedFaultTest::replyEndsAtFirstCarriageReturn},
        FaultRow{"ClosingWhileAPollWaits", &MendedFaultTest::closingWhileAPollWaits},
        FaultRow{"ClosingWhileAnUpdateWaits", &MendedFaultTest::closingWhileAnUpdateWaits},
        FaultRow{"SilentModuleWithFastTicks", &MendedFaultTest::silentModuleWithFastTicks},
        FaultRow{"SlowRelayReadWithFastTicks", &MendedFaultTest::slowRelayReadWithFastTicks},
        FaultRow{"WaitsDoNotSpin", &MendedFaultTest::waitsDoNotSpin},
        FaultRow{"UpdateWithAnUnsendableField", &MendedFaultTest::updateWithAnUnsendableField},
        FaultRow{"WatchdogThatIsNoNumber", &MendedFaultTest::watchdogThatIsNoNumber},
        FaultRow{"OutputByteBeforeAnyPoll", &MendedFaultTest::outputByteBeforeAnyPoll},
        FaultRow{"BaudCodesOutsideTheList", &MendedFaultTest::baudCodesOutsideTheList},
        FaultRow{"ChecksumBoxAfterARefusedUpdate",
                 &MendedFaultTest::checksumBoxAfterARefusedUpdate},
        FaultRow{"RefusedWatchdog", &MendedFaultTest::refusedWatchdog},
        FaultRow{"RelayReadBoxOnce", &MendedFaultTest::relayReadBoxOnce}),
    faultRowName);

} // namespace
