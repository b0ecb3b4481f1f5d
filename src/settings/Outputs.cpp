// Controls that set outputs at once, one command each, without a reply test: the output lamps
// of the single-reading modules, the Send buttons of the analog output values (which press
// Enter in their box), and the buttons that open the calibration and LED windows.

#include "app/FormMain.h"
#include "pages/LivePolling.h"
#include "pages/PollDisplay.h"
#include "platform/Form.h"
#include "protocol/Calibration.h"
#include "protocol/CodeTables.h"
#include "protocol/Conversions.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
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
#include <bitset>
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

// The analog output's scale by AOtype: slider positions per unit of the value, the value of
// position 0, and the last position, the top of the range. nullopt for the hexadecimal format
// and an unknown type.
struct OutputScale
{
    int perUnit;  // positions per unit (mA, V or %)
    int offset;   // the value at position 0, in units
    int decimals; // of the value text
    int top;      // the position of the range's highest value
};
std::optional<OutputScale> outputScale(const QString &type)
{
    if (type == QLatin1String("00"))
        return OutputScale{200, 0, 3, 4000};
    if (type == QLatin1String("01"))
        return OutputScale{200, 4, 3, 3200};
    if (type == QLatin1String("02"))
        return OutputScale{500, 0, 3, 5000};
    if (type.startsWith(QLatin1Char('1')))
        return OutputScale{100, 0, 2, 10000};
    return std::nullopt;
}

bool hexadecimalOutput(const QString &type)
{
    return type.startsWith(QLatin1Char('2'));
}

// A type whose values the output commands can format.
bool knownOutputType(const QString &type)
{
    return hexadecimalOutput(type) || outputScale(type);
}

// The output value of slider position `position` for output type `type`, as it is shown and
// sent; nothing for a type of no row.
std::optional<QString> outputValueText(int position, const QString &type)
{
    QString value;
    if (hexadecimalOutput(type)) {
        value = QString::number(position, 16).toUpper();
    } else if (const auto scale = outputScale(type)) {
        // In units of the last decimal: 1000 / perUnit thousandths per position, or one
        // hundredth per position for percent.
        qint64 unit = 1;
        for (int i = 0; i < scale->decimals; ++i)
            unit *= 10;
        value = decimalText(qint64(position) * unit / scale->perUnit + scale->offset * unit,
                            scale->decimals);
    } else {
        return std::nullopt;
    }
    return FormatAOValue(value, type);
}

// The slider position of a typed value for output type `type`, to the nearest position:
// hexadecimal digits for the hexadecimal format, else a decimal number in the type's units.
// Nothing for a text that is no such value, or a type of no row.
std::optional<qint64> typedPosition(const QString &text, const QString &type)
{
    if (hexadecimalOutput(type)) {
        if (const std::optional<quint32> value = protocol::parseHexText(text))
            return qint64(*value);
        return std::nullopt;
    }
    const auto scale = outputScale(type);
    if (!scale || !protocol::isDecimalNumber(text))
        return std::nullopt;
    const double position = roundHalfEven((leadingValue(text) - scale->offset) * scale->perUnit);
    // Far beyond any range (a value of many digits): the top of a range it exceeds anyway.
    return qint64(std::clamp(position, -1e9, 1e9));
}

// The current ranges' values are milliamperes both: a current is the same value in either.
bool currentRange(const QString &type)
{
    return type == QLatin1String("00") || type == QLatin1String("01");
}

// A value set at slider position `position` on a page of output type `from`, placed on the
// scale of output type `to`: the same position for the same type; the position of the same
// current for the other current range, where that range holds it. Nothing where the types
// differ otherwise: a voltage is no current, and a percentage or hexadecimal value is a share
// of its own range.
std::optional<qint64> positionIn(qint64 position, const QString &from, const QString &to)
{
    if (from == to)
        return position;
    const auto then = outputScale(from);
    const auto now = outputScale(to);
    if (!then || !now || !currentRange(from) || !currentRange(to))
        return std::nullopt;
    // Both current ranges count the same positions per milliampere up to 20 mA: only the current
    // of position 0 differs.
    const qint64 at = position + qint64(then->offset - now->offset) * now->perUnit;
    if (at < 0 || at > now->top)
        return std::nullopt;
    return at;
}

