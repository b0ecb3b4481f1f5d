#pragma once

#include "support/AppFixture.h"
#include "tools/BoxFile.h"
#include "tools/terminal/FormFull_Screen.h"
#include "tools/terminal/TerminalLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// A terminal opened on COM3 while a module node of COM1 is selected in the tree: both ports
// hold a K343 at address 01, so each bus's log tells which port a command went to.
class TerminalFixture : public AppFixture
{
protected:
    static constexpr char kTime[] = "14:03:27";

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        lines.attach(3, &bus3);
        bus.addModule(QStringLiteral("K343"), 0x01);
        bus3.addModule(QStringLiteral("K343"), 0x01);
        addPortNodes({1, 3});
        addNode(QStringLiteral("KeyCOM001"), QStringLiteral("_0001!!01K343"),
                QStringLiteral("(01) K343"));
        select(QStringLiteral("_0001!!01K343"));
        main->TextTimeOut->setText(QStringLiteral("80"));
        main->CmbPBaudrate->setCurrentIndex(3);
        main->PopFormComPort = 3;
        main->Terminal_Click();
        t = FormFull_Screen::instance();
        t->timeText = [] {
            return QString::fromLatin1(kTime);
        };
    }

    void TearDown() override
    {
        FormFull_Screen::unloadIfLoaded();
        AppFixture::TearDown();
    }

    // The log as its file holds it, without the file's final line end.
    QString logText() const
    {
        return QString::fromLatin1(
            tools::boxFileBytes(tools::boxText(t->Text1), tools::ControlPictures::AsQuestionMarks)
                .chopped(2));
    }
    // Elapsed times differ from run to run: every "<digits>(ms)" reads "N(ms)".
    static QString sameTimes(QString text)
    {
        static const QRegularExpression elapsed(QStringLiteral("\\d+\\(ms\\)"));
        return text.replace(elapsed, QStringLiteral("N(ms)"));
    }
    // The lines of one exchange as the log shows them (elapsed times as "N").
    static QString exchangeLines(const QString &sent, const QString &reply,
                                 std::optional<qint64> counter = std::nullopt)
    {
        const QString time = QString::fromLatin1(kTime);
        return sameTimes(terminal::sendLine(sent, time, counter) +
                         terminal::replyLine(reply, time, 0, counter));
    }
    // The reply of the K343 at 01 to a command, without its carriage return.
    QString replyOf(const char *command)
    {
        const auto answer = bus3.module(1)->answer(command, 0);
        return answer ? QString::fromLatin1(answer->framed.chopped(1)) : QString();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    void useCommandFile(const QString &path)
    {
        t->OptionSel[1]->click();
        t->TextFileName->setText(path);
    }

    // Runs action at the first pause of the message loop after condition holds (the terminal
    // lets messages run inside each exchange and between the cycles of a run). A run that never
    // reaches it is stopped after a few seconds of real time, and the test fails.
    void whenever(std::function<bool()> condition, std::function<void()> action)
    {
        auto *timer = new QTimer(t);
        auto real = std::make_shared<QElapsedTimer>();
        real->start();
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, t, [=, this] {
            if (real->elapsed() > 5000) {
                ADD_FAILURE() << "the condition was never reached";
                t->CmdStop_Click();
            } else if (!condition()) {
                return;
            } else {
                action();
            }
            timer->stop();
            timer->deleteLater();
        });
        timer->start();
    }
    void stopWhen(std::function<bool()> condition)
    {
        whenever(std::move(condition), [this] { t->CmdStop_Click(); });
    }

    sim::Bus bus3;
    QTemporaryDir files;
    FormFull_Screen *t = nullptr;
};
