// Where the K366 window and its trim dialog would go wrong as first designed, one row per
// fault: each row sets the fault up and checks what the window does instead.

#include "FaultTable.h"
#include "K366Fixture.h"

#include "simulator/line/SimLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using sim::Fault;

class K366FaultTest;
using FaultRow = FaultTableRow<K366FaultTest>;

class K366FaultTest : public K366Fixture, public ::testing::WithParamInterface<FaultRow>
{
public:
    // The Set of the window's channel frame, its `boxes` boxes answered, from an empty log;
    // the boxes' prompts.
    QStringList setAnswering(FormK366 *w, int boxes)
    {
        bus.clearLog();
        dialogs.clear();
        for (int i = 0; i < boxes; ++i)
            dialogs.answerMsgBox();
        w->Command7_Click();
        return dialogs.prompts();
    }

    // ---- The window template's rules, on the K366 window and the trim dialog ----

    // A port that cannot be opened: one box, nothing read, nothing polled; the same for the
    // dialog, which then reads nothing back.
    static void portThatCannotBeOpened(K366FaultTest &t)
    {
        t.addModule(q("K366"), 1);
        t.lines.hold(1);
        t.dialogs.answerMsgBox();
        FormK366 *w = t.open<FormK366>(t.moduleKey(q("K366"), 1));
        EXPECT_EQ(t.dialogs.prompts(), QStringList{q("Port already open !")});
        EXPECT_FALSE(w->tmrTimer->isActive());
        w->tmrTimer_Timer();
        EXPECT_TRUE(t.sent().isEmpty());
        w->unload();

        t.dialogs.answerMsgBox();
        t.main->DeviceStatus = t.moduleKey(q("K366"), 1);
        FormK366Calibration *d = FormK366Calibration::instance();
        d->BBBB = q("9600");
        d->load();
        EXPECT_EQ(t.dialogs.prompts().size(), 2);
        EXPECT_FALSE(d->Timer1->isActive());
        d->Timer1_Timer();
        EXPECT_TRUE(t.sent().isEmpty());
        d->unload();
    }

