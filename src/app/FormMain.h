#pragma once

#include "link/HeldPresses.h"
#include "link/UserChanges.h"
#include "pages/PageControls.h"
#include "platform/CommPort.h"
#include "platform/MessageLevels.h"
#include "platform/TreeView.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVariant>

#include <any>
#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class FormScope;
class SplitterLabel;
namespace pages {
class DeviceReads;
}
namespace protocol {
class Reply;
struct LoggerConfig;
} // namespace protocol

// The main window: the program's one command link to the modules and the keeper of its shared
// state. Exactly one exists for the whole run; every other window reaches it through
// FormMain::instance(). Its member functions are defined in the folder of the subsystem they
// belong to (link/ the exchange, search/ the bus search, pages/ the node pages, ...).
class FormMain : public QMainWindow, public PageControls
{
    Q_OBJECT
public:
    explicit FormMain(QWidget *parent = nullptr);
    ~FormMain() override;

    static FormMain *instance() { return s_instance; }

    // ---- Shared state that other windows read and write ----
    int comport = 0;            // COM port of the exchange in progress or last made
    QString Instring;           // reply of the last exchange, without its carriage return
    QString DeviceStatus;       // key of the module whose own window is being opened
    bool transing = false;      // set while trans runs: its re-entry guard
    int PopFormComPort = 0;     // port of the COM node last clicked
    bool StopScan = false;      // stop request of the search and the record transfer
    bool SaveLoadtoSet = false; // set while a configuration file or firmware is transferred
    QString AOtype;             // data format digit and output range digit of the analog output

    // ---- State of the window's own handlers ----
    int PageNodeIndex = 0;   // tree index of the node whose page is shown
    bool LeftButton = false; // the next node click builds its page (false: right-click path)
    QStringList PortTable;   // [0] unused; per usable port: baud list index digit + port number
    // The data-scope window last created for each COM port, by port number.
    std::array<QPointer<FormScope>, 256> ScopeWindows{};
    // True while a data-scope window is loaded on the port (any number outside 0..255 has
    // none): the port's search, terminal and data scope wait until it closes.
    bool ScopeOpen(int port) const;
    bool StopPolling = false;
    bool PollingActive = false;
    bool PollingPaused = false;
    // The controls of a frame and what each showed, in the order they are put back (a list
    // that lays out another comes before it).
    using ControlValues = QList<std::pair<const QObject *, QVariant>>;
    // A frame of settings that an Update sends (the general settings of a module, card or
    // channel, with a counter's gate beside them; the data logger's memory configuration) as the
    // page read it: the reads it was read with (each its command's lead and body, and the
    // module's reply without its checksum; none where nothing was read), and what the replies
    // put into the frame's controls, noted as each reply is shown, before any message can run
    // (noteAsRead): a choice the user made while a read was under way is no value the module
    // gave. Whether the module still holds it (`known`) is forgotten at every exchange on the
    // page's port that is not one of its reads; the rest stays, to compare the module's with
    // (knowFrameAsRead).
    struct FrameRead
    {
        QChar lead;
        QString body;
        QString reply;
    };
    struct FrameAsRead
    {
        QList<FrameRead> reads;
        ControlValues shown;
        bool known = false;
    };
    // What the page has read of its own module's outputs since it was built, which a press
    // builds on (pages/LivePolling.h): the analog output's slider position as the module holds
    // it (read, or set by a command it accepted), whether the output lamps that go out
    // together in one byte show the module's states (and which lamps are outputs), and whether
    // the settings its presses build on (the output type that the values are sent in, AOtype or
    // the output card's channel types on its slot page; the input range whose units the limits
    // are typed in) are the module's as the page read them (knowReadSettings).
    struct PageOutputs
    {
        std::optional<int> position;
        bool lampsRead = false;
        bool settingsRead = false;
        // The input range (its list index) as the page last read it from the module, which the
        // module's is compared with; none until a read has told it. The output type read is
        // AOtype.
        std::optional<int> rangeAsRead;
        // The output card's channels whose type its slot page has read since it last forgot
        // them: a value goes out only in a type the card has told.
        std::bitset<8> channelTypesRead;
        // The general settings that the page's Update sends, and the data logger's memory
        // configuration.
        FrameAsRead general;
        FrameAsRead loggerConfig;
        // Another exchange may have changed the module: what the page read of it must be read
        // again before a press builds on it. What it read stays, to compare the module's with.
        void forget()
        {
            position.reset();
            lampsRead = false;
            settingsRead = false;
            channelTypesRead.reset();
            general.known = false;
            loggerConfig.known = false;
        }
    };
    PageOutputs pageOutputs;
    // The format byte ff that the card of the shown slot page reported when its page was built,
    // while the page knows the card still holds it (pageOutputs.general); "" when that read
    // failed or once another exchange on the page's port may have changed it. The slot update of
    // a card whose page offers no integration time keeps the card's own, read again where it is
    // "".
    QString slotFormatByte() const;
    std::array<int, 8> AlarmChanged{};

