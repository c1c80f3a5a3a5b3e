// The invoice basis's draft writer: the drafts an import by assignment writes (heads, lines, fee,
// references, distribution), the run as one transaction that keeps the previous drafts on any
// failed write, and a cancelled run that keeps what was gathered.

#include "invoicing/basis/drafts.h"
#include "invoicing/basis/import.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/assignments/rules/line_rules.h"
#include "invoicing/records/draft_rules.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/basis_office.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/storage/table.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace testing;
using rv::Dec;
using rvframe::testing::addRow;
using rvframe::testing::records;

// The parse result is dereferenced unchecked, so the text must be a valid decimal such as "7.5" or
// "-500".
Dec dec(const char* s) { return *Dec::parse(s); }

// Each test gets a new fixture, so a test may change `choice` and `settings` freely. Tests with
// case tables run all their cases on one fixture and must clean up between them themselves.
class Drafts : public ::testing::Test {
protected:
    // The amounts are chosen so that every expected line can be added up by hand. Assignment 70
    // gets 7500 + 2000 = 9500 of time on item 4100 and 200 on item 4200, while its 500 and -500 on
    // item 4300 cancel out.
    Drafts() {
        nameWorkTables("12");
        // Activities: 1 and 3 billable time, 2 not billable, 4 a billable expense, 5 written down.
        addActivities({{1, "J", "V", 4100}, {2, "N", "V", 4100}, {3, "J", "V", 4300}, {4, "J", "V", 4200}, {5, "J", "N", 4100}});
        // The unit "timer1234" is longer than five characters on purpose: the cases with units
        // expect it cut to "timer". "Ja" and "Nei" come back on the draft lines, with 25 percent
        // VAT for "Ja" and 0 for "Nei".
        addItems({{4100, "Konsulenttimer", "Ja", "timer1234", 1}, {4200, "Utlegg", "Nei", "stk"}, {4300, "Reise", "Ja", ""},
                  {9000, "Gebyr", "Ja", ""}});
        // The last number is the days to pay: invoice date 80000 gives due date 80014 for customer
        // 7 and 80010 for customer 8.
        addCustomer(7, "Kunde Sju", 14);
        addCustomer(8, "Kunde Åtte", 10);
        addAssignment(70, 7, "Revisjon 2024", "", "PO-991");
        addAssignment(71, 8, "Regnskap", "2000");
        // The one transaction on assignment 72 carries an invoice number already, so 72 is picked
        // but has nothing to invoice. That is what makes the gap in the draft numbers 1, 2, 4.
        addAssignment(72, 7, "Alt fakturert");
        addAssignment(73, 7, "Rådgivning");
        const Tra all[] = {
            {1, 70, 7, 1, "7.5", "7500"},  {9, 70, 7, 1, "2", "2000", "V", 0, 1001, 13},  // adjusted to 0 hours
            {2, 70, 7, 3, "1", "500"},     {3, 70, 7, 3, "1", "-500"},                     // sum 0 on one item
            {4, 70, 7, 4, "2", "200", "K"},                                                 // an expense
            {5, 70, 7, 1, "1", "100", "V", 99},                                             // invoiced
            {6, 70, 7, 1, "1", "100", "V", 0, 9000},                                        // after the last date
            {7, 70, 7, 2, "1", "100"},                                                      // not billable
            {8, 70, 7, 5, "1", "100"},                                                      // written down
            {10, 71, 8, 1, "1", "1000"},
            {11, 72, 7, 1, "1", "300", "V", 77},
            {12, 73, 7, 1, "3", "300"},
            {13, 74, 6, 2, "1", "400"},  // a customer with only work that is not billable
        };
        for (const Tra& t : all) addTransaction(t);
        // Transaction 9 has 2 hours and is adjusted by -3, which counts as 0 hours and not as -1.
        // Its amount of 2000 still counts, so the line with units shows 7.5 hours for 9500.
        addRow(Utjevn, [] {
            UTJ.ID = 1;
            UTJ.TRAREF = 9;
            UTJ.ANTALL = dec("-3");
        });
        // This text is expected on the reference of transaction 1; the other references have an
        // empty text.
        addRow(TRANTEXT, [] {
            TTX.TRAID = 1;
            TTX.TEKST = "Årsoppgjør";
        });
        for (long a : {70, 71, 72, 73}) pick(a);
        choice.invoiceDate = 80000;
        // Transaction 6 is dated 9000 and so falls after this date; the others are dated early
        // enough to be gathered.
        choice.lastDate = 5000;
        settings.vatPercent = dec("25");
        settings.feeItem = 9000;
    }
    // Takes away the writer that a test may have put in, so that its made-up error does not reach
    // the tests that follow.
    ~Drafts() override { setDraftWriter({}); }