    // Closing while an exchange waits ends the wait at once; nothing more is sent, no box
    // shows, no timer starts again, the port is free: the window's poll and the dialog's
    // read-back alike.
    static void closingWhileAnExchangeWaits(K366FaultTest &t)
    {
        FormK366 *w = t.openK366();
        // Closes the window once the given number of lines has gone out.
        int closeAfter = 0;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (t.sent().size() == closeAfter && w->loaded())
                w->close();
        });
        closer.start();
        t.k366().setSilent(q("$I"));
        closeAfter = 1;
        const qint64 before = t.clock.nowMs();
        w->tmrTimer_Timer();
        EXPECT_EQ(t.sent(), QStringList{q("$01I")});
        EXPECT_LT(t.clock.nowMs() - before, 50) << "the wait ended at once";
        EXPECT_FALSE(w->loaded());
        EXPECT_EQ(t.lines.openLine(1), nullptr);

        // A Read closed during its second exchange.
        w = t.open<FormK366>(t.moduleKey(q("K366"), 1));
        t.k366().clearReplies();
        t.k366().setSilent(q("$8C1"));
        t.bus.clearLog();
        closeAfter = 2;
        w->Command6_Click();
        closer.stop();
        EXPECT_EQ(t.sent(), (QStringList{q("$018C0"), q("$018C1")}));
        EXPECT_FALSE(w->loaded());

        t.main->DeviceStatus = t.moduleKey(q("K366"), 1);
        FormK366Calibration *d = FormK366Calibration::instance();
        d->BBBB = q("9600");
        d->Address = q("01");
        d->load();
        t.k366().setSilent(q("$6C0"));
        t.bus.clearLog();
        t.duringNextWait([&] { d->close(); });
        d->Timer1_Timer();
        EXPECT_EQ(t.sent(), QStringList{q("$016C0")});
        EXPECT_FALSE(d->loaded());
        EXPECT_EQ(t.lines.openLine(1), nullptr);
        EXPECT_TRUE(t.dialogs.shown().isEmpty());
    }

    // A click on the dialog while its read-back waits starts no second exchange.
    static void clickWhileTheReadBackWaits(K366FaultTest &t)
    {
        t.addModule(q("K366"), 1).injectFault(Fault::late(60), sim::FaultScope::Persistent);
        t.main->DeviceStatus = t.moduleKey(q("K366"), 1);
        FormK366Calibration *d = FormK366Calibration::instance();
        d->BBBB = q("9600");
        d->Address = q("01");
        d->cal = q("0");
        d->load();
        t.bus.clearLog();
        t.duringNextWait([&] {
            d->Command2_Click();
            d->Command1_Click();
            d->Timer1_Timer();
        });
        d->Timer1_Timer();
        EXPECT_EQ(t.sent(), QStringList{q("$016C0")});
        EXPECT_EQ(d->value->text(), q("+00.000"));
        d->unload();
    }

    // ---- The window's own faults ----

    // An input reply without its digit is a failed read: the images stay as they were.
    static void shortInputReply(K366FaultTest &t)
    {
        FormK366 *w = t.openK366();
        t.k366().setRead(q("$I"), q("5"));
        w->tmrTimer_Timer();
        for (const char *reply : {"!01", "!0", "!01G"}) {
            SCOPED_TRACE(reply);
            t.k366().setReply(q("$I"), q(reply));
            w->tmrTimer_Timer();
            EXPECT_EQ(inputImage(w, 0), q("red"));
            EXPECT_EQ(inputImage(w, 1), q("blue"));
        }
    }

    // A channel's reply is taken only with a known type, a flag 0 or 1 and a value of seven
    // characters that form a number; otherwise the channel keeps what it showed.
    static void channelRepliesOutsideTheirForm(K366FaultTest &t)
    {
        sim::Module &m = t.addModule(q("K366"), 1);
        m.setRead(q("$8C1"), q("C131"));
        m.setRead(q("$BC2"), q("C21"));
        m.setRead(q("$6C3"), q("+07.000"));
        FormK366 *w = t.open<FormK366>(t.moduleKey(q("K366"), 1));
        m.setReply(q("$8C0"), q("!01"));
        m.setReply(q("$8C1"), q("!01C133"));
        m.setReply(q("$BC2"), q("!01C22"));
        m.setReply(q("$6C3"), q("!01+1.5"));
        m.setReply(q("$DC0"), q("!01abcdefg"));
        m.setReply(q("$EC0"), q("!01"));
        t.dialogs.answerMsgBox(); // channel 1's start-up value
        w->Command6_Click();
        EXPECT_EQ(t.dialogs.prompts(), QStringList{q("read startup value error")});
        EXPECT_EQ(w->ChannelType[0], q("30"));
        EXPECT_EQ(w->ChannelType[1], q("31"));
        EXPECT_EQ(w->cboRange[1]->currentText(), q("4 - 20mA"));
        EXPECT_TRUE(w->EmsFlag[2]);
        EXPECT_TRUE(w->Check1[2]->isChecked());
        EXPECT_EQ(w->ValueText[3]->text(), q("+07.000"));
        EXPECT_EQ(w->StartupValue[0]->text(), q("+00.000"));
        EXPECT_EQ(w->StopValue[0]->text(), q("+00.000"));
        // Whatever the value box holds, the scroll bar gets a value of its range.
        w->ValueText[1]->setText(q("9999999"));
        w->ChannelOut->setCurrentIndex(1);
        EXPECT_EQ(w->HScroll1->value(), 4000);
        w->ValueText[1]->setText(q("nan"));
        w->ChannelOut->setCurrentIndex(0);
        w->ChannelOut->setCurrentIndex(1);
        EXPECT_EQ(w->HScroll1->value(), 4000);
    }

    // The Update sends the slew rate the list shows, and keeps a code the list has no entry
    // for: an Update of the address alone leaves the module's slew rate as it was.
    static void updateKeepsTheSlewRate(K366FaultTest &t)
    {
        for (const auto &[format, command] :
             {std::pair{"0C", "%050C00060C"}, std::pair{"34", "%050C000634"}}) {
            SCOPED_TRACE(format);
            sim::Module &m = t.addModule(q("K366"), 5);
            m.setFormatByte(q(format));
            FormK366 *w = t.open<FormK366>(t.moduleKey(q("K366"), 5));
            w->txtNewAddress->setText(q("12"));
            t.bus.clearLog();
            t.dialogs.answerMsgBox();
            w->cmdGeneralUpdate->click();
            EXPECT_EQ(t.sent().first(), q(command));
            EXPECT_EQ(m.formatByte(), q(format));
            w->unload();
            t.bus.removeModule(m);
        }
    }

    // Nothing the module cannot take goes out: no baud rate (its read failed at load), an
    // empty new address, one beyond 255.
    static void updateWithAnUnsendableField(K366FaultTest &t)
    {
        sim::Module &m = t.addModule(q("K366"), 1);
        m.setSilent(q("$2"));
        t.dialogs.answerMsgBox();
        FormK366 *w = t.open<FormK366>(t.moduleKey(q("K366"), 1));
        m.clearReplies();
        for (const char *address : {"1", "", "300"}) {
            SCOPED_TRACE(address);
            w->txtNewAddress->setText(q(address));
            if (*address != '1')
                w->cboBaudRate->setCurrentIndex(3);
            t.bus.clearLog();
            t.dialogs.clear();
            t.dialogs.answerMsgBox();
            w->cmdGeneralUpdate->click();
            EXPECT_TRUE(t.sent().isEmpty());
            EXPECT_EQ(t.dialogs.prompts(),
                      QStringList{q("Configuration Baud Rate and Checksum is invalid!")});
            EXPECT_TRUE(w->tmrTimer->isActive());
        }
    }

    // After an accepted command only the read-back is tried again: the module has moved, and
    // the command sent again to its old address would go unanswered. When the read-back never
    // answers, the update still counts as done, and the window talks to the module at the new
    // address it took: nothing goes to the one it has left.
    static void onlyTheReadBackIsRetried(K366FaultTest &t)
    {
        FormK366 *w = t.openK366(5);
        t.k366(5).setSilent(q("$2"));
        w->txtNewAddress->setText(q("12"));
        t.dialogs.answerMsgBox();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(t.sent(),
                  (QStringList{q("%050C000600"), q("$0C2"), q("$0C2"), q("$0C2"), q("$0C2")}));
        EXPECT_EQ(t.dialogs.prompts(), QStringList{q("Configuration is successful!")});
        EXPECT_EQ(w->Address, q("0C"));
        EXPECT_EQ(w->txtOldAddress->text(), q("0C"));
        EXPECT_EQ(t.bus.module(0x0C)->address(), q("0C"));
    }

    // A value box that holds no number is refused for its channel, whose value commands are
    // not sent (never +00.000 in its place); the direct output likewise.
    static void valueThatIsNotANumber(K366FaultTest &t)
    {
        FormK366 *w = t.openK366();
        for (int i = 0; i < 4; ++i) {
            w->StartupValue[i]->setText(q("1"));
            w->StopValue[i]->setText(q("1"));
        }
        w->StartupValue[1]->setText(q("abc"));
        w->StopValue[3]->clear();
        t.dialogs.answerMsgBox();
        t.dialogs.answerMsgBox();
        t.dialogs.answerMsgBox();
        w->Command7_Click();
        EXPECT_EQ(t.dialogs.prompts(), (QStringList{q("The data is invalid on channel 2"),
                                                    q("The data is invalid on channel 4"),
                                                    q("Setup out put type successfully")}));
        for (const QString &line : t.sent())
            EXPECT_FALSE(line.startsWith(q("#01SC1")) || line.startsWith(q("#01EC3")))
                << line.toStdString();
        EXPECT_EQ(t.sent().count(), 16 - 4);

        t.bus.clearLog();
        w->Directdata->setText(q("abc"));
        t.dialogs.answerMsgBox();
        w->Command2_Click();
        EXPECT_EQ(t.dialogs.prompts().last(), q("The data is invalid"));
        EXPECT_TRUE(t.sent().isEmpty());
    }

    // A refused emergency-input command spoils the Set: no success box.
    static void refusedEnableIsNoSuccess(K366FaultTest &t)
    {
        FormK366 *w = t.openK366();
        for (int i = 0; i < 4; ++i)
            w->StopValue[i]->setText(q("1"));
        t.k366().setReply(q("$AC20"), q("?01"));
        w->Command7_Click();
        EXPECT_TRUE(t.dialogs.shown().isEmpty());
        EXPECT_EQ(t.sent().count(), 16);
    }

    // Values are tested against the type the module has: after a refused type command the
    // old one; with no type known, against the type read again, and none while it stays
    // unknown.
    static void limitsOfTheRealType(K366FaultTest &t)
    {
        FormK366 *w = t.openK366();
        w->cboRange[0]->setCurrentIndex(2);
        w->StartupValue[0]->setText(q("-5"));
        t.k366().setReply(q("$7C0R32"), q("?01"));
        t.dialogs.answerMsgBox();
        t.dialogs.answerMsgBox();
        w->Command7_Click();
        EXPECT_EQ(t.dialogs.prompts(), (QStringList{q("Setup out put type failed on channel 1"),
                                                    q("The data is invalid on channel 1")}));
        EXPECT_FALSE(t.sent().contains(q("#01SC0-05.000")));

        // No type known for channel 2 and none picked: the type is read again. The module holds
        // 0 to 20 mA: 12.5 would go out, 123 does not, so neither is sent.
        w->ChannelType[1].clear();
        w->cboRange[1]->setCurrentIndex(-1);
        w->StartupValue[1]->setText(q("12.5"));
        w->StopValue[1]->setText(q("123"));
        t.k366().clearReplies();
        EXPECT_EQ(t.setAnswering(w, 2), (QStringList{q("Setup out put type failed on channel 2"),
                                                     q("The data is invalid on channel 2")}));
        EXPECT_TRUE(t.sent().contains(q("$018C1")));
        EXPECT_EQ(w->ChannelType[1], q("30"));
        const auto channelValuesSent = [&t] {
            for (const QString &line : t.sent()) {
                if (line.startsWith(q("$017C1")) || line.startsWith(q("#01SC1")) ||
                    line.startsWith(q("#01EC1")))
                    return true;
            }
            return false;
        };
        EXPECT_FALSE(channelValuesSent());

        // A read that goes unanswered leaves it unknown: no value goes out, even one in the
        // module's form.
        w->ChannelType[1].clear();
        w->StopValue[1]->setText(q("5"));
        t.k366().setSilent(q("$8C1"));
        EXPECT_EQ(t.setAnswering(w, 2), (QStringList{q("Setup out put type failed on channel 2"),
                                                     q("The data is invalid on channel 2")}));
        EXPECT_FALSE(channelValuesSent());

        // The direct output likewise: an unknown type takes no value, a type read again its own.
        w->ChannelOut->setCurrentIndex(1);
        const struct
        {
            bool answered;
            const char *typed, *prompt;
        } directs[] = {
            {false, "-12.345", "The data is invalid"},
            {true, "12.5", "The output data is: +12.500"},
            {true, "-12.345", "The data is invalid"},
        };
        for (const auto &d : directs) {
            SCOPED_TRACE(d.typed);
            w->ChannelType[1].clear();
            if (d.answered)
                t.k366().clearReplies();
            w->Directdata->setText(q(d.typed));
            t.dialogs.clear();
            t.dialogs.answerMsgBox(platform::MsgResult::Cancel);
            w->Command2_Click();
            EXPECT_EQ(t.dialogs.prompts().first(), q(d.prompt));
        }
    }

    // A value lies within the row's type as well as the module's: picked 4 to 20 mA and
    // refused, 25 mA goes out where the window knows no type of the channel (its read went
    // unanswered), and -5 where it knows +/- 10 V; neither is sent, and the channel's
    // emergency input still is.
    static void valuesOutsideTheRowsType(K366FaultTest &t)
    {
        const struct
        {
            const char *what;
            int address;
            const char *typeRead; // the reply to the channel's type read; "" none
            const char *startup, *emergency;
        } rows[] = {
            {"type unknown, 25 mA", 1, "", "25", "5"},
            {"type read as +/- 10 V, -5", 2, "C132", "-5", "5"},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.what);
            t.addModule(q("K366"), row.address);
            sim::Module &k366 = t.k366(row.address);
            if (*row.typeRead)
                k366.setRead(q("$8C1"), q(row.typeRead));
            else
                k366.setSilent(q("$8C1"));
            FormK366 *w = t.open<FormK366>(t.moduleKey(q("K366"), row.address));
            EXPECT_EQ(w->ChannelType[1], *row.typeRead ? q("32") : QString());
            k366.setReply(q("$7C1R31"), q("?0%1").arg(row.address));
            w->cboRange[1]->setCurrentIndex(1);
            w->StartupValue[1]->setText(q(row.startup));
            w->StopValue[1]->setText(q(row.emergency));
            EXPECT_EQ(t.setAnswering(w, 2),
                      (QStringList{q("Setup out put type failed on channel 2"),
                                   q("The data is invalid on channel 2")}));
            const QString aa = q("0%1").arg(row.address);
            const QStringList sent = t.sent();
            for (const QString &line : sent)
                EXPECT_FALSE(line.startsWith(u'#' + aa + q("SC1")) ||
                             line.startsWith(u'#' + aa + q("EC1")))
                    << line.toStdString();
            EXPECT_TRUE(sent.contains(u'$' + aa + q("AC10")));
            EXPECT_FALSE(sent.filter(u'#' + aa + q("SC2")).isEmpty()) << "the next channel goes on";
            w->unload();
        }
    }

    // A list without a choice never indexes a table: nothing is sent for it.
    static void listWithoutAChoice(K366FaultTest &t)
    {
        FormK366 *w = t.openK366();
        w->ChannelOut->setCurrentIndex(-1);
        w->Directdata->setText(q("5"));
        t.dialogs.answerMsgBox();
        w->Command2_Click();
        EXPECT_EQ(t.dialogs.prompts(), QStringList{q("The data is invalid")});
        w->ChannelCal->setCurrentIndex(-1);
        w->Command1_Click();
        w->Command4_Click();
        EXPECT_TRUE(t.sent().isEmpty());
        EXPECT_EQ(t.dialogs.prompts().size(), 1);
        EXPECT_TRUE(w->tmrTimer->isActive());
    }

    // A coefficient reply without two hexadecimal digits at positions 4 and 5 hands over 0.
    static void garbledCoefficient(K366FaultTest &t)
    {
        FormK366 *w = t.openK366();
        for (const char *reply : {"!01G5", "!018", "!01"}) {
            SCOPED_TRACE(reply);
            t.k366().setReply(q("$NC0"), q(reply));
            t.dialogs.answerMsgBox();
            QString handed;
            t.dialogs.answerModal(
                [&](QDialog &d) { handed = static_cast<FormK366Calibration &>(d).cal; });
            w->Command1_Click();
            EXPECT_EQ(handed, q("0"));
        }
    }

    // A port that does not open again after the trim: its box, and no poll until the user
    // acts.
    static void portThatDoesNotReopen(K366FaultTest &t)
    {
        FormK366 *w = t.openK366();
        t.dialogs.answerMsgBox();
        t.dialogs.answerModal([&](QDialog &d) {
            static_cast<FormK366Calibration &>(d).exit_Click();
            t.lines.hold(1);
        });
        t.dialogs.answerMsgBox();
        w->Command1_Click();
        EXPECT_EQ(t.dialogs.prompts().last(), q("Port already open !"));
        EXPECT_FALSE(w->tmrTimer->isActive());
        t.bus.clearLog();
        w->tmrTimer_Timer();
        EXPECT_TRUE(t.sent().isEmpty());
    }
};

