#pragma once

#include "link/HeldPresses.h"
#include "platform/Form.h"

#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace tools {
class PacedPainting;
}

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The terminal window: one for the whole run, on the port of the COM node last clicked. The
// technician types a command (or names a command file), the window sends it through the main
// window's trans and logs the command and the reply with the time of day; once, or over and
// over until Stop. A command typed into the log itself goes out with Enter.
//
// The window owns no port: while Terminalstr is set, trans takes the port from the caption
// "COMn Terminal". Its flags and counters live as long as the program; showing the window
// loads it afresh (Single Command mode, empty log, toggles off), closing unloads it.
class FormFull_Screen : public platform::SingleForm<FormFull_Screen>
{
    Q_OBJECT
public:
    explicit FormFull_Screen(QWidget *owner);

    bool Terminalstr = false;  // a terminal exchange is under way: trans takes its port
    bool stopterminal = false; // stop request of the terminal's sends
    bool ContinuousMode = false;
    qint64 SendCounter = 0;       // the counter printed on the lines of a run
    bool ClearLogPending = false; // the log was full: the next Send empties it first
    int TypedStart = 0;           // the log's length after the program last wrote to it
    int CmdFileNo = 0;            // not 0 while a command file is open

    // The log takes this many characters; what would not fit is refused (see the log's
    // handling when full).
    int logCapacity = 1'000'000;
    // The time of day written into the log lines (the desktop's format by default).
    std::function<QString()> timeText;

    // ---- Handlers ----
    void OptionSel_MouseUp(int Index);
    // One exchange of the command box.
    void TRANS_RESPONSE();
    // One pass over the open command file.
    void Trans_File();
    // Opens the file named in TextFileName as the command file.
    void OpenFile();
    void CmdSend_Click();
    void CmdContinueSend_Click();
    void CmdStop_Click();
    void cmdExit_Click();
    void CmdSave_Click();
    void Comincludtxt_Click();
    // Enter in the command box.
    void TextCommand_KeyUp(int KeyCode);
    // Enter in the log: the text typed since the last exchange goes out.
    void Text1_KeyDown(int KeyCode);
    // Enter in the file box.
    void TextFileName_KeyPress(int KeyAscii);

    // ---- Controls ----
    QGroupBox *FrameSelStyle = nullptr;
    std::array<QRadioButton *, 2> OptionSel{};
    QGroupBox *Frame1 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *TextCommand = nullptr;
    QRadioButton *OptionSChecksum = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *LabResponse = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *TextFileName = nullptr;
    QPushButton *Comincludtxt = nullptr;
    QRadioButton *OptionCChecksum = nullptr;
    QGroupBox *FrameButton = nullptr;
    QRadioButton *OptRingBuffer = nullptr;
    QPushButton *CmdSend = nullptr;
    QPushButton *CmdContinueSend = nullptr;
    QPushButton *CmdStop = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *cmdExit = nullptr;
    QPlainTextEdit *Text1 = nullptr;

    // The port in the caption "COMn Terminal" (up to three digits after "COM"): the port of
    // the terminal's exchanges.
    int captionPort() const;

    // The log's length, as TypedStart counts it.
    int logLength() const;

    // Keeps the window above the others, or lets it down while a file dialog is open.
    void setTopmost(bool topmost);

    // trans met a port error (and has shown it): a running send stops, and the window is idle
    // again exactly as after Stop, until the user sends anew.
    void portFailed();

protected:
    void createControls(QWidget *surface) override;
    // Takes the port of PopFormComPort (caption "COMn Terminal").
    void Form_Load() override;
    // A running send stops.
    void Form_Unload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // One exchange of trans on the terminal's port; false when the command did not reach
    // the line (no exchange could be made, or the port failed), whose reply line then stays
    // out of the log.
    bool exchangeSent(QString &command, bool checksum);
    // The single exchange of the command box as it stands; true when a reply came.
    bool singleExchange();
    // ... of `command`, with a checksum when asked, as the box and option stood at the press.
    bool singleExchange(const QString &typed, bool checksum);
    // What a Send acts on, taken when it is pressed: a command typed, a file named or an option
    // chosen while the press waits (the main window may run a whole download meanwhile) is for
    // the next one.
    struct SendPress
    {
        bool single = true; // the command box, not the command file
        QString command;
        QString fileName;      // the command file's name
        bool checksum = false; // the CheckSum option of the mode sent in
    };
    SendPress sendPress() const;
    void send(const SendPress &press);
    // Enter in the log, with the text typed since the last exchange as it stood at the press.
    void sendTypedIntoLog(const QString &command);
    // The pass; true when any reply came. A Send's pass sends every line with the CheckSum option
    // as its press took it; without it (a continuous run, whose options may change while it
    // runs) each line reads the option as it stands.
    bool passOverFile(std::optional<bool> checksumAtPress);
    // Continue Send as it was pressed: its first cycle sends what the press took.
    void continueSend(const SendPress &press);
    void ContinueSendLoop(std::optional<SendPress> first);
    // Closes an open command file and opens the one named afresh.
    void openForPass(const QString &name);
    void closeCommandFile();
    // Reads the named file whole as the command file (nothing opens for no name).
    void openCommandFile(const QString &name);
    // Enter in the file box: the press of the file named when it was made.
    void openFileAsNamed(const QString &name);

    // False once Stop was asked for or the program is ending.
    bool runGoesOn() const;
    // False when no exchange of the terminal may start now: one is running already (here or in
    // the main window's trans), so a new one would send nothing.
    bool exchangeMayStart() const;
    // The main window is busy (tools::mainWindowBusy): an action of it runs (a firmware
    // download, a configuration file, a search, an Update, a record transfer), an exchange runs
    // (the terminal's own included, which goes through the main window's), or a box is up. A
    // press of the user's that comes now is held and carried out once it is over.
    bool mainWindowBusy() const;
    // True while the window is still the load that started a send.
    bool sameLoad(int load) const { return loaded() && loadCount() == load; }
    // The one idle state, after Stop and after a port error alike: the stop request set, Send
    // and Continue Send enabled. Stop stays enabled as the window loads it: pressed while idle,
    // it only asks again for a stop.
    void becomeIdle();
    // Ends a send procedure: the boundary of typed text, the locks, the flag.
    void endSend(int load);

    // Adds a line to the log; false when the log is full (which is then handled).
    bool addLine(const QString &line);
    void logFull();
    void clearLog();
    // Puts the lines a run has added since the last picture into the box.
    void flushLog();
    QString timeNow() const;

    QStringList m_commands; // the lines of the open command file
    qsizetype m_nextCommand = 0;
    tools::PacedPainting *m_painting = nullptr; // of this load's controls
    QString m_pendingLog;                       // lines of a run not yet in the box
    qsizetype m_pendingLength = 0;              // their length as the box will hold it
    // Presses that came while the main window was busy, carried out once it is free.
    commlink::HeldPresses m_heldPresses{this, &FormFull_Screen::mainWindowBusy, [this] {
                                            return modalBase();
                                        }};
};
