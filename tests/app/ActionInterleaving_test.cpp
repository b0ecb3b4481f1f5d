// One action at a time in the main window, tried with random mixes of what a technician does:
// presses (Update, alarm clear, output lamps of both rows, accessible presses that come up a
// tenth of a second after they went down), the buttons that open the calibration window and
// the LED window, toolbar and menu commands (chosen at once, or pressed and chosen later), the
// expand boxes of the COM nodes and the rows of a port's module list, data-logger tab choices
// and record transfers, node clicks on two ports, restart ticks, a port that fails, and the end
// of the program, each at a random point of the exchanges, the boxes and the live-data loop. In
// three ends of four the module talked to just then is late, silent or never ends its reply, so
// that the end comes while an exchange waits out a long time-out. Every run is seeded, and a
// failing run names its seed. Over the runs every kind of event must have happened, both windows
// must have opened, and the program must have ended while an exchange waited.
//
// After each run:
// - every command went to a module of the port it was sent on, and every write to a module
//   answers a press made on that module's page (the page shown or being built when the press
//   went down);
// - no command of one action came between two of another's, nor of the live-data loop
//   between two of an action's, and no write came from outside an action;
// - nothing is left held, the window is idle, and a node click polls its page again;
// - after the end of the program: nothing more was sent, the record workbook is as it was, and
//   every handler under way returned within a second, also one whose exchange was waiting for
//   a late or silent module.

#include "app/FormMain.h"
#include "datalogger/LoggerDataFolder.h"
#include "datalogger/LoggerPage.h"
#include "datalogger/MemoryWorkbook.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "protocol/NodeKey.h"
#include "simulator/engine/DataLogger.h"
#include "support/AppFixture.h"
#include "support/WidgetClicks.h"
#include "tools/calibration/FormCalibration.h"
#include "tools/led/FormLED.h"
#include "tools/terminal/FormFull_Screen.h"
#include "widgets/DIO.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <map>
#include <optional>
#include <random>
#include <set>

namespace {

QString q(const char *text)
{
    return QString::fromLatin1(text);
}

// Answers every box with OK, and file and input dialogs with nothing, after letting window
// messages run once: a press can reach the window under a box, as under a real one.
class AnsweringDialogs : public platform::Dialogs
{
public:
    platform::MsgResult msgBox(const QString &prompt, platform::MsgButtons, platform::MsgIcon,
                               const QString &, const QString &) override
    {
        prompts << prompt;
        owners.push_back(owner ? owner() : 0);
        QCoreApplication::processEvents();
        owners.pop_back();
        return platform::MsgResult::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    // A modal window (calibration, LED display, About) stands over the window for one run of
    // messages, then the technician closes it.
    void showModal(QDialog &dialog) override
    {
        if (onModal)
            onModal(dialog, owner ? owner() : 0);
        owners.push_back(owner ? owner() : 0);
        QCoreApplication::processEvents();
        owners.pop_back();
        if (auto *form = qobject_cast<platform::Form *>(&dialog))
            form->unload();
    }

    QStringList prompts;
    // The action under way, and the action (0: none) under which each open box came up.
    std::function<quint64()> owner;
    std::function<void(QDialog &, quint64 owner)> onModal;
    std::vector<quint64> owners;
};

struct Module
{
    int port;
    int address;
    const char *model;

