// The configuration load: a saved file goes back into the device and a second save gives the
// same file; a file with any defect is refused before anything is sent; a refusal stops the
// load; the card check of a main unit; the dialog and the device the load talks to.

#include "ConfigFileFixture.h"
#include "DeviceStates.h"

#include "platform/UserFiles.h"
#include "support/EventWaits.h"
#include "support/UserFileFixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

namespace {

using configtest::apply;
using configtest::DeviceState;
using configtest::fileOf;
using configtest::stateOf;

class ConfigLoadTest : public ConfigFileFixture
{
protected:
    sim::Module &addDevice(const DeviceState &state, int address, bool checksum = false,
                           bool init = false)
    {
        QStringList codes;
        for (int i = 0; i < state.slotCodes.size(); i += 2)
            codes << state.slotCodes.mid(i, 2);
        sim::Module &device = state.model == q("M500") ? bus.addMainUnit(address, codes)
                                                       : bus.addModule(state.model, address);
        device.setChecksum(checksum);
        device.setInitState(init);
        apply(device, state);
        key = addDeviceNode(state.model, address, checksum, init);
        showPage(key);
        return device;
    }

    // The file of the device as it is now, saved through the program.
    QByteArray saved(const QString &name)
    {
        save(path(name));
        EXPECT_EQ(lastPrompt(), kSaveSuccess);
        main->StopPolling = true;
        return contents(path(name));
    }

    // Loads bytes (written to a file first) into the selected device; what went on the wire
    // before the closing box. Files that cannot be read show their own box first.
    QStringList loadBytes(const QByteArray &bytes, int boxes = 1)
    {
        const QString file = path(q("load.txt"));
        write(file, bytes);
        return loadFile(file, boxes);
    }
    QStringList loadFile(const QString &file, int boxes = 1)
    {
        bus.clearLog();
        dialogs.clear();
        QStringList wire{q("no box")};
        dialogs.answerFile(file);
        for (int i = 1; i < boxes; ++i)
            dialogs.answerMsgBox();
        dialogs.answerMsgBox([&] { wire = sent(); });
        main->ZOLTLoadSet_Click();
        return wire;
    }

    QString key;
};

// Save state A, change the device to B, load the file: the device reports A again, and a
// second save gives the same file byte for byte.
TEST_F(ConfigLoadTest, RoundTripPerModel)
{
    const struct
    {
        const char *model;
        int address;
        bool checksum;
    } cases[] = {{"K302", 1, false}, {"K325D", 2, true},  {"K348M", 3, false},
                 {"K394", 4, true},  {"K394D", 5, false}, {"M500", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        sim::Module &device = addDevice(stateOf(q(c.model), 0), c.address, c.checksum);
        const QByteArray a = saved(q("a.txt"));
        apply(device, stateOf(q(c.model), 1));
        const QByteArray b = saved(q("b.txt"));
        ASSERT_NE(a, b);

        const QStringList wire = loadFile(path(q("a.txt")));
        EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess});
        EXPECT_EQ(saved(q("again.txt")), a);
        // Each set command is followed by the configuration read until the device answers.
        ASSERT_FALSE(wire.isEmpty());
        EXPECT_EQ(wire.last().left(4), q("$") + key.mid(7, 2) + q("2"));
        bus.removeModule(device);
    }
}

// Every model with settings in the file, and a main unit with each kind of card that has
// lines, as the simulator starts: the save reads every line, the load sends every line back
// and is accepted, and a second save gives the same file.
TEST_F(ConfigLoadTest, EveryModelSavesAndLoadsFromItsOwnState)
{
    const char *models[] = {"K302", "K302D", "K306",  "K309",  "K325D", "K337",
                            "K343", "K348",  "K348M", "K361",  "K372",  "K376",
                            "K378", "K387",  "K394",  "K394D", "K394N", "M500"};
    for (const char *model : models) {
        SCOPED_TRACE(model);
        const bool mainUnit = q(model) == q("M500");
        const int address = mainUnit ? 0x0A : 3;
        sim::Module &device = mainUnit ? bus.addMainUnit(address, {"03", "6H", "41", "47"})
                                       : bus.addModule(q(model), address);
        key = addDeviceNode(q(model), address);
        showPage(key);
        const QByteArray file = saved(q("own.txt"));
        ASSERT_GT(file.count("\r\n"), mainUnit ? 3 : 1);

        loadFile(path(q("own.txt")));
        EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess});
        EXPECT_EQ(saved(q("again.txt")), file);
        bus.removeModule(device);
    }
}

