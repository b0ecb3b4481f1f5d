#pragma once

#include "protocol/FirmwareImage.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class FormMain;

namespace download {

// How a download ended. A handshake failure leaves the unit where it refused to go on; a
// transfer failure leaves it with part of an image.
enum class Outcome { Completed, HandshakeFailed, TransferFailed };

// The counts and waits of the download. The unit's loader expects exactly these; tests shorten
// them only to measure the waits on a real clock.
struct Limits
{
    int handshakeTries = 11;   // "$00D", "&00S<c>", "&00A"
    int restartTries = 129;    // "&00A" while the loader restarts
    int readyPolls = 13201;    // "&00D" polls before one block
    int sends = 133;           // sends of one block
    float replyWindowS = 0.5f; // one ready poll, one echo
    float rateSwitchS = 1.0f;  // for the unit to take up a new rate
    float imageEndS = 3.0f;    // for the unit to take an image's end
    float recoveryS = 3600.0f; // "&00D" exchanges after a block went unanswered
};
const Limits &limits();
void setLimitsForTest(const Limits *limits); // nullptr restores the real ones

// What one download sends: both images, read whole and checked before the first command, and
// the unit's port, taken when the download starts.
struct Plan
{
    protocol::ImageSpec loader;
    QByteArray loaderImage;
    QByteArray firmwareImage;
    protocol::TransferRate rate;
    int port = 0; // 0: the port the exchange takes
};

// One exchange with the unit (checksum off) through the main window's exchange, on the unit's
// port whatever the tree selects meanwhile; port 0 leaves the exchange its own choice. Only
// the download's own exchanges are held to the unit: another handler's, made while the
// download waits, go where they always go.
void exchangeWithUnit(FormMain &main, int port, const QString &command);

// The download on the wire: the handshake at address 00, the switch to the transfer rate, the
// loader and the firmware as acknowledged blocks, each followed by its end. It talks through
// the main window's exchange on the unit's port and, between exchanges, writes to the main
// window's port directly: the unit's port, with the settings the last exchange left on it.
//
// Every wait blocks in the line or sleeps. Window messages run after every block, after every
// unanswered ready poll and every 50 ms of the longer waits, as they run in the exchanges' waits:
// the windows repaint and a close request comes in. The download is an action of the main
// window, so a click or key that reaches a handler meanwhile is held until it is over. Closing
// the program ends the download where it stands: nothing more is written (each write of its own
// passes commlink::mayWrite, as an exchange's command does), the port is closed, and the step in
// progress fails. The first fault of the port (it cannot be opened, set up, read or written)
// ends the step it happens in, with the failure class of that step. The fault takes the way of
// the exchange's port failures, but its box is held back: the download's failure box follows
// and carries it.
class Sequence
{
public:
    Sequence(FormMain &main, const Plan &plan, std::function<void(int)> progress);

    Outcome run();
    // What the port's box would have said when a port fault ended the download; empty
    // otherwise.
    const QString &portFault() const { return m_portFault; }

    // One image as blocks 0 to blocks - 1; false unless every block was taken.
    bool downlowfile(const QByteArray &image, int blocks);

private:
    enum class Match { Exact, Prefix };
    bool exchangeUntilAccepted(const QString &command, int tries, Match match);
    bool switchRate(std::optional<int> progressAfterWait);
    bool endImage();
    bool writeAndHold(const QByteArray &bytes, float holdS, int hostEntryAfter);
    enum class Wait { Ready, TimedOut, Withheld, PortFailed };
    Wait waitReady(const QByteArray &poll);
    enum class Echo { Accepted, Rejected, Silent, Withheld, PortFailed };
    Echo sendBlock(const QByteArray &block);
    bool recover();
    bool maySend();

    bool openPort();
    void closePort();
    void portError(int code);
    void waitSeconds(float seconds);
    void setProgress(int value);

    FormMain &m_main;
    const Plan &m_plan;
    std::function<void(int)> m_progress;
    const Limits &m_limits;
    bool m_portFailed = false;
    QString m_portFault;
};

} // namespace download
