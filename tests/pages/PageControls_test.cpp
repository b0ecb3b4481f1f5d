// The page controls as the main window builds them: names, design captions, the state every page
// starts from, and a layout in which every control can be read on every page that shows it.
#include "pages/PageControls.h"

#include "platform/Twips.h"
#include "widgets/DIO.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The page area with every page control built in it, as the main window has it.
struct Page
{
    // The area is built and sized before the controls because createPageControls takes it as the
    // parent. It is never shown here, so until a test shows it nothing in it counts as visible,
    // and the tests ask isHidden(), a widget's own state, rather than isVisible().
    Page()
    {
        area = std::make_unique<QGroupBox>();
        area->resize(900, 700);
        controls.createPageControls(area.get());
    }
    // Searches all levels below the area, so it also finds controls inside frames. It returns null
    // when no widget has the name, and callers have to check for that before using the result.
    QWidget *find(const QString &name) const { return area->findChild<QWidget *>(name); }

    // The area has no parent widget, so this pointer is its owner, and deleting the area deletes
    // the widgets parented in it. Members are destroyed in reverse order, so controls goes first,
    // while the widgets it points to still exist.
    std::unique_ptr<QGroupBox> area;
    PageControls controls;
};

// Reads the text by widget kind, the first matching cast deciding. It is the counterpart of
// setCaption but covers a slightly different set: this one reads group box titles, while
// setCaption writes line edits instead.
QString caption(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    // QAbstractButton is the common base of push buttons, check boxes and radio buttons, so one
    // branch serves them all.
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *lamp = qobject_cast<const DIO *>(w))
        return lamp->Caption();
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return box->title();
    // A visible marker instead of an empty string, because empty is a valid expected caption:
    // LabCOM_5 is listed with "". A widget of an unsupported kind therefore fails the comparison
    // rather than matching by accident.
    return QStringLiteral("<no caption>");
}

// Sets the text by widget kind, for the layout views below. A widget of another kind is left as it
// is, without a failure, so a new kind of control named in View::texts needs a branch here first.
void setCaption(QWidget *w, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setText(text);
    else if (auto *lamp = qobject_cast<DIO *>(w))
        lamp->setCaption(text);
    else if (auto *box = qobject_cast<QLineEdit *>(w))
        box->setText(text);
}

