// The recipient picker's six source lists in a small window of their own, on tabs as the picker
// puts them: what each list shows and leaves out, its order, its red rows, its searches, its thumb,
// its refreshes, what the picker reads of a highlighted row, and the query plans of the ranged
// lists.
#include "mail/client/recipient_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
#include "mail/client/register.h"
#include "mail/programs/tests/mail_user.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/database.h"
#include "runtime/storage/testing/broken_tables.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/event.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvmail::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::EventKind;
using rv::ui::Robot;
using V = std::vector<std::string>;
namespace key = rv::ui::key;

constexpr int kRed = 0xFF0000;
constexpr int kNone = rv::ui::kNoColor;
constexpr long kCustomer = 100;
constexpr long kAssignment = 7;

// What the window's "Legg til" read of the showing list's highlighted row.
struct Taken {
    bool found = false;
    SourceRecipient counterparty, lawyer;
    bool hasLawyer = false;
    long selection = 0;
};

struct Shared {
    std::mutex m;
    std::vector<Taken> taken;
    bool failed = false;
    bool ended = false;
    int helps = 0;  // F1 for the window
};

// The source of the tab the window shows (its tabs in the picker's order, "Andre" last).
Source showing(const rv::ui::Sheet& sheet) { return static_cast<Source>(sheet.selected() - 1); }

// The lists on the tabs "Objekt", "Personal", "Objekt Sak", "Part", "Motpart" and "Andre" (its
// inner tab "Utvalg"), and a button that reads the showing list's highlighted row as the picker's
// add button does.
void sourcesWindow(Shared& shared, const rv::Dec& assignment) {
    bindSources(assignment);
    rv::ui::Window w("Kilder");
    RecipientSources sources(w);
    rv::ui::Sheet& sheet = w.sheet();
    sources.add(Source::Objects, sheet.tab("Objekt"));
    sources.add(Source::Staff, sheet.tab("Personal"));
    sources.add(Source::ObjectLinks, sheet.tab("Objekt Sak"));
    sources.add(Source::Parties, sheet.tab("Part"));
    sources.add(Source::Counterparties, sheet.tab("Motpart"));
    sources.add(Source::Selections, sheet.tab("Andre").sheet().tab("Utvalg"));
    rv::ui::Button& add = w.button("Legg til");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (sources.handle(e)) continue;
        if (e.is(EventKind::AlertKey) && !e.control() && e.number() == key::F1) {
            std::lock_guard<std::mutex> lock(shared.m);
            ++shared.helps;
        }
        if (e.accepted(add)) {
            sources.currentAll();
            const Source s = showing(sheet);
            Taken t;
            t.found = sources.current(s);
            t.counterparty = recipientOf(s, Whom::Counterparty);
            t.lawyer = recipientOf(s, Whom::Lawyer);
            t.hasLawyer = counterpartyHasLawyer();
            t.selection = selectionId();
            std::lock_guard<std::mutex> lock(shared.m);
            shared.taken.push_back(t);
        }
    }
    std::lock_guard<std::mutex> lock(shared.m);
    shared.failed = sources.failed();
    shared.ended = true;
}

struct Object {
    long id;
    std::string name, sort, email;
};

