#include "platform/InputBeforeBox.h"

// Built where the program reads its X events (see PendingInput.cpp).
#if defined(ZOLT_HAVE_XCB)

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr std::uint8_t kSentByAClient = 0x80; // the event came through SendEvent
constexpr std::size_t kCoreSize = 32;

template <typename Event> std::optional<Event> as(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < sizeof(Event))
        return std::nullopt;
    Event event;
    std::memcpy(&event, bytes.data(), sizeof(Event));
    return event;
}

bool isCoreInput(std::uint8_t type)
{
    return type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE || type == XCB_BUTTON_PRESS ||
           type == XCB_BUTTON_RELEASE;
}

std::int16_t pixel(xcb_input_fp1616_t position)
{
    const std::int32_t whole = position >> 16;
    return std::int16_t(std::clamp<std::int32_t>(whole, INT16_MIN, INT16_MAX));
}

// A key or button event of the input extension, as the core event it stands for: the same
// window, place, time, key or button, and the modifiers, buttons and group held before it.
std::optional<CoreInputEvent> fromInputExtension(std::span<const std::uint8_t> bytes)
{
    // Keys and buttons share one layout, followed by the mask of the buttons held.
    const auto event = as<xcb_input_button_press_event_t>(bytes);
    if (!event)
        return std::nullopt;
    // The server reports a button twice where its physical device is watched as well: for the
    // master pointer (the device the program's mouse events are made of, sourced by the physical
    // one) and for the physical device itself. Only the master's is the user's input: sent again,
    // the other would make a second press of one click, a double click.
    if (event->deviceid == event->sourceid)
        return std::nullopt;
    switch (event->event_type) {
    case XCB_INPUT_KEY_PRESS:
    case XCB_INPUT_KEY_RELEASE:
    case XCB_INPUT_BUTTON_PRESS:
    case XCB_INPUT_BUTTON_RELEASE:
        break;
    default:
        return std::nullopt;
    }
    const std::size_t maskAt = sizeof(xcb_input_button_press_event_t);
    if (bytes.size() < maskAt + std::size_t(event->buttons_len) * 4 || event->detail > 0xff)
        return std::nullopt;
    std::uint32_t buttons = 0;
    if (event->buttons_len > 0)
        std::memcpy(&buttons, bytes.data() + maskAt, sizeof buttons);

    xcb_button_press_event_t core{};
    // The extension numbers its key and button events as the core protocol does.
    core.response_type = std::uint8_t(event->event_type);
    core.detail = std::uint8_t(event->detail);
    core.sequence = event->sequence;
    core.time = event->time;
    core.root = event->root;
    core.event = event->event;
    core.child = event->child;
    core.root_x = pixel(event->root_x);
    core.root_y = pixel(event->root_y);
    core.event_x = pixel(event->event_x);
    core.event_y = pixel(event->event_y);
    // Bit n of the extension's mask is button n; the core state has buttons 1 to 5 from bit 8,
    // the modifiers below them and the keyboard group in bits 13 and 14.
    core.state = std::uint16_t((event->mods.effective & 0xff) | (((buttons >> 1) & 0x1f) << 8) |
                               ((event->group.effective & 0x3) << 13));
    core.same_screen = 1;
    CoreInputEvent out;
    static_assert(sizeof core == sizeof out);
    std::memcpy(out.data(), &core, sizeof core);
    return out;
}

std::uint8_t typeOf(const CoreInputEvent &event)
{
    return event[0] & ~kSentByAClient;
}

} // namespace

std::optional<CoreInputEvent> coreInputEvent(std::span<const std::uint8_t> event,
                                             std::uint8_t xinputOpcode)
{
    if (event.size() < kCoreSize)
        return std::nullopt;
    const std::uint8_t type = event[0] & ~kSentByAClient;
    if (isCoreInput(type)) {
        CoreInputEvent out;
        std::copy_n(event.begin(), kCoreSize, out.begin());
        out[0] = type;
        return out;
    }
    if (type == XCB_GE_GENERIC && xinputOpcode != 0 && event[1] == xinputOpcode)
        return fromInputExtension(event);
    return std::nullopt;
}

