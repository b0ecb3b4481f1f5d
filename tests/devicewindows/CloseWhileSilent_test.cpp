// A module's window closed by its close box while the module stops answering (a cable pulled,
// the module reset), the box pressed some milliseconds into a wait of a poll or of a press's
// handler. The close request comes as the window system delivers it, and the window lets it in
// during the wait it came in: the window (or the K366's trim dialog) goes at once, the handler
// or poll under way ends after the exchange it is in and sends nothing more, no box shows for
// the window that has gone, and the port is closed, all within a second of the press.

#include "K366Fixture.h"

#include "devicewindows/k331/FormK331.h"
#include "devicewindows/k343p/FormK343P.h"
#include "devicewindows/k348p/FormK348P.h"
#include "devicewindows/k357/FormK357.h"
#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k383/FormK383.h"
#include "devicewindows/k389/FormK389.h"
#include "support/WindowSystemInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

// The test clock, asking `looked` each time the program looks at the time, waits or lets
// messages run: where a user's press of the close box, made by then, is queued by the window
// system (the program reads it only where it lets window messages run).
class WatchedClock : public platform::Clock
{
public:
    explicit WatchedClock(platform::TestClock &clock) : m_clock(clock) {}
    std::function<void()> looked;

    quint32 tick() override
    {
        look();
        return m_clock.tick();
    }
    float secondsSinceMidnight() override
    {
        look();
        return m_clock.secondsSinceMidnight();
    }
    void sleep(int ms) override
    {
        m_clock.sleep(ms);
        look();
    }
    void pumpMessages() override
    {
        look();
        m_clock.pumpMessages();
    }
    void pumpWindowEvents() override
    {
        look();
        m_clock.pumpWindowEvents();
    }

private:
    void look()
    {
        if (looked)
            looked();
    }

    platform::TestClock &m_clock;
};

// Notes when the window is hidden: gone from the screen.
class HideWatch : public QObject
{
public:
    explicit HideWatch(platform::TestClock &clock) : m_clock(clock) {}
    std::optional<qint64> hiddenAt;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !hiddenAt)
            hiddenAt = m_clock.nowMs();
        return false;
    }

private:
    platform::TestClock &m_clock;
};

class CloseWhileSilent;

struct CloseCase
{
    const char *name;
    const char *model; // "K366Calibration" for the K366's trim dialog
    // What the window, the module or the main window need before `run`: the boxes that the
    // press asks before the close answered, the module's silence where it is not the bus's.
    void (*prepare)(CloseWhileSilent &, platform::Form *);
    // A tick of the poll timer, or the press.
    void (*run)(platform::Form *);
    const char *trigger;   // the command whose arrival starts the count; "" for the start of `run`
    int offsetMs;          // the close box is pressed this long after
    bool busSilent = true; // nothing on the bus answers from `run` on
};

void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

class CloseWhileSilent : public K366Fixture, public ::testing::WithParamInterface<CloseCase>
{
public:
    // For the cases' preparations.
    void answerBoxes(int count)
    {
        for (int i = 0; i < count; ++i)
            dialogs.answerMsgBox();
    }
    void setTimeout(const QString &ms) { main->TextTimeOut->setText(ms); }
    void setLatency(int ms) { bus.setLatencyMs(ms); }
    // The module at 01 refuses the command at once.
    void refuse(const QString &command) { bus.module(1)->setReply(command, q("?01")); }
    using K366Fixture::k366;

protected:
    void SetUp() override
    {
        K366Fixture::SetUp();
        platform::setClock(&watched);
    }

    // The module at 01 and its window (or the trim dialog of channel 1's 4 mA point), loaded
    // while the module answers, and shown.
    platform::Form *openShown(const CloseCase &c)
    {
        platform::Form *form = nullptr;
        if (c.model == std::string_view("K366Calibration")) {
            form = openDialog(q("0"), 0, false);
        } else {
            form = openModule<DedicatedWindow>(q(c.model), 1);
            EXPECT_TRUE(static_cast<DedicatedWindow *>(form)->loadRan());
        }
        form->show();
        return form;
    }

