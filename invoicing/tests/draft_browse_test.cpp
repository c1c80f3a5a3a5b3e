// The draft browse TBL_FAKT and the draft lines report KLADDER_RAPP, headless: lines without heads
// emptied only beside an empty heads table, the customer word in the texts, the one-customer tab's
// new draft, proof prints of one draft and of all, a form type without layout, and the report with
// its accrued sums, left-out lines and totals, started from the open browse.

#include "invoicing/drafts/draft_browse.h"
#include "invoicing/drafts/lines_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace rvfakt::testing;
using rv::Dec;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
namespace button = rv::ui::button;

// The text must parse, since the result is dereferenced unchecked. Both a decimal point ("100.00")
// and a decimal comma ("40,00") are used below.
Dec decDraftBrowse(const char* s) { return *Dec::parse(s); }

// The TableUse lives until the return is done, so the table is still in use while its records are
// counted.
long count(const rv::storage::TableRef& t) {
    rvint::TableUse use{t};
    return t.records();
}

// Sets up the globals, the person and the recording printer that the browse and the report work
// with. Tests add drafts with head() and line(), start a procedure through the robot and read back
// windows, tables or printed pages.
class DraftBrowse : public ::testing::Test {
protected:
    DraftBrowse() {
        rv::report::ensureQtApplication();
        nameWorkTables("12");
        // The work tables, the current person and the person row below all carry the number 12, so
        // they must change together.
        FAKT.FaktPersonNr = "12";
        FAKT.FIRMA = "Revisor AS";
        addPerson(12, "Kari Revisor", "KARI");
        // This word becomes part of the tab and button texts, so the tests look for "Fakt.kladd
        // for en Kunde" and "Velg Kunde".
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        GLOP.F.FIRMA = "Revisor AS";
        // The proof prints need a form type that has a layout. The test of a missing layout blanks
        // this field after the constructor has run.
        GLOP.F.BLANKETTTYPE = "Med logo+1";
        GLOP.F.SISTEFAKTNR = 1000;
        rv::report::setPrintService(&printer);
    }
    ~DraftBrowse() override {
        rv::report::setPrintService(nullptr);
        rv::unregisterProcedure("UPDFAKT");
        rv::unregisterProcedure("KUNVALG");
    }

    // The name is made from the customer number (45 gives "Kunde 45"), which is what the tests
    // search for in the list and on the pages. The short name is separate, so a test can make sort
    // order differ from number order.
    void head(long number, long customer, const char* shortName) {
        addRow(HODEKART, [&] {
            HOD.ORDRE = static_cast<int32_t>(number);
            HOD.KUNDE = static_cast<int32_t>(customer);
            HOD.KUNDENVN = "Kunde " + std::to_string(customer);
            HOD.KUNDEKORTNVN = shortName;
            HOD.KREFAKT = "Faktura";
            HOD.DATO = Dec(rv::makeDate(1, 3, 2024));
        });
    }
    // Adds a line without checking that its draft has a head, which the emptying tests rely on.
    // Assignment 0 means the line belongs to none.
    void line(long id, long draft, long customer, const char* amount, long assignment = 0) {
        addRow(LINJEKAR, [&] {
            LIN.LIN_ID = static_cast<int32_t>(id);
            LIN.ORDRE = static_cast<int32_t>(draft);
            LIN.KUNDE = static_cast<int32_t>(customer);
            LIN.BESKRIVELSE = "Linje " + std::to_string(id);
            LIN.BELOP = decDraftBrowse(amount);
            LIN.MVA = "Nei";
            LIN.OPPDRAG = Dec(assignment);
        });
    }

    // Runs the report's progress window to its preview, prints from it and gives the pages' texts.
    std::vector<std::vector<std::string>> printedFromPreview() {
        // The progress window moves on by the robot's clock, so each round looks for the preview
        // for 50 ms and then advances the clock. It gives up after 20 rounds, and the caller then
        // gets no pages and fails on its size check.
        for (int i = 0; i < 20 && !r.window("Forhåndsvisning", std::chrono::milliseconds(50)).ok(); ++i) r.advanceClock(2);
        auto preview = r.window("Forhåndsvisning");
        if (!preview.ok()) return {};
        // The printer keeps the jobs of earlier calls. Counting first keeps an old job from being
        // taken for this one when nothing new is printed.
        const size_t before = printer.jobs().size();
        preview.press("Skriv ut");
        r.settle();
        const auto jobs = printer.jobs();
        return jobs.size() > before ? jobs.back().pages : std::vector<std::vector<std::string>>{};
    }

