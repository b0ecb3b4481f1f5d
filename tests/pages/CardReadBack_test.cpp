// The read-back of a card's slot page and of one channel's page: the lines on the wire per card
// and what the page shows after them, with the replies the simulated cards give, refusals and
// replies that are short or garbled.

#include "PagesFixture.h"

#include "pages/PageControls.h"
#include "simulator/engine/Protocol.h"

namespace {

// Gives the unit texts in channel order, so one comparison covers all the labels at once.
QStringList units(const FormMain &m)
{
    QStringList texts;
    for (QLabel *label : m.LabCHunit)
        texts << label->text();
    return texts;
}

// Eight entries, one per unit label; a list of another length would never equal what units()
// returns.
QStringList all(const char *text)
{
    return QStringList(8, q(text));
}

// A case holds its name, the node to click, the device's replies, the lines expected on the wire,
// the check and, where needed, a step that prepares the page. Replies are keyed by the command
// without its address. A reply that starts with "=" is given in full, and "=" alone means that the
// device stays silent.
class CardReadBackTest : public PagesFixture
{
protected:
    using Case = LineCase;
    void run(const std::vector<Case> &cases) { runLineCases(cases, Lines::ReadBack); }
};

TEST_F(CardReadBackTest, SlotPagesReadTheCardsConfiguration)
{
    const std::vector<Case> cases{
        {"M541 thermocouple",
         cardNode("M541"),
         {{"$S0B", "0E00"}},
         {"$AAS0B"},
         [](FormMain &m) {
             // The configuration is two bytes, here range code 0E and format byte 00. Bit 7 of the
             // format byte chooses the sampling time: clear gives 60Hz, set, as in 0380 below,
             // gives 50Hz.
             EXPECT_EQ(m.CmbSRange->currentText(), q("T/C Type J 0~760'C"));
             EXPECT_EQ(units(m), all("'C"));
             EXPECT_TRUE(shown(m.CmdSCJC));
             EXPECT_EQ(m.CmbSTimeSlewRate->currentText(), q("50 ms (60Hz)"));
         }},
        {"M541 millivolts",
         cardNode("M541"),
         {{"$S0B", "0380"}},
         {"$AAS0B"},
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("+/- 500 mV"));
             EXPECT_EQ(units(m), all("mV"));
             // The CJC button belongs to thermocouple ranges, so a millivolt range on the same
             // card hides it.
             EXPECT_FALSE(shown(m.CmdSCJC));
             EXPECT_EQ(m.CmbSTimeSlewRate->currentText(), q("60 ms (50Hz)"));
         }},
        {"M503 in ohms",
         cardNode("M503"),
         {{"$S0B", "2503"}},
         {"$AAS0B"},
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("Pt.00391 0 to 100'C"));
             // The two low bits of the format byte choose the format. Here 03 picks Ohms, which
             // also replaces the unit that the temperature range would give.
             EXPECT_EQ(m.CmbSFormat->currentText(), q("Ohms"));
             EXPECT_EQ(units(m), all("Ohms"));
             EXPECT_EQ(m.CmbSTimeSlewRate->currentText(), q("50 ms (60Hz)"));
         }},
        {"M503 format bits 01 choose nothing",
         cardNode("M503"),
         {{"$S0B", "2581"}},
         {"$AAS0B"},
         [](FormMain &m) {
             // 81 is binary 10000001. The low bits 01 match no format, so nothing is selected and
             // the unit stays that of the range, while bit 7 is still read and gives 50Hz.
             EXPECT_EQ(m.CmbSFormat->currentIndex(), -1);
             EXPECT_EQ(units(m), all("'C"));
             EXPECT_EQ(m.CmbSTimeSlewRate->currentText(), q("60 ms (50Hz)"));
         }},
        {"M592 frequency in hexadecimal",
         cardNode("M592"),
         {{"$S0B", "0202"}},
         {"$AAS0B"},
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("Frequency"));
             EXPECT_EQ(m.CmbSFormat->currentText(), q("Hex"));
             EXPECT_EQ(units(m), all("Hz"));
             // isHidden() asks about the widget's own hidden flag, so the answer doesn't depend on
             // whether its parents are on screen.
             EXPECT_TRUE(m.FrameCount->isHidden());
         }},
        {"M592 counter in decimal",
         cardNode("M592"),
         {{"$S0B", "0000"}},
         {"$AAS0B"},
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("Bi-direction counter"));
             EXPECT_EQ(m.CmbSFormat->currentText(), q("Dec"));
             EXPECT_EQ(units(m), all(""));
             EXPECT_FALSE(m.FrameCount->isHidden());
         }},
        {"M536H in two's complement reads no channel",
         cardNode("M536H"),
         {{"$S0B", "0002"}},
         {"$AAS0B"},
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSFormat->currentText(), q("two's complement"));
             // In this format the channels share the unit HEX, so the page sends no channel
             // commands after the slot's configuration.
             EXPECT_EQ(units(m), all("HEX"));
         }},
        {"M536H units per channel",
         cardNode("M536H"),
         {{"$S0B", "0A00"}, {"$S0C1B", "0900"}, {"$S0C2B", "0A00"}, {"$S0C3B", "="}},
         {"$AAS0B", "$AAS0C0B", "$AAS0C1B", "$AAS0C2B", "$AAS0C3B", "$AAS0C4B", "$AAS0C5B",
          "$AAS0C6B", "$AAS0C7B"},
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("4 to 20 mA"));
             // Channel 1 has code 09 and shows mV, channel 2 has 0A and shows mA. Channel 3 is
             // silent and keeps the mA of the slot's own range 0A, and the others show the
             // simulated card's default.
             EXPECT_EQ(units(m), (QStringList{q(" V"), q("mV"), q("mA"), q("mA"), q(" V"), q(" V"),
                                              q(" V"), q(" V")}))
                 << "channel 3 did not answer: the range's unit stays";
         }},
        {"M536 code 0A is its third range",
         cardNode("M536"),
         {{"$S0B", "0A00"}},
         {"$AAS0B"},
         [](FormMain &m) {
             // Range codes are looked up per card: the same 0A that is 4 to 20 mA on the M536H is
             // a voltage range here.
             EXPECT_EQ(m.CmbSRange->currentText(), q("+/-   1  V"));
         }},
        {"M547 output types",
         cardNode("M547"),
         {{"$S0C2B", "3100"}, {"$S0C3B", "=?AA"}},
         {"$AAS0B", "$AAS0C0B", "$AAS0C1B", "$AAS0C2B", "$AAS0C3B"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabCHunit[2]->text(), q("mA"));
             // The tag keeps the output type, the second digit of the range code: 31 gives 01, and
             // channel 0 has type 00.
             EXPECT_EQ(controlTag(m.LabCHunit[2]), q("01"));
             EXPECT_EQ(controlTag(m.LabCHunit[0]), q("00"));
             EXPECT_EQ(m.LabCHunit[3]->text(), q("")) << "refused: the slot's unit, none";
             EXPECT_EQ(controlTag(m.LabCHunit[3]), q("")) << "no other card's output type";
             for (QLineEdit *box : m.TextCH)
                 EXPECT_EQ(controlTag(box), q("")) << "no typed value survives the page";
         },
         [](FormMain &m) {
             // Plants an output type and typed values as an earlier page could have left them;
             // without these the checks for empty tags would pass even if the page cleared
             // nothing.
             setControlTag(m.LabCHunit[3], q("02"));
             for (QLineEdit *box : m.TextCH)
                 setControlTag(box, q("Changed"));
         }},
        {"M562 lamp captions",
         cardNode("M562"),
         {{"$S07", "03F0"}},
         {"$AAS0B", "$AAS07"},
         [](FormMain &m) {
             // Each bit of the mask is one lamp, and a set bit makes it an input. 03F0 has bits 4
             // to 9 set, so lamps 4 to 9 are inputs that can't be clicked, and 0 to 3 and 10 to 15
             // are outputs. Only output captions carry the & that makes a digit the shortcut key.
             for (int k = 0; k < 4; ++k) {
                 EXPECT_EQ(m.DIOL[k]->Caption(), QStringLiteral("DO  &%1").arg(k));
                 EXPECT_TRUE(m.DIOL[k]->isEnabled());
                 EXPECT_EQ(m.DIOL[k + 4]->Caption(), QStringLiteral("DI  %1").arg(k + 4));
                 EXPECT_FALSE(m.DIOL[k + 4]->isEnabled());
             }
             EXPECT_EQ(m.DIOH[0]->Caption(), q("DI  8"));
             EXPECT_EQ(m.DIOH[1]->Caption(), q("DI  9"));
             EXPECT_EQ(m.DIOH[2]->Caption(), q("DO  1&0"));
             EXPECT_EQ(m.DIOH[7]->Caption(), q("DO  1&5"));
             EXPECT_TRUE(m.DIOH[7]->isEnabled());
         }},
        {"a refused configuration still reads the channels",
         cardNode("M562"),
         {{"$S0B", "=?AA"}, {"$S07", "=?AA"}},
         {"$AAS0B", "$AAS07"},
         [](FormMain &m) {
             // This leans on the case before it, whose mask made lamp 0 an output, so the order of
             // the two matters.
             EXPECT_EQ(m.DIOL[0]->Caption(), q("DO  &0")) << "the last page's stay";
         }},
        {"M564 reads its configuration only",
         cardNode("M564"),
         {},
         {"$AAS0B"},
         [](FormMain &) {
         }},
    };
    run(cases);
}

