// zolt-modsim end to end: the real program on a real pseudo terminal, talked to with plain
// POSIX calls.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

class Terminal
{
public:
    explicit Terminal(const QByteArray &path) : m_fd(::open(path.constData(), O_RDWR | O_NOCTTY)) {}
    ~Terminal()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }

    bool setRate(speed_t speed)
    {
        termios settings{};
        if (tcgetattr(m_fd, &settings) != 0)
            return false;
        cfmakeraw(&settings);
        cfsetispeed(&settings, speed);
        cfsetospeed(&settings, speed);
        return tcsetattr(m_fd, TCSANOW, &settings) == 0;
    }

    // Writes the line and a carriage return; returns what comes back up to and including a
    // carriage return, or whatever arrived within timeoutMs.
    QByteArray exchange(const QByteArray &line, int timeoutMs = 2000)
    {
        const QByteArray bytes = line + '\r';
        if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            return "write failed";
        QByteArray reply;
        while (!reply.endsWith('\r')) {
            pollfd fd{m_fd, POLLIN, 0};
            if (poll(&fd, 1, timeoutMs) <= 0)
                break;
            char buffer[256];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            reply.append(buffer, n);
        }
        return reply;
    }

private:
    int m_fd = -1;
};

} // namespace

TEST(ModsimPty, ServesTheBusOnAPseudoTerminal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath("ports/COM3");
    const QString log = dir.filePath("modsim.log");
    ASSERT_TRUE(QDir(dir.path()).mkpath("ports"));

    QProcess modsim;
    modsim.start(ZOLT_MODSIM_PATH,
                 {"--module", "K343@01", "--module", "K302@07:init", "--m500", "0A:36,FF,41",
                  "--port-dir", dir.filePath("ports"), "--com", "3", "--log", log});
    ASSERT_TRUE(modsim.waitForStarted(5000));
    ASSERT_TRUE(modsim.waitForReadyRead(5000));
    const QByteArray device = modsim.readLine().trimmed();
    ASSERT_TRUE(device.startsWith("/dev/")) << device.constData();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QString::fromLocal8Bit(device));

    {
        Terminal terminal(device);
        ASSERT_TRUE(terminal.isOpen());
        ASSERT_TRUE(terminal.setRate(B9600));
        EXPECT_EQ(terminal.exchange("$012"), "!01080600\r");
        EXPECT_EQ(terminal.exchange("$00M"), "!00ZOLTK302\r");
        EXPECT_EQ(terminal.exchange("$0AT"), "!0A36FF41\r");
        // The host's rate is taken from the terminal: at 19200 nobody hears.
        ASSERT_TRUE(terminal.setRate(B19200));
        EXPECT_EQ(terminal.exchange("$012", 200), "");
    }
    {
        // A second host session on the same terminal.
        Terminal terminal(device);
        ASSERT_TRUE(terminal.setRate(B9600));
        EXPECT_EQ(terminal.exchange("$01F"), "!01A1.20\r");
    }

    modsim.terminate();
    ASSERT_TRUE(modsim.waitForFinished(5000));
    EXPECT_EQ(modsim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(modsim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(link) || QFileInfo(link).isSymLink());

    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(logFile.readAll(), "$012\n$00M\n$0AT\n$012\n$01F\n");
}

TEST(ModsimPty, RejectsABadDeviceDescription)
{
    QProcess modsim;
    modsim.start(ZOLT_MODSIM_PATH, {"--module", "K343"});
    ASSERT_TRUE(modsim.waitForFinished(5000));
    EXPECT_EQ(modsim.exitCode(), 2);
    EXPECT_TRUE(modsim.readAllStandardError().contains("MODEL@AA"));
}

// --live moves the readings on while the simulator runs; --pace holds each reply back until
// command and reply would have crossed the line at the terminal's rate.
TEST(ModsimPty, LiveValuesAndPacedReplies)
{
    QProcess modsim;
    modsim.start(ZOLT_MODSIM_PATH,
                 {"--module", "K302@01", "--live", "20", "--pace", "--latency", "0"});
    ASSERT_TRUE(modsim.waitForStarted(5000));
    ASSERT_TRUE(modsim.waitForReadyRead(5000));
    const QByteArray device = modsim.readLine().trimmed();
    {
        Terminal terminal(device);
        ASSERT_TRUE(terminal.setRate(B9600));
        const QByteArray first = terminal.exchange("#01");
        QThread::msleep(100);
        const QByteArray later = terminal.exchange("#01");
        EXPECT_TRUE(first.startsWith(">") && later.startsWith(">")) << first.constData();
        EXPECT_NE(first, later);

        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(terminal.exchange("$012"), "!01000600\r");
        // 15 characters of ten bits at 9600 bit/s.
        EXPECT_GE(timer.elapsed(), 15);
    }
    modsim.terminate();
    ASSERT_TRUE(modsim.waitForFinished(5000));
}