    // ---- Start-up and shut-down (app/Startup.cpp) ----
    // False when another instance runs (after its box): this one must end.
    bool Form_Initialize();
    // False when the program must end without showing the window (no usable port).
    bool Form_Load();
    void Form_Activate() {}
    void Form_Unload();
    void exit_Click();
    bool checkcomm(int i);
    // True once the program was told to end (the window is closed and the event loop quits).
    bool programEnded() const { return platform::programEnding(); }

    // ---- Procedures: the status text (app/FormMain.cpp), the exchange and its port errors
    // (link/trans.cpp) ----
    void NowStatus(const QString &Msg);
    // One command/reply exchange on the port of the terminal, the pinned port or the page's
    // node (never the tree's selection); the reply is left in Instring. With CHKsum the
    // checksum is appended to str as well.
    void trans(QString &str, bool CHKsum);
    // The reply time-out of an exchange in milliseconds, from TextTimeOut (which gets "10" when
    // it is empty); nullopt when its text is no number of milliseconds.
    std::optional<int> replyTimeout();
    // True when the last exchange ended in a serial port error (which has been reported).
    bool lastExchangePortFailed() const { return m_portError != 0; }
    // Whether the exchanges that `exchanges` makes (a page built again) met a port error, whose
    // box has then been shown.
    bool metPortError(const std::function<void()> &exchanges);
    // The error number of that port error; 0 when the last exchange met none.
    int lastPortError() const { return m_portError; }
    // How many exchanges have reached a port so far: tells an exchange that was made from a call
    // that returned at once (another exchange in progress, no port or time-out to use).
    quint32 exchangesMade() const { return m_exchangesMade; }
    // How many exchanges have reached COM port `port` so far, whichever window made them (the
    // pages, the terminal, the calibration and LED windows all talk through trans).
    quint32 exchangesOn(int port) const
    {
        return port > 0 && port < int(m_portExchanges.size()) ? m_portExchanges[size_t(port)] : 0;
    }
    // Set while the exchange under way is one of the page reads of a device
    // (pages::DeviceReads), which change nothing of the module. Any other exchange on the page's
    // port may change it (a press that sends, the terminal, a tool window, a configuration
    // load): the page forgets what it knew of the module without showing it (pageOutputs, the
    // settings read among them), and reads it again before a press builds on
    // it; a press that sets an output records it again once the module took it, and keeps the
    // settings it was sent in.
    bool deviceReadUnderWay = false;
    // The COM port of the device that the live-data loop polls, while the exchange under way is
    // one of the loop's own: trans lets no window messages run in it, and sends it to no other
    // port.
    std::optional<int> pollExchangePort;
    // An output lamp of the page connected to its handler: its click counts from the moment it
    // reaches the lamp (commlink::connectLampClick); a lamp captioned as an input or an alarm is
    // no press.
    void connectLamp(DIO *lamp, std::function<void()> handler);
    // One action at a time (link/HeldPresses.h): a press of the user's on the page shown (a
    // click, a key, a press through the accessibility bus) begins its action here. When the
    // window is free it begins now. While an action, an exchange or a box of the window is
    // under way it is held instead, with the page it was made on (a button's page when it went
    // down, the page being built while a click builds one), and carried out from the event
    // loop once the window is free: on that page, or not at all when a node click has replaced
    // the page since. The handler goes no further when the Action is empty.
    commlink::Action beginPress(std::function<void()> again);
    // A press whose handler acts on what `take` reads of the page (the frame's counter, the
    // values it sends): taken when the press is made and held with it, then handed back to the
    // handler when `again` runs it anew, so that the press acts on the page as it stood when it
    // was made, whatever a held choice, a held press or a read-back has written since. A press
    // made while its own page is being built again (an Update's read-back) takes it at the press
    // too; one made while a page is built for another node takes it once it is carried out,
    // from the page built. The Action is empty when the press was held.
    template <typename Take>
    auto beginPressTaking(Take take, std::function<void()> again)
        -> std::pair<commlink::Action, std::invoke_result_t<Take, const FormMain &>>;
    // A press that acts on a node of the tree, given by its key, rather than on the page shown
    // (a search of a COM node, a configuration file sent into a module): held, it is carried
    // out on that node whatever page shows by then.
    commlink::Action beginNodeCommand(const QString &key, std::function<void()> again);
    // A press that acts on a COM port (the terminal, the data scope): held, it is carried out
    // on that port.
    commlink::Action beginPortCommand(int port, std::function<void()> again);
    // What changes on the page now is the user's change, not a write of the window's action
    // under way.
    bool pageChangeByUser() const;
    // Whether the running action's own code may write the module's value into a control of the
    // page (a read-back, the page built again, the box a step writes): not where the user has
    // changed the control since the press that the action carries out. That change stays as the
    // user made it, with its mark where the control has one, for a later press. A handler that
    // the user's own change runs always may.
    bool mayFill(const QObject *control) const;
    // The running action takes effect only now, not at its press: what the user changed before,
    // on the frame as it stood, is no change of what the action now shows (a counter chosen
    // while the frame went on showing the other one).
    void takesEffectNow() { m_pageChanges.pressedNow(); }
    // An action runs, an exchange waits, or a box stands over the window: presses wait, the
    // restart timer's tick is skipped and armed again, and no live-data loop starts.
    bool actionsBusy() const { return m_heldPresses.busy(); }
    // Presses wait to be carried out.
    bool pressesHeld() const { return m_heldPresses.holding(); }
    // The number of the window's action under way, 0 while none is (link/HeldPresses.h).
    quint64 runningAction() const { return m_heldPresses.runningAction(); }
    // The window's actions begun so far (link/HeldPresses.h).
    quint64 actionsBegun() const { return m_heldPresses.actionsBegun(); }
    // What runs now is the code of the window's action under way, not input that came in
    // one of its waits or boxes (link/HeldPresses.h).
    bool actionCodeRuns() const { return m_heldPresses.actionCodeRuns(); }
    // For a port error (any error number but 0: a port that another program holds, or one
    // that cannot open, take its settings, read or write) on `port`: ends what waits on that
    // port (the terminal's sending there, the progress dialog's operation there, the page's
    // live-data loop when the page is read from it, which stays halted until the next left
    // click) and shows the error's one box; work on other ports carries on. Nothing for 0.
    void reportPortError(int error, int port);
    // While set, a port error ends what waits on the port as above but shows no box: the
    // caller shows its own failure box instead, with the port error's prompt as its detail
    // (portErrorPrompt(lastPortError()), link/PortErrorBox.h). Whoever sets it clears it.
    bool portErrorBoxHeld = false;

