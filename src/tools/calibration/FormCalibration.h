#pragma once

#include "link/HeldPresses.h"
#include "platform/Form.h"
#include "protocol/Calibration.h"

#include <QString>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The calibration window: calibrates the device of the page shown in the main window (zero and
// span of an input, its cold junction, the 4 mA and 20 mA points and the start-up value of an
// output, the 0 V and 10 V points of an excitation). Its opener loads it, writes the mode into
// Tag ("Zero", "Span", "CJC", "4mA", "20mA", "Start", "0V", "10V") and shows it modally; the
// window takes the device from PageKey and talks to it through the main window's trans.
//
// While Execute runs its buttons are disabled. Closing the window (its close box, Escape, the
// program's end) is let in during every wait of the window: the exchange or the wait for the
// device under way is given up at once, nothing more is sent and no box shows. A tick of the
// timer does nothing while an exchange of the window runs, so no reading is ever made of
// another command's reply.
class FormCalibration : public platform::SingleForm<FormCalibration>
{
    Q_OBJECT
public:
    explicit FormCalibration(QWidget *owner);

    // ---- Fields, taken from PageKey at every load ----
    QString CalModel;           // the module's model, or the card's on slot and channel nodes
    QString CalAddress;         // two hexadecimal digits; "00" for a module in its INIT state
    QString CalSlot;            // the slot digit, "!" on a module node
    QString CalChannel;         // the channel digit, "!" on module and slot nodes
    bool CJCActive = false;     // mode "CJC": the timer reads the cold-junction temperature
    bool StartupActive = false; // mode "Start": the timer reads the output value back

    // ---- Controls ----
    QLabel *Image1 = nullptr;
    QLabel *LabZS = nullptr;
    QLabel *LabZSv = nullptr;
    QLabel *LabCJC = nullptr;
    QLabel *LabCJCv = nullptr;
    QLabel *LabCJCi = nullptr;
    QLineEdit *TextCJC = nullptr;
    QLabel *LabStartup = nullptr;
    QLabel *LabUnit = nullptr;
    std::array<QPushButton *, 2> ComCTrim{}; // 0 up, 1 down
    QPushButton *ComZero = nullptr;          // Execute
    QPushButton *Command1 = nullptr;         // Cancel
    QPushButton *Command2 = nullptr;         // Exit
    QTimer *Timer1 = nullptr;

    // ---- Handlers ----
    void ComZero_Click();
    void Command1_Click();
    void Command2_Click();
    void ComCTrim_Click(int Index);
    void Timer1_Timer();
    // The key filter of the offset entry: KeyAscii is the typed character (8 Backspace),
    // set to 0 when the key is refused.
    void TextCJC_KeyPress(int &KeyAscii);
    // The value to apply in the modes "Span" and "Zero", from the range the device uses.
    void PrintSpanValue();
    void PrintZeroValue();

    // True while Execute runs.
    bool executing() const { return m_executing; }

protected:
    void createControls(QWidget *surface) override;
    void Form_Load() override;
    void Form_Unload() override;
    // The mode's set-up, once per opening, when the window is first shown.
    void showEvent(QShowEvent *event) override;

private:
    protocol::CalibrationMode mode() const;
    protocol::CalibrationNode node() const;
    // Checksum use, read anew from PageKey for every command.
    bool chk() const;
    void setUpMode();
    void printValue(bool span);
    // An exchange of the window or a tick may not start while one runs: a tick is skipped, a
    // press held.
    bool portBusy() const;
    // One exchange through the main window. False when it ended in a serial port error (the
    // readings stop until the user acts), or the window closed or opened anew meanwhile: the
    // handler then goes no further.
    bool exchange(const QString &command, bool byUser);
    // One reading of the timer into its label: no reply clears it; a reply that begins with
    // lead shows its value from character `from` on, less the checksum characters; any other
    // reply, or one too short to hold a value, leaves it. False when the exchange failed.
    bool readInto(QLabel *label, const std::optional<QString> &command, QChar lead, int from);
    // Execute, pressed with `offset` in the cold-junction entry: the action, and the calibration
    // with its wait and boxes.
    void execute(const QString &offset);
    void calibrate(const QString &offset);
    void setButtonsEnabled(bool enabled);

    // The page's node when the window opened: its exchanges go to that port and address, with
    // its checksum use, whatever the main window shows meanwhile.
    QString m_key;
    bool m_setUp = false;
    bool m_exchanging = false;
    bool m_executing = false;
    // The port of the page the window was opened from.
    int port() const;
    // One exchange of the main window with the window's own node, given up once the window has
    // closed.
    void trans(QString &str);
    // Presses that come while the window is busy, carried out once it is free.
    commlink::HeldPresses m_heldPresses{this, &FormCalibration::portBusy, [this] {
                                            return modalBase();
                                        }};
};
