// The frames of the data logger's tabs (K348M): memory configuration, alarm limits, and
// operation with the record transfer. All three lie at one place on the tab strip; the grid
// of records stands right of the operation frame.
#include "pages/PageControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Builds the widgets of three tab frames that all start at (170, 620), so they overlap and the
// code that switches tabs has to keep just one of them visible. The inner group boxes are held in
// local variables only and live on as children of their frame; they keep sets of option buttons
// apart and are the origin for their children's positions. A field is created before the caption
// that takes it as buddy. Apart from the Standard data mode, no option button is checked here.
void PageControls::createLoggerFrames(QWidget *area)
{
    // ---- FrameMemory "Configuration": logged channels at the left, the rest at the right ----
    {
        FrameMemory = frame(area, QStringLiteral("FrameMemory"), QStringLiteral("Configuration"),
                            tw(170, 620, 6450, 2775));
        QGroupBox *f = FrameMemory;

        QGroupBox *channels = frame(f, QStringLiteral("FrameMemory_ChannelSetting"),
                                    QStringLiteral("Channel setting :"), tw(120, 300, 2250, 1650));
        // The channels fill two columns downwards: i / 4 picks the column and i % 4 the row.
        // Channel 5 lands at (1170, 630), beside channel 1. The fourth row ends at 1590, within
        // the inner box's height of 1650.
        for (int i = 0; i < 8; ++i)
            CheckCH[i] =
                checkBox(channels, element("CheckCH", i), QStringLiteral("CH &%1 :").arg(i),
                         tw(90 + (i / 4) * 1080, 300 + (i % 4) * 330, 1020, 300));

        // The captions run from 2490 to 4380 and the fields start at 4440, clear of the channel
        // box, which ends at 2370.
        constexpr int kCaptionLeft = 2490, kCaptionWidth = 1890, kFieldLeft = 4440;
        CheckMStandmode = checkBox(f, QStringLiteral("CheckMStandmode"), QStringLiteral("No"),
                                   tw(kFieldLeft, 345, 1200, 300));
        label(f, QStringLiteral("CheckMStandmode_caption"), QStringLiteral("S&tandalone mode :"),
              tw(kCaptionLeft, 375, kCaptionWidth, 240), CheckMStandmode);

        // The order of the texts fixes the indexes: 0 is Standard, 1 Event, 2 Mixed. Reordering
        // them changes what a stored or compared index means.
        CmbDataStorage =
            comboBox(f, QStringLiteral("CmbDataStorage"), tw(kFieldLeft, 690, 1950, 330),
                     {QStringLiteral("Standard mode"), QStringLiteral("Event mode"),
                      QStringLiteral("Mixed mode")});
        label(f, QStringLiteral("CmbDataStorage_caption"), QStringLiteral("&Data storage mode :"),
              tw(kCaptionLeft, 735, kCaptionWidth, 240), CmbDataStorage);

        // This box spans the caption and field columns, from 2490 to 6390, and ends at 1740, above
        // the sampling row at 1860. As the common parent it makes Normal and Cycle one exclusive
        // choice.
        QGroupBox *record =
            frame(f, QStringLiteral("FrameMemory_RecordMode"), QStringLiteral("Record mode :"),
                  tw(kCaptionLeft, 1050, 3900, 690));
        OptionStorageType[0] = option(record, element("OptionStorageType", 0),
                                      QStringLiteral("&Normal"), tw(120, 300, 1200, 300));
        OptionStorageType[1] = option(record, element("OptionStorageType", 1),
                                      QStringLiteral("&Cycle"), tw(1440, 300, 1200, 300));

        TextSamplinginterval =
            textBox(f, QStringLiteral("TextSamplinginterval"), tw(kFieldLeft, 1860, 900, 330));
        label(f, QStringLiteral("TextSamplinginterval_caption"),
              QStringLiteral("&Sampling interval  :"), tw(kCaptionLeft, 1905, kCaptionWidth, 240),
              TextSamplinginterval);
        // The unit starts 30 past the right edge of the text box: 4440 + 900 = 5340, and the label
        // stands at 5370. A wider box needs the offset of 930 raised with it.
        label(f, QStringLiteral("TextSamplinginterval_unit"), QStringLiteral("sec"),
              tw(kFieldLeft + 930, 1905, 600, 240));

        CmdMemConfig = button(f, QStringLiteral("CmdMemConfig"), QStringLiteral("&Update"),
                              tw(kFieldLeft, 2310, 1200, 330));
    }

    // ---- FrameMAlarmset "Alarm setting": a row of limits per channel -----------------------
    {
        FrameMAlarmset = frame(area, QStringLiteral("FrameMAlarmset"),
                               QStringLiteral("Alarm setting"), tw(170, 620, 3255, 3900));
        QGroupBox *f = FrameMAlarmset;

        // Titles and boxes share these lefts, so a column moves as a whole. The high boxes cover
        // 1020 to 2070 and the low ones 2160 to 3180, inside the frame's width of 3255.
        constexpr int kHighLeft = 1020, kLowLeft = 2160;
        label(f, QStringLiteral("FrameMAlarmset_Channel"), QStringLiteral("Channel"),
              tw(120, 330, 840, 240));
        label(f, QStringLiteral("FrameMAlarmset_HighAlarm"), QStringLiteral("High Alarm"),
              tw(kHighLeft, 330, 1080, 240));
        label(f, QStringLiteral("FrameMAlarmset_LowAlarm"), QStringLiteral("Low  Alarm"),
              tw(kLowLeft, 330, 1050, 240));
        for (int i = 0; i < 8; ++i) {
            // Channel 7 starts at 600 + 7 * 345 = 3015 and ends at 3345, above the Update button
            // at 3450. The eight rows are what make this frame taller than the other two.
            const int top = 600 + i * 345;
            TextHAlarm[i] = textBox(f, element("TextHAlarm", i), tw(kHighLeft, top, 1050, 330));
            TextLAlarm[i] = textBox(f, element("TextLAlarm", i), tw(kLowLeft, top, 1020, 330));
            // A label has only one buddy, so the low limit is reached with Tab from the high one.
            // Qt's default tab order is the order of creation, which is why the two boxes of a row
            // are made one after the other.
            label(f, element("TextHAlarm", i) + QStringLiteral("_caption"),
                  QStringLiteral("&%1 :").arg(i), tw(300, top + 45, 600, 240), TextHAlarm[i]);
            // Named by row and column: the row's access key leads to the high limit.
            TextHAlarm[i]->setAccessibleName(QStringLiteral("High Alarm %1").arg(i));
            TextLAlarm[i]->setAccessibleName(QStringLiteral("Low Alarm %1").arg(i));
        }
        CmdMAlarmUpdate = button(f, QStringLiteral("CmdMAlarmUpdate"), QStringLiteral("&Update"),
                                 tw(1980, 3450, 1200, 330));
    }

    // ---- FrameMemOperation "Operation && Data Read" ------------------------------------------
    {
        // In a group box title the doubled ampersand shows as a single one; one alone would be
        // taken as an access key marker.
        FrameMemOperation =
            frame(area, QStringLiteral("FrameMemOperation"),
                  QStringLiteral("Operation && Data Read"), tw(170, 620, 3255, 2775));
        QGroupBox *f = FrameMemOperation;

        // The operation and data modes each need their own group box. Under one parent the four
        // option buttons would exclude one another, and choosing Standard would clear STOP or
        // START.
        QGroupBox *mode = frame(f, QStringLiteral("FrameMemOperation_OperationMode"),
                                QStringLiteral("Operation mode :"), tw(120, 300, 3000, 720));
        OptionMOmode[0] = option(mode, element("OptionMOmode", 0), QStringLiteral("STO&P"),
                                 tw(150, 330, 1050, 300));
        OptionMOmode[1] = option(mode, element("OptionMOmode", 1), QStringLiteral("STA&RT"),
                                 tw(1500, 330, 1200, 300));

        CmdTransferData =
            button(f, QStringLiteral("CmdTransferData"), QStringLiteral("&Transfer data to host "),
                   tw(120, 1110, 2100, 330));

        QGroupBox *data = frame(f, QStringLiteral("FrameMemOperation_DataMode"),
                                QStringLiteral("Select Data mode"), tw(120, 1530, 3000, 720));
        OptionDataMode[0] = option(data, element("OptionDataMode", 0), QStringLiteral("&Standard"),
                                   tw(150, 330, 1350, 300));
        OptionDataMode[1] = option(data, element("OptionDataMode", 1), QStringLiteral("&Event"),
                                   tw(1650, 330, 1050, 300));
        // Once one of an exclusive pair is checked, a click can only move the choice, so from here
        // on one data mode is selected. The operation mode gets no such start, and code that reads
        // it must allow for neither button being checked until one is set.
        OptionDataMode[0]->setChecked(true);

        CmdMemoryDataRead = button(f, QStringLiteral("CmdMemoryDataRead"),
                                   QStringLiteral("Data &Reading"), tw(120, 2340, 1500, 330));
    }
}