    // Removes leading spaces only, as in "  350,50" to "350,50". A text of nothing but spaces
    // becomes empty.
    static std::string trimmed(std::string t) {
        t.erase(0, t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
        return t;
    }
    // Compares whole texts, not parts, so "10,00" is not found inside "1.100,00".
    static bool contains(const std::vector<std::string>& texts, const std::string& text) {
        for (const std::string& t : texts)
            if (trimmed(t) == text) return true;
        return false;
    }

    // Members are destroyed in reverse order: the robot goes first, then the printer, and the
    // office last.
    FaktOffice office;
    rv::report::RecordingPrintService printer;
    Robot r;
};

TEST_F(DraftBrowse, LinesWithoutHeadsAreEmptiedOnlyBesideAnEmptyHeadsTable) {
    line(1, 4, 45, "100.00");
    line(2, 4, 45, "50.00");
    head(9, 46, "B");  // a head of another draft: the lines stay
    r.start(TBL_FAKT);
    auto b = r.window("Registrerte fakturakladder");
    ASSERT_TRUE(b.ok()) << r.lastError();
    b.close();
    r.settle();
    EXPECT_EQ(count(LINJEKAR), 2);

    {
        // The block ends the use of the table before the browse is started again.
        rvint::TableUse use{HODEKART};
        HODEKART.table().empty();
    }
    r.start(TBL_FAKT);
    b = r.window("Registrerte fakturakladder");
    ASSERT_TRUE(b.ok()) << r.lastError();
    EXPECT_EQ(count(LINJEKAR), 0);
    b.close();
    r.settle();
}

// The heads table cannot be made while another station writes: told, and the lines are kept.
TEST_F(DraftBrowse, ADraftTableThatCannotBeOpenedIsToldAndNothingIsEmptied) {
    line(1, 4, 45, "100.00");
    addRow(KUNKART, [] { KUN.KUNDENUMMER = 1; });
    // Another station makes the draft table in a transaction it keeps open: no other station can
    // make it meanwhile.
    rv::storage::testing::Child writer([](rv::storage::testing::Child& self) {
        // The transaction begins on KUNKART, and HODEKART is first opened after that, so making it
        // falls inside the open transaction. The test must therefore not call head() beforehand,
        // as that would already have made the table.
        rvint::TableUse use{KUNKART};
        const bool begun = use.ok() && rv::storage::beginTransaction({&KUNKART.table()}) == 0;
        rvint::TableUse making{HODEKART};
        // Anything but 'w' stops the test at once, because without the held transaction the browse
        // would meet no obstacle.
        self.signalParent(begun && making.ok() ? 'w' : 'x');
        self.waitForParent();
        rv::storage::rollbackTransaction();
        self.signalParent();
    });
    ASSERT_EQ(writer.waitForChild(), 'w');
    r.start(TBL_FAKT);
    std::vector<std::string> told;
    // Two messages are expected, each given up to 30 seconds to appear. If one fails to come the
    // loop ends, and the size check further down reports it.
    while (told.size() < 2) {
        rv::ui::Robot::Request m = r.nextMessage(std::chrono::seconds(30));
        if (!m.ok()) break;
        told.push_back(m.text());
        m.answer(button::Ok);
    }
    r.settle();
    // The child is released before the checks on the messages, so a failed ASSERT does not leave
    // it waiting. Its second signal comes after the rollback, so the lines are counted with the
    // transaction gone.
    writer.signalChild();
    writer.waitForChild();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("File Is Already Locked"), std::string::npos) << told[0];
    EXPECT_EQ(told[1], "Fakturakladdene kan ikke åpnes nå.|Ingen kladder er endret.");
    EXPECT_FALSE(r.window("Registrerte fakturakladder", std::chrono::milliseconds(100)).ok());
    EXPECT_EQ(count(LINJEKAR), 1);
}

// The customer word in the tabs and the headings as shown, without the hot-key mark the frame's
// menus give it ("&Klient"); the button "Velg ..." keeps it, as its own hot key.
TEST_F(DraftBrowse, TheCustomerWordIsInTheTabsAndColumns) {
    head(1, 45, "A");
    for (const char* word : {"Klient", "&Klient"}) {
        SCOPED_TRACE(word);
        GLO.Bekunde = word;
        r.start(TBL_FAKT);
        auto b = r.window("Registrerte fakturakladder");
        ASSERT_TRUE(b.ok()) << r.lastError();
        rv::ui::Control* hidden = b.find("Sort. pr. kladdnr");
        // The tab may be absent or merely invisible; either passes. The list of tab texts below
        // still includes it, so it does exist as a control.
        EXPECT_TRUE(hidden == nullptr || !b.visible(hidden)) << "the hidden tab";
        rv::ui::Control* choose = b.find("Velg Klient");
        ASSERT_NE(choose, nullptr);
        {
            // The controls are read directly here, not through the robot, so the runtime lock is
            // held meanwhile. The block releases it before the window is closed.
            rv::RuntimeLock::Hold lock;
            std::vector<std::string> tabs;
            for (rv::ui::Control* c : b.get()->allControls())
                if (c->kind() == ControlKind::Tab) tabs.push_back(c->text());
            EXPECT_EQ(tabs, (std::vector<std::string>{"Sort.pr.Klientnavn", "Fakt.kladd for en Klient", "Sort.pr.Klientnummer",
                                                      "Sort. pr. kladdnr"}));
            EXPECT_EQ(choose->text(), std::string("Velg ") + word);
            auto* list = static_cast<rv::ui::List*>(b.findKind(ControlKind::List));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->columns().at(0).heading, "Klientnr");
            EXPECT_EQ(list->columns().at(1).heading, "Klientnavn");
        }
        b.close();
        r.settle();
    }
}

