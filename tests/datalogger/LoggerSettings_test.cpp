#include "LoggerFixture.h"

#include <QPushButton>

using platform::MsgIcon;

using LoggerSettings = LoggerFixture;

TEST_F(LoggerSettings, MemoryUpdateWritesTheFrameAndReadsItBack)
{
    openPage();
    chooseTab(1);
    for (int i = 0; i < 8; ++i)
        main->CheckCH[i]->setCheckState(i == 0 || i == 7 ? Qt::Checked : Qt::Unchecked);
    main->CheckCH[3]->setCheckState(Qt::PartiallyChecked); // greyed counts as not logged
    main->CheckMStandmode->setCheckState(Qt::Unchecked);
    main->CmbDataStorage->setCurrentIndex(2);
    main->OptionStorageType[0]->setChecked(true);
    main->TextSamplinginterval->setText(q("60"));
    bus.clearLog();
    expectBoxes(1);
    main->CmdMemConfig->click();

    EXPECT_EQ(sent(), (QStringList{q("@05C81020003C"), q("$052"), q("@05D")}));
    EXPECT_EQ(logger().readData(q("@D")), q("81020003C"));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
    EXPECT_EQ(dialogs.shown().back().icon, MsgIcon::Information);
    EXPECT_EQ(main->CheckCH[3]->checkState(), Qt::Unchecked); // read back

    // Refused: the box, no wait, and the tab is read back all the same.
    main->TextSamplinginterval->setText(q("65535"));
    logger().setReply(q("@C81020FFFF"), q("?05"));
    bus.clearLog();
    dialogs.clear();
    expectBoxes(1);
    main->CmdMemConfig->click();
    EXPECT_EQ(sent(), (QStringList{q("@05C81020FFFF"), q("@05D")}));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is invalid !")});
    EXPECT_EQ(dialogs.shown().back().title, q("Configuration is invalid"));
    EXPECT_EQ(main->TextSamplinginterval->text(), q("60"));
}

TEST_F(LoggerSettings, IncompleteConfigurationIsNotSent)
{
    openPage();
    chooseTab(1);
    const struct
    {
        const char *what;
        std::function<void(FormMain &)> spoil;
    } cases[] = {
        {"empty interval",
         [](FormMain &m) {
             m.TextSamplinginterval->clear();
         }},
        {"interval above 65535",
         [](FormMain &m) {
             m.TextSamplinginterval->setText(q("65536"));
         }},
        {"no storage mode",
         [](FormMain &m) {
             m.CmbDataStorage->setCurrentIndex(-1);
         }},
        {"no record mode",
         [](FormMain &m) {
             for (QRadioButton *o : m.OptionStorageType) {
                 o->setAutoExclusive(false);
                 o->setChecked(false);
                 o->setAutoExclusive(true);
             }
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        chooseTab(2);
        chooseTab(1); // the module's configuration again
        c.spoil(*main);
        bus.clearLog();
        dialogs.clear();
        expectBoxes(1);
        main->CmdMemConfig->click();
        EXPECT_EQ(sent(), QStringList());
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is invalid !")});
        EXPECT_EQ(dialogs.shown().back().icon, MsgIcon::Critical);
    }
}

TEST_F(LoggerSettings, AlarmUpdateSendsTheMarkedChannelsThatAreNumbers)
{
    openPage();
    logger().setRead(q("@D"), q("FF010003C")); // event mode
    chooseTab(2);
    main->TextLAlarm[5]->setText(q("-12.25"));
    main->TextHAlarm[2]->setText(q("abc"));
    main->TextHAlarm[4]->setText(q("1.2.3"));
    main->TextLAlarm[3]->setText(q("1.5\n")); // pasted from a spreadsheet cell
    main->TextHAlarm[6]->setText(q("+7"));
    main->TextLAlarm[6]->setText(q("-0.05"));
    main->TextHAlarm[7]->clear();
    bus.clearLog();
    expectBoxes(5);
    main->CmdMAlarmUpdate->click();

    QStringList expected{q("@05A5+00064-204C9"), q("$052"), q("@05A6+00007-20005"), q("$052"),
                         q("@05D")};
    for (int c = 0; c < 8; ++c)
        expected << q("@05B%1").arg(c);
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(dialogs.prompts(), (QStringList{q("Channel 2 Alarm Limit setting error !"),
                                              q("Channel 3 Alarm Limit setting error !"),
                                              q("Channel 4 Alarm Limit setting error !"),
                                              q("Channel 7 Alarm Limit setting error !"),
                                              q("Alarm Limit setting is complete !")}));
    EXPECT_EQ(dialogs.shown().front().title, q("Alarm Limit setting error"));
    EXPECT_EQ(dialogs.shown().back().icon, MsgIcon::Information);
    EXPECT_EQ(main->TextLAlarm[5]->text(), q("-12.25")); // read back from the module
    EXPECT_EQ(main->TextHAlarm[2]->text(), q("100"));    // the module's value again
    EXPECT_EQ(main->AlarmChanged, (std::array<int, 8>{}));

    // Nothing marked: nothing written, the read-back, and the closing box all the same.
    bus.clearLog();
    dialogs.clear();
    expectBoxes(1);
    main->CmdMAlarmUpdate->click();
    EXPECT_EQ(sent().front(), q("@05D"));
    EXPECT_EQ(sent().size(), 9);
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Alarm Limit setting is complete !")});
}
