#pragma once

#include "devicewindows/channels/AnalogWindow.h"
#include "devicewindows/channels/StatusPictures.h"

class QCheckBox;

// The analog windows whose channel frame sends what its change flags say (FormK331,
// FormK357): the poll reads the enable and open-wire bytes and all values at once into white
// or grey boxes and a status lamp per channel, and is skipped while a handler has Busy set.
// Choosing a channel reads its range from the module; the channel Update writes the enable
// byte when the enable box changed and then the range when the range list changed; the
// calibration references come from the range list. The general Update writes the
// configuration, the watchdog and (where the model has one) the cold-junction offset, each
// when its boxes changed.
class FlaggedChannelWindow : public AnalogWindow
{
    Q_OBJECT
public:
    // The module's open-wire byte, laid out as EnableMask: "1" for a channel with an open wire
    // or a value over or under its range.
    QString WireMask;
    devicewindows::ChangeMark RangeChanged;
    devicewindows::ChangeMark EnableChanged;
    devicewindows::ChangeMark CjcChanged; // the offset box changed (models with a cold junction)

    QCheckBox *chkChannel = nullptr; // "Disable/Enable"
    QList<QLabel *> ledGray;
    QList<QLabel *> ledGreen;
    QList<QLabel *> ledRed;
    QPushButton *cmdExit = nullptr;

    // One poll of the live values.
    void UpdateData();
    // The range of every channel into its range box, at load.
    void InitialRange();
    // Channel 0 into the channel frame, at load.
    void InitialChannel();
    // The user chose a channel: its range is read, its enable state shown.
    void cboChannel_Click();
    void cmdChannelUpdate_Click() { channelUpdate(channelFrameAtPress()); }
    void cmdSpan_Click() { calibrate(Calibration::Span, channelFrameAtPress()); }
    void cmdZero_Click() { calibrate(Calibration::Zero, channelFrameAtPress()); }
    void cmdNSpan_Click() { calibrate(Calibration::NegativeSpan, channelFrameAtPress()); }
    void cmdExit_Click();

protected:
    // clearRangeFlags: the load ends with RangeChanged and EnableChanged cleared too.
    FlaggedChannelWindow(const devicewindows::WindowRow &row,
                         const devicewindows::ChannelFrameRow &channels, bool clearRangeFlags,
                         QWidget *owner);

    void resetState() override;
    void clearLoadFlags() override;
    void poll() override { UpdateData(); }
    void initialRanges() override { InitialRange(); }
    void initialChannel() override { InitialChannel(); }
    void addPanelPictures(int channel, QGridLayout *grid) override;
    void clearPictures() override;
    void addEnableControl(QGridLayout *grid, int row) override;
    // The channel choice's work, once its handler has begun (the user's choice, or the load's
    // showing of channel 0).
    void showChosenChannel();
    // The Exit button after the model's own frames.
    void addExitButton(QHBoxLayout *lower);

    // A channel's lamp from the two bytes: grey while disabled, red with an open wire (or a
    // value out of range), else green.
    devicewindows::pictures::Lamp lampOf(int channel) const;
    // Every channel's lamp shown.
    void UpdateLamps();
    // What the model shows of the two bytes (the lamps, the open-wiring list).
    virtual void showWiring() { UpdateLamps(); }
    // What a complete poll reads last (the cold junction's temperature).
    virtual void afterPoll() {}

    // The checksum and what the model takes of the format byte, from a read-back.
    bool showReadBackConfig(const protocol::Reply &reply) override;
    virtual void showDataFormat(quint8) {}
    // The watchdog step and the model's cold-junction step after the configuration.
    Outcome afterConfiguration(Outcome outcome, const GeneralPress &press) override;
    virtual Outcome cjcStep(const GeneralPress &) { return Outcome::NotSent; }

private:
    // The channel frame as it stands when one of its buttons is pressed: what the press writes
    // or calibrates, whatever is chosen while it runs or waits to be carried out, and the marks
    // it settles once the module has accepted what carries their change.
    struct ChannelFrame
    {
        std::optional<int> channel;
        bool enable = false;
        int rangeEntry = -1; // the range list's entry; -1 for none
        devicewindows::ChangeMark::Taken enableMark;
        devicewindows::ChangeMark::Taken rangeMark;
    };
    ChannelFrame channelFrameAtPress() const;
    // The range table's entry of the frame; nullptr for none.
    const devicewindows::RangeEntry *rangeOf(const ChannelFrame &frame) const;
    void channelUpdate(const ChannelFrame &frame);
    void calibrate(Calibration kind, const ChannelFrame &frame);
    // The choice of channel i, as the user made it.
    void chooseChannel(int i) override;
    void showLamp(int channel, devicewindows::pictures::Lamp lamp);

    bool m_clearRangeFlags;
};
