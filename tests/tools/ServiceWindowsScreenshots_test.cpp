// The calibration and LED display windows as a technician sees them: every control inside the
// window, clear of its neighbours (the value to apply stands in the blanks of its sentence)
// and wide enough for its text. With ZOLT_SCREENSHOT_DIR set each window is also saved as a
// picture there (run under xvfb-run for the desktop's own window frame and fonts).

#include "ServiceWindowsFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

class ServiceWindowsScreenshotTest : public ServiceWindowsFixture
{
protected:
    static void check(QDialog &w, const QString &name)
    {
        QCoreApplication::processEvents();
        std::vector<QWidget *> shown;
        for (QWidget *c : w.findChildren<QWidget *>()) {
            if (c->isVisible() && c->parentWidget() &&
                c->parentWidget()->objectName() == QLatin1String("surface"))
                shown.push_back(c);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            QWidget *a = shown[i];
            const std::string where = (name + q(": ") + a->objectName()).toStdString();
            EXPECT_TRUE(w.rect().contains(a->geometry())) << where;
            if (auto *label = qobject_cast<QLabel *>(a)) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << where << " is cut";
            }
            for (size_t j = i + 1; j < shown.size(); ++j) {
                QWidget *b = shown[j];
                const bool valueInSentence =
                    (a->objectName() == q("LabZSv") && b->objectName() == q("LabZS")) ||
                    (a->objectName() == q("LabZS") && b->objectName() == q("LabZSv"));
                if (!valueInSentence) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << where << " overlaps " << b->objectName().toStdString();
                }
            }
        }
        const QString dir = qEnvironmentVariable("ZOLT_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QScreen *screen = w.screen();
            const QRect frame = w.frameGeometry();
            const QPixmap shot =
                screen && QGuiApplication::platformName() != q("offscreen")
                    ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                    : w.grab();
            shot.save(QDir(dir).filePath(name + q(".png")));
        }
    }
};

TEST_F(ServiceWindowsScreenshotTest, TheWindowsLayTheirControlsOutReadably)
{
    bus.addModule(q("K302"), 1).setTypeCode(q("0E"));
    openCalibration(key("K302", 1), "Span", [](FormCalibration &w) {
        ASSERT_EQ(w.LabZSv->text(), q(" 50 mV"));
        // The value reads as part of the sentence: after "Apply", before "to".
        const QFontMetrics metrics(w.LabZS->font());
        EXPECT_GT(w.LabZSv->x(), w.LabZS->x() + metrics.horizontalAdvance(q("Apply")));
        EXPECT_LT(w.LabZSv->geometry().right(),
                  w.LabZS->x() + metrics.horizontalAdvance(
                                     w.LabZS->text().left(w.LabZS->text().indexOf(u't'))));
        check(w, q("FormCalibration-Span"));
    });
    openCalibration(key("K302", 1), "CJC", [](FormCalibration &w) {
        w.Timer1_Timer();
        ASSERT_EQ(w.LabCJCv->text(), q("+0025.3"));
        check(w, q("FormCalibration-CJC"));
    });
    bus.addModule(q("K361"), 2);
    main->AOtype = q("00");
    main->LabAOS[0]->setText(q("mA"));
    openCalibration(key("K361", 2), "Start", [](FormCalibration &w) {
        w.Timer1_Timer();
        ASSERT_EQ(w.LabStartup->text(), q("05.000"));
        check(w, q("FormCalibration-Start"));
    });

    bus.addModule(q("K325D"), 3);
    openLed(key("K325D", 3), [](FormLED &w) {
        check(w, q("FormLED-unlit"));
        w.Text1->setText(q("-19.99"));
        w.ComSend->click();
        check(w, q("FormLED-K325D"));
    });
    bus.addModule(q("K394D"), 4);
    openLed(key("K394D", 4), [](FormLED &w) {
        w.Text1->setText(q("123"));
        w.ComSend->click();
        check(w, q("FormLED-K394D"));
    });
}

} // namespace
