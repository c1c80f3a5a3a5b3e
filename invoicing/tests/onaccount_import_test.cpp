// The import of on-account lines into drafts: the drafts, their lines and fee (the cases of the
// run), a pick passed over and named, the run as one transaction, a cancelled run; the import
// window's picking (">", ">>", "&Hent inn" with a type above 255, a drag from the left list) and
// "&Start" with its overwrite question. Every run's drafts pass the drafts' link check.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/records/draft_rules.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/basis_office.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/headless.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using rvframe::testing::records;
namespace button = rv::ui::button;

Dec decOnaccountImport(const char* s) { return *Dec::parse(s); }

// The import reads its picks from Imphjp and the on-account lines they point to, and writes drafts
// to HODEKART and LINJEKAR. The tests pick, run importOnAccount with copies or the defaults of run
// and settings, and compare the tables as text rows. The settings here set no fee and no opening
// line, so a plain run gives one line per draft.
class OnAccountImport : public ::testing::Test {
protected:
    OnAccountImport() {
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        nameWorkTables("12");
        addRow(VAREKART, [] {
            VAR.VARENR = 9000;
            VAR.VARENAVN = "Fakturagebyr";
            VAR.MVAKODE = "Ja";
        });
        // The last number is the days to payment: with invoice date 80000 the drafts of customer 7
        // fall due at 80014 and those of customer 8 at 80010.
        testing::addCustomer(7, "Kunde Sju", 14);
        testing::addCustomer(8, "Kunde Åtte", 10);
        // All three assignments have invoice address lines, but the post code decides whether they
        // are used. With "5000" the draft goes to the assignment's own address and is marked "70
        // Revisjon 2024"; with an empty code or "ikke" it takes the customer's address and the
        // run's marking text.
        assignment(70, 7, "Revisjon 2024", "5000");
        assignment(71, 8, "Regnskap", "");
        assignment(72, 7, "Rådgivning", "ikke");
        addRow(AkntoTyp, [] {
            AKN.TYPENR = 300;
            AKN.BESKRIVELSE = "Tre hundre";
        });
        addRow(AkntoTyp, [] {
            // 300 - 256 = 44, so a type number cut to one byte would turn 300 into this type and
            // pick the wrong assignments.
            AKN.TYPENR = 44;
            AKN.BESKRIVELSE = "Førtifire";
        });
        testing::addOnAccountLine(1, 7, 70, 300, "1500", "Ja");
        testing::addOnAccountLine(2, 8, 71, 44, "1000", "Nei");
        // A name on the on-account line goes before the assignment's "Ola" as the draft's
        // attention.
        testing::addOnAccountLine(3, 7, 72, 300, "200", "Ja", "Per Hansen");
        testing::addOnAccountLine(4, 7, 70, 44, "999", "Ja");  // a second line of 70: never imported
        settings.vatPercent = decOnaccountImport("25");
        settings.feeItem = 9000;
        run.invoiceDate = 80000;
    }
    // The draft writer is global. Resetting it here keeps a writer set by one test, which may
    // refer to that test's local variables, from being called in the next, also when the test
    // stops early.
    ~OnAccountImport() override { setDraftWriter({}); }

