// The frames of the backplane card pages: a card's settings, its channel rows, and the settings
// of one channel. They lie in the left column, two cells wide: FrameSlot on top, FrameSlotIO or
// FrameChannel below it.
#include "pages/PageControls.h"

#include "widgets/DIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

void PageControls::createCardFrames(QWidget *area)
{
    // ---- FrameSlot "General Setting": three settings rows, four buttons at the right ---------
    // Where a page offers no list, the setting shows as text in the list's place: each text
    // label lies under its list, which is created after it and so drawn over it.
    {
        FrameSlot = frame(area, QStringLiteral("FrameSlot"), QStringLiteral("General Setting"),
                          tw(120, 180, 6450, 1650));
        QGroupBox *f = FrameSlot;

        constexpr int kListLeft = 1770, kListWidth = 2250;
        auto rowTop = [](int row) {
            return 315 + row * 375;
        };
        auto captionRect = [&](int row) {
            return tw(120, rowTop(row) + 45, 1620, 240);
        };
        auto textRect = [&](int row) {
            return tw(kListLeft + 60, rowTop(row) + 45, kListWidth - 60, 240);
        };
        auto listRect = [&](int row) {
            return tw(kListLeft, rowTop(row), kListWidth, 330);
        };

        LabSRangeLab = label(f, QStringLiteral("LabSRangeLab"), QString(), textRect(0));
        LabSDataFormatLab = label(f, QStringLiteral("LabSDataFormatLab"), QString(), textRect(1));
        LabS_time_slewrate = label(f, QStringLiteral("LabS_time_slewrate"), QString(), textRect(2));
        CmbSRange = comboBox(f, QStringLiteral("CmbSRange"), listRect(0));
        CmbSFormat = comboBox(f, QStringLiteral("CmbSFormat"), listRect(1));
        CmbSTimeSlewRate = comboBox(f, QStringLiteral("CmbSTimeSlewRate"), listRect(2));
        LabSRange = label(f, QStringLiteral("LabSRange"), QStringLiteral("Input &Range :"),
                          captionRect(0), CmbSRange);
        LabSFormat = label(f, QStringLiteral("LabSFormat"), QStringLiteral("Data &Format :"),
                           captionRect(1), CmbSFormat);
        LabSTimeSlewrate =
            label(f, QStringLiteral("LabSTimeSlewrate"), QStringLiteral("Integration &Time :"),
                  captionRect(2), CmbSTimeSlewRate);

        CmdSUpdate = button(f, QStringLiteral("CmdSUpdate"), QStringLiteral("&Update"),
                            tw(4080, 315, 1125, 510));
        CmdSZero =
            wrappingButton(f, QStringLiteral("CmdSZero"), QStringLiteral("    &Zero Calibration"),
                           tw(5235, 315, 1125, 510));
        CmdSSpan = wrappingButton(f, QStringLiteral("CmdSSpan"),
                                  QStringLiteral("   &Span Calibration"), tw(4080, 855, 1125, 510));
        CmdSCJC = wrappingButton(f, QStringLiteral("CmdSCJC"),
                                 QStringLiteral("    C&JC Calibration"), tw(5235, 855, 1125, 510));

        for (QWidget *w :
             std::initializer_list<QWidget *>{LabSRangeLab, LabSDataFormatLab, LabS_time_slewrate,
                                              CmbSRange, CmbSFormat, CmbSTimeSlewRate, CmdSCJC})
            w->hide();
    }

    // ---- FrameSlotIO "Data Area": one row per channel --------------------------------------
    // The Send button of the output card (whose page shows channels 0 to 3) sits under the
    // fourth value box, in the place of a row that page leaves hidden.
    {
        FrameSlotIO = frame(area, QStringLiteral("FrameSlotIO"), QStringLiteral("Data Area"),
                            tw(120, 1830, 6450, 3900));
        QGroupBox *f = FrameSlotIO;

        auto rowTop = [](int row) {
            return 330 + row * 390;
        };
        for (int i = 0; i < 8; ++i) {
            const int top = rowTop(i);
            TextCH[i] = textBox(f, element("TextCH", i), tw(990, top, 1200, 330));
            Labch[i] = label(f, element("Labch", i), QStringLiteral("CH  &%1  :").arg(i),
                             tw(120, top + 45, 840, 240), TextCH[i]);
            LabCHunit[i] =
                label(f, element("LabCHunit", i), QString(), tw(2220, top + 45, 540, 240));
            ChHA[i] = lamp(f, element("ChHA", i), QStringLiteral("HI - Alarm"),
                           tw(2850, top + 15, 1410, 300), true);
            ChLA[i] = lamp(f, element("ChLA", i), QStringLiteral("LO - Alarm"),
                           tw(4350, top + 15, 1410, 300), true);
            for (QWidget *w : std::initializer_list<QWidget *>{Labch[i], TextCH[i], LabCHunit[i],
                                                               ChHA[i], ChLA[i]})
                w->hide();
        }
        CmdSlotSendAO = button(f, QStringLiteral("CmdSlotSendAO"), QStringLiteral("&Send"),
                               tw(990, rowTop(4), 1200, 330));
        CmdSlotSendAO->hide();
    }
}

