#include "SettingsFixture.h"

#include "app/ImageList1.h"
#include "protocol/CodeTables.h"
#include "protocol/NodeKey.h"
#include "simulator/engine/Fault.h"

#include <QRegularExpression>

namespace {

using ::testing::ElementsAre;

// The image key whose picture a node shows now.
QString imageOf(QTreeWidgetItem *n)
{
    const QImage shown = n->icon(0).pixmap(16).toImage();
    for (const char *key : {"zoltKico", "zoltKicoS"}) {
        if (ImageList1(q(key)).pixmap(16).toImage() == shown)
            return q(key);
    }
    return QString();
}

class ModuleUpdate : public SettingsFixture
{
protected:
    // Builds the page of key, then runs the Update with the page as the test left it.
    QStringList update(const QString &rebuildStart, bool checksum = false)
    {
        return handlerLines([this] { main->CmdMUpdate->click(); }, rebuildStart, checksum);
    }

    // The counter page's input mode and gate, as the user picks them (the gate list holds
    // the gates of the input mode).
    void chooseCounterMode(int mode, int gate)
    {
        main->CmbRange->setCurrentIndex(mode);
        const auto gates = protocol::listTexts(protocol::counterGateTable(mode));
        if (main->CmbDataFormat->count() != gates.size()) {
            main->CmbDataFormat->clear();
            main->CmbDataFormat->addItems(gates);
        }
        main->CmbDataFormat->setCurrentIndex(gate);
    }