// Gives the text as the user sees it: each "&" is dropped and the character after it kept. "&Time
// Out" becomes "Time Out", and "Operation && Data Read" becomes "Operation & Data Read", since the
// second "&" is the character kept. A lone "&" at the end stays, having nothing after it to match.
// The parameter is a copy because replace() changes the string in place.
QString shownText(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

// Looks up each frame by name as a direct child of the area, then checks its title, its accessible
// name and that it starts hidden. Titles are compared with their "&" marks, accessible names
// without them.
TEST(PageControls, FramesStartHiddenInThePageAreaWithTheirTitles)
{
    Page page;
    const std::vector<std::pair<const char *, const char *>> frames{
        {"FramePort", "Host COM Setting"},
        {"FrameMSet", "General Setting"},
        {"FrameGen", "Data Area"},
        {"FrameASet", "Alarm Setting"},
        {"FrameLSet", "LinearScaling"},
        {"FrameAOut", "Data Area"},
        {"FrameAIn", "Data Area"},
        {"FrameDIO", "Data Area"},
        {"FrameFCdata", "Data Area"},
        {"FrameFCf", "Filter"},
        {"FrameFC", "Counter 0"},
        {"FrameSlot", "General Setting"},
        {"FrameSlotIO", "Data Area"},
        {"FrameChannel", "Channel Setting"},
        {"FrameMemory", "Configuration"},
        {"FrameMAlarmset", "Alarm setting"},
        {"FrameMemOperation", "Operation && Data Read"},
    };
    for (const auto &[name, title] : frames) {
        SCOPED_TRACE(name);
        // The direct-children option makes this a check of the parent too: a frame that ended up
        // inside another frame would not be found and would fail the assertion below.
        auto *frame =
            page.area->findChild<QGroupBox *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        // ASSERT leaves the test at once, which the lines below need because they use the pointer.
        // The EXPECT checks let the loop go on and report further frames.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title(), QLatin1String(title));
        EXPECT_EQ(frame->accessibleName(), shownText(QLatin1String(title)));
    }
    // The frames inside frames are named after their own titles, not the outer frame's.
    EXPECT_EQ(page.controls.FrameCount->parentWidget(), page.controls.FrameChannel);
    EXPECT_EQ(page.find(QStringLiteral("FrameMemory_RecordMode"))->accessibleName(),
              QStringLiteral("Record mode :"));

    // Nothing of the page area shows before a node is clicked.
    for (QWidget *w : page.area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(w->objectName().toStdString());
        // isHidden() is true only for a widget hidden in its own right. isVisible() would prove
        // nothing here, being false for all children of an area that is not shown.
        EXPECT_TRUE(w->isHidden());
    }
    // These controls stand beside the frames, not in them. As direct children of the area they
    // were covered by the hidden check in the loop above.
    for (QWidget *w : std::initializer_list<QWidget *>{
             page.controls.LabPC, page.controls.TabStrip1, page.controls.ListViewM500,
             page.controls.DBGridReadMemory, page.controls.MemoryData})
        EXPECT_EQ(w->parentWidget(), page.area.get());
}

// Compares captions character by character, including access keys and the runs of blanks that pad
// or space them, so a change to either must be repeated in this table. The _caption labels are
// fetched by object name through Page::find; a missing one gives null and stops at the assertion.
TEST(PageControls, ControlsCarryTheirNamesAndDesignCaptions)
{
    Page page;
    const PageControls &c = page.controls;
    const std::vector<std::tuple<QWidget *, const char *, const char *>> controls{
        {c.LabCOM[0], "LabCOM_0", "Serial Port"},
        {c.LabCOM[1], "LabCOM_1", "&Baudrate"},
        {c.LabCOM[4], "LabCOM_4", "Parity"},
        {c.LabCOM[5], "LabCOM_5", ""},
        {c.LabCOM[6], "LabCOM_6", " 8"},
        {c.LabCOM[8], "LabCOM_8", " None"},
        {c.CmdGZero, "CmdGZero", "    &Zero Calibration"},
        {c.CmdGCJC, "CmdGCJC", "    C&JC Calibration"},
        {c.CmdG0V, "CmdG0V", "  A/O 0V Calibration"},
        {c.CmdG10V, "CmdG10V", " A/O 10V Calibration"},
        {c.CmdGStartup, "CmdGStartup", "  Sta&rtup Calibration"},
        {c.CmdLED, "CmdLED", "  LED   Displa&y"},
        {c.CmdDownLoadF, "CmdDownLoadF", "   &DownLoad         Firmware"},
        {c.CmdAO20mA, "CmdAO20mA", "    &20 mA Calibration"},
        {c.CmdAOStartup, "CmdAOStartup", "  &Startup Calibration"},
        {c.CmdSSpan, "CmdSSpan", "   &Span Calibration"},
        {c.LabRd, "LabRd", "AI  :"},
        {c.LabACtv, "LabACtv", "00000"},
        {c.LabAAO, "LabAAO", "Analog &Output :"},
        {c.ADIO[3], "ADIO_3", "DO &3"},
        {c.ChHA[0], "ChHA_0", "HI - Alarm"},
        {c.ChLA[7], "ChLA_7", "LO - Alarm"},
        {c.Labch[7], "Labch_7", "CH  &7  :"},
        {c.LabDL, "LabDL", "Data"},
        {c.LabRange, "LabRange", "&Input range :"},
        {c.LabDataformat, "LabDataformat", "&Data format :"},
        {c.LabSlewRate, "LabSlewRate", "&Slew Rate :"},
        {c.LabMFV, "LabMFV", "Firmware Ver :"},
        {c.CheckChecksum, "CheckChecksum", "Disable"},
        {c.LabSRange, "LabSRange", "Input &Range :"},
        {c.LabSFormat, "LabSFormat", "Data &Format :"},
        {c.LabSTimeSlewrate, "LabSTimeSlewrate", "Integration &Time :"},
        {c.CheckChEnable, "CheckChEnable", "&Channel Enable"},
        {c.CheckDOMapL, "CheckDOMapL", "Disable"},
        {c.CmdChAlarmUpdate, "CmdChAlarmUpdate", "U&pdate"},
        {c.CmdClearChLatch[1], "CmdClearChLatch_1", "Clear &L Latch"},
        {c.CmdClearChLatch[2], "CmdClearChLatch_2", "Clear Counter"},
        {c.CmdCounterSet[1], "CmdCounterSet_1", "Cou&nter 1 setting"},
        {c.CmdClear[1], "CmdClear_1", "Clea&r"},
        {c.CmdCClearLatch, "CmdCClearLatch", "Clear &Latch"},
        {c.OptionLED[2], "OptionLED_2", "&External input"},
        {c.OptionFSel[1], "OptionFSel_1", "&Photo input"},
        {c.LabTTLHu, "LabTTLHu", " (V)"},
        {c.OptionCch0S[1], "OptionCch0S_1", "STA&RT"},
        {c.CheckLinearScaling, "CheckLinearScaling", "Disable"},
        {c.CmdLinearUpdata, "CmdLinearUpdata", "Up&date"},
        {c.CmdAlarmUpdata, "CmdAlarmUpdata", "U&pdate"},
        {c.CheckAI[7], "CheckAI_7", "Channel &7"},
        {c.CheckCH[5], "CheckCH_5", "CH &5 :"},
        {c.CheckMStandmode, "CheckMStandmode", "No"},
        {c.OptionStorageType[1], "OptionStorageType_1", "&Cycle"},
        {c.OptionMOmode[0], "OptionMOmode_0", "STO&P"},
        {c.CmdTransferData, "CmdTransferData", "&Transfer data to host "},
        {c.CmdMemoryDataRead, "CmdMemoryDataRead", "Data &Reading"},
        {page.find(QStringLiteral("TextTimeOut_caption")), "TextTimeOut_caption", "&Time Out"},
        {page.find(QStringLiteral("TextPretix_caption")), "TextPretix_caption", "&Pretix Char"},
        {page.find(QStringLiteral("TextFilterScale_caption")), "TextFilterScale_caption",
         "Digital filter scale (8~65000) :               us"},
        {page.find(QStringLiteral("TextSamplinginterval_caption")), "TextSamplinginterval_caption",
         "&Sampling interval  :"},
        {page.find(QStringLiteral("TextMHighLimit_caption")), "TextMHighLimit_caption",
         "Mo&dule High limit :"},
        {page.find(QStringLiteral("LabReadBack_caption")), "LabReadBack_caption", "ReadBack   :"},
    };
    for (const auto &[widget, name, text] : controls) {
        SCOPED_TRACE(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->objectName(), QLatin1String(name));
        EXPECT_EQ(caption(widget), QLatin1String(text));
    }
    // The channel boxes have no design caption to compare, so only their names are checked,
    // TextCH_0 to TextCH_7.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c.TextCH[i]->objectName(), QStringLiteral("TextCH_%1").arg(i));

    // The tabs are gathered into one list so that a single comparison covers their number, order
    // and texts.
    QStringList tabs;
    for (int i = 0; i < c.TabStrip1->count(); ++i)
        tabs << c.TabStrip1->tabText(i);
    EXPECT_EQ(tabs,
              QStringList({"M&odule setting", "M&emory setting", "Ala&rm setting", "Operatio&n"}));
    EXPECT_TRUE(c.OptionDataMode[0]->isChecked());
}

// Checks both the entries and the absence of a selection. A QComboBox selects its first entry when
// one is added to an empty list, so the filled lists have to be set back to -1 after filling for
// this to hold.
TEST(PageControls, ListsHoldTheirDesignEntriesWithNothingChosen)
{
    Page page;
    const PageControls &c = page.controls;
    // The blanks inside and before the numbers are part of the entries: "9600 bps" with a single
    // blank would not equal "9600  bps".
    const QStringList rates{"1200  bps",   "2400  bps",   "4800  bps",   "9600  bps",
                            " 19.2  kbps", " 38.4  kbps", " 57.6  kbps", "115.2 kbps"};
    const std::vector<std::pair<QComboBox *, QStringList>> lists{
        {c.CmbPBaudrate, rates},
        {c.CmbBaudrate, rates},
        {c.CmdAlarmsetting, {"Disable", "MOMENTARY", "LATCH"}},
        {c.CmbFC0Amode, {"Disable", "Momentary", "Latch"}},
        {c.CmbDataStorage, {"Standard mode", "Event mode", "Mixed mode"}},
        // Filled per model when a page is read back.
        {c.CmbRange, {}},
        {c.CmbDataFormat, {}},
        {c.CmbSlowRate, {}},
        {c.CmbSRange, {}},
        {c.CmbSFormat, {}},
        {c.CmbSTimeSlewRate, {}},
        {c.HAlarmType, {}},
        {c.LAlarmType, {}},
    };
    for (const auto &[list, entries] : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        // A list without entries skips the loop and leaves texts empty, which equals the {} given
        // for the lists filled later. The same check thus proves that those start empty.
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        EXPECT_EQ(texts, entries);
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->currentText(), QString());
    }
}

