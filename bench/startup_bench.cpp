// Start-up to the shown main window: without a port directory, when the probe goes through
// the system's own serial ports, and with a port directory of one entry (zolt-modsim as
// COM1). The two alternate within one run; the machine's terminals (the entries of
// /sys/class/tty, which the system's port list looks through) are counted beside the figure.

#include "BenchSupport.h"
#include "app/FormMain.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QElapsedTimer>

namespace {

struct Rig
{
    bench::Simulator modsim{{QStringLiteral("--module"), QStringLiteral("K343@01")}};
    QByteArray portDirectory = qgetenv("ZOLT_PORTS");
    QTemporaryDir scratch;
    bench::Answers answers; // the box of a machine without any serial port

    Rig()
    {
        platform::setDialogs(&answers);
        platform::setInstanceLockPath(scratch.filePath(QStringLiteral("zolt.lock")));
    }
    ~Rig()
    {
        platform::setInstanceLockPath(QString());
        platform::setDialogs(nullptr);
    }
};

Rig *g_rig = nullptr;

// One start of the program as main() makes it; returns its milliseconds and the ports listed.
double startOnce(bool portDirectory, int *ports)
{
    qputenv("ZOLT_PORTS",
            portDirectory ? g_rig->portDirectory : g_rig->portDirectory + "/no-port-directory");
    QElapsedTimer timer;
    timer.start();
    {
        FormMain window;
        if (window.Form_Initialize() && window.Form_Load()) {
            window.show();
            QCoreApplication::processEvents();
        }
        *ports = int(window.PortTable.size()) - 1;
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        qputenv("ZOLT_PORTS", g_rig->portDirectory);
        return ms;
    }
}

void BM_StartUpToTheMainWindow(benchmark::State &state)
{
    if (!g_rig->modsim.ready()) {
        state.SkipWithError("zolt-modsim did not come up");
        return;
    }
    int ports = 0, systemPorts = 0;
    // The first window of a process also pays for loading fonts and styles.
    const double firstMs = startOnce(true, &ports);
    double withMs = 0, withoutMs = 0;
    for (auto _ : state) {
        withMs += startOnce(true, &ports);
        withoutMs += startOnce(false, &systemPorts);
    }
    const double n = double(state.iterations());
    state.counters["ttys"] = QDir(QStringLiteral("/sys/class/tty"))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                 .size();
    state.counters["system_ports"] = systemPorts;
    state.counters["first_start_ms"] = firstMs;
    state.counters["with_directory_ms"] = withMs / n;
    state.counters["without_directory_ms"] = withoutMs / n;
    state.counters["without_over_with"] = withoutMs / withMs;
    state.counters["boxes"] = g_rig->answers.boxes;
}
BENCHMARK(BM_StartUpToTheMainWindow)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWith(argc, argv, g_rig);
}
