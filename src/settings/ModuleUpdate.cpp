// The general settings of a module or main-unit page: the Update button that writes address,
// baud rate, checksum, range and data format in one configuration command, and the address
// box's hexadecimal label and key filter.

#include "app/FormMain.h"
#include "platform/Beep.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "protocol/SettingsCommands.h"
#include "settings/SettingsRun.h"
#include "settings/Wiring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QValidator>

namespace {

const QString kInvalid = QStringLiteral("Configuration is invalid !");
const QString kInvalidTitle = QStringLiteral("Configuration is invalid");

// ---- The address box ----------------------------------------------------------------------------

// Judges the text a typed character or a paste would leave in the address box: decimal digits
// worth 0 to 255, or nothing.
class AddressValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Intermediate;
        return protocol::parseAddressEntry(input) ? Acceptable : Invalid;
    }
};

// The key filter of the address box: every key first removes the selection, then a digit is
// admitted when the text it would give at the caret is an address, Backspace when there is
// something to remove. A refused key beeps (twice when only its value is too large).
class AddressKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *box = static_cast<QLineEdit *>(watched);
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() != 1)
            return false;
        const QChar c = typed[0];
        const bool backspace = c == QLatin1Char('\b');
        const bool enter = c == QLatin1Char('\r');
        if (c.unicode() < 32 && !backspace && !enter)
            return false; // editing and shortcut keys, not characters
        if (box->hasSelectedText())
            box->del();
        if (backspace) {
            if (!box->text().isEmpty())
                return false;
            refuse(2);
            return true;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            refuse(1);
            return true;
        }
        QString candidate = box->text();
        candidate.insert(box->cursorPosition(), c);
        if (!protocol::parseAddressEntry(candidate)) {
            refuse(2);
            return true;
        }
        return false;
    }

private:
    static void refuse(int beeps)
    {
        for (int i = 0; i < beeps; ++i)
            platform::beep();
    }
};

// The general settings as the page shows them, and what their controls showed.
struct GeneralFrame
{
    protocol::ModuleSettings chosen;
    QString address;
    FormMain::ControlValues shown;
};

GeneralFrame generalFrame(const FormMain &main)
{
    GeneralFrame frame;
    frame.shown = main.generalValues();
    frame.chosen.rangeIndex = main.CmbRange->currentIndex();
    frame.chosen.baudIndex = main.CmbBaudrate->currentIndex();
    frame.chosen.dataFormatIndex = main.CmbDataFormat->currentIndex();
    frame.chosen.slewRateIndex = main.CmbSlowRate->currentIndex();
    frame.chosen.checksum = main.CheckChecksum->text() != QLatin1String("Disable");
    frame.address = main.TextAddress->text();
    return frame;
}

} // namespace

void FormMain::CmdMUpdate_Click()
{
    // Everything the command needs is taken at the press: a click elsewhere while the module
    // is waited for must not change what is written, nor which node is re-keyed, and neither
    // must a page built again by an Update held before this one.
    auto [action, pressed] = beginPressTaking(generalFrame, [this] { CmdMUpdate_Click(); });
    if (!action)
        return;
    GeneralFrame frame = std::move(pressed);
    const settings::Target target = settings::Target::ofPage(*this);
    const bool mainUnit = protocol::isMainUnit(target.model);

    settings::beginUpdate(
        *this, QStringLiteral("Now Configuration is processing , Please wait moment...."));
    // The command carries every setting: those the user did not change are the module's as it
    // holds them now, which another window may have changed since the page read them.
    const ControlValues atPress = frame.shown;
    const FrameKnown known =
        knowGeneralSettings(atPress, [this, &frame] { frame = generalFrame(*this); });
    if (known == FrameKnown::PortFailed)
        return;
    const protocol::ModuleSettings &chosen = frame.chosen;
    const std::optional<int> typed = protocol::parseAddressEntry(frame.address);
    settings::Run run(*this, target);
    const auto rebuild = qScopeGuard([&] {
        unsetCursor();
        if (!run.portFailed())
            settings::rebuildPage(*this);
    });

    if (known == FrameKnown::Unknown) {
        settings::criticalBox(kInvalid, kInvalidTitle);
        return;
    }
    // The main unit keeps address 00.
    QString newAddress = mainUnit ? QStringLiteral("00")
                         : typed  ? protocol::addressText(*typed)
                                  : QString();
    if (newAddress.isEmpty()) {
        settings::criticalBox(kInvalid, kInvalidTitle);
        return;
    }
    if (!mainUnit && addressHeldByAnotherNode(target.key, newAddress)) {
        settings::criticalBox(QStringLiteral("The new address ID is duplicated !"), kInvalidTitle);
        return;
    }
    const std::optional<protocol::ModuleConfig> config =
        protocol::moduleConfig(target.model, newAddress, chosen);
    if (!config) {
        settings::criticalBox(kInvalid, kInvalidTitle);
        return;
    }

    if (!run.send(QLatin1Char('%') + target.address + config->fields).isAccepted()) {
        if (!run.portFailed())
            settings::criticalBox(kInvalid, kInvalidTitle);
        return;
    }
    // The module has left its address: the page, its key and its node go to the new one at
    // once, whatever follows (the wait, the gate command, a port fault). The node keeps its port
    // and INIT mark; it takes the new address and checksum flag.
    if (newAddress != target.address)
        moduleMoved(target.key, newAddress, config->formatByte.checksum());
    // The module answers at its new address; one in its INIT state keeps answering at 00
    // without checksum.
    const QString answersAt = target.isInit() ? QStringLiteral("00") : newAddress;
    run.waitForDevice(answersAt, target.checksum);
    if (config->gate)
        run.send(QLatin1Char('$') + answersAt + QLatin1Char('A') + *config->gate);
    if (run.portFailed())
        return;
    unsetCursor();
    settings::informationBox(QStringLiteral("Configuration is successful !"),
                             QStringLiteral("Configuration is successful"));
}

void FormMain::TextAddress_Change()
{
    const QString text = TextAddress->text();
    if (text.isEmpty())
        return;
    const std::optional<quint64> value = protocol::parseDigits(text, 10, 0xFFFFFFFFull);
    if (!value)
        return;
    QString hex = QString::number(*value, 16).toUpper();
    if (*value < 16)
        hex.prepend(QLatin1Char('0'));
    LabAddr->setText(hex + QStringLiteral(" (Hex)"));
}

namespace settings {

void wireModuleSettings(FormMain &main)
{
    QObject::connect(main.CmdMUpdate, &QPushButton::clicked, &main, &FormMain::CmdMUpdate_Click);
    QObject::connect(main.TextAddress, &QLineEdit::textChanged, &main,
                     &FormMain::TextAddress_Change);
    main.TextAddress->setValidator(new AddressValidator(main.TextAddress));
    main.TextAddress->installEventFilter(new AddressKeyFilter(main.TextAddress));
}

} // namespace settings