// The state the page reset of every node click gives; pages start from it.
TEST(PageControls, ControlsInsideTheFramesStartAsThePageResetLeavesThem)
{
    Page page;
    const PageControls &c = page.controls;
    // Arrays are sampled by one or two elements, such as DIOL[0] and DIOH[7]. Similar names can
    // differ in state: ADIO[2] is hidden while ADIO[0] and ADIO[3] in the second list are not, and
    // LabSRangeLab is hidden while LabSRange is not.
    for (QWidget *w : std::initializer_list<QWidget *>{c.CmbSlowRate,
                                                       c.LabSlewRate,
                                                       c.CmdDownLoadF,
                                                       c.ADIO[2],
                                                       c.LabAAO,
                                                       c.TextAAOv,
                                                       c.CmdAOsend,
                                                       c.CmdGCJC,
                                                       c.CmdG0V,
                                                       c.CmdG10V,
                                                       c.CmdGStartup,
                                                       c.CmdLED,
                                                       c.CmdAICJC,
                                                       c.DIOL[0],
                                                       c.DIOH[7],
                                                       c.LabDH,
                                                       c.LabDHv,
                                                       c.LabLED,
                                                       c.OptionLED[0],
                                                       c.CmbSRange,
                                                       c.CmbSFormat,
                                                       c.CmbSTimeSlewRate,
                                                       c.LabSRangeLab,
                                                       c.LabSDataFormatLab,
                                                       c.LabS_time_slewrate,
                                                       c.CmdSCJC,
                                                       c.Labch[0],
                                                       c.TextCH[3],
                                                       c.LabCHunit[5],
                                                       c.ChHA[7],
                                                       c.ChLA[0],
                                                       c.CmdSlotSendAO,
                                                       c.FrameCount}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->isHidden());
    }
    // These controls are not hidden themselves, so they appear as soon as their frame is shown.
    // They are still not visible at this point, because the frames around them are hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{
             c.UpDownAddr, c.CmbRange,        c.LabRange,   c.CmbDataFormat, c.LabDataformat,
             c.CmdMUpdate, c.LabMFV,          c.ADIO[0],    c.ADIO[3],       c.LabRd,
             c.LabACt,     c.CmdGZero,        c.CmdGSpan,   c.CmdClearCount, c.CmdClearLatch,
             c.LabDL,      c.CheckChEnable,   c.CmdSUpdate, c.CmdSZero,      c.CmdSSpan,
             c.LabSRange,  c.LabSTimeSlewrate}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(w->isHidden());
    }
}

