#pragma once

#include "devicewindows/DeviceWindow.h"
#include "devicewindows/template/ChangeMark.h"
#include "devicewindows/template/OwnPort.h"
#include "devicewindows/template/WindowRow.h"
#include "link/HeldPresses.h"
#include "platform/Dialogs.h"
#include "platform/MessageLevels.h"
#include "protocol/ReplyFields.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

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
// Every command goes to the module of the window's own key: its address and checksum are taken
// from the key at every opening, before anything is sent, and the window's exchange sends
// nothing addressed elsewhere. Once the module has taken a new address from the General
// Setting frame's Update, the window talks to it there, a press held meanwhile included: the
// module's address is no value of a press. The window's key and the module's node in the main
// window's tree go there at the same moment (FormMain::moduleMoved). A window whose port failed
// at opening loads at the user's next action in it (that action does nothing else) and sends
// nothing before.
//
// Exchanges never overlap on the window's port: a timer tick that arrives while an exchange or
// a poll of the window runs (window messages run inside an exchange's wait) does nothing, and
// a press of the user's that arrives while the window is busy (its load, an exchange, a poll or
// another handler) is held and carried out once the window is free. Closing the window in any
// way stops the timer, closes the port, drops the held presses and clears bool_; an exchange
// waiting at that moment ends at once, and the handler it belongs to sends nothing more and
// shows no box.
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
    devicewindows::ChangeMark GeneralChanged;
    devicewindows::ChangeMark ChecksumChanged;
    devicewindows::ChangeMark WdtChanged; // the new watchdog box changed (windows with a watchdog)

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
    QLabel *lblChecksum = nullptr;           // where the row names the check box by a label
    // The communication watchdog, in the windows that have one (addWatchdogRow).
    QLabel *lblWDT = nullptr;
    QLineEdit *txtOldWDT = nullptr;
    QLineEdit *txtNewWDT = nullptr;
    QLabel *lblWDTUnit = nullptr;
    QTimer *tmrTimer = nullptr;
    platform::CommPort *MSComm = nullptr;

    const devicewindows::WindowRow &row() const { return m_row; }

    // One command and its reply on the window's port; the reply is left in Instring (empty
    // when none came). The checksum goes on the line only: str is not changed. A command whose
    // address field is not the window's own (aa(), the address the module has now) is not sent.
    void trans(const QString &str, bool CHKsum);
    // Fills the General Setting frame from the module's key and from the module.
    void InitialGeneral();
    // The poll timer's tick: one poll, unless one or an exchange of the window runs already.
    void tmrTimer_Timer();
    // The General Setting frame's Update: it sends the frame as it stands at the press.
    void cmdGeneralUpdate_Click();
    // The key filter of the new address: KeyAscii is the typed character (8 for backspace),
    // set to 0 when the key is refused.
    void txtNewAddress_KeyPress(int &KeyAscii);

    // True while an exchange or a poll of the window runs: a tick does nothing then.
    bool portInUse() const { return m_port.exchanging || m_polling; }
    // The last exchange put its command on the line (a reply came or not). A command that the
    // window could not send (the window closed, its port lost, an exchange under way, no
    // time-out to wait with) never reached the module: it is no failed try.
    bool lastCommandSent() const { return m_sent; }
    // The load has run to its end at this opening: until then the window sends nothing but its
    // load.
    bool loadRan() const { return m_loaded; }
    // Nothing of the window runs and nothing waits: no handler, exchange, poll or load, no box
    // over it, no press held.
    bool idle() const
    {
        return !Busy && !portInUse() && !m_loading && !m_heldPresses.busy() &&
               !m_heldPresses.holding();
    }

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
    // The watchdog read shows characters 4 to 7 of whatever came (nothing when none did).
    virtual bool readWatchdog(const protocol::Reply &reply);
    virtual bool readColdJunction(const protocol::Reply &) { return true; }
    // What the model takes of an accepted "$AA2" besides the baud rate.
    virtual void readConfig(const protocol::Reply &) {}
    // The type code of the configuration command where the row gives none.
    virtual std::optional<QString> typeCode() const { return std::nullopt; }
    // The format byte of the configuration command: "40" with checksums, else "00"; nothing
    // when a control it is built from shows no entry.
    virtual std::optional<QString> formatByte() const;
    // What the model takes of an accepted read-back besides the address and the baud rate;
    // false when its fields cannot be read (the read-back then counts as failed and nothing
    // of it is shown).
    virtual bool showReadBackConfig(const protocol::Reply &) { return true; }
    // The model's own flags, cleared at the end of the load.
    virtual void clearLoadFlags() {}

    // The configuration command's fields as the General Setting frame gives them. The old
    // address is none of them: the command goes to the module where it is when it is sent.
    struct ConfigFields
    {
        QString newAddress;
        QString type;
        QString baud;
        QString format;
    };
    // The General Setting frame as it stands when its Update is pressed: what the Update sends,
    // whatever is typed or chosen while it runs or waits to be carried out, and the change
    // marks that it settles once the module has accepted what carries their change.
    struct GeneralPress
    {
        std::optional<ConfigFields> fields; // nothing when the frame gives no command to send
        devicewindows::ChangeMark::Taken general;
        devicewindows::ChangeMark::Taken checksum;
        devicewindows::ChangeMark::Taken watchdog;
        QString watchdogText; // the new watchdog box, in the windows with one
        // The model's own box and mark (the cold-junction offset), where it has them.
        devicewindows::ChangeMark::Taken own;
        QString ownText;
    };
    // What the model takes of the frame at the press besides the common rows.
    virtual void takeGeneralPress(GeneralPress &) const {}

    // The outcome of a step of the general update.
    enum class Outcome { Success, Failure, NotSent, Stopped };
    // The model's steps after the configuration command and its read-back (a watchdog, a
    // cold-junction offset); they take the outcome so far and give the update's outcome.
    // Stopped ends the update at once (the window closed, or the user cancelled). A mark stays
    // set unless the step that carries its change was accepted.
    virtual Outcome afterConfiguration(Outcome outcome, const GeneralPress &) { return outcome; }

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
    // The run of a handler that the user's press runs, for as long as it lives: the window's
    // action (link/HeldPresses.h). A handler keeps it in a local for its whole body; its end,
    // when it goes out of scope, is the handler's end (endHandler), whichever way the handler
    // returns. Empty when the press was held or does nothing.
    using HandlerRun = commlink::Action;
    // A handler that the user's press runs, and that talks to the module, begins. While the
    // window is busy (its load, an exchange, a poll, another handler, a box) the press is held:
    // the run is empty, and `again` carries the press out once the window is free. Everything
    // the press acts on (the channel, a range or type, the enable state, the typed values, the
    // frame's change marks) is taken before this, when the press is made, and `again` holds
    // it: what changes in the window before it is carried out is for later presses, and the
    // action writes nothing over it (the press's moment is noted here, held with the press:
    // mayFill). A close request made while the press waited is carried out first and drops it.
    // A port that failed is opened again; one that still fails has shown its box. A window
    // whose load has not run loads now instead: the press does nothing else. Otherwise Busy is
    // set and, where the row says so, the timer stopped.
    HandlerRun beginHandler(std::function<void()> again);
    // A step of the load that talks like a handler: Busy set, the timer stopped where the row
    // says so. The step ends with endHandler; it is no press and has no run.
    bool beginLoadStep();
    // The window's presses and actions (link/HeldPresses.h).
    commlink::HeldPresses &heldPresses() { return m_heldPresses; }
    // A handler's run or a load step ends: Busy cleared, the timer started again where the
    // handler stopped it, and the presses held meanwhile carried out.
    void endHandler();
    std::optional<ConfigFields> configFields() const;
    // The frame and its marks as they stand now: an Update's, taken when it is pressed.
    GeneralPress generalAtPress() const;
    // What changes now is the user's, not a write of the window's action under way or of its
    // load (which runs outside any action when the window opens).
    bool changeByUser() const
    {
        if (m_loading && platform::messageLevel() == m_loadLevel)
            return false;
        return !m_heldPresses.actionCodeRuns();
    }
    // A change of a control that sets `mark`: the user's, unless the window's own code under
    // way made it.
    void markChanged(devicewindows::ChangeMark &mark)
    {
        if (changeByUser())
            mark.changedByUser(m_userChanges.next());
        else
            mark.changed();
    }
    // At the end of the load, which has put the module's settings into the controls: the
    // mark goes, unless the user has changed its control since the press that loads.
    void clearLoadMark(devicewindows::ChangeMark &mark) const
    {
        mark.clearUnlessChangedAfter(m_userChanges.pressedAt());
    }
    // Whether the running action's own code may write the module's value into `control` (a
    // read-back, a setting put back after a refusal, a box emptied once its value was taken):
    // not when the user has changed the control since the press that the action carries out.
    // That change stays as the user made it, marked where the control has a mark, for a later
    // press. The load is such an action: its press is the window's opening, or the user's press
    // that loads a window whose port failed at opening. A handler that the user's own change
    // runs always may.
    bool mayFill(const QObject *control) const;
    // The running action takes effect only now, not at its press: what the user changed
    // before, on the window as it stood, is no change of what the action now shows (a channel
    // choice held while the list went on showing the frame's channel).
    void takesEffectNow() { m_userChanges.pressedNow(); }
    // A box of the window. The input made so far comes in first, a close request among it: a
    // window that has closed by then (or whose port failed) shows no box, and the answer is
    // the one a box gives that the user cancelled. The handler that asked finds halted().
    platform::MsgResult windowBox(const QString &prompt, platform::MsgButtons buttons,
                                  platform::MsgIcon icon, const QString &title) const;
    void windowBox(const QString &prompt, platform::MsgIcon icon, const QString &title) const
    {
        windowBox(prompt, platform::MsgButtons::Ok, icon, title);
    }
    // The critical failure box or the information success box of the window.
    void failureBox(const QString &prompt) const;
    void successBox(const QString &prompt) const;

    // The watchdog boxes in the General Setting frame: "Comm. WDT :", the value the module
    // reports, the new value (at most four characters typed) and its unit; a change of the
    // new value sets WdtChanged.
    // Only characters that `allowed` takes can be typed or pasted (any, when it is empty).
    void addWatchdogRow(QGridLayout *grid, const QString &unit,
                        std::function<bool(QChar)> allowed = {});
    // Writes the watchdog value w ("$AAX" + w) and reads it back ("$AAY", after a short pause
    // where asked): Success when the module reports w (the watchdog's mark, as the press took
    // it, settled), else the "Configuration is invalid!" box and Failure; Stopped when the
    // window closed meanwhile.
    Outcome writeWatchdog(const QString &w, bool pauseBeforeRead,
                          const devicewindows::ChangeMark::Taken &taken);
    // Lets window messages run once: a press is held by the window's guard while the window is
    // busy, a close request closes the window (the caller then finds halted()).
    static void pumpOnce();

    // A label named `name` with a plain-text caption, the buddy of the box it names.
    static QLabel *newLabel(QWidget *parent, const char *name, std::string_view caption,
                            QWidget *buddy);
    // A text box; a read-only one shows what the module reports and is passed by the Tab key.
    static QLineEdit *newTextBox(QWidget *parent, const QString &name, bool readOnly = false);

    // Opens the window's port with the load's number and settings; a port that fails shows its
    // box, and nothing is read or polled until the user acts.
    bool openPort();

