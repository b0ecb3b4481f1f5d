// The window template, seen through the K374's and K389's windows: the window's own exchange,
// the General Setting frame filled from the key and the module, the new address's key rule,
// the port's failures, the closing steps and the guard against exchanges inside exchanges.

#include "WindowsFixture.h"

#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k389/FormK389.h"
#include "simulator/line/SimLine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

using sim::Fault;

class TemplateTest : public WindowsFixture
{
protected:
    // The window's exchange of one command; returns the reply it left.
    static QString exchange(DedicatedWindow *w, const QString &command, bool checksum = false)
    {
        w->trans(command, checksum);
        return w->Instring;
    }

    static void type(QLineEdit *box, int key, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    }
};

// ---------------------------------------------------------------------------------------------
// The exchange

struct ReplyCase
{
    const char *name;
    std::function<void(sim::Module &)> setUp; // the module's answer to "$01Q"
    const char *instring;
};

TEST_F(TemplateTest, ExchangeTakesTheReplyUpToItsFirstCarriageReturnOrNone)
{
    const std::vector<ReplyCase> cases{
        {"in one piece", [](sim::Module &m) { m.setReply(q("$Q"), q("!01ok")); }, "!01ok"},
        {"in pieces",
         [](sim::Module &m) {
             m.setReply(q("$Q"), q("!01ok"));
             m.injectFault(Fault::chunked(2, 30));
         },
         "!01ok"},
        {"bytes after the carriage return",
         [](sim::Module &m) {
             m.setReply(q("$Q"), q("!01ok"));
             m.injectFault(Fault::withTrailing("34\r"));
         },
         "!01ok"},
        {"one character in time",
         [](sim::Module &m) {
             m.setReply(q("$Q"), q("!"));
             m.injectFault(Fault::withoutCarriageReturn());
         },
         ""},
        {"no carriage return",
         [](sim::Module &m) {
             m.setReply(q("$Q"), q("!01ok"));
             m.injectFault(Fault::withoutCarriageReturn());
         },
         ""},
        {"too late", [](sim::Module &m) { m.injectFault(Fault::late(150)); }, ""},
        {"refused", [](sim::Module &) {}, "?01"},
    };
    sim::Module &module = addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        module.clearReplies();
        module.clearFaults();
        EXPECT_EQ(exchange(w, q("$012")), q("!01400600")) << "an answered exchange first";
        c.setUp(module);
        EXPECT_EQ(exchange(w, q("$01Q")), q(c.instring)) << "never the earlier reply";
    }
}

TEST_F(TemplateTest, ChecksumGoesOnTheLineOnceAndTheCallersTextStaysAsItWas)
{
    addModule(q("K374"), 0, true);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 0, true));
    bus.clearLog();
    const QString command = q("$002");
    w->trans(command, true);
    w->trans(command, true); // a retry with the same text
    EXPECT_EQ(sent(), (QStringList{q("$002B6"), q("$002B6")}));
    EXPECT_EQ(command, q("$002"));
    EXPECT_TRUE(w->Instring.startsWith(q("!00")));
}

TEST_F(TemplateTest, RelayWindowWaitsAsLongAsTheMainWindowsTimeOutSays)
{
    sim::Module &module = addModule(q("K389"), 1);
    FormK389 *w = open<FormK389>(moduleKey(q("K389"), 1));
    main->TextTimeOut->clear();
    module.injectFault(Fault::late(50));
    EXPECT_EQ(exchange(w, q("$012")), QString()) << "10 ms";
    EXPECT_EQ(main->TextTimeOut->text(), q("10")) << "an empty box gets 10 first";
    main->TextTimeOut->setText(q("100"));
    module.injectFault(Fault::late(50));
    EXPECT_EQ(exchange(w, q("$012")), q("!01400600"));
    main->TextTimeOut->setText(q("abc"));
    bus.clearLog();
    EXPECT_EQ(exchange(w, q("$012")), QString());
    EXPECT_TRUE(sent().isEmpty()) << "no time-out, no exchange";
}

// ---------------------------------------------------------------------------------------------
// The General Setting frame

struct KeyCase
{
    const char *key;
    bool checksumUsed;
    bool boxTicked;
    const char *oldAddress;
    const char *newAddress;
    bool changeable; // baud rate and checksum box enabled
    const char *firstCommand;
};

