/*
 * Saves the data logger's records to one Excel workbook in the user's data folder and fills a grid
 * from one of its sheets. Saving puts a heading row above each record list, and showing takes that
 * first row off again as the column headings, so the two must agree on the layout. Failures of
 * writing and reading end in the same message box, which names the file.
 */
#include "datalogger/MemoryWorkbook.h"

#include "platform/Dialogs.h"
#include "protocol/LoggerCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableWidget>

namespace datalogger {

namespace {

QList<platform::WorkbookCell> headings(const QStringList &names)
{
    QList<platform::WorkbookCell> row;
    for (const QString &name : names)
        row.append(name);
    return row;
}

// What the record view shows at most: the headings and every record the logger can hold, of
// a few columns (three or four of ours, and room for a few that a technician adds in an office
// program). A sheet beyond it is not one of the logger's.
constexpr platform::SheetBounds kRecordSheetBounds{1 + protocol::kLastRecordAddress + 1, 8};

void fileBox(const QString &what, const QString &reason)
{
    // The three texts go in with one arg() call, so a percent sign in the path or the reason is
    // not taken for a place marker.
    platform::msgBox(QStringLiteral("%1 %2:\n%3")
                         .arg(what, QDir::toNativeSeparators(memoryWorkbookPath()), reason),
                     platform::MsgIcon::Critical, QStringLiteral("Memory workbook"));
}

} // namespace

QString memoryWorkbookPath()
{
    // This only composes the name; it creates neither the folder nor the file.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Memory.xlsx"));
}

bool memoryWorkbookExists()
{
    return QFileInfo(memoryWorkbookPath()).isFile();
}

bool saveMemoryWorkbook(const MemoryRecords &records)
{
    platform::WorkbookSheet standard{
        kStandardSheet,
        {headings({QStringLiteral("Index"), QStringLiteral("Channel"), QStringLiteral("Value")})}};
    // The records follow the heading row, so an empty list still gives a sheet with its headings.
    standard.rows += records.standard;
    platform::WorkbookSheet event{
        kEventSheet,
        {headings({QStringLiteral("Index"), QStringLiteral("Channel"), QStringLiteral("Value"),
                   QStringLiteral("Event number")})}};
    event.rows += records.event;
    QString error;
    if (!platform::writeWorkbook(memoryWorkbookPath(), {standard, event}, &error)) {
        fileBox(QStringLiteral("The records could not be saved in"), error);
        return false;
    }
    return true;
}

bool showMemorySheet(QTableWidget &grid, const QString &sheet)
{
    QString error;
    const std::optional<QList<QStringList>> rows =
        platform::readWorkbookSheet(memoryWorkbookPath(), sheet, kRecordSheetBounds, &error);
    if (!rows) {
        fileBox(QStringLiteral("The records could not be read from"), error);
        return false;
    }
    const QStringList heads = rows->isEmpty() ? QStringList() : rows->front();
    // A row may be longer than the heading row, so the widest row sets the column count.
    qsizetype columns = heads.size();
    for (const QStringList &row : *rows)
        columns = qMax(columns, row.size());
    // Clearing waits until the read has succeeded, and removes old items that the loop below would
    // leave standing in empty cells.
    grid.clear();
    grid.setColumnCount(int(columns));
    // With a heading and three records this gives 3 grid rows; a sheet without any row would give
    // -1, which becomes 0.
    grid.setRowCount(int(qMax<qsizetype>(0, rows->size() - 1)));
    grid.setHorizontalHeaderLabels(heads);
    for (qsizetype r = 1; r < rows->size(); ++r) {
        const QStringList &row = rows->at(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (!row[c].isEmpty())
                grid.setItem(int(r - 1), int(c), new QTableWidgetItem(row[c]));
        }
    }
    grid.resizeColumnsToContents();
    return true;
}

} // namespace datalogger
