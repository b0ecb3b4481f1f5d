// The terminal's continuous sending.
//
// Of a command file that holds nothing: every cycle opens the file, finds no line and sends
// nothing. The figure is the processor share of the run over one second of wall time (a run
// that did not wait between such cycles would take a whole core).
//
// Of "$012" to a module that answers at once (zolt-modsim --latency 0), Ring Buffer on, for
// five seconds with the window shown (the 1,000,000-character log fills and empties): the
// exchanges per second, and the share of a core that the log takes (log_cpu_percent): the
// run's processor time less what its exchanges cost when made alone through the same exchange
// right after it, over the run's wall time; the same per exchange (log_cpu_ms_per_exchange),
// which does not depend on the pace. The run's whole share is beside it (run_cpu_percent);
// with a module that answers at once it is high by nature, since nothing but the exchanges
// paces the run.

#include "BenchSupport.h"
#include "app/FormMain.h"
#include "platform/Dialogs.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

using bench::cpuSeconds;

struct Rig
{
    Rig()
    {
        qputenv("ZOLT_PORTS", ports.path().toLocal8Bit());
        platform::setDialogs(&answers);
        QFile file(ports.filePath(QStringLiteral("empty.txt")));
        file.open(QIODevice::WriteOnly);
        emptyFile = file.fileName();
    }
    ~Rig() { platform::setDialogs(nullptr); }

    QTemporaryDir ports;
    bench::Answers answers;
    QString emptyFile;
};

Rig *g_rig = nullptr;

// A continuous run of the terminal, stopped after ms milliseconds: its wall and processor time.
struct Run
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
};
Run continueSendFor(FormFull_Screen *terminal, int ms)
{
    QTimer::singleShot(ms, terminal, [terminal] { terminal->CmdStop_Click(); });
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    terminal->CmdContinueSend_Click();
    return {double(wall.nsecsElapsed()) / 1e9, cpuSeconds() - cpu0};
}

void BM_ContinuousSendOfAnEmptyFile(benchmark::State &state)
{
    FormMain main;
    main.PopFormComPort = 1;
    main.Terminal_Click();
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->OptionSel[1]->click();
    terminal->TextFileName->setText(g_rig->emptyFile);
    for (auto _ : state) {
        const Run run = continueSendFor(terminal, 1000);
        state.counters["cpu_share_percent"] = 100.0 * run.cpuSeconds / run.wallSeconds;
        state.counters["wall_s"] = run.wallSeconds;
    }
    state.counters["boxes"] = g_rig->answers.boxes;
    terminal->unload();
}
BENCHMARK(BM_ContinuousSendOfAnEmptyFile)->UseRealTime()->Iterations(3);

void BM_ContinuousSendToAModuleThatAnswersAtOnce(benchmark::State &state)
{
    bench::Simulator modsim({QStringLiteral("--module"), QStringLiteral("K343@01"),
                             QStringLiteral("--latency"), QStringLiteral("0")});
    if (!modsim.ready()) {
        state.SkipWithError("zolt-modsim did not start");
        return;
    }
    FormMain main;
    main.TextTimeOut->setText(QStringLiteral("100"));
    main.CmbPBaudrate->setCurrentIndex(3);
    main.PopFormComPort = 1;
    main.Terminal_Click();
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->TextCommand->setText(QStringLiteral("$012"));
    terminal->OptRingBuffer->setChecked(true);
    for (auto _ : state) {
        const Run run = continueSendFor(terminal, 5000);
        const qint64 exchanges = terminal->SendCounter;

        // The same exchanges alone, for a second.
        main.pinnedPort = 1;
        qint64 alone = 0;
        const double aloneCpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < 1000) {
            QString command = QStringLiteral("$012");
            main.trans(command, false);
            ++alone;
        }
        const double cpuPerExchange = (cpuSeconds() - aloneCpu0) / double(alone);
        main.pinnedPort = 0;

        const double logCpu = run.cpuSeconds - double(exchanges) * cpuPerExchange;
        state.counters["exchanges_per_s"] = double(exchanges) / run.wallSeconds;
        state.counters["log_cpu_percent"] = 100.0 * logCpu / run.wallSeconds;
        state.counters["log_cpu_ms_per_exchange"] = 1000.0 * logCpu / double(exchanges);
        state.counters["run_cpu_percent"] = 100.0 * run.cpuSeconds / run.wallSeconds;
    }
    state.counters["boxes"] = g_rig->answers.boxes;
    terminal->unload();
}
BENCHMARK(BM_ContinuousSendToAModuleThatAnswersAtOnce)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWith(argc, argv, g_rig);
}
