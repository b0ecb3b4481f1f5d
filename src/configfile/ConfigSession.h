#pragma once

#include "link/HeldPresses.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class FormMain;

// What the configuration save and load share: the device they talk to, fixed when the command
// starts, the run of exchanges with it, and the boxes.

namespace configfile {

// The device of one save or load, taken from a node key once: address ("00" in the INIT
// state), model, checksum use and COM port, and the key itself.
struct Device
{
    QString address;
    QString model;
    bool checksum = false;
    int port = 0;
    QString key;

    static Device ofKey(const QString &key);
};

// The exchanges of one save or load. While it lasts the main window shows the hourglass and
// the status text, SaveLoadtoSet is set and every exchange goes to the device's port, whatever
// the tree selects meanwhile. A serial port error ends the run: the exchange has shown its box,
// and nothing more is sent.
class Session
{
public:
    Session(FormMain &main, const Device &device, const QString &status);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // One exchange with the device's checksum use; the reply (empty after a port error).
    QString send(const QString &command);
    // A set command: true when the device accepts it, after waiting until it answers its
    // configuration read again. A configuration command that gives a module a new address or
    // checksum use moves the device of the run there once it is accepted, before the wait, and
    // its node with it (FormMain::moduleMoved): every command after it goes there. A main unit
    // keeps the address set on it.
    bool set(const QString &command);
    bool portFailed() const { return m_portFailed; }
    // The device as it is now: its address and key follow a move.
    const Device &device() const { return m_device; }
    // A set command has gone out: the device may hold something new.
    bool setSent() const { return m_setSent; }

private:
    FormMain &m_main;
    Device m_device;
    int m_pinnedBefore = 0;
    bool m_portFailed = false;
    bool m_setSent = false;
};

// How a save or load ended.
enum class Outcome { Done, Fault, PortFailed };

// ... and, for a fault that a file caused, the file and the system's reason.
struct Result
{
    Result(Outcome ended, QString fileFault = QString())
        : outcome(ended), detail(std::move(fileFault))
    {
    }
    Outcome outcome;
    QString detail;
};

// The start of a save or load, the action of its press: empty, and nothing done now, while the
// window is busy (`again` carries the command out once it is free). Otherwise the polling loop
// is asked to stop and window messages run once so that it sees the request. `action` is the
// press's own begin (on the page shown, or on a node of the tree).
commlink::Action begin(FormMain &main, commlink::Action action);

// The closing box of a save or load: the critical fault box or the information box, each
// titled with its prompt without " !". A file's fault stands in the fault box as its detail:
// one box for the one fault. None after a port error, whose own box has been shown; false then.
bool resultBox(const Result &result, const QString &faultPrompt, const QString &successPrompt);

// The whole of a file of at most limit bytes; a longer file gives limit + 1 bytes (enough to
// tell it apart). nullopt when it cannot be read or is not a regular file, with *fault naming
// the file and the system's reason.
std::optional<QByteArray> readBoundedFile(const QString &path, qint64 limit, QString *fault);

} // namespace configfile