// Every defect refuses the whole file before anything is sent.
TEST_F(ConfigLoadTest, AnyDefectRefusesTheFileBeforeAnythingIsSent)
{
    addDevice(stateOf(q("K394"), 0), 4);
    const QByteArray k394 = saved(q("k394.txt"));
    const int unitAddress = 0x0A;
    sim::Module &mainUnit = addDevice(stateOf(q("M500"), 0), unitAddress);
    const QByteArray unit = saved(q("m500.txt"));
    const QString k394Key = q("_0001!!04K394");
    const QString unitKey = key;

    auto withLine = [](QByteArray file, int line, int column, const QByteArray &text) {
        file.replace(line * 52 + column - 1, text.size(), text);
        return file;
    };
    const struct
    {
        const char *name;
        QString target;
        QByteArray bytes;
    } cases[] = {
        {"a K394D's file", k394Key, QByteArray(k394).replace("K394 ", "K394D")},
        {"model in lower case", k394Key, QByteArray(k394).replace("K394 ", "k394 ")},
        {"hex not a digit", k394Key, withLine(k394, 1, 25, "0G0600")},
        {"lower-case hex", k394Key, withLine(k394, 1, 25, "5a0600")},
        {"blank value", k394Key, withLine(k394, 1, 25, "      ")},
        {"short value", k394Key, withLine(k394, 1, 30, " ")},
        {"value with a blank", k394Key, withLine(k394, 4, 27, " ")},
        {"tab before the value", k394Key, withLine(k394, 2, 24, "\t")},
        {"tab after the value", k394Key, withLine(k394, 2, 26, "\t")},
        {"label changed", k394Key, withLine(k394, 2, 1, "input Mode")},
        {"label moved", k394Key, withLine(k394, 2, 1, " Input Mod")},
        {"a line too long", k394Key, QByteArray(k394).insert(52 * 3 + 50, ' ')},
        {"inserted blank line", k394Key, QByteArray(k394).insert(52 * 3, "\r\n")},
        {"blank line at the end", k394Key, k394 + "\r\n"},
        {"a line more", k394Key, k394 + k394.mid(52, 52)},
        {"lone CR", k394Key, QByteArray(k394).remove(52 * 2 + 51, 1)},
        {"CR CR LF", k394Key, QByteArray(k394).insert(52 * 2 + 50, '\r')},
        {"NUL", k394Key, withLine(k394, 5, 45, QByteArray(1, '\0'))},
        {"high byte", k394Key, withLine(k394, 5, 45, "\xE9")},
        {"DEL", k394Key, withLine(k394, 5, 45, "\x7F")},
        {"byte-order mark", k394Key, "\xEF\xBB\xBF" + k394},
        {"UTF-16", k394Key,
         QByteArray(reinterpret_cast<const char *>(QString::fromLatin1(k394).utf16()),
                    k394.size() * 2)},
        {"UTF-16 with its mark", k394Key,
         "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(QString::fromLatin1(k394).utf16()),
                                 k394.size() * 2)},
        {"K394 alarm digit not hex", k394Key, withLine(k394, 13, 25, "G")},
        {"card code in lower case", unitKey, QByteArray(unit).replace("36FF476H", "36FF476h")},
        {"card alarm mode not D/M/L", unitKey, withLine(unit, 5, 25, "X")},
        {"card alarm output", unitKey, withLine(unit, 21, 25, "S8C*")},
        {"card limit without sign", unitKey, withLine(unit, 37, 25, "0")},
    };
    for (const auto &c : cases) {
        select(c.target);
        const QStringList wire = loadBytes(c.bytes);
        EXPECT_EQ(dialogs.prompts(), QStringList{kLoadFault}) << c.name;
        EXPECT_TRUE(wire.isEmpty()) << c.name << ": " << wire.join(u' ').toStdString();
    }

    // Cut anywhere (at a line's end, in its label, in its value, in its blanks, between CR and
    // LF), neither file loads.
    for (const auto &[file, target] : {std::pair{k394, k394Key}, std::pair{unit, unitKey}}) {
        select(target);
        for (qsizetype line = 0; line * 52 < file.size(); ++line) {
            for (int column : {0, 10, 30, 50, 51}) {
                const QStringList wire = loadBytes(file.left(line * 52 + column));
                EXPECT_EQ(dialogs.prompts(), QStringList{kLoadFault})
                    << target.toStdString() << " cut at " << line * 52 + column;
                EXPECT_TRUE(wire.isEmpty());
            }
        }
    }

    // The unit now holds other cards: only its card listing is asked for.
    select(unitKey);
    mainUnit.setReply(q("$T"), q("!0A36FF4762"));
    const QStringList wire = loadBytes(unit);
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadFault});
    EXPECT_EQ(wire, QStringList{q("$0AT")});
}

