// The settlement of on-account invoices: the drafts it writes (heads, the opening, work, deduction
// and fee lines, credit notes, the customer and type of the assignment's own first on-account
// line, the deduction of history of type "A" only, work of item 0 settled), the run as one
// transaction that keeps the previous drafts on any failed write; the window's picking (">", a
// drag, "<", "<<", ">>" and "&Hent inn" each assignment once) and "&Start" with its overwrite
// question, the fill's date limit and MERKETWIN's texts.

#include "invoicing/basis/settlement.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "invoicing/basis/pick.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/records/draft_rules.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/basis_office.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/table.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace testing;
using rv::Dec;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using rvframe::testing::records;
namespace button = rv::ui::button;

// The parse result is dereferenced without a check, so the text must be a literal that parses as a
// number.
Dec decSettlement(const char* s) { return *Dec::parse(s); }

// An assignment numbered by year: its number and text make a reference above 45 characters.
constexpr long kLong = 202400084;

// The constructor lays out one office whose amounts are chosen together, and the expected heads
// and lines below are worked out from them. Changing a row here changes the expectations of
// several tests.
class Settlement : public ::testing::Test {
protected:
    Settlement() {
        // PICK is not a member of the fixture, so values from an earlier test are wiped before the
        // window or the run can read them.
        PICK = {};
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        FAKT.FaktPersonTxt = "12";
        FAKT.FaktPersonNr = "12";
        nameWorkTables("12");
        // Activities: 1 billable time, 2 not billable, 4 a billable expense, 5 written down, 6
        // billable time naming no text line.
        addActivities({{1, "J", "V", 4100}, {2, "N", "V", 4100}, {4, "J", "V", 4200}, {5, "J", "N", 4100}, {6, "J", "V", 0}});
        // The third value decides the VAT of a draft line: 4100 with Ja gives 25 percent, 4200
        // with Nei gives 0. The unit timer1234 comes out as timer on the line, while stk is kept
        // whole.
        addItems({{4100, "Konsulenttimer", "Ja", "timer1234"},
                  {4200, "Utlegg", "Nei", "stk"},
                  {5000, "Akonto revisjon", "Ja", ""},
                  {5100, "Akonto rådgivning", "Nei", ""},
                  {9000, "Gebyr", "Ja", ""}});
        // The deduction line takes its item from the on-account type: type 300 gives item 5000
        // with VAT, type 301 gives item 5100 without.
        for (const auto& row : {std::pair{300L, 5000L}, std::pair{301L, 5100L}})
            addRow(AkntoTyp, [&] {
                const auto& [nr, item] = row;
                AKN.TYPENR = nr;
                AKN.BESKRIVELSE = "Type " + std::to_string(nr);
                AKN.VARENR = item;
            });
        // The last number is the days of credit. With invoice date 80000 the due dates become
        // 80014 for customer 7, 80010 for customer 8 and 80020 for customer 9.
        addCustomer(7, "Kunde Sju", 14);
        addCustomer(8, "Kunde Åtte", 10);
        addCustomer(9, "Kunde Ni", 20);
        addAssignment(80, 7, "Revisjon 2024");
        addAssignment(81, 8, "Regnskap", "2000");
        addAssignment(82, 8, "Rådgivning uten akonto");
        addAssignment(83, 7, "Skatt");
        addAssignment(kLong, 7, "Et svært langt oppdragsnavn som går langt over førti tegn");
        // 80's first on-account line is customer 9's; its second (another type) is never read.
        // 82 has none: the next line in the key's order is 83's.
        addOnAccountLine(1, 9, 80, 300, "1000", "Ja");
        addOnAccountLine(2, 8, 81, 300, "1000", "Ja");
        addOnAccountLine(3, 7, 83, 300, "1000", "Ja");
        addOnAccountLine(4, 7, kLong, 301, "1000", "Ja");
        addOnAccountLine(5, 7, 80, 301, "1000", "Ja");
        // For assignment 80, item 4100 gets 7500 + 2000 = 9500, item 0 gets 300 and the expense
        // item 4200 gets 200. Transactions 4, 5 and 6 have to stay out of those sums. The two of
        // assignment 83 cancel out, so its draft has no work line.
        const Tra all[] = {
            {1, 80, 7, 1, "7.5", "7500"},
            {2, 80, 7, 1, "2", "2000", "V", 0, 1001, 13},  // adjusted to 0 hours
            {3, 80, 7, 6, "1", "300"},                      // item 0
            {4, 80, 7, 1, "1", "100", "V", 99},             // invoiced
            {5, 80, 7, 2, "1", "100"},                      // not billable
            {6, 80, 7, 5, "1", "100"},                      // written down
            {7, 80, 7, 4, "0", "200", "K"},                 // an expense
            {10, 82, 8, 1, "1", "1000"},
            {11, 83, 7, 1, "1", "500"},
            {12, 83, 7, 1, "1", "-500"},  // sum 0 on one item
            {13, kLong, 7, 1, "3", "1200"},
        };
        for (const Tra& t : all) addTransaction(t);
        // The adjustment of -3 on transaction 2 takes its 2 hours to -1, which counts as 0. Item
        // 4100 of assignment 80 therefore shows 7.5 hours, while the amount of 2000 still counts
        // in full.
        addRow(Utjevn, [] {
            UTJ.ID = 1;
            UTJ.TRAREF = 2;
            UTJ.ANTALL = decSettlement("-3");
        });
        // History: only rows of type "A" are deducted, and only from an assignment with its own
        // on-account line.
        const struct {
            // Assignment 80 is deducted 5000 + 1000 = 6000, without its rows of type R and G.
            // Assignment 81 has no work, so its 3000 makes a credit note. The 1200 of kLong equals
            // its work and gives exactly 0. The 400 of 82 is not deducted, and 99 is not among the
            // picks.
            long assignment;
            const char *amount, *type;
        } history[] = {{80, "5000", "A"}, {80, "1000", "A"}, {80, "700", "R"}, {80, "50", "G"}, {81, "3000", "A"},
                       {82, "400", "A"},  {83, "900", "R"},  {83, "50", "G"},  {kLong, "1200", "A"}, {99, "77777", "A"}};
        long id = 0;
        for (const auto& h : history)
            addRow(HistFakt, [&] {
                HIS.ID = ++id;
                HIS.OPPDRAG = h.assignment;
                HIS.BELOP = decSettlement(h.amount);
                HIS.TYPE = h.type;
            });
        choice.invoiceDate = 80000;
        choice.firstLine = "Akontoavregning";
        settings.vatPercent = decSettlement("25");
        settings.feeItem = 9000;
    }
    // Removes the writer a test may have put in, so that its failing writes do not reach the next
    // test.
    ~Settlement() override { setDraftWriter({}); }

