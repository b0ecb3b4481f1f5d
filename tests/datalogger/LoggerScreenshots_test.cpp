// The logger's page as a technician walks it: each tab's frames inside the page area, and the
// record grid beside the operation frame. With ZOLT_SCREENSHOT_DIR set each view is also saved
// as a picture there (run under xvfb-run for the desktop's own fonts).

#include "LoggerFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>

using LoggerScreenshots = LoggerFixture;

namespace {

void save(QWidget &window, const QString &name)
{
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("ZOLT_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window.grab().save(QDir(dir).filePath(name + q(".png")));
}

// Every shown frame of the page lies inside the page area and below the tab captions.
void expectInsideTheTab(FormMain &m, std::initializer_list<QWidget *> widgets)
{
    const QRect area = m.Frame1->rect();
    for (QWidget *w : widgets) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
        EXPECT_GE(w->geometry().top(),
                  m.TabStrip1->geometry().top() + m.TabStrip1->tabRect(0).height());
    }
}

} // namespace

TEST_F(LoggerScreenshots, EachTabShowsItsFramesInsideThePage)
{
    main->resize(1024, 720);
    main->show();
    openPage();
    save(*main, q("logger-1-module"));
    expectInsideTheTab(*main, {main->FrameMSet, main->FrameAIn});

    chooseTab(1);
    expectInsideTheTab(*main, {main->FrameMemory});
    save(*main, q("logger-2-memory"));
    chooseTab(2);
    expectInsideTheTab(*main, {main->FrameMAlarmset});
    save(*main, q("logger-3-alarm"));
    chooseTab(3);
    expectInsideTheTab(*main, {main->FrameMemOperation});
    save(*main, q("logger-4-operation"));

    expectBoxes(2);
    main->CmdTransferData->click();
    chooseTab(3); // the transfer ends on the module tab, polled
    main->CmdMemoryDataRead->click();
    expectInsideTheTab(*main, {main->FrameMemOperation, main->DBGridReadMemory});
    EXPECT_FALSE(
        main->DBGridReadMemory->geometry().intersects(main->FrameMemOperation->geometry()));
    EXPECT_EQ(main->DBGridReadMemory->rowCount(), 8);
    save(*main, q("logger-5-records"));
}
