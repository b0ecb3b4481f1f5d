// Closing the program in the middle of a configuration save: the save is cut short, the old
// file stays byte for byte and no box shows, even when the program is told to end while the
// reply to the last read is on its way.

#include "ConfigFileFixture.h"

#include "platform/MessageLevels.h"
#include "support/WindowSystemInput.h"

#include <QMetaObject>

namespace {

class SaveAtProgramEnd : public ConfigFileFixture,
                         public ::testing::WithParamInterface<const char *>
{
};

TEST_P(SaveAtProgramEnd, LeavesTheOldFileAndShowsNothing)
{
    sim::Module &k302 = bus.addModule(q("K302"), 1);
    k302.setTypeCode(q("0E"));
    const QString read = q(GetParam()); // "$2", "@DI", "@RH", "@RL": the file's lines in order
    k302.addHandler([this, read](sim::Module &, const sim::Module::Command &c,
                                 bool execute) -> std::optional<sim::Module::Response> {
        if (execute && c.lead + c.body == read)
            QMetaObject::invokeMethod(main.get(), &FormMain::exit_Click, Qt::QueuedConnection);
        return std::nullopt; // the module answers as ever
    });
    showPage(addDeviceNode(q("K302"), 1));
    const QString file = path(q("K302.txt"));
    const QByteArray old("an older file\r\n");
    write(file, old);

    dialogs.answerFile(file);
    main->ZOLTSaveSet_Click();

    EXPECT_TRUE(platform::programEnding());
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent().last(), read.left(1) + q("01") + read.mid(1)) << "nothing sent after it";
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Shown::SaveFile);
    EXPECT_EQ(contents(file), old);
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(file).fileName()});
}

// The close box comes just as the module answers one of the reads that another follows, and the
// program reads it only after the reply: the next read is not sent, and the old file stays.
class CloseWithAReply : public SaveAtProgramEnd
{
};

TEST_P(CloseWithAReply, StopsTheNextReadAndLeavesTheOldFile)
{
    sim::Module &k302 = bus.addModule(q("K302"), 1);
    k302.setTypeCode(q("0E"));
    bus.setLatencyMs(0);
    main->show();
    QWindow *window = main->windowHandle();
    const QString read = q(GetParam());
    k302.addHandler([window, read](sim::Module &, const sim::Module::Command &c,
                                   bool execute) -> std::optional<sim::Module::Response> {
        if (execute && c.lead + c.body == read) {
            EXPECT_TRUE(windowsystem::queueCloseRequest(window));
        }
        return std::nullopt;
    });
    showPage(addDeviceNode(q("K302"), 1));
    const QString file = path(q("K302.txt"));
    const QByteArray old("an older file\r\n");
    write(file, old);

    dialogs.answerFile(file);
    main->ZOLTSaveSet_Click();

    EXPECT_TRUE(platform::programEnding());
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent().last(), read.left(1) + q("01") + read.mid(1)) << "nothing sent after it";
    EXPECT_EQ(dialogs.shown().size(), 1) << "the file dialog only";
    EXPECT_EQ(contents(file), old);
}

INSTANTIATE_TEST_SUITE_P(EachRead, SaveAtProgramEnd, ::testing::Values("$2", "@DI", "@RH", "@RL"));
INSTANTIATE_TEST_SUITE_P(EachReadButTheLast, CloseWithAReply,
                         ::testing::Values("$2", "@DI", "@RH"));

} // namespace
