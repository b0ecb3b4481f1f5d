/*
 * Drives a sim::Bus as a host would: a command line goes in, and the bytes that come back are
 * compared with literal replies. The tests build a fresh Bus, add modules or main units, set their
 * state through setters or configuration commands, and send lines with exchange, whose result
 * keeps the carriage return. Where times or separate pieces of a reply matter, they call
 * Bus::receive and look at each Output instead. A device keeps its state between lines, so the
 * order of the lines within a test matters. Tables of cases feed the parameterized suites, and
 * probeAddress00 plays a whole search dialogue against one device.
 */
#include "SimTestSupport.h"

#include "simulator/engine/Bus.h"
#include "simulator/engine/BusSpec.h"
#include "simulator/engine/Protocol.h"

#include <gtest/gtest.h>

#include <functional>

using sim::Bus;
using sim::Fault;
using sim::FaultScope;
using sim::Module;
using simtest::exchange;
using simtest::withChecksum;

// Appends the two digits but no carriage return, so an expected reply needs + '\r' after this
// call, outside the sum.
QByteArray simtest::withChecksum(const QByteArray &line)
{
    return line + sim::checksum(line);
}

// The sum runs over every character of the line, lead included, and keeps its low byte: 431 - 256
// = 175, which is AF. A small sum is padded to two digits, and lower-case digits do not pass as a
// checksum.
TEST(SimProtocol, ChecksumIsTheByteSumInTwoUpperCaseDigits)
{
    EXPECT_EQ(sim::checksum("$01M"), "D2"); // 36 + 48 + 49 + 77 = 210
    EXPECT_EQ(sim::checksum("$012"), "B7");
    EXPECT_EQ(sim::checksum("\x05"), "05");
    EXPECT_EQ(sim::checksum("%00000640"), "AF"); // 431 wraps to 175
    EXPECT_TRUE(sim::hasValidChecksum("$01MD2"));
    EXPECT_FALSE(sim::hasValidChecksum("$01Md2"));
}

struct ReadCase
{
    const char *name;
    // Fills the empty bus that the test has just made, so a case carries its whole setup and
    // shares no device with another case.
    std::function<void(Bus &)> setUp;
    QByteArray command;
    QByteArray reply; // without the carriage return; empty = silence
};

// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages. Without it the parameter would be shown as raw bytes.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimReads : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(SimReads, AnswersInTheDevicesReplyFormat)
{
    const ReadCase &c = GetParam();
    Bus bus;
    c.setUp(bus);
    // Silence has to stay an empty array. Adding the carriage return to it as well would make the
    // test expect a lone "\r" from a device that says nothing.
    const QByteArray expected = c.reply.isEmpty() ? QByteArray() : c.reply + '\r';
    EXPECT_EQ(exchange(bus, c.command), expected);
}

namespace {

// A K343 with its default settings: type 08, baud code 06 and format 00, which the "config" case
// reads back after the address as "!01080600".
auto k343At01 = [](Bus &bus) {
    bus.addModule("K343", 0x01);
};
// Slot 1 holds "FF", the code of an empty slot. It is still listed in the "$0AT" reply, but a card
// read of it is refused with "?0A".
auto mainUnitAt0A = [](Bus &bus) {
    bus.addMainUnit(0x0A, {"36", "FF", "41", "64"});
};

} // namespace

