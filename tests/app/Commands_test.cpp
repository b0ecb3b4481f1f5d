#include "app/frmAbout.h"
#include "platform/Desktop.h"
#include "search/FormScan.h"
#include "support/AppFixture.h"
#include "support/EventWaits.h"
#include "support/WindowSystemInput.h"
#include "tools/scope/FormScope.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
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

    // A node clicked with the left button, as the tree gives it.
    void click(const QString &key)
    {
        select(key);
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(key));
    }

    // A menu of the menu bar opened under its title, as a click on the title opens it.
    void openMenu(QMenu *menu)
    {
        const QRect title = main->menuBar()->actionGeometry(menu->menuAction());
        menu->popup(main->menuBar()->mapToGlobal(title.bottomLeft()));
        ASSERT_TRUE(menu->isVisible());
    }
    // The mouse's left button going down, moving with it held, or coming up over an entry of
    // an open menu, or (no entry) below the menu.
    static void mouse(QMenu *menu, QEvent::Type type, QAction *over)
    {
        const QPointF at = over ? QRectF(menu->actionGeometry(over)).center()
                                : QPointF(menu->width() / 2.0, menu->height() + 40.0);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, at, menu->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(menu, &event);
    }
    // A key pressed and released in an open menu, through the window system.
    static void key(QMenu *menu, int key)
    {
        ASSERT_TRUE(windowsystem::queueKey(menu->windowHandle(), key));
        QCoreApplication::processEvents();
    }
    // The entry chosen with the keyboard: the menu opened, the arrow keys to it, Enter.
    void chooseWithKeys(QMenu *menu, QAction *entry)
    {
        openMenu(menu);
        for (int i = 0; i < menu->actions().size() && menu->activeAction() != entry; ++i)
            key(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), entry);
        key(menu, Qt::Key_Return);
    }
    // The entry chosen through the accessibility bus: its menu opened, the entry's press action.
    void chooseThroughTheBus(QMenu *menu, QAction *entry)
    {
        openMenu(menu);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(list, nullptr);
        const int index = int(menu->actions().indexOf(entry));
        QAccessibleInterface *item = list->child(index);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->text(QAccessible::Name), QString(entry->text()).remove(u'&'));
        ASSERT_NE(item->actionInterface(), nullptr);
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        if (menu->isVisible())
            key(menu, Qt::Key_Escape);
    }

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
    stopPollingAtItsFirstPause();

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

    // Tools > Save Configuration, pressed on the module's page, chosen once COM1's page shows:
    // the menu closes before it fires the entry the button came up on.
    dialogs.clear();
    click(QStringLiteral("_0001!!FAK343"));
    main->show();
    openMenu(main->Tools);
    ASSERT_TRUE(main->ZOLTSaveSet->isEnabled());
    mouse(main->Tools, QEvent::MouseButtonPress, main->ZOLTSaveSet);
    click(QStringLiteral("KeyCOM001"));
    mouse(main->Tools, QEvent::MouseButtonRelease, main->ZOLTSaveSet);
    EXPECT_FALSE(main->Tools->isVisible());
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "a save was offered for COM1's page";
}

// A press on a menu entry that chose nothing leaves nothing behind: the entry, chosen later with
// the keyboard or through the accessibility bus, acts on what it is chosen on. Two commands, as
// a technician meets them: Tools > Search pressed with COM1 selected and chosen once COM3 is
// clicked searches COM3; Tools > Download configuration pressed on module FA's page and chosen
// once FB's page shows (same model, same port) loads the file into FB.
enum class Command { Search, LoadSet };
enum class LetGo {
    OffTheMenu,     // the button comes up below the menu, which closes
    Escape,         // Escape while the button is held
    OnAnotherEntry, // the button is moved to another entry and comes up there
    Disabled,       // the entry was disabled when pressed (a data scope window open on COM1)
};
enum class ChosenBy { Keys, Bus };

struct UnchosenPress
{
    const char *name;
    Command command;
    LetGo letGo;
    ChosenBy chosenBy;
    friend void PrintTo(const UnchosenPress &c, std::ostream *os) { *os << c.name; }
};

class UnchosenMenuPressTest : public CommandsTest,
                              public ::testing::WithParamInterface<UnchosenPress>
{
};