// The hourglass and the status text show from the file's opening on, through its check against
// the module: a file that does not fit the module leaves the status text, and the pointer is
// the arrow again when the closing box shows.
TEST_F(ConfigLoadTest, TheStatusTextShowsBeforeTheFileIsChecked)
{
    addDevice(stateOf(q("K394"), 0), 4);
    const QByteArray k394 = saved(q("k394.txt"));
    write(path(q("k302.txt")), QByteArray(k394).replace("K394 ", "K302 "));
    bus.clearLog();
    dialogs.clear();
    main->NowStatus(QString());
    bool arrowAtTheBox = false;
    load(path(q("k302.txt")), [&] { arrowAtTheBox = main->cursor().shape() == Qt::ArrowCursor; });
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadFault});
    EXPECT_TRUE(arrowAtTheBox);
    EXPECT_EQ(main->StatusPanel1->text(),
              q("Now Configuration is processing , Please wait moment...."));
    EXPECT_FALSE(main->SaveLoadtoSet);
}

// Files that cannot be read, or are far too large, are refused without reading them whole.
TEST_F(ConfigLoadTest, FilesThatCannotBeReadOrAreTooLarge)
{
    addDevice(stateOf(q("K394"), 0), 4);
    const QByteArray k394 = saved(q("k394.txt"));

    // A folder, a file that is not there (an unreadable one for the user who runs this), and a
    // FIFO, which would keep the load waiting for a writer (after a while one writes the
    // module's own file into it, which would then be loaded): one box, the fault box, which
    // names the file and the system's reason.
    TestFifo fifo(path(q("fifo.txt")), k394);
    ASSERT_TRUE(fifo.made());
    for (const QString &file : {files.path(), path(q("none/K394.txt")), path(q("fifo.txt"))}) {
        const QStringList wire = loadFile(file);
        ASSERT_EQ(dialogs.prompts(), QStringList{kLoadFault});
        EXPECT_TRUE(dialogs.shown().last().detail.contains(QDir::toNativeSeparators(file)));
        EXPECT_TRUE(wire.isEmpty());
    }
    EXPECT_TRUE(dialogs.shown().last().detail.endsWith(q(":\nNot a regular file")));
    EXPECT_FALSE(fifo.rescued()) << "the load waited for a writer";

    // 100 MB after a valid file, and a 10 MB line: refused, and memory stays bounded.
    const qint64 peakBefore = peakMemoryKiB();
    const QString huge = path(q("huge.txt"));
    write(huge, k394);
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(100 * 1024 * 1024));
    }
    QStringList wire = loadFile(huge);
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadFault});
    EXPECT_TRUE(wire.isEmpty());

    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(k394.left(52));
        const QByteArray chunk(1024 * 1024, 'A');
        for (int i = 0; i < 10; ++i)
            file.write(chunk);
        file.write("\r\n" + k394.mid(52));
    }
    wire = loadFile(huge);
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadFault});
    EXPECT_TRUE(wire.isEmpty());
    QFile::remove(huge);
    if (peakBefore > 0) {
        EXPECT_LT(peakMemoryKiB() - peakBefore, 8 * 1024) << "KiB more at the peak";
    }
}

// A file with LF line ends loads as the one with CR LF.
TEST_F(ConfigLoadTest, LfAndCrLfFilesLoadAlike)
{
    sim::Module &device = addDevice(stateOf(q("K394D"), 0), 5);
    const QByteArray crlf = saved(q("crlf.txt"));
    apply(device, stateOf(q("K394D"), 1));
    const QStringList first = loadBytes(crlf);
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess});
    apply(device, stateOf(q("K394D"), 1));
    const QStringList second = loadBytes(QByteArray(crlf).replace("\r\n", "\n"));
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess});
    EXPECT_EQ(first, second);
    EXPECT_EQ(saved(q("again.txt")), crlf);
}

