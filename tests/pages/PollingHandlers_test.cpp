// Handlers that run at the live-data loop's message points and make exchanges of their own:
// the loop goes on with the reply of its own exchange, never with theirs.

#include "PagesFixture.h"

#include "tools/calibration/FormCalibration.h"

namespace {

class PollingHandlers : public PagesFixture
{
};

// A K343 at E2 with only channel 0 enabled. The calibration window is opened from the page
// right after the loop's enable-mask read and closed again; its own read leaves the module's
// configuration ("!E2" and type 08) behind, whose characters 4-5 would ask for channel 3.
TEST_F(PollingHandlers, CalibrationWindowOpenedInsideTheLoopLeavesTheMaskItsOwn)
{
    const QString k343 = addModule(q("K343"), 0xE2);
    sim::Module &module = *bus.module(0xE2);
    module.setTypeCode(q("08"));
    module.setRead(q("$6"), q("01"));
    module.setRead(q("#0"), q("+01.000"));
    click(k343);
    main->LabAIv[3]->setText(q("3 kept"));

    bool opened = false;
    module.addHandler([&](sim::Module &, const sim::Module::Command &c,
                          bool execute) -> std::optional<sim::Module::Response> {
        if (execute && !opened && c.lead == u'$' && c.body == q("6")) {
            opened = true;
            // The user's click, handled at the message point after this exchange.
            QTimer::singleShot(0, main.get(), [this] { main->CmdAIZero->click(); });
        }
        return std::nullopt;
    });
    dialogs.answerModal(
        [](QDialog &window) { EXPECT_EQ(window.objectName(), q("FormCalibration")); });
    bus.clearLog();
    pollShownPage(2);

    EXPECT_TRUE(dialogs.scriptUsedUp()) << "the window was opened";
    // The mask read before the window was opened is older than it: that cycle ends there, and
    // the next reads the mask again.
    EXPECT_EQ(polled(),
              (QStringList{q("$E26"), q("$E22"), q("$E26"), q("#E20"), q("$E26"), q("#E20")}));
    EXPECT_EQ(main->LabAIv[0]->text(), q("+01.000"));
    EXPECT_EQ(main->LabAIv[3]->text(), QString()) << "a disabled channel is emptied";
}

} // namespace