// A value typed beyond the range of output type `type`, below it or above it: the text of the
// range's end that it goes out as, on every output page. None for a value inside the range, a
// text that is no value, and a type of no scale.
std::optional<QString> rangeEndOf(const QString &text, const QString &type)
{
    const auto scale = outputScale(type);
    const std::optional<qint64> position = typedPosition(text, type);
    if (!scale || !position)
        return std::nullopt;
    const qint64 end = std::clamp(*position, qint64(0), qint64(scale->top));
    if (end == *position)
        return std::nullopt;
    return outputValueText(int(end), type);
}

// An output value that the page sends (an analog value, an output byte) changes the output,
// nothing of its type or range: the page keeps knowing what it knew of them (every other
// exchange makes it forget).
protocol::Reply sendOutputValue(FormMain &main, settings::Run &run, const QString &command)
{
    const FormMain::PageOutputs known = main.pageOutputs;
    const protocol::Reply reply = run.send(command);
    main.pageOutputs.settingsRead = known.settingsRead;
    main.pageOutputs.channelTypesRead = known.channelTypesRead;
    return reply;
}

// A value that a press carried has no place on the page as it stands (its range changed since
// the press): nothing is sent, and the page shows the module's output instead of it, read first
// where the page has not read it since it was built. The output box holds nothing left to send
// in the units it was typed in.
void showModuleOutput(FormMain &main)
{
    if (main.mayFill(main.TextAnalogOut))
        setControlTag(main.TextAnalogOut, QString());
    const std::optional<int> position = pages::readOutputFirst(main);
    const std::optional<QString> text =
        position ? outputValueText(*position, main.AOtype) : std::nullopt;
    if (!text)
        return; // the loop shows the output once it reads it
    if (main.mayFill(main.TextAnalogOut))
        main.TextAnalogOut->setText(*text);
    if (main.mayFill(main.Slider1))
        pages::showOutputOnSlider(main, *text);
}

