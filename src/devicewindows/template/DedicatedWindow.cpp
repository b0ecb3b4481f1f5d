#include "devicewindows/template/DedicatedWindow.h"

#include "app/FormMain.h"
#include "devicewindows/template/AddressKeyFilter.h"
#include "devicewindows/template/OwnPort.h"
#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/Dialogs.h"
#include "protocol/CodeTables.h"
#include "protocol/NodeKey.h"
#include "widgets/FrameTitle.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace devicewindows;

namespace {

// The window's own baud list: index i is baud code i + 3, as in the main window's list, but
// written the way these windows have always written it (ten characters each).
constexpr std::array<const char *, 8> kBaudItems{"1200   bps", "2400   bps", "4800   bps",
                                                 "9600   bps", "19.2K  bps", "38.4K  bps",
                                                 "57.6K  bps", "115.2K bps"};
constexpr int kFirstBaudCode = 3;
constexpr quint32 kChecksumBit = 0x40; // of the format byte
constexpr int kWatchdogDigits = 4;

// Each wait of the window's exchange, unless the row takes the main window's time-out.
constexpr int kReplyTimeoutMs = 100;

QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), qsizetype(view.size()));
}

QChar letterOf(GeneralRead read)
{
    switch (read) {
    case GeneralRead::Watchdog:
        return u'Y';
    case GeneralRead::Config:
        return u'2';
    case GeneralRead::ColdJunction:
        return u'3';
    case GeneralRead::Firmware:
        return u'F';
    }
    return u'F';
}

// A hexadecimal address as the window shows it in decimal: at least two digits.
QString decimalAddress(const QString &hex)
{
    const std::optional<quint32> value = protocol::parseHexText(hex);
    if (!value)
        return {};
    return QString::number(*value).rightJustified(2, u'0');
}

} // namespace

QLabel *DedicatedWindow::newLabel(QWidget *parent, const char *name, std::string_view caption,
                                  QWidget *buddy)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text(caption));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLineEdit *DedicatedWindow::newTextBox(QWidget *parent, const QString &name, bool readOnly)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    if (readOnly) {
        // What the module reports: selectable, but the Tab key passes it by.
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::ClickFocus);
    }
    return box;
}

DedicatedWindow::DedicatedWindow(const WindowRow &row, QWidget *owner)
    : DeviceWindow(text(row.model), owner), m_row(row)
{
}

// ---------------------------------------------------------------------------------------------
// Controls

void DedicatedWindow::createControls(QWidget *surface)
{
    setWindowTitle(text(m_row.caption));
    MSComm = new platform::CommPort(surface);
    tmrTimer = new QTimer(surface);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setInterval(m_row.timerMs);
    connect(tmrTimer, &QTimer::timeout, this, &DedicatedWindow::tmrTimer_Timer);

    auto *layout = new QVBoxLayout(surface);
    setUpGeneralFrame(surface);
    layout->addWidget(General);
    createDataArea(layout);
    watchUserChanges(surface);

    if (m_row.timerAtCreation)
        tmrTimer->start();
}

