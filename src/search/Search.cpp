// The bus search of one COM port: every address from the start address up to FF is asked for
// its model, and every device found becomes a node under the port's node in the tree.

#include "app/FormMain.h"
#include "link/Module1.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "protocol/NodeKey.h"
#include "protocol/SearchCommands.h"
#include "search/FormScan.h"
#include "search/NodeTexts.h"
#include "search/SearchAnimation.h"
#include "search/SlotNodes.h"
#include "tools/terminal/FormFull_Screen.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>

#include <optional>

namespace {

constexpr int kLastAddress = 0xFF;

// The start address as the box asks for it: a whole decimal number from 0 to 255.
std::optional<int> parseStartAddress(const QString &answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int value = text.toInt();
    if (value > kLastAddress)
        return std::nullopt;
    return value;
}

QString adviceText()
{
    const QLatin1Char cr('\r');
    return QStringLiteral("Please Check:") + cr + cr +
           QStringLiteral("   <1> Communication port and baudrate ") + cr +
           QStringLiteral("   <2> Power supply voltage ( +10 to +30 VDC) ") + cr +
           QStringLiteral("   <3> Power wiring") + cr +
           QStringLiteral("   <4> Communication line wiring") + cr +
           QStringLiteral("   <5> Firmware version") + cr + cr +
           QStringLiteral("Then execute the 'Search' function to repeat scan");
}

// One run of the search on one COM node. The node is held by its key and looked up whenever
// it is needed: handlers that run while an exchange waits may change the tree.
class BusSearch
{
public:
    BusSearch(FormMain &main, const QString &comKey, int port)
        : m_main(main), m_comKey(comKey), m_port(port)
    {
    }

    void run(int startAddress);

private:
    QTreeWidgetItem *comNode() const { return m_main.TreeView1->byKey(m_comKey); }
    // The dialog while it is open; after its Stop button or a port error closed it, the search
    // runs on without showing it again.
    FormScan *dialog() const
    {
        FormScan *scan = FormScan::instance();
        return scan->loaded() && scan->loadCount() == m_dialogLoad ? scan : nullptr;
    }

    void prepare();
    void showAddress(int address);
    // False when the search must stop at once (after the first exchange at address 00).
    bool searchAddressZero();
    void searchAddress(int address);
    bool probeInitState(const protocol::StoredConfig &config);
    void addDevice(const protocol::Identified &device, const protocol::ModuleKey &key,
                   const search::FoundAt &found, bool slotListDSuffix);
    void listSlots(const QString &address, const protocol::ModuleKey &mainKey, bool withChecksum,
                   bool dSuffixRule);
    bool exchange(const QString &command, bool checksum);
    void finish();

