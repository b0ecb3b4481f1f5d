// The page of the counter/frequency modules (K394, K394D, K394N): its layout by input mode and
// the read-back of the counters' own settings. The mode list lays the page out whenever its
// selection changes, by the user or by the read-back; the read-back also runs it itself once
// the module's mode is known.

#include "app/FormMain.h"
#include "pages/DeviceReads.h"
#include "pages/PageSetup.h"
#include "pages/ReadBack.h"
#include "protocol/LiveValues.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "widgets/DIO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

using pages::DeviceReads;
using pages::selectEntry;

constexpr int kCounterModeIndex = 0; // "Counter"; every other index lays out the frequency mode
constexpr int kFrequencyModeIndex = 1;

// Shows the device's choice on a row of option buttons. The buttons' own handlers send their
// setting to the device when the user picks one; showing the device's state must not.
template <size_t N> void showOption(const std::array<QRadioButton *, N> &options, QChar digit)
{
    const int index = digit.digitValue();
    if (index < 0 || index >= int(N))
        return;
    std::array<std::optional<QSignalBlocker>, N> quiet;
    for (size_t i = 0; i < N; ++i)
        quiet[i].emplace(options[i]);
    options[size_t(index)]->setChecked(true);
}

// The digital filter's state: "0" off, "1" on, "2" undecided (the box shows it greyed).
void showFilterState(QCheckBox *box, QChar state)
{
    const QSignalBlocker quiet(box);
    if (state == QLatin1Char('2')) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    } else if (state == QLatin1Char('0') || state == QLatin1Char('1')) {
        box->setCheckState(state == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
        box->setTristate(false);
    }
}

void readCounterOutputs(FormMain &main, DeviceReads &device, const protocol::ModelInfo &model)
{
    if (const std::optional<QChar> state =
            device.readFirstData(QLatin1Char('@'), QStringLiteral("DI")))
        pages::showCounterOutputRoles(main, model, *state);
}

} // namespace

namespace pages {

void showCounterOutputRoles(FormMain &main, const protocol::ModelInfo &model, QChar c)
{
    if (!model.led) {
        const std::optional<quint32> bits = protocol::parseHexText(QStringView(&c, 1));
        if (!bits)
            return; // no lamp byte: the lamps keep their captions
        for (int n = 0; n < 2; ++n) {
            DIO *lamp = main.CounterDO[size_t(n)];
            const bool alarm = (*bits >> n) & 1;
            lamp->setCaption(alarm ? QStringLiteral("CH %1").arg(n)
                                   : QStringLiteral("DO &%1").arg(n));
            lamp->setEnabled(!alarm);
        }
        return;
    }
    if (c == QLatin1Char('0')) {
        main.CounterDO[0]->setCaption(QStringLiteral("DO &0"));
        main.CounterDO[1]->setCaption(QStringLiteral("DO &1"));
        main.CmdCClearLatch->hide();
        return;
    }
    main.CounterDO[0]->setCaption(QStringLiteral("HIGH"));
    main.CounterDO[1]->setCaption(QStringLiteral("HIHI"));
    main.CounterDO[0]->setEnabled(false);
    main.CounterDO[1]->setEnabled(false);
    main.CmdCClearLatch->setVisible(c == QLatin1Char('2'));
}

} // namespace pages