    // The close box pressed `offsetMs` after the arrival of `trigger` (after now for none).
    void pressCloseBoxAfter(const CloseCase &c, platform::Form *form)
    {
        const qsizetype from = sent().size();
        const QString trigger = q(c.trigger);
        QWindow *handle = form->windowHandle();
        std::optional<qint64> at;
        if (trigger.isEmpty())
            at = clock.nowMs() + c.offsetMs;
        watched.looked = [=, this]() mutable {
            if (!at) {
                const QStringList lines = sent().mid(from);
                if (std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
                        return line.mid(3).prepend(line.left(1)).startsWith(trigger);
                    }))
                    at = clock.nowMs() + c.offsetMs;
            }
            if (!at || pressedAt || clock.nowMs() < *at)
                return;
            pressedAt = *at;
            linesAtPress = sent().size();
            boxesAtPress = dialogs.prompts().size();
            EXPECT_TRUE(windowsystem::queueCloseRequest(handle));
        };
    }

    WatchedClock watched{clock};
    std::optional<qint64> pressedAt;
    qsizetype linesAtPress = 0;
    qsizetype boxesAtPress = 0;
};

DedicatedWindow *window(platform::Form *form)
{
    return static_cast<DedicatedWindow *>(form);
}

void tick(platform::Form *form)
{
    window(form)->tmrTimer_Timer();
}

void nothing(CloseWhileSilent &, platform::Form *) {}

const CloseCase kCases[] = {
    {"K366PollIntoThePauseBeforeAnOutputRead", "K366", nothing, tick, "$I", 105},
    {"K366PollIntoAnOutputReadsWait", "K366", nothing, tick, "$6C1", 40},
    {"K366SetIntoThePauseBeforeTheFirstType", "K366", nothing,
     [](platform::Form *f) { static_cast<FormK366 *>(f)->Command7->click(); }, "", 100},
    {"K366OutputSetIntoThePauseAfterAReadBack", "K366",
     [](CloseWhileSilent &t, platform::Form *f) {
         static_cast<FormK366 *>(f)->Directdata->setText(q("5"));
         t.answerBoxes(2);              // the value asked about, and sent
         t.k366().setSilent(q("$6C0")); // the module falls silent after the write
     },
     [](platform::Form *f) { static_cast<FormK366 *>(f)->Command2->click(); }, "$6C0", 150, false},
    {"K366TrimStartIntoItsFirstWait", "K366",
     [](CloseWhileSilent &t, platform::Form *) { t.answerBoxes(1); },
     [](platform::Form *f) { static_cast<FormK366 *>(f)->Command1->click(); }, "$G", 40},
    {"K366TrimDialogReadBackIntoItsWait", "K366Calibration", nothing,
     [](platform::Form *f) { static_cast<FormK366Calibration *>(f)->Timer1_Timer(); }, "$6C0", 40},
    {"K366TrimDialogStepIntoItsPause", "K366Calibration", nothing,
     [](platform::Form *f) { static_cast<FormK366Calibration *>(f)->Command3->click(); }, "", 10},
    {"K366TrimDialogStepIntoTheWaitForTheReadBacksLateReply", "K366Calibration", nothing,
     [](platform::Form *f) {
         auto *dialog = static_cast<FormK366Calibration *>(f);
         dialog->Timer1_Timer();
         dialog->Command3->click();
     },
     "$6C0", 250},
    {"K348PollIntoThePauseBeforeTheWiringRead", "K348P", nothing, tick, "$6", 140},
    {"K348ChannelUpdateIntoItsPause", "K348P", nothing,
     [](platform::Form *f) { static_cast<FormK348P *>(f)->cmdChannelUpdate->click(); }, "", 50},
    {"K348GeneralUpdateIntoThePauseBeforeTheWatchdog", "K348P", nothing,
     [](platform::Form *f) { window(f)->cmdGeneralUpdate->click(); }, "", 200},
    {"K343PollIntoAReadsWait", "K343P", nothing, tick, "#0", 40},
    {"K343PollIntoTheWaitForALateReply", "K343P", nothing, tick, "#0", 250},
    {"K343ChannelUpdateIntoItsPause", "K343P", nothing,
     [](platform::Form *f) { static_cast<FormK343P *>(f)->cmdChannelUpdate->click(); }, "", 10},
    {"K389PollIntoItsLongWait", "K389",
     [](CloseWhileSilent &t, platform::Form *) { t.setTimeout(q("3000")); }, tick, "$6", 40},
    {"K389PollRefusedAsTheCloseComes", "K389",
     [](CloseWhileSilent &t, platform::Form *) {
         t.setLatency(0);
         t.refuse(q("$6"));
     },
     tick, "$6", 0, false},
    {"K331PollIntoAReadsWait", "K331", nothing, tick, "$6", 40},
    {"K357CalibrationIntoItsWait", "K357",
     [](CloseWhileSilent &t, platform::Form *) { t.answerBoxes(1); },
     [](platform::Form *f) { static_cast<FormK357 *>(f)->cmdSpan->click(); }, "$0C0", 40},
    {"K374PollIntoItsWait", "K374", nothing, tick, "$6", 40},
    {"K383OutputClickIntoItsPause", "K383", nothing,
     [](platform::Form *f) { clickWidget(static_cast<FormK383 *>(f)->DIOH[0]); }, "", 10},
};

