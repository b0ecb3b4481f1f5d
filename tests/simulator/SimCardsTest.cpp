// The simulated cards of a main unit, their live values and the paced line.

#include "SimTestSupport.h"

#include "simulator/engine/Bus.h"
#include "simulator/engine/Module.h"

#include <gtest/gtest.h>

using sim::Bus;
using simtest::exchange;

namespace {

// Every read of a card's slot page, its channel pages and their polling gets an accepted reply
// in the card's form.
TEST(SimCards, EveryCardAnswersTheReadsOfItsPages)
{
    const struct
    {
        const char *code;
        QList<QByteArray> reads; // after "$" AA / "#" AA / "@" AA, "!" replies unless "#"
    } cards[] = {
        {"03",
         {"$S0B", "$S06", "#S0", "#S0C2", "$S0C2S", "$S0C2AH", "$S0C2AL", "$S0C2RHU", "$S0C2RLU",
          "$S0C2RHC", "$S0C2RLC"}},
        {"36", {"$S0B", "$S06", "#S0", "#S0C7", "$S0C7S"}},
        {"6H", {"$S0B", "$S06", "$S0C7B", "#S0", "#S0C7", "$S0C7S", "$S0C7AH", "$S0C7RLC"}},
        {"41", {"$S0B", "$S06", "#S0", "#S0C6", "$S0C6S"}},
        {"47", {"$S0B", "$S06", "$S0C3B", "$S0C36"}},
        {"62", {"$S0B", "$S06", "$S07", "$S0M"}},
        {"64", {"$S0B", "$S06"}},
        {"67", {"$S0B", "$S06"}},
        {"71", {"$S0B", "$S06", "$S0M"}},
        {"73", {"$S0B", "$S06", "$S0M"}},
        {"82", {"$S0B", "$S06", "$S0M"}},
        {"85", {"$S0B", "$S06", "$S0M"}},
        {"92",
         {"$S0B", "$S06", "$S00", "$S07", "$S0C35", "@S0C3G", "#S0C3", "$S0C3S", "$S0C3AH",
          "$S0C3RHU", "$S0C3RLC"}},
    };
    for (const auto &card : cards) {
        Bus bus;
        bus.addMainUnit(0x0A, {QString::fromLatin1(card.code)});
        for (const QByteArray &read : card.reads) {
            const QByteArray line = read.left(1) + "0A" + read.mid(1);
            const QByteArray reply = exchange(bus, line);
            const QByteArray lead = read.startsWith('#') ? ">" : "!";
            EXPECT_TRUE(reply.startsWith(lead) && reply.endsWith('\r'))
                << card.code << " " << line.constData() << " -> " << reply.constData();
        }
    }
}

// Every read that the live-data loop sends to a module gets the reply it waits for.
TEST(SimPolls, EveryModelAnswersItsPolling)
{
    const QList<QPair<QStringList, QStringList>> table = {
        {{"K302", "K302D", "K306", "K325D"}, {"@DI", "@RE", "#"}},
        {{"K309"}, {"#"}},
        {{"K337"}, {"@DI", "#", "$6"}},
        {{"K343", "K348", "K348M"}, {"$6", "#0", "#1", "#2", "#3", "#4", "#5", "#6", "#7"}},
        {{"K361"}, {"$8", "$6"}},
        {{"K372", "K376", "K378", "K387"}, {"$6"}},
        {{"K394", "K394D", "K394N"}, {"#0", "#1", "@DI", "$70", "$71"}},
    };
    for (const auto &[models, reads] : table) {
        for (const QString &model : models) {
            Bus bus;
            bus.addModule(model, 0x21);
            for (const QString &read : reads) {
                const QByteArray line = (read.left(1) + "21" + read.mid(1)).toLatin1();
                const QByteArray reply = exchange(bus, line);
                const bool ok =
                    read.startsWith(u'#') ? reply.startsWith(">") : reply.startsWith("!");
                EXPECT_TRUE(ok && reply.endsWith('\r') && reply.size() > 2)
                    << qPrintable(model) << " " << line.constData() << " -> " << reply.constData();
            }
        }
    }
}

TEST(SimCards, ReplyFormsOfTheCardReads)
{
    Bus bus;
    sim::Module &unit = bus.addMainUnit(0x0A, {"03", "92", "62", "47"});
    // The analog input card's values side by side, no address after the lead.
    unit.setRead("#S0C1", "-02.500");
    EXPECT_EQ(exchange(bus, "#0AS0"), ">+01.000-02.500+03.000\r");
    EXPECT_EQ(exchange(bus, "#0AS0C1"), ">-02.500\r");
    // The counter card's count comes after the address.
    EXPECT_EQ(exchange(bus, "#0AS1C2"), ">0A0000000000\r");
    EXPECT_EQ(exchange(bus, "$0AS1C2RHC"), "!0AS*C*\r");
    EXPECT_EQ(exchange(bus, "$0AS17"), "!0A00000000\r");
    // Two state bytes of the digital card, upper first.
    EXPECT_EQ(exchange(bus, "$0AS26"), "!0A0000\r");
    EXPECT_EQ(exchange(bus, "$0AS27"), "!0A00FF\r");
    EXPECT_EQ(exchange(bus, "$0AS3C0B"), "!0A3000\r");
    // A slot the card does not fill has no channel 3.
    EXPECT_EQ(exchange(bus, "#0AS0C3"), "?0A\r");
}

// In its two's complement format the high-speed card gives each value as four hexadecimal
// digits, full scale of the channel's range 7FFF.
TEST(SimCards, HighSpeedCardPacksTwosComplementValues)
{
    Bus bus;
    sim::Module &unit = bus.addMainUnit(0x0A, {"6H"});
    unit.setRead("$S0B", "0002");
    unit.setRead("#S0C0", "+05.000"); // half of +/-10 V
    unit.setRead("#S0C1", "-10.000"); // its negative end
    unit.setRead("$S0C2B", "0900");   // 0 to 500 mV
    unit.setRead("#S0C2", "+500.00");
    EXPECT_EQ(exchange(bus, "#0AS0").left(9), ">40008001");
    EXPECT_EQ(exchange(bus, "#0AS0").mid(9, 4), "7FFF");
    unit.setRead("$S0B", "0000");
    EXPECT_EQ(exchange(bus, "#0AS0").left(15), ">+05.000-10.000");
}

// Emptying a slot, or giving it another card, drops every read of the slot; the slots that
// keep their card keep their values.
TEST(SimCards, ChangingASlotsCardReplacesItsReads)
{
    Bus bus;
    sim::Module &unit = bus.addMainUnit(0x0A, {"92", "36"});
    unit.setRead("#S1C0", "+09.999");
    unit.setSlotCodes({"FF", "36"});
    for (const QByteArray &line :
         {QByteArray("$0AS0B"), QByteArray("$0AS06"), QByteArray("#0AS0C1"), QByteArray("@0AS0C1G"),
          QByteArray("$0AS0C1AH")})
        EXPECT_EQ(exchange(bus, line), "?0A\r") << line.constData();
    EXPECT_EQ(exchange(bus, "#0AS1C0"), ">+09.999\r");

    unit.setSlotCodes({"47", "36"});
    EXPECT_EQ(exchange(bus, "$0AS0B"), "!0A3000\r");
    EXPECT_EQ(exchange(bus, "$0AS0C26"), "!0A04.000\r");
    EXPECT_EQ(exchange(bus, "$0AS0C2AH"), "?0A\r");
}

TEST(SimLive, LiveValuesMoveAndSettingsStay)
{
    Bus bus;
    sim::Module &k302 = bus.addModule("K302", 1);
    sim::Module &k343 = bus.addModule("K343", 2);
    sim::Module &k394 = bus.addModule("K394", 3);
    sim::Module &k372 = bus.addModule("K372", 4);
    sim::Module &k366 = bus.addModule("K366", 5);
    sim::Module &k357 = bus.addModule("K357", 6);
    sim::Module &unit = bus.addMainUnit(0x0A, {"36", "64", "92"});
    const QString reading = k302.readData("#");
    sim::stepLiveValues(bus, 1);
    const QString first = k302.readData("#");
    sim::stepLiveValues(bus, 2);
    EXPECT_NE(k302.readData("#"), first);
    EXPECT_NE(first, reading);
    EXPECT_EQ(k302.readData("#").size(), 7);
    EXPECT_NE(k343.readData("#5"), "+01.000");
    EXPECT_EQ(k343.readData("$6"), "FF") << "the enable mask is a setting";
    EXPECT_EQ(k394.readData("#1"), "00000094");
    EXPECT_EQ(k372.readData("$6"), "000400") << "only the inputs move";
    EXPECT_EQ(k366.readData("$I"), "4");
    EXPECT_EQ(k366.readData("$6C0"), "+00.000") << "outputs stay as they were set";
    EXPECT_EQ(k357.readData("#").size(), 8 * 7) << "a reading for each of the eight channels";
    EXPECT_EQ(unit.readData("$S16"), "0004");
    EXPECT_EQ(unit.readData("#S2C0"), "0000000246");
    EXPECT_EQ(unit.readData("#S0C7").size(), 7);
    EXPECT_EQ(exchange(bus, "$0AS0B"), "!0A0800\r");
}

// Paced, a reply arrives when command and reply would have crossed the line: ten bits a
// character at the host's rate.
TEST(SimPace, RepliesArriveAfterTheirWireTime)
{
    Bus bus;
    bus.addModule("K343", 1);
    bus.setLatencyMs(0);
    std::vector<sim::Output> out = bus.receive("$012\r", 100, 9600);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].atMs, 100); // unpaced
    bus.setPaced(true);
    out = bus.receive("$012\r", 100, 9600);
    ASSERT_EQ(out.size(), 1u);
    // 5 + 10 characters: 15.6 ms, counted up to 16.
    EXPECT_EQ(out[0].atMs, 116);
    out = bus.receive("$012\r", 100, 1200);
    EXPECT_TRUE(out.empty()) << "nobody listens at 1200";
}

} // namespace
