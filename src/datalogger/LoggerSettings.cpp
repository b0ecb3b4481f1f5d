// The data logger's memory configuration and alarm limits: the two Update buttons, the
// standalone box's caption and the storage mode that decides which limits are used.

#include "app/FormMain.h"
#include "datalogger/LoggerPage.h"
#include "link/Module1.h"
#include "platform/Dialogs.h"
#include "protocol/LoggerCommands.h"
#include "protocol/ReplyFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

using platform::MsgIcon;

namespace {

// The configuration the frame shows, when every field of it can be sent: a storage mode and a
// record mode chosen and an interval of 0 to 65535 seconds. A greyed channel box is not logged.
std::optional<protocol::LoggerConfig> configOfFrame(const FormMain &m)
{
    protocol::LoggerConfig config;
    for (int i = 0; i < 8; ++i) {
        if (m.CheckCH[i]->checkState() == Qt::Checked)
            config.mask |= quint8(1u << i);
    }
    config.standalone = m.CheckMStandmode->checkState() != Qt::Unchecked;
    config.storage = m.CmbDataStorage->currentIndex();
    if (config.storage < 0 || config.storage > 2)
        return std::nullopt;
    if (m.OptionStorageType[0]->isChecked())
        config.record = 0;
    else if (m.OptionStorageType[1]->isChecked())
        config.record = 1;
    else
        return std::nullopt;
    const QString interval = m.TextSamplinginterval->text();
    const std::optional<qint64> seconds =
        interval.size() <= 5 ? protocol::parseDecimalText(interval) : std::nullopt;
    if (!seconds || *seconds > 0xFFFF)
        return std::nullopt;
    config.interval = quint16(*seconds);
    return config;
}

// The frame at a press: its configuration, and what its controls showed.
struct MemoryFrame
{
    std::optional<protocol::LoggerConfig> config;
    FormMain::ControlValues shown;
};

MemoryFrame memoryFrame(const FormMain &m)
{
    return {configOfFrame(m), m.loggerConfigValues()};
}

// The limits of the channels marked as changed, each as its two boxes show it.
struct Limits
{
    QString high;
    QString low;
};
using MarkedLimits = std::array<std::optional<Limits>, 8>;

MarkedLimits markedLimits(const FormMain &m)
{
    MarkedLimits taken;
    for (int c = 0; c < 8; ++c) {
        if (m.AlarmChanged[c])
            taken[c] = Limits{m.TextHAlarm[c]->text(), m.TextLAlarm[c]->text()};
    }
    return taken;
}

void setLimitBoxes(FormMain &m, int from, int to, bool enabled)
{
    for (int c = from; c <= to; ++c) {
        for (QLineEdit *box : {m.TextHAlarm[c], m.TextLAlarm[c]}) {
            box->setEnabled(enabled);
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, box->style()->standardPalette().color(
                                                 enabled ? QPalette::Base : QPalette::Button));
            box->setPalette(palette);
        }
    }
}

} // namespace

void FormMain::CmdMemConfig_Click()
{
    // The frame as it stands at the press: a value typed while an earlier press runs, or that
    // press's read-back, changes nothing this press sends.
    auto [action, pressed] = beginPressTaking(memoryFrame, [this] { CmdMemConfig_Click(); });
    if (!action)
        return;
    MemoryFrame frame = std::move(pressed);
    NowStatus(QStringLiteral("Now Memory Configuration is processing , Please wait moment...."));
    const auto invalid = [] {
        // As it stands the command would be a character short, or would write an interval the
        // module reads otherwise: nothing is sent, and what the user typed stays to be mended.
        platform::msgBox(QStringLiteral("Configuration is invalid !"), MsgIcon::Critical,
                         QStringLiteral("Configuration is invalid"));
    };
    if (!frame.config)
        return invalid();
    // The command carries the whole configuration: what the user did not change is the
    // module's as it holds it now, which another window may have changed since the tab read it.
    datalogger::LoggerReads tabReads(*this, datalogger::ChecksumRule::Tabs);
    const ControlValues atPress = frame.shown;
    const FrameKnown known = knowFrameAsRead(
        &PageOutputs::loggerConfig, tabReads, atPress,
        [this](const protocol::Reply &reply) {
            if (const std::optional<protocol::LoggerConfig> held =
                    protocol::decodeLoggerConfig(reply))
                showLoggerConfig(*held);
        },
        [this, &frame] { frame = memoryFrame(*this); });
    if (known == FrameKnown::PortFailed)
        return;
    const std::optional<protocol::LoggerConfig> &config = frame.config;
    if (known == FrameKnown::Unknown || !config)
        return invalid();
    datalogger::LoggerReads reads(*this, datalogger::ChecksumRule::Buttons);
    const bool accepted =
        reads.read(u'@', u'C' + protocol::loggerConfigFields(*config)).has_value();
    if (reads.portFailed())
        return; // the port's box was shown; nothing more goes to the module
    if (accepted) {
        setCursor(Qt::WaitCursor);
        ReadConfigUntilReply(reads.address(), reads.checksum());
        unsetCursor();
        platform::msgBox(QStringLiteral("Configuration is successful !"), MsgIcon::Information,
                         QStringLiteral("Configuration is successful"));
    } else {
        platform::msgBox(QStringLiteral("Configuration is invalid !"), MsgIcon::Critical,
                         QStringLiteral("Configuration is invalid"));
    }
    TabStrip1_Click();
}

