// The main window's presses: each begins its action through the window's one holder, and a
// press held meanwhile keeps what it acts on (the page it was made on, or a node of the tree).

#include "app/FormMain.h"
#include "pages/DeviceReads.h"
#include "protocol/NodeKey.h"
#include "widgets/DIO.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The property in which a page's button or lamp keeps the pages it went down on.
constexpr char kPressPage[] = "zoltPressPage";

// A menu's entry is chosen with the mouse when the button comes up on it: the command acts on
// what was in view when the button went down. A press that comes up anywhere else (below the
// menu, on a disabled entry or a separator) or whose menu closes while the button is held
// (Escape, a key that chose an entry) chose nothing and keeps nothing. A press dragged to
// another entry and let go there chose that one. A disabled entry, a separator or a submenu's
// entry is not chosen by a press and notes nothing.
class MenuPressFilter : public QObject
{
public:
    struct Notes
    {
        std::function<void(QAction *)> pressed;          // the button went down on the entry
        std::function<void(QAction *, QAction *)> letGo; // it came up, on an entry or on none
    };

    MenuPressFilter(QMenu *menu, Notes notes)
        : QObject(menu), m_menu(menu), m_notes(std::move(notes))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            letGo(nullptr);
            m_down = choosable(event);
            if (m_down)
                m_notes.pressed(m_down);
            break;
        case QEvent::MouseButtonRelease:
            // Seen before the menu reads it: the menu then closes and fires the entry.
            letGo(choosable(event));
            break;
        case QEvent::Hide:
            letGo(nullptr);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void letGo(QAction *on)
    {
        if (QAction *down = std::exchange(m_down, nullptr))
            m_notes.letGo(down, on);
    }
    // The entry under the mouse, if a press can choose it.
    QAction *choosable(QEvent *event) const
    {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        for (QAction *entry : m_menu->actions()) {
            if (entry->isVisible() && m_menu->actionGeometry(entry).contains(at)) {
                const bool chosen = entry->isEnabled() && !entry->isSeparator() && !entry->menu();
                return chosen ? entry : nullptr;
            }
        }
        return nullptr;
    }

    QMenu *m_menu;
    Notes m_notes;
    QAction *m_down = nullptr; // the entry the button went down on, while it is held
};

// A button let go outside itself comes up without a click; let go there without the mouse
// having moved off it first, it does not even say it came up: its release is watched.
class ReleaseWatch : public QObject
{
public:
    ReleaseWatch(QObject *button, std::function<void()> released)
        : QObject(button), m_released(std::move(released))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_released();
        return false;
    }

private:
    std::function<void()> m_released;
};

} // namespace

void FormMain::notePressPage(QObject *source)
{
    QStringList down = source->property(kPressPage).toStringList();
    down.append(pageInView());
    // A press let go outside the button never clicks: a few are plenty to keep.
    constexpr qsizetype kKept = 4;
    source->setProperty(kPressPage, down.mid(std::max<qsizetype>(0, down.size() - kKept)));
}

void FormMain::notePressPages()
{
    // A button clicks when it comes up, which for a press through the accessibility bus is a
    // tenth of a second after it went down: a node click in between must not give it the page
    // that click builds. A mouse click can come and go on the same button meanwhile, so each
    // click takes the page of the latest press still down.
    for (QAbstractButton *button : Frame1->findChildren<QAbstractButton *>())
        connect(button, &QAbstractButton::pressed, this, [this, button] { notePressPage(button); });
    // A lamp raises its click after it has let pending messages run once: its page is the one
    // it was clicked on, before them.
    for (DIO *lamp : Frame1->findChildren<DIO *>())
        connect(lamp, &DIO::clickBegins, this, [this, lamp] { notePressPage(lamp); });
}

void FormMain::connectLamp(DIO *lamp, std::function<void()> handler)
{
    commlink::connectLampClick(
        m_heldPresses, this, lamp,
        [this](std::function<void()> again) { return beginPress(std::move(again)); },
        std::move(handler),
        [](const DIO *l) { return l->Caption().startsWith(QLatin1String("DO")); });
}

