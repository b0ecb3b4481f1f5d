// A box as the desktop shows it, under a real X server: the keys and clicks that the server takes
// while the box is built and put on the screen reach the program only once the box blocks its
// window. Made before the box was mapped, they are carried out after it, as input made before
// the box; what is made once it is up is not.

#include "link/HeldPresses.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MessageLevels.h"
#include "widgets/DIO.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPort = 3;

xcb_connection_t *xConnection()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The user's hands, through the server's test extension: input the server takes as it takes
// the mouse's and the keyboard's, on the program's own connection, so that it comes before
// whatever the program asks of the server afterwards.
class Hands
{
public:
    Hands() : m_x(xConnection())
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
    }

    void moveTo(QPoint global)
    {
        xcb_test_fake_input(m_x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                            std::int16_t(global.x()), std::int16_t(global.y()), 0);
    }
    void button(bool down)
    {
        xcb_test_fake_input(m_x, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
    }
    void click(QWidget *widget)
    {
        moveTo(widget->mapToGlobal(widget->rect().center()));
        button(true);
        button(false);
    }
    // Characters of the Latin-1 range, "\r" for Enter, "\b" for Backspace and "\x1b" for Escape.
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c) {
            key(*c, true);
            key(*c, false);
        }
    }
    void key(char c, bool down)
    {
        constexpr xcb_keysym_t kReturn = 0xff0d;
        constexpr xcb_keysym_t kEscape = 0xff1b;
        constexpr xcb_keysym_t kBackspace = 0xff08;
        const xcb_keysym_t symbol = c == '\r'     ? kReturn
                                    : c == '\x1b' ? kEscape
                                    : c == '\b'   ? kBackspace
                                                  : std::uint8_t(c);
        xcb_test_fake_input(m_x, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycodeOf(symbol),
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // The server has taken all of it.
    void done() { std::free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr)); }
    // The space bar going down on a control, which has the keyboard's focus then, and coming up.
    std::function<void()> spaceDownOn(QWidget *control)
    {
        return [this, control] {
            control->setFocus();
            key(' ', true);
            done();
        };
    }
    std::function<void()> spaceUp()
    {
        return [this] {
            key(' ', false);
            done();
        };
    }

private:
    // The key whose unshifted symbol is `symbol` (a character of the Latin-1 range is its own).
    xcb_keycode_t keycodeOf(xcb_keysym_t symbol)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_x);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            m_x, xcb_get_keyboard_mapping(m_x, setup->min_keycode, std::uint8_t(count)), nullptr);
        xcb_keycode_t found = 0;
        if (map) {
            const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
            for (int i = 0; i < count && !found; ++i) {
                if (syms[i * map->keysyms_per_keycode] == symbol)
                    found = xcb_keycode_t(setup->min_keycode + i);
            }
        }
        std::free(map);
        EXPECT_NE(found, 0) << "no key for the symbol " << symbol;
        return found;
    }

    xcb_connection_t *m_x;
    xcb_window_t m_root = 0;
};

// A box as the desktop shows one: a modal dialog, built and shown by its own loop. `comingUp`
// runs as it is shown (what the user does then reaches the server while Qt puts the box on the
// screen); `mapped` once the server has been asked to map it, before the program has handled
// that (the keyboard is not the box's yet); `whileUp` once it is on the screen with the
// keyboard, shortly before the user closes it.
class BoxOnTheScreen : public platform::Dialogs
{
public:
    std::function<void()> comingUp;
    std::function<void()> mapped;
    std::function<void()> whileUp;
    int shown = 0;

