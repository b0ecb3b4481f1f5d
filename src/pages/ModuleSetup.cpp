// The configuration read-back of a page: what the device holds, read through trans and decoded
// through the code tables into the page's controls. Only accepted replies ("!" first) are
// decoded, and only fields that are there and hold a code of their table; anything else leaves
// the controls it would have set as they were, so a short, garbled or refused reply can neither
// crash the page nor put a wrong value on it. A text that shows the reply's data shows it as it
// came, empty included: a device that accepts the read and sends no data has none, and the page
// must not go on showing another device's text. Nothing here is shown to the user as a message,
// and nothing is sent that changes the device.

#include "app/FormMain.h"
#include "pages/DeviceReads.h"
#include "pages/PageSetup.h"
#include "pages/ReadBack.h"
#include "protocol/CodeTables.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSlider>

#include <initializer_list>
#include <optional>

namespace {

using pages::DeviceReads;
using pages::selectEntry;
using pages::setTexts;
using protocol::ModelFamily;
using protocol::ModelInfo;
using protocol::NodeKey;
using protocol::Reply;

// ---- Module and main-unit pages -------------------------------------------------------------

// The address, and which general settings the user may change: baud rate and checksum only
// while the module is in its INIT state (a module answers at its new rate only after a restart);
// a main unit's address is fixed, and its settings open only at address 00.
void showAddress(FormMain &main, const NodeKey &key, const ModelInfo *model)
{
    if (const auto address = protocol::parseHexText(key.address()))
        main.TextAddress->setText(QString::number(*address));
    main.LabAddr->setText(key.address() + QStringLiteral(" (Hex)"));

    const bool init = key.isInit();
    for (QWidget *w :
         {static_cast<QWidget *>(main.CmbBaudrate), static_cast<QWidget *>(main.CheckChecksum),
          static_cast<QWidget *>(main.CmdDownLoadF)})
        w->setEnabled(init);

    if (model && model->isMainUnit()) {
        main.TextAddress->setEnabled(false);
        pages::setBoxBackground(main.TextAddress, QPalette::Button);
        const bool atZero = key.commandAddress() == QLatin1String("00");
        main.CmbBaudrate->setEnabled(atZero);
        main.CheckChecksum->setEnabled(atZero);
        main.CmdDownLoadF->setEnabled(atZero);
        if (!main.CmdDownLoadF->isEnabled())
            main.CmdMUpdate->setEnabled(false);
    } else {
        main.TextAddress->setEnabled(true);
        pages::setBoxBackground(main.TextAddress, QPalette::Base);
    }
}

void showRange(FormMain &main, const Reply &config, const QString &model, const ModelInfo *info)
{
    const std::optional<QString> tt = config.mid(4, 2);
    if (!tt)
        return;
    const std::optional<int> range = pages::moduleRange(config, model);
    selectEntry(main.CmbRange, range);
    // The limits of the alarm and of the linear mapping are typed in the range's units.
    main.pageOutputs.settingsRead = range == main.CmbRange->currentIndex();
    main.pageOutputs.rangeAsRead = main.pageOutputs.settingsRead ? range : std::nullopt;
    if (const auto unit = protocol::moduleRangeUnit(*tt)) {
        switch (unit->labels) {
        case protocol::RangeUnitLabels::ReadingAndAlarms:
            setTexts({main.LabRdu, main.LabAunit[0], main.LabAunit[1]}, unit->unit);
            break;
        case protocol::RangeUnitLabels::Reading:
            main.LabRdu->setText(unit->unit);
            break;
        case protocol::RangeUnitLabels::AnalogOutput:
            setTexts({main.LabAOS[0], main.LabAOS[1]}, unit->unit);
            break;
        case protocol::RangeUnitLabels::Counters:
            setTexts({main.LabFCs[0], main.LabFCs[1]}, unit->unit);
            break;
        }
    }
    // The linear mapping's limits are in the reading's unit.
    if (info && info->linearScaling) {
        for (QLabel *unitLabel : main.LabLunit)
            unitLabel->setText(main.LabRdu->text());
    }
    // Millivolt, volt and current ranges have no cold junction to calibrate.
    if (info && info->hasCjc() && config.hexByte(4) && !protocol::coldJunctionRange(*tt)) {
        main.CmdGCJC->hide();
        main.CmdAICJC->hide();
    }
}

void showFormatBits(FormMain &main, const QString &bits, const QString &model,
                    const ModelInfo *info)
{
    main.CheckChecksum->setChecked(bits.at(1) == QLatin1Char('1'));

    if (protocol::decodesDataFormat(model)) {
        const QString formatBits = bits.mid(6, 2);
        selectEntry(main.CmbDataFormat, protocol::decodeModuleDataFormat(formatBits, model));
        if (const auto unit = protocol::dataFormatUnitCaption(formatBits))
            setTexts({main.LabRdu, main.LabAOS[0], main.LabAOS[1]}, *unit);
    }
    if (info && info->format.integrationTime)
        selectEntry(main.CmbDataFormat, protocol::decodeIntegrationTime(bits.left(1)));
}

// The K361's output type (AOtype's two digits) by its data format and output range (list
// indexes): the output commands format their values by it. None for a format or range of no
// entry.
std::optional<QString> outputType(std::optional<int> format, std::optional<int> range)
{
    constexpr int kFormats = 3; // engineering units, percent, hexadecimal
    constexpr int kRanges = 3;  // 0 to 20 mA, 4 to 20 mA, 0 to 10 V
    if (!format || !range || *format < 0 || *format >= kFormats || *range < 0 || *range >= kRanges)
        return std::nullopt;
    return QString::number(*format) + QString::number(*range);
}

// K361: the output area follows the data format and the output range.
void setUpAnalogOutput(FormMain &main, const std::optional<QString> &bits)
{
    const int format = main.CmbDataFormat->currentIndex();
    const int range = main.CmbRange->currentIndex();
    // Without a data format and an output range the page could decode, it knows no output
    // type: none may stay behind from the page shown before, whose values would go out in
    // another module's units.
    main.AOtype = outputType(format, range).value_or(QString());
    main.pageOutputs.settingsRead = !main.AOtype.isEmpty();

    const bool voltage = range == protocol::kVoltageOutputRangeIndex;
    main.CmdAO4mA->setVisible(!voltage);
    main.CmdAO20mA->setVisible(!voltage);
    pages::setOutputSliderScale(main.Slider1, format, range);

    pages::fillSlewRates(main.CmbSlowRate, range);
    main.FrameAOut->show();
    if (bits)
        selectEntry(main.CmbSlowRate, protocol::decodeSlewRate(bits->mid(2, 4)));
}

void readFurtherSettings(FormMain &main, DeviceReads &device, const ModelInfo &model)
{
    if (model.family == ModelFamily::EightInputs) {
        if (const auto reply = device.read(QLatin1Char('$'), QStringLiteral("6"))) {
            if (const auto enabled = reply->hexByte(4)) {
                for (int i = 0; i < 8; ++i)
                    main.CheckAI[i]->setChecked((*enabled >> i) & 1);
            }
        }
    }
    if (model.alarm) {
        if (const auto mode = device.readData(QLatin1Char('@'), QStringLiteral("DI")))
            selectEntry(main.CmdAlarmsetting, protocol::decodeModuleAlarmMode(mode->left(1)));
        if (const auto high = device.readData(QLatin1Char('@'), QStringLiteral("RH")))
            main.TextHighValue->setText(*high);
        if (const auto low = device.readData(QLatin1Char('@'), QStringLiteral("RL")))
            main.TextLowValue->setText(*low);
    }
    if (model.linearScaling) {
        if (const auto mapping = device.readFirstData(QLatin1Char('$'), QStringLiteral("B")))
            main.CheckLinearScaling->setChecked(*mapping == QLatin1Char('1'));
        // Source range, then target range: two seven-character limits each.
        const std::array<std::pair<QLineEdit *, QLineEdit *>, 2> ranges{
            {{main.TextMLowLimit, main.TextMHighLimit}, {main.TextSLowLimit, main.TextSHighLimit}}};
        const std::array<const char *, 2> commands{"3", "5"};
        for (size_t i = 0; i < ranges.size(); ++i) {
            const auto reply = device.read(QLatin1Char('$'), QString::fromLatin1(commands[i]));
            if (!reply)
                continue;
            const auto low = reply->mid(4, 7);
            const auto high = reply->mid(11, 7);
            if (low && high) {
                ranges[i].first->setText(*low);
                ranges[i].second->setText(*high);
            }
        }
    }
}

void readModule(FormMain &main, const NodeKey &key, const QString &model)
{
    const ModelInfo *info = protocol::modelInfo(model);
    DeviceReads device(main, key);
    const bool mainUnit = info && info->isMainUnit();

    showAddress(main, key, info);
    // The address the page knows of the module, as it showed it before any read.
    const FormMain::ControlValues addressShown = FormMain::controlValues({main.TextAddress});

    if (const auto firmware = device.readData(QLatin1Char('$'), QStringLiteral("F")))
        main.LabMFVv->setText(*firmware);

    if (const auto config = device.read(QLatin1Char('$'), QStringLiteral("2"))) {
        FormMain::FrameAsRead &general = main.pageOutputs.general;
        general = {{{u'$', QStringLiteral("2"), config->text()}}, {}, true};
        // "!" AA TT CC FF from a module, "!" AA CC FF from a main unit (it has no range).
        const int baudAt = mainUnit ? 4 : 6;
        const int formatAt = mainUnit ? 6 : 8;
        if (!mainUnit)
            showRange(main, *config, model, info);
        if (const auto cc = config->mid(baudAt, 2))
            selectEntry(main.CmbBaudrate, protocol::decodeBaudCode(*cc));
        std::optional<protocol::FormatByte> formatByte;
        if (const auto ff = config->mid(formatAt, 2))
            formatByte = protocol::FormatByte::fromHex(*ff);
        std::optional<QString> bits;
        if (formatByte)
            bits = formatByte->bitText();
        if (bits)
            showFormatBits(main, *bits, model, info);
        if (info && info->family == ModelFamily::AnalogOutput)
            setUpAnalogOutput(main, bits);
        // What the reply put into the controls, before a message can run: a choice the user
        // makes from here on is the user's, whatever the reads after this one leave.
        FormMain::noteAsRead(general, main.generalValues());
        FormMain::noteAsRead(general, addressShown);
        if (info && info->family == ModelFamily::Counter)
            pages::readCounterPage(main, device, *info, formatByte);
    } else if (info && info->family == ModelFamily::AnalogOutput) {
        main.AOtype.clear(); // no configuration read: no output type either
    }
    if (info)
        readFurtherSettings(main, device, *info);
}

// A card's settings on a slot or channel page where no list offers them: as text. A card whose
// format is always engineering units keeps the text its page gave it.
void showCardSettingsAsText(FormMain &main, const QString &card)
{
    main.LabSRangeLab->setText(main.CmbSRange->currentText());
    const ModelInfo *info = protocol::modelInfo(card);
    if (!(info && info->fixedEngineeringFormat()))
        main.LabSDataFormatLab->setText(main.CmbSFormat->currentText());
    main.LabS_time_slewrate->setText(main.CmbSTimeSlewRate->currentText());
}

} // namespace

