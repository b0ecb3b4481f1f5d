// The configuration save: the file it writes for each kind of device, byte for byte; a read
// that fails stops it and leaves the old file as it was; the dialog, the device it talks to,
// and the file errors.

#include "ConfigFileFixture.h"
#include "DeviceStates.h"

#include "pages/PopupMenus.h"
#include "platform/UserFiles.h"
#include "protocol/NodeKey.h"

#include <QMenu>
#include <QTimer>

namespace {

using configtest::apply;
using configtest::DeviceState;
using configtest::fileOf;
using configtest::stateOf;

class ConfigSaveTest : public ConfigFileFixture
{
protected:
    // A device of the model in state A on COM1, its node in the tree.
    sim::Module &addDevice(const DeviceState &state, int address, bool checksum, bool init)
    {
        sim::Module &device =
            state.model == q("M500")
                ? bus.addMainUnit(address, {state.slotCodes.mid(0, 2), state.slotCodes.mid(2, 2),
                                            state.slotCodes.mid(4, 2), state.slotCodes.mid(6, 2)})
                : bus.addModule(state.model, address);
        device.setChecksum(checksum);
        device.setInitState(init);
        apply(device, state);
        m_key = addDeviceNode(state.model, address, checksum, init);
        return device;
    }
    QString m_key;
};

TEST_F(ConfigSaveTest, AK302FileByteForByte)
{
    sim::Module &k302 = bus.addModule(q("K302"), 1);
    k302.setTypeCode(q("0E"));
    k302.setRead(q("@DI"), q("10000"));
    k302.setRead(q("@RH"), q("+10.000"));
    k302.setRead(q("@RL"), q("-05.000"));
    const QString key = addDeviceNode(q("K302"), 1);
    showPage(key);

    QStringList sentBeforeTheBox;
    save(path(q("K302.txt")), [&] { sentBeforeTheBox = sent(); });

    EXPECT_EQ(dialogs.prompts(), QStringList{kSaveSuccess});
    EXPECT_EQ(contents(path(q("K302.txt"))),
              QByteArray("Module Name             K302                      \r\n"
                         "Configuration Status    0E0600                    \r\n"
                         "Alarm Status            MOMENTARY                 \r\n"
                         "High Alarm              +10.000                   \r\n"
                         "Low Alarm               -05.000                   \r\n"));
    // One read per line after the first, nothing else.
    EXPECT_EQ(sentBeforeTheBox, QStringList({"$012", "@01DI", "@01RH", "@01RL"}));
    // Then the page is built again and its live values run.
    EXPECT_GT(sent().size(), sentBeforeTheBox.size());
    EXPECT_EQ(main->PageKey(), key);
}

// Each model's file, with checksums off and on and in the INIT state: the same values, the
// checksum characters never part of them, 52 bytes a line, CR LF after the last line.
TEST_F(ConfigSaveTest, ByteExactFilesPerModel)
{
    const char *models[] = {"K302", "K325D", "K348M", "K394", "K394D", "M500"};
    struct Variant
    {
        const char *name;
        bool checksum;
        bool init;
    };
    const Variant variants[] = {
        {"plain", false, false}, {"checksum", true, false}, {"init", false, true}};
    int address = 0x10;
    for (const char *model : models) {
        for (const Variant &variant : variants) {
            SCOPED_TRACE(std::string(model) + " " + variant.name);
            const DeviceState state = stateOf(q(model), 0);
            sim::Module &device = addDevice(state, ++address, variant.checksum, variant.init);
            showPage(m_key);
            bus.clearLog();
            dialogs.clear();
            const QString file = path(QStringLiteral("%1-%2.txt").arg(q(model), q(variant.name)));

            QStringList reads;
            save(file, [&] { reads = sent(); });

            EXPECT_EQ(dialogs.prompts(), QStringList{kSaveSuccess});
            const QByteArray bytes = contents(file);
            EXPECT_EQ(bytes, fileOf(state, device));
            EXPECT_EQ(bytes.size() % 52, 0);
            EXPECT_TRUE(bytes.endsWith("\r\n"));
            EXPECT_EQ(reads.size(), bytes.count('\n') - 1);
            const QString at = variant.init ? q("00") : m_key.mid(7, 2);
            for (const QString &read : reads)
                EXPECT_EQ(read.mid(1, 2), at) << read.toStdString();
            bus.removeModule(device);
        }
    }
}

// A read that fails at any point stops the save there: exactly that many reads went out, the
// fault box shows, and the file that was there before is still there, byte for byte.
TEST_F(ConfigSaveTest, AFaultAtReadKLeavesTheOldFile)
{
    for (const char *model : {"K394D", "M500"}) {
        const DeviceState state = stateOf(q(model), 0);
        sim::Module &device =
            addDevice(state, model == std::string("M500") ? 0x0A : 0x01, false, false);
        const QString at = m_key.mid(7, 2);
        QStringList reads =
            model == std::string("M500") ? QStringList{"$T", "$2"} : QStringList{"$2"};
        for (const configtest::Setting &setting : state.settings)
            reads << setting.read;
        showPage(m_key);
        const QString file = path(q(model) + q(".txt"));
        const QByteArray old("an older file\r\n");

        for (int k = 1; k <= reads.size(); ++k) {
            const QString read = reads[k - 1];
            SCOPED_TRACE(std::string(model) + " read " + std::to_string(k) + " " +
                         read.toStdString());
            device.clearReplies();
            switch (k % 4) {
            case 0:
                device.setSilent(read);
                break;
            case 1:
                device.setReply(read, q("?") + at);
                break;
            case 2: // too short for its field
                device.setReply(read, q("!") + at +
                                          (read == q("$2") || read == q("$T") ? q("06") : q("")));
                break;
            case 3: // a value the load would refuse
                device.setReply(read, q("!") + at + q("x1234567890123"));
                break;
            }
            write(file, old);
            bus.clearLog();
            dialogs.clear();
            QStringList sentBeforeTheBox;
            QByteArray fileBeforeTheBox;
            save(file, [&] {
                sentBeforeTheBox = sent();
                fileBeforeTheBox = contents(file);
            });
            EXPECT_EQ(dialogs.prompts(), QStringList{kSaveFault});
            EXPECT_EQ(dialogs.shown().last().icon, platform::MsgIcon::Critical);
            EXPECT_EQ(sentBeforeTheBox.size(), k);
            EXPECT_EQ(fileBeforeTheBox, old);
            EXPECT_EQ(contents(file), old);
            EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QFileInfo(file).fileName()})
                << "no half-written file is left beside it";
        }
        device.clearReplies();
        bus.removeModule(device);
        QFile::remove(file);
    }
}

