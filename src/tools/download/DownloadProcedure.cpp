// The firmware download of an M500 main unit, as the technician runs it from the unit's page:
// the loader is chosen from the unit's answers, the technician confirms the preparations, picks
// the rate and the firmware file, the download runs with the progress dialog showing, and the
// result decides what becomes of the unit's node in the tree.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/MessageLevels.h"
#include "platform/UserFiles.h"
#include "protocol/FirmwareImage.h"
#include "protocol/NodeKey.h"
#include "protocol/SearchCommands.h"
#include "search/FormScan.h"
#include "search/SearchAnimation.h"
#include "search/SlotNodes.h"
#include "tools/download/DownloadF.h"
#include "tools/download/FirmwareSequence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStandardPaths>

#include <optional>

namespace {

using Tree = platform::TreeView;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

const QString kTitle = QStringLiteral("ZOLT-M500 Download Firmware");
const QLatin1Char CR('\r');

MsgResult question(const QString &prompt)
{
    return platform::dialogs().msgBox(prompt, MsgButtons::YesNo, MsgIcon::Question, kTitle);
}

void critical(const QString &prompt)
{
    platform::msgBox(prompt, MsgIcon::Critical, kTitle);
}

// A failure of the download: its advice, and below it the port fault that ended it, if one did.
void failureBox(const QString &prompt, const QString &portFault)
{
    platform::msgBox(prompt, MsgIcon::Critical, kTitle, portFault);
}

QString preconditionsText(const QString &loader)
{
    return QStringLiteral("(1). Connect the COM port of the host computer with the") + CR +
           QStringLiteral("       RS-232 port on the ZOLT-M500.") + CR + CR +
           QStringLiteral("(2). Make sure the image file :   ") + loader + CR +
           QStringLiteral("       has copied to current directory.") + CR + CR +
           QStringLiteral("(3). Set address 0 in ZOLT-M500 and reset it.") + CR + CR +
           QStringLiteral("     Do you want to entry download process?");
}

// The model in the unit's name reply, as the search reads it (after the brand word).
QString modelName(const QString &reply)
{
    return reply.startsWith(QLatin1Char('!')) ? protocol::modelPart(reply, false) : QString();
}

// An image read whole and checked: its size must be exactly what the unit takes, so that no
// block goes out with bytes that are not the image's and no part of the image is left behind.
std::optional<QByteArray> readImage(const QString &path, const protocol::ImageSpec &spec)
{
    QFile file(path);
    QString problem;
    if (platform::openRegularFile(file, &problem)) {
        if (const auto size = protocol::imageSizeProblem(file.size(), spec)) {
            problem = *size;
        } else {
            QByteArray bytes = file.read(spec.bytes());
            if (bytes.size() == spec.bytes() && file.error() == QFileDevice::NoError)
                return bytes;
            problem = file.errorString();
        }
    }
    critical(QStringLiteral("The image file %1 cannot be downloaded:")
                 .arg(QDir::toNativeSeparators(path)) +
             CR + problem);
    return std::nullopt;
}

// The node the tree shows as selected once the selected node has gone: the next sibling, else
// the one before it, else the parent.
QTreeWidgetItem *selectionAfterRemoving(QTreeWidgetItem *node)
{
    QTreeWidgetItem *parent = Tree::parentOf(node);
    if (!parent)
        return nullptr;
    const int i = parent->indexOfChild(node);
    if (i + 1 < parent->childCount())
        return parent->child(i + 1);
    if (i > 0)
        return parent->child(i - 1);
    return parent;
}

// The progress dialog while this download shows it; after a port error closed it, the
// download goes on without showing it again.
class Progress
{
public:
    void open(int unitPort)
    {
        FormScan *scan = FormScan::instance();
        scan->load();
        m_dialogLoad = scan->loadCount();
        // The tree's selection may have moved meanwhile; the download keeps to its unit's port.
        scan->operationPort = unitPort;
        scan->ProgressBar1->setMinimum(0);
        scan->ProgressBar1->setMaximum(1300);
        scan->setWindowTitle(QStringLiteral("Download Firmware"));
        scan->Tag = QStringLiteral("Download");
        FormMain::instance()->StopScan = false;
        scan->show();
        if (scan->Animation1->open(
                QDir(platform::programFolder()).filePath(QStringLiteral("filedisk.avi"))))
            scan->Animation1->play();
        scan->repaint();
    }
    void set(int value)
    {
        if (FormScan *d = dialog())
            d->ProgressBar1->setValue(value);
    }
    void close()
    {
        FormMain::instance()->StopScan = true;
        if (FormScan *d = dialog()) {
            d->Animation1->stop();
            d->Animation1->close();
            d->unload();
        }
    }

private:
    FormScan *dialog() const
    {
        FormScan *scan = FormScan::instance();
        return scan->loaded() && scan->loadCount() == m_dialogLoad ? scan : nullptr;
    }
    int m_dialogLoad = -1;
};

// The port of the unit whose download runs (0 while none does): the file dialog's name query
// asks the same unit.
int g_unitPort = 0;

} // namespace

