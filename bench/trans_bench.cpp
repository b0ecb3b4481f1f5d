// Exchanges through the main window's command link against zolt-modsim on a pseudo terminal:
// how many exchanges a second (the port is opened and closed for each one), and how much
// processor time the link costs while it waits out time-outs on a silent bus.

#include "BenchSupport.h"
#include "app/FormMain.h"

#include <QElapsedTimer>

namespace {

using bench::cpuSeconds;

struct Rig
{
    bench::Simulator modsim{{QStringLiteral("--module"), QStringLiteral("K343@01")}};
    std::unique_ptr<FormMain> main;

    Rig()
    {
        main = std::make_unique<FormMain>();
        main->TreeView1->add(QString(), QStringLiteral("KeyPC"), QStringLiteral("PC"),
                             QStringLiteral("pc"));
        main->TreeView1->add(QStringLiteral("KeyPC"), QStringLiteral("KeyCOM001"),
                             QStringLiteral("COM1"), QStringLiteral("close"));
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(QStringLiteral("KeyCOM001")));
        main->CmbPBaudrate->setCurrentIndex(3);
    }
    ~Rig() { main.reset(); }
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
    return bench::runWith(argc, argv, g_rig);
}
