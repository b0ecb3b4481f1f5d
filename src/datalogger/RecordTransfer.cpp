// The transfer of the data logger's records into the memory workbook, and their display.
//
// The records are collected and the workbook is written at the end of each phase that read
// any, so the workbook of the previous transfer stays until this one has records to save; a
// stop still saves what was read. Each phase's closing box says how many records it saved and
// skipped, and where. A module that holds no records gets a workbook without any.

#include "app/FormMain.h"
#include "datalogger/LoggerPage.h"
#include "datalogger/MemoryWorkbook.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "protocol/LoggerCommands.h"
#include "search/FormScan.h"
#include "search/SearchAnimation.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>

using platform::MsgIcon;

namespace {

struct Phase
{
    bool event = false;
    QString caption; // of the progress dialog
    QString what;    // "Data records", "Event records"
    int count = 0;
    int firstAddress = 0;
};

struct Outcome
{
    int read = 0;
    int skipped = 0;
    bool stopped = false;
};

// The progress dialog of one phase.
class Progress
{
public:
    explicit Progress(const Phase &phase)
    {
        FormScan *scan = FormScan::instance();
        scan->load();
        m_load = scan->loadCount();
        scan->ProgressBar1->setMaximum(qMax(phase.count, 1));
        scan->ProgressBar1->setMinimum(0);
        scan->LabTog->setText(QString::number(phase.count));
        scan->setWindowTitle(phase.caption);
        scan->Tag = QStringLiteral("Memory");
        FormMain::instance()->StopScan = false;
        scan->show();
        if (scan->Animation1->open(
                QDir(platform::programFolder()).filePath(QStringLiteral("filedisk.avi"))))
            scan->Animation1->play();
    }
    void show(int index)
    {
        if (FormScan *d = dialog()) {
            d->ProgressBar1->setValue(index);
            d->LabIndex->setText(QString::number(index));
        }
    }
    // Every closing of the dialog sets StopScan.
    void close()
    {
        if (FormScan *d = dialog()) {
            d->Animation1->stop();
            d->Animation1->close();
            d->unload();
        }
        FormMain::instance()->StopScan = true;
    }

private:
    FormScan *dialog() const
    {
        FormScan *scan = FormScan::instance();
        return scan->loaded() && scan->loadCount() == m_load ? scan : nullptr;
    }
    int m_load = -1;
};

QString recordsText(int n)
{
    return n == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(n);
}

void closingBox(const Phase &phase, const Outcome &outcome, int saved)
{
    const QString counts =
        saved > 0 ? QStringLiteral("%1 saved in %2, %3 skipped.")
                        .arg(recordsText(saved),
                             QDir::toNativeSeparators(datalogger::memoryWorkbookPath()),
                             QString::number(outcome.skipped))
                  : QStringLiteral("No record saved, %1 skipped.").arg(outcome.skipped);
    QString state;
    MsgIcon icon = MsgIcon::Information;
    if (outcome.stopped) {
        state = QStringLiteral("Transfer is stopped");
        icon = MsgIcon::Exclamation;
    } else if (saved == 0) {
        state = QStringLiteral("Transfer failed");
        icon = MsgIcon::Critical;
    } else {
        state = QStringLiteral("Transfer is complete");
    }
    const QString title = phase.what + u' ' + state;
    platform::msgBox(title + QStringLiteral(" !\n\n") + counts, icon, title);
}

// No phase runs. A module that answered both counts with 0 holds no records: the workbook is
// made anew, with its sheets and headings and no record, so that it shows none of another
// transfer's. Without both answers nothing is known of its records: the old workbook stays.
void noRecordsToTransfer(bool bothAnswered)
{
    if (!bothAnswered) {
        const QString title = QStringLiteral("Records Transfer failed");
        platform::msgBox(title + QStringLiteral(" !\n\nThe module did not answer how many records "
                                                "it holds."),
                         MsgIcon::Critical, title);
        return;
    }
    if (!datalogger::saveMemoryWorkbook({}))
        return; // its box has said why
    const QString title = QStringLiteral("Records Transfer is complete");
    platform::msgBox(title + QStringLiteral(" !\n\nNo records were saved: the module holds none."),
                     MsgIcon::Information, title);
}

Outcome readRecords(datalogger::LoggerReads &reads, const Phase &phase,
                    QList<QList<platform::WorkbookCell>> &rows)
{
    FormMain &m = reads.main();
    Outcome outcome;
    Progress progress(phase);
    for (int k = 0; k < phase.count; ++k) {
        const int address = phase.firstAddress + k;
        if (address > protocol::kLastRecordAddress) {
            // The memory ends there: what the count promises beyond it cannot be read.
            outcome.skipped += phase.count - k;
            break;
        }
        progress.show(k);
        const std::optional<protocol::Reply> reply =
            reads.read(u'@', u'R' + protocol::loggerRecordAddress(address));
        if (reads.portFailed()) {
            outcome.stopped = true;
            break;
        }
        const std::optional<protocol::LoggerRecord> record =
            reply ? protocol::decodeLoggerRecord(*reply, phase.event) : std::nullopt;
        if (record) {
            QList<platform::WorkbookCell> row{double(k), double(record->channel), record->value};
            if (phase.event)
                row.append(record->eventNumber);
            rows.append(row);
            ++outcome.read;
        } else {
            ++outcome.skipped;
        }
        platform::clock().pumpMessages();
        if (m.StopScan) {
            outcome.stopped = true;
            break;
        }
    }
    progress.close();
    return outcome;
}

} // namespace