TEST_P(CloseWhileSilent, WindowGoesAtOnceSendingNothingMoreWithoutABox)
{
    const CloseCase &c = GetParam();
    platform::Form *form = openShown(c);
    ASSERT_NE(form->windowHandle(), nullptr);
    HideWatch hidden(clock);
    form->installEventFilter(&hidden);
    c.prepare(*this, form);
    if (c.busSilent)
        bus.injectFault(sim::Fault::silent(), sim::FaultScope::Persistent);
    pressCloseBoxAfter(c, form);

    c.run(form);

    ASSERT_TRUE(pressedAt) << "the close box was not pressed inside the run";
    EXPECT_FALSE(form->loaded());
    ASSERT_TRUE(hidden.hiddenAt);
    // Let in during the wait it came in: within a slice of that wait.
    EXPECT_LE(*hidden.hiddenAt - *pressedAt, 20)
        << "gone " << *hidden.hiddenAt - *pressedAt << " ms after the close box";
    EXPECT_LT(clock.nowMs() - *pressedAt, 1000) << "the handler or poll ended within a second";
    EXPECT_EQ(sent().mid(linesAtPress), QStringList()) << "nothing sent after the close";
    EXPECT_EQ(dialogs.prompts().mid(boxesAtPress), QStringList()) << "no box after the close";
    EXPECT_EQ(lines.openLine(1), nullptr) << "the port is closed";
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseWhileSilent, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// A window whose port has failed (its device gone, the poll's box shown), then a click in it
// and, right after, the window's close (its close box, Escape, its Exit button): the click tries
// the port again, which still fails; the close comes in as that box would come up, the window
// goes, and no box shows for it. The handler ends quietly, sending nothing.
class ClickThenClose : public K366Fixture
{
};

TEST_F(ClickThenClose, NoPortBoxForAWindowThatHasGone)
{
    enum class Closing { CloseBox, Escape, Exit };
    const struct
    {
        const char *model; // "K366Calibration" for the K366's trim dialog
        Closing closing;
        const char *name;
    } cases[] = {
        {"K331", Closing::CloseBox, "K331, close box"},
        {"K331", Closing::Escape, "K331, Escape"},
        {"K331", Closing::Exit, "K331, Exit"},
        {"K343P", Closing::CloseBox, "K343+, close box"},
        {"K357", Closing::Exit, "K357, Exit"},
        {"K389", Closing::Escape, "K389, Escape"},
        {"K366Calibration", Closing::CloseBox, "K366 trim dialog, close box"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool dialog = c.model == std::string_view("K366Calibration");
        platform::Form *form = nullptr;
        QPushButton *press = nullptr;
        std::function<void()> tick;
        if (dialog) {
            auto *d = openDialog(q("0"), 0, false);
            form = d;
            press = d->Command3;
            tick = [d] {
                d->Timer1_Timer();
            };
        } else {
            auto *w = openModule<DedicatedWindow>(q(c.model), 1);
            ASSERT_TRUE(w->loadRan());
            form = w;
            press = w->cmdGeneralUpdate;
            tick = [w] {
                w->tmrTimer_Timer();
            };
        }
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form);
        QCoreApplication::processEvents();
        lines.unplug(1);
        dialogs.clear();
        dialogs.answerMsgBox();
        tick();
        ASSERT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});

        dialogs.clear();
        bus.clearLog();
        bool queued = windowsystem::queueClick(press);
        switch (c.closing) {
        case Closing::CloseBox:
            queued = queued && windowsystem::queueCloseRequest(form->windowHandle());
            break;
        case Closing::Escape:
            queued = queued && windowsystem::queueKey(form->windowHandle(), Qt::Key_Escape);
            break;
        case Closing::Exit:
            queued =
                queued && windowsystem::queueClick(form->findChild<QPushButton *>(q("cmdExit")));
            break;
        }
        if (!queued)
            GTEST_SKIP() << "the window system's input cannot be queued here";
        for (int i = 0; i < 5 && form->loaded(); ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(form->loaded());
        EXPECT_EQ(dialogs.shown().size(), 0) << qPrintable(dialogs.prompts().join(u'|'));
        EXPECT_EQ(sent(), QStringList());
        lines.unplug(1, false);
        bus.removeModule(*bus.module(1));
    }
}

} // namespace
