#pragma once

// What the benchmarks share: processor time, zolt-modsim on a pseudo terminal seen as COM1,
// and a main function that runs the benchmarks inside an application object.

#include "platform/Dialogs.h"
#include "platform/PortDirectory.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace bench {

inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Answers every box with OK (counting them) and every input box with one text.
class Answers : public platform::Dialogs
{
public:
    platform::MsgResult msgBox(const QString &, platform::MsgButtons, platform::MsgIcon,
                               const QString &, const QString &) override
    {
        ++boxes;
        return platform::MsgResult::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override
    {
        return inputText;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void showModal(QDialog &) override {}

    QString inputText;
    int boxes = 0;
};

// zolt-modsim with the given bus, linked as COM1 in a port directory of its own, which the
// program is pointed at: its map of COM numbers is chosen anew, as at a start of the program
// (it keeps the map it chose for the whole of a run otherwise).
class Simulator
{
public:
    explicit Simulator(const QStringList &busArguments)
    {
        qputenv("ZOLT_PORTS", m_portDir.path().toLocal8Bit());
        platform::setSystemPorts(nullptr);
        m_process.start(QStringLiteral(ZOLT_MODSIM_PATH),
                        busArguments + QStringList{QStringLiteral("--port-dir"), m_portDir.path(),
                                                   QStringLiteral("--com"), QStringLiteral("1")});
        QDeadlineTimer deadline(10000);
        while (!m_process.canReadLine() && !deadline.hasExpired())
            m_process.waitForReadyRead(100);
        m_ready = m_process.canReadLine();
    }
    ~Simulator()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    bool ready() const { return m_ready; }

private:
    QTemporaryDir m_portDir;
    QProcess m_process;
    bool m_ready = false;
};

// Runs the registered benchmarks with `Rig` (built after the application object) alive.
template <typename Rig> int runWith(int argc, char **argv, Rig *&global)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Rig rig;
    global = &rig;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    global = nullptr;
    return 0;
}

} // namespace bench
