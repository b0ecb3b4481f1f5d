// Presses, ticks and faults fired at random moments of a window's exchanges, waits and boxes,
// from a seed (the test's parameter): whatever the mix, no busy state outlives its action.
// Once the faults are gone the window is idle again: the user's press runs, and a tick polls.

#include "WindowsFixture.h"

#include "devicewindows/k357/FormK357.h"
#include "devicewindows/k366/FormK366.h"
#include "devicewindows/k383/FormK383.h"
#include "platform/CommPort.h"
#include "simulator/line/SimLine.h"

#include <QComboBox>

#include <random>

namespace {

using sim::Fault;

// Answers every box at once (OK, or Cancel where the box offers it and the dice say so), after
// letting window messages run once with the box up.
class AnyAnswer : public platform::Dialogs
{
public:
    explicit AnyAnswer(std::mt19937 &dice) : m_dice(dice) {}
    platform::MsgResult msgBox(const QString &, platform::MsgButtons buttons, platform::MsgIcon,
                               const QString &, const QString &) override
    {
        QCoreApplication::processEvents();
        if (buttons == platform::MsgButtons::OkCancel && m_dice() % 3 == 0)
            return platform::MsgResult::Cancel;
        return platform::MsgResult::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void showModal(QDialog &) override {}

private:
    std::mt19937 &m_dice;
};

// A window under test: its module, the presses a user can make in it, and the press and the
// poll by which it shows that it is idle again (the first command each sends).
struct MixedRow
{
    const char *model;
    int address;
    std::vector<void (*)(DedicatedWindow *, int)> presses; // the int picks a lamp or a channel
    void (*probe)(DedicatedWindow *);
    const char *probeSends;
    const char *pollSends;
};

class MixedPressesTest : public WindowsFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    // Lets the window's held presses and timers run out.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
    }

    void runMix(const MixedRow &row)
    {
        SCOPED_TRACE(row.model);
        std::mt19937 dice(GetParam());
        sim::Module &module = addModule(q(row.model), row.address);
        auto *w = open<DedicatedWindow>(moduleKey(q(row.model), row.address));
        ASSERT_TRUE(w->loadRan());
        // Every reply takes a while: window messages run in each exchange's wait.
        module.injectFault(Fault::late(30), sim::FaultScope::Persistent);

        AnyAnswer answers(dice);
        platform::setDialogs(&answers);
        int events = 150;
        bool unplugged = false;
        // One random event: a tick, a press, or a fault of the module or the port.
        const auto fire = [&] {
            if (events <= 0)
                return;
            --events;
            switch (dice() % 8) {
            case 0:
                w->tmrTimer_Timer();
                break;
            case 1:
                module.injectFault(Fault::silent());
                break;
            case 2:
                module.injectFault(Fault::refused());
                break;
            case 3:
                unplugged = !unplugged && dice() % 4 == 0;
                lines.unplug(1, unplugged);
                break;
            default:
                row.presses[dice() % row.presses.size()](w, int(dice() % 8));
                break;
            }
        };
        QTimer driver;
        driver.setInterval(0);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (dice() % 3 == 0)
                fire();
        });
        driver.start();
        while (events > 0) {
            fire();
            clock.advance(10);
            QCoreApplication::processEvents();
        }
        driver.stop();
        module.clearFaults();
        lines.unplug(1, false);
        settle();

        EXPECT_TRUE(w->bool_);
        EXPECT_FALSE(w->Busy);
        EXPECT_FALSE(w->portInUse());
        platform::setDialogs(&dialogs);
        dialogs.clear();
        // A port that failed waits for the user; otherwise the next tick polls.
        if (w->MSComm->portOpen()) {
            bus.clearLog();
            w->tmrTimer_Timer();
            EXPECT_EQ(sent().value(0), q(row.pollSends)) << qPrintable(sent().join(u' '));
        }
        // The user's press runs (trying a port that failed again)...
        bus.clearLog();
        for (int i = 0; i < 4; ++i)
            dialogs.answerMsgBox(); // whatever the press reports
        row.probe(w);
        settle();
        EXPECT_EQ(sent().value(0), q(row.probeSends)) << qPrintable(sent().join(u' '));
        // ... and then a tick polls.
        bus.clearLog();
        w->tmrTimer_Timer();
        EXPECT_EQ(sent().value(0), q(row.pollSends)) << qPrintable(sent().join(u' '));
        dialogs.clear();
        w->unload();
        bus.removeModule(module);
    }
};

void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

TEST_P(MixedPressesTest, WindowIsIdleAgainAfterAnyMixOfPressesTicksAndFaults)
{
    const MixedRow rows[] = {
        {"K383",
         1,
         {[](DedicatedWindow *w, int i) {
              WindowsFixture::click(static_cast<FormK383 *>(w)->DIOH[size_t(i)]);
          },
          [](DedicatedWindow *w, int) {
              w->cmdGeneralUpdate->click();
          }},
         [](DedicatedWindow *w) {
             auto *outputs = static_cast<FormK383 *>(w);
             for (DIO *lamp : outputs->DIOH)
                 lamp->setValue(false);
             WindowsFixture::click(outputs->DIOH[0]);
         },
         "#010001",
         "$016"},
        {"K357",
         2,
         {[](DedicatedWindow *w, int i) { choose(static_cast<FormK357 *>(w)->cboChannel, i); },
          [](DedicatedWindow *w, int) { static_cast<FormK357 *>(w)->cmdChannelUpdate->click(); },
          [](DedicatedWindow *w, int) { static_cast<FormK357 *>(w)->cmdSpan->click(); },
          [](DedicatedWindow *w, int) {
              w->cmdGeneralUpdate->click();
          }},
         [](DedicatedWindow *w) { choose(static_cast<FormK357 *>(w)->cboChannel, 3); },
         "$028C3",
         "$026"},
        {"K366",
         3,
         {[](DedicatedWindow *w, int) { static_cast<FormK366 *>(w)->Command6->click(); },
          [](DedicatedWindow *w, int) { static_cast<FormK366 *>(w)->Command2->click(); },
          [](DedicatedWindow *w, int i) {
              static_cast<FormK366 *>(w)->ChannelOut->setCurrentIndex(i % 4);
          },
          [](DedicatedWindow *w, int) {
              w->cmdGeneralUpdate->click();
          }},
         [](DedicatedWindow *w) { static_cast<FormK366 *>(w)->Command6->click(); },
         "$038C0",
         "$03I"},
    };
    for (const MixedRow &row : rows)
        runMix(row);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MixedPressesTest, ::testing::Range(1u, 17u));

} // namespace