// The office: user 12, the mail's assignment 7 of customer 100 (and 8 of the same customer), the
// objects, the staff (one passive), links, parties and counterparties of both assignments, and saved
// selections of user 12 and of user 15.
class SourceOffice : public ::testing::Test {
protected:
    void SetUp() override {
        logInMailUser(12);
        registerProcedures();
        for (const Object& o : std::vector<Object>{{1, "Berg, Anne", "ANNE", "anne@berg.no"},
                                                   {2, "Dahl, Per", "PER", ""},
                                                   {3, "Ås, Ola", "", "ola@as.no"},
                                                   {4, "Aas, Kari", "KARI", "kari@aas.no"},
                                                   {5, "Carlsen, Bo", "BO", "bo@carlsen.no"}})
            addObject(o);
        struct Employee {
            long nr;
            const char *name, *shortName, *email, *active;
            long object;
        };
        for (const Employee& e : {Employee{12, "Kari Nordmann", "KARI", "kari@kontor.no", "A", 40},
                                  Employee{13, "Knut Hansen", "KNUT", "", "A", 0},
                                  Employee{14, "Kristin Lie", "KRISTIN", "kristin@kontor.no", "P", 0},
                                  Employee{15, "Per Olsen", "PER", "per@kontor.no", "A", 0},
                                  Employee{16, "Klara Berg", "KLARA", "klara@kontor.no", "A", 0}})
            add(Tansatt, [&] {
                TAN.ANSATTNR = e.nr;
                TAN.ANSATTNAVN = e.name;
                TAN.ANSKORTNVN = e.shortName;
                TAN.ANSEMAIL = e.email;
                TAN.ANSAKTIV = e.active;
                TAN.OBJ_ID = e.object;
            });
        for (long a : {kAssignment, 8L})
            add(OPPDRAG, [&] {
                OPP.OPPDRAGNR = a;
                OPP.OPPDRKND = kCustomer;
            });
        struct Customer {
            long nr;
            const char *name, *sort, *email;
            long object;
        };
        for (const Customer& c : {Customer{100, "Hansen AS", "HANSEN", "post@hansen.no", 20}, Customer{101, "Aker AS", "AKER", "", 21},
                                  Customer{102, "Berg AS", "BERG", "post@berg.no", 22}})
            add(KUNKART, [&] {
                KUN.KUNDENUMMER = c.nr;
                KUN.KUNDENAVN = c.name;
                KUN.KUNDESORT = c.sort;
                KUN.KUNDLEM = c.email;
                KUN.OBJ_ID = c.object;
            });
        struct Link {
            long id, object, customer, assignment, role;
        };
        for (const Link& l : {Link{1, 2, 100, 7, 1}, Link{2, 1, 100, 7, 2}, Link{3, 4, 100, 8, 1}, Link{4, 5, 200, 7, 1},
                              Link{5, 99, 100, 7, 1}, Link{6, 3, 100, 7, 3}})
            add(Objkobl, [&] {
                OBK.ID = l.id;
                OBK.OBJ_ID = l.object;
                OBK.KUN_NR = l.customer;
                OBK.OPP_NR = l.assignment;
                OBK.ROL_ID = l.role;
            });
        struct Party {
            long id, customer, assignment;
            const char* main;
        };
        for (const Party& p : {Party{1, 101, 7, ""}, Party{2, 102, 7, "1"}, Party{3, 100, 7, ""}, Party{4, 100, 8, "1"},
                               Party{5, 555, 7, ""}})
            add(TILKUNDE, [&] {
                TIL.ID = p.id;
                TIL.KUNDENUMMER = p.customer;
                TIL.OPPDRAGNR = p.assignment;
                TIL.HOVED = p.main;
            });
        struct Counterparty {
            long nr, assignment;
            const char *name, *sort, *main, *email, *firm, *lawyer, *lawyerEmail;
            long object, lawyerObject;
        };
        for (const Counterparty& c :
             {Counterparty{1, 7, "Zeta AS", "ZETA", "", "post@zeta.no", "Advokat Lund", "Lund", "", 30, 31},
              Counterparty{2, 7, "Alfa AS", "ALFA", "", "", "", "", "", 0, 0},
              Counterparty{3, 7, "Mega AS", "MEGA", "1", "mega@mega.no", "Advokat Berg", "Berg", "berg@adv.no", 32, 0},
              Counterparty{4, 8, "Annen AS", "ANNEN", "1", "annen@annen.no", "", "", "", 0, 0}})
            add(MOTPART, [&] {
                MOT.NUMMER = c.nr;
                MOT.OPPDRAG = c.assignment;
                MOT.NAVN = c.name;
                MOT.SORT = c.sort;
                MOT.HOVED = c.main;
                MOT.EMAIL = c.email;
                MOT.ADVOKATFIRMA = c.firm;
                MOT.ADVOKAT = c.lawyer;
                MOT.ASVEMAIL = c.lawyerEmail;
                MOT.OBJ_ID_MO = c.object;
                MOT.OBJ_ID_MA = c.lawyerObject;
            });
        struct Selection {
            long id, owner;
            const char* name;
        };
        for (const Selection& s : {Selection{1, 12, "Kunder Oslo"}, Selection{2, 12, "Julekort"}, Selection{3, 15, "Kurs"},
                                   Selection{4, 12, "Kontakter"}, Selection{5, 15, "Aviser"}})
            add(UTVHODE, [&] {
                UTH.UTH_ID = s.id;
                UTH.ANSATTNR = s.owner;
                UTH.NAVN = s.name;
            });
    }

