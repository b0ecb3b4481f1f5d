#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Under X, a box blocks the windows under it from the moment it is shown, but the server puts it
// on the screen only when it maps it, a little later (longer on a busy machine: the box is built,
// laid out and made first). A click or a key that the server took in between was made before the
// box, yet it reaches the program only inside the box's loop, where the blocked window would
// throw it away.
//
// The server sends each client its events in the order it made them, so in the program's event
// stream every click and key before the box's MapNotify was made before the box was on the
// screen. This sorts that stream while one box is up: the input made before the box was mapped
// is kept (not handed on), and so is the button's or key's coming up that ends a press kept so
// (its window holds the pointer until then, and a press without its release would leave the
// button down). Once the box has closed, the kept input is sent to the program again, in order;
// what the user does meanwhile is kept as well and goes after it, round by round, so that
// nothing overtakes input made before it.
//
// Events are the bytes that the xcb library hands the program: 32 of them, or for an event of an
// extension (the X input extension's buttons, which Qt takes instead of the core ones) 36 and
// more.
namespace platform {

// One core event of a key or a button going down or coming up, as the X protocol lays it out:
// what the program sends again.
using CoreInputEvent = std::array<std::uint8_t, 32>;

// The event as a core one, if it is a key or a button going down or coming up, core or of the
// input extension (whose major opcode is `xinputOpcode`, 0 when the server has none). Of the
// extension's, only a master device's event is input: the copy that the server sends for the
// physical device behind it is not the program's mouse.
std::optional<CoreInputEvent> coreInputEvent(std::span<const std::uint8_t> event,
                                             std::uint8_t xinputOpcode);

class InputBeforeBox
{
public:
    explicit InputBeforeBox(std::uint8_t xinputOpcode) : m_xinputOpcode(xinputOpcode) {}

    // The next event of the stream. `box` is the window of the box that has been shown, 0 while
    // none has. True: the event is kept, and the program must not handle it now.
    bool keep(std::span<const std::uint8_t> event, std::uint32_t box);

    // The box has closed: the kept input goes back to the program. From now on the sent events
    // pass, and the user's new input is kept to go after them.
    void boxClosed() { m_phase = Phase::Closed; }
    // The input kept so far, in order, taken out.
    std::vector<CoreInputEvent> takeKept();
    // One round of sending begins: its last event is a client message of type `markType` whose
    // first word is the number returned. The mark itself is kept from the program.
    std::uint32_t startRound(std::uint32_t markType);
    // The mark of the round under way has come back: everything sent before it has come in.
    bool roundDone() const { return m_roundDone; }

private:
    enum class Phase { ComingUp, Up, Closed };
    // A key or button down. A button comes up in the window it went down in (which holds the
    // pointer until then); a key in whichever window has the keyboard then.
    struct Press
    {
        bool key;
        std::uint8_t detail;
        std::uint32_t window;
        bool endedBy(const Press &up) const
        {
            return key == up.key && detail == up.detail && (key || window == up.window);
        }
    };
    static Press pressOf(const CoreInputEvent &event);

    bool isMark(std::span<const std::uint8_t> event) const;
    // Kept: notes the press, or that the press it ends is over.
    void note(const CoreInputEvent &event);
    // A button or key coming up that ends a press that was kept.
    bool endsKeptPress(const CoreInputEvent &event) const;

    std::uint8_t m_xinputOpcode;
    Phase m_phase = Phase::ComingUp;
    std::vector<CoreInputEvent> m_kept;
    std::vector<Press> m_down; // kept presses not yet over
    std::uint32_t m_markType = 0;
    std::uint32_t m_round = 0;
    bool m_roundDone = false;
};

} // namespace platform