void FormMain::CmdMAlarmUpdate_Click()
{
    // The marked channels' limits are taken at the press, and their marks with them: a limit
    // typed from here on (window messages run in the exchanges, the waits and the boxes, and
    // while the press is held) marks its channel again, for the next Update.
    const auto [action, taken] =
        beginPressTaking(markedLimits, [this] { CmdMAlarmUpdate_Click(); });
    if (!action)
        return;
    NowStatus(QStringLiteral("Alarm Limit setting is processing , Please wait moment...."));
    for (int c = 0; c < 8; ++c) {
        if (taken[c] && mayFill(TextHAlarm[c]) && mayFill(TextLAlarm[c]))
            AlarmChanged[c] = 0;
    }
    std::array<bool, 8> accepted{};
    datalogger::LoggerReads reads(*this, datalogger::ChecksumRule::Buttons);
    for (int c = 0; c < 8 && !reads.portFailed(); ++c) {
        if (!taken[c])
            continue;
        // Each limit must be a plain number that fits its fields; a channel with one that is
        // not is not sent, so that neither of its limits is written wrongly.
        const std::optional<QString> high = protocol::encodeLoggerLimit(taken[c]->high);
        const std::optional<QString> low = protocol::encodeLoggerLimit(taken[c]->low);
        if (high && low) {
            accepted[c] = reads.read(u'@', QStringLiteral("A%1").arg(c) + *high + *low).has_value();
        }
        if (reads.portFailed())
            break;
        if (accepted[c]) {
            setCursor(Qt::WaitCursor);
            ReadConfigUntilReply(reads.address(), reads.checksum());
        } else {
            platform::msgBox(QStringLiteral("Channel %1 Alarm Limit setting error !").arg(c),
                             MsgIcon::Critical, QStringLiteral("Alarm Limit setting error"));
        }
    }
    // A channel the module did not take (refused, not sendable, or left unsent by a port fault)
    // still shows what was taken from it: marked, until a read-back puts the module's limits
    // into its boxes. What was typed since the press is the user's change, whatever became of
    // the channel: the read-back leaves it as typed.
    for (int c = 0; c < 8; ++c) {
        if (taken[c] && !accepted[c])
            AlarmChanged[c] = 1;
    }
    if (reads.portFailed()) {
        unsetCursor();
        return; // the port's box was shown; nothing is read back
    }
    chooseLoggerTab(TabStrip1->currentIndex());
    unsetCursor();
    platform::msgBox(QStringLiteral("Alarm Limit setting is complete !"), MsgIcon::Information,
                     QStringLiteral("Alarm Limit setting is complete"));
}

void FormMain::CheckMStandmode_Click()
{
    CheckMStandmode->setText(CheckMStandmode->checkState() == Qt::Checked ? QStringLiteral("YES")
                                                                          : QStringLiteral("NO"));
}

void FormMain::CmbDataStorage_Click()
{
    const QString mode = CmbDataStorage->currentText();
    if (mode == QLatin1String("Standard mode")) {
        setLimitBoxes(*this, 0, 7, false);
        CmdMAlarmUpdate->setEnabled(false);
    } else if (mode == QLatin1String("Event mode")) {
        setLimitBoxes(*this, 0, 7, true);
        CmdMAlarmUpdate->setEnabled(true);
    } else if (mode == QLatin1String("Mixed mode")) {
        setLimitBoxes(*this, 0, 3, false);
        setLimitBoxes(*this, 4, 7, true);
        CmdMAlarmUpdate->setEnabled(true);
    }
}
