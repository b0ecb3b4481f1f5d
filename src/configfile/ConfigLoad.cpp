// The configuration load: a configuration file sent back into the module of the selected node,
// one set command per stored setting.
//
// The file is read whole and checked before anything is sent (only a main unit's card listing
// is asked for first, to compare its cards with the file's): a short, edited, foreign or
// garbled file never reaches the device. The device (address, model, checksum use, port) is
// taken from the selected node once, when the load starts.

#include "app/FormMain.h"
#include "configfile/ConfigSession.h"
#include "platform/Dialogs.h"
#include "platform/TreeView.h"
#include "protocol/ConfigFile.h"
#include "protocol/ReplyFields.h"

namespace {

const QString kTitle = QStringLiteral("Load As ---");

using configfile::Outcome;

// The unit must hold the cards the file was saved from, in the same slots: its listing's
// codes of slots 0 to 3 equal the file's, character for character.
bool sameCards(configfile::Session &session, const configfile::Device &device,
               const QString &fileCards)
{
    const protocol::Reply reply(session.send(QLatin1Char('$') + device.address + u'T'));
    return reply.isAccepted() && reply.data(device.checksum).left(fileCards.size()) == fileCards;
}

configfile::Result load(FormMain &main, const configfile::Device &device, const QString &path)
{
    // The hourglass and the status text show from the moment the file is opened, through the
    // check of the file against the module.
    configfile::Session session(main, device,
                                QStringLiteral("Now Configuration is processing , Please wait "
                                               "moment...."));
    QString fileFault;
    const std::optional<QByteArray> bytes =
        configfile::readBoundedFile(path, protocol::kConfigFileLimit, &fileFault);
    if (!bytes)
        return {Outcome::Fault, fileFault};
    const std::optional<QList<protocol::LoadLine>> lines =
        protocol::readConfigFile(*bytes, device.model);
    if (!lines)
        return Outcome::Fault;

    for (const protocol::LoadLine &line : *lines) {
        if (line.line.alphabet == protocol::ValueAlphabet::SlotCodes &&
            !sameCards(session, device, line.value))
            return session.portFailed() ? Outcome::PortFailed : Outcome::Fault;
        // Nothing is undone after a refusal: what was sent before it stays in the device.
        for (const QString &command :
             protocol::writeCommands(line.line, device.address, line.value)) {
            if (!session.set(command))
                return session.portFailed() ? Outcome::PortFailed : Outcome::Fault;
        }
    }
    return Outcome::Done;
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

    // The page is not built again and polling stays stopped: the page shows what it read
    // before, until the user selects a node.
    configfile::resultBox(load(*this, device, path), QStringLiteral("Configuration is fault !"),
                          QStringLiteral("Configuration is successful !"));
}