TEST_P(UnchosenMenuPressTest, LeavesNothingBehind)
{
    const UnchosenPress &c = GetParam();
    const bool search = c.command == Command::Search;
    const QString first = search ? QStringLiteral("KeyCOM001") : QStringLiteral("_0001!!FAK343");
    const QString then = search ? QStringLiteral("KeyCOM003") : QStringLiteral("_0001!!FBK343");
    QAction *entry = search ? main->Search : main->ZOLTLoadSet;
    QMenu *tools = main->Tools;
    main->show();
    stopPollingAtItsFirstPause();
    const QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("fa.txt"));
    if (!search) {
        // A file that suits both modules: FA's configuration, saved through the program.
        for (int address : {0xFA, 0xFB}) {
            bus.addModule(QStringLiteral("K343"), address);
            const QString hex = QString::number(address, 16).toUpper();
            addNode(QStringLiteral("KeyCOM001"), QStringLiteral("_0001!!%1K343").arg(hex),
                    QStringLiteral("(%1) K343").arg(hex));
        }
        click(first);
        dialogs.answerFile(file);
        dialogs.answerMsgBox();
        main->ZOLTSaveSet_Click();
        ASSERT_EQ(dialogs.prompts().value(0),
                  QStringLiteral("Save Configuration file is successful !"));
        dialogs.clear();
    }

    click(first);
    if (c.letGo == LetGo::Disabled) {
        main->PopFormComPort = 1;
        main->Data_Scope_Click();
        ASSERT_TRUE(main->ScopeOpen(1));
    }
    openMenu(tools);
    ASSERT_EQ(entry->isEnabled(), c.letGo != LetGo::Disabled);
    mouse(tools, QEvent::MouseButtonPress, entry);
    switch (c.letGo) {
    case LetGo::OffTheMenu:
        mouse(tools, QEvent::MouseMove, nullptr);
        mouse(tools, QEvent::MouseButtonRelease, nullptr);
        break;
    case LetGo::Escape:
        key(tools, Qt::Key_Escape);
        break;
    case LetGo::OnAnotherEntry: {
        // On a search, Terminal, which opens; on a module's page, Search, which is disabled.
        QAction *other = search ? main->Terminal : main->Search;
        mouse(tools, QEvent::MouseMove, other);
        mouse(tools, QEvent::MouseButtonRelease, other);
        EXPECT_EQ(FormFull_Screen::isLoaded(), search);
        break;
    }
    case LetGo::Disabled:
        mouse(tools, QEvent::MouseButtonRelease, entry);
        main->ScopeWindows[1]->close();
        QCoreApplication::processEvents();
        ASSERT_FALSE(main->ScopeOpen(1));
        break;
    }
    if (tools->isVisible())
        key(tools, Qt::Key_Escape);
    ASSERT_FALSE(tools->isVisible());
    click(then);

    bus.clearLog();
    bus3.clearLog();
    if (search) {
        dialogs.answerInputBox(QStringLiteral("250"));
        dialogs.answerMsgBox(); // no module on COM3
    } else {
        dialogs.answerFile(file);
        dialogs.answerMsgBox();
    }
    if (c.chosenBy == ChosenBy::Keys)
        chooseWithKeys(tools, entry);
    else
        chooseThroughTheBus(tools, entry);
    waitInEventLoop([&] { return dialogs.scriptUsedUp() && !main->actionsBusy(); }, 3000);
    ASSERT_TRUE(dialogs.scriptUsedUp()) << "the command did not run";

    if (search) {
        EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("COM3 No Modules found !"));
        EXPECT_FALSE(bus3.log().isEmpty());
        EXPECT_TRUE(bus.log().isEmpty()) << qPrintable(bus.log().join(u' '));
    } else {
        EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Configuration is successful !")});
        ASSERT_FALSE(bus.log().isEmpty());
        EXPECT_TRUE(bus.log().first().startsWith(QStringLiteral("%FBFB")))
            << qPrintable(bus.log().join(u' '));
        for (const QString &command : bus.log())
            EXPECT_EQ(command.mid(1, 2), QStringLiteral("FB")) << command.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnchosenMenuPressTest,
    ::testing::Values(
        UnchosenPress{"SearchOffTheMenuKeys", Command::Search, LetGo::OffTheMenu, ChosenBy::Keys},
        UnchosenPress{"SearchOffTheMenuBus", Command::Search, LetGo::OffTheMenu, ChosenBy::Bus},
        UnchosenPress{"SearchEscapeKeys", Command::Search, LetGo::Escape, ChosenBy::Keys},
        UnchosenPress{"SearchEscapeBus", Command::Search, LetGo::Escape, ChosenBy::Bus},
        UnchosenPress{"SearchOnTerminalKeys", Command::Search, LetGo::OnAnotherEntry,
                      ChosenBy::Keys},
        UnchosenPress{"SearchDisabledKeys", Command::Search, LetGo::Disabled, ChosenBy::Keys},
        UnchosenPress{"SearchDisabledBus", Command::Search, LetGo::Disabled, ChosenBy::Bus},
        UnchosenPress{"LoadOffTheMenuKeys", Command::LoadSet, LetGo::OffTheMenu, ChosenBy::Keys},
        UnchosenPress{"LoadEscapeKeys", Command::LoadSet, LetGo::Escape, ChosenBy::Keys},
        UnchosenPress{"LoadEscapeBus", Command::LoadSet, LetGo::Escape, ChosenBy::Bus},
        UnchosenPress{"LoadOnADisabledEntryKeys", Command::LoadSet, LetGo::OnAnotherEntry,
                      ChosenBy::Keys}),
    [](const ::testing::TestParamInfo<UnchosenPress> &info) { return info.param.name; });

