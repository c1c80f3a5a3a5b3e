// The library picker: the office's library (main groups, groups, items) as a tree read level by
// level, from which the user chooses the file of one item.

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/lookups/library_levels.h"
#include "core/lookups/pickers.h"
#include "data/forms/tree.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/strings.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/window.h"

namespace rvlookup {

using namespace rvdb;
using rv::Dec;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::RecordAction;
using rvforms::LazyTree;
using rvforms::TreeNode;

namespace {

// run() drives the window and passes events to the tree; move() and choose() leave their results
// in wanted_, file_ and text_ for it to pick up. Rows count from 1 in the list but from 0 in
// tree_.rows(), and a closed node has a negative level, so comparisons of depth use std::abs.
class LibraryTree {
public:
    LibraryTree() : tree_(libraryLevels(reading_)) {}
    // The chosen file and the item's name; both empty without a choice.
    std::pair<std::string, std::string> run();

private:
    void show() { tree_.show(*list_); }
    void move(RecordAction a);  // sets wanted_ to the row to go to
    void choose();
    bool failed();  // told and the window closed

    rv::ui::Window w_{"Velg fra bibliotek"};
    rv::ui::List* list_ = nullptr;
    // Must stay declared before tree_, whose source keeps a pointer to it: members are built in
    // this order and destroyed in the reverse.
    LibraryReading reading_;
    LazyTree tree_;
    // A list row counted from 1; 0 means the move found nowhere to go.
    int wanted_ = 0;
    std::string file_, text_;
};

// A failure also drops any choice already made, so run() returns two empty strings.
bool LibraryTree::failed() {
    if (!reading_.failed) return false;
    rvint::STANDARDWARNING(35, reading_.failed);
    file_.clear();
    text_.clear();
    return true;
}

void LibraryTree::move(RecordAction a) {
    if (tree_.rows().empty()) return;
    // With no row selected the move starts from the first: selected() 0 and 1 both give index 0,
    // and 3 gives 2.
    size_t cur = static_cast<size_t>(std::max(1, list_->selected()) - 1);
    const int level = std::abs(tree_.rows()[cur].level);
    auto go = [&](size_t i) { wanted_ = static_cast<int>(i) + 1; };  // selected once the rows are shown
    switch (a) {
        case RecordAction::LastPage:  // the next row one level up
            // The root and the main groups stop here, so the search never aims at the root. From
            // an entry (3) it looks for the next group (2).
            if (level < 2) return;
            for (size_t i = cur + 1; i < tree_.rows().size(); ++i)
                if (std::abs(tree_.rows()[i].level) == level - 1) return go(i);
            return;
        case RecordAction::FirstPage:  // the parent
            if (level < 2) return;
            // The test comes before the decrement, so index 0 is still examined and the unsigned
            // counter never wraps within the loop.
            for (size_t i = cur; i-- > 0;)
                if (std::abs(tree_.rows()[i].level) == level - 1) return go(i);
            return;
        case RecordAction::NextPage:  // the next of the same level, opening closed nodes on the way
            // The size is read anew each round, since opening a node puts its rows right after i,
            // where the search goes on.
            for (size_t i = cur + 1; i < tree_.rows().size(); ++i) {
                if (std::abs(tree_.rows()[i].level) == level) return go(i);
                // Looking for level 3, a closed main group (-1) or group (-2) is opened; looking
                // for level 2, only a closed main group, as a closed group is itself a match.
                if (tree_.rows()[i].level < 0 && -tree_.rows()[i].level < level) tree_.open(i);
            }
            return;
        case RecordAction::PriorPage:
            for (size_t i = cur; i-- > 0;) {
                if (std::abs(tree_.rows()[i].level) == level) return go(i);
                if (tree_.rows()[i].level < 0 && -tree_.rows()[i].level < level) {
                    // The rows added under i push the starting row down. With cur 5 and three rows
                    // added, cur and i become 8 and the next row tested is 7, so the last of the
                    // new rows is met first.
                    const int added = tree_.open(i);
                    cur += static_cast<size_t>(added);
                    i = cur;  // search again from the moved row
                }
            }
            return;
        case RecordAction::NextRecord:
            // Opened before stepping, so that the next row is the node's first child when it has
            // one.
            tree_.open(cur);
            if (cur + 1 < tree_.rows().size()) go(cur + 1);
            return;
        case RecordAction::PriorRecord: {
            if (cur == 0) return;  // nothing above the heading
            // Walks down to the last visible row above the current one. If row 4 opens with three
            // rows, target becomes 7, and that row is opened in turn until one adds nothing.
            size_t target = cur - 1;
            while (const int added = tree_.open(target)) target += static_cast<size_t>(added);
            return go(target);
        }
        default: return;
    }
}

// The old choice is cleared first, and the window closes only when a file has been found; each
// refusal tells the user and leaves the window open for another try.
void LibraryTree::choose() {
    file_.clear();
    text_.clear();
    const int at = list_->selected();
    if (at < 1 || at > static_cast<int>(tree_.rows().size())) return;
    const TreeNode& n = tree_.rows()[static_cast<size_t>(at) - 1];
    auto tell = [](const char* text) { rv::ui::message(text, "Melding", rv::ui::Icon::Information); };
    const char* unusable = " Denne kan ikke benyttes som vedlegg.";
    // The root (0) passes both these tests and the one for entries, and is refused further down
    // because file_ is still empty.
    if (std::abs(n.level) == 1) return tell(" Dette er en hovedgruppe.");
    if (std::abs(n.level) == 2) return tell(" Dette er en undergruppe.");
    std::string name;
    if (n.level == 3) {
        EGNE.clearRecord();
        EGN.EGN_ID = n.id;
        if (EGNE.get(EGNE_Fields::KEY_ID) != 0) return tell(unusable);
        name = EGN.NAVN.clip();
        const std::string type = EGN.PROGRAM_TYPE.clip();
        if (type == "P" || type == "D") return tell(unusable);
        // Type F holds the path itself, while type M names a template that must be found in MALFIL
        // with a file type. A type not listed here leaves file_ empty and gets the same refusal
        // below.
        if (type == "F") file_ = EGN.PARAMETERNAVN.clip();
        if (type == "M") {
            MALFIL.clearRecord();
            MAL.FILNAVN = EGN.PARAMETERNAVN;
            if (MALFIL.get(MALFIL_Fields::KeyFilnavn) != 0 || MAL.FILTYPE.clip().empty()) return tell(unusable);
            // Folder and file name are joined as they stand, so the folder setting has to end in
            // its own separator.
            file_ = (MAL.EKSTERN == "1" ? std::string(GLOP.F.EXMALMAPPE.clip()) : GLOP.F.MALMAPPE.clip()) + MAL.FILNAVN.clip();
        }
    }
    if (file_.empty() || !rv::fileExists(file_)) {
        file_.clear();
        return tell(unusable);
    }
    text_ = name;
    w_.close();
}

std::pair<std::string, std::string> LibraryTree::run() {
    list_ = &w_.list();
    list_->column("", "@s200", 200);
    list_->setTree().setIcons({"~bibdoc.ico", "~bibfold.ico"});
    auto& velg = w_.group("").button("&Velg").setIcon("selectx.ico");
    // Built before the window opens, so a failed first read ends the picker without showing it.
    tree_.build();
    if (failed()) return {};
    rv::ui::RecordOffer offer;
    offer.target = list_;
    const std::pair<RecordAction, const char*> tips[] = {
        {RecordAction::LastPage, "Go to next parent record"},       {RecordAction::FirstPage, "Go to parent record"},
        {RecordAction::NextPage, "Go to next similar record"},      {RecordAction::PriorPage, "Go to previous similar record"},
        {RecordAction::NextRecord, "Go to next record"},            {RecordAction::PriorRecord, "Go to previous record"}};
    for (const auto& [a, tip] : tips) {
        offer.on(a) = true;
        offer.tip(a) = tip;
    }
    offer.on(RecordAction::Help) = true;
    w_.open();
    rv::ui::offerRecords(w_, offer);
    for (const Event& e : w_.events()) {
        const bool onList = e.control() == list_;
        if (e.is(EventKind::OpenWindow)) {
            show();
            list_->select(1);
            w_.select(*list_);
        } else if (e.is(EventKind::GainFocus)) {
            // The nodes may have changed while another window had the focus.
            tree_.rebuild(*list_);
        } else if (tree_.openClose(*list_, e)) {
        } else if (onList && e.is(EventKind::AlertKey) && e.number() == rv::ui::key::RightClick) {
            const int chosen = rv::ui::popup("E&xpand All|Co&ntract All");
            if (chosen == 0) continue;
            // The rows must be forgotten before they are built again; choice 1 expands everything,
            // 2 contracts it, and 0 is a dismissed menu.
            tree_.forget();
            tree_.build(chosen == 1);
            show();
        } else if (e.is(EventKind::RecordPress)) {
            const auto a = static_cast<RecordAction>(e.number());
            if (a == RecordAction::Help) {
                w_.post(EventKind::AlertKey, list_, rv::ui::key::F1);
            } else {
                // Reset so that a move without a target doesn't reuse the previous one. The list
                // is shown before selecting because move() may have opened nodes, which shifts the
                // row numbers.
                wanted_ = 0;
                move(a);
                show();
                if (wanted_ != 0) list_->select(wanted_);
            }
        } else if (e.accepted(velg)) {
            choose();
        }
        // Tested after the event is handled, since most branches can read further levels.
        if (failed()) break;
    }
    return {file_, text_};
}

}  // namespace

std::string SELECTBIBLIOTEKWIN(std::string_view /*unused*/) {
    GlobalRequest = 0;
    GlobalResponse = 0;
    rv::String<255> file;
    rv::String<60> text;
    {
        rvint::TableUse use{EGNE, EGNGRP, EGNHGRP, MALFIL};
        if (use.ok()) {
            const auto [chosen, name] = LibraryTree().run();
            file = chosen;
            text = name;
        }
    }
    // Set to 2 with or without a choice, so a caller can tell the outcome only from the returned
    // text.
    GlobalResponse = 2;
    return file.str() + text.str();
}

}  // namespace rvlookup
