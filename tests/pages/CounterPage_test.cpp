// The counter/frequency modules' page: its layout by input mode, and the read-back of the
// counters' own settings after the module's configuration.

#include "PagesFixture.h"

#include "simulator/engine/Protocol.h"

#include <QSignalBlocker>

namespace {

// Clicks a counter module's tree node against a simulated bus, then compares the commands sent and
// the state the page's controls end up in. A test sets the module's type code, format byte and
// replies first, because the click does the reading. The type code decides which reads follow the
// two header reads and how the page is laid out: "50" is counter mode, "51" frequency mode. Later
// tests change the mode list by hand and expect a new layout without bus traffic.
class CounterPageTest : public PagesFixture
{
protected:
    // A counter module with the given type code and format byte on the bus, and its node.
    QString counter(const char *model, const char *type, const char *format = "00", int address = 1)
    {
        sim::Module &m = bus.addModule(q(model), address);
        m.setTypeCode(q(type));
        m.setFormatByte(q(format));
        // The key is returned before anything is read, so a test can still add replies between
        // this call and its click.
        return addDeviceNode(q(model), address);
    }
    // Puts address 01 behind the first character of each command: "$8" becomes "$018" and "@DI"
    // becomes "@01DI". The result therefore fits only a module at address 1.
    static QStringList lines(const QStringList &bodies)
    {
        QStringList out;
        for (const QString &body : bodies)
            out << body.left(1) + q("01") + body.mid(1);
        return out;
    }
    QStringList gates() const
    {
        QStringList texts;
        for (int i = 0; i < main->CmbDataFormat->count(); ++i)
            texts << main->CmbDataFormat->itemText(i);
        return texts;
    }
};

// Firmware and configuration come first. The type code in the configuration reply decides which of
// the two lists below follows.
const QStringList kHeader{q("$F"), q("$2")};
// The order counts as much as the content, since the tests compare whole lists.
const QStringList kCounterReads{q("$8"),  q("$A"),  q("$50"), q("$51"), q("@DI"), q("$B"),
                                q("$0H"), q("$0L"), q("$1H"), q("$1L"), q("$4")};
// Counter mode's list without "$A", "$50", "$51" and "@DI".
const QStringList kFrequencyReads{q("$8"),  q("$B"),  q("$0H"), q("$0L"),
                                  q("$1H"), q("$1L"), q("$4")};

// Every reply set here differs in its effect from its neighbour, so swapped controls would show:
// "$50" answers "0" for STOP and "$51" answers "1" for START. The gate reply "1" picks the second
// of the three gates, "High".
TEST_F(CounterPageTest, ReadBackInCounterMode)
{
    const QString key = counter("K394", "50");
    sim::Module &m = *bus.module(1);
    m.setRead(q("$A"), q("1"));
    m.setRead(q("$50"), q("0"));
    m.setRead(q("$51"), q("1"));
    m.setRead(q("$0H"), q("120"));
    m.setRead(q("$0L"), q("80"));
    m.setRead(q("$1H"), q("25"));
    m.setRead(q("$1L"), q("5"));
    m.setRead(q("$4"), q("1"));
    click(key);

    EXPECT_EQ(sent(), lines(kHeader + kCounterReads));
    EXPECT_EQ(main->CmbRange->currentText(), q("Counter"));
    EXPECT_EQ(gates(), (QStringList{q("Low"), q("High"), q("None")}));
    EXPECT_EQ(main->CmbDataFormat->currentText(), q("High"));
    EXPECT_EQ(main->LabDataformat->text(), q("&Enable gate :"));
    EXPECT_EQ(main->LabFCs[0]->text(), q("STOP"));
    EXPECT_EQ(main->LabFCs[1]->text(), q("START"));
    EXPECT_EQ(main->CounterDO[0]->Caption(), q("DO &0"));
    EXPECT_TRUE(main->CounterDO[0]->isEnabled());
    EXPECT_TRUE(main->OptionFSel[0]->isChecked());
    EXPECT_EQ(main->TextHW->text(), q("120"));
    EXPECT_EQ(main->TextLW->text(), q("80"));
    // Levels arrive in tenths: "25" is shown as 2.5 and "5" as 0.5. The widths above are shown
    // unscaled.
    EXPECT_EQ(main->TextHV->text(), q("2.5"));
    EXPECT_EQ(main->TextLV->text(), q("0.5"));
    EXPECT_EQ(main->CheckFilter->checkState(), Qt::Checked);
    EXPECT_EQ(main->CheckFilter->text(), q("Enable"));
    EXPECT_TRUE(shown(main->FrameFCdata));
    EXPECT_TRUE(shown(main->FrameFCf));
    EXPECT_TRUE(shown(main->TextHW));
}

// Format byte "04" has bit 2 set, which selects the second gate, "1 sec". No "$A" goes out in this
// mode, so the format byte is the gate's only source.
TEST_F(CounterPageTest, ReadBackInFrequencyModeTakesTheGateFromTheFormatByte)
{
    click(counter("K394", "51", "04"));
    EXPECT_EQ(sent(), lines(kHeader + kFrequencyReads));
    EXPECT_EQ(main->CmbRange->currentText(), q("Freguency"));
    EXPECT_EQ(gates(), (QStringList{q("0.1 sec"), q("1 sec")}));
    EXPECT_EQ(main->CmbDataFormat->currentText(), q("1 sec"));
    EXPECT_EQ(main->LabDataformat->text(), q("&Frequency gate :"));
    EXPECT_EQ(main->LabFCs[0]->text(), q("Hz"));
    EXPECT_EQ(main->LabFCs[1]->text(), q("Hz"));
    EXPECT_FALSE(shown(main->TextHW));
    EXPECT_FALSE(shown(main->CounterDO[0]));
    EXPECT_TRUE(shown(main->FrameFCdata));
}

// A range code of neither mode lays out the frequency page but reads as in counter mode, without
// the output state; its gate reply "2" has no entry among the two frequency gates.
TEST_F(CounterPageTest, ReadBackWhenTheRangeCodeChoosesNoMode)
{
    const QString key = counter("K394", "52");
    bus.module(1)->setRead(q("$A"), q("2"));
    click(key);
    // Works on a copy, because the shared list is const and other tests compare with it.
    QStringList reads = kCounterReads;
    reads.removeOne(q("@DI"));
    EXPECT_EQ(sent(), lines(kHeader + reads));
    EXPECT_EQ(main->CmbRange->currentIndex(), -1);
    EXPECT_EQ(gates(), (QStringList{q("0.1 sec"), q("1 sec")}));
    EXPECT_EQ(main->CmbDataFormat->currentIndex(), -1);
}

// On the K394 the state character works as a bit mask: "1" has bit 0 set, so lamp 0 becomes a
// disabled "CH 0" while lamp 1 stays the enabled "DO &1". The K394D cases caption both lamps HIGH
// and HIHI whatever the state, and there "2" leaves the clear-latch button shown while "1" hides
// it.
TEST_F(CounterPageTest, OutputLampsByModelAndAlarmState)
{
    const struct
    {
        const char *model;
        const char *state; // first data character of "@" AA "DI"
        const char *captions[2];
        bool enabled[2];
        bool clearLatch;
    } cases[] = {
        {"K394", "3", {"CH 0", "CH 1"}, {false, false}, false},
        {"K394", "1", {"CH 0", "DO &1"}, {false, true}, false},
        {"K394", "0", {"DO &0", "DO &1"}, {true, true}, false},
        {"K394D", "2", {"HIGH", "HIHI"}, {false, false}, true},
        {"K394D", "1", {"HIGH", "HIHI"}, {false, false}, false},
        {"K394N", "0", {"DO &0", "DO &1"}, {true, true}, false},
        // No lamp byte: the lamps keep what the page gave them.
        {"K394", "G", {"DO &0", "DO &1"}, {true, true}, false},
    };
    int address = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.state);
        const QString key = counter(c.model, "50", "00", address);
        // The address is raised only here, after the node was made with it, so node and reply
        // belong to the same module and the next case gets a fresh one.
        bus.module(address++)->setRead(q("@DI"), q(c.state) + q("0000"));
        // Shown by hand first, so that a hidden button afterwards proves that the page hid it.
        main->CmdCClearLatch->show();
        click(key);
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(main->CounterDO[n]->Caption(), q(c.captions[n])) << n;
            EXPECT_EQ(main->CounterDO[n]->isEnabled(), c.enabled[n]) << n;
        }
        EXPECT_EQ(shown(main->CmdCClearLatch), c.clearLatch);
    }
}

