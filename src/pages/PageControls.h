#pragma once

#include <QPushButton>
#include <QSpinBox>

#include <array>

class DIO;
class QObject;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QRect;
class QSlider;
class QTabBar;
class QTableWidget;
class QTreeWidget;
class QWidget;

// A command button whose caption breaks onto as many lines as its width needs. The page's
// calibration and download captions ("    &Zero Calibration") were written for buttons two
// lines high: the leading blanks only read right on a narrow button that wraps.
class WrappingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    // Where the caption is drawn: the button less a small margin inside its bevel.
    QRect captionArea() const;
    // The caption's flags as painted: centred, word-wrapped, "&" marking the access key.
    static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The spin buttons beside a text box: two arrows that step the number in their buddy box, as
// an up-down control with an automatic buddy does. The box keeps the text; a step starts from
// the number the box shows (so a typed number counts) and writes the result back into it,
// which runs the box's change handling but not its key filter. Steps stop at 0 and at the
// maximum.
class UpDown : public QSpinBox
{
public:
    UpDown(QLineEdit *buddy, int maximum, QWidget *parent);

    QLineEdit *buddy() const { return m_buddy; }
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int buddyNumber() const;

    QLineEdit *m_buddy;
};

// The Tag of a page control: text that handlers leave on a control for one another, empty
// until one sets it. An output value box (a card's TextCH, TextAnalogOut, TextAAOv) carries
// "Changed" while the user has changed its value and not sent it yet; a card's unit label
// LabCHunit carries the output type of its channel (the two digits of AOtype) on the analog
// output card's page.
QString controlTag(const QObject *control);
void setControlTag(QObject *control, const QString &tag);
// The Tag of an output value box that holds a value of the user's not sent yet.
inline const QString kChangedMark = QStringLiteral("Changed");

// The controls of the main window's page area: the page frames that ArrangePages places inside
// Frame1 and every control inside them, named as the main window's handlers know them. The
// main window inherits this class and builds the controls once, right after Frame1.
//
// Every frame and every control directly on the page area starts hidden; the node click shows
// what the selected node's page needs. Inside the frames each control starts in the state that
// the page reset of every node click gives it, with its design caption. Positions inside a frame
// are fixed in twips; where a frame's size or a control's place changes per model, the layout
// leaves room for each arrangement (ArrangePages gives FrameMSet three sizes and moves
// CmdMUpdate; controls that no page shows together share a place).
class PageControls
{
public:
    // Builds every page frame and control as a child of Frame1 (the page area).
    void createPageControls(QGroupBox *Frame1);

    // ---- Directly on the page area ----
    QLabel *LabPC = nullptr;                  // welcome text of the PC page, set at start-up
    QTabBar *TabStrip1 = nullptr;             // the data logger's four views (K348M)
    QTreeWidget *ListViewM500 = nullptr;      // slot list of a main unit; columns added at start-up
    QTableWidget *DBGridReadMemory = nullptr; // records of the data logger's workbook
    QWidget *MemoryData = nullptr;            // stands for the workbook's data source; never shown

    // ---- FramePort "Host COM Setting": the COM node's page ----
    QGroupBox *FramePort = nullptr;
    std::array<QLabel *, 9> LabCOM{}; // 0-4 row titles, 5-8 their values
    QComboBox *CmbPBaudrate = nullptr;
    QLineEdit *TextTimeOut = nullptr;
    QLineEdit *TextPretix = nullptr;

    // ---- FrameMSet "General Setting": module and main-unit settings ----
    QGroupBox *FrameMSet = nullptr;
    QLineEdit *TextAddress = nullptr;
    UpDown *UpDownAddr = nullptr;
    QLabel *LabAddr = nullptr;
    QComboBox *CmbBaudrate = nullptr;
    QCheckBox *CheckChecksum = nullptr;
    QLabel *LabMFV = nullptr;
    QLabel *LabMFVv = nullptr;
    QLabel *LabRange = nullptr;
    QComboBox *CmbRange = nullptr;
    QLabel *LabDataformat = nullptr;
    QComboBox *CmbDataFormat = nullptr;
    QLabel *LabSlewRate = nullptr;
    QComboBox *CmbSlowRate = nullptr;
    QPushButton *CmdMUpdate = nullptr;
    WrappingButton *CmdDownLoadF = nullptr;

