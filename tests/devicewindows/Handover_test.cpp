// The node click hands a module over to its window and takes it back when the window closes:
// the main window then shows the module's key, restarts its timer, has read nothing of the
// module itself, and finds the port free for its own exchanges.

#include "WindowsFixture.h"

#include "devicewindows/k383/FormK383.h"
#include "devicewindows/template/DedicatedWindow.h"
#include "protocol/ModelInfo.h"
#include "simulator/line/SimLine.h"
#include "widgets/DIO.h"

#include <QRegularExpression>

namespace {

class HandoverTest : public WindowsFixture
{
protected:
    QString addModuleNode(const QString &model, int address)
    {
        addModule(model, address);
        const QString key = moduleKey(model, address);
        addNode(protocol::comNodeKey(1), key, QStringLiteral("(%1) %2").arg(key.mid(7, 2), model));
        return key;
    }

    void click(const QString &key)
    {
        select(key);
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(key));
    }
};

TEST_F(HandoverTest, WindowClosedInAnyWayGivesTheModuleAndThePortBack)
{
    const QString k383 = addModuleNode(q("K383"), 6);
    addModule(q("K302"), 2);
    bus.module(6)->setRead(q("$6"), q("8103"));
    stopPollingAtItsFirstPause();

    const std::vector<std::pair<const char *, std::function<void(QDialog &)>>> closings{
        {"close box",
         [](QDialog &w) {
             w.close();
         }},
        {"Escape",
         [](QDialog &w) {
             w.reject();
         }},
    };
    for (const auto &[how, closeWindow] : closings) {
        SCOPED_TRACE(how);
        bus.clearLog();
        FormK383 *window = nullptr;
        dialogs.answerModal([&](QDialog &shown) {
            window = qobject_cast<FormK383 *>(&shown);
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(main->PollingActive) << "no loop of the main window runs meanwhile";
            EXPECT_EQ(window->LabDHv->text(), q("81"));
            EXPECT_NE(lines.openLine(1), nullptr) << "the window's port is open";
            closeWindow(shown);
        });
        click(k383);

        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->loaded());
        EXPECT_FALSE(window->bool_);
        EXPECT_FALSE(main->PollingActive);
        EXPECT_EQ(main->PageKey(), k383);
        EXPECT_TRUE(main->Timer1->isActive());
        EXPECT_EQ(sent().count(q("$062")), 1) << "the window's read only; the main window's none";
        EXPECT_EQ(lines.openLine(1), nullptr);
        // The main window reads another module on the same port.
        EXPECT_EQ(exchange(q("$022")), q("!02000600"));
    }
}

TEST_F(HandoverTest, WindowOpenedAtTheHostsRateTalksAtIt)
{
    const QString k383 = addModuleNode(q("K383"), 6);
    bus.module(6)->setBaudCode(q("08"));
    main->CmbPBaudrate->setCurrentIndex(5);
    stopPollingAtItsFirstPause();
    dialogs.answerModal([&](QDialog &shown) {
        auto &window = static_cast<FormK383 &>(shown);
        EXPECT_EQ(window.portSettings(), q("38400,N,8,1"));
        EXPECT_EQ(window.cboBaudRate->currentText(), q("38.4K  bps"));
        EXPECT_EQ(lines.openLine(1)->settings().baudRate, 38400);
    });
    click(k383);
    EXPECT_EQ(bus.log().first(), q("$062"));
}

