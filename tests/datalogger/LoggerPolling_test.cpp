// The live-data loop on the data logger's page: it runs on the module tab and stops on the
// Operation tab, where nothing starts it again (the restart timer included), not inside a
// record transfer either, until the module tab is chosen; a transfer ends on that tab.

#include "LoggerFixture.h"

namespace {

class LoggerPolling : public LoggerFixture
{
protected:
    // A K348M at E1 with only channel 0 enabled: a cycle is "$E16", "#E10".
    sim::Module &openLogger()
    {
        key = addModule(q("K348M"), 0xE1);
        sim::Module &module = *bus.module(0xE1);
        module.setRead(q("$6"), q("01"));
        module.setRead(q("@D"), q("FF000003C"));
        return module;
    }
    static bool isPollLine(const QString &line)
    {
        return line == q("$E16") || line.startsWith(q("#E1"));
    }
};

TEST_F(LoggerPolling, OperationTabStopsTheLoopUntilTheModuleTabIsChosen)
{
    openLogger();
    // The user chooses the Operation tab while the page is polled.
    duringPolling([this] { main->TabStrip1->setCurrentIndex(3); });
    keepPolling = true; // only the tab may end the loop
    click(key);
    keepPolling = false;
    EXPECT_FALSE(main->PollingActive);
    const QStringList lines = sent();
    const qsizetype tab = lines.indexOf(q("@E1T"));
    ASSERT_GE(tab, 0);
    EXPECT_FALSE(std::any_of(lines.cbegin() + tab, lines.cend(), isPollLine))
        << lines.join(u' ').toStdString();

    // The click's restart timer ticks: no loop under the Operation tab, nor under the tabs
    // chosen after it, until the module tab.
    ASSERT_TRUE(main->Timer1->isActive());
    bus.clearLog();
    pollCycles(1);
    main->Timer1_Timer();
    EXPECT_TRUE(sent().isEmpty()) << sent().join(u' ').toStdString();
    EXPECT_FALSE(main->Timer1->isActive());
    for (int other : {1, 2}) {
        chooseTab(other);
        main->Timer1_Timer();
        EXPECT_FALSE(std::any_of(sent().cbegin(), sent().cend(), isPollLine)) << other;
    }

    pollCycles(1);
    chooseTab(0);
    EXPECT_EQ(sent().front(), q("@E1D"));
    EXPECT_EQ(polled(), (QStringList{q("$E16"), q("#E10")}));
}

TEST_F(LoggerPolling, TransferRunsWithoutTheLoopWhichStartsAfreshOnTheModuleTab)
{
    sim::Module &module = openLogger();
    sim::generateLoggerRecords(module, 2, 0);
    // The last record read: a loop that took it for its mask would ask for channels 5 and 6.
    module.setRead(q("@R0001"), q("610007"));
    click(key);
    chooseTab(3);
    // The restart timer ticks while the records are read, between two of them.
    bool ticked = false;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!ticked && !main->transing && sent().contains(q("@E1R0000"))) {
            ticked = true;
            main->Timer1_Timer();
        }
    });
    tick.start();
    QStringList linesAtBox;
    dialogs.answerMsgBox([&] { linesAtBox = sent(); });
    bus.clearLog();
    pollCycles(1);
    main->CmdTransferData->click();

    EXPECT_TRUE(ticked);
    EXPECT_EQ(linesAtBox, (QStringList{q("@E1N"), q("@E1L"), q("@E1R0000"), q("@E1R0001")}));
    EXPECT_EQ(main->TabStrip1->currentIndex(), 0);
    EXPECT_TRUE(shown(main->FrameAIn));
    EXPECT_FALSE(shown(main->FrameMemOperation));
    // The loop starts afresh once the transfer is over, at the restart timer's tick.
    EXPECT_EQ(sent().mid(4), QStringList{q("@E1D")});
    EXPECT_TRUE(main->Timer1->isActive());
    main->Timer1_Timer();
    EXPECT_EQ(sent().mid(4), (QStringList{q("@E1D"), q("$E16"), q("#E10")}));
}

} // namespace