// Replies differ in what follows the lead: "!01FF" carries the address, while the K372 state
// "!000000" and the K302 reading ">+01.234" do not. A main unit's configuration has no type field,
// so it is "!0A0600" where a module gives "!01080600". The scripted cases show that setReply takes
// the whole reply, lead and address included, under a command written without its address.
INSTANTIATE_TEST_SUITE_P(
    Engine, SimReads,
    ::testing::Values(
        ReadCase{"config", k343At01, "$012", "!01080600"},
        ReadCase{"firmware", k343At01, "$01F", "!01A1.20"},
        ReadCase{"name", k343At01, "$01M", "!01ZOLTK343"},
        ReadCase{"nameWithoutBrand", [](Bus &bus) { bus.addModule("K343", 1).setBrandWord(false); },
                 "$01M", "!01K343"},
        ReadCase{"plusModelKeepsItsName", [](Bus &bus) { bus.addModule("K343P", 0x0A); }, "$0AM",
                 "!0AZOLTK343P"},
        ReadCase{"otherAddressIsSilent", k343At01, "$02M", ""},
        ReadCase{"unknownCommandIsRefused", k343At01, "$01Z", "?01"},
        ReadCase{"moduleHasNoSlotListing", k343At01, "$01T", "?01"},
        ReadCase{"notACommand", k343At01, "X01M", ""},
        ReadCase{"mainUnitConfigHasNoType", mainUnitAt0A, "$0A2", "!0A0600"},
        ReadCase{"mainUnitSlots", mainUnitAt0A, "$0AT", "!0A36FF4164"},
        ReadCase{"mainUnitName", mainUnitAt0A, "$0AM", "!0AZOLTM500"},
        ReadCase{"mainUnitReportsM500E",
                 [](Bus &bus) { bus.addMainUnit(5, {}).setReportedName("M500E"); }, "$05M",
                 "!05ZOLTM500E"},
        ReadCase{"mainUnitWithoutCards", [](Bus &bus) { bus.addMainUnit(5, {}); }, "$05T", "!05"},
        ReadCase{"cardConfig", mainUnitAt0A, "$0AS2B", "!0A0E00"},
        ReadCase{"emptySlotHasNoCard", mainUnitAt0A, "$0AS1B", "?0A"},
        ReadCase{"channelMask", k343At01, "$016", "!01FF"},
        ReadCase{"analogReadingHasDataLead", [](Bus &bus) { bus.addModule("K302", 1); }, "#01",
                 ">+01.234"},
        ReadCase{"digitalStateWithoutAddress", [](Bus &bus) { bus.addModule("K372", 1); }, "$016",
                 "!000000"},
        ReadCase{"changedRead", [](Bus &bus) { bus.addModule("K343", 1).setRead("$6", "05"); },
                 "$016", "!0105"},
        ReadCase{"scriptedByAddressFreeForm",
                 [](Bus &bus) { bus.addModule("K343", 1).setReply("$M", "!01XYZ"); }, "$01M",
                 "!01XYZ"},
        ReadCase{"scriptedSilence", [](Bus &bus) { bus.addModule("K343", 1).setSilent("$01F"); },
                 "$01F", ""},
        ReadCase{"scriptedNewCommand",
                 [](Bus &bus) { bus.addModule("K343", 1).setReply("@QQ", "!01ok"); }, "@01QQ",
                 "!01ok"}),
    [](const auto &info) { return std::string(info.param.name); });

// Every read that the module page sends when a device is selected gets an accepted reply.
TEST(SimReads, EveryModelAnswersThePageReadBack)
{
    // Each row pairs models with the reads they get beyond "$F" and "$2", which are sent to all.
    // The last row's empty list means that its models get those two alone.
    const QList<QPair<QStringList, QStringList>> table = {
        {{"K302", "K302D", "K306", "K337"}, {"@DI", "@RH", "@RL"}},
        {{"K325D"}, {"@DI", "@RH", "@RL", "$B", "$3", "$5"}},
        {{"K343", "K348", "K348M"}, {"$6"}},
        {{"K394", "K394D", "K394N"},
         {"$8", "$A", "$50", "$51", "@DI", "$B", "$0H", "$0L", "$1H", "$1L", "$4"}},
        {{"K309", "K331", "K343P", "K348P", "K357", "K361", "K366", "K372", "K374", "K376", "K378",
          "K383", "K387", "K389", "M500"},
         {}},
    };
    for (const auto &[models, reads] : table) {
        for (const QString &model : models) {
            Bus bus;
            // The M500 is a main unit and needs addMainUnit, here with one card; the other names
            // in the table are modules.
            if (model == QLatin1String("M500"))
                bus.addMainUnit(0x21, {"03"});
            else
                bus.addModule(model, 0x21);
            for (const QString &read : QStringList{"$F", "$2"} + reads) {
                // The address goes in right after the lead character, so "$6" is sent as "$216"
                // and "@DI" as "@21DI".
                const QByteArray line = (read.left(1) + "21" + read.mid(1)).toLatin1();
                const QByteArray reply = exchange(bus, line);
                EXPECT_TRUE(reply.startsWith("!21") && reply.endsWith('\r'))
                    << qPrintable(model) << " " << line.constData() << " -> " << reply.constData();
            }
        }
    }
}

