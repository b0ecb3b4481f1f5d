// Presses that come while a window talks to its module, over the real serial line: zolt-modsim
// serves the modules on a pseudo terminal, its replies slow enough for a press to land inside a
// poll. Such a press is held and carried out afterwards as it was made (the lamp's new state,
// the channel chosen); a port fault takes the presses held on its port with it; a close request
// goes before them; and the window is idle again afterwards.

#include "WindowsPtyFixture.h"
#include "support/WindowSystemInput.h"

#include "devicewindows/k343p/FormK343P.h"
#include "devicewindows/k357/FormK357.h"
#include "devicewindows/k366/FormK366.h"
#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k383/FormK383.h"
#include "devicewindows/k389/FormK389.h"
#include "support/EventWaits.h"
#include "support/WidgetClicks.h"
#include "widgets/DIO.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString kInvalidPort = q("Invalid Port Number !");

class HeldPressesPty : public WindowsPtyFixture
{
protected:
    // Runs `inside` while the poll that a tick starts waits for its first reply (window
    // messages run in that wait).
    static void duringPoll(DedicatedWindow *w, std::function<void()> inside)
    {
        QTimer::singleShot(0, w, std::move(inside));
        w->tmrTimer_Timer();
    }

    // The commands received from `from` on, once at least `count` of them have come.
    QStringList wireAfter(qsizetype from, qsizetype count) const
    {
        waitInEventLoop([&] { return wireCount() >= from + count; }, 3000);
        return wireFrom(from);
    }

    // A left click on a lamp, as the user gives it.
    static void clickLamp(DIO *lamp) { clickWidget(lamp); }

    // The user picks an entry of a list.
    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

// An output lamp clicked during a poll: the poll shows the module's outputs again, and the
// click, carried out afterwards, writes the lamp as it was clicked to, not as the poll left it.
TEST_F(HeldPressesPty, OutputLampClickedDuringAPollWritesTheStateItWasClickedTo)
{
    startLoggedBus({q("K383@02"), q("K389@03")}, {q("--latency"), q("40")});
    if (HasFatalFailure())
        return;
    const struct
    {
        const char *key;
        const char *outputs; // what the module's outputs are set to first
        bool upperRow;       // the K383's outputs are its upper row
        int lamp;
        const char *poll;
        const char *write;
    } rows[] = {
        {"_0001!!02K383", "#020081", true, 3, "$026", "#020089"},
        {"_0001!!03K389", "#030000", false, 2, "$036", "#030004"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        auto *w = open<DigitalWindow>(row.key);
        w->trans(q(row.outputs), false);
        w->tmrTimer_Timer(); // the lamps show the module's outputs
        DIO *lamp = (row.upperRow ? w->DIOH : w->DIOL)[size_t(row.lamp)];
        ASSERT_FALSE(lamp->value());

        const qsizetype before = wireCount();
        bool shownWhileHeld = true;
        duringPoll(w, [&] {
            clickLamp(lamp);
            shownWhileHeld = lamp->value();
        });
        EXPECT_FALSE(shownWhileHeld) << "a held click shows the module's output";
        EXPECT_EQ(wireAfter(before, 2), (QStringList{q(row.poll), q(row.write)}));
        EXPECT_TRUE(lamp->value());
        w->tmrTimer_Timer();
        EXPECT_TRUE(lamp->value()) << "the module has the output as it was clicked to";
        EXPECT_TRUE(dialogs.prompts().isEmpty()) << qPrintable(dialogs.prompts().join(u'|'));
        w->unload();
    }
}

// The General Update pressed through the accessibility bus inside a poll (pressed at once,
// clicked 100 ms later), the device gone 10 ms after the press, and two more presses while the
// port's box is up: one box for the one fault. The presses held on the port go with it, and the
// poll loop waits for the user.
TEST_F(HeldPressesPty, PortFaultWithPressesHeldShowsOneBox)
{
    startLoggedBus({q("K374@01")}, {q("--latency"), q("60")});
    if (HasFatalFailure())
        return;
    FormK374 *w = open<FormK374>("_0001!!01K374");
    ASSERT_TRUE(w->loadRan());
    dialogs.answerMsgBox([&] {
        // The box stays up a while, as a user reads it: the accessible press's click comes
        // meanwhile, and the user presses twice more.
        waitInEventLoop([] { return false; }, 200);
        w->cmdGeneralUpdate->click();
        w->cmdGeneralUpdate->click();
    });
    duringPoll(w, [&] {
        w->cmdGeneralUpdate->animateClick();
        QTimer::singleShot(10, [&] { modsim.stop(); });
    });
    waitInEventLoop([] { return false; }, 300); // a press still to come would come now
    EXPECT_EQ(dialogs.prompts(), QStringList{kInvalidPort});
    EXPECT_FALSE(w->tmrTimer->isActive());
    EXPECT_FALSE(w->Busy);
    w->unload();
}

// Ten relay clicks 130 ms apart against replies that take most of the time-out, the poll
// ticking on its own: every click is written once the window is free, no write meets the
// window's exchange busy, no box shows, and the poll reads what the clicks wrote.
TEST_F(HeldPressesPty, RelayClicksDuringSlowRepliesAreEachWrittenWithoutABox)
{
    startLoggedBus({q("K389@03")}, {q("--latency"), q("120")});
    if (HasFatalFailure())
        return;
    FormK389 *w = open<FormK389>("_0001!!03K389");
    ASSERT_TRUE(w->loadRan());
    qApp->removeEventFilter(&ticksHeld); // the poll timer ticks on its own
    const qsizetype before = wireCount();
    int clicks = 0;
    QTimer clicker;
    clicker.setInterval(130);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        clickLamp(w->DIOL[size_t(clicks % 8)]);
        if (++clicks == 10)
            clicker.stop();
    });
    clicker.start();
    const auto writes = [&] {
        return wireFrom(before).filter(QRegularExpression(q("^#03")));
    };
    EXPECT_TRUE(waitInEventLoop([&] { return clicks == 10 && writes().size() == 10; }, 8000))
        << qPrintable(wireFrom(before).join(u' '));
    // Relays 0 to 7 on, then 0 and 1 off again.
    EXPECT_EQ(writes().value(9), q("#0300FC")) << qPrintable(writes().join(u' '));
    EXPECT_TRUE(waitInEventLoop([&] { return wireFrom(before).endsWith(q("$036")); }, 2000));
    EXPECT_TRUE(waitInEventLoop([&] { return w->LabDLv->text() == q("FC"); }, 1000));
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << qPrintable(dialogs.prompts().join(u'|'));
    w->unload();
}

