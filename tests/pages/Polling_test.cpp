// The live-data loop: one cycle per model and card page (its lines on the wire and the page
// after it), the pause of the output read-back, the change marks of the card boxes, a click
// during polling, a port error, and pages that have nothing to poll.

#include "PagesFixture.h"

#include "pages/PageControls.h"
#include "protocol/NodeKey.h"
#include "simulator/engine/Protocol.h"
#include "support/WindowSystemInput.h"

#include <QSlider>

#include <optional>

namespace {

class PollingTest : public PagesFixture
{
protected:
    using Case = LineCase;
    void run(const std::vector<Case> &cases) { runLineCases(cases, Lines::OnePollingCycle); }
    static auto module(const char *model, const char *type = nullptr)
    {
        return moduleNode(model, type);
    }
    static auto card(const char *model, int channel = -1) { return cardNode(model, channel); }
};

// The user works with the page once it is shown (a node click builds it with nothing of another
// module's outputs and gives it its live outputs back): what the user does comes with the
// first window messages of the click.
void onceShown(FormMain &m, std::function<void()> step)
{
    QTimer::singleShot(0, &m, std::move(step));
}

// Ends a live-data loop that is still running two thousand passes of the event loop after
// `armed` holds, so that a test of a loop that must end by itself fails instead of hanging.
class LoopWatch
{
public:
    LoopWatch(FormMain &main, std::function<bool()> armed)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &main, armed = std::move(armed)] {
            if (armed() && ++m_ticks > 2000 && main.PollingActive) {
                m_stopped = true;
                main.StopPolling = true;
            }
        });
        m_timer.start();
    }
    bool stoppedIt() const { return m_stopped; }

private:
    QTimer m_timer;
    int m_ticks = 0;
    bool m_stopped = false;
};

std::vector<bool> lamps(const std::array<DIO *, 8> &row)
{
    std::vector<bool> on;
    for (DIO *lamp : row)
        on.push_back(lamp->value());
    return on;
}

