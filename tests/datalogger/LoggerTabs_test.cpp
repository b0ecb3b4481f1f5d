#include "LoggerFixture.h"

#include "search/FormScan.h"
#include "support/TimerCalls.h"

#include <QPushButton>
#include <QTimer>

using platform::MsgIcon;

using LoggerTabs = LoggerFixture;

TEST_F(LoggerTabs, BuildingThePageRunsNoTabHandler)
{
    openPage();
    EXPECT_EQ(main->TabStrip1->currentIndex(), 0);
    EXPECT_FALSE(sent().contains(q("@05D")));
    EXPECT_TRUE(shown(main->TabStrip1));
}

TEST_F(LoggerTabs, MemoryTabShowsTheStoredConfiguration)
{
    // With checksums on, the two characters after the interval change nothing.
    for (bool checksum : {false, true}) {
        SCOPED_TRACE(checksum);
        openPage(checksum);
        logger().setRead(q("@D"), q("83101003C"));
        chooseTab(1);
        ASSERT_EQ(sent().size(), 1);
        EXPECT_EQ(sent()[0].left(4), q("@05D"));
        EXPECT_EQ(sent()[0].size(), checksum ? 6 : 4);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(main->CheckCH[i]->checkState(),
                      i == 0 || i == 1 || i == 7 ? Qt::Checked : Qt::Unchecked)
                << i;
        EXPECT_TRUE(main->CheckMStandmode->isChecked());
        EXPECT_EQ(main->CheckMStandmode->text(), q("YES"));
        EXPECT_EQ(main->CmbDataStorage->currentText(), q("Standard mode"));
        EXPECT_TRUE(main->OptionStorageType[1]->isChecked());
        EXPECT_EQ(main->TextSamplinginterval->text(), q("60"));
        EXPECT_TRUE(shown(main->FrameMemory));
        EXPECT_FALSE(shown(main->FrameMSet));
        EXPECT_FALSE(shown(main->DBGridReadMemory));

        // A reply with a field it may not hold fills nothing.
        main->TextSamplinginterval->setText(q("7"));
        logger().setRead(q("@D"), q("8310300FF"));
        chooseTab(2);
        chooseTab(1);
        EXPECT_EQ(main->TextSamplinginterval->text(), q("7"));
        EXPECT_EQ(main->CmbDataStorage->currentText(), q("Standard mode"));
        bus.removeModule(logger());
    }
}

