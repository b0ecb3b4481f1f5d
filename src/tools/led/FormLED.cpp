/*
 * Runs a modal window that writes a typed value to a module's display and mirrors that display as
 * five pictures. Form_Load fixes the node, its address and the kind of display, and later commands
 * are built from these. They go out through send, which waits in the main window's trans while
 * clicks, keys and a close request may still arrive. Presses therefore pass through m_heldPresses,
 * and the pictures change after an accepted reply, not at the press.
 */
#include "tools/led/FormLED.h"

#include "app/FormMain.h"
#include "platform/Beep.h"
#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"
#include "tools/led/LedPictures.h"
#include "widgets/FrameTitle.h"
#include "widgets/KeyPressFilter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <functional>

namespace {

} // namespace

FormLED::FormLED(QWidget *owner) : SingleForm(owner)
{
    setObjectName(QStringLiteral("FormLED"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void FormLED::createControls(QWidget *surface)
{
    setWindowTitle(QStringLiteral("LED display"));
    // Above every other window, where it stands.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    Frame1 = new QGroupBox(surface);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    widgets::setFrameTitle(Frame1, QString());
    auto *digits = new QHBoxLayout(Frame1);
    digits->setSpacing(2);
    std::array<QLabel *, 5> positions{};
    for (int k = 0; k < 5; ++k) {
        auto *image = new QLabel(Frame1);
        image->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        image->setFixedSize(LedPictures::kSize, LedPictures::kSize);
        digits->addWidget(image);
        positions[size_t(k)] = image;
    }
    Image1 = positions[0];
    Image2 = positions[1];
    Image3 = positions[2];
    Image4 = positions[3];
    Image5 = positions[4];

    Text1 = new QLineEdit(surface);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Value"));
    widgets::installKeyPressFilter(
        *Text1, [this](int &KeyAscii) { Text1_KeyPress(KeyAscii); },
        [this](const QString &text) { return protocol::ledEntryAcceptable(m_display, text); });

    ComSend = new QPushButton(QStringLiteral("&Send Data"), surface);
    ComSend->setObjectName(QStringLiteral("ComSend"));
    // Enter in the entry is handled by Text1_KeyPress; an auto-default button in a dialog would
    // answer the same key with a click of its own.
    ComSend->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("&Exit"), surface);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    connect(ComSend, &QPushButton::clicked, this, &FormLED::ComSend_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FormLED::cmdExit_Click);

    auto *entry = new QHBoxLayout;
    entry->addWidget(Text1, 1);
    entry->addWidget(ComSend);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(surface);
    auto *display = new QHBoxLayout;
    display->addStretch(1);
    display->addWidget(Frame1);
    display->addStretch(1);
    layout->addLayout(display);
    layout->addLayout(entry);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FormLED::Form_Load()
{
    const FormMain *main = FormMain::instance();
    m_key = main ? main->PageKey() : QString();
    const protocol::NodeKey key(m_key);
    m_address = key.commandAddress();
    m_model = key.model();
    m_display = protocol::ledDisplayOf(m_model);
    m_exchanging = false;
    // Presses and a hand-back left from an earlier opening must not act on the module chosen now.
    m_heldPresses.drop();
    m_handBackWhenFree = false;
    showPositions(protocol::unlitPositions(m_display));
    if (m_display != protocol::LedDisplay::None)
        send(QStringLiteral("82")); // the display shows what the host sends
}

void FormLED::showEvent(QShowEvent *event)
{
    SingleForm::showEvent(event);
    if (Text1)
        Text1->setFocus();
}

void FormLED::Form_Unload()
{
    m_heldPresses.drop();
    // A running exchange must finish before another starts, so its send is left to do the
    // hand-back; otherwise it goes out here.
    if (m_exchanging)
        m_handBackWhenFree = true;
    else
        handDisplayBack();
    for (QLabel *image : images())
        image->clear();
}

// Works during and after the unload, since m_key, m_address and m_display keep their values until
// the next Form_Load.
void FormLED::handDisplayBack()
{
    // The counters' display keeps what it was given until their page chooses its source.
    if (m_display == protocol::LedDisplay::HalfDigit)
        send(QStringLiteral("81"), Sending::WhileClosing);
}

void FormLED::cmdExit_Click()
{
    unload();
}

bool FormLED::send(const QString &body, Sending sending)
{
    FormMain *main = FormMain::instance();
    if (!main || !protocol::isAddressText(m_address))
        return false;
    const int load = loadCount();
    const protocol::NodeKey key(m_key);
    QString command = QLatin1Char('$') + m_address + body;
    // An exchange of the open window is given up once the window closes: it goes at once,
    // whatever its module does. The hand-back is the closing's own step.
    std::function<bool()> closed;
    if (sending == Sending::WhileOpen)
        closed = closedSinceNow();
    // Set before trans runs window messages, so Form_Unload and portBusy can see that an exchange
    // is under way.
    m_exchanging = true;
    {
        // This block ends before any hand-back, so the main window has its former port, close test
        // and box setting back when the nested send sets its own.
        const QScopedValueRollback pinned(main->pinnedPort, key.port());
        const QScopedValueRollback givenUp(main->exchangeWindowClosed, closed);
        // The hand-back goes out as the window goes: a port fault it meets gets no box, since
        // its window has gone. The next press that meets the fault reports it.
        const QScopedValueRollback noBox(
            main->portErrorBoxHeld, main->portErrorBoxHeld || sending == Sending::WhileClosing);
        main->trans(command, key.usesChecksum());
    }
    m_exchanging = false;
    if (m_handBackWhenFree) {
        // Cleared before the call, because handDisplayBack comes back through send, which would
        // otherwise find the flag set and hand back again without end.
        m_handBackWhenFree = false;
        handDisplayBack();
    }
    // The count tells a window closed and reopened during the wait from one that stayed open. True
    // says nothing of the module's answer: the caller reads that from the reply.
    return loaded() && loadCount() == load;
}

bool FormLED::portBusy() const
{
    const FormMain *main = FormMain::instance();
    return m_exchanging || !main || main->transing;
}

void FormLED::ComSend_Click()
{
    const FormMain *main = FormMain::instance();
    if (!loaded() || !main || m_display == protocol::LedDisplay::None)
        return;
    sendEntry(Text1->text());
}

void FormLED::sendEntry(const QString &entry)
{
    // The entry as it stood at the press: one typed while the press waits is for the next.
    const FormMain *main = FormMain::instance();
    if (!loaded() || !main)
        return;
    // A press that has to wait is kept as this lambda with its own copy of the entry, and runs the
    // whole method again later.
    const commlink::Action action =
        m_heldPresses.begin([this, entry] { sendEntry(entry); }, protocol::NodeKey(m_key).port());
    if (!action)
        return;
    const QString value = protocol::ledValue(m_display, entry);
    if (!send(QLatin1Char('9') + value))
        return;
    // Instring is read straight after the exchange, before another can replace it. A refused value
    // leaves the previous picture.
    if (protocol::Reply(main->Instring).isAccepted())
        showPositions(protocol::ledPositions(m_display, value));
}

void FormLED::Text1_KeyPress(int &KeyAscii)
{
    // The selection goes before the key is judged, so that ledKeyBeeps sees the text and cursor
    // the key would meet.
    if (Text1->hasSelectedText())
        Text1->del();
    if (KeyAscii == widgets::kEnterKey) {
        // The send may wait long enough for the window to close or reopen; the key is then dropped
        // without judging it against the entry.
        const int load = loadCount();
        ComSend_Click();
        if (!loaded() || loadCount() != load) {
            KeyAscii = 0;
            return;
        }
    }
    const int beeps =
        protocol::ledKeyBeeps(m_display, Text1->text(), Text1->cursorPosition(), KeyAscii);
    for (int i = 0; i < beeps; ++i)
        platform::beep();
    if (beeps > 0)
        KeyAscii = 0;
}

void FormLED::showPositions(const protocol::LedPositions &positions)
{
    m_shown = positions;
    const std::array<QLabel *, 5> shown = images();
    // At a ratio of 1.5 a 32-unit label gets a 48-pixel pixmap, so the picture stays sharp.
    const qreal ratio = devicePixelRatioF();
    for (size_t k = 0; k < shown.size(); ++k)
        shown[k]->setPixmap(LedPictures::composite(positions[k].base, positions[k].overlay, ratio));
}