// A line with a missing or wrong checksum gets silence, not a refusal, while an unknown command
// with a valid checksum gets "?01" with a checksum of its own. The format byte reads 40 here
// because that bit stands for checksums being on.
TEST(SimChecksum, DeviceWithChecksumTakesOnlyValidlyCheckedLines)
{
    Bus bus;
    bus.addModule("K343", 1).setChecksum(true);
    EXPECT_EQ(exchange(bus, "$01M"), "");
    EXPECT_EQ(exchange(bus, "$01MD3"), "");
    EXPECT_EQ(exchange(bus, "$01MD2"), withChecksum("!01ZOLTK343") + '\r');
    EXPECT_EQ(exchange(bus, withChecksum("$012")), withChecksum("!01080640") + '\r');
    EXPECT_EQ(exchange(bus, withChecksum("$01Z")), withChecksum("?01") + '\r');
    // The line is logged as it came, checksum characters included.
    EXPECT_EQ(bus.log().first(), "$01M");
    // The third line sent. Lines that no device answered are logged too, so positions in the log
    // follow the lines sent and not the replies.
    EXPECT_EQ(bus.log().at(2), "$01MD2");
}

// The reply is silence and not the "?01" that an unknown command such as "$01Z" gets. A host can
// therefore tell a device without checksums from one that refuses a command.
TEST(SimChecksum, DeviceWithoutChecksumIgnoresCheckedCommands)
{
    Bus bus;
    bus.addModule("K343", 1);
    EXPECT_EQ(exchange(bus, "$01MD2"), "");
    EXPECT_EQ(exchange(bus, "$01M"), "!01ZOLTK343\r");
}

// Code 0A is 115200, so the default 9600 no longer reaches the device. A rate of 0 skips the
// comparison. The log counts all three lines, because the bus records a line whether or not a
// device hears its rate.
TEST(SimBaud, DeviceHearsOnlyItsOwnRate)
{
    Bus bus;
    Module &module = bus.addModule("K343", 1);
    module.setBaudCode("0A");
    EXPECT_EQ(exchange(bus, "$01M", 9600), "");
    EXPECT_EQ(exchange(bus, "$01M", 115200), "!01ZOLTK343\r");
    EXPECT_EQ(exchange(bus, "$01M", 0), "!01ZOLTK343\r"); // rate not modelled
    EXPECT_EQ(bus.log().size(), 3);
}

// The stored address 07, rate 19200 and checksum setting are all put aside while the INIT state
// lasts: the device listens at 00 and 9600 and takes lines without checksum. The stored values
// come back into force as soon as the state is left.
TEST(SimInit, InitStateAnswersAtAddress00At9600)
{
    Bus bus;
    Module &module = bus.addModule("K302", 0x07);
    module.setBaudCode("07");
    module.setChecksum(true);
    module.setInitState(true);

    EXPECT_EQ(exchange(bus, "$07M", 9600), "");
    EXPECT_EQ(exchange(bus, "$00M", 19200), "");
    EXPECT_EQ(exchange(bus, "$00M", 9600), "!00ZOLTK302\r");
    // The configuration read reports what is stored, address included.
    EXPECT_EQ(exchange(bus, "$002", 9600), "!07000740\r");
    // A command that carries its checksum is taken too, and answered with one.
    EXPECT_EQ(exchange(bus, withChecksum("$00M"), 9600), withChecksum("!00ZOLTK302") + '\r');
    EXPECT_EQ(exchange(bus, "$00Z", 9600), "?00\r");

    module.setInitState(false);
    EXPECT_EQ(exchange(bus, "$00M", 9600), "");
    EXPECT_EQ(exchange(bus, withChecksum("$07M"), 19200), withChecksum("!07ZOLTK302") + '\r');
}

