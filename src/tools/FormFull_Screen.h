#pragma once

#include <QDialog>

// The terminal window: one for the whole run, on the port of the COM node last clicked. Its
// flags live as long as the program; showing the window loads it, closing unloads it.
class FormFull_Screen : public QDialog
{
    Q_OBJECT
public:
    static FormFull_Screen *instance();
    static bool isLoaded();

    // Loads the window on the port of PopFormComPort (caption "COMn Terminal") and shows it.
    void showTerminal();
    // Closes the window; a running send stops. Does nothing when it is not open.
    void unload();

    bool Terminalstr = false;  // a terminal exchange is under way: trans takes its port
    bool stopterminal = false; // stop request of the terminal's sends

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit FormFull_Screen(QWidget *parent = nullptr);
    void Form_Load();
    void Form_Unload();

    bool m_loaded = false;
};
