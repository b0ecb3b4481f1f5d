#include "devicewindows/k348p/FormK348P.h"

#include "devicewindows/channels/SettingFields.h"
#include "devicewindows/channels/StatusPictures.h"
#include "devicewindows/template/AddressKeyFilter.h"
#include "widgets/FrameTitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace devicewindows;
using devicewindows::pictures::Wiring;

namespace {

constexpr int kValueWidth = 7;
constexpr int kWatchdogDigits = 4;
constexpr int kPollPauseMs = 100;   // between the enable and the open-wire read
constexpr int kUpdatePauseMs = 200; // between the general Update's commands
const QString kOffsetReset = QStringLiteral("+0000");

constexpr quint32 kIntegrationBit = 0x80;
constexpr quint32 kChecksumBit = 0x40;
constexpr quint32 kFormatBits = 0x03;

const ChannelFrameRow &k348pChannels()
{
    static const ChannelFrameRow row{
        .ranges = k348pRanges(),
        .calibrationTitle = "Zolt-K348+",
    };
    return row;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isOffsetCharacter(QChar c)
{
    return isDigit(c) || c == u'+' || c == u'-' || c == u'.';
}

QComboBox *list(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setCurrentIndex(-1); // until the module's setting is read
    return box;
}

} // namespace

FormK348P::FormK348P(QWidget *owner)
    : CachedChannelWindow(*windowRow(u"K348P"), k348pChannels(), owner)
{
}

// ---------------------------------------------------------------------------------------------
// Controls

void FormK348P::addGeneralControls(QGridLayout *grid)
{
    QWidget *frame = grid->parentWidget();
    QStringList ranges;
    for (const RangeEntry &entry : k348pAllChannelRanges())
        ranges << entry.textText();
    cboAllChannelRange = list(frame, "cboAllChannelRange", ranges);
    cboIntetime =
        list(frame, "cboIntetime", {QStringLiteral("50ms (60Hz)"), QStringLiteral("60ms (50Hz)")});
    CmbDataFormat = list(frame, "CmbDataFormat",
                         {QStringLiteral("Engineering units"), QStringLiteral("% of FSR"),
                          QStringLiteral("two's complement of hexadecimal")});
    lblAllChannelRange =
        newLabel(frame, "lblAllChannelRange", "All Channel Input Range:", cboAllChannelRange);
    lblIntetime = newLabel(frame, "lblIntetime", "Integration Time", cboIntetime);
    lblDataFormat = newLabel(frame, "lblDataFormat", "&Data format :", CmbDataFormat);
    for (auto [label, box] :
         {std::pair{lblAllChannelRange, cboAllChannelRange}, std::pair{lblIntetime, cboIntetime},
          std::pair{lblDataFormat, CmbDataFormat}}) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1, 1, 2);
    }
    addWatchdogRow(grid, QStringLiteral("0.1sec"), isDigit);
    addCjcOffsetRow(grid, isOffsetCharacter);
    installKeyPress(*txtNewWDT, [this](int &KeyAscii) { txtNewWDT_KeyPress(KeyAscii); });
    installKeyPress(*txtNewCJC, [this](int &KeyAscii) { txtNewCJC_KeyPress(KeyAscii); });
}

void FormK348P::addPanelPictures(int channel, QGridLayout *grid)
{
    // Three pictures in one place; the poll shows one of them.
    const QString number = QString::number(channel);
    auto picture = [&](const char *name, Wiring which) {
        auto *label = new QLabel(grid->parentWidget());
        label->setObjectName(QLatin1String(name) + u'_' + number);
        label->setPixmap(pictures::wiring(which));
        label->setVisible(which == Wiring::Normal);
        grid->addWidget(label, 0, 1, Qt::AlignRight);
        return label;
    };
    Image1 << picture("Image1", Wiring::Open);
    Image2 << picture("Image2", Wiring::Disabled);
    Image3 << picture("Image3", Wiring::Normal);
}

void FormK348P::clearPictures()
{
    Image1.clear();
    Image2.clear();
    Image3.clear();
    Image4.clear();
    lblHint.clear();
}

