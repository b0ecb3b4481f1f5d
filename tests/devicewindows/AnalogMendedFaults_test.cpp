// Where the old analog windows went wrong, one row per fault: each row sets the fault up and
// checks what the windows do instead. The fixture checks that no row put a malformed line on
// the wire.

#include "AnalogFixture.h"

#include "devicewindows/channels/CachedChannelWindow.h"
#include "devicewindows/channels/FlaggedChannelWindow.h"
#include "devicewindows/k331/FormK331.h"
#include "devicewindows/k343p/FormK343P.h"
#include "devicewindows/k348p/FormK348P.h"
#include "devicewindows/k357/FormK357.h"
#include "devicewindows/k383/FormK383.h"
#include "devicewindows/k389/FormK389.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

class AnalogFaultTest;

struct AnalogFaultRow
{
    const char *name;
    void (*scenario)(AnalogFaultTest &);
};

void PrintTo(const AnalogFaultRow &row, std::ostream *os)
{
    *os << row.name;
}

class AnalogFaultTest : public AnalogFixture, public ::testing::WithParamInterface<AnalogFaultRow>
{
public:
    // Presses the button and returns the lines it sent and the boxes it showed (each answered
    // with OK).
    std::pair<QStringList, QStringList> press(QPushButton *button, int boxes)
    {
        clearLog();
        dialogs.clear();
        for (int i = 0; i < boxes; ++i)
            answer();
        button->click();
        return {sent(), dialogs.prompts()};
    }

    // No command is built from a field that does not have its width and alphabet: that step
    // is not sent and its box shows; the steps around it still go.
    static void nothingMalformedIsSent(AnalogFaultTest &t)
    {
        const QString invalid = q("Configuration is invalid!");
        {
            SCOPED_TRACE("K331: no data format, an emptied watchdog");
            FormK331 *w = t.openWindow<FormK331>("K331");
            w->CmbDataFormat->setCurrentIndex(-1);
            w->txtNewWDT->clear();
            const auto [lines, boxes] = t.press(w->cmdGeneralUpdate, 2);
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_EQ(boxes, (QStringList{invalid, invalid}));
            // Neither step was sent: both stay marked, and the format's box shows again.
            w->txtNewWDT->setText(q("7"));
            const auto [after, shown] = t.press(w->cmdGeneralUpdate, 2);
            EXPECT_EQ(after, (QStringList{q("$01X0007"), q("$01Y")}));
            EXPECT_EQ(shown, (QStringList{invalid, q("Configuration is successful!")}));
            w->unload();
            t.bus.removeModule(*t.bus.module(1));
        }
        {
            SCOPED_TRACE("K357: no range chosen, no enable byte read, an offset too large");
            t.addModule(q("K357"), 1).setReply(q("$6"), q("?01"));
            FormK357 *w = t.open<FormK357>(t.moduleKey(q("K357"), 1));
            EXPECT_EQ(w->EnableMask, QString());
            w->cboRange->setCurrentIndex(-1);
            w->RangeChanged = true;
            w->EnableChanged = true;
            auto [lines, boxes] = t.press(w->cmdChannelUpdate, 2);
            EXPECT_TRUE(lines.isEmpty()) << "no \"$AA5\" alone, no empty range code";
            EXPECT_EQ(boxes, (QStringList{invalid, invalid}));
            for (const char *offset : {"999", "12a", ""}) {
                w->txtNewCJC->setText(q(offset));
                std::tie(lines, boxes) = t.press(w->cmdGeneralUpdate, 1);
                EXPECT_TRUE(lines.isEmpty()) << offset;
                EXPECT_EQ(boxes, QStringList{invalid}) << offset;
            }
            w->unload();
            t.bus.removeModule(*t.bus.module(1));
        }
        {
            SCOPED_TRACE("K348+: lists without a selection, no channel chosen");
            t.addModule(q("K348P"), 1).setReply(q("$2"), q("?01"));
            FormK348P *w = t.open<FormK348P>(t.moduleKey(q("K348P"), 1));
            EXPECT_EQ(w->cboAllChannelRange->currentIndex(), -1);
            auto [lines, boxes] = t.press(w->cmdGeneralUpdate, 1);
            EXPECT_EQ(lines, (QStringList{q("$01X0000"), q("$019+0000")}));
            EXPECT_EQ(boxes, QStringList{invalid});
            w->cboChannel->setCurrentIndex(-1);
            std::tie(lines, boxes) = t.press(w->cmdChannelUpdate, 1);
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_EQ(boxes, QStringList{invalid});
            std::tie(lines, boxes) = t.press(w->cmdSpan, 1);
            EXPECT_TRUE(lines.isEmpty());
            EXPECT_EQ(boxes, QStringList{q("Span Calibration is invalid!")});
        }
    }

