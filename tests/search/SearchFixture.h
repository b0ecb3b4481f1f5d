#pragma once

#include "platform/Twips.h"
#include "search/FormScan.h"
#include "simulator/engine/Protocol.h"
#include "support/AppFixture.h"

#include <QPushButton>
#include <QTimer>

#include <functional>

// A main window with COM1 (the simulated bus) and COM3 in the tree, COM1 selected, the host at
// 9600 bit/s as the simulated devices are, and a short reply time-out.
class SearchFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        addPortNodes({1, 3});
        main->CmbPBaudrate->setCurrentIndex(3);
        main->TextTimeOut->setText(QStringLiteral("10"));
        main->PortTable = {QString(), QStringLiteral("31"), QStringLiteral("33")};
        selectPage(QStringLiteral("KeyCOM001"));
        // The module list's columns, as start-up creates them.
        main->ListView1->setHeaderLabels({QStringLiteral("Init State"),
                                          QStringLiteral("Address (Hex)"), QStringLiteral("Model"),
                                          QStringLiteral("Description")});
        const int widths[] = {560, 900, 600, 4600};
        for (int c = 0; c < 4; ++c)
            main->ListView1->setColumnWidth(c, platform::twipsToPixels(widths[c]));
        stopPollingAtItsFirstPause();
    }

    // Runs a search of the selected port with the start address typed into its box; a search
    // that finds nothing ends in the advice box.
    void search(const QString &startAddress, bool expectAdvice = false)
    {
        dialogs.answerInputBox(startAddress);
        if (expectAdvice)
            dialogs.answerMsgBox();
        main->Search_Click();
    }

    // Key, text and image of every node below a node, depth first.
    QStringList subtree(const QString &key) const
    {
        QStringList out;
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
            for (int i = 0; i < n->childCount(); ++i) {
                QTreeWidgetItem *c = n->child(i);
                out << platform::TreeView::key(c) + QLatin1Char('|') + c->text(0);
                walk(c);
            }
        };
        if (QTreeWidgetItem *n = main->TreeView1->byKey(key))
            walk(n);
        return out;
    }

    static QString withChecksum(const QString &command)
    {
        return command + QString::fromLatin1(sim::checksum(command.toLatin1()));
    }

    // Runs action the first time the bus has received line, while an exchange waits.
    void onLine(const QString &line, std::function<void()> action)
    {
        auto *watch = new QTimer(main.get());
        watch->setInterval(0);
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, line, action] {
            if (bus.log().contains(line)) {
                watch->stop();
                action();
            }
        });
        watch->start();
    }

    static void pressStop()
    {
        ASSERT_TRUE(FormScan::isLoaded());
        FormScan::instance()->Command1->click();
    }
};