void FormMain::CmdTransferData_Click()
{
    if (transing)
        return; // a click while an exchange waits would start a second one on the port
    NowStatus(QStringLiteral("Now Read Record Counter is processing , Please wait moment...."));
    setCursor(Qt::BusyCursor);
    setEnabled(false);
    StopScan = false;
    DBGridReadMemory->hide();

    datalogger::LoggerReads reads(*this, datalogger::ChecksumRule::Buttons);
    // A count that is not answered is 0 for its phase, but tells nothing of the module's records.
    const auto count = [&reads](const QString &command) -> std::optional<int> {
        const std::optional<protocol::Reply> reply = reads.read(u'@', command);
        return reply ? protocol::decodeLoggerCount(*reply) : std::nullopt;
    };
    const std::optional<int> standardCount = count(QStringLiteral("N"));
    const std::optional<int> eventCount = count(QStringLiteral("L"));
    const bool mixed = CmbDataStorage->currentIndex() == 2;

    const std::array<Phase, 2> phases{{
        {false, QStringLiteral("Transfer data records to host ..."), QStringLiteral("Data records"),
         standardCount.value_or(0), 0},
        {true, QStringLiteral("Transfer event records to host ..."),
         QStringLiteral("Event records"), eventCount.value_or(0),
         mixed ? protocol::kMixedEventBase : 0},
    }};
    if (!reads.portFailed() && phases[0].count <= 0 && phases[1].count <= 0)
        noRecordsToTransfer(standardCount && eventCount);
    datalogger::MemoryRecords records;
    for (const Phase &phase : phases) {
        if (phase.count <= 0 || reads.portFailed())
            continue;
        const Outcome outcome =
            readRecords(reads, phase, phase.event ? records.event : records.standard);
        const int saved =
            outcome.read > 0 && datalogger::saveMemoryWorkbook(records) ? outcome.read : 0;
        if (reads.portFailed())
            break; // the port's box was the one box of this failure
        closingBox(phase, outcome, saved);
    }

    CmdMemoryDataRead->setEnabled(datalogger::memoryWorkbookExists());
    setEnabled(true);
    unsetCursor();

    // Choosing the operation tab stopped the live-data loop; it runs again now, on the module
    // tab, where it belongs (that tab's choice starts it). After a port error nothing more is
    // sent until the user acts.
    if (reads.portFailed() || !datalogger::isLoggerPage(*this))
        return;
    if (TabStrip1->currentIndex() != datalogger::kModuleTab)
        TabStrip1->setCurrentIndex(datalogger::kModuleTab);
    else
        TabStrip1_Click();
}

void FormMain::CmdMemoryDataRead_Click()
{
    const QString sheet =
        OptionDataMode[0]->isChecked() ? datalogger::kStandardSheet : datalogger::kEventSheet;
    if (datalogger::showMemorySheet(*DBGridReadMemory, sheet))
        DBGridReadMemory->show();
}
