#pragma once

#include "platform/CommPort.h"
#include "platform/TreeView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

#include <array>

class FormScope;

// The main window: the program's one command link to the modules and the keeper of its shared
// state. Exactly one exists for the whole run; every other window reaches it through
// FormMain::instance(). Its member functions are defined in the folder of the subsystem they
// belong to (link/ the exchange, search/ the bus search, pages/ the node pages, ...).
class FormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit FormMain(QWidget *parent = nullptr);
    ~FormMain() override;

    static FormMain *instance() { return s_instance; }

    // ---- Shared state that other windows read and write ----
    int comport = 0;          // COM port of the exchange in progress or last made
    QString Instring;         // reply of the last exchange, without its carriage return
    QString DeviceStatus;     // key of the module whose own window is being opened
    bool transing = false;    // set while trans runs: its re-entry guard
    int PopFormComPort = 0;   // port of the COM node last clicked
    bool StopScan = false;    // stop request of the search and the record transfer
    bool SaveLoadtoSet = false; // set while a configuration file or firmware is transferred
    QString AOtype;           // data format digit and output range digit of the analog output

    // ---- State of the window's own handlers ----
    int PageNodeIndex = 0;    // tree index of the node whose page is shown
    bool LeftButton = false;  // the next node click builds its page (false: right-click path)
    QStringList PortTable;    // [0] unused; per usable port: baud list index digit + port number
    std::array<QPointer<FormScope>, 256> ScopeWindows{};
    bool StopPolling = false;
    bool PollingActive = false;
    bool PollingPaused = false;
    std::array<int, 8> AlarmChanged{};

    // ---- Procedures ----
    void NowStatus(const QString &Msg);
    // One command/reply exchange on the port of the terminal or the selected node; the reply
    // is left in Instring. With CHKsum the checksum is appended to str as well.
    void trans(QString &str, bool CHKsum);
    // True when the last exchange ended in a serial port error that the user was shown.
    bool lastExchangePortFailed() const { return m_portFailed; }

    // The key of the node whose page is shown.
    QString PageKey() const;
    void setPageKey(const QString &key);

    // ---- Controls that hold settings ----
    QGroupBox *Frame1 = nullptr;       // the page area; its tag holds PageKey
    platform::TreeView *TreeView1 = nullptr;
    QGroupBox *FramePort = nullptr;    // the COM node's page
    QLineEdit *TextTimeOut = nullptr;  // reply time-out of trans in milliseconds
    QLineEdit *TextPretix = nullptr;   // prefix sent before every command
    QComboBox *CmbPBaudrate = nullptr; // host bit rate
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    platform::CommPort *MSComm1 = nullptr;

    // The bit rate of each entry of CmbPBaudrate, by list index.
    static int hostBaudRate(int listIndex);

private:
    void createControls();

    static FormMain *s_instance;
    QString m_frame1Tag;
    bool m_portFailed = false;
};