void DedicatedWindow::setUpGeneralFrame(QWidget *surface)
{
    General = new QGroupBox(surface);
    General->setObjectName(QStringLiteral("General"));
    widgets::setFrameTitle(General, QStringLiteral("General Setting"));

    txtOldAddress = newTextBox(General, QStringLiteral("txtOldAddress"), true);
    txtNewAddress = newTextBox(General, QStringLiteral("txtNewAddress"));
    cboBaudRate = new QComboBox(General);
    cboBaudRate->setObjectName(QStringLiteral("cboBaudRate"));
    for (const char *item : kBaudItems)
        cboBaudRate->addItem(QString::fromLatin1(item));
    cboBaudRate->setCurrentIndex(-1); // nothing is chosen until the module's rate is read
    chkChecksum = new QCheckBox(text(m_row.general.checksum), General);
    chkChecksum->setObjectName(QStringLiteral("chkChecksum"));
    txtFirmware = newTextBox(General, QStringLiteral("txtFirmware"), true);
    cmdGeneralUpdate = new QPushButton(QStringLiteral("Update"), General);
    cmdGeneralUpdate->setObjectName(text(m_row.updateButton));
    cmdGeneralUpdate->setAutoDefault(false);

    lblAddress = newLabel(General, "lblAddress", m_row.general.address, txtOldAddress);
    Label1 = newLabel(General, "Label1", m_row.general.newAddress, txtNewAddress);
    lblBaudRate = newLabel(General, "lblBaudRate", m_row.general.baudRate, cboBaudRate);
    lblFirmware = newLabel(General, "lblFirmware", m_row.general.firmware, txtFirmware);

    auto *grid = new QGridLayout(General);
    grid->addWidget(lblAddress, 0, 0);
    grid->addWidget(txtOldAddress, 0, 1);
    grid->addWidget(txtNewAddress, 0, 2);
    grid->addWidget(Label1, 0, 3);
    grid->addWidget(lblBaudRate, 1, 0);
    grid->addWidget(cboBaudRate, 1, 1, 1, 2);
    if (m_row.general.checksumLabel.empty()) {
        grid->addWidget(chkChecksum, 1, 3);
    } else {
        lblChecksum = newLabel(General, "lblChecksum", m_row.general.checksumLabel, chkChecksum);
        const int row = grid->rowCount();
        grid->addWidget(lblChecksum, row, 0);
        grid->addWidget(chkChecksum, row, 1, 1, 2);
    }
    const int firmwareRow = grid->rowCount();
    grid->addWidget(lblFirmware, firmwareRow, 0);
    grid->addWidget(txtFirmware, firmwareRow, 1, 1, 2);
    addGeneralControls(grid);
    grid->addWidget(cmdGeneralUpdate, grid->rowCount(), 3);

    // The change flags: set by every change of the control's value, the program's own writes
    // included (the load clears them when it is done).
    if (m_row.generalSetters & SetByAddress)
        connect(txtNewAddress, &QLineEdit::textChanged, this,
                [this] { markChanged(GeneralChanged); });
    if (m_row.generalSetters & SetByChecksum || m_row.checksumChangedFlag)
        connect(chkChecksum, &QCheckBox::toggled, this, [this] {
            if (m_row.generalSetters & SetByChecksum)
                markChanged(GeneralChanged);
            if (m_row.checksumChangedFlag)
                markChanged(ChecksumChanged);
        });
    if (m_row.generalSetters & SetByBaudRate)
        connect(cboBaudRate, &QComboBox::currentIndexChanged, this,
                [this] { markChanged(GeneralChanged); });
    connect(cmdGeneralUpdate, &QPushButton::clicked, this,
            &DedicatedWindow::cmdGeneralUpdate_Click);
    installAddressKeyFilter(*txtNewAddress,
                            [this](int &KeyAscii) { txtNewAddress_KeyPress(KeyAscii); });
}

void DedicatedWindow::watchUserChanges(QWidget *surface)
{
    m_userChanges.forgetControls();
    commlink::watchControlChanges(this, surface, [this](QObject *control) {
        if (changeByUser())
            m_userChanges.changed(control);
    });
}

bool DedicatedWindow::mayFill(const QObject *control) const
{
    return changeByUser() || !m_userChanges.changedSincePress(control);
}

// ---------------------------------------------------------------------------------------------
// Loading and closing

void DedicatedWindow::Form_Load()
{
    bool_ = true;
    Busy = false;
    Instring.clear(); // nothing of an earlier opening passes for a reply of this one
    m_portFailed = false;
    m_loaded = false;
    m_port = {};
    m_heldPresses.drop();
    takeHandOver();
    // This opening's module, before anything can be sent: its address and checksum use come
    // from its key, whatever an earlier opening (of another module, perhaps) left.
    fillGeneralFromKey();
    if (!openPort())
        return; // the load runs at the user's next action in the window
    // The opening is the load's press: what the user changes from here on stays.
    m_userChanges.pressedNow();
    runLoad();
}

