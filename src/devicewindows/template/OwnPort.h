#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {
class CommPort;
class Form;
} // namespace platform

// What every window with a serial port of its own does on it: one exchange, and the pause in
// which window messages run before a command.
namespace devicewindows {

// What a window keeps of the exchanges on its own port.
struct OwnPortState
{
    bool exchanging = false; // an exchange is under way (its late-reply wait included)
    // The tick at which the wait of the port's last command ended without a whole reply: that
    // reply may still come. Nothing while the last command was answered.
    std::optional<quint32> unansweredSince;
};

// The outcome of one exchange on a window's own port.
struct OwnPortReply
{
    QString reply;     // without its carriage return; empty when none came
    int portError = 0; // the port control's error number when it failed, else 0
    bool sent = false; // the command went to the port (a reply came or not)
};

// One command on the window's open port: the checksum goes on the line (command itself is not
// changed), each of the two waits lasts timeoutMs, window messages run in the first (a press
// that comes meanwhile is held by the window's guard until the window is free), and the wait
// ends at once, with no reply, as soon as stillActive() is false; a window closed before the
// command was written sends nothing (a close request that reached the program counts). state is
// the window's record of its port: while an exchange is under way (one waits below this one),
// or the window is not active, or its port is closed, nothing is sent and there is no reply.
// address is the module's the window talks to: a command whose address field is not that
// address, or an address that is not two hexadecimal digits, is not sent either (a window
// never talks to another module on the bus).
// A reply that comes after its command's wait is never taken for a later command's: when the
// port's last command got no whole reply, the window first listens (window messages running,
// exchanging set) and drops what comes, until that reply has ended or the line has been quiet
// for 300 ms since the wait ended or since its last byte, and at most a second after the wait
// ended; then it writes. A port error meanwhile is the exchange's port error (nothing is sent),
// and a window closed meanwhile sends nothing.
OwnPortReply ownPortExchange(platform::CommPort &port, OwnPortState &state, const QString &command,
                             const QString &address, bool checksum, int timeoutMs,
                             const std::function<bool()> &stillActive);

// Opens a window's own port with its number and settings: 0, or the port control's error
// number when it does not open (held by another program, or unable to serve). The caller marks
// its failure and then shows the error's box (ownPortFailed), so that nothing of the window
// runs on the failed port while the box is up.
int openOwnPort(platform::CommPort &port, int number, const QString &settings);

// A port error on a window's own port: every one loses the port to the window until the user
// acts. The port is closed, so that a device that hung up or went away is let go at once (the
// user's next action opens it anew), and the error's one box is shown, unless `window` has
// closed by then (asked once the input made before the box has come in: a close request right
// after the press that met the error closes the window first). The next press that meets the
// fault reports it.
void ownPortFailed(platform::CommPort &port, int error, const platform::Form &window);

// What carries out a press that waited while `window` talked: from the event loop, and what
// the user did meanwhile and the window's waits left for later (a click, a key, the close box)
// is let in first. A close request made while the press waited closes the window before the
// press begins, instead of finding a box of the press over the window and being lost under it;
// the press is then dropped (`open` says the window is still in use, at the same load).
std::function<void()> unlessClosedFirst(const platform::Form &window, std::function<bool()> open,
                                        std::function<void()> again);

// Lets window messages run for ms milliseconds, sleeping in short slices between passes (a
// press that comes meanwhile is held by its window's guard; a close request closes the
// window); ends early once stillActive() is false.
void messagePause(int ms, const std::function<bool()> &stillActive);

} // namespace devicewindows
