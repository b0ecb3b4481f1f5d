// The program's X event stream while a box comes up, as xcb hands it over: what the server took
// before the box was mapped is kept, to reach its window after the box, in order.

#include "platform/InputBeforeBox.h"

#if defined(ZOLT_HAVE_XCB)

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::CoreInputEvent;
using platform::InputBeforeBox;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kOpcode = 131; // the input extension's major opcode on this server
constexpr std::uint32_t kMain = 0x2a00007;
constexpr std::uint32_t kBox = 0x2a0004b;
constexpr std::uint32_t kRoot = 0x1e6;
constexpr std::uint8_t kSent = 0x80;

template <typename Event> Bytes bytesOf(const Event &event, std::size_t extra = 0)
{
    // xcb hands over every event in 32 bytes at least.
    Bytes bytes(std::max<std::size_t>(sizeof event, 32) + extra);
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

xcb_input_fp1616_t fixed(double value)
{
    return xcb_input_fp1616_t(value * 65536.0);
}

// A key or button event of the input extension, with the mask of the buttons held before it.
Bytes extensionInput(std::uint16_t type, std::uint32_t window, std::uint32_t detail, double x = 10,
                     double y = 20, std::uint32_t held = 0, std::uint32_t mods = 0,
                     std::uint8_t group = 0)
{
    xcb_input_button_press_event_t event{};
    event.response_type = XCB_GE_GENERIC;
    event.extension = kOpcode;
    event.event_type = type;
    event.deviceid = 2;
    event.sourceid = 11;
    event.time = 777000;
    event.detail = detail;
    event.root = kRoot;
    event.event = window;
    event.root_x = fixed(x + 100);
    event.root_y = fixed(y + 50);
    event.event_x = fixed(x);
    event.event_y = fixed(y);
    event.buttons_len = 1;
    event.mods.effective = mods;
    event.group.effective = group;
    Bytes bytes = bytesOf(event, 4);
    std::memcpy(bytes.data() + sizeof event, &held, 4);
    // xcb counts the words after the first 32 bytes of the wire, where it has put 4 of its own.
    const std::uint32_t length = std::uint32_t(bytes.size() - 36) / 4;
    std::memcpy(bytes.data() + 4, &length, 4);
    return bytes;
}

Bytes click(std::uint16_t type, std::uint32_t window, std::uint32_t button = 1)
{
    return extensionInput(type, window, button);
}

// The copy of an event of the input extension that the server sends for the physical device
// itself, not for the master pointer it drives.
Bytes ofThePhysicalDevice(Bytes event)
{
    xcb_input_button_press_event_t e;
    std::memcpy(&e, event.data(), sizeof e);
    e.deviceid = e.sourceid;
    std::memcpy(event.data(), &e, sizeof e);
    return event;
}

Bytes coreInput(std::uint8_t type, std::uint32_t window, std::uint8_t detail,
                std::uint16_t state = 0)
{
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.detail = detail;
    event.time = 778000;
    event.root = kRoot;
    event.event = window;
    event.state = state;
    event.same_screen = 1;
    return bytesOf(event);
}

Bytes mapped(std::uint32_t window)
{
    xcb_map_notify_event_t event{};
    event.response_type = XCB_MAP_NOTIFY;
    event.event = window;
    event.window = window;
    return bytesOf(event);
}

Bytes focusIn(std::uint32_t window, std::uint8_t detail)
{
    xcb_focus_in_event_t event{};
    event.response_type = XCB_FOCUS_IN;
    event.detail = detail;
    event.event = window;
    event.mode = XCB_NOTIFY_MODE_NORMAL;
    return bytesOf(event);
}

Bytes mark(std::uint32_t window, std::uint32_t type, std::uint32_t round)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE | kSent;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = round;
    return bytesOf(event);
}

Bytes sent(Bytes event)
{
    event[0] |= kSent;
    return event;
}

