// The channel page of a backplane card: the Update button writes the channel's enable bit, its
// high and low alarm and, on the counter card, its counter settings, one command per setting;
// the clear buttons clear a latched alarm or the counter.

#include "app/FormMain.h"
#include "protocol/CodeTables.h"
#include "protocol/ModelInfo.h"
#include "protocol/SettingsCommands.h"
#include "settings/SettingsRun.h"
#include "settings/Wiring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

// One alarm of the channel as the page holds it when the user clicks.
struct AlarmSettings
{
    QChar which; // 'H' or 'L'
    QString title;
    int type = -1;
    int typeCount = 0;
    QString limit;
    bool mapped = false;
    QString outputSlot;
    QString outputChannel;
};

AlarmSettings alarmSettings(QChar which, const QString &title, const QComboBox *type,
                            const QLineEdit *limit, const QCheckBox *mapped,
                            const QLineEdit *outputSlot, const QLineEdit *outputChannel)
{
    return {which,
            title,
            type->currentIndex(),
            type->count(),
            limit->text(),
            mapped->isChecked(),
            outputSlot->text(),
            outputChannel->text()};
}

// The four commands of one alarm (rows 2 to 5, or 6 to 9): mode, enable, limit, output. A row
// whose fields are not complete is not sent; its box says so and the next row goes on. So is a
// limit typed in the units of a range the card no longer holds (`limitUnitsKnown` false).
void sendAlarm(settings::Run &run, const QString &channelPrefix, const AlarmSettings &alarm,
               bool counterCard, bool limitUnitsKnown)
{
    const QString alarmPrefix = channelPrefix + QLatin1Char('A') + alarm.which;
    const bool typeChosen = alarm.type >= 0 && alarm.type < alarm.typeCount;

    if (!counterCard && alarm.type != 0) {
        const QString prompt = QStringLiteral("Alarm state setting error !");
        const std::optional<QString> mode =
            typeChosen ? protocol::alarmModeLetter(alarm.type) : std::nullopt;
        if (mode)
            run.step(alarmPrefix + *mode, prompt, alarm.title);
        else
            run.withheld(prompt, alarm.title);
    }

    const QString enablePrompt = QStringLiteral("Enable/Disable Alarm setting error !");
    if (typeChosen)
        run.step(alarmPrefix + QLatin1Char('E') + protocol::alarmEnableLetter(alarm.type),
                 enablePrompt, alarm.title);
    else
        run.withheld(enablePrompt, alarm.title);

    const QString limitPrompt = QStringLiteral("Alarm Limit setting error !");
    if (const auto limit = limitUnitsKnown ? protocol::cardAlarmLimitField(alarm.limit, counterCard)
                                           : std::nullopt)
        run.step(alarmPrefix + QLatin1Char('U') + *limit, limitPrompt, alarm.title);
    else
        run.withheld(limitPrompt, alarm.title);

    const QString outputPrompt = QStringLiteral("Alarm Connection setting error !");
    if (const auto output =
            protocol::alarmOutputFields(alarm.mapped, alarm.outputSlot, alarm.outputChannel))
        run.step(alarmPrefix + QStringLiteral("CS") + output->slot + QLatin1Char('C') +
                     output->channel,
                 outputPrompt, alarm.title);
    else
        run.withheld(outputPrompt, alarm.title);
}

// The channel page as the user set it: the enable box, the two alarms and, where the page
// shows it, the counter frame.
struct ChannelFrame
{
    bool enabled = false;
    std::array<AlarmSettings, 2> alarms;
    bool counterShown = false;
    QString scale;
    QString initial;
    QString running;
    QString pressedOn; // the card's range as the page knew it
};

ChannelFrame channelFrame(const FormMain &m)
{
    return {m.CheckChEnable->checkState() != Qt::Unchecked,
            {alarmSettings(QLatin1Char('H'), QStringLiteral("High Alarm state setting error"),
                           m.HAlarmType, m.HAlarmLimit, m.CheckDOMapH, m.HAlarmOutSlot,
                           m.HAlarmOutChannel),
             alarmSettings(QLatin1Char('L'), QStringLiteral("Low Alarm state setting error"),
                           m.LAlarmType, m.LAlarmLimit, m.CheckDOMapL, m.LAlarmOutSlot,
                           m.LAlarmOutChannel)},
            !m.FrameCount->isHidden(),
            m.TextFilterScale->text(),
            m.TextCInitial->text(),
            m.OptionC[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"),
            m.settingsPressedOn()};
}

} // namespace

