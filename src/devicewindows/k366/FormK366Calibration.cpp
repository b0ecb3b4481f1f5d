#include "devicewindows/k366/FormK366Calibration.h"

#include "app/FormMain.h"
#include "devicewindows/template/OwnPort.h"
#include "platform/CommPort.h"
#include "platform/Dialogs.h"
#include "protocol/Conversions.h"
#include "protocol/K366Codes.h"
#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"
#include "widgets/FrameTitle.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kReadBackMs = 400;
constexpr int kReplyTimeoutMs = 100;
constexpr int kPauseMs = 20;        // the message pause before a button's commands
constexpr int kCloseSettleMs = 400; // the wait of Exit and of the close before the port closes

QLineEdit *shownBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

QLabel *caption(QWidget *parent, const char *name, const char *text, QWidget *buddy)
{
    auto *label = new QLabel(QLatin1String(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QLatin1String(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

FormK366Calibration::FormK366Calibration(QWidget *owner) : SingleForm(owner)
{
    setObjectName(QStringLiteral("FormK366Calibration"));
    setModal(true);
}

void FormK366Calibration::createControls(QWidget *surface)
{
    setWindowTitle(QStringLiteral("FormK366Calibration"));
    MSComm1 = new platform::CommPort(surface);
    Timer1 = new QTimer(surface);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kReadBackMs);
    connect(Timer1, &QTimer::timeout, this, &FormK366Calibration::Timer1_Timer);

    Frame3 = new QGroupBox(surface);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    widgets::setFrameTitle(Frame3, QStringLiteral("General"));
    channel = shownBox(Frame3, "channel");
    value = shownBox(Frame3, "value");
    CoeffientText = shownBox(Frame3, "CoeffientText");
    lblChannel = caption(Frame3, "lblChannel", "Channel :", channel);
    lblValue = caption(Frame3, "lblValue", "Value :", value);
    lblCoefficient = caption(Frame3, "lblCoefficient", "Coefficient(-128 to +127)", CoeffientText);
    Command2 = button(Frame3, "Command2", "+10");
    Command3 = button(Frame3, "Command3", "+1");
    Command4 = button(Frame3, "Command4", "-1");
    Command5 = button(Frame3, "Command5", "-10");

    auto *grid = new QGridLayout(Frame3);
    grid->addWidget(lblChannel, 0, 0);
    grid->addWidget(channel, 0, 1, 1, 3);
    grid->addWidget(lblValue, 1, 0);
    grid->addWidget(value, 1, 1, 1, 3);
    grid->addWidget(lblCoefficient, 2, 0);
    grid->addWidget(CoeffientText, 2, 1, 1, 3);
    auto *steps = new QHBoxLayout;
    for (QPushButton *b : {Command2, Command3, Command4, Command5})
        steps->addWidget(b);
    grid->addLayout(steps, 3, 0, 1, 4);

    Command1 = button(surface, "Command1", "Update");
    exit = button(surface, "exit", "Exit");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(surface);
    layout->addWidget(Frame3);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &FormK366Calibration::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormK366Calibration::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormK366Calibration::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FormK366Calibration::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FormK366Calibration::Command5_Click);
    connect(exit, &QPushButton::clicked, this, &FormK366Calibration::exit_Click);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void FormK366Calibration::Form_Load()
{
    Timer1->stop();
    Instring.clear();
    m_reading = false;
    m_port = {};
    CoeffientText->setText(cal);
    channel->setText(QStringLiteral("CH") + QString::number(ChannelValue + 1));
    const FormMain *main = FormMain::instance();
    DeviceStatus = main ? main->DeviceStatus : QString();
    m_heldPresses.drop();
    // A port that does not open shows its one box; the dialog reads nothing back until the
    // user acts.
    m_portFailed = !openPort();
    DialogActive = true;
    value->setText(currentK366 ? QStringLiteral("20") : QStringLiteral("4"));
    if (!m_portFailed)
        Timer1->start();
}

void FormK366Calibration::closePort()
{
    Timer1->stop();
    DialogActive = false;
    m_heldPresses.drop();
    // The dialog goes at once; the module finishes what it was doing before the port goes, and
    // the windows stay responsive meanwhile (a close request that comes now finds the dialog
    // closing already).
    hide();
    devicewindows::messagePause(kCloseSettleMs, [] { return true; });
    if (MSComm1->portOpen())
        MSComm1->setPortOpen(false);
}

void FormK366Calibration::exit_Click()
{
    closePort();
    close();
}

void FormK366Calibration::Form_Unload()
{
    closePort();
}

// ---------------------------------------------------------------------------------------------
// The exchange

void FormK366Calibration::trans(const QString &str, bool CHKsum)
{
    Instring.clear();
    const devicewindows::OwnPortReply result = devicewindows::ownPortExchange(
        *MSComm1, m_port, str, aa(), CHKsum, kReplyTimeoutMs, [this] { return DialogActive; });
    if (result.portError)
        portFailed(result.portError);
    else
        Instring = result.reply;
}

bool FormK366Calibration::openPort()
{
    const int error = devicewindows::openOwnPort(*MSComm1, protocol::NodeKey(DeviceStatus).port(),
                                                 BBBB + QStringLiteral(",N,8,1"));
    if (error == 0)
        return true;
    portFailed(error);
    return false;
}

void FormK366Calibration::portFailed(int error)
{
    // The read-back and the button that met it end here; only the user starts them again.
    m_portFailed = true;
    Timer1->stop();
    // The presses held on the port would only meet the fault again, each with a box of its
    // own: they go with it, and so do those made while its box is up. The user's next press
    // tries the port again.
    m_heldPresses.drop();
    devicewindows::ownPortFailed(*MSComm1, error, *this);
    m_heldPresses.drop();
}

QString FormK366Calibration::aa() const
{
    return protocol::NodeKey(DeviceStatus).isInit() ? QStringLiteral("00") : Address;
}

bool FormK366Calibration::chk() const
{
    return !protocol::NodeKey(DeviceStatus).isInit() && Checksum;
}

std::optional<QString> FormK366Calibration::channelDigit() const
{
    const QString shown = channel->text();
    const QChar number = shown.size() == 3 ? shown.at(2) : QChar();
    if (number < u'1' || number > u'4')
        return std::nullopt;
    return QString(QChar(number.unicode() - 1));
}

void FormK366Calibration::box(const QString &prompt) const
{
    platform::windowMsgBox([this] { return !halted(); }, prompt, platform::MsgButtons::Ok,
                           platform::MsgIcon::None, QString());
}

void FormK366Calibration::sendForChannel(QChar letter, const QString &rest)
{
    const std::optional<QString> digit = channelDigit();
    if (!digit) {
        Instring.clear();
        return;
    }
    trans(u'$' + aa() + letter + u'C' + *digit + rest, chk());
}

// ---------------------------------------------------------------------------------------------
// The read-back and the buttons

void FormK366Calibration::Timer1_Timer()
{
    // Not inside a button's action, an exchange or a box, nor before the presses held
    // meanwhile: the next tick reads.
    if (halted() || m_heldPresses.busy() || m_heldPresses.holding())
        return;
    m_reading = true;
    ReadCalibrationOutput();
    m_reading = false;
    m_heldPresses.release();
}

void FormK366Calibration::ReadCalibrationOutput()
{
    sendForChannel(u'6');
    if (halted())
        return;
    if (const std::optional<QString> shown = protocol::outputValueField(protocol::Reply(Instring)))
        value->setText(*shown);
}

commlink::Action FormK366Calibration::beginButton(std::function<void()> again)
{
    if (!DialogActive)
        return {};
    commlink::Action action =
        m_heldPresses.begin(devicewindows::unlessClosedFirst(
                                *this, [this] { return DialogActive; }, std::move(again)),
                            protocol::NodeKey(DeviceStatus).port());
    if (!action)
        return {};
    // The user acts: a port that failed is tried again; one that still fails has shown its
    // box, and the button does nothing.
    if (!MSComm1->portOpen() && !openPort())
        return {};
    m_portFailed = false;
    Timer1->stop();
    action.atEnd([this] { endButton(); });
    devicewindows::messagePause(kPauseMs, [this] { return DialogActive; });
    if (!DialogActive)
        return {};
    return action;
}

void FormK366Calibration::endButton()
{
    if (DialogActive && !m_portFailed && MSComm1->portOpen())
        Timer1->start();
    m_heldPresses.release();
}

void FormK366Calibration::step(int delta)
{
    const commlink::Action run = beginButton([this, delta] { step(delta); });
    if (!run)
        return;
    // The coefficient as shown; a text that is no number counts as 0, as the old Val() read it.
    const int shown = int(std::clamp(leadingValue(CoeffientText->text()), -1000.0, 1000.0));
    const int next = shown + delta;
    if (next > protocol::kTrimCoefficientLimit || next < -protocol::kTrimCoefficientLimit)
        return; // beyond the coefficient's range: nothing is sent
    sendForChannel(
        u'3',
        QStringLiteral("%1").arg(protocol::trimByte(delta), 2, 16, QLatin1Char('0')).toUpper());
    if (halted())
        return;
    if (protocol::Reply(Instring).isAccepted())
        CoeffientText->setText(protocol::trimCoefficientText(next));
    else
        box(QStringLiteral("Calibration Error"));
}

void FormK366Calibration::Command1_Click()
{
    const commlink::Action run = beginButton([this] { Command1_Click(); });
    if (!run)
        return;
    sendForChannel(currentK366 ? u'1' : u'0');
    if (halted())
        return;
    const std::optional<QString> digit = channelDigit();
    const QString number = digit ? QString::number(digit->toInt() + 1) : QString();
    box(QStringLiteral("Apply ") + (currentK366 ? QStringLiteral("20") : QStringLiteral("4")) +
        QStringLiteral("mA Calibration for Channel ") + number +
        (protocol::Reply(Instring).isAccepted() ? QStringLiteral(" Successfully")
                                                : QStringLiteral(" Failed")));
}
