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
// screen. The keyboard comes to the box later still: only once the program has handled that
// MapNotify does it give the box the focus, and until the box's FocusIn the server reports the
// keys for the window that had the keyboard, blocked now. Such keys were made before the box
// could take them. This sorts that stream while one box is up: the clicks made before the box
// was mapped and the keys made before it had the keyboard are kept (not handed on), and so is the
// button's or key's coming up that ends a press kept so, wherever it comes (a button comes up in
// the window that holds the pointer; a key in whichever has the keyboard then, the box
// included): a press and its release are one input. A press the box took is the box's, its
// release with it, even once the box has closed. Once the box has closed, the kept input is sent
// to the program again, in order, round by round: a round ends with a click, which takes the
// focus and activates its window before the input after it is sent, as it would have with no
// box. What the user does meanwhile is kept as well and goes after it, so that nothing overtakes
// input made before it.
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
    // none has. True: the program must not handle the event now (it is kept, or it is the
    // release of a press that the closed box took).
    bool keep(std::span<const std::uint8_t> event, std::uint32_t box);

    // The box is on the screen and the keyboard is not the box's yet: a key the server reports
    // for a blocked window now was made before the box could take it.
    bool waitsForTheKeyboard() const { return m_phase == Phase::Up && !m_boxHasKeyboard; }
    // The keyboard has not come to the box in the time it takes a program or a window manager to
    // give it (a window manager that never gives it): from now on the box counts as having it,
    // and a key made in a window it blocks is thrown away there, as with any box on the screen.
    void keyboardNotComing()
    {
        if (m_phase == Phase::Up)
            m_boxHasKeyboard = true;
    }
    // The box has closed: the kept input goes back to the program. From now on the sent events
    // pass, and the user's new input is kept to go after them.
    void boxClosed() { m_phase = Phase::Closed; }
    // The input kept so far, in order, taken out.
    std::vector<CoreInputEvent> takeKept();
    // The next round of the input kept so far, taken out: up to the first button going down,
    // which ends it. The rest waits until the click has taken effect.
    std::vector<CoreInputEvent> takeRound();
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
    // Notes a press in `presses`, or that the press the event ends is over; true when it ended
    // one.
    static bool note(std::vector<Press> &presses, const CoreInputEvent &event);
    static bool ends(const std::vector<Press> &presses, const Press &up);
    // Keeps the event: a release goes where its press went.
    void keepInput(CoreInputEvent event);

    std::uint8_t m_xinputOpcode;
    Phase m_phase = Phase::ComingUp;
    bool m_boxHasKeyboard = false;
    std::vector<CoreInputEvent> m_kept;
    std::vector<Press> m_down;    // kept presses not yet over
    std::vector<Press> m_boxDown; // presses the box took, not yet over
    std::uint32_t m_markType = 0;
    std::uint32_t m_round = 0;
    bool m_roundDone = false;
};

} // namespace platform
