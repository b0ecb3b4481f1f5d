// The read-back of a module's or main unit's configuration into its page: what is sent for each
// model, how the replies' codes are decoded into the controls, and that a refused, short or
// garbled reply leaves the controls as they were.

#include "PagesFixture.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

// Loads simulated modules and main units with chosen replies, clicks their nodes and checks which
// reads were sent and what the controls show. A module's configuration reply carries the range,
// baud and format codes, two characters each; a main unit's has no range. Most tests are tables
// whose cases share one page, so every case takes its own address. What an earlier case left in
// the controls matters: tests overwrite it first, with a marker or a blank, to tell a decoded
// value from a leftover.
class ModuleSetupTest : public PagesFixture
{
protected:
    // A module whose configuration read answers "!" AA followed by config.
    QString moduleWithConfig(const QString &model, int address, const QString &config)
    {
        // Characters 7 and 8 of a key are the module's address as two hex digits. With address 1
        // and config "060600" the reply is "!01060600".
        const QString key = addModule(model, address);
        bus.module(address)->setReply(q("$2"), q("!") + key.mid(7, 2) + config);
        return key;
    }
};

// Follows one configuration through three code tables. In "001A40" the range code is 00, the baud
// code 1A counts by its "A" alone (115.2 kbps), and format 40 sets the checksum bit. The low two
// format bits pick the data format on the K306 and K309: 1 is "% of FSR", 2 is hex and 3 is
// "Ohms", the last on the K309 only.
TEST_F(ModuleSetupTest, ConfigurationIsDecodedThroughTheCodeTables)
{
    struct Case
    {
        const char *model;
        const char *config; // TT CC FF
        const char *range;  // CmbRange's text
        const char *unitLabel;
        const char *unit;
        const char *baud;
        bool checksum;
        const char *format; // CmbDataFormat's text
    };
    const Case cases[] = {
        // The entry without a code is never chosen: 2B is the last RTD code.
        {"K309", "2B0600", "Cu 0'C 0 to 120'C", "LabRdu", "'C", "9600  bps", false,
         "Engineering units"},
        // "06" is the K337's fifth entry, every other model's seventh.
        {"K337", "060600", "+/-     20  mA", "LabAunit_0", "mA", "9600  bps", false,
         "Engineering units"},
        {"K302", "060A00", "+/-       20  mA", "LabAunit_1", "mA", "115.2 kbps", false,
         "Engineering units"},
        // A code of another family picks that family's index, with the code's own unit; only
        // the baud code's second character counts.
        {"K343", "001A40", "+/-     10   V", "LabRdu", "mV", "115.2 kbps", true, "50 ms (60Hz)"},
        {"K348", "0E0880", "Type J Thermocouple 0'C to 760'C", "LabRdu", "'C", " 38.4  kbps", false,
         "60 ms (50Hz)"},
        {"K306", "0B0302", "+/-    500  mV", "LabRdu", "Hex", "1200  bps", false,
         "2's complement of Hex"},
        {"K306", "0B0601", "+/-    500  mV", "LabAunit_0", "mV", "9600  bps", false, "% of FSR"},
        // Entry 3 exists only on the K309: elsewhere "11" chooses nothing.
        {"K306", "0B0603", "+/-    500  mV", "LabRdu", "mV", "9600  bps", false, ""},
        {"K309", "200603", "Pt.00385 -200 to 100'C", "LabRdu", "'C", "9600  bps", false, "Ohms"},
        // The frequency gate is format bit 2.
        {"K394", "510600", "Freguency", "LabFCs_1", "Hz", "9600  bps", false, "0.1 sec"},
        {"K394", "510604", "Freguency", "LabFCs_0", "Hz", "9600  bps", false, "1 sec"},
        {"K325D", "0D0900", "+/-     20  mA", "LabLunit_3", "mA", " 57.6  kbps", false,
         "Engineering units"},
        // A range code outside the chain chooses nothing and writes no unit.
        {"K302", "FF0600", "", "LabRdu", "", "9600  bps", false, "Engineering units"},
    };
    int address = 1;
    for (const Case &c : cases) {
        // The cases write their unit into different labels. Without clearing them all, a unit from
        // an earlier case could satisfy a later one, and the last case, which expects an empty
        // label, would fail.
        for (QLabel *label : main->Frame1->findChildren<QLabel *>(
                 QRegularExpression(q("^(LabRdu|LabAunit_.|LabFCs_.|LabLunit_.|LabAOS_.)$"))))
            label->clear();
        main->CmbBaudrate->setCurrentIndex(3);
        const QString key = moduleWithConfig(q(c.model), address++, q(c.config));
        click(key);
        const std::string what = std::string(c.model) + " " + c.config;
        EXPECT_EQ(main->CmbRange->currentText(), q(c.range)) << what;
        // Model and format decide which label takes the unit: the K306 uses LabRdu with format 02
        // but LabAunit_0 with 01. The label is found by object name, so a misspelt name in the
        // table ends in a null pointer.
        EXPECT_EQ(main->Frame1->findChild<QLabel *>(q(c.unitLabel))->text(), q(c.unit)) << what;
        EXPECT_EQ(main->CmbBaudrate->currentText(), q(c.baud)) << what;
        EXPECT_EQ(main->CheckChecksum->isChecked(), c.checksum) << what;
        EXPECT_EQ(main->CmbDataFormat->currentText(), q(c.format)) << what;
    }
}

