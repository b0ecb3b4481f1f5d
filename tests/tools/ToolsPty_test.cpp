// The terminal and the data scope end to end: the main window, the real serial line and
// zolt-modsim on pseudo terminals, COM1 a bus that answers, COM2 one on which another host
// talks. With ZOLT_SCREENSHOT_DIR set both windows are also saved as pictures there (run under
// xvfb-run for the desktop's own window frame and fonts).

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/SerialLine.h"
#include "support/EventWaits.h"
#include "support/ModsimProcess.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"
#include "tools/BoxFile.h"
#include "tools/scope/FormScope.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>

namespace {

class ToolsPtyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(portDir.isValid());
        useRealPorts(portDir.path());
        ASSERT_TRUE(bus.start(portDir.path(), 1,
                              {QStringLiteral("--module"), QStringLiteral("K343@01"),
                               QStringLiteral("--module"), QStringLiteral("K302@07")}))
            << qPrintable(bus.error());
        ASSERT_TRUE(chatter.start(portDir.path(), 2,
                                  {QStringLiteral("--module"), QStringLiteral("K343@01"),
                                   QStringLiteral("--module"), QStringLiteral("K361@05"),
                                   QStringLiteral("--chatter"), QStringLiteral("20")}))
            << qPrintable(chatter.error());
        main = std::make_unique<FormMain>();
        main->TreeView1->add(QString(), QStringLiteral("KeyPC"), QStringLiteral("PC"),
                             QStringLiteral("pc"));
        for (int port : {1, 2})
            main->TreeView1->add(QStringLiteral("KeyPC"), QStringLiteral("KeyCOM00%1").arg(port),
                                 QStringLiteral("COM%1").arg(port), QStringLiteral("close"));
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(QStringLiteral("KeyCOM002")));
        main->CmbPBaudrate->setCurrentIndex(3);
        main->TextTimeOut->setText(QStringLiteral("500"));
    }

    void TearDown() override { EXPECT_TRUE(dialogs.shown().isEmpty()); }

    // The data scope of COM2 after its Start; nullptr (and a failure) when it does not listen.
    FormScope *scopeListeningOnCom2()
    {
        main->PopFormComPort = 2;
        main->Data_Scope_Click();
        FormScope *scope = main->ScopeWindows[2];
        EXPECT_TRUE(scope);
        if (!scope)
            return nullptr;
        scope->CmdStart_Click();
        EXPECT_TRUE(scope->MSComm1->portOpen());
        return scope->MSComm1->portOpen() ? scope : nullptr;
    }

    static void runEvents(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The window as the technician sees it, saved when a folder for pictures is given.
    static void screenshot(QWidget *window, const QString &name)
    {
        const QString dir = qEnvironmentVariable("ZOLT_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        runEvents(200);
        QScreen *screen = window->screen();
        const QRect frame = window->frameGeometry();
        const QPixmap shot =
            screen && QGuiApplication::platformName() != QStringLiteral("offscreen")
                ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                : window->grab();
        shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    QTemporaryDir portDir;
    ModsimProcess bus;
    ModsimProcess chatter;
    ScriptedDialogs dialogs;
    std::unique_ptr<FormMain> main;
};

TEST_F(ToolsPtyTest, TerminalTalksToTheModulesOfItsPort)
{
    main->PopFormComPort = 1;
    main->Terminal_Click();
    FormFull_Screen *terminal = FormFull_Screen::instance();
    terminal->TextCommand->setText(QStringLiteral("$012"));
    terminal->CmdSend_Click();
    EXPECT_TRUE(terminal->LabResponse->text().startsWith(QStringLiteral("!01")))
        << qPrintable(terminal->LabResponse->text());
    terminal->TextCommand->setText(QStringLiteral("$07M"));
    terminal->TextCommand_KeyUp(13);
    EXPECT_EQ(terminal->LabResponse->text(), QStringLiteral("!07ZOLTK302"));
    const QString log = tools::boxText(terminal->Text1);
    EXPECT_TRUE(log.contains(QStringLiteral("$012"))) << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("(ms)")), 2);
    screenshot(terminal, QStringLiteral("terminal"));
    terminal->unload();
}

