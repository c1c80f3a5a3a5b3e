/*
 * Holds the tree as a flat vector of rows in display order, and apart from it a set of the (level,
 * id) pairs that are open, which outlives the rows. Reading is recursive: place settles one node
 * and readBelow places its children, from build for the whole tree and from open for one branch.
 * The sign of a row's level carries its state: negative is closed with rows below it. The list
 * sees changes only through show, which rebuild and openClose call themselves.
 */
#include "data/forms/tree.h"

#include "runtime/ui/event.h"

namespace rvforms {

void LazyTree::place(TreeNode n, std::vector<TreeNode>& out) {
    if (s_.leaf != 0 && n.depth() >= s_.leaf) {
        n.level = n.depth();
        n.loaded = false;
        out.push_back(std::move(n));
        return;
    }
    // Recorded as opened, so that a later build without openAll opens the same nodes.
    if (openAll_) open_.insert({n.depth(), n.id.toString()});
    if (openAll_ || isOpen(n.depth(), n.id)) {
        n.level = n.depth();
        n.loaded = true;
        // Copied, not moved: readBelow still needs n, and a reference into out would dangle when
        // the children make it grow.
        out.push_back(n);
        readBelow(n, out);
        return;
    }
    n.loaded = false;
    n.level = s_.hasBelow && s_.hasBelow(n) ? -n.depth() : n.depth();
    out.push_back(std::move(n));
}

void LazyTree::readBelow(const TreeNode& parent, std::vector<TreeNode>& out) {
    if (!s_.below) return;
    std::vector<TreeNode> kids = s_.below(parent);
    for (TreeNode& k : kids) {
        if (stopped()) return;
        k.level = parent.depth() + 1;
        place(std::move(k), out);
    }
}

void LazyTree::build(bool openAll) {
    openAll_ = openAll;
    rows_.clear();
    TreeNode root = s_.root;
    root.level = 0;
    root.loaded = false;
    rows_.push_back(root);
    if (s_.top) {
        std::vector<TreeNode> top = s_.top();
        for (TreeNode& n : top) {
            // Leaves the loop rather than the method, so that openAll_ is reset below; left on,
            // the next open would open the whole branch.
            if (stopped()) break;
            n.level = 1;
            place(std::move(n), rows_);
        }
    }
    openAll_ = false;
}

int LazyTree::open(size_t row) {
    if (row >= rows_.size()) return 0;
    TreeNode& n = rows_[row];
    // Only a closed node has rows below it: the root, a leaf and a node found without any (drawn
    // without an open box) open to nothing and read nothing.
    if (n.loaded || n.level >= 0) return 0;
    n.level = n.depth();
    n.loaded = true;
    open_.insert({n.level, n.id.toString()});
    if (s_.refresh) s_.refresh(n);
    // Read into a vector of their own, because readBelow holds a reference to the row, which
    // growth of rows_ would invalidate.
    std::vector<TreeNode> below;
    readBelow(rows_[row], below);
    rows_.insert(rows_.begin() + static_cast<long>(row) + 1, below.begin(), below.end());
    return static_cast<int>(below.size());
}

void LazyTree::close(size_t row) {
    if (row >= rows_.size()) return;
    TreeNode& n = rows_[row];
    if (!n.loaded || n.level == 0) return;
    n.loaded = false;
    // Only this node is forgotten; open nodes below it stay in open_ and come back open with it.
    open_.erase({n.level, n.id.toString()});
    if (s_.refresh) s_.refresh(n);
    size_t end = row + 1;
    while (end < rows_.size() && rows_[end].depth() > n.depth()) ++end;
    // With levels 0, 1, 2, 3, 2, 1, closing row 1 moves end to 5, drops rows 2 to 4 and leaves
    // level -1. A node with no rows below stays positive, without an open box.
    if (end > row + 1) n.level = -n.depth();
    rows_.erase(rows_.begin() + static_cast<long>(row) + 1, rows_.begin() + static_cast<long>(end));
}

int LazyTree::find(int level, const rv::Dec& id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].depth() == level && rows_[i].id == id) return static_cast<int>(i);
    return -1;
}

int LazyTree::above(size_t row, int level) const {
    for (size_t i = std::min(row, rows_.size()); i-- > 0;)
        if (rows_[i].depth() == level) return static_cast<int>(i);
    return -1;
}

void LazyTree::show(rv::ui::List& list) const {
    std::vector<rv::ui::ListRow> shown;
    shown.reserve(rows_.size());
    for (const TreeNode& n : rows_) {
        rv::ui::ListRow r{{n.text}};
        const int depth = n.depth() + 1;  // the list counts from 1
        r.level = n.level < 0 ? -depth : depth;
        r.icon = n.icon;
        r.fg = n.fg;
        shown.push_back(std::move(r));
    }
    const int keep = list.selected();
    list.setRows(std::move(shown));
    if (keep >= 1 && keep <= static_cast<int>(rows_.size())) list.select(keep);
    else if (!rows_.empty()) list.select(1);
}

void LazyTree::rebuild(rv::ui::List& list) {
    const int at = list.selected();
    TreeNode was;
    // Copied, since build empties rows_.
    if (at >= 1 && at <= static_cast<int>(rows_.size())) was = rows_[static_cast<size_t>(at) - 1];
    build(false);
    show(list);
    // Level 0 is the root or no selection; what show selected stands.
    if (was.level == 0) return;
    if (const int i = find(was.depth(), was.id); i >= 0) list.select(i + 1);
}

bool LazyTree::openClose(rv::ui::List& list, const rv::ui::Event& e) {
    using rv::ui::EventKind;
    if (e.control() != &list) return false;
    int at = 0;
    bool opening = false;
    if (e.is(EventKind::Expand) || e.is(EventKind::Contract)) {
        list.select(e.number());
        at = e.number();
        opening = e.is(EventKind::Expand);
    } else if (e.is(EventKind::AlertKey) && (e.number() == rv::ui::key::CtrlRight || e.number() == rv::ui::key::CtrlLeft)) {
        at = list.selected();
        opening = e.number() == rv::ui::key::CtrlRight;
    } else {
        return false;
    }
    // A row outside the tree changes nothing, but the event still counts as handled.
    if (at >= 1 && at <= static_cast<int>(rows_.size())) {
        if (opening) open(static_cast<size_t>(at - 1));
        else close(static_cast<size_t>(at - 1));
        show(list);
    }
    return true;
}

}  // namespace rvforms
