#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// One action at a time in each window. An action is the handler of one press of the user's (a
// click, a key, a press through the accessibility bus, a node click), from its start to its
// end, with every exchange, wait and box in it. Window messages run inside those waits and
// boxes, so a press can reach a handler while another action of its window, or an exchange of
// the window, is under way: such a press starts nothing then. It is held, with what it acts on
// taken when it was made, and carried out from the event loop once the window is free, in the
// order the presses came, never inside another action's wait or box.
//
// A handler tells a press from a call of its own window's code by where it runs: a press comes
// through a nested run of window messages that began after the action did; a call from the
// action's own code does not, and is part of that action.
namespace commlink {

class HeldPresses;

// The action of one press, for as long as it lives (or until end()). Empty when the press was
// held (or dropped) instead: the handler then goes no further.
class Action
{
public:
    Action() = default;
    Action(Action &&other) noexcept;
    Action &operator=(Action &&other) noexcept;
    Action(const Action &) = delete;
    Action &operator=(const Action &) = delete;
    ~Action() { end(); }

    explicit operator bool() const { return m_owner != nullptr; }
    // The window's own closing steps of the action, run when it ends (a timer started again).
    void atEnd(std::function<void()> steps) { m_atEnd = std::move(steps); }
    // The action ends here, before the handler returns (what follows is no part of it).
    void end();

private:
    friend class HeldPresses;
    explicit Action(HeldPresses *owner) : m_owner(owner) {}
    HeldPresses *m_owner = nullptr;
    std::function<void()> m_atEnd;
};

// A press that waits: what carries it out, and the port it acts on (0 for none), with whose
// fault it is dropped.
struct HeldPress
{
    std::function<void()> carryOut;
    int port = 0;
};

class HeldPresses
{
public:
    // talking tells whether the window talks to a module now outside any action (an exchange,
    // its poll). modalBase gives how many boxes and modal windows stand under the window (a
    // box of its own is one more); empty: none.
    HeldPresses(QObject *window, std::function<bool()> talking,
                std::function<int()> modalBase = {});
    // The window's own test of talking.
    template <typename Window>
    HeldPresses(Window *window, bool (Window::*talking)() const,
                std::function<int()> modalBase = {})
        : HeldPresses(
              window, [window, talking] { return (window->*talking)(); }, std::move(modalBase))
    {
    }
    ~HeldPresses();
    HeldPresses(const HeldPresses &) = delete;
    HeldPresses &operator=(const HeldPresses &) = delete;

    // A press begins. When the window is free, its action begins now (a call of the running
    // action's own code is part of that action); otherwise the press is held and the Action
    // is empty. After the program was told to end, nothing begins and nothing is held.
    Action begin(HeldPress press);
    Action begin(std::function<void()> carryOut, int port = 0)
    {
        return begin(HeldPress{std::move(carryOut), port});
    }
    // An action runs, the window talks, or a box of the window is open: presses wait, ticks
    // skip, no loop starts.
    bool busy() const;
    // Presses are held now.
    bool holding() const { return !m_presses.isEmpty(); }
    // The number of the window's action under way (each outermost action has its own, from
    // 1 on); 0 while none is.
    quint64 runningAction() const { return m_depth > 0 ? m_actions : 0; }
    // The window's outermost actions begun so far: a count that has moved tells that a press
    // was carried out meanwhile.
    quint64 actionsBegun() const { return m_actions; }
    // What runs now is the window's action's own code, not input that came through one of its
    // waits or boxes (nor anything while no action runs).
    bool actionCodeRuns() const;

    // Where the window may have become free: the held presses run from the event loop, once
    // nothing of the window runs. A press that finds the window busy again waits for the next
    // release.
    void release();
    // Every window's held presses: an exchange of the main window (through which most windows
    // talk) has ended, a box has closed, or a window's action has ended (the tool windows beside
    // the main window wait out its actions).
    static void releaseAll();
    // A press has reached its control, which lets pending messages run before it hands the
    // press to its handler (a lamp raises its Click only after that): until then the window
    // counts as busy, so that what comes meanwhile waits behind that press.
    void setPressComing(bool coming);
    // The window closes: what it held is dropped with it.
    void drop()
    {
        m_presses.clear();
        m_pressComing = false;
    }
    // A fault of `port` was reported: the presses held on it, in every window, go with it.
    static void dropPort(int port);

private:
    friend class Action;
    // The window's outermost action begins, at the message level where it runs.
    Action startAction();
    void endAction();
    void dropOwnPort(int port);
    void run();