TEST_F(DraftBrowse, OnTheOneCustomerTabNewCarriesTheChosenCustomer) {
    head(1, 45, "A");
    head(2, 46, "B");
    // The value -1 can come from neither head, so it shows that the form was never called.
    long formCustomer = -1, formRequest = -1;
    // Stands in for the customer selection: it leaves customer 46 in the customer record, where
    // the browse picks up the choice.
    rv::registerProcedure("KUNVALG", [] {
        KUN.KUNDENUMMER = 46;
        GlobalResponse = 1;
    });
    // Stands in for the draft form and notes what the browse hands over: the customer already
    // filled into the head record, and the request.
    rv::registerProcedure("UPDFAKT", [&] {
        formCustomer = HOD.KUNDE;
        formRequest = GlobalRequest;
        GlobalResponse = 2;
    });
    r.start(TBL_FAKT);
    auto b = r.window("Registrerte fakturakladder");
    ASSERT_TRUE(b.ok()) << r.lastError();
    b.chooseTab("Fakt.kladd for en Kunde");
    b.press("Velg Kunde");
    rv::ui::Control* list = b.findKind(ControlKind::List);
    // Draft 1 belongs to customer 45 and must be gone from the list once 46 is chosen.
    EXPECT_EQ(b.cells(list, 1), std::vector<std::string>{"Kunde 46"});
    b.press("&Ny");
    r.settle();
    EXPECT_EQ(formRequest, 1);
    EXPECT_EQ(formCustomer, 46);
    b.close();
    r.settle();
}

TEST_F(DraftBrowse, OneDraftAndAllDraftsAsProofPrints) {
    for (long d : {3, 5, 7}) {
        // Drafts 3, 5 and 7 get the sort names C, A and B, so the browse shows them as 5, 7, 3.
        // That tells the browse's order apart from the draft-number order expected of the full
        // print.
        head(d, 40 + d, d == 5 ? "A" : d == 3 ? "C" : "B");
        line(d * 10, d, 40 + d, "100.00");
    }
    r.start(TBL_FAKT);
    auto b = r.window("Registrerte fakturakladder");
    ASSERT_TRUE(b.ok()) << r.lastError();
    rv::ui::Control* list = b.findKind(ControlKind::List);
    b.chooseRow(list, 1);  // sort name A: draft 5
    ASSERT_EQ(b.selectedCell(list, 1), "Kunde 45");
    b.press("Èn &kladd");
    auto one = printedFromPreview();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(contains(one[0], "Kunde 45"));
    EXPECT_TRUE(contains(one[0], "KLADD"));

    b.press("K&ladd");
    auto all = printedFromPreview();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(contains(all[0], "Kunde 43"));  // draft-number order
    EXPECT_TRUE(contains(all[1], "Kunde 45"));
    EXPECT_TRUE(contains(all[2], "Kunde 47"));
    for (const auto& page : all) EXPECT_TRUE(contains(page, "KLADD"));
    b.close();
    r.settle();
    EXPECT_EQ(count(HODEKART), 3) << "a proof print changes no draft";
}

TEST_F(DraftBrowse, AFormTypeWithoutLayoutIsTold) {
    GLOP.F.BLANKETTTYPE = "";
    head(1, 45, "A");
    line(1, 1, 45, "100.00");
    r.start(TBL_FAKT);
    auto b = r.window("Registrerte fakturakladder");
    ASSERT_TRUE(b.ok()) << r.lastError();
    b.press("K&ladd");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Blanketttypen \"\" har ingen fakturautskrift.|Ingen faktura er skrevet ut.");
    m.answer(button::Ok);
    r.settle();
    // The refusal must come before any report is begun, so no progress window may appear after the
    // message is answered.
    EXPECT_FALSE(r.window("Genererer rapport", std::chrono::milliseconds(100)).ok());
    b.close();
    r.settle();
}