void FormMain::noteCommandPresses()
{
    // A toolbar button is chosen when it comes up (a tenth of a second late through the
    // accessibility bus), a menu entry when the mouse button comes up on it: what the command
    // acts on is taken when it went down.
    const auto note = [this](QAction *entry) {
        m_commandPresses.insert(entry, {commandPressNow(), ++m_commandPressesNoted});
    };
    // The press has come up. If it chose its command, the command fires before the event loop
    // runs again (a button clicks after it comes up; a menu closes, then fires the entry) and
    // takes the note; otherwise the note goes then, and the command, fired later by a key or
    // the accessibility bus, acts on what it is fired on.
    const auto cameUp = [this](QAction *entry) {
        const auto noted = m_commandPresses.constFind(entry);
        if (noted == m_commandPresses.cend())
            return;
        QTimer::singleShot(0, this, [this, entry, press = noted->press] {
            const auto still = m_commandPresses.find(entry);
            if (still != m_commandPresses.end() && still->press == press)
                m_commandPresses.erase(still);
        });
    };
    for (QAction *entry : Toolbar1->actions()) {
        auto *button = qobject_cast<QAbstractButton *>(Toolbar1->widgetForAction(entry));
        if (!button)
            continue;
        connect(button, &QAbstractButton::pressed, this, [note, entry] { note(entry); });
        connect(button, &QAbstractButton::released, this, [cameUp, entry] { cameUp(entry); });
        button->installEventFilter(new ReleaseWatch(button, [cameUp, entry] { cameUp(entry); }));
    }
    const auto letGo = [this, cameUp](QAction *down, QAction *on) {
        if (!on) {
            m_commandPresses.remove(down);
            return;
        }
        if (on != down && m_commandPresses.contains(down))
            m_commandPresses.insert(on, m_commandPresses.take(down));
        cameUp(on);
    };
    for (QMenu *menu : {File, Tools, Help, COM, ZOLTModule})
        menu->installEventFilter(new MenuPressFilter(menu, {note, letGo}));
}

FormMain::CommandPress FormMain::commandPressNow() const
{
    return {pageInView(), platform::TreeView::key(TreeView1->selectedNode()), PopFormComPort};
}

void FormMain::runCommand(QAction *entry, void (FormMain::*handler)())
{
    const CommandPress made =
        m_commandPresses.contains(entry) ? m_commandPresses.take(entry).made : commandPressNow();
    const QScopedValueRollback asPressed(m_command, std::optional<CommandPress>(made));
    (this->*handler)();
}

QString FormMain::commandNode() const
{
    // The node as it is keyed now: a new address given since the press keeps it the same node.
    return TreeView1->keyNow(m_command.value_or(commandPressNow()).node);
}

int FormMain::commandComPort() const
{
    return m_command.value_or(commandPressNow()).comPort;
}

QString FormMain::pageOfPress() const
{
    if (QObject *source = sender()) {
        QStringList down = source->property(kPressPage).toStringList();
        if (!down.isEmpty()) {
            const QString page = down.takeLast();
            source->setProperty(kPressPage, down);
            return page;
        }
    }
    if (m_command)
        return m_command->page;
    return pageInView();
}

commlink::Action FormMain::beginAction(std::function<void()> carryOut, int port)
{
    // The press's moment, as far as the user's changes go: a held press carries its own. A call
    // from the running action's own code is no press, and keeps the moment of that action's.
    commlink::UserChanges::Press press = m_pageChanges.press(actionCodeRuns(), std::move(carryOut));
    commlink::Action action = m_heldPresses.begin(std::move(press.carryOut), port);
    if (action)
        m_pageChanges.begun(press);
    return action;
}

bool FormMain::pressPageInView(const QString &page) const
{
    // An Update that gives the module a new address gives its node and page a new key: the
    // page is the same, and so is its module, at its new address.
    return pageInView() == TreeView1->keyNow(page);
}

commlink::Action FormMain::beginPress(std::function<void()> again)
{
    // Once another page is built, the controls the press was made on and their module are
    // gone: it has nothing left to act on.
    const QString page = pageOfPress();
    commlink::Action action = beginAction(
        [this, page, again = std::move(again)] {
            if (pressPageInView(page))
                again();
        },
        protocol::NodeKey(page).port());
    if (action && !pressPageInView(page))
        return {}; // a button that went down on a page replaced before it came up
    return action;
}

commlink::Action FormMain::beginNodeCommand(const QString &key, std::function<void()> again)
{
    return beginAction(std::move(again), protocol::NodeKey(key).port());
}