void FormMain::CmdChAlarmUpdate_Click()
{
    // The page as it stood at the press, whatever a page built again since shows.
    const auto [action, frame] =
        beginPressTaking(channelFrame, [this] { CmdChAlarmUpdate_Click(); });
    if (!action)
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    const protocol::ModelInfo *card = protocol::modelInfo(target.model);
    const bool counterCard = card && card->family == protocol::ModelFamily::CounterCard;
    const bool enabled = frame.enabled;
    const std::array<AlarmSettings, 2> &alarms = frame.alarms;
    const bool counterFrame = counterCard && frame.counterShown;
    const QString &scale = frame.scale;
    const QString &initial = frame.initial;
    const QString &running = frame.running;

    settings::beginUpdate(
        *this, QStringLiteral("Now Alarm setting is processing , Please wait moment...."));
    // The limits of an input card are typed in the units of the range the page knew at the
    // press: another exchange may have changed the card's range since the page read it. A count
    // has no units.
    const ReadSettings range =
        counterCard ? ReadSettings::AsRead : knowReadSettings(frame.pressedOn);
    if (range == ReadSettings::PortFailed)
        return;
    settings::Run run(*this, target);
    setCursor(Qt::WaitCursor);
    const auto pointerBack = qScopeGuard([this] { unsetCursor(); });
    const QString slotPrefix = QLatin1Char('$') + target.address + QLatin1Char('S') + target.slot;
    const QString channelPrefix = slotPrefix + QLatin1Char('C') + target.channel;
    const std::optional<quint64> channel = protocol::parseDigits(target.channel, 1, 7);

    if (!counterCard) {
        // The enable mask: the channel's bit from the page, the other seven as the card has
        // them. Without a mask read nothing else is sent.
        const QString prompt = QStringLiteral("Channel Enable/Disable setting error !");
        const QString title = QStringLiteral("Channel state setting error");
        const protocol::Reply mask = run.send(slotPrefix + QLatin1Char('6'));
        const std::optional<quint8> bits =
            mask.isAccepted() && channel ? mask.hexByte(4) : std::nullopt;
        if (!bits) {
            unsetCursor();
            if (!run.portFailed()) {
                settings::criticalBox(prompt, title);
                settings::rebuildPage(*this);
            }
            return;
        }
        const int bit = 1 << *channel;
        const int written = enabled ? (*bits | bit) : (*bits & ~bit);
        run.step(slotPrefix + QLatin1Char('5') + protocol::addressText(written), prompt, title);
    }

    for (const AlarmSettings &alarm : alarms)
        sendAlarm(run, channelPrefix, alarm, counterCard, range == ReadSettings::AsRead);

    if (counterFrame) {
        const QString scalePrompt = QStringLiteral("Digital filter Scale setting error !");
        const QString scaleTitle = QStringLiteral("Digital filter Scale setting error");
        if (const auto field = protocol::filterScaleField(scale))
            run.step(slotPrefix + QLatin1Char('0') + *field, scalePrompt, scaleTitle);
        else
            run.withheld(scalePrompt, scaleTitle);

        const QString initialPrompt = QStringLiteral("Initial Counter Value setting error !");
        const QString initialTitle = QStringLiteral("Initial Counter Value setting error");
        if (const auto field = protocol::initialValueField(initial))
            run.step(QLatin1Char('@') + target.address + QLatin1Char('S') + target.slot +
                         QLatin1Char('C') + target.channel + QLatin1Char('P') + *field,
                     initialPrompt, initialTitle);
        else
            run.withheld(initialPrompt, initialTitle);

        run.step(channelPrefix + QLatin1Char('5') + running, QString(), QString());
    }
    const QString complete = QStringLiteral("Alarm setting is complete !");
    settings::finishUpdate(run, complete, complete);
}

void FormMain::CmdClearChLatch_Click(int Index)
{
    const commlink::Action action = beginPress([this, Index] { CmdClearChLatch_Click(Index); });
    if (!action)
        return;
    static constexpr std::array<const char *, 3> kClears{"CH", "CL", "6"};
    if (Index < 0 || Index >= int(kClears.size()))
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    settings::Run(*this, target)
        .send(QLatin1Char('$') + target.address + QLatin1Char('S') + target.slot +
              QLatin1Char('C') + target.channel + QLatin1String(kClears[size_t(Index)]));
}

namespace settings {

void wireChannelSettings(FormMain &main)
{
    QObject::connect(main.CmdChAlarmUpdate, &QPushButton::clicked, &main,
                     &FormMain::CmdChAlarmUpdate_Click);
    for (int i = 0; i < int(main.CmdClearChLatch.size()); ++i)
        QObject::connect(main.CmdClearChLatch[size_t(i)], &QPushButton::clicked, &main,
                         [&main, i] { main.CmdClearChLatch_Click(i); });
}

} // namespace settings