    template <class Fill>
    static void add(rv::storage::TableRef t, Fill fill) {
        rvint::TableUse use{t};
        t.table().clearRecord();
        fill();
        ASSERT_EQ(t.table().add(), 0);
    }
    static void addObject(const Object& o) {
        add(Objekt, [&] {
            OBJ.ID = o.id;
            OBJ.NAVN = o.name;
            OBJ.SORT = o.sort;
            OBJ.EPOST = o.email;
        });
    }
    // Objects "Navn 01" .. "Navn <n>" with the sort names "N01" .., from id 1001, with addresses.
    static void manyObjects(int n) {
        for (int i = 1; i <= n; ++i) {
            char two[16];
            std::snprintf(two, sizeof two, "%02d", i);
            addObject({1000 + i, std::string("Navn ") + two, std::string("N") + two, "n" + std::string(two) + "@x.no"});
        }
    }

    // Opens the window for the mail's assignment.
    Robot::WindowRef open(const rv::Dec& assignment = rv::Dec(kAssignment)) {
        r_.start([this, assignment] { sourcesWindow(shared_, assignment); });
        auto w = r_.window("Kilder");
        EXPECT_TRUE(w.ok()) << r_.lastError();
        return w;
    }
    // The nth list (1: objects .. 6: selections).
    static rv::ui::List* listOf(const Robot::WindowRef& w, int n) { return static_cast<rv::ui::List*>(w.findKind(ControlKind::List, n)); }
    static std::vector<rv::ui::ListRow> rowsOf(rv::ui::List* l) {
        rv::RuntimeLock::Hold gui;
        return l->rows();
    }
    static int thumbOf(rv::ui::List* l) {
        rv::RuntimeLock::Hold gui;
        return l->thumb();
    }
    Taken take(Robot::WindowRef& w) {
        w.press("Legg til");
        std::lock_guard<std::mutex> lock(shared_.m);
        return shared_.taken.empty() ? Taken{} : shared_.taken.back();
    }

    rv::storage::testing::DataFolder folder_;
    Shared shared_;
    Robot r_;
};

// The rows each list shows, in order: the objects with a sort name by sort name; the active staff
// by short name; the links of the customer and assignment (one to an object without a sort name,
// none to an object that is gone); the parties and counterparties of the assignment, the main one
// first; the user's own selections.
TEST_F(SourceOffice, EachListShowsItsRowsInItsOrder) {
    struct Case {
        std::vector<std::string> tabs;
        int list;
        size_t column;
        V rows;
    };
    const Case cases[] = {
        {{"Objekt"}, 1, 0, {"Berg, Anne", "Carlsen, Bo", "Aas, Kari", "Dahl, Per"}},
        {{"Personal"}, 2, 2, {"KARI", "KLARA", "KNUT", "PER"}},
        {{"Objekt Sak"}, 3, 0, {"Dahl, Per", "Berg, Anne", "Ås, Ola"}},
        {{"Part"}, 4, 0, {"Berg AS", "Hansen AS", "Aker AS"}},
        {{"Motpart"}, 5, 0, {"Mega AS", "Alfa AS", "Zeta AS"}},
        {{"Andre", "Utvalg"}, 6, 0, {"Julekort", "Kontakter", "Kunder Oslo"}},
    };
    auto w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs[0]);
        for (const std::string& t : c.tabs) w.chooseTab(t);
        EXPECT_EQ(w.cells(listOf(w, c.list), c.column), c.rows);
        EXPECT_EQ(w.selectedCell(listOf(w, c.list), c.column), c.rows.front());
    }
    w.close();
}

