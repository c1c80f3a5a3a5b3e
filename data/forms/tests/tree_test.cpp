// The lazy tree: a closed node costs one question (whether it has rows below it), its rows are read
// when it opens, the opened nodes come back open after a close of their parent and a rebuild, and
// the selection follows its node.
#include "data/forms/tree.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/ui/window.h"

namespace rvforms {
namespace {

using V = std::vector<std::string>;

// A tree of ids: 1 "A" with 11 "A1" (below it 111 "A1a") and 12 "A2"; 2 "B" with nothing.
struct Source {
    std::map<long, std::vector<std::pair<long, std::string>>> below{
        {0, {{1, "A"}, {2, "B"}}}, {1, {{11, "A1"}, {12, "A2"}}}, {11, {{111, "A1a"}}}};
    int reads = 0, asks = 0;
    static TreeNode node(std::string text, rv::Dec id) {
        TreeNode n;
        n.text = std::move(text);
        n.id = id;
        return n;
    }
    std::vector<TreeNode> of(long id) {
        ++reads;
        std::vector<TreeNode> out;
        for (const auto& [child, text] : below[id]) out.push_back(node(text, rv::Dec(child)));
        return out;
    }
    TreeSource tree() {
        return {.root = node("Alle", rv::Dec(0)),
                .top = [this] { return of(0); },
                .below = [this](const TreeNode& n) { return of(static_cast<long>(n.id.toInt())); },
                .hasBelow = [this](const TreeNode& n) { return ++asks, !below[static_cast<long>(n.id.toInt())].empty(); },
                .leaf = 3};
    }
};

V texts(const LazyTree& t) {
    V out;
    for (const TreeNode& n : t.rows()) out.push_back(n.text);
    return out;
}
std::vector<int> levels(const LazyTree& t) {
    std::vector<int> out;
    for (const TreeNode& n : t.rows()) out.push_back(n.level);
    return out;
}

TEST(LazyTree, AClosedNodeIsOneQuestionAndItsRowsAreReadWhenItOpens) {
    Source s;
    LazyTree t(s.tree());
    t.build();
    EXPECT_EQ(texts(t), (V{"Alle", "A", "B"}));
    EXPECT_EQ(levels(t), (std::vector<int>{0, -1, 1}));  // "B" has nothing below: no open box
    EXPECT_EQ(s.reads, 1);
    EXPECT_EQ(s.asks, 2);
    EXPECT_EQ(t.open(2), 0);  // a node without rows below reads nothing
    EXPECT_EQ(t.open(1), 2);
    EXPECT_EQ(texts(t), (V{"Alle", "A", "A1", "A2", "B"}));
    EXPECT_EQ(levels(t), (std::vector<int>{0, 1, -2, 2, 1}));
    EXPECT_EQ(t.open(2), 1);
    EXPECT_EQ(levels(t), (std::vector<int>{0, 1, 2, 3, 2, 1}));  // "A1a" is of the leaf level: not asked
    EXPECT_EQ(s.asks, 4);
    t.close(1);
    EXPECT_EQ(texts(t), (V{"Alle", "A", "B"}));
    EXPECT_EQ(t.open(1), 3);  // "A1" comes back open
    t.forget();
    t.build(true);
    EXPECT_EQ(texts(t), (V{"Alle", "A", "A1", "A1a", "A2", "B"}));
    t.forget();
    t.build();
    EXPECT_EQ(texts(t), (V{"Alle", "A", "B"}));
}

TEST(LazyTree, ARebuildKeepsTheOpenedNodesAndTheSelectedNodeOrItsIndex) {
    Source s;
    LazyTree t(s.tree());
    rv::ui::Window w("Tre");
    rv::ui::List& list = w.list().setTree();
    t.build();
    t.open(1);
    t.show(list);
    list.select(4);  // "A2"
    s.below[1].insert(s.below[1].begin(), {10, "A0"});  // another station's new node above it
    t.rebuild(list);
    EXPECT_EQ(texts(t), (V{"Alle", "A", "A0", "A1", "A2", "B"}));
    EXPECT_EQ(list.selected(), 5);
    EXPECT_EQ(list.rows()[4].level, 3);  // the list counts from 1
    s.below[1].clear();  // gone: the selection stays at its index
    t.rebuild(list);
    EXPECT_EQ(texts(t), (V{"Alle", "A", "B"}));
    EXPECT_EQ(list.selected(), 1);  // beyond the tree: the first row
    EXPECT_EQ(t.find(1, rv::Dec(2)), 2);
    t.markOpen(1, rv::Dec(2));
    s.below[2] = {{21, "B1"}};
    t.build();
    EXPECT_EQ(texts(t), (V{"Alle", "A", "B", "B1"}));
    EXPECT_EQ(t.above(3, 1), 2);
}

}  // namespace
}  // namespace rvforms
