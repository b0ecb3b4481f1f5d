/*
 * Checks the table of models and the lookups built on it: exact names, shown names, cards found by
 * slot code, and descriptions. Some tests compare single answers with fixed expectations; others
 * walk through every row of models(), so that a new row is checked without being listed here. The
 * last two tests guard the table itself: one demands that a column is either filled or excused
 * with a reason, the other that columns which depend on each other agree.
 */
#include "protocol/ModelInfo.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace protocol;

namespace {

// The length is passed along because a string_view need not end with a zero character.
QString q(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Takes a pointer to one of the kind tests of ModelInfo, such as isCard, and collects the names of
// the rows that pass it. The order of the table is kept, and so are repeated names.
std::vector<std::string_view> namesOf(bool (ModelInfo::*kind)() const)
{
    std::vector<std::string_view> names;
    for (const ModelInfo &row : models()) {
        if ((row.*kind)())
            names.push_back(row.name);
    }
    return names;
}

TEST(ModelInfo, ThirtyNineSupportedNamesComparedExactly)
{
    // The set drops repeated names while namesOf keeps them. With 25 modules, 1 main unit and 13
    // cards adding up to the 39 of the set, a module or card entered twice would break one of the
    // counts.
    std::set<std::string_view> names;
    for (const ModelInfo &row : models())
        names.insert(row.name);
    EXPECT_EQ(int(names.size()), 39);
    EXPECT_EQ(namesOf(&ModelInfo::isModule).size(), 25u);
    EXPECT_EQ(namesOf(&ModelInfo::isMainUnit), std::vector<std::string_view>{kMainUnitModel});
    EXPECT_EQ(namesOf(&ModelInfo::isCard).size(), 13u);
    for (std::string_view name : names) {
        EXPECT_TRUE(isSupportedModel(q(name))) << name;
        EXPECT_EQ(modelInfo(q(name))->name, name);
    }

    // Case, spaces and missing or extra characters all matter. K343+ is a shown name only; the
    // model behind it is K343P.
    for (const char *name : {"k343", "K343 ", " K343", "K34", "M500E", "K999", "X100", "zoltK343",
                             "", "K343+", "M5FF"})
        EXPECT_FALSE(isSupportedModel(q(name))) << name;
}

TEST(ModelInfo, DisplayNames)
{
    EXPECT_EQ(displayModelName(q("K343P")), q("K343+"));
    EXPECT_EQ(displayModelName(q("K348P")), q("K348+"));
    EXPECT_EQ(displayModelName(q("K343")), q("K343"));
    EXPECT_EQ(displayModelName(q("M500")), q("M500"));
    EXPECT_EQ(supportedDisplayName(q("K348P")), q("K348+"));
    EXPECT_EQ(supportedDisplayName(q("M536H")), q("M536H"));
    // Unlike displayModelName, which gives back a text in every case here, supportedDisplayName
    // also tells whether the name is known, and does so before any plus sign is formed: k343p gets
    // nothing.
    EXPECT_EQ(supportedDisplayName(q("K999")), std::nullopt);
    EXPECT_EQ(supportedDisplayName(q("k343p")), std::nullopt);
}

TEST(ModelInfo, SlotCodesNameTheirCards)
{
    struct Case
    {
        const char *code;
        const char *model;
        int channels;
        bool dSuffix;
    };
    // The model is M5 followed by the code as it stands, even if no such card is in the table: 6h
    // gives M56h and an empty code gives M5, both with 0 channels. A result therefore does not
    // prove that the card is supported. Only FF gives no card at all.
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
    EXPECT_EQ(slotCard(q("FF")), std::nullopt);

    // Every card's code names the card.
    for (const ModelInfo &row : models()) {
        if (row.isCard()) {
            // Runs the other way round from the list above, so a card whose slot code and name do
            // not match is found without an entry there.
            EXPECT_EQ(slotCardModel(q(row.slotCode)), q(row.name));
        }
    }
}

TEST(ModelInfo, LastSlotNumberRoundsHalvesToEven)
{
    struct Case
    {
        int length;
        bool checksum;
        int last;
    };
    // The length loses three characters for the head and two more for a checksum; the rest is
    // halved, as a slot code has two characters, and 1 is taken off because slots count from 0.
    // For 11 characters that is 8 / 2 - 1 = 3. An odd rest leaves a half, which goes to the even
    // neighbour: 8 characters give 1.5 and so 2, 10 give 2.5 and also 2. A negative result means
    // that the reply names no slot.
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

TEST(ModelInfo, ModelDescriptions)
{
    // Only modules have a description here. The main unit, the cards and names in the wrong case
    // give an empty text, which stands for "none" without an error.
    EXPECT_EQ(modelDescription(u"K302"), q("Thermocuple Input Module"));
    EXPECT_EQ(modelDescription(u"K343P"), q("8-channel Analog Input Module"));
    EXPECT_EQ(modelDescription(u"K348M"), q("8-channel Analog Input Data Logger"));
    EXPECT_EQ(modelDescription(u"K394N"), modelDescription(u"K394D"));
    EXPECT_EQ(modelDescription(u"K383"),
              q("8-channel Digital Input Module & 8-channel Digital Output Module"));
    EXPECT_EQ(modelDescription(u"M500"), QString());
    EXPECT_EQ(modelDescription(u"M536"), QString());
    EXPECT_EQ(modelDescription(u"k302"), QString());
    for (std::string_view model : namesOf(&ModelInfo::isModule))
        EXPECT_FALSE(modelDescription(q(model)).isEmpty()) << model;
}

TEST(ModelInfo, CardDescriptions)
{
    const CardDescription m571 = cardDescription(u"M571");
    EXPECT_EQ(m571.moduleText, q("ZOLT-M571S"));
    EXPECT_EQ(m571.description,
              q("8-channel isolated digital input&8-channel isolated output  module"));
    EXPECT_EQ(cardDescription(u"M564").moduleText, q("ZOLT-M564/D"));
    EXPECT_EQ(cardDescription(u"M573").moduleText, q("ZOLT-M573/D"));
    EXPECT_EQ(cardDescription(u"M536").description, q("8-channel Analog input module"));
    const CardDescription unknown = cardDescription(u"M599");
    EXPECT_TRUE(unknown.moduleText.isEmpty());
    EXPECT_TRUE(unknown.description.isEmpty());
    EXPECT_TRUE(cardDescription(u"m536").moduleText.isEmpty());
    EXPECT_TRUE(cardDescription(u"K302").moduleText.isEmpty());
    for (std::string_view card : namesOf(&ModelInfo::isCard)) {
        const CardDescription d = cardDescription(q(card));
        // Only the start of the text is compared, because some cards have an ending of their own,
        // such as S or /D.
        EXPECT_TRUE(d.moduleText.startsWith(q("ZOLT-") + q(card))) << card;
        EXPECT_FALSE(d.description.isEmpty()) << card;
    }
}

// Every column of the table is filled for every model, or the model is named here with the
// reason it has none. A new model that leaves a column empty fails here until it says why.
TEST(ModelInfo, EveryColumnCoversEveryModelOrSaysWhyNot)
{
    using F = ModelFamily;
    // One column of the table: a test whether a row fills it, and the families and single models
    // that may leave it empty. The reasons are there for the reader; the test looks only at the
    // keys.
    struct Column
    {
        const char *name;
        std::function<bool(const ModelInfo &)> has;
        std::map<F, const char *> familiesWithout;
        std::map<std::string_view, const char *> modelsWithout;
    };
    // Shared by the columns that belong to cards alone. A new family that is not a card has to be
    // added here, or its rows fail in those columns.
    std::map<F, const char *> notACard;
    for (F family : {F::SingleInput, F::EightInputs, F::AnalogOutput, F::DigitalIo, F::Counter,
                     F::OwnWindow, F::MainUnit})
        notACard[family] = "not a card";
    // Works on a copy of notACard, so that the extra family is excused for one column and not for
    // the others.
    auto andFor = [&notACard](F family, const char *why) {
        std::map<F, const char *> families = notACard;
        families[family] = why;
        return families;
    };
    // Excusing a family binds all its models: none of them may fill that column. A single
    // exception goes into the last map by name, as M536 and M541 do for the format list, so that
    // the rest of their family still has to have one.
    const Column columns[] = {
        {"description",
         [](const ModelInfo &m) { return !m.description.empty(); },
         {{F::MainUnit, "the module list describes the main unit by its slots"}},
         {}},
        {"range list",
         [](const ModelInfo &m) { return !m.ranges.empty(); },
         {{F::DigitalIo, "their configuration carries the type code 40"},
          {F::OwnWindow, "their own windows hold their settings"},
          {F::MainUnit, "its configuration has no range field"},
          {F::DigitalCard, "the card has no range"}},
         {}},
        {"format list",
         [](const ModelInfo &m) { return !m.formats.empty(); },
         {{F::Counter, "the gate list follows the input mode"},
          {F::DigitalIo, "no data format"},
          {F::OwnWindow, "their own windows hold their settings"},
          {F::MainUnit, "no data format"},
          {F::OutputCard, "always engineering units"},
          {F::DigitalCard, "no data format"}},
         {{"M536", "always engineering units"}, {"M541", "always engineering units"}}},
        {"format byte fields",
         [](const ModelInfo &m) {
             // One of the four fields is enough for the column to count as filled.
             return m.format.integrationTime || m.format.slewRate || m.format.frequencyGate ||
                    m.format.dataFormat;
         },
         {{F::DigitalIo, "the checksum bit alone"},
          {F::OwnWindow, "their own windows hold their settings"},
          {F::MainUnit, "the checksum bit alone"},
          {F::DigitalCard, "no configuration of their own"}},
         {}},
        {"what the inputs measure",
         [](const ModelInfo &m) { return m.sensor != Sensor::None; },
         {{F::AnalogOutput, "an output"},
          {F::DigitalIo, "digital"},
          {F::Counter, "pulses"},
          {F::OwnWindow, "their own windows know their inputs"},
          {F::MainUnit, "no inputs"},
          {F::OutputCard, "an output"},
          {F::CounterCard, "pulses"},
          {F::DigitalCard, "digital"}},
         {}},
        {"lamp rows",
         [](const ModelInfo &m) { return m.lamps != nullptr; },
         {{F::SingleInput, "analog"},
          {F::EightInputs, "analog"},
          {F::AnalogOutput, "analog"},
          {F::Counter, "counter lamps of their own frame"},
          {F::OwnWindow, "their own windows"},
          {F::MainUnit, "no lamps"},
          {F::InputCard, "analog"},
          {F::HighSpeedCard, "analog"},
          {F::OutputCard, "analog"},
          {F::CounterCard, "counter"}},
         {}},
        {"slot code", [](const ModelInfo &m) { return !m.slotCode.empty(); }, notACard, {}},
        {"channel nodes",
         [](const ModelInfo &m) { return m.channels > 0; },
         andFor(F::DigitalCard, "one page of lamp rows for the whole card"),
         {}},
        {"channel alarm types",
         [](const ModelInfo &m) { return !m.alarmTypes.empty(); },
         andFor(F::DigitalCard, "no channel pages"),
         {}},
    };
    for (const Column &column : columns) {
        for (const ModelInfo &row : models()) {
            const bool excused =
                column.familiesWithout.count(row.family) || column.modelsWithout.count(row.name);
            // Exactly one of the two must be true. The test fails for an empty column without an
            // excuse, and just as well for an excuse that has become outdated because the column
            // is now filled.
            EXPECT_NE(column.has(row), excused) << column.name << " of " << row.name;
        }
    }
}

// Where a row's columns depend on one another.
TEST(ModelInfo, RowsAgreeWithThemselves)
{
    std::set<std::string_view> slotCodes;
    std::set<QString> shownNames;
    for (const ModelInfo &row : models()) {
        SCOPED_TRACE(std::string(row.name));
        // insert reports false in second when the text is already in the set, so a repeated name
        // is caught at the row that repeats it.
        EXPECT_TRUE(shownNames.insert(row.shownName()).second) << "the tree tells them apart";
        if (row.isCard()) {
            EXPECT_TRUE(slotCodes.insert(row.slotCode).second);
            EXPECT_LE(row.channels, 8) << "a slot page has eight rows";
        }
        // The analog cards' data format is a list or always engineering units.
        if (row.family == ModelFamily::InputCard || row.family == ModelFamily::OutputCard) {
            // Read without the two negations: the format list is empty exactly when the card has
            // the fixed engineering format. A row with both, or with neither, fails.
            EXPECT_NE(row.formats.empty(), !row.fixedEngineeringFormat());
        }
        // An integration time is chosen from a list of integration times.
        if (row.isCard() && row.format.integrationTime &&
            row.timeSlew != TimeSlewList::IntegrationTimes) {
            EXPECT_EQ(row.family, ModelFamily::HighSpeedCard) << "its list is kept as it is";
        }
        // The live bytes of a digital model light rows that its page shows, and its state
        // read lights at least one.
        if (row.lamps) {
            const protocol::LampRows &lamps = *row.lamps;
            // Tells whether a lamp lies in one of the runs of its row, both ends included; an
            // unused run is skipped. Everything other than Upper is looked up in the lower row, so
            // the caller has to leave out routes to None first.
            auto shownLamp = [&](protocol::LampRow r, int lamp) {
                for (const auto &run : r == protocol::LampRow::Upper ? lamps.upper : lamps.lower) {
                    if (run && lamp >= run->first && lamp <= run->last)
                        return true;
                }
                return false;
            };
            for (const protocol::ByteRoutes *routes : {&lamps.state, &lamps.outOfUse}) {
                for (const protocol::ByteRoute &route : *routes) {
                    if (route.row != protocol::LampRow::None) {
                        // Only the first lamp of a route is looked up, which is enough to find a
                        // route into a row that the page leaves dark.
                        EXPECT_TRUE(shownLamp(route.row, route.first));
                    }
                }
            }
            EXPECT_TRUE(lamps.state[0].row != protocol::LampRow::None ||
                        lamps.state[1].row != protocol::LampRow::None);
            // A row captioned as outputs (or by the card) switches them with a command whose
            // channel is one hexadecimal digit; a row of inputs has none.
            for (const auto &[runs, outputs] : {std::pair{&lamps.lower, &lamps.lowerOutputs},
                                                std::pair{&lamps.upper, &lamps.upperOutputs}}) {
                for (const auto &run : *runs) {
                    if (!run)
                        continue;
                    // A run without a prefix gets its captions from the card and may turn out to
                    // be outputs, so it counts as switchable. The null test has to come first,
                    // since a string_view must not be built from a null pointer.
                    const bool switchable =
                        !run->prefix || std::string_view(run->prefix).starts_with("DO");
                    EXPECT_EQ(outputs->form != protocol::OutputForm::None, switchable);
                    if (switchable) {
                        // The offset turns a lamp number into the channel number of the command. A
                        // run from 0 to 7 with offset 8 gives 8 to 15, which still fits one
                        // hexadecimal digit; with offset 9 the last would be 16 and need two.
                        EXPECT_GE(run->first + outputs->channelOffset, 0);
                        EXPECT_LE(run->last + outputs->channelOffset, 15);
                    }
                }
            }
        }
        // A name of the tree's own is not one a device reports.
        if (!row.displayName.empty()) {
            // Were a shown name also a model name, a text such as K343+ could stand for two
            // different rows.
            EXPECT_EQ(modelInfo(row.shownName()), nullptr);
        }
    }
}

} // namespace
