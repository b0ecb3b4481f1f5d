#pragma once

#include "protocol/ReplyFields.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The data logger's commands and replies: its memory configuration, the alarm limits of its
// channels and the records it stores. Builders return nothing when a field would not have the
// width and alphabet the module expects, so that nothing malformed is ever sent.
namespace protocol {

// The memory configuration, as "@AAD" reports it and "@AAC" writes it.
struct LoggerConfig
{
    quint8 mask = 0; // bit i: channel i is logged
    bool standalone = false;
    int storage = 0;      // 0 standard, 1 event, 2 mixed
    int record = 0;       // 0 normal, 1 cycle
    quint16 interval = 0; // sampling interval in seconds
};

// The configuration in a "@AAD" reply (checksum characters already removed): every field must
// be there and hold what it may hold, or nothing is read.
std::optional<LoggerConfig> decodeLoggerConfig(const Reply &reply);

// The nine characters "mm s d r iiii" of "@AAC".
QString loggerConfigFields(const LoggerConfig &config);

// A limit box's text as the six characters sign, places and four hexadecimal digits of
// magnitude: a plain decimal number ("-12.25", "+7", "0.5") with at most 9 places and a
// magnitude without its point of at most 65535. Anything else (empty, "1.2.3", "abc") is not
// encoded.
std::optional<QString> encodeLoggerLimit(const QString &text);

// The limit at pos of a "@AABc" reply (sign, places, four hexadecimal digits) as the plain
// decimal text a limit box shows ("123.4", "-1", "32768"): never an exponent, so that the text
// goes back to the module as it came.
std::optional<QString> decodeLoggerLimit(const Reply &reply, int pos);

// magnitude / 10^places in decimal notation without trailing zeros ("12.25", "100", "0").
QString loggerDecimalText(quint32 magnitude, int places);

// A stored record, as "@AARhhhh" reports it.
struct LoggerRecord
{
    int channel = 0;
    QString value;       // sign and decimal text: "+12.25", "-0.5", "+0"
    QString eventNumber; // event records: the 32-bit number as unsigned decimal text
};

// A record reply (checksum characters already removed): channel, flags and magnitude must be
// hexadecimal, and for an event record the eight digits of its number too.
std::optional<LoggerRecord> decodeLoggerRecord(const Reply &reply, bool event);

// The count of a "@AAN" or "@AAL" reply: four hexadecimal digits.
std::optional<int> decodeLoggerCount(const Reply &reply);

// The address field of "@AARhhhh".
QString loggerRecordAddress(int address);

// Event records of a module in mixed storage mode lie from this address upward.
constexpr int kMixedEventBase = 0x3FFC;
constexpr int kLastRecordAddress = 0xFFFF;

} // namespace protocol
