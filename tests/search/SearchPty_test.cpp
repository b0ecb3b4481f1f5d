// One search end to end: the program as it starts, the real serial port control, and
// zolt-modsim on a pseudo terminal.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/SerialLine.h"
#include "search/FormScan.h"
#include "support/Latin1Text.h"
#include "support/ModsimProcess.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SearchPty, FindsAModuleAndAMainUnitWithItsCards)
{
    QTemporaryDir portDir;
    ASSERT_TRUE(portDir.isValid());
    // The simulator is started in the mapped directory before the form loads, so that COM1 leads
    // to it by the time the search opens the port.
    useRealPorts(portDir.path());
    const QString wireLog = portDir.filePath(q("wire.log"));
    ModsimProcess modsim;
    ASSERT_TRUE(modsim.start(
        portDir.path(), 1,
        {q("--module"), q("K343@FA"), q("--m500"), q("FC:36,FF,92"), q("--log"), wireLog}))
        << qPrintable(modsim.error());

    ScriptedDialogs dialogs;
    auto main = std::make_unique<FormMain>();
    ASSERT_TRUE(main->Form_Load());
    ASSERT_EQ(platform::TreeView::key(main->TreeView1->selectedNode()), q("KeyCOM001"));

    // 248 is F8, so eight addresses are asked, F8 to FF, and both simulated devices, at FA and FC,
    // lie among them.
    dialogs.answerInputBox(q("248"));
    main->Search_Click();

    QStringList found;
    QTreeWidgetItem *com = main->TreeView1->byKey(q("KeyCOM001"));
    ASSERT_TRUE(com);
    // Devices and their slots are listed by key and label, channels just by their number: "+8"
    // means eight nodes below that card.
    for (int i = 0; i < com->childCount(); ++i) {
        QTreeWidgetItem *device = com->child(i);
        found << platform::TreeView::key(device) + QLatin1Char('|') + device->text(0);
        for (int s = 0; s < device->childCount(); ++s)
            found << platform::TreeView::key(device->child(s)) + QLatin1Char('|') +
                         device->child(s)->text(0) +
                         QStringLiteral(" +%1").arg(device->child(s)->childCount());
    }
    // The middle card code FF is an empty slot. It gives no node, and the card behind it stays S2.
    EXPECT_EQ(found,
              (QStringList{q("_0001!!FAK343|(FA) K343"), q("_0001!!FCM500|(FC) M500"),
                           q("_00010!FCM536|(S0) M536 +8"), q("_00012!FCM592|(S2) M592 +4")}));
    // Two devices and two cards make four rows; channels have none.
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 4);
    EXPECT_TRUE(main->StopScan);
    EXPECT_FALSE(FormScan::isLoaded());
    EXPECT_TRUE(dialogs.prompts().isEmpty());

    // The simulator is ended first, so that it adds nothing to the log while it is read.
    modsim.stop();
    QFile log(wireLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString wire = QString::fromLatin1(log.readAll());
    for (const char *line : {"$F8M", "$FAM", "$FCM", "$FCT", "$FFM"})
        EXPECT_TRUE(wire.contains(q(line))) << line;
}

} // namespace
