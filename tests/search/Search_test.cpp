// The bus search on the in-process simulator: what it asks on the wire, the nodes it makes and
// how it ends.

#include "SearchFixture.h"

#include "app/ImageList1.h"
#include "devicewindows/template/DedicatedWindow.h"
#include "search/SearchAnimation.h"
#include "support/Latin1Text.h"
#include "support/WindowSystemInput.h"

#include "platform/MessageLevels.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

// The image key whose picture a node shows now.
QString imageOf(QTreeWidgetItem *n)
{
    // An icon carries no key, so the picture is drawn at 16 pixels and compared with each
    // candidate's in turn. The first equal one wins, and an empty string means that none matched.
    const QImage shown = n->icon(0).pixmap(16).toImage();
    for (const char *key : {"zoltKico", "zoltKicoS", "zoltMico", "zoltMicoS", "zoltMcico",
                            "zoltMcicoS", "zoltMsico", "zoltMsicoS", "close", "open"}) {
        if (ImageList1(q(key)).pixmap(16).toImage() == shown)
            return q(key);
    }
    return QString();
}

// A channel's key is its slot's key with the channel number in place of the "!" after the slot
// digit: "_00010!0AM536" becomes "_0001000AM536" to "_0001070AM536" for a count of 8. One digit
// has room there, so count must not exceed 10.
QStringList channels(const char *slotKeyHead, const char *slotKeyTail, int count)
{
    QStringList out;
    for (int n = 0; n < count; ++n)
        out << q(slotKeyHead) + QString::number(n) + q(slotKeyTail) + QStringLiteral("|CH ") +
                   QString::number(n);
    return out;
}

using SearchTest = SearchFixture;

TEST_F(SearchTest, EveryKindOfDeviceGetsItsNodeKeyTextAndImage)
{
    // 03 is the address this module has stored. In its INIT state it answers at 00, so it comes
    // first in the tree, labelled "* ", while its key keeps 03.
    bus.addModule(q("K302"), 0x03).setInitState(true);
    bus.addModule(q("K343"), 0x01);
    bus.addModule(q("K343P"), 0x05).setChecksum(true);
    bus.addModule(q("K306"), 0x07).setSilent(q("$M"));
    // One card code per slot, from slot 0 on. FF is an empty slot: it gets no node, yet the cards
    // behind it keep their numbers, so 41 is S2 and 64 is S3.
    bus.addMainUnit(0x0A, {q("36"), q("FF"), q("41"), q("64")});
    main->PortTable[1] = q("71");

    search(q("0"));

    // A key has the INIT mark "*" or else "_", then 1 for checksum on or 0, the port as 001, one
    // character each for slot and channel with "!" where there is none, two address digits and the
    // model.
    QStringList expected{q("*0001!!03K302|(* ) K302"), q("_0001!!01K343|(01) K343"),
                         q("_1001!!05K343P|(05) K343+"), q("_0001!!0AM500|(0A) M500"),
                         q("_00010!0AM536|(S0) M536")};
    expected << channels("_00010", "0AM536", 8) << q("_00012!0AM541|(S2) M541")
             << channels("_00012", "0AM541", 7) << q("_00013!0AM564|(S3) M564");
    EXPECT_EQ(subtree(q("KeyCOM001")), expected);

    const struct
    {
        const char *key, *image, *selectedImage;
    } images[] = {{"_0001!!01K343", "zoltKico", "zoltKicoS"},
                  {"_0001!!0AM500", "zoltMico", "zoltMicoS"},
                  {"_00012!0AM541", "zoltMcico", "zoltMcicoS"},
                  {"_0001260AM541", "zoltMsico", "zoltMsicoS"}};
    for (const auto &i : images) {
        SCOPED_TRACE(i.key);
        EXPECT_EQ(imageOf(node(q(i.key))), q(i.image));
        select(q(i.key));
        EXPECT_EQ(imageOf(node(q(i.key))), q(i.selectedImage));
    }

    // A silent address is asked twice, a module that answers without checksum once, one with
    // checksums on after its plain query went unanswered.
    const QStringList log = bus.log();
    EXPECT_EQ(log.count(q("$07M")) + log.count(withChecksum(q("$07M"))), 2);
    EXPECT_FALSE(log.contains(withChecksum(q("$01M"))));
    EXPECT_EQ(log.mid(log.indexOf(q("$05M")), 2),
              (QStringList{q("$05M"), withChecksum(q("$05M"))}));
    EXPECT_EQ(log.mid(log.indexOf(q("$0AM")), 3), (QStringList{q("$0AM"), q("$0AT"), q("$0BM")}));
    EXPECT_EQ(log.last(), withChecksum(q("$FFM")));

    // The end: the port's devices listed, its entry of the port table rewritten with the rate
    // in use, the dialog gone and the window usable again.
    EXPECT_EQ(main->PortTable, (QStringList{QString(), q("31"), q("33")}));
    EXPECT_TRUE(main->TreeView1->isExpanded(node(q("KeyCOM001"))));
    EXPECT_EQ(main->ListView1Tag, q("KeyCOM001"));
    // Four devices and three cards make seven rows. The fifteen channels have none of their own.
    EXPECT_EQ(main->ListView1->topLevelItemCount(), 7);
    EXPECT_EQ(main->PageKey(), q("KeyCOM001"));
    EXPECT_TRUE(main->StopScan);
    EXPECT_FALSE(FormScan::isLoaded());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(main->StatusPanel1->text(), q("COM Port Status"));
    EXPECT_TRUE(dialogs.prompts().isEmpty());
}