// A row without an address is red in every shown cell, normal and selected, its background the
// default; on the counterparties the name follows the counterparty's address and the two lawyer
// columns the lawyer's.
TEST_F(SourceOffice, RowsWithoutAnAddressAreRed) {
    struct Case {
        const char* tab;
        int list;
        int row;  // 1-based
        std::vector<int> cells;  // the cells' own text colours (empty: none)
    };
    const Case cases[] = {
        {"Objekt", 1, 1, {}},
        {"Objekt", 1, 4, {kRed, kRed}},
        {"Personal", 2, 1, {}},
        {"Personal", 2, 3, {kRed, kRed, kRed}},
        {"Objekt Sak", 3, 1, {kRed, kRed}},
        {"Objekt Sak", 3, 2, {}},
        {"Part", 4, 1, {}},
        {"Part", 4, 3, {kRed, kRed}},
        {"Motpart", 5, 1, {}},
        {"Motpart", 5, 2, {kRed, kRed, kRed}},
        {"Motpart", 5, 3, {kNone, kRed, kRed}},
    };
    auto w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + std::to_string(c.row));
        w.chooseTab(c.tab);
        const auto rows = rowsOf(listOf(w, c.list));
        ASSERT_GE(rows.size(), static_cast<size_t>(c.row));
        const rv::ui::ListRow& row = rows[static_cast<size_t>(c.row - 1)];
        EXPECT_EQ(row.cellFg, c.cells);
        EXPECT_EQ(row.selectedFg, c.cells.empty() ? kNone : kRed);
        EXPECT_EQ(row.fg, kNone);
        EXPECT_EQ(row.bg, kNone);
        EXPECT_EQ(row.selectedBg, kNone);
    }
    w.chooseTab("Andre");
    for (const auto& row : rowsOf(listOf(w, 6))) EXPECT_TRUE(row.cellFg.empty());
    w.close();
}

// What the picker reads of the highlighted row of each list (the counterparty's and its lawyer's).
TEST_F(SourceOffice, TheHighlightedRowGivesTheRecipient) {
    struct Case {
        std::vector<std::string> tabs;
        int list, row;
        SourceRecipient recipient;
        SourceRecipient lawyer;
        bool hasLawyer;
        long selection;
    };
    const Case cases[] = {
        {{"Objekt"}, 1, 3, {"kari@aas.no", "Aas, Kari", rv::Dec(4)}, {}, false, 0},
        {{"Personal"}, 2, 1, {"kari@kontor.no", "Kari Nordmann", rv::Dec(40)}, {}, false, 0},
        {{"Personal"}, 2, 3, {"", "Knut Hansen", rv::Dec(0)}, {}, false, 0},
        {{"Objekt Sak"}, 3, 2, {"anne@berg.no", "Berg, Anne", rv::Dec(1)}, {}, false, 0},
        {{"Part"}, 4, 1, {"post@berg.no", "Berg AS", rv::Dec(22)}, {}, false, 0},
        {{"Motpart"}, 5, 1, {"mega@mega.no", "Mega AS", rv::Dec(32)}, {"berg@adv.no", "Advokat Berg", rv::Dec(0)}, false, 0},
        {{"Motpart"}, 5, 3, {"post@zeta.no", "Zeta AS", rv::Dec(30)}, {"", "Advokat Lund", rv::Dec(31)}, true, 0},
        {{"Andre", "Utvalg"}, 6, 2, {}, {}, false, 4},
    };
    auto w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs[0] + " " + std::to_string(c.row));
        for (const std::string& t : c.tabs) w.chooseTab(t);
        w.chooseRow(listOf(w, c.list), c.row);
        const Taken t = take(w);
        EXPECT_TRUE(t.found);
        if (c.tabs[0] == "Motpart") {
            EXPECT_EQ(t.counterparty, c.recipient);
            EXPECT_EQ(t.lawyer, c.lawyer);
            EXPECT_EQ(t.hasLawyer, c.hasLawyer);
        } else if (c.list == 6) {
            EXPECT_EQ(t.selection, c.selection);
        } else {
            EXPECT_EQ(t.counterparty, c.recipient);
        }
    }
    w.close();
}