// The search's probing of address 00: read the configuration without checksum, and when
// the stored address is 00 with checksums off, probe by switching checksums on and restore.
// Returns the INIT mark and checksum digit the search derives.
namespace {

// The mark is "*" for the INIT state and "_" for normal operation, followed by 1 or 0 for the
// stored checksum setting. "none" means that nothing answered. The bus must not drop a line
// between the probe and the restore, as the probe may really change the device's format byte.
QString probeAddress00(Bus &bus)
{
    auto send = [&](const QByteArray &command, bool checked) {
        QByteArray reply = exchange(bus, checked ? withChecksum(command) : command);
        // Removes the carriage return if there is one, so that right(2) below yields the format
        // byte. An empty reply stays empty.
        reply.chop(reply.endsWith('\r') ? 1 : 0);
        return reply;
    };
    // Tries up to five times and stops at the first reply of any kind, a refusal included. After
    // five silences it returns an empty array.
    auto readConfigUntilReply = [&](bool checked) {
        QByteArray reply;
        for (int i = 0; i < 5 && reply.isEmpty(); ++i)
            reply = send("$002", checked);
        return reply;
    };

    const QByteArray config = send("$002", false);
    // Silence to the unchecked read leaves two possibilities: a device at 00 with checksums on,
    // which answers the checked name read and gives "_1", or no device at 00.
    if (!config.startsWith('!'))
        return send("$00M", true).startsWith('!') ? "_1" : "none";
    const bool checksumBit = config.right(2).toInt(nullptr, 16) & 0x40;
    QString mark;
    // A device that answers at 00 but reports another stored address, such as "!05000600", must be
    // in its INIT state, so no probe is needed.
    if (config.mid(1, 2) != "00") {
        mark = checksumBit ? "*1" : "*0";
    } else if (checksumBit) {
        // The stored setting says checksums are on, yet the device answered a line without one.
        // That happens only in the INIT state.
        mark = "*1";
    } else {
        // Address 00 with checksums off looks the same in both states. They are told apart by a
        // checksum change, which a device outside INIT refuses.
        const QByteArray stored = config.mid(1);
        const QByteArray probeFormat =
            sim::hexByte(config.right(2).toInt(nullptr, 16) | 0x40).toLatin1();
        // The middle part is what lies between address and format, so both command forms come out
        // right. "!00000600" gives "0006" and the probe "%0000000640"; a main unit's "!000600"
        // gives "06" and "%00000640".
        const QByteArray probe = "%0000" + config.mid(3, config.size() - 5) + probeFormat;
        QByteArray last = send(probe, false);
        // A refused probe keeps its "?00" in last, which makes init false. An accepted one is
        // confirmed by a checked read, whose reply then decides.
        if (last.startsWith('!'))
            last = readConfigUntilReply(true);
        const bool init = last.startsWith('!');
        // Writes the original settings back, with a checksum only if the probe was accepted. After
        // a refused probe the device still has checksums off and would ignore a checked line.
        if (send("%00" + stored, init).startsWith('!'))
            readConfigUntilReply(false);
        mark = init ? "*0" : "_0";
    }
    // The mark counts only if the device also answers an unchecked name read at the end, which
    // shows that the dialogue left it reachable.
    return send("$00M", false).startsWith('!') ? mark : "none";
}

struct ProbeCase
{
    const char *name;
    bool mainUnit;
    int address;
    bool checksum;
    bool init;
    const char *mark;
};

// Has to be in the same unnamed namespace as ProbeCase, or GoogleTest's lookup by argument type
// would not find it.
void PrintTo(const ProbeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimProbe : public ::testing::TestWithParam<ProbeCase>
{
};

} // namespace

TEST_P(SimProbe, SearchAtAddress00FindsTheInitStateAndLeavesTheConfiguration)
{
    const ProbeCase &c = GetParam();
    Bus bus;
    Module &device =
        c.mainUnit ? bus.addMainUnit(c.address, {"36"}) : bus.addModule("K302", c.address);
    // The setters change the device directly, without the INIT rule that a "%" command has to
    // obey, so a case can start from any combination.
    device.setChecksum(c.checksum);
    device.setInitState(c.init);
    const QString before =
        device.address() + device.typeCode() + device.baudCode() + device.formatByte();

    EXPECT_EQ(probeAddress00(bus), c.mark);
    // The probe in the middle may have switched checksums on. Comparing all four stored fields
    // shows that the restore undid it.
    EXPECT_EQ(device.address() + device.typeCode() + device.baudCode() + device.formatByte(),
              before);
}

// In "nothingAt00" the device is on the bus but at address 01, so both reads of address 00 stay
// unanswered. The two cases that end in "*0" at address 00 are those where the probe is accepted
// and has to be undone.
INSTANTIATE_TEST_SUITE_P(
    Engine, SimProbe,
    ::testing::Values(ProbeCase{"initAt05", false, 0x05, false, true, "*0"},
                      ProbeCase{"initAt05WithChecksum", false, 0x05, true, true, "*1"},
                      ProbeCase{"initAt00", false, 0x00, false, true, "*0"},
                      ProbeCase{"initAt00WithChecksum", false, 0x00, true, true, "*1"},
                      ProbeCase{"at00", false, 0x00, false, false, "_0"},
                      ProbeCase{"at00WithChecksum", false, 0x00, true, false, "_1"},
                      ProbeCase{"mainUnitAt00", true, 0x00, false, false, "_0"},
                      ProbeCase{"mainUnitInit", true, 0x00, false, true, "*0"},
                      ProbeCase{"nothingAt00", false, 0x01, false, false, "none"}),
    [](const auto &info) { return std::string(info.param.name); });

// The fields after "%01" are new address 05, type 0C, baud code 06 and format 80. Rate and
// checksum bit stay as they were, so no INIT state is needed. The reply already carries the new
// address.
TEST(SimConfigure, NewAddressTakesEffectAtOnce)
{
    Bus bus;
    Module &module = bus.addModule("K343", 1);
    EXPECT_EQ(exchange(bus, "%01050C0680"), "!05\r");
    EXPECT_EQ(exchange(bus, "$012"), "");
    EXPECT_EQ(exchange(bus, "$052"), "!050C0680\r");
    EXPECT_EQ(module.address(), "05");
}

TEST(SimConfigure, RefusesWhatTheDeviceCannotTake)
{
    const QList<QPair<QByteArray, QByteArray>> cases = {
        {"%0101000600", "?01\r"}, // "00" is no K343 range
        {"%0101080B00", "?01\r"}, // no such baud code
        {"%0101080700", "?01\r"}, // baud change outside INIT
        {"%0101080640", "?01\r"}, // checksum change outside INIT
        {"%01010806", "?01\r"},   // the main unit's form
    };
    for (const auto &[command, reply] : cases) {
        Bus bus;
        Module &module = bus.addModule("K343", 1);
        EXPECT_EQ(exchange(bus, command), reply) << command.constData();
        // A refused command must leave nothing half applied, even when the fields before the bad
        // one were valid.
        EXPECT_EQ(module.typeCode() + module.baudCode() + module.formatByte(), "080600");
    }
}

TEST(SimConfigure, UnlockedDeviceChangesRateAndChecksumAtOnce)
{
    Bus bus;
    Module &module = bus.addModule("K343", 1);
    module.setCommsChangeNeedsInit(false);
    // Acknowledged in the old manner, without a checksum. From the next line on the device hears
    // only 19200 and needs the checksum.
    EXPECT_EQ(exchange(bus, "%0101080740"), "!01\r");
    EXPECT_EQ(exchange(bus, withChecksum("$012"), 9600), "");
    EXPECT_EQ(exchange(bus, withChecksum("$012"), 19200), withChecksum("!01080740") + '\r');
}

// The acknowledgement names the stored address 12, yet the device goes on answering at 00 without
// checksums. Address 12, baud code 08 (38400) and checksums apply once the INIT state ends.
TEST(SimConfigure, InitStateStoresWhatTakesEffectAfterwards)
{
    Bus bus;
    Module &module = bus.addModule("K306", 0x00);
    module.setInitState(true);
    EXPECT_EQ(exchange(bus, "%00120A0840"), "!12\r");
    EXPECT_EQ(exchange(bus, "$002"), "!120A0840\r");
    module.setInitState(false);
    EXPECT_EQ(exchange(bus, withChecksum("$122"), 38400), withChecksum("!120A0840") + '\r');
}

// A main unit's address is set on the unit: its command's new-address field moves nothing.
TEST(SimConfigure, MainUnitTakesItsOwnFormAndKeepsItsAddress)
{
    Bus bus;
    bus.addMainUnit(0x00, {"36"});
    EXPECT_EQ(exchange(bus, "%00000600"), "!00\r");
    EXPECT_EQ(exchange(bus, "%0000080600"), "?00\r");
    Module &away = bus.addMainUnit(0x0A, {"47"});
    // The field after "%0A" asks for address 00. The unit replies "!0A" and stores format 80, but
    // stays at 0A.
    EXPECT_EQ(exchange(bus, "%0A000680"), "!0A\r");
    EXPECT_EQ(away.address(), "0A");
    EXPECT_EQ(exchange(bus, "$0A2"), "!0A0680\r");
}

// The digital modules with a window of their own: a write changes what the state read reports,
// a field of the wrong width or alphabet is refused.
TEST(SimDigitalWindows, WritesChangeTheStateTheReadsReport)
{
    // The steps of one model build on each other: the K383 reports "A500" because of the write
    // before it, and the refused lines in between must not disturb a later read.
    const QList<simtest::ModelStep> steps = {
        {"K374", "$016", "!0000\r"},      {"K374", "%0101400600", "!01\r"},
        {"K374", "%0101410600", "?01\r"}, // "40" is the only type code
        {"K374", "#010055", "?01\r"},     // no outputs
        {"K383", "#0100A5", ">\r"},       {"K383", "$016", "!A500\r"},
        {"K383", "#0100a", "?01\r"},      {"K383", "#0101A5", "?01\r"},
        {"K383", "#0100G5", "?01\r"},     {"K389", "$01Y", "!010000\r"},
        {"K389", "$01X0150", "!01\r"},    {"K389", "$01Y", "!010150\r"},
        {"K389", "$01X150", "?01\r"},     {"K389", "$01X01A0", "?01\r"},
        {"K389", "#010085", ">\r"},       {"K389", "$016", "!8500\r"},
    };
    simtest::expectModelSteps(steps);
}

TEST(SimBus, LinesAccumulateUntilTheirCarriageReturn)
{
    Bus bus;
    bus.addModule("K343", 1);
    EXPECT_TRUE(bus.receive("$01", 0, 9600).empty());
    EXPECT_TRUE(bus.log().isEmpty());
    // The first part completes "$01" to "$01M", and the second command arrives whole in the same
    // call. Each finished line gives its own Output.
    const auto outputs = bus.receive("M\r$01F\r", 5, 9600);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].bytes, "!01ZOLTK343\r");
    // Counted from the call that brought the carriage return, 5 plus 1 ms of latency, not from the
    // first bytes at 0.
    EXPECT_EQ(outputs[0].atMs, 6);
    EXPECT_EQ(outputs[1].bytes, "!01A1.20\r");
    EXPECT_EQ(bus.log(), QStringList({"$01M", "$01F"}));
    bus.clearLog();
    EXPECT_TRUE(bus.log().isEmpty());
}

