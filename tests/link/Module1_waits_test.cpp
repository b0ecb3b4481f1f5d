#include "link/Module1.h"
#include "support/AppFixture.h"
#include "support/TimerCalls.h"

#include <QTimer>

#include <optional>

namespace {

class WaitsTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        addPortNodes({1});
        main->CmbPBaudrate->setCurrentIndex(3);
        main->TextTimeOut->setText(QStringLiteral("80"));
        selectPage(QStringLiteral("KeyCOM001"));
    }
};

TEST_F(WaitsTest, ReadConfigRepeatsUntilAnyReply)
{
    sim::Module &module = bus.addModule(QStringLiteral("K343"), 1);
    module.injectFault(sim::Fault::silent());
    module.injectFault(sim::Fault::silent());
    module.injectFault(sim::Fault::refused()); // any reply ends the wait, a refusal too
    ReadConfigUntilReply(QStringLiteral("01"), false);
    EXPECT_EQ(bus.log().size(), 3);
    EXPECT_EQ(main->Instring, QStringLiteral("?01"));

    bus.clearLog();
    module.setChecksum(true);
    ReadConfigUntilReply(QStringLiteral("01"), true);
    EXPECT_EQ(bus.log(), QStringList{QStringLiteral("$012B7")});
}

TEST_F(WaitsTest, ReadConfigGivesUpAfterThirtySecondsOfSilence)
{
    const qint64 start = clock.nowMs();
    ReadConfigUntilReply(QStringLiteral("01"), false);
    EXPECT_GT(clock.nowMs() - start, 30000);
    EXPECT_LT(clock.nowMs() - start, 30200);
    EXPECT_EQ(main->Instring, QString());
    EXPECT_GT(bus.log().size(), 300);

    // A handler that runs at the wait's last message point makes an exchange of its own: its
    // reply is no answer to the wait.
    bus.addModule(QStringLiteral("K302"), 2);
    bool ran = false;
    const qint64 waitStart = clock.nowMs();
    QTimer handler;
    handler.setInterval(0);
    QObject::connect(&handler, &QTimer::timeout, [&] {
        if (!ran && !main->transing && clock.nowMs() - waitStart > 30000) {
            ran = true;
            exchange(QStringLiteral("$02F"));
        }
    });
    handler.start();
    ReadConfigUntilReply(QStringLiteral("01"), false);
    EXPECT_TRUE(ran);
    EXPECT_EQ(main->Instring, QString());
}

// The system's clock set back or forward during the wait (by the user, or by a time service)
// neither ends the 30 s early nor makes them longer: they are the program's own time.
TEST_F(WaitsTest, ReadConfigWaitsThirtySecondsWhateverTheTimeOfDayDoes)
{
    for (const qint64 stepMs : {-1000LL, 3600LL * 1000}) {
        SCOPED_TRACE(stepMs);
        bus.clearLog();
        clock.setTimeOfDayMs(12 * 3600 * 1000);
        const qint64 start = clock.nowMs();
        // The clock is set while the first read waits for its reply.
        bool set = false;
        QTimer setting;
        setting.setInterval(0);
        QObject::connect(&setting, &QTimer::timeout, [&] {
            if (!set && !bus.log().isEmpty()) {
                set = true;
                clock.setTimeOfDayMs(12 * 3600 * 1000 + stepMs);
            }
        });
        setting.start();
        ReadConfigUntilReply(QStringLiteral("01"), false);
        EXPECT_TRUE(set);
        EXPECT_GT(clock.nowMs() - start, 30000);
        EXPECT_LT(clock.nowMs() - start, 30200);
        EXPECT_GT(bus.log().size(), 300);
    }
}

