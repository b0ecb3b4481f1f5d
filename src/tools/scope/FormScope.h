#pragma once

#include "link/HeldPresses.h"
#include "platform/Form.h"
#include "tools/ToolWindow.h"
#include "tools/scope/ScopeCapture.h"

#include <QStringList>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class CommPort;
}

// The data scope of one COM port: it listens to the port's traffic and shows it as text, one
// line per frame, and sends nothing. Every data scope command creates a window of its own; it
// listens on a port control of its own, at 9600,N,8,1, opened only by its Start button.
// Closing the window (also from code: nothing is asked and it cannot be refused) frees the
// port and gives the main window's search and terminal buttons back.
//
// The window stays open beside the main window. Its presses (Start, Stop, Clear Text, Save, the
// filter's address choice and UpDate) wait while the main window is busy (tools::mainWindowBusy)
// or a box of the window is up, and are carried out in order once it is free: none of them
// takes a port, opens a dialog or shows a box inside a firmware download or another action of
// the main window. What it hears meanwhile is shown as it comes.
class FormScope : public platform::Form
{
    Q_OBJECT
public:
    explicit FormScope(QWidget *owner);

    // The port the window took at its load.
    int port() const { return m_port; }

    // ---- Handlers ----
    void CmdStart_Click();
    void CmdStop_Click();
    void CmdClear_Click();
    void ListFilter_Click();
    void CmdUpdate_Click();
    void CmdSave_Click();
    // The receive event: the bytes that arrived are shown frame by frame.
    void MSComm1_OnComm();

    // ---- Controls ----
    QPlainTextEdit *Text1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QListWidget *ListFilter = nullptr;
    QCheckBox *CheckFilter = nullptr;
    QPushButton *CmdUpdate = nullptr;
    QPushButton *CmdClear = nullptr;
    QPushButton *CmdStart = nullptr;
    QPushButton *CmdStop = nullptr;
    QPushButton *CmdSave = nullptr;
    platform::CommPort *MSComm1 = nullptr;

    // The capture box keeps this many lines, the oldest going first.
    static constexpr int kMaxLines = 20000;

    // What the window has heard since its last complete frame, and the filter's addresses.
    const scope::FrameAssembler &ScopeBuffer() const { return m_frames; }
    const scope::AddressFilter &ScopeFilter() const { return m_filter; }

protected:
    void createControls(QWidget *surface) override;
    // Takes the port of PopFormComPort and sets the port control up for it.
    void Form_Load() override;
    void Form_Unload() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A port that failed while listening: the capture stops at once, and its box comes once the
    // main window is free.
    void captureFailed();
    void reportCaptureFault();
    // UpDate with the addresses selected when it was pressed.
    void applyFilter(const QStringList &selected);

    int m_port = 0;
    scope::FrameAssembler m_frames;
    scope::AddressFilter m_filter;
    commlink::HeldPresses m_heldPresses{this, [] { return tools::mainWindowBusy(); },
                                        [this] {
                                            return modalBase();
                                        }};
};