// The option buttons and the filter box send their setting when the user changes them; showing
// the device's state sends nothing and raises none of their change signals.
TEST_F(CounterPageTest, ShowingTheDevicesChoicesSendsNothing)
{
    // The replies choose other buttons than the ones prepared below. The read-back must really
    // change the controls, otherwise a count of zero would prove nothing.
    const QString key = counter("K394D", "50");
    sim::Module &m = *bus.module(1);
    m.setRead(q("$8"), q("2"));
    m.setRead(q("$B"), q("1"));
    m.setRead(q("$4"), q("2"));
    {
        // The page before: its input type option runs its handler only for the user.
        const QSignalBlocker quiet(main->OptionFSel[0]);
        main->OptionFSel[0]->setChecked(true);
    }
    // Connected after the preparation and outside the blocker's scope, so the count covers the
    // click alone.
    int changes = 0;
    auto count = [&changes] {
        ++changes;
    };
    for (QRadioButton *option : main->OptionLED)
        QObject::connect(option, &QRadioButton::toggled, main.get(), count);
    for (QRadioButton *option : main->OptionFSel)
        QObject::connect(option, &QRadioButton::toggled, main.get(), count);
    // stateChanged is needed here: toggled would miss a step from checked to partially checked, as
    // Qt counts both as checked.
    QObject::connect(main->CheckFilter, &QCheckBox::stateChanged, main.get(), count);
    click(key);
    EXPECT_EQ(sent(), lines(kHeader + kCounterReads)) << "no input-type command";
    EXPECT_TRUE(main->OptionLED[2]->isChecked());
    EXPECT_TRUE(main->OptionFSel[1]->isChecked());
    EXPECT_FALSE(main->OptionFSel[0]->isChecked());
    // The device's digits are not Qt's: "2" is shown as partially checked, which Qt numbers 1, and
    // "1" as checked, which Qt numbers 2.
    EXPECT_EQ(main->CheckFilter->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(main->CheckFilter->text(), q("Disable"));
    EXPECT_EQ(changes, 0);
}

TEST_F(CounterPageTest, ChecksumModuleSendsEveryReadWithItsChecksum)
{
    sim::Module &m = bus.addModule(q("K394"), 0x0C);
    m.setChecksum(true);
    m.setRead(q("$1H"), q("33"));
    click(addDeviceNode(q("K394"), 0x0C, true));
    // Two header reads and the eleven of counter mode.
    ASSERT_EQ(sent().size(), 13);
    for (const QString &line : sent())
        EXPECT_TRUE(sim::hasValidChecksum(line.toLatin1())) << line.toStdString();
    EXPECT_EQ(sent()[2], q("$0C8") + QString::fromLatin1(sim::checksum("$0C8")));
    EXPECT_EQ(main->TextHV->text(), q("3.3")) << "without the checksum characters";
}

TEST_F(CounterPageTest, RefusedConfigurationReadsNothingOfTheCounters)
{
    const QString key = counter("K394", "50");
    bus.module(1)->setReply(q("$2"), q("?01"));
    click(key);
    EXPECT_EQ(sent(), lines(kHeader));
}

// Replies without their field leave the controls they would have set.
TEST_F(CounterPageTest, ShortOrGarbledRepliesLeaveTheirControls)
{
    const QString key = counter("K394", "50");
    sim::Module &m = *bus.module(1);
    // setReply gives the whole reply, so "!01" is an acceptance without data, while setRead gives
    // only the data. "!019" therefore carries the source "9", for which there is no option button.
    m.setReply(q("$50"), q("!01"));
    m.setRead(q("$1H"), q("2,5"));
    m.setReply(q("$8"), q("!019"));
    m.setReply(q("$4"), q("!01"));
    main->TextHV->setText(q("kept"));
    main->OptionLED[1]->setChecked(true);
    main->CheckFilter->setChecked(true);
    click(key);
    EXPECT_EQ(main->LabFCs[0]->text(), q("")) << "a run state without data: not START";
    EXPECT_EQ(main->LabFCs[1]->text(), q("STOP"));
    EXPECT_EQ(main->TextHV->text(), q("kept")) << "a level that is no number";
    EXPECT_TRUE(main->OptionLED[1]->isChecked()) << "a source without a button";
    EXPECT_EQ(main->CheckFilter->checkState(), Qt::Checked);
    EXPECT_EQ(main->CheckFilter->text(), q("Enable")) << "captioned from the box's value";
}

TEST_F(CounterPageTest, ModeListLaysThePageOutAndSendsNothing)
{
    click(counter("K394", "50"));
    // The frame, the latch button and a chosen gate are set up by hand, so that the checks below
    // can see the mode change hide the first two and reset the third.
    main->FrameFC->show();
    main->CmdCClearLatch->show();
    main->CmbDataFormat->setCurrentIndex(1);
    // Drops the read-back's commands, so an empty log below speaks for the mode list alone.
    bus.clearLog();

    main->CmbRange->setCurrentIndex(1); // the user picks "Freguency"
    EXPECT_TRUE(sent().isEmpty());
    for (QWidget *w :
         {static_cast<QWidget *>(main->TextHW), static_cast<QWidget *>(main->TextLW),
          static_cast<QWidget *>(main->LabCHW), static_cast<QWidget *>(main->LabCLWu),
          static_cast<QWidget *>(main->LabFstate), static_cast<QWidget *>(main->CheckFilter),
          static_cast<QWidget *>(main->CounterDO[1]),
          static_cast<QWidget *>(main->CounterOverflow[0]),
          static_cast<QWidget *>(main->CmdClear[1]), static_cast<QWidget *>(main->CmdCounterSet[0]),
          static_cast<QWidget *>(main->FrameFC), static_cast<QWidget *>(main->CmdCClearLatch)})
        EXPECT_FALSE(shown(w)) << w->objectName().toStdString();
    EXPECT_EQ(main->LabFCs[0]->text(), q("Hz"));
    EXPECT_EQ(main->LabDataformat->text(), q("&Frequency gate :"));
    EXPECT_EQ(gates(), (QStringList{q("0.1 sec"), q("1 sec")}));
    EXPECT_EQ(main->CmbDataFormat->currentIndex(), -1);
    EXPECT_TRUE(shown(main->ComFUpdata));

    main->CmbRange->setCurrentIndex(0);
    EXPECT_TRUE(shown(main->TextHW));
    EXPECT_TRUE(shown(main->CounterDO[1]));
    EXPECT_TRUE(shown(main->CmdCounterSet[0]));
    EXPECT_FALSE(shown(main->FrameFC)) << "until the page is built again";
    EXPECT_EQ(main->LabFCs[1]->text(), q(""));
    EXPECT_EQ(main->LabDataformat->text(), q("&Enable gate :"));
    EXPECT_EQ(gates(), (QStringList{q("Low"), q("High"), q("None")}));
    EXPECT_EQ(main->CmbDataFormat->currentIndex(), -1);

    // The photo input has no update button in frequency mode.
    {
        const QSignalBlocker quiet(main->OptionFSel[1]); // selected by the read-back
        // Blocked because this option's handler would treat the change as the user's, and the log
        // must still be empty at the end.
        main->OptionFSel[1]->setChecked(true);
    }
    main->CmbRange->setCurrentIndex(1);
    EXPECT_FALSE(shown(main->ComFUpdata));
    main->CmbRange->setCurrentIndex(0);
    EXPECT_TRUE(shown(main->ComFUpdata));
    EXPECT_TRUE(sent().isEmpty());
}

// The range list is shared by the module pages, so its change handler must look at the model. On a
// K302 the fourth entry is an ordinary range and must not relabel the gate, replace the three data
// formats or touch the counter labels.
TEST_F(CounterPageTest, ModeListOfAnotherModelChangesNothing)
{
    click(addModule(q("K302")));
    main->LabFCs[0]->setText(q("kept"));
    const QString gate = main->LabDataformat->text();
    main->CmbRange->setCurrentIndex(3);
    EXPECT_EQ(main->LabDataformat->text(), gate);
    EXPECT_EQ(main->CmbDataFormat->count(), 3);
    EXPECT_EQ(main->LabFCs[0]->text(), q("kept"));
}

} // namespace