// The terminal has one idle state: each kind of run, ended once by Stop and once by its device
// going away (with the port's one box), leaves every button of the window enabled alike.
TEST_F(ToolsPtyTest, TerminalIsIdleAlikeAfterStopAndAfterItsDeviceGoes)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString commandFile = files.filePath(QStringLiteral("commands.txt"));
    {
        QFile file(commandFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("$012\r\n").repeated(200));
    }
    main->PopFormComPort = 1;
    main->Terminal_Click();
    FormFull_Screen *terminal = FormFull_Screen::instance();
    // Every button of the window, by its name, and whether it is enabled.
    const auto buttons = [terminal] {
        QStringList states;
        for (const QPushButton *button : terminal->findChildren<QPushButton *>())
            states << button->objectName() + (button->isEnabled() ? u'+' : u'-');
        return states;
    };

    const struct
    {
        const char *name;
        int mode; // OptionSel: 0 the command box, 1 the command file
        void (FormFull_Screen::*start)();
    } runs[] = {
        {"ContinueSendOfTheCommandBox", 0, &FormFull_Screen::CmdContinueSend_Click},
        {"ContinueSendOfTheFile", 1, &FormFull_Screen::CmdContinueSend_Click},
        {"SendOfTheFile", 1, &FormFull_Screen::CmdSend_Click},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        terminal->OptionSel[run.mode]->click(); // which empties the other mode's box
        if (run.mode == 0)
            terminal->TextCommand->setText(QStringLiteral("$012"));
        else
            terminal->TextFileName->setText(commandFile);
        std::array<QStringList, 2> after; // by Stop, by the device going away
        for (const bool deviceGoes : {false, true}) {
            const quint32 start = main->exchangesMade();
            bool ended = false;
            QTimer ender;
            QObject::connect(&ender, &QTimer::timeout, terminal, [&] {
                if (ended || main->exchangesMade() < start + 3)
                    return;
                ended = true;
                if (deviceGoes)
                    bus.stop();
                else
                    terminal->CmdStop_Click();
            });
            ender.start(0);
            dialogs.clear();
            if (deviceGoes)
                dialogs.answerMsgBox();
            (terminal->*run.start)();
            ender.stop();
            EXPECT_TRUE(ended) << "the run ended by itself";
            EXPECT_EQ(dialogs.prompts(), deviceGoes
                                             ? QStringList{QStringLiteral("Invalid Port Number !")}
                                             : QStringList());
            after[deviceGoes] = buttons();
            if (deviceGoes && ended) {
                ASSERT_TRUE(bus.start(portDir.path(), 1,
                                      {QStringLiteral("--module"), QStringLiteral("K343@01")}))
                    << qPrintable(bus.error());
            }
        }
        EXPECT_EQ(after[1], after[0]);
        EXPECT_EQ(after[0].size(), 6);
    }
    dialogs.clear();
    terminal->unload();
}

TEST_F(ToolsPtyTest, ScopeShowsAnotherHostsTrafficFrameByFrame)
{
    FormScope *scope = scopeListeningOnCom2();
    ASSERT_TRUE(scope);
    runEvents(600);
    scope->CmdStop_Click();
    const QStringList lines = tools::boxText(scope->Text1).split(QChar(QChar::ParagraphSeparator));
    const QChar cr(tools::kShownCarriageReturn);
    EXPECT_TRUE(lines.contains(QStringLiteral("$012") + cr)) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("$052") + cr));
    // Every frame is a line of its own: a command or a reply, or a command after noise.
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(line.endsWith(cr)) << qPrintable(line);
        EXPECT_EQ(line.count(cr), 1) << qPrintable(line);
    }
    EXPECT_GE(lines.size(), 10);
    screenshot(scope, QStringLiteral("scope"));
    scope->close();
}

// The far end of the scope's port hangs up (the other host's bridge closes, an adapter is
// pulled): the scope stops listening with one box, closes the port and can be started again;
// it spends nothing on the dead port meanwhile.
TEST_F(ToolsPtyTest, ScopeStopsOnceItsPortHangsUp)
{
    FormScope *scope = scopeListeningOnCom2();
    ASSERT_TRUE(scope);
    runEvents(100);
    dialogs.answerMsgBox();
    chatter.stop();
    waitInEventLoop([&] { return !dialogs.prompts().isEmpty(); }, 5000);
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Invalid Port Number !")});
    EXPECT_FALSE(scope->MSComm1->portOpen());
    EXPECT_TRUE(scope->CmdStart->isEnabled());

    // Five seconds in the event loop after the hang-up: the processor share stays that of an
    // idle program (a device read again and again would take a whole core).
    const double cpuBefore = processorSeconds();
    QElapsedTimer wall;
    wall.start();
    waitInEventLoop([] { return false; }, 5000);
    const double share = (processorSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000.0);
    EXPECT_LT(share, 0.05) << "processor share " << share;
    EXPECT_EQ(dialogs.prompts().size(), 1);

    ASSERT_TRUE(
        chatter.start(portDir.path(), 2, {QStringLiteral("--module"), QStringLiteral("K343@01")}))
        << qPrintable(chatter.error());
    scope->CmdStart_Click();
    EXPECT_TRUE(scope->MSComm1->portOpen());
    scope->close();
    dialogs.clear();
}

} // namespace
