/*
 * Builds the channel panels and the channel frame of an analog module window from a
 * ChannelFrameRow, and turns channel choices, enable bits, range codes and calibrations into
 * module commands. A load clears the state first; createDataArea then makes the controls, with
 * list positions doubling as channel numbers and as range table indexes. Commands go out through
 * send and are judged by reply(). A choice made while the window is busy is held: beginChoice puts
 * the list back to m_shownChannel, and eventFilter steps on from the held channel. calibrate asks
 * halted() after its question and after its command, since the window can close during either.
 */
#include "devicewindows/channels/AnalogWindow.h"

#include "devicewindows/template/AddressKeyFilter.h"
#include "link/Module1.h"
#include "widgets/FrameTitle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace devicewindows;

namespace {

// The enable byte is kept as text with the highest bit first, so channel c stands at index
// kMaskBits - 1 - c: channel 0 at 7, channel 2 at 5.
constexpr int kMaskBits = 8;
// Room for the longest offset the label allows, "-99.9".
constexpr int kCjcOffsetChars = 5;
// The range box is as wide as the longest range text and this many characters more.
constexpr int kRangeBoxSpare = 2;

QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

// The channel row is kept by reference, so it must outlive the window.
AnalogWindow::AnalogWindow(const WindowRow &row, const ChannelFrameRow &channels, QWidget *owner)
    : DedicatedWindow(row, owner), m_channels(channels)
{
}

void AnalogWindow::Form_Load()
{
    // Virtual, so a derived window's state is cleared too, before the base load starts.
    resetState();
    DedicatedWindow::Form_Load();
}

void AnalogWindow::resetState()
{
    // While the mask is empty, enabledInMask answers false and sendEnable sends nothing.
    EnableMask.clear();
    m_shownChannel = -1;
    m_heldChoice.reset();
}

// ---------------------------------------------------------------------------------------------
// Controls

void AnalogWindow::createDataArea(QVBoxLayout *windowLayout)
{
    // The controls of an earlier load are gone with its surface.
    ChannelAI.clear();
    // createPanel appends to these lists; without the clearing, index i would reach a control of
    // the earlier load instead of channel i's.
    lblChannel.clear();
    txtvalue.clear();
    txtRange.clear();
    clearPictures();
    QWidget *surface = General->parentWidget();
    createChannelFrame(surface);
    // The General Setting frame and the channel frame side by side, the Data Area below.
    windowLayout->removeWidget(General);
    // removeWidget only took the frame out of the layout, its parent stays, so the new row can
    // take it in.
    auto *top = new QHBoxLayout;
    top->addWidget(General);
    top->addWidget(channel, 0, Qt::AlignTop);
    windowLayout->insertLayout(0, top);

    AI = new QGroupBox(surface);
    AI->setObjectName(QStringLiteral("AI"));
    widgets::setFrameTitle(AI, QStringLiteral("Data Area"));
    auto *grid = new QGridLayout(AI);
    // Half the channels, rounded up, gives two rows: 8 channels make 4 columns, and channel 5
    // lands in row 1, column 1.
    const int columns = (m_channels.channels + 1) / 2;
    for (int i = 0; i < m_channels.channels; ++i)
        grid->addWidget(createPanel(AI, i), i / columns, i % columns);
    windowLayout->addWidget(AI);

    auto *lower = new QHBoxLayout;
    windowLayout->addLayout(lower);
    addLowerFrames(lower);
}

QGroupBox *AnalogWindow::createPanel(QWidget *parent, int i)
{
    auto *panel = new QGroupBox(parent);
    panel->setObjectName(QStringLiteral("ChannelAI_%1").arg(i));
    const QString number = QString::number(i);
    auto *value = newTextBox(panel, QStringLiteral("txtvalue_") + number, true);
    auto *range = newTextBox(panel, QStringLiteral("txtRange_") + number, true);
    const QString name = QStringLiteral("Channel ") + number;
    auto *label = newLabel(panel, "lblChannel", {}, value);
    label->setObjectName(QStringLiteral("lblChannel_") + number);
    label->setText(name);
    panel->setAccessibleName(name);
    range->setAccessibleName(name + QStringLiteral(" range"));

    // Measured over the whole range table, so that whichever range the channel has fits the box.
    int widest = 0;
    for (const RangeEntry &entry : m_channels.ranges)
        widest = std::max(widest, range->fontMetrics().horizontalAdvance(entry.textText()));
    range->setMinimumWidth(widest + kRangeBoxSpare * range->fontMetrics().averageCharWidth());

    auto *grid = new QGridLayout(panel);
    grid->addWidget(label, 0, 0);
    // The lists do not hold this panel yet, so an override must not index them with i. The value
    // and range boxes span both columns, which leaves column 1 of this row to the pictures.
    addPanelPictures(i, grid);
    grid->addWidget(value, 1, 0, 1, 2);
    grid->addWidget(range, 2, 0, 1, 2);
    // createDataArea calls this from channel 0 upwards, which is what makes a list index the
    // channel number.
    ChannelAI << panel;
    lblChannel << label;
    txtvalue << value;
    txtRange << range;
    return panel;
}

void AnalogWindow::createChannelFrame(QWidget *parent)
{
    channel = new QGroupBox(parent);
    channel->setObjectName(QStringLiteral("channel"));
    widgets::setFrameTitle(channel, QStringLiteral("Channel Mode Setting"));

    cboChannel = new QComboBox(channel);
    cboChannel->setObjectName(QStringLiteral("cboChannel"));
    // An entry's index is its channel number; selectedChannel and showChannelChoice rely on this
    // order.
    for (int i = 0; i < m_channels.channels; ++i)
        cboChannel->addItem(latin1(m_channels.channelItem).arg(i));
    // A combo box selects its first entry when it is filled. With -1 nothing is chosen until the
    // window or the user chooses.
    cboChannel->setCurrentIndex(-1);
    cboChannel->installEventFilter(this);
    cboRange = new QComboBox(channel);
    cboRange->setObjectName(latin1(m_channels.rangeBox));
    // Entries stand in table order, because selectedRangeCode uses the list index to look up the
    // code.
    for (const RangeEntry &entry : m_channels.ranges)
        cboRange->addItem(entry.textText());
    cboRange->setCurrentIndex(-1);
    lblChannelList = newLabel(channel, "lblChannelList", "Channel :", cboChannel);
    lblRange = newLabel(channel, "lblRange", m_channels.rangeLabel, cboRange);

    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(latin1(caption), channel);
        b->setObjectName(latin1(name));
        // Keeps Enter, pressed in another control of a dialog, from pressing one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    cmdChannelUpdate = button("cmdChannelUpdate", "Update");
    cmdSpan = button(m_channels.spanButton, m_channels.spanCaption);
    cmdZero = button(m_channels.zeroButton, m_channels.zeroCaption);
    if (m_channels.negativeSpanButton)
        cmdNSpan = button(m_channels.negativeSpanButton, m_channels.negativeSpanCaption);

    auto *grid = new QGridLayout(channel);
    grid->addWidget(lblChannelList, 0, 0);
    grid->addWidget(cboChannel, 0, 1);
    grid->addWidget(lblRange, 1, 0);
    grid->addWidget(cboRange, 1, 1);
    // Called after the lists and buttons exist, since an override may connect their signals here,
    // as CachedChannelWindow does.
    addEnableControl(grid, 2);
    auto *buttons = new QHBoxLayout;
    // cmdNSpan is null when the row names no negative span button, hence the test in the loop.
    for (QPushButton *b : {cmdChannelUpdate, cmdSpan, cmdZero, cmdNSpan}) {
        if (b)
            buttons->addWidget(b);
    }
    grid->addLayout(buttons, 3, 0, 1, 2);
}

void AnalogWindow::addCjcOffsetRow(QGridLayout *grid, std::function<bool(QChar)> allowed)
{
    // The grid must already be installed on its frame, or there is no parent for the new controls.
    QWidget *frame = grid->parentWidget();
    txtNewCJC = newTextBox(frame, QStringLiteral("txtNewCJC"));
    limitTyping(*txtNewCJC, kCjcOffsetChars, std::move(allowed));
    // Wide enough for a temperature the module reports ("+025.00"), which may stand there.
    txtNewCJC->setMinimumWidth(
        txtNewCJC->fontMetrics().horizontalAdvance(QStringLiteral("+0000.00")) +
        2 * txtNewCJC->fontMetrics().averageCharWidth());
    lblCJCOffset = newLabel(frame, "lblCJCOffset", "CJC offset(-99.9 to 99.9'C :", txtNewCJC);
    lblCJCUnit = newLabel(frame, "lblCJCUnit", "'C", nullptr);
    // Read once before adding, because the first addWidget raises the count: with rows 0 to 2 in
    // use, all three controls go to row 3.
    const int row = grid->rowCount();
    grid->addWidget(lblCJCOffset, row, 0, 1, 2);
    grid->addWidget(txtNewCJC, row, 2);
    grid->addWidget(lblCJCUnit, row, 3);
}

// The frame is made and filled but not placed; the caller adds it to a layout.
QGroupBox *AnalogWindow::createCjcFrame(QWidget *parent)
{
    CJC = new QGroupBox(parent);
    CJC->setObjectName(QStringLiteral("CJC"));
    widgets::setFrameTitle(CJC, QStringLiteral("CJC"));
    txtCJCValue = newTextBox(CJC, QStringLiteral("txtCJCValue"), true);
    lblCJC = newLabel(CJC, "lblCJC", "CJC", txtCJCValue);
    auto *row = new QHBoxLayout(CJC);
    row->addWidget(lblCJC);
    row->addWidget(txtCJCValue);
    return CJC;
}

// ---------------------------------------------------------------------------------------------
// Reading replies and controls

std::optional<QString> AnalogWindow::maskOf(const protocol::Reply &reply)
{
    // Positions count from 1. In "!0105" characters 4 and 5 are "05", which becomes "00000101":
    // channels 0 and 2 enabled.
    const std::optional<QString> byte = reply.mid(4, 2);
    if (!reply.isAccepted() || !byte || !reply.hexByte(4))
        return std::nullopt;
    return HexToBin(byte->toUpper());
}

bool AnalogWindow::enabledInMask(int channel) const
{
    // The size test comes first, so an empty mask is never indexed. In "00000101" channel 2 is
    // read at index 5, a "1".
    return EnableMask.size() == kMaskBits && channel >= 0 && channel < kMaskBits &&
           EnableMask.at(kMaskBits - 1 - channel) == u'1';
}

std::optional<int> AnalogWindow::selectedChannel() const
{
    const int index = cboChannel->currentIndex();
    if (index < 0 || index >= m_channels.channels)
        return std::nullopt;
    return index;
}

std::optional<QString> AnalogWindow::selectedRangeCode() const
{
    const int index = cboRange->currentIndex();
    if (index < 0 || index >= int(m_channels.ranges.size()))
        return std::nullopt;
    return m_channels.ranges[size_t(index)].codeText();
}

void AnalogWindow::showRangeText(const QString &text)
{
    // findText gives -1 for a text that is not in the list, which clears the selection just as an
    // empty text does.
    cboRange->setCurrentIndex(text.isEmpty() ? -1 : cboRange->findText(text, Qt::MatchExactly));
}

std::optional<QString> AnalogWindow::rangeCodeOf(const protocol::Reply &reply)
{
    if (!reply.isAccepted() || !reply.hexByte(7))
        return std::nullopt;
    return reply.mid(7, 2);
}

std::optional<QString> AnalogWindow::dataField(int width) const
{
    const protocol::Reply r = reply();
    if (!r.isData())
        return std::nullopt;
    // left returns the whole field when it is shorter than width, so a caller may get fewer
    // characters than it asked for.
    return r.data(chk(), 2).left(width);
}

void AnalogWindow::restoreShownChannel()
{
    // With m_shownChannel at -1 this leaves the list with no entry selected.
    showChannelChoice(m_shownChannel);
}

DedicatedWindow::HandlerRun AnalogWindow::beginChoice(int c)
{
    // Shared so that each choice has an identity of its own: two held choices of channel 3 are
    // different objects, and the comparison below clears m_heldChoice only for the latest. The
    // handler's copy is the one that stays alive while the press is held; once that goes, the weak
    // pointer expires.
    const auto choice = std::make_shared<const int>(c);
    HandlerRun run = beginHandler([this, choice] {
        if (m_heldChoice.lock() == choice)
            m_heldChoice.reset(); // the list shows the latest choice from now on
        chooseChannel(*choice);
    });
    if (!run) {
        // Held (the list shows the frame's channel meanwhile), or the window closed, or its
        // port failed.
        if (heldPresses().holding())
            m_heldChoice = choice;
        // m_shownChannel still names the channel whose settings are in the frame, because a choice
        // changes it only after its run has begun.
        restoreShownChannel();
        return {};
    }
    // The frame goes over to channel c now: a range or enable state set while the choice was
    // held was set on the channel that the frame showed, and goes with it.
    takesEffectNow();
    // Needed for a choice that was held, since the list was put back meanwhile. m_shownChannel is
    // not touched here; chooseChannel has to set it.
    showChannelChoice(c);
    return run;
}

bool AnalogWindow::eventFilter(QObject *watched, QEvent *event)
{
    // While a choice waits, the list shows another channel than the one chosen last: a step
    // of the wheel or an arrow key goes on from the chosen one.
    const std::shared_ptr<const int> heldChoice = m_heldChoice.lock();
    // With no choice held, the list's own handling already starts from the right entry.
    if (watched != cboChannel || !heldChoice)
        return DedicatedWindow::eventFilter(watched, event);
    int step = 0;
    if (event->type() == QEvent::Wheel) {
        // A positive delta means the wheel was turned up, towards the previous entry. A purely
        // sideways turn gives 0 and is passed on.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        step = delta > 0 ? -1 : delta < 0 ? 1 : 0;
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys may carry the keypad modifier. With any other modifier, as in Alt+Down, which
        // opens the pop-up, the key goes on to the list.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left)
                step = -1;
            else if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right)
                step = 1;
        }
    }
    if (step == 0)
        return DedicatedWindow::eventFilter(watched, event);
    // If the frame shows channel 0 and channel 3 is held, Down chooses 4, where the list itself
    // would go to 1.
    const int next = *heldChoice + step;
    if (next >= 0 && next < cboChannel->count())
        chooseChannel(next);
    // Taken even when the step would leave the list, for otherwise the list would step from the
    // channel it shows.
    event->accept();
    return true;
}