// The two reads each module page starts with are followed by a set that depends on the model. The
// whole list is compared, so an extra read fails as well as a missing one.
TEST_F(ModuleSetupTest, EachModelGetsItsFurtherReads)
{
    const struct
    {
        const char *model;
        std::vector<const char *> further; // after "$" AA "F" and "$" AA "2"
    } cases[] = {
        {"K302", {"@DI", "@RH", "@RL"}},
        {"K337", {"@DI", "@RH", "@RL"}},
        {"K325D", {"@DI", "@RH", "@RL", "$B", "$3", "$5"}},
        {"K343", {"$6"}},
        {"K348M", {"$6"}},
        {"K309", {}},
        {"K361", {}},
        {"K376", {}},
    };
    int address = 0x11;
    for (const auto &c : cases) {
        const QString key = addModule(q(c.model), address++);
        const QString aa = key.mid(7, 2);
        QStringList expected{q("$") + aa + u'F', q("$") + aa + u'2'};
        // The address goes behind the leading character, so "@RH" for the module at 11 becomes
        // "@11RH".
        for (const char *read : c.further)
            expected << q(read).left(1) + aa + q(read).mid(1);
        // The cases share one log, and only this click's commands may be compared.
        bus.clearLog();
        click(key);
        EXPECT_EQ(sent(), expected) << c.model;
    }
}

