// The system clock's wait for window messages, on the real clock: what comes during it is
// handled as it comes, the wait lasts its time, and it blocks instead of spinning a core.
// The margins are wide: a loaded machine or a sanitizer build may be late by much.

#include "platform/Clock.h"
#include "platform/MessageLevels.h"
#include "support/EventWaits.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SystemClock, AWaitForMessagesHandlesThemAsTheyComeAndBlocksUntilItsEnd)
{
    platform::Clock &clock = platform::clock();
    // A deletion deferred outside every event loop stays pending through every pump, and
    // through the wait as well (an event loop of its own would carry it out); the wait must
    // not take it for a message that keeps coming either.
    QObject owner;
    const QPointer<QObject> deferred = new QObject(&owner);
    deferred->deleteLater();

    constexpr int kWaitMs = 600;
    QElapsedTimer real;
    real.start();
    qint64 handledAfterMs = -1;
    int levelInTheHandler = -1;
    QTimer::singleShot(100, &owner, [&] {
        handledAfterMs = real.elapsed();
        levelInTheHandler = platform::messageLevel();
    });
    const int level = platform::messageLevel();
    const double processorBefore = processorSeconds();
    clock.waitForMessages(kWaitMs);
    const double processor = processorSeconds() - processorBefore;
    const qint64 waitedMs = real.elapsed();

    ASSERT_GE(handledAfterMs, 0) << "the message was not handled in the wait";
    EXPECT_LT(handledAfterMs, kWaitMs - 150) << "handled as it came, not at the end of the wait";
    EXPECT_EQ(levelInTheHandler, level + 1) << "the wait counts as a pump of messages";
    EXPECT_EQ(platform::messageLevel(), level);
    EXPECT_TRUE(deferred) << "deleted as no pump of messages would have deleted it";
    EXPECT_GE(waitedMs, kWaitMs - 5);
    EXPECT_LT(waitedMs, kWaitMs + 3000);
    // A wait that spun would take most of its time from the processor.
    EXPECT_LT(processor, 0.1) << "processor seconds in a wait of " << kWaitMs << " ms";
}

} // namespace
