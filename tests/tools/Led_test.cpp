// The LED display window on the pages of the modules with a display: the commands at opening,
// on Send and at closing, the picture of the display, and the entry's key rule.

#include "ServiceWindowsFixture.h"

#include "simulator/engine/Protocol.h"
#include "simulator/engine/ServiceCommands.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
namespace pic = protocol::ledpicture;

namespace protocol {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of LedPosition; failed comparisons then show the pair of numbers.
void PrintTo(const LedPosition &p, std::ostream *os)
{
    *os << "(" << p.base << "," << p.overlay << ")";
}
} // namespace protocol

namespace {

using protocol::LedPosition;
using protocol::LedPositions;

QString withChecksum(const char *line)
{
    return q(line) + QString::fromLatin1(sim::checksum(QByteArray(line)));
}

// Each test opens the window through the fixture and checks the lines that reach the bus. The mark
// is taken before the click, so send returns only what that click caused, without the opening
// command.
class LedTest : public ServiceWindowsFixture
{
protected:
    // Types the entry and sends it; the lines it sent.
    QStringList send(FormLED &w, const char *entry)
    {
        const qsizetype from = mark();
        w.Text1->setText(q(entry));
        w.ComSend->click();
        return linesSince(from);
    }
};

TEST_F(LedTest, TheDisplayIsTakenOverAtOpeningAndHandedBackAtClosing)
{
    bus.addModule(q("K325D"), 0x01);
    qsizetype from = mark();
    // The callback runs while the window is open. It captures the mark by reference, so it can
    // move the mark forward before closing and the check after the call sees the closing line
    // alone.
    openLed(key("K325D", 0x01), [&](FormLED &w) {
        EXPECT_EQ(w.windowTitle(), q("LED display"));
        EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_THAT(linesSince(from), ElementsAre(q("$0182")));
        EXPECT_EQ(w.shownPositions(), protocol::unlitPositions(protocol::LedDisplay::HalfDigit));
        EXPECT_EQ(w.shownPositions()[0].base, pic::kUnlitSignHalf);
        EXPECT_EQ(w.Text1->text(), QString());
        // A window that the platform has not activated cannot give its entry the focus, so the
        // focus is required only of an active window.
        EXPECT_TRUE(w.Text1->hasFocus() || !w.isActiveWindow());
        EXPECT_FALSE(w.Image1->pixmap().isNull());
        from = mark();
        w.cmdExit->click();
        EXPECT_FALSE(w.loaded());
    });
    EXPECT_THAT(linesSince(from), ElementsAre(q("$0181")));

    // The counters' display is not handed back; a checksum key sends checksums.
    bus.addModule(q("K394D"), 0x02).setChecksum(true);
    // This mark is not moved before the close, so the single expected line covers opening and
    // closing together and proves that nothing is sent at the end.
    from = mark();
    openLed(key("K394D", 0x02, '!', '!', true), [&](FormLED &w) {
        for (const LedPosition &p : w.shownPositions())
            EXPECT_EQ(p, (LedPosition{pic::kUnlitDigit, pic::kEmpty}));
        w.close();
    });
    EXPECT_THAT(linesSince(from), ElementsAre(withChecksum("$0282")));
}

TEST_F(LedTest, AnAcceptedValueIsDrawnARefusedOneLeavesThePicture)
{
    sim::Module &k325 = bus.addModule(q("K325D"), 0x01);
    openLed(key("K325D", 0x01), [&](FormLED &w) {
        // The line is $, address 01, command 9 and the value filled up to five digits: -19.99
        // becomes -19.990.
        EXPECT_THAT(send(w, "-19.99"), ElementsAre(q("$019-19.990")));
        // Sign and point take no position of their own; they are overlays on a digit. The minus
        // lies over the leading 1 and the point over the first 9, while the added zero is drawn as
        // a lit digit.
        const LedPositions shown{{{1, pic::kMinus},
                                  {9, pic::kPoint},
                                  {9, pic::kEmpty},
                                  {9, pic::kEmpty},
                                  {pic::kZero, pic::kEmpty}}};
        EXPECT_EQ(w.shownPositions(), shown);
        EXPECT_EQ(w.Text1->text(), q("-19.99")); // the entry keeps its text

        // The reply is set for the command without its address. The value still goes out, but
        // after a refusal, or silence as below, the picture must stay at -19.990.
        k325.setReply(q("$9+03.000"), q("?01"));
        EXPECT_THAT(send(w, "3"), ElementsAre(q("$019+03.000")));
        EXPECT_EQ(w.shownPositions(), shown);
        k325.setSilent(q("$9+03.000"));
        send(w, "3");
        EXPECT_EQ(w.shownPositions(), shown);
    });
    EXPECT_EQ(sim::serviceRecord(k325)->ledValue, q("-19.990"));

    bus.addModule(q("K394D"), 0x02);
    openLed(key("K394D", 0x02), [&](FormLED &w) {
        // Five digits fit, so the fraction is cut off, not rounded: 12346.8 goes out as 12346. and
        // the point lies over the last digit.
        EXPECT_THAT(send(w, "12346.8"), ElementsAre(q("$02912346.")));
        EXPECT_EQ(w.shownPositions()[4], (LedPosition{6, pic::kPoint}));
    });
}

// Zeros typed in front of a number take no place of the display: the number typed is the one
// sent and drawn.
TEST_F(LedTest, LeadingZerosAreNotSentInPlaceOfTheNumber)
{
    sim::Module &k394 = bus.addModule(q("K394D"), 0x02);
    openLed(key("K394D", 0x02), [&](FormLED &w) {
        w.Text1->setFocus();
        // Nine keys pass without a beep although the display has five digits. The five zeros are
        // dropped, and 1234 is then filled up to 1234.0.
        typeKeys(w.Text1, q("000001234"));
        EXPECT_EQ(beeps, 0);
        const qsizetype from = mark();
        w.ComSend->click();
        EXPECT_THAT(linesSince(from), ElementsAre(q("$0291234.0")));
        EXPECT_EQ(w.shownPositions(), (LedPositions{{{1, pic::kEmpty},
                                                     {2, pic::kEmpty},
                                                     {3, pic::kEmpty},
                                                     {4, pic::kPoint},
                                                     {pic::kZero, pic::kEmpty}}}));
    });
    EXPECT_EQ(sim::serviceRecord(k394)->ledValue, q("1234.0"));

    sim::Module &k325 = bus.addModule(q("K325D"), 0x01);
    openLed(key("K325D", 0x01), [&](FormLED &w) {
        w.Text1->setFocus();
        typeKeys(w.Text1, q("000019999"));
        EXPECT_EQ(beeps, 0);
        EXPECT_THAT(send(w, "000019999"), ElementsAre(q("$019+19999.")));
        // The leading 1 shares its position with the sign, here a plus that was not typed but is
        // both sent and drawn.
        EXPECT_EQ(w.shownPositions()[0], (LedPosition{1, pic::kPlus}));
        EXPECT_EQ(w.shownPositions()[4], (LedPosition{9, pic::kPoint}));
    });
    EXPECT_EQ(sim::serviceRecord(k325)->ledValue, q("+19999."));
}

TEST_F(LedTest, EnterSendsAndTheEntryTakesOnlyWhatTheDisplayShows)
{
    bus.addModule(q("K325D"), 0x01);
    openLed(key("K325D", 0x01), [&](FormLED &w) {
        w.Text1->setFocus();
        typeKeys(w.Text1, q("19999"));
        EXPECT_EQ(beeps, 0);
        // 19999 already fills the display, so a further digit is refused and the text stays. The
        // beep count runs on through the whole test, hence 2, 3 and 4 in the checks.
        typeKeys(w.Text1, q("0"));
        EXPECT_EQ(beeps, 2); // refused twice over
        typeKeys(w.Text1, q("x"));
        EXPECT_EQ(beeps, 3);
        EXPECT_EQ(w.Text1->text(), q("19999"));

        const qsizetype from = mark();
        pressKey(w.Text1, Qt::Key_Return);
        EXPECT_THAT(linesSince(from), ElementsAre(q("$019+19999.")));
        // Enter beeps once even though the value is sent.
        EXPECT_EQ(beeps, 4);
        EXPECT_EQ(w.Text1->text(), q("19999"));

        // With everything selected the typed minus replaces the old number and so becomes the
        // first character; a second minus has no valid place after it.
        w.Text1->selectAll();
        typeKeys(w.Text1, q("-"));
        EXPECT_EQ(w.Text1->text(), q("-"));
        typeKeys(w.Text1, q("-"));
        EXPECT_EQ(w.Text1->text(), q("-"));
        // A paste is judged as a whole.
        w.Text1->insert(q("1-2"));
        // The paste would give -1-2, so none of it is taken, not even the 1 that would be valid
        // alone.
        EXPECT_EQ(w.Text1->text(), q("-"));
        w.Text1->insert(q("7.5"));
        EXPECT_EQ(w.Text1->text(), q("-7.5"));
    });
}

} // namespace