    // The children of COM1 as "key|text".
    QStringList comChildren() const
    {
        QStringList out;
        QTreeWidgetItem *com = main->TreeView1->byKey(q("KeyCOM001"));
        for (int i = 0; i < com->childCount(); ++i)
            out << platform::TreeView::key(com->child(i)) + u'|' + com->child(i)->text(0);
        return out;
    }
};

const char *const kSuccess = "Configuration is successful !|Configuration is successful|I";
const char *const kInvalid = "Configuration is invalid !|Configuration is invalid|C";

TEST_F(ModuleUpdate, WritesTheFrameInOneCommandAndWaitsForTheModule)
{
    struct Case
    {
        const char *name;
        const char *model;
        bool checksum;
        std::function<void(FormMain &)> choose;
        QStringList sent;
    } cases[] = {
        // A module with checksums reads back as "Enable" and keeps bit 6 in its format byte.
        {"K343 60 ms with checksums", "K343", true,
         [](FormMain &m) {
             EXPECT_EQ(m.CheckChecksum->text(), q("Enable"));
             m.CmbDataFormat->setCurrentIndex(1);
         },
         wire({"%01010806C0", "$012"})},
        {"K361 data format 1, slew rate 11", "K361", false,
         [](FormMain &m) {
             m.CmbDataFormat->setCurrentIndex(1);
             m.CmbSlowRate->setCurrentIndex(11);
         },
         wire({"%010130062D", "$012"})},
        {"K302 thermocouple B, hexadecimal", "K302", false,
         [](FormMain &m) {
             m.CmbRange->setCurrentIndex(13);
             m.CmbDataFormat->setCurrentIndex(2);
         },
         wire({"%0101140602", "$012"})},
        {"K372 digital module", "K372", false, [](FormMain &) {}, wire({"%0101400600", "$012"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = addModule(q(c.model), 1, c.checksum);
        click(key);
        c.choose(*main);
        expectBoxes(1);
        EXPECT_EQ(update(q("$01F"), c.checksum), c.sent);
        EXPECT_THAT(boxes(), ElementsAre(kSuccess));
        dialogs.clear();
        main->TreeView1->removeNode(node(key));
        bus.removeModule(*bus.module(1));
    }
}

TEST_F(ModuleUpdate, MainUnitKeepsAddress00AndSendsNoRange)
{
    bus.addMainUnit(0, {"FF"});
    const QString key = addDeviceNode(q("M500"), 0);
    click(key);
    expectBoxes(1);
    EXPECT_EQ(update(q("$00F")), wire({"%00000600", "$002"}));
    EXPECT_THAT(boxes(), ElementsAre(kSuccess));
    EXPECT_EQ(main->PageKey(), key);
}

TEST_F(ModuleUpdate, InitStateGoesTo00WithoutChecksumAndKeepsTheNodesPlace)
{
    sim::Module &module = bus.addModule(q("K302"), 5);
    module.setInitState(true);
    addModule(q("K306"), 1);
    const QString key = addDeviceNode(q("K302"), 5, false, true);
    click(key);
    EXPECT_TRUE(main->CheckChecksum->isEnabled());
    main->CheckChecksum->setChecked(true);
    EXPECT_EQ(main->CheckChecksum->text(), q("Enable"));
    main->TextAddress->setText(q("9"));
    expectBoxes(1);
    EXPECT_EQ(update(q("$00F")), wire({"%0009000640", "$002"}));
    EXPECT_THAT(boxes(), ElementsAre(kSuccess));
    // The key takes the new address and checksum digit; the node keeps its text and place.
    EXPECT_THAT(comChildren(), ElementsAre("_0001!!01K306|(01) K306", "*1001!!09K302|(05) K302"));
    EXPECT_EQ(main->PageKey(), q("*1001!!09K302"));
}

TEST_F(ModuleUpdate, RefusedCommandShowsItsBoxAndRebuilds)
{
    const QString key = addModule(q("K306"), 1);
    click(key);
    bus.module(1)->injectFault(sim::Fault::refused());
    expectBoxes(1);
    EXPECT_EQ(update(q("$01F")), wire({"%0101080600"}));
    EXPECT_THAT(boxes(), ElementsAre(kInvalid));
}

// Nothing malformed reaches the module: the box, and the page read back as it is.
TEST_F(ModuleUpdate, RefusesAConfigurationThatWouldBeMalformed)
{
    struct Case
    {
        const char *name;
        const char *model;
        std::function<void(FormMain &)> spoil;
    } cases[] = {
        {"empty address", "K306",
         [](FormMain &m) {
             m.TextAddress->clear();
         }},
        {"not decimal", "K306",
         [](FormMain &m) {
             m.TextAddress->setText(q("1A"));
         }},
        {"above 255", "K306",
         [](FormMain &m) {
             m.TextAddress->setText(q("256"));
         }},
        {"no baud rate", "K306",
         [](FormMain &m) {
             m.CmbBaudrate->setCurrentIndex(-1);
         }},
        {"no range", "K306",
         [](FormMain &m) {
             m.CmbRange->setCurrentIndex(-1);
         }},
        {"no data format", "K306",
         [](FormMain &m) {
             m.CmbDataFormat->setCurrentIndex(-1);
         }},
        {"K309 entry without a code", "K309",
         [](FormMain &m) {
             m.CmbRange->setCurrentIndex(12);
         }},
        {"no integration time", "K343",
         [](FormMain &m) {
             m.CmbDataFormat->setCurrentIndex(-1);
         }},
        {"no slew rate", "K361",
         [](FormMain &m) {
             m.CmbSlowRate->setCurrentIndex(-1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = addModule(q(c.model), 1);
        click(key);
        c.spoil(*main);
        expectBoxes(1);
        EXPECT_THAT(update(q("$01F")), ElementsAre());
        EXPECT_THAT(boxes(), ElementsAre(kInvalid));
        EXPECT_EQ(main->TextAddress->text(), q("1")); // read back again
        dialogs.clear();
        main->TreeView1->removeNode(node(key));
        bus.removeModule(*bus.module(1));
    }
}

// No two modules at one address: a node holds its address, and one in its INIT state holds 00
// as well (where its module answers), whatever address it has stored.
TEST_F(ModuleUpdate, DuplicateAddressIsRefused)
{
    const struct
    {
        const char *name;
        bool init;  // the other node is in its INIT state
        int stored; // the other node's address
        int typed;  // the address typed on the page of the K302 at 01
    } cases[] = {
        {"a module's address", false, 2, 2},
        {"00 beside a module in its INIT state", true, 5, 0},
        {"the INIT module's stored address", true, 5, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        main->TreeView1->removeChildren(node(q("KeyCOM001")));
        for (sim::Module *m : bus.modules())
            bus.removeModule(*m);
        sim::Module &other = bus.addModule(q("K306"), c.init ? 0 : c.stored);
        other.setInitState(c.init);
        addDeviceNode(q("K306"), c.stored, false, c.init);
        const QString key = addModule(q("K302"), 1);
        click(key);
        main->TextAddress->setText(QString::number(c.typed));
        expectBoxes(1);
        EXPECT_THAT(update(q("$01F")), ElementsAre());
        EXPECT_THAT(boxes(),
                    ElementsAre("The new address ID is duplicated !|Configuration is invalid|C"));
        EXPECT_EQ(main->PageKey(), key);
        dialogs.clear();
    }
}

// A new address re-keys the node and puts it in address order, an INIT node first.
TEST_F(ModuleUpdate, NewAddressReKeysAndReSortsTheNode)
{
    struct Case
    {
        const char *name;
        bool init;       // the page's module is in its INIT state
        bool initFirst;  // an INIT node at stored address 02 comes first
        bool neighbours; // modules at 03 and 0B
        int newAddress;
        QStringList order;
        const char *text; // the page's node afterwards
    } cases[] = {
        {"lowest, after the INIT node", false, true, true, 1,
         wire({"*0001!!02K306", "_0001!!01K343", "_0001!!03K302", "_0001!!0BK309"}), "(01) K343"},
        {"highest", false, true, true, 0x10,
         wire({"*0001!!02K306", "_0001!!03K302", "_0001!!0BK309", "_0001!!10K343"}), "(10) K343"},
        {"middle", false, true, true, 5,
         wire({"*0001!!02K306", "_0001!!03K302", "_0001!!05K343", "_0001!!0BK309"}), "(05) K343"},
        {"only child", false, false, false, 5, wire({"_0001!!05K343"}), "(05) K343"},
        {"INIT keeps text and place", true, true, true, 5,
         wire({"*0001!!02K306", "_0001!!03K302", "*0001!!05K343", "_0001!!0BK309"}), "(07) K343"},
        {"after an INIT node that is the only sibling", false, true, false, 5,
         wire({"*0001!!02K306", "_0001!!05K343"}), "(05) K343"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        main->TreeView1->removeChildren(node(q("KeyCOM001")));
        for (sim::Module *m : bus.modules())
            bus.removeModule(*m);
        if (c.initFirst)
            addDeviceNode(q("K306"), 2, false, true); // in the tree only: never read
        if (c.neighbours)
            addModule(q("K302"), 3);
        sim::Module &page = bus.addModule(q("K343"), 7);
        page.setInitState(c.init);
        const QString key = addDeviceNode(q("K343"), 7, false, c.init);
        if (c.neighbours)
            addModule(q("K309"), 0x0B);
        click(key);
        main->TextAddress->setText(QString::number(c.newAddress));
        expectBoxes(1);
        const QString newAddress = protocol::addressText(c.newAddress);
        const QString rebuild = c.init ? q("$00F") : u'$' + newAddress + u'F';
        update(rebuild);
        QStringList order;
        for (const QString &child : comChildren())
            order << child.section(u'|', 0, 0);
        EXPECT_EQ(order, c.order);
        const QString newKey = (c.init ? q("*") : q("_")) + q("0001!!") + newAddress + q("K343");
        QTreeWidgetItem *moved = node(newKey);
        EXPECT_EQ(moved->text(0), q(c.text));
        EXPECT_EQ(main->TreeView1->selectedNode(), moved);
        // Moved to its place or left where it is, the node keeps its own pictures (here a
        // module's without a selected one), and everything below it.
        EXPECT_EQ(imageOf(moved), q("zoltKico"));
        EXPECT_EQ(main->PageKey(), newKey);
        // The page was read back from the module at its new address.
        EXPECT_EQ(main->LabAddr->text(), newAddress + q(" (Hex)"));
        dialogs.clear();
    }
}

TEST_F(ModuleUpdate, GivesUpWaitingAfter30SecondsAndStillReportsSuccess)
{
    const QString key = addModule(q("K306"), 1);
    click(key);
    main->TextAddress->setText(q("3"));
    bus.module(1)->setSilent(q("$032"));
    const qint64 before = clock.nowMs();
    expectBoxes(1);
    const QStringList sent = update(q("$03F"));
    EXPECT_GE(clock.nowMs() - before, 30000);
    EXPECT_LT(clock.nowMs() - before, 31000);
    EXPECT_EQ(sent.first(), q("%0103080600"));
    EXPECT_GT(sent.count(q("$032")), 100);
    EXPECT_THAT(boxes(), ElementsAre(kSuccess));
    EXPECT_EQ(main->PageKey(), q("_0001!!03K306"));
}

// A click on another node while the module is waited for waits until the Update is over: the
// gate command, the re-key and the page built again are the Update's own, and the click is
// carried out afterwards.
TEST_F(ModuleUpdate, ClickDuringTheWaitChangesNothingItSends)
{
    const QString other = addModule(q("K302"), 2);
    const QString key = addModule(q("K394"), 1);
    click(key);
    chooseCounterMode(0, 1); // counter mode, gate "High"
    main->TextAddress->setText(q("3"));
    sim::Module &module = *bus.module(1);
    module.setSilent(q("$032"));
    onceWhen([&] { return !main->transing && bus.log().contains(q("$032")); },
             [&] {
                 click(other);
                 module.clearReplies();
             });
    expectBoxes(1);
    const qsizetype from = mark();
    main->CmdMUpdate->click();
    EXPECT_TRUE(onceRan());
    const QStringList sent = linesSince(from);
    EXPECT_EQ(sent.filter(q("%")), wire({"%0103500600"}));
    EXPECT_EQ(sent.filter(q("$03A")), wire({"$03A1", "$03A"})) << "the gate, then its read-back";
    EXPECT_TRUE(sent.filter(q("$02")).isEmpty()) << "nothing of the clicked page inside it";
    // The Update's own node took the new address; the clicked node and page are left alone.
    EXPECT_THAT(comChildren(), ElementsAre("_0001!!02K302|(02) K302", "_0001!!03K394|(03) K394"));
    EXPECT_EQ(main->PageKey(), q("_0001!!03K394"));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->PageKey(), other);
    EXPECT_EQ(platform::TreeView::key(main->TreeView1->selectedNode()), other);
}

// Clicks that arrive while an exchange waits for its reply start no second exchange.
// Clicks that come while the update's exchange waits start no second exchange and are not
// lost: each is carried out, whole, once the exchange is over.
TEST_F(ModuleUpdate, ClicksDuringAnExchangeAreCarriedOutAfterIt)
{
    const QString key = addModule(q("K302"), 1);
    click(key);
    bus.module(1)->injectFault(sim::Fault::late(50));
    onceWhen([&] { return main->transing; },
             [&] {
                 main->CmdMUpdate->click();
                 main->CmdClearLatch->click();
             });
    expectBoxes(2);
    const qsizetype from = mark();
    main->CmdMUpdate->click();
    EXPECT_TRUE(onceRan());
    QCoreApplication::processEvents();
    const QStringList lines = linesSince(from);
    EXPECT_EQ(lines.mid(0, 1), wire({"%0101000600"})) << qPrintable(lines.join(u' '));
    EXPECT_EQ(lines.count(q("%0101000600")), 2) << qPrintable(lines.join(u' '));
    EXPECT_EQ(lines.count(q("@01CA")), 1) << qPrintable(lines.join(u' '));
    EXPECT_THAT(boxes(), ElementsAre(kSuccess, kSuccess));
}

// An Update pressed while the page is still being read acts on the page once it is built,
// never on controls that the read-back has not filled yet.
TEST_F(ModuleUpdate, ClickWhileThePageIsReadIsCarriedOutOnceItIsBuilt)
{
    const QString key = addModule(q("K302"), 1);
    onceWhen([&] { return main->transing; }, [&] { main->CmdMUpdate->click(); });
    expectBoxes(1);
    const qsizetype from = mark();
    click(key);
    QCoreApplication::processEvents();
    EXPECT_TRUE(onceRan());
    const QStringList lines = linesSince(from);
    const qsizetype update = lines.indexOf(q("%0101000600"));
    ASSERT_GE(update, 0) << qPrintable(lines.join(u' '));
    EXPECT_TRUE(lines.mid(0, update).contains(q("@01RL"))) << "the read-back came first";
    EXPECT_THAT(boxes(), ElementsAre(kSuccess));
}

TEST_F(ModuleUpdate, CounterModulesGateFollowsTheInputMode)
{
    struct Case
    {
        const char *name;
        bool init;
        int mode;
        int gate;
        QStringList sent;
    } cases[] = {
        // Frequency mode: the gate time is bit 2 of the format byte.
        {"frequency, 1 sec", false, 1, 1, wire({"%0101510604", "$012"})},
        {"frequency, 0.1 sec", false, 1, 0, wire({"%0101510600", "$012"})},
        // Counter mode: the enable gate in a command of its own, after the wait.
        {"counter, High", false, 0, 1, wire({"%0101500600", "$012", "$01A1"})},
        {"counter in INIT, None", true, 0, 2, wire({"%0001500600", "$002", "$00A2"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bus.addModule(q("K394"), 1).setInitState(c.init);
        const QString key = addDeviceNode(q("K394"), 1, false, c.init);
        click(key);
        chooseCounterMode(c.mode, c.gate);
        expectBoxes(1);
        EXPECT_EQ(update(c.init ? q("$00F") : q("$01F")), c.sent);
        EXPECT_THAT(boxes(), ElementsAre(kSuccess));
        dialogs.clear();
        main->TreeView1->removeNode(node(key));
        bus.removeModule(*bus.module(1));
    }
}

TEST_F(ModuleUpdate, AddressBoxJudgesTheTextATypedKeyWouldLeave)
{
    const QString key = addModule(q("K306"), 0x25);
    click(key);
    QLineEdit *box = main->TextAddress;
    EXPECT_EQ(box->text(), q("37"));
    struct Case
    {
        const char *text;
        int caret; // -1: the whole text selected
        const char *typed;
        const char *result;
        const char *label;
    } cases[] = {
        {"25", -1, "3", "3", "03 (Hex)"},  {"25", 2, "6", "25", "19 (Hex)"},
        {"25", 2, "5", "255", "FF (Hex)"}, {"25", 0, "3", "25", "19 (Hex)"},
        {"25", 0, "1", "125", "7D (Hex)"}, {"", 0, "\b", "", "0A (Hex)"},
        {"1", 1, "a", "1", "01 (Hex)"},    {"1", 1, "\r", "1", "01 (Hex)"},
        {"10", 2, "\b", "1", "01 (Hex)"},
    };
    for (const Case &c : cases) {
        box->clear();
        main->LabAddr->setText(q("0A (Hex)"));
        box->setText(q(c.text));
        if (c.caret < 0)
            box->selectAll();
        else
            box->setCursorPosition(c.caret);
        const QChar key = QLatin1Char(c.typed[0]);
        const Qt::Key code = key == u'\b'   ? Qt::Key_Backspace
                             : key == u'\r' ? Qt::Key_Return
                                            : Qt::Key(key.toUpper().unicode());
        typeKey(box, code, QString(key));
        EXPECT_EQ(box->text(), q(c.result)) << c.text << " + " << c.typed;
        EXPECT_EQ(main->LabAddr->text(), q(c.label)) << c.text << " + " << c.typed;
    }
    // A paste is judged as a whole.
    box->clear();
    box->insert(q("300"));
    EXPECT_EQ(box->text(), QString());
    box->insert(q("12"));
    EXPECT_EQ(box->text(), q("12"));
    EXPECT_EQ(main->LabAddr->text(), q("0C (Hex)"));
}

// Once the module has taken its new address, the page, its key and its node are there, before
// anything that follows: a port that fails in the wait for the module's first answer, or at the
// counter's gate command, leaves them at the new address (one box, no page built). The user's
// next press, once the port serves again, goes to the module there.
TEST_F(ModuleUpdate, APortFaultAfterTheModuleTookItsAddressLeavesThePageThere)
{
    struct Case
    {
        const char *name;
        const char *model;
        int counterMode;   // -1: not a counter module
        const char *fails; // the line in whose exchange the port fails
    } cases[] = {
        {"in the wait", "K302", -1, "$032"},
        {"at the gate command", "K394", 0, "$03A1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Module &module = bus.addModule(q(c.model), 1);
        onceWhen(
            [&] {
                return main->transing && !bus.log().isEmpty() && bus.log().last() == q(c.fails);
            },
            [&] { lines.unplug(1); });
        const QString key = addDeviceNode(q(c.model), 1);
        click(key);
        if (c.counterMode >= 0)
            chooseCounterMode(c.counterMode, 1);
        main->TextAddress->setText(q("3"));
        expectBoxes(1);
        const qsizetype from = mark();
        main->CmdMUpdate->click();
        EXPECT_TRUE(onceRan());
        const QStringList sent = linesSince(from);
        EXPECT_EQ(sent.last(), q(c.fails)) << qPrintable(sent.join(u' '));
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
        const QString moved = q("_0001!!03") + q(c.model);
        EXPECT_EQ(main->PageKey(), moved);
        QTreeWidgetItem *movedNode = main->TreeView1->byKey(moved);
        EXPECT_NE(movedNode, nullptr) << "the node goes by " << qPrintable(moved);
        if (movedNode) {
            EXPECT_EQ(movedNode->text(0), q("(03) ") + q(c.model));
            EXPECT_EQ(main->TreeView1->selectedNode(), movedNode);
        }

        lines.unplug(1, false);
        dialogs.clear();
        expectBoxes(1);
        const qsizetype fromAgain = mark();
        main->CmdMUpdate->click();
        const QStringList again = linesSince(fromAgain);
        // The page has not read the module since its command: it reads its configuration
        // again (and a counter's gate, which the module took before the port failed: the page
        // is built again from the module), and sends the configuration the page shows.
        const QStringList readAgain =
            c.counterMode >= 0 ? QStringList{q("$032"), q("$03A")} : QStringList{q("$032")};
        EXPECT_EQ(again.mid(0, readAgain.size()), readAgain) << qPrintable(again.join(u' '));
        EXPECT_EQ(again.filter(QRegularExpression(q("^%"))).value(0).left(5), q("%0303"))
            << qPrintable(again.join(u' '));
        EXPECT_THAT(boxes(), ElementsAre(kSuccess));
        dialogs.clear();
        main->TreeView1->removeChildren(node(q("KeyCOM001")));
        bus.removeModule(module);
    }
}

} // namespace
