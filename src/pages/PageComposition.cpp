// The pages of the PC, COM, module and main-unit nodes. After the reset has hidden every frame,
// each page shows its frames and adapts the controls inside them to its model; the node click
// then reads the device into the page. Models that share a page differ only in the set-up
// step that runs before their frames are shown.

#include "app/FormMain.h"
#include "devicewindows/DeviceWindow.h"
#include "pages/CodeTables.h"
#include "pages/KeyText.h"
#include "pages/PageSetup.h"
#include "platform/Dialogs.h"
#include "search/ModelTables.h"
#include "search/ModuleList.h"
#include "widgets/DIO.h"
#include "widgets/FrameTitle.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

namespace pages {

namespace {

using Tree = platform::TreeView;

bool isOneOf(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (model == QLatin1String(name))
            return true;
    }
    return false;
}

void setShown(std::initializer_list<QWidget *> widgets, bool shown)
{
    for (QWidget *w : widgets)
        w->setVisible(shown);
}

// ---- Set-up of the controls inside the frames, per model group ------------------------------

// K302, K302D, K306, K309, K337: one reading with its lamps, counter and calibration buttons.
void setUpSingleReading(PageControls &p, const QString &model)
{
    if (model == QLatin1String("K337")) {
        // The strain gauge module has an excitation output: all four lamps are outputs, and
        // the event counter's row carries the output value instead.
        p.ADIO[2]->show();
        p.ADIO[3]->setCaption(QStringLiteral("DO &3"));
        p.ADIO[3]->setEnabled(true);
        setShown({p.LabAAO, p.TextAAOv, p.CmdAOsend, p.CmdG0V, p.CmdG10V, p.CmdGStartup}, true);
        setShown({p.LabACt, p.LabACtv}, false);
        p.CmdClearCount->hide();
    }
    if (isOneOf(model, {"K302", "K302D"}))
        p.CmdGCJC->show(); // thermocouple inputs have a cold junction to calibrate
    if (model == QLatin1String("K309")) {
        // The RTD module has no lamps and no event counter; its zero is an offset.
        setShown({p.ADIO[0], p.ADIO[1], p.ADIO[3]}, false);
        p.CmdGZero->setText(QStringLiteral("  &Offset Calibration"));
        setShown({p.LabACt, p.LabACtv, p.CmdClearCount, p.CmdClearLatch}, false);
    }
}

void setUpLedModule(PageControls &p, const QString &)
{
    p.CmdLED->show();
}

// K343, K348, K348M: the data-format list offers the integration times.
void setUpEightChannels(PageControls &p, const QString &model)
{
    p.LabDataformat->setText(QStringLiteral("In&tegration time :"));
    if (isOneOf(model, {"K348", "K348M"}))
        p.CmdAICJC->show();
    if (model == QLatin1String("K348M")) {
        // The data logger's page opens on its first view every time it is built.
        p.TabStrip1->setCurrentIndex(0);
        p.TabStrip1->show();
    }
}

void setUpAnalogOutput(PageControls &p, const QString &)
{
    setShown({p.CmbSlowRate, p.LabSlewRate}, true);
    p.LabRange->setText(QStringLiteral("&Output range"));
}

void setUpDigitalModule(PageControls &p, const QString &model)
{
    setUpDigitalLamps(p, model);
    // A digital module has no range and no data format.
    setShown({p.CmbDataFormat, p.LabDataformat, p.LabRange, p.CmbRange}, false);
}

// K394, K394D, K394N: the range and format lists serve for the input mode and the gate.
void setUpCounter(PageControls &p, const QString &model)
{
    p.LabRange->setText(QStringLiteral("&Input mode"));
    p.LabDataformat->setText(QStringLiteral("&Enable Gate"));
    p.CmbRange->show();
    setShown({p.LabRd, p.LabRdv, p.LabRdu, p.LabACt, p.LabACtv, p.CmdGZero, p.CmdGSpan}, false);
    if (model == QLatin1String("K394")) {
        p.CounterDO[0]->setCaption(QStringLiteral("DO &0"));
        p.CounterDO[1]->setCaption(QStringLiteral("DO &1"));
        p.CmdCClearLatch->hide();
    } else {
        // The models with an LED display choose what it shows.
        p.LabLED->show();
        for (QRadioButton *option : p.OptionLED)
            option->show();
    }
}

using Frame = QGroupBox *PageControls::*;

struct ModulePage
{
    std::vector<const char *> models;
    std::function<void(PageControls &, const QString &)> setUp;
    std::vector<Frame> frames; // shown in this order after the set-up
};

const std::vector<ModulePage> &modulePages()
{
    using P = PageControls;
    static const std::vector<ModulePage> pages{
        {{"K302", "K302D", "K306", "K337"},
         setUpSingleReading,
         {&P::FrameMSet, &P::FrameGen, &P::FrameASet}},
        {{"K309"}, setUpSingleReading, {&P::FrameMSet, &P::FrameGen}},
        {{"K325D"}, setUpLedModule, {&P::FrameMSet, &P::FrameGen, &P::FrameASet, &P::FrameLSet}},
        {{"K343", "K348", "K348M"}, setUpEightChannels, {&P::FrameMSet, &P::FrameAIn}},
        // The output frame follows from the read-back, which knows the output range.
        {{"K361"}, setUpAnalogOutput, {&P::FrameMSet}},
        {{"K372", "K376", "K378", "K387"}, setUpDigitalModule, {&P::FrameMSet, &P::FrameDIO}},
        // The counter frames follow from the read-back, which knows the input mode.
        {{"K394", "K394D", "K394N"}, setUpCounter, {&P::FrameMSet}},
    };
    return pages;
}

const ModulePage *modulePageOf(const QString &model)
{
    for (const ModulePage &page : modulePages()) {
        for (const char *name : page.models) {
            if (model == QLatin1String(name))
                return &page;
        }
    }
    return nullptr;
}

void showPageArea(FormMain &main)
{
    main.ListView1->hide();
    main.Frame1->show();
}

// ---- The pages ------------------------------------------------------------------------------

void composePcPage(FormMain &main)
{
    main.NowStatus(QStringLiteral("Welcome to use ZOLT Utility"));
    main.LabPC->show();
    showPageArea(main);
}

void composeComPage(FormMain &main, QTreeWidgetItem *node)
{
    if (main.TreeView1->isExpanded(node)) {
        // The port's modules are listed beside the tree: the list is its page.
        main.Frame1->hide();
        main.ListView1->show();
        main.NowStatus(QStringLiteral("Display information about the connected modules."));
        return;
    }
    widgets::setFrameTitle(main.Frame1, QString());
    main.LabCOM[5]->setText(QLatin1Char(' ') + Tree::text(main.TreeView1->selectedNode()));
    main.Frame1->show();
    main.FramePort->show();
    main.NowStatus(QStringLiteral("COM Port status"));
}

void composeModulePage(FormMain &main, const ModulePage &page, const QString &model)
{
    page.setUp(main, model);
    for (Frame frame : page.frames)
        (main.*frame)->show();
    showPageArea(main);
}

// The main unit: its slot list beside the general settings, which offer no range and no data
// format but the firmware download.
void composeMainUnitPage(FormMain &main, QTreeWidgetItem *node)
{
    constexpr int kMaxRows = 8; // a backplane has eight slots
    main.ListViewM500->clear();
    for (int i = 0; i < Tree::childCount(node) && i < kMaxRows; ++i) {
        const QString slotKey = Tree::key(node->child(i));
        const search::CardDescription card = search::cardDescription(keyModel(slotKey));
        auto *row = new QTreeWidgetItem(main.ListViewM500);
        row->setText(0, QStringLiteral("  ") + keySlot(slotKey));
        row->setText(1, card.moduleText);
        row->setText(2, card.description);
        search::setRowKey(row, slotKey);
    }
    main.ListViewM500->show();
    main.CmdDownLoadF->show();
    main.UpDownAddr->hide();
    main.FrameMSet->show();
    showPageArea(main);
    setShown({main.LabMFV, main.LabMFVv}, true);
    setShown({main.CmbDataFormat, main.LabDataformat, main.LabRange, main.CmbRange}, false);
}

// The models with a window of their own: the module is handed over to it, and the main window
// counts as polling (so that no loop of its own starts) until the window is closed.
void openDedicatedWindow(FormMain &main, const QString &model, const QString &key)
{
    DeviceWindow *window = devicewindows::form(model, &main);
    main.PollingActive = true;
    main.ListView1->show();
    const int rate = main.CmbPBaudrate->currentIndex();
    if (rate >= 0 && rate < int(protocol::kBaudCodeTable.size()))
        window->BBBB = QString::number(protocol::kBaudCodeTable[size_t(rate)].bitsPerSecond);
    main.DeviceStatus = key;
    platform::dialogs().showModal(*window);
    main.PollingActive = false;
}

} // namespace

void composePage(FormMain &main, QTreeWidgetItem *node, const QString &kind)
{
    const QString key = Tree::key(node);
    if (kind == QLatin1String("PC"))
        composePcPage(main);
    else if (kind == QLatin1String("COM"))
        composeComPage(main, node);
    else if (const ModulePage *page = modulePageOf(kind))
        composeModulePage(main, *page, kind);
    else if (devicewindows::hasDedicatedWindow(kind))
        openDedicatedWindow(main, kind, key);
    else if (kind == QLatin1String("M500"))
        composeMainUnitPage(main, node);
    else
        composeCardPage(main, kind, key);
}

} // namespace pages
