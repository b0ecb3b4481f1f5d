// The tree and its two lists kept in step: expanding and collapsing by code and by the user,
// and clicks on the rows of the module list and of a main unit's slot list.

#include "SearchFixture.h"

#include "link/Module1.h"
#include "search/ModuleList.h"
#include "support/Latin1Text.h"
#include "support/TimerCalls.h"
#include "tools/scope/FormScope.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

namespace {

// Sends a press or release of a mouse button at a point of a widget.
void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void click(QWidget *w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, button, at);
    sendMouse(w, QEvent::MouseButtonRelease, button, at);
}

// COM1 after a search: a K343 found at 00 in its INIT state, a K343P at 0A with checksums on,
// and a main unit at 10 with an M536 in slot 0 and an M541 in slot 2.
class NavigationTest : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        bus.addModule(q("K343"), 0x05).setInitState(true);
        bus.addModule(q("K343P"), 0x0A).setChecksum(true);
        bus.addMainUnit(0x10, {q("36"), q("FF"), q("41")});
        search(q("0"));
        main->resize(900, 600);
        main->show();
    }

    QStringList row(int i) const
    {
        QTreeWidgetItem *r = main->ListView1->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << r->text(c);
        return cells;
    }
    QTreeWidgetItem *rowOf(const QString &key) const
    {
        for (int i = 0; i < main->ListView1->topLevelItemCount(); ++i) {
            if (search::rowKey(main->ListView1->topLevelItem(i)) == key)
                return main->ListView1->topLevelItem(i);
        }
        return nullptr;
    }
    QString selectedKey() const { return platform::TreeView::key(main->TreeView1->selectedNode()); }
    bool expanded(const char *key) const { return main->TreeView1->isExpanded(node(q(key))); }

    // The node click leaves its mark in PageNodeIndex; a value no node has shows that no page
    // was built since.
    static constexpr int kNoPageBuilt = 999;

    // In its INIT state: its key holds the address it has stored, the list shows 00.
    const QString k343 = q("*0001!!05K343");
    const QString k343p = q("_1001!!0AK343P");
    const QString mainUnit = q("_0001!!10M500");
    const QString slot0 = q("_00010!10M536");
    const QString slot2 = q("_00012!10M541");
};

TEST_F(NavigationTest, ExpandingAComNodeListsItsDevicesInPlaceOfThePage)
{
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 5);
    EXPECT_EQ(row(0),
              (QStringList{q("*"), q("  0  (00)"), q("K343"), q("8-channel Analog Input Module")}));
    EXPECT_EQ(row(1), (QStringList{q(" "), q(" 10  (0A)"), q("K343P"),
                                   q("8-channel Analog Input Module")}));
    EXPECT_EQ(row(2), (QStringList{q(" "), q(" 16  (10)"), q("M500"), QString()}));
    EXPECT_EQ(row(3), (QStringList{QString(), QString(), QString(), q("Slot 0 ZOLT-M536")}));
    EXPECT_EQ(row(4), (QStringList{QString(), QString(), QString(), q("Slot 2 ZOLT-M541")}));
    const QStringList keys{k343, k343p, mainUnit, slot0, slot2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(search::rowKey(main->ListView1->topLevelItem(i)), keys[i]);

    EXPECT_TRUE(main->ListView1->isVisible());
    EXPECT_FALSE(main->Frame1->isVisible());
    EXPECT_EQ(main->StatusPanel1->text(), q("COM Port Status"));
    EXPECT_EQ(selectedKey(), q("KeyCOM001"));
    EXPECT_EQ(main->PageNodeIndex, 2);
    EXPECT_TRUE(main->isEnabled());

    // No cell is cut at the widths the list was given.
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 5; ++i) {
            const QFontMetrics metrics(main->ListView1->font());
            EXPECT_LE(metrics.horizontalAdvance(row(i).at(c)), main->ListView1->columnWidth(c))
                << "column " << c << " row " << i;
        }
    }
}