// A tab chosen while an exchange waits for its reply reads the module once that exchange is
// over, instead of finding the port taken.
TEST_F(LoggerTabs, TabChosenDuringAnExchangeReadsOnceItIsOver)
{
    openPage();
    logger().setRead(q("@D"), q("83101003C"));
    logger().injectFault(sim::Fault::late(50));
    bus.clearLog();
    QTimer::singleShot(0, main.get(), [this] { main->TabStrip1->setCurrentIndex(1); });
    QString command = q("$052");
    main->trans(command, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(sent(), (QStringList{q("$052"), q("@05D")}));
    EXPECT_EQ(main->TextSamplinginterval->text(), q("60"));
    EXPECT_TRUE(shown(main->FrameMemory));
}

// The tab puts the module's limits into the boxes of every channel it reads, and the channels
// then show no change of the user's. A change in the boxes of a channel whose limits the module
// did not give stays as it is, marked: the boxes still show what the module does not hold.
TEST_F(LoggerTabs, AlarmTabReadsEveryChannelAndLeavesMarkedOnlyWhatItCouldNotReplace)
{
    openPage();
    logger().setRead(q("@D"), q("FF010003C")); // event mode: the limit boxes are enabled
    logger().setRead(q("@B0"), q("+104D2-20064"));
    logger().setRead(q("@B1"), q("+08000+00000"));
    logger().setSilent(q("@B5"));
    logger().setReply(q("@B6"), q("!05+104D2-2")); // short: the channel keeps its boxes
    main->TextHAlarm[5]->setText(q("keep"));
    main->TextLAlarm[6]->setText(q("also"));
    chooseTab(2);

    QStringList expected{q("@05D")};
    for (int c = 0; c < 8; ++c)
        expected << q("@05B%1").arg(c);
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(main->TextHAlarm[0]->text(), q("123.4"));
    EXPECT_EQ(main->TextLAlarm[0]->text(), q("-1"));
    EXPECT_EQ(main->TextHAlarm[1]->text(), q("32768"));
    EXPECT_EQ(main->TextLAlarm[1]->text(), q("0"));
    EXPECT_EQ(main->TextHAlarm[5]->text(), q("keep"));
    EXPECT_EQ(main->TextLAlarm[6]->text(), q("also"));
    EXPECT_EQ(main->TextHAlarm[7]->text(), q("100"));
    EXPECT_EQ(main->AlarmChanged, (std::array<int, 8>{0, 0, 0, 0, 0, 1, 1, 0}));
    EXPECT_TRUE(main->TabStrip1->isEnabled());
    EXPECT_TRUE(shown(main->FrameMAlarmset));
}

// A limit typed while the tab reads (window messages run in the reads, the storage mode's
// first) is the user's change, made after the press that reads: into a channel already read
// or one still to be read, it stays in its box, marked for the next Update. The same holds for
// the read-back of an alarm Update, and for a tab chosen again before the typing, which reads
// once the first read is over. What a read writes into the boxes is no change of the user's:
// the tab chosen again shows the module's limits as they stand then, also in a channel whose
// limits another host has changed since the first read wrote them.
TEST_F(LoggerTabs, ALimitTypedWhileTheAlarmTabReadsStaysMarked)
{
    const struct
    {
        const char *name;
        const char *during; // the read in whose wait the user types
        bool update;        // read back by the alarm Update, else by the tab's click
        bool chosenAgain;   // tab 1, then 2, chosen just before the typing
    } cases[] = {
        {"typed in a limit's read, the tab clicked", "@05B4", false, false},
        {"typed in the storage mode's read, the tab clicked", "@05D", false, false},
        {"typed in the storage mode's read, the Update's read-back", "@05D", true, false},
        {"the tab chosen again and typed in the storage mode's read", "@05D", false, true},
    };
    openPage();
    logger().setRead(q("@D"), q("FF010003C"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logger().setRead(q("@B4"), q("+103E8-10064"));
        // Typed anew in each case (the same text set again would be no change), and channel 4
        // emptied, so that the module's limits written into it are a change of its text.
        for (QLineEdit *box :
             {main->TextHAlarm[2], main->TextHAlarm[3], main->TextHAlarm[4], main->TextLAlarm[6]})
            box->clear();
        chooseTab(1);
        if (c.update) {
            chooseTab(2);
            expectBoxes(1); // "Alarm Limit setting is complete !"
        }
        bus.clearLog();
        OnceWhen typed([&] { return main->transing && bus.log().last() == q(c.during); },
                       [&] {
                           if (c.chosenAgain) {
                               main->TabStrip1->setCurrentIndex(1);
                               main->TabStrip1->setCurrentIndex(2);
                           }
                           main->TextHAlarm[2]->setText(q("12"));
                           main->TextHAlarm[3]->setText(q("-9"));
                           main->TextLAlarm[6]->setText(q("-3"));
                       });
        OnceWhen otherHost(
            [&] { return c.chosenAgain && main->transing && bus.log().last() == q("@05B5"); },
            [this] { logger().setRead(q("@B4"), q("+10FA0-10064")); });
        if (c.update)
            main->CmdMAlarmUpdate->click();
        else
            chooseTab(2);
        for (int pass = 0; pass < 50 && main->pressesHeld(); ++pass)
            QCoreApplication::processEvents();
        ASSERT_TRUE(typed.ran());
        ASSERT_EQ(otherHost.ran(), c.chosenAgain);
        EXPECT_EQ(sent().last(), q("@05B7"));
        EXPECT_EQ(main->TextHAlarm[2]->text(), q("12"));
        EXPECT_EQ(main->TextHAlarm[3]->text(), q("-9"));
        EXPECT_EQ(main->TextLAlarm[6]->text(), q("-3"));
        EXPECT_EQ(main->TextHAlarm[4]->text(), c.chosenAgain ? q("400") : q("100")); // the module's
        EXPECT_EQ(main->AlarmChanged, (std::array<int, 8>{0, 0, 1, 1, 0, 0, 1, 0}));
    }
}

TEST_F(LoggerTabs, OperationTabShowsTheLoggingStateAndARefusedStartIsStoppedAgain)
{
    openPage();
    logger().setRead(q("@T"), q("0"));
    chooseTab(3);
    // Selecting the reported state runs its option's handler, which sends it back once.
    EXPECT_EQ(sent(), (QStringList{q("@05D"), q("@05T"), q("@05S0"), q("@05T")}));
    EXPECT_TRUE(main->OptionMOmode[0]->isChecked());
    EXPECT_FALSE(main->CmdMemoryDataRead->isEnabled()); // no workbook yet
    EXPECT_TRUE(shown(main->FrameMemOperation));

    logger().setReply(q("@S1"), q("?05"));
    bus.clearLog();
    main->OptionMOmode[1]->click();
    EXPECT_EQ(sent(), (QStringList{q("@05S1"), q("@05T"), q("@05S0"), q("@05T")}));
    EXPECT_TRUE(main->OptionMOmode[0]->isChecked());

    // A module whose state flips at every read: the handler nests one level, no deeper.
    logger().clearReplies();
    int reads = 0;
    logger().addHandler([&reads](sim::Module &, const sim::Module::Command &c,
                                 bool execute) -> std::optional<sim::Module::Response> {
        if (c.lead != u'@' || c.body != q("T"))
            return std::nullopt;
        if (execute)
            ++reads;
        return sim::Module::Response::reply(c.accepted() + (reads % 2 ? u'0' : u'1'));
    });
    bus.clearLog();
    main->OptionMOmode[1]->click();
    EXPECT_EQ(sent(), (QStringList{q("@05S1"), q("@05T"), q("@05S0"), q("@05T")}));
    EXPECT_TRUE(main->OptionMOmode[1]->isChecked());
}

TEST_F(LoggerTabs, ModuleTabRestartsPollingThatTheOperationTabStopped)
{
    openPage();
    chooseTab(3);
    ASSERT_FALSE(main->PollingActive);
    pollCycles(1);
    chooseTab(0);
    EXPECT_EQ(sent().front(), q("@05D"));
    EXPECT_FALSE(polled().isEmpty());
    EXPECT_TRUE(shown(main->FrameMSet));
    EXPECT_TRUE(shown(main->FrameAIn));
    EXPECT_FALSE(shown(main->FrameMemOperation));
}

// Each mode is chosen on a fresh page, coming from each of the other two: a mode sets every box
// and the button itself, whatever the mode before it left.
TEST_F(LoggerTabs, StorageModeEnablesTheLimitsItUses)
{
    openPage();
    const struct
    {
        int mode;
        bool low, high, button; // channels 0-3, 4-7, Update
    } cases[] = {{0, false, false, false}, {1, true, true, true}, {2, false, true, true}};
    for (const auto &c : cases) {
        for (int before = 0; before < 3; ++before) {
            if (before == c.mode)
                continue;
            SCOPED_TRACE(testing::Message() << before << " then " << c.mode);
            click(key); // the page built afresh
            main->CmbDataStorage->setCurrentIndex(before);
            main->CmbDataStorage->setCurrentIndex(c.mode);
            for (int i = 0; i < 8; ++i) {
                const bool on = i < 4 ? c.low : c.high;
                EXPECT_EQ(main->TextHAlarm[i]->isEnabled(), on) << i;
                EXPECT_EQ(main->TextLAlarm[i]->isEnabled(), on) << i;
                EXPECT_EQ(
                    main->TextLAlarm[i]->palette().color(QPalette::Base),
                    main->style()->standardPalette().color(on ? QPalette::Base : QPalette::Button));
            }
            EXPECT_EQ(main->CmdMAlarmUpdate->isEnabled(), c.button);
        }
    }
}