void AnalogWindow::showChannelChoice(int c)
{
    // Blocked so that no slot takes the window's own selection for a change made by the user.
    const QSignalBlocker blocker(cboChannel);
    cboChannel->setCurrentIndex(c);
}

// ---------------------------------------------------------------------------------------------
// Channel commands

std::optional<bool> AnalogWindow::sendEnable(int channel, bool enable)
{
    if (EnableMask.size() != kMaskBits || channel < 0 || channel >= kMaskBits)
        return std::nullopt;
    // The other bits go back to the module as the last read left them.
    const qsizetype bit = kMaskBits - 1 - channel;
    const QChar state = enable ? u'1' : u'0';
    // Works on a copy, so EnableMask stays as read until the module accepts. Enabling channel 1 in
    // "00000101" sets index 6 and gives "00000111", hex 07.
    QString bits = EnableMask;
    bits[bit] = state;
    // Window messages run during the exchange and a new load empties EnableMask, so its size is
    // tested again before the bit is stored.
    send(u'$', QLatin1Char('5') + BinToHex(bits));
    if (!reply().isAccepted())
        return false;
    // The byte follows the module: a refused or unanswered command leaves it as the module
    // has it, so that the next channel's write does not carry this change with it.
    if (EnableMask.size() == kMaskBits)
        EnableMask[bit] = state;
    return true;
}