// Switching the inner tabs orders the objects by name and by sort name again, the same object
// highlighted; each inner tab has its "Søk:" entry.
TEST_F(SourceOffice, TheInnerTabsKeepTheHighlightedObject) {
    auto w = open();
    rv::ui::List* l = listOf(w, 1);
    w.chooseRow(l, 3);
    EXPECT_EQ(w.selectedCell(l), "Aas, Kari");
    w.chooseTab("Navn");
    EXPECT_EQ(w.cells(l, 0), (V{"Aas, Kari", "Berg, Anne", "Carlsen, Bo", "Dahl, Per"}));
    EXPECT_EQ(w.selectedCell(l), "Aas, Kari");
    w.chooseRow(l, 4);
    w.chooseTab("Sort/søk");
    EXPECT_EQ(w.cells(l, 1), (V{"ANNE", "BO", "KARI", "PER"}));
    EXPECT_EQ(w.selectedCell(l), "Dahl, Per");
    w.close();
}

// The search entry of the showing order is usable while the object list has rows, not while it is
// empty.
TEST_F(SourceOffice, TheSearchEntryFollowsTheRows) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        if (empty) {
            rvint::TableUse use{Objekt};
            Objekt.table().set(Objekt_Record::IDKey);
            while (Objekt.table().next() == 0) ASSERT_EQ(Objekt.table().erase(), 0);
        }
        auto w = open();
        EXPECT_EQ(w.cells(listOf(w, 1), 0).empty(), empty);
        EXPECT_EQ(w.enabled(w.findKind(ControlKind::Entry, 1)), !empty);
        w.close();
        r_.settle();
    }
}

// Typing on the list narrows step by step, Backspace goes back one step, a 31st character is not
// taken, a scroll clears the search, and a search past the last object shows the last page with
// the last object highlighted; the "Søk:" entry of the sort names locates on leaving it.
TEST_F(SourceOffice, TheObjectListsSearches) {
    for (const Object& o : std::vector<Object>{{10, "Berge, Tor", "TOR", "tor@x.no"}, {11, "Bergersen, Lise", "LISE", "lise@x.no"}})
        addObject(o);
    manyObjects(20);
    auto w = open();
    rv::ui::List* l = listOf(w, 1);
    rv::ui::Control* sortEntry = w.findKind(ControlKind::Entry, 1);
    rv::ui::Control* nameEntry = w.findKind(ControlKind::Entry, 2);
    w.chooseTab("Navn");
    struct Step {
        int key;
        const char* selected;
        const char* searched;
    };
    const Step steps[] = {
        {'b', "Berg, Anne", "b"},       {'e', "Berg, Anne", "be"},         {'r', "Berg, Anne", "ber"},
        {'g', "Berg, Anne", "berg"},    {'e', "Berge, Tor", "berge"},      {'r', "Bergersen, Lise", "berger"},
        {key::Backspace, "Berge, Tor", "berge"}, {key::Backspace, "Berg, Anne", "berg"},
        {key::Space, "Berg, Anne", "berg"},  // the blank is taken, and shown once a letter follows it
        {'a', "Berg, Anne", "berg a"},          {key::Backspace, "Berg, Anne", "berg"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.searched);
        w.key(l, s.key);
        EXPECT_EQ(w.selectedCell(l), s.selected);
        EXPECT_EQ(w.shown(nameEntry), s.searched);
    }
    w.scroll(l, EventKind::ScrollDown);
    EXPECT_EQ(w.shown(nameEntry), "");
    for (int i = 0; i < 31; ++i) w.key(l, 'n');
    EXPECT_EQ(w.shown(nameEntry), std::string(30, 'n'));
    w.scroll(l, EventKind::ScrollTop);
    w.key(l, 'x');  // after the last name
    const V names = w.cells(l, 0);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.back(), "Navn 20");
    EXPECT_EQ(w.selectedCell(l), "Navn 20");

    w.chooseTab("Sort/søk");
    EXPECT_EQ(w.shown(sortEntry), "") << "another order's search starts empty";
    w.type(sortEntry, "N05");
    EXPECT_EQ(w.selectedCell(l, 1), "N05");
    {
        rv::RuntimeLock::Hold gui;
        EXPECT_EQ(w.get()->focus(), l);
    }
    w.type(sortEntry, "ZZZ");
    EXPECT_EQ(w.selectedCell(l, 1), "TOR");
    EXPECT_EQ(w.cells(l, 1).back(), "TOR");
    w.close();
}

