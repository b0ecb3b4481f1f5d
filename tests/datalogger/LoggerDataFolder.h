#pragma once

#include "datalogger/MemoryWorkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// The record workbook in a data folder of this run's own, for as long as the object lives:
// another run of these tests at the same time (in another checkout) would otherwise share the
// workbook and remove it under this one, and no run touches the user's own.
class LoggerDataFolder
{
public:
    LoggerDataFolder()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(
            QStringLiteral("zolt_tests_datalogger_%1").arg(QCoreApplication::applicationPid()));
        QFile::remove(datalogger::memoryWorkbookPath());
        QDir().mkpath(QFileInfo(datalogger::memoryWorkbookPath()).absolutePath());
    }
    ~LoggerDataFolder()
    {
        QFile::remove(datalogger::memoryWorkbookPath());
        QDir().rmdir(QFileInfo(datalogger::memoryWorkbookPath()).absolutePath());
    }
    LoggerDataFolder(const LoggerDataFolder &) = delete;
    LoggerDataFolder &operator=(const LoggerDataFolder &) = delete;
};
