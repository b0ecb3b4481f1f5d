/*
 * Checks the host's end of the simulation, where a SimLine carries bytes between its caller and a
 * Bus under a TestClock. Writing hands the bytes to the bus at the clock's present time, and the
 * reply becomes readable once the clock reaches its due time, through waitForInput or
 * clock.advance. The last test covers SimLineProvider, which hands out lines by port number and
 * makes them fail when a port is held, in use or unplugged.
 */
#include "simulator/line/SimLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using platform::LineSettings;
using platform::TestClock;
using sim::Bus;
using sim::Fault;
using sim::SimLine;
using sim::SimLineProvider;

namespace {

LineSettings at(int baud)
{
    LineSettings settings;
    settings.baudRate = baud;
    return settings;
}

// The module pointer refers to the device inside bus and lets a test inject faults. Each test
// makes its own SimLine over this bus and clock.
class SimLineTest : public ::testing::Test
{
protected:
    SimLineTest() { module = &bus.addModule("K343", 1); }

    Bus bus;
    sim::Module *module = nullptr;
    TestClock clock;
};

} // namespace

TEST_F(SimLineTest, ReplyArrivesWhenTheClockReachesIt)
{
    SimLine line(bus, clock);
    ASSERT_EQ(line.open(at(9600)), 0);
    clock.advance(100);
    ASSERT_TRUE(line.write("$01M\r"));
    EXPECT_EQ(line.bytesAvailable(), 0); // nothing moves the clock but waiting
    EXPECT_TRUE(line.waitForInput(50));
    EXPECT_EQ(clock.nowMs(), 101); // the bus's 1 ms latency, not the whole wait
    EXPECT_EQ(line.readAll(), "!01ZOLTK343\r");
    EXPECT_EQ(bus.log(), QStringList{"$01M"});

    // With nothing on its way the wait runs its full length, from 101 to 131.
    EXPECT_FALSE(line.waitForInput(30));
    EXPECT_EQ(clock.nowMs(), 131);
}

TEST_F(SimLineTest, LateAndChunkedRepliesKeepTheirTimes)
{
    SimLine line(bus, clock);
    ASSERT_EQ(line.open(at(9600)), 0);
    // Written at 0, the pieces are due at 0 + 1 + 50 = 51 and 61. The wait of 20 therefore ends
    // empty, and the next one stops at 51.
    module->injectFault(Fault::late(50) | Fault::chunked(6, 10));
    line.write("$01M\r");

    EXPECT_FALSE(line.waitForInput(20));
    EXPECT_EQ(clock.nowMs(), 20);
    EXPECT_TRUE(line.waitForInput(100));
    EXPECT_EQ(clock.nowMs(), 51);
    EXPECT_EQ(line.readAll(), "!01ZOL");
    EXPECT_EQ(line.pendingOutputs(), 1);
    // Input that is due is there at once.
    clock.advance(15);
    EXPECT_TRUE(line.waitForInput(0));
    EXPECT_EQ(clock.nowMs(), 66);
    EXPECT_EQ(line.readAll(), "TK343\r");
}

TEST_F(SimLineTest, ClearInputDropsOnlyWhatHasArrived)
{
    SimLine line(bus, clock);
    ASSERT_EQ(line.open(at(9600)), 0);
    // Three bytes each at 1, 11, 21 and 31. At 12 the first two pieces are in and get dropped,
    // while "TK3" still arrives at 21.
    module->injectFault(Fault::chunked(3, 10));
    line.write("$01M\r");
    clock.advance(12); // "!01" and "ZOL" have arrived
    EXPECT_EQ(line.bytesAvailable(), 6);
    line.clearInput();
    EXPECT_EQ(line.bytesAvailable(), 0);
    EXPECT_TRUE(line.waitForInput(100));
    EXPECT_EQ(line.readAll(), "TK3");
}