    // ---- FrameGen "Data Area": single-channel analog input modules ----
    QGroupBox *FrameGen = nullptr;
    std::array<DIO *, 4> ADIO{};
    QLabel *LabRd = nullptr;
    QLabel *LabRdv = nullptr;
    QLabel *LabRdu = nullptr;
    QLabel *LabACt = nullptr;
    QLabel *LabACtv = nullptr;
    QLabel *LabAAO = nullptr;
    QLineEdit *TextAAOv = nullptr;
    QPushButton *CmdAOsend = nullptr;
    WrappingButton *CmdGZero = nullptr;
    WrappingButton *CmdGSpan = nullptr;
    WrappingButton *CmdGCJC = nullptr;
    WrappingButton *CmdG0V = nullptr;
    WrappingButton *CmdG10V = nullptr;
    WrappingButton *CmdGStartup = nullptr;
    WrappingButton *CmdClearCount = nullptr;
    WrappingButton *CmdClearLatch = nullptr;
    WrappingButton *CmdLED = nullptr;

    // ---- FrameASet "Alarm Setting": the module alarm ----
    QGroupBox *FrameASet = nullptr;
    QComboBox *CmdAlarmsetting = nullptr;
    QLineEdit *TextHighValue = nullptr;
    QLineEdit *TextLowValue = nullptr;
    std::array<QLabel *, 2> LabAunit{};
    QPushButton *CmdAlarmUpdata = nullptr;

    // ---- FrameLSet "LinearScaling": linear mapping of the K325D ----
    QGroupBox *FrameLSet = nullptr;
    QCheckBox *CheckLinearScaling = nullptr;
    QLineEdit *TextMLowLimit = nullptr;
    QLineEdit *TextMHighLimit = nullptr;
    QLineEdit *TextSLowLimit = nullptr;
    QLineEdit *TextSHighLimit = nullptr;
    std::array<QLabel *, 4> LabLunit{};
    QPushButton *CmdLinearUpdata = nullptr;

    // ---- FrameAOut "Data Area": analog output (K361, M547 channel) ----
    QGroupBox *FrameAOut = nullptr;
    QSlider *Slider1 = nullptr;
    std::array<QPushButton *, 4> Comchang{}; // large step down, step down, step up, large step up
    QLineEdit *TextAnalogOut = nullptr;
    QPushButton *CmdSendAO = nullptr;
    QLabel *LabReadBack = nullptr;
    std::array<QLabel *, 2> LabAOS{}; // units of the output value and of the read-back
    WrappingButton *CmdAO4mA = nullptr;
    WrappingButton *CmdAO20mA = nullptr;
    WrappingButton *CmdAOStartup = nullptr;

    // ---- FrameAIn "Data Area": the eight inputs of K343, K348, K348M ----
    QGroupBox *FrameAIn = nullptr;
    std::array<QGroupBox *, 8> FrameAIC{};
    std::array<QCheckBox *, 8> CheckAI{};
    std::array<QLabel *, 8> LabAIv{};
    std::array<QLabel *, 8> LabAIs{};
    WrappingButton *CmdAIZero = nullptr;
    WrappingButton *CmdAISpan = nullptr;
    WrappingButton *CmdAICJC = nullptr;

    // ---- FrameDIO "Data Area": two rows of eight digital lamps ----
    QGroupBox *FrameDIO = nullptr;
    std::array<DIO *, 8> DIOH{}; // upper row
    std::array<DIO *, 8> DIOL{}; // lower row
    QLabel *LabDH = nullptr;
    QLabel *LabDHv = nullptr;
    QLabel *LabDL = nullptr;
    QLabel *LabDLv = nullptr;