// A window that waits for its module through the main window (the calibration window's Execute)
// closes: the read under way is given up at once and no other goes out.
TEST_F(WaitsTest, ReadConfigEndsAtOnceWhenItsWindowCloses)
{
    main->TextTimeOut->setText(QStringLiteral("3000"));
    bool closed = false;
    main->exchangeWindowClosed = [&] {
        return closed;
    };
    QTimer closing;
    closing.setInterval(0);
    QObject::connect(&closing, &QTimer::timeout, [&] { closed = bus.log().size() >= 2; });
    closing.start();
    main->Instring = QStringLiteral("!01stale");
    const qint64 start = clock.nowMs();
    ReadConfigUntilReply(QStringLiteral("01"), false);
    main->exchangeWindowClosed = {};
    EXPECT_EQ(bus.log(), QStringList(2, QStringLiteral("$012")));
    EXPECT_LT(clock.nowMs() - start, 3000 + 100);
    EXPECT_EQ(main->Instring, QString());
}

TEST_F(WaitsTest, ReadConfigEndsAtOnceWhenNoExchangeCanHappen)
{
    // Nested inside another exchange: no command can go out, and no stale reply survives.
    main->transing = true;
    main->Instring = QStringLiteral("!01stale");
    const qint64 start = clock.nowMs();
    ReadConfigUntilReply(QStringLiteral("01"), false);
    EXPECT_EQ(clock.nowMs(), start);
    EXPECT_EQ(main->Instring, QString());
    main->transing = false;

    // A port that fails is reported once, not every pass for 30 s.
    lines.unplug(1);
    dialogs.answerMsgBox();
    ReadConfigUntilReply(QStringLiteral("01"), false);
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Invalid Port Number !")});
}

TEST_F(WaitsTest, ReadCJCCommandFollowsTheShownPage)
{
    bus.addModule(QStringLiteral("K302"), 1);
    main->setPageKey(QStringLiteral("_00013!01M541"));
    bus.setLineReply(QStringLiteral("$01S33"), "!01+0025.0\r");
    ReadCJCUntilReply(QStringLiteral("01"), false);
    EXPECT_EQ(bus.log().first(), QStringLiteral("$01S33"));
    EXPECT_EQ(main->Instring, QStringLiteral("!01+0025.0"));

    bus.clearLog();
    main->setPageKey(QStringLiteral("_0001!!01K302"));
    bus.setLineReply(QStringLiteral("$013"), "!01+0025.0\r");
    ReadCJCUntilReply(QStringLiteral("01"), false);
    EXPECT_EQ(bus.log().first(), QStringLiteral("$013"));
}

TEST_F(WaitsTest, ReadLoopsLetWindowMessagesRunUnlessAFileIsTransferred)
{
    bus.addModule(QStringLiteral("K343"), 1);
    int ran = 0;
    atNextTick(nullptr, [&] { ++ran; });
    main->SaveLoadtoSet = true;
    main->pollExchangePort = 1; // and the exchange itself pumps nothing either
    ReadConfigUntilReply(QStringLiteral("01"), false);
    EXPECT_EQ(ran, 0);
    main->pollExchangePort.reset();
    main->SaveLoadtoSet = false;
    ReadConfigUntilReply(QStringLiteral("01"), false);
    EXPECT_EQ(ran, 1);
}

// A read that fails without waiting (the time-out text is not a number) is tried again after a
// pause of 5 ms, for the wait's 30 s. Where the wait lets messages run, what comes in the pause
// is handled as it comes; while a configuration file is transferred nothing runs in it.
TEST_F(WaitsTest, ThePauseAfterAReadThatFailedAtOnceHandlesMessagesAsTheyCome)
{
    main->TextTimeOut->setText(QStringLiteral("soon"));
    for (const bool transfer : {false, true}) {
        SCOPED_TRACE(transfer ? "a file is transferred" : "messages run");
        main->SaveLoadtoSet = transfer;
        QObject receiver; // what has not run by the end goes with it
        std::optional<qint64> handledAt;
        const qint64 start = clock.nowMs();
        clock.postAt(start + 2, &receiver, [&] { handledAt = clock.nowMs(); });
        ReadConfigUntilReply(QStringLiteral("01"), false);
        EXPECT_GT(clock.nowMs() - start, 30000);
        EXPECT_LT(clock.nowMs() - start, 30200);
        EXPECT_TRUE(bus.log().isEmpty());
        EXPECT_EQ(handledAt, transfer ? std::nullopt : std::optional<qint64>(start + 2));
    }
    main->SaveLoadtoSet = false;
}

} // namespace
