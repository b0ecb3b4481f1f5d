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
}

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

// The counter modules' own settings, read after their configuration was accepted; `format` is
// the configuration's format byte when it could be read.
void readCounterPage(FormMain &main, DeviceReads &device, const protocol::ModelInfo &model,
                     const std::optional<protocol::FormatByte> &format);

} // namespace pages
