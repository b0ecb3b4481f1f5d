// The exchange engine against zolt-modsim on a pseudo terminal, without any window.
//
// Overhead: each iteration makes one exchange as the main window does (port opened, command
// sent, reply awaited, port closed) and one bare exchange on a descriptor held open, which
// costs the simulator's reply time and the terminal's own hops and nothing of ours. The two
// alternate, so both see the same load on the machine; the difference is what an exchange
// costs on top of the wire. Once with COM1 in a port directory, once as the first port of the
// system's list.
//
// Waiting: the processor share while 100 exchanges wait out a 20 ms time-out on a silent bus.

#include "BenchSupport.h"
#include "link/Exchange.h"
#include "platform/CommPort.h"
#include "platform/PortDirectory.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using bench::cpuSeconds;

// The device itself, held open, for exchanges that cost nothing but the wire.
class BareTerminal
{
public:
    explicit BareTerminal(const QString &device)
        : m_fd(::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY))
    {
        termios t{};
        if (m_fd >= 0 && tcgetattr(m_fd, &t) == 0) {
            cfmakeraw(&t);
            cfsetispeed(&t, B9600);
            cfsetospeed(&t, B9600);
            tcsetattr(m_fd, TCSANOW, &t);
        }
    }
    ~BareTerminal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool exchange(const QByteArray &line)
    {
        if (::write(m_fd, line.constData(), size_t(line.size())) != line.size())
            return false;
        char buffer[256];
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0)
                return false;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            if (buffer[n - 1] == '\r')
                return true;
        }
    }

private:
    int m_fd;
};

class ListedPorts : public platform::SystemPorts
{
public:
    QStringList list() override { return devices; }
    QStringList devices;
};

struct Rig
{
    // Replies leave the simulator as soon as the command is in: no latency of its own.
    bench::Simulator modsim{{QStringLiteral("--module"), QStringLiteral("K343@01"),
                             QStringLiteral("--latency"), QStringLiteral("0")}};
    ListedPorts system;
    QByteArray portDirectory = qgetenv("ZOLT_PORTS");
};

Rig *g_rig = nullptr;

commlink::ExchangeResult exchangeOnCom1(platform::CommPort &port, const QByteArray &line,
                                        const commlink::ExchangeOptions &options)
{
    port.setCommPort(1);
    port.setSettings(QStringLiteral("9600,N,8,1"));
    port.setPortOpen(true);
    const commlink::ExchangeResult result = commlink::exchange(port, line, options);
    port.setPortOpen(false);
    return result;
}

void BM_ExchangeOverhead(benchmark::State &state)
{
    const bool portDirectory = state.range(0) == 1;
    state.SetLabel(portDirectory ? "COM1 in a port directory" : "COM1 in the system's list");
    if (!g_rig->modsim.ready()) {
        state.SkipWithError("zolt-modsim did not come up");
        return;
    }
    const QString device = QFile::symLinkTarget(QString::fromLocal8Bit(g_rig->portDirectory) +
                                                QStringLiteral("/COM1"));
    if (portDirectory) {
        qputenv("ZOLT_PORTS", g_rig->portDirectory);
    } else {
        qputenv("ZOLT_PORTS", g_rig->portDirectory + "/no-port-directory");
        g_rig->system.devices = {device};
        platform::setSystemPorts(&g_rig->system);
    }

    platform::CommPort port;
    commlink::ExchangeOptions options;
    options.timeoutMs = 200;
    options.pumpMessages = [] {
        return true;
    }; // as the main window outside polling
    const QByteArray line = "$012\r";
    qint64 ourNs = 0, bareNs = 0;
    int answered = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        answered += exchangeOnCom1(port, line, options).replied() ? 1 : 0;
        ourNs += timer.nsecsElapsed();
        BareTerminal bare(device); // opened outside the timing: it costs only the wire
        timer.start();
        answered += bare.exchange(line) ? 1 : 0;
        bareNs += timer.nsecsElapsed();
    }
    platform::setSystemPorts(nullptr);
    qputenv("ZOLT_PORTS", g_rig->portDirectory);

    const double n = double(state.iterations());
    state.counters["exchange_ms"] = double(ourNs) / n / 1e6;
    state.counters["wire_ms"] = double(bareNs) / n / 1e6;
    state.counters["overhead_ms"] = double(ourNs - bareNs) / n / 1e6;
    state.counters["exchange_over_wire"] = double(ourNs) / double(bareNs);
    state.counters["answered"] = answered;
}
BENCHMARK(BM_ExchangeOverhead)->Arg(1)->Arg(0)->UseRealTime()->Iterations(500);

void BM_WaitingOnASilentBus(benchmark::State &state)
{
    // Address 05 holds nothing: every exchange waits out its 20 ms time-out.
    platform::CommPort port;
    commlink::ExchangeOptions options;
    options.timeoutMs = 20;
    options.pumpMessages = [] {
        return true;
    };
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 100; ++i)
            exchangeOnCom1(port, "$052\r", options);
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
