#include "platform/TermiosLine.h"

#include "platform/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

bool speedFor(int baudRate, speed_t *speed)
{
    static const struct
    {
        int rate;
        speed_t code;
    } kSpeeds[] = {{300, B300},      {600, B600},       {1200, B1200},     {2400, B2400},
                   {4800, B4800},    {9600, B9600},     {19200, B19200},   {38400, B38400},
                   {57600, B57600},  {115200, B115200}, {230400, B230400}, {460800, B460800},
                   {921600, B921600}};
    for (const auto &s : kSpeeds) {
        if (s.rate == baudRate) {
            *speed = s.code;
            return true;
        }
    }
    return false;
}

// Raw bytes in both directions, no flow control, reads that never block.
bool rawSettings(const LineSettings &settings, termios *t)
{
    speed_t speed = B9600;
    if (!speedFor(settings.baudRate, &speed))
        return false;
    cfmakeraw(t);
    t->c_cflag |= CREAD | CLOCAL;
    t->c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t->c_cflag |= kSizes[settings.dataBits - 5];
    if (settings.stopBits == 2)
        t->c_cflag |= CSTOPB;
    switch (settings.parity) {
    case 'E':
        t->c_cflag |= PARENB;
        break;
    case 'O':
        t->c_cflag |= PARENB | PARODD;
        break;
    case 'M':
        t->c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 'S':
        t->c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    t->c_iflag &= ~(IXON | IXOFF | IXANY);
    t->c_cc[VMIN] = 0;
    t->c_cc[VTIME] = 0;
    return cfsetispeed(t, speed) == 0 && cfsetospeed(t, speed) == 0;
}

int openErrorCode(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return kCommInvalidPort;
    case EBUSY:  // in exclusive use by another program
    case EACCES: // no right to it: to the user, a port they cannot have
    case EPERM:
        return kCommPortAlreadyOpen;
    default:
        return kCommDeviceFailure;
    }
}

// The holder's process id from the lock file's text ("  1234\n", or "1234\napp\nhost" as Qt
// writes it); 0 when there is none.
long lockHolder(const QByteArray &text)
{
    bool ok = false;
    const long pid = text.left(text.indexOf('\n')).trimmed().toLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

std::function<void(const QString &)> &openedHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// The device's exclusive mode into *set; false when the device is no terminal.
bool exclusiveMode(int fd, int *set)
{
#ifdef TIOCGEXCL
    return ::ioctl(fd, TIOCGEXCL, set) == 0;
#else
    // A system that cannot tell: the terminal test alone.
    *set = 0;
    termios t{};
    return ::tcgetattr(fd, &t) == 0;
#endif
}

// The events the device reports at once.
short readyEvents(int fd)
{
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    return r > 0 ? p.revents : 0;
}

} // namespace

TermiosLine::TermiosLine(const QString &devicePath, QObject *parent)
    : SerialLine(parent), m_path(devicePath)
{
}

TermiosLine::~TermiosLine()
{
    close();
}

bool TermiosLine::lockedByAnotherProgram(const QString &devicePath)
{
    QString name = devicePath;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    static const QStringList kDirectories{
        QStringLiteral("/var/lock"),
        QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),
        QDir::tempPath(),
    };
    for (const QString &directory : kDirectories) {
        // Only a regular file is a lock: the temporary folder is anyone's, and a FIFO there by
        // the lock's name would keep every exchange waiting in its open.
        QFile lock(directory + QStringLiteral("/LCK..") + name);
        QString reason;
        if (!openRegularFile(lock, &reason))
            continue;
        const long pid = lockHolder(lock.read(128));
        // A lock we cannot read is taken at its word; one whose process has ended is stale.
        if (pid == 0 || ::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            return true;
    }
    return false;
}

void TermiosLine::setOpenedHook(std::function<void(const QString &devicePath)> hook)
{
    openedHook() = std::move(hook);
}