TEST(ModuleList, AddressCellsKeepASignPositionAndThreeCharacters)
{
    const struct
    {
        const char *key, *cell;
    } cases[] = {{"_0001!!01K343", "  1  (01)"},
                 {"_0001!!0AK343", " 10  (0A)"},
                 {"_0001!!00K343", "  0  (00)"},
                 {"_0001!!63K343", " 99  (63)"},
                 {"_0001!!64K343", " 100  (64)"},
                 {"_0001!!FFK343", " 255  (FF)"},
                 // In its INIT state a module is listed at 00, where it answers.
                 {"*0001!!05K343", "  0  (00)"}};
    for (const auto &c : cases)
        EXPECT_EQ(search::addressCell(q(c.key)), q(c.cell)) << c.key;
}

TEST_F(NavigationTest, ExpandingAnotherPortCollapsesTheFirstAndListsItsOwnDevices)
{
    addNode(q("KeyCOM003"), q("_0003!!01K306"), q("(01) K306"));
    main->TreeView1->setNodeExpanded(node(q("KeyCOM003")), true);

    EXPECT_FALSE(expanded("KeyCOM001"));
    EXPECT_EQ(main->ListView1Tag, q("KeyCOM003"));
    ASSERT_EQ(main->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(row(0).at(2), q("K306"));
    // The page built last is that of the port expanded.
    EXPECT_EQ(main->PageKey(), q("KeyCOM003"));
    EXPECT_EQ(selectedKey(), q("KeyCOM003"));
    EXPECT_TRUE(main->ListView1->isVisible());
}

TEST_F(NavigationTest, ExpandingAPortClosesTheDataScopeListeningOnIt)
{
    main->TreeView1->setNodeExpanded(node(q("KeyCOM001")), false);
    main->PopFormComPort = 1;
    main->Data_Scope_Click();
    QPointer<FormScope> scope = main->ScopeWindows[1].data();
    ASSERT_TRUE(scope && scope->isVisible());

    main->TreeView1->setNodeExpanded(node(q("KeyCOM001")), true);

    EXPECT_FALSE(main->ScopeOpen(1));
    EXPECT_FALSE(main->ScopeWindows[1]);
    EXPECT_TRUE(!scope || !scope->isVisible());
}

TEST_F(NavigationTest, ExpandingOrCollapsingADeviceBuildsItsPage)
{
    main->TreeView1->setNodeExpanded(node(mainUnit), true);
    EXPECT_EQ(main->PageKey(), mainUnit);
    EXPECT_EQ(selectedKey(), mainUnit);
    EXPECT_EQ(main->ListView1Tag, mainUnit);
    // The module list stays the port's.
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 5);

    main->setPageKey(q("KeyCOM001"));
    main->TreeView1->setNodeExpanded(node(mainUnit), false);
    EXPECT_EQ(main->PageKey(), mainUnit);
    EXPECT_TRUE(main->Frame1->isVisible());
    EXPECT_FALSE(main->ListView1->isVisible());
}

TEST_F(NavigationTest, ExpandingTheRootOnlyRecordsItsKey)
{
    main->TreeView1->setNodeExpanded(node(q("KeyPC")), false);
    main->PageNodeIndex = kNoPageBuilt;
    main->setPageKey(q("KeyCOM001"));
    select(q("KeyCOM003"));

    main->TreeView1->setNodeExpanded(node(q("KeyPC")), true);

    EXPECT_EQ(main->ListView1Tag, q("KeyPC"));
    EXPECT_EQ(main->PageNodeIndex, kNoPageBuilt);
    EXPECT_EQ(selectedKey(), q("KeyCOM003"));
}

TEST_F(NavigationTest, CollapsingTheRootClosesEveryPortWithoutAPageForTheRoot)
{
    main->TreeView1->setNodeExpanded(node(q("KeyPC")), true);
    ASSERT_TRUE(expanded("KeyCOM001"));
    main->setPageKey(QString());

    main->TreeView1->setNodeExpanded(node(q("KeyPC")), false);

    EXPECT_FALSE(expanded("KeyCOM001"));
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(main->Frame1->isVisible());
    EXPECT_FALSE(main->ListView1->isVisible());
    EXPECT_EQ(selectedKey(), q("KeyPC"));
    // COM1's own collapse built its page; the root got none.
    EXPECT_EQ(main->PageKey(), q("KeyCOM001"));
}

