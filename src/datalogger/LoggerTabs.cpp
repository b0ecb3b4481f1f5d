// The data logger's tab strip: each tab shows its frames and reads from the module what they
// display; tab 1 runs the live-data loop and tab 4 stops it. The logging state options start and
// stop the module's logging.

#include "app/FormMain.h"
#include "datalogger/LoggerPage.h"
#include "datalogger/MemoryWorkbook.h"
#include "pages/PageControls.h"
#include "platform/Clock.h"
#include "protocol/LoggerCommands.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>

#include <array>
#include <utility>

namespace datalogger {

LoggerReads::LoggerReads(FormMain &main, ChecksumRule rule)
    : pages::DeviceReads(main, protocol::NodeKey(main.PageKey()).commandAddress(),
                         rule == ChecksumRule::Tabs
                             ? protocol::NodeKey(main.PageKey()).hasChecksumDigit()
                             : protocol::NodeKey(main.PageKey()).usesChecksum())
{
}

void showTabFrames(FormMain &m, int tab)
{
    const std::array<std::vector<QWidget *>, 4> frames{{
        {m.FrameMSet, m.FrameAIn},
        {m.FrameMemory},
        {m.FrameMAlarmset},
        {m.FrameMemOperation},
    }};
    for (int t = 0; t < 4; ++t) {
        if (t != tab) {
            for (QWidget *w : frames[t])
                w->hide();
        }
    }
    for (QWidget *w : frames[tab])
        w->show();
    m.DBGridReadMemory->hide();
}

bool isLoggerPage(const FormMain &m)
{
    const protocol::ModelInfo *model = protocol::modelInfo(protocol::NodeKey(m.PageKey()).model());
    return model && model->dataLogger;
}

// The mark the Operation tab leaves on the tab strip; the module tab and every building of
// the page clear it.
const QString kPollingStopped = QStringLiteral("PollingStopped");

bool pollingStoppedByTab(const FormMain &m)
{
    return isLoggerPage(m) && controlTag(m.TabStrip1) == kPollingStopped;
}

std::optional<int> loggingState(const protocol::Reply &reply)
{
    const std::optional<QChar> c = reply.at(4);
    if (!c || (*c != u'0' && *c != u'1'))
        return std::nullopt;
    return c->digitValue();
}

} // namespace datalogger

namespace {

// The options show the module's logging state. Selecting one from code runs its handler, which
// sends that state back; inside that handler a further change is only shown, so that a module
// whose state keeps flipping cannot drive the handlers deeper and deeper.
int s_loggingDepth = 0;

void selectLoggingState(FormMain &m, int state)
{
    if (s_loggingDepth < 2) {
        m.OptionMOmode[state]->setChecked(true);
        return;
    }
    const QSignalBlocker stop(m.OptionMOmode[0]);
    const QSignalBlocker start(m.OptionMOmode[1]);
    m.OptionMOmode[state]->setChecked(true);
}

} // namespace

void FormMain::showLoggerConfig(const protocol::LoggerConfig &config)
{
    fillControls(loggerConfigShowing(config));
}

FormMain::ControlValues FormMain::loggerConfigShowing(const protocol::LoggerConfig &config) const
{
    // The storage mode comes first: choosing it enables the limit boxes.
    const auto checked = [](bool on) {
        return checkValue(on ? Qt::Checked : Qt::Unchecked);
    };
    ControlValues values{{CmbDataStorage, listValue(CmbDataStorage, config.storage)}};
    for (int i = 0; i < 8; ++i)
        values.append({CheckCH[i], checked((config.mask >> i) & 1)});
    values.append({CheckMStandmode, checked(config.standalone)});
    values.append({OptionStorageType[0], config.record == 0});
    values.append({OptionStorageType[1], config.record == 1});
    values.append({TextSamplinginterval, QString::number(config.interval)});
    return values;
}

FormMain::ControlValues FormMain::loggerConfigValues() const
{
    return controlValues({CmbDataStorage, CheckCH[0], CheckCH[1], CheckCH[2], CheckCH[3],
                          CheckCH[4], CheckCH[5], CheckCH[6], CheckCH[7], CheckMStandmode,
                          OptionStorageType[0], OptionStorageType[1], TextSamplinginterval});
}

void FormMain::TabStrip1_Click()
{
    chooseLoggerTab(TabStrip1->currentIndex());
}