// In the INIT state the module is addressed as 00, though its key keeps the configured address 1B.
// The page shows the key's address, 1B hex being 1 * 16 + 11 = 27. The last argument of
// addDeviceNode marks this state, the one before it the checksum.
TEST_F(ModuleSetupTest, InitStateModuleIsReadAtAddress00AndMayChangeItsLine)
{
    sim::Module &module = bus.addModule(q("K302"), 0x1B);
    module.setInitState(true);
    module.setFirmwareVersion(q("C3.01"));
    const QString key = addDeviceNode(q("K302"), 0x1B, false, true);
    click(key);
    EXPECT_EQ(sent(), (QStringList{q("$00F"), q("$002"), q("@00DI"), q("@00RH"), q("@00RL")}));
    EXPECT_EQ(main->TextAddress->text(), q("27")) << "the key's address, in decimal";
    EXPECT_EQ(main->LabAddr->text(), q("1B (Hex)"));
    EXPECT_EQ(main->LabMFVv->text(), q("C3.01"));
    for (QWidget *w :
         {static_cast<QWidget *>(main->CmbBaudrate), static_cast<QWidget *>(main->CheckChecksum),
          static_cast<QWidget *>(main->CmdDownLoadF)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // An ordinary module clicked next must lock the line settings again, since the pages share
    // these controls.
    click(addModule(q("K306"), 2));
    EXPECT_FALSE(main->CmbBaudrate->isEnabled());
    EXPECT_FALSE(main->CheckChecksum->isEnabled());
    EXPECT_TRUE(main->TextAddress->isEnabled());
}

// Both sides must agree on the checksum: the simulated module is switched to it and the node is
// created with it. The expected texts are exactly the data set here, so two leftover checksum
// characters would fail the comparison.
TEST_F(ModuleSetupTest, ChecksumKeySendsChecksumsAndTheDataLosesThem)
{
    bus.addModule(q("K306"), 0x0A).setFirmwareVersion(q("A4.10"));
    bus.module(0x0A)->setChecksum(true);
    bus.module(0x0A)->setRead(q("@RH"), q("+05.500"));
    const QString key = addDeviceNode(q("K306"), 0x0A, true);
    click(key);
    // Firmware, configuration, alarm state, high limit and low limit.
    ASSERT_EQ(sent().size(), 5);
    EXPECT_EQ(sent()[0].left(4), q("$0AF"));
    EXPECT_EQ(sent()[0].size(), 6) << "two checksum characters";
    EXPECT_EQ(main->LabMFVv->text(), q("A4.10"));
    EXPECT_EQ(main->TextHighValue->text(), q("+05.500"));
    EXPECT_TRUE(main->CheckChecksum->isChecked());
}

// A main unit's configuration has the baud code directly behind the address. Read at a module's
// positions, "0A" would be taken for a range code and the baud rate would come from "40".
TEST_F(ModuleSetupTest, MainUnitReadsOnlyFirmwareAndConfigurationFromItsOwnPositions)
{
    sim::Module &unit = bus.addMainUnit(0x01, {q("36")});
    unit.setChecksum(true);
    unit.setReply(q("$2"), q("!010A40")); // CC 0A, FF 40: no range field
    // An entry of the test's own shows that the range list is neither refilled nor given another
    // choice.
    main->CmbRange->addItem(q("left alone"));
    main->CmbRange->setCurrentIndex(0);
    const QString key = addDeviceNode(q("M500"), 0x01, true);
    click(key);

    ASSERT_EQ(sent().size(), 2);
    EXPECT_EQ(sent()[0].left(4), q("$01F"));
    EXPECT_EQ(sent()[1].left(4), q("$012"));
    EXPECT_EQ(main->CmbBaudrate->currentText(), q("115.2 kbps"));
    EXPECT_TRUE(main->CheckChecksum->isChecked());
    EXPECT_EQ(main->CmbRange->currentText(), q("left alone"));
    EXPECT_FALSE(main->TextAddress->isEnabled());
    // The locked address box takes the button colour. The module page at the end must undo this,
    // as it uses the same box.
    EXPECT_EQ(main->TextAddress->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Button));
    for (QWidget *w :
         {static_cast<QWidget *>(main->CmbBaudrate), static_cast<QWidget *>(main->CheckChecksum),
          static_cast<QWidget *>(main->CmdDownLoadF), static_cast<QWidget *>(main->CmdMUpdate)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // At address 00 the unit's line settings and firmware may be changed.
    bus.addMainUnit(0x00, {});
    click(addDeviceNode(q("M500"), 0x00));
    for (QWidget *w :
         {static_cast<QWidget *>(main->CmbBaudrate), static_cast<QWidget *>(main->CmdDownLoadF),
          static_cast<QWidget *>(main->CmdMUpdate)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // A module page gives the address box its own colour back.
    click(addModule(q("K306"), 2));
    EXPECT_TRUE(main->TextAddress->isEnabled());
    EXPECT_EQ(main->TextAddress->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
}

// A silent configuration read does not end the sequence: the K302's alarm and limit reads still
// follow. The range and format lists are left without a choice, whereas the baud rate and checksum
// box keep the values set below.
TEST_F(ModuleSetupTest, ConfigurationTimeOutLeavesTheListsEmptyAndTheOtherReadsGoOn)
{
    const QString key = addModule(q("K302"));
    bus.module(1)->setSilent(q("$2"));
    main->CmbBaudrate->setCurrentIndex(7);
    main->CheckChecksum->setChecked(true);
    click(key);
    EXPECT_EQ(main->CmbRange->currentText(), q(""));
    EXPECT_EQ(main->CmbDataFormat->currentText(), q(""));
    EXPECT_EQ(main->CmbBaudrate->currentText(), q("115.2 kbps")) << "the last page's";
    EXPECT_TRUE(main->CheckChecksum->isChecked());
    EXPECT_EQ(sent(), (QStringList{q("$01F"), q("$012"), q("@01DI"), q("@01RH"), q("@01RL")}));
}

// A reply that is refused, short or garbled, or that holds a code outside its table, leaves the
// controls it would set as they were.
TEST_F(ModuleSetupTest, BadRepliesLeaveTheirControlsAsTheyWere)
{
    struct Case
    {
        const char *what;
        const char *model;
        const char *command;
        const char *reply;
        // Run after the click. The checks capture locals by reference, which works because the
        // table is used up before the test returns.
        std::function<void()> check;
    };
    auto baudAndChecksumKept = [this] {
        EXPECT_EQ(main->CmbBaudrate->currentIndex(), 7);
        EXPECT_TRUE(main->CheckChecksum->isChecked());
    };
    const std::vector<Case> cases{
        {"configuration without fields", "K302", "$2", "!01",
         [&] {
             baudAndChecksumKept();
             EXPECT_EQ(main->CmbRange->currentIndex(), -1);
             EXPECT_TRUE(shown(main->CmdGCJC)) << "no range code: the CJC button stays";
         }},
        {"garbled configuration", "K302", "$2", "!01ZZ0G4X",
         [&] {
             baudAndChecksumKept();
             EXPECT_EQ(main->CmbRange->currentIndex(), -1);
             EXPECT_EQ(main->CmbDataFormat->currentIndex(), -1);
             EXPECT_TRUE(shown(main->CmdGCJC));
         }},
        {"configuration cut after its range", "K302", "$2", "!010E0",
         [&] {
             // The fields are decoded one by one: 0E is complete and chooses its range, while the
             // single "0" left for the baud code changes nothing.
             EXPECT_EQ(main->CmbRange->currentText(), q("Type J Thermocouple 0'C to 760'C"));
             baudAndChecksumKept();
         }},
        {"refused firmware read", "K302", "$F", "?01",
         [&] {
             EXPECT_EQ(main->LabMFVv->text(), q("old"));
         }},
        {"alarm mode outside its table", "K302", "@DI", "!019",
         [&] {
             EXPECT_EQ(main->CmdAlarmsetting->currentIndex(), 2);
         }},
        {"channel mask that is no hex", "K343", "$6", "!01G5",
         [&] {
             EXPECT_TRUE(main->CheckAI[7]->isChecked());
         }},
        {"mapping range cut short", "K325D", "$3", "!01-10.000+10.",
         [&] {
             // A full reply holds two values of seven characters, such as "-10.000+10.000". Here
             // the low value is complete, yet neither box is written.
             EXPECT_EQ(main->TextMLowLimit->text(), q("old"));
             EXPECT_EQ(main->TextMHighLimit->text(), q("old"));
         }},
        {"mapping switch without data", "K325D", "$B", "!01",
         [&] {
             EXPECT_TRUE(main->CheckLinearScaling->isChecked());
         }},
        {"output format byte garbled", "K361", "$2", "!0132064X",
         [&] {
             // Without a data format the output type is not known: none stays from the page
             // before, and no value goes out in its units.
             EXPECT_EQ(main->AOtype, QString());
             EXPECT_EQ(main->CmbSlowRate->count(), 12);
             EXPECT_EQ(main->CmbSlowRate->currentIndex(), -1);
             EXPECT_TRUE(shown(main->FrameAOut));
         }},
        {"output data format 11", "K361", "$2", "!01320603",
         [&] {
             EXPECT_EQ(main->AOtype, QString());
             EXPECT_EQ(main->Slider1->maximum(), 77) << "the slider keeps its scale";
         }},
    };
    int address = 1;
    for (const Case &c : cases) {
        const QString key = addModule(q(c.model), address);
        // Swaps the address in the reply for that of this case's module. QString::replace changes
        // every "01", so a reply in the table must not contain that pair anywhere else.
        bus.module(address)->setReply(q(c.command), q(c.reply).replace(q("01"), key.mid(7, 2)));
        ++address;
        // Marks the controls before the click, so that a control left alone can be told from one
        // that was written. 77 is none of the slider scales, and the "10" in AOtype must be gone
        // after an unusable output format.
        main->CmbBaudrate->setCurrentIndex(7);
        main->CheckChecksum->setChecked(true);
        main->LabMFVv->setText(q("old"));
        main->CmdAlarmsetting->setCurrentIndex(2);
        main->TextHighValue->setText(q("old"));
        main->CheckAI[7]->setChecked(true);
        main->TextMLowLimit->setText(q("old"));
        main->TextMHighLimit->setText(q("old"));
        main->CheckLinearScaling->setChecked(true);
        main->AOtype = q("10");
        main->Slider1->setMaximum(77);
        click(key);
        SCOPED_TRACE(c.what);
        c.check();
    }
}

// A read that the device accepts without data has none to show: the text it feeds shows
// nothing, not what the page of another device left there.
TEST_F(ModuleSetupTest, AcceptedReadsWithoutDataShowEmptyTexts)
{
    struct Case
    {
        const char *model;
        bool checksum;
        const char *command;
        QWidget *text; // a label or a box
    };
    const Case cases[] = {
        {"K302", false, "$F", main->LabMFVv},        {"K306", true, "$F", main->LabMFVv},
        {"K302", false, "@RH", main->TextHighValue}, {"K325D", true, "@RL", main->TextLowValue},
        {"K394", false, "$0H", main->TextHW},        {"K394D", true, "$0L", main->TextLW},
    };
    int address = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(q(c.model), q(c.command)).toStdString());
        const QString key = addModule(q(c.model), address, c.checksum);
        sim::Module &device = *bus.module(address++);
        // The firmware text has a setter of its own in the simulator; the other reads take their
        // data through setRead.
        if (q(c.command) == q("$F"))
            device.setFirmwareVersion(QString());
        else
            device.setRead(q(c.command), QString());
        // Labels and edit boxes share no setText in QWidget, but both have a "text" property, so
        // one pointer type serves the whole table. In the checksum cases the reply still ends in
        // two checksum characters, which must not appear as the text.
        c.text->setProperty("text", q("A4.10"));
        click(key);
        EXPECT_EQ(c.text->property("text").toString(), QString());
    }
}

TEST_F(ModuleSetupTest, EightChannelEnableMaskAndColdJunctionButtons)
{
    const QString k343 = addModule(q("K343"), 1);
    // Bit i of the mask belongs to CheckAI[i]: 05 is binary 00000101, so boxes 0 and 2 are
    // checked.
    bus.module(1)->setRead(q("$6"), q("05"));
    click(k343);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(main->CheckAI[i]->isChecked(), i == 0 || i == 2) << i;

    // Thermocouple ranges keep the cold-junction buttons; the others hide them.
    const struct
    {
        const char *model;
        const char *tt;
        const char *button;
        bool shownAfter;
    } cases[] = {
        {"K302", "0E", "CmdGCJC", true},  {"K302", "14", "CmdGCJC", true},
        {"K302", "06", "CmdGCJC", false}, {"K302D", "00", "CmdGCJC", false},
        {"K348", "10", "CmdAICJC", true}, {"K348M", "05", "CmdAICJC", false},
    };
    int address = 2;
    for (const auto &c : cases) {
        const QString key = moduleWithConfig(q(c.model), address++, q(c.tt) + q("0600"));
        click(key);
        // isVisibleTo asks whether the button would show if Frame1 did, so the result does not
        // depend on the window being on screen.
        EXPECT_EQ(main->Frame1->findChild<QWidget *>(q(c.button))->isVisibleTo(main->Frame1),
                  c.shownAfter)
            << c.model << " " << c.tt;
    }
}

// AOtype is the data format digit followed by the range code's last digit: "310641" has range 31
// and format bits 01, giving "11". The slew code sits in format bits 2 to 5: 06 is 0000 0110, so
// the code is 0001 and picks entry 1, while 20 is 0010 0000, code 1000, entry 8. The slider's
// scale follows from the output type as a whole, and the two current calibration buttons are
// hidden for range 32.
TEST_F(ModuleSetupTest, AnalogOutputPageFollowsFormatAndRange)
{
    const struct
    {
        const char *config;
        const char *aoType;
        int maximum, tick, page;
        bool currentCalibration;
        const char *slewRate;
        const char *firstRate;
        const char *outputUnit;
    } cases[] = {
        {"320640", "02", 5000, 500, 25, false, "Immediate change", "0.0625 V/sec", " V"},
        {"310641", "11", 10000, 1000, 50, true, "Immediate change", "0.125 mA/sec", " %"},
        {"300606", "20", 4095, 256, 20, true, "0.125 mA/sec", "0.125 mA/sec", "Hex"},
        {"300620", "00", 4000, 200, 20, true, "16.00 mA/sec", "0.125 mA/sec", "mA"},
        // A slew code without an entry ("1100") chooses nothing.
        {"310630", "01", 3200, 200, 20, true, "", "0.125 mA/sec", "mA"},
    };
    int address = 1;
    for (const auto &c : cases) {
        click(moduleWithConfig(q("K361"), address++, q(c.config)));
        const std::string what = c.config;
        EXPECT_EQ(main->AOtype, q(c.aoType)) << what;
        EXPECT_EQ(main->Slider1->minimum(), 0) << what;
        EXPECT_EQ(main->Slider1->maximum(), c.maximum) << what;
        EXPECT_EQ(main->Slider1->tickInterval(), c.tick) << what;
        EXPECT_EQ(main->Slider1->singleStep(), 1) << what;
        EXPECT_EQ(main->Slider1->pageStep(), c.page) << what;
        EXPECT_EQ(main->CmdAO4mA->isVisibleTo(main->Frame1), c.currentCalibration) << what;
        EXPECT_EQ(main->CmdAO20mA->isVisibleTo(main->Frame1), c.currentCalibration) << what;
        EXPECT_EQ(main->CmbSlowRate->currentText(), q(c.slewRate)) << what;
        // Entry 0 is the immediate change, so entry 1 is the first real rate. Its unit tells
        // whether the list was filled for volts or for milliamperes.
        EXPECT_EQ(main->CmbSlowRate->itemText(1), q(c.firstRate)) << what;
        EXPECT_EQ(main->CmbSlowRate->count(), 12) << what;
        EXPECT_EQ(main->LabAOS[0]->text(), q(c.outputUnit)) << what;
        EXPECT_TRUE(main->FrameAOut->isVisibleTo(main->Frame1)) << what;
    }
}

// The first character of the "@DI" data, "2", selects LATCH. No replies are set for the limits and
// mapping ranges, so the expected texts are the simulated module's starting values. Range 0B is in
// mV, and every label of the mapping group must say so.
TEST_F(ModuleSetupTest, AlarmAndLinearMappingOfTheLedModule)
{
    const QString key = moduleWithConfig(q("K325D"), 1, q("0B0600"));
    bus.module(1)->setRead(q("@DI"), q("20000"));
    bus.module(1)->setRead(q("$B"), q("1"));
    click(key);
    EXPECT_EQ(main->CmdAlarmsetting->currentText(), q("LATCH"));
    EXPECT_EQ(main->TextHighValue->text(), q("+10.000"));
    EXPECT_EQ(main->TextLowValue->text(), q("-10.000"));
    EXPECT_TRUE(main->CheckLinearScaling->isChecked());
    EXPECT_EQ(main->TextMLowLimit->text(), q("-10.000"));
    EXPECT_EQ(main->TextMHighLimit->text(), q("+10.000"));
    EXPECT_EQ(main->TextSLowLimit->text(), q("-100.00"));
    EXPECT_EQ(main->TextSHighLimit->text(), q("+100.00"));
    for (QLabel *unit : main->LabLunit)
        EXPECT_EQ(unit->text(), q("mV"));
}

// A card page mirrors its lists in labels, so label and list must agree after the click. The two
// commands looked for in the log are the firmware and configuration reads that a module page at
// address 0A would begin with.
TEST_F(ModuleSetupTest, CardPagesShowTheCardListsAsTextAndSendNothingOfTheModuleReads)
{
    const QString unit = addMainUnit({q("M541"), q("M503")});
    const QString m541 = slotKey(unit, 0, q("M541"));
    click(addChannel(m541, 2));
    EXPECT_EQ(main->LabSRangeLab->text(), main->CmbSRange->currentText());
    EXPECT_EQ(main->LabS_time_slewrate->text(), main->CmbSTimeSlewRate->currentText());
    EXPECT_EQ(main->LabSDataFormatLab->text(), q("Engineering unit")) << "no format list";
    EXPECT_EQ(main->CmbSRange->count(), 15);
    EXPECT_FALSE(sent().contains(q("$0AF")));
    EXPECT_FALSE(sent().contains(q("$0A2")));

    // A marker text, so that the comparison below shows that the M503 page rewrote the label from
    // its format list.
    main->LabSDataFormatLab->setText(q("before"));
    click(slotKey(unit, 1, q("M503")));
    EXPECT_EQ(main->LabSDataFormatLab->text(), main->CmbSFormat->currentText());
}

} // namespace
