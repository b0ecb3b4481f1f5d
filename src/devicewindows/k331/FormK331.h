#pragma once

#include "devicewindows/channels/FlaggedChannelWindow.h"

class QListWidget;

// The window of the K331, six RTD inputs: the General Setting frame with the watchdog and the
// data format (engineering units or ohms), the channels' values, types and lamps, the list of
// channels with an open wire or a value out of range, and the channel frame with the RTD type,
// the enable box and span and zero calibration in ohms.
class FormK331 : public FlaggedChannelWindow
{
    Q_OBJECT
public:
    explicit FormK331(QWidget *owner);
    static DeviceWindow *create(QWidget *owner) { return new FormK331(owner); }

    QLabel *lblDataFormat = nullptr;
    QComboBox *CmbDataFormat = nullptr;
    // The channel frame's controls under their names in this window.
    QComboBox *cboType = nullptr;
    QPushButton *cmdSpanCal = nullptr;
    QPushButton *cmdZeroCalE = nullptr;
    QGroupBox *fraburnout = nullptr;
    QListWidget *lstOpenWiring = nullptr;

    // The lamps and the open-wiring list from the two bytes.
    void UpdateWireout();

protected:
    void addGeneralControls(QGridLayout *grid) override;
    void createDataArea(QVBoxLayout *windowLayout) override;
    void addLowerFrames(QHBoxLayout *lower) override;
    void showWiring() override { UpdateWireout(); }
    void readConfig(const protocol::Reply &reply) override;
    void showDataFormat(quint8 format) override;
    std::optional<QString> formatByte() const override;
};
