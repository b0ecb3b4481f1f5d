// The K366 window: its load, its poll of the emergency inputs and the four outputs, the read-back
// of the outputs, and its exchanges never overlapping whatever arrives inside their waits.

#include "K366Fixture.h"

#include "simulator/engine/Protocol.h"

#include <QComboBox>
#include <QGroupBox>

namespace {

using sim::Fault;

class K366WindowTest : public K366Fixture
{
};

TEST_F(K366WindowTest, LoadReadsTheGeneralFrameThenEveryChannelInOrder)
{
    sim::Module &m = addModule(q("K366"), 1);
    m.setFormatByte(q("0C"));
    setMixedChannels(m);
    m.setRead(q("$DC1"), q("+04.000"));
    m.setRead(q("$EC3"), q("-10.000"));
    m.setRead(q("$I"), q("7"));
    FormK366 *w = open<FormK366>(moduleKey(q("K366"), 1));

    EXPECT_EQ(sent(), loadLines());
    EXPECT_EQ(w->windowTitle(), q("ZOLTK366"));
    EXPECT_EQ(w->txtFirmware->text(), q("A1.20"));
    EXPECT_EQ(w->CmbSlewRate->currentText(), q("0.250   V/sec"));
    EXPECT_FALSE(w->SlewRate_flag);
    EXPECT_FALSE(w->ChecksumChanged);
    const QStringList types{q("0 - 20mA"), q("4 - 20mA"), q("0 - 20mA"), q("+/- 10V")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->cboRange[i]->currentText(), types[i]);
        EXPECT_EQ(w->ChannelType[i], q("3") + QString::number(i == 1 ? 1 : i == 3 ? 2 : 0));
        EXPECT_EQ(w->EmsFlag[i], i == 0 || i == 2);
        EXPECT_EQ(w->Check1[i]->isChecked(), w->EmsFlag[i]);
    }
    EXPECT_EQ(w->ValueText[3]->text(), q("-05.250"));
    EXPECT_EQ(w->StartupValue[1]->text(), q("+04.000"));
    EXPECT_EQ(w->StopValue[3]->text(), q("-10.000"));
    // Inputs 1 and 2 read 1: only the enabled input 1 shows it; input 2 is not enabled.
    EXPECT_EQ(inputImage(w, 0), q("red"));
    EXPECT_EQ(inputImage(w, 1), q("gray"));
    EXPECT_EQ(inputImage(w, 2), q("red"));
    EXPECT_EQ(inputImage(w, 3), q("gray"));
    EXPECT_EQ(w->ChannelOut->currentIndex(), 0);
    EXPECT_EQ(w->ChannelCal->currentIndex(), 0);
    EXPECT_EQ(w->Directdata->text(), q("12.5"))
        << "channel 1 chosen: its value as the scroll bar shows it";
    EXPECT_EQ(w->HScroll1->value(), 12500);
    EXPECT_TRUE(w->tmrTimer->isActive());
    EXPECT_EQ(w->tmrTimer->interval(), 200);
}

TEST_F(K366WindowTest, PollShowsEveryInputAndReadsTheFourOutputs)
{
    FormK366 *w = openK366();
    k366().setRead(q("$I"), q("5"));
    k366().setRead(q("$6C2"), q("+12.345"));
    const qint64 before = clock.nowMs();
    w->tmrTimer_Timer();
    EXPECT_EQ(sent(), (QStringList{q("$01I"), q("$016C0"), q("$016C1"), q("$016C2"), q("$016C3")}));
    EXPECT_GE(clock.nowMs() - before, 4 * 50) << "a sleep before each output read";
    // The poll shows all four inputs, enabled as emergency inputs or not.
    const char *images[] = {"red", "blue", "red", "blue"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(inputImage(w, i), q(images[i])) << i;
    EXPECT_EQ(w->ValueText[2]->text(), q("+12.345"));

    // A module that answers nothing changes nothing on screen.
    k366().setSilent(q("$I"));
    for (int i = 0; i < 4; ++i)
        k366().setSilent(q("$6C%1").arg(i));
    w->tmrTimer_Timer();
    EXPECT_EQ(w->Instring, QString());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(inputImage(w, i), q(images[i])) << i;
    EXPECT_EQ(w->ValueText[2]->text(), q("+12.345"));
}

TEST_F(K366WindowTest, ReadOutputReadsEachOutputThenSleeps)
{
    FormK366 *w = openK366(0x1A, true);
    k366(0x1A).setRead(q("$6C0"), q("+20.000"));
    const size_t first = bus.writes().size();
    w->ReadOutput();
    QStringList expected;
    for (int i = 0; i < 4; ++i) {
        QString line = q("$1A6C%1").arg(i);
        expected << line + QString::fromLatin1(sim::checksum(line.toLatin1()));
    }
    EXPECT_EQ(sent(), expected);
    const std::vector<sim::Bus::Write> &writes = bus.writes();
    ASSERT_EQ(writes.size(), first + 4);
    for (size_t i = first + 1; i < writes.size(); ++i)
        EXPECT_GE(writes[i].atMs - writes[i - 1].atMs, 100);
    EXPECT_EQ(w->ValueText[0]->text(), q("+20.000")) << "without the reply's checksum";
}

TEST_F(K366WindowTest, AOStringWritesTheSevenCharacterFormBackIntoItsArgument)
{
    QString s = q("12.5");
    EXPECT_EQ(FormK366::AOString(s), q("+12.500"));
    EXPECT_EQ(s, q("+12.500"));
    s = q("1.2345");
    EXPECT_EQ(FormK366::AOString(s), q("+01.2345"));
}

// Ticks and clicks arriving inside every wait of a poll and of each handler: never a second
// exchange on the port while one is pending, and every line on the wire well formed.
TEST_F(K366WindowTest, NothingOverlapsWhenTicksAndClicksArriveInsideWaits)
{
    FormK366 *w = openK366();
    k366().injectFault(Fault::late(60), sim::FaultScope::Persistent);
    int depth = 0;
    int deepest = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!w->portInUse())
            return; // only inside an exchange's wait or a poll
        deepest = std::max(deepest, ++depth);
        w->tmrTimer_Timer();
        w->Command6->click();
        w->Command2->click();
        w->Command4->click();
        w->cmdGeneralUpdate->click();
        --depth;
    });
    ticker.start();
    w->tmrTimer_Timer();
    ticker.stop();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(sent(), (QStringList{q("$01I"), q("$016C0"), q("$016C1"), q("$016C2"), q("$016C3")}));

    // The same during a Read: the Read's own lines only.
    bus.clearLog();
    ticker.start();
    w->Command6_Click();
    ticker.stop();
    EXPECT_EQ(sent(), loadLines().mid(2));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

} // namespace
