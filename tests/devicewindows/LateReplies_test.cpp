// A module that answers after its window has stopped waiting. The window drops the late reply
// and waits for it before it writes again, so that no command is judged by an earlier
// command's reply and no field shows another field's data: a module whose every reply comes
// late is, to its window, a silent one.

#include "K366Fixture.h"

#include "devicewindows/k357/FormK357.h"
#include "devicewindows/k374/FormK374.h"
#include "simulator/line/SimLine.h"
#include "support/EventWaits.h"
#include "widgets/DIO.h"

#include <QAbstractSlider>
#include <QListWidget>

namespace {

using sim::Fault;

class LateReplies : public K366Fixture
{
protected:
    void SetUp() override
    {
        K366Fixture::SetUp();
        // Notes every line written while a reply to an earlier one is still on its way.
        bus.setByteTap([this](const QByteArray &waiting, qint64, int,
                              std::vector<sim::Output> &) -> std::optional<qsizetype> {
            const sim::SimLine *line = lines.openLine(1);
            if (line && line->pendingOutputs() > 0)
                writtenBeforeAReply << QString::fromLatin1(waiting).trimmed();
            return std::nullopt;
        });
    }

    QStringList writtenBeforeAReply;
};

// What a window shows: each control's value, and whether it is shown and enabled.
QStringList shownBy(const QWidget *window)
{
    QStringList shown;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        QString value;
        if (const auto *box = qobject_cast<const QLineEdit *>(w))
            value = box->text();
        else if (const auto *label = qobject_cast<const QLabel *>(w))
            value = label->text();
        else if (const auto *list = qobject_cast<const QComboBox *>(w))
            value = QString::number(list->currentIndex()) + u' ' + list->currentText();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            value = button->isChecked() ? q("on") : q("off");
        else if (const auto *slider = qobject_cast<const QAbstractSlider *>(w))
            value = QString::number(slider->value());
        else if (const auto *lamp = qobject_cast<const DIO *>(w))
            value = lamp->value() ? q("lit") : q("dark");
        else if (const auto *rows = qobject_cast<const QListWidget *>(w))
            for (int i = 0; i < rows->count(); ++i)
                value += rows->item(i)->text() + u'|';
        shown << w->objectName() + u'=' + value + (w->isHidden() ? q(" hidden") : QString()) +
                     (w->isEnabled() ? QString() : q(" disabled"));
    }
    return shown;
}

DedicatedWindow *window(platform::Form *form)
{
    return static_cast<DedicatedWindow *>(form);
}

FormK366Calibration *trimDialog(platform::Form *form)
{
    return static_cast<FormK366Calibration *>(form);
}

// Two polls and the General Setting frame's Update.
void pollAndUpdate(platform::Form *form)
{
    window(form)->tmrTimer_Timer();
    window(form)->tmrTimer_Timer();
    window(form)->cmdGeneralUpdate->click();
}

struct LateCase
{
    const char *name;
    const char *model;   // "K366Calibration" for the K366's trim dialog
    int lateMs;          // the module's replies come this long after each command
    const char *timeout; // the COM page's Time Out (the K389's window waits that long)
    // What the user does after the opening (whose load talks to the module too).
    void (*run)(platform::Form *);
};

void PrintTo(const LateCase &c, std::ostream *os)
{
    *os << c.name;
}

const LateCase kLateCases[] = {
    {"K331", "K331", 150, "100", pollAndUpdate},
    {"K343P", "K343P", 150, "100", pollAndUpdate},
    {"K348P", "K348P", 150, "100", pollAndUpdate},
    {"K357", "K357", 150, "100",
     [](platform::Form *f) {
         pollAndUpdate(f);
         static_cast<FormK357 *>(f)->cmdSpan->click();
     }},
    {"K366", "K366", 150, "100",
     [](platform::Form *f) {
         pollAndUpdate(f);
         static_cast<FormK366 *>(f)->Command1->click(); // the trim start
     }},
    {"K366TrimDialog", "K366Calibration", 150, "100",
     [](platform::Form *f) {
         trimDialog(f)->Timer1_Timer();
         trimDialog(f)->Command3->click();
         trimDialog(f)->Timer1_Timer();
         trimDialog(f)->Command1->click();
     }},
    {"K374", "K374", 150, "100", pollAndUpdate},
    {"K383", "K383", 150, "100", pollAndUpdate},
    {"K389", "K389", 90, "80", pollAndUpdate},
};

class LateModule : public LateReplies, public ::testing::WithParamInterface<LateCase>
{
protected:
    struct Seen
    {
        QStringList lines;
        QStringList prompts;
        QStringList shown;
    };

    // The window opened on a module at 01, the user's run made in it: the lines sent, the
    // boxes shown and what the window shows then.
    Seen openAndRun(const LateCase &c)
    {
        bus.clearLog();
        dialogs.clear();
        for (int i = 0; i < 30; ++i)
            dialogs.answerMsgBox();
        platform::Form *form = nullptr;
        if (c.model == std::string_view("K366Calibration"))
            form = openDialog(q("0"), 0, false);
        else
            form = openModule<DedicatedWindow>(q(c.model), 1);
        c.run(form);
        Seen seen{bus.log(), dialogs.prompts(), shownBy(form)};
        form->unload();
        dialogs.clear(); // the answers left over
        bus.removeModule(*bus.module(1));
        return seen;
    }
};

