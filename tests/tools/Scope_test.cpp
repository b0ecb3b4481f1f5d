// The data scope: frames assembled from the reads the port delivers, the address filter, the
// capture box and its file, and Start, Stop and closing with the main window's state.

#include "TerminalFixture.h"

#include "platform/UserFiles.h"
#include "support/WindowSystemInput.h"
#include "tools/scope/FormScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>

namespace {

using Shown = ScriptedDialogs::Shown;

const QChar kCr(tools::kShownCarriageReturn); // a frame's carriage return in the box

TEST(ScopeCapture, FramesEndAtEveryCarriageReturnAndTheRestWaits)
{
    scope::FrameAssembler frames;
    EXPECT_TRUE(frames.add("$0").isEmpty());
    EXPECT_EQ(frames.add("12\r!01"), QList<QByteArray>{"$012\r"});
    EXPECT_EQ(frames.waiting(), QByteArray("!01"));
    EXPECT_EQ(frames.add("400600\r$022\r\r"), (QList<QByteArray>{"!01400600\r", "$022\r", "\r"}));
    EXPECT_TRUE(frames.waiting().isEmpty());

    // Bytes that never end keep only their newest part.
    frames.add(QByteArray(scope::FrameAssembler::kMaxWaiting + 100, 'x') + "tail");
    EXPECT_EQ(frames.waiting().size(), scope::FrameAssembler::kMaxWaiting);
    EXPECT_TRUE(frames.waiting().endsWith("tail"));
}

TEST(ScopeCapture, FilterComparesTheFirstEntriesAsManyAsAreSelectedNow)
{
    scope::AddressFilter filter;
    filter.update({"01", "02", "03"});
    EXPECT_TRUE(filter.passes("$022\r", 3));
    EXPECT_FALSE(filter.passes("$032\r", 2)); // deselected, not yet updated
    EXPECT_FALSE(filter.passes("$042\r", 3));
    filter.update({"04"}); // overwrites entry 0 only
    EXPECT_EQ(filter.entry(1), QStringLiteral("02"));
    EXPECT_TRUE(filter.passes("!04\r", 1));
    EXPECT_FALSE(filter.passes("!01\r", 1));
    EXPECT_FALSE(filter.passes("$012\r", 0));

    // More addresses selected now than the last UpDate copied: the entries no UpDate wrote
    // hold no address, so a frame without one (a lone carriage return) is not shown.
    scope::AddressFilter fresh;
    EXPECT_FALSE(fresh.passes("\r", 1));
    fresh.update({"01"});
    for (const char *frame : {"\r", "$\r", "$012\r"})
        EXPECT_EQ(fresh.passes(frame, 3), QByteArray(frame) == "$012\r") << frame;

    QStringList all;
    for (int a = 0; a < 300; ++a)
        all << QStringLiteral("%1").arg(a % 256, 2, 16, QLatin1Char('0')).toUpper();
    filter.update(all); // more than the filter holds: the first 256 are kept
    EXPECT_EQ(filter.entry(255), QStringLiteral("FF"));
    EXPECT_TRUE(filter.passes("$FF2\r", 1000));
}

class ScopeTest : public TerminalFixture
{
protected:
    void SetUp() override
    {
        TerminalFixture::SetUp();
        FormFull_Screen::instance()->unload(); // opened by the fixture, not needed here
        main->PopFormComPort = 1;
        main->Toolbar1_ButtonClick(main->toolbarButton(FormMain::TScope));
        s = main->ScopeWindows[1];
        ASSERT_TRUE(s);
    }

