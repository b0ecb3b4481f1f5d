#include "protocol/Checksum.h"

namespace protocol {

std::optional<QString> commandChecksum(const QString &command)
{
    int sum = 0;
    for (const char byte : toLineBytes(command)) {
        sum += static_cast<unsigned char>(byte);
        if (sum > 32767)
            return std::nullopt;
    }
    const QString hex = QString::number(sum, 16).toUpper();
    return hex.right(2);
}

} // namespace protocol
