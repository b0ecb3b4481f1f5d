// Windows whose port fails when they open, over the real serial line: zolt-modsim serves a bus
// on a pseudo terminal as COM1 and logs every command it receives. A window talks only to the
// module of its own key, whatever an earlier opening or a failed one left behind, and presses
// that arrive while it talks are carried out afterwards.

#include "WindowsPtyFixture.h"

#include "devicewindows/k366/FormK366.h"
#include "devicewindows/k366/FormK366Calibration.h"
#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k389/FormK389.h"
#include "support/EventWaits.h"
#include "support/PortHolders.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString kAlreadyOpen = q("Port already open !");
const QString kInvalidPort = q("Invalid Port Number !");

class WindowsOnFailedPortPty : public WindowsPtyFixture
{
public:
    void startBus(const QStringList &modules, const QStringList &options = {})
    {
        startLoggedBus(modules, options);
        device = modsim.devicePath();
    }
    QString com1() const { return dir.filePath(q("COM1")); }
    // The address field of each command (its characters 1 and 2).
    static QStringList addressesOf(const QStringList &commands)
    {
        QStringList addresses;
        for (const QString &command : commands)
            addresses << command.mid(1, 2);
        addresses.removeDuplicates();
        return addresses;
    }
    void relink(const QString &target)
    {
        QFile::remove(com1());
        ASSERT_TRUE(QFile::link(target, com1()));
    }

    QString device;
    ExclusiveHolder holder;
};

struct OpeningFault
{
    const char *name;
    QString prompt;
    void (*apply)(WindowsOnFailedPortPty &);
    void (*remove)(WindowsOnFailedPortPty &);
};

const OpeningFault kOpeningFaults[] = {
    {"held by another program in exclusive mode", kAlreadyOpen,
     [](WindowsOnFailedPortPty &t) { ASSERT_TRUE(t.holder.start(t.device)); },
     [](WindowsOnFailedPortPty &t) {
         t.holder.release();
     }},
    {"link missing", kInvalidPort,
     [](WindowsOnFailedPortPty &t) { ASSERT_TRUE(QFile::remove(t.com1())); },
     [](WindowsOnFailedPortPty &t) {
         t.relink(t.device);
     }},
    {"link to /dev/null", kInvalidPort, [](WindowsOnFailedPortPty &t) { t.relink(q("/dev/null")); },
     [](WindowsOnFailedPortPty &t) {
         t.relink(t.device);
     }},
};

// A K366 at F9 (checksums on) opened while its port fails, on a bus where a K366 at F8 was
// opened before and a K343 at 6C listens: the window knows its own module from the key at
// once, the user's next press loads it (and does nothing else), and from then on it polls F9,
// never F8 with F8's settings, and never the K343, to which "$6C0" would be a calibration.
TEST_F(WindowsOnFailedPortPty, WindowOpenedOnAFailedPortLoadsAtTheNextPressAndTalksOnlyToItsModule)
{
    startBus({q("K366@F8:checksum"), q("K343@6C"), q("K366@F9:checksum")});
    if (HasFatalFailure())
        return;
    for (const OpeningFault &fault : kOpeningFaults) {
        SCOPED_TRACE(fault.name);
        FormK366 *w = open<FormK366>("_1001!!F8K366"); // an earlier opening, of another module
        ASSERT_TRUE(w->loadRan());
        w->unload();

        fault.apply(*this);
        const qsizetype atFault = wireCount();
        dialogs.answerMsgBox();
        w = open<FormK366>("_1001!!F9K366");
        EXPECT_EQ(dialogs.prompts(), QStringList{fault.prompt});
        EXPECT_EQ(w->Address, q("F9"));
        EXPECT_TRUE(w->Checksum);
        EXPECT_EQ(w->txtOldAddress->text(), q("F9"));
        EXPECT_FALSE(w->loadRan());
        EXPECT_FALSE(w->tmrTimer->isActive());
        w->tmrTimer_Timer(); // a tick already on its way
        EXPECT_EQ(wireCount(), atFault);

        fault.remove(*this);
        dialogs.clear();
        w->cmdGeneralUpdate->click(); // the natural retry
        EXPECT_TRUE(dialogs.prompts().isEmpty()) << qPrintable(dialogs.prompts().join(u'|'));
        EXPECT_TRUE(w->loadRan());
        EXPECT_TRUE(w->tmrTimer->isActive());
        EXPECT_EQ(w->cboBaudRate->currentText(), q("9600   bps"));
        const QStringList loadLines = wireFrom(atFault);
        EXPECT_FALSE(loadLines.isEmpty());
        for (const QString &line : loadLines)
            EXPECT_FALSE(line.startsWith(u'%')) << "the press only loaded the window";
        w->tmrTimer_Timer();
        w->tmrTimer_Timer();
        EXPECT_GT(wireCount(), atFault + loadLines.size());
        EXPECT_EQ(addressesOf(wireFrom(atFault)), QStringList{q("F9")})
            << qPrintable(wireFrom(atFault).join(u' '));
        w->unload();
    }
}