TEST_P(LateModule, IsReadAsASilentOneAndNothingIsWrittenBeforeItsReply)
{
    const LateCase &c = GetParam();
    main->TextTimeOut->setText(q(c.timeout));
    bus.injectFault(Fault::silent(), sim::FaultScope::Persistent);
    const Seen silent = openAndRun(c);
    bus.clearFaults();
    ASSERT_EQ(writtenBeforeAReply, QStringList());

    bus.setLatencyMs(c.lateMs);
    const Seen late = openAndRun(c);

    EXPECT_EQ(writtenBeforeAReply, QStringList())
        << "written while an earlier command's reply was on its way";
    EXPECT_EQ(late.lines, silent.lines) << "each command judged by its own (missing) reply";
    EXPECT_EQ(late.prompts, silent.prompts);
    EXPECT_EQ(late.shown, silent.shown) << "a field shows another command's reply";
}

INSTANTIATE_TEST_SUITE_P(Windows, LateModule, ::testing::ValuesIn(kLateCases),
                         [](const ::testing::TestParamInfo<LateCase> &info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// One late reply, whatever its shape, then a command whose reply comes within its wait

TEST_F(LateReplies, NextCommandTakesItsOwnReplyWhateverShapeTheLateOneHas)
{
    const std::vector<std::pair<const char *, Fault>> cases{
        {"begun after the wait", Fault::late(150)},
        {"begun after the wait, in pieces", Fault::late(150) | Fault::chunked(3, 40)},
        {"begun in the wait, ended after it", Fault::chunked(2, 40)},
        {"one character in the wait, the rest after it", Fault::chunked(1, 110)},
        {"bytes after its carriage return", Fault::late(150) | Fault::withTrailing("!01")},
    };
    sim::Module &module = addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    module.setReply(q("$F"), q("!01B2.03"));
    for (const auto &[name, fault] : cases) {
        SCOPED_TRACE(name);
        module.injectFault(fault);
        w->trans(q("$012"), false);
        EXPECT_EQ(w->Instring, QString());
        module.injectFault(Fault::late(60)); // in time
        w->trans(q("$01F"), false);
        EXPECT_EQ(w->Instring, q("!01B2.03"));
        EXPECT_EQ(writtenBeforeAReply, QStringList());
        writtenBeforeAReply.clear();
    }
}

// A line that never settles holds the next command only so long: a silent module for 300 ms
// after the wait, one that keeps trickling bytes without a carriage return for a second.
TEST_F(LateReplies, NextCommandWaitsBoundedlyForALineThatNeverSettles)
{
    const std::vector<std::tuple<const char *, Fault, qint64>> cases{
        {"silent", Fault::silent(), 100 + 300},
        {"trickling", Fault::flood(500) | Fault::chunked(1, 20), 100 + 20 + 1000},
    };
    sim::Module &module = addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    for (const auto &[name, fault, gapMs] : cases) {
        SCOPED_TRACE(name);
        module.injectFault(fault);
        const qsizetype first = bus.writes().size();
        w->trans(q("$012"), false);
        w->trans(q("$01F"), false);
        EXPECT_EQ(w->Instring, q("!01A1.20"));
        const QList<qint64> times = writeTimes().mid(first);
        ASSERT_EQ(times.size(), 2);
        EXPECT_GE(times[1] - times[0], gapMs);
        EXPECT_LE(times[1] - times[0], gapMs + 15);
    }
}

// While the window waits out a late reply it counts as exchanging: a tick does nothing, and a
// press waits until the poll under way has ended.
TEST_F(LateReplies, TicksAndPressesWaitWhileALateReplyIsWaitedFor)
{
    sim::Module &module = addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    bus.clearLog();
    module.injectFault(Fault::late(150));
    w->trans(q("$016"), false);
    const qint64 waitEnded = clock.nowMs();
    OnceWhen press([&] { return clock.nowMs() > waitEnded + 20; },
                   [&] {
                       w->tmrTimer_Timer();
                       w->cmdGeneralUpdate->click();
                   });
    w->tmrTimer_Timer();
    ASSERT_TRUE(press.ran());
    EXPECT_EQ(sent(), (QStringList{q("$016"), q("$016")}));
    dialogs.answerMsgBox();
    EXPECT_TRUE(waitInEventLoop([&] { return dialogs.scriptUsedUp(); }, 2000));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful!")});
    EXPECT_EQ(sent().mid(2, 1), QStringList{q("%0101400600")});
}

// A port lost while the window waits out a late reply ends the poll with the port's one box;
// nothing more is sent, and the press made meanwhile goes with the fault.
TEST_F(LateReplies, PortLostWhileALateReplyIsWaitedForShowsOneBox)
{
    sim::Module &module = addModule(q("K374"), 1);
    FormK374 *w = open<FormK374>(moduleKey(q("K374"), 1));
    module.injectFault(Fault::late(150), sim::FaultScope::Persistent);
    w->trans(q("$016"), false);
    const qint64 waitEnded = clock.nowMs();
    bus.clearLog();
    OnceWhen unplug([&] { return clock.nowMs() > waitEnded + 20; },
                    [&] {
                        lines.unplug(1);
                        w->cmdGeneralUpdate->click();
                    });
    dialogs.answerMsgBox();
    w->tmrTimer_Timer();
    ASSERT_TRUE(unplug.ran());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
    EXPECT_EQ(sent(), QStringList());
    EXPECT_FALSE(w->tmrTimer->isActive());
}

} // namespace