    QString key() const
    {
        return QStringLiteral("_000%1!!%2%3")
            .arg(port)
            .arg(address, 2, 16, QLatin1Char('0'))
            .toUpper()
            .arg(QString::fromLatin1(model));
    }
    QString address2() const
    {
        return QStringLiteral("%1").arg(address, 2, 16, QLatin1Char('0')).toUpper();
    }
};

// Two K343s on COM1, as the faults were found, a digital module with output lamps beside them,
// and on COM2 a module with alarms, a data logger, a counter with an LED display and an input
// with one: no address is on both ports, so a command on the wrong port names a module that is
// not there.
const Module kModules[] = {
    {1, 0xF0, "K343"},  {1, 0xF1, "K343"},  {1, 0xF2, "K372"},  {2, 0x01, "K302"},
    {2, 0x0F, "K348M"}, {2, 0x0A, "K394D"}, {2, 0x0C, "K325D"},
};
constexpr int kLogger = 4; // the K348M
// The pages whose buttons open the calibration window (the single-reading inputs), and the LED
// window (the single-reading input with an LED display).
constexpr int kCalibrationPages[] = {3, 6};
constexpr int kLedPages[] = {6};

// What a write on the line answers: the press that made it.
enum class Write { None, Update, Clear, Lamp };

Write writeOf(const QString &line)
{
    if (line.startsWith(u'%'))
        return Write::Update;
    if (line.size() == 5 && line.startsWith(u'@') && line.mid(3) == QLatin1String("CA"))
        return Write::Clear;
    if (line.size() == 7 && line.startsWith(u'#') && line.at(3) == u'1')
        return Write::Lamp;
    return Write::None;
}

struct SentLine
{
    int port;
    QString text;
    quint64 action; // the main window's action that sent it; 0: the live-data loop
};

class ActionInterleaving : public AppFixture
{
protected:
    enum class Kind {
        NodeClick,
        Press,
        PressDown,
        PressUp,
        Lamp,
        Tab,
        Tick,
        Fault,
        Mend,
        Calibration,
        Led,
        Command,
        CommandDown,
        CommandUp,
        Expand,
        Row,
        Transfer,
        End,
        Count
    };
    static const char *kindName(Kind kind)
    {
        static const char *const names[] = {"node click",
                                            "press",
                                            "press down",
                                            "press up",
                                            "lamp",
                                            "tab",
                                            "tick",
                                            "port fault",
                                            "port mended",
                                            "calibration window",
                                            "LED window",
                                            "command",
                                            "command down",
                                            "command up",
                                            "expand box",
                                            "list row",
                                            "record transfer",
                                            "program's end"};
        return names[int(kind)];
    }
    struct Event
    {
        int trigger; // fired once the buses have received this many lines (or all is quiet)
        Kind kind;
        int pick;
    };

    void SetUp() override
    {
        AppFixture::SetUp();
        platform::setDialogs(&answering);
        // The record workbook in a folder of this process's own: a run of this program
        // elsewhere at the same time would otherwise write or remove it between the end of a
        // run and its check.
        m_applicationName = QCoreApplication::applicationName();
        m_dataFolder.emplace();
    }
    void TearDown() override
    {
        closeTerminal();
        main.reset();
        m_dataFolder.reset();
        QCoreApplication::setApplicationName(m_applicationName);
        platform::setDialogs(&dialogs);
        AppFixture::TearDown();
    }

    // The kinds of event that happened (found what they act on) over the runs so far.
    std::map<Kind, int> happened;
    // The windows that opened (by name), and the ends that came while an exchange waited for a
    // module that was late, silent or never ended its reply, over the runs so far.
    std::map<QString, int> windowsOpened;
    int endsInFaultedWaits = 0;