    QPointer<QObject> m_window;
    std::function<bool()> m_talking;
    std::function<int()> m_modalBase;
    QList<HeldPress> m_presses;
    bool m_pressComing = false;
    int m_depth = 0;       // actions of the window under way, nested calls included
    int m_actionLevel = 0; // the message level at which the outermost of them began
    quint64 m_actions = 0; // outermost actions begun so far
    bool m_releaseQueued = false;
};

// The action of a click on a lamp that has toggled already. `begin` begins the press's action
// in its window, given what carries the press out. While the press is held the lamp shows the
// state it had (the module's, which a poll may show anew); carried out, the click sets the lamp
// to the state it was clicked to, whatever the lamp shows by then, and runs `handler`.
template <typename Lamp, typename Begin>
Action beginLampClick(Lamp *lamp, Begin &&begin, std::function<void()> handler)
{
    const QPointer<Lamp> clicked(lamp);
    const bool wanted = lamp->value();
    lamp->setValue(!wanted);
    Action action = begin([clicked, wanted, handler = std::move(handler)] {
        if (!clicked)
            return;
        clicked->setValue(wanted);
        handler();
    });
    if (action)
        lamp->setValue(wanted);
    return action;
}

// Connects a lamp's click to its handler, which begins its action with beginLampClick. The
// click counts from the moment it reaches the lamp (clickBegins), although the lamp raises its
// Click only after it has let pending messages run: a press that comes in between waits behind
// it. A click that finds its window busy is held at once, in its place among the presses, for
// the state the lamp is clicked to; `begin` begins a press's action as in beginLampClick. A lamp
// that `isOutput` refuses (an input or alarm lamp, by its caption) is no press: its handler
// alone runs, as it always has. A window that closes while a click is coming drops it with its
// held presses (HeldPresses::drop).
template <typename Lamp, typename Begin>
void connectLampClick(HeldPresses &presses, QObject *context, Lamp *lamp, Begin begin,
                      std::function<void()> handler,
                      std::type_identity_t<std::function<bool(const Lamp *)>> isOutput = {})
{
    // The clicks between the lamp's clickBegins and its Click, innermost last: a click can come
    // in the very pause that the lamp lets messages run in before the Click of the one before.
    struct Click
    {
        enum Kind { NoPress, Coming, Held } kind;
        std::shared_ptr<bool> carriedOut; // a held click: carried out already
    };
    const auto clicks = std::make_shared<std::vector<Click>>();
    QObject::connect(lamp, &Lamp::clickBegins, context,
                     [&presses, lamp, begin, handler, isOutput, clicks] {
                         if (isOutput && !isOutput(lamp)) {
                             clicks->push_back({Click::NoPress, {}});
                         } else if (!presses.busy()) {
                             clicks->push_back({Click::Coming, {}});
                             presses.setPressComing(true);
                         } else {
                             const auto carriedOut = std::make_shared<bool>(false);
                             clicks->push_back({Click::Held, carriedOut});
                             const QPointer<Lamp> clicked(lamp);
                             const bool wanted = !lamp->value(); // it toggles after this signal
                             begin([clicked, wanted, handler, carriedOut] {
                                 *carriedOut = true;
                                 if (!clicked)
                                     return;
                                 clicked->setValue(wanted);
                                 handler();
                             });
                         }
                     });
    QObject::connect(lamp, &Lamp::Click, context, [&presses, lamp, handler, clicks] {
        if (clicks->empty()) {
            handler(); // a Click raised from code
            return;
        }
        const Click click = clicks->back();
        clicks->pop_back();
        switch (click.kind) {
        case Click::Held:
            // Until the held click is carried out, the lamp shows the module's state.
            if (!*click.carriedOut)
                lamp->setValue(!lamp->value());
            return;
        case Click::Coming:
            presses.setPressComing(false);
            handler();
            return;
        case Click::NoPress:
            handler();
            return;
        }
    });
}

} // namespace commlink