    // ---- FrameFCdata "Data Area": counter modules' live values ----
    QGroupBox *FrameFCdata = nullptr;
    std::array<QLabel *, 2> LabFCv{}; // counter values
    std::array<QLabel *, 2> LabFCs{}; // run state or unit of each counter
    std::array<QPushButton *, 2> CmdClear{};
    std::array<DIO *, 2> CounterDO{};
    std::array<DIO *, 2> CounterOverflow{};
    std::array<WrappingButton *, 2> CmdCounterSet{};
    WrappingButton *CmdCClearLatch = nullptr;
    QLabel *LabLED = nullptr;
    std::array<QRadioButton *, 3> OptionLED{};

    // ---- FrameFCf "Filter": counter modules' input stage ----
    QGroupBox *FrameFCf = nullptr;
    std::array<QRadioButton *, 2> OptionFSel{};
    QLabel *LabTTLH = nullptr;
    QLineEdit *TextHV = nullptr;
    QLabel *LabTTLHu = nullptr;
    QLabel *LabTTLL = nullptr;
    QLineEdit *TextLV = nullptr;
    QLabel *LabTTLLu = nullptr;
    QLabel *LabCHW = nullptr;
    QLineEdit *TextHW = nullptr;
    QLabel *LabCHWu = nullptr;
    QLabel *LabCLW = nullptr;
    QLineEdit *TextLW = nullptr;
    QLabel *LabCLWu = nullptr;
    QLabel *LabFstate = nullptr;
    QCheckBox *CheckFilter = nullptr;
    QPushButton *ComFUpdata = nullptr;

    // ---- FrameFC "Counter 0": settings of one counter ----
    QGroupBox *FrameFC = nullptr;
    std::array<QRadioButton *, 2> OptionCch0S{};
    QLineEdit *TextCMax = nullptr;
    QLabel *Labmode = nullptr;
    QCheckBox *CheckPresetMode = nullptr;
    QComboBox *CmbFC0Amode = nullptr;
    QLabel *LabHvalue = nullptr;
    QLineEdit *TextCPV = nullptr;
    QLabel *LabHHvalue = nullptr;
    QLineEdit *TextCIV = nullptr;
    QPushButton *ComCUpdata = nullptr;

    // ---- FrameSlot "General Setting": a backplane card's settings ----
    QGroupBox *FrameSlot = nullptr;
    QLabel *LabSRange = nullptr;
    QLabel *LabSRangeLab = nullptr; // the range as text where no list is offered
    QComboBox *CmbSRange = nullptr;
    QLabel *LabSFormat = nullptr;
    QLabel *LabSDataFormatLab = nullptr;
    QComboBox *CmbSFormat = nullptr;
    QLabel *LabSTimeSlewrate = nullptr;
    QLabel *LabS_time_slewrate = nullptr;
    QComboBox *CmbSTimeSlewRate = nullptr;
    QPushButton *CmdSUpdate = nullptr;
    WrappingButton *CmdSZero = nullptr;
    WrappingButton *CmdSSpan = nullptr;
    WrappingButton *CmdSCJC = nullptr;

    // ---- FrameSlotIO "Data Area": one row per card channel ----
    QGroupBox *FrameSlotIO = nullptr;
    std::array<QLabel *, 8> Labch{};
    std::array<QLineEdit *, 8> TextCH{};
    std::array<QLabel *, 8> LabCHunit{};
    std::array<DIO *, 8> ChHA{};
    std::array<DIO *, 8> ChLA{};
    QPushButton *CmdSlotSendAO = nullptr;

