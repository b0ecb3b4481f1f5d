// Layout of the main window: the tree, the splitter and the page area, and the page frames
// inside the page area. Everything is reckoned in twips, as the window was designed.

#include "app/Layout.h"
#include "app/FormMain.h"
#include "app/SplitterLabel.h"
#include "platform/Twips.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "protocol/Rounding.h"

#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

using platform::pixelsToTwips;
using platform::twipsToPixels;

namespace {

// Geometry of a control in twips.
struct Tw
{
    static int left(const QWidget *w) { return pixelsToTwips(w->x()); }
    static int top(const QWidget *w) { return pixelsToTwips(w->y()); }
    static int width(const QWidget *w) { return pixelsToTwips(w->width()); }
    static int height(const QWidget *w) { return pixelsToTwips(w->height()); }
    static int bottom(const QWidget *w) { return top(w) + height(w); }
};

void moveTo(QWidget *w, double left, double top)
{
    w->move(twipsToPixels(left), twipsToPixels(top));
}

void place(QWidget *w, double left, double top, double width, double height)
{
    // A size below zero cannot be given to a control; it keeps none.
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), std::max(0, twipsToPixels(width)),
                   std::max(0, twipsToPixels(height)));
}

void setLeft(QWidget *w, double left)
{
    w->move(twipsToPixels(left), w->y());
}

void setWidth(QWidget *w, double width)
{
    w->resize(std::max(0, twipsToPixels(width)), w->height());
}

long roundEven(double v)
{
    return long(roundHalfEven(v));
}

} // namespace

PageGrid pageGrid(int W1, int H1, int WL, int HL)
{
    PageGrid g;
    // The second column and row are placed from the margins before these are bounded.
    g.dy = roundEven(double(H1) - 2.0 * HL) / 2;
    g.y2 = roundEven(1.5 * double(g.dy) + HL);
    g.dx = roundEven(double(W1) - 2.0 * WL) / 3;
    g.x2 = 2 * g.dx + WL;
    if (g.dy < 20)
        g.dy = 20;
    if (HL + 20 > g.y2)
        g.y2 = HL + 20;
    if (g.dx < 20)
        g.dx = 20;
    if (WL + 20 > g.x2)
        g.x2 = WL + 20;
    return g;
}

void FormMain::Form_Resize()
{
    QWidget *client = centralWidget();
    if (!client || isMinimized())
        return;
    // The window springs back to its smallest outer size.
    const int frameW = frameGeometry().width() - width();
    const int frameH = frameGeometry().height() - height();
    const int minW = twipsToPixels(kMinWidthTwips) - frameW;
    const int minH = twipsToPixels(kMinHeightTwips) - frameH;
    if (width() < minW || height() < minH) {
        resize(std::max(width(), minW), std::max(height(), minH));
        return; // the resize comes back here with the new size
    }

    const int S = pixelsToTwips(client->width());
    const int V = pixelsToTwips(client->height());
    const int toolbarHeightPx = Toolbar1->sizeHint().height();
    const int statusHeightPx = StatusBar1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, client->width(), toolbarHeightPx);
    StatusBar1->setGeometry(0, client->height() - statusHeightPx, client->width(), statusHeightPx);
    const int HT = pixelsToTwips(toolbarHeightPx);
    const int HS = pixelsToTwips(statusHeightPx);

    place(Line1[0], 0, HT, S, 15);
    place(Line1[1], 0, HT + 10, S, 15);

    place(TreeView1, 10, HT, 0.21 * S, V - HS - HT);
    const int treeW = Tw::width(TreeView1);
    const int splitterW = 60;
    place(ListView1, treeW + 70, Tw::top(TreeView1), S - treeW - splitterW - 20,
          Tw::height(TreeView1));
    place(Frame1, treeW + 70, Tw::top(TreeView1) - 30, Tw::width(ListView1), Tw::height(TreeView1));
    // The splitter reaches far above and below the client area so that it covers its height.
    place(LabMove, treeW + 10, -12000, splitterW, 2 * 12000);
    LabMove->raise();
    ArrangePages();
}