    // Not 0: the port of every exchange of trans but the terminal's, whatever the tree selects
    // meanwhile (a configuration file command keeps to the device it started with).
    int pinnedPort = 0;
    // Set by a window that talks through trans (the calibration and LED windows) for the time
    // of its exchanges and waits: true once that window has closed. Its exchange then gives up
    // its wait at once, nothing more is written and Module1's waits end, as at the program's end.
    std::function<bool()> exchangeWindowClosed;
    // The program is ending, or the window of the exchange has closed: nothing more goes out.
    bool exchangeGivenUp() const;

    // The key of the node whose page is shown (app/FormMain.cpp).
    QString PageKey() const;
    void setPageKey(const QString &key);
    // The page the user has before them: the one a click is building, else the one shown.
    QString pageInView() const { return m_pageInBuild.isEmpty() ? PageKey() : m_pageInBuild; }

    // ---- Layout (app/Layout.cpp) ----
    void Form_Resize();
    void ArrangePages();
    // The module list and the page area lie on one place: the window shows one of them, and
    // the other is hidden (so that nothing draws over it, and it is not reported as showing).
    void showPageArea();
    void showModuleList();
    void Frame1_DragDrop(int X);
    void ListView1_DragDrop(int X);
    void TreeView1_DragDrop(int X);
    // Hands a drop of the splitter to the control it fell on (only the tree, the list and the
    // page area itself take it).
    void splitterDropped(QWidget *target, QPoint globalPos);
    static constexpr int kMinWidthTwips = 9000;
    static constexpr int kMinHeightTwips = 7200;

