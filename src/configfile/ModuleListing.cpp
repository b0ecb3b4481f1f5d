// The module listing: every COM port of the tree with the host rate of its last search, every
// module found on it and the cards of every main unit, as a tab-indented text file. It is
// written from the tree alone; nothing is sent to any device.

#include "app/FormMain.h"
#include "platform/Dialogs.h"
#include "platform/TreeView.h"
#include "platform/UserFiles.h"

#include <QComboBox>

namespace {

using Tree = platform::TreeView;

const QString kTitle = QStringLiteral("Save As ---");

// The host baud list's text for the rate a port was last searched at: its PortTable entry is
// the list index digit followed by the port number. An entry whose digit is no index of the
// list gives no text.
QString baudText(const FormMain &main, const QString &portNumber)
{
    QString text;
    for (qsizetype i = 1; i < main.PortTable.size(); ++i) {
        const QString &entry = main.PortTable.at(i);
        if (entry.isEmpty() || entry.mid(1) != portNumber)
            continue;
        const int index = entry.front().digitValue();
        text = index >= 0 && index < main.CmbPBaudrate->count() ? main.CmbPBaudrate->itemText(index)
                                                                : QString();
    }
    return text;
}

QByteArray listing(const FormMain &main)
{
    QString text;
    const QString lineEnd = QStringLiteral("\r\n");
    const QTreeWidgetItem *root = main.TreeView1->node(1);
    // The root's children are the COM nodes; below them the modules, below a main unit its
    // cards. Channel nodes are not listed; collapsed nodes are listed like expanded ones.
    for (int p = 0; p < Tree::childCount(root); ++p) {
        const QTreeWidgetItem *port = root->child(p);
        text += Tree::text(port) + u'\t' + baudText(main, Tree::text(port).mid(3)) + lineEnd;
        for (int m = 0; m < Tree::childCount(port); ++m) {
            const QTreeWidgetItem *module = port->child(m);
            text += u'\t' + Tree::text(module) + lineEnd;
            for (int c = 0; c < Tree::childCount(module); ++c)
                text += QStringLiteral("\t\t") + Tree::text(module->child(c)) + lineEnd;
        }
    }
    return text.toLatin1();
}

} // namespace

void FormMain::Save_Click()
{
    // The listing is of the tree as it stands once what runs now (a search filling it) is over.
    const commlink::Action action = m_heldPresses.begin([this] { Save_Click(); });
    if (!action)
        return;
    const QString path = platform::saveUserFile(
        kTitle, QStringLiteral("Save all of connectde modules to file(*.txt)|*.txt"),
        QStringLiteral("ZOLT.txt"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    setCursor(Qt::WaitCursor);
    const QByteArray bytes = listing(*this);
    unsetCursor();
    // No box when the file is written; a critical one naming the file when it is not.
    platform::saveWholeFile(path, bytes, kTitle);
}
