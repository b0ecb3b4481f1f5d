// Closing the program in the middle of a configuration save: the save is cut short, the old
// file stays byte for byte and no box shows, even when the program is told to end while the
// reply to the last read is on its way.

#include "ConfigFileFixture.h"

#include "platform/MessageLevels.h"
#include "support/WindowSystemInput.h"

#include <QMetaObject>

#include <functional>

namespace {

class SaveAtProgramEnd : public ConfigFileFixture,
                         public ::testing::WithParamInterface<const char *>
{
protected:
    // The read of the parameter ("$2", "@DI", "@RH", "@RL": the file's lines in order).
    QString read() const { return q(GetParam()); }

    // Saves a K302's configuration over an older file; `atTheRead` runs as the module takes
    // the parameter's read, which it answers as ever. Afterwards the program has ended, nothing
    // went out after that read, and the older file is as it was.
    void saveEndingAtTheRead(std::function<void()> atTheRead)
    {
        sim::Module &k302 = bus.addModule(q("K302"), 1);
        k302.setTypeCode(q("0E"));
        k302.addHandler([this, atTheRead](sim::Module &, const sim::Module::Command &c,
                                          bool execute) -> std::optional<sim::Module::Response> {
            if (execute && c.lead + c.body == read())
                atTheRead();
            return std::nullopt;
        });
        showPage(addDeviceNode(q("K302"), 1));
        file = path(q("K302.txt"));
        write(file, kOld);

        dialogs.answerFile(file);
        main->ZOLTSaveSet_Click();

        EXPECT_TRUE(platform::programEnding());
        ASSERT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent().last(), read().left(1) + q("01") + read().mid(1))
            << "nothing sent after it";
        EXPECT_EQ(contents(file), kOld);
    }

    const QByteArray kOld{"an older file\r\n"};
    QString file;
};

TEST_P(SaveAtProgramEnd, LeavesTheOldFileAndShowsNothing)
{
    saveEndingAtTheRead([this] {
        QMetaObject::invokeMethod(main.get(), &FormMain::exit_Click, Qt::QueuedConnection);
    });
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Shown::SaveFile);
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
    bus.setLatencyMs(0);
    main->show();
    QWindow *window = main->windowHandle();
    saveEndingAtTheRead([window] { EXPECT_TRUE(windowsystem::queueCloseRequest(window)); });
    EXPECT_EQ(dialogs.shown().size(), 1) << "the file dialog only";
}

INSTANTIATE_TEST_SUITE_P(EachRead, SaveAtProgramEnd, ::testing::Values("$2", "@DI", "@RH", "@RL"));
INSTANTIATE_TEST_SUITE_P(EachReadButTheLast, CloseWithAReply,
                         ::testing::Values("$2", "@DI", "@RH"));

} // namespace
