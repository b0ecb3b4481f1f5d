// The window lifecycle of the old runtime: what a load builds, what an unload drops, what the
// window keeps between openings, and the single instance that belongs to the owner window.

#include "platform/Form.h"
#include "platform/MessageLevels.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stands in for a real window: it counts its loads and unloads, and each load runs createControls,
// which points Label1 and Command1 at newly built controls. The form object itself lives on
// between openings, so its plain fields carry over while its controls do not.
class TestForm : public platform::SingleForm<TestForm>
{
public:
    explicit TestForm(QWidget *owner, Ownership ownership = Ownership::Child)
        : SingleForm(owner, ownership)
    {
    }

    // Null until the first load. Nothing here resets them on an unload, so once the controls are
    // dropped they dangle until the next load; a test that looks past a closing holds a QPointer
    // instead.
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;
    int loads = 0;
    int unloads = 0;
    QString remembered; // a field of the form: kept between openings
    // Looked up at the moment of the click, so a test may set it before any button exists and it
    // serves the buttons of later loads too.
    std::function<void()> onCommand1;

protected:
    void createControls(QWidget *surface) override
    {
        setWindowTitle(QStringLiteral("Design caption"));
        Label1 = new QLabel(QStringLiteral("design text"), surface);
        Command1 = new QPushButton(QStringLiteral("OK"), surface);
        connect(Command1, &QPushButton::clicked, this, [this] {
            if (onCommand1)
                onCommand1();
        });
    }
    void Form_Load() override { ++loads; }
    void Form_Unload() override { ++unloads; }
};

class FormTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::Form::setOwnerWindow(owner.get()); }
    void TearDown() override
    {
        // Cleared while the widget still exists. Destroying the owner then takes the form along,
        // so the next test gets a new form with its counts at zero.
        platform::Form::setOwnerWindow(nullptr);
        owner.reset();
        EXPECT_TRUE(dialogs.scriptUsedUp());
    }
    // The controls of a closed opening go once the event loop runs with no handler on its way
    // out.
    static void dropReleasedControls()
    {
        // One pass may be too early for the release, so this keeps pumping for at least 100 ms (50
        // passes of 2 ms).
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    }

    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    ScriptedDialogs dialogs;
};

TEST_F(FormTest, ShowingLoadsFreshControlsAndEveryClosingUnloadsThem)
{
    TestForm *form = TestForm::instance();
    EXPECT_FALSE(TestForm::isLoaded()) << "referring to a form does not load it";
    EXPECT_EQ(form->Label1, nullptr);

    const std::vector<std::pair<const char *, std::function<void(TestForm *)>>> closings{
        {"close box",
         [](TestForm *f) {
             f->close();
         }},
        {"Escape",
         [](TestForm *f) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(f, &escape);
         }},
        {"accept",
         [](TestForm *f) {
             f->accept();
         }},
        {"its own button",
         [](TestForm *f) {
             f->Command1->click();
         }},
        {"unload",
         [](TestForm *f) {
             f->unload();
         }},
    };
    // Used by the "its own button" case: the unload runs inside the button's clicked signal, where
    // deleting the controls at once would destroy the sender.
    form->onCommand1 = [form] {
        form->unload();
    };
    // Doubles as the expected count: in the third pass loads is 3 and unloads still 2 until the
    // closing makes it 3, so a closing that unloaded twice would fail.
    int opening = 0;
    for (const auto &[how, close] : closings) {
        SCOPED_TRACE(how);
        ++opening;
        form->show();
        ASSERT_TRUE(TestForm::isLoaded());
        EXPECT_EQ(form->loads, opening);
        EXPECT_EQ(form->loadCount(), opening);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Design caption"));
        EXPECT_EQ(form->Label1->text(), QStringLiteral("design text")) << "from the design";
        EXPECT_TRUE(form->Tag.isEmpty()) << "the form's properties start afresh";
        EXPECT_EQ(form->remembered, opening > 1 ? QStringLiteral("kept") : QString());
        // These changes are what the next pass checks: caption, text and Tag must be back to their
        // initial state, while remembered must still say "kept".
        form->Label1->setText(QStringLiteral("changed"));
        form->setWindowTitle(QStringLiteral("changed"));
        form->Tag = QStringLiteral("Scan");
        form->remembered = QStringLiteral("kept");

        QPointer<QLabel> label = form->Label1;
        close(form);
        EXPECT_FALSE(TestForm::isLoaded());
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->unloads, opening);
        EXPECT_TRUE(label) << "dropped later, never inside one of its handlers";
        dropReleasedControls();
        EXPECT_FALSE(label);
    }
    EXPECT_EQ(TestForm::instance(), form) << "one object for the whole run";

    form->unload();
    EXPECT_EQ(form->unloads, opening) << "unloading an unloaded form does nothing";
}

