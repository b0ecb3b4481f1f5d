#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The commands and texts of the calibration window: which command each calibration sends for
// which device, the span and zero values of the input ranges, the output values that the
// output calibrations drive and step, the cold-junction offset field and the rule of its entry.
//
// Every builder gives the command text that goes through the exchange (the checksum and the
// carriage return are the exchange's), or nothing when the device has no such command or a
// field would not be exactly what the device expects: such a command is never sent.

namespace protocol {

// The calibration the window runs, by the text its opener leaves in the window's Tag.
enum class CalibrationMode {
    None, // any other text: the window shows nothing and Execute sends nothing
    Zero,
    Span,
    Cjc,
    FourMilliamp,
    TwentyMilliamp,
    Start,
    ZeroVolt,
    TenVolt,
};
CalibrationMode calibrationMode(QStringView tag);
// The modes that drive an output to a calibration point and trim it there.
bool isOutputPoint(CalibrationMode mode);

// The outputs the window calibrates: the analog output module, one channel of the analog
// output card, and the excitation output of the strain gauge module.
enum class CalibratedOutput { None, Module, Card, Excitation };
CalibratedOutput calibratedOutput(QStringView model);

// The device of the shown page, as the key of its node gives it.
struct CalibrationNode
{
    QString model;
    QString address; // "00" for a module in its INIT state
    QString slot;    // the slot digit, "!" on a module node
    QString channel; // the channel digit, "!" on module and slot nodes

    bool isCard() const;
    // "$AA" on a module, "$AASi" on a slot, "$AASiCj" on a channel; nothing when a field is
    // not a digit (or "!" where the node has none) or the address is not two hexadecimal
    // digits.
    std::optional<QString> nodePrefix() const;
};

// ---------------------------------------------------------------------------------------------
// Execute

// The command that stores the calibration of the mode: span and 4 mA "0", zero and 20 mA "1"
// after the node's prefix, the excitation's 0 V "$AAA" and 10 V "$AAB", the start-up value of
// the output. Nothing for the cold junction (cjcOffsetCommand) and for a mode without a
// command on this device.
std::optional<QString> executeCommand(CalibrationMode mode, const CalibrationNode &node);

// The offset field "s" + "hhhh" of the cold-junction calibration from the entry: the sign and
// the magnitude in steps of 0.009 degrees, rounded half to even, in four upper-case
// hexadecimal digits. Nothing for an entry that is not a number, or whose magnitude is above
// 294.9 degrees (the largest that four digits of a signed 16-bit count hold).
std::optional<QString> cjcOffsetField(const QString &entry);
// "$AA9" or, on a card, "$AASi9" followed by the field.
std::optional<QString> cjcOffsetCommand(const CalibrationNode &node, const QString &field);

// ---------------------------------------------------------------------------------------------
// Span and zero values

// The read of the input range that decides the value to apply: "$AA2" for a module, "$AASiB"
// for a card, "$AASiC0B" for the card with a range per channel (its channel 0); nothing for a
// model whose values are not tabled.
std::optional<QString> rangeReadCommand(const CalibrationNode &node);
// The span or zero value of a range code as the window shows it, blanks included; nothing for
// a code without a row.
std::optional<QString> spanZeroText(QStringView model, QStringView rangeCode, bool span);

// ---------------------------------------------------------------------------------------------
// Outputs

// The command that drives the output to the mode's calibration point when the window opens:
// the output module and card by the data format (AOtype's first digit), the excitation to
// 0 V or 10 V.
std::optional<QString> outputDriveCommand(CalibrationMode mode, const CalibrationNode &node,
                                          const QString &AOtype);
// One count up or down at an output calibration point.
std::optional<QString> trimCommand(CalibrationMode mode, const CalibrationNode &node, bool up);
// The read-back of the output value in mode "Start".
std::optional<QString> outputReadCommand(const CalibrationNode &node);
// The cold-junction temperature read: "$AASi3" on a card, "$AA3" otherwise.
std::optional<QString> cjcReadCommand(const CalibrationNode &node);

// The output value one step up or down from the value shown, clamped to the output range and
// written in the output's form: the excitation "dd.ddd"; the output module and card by
// AOtype, engineering "dd.ddd", percent "+ddd.dd", hexadecimal "hhh". Nothing when the shown
// text is no number of that form, or AOtype names no row.
std::optional<QString> startupStepValue(const CalibrationNode &node, const QString &AOtype,
                                        const QString &shown, bool up);
// The command that sets the stepped value.
std::optional<QString> startupStepCommand(const CalibrationNode &node, const QString &value);

// ---------------------------------------------------------------------------------------------
// The cold-junction offset entry

// How a typed key fares in the entry: text is the entry once its selection is deleted, caret
// where the key goes, key the character (8 for Backspace). True when the key is refused: a
// sign into an entry that is not empty, a second point, a character that is not a digit,
// sign, point or Backspace, or a key that would make the number the entry begins with larger
// than 590 in magnitude.
bool cjcKeyRefused(const QString &text, int caret, int key);
// Whether text may stand in the entry as a whole (what a paste would leave).
bool cjcEntryAcceptable(const QString &text);

// ---------------------------------------------------------------------------------------------
// Numbers

// The number a text begins with: blanks skipped, an optional sign, digits with at most one
// point; 0 when the text does not begin with one.
double numberAtStart(QStringView text);
// A decimal text of at most 15 significant digits, without exponent and without trailing
// zeros: 5 gives "5", 4.005 gives "4.005".
QString decimalText(double value);

} // namespace protocol
