#include "protocol/SearchCommands.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace protocol;

namespace {

TEST(NameReply, IdentifiesSupportedModelsWithOrWithoutBrandAndChecksum)
{
    struct Case
    {
        const char *reply;
        bool withChecksum;
        const char *address, *model, *displayName;
    };
    const Case cases[] = {
        {"!01ZOLTK343", false, "01", "K343", "K343"},
        {"!01K343", false, "01", "K343", "K343"},
        {"!01ZOLTK3434F", true, "01", "K343", "K343"},
        {"!01K3434F", true, "01", "K343", "K343"},
        {"!0AK343P", false, "0A", "K343P", "K343+"},
        {"!0AZOLTK348P", false, "0A", "K348P", "K348+"},
        {"!05M500E", false, "05", "M500", "M500"},
        {"!05ZOLTM500E12", true, "05", "M500", "M500"},
        // The reply's own address goes into the key, whatever was asked.
        {"!07K302", false, "07", "K302", "K302"},
        // A card name at a bus address is taken like any module.
        {"!10M536H", false, "10", "M536H", "M536H"},
        // Checksum characters are cut off by count and never verified.
        {"!01K343\xff\xff", true, "01", "K343", "K343"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const auto device = identifyNameReply(q(c.reply), c.withChecksum);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->address, q(c.address));
        EXPECT_EQ(device->model, q(c.model));
        EXPECT_EQ(device->displayName, q(c.displayName));
    }
    EXPECT_TRUE(identifyNameReply(q("!05M500E"), false)->isMainUnit());
    EXPECT_FALSE(identifyNameReply(q("!05M536"), false)->isMainUnit());
}

TEST(NameReply, ShortRefusedGarbledOrUnsupportedRepliesIdentifyNothing)
{
    struct Case
    {
        const char *reply;
        bool withChecksum;
    };
    const Case cases[] = {
        {"", false},
        {"!", false},
        {"!0", false},
        {"!01", false},
        {"?07", false},
        {"?07K343", false},
        {"!07K999", false},       // not a supported model
        {"!07X100", false},       // not of the K300 or M500 series
        {"!01zoltK343", false},   // the brand word is upper case
        {"!01K343", true},        // the checksum cuts the name short: "K3"
        {"!01ZOLTK3", true},      // nothing left after the brand and the checksum
        {"!01ZOLT", false},       // brand word only
        {"!0aK343", false},       // lower-case address
        {"!\x01\xffK343", false}, // line noise in the address
        {"!01K343\r\x01", false}, // bytes after the name
    };
    for (const Case &c : cases)
        EXPECT_FALSE(identifyNameReply(q(c.reply), c.withChecksum)) << c.reply;
    // Without checksum, two trailing characters are part of the name and spoil it.
    EXPECT_FALSE(identifyNameReply(q("!01K343\xff\xff"), false));
}

TEST(ConfigReply, OnlyAWellFormedReplyIsWrittenBack)
{
    struct Case
    {
        const char *reply;
        const char *storedAddress;
        bool checksumOn;
        const char *probe, *restore;
    };
    const Case cases[] = {
        // K300: address, type, baud, format.
        {"!00080600", "00", false, "%0000080640", "%0000080600"},
        {"!0508068A", "05", false, "%00000806CA", "%000508068A"},
        {"!00080640", "00", true, "%0000080640", "%0000080640"},
        // M500: address, baud, format.
        {"!000600", "00", false, "%00000640", "%00000600"},
        {"!0A0641", "0A", true, "%00000641", "%000A0641"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const auto config = parseConfigReply(q(c.reply));
        ASSERT_TRUE(config);
        EXPECT_EQ(config->storedAddress(), q(c.storedAddress));
        EXPECT_EQ(config->checksumOn(), c.checksumOn);
        EXPECT_EQ(config->probeCommand(), q(c.probe));
        EXPECT_EQ(config->restoreCommand(), q(c.restore));
    }
    for (const char *reply : {"", "!", "?00", "!00", "!0008060", "!000806000", "!0006000",
                              "!00080G00", "!00 80600", "?00080600", "!0008\r600"})
        EXPECT_FALSE(parseConfigReply(q(reply))) << reply;
}

TEST(SlotListing, OneNodePerOccupiedSlotWithTheCardsChannelCount)
{
    const auto listing = parseSlotListing(q("!0136FF41646H99"), false);
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), 5);
    const struct
    {
        int slot;
        const char *model;
        int channels;
        bool dSuffix;
    } expected[] = {{0, "M536", 8, false},
                    {2, "M541", 7, false},
                    {3, "M564", 0, true},
                    {4, "M536H", 8, false},
                    {5, "M599", 0, false}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listing->at(i).slot, expected[i].slot);
        EXPECT_EQ(listing->at(i).card.model, q(expected[i].model));
        EXPECT_EQ(listing->at(i).card.channelCount, expected[i].channels);
        EXPECT_EQ(listing->at(i).card.dSuffixUnderAddress00, expected[i].dSuffix);
    }
}

TEST(SlotListing, TheChecksumIsNeverReadAsACardCode)
{
    const auto listing = parseSlotListing(q("!0136FF416473"), true);
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), 3);
    EXPECT_EQ(listing->back().slot, 3);
    EXPECT_EQ(listing->back().card.model, q("M564"));
}

TEST(SlotListing, EmptyRefusedShortOrGarbledListingsListNothing)
{
    struct Case
    {
        const char *reply;
        bool withChecksum;
        bool read; // a listing, even if without cards
    };
    const Case cases[] = {
        {"!01", false, true},      // no slots
        {"!01FFFF", false, true},  // only empty slots
        {"!01FFFFA7", true, true}, // only empty slots, with checksum
        {"", false, false},        // time-out
        {"", true, false},
        {"?01", false, false}, // refused
        {"?01A4", true, false},
        {"?0136FF", false, false},     // a refusal is not a listing, whatever follows
        {"!013", false, false},        // one code character: a character was lost
        {"!0136F", false, false},      // three
        {"!0136FF4", false, false},    // five
        {"!0136F", true, false},       // with checksum, one code character
        {"!013", true, false},         // shorter than address and checksum
        {"!01\x01\xff", false, false}, // line noise
        {"!0136ff", false, false},     // codes are digits and upper-case letters
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const auto listing = parseSlotListing(q(c.reply), c.withChecksum);
        EXPECT_EQ(listing.has_value(), c.read);
        if (listing) {
            EXPECT_TRUE(listing->isEmpty());
        }
    }
}

TEST(SlotListing, SlotsBeyondTheKeysOneDigitAreLeftOut)
{
    // Eleven cards: slot 10 cannot be written into a key.
    const auto listing = parseSlotListing(q("!013636363636363636363636"), false);
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), 10);
    EXPECT_EQ(listing->back().slot, 9);
}

TEST(SearchCommands, AreBuiltFromTheAddressText)
{
    EXPECT_EQ(nameQuery(q("0A")), q("$0AM"));
    EXPECT_EQ(slotListingCommand(q("FF")), q("$FFT"));
    EXPECT_EQ(q(kReadConfigAt00), q("$002"));
}

} // namespace
