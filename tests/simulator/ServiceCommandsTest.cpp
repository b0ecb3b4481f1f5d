/*
 * Sends service commands over a simulated bus and checks the replies, along with what the modules'
 * service records hold afterwards. The tests add modules to the fixture's bus, send lines in
 * order, then compare stored calibrations, trims or display settings. Order matters: after a
 * stored calibration the device ignores the next two lines, so the tables spend two lines before
 * expecting an answer.
 */
#include "SimTestSupport.h"

#include "simulator/engine/Bus.h"
#include "simulator/engine/ServiceCommands.h"

#include <gtest/gtest.h>

using simtest::exchange;
using simtest::withChecksum;

namespace {

struct Case
{
    const char *command;
    const char *reply; // without the carriage return; "" = silence
};

class ServiceCommands : public ::testing::Test
{
protected:
    // Rows run in order on one bus, so state left by one call carries into the next. No checksum
    // is added here, which is why the checksum test calls exchange itself.
    void expectReplies(std::initializer_list<Case> cases)
    {
        for (const Case &c : cases) {
            const QByteArray reply(c.reply);
            EXPECT_EQ(exchange(bus, c.command), reply.isEmpty() ? QByteArray() : reply + '\r')
                << c.command;
        }
    }

    sim::Bus bus;
};

TEST_F(ServiceCommands, ModulesStoreTheirCalibrationsAndAreBusyAWhileAfterEach)
{
    sim::Module &k302 = bus.addModule(QStringLiteral("K302"), 1);
    // Accepted, then the next lines go unanswered while the device stores it.
    expectReplies({{"$011", "!01"}, {"$012", ""}, {"$012", ""}, {"$012", "!01000600"}});
    expectReplies({{"$010", "!01"}, {"$013", ""}, {"$013", ""}, {"$013", ">+0025.3"}});
    // The two silent rows use up the busy spell; without them the refusals below would go
    // unanswered instead of giving "?01".
    expectReplies({{"$019-022C", "!01"}, {"$012", ""}, {"$012", ""}});
    // An offset field is a sign and exactly four hexadecimal digits.
    expectReplies({{"$019+22C", "?01"}, {"$019022C0", "?01"}, {"$019+022G", "?01"}});
    ASSERT_NE(sim::serviceRecord(k302), nullptr);
    // Entries keep the order of acceptance and drop the address, so "$019-022C" is held as
    // "$9-022C"; the refused offsets leave none.
    EXPECT_EQ(sim::serviceRecord(k302)->calibrations, QStringList({"$1", "$0", "$9-022C"}));

    // The temperature is the read a test sets.
    k302.setRead(QStringLiteral("$3"), QStringLiteral("+0031.5"));
    expectReplies({{"$013", ">+0031.5"}});
}

TEST_F(ServiceCommands, OutputsAreTrimmedCountByCountAndTheirStartUpStored)
{
    sim::Module &k361 = bus.addModule(QStringLiteral("K361"), 2);
    sim::Module &k337 = bus.addModule(QStringLiteral("K337"), 3);
    sim::Module &unit = bus.addMainUnit(10, {"FF", "41", "47"});
    // 01 steps up one count and FF steps down one, so K361 ends at 1 + 1 - 1 = 1 and the refused
    // 02 adds nothing. Trims cause no busy spell: each next line is answered.
    expectReplies({{"$02301", "!02"}, {"$02301", "!02"}, {"$023FF", "!02"}, {"$02302", "?02"}});
    // The output module's "$AA3" alone is no cold-junction read.
    expectReplies({{"$023", "?02"}});
    expectReplies({{"$03E01", "!03"}, {"$03EFF", "!03"}, {"$03EFF", "!03"}});
    // The main unit keeps a trim per slot and channel: S2C3 goes up one and back down to 0.
    expectReplies({{"$0AS2C3301", "!0A"}, {"$0AS2C33FF", "!0A"}, {"$0AS2C4301", "?0A"}});
    EXPECT_EQ(sim::serviceRecord(k361)->trims.value(QString()), 1);
    EXPECT_EQ(sim::serviceRecord(k337)->trims.value(QString()), -1);
    EXPECT_EQ(sim::serviceRecord(unit)->trims.value(QStringLiteral("S2C3")), 0);

    // Unlike the trims, these stores make the device busy, so two unanswered lines precede the
    // next command to the same device.
    expectReplies({{"$024", "!02"}, {"$026", ""}, {"$026", ""}});
    expectReplies({{"$03A", "!03"}, {"$032", ""}, {"$032", ""}, {"$03B", "!03"}});
    expectReplies({{"$032", ""}, {"$032", ""}, {"$03S", "!03"}});
    expectReplies({{"$0AS2C24", "!0A"}, {"$0A2", ""}, {"$0A2", ""}, {"$0AS2C21", "!0A"}});
    expectReplies({{"$0A2", ""}, {"$0A2", ""}, {"$0AS10", "!0A"}, {"$0A2", ""}, {"$0A2", ""}});
    expectReplies({{"$0AS19+0010", "!0A"}, {"$0A2", ""}, {"$0A2", ""}, {"$0AS13", ">+0025.3"}});
    EXPECT_EQ(sim::serviceRecord(unit)->calibrations,
              QStringList({"$S2C24", "$S2C21", "$S10", "$S19+0010"}));
}

TEST_F(ServiceCommands, ChecksumsAreTakenAndGivenAsForAnyCommand)
{
    sim::Module &k348 = bus.addModule(QStringLiteral("K348"), 4);
    k348.setChecksum(true);
    EXPECT_EQ(exchange(bus, withChecksum("$043")), withChecksum(">+0025.3") + '\r');
    EXPECT_EQ(exchange(bus, "$043"), QByteArray()); // without its checksum: noise
    EXPECT_EQ(exchange(bus, withChecksum("$049+0000")), withChecksum("!04") + '\r');
}

TEST_F(ServiceCommands, LedDisplaysTakeTheSourceAndValuesOfTheirExactLength)
{
    sim::Module &k325 = bus.addModule(QStringLiteral("K325D"), 5);
    sim::Module &k394 = bus.addModule(QStringLiteral("K394D"), 6);
    expectReplies({{"$0582", "!05"},
                   {"$059+02.500", "!05"},
                   {"$059-19.990", "!05"},
                   {"$05902.500", "?05"},  // no sign
                   {"$059+02.50", "?05"},  // six characters
                   {"$059+1.2.34", "?05"}, // two points
                   {"$0580", "?05"},       // the analog module has no third source
                   {"$0581", "!05"}});
    // A refused value leaves the last accepted one in place.
    EXPECT_EQ(sim::serviceRecord(k325)->ledValue, QStringLiteral("-19.990"));
    EXPECT_EQ(sim::serviceRecord(k325)->ledSource, QStringLiteral("1"));

    // Here a value is six characters without a sign, and the point may come last: "12346." passes,
    // while "+23.00" fails despite its length.
    expectReplies({{"$0682", "!06"},
                   {"$06912346.", "!06"},
                   {"$069123.00", "!06"},
                   {"$069+23.00", "?06"},
                   {"$0691234", "?06"},
                   {"$0683", "?06"}});
    EXPECT_EQ(sim::serviceRecord(k394)->ledValue, QStringLiteral("123.00"));
    // The counters' page reads the source back.
    EXPECT_EQ(k394.readData(QStringLiteral("$8")), QStringLiteral("2"));
}

} // namespace