// Short or garbled fields leave what they would have set.
TEST_F(CardReadBackTest, SlotPagesLeaveControlsOnShortOrGarbledFields)
{
    const std::vector<Case> cases{
        {"a range without a valid format byte sets no format, time or Ohms units",
         cardNode("M503"),
         {{"$S0B", "=!AA25Z3"}},
         {"$AAS0B"},
         [](FormMain &m) {
             // The range 25 is valid by itself and is used. Z3 is refused as a whole byte: its
             // readable 3 must not turn the units into Ohms.
             EXPECT_EQ(m.CmbSRange->currentText(), q("Pt.00391 0 to 100'C"));
             EXPECT_EQ(units(m), all("'C"));
             EXPECT_EQ(m.CmbSFormat->currentIndex(), -1);
             EXPECT_EQ(m.CmbSTimeSlewRate->currentIndex(), -1);
         }},
        {"a configuration cut after its range",
         cardNode("M541"),
         {{"$S0B", "=!AA0E"}},
         {"$AAS0B"},
         [](FormMain &m) {
             // The range needs only its own two characters, so it is set even though the format
             // byte never came.
             EXPECT_EQ(m.CmbSRange->currentText(), q("T/C Type J 0~760'C"));
             EXPECT_EQ(m.CmbSTimeSlewRate->currentIndex(), -1);
         }},
        {"a garbled range leaves the CJC button",
         cardNode("M541"),
         {{"$S0B", "=!AAZZ00"}},
         {"$AAS0B"},
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentIndex(), -1);
             EXPECT_FALSE(shown(m.CmdSCJC)) << "as the page was composed";
         }},
        {"a short direction reply leaves all sixteen captions",
         cardNode("M562"),
         {{"$S07", "=!AA03F"}},
         {"$AAS0B", "$AAS07"},
         [](FormMain &m) {
             // Three of the four mask characters arrived. No lamp is changed, not even those whose
             // bits could be worked out from them.
             EXPECT_EQ(m.DIOL[0]->Caption(), q("DO  &0"));
             EXPECT_EQ(m.DIOH[0]->Caption(), q("DO  &8"));
         }},
    };
    // The M562's lamps keep the captions of the page before: here outputs.
    for (int k = 0; k < 8; ++k) {
        // These captions are set before the first case and must outlast the pages of the three
        // cases that come before the M562.
        main->DIOL[k]->setCaption(QStringLiteral("DO  &%1").arg(k));
        main->DIOH[k]->setCaption(QStringLiteral("DO  &%1").arg(k + 8));
    }
    run(cases);
}

