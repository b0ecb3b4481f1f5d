// The alarm of the single-reading input modules: its Update writes the mode and the high and
// low limits, each limit a seven-character field; the clear buttons clear a latched alarm and
// the event counter.

#include "app/FormMain.h"
#include "protocol/CodeTables.h"
#include "protocol/Conversions.h"
#include "protocol/SettingsCommands.h"
#include "settings/SettingsRun.h"
#include "settings/Wiring.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// The alarm frame as the page shows it, with the input range its limits are formatted for and
// the module's range as the page knew it.
struct AlarmFrame
{
    int mode = -1;
    QString high;
    QString low;
    int rangeIndex = -1;
    QString pressedOn;
};

AlarmFrame alarmFrame(const FormMain &main)
{
    return {main.CmdAlarmsetting->currentIndex(), main.TextHighValue->text(),
            main.TextLowValue->text(), main.CmbRange->currentIndex(), main.settingsPressedOn()};
}

} // namespace

void FormMain::CmdAlarmUpdata_Click()
{
    // The frame as it stood at the press, whatever a page built again since shows.
    const auto [action, frame] = beginPressTaking(alarmFrame, [this] { CmdAlarmUpdata_Click(); });
    if (!action)
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    const std::optional<QString> mode = protocol::moduleAlarmModeCommand(frame.mode);
    QString highText = frame.high;
    QString lowText = frame.low;
    const int rangeIndex = frame.rangeIndex;

    settings::beginUpdate(
        *this, QStringLiteral("Now Alarm setting is processing , Please wait moment...."));
    // The limits are typed in the units of the input range the page knew at the press: another
    // exchange may have changed the module's range since the page read it.
    const ReadSettings range = knowReadSettings(frame.pressedOn);
    if (range == ReadSettings::PortFailed)
        return;
    settings::Run run(*this, target);
    const auto pointerBack = qScopeGuard([this] { unsetCursor(); });
    const QString prefix = QLatin1Char('@') + target.address;

    // Without a mode chosen nothing is sent, and so nothing is judged.
    if (mode)
        run.step(prefix + *mode, QStringLiteral("Alarm state setting error !"),
                 QStringLiteral("Alarm state setting error"));

    const double high = leadingValue(highText);
    const double low = leadingValue(lowText);
    if (low < high) {
        // Limits inside the input range are formatted for it; others go as typed, which
        // must already be a seven-character field.
        if (const auto digits = protocol::moduleAlarmDigits(target.model, rangeIndex, high, low)) {
            highText = FormatSignedValue(*digits, float(high));
            lowText = FormatSignedValue(*digits, float(low));
        }
        const std::array<std::pair<const char *, const QString *>, 2> limits{
            {{"HI", &highText}, {"LO", &lowText}}};
        const std::array<std::pair<QString, QString>, 2> boxes{
            {{QStringLiteral("High Alarm Limit setting error !"),
              QStringLiteral("High Alarm Limit setting error")},
             {QStringLiteral("Low Alarm Limit setting error !"),
              QStringLiteral("Low Alarm Limit setting error")}}};
        for (size_t i = 0; i < limits.size(); ++i) {
            const QString &field = *limits[i].second;
            // Typed in the units of a range the module no longer holds, or of one it could not
            // tell: not sent.
            if (range == ReadSettings::AsRead && protocol::isSevenCharacterLimit(field))
                run.step(prefix + QLatin1String(limits[i].first) + field, boxes[i].first,
                         boxes[i].second);
            else
                run.withheld(boxes[i].first, boxes[i].second);
        }
    } else if (!run.portFailed()) {
        settings::criticalBox(QStringLiteral("High Alarm Limit Value < Low Alarm Limit value"),
                              QStringLiteral("Alarm Limit setting error !"));
    }
    // Limits withheld for a range the module no longer holds, and no mode chosen: the press has
    // sent nothing, and no box says it is complete.
    if (!mode && low < high && range != ReadSettings::AsRead) {
        unsetCursor();
        if (!run.portFailed())
            settings::rebuildPage(*this);
        return;
    }
    const QString complete = QStringLiteral("Alarm setting is complete !");
    settings::finishUpdate(run, complete, complete);
}

namespace {

// A clear: one command, its reply not looked at; polling shows the effect.
void sendClear(FormMain &main, const char *command)
{
    const commlink::Action action = main.beginPress([&main, command] { sendClear(main, command); });
    if (!action)
        return;
    const settings::Target target = settings::Target::ofPage(main);
    settings::Run(main, target).send(QLatin1Char('@') + target.address + QLatin1String(command));
}

} // namespace

void FormMain::CmdClearLatch_Click()
{
    sendClear(*this, "CA");
}

void FormMain::CmdClearCount_Click()
{
    sendClear(*this, "CE");
}

void FormMain::CmdCClearLatch_Click()
{
    sendClear(*this, "CA");
}

namespace settings {

void wireModuleAlarm(FormMain &main)
{
    QObject::connect(main.CmdAlarmUpdata, &QPushButton::clicked, &main,
                     &FormMain::CmdAlarmUpdata_Click);
    QObject::connect(main.CmdClearLatch, &QPushButton::clicked, &main,
                     &FormMain::CmdClearLatch_Click);
    QObject::connect(main.CmdClearCount, &QPushButton::clicked, &main,
                     &FormMain::CmdClearCount_Click);
    QObject::connect(main.CmdCClearLatch, &QPushButton::clicked, &main,
                     &FormMain::CmdCClearLatch_Click);
}

} // namespace settings
