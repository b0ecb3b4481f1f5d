#pragma once

#include "devicewindows/DeviceWindow.h"
#include "devicewindows/template/DedicatedWindow.h"
#include "platform/Beep.h"
#include "protocol/NodeKey.h"
#include "support/AppFixture.h"
#include "support/Latin1Text.h"
#include "support/TimerCalls.h"
#include "support/TimerTicksHeld.h"
#include "support/WidgetClicks.h"
#include "widgets/DIO.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

// A main window on the test clock with COM1 (the simulated bus) and helpers that put a module
// on the bus and open its window, as the node click hands it over, without showing it.
class WindowsFixture : public AppFixture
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
        platform::setBeepHandler({});
        qApp->removeEventFilter(&ticksHeld);
        AppFixture::TearDown();
    }

    // The key of a module on COM1: "_" or "*" (INIT state), the checksum digit, "001!!", the
    // address and the model.
    static QString moduleKey(const QString &model, int address, bool checksum = false,
                             bool init = false)
    {
        return QString(init ? u'*' : u'_') + (checksum ? u'1' : u'0') + q("001!!") +
               QString::number(address, 16).toUpper().rightJustified(2, u'0') + model;
    }

    // A module on the bus, its checksum on when asked; in its INIT state it answers at 00.
    sim::Module &addModule(const QString &model, int address, bool checksum = false,
                           bool init = false)
    {
        sim::Module &module = bus.addModule(model, address);
        module.setChecksum(checksum);
        module.setInitState(init);
        return module;
    }

    // The model's window, loaded for the key as the node click hands it over.
    template <typename W> W *open(const QString &key, const QString &rate = q("9600"))
    {
        main->DeviceStatus = key;
        auto *window = qobject_cast<W *>(DeviceWindow::instance(protocol::NodeKey(key).model()));
        EXPECT_NE(window, nullptr) << key.toStdString();
        if (!window)
            throw std::runtime_error("no window");
        window->BBBB = rate;
        window->load();
        return window;
    }

    // A module on the bus and its window opened.
    template <typename W>
    W *openModule(const QString &model, int address, bool checksum = false, bool init = false)
    {
        addModule(model, address, checksum, init);
        return open<W>(moduleKey(model, address, checksum, init));
    }

    QStringList sent() const { return bus.log(); }

    // A left click on a lamp, as the user gives it.
    static void click(DIO *lamp) { clickWidget(lamp); }

    // Runs action while the next exchange waits for its reply (inside the window's messages);
    // never after the test, should no exchange wait.
    void duringNextWait(std::function<void()> action) { atNextTick(main.get(), std::move(action)); }

    // The windows' poll timers tick only when a test calls the tick handler.
    TimerTicksHeld ticksHeld{q("tmrTimer")};
    int beeps = 0;
};