    // One run of the seed: false, with what went wrong in `failure`, when a rule was broken.
    bool run(unsigned seed, QString *failure)
    {
        std::mt19937 random(seed);
        const auto below = [&random](int n) {
            return int(random() % unsigned(n));
        };
        startWindow();

        std::vector<Event> events;
        const int count = 6 + below(14);
        for (int i = 0; i < count; ++i) {
            const int r = below(100);
            const Kind kind = r < 18   ? Kind::NodeClick
                              : r < 30 ? Kind::Press
                              : r < 36 ? Kind::PressDown
                              : r < 46 ? Kind::Lamp
                              : r < 52 ? Kind::Tab
                              : r < 60 ? Kind::Tick
                              : r < 66 ? Kind::Fault
                              : r < 70 ? Kind::Calibration
                              : r < 73 ? Kind::Led
                              : r < 78 ? Kind::Command
                              : r < 82 ? Kind::CommandDown
                              : r < 88 ? Kind::Expand
                              : r < 93 ? Kind::Row
                                       : Kind::Transfer;
            events.push_back({below(160), kind, below(1000)});
            if (kind == Kind::PressDown)
                events.push_back({events.back().trigger + 1 + below(40), Kind::PressUp, 0});
            if (kind == Kind::CommandDown)
                events.push_back({events.back().trigger + 1 + below(40), Kind::CommandUp, 0});
            if (kind == Kind::Fault)
                events.push_back({events.back().trigger + below(80), Kind::Mend, 0});
            // These first bring up what they act on, when it is not in view, for the second.
            if (kind == Kind::Calibration || kind == Kind::Led || kind == Kind::Row ||
                kind == Kind::Transfer) {
                const int pick = events.back().pick;
                events.push_back({events.back().trigger + 1 + below(40), kind, pick});
                if (kind == Kind::Transfer)
                    events.push_back({events.back().trigger + 1 + below(40), kind, pick});
            }
        }
        // The program ends in one run of four, anywhere in it: by Exit or the close box, and
        // in three ends of four while the module talked to waits out a fault (endFault).
        if (below(4) == 0)
            events.push_back({below(200), Kind::End, below(8)});
        std::stable_sort(events.begin(), events.end(),
                         [](const Event &a, const Event &b) { return a.trigger < b.trigger; });
        m_events = std::move(events);
        m_next = 0;

        // The events come from the event loop, wherever window messages run: inside an
        // exchange's wait, a box, the live-data loop's pause, or the idle window.
        size_t linesAtLastTick = size_t(-1);
        int idleTicks = 0;
        m_stopping = false;
        m_pendingFires = 0;
        QTimer driver;
        driver.setInterval(0);
        QObject::connect(&driver, &QTimer::timeout, main.get(), [&] {
            observe();
            idleTicks = m_sent.size() == linesAtLastTick ? idleTicks + 1 : 0;
            linesAtLastTick = m_sent.size();
            // Stop the live-data loop once everything has happened (it would run forever), or
            // when a run has gone out of hand.
            if (m_endedAt >= 0 && m_quietAfterEnd < 0 && quiet())
                m_quietAfterEnd = clock.nowMs();
            if (m_next == m_events.size() || m_sent.size() > kRunaway || m_endedAt >= 0) {
                m_stopping = true;
                if (main->PollingActive)
                    main->StopPolling = true;
                return;
            }
            // An end that meets a fault comes with the line it faults (see the bus's tap),
            // unless nothing goes out any more.
            const Event &e = m_events[m_next];
            const bool withLine = e.kind == Kind::End && endFault(e.pick);
            if ((size_t(e.trigger) > m_sent.size() || withLine) && idleTicks < 3)
                return;
            postNext();
        });
        driver.start();

        click(kModules[below(int(std::size(kModules)))].key());
        for (int pass = 0; pass < 20000 && !(m_stopping && quiet() && m_pendingFires == 0); ++pass)
            QCoreApplication::processEvents();
        driver.stop();
        if (m_endedAt >= 0 && m_quietAfterEnd < 0 && quiet())
            m_quietAfterEnd = clock.nowMs();
        lines.unplug(1, false);
        lines.unplug(2, false);
        main->Timer1->stop();
        closeTerminal();

        QStringList broken;
        if (m_endedAt >= 0) {
            // The end of the program quit the event loop; the next one must run again.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QApplication::exec();
            if (m_sent.size() > size_t(m_endedAt))
                broken << QStringLiteral("%1 went out after the program's end")
                              .arg(m_sent[size_t(m_endedAt)].text);
            if (readWorkbook() != m_workbookAtEnd)
                broken << QStringLiteral("the record workbook was written at the program's end");
            if (m_quietAfterEnd < 0 || m_quietAfterEnd - m_endClock >= 1000)
                broken << QStringLiteral("handlers still ran %1 ms after the program's end")
                              .arg(m_quietAfterEnd < 0 ? -1 : m_quietAfterEnd - m_endClock);
        }
        if (m_sent.size() > kRunaway)
            broken << QStringLiteral("the run went on and on");
        if (!quiet())
            broken << QStringLiteral("the window is not idle: busy %1, held %2, polling %3")
                          .arg(main->actionsBusy())
                          .arg(main->pressesHeld())
                          .arg(main->PollingActive);
        if (!m_underBox.isEmpty())
            broken << m_underBox;
        if (m_loopInsideAction != 0)
            broken
                << QStringLiteral("a live-data loop ran inside action %1").arg(m_loopInsideAction);
        checkLines(&broken);
        if (m_endedAt < 0)
            checkPollsAgain(&broken);
        if (broken.isEmpty())
            return true;
        QStringList wire;
        for (const SentLine &line : m_sent)
            wire << QStringLiteral("COM%1:%2@%3").arg(line.port).arg(line.text).arg(line.action);
        *failure = broken.join(u'\n') + QStringLiteral("\nwire: ") + wire.join(u' ');
        return false;
    }

private:
    // What the module talked to as the program ends does with its reply: nothing amiss, late,
    // silent, or a reply begun and never ended. Each leaves the exchange waiting far beyond
    // the second that the end may take, unless the end gives the wait up.
    static std::optional<sim::Fault> endFault(int pick)
    {
        switch (pick / 2) {
        case 1:
            return sim::Fault::late(2500);
        case 2:
            return sim::Fault::silent();
        case 3:
            return sim::Fault::late(0) | sim::Fault::withoutCarriageReturn();
        default:
            return std::nullopt;
        }
    }