// A relay write that cannot go out at all (the main window's time-out is no number, so the
// window has no wait to give it) never reached the module: no try failed, no box shows, and
// the window is free for the next click.
TEST_F(HeldPressesPty, RelayWriteThatCannotBeSentIsNoFailedTry)
{
    startLoggedBus({q("K389@03")});
    if (HasFatalFailure())
        return;
    FormK389 *w = open<FormK389>("_0001!!03K389");
    ASSERT_TRUE(w->loadRan());
    const qsizetype before = wireCount();
    main->TextTimeOut->setText(q("x"));
    clickLamp(w->DIOL[1]);
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << qPrintable(dialogs.prompts().join(u'|'));
    EXPECT_EQ(wireFrom(before), QStringList());
    EXPECT_FALSE(w->Busy);

    main->TextTimeOut->setText(q("200"));
    clickLamp(w->DIOL[4]);
    EXPECT_EQ(wireFrom(before), QStringList{q("#030012")});
    EXPECT_EQ(w->LabDLv->text(), q("12"));
    w->unload();
}

// A close request made while a press waits for the poll (the K366's close box or Escape, the
// K357's Exit button pressed from the keyboard) comes in during the poll's wait, behind the held
// press. The window closes at once, the poll sends nothing more, and the press goes with the
// window: its question never shows and it sends nothing.
TEST_F(HeldPressesPty, CloseRequestedWhileAPressIsHeldClosesTheWindowInstead)
{
    startLoggedBus({q("K366@01"), q("K357@02")}, {q("--latency"), q("20")});
    if (HasFatalFailure())
        return;
    const struct
    {
        const char *how;
        const char *key;
        void (*press)(DedicatedWindow *); // a press that asks a question first
        bool (*requestClose)(DedicatedWindow *);
    } closings[] = {
        {"close box", "_0001!!01K366",
         [](DedicatedWindow *w) { static_cast<FormK366 *>(w)->Command2->click(); },
         [](DedicatedWindow *w) {
             return windowsystem::queueCloseRequest(w->windowHandle());
         }},
        {"Escape", "_0001!!01K366",
         [](DedicatedWindow *w) { static_cast<FormK366 *>(w)->Command2->click(); },
         [](DedicatedWindow *w) {
             return windowsystem::queueKey(w->windowHandle(), Qt::Key_Escape);
         }},
        {"Exit button", "_0001!!02K357",
         [](DedicatedWindow *w) { static_cast<FormK357 *>(w)->cmdSpan->click(); },
         [](DedicatedWindow *w) {
             static_cast<FormK357 *>(w)->cmdExit->setFocus();
             return windowsystem::queueKey(w->windowHandle(), Qt::Key_Space);
         }},
    };
    for (const auto &closing : closings) {
        SCOPED_TRACE(closing.how);
        auto *w = open<DedicatedWindow>(closing.key);
        ASSERT_TRUE(w->loadRan());
        w->show();
        ASSERT_TRUE(waitInEventLoop([&] { return w->isActiveWindow(); }, 1000));
        const qsizetype before = wireCount();
        bool queued = false;
        duringPoll(w, [&] {
            closing.press(w);
            queued = closing.requestClose(w);
        });
        if (!queued)
            GTEST_SKIP() << "the window system's input cannot be queued here";
        const qsizetype polled = wireCount() - before;
        EXPECT_TRUE(waitInEventLoop([&] { return !w->loaded(); }, 2000));
        waitInEventLoop([] { return false; }, 200); // a press still to come would come now
        EXPECT_TRUE(dialogs.prompts().isEmpty()) << qPrintable(dialogs.prompts().join(u'|'));
        EXPECT_EQ(wireCount(), before + polled) << qPrintable(wireFrom(before).join(u' '));
        EXPECT_FALSE(w->isVisible());
    }
}

