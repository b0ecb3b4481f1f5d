// The live-data loop on a K343 page with all eight channels enabled, against zolt-modsim on a
// pseudo terminal.
//
// Loop overhead: the loop runs for 10 s in all, in rounds of half a second; its cycle time (the
// time over the exchanges the simulator logged, nine to a cycle) is set against the sum of the
// times of the cycle's nine exchanges, each measured alone through the same trans between the
// rounds (30 times each, the first exchanges after a round being slower), so that both see the
// same load on the machine. Near 1.0 the loop adds nothing to its exchanges.
//
// Wire time: the same with the simulator pacing its replies at 9600 bit/s, against the time the
// cycle's characters take on such a line. The simulator delivers a paced reply at the next
// whole millisecond; `sim_steps_over_wire` is what that alone makes of the ratio.
//
// Idle page: the processor share of a loop on a page with nothing to poll.

#include "BenchSupport.h"
#include "app/FormMain.h"
#include "protocol/NodeKey.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

namespace {

using bench::cpuSeconds;

const QString kKey = QStringLiteral("_0001!!01K343");
const QString kUnknownKey = QStringLiteral("_0001!!02K999");

// The cycle of a K343 page with mask FF, and the characters of each exchange on the wire:
// command and carriage return, reply and carriage return.
struct Exchange
{
    const char *command;
    int wireCharacters;
};
const Exchange kCycle[] = {
    {"$016", 5 + 6}, {"#010", 5 + 9}, {"#011", 5 + 9}, {"#012", 5 + 9}, {"#013", 5 + 9},
    {"#014", 5 + 9}, {"#015", 5 + 9}, {"#016", 5 + 9}, {"#017", 5 + 9},
};

struct Rig
{
    bench::Answers answers;
    std::unique_ptr<FormMain> main;

    Rig()
    {
        platform::setDialogs(&answers);
        main = std::make_unique<FormMain>();
        FormMain &m = *main;
        m.TreeView1->add(QString(), protocol::kPcNodeKey, QStringLiteral("PC"),
                         QStringLiteral("pc"));
        m.TreeView1->add(protocol::kPcNodeKey, protocol::comNodeKey(1), QStringLiteral("COM1"),
                         QStringLiteral("close"));
        for (const QString &key : {kKey, kUnknownKey})
            m.TreeView1->add(protocol::comNodeKey(1), key, key.mid(9), QStringLiteral("zoltKico"));
        m.CmbPBaudrate->setCurrentIndex(3); // 9600 bit/s, as the simulated modules
        m.TextTimeOut->setText(QStringLiteral("100"));
    }
    ~Rig()
    {
        main.reset();
        platform::setDialogs(nullptr);
    }

    // The page of key, as a click leaves it: a halt of the loop after a port error (the run
    // before may have left one as its simulator went away) is over.
    void showPage(const QString &key)
    {
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(key));
        main->setPageKey(key);
        main->PollingHalted = false;
    }

    // The mean time of each exchange of the cycle, made alone as the loop makes them (no
    // messages run while it waits), summed.
    double exchangesAloneMs(int rounds)
    {
        main->PollingActive = true;
        QElapsedTimer timer;
        double sum = 0;
        for (const Exchange &e : kCycle) {
            timer.start();
            for (int i = 0; i < rounds; ++i) {
                QString command = QString::fromLatin1(e.command);
                main->trans(command, false);
            }
            sum += double(timer.nsecsElapsed()) / 1e6 / rounds;
        }
        main->PollingActive = false;
        return sum;
    }

    // Runs the loop on the shown page for the given time; returns wall seconds and processor
    // seconds.
    std::pair<double, double> poll(int ms)
    {
        QTimer::singleShot(ms, main.get(), [this] { main->StopPolling = true; });
        const double cpu0 = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        main->StopPolling = false;
        QString key = main->PageKey();
        main->Polling(key);
        return {double(timer.nsecsElapsed()) / 1e9, cpuSeconds() - cpu0};
    }
};

Rig *g_rig = nullptr;

int linesLogged(const QString &logPath)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count('\n'));
}

void loopAgainstSimulator(benchmark::State &state, bool paced)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("commands.log"));
    QStringList arguments{QStringLiteral("--module"),  QStringLiteral("K343@01"),
                          QStringLiteral("--latency"), QStringLiteral("0"),
                          QStringLiteral("--log"),     logPath};
    if (paced)
        arguments << QStringLiteral("--pace");
    bench::Simulator modsim(arguments);
    if (!modsim.ready()) {
        state.SkipWithError("zolt-modsim did not come up");
        return;
    }
    Rig &rig = *g_rig;
    rig.showPage(kKey);
    constexpr int kRounds = 20;
    constexpr int kRoundMs = 500;
    const int aloneRepeats = paced ? 1 : 30;
    const double exchangesPerCycle = std::size(kCycle);
    for (auto _ : state) {
        double wall = 0, cpu = 0, aloneMs = 0;
        int exchanges = 0;
        for (int round = 0; round < kRounds; ++round) {
            const int before = linesLogged(logPath);
            const auto [roundWall, roundCpu] = rig.poll(kRoundMs);
            exchanges += linesLogged(logPath) - before;
            wall += roundWall;
            cpu += roundCpu;
            aloneMs += rig.exchangesAloneMs(aloneRepeats);
        }
        if (exchanges == 0) {
            state.SkipWithError("no exchange was logged");
            return;
        }
        aloneMs /= kRounds;
        const double cycles = exchanges / exchangesPerCycle;
        const double cycleMs = wall * 1000.0 / cycles;
        state.counters["cycles"] = cycles;
        state.counters["cycle_ms"] = cycleMs;
        state.counters["exchanges_alone_ms"] = aloneMs;
        state.counters["cycle_over_exchanges"] = cycleMs / aloneMs;
        state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
        if (paced) {
            double wireMs = 0, simulatorMs = 0;
            for (const Exchange &e : kCycle) {
                const double ms = e.wireCharacters * 10.0 * 1000.0 / 9600.0;
                wireMs += ms;
                simulatorMs += std::ceil(ms);
            }
            state.counters["wire_ms"] = wireMs;
            state.counters["cycle_over_wire"] = cycleMs / wireMs;
            state.counters["sim_steps_over_wire"] = simulatorMs / wireMs;
        }
    }
}

void BM_PollingCycleOverItsExchanges(benchmark::State &state)
{
    loopAgainstSimulator(state, false);
}
BENCHMARK(BM_PollingCycleOverItsExchanges)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_PollingCycleOverTheWire(benchmark::State &state)
{
    loopAgainstSimulator(state, true);
}
BENCHMARK(BM_PollingCycleOverTheWire)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

// A page whose model has no command list: the loop only waits.
void BM_IdlePage(benchmark::State &state)
{
    Rig &rig = *g_rig;
    rig.showPage(kUnknownKey);
    for (auto _ : state) {
        const auto [wall, cpu] = rig.poll(3000);
        state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
    }
}
BENCHMARK(BM_IdlePage)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWith(argc, argv, g_rig);
}