    // A refused configuration is a failure even when the read-back answers; the read-back asks
    // the module where it still is, not at the new address, which may be another module's.
    static void refusedConfigurationIsAFailure(AnalogFaultTest &t)
    {
        for (const char *model : {"K331", "K357"}) {
            SCOPED_TRACE(model);
            sim::Module &module = t.addModule(q(model), 1);
            sim::Module &other = t.addModule(q("K374"), 0x0A);
            auto *w = t.open<FlaggedChannelWindow>(t.moduleKey(q(model), 1));
            w->txtNewAddress->setText(q("10"));
            module.setReply(q("%010A000600"), q("?01"));
            const auto [lines, boxes] = t.press(w->cmdGeneralUpdate, 1);
            EXPECT_EQ(lines, (QStringList{q("%010A000600"), q("$012")}));
            EXPECT_EQ(boxes, QStringList{q("Configuration is invalid!")});
            EXPECT_EQ(w->txtOldAddress->text(), q("01"));
            t.clearLog();
            w->tmrTimer_Timer();
            EXPECT_EQ(t.sent().first(), q("$016")) << "the window still talks to its module";
            w->unload();
            t.bus.removeModule(other);
            t.bus.removeModule(module);
        }
    }

    // The read-back's checksum is bit 6 of the format byte, the data format its bits 1 and 0:
    // another set bit neither turns checksums on (every later command would be refused) nor
    // picks a data format.
    static void readBackTakesTheChecksumBit(AnalogFaultTest &t)
    {
        sim::Module &module = t.addModule(q("K331"), 1);
        FormK331 *w = t.open<FormK331>(t.moduleKey(q("K331"), 1));
        w->txtNewAddress->setText(q("1"));
        module.setReply(q("$2"), q("!01000681"));
        const auto [lines, boxes] = t.press(w->cmdGeneralUpdate, 1);
        EXPECT_EQ(boxes, QStringList{q("Configuration is successful!")});
        EXPECT_FALSE(w->chkChecksum->isChecked());
        EXPECT_FALSE(w->Checksum);
        EXPECT_EQ(w->CmbDataFormat->currentText(), q("Engineering units"));
        t.clearLog();
        w->tmrTimer_Timer();
        EXPECT_EQ(t.sent().first(), q("$016")) << "no checksum";
    }

    // After a refused configuration the watchdog and offset go to the address in use.
    static void thermocoupleStepsGoToTheAddressInUse(AnalogFaultTest &t)
    {
        sim::Module &module = t.addModule(q("K348P"), 1);
        t.addModule(q("K348P"), 0x0A);
        FormK348P *w = t.open<FormK348P>(t.moduleKey(q("K348P"), 1));
        w->txtNewAddress->setText(q("10"));
        module.setReply(q("%010A0e0600"), q("?01"));
        const auto [lines, boxes] = t.press(w->cmdGeneralUpdate, 1);
        EXPECT_EQ(lines, (QStringList{q("%010A0e0600"), q("$01X0000"), q("$019+0000")}));
        EXPECT_EQ(boxes, QStringList{q("Configuration is invalid!")});
        EXPECT_EQ(w->txtOldAddress->text(), q("01"));
        EXPECT_EQ(sim::analogState(*t.bus.module(0x0A))->cjcOffset, QString());
    }

    // Options the window selects to show a channel are no change of the user's: a range change
    // afterwards is sent, not the unchanged enable byte.
    static void optionsSelectedByCodeChangeNothing(AnalogFaultTest &t)
    {
        sim::Module &module = t.addModule(q("K348P"), 1);
        module.setRead(q("$6"), q("05"));
        FormK348P *w = t.open<FormK348P>(t.moduleKey(q("K348P"), 1));
        choose(w->cboChannel, 1);
        EXPECT_TRUE(w->chkEnable[1]->isChecked());
        choose(w->cboChannel, 2);
        w->cboRange->setCurrentIndex(2);
        const auto [lines, boxes] = t.press(w->cmdChannelUpdate, 1);
        EXPECT_EQ(lines, QStringList{q("$017C2R0E")});
        EXPECT_EQ(boxes, QStringList{q("Channel Setting is successful!")});
    }