    // ---- FrameChannel "Channel Setting": one card channel, with FrameCount inside ----
    QGroupBox *FrameChannel = nullptr;
    QCheckBox *CheckChEnable = nullptr;
    QLabel *LabChannelValue = nullptr;
    QLabel *LabChannelUnit = nullptr;
    DIO *ChannelHAlarm = nullptr;
    DIO *ChannelLAlarm = nullptr;
    QComboBox *HAlarmType = nullptr;
    QLineEdit *HAlarmLimit = nullptr;
    QCheckBox *CheckDOMapH = nullptr;
    QLineEdit *HAlarmOutSlot = nullptr;
    UpDown *HUpDownS = nullptr;
    QLineEdit *HAlarmOutChannel = nullptr;
    UpDown *HUpDownC = nullptr;
    QComboBox *LAlarmType = nullptr;
    QLineEdit *LAlarmLimit = nullptr;
    QCheckBox *CheckDOMapL = nullptr;
    QLineEdit *LAlarmOutSlot = nullptr;
    UpDown *LUpDownS = nullptr;
    QLineEdit *LAlarmOutChannel = nullptr;
    UpDown *LUpDownC = nullptr;
    std::array<QPushButton *, 3> CmdClearChLatch{}; // high latch, low latch, counter
    QPushButton *CmdChAlarmUpdate = nullptr;
    QGroupBox *FrameCount = nullptr; // the M592 counter settings
    QLineEdit *TextFilterScale = nullptr;
    QLineEdit *TextCInitial = nullptr;
    std::array<QRadioButton *, 2> OptionC{};
    DIO *CounterChOverflow = nullptr;

    // ---- FrameMemory "Configuration": data logger memory settings ----
    QGroupBox *FrameMemory = nullptr;
    std::array<QCheckBox *, 8> CheckCH{};
    QCheckBox *CheckMStandmode = nullptr;
    QComboBox *CmbDataStorage = nullptr;
    std::array<QRadioButton *, 2> OptionStorageType{};
    QLineEdit *TextSamplinginterval = nullptr;
    QPushButton *CmdMemConfig = nullptr;

    // ---- FrameMAlarmset "Alarm setting": data logger alarm limits ----
    QGroupBox *FrameMAlarmset = nullptr;
    std::array<QLineEdit *, 8> TextHAlarm{};
    std::array<QLineEdit *, 8> TextLAlarm{};
    QPushButton *CmdMAlarmUpdate = nullptr;

    // ---- FrameMemOperation "Operation && Data Read": logging and record transfer ----
    QGroupBox *FrameMemOperation = nullptr;
    std::array<QRadioButton *, 2> OptionMOmode{};
    QPushButton *CmdTransferData = nullptr;
    std::array<QRadioButton *, 2> OptionDataMode{};
    QPushButton *CmdMemoryDataRead = nullptr;

private:
    void createPortPage(QWidget *area);
    void createModuleFrames(QWidget *area);
    void createAnalogFrames(QWidget *area);
    void createDigitalFrame(QWidget *area);
    void createCounterFrames(QWidget *area);
    void createCardFrames(QWidget *area);
    void createChannelFrame(QWidget *area);
    void createLoggerFrames(QWidget *area);

    // Builders shared by the frames' files. Rectangles are in twips; names are the objectName;
    // every caption is taken exactly as given.
    static QRect tw(int left, int top, int width, int height);
    static QString element(const char *array, int index); // "Name_i"
    static QGroupBox *frame(QWidget *parent, const QString &name, const QString &title,
                            const QRect &twips);
    static QLabel *label(QWidget *parent, const QString &name, const QString &text,
                         const QRect &twips, QWidget *buddy = nullptr);
    static QLineEdit *textBox(QWidget *parent, const QString &name, const QRect &twips);
    static QComboBox *comboBox(QWidget *parent, const QString &name, const QRect &twips,
                               const QStringList &items = {});
    static QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                               const QRect &twips);
    static WrappingButton *wrappingButton(QWidget *parent, const QString &name,
                                          const QString &caption, const QRect &twips);
    static QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption,
                               const QRect &twips);
    static QRadioButton *option(QWidget *parent, const QString &name, const QString &caption,
                                const QRect &twips);
    static DIO *lamp(QWidget *parent, const QString &name, const QString &caption,
                     const QRect &twips, bool captionBeside);
};