    FormMain &m_main;
    const QString m_comKey;
    const int m_port;
    int m_dialogLoad = 0;      // the dialog's load that shows this search
    bool m_portFailed = false; // a port error ended the search (its box has been shown)
};

void BusSearch::run(int startAddress)
{
    prepare();
    // Every exchange goes to the port searched, whatever page shows meanwhile; the pages that
    // the search's end builds are read from their own ports.
    {
        const QScopedValueRollback pinned(m_main.pinnedPort, m_port);
        for (int address = startAddress; address <= kLastAddress; ++address) {
            if (m_main.StopScan)
                break;
            showAddress(address);
            if (address == 0) {
                if (!searchAddressZero())
                    break;
            } else {
                searchAddress(address);
            }
        }
    }
    finish();
}

void BusSearch::prepare()
{
    FormScan *scan = FormScan::instance();
    scan->load();
    m_dialogLoad = scan->loadCount();
    scan->operationPort = m_port;
    scan->Tag = QStringLiteral("Scan");
    scan->show();
    m_main.StopScan = false;
    m_main.comport = m_port;

    // The port's entry remembers the host rate of its last search.
    const int baudIndex = m_main.CmbPBaudrate->currentIndex();
    const QString portText = QString::number(m_port);
    for (QString &entry : m_main.PortTable) {
        if (!entry.isEmpty() && entry.mid(1) == portText && baudIndex >= 0 && baudIndex <= 9)
            entry = QString::number(baudIndex) + portText;
    }

    // Collapsing an expanded node runs its collapse handler, which shows the port's page.
    m_main.TreeView1->setNodeExpanded(comNode(), false);
    m_main.TreeView1->removeChildren(comNode());
    if (m_main.ListView1Tag == m_comKey)
        m_main.ListView1->clear();

    m_main.setCursor(Qt::BusyCursor);
    m_main.setEnabled(false);

    if (FormScan *d = dialog()) {
        if (d->Animation1->open(
                QDir(platform::programFolder()).filePath(QStringLiteral("findcomp.avi"))))
            d->Animation1->play();
        d->ProgressBar1->setMaximum(kLastAddress);
        d->ProgressBar1->setMinimum(0);
    }
}

void BusSearch::showAddress(int address)
{
    if (FormScan *d = dialog()) {
        d->LabScaningH->setText(protocol::addressText(address));
        d->LabScaningD->setText(QString::number(address));
        d->ProgressBar1->setValue(address);
    }
}

bool BusSearch::exchange(const QString &command, bool checksum)
{
    // An exchange that fails without a reply (a port error, or one refused because another
    // is running) leaves the last reply behind; it must not pass for this command's answer.
    m_main.Instring.clear();
    // After a port error the search sends nothing more (not even the retry of the address
    // with a checksum): the error's one box has been shown.
    if (m_portFailed)
        return false;
    QString line = command;
    m_main.trans(line, checksum);
    if (m_main.lastExchangePortFailed())
        m_portFailed = true;
    return m_main.Instring.startsWith(QLatin1Char('!'));
}

bool BusSearch::searchAddressZero()
{
    // Address 00 is where a module in its INIT state answers, whatever it has stored, and
    // where a module with stored address 00 answers. The configuration read tells them apart
    // where it can; a probe decides where it cannot.
    const bool answered = exchange(QString::fromLatin1(protocol::kReadConfigAt00), false);
    if (m_main.StopScan)
        return false;

    bool init = false;
    bool checksumDigit = false;
    // The address a module in its INIT state has stored, where it goes back to once it leaves
    // that state: its node holds it as well as 00.
    QString stored;
    if (answered) {
        // A reply that is not a well-formed configuration says only that a device answers
        // without checksum; nothing of it is written back, and the device counts as one
        // outside its INIT state.
        if (const auto config = protocol::parseConfigReply(m_main.Instring)) {
            stored = config->storedAddress().toUpper();
            if (config->storedAddress() != QLatin1String("00")) {
                // Only the INIT state makes a device answer away from its stored address.
                init = true;
                checksumDigit = config->checksumOn();
            } else if (config->checksumOn()) {
                // With checksums on it answers a command without one only in its INIT state.
                init = true;
                checksumDigit = true;
            } else {
                init = probeInitState(*config);
            }
        }
    }

    const bool withChecksum = !answered;
    if (!exchange(protocol::nameQuery(QStringLiteral("00")), withChecksum))
        return true;
    const auto device = protocol::identifyNameReply(m_main.Instring, withChecksum);
    if (!device)
        return true;
    protocol::ModuleKey key;
    key.init = init;
    key.checksumDigit = init ? checksumDigit : withChecksum;
    key.port = m_port;
    // Commands still go to 00 without checksum (the key's INIT mark says so); the key's address
    // is the module's stored one, which its page and windows show and keep.
    key.address = init && protocol::isAddressText(stored) ? stored : device->address;
    key.model = device->model;
    // The "/D" cards are marked under a main unit reached at 00 without checksum.
    addDevice(*device, key, search::FoundAt{0, init, withChecksum}, !withChecksum);
    return true;
}

bool BusSearch::probeInitState(const protocol::StoredConfig &config)
{
    // Only a module in its INIT state takes a change of its checksum setting. The probe turns
    // checksums on; if the module then answers a read with checksum, it is in its INIT state.
    // Whatever happened, the configuration that was read is written back.
    bool init = false;
    if (exchange(config.probeCommand(), false))
        ReadConfigUntilReply(QStringLiteral("00"), true);
    init = m_main.Instring.startsWith(QLatin1Char('!'));
    if (exchange(config.restoreCommand(), init))
        ReadConfigUntilReply(QStringLiteral("00"), false);
    return init;
}

void BusSearch::searchAddress(int address)
{
    const QString aa = protocol::addressText(address);
    bool withChecksum = false;
    if (!exchange(protocol::nameQuery(aa), false)) {
        // Silence or a refusal may be a module that expects checksums.
        withChecksum = true;
        if (!exchange(protocol::nameQuery(aa), true))
            return;
    }
    const auto device = protocol::identifyNameReply(m_main.Instring, withChecksum);
    // A module answers with the address it was asked at: a reply that names another (garbled,
    // or another device's) is no reply of a module here, and a node keyed by it would send
    // every command of its page to whatever module sits at that other address.
    if (!device || device->address != aa)
        return;
    protocol::ModuleKey key;
    key.checksumDigit = withChecksum;
    key.port = m_port;
    key.address = device->address;
    key.model = device->model;
    addDevice(*device, key, search::FoundAt{address, false, withChecksum}, false);
}

void BusSearch::addDevice(const protocol::Identified &device, const protocol::ModuleKey &key,
                          const search::FoundAt &found, bool slotListDSuffix)
{
    const bool mainUnit = device.isMainUnit();
    search::addTreeNode(*m_main.TreeView1, m_comKey, key.toString(),
                        search::deviceNodeText(found, mainUnit, device.displayName),
                        mainUnit ? protocol::NodeKind::MainUnit : protocol::NodeKind::Module);
    // The cards are listed before the next address is asked, so that each main unit is
    // followed by its slots in the tree.
    if (mainUnit)
        listSlots(protocol::addressText(found.address), key, found.withChecksum, slotListDSuffix);
}

void BusSearch::listSlots(const QString &address, const protocol::ModuleKey &mainKey,
                          bool withChecksum, bool dSuffixRule)
{
    exchange(protocol::slotListingCommand(address), withChecksum);
    if (const auto listing = protocol::parseSlotListing(m_main.Instring, withChecksum))
        search::addSlotNodes(*m_main.TreeView1, mainKey, *listing, dSuffixRule);
}

void BusSearch::finish()
{
    if (QTreeWidgetItem *com = comNode()) {
        if (m_main.TreeView1->isExpanded(com)) {
            m_main.TreeView1_Expand(com);
        } else {
            m_main.LeftButton = true;
            m_main.TreeView1_NodeClick(com);
        }
    }

    m_main.setEnabled(true);
    m_main.TreeView1->setFocus();
    m_main.unsetCursor();
    m_main.TreeView1->setEnabled(true);

    if (FormScan *d = dialog()) {
        d->Animation1->stop();
        d->Animation1->close();
        d->unload();
    }

    QTreeWidgetItem *com = comNode();
    if (platform::TreeView::childCount(com) > 0) {
        // Its expand handler lists the devices found and shows the port's page.
        m_main.TreeView1->setNodeExpanded(com, true);
    } else if (!m_portFailed) {
        // The advice sends the user to the wiring: not after a port error, whose box said
        // what went wrong.
        platform::msgBox(adviceText(), platform::MsgIcon::Critical,
                         QStringLiteral("COM%1 No Modules found !").arg(m_port));
    }

    QTreeWidgetItem *selected = m_main.TreeView1->selectedNode();
    if (selected && m_main.PageKey() != platform::TreeView::key(selected)) {
        m_main.LeftButton = true;
        m_main.TreeView1_NodeClick(selected);
    }
    m_main.NowStatus(QStringLiteral("COM Port Status"));
}

} // namespace

