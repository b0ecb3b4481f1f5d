/*
 * Runs the calibration dialog for the device of the main window's page. Loading splits the page
 * key into its parts, and the first showing reads the mode from Tag and shows the controls for it.
 * Execute, the trim buttons and the timer then build commands with the protocol functions and send
 * them through the main window, which leaves the reply in Instring. The window may close while an
 * exchange waits, so exchange and calibrate test for that before going on. A port failure stops
 * the timer until a later press gets through.
 */
#include "tools/calibration/FormCalibration.h"

#include "app/FormMain.h"
#include "app/ImageList1.h"
#include "link/Module1.h"
#include "platform/Beep.h"
#include "platform/Dialogs.h"
#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"
#include "widgets/KeyPressFilter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>

using protocol::CalibrationMode;

namespace {

constexpr int kTimerMs = 100;
const QString kEntryStart = QStringLiteral("+0.0");

// The instruction line; the value to apply stands over the run of blanks after "Apply".
const QString kApplyWord = QStringLiteral("Apply");
const QString kApplyModule =
    QStringLiteral("Apply                            to  the input terminal of the module.");
const QString kApplyCard =
    QStringLiteral("Apply                            to  the channel 0 of this slot.");
const QString kAttachMeter = QStringLiteral("       Attach meter to output terminal of the module");
const QString kCjcOffsetCaption = QStringLiteral("Input CJC offset (-99.9 to 99.9 'C) =");
const QString kStartupCaption = QStringLiteral("Startup output value =");

QLabel *label(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false); // Enter in the entry is the entry's key, not Execute
    return b;
}

// The hourglass over every window of the program while Execute waits for the device.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it on every way out, and the deleted copy operations keep it from being given twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Execute's boxes: none once the window has closed (a close request that comes in as the box
// comes up included).
void executeBox(const std::function<bool()> &closed, const QString &prompt, platform::MsgIcon icon)
{
    QString title = prompt;
    // The two characters are cut without a check, so every prompt passed here has to end in " !":
    // "Calibration failure !" gets the title "Calibration failure".
    title.chop(2); // " !"
    platform::windowMsgBox([&closed] { return !closed(); }, prompt, platform::MsgButtons::Ok, icon,
                           title);
}

void failureBox(const std::function<bool()> &closed)
{
    executeBox(closed, QStringLiteral("Calibration failure !"), platform::MsgIcon::Critical);
}

} // namespace