// A label's access key ("&Address :") works through its buddy, which also gives the box the
// label's text as its accessible name; a label that marks a key without a buddy would show the
// "&" as it stands.
TEST(PageControls, EveryLabelWithAnAccessKeyLeadsToABoxBesideIt)
{
    // The test walks over all labels in the area, at any depth, so a label added later is covered
    // without being listed here.
    Page page;
    // An "&" counts as a key mark when another character than "&" follows it, so an "&" at the
    // very end of a text does not count.
    const QRegularExpression accessKey(QStringLiteral("&[^&]"));
    int labels = 0;
    for (QLabel *label : page.area->findChildren<QLabel *>()) {
        // Checked before the filter below, so it holds for labels without a key as well. With
        // plain text, Qt does not try to read a caption as rich text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        if (!label->text().contains(accessKey))
            continue;
        ++labels;
        SCOPED_TRACE(label->objectName().toStdString());
        ASSERT_NE(label->buddy(), nullptr);
        // Label and box must share a parent. Frames are shown and hidden as a whole, so a buddy in
        // another frame could be out of view while its label shows.
        EXPECT_EQ(label->buddy()->parentWidget(), label->parentWidget());
    }
    // Keeps the test from passing on nothing. If the search found no labels, or the expression
    // stopped matching, the loop would check no buddies and still succeed; at least 41 labels must
    // have gone through it.
    EXPECT_GT(labels, 40);
    // A box is named after its label, as screen readers and UI automation find it.
    QAccessibleInterface *address =
        QAccessible::queryAccessibleInterface(page.controls.TextAddress);
    // Qt keeps and owns the interface, so it is not deleted here, but the query can give null and
    // the next line uses it.
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(QAccessible::Name), QStringLiteral("Address :"));
}

