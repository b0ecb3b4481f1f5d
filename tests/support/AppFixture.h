#pragma once

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "simulator/engine/Bus.h"
#include "simulator/line/SimLine.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A main window on the test clock whose COM ports lead to simulated buses. COM1 carries `bus`.
// The port directory points at an empty folder of the test's own, so no test ever touches a
// serial port of the machine it runs on.
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the tree root and a COM node per port, as start-up does, without probing.
    void addPortNodes(std::initializer_list<int> ports);
    // Adds a node under parentKey and returns it.
    QTreeWidgetItem *addNode(const QString &parentKey, const QString &key, const QString &text);
    // The node of a key. A node the test needs and the tree lacks fails the test here (and
    // ends it), not in a crash that would end every test of the program after it.
    QTreeWidgetItem *node(const QString &key) const;
    void select(const QString &key);
    // Selects the node and makes it the page's node without building its page, as a click
    // would have: the main window's exchanges go to its port.
    void selectPage(const QString &key);
    // A page build ends in the live-data loop, which runs until something stops it: from now
    // on it stops at its first pause.
    void stopPollingAtItsFirstPause();
    // One exchange through the main window; returns the reply left in Instring.
    QString exchange(QString command, bool checksum = false);

    platform::TestClock clock;
    sim::SimLineProvider lines{clock};
    sim::Bus bus;
    ScriptedDialogs dialogs;
    QTemporaryDir portDir;
    std::unique_ptr<FormMain> main;
};
