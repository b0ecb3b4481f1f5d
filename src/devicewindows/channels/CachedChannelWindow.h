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
    devicewindows::ChangeMark EnableChanged;

    // "Enable" (index 0) and "Disable" (index 1).
    std::array<QRadioButton *, 2> chkEnable{};

    // The user chose a channel: its cached range and enable state are shown.
    void cboChannel_Click();
    // The user picked an option of the enable pair.
    void chkEnable_Click(int Index);
    void cmdChannelUpdate_Click() { channelUpdate(frameAtPress()); }
    void cmdSpan_Click() { calibrate(Calibration::Span, frameAtPress()); }
    void cmdZero_Click() { calibrate(Calibration::Zero, frameAtPress()); }

protected:
    using AnalogWindow::AnalogWindow;

    void resetState() override;
    void Form_Unload() override;
    void addEnableControl(QGridLayout *grid, int row) override;

    // Selects the option of the state, as the window shows a state (no change of the user's).
    void showEnableOption(bool enabled);
    // Selects the option of the module's state: no change of it is left to send.
    void showModuleEnableOption(bool enabled);
    // The action under way may show a state in the options: the user has picked neither since
    // its press.
    bool mayFillEnableOption() const;
    // The option selected: true for "Enable"; nothing while neither is.
    std::optional<bool> enableOption() const;
    // Shows the channel enabled (its boxes usable) or disabled (greyed, its value emptied).
    void showChannelEnabled(int channel, bool enabled);
    // Shows the channel's cached range and enable state in the channel frame.
    void showCachedChannel(int channel);
    // Whether the enable option that a channel choice selects marks the enable state changed,
    // as a pick of the user's does, so that the next Update sends the state shown. Otherwise
    // the choice shows the state kept for the channel with no change left to send, a change of
    // the channel shown before included.
    virtual bool choiceMarksEnableOption() const { return true; }
    // The channel shown at load: the first one, with what was read of it.
    void showFirstChannel();

    // The table entry of a range box's text; nullptr for a text not in it.
    const devicewindows::RangeEntry *rangeOfText(const QString &text) const;

    // "Please enable the channel first!" with the calibration's title.
    void enableFirstBox(Calibration kind) const;

    // The channel frame as it stands when one of its buttons is pressed: what the press writes
    // or calibrates, whatever is chosen while it runs or waits to be carried out (window
    // messages run in its pauses and exchanges, and in the poll that holds it), and the enable
    // option's change mark, which it settles once the module has accepted the option.
    struct FrameAtPress
    {
        std::optional<int> channel;
        std::optional<QString> rangeCode;
        QString rangeText;
        std::optional<bool> enable;
        devicewindows::ChangeMark::Taken enableMark;
    };
    FrameAtPress frameAtPress() const;
    // The channel frame's Update, pressed on `frame`.
    virtual void channelUpdate(const FrameAtPress &frame) = 0;

private:
    // The choice of channel c, as the user made it.
    void chooseChannel(int c) override;
    // A calibration of the channel that the frame showed at the press. The reference is that
    // of the range the channel has when the calibration is carried out: the module calibrates
    // the range it has then (an Update held before the calibration may have changed it).
    void calibrate(Calibration kind, const FrameAtPress &frame);
};
