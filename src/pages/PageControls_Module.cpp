// The frames of the K300 module pages: general settings, the single-channel data area, the
// module alarm, linear scaling, analog output, the eight-channel inputs and the digital lamps.
#include "pages/PageControls.h"

#include "protocol/CodeTables.h"
#include "widgets/DIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

namespace {

// A frame of one grid cell holds three two-line buttons side by side: slot c of a row starts
// here, each 69 pixels wide (the width of "Calibration" with the bevel's margin).
constexpr std::array<int, 3> kSlotLeft{45, 1110, 2175};
constexpr int kSlotWidth = 1035, kSlotHeight = 510;

// The step buttons of the analog output carry pictures, no caption: one arrowhead for a step of
// one, two for a large step, in the button text's colour.
QIcon stepPicture(const QWidget *button, bool up, int heads)
{
    constexpr int kSize = 16, kHead = 6;
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(button->palette().color(QPalette::ButtonText));
    const int first = (kSize - heads * kHead - (heads - 1)) / 2;
    for (int i = 0; i < heads; ++i) {
        const qreal left = first + i * (kHead + 1);
        const qreal tip = up ? left + kHead : left;
        const qreal base = up ? left : left + kHead;
        painter.drawPolygon(
            QPolygonF{QPointF(tip, kSize / 2.0), QPointF(base, 3.0), QPointF(base, kSize - 3.0)});
    }
    return QIcon(picture);
}

} // namespace

