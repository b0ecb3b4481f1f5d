#include "platform/PendingInput.h"

#include "platform/Clock.h"
#include "platform/MessageLevels.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qtguiglobal.h>

// The window system is asked only through the xcb library and a Qt that talks to X through it
// (its X11 interface exists only then): a Qt built without xcb has no X connection to ask.
#if defined(ZOLT_HAVE_XCB) && QT_CONFIG(xcb)
#define ZOLT_ASK_X_SERVER
#endif

#if defined(ZOLT_ASK_X_SERVER)
#include "platform/InputBeforeBox.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#endif

namespace platform {

namespace {

#if defined(ZOLT_ASK_X_SERVER)
xcb_connection_t *xConnection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void roundTrip(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
#endif

// Under X the input of the last moments may still be on its way: a round trip to the server
// returns only after every event the server made before it, so the program holds them all.
void catchUpWithWindowSystem()
{
#if defined(ZOLT_ASK_X_SERVER)
    if (xcb_connection_t *connection = xConnection())
        roundTrip(connection);
#endif
}

#if defined(ZOLT_ASK_X_SERVER)
// Whether the server has a mouse button down now.
bool serverHoldsAButton(xcb_connection_t *connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_pointer_reply_t *pointer =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    constexpr std::uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                       XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    const bool held = pointer && (pointer->mask & kButtons);
    std::free(pointer);
    return held;
}

using KeyCodes = std::bitset<256>;

// The keys the server has down now, but for those that only modify others (Shift, Control and
// the like): held, they are no key press under way.
KeyCodes serverHeldKeys(xcb_connection_t *connection)
{
    KeyCodes held;
    xcb_query_keymap_reply_t *keymap =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    for (int code = 0; keymap && code < 256; ++code)
        held[size_t(code)] = keymap->keys[code / 8] & (1u << (code % 8));
    std::free(keymap);
    xcb_get_modifier_mapping_reply_t *mapping =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (mapping) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping);
        for (int i = 0; i < xcb_get_modifier_mapping_keycodes_length(mapping); ++i)
            held[codes[i]] = false;
    }
    std::free(mapping);
    return held;
}

// The program's window of that X window, if it has one.
QWindow *windowWithId(xcb_window_t window)
{
    const QWindowList windows = QGuiApplication::allWindows();
    const auto found = std::find_if(windows.begin(), windows.end(), [window](QWindow *w) {
        return w->handle() && xcb_window_t(w->winId()) == window;
    });
    return found == windows.end() ? nullptr : *found;
}

// Whether the window is one of the program's on the screen.
bool shownWindow(xcb_window_t window)
{
    const QWindow *shown = windowWithId(window);
    return shown && shown->isVisible();
}

// The keys the program has seen go down and not yet seen come up, from its own X event stream
// (Qt takes its keys as core events): what the program itself was given, not what the server
// holds, since a key pressed while another program had the keyboard was never this program's.
// A key held down repeats as its coming up and a new press at the same moment; such a press is
// no key going down, but it keeps down a key that was.
//
// A key's coming up is one input with its press: once the window the key went down in has
// closed (a box answered by the key going down), it goes nowhere, as the box took the press.
// Without this it would reach the control that has the keyboard after the box, where a key
// coming up may act (a channel's check box writes its module's channels).
class KeysSeenDown : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto *key = static_cast<const xcb_key_press_event_t *>(message);
        switch (key->response_type & 0x7f) {
        case XCB_KEY_RELEASE: {
            m_lastUp = {key->detail, key->time, m_down[key->detail]};
            m_down[key->detail] = false;
            const xcb_window_t pressedIn = std::exchange(m_pressedIn[key->detail], XCB_NONE);
            return pressedIn != XCB_NONE && pressedIn != key->event && !shownWindow(pressedIn);
        }
        case XCB_KEY_PRESS:
            if (!m_lastUp.repeatedBy(*key) || m_lastUp.wasDown)
                m_down[key->detail] = true;
            m_pressedIn[key->detail] = key->event;
            break;
        default:
            break;
        }
        return false;
    }

    const KeyCodes &down() const { return m_down; }
    // No longer waited for: their release went elsewhere, or will not come.
    void forget(const KeyCodes &keys) { m_down &= ~keys; }

private:
    struct LastUp
    {
        xcb_keycode_t code = 0;
        xcb_timestamp_t time = 0;
        bool wasDown = false;
        bool repeatedBy(const xcb_key_press_event_t &press) const
        {
            return press.detail == code && press.time == time;
        }
    };

    KeyCodes m_down;
    std::array<xcb_window_t, 256> m_pressedIn{};
    LastUp m_lastUp;
};

KeysSeenDown &keysSeenDown()
{
    static KeysSeenDown keys;
    return keys;
}

