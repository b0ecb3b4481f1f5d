// The frames of the counter/frequency module pages (K394, K394D, K394N): live values, input
// filter and the settings of one counter. Each is one grid cell.
#include "pages/PageControls.h"

#include "widgets/DIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Builds three group boxes and their child widgets at fixed positions and stores the pointers in
// members, through which the rest of the class reaches them. Positions pass through tw(), 15 units
// to the pixel, and count from the parent's corner. Within a block a field is created before the
// caption that takes it as buddy, because the caption needs a pointer that is already set. No
// signal is connected and no reading is filled in here. The frames take the same rectangles as
// FrameGen, FrameASet and FrameLSet in createModuleFrames, so showing both of a pair would lay one
// over the other.
void PageControls::createCounterFrames(QWidget *area)
{
    // ---- FrameFCdata "Data Area" -------------------------------------------------------------
    // A row per counter (value, run state, its clear button), the output and overflow lamps,
    // the two counter-setting buttons with the latch clear, and the LED display source.
    {
        FrameFCdata = frame(area, QStringLiteral("FrameFCdata"), QStringLiteral("Data Area"),
                            tw(3495, 180, 3255, 2775));
        QGroupBox *f = FrameFCdata;

        // The captions differ only in their access key, A for counter 0 and R for counter 1. With
        // one shared caption Qt would find the key ambiguous and move the focus between the
        // buttons without pressing either.
        const std::array<const char *, 2> clearCaptions{"Cle&ar", "Clea&r"};
        for (int n = 0; n < 2; ++n) {
            // Row n starts at 300 or 645. The text labels sit 45 lower and are 240 high, which
            // centres them on the button: 45 + 240 + 45 = 330.
            const int top = 300 + n * 345;
            label(f, QStringLiteral("LabFCv_%1_caption").arg(n), QStringLiteral("CH %1 :").arg(n),
                  tw(120, top + 45, 570, 240));
            LabFCv[n] = label(f, element("LabFCv", n), QString(), tw(720, top + 45, 1170, 240));
            LabFCs[n] = label(f, element("LabFCs", n), QString(), tw(1920, top + 45, 630, 240));
            CmdClear[n] = button(f, element("CmdClear", n), QString::fromLatin1(clearCaptions[n]),
                                 tw(2580, top, 600, 330));
        }

        for (int n = 0; n < 2; ++n) {
            // Both kinds of lamp share one line: the outputs start at 120 and 870, the flags at
            // 1680 and 2430, so the last one ends at 3150, inside the frame's width of 3255.
            CounterDO[n] = lamp(f, element("CounterDO", n), QStringLiteral("DO &%1").arg(n),
                                tw(120 + n * 750, 1005, 720, 540), false);
            CounterOverflow[n] =
                lamp(f, element("CounterOverflow", n), QStringLiteral("Flag %1").arg(n),
                     tw(1680 + n * 750, 1005, 720, 540), false);
        }

        const std::array<const char *, 2> setCaptions{"Co&unter 0 setting", "Cou&nter 1 setting"};
        // The lefts come to 45 and 1110. With the latch button at 2175 the three fill the same
        // places as kSlotLeft and kSlotWidth give in the module frames, with gaps of 30.
        for (int n = 0; n < 2; ++n)
            CmdCounterSet[n] =
                wrappingButton(f, element("CmdCounterSet", n), QString::fromLatin1(setCaptions[n]),
                               tw(45 + n * 1065, 1575, 1035, 510));
        CmdCClearLatch = wrappingButton(f, QStringLiteral("CmdCClearLatch"),
                                        QStringLiteral("Clear &Latch"), tw(2175, 1575, 1035, 510));

        LabLED = label(f, QStringLiteral("LabLED"), QStringLiteral("LED display :"),
                       tw(120, 2145, 1170, 240));
        OptionLED[0] =
            option(f, element("OptionLED", 0), QStringLiteral("&CH 0"), tw(1320, 2115, 855, 300));
        OptionLED[1] =
            option(f, element("OptionLED", 1), QStringLiteral("C&H 1"), tw(2205, 2115, 855, 300));
        OptionLED[2] = option(f, element("OptionLED", 2), QStringLiteral("&External input"),
                              tw(1320, 2415, 1680, 300));
        // An explicit hide() outlasts showing the parent, so a page that offers this choice has to
        // show the label and the three buttons themselves, not just the frame.
        LabLED->hide();
        for (QRadioButton *o : OptionLED)
            o->hide();
    }

    // ---- FrameFCf "Filter" -------------------------------------------------------------------
    {
        FrameFCf = frame(area, QStringLiteral("FrameFCf"), QStringLiteral("Filter"),
                         tw(120, 3075, 3255, 2775));
        QGroupBox *f = FrameFCf;

        // Qt makes radio buttons with the same parent exclude one another, so these two are one
        // choice because both are children of f. Neither is checked here.
        OptionFSel[0] = option(f, element("OptionFSel", 0), QStringLiteral("&TTL input"),
                               tw(120, 315, 1260, 300));
        OptionFSel[1] = option(f, element("OptionFSel", 1), QStringLiteral("&Photo input"),
                               tw(1440, 315, 1500, 300));

        // Trigger levels of the voltage input, then the filter's minimum pulse widths.
        struct Row
        {
            // The double pointers hold the addresses of class members, not of widgets: the widgets
            // do not exist when the table is built, and the loop below stores each new one through
            // its row.
            QLabel **caption;
            const char *captionName;
            const char *captionText;
            QLineEdit **box;
            const char *boxName;
            QLabel **unit;
            const char *unitName;
            const char *unitText;
        };
        const std::array<Row, 4> rows{{
            {&LabTTLH, "LabTTLH", "&High level :", &TextHV, "TextHV", &LabTTLHu, "LabTTLHu",
             " (V)"},
            {&LabTTLL, "LabTTLL", "&Low level :", &TextLV, "TextLV", &LabTTLLu, "LabTTLLu", " (V)"},
            {&LabCHW, "LabCHW", "High &width :", &TextHW, "TextHW", &LabCHWu, "LabCHWu", "us"},
            {&LabCLW, "LabCLW", "Low wi&dth :", &TextLW, "TextLW", &LabCLWu, "LabCLWu", "us"},
        }};
        for (int i = 0; i < 4; ++i) {
            // The tops run 660, 1005, 1350 and 1695. The fourth row ends at 2025, just above the
            // check box at 2040, so a further row would need the widgets below moved down.
            const int top = 660 + i * 345;
            const Row &row = rows[i];
            *row.box = textBox(f, QLatin1String(row.boxName), tw(1710, top, 840, 330));
            *row.caption =
                label(f, QLatin1String(row.captionName), QString::fromLatin1(row.captionText),
                      tw(120, top + 45, 1560, 240), *row.box);
            *row.unit = label(f, QLatin1String(row.unitName), QString::fromLatin1(row.unitText),
                              tw(2580, top + 45, 570, 240));
        }

        CheckFilter = checkBox(f, QStringLiteral("CheckFilter"), QStringLiteral("Disable"),
                               tw(1710, 2040, 1350, 300));
        // The access key F sits on this label and passes the focus to the check box, whose own
        // text has no key.
        LabFstate = label(f, QStringLiteral("LabFstate"), QStringLiteral("Digital &filter :"),
                          tw(120, 2085, 1560, 240), CheckFilter);
        ComFUpdata = button(f, QStringLiteral("ComFUpdata"), QStringLiteral("U&pdate"),
                            tw(1710, 2370, 1200, 330));
    }

    // ---- FrameFC "Counter 0": the counter whose settings were read last --------------------
    // The preset-mode box (K394) and the alarm-mode list (K394D, K394N) share the mode row; the
    // counter read shows the one the model has.
    {
        FrameFC = frame(area, QStringLiteral("FrameFC"), QStringLiteral("Counter 0"),
                        tw(3495, 3075, 3255, 2775));
        QGroupBox *f = FrameFC;

        OptionCch0S[0] =
            option(f, element("OptionCch0S", 0), QStringLiteral("STO&P"), tw(120, 315, 930, 300));
        OptionCch0S[1] = option(f, element("OptionCch0S", 1), QStringLiteral("STA&RT"),
                                tw(1110, 315, 1050, 300));

        // Both lambdas take the top of the field, so a row is placed by one number: for 660 the
        // field starts at 660 and its caption at 705. The constants are constexpr and read by
        // value, which is why no capture is needed.
        constexpr int kCaptionLeft = 120, kCaptionWidth = 1680, kFieldLeft = 1830,
                      kFieldWidth = 1320;
        auto captionRect = [](int top) {
            return tw(kCaptionLeft, top + 45, kCaptionWidth, 240);
        };
        auto fieldRect = [](int top) {
            return tw(kFieldLeft, top, kFieldWidth, 330);
        };

        TextCMax = textBox(f, QStringLiteral("TextCMax"), fieldRect(660));
        label(f, QStringLiteral("TextCMax_caption"), QStringLiteral("&Max. count :"),
              captionRect(660), TextCMax);

        CheckPresetMode = checkBox(f, QStringLiteral("CheckPresetMode"), QStringLiteral("Disable"),
                                   tw(kFieldLeft, 1035, kFieldWidth, 300));
        // The list covers 1020 to 1350 and the check box 1035 to 1335, so if both were visible the
        // list, created later, would be drawn over the box. The order of the texts fixes the
        // indexes: 0 is Disable, 1 Momentary, 2 Latch.
        CmbFC0Amode = comboBox(
            f, QStringLiteral("CmbFC0Amode"), fieldRect(1020),
            {QStringLiteral("Disable"), QStringLiteral("Momentary"), QStringLiteral("Latch")});
        // The buddy is the check box, matching the starting state in which the list is hidden.
        Labmode = label(f, QStringLiteral("Labmode"), QStringLiteral("Preset &mode :"),
                        captionRect(1020), CheckPresetMode);
        CmbFC0Amode->hide();

        TextCPV = textBox(f, QStringLiteral("TextCPV"), fieldRect(1380));
        LabHvalue = label(f, QStringLiteral("LabHvalue"), QStringLiteral("Preset &value :"),
                          captionRect(1380), TextCPV);
        TextCIV = textBox(f, QStringLiteral("TextCIV"), fieldRect(1740));
        LabHHvalue = label(f, QStringLiteral("LabHHvalue"), QStringLiteral("&Initial value :"),
                           captionRect(1740), TextCIV);

        ComCUpdata = button(f, QStringLiteral("ComCUpdata"), QStringLiteral("&Update"),
                            tw(kFieldLeft, 2250, 1200, 330));
    }
}
