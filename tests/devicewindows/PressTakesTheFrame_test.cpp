// A press acts on the window as it stood when the press began. Window messages run in the waits
// of its handler, so the user's clicks land there: a channel chosen meanwhile is held by the
// window's guard and carried out afterwards, a value changed meanwhile stays in its box, and
// either is for the next press, never for the one under way.

#include "WindowsFixture.h"

#include "devicewindows/channels/AnalogWindow.h"
#include "devicewindows/channels/CachedChannelWindow.h"
#include "devicewindows/channels/FlaggedChannelWindow.h"
#include "devicewindows/k331/FormK331.h"
#include "devicewindows/k343p/FormK343P.h"
#include "devicewindows/k348p/FormK348P.h"
#include "devicewindows/k357/FormK357.h"
#include "devicewindows/k366/FormK366.h"
#include "simulator/engine/Fault.h"
#include "simulator/line/SimLine.h"
#include "support/WindowSystemInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

class PressTakesTheFrame : public WindowsFixture
{
protected:
    QStringList sentMatching(const char *pattern) const
    {
        return sent().filter(QRegularExpression(q(pattern)));
    }
    // The user picks an entry of a list.
    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void answer() { dialogs.answerMsgBox(); }
    // In a poll's first wait, channel `channel` chosen, then the channel Update pressed while
    // the list still shows the frame's channel: both are held until the poll ends and then
    // carried out, the choice first. Waits until the Update's box has come and gone.
    void chooseAndUpdateDuringAPoll(AnalogWindow *w, int channel)
    {
        bus.clearLog();
        dialogs.clear();
        answer();
        duringNextWait([&] {
            choose(w->cboChannel, channel);
            w->cmdChannelUpdate->click();
        });
        w->tmrTimer_Timer();
        for (int i = 0; i < 50 && (dialogs.prompts().isEmpty() || !w->idle()); ++i)
            QCoreApplication::processEvents();
    }
    // The windows that keep each channel's state, with the box of a refused enable.
    struct CachedRefusal
    {
        const char *model;
        const char *refusalBox;
    };
    static constexpr CachedRefusal kCachedRefusals[] = {
        {"K343P", "Configuration is invalid!"},
        {"K348P", "Configuration channel status invalid!"},
    };
    // A K343+ or K348+ window loaded from a module at 01 that has channel 5 off, the others on.
    CachedChannelWindow *openWithChannel5Off(const char *model)
    {
        addModule(q(model), 1).setRead(q("$6"), q("DF"));
        return open<CachedChannelWindow>(moduleKey(q(model), 1));
    }
    // The user presses the channel Update again: the module keeps channel 5 off. The window and
    // the module go.
    void nextUpdateLeavesChannel5Off(CachedChannelWindow *w)
    {
        sim::Module &module = *bus.module(1);
        bus.clearLog();
        dialogs.clear();
        answer();
        w->cmdChannelUpdate->click();
        EXPECT_EQ(module.readData(q("$6")), q("DF"))
            << "wire: " << qPrintable(sent().join(u' '))
            << " | box: " << qPrintable(dialogs.prompts().join(u'|'));
        w->unload();
        bus.removeModule(module);
    }
    // Module at 01, new address 2: the Update pressed, and pressed again in the first Update's
    // wait, with `typed` typed into the new address box first (nothing: none). Both Updates'
    // boxes are answered; true once the second press was made.
    bool updateAgainDuringTheFirst(DedicatedWindow *w, const char *typed)
    {
        w->txtNewAddress->setText(q("2"));
        bus.clearLog();
        dialogs.clear();
        answer();
        answer();
        OnceWhen again([&] { return !sent().filter(QRegularExpression(q("^%0102"))).isEmpty(); },
                       [&] {
                           if (typed)
                               w->txtNewAddress->setText(q(typed));
                           w->cmdGeneralUpdate->click();
                       });
        w->cmdGeneralUpdate->click();
        for (int i = 0; i < 50 && (dialogs.prompts().size() < 2 || !w->idle()); ++i)
            QCoreApplication::processEvents();
        return again.ran();
    }
    // The General Setting frame's Update pressed again: it reports success.
    void updateAgainSucceeds(DedicatedWindow *w)
    {
        bus.clearLog();
        dialogs.clear();
        answer();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful!")})
            << qPrintable(sent().join(u' '));
    }
};

// The channel frame's Update and a calibration, pressed with channel 1 chosen; channel 5 is
// chosen in the handler's first wait. The press writes (or calibrates) channel 1; the choice,
// held meanwhile, is carried out afterwards: the list shows channel 5.
TEST_F(PressTakesTheFrame, ChannelChosenDuringAPressIsForTheNext)
{
    const struct
    {
        const char *model;
        void (*change)(AnalogWindow *); // what makes the Update write the range
        QPushButton *(*button)(AnalogWindow *);
        int boxes;           // boxes the press shows (answered OK)
        const char *written; // the line that acts on the channel of the press
        const char *other;   // ... and on the channel chosen meanwhile
    } rows[] = {
        {"K343P", [](AnalogWindow *) {}, [](AnalogWindow *w) { return w->cmdChannelUpdate; }, 1,
         "^\\$017C1R", "^\\$017C5R"},
        {"K348P", [](AnalogWindow *) {}, [](AnalogWindow *w) { return w->cmdChannelUpdate; }, 1,
         "^\\$017C1R", "^\\$017C5R"},
        {"K357",
         [](AnalogWindow *w) {
             w->cboRange->setCurrentIndex(w->cboRange->currentIndex() == 0 ? 1 : 0);
         },
         [](AnalogWindow *w) { return w->cmdChannelUpdate; }, 1, "^\\$017C1R", "^\\$017C5R"},
        {"K331", [](AnalogWindow *) {}, [](AnalogWindow *w) { return w->cmdSpan; }, 2, "^\\$010C1$",
         "^\\$010C5$"},
        {"K343P", [](AnalogWindow *) {}, [](AnalogWindow *w) { return w->cmdZero; }, 2,
         "^\\$011C1$", "^\\$011C5$"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.model);
        auto *w = openModule<AnalogWindow>(q(row.model), 1);
        ASSERT_TRUE(w->loadRan());
        choose(w->cboChannel, 1);
        row.change(w);
        bus.clearLog();
        for (int i = 0; i < row.boxes; ++i)
            answer();
        duringNextWait([&] { choose(w->cboChannel, 5); });
        row.button(w)->click();
        EXPECT_EQ(sentMatching(row.written).size(), 1) << qPrintable(sent().join(u' '));
        EXPECT_EQ(sentMatching(row.other), QStringList());
        EXPECT_EQ(dialogs.prompts().size(), row.boxes) << qPrintable(dialogs.prompts().join(u'|'));
        for (int i = 0; i < 5 && w->cboChannel->currentIndex() != 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(w->cboChannel->currentIndex(), 5) << "the held choice is carried out after";
        EXPECT_FALSE(w->Busy);
        dialogs.clear();
        w->unload();
        bus.removeModule(*bus.module(1));
    }
}

// The enable option of the K343+ clicked while its Update writes the range: the Update writes
// the range alone, as the frame stood at the press, and the next Update writes the option.
TEST_F(PressTakesTheFrame, EnableOptionClickedDuringAnUpdateIsWrittenByTheNext)
{
    auto *w = openModule<FormK343P>(q("K343P"), 1);
    ASSERT_TRUE(w->loadRan());
    choose(w->cboChannel, 1);
    ASSERT_TRUE(w->chkEnable[0]->isChecked());
    bus.clearLog();
    // The user clicks "Disable" once the range has gone out, in a wait of the Update.
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (sentMatching("^\\$017C1R").isEmpty())
            return;
        user.stop();
        w->chkEnable[1]->click();
    });
    user.start();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sentMatching("^\\$015"), QStringList()) << qPrintable(sent().join(u' '));
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});
    EXPECT_TRUE(w->chkEnable[1]->isChecked());

    bus.clearLog();
    answer();
    w->cmdChannelUpdate->click();
    EXPECT_EQ(sentMatching("^\\$015").size(), 1) << qPrintable(sent().join(u' '));
    EXPECT_FALSE(w->txtvalue[1]->isEnabled()) << "channel 1 disabled";
}