    static void assignment(long nr, long customer, const char* text, const char* invoicePostCode) {
        addRow(OPPDRAG, [&] {
            OPP.OPPDRAGNR = nr;
            OPP.OPPDRKND = customer;
            OPP.OPPDRAGTXT = text;
            OPP.OPPKORT = "K" + std::to_string(nr);
            OPP.OPPATTN = "Ola";
            OPP.OPPSTATUS = "A";
            OPP.OPPFAPONR = invoicePostCode;
            OPP.OPPFAKAD1 = "Fakturaadresse 1";
            OPP.OPPFAKAD2 = "Fakturaadresse 2";
            OPP.OPPFAKPSTED = "Bergen";
        });
    }
    // Puts an assignment straight into the pick table, as the window's buttons do, so that the
    // import can be tested without the window.
    static void pick(long a) { addRow(Imphjp, [&] { IMP.OPPDRAGNR = a; }); }
    // The rows come in the order of the assignment key, not in the order they were picked.
    static std::vector<long> picks() {
        return records<long>(Imphjp, Imphjp_Fields::Oppdrag_Key, [] { return static_cast<long>(Dec(IMP.OPPDRAGNR).toInt()); });
    }
    // draft|customer|name|date|due|mark|attn|address 1|address 2|post code|place|status
    static std::vector<std::string> heads() {
        return records<std::string>(HODEKART, HODEKART_Fields::KEY_ORDRE, [] {
            return std::to_string(static_cast<long>(HOD.ORDRE)) + "|" + std::to_string(static_cast<long>(HOD.KUNDE)) + "|" +
                   HOD.KUNDENVN.clip() + "|" + Dec(HOD.DATO).toString() + "|" + Dec(HOD.FORFALL).toString() + "|" +
                   HOD.MERKET.clip() + "|" + HOD.ATTN.clip() + "|" + HOD.ADRESSE1.clip() + "|" + HOD.ADRESSE2.clip() + "|" +
                   HOD.POSTNR.clip() + "|" + HOD.POSTSTED.clip() + "|" + HOD.STATUS.clip();
        });
    }
    // id|draft|customer|item|text|amount|vat|vat %|assignment|kind
    static std::vector<std::string> lines() {
        return records<std::string>(LINJEKAR, LINJEKAR_Fields::KEY_ID, [] {
            return std::to_string(static_cast<long>(LIN.LIN_ID)) + "|" + std::to_string(static_cast<long>(LIN.ORDRE)) + "|" +
                   std::to_string(static_cast<long>(LIN.KUNDE)) + "|" + Dec(LIN.VARENR).toString() + "|" + LIN.BESKRIVELSE.clip() +
                   "|" + Dec(LIN.BELOP).toString() + "|" + LIN.MVA.clip() + "|" + Dec(LIN.MVAPROS).toString() + "|" +
                   Dec(LIN.OPPDRAG).toString() + "|" + LIN.LINTYPE.clip();
        });
    }
    // Each broken link becomes a failure of its own with its text, so one run shows them all.
    static void expectSoundDrafts() {
        for (const BrokenLink& b : brokenDraftLinks()) ADD_FAILURE() << b.text;
    }

    testing::FaktOffice office;
    OnAccountRun run;
    RunSettings settings;
};

TEST_F(OnAccountImport, AMarkingTextIsCutByLettersNotBytes) {
    pick(71);  // without an invoice address of its own: the head takes the marking text
    run.mark = std::string(44, 'x') + "æø";  // 46 letters, 48 bytes
    ASSERT_EQ(importOnAccount(run, settings).failed, "");
    const auto marks = records<std::string>(HODEKART, HODEKART_Fields::KEY_ORDRE, [] { return HOD.MERKET.clip(); });
    ASSERT_EQ(marks.size(), 1u);
    // The mark holds 45 letters: the 44 x and the æ, which together are 46 bytes. A cut at 45
    // bytes would have split the æ in two.
    EXPECT_EQ(marks[0], std::string(44, 'x') + "æ");
}