commlink::Action FormMain::beginPortCommand(int port, std::function<void()> again)
{
    return beginAction(std::move(again), port);
}

// ---------------------------------------------------------------------------------------------
// The user's changes of the page

bool FormMain::pageChangeByUser() const
{
    // The live-data loop is no action, but what it writes comes before or after a press's
    // action, never between the press and its action: a press held in one of its exchanges is
    // carried out at the loop's message point right after that exchange.
    return !actionCodeRuns();
}

bool FormMain::mayFill(const QObject *control) const
{
    return pageChangeByUser() || m_userChangesHeldBack || !m_pageChanges.changedSincePress(control);
}

void FormMain::watchPageChanges()
{
    commlink::watchControlChanges(this, Frame1,
                                  [this](QObject *control) { notePageChange(control); });
    const auto pressControls = [this](const auto &controls) {
        for (const QObject *control : controls)
            m_pressControls.append(control);
    };
    pressControls(OptionFSel);
    pressControls(OptionCch0S);
    pressControls(OptionMOmode);
    pressControls(OptionLED);
    pressControls(CheckAI);
    m_pressControls.append({CheckFilter, Slider1});
}

namespace {

QVariant shownValue(const QObject *control)
{
    if (const auto *box = qobject_cast<const QLineEdit *>(control))
        return box->text();
    if (const auto *list = qobject_cast<const QComboBox *>(control))
        return list->currentText();
    if (const auto *check = qobject_cast<const QCheckBox *>(control))
        return FormMain::checkValue(check->checkState());
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->isChecked();
    if (const auto *slider = qobject_cast<const QAbstractSlider *>(control))
        return slider->value();
    return {};
}

// Shows `value` in the control, where it differs from what the control shows; a list's entry
// by its text, where the list still offers it, and no entry for a list left without a choice.
void showValue(QObject *control, const QVariant &value)
{
    if (value == shownValue(control))
        return;
    if (auto *box = qobject_cast<QLineEdit *>(control)) {
        box->setText(value.toString());
    } else if (auto *list = qobject_cast<QComboBox *>(control)) {
        const QString text = value.toString();
        const int entry = text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly);
        if (entry >= 0 || text.isEmpty())
            list->setCurrentIndex(entry);
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        check->setCheckState(Qt::CheckState(value.toInt()));
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        // An option is chosen by selecting it; the one it took over from goes by itself.
        if (value.toBool())
            button->setChecked(true);
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(control)) {
        slider->setValue(value.toInt());
    }
}

} // namespace

namespace {

// What a control of a frame shows; for a list also its place and length, so that a choice the
// list no longer offers by its text (a slew rate in volts where the module's output now takes
// milliamperes) can go back to the same place of a list as long, whose places hold the same
// codes.
QVariant frameValue(const QObject *control)
{
    if (const auto *list = qobject_cast<const QComboBox *>(control))
        return FormMain::listValue(list, list->currentIndex());
    return shownValue(control);
}

// The entry of `values` that holds what `control` showed.
template <typename Values> auto entryOf(Values &values, const QObject *control)
{
    return std::find_if(values.begin(), values.end(),
                        [control](const auto &c) { return c.first == control; });
}

void showFrameValue(QObject *control, const QVariant &value)
{
    auto *list = qobject_cast<QComboBox *>(control);
    if (!list) {
        showValue(control, value);
        return;
    }
    const QVariantList chosen = value.toList();
    if (chosen.size() != 3)
        return;
    const QString text = chosen[0].toString();
    const int index = chosen[1].toInt();
    int entry = text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly);
    if (entry < 0 && !text.isEmpty() && chosen[2].toInt() == list->count())
        entry = index;
    if (entry >= 0 || text.isEmpty())
        list->setCurrentIndex(entry);
}

} // namespace

FormMain::ControlValues FormMain::controlValues(std::initializer_list<const QObject *> controls)
{
    ControlValues values;
    for (const QObject *control : controls)
        values.append({control, frameValue(control)});
    return values;
}

FormMain::ControlValues FormMain::generalValues() const
{
    // The address first, then each range before the lists it lays out (a counter's input mode
    // fills its gate list, an output range its slew rates).
    return controlValues({TextAddress, CmbRange, CmbSRange, CmbDataFormat, CmbSFormat, CmbSlowRate,
                          CmbSTimeSlewRate, CmbBaudrate, CheckChecksum});
}

