// One action at a time in the module windows, tried with random mixes of what a technician does
// while a window talks to its module: presses of its buttons and lamps (clicks as the window
// system delivers them), channel choices, wheel notches and arrow keys on its lists, typing into
// its boxes, clicks on its check boxes and options, poll ticks, a port that fails and comes
// back, and the close box, each at a random point of the window's exchanges, pauses and boxes,
// the module answering at once or late. Every run is seeded, and a failing run names its seed.
// Over the runs every kind of event must have happened in every window.
//
// After each run:
// - every command that writes to the module belongs to a press, in the order of the presses,
//   and is built from the window as it stood at that press (the channel, range or type, enable
//   state, typed values and lamp state it showed), whatever was chosen or typed after it;
// - nothing was sent once the window had closed;
// - the window is idle: no handler, exchange or poll runs, and nothing is held.

#include "WindowsFixture.h"
#include "support/WindowSystemInput.h"

#include "devicewindows/channels/AnalogWindow.h"
#include "devicewindows/channels/CachedChannelWindow.h"
#include "devicewindows/channels/FlaggedChannelWindow.h"
#include "devicewindows/channels/SettingFields.h"
#include "devicewindows/k348p/FormK348P.h"
#include "devicewindows/k366/FormK366.h"
#include "devicewindows/k383/FormK383.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "protocol/CodeTables.h"
#include "protocol/K366Codes.h"
#include "simulator/line/SimLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <map>
#include <random>

namespace {

// Answers every box with OK after letting window messages run once, so that presses reach the
// window under a box as under a real one; a modal window (the K366's trim dialog) stands for
// one run of messages and is then closed.
class AnsweringDialogs : public platform::Dialogs
{
public:
    platform::MsgResult msgBox(const QString &, platform::MsgButtons, platform::MsgIcon,
                               const QString &, const QString &) override
    {
        QCoreApplication::processEvents();
        return platform::MsgResult::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void showModal(QDialog &dialog) override
    {
        QCoreApplication::processEvents();
        if (auto *form = qobject_cast<platform::Form *>(&dialog))
            form->unload();
    }
};

const char *const kModels[] = {"K343P", "K348P", "K357", "K331", "K366", "K383"};

// What a write to the module may be, given the window as a press found it.
using Accepts = std::function<bool(const QString &line)>;

struct Press
{
    QString what;
    Accepts accepts;
};

bool isWrite(const QString &line)
{
    static const QRegularExpression writes(QStringLiteral(
        "^(%|\\$..(5|7C|X|9|0C|1C|NC|OC|G|AC|PC|QC)|#..(C|SC|EC)|#..00[0-9A-F]{2}$)"));
    return writes.match(line).hasMatch();
}

// The line after its lead character and address.
QString body(const QString &line)
{
    return line.mid(3);
}

bool sameNumber(const QString &sent, const QString &typed)
{
    const std::optional<protocol::TypedNumber> number = protocol::parseTypedNumber(typed);
    bool ok = false;
    const double value = sent.toDouble(&ok);
    return number && ok && qAbs(value - number->value) < 1e-9;
}

class WindowInterleaving : public WindowsFixture
{
protected:
    enum class Kind { Press, Choose, Wheel, Key, Type, Toggle, Tick, Fault, Mend, Close, Count };
    static const char *kindName(Kind kind)
    {
        static const char *const names[] = {
            "press", "channel choice", "wheel notch", "arrow key", "typing", "check box or option",
            "tick",  "port fault",     "port mended", "close box"};
        return names[int(kind)];
    }
    struct Event
    {
        int trigger; // fired once the module has received this many lines (or all is quiet)
        Kind kind;
        int pick;
    };

    void SetUp() override
    {
        WindowsFixture::SetUp();
        platform::setDialogs(&answering);
    }
    void TearDown() override
    {
        platform::setDialogs(&dialogs);
        WindowsFixture::TearDown();
    }

    // The kinds of event that found what they act on, per model, over the runs so far.
    std::map<QString, std::map<Kind, int>> happened;