bool InputBeforeBox::keep(std::span<const std::uint8_t> event, std::uint32_t box)
{
    if (event.size() < kCoreSize)
        return false;
    const std::uint8_t type = event[0] & ~kSentByAClient;
    if (type == XCB_MAP_NOTIFY) {
        const auto mapped = as<xcb_map_notify_event_t>(event);
        if (m_phase == Phase::ComingUp && box != 0 && mapped->window == box)
            m_phase = Phase::Up;
        return false;
    }
    if (type == XCB_FOCUS_IN) {
        // The box has the keyboard. A FocusIn only because the pointer is in the box gives it
        // none.
        const auto focus = as<xcb_focus_in_event_t>(event);
        if (m_phase == Phase::Up && focus->event == box &&
            focus->detail < XCB_NOTIFY_DETAIL_POINTER)
            m_boxHasKeyboard = true;
        return false;
    }
    if (isMark(event)) {
        m_roundDone = true;
        return true;
    }
    const std::optional<CoreInputEvent> input = coreInputEvent(event, m_xinputOpcode);
    if (!input)
        return false;
    // What is sent again passes; the user's own input waits behind it.
    if (m_phase == Phase::Closed && (event[0] & kSentByAClient))
        return false;
    xcb_button_press_event_t core;
    std::memcpy(&core, input->data(), sizeof core);
    const Press press = pressOf(*input);
    const bool down = typeOf(*input) == XCB_KEY_PRESS || typeOf(*input) == XCB_BUTTON_PRESS;
    if (!down) {
        // A press and its release are one input: the release goes with its press, to the window
        // the press went to (or, for a press the box took, to the box; once it has closed,
        // nowhere).
        if (ends(m_down, press)) {
            keepInput(*input);
            return true;
        }
        if (note(m_boxDown, *input))
            return m_phase == Phase::Closed;
    }
    switch (m_phase) {
    case Phase::ComingUp:
        // Until a box is shown its window blocks nothing: the input goes to its window now.
        if (box == 0 || core.event == box)
            return false;
        break;
    case Phase::Up:
        // A click is made on the box on the screen now, or thrown away in a window it blocks; a
        // key is made on the box once the box has the keyboard. A key the server reports for the
        // box says so as well.
        if (press.key && core.event == box)
            m_boxHasKeyboard = true;
        if (!down || !press.key || m_boxHasKeyboard || core.event == box) {
            if (down)
                note(m_boxDown, *input);
            return false;
        }
        break;
    case Phase::Closed:
        break;
    }
    keepInput(*input);
    return true;
}

std::vector<CoreInputEvent> InputBeforeBox::takeKept()
{
    return std::exchange(m_kept, {});
}

std::vector<CoreInputEvent> InputBeforeBox::takeRound()
{
    const auto click = std::find_if(m_kept.begin(), m_kept.end(), [](const CoreInputEvent &e) {
        return typeOf(e) == XCB_BUTTON_PRESS;
    });
    const auto end = click == m_kept.end() ? click : click + 1;
    std::vector<CoreInputEvent> round(m_kept.begin(), end);
    m_kept.erase(m_kept.begin(), end);
    return round;
}

std::uint32_t InputBeforeBox::startRound(std::uint32_t markType)
{
    m_markType = markType;
    m_roundDone = false;
    return ++m_round;
}

bool InputBeforeBox::isMark(std::span<const std::uint8_t> event) const
{
    if (m_markType == 0 || (event[0] & ~kSentByAClient) != XCB_CLIENT_MESSAGE)
        return false;
    const auto message = as<xcb_client_message_event_t>(event);
    return message->type == m_markType && message->format == 32 &&
           message->data.data32[0] == m_round;
}

InputBeforeBox::Press InputBeforeBox::pressOf(const CoreInputEvent &event)
{
    const std::uint8_t type = typeOf(event);
    xcb_button_press_event_t core;
    std::memcpy(&core, event.data(), sizeof core);
    return {type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE, core.detail, core.event};
}

bool InputBeforeBox::note(std::vector<Press> &presses, const CoreInputEvent &event)
{
    const Press press = pressOf(event);
    const bool ended =
        std::erase_if(presses, [&press](const Press &p) { return p.endedBy(press); });
    const std::uint8_t type = typeOf(event);
    if (type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS)
        presses.push_back(press);
    return ended;
}

bool InputBeforeBox::ends(const std::vector<Press> &presses, const Press &up)
{
    return std::any_of(presses.begin(), presses.end(),
                       [&up](const Press &down) { return down.endedBy(up); });
}

void InputBeforeBox::keepInput(CoreInputEvent event)
{
    const Press up = pressOf(event);
    const auto press = std::find_if(m_down.begin(), m_down.end(),
                                    [&up](const Press &down) { return down.endedBy(up); });
    if (press != m_down.end() && press->key) {
        xcb_button_press_event_t core;
        std::memcpy(&core, event.data(), sizeof core);
        core.event = press->window;
        std::memcpy(event.data(), &core, sizeof core);
    }
    note(m_down, event);
    m_kept.push_back(event);
}

} // namespace platform

#endif
