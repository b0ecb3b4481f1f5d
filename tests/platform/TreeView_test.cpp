// The keys a node went by: what was noted of a node under an earlier key finds it under the key
// it goes by now, and a key that another node takes afterwards is that node's own.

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

} // namespace
