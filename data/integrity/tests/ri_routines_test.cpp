#include "data/integrity/ri_routines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/integrity/access.h"
#include "data/integrity/messages.h"
#include "data/integrity/relation_rules.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"

namespace rvint {
namespace {

using namespace rvdb;
using rv::storage::SqlValue;
using rv::storage::Table;
using rv::storage::TableRef;
using rv::storage::testing::DataFolder;
using rv::ui::Robot;
namespace button = rv::ui::button;

// ---- records on the calling thread ----

Table& opened(const TableRef& t) {
    Table& table = t.table();
    if (!table.isOpen()) {
        EXPECT_EQ(table.create(), 0);
        EXPECT_EQ(table.open(), 0);
    }
    return table;
}

// Adds one record; `fill` sets the cleared buffer.
void add(const TableRef& t, const std::function<void()>& fill) {
    Table& table = opened(t);
    table.clearRecord();
    fill();
    ASSERT_EQ(table.add(), 0) << t.def().label;
}

// The records meeting an SQL condition over the table's fields (all without one).
int count(const TableRef& t, std::string condition = {}, std::vector<SqlValue> params = {}) {
    Table& table = opened(t);
    table.setFilter(std::move(condition), std::move(params));
    table.set();
    int records = 0;
    while (table.next() == 0) ++records;
    table.setFilter({});
    return records;
}

// A whole number as a parameter of a condition.
int64_t n(int64_t v) { return v; }

// Reads the record with that key value into the calling thread's buffer of the (open) table.
void read(const TableRef& t, int key, const std::function<void()>& setKey) {
    opened(t);
    setKey();
    ASSERT_EQ(t.get(key), 0) << t.def().label;
}

// ---- procedures ----

// Runs `body` as a procedure thread and answers every message it shows with OK; the texts shown,
// in order.
std::vector<std::string> runProcedure(const std::function<void()>& body) {
    Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        body();
        ended = true;
    });
    std::vector<std::string> shown;
    while (!ended) {
        auto m = r.nextMessage();
        if (!m.ok()) break;
        shown.push_back(m.text());
        m.answer(button::Ok);
    }
    r.settle();
    EXPECT_TRUE(ended);
    return shown;
}

std::string restrictedDelete(const char* table) {
    return std::string("Denne posten har en referanse fra filen ") + table +
           ".  Denne posten kan ikke slettes så lenge denne referansen finnes.";
}

// ---- deleting ----

void storeCustomer7() {
    add(KUNKART, [] { KUN.KUNDENUMMER = 7; });
}
void storeEmployee5() {
    add(ANSKART, [] { ANS.ANSATTNR = 5; });
}
// Keywords on the customer, by their ids.
void addKeywords(int customer, std::initializer_list<int> ids) {
    for (int id : ids)
        add(STIKKORD, [=] {
            STI.ID = id;
            STI.KUNDE = customer;
        });
}

struct Count {
    TableRef table;
    const char* condition;
    int64_t value;
    int expected;
};

struct DeleteCase {
    const char* name;
    std::function<void()> store;
    std::function<int()> remove;  // on the procedure thread: reads the parent, calls the routine
    int result;
    std::vector<std::string> messages;
    std::vector<Count> after;
};

int deleteCustomer7() {
    read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
    return RIDELETE_KUNKART();
}
int deleteEmployee5() {
    read(ANSKART, ANS.ANSATT_KEY, [] { ANS.ANSATTNR = 5; });
    return RIDELETE_ANSKART();
}

// Two time lines, each with its long text and its adjustment row.
void storeTimeLines() {
    for (int id : {1, 2}) {
        add(TRAKART, [id] { TRA.ID = id; });
        add(TRANTEXT, [id] { TTX.TRAID = id; });
        add(Utjevn, [id] {
            UTJ.ID = 10 + id;
            UTJ.TRAREF = id;
        });
    }
}
void readTimeLine(int id) {
    read(TRAKART, TRAKART_Fields::KEY_ID, [id] { TRA.ID = id; });
}