TEST(SimBus, ScriptedLineReplacesTheDevices)
{
    Bus bus;
    bus.addModule("K343", 1);
    // The explicit length of 9 keeps the zero byte after the carriage return; without it
    // QByteArray would stop at the zero. The scripted bytes go out as they are, and an empty
    // script means silence.
    bus.setLineReply("$01M", QByteArray("!01K999\r\0", 9));
    bus.setLineReply("$01F", {});
    EXPECT_EQ(exchange(bus, "$01M"), QByteArray("!01K999\r\0", 9));
    EXPECT_EQ(exchange(bus, "$01F"), "");
}

struct FaultCase
{
    const char *name;
    Fault fault;
    std::vector<sim::Output> expected; // at 10 ms; reply "!01ZOLTK343\r" sent at 11 ms
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimFaults : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(SimFaults, ShapeTheReply)
{
    const FaultCase &c = GetParam();
    Bus bus;
    bus.addModule("K343", 1).injectFault(c.fault);
    const auto outputs = bus.receive("$01M\r", 10, 9600);
    // Has to stop the test on a mismatch, because the loop below indexes c.expected with the
    // positions of outputs.
    ASSERT_EQ(outputs.size(), c.expected.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i].atMs, c.expected[i].atMs) << i;
        EXPECT_EQ(outputs[i].bytes, c.expected[i].bytes) << i;
    }
    // A one-shot fault is gone with its reply.
    EXPECT_EQ(exchange(bus, "$01M"), "!01ZOLTK343\r");
}

