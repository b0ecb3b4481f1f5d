#pragma once

#include "devicewindows/template/DigitalWindow.h"

// The window of the K374, sixteen digital inputs: the General Setting frame of the template and
// a Data Area of two rows of lamps (inputs 0 to 7 in DIOL, 8 to 15 in DIOH) with each row's
// byte in hexadecimal, polled every 300 ms from the window's creation.
class FormK374 : public DigitalWindow
{
    Q_OBJECT
public:
    explicit FormK374(QWidget *owner);
    static DeviceWindow *create(QWidget *owner) { return new FormK374(owner); }

    // The poll: "$AA6" answers "!", inputs 8 to 15 and inputs 0 to 7.
    void InitialDI() { readBothRows(); }

protected:
    void createDataArea(QVBoxLayout *windowLayout) override;
    void poll() override { InitialDI(); }
};