namespace pages {

std::optional<int> moduleRange(const Reply &config, const QString &model)
{
    const std::optional<QString> tt = config.mid(4, 2);
    return tt ? protocol::decodeModuleRange(*tt, model) : std::nullopt;
}

std::optional<QString> moduleOutputType(const Reply &config, const QString &model)
{
    const std::optional<QString> ff = config.mid(8, 2);
    const std::optional<protocol::FormatByte> format =
        ff ? protocol::FormatByte::fromHex(*ff) : std::nullopt;
    if (!format)
        return std::nullopt;
    return outputType(protocol::decodeModuleDataFormat(format->bitText().mid(6, 2), model),
                      moduleRange(config, model));
}

} // namespace pages

void FormMain::MODULESETUP(QString &key)
{
    setCursor(Qt::WaitCursor);
    const auto pointerBack = qScopeGuard([this] { unsetCursor(); });

    const NodeKey node(key);
    const QString model = node.model();
    SETUPINIT(model);

    if (node.hasChannel()) {
        SLOTSETUP(key);
        showCardSettingsAsText(*this, model);
        if (!lastExchangePortFailed()) // the card's reads ended at a port error
            CHANNELSETUP(key);
        return;
    }
    if (node.hasSlot()) {
        SLOTSETUP(key);
        showCardSettingsAsText(*this, model);
        return;
    }
    readModule(*this, node, model);
}
