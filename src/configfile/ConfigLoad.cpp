// The configuration load: a configuration file sent back into the module of the selected node,
// one set command per stored setting.
//
// The file is read whole and checked before anything is sent (only a main unit's card listing
// is asked for first, to compare its cards with the file's): a short, edited, foreign or
// garbled file never reaches the device. The device (address, model, checksum use, port) is
// taken from the selected node when the load starts. A module's file keeps its address, and a
// main unit keeps the one set on it: every line goes to the address the load started at.

#include "app/FormMain.h"
#include "configfile/ConfigSession.h"
#include "platform/Dialogs.h"
#include "platform/TreeView.h"
#include "protocol/ConfigFile.h"
#include "protocol/ModelInfo.h"
#include "protocol/NodeKey.h"
#include "protocol/ReplyFields.h"
#include "settings/SettingsRun.h"

namespace {

const QString kTitle = QStringLiteral("Load As ---");

using configfile::Outcome;

// The unit must hold the cards the file was saved from, in the same slots: its listing's
// codes of slots 0 to 3 equal the file's, character for character.
bool sameCards(configfile::Session &session, const QString &fileCards)
{
    const configfile::Device &device = session.device();
    const protocol::Reply reply(session.send(QLatin1Char('$') + device.address + u'T'));
    return reply.isAccepted() && reply.data(device.checksum).left(fileCards.size()) == fileCards;
}

configfile::Result load(configfile::Session &session, const QString &path)
{
    const QString model = session.device().model;
    QString fileFault;
    const std::optional<QByteArray> bytes =
        configfile::readBoundedFile(path, protocol::kConfigFileLimit, &fileFault);
    if (!bytes)
        return {Outcome::Fault, fileFault};
    const std::optional<QList<protocol::LoadLine>> lines = protocol::readConfigFile(*bytes, model);
    if (!lines)
        return Outcome::Fault;

    for (const protocol::LoadLine &line : *lines) {
        if (line.line.alphabet == protocol::ValueAlphabet::SlotCodes &&
            !sameCards(session, line.value))
            return session.portFailed() ? Outcome::PortFailed : Outcome::Fault;
        // Nothing is undone after a refusal: what was sent before it stays in the device. Each
        // line goes to the device where the lines before it left it.
        // A module keeps the address its node holds (in its INIT state the one it has
        // stored); a main unit keeps the one set on it.
        const configfile::Device &device = session.device();
        const QString kept =
            protocol::isMainUnit(model) ? device.address : protocol::NodeKey(device.key).address();
        for (const QString &command :
             protocol::writeCommands(line.line, device.address, line.value, kept)) {
            if (!session.set(command))
                return session.portFailed() ? Outcome::PortFailed : Outcome::Fault;
        }
    }
    return Outcome::Done;
}

// The page shown is the device's, or a card's or channel's of it.
bool showsDevice(const FormMain &main, const QString &key)
{
    for (QTreeWidgetItem *n = main.TreeView1->byKey(main.PageKey()); n; n = n->parent()) {
        if (platform::TreeView::key(n) == key)
            return true;
    }
    return false;
}

} // namespace

void FormMain::ZOLTLoadSet_Click()
{
    // The node selected when the command was pressed: the module's own node, or the one whose
    // pop-up menu was opened; a load held meanwhile goes into that module.
    loadConfiguration(commandNode());
}

void FormMain::loadConfiguration(const QString &key)
{
    const commlink::Action action = configfile::begin(*this, beginNodeCommand(key, [this, key] {
        // The module's node as keyed now: an Update held before the load may have given the
        // module a new address.
        loadConfiguration(TreeView1->keyNow(key));
    }));
    if (!action)
        return;
    const configfile::Device device = configfile::Device::ofKey(key);
    const QString path =
        platform::openUserFile(kTitle, QStringLiteral("Load configuration file(*.txt)|*.txt"),
                               device.model + QStringLiteral(".txt"));
    if (path.isEmpty())
        return;

    configfile::Result result = Outcome::Done;
    QString loaded;    // the device's key at the end: a line may have changed its checksum use
    bool sent = false; // a set command went out
    {
        // The hourglass and the status text show from the moment the file is opened, through
        // the check of the file against the module.
        configfile::Session session(*this, device,
                                    QStringLiteral("Now Configuration is processing , Please "
                                                   "wait moment...."));
        result = load(session, path);
        loaded = session.device().key;
        sent = session.setSent();
    }
    // The page of the loaded device, or of one of its cards, is built again from the device,
    // as an Update builds its page: it shows nothing that the file has changed since its reads.
    // Another page is not built again, and polling stays stopped: it shows what it read before,
    // until the user selects a node.
    if (configfile::resultBox(result, QStringLiteral("Configuration is fault !"),
                              QStringLiteral("Configuration is successful !")) &&
        sent && showsDevice(*this, loaded))
        settings::rebuildPage(*this);
}
