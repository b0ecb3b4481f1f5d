// The simulator's K366: every set command changes what the matching read reports, and a field
// of the wrong width or alphabet, or a value outside the channel's type, is refused.

#include "SimTestSupport.h"

#include "simulator/engine/Bus.h"

#include <gtest/gtest.h>

namespace {

using simtest::exchange;

TEST(SimAnalogOutput, SetCommandsChangeWhatTheReadsReport)
{
    const std::pair<QByteArray, QByteArray> steps[] = {
        {"$01I", "!010\r"},         {"$018C2", "!01C230\r"},
        {"$017C2R32", "!01\r"},     {"$018C2", "!01C232\r"},
        {"$017C2R33", "?01\r"},                                // no such type
        {"$017C2R3", "?01\r"},                                 // too short
        {"$017C4R30", "?01\r"},                                // no channel 5
        {"#01C2-05.500", "!01\r"},                             // inside +/-10 V
        {"$016C2", "!01-05.500\r"}, {"#01C2-10.001", "?01\r"}, // outside it
        {"#01C2+5.500", "?01\r"},                              // not seven characters
        {"#01SC1+04.000", "!01\r"}, {"$01DC1", "!01+04.000\r"},
        {"#01EC1+20.000", "!01\r"}, {"$01EC1", "!01+20.000\r"},
        {"#01EC1+20.001", "?01\r"}, // 0 to 20 mA
        {"$01AC31", "!01\r"},       {"$01BC3", "!01C31\r"},
        {"$01AC32", "?01\r"},       {"$01G", "!01\r"},
        {"#01C0+20.000", "!01\r"}, // the output stands at the 20 mA point
        {"$013C00A", "!01\r"},      {"$013C08A", "!01\r"},
        {"$013C08A", "!01\r"},      {"$01OC0", "!018A\r"}, // -10
        {"$01NC0", "!0100\r"},      {"$013C0A", "?01\r"},  // one digit
        {"$013C0ZZ", "?01\r"},      {"$011C0", "!01\r"},
        {"$011C0X", "?01\r"},       {"$01QC0", "!01\r"},
        {"$01OC0", "!0100\r"},      {"#01C0+04.000", "!01\r"}, // now the 4 mA point
        {"$013C17F", "!01\r"}, // channel 1 is at 0 mA: its 4 mA point
        {"$013C101", "?01\r"}, // beyond 127
        {"$01NC1", "!017F\r"},      {"$01PC1", "!01\r"},
        {"$01NC1", "!0100\r"},      {"$01PC", "?01\r"},
    };
    sim::Bus bus;
    bus.addModule(QStringLiteral("K366"), 1);
    for (const auto &[command, reply] : steps)
        EXPECT_EQ(exchange(bus, command), reply) << command.constData();
}

} // namespace