// The channel Update of a channel whose enable box and range both changed, the port lost as the
// enable byte goes out: neither change was sent, and the next Update sends both.
TEST_F(PressTakesTheFrame, ChangesNotSentForAPortFaultAreSentByTheNextUpdate)
{
    for (const char *model : {"K357", "K331"}) {
        SCOPED_TRACE(model);
        auto *w = openModule<FlaggedChannelWindow>(q(model), 1);
        ASSERT_TRUE(w->loadRan());
        choose(w->cboChannel, 1);
        w->chkChannel->setChecked(!w->chkChannel->isChecked());
        w->cboRange->setCurrentIndex(w->cboRange->currentIndex() == 0 ? 1 : 0);
        ASSERT_TRUE(w->EnableChanged && w->RangeChanged);
        bus.clearLog();
        lines.unplug(1);
        answer(); // "Invalid Port Number !"
        w->cmdChannelUpdate->click();
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});

        lines.unplug(1, false);
        bus.clearLog();
        answer(); // "Channel Setting is successful!"
        w->cmdChannelUpdate->click();
        EXPECT_EQ(sentMatching("^\\$015").size(), 1) << qPrintable(sent().join(u' '));
        EXPECT_EQ(sentMatching("^\\$017C1R").size(), 1) << qPrintable(sent().join(u' '));
        EXPECT_FALSE(w->EnableChanged || w->RangeChanged) << "both accepted";
        dialogs.clear();
        w->unload();
        bus.removeModule(*bus.module(1));
    }
}

// A new address or watchdog typed while the General Setting frame's Update runs (once its
// command has gone out) is for the next Update: that one sends it.
TEST_F(PressTakesTheFrame, AChangeTypedDuringTheGeneralUpdateIsSentByTheNext)
{
    const struct
    {
        const char *model;
        const char *box;
        const char *first;
        const char *firstSent;
        const char *typed;
        const char *nextSent;
    } rows[] = {
        {"K343P", "txtNewAddress", "5", "%0105", "7", "%0507"},
        {"K331", "txtNewAddress", "5", "%0105", "7", "%0507"},
        {"K357", "txtNewAddress", "5", "%0105", "7", "%0507"},
        {"K357", "txtNewWDT", "12", "$01X0012", "34", "$01X0034"},
        {"K389", "txtNewWDT", "25", "$01X0025", "40", "$01X0040"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.model) + " " + row.box);
        auto *w = openModule<DedicatedWindow>(q(row.model), 1);
        ASSERT_TRUE(w->loadRan());
        auto *box = w->findChild<QLineEdit *>(q(row.box));
        ASSERT_NE(box, nullptr);
        box->setText(q(row.first));
        bus.clearLog();
        answer(); // "Configuration is successful!"
        OnceWhen typing([&] { return !sent().filter(q(row.firstSent)).isEmpty(); },
                        [&] { box->setText(q(row.typed)); });
        w->cmdGeneralUpdate->click();
        EXPECT_TRUE(typing.ran());
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful!")});
        EXPECT_EQ(box->text(), q(row.typed)) << "the read-back leaves it as typed";

        bus.clearLog();
        dialogs.clear();
        answer();
        w->cmdGeneralUpdate->click();
        EXPECT_EQ(sent().filter(q(row.nextSent)).size(), 1) << qPrintable(sent().join(u' '));
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful!")});
        dialogs.clear();
        w->unload();
        bus.removeModule(*bus.module(w->Address.toInt(nullptr, 16)));
    }
}

// A list or check box of the General Setting frame changed while the frame's Update runs (once
// the line named has gone out, in its wait), the press made on a new address and watchdog: the
// Update leaves the control as the user made it (its read-back writes the module's value only
// into the controls the user left), its change stays marked, and the next Update sends it, so
// that the module holds it. The baud rate and the checksum can be changed in the INIT state.
TEST_F(PressTakesTheFrame, AChoiceMadeDuringTheGeneralUpdateIsSentByTheNext)
{
    const auto format = [](const sim::Module &m) {
        return m.formatByte() == q("03");
    };
    const auto checksum = [](const sim::Module &m) {
        return m.checksumEnabled();
    };
    const auto baud = [](const sim::Module &m) {
        return m.baudCode() == q("07");
    };
    const struct
    {
        const char *name;
        const char *model;
        bool init;
        const char *during;  // the line in whose wait the user changes the control (its start)
        const char *control; // a list (the entry chosen) or a check box (ticked)
        int entry;
        bool (*holds)(const sim::Module &); // the module holds the choice
    } rows[] = {
        {"K331 data format, in the watchdog's write", "K331", false, "$05X0025", "CmbDataFormat", 1,
         format},
        {"K331 data format, in the configuration's", "K331", false, "%0105", "CmbDataFormat", 1,
         format},
        {"K331 checksum", "K331", true, "%0005", "chkChecksum", 1, checksum},
        {"K357 checksum", "K357", true, "%0005", "chkChecksum", 1, checksum},
        {"K343+ baud rate", "K343P", true, "%0005", "cboBaudRate", 4, baud},
        {"K389 checksum", "K389", true, "%0005", "chkChecksum", 1, checksum},
        {"K366 baud rate", "K366", true, "%0005", "cboBaudRate", 4, baud},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto *w = openModule<DedicatedWindow>(q(row.model), 1, false, row.init);
        ASSERT_TRUE(w->loadRan());
        auto *list = w->findChild<QComboBox *>(q(row.control));
        auto *box = w->findChild<QCheckBox *>(q(row.control));
        ASSERT_TRUE(list || box);
        // Outside the Update a change marks its frame where the window has the mark.
        const bool marked = w->row().update.when == devicewindows::UpdateWhen::GeneralChanged;
        w->txtNewAddress->setText(q("5"));
        if (w->txtNewWDT)
            w->txtNewWDT->setText(q("25"));
        bus.clearLog();
        answer(); // "Configuration is successful!"
        OnceWhen user(
            [&] {
                return std::ranges::any_of(
                    sent(), [&](const QString &l) { return l.startsWith(q(row.during)); });
            },
            [&] { list ? choose(list, row.entry) : box->setChecked(true); });
        w->cmdGeneralUpdate->click();
        EXPECT_TRUE(user.ran()) << qPrintable(sent().join(u' '));
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful!")});
        EXPECT_EQ(list ? list->currentIndex() : int(box->isChecked()), row.entry)
            << "the Update leaves the user's choice";
        EXPECT_EQ(bool(w->GeneralChanged), marked) << "and it stays marked";
        EXPECT_FALSE(row.holds(*bus.module(5)));

        updateAgainSucceeds(w);
        EXPECT_TRUE(row.holds(*bus.module(5))) << qPrintable(sent().join(u' '));
        EXPECT_EQ(list ? list->currentIndex() : int(box->isChecked()), row.entry);
        EXPECT_FALSE(w->GeneralChanged);
        dialogs.clear();
        w->unload();
        bus.removeModule(*bus.module(5));
    }
}

