// The live-data loop end to end: the program's real serial port control and zolt-modsim on a
// pseudo terminal, whose values move while the page is polled.

#include "app/FormMain.h"
#include "platform/Clock.h"
#include "platform/SerialLine.h"
#include "support/Latin1Text.h"
#include "support/ModsimProcess.h"
#include "support/PortMap.h"
#include "support/ScriptedDialogs.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Polls a module page and a card slot page against a simulator process on a pseudo terminal and
// checks that the shown values move. The node click runs the live-data loop and returns only when
// it ends, so a timer firing inside the loop collects the values and asks for the stop.
TEST(PollingPty, PolledPagesFollowTheDevicesValues)
{
    QTemporaryDir portDir;
    ASSERT_TRUE(portDir.isValid());
    useRealPorts(portDir.path());
    ModsimProcess modsim;
    ASSERT_TRUE(
        modsim.start(portDir.path(), 1,
                     {q("--module"), q("K343@01"), q("--m500"), q("0A:36"), q("--live"), q("40")}))
        << qPrintable(modsim.error());

    ScriptedDialogs dialogs;
    auto main = std::make_unique<FormMain>();
    ASSERT_TRUE(main->Form_Load());
    // The addresses 01 and 0A in these keys must match those given to the simulator above.
    const QString k343 = q("_0001!!01K343");
    const QString slot = q("_00010!0AM536");
    main->TreeView1->add(q("KeyCOM001"), k343, q("(01) K343"), q("zoltKico"));
    main->TreeView1->add(q("KeyCOM001"), q("_0001!!0AM500"), q("(0A) M500"), q("zoltKico"));
    main->TreeView1->add(q("_0001!!0AM500"), slot, q("(S0) M536"), q("zoltKico"));

    // The value is a function because the text must be read afresh at each sample.
    struct Page
    {
        QString key;
        std::function<QString()> value;
    } pages[] = {
        {k343,
         [&] {
             return main->LabAIv[3]->text();
         }},
        {slot,
         [&] {
             return main->TextCH[5]->text();
         }},
    };
    for (const Page &page : pages) {
        SCOPED_TRACE(page.key.toStdString());
        QStringList seen;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, main.get(), [&] {
            // Empty and repeated texts are skipped, so three entries mean the value changed at
            // least twice.
            if (main->PollingActive && !page.value().isEmpty() && !seen.contains(page.value()))
                seen << page.value();
            if (seen.size() >= 3)
                main->StopPolling = true;
        });
        sampler.start(10);
        // Values that stand still would otherwise keep the click from returning; stopped here, the
        // page fails the count below.
        QTimer::singleShot(3000, main.get(), [&] { main->StopPolling = true; });
        main->TreeView1->setSelectedNode(main->TreeView1->byKey(page.key));
        main->LeftButton = true;
        main->TreeView1_NodeClick(main->TreeView1->byKey(page.key));
        main->Timer1->stop();
        EXPECT_GE(seen.size(), 3) << "the value moved while the page was polled";
        // A whole value is seven characters, as in "+01.000"; a cut or joined reply would differ
        // in length.
        for (const QString &value : seen)
            EXPECT_EQ(value.size(), 7) << value.toStdString();
        EXPECT_FALSE(main->PollingActive);
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

} // namespace
