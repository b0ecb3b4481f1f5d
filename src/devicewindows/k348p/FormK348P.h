#pragma once

#include "devicewindows/channels/CachedChannelWindow.h"

// The window of the K348+, eight thermocouple and current inputs: the General Setting frame
// with the range of all channels, the integration time, the data format, the watchdog and the
// cold-junction offset, all written by every Update; the channels' values, ranges and wiring
// pictures with their legend, the cold junction's temperature; and the channel frame, whose
// Update writes either the enable state or the range, with span and zero calibration.
class FormK348P : public CachedChannelWindow
{
    Q_OBJECT
public:
    explicit FormK348P(QWidget *owner);
    static DeviceWindow *create(QWidget *owner) { return new FormK348P(owner); }

    QLabel *lblAllChannelRange = nullptr;
    QComboBox *cboAllChannelRange = nullptr;
    QLabel *lblIntetime = nullptr;
    QComboBox *cboIntetime = nullptr;
    QLabel *lblDataFormat = nullptr;
    QComboBox *CmbDataFormat = nullptr;
    // The wiring pictures of each channel: open wire, disabled, normal.
    QList<QLabel *> Image1;
    QList<QLabel *> Image2;
    QList<QLabel *> Image3;
    // The legend "Hint": the three pictures and what they mean.
    QGroupBox *Frame1 = nullptr;
    QList<QLabel *> Image4;
    QList<QLabel *> lblHint;

    // One poll: the values, the enable byte (which greys disabled channels), the wiring, the
    // cold junction and the watchdog.
    void InitialRange();
    // Every channel's range and the enable byte, at load.
    void InitialChannel();
    // Writes the chosen channel's enable state when the user changed it, else its range.
    void channelUpdate(const FrameAtPress &frame) override;
    // The key rules of the watchdog (digits) and the offset (digits, sign, point).
    void txtNewWDT_KeyPress(int &KeyAscii);
    void txtNewCJC_KeyPress(int &KeyAscii);

protected:
    void addGeneralControls(QGridLayout *grid) override;
    void addPanelPictures(int channel, QGridLayout *grid) override;
    void clearPictures() override;
    void addLowerFrames(QHBoxLayout *lower) override;
    void poll() override { InitialRange(); }
    void initialChannel() override { InitialChannel(); }
    void clearLoadFlags() override { LoadDone = true; }
    // A marked enable state makes the channel Update send the enable byte instead of the range:
    // a mark left by showing a channel would keep the range the user chose from being sent.
    bool choiceMarksEnableOption() const override { return false; }
    bool readWatchdog(const protocol::Reply &reply) override;
    bool readColdJunction(const protocol::Reply &reply) override;
    void readConfig(const protocol::Reply &reply) override;
    std::optional<QString> typeCode() const override;
    std::optional<QString> formatByte() const override;
    void takeGeneralPress(GeneralPress &press) const override;
    Outcome afterConfiguration(Outcome outcome, const GeneralPress &press) override;
    QString calibrationReference(Calibration kind,
                                 const devicewindows::RangeEntry *entry) const override;

private:
    void showWiring(int channel, bool open);
};