void FormMain::Search_Click()
{
    // The search belongs to a COM node: its key names the port that is searched (the node
    // selected when the command was pressed). Asked for while the window is busy, the search
    // of that node starts once it is free, instead of finding the port taken at every address.
    searchComNode(commandNode());
}

void FormMain::searchComNode(const QString &comKey)
{
    const commlink::Action action =
        beginNodeCommand(comKey, [this, comKey] { searchComNode(comKey); });
    if (!action)
        return;
    QTreeWidgetItem *com = TreeView1->byKey(comKey);
    const auto port = protocol::comNodePort(comKey);
    if (!com || !port ||
        platform::TreeView::key(platform::TreeView::parentOf(com)) != protocol::kPcNodeKey)
        return;

    NowStatus(QStringLiteral("Searching module, Please wait moment...."));
    // A loop that runs (this search was chosen at its message point) ends there. Every exchange
    // of the search lets window messages run, so that Stop can be pressed.
    StopPolling = true;
    if (FormFull_Screen::isLoaded())
        FormFull_Screen::instance()->unload();

    const QString answer = platform::dialogs().inputBox(
        QStringLiteral("Enter start address between 0 and 255 decimal"),
        QStringLiteral("Search Installed Modules"), QStringLiteral("0"));
    if (answer.isEmpty())
        return;
    const auto startAddress = parseStartAddress(answer);
    if (!startAddress) {
        platform::msgBox(QStringLiteral("Start address must be a whole number from 0 to 255 !"),
                         platform::MsgIcon::Critical,
                         QStringLiteral("Start address must be a whole number from 0 to 255"));
        return;
    }
    BusSearch(*this, comKey, *port).run(*startAddress);
}

bool FormMain::CheckModelName(QString &model)
{
    const auto displayName = protocol::supportedDisplayName(model);
    if (!displayName)
        return false;
    model = *displayName;
    return true;
}
