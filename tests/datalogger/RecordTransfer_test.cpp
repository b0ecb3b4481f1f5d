/*
 * Runs record transfers from a simulated logger into the workbook, and reads that workbook back
 * into the grid, checking the commands sent, the boxes shown and the rows at both ends. A test
 * first prepares the module and its operation tab, lines up answers for the boxes it expects, and
 * then presses Transfer or Data Reading. The workbook at path() is the state that both actions
 * share: a transfer that saves records replaces it, a failed one leaves it alone, and the view
 * tests put their own file in its place. Presses made during an exchange are held, so those tests
 * run the event loop before they look at the result.
 */
#include "LoggerFixture.h"

#include "search/FormScan.h"
#include "support/TimerCalls.h"
#include "support/UserFileFixtures.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using platform::MsgIcon;

// The storage character decides which phases a transfer runs: '0' reads standard records alone,
// while '2' reads standard and then event records and shows a box for each.
class RecordTransfer : public LoggerFixture
{
protected:
    // The page on its operation tab, in the given storage mode, with generated records.
    void prepare(char storage, int standard, int events)
    {
        // The configuration has to be in the module before the tab is chosen, because choosing the
        // tab is what reads "@D" and tells the window the storage mode. The log and the dialogs
        // are emptied last, so that a test's sent() begins with the transfer's own commands.
        openPage();
        // The fourth character is the storage mode. Around it, FF selects all eight channels and
        // 003C is an interval of 60.
        logger().setRead(q("@D"), q("FF0") + QChar::fromLatin1(storage) + q("0003C"));
        sim::generateLoggerRecords(logger(), standard, events);
        chooseTab(3);
        bus.clearLog();
        dialogs.clear();
    }
    QString path() const { return datalogger::memoryWorkbookPath(); }
    QString savedText(int saved, int skipped) const
    {
        // Only a count of exactly 1 takes the singular: 2 and 1 give "2 records saved in ..., 1
        // skipped." The first arg call fills %1 and %2 together, which leaves %3 for the second.
        return q("%1 saved in %2, %3 skipped.")
            .arg(saved == 1 ? q("1 record") : q("%1 records").arg(saved),
                 QDir::toNativeSeparators(path()))
            .arg(skipped);
    }
};

TEST_F(RecordTransfer, StandardRecordsBecomeRowsThatASpreadsheetReaderReads)
{
    prepare('0', 3, 0);
    // Replaces the generated record 1 by one with a known value: channel 3, then 5 for a minus
    // sign and two decimals, then hexadecimal 04C9, which is 1225. The row must read -12.25.
    logger().setRead(q("@R0001"), q("3504C9"));
    pollCycles(1);
    // The answer is lined up before the press because the box opens while click() is still
    // running.
    expectBoxes(1);
    main->CmdTransferData->click();

    // Both counts are asked for before any record, even in standard mode, and the records follow
    // in the order of their index.
    EXPECT_EQ(sent().mid(0, 5),
              (QStringList{q("@05N"), q("@05L"), q("@05R0000"), q("@05R0001"), q("@05R0002")}));
    EXPECT_EQ(dialogs.prompts(),
              QStringList{q("Data records Transfer is complete !\n\n") + savedText(3, 0)});
    // Values are stored as text, so "+1000" keeps its sign, while index and channel are numbers.
    // The event sheet exists with its heading even though no event was transferred.
    EXPECT_EQ(
        readWithSpreadsheetReader(path()),
        (QStringList{q("Standard: ('Index', 'Channel', 'Value')"), q("Standard: (0, 0, '+1000')"),
                     q("Standard: (1, 3, '-12.25')"), q("Standard: (2, 2, '+10.74')"),
                     q("event: ('Index', 'Channel', 'Value', 'Event number')")}));
    EXPECT_TRUE(main->CmdMemoryDataRead->isEnabled());
    EXPECT_TRUE(main->isEnabled());
    // Called directly, so that the test does not depend on when the real timer fires.
    main->Timer1_Timer();             // the restart timer's tick once the transfer is over
    EXPECT_FALSE(polled().isEmpty()); // the live-data loop runs again

    // Option 0 shows the Standard sheet and option 1 the event sheet.
    main->OptionDataMode[0]->setChecked(true);
    main->CmdMemoryDataRead->click();
    EXPECT_TRUE(shown(main->DBGridReadMemory));
    EXPECT_EQ(gridRows(), (QStringList{q("Index,Channel,Value"), q("0,0,+1000"), q("1,3,-12.25"),
                                       q("2,2,+10.74")}));
}