xcb_button_press_event_t core(const CoreInputEvent &event)
{
    xcb_button_press_event_t out;
    std::memcpy(&out, event.data(), sizeof out);
    return out;
}

// "press 1 @main" and the like, for readable comparisons.
std::string describe(const CoreInputEvent &event)
{
    const xcb_button_press_event_t e = core(event);
    std::string what;
    switch (e.response_type) {
    case XCB_KEY_PRESS:
        what = "key ";
        break;
    case XCB_KEY_RELEASE:
        what = "key up ";
        break;
    case XCB_BUTTON_PRESS:
        what = "press ";
        break;
    case XCB_BUTTON_RELEASE:
        what = "release ";
        break;
    default:
        what = "? ";
    }
    return what + std::to_string(e.detail) + (e.event == kMain ? " @main" : " @other");
}

std::vector<std::string> describe(const std::vector<CoreInputEvent> &events)
{
    std::vector<std::string> out;
    for (const CoreInputEvent &event : events)
        out.push_back(describe(event));
    return out;
}

TEST(InputBeforeBox, AButtonOrKeyOfTheInputExtensionIsTheCoreEventItStandsFor)
{
    // Button 1 at (10.5, -3.5) in the window, button 3 held already, Shift and Control down, the
    // second keyboard group.
    const auto press = platform::coreInputEvent(
        extensionInput(XCB_INPUT_BUTTON_PRESS, kMain, 1, 10.5, -3.5, 1u << 3, 0x5, 1), kOpcode);
    ASSERT_TRUE(press);
    const xcb_button_press_event_t e = core(*press);
    EXPECT_EQ(e.response_type, XCB_BUTTON_PRESS);
    EXPECT_EQ(e.detail, 1);
    EXPECT_EQ(e.time, 777000u);
    EXPECT_EQ(e.root, kRoot);
    EXPECT_EQ(e.event, kMain);
    EXPECT_EQ(e.event_x, 10);
    EXPECT_EQ(e.event_y, -4) << "a place left of the window's edge stays left of it";
    EXPECT_EQ(e.root_x, 110);
    EXPECT_EQ(e.root_y, 46);
    EXPECT_EQ(e.state, 0x5 | XCB_BUTTON_MASK_3 | (1 << 13));
    EXPECT_EQ(e.same_screen, 1);

    struct Case
    {
        const char *what;
        Bytes event;
        int type; // of the core event, 0 for none
        int detail;
    };
    const std::vector<Case> cases{
        {"a release", click(XCB_INPUT_BUTTON_RELEASE, kMain, 3), XCB_BUTTON_RELEASE, 3},
        {"a key", extensionInput(XCB_INPUT_KEY_PRESS, kMain, 38), XCB_KEY_PRESS, 38},
        {"a key coming up", extensionInput(XCB_INPUT_KEY_RELEASE, kMain, 38), XCB_KEY_RELEASE, 38},
        {"a motion", extensionInput(XCB_INPUT_MOTION, kMain, 0), 0, 0},
        {"the physical device's copy of a press",
         ofThePhysicalDevice(click(XCB_INPUT_BUTTON_PRESS, kMain)), 0, 0},
        {"the physical device's copy of a release",
         ofThePhysicalDevice(click(XCB_INPUT_BUTTON_RELEASE, kMain)), 0, 0},
        {"another extension's event",
         [] {
             Bytes b = click(XCB_INPUT_BUTTON_PRESS, kMain);
             b[1] = kOpcode + 1;
             return b;
         }(),
         0, 0},
        {"cut short",
         [] {
             Bytes b = click(XCB_INPUT_BUTTON_PRESS, kMain);
             b.resize(40);
             return b;
         }(),
         0, 0},
        {"a core key sent by a client", sent(coreInput(XCB_KEY_PRESS, kMain, 24, 1)), XCB_KEY_PRESS,
         24},
        {"a core button", coreInput(XCB_BUTTON_RELEASE, kMain, 2), XCB_BUTTON_RELEASE, 2},
        {"a map", mapped(kBox), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = platform::coreInputEvent(c.event, kOpcode);
        ASSERT_EQ(out.has_value(), c.type != 0);
        if (out) {
            EXPECT_EQ(core(*out).response_type, c.type);
            EXPECT_EQ(core(*out).detail, c.detail);
            EXPECT_EQ(core(*out).event, kMain);
        }
    }
    EXPECT_FALSE(platform::coreInputEvent(click(XCB_INPUT_BUTTON_PRESS, kMain), 0))
        << "a server without the extension sends none of its events";
}

// The stream from the moment the box counts as up: the window of the box once it is shown.
TEST(InputBeforeBox, InputTakenBeforeTheBoxWasMappedIsKept)
{
    struct Step
    {
        const char *what;
        Bytes event;
        std::uint32_t box;
        bool kept;
    };
    const std::vector<Step> steps{
        {"no box shown yet: its window blocks nothing", click(XCB_INPUT_BUTTON_PRESS, kMain, 2), 0,
         false},
        {"", click(XCB_INPUT_BUTTON_RELEASE, kMain, 2), 0, false},
        {"the box shown, not on the screen", coreInput(XCB_KEY_PRESS, kMain, 10), kBox, true},
        {"", coreInput(XCB_KEY_RELEASE, kMain, 10), kBox, true},
        {"", extensionInput(XCB_INPUT_MOTION, kMain, 0), kBox, false},
        {"", click(XCB_INPUT_BUTTON_PRESS, kMain, 1), kBox, true},
        {"its copy for the physical device: one click is one press",
         ofThePhysicalDevice(click(XCB_INPUT_BUTTON_PRESS, kMain, 1)), kBox, false},
        {"", sent(coreInput(XCB_KEY_PRESS, kMain, 11)), kBox, true},
        {"another window mapped", mapped(kMain + 1), kBox, false},
        {"", coreInput(XCB_KEY_PRESS, kMain, 12), kBox, true},
        {"", coreInput(XCB_KEY_PRESS, kMain, 14), kBox, true},
        {"the box mapped", mapped(kBox), kBox, false},
        {"a click made while the box is on the screen", click(XCB_INPUT_BUTTON_PRESS, kMain, 3),
         kBox, false},
        {"a key made before the box has the keyboard", coreInput(XCB_KEY_PRESS, kMain, 13), kBox,
         true},
        {"the pointer in the box gives it no keyboard", focusIn(kBox, XCB_NOTIFY_DETAIL_POINTER),
         kBox, false},
        {"", coreInput(XCB_KEY_PRESS, kMain, 15), kBox, true},
        {"another window's focus", focusIn(kMain + 1, XCB_NOTIFY_DETAIL_NONLINEAR), kBox, false},
        {"", coreInput(XCB_KEY_PRESS, kMain, 18), kBox, true},
        {"the box takes the keyboard", focusIn(kBox, XCB_NOTIFY_DETAIL_NONLINEAR), kBox, false},
        {"keys made since", coreInput(XCB_KEY_PRESS, kBox, 17), kBox, false},
        {"", coreInput(XCB_KEY_PRESS, kMain, 16), kBox, false},
        {"", click(XCB_INPUT_BUTTON_PRESS, kBox, 2), kBox, false},
        {"", click(XCB_INPUT_BUTTON_RELEASE, kBox, 2), kBox, false},
        {"a button up in another window", click(XCB_INPUT_BUTTON_RELEASE, kMain + 1, 1), kBox,
         false},
        {"the button down before the box comes up", click(XCB_INPUT_BUTTON_RELEASE, kMain, 1), kBox,
         true},
        {"and no second time", click(XCB_INPUT_BUTTON_RELEASE, kMain, 1), kBox, false},
        {"a key up whose key went down before", coreInput(XCB_KEY_RELEASE, kMain, 12), kBox, true},
        {"", coreInput(XCB_KEY_RELEASE, kMain, 13), kBox, true},
        {"", coreInput(XCB_KEY_RELEASE, kMain, 11), kBox, true},
        {"a key up in the box whose key went down before it had the keyboard: one input with its "
         "press, for the press's window",
         coreInput(XCB_KEY_RELEASE, kBox, 14), kBox, true},
        {"", coreInput(XCB_KEY_RELEASE, kBox, 15), kBox, true},
        {"", coreInput(XCB_KEY_RELEASE, kBox, 18), kBox, true},
        {"the box's own keys coming up", coreInput(XCB_KEY_RELEASE, kBox, 17), kBox, false},
        {"", coreInput(XCB_KEY_RELEASE, kBox, 16), kBox, false},
    };
    InputBeforeBox order(kOpcode);
    std::string before;
    for (const Step &step : steps) {
        if (*step.what)
            before = step.what;
        SCOPED_TRACE(before);
        EXPECT_EQ(order.keep(step.event, step.box), step.kept);
    }
    EXPECT_EQ(describe(order.takeKept()),
              (std::vector<std::string>{
                  "key 10 @main", "key up 10 @main", "press 1 @main", "key 11 @main",
                  "key 12 @main", "key 14 @main", "key 13 @main", "key 15 @main", "key 18 @main",
                  "release 1 @main", "key up 12 @main", "key up 13 @main", "key up 11 @main",
                  "key up 14 @main", "key up 15 @main", "key up 18 @main"}));
    EXPECT_TRUE(order.takeKept().empty());
}

// Once the box has closed, what is sent again passes, ended by the round's mark; the user's own
// input meanwhile waits for the next round.
TEST(InputBeforeBox, TheUsersInputWaitsBehindWhatIsSentAgain)
{
    constexpr std::uint32_t kMarkType = 401;
    InputBeforeBox order(kOpcode);
    ASSERT_TRUE(order.keep(click(XCB_INPUT_BUTTON_PRESS, kMain), kBox));
    ASSERT_TRUE(order.keep(click(XCB_INPUT_BUTTON_RELEASE, kMain), kBox));
    order.boxClosed();
    const std::vector<CoreInputEvent> first = order.takeKept();
    ASSERT_EQ(first.size(), 2u);
    const std::uint32_t round = order.startRound(kMarkType);
    EXPECT_FALSE(order.roundDone());

    Bytes again(first[0].begin(), first[0].end());
    EXPECT_FALSE(order.keep(sent(again), 0)) << "sent again, it passes";
    EXPECT_TRUE(order.keep(click(XCB_INPUT_BUTTON_PRESS, kMain, 2), 0)) << "made after the box";
    EXPECT_FALSE(order.keep(mark(kMain, kMarkType + 1, round), 0)) << "another client's message";
    EXPECT_FALSE(order.keep(mark(kMain, kMarkType, round + 1), 0));
    EXPECT_FALSE(order.roundDone());
    EXPECT_TRUE(order.keep(mark(kMain, kMarkType, round), 0));
    EXPECT_TRUE(order.roundDone());
    EXPECT_EQ(describe(order.takeKept()), std::vector<std::string>{"press 2 @main"});
    order.startRound(kMarkType);
    EXPECT_FALSE(order.roundDone());
}

// A press and its release are one input. A key the box took comes up for the box, even once the
// box has closed: its coming up then goes nowhere, neither now nor after what is sent again.
TEST(InputBeforeBox, TheBoxsPressesComeUpForTheBox)
{
    InputBeforeBox order(kOpcode);
    ASSERT_FALSE(order.keep(mapped(kBox), kBox));
    ASSERT_FALSE(order.keep(focusIn(kBox, XCB_NOTIFY_DETAIL_NONLINEAR), kBox));
    EXPECT_FALSE(order.keep(coreInput(XCB_KEY_PRESS, kBox, 36), kBox)) << "Enter on the box";
    EXPECT_FALSE(order.keep(click(XCB_INPUT_BUTTON_PRESS, kMain, 1), kBox))
        << "a click in a window the box blocks";
    order.boxClosed();
    EXPECT_TRUE(order.keep(coreInput(XCB_KEY_RELEASE, kMain, 36), 0)) << "the Enter comes up";
    EXPECT_TRUE(order.keep(click(XCB_INPUT_BUTTON_RELEASE, kMain, 1), 0));
    EXPECT_TRUE(order.keep(coreInput(XCB_KEY_PRESS, kMain, 36), 0)) << "a new press is the user's";
    EXPECT_TRUE(order.keep(coreInput(XCB_KEY_RELEASE, kMain, 36), 0));
    EXPECT_EQ(describe(order.takeKept()),
              (std::vector<std::string>{"key 36 @main", "key up 36 @main"}));
}

// A box the keyboard does not come to (a window manager that never gives it): once the program
// has waited for it long enough, a key made in a window the box blocks was made with the box on
// the screen, and is thrown away there as under any box; a key made before stays kept.
TEST(InputBeforeBox, AKeyboardThatDoesNotComeToTheBoxEndsTheKeysKept)
{
    InputBeforeBox order(kOpcode);
    order.keyboardNotComing();
    EXPECT_TRUE(order.keep(coreInput(XCB_KEY_PRESS, kMain, 10), kBox)) << "not on the screen yet";
    ASSERT_FALSE(order.keep(mapped(kBox), kBox));
    EXPECT_TRUE(order.waitsForTheKeyboard());
    EXPECT_TRUE(order.keep(coreInput(XCB_KEY_PRESS, kMain, 11), kBox));
    order.keyboardNotComing();
    EXPECT_FALSE(order.waitsForTheKeyboard());
    EXPECT_FALSE(order.keep(coreInput(XCB_KEY_PRESS, kMain, 12), kBox));
    EXPECT_TRUE(order.keep(coreInput(XCB_KEY_RELEASE, kMain, 11), kBox))
        << "one input with its press";
    EXPECT_FALSE(order.keep(coreInput(XCB_KEY_RELEASE, kMain, 12), kBox));
    EXPECT_EQ(describe(order.takeKept()),
              (std::vector<std::string>{"key 10 @main", "key 11 @main", "key up 11 @main"}));
}

// Sent again, a click takes effect (the focus, its window activated) before the input after it
// goes: each round of sending ends with a button going down.
TEST(InputBeforeBox, AClickEndsItsRound)
{
    InputBeforeBox order(kOpcode);
    for (const Bytes &event :
         {coreInput(XCB_KEY_PRESS, kMain, 10), coreInput(XCB_KEY_RELEASE, kMain, 10),
          click(XCB_INPUT_BUTTON_PRESS, kMain + 1, 1),
          click(XCB_INPUT_BUTTON_RELEASE, kMain + 1, 1), coreInput(XCB_KEY_PRESS, kMain, 11),
          click(XCB_INPUT_BUTTON_PRESS, kMain, 1), coreInput(XCB_KEY_RELEASE, kMain, 11)})
        ASSERT_TRUE(order.keep(event, kBox));
    order.boxClosed();
    EXPECT_EQ(describe(order.takeRound()),
              (std::vector<std::string>{"key 10 @main", "key up 10 @main", "press 1 @other"}));
    EXPECT_TRUE(order.keep(coreInput(XCB_KEY_PRESS, kMain, 12), 0)) << "made meanwhile";
    EXPECT_EQ(describe(order.takeRound()),
              (std::vector<std::string>{"release 1 @other", "key 11 @main", "press 1 @main"}));
    EXPECT_EQ(describe(order.takeRound()),
              (std::vector<std::string>{"key up 11 @main", "key 12 @main"}));
    EXPECT_TRUE(order.takeRound().empty());
}

} // namespace

#endif