TEST(DeleteRoutines, RestrictAndCascadeInOneTransaction) {
    const DeleteCase cases[] = {
        {"a customer with an assignment is kept; the category link deleted before is back",
         [] {
             storeCustomer7();
             add(OPPDRAG, [] {
                 OPP.OPPDRAGNR = 100;
                 OPP.OPPDRKND = 7;
             });
             add(Kakuxref, [] {
                 KKX.ID = 1;
                 KKX.KUNDE = 7;
             });
         },
         deleteCustomer7, 1, {restrictedDelete("OPPDRAG")},
         {{KUNKART, "KUNDENUMMER = ?", 7, 1}, {OPPDRAG, "OPPDRKND = ?", 7, 1}, {Kakuxref, "KUNDE = ?", 7, 1}}},
        {"a customer with a contact and a document is refused by the first rule, the documents",
         [] {
             storeCustomer7();
             add(Kontakt, [] {
                 KON.ID = 1;
                 KON.KUNDENUMMER = 7;
             });
             add(DOKFIL, [] {
                 DOK.TELLER = 1;
                 DOK.KUNDE = 7;
             });
         },
         deleteCustomer7, 1, {restrictedDelete("DOKFIL")}, {{KUNKART, "KUNDENUMMER = ?", 7, 1}}},
        {"a customer with keywords and a task keeps the keywords",
         [] {
             storeCustomer7();
             addKeywords(7, {1, 2});
             add(Task, [] {
                 TAS.ID = 1;
                 TAS.KUNDENR = 7;
             });
         },
         deleteCustomer7, 1, {restrictedDelete("Task")},
         {{KUNKART, "KUNDENUMMER = ?", 7, 1}, {STIKKORD, "KUNDE = ?", 7, 2}}},
        {"a customer who is a party of another customer's assignment is kept",
         [] {
             storeCustomer7();
             add(TILKUNDE, [] {
                 TIL.ID = 1;
                 TIL.KUNDENUMMER = 7;
                 TIL.OPPDRAGNR = 100;
             });
         },
         deleteCustomer7, 1, {restrictedDelete("TILKUNDE")}, {{KUNKART, "KUNDENUMMER = ?", 7, 1}}},
        {"an assignment with a party: the whole-number link to its decimal number holds",
         [] {
             add(OPPDRAG, [] {
                 OPP.OPPDRAGNR = 100;
                 OPP.OPPDRKND = 7;
             });
             add(TILKUNDE, [] {
                 TIL.ID = 1;
                 TIL.KUNDENUMMER = 8;
                 TIL.OPPDRAGNR = 100;
             });
         },
         [] {
             read(OPPDRAG, OPP.OPPDRAG_KEY, [] { OPP.OPPDRAGNR = 100; });
             return RIDELETE_OPPDRAG();
         },
         1, {restrictedDelete("TILKUNDE")}, {{OPPDRAG, "OPPDRAGNR = ?", 100, 1}}},
        {"an employee with selection heads and lines only: all three levels go, others stay",
         [] {
             storeEmployee5();
             add(ANSKART, [] { ANS.ANSATTNR = 6; });
             for (auto row : {std::pair{1, 5}, {2, 5}, {3, 6}})
                 add(UTVHODE, [row] {
                     const auto& [head, employee] = row;
                     UTH.UTH_ID = head;
                     UTH.ANSATTNR = employee;
                 });
             for (auto row : {std::pair{1, 1}, {2, 1}, {3, 2}, {4, 3}})
                 add(UTVLINJE, [row] {
                     const auto& [line, head] = row;
                     UTL.UTL_ID = line;
                     UTL.UTH_ID = head;
                     UTL.KUNDENUMMER = line;
                 });
         },
         deleteEmployee5, 0, {},
         {{ANSKART, "ANSATTNR = ?", 5, 0}, {ANSKART, "ANSATTNR = ?", 6, 1}, {UTVHODE, "ANSATTNR = ?", 5, 0},
          {UTVHODE, "ANSATTNR = ?", 6, 1}, {UTVLINJE, "UTH_ID <> ?", 3, 0}, {UTVLINJE, "UTH_ID = ?", 3, 1}}},
        {"an employee with a head and a late document: the document is found under its descending date",
         [] {
             storeEmployee5();
             add(UTVHODE, [] {
                 UTH.UTH_ID = 1;
                 UTH.ANSATTNR = 5;
             });
             add(DOKFIL, [] {
                 DOK.TELLER = 77;
                 DOK.ANSATT = 5;
                 DOK.DATO = 90000;
             });
         },
         deleteEmployee5, 1, {restrictedDelete("DOKFIL")},
         {{ANSKART, "ANSATTNR = ?", 5, 1}, {UTVHODE, "ANSATTNR = ?", 5, 1}}},
        {"an employee who is the active employee of a task is kept",
         [] {
             storeEmployee5();
             add(Task, [] {
                 TAS.ID = 1;
                 TAS.AKTIVNR = 5;
             });
         },
         deleteEmployee5, 1, {restrictedDelete("Task")}, {{ANSKART, "ANSATTNR = ?", 5, 1}}},
        {"a document whose last rule refuses keeps every cascaded child",
         [] {
             add(DOKFIL, [] { DOK.TELLER = 10; });
             add(DOKOPEN, [] {
                 DOP.ID = 1;
                 DOP.DOKTELLER = 10;
             });
             add(MESBOX, [] {
                 MES.MES_TELLER = 1;
                 MES.DOK_TELLER = 10;
             });
             add(STIKKORD, [] {
                 STI.ID = 1;
                 STI.DOKTELLER = 10;
             });
             add(TaskDok, [] {
                 TDO.ID = 1;
                 TDO.TAS_ID = 4;
                 TDO.DOKNR = 10;
             });
         },
         [] {
             read(DOKFIL, DOK.KeyTeller, [] { DOK.TELLER = 10; });
             return RIDELETE_DOKFIL();
         },
         1, {restrictedDelete("TaskDok")},
         {{DOKFIL, "TELLER = ?", 10, 1}, {DOKOPEN, "DOKTELLER = ?", 10, 1}, {MESBOX, "DOK_TELLER = ?", 10, 1},
          {STIKKORD, "DOKTELLER = ?", 10, 1}}},
        {"an object that another object links to keeps its custom fields",
         [] {
             add(Objekt, [] { OBJ.ID = 3; });
             add(Objfld1, [] {
                 OB1.ID = 1;
                 OB1.OBJID = 3;
             });
             add(Objkobl, [] {
                 OBK.ID = 1;
                 OBK.OBJ_ID = 4;
                 OBK.OBJ1_ID = 3;
             });
         },
         [] {
             read(Objekt, OBJ.IDKey, [] { OBJ.ID = 3; });
             return RIDELETE_OBJEKT();
         },
         1, {restrictedDelete("Objkobl")}, {{Objekt, "ID = ?", 3, 1}, {Objfld1, "OBJID = ?", 3, 1}}},
        {"a time line goes with its long text and its adjustment; another line's stay",
         storeTimeLines, [] {
             readTimeLine(1);
             return RIDELETE_TRAKART();
         },
         0, {},
         {{TRAKART, "ID = ?", 1, 0}, {TRANTEXT, "TRAID = ?", 1, 0}, {Utjevn, "TRAREF = ?", 1, 0},
          {TRANTEXT, "TRAID = ?", 2, 1}, {Utjevn, "TRAREF = ?", 2, 1}}},
        {"a check inside the delete's transaction that refuses leaves the line and its rows",
         storeTimeLines, [] {
             readTimeLine(1);
             return deleteRecord("TRAKART", "TRA:KEY_ID", [] { return TRA.ID != 1; });
         },
         kRefusedInside, {}, {{TRAKART, "ID = ?", 1, 1}, {TRANTEXT, "TRAID = ?", 1, 1}, {Utjevn, "TRAREF = ?", 1, 1}}},
        {"a contact, a table without rules",
         [] {
             add(Kontakt, [] {
                 KON.ID = 1;
                 KON.KUNDENUMMER = 7;
             });
         },
         [] {
             read(Kontakt, KON.Key_Id, [] { KON.ID = 1; });
             return RIDELETE_KONTAKT();
         },
         0, {}, {{Kontakt, "", 0, 0}}},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        c.store();
        std::optional<int> result;
        EXPECT_EQ(runProcedure([&] { result = c.remove(); }), c.messages);
        EXPECT_EQ(result, c.result);
        for (const Count& k : c.after) {
            std::string cond = k.condition;
            EXPECT_EQ(cond.empty() ? count(k.table) : count(k.table, cond, {n(k.value)}), k.expected)
                << k.table.def().label << " " << cond << " " << k.value;
        }
    }
}