TEST_F(PollingTest, ModulePagesPollTheirValues)
{
    const std::vector<Case> cases{
        {"K302",
         module("K302"),
         {{"@DI", "00301"}, {"@RE", "00042"}, {"#", "+12.345"}},
         {"@AADI", "@AARE", "#AA"},
         [](FormMain &m) {
             EXPECT_TRUE(m.ADIO[0]->value());
             EXPECT_TRUE(m.ADIO[1]->value());
             EXPECT_TRUE(m.ADIO[3]->value());
             EXPECT_EQ(m.LabACtv->text(), q("00042"));
             EXPECT_EQ(m.LabRdv->text(), q("+12.345"));
         }},
        {"K302 lamps off",
         module("K306"),
         {{"@DI", "00000"}},
         {"@AADI", "@AARE", "#AA"},
         [](FormMain &m) {
             EXPECT_FALSE(m.ADIO[0]->value());
             EXPECT_FALSE(m.ADIO[3]->value());
         }},
        {"K309",
         module("K309"),
         {{"#", "+100.00"}},
         {"#AA"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabRdv->text(), q("+100.00"));
         }},
        {"K337",
         module("K337"),
         {{"@DI", "00F00"}, {"$6", "+07.500"}},
         {"@AADI", "#AA", "$AA6"},
         [](FormMain &m) {
             for (int n = 0; n < 4; ++n)
                 EXPECT_TRUE(m.ADIO[n]->value()) << n;
             EXPECT_EQ(m.TextAAOv->text(), q("+07.500"));
         }},
        {"K337 while the output is being set",
         module("K337"),
         {{"$6", "+07.500"}},
         {"@AADI", "#AA"},
         [](FormMain &m) { EXPECT_EQ(m.TextAAOv->text(), q("typed")); },
         [](FormMain &m) {
             onceShown(m, [&m] {
                 m.TextAAOv->setText(q("typed"));
                 m.PollingPaused = true;
             });
         }},
        {"K343 mask FF",
         module("K343"),
         {{"#3", "-02.500"}},
         {"$AA6", "#AA0", "#AA1", "#AA2", "#AA3", "#AA4", "#AA5", "#AA6", "#AA7"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabAIv[3]->text(), q("-02.500"));
             EXPECT_EQ(m.LabAIs[3]->text(), q(" V")) << "the unit of the range shown";
             EXPECT_EQ(m.LabAIv[7]->text(), q("+01.000"));
         }},
        {"K343 mask 81",
         module("K343"),
         {{"$6", "81"}},
         {"$AA6", "#AA0", "#AA7"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabAIv[0]->text(), q("+01.000"));
             for (int n = 1; n < 7; ++n) {
                 EXPECT_EQ(m.LabAIv[n]->text(), q("")) << n;
                 EXPECT_EQ(m.LabAIs[n]->text(), q("")) << n;
             }
         },
         [](FormMain &m) {
             for (QLabel *value : m.LabAIv)
                 value->setText(q("old"));
         }},
        {"K343 mask 00",
         module("K343"),
         {{"$6", "00"}},
         {"$AA6"},
         [](FormMain &m) {
             for (int n = 0; n < 8; ++n)
                 EXPECT_EQ(m.LabAIv[n]->text(), q("")) << n;
         }},
        {"K343 mask refused",
         module("K348"),
         {{"$6", "=?AA"}},
         {"$AA6"},
         [](FormMain &m) { EXPECT_EQ(m.LabAIv[2]->text(), q("old")); },
         [](FormMain &m) {
             m.LabAIv[2]->setText(q("old"));
         }},
        {"K343 mask that is no hexadecimal byte",
         module("K348M"),
         {{"$6", "=!AAFG"}},
         {"$AA6"},
         [](FormMain &m) { EXPECT_EQ(m.LabAIv[2]->text(), q("old")); },
         [](FormMain &m) {
             m.LabAIv[2]->setText(q("old"));
         }},
        {"K361",
         module("K361", "31"),
         {{"$8", "11.950"}, {"$6", "12"}},
         {"$AA8", "$AA6"},
         [](FormMain &m) {
             EXPECT_EQ(m.AOtype, q("01"));
             EXPECT_EQ(m.LabReadBack->text(), q("11.950"));
             EXPECT_EQ(m.TextAnalogOut->text(), q("12"));
             EXPECT_EQ(m.Slider1->value(), 1600);
         }},
        {"K361 while the slider is held",
         module("K361", "31"),
         {{"$8", "11.950"}, {"$6", "12"}},
         {"$AA8"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabReadBack->text(), q("11.950"));
             EXPECT_EQ(m.TextAnalogOut->text(), q("08"));
             EXPECT_EQ(m.Slider1->value(), 7);
         },
         [](FormMain &m) {
             onceShown(m, [&m] {
                 m.TextAnalogOut->setText(q("08"));
                 m.Slider1->setValue(7);
                 m.PollingPaused = true;
             });
         }},
        {"K361: the slider follows the box when the read fails",
         module("K361", "32"),
         {{"$6", "=?AA"}},
         {"$AA8", "$AA6"},
         [](FormMain &m) {
             EXPECT_EQ(m.TextAnalogOut->text(), q("2.5"));
             EXPECT_EQ(m.Slider1->value(), 1250);
         },
         [](FormMain &m) {
             onceShown(m, [&m] { m.TextAnalogOut->setText(q("2.5")); });
         }},
        {"K372",
         module("K372"),
         {{"$6", "0F8000"}},
         {"$AA6"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabDHv->text(), q("0F"));
             EXPECT_EQ(lamps(m.DIOH),
                       (std::vector<bool>{true, true, true, true, false, false, false, false}));
             EXPECT_EQ(m.LabDLv->text(), q("80"));
             EXPECT_EQ(lamps(m.DIOL),
                       (std::vector<bool>{false, false, false, false, false, false, false, true}));
         }},
        {"K376",
         module("K376"),
         {{"$6", "050000"}},
         {"$AA6"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabDLv->text(), q("05"));
             EXPECT_EQ(lamps(m.DIOL),
                       (std::vector<bool>{true, false, true, false, false, false, false, false}));
         }},
        {"K378",
         module("K378"),
         {{"$6", "8001"}},
         {"$AA6"},
         [](FormMain &m) {
             EXPECT_TRUE(m.DIOH[7]->value());
             EXPECT_TRUE(m.DIOL[0]->value());
         }},
        {"K387",
         module("K387"),
         {{"$6", "0A0000"}},
         {"$AA6"},
         [](FormMain &m) {
             EXPECT_EQ(lamps(m.DIOL),
                       (std::vector<bool>{true, true, true, true, false, true, false, true}))
                 << "lamps 0 to 3 are not the relays: left";
         },
         [](FormMain &m) {
             onceShown(m, [&m] {
                 for (int n = 0; n < 4; ++n)
                     m.DIOL[n]->setValue(true);
             });
         }},
        {"K394 counting",
         module("K394", "50"),
         {{"#0", "0000303A"}, {"#1", "FFFFFFFF"}, {"@DI", "00200"}, {"$70", "1"}, {"$71", "0"}},
         {"#AA0", "#AA1", "@AADI", "$AA70", "$AA71"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabFCv[0]->text(), q("12346"));
             EXPECT_EQ(m.LabFCv[1]->text(), q("4294967295"));
             EXPECT_FALSE(m.CounterDO[0]->value());
             EXPECT_TRUE(m.CounterDO[1]->value());
             EXPECT_TRUE(m.CounterOverflow[0]->value());
             EXPECT_FALSE(m.CounterOverflow[1]->value());
         }},
        {"K394 measuring frequencies",
         module("K394N", "51"),
         {{"#0", "000003E8"}},
         {"#AA0", "#AA1"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabFCv[0]->text(), q("1000"));
         }},
        {"K394 count that is not eight hexadecimal digits",
         module("K394D", "50"),
         {{"#0", "=>12345"}},
         {"#AA0", "#AA1", "@AADI", "$AA70", "$AA71"},
         [](FormMain &m) { EXPECT_EQ(m.LabFCv[0]->text(), q("old")); },
         [](FormMain &m) {
             m.LabFCv[0]->setText(q("old"));
         }},
    };
    run(cases);
}

