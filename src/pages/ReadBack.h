#pragma once

#include "protocol/CodeTables.h"

#include <QString>

#include <initializer_list>
#include <optional>

class FormMain;
class QComboBox;
class QLabel;
class QSlider;
namespace protocol {
struct ModelInfo;
class Reply;
} // namespace protocol

// What the read-backs of the module, counter, slot and channel pages share.

namespace pages {

class DeviceReads;

// Selects entry `index` of the list when there is one; otherwise the list keeps what it shows.
void selectEntry(QComboBox *list, std::optional<int> index);

void setTexts(std::initializer_list<QLabel *> labels, const QString &text);

// The output slider's scale for an output's data format and range (list indexes): its minimum,
// maximum, ticks and steps. Any other combination leaves the slider as it is.
void setOutputSliderScale(QSlider *slider, int formatIndex, int rangeIndex);

// Refills a slew-rate list with the rates of an output range, nothing selected.
void fillSlewRates(QComboBox *list, int rangeIndex);

// The range (CmbRange's entry) of a module from its configuration reply ("!" AA TT CC FF); none
// for a code of no entry.
std::optional<int> moduleRange(const protocol::Reply &config, const QString &model);
// The output type of the analog output module (AOtype's two digits: data format, output range)
// from its configuration reply ("!" AA TT CC FF); none where either is of no entry.
std::optional<QString> moduleOutputType(const protocol::Reply &config, const QString &model);
// The range (CmbSRange's entry) of a channel of a card with a range per channel from the
// channel's configuration reply ("!" AA rr ff); none for a code of no entry.
std::optional<int> channelRange(const protocol::Reply &config, const protocol::ModelInfo &card);
// The output type of an output card's channel from the channel's configuration reply
// ("!" AA rr ff); none for a range of no entry.
std::optional<QString> channelOutputType(const protocol::Reply &config,
                                         const protocol::ModelInfo &card);
// The output card's slot page: each of its `channels` outputs' ranges, read into the unit label
// beside it, whose tag takes the output type that the channel's values are sent in. Where the
// range could not be read the tag is none, or with `keepUnread` (the page's own types read
// again) stays as the page read it last, for the value typed in it. The page then knows the
// types of the channels that answered (pageOutputs.channelTypesRead), all of them once every
// channel has.
void readOutputTypes(FormMain &main, DeviceReads &device, const QString &slot, int channels,
                     bool keepUnread);

// The output lamps of a counter module in counter mode by the first data character of its
// "@AADI" reply: on the K394 a set bit gives the lamp to its counter's alarm; on the models
// with a display the lamps show the alarm's two stages when an alarm is set up, and the latch
// of a latching alarm can be cleared.
void showCounterOutputRoles(FormMain &main, const protocol::ModelInfo &model, QChar state);

// The counter modules' own settings, read after their configuration was accepted; `format` is
// the configuration's format byte when it could be read.
void readCounterPage(FormMain &main, DeviceReads &device, const protocol::ModelInfo &model,
                     const std::optional<protocol::FormatByte> &format);

} // namespace pages
