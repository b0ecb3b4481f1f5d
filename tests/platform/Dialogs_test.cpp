// The desktop's message box answers with the button the user pressed.

#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Presses a button of the box that is about to open, as the user would.
void pressOnceOpen(QMessageBox::StandardButton which)
{
    QTimer::singleShot(0, qApp, [which] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                box->button(which)->click();
        }
    });
}

TEST(DesktopDialogs, BoxAnswersWithThePressedButton)
{
    platform::setDialogs(nullptr);
    const std::vector<std::pair<QMessageBox::StandardButton, platform::MsgResult>> cases{
        {QMessageBox::Ok, platform::MsgResult::Ok},
        {QMessageBox::Cancel, platform::MsgResult::Cancel},
    };
    for (const auto &[button, result] : cases) {
        pressOnceOpen(button);
        EXPECT_EQ(platform::dialogs().msgBox(QStringLiteral("Go on?"),
                                             platform::MsgButtons::OkCancel,
                                             platform::MsgIcon::None, QStringLiteral("Title")),
                  result);
    }
}

} // namespace
