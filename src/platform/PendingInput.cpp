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
#include <cstdlib>
#include <cstring>
#include <optional>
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

// The keys that only modify others (Shift, Control and the like): held, they are no key press
// under way.
std::vector<xcb_keycode_t> modifierKeys(xcb_connection_t *connection)
{
    std::vector<xcb_keycode_t> keys;
    xcb_get_modifier_mapping_reply_t *mapping =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (mapping) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping);
        keys.assign(codes, codes + xcb_get_modifier_mapping_keycodes_length(mapping));
    }
    std::free(mapping);
    return keys;
}

// Whether the server has a key down now, other than a modifier.
bool serverHoldsAKey(xcb_connection_t *connection, const std::vector<xcb_keycode_t> &modifiers)
{
    xcb_query_keymap_reply_t *keymap =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    bool held = false;
    for (int code = 0; keymap && code < 256 && !held; ++code) {
        const bool down = keymap->keys[code / 8] & (1u << (code % 8));
        held = down && std::find(modifiers.begin(), modifiers.end(), code) == modifiers.end();
    }
    std::free(keymap);
    return held;
}

// A box blocks its windows from the moment it is shown: a press that a window has taken by then
// loses what it pressed (a button is pressed no longer once the box has the focus, and the window
// forgets the widget that took the press), and its release, whenever it came, would end nothing:
// the click, or the key that clicks when it comes up (the space bar on a button or a lamp), would
// be lost. So a press under way is let finish first, its release handled by the window it was
// made in; a hand is seldom longer than a click. Until then the windows take what comes, as in
// any wait (the box counts as up already: the click that ends is held like any other).
//
// The server's word decides: a mouse button that the program has taken and the server holds, or
// a key (not a modifier) that the server holds while the program has the keyboard. Once nothing
// is held any more, what the server made until then, the releases included, is taken in. A
// button that the program still counts as down once that has come in went up elsewhere: nothing
// more will end it.
void finishPressUnderWay(const std::function<bool()> &stop)
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return;
    constexpr int kLookEveryMs = 5;
    std::optional<std::vector<xcb_keycode_t>> modifiers;
    bool waited = false;
    bool caughtUp = false;
    for (;;) {
        if (programEnding() || (stop && stop()))
            return;
        const bool buttonTaken = QGuiApplication::mouseButtons() != Qt::NoButton;
        bool held = buttonTaken && serverHoldsAButton(connection);
        if (!held && QGuiApplication::focusWindow()) {
            if (!modifiers)
                modifiers = modifierKeys(connection);
            held = serverHoldsAKey(connection, *modifiers);
        }
        if (held) {
            waited = true;
            caughtUp = false;
            clock().waitForMessages(kLookEveryMs);
            continue;
        }
        if (caughtUp || !(buttonTaken || waited))
            return;
        roundTrip(connection);
        clock().pumpMessages();
        caughtUp = true;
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
        return m_order.keep({static_cast<const std::uint8_t *>(message), size}, m_box);
    }

    void deliverAfterTheBox()
    {
        m_order.boxClosed();
        QElapsedTimer waited;
        waited.start();
        // Each round sends what is kept and waits until it has all come in; what the user did
        // meanwhile is kept for the next round. A second bounds it, whatever the server does.
        while (!programEnding() && waited.elapsed() < 1000) {
            xcb_window_t last = 0;
            for (const CoreInputEvent &event : m_order.takeKept()) {
                xcb_button_press_event_t core;
                std::memcpy(&core, event.data(), sizeof core);
                // A window closed meanwhile takes nothing more.
                if (!isOurs(core.event))
                    continue;
                // No event mask: to the client that made the window, which is this program.
                xcb_send_event(m_connection, 0, core.event, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char *>(event.data()));
                last = core.event;
            }
            if (last == 0)
                break;
            xcb_client_message_event_t mark{};
            mark.response_type = XCB_CLIENT_MESSAGE;
            mark.format = 32;
            mark.window = last;
            mark.type = markType();
            mark.data.data32[0] = m_order.startRound(mark.type);
            xcb_send_event(m_connection, 0, last, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&mark));
            xcb_flush(m_connection);
            while (!m_order.roundDone() && !programEnding() && waited.elapsed() < 1000)
                clock().waitForMessages(5);
            // What Qt made of the events goes to the windows.
            clock().pumpMessages();
        }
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

    static bool isOurs(xcb_window_t window)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(windows.begin(), windows.end(), [window](QWindow *w) {
            return w->handle() && xcb_window_t(w->winId()) == window;
        });
    }

    xcb_connection_t *m_connection;
    InputBeforeBox m_order;
    QPointer<QWindow> m_modalBefore;
    xcb_window_t m_box = 0;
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