std::optional<bool> AnalogWindow::sendRange(int channel, const std::optional<QString> &code)
{
    if (!code)
        return std::nullopt;
    // Channel 3 with code "08" gives "7C3R08". The channel goes in as given, so the caller must
    // pass a valid one.
    send(u'$', QStringLiteral("7C%1R").arg(channel) + *code);
    return reply().isAccepted();
}

// ---------------------------------------------------------------------------------------------
// Calibration

QString AnalogWindow::calibrationReference(Calibration kind, const RangeEntry *entry) const
{
    if (!entry)
        return {};
    // A string_view need not end in a null character, so its length is passed along. Zero and
    // NegativeSpan both take the entry's second reference.
    const std::string_view reference = kind == Calibration::Span ? entry->span : entry->second;
    return QString::fromLatin1(reference.data(), qsizetype(reference.size()));
}

QString AnalogWindow::calibrationTitle(Calibration kind) const
{
    // NegativeSpan shares the span title here; only calibrationResultBox words it differently.
    return latin1(m_channels.calibrationTitle) + (kind == Calibration::Zero
                                                      ? QStringLiteral(" Zero Calibration")
                                                      : QStringLiteral(" Span Calibration"));
}

void AnalogWindow::calibrationResultBox(Calibration kind, bool success) const
{
    QString what = QStringLiteral("Span Calibration");
    if (kind == Calibration::Zero)
        what = QStringLiteral("Zero Calibration");
    else if (kind == Calibration::NegativeSpan)
        what = QStringLiteral("Negative Gain Calibration");
    if (success) {
        successBox(what + QStringLiteral(" is successful!"));
        return;
    }
    const QString title = what + QStringLiteral(" is invalid");
    windowBox(title + u'!', platform::MsgIcon::Critical, title);
}