int TermiosLine::open(const LineSettings &settings)
{
    close();
    m_failed = false;
    m_buffer.clear();
    // Before the device is touched: opening a port that another program drives would already
    // disturb it. A lock file made after this look is a program taking the port in the middle
    // of the exchange, which the next open finds.
    if (lockedByAnotherProgram(m_path))
        return kCommPortAlreadyOpen;

    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return openErrorCode(errno);
    if (openedHook())
        openedHook()(m_path);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return kCommPortAlreadyOpen;
    }
    // Exclusive mode found set is another program's hold (the superuser's open does not stop
    // at it). The line looks and never touches it: set or cleared by us, the flag of the
    // device could no longer be told from the one another program sets in the same moment.
    int exclusive = 0;
    if (!exclusiveMode(fd, &exclusive)) {
        ::close(fd); // not a terminal
        return kCommDeviceFailure;
    }
    if (exclusive) {
        ::close(fd);
        return kCommPortAlreadyOpen;
    }
    bool settled = ::tcgetattr(fd, &m_original) == 0;
    termios wanted = m_original;
    settled = settled && rawSettings(settings, &wanted) && ::tcsetattr(fd, TCSANOW, &wanted) == 0;
    if (!settled) {
        ::close(fd); // the device refuses the line's settings
        return kCommDeviceFailure;
    }
    // What the device sent while nobody had the port open is not this program's to read, as
    // on a port whose receiver was off (a pseudo terminal keeps it).
    ::tcflush(fd, TCIFLUSH);
    m_fd = fd;
    if (isSignalConnected(QMetaMethod::fromSignal(&SerialLine::readyRead)))
        watchInput();
    return 0;
}

void TermiosLine::close()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    // What was written goes out at the rate it was written for, before the old settings are
    // put back.
    drain();
    // The next user of the port finds its settings as they were.
    ::tcsetattr(m_fd, TCSANOW, &m_original);
    ::close(m_fd);
    m_fd = -1;
}

void TermiosLine::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&SerialLine::readyRead) && m_fd >= 0)
        watchInput();
}

// The receive event needs the event loop to watch the device; an exchange that only waits in
// the line does without.
void TermiosLine::watchInput()
{
    if (m_notifier)
        return;
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        readWaiting();
        if (m_failed && m_notifier)
            m_notifier->setEnabled(false); // a gone device stays readable forever
        // A device that has gone is news for a listener too: its next read reports it.
        if (!m_buffer.isEmpty() || m_failed)
            emit readyRead();
    });
}

void TermiosLine::readWaiting()
{
    if (m_fd < 0 || m_failed)
        return;
    char chunk[4096];
    bool readyButEmpty = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            m_buffer.append(chunk, qsizetype(n));
            readyButEmpty = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // An error other than "try again" means the device has gone (an adapter pulled).
            if (errno != EAGAIN)
                m_failed = true;
            return;
        }
        // A terminal in raw mode reads nothing both when nothing waits and once it has hung
        // up (the far end of a pseudo terminal or a bridge closed): the device tells which.
        const short events = readyEvents(m_fd);
        if (events & (POLLHUP | POLLERR | POLLNVAL)) {
            m_failed = true;
            return;
        }
        if (!(events & POLLIN))
            return;
        // Input may have come just after the read; a device that reads as ready and gives
        // nothing twice in a row is at its end.
        if (readyButEmpty) {
            m_failed = true;
            return;
        }
        readyButEmpty = true;
    }
}

qint64 TermiosLine::bytesAvailable()
{
    readWaiting();
    return m_buffer.size();
}

QByteArray TermiosLine::readAll()
{
    readWaiting();
    return std::exchange(m_buffer, QByteArray());
}

bool TermiosLine::write(const QByteArray &bytes)
{
    if (m_fd < 0 || m_failed)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The output buffer is full: give the device a second to take more, as a UART at
            // a low rate may need.
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
                m_failed = true;
            return false;
        }
        m_failed = true;
        return false;
    }
    return true;
}

void TermiosLine::drain()
{
    if (m_fd < 0 || m_failed)
        return;
    int r;
    do {
        r = ::tcdrain(m_fd);
    } while (r != 0 && errno == EINTR);
}

void TermiosLine::clearInput()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
    m_buffer.clear();
}

bool TermiosLine::waitForInput(int ms)
{
    if (m_fd < 0 || m_failed)
        return false;
    if (!m_buffer.isEmpty())
        return true;
    pollfd p{m_fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, ms < 0 ? 0 : ms);
    } while (r < 0 && errno == EINTR);
    if (r <= 0)
        return false;
    if (!(p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return true;
    // Hung up or gone: what arrived before still counts, then the line has failed.
    readWaiting();
    m_failed = true;
    return !m_buffer.isEmpty();
}

} // namespace platform