void FormK348P::addLowerFrames(QHBoxLayout *lower)
{
    QWidget *surface = AI->parentWidget();
    Frame1 = new QGroupBox(surface);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    widgets::setFrameTitle(Frame1, QStringLiteral("Hint"));
    auto *grid = new QGridLayout(Frame1);
    const std::array<std::pair<Wiring, const char *>, 3> legend{
        std::pair{Wiring::Disabled, "This channel is disabled."},
        std::pair{Wiring::Normal, "This channel is normal operating."},
        std::pair{Wiring::Open, "This channel is opening wire."},
    };
    for (int i = 0; i < 3; ++i) {
        auto *image = new QLabel(Frame1);
        image->setObjectName(QStringLiteral("Image4_%1").arg(i));
        image->setPixmap(pictures::wiring(legend[size_t(i)].first));
        auto *text = newLabel(Frame1, "lblHint", legend[size_t(i)].second, nullptr);
        text->setObjectName(QStringLiteral("lblHint_%1").arg(i));
        grid->addWidget(image, i, 0);
        grid->addWidget(text, i, 1);
        Image4 << image;
        lblHint << text;
    }
    lower->addWidget(Frame1);
    lower->addWidget(createCjcFrame(surface), 0, Qt::AlignTop);
    lower->addStretch(1);
}

void FormK348P::txtNewWDT_KeyPress(int &KeyAscii)
{
    filterTypedKey(*txtNewWDT, KeyAscii, isDigit);
}

void FormK348P::txtNewCJC_KeyPress(int &KeyAscii)
{
    filterTypedKey(*txtNewCJC, KeyAscii, isOffsetCharacter);
}

// ---------------------------------------------------------------------------------------------
// Loading and the poll

bool FormK348P::readWatchdog(const protocol::Reply &reply)
{
    const std::optional<QString> watchdog = reply.mid(4, kWatchdogDigits);
    if (reply.isAccepted() && watchdog) {
        txtOldWDT->setText(*watchdog);
        if (mayFill(txtNewWDT)) // a value typed while the load read stays
            txtNewWDT->setText(txtOldWDT->text());
    }
    return true;
}

void FormK348P::readConfig(const protocol::Reply &reply)
{
    // Any code but a channel range's, "FF" included, is "Not use". A list the user chose from
    // while the load read keeps the user's choice.
    const std::optional<QString> type = reply.mid(4, 2);
    if (mayFill(cboAllChannelRange))
        cboAllChannelRange->setCurrentIndex(
            std::max(type ? indexOfCode(k348pAllChannelRanges(), *type) : 0, 0));
    if (const std::optional<quint8> format = reply.hexByte(8)) {
        const int dataFormat = int(*format & kFormatBits);
        if (dataFormat < CmbDataFormat->count() && mayFill(CmbDataFormat))
            CmbDataFormat->setCurrentIndex(dataFormat);
        if (mayFill(cboIntetime))
            cboIntetime->setCurrentIndex(*format & kIntegrationBit ? 1 : 0);
    }
}

bool FormK348P::readColdJunction(const protocol::Reply &reply)
{
    if (reply.isData()) {
        txtCJCValue->setText(reply.data(chk(), 2).left(kValueWidth));
        // The offset box starts at no offset, not at the module's stored one (unless the user
        // typed one while the load read).
        if (mayFill(txtNewCJC))
            txtNewCJC->setText(kOffsetReset);
    }
    return true;
}

