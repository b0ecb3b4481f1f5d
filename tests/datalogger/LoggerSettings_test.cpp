#include "LoggerFixture.h"

#include "protocol/LoggerCommands.h"
#include "simulator/engine/Fault.h"
#include "support/TimerCalls.h"

#include <QPushButton>
#include <QRegularExpression>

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
    // A channel that was not sent shows the limits the module holds again, and no channel is
    // marked: the boxes show what the module holds.
    EXPECT_EQ(main->TextHAlarm[2]->text(), q("100"));
    EXPECT_EQ(main->TextHAlarm[4]->text(), q("100"));
    EXPECT_EQ(main->TextLAlarm[3]->text(), q("-10"));
    EXPECT_EQ(main->AlarmChanged, (std::array<int, 8>{}));

    // Nothing marked: nothing written, the read-back, and the closing box all the same.
    chooseTab(1);
    chooseTab(2); // the module's limits again, and no channel marked
    EXPECT_EQ(main->TextHAlarm[2]->text(), q("100"));
    bus.clearLog();
    dialogs.clear();
    expectBoxes(1);
    main->CmdMAlarmUpdate->click();
    EXPECT_EQ(sent().front(), q("@05D"));
    EXPECT_EQ(sent().size(), 9);
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Alarm Limit setting is complete !")});
}

// The Update sends the marked channels' limits as they stood at its press. A channel's mark
// goes with a command the module took, or with the read-back that puts the module's limits into
// a refused channel's boxes. A limit typed while the Update runs (window messages run in its
// exchanges and waits) stays as typed and marked, whatever became of its channel, and so do
// the channels that a port fault left unsent (no read-back follows the fault); the next Update
// sends them.
TEST_F(LoggerSettings, AnAlarmMarkGoesOnlyWithACommandTheModuleTook)
{
    const auto command = [this](int c) {
        return q("@05A%1").arg(c) +
               protocol::encodeLoggerLimit(main->TextHAlarm[c]->text()).value() +
               protocol::encodeLoggerLimit(main->TextLAlarm[c]->text()).value();
    };
    struct Case
    {
        const char *name;
        std::function<void()> update;
        QStringList boxes;
        std::array<int, 8> marked;
        const char *high1;     // channel 1's high limit box afterwards
        std::vector<int> next; // the channels the next Update sends
    } cases[] = {
        {"a limit typed into channel 1 while its command waits",
         [&] {
             OnceWhen typed([&] { return main->transing && bus.log().last() == command(1); },
                            [&] { main->TextHAlarm[1]->setText(q("9")); });
             main->CmdMAlarmUpdate->click();
             EXPECT_TRUE(typed.ran());
         },
         {q("Alarm Limit setting is complete !")},
         {0, 1, 0, 0, 0, 0, 0, 0},
         "9",
         {1}},
        {"a limit typed into channel 4 while channel 1's command waits",
         [&] {
             const QString taken = command(4);
             OnceWhen typed([&] { return main->transing && bus.log().last() == command(1); },
                            [&] { main->TextLAlarm[4]->setText(q("-7")); });
             main->CmdMAlarmUpdate->click();
             EXPECT_TRUE(typed.ran());
             EXPECT_TRUE(bus.log().contains(taken));
         },
         {q("Alarm Limit setting is complete !")},
         {0, 0, 0, 0, 1, 0, 0, 0},
         "50",
         {4}},
        {"the port failing at channel 1",
         [&] {
             lines.unplug(1);
             main->CmdMAlarmUpdate->click();
             lines.unplug(1, false);
         },
         {q("Invalid Port Number !")},
         {0, 1, 0, 0, 1, 0, 0, 0},
         "50",
         {1, 4}},
        // Last: the module goes on refusing the command.
        {"channel 1 refused",
         [&] {
             main->TextHAlarm[1]->setText(q("60"));
             logger().setReply(q("@") + command(1).mid(3), q("?05"));
             main->CmdMAlarmUpdate->click();
         },
         {q("Channel 1 Alarm Limit setting error !"), q("Alarm Limit setting is complete !")},
         {},
         "50",
         {}},
    };
    openPage();
    logger().setRead(q("@D"), q("FF010003C")); // event mode
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chooseTab(1);
        chooseTab(2); // the module's limits, no channel marked
        dialogs.clear();
        // Typed anew, also where an earlier case left the module with the same limit.
        for (QLineEdit *box : {main->TextHAlarm[1], main->TextLAlarm[4]})
            box->clear();
        main->TextHAlarm[1]->setText(q("50"));
        main->TextLAlarm[4]->setText(q("-3"));
        expectBoxes(int(c.boxes.size()));
        c.update();
        EXPECT_EQ(dialogs.prompts(), c.boxes);
        EXPECT_EQ(main->AlarmChanged, c.marked);
        EXPECT_EQ(main->TextHAlarm[1]->text(), q(c.high1));

        QStringList expected;
        for (int channel : c.next)
            expected << command(channel);
        bus.clearLog();
        dialogs.clear();
        expectBoxes(int(c.next.size() == 1 ? c.boxes.size() : 1));
        main->CmdMAlarmUpdate->click();
        QStringList written = sent();
        written.removeIf([](const QString &line) { return !line.startsWith(q("@05A")); });
        EXPECT_EQ(written, expected);
    }
}

