// The page each node gets: which frames and controls show, with which captions and list
// entries, for every model and card, and what a page leaves behind for the next one.

#include "PagesFixture.h"

#include "search/ModuleList.h"

#include <QApplication>
#include <QSignalBlocker>

#include <set>

namespace {

using Names = std::set<QString>;

// The union leaves both operands alone: the first set is a copy, so shared bases such as analog
// stay as they are when a model adds a frame. A name present in both sets counts once.
Names operator|(Names a, const Names &b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// The controls of the page area that pages show or hide as a whole.
const char *const kPageParts[] = {
    "LabPC",           "FramePort",   "FrameMSet",      "FrameASet",         "FrameAOut",
    "FrameAIn",        "FrameGen",    "FrameLSet",      "FrameDIO",          "FrameFC",
    "FrameFCf",        "FrameSlot",   "FrameChannel",   "FrameSlotIO",       "FrameFCdata",
    "ListViewM500",    "FrameMemory", "FrameMAlarmset", "FrameMemOperation", "TabStrip1",
    "DBGridReadMemory"};

// Visibility is asked relative to Frame1, so the answers hold even while Frame1 itself is hidden.
// Tests that care about the page area as a whole therefore check shown(main->Frame1) separately.
class PageCompositionTest : public PagesFixture
{
protected:
    // Searches all levels below Frame1 by object name. A name that isn't found is a test failure
    // at once and gives null, so a misspelt entry in a table of hidden controls can't pass as
    // merely hidden.
    QWidget *part(const QString &name) const
    {
        QWidget *w = main->Frame1->findChild<QWidget *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Shown on the page: the control and every frame around it up to the page area.
    bool onPage(const QString &name) const
    {
        QWidget *w = part(name);
        return w && w->isVisibleTo(main->Frame1);
    }
    // Only the names in kPageParts are looked at, and the result is compared as a whole set: a
    // missing frame fails, and so does one left over from the page before. A part inside a hidden
    // frame isn't counted. Smaller controls have to be checked by name with expectShown.
    Names shownParts() const
    {
        Names names;
        for (const char *name : kPageParts) {
            if (onPage(q(name)))
                names.insert(q(name));
        }
        return names;
    }
    // Keeps the order and any repeated entry, so a comparison with this list also fails when the
    // entries are right but stand at other indexes.
    static QStringList items(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }
    // "element:caption" of every lamp of a row that shows.
    QStringList lamps(const std::array<DIO *, 8> &row) const
    {
        // The number in front is the lamp's index in the row, not its place among the visible
        // ones: a row showing only lamps 4 to 7 starts with "4:".
        QStringList shownLamps;
        for (int i = 0; i < 8; ++i) {
            if (row[size_t(i)]->isVisibleTo(main->Frame1))
                shownLamps << QStringLiteral("%1:%2").arg(i).arg(row[size_t(i)]->Caption());
        }
        return shownLamps;
    }
    // A control counts as hidden when it or any frame around it up to Frame1 is hidden, so
    // expecting false doesn't tell which of them hides it. The page text only labels the failure
    // message.
    void expectShown(const std::vector<const char *> &names, bool expected, const char *page)
    {
        for (const char *name : names)
            EXPECT_EQ(onPage(q(name)), expected) << page << ": " << name;
    }
};

// All models are opened one after another in the same window, so each page is built over what the
// previous one left. A failure can therefore come from the order of the cases as well as from the
// model named in the message.
TEST_F(PageCompositionTest, EveryModelShowsItsFramesCaptionsAndLists)
{
    struct Case
    {
        const char *model;
        Names frames;
        const char *rangeTitle;  // nullptr: the range list is not on the page
        const char *formatTitle; // nullptr: the data format list is not on the page
        int ranges;              // entries of CmbRange after the page is built
        QStringList formats;     // entries of CmbDataFormat
        // These two lists name controls worth checking beyond the frames. They aren't complete: a
        // control in neither list isn't tested for that model.
        std::vector<const char *> shown;
        std::vector<const char *> hidden;
    };
    const QStringList dataFormats{q("Engineering units"), q("% of FSR"),
                                  q("2's complement of Hex")};
    // CmbDataFormat doesn't hold data formats on every page. The K343 and K348 models put
    // integration times in it and the K394 models their gate levels, each under its own
    // LabDataformat caption, so caption and entries have to change together.
    const QStringList integrationTimes{q("50 ms (60Hz)"), q("60 ms (50Hz)")};
    const QStringList counterGates{q("Low"), q("High"), q("None")};
    // Base sets for the frames column. A model with something extra adds it to one of them, as the
    // K348M does with eight | TabStrip1, giving FrameMSet, FrameAIn and TabStrip1.
    const Names general{q("FrameMSet")};
    const Names analog{q("FrameMSet"), q("FrameGen"), q("FrameASet")};
    const Names eight{q("FrameMSet"), q("FrameAIn")};
    const Names digital{q("FrameMSet"), q("FrameDIO")};
    const Names counter{q("FrameMSet"), q("FrameFCdata"), q("FrameFCf")};
    const std::vector<Case> cases{
        {"K302",
         analog,
         "&Input range :",
         "&Data format :",
         14,
         dataFormats,
         {"UpDownAddr", "ADIO_0", "ADIO_1", "ADIO_3", "CmdClearCount", "CmdClearLatch"},
         {"ADIO_2", "CmdDownLoadF", "CmbSlowRate", "CmdLED", "TextAAOv"}},
        {"K302D", analog, "&Input range :", "&Data format :", 14, dataFormats, {}, {}},
        {"K306",
         analog,
         "&Input range :",
         "&Data format :",
         6,
         dataFormats,
         {"LabACt"},
         {"CmdGCJC"}},
        {"K309",
         Names{q("FrameMSet"), q("FrameGen")},
         "&Input range :",
         "&Data format :",
         13,
         dataFormats + QStringList{q("Ohms")},
         {"CmdGZero", "CmdGSpan"},
         {"ADIO_0", "ADIO_1", "ADIO_2", "ADIO_3", "LabACt", "LabACtv", "CmdClearCount",
          "CmdClearLatch"}},
        {"K325D",
         analog | Names{q("FrameLSet")},
         "&Input range :",
         "&Data format :",
         6,
         dataFormats,
         {"CmdLED"},
         {"CmdGCJC"}},
        {"K337",
         analog,
         "&Input range :",
         "&Data format :",
         5,
         dataFormats,
         {"ADIO_2", "LabAAO", "TextAAOv", "CmdAOsend", "CmdG0V", "CmdG10V", "CmdGStartup",
          "CmdClearLatch"},
         {"LabACt", "LabACtv", "CmdClearCount"}},
        {"K343",
         eight,
         "&Input range :",
         "In&tegration time :",
         6,
         integrationTimes,
         {},
         {"CmdAICJC", "TabStrip1"}},
        {"K348", eight, "&Input range :", "In&tegration time :", 14, integrationTimes, {}, {}},
        {"K348M",
         eight | Names{q("TabStrip1")},
         "&Input range :",
         "In&tegration time :",
         14,
         integrationTimes,
         {},
         {"FrameMemory"}},
        {"K361",
         general | Names{q("FrameAOut")},
         "&Output range",
         "&Data format :",
         3,
         dataFormats,
         {"CmbSlowRate", "LabSlewRate"},
         {"CmdDownLoadF"}},
        {"K372", digital, nullptr, nullptr, -1, {}, {"UpDownAddr"}, {}},
        {"K376", digital, nullptr, nullptr, -1, {}, {}, {}},
        {"K378", digital, nullptr, nullptr, -1, {}, {}, {}},
        {"K387", digital, nullptr, nullptr, -1, {}, {}, {}},
        {"K394",
         counter,
         "&Input mode",
         "&Enable gate :",
         2,
         counterGates,
         {"CmdCounterSet_0"},
         {"CmdCClearLatch", "LabLED", "OptionLED_0"}},
        {"K394D",
         counter,
         "&Input mode",
         "&Enable gate :",
         2,
         counterGates,
         {"LabLED", "OptionLED_2"},
         {}},
        {"K394N", counter, "&Input mode", "&Enable gate :", 2, counterGates, {"OptionLED_0"}, {}},
        {"M500",
         general | Names{q("ListViewM500")},
         nullptr,
         nullptr,
         -1,
         {},
         {"CmdDownLoadF", "LabMFV", "LabMFVv", "TextAddress"},
         {"UpDownAddr"}},
    };

    // Goes up once per case, so no two nodes of this test share an address: the K302 gets 1 and
    // the M500, the eighteenth case, gets 18.
    int address = 1;
    for (const Case &c : cases) {
        const QString model = q(c.model);
        // The M500 is a main unit and is added without cards: its ListViewM500 has to show even
        // with no rows to put in it.
        const QString key =
            model == q("M500") ? addMainUnit({}, address) : addModule(model, address);
        ++address;
        click(key);

        EXPECT_EQ(shownParts(), c.frames) << c.model;
        // A module's caption is its model with all suffix letters, for example ZOLT-K325D. The
        // table has no model whose sold name differs, unlike cards such as the M564, which is
        // captioned ZOLT-M564/D.
        EXPECT_EQ(main->Frame1->title(), q("ZOLT-") + model);
        EXPECT_TRUE(shown(main->Frame1));
        EXPECT_FALSE(shown(main->ListView1)) << c.model;
        // The list and its label have to appear and vanish together, hence the same expectation
        // for both.
        EXPECT_EQ(onPage(q("CmbRange")), c.rangeTitle != nullptr) << c.model;
        EXPECT_EQ(onPage(q("LabRange")), c.rangeTitle != nullptr) << c.model;
        // Count and caption are compared only where the list is on the page. Off the page it may
        // still hold an earlier model's entries, since SETUPINIT doesn't empty CmbRange for names
        // such as K372, and q() would otherwise be handed a null title.
        if (c.rangeTitle) {
            EXPECT_EQ(main->LabRange->text(), q(c.rangeTitle)) << c.model;
            EXPECT_EQ(main->CmbRange->count(), c.ranges) << c.model;
        }
        EXPECT_EQ(onPage(q("CmbDataFormat")), c.formatTitle != nullptr) << c.model;
        if (c.formatTitle) {
            EXPECT_EQ(main->LabDataformat->text(), q(c.formatTitle)) << c.model;
            EXPECT_EQ(items(main->CmbDataFormat), c.formats) << c.model;
        }
        EXPECT_EQ(main->HAlarmType->count(), 0) << c.model;
        expectShown(c.shown, true, c.model);
        expectShown(c.hidden, false, c.model);
    }
}

// Each card is opened by its slot node, by a channel node below it, or both. The slot page shows a
// row of value boxes per channel; the channel page has none of these rows, which is why those
// cases expect 0.
TEST_F(PageCompositionTest, CardSlotAndChannelPages)
{
    struct Case
    {
        const char *card;
        bool channel;
        Names frames;
        int rows;      // channel rows shown
        bool editable; // the rows' value boxes take typing
        std::vector<const char *> shown;
        std::vector<const char *> hidden;
        // Here nullptr only drops the caption check and says nothing about visibility, unlike in
        // the table of the models. Where the label must be hidden, as on the M536H's slot page,
        // the case names it in its hidden list too.
        const char *rangeTitle; // LabSRange's caption where it shows
        const char *timeTitle;  // LabSTimeSlewrate's caption where it shows
    };
    // The two usual pages share FrameSlot and differ in the second frame. The M547 fits neither:
    // its slot page has FrameSlotIO alone, and its channel page has FrameAOut where the others
    // have FrameChannel.
    const Names slotPage{q("FrameSlot"), q("FrameSlotIO")};
    const Names channelPage{q("FrameSlot"), q("FrameChannel")};
    const std::vector<Case> cases{
        {"M503",
         false,
         slotPage,
         3,
         false,
         {"CmbSRange", "CmbSFormat", "CmbSTimeSlewRate", "ChHA_2", "ChLA_2", "CmdSUpdate",
          "CmdSZero", "CmdSSpan"},
         {"LabSDataFormatLab", "CmdSCJC", "CmdSlotSendAO"},
         "Input &Range :",
         "Integration &Time :"},
        {"M503",
         true,
         channelPage,
         0,
         false,
         {"LabSRangeLab", "LabSDataFormatLab", "LabS_time_slewrate", "CheckChEnable"},
         {"CmdSUpdate", "CmdSZero", "CmdSSpan", "CmdSCJC", "CmbSRange"},
         "Input &Range :",
         "Integration &Time :"},
        {"M536",
         false,
         slotPage,
         8,
         false,
         {"LabSDataFormatLab", "CmbSRange"},
         {"CmbSFormat"},
         "Input &Range :",
         "Integration &Time :"},
        {"M541", false, slotPage, 7, false, {"LabSDataFormatLab"}, {}, nullptr, nullptr},
        {"M541",
         true,
         channelPage,
         0,
         false,
         {"LabSDataFormatLab", "LabS_time_slewrate"},
         {"CmdSUpdate"},
         nullptr,
         nullptr},
        {"M536H",
         false,
         slotPage,
         8,
         false,
         {"CmbSFormat", "CmdSUpdate"},
         {"LabSRange", "LabSTimeSlewrate", "CmbSRange", "CmbSTimeSlewRate"},
         nullptr,
         nullptr},
        {"M536H",
         true,
         channelPage,
         0,
         false,
         {"CmbSRange", "LabSDataFormatLab", "CmdSUpdate"},
         {"CmdSZero", "CmdSSpan", "LabSTimeSlewrate"},
         "Input &Range :",
         nullptr},
        {"M547",
         false,
         Names{q("FrameSlotIO")},
         4,
         true,
         {"CmdSlotSendAO", "LabCHunit_3"},
         {"ChHA_0", "ChLA_0"},
         nullptr,
         nullptr},
        // The channel's range read shows the output frame.
        {"M547",
         true,
         Names{q("FrameAOut"), q("FrameSlot")},
         0,
         false,
         {"LabSRangeLab", "LabSDataFormatLab", "LabS_time_slewrate", "CmbSRange",
          "CmbSTimeSlewRate", "CmdSUpdate"},
         {"CmdSZero", "CmdSSpan", "CmdSCJC"},
         "&Output Range",
         "&Slew Rate"},
        {"M592",
         false,
         slotPage,
         4,
         false,
         {"CmbSFormat", "LabSRange", "CmbSRange"},
         {"CmdSZero", "LabSTimeSlewrate", "FrameCount"},
         "Input &Range :",
         nullptr},
        {"M592",
         true,
         channelPage,
         0,
         false,
         {"LabSDataFormatLab", "LabSRangeLab"},
         {"CheckChEnable", "CmdSUpdate", "CmdSZero", "CmdSSpan", "CmdSCJC", "LabSTimeSlewrate"},
         "Input &Range :",
         nullptr},
    };

    // A card's place in this list is its slot number, which slotKey needs: the M503 sits in slot 0
    // and the M592 in slot 5. A card used in a case but absent here would yield slot -1.
    const QStringList cards{q("M503"), q("M536"), q("M541"), q("M536H"), q("M547"), q("M592")};
    const QString unit = addMainUnit(cards);
    for (const Case &c : cases) {
        const QString card = q(c.card);
        const QString slot = slotKey(unit, int(cards.indexOf(card)), card);
        // The slot node exists since addMainUnit, while a channel node has to be added before it
        // can be clicked. Channel 1 stands for all channels of the card.
        const QString key = c.channel ? addChannel(slot, 1) : slot;
        // Kept as a std::string for the whole pass, because expectShown takes a plain pointer into
        // it.
        const std::string what = key.toStdString();
        click(key);

        EXPECT_EQ(shownParts(), c.frames) << what;
        EXPECT_FALSE(shown(main->ListView1)) << what;
        int rows = 0;
        for (int i = 0; i < 8; ++i) {
            if (!onPage(QStringLiteral("TextCH_%1").arg(i)))
                continue;
            // A visible value box must come with its channel label, and its look must match its
            // use: boxes that take typing have the normal Base colour, read-only ones the Button
            // colour. The colours are taken from the application's palette, so the check holds
            // under any theme.
            ++rows;
            EXPECT_TRUE(onPage(QStringLiteral("Labch_%1").arg(i))) << what;
            EXPECT_EQ(main->TextCH[i]->isReadOnly(), !c.editable) << what;
            const QColor background = main->TextCH[i]->palette().color(QPalette::Base);
            EXPECT_EQ(background,
                      QApplication::palette().color(c.editable ? QPalette::Base : QPalette::Button))
                << what;
        }
        EXPECT_EQ(rows, c.rows) << what;
        // The count alone would accept the wrong rows: with 4 expected, TextCH_3 has to be among
        // them, so rows 4 to 7 would fail. With 0 rows there is no last row, and part() would
        // report the name TextCH_-1 as missing.
        if (c.rows > 0) {
            EXPECT_TRUE(onPage(QStringLiteral("TextCH_%1").arg(c.rows - 1))) << what;
        }
        expectShown(c.shown, true, what.c_str());
        expectShown(c.hidden, false, what.c_str());
        if (c.rangeTitle) {
            EXPECT_EQ(main->LabSRange->text(), q(c.rangeTitle)) << what;
        }
        if (c.timeTitle) {
            EXPECT_EQ(main->LabSTimeSlewrate->text(), q(c.timeTitle)) << what;
        }
        // The M536H and M592 show the entry currently chosen in CmbSFormat, so the test compares
        // the label with the list instead of a fixed text. The M536, M541 and M547 have a fixed
        // text there. The M503's channel page is left out of this check.
        if (c.channel && card != q("M503")) {
            EXPECT_EQ(main->LabSDataFormatLab->text(), card == q("M536H") || card == q("M592")
                                                           ? main->CmbSFormat->currentText()
                                                           : q("Engineering unit"))
                << what;
        }
    }
}

TEST_F(PageCompositionTest, LampRowsOfTheDigitalModulesAndCards)
{
    struct Case
    {
        const char *model;
        // Expected lamps in the form lamps() returns, hidden ones left out. An empty list means
        // that the whole row is hidden.
        QStringList lower;
        QStringList upper;
        const char *lowerTitle; // nullptr: LabDL hidden
        const char *upperTitle; // nullptr: LabDH hidden
        bool upperValue;
    };
    // Builds the expected entries for lamps first to last; offset turns the lamp's index into the
    // number in its caption. run(4, 7, "DO  &", -4) gives "4:DO  &0" up to "7:DO  &3", the K387's
    // four relays on the last four lamps.
    auto run = [](int first, int last, const char *prefix, int offset) {
        QStringList out;
        for (int i = first; i <= last; ++i)
            out << QStringLiteral("%1:%2%3").arg(i).arg(QLatin1String(prefix)).arg(i + offset);
        return out;
    };
    // Captions from 10 up are built with the 1 in the prefix, so that the ampersand stands before
    // the last digit: on the M573, lamp 2 of the upper row is "DO 1&0" and lamp 7 is "DO 1&5".
    // Spaces count in the comparison, and the M562 has two before the 1 where the M573 has one.
    const std::vector<Case> cases{
        {"K372", run(0, 6, "DI  ", 0), run(0, 7, "DO  &", 0), "Digital Input", "Digital Output",
         true},
        {"K376", run(0, 7, "DI  ", 0), {}, "Digital Input", nullptr, false},
        {"K378", run(0, 7, "DI  ", 0), run(0, 7, "DI  ", 8), "Digital Input", "Digital Input",
         true},
        {"K387", run(4, 7, "DO  &", -4), {}, "Relay Output", nullptr, false},
        {"M564", run(0, 7, "DI  ", 0), run(0, 7, "DI  ", 8), "Digital Input", "Digital Input",
         true},
        {"M567", run(0, 7, "DI  ", 0), {}, "Digital Input", nullptr, false},
        {"M571", run(0, 7, "DO  ", 0), run(0, 7, "DI  ", 0), "Digital Output", "Digital Input",
         true},
        {"M573", run(0, 7, "DO  &", 0), run(0, 1, "DO  &", 8) + run(2, 7, "DO 1&", -2),
         "Digital Output", "Digital Output", true},
        {"M582", run(0, 5, "DO  &", 0), {}, "Relay Output", nullptr, false},
        {"M585", run(0, 7, "DO  &", 0), {}, "Relay Output", nullptr, false},
        // The M562's captions come from its read-back: the simulated card's channels 0 to 7 are
        // inputs, 8 to 15 outputs.
        {"M562", run(0, 7, "DI  ", 0), run(0, 1, "DO  &", 8) + run(2, 7, "DO  1&", -2), nullptr,
         nullptr, true},
    };
    const QStringList cards{q("M564"), q("M567"), q("M571"), q("M573"),
                            q("M582"), q("M585"), q("M562")};
    const QString unit = addMainUnit(cards);
    int address = 1;
    for (const Case &c : cases) {
        const QString model = q(c.model);
        // Only the K models are modules of their own and use up an address. The M models are cards
        // of the one main unit, found by their place in the cards list.
        const QString key = model.startsWith(u'K')
                                ? addModule(model, address++)
                                : slotKey(unit, int(cards.indexOf(model)), model);
        click(key);
        // Only the presence of FrameDIO is asked, because modules and cards have different frames
        // around it.
        EXPECT_EQ(shownParts().count(q("FrameDIO")), 1u) << c.model;
        EXPECT_EQ(lamps(main->DIOL), c.lower) << c.model;
        EXPECT_EQ(lamps(main->DIOH), c.upper) << c.model;
        EXPECT_EQ(onPage(q("LabDL")), c.lowerTitle != nullptr) << c.model;
        if (c.lowerTitle) {
            EXPECT_EQ(main->LabDL->text(), q(c.lowerTitle)) << c.model;
        }
        EXPECT_EQ(onPage(q("LabDH")), c.upperTitle != nullptr) << c.model;
        if (c.upperTitle) {
            EXPECT_EQ(main->LabDH->text(), q(c.upperTitle)) << c.model;
        }
        EXPECT_EQ(onPage(q("LabDHv")), c.upperValue) << c.model;
        // Only output lamps can be switched.
        for (DIO *lamp : main->DIOL)
            EXPECT_EQ(lamp->isEnabled(), lamp->Caption().startsWith(q("DO"))) << c.model;
    }
    // A digital card's channel key (if one ever had one) gives the same page.
    click(slotKey(unit, 0, q("M564")));
    // Taken before the channel node is clicked, as that click rebuilds the same lamps.
    const QStringList slotLamps = lamps(main->DIOL);
    // The key is the slot's with the channel number 3 in place of the exclamation mark:
    // _00010!0AM564 becomes _0001030AM564.
    main->TreeView1->add(slotKey(unit, 0, q("M564")), q("_0001030AM564"), q("CH 3"), q("x"));
    click(q("_0001030AM564"));
    EXPECT_EQ(lamps(main->DIOL), slotLamps);
}

TEST_F(PageCompositionTest, MainUnitListsAtMostEightSlotsWithTheirDescriptions)
{
    // An empty name is a free slot and gets no row, so these six entries make three rows. The M599
    // is not a known model: its row keeps the slot number but has neither name nor description.
    const QString unit = addMainUnit({q("M536"), q(""), q("M564"), q(""), q(""), q("M599")});
    click(unit);
    // Has to stop the test, since topLevelItem() returns null for a row that doesn't exist and the
    // loop below uses it unchecked.
    ASSERT_EQ(main->ListViewM500->topLevelItemCount(), 3);
    const QStringList expected[] = {
        {q("  0"), q("ZOLT-M536"), q("8-channel Analog input module")},
        {q("  2"), q("ZOLT-M564/D"), q("16-channel digital input module")},
        {q("  5"), q(""), q("")},
    };
    for (int row = 0; row < 3; ++row) {
        QTreeWidgetItem *item = main->ListViewM500->topLevelItem(row);
        EXPECT_EQ((QStringList{item->text(0), item->text(1), item->text(2)}), expected[row]);
    }
    // A row carries the key of its slot node, as its index can't stand for the slot: with slot 1
    // free, row 1 belongs to slot 2.
    EXPECT_EQ(search::rowKey(main->ListViewM500->topLevelItem(1)), slotKey(unit, 2, q("M564")));

    // Nine cards (a tree that holds more than the backplane's eight): the first eight.
    const QString full = addMainUnit(QStringList(9, q("M567")), 0x0B);
    click(full);
    EXPECT_EQ(main->ListViewM500->topLevelItemCount(), 8);

    // A main unit without cards: an empty list, as the next main unit's page refills it.
    click(addMainUnit({}, 0x0C));
    EXPECT_EQ(main->ListViewM500->topLevelItemCount(), 0);
}

// The same COM node gives two different pages depending on whether it is expanded in the tree:
// collapsed, the port's settings in Frame1; expanded, ListView1 in place of the whole page area.
TEST_F(PageCompositionTest, ComPageShowsThePortOrTheListOfItsModules)
{
    click(q("KeyCOM001"));
    EXPECT_EQ(shownParts(), Names{q("FramePort")});
    EXPECT_TRUE(shown(main->Frame1));
    EXPECT_EQ(main->Frame1->title(), q(""));

    {
        // Expanding would otherwise run the tree's own handler. The block ends the blocker before
        // the click, so the click is handled with signals working again.
        const QSignalBlocker quiet(main->TreeView1);
        node(q("KeyCOM001"))->setExpanded(true);
    }
    click(q("KeyCOM001"));
    EXPECT_FALSE(shown(main->Frame1));
    EXPECT_TRUE(shown(main->ListView1));
    EXPECT_EQ(main->StatusPanel1->text(), q("Display information about the connected modules."));

    // Coming from the module list, the next page has to bring Frame1 back and hide ListView1.
    // shownParts() alone wouldn't notice a Frame1 that stayed hidden.
    click(q("KeyPC"));
    EXPECT_EQ(shownParts(), Names{q("LabPC")});
    EXPECT_TRUE(shown(main->Frame1));
    EXPECT_FALSE(shown(main->ListView1));
}

// What one page leaves for the next: the reset restores what pages change and no page restores
// by itself; lists and captions outside the reset keep the last page's content.
TEST_F(PageCompositionTest, SequencesOfPages)
{
    // The order gives the slots 0 to 5. Slot 7 stays free for the unknown card at the end of the
    // test.
    const QStringList cards{q("M503"), q("M536"), q("M547"), q("M573"), q("M567"), q("M536H")};
    const QString unit = addMainUnit(cards);
    auto slot = [&](const char *card) {
        return slotKey(unit, int(cards.indexOf(q(card))), q(card));
    };
    const QString k309 = addModule(q("K309"), 1);
    const QString k302 = addModule(q("K302"), 2);
    const QString k337 = addModule(q("K337"), 3);
    const QString k394d = addModule(q("K394D"), 4);
    const QString k394 = addModule(q("K394"), 5);
    // A second port, so that the port name left behind by a COM page can be told from COM1.
    main->TreeView1->add(q("KeyPC"), q("KeyCOM003"), q("COM3"), q("close"));

    // The card format list is filled by the M503 and left alone by the M536.
    click(slot("M503"));
    click(slot("M536"));
    // The two card lists behave differently on the same click: CmbSFormat still has the M503's two
    // entries, while CmbSRange has been refilled with the M536's six.
    EXPECT_EQ(items(main->CmbSFormat), (QStringList{q("Engineering unit"), q("Ohms")}));
    EXPECT_EQ(main->CmbSRange->count(), 6);

    // The M547's titles last until the next reset.
    click(addChannel(slot("M547"), 0));
    EXPECT_EQ(main->LabSRange->text(), q("&Output Range"));
    click(addChannel(slot("M536"), 0));
    EXPECT_EQ(main->LabSRange->text(), q("Input &Range :"));
    EXPECT_EQ(main->LabSTimeSlewrate->text(), q("Integration &Time :"));

    // A module page keeps the card's data format text: no reset restores it.
    click(k302);
    EXPECT_EQ(main->LabSDataFormatLab->text(), q("Engineering unit"));

    // Upper row of an M573 hidden again on an M567, whose lower row is re-captioned.
    click(slot("M573"));
    // The M573 captions the first lower lamp as an output, "DO  &0". The M567 has to turn it into
    // the input "DI  0" and hide the upper row together with its title.
    click(slot("M567"));
    EXPECT_EQ(lamps(main->DIOH), QStringList{});
    EXPECT_EQ(lamps(main->DIOL).first(), q("0:DI  0"));
    EXPECT_FALSE(onPage(q("LabDH")));

    // K309's offset button and missing lamps are undone by the next page's reset.
    click(k309);
    EXPECT_EQ(main->CmdGZero->text(), q("  &Offset Calibration"));
    click(k337);
    EXPECT_EQ(main->CmdGZero->text(), q("    &Zero Calibration"));
    // ADIO[3] changes its role between models: on the K337 it is an output that can be switched,
    // on the K302 an input that can't. Caption and enabled state both have to follow, in whichever
    // order the pages come.
    EXPECT_EQ(main->ADIO[3]->Caption(), q("DO &3"));
    EXPECT_TRUE(main->ADIO[3]->isEnabled());
    click(k302);
    EXPECT_EQ(main->ADIO[3]->Caption(), q("DI"));
    EXPECT_FALSE(main->ADIO[3]->isEnabled());
    // The same controls as in the K302's case of the model table, where it is the first page
    // opened. Here it follows the K337, which shows ADIO_2 and TextAAOv, so these must have been
    // hidden again.
    expectShown({"ADIO_0", "ADIO_1", "ADIO_3", "LabACt"}, true, "K302 after K337");
    expectShown({"ADIO_2", "TextAAOv"}, false, "K302 after K337");

    // LED source options only on the LED models; the K394 captions its output lamps.
    click(k394d);
    // Set by hand to a text the K394 page doesn't use, so that the check below passes only if that
    // page writes its own caption.
    main->CounterDO[0]->setCaption(q("HIGH"));
    click(k394);
    EXPECT_FALSE(onPage(q("LabLED")));
    EXPECT_EQ(main->CounterDO[0]->Caption(), q("DO &0"));

    // The main unit hides range, format and spin buttons; a module shows them again.
    click(unit);
    click(k302);
    expectShown({"CmbRange", "LabRange", "CmbDataFormat", "UpDownAddr"}, true, "after M500");
    expectShown({"CmdDownLoadF", "ListViewM500"}, false, "after M500");
    EXPECT_TRUE(main->CmdMUpdate->isEnabled());

    // The port name stays that of the last COM page; the range title is the reset's.
    click(q("KeyCOM003"));
    click(k302);
    EXPECT_EQ(main->LabCOM[5]->text(), q(" COM3"));
    EXPECT_EQ(main->LabRange->text(), q("&Input range :"));

    // A card model the program does not know: nothing is composed, the page area stays.
    const QString unknown = slotKey(unit, 7, q("M599"));
    // Added straight to the tree as a node of the main unit. Clicking it still clears the page
    // before it, which is why no part at all is expected while Frame1 stays.
    main->TreeView1->add(unit, unknown, q("(S7) M599"), q("x"));
    click(unknown);
    EXPECT_EQ(shownParts(), Names{});
    EXPECT_TRUE(shown(main->Frame1));
}

// Calls SETUPINIT directly, without a click, so no read-back can choose an entry. For a given name
// each list is either refilled, emptied or left with its old content, and the calls build on one
// another, so their order matters.
TEST_F(PageCompositionTest, SetupInitFillsClearsOrLeavesEachList)
{
    main->SETUPINIT(q("M503")); // fills every card list
    // Makes sure the list isn't empty beforehand: the K309's 13 entries must replace this one, not
    // follow it.
    main->CmbRange->addItem(q("kept"));
    int rangeChanges = 0;
    // Connected only after the addItem above, because a combo box selects the first item put into
    // an empty list and that would already count as a change. Clearing and filling would also
    // signal, so a count of 0 means that SETUPINIT keeps the list quiet meanwhile.
    QObject::connect(main->CmbRange, &QComboBox::currentIndexChanged, [&] { ++rangeChanges; });

    main->SETUPINIT(q("K309"));
    EXPECT_EQ(main->CmbRange->count(), 13);
    EXPECT_EQ(main->CmbRange->itemText(12), q("T1 -50 to 150'C"));
    EXPECT_EQ(main->CmbRange->currentIndex(), -1) << "nothing chosen until the read-back";
    EXPECT_EQ(main->CmbRange->currentText(), q(""));
    EXPECT_EQ(rangeChanges, 0) << "filling a list is no choice";
    EXPECT_EQ(items(main->CmbDataFormat).last(), q("Ohms"));
    EXPECT_EQ(main->CmbSRange->count(), 10) << "left from the M503";

    // One call with all three outcomes: CmbSRange goes from 10 entries to the M547's 3,
    // CmbSTimeSlewRate is emptied, and CmbSFormat isn't touched.
    main->SETUPINIT(q("M547"));
    EXPECT_EQ(main->CmbSRange->count(), 3);
    EXPECT_EQ(main->CmbSTimeSlewRate->count(), 0);
    EXPECT_EQ(main->CmbSFormat->count(), 2) << "left from the M503";
    EXPECT_EQ(items(main->HAlarmType), (QStringList{q("Disable"), q("Momentary"), q("Latch")}));

    main->SETUPINIT(q("M592"));
    EXPECT_EQ(items(main->LAlarmType), (QStringList{q("Disable"), q("Latch")}));

    // Names outside the tables (other letter case included) only empty the lists that every
    // page prepares.
    for (const char *name : {"K372", "M500", "M562", "k302"}) {
        // Puts the lists into a known state before each name: 14 ranges and a filled
        // CmbDataFormat. The ranges surviving and the formats dropping to 0 are then the work of
        // the second call. For "k302" this shows that the lookup is case-sensitive, as a match
        // would have filled the formats again.
        main->SETUPINIT(q("K302"));
        main->SETUPINIT(q(name));
        EXPECT_EQ(main->CmbRange->count(), 14) << name;
        EXPECT_EQ(main->CmbDataFormat->count(), 0) << name;
        EXPECT_EQ(main->HAlarmType->count(), 0) << name;
        EXPECT_EQ(main->CmbSRange->count(), 3) << name;
    }
}

} // namespace
