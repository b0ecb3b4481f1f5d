#pragma once

#include "devicewindows/template/DigitalWindow.h"

// The window of the K389, eight relays: the General Setting frame of the template with the
// communication watchdog added, and a Data Area of eight relay lamps (DIOL) that a click
// switches, read every 300 ms from the window's creation. Its exchanges wait as long as the main
// window's reply time-out says.
class FormK389 : public DigitalWindow
{
    Q_OBJECT
public:
    explicit FormK389(QWidget *owner);
    static DeviceWindow *create(QWidget *owner) { return new FormK389(owner); }

    // A click on relay lamp Index (already toggled): writes the state of all eight relays.
    void DIOL_Click(int Index);

    // The relays as eight "0"/"1" characters, relay 7 first, as the last click sent them.
    // Every load starts without them.
    QString OutputBits;

protected:
    void Form_Load() override;
    void addGeneralControls(QGridLayout *grid) override;
    void createDataArea(QVBoxLayout *windowLayout) override;
    // Stops the timer, reads the relays and starts the timer again.
    void poll() override;
    Outcome afterConfiguration(Outcome outcome, const GeneralPress &press) override;

private:
    void readRelays();
    // A failed relay read has shown its box; the next one shows only after a read succeeded.
    bool m_failureShown = false;
};