// Adds to the browse's setup one customer, two assignments with accrued transactions, and two
// drafts, of which only the first has lines with an amount.
class DraftLines : public DraftBrowse {
protected:
    DraftLines() {
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 45;
            KUN.KUNDENAVN = "Kunde Førtifem";
        });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = Dec(70);
            OPP.OPPDRAGTXT = "Revisjon";
            OPP.OPPRAM1 = Dec(5000);
            OPP.OPPRAM2 = Dec(6000);
            OPP.OPPGMLNR = "69";
        });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = Dec(71);
            OPP.OPPDRAGTXT = "Regnskap";
            OPP.OPPGMLNR = "A-12";  // not a number
        });
        // Assignment 70 accrues 100.00 + 250.50 = 350.50, and its earlier number 69 has 40.00.
        // Assignment 72 is on no draft line, so its 999.00 must stay out of the report.
        const struct {
            long id, assignment;
            const char* amount;
        } tras[] = {{1, 70, "100.00"}, {2, 70, "250.50"}, {3, 69, "40,00"}, {4, 71, "10.00"}, {5, 72, "999,00"}};
        for (const auto& t : tras)
            addRow(TRAKART, [&] {
                TRA.ID = static_cast<int32_t>(t.id);
                TRA.TRAOPPDRAG = Dec(t.assignment);
                TRA.TRABELOP = decDraftBrowse(t.amount);
            });
        head(1, 45, "A");
        head(2, 45, "A");
        // The lines of draft 1 sum to 1000.00 - 200.00 + 300.00 = 1100.00. As draft 2 adds
        // nothing, the list's total is the same.
        line(1, 1, 45, "1000.00", 70);
        line(2, 1, 45, "0.00", 70);   // no amount: left out
        line(3, 1, 45, "-200.00", 71);
        line(4, 1, 45, "300.00");     // no assignment
        line(5, 2, 45, "0.00", 70);   // a draft of lines without amounts
    }
};

TEST_F(DraftLines, TheLinesWithAnAmountWithWhatAccruedAndTheTotals) {
    const rv::report::Document doc = draftLinesDocument();
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto texts = doc.pages[0].texts();
    std::string all;
    for (const std::string& t : texts) all += "[" + t + "]";
    EXPECT_TRUE(contains(texts, "Oversikt registrerte kladder")) << all;
    EXPECT_TRUE(contains(texts, "Revisor AS")) << all;
    EXPECT_TRUE(contains(texts, "Kunde Førtifem")) << all;
    EXPECT_TRUE(contains(texts, "Revisjon")) << all;
    EXPECT_TRUE(contains(texts, "350,50")) << all;    // assignment 70 accrued
    EXPECT_TRUE(contains(texts, "40,00")) << all;     // its earlier number 69
    EXPECT_TRUE(contains(texts, "10,00")) << all;     // assignment 71
    EXPECT_TRUE(contains(texts, "5000")) << all;
    EXPECT_TRUE(contains(texts, "1.100,00")) << all;  // the draft's total, and the list's
    EXPECT_FALSE(contains(texts, "999,00")) << all;
    int totals = 0, zeros = 0, ones = 0;
    // Presence alone would not show a total printed once too few or a draft too many, so these
    // three texts are counted.
    for (const std::string& t : texts) {
        totals += trimmed(t) == "1.100,00";
        zeros += trimmed(t) == "0,00";
        ones += trimmed(t) == "1";
    }
    EXPECT_EQ(totals, 2) << all;
    // Assignment 71's earlier number is no number, the line without assignment has none: 0,00
    // under "Påløp.tidl.id" twice, under "Tot påløpt" once.
    EXPECT_EQ(zeros, 3) << all;
    EXPECT_EQ(ones, 1) << "draft 2, without a line with an amount, does not appear: " << all;
}

TEST_F(DraftLines, APersonWithoutAmountsGetsNothing) {
    {
        // Removes the fixture's lines, so that the only one left is the line without an amount
        // added below.
        rvint::TableUse use{LINJEKAR};
        LINJEKAR.table().empty();
    }
    line(9, 1, 45, "0.00", 70);
    // The document is checked on its own first, then the procedure, which must end without a
    // message or an open window when there are no pages.
    EXPECT_TRUE(draftLinesDocument().pages.empty());
    r.start(KLADDER_RAPP);
    EXPECT_TRUE(r.settle());
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(r.openWindows().empty());
}

TEST_F(DraftLines, TheReportRunsOnItsOwnThreadBesideTheOpenBrowse) {
    r.start(TBL_FAKT);
    auto b = r.window("Registrerte fakturakladder");
    ASSERT_TRUE(b.ok()) << r.lastError();
    b.press("&Beløp");
    auto pages = printedFromPreview();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(contains(pages[0], "Totalt i liste :"));
    // The browse is looked up anew after the report has been previewed and printed, to show that
    // it is still open.
    EXPECT_TRUE(r.window("Registrerte fakturakladder").ok()) << "the browse goes on";
    b.close();
    r.settle();
}

}  // namespace
}  // namespace rvfakt