void FormMain::ArrangePages()
{
    setWidth(Frame1, pixelsToTwips(centralWidget()->width()) - Tw::width(TreeView1) -
                         Tw::width(LabMove) - 20);
    const int W1 = Tw::width(Frame1);
    const int H1 = Tw::height(Frame1);
    const int WL = Tw::width(FrameLSet);
    const int HL = Tw::height(FrameLSet);
    // The page's own model (the page being built while a click builds one).
    const protocol::ModelInfo *model = protocol::modelInfo(protocol::NodeKey(pageInView()).model());
    using protocol::ModelFamily;
    auto family = [model](ModelFamily f) {
        return model && model->family == f;
    };

    const auto [dx, dy, x2, y2] = pageGrid(W1, H1, WL, HL);

    // A very high page area would give the welcome text a negative height: it gets none.
    place(LabPC, dx, 1.5 * dy, W1 - 2.0 * dx, H1 - 2.5 * dy);
    moveTo(FramePort, dx, dy + 60);
    moveTo(FrameASet, dx, y2);
    moveTo(FrameGen, x2, dy + 60);
    moveTo(FrameFCdata, x2, dy + 60);
    moveTo(FrameLSet, x2, y2);

    if (family(ModelFamily::AnalogOutput)) {
        place(FrameMSet, dx, dy + 60, 3225, 3045);
        moveTo(CmdMUpdate, 1775, 2655);
        moveTo(FrameAOut, x2, dy + 60);
    } else if (family(ModelFamily::MainUnit)) {
        place(FrameMSet, dx, dy + 60, 6450, 1650);
        moveTo(CmdMUpdate, 3285, 540);
        place(ListViewM500, dx, Tw::bottom(FrameMSet), 6450, 3900);
    } else if (model && model->dataLogger) {
        place(FrameMSet, dx + 50, dy + 500, 3255, 2775);
        moveTo(CmdMUpdate, 1775, 2340);
        moveTo(FrameAIn, x2 - 50, dy + 500);
        moveTo(FrameMemory, dx + 50, dy + 500);
        moveTo(FrameMAlarmset, dx + 50, dy + 500);
        moveTo(FrameMemOperation, dx + 50, dy + 500);
        place(TabStrip1, 150, 200, W1 - 300, H1 - 400);
        place(DBGridReadMemory, dx + Tw::width(FrameMemOperation) + 100, Tw::top(FrameMemOperation),
              Tw::width(TabStrip1) - (dx + 100 + Tw::width(FrameMemOperation)),
              Tw::height(TabStrip1) - dy - 500);
        TabStrip1->lower();
    } else {
        place(FrameMSet, dx, dy + 60, 3255, 2775);
        moveTo(CmdMUpdate, 1775, 2340);
        // Below the card's settings on an output card's channel page; on a tall page area no
        // lower than the grid's second row, so that the frame stays inside the area.
        moveTo(FrameAOut, dx, std::min(3 * dy + Tw::height(FrameSlot), y2));
        moveTo(FrameAIn, x2, dy + 60);
    }

    moveTo(FrameSlot, dx, dy + 60);
    if (family(ModelFamily::OutputCard))
        moveTo(FrameSlotIO, dx, dy + 60);
    else
        place(FrameSlotIO, dx, Tw::bottom(FrameSlot), 6450, 3900);

    if (family(ModelFamily::DigitalCard))
        moveTo(FrameDIO, dx, dy + 60);
    else
        moveTo(FrameDIO, dx, y2);

    moveTo(FrameFC, x2, y2);
    moveTo(FrameFCf, dx, y2);
    place(FrameChannel, dx, Tw::bottom(FrameSlot), 6450, 3900);
}

namespace {

// Assistive tools judge a row of a list by where it lies in the list, not by whether the list is
// shown: the rows of a hidden list would still be read out as showing under the page drawn in
// its place. So they go out of view with the list and come back with it; they stay in it.
void showRows(QTreeWidget *list, bool shown)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setHidden(!shown);
}

} // namespace

void FormMain::showPageArea()
{
    ListView1->hide();
    showRows(ListView1, false);
    Frame1->show();
}

void FormMain::showModuleList()
{
    Frame1->hide();
    showRows(ListView1, true);
    ListView1->show();
}

// The three drops of the splitter. X is the drop point's distance from the left edge of the
// control it fell on, in twips. No bound is checked beyond keeping every width at zero or more.
void FormMain::Frame1_DragDrop(int X)
{
    const int sigma = Tw::width(TreeView1) + Tw::width(LabMove) + Tw::width(Frame1);
    setLeft(Frame1, Tw::left(Frame1) + X);
    setWidth(Frame1, Tw::width(Frame1) - X);
    setLeft(ListView1, Tw::left(Frame1));
    setWidth(ListView1, Tw::width(Frame1));
    setLeft(LabMove, Tw::left(Frame1) - Tw::width(LabMove));
    setWidth(TreeView1, sigma - Tw::width(Frame1) - Tw::width(LabMove));
}

void FormMain::ListView1_DragDrop(int X)
{
    const int sigma = Tw::width(TreeView1) + Tw::width(LabMove) + Tw::width(ListView1);
    setLeft(ListView1, Tw::left(ListView1) + X);
    setWidth(ListView1, Tw::width(ListView1) - X);
    setLeft(Frame1, Tw::left(ListView1));
    setWidth(Frame1, Tw::width(ListView1));
    setLeft(LabMove, Tw::left(ListView1) - Tw::width(LabMove));
    setWidth(TreeView1, sigma - Tw::width(ListView1) - Tw::width(LabMove));
    ArrangePages();
}

void FormMain::TreeView1_DragDrop(int X)
{
    const int sigma = Tw::width(TreeView1) + Tw::width(LabMove) + Tw::width(ListView1);
    setWidth(TreeView1, X);
    setLeft(LabMove, Tw::left(TreeView1) + Tw::width(TreeView1));
    setLeft(ListView1, Tw::left(LabMove) + Tw::width(LabMove));
    setWidth(ListView1, sigma - Tw::width(TreeView1) - Tw::width(LabMove));
    setLeft(Frame1, Tw::left(LabMove) + Tw::width(LabMove));
    setWidth(Frame1, sigma - Tw::width(TreeView1) - Tw::width(LabMove));
    ArrangePages();
}

void FormMain::splitterDropped(QWidget *target, QPoint globalPos)
{
    if (!target)
        return;
    auto dropX = [&](QWidget *control) {
        return pixelsToTwips(control->mapFromGlobal(globalPos).x());
    };
    // The list and the tree take a drop anywhere on them, header and scroll bars included.
    if (target == ListView1 || ListView1->isAncestorOf(target))
        ListView1_DragDrop(dropX(ListView1));
    else if (target == TreeView1 || TreeView1->isAncestorOf(target))
        TreeView1_DragDrop(dropX(TreeView1));
    else if (target == Frame1)
        Frame1_DragDrop(dropX(Frame1));
}
