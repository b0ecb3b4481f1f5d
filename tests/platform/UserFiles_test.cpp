// A file the user chose is opened only when it is a regular file, and never waits in the open.

#include "platform/UserFiles.h"

#include "support/Latin1Text.h"
#include "support/UserFileFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(UserFiles, OnlyARegularFileIsOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(q("plain.txt"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("K302\r\n");
    }
    TestFifo fifo(dir.filePath(q("fifo.txt")));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QFile::link(plain, dir.filePath(q("to-plain.txt"))));
    ASSERT_TRUE(QFile::link(dir.filePath(q("fifo.txt")), dir.filePath(q("to-fifo.txt"))));

    const struct
    {
        const char *name; // in the folder, or an absolute path
        bool opened;
        const char *reason; // of a refusal, when it is ours
    } cases[] = {
        {"plain.txt", true, ""},
        {"to-plain.txt", true, ""},
        {"fifo.txt", false, "Not a regular file"},
        {"to-fifo.txt", false, "Not a regular file"},
        {".", false, "Not a regular file"},
        {"/dev/null", false, "Not a regular file"},
        {"missing.txt", false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(c.name[0] == '/' ? q(c.name) : dir.filePath(q(c.name)));
        QString reason;
        EXPECT_EQ(platform::openRegularFile(file, &reason), c.opened);
        EXPECT_EQ(file.isOpen(), c.opened);
        if (c.opened)
            EXPECT_EQ(file.readAll(), QByteArray("K302\r\n"));
        else if (c.reason)
            EXPECT_EQ(reason, q(c.reason));
        else
            EXPECT_FALSE(reason.isEmpty());
    }
    EXPECT_FALSE(fifo.rescued()) << "an open waited for a writer";
}

} // namespace