TEST_F(SearchTest, StopEndsTheSearchAfterTheAddressBeingAsked)
{
    bus.addModule(q("K343"), 0x10);
    bool seenDuringSearch = false;
    // The handler runs from a timer while the search waits at address 3A, since search itself does
    // not return until everything is over. The locals it captures by reference therefore still
    // exist.
    onLine(q("$3AM"), [&] {
        // The dialog shows the address being asked, the window behind it takes no input.
        FormScan *scan = FormScan::instance();
        EXPECT_EQ(scan->windowTitle(), q("COM1 Searching ..."));
        EXPECT_EQ(scan->LabScaningH->text(), q("3A"));
        EXPECT_EQ(scan->LabScaningD->text(), q("58"));
        EXPECT_EQ(scan->ProgressBar1->maximum(), 255);
        EXPECT_EQ(scan->ProgressBar1->value(), 0x3A);
        EXPECT_TRUE(scan->Animation1->isPlaying());
        EXPECT_FALSE(main->isEnabled());
        EXPECT_TRUE(scan->isEnabled() && scan->Command1->isEnabled());
        seenDuringSearch = true;
        pressStop();
    });

    search(q("0"));

    ASSERT_TRUE(seenDuringSearch);
    const QStringList log = bus.log();
    // The address under way still gets both its tries, plain and with checksum, and $3BM is never
    // sent.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{q("$3AM"), withChecksum(q("$3AM"))}));
    EXPECT_EQ(subtree(q("KeyCOM001")), QStringList{q("_0001!!10K343|(10) K343")});
    EXPECT_TRUE(main->StopScan);
    EXPECT_FALSE(FormScan::isLoaded());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(main->PageKey(), q("KeyCOM001"));
}