// A channel choice, the K366's Read, Set and direct output write the module's value into the
// window's boxes and lists (read back, put back after a refusal, a box emptied once sent). A
// box or list that the user changed while the press ran (in the wait of the line named, or in
// the first pause of a press that sends nothing) keeps the user's change, for the next press.
TEST_F(PressTakesTheFrame, AChangeMadeWhileAPressWritesTheModulesValueIsKept)
{
    const auto analog = [](DedicatedWindow *w) {
        return static_cast<AnalogWindow *>(w);
    };
    const auto k366 = [](DedicatedWindow *w) {
        return static_cast<FormK366 *>(w);
    };
    const struct
    {
        const char *name;
        const char *model;
        std::function<void(DedicatedWindow *)> press; // the window set up, then the press
        int boxes;                                    // what the press shows (answered OK)
        const char *during;                           // "": the press's first pause
        std::function<void(DedicatedWindow *)> change;
        std::function<void(DedicatedWindow *)> kept;
    } rows[] = {
        {"K357 channel choice", "K357",
         [&](DedicatedWindow *w) { choose(analog(w)->cboChannel, 2); }, 0, "$018C2",
         [&](DedicatedWindow *w) {
             analog(w)->cboRange->setCurrentIndex(2);
             static_cast<FlaggedChannelWindow *>(w)->chkChannel->setChecked(false);
         },
         [&](DedicatedWindow *w) {
             auto *flagged = static_cast<FlaggedChannelWindow *>(w);
             EXPECT_EQ(flagged->cboRange->currentIndex(), 2);
             EXPECT_FALSE(flagged->chkChannel->isChecked());
             EXPECT_TRUE(flagged->RangeChanged && flagged->EnableChanged);
         }},
        {"K331 General Update held by a poll", "K331",
         [&](DedicatedWindow *w) {
             w->txtNewAddress->setText(q("1")); // the same address, marked
             w->tmrTimer_Timer();
         },
         1, "$016",
         [&](DedicatedWindow *w) {
             w->cmdGeneralUpdate->click();
             choose(static_cast<FormK331 *>(w)->CmbDataFormat, 1);
         },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(sent().filter(q("%0101")), QStringList{q("%0101000600")});
             EXPECT_EQ(static_cast<FormK331 *>(w)->CmbDataFormat->currentIndex(), 1);
             EXPECT_TRUE(w->GeneralChanged);
         }},
        {"K343+ channel choice", "K343P",
         [&](DedicatedWindow *w) { choose(analog(w)->cboChannel, 2); }, 0, "",
         [&](DedicatedWindow *w) {
             analog(w)->cboRange->setCurrentIndex(2);
             static_cast<FormK343P *>(w)->chkEnable[1]->click();
         },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(analog(w)->cboRange->currentIndex(), 2);
             EXPECT_TRUE(static_cast<FormK343P *>(w)->chkEnable[1]->isChecked());
         }},
        {"K366 Read", "K366", [&](DedicatedWindow *w) { k366(w)->Command6->click(); }, 0, "$018C0",
         [&](DedicatedWindow *w) {
             k366(w)->cboRange[0]->setCurrentIndex(2);
             k366(w)->StartupValue[0]->setText(q("7"));
             k366(w)->Check1[0]->setChecked(true);
         },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(k366(w)->cboRange[0]->currentIndex(), 2);
             EXPECT_EQ(k366(w)->StartupValue[0]->text(), q("7"));
             EXPECT_TRUE(k366(w)->Check1[0]->isChecked());
         }},
        {"K366 Read, the emergency value", "K366",
         [&](DedicatedWindow *w) { k366(w)->Command6->click(); }, 0, "$018C0",
         [&](DedicatedWindow *w) { k366(w)->StopValue[0]->setText(q("3")); },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(k366(w)->StopValue[0]->text(), q("3"));
         }},
        // The output channel is where the next direct output goes.
        {"K366 Read, the output and calibration channels", "K366",
         [&](DedicatedWindow *w) { k366(w)->Command6->click(); }, 0, "$018C0",
         [&](DedicatedWindow *w) {
             k366(w)->ChannelOut->setCurrentIndex(2);
             k366(w)->ChannelCal->setCurrentIndex(1);
         },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(k366(w)->ChannelOut->currentIndex(), 2);
             EXPECT_EQ(k366(w)->ChannelCal->currentIndex(), 1);
         }},
        {"K348+ General Update, the offset", "K348P",
         [&](DedicatedWindow *w) { w->cmdGeneralUpdate->click(); }, 1, "$019",
         [&](DedicatedWindow *w) { static_cast<FormK348P *>(w)->txtNewCJC->setText(q("+0.5")); },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(static_cast<FormK348P *>(w)->txtNewCJC->text(), q("+0.5"));
         }},
        {"K366 Set, its emergency input refused", "K366",
         [&](DedicatedWindow *w) {
             bus.module(1)->setReply(q("$AC00"), q("?01"));
             k366(w)->Command7->click();
         },
         0, "$01AC00", [&](DedicatedWindow *w) { k366(w)->Check1[0]->setChecked(true); },
         [&](DedicatedWindow *w) {
             EXPECT_TRUE(k366(w)->Check1[0]->isChecked());
         }},
        {"K366 direct output", "K366",
         [&](DedicatedWindow *w) {
             k366(w)->ChannelOut->setCurrentIndex(0);
             k366(w)->Directdata->setText(q("5"));
             k366(w)->Command2->click();
         },
         2, "#01C0", [&](DedicatedWindow *w) { k366(w)->Directdata->setText(q("6")); },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(k366(w)->Directdata->text(), q("6"));
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto *w = openModule<DedicatedWindow>(q(row.model), 1);
        ASSERT_TRUE(w->loadRan());
        bus.clearLog();
        dialogs.clear();
        for (int i = 0; i < row.boxes; ++i)
            answer();
        OnceWhen user(
            [&] {
                return !*row.during || std::ranges::any_of(sent(), [&](const QString &l) {
                    return l.startsWith(q(row.during));
                });
            },
            [&] { row.change(w); });
        row.press(w);
        for (int i = 0; i < 5 && !w->idle(); ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(user.ran()) << qPrintable(sent().join(u' '));
        EXPECT_EQ(dialogs.prompts().size(), row.boxes) << qPrintable(dialogs.prompts().join(u'|'));
        row.kept(w);
        w->unload();
        bus.removeModule(*bus.module(1));
    }
}