// A module that its own window moves to a new address moves its node in the main window's
// tree, as the page's Update does: key and caption at once, once the module has taken the
// command, and its place among its siblings. A module left at the old address (a K357 put on
// the bus there, as modules arrive one at a time at their default address) is none of the
// node's: the node opens its window on the module it moved, at its new address.
TEST_F(HandoverTest, AModuleMovedByItsWindowMovesItsNode)
{
    const struct
    {
        const char *model;
        bool init;         // the module in its INIT state: it answers at 00 wherever it is
        bool refused;      // the module refuses the command: nothing moves
        const char *moved; // the node's key afterwards
        const char *text;  // ... and its caption
    } rows[] = {
        {"K331", false, false, "_0001!!05K331", "(05) K331"},
        {"K357", false, false, "_0001!!05K357", "(05) K357"},
        {"K343P", false, false, "_0001!!05K343P", "(05) K343+"},
        {"K348P", false, false, "_0001!!05K348P", "(05) K348+"},
        {"K366", false, false, "_0001!!05K366", "(05) K366"},
        {"K374", false, false, "_0001!!05K374", "(05) K374"},
        {"K383", false, false, "_0001!!05K383", "(05) K383"},
        {"K389", false, false, "_0001!!05K389", "(05) K389"},
        {"K374", true, false, "*0001!!05K374", "(01) K374"},
        {"K374", false, true, "_0001!!01K374", "(01) K374"},
    };
    addModule(q("K302"), 3);
    const QString neighbour = moduleKey(q("K302"), 3);
    stopPollingAtItsFirstPause();
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.model) + (row.init ? ", INIT" : "") +
                     (row.refused ? ", refused" : ""));
        sim::Module &module = bus.addModule(q(row.model), 1);
        module.setInitState(row.init);
        if (row.refused)
            module.addHandler([](sim::Module &, const sim::Module::Command &command,
                                 bool) -> std::optional<sim::Module::Response> {
                if (command.lead == u'%')
                    return sim::Module::Response::reply(command.refused());
                return std::nullopt;
            });
        // The module's node before its neighbour's, in address order.
        const QString key = moduleKey(q(row.model), 1, false, row.init);
        addNode(protocol::comNodeKey(1), key,
                QStringLiteral("(01) %1").arg(protocol::displayModelName(q(row.model))));
        addNode(protocol::comNodeKey(1), neighbour, q("(03) K302"));
        dialogs.answerModal([&](QDialog &shown) {
            auto *window = qobject_cast<DedicatedWindow *>(&shown);
            ASSERT_NE(window, nullptr);
            window->txtNewAddress->setText(q("5"));
            for (int i = 0; i < 3; ++i)
                dialogs.answerMsgBox();
            window->cmdGeneralUpdate->click();
            shown.close();
        });
        click(key);
        dialogs.clear();

        QTreeWidgetItem *com = node(protocol::comNodeKey(1));
        const auto nextRow = [&] {
            main->TreeView1->removeChildren(com);
            bus.removeModule(module);
        };
        QTreeWidgetItem *moved = main->TreeView1->byKey(q(row.moved));
        EXPECT_NE(moved, nullptr) << "the node goes by " << row.moved;
        if (!moved) {
            nextRow();
            continue;
        }
        EXPECT_EQ(moved->text(0), q(row.text));
        EXPECT_EQ(main->PageKey(), q(row.moved));
        // Past its neighbour once it shows 05; an INIT node keeps its place.
        const bool past = !row.init && !row.refused;
        EXPECT_EQ(com->child(past ? 1 : 0), moved) << "in address order";
        EXPECT_EQ(com->child(past ? 0 : 1), node(neighbour));

        // Another module arrives at 01; the node opens the window on its own module.
        sim::Module *arrived = row.init || row.refused ? nullptr : &bus.addModule(q("K357"), 1);
        bus.clearLog();
        QString opened;
        dialogs.answerModal([&](QDialog &shown) {
            opened = static_cast<DeviceWindow &>(shown).moduleKey();
            shown.close();
        });
        click(q(row.moved));
        dialogs.clear();
        EXPECT_EQ(opened, q(row.moved));
        const QString at = row.init ? q("00") : row.refused ? q("01") : q("05");
        EXPECT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent().filter(QRegularExpression(q("^.") + at)), sent())
            << qPrintable(sent().join(u' '));

        if (arrived)
            bus.removeModule(*arrived);
        nextRow();
    }
}