TEST_F(PollingTest, CardPagesPollTheirValues)
{
    const std::vector<Case> cases{
        {"M503 slot",
         card("M503"),
         {{"#S0C0", "+010.00"}, {"#S0C1", "+020.00"}, {"#S0C2", "+030.00"}, {"$S0C1S", "10"}},
         {"#AAS0", "$AAS0C0S", "$AAS0C1S", "$AAS0C2S"},
         [](FormMain &m) {
             EXPECT_EQ(m.TextCH[0]->text(), q("+010.00"));
             EXPECT_EQ(m.TextCH[1]->text(), q("+020.00"));
             EXPECT_EQ(m.TextCH[2]->text(), q("+030.00"));
             EXPECT_TRUE(m.ChHA[1]->value());
             EXPECT_FALSE(m.ChLA[1]->value());
         }},
        {"M541 slot: seven channels",
         card("M541"),
         {},
         {"#AAS0", "$AAS0C0S", "$AAS0C1S", "$AAS0C2S", "$AAS0C3S", "$AAS0C4S", "$AAS0C5S",
          "$AAS0C6S"},
         [](FormMain &m) {
             EXPECT_EQ(m.TextCH[6]->text(), q("+07.000"));
         }},
        {"M536H slot in two's complement",
         card("M536H"),
         {{"$S0B", "0002"}, {"#S0", "=>7FFF8000000100020003000400050006"}},
         {"#AAS0", "$AAS0C0S", "$AAS0C1S", "$AAS0C2S", "$AAS0C3S", "$AAS0C4S", "$AAS0C5S",
          "$AAS0C6S", "$AAS0C7S"},
         [](FormMain &m) {
             EXPECT_EQ(m.TextCH[0]->text(), q("7FFF"));
             EXPECT_EQ(m.TextCH[1]->text(), q("8000"));
             EXPECT_EQ(m.TextCH[7]->text(), q("0006"));
         }},
        {"M536 slot: only whole values are shown; the alarms are read all the same",
         card("M536"),
         {{"#S0", "=>+01.000+02.00"}, {"$S0C0S", "=?AA"}},
         {"#AAS0", "$AAS0C0S", "$AAS0C1S", "$AAS0C2S", "$AAS0C3S", "$AAS0C4S", "$AAS0C5S",
          "$AAS0C6S", "$AAS0C7S"},
         [](FormMain &m) {
             EXPECT_EQ(m.TextCH[0]->text(), q("+01.000"));
             EXPECT_EQ(m.TextCH[1]->text(), q("old"));
             EXPECT_TRUE(m.ChHA[0]->value()) << "refused: left";
         },
         [](FormMain &m) {
             onceShown(m, [&m] {
                 m.TextCH[1]->setText(q("old"));
                 m.ChHA[0]->setValue(true);
             });
         }},
        {"M536 channel",
         card("M536", 2),
         {{"#S0C2", "-09.999"}, {"$S0C2S", "01"}},
         {"#AAS0C2", "$AAS0C2S"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabChannelValue->text(), q("-09.999"));
             EXPECT_FALSE(m.ChannelHAlarm->value());
             EXPECT_TRUE(m.ChannelLAlarm->value());
         }},
        {"M536H channel",
         card("M536H", 7),
         {{"#S0C7", "+02.500"}, {"$S0C7S", "11"}},
         {"#AAS0C7", "$AAS0C7S"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabChannelValue->text(), q("+02.500"));
             EXPECT_TRUE(m.ChannelHAlarm->value());
             EXPECT_TRUE(m.ChannelLAlarm->value());
         }},
        {"M503 channel",
         card("M503", 0),
         {},
         {"#AAS0C0", "$AAS0C0S"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabChannelValue->text(), q("+01.000"));
         }},
        {"M541 channel whose value read fails",
         card("M541", 2),
         {{"#S0C2", "=?AA"}},
         {"#AAS0C2", "$AAS0C2S"},
         [](FormMain &m) { EXPECT_EQ(m.LabChannelValue->text(), q("")) << "emptied"; },
         [](FormMain &m) {
             m.LabChannelValue->setText(q("old"));
         }},
        {"M547 slot",
         card("M547"),
         {{"$S0C26", "12.500"}},
         {"$AAS0C06", "$AAS0C16", "$AAS0C26", "$AAS0C36"},
         [](FormMain &m) {
             EXPECT_EQ(m.TextCH[2]->text(), q("12.500"));
             EXPECT_EQ(m.TextCH[3]->text(), q("04.000"));
         }},
        {"M547 channel",
         card("M547", 1),
         {{"$S0C16", "05.000"}},
         {"$AAS0C16"},
         [](FormMain &m) {
             EXPECT_EQ(m.AOtype, q("00"));
             EXPECT_EQ(m.LabReadBack->text(), q("05.000"));
             EXPECT_EQ(m.TextAnalogOut->text(), q("05.000"));
             EXPECT_EQ(m.Slider1->value(), 1000);
         }},
        {"M547 channel while the slider is held",
         card("M547", 1),
         {{"$S0C16", "05.000"}},
         {"$AAS0C16"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabReadBack->text(), q("05.000"));
             EXPECT_EQ(m.TextAnalogOut->text(), q("typed"));
             EXPECT_EQ(m.Slider1->value(), 3);
         },
         [](FormMain &m) {
             onceShown(m, [&m] {
                 m.TextAnalogOut->setText(q("typed"));
                 m.Slider1->setValue(3);
                 m.PollingPaused = true;
             });
         }},
        {"M562",
         card("M562"),
         {{"$S0M", "0F00"}, {"$S06", "8001"}},
         {"$AAS0M", "$AAS06"},
         [](FormMain &m) {
             for (int n = 0; n < 4; ++n) {
                 EXPECT_TRUE(m.DIOH[n]->Caption().startsWith(q("XX"))) << n;
                 EXPECT_FALSE(m.DIOH[n]->isEnabled()) << n;
             }
             EXPECT_EQ(m.DIOH[2]->Caption(), q("XX  1&0"));
             EXPECT_EQ(m.DIOH[4]->Caption(), q("DO  1&2"));
             EXPECT_TRUE(m.DIOH[4]->isEnabled());
             EXPECT_EQ(m.DIOL[0]->Caption(), q("DI  0"));
             EXPECT_EQ(m.LabDHv->text(), q("80"));
             EXPECT_TRUE(m.DIOH[7]->value());
             EXPECT_EQ(m.LabDLv->text(), q("01"));
             EXPECT_TRUE(m.DIOL[0]->value());
         }},
        {"M564",
         card("M564"),
         {{"$S06", "0102"}},
         {"$AAS06"},
         [](FormMain &m) {
             EXPECT_TRUE(m.DIOH[0]->value());
             EXPECT_TRUE(m.DIOL[1]->value());
         }},
        {"M567",
         card("M567"),
         {{"$S06", "FF04"}},
         {"$AAS06"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabDLv->text(), q("04"));
             EXPECT_TRUE(m.DIOL[2]->value());
         }},
        {"M571",
         card("M571"),
         {{"$S0M", "FF01"}, {"$S06", "0300"}},
         {"$AAS0M", "$AAS06"},
         [](FormMain &m) {
             EXPECT_EQ(m.DIOL[0]->Caption(), q("XX  0"));
             EXPECT_EQ(m.DIOH[0]->Caption(), q("DI  0")) << "its upper byte is no mask";
             EXPECT_TRUE(m.DIOH[1]->value());
         }},
        {"M573",
         card("M573"),
         {{"$S0M", "0001"}, {"$S06", "0280"}},
         {"$AAS0M", "$AAS06"},
         [](FormMain &m) {
             EXPECT_EQ(m.DIOL[0]->Caption(), q("XX  &0"));
             EXPECT_FALSE(m.DIOL[0]->isEnabled());
             EXPECT_TRUE(m.DIOL[1]->isEnabled());
             EXPECT_TRUE(m.DIOH[1]->value());
             EXPECT_TRUE(m.DIOL[7]->value());
         }},
        {"M582: the state read is sent after a refused mask read",
         card("M582"),
         {{"$S0M", "=?AA"}, {"$S06", "2000"}},
         {"$AAS0M", "$AAS06"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabDLv->text(), q("20"));
             EXPECT_TRUE(m.DIOL[5]->value());
         }},
        {"M585 state byte that is no hexadecimal byte",
         card("M585"),
         {{"$S06", "=!AAG000"}},
         {"$AAS0M", "$AAS06"},
         [](FormMain &m) { EXPECT_EQ(m.LabDLv->text(), q("old")); },
         [](FormMain &m) {
             m.LabDLv->setText(q("old"));
         }},
        {"M592 slot counting",
         card("M592"),
         {{"#S0C1", "0000012345"}},
         {"#AAS0C0", "$AAS0C0S", "#AAS0C1", "$AAS0C1S", "#AAS0C2", "$AAS0C2S", "#AAS0C3",
          "$AAS0C3S"},
         [](FormMain &m) {
             EXPECT_EQ(m.TextCH[1]->text(), q("0000012345"));
         }},
        {"M592 slot in decimal frequencies",
         card("M592"),
         {{"$S0B", "0200"}, {"#S0C1", "12345"}, {"#S0C2", "12300"}},
         {"#AAS0C0", "$AAS0C0S", "#AAS0C1", "$AAS0C1S", "#AAS0C2", "$AAS0C2S", "#AAS0C3",
          "$AAS0C3S"},
         [](FormMain &m) {
             EXPECT_EQ(m.TextCH[1]->text(), q("123.45"));
             EXPECT_EQ(m.TextCH[2]->text(), q("123"));
         }},
        {"M592 channel in hexadecimal frequencies",
         card("M592", 1),
         {{"$S0B", "0202"}, {"#S0C1", "0001E240"}},
         {"#AAS0C1", "$AAS0C1S"},
         [](FormMain &m) {
             EXPECT_EQ(m.LabChannelValue->text(), q("4D3"));
         }},
        {"M592 channel keeps its value when the read fails",
         card("M592", 1),
         {{"#S0C1", "=?AA"}},
         {"#AAS0C1", "$AAS0C1S"},
         [](FormMain &m) { EXPECT_EQ(m.LabChannelValue->text(), q("old")); },
         [](FormMain &m) {
             m.LabChannelValue->setText(q("old"));
         }},
    };
    run(cases);
}