void PageControls::createChannelFrame(QWidget *area)
{
    // ---- FrameChannel "Channel Setting" ---------------------------------------------------
    // Enable box and reading at the top with the two alarm lamps at the right; the high and
    // low alarm as two rows of a grid; the clear and update buttons; the counter settings of
    // the M592 in FrameCount at the bottom.
    FrameChannel = frame(area, QStringLiteral("FrameChannel"), QStringLiteral("Channel Setting"),
                         tw(120, 1830, 6450, 3900));
    QGroupBox *f = FrameChannel;

    CheckChEnable = checkBox(f, QStringLiteral("CheckChEnable"), QStringLiteral("&Channel Enable"),
                             tw(120, 330, 1950, 300));
    label(f, QStringLiteral("LabChannelValue_caption"), QStringLiteral("Value :"),
          tw(120, 735, 660, 240));
    LabChannelValue =
        label(f, QStringLiteral("LabChannelValue"), QString(), tw(810, 735, 1500, 240));
    LabChannelUnit = label(f, QStringLiteral("LabChannelUnit"), QString(), tw(2340, 735, 540, 240));
    ChannelHAlarm = lamp(f, QStringLiteral("ChannelHAlarm"), QStringLiteral("HI - Alarm"),
                         tw(4530, 300, 915, 600), false);
    ChannelLAlarm = lamp(f, QStringLiteral("ChannelLAlarm"), QStringLiteral("LO - Alarm"),
                         tw(5475, 300, 915, 600), false);

    // The alarm grid: a row per alarm, a column per setting.
    constexpr int kTypeLeft = 750, kLimitLeft = 2310, kOutputLeft = 3720, kSlotLeft = 4860,
                  kChannelLeft = 5535;
    struct AlarmRow
    {
        const char *prefix; // "H" or "L"
        const char *caption;
        int top;
        QComboBox **type;
        QLineEdit **limit;
        QCheckBox **output;
        QLineEdit **slot;
        UpDown **slotArrows;
        QLineEdit **channel;
        UpDown **channelArrows;
    };
    const std::array<AlarmRow, 2> rows{{
        {"H", "High :", 1350, &HAlarmType, &HAlarmLimit, &CheckDOMapH, &HAlarmOutSlot, &HUpDownS,
         &HAlarmOutChannel, &HUpDownC},
        {"L", "Low :", 1740, &LAlarmType, &LAlarmLimit, &CheckDOMapL, &LAlarmOutSlot, &LUpDownS,
         &LAlarmOutChannel, &LUpDownC},
    }};
    for (const AlarmRow &row : rows) {
        const QString p = QLatin1String(row.prefix);
        const QString alarm =
            p == u"H" ? QStringLiteral("High alarm") : QStringLiteral("Low alarm");
        label(f, p + QStringLiteral("Alarm_caption"), QString::fromLatin1(row.caption),
              tw(120, row.top + 45, 600, 240));
        *row.type = comboBox(f, p + QStringLiteral("AlarmType"), tw(kTypeLeft, row.top, 1500, 330));
        *row.limit =
            textBox(f, p + QStringLiteral("AlarmLimit"), tw(kLimitLeft, row.top, 1350, 330));
        *row.output = checkBox(f, QStringLiteral("CheckDOMap") + p, QStringLiteral("Disable"),
                               tw(kOutputLeft, row.top + 15, 1080, 300));
        *row.slot =
            textBox(f, p + QStringLiteral("AlarmOutSlot"), tw(kSlotLeft, row.top, 360, 330));
        *row.channel =
            textBox(f, p + QStringLiteral("AlarmOutChannel"), tw(kChannelLeft, row.top, 450, 330));
        // The grid's boxes are named by their row and column for screen readers.
        (*row.type)->setAccessibleName(alarm + QStringLiteral(" type"));
        (*row.limit)->setAccessibleName(alarm + QStringLiteral(" limit"));
        (*row.output)->setAccessibleName(alarm + QStringLiteral(" output"));
        (*row.slot)->setAccessibleName(alarm + QStringLiteral(" output slot"));
        (*row.channel)->setAccessibleName(alarm + QStringLiteral(" output channel"));
        *row.slotArrows = new UpDown(*row.slot, 7, f);
        (*row.slotArrows)->setObjectName(p + QStringLiteral("UpDownS"));
        (*row.slotArrows)->setAccessibleName((*row.slot)->accessibleName());
        (*row.slotArrows)->setGeometry(tw(kSlotLeft + 360, row.top, 255, 330));
        *row.channelArrows = new UpDown(*row.channel, 15, f);
        (*row.channelArrows)->setObjectName(p + QStringLiteral("UpDownC"));
        (*row.channelArrows)->setAccessibleName((*row.channel)->accessibleName());
        (*row.channelArrows)->setGeometry(tw(kChannelLeft + 450, row.top, 255, 330));
    }
    // Column titles; those with an access key lead to the high alarm's box.
    label(f, QStringLiteral("AlarmType_caption"), QStringLiteral("Type"),
          tw(kTypeLeft, 1080, 1500, 240));
    label(f, QStringLiteral("AlarmLimit_caption"), QStringLiteral("Alarm &Limit"),
          tw(kLimitLeft, 1080, 1350, 240), HAlarmLimit);
    label(f, QStringLiteral("CheckDOMap_caption"), QStringLiteral("Output"),
          tw(kOutputLeft, 1080, 1080, 240));
    label(f, QStringLiteral("AlarmOutSlot_caption"), QStringLiteral("Sl&ot "),
          tw(kSlotLeft, 1080, 660, 240), HAlarmOutSlot);
    label(f, QStringLiteral("AlarmOutChannel_caption"), QStringLiteral("Cha&nnel"),
          tw(kChannelLeft, 1080, 810, 240), HAlarmOutChannel);

    CmdClearChLatch[0] = button(f, element("CmdClearChLatch", 0), QStringLiteral("Clear &H Latch"),
                                tw(120, 2190, 1380, 330));
    CmdClearChLatch[1] = button(f, element("CmdClearChLatch", 1), QStringLiteral("Clear &L Latch"),
                                tw(1560, 2190, 1380, 330));
    CmdChAlarmUpdate = button(f, QStringLiteral("CmdChAlarmUpdate"), QStringLiteral("U&pdate"),
                              tw(5190, 2190, 1200, 330));

    // ---- FrameCount: the M592's counter settings, inside FrameChannel ------------------------
    FrameCount = frame(f, QStringLiteral("FrameCount"), QStringLiteral("Counter Setting"),
                       tw(60, 2550, 6330, 1290));
    QGroupBox *c = FrameCount;

    // The scale's caption carries its unit at the end after a run of blanks; the box stands in
    // that run, so the caption reads "... : [box] us".
    const QString scaleCaption =
        QStringLiteral("Digital filter scale (8~65000) :               us");
    QLabel *scale =
        label(c, QStringLiteral("TextFilterScale_caption"), scaleCaption, tw(120, 345, 3810, 240));
    TextFilterScale = textBox(c, QStringLiteral("TextFilterScale"), tw(120, 300, 900, 330));
    {
        const QFontMetrics metrics = scale->fontMetrics();
        const int blank = metrics.horizontalAdvance(u' ');
        const qsizetype colon = scaleCaption.indexOf(u':') + 1;
        const int left = scale->x() + metrics.horizontalAdvance(scaleCaption.left(colon)) + blank;
        const int right = scale->x() + metrics.horizontalAdvance(scaleCaption.trimmed()) -
                          metrics.horizontalAdvance(QStringLiteral("us")) - blank;
        TextFilterScale->setGeometry(left, TextFilterScale->y(), right - left,
                                     TextFilterScale->height());
    }
    scale->setBuddy(TextFilterScale);
    TextFilterScale->setAccessibleName(QStringLiteral("Digital filter scale (8~65000) us"));

    CmdClearChLatch[2] = button(c, element("CmdClearChLatch", 2), QStringLiteral("Clear Counter"),
                                tw(3960, 300, 1380, 330));
    CounterChOverflow = lamp(c, QStringLiteral("CounterChOverflow"), QStringLiteral("Overflow"),
                             tw(5370, 300, 915, 600), false);

    TextCInitial = textBox(c, QStringLiteral("TextCInitial"), tw(1380, 690, 1350, 330));
    label(c, QStringLiteral("TextCInitial_caption"), QStringLiteral("&Initial value :"),
          tw(120, 735, 1230, 240), TextCInitial);
    OptionC[0] = option(c, element("OptionC", 0), QStringLiteral("STO&P"), tw(2760, 705, 930, 300));
    OptionC[1] =
        option(c, element("OptionC", 1), QStringLiteral("STA&RT"), tw(3720, 705, 1020, 300));

    FrameCount->hide();
}