void DedicatedWindow::runLoad()
{
    m_loading = true;
    m_loadLevel = platform::messageLevel();
    for (const LoadStep step : m_row.load) {
        runLoadStep(step);
        if (halted()) {
            m_loading = false;
            m_heldPresses.release();
            return;
        }
    }
    m_loading = false;
    m_loaded = true;
    // The load's own writes into the controls set the flags: nothing was changed but what the
    // user changed while the load read (window messages run in its waits), which stays marked.
    clearLoadMark(GeneralChanged);
    clearLoadMark(ChecksumChanged);
    clearLoadFlags();
    tmrTimer->start();
    m_heldPresses.release();
}

bool DedicatedWindow::openPort()
{
    const int error = openOwnPort(*MSComm, commPort(), portSettings());
    if (error == 0)
        return true;
    // Nothing is read and nothing polled: the window shows what it has until the user acts.
    portFailed(error);
    return false;
}

void DedicatedWindow::runLoadStep(LoadStep step)
{
    switch (step) {
    case LoadStep::Setup:
        initialSetup();
        break;
    case LoadStep::General:
        InitialGeneral();
        break;
    case LoadStep::Poll:
        runPoll();
        break;
    case LoadStep::Ranges:
        initialRanges();
        break;
    case LoadStep::Channel:
        initialChannel();
        break;
    }
}

void DedicatedWindow::Form_Unload()
{
    tmrTimer->stop();
    if (MSComm->portOpen())
        MSComm->setPortOpen(false);
    bool_ = false;
    m_heldPresses.drop();
}

// ---------------------------------------------------------------------------------------------
// The exchange

void DedicatedWindow::trans(const QString &str, bool CHKsum)
{
    // No earlier reply may pass for this command's, whatever happens below.
    Instring.clear();
    m_sent = false;
    if (!bool_ || m_port.exchanging || !MSComm->portOpen())
        return;
    int timeoutMs = kReplyTimeoutMs;
    if (m_row.mainTimeout) {
        FormMain *main = FormMain::instance();
        const std::optional<int> timeout = main ? main->replyTimeout() : std::nullopt;
        if (!timeout)
            return;
        timeoutMs = *timeout;
    }
    // Only to the window's own address, whatever the command: the address the module has now.
    const OwnPortReply result =
        ownPortExchange(*MSComm, m_port, str, aa(), CHKsum, timeoutMs, [this] { return bool_; });
    m_sent = result.sent;
    if (result.portError)
        portFailed(result.portError);
    else
        Instring = result.reply;
}

void DedicatedWindow::portFailed(int error)
{
    // The poll and the handler that met it end here; only the user starts them again. The
    // window is marked before the box shows: a tick during the box sends nothing.
    m_portFailed = true;
    tmrTimer->stop();
    m_heldPresses.drop();
    ownPortFailed(*MSComm, error, *this);
    // The handler that met the fault sends nothing more on its way out. The presses held on
    // the port would only meet the fault again, each with a box of its own: they go with it,
    // and so do those made while its box is up. The user's next press tries the port again.
    Busy = false;
    m_heldPresses.drop();
}

bool DedicatedWindow::isInit() const
{
    return protocol::NodeKey(WindowKey).isInit();
}

QString DedicatedWindow::aa() const
{
    return isInit() ? QStringLiteral("00") : Address;
}

bool DedicatedWindow::chk() const
{
    return !isInit() && Checksum;
}

void DedicatedWindow::send(QChar lead, const QString &body)
{
    trans(lead + aa() + body, chk());
}

void DedicatedWindow::eventPause(int ms)
{
    messagePause(ms, [this] { return bool_; });
}

void DedicatedWindow::pumpOnce()
{
    platform::clock().pumpMessages();
}

// ---------------------------------------------------------------------------------------------
// The poll

