// A click the technician made just before a box came up, which the program had not yet taken
// from the window system when the box blocked the window: it is carried out after the box, as
// any press made while an action runs, instead of being thrown away with the window's input.

#include "app/FormMain.h"
#include "protocol/NodeKey.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

QString q(const char *text)
{
    return QString::fromLatin1(text);
}

class ClickBeforeABox : public AppFixture
{
protected:
    const QString f0 = q("_0001!!F0K343");
    const QString f1 = q("_0001!!F1K343");

    void SetUp() override
    {
        AppFixture::SetUp();
        addPortNodes({1});
        for (int address : {0xF0, 0xF1})
            bus.addModule(q("K343"), address);
        addNode(protocol::comNodeKey(1), f0, q("(F0) K343"));
        addNode(protocol::comNodeKey(1), f1, q("(F1) K343"));
        main->CmbPBaudrate->setCurrentIndex(3);
        main->TextTimeOut->setText(q("100"));
        main->resize(900, 600);
        main->show();
        // A test before this one may have ended the program, which leaves every event loop
        // told to quit; the box's own loop must run here, as on the desktop.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
        QApplication::processEvents();
        stopPollingAtItsFirstPause();
    }

    void click(const QString &key)
    {
        select(key);
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(key));
    }

    // The window system's press and release of the left button at `at` (main window
    // coordinates), waiting to be read: they reach the window at its next run of messages.
    void queueWindowSystemClick(QPoint at)
    {
        QWindow *window = main->windowHandle();
        const QPointF local(at);
        const QPointF global(window->mapToGlobal(at));
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local,
                                                            global, Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, local,
                                                            local, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    }

    bool settle()
    {
        for (int pass = 0; pass < 2000; ++pass) {
            QApplication::processEvents();
            if (!main->actionsBusy() && !main->pressesHeld() && !main->PollingActive &&
                !main->transing)
                return true;
        }
        return false;
    }
};

// F0's General Setting Update; the technician clicks F1 in the tree as the module's last answer
// comes in, just before "Configuration is successful !" comes up. The box is a modal window, as
// on the desktop, which blocks the input of the main window while it is up.
TEST_F(ClickBeforeABox, ANodeClickMadeAsTheSuccessBoxComesUpIsCarriedOutAfterIt)
{
    ASSERT_TRUE(main->windowHandle());
    click(f0);
    ASSERT_TRUE(settle());
    QTreeWidgetItem *target = node(f1);
    const QPoint at = main->TreeView1->viewport()->mapTo(
        main.get(), main->TreeView1->visualItemRect(target).center());

    bool clicked = false;
    bus.setByteTap([&](const QByteArray &waiting, qint64 now, int,
                       std::vector<sim::Output> &replies) -> std::optional<qsizetype> {
        const QByteArray wait = "$F02\r";
        if (clicked || !waiting.startsWith(wait))
            return std::nullopt;
        clicked = true;
        // The module answers at once: no window message runs between the click and the box.
        replies.push_back({now, QByteArray("!F0080600\r")});
        queueWindowSystemClick(at);
        return wait.size();
    });
    dialogs.answerMsgBox([&] {
        QDialog box(main.get());
        box.setModal(true);
        QTimer::singleShot(0, &box, &QDialog::accept);
        box.exec();
    });
    const qsizetype from = bus.log().size();
    main->CmdMUpdate->click();
    ASSERT_TRUE(settle());

    ASSERT_TRUE(clicked);
    EXPECT_EQ(dialogs.prompts(), QStringList{q("Configuration is successful !")});
    EXPECT_EQ(main->PageKey(), f1) << "the click was thrown away";
    const QStringList sent = bus.log().mid(from);
    EXPECT_GT(sent.lastIndexOf(q("$F1F")), sent.lastIndexOf(q("$F0F")))
        << "F0's page is built again first, as the Update's end: " << qPrintable(sent.join(u' '));
}

} // namespace
