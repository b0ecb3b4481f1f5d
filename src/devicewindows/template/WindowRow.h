#pragma once

#include <QStringView>

#include <span>
#include <string_view>

class DeviceWindow;
class QWidget;

// The one table of the windows built on the window template (DedicatedWindow): what differs
// between them, besides the data area that each model's own class adds, is a row of it. Every
// model that the model table gives a window of its own has a row here.
namespace devicewindows {

// The procedures a load runs after the port is open, in the row's order.
enum class LoadStep {
    Setup,   // fills the model's own lists (initialSetup)
    General, // InitialGeneral: the General Setting frame
    Poll,    // one poll of the live values (poll)
    Ranges,  // the channels' ranges (initialRanges)
    Channel, // the first channel's settings (initialChannel)
};

// The reads of InitialGeneral, each "$" AA and its letter.
enum class GeneralRead {
    Watchdog,     // "$AAY"
    Config,       // "$AA2": the baud rate (and what the model takes of it)
    ColdJunction, // "$AA3"
    Firmware,     // "$AAF"
};

struct InitialRead
{
    GeneralRead read;
    int tries = 1;               // up to this many, until one is read
    bool pauseBeforeTry = false; // the event pause before each try
    // The box after the last failed try (OK, no icon, the program's own title); none if empty.
    std::string_view failure = {};
};

// How a handler that talks to the module keeps the poll out of its way.
enum class PollGate {
    StopTimer, // the handler stops the poll timer and starts it again at its end
    BusyTest,  // the poll returns at once while Busy is set
};

enum class UpdateWhen { Always, GeneralChanged };

// When the configuration is read back after the configuration command, and what a refused
// command (or one whose fields the module cannot take) does to the update.
enum class ReadBack {
    // Only after an accepted command; a refused one ends the update with its box.
    AfterAccepted,
    // Also after a refused command (from the address in use), which is reported in a box; the
    // update goes on with the model's further steps. Success needs both replies accepted.
    Always,
    // Never; an accepted command makes the window take the new address. A refused one is
    // reported by the model's own steps, which follow in any case.
    None,
};

// Which of the General Setting controls mark the settings changed (GeneralChanged).
enum GeneralSetter : unsigned {
    SetByAddress = 1,  // txtNewAddress Change
    SetByChecksum = 2, // chkChecksum Click (also ChecksumChanged where the row says so)
    SetByBaudRate = 4, // cboBaudRate Click
};

// The captions of the General Setting frame's labels and check box.
struct GeneralCaptions
{
    std::string_view address;    // beside the old and new address
    std::string_view newAddress; // beside the new address: it is decimal
    std::string_view baudRate;
    std::string_view checksum; // the check box
    std::string_view firmware;
    // A label before the check box, where the window has one (the check box caption then
    // says what ticking it does).
    std::string_view checksumLabel = {};
};

// The general update: the configuration command "%" (old address, new address, type code,
// baud code, format byte), its read-back and their failures.
struct GeneralUpdateRow
{
    UpdateWhen when = UpdateWhen::Always;
    // The type code of the command; empty: the model's own (typeCode()).
    std::string_view typeCode = {};
    int commandTries = 1;  // the command is sent again after a refusal, up to this many times
    int readBackTries = 1; // a failed read-back starts the update over, up to this many times
    bool pauses = false;   // event pauses before the command and before the read-back
    ReadBack readBack = ReadBack::AfterAccepted;
    std::string_view commandFailure = {};  // the box after the last refused command
    std::string_view readBackFailure = {}; // the box after the last failed read-back
    // After an accepted command only the read-back is tried again (the command is not sent a
    // second time to an address the module may have left).
    bool retryReadBackOnly = false;
    // The last failed read-back after an accepted command still ends the update as a success,
    // without a box (the window at the new address, which the module took).
    bool unreadIsSuccess = false;
};

struct WindowRow
{
    std::string_view model;
    std::string_view caption;      // the window's caption
    std::string_view updateButton; // the name of the General Setting frame's Update button
    GeneralCaptions general;
    int timerMs = 100;            // the poll timer's interval
    bool timerAtCreation = false; // the poll timer already runs when the window is created
    PollGate gate = PollGate::StopTimer;
    // Each wait of the window's exchange lasts the main window's reply time-out instead of
    // 100 ms.
    bool mainTimeout = false;
    unsigned generalSetters = 0;      // GeneralSetter bits
    bool checksumChangedFlag = false; // chkChecksum also sets ChecksumChanged
    std::span<const LoadStep> load;
    std::span<const InitialRead> reads;
    GeneralUpdateRow update;
    DeviceWindow *(*create)(QWidget *owner) = nullptr;
};

// The row of a model; nullptr for a model that has none.
const WindowRow *windowRow(QStringView model);
std::span<const WindowRow> windowRows();

} // namespace devicewindows
