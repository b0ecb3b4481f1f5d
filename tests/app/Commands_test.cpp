#include "app/frmAbout.h"
#include "platform/Desktop.h"
#include "search/FormScan.h"
#include "support/AppFixture.h"
#include "support/EventWaits.h"
#include "tools/scope/FormScope.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace {

class CommandsTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        lines.attach(3, &bus3);
        ASSERT_TRUE(main->Form_Load());
        addNode(QStringLiteral("KeyCOM001"), QStringLiteral("_0001!!01K343"),
                QStringLiteral("(01) K343"));
    }

    struct Enabled
    {
        bool search, terminal, scope, saveSet, loadSet;
        bool operator==(const Enabled &) const = default;
    };
    Enabled toolsMenu()
    {
        main->Tools_Click();
        return {main->Search->isEnabled(), main->Terminal->isEnabled(),
                main->Data_Scope->isEnabled(), main->ZOLTSaveSet->isEnabled(),
                main->ZOLTLoadSet->isEnabled()};
    }
    QList<FormScope *> scopes() { return main->findChildren<FormScope *>(); }

    sim::Bus bus3;
};

TEST_F(CommandsTest, ToolsMenuFollowsTheSelectedNode)
{
    select(QStringLiteral("KeyPC"));
    EXPECT_EQ(toolsMenu(), (Enabled{false, false, false, false, false}));

    select(QStringLiteral("KeyCOM001"));
    main->TreeView1->setNodeExpanded(main->TreeView1->byKey(QStringLiteral("KeyCOM001")), true);
    EXPECT_EQ(toolsMenu(), (Enabled{true, true, false, false, false}));
    main->TreeView1->setNodeExpanded(main->TreeView1->byKey(QStringLiteral("KeyCOM001")), false);
    EXPECT_EQ(toolsMenu(), (Enabled{true, true, true, false, false}));

    main->PopFormComPort = 1;
    main->Data_Scope_Click();
    EXPECT_EQ(toolsMenu(), (Enabled{false, false, false, false, false}));
    main->ScopeWindows[1]->close();
    EXPECT_EQ(toolsMenu(), (Enabled{true, true, true, false, false}));

    select(QStringLiteral("_0001!!01K343"));
    EXPECT_EQ(toolsMenu(), (Enabled{false, false, false, true, true}));
}

TEST_F(CommandsTest, OneDataScopePerPort)
{
    main->PopFormComPort = 1;
    QAction *scopeButton = main->toolbarButton(5);
    ASSERT_EQ(scopeButton->data().toString(), QStringLiteral("TScope"));
    main->Toolbar1_ButtonClick(scopeButton);
    main->Toolbar1_ButtonClick(scopeButton);
    ASSERT_EQ(scopes().size(), 1);
    FormScope *scope = scopes().first();
    EXPECT_EQ(scope->windowTitle(), QStringLiteral("COM1 Data Scope"));
    EXPECT_EQ(scope->MSComm1->settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_FALSE(scope->MSComm1->portOpen());
    EXPECT_EQ(main->ScopeWindows[1], scope);
    EXPECT_TRUE(main->ScopeOpen(1));
    EXPECT_FALSE(main->toolbarButton(3)->isEnabled());
    EXPECT_FALSE(main->toolbarButton(4)->isEnabled());

    // Another port gets its own window; the menu leaves the toolbar alone.
    main->toolbarButton(3)->setEnabled(true);
    main->PopFormComPort = 3;
    main->Data_Scope_Click();
    EXPECT_EQ(scopes().size(), 2);
    EXPECT_TRUE(main->toolbarButton(3)->isEnabled());

    // Closing a scope frees its port and gives the search and terminal buttons back.
    main->toolbarButton(3)->setEnabled(false);
    scope->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->ScopeOpen(1));
    EXPECT_TRUE(main->toolbarButton(3)->isEnabled());
    EXPECT_TRUE(main->toolbarButton(4)->isEnabled());
}

TEST_F(CommandsTest, TerminalAlwaysOpensAfreshOnTheLastClickedPort)
{
    main->PopFormComPort = 1;
    main->Terminal_Click();
    FormFull_Screen *terminal = FormFull_Screen::instance();
    EXPECT_EQ(terminal->windowTitle(), QStringLiteral("COM1 Terminal"));
    terminal->stopterminal = false;

    main->PopFormComPort = 3;
    main->CTerminal_Click();
    EXPECT_TRUE(terminal->stopterminal); // the old one was closed first
    EXPECT_EQ(terminal->windowTitle(), QStringLiteral("COM3 Terminal"));
    EXPECT_TRUE(FormFull_Screen::isLoaded());
}

