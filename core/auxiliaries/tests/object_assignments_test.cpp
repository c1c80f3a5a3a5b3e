// The assignments of an object: the rows of each role in their order, both filters, an
// assignment closed to the user left out, and the work table gone after "Ugyldig verdi" and
// after "Sk&riv ut".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/tests/auxiliaries_office.h"

namespace rvauxiliaries::testing {
namespace {

// Drives the window TBLOPPDRAG_OBJEKT from a test thread against a small office: one object that
// is at once a customer, a party, a counterparty and a counterparty's lawyer. SetUp stores the
// records, open() hands over object and customer through GLO and finds the window by its title,
// and rows() turns the list into strings to compare. The work table's name travels in
// GLO.OpenFileName, shared with the window, so a test keeps its own copy before anything else sets
// that field. tableExists() then tells from that copy whether the table has gone.
class ObjectAssignments : public ::testing::Test {
protected:
    AuxiliariesOffice o;
    Robot r;

    // Responsible is 12 on every assignment, so 401 differs from the others in access only by its
    // OpdUser row.
    void assignment(long nr, long customer, const char* status, const char* text) {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = nr;
            OPP.OPPDRKND = customer;
            OPP.OPPSTATUS = status;
            OPP.OPPDRAGTXT = text;
            OPP.OPPANSVAR = 12;
        });
    }
    // `mo` gives the object the role "Motpart", `ma` the role "Motparts advokat"; 0 leaves that
    // place empty.
    void counterparty(long id, long nr, long mo, long ma) {
        addRow(MOTPART, [&] {
            MOT.NUMMER = id;
            MOT.OPPDRAG = nr;
            MOT.OBJ_ID_MO = mo;
            MOT.OBJ_ID_MA = ma;
        });
    }
    void SetUp() override {
        GLO.Beoppdrag = "Oppdrag";
        addRow(Objekt, [] {
            OBJ.ID = 900;
            OBJ.NAVN = "Per Hansen";
            OBJ.SORT = "PER";
        });
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 7;
            KUN.KUNDENAVN = "Per Hansen";
            KUN.OBJ_ID = 900;
        });
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 8;
            KUN.KUNDENAVN = "Annen";
        });
        assignment(101, 7, "A", "Eget aktivt");
        assignment(102, 7, "F", "Eget arkivert");
        assignment(201, 8, "A", "Som part");
        assignment(301, 8, "A", "Som motpart og advokat");
        assignment(401, 8, "A", "Lukket");
        // Assignment 201 belongs to customer 8; this row alone ties it to customer 7, which gives
        // the role "Part".
        addRow(TILKUNDE, [] {
            TIL.ID = 1;
            TIL.KUNDENUMMER = 7;
            TIL.OPPDRAGNR = 201;
        });
        counterparty(1, 301, 900, 0);
        counterparty(2, 301, 0, 900);
        counterparty(3, 401, 900, 0);
        addRow(OpdUser, [] {  // 401 is Kari's alone
            OPD.ID = 1;
            OPD.OPPDRAG = 401;
            OPD.PERSON = 12;
        });
    }
    // The title holds the object's name, so `name` must equal its OBJ.NAVN. Both numbers are
    // captured by value because the lambda runs on the window's thread, where references to these
    // parameters could outlive the call.
    Robot::WindowRef open(long object, long customer, const char* name = "Per Hansen") {
        r.start([object, customer] {
            GLO.TMP_ID = object;
            GLO.TMP_ID_1 = customer;
            TBLOPPDRAG_OBJEKT();
        });
        return r.window(std::string("Oppdrag tilknyttet objekt ") + name);
    }
    static std::string openName() {
        rv::RuntimeLock::Hold lock;
        return GLO.OpenFileName.clip();
    }
    // One string per row: assignment number, role, icon number, as in "301 Motpart 2". The lock
    // keeps the window's thread from changing the rows while they are read.
    static V rows(const Robot::WindowRef& w) {
        auto* list = static_cast<rv::ui::List*>(w.findKind(ControlKind::List));
        rv::RuntimeLock::Hold gui;
        V out;
        for (const auto& row : list->rows()) {
            auto cell = [&](size_t c) {
                std::string s = row.cells[c];
                const size_t a = s.find_first_not_of(' ');
                // A cell of blanks only has no first character to cut from and comes back as an
                // empty string.
                return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
            };
            out.push_back(cell(2) + " " + cell(1) + " " + std::to_string(row.icon));
        }
        return out;
    }
    // The table is opened under the name in GLO.OpenFileName, so this call overwrites that field
    // and leaves `name` there. A successful open is closed at once, so that the probe itself
    // doesn't hold the table.
    static bool tableExists(const std::string& name) {
        rv::RuntimeLock::Hold lock;
        GLO.OpenFileName = name;
        rv::storage::Table& t = TMP_OBJF.table();
        const bool there = t.open() == 0;
        if (there) t.close();
        return there;
    }
};