void FormK348P::InitialRange()
{
    for (int i = 0; i < channels().channels; ++i) {
        send(u'#', QString::number(i));
        if (halted())
            return;
        if (const std::optional<QString> value = dataField(kValueWidth)) {
            const RangeEntry *range = rangeOfText(txtRange[i]->text());
            txtvalue[i]->setText(*value + (range ? range->unitText() : QString()));
        }
    }
    send(u'$', QStringLiteral("6"));
    if (halted())
        return;
    if (const std::optional<QString> mask = maskOf(reply())) {
        EnableMask = *mask;
        // The poll greys a disabled channel; only the channel Update makes one usable again.
        for (int i = 0; i < channels().channels; ++i) {
            if (!enabledInMask(i)) {
                txtvalue[i]->setEnabled(false);
                txtRange[i]->setEnabled(false);
            }
        }
    }
    eventPause(kPollPauseMs);
    if (halted())
        return;
    send(u'$', QStringLiteral("B"));
    if (halted())
        return;
    if (const std::optional<QString> wires = maskOf(reply())) {
        for (int i = 0; i < channels().channels; ++i)
            showWiring(i, wires->at(7 - i) == u'1');
    }
    send(u'$', QStringLiteral("3"));
    if (halted())
        return;
    if (const std::optional<QString> temperature = dataField(kValueWidth))
        txtCJCValue->setText(*temperature);
    send(u'$', QStringLiteral("Y"));
    if (halted())
        return;
    const protocol::Reply r = reply();
    const std::optional<QString> watchdog = r.mid(4, kWatchdogDigits);
    if (r.isAccepted() && watchdog)
        txtOldWDT->setText(*watchdog);
}

void FormK348P::showWiring(int channel, bool open)
{
    // The window's own record of the enabled channels decides, not the poll's enable byte.
    const bool enabled = EnableState[channel];
    Image1[channel]->setVisible(enabled && open);
    Image2[channel]->setVisible(!enabled);
    Image3[channel]->setVisible(enabled && !open);
}

// ---------------------------------------------------------------------------------------------
// The channel frame

void FormK348P::InitialChannel()
{
    if (!beginLoadStep())
        return;
    pumpOnce();
    if (halted())
        return;
    for (int i = 0; i < channels().channels; ++i) {
        send(u'$', QStringLiteral("8C%1").arg(i));
        if (halted())
            return;
        const std::optional<QString> code = rangeCodeOf(reply());
        if (!code) {
            // The later channels, the enable byte and the first channel's display stay unread.
            endHandler();
            return;
        }
        const int index = indexOfCode(channels().ranges, *code);
        txtRange[i]->setText(index >= 0 ? channels().ranges[size_t(index)].textText() : QString());
        RangeText[i] = txtRange[i]->text();
    }
    send(u'$', QStringLiteral("6"));
    if (halted())
        return;
    if (const std::optional<QString> mask = maskOf(reply())) {
        EnableMask = *mask;
        for (int i = 0; i < channels().channels; ++i) {
            if (enabledInMask(i))
                EnableState[i] = true;
        }
    }
    showFirstChannel();
    showCachedChannel(0);
    endHandler();
}

void FormK348P::channelUpdate(const FrameAtPress &frame)
{
    const HandlerRun run = beginHandler([this, frame] { channelUpdate(frame); });
    if (!run)
        return;
    const std::optional<int> ch = frame.channel;
    const std::optional<bool> enable = frame.enable;
    pumpOnce();
    eventPause(kPollPauseMs);
    if (halted())
        return;
    if (!ch) {
        failureBox(QStringLiteral("Configuration is invalid!"));
        return;
    }
    if (frame.enableMark && enable) {
        // The enable state alone: a range chosen too waits for the next Update.
        const std::optional<bool> accepted = sendEnable(*ch, *enable);
        if (halted())
            return;
        if (!accepted.value_or(false)) {
            windowBox(QStringLiteral("Configuration channel status invalid!"),
                      platform::MsgIcon::Critical, QStringLiteral("Configuration is invalid"));
            if (accepted && frameShows(*ch) && mayFillEnableOption()) {
                // The module keeps the state it had, which the enable byte holds (the option
                // sent may have been that state already): the options show it again, and there
                // is no change left to send.
                showEnableOption(enabledInMask(*ch));
                EnableChanged.settle(frame.enableMark);
            }
            return;
        }
        // (A channel chosen meanwhile has shown its own state and cleared the mark.)
        EnableChanged.settle(frame.enableMark);
        EnableState[*ch] = *enable;
        showChannelEnabled(*ch, *enable);
    } else {
        if (!EnableState[*ch]) {
            windowBox(QStringLiteral("Please enable channel first!"), platform::MsgIcon::None,
                      QStringLiteral("Notice"));
            return;
        }
        const std::optional<bool> accepted = sendRange(*ch, frame.rangeCode);
        if (halted())
            return;
        if (!accepted.value_or(false)) {
            failureBox(QStringLiteral("Configuration is invalid!"));
            return;
        }
        txtRange[*ch]->setText(frame.rangeText);
        RangeText[*ch] = txtRange[*ch]->text();
    }
    successBox(QStringLiteral("Channel Setting is successful!"));
}

