// The record transfer end to end: the real serial line and zolt-modsim on a pseudo terminal as
// COM1, with a K348M at 05 that holds 8 standard and 3 event records in mixed storage. The
// device goes away at each point of a transfer: one box, and the workbook of the last whole
// transfer stays byte for byte.

#include "LoggerDataFolder.h"
#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/SerialLine.h"
#include "search/FormScan.h"
#include "support/Latin1Text.h"
#include "support/ModsimProcess.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kLoggerKey = q("_0001!!05K348M");

class RecordTransferPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(portDir.isValid());
        useRealPorts(portDir.path());
        startSimulator();
        main = std::make_unique<FormMain>();
        ASSERT_TRUE(main->Form_Load());
        main->TextTimeOut->setText(q("200"));
        main->TreeView1->add(q("KeyCOM001"), kLoggerKey, q("(05) K348M"), q("zoltKico"));
        // Every live-data loop (the page's, the one a whole transfer starts again) stops at its
        // first pause.
        QObject::connect(&pollingStopper, &QTimer::timeout, main.get(), [this] {
            if (main->PollingActive)
                main->StopPolling = true;
        });
        pollingStopper.start(0);
    }

    void startSimulator()
    {
        // Replies a little late, so that the transfer lasts long enough to be cut anywhere.
        ASSERT_TRUE(modsim.start(portDir.path(), 1,
                                 {q("--module"), q("K348M@05"), q("--latency"), q("10")}))
            << qPrintable(modsim.error());
    }

    // The logger's page by a left click, on its Operation tab (where no loop runs).
    void openOperationTab()
    {
        QTreeWidgetItem *node = main->TreeView1->byKey(kLoggerKey);
        main->TreeView1->setSelectedNode(node);
        main->LeftButton = true;
        main->StopPolling = false;
        main->TreeView1_NodeClick(node);
        main->Timer1->stop();
        main->TabStrip1->setCurrentIndex(3);
    }

    static QByteArray workbookBytes()
    {
        QFile file(datalogger::memoryWorkbookPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    LoggerDataFolder dataFolder;
    QTemporaryDir portDir;
    ModsimProcess modsim;
    ScriptedDialogs dialogs;
    std::unique_ptr<FormMain> main;
    QTimer pollingStopper;
};

TEST_F(RecordTransferPty, ADeviceThatGoesAwayLeavesTheLastWorkbookWithOneBox)
{
    openOperationTab();
    dialogs.answerMsgBox();
    dialogs.answerMsgBox();
    main->CmdTransferData->click();
    ASSERT_EQ(dialogs.prompts().size(), 2);
    EXPECT_TRUE(dialogs.prompts()[1].startsWith(q("Event records Transfer is complete !")));
    const QByteArray before = workbookBytes();
    ASSERT_FALSE(before.isEmpty());

    const struct
    {
        const char *name;
        const char *phase; // the progress dialog's caption when the device goes; nullptr: at once
        int index;         // the record of that phase being read then
    } moments[] = {
        {"BeforeTheCounts", nullptr, 0},
        {"InTheStandardPhase", "Transfer data records to host ...", 3},
        // The standard phase has read all its records by then, and saved none of them.
        {"InTheEventPhase", "Transfer event records to host ...", 1},
    };
    for (const auto &moment : moments) {
        SCOPED_TRACE(moment.name);
        openOperationTab();
        dialogs.clear();
        bool gone = false;
        QTimer unplug;
        QObject::connect(&unplug, &QTimer::timeout, main.get(), [&] {
            FormScan *scan = FormScan::instance();
            if (gone || !FormScan::isLoaded() || scan->windowTitle() != q(moment.phase) ||
                scan->LabIndex->text().toInt() < moment.index)
                return;
            modsim.stop();
            gone = true;
        });
        if (moment.phase) {
            unplug.start(0);
        } else {
            modsim.stop();
            gone = true;
        }
        dialogs.answerMsgBox();
        main->CmdTransferData->click();
        unplug.stop();

        EXPECT_TRUE(gone) << "the device went away during the transfer";
        ASSERT_EQ(dialogs.shown().size(), 1) << qPrintable(dialogs.prompts().join(u'|'));
        EXPECT_EQ(dialogs.shown()[0].prompt, q("Records Transfer failed !"));
        EXPECT_EQ(dialogs.shown()[0].detail, q("Invalid Port Number !"));
        EXPECT_EQ(dialogs.shown()[0].title, q("Records Transfer failed"));
        EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Critical);
        EXPECT_EQ(workbookBytes(), before);
        EXPECT_FALSE(FormScan::isLoaded());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_TRUE(main->CmdMemoryDataRead->isEnabled());
        startSimulator();
    }
    dialogs.clear();
}

} // namespace
