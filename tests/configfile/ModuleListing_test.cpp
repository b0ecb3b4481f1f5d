// The module listing: what the tree shows, as a tab-indented file, without a word on the wire.

#include "ConfigFileFixture.h"

#include "platform/UserFiles.h"
#include "protocol/NodeKey.h"

namespace {

// Each test sets up the tree and the port table by hand, runs one save and compares the file's
// bytes, so a change in spacing, tabs or line ends fails.
class ModuleListingTest : public ConfigFileFixture
{
protected:
    // The answer is queued before the click because the file dialog is asked for inside
    // Save_Click; an empty path stands for a cancelled dialog.
    void listing(const QString &filePath)
    {
        dialogs.answerFile(filePath);
        main->Save_Click();
    }
};

TEST_F(ModuleListingTest, PortsModulesAndCardsByteForByte)
{
    // COM1 searched at 9600 bit/s with a module and a main unit whose cards have channels,
    // COM2 last searched at 19200 bit/s with nothing found, COM3 never searched.
    for (int p : {2, 3})
        main->TreeView1->add(protocol::kPcNodeKey, protocol::comNodeKey(p),
                             QStringLiteral("COM%1").arg(p), q("close"));
    // The entry's index is the port number, so entry 0 stays empty. Its first digit selects the
    // baud text: "31" gives 3, listed as 9600 bps, and "42" gives 4, listed as 19.2 kbps.
    main->PortTable = QStringList{QString(), q("31"), q("42"), q("33")};
    addModule(q("K343"), 1);
    // Slot 1 is left empty: the listing goes from S0 straight to S2 and keeps the slot numbers.
    const QString unit = addMainUnit({q("M536"), QString(), q("M547")});
    // Channels are added to show that the listing stops at the cards: no line for them is
    // expected.
    addChannel(slotKey(unit, 0, q("M536")), 0);
    addChannel(slotKey(unit, 0, q("M536")), 1);
    // A collapsed unit must still list its cards.
    main->TreeView1->setNodeExpanded(node(unit), false);

    listing(path(q("ZOLT.txt")));

    EXPECT_EQ(contents(path(q("ZOLT.txt"))), QByteArray("COM1\t9600  bps\r\n"
                                                        "\t(01) K343\r\n"
                                                        "\t(0A) M500\r\n"
                                                        "\t\t(S0) M536\r\n"
                                                        "\t\t(S2) M547\r\n"
                                                        "COM2\t 19.2  kbps\r\n"
                                                        "COM3\t9600  bps\r\n"));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(dialogs.prompts().isEmpty()) << "no box when the file is written";

    const ScriptedDialogs::Shown &dialog = dialogs.shown().first();
    EXPECT_EQ(dialog.kind, ScriptedDialogs::Shown::SaveFile);
    EXPECT_EQ(dialog.title, q("Save As ---"));
    EXPECT_EQ(dialog.extra, q("Save all of connectde modules to file(*.txt)|*.txt"));
    EXPECT_EQ(dialog.prompt, QDir(platform::userFilesFolder()).filePath(q("ZOLT.txt")));
}

TEST_F(ModuleListingTest, EveryBaudTextAndAnEntryOutOfTheList)
{
    const char *texts[] = {"1200  bps",   "2400  bps",   "4800  bps",   "9600  bps",
                           " 19.2  kbps", " 38.4  kbps", " 57.6  kbps", "115.2 kbps"};
    // Indexes 8 and 9 lie past the eight texts: the port keeps its line and tab, with nothing
    // after them.
    for (int index = 0; index < 10; ++index) {
        main->PortTable = QStringList{QString(), QString::number(index) + q("1")};
        const QString file = path(QStringLiteral("list%1.txt").arg(index));
        listing(file);
        const QByteArray baud = index < 8 ? QByteArray(texts[index]) : QByteArray();
        EXPECT_EQ(contents(file), "COM1\t" + baud + "\r\n") << index;
    }
    // A name without an extension gets ".txt".
    listing(path(q("plain")));
    EXPECT_TRUE(QFile::exists(path(q("plain.txt"))));
}

TEST_F(ModuleListingTest, CancelWritesNothingAndAWriteErrorIsShown)
{
    listing(QString());
    EXPECT_TRUE(QDir(files.path()).isEmpty());

    // The folder "none" was not created, so the file cannot be opened for writing.
    const QString file = path(q("none/ZOLT.txt"));
    dialogs.answerFile(file);
    dialogs.answerMsgBox();
    main->Save_Click();
    // This must stop the test on failure, as first() below needs an entry.
    ASSERT_EQ(dialogs.prompts().size(), 1);
    EXPECT_TRUE(dialogs.prompts().first().contains(QDir::toNativeSeparators(file)));
    EXPECT_EQ(dialogs.shown().last().icon, platform::MsgIcon::Critical);
}

} // namespace
