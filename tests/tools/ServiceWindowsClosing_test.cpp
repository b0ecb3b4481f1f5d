// Closing the calibration and LED windows while their module is silent: the close request comes
// as the window system delivers it (the window's close box), in the middle of an exchange or of
// Execute's wait for the device. The window goes at once, the exchange under way is given up,
// nothing more is sent (but the LED display's hand-back, the closing's own step), no box shows,
// and the main window is free again. Closing the program there ends everything the same way.

#include "ServiceWindowsFixture.h"

#include "support/WindowSystemInput.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gmock/gmock.h>

using ::testing::IsEmpty;

namespace {

// Notes the first close event that reaches a window: how many lines the bus had heard by then,
// and when on the test clock.
class CloseSeen : public QObject
{
public:
    CloseSeen(const sim::Bus &bus, const platform::TestClock &clock) : m_bus(bus), m_clock(clock) {}
    bool seen() const { return lines >= 0; }
    qsizetype lines = -1;
    qint64 atMs = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close && !seen()) {
            lines = m_bus.log().size();
            atMs = m_clock.nowMs();
        }
        return false;
    }

private:
    const sim::Bus &m_bus;
    const platform::TestClock &m_clock;
};

class ServiceWindowsClosing : public ServiceWindowsFixture
{
public:
    enum class Closer { WindowCloseBox, ProgramEnd };

protected:
    void SetUp() override
    {
        ServiceWindowsFixture::SetUp();
        // A long time-out: a wait that the close does not end outlasts the second allowed.
        main->TextTimeOut->setText(q("3000"));
    }

    // Once the bus has heard `lines` lines since `from`, at a point where window messages run
    // (an exchange's wait, Execute's wait for the device), the close comes: the window's close
    // box as the window system delivers it, or the main window closed (the program's end).
    void closeWhenHeard(QDialog &window, qsizetype from, int lines, Closer closer)
    {
        auto *trigger = new QTimer(&window);
        trigger->setInterval(0);
        QObject::connect(trigger, &QTimer::timeout, trigger, [=, this, &window] {
            if (bus.log().size() < from + lines)
                return;
            trigger->stop();
            if (closer == Closer::WindowCloseBox)
                EXPECT_TRUE(windowsystem::queueCloseRequest(window.windowHandle()));
            else
                main->close();
        });
        trigger->start();
        window.installEventFilter(&seen);
        main->installEventFilter(&seen);
    }

    // What followed the close: the lines sent after it was read, the boxes shown, and whether
    // the handler under way (and the opener's action with it) was back within a second.
    void expectClosedAtOnce(qsizetype shownBefore, const QStringList &afterTheClose)
    {
        ASSERT_TRUE(seen.seen());
        EXPECT_EQ(linesSince(seen.lines), afterTheClose);
        EXPECT_THAT(boxesSince(shownBefore), IsEmpty());
        EXPECT_LT(clock.nowMs() - seen.atMs, 1000);
        EXPECT_FALSE(FormCalibration::isLoaded());
        EXPECT_FALSE(FormLED::isLoaded());
        // The main window is free: no action, no exchange, nothing held.
        EXPECT_EQ(main->runningAction(), 0u);
        EXPECT_FALSE(main->actionsBusy());
        EXPECT_FALSE(main->pressesHeld());
        main->removeEventFilter(&seen);
    }

    CloseSeen seen{bus, clock};
};

// The module takes the calibration command and then stays silent (it is being reset, its cable
// pulled), or is silent from the command on; the close comes while the command or the repeated
// "$012" waits.
struct CalibrationCase
{
    const char *name;
    const char *silentOn; // the command body the module does not answer
    int heard;            // lines heard since Execute when the close comes
    ServiceWindowsClosing::Closer closer;
};

void PrintTo(const CalibrationCase &c, std::ostream *os)
{
    *os << c.name;
}

class CalibrationClosing : public ServiceWindowsClosing,
                           public ::testing::WithParamInterface<CalibrationCase>
{
};