TEST_F(RecordTransfer, MixedModeReadsEventsFrom3FFCAndASavedCopyStillOpens)
{
    prepare('2', 1, 2);
    // The first event record. Its first six characters are read like a standard record, here
    // channel 3 and -12.25, and the last eight are the event number: FFFFFFFF must come out as
    // 4294967295, not as -1.
    logger().setRead(q("@R3FFC"), q("3504C9FFFFFFFF"));
    expectBoxes(2);
    main->CmdTransferData->click();

    EXPECT_EQ(sent().mid(0, 5),
              (QStringList{q("@05N"), q("@05L"), q("@05R0000"), q("@05R3FFC"), q("@05R3FFD")}));
    EXPECT_EQ(dialogs.prompts(),
              (QStringList{q("Data records Transfer is complete !\n\n") + savedText(1, 0),
                           q("Event records Transfer is complete !\n\n") + savedText(2, 0)}));

    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(q("copy.xlsx"));
    // Skips the Standard sheet's heading and its single record. The reader also writes the copy
    // that is opened below.
    EXPECT_EQ(readWithSpreadsheetReader(path(), copy).mid(2),
              (QStringList{q("event: ('Index', 'Channel', 'Value', 'Event number')"),
                           q("event: (0, 3, '-12.25', '4294967295')"),
                           q("event: (1, 1, '-103.7', '4097')")}));
    // QFile::copy does not overwrite, so the old workbook has to go first.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::copy(copy, path()));
    main->OptionDataMode[1]->setChecked(true);
    main->CmdMemoryDataRead->click();
    EXPECT_EQ(gridRows(), (QStringList{q("Index,Channel,Value,Event number"),
                                       q("0,3,-12.25,4294967295"), q("1,1,-103.7,4097")}));
}

// The transfer pressed during an exchange reads the records of the storage mode the memory tab
// showed at the press, whatever is chosen there before it is carried out.
TEST_F(RecordTransfer, AHeldTransferReadsInTheStorageModeOfItsPress)
{
    prepare('2', 1, 2);
    logger().setRead(q("@R3FFC"), q("3504C9FFFFFFFF"));
    expectBoxes(2);
    // The press falls while the window waits for the reply to "$052", so it is held instead of
    // starting a transfer inside that exchange.
    OnceWhen during([&] { return main->transing; },
                    [&] {
                        main->CmdTransferData->click();
                        // Standard mode, chosen after the press. If the held transfer looked at
                        // the box only when it starts, it would read no event record.
                        main->CmbDataStorage->setCurrentIndex(0);
                    });
    exchange(q("$052"));
    during.stop();
    ASSERT_TRUE(during.ran());
    // The held press is carried out from the event loop. The limit of 50 passes turns a transfer
    // that never ends into a failed expectation instead of a hang.
    for (int pass = 0; pass < 50 && (main->pressesHeld() || main->actionsBusy()); ++pass)
        QApplication::processEvents();

    // Leaves out "$052" and the two count commands.
    const QStringList records = sent().filter(QRegularExpression(q("^@05R")));
    EXPECT_EQ(records, (QStringList{q("@05R0000"), q("@05R3FFC"), q("@05R3FFD")}));
}

