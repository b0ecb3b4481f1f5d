// The counter/frequency modules' page: the counter frame that shows one counter's settings as
// the module holds them, the digital filter switch, the counter clears and the start/stop
// options.

#include "app/FormMain.h"
#include "protocol/Conversions.h"
#include "protocol/ModelInfo.h"
#include "settings/SettingsRun.h"
#include "settings/Wiring.h"
#include "widgets/DIO.h"
#include "widgets/FrameTitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Eight hexadecimal digits at character 4 of an accepted reply, as unsigned decimal text.
std::optional<QString> counterValue(const protocol::Reply &reply)
{
    if (!reply.isAccepted())
        return std::nullopt;
    const std::optional<quint32> value = reply.hexField(4, 8);
    if (!value)
        return std::nullopt;
    return QString::number(*value);
}

// One counter's settings as the module gave them: each from an accepted reply, or none.
struct CounterSettings
{
    std::optional<QString> max;
    std::optional<int> modeFlags; // "@AADI": the K394's preset flags, the alarm mode
    std::optional<QString> presetValue;
    std::optional<QString> initialValue;
};

// K394: the preset flags, the initial value and the preset value of counter n.
void readPresetMode(settings::Run &run, int n, CounterSettings &read)
{
    const QString at = QLatin1Char('@') + run.target().address;
    const protocol::Reply state = run.send(at + QStringLiteral("DI"));
    read.modeFlags = state.isAccepted() ? state.hexDigit(4) : std::nullopt;
    read.initialValue = counterValue(run.send(at + QLatin1Char('G') + QString::number(n)));
    read.presetValue =
        counterValue(run.send(at + (n == 0 ? QStringLiteral("RP") : QStringLiteral("RA"))));
}

// K394D, K394N: the alarm mode of the module, with the alarm values on counter 0.
void readAlarmMode(settings::Run &run, int n, CounterSettings &read)
{
    const QString at = QLatin1Char('@') + run.target().address;
    const protocol::Reply state = run.send(at + QStringLiteral("DI"));
    read.modeFlags = state.isAccepted() ? state.hexDigit(4) : std::nullopt;
    if (n == 0) {
        read.presetValue = counterValue(run.send(at + QStringLiteral("RP")));
        read.initialValue = counterValue(run.send(at + QStringLiteral("RA")));
    }
}

// A value read back, into a box the user has not changed since the press (mayFill).
void setText(FormMain &main, QLineEdit *box, const std::optional<QString> &value)
{
    if (value && main.mayFill(box))
        box->setText(*value);
}

void showPresetMode(FormMain &main, int n, const CounterSettings &read)
{
    if (read.modeFlags) {
        const bool preset = (*read.modeFlags >> n) & 1;
        if (main.mayFill(main.CheckPresetMode))
            main.CheckPresetMode->setChecked(preset);
        DIO *lamp = main.CounterDO[size_t(n)];
        lamp->setCaption(preset ? QStringLiteral("CH %1").arg(n) : QStringLiteral("DO &%1").arg(n));
        lamp->setEnabled(!preset);
    }
    setText(main, main.TextCIV, read.initialValue);
    setText(main, main.TextCPV, read.presetValue);
    main.CheckPresetMode->show();
    main.CmbFC0Amode->hide();
    main.Labmode->setText(QStringLiteral("Preset &mode :"));
    main.LabHvalue->setText(QStringLiteral("Preset &value :"));
    main.LabHHvalue->setText(QStringLiteral("&Initial value :"));
    for (QWidget *w : {static_cast<QWidget *>(main.Labmode), static_cast<QWidget *>(main.LabHvalue),
                       static_cast<QWidget *>(main.LabHHvalue),
                       static_cast<QWidget *>(main.TextCPV), static_cast<QWidget *>(main.TextCIV)})
        w->show();
}

void showAlarmMode(FormMain &main, int n, const CounterSettings &read)
{
    if (const std::optional<int> mode = read.modeFlags; mode && *mode <= 2) {
        if (main.mayFill(main.CmbFC0Amode))
            main.CmbFC0Amode->setCurrentIndex(*mode);
        if (*mode == 0) {
            main.CounterDO[0]->setCaption(QStringLiteral("DO &0"));
            main.CounterDO[1]->setCaption(QStringLiteral("DO &1"));
            main.CmdCClearLatch->hide();
        } else {
            main.CounterDO[0]->setCaption(QStringLiteral("HIGH"));
            main.CounterDO[1]->setCaption(QStringLiteral("HIHI"));
            main.CounterDO[0]->setEnabled(false);
            main.CounterDO[1]->setEnabled(false);
            main.CmdCClearLatch->setVisible(*mode == 2);
        }
    }
    const std::initializer_list<QWidget *> settingsOfCounter0{
        main.Labmode, main.LabHvalue, main.LabHHvalue, main.TextCPV, main.TextCIV};
    if (n == 0) {
        setText(main, main.TextCPV, read.presetValue);
        setText(main, main.TextCIV, read.initialValue);
        main.CheckPresetMode->hide();
        main.CmbFC0Amode->show();
        main.Labmode->setText(QStringLiteral("&Alarm mode :"));
        main.LabHvalue->setText(QStringLiteral("&High alarm value :"));
        main.LabHHvalue->setText(QStringLiteral("H&iHi alarm value :"));
        for (QWidget *w : settingsOfCounter0)
            w->show();
    } else {
        main.CmbFC0Amode->hide();
        main.CheckPresetMode->hide();
        for (QWidget *w : settingsOfCounter0)
            w->hide();
    }
}