    bool run(unsigned seed, QString *failure)
    {
        std::mt19937 random(seed);
        const auto below = [&random](int n) {
            return int(random() % unsigned(n));
        };
        const QString model = q(kModels[seed % std::size(kModels)]);
        bus.setLatencyMs(std::array{1, 20, 60}[size_t(below(3))]);
        addModule(model, 1);
        m_lines.clear();
        m_presses.clear();
        bus.setByteTap([this](const QByteArray &waiting, qint64, int,
                              std::vector<sim::Output> &) -> std::optional<qsizetype> {
            const qsizetype end = waiting.indexOf('\r');
            if (end >= 0)
                m_lines.push_back({QString::fromLatin1(waiting.left(end)), m_w && m_w->loaded()});
            return std::nullopt;
        });
        m_w = open<DedicatedWindow>(moduleKey(model, 1));
        m_w->show();
        m_w->activateWindow();
        QApplication::setActiveWindow(m_w);
        QCoreApplication::processEvents();
        watchPresses();
        m_lines.clear();

        std::vector<Event> events;
        const int count = 6 + below(16);
        for (int i = 0; i < count; ++i) {
            const int r = below(100);
            const Kind kind = r < 30   ? Kind::Press
                              : r < 40 ? Kind::Choose
                              : r < 52 ? Kind::Wheel
                              : r < 62 ? Kind::Key
                              : r < 74 ? Kind::Type
                              : r < 80 ? Kind::Toggle
                              : r < 90 ? Kind::Tick
                                       : Kind::Fault;
            events.push_back({below(60), kind, below(1000)});
            if (kind == Kind::Fault)
                events.push_back({events.back().trigger + below(30), Kind::Mend, 0});
        }
        if (below(5) == 0)
            events.push_back({below(70), Kind::Close, 0});
        std::stable_sort(events.begin(), events.end(),
                         [](const Event &a, const Event &b) { return a.trigger < b.trigger; });

        // The events come from the event loop, wherever window messages run: inside an
        // exchange's wait, a pause, a box, or the idle window.
        size_t next = 0;
        int pending = 0;
        size_t linesAtLastTick = size_t(-1);
        int idleTicks = 0;
        QTimer driver;
        driver.setInterval(0);
        QObject::connect(&driver, &QTimer::timeout, m_w, [&] {
            idleTicks = m_lines.size() == linesAtLastTick ? idleTicks + 1 : 0;
            linesAtLastTick = m_lines.size();
            if (next == events.size() || m_lines.size() > kRunaway)
                return;
            if (size_t(events[next].trigger) > m_lines.size() && idleTicks < 3)
                return;
            ++pending;
            QMetaObject::invokeMethod(
                m_w,
                [&, e = events[next++]] {
                    --pending;
                    fire(model, e, below);
                },
                Qt::QueuedConnection);
        });
        driver.start();
        m_w->tmrTimer_Timer();
        for (int pass = 0; pass < 20000; ++pass) {
            QCoreApplication::processEvents();
            if (next == events.size() && pending == 0 && (!m_w->loaded() || m_w->idle()))
                break;
            if (m_lines.size() > kRunaway)
                break;
        }
        driver.stop();
        lines.unplug(1, false);
        // What a press left to be carried out comes now.
        for (int pass = 0; pass < 200 && m_w->loaded() && !m_w->idle(); ++pass)
            QCoreApplication::processEvents();

        QStringList broken;
        if (m_lines.size() > kRunaway)
            broken << QStringLiteral("the run went on and on");
        if (m_w->loaded() && !m_w->idle())
            broken << QStringLiteral("the window is not idle (busy %1, talking %2)")
                          .arg(m_w->Busy)
                          .arg(m_w->portInUse());
        checkLines(&broken);

        bus.setByteTap({});
        m_w->unload();
        QCoreApplication::processEvents();
        // An Update may have moved the module to another address.
        for (int address = 0; address < 256; ++address) {
            if (sim::Module *module = bus.module(address))
                bus.removeModule(*module);
        }
        bus.clearLog();
        if (broken.isEmpty())
            return true;
        QStringList wire;
        for (const Line &line : m_lines)
            wire << line.text + (line.whileOpen ? QString() : QStringLiteral("(closed)"));
        QStringList presses;
        for (const Press &press : m_presses)
            presses << press.what;
        *failure = QStringLiteral("%1 at %2 ms: ").arg(model).arg(bus.latencyMs()) +
                   broken.join(u'\n') + QStringLiteral("\npresses: ") + presses.join(u' ') +
                   QStringLiteral("\nwire: ") + wire.join(u' ');
        return false;
    }

private:
    static constexpr size_t kRunaway = 4000;

    struct Line
    {
        QString text;
        bool whileOpen;
    };