TEST_F(PollingTest, MarkedCardBoxesAreNeitherReadNorWritten)
{
    struct
    {
        const char *model;
        std::vector<const char *> lines;
    } cases[] = {
        {"M547", {"$AAS0C06", "$AAS0C16", "$AAS0C36"}},
        {"M592", {"#AAS0C0", "$AAS0C0S", "#AAS0C1", "$AAS0C1S", "$AAS0C2S", "#AAS0C3", "$AAS0C3S"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        const QString slot = slotKey(addMainUnit({q(c.model)}, nextAddress), 0, q(c.model));
        ++nextAddress;
        click(slot);
        // The user has typed into the box of channel 2 and not sent it yet.
        main->TextCH[2]->setText(q("7.5"));
        setControlTag(main->TextCH[2], q("Changed"));
        pollShownPage();
        QStringList expected;
        for (const char *line : c.lines)
            expected << q(line).replace(q("AA"), slot.mid(7, 2));
        EXPECT_EQ(polled(), expected);
        EXPECT_EQ(main->TextCH[2]->text(), q("7.5"));
        EXPECT_EQ(controlTag(main->TextCH[2]), q("Changed"));

        click(slot); // the page built again has no typed value waiting
        EXPECT_EQ(controlTag(main->TextCH[2]), q(""));
    }
}

TEST_F(PollingTest, ChecksumsOnEveryCommandOfAChecksumModuleAndAddress00InTheInitState)
{
    bus.addModule(q("K343"), 0x0B).setChecksum(true);
    clickAndPoll(addDeviceNode(q("K343"), 0x0B, true));
    ASSERT_EQ(polled().size(), 9);
    for (const QString &line : polled())
        EXPECT_TRUE(sim::hasValidChecksum(line.toLatin1())) << line.toStdString();
    EXPECT_EQ(polled()[0], q("$0B6") + QString::fromLatin1(sim::checksum("$0B6")));
    EXPECT_EQ(main->LabAIv[0]->text(), q("+01.000")) << "without the checksum characters";

    sim::Module &init = bus.addModule(q("K302"), 0x1B);
    init.setInitState(true);
    clickAndPoll(addDeviceNode(q("K302"), 0x1B, true, true));
    EXPECT_EQ(polled(), (QStringList{q("@00DI"), q("@00RE"), q("#00")}));
    EXPECT_EQ(main->LabRdv->text(), q("+01.234"));
}

TEST_F(PollingTest, OutputSliderMovedByPollingRaisesNoChange)
{
    int changes = 0;
    QObject::connect(main->Slider1, &QSlider::valueChanged, main.get(), [&] { ++changes; });
    bus.addModule(q("K361"), 1).setRead(q("$6"), q("10.000"));
    clickAndPoll(addDeviceNode(q("K361"), 1));
    EXPECT_EQ(main->Slider1->value(), 2000);
    EXPECT_EQ(changes, 0);
}

// The user clicks another node while a page is polled: the new page is built inside the old
// loop, which then ends without sending anything more; the restart timer polls the new page.
TEST_F(PollingTest, ClickDuringPollingEndsTheOldListAndTheTimerStartsTheNewOne)
{
    const QString k302 = addModule(q("K302"), 1);
    const QString k343 = addModule(q("K343"), 2);
    duringPolling([&] { click(k343); });
    keepPolling = true;
    click(k302);
    keepPolling = false;

    const QStringList lines = sent();
    const qsizetype newPage = lines.indexOf(q("$02F"));
    ASSERT_GE(newPage, 0);
    for (qsizetype i = newPage; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].mid(1, 2) == q("02")) << lines[i].toStdString();
    EXPECT_FALSE(main->PollingActive);

    pollCycles(1);
    main->Timer1_Timer();
    EXPECT_EQ(polled(), (QStringList{q("$026"), q("#020"), q("#021"), q("#022"), q("#023"),
                                     q("#024"), q("#025"), q("#026"), q("#027")}));
}

// The K302 page on COM2 is polled; its Update is pressed at the loop's message point, and a
// click on the node of a module with a window of its own, made while the Update runs, is held
// and carried out after it, still inside the loop's wait. The click ends the loop: once the
// window has closed nothing more is polled, on either port, and no loop counts as running.
// Nothing but the program stops the loop here.
TEST_F(PollingTest, AClickCarriedOutAtTheLoopsMessagePointEndsTheLoop)
{
    sim::Bus bus2;
    lines.attach(2, &bus2);
    main->TreeView1->add(protocol::kPcNodeKey, protocol::comNodeKey(2), q("COM2"), q("close"),
                         q("Terminal"));
    bus2.addModule(q("K302"), 1);
    const QString k302 = q("_0002!!01K302");
    addNode(protocol::comNodeKey(2), k302, q("(01) K302"));
    for (const int windowPort : {1, 2}) {
        SCOPED_TRACE(windowPort == 1 ? "the window's module on the other port"
                                     : "the window's module on the same port");
        sim::Bus &windowBus = windowPort == 1 ? bus : bus2;
        windowBus.addModule(q("K374"), 0x0D);
        const QString k374 = QStringLiteral("_000%1!!0DK374").arg(windowPort);
        addNode(protocol::comNodeKey(windowPort), k374, q("(0D) K374"));

        qsizetype afterWindow1 = -1;
        qsizetype afterWindow2 = -1;
        dialogs.answerMsgBox([&] { click(k374); }); // "Configuration is successful !"
        dialogs.answerModal([&](QDialog &) {
            afterWindow1 = bus.log().size();
            afterWindow2 = bus2.log().size();
        });
        // The held click is carried out within the same run of messages, as the window
        // system's event loop may do.
        duringPolling([&] {
            main->CmdMUpdate->click();
            QCoreApplication::processEvents();
        });
        // Should the loop outlive the click, this ends it, and the test fails.
        const LoopWatch watch(*main, [&] { return afterWindow1 >= 0; });
        keepPolling = true;
        click(k302);
        keepPolling = false;
        const bool stoppedByTheTest = watch.stoppedIt();

        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
        ASSERT_GE(afterWindow1, 0) << "the window did not open";
        EXPECT_FALSE(stoppedByTheTest) << "the loop ran on after the window";
        EXPECT_EQ(bus.log().mid(afterWindow1), QStringList());
        EXPECT_EQ(bus2.log().mid(afterWindow2), QStringList());
        EXPECT_FALSE(main->PollingActive);
        EXPECT_TRUE(main->StopPolling);
        EXPECT_EQ(main->PageKey(), k374);

        // The restart tick starts one loop, for the page shown, which has nothing to poll.
        bus.clearLog();
        bus2.clearLog();
        pollCycles(2);
        main->Timer1_Timer();
        EXPECT_EQ(bus.log(), QStringList());
        EXPECT_EQ(bus2.log(), QStringList());
        EXPECT_FALSE(main->PollingActive);
        dialogs.clear();
        main->TreeView1->removeNode(node(k374));
    }
}

// The loop polls the node of the page it was started for. Should the page in view become
// another node's with no stop asked (the same port at another address, or another port at the
// same address), it sends nothing more and ends by itself.
TEST_F(PollingTest, ALoopWhosePageIsNoLongerInViewSendsNothingMore)
{
    sim::Bus bus2;
    lines.attach(2, &bus2);
    bus2.addModule(q("K302"), 1);
    const QString k302 = addModule(q("K302"), 1);
    addModule(q("K306"), 2);
    for (const QString &other : {deviceKey(q("K306"), 2), q("_0002!!01K302")}) {
        SCOPED_TRACE(other.toStdString());
        qsizetype from1 = -1;
        qsizetype from2 = -1;
        duringPolling([&] {
            main->setPageKey(other);
            from1 = bus.log().size();
            from2 = bus2.log().size();
        });
        // Should the loop go on, this ends it, and the test fails.
        const LoopWatch watch(*main, [&] { return from1 >= 0; });
        keepPolling = true;
        click(k302);
        keepPolling = false;
        const bool stoppedByTheTest = watch.stoppedIt();

        ASSERT_GE(from1, 0);
        EXPECT_FALSE(stoppedByTheTest);
        EXPECT_EQ(bus.log().mid(from1), QStringList());
        EXPECT_EQ(bus2.log().mid(from2), QStringList());
        EXPECT_FALSE(main->PollingActive);
    }
}

// A serial port error ends the loop with one box, and nothing starts it again on its own: not
// the restart timer either, until the user clicks a node.
TEST_F(PollingTest, PortErrorEndsPollingWithOneBox)
{
    const QString k302 = addModule(q("K302"));
    dialogs.answerMsgBox();
    duringPolling([&] { lines.unplug(1); });
    keepPolling = true; // only the port error may end the loop
    click(k302);
    keepPolling = false;
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
    EXPECT_FALSE(main->PollingActive);

    const int passes = loopPasses;
    main->Timer1_Timer();
    EXPECT_EQ(loopPasses, passes) << "no loop started";
    EXPECT_EQ(dialogs.prompts().size(), 1);

    lines.unplug(1, false);
    clickAndPoll(k302);
    EXPECT_EQ(polled(), (QStringList{q("@01DI"), q("@01RE"), q("#01")}));
}

// A click on the page's Update made just as the port fails, that the program reads only as the
// fault's box comes up, goes with the fault: the box counts as up before that input is
// delivered, so the click is held and dropped with the port's presses. Run at once, its Update
// would meet the fault again, with a second box.
TEST_F(PollingTest, AClickReadAsThePortFaultsBoxComesUpGoesWithTheFault)
{
    const QString k302 = addModule(q("K302"));
    main->resize(900, 600);
    main->show();
    bool armed = false;
    bus.module(1)->addHandler([&](sim::Module &, const sim::Module::Command &,
                                  bool execute) -> std::optional<sim::Module::Response> {
        if (execute && std::exchange(armed, false)) {
            EXPECT_TRUE(windowsystem::queueClick(main->CmdMUpdate));
            lines.unplug(1);
        }
        return std::nullopt;
    });
    click(k302);
    ASSERT_TRUE(main->CmdMUpdate->isVisible());
    // The loop that the restart timer starts is no action: a press is free to run in its pause.
    dialogs.answerMsgBox();
    duringPolling([&] {
        bus.clearLog();
        armed = true;
    });
    keepPolling = true; // only the port error may end the loop
    int presses = 0;
    QObject::connect(main->CmdMUpdate, &QPushButton::pressed, [&] { ++presses; });
    main->NowStatus(QString());
    main->Timer1_Timer();
    keepPolling = false;
    QCoreApplication::processEvents();

    EXPECT_EQ(presses, 1) << "the click reached the button";
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
    EXPECT_FALSE(main->PollingActive);
    EXPECT_EQ(bus.log().size(), 1) << "the poll's command, and nothing of the Update";
}

TEST_F(PollingTest, PortErrorInAReadBackEndsItWithOneBoxAndNoLoop)
{
    const QString k302 = addModule(q("K302"));
    const QString unit = addMainUnit({q("M536")});
    const QString channel = addChannel(slotKey(unit, 0, q("M536")), 1);
    for (const QString &key : {k302, channel}) {
        SCOPED_TRACE(key.toStdString());
        lines.unplug(1);
        dialogs.answerMsgBox();
        const int passes = loopPasses;
        click(key);
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
        EXPECT_EQ(loopPasses, passes) << "the page is not polled";
        main->Timer1_Timer();
        EXPECT_EQ(loopPasses, passes);
        EXPECT_EQ(dialogs.prompts().size(), 1);
        lines.unplug(1, false);
        dialogs.clear();
    }
}

// A cycle that puts nothing on the line waits about 5 ms instead of spinning.
TEST_F(PollingTest, CyclesWithoutAnExchangeWait)
{
    // A model the program does not know has nothing to poll.
    const QString unknown = addDeviceNode(q("K999"), 5);
    click(unknown);
    qint64 start = clock.nowMs();
    pollShownPage(10);
    EXPECT_TRUE(polled().isEmpty());
    EXPECT_GE(clock.nowMs() - start, 45);
    EXPECT_LE(clock.nowMs() - start, 100);

    // Another exchange is under way further down: no loop starts inside it, whose exchanges
    // would return at once; the restart timer starts it once the exchange is over.
    click(addModule(q("K302")));
    main->Timer1->stop();
    main->transing = true;
    const int passes = loopPasses;
    pollShownPage(8);
    main->transing = false;
    EXPECT_EQ(loopPasses, passes);
    EXPECT_FALSE(main->PollingActive);
    EXPECT_TRUE(main->Timer1->isActive());
}

// A module with a window of its own, opened from its node and closed: the node stays selected
// and the loop that follows has nothing to poll. What comes during its waits (a request of the
// accessibility bus, a click) is handled as it comes, not when the wait is over.
TEST_F(PollingTest, AnIdleLoopHandlesWhatComesDuringItsWaitAsItComes)
{
    const QString k374 = addModule(q("K374"), 5);
    std::optional<qint64> comesAt;
    std::optional<qint64> handledAt;
    qsizetype sentByTheWindow = -1;
    duringPolling([&] {
        sentByTheWindow = sent().size();
        comesAt = clock.nowMs() + 2;
        clock.postAt(*comesAt, main.get(), [&] {
            handledAt = clock.nowMs();
            main->StopPolling = true;
        });
    });
    keepPolling = true;
    dialogs.answerModal(); // the window opens and is closed
    click(k374);

    EXPECT_EQ(main->TreeView1->selectedNode(), node(k374));
    ASSERT_TRUE(comesAt) << "no loop ran after the window";
    EXPECT_EQ(handledAt, comesAt);
    EXPECT_FALSE(main->PollingActive);
    EXPECT_EQ(sent().size(), sentByTheWindow) << "the main window polls nothing of it";
}

} // namespace