TEST_F(NavigationTest, TheUsersClickOnTheExpandBoxRunsTheSameHandlers)
{
    QTreeWidgetItem *com1 = node(q("KeyCOM001"));
    const QRect r = main->TreeView1->visualItemRect(com1);
    ASSERT_TRUE(r.isValid());
    // The expand box lies left of the node's picture and text.
    click(main->TreeView1->viewport(), QPoint(r.left() - 10, r.center().y()));
    EXPECT_FALSE(expanded("KeyCOM001"));
    EXPECT_TRUE(main->Frame1->isVisible());

    click(main->TreeView1->viewport(), QPoint(r.left() - 10, r.center().y()));
    EXPECT_TRUE(expanded("KeyCOM001"));
    EXPECT_TRUE(main->ListView1->isVisible());
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 5);
}

// The module list and the page area lie on one place: whatever the user clicks, one of them
// shows and the other is hidden, so that no page is drawn over the list's rows (nor the rows
// reported showing under it).
TEST_F(NavigationTest, ThePageAreaShowsTheModuleListOrAPageNeverBoth)
{
    const auto clickNode = [&](const QString &key) {
        const QRect r = main->TreeView1->visualItemRect(node(key));
        ASSERT_TRUE(r.isValid()) << key.toStdString();
        click(main->TreeView1->viewport(), r.center());
    };
    const auto toggle = [&](const QString &key) {
        const QRect r = main->TreeView1->visualItemRect(node(key));
        click(main->TreeView1->viewport(), QPoint(r.left() - 10, r.center().y()));
    };
    enum Shows { List, Page };
    const struct
    {
        const char *what;
        std::function<void()> act;
        Shows shows;
    } steps[] = {
        {"COM3's node, COM1 listed", [&] { clickNode(q("KeyCOM003")); }, Page},
        {"COM1's node, expanded", [&] { clickNode(q("KeyCOM001")); }, List},
        {"a module's node", [&] { clickNode(k343); }, Page},
        {"a module with a window of its own, closed again",
         [&] {
             dialogs.answerModal();
             clickNode(k343p);
         },
         List},
        {"a module's node again", [&] { clickNode(k343); }, Page},
        {"the module list's own port again", [&] { clickNode(q("KeyCOM001")); }, List},
        {"the main unit's expand box", [&] { toggle(mainUnit); }, Page},
        {"a card's node", [&] { clickNode(slot2); }, Page},
        {"the PC node", [&] { clickNode(q("KeyPC")); }, Page},
        {"COM1's expand box, closing it", [&] { toggle(q("KeyCOM001")); }, Page},
        {"COM1's expand box, opening it", [&] { toggle(q("KeyCOM001")); }, List},
        {"the main unit's node", [&] { clickNode(mainUnit); }, Page},
    };
    // What assistive tools are told: the rows of the list that are read out as showing.
    const auto rowsReadOutAsShowing = [&] {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(main->ListView1);
        QSet<int> rows;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *cell = list->child(i);
            if (cell->tableCellInterface() && !cell->state().invisible)
                rows.insert(cell->tableCellInterface()->rowIndex());
        }
        return int(rows.size());
    };
    ASSERT_TRUE(main->ListView1->isVisible());
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        for (int pass = 0; pass < 50 && main->pressesHeld(); ++pass)
            QApplication::processEvents();
        EXPECT_EQ(main->ListView1->isVisible(), step.shows == List);
        EXPECT_EQ(main->Frame1->isVisible(), step.shows == Page);
        EXPECT_EQ(rowsReadOutAsShowing(), step.shows == List ? 5 : 0);
    }
    // What the COM page shows beside the list that stays filled for the port listed last.
    clickNode(q("KeyCOM003"));
    EXPECT_TRUE(main->FramePort->isVisibleTo(main->Frame1));
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 5);
}