// No two nodes of a port at one address: a module window's Update refuses a new address that
// another node of its port holds (its module unplugged since the search, or a slip of the
// hand), with the page's box, and sends nothing. Its module, its node and the window stay as
// they were; the node still opens the window on its module at 01.
TEST_F(HandoverTest, AModuleWindowRefusesAnAddressAnotherNodeHolds)
{
    stopPollingAtItsFirstPause();
    // The other node holds 05, and where it is in its INIT state 00 as well, where its module
    // answers.
    const struct
    {
        const char *model;
        bool otherInit;
        const char *typed;
    } rows[] = {
        {"K374", false, "5"}, {"K357", false, "5"}, {"K374", true, "0"},
        {"K357", true, "0"},  {"K374", true, "5"},
    };
    for (const auto &row : rows) {
        const char *model = row.model;
        SCOPED_TRACE(QStringLiteral("%1 to %2%3")
                         .arg(q(model), q(row.typed), row.otherInit ? q(", INIT beside") : q(""))
                         .toStdString());
        sim::Module &module = bus.addModule(q(model), 1);
        const QString key = moduleKey(q(model), 1);
        // Its module is not on the bus.
        const QString other = moduleKey(q(model), 5, false, row.otherInit);
        addNode(protocol::comNodeKey(1), key, QStringLiteral("(01) %1").arg(q(model)));
        addNode(protocol::comNodeKey(1), other, QStringLiteral("(05) %1").arg(q(model)));
        QString address;
        QString windowKey;
        dialogs.answerModal([&](QDialog &shown) {
            auto *window = qobject_cast<DedicatedWindow *>(&shown);
            ASSERT_NE(window, nullptr);
            window->txtNewAddress->setText(q(row.typed));
            bus.clearLog();
            dialogs.answerMsgBox();
            window->cmdGeneralUpdate->click();
            address = window->Address;
            windowKey = window->moduleKey();
            shown.close();
        });
        click(key);
        EXPECT_EQ(dialogs.prompts(), QStringList{q("The new address ID is duplicated !")});
        EXPECT_EQ(dialogs.shown().last().title, q("Configuration is invalid"));
        EXPECT_EQ(sent().filter(QRegularExpression(q("^%"))), QStringList());
        EXPECT_EQ(module.address(), q("01"));
        EXPECT_EQ(address, q("01"));
        EXPECT_EQ(windowKey, key);
        EXPECT_EQ(node(key)->text(0), QStringLiteral("(01) %1").arg(q(model)));
        EXPECT_EQ(main->TreeView1->byKey(other)->text(0), QStringLiteral("(05) %1").arg(q(model)));
        dialogs.clear();

        bus.clearLog();
        dialogs.answerModal([](QDialog &shown) { shown.close(); });
        click(key);
        dialogs.clear();
        EXPECT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent().filter(QRegularExpression(q("^.01"))), sent())
            << qPrintable(sent().join(u' '));

        main->TreeView1->removeChildren(node(protocol::comNodeKey(1)));
        bus.removeModule(module);
    }
}

// A key that another node goes by is that node's: the module keeps its own, and the node
// keeps its key and text.
TEST_F(HandoverTest, AMoveOntoAnotherNodesKeyGivesBackTheModulesOwn)
{
    const QString key = moduleKey(q("K374"), 1);
    const QString other = moduleKey(q("K374"), 5);
    addNode(protocol::comNodeKey(1), key, q("(01) K374"));
    addNode(protocol::comNodeKey(1), other, q("(05) K374"));
    EXPECT_EQ(main->moduleMoved(key, q("05"), false), key);
    EXPECT_EQ(node(key)->text(0), q("(01) K374"));
    EXPECT_EQ(node(other)->text(0), q("(05) K374"));
    // Without a node of its own the module keeps its key too.
    EXPECT_EQ(main->moduleMoved(moduleKey(q("K374"), 2), q("05"), false), moduleKey(q("K374"), 2));
    EXPECT_EQ(main->moduleMoved(moduleKey(q("K374"), 2), q("06"), false), moduleKey(q("K374"), 6));
}

} // namespace