// A text line stays while an on-account type, an on-account line or an activity names it (message
// 13 naming the table); neither of the last two has a key on the item, and looking for them leaves
// the caller's record of that table as it was. Another item's references do not count.
TEST(DeleteRoutines, ATextLineNamedByATypeAnOnAccountLineOrAnActivityStays) {
    const struct {
        const char* name;
        const char* table;  // the reference that keeps item 20; nullptr: none does
    } cases[] = {{"nothing names it", nullptr}, {"an on-account type", "AkntoTyp"}, {"an on-account line", "AKONTO"},
                 {"an activity", "ARTKART"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        for (int nr : {20, 21}) add(VAREKART, [nr] { VAR.VARENR = nr; });
        const std::string table = c.table ? c.table : "";
        auto item = [&](const char* of) { return table == of ? 20 : 21; };
        add(AkntoTyp, [&] {
            AKN.TYPENR = 1;
            AKN.VARENR = item("AkntoTyp");
        });
        add(AKONTO, [&] {
            AKO.ID = 1;
            AKO.VARENR = item("AKONTO");
        });
        add(ARTKART, [&] {
            ART.ARTSNR = 5;
            ART.ARTHBKTO = item("ARTKART");
        });
        add(ARTKART, [] { ART.ARTSNR = 6; });  // names no text line (0)
        std::optional<int> result;
        long activityInBuffer = 0;
        auto shown = runProcedure([&] {
            TableUse use{ARTKART, VAREKART};  // the caller's, as a form holds them
            read(ARTKART, ARTKART_Fields::ARTNR_KEY, [] { ART.ARTSNR = 6; });  // its activity
            read(VAREKART, VAREKART_Fields::KEY_VARENR, [] { VAR.VARENR = 20; });
            result = RIDELETE_VAREKART();
            activityInBuffer = ART.ARTSNR;
        });
        EXPECT_EQ(result, c.table ? 1 : 0);
        EXPECT_EQ(shown, c.table ? std::vector<std::string>{restrictedDelete(c.table)} : std::vector<std::string>{});
        EXPECT_EQ(count(VAREKART, "VARENR = ?", {n(20)}), c.table ? 1 : 0);
        EXPECT_EQ(count(VAREKART), c.table ? 2 : 1);
        EXPECT_EQ(activityInBuffer, 6) << "the caller's activity stays in its buffer";
    }
}

// A text line's number does not change while an activity names it (the line would be left
// without its item), and does once nothing does.
TEST(UpdateRoutines, ATextLineNamedByAnActivityKeepsItsNumber) {
    for (bool named : {true, false}) {
        SCOPED_TRACE(named);
        DataFolder data;
        add(VAREKART, [] { VAR.VARENR = 20; });
        add(ARTKART, [named] {
            ART.ARTSNR = 5;
            ART.ARTHBKTO = named ? 20 : 0;
        });
        std::optional<int> result;
        auto shown = runProcedure([&] {
            read(VAREKART, VAREKART_Fields::KEY_VARENR, [] { VAR.VARENR = 20; });
            RISNAP_VAREKART();
            VAR.VARENR = 30;
            result = RIUPDATE_VAREKART(0);
        });
        EXPECT_EQ(result, named ? 1 : 0);
        EXPECT_EQ(shown.size(), named ? 1u : 0u);
        EXPECT_EQ(count(VAREKART, "VARENR = ?", {n(named ? 20 : 30)}), 1);
    }
}

// ---- updating ----

// Employee 5 with children in every table its rules name (and a document, which has no rule),
// employee 7 with children of its own.
void storeEmployeeWithChildren() {
    storeEmployee5();
    add(ANSKART, [] { ANS.ANSATTNR = 7; });
    int id = 0;
    auto children = [&id](int employee, int each) {
        for (int i = 0; i < each; ++i) {
            ++id;
            add(CVDet, [&] {
                CVD.ID = id;
                CVD.ANSATTNR = employee;
            });
            add(Metodikk, [&] {
                MET.ID = id;
                MET.ANSATTNR = employee;
            });
            add(Task, [&] {
                TAS.ID = id;
                TAS.ANSATTNR = employee;
                TAS.AKTIVNR = employee;
            });
            add(TraUt, [&] {
                TRU.ID = id;
                TRU.ANSATTNR = employee;
                TRU.DATO = 40000 + i;
            });
            add(TraUtSal, [&] {
                TUS.ID = id;
                TUS.ANSATTNR = employee;
                TUS.AAR = 2020 + i;
            });
            add(UTVHODE, [&] {
                UTH.UTH_ID = id;
                UTH.ANSATTNR = employee;
            });
            add(UTVLINJE, [&] {
                UTL.UTL_ID = id;
                UTL.UTH_ID = id;
            });
            add(KunUser, [&] {
                KUD.ID = id;
                KUD.KUNDE = 100 + id;
                KUD.PERSON = employee;
            });
            add(OpdUser, [&] {
                OPD.ID = id;
                OPD.OPPDRAG = 100 + id;
                OPD.PERSON = employee;
            });
        }
    };
    children(5, 3);
    children(7, 1);
    add(DOKFIL, [] {  // another employee's document: a document of employee 5 would keep its number
        DOK.TELLER = 1;
        DOK.ANSATT = 7;
    });
}

struct EmployeeCount {
    TableRef table;
    const char* field;
};
const EmployeeCount kEmployeeChildren[] = {
    {CVDet, "ANSATTNR"}, {Metodikk, "ANSATTNR"}, {Task, "ANSATTNR"},   {Task, "AKTIVNR"},
    {TraUt, "ANSATTNR"}, {TraUtSal, "ANSATTNR"}, {UTVHODE, "ANSATTNR"},
};

// Renumbers employee 5 on a procedure thread the way its form does; the routine's result.
std::optional<int> renumberEmployee5(int to, std::vector<std::string>* shown = nullptr) {
    std::optional<int> result;
    auto messages = runProcedure([&] {
        read(ANSKART, ANS.ANSATT_KEY, [] { ANS.ANSATTNR = 5; });
        RISNAP_ANSKART();
        ANS.ANSATTNR = to;
        ANS.ANSATTNAVN = "Berg";
        result = RIUPDATE_ANSKART(0);
    });
    if (shown) *shown = messages;
    return result;
}

TEST(UpdateRoutines, AChangedEmployeeNumberIsCarriedIntoEveryChildOnce) {
    for (int to : {9, 2, 5}) {
        SCOPED_TRACE("to " + std::to_string(to));
        DataFolder data;
        storeEmployeeWithChildren();
        std::vector<std::string> shown;
        EXPECT_EQ(renumberEmployee5(to, &shown), 0);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(count(ANSKART, "ANSATTNR = ? AND ANSATTNAVN = 'Berg'", {n(to)}), 1);
        for (const EmployeeCount& c : kEmployeeChildren) {
            const std::string field = c.field;
            EXPECT_EQ(count(c.table, field + " = ?", {n(to)}), 3) << c.table.def().label << " " << field;
            EXPECT_EQ(count(c.table, field + " = ?", {n(7)}), 1) << c.table.def().label << " " << field;
            if (to != 5) {
                EXPECT_EQ(count(c.table, field + " = ?", {n(5)}), 0) << c.table.def().label << " " << field;
            }
        }
        EXPECT_EQ(count(UTVLINJE), 4);                           // the lines hang on their heads' ids
        EXPECT_EQ(count(DOKFIL, "ANSATT = ?", {n(7)}), 1);
        for (const TableRef& list : {KunUser, OpdUser})  // the access entries stay where they were
            EXPECT_EQ(count(list, "PERSON = ?", {n(5)}), 3) << list.def().label;
    }
}

TEST(UpdateRoutines, AFailingChildRollsTheUpdateBackAndTheRetryCascadesFromTheOldNumber) {
    DataFolder data;
    storeEmployeeWithChildren();
    // A salary row of employee 9 for 2020, which employee 5's row for 2020 would duplicate.
    add(TraUtSal, [] {
        TUS.ID = 99;
        TUS.ANSATTNR = 9;
        TUS.AAR = 2020;
    });
    std::optional<int> first, retry;
    int64_t childBuffer = 0;
    std::vector<int> storedBetween;
    auto shown = runProcedure([&] {
        read(ANSKART, ANS.ANSATT_KEY, [] { ANS.ANSATTNR = 5; });
        RISNAP_ANSKART();
        ANS.ANSATTNR = 9;
        first = RIUPDATE_ANSKART(0);
        childBuffer = TUS.ANSATTNR;
        for (const EmployeeCount& c : kEmployeeChildren)
            storedBetween.push_back(count(c.table, std::string(c.field) + " = ?", {n(5)}));
        // The clash goes; the form's retry calls the routine again with the same buffer.
        TUS.ID = 99;
        ASSERT_EQ(TraUtSal.get(TUS.KEY_ID), 0);
        ASSERT_EQ(TraUtSal.erase(), 0);
        retry = RIUPDATE_ANSKART(0);
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "En feil (Creates Duplicate Key (40)) ble oppdaget under forsøket på å oppdatere en post i "
                         "filen.  Mulig årsak: TraUtSal."}));
    EXPECT_EQ(childBuffer, 9);
    EXPECT_EQ(storedBetween, std::vector<int>(std::size(kEmployeeChildren), 3));
    EXPECT_EQ(retry, 0);
    EXPECT_EQ(count(ANSKART, "ANSATTNR = ?", {n(9)}), 1);
    for (const EmployeeCount& c : kEmployeeChildren)
        EXPECT_EQ(count(c.table, std::string(c.field) + " = ?", {n(9)}), 3) << c.table.def().label;
}