// The load reads the module into the window, at its opening or, when the port failed then, at
// the user's next press. A box changed while it reads (window messages run in its waits) keeps
// the user's change, marked: the next Update sends it.
TEST_F(PressTakesTheFrame, AChangeMadeWhileTheLoadReadsIsSentByTheNextUpdate)
{
    const struct
    {
        const char *name;
        bool failedAtOpening; // loaded by the General Update's press, which does nothing else
        const char *during;   // the line in whose wait the user types
        const char *box;
        const char *typed;
        const char *sentNext; // the start of the line that the next Update sends it with
    } rows[] = {
        {"the new address, in a load at the next press", true, "$018C2", "txtNewAddress", "7",
         "%0107"},
        {"the new address, in the load at opening", false, "$018C2", "txtNewAddress", "7", "%0107"},
        {"the watchdog, in its own read at opening", false, "$01Y", "txtNewWDT", "25", "$01X0025"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        addModule(q("K331"), 1);
        bus.clearLog();
        dialogs.clear();
        FormK331 *w = nullptr;
        const auto typeDuring = [&] {
            return std::make_unique<OnceWhen>(
                [&] {
                    return std::ranges::any_of(
                        sent(), [&](const QString &l) { return l.startsWith(q(row.during)); });
                },
                [&] {
                    // At opening the window is still being loaded: found among the windows.
                    for (QWidget *top : QApplication::topLevelWidgets()) {
                        if (auto *k331 = qobject_cast<FormK331 *>(top))
                            k331->findChild<QLineEdit *>(q(row.box))->setText(q(row.typed));
                    }
                });
        };
        std::unique_ptr<OnceWhen> user;
        if (row.failedAtOpening) {
            lines.unplug(1);
            answer(); // "Invalid Port Number !"
            w = open<FormK331>(moduleKey(q("K331"), 1));
            lines.unplug(1, false);
            ASSERT_FALSE(w->loadRan());
            user = typeDuring();
            w->cmdGeneralUpdate->click();
        } else {
            user = typeDuring();
            w = open<FormK331>(moduleKey(q("K331"), 1));
        }
        ASSERT_TRUE(w->loadRan());
        EXPECT_TRUE(user->ran()) << qPrintable(sent().join(u' '));
        EXPECT_EQ(w->findChild<QLineEdit *>(q(row.box))->text(), q(row.typed));
        const bool watchdog = q(row.box) == q("txtNewWDT");
        EXPECT_TRUE(watchdog ? w->WdtChanged : w->GeneralChanged) << "the change stays marked";

        updateAgainSucceeds(w);
        EXPECT_TRUE(std::ranges::any_of(sent(), [&](const QString &l) {
            return l.startsWith(q(row.sentNext));
        })) << qPrintable(sent().join(u' '));
        w->unload();
        for (int address : {1, 7}) {
            if (sim::Module *m = bus.module(address))
                bus.removeModule(*m);
        }
    }
}

// Every list, box and option that the load fills from the module, changed in the wait of a
// read that comes before the load writes it (or after it, where the load never writes it
// again): the load leaves the user's change, the control's mark, where it has one, stays set,
// and the next Update sends what the frame shows.
TEST_F(PressTakesTheFrame, AControlChangedWhileTheLoadReadsKeepsTheUsersChange)
{
    const auto k348 = [](DedicatedWindow *w) {
        return static_cast<FormK348P *>(w);
    };
    const auto flagged = [](DedicatedWindow *w) {
        return static_cast<FlaggedChannelWindow *>(w);
    };
    const auto cached = [](DedicatedWindow *w) {
        return static_cast<CachedChannelWindow *>(w);
    };
    const auto general = [](DedicatedWindow *w) -> QPushButton * {
        return w->cmdGeneralUpdate;
    };
    const auto channelUpdate = [](DedicatedWindow *w) -> QPushButton * {
        return static_cast<AnalogWindow *>(w)->cmdChannelUpdate;
    };
    const auto disable = [&](DedicatedWindow *w) {
        cached(w)->chkEnable[1]->setChecked(true);
    };
    const auto disabledAndMarked = [&](DedicatedWindow *w) {
        EXPECT_TRUE(cached(w)->chkEnable[1]->isChecked());
        EXPECT_TRUE(cached(w)->EnableChanged) << "a frame that differs from the module is marked";
    };
    const auto everyChannelOn = [](sim::Module &m) {
        m.setRead(q("$6"), q("FF"));
    };
    const auto channel0Off = [](DedicatedWindow *, sim::Module &m) {
        EXPECT_EQ(m.readData(q("$6")), q("FE"));
    };
    const struct
    {
        const char *name;
        const char *model;
        const char *during; // the load's line in whose wait the user changes the control
        std::function<void(DedicatedWindow *)> change;
        std::function<void(DedicatedWindow *)> kept;
        // The next Update: its button, the box it shows, and what it sends (a pattern over the
        // lines sent, joined by blanks).
        std::function<QPushButton *(DedicatedWindow *)> update;
        const char *box;
        const char *wire;
        std::function<void(DedicatedWindow *, sim::Module &)> after = {};
        bool init = false;                             // the module in its INIT state
        std::function<void(sim::Module &)> setup = {}; // the module before the window opens
    } rows[] = {
        // A configuration read that got no reply is tried again from the key's settings. The
        // checksum box agreed with the module as the load filled it, not as the user left it:
        // an Update the module refuses puts the module's setting back.
        {"K374 address and checksum, before the configuration read is tried again", "K374", "$002",
         [&](DedicatedWindow *w) {
             w->txtNewAddress->setText(q("9"));
             w->chkChecksum->setChecked(true);
         },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(w->txtNewAddress->text(), q("9"));
             EXPECT_TRUE(w->chkChecksum->isChecked());
             EXPECT_TRUE(w->GeneralChanged);
         },
         general, "Configuration Baud Rate and Checksum is invalid!", "^%000940..40( |$)",
         [&](DedicatedWindow *w, sim::Module &) { EXPECT_FALSE(w->chkChecksum->isChecked()); },
         true,
         [](sim::Module &m) {
             m.injectFault(sim::Fault::silent());
             m.addHandler([](sim::Module &, const sim::Module::Command &c,
                             bool) -> std::optional<sim::Module::Response> {
                 if (c.lead != u'%')
                     return std::nullopt;
                 return sim::Module::Response::reply(c.refused());
             });
         }},
        {"K348+ lists of the configuration", "K348P", "$012",
         [&](DedicatedWindow *w) {
             k348(w)->cboAllChannelRange->setCurrentIndex(2);
             k348(w)->CmbDataFormat->setCurrentIndex(1);
             k348(w)->cboIntetime->setCurrentIndex(1);
         },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(k348(w)->cboAllChannelRange->currentIndex(), 2);
             EXPECT_EQ(k348(w)->CmbDataFormat->currentIndex(), 1);
             EXPECT_EQ(k348(w)->cboIntetime->currentIndex(), 1);
         },
         general, "Configuration is successful!", "^%010107..81 "},
        {"K348+ watchdog, in its own read", "K348P", "$01Y",
         [&](DedicatedWindow *w) { w->txtNewWDT->setText(q("25")); },
         [&](DedicatedWindow *w) { EXPECT_EQ(w->txtNewWDT->text(), q("25")); }, general,
         "Configuration is successful!", " \\$01X0025 "},
        {"K348+ offset", "K348P", "$013",
         [&](DedicatedWindow *w) { k348(w)->txtNewCJC->setText(q("+1.5")); },
         [&](DedicatedWindow *w) { EXPECT_EQ(k348(w)->txtNewCJC->text(), q("+1.5")); }, general,
         "Configuration is successful!", " \\$019\\+00A7$"},
        {"K357 offset", "K357", "$013",
         [&](DedicatedWindow *w) { static_cast<FormK357 *>(w)->txtNewCJC->setText(q("+2.5")); },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(static_cast<FormK357 *>(w)->txtNewCJC->text(), q("+2.5"));
             EXPECT_TRUE(flagged(w)->CjcChanged);
         },
         general, "Configuration is successful!", "^\\$019\\+0116$"},
        {"K366 slew rate", "K366", "$012",
         [&](DedicatedWindow *w) { static_cast<FormK366 *>(w)->CmbSlewRate->setCurrentIndex(3); },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(static_cast<FormK366 *>(w)->CmbSlewRate->currentIndex(), 3);
             EXPECT_TRUE(static_cast<FormK366 *>(w)->SlewRate_flag);
         },
         general, "Configuration is successful!", "^%010100060C \\$012$"},
        {"K331 channel frame", "K331", "$018C0",
         [&](DedicatedWindow *w) {
             flagged(w)->cboRange->setCurrentIndex(5);
             // Still unticked before the load shows channel 0: ticked and unticked again.
             flagged(w)->chkChannel->setChecked(true);
             flagged(w)->chkChannel->setChecked(false);
         },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(flagged(w)->cboRange->currentIndex(), 5);
             EXPECT_FALSE(flagged(w)->chkChannel->isChecked());
             EXPECT_TRUE(flagged(w)->RangeChanged && flagged(w)->EnableChanged);
         },
         channelUpdate, "Channel Setting is successful!", "^\\$0153E \\$017C0R25$"},
        // The range is sent at every press; the option picked goes after it.
        {"K343+ channel frame, before the load shows channel 0", "K343P", "$018C0",
         [&](DedicatedWindow *w) {
             cached(w)->cboRange->setCurrentIndex(3);
             disable(w);
         },
         [&](DedicatedWindow *w) {
             EXPECT_EQ(cached(w)->cboRange->currentIndex(), 3);
             disabledAndMarked(w);
         },
         channelUpdate, "Channel Setting is successful!", "^\\$017C0R0B \\$015FE$", channel0Off,
         false, everyChannelOn},
        {"K343+ option, after the load showed channel 0", "K343P", "$018C3", disable,
         disabledAndMarked, channelUpdate, "Channel Setting is successful!",
         "^\\$017C0R08 \\$015FE$", channel0Off, false, everyChannelOn},
        // A marked option is sent alone.
        {"K348+ option", "K348P", "$018C1", disable, disabledAndMarked, channelUpdate,
         "Channel Setting is successful!", "^\\$015FE$", channel0Off, false, everyChannelOn},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        sim::Module &module = addModule(q(row.model), 1, false, row.init);
        if (row.setup)
            row.setup(module);
        bus.clearLog();
        dialogs.clear();
        OnceWhen user(
            [&] {
                return std::ranges::any_of(
                    sent(), [&](const QString &l) { return l.startsWith(q(row.during)); });
            },
            [&] {
                // The window is still being loaded: found among the windows.
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    if (auto *opening = qobject_cast<DedicatedWindow *>(top);
                        opening && opening->bool_ && !opening->loadRan())
                        row.change(opening);
                }
            });
        auto *w = open<DedicatedWindow>(moduleKey(q(row.model), 1, false, row.init));
        ASSERT_TRUE(w->loadRan());
        EXPECT_TRUE(user.ran()) << qPrintable(sent().join(u' '));
        row.kept(w);

        bus.clearLog();
        dialogs.clear();
        answer();
        row.update(w)->click();
        EXPECT_EQ(dialogs.prompts(), QStringList{q(row.box)}) << qPrintable(sent().join(u' '));
        EXPECT_TRUE(sent().join(u' ').contains(QRegularExpression(q(row.wire))))
            << qPrintable(sent().join(u' '));
        if (row.after)
            row.after(w, module);
        w->unload();
        bus.removeModule(module);
    }
}

