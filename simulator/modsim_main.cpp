// zolt-modsim: serves a simulated bus of modules on a pseudo terminal, so that the program
// (or anything else that opens a serial device) can talk to modules without hardware.

#include "simulator/engine/Bus.h"
#include "simulator/engine/BusSpec.h"
#include "simulator/engine/Chatter.h"
#include "simulator/engine/DownloadUnit.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Set by the signal handler and read by the main loop; this type can be written whole from a
// handler, and volatile makes the loop read it afresh.
volatile std::sig_atomic_t g_stop = 0;

// Only raises the flag, since little else is allowed in a signal handler. The main loop then ends
// and main() removes the link and closes the terminal.
void onSignal(int)
{
    g_stop = 1;
}

// The steady clock does not jump when the system time is set, which would hold back replies or
// release them early. Its values have meaning only as differences within this run.
qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int baudOf(speed_t speed)
{
    // The B constants are codes that need not equal the rate they name, so they are translated one
    // by one.
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return -1; // a rate no device listens at
    }
}

// The host's bit rate: the terminal settings that the host gave the slave side, which the
// master side shares.
int hostBaud(int master)
{
    termios settings{};
    // The fallback is the rate that openPty() sets for a host that configures nothing.
    if (tcgetattr(master, &settings) != 0)
        return 9600;
    return baudOf(cfgetospeed(&settings));
}

void printHelp()
{
    std::printf(
        "Usage: zolt-modsim [OPTION...]\n"
        "Serves simulated modules on a pseudo terminal. The first line of output is the\n"
        "terminal's device path; the program runs until SIGINT or SIGTERM.\n\n"
        "%s"
        "  --link PATH                     also make PATH a symbolic link to the device\n"
        "                                  (for example ~/.config/zolt/ports/COM3)\n"
        "  --port-dir DIR --com N          the same as --link DIR/COMN\n"
        "  --log FILE                      append every command line received to FILE\n"
        "  --latency MS                    reply delay in milliseconds (default 1)\n"
        "  --pace                          replies arrive when command and reply would have\n"
        "                                  crossed a real line at the host's bit rate\n"
        "  --live MS                       live values (readings, counts, inputs) move on\n"
        "                                  every MS milliseconds\n"
        "  --chatter MS                    every MS milliseconds, traffic of another host\n"
        "                                  on the bus: a device's configuration read and\n"
        "                                  its reply, split, merged or after noise\n"
        "  --download DIR                  the main unit at address 00 takes firmware\n"
        "                                  downloads; each image it receives is written\n"
        "                                  to DIR/loader.img or DIR/firmware.img\n"
        "  --help                          this text\n\n"
        "Example: zolt-modsim --module K343@01 --module K302@07:init \\\n"
        "                     --m500 0A:36,FF,41,64 --port-dir ~/.config/zolt/ports --com 3\n",
        qPrintable(sim::deviceSpecHelp()));
}

// Zero or an empty string leaves a feature off, except for the latency, where zero is a valid
// delay.
struct Options
{
    QString link;
    QString portDir;
    int com = 0;
    QString logFile;
    int latencyMs = 1;
    bool paced = false;
    int liveStepMs = 0;
    QString downloadDir;
    int chatterMs = 0;
};

// Adds modules to the bus while it reads, in the order of the arguments. On the first bad argument
// it prints one message to stderr and gives false; the modules added before it stay on the bus.
bool parseArguments(int argc, char **argv, sim::Bus &bus, Options *options)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            printHelp();
            std::exit(0);
        }
        // The options without a value are handled above the check for a following argument, so
        // that they can also stand last.
        if (arg == QLatin1String("--pace")) {
            options->paced = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "zolt-modsim: %s needs a value (see --help)\n", qPrintable(arg));
            return false;
        }
        // Takes the next argument whatever it looks like and moves the index on, so the loop does
        // not read the value as an option.
        const QString value = args.at(++i);
        QString error;
        bool ok = true;
        if (arg == QLatin1String("--module")) {
            ok = sim::addModuleFromSpec(bus, value, &error);
        } else if (arg == QLatin1String("--m500")) {
            ok = sim::addMainUnitFromSpec(bus, value, &error);
        } else if (arg == QLatin1String("--link")) {
            options->link = value;
        } else if (arg == QLatin1String("--port-dir")) {
            options->portDir = value;
        } else if (arg == QLatin1String("--com")) {
            options->com = value.toInt(&ok);
            ok = ok && options->com > 0;
            // The message is set in advance and printed only when ok is false. For "--com 0" the
            // number parses, but the range test clears ok.
            error = QStringLiteral("--com needs a port number from 1");
        } else if (arg == QLatin1String("--log")) {
            options->logFile = value;
        } else if (arg == QLatin1String("--download")) {
            options->downloadDir = value;
        } else if (arg == QLatin1String("--live")) {
            options->liveStepMs = value.toInt(&ok);
            ok = ok && options->liveStepMs > 0;
            error = QStringLiteral("--live needs milliseconds");
        } else if (arg == QLatin1String("--chatter")) {
            options->chatterMs = value.toInt(&ok);
            ok = ok && options->chatterMs > 0;
            error = QStringLiteral("--chatter needs milliseconds");
        } else if (arg == QLatin1String("--latency")) {
            options->latencyMs = value.toInt(&ok);
            // Zero is allowed here, unlike for the other times: it asks for replies without added
            // delay.
            ok = ok && options->latencyMs >= 0;
            error = QStringLiteral("--latency needs milliseconds");
        } else {
            ok = false;
            error = QStringLiteral("unknown option %1 (see --help)").arg(arg);
        }
        if (!ok) {
            std::fprintf(stderr, "zolt-modsim: %s\n", qPrintable(error));
            return false;
        }
    }
    // An explicit --link wins over the directory form. With --port-dir /tmp/ports and --com 3 the
    // link becomes /tmp/ports/COM3. The check waits until all arguments are read, so the two
    // options may come in either order.
    if (options->link.isEmpty() && !options->portDir.isEmpty()) {
        if (options->com <= 0) {
            std::fprintf(stderr, "zolt-modsim: --port-dir needs --com\n");
            return false;
        }
        options->link = options->portDir + QStringLiteral("/COM%1").arg(options->com);
    }
    return true;
}

