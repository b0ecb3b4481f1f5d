// The analog input windows over the real serial line: zolt-modsim serves a K331, a K357, a
// K343+ and a K348+ (with checksums) on a pseudo terminal, and each window reads and polls its
// module, writes a channel, calibrates or updates its general settings.

#include "WindowsPtyFixture.h"

#include "devicewindows/k331/FormK331.h"
#include "devicewindows/k343p/FormK343P.h"
#include "devicewindows/k348p/FormK348P.h"
#include "devicewindows/k357/FormK357.h"

namespace {

using AnalogWindowsPty = WindowsPtyFixture;

// Makes a choice as a user would: setCurrentIndex changes the selection, but Qt emits activated
// just for a pick by the user, so the helper emits it itself to run the handler that follows the
// newly chosen channel.
void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

TEST_F(AnalogWindowsPty, EachWindowReadsPollsWritesAndCalibratesItsModule)
{
    // The number after each @ is the module's address and must match the one in the key its window
    // is opened with below. The K348+, served with checksums, has a key starting _1001 where the
    // others start _0001.
    startModsim({q("K331@01"), q("K357@02"), q("K343P@03"), q("K348P@04:checksum")});
    // A fatal assertion inside startModsim returns from that function alone, so the test has to
    // stop itself before opening windows on a line that is not there.
    if (HasFatalFailure())
        return;

    FormK331 *rtd = open<FormK331>("_0001!!01K331");
    EXPECT_EQ(rtd->txtvalue[5]->text(), q("+025.50"));
    EXPECT_EQ(rtd->txtRange[0]->text(), q("Pt-100(.385) -50 to 150'C"));
    choose(rtd->cboChannel, 1);
    rtd->cboType->setCurrentIndex(11);
    // The answer is queued before the click, because the box comes up inside the click's handler.
    dialogs.answerMsgBox();
    rtd->cmdChannelUpdate->click();
    EXPECT_EQ(dialogs.prompts().last(), q("Channel Setting is successful!"));
    EXPECT_EQ(rtd->txtRange[1]->text(), q("Balc0-500 -30 to 120'C"));
    rtd->close();

    FormK357 *universal = open<FormK357>("_0001!!02K357");
    EXPECT_EQ(universal->txtvalue[7]->text(), q("+07.000"));
    EXPECT_EQ(universal->txtCJCValue->text(), q("+025.00"));
    choose(universal->cboChannel, 4);
    dialogs.answerMsgBox(); // the reference is applied
    dialogs.answerMsgBox();
    universal->cmdNSpan->click();
    EXPECT_EQ(dialogs.prompts().last(), q("Negative Gain Calibration is successful!"));
    universal->txtNewWDT->setText(q("12"));
    dialogs.answerMsgBox();
    universal->cmdGeneralUpdate->click();
    EXPECT_EQ(dialogs.prompts().last(), q("Configuration is successful!"));
    EXPECT_EQ(universal->txtOldWDT->text(), q("0012"));
    universal->close();

    FormK343P *inputs = open<FormK343P>("_0001!!03K343P");
    // The poll is run by hand, so the test need not wait for the timer.
    inputs->tmrTimer_Timer();
    EXPECT_EQ(inputs->txtvalue[2]->text(), q("+02.0000 V"));
    choose(inputs->cboChannel, 3);
    inputs->cboRange->setCurrentIndex(3);
    dialogs.answerMsgBox();
    inputs->cmdChannelUpdate->click();
    EXPECT_EQ(dialogs.prompts().last(), q("Channel Setting is successful!"));
    EXPECT_EQ(inputs->txtRange[3]->text(), q("+/- 500mV"));
    inputs->close();

    FormK348P *thermocouples = open<FormK348P>("_1001!!04K348P");
    EXPECT_EQ(thermocouples->txtvalue[1]->text(), q("+0101.0"));
    EXPECT_EQ(thermocouples->txtCJCValue->text(), q("+025.00"));
    // No channel is picked here: the range goes out with the general update, and channel 6 shows
    // it afterwards.
    thermocouples->cboAllChannelRange->setCurrentIndex(4);
    thermocouples->txtNewWDT->setText(q("5"));
    dialogs.answerMsgBox();
    thermocouples->cmdGeneralUpdate->click();
    EXPECT_EQ(dialogs.prompts().last(), q("Configuration is successful!"));
    EXPECT_EQ(thermocouples->txtNewWDT->text(), q("0005"));
    EXPECT_EQ(thermocouples->txtRange[6]->text(), q("K type"));
    thermocouples->close();
}

} // namespace
