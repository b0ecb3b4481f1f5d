// The simulator's unsolicited traffic: another host reading the bus's devices, in the shapes
// serial reads deliver it.

#include "SimTestSupport.h"

#include "simulator/engine/Chatter.h"
#include "simulator/engine/Protocol.h"

#include <gtest/gtest.h>

namespace {

struct Read
{
    qint64 atMs;
    QByteArray bytes;
    bool operator==(const Read &) const = default;
};

std::vector<Read> reads(const std::vector<sim::Output> &outputs)
{
    std::vector<Read> out;
    for (const sim::Output &o : outputs)
        out.push_back({o.atMs, o.bytes});
    return out;
}

TEST(Chatter, ReadsEachDeviceInTurnInFourShapes)
{
    sim::Bus bus;
    bus.addModule(QStringLiteral("K343"), 0x01);
    bus.addModule(QStringLiteral("K302"), 0x02).setChecksum(true);
    const QByteArray reply01 = simtest::exchange(bus, "$012");
    const QByteArray command02 = simtest::withChecksum("$022") + '\r';
    const QByteArray reply02 = simtest::exchange(bus, command02.chopped(1));
    bus.clearLog();

    sim::Chatter chatter(bus, 100);
    EXPECT_EQ(chatter.nextDueMs(), -1);
    // Nothing is due before its time: the first call starts the traffic.
    EXPECT_EQ(reads(chatter.due(1000)), (std::vector<Read>{{1000, "$012\r"}}));
    EXPECT_EQ(chatter.nextDueMs(), 1002);
    EXPECT_EQ(reads(chatter.due(1399)), (std::vector<Read>{
                                            {1002, reply01},
                                            // a command split over two reads
                                            {1100, command02.left(2)},
                                            {1102, command02.mid(2)},
                                            {1104, reply02},
                                            // a command and its reply in one read
                                            {1200, "$012\r" + reply01},
                                            // noise without a carriage return, then the next frames
                                            {1300, sim::Chatter::noise()},
                                            {1302, command02},
                                            {1304, reply02},
                                        }));
    EXPECT_EQ(chatter.nextDueMs(), 1400);
    EXPECT_TRUE(bus.log().isEmpty()) << "the bus's own host sent nothing";
}

TEST(Chatter, AnEmptyBusGetsTheCommandsAlone)
{
    sim::Bus bus;
    sim::Chatter chatter(bus, 50);
    const std::vector<Read> got = reads(chatter.due(120));
    EXPECT_EQ(got, (std::vector<Read>{{120, "$012\r"}}));
    EXPECT_EQ(reads(chatter.due(175)), (std::vector<Read>{{170, "$0"}, {172, "12\r"}}));
}

} // namespace
