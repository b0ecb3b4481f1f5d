// The live values of the K300 module pages: the reading with its alarm lamps and event counter,
// the eight inputs by their enable mask, the analog output read back, the digital lamps and the
// two counters. Each list is one polling cycle.

#include "app/FormMain.h"
#include "pages/LivePolling.h"
#include "pages/PollDisplay.h"
#include "pages/ReadBack.h"
#include "protocol/CodeTables.h"
#include "protocol/Conversions.h"
#include "protocol/LiveValues.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "widgets/DIO.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace pages {

namespace {

using protocol::ModelFamily;
using protocol::ModelInfo;

const QChar kData = QLatin1Char('>');

void pollReading(PollExchanges &poll)
{
    if (const auto reply = poll.read(QLatin1Char('#'), QString(), kData))
        showData(poll.main().LabRdv, reply->data(false, 2));
}

// K302, K302D, K306, K325D: alarm lamps and input, the event counter and the reading; the RTD
// module reads only its value; the strain gauge module has four output lamps and reads back
// its excitation output, except while the user is setting it.
void pollSingleReading(PollExchanges &poll, const ModelInfo &model)
{
    FormMain &m = poll.main();
    if (model.sensor == protocol::Sensor::StrainGauge) {
        if (const auto state = poll.read(QLatin1Char('@'), QStringLiteral("DI")))
            showOutputLamps(m, model, *state);
        pollReading(poll);
        if (!outputHeld(m, m.TextAAOv)) {
            if (const auto output = poll.read(QLatin1Char('$'), QStringLiteral("6")))
                showOutputValue(m.TextAAOv, output->data(false));
        }
        return;
    }
    if (model.alarm) {
        if (const auto state = poll.read(QLatin1Char('@'), QStringLiteral("DI")))
            showOutputLamps(m, model, *state);
        if (const auto events = poll.read(QLatin1Char('@'), QStringLiteral("RE")))
            showData(m.LabACtv, events->data(false));
    }
    pollReading(poll);
}

// K343, K348, K348M: the enabled channels, by the module's mask. Without a mask nothing of the
// channels is known, and the cycle ends.
void pollEightInputs(PollExchanges &poll)
{
    FormMain &m = poll.main();
    const auto mask = poll.read(QLatin1Char('$'), QStringLiteral("6"));
    const std::optional<quint8> enabled = mask ? mask->hexByte(4) : std::nullopt;
    if (!enabled)
        return;
    for (int n = 0; n < 8; ++n) {
        if (!((*enabled >> n) & 1)) {
            m.LabAIv[size_t(n)]->clear();
            m.LabAIs[size_t(n)]->clear();
            continue;
        }
        const auto reply = poll.read(QLatin1Char('#'), QString::number(n), kData);
        const QString value = reply ? reply->data(false, 2) : QString();
        if (value.isEmpty())
            continue;
        m.LabAIv[size_t(n)]->setText(value);
        m.LabAIs[size_t(n)]->setText(protocol::rangeTextUnit(m.CmbRange->currentText()));
    }
}

// K361: the output as the module drives it, then the value last set with the slider to match,
// both left alone while the user holds the output (the slider, a value typed and not sent).
void pollAnalogOutput(PollExchanges &poll)
{
    FormMain &m = poll.main();
    if (const auto driven = poll.read(QLatin1Char('$'), QStringLiteral("8")))
        showData(m.LabReadBack, driven->data(false));
    if (outputHeld(m, m.TextAnalogOut))
        return;
    if (const auto set = poll.read(QLatin1Char('$'), QStringLiteral("6")))
        showOutputSet(m, set->data(false));
    else if (!outputHeld(m, m.TextAnalogOut)) // the user may have begun meanwhile
        showOutputOnSlider(m, m.TextAnalogOut->text());
}

// K372, K376, K378, K387: the state bytes follow the "!" directly.
void pollDigital(PollExchanges &poll, const ModelInfo &model)
{
    if (const auto state = poll.read(QLatin1Char('$'), QStringLiteral("6")))
        showStateBytes(poll.main(), *state, 2, model.lamps->state);
}

// K394, K394D, K394N: both counters; in counter mode also the output lamps and the overflow
// flags.
void pollCounter(PollExchanges &poll, const ModelInfo &model)
{
    FormMain &m = poll.main();
    for (int n = 0; n < 2; ++n) {
        const auto reply = poll.read(QLatin1Char('#'), QString::number(n), kData);
        if (!reply)
            continue;
        const std::optional<QString> count = reply->mid(2, 8);
        const QString decimal = count ? Hex32ToDec(*count) : QString();
        if (!decimal.isEmpty())
            m.LabFCv[size_t(n)]->setText(decimal);
    }
    constexpr int kCounterMode = 0;
    if (m.CmbRange->currentIndex() != kCounterMode)
        return;
    if (const auto outputs = poll.read(QLatin1Char('@'), QStringLiteral("DI")))
        showOutputLamps(m, model, *outputs);
    for (int n = 0; n < 2; ++n) {
        if (const auto flag = poll.read(QLatin1Char('$'), QStringLiteral("7%1").arg(n))) {
            if (const auto overflow = protocol::lampState(*flag, 4))
                m.CounterOverflow[size_t(n)]->setValue(*overflow);
        }
    }
}

} // namespace