    // ---- Commands of the menus and the toolbar (app/Commands.cpp; Save_Click and the
    // configuration files in configfile/, Search_Click in search/) ----
    void Save_Click();
    void Search_Click();
    void Terminal_Click();
    void Data_Scope_Click();
    void ZOLTSaveSet_Click();
    void ZOLTLoadSet_Click();
    void CSearch_Click() { Search_Click(); }
    void CTerminal_Click() { Terminal_Click(); }
    void CData_Scope_Click() { Data_Scope_Click(); }
    void AZOLTSaveSet_Click() { ZOLTSaveSet_Click(); }
    void AZOLTLoadSet_Click() { ZOLTLoadSet_Click(); }
    void ZOLTHelp_Click();
    void ZOLTabout_Click();
    void Tools_Click();
    void Help_Click() {}
    void Toolbar1_ButtonClick(QAction *Button);
    // A command of the menus or the toolbar runs as it was pressed: on the page shown, the
    // node selected and the COM node clicked last when it went down (a toolbar button chooses
    // when it comes up, through the accessibility bus a tenth of a second later). The command
    // takes them from here; held, it keeps them.
    void runCommand(QAction *entry, void (FormMain::*handler)());
    QString commandNode() const;
    int commandComPort() const;
    // The toolbar's buttons by position, separators counted, as the handlers address them.
    enum ToolbarPosition {
        TSaveFile = 1,
        TSearch = 3,
        TTerminal = 4,
        TScope = 5,
        TSaveSet = 7,
        TLoadSet = 8,
        THelp = 10,
    };
    // The toolbar button at position index (1 to 10, separators counted).
    QAction *toolbarButton(int index) const;

    // ---- Bus search and tree navigation (search/) ----
    // True when model is a supported model; K343P and K348P become their display names.
    bool CheckModelName(QString &model);
    void TreeView1_Expand(QTreeWidgetItem *Node);
    void TreeView1_Collapse(QTreeWidgetItem *Node);
    void TreeView1_MouseDown(int Button, int Shift, int x, int y);
    void ListView1_ItemClick(QTreeWidgetItem *Item);
    void ListViewM500_ItemClick(QTreeWidgetItem *Item);
    void ListViewM500_MouseUp(int Button, int Shift, int x, int y);
    QString ListView1Tag; // key of the node expanded last
    // A module accepted a command that leaves it at `address`, with checksums on or off as
    // `checksum` says (search/ModuleMoves.cpp): from now on everything that talks to it goes
    // there. The node that went by `key` takes the module's new key (its INIT mark and port
    // kept), and so do the nodes below it (a main unit's cards and channels), the page shown of
    // any of them, the module list's rows and the key an own window's module was handed over
    // by; outside the INIT state the node shows the new address and takes its place among its
    // siblings in address order. A press held with an old key finds the node by keyNow. Gives
    // the module's key now, also where the tree holds no node of `key`; never a key that
    // another node goes by (the module then keeps `key`).
    QString moduleMoved(const QString &key, const QString &address, bool checksum);
    // Another node of the port of the module keyed `key` is at `address` (a node in its INIT
    // state at 00 as well as at its stored address): no command may give the module that
    // address (two modules would answer to one).
    bool addressHeldByAnotherNode(const QString &key, const QString &address) const;

