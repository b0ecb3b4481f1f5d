// The pages of the PC, COM, module and main-unit nodes. After the reset has hidden every frame,
// each page shows its frames and adapts the controls inside them to its model; the node click
// then reads the device into the page. Models that share a page differ only in the set-up
// step that runs before their frames are shown.

#include "app/FormMain.h"
#include "devicewindows/DeviceWindow.h"
#include "pages/PageSetup.h"
#include "protocol/CodeTables.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "search/ModuleList.h"
#include "widgets/DIO.h"
#include "widgets/FrameTitle.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>

namespace pages {

namespace {

using Tree = platform::TreeView;
using protocol::ModelFamily;
using protocol::ModelInfo;
using protocol::Sensor;

// ---- Set-up of the controls inside the frames, per model family -----------------------------

// One reading with its lamps, counter and calibration buttons.
void setUpSingleReading(PageControls &p, const ModelInfo &model)
{
    if (model.sensor == Sensor::StrainGauge) {
        // The strain gauge module has an excitation output: all four lamps are outputs, and
        // the event counter's row carries the output value instead.
        p.ADIO[2]->show();
        p.ADIO[3]->setCaption(QStringLiteral("DO &3"));
        p.ADIO[3]->setEnabled(true);
        setShown({p.LabAAO, p.TextAAOv, p.CmdAOsend, p.CmdG0V, p.CmdG10V, p.CmdGStartup}, true);
        setShown({p.LabACt, p.LabACtv}, false);
        p.CmdClearCount->hide();
    }
    if (model.hasCjc())
        p.CmdGCJC->show(); // thermocouple inputs have a cold junction to calibrate
    if (model.sensor == Sensor::Rtd) {
        // The RTD module has no lamps and no event counter; its zero is an offset.
        setShown({p.ADIO[0], p.ADIO[1], p.ADIO[3]}, false);
        p.CmdGZero->setText(QStringLiteral("  &Offset Calibration"));
        setShown({p.LabACt, p.LabACtv, p.CmdClearCount, p.CmdClearLatch}, false);
    }
    if (model.led)
        p.CmdLED->show();
}

// The data-format list offers the integration times.
void setUpEightChannels(PageControls &p, const ModelInfo &model)
{
    p.LabDataformat->setText(QStringLiteral("In&tegration time :"));
    if (model.hasCjc())
        p.CmdAICJC->show();
    if (model.dataLogger) {
        // The data logger's page opens on its first view every time it is built; that is no
        // choice of the user's, so the tab handler does not run.
        const QSignalBlocker quiet(p.TabStrip1);
        p.TabStrip1->setCurrentIndex(0);
        setControlTag(p.TabStrip1, QString()); // polled again, as on its first view
        p.TabStrip1->show();
    }
}

void setUpAnalogOutput(PageControls &p)
{
    setShown({p.CmbSlowRate, p.LabSlewRate}, true);
    p.LabRange->setText(QStringLiteral("&Output range"));
}

void setUpDigitalModule(PageControls &p, const ModelInfo &model)
{
    setUpDigitalLamps(p, model);
    // A digital module has no range and no data format.
    setShown({p.CmbDataFormat, p.LabDataformat, p.LabRange, p.CmbRange}, false);
}

// The range and format lists serve for the input mode and the gate.
void setUpCounter(PageControls &p, const ModelInfo &model)
{
    p.LabRange->setText(QStringLiteral("&Input mode"));
    p.LabDataformat->setText(QStringLiteral("&Enable Gate"));
    p.CmbRange->show();
    setShown({p.LabRd, p.LabRdv, p.LabRdu, p.LabACt, p.LabACtv, p.CmdGZero, p.CmdGSpan}, false);
    if (model.led) {
        // The models with an LED display choose what it shows.
        p.LabLED->show();
        for (QRadioButton *option : p.OptionLED)
            option->show();
    } else {
        p.CounterDO[0]->setCaption(QStringLiteral("DO &0"));
        p.CounterDO[1]->setCaption(QStringLiteral("DO &1"));
        p.CmdCClearLatch->hide();
    }
}

// ---- The pages ------------------------------------------------------------------------------

void composePcPage(FormMain &main)
{
    main.NowStatus(QStringLiteral("Welcome to use ZOLT Utility"));
    main.LabPC->show();
    main.showPageArea();
}

void composeComPage(FormMain &main, QTreeWidgetItem *node)
{
    if (main.TreeView1->isExpanded(node)) {
        // The port's modules are listed beside the tree: the list is its page.
        main.showModuleList();
        main.NowStatus(QStringLiteral("Display information about the connected modules."));
        return;
    }
    widgets::setFrameTitle(main.Frame1, QString());
    main.LabCOM[5]->setText(QLatin1Char(' ') + Tree::text(node));
    main.FramePort->show();
    main.showPageArea();
    main.NowStatus(QStringLiteral("COM Port status"));
}

// The K300 module pages: the set-up of the family, then the general settings and the family's
// data area. The analog output's data area and the counter frames follow from the read-back,
// which knows the output range and the input mode.
void composeModulePage(FormMain &main, const ModelInfo &model)
{
    QGroupBox *dataArea = nullptr;
    switch (model.family) {
    case ModelFamily::SingleInput:
        setUpSingleReading(main, model);
        dataArea = main.FrameGen;
        break;
    case ModelFamily::EightInputs:
        setUpEightChannels(main, model);
        dataArea = main.FrameAIn;
        break;
    case ModelFamily::AnalogOutput:
        setUpAnalogOutput(main);
        break;
    case ModelFamily::DigitalIo:
        setUpDigitalModule(main, model);
        dataArea = main.FrameDIO;
        break;
    case ModelFamily::Counter:
        setUpCounter(main, model);
        break;
    case ModelFamily::OwnWindow:
    case ModelFamily::MainUnit:
    case ModelFamily::InputCard:
    case ModelFamily::HighSpeedCard:
    case ModelFamily::OutputCard:
    case ModelFamily::CounterCard:
    case ModelFamily::DigitalCard:
        return; // served by their own window or page
    }
    main.FrameMSet->show();
    if (dataArea)
        dataArea->show();
    if (model.alarm)
        main.FrameASet->show();
    if (model.linearScaling)
        main.FrameLSet->show();
    main.showPageArea();
}

// The main unit: its slot list beside the general settings, which offer no range and no data
// format but the firmware download.
void composeMainUnitPage(FormMain &main, QTreeWidgetItem *node)
{
    constexpr int kMaxRows = 8; // a backplane has eight slots
    main.ListViewM500->clear();
    for (int i = 0; i < Tree::childCount(node) && i < kMaxRows; ++i) {
        const QString slotKey = Tree::key(node->child(i));
        const protocol::NodeKey slot(slotKey);
        const protocol::CardDescription card = protocol::cardDescription(slot.model());
        auto *row = new QTreeWidgetItem(main.ListViewM500);
        row->setText(0, QStringLiteral("  ") + slot.slot());
        row->setText(1, card.moduleText);
        row->setText(2, card.description);
        search::setRowKey(row, slotKey);
    }
    main.ListViewM500->show();
    main.CmdDownLoadF->show();
    main.UpDownAddr->hide();
    main.FrameMSet->show();
    main.showPageArea();
    setShown({main.LabMFV, main.LabMFVv}, true);
    setShown({main.CmbDataFormat, main.LabDataformat, main.LabRange, main.CmbRange}, false);
}

// The models with a window of their own: the module is handed over to it. No loop of the main
// window starts while it is open (the click that opened it is an action until it closes), and a
// loop that ran when it opened stays as it was: asked to stop by the click.
void openDedicatedWindow(FormMain &main, const QString &model, const QString &key)
{
    DeviceWindow *window = DeviceWindow::instance(model);
    if (!window)
        return; // every model with a window of its own has a row; the window table's test holds it
    main.showModuleList();
    const int rate = main.CmbPBaudrate->currentIndex();
    if (rate >= 0 && rate < int(protocol::kBaudCodeTable.size()))
        window->BBBB = QString::number(FormMain::hostBaudRate(rate));
    main.DeviceStatus = key;
    window->showModal();
}

} // namespace

void composePage(FormMain &main, QTreeWidgetItem *node, const QString &kind)
{
    const QString key = Tree::key(node);
    if (kind == kPcKind) {
        composePcPage(main);
        return;
    }
    if (kind == kComKind) {
        composeComPage(main, node);
        return;
    }
    const ModelInfo *model = protocol::modelInfo(kind);
    if (!model)
        return; // a model the program does not know: the page area stays as the reset left it
    if (model->hasOwnWindow())
        openDedicatedWindow(main, kind, key);
    else if (model->isMainUnit())
        composeMainUnitPage(main, node);
    else if (model->isCard())
        composeCardPage(main, *model, key);
    else
        composeModulePage(main, *model);
}

} // namespace pages