// The last guard: the window's exchange sends nothing whose address is not the window's two
// hexadecimal digits.
TEST_F(WindowsOnFailedPortPty, ExchangeSendsNothingToAnAddressThatIsNotTheWindows)
{
    startBus({q("K374@01"), q("K343@6C")});
    if (HasFatalFailure())
        return;
    FormK374 *w = open<FormK374>("_0001!!01K374");
    const qsizetype loaded = wireCount();
    for (const char *address : {"", "1", "6c"}) {
        w->Address = q(address);
        w->tmrTimer_Timer();
        w->trans(q("$6C0"), false);
    }
    w->Address = q("01");
    w->trans(q("$6C0"), false);
    EXPECT_TRUE(wireFrom(loaded).isEmpty()) << qPrintable(wireFrom(loaded).join(u' '));
    w->trans(q("$016"), false);
    EXPECT_EQ(wireFrom(loaded), QStringList{q("$016")});
    w->unload();
}

// The K389's timer runs from its creation: a tick that comes while the port's box is up sends
// nothing and shows no second box.
TEST_F(WindowsOnFailedPortPty, TickDuringThePortsBoxAtOpeningShowsNoSecondBox)
{
    startBus({q("K389@03:checksum")});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(holder.start(device));
    main->DeviceStatus = q("_1001!!03K389");
    auto *w = qobject_cast<FormK389 *>(DeviceWindow::instance(q("K389")));
    ASSERT_TRUE(w);
    w->BBBB = q("9600");
    dialogs.answerMsgBox([w] { w->tmrTimer_Timer(); });
    w->load();
    EXPECT_EQ(dialogs.prompts(), QStringList{kAlreadyOpen});
    EXPECT_EQ(wireCount(), 0);
    holder.release();
    w->unload();
}

// A press that arrives while the window polls (window messages run in the poll's waits, and a
// press through the accessibility bus is not held back with the mouse's and keyboard's input)
// is carried out when the poll is over.
TEST_F(WindowsOnFailedPortPty, PressDuringAPollIsCarriedOutAfterIt)
{
    startBus({q("K374@01")}, {q("--latency"), q("20")});
    if (HasFatalFailure())
        return;
    FormK374 *w = open<FormK374>("_0001!!01K374");
    ASSERT_TRUE(w->loadRan());
    const qsizetype before = wireCount();
    bool pressedInPoll = false;
    QTimer::singleShot(0, w, [&] {
        pressedInPoll = w->portInUse();
        w->cmdGeneralUpdate->click();
    });
    dialogs.answerMsgBox();
    w->tmrTimer_Timer();
    EXPECT_TRUE(pressedInPoll) << "the press came inside the poll";
    EXPECT_TRUE(waitInEventLoop([&] { return !dialogs.prompts().isEmpty(); }, 3000));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful!")});
    const QStringList sent = wireFrom(before);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), q("$016")) << "the poll first, the press after it";
    EXPECT_FALSE(sent.filter(QRegularExpression(q("^%0101"))).isEmpty())
        << qPrintable(sent.join(u' '));
    w->unload();
}

// The same in the K366's trim dialog, whose read-back runs every 400 ms.
TEST_F(WindowsOnFailedPortPty, TrimDialogPressDuringItsReadBackIsCarriedOutAfterIt)
{
    startBus({q("K366@01:format=10")}, {q("--latency"), q("20")});
    if (HasFatalFailure())
        return;
    FormK366Calibration *d = FormK366Calibration::instance();
    d->Address = q("01");
    d->Checksum = false;
    d->ChannelValue = 0;
    d->BBBB = q("9600");
    d->cal = q("0");
    main->DeviceStatus = q("_0001!!01K366");
    d->load();
    ASSERT_TRUE(d->dialogActive());
    const qsizetype before = wireCount();
    QTimer::singleShot(0, d, [d] { d->Command3->click(); });
    d->Timer1_Timer();
    EXPECT_TRUE(waitInEventLoop([&] { return wireCount() >= before + 2; }, 3000));
    const QStringList sent = wireFrom(before);
    EXPECT_EQ(sent.value(0), q("$016C0")) << "the read-back first, the press after it";
    EXPECT_EQ(sent.value(1), q("$013C001")) << qPrintable(sent.join(u' '));
    d->unload();
}

} // namespace