    // ---- Node pages and live polling (pages/) ----
    void TreeView1_NodeClick(QTreeWidgetItem *Node);
    void Timer1_Timer();
    void SETUPINIT(const QString &Mname);
    void MODULESETUP(QString &key);
    void SLOTSETUP(QString &key);
    void CHANNELSETUP(QString &key);
    void Polling(QString &key);
    // The input mode list of the counter modules' page: lays the page out for counting or for
    // measuring a frequency and offers that mode's gate times.
    void CmbRange_Click();
    // Set by a serial port error on the port the page is read from (the user has seen the
    // error's box): the page's read-back and live-data loop end, and no loop starts again, by
    // the restart timer or otherwise, until the next left click builds a page.
    bool PollingHalted = false;

    // ---- Settings commands of the pages (settings/) ----
    // General settings: the module's configuration, its address box and checksum caption.
    void CmdMUpdate_Click();
    void CheckChecksum_Click();
    void TextAddress_Change();
    // A card's configuration.
    void CmdSUpdate_Click();
    void CmbSRange_Click() {}
    // A card channel's enable, alarms and counter.
    void CmdChAlarmUpdate_Click();
    void CmdClearChLatch_Click(int Index);
    void CheckChEnable_Click();
    void CheckDOMapH_Click();
    void CheckDOMapL_Click();
    // The module alarm and its clears.
    void CmdAlarmUpdata_Click();
    void CmdClearLatch_Click();
    void CmdClearCount_Click();
    void CmdCClearLatch_Click();
    // The counter modules.
    void CmdCounterSet_Click(int Index);
    // The counter frame shows counter Index as the module holds it, once every read is done.
    // A counter `chosen` (its button) fills every box; the reload after an Update leaves the
    // boxes the user has changed since its press as the user left them.
    void readCounterFrame(int Index, bool chosen);
    // The run state Index (0 STOP, 1 START) written to counter n, and read back into the data
    // area.
    void writeRunState(const QString &n, int Index);
    void CheckFilter_Click(); // the user toggled the filter box (mouse or Space)
    // The filter switched on or off as a click asked, `before` the state the box showed.
    void setFilterAsClicked(bool on, Qt::CheckState before);
    void CheckPresetMode_Click();
    void CmbFC0Amode_Click() {}
    void CmdClear_Click(int Index);
    void OptionCch0S_Click(int Index);
    // Channel enable boxes of the 8-channel inputs and the K325D linear mapping. A box runs
    // its handler when a mouse button or key is released on it, after the box has taken the
    // release; `before` is its state when the button or key went down.
    void CheckAI_MouseUp(int Index, Qt::CheckState before);
    void CheckLinearScaling_Click();
    void CmdLinearUpdata_Click();
    // Outputs.
    void ADIO_Click(int Index);
    void CmdAOsend_Click();
    void CmdSendAO_Click();
    void CmdSlotSendAO_Click();
    void TextAAOv_KeyPress(int &KeyAscii);
    void TextAnalogOut_KeyPress(int &KeyAscii);
    void Slider1_Click();
    // The analog output set to slider position `position`: the slider and the output box show
    // it (those the user has not changed since the press, mayFill), and its value is sent.
    void sendOutputPosition(int position);
    // The analog output moved `by` slider positions from where the presses before left it, or
    // from the module's output (read first when the page has not read it yet).
    void sendOutputStep(int by);
    // What the page's presses build on that the page knows from a read of the module's
    // configuration: the output type its output values are sent in (AOtype; on the output
    // card's slot page its channels' types, LabCHunit's tags) and the input range whose units
    // the alarm's and the linear mapping's limits are typed in and whose points the calibration
    // has (pageOutputs.rangeAsRead). Read again where the page has forgotten it
    // (pageOutputs.settingsRead); where the module holds another type or range than the page
    // read, the page is built again from the module, as after its own Update, and a press made
    // in the old units finds the new ones. A range the user has picked in the list and not sent
    // is no change of the module's.
    enum class ReadSettings {
        AsRead,     // the module holds them as the page read them
        Changed,    // the module holds others: the page shows them now
        Unknown,    // they could not be read: nothing that builds on them is to be sent
        PortFailed, // the port failed in the read (its box has been shown)
    };
    ReadSettings knowReadSettings();
    // The same for a press that was made on the page knowing `pressedOn` (settingsPressedOn at
    // the press, which a held press carries): Changed where the module's no longer are those,
    // also where the page read them again meanwhile (an Update held before the press).
    ReadSettings knowReadSettings(const QString &pressedOn);
    // A frame that an Update sends whole (pageOutputs.*frame), known before the Update builds
    // its command. Where the page has forgotten it, the module's is read again through
    // `device`; where it holds another than the page read (another window changed it), the page
    // shows the module's (`showModule`: the page built again, the tab read again), the user's
    // changes made before the press (`atPress`: the frame's controls at the press, against what
    // the read had left in them) go back into it, `takeFrame` takes the frame from the page, and
    // the user's changes since the press go back too. An exchange that changed nothing leaves
    // the press as it was.
    enum class FrameKnown {
        AsRead,     // the module holds it as the page read it (or the page read none)
        ReadAgain,  // it holds another: the page shows it with the user's changes, taken anew
        Unknown,    // the read went unanswered: nothing is to be sent
        PortFailed, // the port failed in the read (its box has been shown)
    };
    FrameKnown knowFrameAsRead(FrameAsRead PageOutputs::*frame, pages::DeviceReads &device,
                               const ControlValues &atPress,
                               const std::function<void(const protocol::Reply &)> &showModule,
                               const std::function<void()> &takeFrame);
    // The general settings of the page shown (pageOutputs.general) known before its Update builds
    // its command from them: read again from its node's device where the page has forgotten
    // them, and the page built again where the module holds others.
    FrameKnown knowGeneralSettings(const ControlValues &atPress,
                                   const std::function<void()> &takeFrame);
    // What the controls show now.
    static ControlValues controlValues(std::initializer_list<const QObject *> controls);
    // The frame notes `values` as what its read put into those controls (each replaces what was
    // noted of its control before).
    static void noteAsRead(FrameAsRead &frame, const ControlValues &values);
    // A value as controlValues gives it: of a check box in `state`; of a list with `entry`
    // chosen (its text, place and length).
    static QVariant checkValue(Qt::CheckState state);
    static QVariant listValue(const QComboBox *list, int entry);
    // Shows each of `values` in its control where the action under way may fill it (mayFill).
    void fillControls(const ControlValues &values);
    // The general settings' controls of a module, card or channel page.
    ControlValues generalValues() const;
    // What the page knows of the settings that its presses build on, as a press carries it: the
    // output type, or the input range's list index as read; empty where the page has read none
    // (a range picked in the list is no range of the module's).
    QString settingsPressedOn() const;
    // Known, as read or read again: a press may build on them.
    bool knowsReadSettings()
    {
        const ReadSettings known = knowReadSettings();
        return known == ReadSettings::AsRead || known == ReadSettings::Changed;
    }
    // The K337's output value runs from 0 to this many volts.
    static constexpr double kExcitationTopVolts = 10.0;
    // The calibration buttons hand the window its mode; the LED button opens its window. A
    // calibration opens only where the module still has its point when it is carried out (the
    // range it was pressed on is carried with it).
    void openCalibration(const QString &mode);
    void CmdLED_Click();