    template <typename Below> void fire(const QString &model, const Event &e, Below &below)
    {
        DedicatedWindow *w = m_w;
        if (!w->loaded() && e.kind != Kind::Mend)
            return;
        const auto note = [&] {
            ++happened[model][e.kind];
        };
        const auto pick = [&e](const auto &list) {
            return list.at(qsizetype(e.pick) % list.size());
        };
        switch (e.kind) {
        case Kind::Press: {
            QList<QWidget *> targets;
            for (QPushButton *button : w->findChildren<QPushButton *>()) {
                if (button->isVisible() && button->isEnabled() &&
                    button->objectName() != QLatin1String("cmdExit"))
                    targets << button;
            }
            for (DIO *lamp : w->findChildren<DIO *>()) {
                if (lamp->isVisible() && lamp->isEnabled() &&
                    lamp->Caption().startsWith(QLatin1String("DO")))
                    targets << lamp;
            }
            if (!targets.isEmpty() && windowsystem::queueClick(pick(targets)))
                note();
            break;
        }
        case Kind::Choose: {
            // An entry picked from a list's pop-up: the channel list where the window has one.
            QList<QComboBox *> lists = usableLists(w);
            if (auto *analog = qobject_cast<AnalogWindow *>(w))
                lists = {analog->cboChannel};
            if (lists.isEmpty())
                break;
            QComboBox *list = pick(lists);
            const int index = below(int(list->count()));
            list->setCurrentIndex(index);
            emit list->activated(index);
            note();
            break;
        }
        case Kind::Wheel:
        case Kind::Key: {
            const QList<QComboBox *> lists = usableLists(w);
            if (lists.isEmpty())
                break;
            QComboBox *list = pick(lists);
            const bool down = below(2) == 0;
            bool queued = false;
            if (e.kind == Kind::Wheel) {
                queued = windowsystem::queueWheel(list, down ? 1 : -1);
            } else {
                list->setFocus();
                queued =
                    windowsystem::queueKey(w->windowHandle(), down ? Qt::Key_Down : Qt::Key_Up);
            }
            if (queued)
                note();
            break;
        }
        case Kind::Type: {
            QList<QLineEdit *> boxes;
            for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
                if (box->isVisible() && box->isEnabled() && !box->isReadOnly())
                    boxes << box;
            }
            static const char *const texts[] = {"5", "12", "300", "7.5", "-1.25", "", "a1", "0"};
            if (!boxes.isEmpty()) {
                pick(boxes)->setText(q(texts[below(int(std::size(texts)))]));
                note();
            }
            break;
        }
        case Kind::Toggle: {
            QList<QWidget *> options;
            for (QAbstractButton *option : w->findChildren<QAbstractButton *>()) {
                if ((qobject_cast<QCheckBox *>(option) || qobject_cast<QRadioButton *>(option)) &&
                    option->isVisible() && option->isEnabled())
                    options << option;
            }
            if (!options.isEmpty() && windowsystem::queueClick(pick(options)))
                note();
            break;
        }
        case Kind::Tick:
            w->tmrTimer_Timer();
            note();
            break;
        case Kind::Fault:
            lines.unplug(1);
            note();
            break;
        case Kind::Mend:
            lines.unplug(1, false);
            note();
            break;
        case Kind::Close:
            if (windowsystem::queueCloseRequest(w->windowHandle()))
                note();
            break;
        case Kind::Count:
            break;
        }
    }

    static QList<QComboBox *> usableLists(DedicatedWindow *w)
    {
        QList<QComboBox *> lists;
        for (QComboBox *list : w->findChildren<QComboBox *>()) {
            if (list->isVisible() && list->isEnabled() && list->count() > 1)
                lists << list;
        }
        return lists;
    }

    // Every press of a button or an output lamp notes, as it goes down, what the window shows.
    void watchPresses()
    {
        for (QPushButton *button : m_w->findChildren<QPushButton *>()) {
            QObject::connect(button, &QPushButton::pressed, m_w, [this, button] {
                m_presses.push_back({button->objectName(), accepts(button)});
            });
        }
        for (DIO *lamp : m_w->findChildren<DIO *>()) {
            QObject::connect(lamp, &DIO::clickBegins, m_w, [this, lamp] {
                // The lamp toggles after this signal: the click asks for the other state.
                const bool wanted = !lamp->value();
                const int bit = lamp->objectName().section(u'_', 1).toInt();
                m_presses.push_back({lamp->objectName(), [wanted, bit](const QString &line) {
                                         bool ok = false;
                                         const uint byte = body(line).mid(2).toUInt(&ok, 16);
                                         return line.startsWith(u'#') && body(line).size() == 4 &&
                                                ok && bool((byte >> bit) & 1) == wanted;
                                     }});
            });
        }
    }