private:
    void setUpGeneralFrame(QWidget *surface);
    // Notes every change of the user's of the controls that the user can change.
    void watchUserChanges(QWidget *surface);
    // The load's steps, then the poll timer; at opening, or at the user's first action after a
    // port that failed at opening.
    void runLoad();
    // Talking to the module outside a press's action: presses wait.
    bool pressesWait() const { return portInUse() || m_loading; }
    void runLoadStep(devicewindows::LoadStep step);
    // One poll, during which ticks and clicks do nothing.
    void runPoll();
    void fillGeneralFromKey();
    bool readGeneral(devicewindows::GeneralRead read);
    // The baud rate of a "$AA2" reply: false for a reply without a readable code.
    bool showBaudRate(const protocol::Reply &config);
    // The General Setting frame's Update, pressed on `press`.
    void generalUpdate(const GeneralPress &press);
    Outcome sendConfiguration(const GeneralPress &press);
    // The configuration command cannot be built from what the frame showed.
    Outcome unsendableConfiguration();
    // The module took the configuration, whose checksum use was `checksum`.
    void settled(const GeneralPress &press, bool checksum);
    // Shows an accepted read-back of the configuration; false for a reply that is not one, a
    // reply outside the INIT state that names another address than the window's included.
    bool showReadBack();
    // A refused configuration: the checksum box shows the module's setting again, unless the
    // user changed it since the press.
    void restoreChecksumBox();
    void portFailed(int error);

    const devicewindows::WindowRow &m_row;
    devicewindows::OwnPortState m_port;
    bool m_polling = false;
    bool m_loading = false; // the timer starts when the load is done, not before
    int m_loadLevel = 0;    // the message level at which the load's own code runs
    bool m_loaded = false;  // the load ran to its end at this opening
    bool m_portFailed = false;
    bool m_sent = false; // the last exchange sent its command
    commlink::HeldPresses m_heldPresses{this, &DedicatedWindow::pressesWait, [this] {
                                            return modalBase();
                                        }};
    // The checksum box as it stood when it last agreed with the module (as the load filled it,
    // after an update that succeeded).
    bool m_checksumShown = false;
    // The user's changes of the window's controls, and the press of the action under way.
    devicewindows::UserChanges m_userChanges;
};