TEST_F(FormTest, AModalShowingLoadsFirstAndReturnsUnloaded)
{
    TestForm *form = TestForm::instance();
    // Runs while the form is up and closes nothing itself, so the unload checked below comes from
    // the end of showModal.
    dialogs.answerModal([form](QDialog &shown) {
        EXPECT_EQ(&shown, form);
        EXPECT_TRUE(form->loaded());
    });
    form->showModal();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().title, QStringLiteral("Design caption"));
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ(form->unloads, 1);
}

TEST_F(FormTest, AFormGoesWithItsOwnerWindow)
{
    // A QPointer, since destroying the owner deletes the form while it is still loaded.
    QPointer<TestForm> form = TestForm::instance();
    form->show();
    owner.reset();
    EXPECT_FALSE(form);
    EXPECT_FALSE(TestForm::isLoaded());

    owner = std::make_unique<QWidget>();
    platform::Form::setOwnerWindow(owner.get());
    TestForm *next = TestForm::instance();
    EXPECT_EQ(next->parentWidget(), owner.get());
    EXPECT_EQ(next->loads, 0) << "a new owner's form starts from nothing";
}

TEST_F(FormTest, AWindowOfItsOwnStaysUsableWhileItsOwnerIsDisabled)
{
    // Built directly instead of through instance(), and without a Qt parent: Qt would pass the
    // owner's disabled state on to a child.
    QPointer<TestForm> form = new TestForm(owner.get(), TestForm::Ownership::OwnWindow);
    form->show();
    owner->setEnabled(false);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->parentWidget(), nullptr);
    owner.reset();
    EXPECT_FALSE(form) << "it goes with its owner all the same";
}

// A handler of a control lets messages run (a box, a wait) and its window closes in them: the
// controls stay until the handler has returned, also through the waits that follow in it, and
// go afterwards.
TEST_F(FormTest, ControlsStayWhileAHandlerOfTheirsIsOnItsWayOut)
{
    TestForm *form = TestForm::instance();
    form->show();
    QPointer<QPushButton> button = form->Command1;
    bool alive = false;
    form->onCommand1 = [&] {
        // Queued, so the unload does not run here but in the first processEvents below, with the
        // click handler still on the stack.
        QMetaObject::invokeMethod(
            form, [form] { form->unload(); }, Qt::QueuedConnection);
        {
            const platform::NestedMessages box(platform::NestedMessages::Modal);
            QCoreApplication::processEvents();
        }
        {
            // By now the form is unloaded and the first level has ended; this second pump would
            // expose a release that waits only for that level.
            const platform::NestedMessages wait(platform::NestedMessages::Pump);
            QCoreApplication::processEvents();
        }
        // The null test comes first, so a button already deleted gives false instead of being
        // read.
        alive = !button.isNull() && !button->isEnabled();
    };
    button->click();
    // The function refers to locals of this test, and the form outlives them until TearDown.
    form->onCommand1 = {};
    EXPECT_FALSE(TestForm::isLoaded());
    EXPECT_TRUE(alive) << "kept, and taking no input, while its handler runs";
    dropReleasedControls();
    EXPECT_FALSE(button);
}

} // namespace