// The program watches its keys from its start: a key that went down before the first box is
// as much under way as one that went down since.
void watchKeysSeenDown()
{
    QCoreApplication::instance()->installNativeEventFilter(&keysSeenDown());
}
Q_COREAPP_STARTUP_FUNCTION(watchKeysSeenDown)

// A box blocks its windows from the moment it is shown: a press that a window has taken by then
// loses what it pressed (a button is pressed no longer once the box has the focus, and the window
// forgets the widget that took the press), and its release, whenever it came, would end nothing:
// the click, or the key that clicks when it comes up (the space bar on a button or a lamp), would
// be lost. So a press under way is let finish first, its release handled by the window it was
// made in; a hand is seldom longer than a click. Until then the windows take what comes, as in
// any wait (the box counts as up already: the click that ends is held like any other).
//
// A press under way is one the program itself saw go down (Qt's mouse button, a key in
// KeysSeenDown) that the server still holds; the wait ends as its release comes in, and after
// half a second whatever the hand does: a key held on, or one whose release the server lost,
// holds up no box, and no later box waits for it again. Once it is over, what the server made
// until then is taken in. A press that went down meanwhile (a click begun while a key was still
// down, a key pressed while the mouse button was) is under way in its turn: it is let finish
// too, within the same half second, or the box would take it from under it as well.
void finishPressUnderWay(const std::function<bool()> &stop)
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return;
    constexpr qint64 kPressUnderWayMs = 500;
    QElapsedTimer waited;
    waited.start();
    const auto given = [&] {
        return programEnding() || (stop && stop());
    };
    for (;;) {
        const bool button =
            QGuiApplication::mouseButtons() != Qt::NoButton && serverHoldsAButton(connection);
        KeyCodes keys = keysSeenDown().down();
        if (keys.any()) {
            // A key the server has up came up elsewhere; its release is no longer coming here.
            const KeyCodes held = serverHeldKeys(connection);
            keysSeenDown().forget(keys & ~held);
            keys &= held;
        }
        if (!button && keys.none())
            return;
        const qint64 left = kPressUnderWayMs - waited.elapsed();
        if (left <= 0) {
            keysSeenDown().forget(keys);
            return;
        }
        const auto over = [&] {
            return (!button || QGuiApplication::mouseButtons() == Qt::NoButton) &&
                   (keysSeenDown().down() & keys).none();
        };
        waitForWindowEvents(int(left), [&] { return over() || given(); });
        keysSeenDown().forget(keys);
        if (given())
            return;
        roundTrip(connection);
        clock().pumpMessages();
    }
}
#endif

} // namespace

void deliverInputMadeSoFar(const std::function<bool()> &stop)
{
    if (!QCoreApplication::instance())
        return;
    catchUpWithWindowSystem();
    clock().pumpMessages();
#if defined(ZOLT_ASK_X_SERVER)
    finishPressUnderWay(stop);
#endif
}

#if defined(ZOLT_ASK_X_SERVER)

// Watches the program's X event stream, ahead of Qt, for one box.
class InputWhileBoxComesUp::Watch : public QAbstractNativeEventFilter
{
public:
    Watch(xcb_connection_t *connection, std::uint8_t xinputOpcode)
        : m_connection(connection), m_order(xinputOpcode),
          m_modalBefore(QGuiApplication::modalWindow())
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Watch() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    static std::unique_ptr<Watch> start()
    {
        xcb_connection_t *connection = xConnection();
        if (!connection || QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        return std::make_unique<Watch>(connection, xinputOpcode(connection));
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        std::size_t size = 32;
        // xcb hands an event of an extension whole, with the sequence number's high half
        // put in after its first 32 bytes.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC)
            size = 36 +
                   4 * std::size_t(reinterpret_cast<const xcb_ge_generic_event_t *>(event)->length);
        // The box, once Qt has shown it, stays this watch's box.
        if (m_box == 0)
            m_box = boxWindow();
        // The keys made before the box has the keyboard are kept only for as long as it takes
        // to give it: the program gives it as it handles the box's map, a window manager soon
        // after.
        constexpr qint64 kKeyboardComesWithinMs = 500;
        if (m_keyboardAwaited.isValid() && m_keyboardAwaited.elapsed() > kKeyboardComesWithinMs)
            m_order.keyboardNotComing();
        const bool kept = m_order.keep({static_cast<const std::uint8_t *>(message), size}, m_box);
        if (m_order.waitsForTheKeyboard() && !m_keyboardAwaited.isValid())
            m_keyboardAwaited.start();
        return kept;
    }

    void deliverAfterTheBox()
    {
        m_order.boxClosed();
        // A second bounds the rounds, whatever the server does; what is left then is sent at once,
        // still in order.
        constexpr qint64 kRoundsMs = 1000;
        QElapsedTimer waited;
        waited.start();
        const auto left = [&waited] {
            return std::max<qint64>(0, kRoundsMs - waited.elapsed());
        };
        // Each round sends what is kept, up to a click, waits until it has all come in, and lets
        // the click take effect; what the user did meanwhile is kept for a later round.
        while (!programEnding()) {
            const std::vector<CoreInputEvent> round = m_order.takeRound();
            if (round.empty())
                break;
            xcb_window_t last = 0;
            for (const CoreInputEvent &event : round) {
                const xcb_window_t window = windowOf(event);
                // A window closed meanwhile takes nothing more.
                if (!windowWithId(window))
                    continue;
                // No event mask: to the client that made the window, which is this program.
                xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char *>(event.data()));
                last = window;
            }
            if (last == 0 || left() == 0)
                continue;
            xcb_client_message_event_t mark{};
            mark.response_type = XCB_CLIENT_MESSAGE;
            mark.format = 32;
            mark.window = last;
            mark.type = markType();
            mark.data.data32[0] = m_order.startRound(mark.type);
            xcb_send_event(m_connection, 0, last, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&mark));
            xcb_flush(m_connection);
            waitForWindowEvents(int(left()),
                                [this] { return m_order.roundDone() || programEnding(); });
            // What Qt made of the events goes to the windows.
            clock().pumpMessages();
            letClickTakeEffect(round.back(), left());
        }
        xcb_flush(m_connection);
    }