void PageControls::createModuleFrames(QWidget *area)
{
    // ---- FrameMSet "General Setting" -------------------------------------------------------
    // Rows of 22 pixels from the top. ArrangePages gives the frame three sizes: 3255 by 2775 with
    // the Update button at (1775, 2340) for most modules; 3225 by 3045 with the button at
    // (1775, 2655) for the K361, whose extra row is the slew rate; and 6450 by 1650 with the
    // button at (3285, 540) for the main unit, which shows only the first four rows (no range,
    // no data format) and the download button right of Update.
    {
        constexpr int kTop = 300, kPitch = 330, kBox = 315;
        constexpr int kCaptionLeft = 120, kCaptionWidth = 1470;
        constexpr int kFieldLeft = 1590, kFieldWidth = 1560;
        auto rowTop = [](int row) {
            return kTop + row * kPitch;
        };
        auto captionRect = [&](int row) {
            return tw(kCaptionLeft, rowTop(row) + 30, kCaptionWidth, 240);
        };
        auto fieldRect = [&](int row) {
            return tw(kFieldLeft, rowTop(row), kFieldWidth, kBox);
        };

        FrameMSet = frame(area, QStringLiteral("FrameMSet"), QStringLiteral("General Setting"),
                          tw(120, 180, 3255, 2775));
        QGroupBox *f = FrameMSet;

        // Row 0: the address, its spin buttons and its hexadecimal form.
        TextAddress = textBox(f, QStringLiteral("TextAddress"), tw(990, rowTop(0), 540, kBox));
        label(f, QStringLiteral("TextAddress_caption"), QStringLiteral("&Address :"),
              tw(kCaptionLeft, rowTop(0) + 30, 870, 240), TextAddress);
        UpDownAddr = new UpDown(TextAddress, 255, f);
        UpDownAddr->setObjectName(QStringLiteral("UpDownAddr"));
        UpDownAddr->setGeometry(tw(1530, rowTop(0), 255, kBox));
        UpDownAddr->setAccessibleName(QStringLiteral("Address"));
        LabAddr = label(f, QStringLiteral("LabAddr"), QStringLiteral("00 (Hex)"),
                        tw(1830, rowTop(0) + 30, 900, 240));

        CmbBaudrate =
            comboBox(f, QStringLiteral("CmbBaudrate"), fieldRect(1), protocol::baudTexts());
        label(f, QStringLiteral("CmbBaudrate_caption"), QStringLiteral("&Baudrate :"),
              captionRect(1), CmbBaudrate);

        CheckChecksum = checkBox(f, QStringLiteral("CheckChecksum"), QStringLiteral("Disable"),
                                 tw(kFieldLeft, rowTop(2) + 15, kFieldWidth, 300));
        label(f, QStringLiteral("CheckChecksum_caption"), QStringLiteral("&Checksum :"),
              captionRect(2), CheckChecksum);

        LabMFV =
            label(f, QStringLiteral("LabMFV"), QStringLiteral("Firmware Ver :"), captionRect(3));
        LabMFVv = label(f, QStringLiteral("LabMFVv"), QString(),
                        tw(kFieldLeft, rowTop(3) + 30, kFieldWidth, 240));

        CmbRange = comboBox(f, QStringLiteral("CmbRange"), fieldRect(4));
        LabRange = label(f, QStringLiteral("LabRange"), QStringLiteral("&Input range :"),
                         captionRect(4), CmbRange);
        CmbDataFormat = comboBox(f, QStringLiteral("CmbDataFormat"), fieldRect(5));
        LabDataformat = label(f, QStringLiteral("LabDataformat"), QStringLiteral("&Data format :"),
                              captionRect(5), CmbDataFormat);
        CmbSlowRate = comboBox(f, QStringLiteral("CmbSlowRate"), fieldRect(6));
        LabSlewRate = label(f, QStringLiteral("LabSlewRate"), QStringLiteral("&Slew Rate :"),
                            captionRect(6), CmbSlowRate);

        CmdMUpdate = button(f, QStringLiteral("CmdMUpdate"), QStringLiteral("&Update"),
                            tw(1775, 2340, 1200, 330));
        CmdDownLoadF = wrappingButton(f, QStringLiteral("CmdDownLoadF"),
                                      QStringLiteral("   &DownLoad         Firmware"),
                                      tw(4575, 540, 1500, 510));

        for (QWidget *w : std::initializer_list<QWidget *>{CmbSlowRate, LabSlewRate, CmdDownLoadF})
            w->hide();
    }

    // ---- FrameGen "Data Area" --------------------------------------------------------------
    // The reading, then the event counter or (K337) the analog output on one row, the four lamps
    // in two rows, and two rows of three button places. Buttons that no model shows together
    // share a place: CJC (K302), 0 V (K337) and LED (K325D); 10 V (K337) and Clear Event, which
    // the K337 page hides.
    {
        FrameGen = frame(area, QStringLiteral("FrameGen"), QStringLiteral("Data Area"),
                         tw(3495, 180, 3255, 2775));
        QGroupBox *f = FrameGen;

        LabRd = label(f, QStringLiteral("LabRd"), QStringLiteral("AI  :"), tw(120, 330, 390, 240));
        LabRdv = label(f, QStringLiteral("LabRdv"), QString(), tw(540, 330, 1200, 240));
        LabRdu = label(f, QStringLiteral("LabRdu"), QString(), tw(1770, 330, 450, 240));

        LabACt = label(f, QStringLiteral("LabACt"), QStringLiteral("Event Counter :"),
                       tw(120, 645, 1440, 240));
        LabACtv =
            label(f, QStringLiteral("LabACtv"), QStringLiteral("00000"), tw(1590, 645, 900, 240));
        TextAAOv = textBox(f, QStringLiteral("TextAAOv"), tw(1740, 600, 720, 330));
        LabAAO = label(f, QStringLiteral("LabAAO"), QStringLiteral("Analog &Output :"),
                       tw(120, 645, 1590, 240), TextAAOv);
        CmdAOsend = button(f, QStringLiteral("CmdAOsend"), QStringLiteral("Sen&d"),
                           tw(2490, 600, 660, 330));

        for (int i = 0; i < 4; ++i)
            ADIO[i] = lamp(f, element("ADIO", i), QStringLiteral("DO &%1").arg(i),
                           tw(i % 2 == 0 ? 120 : 1650, i < 2 ? 990 : 1320, 1410, 300), true);

        auto slot = [](int row, int column) {
            return tw(kSlotLeft[column], row == 0 ? 1650 : 2190, kSlotWidth, kSlotHeight);
        };
        CmdGZero = wrappingButton(f, QStringLiteral("CmdGZero"),
                                  QStringLiteral("    &Zero Calibration"), slot(0, 0));
        CmdGSpan = wrappingButton(f, QStringLiteral("CmdGSpan"),
                                  QStringLiteral("   &Span Calibration"), slot(0, 1));
        CmdGCJC = wrappingButton(f, QStringLiteral("CmdGCJC"),
                                 QStringLiteral("    C&JC Calibration"), slot(0, 2));
        CmdG0V = wrappingButton(f, QStringLiteral("CmdG0V"), QStringLiteral("  A/O 0V Calibration"),
                                slot(0, 2));
        CmdLED = wrappingButton(f, QStringLiteral("CmdLED"), QStringLiteral("  LED   Displa&y"),
                                slot(0, 2));
        CmdG10V = wrappingButton(f, QStringLiteral("CmdG10V"),
                                 QStringLiteral(" A/O 10V Calibration"), slot(1, 0));
        CmdClearCount = wrappingButton(f, QStringLiteral("CmdClearCount"),
                                       QStringLiteral("Clear &Event"), slot(1, 0));
        CmdGStartup = wrappingButton(f, QStringLiteral("CmdGStartup"),
                                     QStringLiteral("  Sta&rtup Calibration"), slot(1, 1));
        CmdClearLatch = wrappingButton(f, QStringLiteral("CmdClearLatch"),
                                       QStringLiteral("Clear &Latch"), slot(1, 2));

        for (QWidget *w :
             std::initializer_list<QWidget *>{ADIO[2], LabAAO, TextAAOv, CmdAOsend, CmdGCJC, CmdG0V,
                                              CmdG10V, CmdGStartup, CmdLED})
            w->hide();
    }

    // ---- FrameASet "Alarm Setting" ---------------------------------------------------------
    {
        FrameASet = frame(area, QStringLiteral("FrameASet"), QStringLiteral("Alarm Setting"),
                          tw(120, 3075, 3255, 2775));
        QGroupBox *f = FrameASet;

        CmdAlarmsetting = comboBox(f, QStringLiteral("CmdAlarmsetting"), tw(1650, 630, 1500, 330),
                                   protocol::listTexts(protocol::kModuleAlarmModeTable));
        label(f, QStringLiteral("CmdAlarmsetting_caption"),
              QStringLiteral("Alar&m setting       :"), tw(120, 345, 1680, 240), CmdAlarmsetting);

        // A limit as the module reports it ("+10.000") needs a box of 900 twips, as the linear
        // scaling limits have.
        TextHighValue = textBox(f, QStringLiteral("TextHighValue"), tw(1860, 1110, 900, 330));
        label(f, QStringLiteral("TextHighValue_caption"), QStringLiteral("Hig&h alarm value  :"),
              tw(120, 1155, 1740, 240), TextHighValue);
        LabAunit[0] = label(f, element("LabAunit", 0), QString(), tw(2790, 1155, 360, 240));

        TextLowValue = textBox(f, QStringLiteral("TextLowValue"), tw(1860, 1500, 900, 330));
        label(f, QStringLiteral("TextLowValue_caption"), QStringLiteral("Lo&w alarm value  :"),
              tw(120, 1545, 1740, 240), TextLowValue);
        LabAunit[1] = label(f, element("LabAunit", 1), QString(), tw(2790, 1545, 360, 240));

        CmdAlarmUpdata = button(f, QStringLiteral("CmdAlarmUpdata"), QStringLiteral("U&pdate"),
                                tw(1860, 2100, 1200, 330));
    }

    // ---- FrameLSet "LinearScaling": one grid cell -------------------------------------------
    {
        FrameLSet = frame(area, QStringLiteral("FrameLSet"), QStringLiteral("LinearScaling"),
                          tw(3495, 3075, 3255, 2775));
        QGroupBox *f = FrameLSet;

        CheckLinearScaling = checkBox(f, QStringLiteral("CheckLinearScaling"),
                                      QStringLiteral("Disable"), tw(1890, 345, 1260, 300));
        label(f, QStringLiteral("CheckLinearScaling_caption"), QStringLiteral("Linear&Scaling :"),
              tw(120, 375, 1740, 240), CheckLinearScaling);

        const std::array<std::pair<QLineEdit **, const char *>, 4> limits{{
            {&TextMLowLimit, "TextMLowLimit"},
            {&TextMHighLimit, "TextMHighLimit"},
            {&TextSLowLimit, "TextSLowLimit"},
            {&TextSHighLimit, "TextSHighLimit"},
        }};
        const std::array<const char *, 4> captions{
            "M&odule low limit  :", "Mo&dule High limit :", "S&caling low limit   :",
            "Sc&aling high limit  :"};
        for (int i = 0; i < 4; ++i) {
            const int top = 690 + i * 360;
            const QString name = QLatin1String(limits[i].second);
            *limits[i].first = textBox(f, name, tw(1890, top, 900, 330));
            label(f, name + QStringLiteral("_caption"), QString::fromLatin1(captions[i]),
                  tw(120, top + 45, 1740, 240), *limits[i].first);
            LabLunit[i] = label(f, element("LabLunit", i), QString(), tw(2820, top + 45, 360, 240));
        }

        CmdLinearUpdata = button(f, QStringLiteral("CmdLinearUpdata"), QStringLiteral("Up&date"),
                                 tw(1890, 2190, 1200, 330));
    }
}