// The expand box and a row of the module list, clicked while an exchange of the window waits:
// nothing changes inside the exchange (the node shows as it was, the list stays, no page is
// built); the press is carried out once the exchange is over.
TEST_F(NavigationTest, ExpandBoxesAndRowsClickedDuringAnExchangeWaitUntilItIsOver)
{
    struct Case
    {
        const char *what;
        std::function<void()> press;
        std::function<void()> after;
    } cases[] = {
        {"COM1's expand box",
         [&] {
             const QRect r = main->TreeView1->visualItemRect(node(q("KeyCOM001")));
             click(main->TreeView1->viewport(), QPoint(r.left() - 10, r.center().y()));
         },
         [&] {
             EXPECT_FALSE(expanded("KeyCOM001"));
             EXPECT_TRUE(main->Frame1->isVisible());
         }},
        {"the K343+'s row",
         [&] {
             const QRect r = main->ListView1->visualItemRect(rowOf(k343p));
             click(main->ListView1->viewport(), r.center());
         },
         [&] {
             EXPECT_EQ(main->PageKey(), k343p);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(expanded("KeyCOM001"));
        const int pageNode = main->PageNodeIndex;
        OnceWhen during([&] { return main->transing; },
                        [&] {
                            c.press();
                            EXPECT_TRUE(expanded("KeyCOM001")) << "inside the exchange";
                            EXPECT_TRUE(main->ListView1->isVisible()) << "inside the exchange";
                            EXPECT_EQ(main->PageNodeIndex, pageNode) << "inside the exchange";
                        });
        if (QString(c.what).contains(q("row")))
            dialogs.answerModal(); // the K343+ has a window of its own
        exchange(q("$0A2"), true);
        during.stop();
        ASSERT_TRUE(during.ran());
        for (int pass = 0; pass < 50 && main->pressesHeld(); ++pass)
            QApplication::processEvents();
        c.after();
        // Back to COM1's list for the next case.
        main->TreeView1->setNodeExpanded(node(q("KeyCOM001")), true);
    }
}

// A node of the tree and then a row of the module list, clicked while an exchange waits: the
// node's page replaces the list the row was clicked on, so the row's click goes with it. Its
// module's page is never built (the K343+'s window never opens), and inside the exchange the
// row moves nothing.
TEST_F(NavigationTest, ARowClickedDuringAnExchangeGoesWithTheListANodeClickReplaces)
{
    ASSERT_TRUE(main->ListView1->isVisible());
    const qsizetype boxesBefore = dialogs.shown().size();
    OnceWhen during([&] { return main->transing; },
                    [&] {
                        const QRect nodeRect = main->TreeView1->visualItemRect(node(k343));
                        click(main->TreeView1->viewport(), nodeRect.center());
                        const QRect rowRect = main->ListView1->visualItemRect(rowOf(k343p));
                        click(main->ListView1->viewport(), rowRect.center());
                        EXPECT_EQ(selectedKey(), k343) << "inside the exchange";
                        EXPECT_EQ(main->PageKey(), q("KeyCOM001")) << "inside the exchange";
                    });
    exchange(q("$0A2"), true);
    during.stop();
    ASSERT_TRUE(during.ran());
    for (int pass = 0; pass < 50 && main->pressesHeld(); ++pass)
        QApplication::processEvents();

    EXPECT_FALSE(main->pressesHeld());
    EXPECT_EQ(main->PageKey(), k343);
    EXPECT_EQ(selectedKey(), k343);
    EXPECT_EQ(dialogs.shown().size(), boxesBefore);
}

TEST_F(NavigationTest, MouseButtonsOnTheTreeDecideTheNodeClicksPath)
{
    const struct
    {
        int button;
        bool before, after;
    } cases[] = {{1, false, true}, {2, true, false}, {4, true, true}, {4, false, false}};
    for (const auto &c : cases) {
        main->LeftButton = c.before;
        main->TreeView1_MouseDown(c.button, 0, 0, 0);
        EXPECT_EQ(main->LeftButton, c.after) << c.button;
    }
    const QRect r = main->TreeView1->visualItemRect(node(k343));
    // The user's press (its release, the click itself, belongs to the node click).
    sendMouse(main->TreeView1->viewport(), QEvent::MouseButtonPress, Qt::RightButton, r.center());
    EXPECT_FALSE(main->LeftButton);
}

TEST_F(NavigationTest, ClickingAModuleRowSelectsItsNodeAndBuildsItsPage)
{
    const QRect r = main->ListView1->visualItemRect(rowOf(k343p));
    dialogs.answerModal(); // the K343+ has a window of its own
    click(main->ListView1->viewport(), r.center());

    EXPECT_EQ(selectedKey(), k343p);
    EXPECT_EQ(main->PageKey(), k343p);
    EXPECT_EQ(main->PageNodeIndex, main->TreeView1->indexOf(node(k343p)));
}

TEST_F(NavigationTest, ClickingASlotRowOpensItsMainUnitFirst)
{
    ASSERT_FALSE(expanded("_0001!!10M500"));
    main->ListView1_ItemClick(rowOf(slot2));

    EXPECT_TRUE(expanded("_0001!!10M500"));
    EXPECT_EQ(selectedKey(), slot2);
    EXPECT_EQ(main->PageKey(), slot2);
    // The main unit's expansion is the one expansion that changed the list's record.
    EXPECT_EQ(main->ListView1Tag, mainUnit);
}

TEST_F(NavigationTest, ARowWhosePageIsShownOrWhoseNodeLiesBeforeTheSelectionBuildsNothing)
{
    main->ListView1_ItemClick(rowOf(slot2));
    main->PageNodeIndex = kNoPageBuilt;

    // Its own row again.
    main->ListView1_ItemClick(rowOf(slot2));
    EXPECT_EQ(main->PageNodeIndex, kNoPageBuilt);

    // A row of a node before the selected one is not found: the selection and page stay.
    main->ListView1_ItemClick(rowOf(k343));
    EXPECT_EQ(selectedKey(), slot2);
    EXPECT_EQ(main->PageNodeIndex, kNoPageBuilt);

    // A page that is not the selected node's is rebuilt for the selection.
    main->setPageKey(q("KeyCOM001"));
    main->ListView1_ItemClick(rowOf(k343));
    EXPECT_EQ(main->PageKey(), slot2);

    // A row without a node leaves everything as it is.
    QTreeWidgetItem stray;
    search::setRowKey(&stray, q("_0001!!77K343"));
    main->PageNodeIndex = kNoPageBuilt;
    main->ListView1_ItemClick(&stray);
    EXPECT_EQ(selectedKey(), slot2);
    EXPECT_EQ(main->PageNodeIndex, kNoPageBuilt);
}

// The slot list of a main unit's page, filled as the page fills it.
class SlotListTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        main->TreeView1->setNodeExpanded(node(q("KeyCOM001")), false);
        select(mainUnit);
        main->setPageKey(mainUnit);
        for (const QString &key : {slot0, slot2}) {
            auto *r = new QTreeWidgetItem(main->ListViewM500, {q("  ") + key.at(5)});
            search::setRowKey(r, key);
        }
        main->Frame1->show();
        main->ListViewM500->setGeometry(10, 10, 400, 200);
        main->ListViewM500->show();
    }
    QTreeWidgetItem *slotRow(int i) const { return main->ListViewM500->topLevelItem(i); }
};

