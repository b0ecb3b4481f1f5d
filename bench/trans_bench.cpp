// Exchanges through the main window's command link against zolt-modsim on a pseudo terminal:
// how many exchanges a second (the port is opened and closed for each one), and how much
// processor time the link costs while it waits out time-outs on a silent bus.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/SerialLine.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Rig
{
    QTemporaryDir portDir;
    QProcess modsim;
    std::unique_ptr<FormMain> main;

    Rig()
    {
        qputenv("ZOLT_PORTS", portDir.path().toLocal8Bit());
        modsim.start(QStringLiteral(ZOLT_MODSIM_PATH),
                     {QStringLiteral("--module"), QStringLiteral("K343@01"),
                      QStringLiteral("--port-dir"), portDir.path(), QStringLiteral("--com"),
                      QStringLiteral("1")});
        QDeadlineTimer deadline(10000);
        while (!modsim.canReadLine() && !deadline.hasExpired())
            modsim.waitForReadyRead(100);
        main = std::make_unique<FormMain>();
        main->TreeView1->add(QString(), QStringLiteral("KeyPC"), QStringLiteral("PC"),
                             QStringLiteral("pc"));
        main->TreeView1->add(QStringLiteral("KeyPC"), QStringLiteral("KeyCOM001"),
                             QStringLiteral("COM1"), QStringLiteral("close"));
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(QStringLiteral("KeyCOM001")));
        main->CmbPBaudrate->setCurrentIndex(3);
    }
    ~Rig()
    {
        main.reset();
        modsim.terminate();
        modsim.waitForFinished(5000);
    }
};

Rig *g_rig = nullptr;

void BM_ExchangesPerSecond(benchmark::State &state)
{
    g_rig->main->TextTimeOut->setText(QStringLiteral("200"));
    int answered = 0;
    for (auto _ : state) {
        QString command = QStringLiteral("$012");
        g_rig->main->trans(command, false);
        answered += g_rig->main->Instring.startsWith(QLatin1Char('!')) ? 1 : 0;
    }
    state.counters["exchanges_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["answered"] = answered;
}
BENCHMARK(BM_ExchangesPerSecond)->UseRealTime()->Iterations(300);

void BM_WaitingOnASilentBus(benchmark::State &state)
{
    // Address 05 holds nothing: every exchange waits out its 20 ms time-out.
    g_rig->main->TextTimeOut->setText(QStringLiteral("20"));
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 100; ++i) {
            QString command = QStringLiteral("$052");
            g_rig->main->trans(command, false);
        }
        const double wallSeconds = double(timer.nsecsElapsed()) / 1e9;
        state.counters["cpu_share_percent"] = 100.0 * (cpuSeconds() - cpu0) / wallSeconds;
        state.counters["wall_s_per_100"] = wallSeconds;
    }
}
BENCHMARK(BM_WaitingOnASilentBus)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Rig rig;
    g_rig = &rig;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
