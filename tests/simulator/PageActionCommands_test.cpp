#include "SimTestSupport.h"

#include "simulator/engine/Bus.h"

#include <gtest/gtest.h>

using simtest::exchange;

namespace {

// A command, its reply, then a read and what it reports afterwards (nullptr: no read).
struct ActionCase
{
    const char *device; // a model at address 01, or "M500" at 0A with the cards below
    const char *command;
    const char *reply;
    const char *read;
    const char *readReply;
};

void PrintTo(const ActionCase &c, std::ostream *os)
{
    *os << c.device << " " << c.command;
}

class SimPageActionCommands : public ::testing::TestWithParam<ActionCase>
{
};

// A main unit at 0A: M573 in slot 0, M571 in 1, M562 in 2, M564 in 3.
TEST_P(SimPageActionCommands, FeedWhatTheMatchingReadReports)
{
    const ActionCase &c = GetParam();
    sim::Bus bus;
    if (QByteArray(c.device) == "M500")
        bus.addMainUnit(0x0A, {"73", "71", "62", "64"});
    else
        bus.addModule(QString::fromLatin1(c.device), 1);
    EXPECT_EQ(exchange(bus, c.command), QByteArray(c.reply) + '\r');
    if (c.read) {
        EXPECT_EQ(exchange(bus, c.read), QByteArray(c.readReply) + '\r');
    }
}

const ActionCase kCases[] = {
    // Single-channel outputs of the digital modules, in the first byte of their state.
    {"K372", "#011301", ">", "$016", "!080000"},
    {"K372", "#011302", "?01", "$016", "!000000"},
    {"K387", "#011001", ">", "$016", "!010000"},
    {"K387", "#011401", "?01", "$016", "!000000"},
    {"K376", "#011001", "?01", nullptr, nullptr},
    // The cards: channels 8 to F in the first byte, 0 to 7 in the second.
    {"M500", "#0AS01A01", ">", "$0AS06", "!0A0400"},
    {"M500", "#0AS01201", ">", "$0AS06", "!0A0004"},
    {"M500", "#0AS11801", "?0A", nullptr, nullptr},
    {"M500", "#0AS21801", ">", "$0AS26", "!0A0100"},
    {"M500", "#0AS2180", "?0A", nullptr, nullptr},
    // Counter settings: eight hex digits each, read back where the counter frame reads them.
    {"K394", "$0130FFFFFFFF", "!01", "$0130", "!01FFFFFFFF"},
    {"K394", "$0131000000", "?01", nullptr, nullptr},
    {"K394", "@01PA00000064", "!01", "@01RP", "!0100000064"},
    {"K394", "@01SA00000065", "!01", "@01RA", "!0100000065"},
    {"K394", "@01P100000007", "!01", "@01G1", "!0100000007"},
    {"K394", "@01EA1", "!01", "@01DI", "!0120000"},
    {"K394", "@01DA1", "!01", "@01DI", "!0100000"},
    {"K394D", "@01EAL", "!01", "@01DI", "!0120000"},
    {"K394D", "@01DO02", "!01", "@01DI", "!0100200"},
    {"K394D", "@01DO04", "?01", nullptr, nullptr},
    // The input filter at the width it is read back with.
    {"K394", "$011H24", "!01", "$011H", "!0124"},
    {"K394", "$011H100", "?01", nullptr, nullptr},
    {"K394", "$010L00123", "!01", "$010L", "!0100123"},
    {"K394", "$010H10", "?01", "$010H", "!0100010"},
    {"K394", "$01B1", "!01", "$01B", "!011"},
    {"K394", "$01B2", "?01", nullptr, nullptr},
    {"K394N", "$0182", "!01", "$018", "!012"},
    {"K394N", "$0183", "?01", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, SimPageActionCommands, ::testing::ValuesIn(kCases));

} // namespace
