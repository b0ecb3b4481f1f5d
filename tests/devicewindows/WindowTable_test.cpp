// The window table against the model table and against what each window reads as it opens:
// every model that the model table gives a window of its own has a row and opens its window,
// and every row reads the General Setting frame in its order, each read with its tries.

#include "WindowsFixture.h"

#include "devicewindows/template/WindowRow.h"
#include "protocol/ModelInfo.h"

#include <map>
#include <set>

namespace {

using devicewindows::WindowRow;

using WindowTableTest = WindowsFixture;

QString modelOf(const WindowRow &row)
{
    return QString::fromLatin1(row.model.data(), qsizetype(row.model.size()));
}

// A model flagged for a window of its own without a row would have nothing to open.
TEST_F(WindowTableTest, EveryModelWithAWindowOfItsOwnHasItsRowAndNoOtherModelHasOne)
{
    std::set<QString> flagged;
    for (const protocol::ModelInfo &m : protocol::models()) {
        if (m.hasOwnWindow())
            flagged.insert(QString::fromLatin1(m.name.data(), qsizetype(m.name.size())));
    }
    std::set<QString> rows;
    for (const WindowRow &row : devicewindows::windowRows())
        rows.insert(modelOf(row));
    EXPECT_EQ(rows, flagged);
    for (const QString &model : flagged) {
        SCOPED_TRACE(model.toStdString());
        auto *window = qobject_cast<DedicatedWindow *>(DeviceWindow::instance(model));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(&window->row(), devicewindows::windowRow(model));
        EXPECT_EQ(window->objectName(), q("Form") + model);
    }
}

struct ReadsCase
{
    QStringList reads; // the General Setting frame's reads of a module that answers none
    QStringList boxes;
};

TEST_F(WindowTableTest, EachRowReadsTheGeneralFrameInItsOrderWithItsTries)
{
    const QString watchdog = q("$01Y");
    const QString config = q("$012");
    const QString coldJunction = q("$013");
    const QString firmware = q("$01F");
    const QStringList fourConfigs(4, config);
    const QStringList fourFirmwares(4, firmware);
    const std::map<QString, ReadsCase> cases{
        {q("K331"), {{watchdog, config, firmware}, {}}},
        {q("K357"), {{watchdog, config, coldJunction, firmware}, {}}},
        {q("K374"), {fourConfigs + fourFirmwares, {}}},
        {q("K383"), {fourConfigs + fourFirmwares, {}}},
        {q("K343P"), {{config, firmware}, {}}},
        {q("K389"), {fourConfigs + fourFirmwares + QStringList{watchdog}, {}}},
        {q("K348P"), {{watchdog, config, coldJunction, firmware}, {}}},
        {q("K366"),
         {fourConfigs + fourFirmwares,
          {q("Initialize Checksum and Baud Rate Error"), q("Initialize Firmware Error")}}},
    };
    const QStringList generalReads{watchdog, config, coldJunction, firmware};
    std::set<QString> seen;
    for (const WindowRow &row : devicewindows::windowRows()) {
        const QString model = modelOf(row);
        SCOPED_TRACE(model.toStdString());
        const auto c = cases.find(model);
        ASSERT_NE(c, cases.end()) << "a row whose reads this test does not know";
        seen.insert(model);
        sim::Module &module = addModule(model, 1);
        for (const char *read : {"$Y", "$2", "$3", "$F"})
            module.setSilent(q(read));
        bus.clearLog();
        dialogs.clear();
        for (qsizetype i = 0; i < c->second.boxes.size(); ++i)
            dialogs.answerMsgBox();
        DedicatedWindow *w = open<DedicatedWindow>(moduleKey(model, 1));
        // The General Setting frame is read first; what the load reads after it is the
        // model's own.
        QStringList reads;
        for (const QString &line : sent()) {
            if (!generalReads.contains(line))
                break;
            reads << line;
        }
        EXPECT_EQ(reads, c->second.reads);
        EXPECT_EQ(dialogs.prompts(), c->second.boxes);
        w->unload();
        bus.removeModule(module);
    }
    EXPECT_EQ(seen.size(), cases.size()) << "every model of this test has a row";
}

} // namespace