// What a box showed before the click that the box has just taken: a two-state box toggles,
// a box that can show the greyed state steps on from off to greyed to on.
Qt::CheckState stateBeforeClick(const QCheckBox &box)
{
    switch (box.checkState()) {
    case Qt::Checked:
        return box.isTristate() ? Qt::PartiallyChecked : Qt::Unchecked;
    case Qt::PartiallyChecked:
        return Qt::Unchecked;
    case Qt::Unchecked:
        break;
    }
    return Qt::Checked;
}

} // namespace

void FormMain::CmdCounterSet_Click(int Index)
{
    const commlink::Action action = beginPress([this, Index] { CmdCounterSet_Click(Index); });
    if (!action)
        return;
    readCounterFrame(Index, true);
}

void FormMain::readCounterFrame(int Index, bool chosen)
{
    if (Index != 0 && Index != 1)
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    settings::Run run(*this, target);
    const QString dollar = QLatin1Char('$') + target.address;
    const QString n = QString::number(Index);
    // The frame shows the counter it showed, with its values, until every read is done: a
    // press made while the counter is read (window messages run in the reads' waits) acts on
    // the frame it was made in, as the user sees it, never on one half read. A port fault ends
    // the reads with its box, and the frame stays on the counter whose values it shows.
    std::optional<int> runState; // the option of the counter's run state
    const auto goOver = [this, Index, chosen, &runState] {
        // The frame goes over to the counter now: what was typed while the choice was held or
        // read was typed into the other counter's frame, and goes with it (a press made there
        // carries it). The reload after an Update keeps what was typed since its press.
        if (chosen)
            takesEffectNow();
        widgets::setFrameTitle(FrameFC, QStringLiteral("Counter %1").arg(Index));
        if (runState) {
            const QSignalBlocker quiet0(OptionCch0S[0]);
            const QSignalBlocker quiet1(OptionCch0S[1]);
            OptionCch0S[size_t(*runState)]->setChecked(true);
        }
    };

    // The run state selects its option, whose handler writes it back to the counter: the
    // state goes back now, and the option shows it with the rest of the frame.
    const protocol::Reply state = run.send(dollar + QLatin1Char('5') + n);
    if (const auto c = state.isAccepted() ? state.at(4) : std::nullopt) {
        if (*c == QLatin1Char('0') || *c == QLatin1Char('1')) {
            runState = *c == QLatin1Char('1') ? 1 : 0;
            if (!OptionCch0S[size_t(*runState)]->isChecked())
                writeRunState(n, *runState);
        }
    }
    if (lastExchangePortFailed())
        return;
    CounterSettings read;
    read.max = counterValue(run.send(dollar + QLatin1Char('3') + n));
    // The models with an LED display have a module alarm; the other one a preset mode per
    // counter.
    const protocol::ModelInfo *model = protocol::modelInfo(target.model);
    const bool modeRead =
        model && model->family == protocol::ModelFamily::Counter && !run.portFailed();
    if (modeRead) {
        if (model->led)
            readAlarmMode(run, Index, read);
        else
            readPresetMode(run, Index, read);
    }

    if (run.portFailed())
        return;
    goOver();
    setText(*this, TextCMax, read.max);
    if (modeRead) {
        if (model->led)
            showAlarmMode(*this, Index, read);
        else
            showPresetMode(*this, Index, read);
    }
    FrameFC->show();
}

void FormMain::CheckFilter_Click()
{
    // The user's click gives the filter on or off; only the module's read-back shows it
    // undecided (greyed). From greyed or off a click turns it on, from on it turns it off, so
    // every click sends the other state than the one before it.
    const Qt::CheckState before = stateBeforeClick(*CheckFilter);
    setFilterAsClicked(before != Qt::Checked, before);
}

