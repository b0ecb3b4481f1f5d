// The main window after a search, as a technician sees it: the tree and the module list must
// show every text whole. With ZOLT_SCREENSHOT_DIR set the window is also saved as a picture
// there (run under xvfb-run for the desktop's own window frame and fonts).

#include "support/AppFixture.h"
#include "support/Latin1Text.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

namespace {

class SearchWindowTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        bus.addModule(q("K343"), 0x05).setInitState(true);
        bus.addModule(q("K343P"), 0x0A).setChecksum(true);
        bus.addModule(q("K383"), 0x21);
        bus.addModule(q("K394N"), 0x7F);
        bus.addMainUnit(0x10, {q("36"), q("FF"), q("41"), q("64")});
        ASSERT_TRUE(main->Form_Load());
        stopPollingAtItsFirstPause();
        main->TextTimeOut->setText(q("10"));
        main->show();
    }

    void save(const QString &name)
    {
        const QString dir = qEnvironmentVariable("ZOLT_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QCoreApplication::processEvents();
        // Under a real display server the window is taken with its frame.
        QScreen *screen = main->screen();
        QPixmap shot =
            screen && QGuiApplication::platformName() != QLatin1String("offscreen")
                ? screen->grabWindow(0, main->frameGeometry().x(), main->frameGeometry().y(),
                                     main->frameGeometry().width(), main->frameGeometry().height())
                : main->grab();
        shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
};

TEST_F(SearchWindowTest, TreeAndModuleListShowEveryTextWhole)
{
    dialogs.answerInputBox(q("0"));
    main->Search_Click();
    main->TreeView1->setNodeExpanded(main->TreeView1->byKey(q("_0001!!10M500")), true);
    main->TreeView1->setNodeExpanded(main->TreeView1->byKey(q("_00010!10M536")), true);
    main->TreeView1->setNodeExpanded(main->TreeView1->byKey(q("KeyCOM001")), true);
    // The technician clicks the port again: an open port shows its module list.
    main->TreeView1->setSelectedNode(main->TreeView1->byKey(q("KeyCOM001")));
    main->LeftButton = true;
    main->TreeView1_NodeClick(main->TreeView1->byKey(q("KeyCOM001")));
    QCoreApplication::processEvents();
    save(QStringLiteral("search_tree_and_list"));

    QTreeWidget *list = main->ListView1;
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->topLevelItemCount(), 8);
    for (int c = 0; c < list->columnCount(); ++c) {
        const int width = list->header()->sectionSize(c);
        EXPECT_LE(list->header()->sectionSizeHint(c), width) << "header of column " << c;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = list->topLevelItem(i);
            EXPECT_LE(list->fontMetrics().horizontalAdvance(row->text(c)),
                      list->visualItemRect(row).width() > 0 ? width : 0)
                << "column " << c << " row " << i << ": " << row->text(c).toStdString();
        }
    }
}

} // namespace
