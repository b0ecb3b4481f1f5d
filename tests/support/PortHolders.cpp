/*
 * Plays other programs at a serial device and watches for opens of it. The holder is a forked
 * child driven over two pipes, one for single-byte commands and one for single-byte answers. Its
 * first answer is y or n for the open; after that e and c are answered with 1 or 0, and x ends it
 * without an answer. The parent waits at most 5 s for each answer.
 */
#include "support/PortHolders.h"

#include <QFile>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads one byte within ms milliseconds; -1 when none came.
int readByte(int fd, int ms)
{
    // End of file gives -1, just as a time-out or an error does; release() relies on this when the
    // holder ends.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
        return -1;
    unsigned char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : -1;
}

// The holder's life: only calls that are safe after a fork.
[[noreturn]] void holdDevice(const char *path, bool exclusive, int commands, int answers)
{
    // The parent's descriptors are not the holder's: a copy of one would keep the parent's
    // device (and its lock) open after the parent closed it.
    for (int other = 3; other < 4096; ++other) {
        if (other != commands && other != answers)
            ::close(other);
    }
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
    const char ready = fd >= 0 && (!exclusive || ::ioctl(fd, TIOCEXCL) == 0) ? 'y' : 'n';
    if (::write(answers, &ready, 1) != 1 || ready != 'y')
        ::_exit(1);
    for (;;) {
        char command = 0;
        if (::read(commands, &command, 1) != 1 || command == 'x')
            break;
        // 'e' sets the mode, 'c' only asks; either answers whether the device is in it now.
        if (command == 'e')
            ::ioctl(fd, TIOCEXCL);
        int set = 0;
        const char state = ::ioctl(fd, TIOCGEXCL, &set) == 0 && set ? '1' : '0';
        if (::write(answers, &state, 1) != 1)
            break;
    }
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    ::_exit(0);
}

} // namespace

ExclusiveHolder::~ExclusiveHolder()
{
    release();
}

bool ExclusiveHolder::start(const QString &devicePath, bool exclusive)
{
    release();
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    // The path is encoded before the fork, as the child should not allocate memory. After the fork
    // the parent closes its copies of the child's pipe ends: if it kept the write end, the child's
    // death would not show as end of file.
    const QByteArray path = QFile::encodeName(devicePath);
    m_pid = ::fork();
    if (m_pid == 0)
        holdDevice(path.constData(), exclusive, toChild[0], fromChild[1]);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    m_toChild = toChild[1];
    m_fromChild = fromChild[0];
    if (m_pid < 0 || readByte(m_fromChild, 5000) != 'y') {
        release();
        return false;
    }
    return true;
}

bool ExclusiveHolder::takeExclusive()
{
    return ask('e');
}

bool ExclusiveHolder::stillExclusive()
{
    return ask('c');
}

bool ExclusiveHolder::ask(char command)
{
    return m_pid > 0 && ::write(m_toChild, &command, 1) == 1 && readByte(m_fromChild, 5000) == '1';
}

void ExclusiveHolder::release()
{
    if (m_pid > 0) {
        // A byte in reply to x means the holder did not simply end, so it is killed. waitpid then
        // collects it, leaving no zombie.
        const char command = 'x';
        if (::write(m_toChild, &command, 1) != 1 || readByte(m_fromChild, 5000) != -1)
            ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    for (int *fd : {&m_toChild, &m_fromChild}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_pid = -1;
}

LockedPseudoTerminal::LockedPseudoTerminal()
{
    // grantpt is called but unlockpt is not, which leaves the terminal side locked while its name
    // can still be asked for.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0)
        return;
    if (const char *name = ::ptsname(m_master))
        m_path = QFile::decodeName(name);
}

LockedPseudoTerminal::~LockedPseudoTerminal()
{
    if (m_master >= 0)
        ::close(m_master);
}

OpenWatch::OpenWatch(const QString &path)
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0)
        m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
}

OpenWatch::~OpenWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OpenWatch::opened()
{
    alignas(inotify_event) char events[4096];
    // Reads until the non-blocking descriptor has no more events. m_opened stays set, so later
    // calls still return true once the events are consumed.
    while (m_fd >= 0 && ::read(m_fd, events, sizeof events) > 0)
        m_opened = true;
    return m_opened;
}