void DedicatedWindow::tmrTimer_Timer()
{
    // Skipped inside an action of the window, an exchange, a poll or a box, and while presses
    // wait to be carried out: the next tick polls.
    if (!bool_ || !m_loaded || m_portFailed || m_heldPresses.busy() || m_heldPresses.holding())
        return;
    if (m_row.gate == PollGate::BusyTest && Busy)
        return;
    runPoll();
}

void DedicatedWindow::runPoll()
{
    m_polling = true;
    poll();
    m_polling = false;
    m_heldPresses.release();
}

DedicatedWindow::HandlerRun DedicatedWindow::beginHandler(std::function<void()> again)
{
    if (!bool_)
        return {};
    // The press's moment, as far as the user's changes go: a held press carries its own.
    UserChanges::Press press =
        m_userChanges.press(m_heldPresses.actionCodeRuns(), std::move(again));
    commlink::Action action =
        m_heldPresses.begin(unlessClosedFirst(
                                *this, [this] { return bool_; }, std::move(press.carryOut)),
                            commPort());
    if (!action)
        return {};
    m_userChanges.begun(press);
    // The user acts: a port that failed is tried again; one that still fails has shown its
    // box, and the handler does nothing.
    if (!MSComm->portOpen() && !openPort())
        return {};
    m_portFailed = false;
    if (!m_loaded) {
        // The port failed at opening: the press loads the window, as the opening would have.
        runLoad();
        return {};
    }
    if (!beginLoadStep())
        return {};
    action.atEnd([this] { endHandler(); });
    return action;
}

bool DedicatedWindow::beginLoadStep()
{
    if (!bool_ || portInUse() || !MSComm->portOpen())
        return false;
    Busy = true;
    if (m_row.gate == PollGate::StopTimer)
        tmrTimer->stop();
    return true;
}

void DedicatedWindow::endHandler()
{
    Busy = false;
    if (bool_ && m_loaded && !m_portFailed && MSComm->portOpen())
        tmrTimer->start();
    m_heldPresses.release();
}

// ---------------------------------------------------------------------------------------------
// The General Setting frame

void DedicatedWindow::fillGeneralFromKey()
{
    const bool checksumDigit = WindowKey.mid(1, 1) == QLatin1String("1");
    Checksum = checksumDigit && !isInit();
    // A box the user changed while the load read keeps the user's change.
    m_checksumShown = checksumDigit;
    if (mayFill(chkChecksum))
        chkChecksum->setChecked(checksumDigit);
    const QString digits = protocol::NodeKey(WindowKey).address();
    // Baud rate and checksum use can only change while the module is in its INIT state.
    cboBaudRate->setEnabled(isInit());
    chkChecksum->setEnabled(isInit());
    if (isInit()) {
        txtOldAddress->setText(QLatin1Char('*') + digits);
        Address = digits;
    } else {
        txtOldAddress->setText(digits);
        Address = txtOldAddress->text();
    }
    if (mayFill(txtNewAddress))
        txtNewAddress->setText(decimalAddress(Address));
}

void DedicatedWindow::InitialGeneral()
{
    fillGeneralFromKey();
    for (const InitialRead &read : m_row.reads) {
        bool done = false;
        for (int attempt = 0; attempt < read.tries && !done; ++attempt) {
            if (attempt > 0 && read.read == GeneralRead::Config)
                fillGeneralFromKey(); // a new try of the configuration read starts over
            if (read.pauseBeforeTry) {
                eventPause();
                if (halted())
                    return;
            }
            done = readGeneral(read.read);
            if (halted())
                return;
        }
        if (!done && !read.failure.empty()) {
            windowBox(text(read.failure), platform::MsgIcon::None, QString());
            if (halted())
                return;
        }
    }
}

bool DedicatedWindow::readGeneral(GeneralRead read)
{
    send(u'$', letterOf(read));
    if (halted())
        return true;
    const protocol::Reply r = reply();
    switch (read) {
    case GeneralRead::Watchdog:
        return readWatchdog(r);
    case GeneralRead::ColdJunction:
        return readColdJunction(r);
    case GeneralRead::Config:
        if (!r.isAccepted() || !showBaudRate(r))
            return false;
        readConfig(r);
        return true;
    case GeneralRead::Firmware:
        if (!r.isAccepted())
            return false;
        txtFirmware->setText(r.data(Checksum));
        return true;
    }
    return false;
}