// Times start from the normal reply at 11 ms: late(50) gives 61, and chunked(5, 20) splits the 12
// bytes into 5, 5 and 2 at 11, 31 and 51. With both, the first piece waits for the delay and the
// rest follow at the chunk gap. Truncation counts the bytes before the carriage return, which is
// still sent. The noise needs its length given because it contains a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Engine, SimFaults,
    ::testing::Values(
        FaultCase{"silence", Fault::silent(), {}},
        FaultCase{"refusal", Fault::refused(), {{11, "?01\r"}}},
        FaultCase{"late", Fault::late(50), {{61, "!01ZOLTK343\r"}}},
        FaultCase{"chunks", Fault::chunked(5, 20), {{11, "!01ZO"}, {31, "LTK34"}, {51, "3\r"}}},
        FaultCase{"lateChunks",
                  Fault::late(100) | Fault::chunked(8, 1),
                  {{111, "!01ZOLTK"}, {112, "343\r"}}},
        FaultCase{"noCarriageReturn", Fault::withoutCarriageReturn(), {{11, "!01ZOLTK343"}}},
        FaultCase{
            "bytesAfterCarriageReturn", Fault::withTrailing("!02"), {{11, "!01ZOLTK343\r!02"}}},
        FaultCase{"truncated", Fault::truncated(3), {{11, "!01\r"}}},
        FaultCase{"garbled", Fault::garbled(), {{11, "!?~G*%&Z#?~\r"}}},
        FaultCase{"noise",
                  Fault::withNoise(),
                  {{11, QByteArray("!\xFF\x80\xC9\x7F\xA0\x00\xFF\x80\xC9\x7F\r", 12)}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The reply is 65536 bytes without a carriage return, so a reader that waits for the end of the
// line does not find one.
TEST(SimFaults, FloodIsLongAndNeverEnds)
{
    Bus bus;
    bus.addModule("K343", 1).injectFault(Fault::flood());
    const QByteArray reply = exchange(bus, "$01M");
    EXPECT_EQ(reply.size(), 64 * 1024);
    EXPECT_FALSE(reply.contains('\r'));
}

TEST(SimFaults, ScopeAndPlace)
{
    Bus bus;
    Module &first = bus.addModule("K343", 1);
    bus.addModule("K302", 2).setChecksum(true);

    // A persistent fault applies to one reply after another until clearFaults, unlike the default
    // scope, which is used up by one reply.
    first.injectFault(Fault::refused(), FaultScope::Persistent);
    EXPECT_EQ(exchange(bus, "$01M"), "?01\r");
    EXPECT_EQ(exchange(bus, "$01F"), "?01\r");
    first.clearFaults();
    EXPECT_EQ(exchange(bus, "$01F"), "!01A1.20\r");

    // A bus-wide fault hits the next device that replies, whichever it is; a refusal of a
    // device with checksums carries its checksum.
    bus.injectFault(Fault::refused());
    // No device has address 05, so nothing replies and the bus-wide fault stays armed for the next
    // line.
    EXPECT_EQ(exchange(bus, "$05M"), "");
    EXPECT_EQ(exchange(bus, withChecksum("$02M")), withChecksum("?02") + '\r');
    EXPECT_EQ(exchange(bus, "$01M"), "!01ZOLTK343\r");

    bus.injectFault(Fault::silent(), FaultScope::Persistent);
    EXPECT_EQ(exchange(bus, "$01M"), "");
    EXPECT_EQ(exchange(bus, "$01M"), "");
    bus.clearFaults();
    EXPECT_EQ(exchange(bus, "$01M"), "!01ZOLTK343\r");
}

// A word is the model, "@", a hexadecimal address of one or two digits, and options after colons.
// A main unit's word starts with the address and needs its colon even without cards, so "0B:" is
// valid and "0A" is not.
TEST(SimBusSpec, DescribesDevicesInOneWord)
{
    Bus bus;
    QString error;
    ASSERT_TRUE(sim::addModuleFromSpec(bus, "K343@05:checksum", &error)) << qPrintable(error);
    ASSERT_TRUE(sim::addModuleFromSpec(bus, "K302@7:init:nobrand:baud=19200", &error));
    ASSERT_TRUE(sim::addModuleFromSpec(bus, "K306@0a:format=80:checksum:fw=B2.00", &error));
    ASSERT_TRUE(sim::addMainUnitFromSpec(bus, "0A:36,FF,41,64:name=M500E", &error));
    ASSERT_TRUE(sim::addMainUnitFromSpec(bus, "0B:", &error));
    ASSERT_TRUE(sim::addModuleFromSpec(bus, "K394@0C:filter=2", &error)) << qPrintable(error);
    ASSERT_TRUE(sim::addModuleFromSpec(bus, "K343P@0D:read=$6/DF:refuse=$5DD", &error))
        << qPrintable(error);

    // The devices are in the order in which they were added, which the indices below rely on.
    const auto devices = bus.modules();
    ASSERT_EQ(devices.size(), 7u);
    EXPECT_TRUE(devices[0]->checksumEnabled());
    EXPECT_EQ(devices[0]->address(), "05");
    EXPECT_TRUE(devices[1]->inInitState());
    EXPECT_FALSE(devices[1]->brandWord());
    EXPECT_EQ(devices[1]->baudCode(), "07");
    EXPECT_EQ(devices[2]->address(), "0A");
    // format=80 and checksum combine: 80 | 40 = C0.
    EXPECT_EQ(devices[2]->formatByte(), "C0");
    EXPECT_EQ(devices[2]->firmwareVersion(), "B2.00");
    EXPECT_TRUE(devices[3]->isMainUnit());
    EXPECT_EQ(devices[3]->slotCodes(), QStringList({"36", "FF", "41", "64"}));
    EXPECT_EQ(devices[3]->reportedName(), "M500E");
    EXPECT_TRUE(devices[4]->slotCodes().isEmpty());
    EXPECT_EQ(exchange(bus, "$0C4"), "!0C2\r");
    EXPECT_EQ(exchange(bus, "$0D6"), "!0DDF\r");
    EXPECT_EQ(exchange(bus, "$0D5DD"), "?0D\r");
    // The refuse option covers the one command "$5DD"; another "$5" write is taken. It also
    // changes the "$6" read from DF to FF, so read= sets a starting value and not a fixed reply.
    EXPECT_EQ(exchange(bus, "$0D5FF"), "!0D\r");
    EXPECT_EQ(exchange(bus, "$0D6"), "!0DFF\r");
    // The first bus already has a K302 in its INIT state, which listens at 00 as well, so this
    // device needs a bus to itself.
    Bus initBus;
    ASSERT_TRUE(sim::addModuleFromSpec(initBus, "K343P@0E:refuse=$5DD:init", &error));
    EXPECT_EQ(exchange(initBus, "$005DD"), "?00\r") << "in its INIT state it answers at 00";

    for (const char *bad :
         {"K343", "K343@", "@01", "K343@123", "K343@01:bogus", "K343@01:baud=7", "K343@01:filter=1",
          "K394@01:filter=3", "K343P@01:read=$6", "K343P@01:read=$Q/12", "K343P@01:refuse=5DD"}) {
        EXPECT_FALSE(sim::addModuleFromSpec(bus, bad, &error)) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
    for (const char *bad : {"0A", "ZZ:36", "0A:366", "0A:36:init=1"})
        EXPECT_FALSE(sim::addMainUnitFromSpec(bus, bad, &error)) << bad;
    // Seven as before: a word that is refused must not leave a partly set up device on the bus.
    EXPECT_EQ(bus.modules().size(), 7u);
}
