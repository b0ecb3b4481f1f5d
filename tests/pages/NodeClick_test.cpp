// The node click as a whole: toolbar and caption, what a click records and reads, how it meets
// a running live-data loop and another click, the right-click menus, the hand-over to the
// modules' own windows, and the restart timer.

#include "PagesFixture.h"

#include "devicewindows/DeviceWindow.h"
#include "pages/PageSetup.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

const QString kPollingK302 = q("COM 1  9600  bps    Polling current data....");

class NodeClickTest : public PagesFixture
{
protected:
    // Toolbar positions 3, 4, 5, 7 and 8 (search, terminal, scope, save set, load set).
    std::vector<bool> toolbar() const
    {
        std::vector<bool> enabled;
        for (int position : {3, 4, 5, 7, 8})
            enabled.push_back(main->toolbarButton(position)->isEnabled());
        return enabled;
    }
};

TEST_F(NodeClickTest, ToolbarFollowsTheKindOfNodeAndTheDataScopesOpen)
{
    const QString k302 = addModule(q("K302"));
    const QString unit = addMainUnit({q("M536")});
    const QString slot = slotKey(unit, 0, q("M536"));
    const QString channel = addChannel(slot, 3);
    main->TreeView1->add(q("KeyPC"), q("KeyCOM004"), q("COM4"), q("close"));

    struct Case
    {
        const char *what;
        QString key;
        std::function<void()> before;
        std::vector<bool> enabled; // search, terminal, scope, save set, load set
    };
    const std::vector<Case> cases{
        {"PC", q("KeyPC"), {}, {false, false, false, false, false}},
        {"COM", q("KeyCOM004"), {}, {true, true, true, false, false}},
        {"COM with its list open",
         q("KeyCOM004"),
         [&] {
             const QSignalBlocker quiet(main->TreeView1); // only the state, not its handler
             node(q("KeyCOM004"))->setExpanded(true);
         },
         {true, true, false, false, false}},
        {"COM with a data scope",
         q("KeyCOM004"),
         [this] { openScope(4); },
         {false, false, false, false, false}},
        {"module", k302, {}, {false, false, false, true, true}},
        {"main unit", unit, {}, {false, false, false, true, true}},
        {"slot", slot, {}, {false, false, false, false, false}},
        {"channel", channel, {}, {false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        for (int position : {3, 4, 5, 7, 8})
            main->toolbarButton(position)->setEnabled(position % 2 == 0);
        if (c.before)
            c.before();
        click(c.key);
        EXPECT_EQ(toolbar(), c.enabled) << c.what;
        if (c.key.startsWith(q("KeyCOM"))) {
            EXPECT_EQ(main->PopFormComPort, 4) << c.what;
        }
    }
}

TEST_F(NodeClickTest, CaptionNamesTheModelAsSoldAndTheChannel)
{
    const struct
    {
        const char *kind;
        const char *key;
        const char *caption;
    } cases[] = {
        {"PC", "KeyPC", ""},
        {"COM", "KeyCOM001", ""},
        {"K302", "_0001!!01K302", "ZOLT-K302"},
        {"M500", "_0001!!0AM500", "ZOLT-M500"},
        {"M564", "_00012!0AM564", "ZOLT-M564/D"},
        {"M573", "_00010!0AM573", "ZOLT-M573/D"},
        {"M571", "_00017!0AM571", "ZOLT-M571S"},
        {"M536", "_00010!0AM536", "ZOLT-M536"},
        {"M536", "_0001030AM536", "ZOLT-M536 Channel 3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pages::frameCaption(q(c.kind), q(c.key)), q(c.caption)) << c.key;

    const QString unit = addMainUnit({q("M536")});
    const QString channel = addChannel(slotKey(unit, 0, q("M536")), 3);
    click(channel);
    EXPECT_EQ(main->Frame1->title(), q("ZOLT-M536 Channel 3"));
}

TEST_F(NodeClickTest, AssistiveToolsReadThePageAreaByItsCaption)
{
    const QString k302 = addModule(q("K302"));
    const QString unit = addMainUnit({q("M536")});
    const QString channel = addChannel(slotKey(unit, 0, q("M536")), 3);
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(main->Frame1);
    ASSERT_NE(page, nullptr);
    // The channel frames of an analog page have no caption, inside a frame that has one.
    QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(main->FrameAIC[0]);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->text(QAccessible::Name), QString());

    for (const QString &key : {k302, q("KeyPC"), channel, q("KeyCOM001"), k302}) {
        click(key);
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(page->text(QAccessible::Name), main->Frame1->title());
        EXPECT_EQ(main->Frame1->accessibleName(), main->Frame1->title());
    }
    click(channel);
    EXPECT_EQ(page->text(QAccessible::Name), q("ZOLT-M536 Channel 3"));
    click(q("KeyPC"));
    EXPECT_EQ(page->text(QAccessible::Name), QString());
}

// A page is built from its own node: built by a click of code (the rebuild after an Update)
// while the tree's selection stands on another node (a click held meanwhile has moved it), it
// is the page its own click builds, down to the layout of its frames, its toolbar and its COM
// caption.
TEST_F(NodeClickTest, APageIsBuiltFromItsOwnNodeWhereverTheSelectionStands)
{
    const QString counter = addModule(q("K394"), 3);
    const QString k343 = addModule(q("K343"), 4);
    // Every control of the page area and the toolbar, as the user sees them.
    auto page = [this] {
        QStringList seen;
        for (QWidget *w : main->Frame1->findChildren<QWidget *>()) {
            if (w->objectName().isEmpty() || !w->isVisibleTo(main->Frame1))
                continue;
            const QRect g = w->geometry();
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            seen << QStringLiteral("%1 %2,%3 %4x%5 %6")
                        .arg(w->objectName())
                        .arg(g.x())
                        .arg(g.y())
                        .arg(g.width())
                        .arg(g.height())
                        .arg(text);
        }
        for (int position : {3, 4, 5, 7, 8})
            seen << QString::number(main->toolbarButton(position)->isEnabled());
        return seen;
    };
    for (const QString &key : {counter, q("KeyCOM001")}) {
        SCOPED_TRACE(qPrintable(key));
        click(key);
        const QStringList own = page();
        select(key == counter ? k343 : counter);
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(key));
        EXPECT_EQ(page(), own);
    }
}

TEST_F(NodeClickTest, PcAndComPagesRecordTheirKeysAndStartNoLoop)
{
    click(q("KeyPC"));
    EXPECT_EQ(main->PageKey(), q("KeyPC"));
    EXPECT_EQ(main->PageNodeIndex, 1);
    EXPECT_TRUE(shown(main->LabPC));
    EXPECT_EQ(main->StatusPanel1->text(), q("Welcome to use ZOLT Utility"));
    EXPECT_TRUE(main->StopPolling) << "no loop was started";
    EXPECT_EQ(loopPasses, 0);
    EXPECT_TRUE(main->Timer1->isActive());

    click(q("KeyCOM001"));
    EXPECT_EQ(main->PageKey(), q("KeyCOM001"));
    EXPECT_EQ(main->PopFormComPort, 1);
    EXPECT_TRUE(shown(main->FramePort));
    EXPECT_EQ(main->LabCOM[5]->text(), q(" COM1"));
    EXPECT_EQ(main->StatusPanel1->text(), q("COM Port status"));
    EXPECT_EQ(loopPasses, 0);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(NodeClickTest, MainUnitIsReadButNotPolled)
{
    const QString unit = addMainUnit({q("M536")});
    click(unit);
    EXPECT_EQ(sent(), (QStringList{q("$0AF"), q("$0A2")}));
    EXPECT_EQ(main->PageKey(), unit);
    EXPECT_EQ(loopPasses, 0);
    EXPECT_TRUE(main->StopPolling);
}

TEST_F(NodeClickTest, ModulePageIsReadWithThePreviousKeyThenPolled)
{
    const QString k302 = addModule(q("K302"));
    click(q("KeyCOM001"));
    QString keyDuringRead;
    // Runs at the first window-message pass of the read-back's first exchange.
    QTimer::singleShot(0, main.get(), [&] { keyDuringRead = main->PageKey(); });

    click(k302);

    EXPECT_EQ(keyDuringRead, q("KeyCOM001"));
    EXPECT_EQ(main->PageKey(), k302);
    EXPECT_GE(loopPasses, 1) << "the loop ran inside the click";
    EXPECT_FALSE(main->PollingActive);
    EXPECT_EQ(main->StatusPanel1->text(), kPollingK302);
    EXPECT_TRUE(main->Timer1->isActive()) << "enabled after the click's loop ended";
}

TEST_F(NodeClickTest, ClickDuringPollingBuildsTheNewPageAndTheTimerRestartsPolling)
{
    const QString k302 = addModule(q("K302"), 1);
    const QString k306 = addModule(q("K306"), 2);
    bool innerLoopReturnedAtOnce = false;
    duringPolling([&] {
        EXPECT_EQ(main->PageKey(), k302);
        const int passes = loopPasses;
        click(k306); // the user clicks while the K302's values are polled
        innerLoopReturnedAtOnce = loopPasses == passes && main->PollingActive;
        EXPECT_EQ(main->PageKey(), k306);
        EXPECT_TRUE(main->StopPolling) << "the running loop is asked to end";
    });
    keepPolling = true; // only the click may end the K302's loop

    click(k302);

    EXPECT_TRUE(innerLoopReturnedAtOnce) << "no second loop while one runs";
    EXPECT_FALSE(main->PollingActive) << "the K302's loop ended";
    EXPECT_TRUE(shown(main->FrameGen));
    EXPECT_FALSE(shown(main->FrameLSet));
    EXPECT_TRUE(sent().contains(q("$022"))) << "the K306 was read";
    EXPECT_TRUE(main->Timer1->isActive());

    // About 100 ms later the restart timer starts the loop for the K306.
    keepPolling = false;
    main->NowStatus(QString());
    const int passes = loopPasses;
    main->Timer1_Timer();
    EXPECT_GT(loopPasses, passes);
    EXPECT_FALSE(main->Timer1->isActive());
    EXPECT_EQ(main->StatusPanel1->text(), kPollingK302); // the same port and rate
    EXPECT_FALSE(main->PollingActive);
}

// A click that comes while another click's page is read is held: the page being read is built
// whole, then the held click builds its own page and polls it.
TEST_F(NodeClickTest, ClickWhileAPageIsBeingReadIsCarriedOutOnceItIsBuilt)
{
    const QString k302 = addModule(q("K302"), 1);
    const QString k306 = addModule(q("K306"), 2);
    QString keyAfterHeldClick;
    // The second click arrives during the first exchange of the K302's read-back.
    QTimer::singleShot(0, main.get(), [&] {
        click(k306);
        keyAfterHeldClick = main->PageKey();
    });

    click(k302);
    QCoreApplication::processEvents(); // the event loop carries the held click out

    EXPECT_EQ(keyAfterHeldClick, q("")) << "the held click built nothing inside the read-back";
    EXPECT_EQ(main->PageKey(), k306);
    EXPECT_EQ(platform::TreeView::key(main->TreeView1->selectedNode()), k306);
    const QStringList lines = sent();
    const qsizetype firstOfK306 = lines.indexOf(QRegularExpression(q("\\$02.*")));
    ASSERT_GE(firstOfK306, 0) << "the K306 was read";
    EXPECT_TRUE(lines.mid(firstOfK306).filter(QRegularExpression(q("^\\$01"))).isEmpty())
        << "the K302's read-back ended before: " << qPrintable(lines.join(u' '));
    EXPECT_TRUE(lines.contains(q("$01F")));
}

TEST_F(NodeClickTest, RightClicksShowTheNodesMenusAndLeavePollingRunning)
{
    const QString k302 = addModule(q("K302"), 1);
    const QString k306 = addModule(q("K306"), 2);
    const QString unit = addMainUnit({q("M536")});
    const QString slot = slotKey(unit, 0, q("M536"));
    openScope(1);

    bool loopAfterRightClicks = false;
    duringPolling([&] {
        rightClick(k302);
        rightClick(k306);
        rightClick(slot);
        EXPECT_FALSE(main->StopPolling) << "a right click leaves the loop running";
    });
    duringPolling([&] {
        loopAfterRightClicks = main->PollingActive;
        rightClick(q("KeyCOM001"));
    });

    click(k302);

    EXPECT_TRUE(loopAfterRightClicks);
    ASSERT_EQ(menus.size(), 3) << "no menu for the slot node";
    EXPECT_EQ(menus[0].menu, q("ZOLTModule"));
    EXPECT_TRUE(menus[0].enabled.at(q("AZOLTSaveSet"))) << "the shown module";
    EXPECT_TRUE(menus[0].enabled.at(q("AZOLTLoadSet")));
    EXPECT_FALSE(menus[1].enabled.at(q("AZOLTSaveSet"))) << "another module";
    EXPECT_EQ(menus[2].menu, q("COM"));
    EXPECT_EQ(menus[2].enabled,
              (std::map<QString, bool>{
                  {q("CSearch"), false}, {q("CTerminal"), false}, {q("CData_Scope"), false}}));
    EXPECT_EQ(platform::TreeView::key(main->TreeView1->selectedNode()), k302)
        << "the selection is back on the page's node";
    EXPECT_EQ(main->PageKey(), k302);
    EXPECT_EQ(main->PopFormComPort, 1);
}

TEST_F(NodeClickTest, ComMenuHidesTheSlotRowsWhileOpenAndRunsItsEntry)
{
    const QString unit = addMainUnit({q("M536")});
    const QString slot = slotKey(unit, 0, q("M536"));
    const QString last = addModule(q("K306"), 2); // the page's node is the tree's last node
    click(slot);
    ASSERT_TRUE(shown(main->FrameSlotIO));
    click(last);
    main->FrameSlotIO->show(); // as a card page would have it
    bool clickWaited = false;
    onPopup = [&](QMenu &) -> QAction * {
        // A node clicked while the menu is open waits until the right click is over.
        click(q("KeyCOM001"));
        clickWaited = main->PageKey() == last;
        return nullptr;
    };

    rightClick(q("KeyCOM001"));

    ASSERT_EQ(menus.size(), 1);
    EXPECT_TRUE(menus[0].slotRowsHidden);
    EXPECT_EQ(menus[0].enabled.at(q("CData_Scope")), true);
    EXPECT_TRUE(clickWaited);
    EXPECT_TRUE(shown(main->FrameSlotIO)) << "shown again after the menu";
    EXPECT_EQ(main->TreeView1->selectedNode(), node(last));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->PageKey(), q("KeyCOM001")) << "carried out once the right click was over";
}

TEST_F(NodeClickTest, OwnWindowGetsTheHostRateAndKeyAndPollingIdlesAfterIt)
{
    const QString k366 = addModule(q("K366"), 5);
    const QString k383 = addModule(q("K383"), 6);
    const QString k302 = addModule(q("K302"), 7);
    click(k302);
    bus.clearLog();
    main->CmbPBaudrate->setCurrentIndex(5); // " 38.4  kbps"

    DeviceWindow *window = nullptr;
    const int passesBefore = loopPasses;
    // The window finds its port held and says so: nothing goes on the line but what the main
    // window would send.
    lines.hold(1);
    dialogs.answerMsgBox();
    dialogs.answerModal([&](QDialog &shownWindow) {
        window = qobject_cast<DeviceWindow *>(&shownWindow);
        EXPECT_FALSE(main->PollingActive) << "no loop of the main window while it is open";
        EXPECT_EQ(main->PageKey(), k302) << "the page's key changes after the window";
        EXPECT_TRUE(shown(main->ListView1));
        main->Timer1_Timer(); // the restart timer fires meanwhile: no loop
        EXPECT_EQ(loopPasses, passesBefore);
    });
    click(k366);

    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), q("FormK366"));
    EXPECT_EQ(window->BBBB, q("38400"));
    EXPECT_EQ(window->moduleKey(), k366);
    EXPECT_EQ(window->portSettings(), q("38400,N,8,1"));
    EXPECT_EQ(window->commPort(), 1);
    EXPECT_EQ(main->DeviceStatus, k366);
    EXPECT_FALSE(main->PollingActive);
    EXPECT_EQ(main->PageKey(), k366);
    EXPECT_TRUE(sent().isEmpty()) << "the main window reads nothing of it";
    EXPECT_TRUE(shown(main->ListView1));
    EXPECT_EQ(main->Frame1->title(), q("ZOLT-K366"));
    EXPECT_GT(loopPasses, passesBefore) << "a loop without commands idled until stopped";
    lines.hold(1, false);

    // A second opening loads the window afresh; another window gets the default rate.
    main->CmbPBaudrate->setCurrentIndex(3);
    dialogs.answerModal();
    click(k366);
    EXPECT_EQ(window->loadCount(), 2);
    EXPECT_EQ(window->BBBB, q("9600"));
    dialogs.answerModal([&](QDialog &w) {
        EXPECT_EQ(qobject_cast<DeviceWindow *>(&w)->portSettings(), q("9600,N,8,1"));
    });
    click(k383);

    // With no host rate chosen the window keeps the rate it had.
    main->CmbPBaudrate->setCurrentIndex(-1);
    dialogs.answerModal();
    click(k366);
    EXPECT_EQ(window->BBBB, q("9600"));
    EXPECT_EQ(window->portSettings(), q("9600,N,8,1"));

    // The next page is built as usual.
    main->CmbPBaudrate->setCurrentIndex(3);
    click(k302);
    EXPECT_TRUE(shown(main->FrameGen));
    EXPECT_FALSE(shown(main->ListView1));
}

