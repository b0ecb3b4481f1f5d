// The digital windows over the real serial line: zolt-modsim serves a K374, a K383 and a K389
// (with checksums) on a pseudo terminal, and each window reads, polls, writes and updates it.

#include "WindowsPtyFixture.h"

#include "devicewindows/k374/FormK374.h"
#include "devicewindows/k383/FormK383.h"
#include "devicewindows/k389/FormK389.h"
#include "widgets/DIO.h"

namespace {

using DigitalWindowsPty = WindowsPtyFixture;

TEST_F(DigitalWindowsPty, EachWindowReadsPollsWritesAndUpdatesItsModule)
{
    startModsim({q("K374@01:fw=B2.00"), q("K383@02"), q("K389@03:checksum")});
    if (HasFatalFailure())
        return;

    FormK374 *inputs = open<FormK374>("_0001!!01K374");
    EXPECT_EQ(inputs->txtFirmware->text(), q("B2.00"));
    EXPECT_EQ(inputs->cboBaudRate->currentText(), q("9600   bps"));
    EXPECT_EQ(inputs->LabDLv->text(), q("00"));
    dialogs.answerMsgBox();
    inputs->cmdGeneralUpdate->click();
    EXPECT_EQ(dialogs.prompts().last(), q("Configuration is successful!"));
    inputs->close();

    FormK383 *outputs = open<FormK383>("_0001!!02K383");
    outputs->DIOH[3]->setValue(true);
    outputs->DIOH_Click(3);
    outputs->DIOH[3]->setValue(false); // the poll shows what the module holds
    outputs->tmrTimer_Timer();
    EXPECT_EQ(outputs->LabDHv->text(), q("08"));
    EXPECT_TRUE(outputs->DIOH[3]->value());
    outputs->close();

    FormK389 *relays = open<FormK389>("_1001!!03K389");
    EXPECT_EQ(relays->txtOldWDT->text(), q("0000"));
    relays->DIOL[6]->setValue(true);
    relays->DIOL_Click(6);
    relays->tmrTimer_Timer();
    EXPECT_EQ(relays->LabDLv->text(), q("40"));
    relays->txtNewWDT->setText(q("50"));
    dialogs.answerMsgBox();
    relays->cmdGeneralUpdate->click();
    EXPECT_EQ(dialogs.prompts().last(), q("Configuration is successful!"));
    EXPECT_EQ(relays->txtOldWDT->text(), q("0050"));
    relays->close();
}

} // namespace