    void start()
    {
        s->CmdStart_Click();
        ASSERT_TRUE(s->MSComm1->portOpen());
    }
    // The port hears bytes in one read; returns once the scope has taken them.
    void hear(const QByteArray &bytes)
    {
        lines.transmit(1, bytes, clock.nowMs());
        QElapsedTimer real;
        real.start();
        sim::SimLine *line = lines.openLine(1);
        while (line && line->pendingOutputs() > 0 && real.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(!line || line->pendingOutputs() == 0) << "the scope never read the port";
    }
    // The capture box, one entry per line, the frames' carriage returns as kCr.
    QStringList shown() const
    {
        QStringList lines = tools::boxText(s->Text1).split(QChar(QChar::ParagraphSeparator));
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    void pick(std::initializer_list<int> addresses, bool selected = true)
    {
        for (int a : addresses)
            s->ListFilter->item(a)->setSelected(selected);
    }
    static QString frame(const char *text) { return QString::fromLatin1(text) + kCr; }

    QPointer<FormScope> s;
};

TEST_F(ScopeTest, OpensOnTheLastClickedPortAndSendsNothing)
{
    EXPECT_EQ(s->windowTitle(), QStringLiteral("COM1 Data Scope"));
    EXPECT_TRUE(s->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(s->MSComm1->settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(s->ListFilter->count(), 256);
    EXPECT_EQ(s->ListFilter->item(0)->text(), QStringLiteral("00"));
    EXPECT_EQ(s->ListFilter->item(255)->text(), QStringLiteral("FF"));
    EXPECT_TRUE(s->ListFilter->selectedItems().isEmpty());
    EXPECT_FALSE(s->CheckFilter->isChecked());
    EXPECT_EQ(s->CmdSave->text(), QStringLiteral("  Sa&ve        filer"));
    EXPECT_EQ(s->Text1->maximumBlockCount(), FormScope::kMaxLines);
    start();
    hear("$012\r");
    EXPECT_TRUE(bus.log().isEmpty());
    EXPECT_TRUE(bus.writes().empty());
}

TEST_F(ScopeTest, AFrameSplitOverReadsIsOneLineAndTheFileKeepsItsCarriageReturn)
{
    start();
    hear("$0");
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(s->ScopeBuffer().waiting(), QByteArray("$0"));
    hear("12\r");
    EXPECT_EQ(shown(), QStringList{frame("$012")});
    hear("!01400600\r");

    const QString path = files.filePath(QStringLiteral("scope.txt"));
    dialogs.answerFile(path);
    s->CmdSave_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    const Shown &save = dialogs.shown()[0];
    EXPECT_EQ(save.title, QStringLiteral("Save As ---"));
    EXPECT_EQ(save.extra, QStringLiteral("Data scope File(*.txt)|*.txt"));
    EXPECT_EQ(save.prompt,
              QDir(platform::userFilesFolder()).filePath(QStringLiteral("DataScope.txt")));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("$012\r\r\n!01400600\r\r\n\r\n"));
}

TEST_F(ScopeTest, FramesOfOneReadAreJudgedEachByItsOwnAddress)
{
    pick({0x01});
    s->CmdUpdate_Click();
    s->CheckFilter->setChecked(true);
    start();
    hear("$012\r!01400600\r$022\r!02400600\r#01\r");
    EXPECT_EQ(shown(), (QStringList{frame("$012"), frame("!01400600"), frame("#01")}));
}

TEST_F(ScopeTest, ThirtySelectedAddressesAllPass)
{
    QByteArray traffic;
    for (int a = 0x0F; a <= 0x2E; ++a)
        traffic += "$" + QByteArray::number(a, 16).toUpper().rightJustified(2, '0') + "2\r";
    for (int a = 0x10; a < 0x10 + 30; ++a)
        pick({a});
    s->CmdUpdate_Click();
    EXPECT_EQ(s->ScopeFilter().entry(29), QStringLiteral("2D"));
    s->CheckFilter->setChecked(true);
    start();
    hear(traffic);
    const QStringList lines = shown();
    ASSERT_EQ(lines.size(), 30);
    EXPECT_EQ(lines.first(), frame("$102"));
    EXPECT_EQ(lines.last(), frame("$2D2"));
}

TEST_F(ScopeTest, TheFilterUsesTheLiveSelectionCountWithTheUpdatedList)
{
    pick({0x01, 0x02, 0x03});
    EXPECT_TRUE(s->CmdUpdate->isEnabled());
    s->CmdUpdate_Click();
    EXPECT_FALSE(s->CmdUpdate->isEnabled());
    pick({0x03}, false);
    EXPECT_TRUE(s->CmdUpdate->isEnabled()); // the change is not in effect yet
    s->CheckFilter->setChecked(true);
    start();
    hear("$012\r$022\r$032\r");
    EXPECT_EQ(shown(), (QStringList{frame("$012"), frame("$022")}));

    // With nothing selected every frame is dropped, each on its own.
    pick({0x01, 0x02}, false);
    hear("$012\r");
    hear("$0");
    EXPECT_EQ(shown().size(), 2);
    pick({0x01});
    hear("12\r");
    EXPECT_EQ(shown().last(), frame("$012"));
}

TEST_F(ScopeTest, NoiseWithoutACarriageReturnRunsIntoTheNextFrame)
{
    start();
    hear(QByteArray("\xff\x00\x7f", 3));
    EXPECT_TRUE(shown().isEmpty());
    hear("$012\r");
    EXPECT_EQ(shown(), QStringList{QString::fromLatin1("\xff") + QChar(0x2400) + QChar(0x7f) +
                                   frame("$012")});
}

TEST_F(ScopeTest, ClearTextKeepsTheFrameUnderWay)
{
    start();
    hear("$012\r$0");
    s->CmdClear_Click();
    EXPECT_TRUE(shown().isEmpty());
    dialogs.answerFile(files.filePath(QStringLiteral("never.txt")));
    s->CmdSave_Click(); // an empty box: no dialog
    EXPECT_TRUE(dialogs.shown().isEmpty());
    dialogs.clear();
    hear("22\r");
    EXPECT_EQ(shown(), QStringList{frame("$022")});
}

TEST_F(ScopeTest, StartStopAndCloseWithThePortAndTheMainWindow)
{
    EXPECT_TRUE(main->ScopeOpen(1));
    EXPECT_FALSE(main->toolbarButton(FormMain::TSearch)->isEnabled());
    EXPECT_FALSE(main->toolbarButton(FormMain::TTerminal)->isEnabled());

    start();
    EXPECT_FALSE(s->CmdStart->isEnabled());
    EXPECT_NE(lines.openLine(1), nullptr);
    // The port is the scope's while it listens: an exchange on it finds it taken.
    dialogs.answerMsgBox();
    selectPage(QStringLiteral("_0001!!01K343"));
    EXPECT_EQ(exchange(QStringLiteral("$012")), QString());
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Port already open !")});

    s->CmdStop_Click();
    EXPECT_EQ(lines.openLine(1), nullptr);
    EXPECT_TRUE(s->CmdStart->isEnabled());
    start();

    s->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->ScopeOpen(1));
    EXPECT_EQ(lines.openLine(1), nullptr);
    EXPECT_TRUE(main->toolbarButton(FormMain::TSearch)->isEnabled());
    EXPECT_TRUE(main->toolbarButton(FormMain::TTerminal)->isEnabled());
    main->Data_Scope_Click();
    EXPECT_NE(main->ScopeWindows[1], s);
    EXPECT_TRUE(main->ScopeOpen(1));
}

TEST_F(ScopeTest, StartClosesATerminalOnTheSamePortOnly)
{
    main->PopFormComPort = 3;
    main->Terminal_Click();
    t->stopterminal = false;
    start();
    EXPECT_TRUE(FormFull_Screen::isLoaded());
    s->CmdStop_Click();

    main->PopFormComPort = 1;
    main->Terminal_Click();
    t->stopterminal = false;
    start();
    EXPECT_FALSE(FormFull_Screen::isLoaded());
    EXPECT_TRUE(t->stopterminal);
}

TEST_F(ScopeTest, APortThatWillNotOpenIsReportedAndStartStaysEnabled)
{
    lines.hold(1);
    dialogs.answerMsgBox();
    s->CmdStart_Click();
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Port already open !")});
    EXPECT_TRUE(s->CmdStart->isEnabled());
    EXPECT_FALSE(s->MSComm1->portOpen());

    main->PopFormComPort = 7; // no such port
    main->Data_Scope_Click();
    dialogs.answerMsgBox();
    main->ScopeWindows[7]->CmdStart_Click();
    EXPECT_EQ(dialogs.prompts().last(), QStringLiteral("Invalid Port Number !"));
}

TEST_F(ScopeTest, APortThatFailsWhileListeningStopsTheCaptureWithOneBox)
{
    start();
    hear("$012\r");
    dialogs.answerMsgBox();
    lines.unplug(1);
    QElapsedTimer real;
    real.start();
    while (s->MSComm1->portOpen() && real.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Invalid Port Number !")});
    EXPECT_FALSE(s->MSComm1->portOpen());
    EXPECT_TRUE(s->CmdStart->isEnabled());
    EXPECT_EQ(shown(), QStringList{frame("$012")});
}

// A press in the terminal or the scope whose port will not open, and the window's close box
// right after: the close comes in as the port's box would come up, the window goes, and no box
// shows for it. The next press that meets the port reports it. So too for a port that fails
// while the scope listens, closed as the capture's fault is reported.
TEST_F(ScopeTest, AToolWindowClosedAsItsPortFailsGetsNoBox)
{
    const auto click = [](QPushButton *button) {
        return [button](platform::Form *w) {
            return windowsystem::queueClick(button) &&
                   windowsystem::queueCloseRequest(w->windowHandle());
        };
    };
    const struct
    {
        const char *name;
        int port;
        std::function<platform::Form *()> open;
        std::function<bool(platform::Form *)> closeAsItFails; // false: no input can be queued
    } cases[] = {
        {"terminal, Send", 3,
         [&]() -> platform::Form * {
             main->PopFormComPort = 3;
             main->Terminal_Click();
             auto *terminal = FormFull_Screen::instance();
             terminal->TextCommand->setText(QStringLiteral("$012"));
             return terminal;
         },
         [&](platform::Form *w) {
             return click(static_cast<FormFull_Screen *>(w)->CmdSend)(w);
         }},
        {"scope, Start", 1, [this]() -> platform::Form * { return s.data(); },
         [&](platform::Form *w) {
             return click(static_cast<FormScope *>(w)->CmdStart)(w);
         }},
        {"scope, its capture", 1,
         [this]() -> platform::Form * {
             main->PopFormComPort = 1;
             main->Toolbar1_ButtonClick(main->toolbarButton(FormMain::TScope));
             s = main->ScopeWindows[1];
             if (s)
                 s->CmdStart_Click();
             return s.data();
         },
         [this](platform::Form *w) {
             // The close request comes in just after the fault was met: the capture stops,
             // and its box would come up with the close request among the input made so far.
             if (!s->MSComm1->portOpen() || !windowsystem::queueCloseRequest(w->windowHandle()))
                 return false;
             QElapsedTimer real;
             real.start();
             // The port control goes with the window's controls when it closes.
             while (s && s->loaded() && s->MSComm1->portOpen() && real.elapsed() < 3000)
                 QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
             return true;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Form *window = c.open();
        ASSERT_TRUE(window && window->loaded());
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QCoreApplication::processEvents();
        lines.unplug(c.port);
        dialogs.clear();
        if (!c.closeAsItFails(window))
            GTEST_SKIP() << "the window system's input cannot be queued here";
        for (int i = 0; i < 5 && window->loaded(); ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(window->loaded());
        EXPECT_EQ(dialogs.prompts(), QStringList());
        lines.unplug(c.port, false);
    }
}

} // namespace
