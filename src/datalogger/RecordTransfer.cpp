// The transfer of the data logger's records into the memory workbook, and their display.
//
// Both phases' records are collected and the workbook is written once, after the last phase,
// so the workbook of the previous transfer stays until this one has records to save; a stop
// still saves what was read. Each phase's closing box then says how many records it saved and
// skipped, and where. A module that holds no records gets a workbook without any.
//
// A transfer that cannot be trusted to be whole (a count the module did not answer, a port
// fault at any point) writes nothing: the one box "Records Transfer failed !" says why, and
// the previous workbook stays as it was.
//
// Closing the program during a transfer is no Stop: the transfer ends there, writes nothing
// and shows nothing, and the previous workbook stays as it was.

#include "app/FormMain.h"
#include "datalogger/LoggerPage.h"
#include "datalogger/MemoryWorkbook.h"
#include "link/PortErrorBox.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/MessageLevels.h"
#include "protocol/LoggerCommands.h"
#include "search/FormScan.h"
#include "search/SearchAnimation.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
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

// The transfer's reads of its module. A port fault ends the transfer without the port's own
// box: the transfer's failure box carries the port's words as its detail, so that the user
// reads one box, which also says that the workbook was not replaced.
class TransferReads : public datalogger::LoggerReads
{
public:
    explicit TransferReads(FormMain &main) : LoggerReads(main, datalogger::ChecksumRule::Buttons) {}
    std::optional<protocol::Reply> ask(const QString &body)
    {
        const QScopedValueRollback held(main().portErrorBoxHeld, true);
        return read(u'@', body);
    }
    // The words of the port's box; empty while the port has not failed.
    const QString &portFault() const { return m_portFault; }

protected:
    bool exchanged() override
    {
        if (portFailed() && m_portFault.isEmpty())
            m_portFault = portErrorPrompt(main().lastPortError());
        return true;
    }

private:
    QString m_portFault;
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

// The one box of a transfer that wrote nothing, with what ended it below.
void transferFailed(const QString &reason)
{
    const QString title = QStringLiteral("Records Transfer failed");
    platform::msgBox(title + QStringLiteral(" !"), MsgIcon::Critical, title, reason);
}

// Without both counts nothing is known of the module's records: reading only the phase whose
// count came would replace the workbook's other sheet with nothing.
QString unansweredCounts(bool standard, bool event)
{
    const QString which = standard && event ? QStringLiteral("standard and event records")
                          : standard        ? QStringLiteral("standard records")
                                            : QStringLiteral("event records");
    return QStringLiteral("The module did not answer how many %1 it holds.").arg(which);
}

// No phase runs. A module that answered both counts with 0 holds no records: the workbook is
// made anew, with its sheets and headings and no record, so that it shows none of another
// transfer's.
void noRecordsToTransfer()
{
    if (!datalogger::saveMemoryWorkbook({}))
        return; // its box has said why
    const QString title = QStringLiteral("Records Transfer is complete");
    platform::msgBox(title + QStringLiteral(" !\n\nNo records were saved: the module holds none."),
                     MsgIcon::Information, title);
}

Outcome readRecords(TransferReads &reads, const Phase &phase,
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
            reads.ask(u'R' + protocol::loggerRecordAddress(address));
        if (reads.portFailed())
            break;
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

// Reads the records of both phases, then saves them and shows each phase's closing box; the
// port's words when a port fault ended the reading, which saves nothing.
std::optional<QString> transferPhases(TransferReads &reads, int standardCount, int eventCount,
                                      bool mixed)
{
    const std::array<Phase, 2> phases{{
        {false, QStringLiteral("Transfer data records to host ..."), QStringLiteral("Data records"),
         standardCount, 0},
        {true, QStringLiteral("Transfer event records to host ..."),
         QStringLiteral("Event records"), eventCount, mixed ? protocol::kMixedEventBase : 0},
    }};
    datalogger::MemoryRecords records;
    std::array<std::optional<Outcome>, 2> outcomes;
    int read = 0;
    for (std::size_t p = 0; p < phases.size(); ++p) {
        if (phases[p].count <= 0)
            continue;
        outcomes[p] =
            readRecords(reads, phases[p], phases[p].event ? records.event : records.standard);
        if (reads.portFailed())
            return reads.portFault();
        // The program's end stopped the phase (it sets StopScan too): nothing is saved.
        if (platform::programEnding())
            return std::nullopt;
        read += outcomes[p]->read;
    }
    const bool saved = read > 0 && datalogger::saveMemoryWorkbook(records);
    for (std::size_t p = 0; p < phases.size(); ++p) {
        if (outcomes[p])
            closingBox(phases[p], *outcomes[p], saved ? outcomes[p]->read : 0);
    }
    return std::nullopt;
}

} // namespace

void FormMain::CmdTransferData_Click()
{
    // The storage mode the memory tab showed at the press decides which records are read.
    const auto [action, mixed] =
        beginPressTaking([](const FormMain &m) { return m.CmbDataStorage->currentIndex() == 2; },
                         [this] { CmdTransferData_Click(); });
    if (!action)
        return;
    NowStatus(QStringLiteral("Now Read Record Counter is processing , Please wait moment...."));
    setCursor(Qt::BusyCursor);
    setEnabled(false);
    StopScan = false;
    DBGridReadMemory->hide();

    TransferReads reads(*this);
    const auto count = [&reads](const QString &command) -> std::optional<int> {
        const std::optional<protocol::Reply> reply = reads.ask(command);
        return reply ? protocol::decodeLoggerCount(*reply) : std::nullopt;
    };
    const std::optional<int> standardCount = count(QStringLiteral("N"));
    const std::optional<int> eventCount = count(QStringLiteral("L"));

    // A count without an answer and a port fault end in the one failure box, nothing written.
    std::optional<QString> failure;
    if (reads.portFailed())
        failure = reads.portFault();
    else if (!standardCount || !eventCount)
        failure = unansweredCounts(!standardCount, !eventCount);
    else if (*standardCount <= 0 && *eventCount <= 0)
        noRecordsToTransfer();
    else
        failure = transferPhases(reads, *standardCount, *eventCount, mixed);
    if (failure)
        transferFailed(*failure);

    CmdMemoryDataRead->setEnabled(datalogger::memoryWorkbookExists());
    setEnabled(true);
    unsetCursor();

    // Choosing the operation tab stopped the live-data loop; it runs again now, on the module
    // tab, where it belongs (that tab's choice starts it). After a port error nothing more is
    // sent until the user acts.
    if (reads.portFailed() || platform::programEnding() || !datalogger::isLoggerPage(*this))
        return;
    if (TabStrip1->currentIndex() != datalogger::kModuleTab)
        TabStrip1->setCurrentIndex(datalogger::kModuleTab);
    else
        TabStrip1_Click();
}

namespace {

// Data Reading: the sheet chosen when the button was pressed, read from the workbook into the
// grid. Pressed while the window is busy, it waits, with that sheet, until the window is free:
// the file is not read, nor its box shown, inside another action's wait.
void readSheetIntoGrid(FormMain &main, const QString &sheet)
{
    const commlink::Action action =
        main.beginPress([&main, sheet] { readSheetIntoGrid(main, sheet); });
    if (!action)
        return;
    if (datalogger::showMemorySheet(*main.DBGridReadMemory, sheet))
        main.DBGridReadMemory->show();
}

} // namespace

void FormMain::CmdMemoryDataRead_Click()
{
    readSheetIntoGrid(*this, OptionDataMode[0]->isChecked() ? datalogger::kStandardSheet
                                                            : datalogger::kEventSheet);
}
