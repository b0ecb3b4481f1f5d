#include "SimTestSupport.h"

#include "simulator/engine/Bus.h"
#include "simulator/engine/DataLogger.h"
#include "simulator/engine/Module.h"

#include <gtest/gtest.h>

using sim::Bus;
using simtest::exchange;

// Each line, in order, on one logger at 05, and the reply it gets (without carriage return).
TEST(SimDataLogger, WritesChangeWhatTheReadsReportAndBadFieldsAreRefused)
{
    Bus bus;
    sim::Module &logger = bus.addModule("K348M", 0x05);
    sim::generateLoggerRecords(logger, 2, 1); // mixed storage out of the box
    const std::pair<const char *, const char *> lines[] = {
        {"@05D", "!05FF020003C\r"},
        {"@05C83101003C", "!05\r"},
        {"@05D", "!0583101003C\r"},
        {"@05C83101003", "?05\r"},  // a character short
        {"@05C83131003C", "?05\r"}, // no such storage mode
        {"@05A3-204C9+00007", "!05\r"},
        {"@05B3", "!05-204C9+00007\r"},
        {"@05A8-204C9+00007", "?05\r"},
        {"@05A3-204C9+0007", "?05\r"},
        {"@05S1", "!05\r"},
        {"@05T", "!051\r"},
        {"@05S0", "!05\r"},
        {"@05T", "!050\r"},
        {"@05N", "!050002\r"},
        {"@05L", "!050001\r"},
        {"@05R0001", "!0513040D\r"},
        {"@05R3FFC", "!050003E800000001\r"},
        {"@05R0002", "?05\r"},
    };
    for (const auto &[line, reply] : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(exchange(bus, line), QByteArray(reply));
    }
}