void showOutputLamps(FormMain &m, const ModelInfo &model, const protocol::Reply &state)
{
    const auto bits = protocol::byteBits(state, 5);
    if (model.family == ModelFamily::Counter) {
        if (!bits)
            return;
        m.CounterDO[0]->setValue((*bits)[0]);
        m.CounterDO[1]->setValue((*bits)[1]);
    } else if (model.sensor == protocol::Sensor::StrainGauge) {
        if (!bits)
            return;
        for (int n = 0; n < 4; ++n)
            m.ADIO[size_t(n)]->setValue((*bits)[size_t(n)]);
    } else {
        if (const auto input = protocol::lampState(state, 8))
            m.ADIO[3]->setValue(*input);
        if (!bits)
            return;
        m.ADIO[0]->setValue((*bits)[0]);
        m.ADIO[1]->setValue((*bits)[1]);
    }
    m.pageOutputs.lampsRead = true;
}

namespace {

// Which of the page's lamps are outputs, from the module's "@AADI" reply: the alarm mode of
// the alarm modules (the mode list captions the lamps; not where the user has changed the list
// since the press), a counter module's alarm or presets.
void showOutputRoles(FormMain &m, const ModelInfo &model, const protocol::Reply &state)
{
    const QString data = state.data(false);
    if (data.isEmpty())
        return;
    if (model.family == ModelFamily::Counter)
        showCounterOutputRoles(m, model, data.front());
    else if (model.alarm && m.mayFill(m.CmdAlarmsetting))
        selectEntry(m.CmdAlarmsetting, protocol::decodeModuleAlarmMode(data.left(1)));
}

} // namespace

bool readOutputLampsFirst(FormMain &m, DIO *clicked)
{
    if (m.pageOutputs.lampsRead)
        return true;
    const protocol::NodeKey node(m.PageKey());
    const ModelInfo *model = protocol::modelInfo(node.model());
    if (!model)
        return false;
    DeviceReads device(m, node);
    const auto state = device.read(QLatin1Char('@'), QStringLiteral("DI"));
    if (!state)
        return false;
    // Which lamps are outputs is the module's too (its alarm mode, a counter's preset), and
    // another exchange may have changed it since the page read it: the lamps take it from the
    // same reply. A lamp that the module no longer has as an output sends nothing, and shows
    // the module's state.
    const bool wanted = clicked->value();
    showOutputRoles(m, *model, *state);
    showOutputLamps(m, *model, *state);
    if (!clicked->Caption().startsWith(QLatin1String("DO")))
        return false;
    // The clicked lamp keeps the state it was clicked to; the module gives the others.
    clicked->setValue(wanted);
    return m.pageOutputs.lampsRead;
}

std::optional<int> readOutputFirst(FormMain &m)
{
    if (m.pageOutputs.position)
        return m.pageOutputs.position;
    const protocol::NodeKey node(m.PageKey());
    const QString set = QStringLiteral("6");
    const QString body = node.hasChannel() ? channelCommand(node.slot(), node.channel(), set) : set;
    DeviceReads device(m, node);
    if (const auto set = device.read(QLatin1Char('$'), body))
        showOutputSet(m, set->data(false));
    return m.pageOutputs.position;
}

void pollModule(PollExchanges &poll, const ModelInfo &model)
{
    switch (model.family) {
    case ModelFamily::SingleInput:
        pollSingleReading(poll, model);
        break;
    case ModelFamily::EightInputs:
        pollEightInputs(poll);
        break;
    case ModelFamily::AnalogOutput:
        pollAnalogOutput(poll);
        break;
    case ModelFamily::DigitalIo:
        pollDigital(poll, model);
        break;
    case ModelFamily::Counter:
        pollCounter(poll, model);
        break;
    default:
        break; // the main unit and the models with a window of their own: nothing to poll
    }
}

} // namespace pages