// A press dragged to another entry and let go there chose that entry, which acts on what was
// in view when the button went down (COM1 selected; COM3 clicked, by a click held until then,
// before the button comes up). A press on a disabled entry (Data Scope, under an expanded COM
// node) notes nothing: the entry it is dragged to acts on what it is chosen on.
TEST_F(CommandsTest, APressDraggedToAnotherEntryChoosesIt)
{
    main->show();
    const struct
    {
        QAction *pressed;
        bool expanded;
        QString terminal;
    } cases[] = {
        {main->Search, false, QStringLiteral("COM1 Terminal")},
        {main->Data_Scope, true, QStringLiteral("COM3 Terminal")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pressed->objectName().toStdString());
        click(QStringLiteral("KeyCOM001"));
        main->TreeView1->setNodeExpanded(node(QStringLiteral("KeyCOM001")), c.expanded);
        openMenu(main->Tools);
        ASSERT_EQ(c.pressed->isEnabled(), !c.expanded);
        mouse(main->Tools, QEvent::MouseButtonPress, c.pressed);
        mouse(main->Tools, QEvent::MouseMove, main->Terminal);
        click(QStringLiteral("KeyCOM003"));
        mouse(main->Tools, QEvent::MouseButtonRelease, main->Terminal);
        EXPECT_FALSE(main->Tools->isVisible());
        ASSERT_TRUE(FormFull_Screen::isLoaded());
        EXPECT_EQ(FormFull_Screen::instance()->windowTitle(), c.terminal);
        FormFull_Screen::instance()->unload();
        QCoreApplication::processEvents();
    }
}

// A toolbar button let go outside itself never clicks, whether the mouse moved off it with the
// button held or the button came up outside at once, and neither does one disabled while it is
// down: its command, fired later without a press of the button (as a shortcut fires it), acts
// on what it is fired on.
TEST_F(CommandsTest, AToolbarPressLetGoOutsideItsButtonLeavesNothingBehind)
{
    main->show();
    QAction *action = main->toolbarButton(FormMain::TSearch);
    QWidget *button = main->Toolbar1->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    const QPointF on = QRectF(button->rect()).center();
    const QPointF off(on.x(), button->height() + 40.0);
    enum class Press { MovedOff, LetGoOutside, DisabledBeforeItCameUp };
    for (const Press how : {Press::MovedOff, Press::LetGoOutside, Press::DisabledBeforeItCameUp}) {
        SCOPED_TRACE(int(how));
        click(QStringLiteral("KeyCOM001"));
        if (how == Press::DisabledBeforeItCameUp) {
            // An animated click (the button stays down a tenth of a second); the toolbar's data
            // scope, opened before it comes up, disables it, and it never clicks.
            qobject_cast<QAbstractButton *>(button)->animateClick();
            main->Toolbar1_ButtonClick(main->toolbarButton(FormMain::TScope));
            ASSERT_FALSE(action->isEnabled());
            waitInEventLoop([] { return false; }, 300);
            main->ScopeWindows[1]->close();
            QCoreApplication::processEvents();
            ASSERT_TRUE(action->isEnabled());
        } else {
            QMouseEvent press(QEvent::MouseButtonPress, on, button->mapToGlobal(on), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(button, &press);
            if (how == Press::MovedOff) {
                QMouseEvent move(QEvent::MouseMove, off, button->mapToGlobal(off), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(button, &move);
            }
            QMouseEvent release(QEvent::MouseButtonRelease, off, button->mapToGlobal(off),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(button, &release);
            QCoreApplication::processEvents();
        }
        click(QStringLiteral("KeyCOM003"));

        bus.clearLog();
        dialogs.clear();
        dialogs.answerInputBox(QStringLiteral("250"));
        dialogs.answerMsgBox(); // no module on COM3
        action->trigger();
        waitInEventLoop([&] { return dialogs.scriptUsedUp() && !main->actionsBusy(); }, 3000);
        ASSERT_TRUE(dialogs.scriptUsedUp()) << "the search did not run";
        EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("COM3 No Modules found !"));
        EXPECT_TRUE(bus.log().isEmpty()) << qPrintable(bus.log().join(u' '));
    }
}

} // namespace
