#include "data/integrity/access.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "runtime/storage/tests/test_tables.h"
#include "runtime/storage/view.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvint {
namespace {

using namespace rvdb;
using rv::storage::Table;
using rv::storage::TableRef;
using rv::storage::testing::DataFolder;

void addAccess(const TableRef& t, const std::function<void()>& fill) {
    Table& table = t.table();
    if (!table.isOpen()) {
        ASSERT_EQ(table.create(), 0);
        ASSERT_EQ(table.open(), 0);
    }
    table.clearRecord();
    fill();
    ASSERT_EQ(table.add(), 0) << t.def().label;
}

// Customer and assignment 7 list employees 12 and 30; 8 lists nobody; customer 9 and assignment 9
// list 30 only. Employee 20 is responsible for every owner numbered 9.
void storeLists() {
    int id = 0;
    for (auto row : {std::pair{7, 12}, {7, 30}, {9, 30}}) {
        ++id;
        addAccess(KunUser, [&] {
            const auto& [owner, person] = row;
            KUD.ID = id;
            KUD.KUNDE = owner;
            KUD.PERSON = person;
        });
        addAccess(OpdUser, [&] {
            const auto& [owner, person] = row;
            OPD.ID = id;
            OPD.OPPDRAG = owner;
            OPD.PERSON = person;
        });
    }
}

TEST(Access, TheResponsibleAndTheListedOpenAnOwnerWithAListAndEverybodyOneWithout) {
    DataFolder data;
    storeLists();
    const struct {
        const char* name;
        int owner;
        long responsible, employee;
        bool opens;
    } cases[] = {
        {"listed", 7, 40, 12, true},
        {"listed too", 7, 40, 30, true},
        {"not listed", 7, 40, 20, false},
        {"the responsible, not listed", 9, 20, 20, true},
        {"not the responsible, not listed", 9, 20, 12, false},
        {"no list", 8, 40, 20, true},
        {"another owner's list does not count", 10, 40, 12, true},
    };
    for (AccessOwner kind : {AccessOwner::Customer, AccessOwner::Assignment})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind == AccessOwner::Customer ? "customer " : "assignment ") + c.name);
            EXPECT_EQ(mayOpen(kind, rv::Dec(c.owner), c.responsible, c.employee), c.opens);
        }
}

// The list is read on a table of its own: the caller's entry stays in its buffer as its current
// record, and its next write goes to that entry.
TEST(Access, TheCallersBufferAndCurrentRecordStayAsTheyWere) {
    DataFolder data;
    storeLists();
    Table& t = KunUser.table();
    t.clearRecord();
    KUD.ID = 2;
    ASSERT_EQ(t.get(KunUser_Fields::KUD_IDKey), 0);
    KUD.PERSON = 31;  // being edited
    EXPECT_FALSE(mayOpen(AccessOwner::Customer, rv::Dec(7), 40, 31)) << "the edit is not stored";
    EXPECT_EQ(KUD.PERSON, 31);
    EXPECT_EQ(KUD.KUNDE, 7);
    ASSERT_EQ(t.put(), 0);
    EXPECT_TRUE(mayOpen(AccessOwner::Customer, rv::Dec(7), 40, 31));
    EXPECT_FALSE(mayOpen(AccessOwner::Customer, rv::Dec(7), 40, 30)) << "entry 2 was 30's";
}

// Before anybody was given access, the lists' tables do not exist: nothing is restricted.
TEST(Access, WithoutTheTablesNothingIsRestricted) {
    DataFolder data;
    addAccess(KUNKART, [] { KUN.KUNDENUMMER = 7; });
    for (AccessOwner kind : {AccessOwner::Customer, AccessOwner::Assignment}) EXPECT_TRUE(mayOpen(kind, rv::Dec(7), 40, 20));
}

// The owners a view keeps under openableBy, by number.
int numberRead(const TableRef& owners) {
    if (owners.def().label == KUNKART.def().label) return KUN.KUNDENUMMER;
    if (owners.def().label == OPPDRAG.def().label) return static_cast<int>(rv::Dec(OPP.OPPDRAGNR).toInt());
    return static_cast<int>(rv::Dec(OPP1.OPPDRAGNR).toInt());
}