    // Sends the next event to the window through the event loop, on its own: one that runs a
    // loop inside it must not keep the next ones from coming.
    void postNext()
    {
        ++m_pendingFires;
        QMetaObject::invokeMethod(
            main.get(),
            [this, e = m_events[m_next++]] {
                --m_pendingFires;
                fire(e);
            },
            Qt::QueuedConnection);
    }

    // An end that meets a fault is due: the reply to the line just sent (polled, or of an
    // action) gets the fault, and the end comes while the exchange waits for it.
    void endWhileThisLineWaits(sim::Bus &bus)
    {
        if (m_next == m_events.size() || m_endedAt >= 0)
            return;
        const Event &e = m_events[m_next];
        const std::optional<sim::Fault> fault =
            e.kind == Kind::End ? endFault(e.pick) : std::nullopt;
        if (!fault || size_t(e.trigger) > m_sent.size())
            return;
        bus.injectFault(*fault);
        postNext();
    }

    void startWindow()
    {
        closeTerminal();
        main = std::make_unique<FormMain>();
        m_endedAt = -1;
        m_quietAfterEnd = -1;
        m_down = nullptr;
        m_commandDown = nullptr;
        writeWorkbook("the workbook of an earlier transfer");
        m_buses.clear();
        m_sent.clear();
        m_presses.clear();
        m_loopAtStart.clear();
        m_loopInsideAction = 0;
        m_underBox.clear();
        answering.owners.clear();
        answering.owner = [this] {
            return main->runningAction();
        };
        answering.prompts.clear();
        m_openersPressedDuring.clear();
        answering.onModal = [this](QDialog &window, quint64 owner) {
            const bool opened = window.objectName() == QLatin1String("FormCalibration") ||
                                window.objectName() == QLatin1String("FormLED");
            if (opened)
                ++windowsOpened[window.objectName()];
            if (opened && m_openersPressedDuring.count(owner))
                m_underBox = QStringLiteral("%1 opened inside action %2, during which its button "
                                            "was pressed")
                                 .arg(window.objectName())
                                 .arg(owner);
        };
        for (int port : {1, 2}) {
            m_buses[port] = std::make_unique<sim::Bus>();
            sim::Bus *bus = m_buses[port].get();
            lines.attach(port, bus);
            lines.unplug(port, false);
            // Every line the bus receives, with the action under way when it was sent.
            bus->setByteTap(
                [this, port, bus](const QByteArray &waiting, qint64, int,
                                  std::vector<sim::Output> &) -> std::optional<qsizetype> {
                    const qsizetype end = waiting.indexOf('\r');
                    if (end >= 0) {
                        m_sent.push_back(
                            {port, QString::fromLatin1(waiting.left(end)), main->runningAction()});
                        endWhileThisLineWaits(*bus);
                    }
                    observe();
                    return std::nullopt;
                });
        }
        addPortNodes({1, 2});
        for (const Module &m : kModules) {
            sim::Module &module = m_buses[m.port]->addModule(q(m.model), m.address);
            if (&m == &kModules[kLogger])
                sim::generateLoggerRecords(module, 12, 4);
            addNode(protocol::comNodeKey(m.port), m.key(),
                    QStringLiteral("(%1) %2").arg(m.address2(), q(m.model)));
        }
        // A time-out long enough that a wait left to run out at the program's end shows.
        main->TextTimeOut->setText(q("3000"));
        main->CmbPBaudrate->setCurrentIndex(3);
    }