// The first set command the device does not accept ends the load: nothing after it is sent,
// nothing before it is undone, and the fault box shows.
TEST_F(ConfigLoadTest, ARefusalStopsTheLoad)
{
    sim::Module &device = addDevice(stateOf(q("K325D"), 0), 2);
    const QByteArray file = saved(q("k325d.txt"));
    device.setReply(q("@HI+10.000"), q("?02"));
    const QStringList wire = loadBytes(file);
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadFault});
    EXPECT_EQ(dialogs.shown().last().icon, platform::MsgIcon::Critical);
    EXPECT_EQ(dialogs.shown().last().title, q("Configuration is fault"));
    ASSERT_FALSE(wire.isEmpty());
    EXPECT_EQ(wire.last(), q("@02HI+10.000"));
    EXPECT_EQ(wire.filter(q("@02HI")).size(), 1);
    EXPECT_TRUE(wire.filter(q("@02LO")).isEmpty());
    // The module's page is built again after the box: it shows what the module holds after
    // the settings sent before the refusal.
    EXPECT_EQ(sent().value(wire.size()), q("$02F"));
    EXPECT_FALSE(main->SaveLoadtoSet);
}

// The commands of an INIT-state device go to 00 without checksum, and its configuration keeps
// the address it has stored; a device with checksums gets them on every command, the waits
// included.
TEST_F(ConfigLoadTest, InitStateAndChecksums)
{
    sim::Module &init = addDevice(stateOf(q("K302"), 0), 7, false, true);
    QStringList wire = loadBytes(saved(q("init.txt")));
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess});
    EXPECT_EQ(wire.first(), q("%0007") + init.typeCode() + init.baudCode() + init.formatByte());
    for (const QString &command : wire)
        EXPECT_EQ(command.mid(1, 2), q("00")) << command.toStdString();
    EXPECT_EQ(init.address(), q("07")) << "the stored address is kept";
    bus.removeModule(init);

    sim::Module &sums = addDevice(stateOf(q("K302"), 0), 8, true);
    wire = loadBytes(saved(q("sums.txt")));
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess});
    EXPECT_EQ(wire.first().left(11),
              q("%0808") + sums.typeCode() + sums.baudCode() + sums.formatByte());
    // Each command ends in the two digits of its character sum.
    for (const QString &command : wire) {
        int sum = 0;
        for (QChar c : command.chopped(2))
            sum += c.unicode();
        EXPECT_EQ(command.right(2),
                  QString::number(sum & 0xFF, 16).toUpper().rightJustified(2, u'0'))
            << command.toStdString();
    }
}

TEST_F(ConfigLoadTest, CancelAndTheDialog)
{
    addDevice(stateOf(q("K394"), 0), 4);
    dialogs.answerFile(QString());
    main->ZOLTLoadSet_Click();
    EXPECT_TRUE(dialogs.prompts().isEmpty());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(main->StopPolling);

    const ScriptedDialogs::Shown &dialog = dialogs.shown().first();
    EXPECT_EQ(dialog.kind, ScriptedDialogs::Shown::OpenFile);
    EXPECT_EQ(dialog.title, q("Load As ---"));
    EXPECT_EQ(dialog.extra, q("Load configuration file(*.txt)|*.txt"));
    EXPECT_EQ(dialog.prompt, QDir(platform::userFilesFolder()).filePath(q("K394.txt")));
}

// The load talks to the selected node's device (the module whose pop-up menu was opened), on
// its port from start to end.
TEST_F(ConfigLoadTest, TheSelectedNodesDevice)
{
    sim::Module &target = addDevice(stateOf(q("K302"), 0), 1);
    const QByteArray file = saved(q("k302.txt"));
    const QString other = addModule(q("K343"), 2);
    main->setPageKey(other);
    select(key);
    apply(target, stateOf(q("K302"), 1));
    const QStringList wire = loadBytes(file);
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess});
    for (const QString &command : wire)
        EXPECT_EQ(command.mid(1, 2), q("01")) << command.toStdString();
    EXPECT_EQ(main->pinnedPort, 0);
}

