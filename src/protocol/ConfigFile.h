#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The configuration file: the settings of one module, or of an M500 main unit with its analog
// cards, as text lines of fixed columns. Columns 1 to 24 hold the label, the value begins in
// column 25, the line is filled with blanks to column 50 and ends in CR LF (the last line too);
// the text is Latin-1 without a byte-order mark. The lines come in a fixed order per model (for
// a main unit, per card code), each with the read that fills it on a save and the set command
// that sends it back on a load: the table below is the one place that knows them.

namespace protocol {

inline constexpr int kConfigLineWidth = 50;
inline constexpr int kConfigLabelWidth = 24;
// The largest file the load reads. The largest legal file (a main unit with four high-speed
// cards) is about 12 KiB; anything beyond this is not a configuration file.
inline constexpr qint64 kConfigFileLimit = 64 * 1024;

// What a line's value may hold.
enum class ValueAlphabet {
    ModelName,   // the first line: the model, compared whole
    Hex,         // upper-case hexadecimal digits
    Digits,      // decimal digits
    Bit,         // "0" or "1"
    ModeDigit,   // "0", "1" or "2"
    Signed,      // seven-character signed values side by side: "+" or "-", then six digits and
                 // at most one point among them
    LoggerLimit, // six-character limits side by side: a sign, a decimal digit, four hexadecimal
    SlotCodes,   // the unit's card codes: digits and upper-case letters
    AlarmWord,   // "Disable", "MOMENTARY" or "LATCH"
    AlarmLetter, // "D" (disabled), "M" (momentary) or "L" (latch)
    AlarmOutput, // "S", a slot digit 0-7 or "*", "C", a channel digit 0-F or "*"
};

// How a line's value goes back into the device.
enum class WriteForm {
    None,             // nothing (the model name, the unit's card list)
    Append,           // lead, address, body, value
    ModuleConfig,     // "%", the address twice, value: the module keeps its address
    ModuleAlarm,      // "D" disables the alarm ("@AADA"), M and L enable it ("@AAEA" letter)
    CounterAlarmBits, // bit i of the digit enables ("@AAEAi") or disables ("@AADAi") counter i
    CounterAlarmMode, // "0" disables, "1" momentary, "2" latch
    CardAlarmMode,    // "D": body "ED"; M or L: body and letter, then body "EE"
};

struct ConfigLine
{
    QString label;
    QChar readLead;   // null for the model name line, which has no read
    QString readBody; // what follows the address in the read command
    // The characters of the value that the save takes from the reply and the load sends (for
    // the alarm word, its first letter).
    int width = 0;
    ValueAlphabet alphabet = ValueAlphabet::Hex;
    WriteForm write = WriteForm::None;
    QChar writeLead;
    QString writeBody;

    bool hasRead() const { return !readLead.isNull(); }
};

// The lines of a model's file in their order. A main unit's card lines follow from slotCodes,
// the value of its I/O type line (the card codes of slots 0 to 3); without it the list ends
// with the unit's own lines, which come first either way. A model the file holds no settings
// for (a model with a window of its own, a card, an unknown name) has the model name line only.
QList<ConfigLine> configLines(QStringView model, QStringView slotCodes = {});

// One line of the file: the label, the value from column 25 (cut at column 50), blanks to
// column 50, CR LF.
QByteArray configFileLine(const QString &label, const QString &value);

// ---- Save ----------------------------------------------------------------------------------

// The read command of a line for a device at address.
QString readCommand(const ConfigLine &line, const QString &address);

// The value a line stores from the reply to its read (checksum characters stripped when
// checksum is on): the `width` characters after "!" and the address, or the alarm word for
// its digit. nullopt when the reply is not accepted, is too short for the value, or holds a
// value that does not fit the line (so that no file is saved that the load would refuse).
std::optional<QString> valueFromReply(const ConfigLine &line, const QString &reply, bool checksum);

// ---- Load ----------------------------------------------------------------------------------

// A line of a checked file with the value that the load sends.
struct LoadLine
{
    ConfigLine line;
    QString value;
};

// The whole file checked against the model of the target device before anything is sent:
// printable ASCII only, every line ended by CR LF or LF, every line exactly 50 characters, the
// model name equal to model, and then exactly the lines of the model's sequence (a main unit's
// by the card codes the file holds), each with its label and a value that fits it followed by
// blanks only. nullopt for any defect.
std::optional<QList<LoadLine>> readConfigFile(const QByteArray &bytes, QStringView model);

// The commands that send a line's value back to a device at address (none for a line that
// sends nothing, two for an enabled card alarm, one per counter for the counter alarms). A
// module's configuration keeps the module's own address, `kept` where it is not `address` (a
// module in its INIT state answers at 00 and keeps the address it has stored).
QStringList writeCommands(const ConfigLine &line, const QString &address, const QString &value,
                          const QString &kept = QString());

} // namespace protocol