// The K366's Set of the channel settings, its direct output and the clear of a trim: a start-up
// value typed, or another channel chosen, while the press pauses is for the next press.
TEST_F(PressTakesTheFrame, K366PressWritesTheValuesShownAtThePress)
{
    auto *w = openModule<FormK366>(q("K366"), 1);
    ASSERT_TRUE(w->loadRan());
    w->StartupValue[0]->setText(q("2"));
    bus.clearLog();
    answer(); // "Setup out put type successfully"
    duringNextWait([&] { w->StartupValue[0]->setText(q("3")); });
    w->Command7->click();
    EXPECT_EQ(sentMatching("^#01SC0"), QStringList{q("#01SC0+02.000")})
        << qPrintable(sent().join(u' '));
    EXPECT_EQ(w->StartupValue[0]->text(), q("3")) << "what was typed stays for the next Set";

    w->ChannelOut->setCurrentIndex(0);
    w->Directdata->setText(q("5"));
    bus.clearLog();
    answer(); // the value asked about
    answer(); // and sent
    duringNextWait([&] { w->ChannelOut->setCurrentIndex(2); });
    w->Command2->click();
    EXPECT_EQ(sentMatching("^#01C"), QStringList{q("#01C0+05.000")})
        << qPrintable(sent().join(u' '));

    w->ChannelCal->setCurrentIndex(0);
    bus.clearLog();
    answer(); // how the clear went
    duringNextWait([&] { w->ChannelCal->setCurrentIndex(2); });
    w->Command4->click();
    EXPECT_EQ(sentMatching("^\\$01PC"), QStringList{q("$01PC0")}) << qPrintable(sent().join(u' '));
}

} // namespace

namespace {

// A press held by a poll, and a list changed after it by the wheel or the arrow key as the
// window system delivers them (in the poll's waits, the module 60 ms late): the action, carried
// out once the poll is over, sends what the window showed at the press; the list keeps the
// change, which is for the next press.
class HeldPressTakesTheFrame : public PressTakesTheFrame
{
protected:
    enum class Input { Wheel, Key };

    struct Row
    {
        const char *name;
        const char *model;
        std::function<void(DedicatedWindow *)> setUp; // the window as the press finds it
        std::function<QPushButton *(DedicatedWindow *)> button;
        std::function<QComboBox *(DedicatedWindow *)> list;     // changed after the press
        int boxes;                                              // what the action shows
        const char *lines;                                      // the lines the action sends ...
        std::function<QStringList(DedicatedWindow *)> expected; // ... as the window showed
    };

    static AnalogWindow *analog(DedicatedWindow *w) { return static_cast<AnalogWindow *>(w); }
    static FormK366 *k366(DedicatedWindow *w) { return static_cast<FormK366 *>(w); }
    static QString rangeCode(DedicatedWindow *w)
    {
        const AnalogWindow *a = analog(w);
        return a->channels().ranges[size_t(a->cboRange->currentIndex())].codeText();
    }

    void run(const Row &row, Input input)
    {
        bus.setLatencyMs(60);
        auto *w = openModule<DedicatedWindow>(q(row.model), 1);
        ASSERT_TRUE(w->loadRan());
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        row.setUp(w);
        const QStringList expected = row.expected(w);
        QPushButton *button = row.button(w);
        QComboBox *list = row.list(w);
        const int listBefore = list->currentIndex();
        const QRegularExpression lines(q(row.lines));
        bus.clearLog();
        dialogs.clear();
        for (int i = 0; i < row.boxes; ++i)
            answer();

        bool pressedInPoll = false;
        bool changedWhileHeld = false;
        const QMetaObject::Connection pressed = QObject::connect(
            button, &QPushButton::pressed, [&] { pressedInPoll = w->portInUse(); });
        const QMetaObject::Connection changed =
            QObject::connect(list, &QComboBox::currentIndexChanged, [&] {
                changedWhileHeld = w->portInUse() && sent().filter(lines).isEmpty();
            });
        bool queued = true;
        OnceWhen change([&] { return pressedInPoll; },
                        [&] {
                            if (input == Input::Wheel) {
                                queued = windowsystem::queueWheel(list, 1);
                            } else {
                                list->setFocus();
                                queued = windowsystem::queueKey(w->windowHandle(), Qt::Key_Down);
                            }
                        });
        QTimer::singleShot(0, w, [&] { queued = queued && windowsystem::queueClick(button); });
        w->tmrTimer_Timer();
        for (int i = 0; i < 50 && (w->Busy || dialogs.prompts().size() < row.boxes); ++i)
            QCoreApplication::processEvents();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(); // a choice held behind the press
        QObject::disconnect(pressed);
        QObject::disconnect(changed);
        if (!queued)
            GTEST_SKIP() << "the window system's input cannot be queued here";

        EXPECT_TRUE(pressedInPoll) << "the press came while the window polled";
        EXPECT_TRUE(changedWhileHeld) << "the list changed while the press was held";
        EXPECT_EQ(sent().filter(lines), expected) << qPrintable(sent().join(u' '));
        EXPECT_EQ(dialogs.prompts().size(), row.boxes) << qPrintable(dialogs.prompts().join(u'|'));
        EXPECT_EQ(list->currentIndex(), listBefore + 1) << "the change is kept for later";
        EXPECT_FALSE(w->Busy);
        w->unload();
        bus.removeModule(*bus.module(1));
    }
};

TEST_F(HeldPressTakesTheFrame, AHeldPressSendsTheWindowAsItWasPressed)
{
    const auto channelUpdate = [](DedicatedWindow *w) {
        return analog(w)->cmdChannelUpdate;
    };
    const auto channelList = [](DedicatedWindow *w) {
        return analog(w)->cboChannel;
    };
    const auto rangeList = [](DedicatedWindow *w) {
        return analog(w)->cboRange;
    };
    const auto channelAndRange = [](int channel, int range) {
        return [channel, range](DedicatedWindow *w) {
            choose(analog(w)->cboChannel, channel);
            analog(w)->cboRange->setCurrentIndex(range);
        };
    };
    const auto rangeWrite = [](int channel) {
        return [channel](DedicatedWindow *w) {
            return QStringList{q("$017C%1R").arg(channel) + rangeCode(w)};
        };
    };
    const Row rows[] = {
        {"K348+ Update, channel list", "K348P", channelAndRange(5, 3), channelUpdate, channelList,
         1, "^\\$017C", rangeWrite(5)},
        {"K348+ Update, range list", "K348P", channelAndRange(5, 3), channelUpdate, rangeList, 1,
         "^\\$017C", rangeWrite(5)},
        {"K343+ Update, channel list", "K343P", channelAndRange(2, 1), channelUpdate, channelList,
         1, "^\\$017C", rangeWrite(2)},
        {"K357 Update, range list", "K357",
         [&](DedicatedWindow *w) {
             channelAndRange(1, 2)(w);
             auto *flagged = static_cast<FlaggedChannelWindow *>(w);
             flagged->chkChannel->setChecked(!flagged->chkChannel->isChecked());
         },
         channelUpdate, rangeList, 1, "^\\$017C", rangeWrite(1)},
        {"K357 span calibration, channel list", "K357", channelAndRange(1, 2),
         [](DedicatedWindow *w) { return analog(w)->cmdSpan; }, channelList, 2, "^\\$010C",
         [](DedicatedWindow *) {
             return QStringList{q("$010C1")};
         }},
        {"K366 direct output, channel list", "K366",
         [](DedicatedWindow *w) {
             k366(w)->ChannelOut->setCurrentIndex(0);
             k366(w)->Directdata->setText(q("7.5"));
         },
         [](DedicatedWindow *w) { return k366(w)->Command2; },
         [](DedicatedWindow *w) { return k366(w)->ChannelOut; }, 2, "^#01C",
         [](DedicatedWindow *) {
             return QStringList{q("#01C0+07.500")};
         }},
        {"K366 output type Set, channel 1's type list", "K366",
         [](DedicatedWindow *w) { k366(w)->cboRange[0]->setCurrentIndex(0); },
         [](DedicatedWindow *w) { return k366(w)->Command7; },
         [](DedicatedWindow *w) { return k366(w)->cboRange[0]; }, 1, "^\\$017C0R",
         [](DedicatedWindow *) {
             return QStringList{q("$017C0R30")};
         }},
    };
    for (const Row &row : rows) {
        for (const Input input : {Input::Wheel, Input::Key}) {
            SCOPED_TRACE(std::string(row.name) + (input == Input::Wheel ? ", wheel" : ", key"));
            run(row, input);
            if (IsSkipped() || HasFatalFailure())
                return;
        }
    }
}

} // namespace

