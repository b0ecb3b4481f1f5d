#pragma once

#include "devicewindows/channels/AnalogWindow.h"

#include <array>

class QRadioButton;

// The analog windows whose channel frame shows what the load read of every channel (FormK343P,
// FormK348P): each channel's range text and enable state are kept when the window loads and
// after each accepted change, and choosing a channel shows them without asking the module. An
// "Enable"/"Disable" pair of options marks the enable state changed when the user picks one.
// Calibration asks for the reference of the range that the channel's range box shows, and is
// refused for a channel whose boxes are greyed. The handlers stop the poll timer while they
// talk to the module.
class CachedChannelWindow : public AnalogWindow
{
    Q_OBJECT
public:
    // The range text of each channel as last read or set ("" for a code not in the table).
    QList<QString> RangeText;
    // Each channel found enabled by the load or enabled by the channel Update.
    QList<bool> EnableState;
    // The load has read the channels: choosing a channel shows what it read.
    bool LoadDone = false;
    // The user picked the other option of the enable pair.
    bool EnableChanged = false;

    // "Enable" (index 0) and "Disable" (index 1).
    std::array<QRadioButton *, 2> chkEnable{};

    // The user chose a channel: its cached range and enable state are shown.
    void cboChannel_Click();
    // The user picked an option of the enable pair.
    void chkEnable_Click(int Index);
    virtual void cmdChannelUpdate_Click() = 0;
    void cmdSpan_Click() { calibrateChosen(Calibration::Span); }
    void cmdZero_Click() { calibrateChosen(Calibration::Zero); }

protected:
    using AnalogWindow::AnalogWindow;

    void resetState() override;
    void Form_Unload() override;
    void addEnableControl(QGridLayout *grid, int row) override;

    // Selects the option of the state, as the window shows a state (no change of the user's).
    void showEnableOption(bool enabled);
    // The option selected: true for "Enable"; nothing while neither is.
    std::optional<bool> enableOption() const;
    // Shows the channel enabled (its boxes usable) or disabled (greyed, its value emptied).
    void showChannelEnabled(int channel, bool enabled);
    // Shows the channel's cached range and enable state in the channel frame.
    void showCachedChannel(int channel);
    // The channel shown at load: the first one, with what was read of it.
    void showFirstChannel();

    // The table entry of a range box's text; nullptr for a text not in it.
    const devicewindows::RangeEntry *rangeOfText(const QString &text) const;

    // "Please enable the channel first!" with the calibration's title.
    void enableFirstBox(Calibration kind) const;

    // The channel frame as it stands when its Update is pressed: what the Update writes,
    // whatever is chosen while it runs (window messages run in its pauses and exchanges). The
    // Update takes the enable option's change mark with it (TakenChange).
    struct FrameAtPress
    {
        std::optional<int> channel;
        std::optional<QString> rangeCode;
        QString rangeText;
        std::optional<bool> enable;
    };
    FrameAtPress frameAtPress() const;

private:
    // The choice of channel c, as the user made it.
    void chooseChannel(int c);
    void calibrateChosen(Calibration kind);
};
