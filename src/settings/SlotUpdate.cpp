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

// The card's settings as the page shows them.
protocol::CardSettings slotFrame(const FormMain &main)
{
    protocol::CardSettings chosen;
    chosen.rangeIndex = main.CmbSRange->currentIndex();
    chosen.formatIndex = main.CmbSFormat->currentIndex();
    chosen.timeSlewIndex = main.CmbSTimeSlewRate->currentIndex();
    return chosen;
}

} // namespace

void FormMain::CmdSUpdate_Click()
{
    // The lists as they stood at the press; the format the card reported is the card's own,
    // as its page was last built.
    auto [action, chosen] = beginPressTaking(slotFrame, [this] { CmdSUpdate_Click(); });
    if (!action)
        return;
    const settings::Target target = settings::Target::ofPage(*this);
    const QString channel = target.channel == QLatin1String("!") ? QString() : target.channel;
    const bool slotDigit = protocol::parseDigits(target.slot, 1, 9).has_value();

    settings::beginUpdate(
        *this, QStringLiteral("Now Configuration is processing , Please wait moment...."));
    // The slot page of a card with a range per channel keeps the card's own integration time,
    // as the page read it. Another exchange on the port since (the terminal's, a tool
    // window's) may have changed it, and the page has forgotten it then: it is read again.
    const protocol::ModelInfo *card = protocol::modelInfo(target.model);
    if (slotDigit && channel.isEmpty() && card && card->rangePerChannel &&
        SlotFormatByte.isEmpty()) {
        pages::DeviceReads device(*this, protocol::NodeKey(target.key));
        if (const auto config =
                device.read(QLatin1Char('$'), QLatin1Char('S') + target.slot + QLatin1Char('B')))
            SlotFormatByte = config->mid(6, 2).value_or(QString());
        if (device.portFailed())
            return; // the port's box has been shown; nothing is left to send there
    }
    chosen.reportedFormat = protocol::FormatByte::fromHex(SlotFormatByte);
    const std::optional<QString> body =
        slotDigit ? protocol::slotConfigBody(target.model, channel, chosen) : std::nullopt;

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