namespace {

// Three wheel notches or Down keys on the channel list while the window polls: each choice is
// held, the list goes on showing the frame's channel meanwhile, and once the poll is over the
// choices are carried out in order, the last one three channels on.
TEST_F(HeldPressTakesTheFrame, StepsOnTheChannelListDuringAPollAreAllCarriedOut)
{
    bus.setLatencyMs(60);
    for (const char *model : {"K357", "K343P"}) {
        for (const Input input : {Input::Wheel, Input::Key}) {
            SCOPED_TRACE(std::string(model) + (input == Input::Wheel ? ", wheel" : ", key"));
            auto *w = openModule<AnalogWindow>(q(model), 1);
            ASSERT_TRUE(w->loadRan());
            w->show();
            w->activateWindow();
            QApplication::setActiveWindow(w);
            choose(w->cboChannel, 1);
            w->cboChannel->setFocus();
            QCoreApplication::processEvents();
            bool queued = true;
            int shownDuringThePoll = -1;
            QTimer::singleShot(0, w, [&] {
                for (int i = 0; i < 3; ++i) {
                    queued =
                        queued && (input == Input::Wheel
                                       ? windowsystem::queueWheel(w->cboChannel, 1)
                                       : windowsystem::queueKey(w->windowHandle(), Qt::Key_Down));
                }
                QTimer::singleShot(0, w,
                                   [&] { shownDuringThePoll = w->cboChannel->currentIndex(); });
            });
            w->tmrTimer_Timer();
            if (!queued)
                GTEST_SKIP() << "the window system's input cannot be queued here";
            for (int i = 0; i < 20 && !w->idle(); ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(shownDuringThePoll, 1) << "the frame's channel, while the choices wait";
            EXPECT_EQ(w->cboChannel->currentIndex(), 4);
            w->unload();
            bus.removeModule(*bus.module(1));
        }
    }
}

} // namespace

namespace {

// A channel chosen during a poll is held, and the list goes on showing the frame's channel: a
// range picked meanwhile is picked on that channel's frame. Carried out, the choice shows the
// chosen channel's range as the module has it, not the range picked for the other channel.
TEST_F(PressTakesTheFrame, ARangePickedWhileAChoiceIsHeldGoesWithTheFramesChannel)
{
    bus.setLatencyMs(60);
    for (const char *model : {"K357", "K343P"}) {
        SCOPED_TRACE(model);
        auto *w = openModule<AnalogWindow>(q(model), 1);
        ASSERT_TRUE(w->loadRan());
        choose(w->cboChannel, 0);
        ASSERT_EQ(w->cboRange->currentIndex(), 0);
        duringNextWait([&] {
            choose(w->cboChannel, 2);
            w->cboRange->setCurrentIndex(2);
        });
        w->tmrTimer_Timer();
        for (int i = 0; i < 20 && !w->idle(); ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(w->cboChannel->currentIndex(), 2);
        EXPECT_EQ(w->cboRange->currentIndex(), 0) << "channel 2's range";
        w->unload();
        bus.removeModule(*bus.module(1));
    }
}

// A channel choice held by a poll and dropped with the port's fault, then, once the port is
// back, a press held by the next poll and a Down key on the channel list: the key steps on
// from the channel the list shows, not from the dropped choice.
TEST_F(PressTakesTheFrame, AChannelChoiceDroppedWithAPortFaultLeavesNothingBehind)
{
    bus.setLatencyMs(60);
    for (const char *model : {"K343P", "K357"}) {
        SCOPED_TRACE(model);
        auto *w = openModule<AnalogWindow>(q(model), 1);
        ASSERT_TRUE(w->loadRan());
        choose(w->cboChannel, 0);
        dialogs.clear();
        answer(); // "Invalid Port Number !"
        duringNextWait([&] {
            choose(w->cboChannel, 5);
            lines.unplug(1);
        });
        w->tmrTimer_Timer();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
        ASSERT_EQ(w->cboChannel->currentIndex(), 0) << "the choice went with the fault";

        lines.unplug(1, false);
        w->cmdGeneralUpdate->click(); // the port opened again; nothing to send
        duringNextWait([&] {
            w->cmdGeneralUpdate->click(); // held
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(w->cboChannel, &down);
        });
        w->tmrTimer_Timer();
        for (int i = 0; i < 20 && !w->idle(); ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(w->cboChannel->currentIndex(), 1);
        EXPECT_EQ(dialogs.prompts().size(), 1) << qPrintable(dialogs.prompts().join(u'|'));
        w->unload();
        bus.removeModule(*bus.module(1));
    }
}

// A channel chosen as the port fails, where the choice reads the channel's range: the port's one
// box, and the frame stays on the channel whose range it shows. A range picked for that channel
// and not yet sent goes, once the port is back, to that channel and not to the one chosen.
TEST_F(PressTakesTheFrame, AChannelChoiceCutShortByAPortFaultLeavesTheFrameOnItsChannel)
{
    for (const char *model : {"K357", "K331"}) {
        SCOPED_TRACE(model);
        auto *w = openModule<AnalogWindow>(q(model), 1);
        ASSERT_TRUE(w->loadRan());
        choose(w->cboChannel, 0);
        w->cboRange->setCurrentIndex(w->cboRange->currentIndex() == 0 ? 1 : 0);
        dialogs.clear();
        answer(); // "Invalid Port Number !"
        lines.unplug(1);
        choose(w->cboChannel, 2);
        lines.unplug(1, false);
        ASSERT_EQ(dialogs.prompts(), QStringList{q("Invalid Port Number !")});
        EXPECT_EQ(w->cboChannel->currentIndex(), 0);

        bus.clearLog();
        dialogs.clear();
        answer();
        w->cmdChannelUpdate->click();
        EXPECT_EQ(sentMatching("^\\$017C2R"), QStringList()) << qPrintable(sent().join(u' '));
        EXPECT_EQ(sentMatching("^\\$017C0R").size(), 1) << qPrintable(sent().join(u' '));
        w->unload();
        bus.removeModule(*bus.module(1));
    }
}

} // namespace

namespace {

// A channel choice and the channel Update, both made while a poll holds the window's presses:
// the choice is carried out first (the frame goes over to channel 5, which the module has off),
// then the Update of the frame as it stood at its press (channel 1, "Disable"), which the module
// refuses. What the Update writes after its reply is channel 1's: the frame, showing channel 5
// by then, keeps what the choice showed, and the next Update leaves channel 5 off.
TEST_F(PressTakesTheFrame, ARefusalPutsNothingBackOnTheChannelChosenSince)
{
    for (const auto &row : kCachedRefusals) {
        SCOPED_TRACE(row.model);
        auto *w = openWithChannel5Off(row.model);
        ASSERT_TRUE(w->loadRan());
        choose(w->cboChannel, 1);
        w->chkEnable[1]->click(); // channel 1: "Disable"
        ASSERT_TRUE(w->EnableChanged);
        bus.module(1)->setReply(q("$5DD"), q("?01"));
        chooseAndUpdateDuringAPoll(w, 5);
        EXPECT_EQ(dialogs.prompts(), QStringList{q(row.refusalBox)});
        EXPECT_EQ(sentMatching("^\\$015"), QStringList{q("$015DD")});
        ASSERT_EQ(w->cboChannel->currentIndex(), 5);
        EXPECT_FALSE(w->EnableState[5]);
        EXPECT_TRUE(w->chkEnable[1]->isChecked()) << "channel 5 shown, the module has it off";

        // The user, seeing channel 5, presses Update.
        w->tmrTimer_Timer();
        nextUpdateLeavesChannel5Off(w);
    }
}

} // namespace

namespace {

// As above, but the module accepts the Update of channel 1: the choice of channel 5, carried out
// before it, showed channel 5's state as the module has it, which marked what changed in the
// frame. The accepted Update settles channel 1's change; the frame's marks are channel 5's now
// and stay, so the next Update sends what the frame shows and reports it.
TEST_F(PressTakesTheFrame, AnAcceptedUpdateLeavesTheMarksOfTheChannelChosenSince)
{
    for (const char *model : {"K343P", "K357"}) {
        SCOPED_TRACE(model);
        auto *w = openModule<AnalogWindow>(q(model), 1);
        ASSERT_TRUE(w->loadRan());
        choose(w->cboChannel, 1);
        auto *cached = qobject_cast<CachedChannelWindow *>(w);
        auto *flagged = qobject_cast<FlaggedChannelWindow *>(w);
        // Channel 1 off (and, where the Update sends a range only when it changed, its range).
        if (cached) {
            w->cboRange->setCurrentIndex(w->cboRange->currentIndex() == 0 ? 1 : 0);
            cached->chkEnable[1]->click();
        } else {
            w->cboRange->setCurrentIndex(w->cboRange->currentIndex() == 0 ? 1 : 0);
            flagged->chkChannel->setChecked(false);
        }
        chooseAndUpdateDuringAPoll(w, 5);
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});
        EXPECT_EQ(sentMatching("^\\$015"), QStringList{q("$015FD")});
        ASSERT_EQ(w->cboChannel->currentIndex(), 5);
        const bool enableMarked =
            cached ? bool(cached->EnableChanged) : bool(flagged->EnableChanged);
        EXPECT_TRUE(enableMarked) << "channel 5 shown enabled, changed from channel 1's option";
        if (flagged) {
            EXPECT_TRUE(flagged->RangeChanged) << "channel 5's range shown";
        }

        // The next Update sends channel 5 as the frame shows it: the module's state.
        bus.clearLog();
        dialogs.clear();
        answer();
        w->cmdChannelUpdate->click();
        EXPECT_EQ(sentMatching("^\\$015"), QStringList{q("$015FD")})
            << qPrintable(sent().join(u' '));
        EXPECT_EQ(sentMatching("^\\$017C5R").size(), 1) << qPrintable(sent().join(u' '));
        EXPECT_EQ(dialogs.prompts(), QStringList{q("Channel Setting is successful!")});
        w->unload();
        bus.removeModule(*bus.module(1));
    }
}

} // namespace

namespace {

// The enable option clicked to Enable and back to Disable on channel 5, which the module has off:
// the Update sends the state the module has already, and the module refuses it. The options then
// show what the module kept (its enable byte), not the opposite of what was sent, and nothing
// switches channel 5 on afterwards.
TEST_F(PressTakesTheFrame, ARefusedEnableShowsTheStateTheModuleKept)
{
    for (const auto &row : kCachedRefusals) {
        SCOPED_TRACE(row.model);
        auto *w = openWithChannel5Off(row.model);
        ASSERT_TRUE(w->loadRan());
        choose(w->cboChannel, 5);
        ASSERT_TRUE(w->chkEnable[1]->isChecked());
        w->chkEnable[0]->click();
        w->chkEnable[1]->click();
        ASSERT_TRUE(w->EnableChanged);
        bus.module(1)->setReply(q("$5DF"), q("?01"));
        bus.clearLog();
        dialogs.clear();
        answer();
        w->cmdChannelUpdate->click();
        EXPECT_EQ(dialogs.prompts(), QStringList{q(row.refusalBox)});
        EXPECT_EQ(sentMatching("^\\$015"), QStringList{q("$015DF")});
        EXPECT_TRUE(w->chkEnable[1]->isChecked()) << "the module has channel 5 off";

        bus.module(1)->clearReplies();
        nextUpdateLeavesChannel5Off(w);
    }
}

} // namespace

namespace {

// The module's address is no value of a press. Module at 01, new address 2, Update pressed, and
// pressed again in the first Update's wait (a double click, or 3 typed first): the press held
// meanwhile talks to the module where the first one left it, every model alike. Nothing goes to
// 01 once the module has left it, the window ends at the address the module took, and both
// Updates report success.
TEST_F(PressTakesTheFrame, AnUpdateHeldBehindANewAddressGoesToTheModuleThere)
{
    const struct
    {
        const char *name;
        const char *typed;  // into the new address box before the second press; nothing: none
        int lands;          // where the module ends
        const char *second; // the second Update's command begins so
    } cases[] = {
        {"double click", nullptr, 2, "%0202"},
        {"3 typed and Update pressed again", "3", 3, "%0203"},
    };
    for (const char *model : {"K331", "K357", "K343P", "K348P", "K366", "K374", "K383", "K389"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(model) + ", " + c.name);
            auto *w = openModule<DedicatedWindow>(q(model), 1);
            ASSERT_TRUE(w->loadRan());
            ASSERT_TRUE(updateAgainDuringTheFirst(w, c.typed));

            const QStringList lines = sent();
            const QString wire = lines.join(u' ');
            const qsizetype first = lines.indexOf(QRegularExpression(q("%0102.*")));
            EXPECT_EQ(lines.mid(first + 1).filter(QRegularExpression(q("^.01"))), QStringList())
                << "nothing to the address the module has left: " << qPrintable(wire);
            EXPECT_EQ(
                lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(q(c.second))))
                    .size(),
                1)
                << qPrintable(wire);
            EXPECT_EQ(dialogs.prompts(), QStringList(2, q("Configuration is successful!")))
                << qPrintable(wire);
            const QString landed = QString::number(c.lands).rightJustified(2, u'0');
            EXPECT_NE(bus.module(c.lands), nullptr) << qPrintable(wire);
            EXPECT_EQ(w->Address, landed);
            EXPECT_EQ(w->txtOldAddress->text(), landed);

