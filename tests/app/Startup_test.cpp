/*
 * Checks what the main window does at start-up against simulated serial lines: which ports enter
 * the tree, which page and defaults follow, and when the program gives up instead. The tests
 * arrange lines, platform id or instance lock first, queue an answer for any box they expect, and
 * only then run Form_Load or Form_Initialize. Results are read back from the window's widgets and
 * from the boxes recorded in dialogs. The platform id and the lock path are set outside the window
 * object, so they are put back after use.
 */
#include "platform/Desktop.h"
#include "support/AppFixture.h"

#include <QDir>

namespace {

class StartupTest : public AppFixture
{
protected:
    void TearDown() override
    {
        // Runs even when an ASSERT has left the test body early, so a platform id set by one test
        // does not reach the next.
        platform::setPlatformIdForTest(0);
        AppFixture::TearDown();
    }

    // Keys of the direct children in tree order. An unknown key gives an empty list, so a missing
    // node fails the comparison instead of dereferencing null.
    QStringList childKeys(const QString &key)
    {
        QStringList keys;
        QTreeWidgetItem *n = main->TreeView1->byKey(key);
        for (int i = 0; n && i < n->childCount(); ++i)
            keys << platform::TreeView::key(n->child(i));
        return keys;
    }
};

TEST_F(StartupTest, UsablePortsBecomeComNodesAndTheFirstPageIsThatOfTheFirstPort)
{
    // The lines are attached out of order (3, 255, 7, 12), yet the tree is expected in ascending
    // port number. COM1 is in the result without being attached here: the fixture supplies it.
    sim::Bus bus3, bus255, gone, held;
    lines.attach(3, &bus3);
    lines.attach(255, &bus255);
    lines.attach(7, &gone);
    lines.unplug(7); // its device is missing: not a port
    lines.attach(12, &held);
    lines.hold(12); // another program holds it: still a port

    ASSERT_TRUE(main->Form_Load());

    EXPECT_EQ(platform::TreeView::key(main->TreeView1->node(1)), QStringLiteral("KeyPC"));
    EXPECT_EQ(platform::TreeView::text(main->TreeView1->node(1)), QStringLiteral("PC"));
    // Keys pad the port number to three digits while captions do not: port 12 has the key
    // KeyCOM012 and the text COM12.
    EXPECT_EQ(childKeys(QStringLiteral("KeyPC")),
              (QStringList{QStringLiteral("KeyCOM001"), QStringLiteral("KeyCOM003"),
                           QStringLiteral("KeyCOM012"), QStringLiteral("KeyCOM255")}));
    EXPECT_EQ(platform::TreeView::text(main->TreeView1->byKey(QStringLiteral("KeyCOM012"))),
              QStringLiteral("COM12"));
    // Entry 0 stays empty, so ports count from 1. Each entry is a 3 followed by the unpadded port
    // number: COM12 gives 312, COM255 gives 3255.
    EXPECT_EQ(main->PortTable, (QStringList{QString(), QStringLiteral("31"), QStringLiteral("33"),
                                            QStringLiteral("312"), QStringLiteral("3255")}));
    EXPECT_EQ(main->CmbPBaudrate->currentText(), QStringLiteral("9600  bps"));
    EXPECT_EQ(main->TextTimeOut->text(), QStringLiteral("80"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZOLT K300/M500 Series Setup / Utility Program"));
    EXPECT_TRUE(main->TreeView1->isExpanded(main->TreeView1->node(1)));
    // Nodes are numbered from 1: node 1 is the PC root and node 2 its first port.
    EXPECT_EQ(main->TreeView1->selectedNode(), main->TreeView1->node(2));
    EXPECT_EQ(main->PageKey(), QStringLiteral("KeyCOM001"));
    EXPECT_FALSE(main->PollingActive); // the page of a COM port runs no live-data loop
    // isVisibleTo tells whether the widget would show along with the window, so the check holds
    // even while the window itself is hidden.
    EXPECT_TRUE(main->Frame1->isVisibleTo(main.get()));
    EXPECT_FALSE(main->ListView1->isVisibleTo(main.get()));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(StartupTest, MenusListsAndWelcomeText)
{
    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(main->Tools->title(), QStringLiteral("&Tools"));
    EXPECT_EQ(main->ZOLTLoadSet->text(),
              QStringLiteral("&Download configuration file to set environment"));
    EXPECT_EQ(main->ZOLTabout->text(), QStringLiteral("&About ZOLT Utility.."));
    EXPECT_EQ(main->ListView1->headerItem()->text(1), QStringLiteral("Address (Hex)"));
    EXPECT_EQ(main->ListView1->columnCount(), 4);
    EXPECT_EQ(main->ListViewM500->columnCount(), 3);
    const QString welcome = main->LabPC->text();
    EXPECT_TRUE(welcome.startsWith(QStringLiteral("\r\nVersion 1.50\r\n   for Windows")));
    EXPECT_TRUE(welcome.endsWith(QStringLiteral("       ZOLT-M592\r\n\r\n")));
    EXPECT_TRUE(welcome.contains(QStringLiteral(
        "\r\n       ZOLT-K389    ZOLT-K394    ZOLT-K394D/N\r\n\r\n   ZOLT-M500/485")));
}

TEST_F(StartupTest, TimeOutDefaultFollowsThePlatform)
{
    // Must come before Form_Load, which fills in the time-out: 100 for this id, against the 80
    // found in the first test.
    platform::setPlatformIdForTest(1);
    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(main->TextTimeOut->text(), QStringLiteral("100"));
}

TEST_F(StartupTest, NoUsablePortEndsTheProgram)
{
    lines.detach(1);
    dialogs.answerMsgBox();
    EXPECT_FALSE(main->Form_Load());
    // ASSERT rather than EXPECT, because the lines below index the first box.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].prompt, QStringLiteral("Host PC COMport is Disable!"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("ZOLT Utility"));
    EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(main->programEnded());
    EXPECT_FALSE(main->isVisible());
}

TEST_F(StartupTest, SecondInstanceShowsItsBoxAndEnds)
{
    const QString lockPath = QDir(portDir.path()).filePath(QStringLiteral("instance.lock"));
    // This lock plays the running instance. It is claimed before Form_Initialize tries the same
    // path, so the window finds it taken.
    platform::InstanceLock first(lockPath);
    ASSERT_TRUE(first.claim());
    platform::setInstanceLockPath(lockPath);

    dialogs.answerMsgBox();
    EXPECT_FALSE(main->Form_Initialize());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(
        dialogs.shown()[0].prompt,
        QStringLiteral("ZOLT K300/M500 Series Setup / Utility Program is already running !!"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("ZOLT ERROR MESSAGE"));
    EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::None);
    EXPECT_TRUE(main->programEnded());
    EXPECT_TRUE(first.claim()); // the running instance keeps its lock

    // Alone, the program starts.
    platform::setInstanceLockPath(QDir(portDir.path()).filePath(QStringLiteral("other.lock")));
    auto second = std::make_unique<FormMain>();
    EXPECT_TRUE(second->Form_Initialize());
    second.reset();
    platform::setInstanceLockPath(QString());
}

} // namespace
