// The workbook reader: sheets found through the package's relations, rows and cells without
// their numbers, and what a sheet asks for (its cells, a cell's text) bounded before it is
// held.

#include "platform/Workbook.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"
#include "support/UserFileFixtures.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr platform::SheetBounds kRoomy{100, 8};

TEST(WorkbookReader, RowsAndCellsWithoutTheirNumbersFollowTheOnesBefore)
{
    // Its parts lie elsewhere than xl/, named only by the relations.
    const QString path = testWorkbook("rows_without_r.xlsx");
    QString error;
    const auto rows = platform::readWorkbookSheet(path, q("Standard"), kRoomy, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    const QList<QStringList> expected{
        {q("Index"), q("Channel"), q("Value")},
        {q("0"), q("3"), q("+1.5")},
        {q("1"), QString(), q("-2")}, // an empty styled cell holds no text
        {q("2"), q("0"), q("+0")},
        {},
        {q("4"), q("1"), q("+7")}, // row 6
        {q("5"), q("2"), q("+8")}, // the row after it
    };
    EXPECT_EQ(*rows, expected);
    const auto event = platform::readWorkbookSheet(path, q("event"), kRoomy, &error);
    ASSERT_TRUE(event) << error.toStdString();
    EXPECT_TRUE(event->isEmpty());
}

TEST(WorkbookReader, ASheetBeyondItsBoundsIsRefusedBeforeItIsHeld)
{
    const struct
    {
        const char *file;
        platform::SheetBounds bounds;
        bool read;
    } cases[] = {
        {"rows_without_r.xlsx", {7, 3}, true},  {"rows_without_r.xlsx", {6, 3}, false},
        {"rows_without_r.xlsx", {7, 2}, false}, {"far_corner.xlsx", {65537, 8}, false},
        {"wide_rows.xlsx", {65537, 8}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.bounds.rows) + "x" +
                     std::to_string(c.bounds.columns));
        QString error;
        const auto rows =
            platform::readWorkbookSheet(testWorkbook(c.file), q("Standard"), c.bounds, &error);
        EXPECT_EQ(rows.has_value(), c.read);
        if (!c.read) {
            EXPECT_EQ(error, q("the sheet \"Standard\" holds more than %1 rows of %2 cells")
                                 .arg(c.bounds.rows)
                                 .arg(c.bounds.columns));
        }
    }
}

// Workbooks that no spreadsheet program writes: a document type declaration in a part the
// reader parses (in the sheet, its entities would fill every cell with 240 KiB of text), and
// cells longer than a cell may be (among them one text of 1 MiB that 800 cells take). Each is
// refused as damaged, and at once.
TEST(WorkbookReader, AHostileWorkbookIsRefusedAsDamagedAtOnce)
{
    static_assert(platform::kMaxCellText == 256, "the workbooks are made for this bound");
    const QString tooLong = q("a cell of the sheet \"Standard\" holds more than 256 characters");
    const struct
    {
        const char *file;
        QString error;
    } cases[] = {
        {"doctype_sheet.xlsx", q("the sheet \"Standard\" is damaged")},
        {"doctype_texts.xlsx", q("the workbook's texts are damaged")},
        {"doctype_book.xlsx", q("the workbook's list of sheets is damaged")},
        {"doctype_rels.xlsx", q("the file is not a workbook")},
        {"long_shared.xlsx", tooLong},
        {"long_inline.xlsx", tooLong},
        {"long_value.xlsx", tooLong},
        {"huge_shared.xlsx", tooLong},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(
            platform::readWorkbookSheet(testWorkbook(c.file), q("Standard"), kRoomy, &error));
        EXPECT_LT(timer.elapsed(), 1000) << "ms";
        EXPECT_EQ(error, c.error);
    }
}

// The longest cells are read whole, counted in characters: a text of the workbook's list in
// runs, an inline text of accented letters (two bytes each in the file), a formula's text.
TEST(WorkbookReader, CellsAsLongAsACellMayBeAreRead)
{
    QString error;
    const auto rows =
        platform::readWorkbookSheet(testWorkbook("at_bound.xlsx"), q("Standard"), kRoomy, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    const QList<QStringList> expected{
        {QString(128, u'a') + QString(128, u'b'), QString(256, QChar(0xe9)), QString(256, u'd')}};
    EXPECT_EQ(*rows, expected);
}

TEST(WorkbookReader, AFifoIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(q("Memory.xlsx"));
    TestFifo fifo(path);
    ASSERT_TRUE(fifo.made());
    QString error;
    EXPECT_FALSE(platform::readWorkbookSheet(path, q("Standard"), kRoomy, &error));
    EXPECT_EQ(error, q("Not a regular file"));
    EXPECT_FALSE(fifo.rescued()) << "the open waited for a writer";
}

} // namespace