    // Every load starts from nothing of an earlier opening, possibly of another module.
    static void stateIsResetAtEveryLoad(AnalogFaultTest &t)
    {
        t.addModule(q("K348P"), 1).setRead(q("$8C6"), q("C6R13"));
        FormK348P *w = t.open<FormK348P>(t.moduleKey(q("K348P"), 1));
        EXPECT_EQ(w->RangeText[6], q("S type"));
        w->chkEnable[1]->click();
        EXPECT_TRUE(w->EnableChanged);
        w->unload();
        sim::Module &other = t.addModule(q("K348P"), 2);
        other.setRead(q("$6"), q("F7"));
        other.setRead(q("$B"), q("08"));
        other.setRead(q("$8C6"), q("C6R3C"));
        w = t.open<FormK348P>(t.moduleKey(q("K348P"), 2));
        EXPECT_FALSE(w->EnableChanged);
        EXPECT_EQ(w->RangeText[6], QString());
        EXPECT_FALSE(w->EnableState[3]);
        w->tmrTimer_Timer();
        EXPECT_TRUE(w->Image2[3]->isVisibleTo(w)) << "channel 3 of this module is disabled";
        EXPECT_TRUE(w->Image3[2]->isVisibleTo(w));
        w->unload();

        t.addModule(q("K343P"), 3);
        FormK343P *k343p = t.open<FormK343P>(t.moduleKey(q("K343P"), 3));
        EXPECT_EQ(k343p->EnableState, QList<bool>(8, true));
        k343p->unload();
        t.addModule(q("K343P"), 4).setReply(q("$6"), q("?04"));
        k343p = t.open<FormK343P>(t.moduleKey(q("K343P"), 4));
        EXPECT_EQ(k343p->EnableMask, QString());
        EXPECT_EQ(k343p->EnableState, QList<bool>(8, false));
        k343p->unload();

        // The digital windows' output bits too.
        t.addModule(q("K383"), 5).setRead(q("$6"), q("8100"));
        FormK383 *outputs = t.open<FormK383>(t.moduleKey(q("K383"), 5));
        EXPECT_EQ(outputs->OutputBits, q("10000001"));
        outputs->unload();
        t.addModule(q("K383"), 6).setReply(q("$6"), q("?06"));
        outputs = t.open<FormK383>(t.moduleKey(q("K383"), 6));
        EXPECT_EQ(outputs->OutputBits, QString());
    }

    // The K343+ records a channel enabled or disabled only when the module took it; in the
    // INIT state it never sends a checksum; a value is read without the reply's checksum.
    static void analogInputTakesOnlyWhatTheModuleTook(AnalogFaultTest &t)
    {
        sim::Module &module = t.addModule(q("K343P"), 1, true);
        module.setRead(q("#2"), q("+999999"));
        FormK343P *w = t.open<FormK343P>(t.moduleKey(q("K343P"), 1, true));
        w->tmrTimer_Timer();
        EXPECT_EQ(w->txtvalue[2]->text(), q("+999999 V")) << "no checksum character";
        choose(w->cboChannel, 2);
        w->chkEnable[1]->click();
        module.setReply(q("$5FB"), q("?01"));
        t.press(w->cmdChannelUpdate, 1);
        EXPECT_TRUE(w->EnableState[2]);
        EXPECT_TRUE(w->txtvalue[2]->isEnabled());
        w->unload();

        sim::Module &init = t.addModule(q("K343P"), 2, false, true);
        w = t.open<FormK343P>(t.moduleKey(q("K343P"), 2, false, true));
        w->chkChecksum->setChecked(true);
        const auto [lines, boxes] = t.press(w->cmdGeneralUpdate, 1);
        EXPECT_EQ(boxes, QStringList{q("Configuration is successful!")});
        EXPECT_TRUE(init.checksumEnabled());
        t.clearLog();
        w->tmrTimer_Timer();
        EXPECT_EQ(t.sent().first(), q("#000")) << "in the INIT state: no checksum";
    }

