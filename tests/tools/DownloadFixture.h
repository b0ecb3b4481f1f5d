#pragma once

#include "platform/Desktop.h"
#include "search/FormScan.h"
#include "simulator/engine/DownloadUnit.h"
#include "support/AppFixture.h"
#include "tools/download/DownloadF.h"

#include <QComboBox>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A main window whose COM1 holds an M500 main unit at address 00 that takes downloads, its node
// selected as its page shows the download button; the loader images lie in the program folder
// and a firmware image in a folder of the test's own.
class DownloadFixture : public AppFixture
{
protected:
    static constexpr char kUnitKey[] = "_0001!!00M500";

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        unit = &bus.addMainUnit(0, {"36", "FF", "64"});
        downloads = std::make_unique<sim::DownloadUnit>(bus, *unit);
        bus.setRecordWrites(true);
        platform::setProgramFolderForTest(files.path());
        loader = pattern(166 * 128, 7);
        writeFile(QStringLiteral("Download.img"), loader);
        writeFile(QStringLiteral("DnP700h.img"), pattern(32 * 128, 11));
        writeFile(QStringLiteral("DnP700e.img"), pattern(32 * 128, 13));
        firmware = pattern(1024 * 128, 3);
        firmwarePath = writeFile(QStringLiteral("FWBIN.img"), firmware);
        main->TextTimeOut->setText(QStringLiteral("100"));
        main->CmbPBaudrate->setCurrentIndex(3); // the unit was found at 9600 bit/s
        addPortNodes({1});
        main->TreeView1->add(QStringLiteral("KeyCOM001"), QString::fromLatin1(kUnitKey),
                             QStringLiteral("(00 ) M500"), QStringLiteral("zoltMico"));
        selectPage(QString::fromLatin1(kUnitKey));
    }

    void TearDown() override
    {
        FormScan::unloadIfLoaded();
        downloads.reset();
        // A case that sets up again starts from one unit at address 00, not one more.
        if (unit)
            bus.removeModule(*unit);
        unit = nullptr;
        platform::setProgramFolderForTest(QString());
        AppFixture::TearDown();
    }

    // Bytes that differ from block to block and hold every value, carriage returns included.
    static QByteArray pattern(int size, int seed)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * seed + i / 128) & 0xFF);
        return bytes;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // The answers of a download that gets going: Yes to the preparations, the rate dialog's
    // entry with OK, the firmware file.
    void answerStart(int rateIndex = 3, const QString &file = QString())
    {
        dialogs.answerMsgBox(platform::MsgResult::Yes);
        answerRate(rateIndex);
        dialogs.answerFile(file.isEmpty() ? firmwarePath : file);
    }
    // `rateChosen` runs once OK has been clicked.
    void answerRate(int rateIndex, std::function<void()> rateChosen = {})
    {
        dialogs.answerModal([rateIndex, rateChosen = std::move(rateChosen)](QDialog &d) {
            auto &rate = static_cast<DownloadF &>(d);
            rate.Combo1->setCurrentIndex(rateIndex);
            rate.Command1->click();
            if (rateChosen)
                rateChosen();
        });
    }

    // The box shown last (prompt and title).
    QString lastPrompt() const
    {
        const QStringList p = dialogs.prompts();
        return p.isEmpty() ? QString() : p.back();
    }

    // What the unit heard that begins with prefix, in order.
    QStringList heardOf(const QString &prefix) const
    {
        QStringList out;
        for (const QString &h : downloads->heard()) {
            if (h.startsWith(prefix))
                out << h;
        }
        return out;
    }

    QTemporaryDir files;
    sim::Module *unit = nullptr;
    std::unique_ptr<sim::DownloadUnit> downloads;
    QByteArray loader;
    QByteArray firmware;
    QString firmwarePath;
};
