#pragma once

#include "platform/CommPort.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The exchange engine: one command and its reply on an open port, as every window of the
// program talks to a module. The caller owns the port (the main window opens and closes it
// for each exchange, a module's own window keeps it open) and decides the time-out, the
// prefix, when window messages may run and what ends the wait early; the engine keeps the
// framing, the two timed waits and their millisecond rules in one place.
//
// The main window's trans: the time-out box, the prefix box, messages unless its polling loop
// runs, aborted once the program is told to end; it opens and closes its port around each
// exchange. A module's own window: 100 ms, no prefix, messages always, aborted once the
// window's active flag is cleared; its port stays open while the window is.
//
// Just before the command is written, what the window system has sent so far runs
// (Clock::pumpWindowEvents: a close request, repaints, clicks and keys, but no timer tick), so
// that a close request that has reached the program stops the command: nothing goes on the
// line. A wait that lets no window messages run still lets those events run every few tens of
// milliseconds, so that a close request reaches its window and ends the wait through the
// caller's abort test, whatever the time-out. A press that comes either way finds its window
// busy with the exchange: its window's guard holds it until the exchange is over.
namespace commlink {

enum class ExchangeEnd {
    Replied,    // the reply, without its carriage return, is in ExchangeResult::reply
    NotBegun,   // fewer than two characters came within the time-out
    NotEnded,   // the reply began, but no carriage return came within a second time-out
    Withheld,   // the caller's abort test stopped the command before it was written
    Aborted,    // the caller's abort test gave up the wait
    PortFailed, // the port control failed; ExchangeResult::portError holds its error number
};

struct ExchangeResult
{
    ExchangeEnd end = ExchangeEnd::NotBegun;
    QString reply; // empty unless the exchange was answered
    int portError = 0;

    bool replied() const { return end == ExchangeEnd::Replied; }
    // The command went on the line (a reply came or not).
    bool written() const { return end != ExchangeEnd::Withheld && end != ExchangeEnd::PortFailed; }
};

struct ExchangeOptions
{
    // Each of the two waits, in milliseconds; a wait ends once more than this has passed.
    qint64 timeoutMs = 100;
    // Asked on every pass of the wait for the reply to begin: true lets window messages run
    // (the main window lets them run unless its polling loop is active). Empty: never. The
    // wait for the reply to end never lets them run. Where they do not run, the window
    // system's events still do, between slices of the wait.
    std::function<bool()> pumpMessages;
    // Asked before the command is written and on every pass of both waits: true withholds the
    // command, or gives the exchange up at once (a module's window that is being closed, the
    // program told to end). Empty: never.
    std::function<bool()> aborted;
};

// The line that carries command: prefix, command, its checksum when asked for, carriage
// return. The checksum is appended to command as well, so that the caller's variable holds
// what was sent. Nothing (and command unchanged) when the checksum overflows.
std::optional<QByteArray> commandLine(QString &command, bool checksum, const QString &prefix = {});

// Sends line on the open port and waits for the reply: discards what waits, lets the window
// system's events in (mayWrite), writes, then waits for two characters and after them for a
// carriage return, each wait up to the time-out. Whatever follows the first carriage return is
// not part of the reply.
ExchangeResult exchange(platform::CommPort &port, const QByteArray &line,
                        const ExchangeOptions &options);

// Before anything goes on a line: what the window system has sent so far runs (a close request
// among them; presses are held by their window's guard; no timer tick), then `stop` is asked.
// True when the bytes may be written: a close request that reached the program before the
// write stops it. Every write to a module passes through here, the exchanges' and those made
// outside an exchange (the firmware download's blocks).
bool mayWrite(const std::function<bool()> &stop);

} // namespace commlink