// Each case puts a text in the box, steps the arrows and reads the box again, so the box's text is
// the number that counts. The last lines check which box some of the arrows belong to.
TEST(PageControls, SpinButtonsStepTheNumberInTheirBox)
{
    struct Case
    {
        // A pointer to member rather than to a widget, because each case builds its own Page: the
        // table names the arrows, and the loop resolves them in the page of that case.
        UpDown *PageControls::*arrows;
        const char *before;
        int steps;
        const char *after;
    };
    // The row with "300" fixes the order of the steps: the typed number is first brought into the
    // range, 300 to 255, and then stepped to 254. Stepping first would give 299, limited to 255.
    // The HUpDownS and LUpDownC rows show upper limits of 7 and 15.
    const std::vector<Case> cases{
        {&PageControls::UpDownAddr, "9", 1, "10"}, // from what the box shows
        {&PageControls::UpDownAddr, "10", -1, "9"},
        {&PageControls::UpDownAddr, "255", 1, "255"},  // stops at the maximum
        {&PageControls::UpDownAddr, "0", -1, "0"},     // and at 0
        {&PageControls::UpDownAddr, "300", -1, "254"}, // a typed number above the range
        {&PageControls::HUpDownS, "6", 1, "7"},
        {&PageControls::HUpDownS, "7", 1, "7"},
        {&PageControls::LUpDownC, "15", 1, "15"},
        {&PageControls::LUpDownC, "", 1, "1"}, // no number: from the arrows' own value, 0 at first
    };
    for (const Case &k : cases) {
        // A new page for each case, since the arrows hold a value of their own that an earlier
        // case could have changed. The row with an empty box relies on that value still being 0.
        Page page;
        UpDown *arrows = page.controls.*k.arrows;
        SCOPED_TRACE(arrows->objectName().toStdString() + " from '" + k.before + "'");
        arrows->buddy()->setText(QLatin1String(k.before));
        int changes = 0;
        // Connected after the starting text is set, so the count holds only the changes made by
        // stepBy.
        QObject::connect(arrows->buddy(), &QLineEdit::textChanged, [&] { ++changes; });
        arrows->stepBy(k.steps);
        EXPECT_EQ(arrows->buddy()->text(), QLatin1String(k.after));
        // QLineEdit reports a change only when the text differs, so the rows at a limit, such as
        // "255" to "255", have no count to check. For the others exactly one signal is wanted:
        // clearing the box and then filling it would give two and run the change handling on an
        // empty text.
        if (QLatin1String(k.before) != QLatin1String(k.after)) {
            EXPECT_EQ(changes, 1); // the box's change handling runs, as for typing
        }
    }
    Page page;
    EXPECT_EQ(page.controls.UpDownAddr->buddy(), page.controls.TextAddress);
    EXPECT_EQ(page.controls.HUpDownC->buddy(), page.controls.HAlarmOutChannel);
    EXPECT_EQ(page.controls.LUpDownS->buddy(), page.controls.LAlarmOutSlot);
}

// ---------------------------------------------------------------------------------------------
// Layout: on every page a frame is shown with, every shown control lies inside the frame,
// clear of the others, with room for its caption at the default font.

struct View
{
    // Also the trace text and the file name of the picture, so it has to be unique among the views
    // and valid as a file name.
    const char *name; // frame, or frame-model for the arrangement a model's page shows
    const char *frame;
    // Left as {} it is an invalid QSize of -1 by -1, which means the frame keeps its design size.
    QSize twipsSize; // the frame's size on that page when ArrangePages changes it
    // Gives the new top left corner only; the control keeps its size.
    std::vector<std::pair<const char *, QPoint>> moves; // controls ArrangePages moves (twips)
    // A pattern has to match the whole name: "LabFCv_?" takes one character after the underscore,
    // "Labch_[0-3]" the first four channels, and "CheckDOMap?" matches CheckDOMapL.
    std::vector<const char *> show;                     // wildcard patterns of object names
    // Applied after show, so a control matched by both lists ends up hidden.
    std::vector<const char *> hide;
    std::vector<std::pair<const char *, const char *>> texts; // longest texts the page shows
};

// Controls drawn over a label on purpose: the box stands in the run of blanks of its caption.
const std::vector<std::pair<QString, QString>> kIntendedOverlaps{
    {QStringLiteral("TextFilterScale_caption"), QStringLiteral("TextFilterScale")},
};