    // A live-data loop may run an action inside its pause, never the other way round: an
    // action that began with no loop running sees none start before it ends.
    void observe()
    {
        const quint64 action = main->runningAction();
        // Nothing but the box's own action runs while a box is up.
        if (!answering.owners.empty() && action != answering.owners.back())
            m_underBox = QStringLiteral("action %1 ran under a box of action %2")
                             .arg(action)
                             .arg(answering.owners.back());
        if (action == 0)
            return;
        const auto [seen, first] = m_loopAtStart.emplace(action, main->PollingActive);
        if (!first && !seen->second && main->PollingActive)
            m_loopInsideAction = action;
    }

    void click(const QString &key)
    {
        main->TreeView1->setSelectedNode(node(key));
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(key));
    }

    bool quiet() const
    {
        return !main->actionsBusy() && !main->pressesHeld() && !main->PollingActive &&
               !main->transing;
    }

    // The page's buttons that a technician may press now.
    QList<QAbstractButton *> pressable() const
    {
        QList<QAbstractButton *> out;
        for (const char *name : {"CmdMUpdate", "CmdClearLatch"}) {
            auto *button = main->Frame1->findChild<QAbstractButton *>(q(name));
            if (button && button->isVisibleTo(main.get()) && button->isEnabled())
                out << button;
        }
        return out;
    }

    void notePress(Write write) { ++m_presses[{write, main->pageInView()}]; }

    QList<QAbstractButton *> visibleButtons(std::initializer_list<const char *> names) const
    {
        QList<QAbstractButton *> out;
        for (const char *name : names) {
            auto *button = main->Frame1->findChild<QAbstractButton *>(q(name));
            if (button && button->isVisibleTo(main.get()) && button->isEnabled())
                out << button;
        }
        return out;
    }

    // The commands tried: toolbar buttons and menu entries.
    QList<QAction *> commands() const
    {
        return {main->toolbarButton(FormMain::TSearch),
                main->toolbarButton(FormMain::TSaveFile),
                main->toolbarButton(FormMain::TSaveSet),
                main->toolbarButton(FormMain::TLoadSet),
                main->ZOLTabout,
                main->Terminal,
                main->Search};
    }
    // A command goes down: a toolbar button through its button, a menu entry under the mouse.
    void pressCommand(QAction *entry)
    {
        if (QWidget *button = main->Toolbar1->widgetForAction(entry)) {
            QMetaObject::invokeMethod(button, "pressed");
            return;
        }
        QMenu *menu = qobject_cast<QMenu *>(entry->parent());
        if (!menu)
            return;
        const QPointF at = menu->actionGeometry(entry).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
    }

    void closeTerminal()
    {
        if (FormFull_Screen::isLoaded())
            FormFull_Screen::instance()->unload();
    }

