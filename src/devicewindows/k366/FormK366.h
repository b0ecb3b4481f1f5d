#pragma once

#include "devicewindows/template/DedicatedWindow.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The window of the K366, four analog output channels and four emergency inputs: the General
// Setting frame of the template with the output slew rate added; per channel its output type,
// start-up and emergency values and emergency input enable (Set, Read); the four outputs as the
// module reports them and a direct output to one channel; the states of the emergency inputs;
// and the trim of a channel's 4 mA and 20 mA points, which hands the port over to the trim
// dialog FormK366Calibration while it is open. The poll reads the inputs and the four outputs
// every 200 ms.
class FormK366 : public DedicatedWindow
{
    Q_OBJECT
public:
    explicit FormK366(QWidget *owner);
    static DeviceWindow *create(QWidget *owner) { return new FormK366(owner); }

    static constexpr int kChannels = 4;
    template <typename T> using PerChannel = std::array<T, kChannels>;

    // ---- Fields ----
    // The slew-rate list was changed since it was last filled or written.
    devicewindows::ChangeMark SlewRate_flag;
    // Each channel's output type code ("30", "31", "32") as last read or accepted; empty while
    // none is known.
    PerChannel<QString> ChannelType;
    // Each channel's emergency input is enabled, as last read or accepted.
    PerChannel<bool> EmsFlag{};

    // ---- Controls ----
    QLabel *lblSlewRate = nullptr;
    QComboBox *CmbSlewRate = nullptr;

    QGroupBox *Frame6 = nullptr; // "AO Function Setting"
    PerChannel<QLabel *> lblChannel{};
    PerChannel<QComboBox *> cboRange{};
    PerChannel<QLineEdit *> StartupValue{};
    PerChannel<QLineEdit *> StopValue{};
    PerChannel<QCheckBox *> Check1{};
    QPushButton *Command7 = nullptr; // Set
    QPushButton *Command6 = nullptr; // Read

    QGroupBox *Frame4 = nullptr; // "AO Output Setting And Current Output Value"
    PerChannel<QLabel *> lblValue{};
    PerChannel<QLineEdit *> ValueText{};
    QLabel *lblChannelOut = nullptr;
    QComboBox *ChannelOut = nullptr;
    QLabel *lblDirectdata = nullptr;
    QLineEdit *Directdata = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QPushButton *Command2 = nullptr; // Set

    QGroupBox *AoSetting = nullptr; // "DI(Emergency) Status"
    PerChannel<QLabel *> lblDI{};
    PerChannel<QLabel *> red{};
    PerChannel<QLabel *> blue{};
    PerChannel<QLabel *> gray{};

    QGroupBox *Frame1 = nullptr; // "AO Calibration"
    QLabel *lblChannelCal = nullptr;
    QComboBox *ChannelCal = nullptr;
    QLabel *lbl4mA = nullptr;
    QLabel *lbl20mA = nullptr;
    QPushButton *Command1 = nullptr; // Set, 4 mA
    QPushButton *Command3 = nullptr; // Set, 20 mA
    QPushButton *Command4 = nullptr; // Clear, 4 mA
    QPushButton *Command5 = nullptr; // Clear, 20 mA

    // ---- Procedures ----
    // Reads every channel's settings and the emergency inputs into the window. Stops the poll
    // timer and leaves its restart to the caller.
    void initsetting();
    // Reads the four output values once.
    void ReadOutput();
    // One poll: the emergency inputs, then the four output values.
    void realtime();
    // The seven-character output value of a decimal number text, written back into s.
    static QString AOString(QString &s);

    // ---- Handlers ----
    void CmbSlewRate_Click();
    void ChannelOut_Click();
    void HScroll1_Change();
    void Command7_Click(); // Set of the channel settings
    void Command6_Click(); // Read of the channel settings
    void Command2_Click(); // Set of the direct output
    void Command1_Click(); // trim of the 4 mA point
    void Command3_Click(); // trim of the 20 mA point
    void Command4_Click(); // clear of the 4 mA trim
    void Command5_Click(); // clear of the 20 mA trim

protected:
    void Form_Load() override;
    void addGeneralControls(QGridLayout *grid) override;
    void createDataArea(QVBoxLayout *windowLayout) override;
    void poll() override { realtime(); }
    void initialChannel() override { initsetting(); }
    void readConfig(const protocol::Reply &config) override;
    std::optional<QString> formatByte() const override;
    void takeGeneralPress(GeneralPress &press) const override;
    Outcome afterConfiguration(Outcome outcome, const GeneralPress &press) override;

private:
    void createFunctionFrame(QWidget *surface);
    void createOutputFrame(QWidget *surface);
    void createInputFrame(QWidget *surface);
    void createTrimFrame(QWidget *surface);

    // Emergency input i as the images show it: lit (red), dark (blue), or not enabled (gray).
    enum class InputImage { Red, Blue, Gray };
    void showInput(int i, InputImage image);
    // The inputs' bits of a "$AAI" reply: the hexadecimal digit at position 4.
    std::optional<int> inputBits() const;
    // "$AA6Ci" for each channel, each read put into ValueText(i); pauseBeforeMs and
    // pauseAfterMs are the event pauses around each read. False when the window closed
    // meanwhile.
    bool readOutputs(int pauseBeforeMs, int pauseAfterMs);

    // What the Set of the channel settings writes for one channel, as the frame showed it.
    struct ChannelSetting
    {
        int typeEntry = -1; // the output type list's entry; -1 for none
        QString startupValue;
        QString emergencyValue;
        bool emergencyInput = false;
    };
    // The Set of the channel settings, pressed on what the frame showed.
    void setChannels(const PerChannel<ChannelSetting> &settings);
    // The channel settings Set, for one channel; false when the window closed meanwhile.
    bool setChannel(int i, const ChannelSetting &setting, bool &success);
    // The value commands of one channel's Set: its start-up and emergency values tested and
    // sent. False when the window closed meanwhile.
    bool sendChannelValues(int i, const ChannelSetting &setting, bool &success);
    // Reads channel i's output type into ChannelType; its list entry, or nullopt where the read
    // failed or brought a code of no entry (ChannelType then stays as it was).
    std::optional<int> readChannelType(int i);
    // A box of the window with no title.
    void box(const QString &prompt, platform::MsgIcon icon = platform::MsgIcon::None) const;

    // The start of every button of the window: while the window is busy the press is held and
    // `again` carries it out afterwards; otherwise the timer stops and window messages run.
    // False when the handler does not go on.
    HandlerRun beginButton(std::function<void()> again);

    // The direct output of `typed` to channel ch, as they stood at the press.
    void directOutput(int ch, const QString &typed);

    // The trim frame's buttons, pressed with channel `chosen` chosen.
    void trimStart(bool twentyMilliamps, int chosen);
    void clearTrim(bool twentyMilliamps, int chosen);
    // The start of the trim frame's buttons: channel i (chosen at the press) when it is set to
    // 0 to 20 mA. Otherwise the box that says so (blank: a blank before the number in its
    // prompt), and nullopt: the handler has ended.
    struct TrimStart
    {
        HandlerRun run;
        std::optional<int> channel;
    };
    TrimStart beginTrimButton(bool blank, int i, std::function<void()> again);

    // The slew code of the last configuration read, kept for a module whose code has no entry.
    std::optional<int> m_readSlewCode;
};