// Returns an empty string when the text fits, or else a phrase with the needed and present sizes.
// What is measured depends on the kind of widget, and kinds without a branch count as fitting.
// Sizes come from the widget's own font, so results follow the default font of the machine.
QString roomProblem(QWidget *w)
{
    const QFontMetrics metrics = w->fontMetrics();
    const QSize size = w->size();
    // A needed size equal to the present one fits. Passing 0 for a dimension leaves it out of the
    // check, as the branches for boxes and group boxes do. A need of 60x20 in a 50x20 widget gives
    // "needs 60x20, has 50x20".
    auto tooSmall = [&](QSize need) {
        return need.width() > size.width() || need.height() > size.height()
                   ? QStringLiteral("needs %1x%2, has %3x%4")
                         .arg(need.width())
                         .arg(need.height())
                         .arg(size.width())
                         .arg(size.height())
                   : QString();
    };
    // Tested before the plain push button, so that a button of this class is judged by its caption
    // wrapped within captionArea() and not by the length of a single line.
    if (auto *button = dynamic_cast<WrappingButton *>(w)) {
        const QRect area = button->captionArea();
        // boundingRect lays the text out within the area but returns the space it really takes,
        // which can be larger than the area. Passing the flags of the class keeps this measurement
        // in step with them.
        const QRect text =
            metrics.boundingRect(area, WrappingButton::kCaptionFlags, button->text());
        return area.contains(text) ? QString()
                                   : QStringLiteral("caption needs %1x%2, has %3x%4")
                                         .arg(text.width())
                                         .arg(text.height())
                                         .arg(area.width())
                                         .arg(area.height());
    }
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        constexpr int kBevel = 3; // the bevel's lines and a pixel of air on each side
        // A button without text is taken as an icon button and measured by its icon's width.
        // Otherwise the width is that of the text without its "&" marks, which are not drawn. A
        // caption 50 pixels wide in a font 13 pixels high needs 56x19 with the bevel.
        const int content = button->text().isEmpty()
                                ? button->iconSize().width()
                                : metrics.horizontalAdvance(shownText(button->text()));
        return tooSmall({content + 2 * kBevel, metrics.height() + 2 * kBevel});
    }
    // An empty label passes at any size, since it has nothing to cut off. Labels filled at run
    // time are therefore only tested by the views that give them a text.
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text().isEmpty() ? QString() : tooSmall(label->sizeHint());
    // The size hint of these includes the box or circle beside the text, which the text width
    // alone would miss.
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
        return tooSmall(w->sizeHint());
    // Only the height is checked, as the width needed depends on what is entered or chosen.
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
        return tooSmall({0, metrics.height() + 4});
    // The minimum width takes in the title. The height is left out because checkFrameContents
    // tests the contents against the frame's inside.
    if (auto *box = qobject_cast<QGroupBox *>(w))
        return tooSmall({box->minimumSizeHint().width(), 0});
    if (auto *lamp = qobject_cast<DIO *>(w)) {
        // The rectangles from parts() are in twips, so the pixel size is converted before the two
        // are compared.
        const QRect control(0, 0, platform::pixelsToTwips(size.width()),
                            platform::pixelsToTwips(size.height()));
        return control.contains(lamp->parts().Label1) ? QString()
                                                      : QStringLiteral("caption leaves the lamp");
    }
    return QString();
}

// Checks one frame's direct children for three things: lying inside, having room for their text,
// and not overlapping each other. It then calls itself for shown inner frames, so each control is
// compared with its siblings in the coordinates of its own parent.
void checkFrameContents(QGroupBox *box, const QString &view)
{
    std::vector<QWidget *> shown;
    for (QWidget *w : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Asks whether the control would show if the frame did. That leaves hidden controls out,
        // so arrangements may place alternatives on the same spot as long as one of them is
        // hidden.
        if (w->isVisibleTo(box))
            shown.push_back(w);
    }
    // The rectangle within the group box's margins, which keep the title and border free. It uses
    // the same coordinates as the children's geometry().
    const QRect inside = box->contentsRect();
    for (size_t i = 0; i < shown.size(); ++i) {
        QWidget *a = shown[i];
        const std::string where = (view + QStringLiteral(": ") + a->objectName()).toStdString();
        EXPECT_TRUE(inside.contains(a->geometry()))
            << where << " at " << a->geometry().x() << "," << a->geometry().y() << " " << a->width()
            << "x" << a->height() << " leaves the frame's inside";
        const QString problem = roomProblem(a);
        EXPECT_TRUE(problem.isEmpty()) << where << ": " << problem.toStdString();
        // Starting after i takes each pair once and keeps a control from being compared with
        // itself.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget *b = shown[j];
            // The pair is looked up in both orders, because which of the two comes first depends
            // on the order of the children.
            const bool intended = std::any_of(
                kIntendedOverlaps.begin(), kIntendedOverlaps.end(), [&](const auto &pair) {
                    return (pair.first == a->objectName() && pair.second == b->objectName()) ||
                           (pair.first == b->objectName() && pair.second == a->objectName());
                });
            // Controls that merely touch are accepted: one covering x 0 to 9 and another starting
            // at x 10 do not intersect.
            EXPECT_TRUE(intended || !a->geometry().intersects(b->geometry()))
                << where << " overlaps " << b->objectName().toStdString();
        }
        // A hidden inner frame is not in the list, so its contents are checked only by a view that
        // shows it, as FrameChannel-M592 does with FrameCount.
        if (auto *inner = qobject_cast<QGroupBox *>(a))
            checkFrameContents(inner, view);
    }
}

