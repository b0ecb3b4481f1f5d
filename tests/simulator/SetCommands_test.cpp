#include "SimTestSupport.h"

#include "simulator/engine/Bus.h"

#include <gtest/gtest.h>

using simtest::exchange;

namespace {

// A set command, its reply, then a read and what it reports afterwards (nullptr: no read).
struct SetCase
{
    const char *device; // "K302" ... at address 01, or "M500" at 0A with the cards below
    const char *command;
    const char *reply;
    const char *read;
    const char *readReply;
};

// A main unit at 0A: M503 in slot 0, M536H in 1, M547 in 2, M592 in 3, M541 in 4.
void addDevice(sim::Bus &bus, const char *device)
{
    if (QByteArray(device) == "M500")
        bus.addMainUnit(0x0A, {"03", "6H", "47", "92", "41"});
    else
        bus.addModule(QString::fromLatin1(device), 1);
}

void PrintTo(const SetCase &c, std::ostream *os)
{
    *os << c.device << " " << c.command;
}

class SimSetCommands : public ::testing::TestWithParam<SetCase>
{
};

TEST_P(SimSetCommands, ChangeWhatTheMatchingReadReports)
{
    const SetCase &c = GetParam();
    sim::Bus bus;
    addDevice(bus, c.device);
    EXPECT_EQ(exchange(bus, c.command), QByteArray(c.reply) + '\r');
    if (c.read) {
        EXPECT_EQ(exchange(bus, c.read), QByteArray(c.readReply) + '\r');
    }
}

const SetCase kSetCases[] = {
    // The module alarm: mode into "@DI", limits of seven characters, clears.
    {"K302", "@01EAL", "!01", "@01DI", "!0120000"},
    {"K302", "@01DA", "!01", "@01DI", "!0100000"},
    {"K302", "@01HI+12.500", "!01", "@01RH", "!01+12.500"},
    {"K302", "@01LO-100.00", "!01", "@01RL", "!01-100.00"},
    {"K302", "@01HI20", "?01", "@01RH", "!01+10.000"},
    {"K302", "@01HI1-2.300", "?01", "@01RH", "!01+10.000"},
    {"K302", "@01CE", "!01", "@01RE", "!0100000"},
    {"K302", "@01DO03", "!01", "@01DI", "!0100300"},
    {"K302", "@01DO13", "?01", nullptr, nullptr},
    {"K337", "@01DO13", "!01", "@01DI", "!0100C00"},
    {"K337", "@01DO1", "?01", nullptr, nullptr},
    // Channel enable mask, linear mapping.
    {"K343", "$015F7", "!01", "$016", "!01F7"},
    {"K343", "$015G7", "?01", "$016", "!01FF"},
    {"K325D", "$01A1", "!01", "$01B", "!011"},
    {"K325D", "$01A2", "?01", "$01B", "!010"},
    {"K325D", "$016-150.00+150.00", "!01", "$013", "!01-150.00+150.00"},
    {"K325D", "$017+0000.0+0100.0", "!01", "$015", "!01+0000.0+0100.0"},
    {"K325D", "$016-512", "?01", "$013", "!01-10.000+10.000"},
    // The counter modules: gate, filter, run state, clear.
    {"K394", "$01A1", "!01", "$01A", "!011"},
    {"K394", "$01A3", "?01", "$01A", "!010"},
    {"K394", "$0141", "!01", "$014", "!011"},
    {"K394", "$01511", "!01", "$0151", "!011"},
    {"K394", "$01512", "?01", "$0151", "!010"},
    {"K394", "$0161", "!01", "#011", ">00000000"},
    {"K394", "$0162", "?01", nullptr, nullptr},
    // Card configuration, per card and channel.
    {"M500", "$0AS0A2583", "!0A", "$0AS0B", "!0A2583"},
    {"M500", "$0AS0A0800", "?0A", "$0AS0B", "!0A2000"},
    {"M500", "$0AS1AFF02", "!0A", "$0AS1B", "!0A0002"},
    {"M500", "$0AS1C3A0AFF", "!0A", "$0AS1C3B", "!0A0A00"},
    {"M500", "$0AS1C3A0A00", "?0A", nullptr, nullptr},
    {"M500", "$0AS2C1A310C", "!0A", "$0AS2C1B", "!0A310C"},
    {"M500", "$0AS2C1A3130", "?0A", nullptr, nullptr},
    {"M500", "$0AS2A3000", "?0A", nullptr, nullptr},
    {"M500", "$0AS3A0202", "!0A", "$0AS3B", "!0A0202"},
    {"M500", "$0AS3A0201", "?0A", nullptr, nullptr},
    {"M500", "$0AS45F7", "!0A", "$0AS46", "!0AF7"},
    // Card channel alarms: mode and enable into the type letter, limit, output link.
    {"M500", "$0AS4C2AHEE", "!0A", "$0AS4C2AH", "!0AM"},
    {"M500", "$0AS4C2ALED", "!0A", "$0AS4C2AL", "!0AD"},
    {"M500", "$0AS4C2AHU-12.5", "!0A", "$0AS4C2RHU", "!0A-12.5"},
    {"M500", "$0AS4C2AHU", "?0A", nullptr, nullptr},
    {"M500", "$0AS4C2AHU1-2.3", "?0A", nullptr, nullptr},
    {"M500", "$0AS4C2AHCS3CC", "!0A", "$0AS4C2RHC", "!0AS3CC"},
    {"M500", "$0AS4C2ALCS*C*", "!0A", "$0AS4C2RLC", "!0AS*C*"},
    {"M500", "$0AS4C2AHCS8C1", "?0A", nullptr, nullptr},
    {"M500", "$0AS3C0AHEE", "!0A", "$0AS3C0AH", "!0AL"},
    {"M500", "$0AS3C0AHL", "?0A", nullptr, nullptr},
    {"M500", "$0AS3C0AHU0000001500", "!0A", "$0AS3C0RHU", "!0A0000001500"},
    {"M500", "$0AS3C0AHU1500", "?0A", nullptr, nullptr},
    // The counter card: filter scale, initial value, run state.
    {"M500", "$0AS3000008", "!0A", "$0AS30", "!0A00008"},
    {"M500", "$0AS30000008", "?0A", nullptr, nullptr},
    {"M500", "$0AS3000007", "?0A", nullptr, nullptr},
    {"M500", "@0AS3C1P0000000000", "!0A", "@0AS3C1G", "!0A0000000000"},
    {"M500", "@0AS3C1P4294967296", "?0A", nullptr, nullptr},
    {"M500", "$0AS3C151", "!0A", "$0AS3C15", "!0A1"},
    // An output card channel's value.
    {"M500", "#0AS2C112.500", ">", "$0AS2C16", "!0A12.500"},
    {"M500", "#0AS2C1123.50", "?0A", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, SimSetCommands, ::testing::ValuesIn(kSetCases));

TEST(SimSetCommandsSequence, CardAlarmKeepsItsModeWhileDisabled)
{
    sim::Bus bus;
    addDevice(bus, "M500");
    const QByteArray read = "$0AS0C1AH";
    EXPECT_EQ(exchange(bus, "$0AS0C1AHL"), "!0A\r");
    EXPECT_EQ(exchange(bus, "$0AS0C1AHEE"), "!0A\r");
    EXPECT_EQ(exchange(bus, read), "!0AL\r");
    EXPECT_EQ(exchange(bus, "$0AS0C1AHED"), "!0A\r");
    EXPECT_EQ(exchange(bus, read), "!0AD\r");
    EXPECT_EQ(exchange(bus, "$0AS0C1AHEE"), "!0A\r");
    EXPECT_EQ(exchange(bus, read), "!0AL\r");
    // A clear resets the latched state that polling reads.
    bus.modules().front()->setRead(QStringLiteral("$S0C1S"), QStringLiteral("11"));
    EXPECT_EQ(exchange(bus, "$0AS0C1CH"), "!0A\r");
    EXPECT_EQ(exchange(bus, "$0AS0C1S"), "!0A01\r");
}

} // namespace