bool DedicatedWindow::readWatchdog(const protocol::Reply &reply)
{
    if (!txtOldWDT)
        return true;
    // Shown as it came, whatever the reply: a missing one empties both boxes (the new one
    // unless the user has typed into it meanwhile).
    txtOldWDT->setText(reply.midClipped(4, 4));
    if (mayFill(txtNewWDT))
        txtNewWDT->setText(txtOldWDT->text());
    return true;
}

bool DedicatedWindow::showBaudRate(const protocol::Reply &config)
{
    const std::optional<quint8> code = config.hexByte(6);
    if (!code)
        return false;
    // A code outside the list selects nothing: the list shows what it showed.
    const int index = int(*code) - kFirstBaudCode;
    if (index >= 0 && index < cboBaudRate->count() && mayFill(cboBaudRate))
        cboBaudRate->setCurrentIndex(index);
    return true;
}

void DedicatedWindow::addWatchdogRow(QGridLayout *grid, const QString &unit,
                                     std::function<bool(QChar)> allowed)
{
    QWidget *frame = grid->parentWidget();
    txtOldWDT = newTextBox(frame, QStringLiteral("txtOldWDT"), true);
    txtNewWDT = newTextBox(frame, QStringLiteral("txtNewWDT"));
    limitTyping(*txtNewWDT, kWatchdogDigits, std::move(allowed));
    lblWDT = newLabel(frame, "lblWDT", "Comm. WDT :", txtOldWDT);
    lblWDTUnit = new QLabel(unit, frame);
    lblWDTUnit->setObjectName(QStringLiteral("lblWDTUnit"));
    lblWDTUnit->setBuddy(txtNewWDT);
    const int row = grid->rowCount();
    grid->addWidget(lblWDT, row, 0);
    grid->addWidget(txtOldWDT, row, 1);
    grid->addWidget(txtNewWDT, row, 2);
    grid->addWidget(lblWDTUnit, row, 3);
    connect(txtNewWDT, &QLineEdit::textChanged, this, [this] { markChanged(WdtChanged); });
}

DedicatedWindow::Outcome DedicatedWindow::writeWatchdog(const QString &w, bool pauseBeforeRead,
                                                        const ChangeMark::Taken &taken)
{
    send(u'$', QLatin1Char('X') + w);
    if (halted())
        return Outcome::Stopped;
    if (pauseBeforeRead) {
        eventPause(kShortPauseMs);
        if (halted())
            return Outcome::Stopped;
    }
    send(u'$', QStringLiteral("Y"));
    if (halted())
        return Outcome::Stopped;
    // The module must report the value sent: a refused "$AAX" leaves the old one.
    const protocol::Reply r = reply();
    if (r.isAccepted() && r.mid(4, kWatchdogDigits) == w) {
        txtOldWDT->setText(w);
        // A value typed since the press stays in its box, marked for the next Update.
        if (mayFill(txtNewWDT))
            txtNewWDT->setText(txtOldWDT->text());
        WdtChanged.settle(taken);
        return Outcome::Success;
    }
    failureBox(QStringLiteral("Configuration is invalid!"));
    return Outcome::Failure;
}

void DedicatedWindow::txtNewAddress_KeyPress(int &KeyAscii)
{
    filterAddressKey(*txtNewAddress, KeyAscii);
}

// ---------------------------------------------------------------------------------------------
// The general update

std::optional<DedicatedWindow::ConfigFields> DedicatedWindow::configFields() const
{
    ConfigFields fields;
    const std::optional<qint64> address = protocol::parseDecimalText(txtNewAddress->text());
    if (!address || *address > 255)
        return std::nullopt;
    fields.newAddress = protocol::addressText(int(*address));
    const std::optional<QString> baud = protocol::encodeBaudCode(cboBaudRate->currentIndex());
    if (!baud)
        return std::nullopt;
    fields.baud = *baud;
    const std::optional<QString> format = formatByte();
    if (!format)
        return std::nullopt;
    fields.format = *format;
    if (!m_row.update.typeCode.empty()) {
        fields.type = text(m_row.update.typeCode);
    } else {
        const std::optional<QString> type = typeCode();
        if (!type)
            return std::nullopt;
        fields.type = *type;
    }
    return fields;
}

