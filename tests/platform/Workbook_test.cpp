// The workbook reader: sheets found through the package's relations, rows and cells without
// their numbers, and what a sheet asks for bounded before it is held.

#include "platform/Workbook.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"
#include "support/UserFileFixtures.h"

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