    // The transaction and its row of the pick table.
    void addTransaction(const Tra& t) {
        // The item follows from the activity as in the activities above: 3 gives 4300, 4 gives
        // 4200 and the rest 4100. `rows_` is raised first, so the ids in the pick table start at 1
        // and do not repeat.
        addPickedTransaction(t, t.activity == 3 ? 4300 : t.activity == 4 ? 4200 : 4100, ++rows_);
    }
    // IMPORT_OPPDRAG on a procedure thread with the fixture's choice; `ended` once it returned.
    void startImport(rv::ui::Robot& r, std::atomic<bool>& ended) {
        // IMPORT_OPPDRAG takes no arguments, so the choice must be in `basisChoice` before the
        // thread starts. `ended` is captured by reference and has to outlive the procedure; it is
        // atomic because one thread sets it and another reads it.
        basisChoice = choice;
        r.start([&ended] {
            IMPORT_OPPDRAG();
            ended = true;
        });
    }
    // Static, so that the table of imports in the failed write test can call it without a fixture
    // object.
    static void pick(long assignment) { addRow(Imphjp, [&] { IMP.OPPDRAGNR = assignment; }); }

    // Calls the import directly, without the procedure and its progress window. The result is the
    // error text, empty when the run went well; `drive` lets a test put its own loop around the
    // gathering.
    std::string run(const Driver& drive = {}) { return importAssignments(choice, settings, drive); }

    // One text per draft in order number sequence: number, customer, name, due date, two marking
    // fields, attention, two address lines, postal code, place and invoice type. The text fields
    // are clipped, so trailing blanks do not show in a comparison.
    static std::vector<std::string> heads() {
        return records<std::string>(HODEKART, HODEKART_Fields::KEY_ORDRE, [] {
            return std::to_string(static_cast<long>(HOD.ORDRE)) + "|" + std::to_string(static_cast<long>(HOD.KUNDE)) + "|" +
                   HOD.KUNDENVN.clip() + "|" + Dec(HOD.FORFALL).toString() + "|" + HOD.MERKET.clip() + "|" +
                   HOD.MERKET2.clip() + "|" + HOD.ATTN.clip() + "|" + HOD.ADRESSE1.clip() + "|" + HOD.ADRESSE2.clip() +
                   "|" + HOD.POSTNR.clip() + "|" + HOD.POSTSTED.clip() + "|" + HOD.KREFAKT.clip();
        });
    }
    static std::vector<std::string> lines() { return draftLines(); }
    static std::vector<std::string> refs() { return draftRefs(); }
    // id|line|account|amount|department|employee
    static std::vector<std::string> distribution() {
        return records<std::string>(KontLin, KontLin_Fields::KONT_IDKey, [] {
            return Dec(KONT.KONT_ID).toString() + "|" + Dec(KONT.LIN_ID).toString() + "|" +
                   std::to_string(static_cast<long>(KONT.KONTO)) + "|" + Dec(KONT.BELOP).toString() + "|" +
                   std::to_string(static_cast<long>(KONT.AVDELING)) + "|" + std::to_string(static_cast<long>(KONT.ANSATT));
        });
    }

    // Declared first, so the office exists before the other members and the constructor body, and
    // is taken down after them.
    FaktOffice office;
    RunChoice choice;
    RunSettings settings;
    long rows_ = 0;
};