// Gives the master descriptor, or -1 on failure. The slave side can be opened only after grantpt()
// and unlockpt(), and O_NOCTTY keeps the terminal from becoming this process's controlling
// terminal.
int openPty(QByteArray *slavePath)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    // The name is in a buffer that a later ptsname() call may overwrite, so it is copied into
    // slavePath.
    const char *name = ptsname(master);
    if (!name)
        return -1;
    *slavePath = name;
    // Raw 8N1 at 9600, so that a host that does not set up the line itself still gets the
    // bytes unchanged.
    termios settings{};
    if (tcgetattr(master, &settings) == 0) {
        cfmakeraw(&settings);
        cfsetispeed(&settings, B9600);
        cfsetospeed(&settings, B9600);
        tcsetattr(master, TCSANOW, &settings);
    }
    // Non-blocking, so that a host that stops reading cannot stall the main loop in a write;
    // writeAll() depends on this to give up when the buffer is full.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

void appendLog(QFile &log, sim::Bus &bus)
{
    const QStringList lines = bus.log();
    if (lines.isEmpty())
        return;
    // Cleared even when no log file is open, so that the bus's list does not grow through a long
    // run.
    bus.clearLog();
    if (!log.isOpen())
        return;
    for (const QString &line : lines)
        log.write(line.toLatin1() + '\n');
    // Flushed after each batch, so that the file can be followed while the simulator runs.
    log.flush();
}

// A write may take only part of the bytes: if 6 of 10 are accepted, the next turn offers the
// remaining 4. An interrupted call is repeated.
void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return; // no reader, or its buffer is full: the bytes are lost as on a wire
        }
    }
}

} // namespace