TEST_F(SlotListTest, PressingARowSelectsItsSlotAndReleasingBuildsItsPage)
{
    const QRect r = main->ListViewM500->visualItemRect(slotRow(1));
    ASSERT_TRUE(r.isValid());
    QWidget *viewport = main->ListViewM500->viewport();

    sendMouse(viewport, QEvent::MouseButtonPress, Qt::LeftButton, r.center());
    // The main unit opened (its page built by its expansion), the slot selected, its page not
    // built yet.
    EXPECT_TRUE(expanded("_0001!!10M500"));
    EXPECT_EQ(selectedKey(), slot2);
    EXPECT_EQ(main->PageKey(), mainUnit);

    sendMouse(viewport, QEvent::MouseButtonRelease, Qt::LeftButton, r.center());
    EXPECT_EQ(main->PageKey(), slot2);
    EXPECT_EQ(main->PageNodeIndex, main->TreeView1->indexOf(node(slot2)));
}

TEST_F(SlotListTest, TheRowOfTheShownPageDoesNothing)
{
    main->setPageKey(slot0);
    main->PageNodeIndex = kNoPageBuilt;
    main->ListViewM500_ItemClick(slotRow(0));
    EXPECT_FALSE(expanded("_0001!!10M500"));
    EXPECT_EQ(selectedKey(), mainUnit);

    // Releasing over the list rebuilds only a page that is not the selected node's.
    main->setPageKey(mainUnit);
    main->ListViewM500_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(main->PageNodeIndex, kNoPageBuilt);
    main->setPageKey(slot0);
    main->ListViewM500_MouseUp(2, 0, 0, 0);
    EXPECT_EQ(main->PageKey(), mainUnit);
}

} // namespace
