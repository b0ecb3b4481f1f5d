// The rows of the window template's table: one per model whose window is built on it.

#include "devicewindows/k331/FormK331.h"
#include "devicewindows/k343p/FormK343P.h"
#include "devicewindows/k348p/FormK348P.h"
#include "devicewindows/k357/FormK357.h"
#include "devicewindows/k366/FormK366.h"
#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k383/FormK383.h"
#include "devicewindows/k389/FormK389.h"
#include "devicewindows/template/WindowRow.h"

#include <array>

namespace devicewindows {

namespace {

// The K374, K383 and K389 rows share this list, so a step added here changes the load of all
// three. The array takes its length from the list.
constexpr std::array kDigitalLoad{LoadStep::General, LoadStep::Poll};

// The values are given by position, not by name, so they depend on the member order of
// InitialRead. The firmware read leaves out the third value, which then keeps its default.
constexpr std::array kK374Reads{InitialRead{GeneralRead::Config, 4},
                                InitialRead{GeneralRead::Firmware, 4}};
// The same two reads as for the K374, except that the firmware read sets the third value to true.
constexpr std::array kK383Reads{InitialRead{GeneralRead::Config, 4},
                                InitialRead{GeneralRead::Firmware, 4, true}};
// The K383's two reads, followed by the watchdog, which has 1 as its second value where the others
// have 4.
constexpr std::array kK389Reads{InitialRead{GeneralRead::Config, 4},
                                InitialRead{GeneralRead::Firmware, 4, true},
                                InitialRead{GeneralRead::Watchdog, 1}};

// The K366: the General Setting frame, then the channel settings.
constexpr std::array kK366Load{LoadStep::General, LoadStep::Channel};
// Each read brings its own error text as the fourth value. The configuration read therefore has to
// write out false as its third, since a value given by position cannot be skipped.
constexpr std::array kK366Reads{
    InitialRead{GeneralRead::Config, 4, false, "Initialize Checksum and Baud Rate Error"},
    InitialRead{GeneralRead::Firmware, 4, true, "Initialize Firmware Error"}};

// Shared by the K366, K374, K383 and K389 rows. It differs from kAnalogCaptions only in the spaces
// inside the address caption, so a change of wording usually concerns both.
constexpr GeneralCaptions kDigitalCaptions{
    .address = "Address     :",
    .newAddress = "Dec",
    .baudRate = "Baud Rate :",
    .checksum = "CheckSum",
    .firmware = "Firmware Version :",
};

// Sent at every press, tried four times with pauses, read back after each accepted command.
constexpr GeneralUpdateRow kDigitalUpdate{
    .when = UpdateWhen::Always,
    .typeCode = "40",
    .commandTries = 4,
    .readBackTries = 4,
    .pauses = true,
    .readBack = ReadBack::AfterAccepted,
    .commandFailure = "Configuration Baud Rate and Checksum is invalid!",
    .readBackFailure = "Read Configuration is invalid!",
};

// Sent at every press, tried four times with pauses; after an accepted command only the
// read-back is tried again, and one that never answers still ends the update as a success.
constexpr GeneralUpdateRow kK366Update{
    .when = UpdateWhen::Always,
    .typeCode = "00",
    .commandTries = 4,
    .readBackTries = 4,
    .pauses = true,
    .readBack = ReadBack::AfterAccepted,
    .commandFailure = "Configuration Baud Rate and Checksum is invalid!",
    .readBackFailure = "",
    .retryReadBackOnly = true,
    .unreadIsSuccess = true,
};

// The analog input windows.
constexpr std::array kK331Load{LoadStep::General, LoadStep::Poll, LoadStep::Ranges,
                               LoadStep::Channel};
// The steps of kK331Load without Ranges, in the same order. The K348P row uses this list too, so a
// change made for the K343P reaches both windows.
constexpr std::array kK343PLoad{LoadStep::General, LoadStep::Poll, LoadStep::Channel};

// Only the kind of read is given, so the other values of InitialRead keep their defaults. The
// watchdog comes first here, while kK389Reads has it last.
constexpr std::array kK331Reads{InitialRead{GeneralRead::Watchdog},
                                InitialRead{GeneralRead::Config},
                                InitialRead{GeneralRead::Firmware}};
// The K331's reads with the cold junction put in between configuration and firmware. The K357 and
// K348P rows share the list, although their load steps differ: the K357 loads with Ranges, the
// K348P without.
constexpr std::array kCjcReads{InitialRead{GeneralRead::Watchdog}, InitialRead{GeneralRead::Config},
                               InitialRead{GeneralRead::ColdJunction},
                               InitialRead{GeneralRead::Firmware}};
// The shortest list of the analog input windows: neither the watchdog nor the cold junction is
// read for the K343P.
constexpr std::array kK343PReads{InitialRead{GeneralRead::Config},
                                 InitialRead{GeneralRead::Firmware}};

// Used by the K343P and K348P rows. The K331 and K357 rows write out their own captions because
// their checksum texts differ, and a change here does not reach them.
constexpr GeneralCaptions kAnalogCaptions{
    .address = "Address :",
    .newAddress = "Dec",
    .baudRate = "Baud Rate :",
    .checksum = "CheckSum",
    .firmware = "Firmware Version :",
};

// The three flags are joined bit by bit into one value, which the K331, K357, K343P and K348P rows
// use. The K374 and K383 rows join only the address and checksum flags, and the K366 and K389 rows
// leave the member at its default.
constexpr unsigned kAllSetters = SetByAddress | SetByChecksum | SetByBaudRate;

// Sent when the frame changed; the configuration is read back whatever the reply, and the
// model's own steps follow.
constexpr GeneralUpdateRow kChangedUpdate{
    .when = UpdateWhen::GeneralChanged,
    .typeCode = "00",
    .readBack = ReadBack::Always,
    .commandFailure = "Configuration is invalid!",
    .readBackFailure = "Configuration is invalid!",
};

// One row per model, found by its model text, which must be unique because the search stops at the
// first match. The caption is separate from that key: "K343P" is shown as "ZOLTK343+". Members a
// row leaves out keep their defaults, so a missing line is a choice too, and the named members
// must stay in the order WindowRow declares them or the table does not compile. The create
// function is what DeviceWindow::instance() calls when it has no window for the model yet, so a
// new window needs its row here. The order of the rows does not affect the lookup.
constexpr std::array kRows{
    WindowRow{
        .model = "K366",
        .caption = "ZOLTK366",
        .updateButton = "cmdGeneralUpdate",
        .general = kDigitalCaptions,
        .timerMs = 200,
        .timerAtCreation = false,
        .gate = PollGate::StopTimer,
        .checksumChangedFlag = true,
        .load = kK366Load,
        .reads = kK366Reads,
        .update = kK366Update,
        .create = &FormK366::create,
    },
    WindowRow{
        .model = "K374",
        .caption = "ZOLTK374",
        .updateButton = "cmdGeneralUpdate",
        .general = kDigitalCaptions,
        .timerMs = 300,
        .timerAtCreation = true,
        .gate = PollGate::StopTimer,
        .generalSetters = SetByAddress | SetByChecksum,
        .checksumChangedFlag = true,
        .load = kDigitalLoad,
        .reads = kK374Reads,
        .update = kDigitalUpdate,
        .create = &FormK374::create,
    },
    WindowRow{
        .model = "K383",
        .caption = "ZOLTK383",
        .updateButton = "cmdGeneralUpdate",
        .general = kDigitalCaptions,
        .timerMs = 500,
        .timerAtCreation = true,
        .gate = PollGate::StopTimer,
        .generalSetters = SetByAddress | SetByChecksum,
        .checksumChangedFlag = true,
        .load = kDigitalLoad,
        .reads = kK383Reads,
        .update = kDigitalUpdate,
        .create = &FormK383::create,
    },
    WindowRow{
        .model = "K389",
        .caption = "ZOLTK389",
        .updateButton = "Command1",
        .general = kDigitalCaptions,
        .timerMs = 300,
        .timerAtCreation = true,
        .gate = PollGate::StopTimer,
        .mainTimeout = true,
        .load = kDigitalLoad,
        .reads = kK389Reads,
        .update = kDigitalUpdate,
        .create = &FormK389::create,
    },
    WindowRow{
        .model = "K331",
        .caption = "ZOLTK331",
        .updateButton = "cmdGeneralUpdate",
        .general = {.address = "Address :",
                    .newAddress = "Dec.",
                    .baudRate = "Baud Rate :",
                    .checksum = "Disable",
                    .firmware = "Firmware Ver :",
                    .checksumLabel = "&Checksum :"},
        .timerMs = 100,
        .gate = PollGate::BusyTest,
        .generalSetters = kAllSetters,
        .load = kK331Load,
        .reads = kK331Reads,
        .update = kChangedUpdate,
        .create = &FormK331::create,
    },
    WindowRow{
        .model = "K357",
        .caption = "ZOLTK357",
        .updateButton = "cmdGeneralUpdate",
        .general = {.address = "Address :",
                    .newAddress = "Dec",
                    .baudRate = "Baud Rate :",
                    .checksum = "CheckSum (enable/disable)",
                    .firmware = "Firmware Version :"},
        .timerMs = 100,
        .gate = PollGate::BusyTest,
        .generalSetters = kAllSetters,
        .load = kK331Load,
        .reads = kCjcReads,
        .update = kChangedUpdate,
        .create = &FormK357::create,
    },
    WindowRow{
        .model = "K343P",
        .caption = "ZOLTK343+",
        .updateButton = "cmdGeneralUpdate",
        .general = kAnalogCaptions,
        .timerMs = 100,
        .gate = PollGate::StopTimer,
        .generalSetters = kAllSetters,
        .checksumChangedFlag = true, // a refused Update puts the box back
        .load = kK343PLoad,
        .reads = kK343PReads,
        .update = {.when = UpdateWhen::GeneralChanged,
                   .typeCode = "ff",
                   .pauses = true,
                   .readBack = ReadBack::AfterAccepted,
                   .commandFailure = "Configuration is invalid!",
                   .readBackFailure = "Configuration is invalid!"},
        .create = &FormK343P::create,
    },
    WindowRow{
        .model = "K348P",
        .caption = "ZOLTK348+",
        .updateButton = "cmdGeneralUpdate",
        .general = kAnalogCaptions,
        .timerMs = 300,
        .gate = PollGate::StopTimer,
        .generalSetters = kAllSetters,
        .checksumChangedFlag = true,
        .load = kK343PLoad,
        .reads = kCjcReads,
        // Sent at every press with the type code of the range of all channels; the model's
        // watchdog and offset follow whatever the reply.
        .update = {.when = UpdateWhen::Always,
                   .pauses = true,
                   .readBack = ReadBack::None,
                   .commandFailure = "Configuration is invalid!"},
        .create = &FormK348P::create,
    },
};

} // namespace

// Gives other files a view of the table, which is itself local to this one. Nothing is copied, and
// the view stays valid for the whole run because the rows are constants with static lifetime. It
// carries its own length, so a new row reaches the callers without a count to adjust.
std::span<const WindowRow> windowRows()
{
    return kRows;
}

// Compares the whole model text, with upper and lower case distinct: "K343P" finds its row, but
// "K343" and "k343p" do not. The result points into the table, so the caller must not delete it.
const WindowRow *windowRow(QStringView model)
{
    // The loop must go by reference, since the address of the row is returned; a copy would be
    // gone after the return. The model text is compared by its stored size and does not need a
    // closing zero.
    for (const WindowRow &row : kRows) {
        if (model == QLatin1String(row.model.data(), qsizetype(row.model.size())))
            return &row;
    }
    // A model without a row is an ordinary result, which DeviceWindow::instance() passes on as no
    // window.
    return nullptr;
}

} // namespace devicewindows