    // A refused or unanswered enable command leaves the window's enable byte as the module has
    // it: an Update of another channel's enable state, made before a poll has read the byte
    // again, sends the module's bit for the refused channel.
    static void aRefusedEnableStaysOutOfTheMask(AnalogFaultTest &t)
    {
        const struct
        {
            const char *model;
            const char *mask;    // every channel on
            const char *first;   // channel 1 off: refused or unanswered
            const char *second;  // channel 2 off, channel 1 as the module has it
            const char *written; // the module's byte afterwards
        } rows[] = {
            {"K343P", "FF", "$5FD", "$015FB", "FB"},
            {"K348P", "FF", "$5FD", "$015FB", "FB"},
            {"K357", "FF", "$5FD", "$015FB", "FB"},
            {"K331", "3F", "$53D", "$0153B", "3B"},
        };
        // The user turns the channel shown off.
        const auto turnOff = [](AnalogWindow *w) {
            if (auto *cached = qobject_cast<CachedChannelWindow *>(w))
                cached->chkEnable[1]->click();
            else
                qobject_cast<FlaggedChannelWindow *>(w)->chkChannel->setChecked(false);
        };
        for (const auto &row : rows) {
            for (const bool answered : {true, false}) {
                SCOPED_TRACE(std::string(row.model) + (answered ? ", refused" : ", unanswered"));
                sim::Module &module = t.addModule(q(row.model), 1);
                module.setRead(q("$6"), q(row.mask));
                auto *w = t.open<AnalogWindow>(t.moduleKey(q(row.model), 1));
                choose(w->cboChannel, 1);
                turnOff(w);
                if (answered)
                    module.setReply(q(row.first), q("?01"));
                else
                    module.setSilent(q(row.first));
                t.press(w->cmdChannelUpdate, 2); // the refusal's box, and a range's success
                ASSERT_EQ(module.readData(q("$6")), q(row.mask));

                choose(w->cboChannel, 2);
                turnOff(w);
                const auto [lines, boxes] = t.press(w->cmdChannelUpdate, 1);
                EXPECT_EQ(lines.filter(QRegularExpression(q("^\\$015"))),
                          QStringList{q(row.second)})
                    << qPrintable(lines.join(u' '));
                EXPECT_EQ(boxes, QStringList{q("Channel Setting is successful!")});
                EXPECT_EQ(module.readData(q("$6")), q(row.written));
                w->unload();
                t.bus.removeModule(module);
            }
        }
    }

    // Every way out of every handler clears Busy and lets the poll run again.
    static void everyExitRestartsThePoll(AnalogFaultTest &t)
    {
        struct Exit
        {
            const char *name;
            const char *model;
            std::function<void(sim::Module &)> arrange;
            std::function<void(AnalogFaultTest &, AnalogWindow *)> act;
        };
        const std::vector<Exit> exits{
            {"K343+ calibration of a greyed channel", "K343P",
             [](sim::Module &m) { m.setRead(q("$6"), q("FE")); },
             [](AnalogFaultTest &t, AnalogWindow *w) {
                 t.press(w->cmdSpan, 1);
             }},
            {"K348+ calibration of a greyed channel", "K348P",
             [](sim::Module &m) { m.setRead(q("$6"), q("FE")); },
             [](AnalogFaultTest &t, AnalogWindow *w) {
                 t.press(w->cmdZero, 1);
             }},
            {"K343+ channel chosen before the channels were read", "K343P",
             [](sim::Module &m) { m.setReply(q("$8C3"), q("?01")); },
             [](AnalogFaultTest &, AnalogWindow *w) {
                 choose(w->cboChannel, 5);
             }},
            {"K348+ range of a disabled channel", "K348P",
             [](sim::Module &m) { m.setRead(q("$6"), q("FE")); },
             [](AnalogFaultTest &t, AnalogWindow *w) {
                 t.press(w->cmdChannelUpdate, 1);
             }},
            {"K331 calibration cancelled", "K331", [](sim::Module &) {},
             [](AnalogFaultTest &t, AnalogWindow *w) {
                 t.answer(platform::MsgResult::Cancel);
                 w->cmdSpan->click();
             }},
            {"K357 channel update refused", "K357",
             [](sim::Module &m) { m.setReply(q("$7C0R03"), q("?01")); },
             [](AnalogFaultTest &t, AnalogWindow *w) {
                 static_cast<FlaggedChannelWindow *>(w)->EnableChanged = false;
                 w->cboRange->setCurrentIndex(1);
                 t.press(w->cmdChannelUpdate, 1);
             }},
        };
        for (const Exit &exit : exits) {
            SCOPED_TRACE(exit.name);
            sim::Module &module = t.addModule(q(exit.model), 1);
            exit.arrange(module);
            auto *w = t.open<AnalogWindow>(t.moduleKey(q(exit.model), 1));
            t.dialogs.clear();
            exit.act(t, w);
            EXPECT_FALSE(w->Busy);
            EXPECT_TRUE(w->tmrTimer->isActive());
            t.clearLog();
            w->tmrTimer_Timer();
            EXPECT_FALSE(t.sent().isEmpty()) << "the poll runs";
            w->unload();
            t.bus.removeModule(module);
        }
    }

