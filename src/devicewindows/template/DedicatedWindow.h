#pragma once

#include "devicewindows/DeviceWindow.h"
#include "devicewindows/template/WindowRow.h"
#include "protocol/CodeTables.h"
#include "protocol/ReplyFields.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace platform {
class CommPort;
}

// The window template of the models with a window of their own: the window owns a serial port
// that is open while it is, talks to the module through its own trans on that port, shows the
// General Setting frame (address, baud rate, checksum use, firmware, Update) and polls the
// module's live values with its timer. A model's class adds its data area, its poll and what
// its row (WindowRow) leaves to it.
//
// Exchanges never overlap on the window's port: a timer tick or a click that arrives while an
// exchange or a poll of the window runs (window messages run inside an exchange's wait) does
// nothing. Closing the window in any way stops the timer, closes the port and clears bool_; an
// exchange waiting at that moment ends at once, and the handler it belongs to sends nothing
// more and shows no box.
class DedicatedWindow : public DeviceWindow
{
    Q_OBJECT
public:
    // ---- Fields of every window ----
    // The window is active: set by the load, cleared by the closing steps.
    bool bool_ = false;
    QString Address;       // two hexadecimal digits, the module's address outside the INIT state
    bool Checksum = false; // commands carry a checksum (never in the INIT state)
    QString Instring;      // the reply of the window's last exchange; empty when there was none
    bool Busy = false;     // a handler that talks to the module runs
    bool GeneralChanged = false;
    bool ChecksumChanged = false;

    // ---- Controls of every window ----
    QGroupBox *General = nullptr;
    QLabel *lblAddress = nullptr;
    QLabel *Label1 = nullptr; // "Dec" beside the new address
    QLabel *lblBaudRate = nullptr;
    QLabel *lblFirmware = nullptr;
    QLineEdit *txtOldAddress = nullptr;
    QLineEdit *txtNewAddress = nullptr;
    QComboBox *cboBaudRate = nullptr;
    QCheckBox *chkChecksum = nullptr;
    QLineEdit *txtFirmware = nullptr;
    QPushButton *cmdGeneralUpdate = nullptr; // named as the row says (FormK389: Command1)
    QTimer *tmrTimer = nullptr;
    platform::CommPort *MSComm = nullptr;

    const devicewindows::WindowRow &row() const { return m_row; }

    // One command and its reply on the window's port; the reply is left in Instring (empty
    // when none came). The checksum goes on the line only: str is not changed.
    void trans(const QString &str, bool CHKsum);
    // Fills the General Setting frame from the module's key and from the module.
    void InitialGeneral();
    // The poll timer's tick: one poll, unless one or an exchange of the window runs already.
    void tmrTimer_Timer();
    // The General Setting frame's Update.
    void cmdGeneralUpdate_Click();
    // The key filter of the new address: KeyAscii is the typed character (8 for backspace),
    // set to 0 when the key is refused.
    void txtNewAddress_KeyPress(int &KeyAscii);

    // True while an exchange or a poll of the window runs: a tick or click does nothing then.
    bool portInUse() const { return m_exchanging || m_polling; }

    // The event pause: window messages run for a short, bounded time (the long one before
    // commands, the short one before a watchdog read-back).
    static constexpr int kEventPauseMs = 20;
    static constexpr int kShortPauseMs = 5;
    void eventPause(int ms = kEventPauseMs);

protected:
    DedicatedWindow(const devicewindows::WindowRow &row, QWidget *owner);

    void createControls(QWidget *surface) override;
    void Form_Load() override;
    void Form_Unload() override;

    // ---- What a model adds ----
    // Controls of its own in the General Setting frame, below the common rows.
    virtual void addGeneralControls(QGridLayout *) {}
    // The data area and any frame of its own, added to the window below the General frame.
    virtual void createDataArea(QVBoxLayout *windowLayout) = 0;
    // One poll of the live values.
    virtual void poll() = 0;
    virtual void initialSetup() {}
    virtual void initialRanges() {}
    virtual void initialChannel() {}
    // A read of InitialGeneral that the model decodes; true when it is read (no further try).
    virtual bool readWatchdog(const protocol::Reply &) { return true; }
    virtual bool readColdJunction(const protocol::Reply &) { return true; }
    // What the model takes of an accepted "$AA2" besides the baud rate.
    virtual void readConfig(const protocol::Reply &) {}
    // The type code of the configuration command where the row gives none.
    virtual std::optional<QString> typeCode() const { return std::nullopt; }
    // The format byte of the configuration command: the checksum bit as the box shows it, and
    // whatever other bits the model keeps in it.
    virtual protocol::FormatByte formatByte(bool checksum) const
    {
        return protocol::FormatByte().withChecksum(checksum);
    }
    // The model's own flags, cleared at the end of the load.
    virtual void clearLoadFlags() {}

    // The outcome of a step of the general update.
    enum class Outcome { Success, Failure, NotSent, Stopped };
    // The model's steps after the configuration command and its read-back (a watchdog, a
    // cold-junction offset); they take the outcome so far and give the update's outcome.
    // Stopped ends the update at once (the window closed, or the user cancelled).
    virtual Outcome afterConfiguration(Outcome outcome) { return outcome; }

    // ---- Helpers for the models ----
    bool isInit() const; // the module was found in its INIT state
    // The address of every command: "00" in the INIT state, else Address.
    QString aa() const;
    // Whether commands carry a checksum: never in the INIT state.
    bool chk() const;
    // lead + aa() + body through trans, with chk().
    void send(QChar lead, const QString &body);
    protocol::Reply reply() const { return protocol::Reply(Instring); }
    // The window closed, or the port failed and the user was told: the running handler or
    // poll ends without sending anything more.
    bool halted() const { return !bool_ || m_portFailed; }
    // A handler that talks to the module begins: nothing when the port is in use (the click
    // is dropped); otherwise Busy is set and, where the row says so, the timer stopped.
    bool beginHandler();
    // ... and ends: Busy cleared, the timer started again where the handler stopped it.
    void endHandler();
    // The configuration command's fields as the General Setting frame gives them.
    struct ConfigFields
    {
        QString oldAddress;
        QString newAddress;
        QString type;
        QString baud;
        QString format;
    };
    std::optional<ConfigFields> configFields() const;
    // A box of the window: the critical failure box or the information success box.
    static void failureBox(const QString &prompt);
    static void successBox(const QString &prompt);

    // Opens the window's port with the load's number and settings; a port that fails shows its
    // box, and nothing is read or polled until the user acts.
    bool openPort();

private:
    void setUpGeneralFrame(QWidget *surface);
    void runLoadStep(devicewindows::LoadStep step);
    // One poll, during which ticks and clicks do nothing.
    void runPoll();
    void fillGeneralFromKey();
    bool readGeneral(devicewindows::GeneralRead read);
    // The baud rate of a "$AA2" reply: false for a reply without a readable code.
    bool showBaudRate(const protocol::Reply &config);
    Outcome sendConfiguration();
    // Shows an accepted read-back of the configuration and gives the address it settles on;
    // false for a reply that is not one.
    bool showReadBack(const ConfigFields &fields, QString *adopted);
    void restoreChecksumBox();
    void portFailed(int error);

    const devicewindows::WindowRow &m_row;
    bool m_exchanging = false;
    bool m_polling = false;
    bool m_portFailed = false;
    // The checksum box as it stood when it last agreed with the module (after the load, after
    // an update that succeeded).
    bool m_checksumShown = false;
};
