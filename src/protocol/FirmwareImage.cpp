/*
 * Holds the rules of a firmware download as plain functions without shared state. A model and
 * firmware reply select a loader and its block count, imageSizeProblem compares a file with that
 * count, downloadBlock frames one piece of the image, and checkEcho judges what has come back for
 * that block.
 */
#include "protocol/FirmwareImage.h"

#include <array>

namespace protocol {

namespace {

constexpr char kNewerFirmware[] = "!00A2.00";

// The position in this table is the dialog index, so the order must match the dialog's entries.
constexpr std::array<TransferRate, 4> kRates{{
    {QLatin1Char('1'), 9600, 3},
    {QLatin1Char('2'), 19200, 4},
    {QLatin1Char('3'), 38400, 5},
    {QLatin1Char('4'), 57600, 6},
}};

} // namespace

bool takesExtendedLoader(const QString &model)
{
    return model == QLatin1String("M500E");
}

ImageSpec loaderFor(const QString &model, const QString &firmwareReply)
{
    // The model is tested first because firmwareReply has no meaning for the extended unit.
    if (takesExtendedLoader(model))
        return {QStringLiteral("DnP700e.img"), 32};
    // A plain comparison of character codes: a refusal ("?") sorts after any version.
    if (QString::compare(firmwareReply, QLatin1String(kNewerFirmware), Qt::CaseSensitive) > 0)
        return {QStringLiteral("DnP700h.img"), 32};
    return {QStringLiteral("Download.img"), 166};
}

std::optional<TransferRate> transferRate(int dialogIndex)
{
    if (dialogIndex < 0 || dialogIndex >= int(kRates.size()))
        return std::nullopt;
    return kRates[size_t(dialogIndex)];
}

QByteArray downloadBlock(const QByteArray &image, int n)
{
    QByteArray block(kBlockSize, '\0');
    block[0] = char((n >> 8) & 0xFF);
    block[1] = char(n & 0xFF);
    // Block 300 starts with the bytes 0x01 0x2C and takes its payload from image byte 300 * 128 =
    // 38400.
    const qsizetype from = qsizetype(n) * kBlockPayload;
    for (int i = 0; i < kBlockPayload; ++i)
        block[2 + i] = from + i < image.size() ? image[from + i] : '\0';
    unsigned sum = 0;
    for (int i = 0; i < kBlockSize - 2; ++i)
        sum += static_cast<unsigned char>(block[i]);
    block[kBlockSize - 2] = char(sum & 0xFF);
    block[kBlockSize - 1] = '\r';
    return block;
}

// Starts again from the first byte on each call, so reply must hold everything received for this
// block. The "!" stands in place of the block's first byte, which is therefore not compared.
EchoVerdict checkEcho(const QByteArray &reply, const QByteArray &block)
{
    if (reply.isEmpty())
        return EchoVerdict::Incomplete;
    if (reply[0] != '!')
        return EchoVerdict::Rejected;
    for (qsizetype i = 1; i < reply.size(); ++i) {
        if (reply[i] == '\r')
            return EchoVerdict::Accepted;
        if (i >= block.size() || reply[i] != block[i])
            return EchoVerdict::Rejected;
    }
    return EchoVerdict::Incomplete;
}

bool isFirmwareFileName(const QString &path)
{
    const QString upper = path.toUpper();
    return (upper.contains(QLatin1String("\\FWBIN")) || upper.contains(QLatin1String("/FWBIN"))) &&
           upper.contains(QLatin1String(".IMG"));
}

std::optional<QString> imageSizeProblem(qint64 fileSize, const ImageSpec &spec)
{
    // The size must match exactly: 32 blocks need 4096 bytes.
    if (fileSize < spec.bytes())
        return QStringLiteral("holds %1 bytes, fewer than the %2 bytes of the image")
            .arg(fileSize)
            .arg(spec.bytes());
    if (fileSize > spec.bytes())
        return QStringLiteral("holds %1 bytes, more than the %2 bytes the unit takes")
            .arg(fileSize)
            .arg(spec.bytes());
    return std::nullopt;
}

} // namespace protocol
