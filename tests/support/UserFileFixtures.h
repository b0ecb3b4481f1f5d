#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What the tests put where a user's file is expected: a FIFO, the workbooks of
// tests/support/workbooks, and the process's peak memory.

// A FIFO at path, for as long as the object lives. Opening it for reading waits for a writer:
// should the program under test do so, a writer comes after `patience` and puts `rescue` into
// it, so that the test goes on (and fails on what the program then did, and on rescued())
// instead of waiting for ever.
class TestFifo
{
public:
    explicit TestFifo(const QString &path, QByteArray rescue = QByteArrayLiteral("rescued\r\n"),
                      std::chrono::milliseconds patience = std::chrono::seconds(5))
        : m_path(QFile::encodeName(path)), m_rescue(std::move(rescue))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this, patience] { watch(patience); });
    }
    ~TestFifo()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_writer.joinable())
            m_writer.join();
        ::unlink(m_path.constData());
    }
    TestFifo(const TestFifo &) = delete;
    TestFifo &operator=(const TestFifo &) = delete;

    bool made() const { return m_made; }
    // Whether something opened the FIFO for reading and waited there for the writer.
    bool rescued() const { return m_rescued; }

private:
    void watch(std::chrono::milliseconds patience)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, patience, [this] { return m_stop; }))
            return;
        // A writer's open without waiting succeeds only while a reader holds the FIFO open.
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_rescued = true;
                [[maybe_unused]] const ssize_t n =
                    ::write(fd, m_rescue.constData(), size_t(m_rescue.size()));
                ::close(fd);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; });
        }
    }

    QByteArray m_path;
    QByteArray m_rescue;
    bool m_made = false;
    std::atomic<bool> m_rescued{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_writer;
};

// A workbook of tests/support/workbooks (made by make_workbooks.py there).
inline QString testWorkbook(const char *name)
{
    return QStringLiteral(ZOLT_TESTS_SOURCE_DIR "/support/workbooks/") + QString::fromLatin1(name);
}

// The peak of the process's resident memory in KiB since the last resetPeakMemory(), or -1
// where the system does not tell.
inline qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}
// Starts the peak afresh from the memory held now; false where the system cannot.
inline bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