    // ---- Page actions (pageactions/) ----
    // The output page's step buttons and the output card's channel boxes.
    void Comchang_Click(int Index);
    void TextCH_KeyPress(int Index, int &KeyAscii);
    // Output lamps: the digital I/O rows, the counter modules' outputs, the alarm lamps'
    // captions by alarm mode.
    void DIOL_Click(int Index);
    void DIOH_Click(int Index);
    void CounterDO_Click(int Index);
    void CmdAlarmsetting_Click();
    // The LED display source (a character key or a mouse button released on an option).
    void OptionLED_Click(int Index);
    // The counter frame's and the input filter's Update buttons, the input type options.
    void ComCUpdata_Click();
    void ComFUpdata_Click();
    void OptionFSel_Click(int Index);

    // ---- Firmware download of an M500 main unit at address 00 (tools/download/) ----
    void CmdDownLoadF_Click();
    // The firmware image the technician picks, or the empty string when they give up.
    QString OpenAfile();

    // ---- The data logger's tabs, memory settings and records (datalogger/) ----
    void TabStrip1_Click();
    // The tab chosen (the tab strip's index when it was chosen). The memory and alarm tabs put
    // the module's settings into the boxes the user has not changed since the press (mayFill):
    // the tab click, or the Update that reads the tab back.
    void chooseLoggerTab(int tab);
    // The memory configuration frame shows the module's `config`, where the user has not
    // changed a control since the press (mayFill); what its controls would show of `config`;
    // and what they show.
    void showLoggerConfig(const protocol::LoggerConfig &config);
    ControlValues loggerConfigShowing(const protocol::LoggerConfig &config) const;
    ControlValues loggerConfigValues() const;
    void OptionMOmode_Click(int Index);
    void CmdMemConfig_Click();
    void CmdMAlarmUpdate_Click();
    void CheckMStandmode_Click();
    void CmbDataStorage_Click();
    void CmdTransferData_Click();
    void CmdMemoryDataRead_Click();

