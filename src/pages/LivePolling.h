#pragma once

#include "pages/DeviceReads.h"

#include <QString>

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

// The exchanges of one polling cycle: after every exchange the window's messages run (the
// loop's message point), and the loop ends when it was asked to or the port failed.
class PollExchanges : public DeviceReads
{
public:
    using DeviceReads::DeviceReads;

protected:
    void exchanged() override;
};

// K300 module pages; nothing for a model without a list.
void pollModule(PollExchanges &poll, const protocol::ModelInfo &model);
// Backplane card pages: the slot page when `channel` is empty, else that channel's page.
void pollCard(PollExchanges &poll, const protocol::ModelInfo &card, const QString &slot,
              const QString &channel);

} // namespace pages