void FormMain::wireDownload()
{
    connect(CmdDownLoadF, &QPushButton::clicked, this, &FormMain::CmdDownLoadF_Click);
}

void FormMain::CmdDownLoadF_Click()
{
    // A press that comes while an exchange waits, or while a download runs, is carried out
    // once they are over.
    const commlink::Action action = beginPress([this] { CmdDownLoadF_Click(); });
    if (!action)
        return;
    // The unit is the node whose page shows the button when it is pressed: its port and its
    // node serve the download to the end, whatever is clicked while it runs.
    const QString unitKey = PageKey();
    const int port = protocol::NodeKey(unitKey).port();
    const QScopedValueRollback unitPort(g_unitPort, port);
    StopPolling = true;
    platform::clock().pumpMessages();
    SaveLoadtoSet = true;

    auto leave = [this] {
        SaveLoadtoSet = false;
        commlink::HeldPresses::releaseAll();
        unsetCursor();
    };
    // A port fault ends the download with the port's box; nothing more is sent.
    download::exchangeWithUnit(*this, port, QStringLiteral("$00M"));
    if (lastExchangePortFailed())
        return leave();
    const QString model = modelName(Instring);
    QString firmware;
    if (!protocol::takesExtendedLoader(model)) {
        download::exchangeWithUnit(*this, port, QStringLiteral("$00F"));
        if (lastExchangePortFailed())
            return leave();
        firmware = Instring;
    }
    const protocol::ImageSpec loader = protocol::loaderFor(model, firmware);

    auto endSteps = [this, &unitKey, port] {
        unsetCursor();
        CmbPBaudrate->setCurrentIndex(protocol::kHostEntry9600);
        SaveLoadtoSet = false;
        commlink::HeldPresses::releaseAll();
        QTreeWidgetItem *unit = TreeView1->byKey(unitKey);
        if (!unit)
            return;
        TreeView1->setNodeExpanded(unit, false);
        TreeView1->removeChildren(unit);
        download::exchangeWithUnit(*this, port, QStringLiteral("$00T"));
        if (lastExchangePortFailed())
            return; // its box has been shown; the page is not read from that port again
        const auto key = protocol::ModuleKey::parse(unitKey);
        const auto listed = protocol::parseSlotListing(Instring, false);
        unit = TreeView1->byKey(unitKey);
        if (!unit)
            return;
        if (key && listed)
            search::addSlotNodes(*TreeView1, *key, *listed, true);
        // The page is the unit's again, read from its own port.
        TreeView1->setSelectedNode(unit);
        LeftButton = true;
        TreeView1_NodeClick(unit);
    };

    if (question(preconditionsText(loader.fileName)) != MsgResult::Yes) {
        endSteps();
        return;
    }

    std::optional<protocol::TransferRate> rate;
    for (;;) {
        DownloadF *rateDialog = DownloadF::instance();
        rateDialog->showModal();
        rate = protocol::transferRate(rateDialog->SelBaud);
        if (rate)
            break;
        if (question(QStringLiteral("  Baudrate setting error ") + CR +
                     QStringLiteral("Do you want to entry download process?")) != MsgResult::Yes) {
            leave();
            return;
        }
    }

    const QString path = OpenAfile();
    if (programEnded())
        return leave(); // closed while the file was asked for: the download ends where it stands
    repaint();
    if (path.isEmpty() && lastExchangePortFailed())
        return leave(); // the file dialog's name query met a port fault, and said so
    const QString loaderPath = QDir(platform::programFolder()).filePath(loader.fileName);
    if (!QFileInfo(loaderPath).isFile() || path.isEmpty() || !QFileInfo(path).isFile()) {
        critical(QStringLiteral("File Not Found ") + CR + QStringLiteral("Please chick file name"));
        leave();
        return;
    }
    download::Plan plan{loader, {}, {}, *rate, port};
    const protocol::ImageSpec firmwareSpec{QFileInfo(path).fileName(), protocol::kFirmwareBlocks};
    const auto loaderImage = readImage(loaderPath, loader);
    const auto firmwareImage = loaderImage ? readImage(path, firmwareSpec) : std::nullopt;
    if (!loaderImage || !firmwareImage) {
        leave();
        return;
    }
    plan.loaderImage = *loaderImage;
    plan.firmwareImage = *firmwareImage;

    NowStatus(
        QStringLiteral("Now Download Firmware Program is processing , Please wait moment...."));
    setCursor(Qt::WaitCursor);
    Progress progress;
    progress.open(port);

    download::Sequence sequence(*this, plan, [&progress](int value) { progress.set(value); });
    const download::Outcome outcome = sequence.run();
    if (platform::programEnding()) {
        // Closed during the download: the unit is left as after a failed transfer, and nothing
        // more is shown or read.
        progress.close();
        CmbPBaudrate->setCurrentIndex(protocol::kHostEntry9600);
        leave();
        return;
    }
    // A port fault is told in the failure's own box, below its advice to reset the unit.
    const QString portFault = sequence.portFault();

    switch (outcome) {
    case download::Outcome::Completed:
        progress.close();
        platform::msgBox(QStringLiteral("Firmware Download is completed "), MsgIcon::Information,
                         kTitle);
        endSteps();
        return;
    case download::Outcome::HandshakeFailed: {
        progress.close();
        CmbPBaudrate->setCurrentIndex(protocol::kHostEntry9600);
        failureBox(QStringLiteral("Download process setting error ") + CR +
                       QStringLiteral("Please reset device and retry"),
                   portFault);
        leave();
        // A unit that refused the handshake leaves the tree. After a port fault nothing more is
        // read from that port (the next node's page would be), and the unit's page stays for
        // the retry once the port serves again.
        if (!portFault.isEmpty())
            return;
        QTreeWidgetItem *unit = TreeView1->byKey(unitKey);
        QTreeWidgetItem *next = selectionAfterRemoving(unit);
        TreeView1->removeNode(unit);
        if (next && !TreeView1->selectedNode())
            TreeView1->setSelectedNode(next);
        LeftButton = true;
        TreeView1_NodeClick(TreeView1->selectedNode());
        return;
    }
    case download::Outcome::TransferFailed:
        progress.close();
        failureBox(QStringLiteral("Download process error ") + CR +
                       QStringLiteral("Please reset device ans retry"),
                   portFault);
        CmbPBaudrate->setCurrentIndex(protocol::kHostEntry9600);
        leave();
        return;
    }
}

