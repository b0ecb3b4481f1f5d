#pragma once

#include "platform/Workbook.h"

#include <QString>

class QTableWidget;

// The workbook into which the data logger's records are transferred: "Memory.xlsx" in the
// user's data folder, with the sheet "Standard" (index, channel, value) and the sheet "event"
// (index, channel, value, event number), headings in row 1 and one row per record after them.
namespace datalogger {

inline const QString kStandardSheet = QStringLiteral("Standard");
inline const QString kEventSheet = QStringLiteral("event");

QString memoryWorkbookPath();
bool memoryWorkbookExists();

// The records read so far, without headings.
struct MemoryRecords
{
    QList<QList<platform::WorkbookCell>> standard;
    QList<QList<platform::WorkbookCell>> event;
};

// Writes both sheets as the whole workbook. On failure the old workbook stays as it was, a
// critical box names the file and the reason, and the result is false.
bool saveMemoryWorkbook(const MemoryRecords &records);

// Fills the grid with the sheet's rows (row 1 as the column headings); a cell without text
// gets no item. On failure (no file or not a regular one, a damaged file, no such sheet, a
// sheet with cells beyond the records the logger can hold) a critical box names the file and
// the reason, the grid is left as it was, and the result is false.
bool showMemorySheet(QTableWidget &grid, const QString &sheet);

} // namespace datalogger