// Another window changes the module's sampling interval while the memory configuration is
// shown; the user ticks one more channel and presses Update. The command carries the user's
// channel over the interval the module holds now, and the tab shows it. An exchange that changed
// nothing (another window's read) leaves the Update as it is without one, but for the read.
TEST_F(LoggerSettings, MemoryUpdateSendsTheUsersChangeOverWhatAnotherWindowSet)
{
    openPage();
    QList<QStringList> runs;
    for (const bool changed : {false, false, true}) {
        chooseTab(1);
        const QString held = logger().readData(q("@D")); // mask, modes, interval
        ASSERT_EQ(held.size(), 9);
        const bool third = main->CheckCH[2]->checkState() == Qt::Checked;
        main->CheckCH[2]->setCheckState(third ? Qt::Unchecked : Qt::Checked);
        const quint8 mask = quint8(held.left(2).toUInt(nullptr, 16) ^ 0x04);
        if (changed)
            exchange(q("@05C") + held.left(5) + q("0078"));
        else if (!runs.isEmpty())
            exchange(q("@05D"));
        bus.clearLog();
        dialogs.clear();
        expectBoxes(1);
        main->CmdMemConfig->click();
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
        const QString wanted = QStringLiteral("%1").arg(mask, 2, 16, QLatin1Char('0')).toUpper() +
                               held.mid(2, 3) + (changed ? q("0078") : held.mid(5));
        EXPECT_EQ(logger().readData(q("@D")), wanted);
        if (changed) {
            EXPECT_EQ(sent().value(0), q("@05D"));
            EXPECT_TRUE(sent().contains(q("@05C") + wanted)) << qPrintable(sent().join(u' '));
            EXPECT_EQ(main->TextSamplinginterval->text(), q("120"));
            EXPECT_EQ(main->CheckCH[2]->checkState(), third ? Qt::Unchecked : Qt::Checked);
        } else {
            runs << sent();
        }
    }
    ASSERT_EQ(runs.size(), 2);
    // The module's mask differs by the run before: compare the lines but for their fields.
    const auto leads = [](const QStringList &lines) {
        QStringList out;
        for (const QString &line : lines)
            out << line.left(4);
        return out;
    };
    EXPECT_EQ(leads(runs[1]), QStringList{q("@05D")} + leads(runs[0]));
}

// A choice the user makes while the memory tab reads the module's configuration is the user's:
// once another window has set the interval, the Update sends the user's choice over it.
TEST_F(LoggerSettings, AChoiceMadeWhileTheTabReadsGoesOutWithTheUpdate)
{
    openPage();
    for (const bool interval : {false, true}) {
        SCOPED_TRACE(interval ? "interval 999 typed" : "channel 3 unticked");
        const QString held = logger().readData(q("@D")); // mask, modes, interval
        ASSERT_EQ(held.size(), 9);
        exchange(q("@05CFF") + held.mid(2, 3) + q("003C")); // every channel, 60 s
        chooseTab(1);
        chooseTab(0);
        OnceWhen change([&] { return main->transing && bus.log().value(0) == q("@05D"); },
                        [&] {
                            if (interval)
                                main->TextSamplinginterval->setText(q("999"));
                            else
                                main->CheckCH[2]->setCheckState(Qt::Unchecked);
                        });
        chooseTab(1);
        ASSERT_TRUE(change.ran());
        exchange(q("@05CFF") + held.mid(2, 3) + q("0078")); // 120 s
        bus.clearLog();
        dialogs.clear();
        expectBoxes(1);
        main->CmdMemConfig->click();
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
        const QString wanted =
            (interval ? q("FF") : q("FB")) + held.mid(2, 3) + (interval ? q("03E7") : q("0078"));
        EXPECT_TRUE(sent().contains(q("@05C") + wanted)) << qPrintable(sent().join(u' '));
        EXPECT_EQ(logger().readData(q("@D")), wanted);
    }
}

// After another window's command, a memory Update whose read of the module again goes unanswered
// writes nothing, and says the configuration is invalid; one that meets a port fault shows the
// port's one box.
TEST_F(LoggerSettings, MemoryUpdateWhoseReadAgainGoesUnansweredWritesNothing)
{
    openPage();
    chooseTab(1);
    exchange(q("@05D"));
    logger().setSilent(q("@D"));
    bus.clearLog();
    expectBoxes(1);
    main->CmdMemConfig->click();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is invalid !")});
    EXPECT_EQ(sent().filter(QRegularExpression(q("^@05C"))), QStringList());
    EXPECT_EQ(sent().value(0), q("@05D"));

    // A port fault in that read: its one box, and nothing more.
    logger().clearReplies();
    exchange(q("@05D"));
    lines.unplug(1);
    bus.clearLog();
    dialogs.clear();
    expectBoxes(1);
    main->CmdMemConfig->click();
    lines.unplug(1, false);
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
    EXPECT_EQ(sent(), QStringList());
}

