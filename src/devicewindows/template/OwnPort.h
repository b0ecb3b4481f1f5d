#pragma once

#include <QString>

#include <functional>

namespace platform {
class CommPort;
}

// What every window with a serial port of its own does on it: one exchange, and the pause in
// which window messages run before a command.
namespace devicewindows {

// The outcome of one exchange on a window's own port.
struct OwnPortReply
{
    QString reply;     // without its carriage return; empty when none came
    int portError = 0; // the port control's error number when it failed, else 0
};

// One command on the window's open port: the checksum goes on the line (command itself is not
// changed), each of the two waits lasts timeoutMs, window messages run in the first, and the
// wait ends at once, with no reply, as soon as stillActive() is false.
OwnPortReply ownPortExchange(platform::CommPort &port, const QString &command, bool checksum,
                             int timeoutMs, const std::function<bool()> &stillActive);

// Lets window messages run for ms milliseconds, sleeping in short slices between passes; ends
// early once stillActive() is false.
void messagePause(int ms, const std::function<bool()> &stillActive);

} // namespace devicewindows
