// The bus search of a whole port against zolt-modsim on a pseudo terminal with nothing on the
// bus. Every address then costs two name queries that wait out the reply time-out, so the
// search is bounded by time-outs, not by processor time: the benchmark reports its wall time
// against 256 x 2 x time-out and the share of one processor it used meanwhile.

#include "BenchSupport.h"
#include "app/FormMain.h"

#include <QElapsedTimer>

namespace {

using bench::cpuSeconds;

struct Rig
{
    bench::Simulator modsim{{}}; // an empty bus: nothing answers at any address
    bench::Answers answers;      // the search starts at address 0 and its advice is acknowledged
    std::unique_ptr<FormMain> main;
    bool ready = false;

    Rig()
    {
        answers.inputText = QStringLiteral("0");
        platform::setDialogs(&answers);
        main = std::make_unique<FormMain>();
        // Start-up finds COM1, selects it and sets the platform's default time-out.
        ready = modsim.ready() && main->Form_Load();
    }
    ~Rig()
    {
        main.reset();
        platform::setDialogs(nullptr);
    }
};

Rig *g_rig = nullptr;

void BM_SearchOfAnEmptyBus(benchmark::State &state)
{
    if (!g_rig->ready) {
        state.SkipWithError("zolt-modsim or the start-up did not come up");
        return;
    }
    FormMain &main = *g_rig->main;
    const double timeoutMs = main.TextTimeOut->text().toDouble();
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        main.Search_Click();
        const double wallSeconds = double(timer.nsecsElapsed()) / 1e9;
        const double boundSeconds = 256 * 2 * timeoutMs / 1000.0;
        state.counters["timeout_ms"] = timeoutMs;
        state.counters["wall_s"] = wallSeconds;
        state.counters["bound_s"] = boundSeconds;
        state.counters["wall_over_bound"] = wallSeconds / boundSeconds;
        state.counters["cpu_share_percent"] = 100.0 * (cpuSeconds() - cpu0) / wallSeconds;
        state.counters["advice_boxes"] = g_rig->answers.boxes;
    }
}
BENCHMARK(BM_SearchOfAnEmptyBus)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWith(argc, argv, g_rig);
}
