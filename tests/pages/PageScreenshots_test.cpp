// The pages as a technician sees them after start-up: every frame of a page inside the page
// area and clear of the others, every control inside its frame and clear of its neighbours.
// With ZOLT_SCREENSHOT_DIR set each page is also saved as a picture there (run under xvfb-run
// for the desktop's own window frame and fonts).

#include "PagesFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace {

class PageScreenshotTest : public PagesFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp(); // the tree comes from the real start-up
        bus.addModule(q("K302"), 0x01).setFirmwareVersion(q("A2.30"));
        bus.addModule(q("K372"), 0x02);
        bus.addModule(q("K361"), 0x03);
        bus.addModule(q("K343"), 0x04);
        bus.addModule(q("K394D"), 0x05);
        bus.addModule(q("K337"), 0x06);
        bus.addMainUnit(0x10, {q("36"), q("FF"), q("41"), q("64"), q("47"), q("92")});
        sim::stepLiveValues(bus, 7); // readings and counts as a running bus has them
        ASSERT_TRUE(main->Form_Load());
        main->resize(1024, 720);
        main->show();
        installHelpers();
    }

    // The page of a node after one polling cycle, drawn; its picture saved when a folder for
    // pictures is given.
    void showPage(const QString &key, const QString &name)
    {
        clickAndPoll(key);
        main->Timer1->stop();
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("ZOLT_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QScreen *screen = main->screen();
        const QRect frame = main->frameGeometry();
        const QPixmap shot =
            screen && QGuiApplication::platformName() != q("offscreen")
                ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                : main->grab();
        shot.save(QDir(dir).filePath(name + q(".png")));
    }

    // Frames lie inside the page area and clear of each other; controls inside their frame and
    // clear of their neighbours.
    void expectReadable(const QString &page) { checkChildren(main->Frame1, page); }

private:
    void checkChildren(QWidget *parent, const QString &page)
    {
        std::vector<QWidget *> shownChildren;
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && !w->isWindow())
                shownChildren.push_back(w);
        }
        const QRect inside = parent->contentsRect();
        for (size_t i = 0; i < shownChildren.size(); ++i) {
            QWidget *a = shownChildren[i];
            const std::string where = (page + q(": ") + a->objectName()).toStdString();
            EXPECT_TRUE(inside.contains(a->geometry())) << where << " leaves its frame";
            for (size_t j = i + 1; j < shownChildren.size(); ++j) {
                QWidget *b = shownChildren[j];
                if (intendedOverlap(a, b))
                    continue;
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << where << " overlaps " << b->objectName().toStdString();
            }
            if (qobject_cast<QGroupBox *>(a))
                checkChildren(a, page);
        }
    }

    static bool intendedOverlap(const QWidget *a, const QWidget *b)
    {
        auto is = [&](const char *x, const char *y) {
            return (a->objectName() == q(x) && b->objectName() == q(y)) ||
                   (a->objectName() == q(y) && b->objectName() == q(x));
        };
        // The logger's tab strip is the background its frames lie on; the filter scale's box
        // stands in the run of blanks of its caption; a card setting's list stands over the
        // text that shows the same setting where the page offers no list.
        return a->objectName() == q("TabStrip1") || b->objectName() == q("TabStrip1") ||
               is("TextFilterScale_caption", "TextFilterScale") ||
               is("LabSRangeLab", "CmbSRange") || is("LabSDataFormatLab", "CmbSFormat") ||
               is("LabS_time_slewrate", "CmbSTimeSlewRate");
    }
};

TEST_F(PageScreenshotTest, PagesAreReadable)
{
    // The tree as the search leaves it: the modules under COM1, the unit's cards and channels
    // under it.
    const QStringList modules{q("K302"), q("K372"), q("K361"), q("K343"), q("K394D"), q("K337")};
    for (int i = 0; i < modules.size(); ++i)
        addDeviceNode(modules[i], i + 1);
    const QString unit = addDeviceNode(q("M500"), 0x10);
    const QStringList cards{q("M536"), q(""), q("M541"), q("M564"), q("M547"), q("M592")};
    for (int s = 0; s < cards.size(); ++s) {
        if (!cards[s].isEmpty())
            addNode(unit, slotKey(unit, s, cards[s]),
                    QStringLiteral("(S%1) %2").arg(s).arg(cards[s]));
    }
    const QString m547 = addChannel(slotKey(unit, 4, q("M547")), 1);
    const QString m592 = addChannel(slotKey(unit, 5, q("M592")), 0);

    const std::vector<std::pair<QString, const char *>> pagesToShow{
        {q("KeyCOM001"), "page_com"},
        {deviceKey(q("K302"), 1), "page_k302_analog"},
        {deviceKey(q("K372"), 2), "page_k372_digital"},
        {unit, "page_m500_main_unit"},
        {deviceKey(q("K361"), 3), "page_k361_output"},
        {deviceKey(q("K343"), 4), "page_k343_eight_channels"},
        {deviceKey(q("K394D"), 5), "page_k394d_counter"},
        {deviceKey(q("K337"), 6), "page_k337_strain"},
        {slotKey(unit, 0, q("M536")), "page_m536_slot"},
        {slotKey(unit, 2, q("M541")), "page_m541_slot"},
        {slotKey(unit, 5, q("M592")), "page_m592_slot"},
        {slotKey(unit, 3, q("M564")), "page_m564_slot"},
        {slotKey(unit, 4, q("M547")), "page_m547_slot"},
        {m547, "page_m547_channel"},
        {m592, "page_m592_channel"},
        {q("KeyPC"), "page_pc"},
    };
    for (const auto &[key, name] : pagesToShow) {
        showPage(key, q(name));
        expectReadable(q(name));
    }
}

} // namespace
