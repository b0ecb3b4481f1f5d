// Controls that set outputs at once, one command each, without a reply test: the output lamps
// of the single-reading modules, the Send buttons of the analog output values (which press
// Enter in their box), and the buttons that open the calibration and LED windows.

#include "app/FormMain.h"
#include "pages/LivePolling.h"
#include "pages/PollDisplay.h"
#include "platform/Form.h"
#include "protocol/Conversions.h"
#include "protocol/ModelInfo.h"
#include "protocol/Rounding.h"
#include "protocol/SettingsCommands.h"
#include "settings/SettingsRun.h"
#include "settings/Wiring.h"
#include "tools/calibration/FormCalibration.h"
#include "tools/led/FormLED.h"
#include "widgets/DIO.h"
#include "widgets/KeyPressFilter.h"

#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// A whole number of 10^-decimals units as plain decimal text: 12500 thousandths is "12.5",
// 4000 is "4", 250 is "0.25".
QString decimalText(qint64 units, int decimals)
{
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(units / scale);
    QString fraction = QStringLiteral("%1").arg(units % scale, decimals, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return text;
}

// The analog output's scale by AOtype: slider positions per unit of the value, and the value
// of position 0. nullopt for the hexadecimal format and an unknown type.
struct OutputScale
{
    int perUnit;  // positions per unit (mA, V or %)
    int offset;   // the value at position 0, in units
    int decimals; // of the value text
};
std::optional<OutputScale> outputScale(const QString &type)
{
    if (type == QLatin1String("00"))
        return OutputScale{200, 0, 3};
    if (type == QLatin1String("01"))
        return OutputScale{200, 4, 3};
    if (type == QLatin1String("02"))
        return OutputScale{500, 0, 3};
    if (type.startsWith(QLatin1Char('1')))
        return OutputScale{100, 0, 2};
    return std::nullopt;
}

// A key in an output box. Enter is a press, with the value the box held when it was pressed.
// Any other key is the user's typing, which the box's rule judges: an edit it lets through marks
// the box itself (pages::markUserEdits), and the loop leaves a marked box until a press sends it;
// a key that edits nothing marks and pauses nothing (the action is empty).
std::pair<commlink::Action, QString> enterPress(FormMain &main, int key, QLineEdit *FormMain::*box,
                                                void (FormMain::*handler)(int &))
{
    if (key != widgets::kEnterKey)
        return {};
    return main.beginPressTaking([box](const FormMain &m) { return (m.*box)->text(); },
                                 [&main, handler] {
                                     int enter = widgets::kEnterKey;
                                     (main.*handler)(enter);
                                 });
}

// A card output's value as the card takes it: two integer digits, the point and three
// decimals ("12.500"). A typed sign, letter or third integer digit gives no such field.
bool isCardOutputField(const QString &value)
{
    if (value.size() != 6 || value[2] != QLatin1Char('.'))
        return false;
    return std::all_of(value.begin(), value.end(), [](QChar c) {
        return c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

bool hexadecimalOutput(const QString &type)
{
    return type.startsWith(QLatin1Char('2'));
}

} // namespace

void FormMain::ADIO_Click(int Index)
{
    if (Index < 0 || Index >= int(ADIO.size()))
        return;
    // A lamp captioned as an input or an alarm is no output of the user's.
    DIO *lamp = ADIO[size_t(Index)];
    if (!lamp->Caption().startsWith(QLatin1String("DO")))
        return;
    const commlink::Action action =
        settings::beginLampClick(*this, lamp, [this, Index] { ADIO_Click(Index); });
    if (!action)
        return;
    // The byte carries the other lamp of the pair too: as the module has it.
    if (!pages::readOutputLampsFirst(*this, lamp))
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    const protocol::ModelInfo *model = protocol::modelInfo(target.model);
    const bool strainGauge = model && model->sensor == protocol::Sensor::StrainGauge;
    std::array<bool, 4> on{};
    for (size_t i = 0; i < on.size(); ++i)
        on[i] = ADIO[i]->value();
    if (const auto byte = protocol::moduleOutputByte(strainGauge, Index, on)) {
        // Taken, the byte is what the lamps show: the module's outputs. Otherwise the next lamp
        // reads them again before it builds on them.
        pageOutputs.lampsRead =
            settings::Run(*this, target)
                .send(QLatin1Char('@') + target.address + QStringLiteral("DO") + *byte)
                .isAccepted();
    }
}

void FormMain::CmdAOsend_Click()
{
    int enter = widgets::kEnterKey;
    TextAAOv_KeyPress(enter);
}

void FormMain::CmdSendAO_Click()
{
    int enter = widgets::kEnterKey;
    TextAnalogOut_KeyPress(enter);
}

void FormMain::TextAAOv_KeyPress(int &KeyAscii)
{
    const auto [action, text] =
        enterPress(*this, KeyAscii, &FormMain::TextAAOv, &FormMain::TextAAOv_KeyPress);
    // An empty box sends nothing: untouched, the loop fills it; emptied by the user, it stays
    // as the user left it.
    if (!action || !protocol::isDecimalNumber(text))
        return;
    // Two integer digits: a value of 100 or more has no field.
    const QString field = FormatSignedValue(2, float(leadingValue(text)));
    if (field.front() != QLatin1Char('+') && field.front() != QLatin1Char('-'))
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    settings::Run(*this, target).send(QLatin1Char('$') + target.address + QLatin1Char('7') + field);
    // Sent: the live-data loop shows the module's value again, unless the user has typed
    // since the press.
    if (mayFill(TextAAOv))
        setControlTag(TextAAOv, QString());
}

void FormMain::TextAnalogOut_KeyPress(int &KeyAscii)
{
    const auto [action, text] =
        enterPress(*this, KeyAscii, &FormMain::TextAnalogOut, &FormMain::TextAnalogOut_KeyPress);
    // An empty box sends nothing: untouched, the loop fills it; emptied by the user, it stays
    // as the user left it.
    if (!action || text.isEmpty())
        return;
    double position = 0;
    if (hexadecimalOutput(AOtype)) {
        const std::optional<quint32> value = protocol::parseHexText(text);
        if (!value)
            return;
        position = *value;
    } else if (const auto scale = outputScale(AOtype)) {
        if (!protocol::isDecimalNumber(text))
            return;
        position = roundHalfEven((leadingValue(text) - scale->offset) * scale->perUnit);
    } else {
        return; // no output type: no value can be formatted
    }
    // A value beyond the range is sent as the end of the range.
    sendOutputPosition(
        int(std::clamp(position, double(Slider1->minimum()), double(Slider1->maximum()))));
}

void FormMain::Slider1_Click()
{
    // The position the slider was let go at.
    const auto [action, position] = beginPressTaking(
        [](const FormMain &m) { return m.Slider1->value(); }, [this] { Slider1_Click(); });
    if (!action)
        return;
    sendOutputPosition(position);
}

void FormMain::sendOutputPosition(int position)
{
    QString value;
    if (hexadecimalOutput(AOtype)) {
        value = QString::number(position, 16).toUpper();
    } else if (const auto scale = outputScale(AOtype)) {
        // In units of the last decimal: 1000 / perUnit thousandths per position, or one
        // hundredth per position for percent.
        qint64 unit = 1;
        for (int i = 0; i < scale->decimals; ++i)
            unit *= 10;
        value = decimalText(qint64(position) * unit / scale->perUnit + scale->offset * unit,
                            scale->decimals);
    } else {
        return;
    }
    // The slider and the box show what is sent, unless the user has moved or typed into them
    // since the press: that is for a later press.
    if (mayFill(Slider1))
        Slider1->setValue(position);
    const QString output = FormatAOValue(value, AOtype);
    if (mayFill(TextAnalogOut)) {
        TextAnalogOut->setText(output);
        setControlTag(TextAnalogOut, QString()); // nothing typed is left unsent
    }
    const settings::Target target = settings::Target::ofPage(*this);
    QString command = QLatin1Char('#') + target.address;
    if (target.slot != QLatin1String("!"))
        command += pages::channelCommand(target.slot, target.channel);
    // The next step goes on from a value the module took; after a refusal, from its own.
    if (settings::Run(*this, target).send(command + output).isData())
        pageOutputs.position = position;
}

void FormMain::sendOutputStep(int by)
{
    if (!hexadecimalOutput(AOtype) && !outputScale(AOtype))
        return; // no output type: no value can be formatted
    // The output as the presses before this one left it, or as the module holds it: a page
    // that has not read its output yet reads it first.
    const std::optional<int> from = pages::readOutputFirst(*this);
    if (!from)
        return;
    // The slider keeps its position inside its range.
    sendOutputPosition(std::clamp(*from + by, Slider1->minimum(), Slider1->maximum()));
}

namespace {

// The slot page's output boxes marked as typed and not sent yet, each with its text.
using MarkedOutputs = std::array<std::optional<QString>, 4>;

MarkedOutputs markedOutputs(const FormMain &main)
{
    MarkedOutputs marked;
    for (size_t j = 0; j < marked.size(); ++j) {
        const QLineEdit *box = main.TextCH[j];
        if (controlTag(box) == kChangedMark && !box->text().isEmpty())
            marked[j] = box->text();
    }
    return marked;
}

} // namespace

void FormMain::CmdSlotSendAO_Click()
{
    // The marked values as they stood at the press: a page built again since (which clears the
    // marks) or a value typed while the press was held changes nothing it sends.
    const auto [action, marked] =
        beginPressTaking(markedOutputs, [this] { CmdSlotSendAO_Click(); });
    if (!action)
        return;
    settings::Run run(*this, settings::Target::ofPage(*this));
    const settings::Target &target = run.target();
    for (int j = 0; j < int(marked.size()) && !run.portFailed(); ++j) {
        if (!marked[size_t(j)])
            continue;
        QLineEdit *box = TextCH[size_t(j)];
        // A value is sent in its output's form: without the output type that the card reported,
        // or when the text gives no value of that form, the box keeps its mark and is not sent.
        const QString type = controlTag(LabCHunit[size_t(j)]);
        if (type.isEmpty())
            continue;
        AOtype = type;
        QString text = marked[size_t(j)]->left(5);
        const bool number = protocol::isDecimalNumber(text);
        const QString value = FormatAOValue(text, AOtype);
        if (!number || !isCardOutputField(value))
            continue;
        const bool accepted = run.send(QLatin1Char('#') + target.address + QLatin1Char('S') +
                                       target.slot + QLatin1Char('C') + QString::number(j) + value)
                                  .isData();
        // The mark goes only with a value the card took; a refused or unanswered one stays
        // marked (and the live-data loop leaves it), also where a page built again since the
        // press has cleared the marks. A key typed into the box since the press is the user's:
        // the box keeps it, marked, for the next Send.
        if (mayFill(box))
            setControlTag(box, accepted ? QString() : kChangedMark);
    }
}

void FormMain::openCalibration(const QString &mode)
{
    // The window talks to the page's module through this window's exchange, for as long as it
    // is open: it is an action of this window, opened on the page the button went down on.
    const commlink::Action action = beginPress([this, mode] { openCalibration(mode); });
    if (!action)
        return;
    // The window reads its mode when it is shown: it is loaded first, so that loading does
    // not clear it.
    FormCalibration *window = FormCalibration::instance();
    window->load();
    window->Tag = mode;
    window->showModal();
    // Calibrating drives the output: a step goes on from what the module holds afterwards.
    pageOutputs.position.reset();
}

void FormMain::CmdLED_Click()
{
    // As the calibration window: an action of this window on the page the button went down on.
    const commlink::Action action = beginPress([this] { CmdLED_Click(); });
    if (!action)
        return;
    FormLED::instance()->showModal();
}

namespace settings {

void wireOutputs(FormMain &main)
{
    for (int i = 0; i < int(main.ADIO.size()); ++i)
        main.connectLamp(main.ADIO[size_t(i)], [&main, i] { main.ADIO_Click(i); });
    QObject::connect(main.CmdAOsend, &QPushButton::clicked, &main, &FormMain::CmdAOsend_Click);
    QObject::connect(main.CmdSendAO, &QPushButton::clicked, &main, &FormMain::CmdSendAO_Click);
    QObject::connect(main.CmdSlotSendAO, &QPushButton::clicked, &main,
                     &FormMain::CmdSlotSendAO_Click);

    // The calibration buttons of the module, card and channel pages and their modes.
    const std::array<std::pair<QPushButton *, const char *>, 15> openers{{
        {main.CmdGZero, "Zero"},
        {main.CmdGSpan, "Span"},
        {main.CmdGCJC, "CJC"},
        {main.CmdG0V, "0V"},
        {main.CmdG10V, "10V"},
        {main.CmdGStartup, "Start"},
        {main.CmdAIZero, "Zero"},
        {main.CmdAISpan, "Span"},
        {main.CmdAICJC, "CJC"},
        {main.CmdAO4mA, "4mA"},
        {main.CmdAO20mA, "20mA"},
        {main.CmdAOStartup, "Start"},
        {main.CmdSZero, "Zero"},
        {main.CmdSSpan, "Span"},
        {main.CmdSCJC, "CJC"},
    }};
    for (const auto &[button, mode] : openers) {
        const QString calibration = QString::fromLatin1(mode);
        QObject::connect(button, &QPushButton::clicked, &main,
                         [&main, calibration] { main.openCalibration(calibration); });
    }
    QObject::connect(main.CmdLED, &QPushButton::clicked, &main, &FormMain::CmdLED_Click);
}

} // namespace settings
