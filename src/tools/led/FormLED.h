#pragma once

#include "link/HeldPresses.h"
#include "platform/Form.h"
#include "protocol/LedDisplay.h"

#include <QString>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The LED display window: puts a value of the technician's choice on the front-panel display
// of the module whose page is shown, and shows a picture of that display. The display shows
// what the host sends while the window is open; a display that reads its own value otherwise
// gets it back when the window closes. A close request is let in during the window's
// exchanges: the exchange under way is given up at once, and only the hand-back follows.
class FormLED : public platform::SingleForm<FormLED>
{
    Q_OBJECT
public:
    explicit FormLED(QWidget *owner);

    // ---- Controls ----
    QLineEdit *Text1 = nullptr;
    QPushButton *ComSend = nullptr;
    QPushButton *cmdExit = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Image5 = nullptr;

    // ---- Handlers ----
    void ComSend_Click();
    // The Send of `entry`, as the entry stood when Send (or Enter) was pressed.
    void sendEntry(const QString &entry);
    // The key filter of the entry: KeyAscii is the typed character (8 Backspace, 13 Enter),
    // set to 0 when the key is refused.
    void Text1_KeyPress(int &KeyAscii);
    void cmdExit_Click();

    // What the five positions show, position 1 first.
    const protocol::LedPositions &shownPositions() const { return m_shown; }

protected:
    void createControls(QWidget *surface) override;
    void Form_Load() override;
    void Form_Unload() override;
    void showEvent(QShowEvent *event) override;

private:
    std::array<QLabel *, 5> images() const { return {Image1, Image2, Image3, Image4, Image5}; }
    void showPositions(const protocol::LedPositions &positions);
    enum class Sending {
        WhileOpen,    // given up once the window closes
        WhileClosing, // the closing's own step: the display handed back
    };
    // "$" + the address + body through the main window's trans; false when the window closed
    // or opened anew meanwhile.
    bool send(const QString &body, Sending sending = Sending::WhileOpen);
    void handDisplayBack();

    // The page's node when the window opened: its exchanges go to that port and address.
    QString m_key;
    QString m_address; // "00" for a module in its INIT state
    QString m_model;
    protocol::LedDisplay m_display = protocol::LedDisplay::None;
    protocol::LedPositions m_shown{};
    bool m_exchanging = false;
    // Presses that come while an exchange waits, carried out once it is over.
    commlink::HeldPresses m_heldPresses{this, &FormLED::portBusy, [this] {
                                            return modalBase();
                                        }};
    bool portBusy() const;
    // The window closed while one of its exchanges ran: the display is handed back after it.
    bool m_handBackWhenFree = false;
};