// On the staff and the selections, a letter goes to the first row beginning with it and the same
// letter again to the next one, back to the first after the last; the passive employee never shows.
TEST_F(SourceOffice, TheFirstLetterSearches) {
    struct Case {
        std::vector<std::string> tabs;
        int list;
        size_t column;
        std::vector<std::pair<int, const char*>> keys;  // a key, the row then highlighted
    };
    const Case cases[] = {
        {{"Personal"}, 2, 2, {{'p', "PER"}, {'k', "KARI"}, {'k', "KLARA"}, {'k', "KNUT"}, {'k', "KARI"}, {'K', "KLARA"}}},
        {{"Andre", "Utvalg"}, 6, 0, {{'k', "Kontakter"}, {'k', "Kunder Oslo"}, {'j', "Julekort"}, {'q', "Kunder Oslo"}}},
    };
    auto w = open();
    for (const Case& c : cases) {
        for (const std::string& t : c.tabs) w.chooseTab(t);
        rv::ui::List* l = listOf(w, c.list);
        for (const auto& [k, selected] : c.keys) {
            SCOPED_TRACE(c.tabs[0] + " " + selected);
            w.key(l, k);
            EXPECT_EQ(w.selectedCell(l, c.column), selected);
        }
        const V shown = w.cells(l, c.column);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "KRISTIN"), 0);
    }
    w.close();
}

// "Alle" shows every employee's selections by name, "Egne" the user's own again; the highlighted one
// stays while it is shown.
TEST_F(SourceOffice, EgneAndAlle) {
    auto w = open();
    w.chooseTab("Andre");
    rv::ui::List* l = listOf(w, 6);
    w.chooseRow(l, 2);
    w.choose("Alle");
    EXPECT_EQ(w.cells(l, 0), (V{"Aviser", "Julekort", "Kontakter", "Kunder Oslo", "Kurs"}));
    EXPECT_EQ(w.selectedCell(l), "Kontakter");
    w.chooseRow(l, 5);
    w.choose("Egne");
    EXPECT_EQ(w.cells(l, 0), (V{"Julekort", "Kontakter", "Kunder Oslo"}));
    w.close();
}

// A list on a tab not showing reads nothing: what is added before its tab is first chosen shows
// then. The ranged lists read once; regaining the focus reads every showing list again.
TEST_F(SourceOffice, AHiddenTabIsReadWhenChosenAndTheFocusReadsAgain) {
    auto w = open();
    EXPECT_EQ(w.cells(listOf(w, 1), 0).size(), 4u);
    for (int list = 2; list <= 6; ++list) EXPECT_TRUE(w.cells(listOf(w, list), 0).empty()) << list;
    // The party whose customer was missing has one now.
    add(KUNKART, [] {
        KUN.KUNDENUMMER = 555;
        KUN.KUNDENAVN = "Ny AS";
    });
    w.chooseTab("Part");
    EXPECT_EQ(w.cells(listOf(w, 4), 0), (V{"Berg AS", "Hansen AS", "Aker AS", "Ny AS"}));
    w.chooseTab("Objekt");
    addObject({12, "Andersen, Eva", "AEVA", "eva@x.no"});
    w.chooseTab("Part");
    w.chooseTab("Objekt");
    EXPECT_EQ(w.cells(listOf(w, 1), 0).size(), 4u) << "nothing read again by a change of tab";
    // The user works in another window and comes back.
    w.get()->postFocus(false);
    r_.settle();
    w.activate();
    EXPECT_EQ(w.cells(listOf(w, 1), 0), (V{"Andersen, Eva", "Berg, Anne", "Carlsen, Bo", "Aas, Kari", "Dahl, Per"}));
    EXPECT_EQ(w.selectedCell(listOf(w, 1)), "Berg, Anne") << "the highlighted object stays";
    w.close();
}

