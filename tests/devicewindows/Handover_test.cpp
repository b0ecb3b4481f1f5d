// The node click hands a module over to its window and takes it back when the window closes:
// the main window then shows the module's key, restarts its timer, has read nothing of the
// module itself, and finds the port free for its own exchanges.

#include "WindowsFixture.h"

#include "devicewindows/k383/FormK383.h"
#include "simulator/line/SimLine.h"
#include "widgets/DIO.h"

namespace {

class HandoverTest : public WindowsFixture
{
protected:
    QString addModuleNode(const QString &model, int address)
    {
        addModule(model, address);
        const QString key = moduleKey(model, address);
        addNode(protocol::comNodeKey(1), key, QStringLiteral("(%1) %2").arg(key.mid(7, 2), model));
        return key;
    }

    void click(const QString &key)
    {
        select(key);
        main->LeftButton = true;
        main->TreeView1_NodeClick(node(key));
    }
};

TEST_F(HandoverTest, WindowClosedInAnyWayGivesTheModuleAndThePortBack)
{
    const QString k383 = addModuleNode(q("K383"), 6);
    addModule(q("K302"), 2);
    bus.module(6)->setRead(q("$6"), q("8103"));
    stopPollingAtItsFirstPause();

    const std::vector<std::pair<const char *, std::function<void(QDialog &)>>> closings{
        {"close box",
         [](QDialog &w) {
             w.close();
         }},
        {"Escape",
         [](QDialog &w) {
             w.reject();
         }},
    };
    for (const auto &[how, closeWindow] : closings) {
        SCOPED_TRACE(how);
        bus.clearLog();
        FormK383 *window = nullptr;
        dialogs.answerModal([&](QDialog &shown) {
            window = qobject_cast<FormK383 *>(&shown);
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(main->PollingActive);
            EXPECT_EQ(window->LabDHv->text(), q("81"));
            EXPECT_NE(lines.openLine(1), nullptr) << "the window's port is open";
            closeWindow(shown);
        });
        click(k383);

        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->loaded());
        EXPECT_FALSE(window->bool_);
        EXPECT_FALSE(main->PollingActive);
        EXPECT_EQ(main->PageKey(), k383);
        EXPECT_TRUE(main->Timer1->isActive());
        EXPECT_EQ(sent().count(q("$062")), 1) << "the window's read only; the main window's none";
        EXPECT_EQ(lines.openLine(1), nullptr);
        // The main window reads another module on the same port.
        EXPECT_EQ(exchange(q("$022")), q("!02000600"));
    }
}

TEST_F(HandoverTest, WindowOpenedAtTheHostsRateTalksAtIt)
{
    const QString k383 = addModuleNode(q("K383"), 6);
    bus.module(6)->setBaudCode(q("08"));
    main->CmbPBaudrate->setCurrentIndex(5);
    stopPollingAtItsFirstPause();
    dialogs.answerModal([&](QDialog &shown) {
        auto &window = static_cast<FormK383 &>(shown);
        EXPECT_EQ(window.portSettings(), q("38400,N,8,1"));
        EXPECT_EQ(window.cboBaudRate->currentText(), q("38.4K  bps"));
        EXPECT_EQ(lines.openLine(1)->settings().baudRate, 38400);
    });
    click(k383);
    EXPECT_EQ(bus.log().first(), q("$062"));
}

} // namespace