TEST_F(SearchTest, StartAddress255AsksOnlyFFAndAnEmptyPortEndsInTheAdvice)
{
    // 255 is the last address, so the range holds FF alone, with its plain and its checksum try.
    search(q("255"), true);

    EXPECT_EQ(bus.log(), (QStringList{q("$FFM"), withChecksum(q("$FFM"))}));
    ASSERT_EQ(dialogs.shown().size(), 2);
    const auto &input = dialogs.shown().at(0);
    EXPECT_EQ(input.prompt, q("Enter start address between 0 and 255 decimal"));
    EXPECT_EQ(input.title, q("Search Installed Modules"));
    EXPECT_EQ(input.extra, q("0"));
    const auto &advice = dialogs.shown().at(1);
    EXPECT_EQ(advice.title, q("COM1 No Modules found !"));
    EXPECT_EQ(advice.icon, platform::MsgIcon::Critical);
    EXPECT_EQ(advice.buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(advice.prompt, q("Please Check:\r\r"
                               "   <1> Communication port and baudrate \r"
                               "   <2> Power supply voltage ( +10 to +30 VDC) \r"
                               "   <3> Power wiring\r"
                               "   <4> Communication line wiring\r"
                               "   <5> Firmware version\r\r"
                               "Then execute the 'Search' function to repeat scan"));
    EXPECT_FALSE(main->TreeView1->isExpanded(node(q("KeyCOM001"))));
    EXPECT_TRUE(main->StopScan);
}

// A search asked for while an exchange waits for its reply starts once that exchange is over,
// and asks every address itself, instead of finding the port taken at each.
TEST_F(SearchTest, SearchAskedForDuringAnExchangeStartsOnceItIsOver)
{
    // The late reply keeps trans waiting long enough for the zero timer below to call Search_Click
    // inside that wait.
    bus.addModule(q("K343"), 0xFF).injectFault(sim::Fault::late(20));
    dialogs.answerInputBox(q("255"));
    QTimer::singleShot(0, main.get(), [this] { main->Search_Click(); });
    QString command = q("$FF2");
    main->trans(command, false);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "nothing of the search ran inside the exchange";
    // The postponed search is waiting in the event queue, and this call runs it from start to end.
    QCoreApplication::processEvents();
    EXPECT_EQ(bus.log(), (QStringList{q("$FF2"), q("$FFM")}));
    EXPECT_TRUE(main->TreeView1->byKey(q("_0001!!FFK343")));
}

// The close box comes just as a module answers the search, and the program reads it only after
// the reply: the search sends nothing more, and no box shows.
TEST_F(SearchTest, ACloseRequestThatCameWithAReplyStopsTheNextCommand)
{
    // The window needs to be shown first, since windowHandle returns null for a widget that has no
    // native window yet.
    main->show();
    QWindow *window = main->windowHandle();
    // Without latency the reply is ready at once, so the close request and the reply are both
    // waiting when the program next looks.
    bus.setLatencyMs(0);
    bus.addModule(q("K343"), 0x01)
        .addHandler([window](sim::Module &, const sim::Module::Command &c,
                             bool execute) -> std::optional<sim::Module::Response> {
            if (execute && c.body == q("M")) {
                EXPECT_TRUE(windowsystem::queueCloseRequest(window));
            }
            return std::nullopt; // the module answers as ever
        });
    dialogs.answerInputBox(q("1"));

    main->Search_Click();

    EXPECT_TRUE(platform::programEnding());
    // The range would run from 01 to FF, but the request is noticed before $02M goes out.
    EXPECT_EQ(bus.log(), QStringList{q("$01M")});
    EXPECT_EQ(dialogs.shown().size(), 1) << "the prompt for the start address only";
    EXPECT_FALSE(FormScan::isLoaded());
}

TEST_F(SearchTest, StartAddressMustBeAWholeNumberFrom0To255)
{
    bus.addModule(q("K343"), 0x01);
    search(q("1"));
    const QStringList before = subtree(q("KeyCOM001"));
    ASSERT_EQ(before.size(), 1);

    // Beside values just outside the range there are ones that a careless conversion would accept:
    // 65536 is 0 in 16 bits, 99999999999 overflows 32 bits, 0x10 and 1e2 are numbers in other
    // notations. A lone blank is an answer too and not taken as Cancel.
    for (const char *answer :
         {"-1", "256", "65536", "abc", "1.5", " ", "0x10", "+5", "1e2", "99999999999"}) {
        SCOPED_TRACE(answer);
        bus.clearLog();
        dialogs.clear();
        dialogs.answerInputBox(q(answer));
        dialogs.answerMsgBox();
        main->Search_Click();
        EXPECT_TRUE(bus.log().isEmpty());
        EXPECT_EQ(dialogs.prompts(),
                  QStringList{q("Start address must be a whole number from 0 to 255 !")});
        EXPECT_EQ(subtree(q("KeyCOM001")), before);
        EXPECT_FALSE(FormScan::isLoaded());
    }

    // Blanks around a number are no reason to refuse it.
    bus.clearLog();
    // 254 is FE. The one module sits at 01, below the start, so this search finds nothing and
    // needs an answer for the advice box.
    search(q(" 254 "), true);
    EXPECT_EQ(bus.log().first(), q("$FEM"));
}

TEST_F(SearchTest, CancellingThePromptKeepsThePortAsItWas)
{
    bus.addModule(q("K343"), 0x01);
    search(q("1"));
    bus.clearLog();
    // These two flags imitate a polling loop in progress, which the search has to tell to stop
    // without pretending that it has.
    main->StopPolling = false;
    main->PollingActive = true;

    // A null string stands for Cancel. The old nodes have to survive it, so the port must not be
    // emptied before an address has been accepted.
    search(QString());

    EXPECT_TRUE(bus.log().isEmpty());
    EXPECT_EQ(subtree(q("KeyCOM001")), QStringList{q("_0001!!01K343|(01) K343")});
    EXPECT_EQ(main->StatusPanel1->text(), q("Searching module, Please wait moment...."));
    EXPECT_TRUE(main->StopPolling);
    EXPECT_TRUE(main->PollingActive) << "the loop under way ends by itself, at its next check";
    EXPECT_FALSE(FormScan::isLoaded());
}

TEST_F(SearchTest, ASecondSearchStartsFromAnEmptyPort)
{
    bus.addModule(q("K343"), 0xF0);
    sim::Module &gone = bus.addModule(q("K306"), 0xF1);
    search(q("240"));
    ASSERT_EQ(main->ListView1->topLevelItemCount(), 2);

    // The bus changes between the searches: F1 falls silent and F2 appears. A node left over from
    // the first run, or F0 added twice, would show in the checks below.
    bus.removeModule(gone);
    bus.addModule(q("K309"), 0xF2);
    search(q("240"));

    EXPECT_EQ(subtree(q("KeyCOM001")),
              (QStringList{q("_0001!!F0K343|(F0) K343"), q("_0001!!F2K309|(F2) K309")}));
    ASSERT_EQ(main->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(main->ListView1->topLevelItem(1)->text(2), q("K309"));
    EXPECT_EQ(main->TreeView1->count(), 5);
}

TEST_F(SearchTest, AReplyThatNamesAnotherAddressThanTheOneAskedNamesNoDevice)
{
    bus.addModule(q("K343"), 0x01);
    // Devices that answer with the address characters of the module at 01: their nodes would
    // send their pages' commands to it.
    bus.addModule(q("K343"), 0x02).setReply(q("$M"), q("!01ZOLTK343"));
    bus.addModule(q("K306"), 0x03).setReply(q("$M"), q("!01ZOLTK306"));
    // A reply with an address that is not two hexadecimal digits names no device.
    bus.addModule(q("K306"), 0x04).setReply(q("$M"), q("!0gZOLTK306"));
    bus.addModule(q("K306"), 0x05);

    search(q("1"));

    // Taken at its word, the reply from 02 would make the key _0001!!01K343 a second time.
    EXPECT_EQ(subtree(q("KeyCOM001")),
              (QStringList{q("_0001!!01K343|(01) K343"), q("_0001!!05K306|(05) K306")}));
    // Such a reply is an answer all the same: the address is not asked again with checksum.
    EXPECT_FALSE(bus.log().contains(withChecksum(q("$02M"))));
}

TEST_F(SearchTest, AReplyThatNamesNoSupportedModelIsNotAskedAgainWithChecksum)
{
    // The three replies are an unknown model, a bare "!" and a refusal. The first two settle their
    // address with one query, while "?09" leads to a second one with checksum.
    bus.addModule(q("K343"), 0x07).setReply(q("$M"), q("!07K999"));
    bus.addModule(q("K343"), 0x08).setReply(q("$M"), q("!"));
    bus.addModule(q("K343"), 0x09).setReply(q("$M"), q("?09"));

    search(q("7"), true);

    const QStringList log = bus.log();
    EXPECT_EQ(log.mid(0, 4),
              (QStringList{q("$07M"), q("$08M"), q("$09M"), withChecksum(q("$09M"))}));
}

TEST_F(SearchTest, APortErrorEndsTheSearchWithItsOwnBoxOnly)
{
    // Port 1 is held by another user, so the search cannot open it.
    lines.hold(1);
    dialogs.answerInputBox(q("0"));
    dialogs.answerMsgBox();

    main->Search_Click();

    // Not the advice to check the wiring: the port's box said what went wrong.
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Port already open !")});
    EXPECT_TRUE(bus.log().isEmpty());
    EXPECT_FALSE(FormScan::isLoaded());
    EXPECT_TRUE(main->isEnabled());
}

// Address 00: which commands go out, and how the device found there is marked.
TEST_F(SearchTest, AddressZeroDecisions)
{
    // The expected lines come from a function because the probe repeats the device's type code,
    // which is known once setUp has put the device on the bus.
    struct Case
    {
        const char *name;
        std::function<void(sim::Bus &)> setUp;
        std::function<QStringList(const QString &type)> lines; // up to the query of 01
        const char *node;                                      // "" when nothing is found
    };
    auto plain = [](const char *command) {
        return q(command);
    };
    auto chk = [](const char *command) {
        return withChecksum(q(command));
    };
    // The search first reads the configuration with $002. A device that reports another stored
    // address than 00, or answers this plain read although its checksum is on, must be in its INIT
    // state, and no probe is needed. Stored 00 with checksum off looks the same in both states, so
    // there the search tries a write.
    const Case cases[] = {
        {"nothing at 00", [](sim::Bus &) {},
         [&](const QString &) {
             // After an unanswered $002 the plain $00M is left out: a device that ignored one
             // plain command would ignore the other.
             return QStringList{plain("$002"), chk("$00M")};
         },
         ""},
        {"INIT, stored 05, checksum off",
         [](sim::Bus &b) { b.addModule(q("K343"), 0x05).setInitState(true); },
         [&](const QString &) {
             return QStringList{plain("$002"), plain("$00M")};
         },
         "*0001!!05K343|(* ) K343"},
        {"INIT, stored 05, checksum on",
         [](sim::Bus &b) {
             auto &m = b.addModule(q("K343"), 0x05);
             m.setInitState(true);
             m.setChecksum(true);
         },
         [&](const QString &) {
             return QStringList{plain("$002"), plain("$00M")};
         },
         "*1001!!05K343|(* ) K343"},
        {"INIT, stored 00, checksum on",
         [](sim::Bus &b) {
             auto &m = b.addModule(q("K343"), 0x00);
             m.setInitState(true);
             m.setChecksum(true);
         },
         [&](const QString &) {
             return QStringList{plain("$002"), plain("$00M")};
         },
         "*1001!!00K343|(* ) K343"},
        {"INIT, stored 00, checksum off: the probe is taken",
         [](sim::Bus &b) { b.addModule(q("K343"), 0x00).setInitState(true); },
         [&](const QString &tt) {
             // The probe writes 40 as the last field to switch checksum on. A device in its INIT
             // state takes it, the read with checksum confirms it, and 00 is written back in the
             // same form, with checksum. The plain $002 after that reads the restored setting
             // before the model is asked.
             return QStringList{plain("$002"), q("%0000") + tt + q("0640"),
                                chk("$002"),   withChecksum(q("%0000") + tt + q("0600")),
                                plain("$002"), plain("$00M")};
         },
         "*0001!!00K343|(* ) K343"},
        {"stored 00, checksum off: the probe is refused",
         [](sim::Bus &b) { b.addModule(q("K343"), 0x00); },
         [&](const QString &tt) {
             // Outside the INIT state the device refuses the switch. The old setting is written
             // back all the same, without checksum, since nothing showed that the first write took
             // effect.
             return QStringList{plain("$002"), q("%0000") + tt + q("0640"),
                                q("%0000") + tt + q("0600"), plain("$002"), plain("$00M")};
         },
         "_0001!!00K343|(00) K343"},
        {"INIT, stored 00, checksum off: the probe is taken but the read with checksum "
         "stays unanswered",
         [](sim::Bus &b) {
             auto &m = b.addModule(q("K343"), 0x00);
             m.setInitState(true);
             m.setSilent(withChecksum(q("$002")));
         },
         [&](const QString &tt) {
             // Here the write took effect but its confirmation is lost. The plain form is used to
             // restore the setting, and the device is listed under 00 as one outside its INIT
             // state.
             return QStringList{plain("$002"), q("%0000") + tt + q("0640"),
                                chk("$002"),   q("%0000") + tt + q("0600"),
                                plain("$002"), plain("$00M")};
         },
         "_0001!!00K343|(00) K343"},
        {"stored 00, checksum on",
         [](sim::Bus &b) { b.addModule(q("K343"), 0x00).setChecksum(true); },
         [&](const QString &) {
             return QStringList{plain("$002"), chk("$00M")};
         },
         "_1001!!00K343|(00) K343"},
        {"a configuration reply too short to write back",
         [](sim::Bus &b) { b.addModule(q("K343"), 0x00).setReply(q("$2"), q("!00")); },
         [&](const QString &) {
             // A write sends the type, rate and format fields back. "!00" contains none of them,
             // so nothing is written and the module is listed as found at 00.
             return QStringList{plain("$002"), plain("$00M")};
         },
         "_0001!!00K343|(00) K343"},
        {"a configuration reply with a garbled field",
         [](sim::Bus &b) { b.addModule(q("K343"), 0x00).setReply(q("$2"), q("!0008#600")); },
         [&](const QString &) {
             return QStringList{plain("$002"), plain("$00M")};
         },
         "_0001!!00K343|(00) K343"},
        {"main unit, stored 00, checksum off", [](sim::Bus &b) { b.addMainUnit(0x00, {}); },
         [&](const QString &) {
             // A main unit's type field is 00 here, and its name brings the extra $00T. With no
             // cards the listing adds no slots. The blank in "(00 )" is the main unit's own form
             // of the label.
             return QStringList{plain("$002"), plain("%00000640"), plain("%00000600"),
                                plain("$002"), plain("$00M"),      plain("$00T")};
         },
         "_0001!!00M500|(00 ) M500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (sim::Module *m : bus.modules())
            bus.removeModule(*m);
        c.setUp(bus);
        const QString typeCode = bus.modules().empty() ? QString() : bus.modules()[0]->typeCode();
        const QString formatBefore =
            bus.modules().empty() ? QString() : bus.modules()[0]->formatByte();
        bus.clearLog();
        dialogs.clear();

        search(q("0"), *c.node == '\0');

        QStringList log = bus.log();
        log = log.mid(0, log.indexOf(q("$01M")));
        // A read repeated until it is answered counts once.
        log.erase(std::unique(log.begin(), log.end()), log.end());
        // unique merges neighbours only, so the $002 before the probe and the one after it both
        // stay in the list.
        EXPECT_EQ(log, c.lines(typeCode));
        EXPECT_EQ(subtree(q("KeyCOM001")), *c.node ? QStringList{q(c.node)} : QStringList{});
        if (!bus.modules().empty()) {
            // Whatever the probe did, the device keeps the configuration it had.
            EXPECT_EQ(bus.modules()[0]->formatByte(), formatBefore);
        }
    }
}

// The slot listing of a main unit, by how the main unit was found.
TEST_F(SearchTest, SlotListingsAndTheirDMark)
{
    struct Case
    {
        const char *name;
        std::function<void(sim::Bus &)> setUp;
        const char *start;
        const char *listing; // the command that went out
        QStringList nodes;   // the slots, without their channels
    };
    const QStringList codes{q("36"), q("FF"), q("41"), q("64")};
    // "/D" needs three things together: address 00, checksum off and a card that has such a mark.
    // Of the cards here 64 and 73 get it, while 36, 41 and 6H do not; at 01, or with checksum on,
    // 64 goes without.
    const Case cases[] = {
        {"address 01, without checksum",
         [&](sim::Bus &b) { b.addMainUnit(0x01, codes); },
         "1",
         "$01T",
         {q("_00010!01M536|(S0) M536"), q("_00012!01M541|(S2) M541"),
          q("_00013!01M564|(S3) M564")}},
        {"address 00, not in its INIT state",
         [&](sim::Bus &b) { b.addMainUnit(0x00, codes); },
         "0",
         "$00T",
         {q("_00010!00M536|(S0) M536"), q("_00012!00M541|(S2) M541"),
          q("_00013!00M564|(S3) M564/D")}},
        {"address 00, INIT state",
         [&](sim::Bus &b) {
             // The listing is asked at 00, where the unit answers, but the slot keys carry its
             // stored address 04.
             b.addMainUnit(0x04, {q("73"), q("6H")}).setInitState(true);
         },
         "0",
         "$00T",
         {q("*00010!04M573|(S0) M573/D"), q("*00011!04M536H|(S1) M536H")}},
        {"address 00, checksum on: no \"/D\", the checksum is no card code",
         [&](sim::Bus &b) {
             // The reply ends in checksum characters that must be cut off before the codes are
             // read in pairs, or a third slot would appear.
             b.addMainUnit(0x00, {q("64"), q("99")}).setChecksum(true);
         },
         "0",
         "$00T?",
         {q("_10010!00M564|(S0) M564"), q("_10011!00M599|(S1) M599")}},
        {"address 05, checksum on",
         [&](sim::Bus &b) { b.addMainUnit(0x05, {q("73")}).setChecksum(true); },
         "5",
         "$05T?",
         {q("_10010!05M573|(S0) M573")}},
        {"a listing with only empty slots",
         [&](sim::Bus &b) { b.addMainUnit(0x01, {q("FF")}); },
         "1",
         "$01T",
         {}},
        {"a listing with a lost character",
         [&](sim::Bus &b) { b.addMainUnit(0x01, codes).setReply(q("$T"), q("!0136F")); },
         "1",
         "$01T",
         {}},
        {"a refused listing",
         [&](sim::Bus &b) { b.addMainUnit(0x01, codes).setReply(q("$T"), q("?01")); },
         "1",
         "$01T",
         {}},
        {"an unanswered listing",
         [&](sim::Bus &b) { b.addMainUnit(0x01, codes).setSilent(q("$T")); },
         "1",
         "$01T",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (sim::Module *m : bus.modules())
            bus.removeModule(*m);
        c.setUp(bus);
        bus.clearLog();
        dialogs.clear();

        // No case expects the advice box: the main unit itself counts as found even when its
        // listing yields no slots.
        search(q(c.start));

        QString listing = q(c.listing);
        if (listing.endsWith(QLatin1Char('?')))
            listing = withChecksum(listing.chopped(1));
        EXPECT_TRUE(bus.log().contains(listing));
        QStringList slotNodes;
        for (const QString &n : subtree(q("KeyCOM001"))) {
            // Character 5 is the slot and character 6 the channel. _00010!01M536 passes,
            // _0001!!01M500 has no slot, and a channel has its digit at 6.
            if (n.at(5) != QLatin1Char('!') && n.at(6) == QLatin1Char('!'))
                slotNodes << n;
        }
        EXPECT_EQ(slotNodes, c.nodes);
    }
}

// A module found in its INIT state (here storing 05) holds 00, where it answers, and the
// address it has stored: no page or module window gives another module either (each says so
// with the page's box and sends nothing), and its own page shows the stored address and keeps
// it through an Update that changes only its data format. Its commands still go to 00.
TEST_F(SearchTest, AModuleFoundInItsInitStateKeepsItsStoredAddress)
{
    sim::Module &init = bus.addModule(q("K302"), 0x05);
    init.setInitState(true);
    bus.addModule(q("K306"), 0x01);
    bus.addModule(q("K374"), 0x02);
    search(q("0"));
    const QString initKey = q("*0001!!05K302");
    ASSERT_EQ(subtree(q("KeyCOM001")),
              (QStringList{initKey + q("|(* ) K302"), q("_0001!!01K306|(01) K306"),
                           q("_0001!!02K374|(02) K374")}));
    // LeftButton is set by hand because the handler is called directly, without a mouse press.
    const auto click = [this](const QString &key) {
        select(key);
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(key));
    };
    const QString duplicated = q("The new address ID is duplicated !");

    for (const char *typed : {"5", "0"}) {
        SCOPED_TRACE(typed);
        click(q("_0001!!01K306"));
        main->TextAddress->setText(q(typed));
        dialogs.clear();
        dialogs.answerMsgBox();
        bus.clearLog();
        main->CmdMUpdate->click();
        EXPECT_EQ(dialogs.prompts(), QStringList{duplicated});
        // Lines beginning with % write a configuration. Reads by the page may be in the log, so
        // these alone are required to be absent.
        EXPECT_EQ(bus.log().filter(QRegularExpression(q("^%"))), QStringList());

        dialogs.clear();
        // Queued before the click, because the click opens the window modally and returns when it
        // is closed. The lambda works inside that time and has to close the window, or the click
        // would never return.
        dialogs.answerModal([&](QDialog &shown) {
            auto *window = qobject_cast<DedicatedWindow *>(&shown);
            ASSERT_NE(window, nullptr);
            window->txtNewAddress->setText(q(typed));
            bus.clearLog();
            dialogs.answerMsgBox();
            window->cmdGeneralUpdate->click();
            shown.close();
        });
        click(q("_0001!!02K374"));
        EXPECT_EQ(dialogs.prompts(), QStringList{duplicated});
        EXPECT_EQ(bus.log().filter(QRegularExpression(q("^%"))), QStringList());
    }
    EXPECT_EQ(bus.module(1)->address(), q("01"));
    EXPECT_EQ(bus.module(2)->address(), q("02"));

    click(initKey);
    EXPECT_EQ(main->TextAddress->text(), q("5"));
    EXPECT_EQ(main->LabAddr->text(), q("05 (Hex)"));
    const QString typeAndBaud = init.typeCode() + init.baudCode();
    main->CmbDataFormat->setCurrentIndex(1);
    dialogs.clear();
    dialogs.answerMsgBox();
    bus.clearLog();
    main->CmdMUpdate->click();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
    // 00 is where the command goes, 05 the address to keep, and the final 01 the data format
    // chosen by index 1. Writing 00 in the second place would overwrite the stored address.
    EXPECT_EQ(bus.log().value(0), q("%0005") + typeAndBaud + q("01"));
    EXPECT_EQ(init.address(), q("05"));
    EXPECT_EQ(main->PageKey(), initKey);
    // The filter keeps lines whose second and third characters are 00; equality with the full log
    // means that no command went elsewhere.
    EXPECT_EQ(bus.log().filter(QRegularExpression(q("^.00"))), bus.log());
}

} // namespace