    // The transaction and its row of the pick table, as the fill makes it.
    void addTransaction(const Tra& t) {
        // The item follows the activity: 4 gives 4200, 6 gives 0 and the others 4100. The counter
        // gives each row of the pick table a number of its own.
        addPickedTransaction(t, t.activity == 4 ? 4200 : t.activity == 6 ? 0 : 4100, ++rows_);
    }
    static void pick(long assignment) { addRow(Imphjp, [&] { IMP.OPPDRAGNR = assignment; }); }
    // Picks the five assignments in rising order, which is also the order in which the expected
    // drafts 1 to 5 are numbered.
    static void pickAll() {
        for (long a : {80L, 81L, 82L, 83L, kLong}) pick(a);
    }
    // Reads the picks in key order, so expected lists are sorted by assignment whatever the order
    // of picking was.
    static std::vector<long> picks() {
        return records<long>(Imphjp, Imphjp_Fields::Oppdrag_Key, [] { return static_cast<long>(Dec(IMP.OPPDRAGNR).toInt()); });
    }
    // draft|customer|name|sort|date|due|mark|mark 2|status|attn|address 1|address 2|post code|place|kind
    static std::vector<std::string> heads() {
        // An empty field still leaves its separator. The two bars after the reference text in the
        // expected heads are thus an empty second mark.
        return records<std::string>(HODEKART, HODEKART_Fields::KEY_ORDRE, [] {
            return std::to_string(static_cast<long>(HOD.ORDRE)) + "|" + std::to_string(static_cast<long>(HOD.KUNDE)) + "|" +
                   HOD.KUNDENVN.clip() + "|" + HOD.KUNDEKORTNVN.clip() + "|" + Dec(HOD.DATO).toString() + "|" +
                   Dec(HOD.FORFALL).toString() + "|" + HOD.MERKET.clip() + "|" + HOD.MERKET2.clip() + "|" + HOD.STATUS.clip() +
                   "|" + HOD.ATTN.clip() + "|" + HOD.ADRESSE1.clip() + "|" + HOD.ADRESSE2.clip() + "|" + HOD.POSTNR.clip() + "|" +
                   HOD.POSTSTED.clip() + "|" + HOD.KREFAKT.clip();
        });
    }
    static std::vector<std::string> lines() { return draftLines(); }
    static long count(const rv::storage::TableRef& t) {
        rvint::TableUse use{t};
        return t.records();
    }

