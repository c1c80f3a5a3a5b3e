// The library picker: the office's library (main groups, groups, items) as a tree read level by
// level, from which the user chooses the file of one item.

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/lookups/pickers.h"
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
using rv::storage::Table;

namespace {

std::atomic<long> reads{0};

constexpr int kNavy = 0x000080, kMaroon = 0x800000;

// One row of the tree: its level (0 heading, 1 main group, 2 group, 3 item; negative while closed
// with rows below it), whether its rows below are loaded, and the record's id.
struct Node {
    std::string text;
    int level = 0;
    bool loaded = false;
    Dec id;
};

class LibraryTree {
public:
    // The chosen file and the item's name; both empty without a choice.
    std::pair<std::string, std::string> run();

private:
    // The next record; false at the end or on a read error, which failed_ then names.
    bool next(Table& t, const char* name) {
        ++reads;
        const int r = t.next();
        if (r != 0 && r != rv::err::RecordNotAvailable && !failed_) failed_ = name;
        return r == 0;
    }
    bool opened(int level, const Dec& id) const { return open_.count({level, id.toString()}) != 0; }
    void build(bool expandAll);
    void groupsOf(const Dec& main, std::vector<Node>& out);
    void itemsOf(const Dec& group, std::vector<Node>& out);
    bool hasGroups(const Dec& main);
    bool hasItems(const Dec& group);
    int openRow(size_t row);  // the rows it added
    void closeRow(size_t row);
    void show();
    void move(RecordAction a);  // sets wanted_ to the row to go to
    void choose();
    void rebuildKeepingPlace();
    bool failed();  // told and the window closed