TEST(PageControls, EveryPageArrangementFitsItsFrame)
{
    // Each view is applied to a new page, then shown, checked and saved as a picture. The first
    // loop adds each frame in its starting state; the list after it adds the arrangements that
    // differ from it.
    std::vector<View> views;
    for (const char *frame :
         {"FramePort", "FrameMSet", "FrameGen", "FrameASet", "FrameLSet", "FrameAOut", "FrameAIn",
          "FrameDIO", "FrameFCdata", "FrameFCf", "FrameFC", "FrameSlot", "FrameSlotIO",
          "FrameChannel", "FrameMemory", "FrameMAlarmset", "FrameMemOperation"})
        views.push_back({frame, frame, {}, {}, {}, {}, {}});
    // A view lists only what differs from the starting state, so controls the page reset hides
    // must be named in show to be measured. Texts are chosen for their length: "4294967295" is the
    // largest unsigned 32-bit number, with ten digits.
    views.insert(
        views.end(),
        {
            {"FrameMSet-K343",
             "FrameMSet",
             {},
             {},
             {},
             {},
             {{"LabDataformat", "In&tegration time :"},
              {"LabMFVv", "A4.10"},
              {"LabAddr", "0A (Hex)"}}},
            {"FrameMSet-K361",
             "FrameMSet",
             {3225, 3045},
             {{"CmdMUpdate", {1775, 2655}}},
             {"LabSlewRate", "CmbSlowRate"},
             {},
             {{"LabRange", "&Output range"}}},
            {"FrameMSet-M500",
             "FrameMSet",
             {6450, 1650},
             {{"CmdMUpdate", {3285, 540}}},
             {"CmdDownLoadF"},
             {"UpDownAddr", "LabRange", "CmbRange", "LabDataformat", "CmbDataFormat"},
             {{"LabMFVv", "A4.10"}}},
            {"FrameGen-K337",
             "FrameGen",
             {},
             {},
             {"ADIO_2", "LabAAO", "TextAAOv", "CmdAOsend", "CmdG0V", "CmdG10V", "CmdGStartup"},
             {"LabACt", "LabACtv", "CmdClearCount"},
             {{"LabRdv", "+01.234"}, {"LabRdu", "mV"}}},
            {"FrameGen-K302",
             "FrameGen",
             {},
             {},
             {"CmdGCJC"},
             {},
             {{"ADIO_0", "Lo - Alarm"}, {"ADIO_1", "Hi - Alarm"}, {"ADIO_3", "DI"}}},
            {"FrameGen-K325D", "FrameGen", {}, {}, {"CmdLED"}, {}, {}},
            {"FrameGen-K309",
             "FrameGen",
             {},
             {},
             {},
             {"ADIO_*", "LabACt", "LabACtv", "CmdClearCount", "CmdClearLatch"},
             {{"CmdGZero", "  &Offset Calibration"}}},
            {"FrameASet-K302", "FrameASet", {}, {}, {}, {}, {{"LabAunit_*", "'C"}}},
            {"FrameAOut-K361",
             "FrameAOut",
             {},
             {},
             {},
             {},
             {{"LabAOS_*", "Hex"}, {"LabReadBack", "+025.00"}}},
            {"FrameAIn-K348",
             "FrameAIn",
             {},
             {},
             {"CmdAICJC"},
             {},
             {{"LabAIv_*", "+01.234"}, {"LabAIs_*", "mV"}}},
            {"FrameDIO-M573",
             "FrameDIO",
             {},
             {},
             {"DIOL_*", "DIOH_*", "LabDH", "LabDHv"},
             {},
             {{"DIOH_7", "DO 1&5"},
              {"DIOH_2", "XX 1&0"},
              {"LabDL", "Digital Output"},
              {"LabDH", "Digital Output"},
              {"LabDLv", "FF"},
              {"LabDHv", "FF"}}},
            {"FrameFCdata-K394D",
             "FrameFCdata",
             {},
             {},
             {"LabLED", "OptionLED_*"},
             {},
             {{"LabFCv_?", "4294967295"},
              {"LabFCs_?", "START"},
              {"CounterDO_0", "HIGH"},
              {"CounterDO_1", "HIHI"}}},
            {"FrameFCdata-K394-frequency",
             "FrameFCdata",
             {},
             {},
             {},
             {"CounterDO_*", "CounterOverflow_*", "CmdClear_*", "CmdCounterSet_*",
              "CmdCClearLatch"},
             {{"LabFCs_?", "Hz"}}},
            {"FrameFC-K394D",
             "FrameFC",
             {},
             {},
             {"CmbFC0Amode"},
             {"CheckPresetMode"},
             {{"Labmode", "&Alarm mode :"},
              {"LabHvalue", "&High alarm value :"},
              {"LabHHvalue", "H&iHi alarm value :"}}},
            {"FrameSlot-M503-slot",
             "FrameSlot",
             {},
             {},
             {"CmbSRange", "CmbSFormat", "CmbSTimeSlewRate", "CmdSCJC"},
             {},
             {}},
            {"FrameSlot-M547-channel",
             "FrameSlot",
             {},
             {},
             {"LabSRangeLab", "LabSDataFormatLab", "LabS_time_slewrate"},
             {"CmdSZero", "CmdSSpan"},
             {{"LabSRange", "&Output Range"},
              {"LabSTimeSlewrate", "&Slew Rate"},
              {"LabSRangeLab", "T/C Type K 0~1370'C"},
              {"LabSDataFormatLab", "Engineering unit"},
              {"LabS_time_slewrate", "60 ms (50Hz)"}}},
            {"FrameSlotIO-M503-slot",
             "FrameSlotIO",
             {},
             {},
             {"Labch_*", "TextCH_*", "LabCHunit_*", "ChHA_*", "ChLA_*"},
             {},
             {{"LabCHunit_*", "Ohms"}}},
            {"FrameSlotIO-M547-slot",
             "FrameSlotIO",
             {},
             {},
             {"Labch_[0-3]", "TextCH_[0-3]", "LabCHunit_[0-3]", "CmdSlotSendAO"},
             {},
             {}},
            {"FrameChannel-M592",
             "FrameChannel",
             {},
             {},
             {"FrameCount"},
             {},
             {{"CheckChEnable", "&Channel Disable"},
              {"LabChannelValue", "4294967295"},
              {"LabChannelUnit", "Hz"},
              {"CheckDOMap?", "Enable"}}},
            {"FrameMemory-K348M", "FrameMemory", {}, {}, {}, {}, {{"CheckMStandmode", "YES"}}},
        });

    const QString pictures = QDir::temp().filePath(QStringLiteral("pagecontrols"));
    // Succeeds when the folder is already there, so repeated runs write over the pictures of the
    // last one.
    QDir().mkpath(pictures);
    for (const View &view : views) {
        // A new page per view, because sizes, positions, captions and visibility are changed below
        // and would carry over into the next view.
        Page page;
        const QString name = QLatin1String(view.name);
        SCOPED_TRACE(view.name);
        auto *frame = page.area->findChild<QGroupBox *>(QLatin1String(view.frame));
        ASSERT_NE(frame, nullptr);
        // Turns the wildcard into an expression for the whole name and searches the frame at all
        // depths. The frame itself is not among the results.
        auto matching = [&](const char *pattern) {
            const QRegularExpression names =
                QRegularExpression::fromWildcard(QString::fromLatin1(pattern), Qt::CaseSensitive);
            return frame->findChildren<QWidget *>(names);
        };
        if (view.twipsSize.isValid())
            frame->resize(platform::twipsToPixels(view.twipsSize.width()),
                          platform::twipsToPixels(view.twipsSize.height()));
        // The control has to exist in the frame, since the found pointer is used directly.
        for (const auto &[control, twips] : view.moves)
            frame->findChild<QWidget *>(QLatin1String(control))
                ->move(platform::twipsToPixels(twips.x()), platform::twipsToPixels(twips.y()));
        for (const char *pattern : view.show) {
            // A pattern that matches nothing fails the test. Otherwise a renamed control would
            // drop out of the view unnoticed and the layout would pass without it.
            EXPECT_FALSE(matching(pattern).isEmpty()) << pattern;
            for (QWidget *w : matching(pattern))
                w->show();
        }
        for (const char *pattern : view.hide)
            for (QWidget *w : matching(pattern))
                w->hide();
        // Set before the checks so that these measure the longest text. Entries apply in order, so
        // a later pattern that matches the same control wins.
        for (const auto &[pattern, text] : view.texts) {
            EXPECT_FALSE(matching(pattern).isEmpty()) << pattern;
            for (QWidget *w : matching(pattern))
                setCaption(w, QLatin1String(text));
        }
        // The frame goes to the corner and the area takes its size, so the whole frame is in view.
        // Both need show(): the frame was hidden in its own right and would not appear with the
        // area alone.
        frame->move(0, 0);
        frame->show();
        page.area->resize(frame->size());
        page.area->show();

        checkFrameContents(frame, name);
        // A picture of each arrangement, to look at.
        EXPECT_TRUE(frame->grab().save(QDir(pictures).filePath(name + QStringLiteral(".png"))));
    }
}

} // namespace