TEST_F(TemplateTest, GeneralFrameFollowsTheKey)
{
    const std::vector<KeyCase> cases{
        {"_0001!!1AK374", false, false, "1A", "26", false, "$1A2"},
        {"_1001!!FFK374", true, true, "FF", "255", false, "$FF2E2"},
        {"*1001!!05K374", false, true, "*05", "05", true, "$002"},
        {"_0001!!00K374", false, false, "00", "00", false, "$002"},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.key);
        const protocol::ModuleKey key = *protocol::ModuleKey::parse(q(c.key));
        sim::Module &module =
            addModule(q("K374"), key.address.toInt(nullptr, 16), key.checksumDigit, key.init);
        bus.clearLog();
        FormK374 *w = open<FormK374>(q(c.key));
        EXPECT_EQ(w->Checksum, c.checksumUsed);
        EXPECT_EQ(w->chkChecksum->isChecked(), c.boxTicked);
        EXPECT_EQ(w->txtOldAddress->text(), q(c.oldAddress));
        EXPECT_EQ(w->txtNewAddress->text(), q(c.newAddress));
        EXPECT_EQ(w->cboBaudRate->isEnabled(), c.changeable);
        EXPECT_EQ(w->chkChecksum->isEnabled(), c.changeable);
        ASSERT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent().first(), q(c.firstCommand));
        EXPECT_EQ(w->cboBaudRate->currentText(), q("9600   bps"));
        EXPECT_EQ(w->txtFirmware->text(), q("A1.20")) << "without the reply's checksum";
        EXPECT_FALSE(w->GeneralChanged);
        EXPECT_FALSE(w->ChecksumChanged) << "the load's own writes change nothing";
        w->unload();
        bus.removeModule(module);
    }
}

struct ConfigReadCase
{
    const char *reply; // to "$012"
    int tries;
    int baudIndex;
};

TEST_F(TemplateTest, ConfigurationReadIsTriedUntilItsBaudCodeCanBeRead)
{
    const std::vector<ConfigReadCase> cases{
        {"!01400800", 1, 5},  {"!01400F00", 1, -1}, // no such entry: nothing is chosen
        {"!01401A00", 1, -1}, {"!0140", 4, -1},     // short
        {"!0140Z600", 4, -1},                       // not hexadecimal
        {"?01", 4, -1},
    };
    for (const ConfigReadCase &c : cases) {
        SCOPED_TRACE(c.reply);
        sim::Module &module = addModule(q("K374"), 1);
        module.setReply(q("$2"), q(c.reply));
        bus.clearLog();
        FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
        EXPECT_EQ(sent().count(q("$012")), c.tries);
        EXPECT_EQ(w->cboBaudRate->currentIndex(), c.baudIndex);
        EXPECT_EQ(sent().count(q("$01F")), 1);
        EXPECT_TRUE(w->tmrTimer->isActive());
        w->unload();
        bus.removeModule(module);
    }
}

TEST_F(TemplateTest, FirmwareIsTriedFourTimesAndTheWindowOpensWithout)
{
    addModule(q("K374"), 1).setSilent(q("$F"));
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    EXPECT_EQ(sent().count(q("$01F")), 4);
    EXPECT_EQ(w->txtFirmware->text(), QString());
    EXPECT_TRUE(w->tmrTimer->isActive());
    EXPECT_EQ(sent().last(), q("$016")) << "the poll of the load follows";
}

// ---------------------------------------------------------------------------------------------
// The new address's key rule

struct KeyRuleCase
{
    const char *name;
    const char *text;
    int caret;
    bool selectAll;
    int key; // Qt key
    const char *typed;
    const char *result;
    int beeps;
};

