/*
 * Builds a main window around a test clock and simulated lines, takes it down again, and gives
 * tests short ways to fill its tree and talk to a module. The port directory, clock and line
 * provider are global settings, so SetUp puts them in place before the window is made. Selecting
 * goes through node(), which turns a missing key into a failed test.
 */
#include "support/AppFixture.h"

#include "platform/SerialLine.h"
#include "protocol/NodeKey.h"
#include "support/PortMap.h"

#include <QTimer>

#include <stdexcept>

void AppFixture::SetUp()
{
    usePortDirectory(portDir.path());
    platform::setClock(&clock);
    platform::setLineProvider(&lines);
    lines.attach(1, &bus);
    main = std::make_unique<FormMain>();
}

void AppFixture::TearDown()
{
    // The window goes first, while the clock and lines it was built on are still installed.
    main.reset();
    platform::setLineProvider(nullptr);
    platform::setClock(nullptr);
    EXPECT_TRUE(dialogs.scriptUsedUp()) << "a scripted answer was not asked for";
}

void AppFixture::addPortNodes(std::initializer_list<int> ports)
{
    main->TreeView1->add(QString(), protocol::kPcNodeKey, QStringLiteral("PC"),
                         QStringLiteral("pc"));
    for (int p : ports)
        main->TreeView1->add(protocol::kPcNodeKey, protocol::comNodeKey(p),
                             QStringLiteral("COM%1").arg(p), QStringLiteral("close"),
                             QStringLiteral("Terminal"));
}

QTreeWidgetItem *AppFixture::addNode(const QString &parentKey, const QString &key,
                                     const QString &text)
{
    return main->TreeView1->add(parentKey, key, text, QStringLiteral("zoltKico"));
}

QTreeWidgetItem *AppFixture::node(const QString &key) const
{
    QTreeWidgetItem *found = main->TreeView1->byKey(key);
    if (!found) {
        ADD_FAILURE() << "the tree has no node " << key.toStdString();
        throw std::runtime_error("missing node");
    }
    return found;
}

void AppFixture::select(const QString &key)
{
    main->TreeView1->setSelectedNode(node(key));
}

void AppFixture::selectPage(const QString &key)
{
    select(key);
    main->setPageKey(key);
}

QString AppFixture::exchange(QString command, bool checksum)
{
    main->trans(command, checksum);
    return main->Instring;
}

void AppFixture::stopPollingAtItsFirstPause()
{
    // The window owns the timer, so the timer ends with it. With an interval of zero it ticks
    // whenever events are processed, and it sets the flag only while polling is active.
    auto *stopper = new QTimer(main.get());
    stopper->setInterval(0);
    QObject::connect(stopper, &QTimer::timeout, main.get(), [this] {
        if (main->PollingActive)
            main->StopPolling = true;
    });
    stopper->start();
}
