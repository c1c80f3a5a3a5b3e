#pragma once
// The office the assignment register's tests run in: the login's office (a data folder with the
// system INI and the firm record) with user 12 logged in with the right to change fixed
// information, rows of the code tables added on the test thread's own connection, a selection of
// the text lines under the name the activity form calls (the auxiliaries' own is their library's,
// a peer of this one), and what the lists show read back.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rvassignments::testing {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
namespace button = rv::ui::button;
namespace key = rv::ui::key;

// What a list procedure answered, with the number of the record its buffer held at the end and
// the area in the BRUDDTXT buffer.
struct Answer {
    std::atomic<int> response{-1};
    std::atomic<long> chosen{-1};
    std::atomic<int> area{-1};
};

class AssignmentsOffice {
public:
    AssignmentsOffice() {
        rv::registerProcedure("SELECT_VARE", [] {
            static const rvforms::BrowseDecl lines = [] {
                rvforms::BrowseDecl b(VAREKART, "SELECT_VARE", "Velg tekstlinje");
                b.tabs = {{"", "VAR:KEY_VARENR"}};
                b.columns = {{"VAR:VARENR", "Nr", "@n_10"}};
                b.selectOnly = true;
                return b;
            }();
            rvforms::runBrowse(lines);
        });
        rvframe::LOGANS = "12";
        GLO.LogAns = 12;
        rvframe::TILGFASTE = 1;
        GLO.Beoppdrag = "&Oppdrag";
        GlobalRequest = 0;
        GlobalResponse = 0;
    }
    ~AssignmentsOffice() { rvframe::TILGFASTE = 0; }

    // A record of `table` made by `fill` from a cleared buffer.
    template <class Fill>
    void add(const rv::storage::TableRef& table, Fill fill) {
        rvint::TableUse use{table};
        table.table().clearRecord();
        fill();
        EXPECT_EQ(table.table().add(), 0) << table.def().label;
    }
    void area(int nr, const std::string& text) {
        add(BRUDDTXT, [&] {
            BRU.BRNR = nr;
            BRU.BRUTEKST = text;
        });
    }
    void activity(long nr, const std::string& text, char kind = 'T', int area = 1, bool passive = false) {
        add(ARTKART, [&] {
            ART.ARTSNR = nr;
            ART.ARTSBESKRIV = text;
            ART.ARTSTYPE = std::string(1, kind);
            ART.ARTBRUDD = area;
            ART.ARTSFAKTBAR = "J";
            ART.ARTVURD = "V";
            ART.ARTPASSIV = passive ? 1 : 0;
        });
    }
    void textLine(long nr, const std::string& text) {
        add(VAREKART, [&] {
            VAR.VARENR = nr;
            VAR.VARENAVN = text;
        });
    }
    void mainGroup(int nr, const std::string& text) {
        add(OPDHGRP, [&] {
            HGR.HGRPNR = nr;
            HGR.HGRPTEKST = text;
        });
    }
    void subGroup(int main, int sub, const std::string& text) {
        add(OPDUGRP, [&] {
            UGR.HGRPNR = main;
            UGR.UGRPNR = sub;
            UGR.UGRPTEKST = text;
        });
    }

    // The stored record of `table` by `key` from the values `set` puts in the buffer; false when
    // there is none. The record stays in the test thread's buffer.
    template <class Set>
    bool stored(const rv::storage::TableRef& table, int key, Set set) {
        rvint::TableUse use{table};
        table.table().clearRecord();
        set();
        return table.table().get(key) == 0;
    }
    bool storedActivity(long nr) {
        return stored(ARTKART, ARTKART_Fields::ARTNR_KEY, [&] { ART.ARTSNR = nr; });
    }
    // The stored activity `nr` changed by `change` and written on the test thread's own connection
    // (another station, to the procedures' threads).
    template <class Change>
    void changeActivity(long nr, Change change) {
        rvint::TableUse use{ARTKART};
        ART.ARTSNR = nr;
        ASSERT_EQ(ARTKART.table().get(ARTKART_Fields::ARTNR_KEY), 0);
        change();
        ASSERT_EQ(ARTKART.table().put(), 0);
    }
    // Every record of a table in a key's order, through `row` (the record in the test thread's buffer).
    template <class Row>
    void each(const rv::storage::TableRef& table, int key, Row row) {
        rvframe::testing::eachRecord(table, key, row);
    }

private:
    rvframe::testing::Office office_;
};

inline std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A list of a window seen from the test: a column of its page, the selected row's cell, the rows'
// colours.
struct ShownList {
    rv::ui::List* list = nullptr;

    std::vector<std::string> column(size_t c) const {
        rv::RuntimeLock::Hold gui;
        std::vector<std::string> out;
        for (const auto& r : list->rows()) out.push_back(c < r.cells.size() ? trimmed(r.cells[c]) : "");
        return out;
    }
    std::string selected(size_t c = 0) const {
        const std::vector<std::string> col = column(c);
        rv::RuntimeLock::Hold gui;
        const int s = list->selected();
        return s >= 1 && s <= static_cast<int>(col.size()) ? col[s - 1] : "";
    }
    rv::ui::ListRow row(int n) const {
        rv::RuntimeLock::Hold gui;
        return n >= 1 && n <= static_cast<int>(list->rows().size()) ? list->rows()[n - 1] : rv::ui::ListRow{};
    }
};

inline ShownList listOf(const rv::ui::Robot::WindowRef& w, int nth = 1) {
    return ShownList{static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List, nth))};
}

// The next message box: its text (and caption, when given) checked, answered with `answer`.
inline void expectMessage(Robot& r, const std::string& text, const std::string& caption = {}, int answer = button::Ok) {
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok()) << "no message \"" << text << "\"";
    EXPECT_EQ(m.text(), text);
    if (!caption.empty()) {
        EXPECT_EQ(m.caption(), caption);
    }
    m.answer(answer);
}

inline std::string shownOf(rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    return c ? c->shown() : "<none>";
}

}  // namespace rvassignments::testing