TEST_F(RecordTransfer, StopKeepsWhatWasReadAndTheEventPhaseStillRuns)
{
    prepare('2', 5, 1);
    // Presses Stop while record 1 is being read. Returning nullopt leaves the reply to the module
    // itself, so the record still arrives whole.
    logger().addHandler([](sim::Module &, const sim::Module::Command &c,
                           bool execute) -> std::optional<sim::Module::Response> {
        // The handler can also be called with execute false, which must not queue a click. The
        // click is posted to the event loop, so that it runs after the handler has returned.
        if (execute && c.body == q("R0001"))
            QTimer::singleShot(0, [] { FormScan::instance()->Command1->click(); });
        return std::nullopt;
    });
    expectBoxes(2);
    main->CmdTransferData->click();

    // The stop takes effect after the record in progress: 0000 and 0001 are read, 0002 to 0004 are
    // not, and the event phase follows.
    EXPECT_EQ(sent().mid(2, 3), (QStringList{q("@05R0000"), q("@05R0001"), q("@05R3FFC")}));
    ASSERT_EQ(dialogs.shown().size(), 2);
    // Records left unread because of the stop do not count as skipped.
    EXPECT_EQ(dialogs.shown()[0].prompt,
              q("Data records Transfer is stopped !\n\n") + savedText(2, 0));
    EXPECT_EQ(dialogs.shown()[0].title, q("Data records Transfer is stopped"));
    EXPECT_EQ(dialogs.shown()[1].prompt,
              q("Event records Transfer is complete !\n\n") + savedText(1, 0));
    // The Standard heading with its two records, then the event heading with its one.
    EXPECT_EQ(readWithSpreadsheetReader(path()).size(), 3 + 2);
}

TEST_F(RecordTransfer, BadRecordsAreSkippedAndCounted)
{
    prepare('0', 3, 0);
    // Three ways for a record to fail. None of them ends the transfer, which goes on to the next
    // record.
    logger().setReply(q("@R0000"), q("!05304"));   // short
    logger().setReply(q("@R0001"), q("!0530XYZ")); // not hexadecimal
    logger().setSilent(q("@R0002"));
    expectBoxes(1);
    main->CmdTransferData->click();
    // Nothing saved: a failure, and no workbook is made.
    EXPECT_EQ(dialogs.prompts(),
              QStringList{q("Data records Transfer failed !\n\nNo record saved, 3 skipped.")});
    EXPECT_EQ(dialogs.shown().back().icon, MsgIcon::Critical);
    EXPECT_FALSE(QFile::exists(path()));
    // The button depends on a workbook being there, and this transfer made none.
    EXPECT_FALSE(main->CmdMemoryDataRead->isEnabled());
    EXPECT_TRUE(main->isEnabled());

    // Records 0 and 2 answer again with their generated contents, so one bad record remains: 2
    // saved, 1 skipped. A partial result counts as complete, not as failed.
    logger().clearReplies();
    logger().setReply(q("@R0001"), q("!0530XYZ"));
    dialogs.clear();
    expectBoxes(1);
    main->CmdTransferData->click();
    EXPECT_EQ(dialogs.prompts(),
              QStringList{q("Data records Transfer is complete !\n\n") + savedText(2, 1)});
}

// Counts of 0 and 0 are a module without records: a fresh workbook holds its sheets and their
// headings and none of another transfer's records. A count without an answer tells nothing,
// whatever the other count says: the transfer fails before any record is read, and the old
// workbook stays.
TEST_F(RecordTransfer, AModuleWithoutRecordsOrWithoutCountsShowsNoOtherRecords)
{
    // This transfer makes the workbook that the failing cases below must leave alone.
    prepare('0', 2, 0);
    expectBoxes(1);
    main->CmdTransferData->click();
    const auto contents = [this] {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    // contents() also returns nothing when the file cannot be opened, so an empty start would let
    // a missing workbook pass the comparison.
    ASSERT_FALSE(before.isEmpty());

    const struct
    {
        const char *standard; // the reply to "@05N"; nullptr: none
        const char *event;    // to "@05L"
        // The words that the box's detail puts in place of %1.
        const char *unanswered;
    } unanswered[] = {
        {nullptr, nullptr, "standard and event records"}, {"!050000", nullptr, "event records"},
        {nullptr, "!050000", "standard records"},         {"!050002", nullptr, "event records"},
        {nullptr, "!050002", "standard records"},
    };
    for (const auto &c : unanswered) {
        SCOPED_TRACE(std::string(c.standard ? c.standard : "-") + " " + (c.event ? c.event : "-"));
        logger().clearReplies();
        for (const auto &[command, reply] :
             {std::pair{"@N", c.standard}, std::pair{"@L", c.event}}) {
            if (reply)
                logger().setReply(q(command), q(reply));
            else
                logger().setSilent(q(command));
        }
        dialogs.clear();
        expectBoxes(1);
        bus.clearLog();
        main->CmdTransferData->click();
        // The second count is asked for even when the first got no answer, which is how the box
        // can name both.
        EXPECT_EQ(sent().mid(0, 2), (QStringList{q("@05N"), q("@05L")}));
        EXPECT_TRUE(sent().filter(q("@05R")).isEmpty());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].prompt, q("Records Transfer failed !"));
        EXPECT_EQ(dialogs.shown()[0].detail,
                  q("The module did not answer how many %1 it holds.").arg(q(c.unanswered)));
        EXPECT_EQ(dialogs.shown()[0].title, q("Records Transfer failed"));
        EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(contents(), before);
        EXPECT_TRUE(main->CmdMemoryDataRead->isEnabled());
        EXPECT_TRUE(main->isEnabled());
    }

    // Removes the silence that the last case left on "@N".
    logger().clearReplies();
    logger().setReply(q("@N"), q("!050000"));
    logger().setReply(q("@L"), q("!050000"));
    dialogs.clear();
    expectBoxes(1);
    main->CmdTransferData->click();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Records Transfer is complete !\n\nNo records were "
                                               "saved: the module holds none.")});
    EXPECT_EQ(dialogs.shown().back().icon, MsgIcon::Information);
    EXPECT_EQ(readWithSpreadsheetReader(path()),
              (QStringList{q("Standard: ('Index', 'Channel', 'Value')"),
                           q("event: ('Index', 'Channel', 'Value', 'Event number')")}));
    EXPECT_TRUE(main->CmdMemoryDataRead->isEnabled());
    main->OptionDataMode[0]->setChecked(true);
    main->CmdMemoryDataRead->click();
    EXPECT_TRUE(shown(main->DBGridReadMemory));
    EXPECT_EQ(gridRows(), QStringList{q("Index,Channel,Value")});
}