TEST_P(CalibrationClosing, WhileExecuteWaitsEndsEverythingAtOnce)
{
    const CalibrationCase &c = GetParam();
    sim::Module &k302 = bus.addModule(q("K302"), 0x01);
    showPage(key("K302", 0x01));
    const qsizetype shown = dialogs.shown().size();
    dialogs.answerModal([&](QDialog &window) {
        auto &w = static_cast<FormCalibration &>(window);
        k302.setSilent(q(c.silentOn));
        const qsizetype from = mark();
        closeWhenHeard(w, from, c.heard, c.closer);
        w.ComZero->click();
        EXPECT_EQ(linesSince(from).value(0), q("$011"));
    });
    main->openCalibration(q("Zero"));
    expectClosedAtOnce(shown, {});
    EXPECT_EQ(main->programEnded(), c.closer == Closer::ProgramEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Closers, CalibrationClosing,
    ::testing::Values(CalibrationCase{"CloseBoxWhileTheCommandWaits", "$1", 1,
                                      ServiceWindowsClosing::Closer::WindowCloseBox},
                      CalibrationCase{"CloseBoxWhileTheDeviceIsWaitedFor", "$2", 3,
                                      ServiceWindowsClosing::Closer::WindowCloseBox},
                      CalibrationCase{"ProgramEndWhileTheDeviceIsWaitedFor", "$2", 3,
                                      ServiceWindowsClosing::Closer::ProgramEnd}),
    [](const ::testing::TestParamInfo<CalibrationCase> &info) { return info.param.name; });

// The close box comes just as the module refuses the calibration command, at once: the window
// reads it only as its failure box comes up, and then shows none, for it has gone.
TEST_F(ServiceWindowsClosing, ACloseThatCameWithTheRefusalShowsNoFailureBox)
{
    bus.addModule(q("K302"), 0x01);
    showPage(key("K302", 0x01));
    const qsizetype shown = dialogs.shown().size();
    dialogs.answerModal([&](QDialog &window) {
        auto &w = static_cast<FormCalibration &>(window);
        // The refusal comes at once, and the close box with it.
        bus.setByteTap([&w](const QByteArray &waiting, qint64 now, int,
                            std::vector<sim::Output> &replies) -> std::optional<qsizetype> {
            const QByteArray command = "$011\r";
            if (!waiting.startsWith(command))
                return std::nullopt;
            replies.push_back({now, QByteArray("?01\r")});
            EXPECT_TRUE(windowsystem::queueCloseRequest(w.windowHandle()));
            return command.size();
        });
        w.installEventFilter(&seen);
        w.ComZero->click();
    });
    main->openCalibration(q("Zero"));
    expectClosedAtOnce(shown, {});
}

// The window's port has gone (its device removed) when the press that talks comes, and the
// window's close box right after it: the window reads its close request as the port's box comes
// up, and goes; no box shows for it, the K325D's hand-back of its display included. The next
// press that meets the fault reports it.
TEST_F(ServiceWindowsClosing, APortGoneAsTheWindowClosesShowsNoBoxForIt)
{
    struct Case
    {
        const char *name;
        const char *model;
        std::function<void()> open; // opens the window on the page, as its button does
        std::function<void(QDialog &)> press;
    };
    const Case cases[] = {
        {"calibration Execute", "K302", [this] { main->openCalibration(q("Zero")); },
         [](QDialog &w) {
             static_cast<FormCalibration &>(w).ComZero->click();
         }},
        {"LED Send", "K394D", [this] { main->CmdLED_Click(); },
         [](QDialog &w) {
             auto &led = static_cast<FormLED &>(w);
             led.Text1->setText(q("1234"));
             led.ComSend->click();
         }},
        {"LED Send and the display's hand-back", "K325D", [this] { main->CmdLED_Click(); },
         [](QDialog &w) {
             auto &led = static_cast<FormLED &>(w);
             led.Text1->setText(q("3"));
             led.ComSend->click();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        dialogs.clear();
        seen.lines = -1;
        lines.unplug(1, false);
        bus.addModule(q(c.model), 0x01);
        showPage(key(c.model, 0x01));
        const qsizetype shown = dialogs.shown().size();
        dialogs.answerModal([&](QDialog &window) {
            window.installEventFilter(&seen);
            lines.unplug(1);
            EXPECT_TRUE(windowsystem::queueCloseRequest(window.windowHandle()));
            c.press(window);
        });
        c.open();
        expectClosedAtOnce(shown, {});
    }
}

// The LED window's Send waits for a silent module when its close box comes: the K394D's display
// keeps what it was given, the K325D's is handed back to its own reading, and nothing else goes
// out.
struct LedCase
{
    const char *model;
    const char *entry;
    const char *silentOn; // the command body of the Send
    std::vector<const char *> afterTheClose;
};

void PrintTo(const LedCase &c, std::ostream *os)
{
    *os << c.model;
}

class LedClosing : public ServiceWindowsClosing, public ::testing::WithParamInterface<LedCase>
{
};

TEST_P(LedClosing, WhileItsSendWaitsGivesTheSendUp)
{
    const LedCase &c = GetParam();
    bus.addModule(q(c.model), 0x01).setSilent(q(c.silentOn));
    showPage(key(c.model, 0x01));
    const qsizetype shown = dialogs.shown().size();
    dialogs.answerModal([&](QDialog &window) {
        auto &w = static_cast<FormLED &>(window);
        const qsizetype from = mark();
        closeWhenHeard(w, from, 1, Closer::WindowCloseBox);
        w.Text1->setText(q(c.entry));
        w.ComSend->click();
        EXPECT_EQ(linesSince(from).value(0), q("$01") + q(c.silentOn).mid(1));
    });
    main->CmdLED_Click();
    QStringList after;
    for (const char *line : c.afterTheClose)
        after << q(line);
    expectClosedAtOnce(shown, after);
}

INSTANTIATE_TEST_SUITE_P(Displays, LedClosing,
                         ::testing::Values(LedCase{"K394D", "1234", "$91234.0", {}},
                                           LedCase{"K325D", "3", "$9+03.000", {"$0181"}}),
                         [](const ::testing::TestParamInfo<LedCase> &info) {
                             return std::string(info.param.model);
                         });

} // namespace
