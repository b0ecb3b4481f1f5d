/*
 * Checks the command strings and display texts that calibration works with, by comparing them with
 * literal expectations. The tests run cases through functions that take their whole input as
 * arguments, so they share only the constant nodes and need no device and no order among
 * themselves. A mode's name is first turned into a CalibrationMode, and that mode together with a
 * node yields a command or nothing. The nodes cover a whole module, a slot and a single channel,
 * which are the three shapes a command's prefix takes.
 */
#include "protocol/Calibration.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace protocol;

namespace {

// A command or nothing, as the tables write it ("" = nothing).
QString text(const std::optional<QString> &command)
{
    // An absent command and a present but empty one both come out as an empty text, so comparisons
    // made through this helper cannot tell them apart. The EXPECT_FALSE lines on spanZeroText look
    // at the optional itself for that reason.
    return command.value_or(QString());
}

// The fields are model, address, slot and channel, as the expected commands show: kM547Channel
// gives $0A, then S3, then C2. A "!" stands for a level the node does not have.
const CalibrationNode kK302{q("K302"), q("01"), q("!"), q("!")};
const CalibrationNode kK337{q("K337"), q("01"), q("!"), q("!")};
const CalibrationNode kK361{q("K361"), q("01"), q("!"), q("!")};
const CalibrationNode kM541Slot{q("M541"), q("0A"), q("2"), q("!")};
const CalibrationNode kM536HSlot{q("M536H"), q("0A"), q("1"), q("!")};
const CalibrationNode kM547Channel{q("M547"), q("0A"), q("3"), q("2")};

// A command is the node's prefix followed by a code for the mode, and the code depends on the
// model as well: Start ends in 4 for K361 and the M547 channel, but in S for K337. Mode names are
// matched with their case, so "zero" is unknown. The last two rows fail on the node instead: an
// address of one digit and a slot that is no digit.
TEST(CalibrationCommands, EachModeSendsItsCommandForTheNodeKind)
{
    struct Case
    {
        const char *mode;
        CalibrationNode node;
        const char *command;
    } cases[] = {
        {"Zero", kK302, "$011"},
        {"Span", kK302, "$010"},
        {"Zero", kM536HSlot, "$0AS11"},
        {"Span", kM541Slot, "$0AS20"},
        {"4mA", kM547Channel, "$0AS3C20"},
        {"20mA", kM547Channel, "$0AS3C21"},
        {"20mA", kK361, "$011"},
        {"4mA", kK361, "$010"},
        {"0V", kK337, "$01A"},
        {"10V", kK337, "$01B"},
        {"Start", kK337, "$01S"},
        {"Start", kK361, "$014"},
        {"Start", kM547Channel, "$0AS3C24"},
        // No command: a mode the model lacks, the cold junction (built from the entry), an
        // unknown mode, a node whose fields would not make a command.
        {"Start", kK302, ""},
        {"CJC", kK302, ""},
        {"zero", kK302, ""},
        {"Zero", {q("K302"), q("1"), q("!"), q("!")}, ""},
        {"Zero", {q("M536"), q("0A"), q("x"), q("!")}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(executeCommand(calibrationMode(q(c.mode)), c.node)), q(c.command))
            << c.mode << " " << c.node.model.toStdString();
}

TEST(CalibrationCommands, TheColdJunctionOffsetCountsStepsOfNineThousandthsHalfToEven)
{
    struct Case
    {
        const char *entry;
        const char *field; // "" = nothing is sent
    } cases[] = {
        {"+0.0", "+0000"},
        {"5", "+022C"},
        {"-5.0", "-022C"},
        {"12.34", "+055B"},
        {"99.9", "+2B5C"},
        {".5", "+0038"},
        {"5.", "+022C"},
        {"0.0045", "+0000"},
        {"0.0135", "+0002"},
        {"0.0225", "+0002"},
        {"294.9", "+7FFF"},
        {"-294.9", "-7FFF"},
        // Not a number, or beyond what four digits of the count hold.
        {"", ""},
        {"+", ""},
        {".", ""},
        {"-.", ""},
        {"294.91", ""},
        {"590", ""},
        {"+-5", ""},
        {"1e2", ""},
        {" 5", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(cjcOffsetField(q(c.entry))), q(c.field)) << c.entry;

    // The field goes behind the code 9 unchanged, sign included, so it must already have the form
    // that cjcOffsetField makes.
    EXPECT_EQ(text(cjcOffsetCommand(kK302, q("+022C"))), q("$019+022C"));
    EXPECT_EQ(text(cjcOffsetCommand(kM541Slot, q("-022C"))), q("$0AS29-022C"));
}

// The blanks are part of the expected texts: " 0  V" has two before its unit and " 0 mV" has one.
// Trimming or evening them out makes this test fail.
TEST(SpanZeroValues, TheTablesAreShownVerbatim)
{
    struct Row
    {
        // The zero can be missing on its own: 2A and 2B have a span text but no zero.
        const char *code, *span, *zero; // "" = no row
    };
    const Row common[] = {
        {"00", " 15 mV", " 0 mV"},
        {"01", " 50 mV", " 0 mV"},
        {"02", " 100 mV", " 0 mV"},
        {"03", " 500 mV", " 0 mV"},
        {"04", "  1 V", " 0  V"},
        {"05", " 2.5 V", " 0  V"},
        {"06", " 20 mA", " 0 mA"},
        {"08", " 10 V", " 0  V"},
        {"09", "  5 V", " 0  V"},
        {"0A", "  1 V", " 0  V"},
        {"0B", " 500 mV", " 0 mV"},
        {"0C", " 150 mV", " 0 mV"},
        {"0D", " 20 mA", " 0 mA"},
        {"0E", " 50 mV", " 0 mV"},
        {"0F", " 50 mV", " 0 mV"},
        {"10", " 22 mV", " 0 mV"},
        {"11", " 80 mV", " 0 mV"},
        {"12", " 22 mV", " 0 mV"},
        {"13", " 22 mV", " 0 mV"},
        {"14", " 15 mV", " 0 mV"},
        {"20", "140 Ohms", "60 Ohms"},
        {"21", "140 Ohms", "60 Ohms"},
        {"22", "200 Ohms", "60 Ohms"},
        {"23", "440 Ohms", "60 Ohms"},
        {"24", "140 Ohms", "60 Ohms"},
        {"25", "140 Ohms", "60 Ohms"},
        {"26", "200 Ohms", "60 Ohms"},
        {"27", "440 Ohms", "60 Ohms"},
        {"28", "200 Ohms", "60 Ohms"},
        {"29", "200 Ohms", "60 Ohms"},
        {"2A", "?? Ohms", ""},
        {"2B", "?? Ohms", ""},
        {"07", "", ""},
        {"15", "", ""},
        {"0e", "", ""},
        {"30", "", ""},
    };
    // The same code means another range here, 00 being 10 V instead of 15 mV, so the model has to
    // choose the table before the code is looked up. The blank at the end of the span for 0A is
    // compared too; 0B has none.
    const Row perChannel[] = {
        {"00", "  10  V", "   0  V"},
        {"01", "  10  V", "   0  V"},
        {"02", "   5  V", "   0  V"},
        {"03", "   5  V", "   0  V"},
        {"04", " 2.5  V", "   0  V"},
        {"05", " 2.5  V", "   0  V"},
        {"06", "   1  V", "   0  V"},
        {"07", "   1  V", "   0  V"},
        {"08", " 500 mV", "   0 mV"},
        {"09", " 500 mV", "   0 mV"},
        {"0A", "  20 mA ", "   0 mA"},
        {"0B", "  20 mA", "   0 mA"},
        {"0C", "", ""},
        {"20", "", ""},
    };
    // The common table serves every input module and card but the one with a range per
    // channel.
    for (const char *model : {"K302", "K306", "K309", "K337", "K343", "K348M", "M503", "M541"}) {
        // Codes without a row are run for each model as well, so a model that answers from a
        // different table also fails on those. The last argument picks the text: true for the
        // span, false for the zero.
        for (const Row &r : common) {
            EXPECT_EQ(text(spanZeroText(q(model), q(r.code), true)), q(r.span))
                << model << " " << r.code;
            EXPECT_EQ(text(spanZeroText(q(model), q(r.code), false)), q(r.zero))
                << model << " " << r.code;
        }
    }
    for (const Row &r : perChannel) {
        EXPECT_EQ(text(spanZeroText(q("M536H"), q(r.code), true)), q(r.span)) << r.code;
        EXPECT_EQ(text(spanZeroText(q("M536H"), q(r.code), false)), q(r.zero)) << r.code;
    }
    // Models without inputs to calibrate show nothing.
    EXPECT_FALSE(spanZeroText(q("K361"), q("00"), true));
    EXPECT_FALSE(spanZeroText(q("M547"), q("00"), true));
    // An unknown model gets nothing; it does not fall back to the common table.
    EXPECT_FALSE(spanZeroText(q("K999"), q("00"), true));
}

TEST(SpanZeroValues, TheRangeIsReadWhereTheDeviceKeepsIt)
{
    EXPECT_EQ(text(rangeReadCommand(kK302)), q("$012"));
    EXPECT_EQ(text(rangeReadCommand({q("K343"), q("02"), q("!"), q("!")})), q("$022"));
    EXPECT_EQ(text(rangeReadCommand(kM541Slot)), q("$0AS2B"));
    // The node names no channel, yet its range is asked of channel 0, because this card keeps a
    // range per channel. Slot 1 at address 0A therefore gives $0AS1C0B, where M541 is asked by
    // slot alone.
    EXPECT_EQ(text(rangeReadCommand(kM536HSlot)), q("$0AS1C0B"));
    EXPECT_EQ(text(rangeReadCommand(kK361)), QString());
    EXPECT_EQ(text(rangeReadCommand(kM547Channel)), QString());
}

// The first digit of aoType picks how the value is written: 0 as milliamperes, 1 as a signed
// percentage, 2 as three hex digits. The 4mA point is thus 04.000, +000.00 or 000. K337 has no
// aoType here and takes a signed voltage.
TEST(OutputCalibration, OutputsAreDrivenToTheirPointAndTrimmedOneCountAtATime)
{
    struct Case
    {
        const char *mode;
        CalibrationNode node;
        const char *aoType;
        const char *drive, *up, *down;
    } cases[] = {
        {"4mA", kK361, "00", "#0104.000", "$01301", "$013FF"},
        {"20mA", kK361, "01", "#0120.000", "$01301", "$013FF"},
        {"4mA", kK361, "11", "#01+000.00", "$01301", "$013FF"},
        {"20mA", kK361, "10", "#01+100.00", "$01301", "$013FF"},
        {"4mA", kK361, "21", "#01000", "$01301", "$013FF"},
        {"20mA", kK361, "20", "#01FFF", "$01301", "$013FF"},
        {"4mA", kM547Channel, "01", "#0AS3C204.000", "$0AS3C2301", "$0AS3C23FF"},
        {"20mA", kM547Channel, "00", "#0AS3C220.000", "$0AS3C2301", "$0AS3C23FF"},
        {"0V", kK337, "", "$017+00.000", "$01E01", "$01EFF"},
        {"10V", kK337, "", "$017+10.000", "$01E01", "$01EFF"},
        // No data format known yet: the output is not driven, but it can be trimmed.
        {"20mA", kK361, "", "", "$01301", "$013FF"},
        // Outside the output calibrations nothing is driven or trimmed.
        {"Start", kK361, "00", "", "", ""},
        {"Zero", kK337, "", "", "", ""},
        {"4mA", kK302, "00", "", "", ""},
        {"4mA", {q("M547"), q("0A"), q("3"), q("!")}, "00", "", "", ""},
    };
    for (const Case &c : cases) {
        const CalibrationMode mode = calibrationMode(q(c.mode));
        EXPECT_EQ(text(outputDriveCommand(mode, c.node, q(c.aoType))), q(c.drive))
            << c.mode << " " << c.node.model.toStdString() << " " << c.aoType;
        // Both directions share one prefix and differ in the last byte: 01 is one count up, and FF
        // is minus one when read as a signed byte.
        EXPECT_EQ(text(trimCommand(mode, c.node, true)), q(c.up)) << c.mode;
        EXPECT_EQ(text(trimCommand(mode, c.node, false)), q(c.down)) << c.mode;
    }
}

// The shown text is parsed, stepped, held inside the range and written back in the output's form.
// Steps here are 0.005 for K361 and K337, 0.002 for the M547 channel, 0.01 in percent and one
// count in hex. So 19.998 becomes 20.003 and is held at 20.000. At an end of the range the same
// value comes back, not nothing.
TEST(OutputCalibration, StartUpStepsStayInsideTheRangeInTheOutputsForm)
{
    struct Case
    {
        CalibrationNode node;
        const char *aoType;
        // The input may be looser than the output: "4" is filled up to 04.005, and the lower-case
        // "00a" comes back as 00B.
        const char *shown;
        bool up;
        const char *value; // "" = nothing is sent
    } cases[] = {
        {kK361, "01", "04.000", false, "04.000"},
        {kK361, "01", "19.998", true, "20.000"},
        {kK361, "01", "20.000", true, "20.000"},
        {kK361, "01", "4", true, "04.005"},
        {kK361, "00", "00.003", false, "00.000"},
        {kK361, "00", "5", true, "05.005"},
        {kM547Channel, "02", "05.000", true, "05.002"},
        {kM547Channel, "02", "09.999", true, "10.000"},
        {kK361, "10", "+100.00", true, "+100.00"},
        {kK361, "11", "+000.00", false, "+000.00"},
        {kK361, "12", "+025.00", true, "+025.01"},
        {kK361, "10", "5", true, "+005.01"},
        {kK361, "20", "FFF", true, "FFF"},
        {kK361, "21", "000", false, "000"},
        {kK361, "22", "7FF", true, "800"},
        {kK361, "20", "00a", true, "00B"},
        {kK337, "", "+09.998", true, "10.000"},
        {kK337, "", "+04.995", true, "05.000"},
        {kK337, "", "+00.003", false, "00.000"},
        {kK337, "", "+05.000", false, "04.995"},
        // More decimals than the form holds are cut off.
        {kK361, "00", "05.0001", true, "05.005"},
        // Nothing to step: no read-back yet, a reply that is no number, a table without row.
        {kK361, "00", "", true, ""},
        {kK361, "00", "?01", true, ""},
        {kK361, "00", "1e1", true, ""},
        {kK361, "20", "G00", true, ""},
        {kK361, "03", "05.000", true, ""},
        {kK337, "", "", false, ""},
        {kK302, "00", "05.000", true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(startupStepValue(c.node, q(c.aoType), q(c.shown), c.up)), q(c.value))
            << c.node.model.toStdString() << " " << c.aoType << " " << c.shown;

    // K337 values leave startupStepValue without a sign, and the plus is added here. The other two
    // values are sent as they stand.
    EXPECT_EQ(text(startupStepCommand(kK337, q("05.005"))), q("$017+05.005"));
    EXPECT_EQ(text(startupStepCommand(kK361, q("+025.01"))), q("#01+025.01"));
    EXPECT_EQ(text(startupStepCommand(kM547Channel, q("05.002"))), q("#0AS3C205.002"));
}

// Behind the prefix, 6 reads the output and 3 the cold junction. K302 has no output, so only its
// cold junction can be read.
TEST(OutputCalibration, TheTimerReadsTheOutputOrTheColdJunction)
{
    EXPECT_EQ(text(outputReadCommand(kK361)), q("$016"));
    EXPECT_EQ(text(outputReadCommand(kK337)), q("$016"));
    EXPECT_EQ(text(outputReadCommand(kM547Channel)), q("$0AS3C26"));
    EXPECT_EQ(text(outputReadCommand(kK302)), QString());
    EXPECT_EQ(text(cjcReadCommand(kK302)), q("$013"));
    EXPECT_EQ(text(cjcReadCommand({q("K348"), q("00"), q("!"), q("!")})), q("$003"));
    EXPECT_EQ(text(cjcReadCommand(kM541Slot)), q("$0AS23"));
}

// A key is judged by the entry it would leave: 59 and 0 make 590, which passes, while 59 and 1
// make 591, which does not. A minus is refused in front of "5" although "-5" is a number.
// Backspace passes even at the limit.
TEST(ColdJunctionEntry, TakesOnlyWellFormedNumbersUpTo590)
{
    struct Case
    {
        const char *text;
        int caret;
        char key;
        bool refused;
    } cases[] = {
        {"", 0, '-', false},   {"", 0, '+', false},     {"5", 1, '+', true},
        {"-", 1, '-', true},   {"5", 0, '-', true},     {"1.", 2, '.', true},
        {"1", 1, '.', false},  {"59", 2, '0', false},   {"59", 2, '1', true},
        {"-59", 3, '1', true}, {"590", 0, '1', true},   {"59", 0, '9', true},
        {"5", 1, 'a', true},   {"5", 1, ' ', true},     {"590", 3, '\b', false},
        {"", 0, '\r', true},   {"+0.0", 4, '5', false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cjcKeyRefused(q(c.text), c.caret, c.key), c.refused)
            << c.text << " " << c.caret << " " << c.key;

    // What a paste may leave.
    for (const char *good : {"", "+12.5", "-590", ".5", "590."})
        EXPECT_TRUE(cjcEntryAcceptable(q(good))) << good;
    // The whole text is judged at once, with the same limit on both sides of zero. Passing here
    // does not mean an entry can be sent: 590 is accepted, but cjcOffsetField gives nothing for
    // it.
    for (const char *bad : {"12-3", "600", "1.2.3", "5a", "++1", "-591"})
        EXPECT_FALSE(cjcEntryAcceptable(q(bad))) << bad;
}

// Fifteen significant digits are written, without trailing zeros or an exponent, so a residue of
// binary arithmetic in 4.995 + 0.005 cannot show up in the text.
TEST(Numbers, TextsOfNumbersAsTheStepsWriteThem)
{
    EXPECT_EQ(decimalText(5), q("5"));
    EXPECT_EQ(decimalText(4.005), q("4.005"));
    EXPECT_EQ(decimalText(4.995 + 0.005), q("5"));
    EXPECT_EQ(decimalText(0.5), q("0.5"));
    EXPECT_EQ(decimalText(0.000001), q("0.000001"));
    EXPECT_EQ(decimalText(-2.25), q("-2.25"));
    EXPECT_EQ(decimalText(1.0 / 3), q("0.333333333333333"));

    // Reading stops at the first character that does not continue the number, and leading blanks
    // are skipped. A text without a number gives 0, so the result alone cannot tell "abc" from a
    // real zero.
    EXPECT_EQ(numberAtStart(q(" -12.5abc")), -12.5);
    EXPECT_EQ(numberAtStart(q("5.5.5")), 5.5);
    EXPECT_EQ(numberAtStart(q("abc")), 0);
    EXPECT_EQ(numberAtStart(q("-")), 0);
    EXPECT_EQ(numberAtStart(q(".")), 0);
}

} // namespace