void FormMain::setFilterAsClicked(bool on, Qt::CheckState before)
{
    const auto caption = [](bool enabled) {
        return enabled ? QStringLiteral("Enable") : QStringLiteral("Disable");
    };
    // The box shows `state`; the greyed state only when the module's was undecided.
    const auto show = [this, &caption](Qt::CheckState state) {
        const QSignalBlocker quiet(CheckFilter);
        CheckFilter->setTristate(state == Qt::PartiallyChecked);
        CheckFilter->setCheckState(state);
        CheckFilter->setText(caption(state == Qt::Checked));
    };
    // Held, the click is carried out as it was made: the state it asked for, whatever the
    // box shows by then.
    const commlink::Action action =
        beginPress([this, on] { setFilterAsClicked(on, CheckFilter->checkState()); });
    if (!action) {
        // The box shows the module's state until the click is carried out.
        show(before);
        return;
    }
    show(on ? Qt::Checked : Qt::Unchecked);
    const settings::Target target = settings::Target::ofPage(*this);
    settings::Run run(*this, target);
    if (run.send(QLatin1Char('$') + target.address + QLatin1Char('4') +
                 (on ? QLatin1Char('1') : QLatin1Char('0')))
            .isAccepted()) {
        run.waitForDevice();
        return;
    }
    // The module keeps its filter as it was: so does the box.
    show(before);
    if (!run.portFailed())
        settings::criticalBox(QStringLiteral("Digital filter setting error !"),
                              QStringLiteral("Filter setting error"));
}

void FormMain::CmdClear_Click(int Index)
{
    const commlink::Action action = beginPress([this, Index] { CmdClear_Click(Index); });
    if (!action)
        return;
    if (Index != 0 && Index != 1)
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    settings::Run(*this, target)
        .send(QLatin1Char('$') + target.address + QLatin1Char('6') + QString::number(Index));
}

void FormMain::OptionCch0S_Click(int Index)
{
    // The option chosen, in the frame of the counter it was chosen in (a choice carried out
    // after the window was busy is the one made then, whatever the frame shows by now: a
    // counter chosen before it and held with it has gone over to the other counter).
    const auto [action, n] =
        beginPressTaking(settings::counterOfFrame, [this, Index] { OptionCch0S_Click(Index); });
    if (!action)
        return;
    writeRunState(n, Index);
}

void FormMain::writeRunState(const QString &n, int Index)
{
    // Only a counter's digit makes the command.
    if (n != QLatin1String("0") && n != QLatin1String("1"))
        return;
    const QString run = Index == 1 ? QStringLiteral("1") : QStringLiteral("0");
    const settings::Target target = settings::Target::ofPage(*this);
    settings::Run exchanges(*this, target);
    const QString dollar = QLatin1Char('$') + target.address + QLatin1Char('5');
    exchanges.send(dollar + n + run);
    exchanges.waitForDevice();
    const protocol::Reply state = exchanges.send(dollar + n);
    // A reply without its state digit (its checksum aside) leaves the label.
    const QString data = state.isAccepted() ? state.data(target.checksum) : QString();
    if (data.isEmpty())
        return;
    const bool stopped = data.front() == QLatin1Char('0');
    LabFCs[n == QLatin1String("1") ? 1 : 0]->setText(stopped ? QStringLiteral("STOP")
                                                             : QStringLiteral("START"));
    // A state the counter refused leaves the options showing it: they show the counter's own
    // again (so that the user can choose the refused one again), while the frame still shows
    // that counter. An option clicked meanwhile is a press of its own, which shows its state
    // when it is carried out.
    QRadioButton *shown = OptionCch0S[stopped ? 0 : 1];
    if (shown->isChecked() || settings::counterOfFrame(*this) != n)
        return;
    const QSignalBlocker quiet0(OptionCch0S[0]);
    const QSignalBlocker quiet1(OptionCch0S[1]);
    shown->setChecked(true);
}

namespace settings {

QString counterOfFrame(const FormMain &main)
{
    return main.FrameFC->title().right(1);
}

void wireCounterSettings(FormMain &main)
{
    for (int i = 0; i < 2; ++i) {
        QObject::connect(main.CmdCounterSet[size_t(i)], &QPushButton::clicked, &main,
                         [&main, i] { main.CmdCounterSet_Click(i); });
        QObject::connect(main.CmdClear[size_t(i)], &QPushButton::clicked, &main,
                         [&main, i] { main.CmdClear_Click(i); });
        // An option that becomes selected, by the user or by the counter read, runs once.
        QObject::connect(main.OptionCch0S[size_t(i)], &QRadioButton::toggled, &main,
                         [&main, i](bool selected) {
                             if (selected)
                                 main.OptionCch0S_Click(i);
                         });
    }
    // Only a toggle by the user (the mouse or Space) switches the filter: the read-back sets
    // the box without sending anything.
    QObject::connect(main.CheckFilter, &QCheckBox::clicked, &main, &FormMain::CheckFilter_Click);
    QObject::connect(main.CmbFC0Amode, &QComboBox::currentIndexChanged, &main,
                     &FormMain::CmbFC0Amode_Click);
}

} // namespace settings