namespace {

// Send pressed while the Send before it waits for the module: it is held, and sends the entry
// as it stood at its press, not as typed after it.
TEST_F(LedTest, AHeldSendSendsTheEntryAsItStoodAtItsPress)
{
    bus.addModule(q("K325D"), 0x01);
    // The delay keeps the first Send waiting long enough for the second click to fall within it.
    bus.setLatencyMs(40);
    openLed(key("K325D", 0x01), [&](FormLED &w) {
        const qsizetype from = mark();
        // Set up before the first click, because its action has to run during that wait, once the
        // first line has gone out. The entry reads 6 at the second press and 7 right after, so a
        // held Send that read the entry late would send +07.000.
        OnceWhen second([&] { return linesSince(from).size() == 1; },
                        [&] {
                            w.Text1->setText(q("6"));
                            w.ComSend->click();
                            w.Text1->setText(q("7"));
                        });
        w.Text1->setText(q("5"));
        w.ComSend->click();
        // The held line may go out only after the first click has returned, so events are
        // processed until it appears; the limit of 20 rounds makes a lost line fail the test
        // instead of hanging it.
        for (int i = 0; i < 20 && linesSince(from).size() < 2; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(second.ran());
        EXPECT_THAT(linesSince(from), ElementsAre(q("$019+05.000"), q("$019+06.000")));
        EXPECT_EQ(w.Text1->text(), q("7"));
    });
}

} // namespace