// The memory Update that reads the module again goes on with what the user had at the press: an
// interval typed while it reads is not sent, and the box keeps it for a later press.
TEST_F(LoggerSettings, MemoryUpdateThatReadsAgainLeavesAChangeMadeAfterItsPress)
{
    openPage();
    chooseTab(1);
    const QString held = logger().readData(q("@D"));
    exchange(q("@05C") + held.left(5) + q("0078"));
    main->CheckCH[2]->setCheckState(main->CheckCH[2]->checkState() == Qt::Checked ? Qt::Unchecked
                                                                                  : Qt::Checked);
    const quint8 mask = quint8(held.left(2).toUInt(nullptr, 16) ^ 0x04);
    logger().injectFault(sim::Fault::late(20));
    OnceWhen later([&] { return main->transing && bus.log().last() == q("@05D"); },
                   [&] { main->TextSamplinginterval->setText(q("999")); });
    bus.clearLog();
    expectBoxes(1);
    main->CmdMemConfig->click();
    ASSERT_TRUE(later.ran());
    const QString wanted = QStringLiteral("%1").arg(mask, 2, 16, QLatin1Char('0')).toUpper() +
                           held.mid(2, 3) + q("0078");
    EXPECT_TRUE(sent().contains(q("@05C") + wanted)) << qPrintable(sent().join(u' '));
    EXPECT_EQ(main->TextSamplinginterval->text(), q("999")) << "the change after the press stays";
}

// A press of either Update made while the window talks (here in the wait of a press of the
// Configuration made before it) is held, with the frame as it stood at the press: it sends
// that, not what the earlier press read back into the frame, nor what was typed after it. What
// was typed after it stays in its box, marked where the box has a mark, for a later press.
TEST_F(LoggerSettings, AHeldUpdateSendsTheFrameAsItWasPressed)
{
    const struct
    {
        const char *name;
        int tab;
        QPushButton *FormMain::*update;
        QLineEdit *(*box)(FormMain &);
        const char *sent;   // by the held press, with the value typed before it
        const char *unsent; // with the value typed after it
    } rows[] = {
        {"Configuration pressed again", 1, &FormMain::CmdMemConfig,
         [](FormMain &m) { return m.TextSamplinginterval; }, "@05CFF020005A", "@05CFF020005B"},
        {"Alarm Update", 2, &FormMain::CmdMAlarmUpdate, [](FormMain &m) { return m.TextHAlarm[2]; },
         "@05A2+0005A-0000A", "@05A2+0005B-0000A"},
    };
    openPage();
    logger().setRead(q("@D"), q("FF020003C")); // mixed mode, interval 60
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        chooseTab(row.tab);
        QLineEdit *box = row.box(*main);
        OnceWhen typed([&] { return main->transing && bus.log().last().startsWith(q("@05C")); },
                       [&] {
                           box->setText(q("90"));
                           (main.get()->*row.update)->click();
                           box->setText(q("91"));
                       });
        dialogs.clear();
        expectBoxes(2);
        bus.clearLog();
        main->CmdMemConfig->click();
        for (int pass = 0; pass < 50 && main->pressesHeld(); ++pass)
            QCoreApplication::processEvents();
        ASSERT_TRUE(typed.ran());
        EXPECT_TRUE(sent().contains(q(row.sent))) << qPrintable(sent().join(u' '));
        EXPECT_FALSE(sent().contains(q(row.unsent))) << qPrintable(sent().join(u' '));
        EXPECT_EQ(dialogs.shown().size(), 2u) << qPrintable(dialogs.prompts().join(u'|'));
        EXPECT_EQ(box->text(), q("91"));
        if (row.tab == 2) {
            EXPECT_EQ(main->AlarmChanged[2], 1);
        }
    }
}

// The memory tab read back after a Configuration puts the module's configuration only into the
// controls not changed since its press: a channel ticked, the standalone box, the record mode
// and the storage mode changed while the Configuration runs stay as the user left them.
TEST_F(LoggerSettings, ASettingChangedWhileTheConfigurationRunsStays)
{
    openPage();
    logger().setRead(q("@D"), q("01020003C")); // channel 0, mixed mode, record mode 0
    chooseTab(1);
    ASSERT_EQ(main->CheckCH[3]->checkState(), Qt::Unchecked);
    OnceWhen changed([&] { return main->transing && bus.log().last().startsWith(q("@05C")); },
                     [&] {
                         main->CheckCH[3]->setCheckState(Qt::Checked);
                         main->CheckMStandmode->setCheckState(Qt::Checked);
                         main->OptionStorageType[1]->setChecked(true);
                         main->CmbDataStorage->setCurrentIndex(1);
                     });
    expectBoxes(1);
    main->CmdMemConfig->click();
    ASSERT_TRUE(changed.ran());
    EXPECT_EQ(main->CheckCH[3]->checkState(), Qt::Checked);
    EXPECT_EQ(main->CheckMStandmode->checkState(), Qt::Checked);
    EXPECT_TRUE(main->OptionStorageType[1]->isChecked());
    EXPECT_EQ(main->CmbDataStorage->currentIndex(), 1);
}
