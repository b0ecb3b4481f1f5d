#pragma once

#include "WindowsFixture.h"

#include "platform/SerialLine.h"
#include "support/ModsimProcess.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The windows over the real serial line: zolt-modsim on a pseudo terminal as COM1 of a port
// directory of the test's own, the desktop clock, and a main window the test creates once the
// simulator runs. The poll timers tick only when the test calls their handler.
class WindowsPtyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("ZOLT_PORTS", dir.path().toLocal8Bit());
        platform::setClock(nullptr);
        platform::setLineProvider(nullptr);
        qApp->installEventFilter(&ticksHeld);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&ticksHeld);
        main.reset();
        EXPECT_TRUE(dialogs.scriptUsedUp());
    }

    // The model's window, loaded for the key at 9600 bit/s.
    template <typename W> W *open(const char *key)
    {
        main->DeviceStatus = q(key);
        auto *window = qobject_cast<W *>(DeviceWindow::instance(protocol::NodeKey(q(key)).model()));
        if (!window)
            throw std::runtime_error("no window");
        window->BBBB = q("9600");
        window->load();
        return window;
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TimerTicksHeld ticksHeld;
    std::unique_ptr<FormMain> main;
};