QVariant FormMain::checkValue(Qt::CheckState state)
{
    return int(state);
}

QVariant FormMain::listValue(const QComboBox *list, int entry)
{
    const bool listed = entry >= 0 && entry < list->count();
    return QVariantList{listed ? list->itemText(entry) : QString(), listed ? entry : -1,
                        list->count()};
}

bool FormMain::metPortError(const std::function<void()> &exchanges)
{
    const quint32 before = m_portErrorsMet;
    exchanges();
    return m_portErrorsMet != before;
}

void FormMain::noteAsRead(FrameAsRead &frame, const ControlValues &values)
{
    for (const auto &[control, value] : values) {
        const auto noted = entryOf(frame.shown, control);
        if (noted != frame.shown.end())
            noted->second = value;
        else
            frame.shown.append({control, value});
    }
}

void FormMain::fillControls(const ControlValues &values)
{
    for (const auto &[control, value] : values) {
        if (mayFill(control))
            showFrameValue(const_cast<QObject *>(control), value);
    }
}

FormMain::FrameKnown
FormMain::knowFrameAsRead(FrameAsRead PageOutputs::*frame, pages::DeviceReads &device,
                          const ControlValues &atPress,
                          const std::function<void(const protocol::Reply &)> &showModule,
                          const std::function<void()> &takeFrame)
{
    // A page built again starts from nothing: what it read before is kept here.
    const FrameAsRead before = pageOutputs.*frame;
    if (before.reads.isEmpty() || before.known)
        return FrameKnown::AsRead;
    // The address the reply names is the one asked (a module moved by the page's own Update
    // names its new one): the settings are what follows it.
    const auto settingsOf = [](const QString &reply) {
        return reply.left(1) + reply.mid(3);
    };
    std::optional<protocol::Reply> changed;
    for (const FrameRead &read : before.reads) {
        const std::optional<protocol::Reply> held = device.read(read.lead, read.body);
        if (device.portFailed())
            return FrameKnown::PortFailed;
        if (!held)
            return FrameKnown::Unknown;
        if (settingsOf(held->text()) != settingsOf(read.reply)) {
            changed = held;
            break;
        }
    }
    if (!changed) {
        (pageOutputs.*frame).known = true;
        return FrameKnown::AsRead;
    }
    // A port fault in the page built again: its one box has been shown, and the Update has
    // nothing left to build on. The user's changes stay on the page all the same.
    const bool portFailed = metPortError([&] {
        const QScopedValueRollback showingModule(m_userChangesHeldBack, true);
        showModule(*changed);
    });
    // The user's changes before the press: a control that showed at the press other than the
    // read had left in it.
    for (const auto &[control, value] : atPress) {
        const auto read = entryOf(before.shown, control);
        if (read != before.shown.cend() && read->second != value)
            showFrameValue(const_cast<QObject *>(control), value);
    }
    takeFrame();
    putBackUserChanges();
    return portFailed ? FrameKnown::PortFailed : FrameKnown::ReadAgain;
}

void FormMain::notePageChange(QObject *control)
{
    if (!pageChangeByUser())
        return;
    m_pageChanges.changed(control);
    // A box's key rule marks a value typed before the box takes the key: the mark is there now.
    m_userValues.insert(control, {shownValue(control), controlTag(control) == kChangedMark});
}

void FormMain::putBackUserChanges()
{
    QList<const QObject *> changed;
    for (auto it = m_userValues.cbegin(); it != m_userValues.cend(); ++it) {
        if (m_pageChanges.changedSincePress(it.key()) && !m_pressControls.contains(it.key()))
            changed.append(it.key());
    }
    // In the order the user made them: a choice that lays the page out again (the counter
    // modules' input mode fills the gate list anew) comes before what was chosen after it.
    std::sort(changed.begin(), changed.end(), [this](const QObject *a, const QObject *b) {
        return m_pageChanges.lastChange(a) < m_pageChanges.lastChange(b);
    });
    for (const QObject *control : changed) {
        const UserValue &left = m_userValues[control];
        auto *shown = const_cast<QObject *>(control);
        showValue(shown, left.value);
        if (left.marked)
            setControlTag(shown, kChangedMark);
    }
}
