#pragma once

#include "platform/Beep.h"
#include "support/AppFixture.h"
#include "support/Latin1Text.h"
#include "support/TimerCalls.h"
#include "support/TimerTicksHeld.h"
#include "tools/calibration/FormCalibration.h"
#include "tools/led/FormLED.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <functional>

// A main window on the test clock with COM1 (the simulated bus); the devices' nodes lie under
// the COM node, and the windows open on the page of one of them as their openers open them.
class ServiceWindowsFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        addPortNodes({1});
        main->CmbPBaudrate->setCurrentIndex(3);
        main->TextTimeOut->setText(q("100"));
        qApp->installEventFilter(&ticksHeld);
        platform::setBeepHandler([this] { ++beeps; });
    }

    void TearDown() override
    {
        FormCalibration::unloadIfLoaded();
        FormLED::unloadIfLoaded();
        platform::setBeepHandler({});
        qApp->removeEventFilter(&ticksHeld);
        AppFixture::TearDown();
    }

    // The key of a device on COM1: "_" or "*" (INIT state), the checksum digit, "001", the
    // slot and channel ("!" for none), the address and the model.
    static QString key(const char *model, int address, char slot = '!', char channel = '!',
                       bool checksum = false, bool init = false)
    {
        return QString(init ? u'*' : u'_') + (checksum ? u'1' : u'0') + q("001") +
               QLatin1Char(slot) + QLatin1Char(channel) +
               QString::number(address, 16).toUpper().rightJustified(2, u'0') + q(model);
    }

    // The page of the device is the one shown: its node selected, its key in PageKey.
    void showPage(const QString &pageKey)
    {
        if (!main->TreeView1->byKey(pageKey))
            addNode(QStringLiteral("KeyCOM001"), pageKey, pageKey);
        select(pageKey);
        main->setPageKey(pageKey);
    }

    // Opens the calibration window on the page of pageKey in the mode, as a page button does,
    // and runs action while it is shown.
    void openCalibration(const QString &pageKey, const char *mode,
                         std::function<void(FormCalibration &)> action)
    {
        showPage(pageKey);
        dialogs.answerModal(
            [action](QDialog &window) { action(static_cast<FormCalibration &>(window)); });
        FormCalibration *window = FormCalibration::instance();
        window->load();
        window->Tag = q(mode);
        window->showModal();
    }

    void openLed(const QString &pageKey, std::function<void(FormLED &)> action)
    {
        showPage(pageKey);
        dialogs.answerModal([action](QDialog &window) { action(static_cast<FormLED &>(window)); });
        FormLED::instance()->showModal();
    }

    // Types text into the box key by key, as the keyboard would.
    static void typeKeys(QLineEdit *box, const QString &text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
    }
    static void pressKey(QLineEdit *box, Qt::Key key)
    {
        const QString text = key == Qt::Key_Backspace ? q("\b")
                             : key == Qt::Key_Return  ? q("\r")
                                                      : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    }

    qsizetype mark() const { return bus.log().size(); }
    // The lines the bus heard since mark.
    QStringList linesSince(qsizetype from) const { return bus.log().mid(from); }

    struct Box
    {
        QString prompt;
        QString title;
        platform::MsgIcon icon;
    };
    // The boxes shown since the index from of dialogs.shown().
    std::vector<Box> boxesSince(qsizetype from) const
    {
        std::vector<Box> boxes;
        for (const ScriptedDialogs::Shown &s : dialogs.shown().mid(from)) {
            if (s.kind == ScriptedDialogs::Shown::MsgBox)
                boxes.push_back({s.prompt, s.title, s.icon});
        }
        return boxes;
    }

    // The calibration window's timer ticks only when a test calls its handler.
    TimerTicksHeld ticksHeld{q("Timer1")};
    int beeps = 0;
};
