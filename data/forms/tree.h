#pragma once
// A tree read level by level into a tree list (rv::ui::List::setTree): a root row, the rows of
// level 1 below it, and below each node the rows of the next level, read only when the node is
// opened. A closed node costs the one read that tells whether it has rows below it (its open box).
// The nodes the user opened are kept by level and id, so that a tree read again (after a form, on
// regaining the focus) opens the same nodes and finds the same node selected.
//
// The register says what a level holds (TreeSource); the tree keeps the rows, opens, closes and
// shows them:
//
//   rvforms::LazyTree tree({.root = {"Bibliotek"},
//                           .top = [] { ... the main groups ... },
//                           .below = [](const TreeNode& n) { ... the groups of n ... },
//                           .hasBelow = [](const TreeNode& n) { ... one read ... }});
//   tree.build();
//   tree.show(list);

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/ui/control.h"

namespace rv::ui {
class Event;
}

namespace rvforms {

// One row of the tree: its level (0 the root, 1 the top level, …; negative while closed with rows
// below it), whether the rows below it are in the tree (it is open), and the id of its record
// (unique within its level). Text, icon (the list's icon n, 0 none) and text colour are shown.
struct TreeNode {
    std::string text;
    int level = 0;
    bool loaded = false;
    rv::Dec id;
    int icon = 0;
    int fg = rv::ui::kNoColor;
    int depth() const { return level < 0 ? -level : level; }
};

struct TreeSource {
    TreeNode root;                                                  // the row above the top level
    std::function<std::vector<TreeNode>()> top;                     // the rows of level 1, in order
    std::function<std::vector<TreeNode>(const TreeNode&)> below;    // the rows one level below a node
    std::function<bool(const TreeNode&)> hasBelow;                  // one read: whether it has any
    std::function<void(TreeNode&)> refresh{};                       // its text and icon read again (open, close)
    std::function<bool()> stopped{};                                // a read failed: read no further
    int leaf = 0;  // the level that never has rows below it (nothing read for it); 0 none
};

class LazyTree {
public:
    explicit LazyTree(TreeSource source) : s_(std::move(source)) {}

    // Reads the tree again from the top, the opened nodes open; with `openAll` every node is
    // opened (and kept as opened).
    void build(bool openAll = false);
    // Forgets the opened nodes (Vis alle, Skjul alle: then build).
    void forget() { open_.clear(); }
    // Keeps the node as opened, so that the next build opens it (the parent of a new node).
    void markOpen(int level, const rv::Dec& id) { open_.insert({level, id.toString()}); }
    // Opens the closed node of the row (0-based): the rows below it read, those the user opened
    // before open again. The rows it added (0 when it was open or has nothing below it).
    int open(size_t row);
    // Closes the open node of the row: the rows below it leave the tree.
    void close(size_t row);
    bool isOpen(int level, const rv::Dec& id) const { return open_.count({level, id.toString()}) != 0; }

    const std::vector<TreeNode>& rows() const { return rows_; }
    // The row (0-based) of the node of that level and id; -1 when the tree has none.
    int find(int level, const rv::Dec& id) const;
    // The row (0-based) of the nearest node above the row of that level; -1 when none.
    int above(size_t row, int level) const;

    // The rows into the tree list, its selection kept where it is (the first row when it lies
    // beyond the tree).
    void show(rv::ui::List& list) const;
    // The tree read again with the list's selected node selected again (by level and id); when
    // the node is gone the selection stays at its index.
    void rebuild(rv::ui::List& list);
    // A click on a node's box of the list (Expand, Contract: the row selected), or Ctrl+Right and
    // Ctrl+Left on the list's selected row: the node opened or closed and the rows shown. False for
    // any other event.
    bool openClose(rv::ui::List& list, const rv::ui::Event& e);

private:
    bool stopped() const { return s_.stopped && s_.stopped(); }
    // The rows below `parent`, each open one with its own below it, appended to `out`.
    void readBelow(const TreeNode& parent, std::vector<TreeNode>& out);
    void place(TreeNode n, std::vector<TreeNode>& out);

    TreeSource s_;
    std::vector<TreeNode> rows_;
    std::set<std::pair<int, std::string>> open_;  // (level, id) of every node the user opened
    bool openAll_ = false;
};

}  // namespace rvforms
