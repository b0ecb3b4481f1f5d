// The terminal's continuous sending of a command file that holds nothing: every cycle opens the
// file, finds no line and sends nothing. The figure is the processor share of the run over one
// second of wall time (a run that did not wait between such cycles would take a whole core).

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

void BM_ContinuousSendOfAnEmptyFile(benchmark::State &state)
{
    FormMain main;
    main.PopFormComPort = 1;
    main.Terminal_Click();
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->OptionSel[1]->click();
    terminal->TextFileName->setText(g_rig->emptyFile);
    for (auto _ : state) {
        QTimer::singleShot(1000, terminal, [terminal] { terminal->CmdStop_Click(); });
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        terminal->CmdContinueSend_Click();
        const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
        state.counters["cpu_share_percent"] = 100.0 * (cpuSeconds() - cpu0) / wallSeconds;
        state.counters["wall_s"] = wallSeconds;
    }
    state.counters["boxes"] = g_rig->answers.boxes;
    terminal->unload();
}
BENCHMARK(BM_ContinuousSendOfAnEmptyFile)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWith(argc, argv, g_rig);
}