FormCalibration::FormCalibration(QWidget *owner) : SingleForm(owner)
{
    setObjectName(QStringLiteral("FormCalibration"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// ---------------------------------------------------------------------------------------------
// Controls

void FormCalibration::createControls(QWidget *surface)
{
    // Widths come from the font's metrics, so the captions still fit with a larger desktop font.
    // Controls of different modes share places, LabZS with LabCJC and TextCJC with LabStartup;
    // setUpMode must therefore never show both of such a pair.
    const QFontMetrics metrics(surface->font());
    const int lineHeight = metrics.height() + 4;
    const int left = 64;
    const int firstLine = 22;
    const int secondLine = 62;

    Image1 = label(surface, "Image1");
    Image1->setPixmap(ImageList1(QStringLiteral("zoltKico")).pixmap(32, 32));
    Image1->setGeometry(16, 16, 32, 32);

    LabZS = label(surface, "LabZS", kApplyModule);
    LabZS->setGeometry(left, firstLine, metrics.horizontalAdvance(kApplyModule) + 8, lineHeight);
    LabZSv = label(surface, "LabZSv");
    {
        // Over the blanks between "Apply" and "to", clear of both words.
        const int start = metrics.horizontalAdvance(kApplyWord + u' ');
        // The first "t" in the text is that of "to", as "Apply" has none. Rewording the line
        // before that point would move the value's place. kApplyCard begins the same way, so the
        // place suits both texts.
        const int end = metrics.horizontalAdvance(kApplyModule.left(kApplyModule.indexOf(u't')));
        LabZSv->setGeometry(left + start, firstLine, end - start - metrics.horizontalAdvance(u' '),
                            lineHeight);
        LabZSv->setAlignment(Qt::AlignCenter);
    }

    LabCJC = label(surface, "LabCJC", QStringLiteral("CJC Temperature   ="));
    LabCJC->setGeometry(left, firstLine, metrics.horizontalAdvance(LabCJC->text()) + 8, lineHeight);
    LabCJCv = label(surface, "LabCJCv");
    LabCJCv->setGeometry(LabCJC->geometry().right() + 8, firstLine, 120, lineHeight);

    LabCJCi = label(surface, "LabCJCi", kCjcOffsetCaption);
    const int captionWidth = metrics.horizontalAdvance(kCjcOffsetCaption) + 8;
    LabCJCi->setGeometry(left, secondLine, captionWidth, lineHeight);
    const int valueLeft = left + captionWidth + 8;
    TextCJC = new QLineEdit(kEntryStart, surface);
    TextCJC->setObjectName(QStringLiteral("TextCJC"));
    TextCJC->setGeometry(valueLeft, secondLine - 2, 80, lineHeight + 4);
    LabCJCi->setBuddy(TextCJC);
    widgets::installKeyPressFilter(
        *TextCJC, [this](int &KeyAscii) { TextCJC_KeyPress(KeyAscii); },
        protocol::cjcEntryAcceptable);

    LabStartup = label(surface, "LabStartup");
    LabStartup->setGeometry(valueLeft, secondLine, 80, lineHeight);
    LabUnit = label(surface, "LabUnit", QStringLiteral(" "));
    LabUnit->setGeometry(valueLeft + 84, secondLine, 40, lineHeight);

    const int trimLeft = valueLeft + 140;
    const std::array<QStyle::StandardPixmap, 2> arrows{QStyle::SP_ArrowUp, QStyle::SP_ArrowDown};
    const std::array<QString, 2> arrowNames{QStringLiteral("Up"), QStringLiteral("Down")};
    for (int i = 0; i < 2; ++i) {
        QPushButton *trim = button(surface, QStringLiteral("ComCTrim_%1").arg(i), QString());
        trim->setIcon(style()->standardIcon(arrows[size_t(i)]));
        // The buttons carry an icon and no caption, so this name is what a screen reader can
        // announce.
        trim->setAccessibleName(arrowNames[size_t(i)]);
        trim->setGeometry(trimLeft, secondLine - 22 + i * 34, 44, 30);
        // The index decides the direction in ComCTrim_Click: 0 steps up, 1 steps down. It has to
        // match the order of the arrows above.
        connect(trim, &QPushButton::clicked, this, [this, i] { ComCTrim_Click(i); });
        ComCTrim[size_t(i)] = trim;
    }

    const int width = std::max(LabZS->geometry().right(), trimLeft + 44) + 24;
    const int buttonsTop = secondLine + 70;
    ComZero = button(surface, QStringLiteral("ComZero"), QStringLiteral("&Execute"));
    Command1 = button(surface, QStringLiteral("Command1"), QStringLiteral("&Cancel"));
    Command2 = button(surface, QStringLiteral("Command2"), QStringLiteral("E&xit"));
    const int buttonWidth = 100;
    // Three buttons of 100 with gaps of 12 take 336, so the row starts at width - 336 and the last
    // button ends 12 short of the right edge.
    int x = width - 3 * (buttonWidth + 12);
    for (QPushButton *b : {ComZero, Command1, Command2}) {
        b->setGeometry(x, buttonsTop, buttonWidth, 30);
        x += buttonWidth + 12;
    }
    connect(ComZero, &QPushButton::clicked, this, &FormCalibration::ComZero_Click);
    connect(Command1, &QPushButton::clicked, this, &FormCalibration::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormCalibration::Command2_Click);

    // What the mode does not name stays hidden.
    for (QWidget *w :
         std::initializer_list<QWidget *>{LabZS, LabZSv, LabCJC, LabCJCv, LabCJCi, TextCJC,
                                          LabStartup, LabUnit, ComCTrim[0], ComCTrim[1]})
        w->hide();

    Timer1 = new QTimer(surface);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerMs);
    connect(Timer1, &QTimer::timeout, this, &FormCalibration::Timer1_Timer);
    // Ticks may come before the window is loaded or its mode set up; Timer1_Timer sends nothing
    // until the window is loaded and one of the two active flags is set.
    Timer1->start();

    setFixedSize(width, buttonsTop + 30 + 16);
}

// ---------------------------------------------------------------------------------------------
// Loading, set-up and closing

void FormCalibration::Form_Load()
{
    // A press held from an earlier opening must not run against the device of this one.
    m_heldPresses.drop();
    FormMain *main = FormMain::instance();
    // The key is kept for the whole opening. port() and chk() work from it, so the exchanges stay
    // with this device even if the main window's page changes.
    m_key = main ? main->PageKey() : QString();
    const protocol::NodeKey key(m_key);
    CalModel = key.model();
    CalAddress = key.commandAddress();
    CalSlot = key.slot();
    CalChannel = key.channel();
    CJCActive = false;
    StartupActive = false;
    // Makes the next showEvent run setUpMode, once Tag has been written for this opening.
    m_setUp = false;
    m_executing = false;

    const QString caption = QStringLiteral("ZOLT-") + CalModel + QStringLiteral("  Calibration");
    setWindowTitle(caption);
    if (main)
        main->NowStatus(caption);

    // Only the unit beside the start-up value depends on this: excitation is in volts, while
    // module and card outputs take over the unit the main window shows at its first output.
    switch (protocol::calibratedOutput(CalModel)) {
    case protocol::CalibratedOutput::Excitation:
        LabUnit->setText(QStringLiteral(" V"));
        break;
    case protocol::CalibratedOutput::Module:
    case protocol::CalibratedOutput::Card:
        if (main && main->LabAOS[0])
            LabUnit->setText(main->LabAOS[0]->text());
        break;
    case protocol::CalibratedOutput::None:
        break;
    }
}

void FormCalibration::showEvent(QShowEvent *event)
{
    SingleForm::showEvent(event);
    // The window keeps its size: the set-up runs once per opening.
    if (loaded() && !m_setUp) {
        // Set before the call, so that a show event arriving during the exchange inside setUpMode
        // does not start a second set-up.
        m_setUp = true;
        setUpMode();
    }
}

// Shows the controls of the current mode, all of which createControls left hidden, and for some
// modes sends a first command. Each exchange comes last in its branch, because the window may be
// gone when it returns.
void FormCalibration::setUpMode()
{
    const CalibrationMode m = mode();
    switch (m) {
    case CalibrationMode::Zero:
    case CalibrationMode::Span:
        LabZS->setText(node().isCard() ? kApplyCard : kApplyModule);
        LabZS->show();
        LabZSv->show();
        LabZSv->raise();
        printValue(m == CalibrationMode::Span);
        break;
    case CalibrationMode::ZeroVolt:
    case CalibrationMode::TenVolt:
    case CalibrationMode::FourMilliamp:
    case CalibrationMode::TwentyMilliamp: {
        LabZS->setText(kAttachMeter);
        LabZS->show();
        ComCTrim[0]->show();
        ComCTrim[1]->show();
        FormMain *main = FormMain::instance();
        // Drives the output to the point being calibrated, so that the meter has something to show
        // before the first trim. Where the protocol has no command for this node, nothing is sent.
        if (const auto command =
                protocol::outputDriveCommand(m, node(), main ? main->AOtype : QString()))
            exchange(*command, false);
        break;
    }
    case CalibrationMode::Start:
        LabZS->setText(kAttachMeter);
        LabCJCi->setText(kStartupCaption);
        for (QWidget *w : std::initializer_list<QWidget *>{LabZS, LabStartup, LabUnit, LabCJCi,
                                                           ComCTrim[0], ComCTrim[1]})
            w->show();
        // From here on the timer reads the output into LabStartup, which the trim steps start
        // from.
        StartupActive = true;
        break;
    case CalibrationMode::Cjc:
        LabCJCi->setText(kCjcOffsetCaption);
        for (QWidget *w : std::initializer_list<QWidget *>{LabCJC, LabCJCv, LabCJCi, TextCJC})
            w->show();
        CJCActive = true;
        break;
    case CalibrationMode::None:
        break;
    }
}

void FormCalibration::Form_Unload()
{
    // Nothing more may be sent for a closed window: held presses go, the flags and the timer end
    // the readings, and an exchange still waiting finds out through its own test after trans
    // returns.
    m_heldPresses.drop();
    CJCActive = false;
    StartupActive = false;
    if (Timer1)
        Timer1->stop();
}

void FormCalibration::Command1_Click()
{
    unload();
}

void FormCalibration::Command2_Click()
{
    unload();
}

// ---------------------------------------------------------------------------------------------
// Exchanges

CalibrationMode FormCalibration::mode() const
{
    // Worked out from Tag at each call and not stored, so Tag has to keep its value for as long as
    // the window is open.
    return protocol::calibrationMode(Tag);
}

protocol::CalibrationNode FormCalibration::node() const
{
    return {CalModel, CalAddress, CalSlot, CalChannel};
}

bool FormCalibration::chk() const
{
    return protocol::NodeKey(m_key).usesChecksum();
}

bool FormCalibration::portBusy() const
{
    const FormMain *main = FormMain::instance();
    return m_exchanging || !main || main->transing;
}

int FormCalibration::port() const
{
    return protocol::NodeKey(m_key).port();
}

void FormCalibration::trans(QString &str)
{
    FormMain *main = FormMain::instance();
    // The rollbacks put back the main window's earlier port and close test on return, so both
    // apply to this one exchange and do not leak into the main window's own.
    const QScopedValueRollback pinned(main->pinnedPort, port());
    const QScopedValueRollback closed(main->exchangeWindowClosed, closedSinceNow());
    main->trans(str, chk());
}

// Sends one command and returns true when the port worked and the same opening is still loaded.
// True says nothing about the device's answer: callers have to look at Instring, which may be
// empty. On false they must leave the controls alone.
bool FormCalibration::exchange(const QString &command, bool byUser)
{
    FormMain *main = FormMain::instance();
    // A window closed and opened again during the wait is loaded once more; only the changed load
    // count shows that this exchange belonged to the earlier opening.
    const int load = loadCount();
    QString str = command;
    m_exchanging = true;
    trans(str);
    m_exchanging = false;
    if (!loaded() || loadCount() != load)
        return false;
    if (main->lastExchangePortFailed()) {
        // One box for the failure: the readings stop until the user acts.
        Timer1->stop();
        return false;
    }
    // Only a user's press restarts readings that a port failure stopped. Timer reads and the
    // set-up pass false, so they cannot bring the failure box back by themselves.
    if (byUser && !Timer1->isActive())
        Timer1->start();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Execute

void FormCalibration::ComZero_Click()
{
    if (!loaded())
        return;
    execute(TextCJC->text());
}

void FormCalibration::execute(const QString &offset)
{
    // The offset as typed at the press: one typed while the press waits is for the next.
    if (!loaded())
        return;
    // begin gets the whole press as a call that can be repeated, with the offset copied into it.
    // When the action comes back empty, the press must not go on here.
    const commlink::Action action =
        m_heldPresses.begin([this, offset] { execute(offset); }, port());
    if (!action)
        return;
    m_executing = true;
    setButtonsEnabled(false);
    calibrate(offset);
    m_executing = false;
    // After a close there is no window left to give its buttons back to.
    if (loaded())
        setButtonsEnabled(true);
    m_heldPresses.release();
}

void FormCalibration::setButtonsEnabled(bool enabled)
{
    // Cancel and Exit are switched off along with the rest, so a close during Execute comes by
    // another way, such as the title bar. calibrate still has to test for it.
    for (QPushButton *b : {ComZero, Command1, Command2, ComCTrim[0], ComCTrim[1]})
        b->setEnabled(enabled);
}

void FormCalibration::calibrate(const QString &offset)
{
    FormMain *main = FormMain::instance();
    main->NowStatus(QStringLiteral("Now Calibration is processing , Please wait moment...."));
    // Cleared so that, when no command is built and nothing is sent, a reply left by an earlier
    // exchange is not judged as the answer to this press.
    main->Instring.clear();

    const CalibrationMode m = mode();
    std::optional<QString> command;
    if (m == CalibrationMode::Cjc) {
        // An offset that gives no field leaves the command empty; the press then skips the
        // exchange and goes straight to the reply test.
        if (const auto field = protocol::cjcOffsetField(offset))
            command = protocol::cjcOffsetCommand(node(), *field);
    } else {
        command = protocol::executeCommand(m, node());
    }

    // Taken before the exchange, so it covers a close at any point from here on. The same test
    // serves the wait and the boxes below.
    const std::function<bool()> closed = closedSinceNow();
    QString str = command.value_or(QString());
    if (command) {
        // Sent with trans and not exchange(), whose false would not tell a closed window from a
        // failed port; the two are handled apart below.
        m_exchanging = true;
        trans(str);
        m_exchanging = false;
    }
    // Closed meanwhile: the command's exchange was given up, and nothing more is said.
    if (closed())
        return;
    // After the exchange, whatever its reply, the entry starts again, unless an offset was
    // typed since the press: that is for the next. An offset that never reached the device
    // (the entry gave no command, or the port failed) stays, for the user to mend or send again.
    const bool portFailed = command && main->lastExchangePortFailed();
    // With "+1.5" at the press and still in the box, the entry returns to "+0.0"; if "+2.0" has
    // been typed meanwhile, it stays.
    if (command && !portFailed && TextCJC->text() == offset)
        TextCJC->setText(kEntryStart);
    if (portFailed) {
        Timer1->stop(); // the port's box was the one box of this Execute
        return;
    }
    if (!protocol::Reply(main->Instring).isAccepted()) {
        failureBox(closed);
        return;
    }

    {
        // The block ends the hourglass and releases the pinned port before any of the boxes below
        // comes up.
        const WaitCursor hourglass;
        // The waiting reads do not go through this window's trans, so the port and the close test
        // have to be set for them here as well.
        const QScopedValueRollback pinned(main->pinnedPort, port());
        // Closing the window ends the wait at once: no read goes out after it.
        const QScopedValueRollback givenUp(main->exchangeWindowClosed, closed);
        if (m == CalibrationMode::Cjc)
            ReadCJCUntilReply(CalAddress, chk());
        else
            ReadConfigUntilReply(CalAddress, chk());
    }
    if (closed())
        return;
    if (main->lastExchangePortFailed()) {
        Timer1->stop();
        return;
    }
    // The device is back only when it answered; a wait that ran out is no success.
    if (main->Instring.isEmpty()) {
        failureBox(closed);
        return;
    }
    // An Execute that got through also brings back the readings that an earlier port failure had
    // stopped.
    if (!Timer1->isActive())
        Timer1->start();
    executeBox(closed, QStringLiteral("Calibration is successful !"),
               platform::MsgIcon::Information);
}

// ---------------------------------------------------------------------------------------------
// Span and zero values

void FormCalibration::PrintSpanValue()
{
    printValue(true);
}

void FormCalibration::PrintZeroValue()
{
    printValue(false);
}

// Reads the node's range code from the device and shows the value to apply for it. If the exchange
// fails, or there is no code or no text for the code, LabZSv stays as it was.
void FormCalibration::printValue(bool span)
{
    const std::optional<QString> command = protocol::rangeReadCommand(node());
    if (!command || !exchange(*command, false))
        return;
    const protocol::Reply reply(FormMain::instance()->Instring);
    const std::optional<QString> code = reply.mid(4, 2);
    if (!code)
        return;
    if (const auto text = protocol::spanZeroText(CalModel, *code, span))
        LabZSv->setText(*text);
}

// ---------------------------------------------------------------------------------------------
// Trim, start-up steps and readings

void FormCalibration::ComCTrim_Click(int Index)
{
    // Tested at each run, as a press that was held may be carried out after the window has closed.
    if (!loaded() || (Index != 0 && Index != 1))
        return;
    const commlink::Action action =
        m_heldPresses.begin([this, Index] { ComCTrim_Click(Index); }, port());
    if (!action)
        return;
    const bool up = Index == 0;
    const CalibrationMode m = mode();
    std::optional<QString> command;
    if (protocol::isOutputPoint(m)) {
        command = protocol::trimCommand(m, node(), up);
    } else if (m == CalibrationMode::Start) {
        FormMain *main = FormMain::instance();
        // The step starts from the reading shown in LabStartup, so it builds on what the timer
        // last read there. If no value comes of it, no command is sent.
        if (const auto value =
                protocol::startupStepValue(node(), main->AOtype, LabStartup->text(), up))
            command = protocol::startupStepCommand(node(), *value);
    }
    if (command)
        exchange(*command, true);
}

void FormCalibration::Timer1_Timer()
{
    // A tick inside a press of the window, an exchange or a box: the next one reads.
    if (!loaded() || m_heldPresses.busy())
        return;
    // setUpMode sets at most one of the two flags, so a tick makes a single read. A false return
    // also ends the tick, since the window may have closed or the port failed.
    if (CJCActive && !readInto(LabCJCv, protocol::cjcReadCommand(node()), u'>', 2))
        return;
    if (StartupActive)
        readInto(LabStartup, protocol::outputReadCommand(node()), u'!', 4);
}

// Returns true once the exchange went through, whatever the reply was. An empty reply clears the
// label, so that an old value does not stand for a silent device; a reply with another lead
// character, or without data, leaves the last value in place.
bool FormCalibration::readInto(QLabel *label, const std::optional<QString> &command, QChar lead,
                               int from)
{
    if (!command || !exchange(*command, false))
        return false;
    const protocol::Reply reply(FormMain::instance()->Instring);
    if (reply.isEmpty()) {
        label->clear();
    } else if (reply.startsWith(lead)) {
        const QString value = reply.data(chk(), from);
        if (!value.isEmpty())
            label->setText(value);
    }
    return true;
}

void FormCalibration::TextCJC_KeyPress(int &KeyAscii)
{
    // Typing replaces a selection, so the selected text goes first and the key is judged against
    // the text and caret it would really be added to.
    if (TextCJC->hasSelectedText())
        TextCJC->del();
    if (protocol::cjcKeyRefused(TextCJC->text(), TextCJC->cursorPosition(), KeyAscii)) {
        platform::beep();
        // KeyAscii is a reference, and zero hands the refusal back to the key filter.
        KeyAscii = 0;
    }
}
