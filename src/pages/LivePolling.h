#pragma once

#include "pages/DeviceReads.h"

#include <QString>

#include <optional>

class DIO;
namespace protocol {
struct ModelInfo;
}

// The command lists of the live-data loop, one per kind of page, and the exchanges they go
// through. Each list writes the values of every accepted reply into the page's controls; a
// reply that is refused, missing, short or garbled leaves the controls it would have fed.

namespace pages {

// Thrown after an exchange when the loop must end: a handler that ran at the exchange's
// message point asked it to stop, or the port failed.
struct PollingStopped
{
};

// The exchanges of one polling cycle with the device at `address` on COM port `port`: after
// every exchange the window's messages run (the loop's message point), and the loop ends when it
// was asked to or the port failed. It ends too, sending nothing more, once the page in view is
// no longer that device's (a click carried out at a message point built another page or opened
// a module's own window): its commands go to that device or nowhere. A press carried out there, and
// any exchange on the port that the loop did not make (a press of another window: the terminal's
// Send, a tool window's), acts on the device after its reply was read: that reply is older than it,
// and the cycle goes on as if it had got none (the next cycle reads again).
class PollExchanges : public DeviceReads
{
public:
    PollExchanges(FormMain &main, QString address, bool checksum, int port)
        : DeviceReads(main, std::move(address), checksum), m_port(port)
    {
    }

protected:
    void exchange(QString &command) override;
    bool exchanged() override;

private:
    int m_port;
};

// The output lamps of a module page from the module's "@AADI" reply: a counter module's two
// outputs, the strain gauge module's four, an alarm module's two outputs (or alarm lamps) and
// its input. A reply that gives no state byte leaves them; otherwise the page knows its lamps
// from now on.
void showOutputLamps(FormMain &main, const protocol::ModelInfo &model,
                     const protocol::Reply &state);

// What a press builds on, read from the page's own module when the page has not read it yet
// (a page is built with nothing of another module's outputs): a lamp whose output goes out in
// one byte with another's reads the states of the others first (false: no state could be
// read, and nothing is to be sent); a step of the analog output reads the output value first
// (none: it could not be read).
bool readOutputLampsFirst(FormMain &main, DIO *clicked);
std::optional<int> readOutputFirst(FormMain &main);

// K300 module pages; nothing for a model without a list.
void pollModule(PollExchanges &poll, const protocol::ModelInfo &model);
// Backplane card pages: the slot page when `channel` is empty, else that channel's page.
void pollCard(PollExchanges &poll, const protocol::ModelInfo &card, const QString &slot,
              const QString &channel);

} // namespace pages
