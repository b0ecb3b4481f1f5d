#pragma once

#include "devicewindows/DeviceWindow.h"
#include "pages/PopupMenus.h"
#include "support/AppFixture.h"
#include "support/Latin1Text.h"
#include "support/TimerCalls.h"
#include "widgets/DIO.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

// A main window with COM1 (the simulated bus) in the tree, the host at 9600 bit/s as the
// simulated devices are, and helpers to put devices on the bus and in the tree and to click
// their nodes as the user does.
//
// A left click on a page node ends in the live-data loop, which runs inside the click until
// something stops it. Here a zero-interval timer runs at every pass of the loop: it first runs
// the steps a test queued with duringPolling (one at a time, inside the loop, as a user's
// clicks would), then stops the loop unless the test asked to keep it running.
class PagesFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        addPortNodes({1});
        main->CmbPBaudrate->setCurrentIndex(3);
        main->TextTimeOut->setText(q("100"));
        main->ListViewM500->setColumnCount(3);
        select(q("KeyCOM001"));
        installHelpers();
    }

    // The menu recorder and the timer that passes through the live-data loops.
    void installHelpers()
    {
        pages::setPopupPresenter([this](QMenu &menu) { return popupShown(menu); });

        m_pass = new QTimer(main.get());
        m_pass->setInterval(0);
        QObject::connect(m_pass, &QTimer::timeout, main.get(), [this] { pollingPass(); });
        m_pass->start();
    }

    void TearDown() override
    {
        pages::setPopupPresenter({});
        AppFixture::TearDown();
    }

    // The key of a device on COM1: "_" or "*" (INIT state), the checksum digit, "001", slot
    // and channel ("!" for none), the address and the model.
    static QString deviceKey(const QString &model, int address, bool checksum = false,
                             bool init = false, QChar slot = u'!', QChar channel = u'!')
    {
        return QString(init ? u'*' : u'_') + (checksum ? u'1' : u'0') + q("001") + slot + channel +
               QString::number(address, 16).toUpper().rightJustified(2, u'0') + model;
    }

    // A K300 module on the bus and its node under COM1.
    QString addModule(const QString &model, int address = 1, bool checksum = false)
    {
        sim::Module &m = bus.addModule(model, address);
        m.setChecksum(checksum);
        return addDeviceNode(model, address, checksum);
    }

    QString addDeviceNode(const QString &model, int address, bool checksum = false,
                          bool init = false)
    {
        const QString key = deviceKey(model, address, checksum, init);
        addNode(q("KeyCOM001"), key, QStringLiteral("(%1) %2").arg(key.mid(7, 2), model));
        return key;
    }

    // A main unit at 0A with the given cards (model per slot; "" leaves the slot empty).
    // Returns its key; the slot keys are slotKey(unit, slot, model).
    QString addMainUnit(const QStringList &cards, int address = 0x0A)
    {
        QStringList codes;
        for (const QString &card : cards)
            codes << (card.isEmpty() ? q("FF") : card == q("M536H") ? q("6H") : card.mid(2));
        bus.addMainUnit(address, codes);
        const QString unit = addDeviceNode(q("M500"), address);
        for (int s = 0; s < cards.size(); ++s) {
            if (!cards[s].isEmpty())
                addNode(unit, slotKey(unit, s, cards[s]),
                        QStringLiteral("(S%1) %2").arg(s).arg(cards[s]));
        }
        return unit;
    }

    static QString slotKey(const QString &unit, int slot, const QString &card)
    {
        return unit.left(5) + QString::number(slot) + u'!' + unit.mid(7, 2) + card;
    }
    static QString channelKey(const QString &slot, int channel)
    {
        return slot.left(6) + QString::number(channel) + slot.mid(7);
    }
    QString addChannel(const QString &slot, int channel)
    {
        const QString key = channelKey(slot, channel);
        addNode(slot, key, QStringLiteral("CH %1").arg(channel));
        return key;
    }

    // A data scope window listening on the port, as its command opens it.
    void openScope(int port)
    {
        main->PopFormComPort = port;
        main->Data_Scope_Click();
        ASSERT_TRUE(main->ScopeOpen(port));
    }

    // A left click on a node: it becomes the selection, then the node click runs.
    void click(const QString &key)
    {
        select(key);
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(key));
    }
    // A right click: the tree raises the node click with the right button.
    void rightClick(const QString &key)
    {
        main->LeftButton = false;
        main->TreeView1_NodeClick(node(key));
    }

    // The next live-data loop runs for `cycles` whole cycles and is stopped at the start of the
    // following one, before it sends anything; polled() gives the lines of those cycles.
    void pollCycles(int cycles)
    {
        m_cycles = cycles;
        m_cycleStarts = 0;
        m_lastLogSize = -1;
        m_pollStart = -1;
    }
    // A left click whose page is then polled for `cycles` whole cycles.
    void clickAndPoll(const QString &key, int cycles = 1)
    {
        pollCycles(cycles);
        click(key);
        m_cycles = 0;
    }
    // Runs the loop for the shown page, as the restart timer does, for `cycles` whole cycles.
    void pollShownPage(int cycles = 1)
    {
        pollCycles(cycles);
        main->StopPolling = false;
        QString key = main->PageKey();
        main->Polling(key);
        m_cycles = 0;
    }
    QStringList polled() const { return m_pollStart < 0 ? QStringList() : sent().mid(m_pollStart); }

    // Runs inside the next pass of the live-data loop (one step per pass, in order).
    void duringPolling(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    // Leaves a loop running after the queued steps (until a step or the test stops it).
    bool keepPolling = false;
    int loopPasses = 0; // passes of any loop seen by the pass timer

    // What each pop-up menu looked like when it came up.
    struct MenuShown
    {
        QString menu;
        std::map<QString, bool> enabled; // entry object name -> enabled
        bool slotRowsHidden = false;     // FrameSlotIO hidden while the menu was open
    };
    QList<MenuShown> menus;
    // Runs with the menu open; gives the entry chosen (nullptr: none).
    std::function<QAction *(QMenu &)> onPopup;

    // Scripts a device's replies by command (without the address): the data of its read, or
    // with a leading "=" the whole reply ("=?AA" a refusal, "=" silence); "AA" in a reply stands
    // for the address.
    using Replies = std::vector<std::pair<const char *, const char *>>;
    static void scriptReplies(sim::Module &device, const Replies &replies, const QString &aa)
    {
        for (const auto &[command, text] : replies) {
            const QString reply = q(text).replace(q("AA"), aa);
            if (reply == q("="))
                device.setSilent(q(command));
            else if (reply.startsWith(u'='))
                device.setReply(q(command), reply.mid(1));
            else
                device.setRead(q(command), reply);
        }
    }

    // A row of a table of what a page sends and shows: the page's device, put on the bus at an
    // address of its own (add returns the page's node) and answering `replies`, and the lines
    // expected, "AA" standing for the address.
    struct LineCase
    {
        const char *what;
        std::function<QString(PagesFixture &, int address)> add;
        Replies replies;
        std::vector<const char *> lines;
        std::function<void(FormMain &)> check;
        std::function<void(FormMain &)> before = {};
    };
    enum class Lines { ReadBack, OnePollingCycle };
    // Clicks each case's page and compares what its read-back, or its first polling cycle, sent.
    void runLineCases(const std::vector<LineCase> &cases, Lines lines)
    {
        for (const LineCase &c : cases) {
            SCOPED_TRACE(c.what);
            const int address = nextAddress++;
            const QString key = c.add(*this, address);
            const QString aa = key.mid(7, 2);
            scriptReplies(*bus.module(address), c.replies, aa);
            if (c.before)
                c.before(*main);
            bus.clearLog();
            if (lines == Lines::OnePollingCycle)
                clickAndPoll(key);
            else
                click(key);
            QStringList expected;
            for (const char *line : c.lines)
                expected << q(line).replace(q("AA"), aa);
            EXPECT_EQ(lines == Lines::OnePollingCycle ? polled() : sent(), expected);
            c.check(*main);
            main->PollingPaused = false;
        }
    }
    // The page of a module (with its range code), of a card's slot or of one of its channels.
    static auto moduleNode(const char *model, const char *type = nullptr)
    {
        return [model, type](PagesFixture &t, int address) {
            sim::Module &m = t.bus.addModule(q(model), address);
            if (type)
                m.setTypeCode(q(type));
            return t.addDeviceNode(q(model), address);
        };
    }
    static auto cardNode(const char *card, int channel = -1)
    {
        return [card, channel](PagesFixture &t, int address) {
            const QString slot = slotKey(t.addMainUnit({q(card)}, address), 0, q(card));
            return channel < 0 ? slot : t.addChannel(slot, channel);
        };
    }
    int nextAddress = 0x10;

    // The commands the bus received, without their checksum characters where the key says so.
    QStringList sent() const { return bus.log(); }

    static bool shown(const QWidget *w) { return !w->isHidden(); }

private:
    // A module's own window is modal: no click reaches the main window while it is open (or
    // opening), though its exchanges let this timer run.
    bool deviceWindowOpen() const
    {
        const QList<DeviceWindow *> windows = main->findChildren<DeviceWindow *>();
        return std::any_of(windows.cbegin(), windows.cend(),
                           [](const DeviceWindow *w) { return w->loaded(); });
    }

    // A pass is one of the loop's own message points: not inside an action carried out at one
    // (its exchanges let messages run), nor inside a module's own window.
    void pollingPass()
    {
        if (!main->PollingActive || deviceWindowOpen() || main->actionsBusy())
            return;
        if (++loopPasses > kMaxPasses) {
            ADD_FAILURE() << "a live-data loop ran on and on: stopped";
            main->StopPolling = true;
            return;
        }
        if (!m_steps.empty()) {
            // The step runs from a timer of its own, so that a loop it starts in turn is
            // passed through by this timer too; a timer runs only where the loop lets its
            // messages run.
            if (!m_stepPosted) {
                m_stepPosted = true;
                atNextTick(main.get(), [this] {
                    m_stepPosted = false;
                    auto step = std::move(m_steps.front());
                    m_steps.pop_front();
                    step();
                });
            }
            return;
        }
        if (m_cycles > 0) {
            // A pass that follows no exchange is the start of a cycle (every exchange of a
            // cycle is logged by the bus before the pass after it).
            const int size = int(bus.log().size());
            if (m_lastLogSize < 0)
                m_pollStart = size;
            if ((m_lastLogSize < 0 || size == m_lastLogSize) && ++m_cycleStarts > m_cycles)
                main->StopPolling = true;
            m_lastLogSize = size;
            return;
        }
        if (!keepPolling)
            main->StopPolling = true;
    }

    QAction *popupShown(QMenu &menu)
    {
        MenuShown shownMenu{menu.objectName(), {}, main->FrameSlotIO->isHidden()};
        for (QAction *entry : menu.actions())
            shownMenu.enabled[entry->objectName()] = entry->isEnabled();
        menus.append(shownMenu);
        return onPopup ? onPopup(menu) : nullptr;
    }

    static constexpr int kMaxPasses = 100000;
    QTimer *m_pass = nullptr;
    std::deque<std::function<void()>> m_steps;
    bool m_stepPosted = false;
    int m_cycles = 0;
    int m_cycleStarts = 0;
    int m_lastLogSize = -1;
    int m_pollStart = -1;
};