DedicatedWindow::GeneralPress DedicatedWindow::generalAtPress() const
{
    GeneralPress press;
    press.fields = configFields();
    press.general = GeneralChanged.take();
    press.checksum = ChecksumChanged.take();
    press.watchdog = WdtChanged.take();
    if (txtNewWDT)
        press.watchdogText = txtNewWDT->text();
    takeGeneralPress(press);
    return press;
}

std::optional<QString> DedicatedWindow::formatByte() const
{
    return chkChecksum->isChecked() ? QStringLiteral("40") : QStringLiteral("00");
}

platform::MsgResult DedicatedWindow::windowBox(const QString &prompt, platform::MsgButtons buttons,
                                               platform::MsgIcon icon, const QString &title) const
{
    return platform::windowMsgBox([this] { return !halted(); }, prompt, buttons, icon, title);
}

void DedicatedWindow::failureBox(const QString &prompt) const
{
    windowBox(prompt, platform::MsgIcon::Critical, QStringLiteral("Configuration is invalid"));
}

void DedicatedWindow::successBox(const QString &prompt) const
{
    QString title = prompt;
    if (title.endsWith(u'!'))
        title.chop(1);
    windowBox(prompt, platform::MsgIcon::Information, title);
}

void DedicatedWindow::restoreChecksumBox()
{
    if (!m_row.checksumChangedFlag || !ChecksumChanged || !mayFill(chkChecksum))
        return;
    chkChecksum->setChecked(m_checksumShown);
    ChecksumChanged.clear();
}

void DedicatedWindow::cmdGeneralUpdate_Click()
{
    generalUpdate(generalAtPress());
}

void DedicatedWindow::generalUpdate(const GeneralPress &press)
{
    const HandlerRun run = beginHandler([this, press] { generalUpdate(press); });
    if (!run)
        return;
    Outcome configuration = Outcome::NotSent;
    if (m_row.update.when == UpdateWhen::Always || press.general) {
        // No two nodes of a port at one address: a new address that another node holds is
        // refused, as the page's Update refuses it, and nothing is sent.
        FormMain *main = FormMain::instance();
        if (press.fields && main &&
            main->addressHeldByAnotherNode(WindowKey, press.fields->newAddress)) {
            failureBox(QStringLiteral("The new address ID is duplicated !"));
            return;
        }
        configuration = sendConfiguration(press);
        if (configuration == Outcome::Stopped)
            return;
    }
    const Outcome outcome = afterConfiguration(configuration, press);
    if (outcome == Outcome::Stopped)
        return;
    // The frame's mark is cleared once the module took the configuration it carried.
    if (configuration == Outcome::Success)
        GeneralChanged.settle(press.general);
    if (outcome == Outcome::Success)
        successBox(QStringLiteral("Configuration is successful!"));
}

