/*
 * Pins down how a firmware image is cut into blocks for download and how the module's echo of a
 * block is judged. The tests call the protocol functions directly, with byte arrays built in place
 * and no connection. A block made by the download function also serves as the reference for the
 * echo check. The last test covers the tables and checks used around a transfer: rates, loaders,
 * file names and image size.
 */
#include "protocol/FirmwareImage.h"

#include <gtest/gtest.h>

namespace {

using protocol::EchoVerdict;

TEST(FirmwareImage, BlockLayoutNumberAndChecksum)
{
    // Three blocks with different contents, so a block cut at the wrong offset shows up; the ramp
    // in the third also reveals bytes out of order.
    QByteArray image(3 * 128, '\0');
    for (int i = 128; i < 256; ++i)
        image[i] = 1;
    for (int i = 256; i < 384; ++i)
        image[i] = char(i - 256);

    const QByteArray zeros = protocol::downloadBlock(image, 0);
    // Two number bytes, 128 data bytes, one checksum byte and a carriage return; the later indexes
    // rely on this size.
    ASSERT_EQ(zeros.size(), 132);
    EXPECT_EQ(quint8(zeros[130]), 0);
    EXPECT_EQ(zeros[131], '\r');

    const QByteArray ones = protocol::downloadBlock(image, 1);
    EXPECT_EQ(quint8(ones[0]), 0);
    EXPECT_EQ(quint8(ones[1]), 1);
    EXPECT_EQ(ones.mid(2, 128), image.mid(128, 128));
    EXPECT_EQ(quint8(ones[130]), 129); // 0 + 1 + 128 ones

    const QByteArray third = protocol::downloadBlock(image, 2);
    EXPECT_EQ(third.mid(2, 128), image.mid(256, 128));
    // The ramp 0 to 127 adds up to 8128; with the block number 2 that is 8130, which leaves 194 in
    // one byte.
    EXPECT_EQ(quint8(third[130]), (2 + 127 * 128 / 2) % 256);

    // The number in two bytes, high first.
    QByteArray big(1024 * 128, '\0');
    const QByteArray last = protocol::downloadBlock(big, 1023);
    EXPECT_EQ(quint8(last[0]), 3);
    EXPECT_EQ(quint8(last[1]), 255);
    // The data is all zeros, so only the number counts: 3 + 255 = 258, which wraps to 2.
    EXPECT_EQ(quint8(last[130]), 2);
}

TEST(FirmwareImage, EchoCheck)
{
    // Data made of carriage returns is the awkward case, because an echoed data byte then equals
    // the byte that ends a reply.
    QByteArray block = protocol::downloadBlock(QByteArray(128, '\r'), 0);
    const struct
    {
        QByteArray reply;
        EchoVerdict verdict;
    } cases[] = {
        {"!\r", EchoVerdict::Accepted},
        {"?\r", EchoVerdict::Rejected},
        {"\r!\r", EchoVerdict::Rejected},
        {"!", EchoVerdict::Incomplete},
        {QByteArray("!\0", 2), EchoVerdict::Incomplete}, // byte 1 is the number's low byte
        {QByteArray("!\0\x01\r", 4), EchoVerdict::Rejected},
        {QByteArray("!\0\r", 3), EchoVerdict::Accepted}, // the block's 13 answered by 13
        {"", EchoVerdict::Incomplete},
    };
    for (const auto &c : cases)
        EXPECT_EQ(protocol::checkEcho(c.reply, block), c.verdict) << c.reply.toHex().constData();
}

TEST(FirmwareImage, RatesLoadersAndFileNames)
{
    const auto slow = protocol::transferRate(0);
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->code, QLatin1Char('1'));
    EXPECT_EQ(slow->bitRate, 9600);
    EXPECT_EQ(slow->hostEntry, 3);
    EXPECT_EQ(protocol::transferRate(3)->hostEntry, 6);
    EXPECT_FALSE(protocol::transferRate(-1));
    EXPECT_FALSE(protocol::transferRate(4));

    EXPECT_EQ(protocol::loaderFor(QStringLiteral("M500E"), QString()).blocks, 32);
    EXPECT_EQ(protocol::loaderFor(QStringLiteral("M500"), QStringLiteral("!00A2.00")).blocks, 166);
    // One more character at the end of the second argument is enough to matter, so the text must
    // be passed on unshortened.
    EXPECT_EQ(protocol::loaderFor(QStringLiteral("M500"), QStringLiteral("!00A2.001")).fileName,
              QStringLiteral("DnP700h.img"));

    // Letter case does not count and .img may stand anywhere in the path, but a separator must
    // come directly before FWBIN.
    for (const char *accepted : {"C:\\x\\FWBIN.img", "/tmp/fwbin.img", "/x.img/FWBIN.bin"})
        EXPECT_TRUE(protocol::isFirmwareFileName(QString::fromLatin1(accepted))) << accepted;
    for (const char *refused : {"FWBIN.img", "/tmp/firmware.img", "/tmp/xFWBIN.img", "/FWBIN.bin"})
        EXPECT_FALSE(protocol::isFirmwareFileName(QString::fromLatin1(refused))) << refused;

    const protocol::ImageSpec firmware{QStringLiteral("FWBIN.img"), 1024};
    // 1024 blocks of 128 bytes make 131072; one byte less or more is already reported.
    EXPECT_FALSE(protocol::imageSizeProblem(131072, firmware));
    EXPECT_TRUE(protocol::imageSizeProblem(131071, firmware));
    EXPECT_TRUE(protocol::imageSizeProblem(131073, firmware));
}

} // namespace
