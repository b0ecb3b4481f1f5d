// The guard of one action at a time, without any window of the program: presses of a window
// that waits while another one is busy, as the terminal and the data scope wait out the main
// window's actions.

#include "link/HeldPresses.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The presses wait for as long as the other window's action runs, however it ends (no exchange
// or box of its own need follow them), and are carried out then, in order, from the event loop.
TEST(HeldPresses, PressesHeldWhileAnotherWindowsActionRunsAreCarriedOutWhenItEnds)
{
    QObject mainWindow;
    QObject toolWindow;
    commlink::HeldPresses main(&mainWindow, [] { return false; });
    commlink::HeldPresses tool(&toolWindow, [&main] { return main.busy(); });
    QStringList done;
    {
        const commlink::Action action = main.begin([] {});
        ASSERT_TRUE(action);
        EXPECT_FALSE(tool.begin([&done] { done << QStringLiteral("Start"); }));
        EXPECT_FALSE(tool.begin([&done] { done << QStringLiteral("Save"); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(done.isEmpty());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(done, (QStringList{QStringLiteral("Start"), QStringLiteral("Save")}));
    EXPECT_FALSE(tool.holding());
}

} // namespace