// Customers and assignments 7 to 10, each with its responsible of responsibleOf.
const long responsibleOf[] = {0, 0, 0, 0, 0, 0, 0, 40, 40, 20, 40};
void addOwners() {
    for (int owner : {7, 8, 9, 10}) {
        addAccess(KUNKART, [&] {
            KUN.KUNDENUMMER = owner;
            KUN.KUNANSVAR = responsibleOf[owner];
        });
        addAccess(OPPDRAG, [&] {
            OPP.OPPDRAGNR = owner;
            OPP.OPPANSVAR = responsibleOf[owner];
        });
    }
}

std::vector<int> openableNumbers(AccessOwner kind, const TableRef& owners, long employee) {
    Table& t = owners.table();
    if (!t.isOpen()) {
        EXPECT_EQ(t.open(), 0);
    }
    const Condition c = openableBy(kind, t, employee);
    rv::storage::View view(t);
    view.order(0).where(c.sql, c.params);
    std::vector<int> numbers;
    EXPECT_EQ(view.set(), 0) << c.sql;
    while (view.next() == 0) numbers.push_back(numberRead(owners));
    return numbers;
}

// The view's condition keeps exactly what mayOpen opens, for every employee: on a list, off it,
// the responsible, and without any list; the database reads the lists in the view's own query.
TEST(Access, AViewKeepsExactlyTheOwnersTheEmployeeMayOpen) {
    DataFolder data;
    addOwners();
    for (AccessOwner kind : {AccessOwner::Customer, AccessOwner::Assignment}) {
        const TableRef owners = kind == AccessOwner::Customer ? KUNKART : OPPDRAG;
        EXPECT_EQ(openableNumbers(kind, owners, 12), (std::vector<int>{7, 8, 9, 10})) << "no list table yet";
    }
    storeLists();
    for (AccessOwner kind : {AccessOwner::Customer, AccessOwner::Assignment})
        for (long employee : {12L, 30L, 20L, 40L, 55L}) {
            SCOPED_TRACE(std::string(kind == AccessOwner::Customer ? "customer" : "assignment") + ", employee " +
                         std::to_string(employee));
            std::vector<int> expected;
            for (int owner : {7, 8, 9, 10})
                if (mayOpen(kind, rv::Dec(owner), responsibleOf[owner], employee)) expected.push_back(owner);
            EXPECT_EQ(openableNumbers(kind, kind == AccessOwner::Customer ? KUNKART : OPPDRAG, employee), expected);
        }
    // An alias of the owner's table reads under the same condition.
    EXPECT_EQ(openableNumbers(AccessOwner::Assignment, Oppdrag_Vis, 12), (std::vector<int>{7, 8, 10}));
}

// The counterparties (MOTPART) a view keeps under a condition, by their number.
std::vector<int> counterpartiesKept(const Condition& c) {
    Table& t = MOTPART.table();
    rv::storage::View view(t);
    view.order(0).where(c.sql, c.params);
    std::vector<int> numbers;
    EXPECT_EQ(view.set(), 0) << c.sql;
    while (view.next() == 0) numbers.push_back(static_cast<int>(rv::Dec(MOT.NUMMER).toInt()));
    return numbers;
}

