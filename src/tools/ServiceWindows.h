#pragma once

#include "platform/Form.h"

class QLabel;

// The calibration window and the LED display window, as far as the page buttons that open them
// need them for now: each opens modally, says what it was opened for, and closes. The windows'
// own commands come with their own work.

// The calibration window. Its opener writes the calibration mode into Tag ("Zero", "Span",
// "CJC", "4mA", "20mA", "0V", "10V" or "Start") after loading it and before showing it; the
// window reads it when it is shown.
class FormCalibration : public platform::SingleForm<FormCalibration>
{
    Q_OBJECT
public:
    explicit FormCalibration(QWidget *owner);

protected:
    void createControls(QWidget *surface) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_mode = nullptr;
};

// The LED display window of the models with an LED display.
class FormLED : public platform::SingleForm<FormLED>
{
    Q_OBJECT
public:
    explicit FormLED(QWidget *owner);

protected:
    void createControls(QWidget *surface) override;
};
