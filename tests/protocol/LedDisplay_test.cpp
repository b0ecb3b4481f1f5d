/*
 * Checks how a typed entry becomes a text of fixed width and how that text lights five display
 * positions. An entry goes through ledValue, the result goes on to ledPositions, and each position
 * is compared as a pair of a base picture and an overlay. Small helpers build the expected pairs,
 * so that a table row reads like the display itself. Two displays are covered: one with a sign and
 * a leading half digit, one with five full digits and no sign. The last test turns to the entry,
 * first key by key, then as a whole text.
 */
#include "protocol/LedDisplay.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace protocol;
namespace pic = protocol::ledpicture;

namespace protocol {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of LedPosition. Without it a failed comparison would not show the two numbers as a readable
// pair.
void PrintTo(const LedPosition &p, std::ostream *os)
{
    *os << "(" << p.base << "," << p.overlay << ")";
}
} // namespace protocol

namespace {

// Digits 1 to 9 are their own picture numbers, but a zero has a picture of its own, so lit(0)
// gives kZero and not 0.
constexpr LedPosition lit(int digit, int overlay = pic::kEmpty)
{
    return {digit == 0 ? pic::kZero : digit, overlay};
}
constexpr LedPosition withPoint(int digit)
{
    return lit(digit, pic::kPoint);
}
constexpr LedPosition kUnlit{pic::kUnlitDigit, pic::kEmpty};
// The half digit can show a 1 or nothing. These two stand for a first position that shows the sign
// alone, as for +02.500.
constexpr LedPosition kBlankPlus{pic::kEmpty, pic::kPlus};
constexpr LedPosition kBlankMinus{pic::kEmpty, pic::kMinus};

// Positions 1 to 5.
LedPositions show(LedPosition p1, LedPosition p2, LedPosition p3, LedPosition p4, LedPosition p5)
{
    return {p1, p2, p3, p4, p5};
}

TEST(LedDisplay, TheModelsDisplay)
{
    // The suffix decides: K394D and K394N have a display, the bare K394 has none.
    EXPECT_EQ(ledDisplayOf(q("K325D")), LedDisplay::HalfDigit);
    EXPECT_EQ(ledDisplayOf(q("K394D")), LedDisplay::FiveDigits);
    EXPECT_EQ(ledDisplayOf(q("K394N")), LedDisplay::FiveDigits);
    EXPECT_EQ(ledDisplayOf(q("K394")), LedDisplay::None);
    EXPECT_EQ(ledDisplayOf(q("K302")), LedDisplay::None);
    EXPECT_EQ(ledDisplayOf(q("")), LedDisplay::None);
}

TEST(LedDisplay, PicturesOfTheCharacters)
{
    // The picture of 0 is 10, after those of 1 to 9, and the point follows as 11. A sign has no
    // picture here, because it is shown as an overlay on the first position.
    EXPECT_EQ(selimage(u'1'), 1);
    EXPECT_EQ(selimage(u'9'), 9);
    EXPECT_EQ(selimage(u'0'), 10);
    EXPECT_EQ(selimage(u'.'), 11);
    EXPECT_EQ(selimage(u'+'), std::nullopt);
    EXPECT_EQ(selimage(u'a'), std::nullopt);
}

TEST(LedDisplay, EntriesAreSentAtTheDisplaysWidthAndShownPositionByPosition)
{
    struct Case
    {
        LedDisplay display;
        const char *entry;
        const char *value;
        LedPositions shown;
    };
    const LedDisplay H = LedDisplay::HalfDigit;
    const LedDisplay F = LedDisplay::FiveDigits;
    // The half digit display is sent seven characters: sign, five digits and a point. The other is
    // sent six, without a sign. Short entries are filled with zeros and long ones are cut, not
    // rounded: 0.12346 becomes 0.1234. On the half digit display a whole part of one digit other
    // than 1 gets a zero in front, so 2.5 becomes +02.500 and the 2 stands in the second position.
    // A leading 1 with a point needs the picture kOneWithPoint, since the sign already takes the
    // overlay. A leading zero stays dark there together with its point: -0.7000 shows only the
    // minus and 7000.
    const Case cases[] = {
        {H, "+2.5", "+02.500", show(kBlankPlus, withPoint(2), lit(5), lit(0), lit(0))},
        {H, "12.345", "+12.345", show(lit(1, pic::kPlus), withPoint(2), lit(3), lit(4), lit(5))},
        {H, "1.2345", "+1.2345",
         show({pic::kOneWithPoint, pic::kPlus}, lit(2), lit(3), lit(4), lit(5))},
        {H, "-0.7", "-0.7000", show(kBlankMinus, lit(7), lit(0), lit(0), lit(0))},
        {H, "-19.99", "-19.990", show(lit(1, pic::kMinus), withPoint(9), lit(9), lit(9), lit(0))},
        {H, "-.7", "-0.7000", show(kBlankMinus, lit(7), lit(0), lit(0), lit(0))},
        {H, "7.1", "+07.100", show(kBlankPlus, withPoint(7), lit(1), lit(0), lit(0))},
        {H, "1.5", "+1.5000",
         show({pic::kOneWithPoint, pic::kPlus}, lit(5), lit(0), lit(0), lit(0))},
        // Entries without a point get one after their digits.
        {H, "3", "+03.000", show(kBlankPlus, withPoint(3), lit(0), lit(0), lit(0))},
        {H, "2", "+02.000", show(kBlankPlus, withPoint(2), lit(0), lit(0), lit(0))},
        {H, "12346", "+12346.", show(lit(1, pic::kPlus), lit(2), lit(3), lit(4), withPoint(6))},
        {H, "", "+0.0000", show(kBlankPlus, lit(0), lit(0), lit(0), lit(0))},
        {H, "+", "+.00000", show(kBlankPlus, lit(0), lit(0), lit(0), lit(0))},
        {H, "-1", "-1.0000",
         show({pic::kOneWithPoint, pic::kMinus}, lit(0), lit(0), lit(0), lit(0))},
        {F, "123", "123.00", show(lit(1), lit(2), withPoint(3), lit(0), lit(0))},
        {F, "99999", "99999.", show(lit(9), lit(9), lit(9), lit(9), withPoint(9))},
        {F, ".7", "0.7000", show(withPoint(0), lit(7), lit(0), lit(0), lit(0))},
        {F, "12346.8", "12346.", show(lit(1), lit(2), lit(3), lit(4), withPoint(6))},
        {F, "0.12346", "0.1234", show(withPoint(0), lit(1), lit(2), lit(3), lit(4))},
        {F, "123456", "12345.", show(lit(1), lit(2), lit(3), lit(4), withPoint(5))},
        // The empty entry: a point before any digit shows on none.
        {F, "", ".00000", show(lit(0), lit(0), lit(0), lit(0), lit(0))},
        // Zeros in front of the whole part take no place: the number typed is the one sent.
        {F, "000001234", "1234.0", show(lit(1), lit(2), lit(3), withPoint(4), lit(0))},
        {F, "0012345", "12345.", show(lit(1), lit(2), lit(3), lit(4), withPoint(5))},
        {F, "0001234.5", "1234.5", show(lit(1), lit(2), lit(3), withPoint(4), lit(5))},
        {F, "00000.5", "0.5000", show(withPoint(0), lit(5), lit(0), lit(0), lit(0))},
        {F, "000", "0.0000", show(withPoint(0), lit(0), lit(0), lit(0), lit(0))},
        {H, "000019999", "+19999.", show(lit(1, pic::kPlus), lit(9), lit(9), lit(9), withPoint(9))},
        {H, "00012.5", "+12.500", show(lit(1, pic::kPlus), withPoint(2), lit(5), lit(0), lit(0))},
        {H, "-0007", "-07.000", show(kBlankMinus, withPoint(7), lit(0), lit(0), lit(0))},
        {H, "+00.5", "+0.5000", show(kBlankPlus, lit(5), lit(0), lit(0), lit(0))},
        {H, "00", "+0.0000", show(kBlankPlus, lit(0), lit(0), lit(0), lit(0))},
    };
    for (const Case &c : cases) {
        // The positions are worked out from the text just made, not from the expected one, so the
        // two steps are tested as a chain.
        const QString value = ledValue(c.display, q(c.entry));
        EXPECT_EQ(value, q(c.value)) << c.entry;
        EXPECT_EQ(ledPositions(c.display, value), c.shown) << c.entry;
    }
}

TEST(LedDisplay, PositionsWithoutADigitStayUnlit)
{
    const LedPositions unlitHalf = unlitPositions(LedDisplay::HalfDigit);
    // The first position of the half digit display has its own unlit picture; the other four share
    // the one used by all five positions of the full display.
    EXPECT_EQ(unlitHalf[0], (LedPosition{pic::kUnlitSignHalf, pic::kEmpty}));
    for (size_t k = 1; k < 5; ++k)
        EXPECT_EQ(unlitHalf[k], (LedPosition{pic::kUnlitDigit, pic::kEmpty}));
    for (const LedPosition &p : unlitPositions(LedDisplay::FiveDigits))
        EXPECT_EQ(p, (LedPosition{pic::kUnlitDigit, pic::kEmpty}));

    // Values with fewer digits than positions, and a point with no digit before it.
    EXPECT_EQ(ledPositions(LedDisplay::FiveDigits, q("1.2...")),
              show(withPoint(1), withPoint(2), kUnlit, kUnlit, kUnlit));
    EXPECT_EQ(ledPositions(LedDisplay::FiveDigits, q("......")),
              unlitPositions(LedDisplay::FiveDigits));
    // The sign is lit even when no digit follows, over the unlit half digit.
    EXPECT_EQ(ledPositions(LedDisplay::HalfDigit, q("+.....")),
              show({pic::kUnlitSignHalf, pic::kPlus}, kUnlit, kUnlit, kUnlit, kUnlit));
}

TEST(LedDisplay, TheEntryTakesWhatTheDisplayCanShow)
{
    const LedDisplay H = LedDisplay::HalfDigit;
    const LedDisplay F = LedDisplay::FiveDigits;
    struct Case
    {
        LedDisplay display;
        const char *text;
        int caret; // -1: at the end
        char key;
        // 0 means that the key is taken, 1 that it is no key for this entry at all (x or Return),
        // and 2 that it is a fitting key which this entry cannot take at this place. A 5 in front
        // of 1999 would make 51999, above the 19999 that the half digit allows, so it gives 2.
        int beeps;
    } cases[] = {
        {H, "", -1, '1', 0},           {H, "1999", -1, '9', 0},      {H, "19999", -1, '0', 2},
        {H, "", -1, '-', 0},           {H, "1", -1, '-', 2},         {H, "1", 0, '+', 2},
        {H, "1999", 0, '5', 2},        {H, "1.5", -1, '.', 2},       {H, "1", -1, 'x', 1},
        {H, "1", -1, '\r', 1},         {H, "12", -1, '\b', 0},       {H, "1.0000000", -1, '0', 2},
        {H, "1.0000000", -1, '\b', 0}, {F, "", -1, '+', 2},          {F, "", -1, '-', 2},
        {F, "9999", -1, '9', 0},       {F, "99999", -1, '9', 2},     {F, "99999", -1, '.', 0},
        {F, "1.2", -1, '.', 2},        {F, "12345.678", -1, '9', 2},
    };
    for (const Case &c : cases) {
        const QString text = q(c.text);
        // The caret matters because a key is judged by where it goes in: 9 after 1999 is taken, 5
        // before it is not.
        const int caret = c.caret < 0 ? int(text.size()) : c.caret;
        EXPECT_EQ(ledKeyBeeps(c.display, text, caret, c.key), c.beeps)
            << c.text << " " << c.caret << " " << c.key;
    }

    // What a paste or a deletion may leave.
    for (const char *good : {"", "-19.5", "1.99999", "19999"})
        EXPECT_TRUE(ledEntryAcceptable(H, q(good))) << good;
    // Here the whole text is judged at once: a sign inside, a second point, a letter, or a whole
    // part above 19999 spoils it. Decimals may be longer than the display, as in 1.99999.
    for (const char *bad : {"1-2", "20000", "1.9.9", "+1a", "199999"})
        EXPECT_FALSE(ledEntryAcceptable(H, q(bad))) << bad;
    EXPECT_TRUE(ledEntryAcceptable(F, q("1234.5678")));
    EXPECT_FALSE(ledEntryAcceptable(F, q("+5")));
    EXPECT_FALSE(ledEntryAcceptable(F, q("199999")));
}

} // namespace
