#pragma once

#include "devicewindows/channels/RangeTables.h"
#include "devicewindows/template/DedicatedWindow.h"

#include <QList>

#include <functional>
#include <memory>

class QHBoxLayout;

namespace devicewindows {

// What differs between the channel frames ("Channel Mode Setting") of the analog windows; the
// defaults are the names and captions that all but the K331 share.
struct ChannelFrameRow
{
    int channels = 8;
    RangeTable ranges;                  // the range list, in list order
    const char *channelItem = "Ch  %1"; // an entry of the channel list, %1 the channel number
    const char *rangeBox = "cboRange";  // the name of the range list
    const char *rangeLabel = "Range :"; // its label
    const char *spanButton = "cmdSpan";
    const char *spanCaption = "Span Cal.";
    const char *zeroButton = "cmdZero";
    const char *zeroCaption = "Zero Cal.";
    const char *negativeSpanButton = nullptr; // where the model calibrates a negative span
    const char *negativeSpanCaption = nullptr;
    const char *calibrationTitle = nullptr; // "Zolt-K331": the calibration questions' titles
};

} // namespace devicewindows

// What the windows of the analog input modules (FormK331, FormK357, FormK343P, FormK348P)
// share on the window template: a Data Area with a panel per channel (its value and range
// boxes), the channel frame with its channel and range lists and calibration buttons, the
// module's channel enable byte, the cold-junction boxes of the models that have one, and the
// commands that write a channel's enable bit and range and calibrate it.
class AnalogWindow : public DedicatedWindow
{
    Q_OBJECT
public:
    // The module's channel enable byte as eight "0"/"1" characters, channel 0 last; empty until
    // a read of this opening.
    QString EnableMask;

    // ---- The Data Area: a panel per channel ----
    QGroupBox *AI = nullptr;
    QList<QGroupBox *> ChannelAI;
    QList<QLabel *> lblChannel;
    QList<QLineEdit *> txtvalue;
    QList<QLineEdit *> txtRange;

    // ---- The channel frame ----
    QGroupBox *channel = nullptr;
    QLabel *lblChannelList = nullptr;
    QComboBox *cboChannel = nullptr;
    QLabel *lblRange = nullptr;
    QComboBox *cboRange = nullptr; // named as the row says (FormK331: cboType)
    QPushButton *cmdChannelUpdate = nullptr;
    QPushButton *cmdSpan = nullptr;  // (FormK331: cmdSpanCal)
    QPushButton *cmdZero = nullptr;  // (FormK331: cmdZeroCalE)
    QPushButton *cmdNSpan = nullptr; // where the row has one

    // ---- The cold junction, in the models that have one ----
    QLabel *lblCJCOffset = nullptr;
    QLineEdit *txtNewCJC = nullptr; // the offset to send, in degrees
    QLabel *lblCJCUnit = nullptr;
    QGroupBox *CJC = nullptr;
    QLabel *lblCJC = nullptr;
    QLineEdit *txtCJCValue = nullptr; // the temperature the module reports

    const devicewindows::ChannelFrameRow &channels() const { return m_channels; }

    enum class Calibration { Span, Zero, NegativeSpan };

protected:
    AnalogWindow(const devicewindows::WindowRow &row,
                 const devicewindows::ChannelFrameRow &channels, QWidget *owner);

    // Every load starts from nothing of an earlier opening (possibly of another module).
    void Form_Load() override;
    virtual void resetState();

    void createDataArea(QVBoxLayout *windowLayout) override;
    // What a model adds to a channel's panel (its lamps or wiring pictures), in column 1 of
    // the panel's first row; clearPictures forgets those of an earlier load.
    virtual void addPanelPictures(int, QGridLayout *) {}
    virtual void clearPictures() {}
    // The channel frame's enable control, in the given row of its grid.
    virtual void addEnableControl(QGridLayout *grid, int row) = 0;
    // The frames below the Data Area (a list, the cold junction, a legend, Exit).
    virtual void addLowerFrames(QHBoxLayout *) {}

