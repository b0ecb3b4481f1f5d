// The general settings of a card page: the Update button writes the card's range and format
// (or, on the channel page of a card with a range per channel, the channel's range) through
// the main unit.

#include "app/FormMain.h"
#include "pages/DeviceReads.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "protocol/SettingsCommands.h"
#include "settings/SettingsRun.h"
#include "settings/Wiring.h"

#include <QComboBox>
#include <QScopeGuard>

namespace {

// The card's settings as the page shows them, and what the general controls showed.
struct SlotFrame
{
    protocol::CardSettings chosen;
    FormMain::ControlValues shown;
};

SlotFrame slotFrame(const FormMain &main)
{
    SlotFrame frame;
    frame.chosen.rangeIndex = main.CmbSRange->currentIndex();
    frame.chosen.formatIndex = main.CmbSFormat->currentIndex();
    frame.chosen.timeSlewIndex = main.CmbSTimeSlewRate->currentIndex();
    frame.shown = main.generalValues();
    return frame;
}

} // namespace

void FormMain::CmdSUpdate_Click()
{
    // The lists as they stood at the press; the format the card reported is the card's own,
    // as its page was last built.
    auto [action, pressed] = beginPressTaking(slotFrame, [this] { CmdSUpdate_Click(); });
    if (!action)
        return;
    SlotFrame frame = std::move(pressed);
    const settings::Target target = settings::Target::ofPage(*this);
    const QString channel = target.channel == QLatin1String("!") ? QString() : target.channel;
    const bool slotDigit = protocol::parseDigits(target.slot, 1, 9).has_value();

    settings::beginUpdate(
        *this, QStringLiteral("Now Configuration is processing , Please wait moment...."));
    // The command carries the card's (or the channel's) range and format: those the user did
    // not change are the card's as it holds them now, which another window may have changed
    // since the page read them.
    const ControlValues atPress = frame.shown;
    const FrameKnown known =
        knowGeneralSettings(atPress, [this, &frame] { frame = slotFrame(*this); });
    if (known == FrameKnown::PortFailed)
        return;
    protocol::CardSettings &chosen = frame.chosen;
    // The slot page of a card with a range per channel keeps the card's own integration time,
    // as the page read it. Another exchange on the port since (the terminal's, a tool
    // window's) may have changed it: the card's configuration read again above tells it, or it
    // is read here where the page has none.
    const protocol::ModelInfo *card = protocol::modelInfo(target.model);
    const bool sendable = slotDigit && known != FrameKnown::Unknown;
    QString formatByte = slotFormatByte();
    if (sendable && channel.isEmpty() && card && card->rangePerChannel && formatByte.isEmpty()) {
        pages::DeviceReads device(*this, protocol::NodeKey(target.key));
        if (const auto config =
                device.read(QLatin1Char('$'), QLatin1Char('S') + target.slot + QLatin1Char('B')))
            formatByte = config->mid(6, 2).value_or(QString());
        if (device.portFailed())
            return; // the port's box has been shown; nothing is left to send there
    }
    chosen.reportedFormat = protocol::FormatByte::fromHex(formatByte);
    const std::optional<QString> body =
        sendable ? protocol::slotConfigBody(target.model, channel, chosen) : std::nullopt;

    settings::Run run(*this, target);
    const auto rebuild = qScopeGuard([&] {
        if (!run.portFailed())
            settings::rebuildPage(*this);
    });

    if (body && run.send(QLatin1Char('$') + target.address + QLatin1Char('S') + target.slot + *body)
                    .isAccepted()) {
        run.waitForDevice();
        if (!run.portFailed())
            settings::informationBox(QStringLiteral("Configuration is successful !"),
                                     QStringLiteral("Configuration is successful"));
    } else if (!run.portFailed()) {
        settings::criticalBox(QStringLiteral("Configuration is invalid !"),
                              QStringLiteral("Configuration is invalid"));
    }
}

namespace settings {

void wireSlotSettings(FormMain &main)
{
    QObject::connect(main.CmdSUpdate, &QPushButton::clicked, &main, &FormMain::CmdSUpdate_Click);
    QObject::connect(main.CmbSRange, &QComboBox::currentIndexChanged, &main,
                     &FormMain::CmbSRange_Click);
}

} // namespace settings