TEST_F(TemplateTest, NewAddressTakesOnlyKeysThatLeaveAnAddressUpTo255)
{
    const std::vector<KeyRuleCase> cases{
        {"digit within 255", "25", 2, false, Qt::Key_5, "5", "255", 0},
        {"digit beyond 255", "25", 2, false, Qt::Key_6, "6", "25", 2},
        {"judged at the caret", "25", 0, false, Qt::Key_5, "5", "25", 2},
        {"letter", "25", 2, false, Qt::Key_A, "a", "25", 1},
        {"backspace", "25", 2, false, Qt::Key_Backspace, "\b", "2", 0},
        {"backspace in an empty box", "", 0, false, Qt::Key_Backspace, "\b", "", 2},
        {"selection replaced", "25", 2, true, Qt::Key_9, "9", "9", 0},
        {"selection gone on a refused key", "25", 2, true, Qt::Key_A, "a", "", 1},
        {"enter", "25", 2, false, Qt::Key_Return, "\r", "25", 1},
    };
    for (const char *model : {"K374", "K389"}) {
        addModule(q(model), 1);
        DedicatedWindow *w = open<DedicatedWindow>(moduleKey(q(model), 1));
        for (const KeyRuleCase &c : cases) {
            SCOPED_TRACE(std::string(model) + ": " + c.name);
            w->txtNewAddress->setText(q(c.text));
            w->txtNewAddress->setCursorPosition(c.caret);
            if (c.selectAll)
                w->txtNewAddress->selectAll();
            beeps = 0;
            type(w->txtNewAddress, c.key, q(c.typed));
            EXPECT_EQ(w->txtNewAddress->text(), q(c.result));
            EXPECT_EQ(beeps, c.beeps);
        }
        // A paste is judged by the text it would leave as well.
        w->txtNewAddress->setText(q("2"));
        w->txtNewAddress->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(q("99"));
        w->txtNewAddress->paste();
        EXPECT_EQ(w->txtNewAddress->text(), q("2"));
        QGuiApplication::clipboard()->setText(q("5"));
        w->txtNewAddress->paste();
        EXPECT_EQ(w->txtNewAddress->text(), q("25"));
        w->unload();
    }
}

struct UnsendableCase
{
    const char *name;
    const char *newAddress;
    int baudIndex;
};

TEST_F(TemplateTest, UpdateSendsNothingWithAnAddressOrRateTheModuleCannotTake)
{
    const std::vector<UnsendableCase> cases{
        {"empty address", "", 3},
        {"address beyond 255", "256", 3}, // written by code, past the key rule
        {"address not a whole number", "1.5", 3},
        {"no baud rate", "1", -1},
    };
    addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    for (const UnsendableCase &c : cases) {
        SCOPED_TRACE(c.name);
        w->txtNewAddress->setText(q(c.newAddress));
        w->cboBaudRate->setCurrentIndex(c.baudIndex);
        bus.clearLog();
        dialogs.clear();
        dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_EQ(dialogs.prompts(),
                  QStringList{q("Configuration Baud Rate and Checksum is invalid!")});
        EXPECT_TRUE(w->tmrTimer->isActive());
        EXPECT_FALSE(w->Busy);
    }
}

// ---------------------------------------------------------------------------------------------
// The port

TEST_F(TemplateTest, PortThatCannotBeOpenedGivesOneBoxAndNoReadsOrPolls)
{
    const std::vector<std::pair<std::function<void()>, const char *>> cases{
        {[this] { lines.hold(1); }, "Port already open !"},
        {[this] { lines.unplug(1); }, "Invalid Port Number !"},
    };
    addModule(q("K374"), 1);
    for (const auto &[makeUnusable, prompt] : cases) {
        SCOPED_TRACE(prompt);
        makeUnusable();
        bus.clearLog();
        dialogs.clear();
        dialogs.answerMsgBox();
        FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
        EXPECT_EQ(dialogs.prompts(), QStringList{q(prompt)});
        EXPECT_EQ(dialogs.shown().first().icon, platform::MsgIcon::Critical);
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_FALSE(w->tmrTimer->isActive());
        w->tmrTimer_Timer();
        EXPECT_TRUE(sent().isEmpty());
        w->unload();
        lines.hold(1, false);
        lines.unplug(1, false);
    }
}

TEST_F(TemplateTest, NoEarlierOpeningsReplyPassesForAnUpdateWhosePortFailed)
{
    addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    dialogs.answerMsgBox();
    w->cmdGeneralUpdate->click();
    ASSERT_EQ(dialogs.prompts().last(), q("Configuration is successful!"));
    w->unload();

    lines.hold(1);
    dialogs.answerMsgBox(); // the port's box
    w = open<FormK374>(moduleKey(q("K374"), 1));
    EXPECT_EQ(w->Instring, QString());
    dialogs.answerMsgBox();
    w->cmdGeneralUpdate->click();
    EXPECT_EQ(dialogs.prompts().last(), q("Configuration Baud Rate and Checksum is invalid!"));
}