// A module's own window opened from the loop's message point ends the loop there, which runs no
// loop inside it: once the window has closed, the K302's loop ends. The restart tick then idles
// on the window's page, and the next click ends that loop.
TEST_F(NodeClickTest, OwnWindowOpenedDuringPollingEndsTheLoopAndTheRestartTickIdlesOnItsPage)
{
    const QString k302 = addModule(q("K302"), 1);
    const QString k331 = addModule(q("K331"), 2);
    const QString k306 = addModule(q("K306"), 3);
    dialogs.answerModal();
    duringPolling([&] {
        const int passes = loopPasses;
        click(k331);
        EXPECT_EQ(loopPasses, passes) << "no loop inside the K302's";
        EXPECT_TRUE(main->PollingActive) << "the K302's loop runs until its next check";
        EXPECT_TRUE(main->StopPolling) << "and is asked to end";
    });
    keepPolling = true; // only the click may end the K302's loop

    click(k302);

    EXPECT_FALSE(main->PollingActive);
    EXPECT_EQ(main->PageKey(), k331);

    bus.clearLog();
    bool idled = false;
    duringPolling([&] {
        idled = main->PageKey() == k331 && main->PollingActive;
        click(k306);
    });
    main->Timer1_Timer();
    keepPolling = false;

    EXPECT_TRUE(idled);
    EXPECT_FALSE(bus.log().contains(q("$026"))) << "the K331's page polls nothing";
    EXPECT_FALSE(main->PollingActive);
    EXPECT_EQ(main->PageKey(), k306);
    EXPECT_TRUE(shown(main->FrameGen));
}

