// COM numbers to devices: the port directory's entries, or the system's list taken once; which
// of the two, decided at start for the session.

#include "platform/PortDirectory.h"
#include "support/CountingSystemPorts.h"
#include "support/PortMap.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PortDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        system.devices = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
        platform::setSystemPorts(&system);
    }
    void TearDown() override
    {
        platform::setSystemPorts(nullptr);
        qunsetenv("ZOLT_PORTS");
    }
    void usePortDirectory(const QString &path) { ::usePortDirectory(path, &system); }
    void link(const QString &entry, const QString &target)
    {
        ASSERT_TRUE(QFile::link(target, QDir(dirPath()).filePath(entry)));
    }
    QString dirPath() const { return home.filePath(QStringLiteral("ports")); }

    QTemporaryDir home;
    CountingSystemPorts system;
};

TEST_F(PortDirectoryTest, EntriesOfTheDirectoryAreTheWholeMap)
{
    ASSERT_TRUE(QDir().mkpath(dirPath()));
    usePortDirectory(dirPath());
    const QString device = home.filePath(QStringLiteral("device"));
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    link(QStringLiteral("COM3"), device);
    link(QStringLiteral("COM4"), home.filePath(QStringLiteral("unplugged")));

    EXPECT_EQ(platform::PortDirectory::deviceFor(3), device);
    EXPECT_EQ(platform::PortDirectory::deviceFor(4), std::nullopt); // dangling: no such port
    EXPECT_EQ(platform::PortDirectory::deviceFor(1), std::nullopt); // no entry: not a port
    EXPECT_EQ(platform::PortDirectory::deviceFor(256), std::nullopt);
    EXPECT_EQ(system.listings, 0); // the system's ports are never listed
}

TEST_F(PortDirectoryTest, WithoutADirectoryTheSystemsListIsTakenOnceWithTheChoice)
{
    for (const QString &path : {home.filePath(QStringLiteral("none")), home.path()}) {
        SCOPED_TRACE(path.toStdString()); // missing, or there but without an entry
        usePortDirectory(path);
        platform::PortDirectory::chooseMap();
        system.listings = 0;
        EXPECT_EQ(platform::PortDirectory::deviceFor(1), QStringLiteral("/dev/ttyS0"));
        EXPECT_EQ(platform::PortDirectory::deviceFor(2), QStringLiteral("/dev/ttyUSB0"));
        EXPECT_EQ(platform::PortDirectory::deviceFor(3), std::nullopt);
        EXPECT_EQ(platform::PortDirectory::deviceFor(0), std::nullopt);
        EXPECT_EQ(system.listings, 1);

        // A device plugged in later gets no number until the next start.
        system.devices << QStringLiteral("/dev/ttyUSB1");
        EXPECT_EQ(platform::PortDirectory::deviceFor(3), std::nullopt);
        platform::PortDirectory::chooseMap();
        EXPECT_EQ(platform::PortDirectory::deviceFor(3), QStringLiteral("/dev/ttyUSB1"));
        EXPECT_EQ(system.listings, 2);
        system.devices.removeLast();
    }
}

// A COM number means the same device for the whole session: the map chosen at start holds,
// whatever becomes of the directory; only the links inside it change what they point at.
TEST_F(PortDirectoryTest, TheMapChosenAtStartHoldsForTheSession)
{
    ASSERT_TRUE(QDir().mkpath(dirPath()));
    usePortDirectory(dirPath());
    const QString first = home.filePath(QStringLiteral("first"));
    const QString second = home.filePath(QStringLiteral("second"));
    for (const QString &device : {first, second}) {
        QFile file(device);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    link(QStringLiteral("COM1"), first);
    platform::PortDirectory::chooseMap();
    EXPECT_EQ(platform::PortDirectory::deviceFor(1), first);

    // The last entry goes: COM1 is no port, not the system's first.
    ASSERT_TRUE(QFile::remove(QDir(dirPath()).filePath(QStringLiteral("COM1"))));
    EXPECT_EQ(platform::PortDirectory::deviceFor(1), std::nullopt);
    // Links made or changed in it count at once.
    link(QStringLiteral("COM1"), second);
    link(QStringLiteral("COM2"), first);
    EXPECT_EQ(platform::PortDirectory::deviceFor(1), second);
    EXPECT_EQ(platform::PortDirectory::deviceFor(2), first);
    ASSERT_TRUE(QDir(dirPath()).removeRecursively());
    EXPECT_EQ(platform::PortDirectory::deviceFor(2), std::nullopt);
    EXPECT_EQ(system.listings, 0);

    // Started with the system's ports, a directory made later changes nothing.
    platform::PortDirectory::chooseMap();
    ASSERT_TRUE(QDir().mkpath(dirPath()));
    link(QStringLiteral("COM1"), first);
    EXPECT_EQ(platform::PortDirectory::deviceFor(1), QStringLiteral("/dev/ttyS0"));
}

// $ZOLT_PORTS is read at the choice: naming another directory later changes nothing.
TEST_F(PortDirectoryTest, TheDirectoryChosenAtStartHoldsWhateverTheVariableSaysLater)
{
    const QString device = home.filePath(QStringLiteral("device"));
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
    for (const QString &path : {device, elsewhere}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(dirPath()));
    link(QStringLiteral("COM1"), device);
    const QString other = home.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::link(elsewhere, other + QStringLiteral("/COM1")));
    usePortDirectory(dirPath());
    platform::PortDirectory::chooseMap();

    for (const QString &path : {other, home.filePath(QStringLiteral("none"))}) {
        SCOPED_TRACE(path.toStdString());
        qputenv("ZOLT_PORTS", path.toLocal8Bit());
        EXPECT_EQ(platform::PortDirectory::deviceFor(1), device);
    }
    EXPECT_EQ(system.listings, 0);
}

} // namespace