TEST_F(TemplateTest, PortLostWhileOpenEndsThePollWithOneBoxUntilTheUserActs)
{
    addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    lines.unplug(1);
    dialogs.answerMsgBox();
    w->tmrTimer_Timer();
    EXPECT_FALSE(w->tmrTimer->isActive());
    w->tmrTimer_Timer(); // a tick already on its way
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});

    // The user presses Update: one more box, and the update ends there.
    bus.clearLog();
    dialogs.answerMsgBox();
    w->cmdGeneralUpdate->click();
    EXPECT_EQ(dialogs.prompts(),
              (QStringList{q("Invalid Port Number !"), q("Invalid Port Number !")}));
    EXPECT_FALSE(w->tmrTimer->isActive());
}

// ---------------------------------------------------------------------------------------------
// Closing, and exchanges inside exchanges

TEST_F(TemplateTest, EveryWayOfClosingEndsTheWaitingExchangeAndReleasesThePort)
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
        sim::Module &module = addModule(q(model), 1);
        for (const auto &[how, closeWindow] : closings) {
            SCOPED_TRACE(std::string(model) + ", " + how);
            module.clearReplies();
            DedicatedWindow *w = open<DedicatedWindow>(moduleKey(q(model), 1));
            module.setSilent(q("$6"));
            bus.clearLog();
            const qint64 before = clock.nowMs();
            duringNextWait([&] { closeWindow(w); });
            w->tmrTimer_Timer();
            EXPECT_EQ(sent(), QStringList{q("$016")}) << "nothing more after the closing";
            EXPECT_LT(clock.nowMs() - before, 50) << "the wait ended at once";
            EXPECT_FALSE(w->bool_);
            EXPECT_FALSE(w->loaded());
            EXPECT_EQ(lines.openLine(1), nullptr) << "the port is free";
            EXPECT_TRUE(dialogs.shown().isEmpty()) << "no box after the closing";
        }
        bus.removeModule(module);
    }
}

TEST_F(TemplateTest, UpdateClosedWhileWaitingSendsNothingMoreAndShowsNoBox)
{
    addModule(q("K374"), 1).setSilent(q("%01400600"));
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    bus.clearLog();
    // The window is closed while the command waits for its reply.
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!sent().isEmpty() && w->loaded())
            w->close();
    });
    closer.start();
    w->cmdGeneralUpdate->click();
    closer.stop();
    EXPECT_EQ(sent(), QStringList{q("%0101400600")});
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(TemplateTest, TicksAndClicksDuringAnExchangeDoNothing)
{
    // A silent module and ticks far more often than its waits: each tick would start another
    // poll inside the waiting one, deeper and deeper.
    addModule(q("K374"), 1).setSilent(q("$6"));
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    bus.clearLog();
    int depth = 0;
    int deepest = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        ++depth;
        deepest = std::max(deepest, depth);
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
    EXPECT_EQ(sent(), (QStringList{q("$016"), q("$016"), q("$016")}));
}

TEST_F(TemplateTest, TickDuringASlowRelayReadStartsNoReadOfItsOwn)
{
    // A read inside the waiting one would find no reply and report the module as failed.
    sim::Module &module = addModule(q("K389"), 1);
    module.setRead(q("$6"), q("0500"));
    FormK389 *w = open<FormK389>(moduleKey(q("K389"), 1));
    module.injectFault(Fault::late(60), sim::FaultScope::Persistent);
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { w->tmrTimer_Timer(); });
    ticker.start();
    w->tmrTimer_Timer();
    ticker.stop();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(w->LabDLv->text(), q("05"));
    EXPECT_TRUE(w->tmrTimer->isActive());
}

TEST_F(TemplateTest, EventPauseLetsMessagesRunForAShortBoundedTime)
{
    addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    bool ran = false;
    QTimer::singleShot(0, qApp, [&] { ran = true; });
    const qint64 before = clock.nowMs();
    w->eventPause();
    EXPECT_TRUE(ran);
    EXPECT_GE(clock.nowMs() - before, DedicatedWindow::kEventPauseMs);
    EXPECT_LE(clock.nowMs() - before, DedicatedWindow::kEventPauseMs + 5);
}

} // namespace
