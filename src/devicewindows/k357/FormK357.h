#pragma once

#include "devicewindows/channels/FlaggedChannelWindow.h"

// The window of the K357, eight universal analog inputs (voltage, current, thermocouple): the
// General Setting frame with the watchdog and the cold-junction offset, the channels' values,
// ranges and lamps, the cold junction's temperature, and the channel frame with the range, the
// enable box and span, zero and negative span calibration.
class FormK357 : public FlaggedChannelWindow
{
    Q_OBJECT
public:
    explicit FormK357(QWidget *owner);
    static DeviceWindow *create(QWidget *owner) { return new FormK357(owner); }

protected:
    void addGeneralControls(QGridLayout *grid) override;
    void addLowerFrames(QHBoxLayout *lower) override;
    // The cold junction's temperature, read after the values.
    void afterPoll() override;
    // The offset box starts with the cold junction's temperature.
    bool readColdJunction(const protocol::Reply &reply) override;
    QString calibrationReference(Calibration kind,
                                 const devicewindows::RangeEntry *entry) const override;
    void takeGeneralPress(GeneralPress &press) const override;
    Outcome cjcStep(const GeneralPress &press) override;
};