// ---- other workstations ----

// Runs `body` on a thread of its own, with its own connection and tables, as another workstation
// would; returns when it is done.
void elsewhere(const std::function<void()>& body) {
    std::thread t([&] {
        body();
        rv::storage::closeThreadStorage();
    });
    t.join();
}

const char* const kChangedElsewhere =
    "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or "
    "Ctrl+' to recall your changes.";

TEST(UpdateRoutines, ARecordChangedElsewhereIsReReadShownAndGivesTwo) {
    const struct {
        int fromForm;
        const char* message;
    } cases[] = {{1, kChangedElsewhere}, {0, "Denne posten har blitt endret av en annen bruker."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromForm);
        DataFolder data;
        add(KUNKART, [] {
            KUN.KUNDENUMMER = 7;
            KUN.KUNDENAVN = "Berg";
        });
        std::optional<int> first, second;
        std::string shownName;
        auto shown = runProcedure([&] {
            read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
            RISNAP_KUNKART();
            elsewhere([] {
                read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
                KUN.KUNDENAVN = "Dahl";
                ASSERT_EQ(KUNKART.put(), 0);
            });
            KUN.KUNDENAVN = "Lie";
            first = RIUPDATE_KUNKART(c.fromForm);
            shownName = KUN.KUNDENAVN.clip();
            KUN.KUNDENAVN = "Lie";  // the user enters the change again and saves
            second = RIUPDATE_KUNKART(c.fromForm);
        });
        EXPECT_EQ(first, 2);
        EXPECT_EQ(shown, std::vector<std::string>{c.message});
        EXPECT_EQ(shownName, "Dahl");
        EXPECT_EQ(second, 0);
        EXPECT_EQ(count(KUNKART, "KUNDENAVN = ?", {std::string("Lie")}), 1);
    }
}

TEST(UpdateRoutines, AKeyChangedElsewhereIsTheOldKeyOfTheNextSave) {
    DataFolder data;
    storeCustomer7();
    addKeywords(7, {1, 2});
    std::optional<int> first, second, there;
    runProcedure([&] {
        read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
        RISNAP_KUNKART();
        elsewhere([&] {
            read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
            RISNAP_KUNKART();
            KUN.KUNDENUMMER = 8;
            there = RIUPDATE_KUNKART(0);
        });
        KUN.KUNDENUMMER = 3;
        first = RIUPDATE_KUNKART(0);  // shows customer 8 now
        KUN.KUNDENUMMER = 3;
        second = RIUPDATE_KUNKART(0);
    });
    EXPECT_EQ(there, 0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(count(KUNKART, "KUNDENUMMER = ?", {n(3)}), 1);
    EXPECT_EQ(count(STIKKORD, "KUNDE = ?", {n(3)}), 2);
}

TEST(UpdateRoutines, APostalNumberInUseByAnObjectCannotChange) {
    for (bool used : {true, false}) {
        SCOPED_TRACE(used);
        DataFolder data;
        add(POSTSTED, [] { POS.NUMMER = "0150"; });
        if (used)
            add(Objekt, [] {
                OBJ.ID = 1;
                OBJ.POSTNR = "0150";
            });
        add(KUNKART, [] {  // customers keep their postal number: that relation has no actions
            KUN.KUNDENUMMER = 7;
            KUN.KUNPOSTNR = "0150";
        });
        std::optional<int> result;
        std::string inBuffer, inObjectBuffer;
        auto shown = runProcedure([&] {
            read(POSTSTED, POS.Key_Postnr, [] { POS.NUMMER = "0150"; });
            RISNAP_POSTSTED();
            POS.NUMMER = "0151";
            result = RIUPDATE_POSTSTED(0);
            inBuffer = POS.NUMMER.clip();
            inObjectBuffer = OBJ.POSTNR.clip();
        });
        if (used) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(shown, std::vector<std::string>{"This record is referenced from the file Objekt.  Linking field(s) "
                                                      "have been restricted from change and have been reset to "
                                                      "original values."});
            EXPECT_EQ(inBuffer, "0150");
            EXPECT_EQ(inObjectBuffer, "0150");
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(count(POSTSTED, "NUMMER = ?", {std::string(used ? "0150" : "0151")}), 1);
        EXPECT_EQ(count(POSTSTED), 1);
        EXPECT_EQ(count(KUNKART, "KUNPOSTNR = ?", {std::string("0150")}), 1);
    }
}

TEST(UpdateRoutines, ACustomerWithAssignmentsKeepsItsNumber) {
    // The assignments would keep the old number (their relation carries no change): the change is
    // refused as the delete is, and goes through once nothing refers to the customer.
    for (bool assigned : {true, false}) {
        SCOPED_TRACE(assigned);
        DataFolder data;
        add(KUNKART, [] { KUN.KUNDENUMMER = 7; });
        if (assigned)
            add(OPPDRAG, [] {
                OPP.OPPDRAGNR = 70;
                OPP.OPPDRKND = 7;
            });
        std::optional<int> result;
        long inBuffer = 0;
        auto shown = runProcedure([&] {
            read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
            RISNAP_KUNKART();
            KUN.KUNDENUMMER = 8;
            result = RIUPDATE_KUNKART(0);
            inBuffer = KUN.KUNDENUMMER;
        });
        EXPECT_EQ(result, assigned ? 1 : 0);
        EXPECT_EQ(inBuffer, assigned ? 7 : 8);
        EXPECT_EQ(count(KUNKART, "KUNDENUMMER = ?", {n(assigned ? 7 : 8)}), 1);
        if (assigned) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find("OPPDRAG"), std::string::npos) << shown[0];
        }
    }
}

