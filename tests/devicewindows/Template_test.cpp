// The window template, seen through the K374's and K389's windows: the window's own exchange,
// the General Setting frame filled from the key and the module, and the new address's key rule.
// What the template does where the old windows went wrong is in MendedFaults_test.cpp.

#include "WindowsFixture.h"

#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k389/FormK389.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <optional>

namespace {

using sim::Fault;

// Fixture for what the K374's and K389's windows share. One helper runs a single command through a
// window and hands back the reply, the other types one key into a box without needing the focus.
class TemplateTest : public WindowsFixture
{
protected:
    // The window's exchange of one command; returns the reply it left.
    static QString exchange(DedicatedWindow *w, const QString &command, bool checksum = false)
    {
        // trans() returns after the exchange is over and leaves its result in Instring, which is
        // empty when no complete reply came.
        w->trans(command, checksum);
        return w->Instring;
    }

    static void type(QLineEdit *box, int key, const QString &text)
    {
        // Key and text are given separately because a key such as Backspace also carries a
        // character, "\b". sendEvent() delivers at once, so the box has its new text when this
        // returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    }
};

// ---------------------------------------------------------------------------------------------
// The exchange

struct ReplyCase
{
    // The expected text is without the carriage return, and an empty one means that the exchange
    // counts as unanswered.
    const char *name;
    std::function<void(sim::Module &)> setUp; // the module's answer to "$01Q"
    const char *instring;
};

TEST_F(TemplateTest, ExchangeTakesTheReplyUpToItsFirstCarriageReturnOrNone)
{
    // The carriage return decides. Without it even the complete text "!01ok" is dropped, and what
    // comes after it, "34" here, is not part of the reply. The last case sets nothing up, so the
    // module refuses the unknown command, and "?01" is taken like any other reply.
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
        // The replies and faults of the case before would otherwise spoil the exchange that has to
        // succeed next.
        module.clearReplies();
        module.clearFaults();
        // Fills Instring with a known reply. Without it, a window that failed to clear the old
        // text could not be told from one that did.
        EXPECT_EQ(exchange(w, q("$012")), q("!01400600")) << "an answered exchange first";
        c.setUp(module);
        EXPECT_EQ(exchange(w, q("$01Q")), q(c.instring)) << "never the earlier reply";
    }
}

// The window's event pause waits in the event loop: what comes in it (a click, a key, a request
// of the accessibility bus) is handled when it comes, not at the end of a sleep, and the pause
// still lasts its whole time.
TEST_F(TemplateTest, AnEventPauseHandlesWhatComesAsItComes)
{
    FormK374 *w = openModule<FormK374>(q("K374"), 1);
    const qint64 start = clock.nowMs();
    // A moment inside the pause, so that handling it at the end of the pause would give a later
    // time and fail.
    const qint64 comesAt = start + 2;
    std::optional<qint64> handledAt;
    clock.postAt(comesAt, w, [&] { handledAt = clock.nowMs(); });
    w->eventPause();
    // An empty optional equals no number, so this fails as well when the posted call never ran.
    EXPECT_EQ(handledAt, comesAt);
    EXPECT_GE(clock.nowMs() - start, DedicatedWindow::kEventPauseMs);
}

TEST_F(TemplateTest, RelayWindowWaitsAsLongAsTheMainWindowsTimeOutSays)
{
    sim::Module &module = addModule(q("K389"), 1);
    FormK389 *w = open<FormK389>(moduleKey(q("K389"), 1));
    // The time-out is read from the main window's box at each exchange, so changes to it act on a
    // window already open. A reply 50 ms late is lost with 10 ms and taken with 100 ms.
    main->TextTimeOut->clear();
    module.injectFault(Fault::late(50));
    EXPECT_EQ(exchange(w, q("$012")), QString()) << "10 ms";
    EXPECT_EQ(main->TextTimeOut->text(), q("10")) << "an empty box gets 10 first";
    main->TextTimeOut->setText(q("100"));
    module.injectFault(Fault::late(50));
    EXPECT_EQ(exchange(w, q("$012")), q("!01400600"));
    main->TextTimeOut->setText(q("abc"));
    // Cleared so that the empty log below speaks for this one exchange.
    bus.clearLog();
    EXPECT_EQ(exchange(w, q("$012")), QString());
    EXPECT_TRUE(sent().isEmpty()) << "no time-out, no exchange";
}

// ---------------------------------------------------------------------------------------------
// The General Setting frame

struct KeyCase
{
    // A leading star marks the INIT state, the digit after the first character tells whether the
    // module uses checksums, and the address stands in hexadecimal before the model.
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
    // The new address is shown in decimal with at least two digits: 1A becomes 26 and 05 stays 05.
    // In "$FF2E2" the last two characters are the checksum, the low byte of the character sum: 24
    // + 46 + 46 + 32 = E2, all hexadecimal. The starred key has a ticked box but sends no
    // checksum, and it alone lets the baud rate and the checksum box be changed.
    const std::vector<KeyCase> cases{
        {"_0001!!1AK374", false, false, "1A", "26", false, "$1A2"},
        {"_1001!!FFK374", true, true, "FF", "255", false, "$FF2E2"},
        {"*1001!!05K374", false, true, "*05", "05", true, "$002"},
        {"_0001!!00K374", false, false, "00", "00", false, "$002"},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.key);
        const protocol::ModuleKey key = *protocol::ModuleKey::parse(q(c.key));
        // The simulated module is set up from the same key as the window, so both agree on
        // address, checksum and INIT state.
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
        // Ends the test when nothing was sent, as first() needs an entry.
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

TEST_F(TemplateTest, FirmwareIsTriedFourTimesAndTheWindowOpensWithout)
{
    addModule(q("K374"), 1).setSilent(q("$F"));
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    // Four tries in all, not four after the first. Silence here must not keep the window from
    // opening or its timer from running.
    EXPECT_EQ(sent().count(q("$01F")), 4);
    EXPECT_EQ(w->txtFirmware->text(), QString());
    EXPECT_TRUE(w->tmrTimer->isActive());
    EXPECT_EQ(sent().last(), q("$016")) << "the poll of the load follows";
}

// ---------------------------------------------------------------------------------------------
// The new address's key rule

struct KeyRuleCase
{
    // The result and the number of beeps are both checked, because a refused key and a key that
    // changes nothing leave the same text.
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
    // A key is judged by the text it would leave: 5 after 25 gives 255 and is taken, 6 gives 256
    // and is refused, and 5 before 25 gives 525 and is refused. A selection is removed before the
    // key is judged, so a refused letter leaves the box empty.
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
            // Reset after the box is filled, so the count belongs to the one key.
            beeps = 0;
            type(w->txtNewAddress, c.key, q(c.typed));
            EXPECT_EQ(w->txtNewAddress->text(), q(c.result));
            EXPECT_EQ(beeps, c.beeps);
        }
        // A paste is judged by the text it would leave as well.
        w->txtNewAddress->setText(q("2"));
        // With the caret behind the 2, pasting 99 would leave 299, so the whole paste is refused
        // and not cut to fit. Pasting 5 leaves 25 and is taken.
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

} // namespace