// A click on another module's node while the load waits for an answer, on a page whose loop
// was not running: the clicked page is built and polled once the load has ended, not inside
// it (where its reads would go to the port the load keeps to).
TEST_F(ConfigLoadTest, ANodeClickedDuringTheLoadIsPolledOnceItHasEnded)
{
    addDevice(stateOf(q("K302"), 0), 1);
    const QByteArray file = saved(q("k302.txt"));
    const QString other = addModule(q("K343"), 2);
    bool clicked = false;
    bool clickedInAnExchange = false;
    bus.setByteTap([&](const QByteArray &, qint64, int, auto &) -> std::optional<qsizetype> {
        if (main->SaveLoadtoSet && !clicked) {
            clicked = true;
            QTimer::singleShot(0, main.get(), [&] {
                clickedInAnExchange = main->transing;
                click(other);
            });
        }
        return std::nullopt;
    });
    const int passesBefore = loopPasses;
    const QStringList wire = loadBytes(file);
    bus.setByteTap({});

    EXPECT_TRUE(clickedInAnExchange);
    EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess});
    EXPECT_EQ(loopPasses, passesBefore) << "a live-data loop ran inside the load";
    for (const QString &command : wire)
        EXPECT_EQ(command.mid(1, 2), q("01")) << command.toStdString();
    EXPECT_NE(main->PageKey(), other) << "no page was built inside the load";

    pollCycles(1);
    EXPECT_TRUE(waitInEventLoop([&] { return loopPasses > passesBefore; }, 2000));
    EXPECT_EQ(main->PageKey(), other);
    ASSERT_FALSE(polled().isEmpty());
    for (const QString &command : polled())
        EXPECT_EQ(command.mid(1, 2), q("02")) << command.toStdString();
}

// A load chosen while the module's Update gives it a new address is carried out once the
// Update is over, into the same module at its new address.
TEST_F(ConfigLoadTest, ALoadHeldBehindANewAddressGoesToTheModuleThere)
{
    addDevice(stateOf(q("K302"), 0), 1);
    const QString file = path(q("k302.txt"));
    write(file, saved(q("k302.txt")));
    click(key);
    main->TextAddress->setText(q("3"));
    dialogs.clear();
    dialogs.answerMsgBox(); // the Update's
    dialogs.answerFile(file);
    QStringList wire;
    dialogs.answerMsgBox([&] { wire = sent(); });
    const auto updating = [this] {
        return main->transing && !bus.log().isEmpty() && bus.log().last().startsWith(q("%0103"));
    };
    OnceWhen during(updating, [&] { main->ZOLTLoadSet_Click(); });
    bus.clearLog();
    main->CmdMUpdate->click();
    for (int pass = 0; pass < 50 && (main->pressesHeld() || main->actionsBusy()); ++pass)
        QApplication::processEvents();
    ASSERT_TRUE(during.ran());
    EXPECT_EQ(dialogs.prompts(), (QStringList{q("Configuration is successful !"), kLoadSuccess}));
    // Everything after the Update's command goes to the new address: its wait, the page's
    // read-back and the load.
    ASSERT_GT(wire.size(), 1);
    for (const QString &command : wire.mid(1))
        EXPECT_EQ(command.mid(1, 2), q("03")) << qPrintable(wire.join(u' '));
}

// The toolbar's load button goes down while the Update gives the module a new address and is
// chosen once the Update is over: the load takes the node it was pressed on, which now goes by
// the new address.
TEST_F(ConfigLoadTest, AToolbarLoadPressedBeforeANewAddressGoesToTheModuleThere)
{
    addDevice(stateOf(q("K302"), 0), 1);
    const QString file = path(q("k302.txt"));
    write(file, saved(q("k302.txt")));
    click(key);
    main->TextAddress->setText(q("3"));
    dialogs.clear();
    dialogs.answerMsgBox(); // the Update's
    QAction *load = main->toolbarButton(FormMain::TLoadSet);
    auto *button = qobject_cast<QAbstractButton *>(main->Toolbar1->widgetForAction(load));
    ASSERT_TRUE(button);
    const auto updating = [this] {
        return main->transing && !bus.log().isEmpty() && bus.log().last().startsWith(q("%0103"));
    };
    OnceWhen down(updating, [button] { emit button->pressed(); });
    main->CmdMUpdate->click();
    for (int pass = 0; pass < 50 && (main->pressesHeld() || main->actionsBusy()); ++pass)
        QApplication::processEvents();
    ASSERT_TRUE(down.ran());
    dialogs.answerFile(file);
    dialogs.answerMsgBox();
    bus.clearLog();
    load->trigger();
    EXPECT_EQ(dialogs.prompts().last(), kLoadSuccess);
    ASSERT_FALSE(sent().isEmpty());
    for (const QString &command : sent())
        EXPECT_EQ(command.mid(1, 2), q("03")) << qPrintable(sent().join(u' '));
}

