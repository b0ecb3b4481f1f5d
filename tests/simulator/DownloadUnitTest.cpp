#include "simulator/engine/DownloadUnit.h"
#include "simulator/engine/Bus.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A 132-byte block: its number, 128 image bytes, their sum with the number's, carriage return.
QByteArray block(int number, const QByteArray &payload)
{
    QByteArray bytes;
    bytes.append(char(number >> 8)).append(char(number & 0xFF)).append(payload);
    unsigned sum = 0;
    for (const char c : bytes)
        sum += quint8(c);
    return bytes.append(char(sum & 0xFF)).append('\r');
}

// Sends an image in blocks of 128 bytes and ends it; every block is echoed as taken.
void sendImage(sim::Bus &bus, const QByteArray &image, qint64 nowMs)
{
    for (qsizetype at = 0; at < image.size(); at += 128) {
        QByteArray echo;
        for (const sim::Output &output :
             bus.receive(block(int(at / 128), image.mid(at, 128)), nowMs, 9600))
            echo += output.bytes;
        EXPECT_EQ(echo, "!\r") << "block " << at / 128;
    }
    bus.receive("&00E\r", nowMs, 9600);
}

// A whole download at 9600 bit/s: the handshake, the loader, the unit's restart, the firmware.
void download(sim::Bus &bus, const QByteArray &loader, const QByteArray &firmware, qint64 &nowMs)
{
    bus.receive("$00D\r", nowMs, 9600);
    bus.receive("&00A\r", nowMs, 9600);
    sendImage(bus, loader, nowMs);
    nowMs += 2000; // past the restart
    bus.receive("&00A\r", nowMs, 9600);
    sendImage(bus, firmware, nowMs);
    nowMs += 1000;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

} // namespace

// Each download's images replace those of the one before, in the unit and in the files it
// writes them to, however their sizes compare.
TEST(SimDownloadUnit, EachDownloadReplacesTheImagesOfTheOneBefore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sim::Bus bus;
    sim::DownloadUnit unit(bus, bus.addMainUnit(0, {"36", "FF", "64"}));
    unit.saveImagesIn(dir.path());

    qint64 now = 0;
    download(bus, QByteArray(2 * 128, '\x11'), QByteArray(3 * 128, '\x33'), now);
    const QByteArray loader(128, '\x22');
    const QByteArray firmware = QByteArray(128, '\x44') + QByteArray(128, '\x55');
    download(bus, loader, firmware, now);

    EXPECT_EQ(unit.completedImages(), 4);
    EXPECT_EQ(unit.phase(), sim::DownloadUnit::Phase::Normal);
    EXPECT_EQ(unit.loaderImage(), loader);
    EXPECT_EQ(unit.firmwareImage(), firmware);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("loader.img"))), loader);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("firmware.img"))), firmware);
}
