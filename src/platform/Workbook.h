#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// Workbooks in the spreadsheet format that office programs open (.xlsx): written whole, read
// back sheet by sheet.
namespace platform {

// A cell holds a number or a text.
using WorkbookCell = std::variant<double, QString>;

struct WorkbookSheet
{
    QString name;
    QList<QList<WorkbookCell>> rows; // row 1 first; cell i of a row goes to column i
};

// Writes the sheets, in order, as the whole workbook at path. The workbook is built beside the
// file and then moved over it, so the old file stays as it was unless the new one was written
// completely. False with the system's reason in *error on any failure.
bool writeWorkbook(const QString &path, const QList<WorkbookSheet> &sheets, QString *error);

// The most a sheet may hold for the reader to take it: a filled cell beyond these rows or
// columns refuses the sheet, so that no more than rows x columns cells are ever held, however
// few bytes of the file ask for them.
struct SheetBounds
{
    int rows;
    int columns;
};

// The longest text of a cell that the reader takes, in characters (UTF-16 units). A record's
// cells are a few characters each (an index, a channel, a value with its sign and point, a
// 32-bit event number, the headings); this leaves ample room for a note typed beside them in
// an office program. A longer cell refuses its sheet, and no more of its text than this is
// ever held, so that a few bytes of a file cannot fill the view with megabytes of text.
constexpr qsizetype kMaxCellText = 256;

// The cells of the sheet named `sheet` as texts, row 1 first, each row as long as its last
// filled cell; the cells before it that hold nothing are empty texts. Numbers are given as
// written in the file (whole numbers without a decimal part). Nothing, with the reason in
// *error, when the file is not a regular file or cannot be read, is not such a workbook (a
// part with a document type declaration is damaged: the format has none), has no sheet of that
// name, has a filled cell beyond the bounds, or has a cell longer than kMaxCellText.
std::optional<QList<QStringList>> readWorkbookSheet(const QString &path, const QString &sheet,
                                                    const SheetBounds &bounds, QString *error);

} // namespace platform
