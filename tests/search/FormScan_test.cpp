// The progress dialog: its three modes, every way of closing it, and its animation.

#include "search/FormScan.h"
#include "search/SearchAnimation.h"
#include "support/AppFixture.h"
#include "support/EventWaits.h"
#include "support/Latin1Text.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Gives each test a main window with one COM2 node whose page is selected, which is where the COM2
// in the Scan title comes from. FormScan::instance() is one shared dialog, so a test that left it
// loaded would hand its state to the next one.
class FormScanTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        addPortNodes({2});
        selectPage(q("KeyCOM002"));
    }
    void TearDown() override
    {
        // Must run before the base class tears down, because closing the dialog sets StopScan on
        // the main window.
        FormScan::unloadIfLoaded();
        AppFixture::TearDown();
    }

    // Opens the dialog the way an operation does. The order matters: load() puts the design values
    // in place, so title and Tag are set after it, and the mode in Tag is applied by show(), so it
    // must be there before. An empty title leaves the choice to the dialog.
    FormScan *showIn(const char *mode, const char *title = "")
    {
        FormScan *scan = FormScan::instance();
        scan->load();
        if (*title)
            scan->setWindowTitle(q(title));
        scan->Tag = q(mode);
        scan->show();
        return scan;
    }

    // Every visible control lies inside the window, and no caption is cut.
    static void expectNothingCut(FormScan *scan)
    {
        const QRect client = scan->rect();
        for (QWidget *w : scan->findChildren<QWidget *>()) {
            // Controls that the mode has hidden may lie outside the window, as the stop button
            // does in Download mode.
            if (!w->isVisibleTo(scan))
                continue;
            EXPECT_TRUE(client.contains(w->geometry())) << w->objectName().toStdString();
            if (auto *label = qobject_cast<QLabel *>(w)) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->objectName().toStdString();
            }
        }
        EXPECT_GE(scan->Command1->width(), scan->Command1->sizeHint().width());
    }

    // With ZOLT_SCREENSHOT_DIR set, the dialog is drawn into a picture there for a person to
    // look at.
    static void saveScreenshot(FormScan *scan, const QString &name)
    {
        // When the variable is not set the name is empty and nothing is written, so ordinary runs
        // leave no pictures behind.
        const QString dir = qEnvironmentVariable("ZOLT_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            scan->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
};

TEST_F(FormScanTest, EachModeArrangesTheDialog)
{
    struct Case
    {
        const char *mode;
        const char *title;
        const char *expectedTitle;
        // This is the width with the window frame. QWidget::width() leaves the frame out, so the
        // check takes off 90 twips: 4470 becomes 4380.
        int windowWidthTwips;
        bool stopShown;
        const char *stopCaption;
        int barWidthTwips;
        int stopLeftTwips;
        bool recordLabelsShown;
    };
    const Case cases[] = {
        {"Scan", "", "COM2 Searching ...", 4470, true, "Stop Scan", 2670, 2970, false},
        {"Memory", "Transfer data records to host ...", "Transfer data records to host ...", 5730,
         true, "Stop Transfer", 3975, 4230, true},
        {"Download", "Download Firmware", "Download Firmware", 4470, false, "Stop Transfer", 3975,
         4230, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        FormScan *scan = showIn(c.mode, c.title);
        scan->Animation1->open(q(c.mode) == q("Scan") ? q("findcomp.avi") : q("filedisk.avi"));
        scan->ProgressBar1->setMaximum(255);
        scan->ProgressBar1->setValue(58);
        if (q(c.mode) == q("Scan")) {
            // 3A is 58 in hexadecimal, the same position the bar shows.
            scan->LabScaningH->setText(q("3A"));
            scan->LabScaningD->setText(q("58"));
        } else if (q(c.mode) == q("Memory")) {
            scan->LabTog->setText(q("12000"));
            scan->LabIndex->setText(q("4711"));
        }
        EXPECT_EQ(scan->windowTitle(), q(c.expectedTitle));
        EXPECT_EQ(scan->width(), scan->scaled(c.windowWidthTwips - 90));
        EXPECT_EQ(scan->height(), scan->scaled(FormScan::kClientHeightTwips));
        EXPECT_EQ(scan->Command1->isVisible(), c.stopShown);
        EXPECT_EQ(scan->Command1->text(), q(c.stopCaption));
        EXPECT_EQ(scan->ProgressBar1->geometry(),
                  QRect(scan->scaled(135), scan->scaled(765), scan->scaled(c.barWidthTwips),
                        scan->scaled(285)));
        EXPECT_EQ(scan->Command1->x(), scan->scaled(c.stopLeftTwips));
        EXPECT_EQ(scan->Label1[0]->isVisible(), c.recordLabelsShown);
        EXPECT_EQ(scan->Label1[1]->isVisible(), c.recordLabelsShown);
        EXPECT_EQ(scan->LabTog->isVisible(), c.recordLabelsShown);
        // The address display keeps its captions in every mode.
        EXPECT_TRUE(scan->LabScnMsg->isVisible());
        EXPECT_EQ(scan->LabScnMsg->text(), q("Scanned address ="));
        EXPECT_EQ(scan->Label8->text(), q("(Hex)"));
        EXPECT_EQ(scan->Label9->text(), q("(Dec)"));
        EXPECT_EQ(scan->ProgressBar1->minimum(), 0);
        expectNothingCut(scan);
        saveScreenshot(scan, QStringLiteral("FormScan_") + q(c.mode));
        // Without unloading, the next mode would start from this mode's sizes and captions instead
        // of the design values.
        scan->unload();
    }
}

TEST_F(FormScanTest, AnUnknownModeOnlyResetsTheBarsMinimum)
{
    FormScan *scan = FormScan::instance();
    scan->load();
    const QRect bar = scan->ProgressBar1->geometry();
    const QSize size = scan->size();
    // A range that does not start at 0 makes the reset visible; size and bar position were noted
    // before show() so that any rearrangement would be noticed.
    scan->ProgressBar1->setRange(7, 9);
    scan->Tag = q("Other");
    scan->show();
    EXPECT_EQ(scan->ProgressBar1->minimum(), 0);
    EXPECT_EQ(scan->ProgressBar1->geometry(), bar);
    EXPECT_EQ(scan->size(), size);
    EXPECT_EQ(scan->Command1->text(), q("Stop Transfer"));
}

TEST_F(FormScanTest, EveryClosingSetsStopScanAndReleasesTheDialog)
{
    const struct
    {
        const char *how;
        const char *mode;
        std::function<void(FormScan *)> close;
    } cases[] = {
        {"Stop button", "Scan",
         [](FormScan *s) {
             // click() runs the handler before it returns, so the dialog closes while its own
             // button is still in use.
             s->Command1->click();
         }},
        {"close box", "Scan",
         [](FormScan *s) {
             s->close();
         }},
        {"Escape", "Memory",
         [](FormScan *s) {
             // sendEvent delivers at once and does not take ownership, so the event can live on
             // the stack.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(s, &escape);
         }},
        {"the operation's end", "Download",
         [](FormScan *s) {
             s->unload();
         }},
        {"a port error in an exchange", "Memory",
         [](FormScan *) {
             FormScan::unloadIfLoaded();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // The previous round leaves the flag set, which would let the check below pass without any
        // closing.
        main->StopScan = false;
        FormScan *scan = showIn(c.mode);
        // A QPointer becomes null when its object is deleted, so the old controls can be watched
        // after the dialog has dropped them.
        QPointer<QPushButton> stop = scan->Command1;
        QPointer<SearchAnimation> animation = scan->Animation1;
        animation->open(q("findcomp.avi"));
        animation->play();
        c.close(scan);
        EXPECT_TRUE(main->StopScan);
        EXPECT_FALSE(FormScan::isLoaded());
        ASSERT_TRUE(stop); // released later, never while its own handler runs
        // The FormScan object itself outlives its unloading; only its controls are replaced.
        EXPECT_FALSE(scan->isVisible());
        EXPECT_FALSE(animation->isPlaying());
        // The next use starts from the design values, with controls of its own.
        scan->load();
        // The old button still exists at this point, so a new one cannot have been given the same
        // address.
        EXPECT_NE(scan->Command1, stop.data());
        EXPECT_TRUE(scan->Tag.isEmpty());
        EXPECT_EQ(scan->windowTitle(), q(""));
        scan->unload();
        // Released once the event loop runs with no handler on its way out.
        EXPECT_TRUE(waitInEventLoop([&] { return !stop && !animation; }, 1000));
        EXPECT_FALSE(stop);
        EXPECT_FALSE(animation);
    }
}

TEST_F(FormScanTest, StaysOnTopAsAToolWindowOfItsOwn)
{
    FormScan *scan = showIn("Scan");
    EXPECT_TRUE(scan->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt's window types share bits, and Tool contains those of Dialog and Popup, so the whole type
    // is masked out and compared instead of testing a single flag.
    EXPECT_EQ(scan->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(scan->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(scan->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The operations disable the main window; the dialog must not go with it.
    main->setEnabled(false);
    // Qt passes the disabled state on to child widgets, which would leave the stop button dead
    // during an operation.
    EXPECT_TRUE(scan->isEnabled());
    main->setEnabled(true);
}

TEST_F(FormScanTest, TheAnimationsAreDrawnByTheProgramOrLeftEmpty)
{
    SearchAnimation animation;
    animation.resize(61, 40);
    // A full path and a bare file name must both be accepted. The second round uses the same
    // object, so opening has to start the frame count again, or the wait below would end at once.
    for (const char *file : {"/opt/zolt/findcomp.avi", "filedisk.avi"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(animation.open(q(file)));
        animation.play();
        EXPECT_TRUE(animation.isPlaying());
        const QImage first = animation.grab().toImage();
        // The pictures move on while it plays.
        QDeadlineTimer deadline(2000);
        // Waits for timer events in steps of at most 50 ms and gives up after two seconds, so an
        // animation that stands still fails the test instead of hanging it.
        while (animation.frame() < 2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_GE(animation.frame(), 2);
        EXPECT_NE(animation.grab().toImage(), first);
        animation.stop();
        EXPECT_FALSE(animation.isPlaying());
    }
    // An unknown name is refused, and play() must then stay without effect, even though another
    // animation was open before.
    EXPECT_FALSE(animation.open(q("missing.avi")));
    animation.play();
    EXPECT_FALSE(animation.isPlaying());
}

} // namespace
