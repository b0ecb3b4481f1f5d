// Port probing at start-up against real devices: a simulator on a pseudo terminal, held open by
// another program or gone.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/PortDirectory.h"
#include "platform/SerialLine.h"
#include "support/CountingSystemPorts.h"
#include "support/ModsimProcess.h"
#include "support/PortMap.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(StartupPty, HeldPortIsListedMissingDeviceIsNot)
{
    QTemporaryDir portDir;
    useRealPorts(portDir.path());
    ScriptedDialogs dialogs;

    ModsimProcess free, held;
    ASSERT_TRUE(
        free.start(portDir.path(), 1, {QStringLiteral("--module"), QStringLiteral("K343@01")}))
        << qPrintable(free.error());
    ASSERT_TRUE(
        held.start(portDir.path(), 2, {QStringLiteral("--module"), QStringLiteral("K343@01")}))
        << qPrintable(held.error());
    // COM3 leads nowhere: its device is gone.
    ASSERT_TRUE(QFile::link(portDir.path() + QStringLiteral("/no-such-device"),
                            portDir.path() + QStringLiteral("/COM3")));

    // Another program has COM2 open.
    QSerialPort other(held.devicePath());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite)) << qPrintable(other.errorString());

    FormMain main;
    ASSERT_TRUE(main.Form_Load());
    QStringList ports;
    QTreeWidgetItem *root = main.TreeView1->node(1);
    ASSERT_TRUE(root);
    for (int i = 0; i < root->childCount(); ++i)
        ports << platform::TreeView::text(root->child(i));
    EXPECT_EQ(ports, (QStringList{QStringLiteral("COM1"), QStringLiteral("COM2")}));
    EXPECT_TRUE(main.checkcomm(1));
    EXPECT_TRUE(main.checkcomm(2));
    EXPECT_FALSE(main.checkcomm(3));
    EXPECT_FALSE(main.checkcomm(4));
    other.close();
}

TEST(StartupPty, SystemPortsAreListedOnceAndADeviceGoneSinceIsAnInvalidPort)
{
    // No port directory: COM1 and COM2 are the system's two serial ports.
    QTemporaryDir scratch;
    useRealPorts(scratch.filePath(QStringLiteral("no-port-directory")));
    ScriptedDialogs dialogs;
    ModsimProcess first, second;
    const QStringList bus{QStringLiteral("--module"), QStringLiteral("K343@01")};
    ASSERT_TRUE(first.start(scratch.path(), 1, bus)) << qPrintable(first.error());
    ASSERT_TRUE(second.start(scratch.path(), 2, bus)) << qPrintable(second.error());
    // COM2 is reached through a link of the test's own, so that the device can go away without
    // freeing its pseudo terminal's number, which a program running beside the test could take.
    const QString secondDevice = scratch.filePath(QStringLiteral("ttyGoesAway"));
    ASSERT_TRUE(QFile::link(second.devicePath(), secondDevice));
    CountingSystemPorts system;
    system.devices = {first.devicePath(), secondDevice};
    platform::setSystemPorts(&system);

    FormMain main;
    ASSERT_TRUE(main.Form_Load());
    EXPECT_EQ(main.PortTable, (QStringList{QString(), QStringLiteral("31"), QStringLiteral("32")}));
    main.TreeView1->setSelectedNode(main.TreeView1->byKey(QStringLiteral("KeyCOM002")));
    main.setPageKey(QStringLiteral("KeyCOM002"));
    QString command = QStringLiteral("$012");
    main.trans(command, false);
    EXPECT_TRUE(main.Instring.startsWith(QStringLiteral("!01")));

    ASSERT_TRUE(QFile::remove(secondDevice));
    dialogs.answerMsgBox();
    main.trans(command, false);
    EXPECT_EQ(main.Instring, QString());
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("Invalid Port Number !")});
    EXPECT_EQ(system.listings, 1); // for 255 probes and every exchange since
    platform::setSystemPorts(nullptr);
}

} // namespace
