#pragma once

#include "LoggerDataFolder.h"
#include "datalogger/MemoryWorkbook.h"
#include "pages/PagesFixture.h"
#include "simulator/engine/DataLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTableWidget>

// The page of a data logger K348M at address 05 on COM1, with the record workbook in a data
// folder of the tests' own.
class LoggerFixture : public PagesFixture
{
protected:
    // The logger's page, built by a left click (the live-data loop stops at its first pause).
    QString openPage(bool checksum = false)
    {
        key = addModule(q("K348M"), 5, checksum);
        click(key);
        return key;
    }
    sim::Module &logger() { return *bus.module(5); }
    // The next `count` boxes are answered with OK.
    void expectBoxes(int count)
    {
        for (int i = 0; i < count; ++i)
            dialogs.answerMsgBox();
    }

    // Chooses a tab as the user does; only the lines of that choice are kept in the log.
    void chooseTab(int index)
    {
        bus.clearLog();
        main->TabStrip1->setCurrentIndex(index);
    }

    // The rows of each sheet as a spreadsheet reader sees them, "sheet: (cells...)" one a line;
    // with saveAs the reader also saves its own copy of the workbook there.
    static QStringList readWithSpreadsheetReader(const QString &path, const QString &saveAs = {})
    {
        static const char *script = R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb:
    for row in ws.iter_rows(values_only=True):
        print(ws.title + ": " + repr(row))
if len(sys.argv) > 2:
    wb.save(sys.argv[2])
)";
        QProcess python;
        QStringList args{q("-c"), q(script), path};
        if (!saveAs.isEmpty())
            args << saveAs;
        python.start(q("/usr/bin/python3"), args);
        python.waitForFinished(60000);
        // The reader is installed with the program's build packages: it must be there.
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The grid's rows as texts joined by ",", after the header "heading,heading,...".
    QStringList gridRows() const
    {
        QTableWidget &g = *main->DBGridReadMemory;
        QStringList heads;
        for (int c = 0; c < g.columnCount(); ++c)
            heads << (g.horizontalHeaderItem(c) ? g.horizontalHeaderItem(c)->text() : QString());
        QStringList rows{heads.join(u',')};
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.columnCount(); ++c)
                cells << (g.item(r, c) ? g.item(r, c)->text() : QString());
            rows << cells.join(u',');
        }
        return rows;
    }

    QString key;
    LoggerDataFolder dataFolder;
};