void PageControls::createAnalogFrames(QWidget *area)
{
    // ---- FrameAOut "Data Area": slider, step buttons, value and read-back, calibration -------
    {
        FrameAOut = frame(area, QStringLiteral("FrameAOut"), QStringLiteral("Data Area"),
                          tw(3495, 180, 3255, 2775));
        QGroupBox *f = FrameAOut;

        Slider1 = new QSlider(Qt::Horizontal, f);
        Slider1->setObjectName(QStringLiteral("Slider1"));
        Slider1->setTickPosition(QSlider::TicksBelow);
        Slider1->setGeometry(tw(120, 315, 3000, 390));
        Slider1->setAccessibleName(QStringLiteral("Output"));

        // Two steps down at the left, two up at the right, Send between them.
        struct Step
        {
            int left;
            bool up;
            int heads;
            const char *name; // for screen readers: the buttons carry no caption
        };
        const std::array<Step, 4> steps{{
            {120, false, 2, "Large step down"},
            {540, false, 1, "Step down"},
            {2310, true, 1, "Step up"},
            {2730, true, 2, "Large step up"},
        }};
        for (int i = 0; i < 4; ++i) {
            Comchang[i] =
                button(f, element("Comchang", i), QString(), tw(steps[i].left, 750, 390, 330));
            Comchang[i]->setIcon(stepPicture(Comchang[i], steps[i].up, steps[i].heads));
            Comchang[i]->setAccessibleName(QString::fromLatin1(steps[i].name));
        }
        CmdSendAO = button(f, QStringLiteral("CmdSendAO"), QStringLiteral("&Send"),
                           tw(1050, 750, 1140, 330));

        TextAnalogOut = textBox(f, QStringLiteral("TextAnalogOut"), tw(1410, 1200, 960, 330));
        label(f, QStringLiteral("TextAnalogOut_caption"), QStringLiteral("&Output Data :"),
              tw(120, 1245, 1260, 240), TextAnalogOut);
        LabAOS[0] = label(f, element("LabAOS", 0), QString(), tw(2400, 1245, 450, 240));

        label(f, QStringLiteral("LabReadBack_caption"), QStringLiteral("ReadBack   :"),
              tw(120, 1605, 1260, 240));
        LabReadBack = label(f, QStringLiteral("LabReadBack"), QString(), tw(1410, 1605, 960, 240));
        LabAOS[1] = label(f, element("LabAOS", 1), QString(), tw(2400, 1605, 450, 240));

        CmdAO4mA =
            wrappingButton(f, QStringLiteral("CmdAO4mA"), QStringLiteral("    &4 mA Calibration"),
                           tw(kSlotLeft[0], 2010, kSlotWidth, kSlotHeight));
        CmdAO20mA =
            wrappingButton(f, QStringLiteral("CmdAO20mA"), QStringLiteral("    &20 mA Calibration"),
                           tw(kSlotLeft[1], 2010, kSlotWidth, kSlotHeight));
        CmdAOStartup = wrappingButton(f, QStringLiteral("CmdAOStartup"),
                                      QStringLiteral("  &Startup Calibration"),
                                      tw(kSlotLeft[2], 2010, kSlotWidth, kSlotHeight));
    }

    // ---- FrameAIn "Data Area": one small frame per input, calibration below -----------------
    // Beside FrameMSet in the right column; taller than a cell (the K343 page has nothing below
    // it, and on the K348M tab it still ends above the tab strip's bottom).
    {
        FrameAIn = frame(area, QStringLiteral("FrameAIn"), QStringLiteral("Data Area"),
                         tw(3495, 180, 3255, 4500));
        QGroupBox *f = FrameAIn;

        for (int i = 0; i < 8; ++i) {
            FrameAIC[i] =
                frame(f, element("FrameAIC", i), QString(), tw(60, 300 + i * 450, 3135, 435));
            CheckAI[i] = checkBox(FrameAIC[i], element("CheckAI", i),
                                  QStringLiteral("Channel &%1").arg(i), tw(90, 90, 1500, 300));
            LabAIv[i] =
                label(FrameAIC[i], element("LabAIv", i), QString(), tw(1650, 120, 1050, 240));
            LabAIs[i] =
                label(FrameAIC[i], element("LabAIs", i), QString(), tw(2700, 120, 390, 240));
        }

        CmdAIZero =
            wrappingButton(f, QStringLiteral("CmdAIZero"), QStringLiteral("    &Zero Calibration"),
                           tw(kSlotLeft[0], 3930, kSlotWidth, kSlotHeight));
        CmdAISpan =
            wrappingButton(f, QStringLiteral("CmdAISpan"), QStringLiteral("   &Span Calibration"),
                           tw(kSlotLeft[1], 3930, kSlotWidth, kSlotHeight));
        CmdAICJC =
            wrappingButton(f, QStringLiteral("CmdAICJC"), QStringLiteral("    C&JC Calibration"),
                           tw(kSlotLeft[2], 3930, kSlotWidth, kSlotHeight));
        CmdAICJC->hide();
    }
}

