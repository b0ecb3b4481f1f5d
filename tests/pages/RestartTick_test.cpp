// The restart timer's tick: it waits out an action of the window, and starts no loop once the
// program has been told to end.

#include "PagesFixture.h"

#include "platform/MessageLevels.h"

#include <QCoreApplication>

namespace {

class RestartTick : public PagesFixture
{
protected:
    QString selectedKey() const { return platform::TreeView::key(main->TreeView1->selectedNode()); }
};

// The page of 01 is shown; its Update ends with a box. Under that box the technician clicks 02,
// whose click waits until the Update is over, and the restart timer ticks. The tree keeps
// showing 02 selected, as clicked, until its page is built.
TEST_F(RestartTick, UnderAnActionItLeavesTheSelectionOnANodeWhoseClickWaits)
{
    const QString first = addModule(q("K343"), 1);
    const QString second = addModule(q("K343"), 2);
    click(first);

    QString selectedAfterTheTick;
    dialogs.answerMsgBox([&] {
        select(second);
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(second));
        ASSERT_TRUE(main->pressesHeld());
        main->Timer1_Timer();
        selectedAfterTheTick = selectedKey();
    });
    main->CmdMUpdate->click();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
    EXPECT_EQ(selectedAfterTheTick, second);
    EXPECT_TRUE(main->Timer1->isActive()) << "armed again";

    // Once the Update is over, the click that waited builds its page.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->PageKey(), second);
    EXPECT_EQ(selectedKey(), second);
}

// File > Exit while the page is shown and no loop runs; the restart timer, still armed, ticks
// before the event loop returns: no loop starts, nothing is sent.
TEST_F(RestartTick, AfterTheProgramWasToldToEndItStartsNoLoop)
{
    const QString page = addModule(q("K343"), 1);
    click(page);
    ASSERT_FALSE(main->PollingActive);
    main->exit_Click();
    bus.clearLog();
    loopPasses = 0;

    main->Timer1_Timer();
    EXPECT_EQ(loopPasses, 0);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_FALSE(main->PollingActive);
}

} // namespace
