// The K366 window over the real serial line: zolt-modsim serves a K366 on a pseudo terminal;
// the window reads it, polls it, sets a channel and an output, and hands the port to the trim
// dialog and takes it back.

#include "WindowsPtyFixture.h"

#include "devicewindows/k366/FormK366.h"
#include "devicewindows/k366/FormK366Calibration.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The trim dialog's read-back timer runs: a tick inside an exchange or a button does nothing,
// and the test reads back itself.
using K366Pty = WindowsPtyFixture;

TEST_F(K366Pty, WindowReadsSetsTrimsAndHandsThePortOver)
{
    startModsim({q("K366@01:fw=C1.10:format=10")});
    FormK366 *w = open<FormK366>("_0001!!01K366");
    EXPECT_EQ(w->txtFirmware->text(), q("C1.10"));
    EXPECT_EQ(w->CmbSlewRate->currentText(), q("0.500   V/sec"));
    EXPECT_EQ(w->cboRange[0]->currentText(), q("0 - 20mA"));
    EXPECT_EQ(w->StartupValue[3]->text(), q("+00.000"));

    // Channel 2 to 4 to 20 mA with its start-up and emergency values; then an output of 12.5 mA on
    // channel 1.
    w->cboRange[1]->setCurrentIndex(1);
    w->StartupValue[1]->setText(q("4"));
    w->StopValue[1]->setText(q("20"));
    dialogs.answerMsgBox();
    w->Command7_Click();
    EXPECT_EQ(dialogs.prompts().last(), q("Setup out put type successfully"));
    w->Directdata->setText(q("12.5"));
    dialogs.answerMsgBox();
    dialogs.answerMsgBox();
    w->Command2_Click();
    EXPECT_EQ(dialogs.prompts().last(), q("Send data successfully"));
    EXPECT_EQ(w->ValueText[0]->text(), q("+12.500"));
    w->Command6_Click();
    EXPECT_EQ(w->ChannelType[1], q("31"));
    EXPECT_EQ(w->StartupValue[1]->text(), q("+04.000"));

    // The 20 mA trim of channel 1: the dialog holds the port while it is open.
    dialogs.answerMsgBox();
    dialogs.answerModal([&](QDialog &shown) {
        auto &d = static_cast<FormK366Calibration &>(shown);
        EXPECT_FALSE(w->MSComm->portOpen());
        d.Command3_Click();
        d.Command3_Click();
        EXPECT_EQ(d.CoeffientText->text(), q("002"));
        d.Timer1_Timer();
        EXPECT_EQ(d.value->text(), q("+20.000"));
        d.exit_Click();
    });
    w->Command3_Click();
    EXPECT_TRUE(w->MSComm->portOpen());
    dialogs.answerMsgBox();
    w->Command5_Click();
    EXPECT_EQ(dialogs.prompts().last(), q("Clear 20mA for Channel1 Successfully"));
    w->tmrTimer_Timer();
    EXPECT_EQ(w->ValueText[0]->text(), q("+20.000"));
    w->close();
}

} // namespace