TEST_F(CommandsTest, AboutBoxClosesWithEnterOrEscape)
{
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        dialogs.answerModal([key](QDialog &box) {
            auto &about = static_cast<frmAbout &>(box);
            EXPECT_EQ(about.windowTitle(), QStringLiteral("About ZOLT Utility Software"));
            EXPECT_EQ(about.lblTitle->text(), QStringLiteral("ZOLT Utility Software"));
            EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version : 2.00"));
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&box, &press);
            EXPECT_FALSE(box.isVisible()) << key;
        });
        main->ZOLTabout_Click();
    }
}

TEST_F(CommandsTest, HelpOpensTheHelpFileOfTheProgramFolder)
{
    struct Recorder : platform::HelpViewer
    {
        QStringList opened;
        void display(const QString &path) override { opened << path; }
    } recorder;
    platform::setHelpViewer(&recorder);
    main->Toolbar1_ButtonClick(main->toolbarButton(10));
    platform::setHelpViewer(nullptr);
    EXPECT_EQ(recorder.opened,
              QStringList{QDir(platform::programFolder()).filePath(QStringLiteral("ZOLT.chm"))});
}

TEST_F(CommandsTest, ToolbarButtonsByPosition)
{
    const char *keys[] = {"TSaveFile", "",         "TSearch",  "TTerminal", "TScope",
                          "",          "TSaveSet", "TLoadSet", "",          "THelp"};
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(main->toolbarButton(i)->data().toString(), QString::fromLatin1(keys[i - 1])) << i;
        EXPECT_EQ(main->toolbarButton(i)->isSeparator(), *keys[i - 1] == '\0') << i;
    }
    EXPECT_EQ(main->toolbarButton(7)->toolTip(), QStringLiteral("Save Configuration"));
}

// A toolbar button pressed through the accessibility bus chooses a tenth of a second after it
// went down; a menu entry chooses when the mouse button comes up on it. A node click between
// the two changes neither what the command acts on: the search searches the port selected
// when its button went down, and a configuration save pressed on a module's page is not made
// for the page that replaced it.
TEST_F(CommandsTest, ToolbarAndMenuCommandsActOnWhatTheyWerePressedOn)
{
    bus.addModule(QStringLiteral("K343"), 0xFA);
    auto click = [this](const QString &key) {
        select(key);
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(key));
    };
    auto stopLoops = [this] {
        auto *stopper = new QTimer(main.get());
        QObject::connect(stopper, &QTimer::timeout, main.get(), [this] {
            if (main->PollingActive)
                main->StopPolling = true;
        });
        stopper->start(0);
    };
    stopLoops();

    // Search, from the toolbar, on COM1; COM3 is clicked before the button comes up.
    click(QStringLiteral("KeyCOM001"));
    auto *search = qobject_cast<QAbstractButton *>(
        main->Toolbar1->widgetForAction(main->toolbarButton(FormMain::TSearch)));
    ASSERT_TRUE(search);
    dialogs.answerInputBox(QStringLiteral("250"));
    // The progress dialog names the port searched and ends with its faults, whatever the
    // tree's selection.
    QStringList progress;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, main.get(), [&] {
        if (FormScan::isLoaded() && progress.isEmpty())
            progress << FormScan::instance()->windowTitle()
                     << QString::number(FormScan::instance()->operationPort);
    });
    sampler.start(0);
    search->animateClick();
    click(QStringLiteral("KeyCOM003"));
    waitInEventLoop([&] { return dialogs.scriptUsedUp() && !main->actionsBusy(); }, 2000);
    sampler.stop();
    EXPECT_TRUE(dialogs.scriptUsedUp()) << "the search did not start";
    EXPECT_TRUE(bus.log().contains(QStringLiteral("$FAM"))) << "COM1 was not searched";
    EXPECT_TRUE(bus3.log().isEmpty()) << qPrintable(bus3.log().join(u' '));
    EXPECT_EQ(progress, (QStringList{QStringLiteral("COM1 Searching ..."), QStringLiteral("1")}));

    // Tools > Save Configuration, pressed on the module's page, chosen once COM1's page shows.
    dialogs.clear();
    click(QStringLiteral("_0001!!FAK343"));
    main->Tools_Click();
    ASSERT_TRUE(main->ZOLTSaveSet->isEnabled());
    const QPointF at = main->Tools->actionGeometry(main->ZOLTSaveSet).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, main->Tools->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main->Tools, &press);
    click(QStringLiteral("KeyCOM001"));
    main->ZOLTSaveSet->trigger();
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "a save was offered for COM1's page";
}

} // namespace