            // The window polls its module there.
            bus.clearLog();
            w->tmrTimer_Timer();
            EXPECT_FALSE(sent().isEmpty());
            EXPECT_EQ(sent().filter(QRegularExpression(q("^.") + landed)), sent());
            w->unload();
            bus.removeModule(*bus.module(c.lands));
        }
    }
}

} // namespace

namespace {

// An accepted configuration command moves the module, whatever its read-back says: module at
// 01, new address 2, the module takes it and its first read-back goes unanswered. The window
// talks to the module at 02 from then on (a read-back tried again, the whole command where the
// model sends it again, its watchdog, its poll) and shows 02: nothing goes to 01 again.
TEST_F(PressTakesTheFrame, AModuleThatTookTheNewAddressIsFollowedThereUnread)
{
    const QString invalid = q("Configuration is invalid!");
    const QString success = q("Configuration is successful!");
    const struct
    {
        const char *model;
        QStringList prompts;
    } rows[] = {
        {"K331", {invalid}}, {"K357", {invalid}}, {"K343P", {invalid}}, {"K366", {success}},
        {"K374", {success}}, {"K383", {success}}, {"K389", {success}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.model);
        sim::Module &module = addModule(q(row.model), 1);
        auto *w = open<DedicatedWindow>(moduleKey(q(row.model), 1));
        ASSERT_TRUE(w->loadRan());
        w->txtNewAddress->setText(q("2"));
        module.injectFault(sim::Fault());         // the configuration command is taken
        module.injectFault(sim::Fault::silent()); // its read-back goes unanswered
        bus.clearLog();
        dialogs.clear();
        for (qsizetype i = 0; i < row.prompts.size(); ++i)
            answer();
        w->cmdGeneralUpdate->click();

        const QString wire = sent().join(u' ');
        ASSERT_TRUE(sent().value(0).startsWith(q("%0102"))) << qPrintable(wire);
        EXPECT_EQ(sent().mid(1).filter(QRegularExpression(q("^.01"))), QStringList())
            << qPrintable(wire);
        EXPECT_EQ(dialogs.prompts(), row.prompts) << qPrintable(wire);
        EXPECT_EQ(module.address(), q("02"));
        EXPECT_EQ(w->Address, q("02"));
        EXPECT_EQ(w->txtOldAddress->text(), q("02"));
        bus.clearLog();
        w->tmrTimer_Timer();
        EXPECT_FALSE(sent().isEmpty());
        EXPECT_EQ(sent().filter(QRegularExpression(q("^.02"))), sent());
        w->unload();
        bus.removeModule(module);
    }
}

} // namespace