void FormMain::CmbRange_Click()
{
    // The page's own node (the one being built while a click builds it), not the selection,
    // which a click held meanwhile may have moved.
    const QString key = pageInView();
    const protocol::ModelInfo *model = protocol::modelInfo(protocol::NodeKey(key).model());
    if (!model || model->family != protocol::ModelFamily::Counter)
        return;

    const int mode = CmbRange->currentIndex();
    const bool counting = mode == kCounterModeIndex;
    pages::setShown({LabCHW, LabCLW, LabCHWu, LabCLWu, LabFstate, CheckFilter, TextHW, TextLW},
                    counting);
    pages::setShown({CounterDO[0], CounterDO[1], CounterOverflow[0], CounterOverflow[1],
                     CmdClear[0], CmdClear[1], CmdCounterSet[0], CmdCounterSet[1]},
                    counting);
    if (!counting) {
        FrameFC->hide();
        CmdCClearLatch->hide();
    }
    // The photo input has no trigger levels to update in frequency mode.
    ComFUpdata->setVisible(counting || !OptionFSel[1]->isChecked());
    for (QLabel *state : LabFCs)
        state->setText(counting ? QString() : QStringLiteral("Hz"));
    LabDataformat->setText(counting ? QStringLiteral("&Enable gate :")
                                    : QStringLiteral("&Frequency gate :"));

    {
        const QSignalBlocker quiet(CmbDataFormat);
        CmbDataFormat->clear();
        CmbDataFormat->addItems(protocol::listTexts(protocol::counterGateTable(mode)));
        CmbDataFormat->setCurrentIndex(-1);
    }
    // The user's choice of a mode empties the gate list with it: a gate chosen before is gone,
    // and a page built again does not bring it back.
    notePageChange(CmbDataFormat);
}

namespace pages {

void readCounterPage(FormMain &main, DeviceReads &device, const protocol::ModelInfo &model,
                     const std::optional<protocol::FormatByte> &format)
{
    if (const auto source = device.readFirstData(QLatin1Char('$'), QStringLiteral("8")))
        showOption(main.OptionLED, *source);

    // The gate list is laid out again for the input mode: the gate the page knows is noted as
    // the module's once its read is shown.
    FormMain::FrameAsRead &general = main.pageOutputs.general;
    main.CmbRange_Click();
    if (main.CmbRange->currentIndex() == kFrequencyModeIndex) {
        if (format)
            selectEntry(main.CmbDataFormat,
                        protocol::decodeFrequencyGate(QString::number(format->gateTime())));
        FormMain::noteAsRead(general, FormMain::controlValues({main.CmbDataFormat}));
    } else {
        // The enable gate goes out beside the configuration, with a command of its own: the
        // Update reads it again with the configuration.
        if (const auto gate = device.read(QLatin1Char('$'), QStringLiteral("A"))) {
            general.reads.append({u'$', QStringLiteral("A"), gate->text()});
            selectEntry(main.CmbDataFormat, protocol::decodeCounterGate(gate->data(false).left(1)));
        }
        FormMain::noteAsRead(general, FormMain::controlValues({main.CmbDataFormat}));
        for (int n = 0; n < 2; ++n) {
            // A run state without data says nothing: the caption stays.
            const auto run = device.readData(QLatin1Char('$'), QStringLiteral("5%1").arg(n));
            if (run && !run->isEmpty())
                main.LabFCs[size_t(n)]->setText(
                    *run == QLatin1String("0") ? QStringLiteral("STOP") : QStringLiteral("START"));
        }
        if (main.CmbRange->currentIndex() == kCounterModeIndex)
            readCounterOutputs(main, device, model);
    }
    main.FrameFCdata->show();

    if (const auto input = device.readFirstData(QLatin1Char('$'), QStringLiteral("B")))
        showOption(main.OptionFSel, *input);
    if (const auto width = device.readData(QLatin1Char('$'), QStringLiteral("0H")))
        main.TextHW->setText(*width);
    if (const auto width = device.readData(QLatin1Char('$'), QStringLiteral("0L")))
        main.TextLW->setText(*width);
    // Trigger levels come in tenths of a volt.
    for (const auto &[body, box] : {std::pair{QStringLiteral("1H"), main.TextHV},
                                    std::pair{QStringLiteral("1L"), main.TextLV}}) {
        if (const auto level = device.readData(QLatin1Char('$'), body)) {
            if (const auto volts = protocol::dividedDecimalText(*level, 1))
                box->setText(*volts);
        }
    }
    if (const auto filter = device.read(QLatin1Char('$'), QStringLiteral("4"))) {
        if (const auto state = filter->at(4))
            showFilterState(main.CheckFilter, *state);
        main.CheckFilter->setText(main.CheckFilter->checkState() == Qt::Checked
                                      ? QStringLiteral("Enable")
                                      : QStringLiteral("Disable"));
    }
    main.FrameFCf->show();
}

} // namespace pages