TEST_F(ObjectAssignments, RolesInOrderAndBothFilters) {
    auto w = open(900, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // The order goes by role, not by number: 201 comes after 301. Assignment 301 has two rows
    // because the object stands in two counterparty records, one for each role.
    EXPECT_EQ(rows(w), (V{"101 Kunde 1", "301 Motpart 2", "301 Motparts advokat 2", "201 Part 3"}))
        << "active only; the closed assignment left out";
    w.choose(w.findKind(ControlKind::Option, 1), "Alle");
    EXPECT_EQ(rows(w), (V{"101 Kunde 1", "102 Kunde 1", "301 Motpart 2", "301 Motparts advokat 2", "201 Part 3"}));
    // The first filter still stands at "Alle" while the second changes, which is why "Kunde" below
    // also gives the archived 102.
    w.choose(w.findKind(ControlKind::Option, 2), "Motpart");
    EXPECT_EQ(rows(w), (V{"301 Motpart 2", "301 Motparts advokat 2"}));
    w.choose(w.findKind(ControlKind::Option, 2), "Kunde");
    EXPECT_EQ(rows(w), (V{"101 Kunde 1", "102 Kunde 1"}));
    w.close();
    r.settle();

    // Without a customer: the counterparty rows only.
    w = open(900, 0);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(rows(w), (V{"301 Motpart 2", "301 Motparts advokat 2"}));
    w.close();
}

// "Å&pne" follows the highlighted row: offered only for a row with an assignment number.
TEST_F(ObjectAssignments, OpenOnlyForARowWithAnAssignment) {
    counterparty(4, 0, 900, 0);  // left without its assignment
    auto w = open(900, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.choose(w.findKind(ControlKind::Option, 1), "Alle");
    const V all = rows(w);
    auto* list = static_cast<rv::ui::List*>(w.findKind(ControlKind::List));
    const auto at = std::find(all.begin(), all.end(), "0 Motpart 2");
    ASSERT_NE(at, all.end()) << ::testing::PrintToString(all);
    // chooseRow counts from 1, the iterator distance from 0.
    w.chooseRow(list, static_cast<int>(at - all.begin()) + 1);
    EXPECT_FALSE(w.enabled("Å&pne"));
    w.chooseRow(list, 1);
    EXPECT_TRUE(w.enabled("Å&pne"));
    w.close();
}

TEST_F(ObjectAssignments, TheWorkTableGoesOnEveryWayOut) {
    std::string card;
    StandIn print("OPPDRAGKORT_RAPP", [&] { card = GLO.OpenFileName.clip(); });
    auto w = open(900, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    std::string own;
    {
        rv::RuntimeLock::Hold lock;
        own = GLO.OpenFileName.clip();
    }
    EXPECT_TRUE(tableExists(own)) << "the window's own table while it is open";
    w.press("Sk&riv ut");
    EXPECT_EQ(card, "Tmphjp220");
    w.close();
    r.settle();
    EXPECT_FALSE(tableExists(own));

    addRow(Objekt, [] {
        OBJ.ID = 901;
        OBJ.NAVN = "Per Hansen";
        OBJ.SORT = "PER2";
    });
    // Object 901 has no counterparty record and customer 0 brings no other role, so the list is
    // empty and "Utvalg" has no assignment to pass on.
    w = open(901, 0);
    ASSERT_TRUE(w.ok());
    {
        rv::RuntimeLock::Hold lock;
        own = GLO.OpenFileName.clip();
    }
    w.press("Utvalg");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"", "Ugyldig verdi"}}));
    r.settle();
    EXPECT_TRUE(r.openWindows().empty()) << "the window closed";
    EXPECT_FALSE(tableExists(own));
}

// Two windows on two threads: each its own table, each dropped with its window alone.
TEST_F(ObjectAssignments, TwoWindowsKeepTheirOwnTables) {
    addRow(Objekt, [] {
        OBJ.ID = 902;
        OBJ.NAVN = "Kari Lund";
        OBJ.SORT = "KARI";
    });
    // 201 is now in both windows, as "Part" for customer 7 and "Motpart" for object 902, so rows
    // mixed between the two tables would show in the lists.
    counterparty(4, 201, 902, 0);
    auto first = open(900, 7);
    ASSERT_TRUE(first.ok()) << r.lastError();
    // Taken before the second window opens, since that one puts its own table's name in the same
    // field.
    const std::string firstName = openName();
    auto second = open(902, 0, "Kari Lund");
    ASSERT_TRUE(second.ok()) << r.lastError();
    const std::string secondName = openName();
    EXPECT_NE(firstName, secondName);
    EXPECT_EQ(rows(second), (V{"201 Motpart 2"}));
    EXPECT_EQ(rows(first).size(), 4u);
    second.close();
    r.settle();
    EXPECT_FALSE(tableExists(secondName));
    EXPECT_TRUE(tableExists(firstName));
    first.close();
    r.settle();
    EXPECT_FALSE(tableExists(firstName));
}

// "Utvalg" starts the quick selection by name on a thread of its own, the highlighted assignment
// set there as the thread starts (where the window takes it).
TEST_F(ObjectAssignments, UtvalgStartsTheQuickSelectionWithItsAssignment) {
    static std::string started;
    started.clear();
    rv::testing::StandIn quickSelection("H_UTVALG_OPPDRAGW", [] {
        // Stored before the window is made, so once the test has found "Hurtigutvalg" the value is
        // there to read.
        started = rv::Dec(rvframe::GLO_Oppdrag).toString();
        rv::ui::Window w("Hurtigutvalg");
        for (const auto& e : w.events()) (void)e;
    });
    auto w = open(900, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("Utvalg");
    auto quick = r.window("Hurtigutvalg");
    ASSERT_TRUE(quick.ok()) << r.lastError();
    // No row was chosen: the first one, 101, is highlighted from the start.
    EXPECT_EQ(started, "101");
    EXPECT_TRUE(w.ok()) << "the list stays open";
    quick.close();
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvauxiliaries::testing
