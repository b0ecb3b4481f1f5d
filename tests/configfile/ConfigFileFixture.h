#pragma once

#include "pages/PagesFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The main window with COM1's simulated bus (PagesFixture), a folder for the files, and the
// configuration file commands as a user runs them: the file dialog answered with a path, the
// closing box answered OK.
class ConfigFileFixture : public PagesFixture
{
protected:
    QString path(const QString &name) const { return files.filePath(name); }

    static QByteArray contents(const QString &filePath)
    {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }
    static void write(const QString &filePath, const QByteArray &bytes)
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The page of a node is shown (without building it again here) and the node is selected.
    void showPage(const QString &key)
    {
        main->setPageKey(key);
        select(key);
    }

    // Runs the save into filePath; the closing box is answered (whileShown runs with it up).
    void save(const QString &filePath, std::function<void()> whileShown = {})
    {
        dialogs.answerFile(filePath);
        dialogs.answerMsgBox(std::move(whileShown));
        main->ZOLTSaveSet_Click();
    }
    void load(const QString &filePath, std::function<void()> whileShown = {})
    {
        dialogs.answerFile(filePath);
        dialogs.answerMsgBox(std::move(whileShown));
        main->ZOLTLoadSet_Click();
    }

    // The prompt of the last box shown.
    QString lastPrompt() const
    {
        const QStringList p = dialogs.prompts();
        return p.isEmpty() ? QString() : p.last();
    }

    // The text of a file a save writes: each label and value in their columns, CR LF.
    struct Line
    {
        QString label;
        QString value;
    };
    static QByteArray fileText(const QList<Line> &lines)
    {
        QByteArray bytes;
        for (const Line &line : lines)
            bytes += line.label.leftJustified(24).toLatin1() +
                     line.value.leftJustified(26).toLatin1() + "\r\n";
        return bytes;
    }

    QTemporaryDir files;
};

inline const QString kSaveFault = QStringLiteral("Save Configuration file is fault !");
inline const QString kSaveSuccess = QStringLiteral("Save Configuration file is successful !");
inline const QString kLoadFault = QStringLiteral("Configuration is fault !");
inline const QString kLoadSuccess = QStringLiteral("Configuration is successful !");
