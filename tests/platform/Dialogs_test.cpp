// The desktop's message box answers with the button the user pressed.

#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the box about to open, once it is up (window messages run before a box comes
// up, so it is looked for at every pass until it is there).
void onceOpen(std::function<void(QMessageBox *)> act)
{
    auto *look = new QTimer(qApp);
    QObject::connect(look, &QTimer::timeout, qApp, [look, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                look->stop();
                look->deleteLater();
                act(box);
                return;
            }
        }
    });
    look->start(0);
}

// Presses a button of the box that is about to open, as the user would.
void pressOnceOpen(QMessageBox::StandardButton which)
{
    onceOpen([which](QMessageBox *box) { box->button(which)->click(); });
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

// A box's detail stands below its prompt as plain text: a file name or a system's reason is
// shown as it is, whatever characters it holds.
TEST(DesktopDialogs, DetailStandsBelowThePromptAsPlainText)
{
    platform::setDialogs(nullptr);
    const QString detail =
        QStringLiteral("The file /tmp/<b>x</b>.txt could not be saved:\nNo space");
    QString shownPrompt;
    QLabel *detailLabel = nullptr;
    QString shownDetail;
    onceOpen([&](QMessageBox *box) {
        shownPrompt = box->text();
        detailLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        if (detailLabel) {
            // What the label shows, as a reader of it sees the text.
            QTextDocument shown;
            if (Qt::mightBeRichText(detailLabel->text()))
                shown.setHtml(detailLabel->text());
            else
                shown.setPlainText(detailLabel->text());
            shownDetail = shown.toPlainText();
        }
        box->button(QMessageBox::Ok)->click();
    });
    platform::msgBox(QStringLiteral("Save Configuration file is fault !"),
                     platform::MsgIcon::Critical,
                     QStringLiteral("Save Configuration file is fault"), detail);
    EXPECT_EQ(shownPrompt, QStringLiteral("Save Configuration file is fault !"));
    ASSERT_NE(detailLabel, nullptr);
    EXPECT_EQ(shownDetail, detail);
}

} // namespace