// A key in an output box. Enter is a press, with the value the box held when it was pressed.
// Any other key is the user's typing, which the box's rule judges: an edit it lets through marks
// the box itself (pages::markUserEdits), and the loop leaves a marked box until a press sends it;
// a key that edits nothing marks and pauses nothing (the action is empty).
// `take` gives what the press carries, read off the page when it is made.
template <typename Take>
auto enterPress(FormMain &main, int key, Take take, void (FormMain::*handler)(int &))
{
    using Press = decltype(main.beginPressTaking(take, {}));
    if (key != widgets::kEnterKey)
        return Press{};
    return main.beginPressTaking(take, [&main, handler] {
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

// Whether the page's module has the calibration point of `mode` where it holds `settings`
// (settingsPressedOn): the 4 and 20 mA points are a current output range's, whatever its
// format; the cold junction a thermocouple range's. Every range has the other points.
bool hasCalibrationPoint(const protocol::NodeKey &node, const protocol::ModelInfo &model,
                         protocol::CalibrationMode mode, const QString &settings)
{
    switch (mode) {
    case protocol::CalibrationMode::FourMilliamp:
    case protocol::CalibrationMode::TwentyMilliamp: {
        // An output type's second digit is its range.
        const int range = settings.size() == 2 ? settings[1].digitValue() : -1;
        return range >= 0 && range < protocol::kVoltageOutputRangeIndex;
    }
    case protocol::CalibrationMode::Cjc: {
        bool number = false;
        const int index = settings.toInt(&number);
        const std::optional<QString> code = !number ? std::nullopt
                                            : model.isCard()
                                                ? protocol::encodeCardRange(node.model(), index)
                                                : protocol::encodeModuleRange(node.model(), index);
        return model.hasCjc() && code && protocol::coldJunctionRange(*code);
    }
    default:
        return true;
    }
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
        settings::Run run(*this, target);
        pageOutputs.lampsRead =
            sendOutputValue(*this, run,
                            QLatin1Char('@') + target.address + QStringLiteral("DO") + *byte)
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
    const auto [action, text] = enterPress(
        *this, KeyAscii, [](const FormMain &m) { return m.TextAAOv->text(); },
        &FormMain::TextAAOv_KeyPress);
    // An empty box sends nothing: untouched, the loop fills it; emptied by the user, it stays
    // as the user left it.
    if (!action || !protocol::isDecimalNumber(text))
        return;
    // The box's rule keeps what is typed inside the output's range; a value the box was given
    // beyond it (the module's own, shown by the loop) goes out as the range's end, below it as
    // above it.
    const double value = std::clamp(leadingValue(text), 0.0, kExcitationTopVolts);
    const QString field = FormatSignedValue(2, float(value));
    const settings::Target target = settings::Target::ofPage(*this);
    settings::Run run(*this, target);
    sendOutputValue(*this, run, QLatin1Char('$') + target.address + QLatin1Char('7') + field);
    // Sent: the live-data loop shows the module's value again, unless the user has typed
    // since the press.
    if (mayFill(TextAAOv))
        setControlTag(TextAAOv, QString());
}

void FormMain::TextAnalogOut_KeyPress(int &KeyAscii)
{
    // The value typed carries the units the page showed when Enter was pressed.
    const auto [action, typed] = enterPress(
        *this, KeyAscii,
        [](const FormMain &m) {
            return std::pair{m.TextAnalogOut->text(), m.AOtype};
        },
        &FormMain::TextAnalogOut_KeyPress);
    if (!action)
        return;
    const auto &[text, type] = typed;
    // An empty box, a text that is no value, a page that knew no output type: nothing to send.
    const std::optional<qint64> position = typedPosition(text, type);
    if (!position || !knowsReadSettings())
        return;
    if (type == AOtype) {
        // A value beyond the range is sent as the end of the range.
        sendOutputPosition(
            int(std::clamp(*position, qint64(Slider1->minimum()), qint64(Slider1->maximum()))));
        return;
    }
    // The module's range changed since the press (the page's own Update, the terminal, a
    // configuration load): the value goes out only where the new range holds it in the same
    // units.
    if (const std::optional<qint64> now = positionIn(*position, type, AOtype))
        sendOutputPosition(int(*now));
    else
        showModuleOutput(*this);
}

void FormMain::Slider1_Click()
{
    // The position the slider was let go at, in the units the page showed then.
    const auto [action, letGo] = beginPressTaking(
        [](const FormMain &m) {
            return std::pair{m.Slider1->value(), m.AOtype};
        },
        [this] { Slider1_Click(); });
    if (!action || !knowsReadSettings())
        return;
    // Carried out on a page whose range changed since (an Update held it, or the page found the
    // module's range changed by another exchange), the position means the value it showed at
    // the press: sent only where the new range holds it in the same units.
    if (const std::optional<qint64> now = positionIn(letGo.first, letGo.second, AOtype))
        sendOutputPosition(int(*now));
    else
        showModuleOutput(*this);
}

void FormMain::sendOutputPosition(int position)
{
    const std::optional<QString> output = outputValueText(position, AOtype);
    if (!output)
        return;
    // The slider and the box show what is sent, unless the user has moved or typed into them
    // since the press: that is for a later press.
    if (mayFill(Slider1))
        Slider1->setValue(position);
    if (mayFill(TextAnalogOut)) {
        TextAnalogOut->setText(*output);
        setControlTag(TextAnalogOut, QString()); // nothing typed is left unsent
    }
    const settings::Target target = settings::Target::ofPage(*this);
    QString command = QLatin1Char('#') + target.address;
    if (target.slot != QLatin1String("!"))
        command += pages::channelCommand(target.slot, target.channel);
    // The next step goes on from a value the module took; after a refusal, from its own.
    settings::Run run(*this, target);
    if (sendOutputValue(*this, run, command + *output).isData())
        pageOutputs.position = position;
}

void FormMain::sendOutputStep(int by)
{
    if (!knownOutputType(AOtype))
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

// The slot page's output boxes marked as typed and not sent yet, each with its text and the
// output type of its channel (the units it was typed in).
struct MarkedOutput
{
    QString text;
    QString type;
};
using MarkedOutputs = std::array<std::optional<MarkedOutput>, 4>;

MarkedOutputs markedOutputs(const FormMain &main)
{
    MarkedOutputs marked;
    for (size_t j = 0; j < marked.size(); ++j) {
        const QLineEdit *box = main.TextCH[j];
        if (controlTag(box) == kChangedMark && !box->text().isEmpty())
            marked[j] = MarkedOutput{box->text(), controlTag(main.LabCHunit[j])};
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
    // The channels' types as the card holds them, read again where the page has forgotten them
    // or a read went unanswered; a channel whose type the card has not told keeps its value
    // marked.
    if (std::any_of(marked.begin(), marked.end(), [](const auto &m) { return m.has_value(); }) &&
        knowReadSettings() == ReadSettings::PortFailed)
        return;
    const std::bitset<8> typesRead = pageOutputs.channelTypesRead;
    settings::Run run(*this, settings::Target::ofPage(*this));
    const settings::Target &target = run.target();
    for (int j = 0; j < int(marked.size()) && !run.portFailed(); ++j) {
        if (!marked[size_t(j)])
            continue;
        QLineEdit *box = TextCH[size_t(j)];
        // A value is sent in its output's form: without the output type that the card reported,
        // or when the text gives no value of that form, the box keeps its mark and is not sent.
        const QString type = controlTag(LabCHunit[size_t(j)]);
        const QString typedIn = marked[size_t(j)]->type;
        if (type.isEmpty() || !typesRead[size_t(j)])
            continue;
        QString text = marked[size_t(j)]->text.left(5);
        const bool number = protocol::isDecimalNumber(text);
        // On a channel whose range changed since the press (or that had none then), the value
        // goes out only where the new range holds it in the same units; else nothing is sent,
        // and the box is the loop's again, to show the card's output.
        const std::optional<qint64> position = typedPosition(text, typedIn);
        if (number && type != typedIn && !(position && positionIn(*position, typedIn, type))) {
            if (mayFill(box))
                setControlTag(box, QString());
            continue;
        }
        // A value beyond the channel's range goes out as the range's end, below it as above
        // it, as on the output page.
        if (const std::optional<QString> end = number ? rangeEndOf(text, type) : std::nullopt)
            text = *end;
        AOtype = type;
        const QString value = FormatAOValue(text, AOtype);
        if (!number || !isCardOutputField(value))
            continue;
        const bool accepted =
            sendOutputValue(*this, run,
                            QLatin1Char('#') + target.address + QLatin1Char('S') + target.slot +
                                QLatin1Char('C') + QString::number(j) + value)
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
    // is open: it is an action of this window, opened on the page the button went down on. The
    // press carries the range the page knew.
    const auto [action, pressedOn] =
        beginPressTaking([](const FormMain &m) { return m.settingsPressedOn(); },
                         [this, mode] { openCalibration(mode); });
    if (!action)
        return;
    // An output's calibration drives and trims the output in the type the page knows (its
    // range, its data format), and an input's cold junction is a thermocouple range's: read
    // again where another exchange may have changed it. Where the module holds another, the
    // page shows it now, its calibration buttons with it, and the calibration opens only where
    // the module's range has its point as well. A zero or span calibration reads the range
    // itself.
    const protocol::NodeKey node(PageKey());
    const protocol::ModelInfo *model = protocol::modelInfo(node.model());
    const protocol::CalibrationMode point = protocol::calibrationMode(mode);
    const bool output = model && (model->family == protocol::ModelFamily::AnalogOutput ||
                                  model->family == protocol::ModelFamily::OutputCard);
    if (model && (output || point == protocol::CalibrationMode::Cjc)) {
        const ReadSettings known = knowReadSettings(pressedOn);
        if (known == ReadSettings::Unknown || known == ReadSettings::PortFailed)
            return;
        if (!hasCalibrationPoint(node, *model, point, pressedOn) ||
            !hasCalibrationPoint(node, *model, point, settingsPressedOn()))
            return;
    }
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
