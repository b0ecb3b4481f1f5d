#include "PageActionsFixture.h"

#include "pageactions/BoxFilter.h"

#include <QLabel>

namespace {

using pageactions::BoxRule;
using pageactions::Verdict;

class InputFilters : public PageActionsFixture
{
};

// Each row: the page, the box, its text, the caret (or the whole text selected), what the user
// types or pastes, the text left and the beeps.
TEST_F(InputFilters, EachBoxJudgesTheTextAnEditWouldLeave)
{
    const QString k302 = addModule(q("K302"), 1);
    const QString k394 = addModule(q("K394"), 2);
    const QString k325d = addModule(q("K325D"), 3);
    const QString unit = addMainUnit({q("M592"), q("M503")});
    const QString m592 = addChannel(slotKey(unit, 0, q("M592")), 0);
    const QString m503 = addChannel(slotKey(unit, 1, q("M503")), 0);
    struct Case
    {
        QString page;
        QLineEdit *FormMain::*box;
        const char *text;
        int caret;        // -1: the whole text selected
        const char *keys; // typed; with a leading "|" pasted
        const char *after;
        int beeps;
    } cases[] = {
        // The address: the digit goes where the caret is.
        {k302, &FormMain::TextAddress, "25", -1, "3", "3", 0},
        {k302, &FormMain::TextAddress, "25", 2, "6", "25", 2},
        {k302, &FormMain::TextAddress, "25", 2, "5", "255", 0},
        {k302, &FormMain::TextAddress, "25", 0, "3", "25", 2},
        {k302, &FormMain::TextAddress, "", 0, "\b", "", 2},
        // Card channel limits: the counter card's up to 2^32 - 1, the others' signed up to
        // 65535.
        {m592, &FormMain::HAlarmLimit, "429496729", 9, "5", "4294967295", 0},
        {m592, &FormMain::HAlarmLimit, "429496729", 9, "6", "429496729", 2},
        {m592, &FormMain::HAlarmLimit, "", 0, "-", "", 1},
        {m592, &FormMain::TextCInitial, "", 0, "|4294967296", "", 0},
        {m503, &FormMain::HAlarmLimit, "", 0, "-5", "-5", 0},
        {m503, &FormMain::HAlarmLimit, "5", 1, "-", "5", 2},
        {m503, &FormMain::HAlarmLimit, "1.5", 3, ".", "1.5", 2},
        {m503, &FormMain::LAlarmLimit, "-6553", 5, "5", "-65535", 0},
        {m503, &FormMain::LAlarmLimit, "-6553", 5, "6", "-6553", 2},
        {m503, &FormMain::HAlarmOutChannel, "1", 1, "6", "1", 2},
        {m503, &FormMain::HAlarmOutSlot, "4", 1, "4", "44", 0},
        {m503, &FormMain::HAlarmOutSlot, "", 0, "5", "", 1},
        {m592, &FormMain::TextFilterScale, "6500", 4, "1", "6500", 2},
        {m592, &FormMain::TextFilterScale, "", 0, "7", "7", 0},
        // Alarm values, counter filter boxes, linear scaling, the logger's interval.
        {k302, &FormMain::TextHighValue, "", 0, "+1.5x", "+1.5", 1},
        {k394, &FormMain::TextHV, "2", 1, ".4\r", "2.4", 0},
        {k394, &FormMain::TextHW, "1", 1, "0.", "10", 1},
        {k394, &FormMain::TextHW, "", 0, "|12a", "", 0},
        {k394, &FormMain::TextHW, "", 0, "|12", "12", 0},
        {k325d, &FormMain::TextMLowLimit, "-1234567", 8, "8", "-12345678", 0},
        {k325d, &FormMain::TextMLowLimit, "-12345678", 9, "9", "-12345678", 2},
        {k325d, &FormMain::TextMLowLimit, "-12345678", -1, "5", "5", 0},
        {k325d, &FormMain::TextMLowLimit, "", 0, "\r", "", 1},
        {k302, &FormMain::TextSamplinginterval, "6553", 4, "6", "6553", 1},
        {k302, &FormMain::TextSamplinginterval, "6553", -1, "9", "9", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + c.keys);
        if (main->PageKey() != c.page)
            click(c.page);
        QLineEdit *box = (*main).*c.box;
        box->setText(q(c.text));
        if (c.caret < 0)
            box->selectAll();
        else
            box->setCursorPosition(c.caret);
        beeps = 0;
        const QString keys = q(c.keys);
        if (keys.startsWith(u'|'))
            paste(box, keys.mid(1));
        else
            type(box, keys);
        EXPECT_EQ(box->text(), q(c.after));
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(InputFilters, AddressLabelAndLoggerFlagsFollowTheirBoxes)
{
    click(addModule(q("K302"), 1));
    main->TextAddress->selectAll();
    type(main->TextAddress, q("3"));
    EXPECT_EQ(main->LabAddr->text(), q("03 (Hex)"));
    type(main->TextAddress, q("\b10"));
    EXPECT_EQ(main->LabAddr->text(), q("0A (Hex)"));

    // A value written from code marks its channel as typing does.
    main->AlarmChanged.fill(0);
    main->TextHAlarm[3]->setText(q("12"));
    main->TextLAlarm[5]->setText(q("1"));
    EXPECT_EQ(main->AlarmChanged, (std::array<int, 8>{0, 0, 0, 1, 0, 1, 0, 0}));
}

// Typing replaces what a box held when it got the focus: by the keyboard at once, by the mouse
// once its button is released (the press and the release place the caret).
TEST_F(InputFilters, BoxesSelectTheirTextWhenTheyGetTheFocus)
{
    click(addModule(q("K361"), 3));
    for (QLineEdit *box : {main->TextAnalogOut, main->TextAddress, main->TextCMax, main->TextHW}) {
        box->setText(q("12.5"));
        box->deselect();
        QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &byTab);
        EXPECT_EQ(box->selectedText(), q("12.5")) << box->objectName().toStdString();

        box->deselect();
        QFocusEvent byMouse(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(box, &byMouse);
        clickWidget(box);
        EXPECT_EQ(box->selectedText(), q("12.5")) << box->objectName().toStdString();
        clickWidget(box); // a later click places the caret as usual
        EXPECT_EQ(box->selectedText(), QString());
    }
}

TEST(BoxRules, KeyVerdictTakesCaretAndSelection)
{
    const BoxRule address{.characters = pageactions::kDigits, .ceiling = 255};
    struct Case
    {
        const char *text;
        int caret, selStart, selLength;
        char key;
        Verdict verdict;
    } cases[] = {
        {"25", 0, 0, 0, '3', Verdict::Value},    // 325
        {"25", 2, 0, 2, '3', Verdict::Admitted}, // 3
        {"25", 1, 0, 1, '9', Verdict::Admitted}, // 95
        {"25", 2, 2, 0, 'x', Verdict::Character}, {"255", 3, 3, 0, '\b', Verdict::Admitted},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pageactions::judgeKey(address, q(c.text), c.caret, c.selStart, c.selLength,
                                        QChar(c.key)),
                  c.verdict)
            << c.text << " " << c.key;
}

} // namespace
