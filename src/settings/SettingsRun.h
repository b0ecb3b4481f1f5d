#pragma once

#include "link/HeldPresses.h"
#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"

#include <QString>

#include <functional>

class DIO;
class FormMain;

// What every settings handler of the pages shares: the device it talks to, taken from the
// page's key when the user clicks (a click elsewhere while the handler waits changes nothing it
// sends), its exchanges, the wait until the device answers again, and the rebuild of the page.

namespace settings {

// The device of the page: address ("00" in the INIT state), checksum use, slot, channel, model.
struct Target
{
    QString key;
    QString address;
    bool checksum = false;
    QString slot;    // "!" on a module or main-unit page
    QString channel; // "!" on anything but a channel page
    QString model;

    static Target ofPage(const FormMain &main);
    bool isInit() const { return protocol::NodeKey(key).isInit(); }
};

// The exchanges of one run of a handler with the page's device. A serial port error ends the
// run: the exchange has shown its box, and nothing more is sent (every later send gives the
// empty reply) and no further box is shown.
class Run
{
public:
    Run(FormMain &main, const Target &target);

    const Target &target() const { return m_target; }
    FormMain &main() const { return m_main; }

    // Sends the command as it stands (its address included), with the page's checksum use.
    protocol::Reply send(const QString &command);
    // True once a port error ended the run.
    bool portFailed() const { return m_portFailed; }

    // The hourglass while the device is asked for its configuration until it answers again
    // (at most 30 s), at `address` with `checksum` (by default the page's own).
    void waitForDevice();
    void waitForDevice(const QString &address, bool checksum);

    // A step of a multi-step handler: sends the command; when the device accepts it, waits
    // for the device, and otherwise shows the step's critical box (none for an empty prompt).
    // True when accepted.
    bool step(const QString &command, const QString &prompt, const QString &title);
    // The box of a step that was not sent because its fields are not complete.
    void withheld(const QString &prompt, const QString &title);

private:
    FormMain &m_main;
    Target m_target;
    bool m_portFailed = false;
};

// The end of an Update that ran to its end: the pointer back, the closing box (information
// icon) and the page built again; after a port error only the pointer.
void finishUpdate(Run &run, const QString &prompt, const QString &title);

// The action of a lamp's click (the lamp has toggled already). Held while the window is busy:
// the lamp shows the output as it was, and the click is carried out as it was made (the lamp
// set to the state it was clicked to, whatever a poll showed meanwhile, then `handler`) once
// the window is free. Empty when it was held.
commlink::Action beginLampClick(FormMain &main, DIO *lamp, std::function<void()> handler);

// The status text, a stop of the live-data loop and one pass of the window messages, with
// which the Update buttons begin.
void beginUpdate(FormMain &main, const QString &status);

// Builds the page of the tree's selected node again (reading the device anew) and restarts
// the live-data loop for it.
void rebuildPage(FormMain &main);

// The counter whose settings the counter modules' counter frame shows ("0" or "1"): the last
// character of the frame's title.
QString counterOfFrame(const FormMain &main);

// A critical box and an information box, with the prompt and title as given.
void criticalBox(const QString &prompt, const QString &title);
void informationBox(const QString &prompt, const QString &title);

} // namespace settings