TEST_F(ConfigSaveTest, CancelDoesNothing)
{
    showPage(addModule(q("K302")));
    dialogs.answerFile(QString());
    main->ZOLTSaveSet_Click();
    EXPECT_TRUE(dialogs.prompts().isEmpty());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(QDir(files.path()).isEmpty());
    // Polling stays stopped until the user selects a node.
    EXPECT_TRUE(main->StopPolling);
    EXPECT_FALSE(main->PollingActive);
}

TEST_F(ConfigSaveTest, TheDialogProposesTheModelInTheUsersFolder)
{
    showPage(addModule(q("K343")));
    dialogs.answerFile(path(q("typed")));
    dialogs.answerMsgBox();
    main->ZOLTSaveSet_Click();

    const ScriptedDialogs::Shown &dialog = dialogs.shown().first();
    EXPECT_EQ(dialog.kind, ScriptedDialogs::Shown::SaveFile);
    EXPECT_EQ(dialog.title, q("Save As ---"));
    EXPECT_EQ(dialog.extra, q("Save configuration file(*.txt)|*.txt"));
    EXPECT_EQ(dialog.prompt, QDir(platform::userFilesFolder()).filePath(q("K343.txt")));
    // A name typed without an extension gets ".txt"; one with an extension keeps it.
    EXPECT_TRUE(QFile::exists(path(q("typed.txt"))));
    EXPECT_FALSE(QFile::exists(path(q("typed"))));

    dialogs.answerFile(path(q("other.cfg")));
    dialogs.answerMsgBox();
    main->ZOLTSaveSet_Click();
    EXPECT_TRUE(QFile::exists(path(q("other.cfg"))));
}

// A file that cannot be written: one box, the fault box, which names the file and the system's
// reason below its prompt; an existing file (here a folder of that name) stays as it was.
TEST_F(ConfigSaveTest, FileErrorsAreShownAndNothingIsReplaced)
{
    showPage(addModule(q("K343")));
    const QString noFolder = path(q("missing/K343.txt"));
    QStringList sentBeforeTheBox{q("not asked")};
    dialogs.answerFile(noFolder);
    dialogs.answerMsgBox([&] { sentBeforeTheBox = sent(); });
    main->ZOLTSaveSet_Click();
    ASSERT_EQ(dialogs.prompts(), QStringList{kSaveFault});
    EXPECT_EQ(dialogs.shown().last().icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(dialogs.shown().last().detail.startsWith(
        q("The file %1 could not be saved:\n").arg(QDir::toNativeSeparators(noFolder))));
    EXPECT_TRUE(sentBeforeTheBox.isEmpty()) << "nothing is read for a file that cannot be made";

    // A folder of the chosen name is not replaced.
    const QString folder = path(q("folder.txt"));
    ASSERT_TRUE(QDir(files.path()).mkdir(q("folder.txt")));
    dialogs.clear();
    dialogs.answerFile(folder);
    dialogs.answerMsgBox();
    main->ZOLTSaveSet_Click();
    ASSERT_EQ(dialogs.prompts(), QStringList{kSaveFault});
    EXPECT_TRUE(dialogs.shown().last().detail.contains(QDir::toNativeSeparators(folder)));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files).size(), 0);
}