// Links of the customer to other assignments never show; an assignment that is not in OPPDRAG has
// no customer, so its link list stays empty; no assignment shows no parties and counterparties.
TEST_F(SourceOffice, TheRangesOfTheAssignment) {
    struct Case {
        long assignment;
        V links, parties, counterparties;
    };
    const Case cases[] = {
        {8, {"Aas, Kari"}, {"Hansen AS"}, {"Annen AS"}},
        {77, {}, {}, {}},
        {0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        auto w = open(rv::Dec(c.assignment));
        for (auto [tab, list, rows] : {std::tuple{"Objekt Sak", 3, &c.links}, std::tuple{"Part", 4, &c.parties},
                                       std::tuple{"Motpart", 5, &c.counterparties}}) {
            w.chooseTab(tab);
            EXPECT_EQ(w.cells(listOf(w, list), 0), *rows) << tab;
        }
        w.close();
        r_.settle();
    }
}

// The thumb: 0 on the first page, 50 between, 100 at the end; dragged, it acts only at its ends.
TEST_F(SourceOffice, TheThumbActsOnlyAtItsEnds) {
    manyObjects(40);
    auto w = open();
    rv::ui::List* l = listOf(w, 1);
    EXPECT_EQ(thumbOf(l), 50) << "a full first page: somewhere in the middle";
    struct Step {
        EventKind kind;
        int thumb;
        const char* first;
        int shownThumb;
    };
    const Step steps[] = {
        {EventKind::PageDown, 0, "N10", 50},
        {EventKind::ScrollDrag, 50, "N10", 50},
        {EventKind::ScrollDrag, 100, "N30", 100},
        {EventKind::ScrollDrag, 99, "N30", 100},
        {EventKind::ScrollUp, 0, "N30", 50},
        {EventKind::ScrollDrag, 1, "ANNE", 0},
        {EventKind::ScrollDrag, 30, "ANNE", 0},
        {EventKind::ScrollBottom, 0, "N30", 100},
        {EventKind::ScrollTop, 0, "ANNE", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(rv::ui::eventName(s.kind)) + " " + std::to_string(s.thumb));
        w.scroll(l, s.kind, s.thumb);
        EXPECT_EQ(w.cells(l, 1).front(), s.first);
        EXPECT_EQ(thumbOf(l), s.shownThumb);
    }
    w.close();
}

// The frame's record toolbar pages and steps through the objects, also from another tab; its help
// button is F1 for the window; the buttons that would change or choose are not offered.
TEST_F(SourceOffice, TheFramesToolbarScrollsTheObjectList) {
    r_.start([] {
        rv::ui::Window w("Ramme");
        w.applicationFrame();
        for (int a = 0; a < rv::ui::kRecordActions; ++a) rv::ui::recordButton(w.toolbar().button(""), static_cast<rv::ui::RecordAction>(a));
        for (const auto& e : w.events()) (void)e;
    });
    auto frame = r_.window("Ramme");
    ASSERT_TRUE(frame.ok());
    manyObjects(40);
    auto w = open();
    rv::ui::List* l = listOf(w, 1);
    using rv::ui::RecordAction;
    auto button = [&](RecordAction a) { return frame.findKind(ControlKind::Button, static_cast<int>(a) + 1); };
    for (RecordAction a : {RecordAction::Insert, RecordAction::Change, RecordAction::Delete, RecordAction::Select, RecordAction::Locate,
                           RecordAction::History})
        EXPECT_FALSE(frame.enabled(button(a))) << static_cast<int>(a);
    struct Step {
        RecordAction action;
        const char* first;
        const char* selected;
    };
    const Step steps[] = {
        {RecordAction::NextPage, "N10", "N10"},    {RecordAction::NextRecord, "N10", "N11"}, {RecordAction::LastPage, "N30", "PER"},
        {RecordAction::PriorRecord, "N30", "N40"}, {RecordAction::PriorPage, "N18", "N28"},  {RecordAction::FirstPage, "ANNE", "ANNE"},
    };
    w.chooseTab("Personal");
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.action));
        frame.press(button(s.action));
        EXPECT_EQ(w.cells(l, 1).front(), s.first);
        EXPECT_EQ(w.selectedCell(l, 1), s.selected);
    }
    frame.press(button(RecordAction::Help));
    w.close();
    r_.settle();
    std::lock_guard<std::mutex> lock(shared_.m);
    EXPECT_EQ(shared_.helps, 1);
    EXPECT_TRUE(shared_.taken.empty());
}

