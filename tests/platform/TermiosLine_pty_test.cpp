// The serial line over a real pseudo terminal served by zolt-modsim: what it leaves on the
// device, and how it tells a free port from one that another program holds.

#include "platform/TermiosLine.h"
#include "support/EventWaits.h"
#include "support/ModsimProcess.h"
#include "support/PortHolders.h"
#include "support/UserFileFixtures.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

class TermiosLinePty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(portDir.isValid());
        ASSERT_TRUE(modsim.start(portDir.path(), 1,
                                 {QStringLiteral("--module"), QStringLiteral("K343@01")}))
            << qPrintable(modsim.error());
    }

    // A descriptor of the device of our own, as another program would have it.
    int openDevice() const
    {
        return ::open(QFile::encodeName(modsim.devicePath()).constData(),
                      O_RDWR | O_NOCTTY | O_NONBLOCK);
    }

    QTemporaryDir portDir;
    ModsimProcess modsim;
    platform::LineSettings settings; // 9600,N,8,1
};

TEST_F(TermiosLinePty, ExchangesRawBytesAndLeavesTheDeviceAsItFoundIt)
{
    const int other = openDevice();
    ASSERT_GE(other, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(other, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    cfsetospeed(&before, B19200);
    cfsetispeed(&before, B19200);
    ASSERT_EQ(tcsetattr(other, TCSANOW, &before), 0);

    platform::TermiosLine line(modsim.devicePath());
    ASSERT_EQ(line.open(settings), 0);
    termios during{};
    ASSERT_EQ(tcgetattr(other, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), speed_t(B9600));
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    // The line's hold is its advisory lock alone: exclusive mode is never set by it, so it is
    // never cleared from under another program either.
    int exclusive = 1;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);

    EXPECT_TRUE(line.write("$012\r"));
    QByteArray reply;
    while (!reply.endsWith('\r') && line.waitForInput(2000))
        reply += line.readAll();
    EXPECT_EQ(reply, "!01080600\r");

    line.close();
    termios after{};
    ASSERT_EQ(tcgetattr(other, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), speed_t(B19200));
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
    exclusive = 1;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(other);
}

TEST_F(TermiosLinePty, PortHeldByAnotherProgramIsAlreadyOpen)
{
    platform::TermiosLine line(modsim.devicePath());
    {
        // Another instance of this program, or a terminal program that locks the device.
        platform::TermiosLine otherInstance(modsim.devicePath());
        ASSERT_EQ(otherInstance.open(settings), 0);
        EXPECT_EQ(line.open(settings), platform::kCommPortAlreadyOpen);
    }
    EXPECT_EQ(line.open(settings), 0);
    line.close();

    const int locker = openDevice();
    ASSERT_EQ(::flock(locker, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(line.open(settings), platform::kCommPortAlreadyOpen);
    ::close(locker);

    // A lock file of the UUCP convention names the holder; once it has ended the lock is stale.
    const QString lockPath = QStringLiteral("/var/lock/LCK..") +
                             modsim.devicePath().mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
    if (!QFileInfo(QStringLiteral("/var/lock")).isWritable())
        GTEST_SKIP() << "no lock directory to write to";
    struct Case
    {
        QByteArray text;
        int expected;
    } cases[] = {
        {QByteArray::number(qint64(::getpid())).rightJustified(10) + '\n', 8005},
        {QByteArray::number(qint64(::getpid())) + "\nzolt\nhost\n", 8005},
        {"2147483646\n", 0}, // a process that does not exist
        {"garbage", 8005},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(c.text);
        lock.close();
        EXPECT_EQ(line.open(settings), c.expected);
        line.close();
        QFile::remove(lockPath);
    }
}

// A lock file that is no regular file (a FIFO that anyone can make in the temporary folder) is
// no lock, and is never opened: opening a FIFO would wait for a writer at every exchange.
TEST_F(TermiosLinePty, LockNameThatIsNoRegularFileIsPassedOver)
{
    TestFifo fifo(QDir::tempPath() + QStringLiteral("/LCK..") +
                  modsim.devicePath().mid(5).replace(QLatin1Char('/'), QLatin1Char('_')));
    ASSERT_TRUE(fifo.made());
    platform::TermiosLine line(modsim.devicePath());
    EXPECT_EQ(line.open(settings), 0);
    line.close();
    EXPECT_FALSE(fifo.rescued());
}

// Exclusive mode belongs to the device, and another program's is its hold: found set (which
// the superuser's open does not stop), set right after the line opened the device, or set
// while the line has it open. The line never clears it: the program keeps its hold, and the
// next open reports the port held. Once the holder is gone the device opens again.
TEST_F(TermiosLinePty, ExclusiveModeOfAnotherProgramIsItsHold)
{
    enum class Taken { BeforeTheOpen, InTheGap, WhileOpen };
    for (const Taken taken : {Taken::BeforeTheOpen, Taken::InTheGap, Taken::WhileOpen}) {
        SCOPED_TRACE(int(taken));
        ExclusiveHolder holder;
        platform::TermiosLine line(modsim.devicePath());
        switch (taken) {
        case Taken::BeforeTheOpen:
            ASSERT_TRUE(holder.start(modsim.devicePath()));
            EXPECT_EQ(line.open(settings), platform::kCommPortAlreadyOpen);
            break;
        case Taken::InTheGap:
            platform::TermiosLine::setOpenedHook(
                [&](const QString &path) { ASSERT_TRUE(holder.start(path)); });
            EXPECT_EQ(line.open(settings), platform::kCommPortAlreadyOpen);
            platform::TermiosLine::setOpenedHook({});
            break;
        case Taken::WhileOpen:
            // A program that has the device open too, and sets exclusive mode in the middle
            // of the line's exchange: only that exchange overlaps its use.
            ASSERT_TRUE(holder.start(modsim.devicePath(), false));
            ASSERT_EQ(line.open(settings), 0);
            ASSERT_TRUE(holder.takeExclusive());
            EXPECT_TRUE(line.write("$012\r"));
            line.close();
            break;
        }
        EXPECT_FALSE(line.isOpen());
        EXPECT_TRUE(holder.stillExclusive());
        EXPECT_EQ(line.open(settings), platform::kCommPortAlreadyOpen);
        EXPECT_TRUE(holder.stillExclusive());
        holder.release();
        EXPECT_EQ(line.open(settings), 0);
        line.close();
    }
}

// A lock file that appears while the line has the device open is another program's taking
// the port in the middle of an exchange: the next open finds it, and the line has left
// nothing on the device meanwhile (no exclusive mode that would hold the port for everyone).
TEST_F(TermiosLinePty, LockFileThatAppearsWhileOpenIsFoundAtTheNextOpen)
{
    const QString lockPath = QDir::tempPath() + QStringLiteral("/LCK..") +
                             modsim.devicePath().mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
    struct LockFile
    {
        QString path;
        ~LockFile() { QFile::remove(path); }
    } lock{lockPath};
    platform::TermiosLine::setOpenedHook([&](const QString &) {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(qint64(::getpid())) + '\n');
    });
    platform::TermiosLine line(modsim.devicePath());
    line.open(settings);
    platform::TermiosLine::setOpenedHook({});
    line.close();

    const int other = openDevice();
    ASSERT_GE(other, 0);
    int exclusive = 1;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(other);
    EXPECT_EQ(line.open(settings), platform::kCommPortAlreadyOpen);
    ASSERT_TRUE(QFile::remove(lockPath));
    EXPECT_EQ(line.open(settings), 0);
}

// A device that cannot serve (not a terminal, failing at open) is a failure of the device,
// which the port control reports as an invalid port.
TEST_F(TermiosLinePty, DeviceThatCannotServeIsADeviceFailure)
{
    QFile plain(portDir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    LockedPseudoTerminal locked; // opening it fails with an input/output error
    for (const QString &path :
         {plain.fileName(), QStringLiteral("/dev/null"), locked.devicePath()}) {
        SCOPED_TRACE(path.toStdString());
        platform::TermiosLine line(path);
        EXPECT_EQ(line.open(settings), platform::kCommDeviceFailure);
        EXPECT_FALSE(line.isOpen());
    }
    EXPECT_EQ(plain.size(), 0);
}

// A hung-up device reads as ready and gives nothing: its listener hears of it once, and the
// line has failed (no stream of receive events for nothing).
TEST_F(TermiosLinePty, HangUpFailsTheLineForItsListener)
{
    platform::TermiosLine line(modsim.devicePath());
    ASSERT_EQ(line.open(settings), 0);
    int events = 0;
    QObject::connect(&line, &platform::SerialLine::readyRead, [&] {
        ++events;
        line.readAll();
    });
    modsim.stop();
    EXPECT_TRUE(waitInEventLoop([&] { return line.hasFailed(); }, 5000));
    waitInEventLoop([] { return false; }, 100);
    EXPECT_EQ(events, 1);
}

TEST_F(TermiosLinePty, ReceiveEventComesFromTheEventLoop)
{
    platform::TermiosLine line(modsim.devicePath());
    ASSERT_EQ(line.open(settings), 0);
    QEventLoop loop;
    QByteArray received;
    QObject::connect(&line, &platform::SerialLine::readyRead, &loop, [&] {
        received += line.readAll();
        if (received.endsWith('\r'))
            loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    ASSERT_TRUE(line.write("$012\r"));
    loop.exec();
    EXPECT_EQ(received, "!01080600\r");
}

TEST_F(TermiosLinePty, MissingDeviceIsAnInvalidPort)
{
    platform::TermiosLine line(portDir.filePath(QStringLiteral("no-such-device")));
    EXPECT_EQ(line.open(settings), platform::kCommInvalidPort);
    EXPECT_FALSE(line.isOpen());
}

TEST_F(TermiosLinePty, DeviceGoneWhileOpenFailsTheLine)
{
    platform::TermiosLine line(modsim.devicePath());
    ASSERT_EQ(line.open(settings), 0);
    modsim.stop();
    EXPECT_FALSE(line.waitForInput(2000));
    EXPECT_TRUE(line.hasFailed());
    EXPECT_FALSE(line.write("$012\r"));
}

} // namespace