    platform::MsgResult msgBox(const QString &prompt, platform::MsgButtons, platform::MsgIcon,
                               const QString &title, const QString &) override
    {
        QDialog box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setObjectName(prompt);
        box.setGeometry(600, 500, 200, 80);
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &box, [&] {
            if (!box.windowHandle() || !box.windowHandle()->isExposed() ||
                QGuiApplication::focusWindow() != box.windowHandle())
                return;
            look.stop();
            if (whileUp)
                whileUp();
            QTimer::singleShot(100, &box, &QDialog::accept);
        });
        look.start(5);
        ++shown;
        if (comingUp)
            comingUp();
        if (!mapped) {
            box.exec();
            return platform::MsgResult::Ok;
        }
        // exec() as it shows the box and runs its loop, with the user's hands between the two.
        box.setModal(true);
        box.show();
        mapped();
        QEventLoop loop;
        QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
        return platform::MsgResult::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void showModal(QDialog &) override {}
};

// Sees the events that reach a widget, and lets them through.
class EventWatch : public QObject
{
public:
    EventWatch(QWidget *widget, std::function<void(QEvent *)> see)
        : QObject(widget), m_see(std::move(see))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_see(event);
        return false;
    }

private:
    std::function<void(QEvent *)> m_see;
};

class BoxUnderX : public ::testing::Test
{
protected:
    // A press carried out: when, and what the line held when it was made (what a press of the
    // program takes with it, held or not).
    struct CarriedOut
    {
        bool afterTheBox;
        int boxesUp;
        QString typed;
    };

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server";
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        edit = new QLineEdit;
        update = new QPushButton(QStringLiteral("Update"));
        lamp = new DIO;
        lamp->setCaption(QStringLiteral("DO 0")); // an output: the user switches it
        layout->addWidget(edit);
        layout->addWidget(update);
        layout->addWidget(lamp);
        window->setGeometry(40, 40, 300, 160);
        presses = std::make_unique<commlink::HeldPresses>(window.get(), [] { return false; });
        const auto press = [this] {
            const auto carryOut = [this, typed = edit->text()] {
                carriedOut.push_back({boxReturned, platform::modalLevel(), typed});
            };
            if (const commlink::Action action = presses->begin(carryOut, kPort))
                carryOut();
        };
        QObject::connect(update, &QPushButton::clicked, window.get(), press);
        QObject::connect(lamp, &DIO::Click, window.get(), press);
        QObject::connect(edit, &QLineEdit::returnPressed, window.get(), press);
        window->show();
        // Another window of the program beside it, as a module's window or the terminal.
        second = std::make_unique<QWidget>();
        secondEdit = new QLineEdit(second.get());
        (new QVBoxLayout(second.get()))->addWidget(secondEdit);
        second->setGeometry(400, 40, 300, 100);
        second->show();
        platform::setDialogs(&box);
    }

    void TearDown() override
    {
        platform::setDialogs(nullptr);
        platform::setProgramEnding(false);
    }

    template <typename Done> bool runUntil(Done done, int ms = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    // The windows on the screen, with the keyboard's focus in a line (the window's own unless
    // said otherwise), and the lines empty.
    void ready(QLineEdit *focused = nullptr)
    {
        QLineEdit *line = focused ? focused : edit;
        QWindow *top = line->window()->windowHandle();
        line->window()->activateWindow();
        line->setFocus();
        ASSERT_TRUE(runUntil([&] {
            return second->windowHandle()->isExposed() && window->windowHandle()->isExposed() &&
                   QGuiApplication::focusWindow() == top;
        }));
        edit->clear();
        secondEdit->clear();
        carriedOut.clear();
        boxReturned = false;
        box.comingUp = {};
        box.mapped = {};
        box.whileUp = {};
        box.shown = 0;
    }

    // An action of the window that ends with its box, as an Update ends with its success box;
    // `portFault`: the box reports its port's fault, whose held presses go with it.
    void actionWithBox(bool portFault, const std::function<void()> &beforeBox = {})
    {
        {
            const commlink::Action action = presses->begin([] {}, kPort);
            ASSERT_TRUE(action);
            if (beforeBox)
                beforeBox();
            platform::msgBox(QStringLiteral("Configuration is successful !"),
                             platform::MsgIcon::Information, QString());
            boxReturned = true;
            typedWhenBoxReturned = edit->text();
            if (portFault)
                commlink::HeldPresses::dropPort(kPort);
        }
        // Whatever was held is carried out from the event loop.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::unique_ptr<QWidget> window;
    QLineEdit *edit = nullptr;
    QPushButton *update = nullptr;
    DIO *lamp = nullptr; // an output lamp: it switches when the space bar comes up
    std::unique_ptr<QWidget> second;
    QLineEdit *secondEdit = nullptr;
    std::unique_ptr<commlink::HeldPresses> presses;
    BoxOnTheScreen box;
    std::vector<CarriedOut> carriedOut;
    bool boxReturned = false;
    QString typedWhenBoxReturned;
};

TEST_F(BoxUnderX, InputTakenBeforeTheBoxWasMappedIsCarriedOutAfterIt)
{
    Hands hands;
    struct Case
    {
        const char *what;
        std::function<void()> comingUp;
        std::function<void()> whileUp;
        bool portFault;
        int carriedOut;
        const char *typed;
        std::function<void()> mapped = {};
    };
    const std::vector<Case> cases{
        {"-12 typed and Update clicked as the box comes up",
         [&] {
             hands.type("-12");
             hands.click(update);
         },
         {},
         false,
         1,
         "-12"},
        {"the button down as the box comes up and up once it is on the screen",
         [&] {
             hands.moveTo(update->mapToGlobal(update->rect().center()));
             hands.button(true);
         },
         [&] {
             hands.button(false);
             hands.done();
         },
         false, 1, ""},
        {"Update clicked and 7 typed once the box is on the screen",
         {},
         [&] {
             hands.click(update);
             hands.type("7");
             hands.done();
         },
         false,
         0,
         ""},
        {"Update clicked as the box comes up, the box reporting its port's fault",
         [&] { hands.click(update); },
         {},
         true,
         0,
         ""},
        {"Update clicked as the box comes up, the program ending while it is up",
         [&] { hands.click(update); }, [] { platform::setProgramEnding(true); }, false, 0, ""},
        {"12 and Enter typed once the box is mapped, before it has the keyboard",
         {},
         {},
         false,
         1,
         "12",
         [&] {
             hands.type("12\r");
             hands.done();
         }},
        {"Space pressed on Update as the box comes up, up once the box has the keyboard",
         hands.spaceDownOn(update), hands.spaceUp(), false, 1, ""},
        {"Space pressed on a lamp as the box comes up, up once the box has the keyboard",
         hands.spaceDownOn(lamp), hands.spaceUp(), false, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ready();
        box.comingUp = [&] {
            if (c.comingUp)
                c.comingUp();
            hands.done();
        };
        box.mapped = c.mapped;
        box.whileUp = c.whileUp;
        actionWithBox(c.portFault);
        platform::setProgramEnding(false);
        EXPECT_EQ(typedWhenBoxReturned, QLatin1String(c.typed)) << "not in before the box's end";
        EXPECT_EQ(edit->text(), QLatin1String(c.typed));
        EXPECT_EQ(int(carriedOut.size()), c.carriedOut);
        for (const CarriedOut &press : carriedOut) {
            EXPECT_TRUE(press.afterTheBox) << "run before the box closed";
            EXPECT_EQ(press.boxesUp, 0) << "run inside a box";
            EXPECT_EQ(press.typed, QLatin1String(c.typed)) << "the keys came after the click";
        }
        EXPECT_FALSE(update->isDown()) << "a press left without its release";
    }
}

// An action that waits for its module's last reply and then shows its box, as an Update reads
// the module until it answers and then says so. A value typed over the line's, and its Enter (a
// press that takes the value with it), fall around that reply as the user's hands go. The keys
// made while the action waits come in through the window system's events that its wait lets in;
// those made as the reply comes, as the box is asked for; those made while a key down since
// before the reply is let finish, in that wait before the box; those made as the box comes up,
// once it has closed. However they fall, the Enter is carried out once, after the box, with the
// whole value.
TEST_F(BoxUnderX, InputAroundAnActionsLastReplyReachesItsPressInOrder)
{
    Hands hands;
    struct Case
    {
        const char *what;
        const char *beforeReply; // while the action waits for its reply
        const char *atReply;     // as the reply comes
        const char *inTheWait;   // while the last Backspace, down since before the reply, is held
        const char *comingUp;    // as the box comes up
    };
    const std::vector<Case> cases{
        {"every key before the reply", "\b\b\b\b\b\b12.5\r", "", "", ""},
        {"the Backspaces before the reply, 12.5 and Enter as it comes", "\b\b\b\b\b\b", "12.5\r",
         "", ""},
        {"the Backspaces before the reply, 12.5 as it comes, Enter as the box comes up",
         "\b\b\b\b\b\b", "12.5", "", "\r"},
        {"the Backspaces and 1 before the reply, 2 as it comes, .5 and Enter as the box comes up",
         "\b\b\b\b\b\b1", "2", "", ".5\r"},
        {"the last Backspace held across the reply, 12.5 and Enter in the wait before the box",
         "\b\b\b\b\b\b", "", "12.5\r", ""},
        {"the last Backspace held across the reply, 12 in the wait, .5 and Enter as the box comes "
         "up",
         "\b\b\b\b\b\b", "", "12", ".5\r"},
        {"every key as the box comes up", "", "", "", "\b\b\b\b\b\b12.5\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ready();
        edit->setText(QStringLiteral("05.000"));
        const std::string before = c.beforeReply;
        const bool holdLast = *c.inTheWait != '\0';
        box.comingUp = [&] {
            hands.type(c.comingUp);
            hands.done();
        };
        actionWithBox(false, [&] {
            hands.type(before.substr(0, before.size() - (holdLast ? 1 : 0)).c_str());
            if (holdLast)
                hands.key('\b', true);
            hands.done();
            // The action's wait for the reply lets the window system's events in now and then.
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 120) {
                QThread::msleep(20);
                platform::clock().pumpWindowEvents();
            }
            hands.type(c.atReply);
            hands.done();
            if (holdLast) {
                QTimer::singleShot(30, window.get(), [&] {
                    hands.type(c.inTheWait);
                    hands.key('\b', false);
                    hands.done();
                });
            }
        });
        EXPECT_EQ(box.shown, 1);
        EXPECT_EQ(edit->text(), QLatin1String("12.5"));
        ASSERT_EQ(carriedOut.size(), 1u) << "the Enter carried out that often";
        EXPECT_TRUE(carriedOut[0].afterTheBox) << "run before the box closed";
        EXPECT_EQ(carriedOut[0].boxesUp, 0) << "run inside a box";
        EXPECT_EQ(carriedOut[0].typed, QLatin1String("12.5")) << "the Enter came before the value";
    }
}

// Keys typed into another window of the program just after a click there, as the box comes up:
// without a window manager the keyboard moves only once the program has taken the click, so the
// server reports the keys for the window that had it before. Carried out after the box, the click
// takes the focus first, as it would have with no box, and the keys go to the line it put it in.
TEST_F(BoxUnderX, KeysAfterAClickGoWhereTheClickPutTheFocus)
{
    Hands hands;
    struct Case
    {
        const char *what;
        QLineEdit *focusedBefore; // where the keyboard is as the action begins
        std::function<void()> comingUp;
        const char *first;  // typed into the window's line
        const char *second; // into the other window's
    };
    const std::vector<Case> cases{
        {"a click into the other window's line and 12 typed", edit,
         [&] {
             hands.click(secondEdit);
             hands.type("12");
         },
         "", "12"},
        {"3 typed, a click into the other window's line and 45 typed", edit,
         [&] {
             hands.type("3");
             hands.click(secondEdit);
             hands.type("45");
         },
         "3", "45"},
        {"clicks into each window's line, a key after each", edit,
         [&] {
             hands.click(secondEdit);
             hands.type("7");
             hands.click(edit);
             hands.type("8");
         },
         "8", "7"},
        {"a box of the other window, a click into the window's line and 6 typed", secondEdit,
         [&] {
             hands.click(edit);
             hands.type("6");
         },
         "6", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ready(c.focusedBefore);
        box.comingUp = [&] {
            c.comingUp();
            hands.done();
        };
        actionWithBox(false);
        EXPECT_EQ(box.shown, 1);
        EXPECT_EQ(edit->text(), QLatin1String(c.first));
        EXPECT_EQ(secondEdit->text(), QLatin1String(c.second));
    }

    // A control: a box of a modal window over the main window (a module's window). A click into
    // the main window, which the modal window blocks, gives the keyboard back to the modal window,
    // and the keys after it go there (the server reports them for it, click or no click).
    {
        SCOPED_TRACE("a box of a modal window, a click into the window it blocks and 5 typed");
        second->hide();
        second->setWindowModality(Qt::ApplicationModal);
        second->show();
        ready(secondEdit);
        box.comingUp = [&] {
            hands.click(edit);
            hands.type("5");
            hands.done();
        };
        actionWithBox(false);
        EXPECT_EQ(edit->text(), QString());
        EXPECT_EQ(secondEdit->text(), QLatin1String("5"));
        second->hide();
        second->setWindowModality(Qt::NonModal);
        second->show();
    }

    // The control: with no box, the same click, the keys a little later.
    SCOPED_TRACE("no box");
    ready();
    hands.click(secondEdit);
    hands.done();
    runUntil([] { return false; }, 120);
    hands.type("12");
    hands.done();
    runUntil([&] { return secondEdit->text() == QLatin1String("12"); }, 1000);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(secondEdit->text(), QLatin1String("12"));
}

// A click or a key whose press the window took during the action, but whose release had not come
// when the action asked for its box: the box would take the pressed button from under it (Qt's
// button is pressed no longer once the box has the focus, and the window that took the press
// forgets it), and its release would end nothing. It ends first, and is carried out after the box.
TEST_F(BoxUnderX, AClickUnderWayWhenTheBoxIsAskedForEndsFirst)
{
    Hands hands;
    const auto updateDown = [&] {
        hands.moveTo(update->mapToGlobal(update->rect().center()));
        hands.button(true);
        hands.done();
    };
    struct Case
    {
        const char *what;
        std::function<void()> down;
        std::function<void()> up; // none: the program is told to end while the press is under way
        int carriedOut;
    };
    const std::vector<Case> cases{
        {"Update clicked, up 30 ms after the box was asked for", updateDown,
         [&] { hands.button(false); }, 1},
        {"Space pressed on Update, up 30 ms after the box was asked for", hands.spaceDownOn(update),
         hands.spaceUp(), 1},
        {"Space pressed on a lamp, up 30 ms after the box was asked for", hands.spaceDownOn(lamp),
         hands.spaceUp(), 1},
        {"Update clicked, the program ending before it is up", updateDown, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ready();
        bool heldWhenShown = false;
        box.comingUp = [&] {
            heldWhenShown = presses->holding();
            hands.done();
        };
        QElapsedTimer asked;
        actionWithBox(false, [&] {
            c.down();
            hands.done();
            runUntil([] { return false; }, 50); // the window takes the press
            QTimer::singleShot(30, window.get(), [&] {
                if (c.up)
                    c.up();
                else
                    platform::setProgramEnding(true);
                hands.done();
            });
            asked.start();
        });
        EXPECT_LT(asked.elapsed(), 1000) << "the box waited past the press";
        const std::vector<CarriedOut> done = carriedOut;
        platform::setProgramEnding(false);
        if (!c.up) {
            EXPECT_EQ(box.shown, 0) << "a box shown once the program was ending";
            hands.button(false); // the hand lets go at last, in a program that goes on
            hands.done();
            runUntil([&] { return !update->isDown(); });
        } else {
            EXPECT_EQ(box.shown, 1);
            EXPECT_TRUE(heldWhenShown) << "the click did not end before the box came up";
        }
        EXPECT_EQ(int(done.size()), c.carriedOut);
        for (const CarriedOut &press : done) {
            EXPECT_TRUE(press.afterTheBox) << "run before the box closed";
            EXPECT_EQ(press.boxesUp, 0) << "run inside a box";
        }
    }
}

// The wait before a box lets a press under way end first. A press that begins in that wait,
// while another is waited out, is under way as well once that one has ended: it ends first too,
// and is carried out after the box, once.
TEST_F(BoxUnderX, APressBegunWhileTheBoxWaitsForAnotherEndsFirstToo)
{
    Hands hands;
    struct Case
    {
        const char *what;
        std::function<void()> firstDown;                     // before the box is asked for
        std::function<void()> secondDown, firstUp, secondUp; // 30, 60 and 90 ms after
    };
    const std::vector<Case> cases{
        {"1 held in the line, a click on Update begun before it comes up and ended after",
         [&] { hands.key('1', true); },
         [&] {
             hands.moveTo(update->mapToGlobal(update->rect().center()));
             hands.button(true);
         },
         [&] { hands.key('1', false); },
         [&] {
             hands.button(false);
         }},
        {"the button held on the window, Space on a lamp pressed before it comes up, up after",
         [&] {
             hands.moveTo(window->mapToGlobal(QPoint(2, 2)));
             hands.button(true);
         },
         [&] {
             lamp->setFocus();
             hands.key(' ', true);
         },
         [&] { hands.button(false); },
         [&] {
             hands.key(' ', false);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ready();
        QElapsedTimer asked;
        actionWithBox(false, [&] {
            c.firstDown();
            hands.done();
            runUntil([] { return false; }, 50); // the window takes the press
            int step = 0;
            for (const auto &next : {c.secondDown, c.firstUp, c.secondUp}) {
                QTimer::singleShot(30 * ++step, window.get(), [&hands, next] {
                    next();
                    hands.done();
                });
            }
            asked.start();
        });
        EXPECT_LT(asked.elapsed(), 1000) << "the box waited past the presses";
        EXPECT_EQ(box.shown, 1);
        EXPECT_EQ(carriedOut.size(), 1u) << "the press begun in the wait carried out that often";
        for (const CarriedOut &press : carriedOut) {
            EXPECT_TRUE(press.afterTheBox) << "run before the box closed";
            EXPECT_EQ(press.boxesUp, 0) << "run inside a box";
        }
        EXPECT_FALSE(update->isDown()) << "a press left without its release";
    }
}

// The wait before a box is for a press under way that the program itself saw go down, and it is
// short: a key held on, stuck at the server, or pressed while the program did not have the
// keyboard holds up no box (nor every press made meanwhile behind it).
TEST_F(BoxUnderX, TheWaitBeforeABoxIsShortAndForThePressesTheProgramSaw)
{
    Hands hands;
    xcb_connection_t *x = xConnection();
    struct Case
    {
        const char *what;
        std::function<void()> down;
        int boxes; // asked one after the other while the key is held
    };
    const std::vector<Case> cases{
        {"x held down since before the program had the keyboard",
         [&] {
             xcb_set_input_focus(x, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
             hands.key('x', true);
             // Another program (a window manager) gives the window the keyboard.
             xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()),
                                 XCB_CURRENT_TIME);
             hands.done();
         },
         1},
        {"x pressed in the window and held on", [&] { hands.key('x', true); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ready();
        c.down();
        hands.done();
        runUntil([] { return false; }, 50); // the window takes what it was given
        // The hand lets go once the boxes have come up, or after four seconds whatever they do.
        bool up = false;
        const auto letGo = [&] {
            if (!up)
                hands.key('x', false);
            hands.done();
            up = true;
        };
        QTimer atTheLatest;
        atTheLatest.setSingleShot(true);
        QObject::connect(&atTheLatest, &QTimer::timeout, letGo);
        atTheLatest.start(4000);
        int shownWhileDown = 0;
        box.comingUp = [&] {
            shownWhileDown += up ? 0 : 1;
        };
        for (int i = 0; i < c.boxes; ++i)
            actionWithBox(false);
        letGo();
        EXPECT_EQ(shownWhileDown, c.boxes) << "a box waited until the key came up";
    }
}

// A key that answers a box or a menu as it goes down (Escape on a box, Enter on a menu entry)
// comes up for it too, once it has closed: it reaches no control of the window under it, where
// a key coming up may act (a channel's check box writes its module's channels).
TEST_F(BoxUnderX, TheKeyThatAnswersABoxOrAMenuComesUpForIt)
{
    Hands hands;
    int upInTheLine = 0;
    const EventWatch keysUp(edit, [&upInTheLine](QEvent *event) {
        upInTheLine += event->type() == QEvent::KeyRelease ? 1 : 0;
    });
    QMenu menu;
    QAction *entry = menu.addAction(QStringLiteral("Entry"));
    int chosen = 0;
    QObject::connect(entry, &QAction::triggered, [&chosen] { ++chosen; });
    struct Case
    {
        const char *what;
        std::function<void()> down;
        char key;
        int upInTheLine;
        int chosenFromMenu;
    };
    const std::vector<Case> cases{
        {"Escape answering the box, up once it has closed",
         [&] {
             box.whileUp = [&] {
                 hands.key('\x1b', true);
                 hands.done();
             };
             actionWithBox(false);
         },
         '\x1b', 0, 0},
        {"Enter choosing a menu entry, up once the menu has closed",
         [&] {
             menu.popup(edit->mapToGlobal(edit->rect().bottomLeft()));
             ASSERT_TRUE(runUntil([&] {
                 return menu.windowHandle() && menu.windowHandle()->isExposed() &&
                        QApplication::activePopupWidget() == &menu;
             }));
             menu.setActiveAction(entry);
             hands.key('\r', true);
             hands.done();
             EXPECT_TRUE(runUntil([&] { return !menu.isVisible(); }));
         },
         '\r', 0, 1},
        {"a control: Escape in the line",
         [&] {
             hands.key('\x1b', true);
             hands.done();
         },
         '\x1b', 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ready();
        // The pointer rests on the window: once a box has closed, the server reports the keys
        // for the window under it.
        hands.moveTo(edit->mapToGlobal(edit->rect().center()));
        upInTheLine = 0;
        chosen = 0;
        c.down();
        menu.hide();
        runUntil([] { return false; }, 200);
        hands.key(c.key, false);
        hands.done();
        runUntil([] { return false; }, 200);
        EXPECT_EQ(upInTheLine, c.upInTheLine);
        EXPECT_EQ(chosen, c.chosenFromMenu);
    }
}

// A click kept as the box comes up is sent again as the one click it was: the server reports it
// for the master pointer and for the device behind it, and Qt makes its mouse of the first only.
TEST_F(BoxUnderX, AClickMadeAsTheBoxComesUpIsOneClick)
{
    Hands hands;
    ready();
    edit->setText(QStringLiteral("hello world"));
    edit->setCursorPosition(0);
    const QPoint intoWorld(edit->width() - 10, edit->height() / 2);
    box.comingUp = [&] {
        hands.moveTo(edit->mapToGlobal(intoWorld));
        hands.button(true);
        hands.button(false);
        hands.done();
    };
    actionWithBox(false);
    EXPECT_EQ(edit->selectedText().toStdString(), "") << "the click came again as a double click";
    EXPECT_EQ(edit->cursorPosition(), edit->cursorPositionAt(intoWorld));
}

} // namespace