    // What the press of `button` may write, from the window as it stands now.
    Accepts accepts(QPushButton *button) const
    {
        const QString name = button->objectName();
        DedicatedWindow *w = m_w;
        if (button == w->cmdGeneralUpdate)
            return generalUpdate();
        if (auto *analog = qobject_cast<AnalogWindow *>(w)) {
            const int c = analog->cboChannel->currentIndex();
            if (button == analog->cmdChannelUpdate) {
                const int r = analog->cboRange->currentIndex();
                const QString range =
                    r >= 0 ? analog->channels().ranges[size_t(r)].codeText() : QString();
                int enable = -1; // the enable state shown: 1, 0, or -1 for none
                if (auto *flagged = qobject_cast<FlaggedChannelWindow *>(w))
                    enable = flagged->chkChannel->isChecked() ? 1 : 0;
                else if (auto *cached = qobject_cast<CachedChannelWindow *>(w))
                    enable = cached->chkEnable[0]->isChecked()   ? 1
                             : cached->chkEnable[1]->isChecked() ? 0
                                                                 : -1;
                return [c, range, enable](const QString &line) {
                    if (!line.startsWith(u'$'))
                        return false;
                    if (body(line) == QStringLiteral("7C%1R").arg(c) + range)
                        return true;
                    bool ok = false;
                    const uint byte = body(line).mid(1).toUInt(&ok, 16);
                    return body(line).startsWith(u'5') && ok && enable >= 0 &&
                           int((byte >> c) & 1) == enable;
                };
            }
            const QChar letter = button == analog->cmdSpan   ? u'0'
                                 : button == analog->cmdZero ? u'1'
                                                             : u'N';
            return [c, letter](const QString &line) {
                return line.startsWith(u'$') && body(line) == letter + QStringLiteral("C%1").arg(c);
            };
        }
        if (auto *k366 = qobject_cast<FormK366 *>(w)) {
            if (button == k366->Command7) {
                std::array<QString, FormK366::kChannels> types, startup, stop;
                std::array<bool, FormK366::kChannels> inputs{};
                for (int i = 0; i < FormK366::kChannels; ++i) {
                    const int t = k366->cboRange[i]->currentIndex();
                    if (t >= 0)
                        types[size_t(i)] =
                            protocol::toQString(protocol::kK366OutputTypeTable[size_t(t)].code);
                    startup[size_t(i)] = k366->StartupValue[i]->text();
                    stop[size_t(i)] = k366->StopValue[i]->text();
                    inputs[size_t(i)] = k366->Check1[i]->isChecked();
                }
                return [=](const QString &line) {
                    const QString b = body(line);
                    const int i = b.mid(2, 1).toInt();
                    if (i < 0 || i >= FormK366::kChannels || b.size() < 3)
                        return false;
                    if (line.startsWith(u'$') && b.startsWith(QLatin1String("7C")))
                        return b == QStringLiteral("7C%1R").arg(i) + types[size_t(i)];
                    if (line.startsWith(u'$') && b.startsWith(QLatin1String("AC")))
                        return b == QStringLiteral("AC%1%2").arg(i).arg(inputs[size_t(i)]);
                    if (line.startsWith(u'#') && b.startsWith(QLatin1String("SC")))
                        return sameNumber(b.mid(3), startup[size_t(i)]);
                    if (line.startsWith(u'#') && b.startsWith(QLatin1String("EC")))
                        return sameNumber(b.mid(3), stop[size_t(i)]);
                    return false;
                };
            }
            if (button == k366->Command2) {
                const int ch = k366->ChannelOut->currentIndex();
                const QString typed = k366->Directdata->text();
                return [ch, typed](const QString &line) {
                    return line.startsWith(u'#') &&
                           body(line).startsWith(QStringLiteral("C%1").arg(ch)) &&
                           sameNumber(body(line).mid(2), typed);
                };
            }
            const int i = k366->ChannelCal->currentIndex();
            if (button == k366->Command4 || button == k366->Command5) {
                const QChar letter = button == k366->Command4 ? u'P' : u'Q';
                return [i, letter](const QString &line) {
                    return line.startsWith(u'$') &&
                           body(line) == letter + QStringLiteral("C%1").arg(i);
                };
            }
            if (button == k366->Command1 || button == k366->Command3) {
                const bool twenty = button == k366->Command3;
                return [i, twenty](const QString &line) {
                    const QString b = body(line);
                    if (line.startsWith(u'#'))
                        return b ==
                               QStringLiteral("C%1").arg(i) +
                                   (twenty ? QLatin1String("+20.000") : QLatin1String("+04.000"));
                    return b == QLatin1String("G") ||
                           b == (twenty ? u'O' : u'N') + QStringLiteral("C%1").arg(i);
                };
            }
        }
        Q_UNUSED(name);
        return [](const QString &) {
            return false;
        }; // a press that writes nothing
    }

