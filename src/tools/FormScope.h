#pragma once

#include "platform/Form.h"

namespace platform {
class CommPort;
}

// The data scope of one COM port. Every data scope command creates a window of its own; it
// listens on a port control of its own, opened only by its Start button. Closing the window
// (also from code: nothing is asked and it cannot be refused) frees the port and gives the
// main window's search and terminal buttons back.
class FormScope : public platform::Form
{
    Q_OBJECT
public:
    explicit FormScope(QWidget *owner);

    // The port the window took at its load.
    int port() const { return m_port; }
    platform::CommPort *MSComm1 = nullptr;

protected:
    void createControls(QWidget *surface) override;
    // Takes the port of PopFormComPort and sets the port control up for it.
    void Form_Load() override;
    void Form_Unload() override;

private:
    int m_port = 0;
};