QString FormMain::OpenAfile()
{
    download::exchangeWithUnit(*this, g_unitPort, QStringLiteral("$00M"));
    if (lastExchangePortFailed())
        return QString(); // the port's box has been shown: no file is asked for
    const bool extended = protocol::takesExtendedLoader(modelName(Instring));
    const QString name = extended ? QStringLiteral("FWBINE.img") : QStringLiteral("FWBIN.img");
    const QString filter = extended ? QStringLiteral("Download File (Fwbine.img)|*.img")
                                    : QStringLiteral("Download File (Fwbin.img)|*.img");
    // The technician's own files are kept in their documents folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    for (;;) {
        // Once the program is ending no box shows, and each answers as the user's cancel would:
        // the file box with no file, the question whether to quit with No, which would ask again
        // for ever. The program's end ends the asking instead.
        if (programEnded())
            return QString();
        const QString path =
            platform::dialogs().openFileName(QString(), filter, QDir(folder).filePath(name));
        if (path.isEmpty()) {
            if (question(QStringLiteral("Do you want to quit download process?")) ==
                MsgResult::Yes) {
                critical(QStringLiteral("Exit Download process") + CR +
                         QStringLiteral("Please reset device and retry"));
                return QString();
            }
            continue;
        }
        if (protocol::isFirmwareFileName(path))
            return path;
        critical(QStringLiteral("Selected Download filename incorrect"));
    }
}
