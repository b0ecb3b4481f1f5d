/*
 * Checks the text keys that identify tree nodes, both taken apart and put together, and the
 * captions and image names shown for those nodes. A key has fixed positions, so parse() can split
 * it, toString() must give the same text back, and slotKey() and channelKey() derive child keys by
 * replacing single positions. Port nodes use a separate key form with its own pair of functions.
 */
#include "search/ModuleKey.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace search;

namespace {

QString q(const char *text)
{
    return QString::fromLatin1(text);
}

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
    // Positions in order: "_" or "*" for INIT, checksum digit, three decimal digits of port, slot,
    // channel, two address digits, then the model. "!" stands for no slot or channel and reads as
    // -1. So "_00010301M536" is port 1, slot 0, channel 3, address 01, model M536.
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
        // The fields are read through the result below, so a failed parse has to end the test
        // here.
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
        // The key keeps the stored address and checksum digit even where commandAddress() and
        // usesChecksum() answer differently, as for the last case.
        EXPECT_EQ(key->toString(), q(c.key));
    }
}

TEST(ModuleKey, AnythingElseIsNotAModuleKey)
{
    // Each text breaks one rule, such as a missing model, a first character other than "_" or "*",
    // a checksum digit of 2, or a letter in the port.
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
    // INIT mark, checksum digit, port and address carry over from the main unit; only slot,
    // channel and model can change.
    const ModuleKey slot = mainUnit->slotKey(2, q("M536H"));
    EXPECT_EQ(slot.toString(), q("*10032!00M536H"));
    EXPECT_EQ(slot.channelKey(7).toString(), q("*10032700M536H"));
    // Asking a channel key for a slot key clears the channel: slot 2, channel 7 becomes slot 4
    // with "!" after it.
    EXPECT_EQ(slot.channelKey(7).slotKey(4, q("M541")).toString(), q("*10034!00M541"));
}

TEST(ModuleKey, ComNodeKeys)
{
    EXPECT_EQ(comNodeKey(7), q("KeyCOM007"));
    EXPECT_EQ(comNodePort(q("KeyCOM007")), 7);
    EXPECT_EQ(comNodePort(q("KeyCOM255")), 255);
    // Exactly three digits must follow "KeyCOM", so both the two-digit and the four-digit forms
    // are refused.
    for (const char *text :
         {"KeyPC", "KeyCOM", "KeyCOM07", "KeyCOM0071", "KeyCOMx07", "_0001!!01K343"})
        EXPECT_EQ(comNodePort(q(text)), std::nullopt) << text;
}

TEST(ModuleKey, NodeTextsByHowTheDeviceWasFound)
{
    struct Case
    {
        FoundAt found;
        bool mainUnit;
        const char *name;
        const char *text;
    };
    // The first flag puts "* " in place of the address. At address 0 with both flags false, a main
    // unit gets an extra space, "(00 )", which a plain module does not; with the second flag set,
    // both show "(00)". Other addresses appear as two upper-case hexadecimal digits.
    const Case cases[] = {
        {{0x01, false, false}, false, "K343", "(01) K343"},
        {{0x0A, false, true}, false, "K343+", "(0A) K343+"},
        {{0xFF, false, false}, true, "M500", "(FF) M500"},
        {{0, true, false}, false, "K302", "(* ) K302"},
        {{0, true, false}, true, "M500", "(* ) M500"},
        {{0, false, false}, false, "K343", "(00) K343"},
        {{0, false, false}, true, "M500", "(00 ) M500"},
        {{0, false, true}, false, "K343", "(00) K343"},
        {{0, false, true}, true, "M500", "(00) M500"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deviceNodeText(c.found, c.mainUnit, q(c.name)), q(c.text)) << c.text;

    EXPECT_EQ(slotNodeText(2, q("M536H"), false), q("(S2) M536H"));
    // The last argument adds "/D" to the caption only; the model passed in stays M564.
    EXPECT_EQ(slotNodeText(1, q("M564"), true), q("(S1) M564/D"));
    EXPECT_EQ(channelNodeText(7), q("CH 7"));
}

TEST(ModuleKey, NodeImages)
{
    // For each kind, the selected image has the plain image's name with "S" added.
    EXPECT_EQ(nodeImages(NodeKind::Module).image, q("zoltKico"));
    EXPECT_EQ(nodeImages(NodeKind::Module).selectedImage, q("zoltKicoS"));
    EXPECT_EQ(nodeImages(NodeKind::MainUnit).image, q("zoltMico"));
    EXPECT_EQ(nodeImages(NodeKind::MainUnit).selectedImage, q("zoltMicoS"));
    EXPECT_EQ(nodeImages(NodeKind::Slot).image, q("zoltMcico"));
    EXPECT_EQ(nodeImages(NodeKind::Slot).selectedImage, q("zoltMcicoS"));
    EXPECT_EQ(nodeImages(NodeKind::Channel).image, q("zoltMsico"));
    EXPECT_EQ(nodeImages(NodeKind::Channel).selectedImage, q("zoltMsicoS"));
}

} // namespace
