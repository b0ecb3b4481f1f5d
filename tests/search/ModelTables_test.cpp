/*
 * Checks the free functions that read the model tables, with literal expectations for names,
 * display forms, slot codes, slot counts and descriptions. The tests share no state: each turns
 * its text into a QString through q(), calls a lookup and compares the result. Several tests also
 * walk a whole table, so an entry that lacks a description or a matching slot code fails here even
 * when no literal case names it.
 */
#include "search/ModelTables.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>

using namespace search;

namespace {

QString q(const char *text)
{
    return QString::fromLatin1(text);
}
// The length is passed along because a string_view need not end in a null character.
QString q(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

TEST(ModelTables, ThirtyNineSupportedNamesComparedExactly)
{
    // A set counts a name once, so a name repeated within or across the tables would bring the
    // total below 39.
    std::set<std::string_view> names(kK300Models.begin(), kK300Models.end());
    names.insert(kMainUnitModel);
    names.insert(kCardModels.begin(), kCardModels.end());
    EXPECT_EQ(int(names.size()), 39);
    EXPECT_EQ(kSupportedModelCount, 39);
    for (std::string_view name : names)
        EXPECT_TRUE(isSupportedModel(q(name))) << name;

    // Near misses: wrong case, stray spaces, a cut or extended name. "K343+" is refused too,
    // because it is the display form of K343P and not a model name.
    for (const char *name : {"k343", "K343 ", " K343", "K34", "M500E", "K999", "X100", "zoltK343",
                             "", "K343+", "M5FF"})
        EXPECT_FALSE(isSupportedModel(q(name))) << name;
}

TEST(ModelTables, DisplayNames)
{
    EXPECT_EQ(displayModelName(q("K343P")), q("K343+"));
    EXPECT_EQ(displayModelName(q("K348P")), q("K348+"));
    EXPECT_EQ(displayModelName(q("K343")), q("K343"));
    EXPECT_EQ(displayModelName(q("M500")), q("M500"));
    EXPECT_EQ(supportedDisplayName(q("K348P")), q("K348+"));
    EXPECT_EQ(supportedDisplayName(q("M536H")), q("M536H"));
    // Unlike displayModelName, this lookup also tests support, and gives no value for an unknown
    // name.
    EXPECT_EQ(supportedDisplayName(q("K999")), std::nullopt);
    EXPECT_EQ(supportedDisplayName(q("k343p")), std::nullopt);
}

TEST(ModelTables, SlotCodesNameTheirCards)
{
    struct Case
    {
        const char *code;
        const char *model;
        int channels;
        bool dSuffix;
    };
    // The model is "M5" followed by the code exactly as received, so "6h" gives M56h and an empty
    // code gives plain M5. Codes outside the table still yield a card, with 0 channels and no
    // suffix.
    const Case cases[] = {
        {"03", "M503", 3, false}, {"36", "M536", 8, false}, {"6H", "M536H", 8, false},
        {"41", "M541", 7, false}, {"47", "M547", 4, false}, {"62", "M562", 0, false},
        {"64", "M564", 0, true},  {"67", "M567", 0, false}, {"71", "M571", 0, false},
        {"73", "M573", 0, true},  {"82", "M582", 0, false}, {"85", "M585", 0, false},
        {"92", "M592", 4, false}, {"99", "M599", 0, false}, {"6h", "M56h", 0, false},
        {"6", "M56", 0, false},   {"", "M5", 0, false},     {"F", "M5F", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const auto card = slotCard(q(c.code));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->model, q(c.model));
        EXPECT_EQ(card->channelCount, c.channels);
        EXPECT_EQ(card->dSuffixUnderAddress00, c.dSuffix);
    }
    // "FF" is the one code here that yields no card, while a single "F" above still gives M5F.
    EXPECT_EQ(slotCard(q("FF")), std::nullopt);

    // The known codes give exactly the supported card models.
    std::set<QString> models;
    for (const SlotCodeEntry &entry : kSlotCodeTable)
        models.insert(slotCardModel(q(entry.code)));
    std::set<QString> cards;
    for (std::string_view name : kCardModels)
        cards.insert(q(name));
    EXPECT_EQ(models, cards);
}

TEST(ModelTables, LastSlotNumberRoundsHalvesToEven)
{
    struct Case
    {
        int length;
        bool checksum;
        int last;
    };
    // Expected value: take off 3 characters, and 2 more with a checksum, halve the rest and
    // subtract 1. Length 11 without checksum gives 8 / 2 - 1 = 3. A half goes to the even
    // neighbour: 0.5 becomes 0, 1.5 and 2.5 both become 2.
    const Case cases[] = {
        {3 + 8, false, 3},                    // four codes
        {3 + 8 + 2, true, 3}, {3, false, -1}, // "?01"
        {5, true, -1},                        // "?01" and checksum
        {0, false, -2},                       // -2.5
        {0, true, -4},                        // -3.5
        {4, false, 0},                        // one code character: -0.5
        {6, false, 0},                        // three: 0.5
        {8, false, 2},                        // five: 1.5
        {10, false, 2},                       // seven: 2.5
    };
    for (const Case &c : cases)
        EXPECT_EQ(lastSlotNumber(c.length, c.checksum), c.last) << c.length << " " << c.checksum;
}

TEST(ModelTables, ModelDescriptions)
{
    EXPECT_EQ(modelDescription(u"K302"), q("Thermocuple Input Module"));
    EXPECT_EQ(modelDescription(u"K343P"), q("8-channel Analog Input Module"));
    EXPECT_EQ(modelDescription(u"K348M"), q("8-channel Analog Input Data Logger"));
    EXPECT_EQ(modelDescription(u"K394N"), modelDescription(u"K394D"));
    EXPECT_EQ(modelDescription(u"K383"),
              q("8-channel Digital Input Module & 8-channel Digital Output Module"));
    // Main units and cards have no text in this lookup; card texts come from cardDescription.
    EXPECT_EQ(modelDescription(u"M500"), QString());
    EXPECT_EQ(modelDescription(u"M536"), QString());
    EXPECT_EQ(modelDescription(u"k302"), QString());
    for (std::string_view model : kK300Models)
        EXPECT_FALSE(modelDescription(q(model)).isEmpty()) << model;
}

TEST(ModelTables, CardDescriptions)
{
    const CardDescription m571 = cardDescription(u"M571");
    EXPECT_EQ(m571.moduleText, q("ZOLT-M571S"));
    EXPECT_EQ(m571.description,
              q("8-channel isolated digital input&8-channel isolated output  module"));
    EXPECT_EQ(cardDescription(u"M564").moduleText, q("ZOLT-M564/D"));
    EXPECT_EQ(cardDescription(u"M573").moduleText, q("ZOLT-M573/D"));
    EXPECT_EQ(cardDescription(u"M536").description, q("8-channel Analog input module"));
    // slotCard accepts code 99 as M599, yet no text exists for it, so both fields come back empty.
    const CardDescription unknown = cardDescription(u"M599");
    EXPECT_TRUE(unknown.moduleText.isEmpty());
    EXPECT_TRUE(unknown.description.isEmpty());
    EXPECT_TRUE(cardDescription(u"m536").moduleText.isEmpty());
    for (std::string_view card : kCardModels) {
        const CardDescription d = cardDescription(q(card));
        // Only the start is compared, since some module texts go on after the model, as in
        // ZOLT-M571S or ZOLT-M564/D.
        EXPECT_TRUE(d.moduleText.startsWith(q("ZOLT-") + q(card))) << card;
        EXPECT_FALSE(d.description.isEmpty()) << card;
    }
}

} // namespace