// Runs each case on the same data with its own choice and settings. The comparisons are exact, so
// they also show that a run replaces the drafts of the case before it and numbers from 1 again.
TEST_F(Drafts, TheImportsCases) {
    const struct Case {
        const char* name;
        // Changes the copies made for this case. It may also add rows to tables, which the loop
        // has to remove afterwards.
        std::function<void(RunChoice&, RunSettings&)> set;
        std::vector<std::string> heads;  // empty: not compared
        std::vector<std::string> lines;
        long leftOutOnAccount = 0;
    } cases[] = {
        {"plain: no line of 0, an assignment without work skips its number, the customer's address",
         [](RunChoice&, RunSettings&) {},
         {"1|7|Kunde Sju|80014|||Ola|Postboks 1|Besøksgate 2|0150|Oslo|Faktura",
          "2|8|Kunde Åtte|80010|||Ola|Fakturaadresse 1|Fakturaadresse 2|2000|Bergen|Faktura",
          "4|7|Kunde Sju|80014|||Ola|Postboks 1|Besøksgate 2|0150|Oslo|Faktura"},
         {"1|1|7|4100|Konsulenttimer|0|0|9500|Ja|25|70||", "2|1|7|4200|Utlegg|0|0|200|Nei|0|70||",
          "3|2|8|4100|Konsulenttimer|0|0|1000|Ja|25|71||", "4|4|7|4100|Konsulenttimer|0|0|300|Ja|25|73||"}},
        {"FAdr 1, a due date given, the marking text",
         [](RunChoice& c, RunSettings&) {
             // With 1 the second address line is "Postlinje 3" in place of the visiting address.
             // Assignment 71 has an invoice address of its own and keeps it under each setting of
             // `fAdr` tried here.
             c.fAdr = 1;
             // A date given here replaces the customers' own terms: all three heads get 80030
             // instead of 80014 and 80010.
             c.dueDate = 80030;
             c.markText = "Vår ref";
         },
         {"1|7|Kunde Sju|80030|Vår ref||Ola|Postboks 1|Postlinje 3|0150|Oslo|Faktura",
          "2|8|Kunde Åtte|80030|Vår ref||Ola|Fakturaadresse 1|Fakturaadresse 2|2000|Bergen|Faktura",
          "4|7|Kunde Sju|80030|Vår ref||Ola|Postboks 1|Postlinje 3|0150|Oslo|Faktura"},
         {}},
        {"FAdr 2, Bruk Merknad with the outside reference",
         [](RunChoice& c, RunSettings& s) {
             // With 2 the visiting address moves up to the first address line and the second is
             // left empty; the postal code and place stay the same.
             c.fAdr = 2;
             c.useRemark = true;
             // Set to show that the remark wins: the heads carry the assignment's number and name,
             // and this text appears nowhere.
             c.markText = "ikke brukt";
             // Assignment 70 has the outside reference PO-991 and shows it in the second marking
             // field. The two assignments without one show "Linje to" there.
             s.refOnInvoice = true;
         },
         {"1|7|Kunde Sju|80014|70 Revisjon 2024|Ref.: PO-991|Ola|Besøksgate 2||0150|Oslo|Faktura",
          "2|8|Kunde Åtte|80010|71 Regnskap|Linje to|Ola|Fakturaadresse 1|Fakturaadresse 2|2000|Bergen|Faktura",
          "4|7|Kunde Sju|80014|73 Rådgivning|Linje to|Ola|Besøksgate 2||0150|Oslo|Faktura"},
         {}},
        {"Bruk benevnelse: the adjusted hours, the derived rate rounded, the unit's first 5 characters",
         [](RunChoice& c, RunSettings&) { c.useUnit = true; }, {},
         {"1|1|7|4100|Konsulenttimer|7.5|1266.67|9500|Ja|25|70|timer|",
          "2|1|7|4200|Utlegg|2|100|200|Nei|0|70|stk|",
          "3|2|8|4100|Konsulenttimer|1|1000|1000|Ja|25|71|timer|",
          "4|4|7|4100|Konsulenttimer|3|100|300|Ja|25|73|timer|"}},
        {"an opening line, a fixed fee from the first text line",
         [](RunChoice& c, RunSettings& s) {
             // The opening line comes first in each draft, with customer, item and amounts of 0,
             // and takes a line number like the others. The numbers run on through the drafts, 1
             // to 10 here, and do not start again per head.
             c.firstLine = "Akontoavregning";
             // 1 is a fixed fee: one line of 45 last in each draft, marked G, whatever the draft's
             // total is.
             s.fee = 1;
             s.feeAmount = dec("45");
         },
         {},
         {"1|1|0|0|Akontoavregning|0|0|0||0|0||", "2|1|7|4100|Konsulenttimer|0|0|9500|Ja|25|70||",
          "3|1|7|4200|Utlegg|0|0|200|Nei|0|70||", "4|1|7|9000|Gebyr|0|0|45|Ja|25|70||G",
          "5|2|0|0|Akontoavregning|0|0|0||0|0||", "6|2|8|4100|Konsulenttimer|0|0|1000|Ja|25|71||",
          "7|2|8|9000|Gebyr|0|0|45|Ja|25|71||G", "8|4|0|0|Akontoavregning|0|0|0||0|0||",
          "9|4|7|4100|Konsulenttimer|0|0|300|Ja|25|73||", "10|4|7|9000|Gebyr|0|0|45|Ja|25|73||G"}},
        {"a percentage fee without expenses, each addition rounded",
         [](RunChoice&, RunSettings& s) {
             // 2 is a percentage fee. Assignment 70 gets 954.75; had the expense of 200 been
             // counted, another 20.10 would have made it 974.85.
             s.fee = 2;
             s.feePercent = dec("10.05");
         },
         {},
         {"1|1|7|4100|Konsulenttimer|0|0|9500|Ja|25|70||", "2|1|7|4200|Utlegg|0|0|200|Nei|0|70||",
          // 753.75 + 201 + 50.25 - 50.25 (the 0 sum's two), the expense not counted
          "3|1|7|9000|Gebyr|0|0|954.75|Ja|25|70||G", "4|2|8|4100|Konsulenttimer|0|0|1000|Ja|25|71||",
          "5|2|8|9000|Gebyr|0|0|100.5|Ja|25|71||G", "6|4|7|4100|Konsulenttimer|0|0|300|Ja|25|73||",
          "7|4|7|9000|Gebyr|0|0|30.15|Ja|25|73||G"}},
        {"a percentage fee on expenses too, only expenses picked",
         [](RunChoice& c, RunSettings& s) {
             s.fee = 2;
             s.feePercent = dec("10");
             // With this set the expense counts: 10 percent of 200 gives a fee of 20. Without it
             // the same picks would give no fee amount.
             s.feeOnExpenses = true;
             // Of the picked assignments, 70 alone has an expense, so a single head is expected.
             c.kind = "U";
         },
         {"1|7|Kunde Sju|80014|||Ola|Postboks 1|Besøksgate 2|0150|Oslo|Faktura"},
         {"1|1|7|4200|Utlegg|0|0|200|Nei|0|70||", "2|1|7|9000|Gebyr|0|0|20|Ja|25|70||G"}},
        {"only time, on-account choice Nei leaves out an assignment with on-account rows",
         [](RunChoice& c, RunSettings&) {
             c.kind = "T";
             // Assignment 70 gets an on-account row below and is left out whole. Assignment 71
             // then takes number 1, 72 uses up 2 without getting a draft, and 73 gets 3.
             c.skipOnAccount = true;
             addRow(AKONTO, [] {
                 AKO.ID = 1;
                 AKO.OPPDRAG = 70;
             });
         },
         // The assignment left out takes no number.
         {"1|8|Kunde Åtte|80010|||Ola|Fakturaadresse 1|Fakturaadresse 2|2000|Bergen|Faktura",
          "3|7|Kunde Sju|80014|||Ola|Postboks 1|Besøksgate 2|0150|Oslo|Faktura"},
         {"1|1|8|4100|Konsulenttimer|0|0|1000|Ja|25|71||", "2|3|7|4100|Konsulenttimer|0|0|300|Ja|25|73||"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case works on copies, so its settings do not carry over to the next one.
        RunChoice ch = choice;
        RunSettings st = settings;
        c.set(ch, st);
        {
            rvint::TableUse use{Imphjp, AKONTO};
            // Removes the fixture's own picks before the first case, since they are picked again
            // below. AKONTO must not be emptied here: the case may just have added the row it
            // tests.
            Imphjp.table().empty();
        }
        for (long a : {70, 71, 72, 73}) pick(a);
        // Starts at -1, a value no case expects, so a run that does not fill it in fails the test
        // instead of passing as 0.
        LeftOut left{-1};
        EXPECT_EQ(importAssignments(ch, st, {}, &left), "");
        EXPECT_EQ(left.onAccount, c.leftOutOnAccount);
        if (!c.heads.empty()) {
            EXPECT_EQ(heads(), c.heads);
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(lines(), c.lines);
        }
        EXPECT_EQ(brokenDraftLinks(), std::vector<BrokenLink>{});
        // A table that cannot be opened gives -1 and fails the check. The temporary TableUse lasts
        // to the end of the expression, so the table is still open when its records are counted.
        EXPECT_EQ(rvint::TableUse({Imphjp}).ok() ? Imphjp.records() : -1, 0) << "the pick list is emptied";
        rvint::TableUse use{AKONTO};
        // The on-account row of one case would otherwise leave assignment 70 out of the cases
        // after it.
        AKONTO.table().empty();
    }
}


// The same data drafted per customer. Assignments 70 and 73 share one draft for customer 7, and
// customer 6 gets none because its only work is not billable.
TEST_F(Drafts, TheImportByCustomersCases) {
    // Both heads take their address from the customer and have "Revisor" as attention. Customer 8
    // therefore shows Postboks 1 here, where the import by assignment uses the invoice address of
    // assignment 71.
    const char* plain7 = "2|7|Kunde Sju|80014|||Revisor|Postboks 1|Besøksgate 2|0150|Oslo|Faktura";
    const char* plain8 = "3|8|Kunde Åtte|80010|||Revisor|Postboks 1|Besøksgate 2|0150|Oslo|Faktura";
    const struct Case {
        const char* name;
        std::function<void(RunChoice&, RunSettings&)> set;
        std::vector<std::string> heads;  // empty: not compared
        std::vector<std::string> lines;
        long leftOutOnAccount = 0;
    } cases[] = {
        {"numbered from 2, a line per assignment and text line, never the assignment's address",
         [](RunChoice& c, RunSettings&) {
             c.useRemark = true;  // not used by customer
         },
         {plain7, plain8},
         {"1|2|7|4100|Konsulenttimer|0|0|9600|Ja|25|70||", "2|2|7|4200|Utlegg|0|0|200|Nei|0|70||",
          "3|2|7|4100|Konsulenttimer|0|0|300|Ja|25|73||", "4|3|8|4100|Konsulenttimer|0|0|1000|Ja|25|71||"}},
        {"FAdr 2, the marking text, a due date",
         [](RunChoice& c, RunSettings&) {
             c.fAdr = 2;
             // The two trailing blanks are not in the expected heads, because `heads` clips the
             // field.
             c.markText = "Merket  ";
             c.dueDate = 80100;
         },
         {"2|7|Kunde Sju|80100|Merket||Revisor|Besøksgate 2||0150|Oslo|Faktura",
          "3|8|Kunde Åtte|80100|Merket||Revisor|Besøksgate 2||0150|Oslo|Faktura"},
         {}},
        {"the assignment's text, an opening line with the customer, a fixed fee with the opening line's unit",
         [](RunChoice& c, RunSettings& s) {
             // The assignment's name replaces the item's text on time and expense lines alike, so
             // both lines of assignment 70 read "Revisjon 2024".
             c.assignmentText = true;
             c.firstLine = "Akontoavregning";
             // The line for assignment 70 has 8.5 hours and 9600, one hour and 100 more than in
             // the import by assignment, and the derived rate is 9600 / 8.5 = 1129.41. The fee
             // line has no unit, as it follows the opening line, which has none.
             c.useUnit = true;
             s.fee = 1;
             s.feeAmount = dec("45");
         },
         {plain7, plain8},
         {"1|2|7|0|Akontoavregning|0|0|0||0|0||", "2|2|7|4100|Revisjon 2024|8.5|1129.41|9600|Ja|25|70|timer|",
          "3|2|7|4200|Revisjon 2024|2|100|200|Nei|0|70|stk|", "4|2|7|4100|Rådgivning|3|100|300|Ja|25|73|timer|",
          "5|2|7|9000|Gebyr|0|0|45|Ja|25|0||G", "6|3|8|0|Akontoavregning|0|0|0||0|0||",
          "7|3|8|4100|Regnskap|1|1000|1000|Ja|25|71|timer|", "8|3|8|9000|Gebyr|0|0|45|Ja|25|0||G"}},
        {"a percentage fee with the first line's unit; only expenses: a fee of 0",
         [](RunChoice& c, RunSettings& s) {
             // Without an opening line the first line of the draft is the expense, so the fee line
             // gets its unit, "stk".
             c.useUnit = true;
             c.kind = "U";
             // Expenses do not count towards the fee here, so 10 percent is taken of nothing. The
             // fee line is still written with 0, unlike a text line whose sum is 0.
             s.fee = 2;
             s.feePercent = dec("10");
         },
         {plain7},
         {"1|2|7|4200|Utlegg|2|100|200|Nei|0|70|stk|", "2|2|7|9000|Gebyr|0|0|0|Ja|25|0|stk|G"}},
        {"on-account choice Nei leaves out only the assignment with on-account rows",
         [](RunChoice& c, RunSettings&) {
             // Customer 7 keeps its draft, now with just the 300 from assignment 73. What is left
             // out, and counted in `leftOutOnAccount`, is the assignment and not the customer.
             c.skipOnAccount = true;
             addRow(AKONTO, [] {
                 AKO.ID = 1;
                 AKO.OPPDRAG = 70;
             });
         },
         {plain7, plain8},
         {"1|2|7|4100|Konsulenttimer|0|0|300|Ja|25|73||", "2|3|8|4100|Konsulenttimer|0|0|1000|Ja|25|71||"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunChoice ch = choice;
        RunSettings st = settings;
        c.set(ch, st);
        // The list needs no emptying first: nothing else in this test fills it, and each run
        // leaves it empty, as checked below.
        for (long k : {6, 7, 8}) addRow(Hjpimpkun, [&] { HJP4.KUNDENR = k; });
        LeftOut left{-1};
        EXPECT_EQ(importCustomers(ch, st, {}, &left), "");
        EXPECT_EQ(left.onAccount, c.leftOutOnAccount);
        if (!c.heads.empty()) {
            EXPECT_EQ(heads(), c.heads);
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(lines(), c.lines);
        }
        EXPECT_EQ(brokenDraftLinks(), std::vector<BrokenLink>{});
        rvint::TableUse use{AKONTO, Hjpimpkun};
        EXPECT_EQ(Hjpimpkun.records(), 0) << "the pick list is emptied";
        AKONTO.table().empty();
    }
}

// One billability rule on entry and on the invoice basis: an activity is billable unless its flag
// is "N", so a blank flag is entered on an ordinary customer and its work is invoiced, as "J".
TEST_F(Drafts, OneBillabilityRuleOnEntryAndInvoicing) {
    // Each flag has an activity and an item of its own, so the item number on a draft line tells
    // which flag it came from.
    const struct Case {
        const char* flag;
        short activity;
        long item;
        bool billable;
    } cases[] = {{"J", 21, 4100, true}, {"N", 22, 4200, false}, {" ", 23, 4300, true}};
    {
        rvint::TableUse use{Imphjp};
        // Leaves assignment 80 as the only pick, so the drafted lines come from these three
        // transactions alone.
        Imphjp.table().empty();
    }
    addAssignment(80, 7, "Fakturerbarhet");
    // The ids run from 101 and stay clear of the fixture's transactions 1 to 13.
    long id = 100;
    for (const Case& c : cases) {
        addActivities({{c.activity, c.flag, "V", c.item}});
        addPickedTransaction({++id, 80, 7, c.activity, "1", "100"}, c.item, ++rows_);
    }
    pick(80);
    EXPECT_EQ(run(), "");
    const std::vector<std::string> drafted = lines();
    for (const Case& c : cases) {
        namespace tl = rvtimelines;
        EXPECT_EQ(tl::billability(c.flag, 7), c.billable ? tl::Billability::Fits : tl::Billability::NotBillable) << c.flag;
        // On the miscellaneous customer the answer is turned round: a billable activity is refused
        // there and one flagged "N" fits. The blank flag must follow "J" in both checks.
        EXPECT_EQ(tl::billability(c.flag, tl::kMiscCustomer), c.billable ? tl::Billability::BillableOnMisc : tl::Billability::Fits)
            << c.flag;
        // The bars on both sides make the number match a whole field and not part of a longer one.
        const std::string line = "|" + std::to_string(c.item) + "|";
        const bool invoiced = std::any_of(drafted.begin(), drafted.end(), [&](const std::string& l) {
            return l.find(line) != std::string::npos && l.find("|100|") != std::string::npos;
        });
        EXPECT_EQ(invoiced, c.billable) << "flag '" << c.flag << "'";
    }
}

TEST_F(Drafts, ReferencesAndDistributionGoWithTheirLineOnly) {
    settings.autoDistribution = true;
    settings.departments = true;
    addPerson(12, "Kari Nordmann", "KARI");
    rvint::TableUse use{ANSKART};
    ANS.ANSATTNR = 12;
    // The record is read before it is changed and put back, so the other fields of the person are
    // kept.
    ASSERT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
    // Employee 12 gets an account of its own and is distributed to 3100. Employee 13 has none here
    // and falls back to 3000.
    ANS.ANSKONTO = 3100;
    ASSERT_EQ(ANSKART.put(), 0);
    settings.fee = 1;
    EXPECT_EQ(run(), "");
    // Transactions 2 and 3 (500 and -500) have no line and so no reference: they stay uninvoiced.
    EXPECT_EQ(refs(), (std::vector<std::string>{"1|1|1|7500|Årsoppgjør", "2|1|9|2000|", "3|2|4|200|",
                                                "4|4|10|1000|", "5|6|12|300|"}));
    // One row per line and employee of an overridable text line: the employee's own account, else
    // the text line's.
    EXPECT_EQ(distribution(), (std::vector<std::string>{"1|1|3100|7500|12|12", "2|1|3000|2000|13|13",
                                                        "3|4|3100|1000|12|12", "4|6|3100|300|12|12"}));
    EXPECT_EQ(brokenDraftLinks(), std::vector<BrokenLink>{}) << "each line's rows add up to it";
}

TEST_F(Drafts, AFailedWriteAnywhereKeepsThePreviousDraftsAndThePickList) {
    // Distribution, fee and opening line are all turned on so that the run has more kinds of rows
    // to write, and so more places where a write can fail.
    settings.autoDistribution = true;
    settings.fee = 1;
    choice.firstLine = "Innledning";
    const struct Import {
        const char* name;
        std::function<std::string(const RunChoice&, const RunSettings&)> run;
        // The pick list this import reads, and the one that must still have its rows after a
        // failure.
        rv::storage::TableRef pickList;
        std::function<void()> pick;
    } imports[] = {
        {"by assignment", [](const RunChoice& c, const RunSettings& s) { return importAssignments(c, s); }, Imphjp,
         [] {
             for (long a : {70, 71, 72, 73}) Drafts::pick(a);
         }},
        {"by customer", [](const RunChoice& c, const RunSettings& s) { return importCustomers(c, s); }, Hjpimpkun,
         [] {
             for (long k : {7, 8}) addRow(Hjpimpkun, [&] { HJP4.KUNDENR = k; });
         }},
    };
    // Puts back the starting point for each attempt: one earlier draft and both pick lists empty.
    // The import's own picks are added after it, since it would remove them.
    auto previous = [] {
        addPreviousDraft();
        rvint::TableUse use{Imphjp, Hjpimpkun};
        for (auto t : {&Imphjp.table(), &Hjpimpkun.table()}) t->empty();
    };
    for (const Import& im : imports) {
        SCOPED_TRACE(im.name);
        auto prepare = [&] {
            previous();
            im.pick();
        };
        prepare();
        // The lines of the earlier draft, taken before any import has run; after each failed write
        // they must read exactly the same.
        const std::vector<std::string> before = lines();
        failEachWrite(
            prepare, [&] { return im.run(choice, settings); },
            [&] {
                EXPECT_EQ(heads().size(), 1u);
                EXPECT_EQ(lines(), before);
                EXPECT_EQ(refs().size(), 1u);
                // The earlier draft has no distribution, so any row here would be left over from
                // the failed run.
                EXPECT_TRUE(distribution().empty());
                rvint::TableUse use{im.pickList};
                EXPECT_GT(im.pickList.records(), 0) << "the pick list stays for another try";
            },
            10);
    }
}

TEST_F(Drafts, TheImportTellsAFailedWriteAfterItsRun) {
    // Fails on the heads with code 90 and stores rows of the other tables as usual. The message
    // expected below is built from this table and this code.
    setDraftWriter([](rv::storage::Table& t) { return &t == &HODEKART.table() ? 90 : t.add(); });
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    startImport(r, ended);
    auto progress = r.window("Processing Records");
    ASSERT_TRUE(progress.ok());
    // The run is driven by the window's timer, so it makes no progress until the robot moves the
    // clock on.
    r.advanceClock(5);
    auto told = r.nextMessage();
    ASSERT_TRUE(told.ok());
    EXPECT_EQ(told.text(), "Feilkode på Hodekart: 90");
    told.answer(rv::ui::button::Ok);
    // Lets the procedure thread finish after the answer, before `ended` and the tables are read.
    r.settle();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(heads().empty());
    rvint::TableUse use{Imphjp};
    // All four picks of the fixture are still there, so the user can run the import again.
    EXPECT_EQ(Imphjp.records(), 4);
}

TEST_F(Drafts, ACancelledRunWritesWhatWasGathered) {
    {
        rvint::TableUse use{Imphjp};
        // Removes the fixture's picks so that the 30 assignments added below are the whole list.
        Imphjp.table().empty();
    }
    for (long a = 100; a < 130; ++a) {
        addAssignment(a, 7, "Mange");
        addTransaction({1000 + a, a, 7, 1, "1", "100"});
        pick(a);
    }
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    startImport(r, ended);
    auto progress = r.window("Processing Records");
    ASSERT_TRUE(progress.ok());
    r.advanceClock(1);  // one timer event: 25 assignments
    // Pressed before a second timer event, with 25 of the 30 assignments gathered.
    progress.press("Avbryt");
    r.advanceClock(5);
    r.settle();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(r.messagePending());
    // The gathered part is written as complete drafts, one head per assignment. The pick list is
    // emptied too, including the five assignments that were not reached.
    EXPECT_EQ(heads().size(), 25u);
    rvint::TableUse use{Imphjp};
    EXPECT_EQ(Imphjp.records(), 0);
}

// Another station keeps working while an import of 100,000 transactions runs: the gathering holds no
// write lock and the write step is shorter than the storage's busy wait, so every time line the
// other process saves from the middle of the gathering to the end of the run is stored.
TEST_F(Drafts, AnotherProcessSavesTimeLinesWhileAnImportRuns) {
    constexpr long kMany = 100000;
    {
        rvint::TableUse tra{TRAKART}, pick{HjpImpFa};
        // One transaction covers both tables and all 200,000 rows; the other process can see them
        // once it is committed.
        ASSERT_EQ(rv::storage::beginTransaction({&TRAKART.table(), &HjpImpFa.table()}), 0);
        for (long i = 1; i <= kMany; ++i) {
            TRAKART.clearRecord();
            TRA.ID = 1000 + i;
            TRA.TRAOPPDRAG = 73;
            TRA.TRAKUNDE = 7;
            // Odd rows get activity 3 and even rows activity 1, and the pick rows below get the
            // matching items 4300 and 4100. All of them belong to assignment 73, which the fixture
            // has picked.
            TRA.TRAARBART = static_cast<short>(i % 2 == 0 ? 1 : 3);
            TRA.TRATIMER = 1;
            // Amounts between 1.00 and 9.99, all positive, so neither item adds up to 0 and loses
            // its line and references.
            TRA.TRABELOP = Dec::fromUnits(100 + i % 900, 2);
            TRA.TRAKAT = "V";
            TRA.TRADATO = 1000;
            TRA.TRAANSATTNR = 12;
            ASSERT_EQ(TRAKART.table().add(), 0);
            HjpImpFa.clearRecord();
            HJP3.ID = ++rows_;
            HJP3.TRAID = 1000 + i;
            HJP3.OPPDRAG = "73";
            HJP3.VARENR = i % 2 == 0 ? 4100 : 4300;
            HJP3.DATO = 1000;
            HJP3.ANSATT = 12;
            HJP3.KUNDE = 7;
            ASSERT_EQ(HjpImpFa.table().add(), 0);
        }
        ASSERT_EQ(rv::storage::commitTransaction(), 0);
    }
    rv::storage::closeThreadStorage();  // each process opens its own connections

    // `start` tells the child to begin, `stop` tells it to end, and `saved` tells the parent that
    // the first save has been tried.
    int start[2], stop[2], saved[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(stop), 0);
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other station: waits for the word, then saves time lines until told to stop; exits 0
        // only when every save was stored and at least one was made.
        int code = 0;
        long count = 0;
        char c;
        (void)!::read(start[0], &c, 1);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        {
            rvint::TableUse use{TRAKART};
            // The pipe does not block, so the read fails at once while there is no word and the
            // child goes on saving.
            while (::read(stop[0], &c, 1) != 1) {
                TRAKART.clearRecord();
                // The ids start at 500001, clear of the import's 1001 to 101000, and assignment
                // 999 is not picked, so these rows do not touch the drafts.
                TRA.ID = 500000 + ++count;
                TRA.TRAOPPDRAG = 999;
                TRA.TRAKUNDE = 9;
                TRA.TRAARBART = 1;
                TRA.TRATIMER = 1;
                TRA.TRADATO = 1000;
                const int rc = TRAKART.table().add();
                // Sent whether or not the save was stored, so the parent waiting on the pipe is
                // released in either case.
                if (count == 1) (void)!::write(saved[1], "s", 1);
                // The first save falls in the gathering, which must hold no lock; a later one may
                // meet the import's write step on a loaded machine, and is made again after it.
                if (rc == rv::err::FileLocked && count > 1) {
                    // Takes the count back, so the same id is tried again and `count` remains the
                    // number of rows stored.
                    --count;
                    continue;
                }
                if (rc != 0) {
                    code = 1;
                    break;
                }
                ::usleep(20000);
            }
        }
        // Closed by hand because `_exit` runs no destructors or exit handlers in the child.
        rv::storage::closeThreadStorage();
        ::_exit(code != 0 ? code : count > 0 ? 0 : 2);
    }
    // Only the child writes these: a child that ends early is seen as the end of its pipe.
    ::close(start[0]);
    ::close(saved[1]);
    ::close(stop[0]);
    const std::string told = run([&](long count, const std::function<void(long)>& one) {
        for (long i = 0; i < count; ++i) {
            // The gathering stands still here until the child reports, which places the first save
            // inside it. A write lock held by the import at this point would make that save fail
            // and the child exit with 1.
            if (i == count / 2) {
                // Halfway through the gathering the other station saves its first line.
                char c = 'g';
                (void)!::write(start[1], &c, 1);
                (void)!::read(saved[0], &c, 1);
            }
            one(i);
        }
    });
    // A child that ended early has closed its end: the word to stop must not end this process.
    ::signal(SIGPIPE, SIG_IGN);
    (void)!::write(stop[1], "x", 1);
    ::signal(SIGPIPE, SIG_DFL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by itself and not by a signal, so this
    // is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a save failed, 2: none was made";
    EXPECT_EQ(told, "");
    // Every added transaction has its reference, and the fixture's own work adds a few more, so
    // the count must be above 100,000.
    EXPECT_GT(records<long>(TRAOPD, TRAOPD_Fields::TRD_IDKey, [] { return 1L; }).size(), static_cast<size_t>(kMany));
}

}  // namespace
}  // namespace rvfakt