TEST_F(CardReadBackTest, ChannelPagesReadTheChannelsSettings)
{
    // The alarm commands come in pairs, high before low: first the types, then the limits, then
    // the linked outputs. Cases append this list because the order on the wire is compared too.
    const std::vector<const char *> alarms{"$AAS0C1AH",  "$AAS0C1AL",  "$AAS0C1RHU",
                                           "$AAS0C1RLU", "$AAS0C1RHC", "$AAS0C1RLC"};
    auto with = [](std::vector<const char *> lines, const std::vector<const char *> &more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const std::vector<Case> cases{
        {"M541: the unit of the card's range, the enable bit, the alarms",
         cardNode("M541", 1),
         {{"$S0B", "0F00"},
          {"$S06", "FD"},
          {"$S0C1AH", "M"},
          {"$S0C1AL", "L"},
          {"$S0C1RHU", "+1370.0"},
          {"$S0C1RLU", "-0100.00000"},
          {"$S0C1RHC", "S3CC"},
          {"$S0C1RLC", "S*C*"}},
         with({"$AAS0B", "$AAS06"}, alarms),
         [](FormMain &m) {
             EXPECT_EQ(m.LabSRangeLab->text(), q("T/C Type K 0~1370'C"));
             EXPECT_EQ(m.LabChannelUnit->text(), q("'C"));
             // FD is binary 11111101. Bit 1 is clear, so channel 1 is disabled.
             EXPECT_FALSE(m.CheckChEnable->isChecked());
             EXPECT_EQ(m.CheckChEnable->text(), q("&Channel Disable"));
             EXPECT_EQ(m.HAlarmType->currentText(), q("Momentary"));
             EXPECT_EQ(m.LAlarmType->currentText(), q("Latch"));
             EXPECT_EQ(m.HAlarmLimit->text(), q("+1370.0"));
             // The reply has eleven characters, -0100.00000, and the box keeps the first ten.
             EXPECT_EQ(m.LAlarmLimit->text(), q("-0100.0000")) << "ten characters at most";
             EXPECT_TRUE(m.CheckDOMapH->isChecked());
             // S3CC reads as slot 3 and channel C, a hexadecimal digit shown in decimal as 12. The
             // low alarm's S*C* names no output, so its check mark and both of its boxes are
             // cleared.
             EXPECT_EQ(m.HAlarmOutSlot->text(), q("3"));
             EXPECT_EQ(m.HAlarmOutChannel->text(), q("12"));
             EXPECT_FALSE(m.CheckDOMapL->isChecked());
             EXPECT_EQ(m.LAlarmOutSlot->text(), q(""));
             EXPECT_EQ(m.LAlarmOutChannel->text(), q(""));
         }},
        {"M536H in two's complement: no unit read, the range read all the same",
         cardNode("M536H", 1),
         {{"$S0B", "0002"}, {"$S0C1B", "0B02"}},
         with({"$AAS0B", "$AAS06", "$AAS0C1B"}, alarms),
         [](FormMain &m) {
             EXPECT_EQ(m.LabChannelUnit->text(), q("HEX"));
             // The slot's format already gives HEX as the unit, so channel 1 is asked only once,
             // for its range: 0B is 0 to 20 mA.
             EXPECT_EQ(m.CmbSRange->currentText(), q("0 to 20 mA"));
         }},
        {"M536H channel in engineering units",
         cardNode("M536H", 1),
         {{"$S0C1B", "0B00"}},
         with({"$AAS0B", "$AAS0C0B", "$AAS0C1B", "$AAS0C2B", "$AAS0C3B", "$AAS0C4B", "$AAS0C5B",
               "$AAS0C6B", "$AAS0C7B", "$AAS0C1B", "$AAS06", "$AAS0C1B"},
              alarms),
         [](FormMain &m) {
             EXPECT_EQ(m.LabChannelUnit->text(), q("mA"));
             // Channel 1 is asked twice here: once in the sweep that reads the units of all eight
             // channels and again after the enable mask for its range. The selected index equals
             // the range code, 0B = 11.
             EXPECT_EQ(m.CmbSRange->currentIndex(), 11);
             EXPECT_TRUE(m.CheckChEnable->isChecked());
             EXPECT_EQ(m.CheckChEnable->text(), q("&Channel Enable"));
         }},
        {"M592 frequency channel",
         cardNode("M592", 1),
         {{"$S0B", "0200"},
          {"$S00", "00125"},
          {"$S0C15", "0"},
          {"$S07", "00FF0000"},
          {"@S0C1G", "0000004711"},
          {"$S0C1AH", "L"},
          {"$S0C1AL", "M"}},
         with({"$AAS0B", "$AAS0B", "$AAS00", "$AAS0C15", "$AAS07", "@AAS0C1G", "$AAS06"}, alarms),
         [](FormMain &m) {
             EXPECT_TRUE(m.FrameCount->isHidden());
             EXPECT_EQ(m.LabChannelUnit->text(), q("Hz"));
             EXPECT_EQ(m.TextFilterScale->text(), q("00125"));
             // The reply to $S0C15 is the index of the option to check, 0 here and 1 in the
             // counting case below.
             EXPECT_TRUE(m.OptionC[0]->isChecked());
             // The flags come as two characters per channel, so 00FF0000 holds 00 for channel 0
             // and FF for channel 1.
             EXPECT_TRUE(m.CounterChOverflow->value()) << "the pair of channel 1 is FF";
             EXPECT_EQ(m.TextCInitial->text(), q("0000004711"));
             EXPECT_EQ(m.HAlarmType->currentText(), q("Latch"));
             EXPECT_EQ(m.LAlarmType->currentIndex(), -1) << "M592 knows no M";
         }},
        {"M592 counting channel",
         cardNode("M592", 1),
         {{"$S0B", "0100"}, {"$S0C15", "1"}, {"$S07", "FF00FF00"}},
         with({"$AAS0B", "$AAS0B", "$AAS00", "$AAS0C15", "$AAS07", "@AAS0C1G", "$AAS06"}, alarms),
         [](FormMain &m) {
             EXPECT_FALSE(m.FrameCount->isHidden());
             EXPECT_EQ(m.LabChannelUnit->text(), q(""));
             EXPECT_TRUE(m.OptionC[1]->isChecked());
             // The neighbouring channels 0 and 2 are FF in FF00FF00, so a reader that is off by
             // one pair would light this lamp.
             EXPECT_FALSE(m.CounterChOverflow->value());
         }},
        {"M547 voltage output",
         cardNode("M547", 1),
         {{"$S0C1B", "320C"}, {"$S06", "02"}},
         {"$AAS0B", "$AAS0C0B", "$AAS0C1B", "$AAS0C2B", "$AAS0C3B", "$AAS06", "$AAS0C1B"},
         [](FormMain &m) {
             EXPECT_EQ(m.CmbSRange->currentText(), q("0 to 10  V"));
             EXPECT_EQ(m.LabAOS[0]->text(), q(" V"));
             EXPECT_EQ(m.LabAOS[1]->text(), q(" V"));
             EXPECT_FALSE(shown(m.CmdAO4mA));
             EXPECT_FALSE(shown(m.CmdAO20mA));
             // The second digit of range code 32 is the output type. It decides which units, slew
             // rates and slider limits the page takes, and whether the 4 mA and 20 mA buttons
             // appear.
             EXPECT_EQ(m.AOtype, q("02"));
             EXPECT_EQ(m.Slider1->maximum(), 5000);
             EXPECT_EQ(m.Slider1->tickInterval(), 500);
             EXPECT_EQ(m.Slider1->pageStep(), 25);
             EXPECT_EQ(m.CmbSTimeSlewRate->count(), 12);
             // The slew rate sits above the two low bits of the second byte: 0C shifted right by
             // two is 3, which selects 0.250 V/sec.
             EXPECT_EQ(m.CmbSTimeSlewRate->currentText(), q("0.250 V/sec"));
             EXPECT_TRUE(shown(m.FrameAOut));
             // Mask 02 has only bit 1 set, which is this channel's bit.
             EXPECT_TRUE(m.CheckChEnable->isChecked());
         }},
        {"M547 current output",
         cardNode("M547", 1),
         {{"$S0C1B", "311E"}},
         {"$AAS0B", "$AAS0C0B", "$AAS0C1B", "$AAS0C2B", "$AAS0C3B", "$AAS06", "$AAS0C1B"},
         [](FormMain &m) {
             // 1E shifted right by two is 7, which selects 8.000 mA/sec. The rates double from
             // entry to entry, so entry 11, four further on, is 8 * 16 = 128.
             EXPECT_EQ(m.CmbSTimeSlewRate->currentText(), q("8.000 mA/sec"));
             EXPECT_EQ(m.CmbSTimeSlewRate->itemText(11), q("128.0 mA/sec"));
             EXPECT_TRUE(shown(m.CmdAO4mA));
             EXPECT_EQ(m.AOtype, q("01"));
             EXPECT_EQ(m.Slider1->maximum(), 3200);
         }},
    };
    run(cases);
}

TEST_F(CardReadBackTest, ChannelPagesLeaveControlsOnShortOrGarbledFields)
{
    // Fills the controls with values that the replies below don't contain, so a control that is
    // written despite a bad field shows up in the check.
    auto keep = [](FormMain &m) {
        m.CheckDOMapH->setChecked(true);
        m.HAlarmOutSlot->setText(q("2"));
        m.HAlarmOutChannel->setText(q("7"));
        m.CheckChEnable->setChecked(true);
        m.CheckChEnable->setText(q("kept"));
        m.CounterChOverflow->setValue(true);
        m.HAlarmLimit->setText(q("kept"));
        m.TextFilterScale->setText(q("kept"));
        m.TextCInitial->setText(q("kept"));
    };
    // The output link is taken whole or not at all. S3C and S3CX both hold a readable slot 3, yet
    // the slot has to stay 2.
    auto kept = [](FormMain &m) {
        EXPECT_TRUE(m.CheckDOMapH->isChecked());
        EXPECT_EQ(m.HAlarmOutSlot->text(), q("2"));
        EXPECT_EQ(m.HAlarmOutChannel->text(), q("7"));
    };
    const std::vector<Case> cases{
        {"a short output link, a garbled mask, an empty limit",
         cardNode("M536", 1),
         {{"$S0C1RHC", "=!AAS3C"}, {"$S06", "=!AAGF"}, {"$S0C1RHU", "=!AA"}},
         {"$AAS0B", "$AAS06", "$AAS0C1AH", "$AAS0C1AL", "$AAS0C1RHU", "$AAS0C1RLU", "$AAS0C1RHC",
          "$AAS0C1RLC"},
         [&](FormMain &m) {
             kept(m);
             EXPECT_TRUE(m.CheckChEnable->isChecked());
             // G is no hexadecimal digit, so the mask GF is dropped entirely, although channel 1's
             // bit lies in the valid F.
             EXPECT_EQ(m.CheckChEnable->text(), q("kept"));
             EXPECT_EQ(m.HAlarmLimit->text(), q("kept"));
         },
         keep},
        {"an output channel that is no hexadecimal digit",
         cardNode("M503", 1),
         {{"$S0C1RHC", "=!AAS3CX"}},
         {"$AAS0B", "$AAS06", "$AAS0C1AH", "$AAS0C1AL", "$AAS0C1RHU", "$AAS0C1RLU", "$AAS0C1RHC",
          "$AAS0C1RLC"},
         kept,
         keep},
        {"the M592's short fields",
         cardNode("M592", 1),
         {{"$S00", "=!AA012"}, {"$S07", "=!AA00F"}, {"@S0C1G", "=!AA00000"}},
         {"$AAS0B", "$AAS0B", "$AAS00", "$AAS0C15", "$AAS07", "@AAS0C1G", "$AAS06", "$AAS0C1AH",
          "$AAS0C1AL", "$AAS0C1RHU", "$AAS0C1RLU", "$AAS0C1RHC", "$AAS0C1RLC"},
         [](FormMain &m) {
             // 00F holds one whole pair, for channel 0, and half of the next. The filter's 012 and
             // the initial value's 00000 are likewise shorter than the five and ten characters of
             // a full reply.
             EXPECT_TRUE(m.CounterChOverflow->value()) << "no pair for channel 1";
             EXPECT_EQ(m.TextFilterScale->text(), q("kept"));
             EXPECT_EQ(m.TextCInitial->text(), q("kept"));
         },
         keep},
    };
    run(cases);

    // A channel digit above 7 has no bit in the mask.
    const QString unit = addMainUnit({q("M536")}, 0x30);
    // The marks must be set before the click, which reads the page. The mask has eight bits, for
    // channels 0 to 7, so channel 8 can be neither enabled nor disabled by it.
    keep(*main);
    click(addChannel(slotKey(unit, 0, q("M536")), 8));
    EXPECT_TRUE(main->CheckChEnable->isChecked());
    EXPECT_EQ(main->CheckChEnable->text(), q("kept"));
}

TEST_F(CardReadBackTest, WithChecksumsNoFieldTakesInTheChecksumCharacters)
{
    sim::Module &unit = bus.addMainUnit(0x21, {q("36")});
    unit.setChecksum(true);
    unit.setRead(q("$S0C1RHU"), q("+12.5"));
    // With address 21 the reply starts !21S*, five characters, and the checksum adds characters 6
    // and 7. In a full link such as !21S3CC the channel digit is character 7, so the checksum has
    // to be cut off before the fields are taken.
    unit.setRead(q("$S0C1RHC"), q("S*")); // character 7 would be a checksum character
    const QString unitKey = deviceKey(q("M500"), 0x21, true);
    addNode(q("KeyCOM001"), unitKey, q("(21) M500"));
    const QString slot = slotKey(unitKey, 0, q("M536"));
    addNode(unitKey, slot, q("(S0) M536"));
    const QString channel = addChannel(slot, 1);
    // Checked beforehand so that the final check proves the S* reply cleared it.
    main->CheckDOMapH->setChecked(true);
    bus.clearLog();
    click(channel);
    // The eight lines are the slot's configuration, the enable mask and the six alarm commands.
    ASSERT_EQ(sent().size(), 8);
    for (const QString &line : sent()) {
        EXPECT_TRUE(line.startsWith(q("$21S0"))) << line.toStdString();
        EXPECT_TRUE(sim::hasValidChecksum(line.toLatin1())) << line.toStdString();
    }
    EXPECT_EQ(main->HAlarmLimit->text(), q("+12.5"));
    EXPECT_FALSE(main->CheckDOMapH->isChecked()) << "S* says no output";
}

TEST_F(CardReadBackTest, InitStateUnitIsReadAtAddress00WithoutChecksum)
{
    sim::Module &unit = bus.addMainUnit(0x00, {q("41")});
    unit.setInitState(true);
    // The node is listed at address 05 while the simulated unit sits at 00. The fourth argument,
    // which the key in the checksum test lacks, marks the INIT state and sends the command to 00.
    const QString unitKey = deviceKey(q("M500"), 0x05, true, true);
    addNode(q("KeyCOM001"), unitKey, q("(05) M500"));
    const QString slot = slotKey(unitKey, 0, q("M541"));
    addNode(unitKey, slot, q("(S0) M541"));
    bus.clearLog();
    click(slot);
    EXPECT_EQ(sent(), QStringList{q("$00S0B")});
    EXPECT_EQ(main->CmbSRange->currentText(), q("T/C Type J 0~760'C"));
}

// A card whose range code has no entry, or whose range read fails, gets no output frame: no
// output type stays from another page (here the K361's) to format its values.
TEST_F(CardReadBackTest, OutputChannelWithoutItsRangeKeepsTheOutputFrameHidden)
{
    // The K361's page shows the output frame and sets an output type. Both are asserted, because
    // the checks below mean nothing unless there is something to hide and clear.
    click(addModule(q("K361"), 1));
    ASSERT_TRUE(shown(main->FrameAOut));
    ASSERT_EQ(main->AOtype, q("00"));
    // The three ways to get no range are a refusal, a code 45 without an entry, and silence.
    for (const char *reply : {"=?0A", "=!0A4500", "="}) {
        SCOPED_TRACE(reply);
        const QString unit = addMainUnit({q("M547")}, nextAddress);
        sim::Module &device = *bus.module(nextAddress++);
        // 0A stands for the unit's address, which is cut out of its key. Every 0A in the text is
        // replaced, so the data of a reply listed above must not contain it.
        const QString text = q(reply).mid(1).replace(q("0A"), unit.mid(7, 2));
        if (text.isEmpty())
            device.setSilent(q("$S0C1B"));
        else
            device.setReply(q("$S0C1B"), text);
        // Planted anew in each round, since the round before has already cleared the type.
        main->AOtype = q("11");
        click(addChannel(slotKey(unit, 0, q("M547")), 1));
        EXPECT_FALSE(shown(main->FrameAOut));
        EXPECT_EQ(main->AOtype, q(""));
    }
}

TEST_F(CardReadBackTest, CardsWithoutAFormatListKeepTheOneBefore)
{
    const QString unit = addMainUnit({q("M503"), q("M536")});
    click(slotKey(unit, 0, q("M503")));
    click(slotKey(unit, 1, q("M536")));
    // The M536 brings no formats of its own, so the two entries filled in for the M503 are still
    // in the list.
    EXPECT_EQ(main->CmbSFormat->count(), 2);
    EXPECT_EQ(main->CmbSFormat->itemText(1), q("Ohms"));
}

} // namespace