TEST_F(OnAccountImport, TheRunsCases) {
    // The cases share one office and run one after another. Draft numbers and line ids start at 1
    // again in each, because a run replaces the drafts of the run before it.
    const struct Case {
        const char* name;
        std::function<void(OnAccountRun&, RunSettings&)> set;
        std::vector<std::string> heads;  // empty: not compared
        std::vector<std::string> lines;
    } cases[] = {
        {"an opening line and a fixed fee: three lines a draft, the fee line on the opening line's assignment 0",
         [](OnAccountRun& r, RunSettings& s) {
             // The opening line comes first in each draft, without item, amount or assignment, and
             // moves the on-account line to second place.
             r.firstLine = "Akontofaktura";
             r.mark = "Vår merking";
             // 1 is a fixed fee from feeAmount. It is the same 45 on all three drafts, whatever
             // the on-account amount.
             s.fee = 1;
             s.feeAmount = decOnaccountImport("45");
         },
         {"1|7|Kunde Sju|80000|80014|70 Revisjon 2024|Ola|Fakturaadresse 1|Fakturaadresse 2|5000|Bergen|A",
          "2|8|Kunde Åtte|80000|80010|Vår merking|Ola|Postboks 1|Besøksgate 2|0150|Oslo|A",
          "3|7|Kunde Sju|80000|80014|Vår merking|Per Hansen|Postboks 1|Besøksgate 2|0150|Oslo|A"},
         {"1|1|7|0|Akontofaktura|0|Nei|0|0|", "2|1|7|4101|Akonto 1|1500|Ja|25|70|", "3|1|7|9000|Fakturagebyr|45|Ja|25|0|G",
          "4|2|8|0|Akontofaktura|0|Nei|0|0|", "5|2|8|4102|Akonto 2|1000|Nei|0|71|", "6|2|8|9000|Fakturagebyr|45|Ja|25|0|G",
          "7|3|7|0|Akontofaktura|0|Nei|0|0|", "8|3|7|4103|Akonto 3|200|Ja|25|72|", "9|3|7|9000|Fakturagebyr|45|Ja|25|0|G"}},
        {"no opening line, a 10 % fee: the fee line on the on-account line's assignment, 150.00 of 1500.00",
         [](OnAccountRun&, RunSettings& s) {
             // 2 is a fee in percent of the on-account line: 10 % of 1500, 1000 and 200 gives 150,
             // 100 and 20. The fee's VAT follows the fee item, so draft 2 has a fee with 25 % VAT
             // beside a line without any.
             s.fee = 2;
             s.feePercent = decOnaccountImport("10");
         },
         {},
         {"1|1|7|4101|Akonto 1|1500|Ja|25|70|", "2|1|7|9000|Fakturagebyr|150|Ja|25|70|G", "3|2|8|4102|Akonto 2|1000|Nei|0|71|",
          "4|2|8|9000|Fakturagebyr|100|Ja|25|71|G", "5|3|7|4103|Akonto 3|200|Ja|25|72|", "6|3|7|9000|Fakturagebyr|20|Ja|25|72|G"}},
        {"the invoice date 0 is today, a due date given, FAdr 2",
         [](OnAccountRun& r, RunSettings&) {
             r.invoiceDate = 0;
             // A due date given for the run replaces the customers' own terms, so customers 7 and
             // 8 get the same one.
             r.dueDate = 90000;
             // With 2, the customer's second address moves up to the first address line and the
             // second is left empty. The draft of 70 is unchanged, as it uses the assignment's own
             // invoice address.
             r.fAdr = 2;
         },
         {"1|7|Kunde Sju|" + std::to_string(rv::today()) + "|90000|70 Revisjon 2024|Ola|Fakturaadresse 1|Fakturaadresse 2|5000|Bergen|A",
          "2|8|Kunde Åtte|" + std::to_string(rv::today()) + "|90000||Ola|Besøksgate 2||0150|Oslo|A",
          "3|7|Kunde Sju|" + std::to_string(rv::today()) + "|90000||Per Hansen|Besøksgate 2||0150|Oslo|A"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A finished run empties the picks, so each case has to pick again.
        for (long a : {70, 71, 72}) pick(a);
        // Copies, so that the fee or texts of one case do not follow into the next.
        OnAccountRun given = run;
        RunSettings s = settings;
        c.set(given, s);
        const OnAccountResult result = importOnAccount(given, s);
        ASSERT_EQ(result.failed, "");
        // Assignments 70 and 72 belong to the same customer and still get a draft each.
        EXPECT_EQ(result.drafts, 3);
        EXPECT_TRUE(result.passedOver.empty());
        if (!c.heads.empty()) {
            EXPECT_EQ(heads(), c.heads);
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(lines(), c.lines);
        }
        EXPECT_TRUE(picks().empty());
        expectSoundDrafts();
    }
}

TEST_F(OnAccountImport, APickWithoutItsLinesIsPassedOverAndNamed) {
    for (long a : {70, 71, 72, 75}) pick(a);  // 75 has no line at all
    {
        rvint::TableUse use{AKONTO};
        AKO.ID = 2;
        ASSERT_EQ(AKONTO.get(AKONTO_Fields::AKO_IDKey), 0);
        ASSERT_EQ(AKONTO.table().erase(), 0);  // 71's only line, deleted after the pick
    }
    const OnAccountResult result = importOnAccount(run, settings);
    ASSERT_EQ(result.failed, "");
    EXPECT_EQ(result.passedOver, (std::vector<long>{71, 75}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|1|7|4101|Akonto 1|1500|Ja|25|70|", "2|2|7|4103|Akonto 3|200|Ja|25|72|"}))
        << "72's draft has its own line only, and a customer of its own";
    EXPECT_TRUE(picks().empty());
    expectSoundDrafts();
}

TEST_F(OnAccountImport, AFailedWriteKeepsTheOldDraftsAndACancelledRunKeepsTheRestOfThePicks) {
    for (long a : {70, 71}) pick(a);
    // Gives the failing run something to lose: two drafts that must survive it. It also uses up
    // its picks, so 70 and 71 are picked again below.
    ASSERT_EQ(importOnAccount(run, settings).failed, "");
    const auto before = lines();
    for (long a : {70, 71, 72}) pick(a);
    int adds = 0;
    // The third record added returns error 5 and the others are written as usual. The run thus
    // fails with two records already added, and the old drafts can be there afterwards only if the
    // whole run is rolled back.
    setDraftWriter([&adds](rv::storage::Table& t) { return ++adds == 3 ? 5 : t.add(); });
    const OnAccountResult failed = importOnAccount(run, settings);
    EXPECT_NE(failed.failed, "");
    EXPECT_EQ(lines(), before) << "the old drafts stay";
    EXPECT_EQ(picks(), (std::vector<long>{70, 71, 72}));
    setDraftWriter({});

    // A walk that stops after the first pick: its draft is written, the others wait.
    const OnAccountResult cut = importOnAccount(run, settings, [](long, const std::function<void(long)>& one) { one(0); });
    ASSERT_EQ(cut.failed, "");
    EXPECT_EQ(cut.drafts, 1);
    // The two drafts from the first run are gone: a run cut short still replaces the old drafts
    // with those it got done.
    EXPECT_EQ(heads().size(), 1u);
    EXPECT_EQ(picks(), (std::vector<long>{71, 72}));
    expectSoundDrafts();
}

// ---- the window ----

class ImportWindow : public OnAccountImport {
protected:
    // Can be called again in the same test after the window is closed. The window reference and
    // both list pointers belong to one window, so they are fetched anew at each opening.
    void open() {
        r.start(IMPORTAKONTOWIN);
        ref.emplace(r.window("Import Akontofakturaer "));
        ASSERT_TRUE(w().ok()) << r.lastError();
        left = w().findKind(ControlKind::List, 1);
        right = w().findKind(ControlKind::List, 2);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
    }
    // Reads the picks as the right list shows them, while picks() reads the table behind it.
    std::vector<std::string> shownPicks() { return w().cells(right, 0); }
    Robot::WindowRef& w() { return *ref; }
    Robot r;
    std::optional<Robot::WindowRef> ref;
    rv::ui::Control *left = nullptr, *right = nullptr;
};

TEST_F(ImportWindow, PickingByButtonByTypeAndByDragging) {
    open();
    // One row per on-account line, sorted by assignment, so 70 stands twice. Row 3 is therefore
    // 71.
    EXPECT_EQ(w().cells(left, 0), (std::vector<std::string>{"70", "70", "71", "72"}));
    w().chooseRow(left, 3).press(">");
    EXPECT_EQ(shownPicks(), (std::vector<std::string>{"71"}));
    // Row 3 is still chosen, so this tries to pick 71 a second time.
    w().press(">");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Oppdraget ligger allerede til fakturering !");
    EXPECT_EQ(m.caption(), "MERK!");
    m.answer(button::Ok);
    r.settle();
    // A row of the left list dragged onto the right one; again: the message with its blank.
    w().drop(left, 1, right);
    EXPECT_EQ(shownPicks(), (std::vector<std::string>{"70", "71"})) << r.lastError();
    w().drop(left, 1, right);
    auto again = r.nextMessage();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.text(), " Oppdraget ligger allerede til fakturering !");
    again.answer(button::Ok);
    r.settle();
    w().press("<<");
    EXPECT_TRUE(shownPicks().empty());
    // Type 300, beyond a byte: its assignments, and none of type 44 (300 as a byte).
    EXPECT_FALSE(w().enabled("&Hent inn"));
    w().tick("Velg pr akontotype", true);
    EXPECT_TRUE(w().enabled("&Hent inn"));
    rv::ui::Control* types = w().findKind(ControlKind::DropList, 1);
    ASSERT_NE(types, nullptr);
    {
        // The test reads the control's rows directly and not through the robot, so it holds the
        // runtime lock to keep the window's thread from changing them meanwhile.
        rv::RuntimeLock::Hold gui;
        std::vector<std::string> offered;
        for (const auto& row : static_cast<rv::ui::DropList*>(types)->rows()) offered.push_back(row.columns.at(0) + "=" + row.value);
        EXPECT_EQ(offered, (std::vector<std::string>{"Førtifire=44", "Tre hundre=300"}));
    }
    // The types are sorted by name, so row 2 is type 300. Its lines belong to 70 and 72; 71 has a
    // line of type 44 alone.
    w().chooseRow(types, 2).press("&Hent inn");
    EXPECT_EQ(shownPicks(), (std::vector<std::string>{"70", "72"}));
    EXPECT_FALSE(r.messagePending()) << "passed over silently";
    w().press(">>");
    // Four lines give three picks: 70 and 72 were there already, and the second line of 70 adds
    // nothing.
    EXPECT_EQ(shownPicks(), (std::vector<std::string>{"70", "71", "72"}));
    EXPECT_FALSE(r.messagePending());
    w().press("Lukk");
    r.settle();
    EXPECT_EQ(picks(), (std::vector<long>{70, 71, 72})) << "the picks stay for a later window";

    // Imported: type 300 chosen, its two assignments as drafts.
    {
        rvint::TableUse use{Imphjp};
        // The picks outlive the window, so without this 71 would still be picked and the run would
        // give three drafts instead of two.
        Imphjp.table().empty();
    }
    open();
    w().tick("Velg pr akontotype", true).chooseRow(w().findKind(ControlKind::DropList, 1), 2).press("&Hent inn").press("&Start");
    ASSERT_TRUE(r.window("Processing Records").ok());
    // The run goes forward by the robot's clock, so the test moves the clock instead of waiting.
    r.advanceClock(100000);
    r.settle();
    EXPECT_EQ(heads().size(), 2u);
    EXPECT_FALSE(w().enabled("&Start")) << "once per window";
    w().press("Lukk");
    r.settle();
    expectSoundDrafts();
}

// Moved and closed, the window opens again where the user left it, for the rest of the run.
TEST_F(ImportWindow, ItOpensAgainWhereItWasLeft) {
    open();
    w().moveTo({60, 45, 700, 520});
    w().press("Lukk");
    r.settle();
    open();
    EXPECT_EQ(w().place(), (rv::ui::Window::Place{60, 45, 700, 520}));
    w().press("Lukk");
    r.settle();
}

TEST_F(ImportWindow, StartAsksBeforeItOverwritesDrafts) {
    pick(70);
    ASSERT_EQ(importOnAccount(run, settings).failed, "");
    const auto before = lines();
    pick(71);
    // A value left from elsewhere; the run is expected to have set it back to 0 at the end.
    FAKT.OverfKunde = 8;
    open();
    w().press("&Start");
    auto ask = r.nextMessage();
    ASSERT_TRUE(ask.ok());
    EXPECT_EQ(ask.text(), "Det finnes fakturakladder som blir overskrevet !");
    EXPECT_EQ(ask.caption(), "ADVARSEL!");
    ask.answer(button::Cancel);
    r.settle();
    EXPECT_EQ(lines(), before);
    // A cancelled question does not count as the window's one run, so the start can be tried
    // again.
    EXPECT_TRUE(w().enabled("&Start"));
    // MERKETWIN, on a thread of its own, sets the texts the run puts on the drafts.
    w().press("&Merket/1.linje");
    auto texts = r.window("Merket");
    ASSERT_TRUE(texts.ok()) << r.lastError();
    texts.type("Angi hvilken tekst som skal stå i \"Merket\" feltet på alle fakturaene", "Min merking")
        .type("Angi hvilken tekst som skal stå som første linje på alle fakturaene :", "Akonto 2. halvår")
        .press("OK");
    r.settle();
    // The window is expected to be gone, so a short wait is enough.
    EXPECT_FALSE(r.window("Merket", std::chrono::milliseconds(50)).ok());
    w().press("&Start");
    r.nextMessage().answer(button::Ok);
    ASSERT_TRUE(r.window("Processing Records").ok());
    r.advanceClock(100000);
    r.settle();
    // The picks were used up by the first run, so this one has 71 alone: its draft takes number 1
    // and the old draft of 70 is gone.
    EXPECT_EQ(lines(), (std::vector<std::string>{"1|1|8|0|Akonto 2. halvår|0|Nei|0|0|", "2|1|8|4102|Akonto 2|1000|Nei|0|71|"}))
        << "the texts' first line, draft 1 anew";
    ASSERT_EQ(heads().size(), 1u);
    // The bars on both sides make it match the whole field. Assignment 71 has no invoice post
    // code, so its draft takes the run's marking text.
    EXPECT_NE(heads()[0].find("|Min merking|"), std::string::npos) << heads()[0];
    EXPECT_EQ(static_cast<long>(FAKT.OverfKunde), 0);
    w().press("Lukk");
    r.settle();
}

}  // namespace
}  // namespace rvfakt