QString FormK348P::calibrationReference(Calibration kind, const RangeEntry *entry) const
{
    // A range the table does not know is zeroed at 0 mV too; it has no span reference.
    if (!entry && kind == Calibration::Zero)
        return QStringLiteral("0.00mV");
    return CachedChannelWindow::calibrationReference(kind, entry);
}

// ---------------------------------------------------------------------------------------------
// The general update

std::optional<QString> FormK348P::typeCode() const
{
    const int index = cboAllChannelRange->currentIndex();
    if (index < 0)
        return std::nullopt;
    const QString code = k348pAllChannelRanges()[size_t(index)].codeText();
    // The J and K types have always gone out in lower case; the module takes both.
    if (code == QLatin1String("0E") || code == QLatin1String("0F"))
        return code.toLower();
    return code;
}

std::optional<QString> FormK348P::formatByte() const
{
    const int integration = cboIntetime->currentIndex();
    const int format = CmbDataFormat->currentIndex();
    if (integration < 0 || format < 0)
        return std::nullopt;
    quint32 byte = quint32(format);
    if (integration == 1)
        byte |= kIntegrationBit;
    if (chkChecksum->isChecked())
        byte |= kChecksumBit;
    return QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

void FormK348P::takeGeneralPress(GeneralPress &press) const
{
    press.ownText = txtNewCJC->text();
}

// After the configuration command, accepted or not, the watchdog and the offset are written
// too, as the frame showed them at the press; one box reports the last step that failed.
DedicatedWindow::Outcome FormK348P::afterConfiguration(Outcome outcome, const GeneralPress &press)
{
    QString failure;
    if (outcome == Outcome::Success) {
        // Every channel now has the range of all channels that the command carried.
        const QString type = press.fields ? press.fields->type : QString();
        const int entry = indexOfCode(k348pAllChannelRanges(), type.toUpper());
        if (entry >= 0 && type.toUpper() != QLatin1String("FF")) {
            const QString text = k348pAllChannelRanges()[size_t(entry)].textText();
            for (int i = 0; i < channels().channels; ++i) {
                RangeText[i] = text;
                txtRange[i]->setText(text);
            }
        }
    } else {
        failure = QStringLiteral("Configuration is invalid!");
    }

    eventPause(kUpdatePauseMs);
    if (halted())
        return Outcome::Stopped;
    const QString wdtFailure = QStringLiteral("Configuration of WDT is invalid!");
    if (const std::optional<QString> w = watchdogField(press.watchdogText)) {
        // Address is the one in use: the new one only when the module took it.
        send(u'$', QLatin1Char('X') + *w);
        if (halted())
            return Outcome::Stopped;
        if (!reply().isAccepted())
            failure = wdtFailure;
        else if (mayFill(txtNewWDT))
            txtNewWDT->setText(*w); // a value typed since stays for the next Update
    } else {
        failure = wdtFailure; // an empty box (a failed read at load) sends nothing
    }

    eventPause(kUpdatePauseMs);
    if (halted())
        return Outcome::Stopped;
    const QString cjcFailure = QStringLiteral("Configuration of CJC is invalid!");
    if (const std::optional<QString> offset = cjcOffsetField(press.ownText)) {
        send(u'$', QLatin1Char('9') + *offset);
        if (halted())
            return Outcome::Stopped;
        if (!reply().isAccepted()) {
            // The module keeps the offset it had: the one typed stays for the next Update.
            failure = cjcFailure;
        } else if (mayFill(txtNewCJC)) {
            // The offset is applied: the box starts again from no offset, unless one was typed
            // since the press.
            txtNewCJC->setText(kOffsetReset);
        }
    } else {
        failure = cjcFailure;
    }

    if (failure.isEmpty())
        return Outcome::Success;
    windowBox(failure, platform::MsgIcon::Critical, QStringLiteral("Configuration is invalid"));
    return Outcome::Failure;
}
