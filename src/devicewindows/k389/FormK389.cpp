#include "devicewindows/k389/FormK389.h"

#include "protocol/ReplyFields.h"
#include "widgets/DIO.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// A watchdog below this many tenths of a second (but not 0, which switches it off) is asked
// about before it is sent.
constexpr qint64 kSmallWatchdog = 20;

} // namespace

FormK389::FormK389(QWidget *owner) : DigitalWindow(*devicewindows::windowRow(u"K389"), owner) {}

void FormK389::Form_Load()
{
    m_failureShown = false;
    OutputBits.clear();
    DigitalWindow::Form_Load();
}

void FormK389::addGeneralControls(QGridLayout *grid)
{
    addWatchdogRow(grid, QStringLiteral("0.1 sec"));
}

void FormK389::createDataArea(QVBoxLayout *windowLayout)
{
    createLampArea(windowLayout, {"Data", "DO &", 0}, std::nullopt);
    for (int i = 0; i < 8; ++i)
        connectLamp(DIOL[size_t(i)], [this, i] { DIOL_Click(i); });
}

void FormK389::poll()
{
    tmrTimer->stop();
    readRelays();
    if (!halted())
        tmrTimer->start();
}

void FormK389::readRelays()
{
    send(u'$', QStringLiteral("6"));
    if (halted())
        return;
    const protocol::Reply r = reply();
    const std::optional<quint8> relays = r.isAccepted() ? r.hexByte(2) : std::nullopt;
    if (relays) {
        showByte(DIOL, *relays);
        LabDLv->setText(*r.mid(2, 2));
        m_failureShown = false;
        return;
    }
    LabDLv->clear();
    // While the module does not answer, the box is not shown again at every tick.
    if (!m_failureShown) {
        m_failureShown = true;
        setupInvalidBox();
    }
}

void FormK389::DIOL_Click(int i)
{
    const HandlerRun run = beginLampClick(DIOL[size_t(i)], [this, i] { DIOL_Click(i); });
    if (!run)
        return;
    // What was sent, also after a failure: the next poll corrects it.
    if (const std::optional<QString> sent = writeOutputs(DIOL, OutputBits, false))
        LabDLv->setText(*sent);
}

// The watchdog step of the Update: the new value, asked about when it is small, then read back.
DedicatedWindow::Outcome FormK389::afterConfiguration(Outcome outcome, const GeneralPress &press)
{
    if (!press.watchdog)
        return outcome;
    const QString &typed = press.watchdogText;
    const std::optional<qint64> tenths =
        typed.size() <= 4 ? protocol::parseDecimalText(typed) : std::nullopt;
    if (!tenths) {
        // Nothing but a number of tenths of a second goes to the module.
        failureBox(QStringLiteral("Configuration is invalid!"));
        return Outcome::Failure;
    }
    if (*tenths != 0 && *tenths < kSmallWatchdog) {
        const platform::MsgResult answer = windowBox(
            QStringLiteral("The comm WDT is too small, do you want to use the value?"),
            platform::MsgButtons::OkCancel, platform::MsgIcon::None, QStringLiteral("Waring"));
        if (halted())
            return Outcome::Stopped;
        if (answer == platform::MsgResult::Cancel)
            return Outcome::Stopped;
    }
    return writeWatchdog(typed.rightJustified(4, u'0'), true, press.watchdog);
}
