// The Update buttons of the counter modules' page: the counter frame's settings of one counter
// and the input filter's trigger levels and pulse widths, each setting a command with its own
// failure box; and the input type options, which read the filter back and show the voltage
// controls only for the voltage input.

#include "app/FormMain.h"
#include "pageactions/Wiring.h"
#include "protocol/Conversions.h"
#include "protocol/LiveValues.h"
#include "protocol/ModelInfo.h"
#include "settings/SettingsRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>

namespace pageactions {

namespace {

const QString kFilterErrorTitle = QStringLiteral("Filter setting error");

// One reply-tested step whose value field must be complete: a field that is not sends nothing
// and shows the step's box.
void fieldStep(settings::Run &run, const QString &command, const std::optional<QString> &field,
               const QString &prompt, const QString &title)
{
    if (field)
        run.step(command + *field, prompt, title);
    else
        run.withheld(prompt, title);
}

// The counter frame as the user set it: the counter it shows and its settings.
struct CounterFrame
{
    QString counter;
    QString max;
    QString first;
    QString second;
    Qt::CheckState preset = Qt::Unchecked;
    int alarmMode = -1;
};

CounterFrame counterFrame(const FormMain &main)
{
    return {settings::counterOfFrame(main),
            main.TextCMax->text(),
            main.TextCPV->text(),
            main.TextCIV->text(),
            main.CheckPresetMode->checkState(),
            main.CmbFC0Amode->currentIndex()};
}

// The filter frame as the user set it: the trigger levels where the frame shows them (the
// voltage input), and the minimum widths.
struct FilterFrame
{
    std::optional<QString> high;
    std::optional<QString> low;
    QString highWidth;
    QString lowWidth;
};

FilterFrame filterFrame(const FormMain &main)
{
    FilterFrame frame{std::nullopt, std::nullopt, main.TextHW->text(), main.TextLW->text()};
    if (main.TextHV->isVisibleTo(main.FrameFCf))
        frame.high = main.TextHV->text();
    if (main.TextLV->isVisibleTo(main.FrameFCf))
        frame.low = main.TextLV->text();
    return frame;
}

// A count of 0 to 4294967295 as eight hexadecimal digits.
std::optional<QString> countField(const QString &text)
{
    const QString hex = DecToHex32(text);
    if (hex.size() != 8)
        return std::nullopt;
    return hex;
}

// A trigger level of 0 to 9.9 V with at most one decimal, in tenths: "2.4" 24, "3" 30, ".5" 05.
std::optional<QString> levelField(const QString &text)
{
    static const QRegularExpression level(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]?(\\.[0-9]?)?")));
    if (!level.match(text).hasMatch() ||
        !text.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return std::nullopt;
    const QString code = DecimalTextToCode(text);
    if (code.size() != 2)
        return std::nullopt;
    return code;
}

// A minimum width of up to five digits, padded with "0" to five (an empty box gives 00000).
std::optional<QString> widthField(const QString &text)
{
    if (text.size() > 5)
        return std::nullopt;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return text.rightJustified(5, QLatin1Char('0'));
}

// The filter's four values as the module holds them; a read that fails or whose value field
// is not a number leaves its box.
void readFilterBack(FormMain &main, settings::Run &run)
{
    const QString dollar = QLatin1Char('$') + run.target().address;
    const bool checksum = run.target().checksum;
    const auto field = [&](const char *body) -> std::optional<QString> {
        const protocol::Reply reply = run.send(dollar + QLatin1String(body));
        if (!reply.isAccepted())
            return std::nullopt;
        const QString value = reply.data(checksum);
        static const QRegularExpression number(
            QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
        if (!number.match(value).hasMatch())
            return std::nullopt;
        return value;
    };
    // A box the user has changed since the press keeps what the user typed (mayFill).
    for (const auto &[body, box] : {std::pair{"0H", main.TextHW}, std::pair{"0L", main.TextLW}}) {
        if (const auto value = field(body); value && main.mayFill(box))
            box->setText(*value);
    }
    for (const auto &[body, box] : {std::pair{"1H", main.TextHV}, std::pair{"1L", main.TextLV}}) {
        if (const auto value = field(body)) {
            if (const auto volts = protocol::dividedDecimalText(*value, 1);
                volts && main.mayFill(box))
                box->setText(*volts);
        }
    }
}

// How deep OptionFSel_Click runs inside itself: the input type the module reports may select
// the other option, whose run is the last one (a module that flips its type on every read
// would otherwise make the runs nest for ever).
int inputTypeDepth = 0;

} // namespace

void wireCounterUpdate(FormMain &main)
{
    QObject::connect(main.ComCUpdata, &QPushButton::clicked, &main, &FormMain::ComCUpdata_Click);
    QObject::connect(main.ComFUpdata, &QPushButton::clicked, &main, &FormMain::ComFUpdata_Click);
    for (int i = 0; i < int(main.OptionFSel.size()); ++i) {
        // One run per selection change: the option turned off does not run it.
        QObject::connect(main.OptionFSel[size_t(i)], &QRadioButton::toggled, &main,
                         [&main, i](bool selected) {
                             if (selected)
                                 main.OptionFSel_Click(i);
                         });
    }
}

} // namespace pageactions

void FormMain::ComCUpdata_Click()
{
    // What the user set, as it stood at the click, with the counter of the frame it was set in.
    const auto [action, frame] =
        beginPressTaking(pageactions::counterFrame, [this] { ComCUpdata_Click(); });
    if (!action)
        return;
    NowStatus(QStringLiteral("Now Counter setting is processing , Please wait moment...."));
    const settings::Target target = settings::Target::ofPage(*this);
    const protocol::ModelInfo *model = protocol::modelInfo(target.model);
    const bool alarmModule = model && model->led; // K394D, K394N; else the K394's presets
    const QString &n = frame.counter;
    const QString &max = frame.max;
    const QString &first = frame.first;
    const QString &second = frame.second;
    const Qt::CheckState preset = frame.preset;
    const int alarmMode = frame.alarmMode;

    setCursor(Qt::WaitCursor);
    settings::Run run(*this, target);
    const QString dollar = QLatin1Char('$') + target.address;
    const QString at = QLatin1Char('@') + target.address;
    const QString maxTitle = QStringLiteral("Maximum Counter Value setting error");
    const QString limitTitle = QStringLiteral("Alarm Limit setting error");
    const QString initialTitle = QStringLiteral("Initial Counter Value setting error");
    using pageactions::countField;
    using pageactions::fieldStep;
    if (n == QLatin1String("0") || n == QLatin1String("1")) {
        const QString counter = QStringLiteral("Counter ") + n;
        fieldStep(run, dollar + QLatin1Char('3') + n, countField(max),
                  counter + QStringLiteral(" Maximum Value setting error !"), maxTitle);
        if (!alarmModule) {
            fieldStep(run,
                      at + (n == QLatin1String("0") ? QStringLiteral("PA") : QStringLiteral("SA")),
                      countField(first), counter + QStringLiteral(" Alarm Limit setting error !"),
                      limitTitle);
            fieldStep(run, at + QLatin1Char('P') + n, countField(second),
                      counter + QStringLiteral(" Initial Value setting error !"), initialTitle);
            if (n == QLatin1String("0"))
                CheckPresetMode->show();
            if (preset != Qt::PartiallyChecked)
                run.send(at +
                         (preset == Qt::Checked ? QStringLiteral("EA") : QStringLiteral("DA")) + n);
        } else if (n == QLatin1String("0")) {
            fieldStep(run, at + QStringLiteral("PA"), countField(first),
                      QStringLiteral("Counter 0 Alarm Low Limit setting error !"), limitTitle);
            fieldStep(run, at + QStringLiteral("SA"), countField(second),
                      QStringLiteral("Counter 0 Alarm High Limit setting error !"), limitTitle);
            static const std::array<const char *, 3> kModes{"DA", "EAM", "EAL"};
            if (alarmMode >= 0 && alarmMode < int(kModes.size()))
                run.send(at + QLatin1String(kModes[size_t(alarmMode)]));
        }
    }
    // The frame shows what the module took, unless the user has moved to another page or has
    // chosen the other counter since the click.
    if (!run.portFailed() && PageKey() == target.key &&
        (n == QLatin1String("0") || n == QLatin1String("1")) &&
        settings::counterOfFrame(*this) == n)
        readCounterFrame(n.toInt(), false);
    unsetCursor();
    if (!run.portFailed())
        settings::informationBox(QStringLiteral("Counter setting is complete !"),
                                 QStringLiteral("Counter setting is complete !"));
}

void FormMain::ComFUpdata_Click()
{
    // The frame as it stood at the click: an input type chosen before it and held with it
    // reads the module's widths into the boxes first.
    const auto [action, frame] =
        beginPressTaking(pageactions::filterFrame, [this] { ComFUpdata_Click(); });
    if (!action)
        return;
    NowStatus(QStringLiteral("Now Configuration is processing , Please wait moment...."));
    const settings::Target target = settings::Target::ofPage(*this);
    const QString dollar = QLatin1Char('$') + target.address;
    settings::Run run(*this, target);
    using pageactions::fieldStep;
    const QString &title = pageactions::kFilterErrorTitle;
    if (frame.high)
        fieldStep(run, dollar + QStringLiteral("1H"), pageactions::levelField(*frame.high),
                  QStringLiteral("Non-isolated High Trigger Level setting error !"), title);
    if (frame.low)
        fieldStep(run, dollar + QStringLiteral("1L"), pageactions::levelField(*frame.low),
                  QStringLiteral("Non-isolated Low Trigger Level setting error !"), title);
    fieldStep(run, dollar + QStringLiteral("0H"), pageactions::widthField(frame.highWidth),
              QStringLiteral("Min Input Single Width at High Level setting error !"), title);
    fieldStep(run, dollar + QStringLiteral("0L"), pageactions::widthField(frame.lowWidth),
              QStringLiteral("Min Input Single Width at Low Level setting error !"), title);
    pageactions::readFilterBack(*this, run);
    if (!run.portFailed())
        settings::informationBox(QStringLiteral("Filter setting is complete !"),
                                 QStringLiteral("Filter setting is complete !"));
}

void FormMain::OptionFSel_Click(int Index)
{
    if (Index < 0 || Index > 1)
        return;
    const commlink::Action action = beginPress([this, Index] { OptionFSel_Click(Index); });
    if (!action)
        return;
    ++pageactions::inputTypeDepth;
    const auto leave = qScopeGuard([] { --pageactions::inputTypeDepth; });
    const settings::Target target = settings::Target::ofPage(*this);
    const QString dollar = QLatin1Char('$') + target.address + QLatin1Char('B');
    settings::Run run(*this, target);
    // The option chosen (a choice carried out after the window was busy is the one made then,
    // whatever the options show by now).
    run.send(dollar + (Index == 1 ? QLatin1Char('1') : QLatin1Char('0')));

    // The type the module took selects its option; that selection runs this handler once
    // more, unless this run is already such a nested one.
    const protocol::Reply type = run.send(dollar);
    if (const auto c = type.isAccepted() ? type.at(4) : std::nullopt) {
        if (*c == QLatin1Char('0') || *c == QLatin1Char('1')) {
            QRadioButton *reported = OptionFSel[*c == QLatin1Char('1') ? 1 : 0];
            if (pageactions::inputTypeDepth > 1) {
                const QSignalBlocker quiet0(OptionFSel[0]);
                const QSignalBlocker quiet1(OptionFSel[1]);
                reported->setChecked(true);
            } else {
                reported->setChecked(true);
            }
        }
    }
    pageactions::readFilterBack(*this, run);

    // The voltage controls follow the option finally selected.
    const bool voltage = !OptionFSel[1]->isChecked();
    for (QWidget *w :
         std::initializer_list<QWidget *>{LabTTLH, LabTTLL, LabTTLHu, LabTTLLu, TextHV, TextLV})
        w->setVisible(voltage);
    if (voltage)
        ComFUpdata->show();
    else if (CmbRange->currentIndex() == 1)
        ComFUpdata->hide();
}
