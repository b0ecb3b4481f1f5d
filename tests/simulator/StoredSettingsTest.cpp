/*
 * Checks, over simulated buses, that a module's settings can be changed by command and read back,
 * and that malformed values are refused. Both tests walk a table, giving each row a fresh bus with
 * one module at address 01 and comparing whole replies, carriage return included. An accepted
 * command answers !01 and a refused one ?01. The first test ends with a case outside its table,
 * where the starting state is placed in the module through setRead before the command is sent.
 */
#include "SimTestSupport.h"

#include "simulator/engine/Bus.h"

#include <gtest/gtest.h>

namespace {

// Each set command is accepted and changes what its read reports; a value of the wrong width
// or alphabet is refused and changes nothing.
TEST(StoredSettings, SetThenReadBack)
{
    const struct
    {
        const char *model;
        const char *set;
        const char *read;
        // A null `before` skips the first read, so such a row pins down just the replies to the
        // set and to the read after it.
        const char *before;
        const char *after;
    } cases[] = {
        {"K394", "$01B1", "$01B", "!010", "!011"},
        {"K394", "$01310000ABCD", "$0131", nullptr, "!010000ABCD"},
        {"K394", "$010H00250", "$010H", "!0100010", "!0100250"},
        {"K394", "$010L00007", "$010L", "!0100010", "!0100007"},
        {"K394", "$011H30", "$011H", "!0125", "!0130"},
        {"K394", "$011L05", "$011L", "!0110", "!0105"},
        {"K394D", "$0182", "$018", "!010", "!012"},
        {"K394", "@01PA00000100", "@01RP", nullptr, "!0100000100"},
        {"K394", "@01SA00000200", "@01RA", nullptr, "!0100000200"},
        {"K394", "@01P000000003", "@01G0", nullptr, "!0100000003"},
        {"K394", "@01P100000004", "@01G1", nullptr, "!0100000004"},
        {"K394", "@01EA1", "@01DI", "!0100000", "!0120000"},
        {"K394D", "@01EAL", "@01DI", "!0100000", "!0120000"},
        {"K394N", "@01EAM", "@01DI", "!0100000", "!0110000"},
        {"K348M", "@01C0F121003C", "@01D", "!01FF020003C", "!010F121003C"},
        {"K348M", "@01A3+20FFF-10001", "@01B3", "!01+103E8-10064", "!01+20FFF-10001"},
    };
    for (const auto &c : cases) {
        sim::Bus bus;
        bus.addModule(QString::fromLatin1(c.model), 1);
        const QByteArray read = c.read;
        if (c.before) {
            EXPECT_EQ(simtest::exchange(bus, read), QByteArray(c.before) + '\r') << c.set;
        }
        EXPECT_EQ(simtest::exchange(bus, c.set), QByteArray("!01\r")) << c.set;
        EXPECT_EQ(simtest::exchange(bus, read), QByteArray(c.after) + '\r') << c.set;
    }

    sim::Bus bus;
    sim::Module &k394 = bus.addModule(QStringLiteral("K394"), 1);
    // Starts @DI at 30000 so that @01DA0 has something to change: the read after it gives 20000,
    // the first digit going from 3 to 2 and the others staying as they were.
    k394.setRead(QStringLiteral("@DI"), QStringLiteral("30000"));
    EXPECT_EQ(simtest::exchange(bus, "@01DA0"), QByteArray("!01\r"));
    EXPECT_EQ(simtest::exchange(bus, "@01DI"), QByteArray("!0120000\r"));
}

TEST(StoredSettings, BadValuesRefused)
{
    // The rows are near misses of accepted commands: $010H00250 has five digits after the H, while
    // $010H0025 has four and $010H0025A has a letter among its five characters.
    const struct
    {
        const char *model;
        const char *set;
    } cases[] = {
        {"K394", "$01B2"},
        {"K394", "$01B10"},
        {"K394", "$01300000ABC"},
        {"K394", "$01300000abcd"},
        {"K394", "$010H0025"},
        {"K394", "$010H0025A"},
        {"K394", "$011H3"},
        {"K394D", "$0183"},
        {"K394", "@01PA0000010G"},
        {"K394", "@01EA2"},
        {"K348M", "@01C0F12100030"},
        {"K348M", "@01CGF1210003C"},
        {"K348M", "@01A3+20FFF-1000"},
        {"K348M", "@01A3 20FFF-10001"},
    };
    for (const auto &c : cases) {
        sim::Bus bus;
        bus.addModule(QString::fromLatin1(c.model), 1);
        EXPECT_EQ(simtest::exchange(bus, c.set), QByteArray("?01\r")) << c.set;
    }
}

} // namespace
