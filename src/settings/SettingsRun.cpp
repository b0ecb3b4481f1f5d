/*
 * Confirms that the settings shown on a page are still those the device holds, and runs the
 * exchanges of a settings handler. The first half compares what the page read with a fresh reading
 * of the device and rebuilds the page when they differ. The second half copies the device's
 * identity from the page's key into a Target, and a Run sends commands to it. A port error latches
 * in the Run: from then on it sends nothing, waits for nothing and shows no box.
 */
#include "settings/SettingsRun.h"
#include "settings/Wiring.h"

#include "app/FormMain.h"
#include "link/Module1.h"
#include "pages/DeviceReads.h"
#include "pages/ReadBack.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "protocol/CodeTables.h"
#include "protocol/ModelInfo.h"
#include "widgets/DIO.h"

#include <QComboBox>
#include <QCursor>
#include <QScopeGuard>

// Gives the type or range the page read, as text that can be compared: a rangeAsRead of 8 becomes
// "8". The empty string stands for an unknown model, a range not yet read, or the slot page of an
// output card.
QString FormMain::settingsPressedOn() const
{
    const protocol::NodeKey node(PageKey());
    const protocol::ModelInfo *model = protocol::modelInfo(node.model());
    if (!model)
        return QString();
    const bool card = model->family == protocol::ModelFamily::OutputCard;
    if (card && !node.hasChannel())
        return QString(); // each channel's value carries its own channel's type
    if (card || model->family == protocol::ModelFamily::AnalogOutput)
        return AOtype;
    return pageOutputs.rangeAsRead ? QString::number(*pageOutputs.rangeAsRead) : QString();
}

FormMain::ReadSettings FormMain::knowReadSettings(const QString &pressedOn)
{
    // This call may rebuild the page, so settingsPressedOn() is asked only afterwards. If the
    // press was made on "8" and the page now holds "13", AsRead turns into Changed.
    const ReadSettings known = knowReadSettings();
    if (known == ReadSettings::AsRead && pressedOn != settingsPressedOn())
        return ReadSettings::Changed;
    return known;
}

// Returns at once when the page's settings are already confirmed. Otherwise it reads the type or
// range from the device: a match confirms the page, a difference rebuilds it, and no usable value
// leaves the result to known().
FormMain::ReadSettings FormMain::knowReadSettings()
{
    if (pageOutputs.settingsRead)
        return ReadSettings::AsRead;
    const protocol::NodeKey node(PageKey());
    const protocol::ModelInfo *model = protocol::modelInfo(node.model());
    if (!model)
        return ReadSettings::Unknown;
    pages::DeviceReads device(*this, node);
    // The port fault is tested first, so it takes precedence over the flag. The flag is looked up
    // at the time of the call, after the device reads.
    const auto known = [this, &device] {
        if (device.portFailed())
            return ReadSettings::PortFailed;
        return pageOutputs.settingsRead ? ReadSettings::AsRead : ReadSettings::Unknown;
    };
    const bool card = model->family == protocol::ModelFamily::OutputCard;
    if (card && !node.hasChannel()) {
        // The slot page sends each channel's value in that channel's type.
        pages::readOutputTypes(*this, device, node.slot(), model->channels, true);
        return known();
    }
    // What the page read of the module, and what the module holds now.
    const QString asRead = settingsPressedOn();
    std::optional<QString> held;
    std::optional<int> range;
    if (card || model->family == protocol::ModelFamily::AnalogOutput) {
        if (card) {
            const QString body =
                pages::channelCommand(node.slot(), node.channel(), QStringLiteral("B"));
            if (const auto config = device.read(QLatin1Char('$'), body))
                held = pages::channelOutputType(*config, *model);
        } else if (const auto config = device.read(QLatin1Char('$'), QStringLiteral("2"))) {
            held = pages::moduleOutputType(*config, node.model());
        }
    } else {
        // An input range: a module's, a card's, or a channel's of a card with a range per
        // channel.
        if (!model->isCard()) {
            if (const auto config = device.read(QLatin1Char('$'), QStringLiteral("2")))
                range = pages::moduleRange(*config, node.model());
        } else {
            const bool ofChannel = model->rangePerChannel && node.hasChannel();
            // A channel is asked through its own command; otherwise the whole slot is asked, so
            // slot "3" gives "S3B".
            const QString body =
                ofChannel ? pages::channelCommand(node.slot(), node.channel(), QStringLiteral("B"))
                          : QLatin1Char('S') + node.slot() + QLatin1Char('B');
            if (const auto config = device.read(QLatin1Char('$'), body)) {
                const std::optional<QString> rr = config->mid(4, 2);
                range = ofChannel ? pages::channelRange(*config, *model)
                        : rr      ? protocol::decodeSlotRange(*rr, node.model())
                                  : std::nullopt;
            }
        }
        if (range)
            held = QString::number(*range);
    }
    // Reached without a value when the read failed or its reply could not be decoded; nothing is
    // compared then and the page stays as it is.
    if (!held)
        return known();
    // Both sides are decimal text for a range, so "13" against "8" differs. A page that never read
    // its range has an empty asRead and differs from whatever the device reports.
    if (*held != asRead) {
        // The page shows the module as it is now, as after its own Update. A port fault there
        // ends the press with its one box.
        if (metPortError([this] { settings::rebuildPage(*this); }))
            return ReadSettings::PortFailed;
        // The rebuild has to set settingsRead anew; without that the new page is no more certain
        // than the old one.
        return pageOutputs.settingsRead ? ReadSettings::Changed : ReadSettings::Unknown;
    }
    // Later calls for this page return at the top without another exchange.
    pageOutputs.settingsRead = true;
    if (range)
        pageOutputs.rangeAsRead = range;
    return ReadSettings::AsRead;
}

