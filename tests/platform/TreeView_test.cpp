// The keys a node went by: what was noted of a node under an earlier key finds it under the key
// it goes by now, and a key that another node takes afterwards is that node's own. A node moved
// among its siblings takes everything below it along.

#include "platform/TreeView.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::TreeView;

QString q(const char *text)
{
    return QString::fromLatin1(text);
}

TEST(TreeViewKeys, AKeyNoteFindsTheNodeUnderTheKeyItGoesByNow)
{
    const struct
    {
        const char *name;
        std::function<void(TreeView &)> steps; // on modules "54" and "56" under "COM"
        const char *noted;
        const char *now;
    } rows[] = {
        {"a new key", [](TreeView &t) { t.setKey(t.byKey(q("54")), q("55")); }, "54", "55"},
        {"two new keys one after the other",
         [](TreeView &t) {
             t.setKey(t.byKey(q("54")), q("55"));
             t.setKey(t.byKey(q("55")), q("57"));
         },
         "54", "57"},
        {"back to the first key",
         [](TreeView &t) {
             t.setKey(t.byKey(q("54")), q("55"));
             t.setKey(t.byKey(q("55")), q("54"));
         },
         "54", "54"},
        {"the key gone by, taken by another node",
         [](TreeView &t) {
             t.setKey(t.byKey(q("54")), q("55"));
             t.setKey(t.byKey(q("56")), q("54"));
         },
         "54", "54"},
        {"the key gone by, given to a node added later",
         [](TreeView &t) {
             t.setKey(t.byKey(q("54")), q("55"));
             t.add(q("COM"), q("54"), q("(54) K302"), QString());
         },
         "54", "54"},
        {"no key given", [](TreeView &) {}, "56", "56"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TreeView tree;
        tree.add(QString(), q("COM"), q("COM1"), QString());
        tree.add(q("COM"), q("54"), q("(54) K302"), QString());
        tree.add(q("COM"), q("56"), q("(56) K306"), QString());
        row.steps(tree);
        EXPECT_EQ(tree.keyNow(q(row.noted)), q(row.now));
    }
}

// A main unit's node moved before a module's, open, with an open card below it and the card
// selected: everything below it comes along and shows as before, the selection stays, and no
// expand or collapse event runs (its handler would act as if the user had clicked).
TEST(TreeViewMoves, AMovedNodeTakesWhatIsBelowItAsItShowed)
{
    for (const auto relation : {TreeView::Relation::Previous, TreeView::Relation::Next}) {
        TreeView tree;
        tree.add(QString(), q("COM"), q("COM1"), QString());
        tree.add(q("COM"), q("05"), q("(05) K302"), QString());
        tree.add(q("COM"), q("00"), q("(00) M500"), QString());
        tree.add(q("00"), q("S0"), q("(S0) M536"), QString());
        tree.add(q("S0"), q("C0"), q("CH 0"), QString());
        for (const char *key : {"COM", "00", "S0"})
            tree.byKey(q(key))->setExpanded(true);
        tree.setSelectedNode(tree.byKey(q("S0")));
        int events = 0;
        QObject::connect(&tree, &TreeView::nodeExpand, [&] { ++events; });
        QObject::connect(&tree, &TreeView::nodeCollapse, [&] { ++events; });

        // Before the module, or after it, where it stands already: taken out and put back.
        tree.moveNode(tree.byKey(q("00")), tree.byKey(q("05")), relation);
        QTreeWidgetItem *com = tree.byKey(q("COM"));
        const bool before = relation == TreeView::Relation::Previous;
        EXPECT_EQ(com->child(before ? 0 : 1), tree.byKey(q("00")));
        EXPECT_EQ(tree.byKey(q("00"))->child(0), tree.byKey(q("S0")));
        EXPECT_EQ(tree.byKey(q("S0"))->child(0), tree.byKey(q("C0")));
        EXPECT_TRUE(tree.isExpanded(tree.byKey(q("00"))));
        EXPECT_TRUE(tree.isExpanded(tree.byKey(q("S0"))));
        EXPECT_EQ(tree.selectedNode(), tree.byKey(q("S0")));
        EXPECT_EQ(tree.currentItem(), tree.byKey(q("S0")));
        EXPECT_EQ(tree.count(), 5);
        EXPECT_EQ(events, 0);
    }
}

} // namespace