    static QByteArray readWorkbook()
    {
        QFile file(datalogger::memoryWorkbookPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeWorkbook(const QByteArray &bytes)
    {
        QFile file(datalogger::memoryWorkbookPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    static Write writeOfButton(const QAbstractButton *button)
    {
        return button->objectName() == QLatin1String("CmdMUpdate") ? Write::Update : Write::Clear;
    }

    void fire(const Event &e)
    {
        if (qEnvironmentVariableIsSet("ZOLT_INTERLEAVING_TRACE"))
            qInfo("event %s pick %d at line %d, page %s, action %d, busy %d, exchange %d, loop %d",
                  kindName(e.kind), e.pick, int(m_sent.size()), qPrintable(main->pageInView()),
                  int(main->runningAction()), int(main->actionsBusy()), int(main->transing),
                  int(main->PollingActive));
        if (m_endedAt >= 0)
            return;
        if (act(e))
            ++happened[e.kind];
    }

    // Carries the event out; false when it found nothing to act on.
    bool act(const Event &e)
    {
        switch (e.kind) {
        case Kind::NodeClick: {
            // The modules, and now and then a COM node.
            const int n = int(std::size(kModules));
            const int pick = e.pick % (n + 2);
            const QString key =
                pick < n ? kModules[pick].key() : protocol::comNodeKey(pick - n + 1);
            click(key);
            return true;
        }
        case Kind::Press: {
            const QList<QAbstractButton *> buttons = pressable();
            if (buttons.isEmpty())
                return false;
            QAbstractButton *button = buttons[e.pick % buttons.size()];
            notePress(writeOfButton(button));
            button->click();
            return true;
        }
        case Kind::PressDown: {
            // A press through the accessibility bus: down now, up a little later.
            const QList<QAbstractButton *> buttons = pressable();
            if (buttons.isEmpty())
                return false;
            m_down = buttons[e.pick % buttons.size()];
            notePress(writeOfButton(m_down));
            QMetaObject::invokeMethod(m_down, "pressed");
            return true;
        }
        case Kind::PressUp:
            if (QAbstractButton *up = std::exchange(m_down, nullptr); up && up->isEnabled()) {
                QMetaObject::invokeMethod(up, "clicked", Q_ARG(bool, false));
                return true;
            }
            return false;
        case Kind::Lamp: {
            // The output lamps of either row.
            QList<DIO *> lamps;
            for (const auto *row : {&main->DIOL, &main->DIOH}) {
                for (DIO *lamp : *row)
                    if (lamp->isVisibleTo(main.get()) && lamp->isEnabled() &&
                        lamp->Caption().startsWith(QLatin1String("DO")))
                        lamps << lamp;
            }
            if (lamps.isEmpty())
                return false;
            DIO *lamp = lamps[e.pick % lamps.size()];
            notePress(Write::Lamp);
            clickWidget(lamp);
            return true;
        }
        case Kind::Tab:
            if (!main->TabStrip1->isVisibleTo(main.get()) || !main->TabStrip1->isEnabled())
                return false;
            main->TabStrip1->setCurrentIndex(e.pick % main->TabStrip1->count());
            return true;
        case Kind::Tick:
            main->Timer1_Timer();
            return true;
        case Kind::Fault:
            lines.unplug(1 + e.pick % 2);
            return true;
        case Kind::Mend:
            lines.unplug(1, false);
            lines.unplug(2, false);
            return true;
        case Kind::Calibration:
            return pressOpener(visibleButtons({"CmdGZero", "CmdGSpan"}), kCalibrationPages, e.pick);
        case Kind::Led:
            return pressOpener(visibleButtons({"CmdLED"}), kLedPages, e.pick);
        case Kind::Command: {
            QAction *entry = commands()[e.pick % commands().size()];
            if (!entry->isEnabled())
                return false;
            entry->trigger();
            return true;
        }
        case Kind::CommandDown:
            m_commandDown = commands()[e.pick % commands().size()];
            pressCommand(m_commandDown);
            return true;
        case Kind::CommandUp:
            if (QAction *up = std::exchange(m_commandDown, nullptr); up && up->isEnabled()) {
                up->trigger();
                return true;
            }
            return false;
        case Kind::Expand: {
            // The expand box of a COM node, as the tree raises it.
            QTreeWidgetItem *com = node(protocol::comNodeKey(1 + e.pick % 2));
            com->setExpanded(!com->isExpanded());
            return true;
        }
        case Kind::Row: {
            QTreeWidget *list = main->ListView1;
            if (!list->isVisibleTo(main.get()) || list->topLevelItemCount() == 0) {
                // The port's list takes the place of the page, for a later one.
                QTreeWidgetItem *com = node(protocol::comNodeKey(1 + e.pick % 2));
                if (!com->isExpanded())
                    com->setExpanded(true);
                return false;
            }
            QTreeWidgetItem *row = list->topLevelItem(e.pick % list->topLevelItemCount());
            QMetaObject::invokeMethod(list, "itemClicked", Q_ARG(QTreeWidgetItem *, row),
                                      Q_ARG(int, 0));
            return true;
        }
        case Kind::Transfer: {
            const QList<QAbstractButton *> transfer = visibleButtons({"CmdTransferData"});
            if (transfer.isEmpty()) {
                // The data logger's operation tab, for a later one.
                if (main->PageKey() != kModules[kLogger].key())
                    click(kModules[kLogger].key());
                else if (main->TabStrip1->isVisibleTo(main.get()))
                    main->TabStrip1->setCurrentIndex(datalogger::kOperationTab);
                return false;
            }
            transfer.front()->click();
            return true;
        }
        case Kind::End:
            if (endFault(e.pick) && main->transing)
                ++endsInFaultedWaits;
            m_endedAt = qsizetype(m_sent.size());
            m_endClock = clock.nowMs();
            m_workbookAtEnd = readWorkbook();
            if (e.pick % 2 == 0)
                main->exit_Click();
            else
                main->close();
            return true;
        case Kind::Count:
            break;
        }
        return false;
    }

    // Presses one of the buttons that open a window; with none in view, brings up a page that
    // has them, for a later event.
    template <size_t N>
    bool pressOpener(const QList<QAbstractButton *> &openers, const int (&pages)[N], int pick)
    {
        if (openers.isEmpty()) {
            click(kModules[pages[size_t(pick) % N]].key());
            return false;
        }
        // Pressed while another action runs, the window opens once that is over.
        if (main->runningAction() != 0 && !FormCalibration::isLoaded() && !FormLED::isLoaded())
            m_openersPressedDuring.insert(main->runningAction());
        openers[pick % openers.size()]->click();
        return true;
    }

    void checkLines(QStringList *broken) const
    {
        std::map<std::pair<Write, QString>, int> writes;
        std::set<quint64> ended;
        for (size_t i = 0; i < m_sent.size(); ++i) {
            const SentLine &line = m_sent[i];
            const QString address = line.text.mid(1, 2);
            const auto module =
                std::find_if(std::begin(kModules), std::end(kModules), [&](const Module &m) {
                    return m.port == line.port && m.address2() == address;
                });
            if (module == std::end(kModules)) {
                *broken << QStringLiteral("%1 went to COM%2, where no module has that address")
                               .arg(line.text)
                               .arg(line.port);
                continue;
            }
            const Write write = writeOf(line.text);
            if (write != Write::None) {
                if (line.action == 0)
                    *broken << line.text + QStringLiteral(" was written outside any action");
                const int made = m_presses.count({write, module->key()})
                                     ? m_presses.at({write, module->key()})
                                     : 0;
                if (++writes[{write, module->key()}] > made)
                    *broken << QStringLiteral("%1 on COM%2 answers no press made on its page")
                                   .arg(line.text)
                                   .arg(line.port);
            }
            // An action's lines come together: once another's line (or the loop's) has come
            // after one of them, none of them comes again.
            if (i > 0 && m_sent[i - 1].action != line.action)
                ended.insert(m_sent[i - 1].action);
            if (line.action != 0 && ended.count(line.action))
                *broken << QStringLiteral("%1 of action %2 came after another action's")
                               .arg(line.text)
                               .arg(line.action);
        }
    }

    void checkPollsAgain(QStringList *broken)
    {
        const Module &m = kModules[0];
        const size_t before = m_sent.size();
        bool polled = false;
        QTimer stopper;
        stopper.setInterval(0);
        QObject::connect(&stopper, &QTimer::timeout, main.get(), [&] {
            for (size_t i = before; i < m_sent.size(); ++i)
                polled = polled || m_sent[i].action == 0;
            if (main->PollingActive && (polled || m_sent.size() > before + 200))
                main->StopPolling = true;
        });
        stopper.start();
        click(m.key());
        stopper.stop();
        if (!polled)
            *broken << QStringLiteral(
                           "a node click after the run polled nothing (busy %1, held %2, "
                           "halted %3, modal %4, page %5)")
                           .arg(main->actionsBusy())
                           .arg(main->pressesHeld())
                           .arg(main->PollingHalted)
                           .arg(platform::modalLevel())
                           .arg(main->PageKey());
        if (main->PollingActive)
            *broken << QStringLiteral("the loop did not end");
    }

    static constexpr size_t kRunaway = 20000; // lines: far more than a run's events cause
    AnsweringDialogs answering;
    std::map<int, std::unique_ptr<sim::Bus>> m_buses;
    std::vector<SentLine> m_sent;
    std::map<std::pair<Write, QString>, int> m_presses;
    QPointer<QAbstractButton> m_down;
    QPointer<QAction> m_commandDown;
    qsizetype m_endedAt = -1;    // lines sent when the program was told to end; -1: not
    qint64 m_endClock = 0;       // the clock then
    qint64 m_quietAfterEnd = -1; // the clock when every handler had returned after it
    QByteArray m_workbookAtEnd;
    std::optional<LoggerDataFolder> m_dataFolder;
    QString m_applicationName;                // the program's, given back when the test ends
    std::vector<Event> m_events;              // the run's events, in the order they come
    size_t m_next = 0;                        // the next of them to come
    std::set<quint64> m_openersPressedDuring; // actions during which an opener was pressed
    std::map<quint64, bool> m_loopAtStart;    // whether a loop ran when each action began
    quint64 m_loopInsideAction = 0;
    QString m_underBox;
    bool m_stopping = false;
    int m_pendingFires = 0; // events on their way from the event loop
};

int runsToMake()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("ZOLT_INTERLEAVING_RUNS", &ok);
    if (ok && asked > 0)
        return asked;
#if defined(__SANITIZE_ADDRESS__)
    return 60; // the sanitizer build runs several times slower; the normal build does the many
#else
    return 300;
#endif
}

TEST_F(ActionInterleaving, RandomMixesKeepOneActionAtATimeOnItsOwnNode)
{
    bool ok = false;
    const unsigned first = unsigned(qEnvironmentVariableIntValue("ZOLT_INTERLEAVING_SEED", &ok));
    const unsigned base = ok ? first : 1;
    const int runs = runsToMake();
    for (int i = 0; i < runs; ++i) {
        const unsigned seed = base + unsigned(i);
        QString failure;
        if (!run(seed, &failure)) {
            ADD_FAILURE() << "seed " << seed << " (ZOLT_INTERLEAVING_SEED=" << seed
                          << " ZOLT_INTERLEAVING_RUNS=1 repeats it):\n"
                          << failure.toStdString();
            return;
        }
    }
    if (qEnvironmentVariableIsSet("ZOLT_INTERLEAVING_TRACE")) {
        for (int k = 0; k < int(Kind::Count); ++k)
            qInfo("%s: %d", kindName(Kind(k)), happened[Kind(k)]);
        qInfo("calibration windows opened: %d, LED windows opened: %d, ends in a faulted wait: %d",
              windowsOpened[q("FormCalibration")], windowsOpened[q("FormLED")], endsInFaultedWaits);
    }
    // A kind of event that never found what it acts on tried nothing.
    if (runs < 40)
        return; // too few runs to ask it of every kind
    for (int k = 0; k < int(Kind::Count); ++k)
        EXPECT_GT(happened[Kind(k)], 0) << kindName(Kind(k)) << " never happened";
    for (const char *window : {"FormCalibration", "FormLED"})
        EXPECT_GT(windowsOpened[q(window)], 0) << window << " never opened";
    EXPECT_GT(endsInFaultedWaits, 0) << "the program never ended while an exchange waited";
}

} // namespace
