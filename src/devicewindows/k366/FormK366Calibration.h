#pragma once

#include "devicewindows/template/OwnPort.h"
#include "link/HeldPresses.h"
#include "platform/Form.h"

#include <QString>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace platform {
class CommPort;
}

// The trim dialog of the K366: the technician trims one point (4 mA or 20 mA) of one output
// channel, watching a meter on the output. Each step button moves the point's trim coefficient
// (and so the output), the output value the module reports is read back every 400 ms, and
// Update applies the trim. The K366 window fills the public fields and closes its own port
// before it shows the dialog modally; the dialog holds the module's port with a port of its own
// while it is open, and the window opens its port again when the dialog has closed.
//
// As in the K366 window, exchanges never overlap on the port: a read-back tick or a click that
// arrives while an exchange or a button of the dialog runs does nothing, and closing the dialog
// ends an exchange that waits at once.
class FormK366Calibration : public platform::SingleForm<FormK366Calibration>
{
    Q_OBJECT
public:
    explicit FormK366Calibration(QWidget *owner);

    // ---- Set by the opener before the dialog loads ----
    QString Address;          // the module's address, two hexadecimal digits
    QString DeviceStatus;     // the module's key; taken again from the main window at load
    QString Instring;         // the reply of the dialog's last exchange; empty when there was none
    bool currentK366 = false; // the point under trim: false 4 mA, true 20 mA
    bool Checksum = false;
    int ChannelValue = 0; // the channel under trim, 0 to 3
    QString BBBB;         // the host's bit rate as decimal text
    QString cal;          // the point's present trim coefficient, -127 to 127, decimal text

    // ---- Controls ----
    QGroupBox *Frame3 = nullptr; // "General"
    QLabel *lblChannel = nullptr;
    QLabel *lblValue = nullptr;
    QLabel *lblCoefficient = nullptr;
    QLineEdit *channel = nullptr;
    QLineEdit *value = nullptr;
    QLineEdit *CoeffientText = nullptr;
    QPushButton *Command2 = nullptr; // +10
    QPushButton *Command3 = nullptr; // +1
    QPushButton *Command4 = nullptr; // -1
    QPushButton *Command5 = nullptr; // -10
    QPushButton *Command1 = nullptr; // Update: apply the trim
    QPushButton *exit = nullptr;
    QTimer *Timer1 = nullptr;
    platform::CommPort *MSComm1 = nullptr;

    // True from the load (once the port is tried) until the dialog closes.
    bool dialogActive() const { return DialogActive; }

    // One command and its reply on the dialog's port; the reply is left in Instring.
    void trans(const QString &str, bool CHKsum);
    // One read-back of the output value (the body of the read-back timer).
    void ReadCalibrationOutput();
    void Timer1_Timer();
    void Command1_Click();
    void Command2_Click() { step(10); }
    void Command3_Click() { step(1); }
    void Command4_Click() { step(-1); }
    void Command5_Click() { step(-10); }
    void exit_Click();

protected:
    void createControls(QWidget *surface) override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    // A trim step: the coefficient moved by delta unless it would leave -127 to 127.
    void step(int delta);
    // A button that talks to the module begins: while an exchange, the read-back or another
    // button runs, the press is held and `again` carries it out afterwards (unless a close
    // request made meanwhile closed the dialog first); otherwise the read-back stops and window
    // messages run first. The button's action ends with endButton.
    commlink::Action beginButton(std::function<void()> again);
    // ... and ends: the read-back starts again, and the presses held meanwhile are carried out.
    void endButton();
    // The address and checksum use of every command, and the channel digit from the channel
    // box ("CH3" gives 2); nullopt for a box that names no channel.
    QString aa() const;
    bool chk() const;
    std::optional<QString> channelDigit() const;
    // "$", the address, the command letter, "C", the channel digit and what follows, through
    // trans; nothing goes out (and no reply is left) without a channel.
    void sendForChannel(QChar letter, const QString &rest = {});
    bool halted() const { return !DialogActive || m_portFailed; }
    // A box of the dialog, shown only while it is in use (the input made so far let in first).
    void box(const QString &prompt) const;
    // Opens the dialog's port for the module's port and rate; false after the port's box.
    bool openPort();
    void portFailed(int error);
    void closePort();

    bool DialogActive = false;
    devicewindows::OwnPortState m_port;
    bool m_reading = false; // the timer's read-back runs
    bool m_portFailed = false;
    bool portBusy() const { return m_port.exchanging || m_reading; }
    commlink::HeldPresses m_heldPresses{this, &FormK366Calibration::portBusy, [this] {
                                            return modalBase();
                                        }};
};
