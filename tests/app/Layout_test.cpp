#include "app/Layout.h"
#include "app/SplitterLabel.h"
#include "platform/Twips.h"
#include "support/AppFixture.h"

#include <QCoreApplication>

namespace {

using platform::pixelsToTwips;
using platform::twipsToPixels;

int tw(int pixels)
{
    return pixelsToTwips(pixels);
}

// Controls sit on whole pixels: a position given in twips lands within one pixel (15 twips).
#define EXPECT_TWIPS(actual, expected) EXPECT_NEAR((actual), (expected), 15)

TEST(PageGrid, MarginsAndSecondColumnAndRow)
{
    struct Case
    {
        int W1, H1;
        long dx, x2, dy, y2;
    } cases[] = {
        {8000, 6000, 496, 4247, 225, 3112},    // (6000 - 5550) / 2 = 225; 1.5 * 225 + 2775
        {6300, 6000, 20, 3275, 225, 3112},     // dx -70 before its bound, x2 3115 raised to WL + 20
        {8000, 4900, 496, 4247, 20, 2795},     // dy -325; y2 2287.5 rounds to 2288, raised
        {8001, 5551, 497, 4249, 0 + 20, 2795}, // 5551 - 5550 = 1 -> dy 0; 2775 -> y2 raised
    };
    for (const Case &c : cases) {
        const PageGrid g = pageGrid(c.W1, c.H1, 3255, 2775);
        EXPECT_EQ(g.dx, c.dx) << c.W1;
        EXPECT_EQ(g.x2, c.x2) << c.W1;
        EXPECT_EQ(g.dy, c.dy) << c.H1;
        EXPECT_EQ(g.y2, c.y2) << c.H1;
    }
}

class LayoutTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(main->Form_Load());
        main->show();
        setClientWidth(9000);
    }

    void setClientWidth(int twips)
    {
        QWidget *client = main->centralWidget();
        main->resize(main->width() - client->width() + twipsToPixels(twips), main->height());
        QCoreApplication::processEvents();
    }

    int left(QWidget *w) { return tw(w->x()); }
    int width(QWidget *w) { return tw(w->width()); }
    int right(QWidget *w) { return tw(w->x() + w->width()); }
};

TEST_F(LayoutTest, ResizeLaysOutTreeSplitterAndPageArea)
{
    EXPECT_EQ(tw(main->centralWidget()->width()), 9000);
    EXPECT_TWIPS(left(main->TreeView1), 10);
    EXPECT_TWIPS(width(main->TreeView1), 1890);
    EXPECT_TWIPS(left(main->LabMove), 1900);
    EXPECT_TWIPS(width(main->LabMove), 60);
    for (QWidget *w :
         {static_cast<QWidget *>(main->ListView1), static_cast<QWidget *>(main->Frame1)}) {
        EXPECT_TWIPS(left(w), 1960);
        EXPECT_TWIPS(right(w), 8990);
    }
    EXPECT_EQ(main->ListView1->y(), main->TreeView1->y());
    EXPECT_EQ(tw(main->Frame1->y()), tw(main->TreeView1->y()) - 30);
    EXPECT_EQ(main->Frame1->height(), main->TreeView1->height());
    EXPECT_EQ(main->TreeView1->y(), main->Toolbar1->height());
    EXPECT_EQ(main->TreeView1->y() + main->TreeView1->height(),
              main->centralWidget()->height() - main->StatusBar1->height());
}

TEST_F(LayoutTest, WindowSpringsBackToItsSmallestSize)
{
    main->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(tw(main->frameGeometry().width()), FormMain::kMinWidthTwips);
    EXPECT_EQ(tw(main->frameGeometry().height()), FormMain::kMinHeightTwips);
}

TEST_F(LayoutTest, SplitterDrops)
{
    // Into the list: the tree widens, list and page narrow, their right edge stays.
    main->ListView1_DragDrop(300);
    EXPECT_TWIPS(width(main->TreeView1), 2190);
    EXPECT_TWIPS(left(main->ListView1), 2260);
    EXPECT_TWIPS(left(main->Frame1), 2260);
    EXPECT_TWIPS(right(main->ListView1), 8990);
    EXPECT_TWIPS(right(main->Frame1), 8990);
    EXPECT_TWIPS(left(main->LabMove), 2200);

    // Onto the tree: the tree takes the drop point as its width.
    main->TreeView1_DragDrop(1200);
    EXPECT_TWIPS(width(main->TreeView1), 1200);
    EXPECT_TWIPS(left(main->LabMove), 1210);
    EXPECT_TWIPS(left(main->ListView1), 1270);
    EXPECT_TWIPS(right(main->ListView1), 8990);
    EXPECT_TWIPS(right(main->Frame1), 8990);

    // Onto the page: the pages stay where they were until the next arrangement.
    const QPoint portPage = main->FramePort->pos();
    main->Frame1_DragDrop(600);
    EXPECT_TWIPS(width(main->TreeView1), 1800);
    EXPECT_TWIPS(left(main->Frame1), 1870);
    EXPECT_TWIPS(right(main->Frame1), 8990);
    EXPECT_EQ(main->FramePort->pos(), portPage);

    // A resize gives the tree its 21 % again.
    setClientWidth(10005);
    EXPECT_TWIPS(width(main->TreeView1), 2100);
}

TEST_F(LayoutTest, DropsGoToTheControlUnderThePointer)
{
    // On the list's rows, 20 pixels from its left edge: the tree widens by those 20 pixels.
    QWidget *rows = main->ListView1->viewport();
    const QPoint at = rows->mapToGlobal(QPoint(20 - rows->x(), 20));
    main->splitterDropped(rows, at);
    EXPECT_TWIPS(width(main->TreeView1), 1890 + tw(20));

    // A control inside the page area takes no drop.
    const int before = width(main->TreeView1);
    main->splitterDropped(main->TextTimeOut, main->TextTimeOut->mapToGlobal(QPoint(5, 5)));
    main->splitterDropped(main->Toolbar1, main->Toolbar1->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(width(main->TreeView1), before);
}

} // namespace
