/*
 * Checks the text keys that name nodes, using two readers that must agree. ModuleKey::parse is
 * strict and gives nothing for text that is not a full module, slot or channel key, while NodeKey
 * takes any text and gives empty or zero fields where it finds nothing. The strict reader and the
 * builders are pinned down first, and the strict result then serves as the expected value for
 * NodeKey. Texts that only NodeKey accepts have a table of their own.
 */
#include "protocol/NodeKey.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace protocol;

namespace {

// A key is read by position: state mark, checksum digit, three port digits, one slot character,
// one channel character, two address digits, and the model up to the end. So "_00010301M536" is
// port 1, slot 0, channel 3, address 01, model M536. An exclamation mark in the slot or channel
// place means there is none and reads as -1.
TEST(ModuleKey, EveryPositionReadsBackFromTheKeysTheSearchBuilds)
{
    struct Case
    {
        const char *key;
        bool init, checksumDigit;
        int port, slot, channel;
        const char *address, *model;
        NodeKind kind;
        bool usesChecksum;
        const char *commandAddress;
    };
    const Case cases[] = {
        {"_0001!!01K343", false, false, 1, -1, -1, "01", "K343", NodeKind::Module, false, "01"},
        {"_1001!!01K343", false, true, 1, -1, -1, "01", "K343", NodeKind::Module, true, "01"},
        {"_0001!!0AK343P", false, false, 1, -1, -1, "0A", "K343P", NodeKind::Module, false, "0A"},
        {"_0001!!01M500", false, false, 1, -1, -1, "01", "M500", NodeKind::MainUnit, false, "01"},
        {"_00010!01M536", false, false, 1, 0, -1, "01", "M536", NodeKind::Slot, false, "01"},
        {"_00010301M536", false, false, 1, 0, 3, "01", "M536", NodeKind::Channel, false, "01"},
        {"_00032!05M536H", false, false, 3, 2, -1, "05", "M536H", NodeKind::Slot, false, "05"},
        {"_1255!!FFK394N", false, true, 255, -1, -1, "FF", "K394N", NodeKind::Module, true, "FF"},
        {"*0001!!00K302", true, false, 1, -1, -1, "00", "K302", NodeKind::Module, false, "00"},
        // A module in its INIT state is reached at 00 without checksum, whatever it stores.
        {"*1012!!05K343", true, true, 12, -1, -1, "05", "K343", NodeKind::Module, false, "00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const auto key = ModuleKey::parse(q(c.key));
        ASSERT_TRUE(key);
        EXPECT_EQ(key->init, c.init);
        EXPECT_EQ(key->checksumDigit, c.checksumDigit);
        EXPECT_EQ(key->port, c.port);
        EXPECT_EQ(key->slot, c.slot);
        EXPECT_EQ(key->channel, c.channel);
        EXPECT_EQ(key->address, q(c.address));
        EXPECT_EQ(key->model, q(c.model));
        EXPECT_EQ(key->kind(), c.kind);
        EXPECT_EQ(key->usesChecksum(), c.usesChecksum);
        EXPECT_EQ(key->commandAddress(), q(c.commandAddress));
        // Writing the fields back must give the same text, which also checks that port 1 is padded
        // to 001 and a missing slot or channel gets its mark again.
        EXPECT_EQ(key->toString(), q(c.key));
    }
}

TEST(ModuleKey, AnythingElseIsNotAModuleKey)
{
    for (const char *text : {"", "KeyPC", "KeyCOM001", "_0001!!01", "#0001!!01K343",
                             "_2001!!01K343", "_0A01!!01K343", "_0001x!01K343",
                             // a channel without a slot
                             "_0001!301K343",
                             // the address is two upper-case hexadecimal digits
                             "_0001!!0aK343", "_0001!!G1K343", "_0001!! 1K343", "_0001!!1"})
        EXPECT_FALSE(ModuleKey::parse(q(text))) << text;
}

TEST(ModuleKey, SlotAndChannelKeysTakeTheirMainUnitsPositions)
{
    const auto mainUnit = ModuleKey::parse(q("*1003!!00M500"));
    ASSERT_TRUE(mainUnit);
    const ModuleKey slot = mainUnit->slotKey(2, q("M536H"));
    EXPECT_EQ(slot.toString(), q("*10032!00M536H"));
    EXPECT_EQ(slot.channelKey(7).toString(), q("*10032700M536H"));
    // Asking a channel key for a slot key must clear the channel, so the 7 turns back into an
    // exclamation mark.
    EXPECT_EQ(slot.channelKey(7).slotKey(4, q("M541")).toString(), q("*10034!00M541"));
}

TEST(ModuleKey, ComNodeKeys)
{
    EXPECT_EQ(comNodeKey(7), q("KeyCOM007"));
    EXPECT_EQ(comNodePort(q("KeyCOM007")), 7);
    EXPECT_EQ(comNodePort(q("KeyCOM255")), 255);
    for (const char *text :
         {"KeyPC", "KeyCOM", "KeyCOM07", "KeyCOM0071", "KeyCOMx07", "_0001!!01K343"})
        EXPECT_EQ(comNodePort(q(text)), std::nullopt) << text;
}

TEST(NodeKey, ReadsEveryFieldOfAModuleKeyAsTheStrictFormDoes)
{
    // Only texts the strict parser accepts can stand here, because its result is the expected
    // value for every check below.
    for (const char *text :
         {"_0001!!01K343", "_1001!!01K343", "_0001!!0AK343P", "_0001!!01M500", "_00010!01M536",
          "_00010301M536", "_1255!!FFK394N", "*0001!!00K302", "*1012!!05K343", "_10032700M536H"}) {
        SCOPED_TRACE(text);
        const auto strict = ModuleKey::parse(q(text));
        ASSERT_TRUE(strict);
        const NodeKey key(q(text));
        EXPECT_EQ(key.isInit(), strict->init);
        EXPECT_EQ(key.usesChecksum(), strict->usesChecksum());
        EXPECT_EQ(key.commandAddress(), strict->commandAddress());
        EXPECT_EQ(key.port(), strict->port);
        EXPECT_EQ(key.address(), strict->address);
        EXPECT_EQ(key.model(), strict->model);
        EXPECT_EQ(key.kind(), strict->kind());
        EXPECT_EQ(key.hasSlot(), strict->slot >= 0);
        EXPECT_EQ(key.hasChannel(), strict->channel >= 0);
        // NodeKey returns the slot as text and the strict form as a number. Without a slot the two
        // differ by design: "!" here, -1 there.
        if (strict->slot >= 0) {
            EXPECT_EQ(key.slot(), QString::number(strict->slot));
        }
        if (strict->channel >= 0) {
            EXPECT_EQ(key.channel(), QString::number(strict->channel));
        }
    }
}

TEST(NodeKey, AModuleFoundInItsInitStateIsReachedAt00WithoutChecksum)
{
    // Whatever checksum digit the key holds: the module answers a command without one.
    const NodeKey key(q("*1012!!05K343"));
    EXPECT_FALSE(key.usesChecksum());
    EXPECT_EQ(key.commandAddress(), q("00"));
    // The same key with an underscore does use its checksum, so the star alone makes the
    // difference above.
    EXPECT_TRUE(NodeKey(q("_1012!!05K343")).usesChecksum());
    EXPECT_FALSE(NodeKey(q("_0012!!05K343")).usesChecksum());
}

TEST(NodeKey, AnyTextReadsTheSameWayAndPositionsPastTheEndReadEmpty)
{
    struct Case
    {
        const char *key;
        NodeKind kind;
        int port;
        const char *slot, *channel, *address, *model;
    };
    // Positions are cut out even when the text is no module key: in "KeyCOM007" the M falls in the
    // slot place, the next 0 in the channel place and 07 in the address. When the text is neither
    // a PC nor a COM key and has no channel character, the kind comes out as Channel, as for ""
    // and "_0001!". In "_0x01!!01K343" the port text is "x01", which gives 0.
    const Case cases[] = {
        {"KeyPC", NodeKind::Pc, 0, "", "", "", ""},
        {"KeyCOM007", NodeKind::Com, 7, "M", "0", "07", ""},
        {"KeyCOM255", NodeKind::Com, 255, "M", "2", "55", ""},
        {"", NodeKind::Channel, 0, "", "", "", ""},
        {"_0001!", NodeKind::Channel, 1, "!", "", "", ""},
        {"_0001!!0", NodeKind::Module, 1, "!", "!", "0", ""},
        {"_0x01!!01K343", NodeKind::Module, 0, "!", "!", "01", "K343"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const NodeKey key(q(c.key));
        EXPECT_EQ(key.kind(), c.kind);
        EXPECT_EQ(key.port(), c.port);
        EXPECT_EQ(key.slot(), q(c.slot));
        EXPECT_EQ(key.channel(), q(c.channel));
        EXPECT_EQ(key.address(), q(c.address));
        EXPECT_EQ(key.model(), q(c.model));
        EXPECT_FALSE(key.usesChecksum());
    }
}

TEST(NodeKey, LeadingNumbers)
{
    EXPECT_EQ(leadingNumber(u"003"), 3);
    EXPECT_EQ(leadingNumber(u"3 kbps"), 3);
    EXPECT_EQ(leadingNumber(u"x3"), 0);
    EXPECT_EQ(leadingNumber(u""), 0);
    EXPECT_EQ(leadingNumber(u"255"), 255);
    // The limit is 255 unless a second argument raises it, and a number above it gives 0 instead
    // of being clipped to it.
    EXPECT_EQ(leadingNumber(u"256"), 0) << "beyond a per-port table";
    EXPECT_EQ(leadingNumber(u"999", 999), 999);
    EXPECT_EQ(leadingNumber(u"99999999999"), 0);
}

} // namespace