    // The channel enable byte of an accepted "!AAmm": eight "0"/"1" characters.
    static std::optional<QString> maskOf(const protocol::Reply &reply);
    // EnableMask has "1" for the channel.
    bool enabledInMask(int channel) const;
    // The channel the channel list shows; nothing while it shows none.
    std::optional<int> selectedChannel() const;
    // The code of the range that the range list shows; nothing while it shows none.
    std::optional<QString> selectedRangeCode() const;
    // Shows the entry with this text in the range list (none when no entry has it).
    void showRangeText(const QString &text);
    // The range code of an accepted "$AA8Ci" reply (characters 7 and 8, as they came); nothing
    // for a refused, short or garbled one.
    static std::optional<QString> rangeCodeOf(const protocol::Reply &reply);
    // The value field of a ">" reply from character 2, its checksum left off, at most `width`
    // characters; nothing for any other reply.
    std::optional<QString> dataField(int width) const;

    // Sends "$AA5" with EnableMask and the channel's bit set as asked: nothing when no enable
    // byte has been read (nothing is sent), else whether the module accepted it. EnableMask
    // takes the bit only once the module has accepted it.
    std::optional<bool> sendEnable(int channel, bool enable);
    // Sends "$AA7CiRrr" with the code of a range list's entry (selectedRangeCode, taken when
    // the press began): nothing when there is none (nothing is sent), else whether the module
    // accepted it.
    std::optional<bool> sendRange(int channel, const std::optional<QString> &code);

    // The cold-junction offset row of the General Setting frame, and the frame that shows the
    // cold junction's temperature.
    // Only characters that `allowed` takes can be typed or pasted (any, when it is empty).
    void addCjcOffsetRow(QGridLayout *grid, std::function<bool(QChar)> allowed = {});
    QGroupBox *createCjcFrame(QWidget *parent);

    // The reference that a calibration of a range asks for: the table's span, or its second
    // reference for the zero and the negative span (entry nullptr: the range list or box shows
    // no range of the table).
    virtual QString calibrationReference(Calibration kind,
                                         const devicewindows::RangeEntry *entry) const;
    // Asks the user to apply the reference to the channel and, on OK, sends the calibration
    // command and shows its outcome. NotSent after Cancel, Stopped when the window closed.
    Outcome calibrate(Calibration kind, int channel, const QString &reference);
    QString calibrationTitle(Calibration kind) const;
    // The box that reports how a calibration went (also one that could not be sent).
    void calibrationResultBox(Calibration kind, bool success) const;

    // The channel list's entry that the frame shows; a click that could not be handled puts
    // the list back to it.
    int m_shownChannel = -1;
    // The frame shows channel c. What an action writes into the frame after its reply (an
    // option put back after a refusal, a change mark settled) is for the channel of its press:
    // a choice carried out while the action waited has taken the frame to another channel,
    // which stays as that choice showed it, with the marks the choice left.
    bool frameShows(int c) const { return m_shownChannel == c; }
    void restoreShownChannel();
    // The user's choice of channel c (from the list's pop-up, its wheel or its keys), which the
    // model carries out.
    virtual void chooseChannel(int c) = 0;
    // The choice of channel c begins: the list shows c, and the run is the choice's action. The
    // choice is held while the window is busy (a poll, an action): until it is carried out the
    // list goes on showing the channel whose range and enable state the frame shows, so that a
    // press made meanwhile acts on what the frame shows, and a wheel notch or an arrow key on
    // the list steps on from c, so that none is lost. A range or enable state set meanwhile is
    // set on the channel that the frame shows, and goes with it: carried out, the choice shows
    // channel c's. A choice dropped with the held presses (a port fault, the window's close)
    // leaves nothing of it behind.
    HandlerRun beginChoice(int c);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The list shows entry c, as the window shows a choice (no choice of the user's): a choice
    // carried out after the window was busy shows the channel chosen then, whatever the user
    // chose after it.
    void showChannelChoice(int c);

private:
    void createChannelFrame(QWidget *parent);
    QGroupBox *createPanel(QWidget *parent, int channel);

    const devicewindows::ChannelFrameRow &m_channels;
    // The channel of the latest choice held, for as long as that press is held: the press owns
    // it, so that whatever drops the press drops it too.
    std::weak_ptr<const int> m_heldChoice;
};