void PageControls::createDigitalFrame(QWidget *area)
{
    // ---- FrameDIO "Data Area": two rows of eight lamps, two cells wide -----------------------
    FrameDIO = frame(area, QStringLiteral("FrameDIO"), QStringLiteral("Data Area"),
                     tw(120, 3075, 6450, 2775));
    QGroupBox *f = FrameDIO;

    LabDH = label(f, QStringLiteral("LabDH"), QStringLiteral("Data"), tw(120, 330, 1800, 240));
    LabDHv = label(f, QStringLiteral("LabDHv"), QString(), tw(1950, 330, 600, 240));
    LabDL = label(f, QStringLiteral("LabDL"), QStringLiteral("Data"), tw(120, 1500, 1800, 240));
    LabDLv = label(f, QStringLiteral("LabDLv"), QString(), tw(1950, 1500, 600, 240));
    // The pages caption every lamp they show; until then a lamp reads as the input it stands for.
    for (int i = 0; i < 8; ++i) {
        DIOH[i] = lamp(f, element("DIOH", i), QStringLiteral("DI  %1").arg(i + 8),
                       tw(60 + i * 795, 630, 765, 600), false);
        DIOL[i] = lamp(f, element("DIOL", i), QStringLiteral("DI  %1").arg(i),
                       tw(60 + i * 795, 1800, 765, 600), false);
        DIOH[i]->hide();
        DIOL[i]->hide();
    }
    LabDH->hide();
    LabDHv->hide();
}