TEST(UpdateRoutines, WithoutASnapshotOfTheRecordAsReadTheOldKeyIsTheStoredOne) {
    // Customer 7 with keywords, customer 9 with one of its own. Each way of saving renumbers the
    // customer in the buffer, or only renames it; the keywords must follow the stored number.
    const struct {
        const char* name;
        std::function<void()> save;  // on the procedure thread
        int renamedTo;               // the customer that ends with customer 7's keywords
    } cases[] = {
        {"no snapshot: the number is carried all the same",
         [] {
             read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
             KUN.KUNDENUMMER = 8;
             EXPECT_EQ(RIUPDATE_KUNKART(0), 0);
         },
         8},
        {"the snapshot of another customer does not count: renaming 9 moves nothing",
         [] {
             read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
             RISNAP_KUNKART();
             read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 9; });
             KUN.KUNDENAVN = "Lie";
             EXPECT_EQ(RIUPDATE_KUNKART(0), 0);
         },
         7},
        {"a second save after the first wrote the record starts from the number then written",
         [] {
             read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
             RISNAP_KUNKART();
             KUN.KUNDENUMMER = 8;
             EXPECT_EQ(RIUPDATE_KUNKART(0), 0);
             KUN.KUNDENUMMER = 10;
             EXPECT_EQ(RIUPDATE_KUNKART(0), 0);
         },
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        storeCustomer7();
        add(KUNKART, [] { KUN.KUNDENUMMER = 9; });
        addKeywords(7, {1, 2});
        addKeywords(9, {3});
        EXPECT_TRUE(runProcedure(c.save).empty());
        EXPECT_EQ(count(KUNKART, "KUNDENUMMER = ?", {n(c.renamedTo)}), 1);
        EXPECT_EQ(count(STIKKORD, "KUNDE = ?", {n(c.renamedTo)}), 2);
        EXPECT_EQ(count(STIKKORD, "KUNDE = ?", {n(9)}), 1);
        EXPECT_EQ(count(STIKKORD), 3);
    }
}

// A municipality's number lives on in the tax-return tables, which do not follow a change of it:
// the change is refused while a row holds the number (message 12, the old number back in the
// buffer), also when no snapshot was taken (the routine reads the old number from the stored
// record); the delete is refused naming the first table that holds it, Seaarkart before Seakart
// (the change names the first guard, in the order of the relations).
TEST(KommuneRoutines, ATaxReturnRowKeepsTheMunicipalityAndItsNumber) {
    const struct {
        const char* name;
        bool seakart, seaarkart;
        const char *changeRefusedBy, *refusedBy;  // nullptr: changed and deleted
    } cases[] = {
        {"used by a taxpayer", true, false, "Seakart", "Seakart"},
        {"used by a tax return", false, true, "Seaarkart", "Seaarkart"},
        {"used by a taxpayer and a tax return", true, true, "Seakart", "Seaarkart"},
        {"used by nothing", false, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        add(Kommune, [] {
            KOM.NR = 301;
            KOM.NAVN = "Oslo";
        });
        if (c.seakart)
            add(Seakart, [] {
                SEA.ID = 1;
                SEA.SKKOMM = 301;
            });
        if (c.seaarkart)
            add(Seaarkart, [] {
                SEAA.ID = 1;
                SEAA.SKKOMM = 301;
            });
        std::optional<int> changed, deleted;
        int64_t inBuffer = 0;
        auto shown = runProcedure([&] {
            read(Kommune, KOM.Key_Nr, [] { KOM.NR = 301; });
            KOM.NR = 302;  // no snapshot first
            changed = RIUPDATE_KOMMUNE(0);
            inBuffer = rv::Dec(KOM.NR).toInt();
            read(Kommune, KOM.Key_Nr, [&] { KOM.NR = c.refusedBy ? 301 : 302; });
            deleted = RIDELETE_KOMMUNE();
        });
        if (c.refusedBy) {
            EXPECT_EQ(changed, 1);
            EXPECT_EQ(inBuffer, 301);
            EXPECT_EQ(deleted, 1);
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[0], std::string("This record is referenced from the file ") + c.changeRefusedBy +
                                    ".  Linking field(s) have been restricted from change and have been reset to original values.");
            EXPECT_EQ(shown[1], restrictedDelete(c.refusedBy));
            EXPECT_EQ(count(Kommune, "NR = ?", {n(30100)}), 1);
        } else {
            EXPECT_EQ(changed, 0);
            EXPECT_EQ(deleted, 0);
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(count(Kommune), 0);
        }
    }
}