namespace {

// Outside the INIT state a module answers with the address it was asked at. Module at 01, new
// address 2: the module takes the command, and every read-back at 02 is answered with 01 in its
// address field. That is no reply of the module's: the window stays at 02 and goes on exactly
// as when the read-back goes unanswered (each model with its own tries and boxes), and nothing
// goes to 01 again, its poll included.
TEST_F(PressTakesTheFrame, AReadBackNamingAnotherAddressCountsAsUnanswered)
{
    struct Run
    {
        QStringList wire;
        QStringList prompts;
        QString address;
        QStringList polled;
    };
    // The read-back at 02 either names 01 or goes unanswered.
    const auto run = [this](const char *model, bool namesOld) {
        sim::Module &module = addModule(q(model), 1);
        module.addHandler([namesOld](sim::Module &m, const sim::Module::Command &command,
                                     bool) -> std::optional<sim::Module::Response> {
            if (command.lead != u'$' || command.body != q("2") || m.address() != q("02"))
                return std::nullopt;
            if (!namesOld)
                return sim::Module::Response::silent();
            return sim::Module::Response::reply(q("!01") + m.typeCode() + m.baudCode() +
                                                m.formatByte());
        });
        auto *w = open<DedicatedWindow>(moduleKey(q(model), 1));
        EXPECT_TRUE(w->loadRan());
        w->txtNewAddress->setText(q("2"));
        bus.clearLog();
        dialogs.clear();
        for (int i = 0; i < 3; ++i)
            answer();
        w->cmdGeneralUpdate->click();
        Run result{sent(), dialogs.prompts(), w->Address, {}};
        EXPECT_EQ(w->txtOldAddress->text(), q("02"));
        bus.clearLog();
        w->tmrTimer_Timer();
        result.polled = sent();
        w->unload();
        bus.removeModule(module);
        dialogs.clear();
        return result;
    };
    for (const char *model : {"K331", "K357", "K343P", "K366", "K374", "K383", "K389"}) {
        SCOPED_TRACE(model);
        const Run unanswered = run(model, false);
        const Run namesOld = run(model, true);
        const QString wire = namesOld.wire.join(u' ');
        ASSERT_TRUE(namesOld.wire.value(0).startsWith(q("%0102"))) << qPrintable(wire);
        EXPECT_EQ(namesOld.wire.mid(1).filter(QRegularExpression(q("^.01"))), QStringList())
            << qPrintable(wire);
        EXPECT_EQ(namesOld.wire, unanswered.wire);
        EXPECT_EQ(namesOld.prompts, unanswered.prompts) << qPrintable(wire);
        EXPECT_EQ(namesOld.address, q("02"));
        EXPECT_FALSE(namesOld.polled.isEmpty());
        EXPECT_EQ(namesOld.polled.filter(QRegularExpression(q("^.02"))), namesOld.polled);
    }
}

// The Update's read-back goes through the window's one exchange path, to the address the module
// has when it is sent. Module at 01, new address 2, Update pressed, and 3 typed and Update
// pressed again in its wait: the held press's own command goes to 02 and is refused or goes
// unanswered, so the module stays at 02; the read-back that follows (the K331 and K357 read back
// whatever the reply) asks it there, and the window shows it there.
TEST_F(PressTakesTheFrame, AHeldUpdateWhoseCommandFailsReadsBackWhereTheModuleIs)
{
    const struct
    {
        const char *name;
        bool refused; // else unanswered
    } cases[] = {{"refused", true}, {"unanswered", false}};
    for (const char *model : {"K331", "K357"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(model) + ", " + c.name);
            sim::Module &module = addModule(q(model), 1);
            module.addHandler([&c](sim::Module &, const sim::Module::Command &command,
                                   bool) -> std::optional<sim::Module::Response> {
                if (command.lead != u'%' || !command.body.startsWith(q("03")))
                    return std::nullopt;
                return c.refused ? sim::Module::Response::reply(command.refused())
                                 : sim::Module::Response::silent();
            });
            auto *w = open<DedicatedWindow>(moduleKey(q(model), 1));
            ASSERT_TRUE(w->loadRan());
            ASSERT_TRUE(updateAgainDuringTheFirst(w, "3"));

            const QStringList lines = sent();
            const QString wire = lines.join(u' ');
            const qsizetype second = lines.indexOf(QRegularExpression(q("^%0203.*")));
            ASSERT_GE(second, 0) << qPrintable(wire);
            EXPECT_EQ(lines.value(second + 1), q("$022")) << qPrintable(wire);
            EXPECT_EQ(lines.mid(1).filter(QRegularExpression(q("^.01"))), QStringList())
                << qPrintable(wire);
            EXPECT_EQ(dialogs.prompts(), (QStringList{q("Configuration is successful!"),
                                                      q("Configuration is invalid!")}))
                << qPrintable(wire);
            EXPECT_EQ(module.address(), q("02"));
            EXPECT_EQ(w->Address, q("02"));
            EXPECT_EQ(w->txtOldAddress->text(), q("02"));
            w->unload();
            bus.removeModule(module);
        }
    }
}

} // namespace