    // ---- Controls ----
    platform::TreeView *TreeView1 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QGroupBox *Frame1 = nullptr; // the page area; its tag holds PageKey
    SplitterLabel *LabMove = nullptr;
    std::array<QFrame *, 2> Line1{};
    QToolBar *Toolbar1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QTimer *Timer1 = nullptr;
    platform::CommPort *MSComm1 = nullptr;

    // Menus: the captions are given at load.
    QMenu *File = nullptr;
    QAction *Save = nullptr;
    QAction *exit = nullptr;
    QMenu *Tools = nullptr;
    QAction *Search = nullptr;
    QAction *Terminal = nullptr;
    QAction *Data_Scope = nullptr;
    QAction *TTTTTTT = nullptr;
    QAction *ZOLTSaveSet = nullptr;
    QAction *ZOLTLoadSet = nullptr;
    QMenu *COM = nullptr; // pop-up of a COM node
    QAction *CSearch = nullptr;
    QAction *CTerminal = nullptr;
    QAction *CData_Scope = nullptr;
    QMenu *ZOLTModule = nullptr; // pop-up of a module node
    QAction *AZOLTSaveSet = nullptr;
    QAction *AZOLTLoadSet = nullptr;
    QMenu *Help = nullptr;
    QAction *ZOLTHelp = nullptr;
    QAction *T = nullptr;
    QAction *ZOLTabout = nullptr;

    // The bit rate of each entry of CmbPBaudrate, by list index.
    static int hostBaudRate(int listIndex);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Signal connections of each subsystem's handlers, made once by the constructor, each in its
    // folder (search/Navigation.cpp, pages/NodeClick.cpp, settings/Wiring.cpp,
    // pageactions/Wiring.cpp, tools/download/DownloadProcedure.cpp, datalogger/LoggerTabs.cpp).
    void wireSearch();
    void wirePages();
    void wireSettings();
    void wirePageActions();
    void wireDownload();
    void wireLogger();

    // The search of the COM node of comKey (search/Search.cpp) and the configuration load into
    // the module of key (configfile/ConfigLoad.cpp), which their commands take from the
    // selection when they are asked for.
    void searchComNode(const QString &comKey);
    void loadConfiguration(const QString &key);

    void createControls();
    void createMenus();
    void createToolbar();
    void endProgram();
    // The COM port of the next exchange: the terminal's, the pinned one or the page's node's.
    int portOfExchange();
    // True while the terminal sends what the user typed.
    static bool terminalExchanging();

