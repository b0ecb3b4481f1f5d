#pragma once

#include "platform/Form.h"

// The terminal window: one for the whole run, on the port of the COM node last clicked. Its
// flags live as long as the program; showing the window loads it, closing unloads it.
class FormFull_Screen : public platform::SingleForm<FormFull_Screen>
{
    Q_OBJECT
public:
    explicit FormFull_Screen(QWidget *owner);

    bool Terminalstr = false;  // a terminal exchange is under way: trans takes its port
    bool stopterminal = false; // stop request of the terminal's sends

protected:
    void createControls(QWidget *surface) override;
    // Takes the port of PopFormComPort (caption "COMn Terminal").
    void Form_Load() override;
    // A running send stops.
    void Form_Unload() override;
};