// Address, model, checksum use and port are the shown page's, whatever node is selected (the
// pop-up menu of another module selects that one while its command runs).
TEST_F(ConfigSaveTest, TheDeviceIsThePagesEvenWhenAnotherNodeIsSelected)
{
    sim::Bus bus2;
    lines.attach(2, &bus2);
    main->TreeView1->add(protocol::kPcNodeKey, protocol::comNodeKey(2), q("COM2"), q("close"));
    bus2.addModule(q("K343"), 5).setChecksum(true);
    const QString pageKey = q("_1002!!05K343");
    addNode(protocol::comNodeKey(2), pageKey, q("(05) K343"));
    const QString other = addModule(q("K302"), 1);

    main->setPageKey(pageKey);
    select(other);
    QStringList onCom1, onCom2;
    save(path(q("K343.txt")), [&] {
        onCom1 = bus.log();
        onCom2 = bus2.log();
    });
    EXPECT_EQ(dialogs.prompts(), QStringList{kSaveSuccess});
    EXPECT_TRUE(onCom1.isEmpty()) << onCom1.join(u' ').toStdString();
    EXPECT_EQ(onCom2.size(), 2);
    EXPECT_TRUE(contents(path(q("K343.txt"))).startsWith("Module Name             K343  "));
    EXPECT_EQ(main->pinnedPort, 0);
    lines.detach(2);
}

// A port error ends the save with the port's own box: no fault box, no page built again on a
// port that fails, the old file kept.
TEST_F(ConfigSaveTest, APortErrorEndsWithItsOwnBox)
{
    showPage(addModule(q("K343")));
    const QString file = path(q("K343.txt"));
    write(file, "kept\r\n");
    lines.unplug(1);
    dialogs.answerFile(file);
    dialogs.answerMsgBox();
    main->ZOLTSaveSet_Click();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
    EXPECT_EQ(contents(file), QByteArray("kept\r\n"));
    EXPECT_FALSE(main->PollingActive);
    EXPECT_FALSE(main->SaveLoadtoSet);
    lines.unplug(1, false);
}

// The same from the module's pop-up menu while its page is polled: the save runs inside the
// loop, and the loop that the menu interrupted does not meet the error again.
TEST_F(ConfigSaveTest, APortErrorFromThePopUpMenuOfAPolledPageHasOneBox)
{
    const QString key = addModule(q("K343"));
    pages::setPopupPresenter([this](QMenu &) { return main->AZOLTSaveSet; });
    QTimer rightClick; // once the page is polled
    QObject::connect(&rightClick, &QTimer::timeout, main.get(), [&] {
        if (!main->PollingActive)
            return;
        rightClick.stop();
        lines.unplug(1);
        main->LeftButton = false;
        main->TreeView1_NodeClick(node(key));
    });
    rightClick.start(0);
    QTimer::singleShot(10000, main.get(), [&] { main->StopPolling = true; });
    dialogs.answerFile(path(q("K343.txt")));
    dialogs.answerMsgBox();
    select(key);
    main->LeftButton = true;
    main->TreeView1_NodeClick(node(key));
    main->Timer1->stop();
    pages::setPopupPresenter({});
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
    EXPECT_FALSE(main->PollingActive);
    lines.unplug(1, false);
}

// A model whose settings the file does not hold (a window of its own, a card) is saved as its
// name alone, without a command.
TEST_F(ConfigSaveTest, ModelsWithoutSettingsSaveTheirNameAlone)
{
    const QString unit = addMainUnit({q("M536")});
    const struct
    {
        QString key;
        const char *model;
        bool window;
    } cases[] = {{addModule(q("K331"), 3), "K331", true},
                 {slotKey(unit, 0, q("M536")), "M536", false}};
    for (const auto &c : cases) {
        showPage(c.key);
        bus.clearLog();
        dialogs.clear();
        QStringList reads{q("not asked")};
        dialogs.answerFile(path(q(c.model)));
        dialogs.answerMsgBox([&] { reads = sent(); });
        if (c.window)
            dialogs.answerModal(); // the node click afterwards opens the model's window
        main->ZOLTSaveSet_Click();
        EXPECT_EQ(dialogs.prompts(), QStringList{kSaveSuccess});
        EXPECT_TRUE(reads.isEmpty());
        EXPECT_EQ(contents(path(q(c.model) + q(".txt"))),
                  QByteArray("Module Name             ") + c.model +
                      QByteArray(26 - int(strlen(c.model)), ' ') + "\r\n");
    }
}

} // namespace