// A main unit keeps the address set on it: its file's configuration line (new address 00)
// moves nothing. Loaded into a unit found at 0A, every line goes to 0A, the unit takes every
// setting of the file, and its node, its card's node and the page shown of it stay as they
// were. That page is built again from the unit, at 0A.
TEST_F(ConfigLoadTest, AMainUnitKeepsTheAddressSetOnIt)
{
    const struct
    {
        const char *name;
        int pageSlot; // the page shown: the unit's (-1) or a card's
        bool beside;  // a module at 05 beside the unit
    } cases[] = {{"the unit's page shown, the port's only device", -1, false},
                 {"a card's page shown, a module beside the unit", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Module &unit = addDevice(stateOf(q("M500"), 0), 0x0A);
        const QString unitKey = key;
        const QString card = slotKey(key, 0, q("M536"));
        QTreeWidgetItem *cardNode = addNode(key, card, q("(S0) M536"));
        QTreeWidgetItem *beside = c.beside ? node(addModule(q("K302"), 5)) : nullptr;
        const QByteArray file = saved(q("m500.txt"));
        apply(unit, stateOf(q("M500"), 1));
        if (c.pageSlot >= 0)
            main->setPageKey(card);
        QTreeWidgetItem *unitNode = node(unitKey);
        const QString unitText = unitNode->text(0);

        const QStringList wire = loadBytes(file);
        EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess}) << qPrintable(wire.join(u' '));
        ASSERT_GE(wire.size(), 3);
        EXPECT_EQ(wire.mid(0, 3), (QStringList{q("$0AT"), q("%0A000600"), q("$0A2")}));
        EXPECT_EQ(wire.filter(QRegularExpression(q("^.0A"))), wire) << qPrintable(wire.join(u' '));
        EXPECT_EQ(unit.address(), q("0A"));

        EXPECT_EQ(main->TreeView1->byKey(unitKey), unitNode);
        EXPECT_EQ(main->TreeView1->byKey(card), cardNode);
        EXPECT_EQ(unitNode->text(0), unitText);
        EXPECT_EQ(node(q("KeyCOM001"))->child(0), unitNode);
        if (beside) {
            EXPECT_EQ(node(q("KeyCOM001"))->child(1), beside);
        }
        EXPECT_EQ(main->PageKey(), c.pageSlot >= 0 ? card : unitKey);
        // The page was built again after the box, from the unit at 0A.
        const QStringList rebuilt = sent().mid(wire.size());
        EXPECT_FALSE(rebuilt.isEmpty());
        EXPECT_EQ(rebuilt.filter(QRegularExpression(q("^.0A"))), rebuilt)
            << qPrintable(rebuilt.join(u' '));
        // Every setting of the file is in the unit.
        showPage(unitKey);
        EXPECT_EQ(saved(q("again.txt")), file);

        main->TreeView1->removeChildren(node(q("KeyCOM001")));
        for (sim::Module *m : bus.modules())
            bus.removeModule(*m);
    }
}

// A configuration loaded into the module of the page shown builds that page again from the
// module, once the closing box has been answered, as the page's Update does: the page shows
// the range the file set, not the one it read before. A page of another module is left as it
// was, and polling stays stopped.
TEST_F(ConfigLoadTest, ALoadIntoTheModuleOfThePageShownBuildsItAgain)
{
    sim::Module &target = addDevice(stateOf(q("K302"), 0), 1);
    const QByteArray file = saved(q("k302.txt"));
    apply(target, stateOf(q("K302"), 1));
    const QString other = addModule(q("K302"), 2);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "its page shown" : "another module's page shown");
        click(shown ? key : other);
        main->StopPolling = true;
        const int range = main->CmbRange->currentIndex();
        select(key);
        const QStringList wire = loadBytes(file);
        EXPECT_EQ(dialogs.prompts(), QStringList{kLoadSuccess});
        const QStringList after = sent().mid(wire.size());
        if (shown) {
            EXPECT_EQ(after.value(0), q("$01F")) << qPrintable(after.join(u' '));
            EXPECT_NE(main->CmbRange->currentIndex(), range);
            EXPECT_EQ(main->CmbRange->currentIndex(), 7) << "0E, the file's range";
        } else {
            EXPECT_EQ(after, QStringList());
            EXPECT_EQ(main->CmbRange->currentIndex(), range);
            EXPECT_TRUE(main->StopPolling);
            EXPECT_EQ(main->PageKey(), other);
        }
        apply(target, stateOf(q("K302"), 1));
    }
}

} // namespace