// Returns 2 for bad arguments or an unsuitable set of modules, 1 when the terminal, log or link
// cannot be set up, and 0 after a stop signal.
int main(int argc, char **argv)
{
    sim::Bus bus;
    Options options;
    if (!parseArguments(argc, argv, bus, &options))
        return 2;
    bus.setLatencyMs(options.latencyMs);
    bus.setPaced(options.paced);

    std::unique_ptr<sim::DownloadUnit> downloads;
    if (!options.downloadDir.isEmpty()) {
        // The modules were put on the bus by parseArguments(), so the unit can be looked up now.
        // It has to exist and be a main unit before downloads can be attached to it.
        sim::Module *unit = bus.module(0);
        if (!unit || !unit->isMainUnit()) {
            std::fprintf(stderr, "zolt-modsim: --download needs a main unit at address 00\n");
            return 2;
        }
        downloads = std::make_unique<sim::DownloadUnit>(bus, *unit);
        downloads->saveImagesIn(options.downloadDir);
    }

    QByteArray slavePath;
    const int master = openPty(&slavePath);
    if (master < 0) {
        std::perror("zolt-modsim: pseudo terminal");
        return 1;
    }
    // The terminal side stays open here as well, so that the master side never reads as hung
    // up between two hosts and the poll below sleeps until a host writes: a host that opens
    // the terminal for every command finds the simulator awake at once.
    const int keeper = ::open(slavePath.constData(), O_RDWR | O_NOCTTY);
    if (keeper < 0) {
        std::perror("zolt-modsim: pseudo terminal");
        return 1;
    }

    QFile log(options.logFile);
    if (!options.logFile.isEmpty() && !log.open(QIODevice::Append | QIODevice::WriteOnly)) {
        std::fprintf(stderr, "zolt-modsim: cannot open log %s\n", qPrintable(options.logFile));
        return 1;
    }

    const QByteArray linkPath = options.link.toLocal8Bit();
    if (!linkPath.isEmpty()) {
        struct stat info
        {
        };
        // lstat() looks at the link itself, so a link left over from an earlier run is found even
        // when its terminal no longer exists. Only a symbolic link is replaced; with an ordinary
        // file at that path symlink() fails and the program stops without touching it.
        if (lstat(linkPath.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            unlink(linkPath.constData());
        if (symlink(slavePath.constData(), linkPath.constData()) != 0) {
            std::perror("zolt-modsim: link");
            return 1;
        }
    }

    struct sigaction action
    {
    };
    // The flags stay zero, so the calls are not restarted after a signal: poll() returns early and
    // the loop sees g_stop.
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A write to a pipe without a reader then returns an error instead of ending the process
    // before the link is removed.
    std::signal(SIGPIPE, SIG_IGN);

    // Printed once the link exists, so a script that waits for this line can use either path.
    // Without the flush the line would stay in the buffer when stdout is a pipe.
    std::printf("%s\n", slavePath.constData());
    std::fflush(stdout);

    std::unique_ptr<sim::Chatter> chatter;
    if (options.chatterMs > 0)
        chatter = std::make_unique<sim::Chatter>(bus, options.chatterMs);

    std::vector<sim::Output> pending; // in order of arrival time
    int liveStep = 0;
    qint64 nextLiveStep = nowMs() + options.liveStepMs;
    while (!g_stop) {
        qint64 now = nowMs();
        if (options.liveStepMs > 0 && now >= nextLiveStep) {
            sim::stepLiveValues(bus, ++liveStep);
            // Counted from now and not from the missed moment, so a delay is not followed by a
            // burst of steps: with a step of 1000, one due at 5000 but run at 5030 puts the next
            // at 6030.
            nextLiveStep = now + options.liveStepMs;
        }
        if (chatter) {
            const std::vector<sim::Output> traffic = chatter->due(now);
            pending.insert(pending.end(), traffic.begin(), traffic.end());
            // The loop below looks only at the front, so the list has to be sorted after every
            // insertion. Outputs with equal times keep their order.
            std::stable_sort(
                pending.begin(), pending.end(),
                [](const sim::Output &a, const sim::Output &b) { return a.atMs < b.atMs; });
        }
        // The sleep ends at the earliest of the next output, the next chatter and the next live
        // step. At 1000, with an output due at 1040 and a live step at 1015, the timeout is 15.
        qint64 next = pending.empty() ? now + 250 : pending.front().atMs;
        if (chatter)
            next = std::min(next, chatter->nextDueMs());
        if (options.liveStepMs > 0)
            next = std::min(next, nextLiveStep);
        // Something overdue gives 0 and not a negative timeout, with which poll() would wait
        // without limit. The cap of 250 bounds the delay when a signal arrives just between the
        // test of g_stop and the poll.
        const int timeout = int(std::clamp<qint64>(next - now, 0, 250));

        pollfd fd{master, POLLIN, 0};
        const int ready = poll(&fd, 1, timeout);
        if (g_stop)
            break;
        // Taken again after the sleep, so that the bus gets the moment at which the bytes were
        // found and not the one before the wait.
        now = nowMs();
        if (ready > 0 && (fd.revents & POLLIN)) {
            char buffer[4096];
            // What does not fit in the buffer stays in the terminal, and the next poll returns at
            // once for it.
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                // The host's rate is read for each batch, so a change of the line settings counts
                // from the next bytes received.
                std::vector<sim::Output> outputs =
                    bus.receive(QByteArray(buffer, n), now, hostBaud(master));
                pending.insert(pending.end(), outputs.begin(), outputs.end());
                std::stable_sort(
                    pending.begin(), pending.end(),
                    [](const sim::Output &a, const sim::Output &b) { return a.atMs < b.atMs; });
                appendLog(log, bus);
            }
        }
        // The clock is read for each output, so one that falls due while another is being written
        // still goes out in this pass. The first that is not yet due ends the loop, as the list is
        // sorted.
        while (!pending.empty() && pending.front().atMs <= nowMs()) {
            writeAll(master, pending.front().bytes);
            pending.erase(pending.begin());
        }
    }

    // The link is removed while the terminal is still open, so the path does not lead to a closed
    // device in between. Outputs still pending at the stop are dropped.
    if (!linkPath.isEmpty())
        unlink(linkPath.constData());
    close(keeper);
    close(master);
    return 0;
}