// The configuration command and its read-back, tried again as the row says. Stopped when the
// window closed meanwhile, or when a refused command ended the update (its box shown).
DedicatedWindow::Outcome DedicatedWindow::sendConfiguration(const GeneralPress &press)
{
    const GeneralUpdateRow &update = m_row.update;
    int refused = 0;
    int unread = 0;
    for (;;) {
        if (update.pauses)
            eventPause();
        pumpOnce();
        if (halted())
            return Outcome::Stopped;
        // Every try sends the frame as it stood at the press, to the module where it is when the
        // try goes: its address is no value of the press. An Update held behind one that gave
        // the module a new address talks to it there ("00" in the INIT state).
        const std::optional<ConfigFields> &fields = press.fields;
        if (!fields)
            return unsendableConfiguration(); // nothing the module cannot take is sent
        send(u'%', fields->newAddress + fields->type + fields->baud + fields->format);
        if (halted())
            return Outcome::Stopped;
        const bool accepted = reply().isAccepted();
        if (!accepted && update.readBack == ReadBack::AfterAccepted) {
            if (++refused < update.commandTries)
                continue;
            failureBox(text(update.commandFailure));
            restoreChecksumBox();
            return Outcome::Stopped;
        }
        if (accepted) {
            // The module now checks sums as the command said, whatever the box shows since.
            const std::optional<quint32> format = protocol::parseHexText(fields->format);
            Checksum = format && (*format & kChecksumBit);
            if (mayFill(chkChecksum))
                chkChecksum->setChecked(Checksum);
            // The module has left the address it had: from now on the window talks to it at the
            // new one, whatever its read-back says, and never goes back. So does everything of
            // the main window that reaches it through its node, and the window's own key.
            Address = fields->newAddress;
            txtOldAddress->setText(isInit() ? QLatin1Char('*') + Address : Address);
            if (FormMain *main = FormMain::instance())
                WindowKey = main->moduleMoved(WindowKey, Address, Checksum);
        } else {
            restoreChecksumBox();
        }

        if (update.readBack == ReadBack::None) {
            if (accepted)
                settled(press, Checksum);
            return accepted ? Outcome::Success : Outcome::Failure;
        }

        if (update.pauses) {
            eventPause();
            if (halted())
                return Outcome::Stopped;
        }
        bool read = false;
        for (;;) {
            // At the window's address: the new one where the module took the command, the one
            // it kept where it refused (the new address may be another module's).
            send(u'$', QStringLiteral("2"));
            if (halted())
                return Outcome::Stopped;
            read = showReadBack();
            // Where the row says so, an accepted command is not sent again: only its
            // read-back is tried again.
            if (read || !accepted || !update.retryReadBackOnly || ++unread == update.readBackTries)
                break;
            if (update.pauses) {
                eventPause();
                if (halted())
                    return Outcome::Stopped;
            }
        }
        if (!read && !(accepted && update.retryReadBackOnly) && ++unread < update.readBackTries)
            continue;
        if (accepted && (read || update.unreadIsSuccess)) {
            settled(press, Checksum);
            return Outcome::Success;
        }
        failureBox(text(read ? update.commandFailure : update.readBackFailure));
        return Outcome::Failure;
    }
}

DedicatedWindow::Outcome DedicatedWindow::unsendableConfiguration()
{
    switch (m_row.update.readBack) {
    case ReadBack::AfterAccepted:
        failureBox(text(m_row.update.commandFailure));
        restoreChecksumBox();
        return Outcome::Stopped;
    case ReadBack::Always:
        failureBox(text(m_row.update.commandFailure));
        return Outcome::Failure;
    case ReadBack::None:
        break;
    }
    return Outcome::Failure;
}

void DedicatedWindow::settled(const GeneralPress &press, bool checksum)
{
    // The module now works with what the frame showed at the press.
    ChecksumChanged.settle(press.checksum);
    m_checksumShown = checksum;
}

bool DedicatedWindow::showReadBack()
{
    const protocol::Reply r = reply();
    const std::optional<QString> address = r.mid(2, 2);
    if (!r.isAccepted() || !address || !protocol::isAddressText(*address) || !r.hexByte(6))
        return false;
    // Outside the INIT state the module answers with the address it was asked at: a reply that
    // names another is no reply of this module's, and the window stays where the module is.
    if (!isInit() && *address != aa())
        return false;
    if (!showReadBackConfig(r))
        return false;
    showBaudRate(r);
    // In the INIT state the module answers at 00 whatever its address: the box shows the one
    // it has, the new one only where it took the command.
    txtOldAddress->setText(isInit() ? QLatin1Char('*') + Address : Address);
    if (txtNewAddress->text().size() == 1 && mayFill(txtNewAddress))
        txtNewAddress->setText(QLatin1Char('0') + txtNewAddress->text());
    return true;
}