// Channels chosen while a window polls are carried out in order, each with the channel chosen
// at that moment: the K357 reads the range of each channel chosen; on the K343+, an Update
// pressed between two choices writes the channel that the frame showed at its press (until a
// held choice is carried out, the list shows the channel whose range and enable state the
// frame shows), and the choices follow it.
TEST_F(HeldPressesPty, ChannelsChosenDuringAPollAreCarriedOutAsChosen)
{
    startLoggedBus({q("K357@02"), q("K343P@03")}, {q("--latency"), q("20")});
    if (HasFatalFailure())
        return;

    FormK357 *universal = open<FormK357>("_0001!!02K357");
    qsizetype before = wireCount();
    duringPoll(universal, [&] {
        choose(universal->cboChannel, 2);
        choose(universal->cboChannel, 5);
    });
    EXPECT_TRUE(waitInEventLoop(
        [&] { return wireFrom(before).filter(QRegularExpression(q("^\\$028C"))).size() == 2; },
        3000));
    EXPECT_EQ(wireFrom(before).filter(QRegularExpression(q("^\\$028C"))),
              (QStringList{q("$028C2"), q("$028C5")}));
    EXPECT_EQ(universal->cboChannel->currentIndex(), 5);
    universal->unload();

    FormK343P *inputs = open<FormK343P>("_0001!!03K343P");
    before = wireCount();
    dialogs.answerMsgBox();
    duringPoll(inputs, [&] {
        choose(inputs->cboChannel, 2);
        inputs->cmdChannelUpdate->click();
        choose(inputs->cboChannel, 5);
    });
    EXPECT_TRUE(waitInEventLoop([&] { return !dialogs.prompts().isEmpty(); }, 3000));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});
    const QStringList writes = wireFrom(before).filter(QRegularExpression(q("^\\$037C")));
    ASSERT_EQ(writes.size(), 1) << qPrintable(wireFrom(before).join(u' '));
    EXPECT_TRUE(writes.first().startsWith(q("$037C0R"))) << qPrintable(writes.first());
    EXPECT_TRUE(waitInEventLoop([&] { return inputs->cboChannel->currentIndex() == 5; }, 1000));
    inputs->unload();
}

} // namespace