private:
    static std::uint8_t xinputOpcode(xcb_connection_t *connection)
    {
        static const std::uint8_t opcode = [connection] {
            static const char name[] = "XInputExtension";
            xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
                connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
            const std::uint8_t major = reply && reply->present ? reply->major_opcode : 0;
            std::free(reply);
            return major;
        }();
        return opcode;
    }

    xcb_atom_t markType()
    {
        static const char name[] = "_ZOLT_INPUT_AFTER_BOX";
        static xcb_atom_t atom = XCB_ATOM_NONE;
        if (atom == XCB_ATOM_NONE) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
            if (reply)
                atom = reply->atom;
            std::free(reply);
        }
        return atom;
    }

    // The box: the modal window shown since the watch began, when Qt puts it on the screen
    // itself. A file dialog of the desktop's own (its window is not the program's) counts as
    // none: nothing of the program's stream tells when it is on the screen.
    xcb_window_t boxWindow() const
    {
        QWindow *modal = QGuiApplication::modalWindow();
        if (!modal || modal == m_modalBefore || !modal->handle())
            return 0;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == modal && top->testAttribute(Qt::WA_DontShowOnScreen))
                return 0;
        }
        return xcb_window_t(modal->winId());
    }

    static xcb_window_t windowOf(const CoreInputEvent &event)
    {
        xcb_button_press_event_t core;
        std::memcpy(&core, event.data(), sizeof core);
        return core.event;
    }

    // A click gives its window the focus and activates it: the program asks the window system
    // for that as it takes the click, and the window system answers with the focus (at once
    // without a window manager, in its own time with one). The keys after the click go where
    // the focus is then, so the rounds after it wait for it, a quarter of a second at most: a
    // window that takes no focus, or one a box blocks, gets none.
    void letClickTakeEffect(const CoreInputEvent &event, qint64 boundMs)
    {
        const std::uint8_t type = event[0];
        if (type != XCB_BUTTON_PRESS)
            return;
        const QPointer<QWindow> window = windowWithId(windowOf(event));
        if (!window || !window->isVisible() || window == QGuiApplication::focusWindow())
            return;
        const QWindow *modal = QGuiApplication::modalWindow();
        if ((modal && modal != window) ||
            (window->flags() & (Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint)) ||
            window->type() == Qt::ToolTip || window->type() == Qt::Popup)
            return;
        constexpr qint64 kFocusMs = 250;
        waitForWindowEvents(int(std::min(boundMs, kFocusMs)), [&window] {
            return !window || window == QGuiApplication::focusWindow() || programEnding();
        });
    }

    xcb_connection_t *m_connection;
    InputBeforeBox m_order;
    QPointer<QWindow> m_modalBefore;
    xcb_window_t m_box = 0;
    QElapsedTimer m_keyboardAwaited; // since the box was on the screen without the keyboard
};

InputWhileBoxComesUp::InputWhileBoxComesUp() : m_watch(Watch::start()) {}

void InputWhileBoxComesUp::deliverAfterTheBox()
{
    if (m_watch)
        m_watch->deliverAfterTheBox();
}

#else

class InputWhileBoxComesUp::Watch
{
};

InputWhileBoxComesUp::InputWhileBoxComesUp() = default;

void InputWhileBoxComesUp::deliverAfterTheBox() {}

#endif

InputWhileBoxComesUp::~InputWhileBoxComesUp() = default;

} // namespace platform
