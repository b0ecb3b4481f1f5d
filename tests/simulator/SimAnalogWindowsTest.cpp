// The analog input modules with a window of their own: what their reads report, how each write
// changes it, which fields they refuse, and the calibrations they record.

#include "SimTestSupport.h"

#include "simulator/engine/AnalogWindowModels.h"
#include "simulator/engine/Module.h"

#include <gtest/gtest.h>

using namespace sim;
using simtest::exchange;

namespace {

// Each model's steps run in order on one module at address 01 of that model.
TEST(SimAnalogWindows, WritesChangeWhatTheReadsReport)
{
    const QList<simtest::ModelStep> steps = {
        // K331: six channels read at once, the enable byte, the wiring byte, the watchdog.
        {"K331", "$016", "!013F\r"},
        {"K331", "$01B", "!0100\r"},
        {"K331", "#01", ">+020.50+021.50+022.50+023.50+024.50+025.50\r"},
        {"K331", "$018C5", "!01C5R20\r"},
        {"K331", "$018C6", "?01\r"}, // no seventh channel
        {"K331", "$0153F", "!01\r"},
        {"K331", "$01505", "!01\r"},
        {"K331", "$016", "!0105\r"},
        {"K331", "$015", "?01\r"},
        {"K331", "$015G1", "?01\r"},
        {"K331", "$017C1R2B", "!01\r"},
        {"K331", "$018C1", "!01C1R2B\r"},
        {"K331", "$017C1R2E", "?01\r"}, // no such RTD type
        {"K331", "$017C6R20", "?01\r"},
        {"K331", "$017C1R", "?01\r"},
        {"K331", "$01X0150", "!01\r"},
        {"K331", "$01Y", "!010150\r"},
        {"K331", "$01X", "?01\r"},
        {"K331", "%0101000603", "!01\r"}, // ohms
        {"K331", "%0101000601", "?01\r"}, // engineering units or ohms only
        {"K331", "$01NC1", "?01\r"},      // no negative span
        // K357: eight channels, the cold junction, its offset.
        {"K357", "$016", "!01FF\r"},
        {"K357", "#01", ">+00.000+01.000+02.000+03.000+04.000+05.000+06.000+07.000\r"},
        {"K357", "$013", ">+025.00\r"},
        {"K357", "$0193", "?01\r"}, // no such command: "$9" takes a signed offset
        {"K357", "$019+00A7", "!01\r"},
        {"K357", "$019-0064", "!01\r"},
        {"K357", "$019+00A", "?01\r"},
        {"K357", "$019*00A7", "?01\r"},
        {"K357", "$019+00G7", "?01\r"},
        {"K357", "$017C7R14", "!01\r"},
        {"K357", "$018C7", "!01C7R14\r"},
        {"K357", "%0101000600", "!01\r"},
        {"K357", "%0101000601", "?01\r"}, // no data format to choose
        {"K357", "%0101010640", "?01\r"}, // no type to choose
        // K343+: one channel per read, no wiring byte, type "not used".
        {"K343P", "#010", ">+00.0000\r"},
        {"K343P", "#017", ">+07.0000\r"},
        {"K343P", "%01010806", "?01\r"},
        {"K343P", "%0101FF0600", "!01\r"},
        {"K343P", "%0101080640", "?01\r"},
        {"K343P", "$017C3R0A", "!01\r"},
        {"K343P", "$018C3", "!01C3R0A\r"},
        {"K343P", "$017C3R20", "?01\r"},
        // K348+: a type that is a range sets every channel; "not used" leaves each its own.
        {"K348P", "#013", ">+0103.0\r"},
        {"K348P", "$013", ">+025.00\r"},
        {"K348P", "%0101100600", "!01\r"},
        {"K348P", "$018C0", "!01C0R10\r"},
        {"K348P", "$018C7", "!01C7R10\r"},
        {"K348P", "$017C2R06", "!01\r"},
        {"K348P", "%0101FF0600", "!01\r"},
        {"K348P", "$018C2", "!01C2R06\r"},
        {"K348P", "$018C3", "!01C3R10\r"},
        {"K348P", "%01010E0681", "!01\r"}, // integration time, format 01
        {"K348P", "%01010E0603", "?01\r"}, // no format 11
        {"K348P", "%01010E0604", "?01\r"},
        {"K348P", "$019+0000", "!01\r"},
    };
    simtest::expectModelSteps(steps);
}

TEST(SimAnalogWindows, CalibrationsAreRecordedAndRefusablePerChannel)
{
    Bus bus;
    Module &module = bus.addModule("K357", 1);
    AnalogModuleState *state = analogState(module);
    ASSERT_NE(state, nullptr);
    state->refusedCalibrations.insert(2);

    const QList<std::pair<QByteArray, QByteArray>> steps = {
        {"$010C4", "!01\r"},  {"$011C0", "!01\r"},
        {"$01NC3", "!01\r"},  {"$010C2", "?01\r"}, // refused for this channel
        {"$010C8", "?01\r"},  {"$010C", "?01\r"},
        {"$010C44", "?01\r"}, {"$019-0064", "!01\r"},
    };
    for (const auto &[command, reply] : steps)
        EXPECT_EQ(exchange(bus, command), reply) << command.constData();
    EXPECT_EQ(state->calibrations, QStringList({"0C4", "1C0", "NC3"}));
    EXPECT_EQ(state->cjcOffset, QStringLiteral("-0064"));

    Bus other;
    EXPECT_EQ(analogState(other.addModule("K374", 1)), nullptr);
}

} // namespace
