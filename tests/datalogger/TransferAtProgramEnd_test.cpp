// Closing the program in the middle of a record transfer: the transfer ends at once, writes
// nothing and shows nothing; the last workbook stays byte for byte.

#include "LoggerFixture.h"

#include "platform/MessageLevels.h"

#include <QMetaObject>

namespace {

// Where the program is told to end: while the transfer waits for the reply to this command.
struct EndPoint
{
    const char *name;
    const char *command; // without the address
};

class TransferAtProgramEnd : public LoggerFixture, public ::testing::WithParamInterface<EndPoint>
{
protected:
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(TransferAtProgramEnd, WritesNothingShowsNothingAndEndsTheWaitAtOnce)
{
    openPage();
    logger().setRead(q("@D"), q("FF000003C"));
    chooseTab(3);

    // The workbook of an earlier transfer, of other records than the module holds now.
    sim::generateLoggerRecords(logger(), 3, 0);
    expectBoxes(1);
    main->CmdTransferData->click();
    const QByteArray before = contents(datalogger::memoryWorkbookPath());
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(dialogs.scriptUsedUp());

    // The module does not answer the command where the user closes the program: the wait
    // would last the whole time-out, unless closing the program ends it.
    sim::generateLoggerRecords(logger(), 64, 0);
    const QString command = q(GetParam().command);
    logger().addHandler([this, command](sim::Module &, const sim::Module::Command &c,
                                        bool execute) -> std::optional<sim::Module::Response> {
        if (c.lead + c.body != command)
            return std::nullopt;
        if (execute)
            QMetaObject::invokeMethod(main.get(), &FormMain::exit_Click, Qt::QueuedConnection);
        return sim::Module::Response::silent();
    });
    constexpr int kTimeoutMs = 3000;
    main->TextTimeOut->setText(QString::number(kTimeoutMs));
    bus.clearLog();
    dialogs.clear();
    const qint64 start = clock.nowMs();
    main->CmdTransferData->click();

    EXPECT_TRUE(platform::programEnding());
    EXPECT_LT(clock.nowMs() - start, kTimeoutMs);
    ASSERT_FALSE(sent().isEmpty());
    EXPECT_EQ(sent().last(), q("@05") + command.mid(1)) << "nothing sent after the end";
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(contents(datalogger::memoryWorkbookPath()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Points, TransferAtProgramEnd,
    ::testing::Values(EndPoint{"EventCount", "@L"}, EndPoint{"FirstRecord", "@R0000"},
                      EndPoint{"EighthRecord", "@R0007"}, EndPoint{"LastRecord", "@R003F"}),
    [](const ::testing::TestParamInfo<EndPoint> &info) { return std::string(info.param.name); });

} // namespace