// Leaves the comparison to knowFrameAsRead, applied to the general frame's record; the callback
// rebuilds the whole page and has no use for the reply it is given.
FormMain::FrameKnown FormMain::knowGeneralSettings(const ControlValues &atPress,
                                                   const std::function<void()> &takeFrame)
{
    pages::DeviceReads device(*this, protocol::NodeKey(PageKey()));
    return knowFrameAsRead(
        &PageOutputs::general, device, atPress,
        [this](const protocol::Reply &) { settings::rebuildPage(*this); }, takeFrame);
}

namespace settings {

Target Target::ofPage(const FormMain &main)
{
    const protocol::NodeKey key(main.PageKey());
    Target target;
    // The key's text is kept because isInit() parses it again.
    target.key = key.text();
    target.address = key.commandAddress();
    target.checksum = key.usesChecksum();
    target.slot = key.slot();
    target.channel = key.channel();
    target.model = key.model();
    return target;
}

// The target is copied, so it outlasts a change of page, while the window is held by reference and
// must outlive the Run.
Run::Run(FormMain &main, const Target &target) : m_main(main), m_target(target) {}

protocol::Reply Run::send(const QString &command)
{
    if (m_portFailed)
        return {};
    QString text = command;
    m_main.trans(text, m_target.checksum);
    // Tested before Instring is used, so a failed exchange never yields a reply built from it.
    if (m_main.lastExchangePortFailed()) {
        m_portFailed = true;
        return {};
    }
    return protocol::Reply(m_main.Instring);
}

void Run::waitForDevice()
{
    waitForDevice(m_target.address, m_target.checksum);
}

void Run::waitForDevice(const QString &address, bool checksum)
{
    if (m_portFailed)
        return;
    // The pointer the handler set for its whole run (an hourglass of its own) stays after the
    // wait; only a pointer set for the wait alone goes back to the default.
    const QCursor pointer = m_main.cursor();
    m_main.setCursor(Qt::WaitCursor);
    const auto pointerBack = qScopeGuard([this, pointer] {
        if (pointer.shape() == Qt::ArrowCursor)
            m_main.unsetCursor();
        else
            m_main.setCursor(pointer);
    });
    ReadConfigUntilReply(address, checksum);
    // These exchanges do not pass through send(), so their port error is latched here.
    if (m_main.lastExchangePortFailed())
        m_portFailed = true;
}

// True means only that the command was accepted: it is returned even when the wait afterwards
// meets a port error. The next step then returns false without sending.
bool Run::step(const QString &command, const QString &prompt, const QString &title)
{
    if (m_portFailed)
        return false;
    if (send(command).isAccepted()) {
        waitForDevice();
        return true;
    }
    if (!m_portFailed && !prompt.isEmpty())
        criticalBox(prompt, title);
    return false;
}

void Run::withheld(const QString &prompt, const QString &title)
{
    if (!m_portFailed)
        criticalBox(prompt, title);
}

void finishUpdate(Run &run, const QString &prompt, const QString &title)
{
    // Comes before the port check, so a handler's own hourglass, which waitForDevice() leaves in
    // place, is removed on both paths.
    run.main().unsetCursor();
    if (run.portFailed())
        return;
    informationBox(prompt, title);
    rebuildPage(run.main());
}

commlink::Action beginLampClick(FormMain &main, DIO *lamp, std::function<void()> handler)
{
    return commlink::beginLampClick(
        lamp, [&main](std::function<void()> again) { return main.beginPress(std::move(again)); },
        std::move(handler));
}

void beginUpdate(FormMain &main, const QString &status)
{
    main.NowStatus(status);
    // Set before the messages are pumped, so that whatever runs during the pump already finds the
    // stop requested.
    main.StopPolling = true;
    platform::clock().pumpMessages();
}

void rebuildPage(FormMain &main)
{
    // The page's own node, found by its key: the selection may stand on a node whose click
    // waits until this action is over.
    QTreeWidgetItem *node = main.TreeView1->byKey(main.PageKey());
    if (!node)
        return;
    // Set before the direct call, since no mouse press precedes it here; when the node is not
    // found the flag stays untouched.
    main.LeftButton = true;
    main.TreeView1_NodeClick(node);
}

void criticalBox(const QString &prompt, const QString &title)
{
    platform::msgBox(prompt, platform::MsgIcon::Critical, title);
}

void informationBox(const QString &prompt, const QString &title)
{
    platform::msgBox(prompt, platform::MsgIcon::Information, title);
}

} // namespace settings