DedicatedWindow::Outcome AnalogWindow::calibrate(Calibration kind, int channel,
                                                 const QString &reference)
{
    // arg applies to the last literal only, so a percent sign in the reference is left alone.
    // Reference "10 V" and channel 2 give "Please apply 10 V to Channel 2".
    const QString prompt =
        QStringLiteral("Please apply ") + reference + QStringLiteral(" to Channel %1").arg(channel);
    const platform::MsgResult answer = windowBox(prompt, platform::MsgButtons::OkCancel,
                                                 platform::MsgIcon::None, calibrationTitle(kind));
    // Tested before the answer, because the window can close while the question is open and the
    // answer then no longer counts.
    if (halted())
        return Outcome::Stopped;
    if (answer != platform::MsgResult::Ok)
        return Outcome::NotSent;
    // The letter picks the command: for channel 3, span sends "0C3", zero "1C3" and negative span
    // "NC3".
    QChar letter = u'0';
    if (kind == Calibration::Zero)
        letter = u'1';
    else if (kind == Calibration::NegativeSpan)
        letter = u'N';
    send(u'$', letter + QStringLiteral("C%1").arg(channel));
    if (halted())
        return Outcome::Stopped;
    // Read before the result box opens, so that the outcome returned is the one the box reports,
    // whatever runs while it is open.
    const bool accepted = reply().isAccepted();
    calibrationResultBox(kind, accepted);
    return accepted ? Outcome::Success : Outcome::Failure;
}