// A view whose records name their owner in a field of theirs keeps a record exactly when mayOpen
// opens its stored owner, read by the database with the stored responsible; a record whose owner
// is not stored stays. Named by an assignment and a customer, the stored assignment decides, else
// the customer.
TEST(Access, AViewOfRecordsNamingTheirOwnerKeepsWhatTheOwnerOpens) {
    DataFolder data;
    addOwners();
    storeLists();
    // Counterparty n names assignment n and customer n; 11 and 12 name an assignment not stored,
    // 12 with customer 7 (closed but to 12 and 30).
    for (int n : {7, 8, 9, 10, 11, 12})
        addAccess(MOTPART, [&] {
            MOT.NUMMER = n;
            MOT.OPPDRAG = n;
            MOT.KUNDE = n == 12 ? 7 : n;
        });
    Table& t = MOTPART.table();
    const int assignment = t.def().fieldIndex("OPPDRAG"), customer = t.def().fieldIndex("KUNDE");
    for (long employee : {12L, 30L, 20L, 40L, 55L}) {
        SCOPED_TRACE("employee " + std::to_string(employee));
        std::vector<int> byAssignment, byCustomer, byEither;
        for (int n : {7, 8, 9, 10, 11, 12}) {
            const bool stored = n <= 10;
            const int ofCustomer = n == 12 ? 7 : n;
            const bool assignmentOpens = !stored || mayOpen(AccessOwner::Assignment, rv::Dec(n), responsibleOf[n], employee);
            const bool customerOpens =
                ofCustomer > 10 || mayOpen(AccessOwner::Customer, rv::Dec(ofCustomer), responsibleOf[ofCustomer], employee);
            if (assignmentOpens) byAssignment.push_back(n);
            if (customerOpens) byCustomer.push_back(n);
            if (stored ? assignmentOpens : customerOpens) byEither.push_back(n);
        }
        EXPECT_EQ(counterpartiesKept(openableBy(AccessOwner::Assignment, t, employee, assignment)), byAssignment);
        EXPECT_EQ(counterpartiesKept(openableBy(AccessOwner::Customer, t, employee, customer)), byCustomer);
        GLO.LogAns = employee;
        EXPECT_EQ(counterpartiesKept(assignmentOrCustomerOpenableByUser(t, assignment, customer)), byEither);
    }
}

TEST(Access, TheOwnersResponsibleAndTheFirmsRuleAsStored) {
    DataFolder data;
    addAccess(KUNKART, [] {
        KUN.KUNDENUMMER = 7;
        KUN.KUNANSVAR = 12;
    });
    addAccess(OPPDRAG, [] {
        OPP.OPPDRAGNR = 700;
        OPP.OPPANSVAR = 30;
    });
    long responsible = 0;
    EXPECT_TRUE(storedResponsible(AccessOwner::Customer, rv::Dec(7), responsible));
    EXPECT_EQ(responsible, 12);
    EXPECT_TRUE(storedResponsible(AccessOwner::Assignment, rv::Dec(700), responsible));
    EXPECT_EQ(responsible, 30);
    EXPECT_FALSE(storedResponsible(AccessOwner::Assignment, rv::Dec(701), responsible)) << "being made";
    EXPECT_EQ(KUN.KUNANSVAR, 12) << "the thread's buffer as the test left it";

    EXPECT_FALSE(onlyResponsibleChangesAccess(AccessOwner::Customer)) << "no firm record";
    addAccess(Opplysn, [] {
        OPL.NR = "1";
        OPL.ENDRE_ANSV_OPP = "1";
    });
    EXPECT_FALSE(onlyResponsibleChangesAccess(AccessOwner::Customer));
    EXPECT_TRUE(onlyResponsibleChangesAccess(AccessOwner::Assignment));
}

TEST(Access, TheRefusalNamesTheOfficesOwnTerm) {
    DataFolder data;
    storeLists();
    GLO.Bekunde = "&Klient";
    GLO.Beoppdrag = "Sak";
    GLO.LogAns = 20;
    rv::ui::Robot r;
    std::atomic<int> opened{-1};
    std::vector<std::string> told;
    for (AccessOwner kind : {AccessOwner::Customer, AccessOwner::Assignment}) {
        r.start([&, kind] { opened = openOrTell(kind, rv::Dec(7), 40) ? 1 : 0; });
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "MERK");
        told.push_back(m.text());
        m.answer(rv::ui::button::Ok);
        r.settle();
        EXPECT_EQ(opened, 0);
    }
    EXPECT_EQ(told, (std::vector<std::string>{" Tilgang til Klient er begrenset", " Tilgang til Sak er begrenset"}));
    r.start([&] { opened = openOrTell(AccessOwner::Customer, rv::Dec(9), 20) ? 1 : 0; });
    r.settle();
    EXPECT_EQ(opened, 1) << "the responsible, told nothing";
    GLO.Bekunde = "";
    GLO.Beoppdrag = "";
    GLO.LogAns = 0;
}

}  // namespace
}  // namespace rvint