// A double click adds nothing and a right click shows no menu.
TEST_F(SourceOffice, NeitherDoubleClickNorRightClick) {
    auto w = open();
    rv::ui::List* l = listOf(w, 1);
    w.key(l, key::DoubleClick).key(l, key::RightClick);
    EXPECT_FALSE(r_.messagePending());
    w.close();
    r_.settle();
    std::lock_guard<std::mutex> lock(shared_.m);
    EXPECT_TRUE(shared_.ended);
    EXPECT_TRUE(shared_.taken.empty());
}

// A record that cannot be read is told naming the view's table; the window closes, and the lists
// say that they failed.
TEST_F(SourceOffice, AReadErrorIsToldAndClosesTheWindow) {
    rv::storage::Database* db = rv::storage::Database::forFolder("", false);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(rv::storage::testing::spoilReads(*db, "OBJEKT", "URL")) << db->errorMessage();
    r_.start([this] { sourcesWindow(shared_, rv::Dec(kAssignment)); });
    auto m = r_.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Record Retrieval Error");
    EXPECT_NE(m.text().find("from the Objekt_Vis file"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    r_.settle();
    std::lock_guard<std::mutex> lock(shared_.m);
    EXPECT_TRUE(shared_.ended);
    EXPECT_TRUE(shared_.failed);
}

// The ranged lists read through their keys: a search on the key's index, no scan, no sort.
TEST_F(SourceOffice, TheRangedListsUseTheirKeys) {
    struct Case {
        Source source;
        rv::storage::TableRef table;
        int key;
    };
    const Case cases[] = {
        {Source::ObjectLinks, Objkobl, Objkobl_Record::KUN_NrKey},
        {Source::Parties, TILKUNDE, TILKUNDE_Record::OPP_KUN_IDKey},
        {Source::Counterparties, MOTPART, MOTPART_Record::OPP_Sort_NrKey},
    };
    for (const Case& c : cases) {
        std::string plan;
        size_t rows = 0;
        Robot r;
        r.start([&] {
            bindSources(rv::Dec(kAssignment));
            rv::ui::Window w("Liste");
            RecipientSources sources(w);
            rvforms::BrowseList& list = sources.add(c.source, w);
            w.open();
            sources.refresh();
            rows = static_cast<size_t>(list.rows());
            plan = c.table.table().queryPlan(c.key);
            w.close();
        });
        r.settle();
        SCOPED_TRACE(plan);
        EXPECT_EQ(rows, 3u);
        if (rv::storage::testing::onPostgres()) continue;  // SQLite's query plans
        EXPECT_NE(plan.find("USING INDEX"), std::string::npos);
        EXPECT_NE(plan.find("=?"), std::string::npos) << "the range is a search on the key";
        EXPECT_EQ(plan.find("SCAN"), std::string::npos);
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos);
    }
}

}  // namespace
}  // namespace rvmail::testing