    // Declared first, so it is built before the other members and the constructor's rows, and
    // destroyed after them.
    FaktOffice office;
    RunChoice choice;
    RunSettings settings;
    long rows_ = 0;
};

// The deduction line's text, with its leading space and dash, shared by the expectations of the
// run and of the window.
constexpr const char* kDeduction = " - tidligere akontofakturert";

TEST_F(Settlement, TheRunsCases) {
    const std::string d = kDeduction;
    // Each case states its changes to the choice and settings through a function, and then the
    // complete drafts that must come out of the same picks.
    const struct Case {
        const char* name;
        std::function<void(RunChoice&, RunSettings&)> set;
        std::vector<std::string> heads;  // empty: not compared
        std::vector<std::string> lines;
    } cases[] = {
        {"one draft per pick from 1: the opening line, work of item 0 too, the type's deduction of history \"A\"; "
         "the on-account line's customer, or without one the assignment's and no deduction; below 0 a credit note, "
         "exactly 0 an invoice",
         [](RunChoice&, RunSettings&) {},
         {"1|9|Kunde Ni|SORT|80000|80020|80 Revisjon 2024||R|Ola|Postboks 1|Besøksgate 2|0150|Oslo|Faktura",
          "2|8|Kunde Åtte|SORT|80000|80010|81 Regnskap||R|Ola|Fakturaadresse 1|Fakturaadresse 2|2000|Bergen|Kreditnota",
          "3|8|Kunde Åtte|SORT|80000|80010|82 Rådgivning uten akonto||R|Ola|Postboks 1|Besøksgate 2|0150|Oslo|Faktura",
          "4|7|Kunde Sju|SORT|80000|80014|83 Skatt||R|Ola|Postboks 1|Besøksgate 2|0150|Oslo|Faktura",
          "5|7|Kunde Sju|SORT|80000|80014|202400084 Et svært langt oppdragsnavn som går||R|Ola|Postboks 1|Besøksgate 2|0150|"
          "Oslo|Faktura"},
         {"1|1|9|0|Akontoavregning|0|0|0|Nei|0|0||T", "2|1|9|0||0|0|300||0|80||V",
          "3|1|9|4100|Konsulenttimer|0|0|9500|Ja|25|80||V", "4|1|9|4200|Utlegg|0|0|200|Nei|0|80||V",
          "5|1|9|5000|" + d + "|0|0|-6000|Ja|25|80||V", "6|2|8|0|Akontoavregning|0|0|0|Nei|0|0||T",
          "7|2|8|5000|" + d + "|0|0|-3000|Ja|25|81||V", "8|3|8|0|Akontoavregning|0|0|0|Nei|0|0||T",
          "9|3|8|4100|Konsulenttimer|0|0|1000|Ja|25|82||V", "10|4|7|0|Akontoavregning|0|0|0|Nei|0|0||T",
          "11|5|7|0|Akontoavregning|0|0|0|Nei|0|0||T", "12|5|7|4100|Konsulenttimer|0|0|1200|Ja|25|202400084||V",
          "13|5|7|5100|" + d + "|0|0|-1200|Nei|0|202400084||V"}},
        {"the reference text, FAdr 1 and a due date; no first line; a fixed fee on every draft",
         [](RunChoice& c, RunSettings& s) {
             // The given due date replaces the customers' credit days on all five drafts. FAdr 1
             // changes the second address line from Besøksgate 2 to Postlinje 3, except on draft
             // 2, which keeps its invoice address.
             c.markText = "Vår ref";
             c.fAdr = 1;
             c.dueDate = 80030;
             // Without a first line no opening line is written, so the numbering starts with the
             // work. Draft 4, which has neither work nor deduction, then consists of its fee line
             // alone.
             c.firstLine = "";
             // Fee 1 is the fixed amount: each draft ends with a line of 45 and type G, the credit
             // note included.
             s.fee = 1;
             s.feeAmount = decSettlement("45");
         },
         {"1|9|Kunde Ni|SORT|80000|80030|Vår ref||R|Ola|Postboks 1|Postlinje 3|0150|Oslo|Faktura",
          "2|8|Kunde Åtte|SORT|80000|80030|Vår ref||R|Ola|Fakturaadresse 1|Fakturaadresse 2|2000|Bergen|Kreditnota",
          "3|8|Kunde Åtte|SORT|80000|80030|Vår ref||R|Ola|Postboks 1|Postlinje 3|0150|Oslo|Faktura",
          "4|7|Kunde Sju|SORT|80000|80030|Vår ref||R|Ola|Postboks 1|Postlinje 3|0150|Oslo|Faktura",
          "5|7|Kunde Sju|SORT|80000|80030|Vår ref||R|Ola|Postboks 1|Postlinje 3|0150|Oslo|Faktura"},
         {"1|1|9|0||0|0|300||0|80||V", "2|1|9|4100|Konsulenttimer|0|0|9500|Ja|25|80||V",
          "3|1|9|4200|Utlegg|0|0|200|Nei|0|80||V", "4|1|9|5000|" + d + "|0|0|-6000|Ja|25|80||V",
          "5|1|9|9000|Gebyr|0|0|45|Ja|25|80||G", "6|2|8|5000|" + d + "|0|0|-3000|Ja|25|81||V",
          "7|2|8|9000|Gebyr|0|0|45|Ja|25|81||G", "8|3|8|4100|Konsulenttimer|0|0|1000|Ja|25|82||V",
          "9|3|8|9000|Gebyr|0|0|45|Ja|25|82||G", "10|4|7|9000|Gebyr|0|0|45|Ja|25|83||G",
          "11|5|7|4100|Konsulenttimer|0|0|1200|Ja|25|202400084||V", "12|5|7|5100|" + d + "|0|0|-1200|Nei|0|202400084||V",
          "13|5|7|9000|Gebyr|0|0|45|Ja|25|202400084||G"}},
        {"the text line's unit with quantity and rate (an expense: 0 and 0; an adjustment below 0 hours counts 0); "
         "a percentage fee without expenses, also at 0",
         [](RunChoice& c, RunSettings& s) {
             c.firstLine = "";
             // With units on, the rate is worked out from amount and hours: 9500 / 7.5 = 1266.67
             // for assignment 80 and 1200 / 3 = 400 for kLong.
             c.useUnit = true;
             // Fee 2 is a percentage of the work. Draft 1 gives 10 percent of 300 + 9500 = 980,
             // leaving out both the expense of 200 and the deduction of 6000. Drafts 2 and 4 have
             // no work and still get a fee line of 0.
             s.fee = 2;
             s.feePercent = decSettlement("10");
         },
         {},
         {"1|1|9|0||1|300|300||0|80||V", "2|1|9|4100|Konsulenttimer|7.5|1266.67|9500|Ja|25|80|timer|V",
          "3|1|9|4200|Utlegg|0|0|200|Nei|0|80|stk|V", "4|1|9|5000|" + d + "|0|0|-6000|Ja|25|80||V",
          "5|1|9|9000|Gebyr|0|0|980|Ja|25|80||G", "6|2|8|5000|" + d + "|0|0|-3000|Ja|25|81||V",
          "7|2|8|9000|Gebyr|0|0|0|Ja|25|81||G", "8|3|8|4100|Konsulenttimer|1|1000|1000|Ja|25|82|timer|V",
          "9|3|8|9000|Gebyr|0|0|100|Ja|25|82||G", "10|4|7|9000|Gebyr|0|0|0|Ja|25|83||G",
          "11|5|7|4100|Konsulenttimer|3|400|1200|Ja|25|202400084|timer|V", "12|5|7|5100|" + d + "|0|0|-1200|Nei|0|202400084||V",
          "13|5|7|9000|Gebyr|0|0|120|Ja|25|202400084||G"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes copies, so its fee, dates and texts do not carry over to the next one.
        RunChoice ch = choice;
        RunSettings st = settings;
        c.set(ch, st);
        // Gives the run a draft to replace. It must be gone afterwards, since the expected lists
        // hold the new drafts alone and count from 1 again.
        addPreviousDraft();
        // The picks are made anew for each case, because the run before has emptied the list.
        pickAll();
        // An empty text means the run succeeded; a failed one returns its message.
        EXPECT_EQ(settleOnAccount(ch, st), "");
        if (!c.heads.empty()) {
            EXPECT_EQ(heads(), c.heads);
        }
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(brokenDraftLinks(), std::vector<BrokenLink>{});
        EXPECT_TRUE(picks().empty()) << "the pick list is emptied";
    }
    // The references of the lines written: none for the transactions of 83's line of sum 0.
    EXPECT_EQ(draftRefs(), (std::vector<std::string>{"1|1|3|300|", "2|2|1|7500|", "3|2|2|2000|", "4|3|7|200|", "5|8|10|1000|",
                                                     "6|11|13|1200|"}));
}

// A run without picks still replaces the drafts: heads, lines and transaction references all end
// at zero.
TEST_F(Settlement, AnEmptyPickListEmptiesTheDraftsAndWritesNone) {
    addPreviousDraft();
    EXPECT_EQ(settleOnAccount(choice, settings), "");
    EXPECT_EQ(count(HODEKART), 0);
    EXPECT_EQ(count(LINJEKAR), 0);
    EXPECT_EQ(count(TRAOPD), 0);
}

TEST_F(Settlement, AFailedWriteAnywhereKeepsThePreviousDraftsAndThePickList) {
    // Turns on the fee and the automatic distribution, so that their writes are also among those
    // made to fail.
    settings.fee = 1;
    settings.autoDistribution = true;
    // A failed run leaves the picks in place, so the pick table is emptied before the five are
    // added again.
    auto prepare = [] {
        {
            rvint::TableUse use{Imphjp};
            Imphjp.table().empty();
        }
        addPreviousDraft();
        pickAll();
    };
    prepare();
    // Taken after the preparation and before any run, so it holds the previous draft's lines for
    // comparison after each failure.
    const std::vector<std::string> before = lines();
    failEachWrite(
        prepare, [&] { return settleOnAccount(choice, settings); },
        [&] {
            // One head and one reference are those of the previous draft. Nothing of the new ones
            // may remain, even when the failing write came after several that succeeded.
            EXPECT_EQ(heads().size(), 1u);
            EXPECT_EQ(lines(), before);
            EXPECT_EQ(draftRefs().size(), 1u);
            EXPECT_EQ(count(KontLin), 0);
            EXPECT_EQ(picks(), (std::vector<long>{80, 81, 82, 83, kLong})) << "the pick list stays for another try";
        },
        20);
    // The fee line's failure names the draft and the line.
    prepare();
    // Lets all writes through except a line of type G, which gets the code 90 without being added.
    // The run thus comes as far as the first fee line.
    setDraftWriter([](rv::storage::Table& t) { return &t == &LINJEKAR.table() && LIN.LINTYPE.clip() == "G" ? 90 : t.add(); });
    EXPECT_EQ(settleOnAccount(choice, settings), "Feil ved skriv av fakt.gebyr for kladd nr 1Id : 6 Kode : 90");
}

// ---- the window ----

class SettlementWindow : public Settlement {
protected:
    // The VAT percent is saved in the initializer list, before the body sets it to 25. The members
    // and the base are built first, so the office's rows are in place as well.
    SettlementWindow() : vat(GLOP.F.MVAPROSENT) {
        // The window's text button needs MERKETWIN under its registered name, and the destructor
        // takes it away again.
        rv::registerProcedure("MERKETWIN", MERKETWIN);
        GLOP.F.MVAPROSENT = decSettlement("25");
    }
    ~SettlementWindow() override {
        rv::unregisterProcedure("MERKETWIN");
        GLOP.F.MVAPROSENT = vat;
    }
    const Dec vat;
    void open() {
        r.start([this] {
            // Starts from 1, so that a 2 read after the window has closed must have been set on
            // the way.
            GlobalResponse = 1;
            AKONTOAVREGNINGWIN();
            response = GlobalResponse;
        });
        // Each opening replaces the window reference, and the two list pointers are looked up
        // again because they belong to the window just opened.
        ref.emplace(r.window("Import Akonto fakturaer for avregning ..."));
        ASSERT_TRUE(w().ok()) << r.lastError();
        left = w().findKind(ControlKind::List, 1);
        right = w().findKind(ControlKind::List, 2);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
    }
    // Waits up to half a second for a message and answers it with OK, so the window can go on.
    // When none comes, the text (none) makes the comparison fail readably.
    std::string told() {
        auto m = r.nextMessage(std::chrono::milliseconds(500));
        if (!m.ok()) return "(none)";
        const std::string text = m.caption() + ": " + m.text();
        m.answer(button::Ok);
        r.settle();
        return text;
    }
    // What the right list shows on the screen, whereas picks() reads the table behind it.
    std::vector<std::string> shownPicks() { return w().cells(right, 0); }
    // Lets the fill's and the run's windows run to their end.
    void finishRuns() {
        // Each round lets the windows settle, looks whether the main window alone is left, and
        // otherwise moves the clock on by 10. The limit of 200 rounds turns a run that never ends
        // into a failure.
        for (int i = 0; i < 200; ++i) {
            r.settle();
            const auto open = r.openWindows();
            if (open.size() == 1 && open[0] == "Import Akonto fakturaer for avregning ...") return;
            r.advanceClock(10);
        }
        ADD_FAILURE() << "the run's windows stay";
    }
    Robot::WindowRef& w() { return *ref; }
    Robot r;
    std::optional<Robot::WindowRef> ref;
    rv::ui::Control *left = nullptr, *right = nullptr;
    long response = 0;
};

TEST_F(SettlementWindow, PickingByButtonByDragAndByType) {
    // Values left in PICK before the opening show which ones the window keeps. The reference text
    // stays, the empty first line gets its default, and the due date 80000 is set to 0 with its
    // field disabled.
    PICK.MERKETTEKST = "Beholdes";
    PICK.JN = "Ja";
    PICK.FORFAL = 80000;
    pick(82);  // from the pick by assignment: it stays through ">>" and "&Hent inn"
    open();
    EXPECT_EQ(PICK.FORSTELINJE.clip(), "Akontoavregning");
    EXPECT_EQ(PICK.MERKETTEKST.clip(), "Beholdes");
    EXPECT_EQ(static_cast<long>(PICK.TILDATO), rv::today());
    EXPECT_EQ(static_cast<long>(PICK.FORFAL), 0);
    EXPECT_FALSE(w().enabled(PICK.FORFAL));
    EXPECT_NE(w().find("Oppdrag(er) til avregning"), nullptr) << "the pick list's tab";
    // Every on-account line naming an assignment, 80 twice.
    EXPECT_EQ(w().cells(left, 0), (std::vector<std::string>{"80", "80", "81", "83", "202400084"}));
    EXPECT_EQ(shownPicks(), (std::vector<std::string>{"82"}));
    // Rows count from 1, so row 3 of the left list is assignment 81. It shows up before 82 because
    // the pick list is in order of assignment.
    w().chooseRow(left, 3).press(">");
    EXPECT_EQ(shownPicks(), (std::vector<std::string>{"81", "82"}));
    // The same row is still chosen, so this second press meets an assignment already picked and
    // must be answered by the message.
    w().press(">");
    EXPECT_EQ(told(), "MERK!: Oppdraget ligger allerede til fakturering !");
    w().drop(left, 1, right);
    EXPECT_EQ(shownPicks(), (std::vector<std::string>{"80", "81", "82"})) << r.lastError();
    // Row 2 is the second on-account line of assignment 80, which the drag of row 1 has just
    // picked. The drag's message has one space more than the button's.
    w().drop(left, 2, right);
    EXPECT_EQ(told(), "MERK!:  Oppdraget ligger allerede til fakturering !");
    w().chooseRow(right, 1).press("<");
    EXPECT_EQ(picks(), (std::vector<long>{81, 82}));
    // ">>" adds every line's assignment once and keeps what was there, without a word.
    w().press(">>");
    // The left list has five lines but four assignments, as 80 stands there twice. Together with
    // 82, which has no line of its own, that makes five picks.
    EXPECT_EQ(picks(), (std::vector<long>{80, 81, 82, 83, kLong}));
    EXPECT_FALSE(r.messagePending());
    w().press("<<");
    EXPECT_TRUE(picks().empty());
    // "&Hent inn": the assignments of the chosen type's lines, each once.
    EXPECT_FALSE(w().enabled("&Hent inn"));
    // The button for fetching by type is disabled until this box is ticked.
    w().tick("Velg pr akontotype", true);
    EXPECT_TRUE(w().enabled("&Hent inn"));
    rv::ui::Control* types = w().findKind(ControlKind::DropList, 1);
    ASSERT_NE(types, nullptr);
    // Row 2 is type 301, whose lines belong to kLong and 80. The list was emptied just above, so
    // these two are all that is picked.
    w().chooseRow(types, 2).press("&Hent inn");
    EXPECT_EQ(picks(), (std::vector<long>{80, kLong}));
    EXPECT_EQ(static_cast<long>(PICK.AKONTOTYPE), 301);
    // A second fetch of the same type finds both assignments picked already and adds nothing,
    // without a message.
    w().press("&Hent inn");
    EXPECT_EQ(picks(), (std::vector<long>{80, kLong}));
    EXPECT_FALSE(r.messagePending());
    w().press("Lukk");
    r.settle();
    EXPECT_EQ(response, 2) << "the caller is answered cancelled";
    EXPECT_EQ(count(HODEKART), 0);
    EXPECT_EQ(picks(), (std::vector<long>{80, kLong})) << "the picks stay without a run";

    // A second opening selects the type chosen last.
    open();
    // The droplist is looked up again in the new window, since the earlier pointer belonged to the
    // one that was closed.
    EXPECT_EQ(w().shown(types = w().findKind(ControlKind::DropList, 1)), "Type 301");
    w().press("Lukk");
    r.settle();
}

TEST_F(SettlementWindow, StartAsksThenFillsUpToTheDateAndSettlesWithTheTextsOfMerket) {
    // Without an existing draft there would be nothing for the overwrite question to ask about.
    addPreviousDraft();
    {
        // The fixture has filled this table through addTransaction. It is emptied so that the rows
        // found after the run come from the window's own fill.
        rvint::TableUse use{HjpImpFa};
        HjpImpFa.table().empty();  // the fill makes it
    }
    // A transaction dated after "Ta med transer til :" (today).
    addTransaction({14, kLong, 7, 1, "1", "800", "V", 0, rv::today() + 10});
    pick(kLong);
    open();
    w().press("&Merket/1.linje");
    auto texts = r.window("Merket");
    ASSERT_TRUE(texts.ok()) << r.lastError();
    // Both texts must come back in the drafts: the first as the head's reference, the second as
    // the opening line.
    texts.type("Angi hvilken tekst som skal stå i \"Merket\" feltet på alle fakturaene", "Min merking")
        .type("Angi hvilken tekst som skal stå som første linje på alle fakturaene :", "Avregning 2024")
        .press("OK");
    r.settle();
    w().press("&Start");
    auto ask = r.nextMessage();
    ASSERT_TRUE(ask.ok());
    EXPECT_EQ(ask.caption() + ": " + ask.text(), "ADVARSEL!: Det finnes fakturakladder som blir overskrevet !");
    // Cancelling comes first, to show that drafts and picks are untouched and that the start can
    // be pressed again.
    ask.answer(button::Cancel);
    r.settle();
    EXPECT_EQ(heads().size(), 1u) << "Cancel changes nothing";
    EXPECT_EQ(picks(), std::vector<long>{kLong});
    EXPECT_TRUE(w().enabled("&Start"));
    w().press("&Start");
    // OK lets the fill and then the settlement run, each in windows of its own that finishRuns
    // waits for.
    r.nextMessage().answer(button::Ok);
    finishRuns();
    // The invoice date is today, and customer 7's 14 days give the due date.
    EXPECT_EQ(heads(), (std::vector<std::string>{"1|7|Kunde Sju|SORT|" + std::to_string(rv::today()) + "|" +
                                                  std::to_string(rv::today() + 14) +
                                                  "|Min merking||R|Ola|Postboks 1|Besøksgate 2|0150|Oslo|Faktura"}));
    // The work is 1200 and not 2000, because the 800 dated ten days ahead is left out. The
    // deduction of 1200 brings the sum to 0, which still makes an invoice.
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|1|7|0|Avregning 2024|0|0|0|Nei|0|0||T",
                                                 "2|1|7|4100|Konsulenttimer|0|0|1200|Ja|25|202400084||V",
                                                 "3|1|7|5100|" + std::string(kDeduction) + "|0|0|-1200|Nei|0|202400084||V"}))
        << "the transaction after the date stays";
    // The one row is that of transaction 13, as kLong is the only pick and its other transaction
    // lies after the date.
    EXPECT_EQ(count(HjpImpFa), 1) << "the fill's rows stay";
    EXPECT_TRUE(picks().empty());
    EXPECT_TRUE(shownPicks().empty());
    EXPECT_FALSE(w().enabled("&Start")) << "one run per window";
    EXPECT_EQ(FAKT.FILTER_TYPE.clip(), "B");
    w().press("Lukk");
    r.settle();
    EXPECT_EQ(response, 2);
}

}  // namespace
}  // namespace rvfakt