// Another station holds a transaction while a routine frames its own: the routine waits at most
// its 2 seconds and tells of its own transaction (message 34 with its operation and the parent),
// also when it must first make a child table of its transaction list, whose make waits no longer
// (and is not told as the make's). Result 1, no halt, nothing written.
TEST(UpdateRoutines, ATransactionHeldElsewhereStopsTheRoutineAfterItsWait) {
    auto renumber = [] {
        read(OPPDRAG, OPP.OPPDRAG_KEY, [] { OPP.OPPDRAGNR = 100; });
        RISNAP_OPPDRAG();
        OPP.OPPDRAGNR = 101;
        return RIUPDATE_OPPDRAG(0);
    };
    auto deleteIt = [] {
        read(OPPDRAG, OPP.OPPDRAG_KEY, [] { OPP.OPPDRAGNR = 100; });
        return RIDELETE_OPPDRAG();
    };
    const char* const updateEnd = "attempting to frame the update transaction on OPPDRAG.  Update transaction cancelled.";
    const char* const deleteEnd = "attempting to frame the delete transaction on OPPDRAG.  Delete transaction cancelled.";
    const struct {
        const char* name;
        bool everyTable;  // the routine's tables are made before
        std::function<int()> act;
        const char* end;  // of message 34
    } cases[] = {
        {"an update, every table there", true, renumber, updateEnd},
        {"an update that must make its child tables", false, renumber, updateEnd},
        {"a delete that must make its child tables", false, deleteIt, deleteEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        add(OPPDRAG, [] { OPP.OPPDRAGNR = 100; });
        add(Task, [] {
            TAS.ID = 1;
            TAS.OPPDRAGNR = 100;
        });
        if (c.everyTable) {
            for (const rv::storage::TableDef* d : transactionTables("OPPDRAG", Operation::Update)) ASSERT_EQ(rv::storage::threadTable(*d).create(), 0);
        }
        std::promise<void> holding, done;
        std::thread holder([&] {
            Table& t = opened(Task);
            EXPECT_EQ(rv::storage::beginTransaction({&t}), 0);
            holding.set_value();
            done.get_future().wait();
            rv::storage::rollbackTransaction();
            rv::storage::closeThreadStorage();
        });
        holding.get_future().wait();
        std::optional<int> result;
        const auto shown = runProcedure([&] { result = c.act(); });  // ends without a halt
        done.set_value();
        holder.join();
        EXPECT_EQ(result, 1);
        ASSERT_EQ(shown.size(), 1u);
        const std::string end = c.end;
        EXPECT_EQ(shown[0].substr(0, 8), "Error: (");
        ASSERT_GE(shown[0].size(), end.size());
        EXPECT_EQ(shown[0].substr(shown[0].size() - end.size()), end) << shown[0];
        EXPECT_EQ(count(OPPDRAG, "OPPDRAGNR = ?", {n(100)}), 1);
        EXPECT_EQ(count(Task, "OPPDRAGNR = ?", {n(100)}), 1);
    }
}

// A task form on the thread holds task 3 with a new id it has not saved yet (its snapshot taken);
// on the same thread the task's assignment form renumbers assignment 100, whose cascade walks the
// tasks. The walk leaves the form's record where it was: the assignment's tasks follow it, and the
// form's save then moves task 3 and its document link to the new id.
TEST(UpdateRoutines, ACascadeWalkLeavesTheThreadsRecordOfTheRelatedTableAndItsSnapshot) {
    DataFolder data;
    add(OPPDRAG, [] { OPP.OPPDRAGNR = 100; });
    add(OPPDRAG, [] { OPP.OPPDRAGNR = 200; });
    for (auto row : {std::pair{1, 100}, {2, 100}, {3, 200}, {4, 100}})
        add(Task, [&] {
            const auto& [id, assignment] = row;
            TAS.ID = id;
            TAS.OPPDRAGNR = assignment;
        });
    add(TaskDok, [] {
        TDO.ID = 1;
        TDO.TAS_ID = 3;
    });
    std::optional<int> assignmentSaved, taskSaved;
    const auto shown = runProcedure([&] {
        TableUse use{Task, OPPDRAG};  // the two forms' tables
        read(Task, Task_Fields::ID_Key, [] { TAS.ID = 3; });
        RISNAP_TASK();
        TAS.ID = 30;  // typed into the task form
        read(OPPDRAG, OPP.OPPDRAG_KEY, [] { OPP.OPPDRAGNR = 100; });
        RISNAP_OPPDRAG();
        OPP.OPPDRAGNR = 101;
        assignmentSaved = RIUPDATE_OPPDRAG(0);
        taskSaved = RIUPDATE_TASK(1);
    });
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_EQ(assignmentSaved, 0);
    EXPECT_EQ(taskSaved, 0);
    EXPECT_EQ(count(Task, "OPPDRAGNR = ?", {n(101)}), 3);
    EXPECT_EQ(count(Task, "OPPDRAGNR = ?", {n(100)}), 0);
    EXPECT_EQ(count(Task, "ID = ? AND OPPDRAGNR = ?", {n(30), n(200)}), 1);
    EXPECT_EQ(count(Task), 4);
    EXPECT_EQ(count(TaskDok, "TAS_ID = ?", {n(30)}), 1);
}

// ---- access lists ----

// An access list belongs to its customer or assignment: it follows a new number and goes with its
// owner, so that whoever is given the number next inherits nothing. An employee's entries stay when
// the employee goes.
TEST(AccessLists, AListFollowsItsOwnersNewNumberAndGoesWithIt) {
    auto access = [] {
        int id = 0;
        for (auto row : {std::pair{7, 5}, {7, 6}, {9, 5}})
            add(KunUser, [&] {
                const auto& [customer, person] = row;
                KUD.ID = ++id;
                KUD.KUNDE = customer;
                KUD.PERSON = person;
            });
        for (auto row : {std::pair{100, 5}, {100, 6}, {101, 6}})
            add(OpdUser, [&] {
                const auto& [assignment, person] = row;
                OPD.ID = ++id;
                OPD.OPPDRAG = assignment;
                OPD.PERSON = person;
            });
    };
    const DeleteCase cases[] = {
        {"a customer renumbered",
         [&] {
             storeCustomer7();
             access();
         },
         [] {
             read(KUNKART, KUN.KUNDENR_KEY, [] { KUN.KUNDENUMMER = 7; });
             RISNAP_KUNKART();
             KUN.KUNDENUMMER = 8;
             return RIUPDATE_KUNKART(0);
         },
         0, {}, {{KunUser, "KUNDE = ?", 7, 0}, {KunUser, "KUNDE = ?", 8, 2}, {KunUser, "KUNDE = ?", 9, 1}}},
        {"a customer deleted",
         [&] {
             storeCustomer7();
             access();
         },
         deleteCustomer7, 0, {}, {{KunUser, "KUNDE = ?", 7, 0}, {KunUser, "KUNDE = ?", 9, 1}, {OpdUser, "PERSON = ?", 6, 2}}},
        {"an assignment renumbered",
         [&] {
             add(OPPDRAG, [] { OPP.OPPDRAGNR = 100; });
             access();
         },
         [] {
             read(OPPDRAG, OPP.OPPDRAG_KEY, [] { OPP.OPPDRAGNR = 100; });
             RISNAP_OPPDRAG();
             OPP.OPPDRAGNR = 102;
             return RIUPDATE_OPPDRAG(0);
         },
         0, {}, {{OpdUser, "OPPDRAG = ?", 100, 0}, {OpdUser, "OPPDRAG = ?", 102, 2}, {OpdUser, "OPPDRAG = ?", 101, 1}}},
        {"an assignment deleted",
         [&] {
             add(OPPDRAG, [] { OPP.OPPDRAGNR = 100; });
             access();
         },
         [] {
             read(OPPDRAG, OPP.OPPDRAG_KEY, [] { OPP.OPPDRAGNR = 100; });
             return RIDELETE_OPPDRAG();
         },
         0, {}, {{OpdUser, "OPPDRAG = ?", 100, 0}, {OpdUser, "OPPDRAG = ?", 101, 1}, {KunUser, "KUNDE = ?", 7, 2}}},
        {"an employee deleted",
         [&] {
             storeEmployee5();
             access();
         },
         deleteEmployee5, 0, {},
         {{KunUser, "PERSON = ?", 5, 2}, {OpdUser, "PERSON = ?", 5, 1}, {KunUser, "PERSON = ?", 6, 1}, {OpdUser, "PERSON = ?", 6, 2}}},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        c.store();
        std::optional<int> result;
        EXPECT_EQ(runProcedure([&] { result = c.remove(); }), c.messages);
        EXPECT_EQ(result, c.result);
        for (const Count& k : c.after)
            EXPECT_EQ(count(k.table, k.condition, {n(k.value)}), k.expected) << k.table.def().label << " " << k.condition << " " << k.value;
    }
}

// The only person on a customer's and on an assignment's list goes, or gets another number: the
// entries stay, and the customer and the assignment stay closed to everybody but their responsible.
TEST(AccessLists, AnEmployeeAloneOnTwoListsLeavesThemClosedWhenDeletedOrRenumbered) {
    const struct {
        const char* name;
        std::function<int()> act;
    } cases[] = {
        {"deleted", deleteEmployee5},
        {"renumbered", [] {
             read(ANSKART, ANS.ANSATT_KEY, [] { ANS.ANSATTNR = 5; });
             RISNAP_ANSKART();
             ANS.ANSATTNR = 9;
             return RIUPDATE_ANSKART(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        storeEmployee5();
        add(KUNKART, [] {
            KUN.KUNDENUMMER = 7;
            KUN.KUNANSVAR = 40;
        });
        add(OPPDRAG, [] {
            OPP.OPPDRAGNR = 100;
            OPP.OPPANSVAR = 40;
        });
        add(KunUser, [] {
            KUD.ID = 1;
            KUD.KUNDE = 7;
            KUD.PERSON = 5;
        });
        add(OpdUser, [] {
            OPD.ID = 2;
            OPD.OPPDRAG = 100;
            OPD.PERSON = 5;
        });
        std::optional<int> result;
        EXPECT_EQ(runProcedure([&] { result = c.act(); }), std::vector<std::string>{});
        EXPECT_EQ(result, 0);
        EXPECT_EQ(count(KunUser, "KUNDE = ? AND PERSON = ?", {n(7), n(5)}), 1);
        EXPECT_EQ(count(OpdUser, "OPPDRAG = ? AND PERSON = ?", {n(100), n(5)}), 1);
        for (long employee : {6L, 9L}) {
            EXPECT_FALSE(mayOpen(AccessOwner::Customer, rv::Dec(7), 40, employee)) << employee;
            EXPECT_FALSE(mayOpen(AccessOwner::Assignment, rv::Dec(100), 40, employee)) << employee;
        }
        EXPECT_TRUE(mayOpen(AccessOwner::Assignment, rv::Dec(100), 40, 40));
    }
}

// ---- codes that differ in case ----

// A location's code is exact (its own key heeds case) while the archive objects' key ignores case,
// so the objects of A1 and a1 stand mixed in that key: a changed code moves, and a delete is
// refused by, only the objects that hold exactly the location's code, wherever they stand.
TEST(ExactCodes, ALocationMovesAndIsHeldByTheObjectsOfExactlyItsCode) {
    auto store = [] {
        for (const char* code : {"A1", "a1", "B1"})
            add(ArkLok, [=] {
                AOL.LOKASJON = code;
                AOL.BESKRIVELSE = code;
            });
        int id = 0;
        for (const char* code : {"A1", "a1", "A1", "b1"})  // the other case first in row order
            add(Arkobj, [&] {
                AOB.ID = ++id;
                AOB.NAVN = code;
                AOB.LOKASJON = code;
            });
    };
    auto location = [](const char* code) {
        read(ArkLok, ArkLok_Fields::LokasjonKey, [=] { AOL.LOKASJON = code; });
    };
    auto holding = [](const char* code) { return count(Arkobj, "LOKASJON = ?", {std::string(code)}); };
    const struct {
        const char* name;
        std::function<int()> act;
        int result;
        std::vector<std::string> messages;
        std::vector<std::pair<const char*, int>> objects;  // code, objects holding exactly it
    } cases[] = {
        {"a1 renamed moves its one object past the A1 before it",
         [&] {
             location("a1");
             RISNAP_ARKLOK();
             AOL.LOKASJON = "R2";
             return RIUPDATE_ARKLOK(1);
         },
         0, {}, {{"A1", 2}, {"a1", 0}, {"R2", 1}}},
        {"A1 renamed moves both of its own",
         [&] {
             location("A1");
             RISNAP_ARKLOK();
             AOL.LOKASJON = "R1";
             return RIUPDATE_ARKLOK(1);
         },
         0, {}, {{"A1", 0}, {"a1", 1}, {"R1", 2}}},
        {"a1 is held by its object behind an A1",
         [&] {
             location("a1");
             return RIDELETE_ARKLOK();
         },
         1, {restrictedDelete("Arkobj")}, {{"a1", 1}, {"A1", 2}}},
        {"B1 is not held by the object of b1",
         [&] {
             location("B1");
             return RIDELETE_ARKLOK();
         },
         0, {}, {{"b1", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data;
        store();
        std::optional<int> result;
        EXPECT_EQ(runProcedure([&] { result = c.act(); }), c.messages);
        EXPECT_EQ(result, c.result);
        for (auto [code, expected] : c.objects) EXPECT_EQ(holding(code), expected) << code;
    }
}

// ---- a pass of many routines ----

// The routines of a pass join its one transaction: its deletes cascade and its updates write as
// alone, and nothing shows before the commit; the first routine that refuses rolls back all that
// the pass did before it, and the routines after it refuse too.
TEST(RoutinePass, TheRoutinesJoinOneTransactionThatARefusalRollsBackWhole) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "committed");
        DataFolder data;
        add(TaskN1, [] { TN1.ID = 9; });
        for (int id : {1, 2}) {
            add(Task, [&] {
                TAS.ID = id;
                TAS.TN1_ID = id == 2 ? 9 : 0;
            });
            add(TaskDok, [&] {
                TDO.ID = id;
                TDO.TAS_ID = id;
            });
        }
        std::vector<int> results;
        bool activeAtEnd = false;
        const auto shown = runProcedure([&] {
            TableUse use{Task, TaskN1};
            RoutinePass pass({"Task", "TaskN1"});
            results.push_back(pass.begin());
            read(Task, Task_Fields::ID_Key, [] { TAS.ID = 1; });
            results.push_back(RIDELETE_TASK());
            read(Task, Task_Fields::ID_Key, [] { TAS.ID = 2; });
            TAS.NAVN = "Endret";
            results.push_back(RIUPDATE_TASK(0));
            if (refused) {
                read(TaskN1, TaskN1_Fields::ID_Key, [] { TN1.ID = 9; });
                results.push_back(RIDELETE_TASKN1());  // task 2 still names the heading
                read(Task, Task_Fields::ID_Key, [] { TAS.ID = 2; });
                results.push_back(RIDELETE_TASK());
            }
            activeAtEnd = pass.active();
            if (!refused) results.push_back(pass.commit());
        });
        EXPECT_EQ(results, refused ? (std::vector<int>{0, 0, 0, 1, 1}) : (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(activeAtEnd, !refused);
        EXPECT_EQ(shown.size(), refused ? 1u : 0u);
        EXPECT_EQ(count(Task), refused ? 2 : 1);
        EXPECT_EQ(count(TaskDok), refused ? 2 : 1);
        EXPECT_EQ(count(Task, "NAVN = ?", {std::string("Endret")}), refused ? 0 : 1);
    }
}

// A pass that queues its updates: records read before it and resumed, changed through the routine,
// written at the commit; one of them changed since it was read fails that write, which is told
// (message 15) and takes back the whole pass, the delete written at once before it too.
TEST(RoutinePass, QueuedUpdatesAreWrittenAtTheCommitOrNotAtAll) {
    for (const bool changedSince : {false, true}) {
        SCOPED_TRACE(changedSince ? "a task changed since it was read" : "committed");
        DataFolder data;
        for (int id : {1, 2, 3}) add(Task, [&] { TAS.ID = id; });
        std::vector<int> results;
        const auto shown = runProcedure([&] {
            TableUse use{Task};
            std::vector<rv::storage::Table::RecordRead> reads;
            for (int id : {2, 3}) {
                read(Task, Task_Fields::ID_Key, [&] { TAS.ID = id; });
                reads.push_back(Task.table().recordRead());
            }
            if (changedSince) {
                read(Task, Task_Fields::ID_Key, [] { TAS.ID = 2; });
                TAS.SORT = "Annen";
                results.push_back(Task.table().put());
            }
            RoutinePass pass({"Task"}, /*queuePuts=*/true);
            results.push_back(pass.begin());
            read(Task, Task_Fields::ID_Key, [] { TAS.ID = 1; });
            results.push_back(RIDELETE_TASK());
            for (const auto& r : reads) {
                results.push_back(Task.table().resumeRead(r));
                TAS.NAVN = "Endret";
                results.push_back(updateRecord("Task", 0, {}, reinterpret_cast<const unsigned char*>(r.image.data())));
            }
            results.push_back(static_cast<int>(Task.table().queuedPuts()));
            results.push_back(pass.commit());
        });
        EXPECT_EQ(results, changedSince ? (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 2, 1}) : (std::vector<int>{0, 0, 0, 0, 0, 0, 2, 0}));
        EXPECT_EQ(shown.size(), changedSince ? 1u : 0u);
        EXPECT_EQ(count(Task), changedSince ? 3 : 2);
        EXPECT_EQ(count(Task, "NAVN = ?", {std::string("Endret")}), changedSince ? 0 : 2);
        EXPECT_EQ(count(Task, "SORT = ?", {std::string("Annen")}), changedSince ? 1 : 0);
    }
}

// Whether a delete would be refused is found by reading only: nothing is told, written or rolled
// back, so a pass asks before each delete and goes on past a record that has to stay, where the
// routine's refusal would have rolled the whole pass back.
TEST(DeleteRefused, TellsWhatKeepsARecordWithoutTouchingThePass) {
    DataFolder data;
    for (int id : {8, 9}) add(TaskN1, [&] { TN1.ID = id; });
    for (int id : {1, 2})
        add(Task, [&] {
            TAS.ID = id;
            TAS.TN1_ID = id == 2 ? 9 : 0;
        });
    add(TaskDok, [] {
        TDO.ID = 1;
        TDO.TAS_ID = 1;
    });
    struct Asked {
        int answer;
        std::string keptBy;
    };
    std::vector<Asked> asked;
    std::vector<int> results;
    bool activeAfterLooks = false;
    const auto shown = runProcedure([&] {
        TableUse use{Task, TaskN1};
        {  // outside a pass
            read(TaskN1, TaskN1_Fields::ID_Key, [] { TN1.ID = 9; });
            std::string by;
            asked.push_back({deleteRefused("TaskN1", &by), by});
        }
        RoutinePass pass({"Task", "TaskN1"});
        results.push_back(pass.begin());
        for (int id : {9, 8}) {
            read(TaskN1, TaskN1_Fields::ID_Key, [&] { TN1.ID = id; });
            std::string by;
            const int answer = deleteRefused("TaskN1", &by);
            asked.push_back({answer, by});
            if (answer == 0) results.push_back(RIDELETE_TASKN1());
        }
        read(Task, Task_Fields::ID_Key, [] { TAS.ID = 1; });
        asked.push_back({deleteRefused("Task"), ""});  // its document goes along: no restrict
        results.push_back(RIDELETE_TASK());
        activeAfterLooks = pass.active();
        results.push_back(pass.commit());
    });
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].answer, 1);
    EXPECT_EQ(asked[0].keptBy, "Task");
    EXPECT_EQ(asked[1].answer, 1);
    EXPECT_EQ(asked[1].keptBy, "Task");
    EXPECT_EQ(asked[2].answer, 0);
    EXPECT_EQ(asked[3].answer, 0);
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(activeAfterLooks);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(count(TaskN1), 1);  // 9 stays, named by task 2
    EXPECT_EQ(count(Task), 1);
    EXPECT_EQ(count(TaskDok), 0);
}

}  // namespace
}  // namespace rvint
