#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The M500 main unit's firmware download, as far as it is data: which loader a unit takes,
// the transfer rates, the images and their blocks, and the unit's echo of a block. Nothing
// here talks to a port.
namespace protocol {

// A download block: the block number (high byte, low byte), 128 image bytes, the sum of the
// 130 bytes before it modulo 256, and a carriage return.
inline constexpr int kBlockPayload = 128;
inline constexpr int kBlockSize = 132;

// The image a unit takes: its file and how many blocks of it are sent.
struct ImageSpec
{
    QString fileName;
    int blocks = 0;
    qint64 bytes() const { return qint64(blocks) * kBlockPayload; }
};

inline constexpr int kFirmwareBlocks = 1024;

// The loader for a unit, from the model in its name reply and its firmware reply: the
// extended unit (M500E) takes "DnP700e.img"; any other takes "DnP700h.img" when the firmware
// reply sorts after "!00A2.00" (compared as text, character codes), else "Download.img". The
// firmware reply is only asked for when the model is not M500E.
bool takesExtendedLoader(const QString &model);
ImageSpec loaderFor(const QString &model, const QString &firmwareReply);

// The transfer rate the rate dialog's entry index (0 to 3) stands for.
struct TransferRate
{
    QChar code;    // "1" to "4", sent after "&00S"
    int bitRate;   // 9600 to 57600
    int hostEntry; // the entry of the host baud-rate list at that rate
};
std::optional<TransferRate> transferRate(int dialogIndex);
// The host list's entry for 9600 bit/s, where the unit listens after its loader restarts.
inline constexpr int kHostEntry9600 = 3;

// Block n of an image: the caller has made sure the image holds all of it.
QByteArray downloadBlock(const QByteArray &image, int n);

// The unit's answer to a block, as far as it has arrived: "!" first, then byte i is either a
// carriage return (the block is taken) or must equal byte i of the block (else refused).
// Incomplete: every byte so far matched, and no carriage return came yet.
enum class EchoVerdict { Accepted, Rejected, Incomplete };
EchoVerdict checkEcho(const QByteArray &reply, const QByteArray &block);

// Whether the name of a chosen firmware file looks like a firmware image: "FWBIN" at the start
// of a path component and ".IMG" anywhere, in any letter case.
bool isFirmwareFileName(const QString &path);

// Why an image file cannot be sent, or nothing when its size is what the unit takes.
std::optional<QString> imageSizeProblem(qint64 fileSize, const ImageSpec &spec);

} // namespace protocol