TEST_P(K366FaultTest, WindowDoesTheSoundThing)
{
    GetParam().scenario(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, K366FaultTest,
    ::testing::Values(
        FaultRow{"PortThatCannotBeOpened", &K366FaultTest::portThatCannotBeOpened},
        FaultRow{"ClosingWhileAnExchangeWaits", &K366FaultTest::closingWhileAnExchangeWaits},
        FaultRow{"ClickWhileTheReadBackWaits", &K366FaultTest::clickWhileTheReadBackWaits},
        FaultRow{"ShortInputReply", &K366FaultTest::shortInputReply},
        FaultRow{"ChannelRepliesOutsideTheirForm", &K366FaultTest::channelRepliesOutsideTheirForm},
        FaultRow{"UpdateKeepsTheSlewRate", &K366FaultTest::updateKeepsTheSlewRate},
        FaultRow{"UpdateWithAnUnsendableField", &K366FaultTest::updateWithAnUnsendableField},
        FaultRow{"OnlyTheReadBackIsRetried", &K366FaultTest::onlyTheReadBackIsRetried},
        FaultRow{"ValueThatIsNotANumber", &K366FaultTest::valueThatIsNotANumber},
        FaultRow{"RefusedEnableIsNoSuccess", &K366FaultTest::refusedEnableIsNoSuccess},
        FaultRow{"LimitsOfTheRealType", &K366FaultTest::limitsOfTheRealType},
        FaultRow{"ValuesOutsideTheRowsType", &K366FaultTest::valuesOutsideTheRowsType},
        FaultRow{"ListWithoutAChoice", &K366FaultTest::listWithoutAChoice},
        FaultRow{"GarbledCoefficient", &K366FaultTest::garbledCoefficient},
        FaultRow{"PortThatDoesNotReopen", &K366FaultTest::portThatDoesNotReopen}),
    faultRowName);

} // namespace