void FormMain::chooseLoggerTab(int tab)
{
    // A tab chosen while the window is busy reads the module once it is free: the tab chosen
    // then, whatever was chosen after it. What the user changes from the press on is the
    // user's, and the reads leave it (mayFill).
    commlink::Action action = beginPress([this, tab] { chooseLoggerTab(tab); });
    if (!action)
        return;
    if (TabStrip1->currentIndex() != tab) {
        const QSignalBlocker quiet(TabStrip1);
        TabStrip1->setCurrentIndex(tab);
    }
    datalogger::LoggerReads reads(*this, datalogger::ChecksumRule::Tabs);

    std::optional<protocol::LoggerConfig> config;
    std::optional<protocol::Reply> configReply;
    if (datalogger::isLoggerPage(*this)) {
        configReply = reads.read(u'@', QStringLiteral("D"));
        if (configReply)
            config = protocol::decodeLoggerConfig(*configReply);
        // Selecting the stored mode runs the list's handler, which enables the limit boxes.
        if (config && mayFill(CmbDataStorage))
            CmbDataStorage->setCurrentIndex(config->storage);
    }

    switch (tab) {
    case datalogger::kModuleTab:
        setControlTag(TabStrip1, QString());
        datalogger::showTabFrames(*this, 0);
        // The loop that keeps the module tab current is no part of the choice.
        action.end();
        if (datalogger::isLoggerPage(*this) && !PollingActive) {
            QString key = PageKey();
            Polling(key);
        }
        break;
    case 1:
        if (config) {
            // What the memory configuration's Update compares its press with: what the reply
            // says, whatever the user changed while it was read.
            pageOutputs.loggerConfig = {{{u'@', QStringLiteral("D"), configReply->text()}},
                                        loggerConfigShowing(*config),
                                        true};
            showLoggerConfig(*config);
        }
        datalogger::showTabFrames(*this, 1);
        break;
    case 2: {
        // No other tab while the limits are read.
        TabStrip1->setEnabled(false);
        // The boxes show the module's limits, and a channel whose boxes then show them is no
        // change of the user's: its mark goes, a change not yet sent or refused included. A
        // channel whose boxes the user has changed since the press (window messages run in the
        // reads, and a held press waited) keeps them as changed, marked for the next Update;
        // so does a channel the module did not give.
        for (int c = 0; c < 8; ++c) {
            const std::optional<protocol::Reply> reply =
                reads.read(u'@', QStringLiteral("B%1").arg(c));
            if (!mayFill(TextHAlarm[c]) || !mayFill(TextLAlarm[c]))
                continue;
            std::optional<QString> high, low;
            if (reply) {
                high = protocol::decodeLoggerLimit(*reply, 4);
                low = protocol::decodeLoggerLimit(*reply, 10);
            }
            if (high && low) {
                TextHAlarm[c]->setText(*high);
                TextLAlarm[c]->setText(*low);
                AlarmChanged[c] = 0;
            }
        }
        TabStrip1->setEnabled(true);
        datalogger::showTabFrames(*this, 2);
        break;
    }
    case datalogger::kOperationTab:
        CmdMemoryDataRead->setEnabled(datalogger::memoryWorkbookExists());
        setControlTag(TabStrip1, datalogger::kPollingStopped);
        StopPolling = true;
        platform::clock().pumpMessages();
        if (const std::optional<protocol::Reply> reply = reads.read(u'@', QStringLiteral("T"))) {
            if (const std::optional<int> state = datalogger::loggingState(*reply))
                selectLoggingState(*this, *state);
        }
        datalogger::showTabFrames(*this, 3);
        break;
    default:
        break;
    }
}

void FormMain::OptionMOmode_Click(int Index)
{
    const commlink::Action action = beginPress([this, Index] { OptionMOmode_Click(Index); });
    if (!action)
        return;
    ++s_loggingDepth;
    datalogger::LoggerReads reads(*this, datalogger::ChecksumRule::Tabs);
    reads.read(u'@', QStringLiteral("S%1").arg(Index)); // judged by the state read next
    if (const std::optional<protocol::Reply> reply = reads.read(u'@', QStringLiteral("T"))) {
        if (const std::optional<int> state = datalogger::loggingState(*reply))
            selectLoggingState(*this, *state);
    }
    --s_loggingDepth;
}

void FormMain::wireLogger()
{
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int tab) { chooseLoggerTab(tab); });
    for (int i = 0; i < 2; ++i) {
        connect(OptionMOmode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionMOmode_Click(i);
        });
    }
    connect(CmdMemConfig, &QPushButton::clicked, this, [this] { CmdMemConfig_Click(); });
    connect(CmdMAlarmUpdate, &QPushButton::clicked, this, [this] { CmdMAlarmUpdate_Click(); });
    connect(CheckMStandmode, &QCheckBox::stateChanged, this, [this] { CheckMStandmode_Click(); });
    connect(CmbDataStorage, &QComboBox::currentIndexChanged, this,
            [this] { CmbDataStorage_Click(); });
    connect(CmdTransferData, &QPushButton::clicked, this, [this] { CmdTransferData_Click(); });
    connect(CmdMemoryDataRead, &QPushButton::clicked, this, [this] { CmdMemoryDataRead_Click(); });
}