TEST_F(SimLineTest, ClosingLosesWhatIsStillOnItsWay)
{
    SimLine line(bus, clock);
    ASSERT_EQ(line.open(at(9600)), 0);
    module->injectFault(Fault::late(40));
    line.write("$01M\r");
    line.close();
    EXPECT_FALSE(line.write("$01M\r"));
    // Reopening must not bring back the reply that was due at 41, so the wait of 100 passes it
    // without input.
    ASSERT_EQ(line.open(at(9600)), 0);
    EXPECT_FALSE(line.waitForInput(100));
    EXPECT_EQ(line.readAll(), "");
}

// The K343 listens at 9600, so at 19200 it stays silent, though the bus still logs the line.
TEST_F(SimLineTest, HostRateIsTheRateOfTheOpenedLine)
{
    SimLine line(bus, clock);
    ASSERT_EQ(line.open(at(19200)), 0);
    EXPECT_EQ(line.settings().baudRate, 19200);
    line.write("$01M\r");
    EXPECT_FALSE(line.waitForInput(100));
    EXPECT_EQ(bus.log(), QStringList{"$01M"});
}

TEST_F(SimLineTest, ReadyReadComesFromTheEventLoopOnceInputIsDue)
{
    SimLine line(bus, clock);
    ASSERT_EQ(line.open(at(9600)), 0);
    int notices = 0;
    QObject::connect(&line, &platform::SerialLine::readyRead, [&] { ++notices; });
    // Runs the event loop for real milliseconds. The test clock stands still meanwhile, so only
    // clock.advance makes the reply due.
    auto pump = [](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    line.write("$01M\r");
    pump(20);
    EXPECT_EQ(notices, 0); // the reply is not due before the clock moves
    clock.advance(5);
    pump(20);
    // One notice, although the loop kept running with the input still unread.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(line.readAll(), "!01ZOLTK343\r");
}

TEST(SimLineProviderTest, PortsFailAsTheirStateSays)
{
    TestClock clock;
    Bus bus;
    bus.addModule("K343", 1);
    SimLineProvider provider(clock);
    provider.attach(3, &bus);
    provider.attach(4, &bus);
    provider.hold(4);

    int error = -1;
    EXPECT_EQ(provider.lineFor(7, &error), nullptr);
    EXPECT_EQ(error, platform::kCommInvalidPort);

    // A held port still gives out a line; it is open that fails, and the same line opens once the
    // hold is lifted.
    auto held = provider.lineFor(4, &error);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->open(at(9600)), platform::kCommPortAlreadyOpen);
    provider.hold(4, false);
    EXPECT_EQ(held->open(at(9600)), 0);

    auto first = provider.lineFor(3, &error);
    // Several lines may exist for one port, but only one can be open. The second gets its turn
    // after the first closes.
    auto second = provider.lineFor(3, &error);
    ASSERT_EQ(first->open(at(9600)), 0);
    EXPECT_EQ(provider.openLine(3), first.get());
    EXPECT_EQ(second->open(at(9600)), platform::kCommPortAlreadyOpen);
    first->close();
    EXPECT_EQ(second->open(at(9600)), 0);

    // Unplugging breaks the open line and makes lineFor refuse the port.
    provider.unplug(3);
    EXPECT_TRUE(second->hasFailed());
    EXPECT_FALSE(second->write("$01M\r"));
    EXPECT_EQ(provider.lineFor(3, &error), nullptr);
    EXPECT_EQ(error, platform::kCommInvalidPort);
    second->close();
    EXPECT_EQ(second->open(at(9600)), platform::kCommInvalidPort);

    // Once the port is back, the same line object works again after a new open, which also clears
    // its failed state.
    provider.unplug(3, false);
    ASSERT_EQ(second->open(at(9600)), 0);
    EXPECT_FALSE(second->hasFailed());
    EXPECT_TRUE(second->write("$01M\r"));
    EXPECT_TRUE(second->waitForInput(10));
}
