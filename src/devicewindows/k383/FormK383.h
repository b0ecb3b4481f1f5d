#pragma once

#include "devicewindows/template/DigitalWindow.h"

// The window of the K383, eight digital inputs (DIOL) and eight outputs (DIOH): the General
// Setting frame of the template and a Data Area with both bytes, polled every 500 ms from the
// window's creation. Clicking an output lamp writes all eight outputs.
class FormK383 : public DigitalWindow
{
    Q_OBJECT
public:
    explicit FormK383(QWidget *owner);
    static DeviceWindow *create(QWidget *owner) { return new FormK383(owner); }

    // The poll: "$AA6" answers "!", the outputs and the inputs.
    void InitialDI();
    // A click on output lamp Index (already toggled): writes the state of all eight lamps.
    void DIOH_Click(int Index);

    // The outputs as eight "0"/"1" characters, output 7 first: as the last poll read them or
    // the last click wrote them. Every load starts without them.
    QString OutputBits;

protected:
    void Form_Load() override;
    void createDataArea(QVBoxLayout *windowLayout) override;
    void poll() override { InitialDI(); }
};
