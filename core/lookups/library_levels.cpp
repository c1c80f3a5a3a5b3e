/*
 * Turns keyed record reads into the rows of a three-level tree, one level at a time as the tree
 * asks for them. libraryLevels() hands out callbacks that share the caller's LibraryReading; their
 * reads go through next(), which notes a failure there, and the stopped callback reports it. The
 * groups, the entries and the test for children share walkBelow(). Rows are copied out of the
 * record buffers EGH, EGP and EGN before the next read overwrites them. rereadLibraryNode() works
 * apart from this, fetching one record by id without touching the count or the reading.
 */
#include "core/lookups/library_levels.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "core/lookups/pickers.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"

namespace rvlookup {

using namespace rvdb;
using rv::Dec;
using rv::storage::Table;
using rvforms::TreeNode;

namespace {

std::atomic<long> reads{0};

constexpr int kNavy = 0x000080, kMaroon = 0x800000;

// A node's text colour and icon by its level: main groups black, groups navy, entries maroon.
TreeNode node(std::string text, int level, const Dec& id) {
    TreeNode n{std::move(text), level, false, id};
    n.icon = level == 3 ? 1 : 2;
    if (level == 2) n.fg = kNavy;
    if (level == 3) n.fg = kMaroon;
    return n;
}

// The next record; false at the end or on a read error, which the reading then names.
bool next(LibraryReading& reading, Table& t, const char* name) {
    // Counted before the result is known, so the read that ends a walk counts too: listing a group
    // of two entries costs three.
    ++reads;
    const int r = t.next();
    // The first failure is kept; a later one doesn't replace its table name.
    if (r != 0 && r != rv::err::RecordNotAvailable && !reading.failed) reading.failed = name;
    return r == 0;
}

// From the first record of the parent's id in `key`, while the parent field holds it.
template <class Parent, class Each>
void walkBelow(LibraryReading& reading, Table& t, int key, Parent& parentField, const Dec& parent, const char* name, Each each) {
    // The clear has to come first, or it would wipe the parent id that setFrom starts from.
    t.clearRecord();
    parentField = parent;
    t.setFrom(key);
    // The read comes first in the test, since it is what fills parentField; a record of another
    // parent ends the walk.
    while (next(reading, t, name) && Dec(parentField) == parent)
        if (!each()) return;
}

std::vector<TreeNode> groupsOf(LibraryReading& reading, const Dec& main) {
    std::vector<TreeNode> groups;
    walkBelow(reading, EGNGRP.table(), EGNGRP_Fields::EGH_IDKey, EGP.EGH_ID, main, "EGNGRP", [&] {
        groups.push_back(node(EGP.NAVN.clip(), 2, Dec(EGP.EGP_ID)));
        return true;
    });
    return groups;
}

std::vector<TreeNode> entriesOf(LibraryReading& reading, const Dec& group) {
    std::vector<TreeNode> entries;
    walkBelow(reading, EGNE.table(), EGNE_Fields::KEY_EGP_NAVN, EGN.EGP_ID, group, "EGNE", [&] {
        entries.push_back(node(EGN.NAVN.clip(), 3, Dec(EGN.EGN_ID)));
        return true;
    });
    return entries;
}

// One read: whether the node has a first record below it.
bool hasBelow(LibraryReading& reading, const TreeNode& n) {
    bool found = false;
    // Returning false stops walkBelow at the first child, so the probe never goes through the
    // whole level.
    auto first = [&] {
        found = true;
        return false;
    };
    if (n.depth() == 1) walkBelow(reading, EGNGRP.table(), EGNGRP_Fields::EGH_IDKey, EGP.EGH_ID, n.id, "EGNGRP", first);
    else walkBelow(reading, EGNE.table(), EGNE_Fields::KEY_EGP_NAVN, EGN.EGP_ID, n.id, "EGNE", first);
    return found;
}

}  // namespace

long libraryTreeReads() { return reads.load(); }

rvforms::TreeSource libraryLevels(LibraryReading& reading) {
    LibraryReading* r = &reading;
    return {.root = node("Bibliotek", 0, Dec(0)),
            .top =
                [r] {
                    std::vector<TreeNode> mains;
                    Table& t = EGNHGRP.table();
                    t.clearRecord();
                    // Main groups have no parent to match, so this walk runs until next() reports
                    // the end or a failure.
                    t.set(EGNHGRP_Fields::KeyNavn);
                    while (next(*r, t, "EGNHGRP")) mains.push_back(node(EGH.NAVN.clip(), 1, Dec(EGH.EGH_ID)));
                    return mains;
                },
            .below = [r](const TreeNode& n) { return n.depth() == 1 ? groupsOf(*r, n.id) : entriesOf(*r, n.id); },
            .hasBelow = [r](const TreeNode& n) { return hasBelow(*r, n); },
            .stopped = [r] { return r->failed != nullptr; },
            .leaf = 3};
}

// Each level follows the same steps: clear the buffer, set the id, get by the id key. A failed get
// returns before n is touched, and the root, which has no record, gives false as well.
bool rereadLibraryNode(TreeNode& n) {
    std::string text;
    switch (n.depth()) {
        case 1:
            EGNHGRP.clearRecord();
            EGH.EGH_ID = n.id;
            if (EGNHGRP.get(EGNHGRP_Fields::Key_ID) != 0) return false;
            text = EGH.NAVN.clip();
            break;
        case 2:
            EGNGRP.clearRecord();
            EGP.EGP_ID = n.id;
            if (EGNGRP.get(EGNGRP_Fields::Key_ID) != 0) return false;
            text = EGP.NAVN.clip();
            break;
        case 3:
            EGNE.clearRecord();
            EGN.EGN_ID = n.id;
            if (EGNE.get(EGNE_Fields::KEY_ID) != 0) return false;
            text = EGN.NAVN.clip();
            break;
        default: return false;
    }
    // Only text, icon and colour are copied over. The level stays as it is in n, because its sign
    // tells an open node from a closed one and the fresh node is built from the bare depth.
    const TreeNode fresh = node(std::move(text), n.depth(), n.id);
    n.text = fresh.text;
    n.icon = fresh.icon;
    n.fg = fresh.fg;
    return true;
}

}  // namespace rvlookup