TEST_F(RecordTransfer, ADamagedWorkbookGetsABox)
{
    openPage();
    chooseTab(3);
    // A file that is no workbook at all, and one of zero length.
    for (const QByteArray &bytes : {QByteArray("not a workbook"), QByteArray()}) {
        QFile file(path());
        // No transfer has run in this test, so nothing here has made the folder yet.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        dialogs.clear();
        expectBoxes(1);
        // The file is put in place after the tab was chosen, so the button may still be disabled,
        // and click() does nothing on a disabled button.
        main->CmdMemoryDataRead->setEnabled(true);
        main->CmdMemoryDataRead->click();
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(dialogs.shown()[0].prompt.contains(QDir::toNativeSeparators(path())));
        EXPECT_FALSE(shown(main->DBGridReadMemory));
    }
}

// Workbooks made elsewhere: by a spreadsheet library, and with rows and cells without their
// numbers. An empty cell gets no item in the grid.
TEST_F(RecordTransfer, DataReadingShowsWorkbooksThatOtherProgramsWrote)
{
    openPage();
    chooseTab(3);
    const struct
    {
        const char *file;
        bool event;
        // The heading, then one string for each grid row. An empty cell leaves nothing between its
        // commas, so ",," is a row with three empty cells that still keeps its place.
        QStringList rows;
    } cases[] = {
        {"openpyxl.xlsx",
         false,
         {q("Index,Channel,Value"), q("0,0,+1000"), q("1,3,-12.25"), q("2,7,+0.5")}},
        {"openpyxl.xlsx",
         true,
         {q("Index,Channel,Value,Event number"), q("0,3,-12.25,4294967295")}},
        {"rows_without_r.xlsx",
         false,
         {q("Index,Channel,Value"), q("0,3,+1.5"), q("1,,-2"), q("2,0,+0"), q(",,"), q("4,1,+7"),
          q("5,2,+8")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Each case needs its own file, and QFile::copy fails while the previous one is there.
        QFile::remove(path());
        ASSERT_TRUE(QFile::copy(testWorkbook(c.file), path()));
        dialogs.clear();
        main->OptionDataMode[c.event ? 1 : 0]->setChecked(true);
        main->CmdMemoryDataRead->setEnabled(true);
        main->CmdMemoryDataRead->click();
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_TRUE(shown(main->DBGridReadMemory));
        EXPECT_EQ(gridRows(), c.rows);
    }
    // No item stands for a cell without text.
    EXPECT_EQ(main->DBGridReadMemory->item(1, 1), nullptr);
    // Rows are counted below the heading, so this is the ",," row of the last case, whose grid is
    // still shown.
    EXPECT_EQ(main->DBGridReadMemory->item(3, 0), nullptr);
}

// Data Reading pressed while an exchange of the window waits: the workbook is not read (nor a
// box of it shown) inside the exchange; it is read once the exchange is over, into the sheet
// that was chosen when the button was pressed.
TEST_F(RecordTransfer, DataReadingPressedDuringAnExchangeReadsTheSheetChosenThenAfterIt)
{
    openPage();
    chooseTab(3);
    QFile::remove(path());
    ASSERT_TRUE(QFile::copy(testWorkbook("openpyxl.xlsx"), path()));
    main->OptionDataMode[0]->setChecked(true);
    main->CmdMemoryDataRead->setEnabled(true);
    dialogs.clear();
    // Fires while the exchange below waits for its reply.
    OnceWhen during([&] { return main->transing; },
                    [&] {
                        main->CmdMemoryDataRead->click();
                        EXPECT_FALSE(shown(main->DBGridReadMemory)) << "inside the exchange";
                        // The row count is checked too, since a hidden grid could already have
                        // been filled.
                        EXPECT_EQ(main->DBGridReadMemory->rowCount(), 0) << "inside the exchange";
                        // The other sheet, chosen meanwhile.
                        main->OptionDataMode[1]->setChecked(true);
                    });
    exchange(q("$052"));
    during.stop();
    ASSERT_TRUE(during.ran());
    // Gives the held press its turn in the event loop, for a limited number of passes.
    for (int pass = 0; pass < 50 && main->pressesHeld(); ++pass)
        QApplication::processEvents();

    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(shown(main->DBGridReadMemory));
    // Three columns and three records mean the Standard sheet; the event sheet chosen later would
    // show a fourth column.
    EXPECT_EQ(gridRows(), (QStringList{q("Index,Channel,Value"), q("0,0,+1000"), q("1,3,-12.25"),
                                       q("2,7,+0.5")}));
}

// A workbook whose sheet asks for more cells than the logger's records fill gets the damaged
// workbook's box, and the memory it takes stays small however much the sheet asks for: one
// cell at the sheet's far corner, 3,000 cells at its last column.
TEST_F(RecordTransfer, AWorkbookThatAsksForTooManyCellsIsRefusedInLittleMemory)
{
    openPage();
    chooseTab(3);
    for (const char *file : {"far_corner.xlsx", "wide_rows.xlsx"}) {
        SCOPED_TRACE(file);
        QFile::remove(path());
        ASSERT_TRUE(QFile::copy(testWorkbook(file), path()));
        dialogs.clear();
        expectBoxes(1);
        main->OptionDataMode[0]->setChecked(true);
        main->CmdMemoryDataRead->setEnabled(true);
        // The peak only ever grows, so one left by earlier work would hide what this read takes.
        // Where it cannot be reset, the memory check is left out and the refusal is still tested.
        const bool measured = resetPeakMemory();
        const qint64 before = peakMemoryKiB();
        main->CmdMemoryDataRead->click();
        if (measured && before > 0) {
            // The limit is 64 MiB, written in KiB.
            EXPECT_LT(peakMemoryKiB() - before, 64 * 1024) << "KiB more at the peak";
        }
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(dialogs.shown()[0].prompt.contains(QDir::toNativeSeparators(path())));
        // Tells the refusal for size apart from a file that could not be read for another reason.
        EXPECT_TRUE(dialogs.shown()[0].prompt.contains(q("holds more than")));
        EXPECT_FALSE(shown(main->DBGridReadMemory));
    }
}

// A FIFO in the workbook's place is refused at once: the view never waits for a writer.
TEST_F(RecordTransfer, AFifoInTheWorkbooksPlaceIsRefused)
{
    openPage();
    chooseTab(3);
    QFile::remove(path());
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // in this test does.
    TestFifo fifo(path());
    ASSERT_TRUE(fifo.made());
    expectBoxes(1);
    main->CmdMemoryDataRead->setEnabled(true);
    main->CmdMemoryDataRead->click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The box gives the kind of file as the reason, so the refusal does not come from parsing its
    // contents.
    EXPECT_TRUE(dialogs.shown()[0].prompt.endsWith(q(":\nNot a regular file")));
    EXPECT_FALSE(shown(main->DBGridReadMemory));
    EXPECT_FALSE(fifo.rescued()) << "the open waited for a writer";
}
