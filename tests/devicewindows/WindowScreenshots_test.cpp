// The windows of the modules as a technician sees them: every control inside its frame, clear of
// its neighbours and wide enough for its text. With ZOLT_SCREENSHOT_DIR set each window is also
// saved as a picture there (run under xvfb-run for the desktop's own window frame and fonts).

#include "WindowsFixture.h"

#include "devicewindows/k331/FormK331.h"
#include "devicewindows/k343p/FormK343P.h"
#include "devicewindows/k348p/FormK348P.h"
#include "devicewindows/k357/FormK357.h"
#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k383/FormK383.h"
#include "devicewindows/k389/FormK389.h"

#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Opens module windows against simulated modules and checks the layout of each group box in them.
// Each test sets a module's replies first, then opens the window for the same key and hands it to
// showWindow, which shows it, checks its frames, may save a picture and closes it. The checks are
// non-fatal expectations, so one badly placed control hides neither the later findings nor the
// picture.
class WindowScreenshotTest : public WindowsFixture
{
protected:
    void showWindow(DedicatedWindow *w)
    {
        w->show();
        // Pending show and layout events have to run first: the checks below read visibility and
        // final geometry.
        QCoreApplication::processEvents();
        // The search is recursive, so a group box nested in another is also checked as a frame of
        // its own.
        for (QGroupBox *frame : w->findChildren<QGroupBox *>())
            expectReadable(frame, w->objectName());
        const QString dir = qEnvironmentVariable("ZOLT_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QScreen *screen = w->screen();
            const QRect frame = w->frameGeometry();
            // Window 0 means the whole screen, cropped here to the outer frame, so the title bar
            // is in the picture. The offscreen platform has no desktop to copy, so there the
            // widget renders itself, without that frame.
            const QPixmap shot =
                screen && QGuiApplication::platformName() != q("offscreen")
                    ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    : w->grab();
            shot.save(QDir(dir).filePath(w->objectName() + q(".png")));
        }
        w->close();
    }

    // Only direct children are compared, because their geometry is in the frame's own coordinates,
    // as contentsRect is.
    static void expectReadable(QGroupBox *frame, const QString &window)
    {
        std::vector<QWidget *> shown;
        for (QWidget *c : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (c->isVisible())
                shown.push_back(c);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            QWidget *a = shown[i];
            const std::string where = (window + q(": ") + a->objectName()).toStdString();
            EXPECT_TRUE(frame->contentsRect().contains(a->geometry())) << where;
            if (auto *label = qobject_cast<QLabel *>(a)) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << where << " is cut";
            }
            // Starting at i + 1 tests each pair once. Edges may touch: controls spanning x 0 to 9
            // and 10 to 19 don't intersect.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(a->geometry().intersects(shown[j]->geometry()))
                    << where << " overlaps " << shown[j]->objectName().toStdString();
        }
    }
};

TEST_F(WindowScreenshotTest, DigitalWindowsLayTheirControlsOutReadably)
{
    addModule(q("K374"), 1).setRead(q("$6"), q("1234"));
    showWindow(open<FormK374>(moduleKey(q("K374"), 1)));

    addModule(q("K383"), 2).setRead(q("$6"), q("8103"));
    showWindow(open<FormK383>(moduleKey(q("K383"), 2)));

    // The third argument has to match the one given to moduleKey below, as do the model and the
    // number.
    sim::Module &relays = addModule(q("K389"), 3, true);
    relays.setRead(q("$6"), q("0500"));
    relays.setRead(q("$Y"), q("0150"));
    showWindow(open<FormK389>(moduleKey(q("K389"), 3, true)));
}

TEST_F(WindowScreenshotTest, AnalogWindowsLayTheirControlsOutReadably)
{
    // Some channels disabled, one with an open wire, so that every kind of lamp shows.
    sim::Module &rtd = addModule(q("K331"), 4);
    rtd.setRead(q("$6"), q("3B"));
    rtd.setRead(q("$B"), q("08"));
    rtd.setRead(q("$8C3"), q("C3R2A"));
    showWindow(open<FormK331>(moduleKey(q("K331"), 4)));

    sim::Module &universal = addModule(q("K357"), 5);
    universal.setRead(q("$6"), q("F9"));
    universal.setRead(q("$B"), q("10"));
    universal.setRead(q("$8C2"), q("C2R0E"));
    showWindow(open<FormK357>(moduleKey(q("K357"), 5)));

    sim::Module &inputs = addModule(q("K343P"), 6);
    inputs.setRead(q("$6"), q("7F"));
    inputs.setRead(q("$8C5"), q("C5R0D"));
    showWindow(open<FormK343P>(moduleKey(q("K343P"), 6)));

    sim::Module &thermocouples = addModule(q("K348P"), 7, true);
    thermocouples.setRead(q("$6"), q("FB"));
    thermocouples.setRead(q("$B"), q("02"));
    thermocouples.setRead(q("$8C1"), q("C1R07"));
    FormK348P *w = open<FormK348P>(moduleKey(q("K348P"), 7, true));
    // Called directly because showWindow doesn't wait for a timer interval, and after open because
    // it needs the values read there.
    w->tmrTimer_Timer(); // the wiring pictures follow what the load read
    showWindow(w);
}

} // namespace
