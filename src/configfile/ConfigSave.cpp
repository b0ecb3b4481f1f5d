// The configuration save: the settings of the module whose page is shown (or of a main unit
// with its analog cards), read line by line into a configuration file.
//
// The file is written through QSaveFile: it replaces the old file only once every line has
// been read and written, so a save that stops at a read fault or cannot write leaves the old
// file as it was. Every value is checked as the load will check it, so a saved file always
// loads.

#include "app/FormMain.h"
#include "configfile/ConfigSession.h"
#include "platform/Dialogs.h"
#include "platform/UserFiles.h"
#include "protocol/ConfigFile.h"
#include "settings/SettingsRun.h"

#include <QSaveFile>

namespace {

const QString kTitle = QStringLiteral("Save As ---");

using configfile::Outcome;

// Reads every line of the device's file into the open file, in the order of its model. The
// main unit's card lines follow from the card codes of its I/O type line.
Outcome readLines(FormMain &main, const configfile::Device &device, QSaveFile &file)
{
    configfile::Session session(main, device,
                                QStringLiteral("Now Save Configuration to file, Please wait "
                                               "moment...."));
    QList<protocol::ConfigLine> lines = protocol::configLines(device.model);
    file.write(protocol::configFileLine(lines.front().label, device.model));
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const protocol::ConfigLine line = lines[k];
        const QString reply = session.send(protocol::readCommand(line, device.address));
        if (session.portFailed())
            return Outcome::PortFailed;
        const std::optional<QString> value = protocol::valueFromReply(line, reply, device.checksum);
        if (!value)
            return Outcome::Fault;
        file.write(protocol::configFileLine(line.label, *value));
        if (line.alphabet == protocol::ValueAlphabet::SlotCodes)
            lines = protocol::configLines(device.model, *value);
    }
    return Outcome::Done;
}

configfile::Result fileFault(const QString &path, const QSaveFile &file)
{
    return {Outcome::Fault,
            platform::fileFaultText(QStringLiteral("saved"), path, file.errorString())};
}

configfile::Result save(FormMain &main, const configfile::Device &device, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fileFault(path, file);
    const Outcome outcome = readLines(main, device, file);
    if (outcome != Outcome::Done) {
        file.cancelWriting();
        return outcome;
    }
    if (!file.commit())
        return fileFault(path, file);
    return Outcome::Done;
}

} // namespace

void FormMain::ZOLTSaveSet_Click()
{
    const commlink::Action action =
        configfile::begin(*this, beginPress([this] { ZOLTSaveSet_Click(); }));
    if (!action)
        return;
    // Address, model, checksum use and port all come from the page shown, so the file holds
    // that device's settings even when another node is selected (a right click on it).
    const configfile::Device device = configfile::Device::ofKey(PageKey());
    const QString path =
        platform::saveUserFile(kTitle, QStringLiteral("Save configuration file(*.txt)|*.txt"),
                               device.model + QStringLiteral(".txt"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;

    // After a port error the page is not built again on the port that fails.
    if (!configfile::resultBox(save(*this, device, path),
                               QStringLiteral("Save Configuration file is fault !"),
                               QStringLiteral("Save Configuration file is successful !")))
        return;
    settings::rebuildPage(*this);
}
