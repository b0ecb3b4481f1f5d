#pragma once

// The dedicated windows over the real serial line: zolt-modsim serves modules on a pseudo
// terminal as COM1, and a test opens a module's window as the node click hands it over.

#include "WindowsFixture.h"

#include "platform/SerialLine.h"
#include "support/ModsimProcess.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

class WindowsPtyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        useRealPorts(dir.path());
        qApp->installEventFilter(&ticksHeld);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&ticksHeld);
        main.reset();
        EXPECT_TRUE(dialogs.scriptUsedUp());
    }

    // Starts the simulator with the given modules (and further options) and the main window
    // that talks to it.
    void startModsim(const QStringList &modules, const QStringList &options = {})
    {
        QStringList arguments = options;
        for (const QString &module : modules)
            arguments << q("--module") << module;
        ASSERT_TRUE(modsim.start(dir.path(), 1, arguments)) << qPrintable(modsim.error());
        main = std::make_unique<FormMain>();
        main->TextTimeOut->setText(q("200"));
    }

    // The simulator as startModsim starts it, logging every command it receives.
    void startLoggedBus(const QStringList &modules, const QStringList &options = {})
    {
        startModsim(modules, QStringList{q("--log"), wireLog()} + options);
    }
    QString wireLog() const { return dir.filePath(q("wire.log")); }
    // The commands the simulator received, from the index'th on.
    QStringList wireFrom(qsizetype index) const
    {
        QFile log(wireLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                lines << QString::fromLatin1(line.trimmed());
        }
        return lines.mid(index);
    }
    qsizetype wireCount() const { return wireFrom(0).size(); }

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
    TimerTicksHeld ticksHeld{q("tmrTimer")};
    ModsimProcess modsim;
    std::unique_ptr<FormMain> main;
};
