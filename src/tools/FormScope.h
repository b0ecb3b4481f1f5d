#pragma once

#include <QDialog>

namespace platform {
class CommPort;
}

// The data scope of one COM port. It listens on a port control of its own, opened only by its
// Start button; closing the window frees the port and tells the main window.
class FormScope : public QDialog
{
    Q_OBJECT
public:
    explicit FormScope(QWidget *parent = nullptr);
    ~FormScope() override;

    // Loads the window on the port of PopFormComPort and shows it (not modally).
    void showScope();
    // Closes the window from code; nothing is asked and it cannot be refused.
    void unload();

    int port() const { return m_port; }
    platform::CommPort *MSComm1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();

    int m_port = 0;
    bool m_unloaded = false;
};