    static FormMain *s_instance;
    QString m_frame1Tag;
    int m_portError = 0; // of the last exchange
    quint32 m_portErrorsMet = 0; // by every exchange so far (metPortError)
    quint32 m_exchangesMade = 0;
    std::array<quint32, 256> m_portExchanges{}; // by COM port number
    // The page a press is made on: that of the button or lamp when it went down (or of the
    // command when it was pressed), else the page being built, else the page shown.
    QString pageOfPress() const;
    // Every button and lamp of the page notes the page it went down on.
    void notePressPages();
    void notePressPage(QObject *source);
    // Every command of the menus and the toolbar notes what it was pressed on, for as long as
    // that press may still choose it.
    void noteCommandPresses();
    struct CommandPress
    {
        QString page;
        QString node;
        int comPort = 0;
    };
    CommandPress commandPressNow() const;
    // What each command pressed and not yet chosen was pressed on, and which press that was.
    struct NotedPress
    {
        CommandPress made;
        quint64 press = 0;
    };
    QHash<QAction *, NotedPress> m_commandPresses;
    quint64 m_commandPressesNoted = 0;
    // The command being carried out, as it was pressed.
    std::optional<CommandPress> m_command;
    // The terminal and the data scope of a COM port; the toolbar's data scope also greys the
    // port's search and terminal buttons.
    void openTerminal(int port);
    void openScope(int port, bool fromToolbar);
    void toolbarDataScope();
    // The node of `key` expanded or collapsed as a held click on its expand box asked.
    void expandAsAsked(const QString &key, bool expanded);
    bool exchanging() const { return transing; }
    QString m_pageInBuild; // the key of the page a left click is building
    // The page holds its own module's values: it stands built, or it is being built again for
    // its own node, whose controls hold this module's values and the user's changes. A press
    // made now takes what it acts on from it at once; a page being built for another node holds
    // the other module's values until it is built.
    bool pageHoldsItsValues() const
    {
        return m_pageInBuild.isEmpty() || m_pageInBuild == PageKey();
    }
    // The page a press was made on is the page in view (under the key its node goes by now).
    bool pressPageInView(const QString &page) const;
    // An action of the window begins (beginPress, beginNodeCommand, beginPortCommand): a press
    // notes its moment among the user's changes, a held press keeps its own.
    commlink::Action beginAction(std::function<void()> carryOut, int port);
    // The user's changes of the page's controls, counted (with the press of the action under
    // way), and what the user left each showing (and whether that was a value typed and not
    // sent yet, kChangedMark).
    void watchPageChanges();
    void notePageChange(QObject *control);
    struct UserValue
    {
        QVariant value;
        bool marked = false;
    };
    commlink::UserChanges m_pageChanges;
    QHash<const QObject *, UserValue> m_userValues;
    // The controls whose own change is a press (an option or box that writes the module at once,
    // the slider): that press carries what it sets; a page built again does not set it back.
    QList<const QObject *> m_pressControls;
    // The page built again: what the user changed since the press of the action under way goes
    // back into its controls, with its mark.
    void putBackUserChanges();
    // Set while an Update shows the module's settings again (knowFrameAsRead): the page built
    // again and the reads fill every control, and the user's changes go back afterwards.
    bool m_userChangesHeldBack = false;
    // What a held press took of the page (beginPressTaking), while it is being carried out and
    // until its handler begins.
    std::any m_carriedTaken;
    commlink::HeldPresses m_heldPresses{this, &FormMain::exchanging};
};

template <typename Take>
auto FormMain::beginPressTaking(Take take, std::function<void()> again)
    -> std::pair<commlink::Action, std::invoke_result_t<Take, const FormMain &>>
{
    using Taken = std::invoke_result_t<Take, const FormMain &>;
    std::optional<Taken> taken;
    if (const Taken *carried = std::any_cast<Taken>(&m_carriedTaken))
        taken = *carried;
    m_carriedTaken.reset();
    if (!taken && pageHoldsItsValues())
        taken = take(*this);
    commlink::Action action = beginPress([this, taken, again = std::move(again)] {
        if (taken)
            m_carriedTaken = *taken;
        again();
        m_carriedTaken.reset();
    });
    if (!action)
        return {};
    if (!taken)
        taken = take(*this);
    return {std::move(action), std::move(*taken)};
}