TEST_F(NodeClickTest, RestartTimerStartsNoLoopForPcComOrMainUnitAndSwitchesItselfOff)
{
    const QString unit = addMainUnit({});
    for (const QString &key : {q("KeyPC"), q("KeyCOM001"), unit}) {
        click(key);
        main->Timer1_Timer();
        EXPECT_FALSE(main->Timer1->isActive());
        EXPECT_EQ(loopPasses, 0) << key.toStdString();
    }

    // A page index beyond the tree (rebuilt meanwhile): the selection stays, no loop.
    const QString k302 = addModule(q("K302"), 1);
    click(k302);
    const int passes = loopPasses;
    select(q("KeyCOM001"));
    main->PageNodeIndex = main->TreeView1->count() + 1;
    main->Timer1->start();
    main->Timer1_Timer();
    EXPECT_EQ(main->TreeView1->selectedNode(), node(q("KeyCOM001")));
    EXPECT_EQ(loopPasses, passes);
    EXPECT_FALSE(main->Timer1->isActive());

    // While a loop runs a tick starts none of its own.
    select(k302);
    duringPolling([&] {
        const int before = loopPasses;
        main->Timer1_Timer();
        EXPECT_EQ(loopPasses, before);
        EXPECT_TRUE(main->PollingActive);
    });
    main->Timer1_Timer();
    EXPECT_FALSE(main->PollingActive);
}

} // namespace