    // The General Setting frame's Update: the configuration command with the new address, baud
    // rate and checksum use shown, the watchdog and the cold-junction offset as typed.
    Accepts generalUpdate() const
    {
        DedicatedWindow *w = m_w;
        const std::optional<qint64> address = protocol::parseDecimalText(w->txtNewAddress->text());
        const std::optional<QString> baud =
            protocol::encodeBaudCode(w->cboBaudRate->currentIndex());
        const bool checksum = w->chkChecksum->isChecked();
        std::optional<QString> type;
        if (auto *k348 = qobject_cast<FormK348P *>(w)) {
            const int t = k348->cboAllChannelRange->currentIndex();
            if (t >= 0)
                type = devicewindows::k348pAllChannelRanges()[size_t(t)].codeText();
        }
        const QString watchdogText = w->txtNewWDT ? w->txtNewWDT->text() : QString();
        std::optional<QString> watchdog = devicewindows::watchdogField(watchdogText);
        const auto *analog = qobject_cast<AnalogWindow *>(w);
        const std::optional<QString> offset =
            analog && analog->txtNewCJC ? devicewindows::cjcOffsetField(analog->txtNewCJC->text())
                                        : std::nullopt;
        return [=](const QString &line) {
            if (line.startsWith(u'%')) {
                bool ok = false;
                const uint format = line.mid(9, 2).toUInt(&ok, 16);
                return address && *address <= 255 &&
                       line.mid(3, 2) == protocol::addressText(int(*address)) && baud &&
                       line.mid(7, 2) == *baud && ok && bool(format & 0x40) == checksum &&
                       (!type || line.mid(5, 2).compare(*type, Qt::CaseInsensitive) == 0);
            }
            const QString b = body(line);
            if (b.startsWith(u'X'))
                return watchdog && b.mid(1) == *watchdog;
            if (b.startsWith(u'9'))
                return offset && b.mid(1) == *offset;
            return false;
        };
    }

    // Each write belongs to a press made no earlier than the press of the write before it, and
    // that press's window accepts it; nothing went out once the window had closed.
    void checkLines(QStringList *broken) const
    {
        size_t press = 0;
        for (const Line &line : m_lines) {
            if (!line.whileOpen) {
                *broken << line.text + QStringLiteral(" went out after the window closed");
                return;
            }
            if (!isWrite(line.text))
                continue;
            size_t p = press;
            while (p < m_presses.size() && !m_presses[p].accepts(line.text))
                ++p;
            if (p == m_presses.size()) {
                *broken << line.text + QStringLiteral(" is built from no press as it was made");
                return;
            }
            press = p;
        }
    }

    AnsweringDialogs answering;
    DedicatedWindow *m_w = nullptr;
    std::vector<Line> m_lines;
    std::vector<Press> m_presses;
};

TEST_F(WindowInterleaving, EveryActionActsOnTheWindowAsItWasPressed)
{
    constexpr unsigned kRuns = 240;
    const unsigned first = unsigned(testing::UnitTest::GetInstance()->random_seed());
    for (unsigned i = 0; i < kRuns; ++i) {
        const unsigned seed = first * 1000 + i;
        QString failure;
        if (!run(seed, &failure)) {
            ADD_FAILURE() << "seed " << seed << ": " << qPrintable(failure);
            return;
        }
    }
    for (const char *model : kModels) {
        const std::map<Kind, int> &kinds = happened[q(model)];
        for (int k = 0; k < int(Kind::Count); ++k) {
            const Kind kind = Kind(k);
            // The digital window has no list, check box or option that a user can change
            // outside the INIT state.
            const bool listOrOption = kind == Kind::Choose || kind == Kind::Wheel ||
                                      kind == Kind::Key || kind == Kind::Toggle;
            if (listOrOption && q(model) == QLatin1String("K383"))
                continue;
            EXPECT_GT(kinds.count(kind) ? kinds.at(kind) : 0, 0)
                << model << ": no " << kindName(kind) << " happened";
        }
    }
}

} // namespace