    rv::ui::Window w_{"Velg fra bibliotek"};
    rv::ui::List* list_ = nullptr;
    std::vector<Node> rows_;
    std::set<std::pair<int, std::string>> open_;  // (level, id) of every node the user opened
    bool expandAll_ = false;
    int wanted_ = 0;
    const char* failed_ = nullptr;
    std::string file_, text_;
};

void LibraryTree::build(bool expandAll) {
    expandAll_ = expandAll;
    rows_.clear();
    rows_.push_back({"Bibliotek", 0, false, Dec(0)});
    Table& t = EGNHGRP.table();
    t.clearRecord();
    t.set(EGNHGRP_Fields::KeyNavn);
    while (next(t, "EGNHGRP")) {
        const Dec id(EGH.EGH_ID);
        Node main{EGH.NAVN.clip(), 1, false, id};
        if (expandAll) open_.insert({1, id.toString()});
        if (expandAll || opened(1, id)) {
            main.loaded = true;
            rows_.push_back(main);
            groupsOf(id, rows_);
        } else {
            if (hasGroups(id)) main.level = -1;
            rows_.push_back(main);
        }
        if (failed_) return;
    }
}

bool LibraryTree::hasGroups(const Dec& main) {
    Table& t = EGNGRP.table();
    t.clearRecord();
    EGP.EGH_ID = main;
    t.setFrom(EGNGRP_Fields::EGH_IDKey);
    return next(t, "EGNGRP") && Dec(EGP.EGH_ID) == main;
}

bool LibraryTree::hasItems(const Dec& group) {
    Table& t = EGNE.table();
    t.clearRecord();
    EGN.EGP_ID = group;
    t.setFrom(EGNE_Fields::KEY_EGP_NAVN);
    return next(t, "EGNE") && Dec(EGN.EGP_ID) == group;
}

void LibraryTree::groupsOf(const Dec& main, std::vector<Node>& out) {
    Table& t = EGNGRP.table();
    t.clearRecord();
    EGP.EGH_ID = main;
    t.setFrom(EGNGRP_Fields::EGH_IDKey);
    std::vector<Node> groups;
    while (next(t, "EGNGRP") && Dec(EGP.EGH_ID) == main) groups.push_back({EGP.NAVN.clip(), 2, false, Dec(EGP.EGP_ID)});
    for (Node& g : groups) {
        if (failed_) return;
        if (expandAll_) open_.insert({2, g.id.toString()});
        if (expandAll_ || opened(2, g.id)) {
            g.loaded = true;
            out.push_back(g);
            itemsOf(g.id, out);
        } else {
            if (hasItems(g.id)) g.level = -2;
            out.push_back(g);
        }
    }
}

void LibraryTree::itemsOf(const Dec& group, std::vector<Node>& out) {
    Table& t = EGNE.table();
    t.clearRecord();
    EGN.EGP_ID = group;
    t.setFrom(EGNE_Fields::KEY_EGP_NAVN);
    while (next(t, "EGNE") && Dec(EGN.EGP_ID) == group) out.push_back({EGN.NAVN.clip(), 3, false, Dec(EGN.EGN_ID)});
}

int LibraryTree::openRow(size_t row) {
    Node& n = rows_[row];
    // Only a closed node has rows below it: the heading, an item and a node found without any
    // (drawn without an open box) open to nothing and read nothing.
    if (n.loaded || n.level >= 0) return 0;
    n.level = std::abs(n.level);
    n.loaded = true;
    open_.insert({n.level, n.id.toString()});
    std::vector<Node> below;
    expandAll_ = false;
    if (n.level == 1) groupsOf(n.id, below);
    else itemsOf(n.id, below);
    rows_.insert(rows_.begin() + static_cast<long>(row) + 1, below.begin(), below.end());
    return static_cast<int>(below.size());
}

void LibraryTree::closeRow(size_t row) {
    Node& n = rows_[row];
    if (!n.loaded || n.level == 0) return;
    n.loaded = false;
    open_.erase({n.level, n.id.toString()});
    size_t end = row + 1;
    while (end < rows_.size() && std::abs(rows_[end].level) > n.level) ++end;
    if (end > row + 1) n.level = -n.level;
    rows_.erase(rows_.begin() + static_cast<long>(row) + 1, rows_.begin() + static_cast<long>(end));
}

void LibraryTree::show() {
    std::vector<rv::ui::ListRow> shown;
    for (const Node& n : rows_) {
        rv::ui::ListRow r{{n.text}};
        const int depth = std::abs(n.level) + 1;
        r.level = n.level < 0 ? -depth : depth;
        r.icon = std::abs(n.level) == 3 ? 1 : 2;
        if (std::abs(n.level) == 2) r.fg = kNavy;
        if (std::abs(n.level) == 3) r.fg = kMaroon;
        shown.push_back(std::move(r));
    }
    const int keep = list_->selected();
    list_->setRows(std::move(shown));
    if (keep >= 1 && keep <= static_cast<int>(rows_.size())) list_->select(keep);
    else if (!rows_.empty()) list_->select(1);
}

bool LibraryTree::failed() {
    if (!failed_) return false;
    rvint::STANDARDWARNING(35, failed_);
    file_.clear();
    text_.clear();
    return true;
}

// The highlighted node again, found by level and id after the tree was read anew.
void LibraryTree::rebuildKeepingPlace() {
    const int at = list_->selected();
    Node was;
    if (at >= 1 && at <= static_cast<int>(rows_.size())) was = rows_[at - 1];
    build(false);
    show();
    if (was.level == 0) return;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (std::abs(rows_[i].level) == std::abs(was.level) && rows_[i].id == was.id) list_->select(static_cast<int>(i) + 1);
}

void LibraryTree::move(RecordAction a) {
    if (rows_.empty()) return;
    size_t cur = static_cast<size_t>(std::max(1, list_->selected()) - 1);
    const int level = std::abs(rows_[cur].level);
    auto go = [&](size_t i) { wanted_ = static_cast<int>(i) + 1; };  // selected once the rows are shown
    switch (a) {
        case RecordAction::LastPage:  // the next row one level up
            if (level < 2) return;
            for (size_t i = cur + 1; i < rows_.size(); ++i)
                if (std::abs(rows_[i].level) == level - 1) return go(i);
            return;
        case RecordAction::FirstPage:  // the parent
            if (level < 2) return;
            for (size_t i = cur; i-- > 0;)
                if (std::abs(rows_[i].level) == level - 1) return go(i);
            return;
        case RecordAction::NextPage:  // the next of the same level, opening closed nodes on the way
            for (size_t i = cur + 1; i < rows_.size(); ++i) {
                if (std::abs(rows_[i].level) == level) return go(i);
                if (rows_[i].level < 0 && -rows_[i].level < level) openRow(i);
            }
            return;
        case RecordAction::PriorPage:
            for (size_t i = cur; i-- > 0;) {
                if (std::abs(rows_[i].level) == level) return go(i);
                if (rows_[i].level < 0 && -rows_[i].level < level) {
                    const int added = openRow(i);
                    cur += static_cast<size_t>(added);
                    i = cur;  // search again from the moved row
                }
            }
            return;
        case RecordAction::NextRecord:
            openRow(cur);
            if (cur + 1 < rows_.size()) go(cur + 1);
            return;
        case RecordAction::PriorRecord: {
            if (cur == 0) return;  // nothing above the heading
            size_t target = cur - 1;
            while (const int added = openRow(target)) target += static_cast<size_t>(added);
            return go(target);
        }
        default: return;
    }
}

void LibraryTree::choose() {
    file_.clear();
    text_.clear();
    const int at = list_->selected();
    if (at < 1 || at > static_cast<int>(rows_.size())) return;
    const Node& n = rows_[at - 1];
    auto tell = [](const char* text) { rv::ui::message(text, "Melding", rv::ui::Icon::Information); };
    const char* unusable = " Denne kan ikke benyttes som vedlegg.";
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
        if (type == "F") file_ = EGN.PARAMETERNAVN.clip();
        if (type == "M") {
            MALFIL.clearRecord();
            MAL.FILNAVN = EGN.PARAMETERNAVN;
            if (MALFIL.get(MALFIL_Fields::KeyFilnavn) != 0 || MAL.FILTYPE.clip().empty()) return tell(unusable);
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
    build(false);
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
            rebuildKeepingPlace();
        } else if (onList && (e.is(EventKind::Expand) || e.is(EventKind::Contract))) {
            list_->select(e.number());
            if (e.number() >= 1 && e.number() <= static_cast<int>(rows_.size())) {
                if (e.is(EventKind::Expand)) openRow(static_cast<size_t>(e.number() - 1));
                else closeRow(static_cast<size_t>(e.number() - 1));
                show();
            }
        } else if (onList && e.is(EventKind::AlertKey) && (e.number() == rv::ui::key::CtrlRight || e.number() == rv::ui::key::CtrlLeft)) {
            if (const int at = list_->selected(); at >= 1) {
                if (e.number() == rv::ui::key::CtrlRight) openRow(static_cast<size_t>(at - 1));
                else closeRow(static_cast<size_t>(at - 1));
                show();
            }
        } else if (onList && e.is(EventKind::AlertKey) && e.number() == rv::ui::key::RightClick) {
            const int chosen = rv::ui::popup("E&xpand All|Co&ntract All");
            if (chosen == 0) continue;
            open_.clear();
            build(chosen == 1);
            show();
        } else if (e.is(EventKind::RecordPress)) {
            const auto a = static_cast<RecordAction>(e.number());
            if (a == RecordAction::Help) {
                w_.post(EventKind::AlertKey, list_, rv::ui::key::F1);
            } else {
                wanted_ = 0;
                move(a);
                show();
                if (wanted_ != 0) list_->select(wanted_);
            }
        } else if (e.accepted(velg)) {
            choose();
        }
        if (failed()) break;
    }
    return {file_, text_};
}

}  // namespace

long libraryTreeReads() { return reads.load(); }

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
    GlobalResponse = 2;
    return file.str() + text.str();
}

}  // namespace rvlookup