    // An empty watchdog box (the load could not read it) sends no watchdog.
    static void emptyWatchdogIsNotSent(AnalogFaultTest &t)
    {
        t.addModule(q("K348P"), 1).setReply(q("$Y"), q("?01"));
        FormK348P *w = t.open<FormK348P>(t.moduleKey(q("K348P"), 1));
        EXPECT_EQ(w->txtNewWDT->text(), QString());
        const auto [lines, boxes] = t.press(w->cmdGeneralUpdate, 1);
        EXPECT_EQ(lines, (QStringList{q("%01010e0600"), q("$019+0000")}));
        EXPECT_EQ(boxes, QStringList{q("Configuration of WDT is invalid!")});
    }

    // A type code the list does not have shows its first entry; a short or garbled reply is a
    // failed read and changes nothing.
    static void rtdTypeCodesOutsideTheList(AnalogFaultTest &t)
    {
        sim::Module &module = t.addModule(q("K331"), 1);
        module.setRead(q("$8C0"), q("C0R3F"));
        FormK331 *w = t.open<FormK331>(t.moduleKey(q("K331"), 1));
        EXPECT_EQ(w->cboType->currentIndex(), 0);
        EXPECT_EQ(w->txtRange[0]->text(), QString());
        w->unload();
        for (const char *reply : {"!01C0R2", "!01C0RZZ"}) {
            SCOPED_TRACE(reply);
            module.setReply(q("$8C0"), q(reply));
            w = t.open<FormK331>(t.moduleKey(q("K331"), 1));
            EXPECT_EQ(w->cboType->currentIndex(), -1);
            EXPECT_EQ(w->txtRange[1]->text(), QString()) << "the reading stopped at channel 0";
            w->unload();
        }
        module.clearReplies();
        w = t.open<FormK331>(t.moduleKey(q("K331"), 1));
        module.setReply(q("$6"), q("!01Z1"));
        t.clearLog();
        w->tmrTimer_Timer();
        EXPECT_EQ(t.sent(), QStringList{q("$016")});
    }

    // A refusal of the all-channel read is no data line: the values stay as they were.
    static void refusalIsNoDataLine(AnalogFaultTest &t)
    {
        sim::Module &module = t.addModule(q("K331"), 1);
        FormK331 *w = t.open<FormK331>(t.moduleKey(q("K331"), 1));
        module.setReply(q("#"), q("?01"));
        w->tmrTimer_Timer();
        EXPECT_EQ(w->txtvalue[0]->text(), q("+020.50"));
    }
};

TEST_P(AnalogFaultTest, WindowsDoTheSoundThing)
{
    GetParam().scenario(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AnalogFaultTest,
    ::testing::Values(
        AnalogFaultRow{"NothingMalformedIsSent", &AnalogFaultTest::nothingMalformedIsSent},
        AnalogFaultRow{"RefusedConfigurationIsAFailure",
                       &AnalogFaultTest::refusedConfigurationIsAFailure},
        AnalogFaultRow{"ReadBackTakesTheChecksumBit",
                       &AnalogFaultTest::readBackTakesTheChecksumBit},
        AnalogFaultRow{"ThermocoupleStepsGoToTheAddressInUse",
                       &AnalogFaultTest::thermocoupleStepsGoToTheAddressInUse},
        AnalogFaultRow{"OptionsSelectedByCodeChangeNothing",
                       &AnalogFaultTest::optionsSelectedByCodeChangeNothing},
        AnalogFaultRow{"StateIsResetAtEveryLoad", &AnalogFaultTest::stateIsResetAtEveryLoad},
        AnalogFaultRow{"AnalogInputTakesOnlyWhatTheModuleTook",
                       &AnalogFaultTest::analogInputTakesOnlyWhatTheModuleTook},
        AnalogFaultRow{"ARefusedEnableStaysOutOfTheMask",
                       &AnalogFaultTest::aRefusedEnableStaysOutOfTheMask},
        AnalogFaultRow{"EveryExitRestartsThePoll", &AnalogFaultTest::everyExitRestartsThePoll},
        AnalogFaultRow{"EmptyWatchdogIsNotSent", &AnalogFaultTest::emptyWatchdogIsNotSent},
        AnalogFaultRow{"RtdTypeCodesOutsideTheList", &AnalogFaultTest::rtdTypeCodesOutsideTheList},
        AnalogFaultRow{"RefusalIsNoDataLine", &AnalogFaultTest::refusalIsNoDataLine}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
