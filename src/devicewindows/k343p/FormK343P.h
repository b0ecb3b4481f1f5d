#pragma once

#include "devicewindows/channels/CachedChannelWindow.h"

// The window of the K343+, eight analog inputs: the General Setting frame of the template, the
// channels' values with their units and their ranges (greyed while the module has the channel
// disabled), and the channel frame with the range, the enable pair and span and zero
// calibration.
class FormK343P : public CachedChannelWindow
{
    Q_OBJECT
public:
    explicit FormK343P(QWidget *owner);
    static DeviceWindow *create(QWidget *owner) { return new FormK343P(owner); }

    // One poll: each channel's value, and after each the enable byte, which greys a channel
    // that the module has disabled.
    void InitialRange();
    // Every channel's range and enable state, at load.
    void InitialChannel();
    // Writes the chosen channel's range, then its enable state when the user changed it.
    void channelUpdate(const FrameAtPress &frame) override;

protected:
    void poll() override { InitialRange(); }
    void initialChannel() override { InitialChannel(); }
};
