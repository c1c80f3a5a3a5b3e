// The customer window's register reports on small fixtures: the budget list over ANSATT, BUDSJETT
// and TYPETRANS with its edge cases and a total above ten million; the customer rules as a table,
// the two lists (free fields, status, count, sort-name order within the range); the two label
// sheets from the page model (cell origins, a second page, the texts' places in a cell) and a
// PDF of each; the print step's four codes.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "reports/rvrap/customers/budget.h"
#include "reports/rvrap/customers/labels.h"
#include "reports/rvrap/customers/lists.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/tests/printed_run.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/report/page.h"

namespace rvrap {
namespace customer_lists {
namespace {

using namespace rvdb;
using rv::Dec;
using rv::report::mm;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using Lines = std::vector<std::string>;

Dec dec(const char* text) { return *Dec::parse(text); }

struct Customer {
    long nr;
    const char* name;
    const char* sort = "";
    long responsible = 12;
    const char* status = "A";
    const char* budget1 = "0";
    const char* budget2 = "0";
    long second = 0, trade = 0, type = 0;
    const char* district = "";
    const char* free1 = "";
    const char* free2 = "";
    const char* free3 = "";
};

void customer(const Customer& c) {
    addRow(KUNKART, [&] {
        KUN.KUNDENUMMER = c.nr;
        KUN.KUNDENAVN = c.name;
        KUN.KUNDESORT = c.sort;
        KUN.KUNANSVAR = c.responsible;
        KUN.KUNKATEGORI = c.status;
        KUN.KUNDEBUD1 = dec(c.budget1);
        KUN.KUNDEBUD2 = dec(c.budget2);
        KUN.KUNREGNSKAPF = static_cast<int16_t>(c.second);
        KUN.KUNBRANSJE = static_cast<int16_t>(c.trade);
        KUN.KUNTYPE = static_cast<int16_t>(c.type);
        KUN.DIS_NR = c.district;
        KUN.FRIFELT1 = c.free1;
        KUN.FRIFELT2 = c.free2;
        KUN.FRIFELT3 = c.free3;
        KUN.KUNADR1 = "Storgata " + std::to_string(c.nr);
        KUN.KUNADR2 = "Postboks " + std::to_string(c.nr);
        KUN.KUNPOSTNR = "0150";
        KUN.KUNPOSSTED = "OSLO";
    });
}

void line(long id, long customer, long employee, long year, long period, const char* type, const char* hours, const char* amount) {
    addRow(TRAKART, [&] {
        TRA.ID = id;
        TRA.TRAKUNDE = customer;
        TRA.TRAANSATTNR = employee;
        TRA.TRAAAR = year;
        TRA.TRAPERIODE = static_cast<int16_t>(period);
        TRA.TRAKAT = type;
        TRA.TRATIMER = dec(hours);
        TRA.TRABELOP = dec(amount);
    });
}

class RapCustomerLists : public ::testing::Test {
protected:
    RapCustomerLists() {
        testing::officeSelection();
        RAP.KUNDESTATUS = "Alle";
    }
    Lines run(void (*report)(), bool* shown = nullptr) { return testing::printedLines(p, report, shown); }
    // The lines between the page header and the footer.
    Lines body(void (*report)(), size_t header) {
        Lines l = run(report);
        if (l.size() < header) return l;
        return Lines(l.begin() + static_cast<long>(header), l.end());
    }
    Office office;
    rv::report::testing::Printed p;
};

// ---- the budget list ----

// Customer 1 (responsible 12): his own hours, another's, an expense, a period after PeriodeTil and
// another year; customer 2 without lines; customer 3 with budget 0; customer 4 passive.
void budgetFixture() {
    customer({.nr = 1, .name = "Fjellbakken AS", .budget1 = "10000.40", .budget2 = "5000"});
    customer({.nr = 2, .name = "Havna Bygg AS", .budget1 = "2000.60", .budget2 = "1000"});
    customer({.nr = 3, .name = "Lia Gård", .responsible = 14});
    customer({.nr = 4, .name = "Mo Sag", .status = "P", .budget1 = "500"});
    line(1, 1, 12, 2026, 3, "V", "2", "1000");    // the responsible's own
    line(2, 1, 14, 2026, 4, "V", "3", "1500");    // another's
    line(3, 1, 14, 2026, 5, "K", "4", "400");     // an expense: a quantity
    line(4, 1, 14, 2026, 9, "V", "1", "500");     // after PeriodeTil
    line(5, 1, 14, 2025, 3, "V", "5", "2500");    // another year
    line(6, 3, 12, 2026, 2, "V", "1.5", "700");   // budget 0
    line(7, 4, 12, 2026, 2, "V", "1", "100");     // a passive customer
}

const Lines kBudgetHeader{"Testkontoret AS | 20.06.2026", "Budsjettliste Klient", "Periode til og med: 6/2026 | Side 1"};

TEST_F(RapCustomerLists, TheBudgetListOverItsThreeChoices) {
    budgetFixture();
    const struct Case {
        const char *ansatt, *budsjett, *typetrans, *kategori;
        Lines lines;
    } cases[] = {
        {"B", "1", "B", "K",
         {"Klient | Påløpt | beløp | Budsjett I | Rest | Rest %", "1 | Fjellbakken AS | 2900,00 | 10000 | 7100 | 71,0",
          "2 | Havna Bygg AS | 2001 | 2001 | 100,0", "3 | Lia Gård | 700,00 | -700", "Totalt | 3600,00 | 12001 | 8401 | 70,0"}},
        {"M", "2", "T", "K",  // everybody's but the responsible's; hours without the expense's quantity
         {"Klient | Påløpt | timer | Budsjett II | Rest | Rest %", "1 | Fjellbakken AS | 3,00 | 5000 | 4997 | 99,9",
          "2 | Havna Bygg AS | 1000 | 1000 | 100,0", "3 | Lia Gård | 1,50 | -2", "Totalt | 4,50 | 6000 | 5996 | 99,9"}},
        {"A", "B", "T", "A",  // the responsible's own only; passive customers too
         {"Klient | Påløpt | timer | Budsj. I+II | Rest | Rest %", "1 | Fjellbakken AS | 2,00 | 15000 | 14998 | 100,0",
          "2 | Havna Bygg AS | 3001 | 3001 | 100,0", "3 | Lia Gård", "4 | Mo Sag | 1,00 | 500 | 499 | 99,8",
          "Totalt | 3,00 | 18501 | 18498 | 100,0"}},
        {"B", "1", "M", "K",  // only the budgets: the total rest is the total budget
         {"Klient | Budsjett I | Rest | Rest %", "1 | Fjellbakken AS | 10000", "2 | Havna Bygg AS | 2001", "3 | Lia Gård",
          "Totalt | 12001 | 12001 | 100,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ansatt) + c.budsjett + c.typetrans + c.kategori);
        RAP.ANSATT = c.ansatt;
        RAP.BUDSJETT = c.budsjett;
        RAP.TYPETRANS = c.typetrans;
        RAP.KATEGORIKUNDE = c.kategori;
        EXPECT_EQ(body(RAPKUNDEBUDSJETT, kBudgetHeader.size()), c.lines);
    }
}

// The sums above ten million stay whole: the old list's nine digits would have overflowed.
TEST_F(RapCustomerLists, ABudgetTotalAboveTenMillion) {
    customer({.nr = 1, .name = "Storkunden AS", .budget1 = "6000000.40"});
    customer({.nr = 2, .name = "Nestkunden AS", .budget1 = "6000000.40"});
    line(1, 1, 14, 2026, 1, "V", "10", "7000000.25");
    line(2, 2, 14, 2026, 1, "V", "10", "5500000.50");
    RAP.ANSATT = "B";
    RAP.BUDSJETT = "1";
    RAP.TYPETRANS = "B";
    const Lines l = run(RAPKUNDEBUDSJETT);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), "Totalt | 12500000,75 | 12000001 | -500000 | -4,2");
}

TEST_F(RapCustomerLists, TheBudgetListReadsBackFromItsPdfAndThePrintStepRunsIt) {
    budgetFixture();
    registerProcedures();
    RAP.TYPETRANS = "B";
    ASSERT_FALSE(run(KJOR_KUNDEBUDSJETT).empty());
    const std::string text = p.pdfText();
    for (const char* shown : {"Budsjettliste Klient", "Periode til og med: 6/2026", "Fjellbakken AS", "Totalt"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

// ---- the customer rules and the lists ----

TEST_F(RapCustomerLists, TheCustomerRulesInTheirOrder) {
    customer({.nr = 1, .name = "Fjellbakken AS", .responsible = 12, .status = "A", .second = 3, .trade = 5, .type = 2, .district = "OS"});
    KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY);
    const struct Case {
        const char* what;
        void (*set)(Selection&);
        bool passes;
    } cases[] = {
        {"all", [](Selection&) {}, true},
        {"status A", [](Selection& s) { s.KUNDESTATUS = "A"; }, true},
        {"status P", [](Selection& s) { s.KUNDESTATUS = "P"; }, false},
        {"responsible at the lower bound", [](Selection& s) { s.KunAnsvnrFra = 12; }, true},
        {"responsible below", [](Selection& s) { s.KunAnsvnrFra = 13; }, false},
        {"responsible at the upper bound", [](Selection& s) { s.KunAnsvnrTil = 12; }, true},
        {"second responsible outside", [](Selection& s) { s.KUNANSV2NRTIL = 2; }, false},
        {"second responsible at both bounds", [](Selection& s) { s.KUNANSV2NRFRA = s.KUNANSV2NRTIL = 3; }, true},
        {"trade", [](Selection& s) { s.BRANSJENR = 5; }, true},
        {"another trade", [](Selection& s) { s.BRANSJENR = 6; }, false},
        {"type", [](Selection& s) { s.KUNTYPENR = 2; }, true},
        {"another type", [](Selection& s) { s.KUNTYPENR = 3; }, false},
        {"district", [](Selection& s) { s.DISTRIKT_NR = "OS"; }, true},
        {"a district it begins with", [](Selection& s) { s.DISTRIKT_NR = "O"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection s = RAP;
        c.set(s);
        EXPECT_EQ(customerPasses(s), c.passes);
    }
}

void listFixture() {
    addRow(ANSKART, [] {
        ANS.ANSATTNR = 12;
        ANS.ANSATTNAVN = "Kari Nordmann";
    });
    addRow(BRANSJE, [] {
        BRA.BRANSJENR = 5;
        BRA.BRANSJENAVN = "Bygg";
    });
    addRow(Distrikt, [] {
        DIS.NR = "OS";
        DIS.NAVN = "Oslo sentrum";
    });
    customer({.nr = 100, .name = "Øvre Berg AS", .sort = "ØVRE", .free1 = "A1", .free3 = "C3"});
    customer({.nr = 150, .name = "Aas Bakeri", .sort = "AAS", .responsible = 99, .status = "P"});
    customer({.nr = 200, .name = "Moen Regnskap", .sort = "MOEN", .status = "X"});
    customer({.nr = 250, .name = "Berg Regnskap", .sort = "BERG"});  // outside the range
    customer({.nr = 90, .name = "Alfa Drift", .sort = "ALFA"});      // outside the range
}

TEST_F(RapCustomerLists, TheListsInNumberAndSortNameOrder) {
    listFixture();
    RAP.KundenrFra = 100;
    RAP.KundenrTil = 200;
    const Lines number{"Klient", "Nummer rekkefølge", "Bransje:", "Type :", "Nr | Navn | Adresse | Postnr/sted | Telefon | Fax | Status",
                       "100 | Øvre Berg AS | Storgata 100 | 0150 | OSLO | Aktiv", "Ansvarlig : | Kari Nordmann | Postboks 100 | e-post :",
                       "Frie felt: | A1//C3", "150 | Aas Bakeri | Storgata 150 | 0150 | OSLO | Passiv", "Ansvarlig : | Postboks 150 | e-post :",
                       "Frie felt: | //", "200 | Moen Regnskap | Storgata 200 | 0150 | OSLO | Passiv",
                       "Ansvarlig : | Kari Nordmann | Postboks 200 | e-post :", "Frie felt: | //", "Totalt antall : | 3", "Side 1"};
    EXPECT_EQ(run(RAPKUNDELISTE_NR), number);

    // Sort-name order within the range; the header names of the trade and district chosen.
    RAP.BRANSJENR = 0;
    RAP.DISTRIKT_NR = "";
    Lines alpha = run(RAPKUNDELISTE_ALFA);
    std::vector<std::string> names;
    for (const std::string& l : alpha)
        for (const char* n : {"Øvre Berg AS", "Aas Bakeri", "Moen Regnskap", "Berg Regnskap", "Alfa Drift"})
            if (l.find(n) != std::string::npos) names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"Aas Bakeri", "Moen Regnskap", "Øvre Berg AS"}));
    ASSERT_GT(alpha.size(), 2u);
    EXPECT_EQ(alpha[1], "Alfabetisk rekkefølge");
    EXPECT_EQ(alpha[alpha.size() - 2], "Totalt antall : | 3");

    // A status of "P" keeps those marked so; the names of a trade and a district chosen head it.
    RAP.KUNDESTATUS = "P";
    RAP.BRANSJENR = 5;
    RAP.DISTRIKT_NR = "OS";
    customer({.nr = 160, .name = "Bygg Øst", .sort = "BYGG", .status = "P", .trade = 5, .district = "OS"});
    const Lines l = run(RAPKUNDELISTE_NR);
    ASSERT_GT(l.size(), 6u);
    EXPECT_EQ(l[2], "Bransje: | Bygg");
    EXPECT_EQ(l[4], "Oslo sentrum");
    EXPECT_EQ(l[6], "160 | Bygg Øst | Storgata 160 | 0150 | OSLO | Passiv");

    // No customer passes: no preview.
    RAP.BRANSJENR = 7;
    bool shown = true;
    run(RAPKUNDELISTE_ALFA, &shown);
    EXPECT_FALSE(shown);
}

// ---- the label sheets ----

const rv::report::Item* textAt(const rv::report::Page& page, const std::string& text) { return page.findText(text); }

void expectAt(const rv::report::Page& page, const std::string& text, int x, int y) {
    const rv::report::Item* i = textAt(page, text);
    ASSERT_NE(i, nullptr) << text;
    EXPECT_EQ(i->rect.x, x) << text;
    EXPECT_EQ(i->rect.y, y) << text;
}

// Three across and eight down on inch stock: the 25th starts the second page; the four lines in
// their places of the cell.
TEST_F(RapCustomerLists, TheAddressLabelsThreeAcrossOnInchStock) {
    for (int i = 1; i <= 25; ++i) customer({.nr = i, .name = ("Kunde " + std::to_string(i)).c_str()});
    customer({.nr = 26, .name = "Passiv Kunde", .status = "P"});
    RAP.KUNDESTATUS = "A";
    ASSERT_FALSE(run(RAPKUNDEETIKETTER).empty());
    const rv::report::Document& doc = p.document();
    ASSERT_EQ(doc.pages.size(), 2u);
    for (int i = 0; i < 24; ++i) {
        const int x = -10 + 313 + (i % 3) * (313 + 2250), y = 115 + 10 + (i / 3) * (10 + 1365);
        expectAt(doc.pages[0], "Kunde " + std::to_string(i + 1), x + 104, y + 458);
    }
    const int x = -10 + 313, y = 115 + 10;
    expectAt(doc.pages[1], "Kunde 25", x + 104, y + 458);
    expectAt(doc.pages[1], "Storgata 25", x + 104, y + 667);
    expectAt(doc.pages[1], "Postboks 25", x + 104, y + 875);
    expectAt(doc.pages[1], "0150 OSLO", x + 104, y + 1052);
    EXPECT_EQ(doc.pages[1].findText("Passiv Kunde"), nullptr);
    const std::string pdf = p.pdfText();
    EXPECT_TRUE(std::regex_search(pdf, std::regex("Kunde 1 +Kunde 2 +Kunde 3"))) << pdf;
}

// Eight across and three down on A4 landscape in millimetres; one customer chosen alone fills a
// page with 24 of his.
TEST_F(RapCustomerLists, TheNumberLabelsEightByThreeInMillimetres) {
    for (int i = 1001; i <= 1025; ++i) customer({.nr = i, .name = "Kunde"});
    RAP.MERTEKST = "Årsoppgjør";
    RAP.MERTEKST1 = "2026";
    RAP.MERTEKST2 = "Perm 1";
    RAP.KundenrFra = 1001;
    RAP.KundenrTil = 1025;
    ASSERT_FALSE(run(RAPKUNDENR_ETIKETT).empty());
    const rv::report::Document& doc = p.document();
    EXPECT_EQ(doc.orientation, rv::report::Orientation::Landscape);
    ASSERT_EQ(doc.pages.size(), 2u);
    // A cell's origin: 3 mm across from the one before, the rows 67 mm apart from 3 mm down.
    const auto origin = [](int i) { return std::pair{mm(3) + (i % 8) * (mm(3) + mm(32)), mm(3) + (i / 8) * mm(67)}; };
    int numbers = 0;
    for (const rv::report::Item& item : doc.pages[0].items) {
        if (item.kind != rv::report::Item::Kind::Text || item.font.size != 16) continue;
        const auto [x, y] = origin(numbers);
        EXPECT_EQ(item.text.find(std::to_string(1001 + numbers)) != std::string::npos, true) << item.text;
        EXPECT_EQ(item.rect.x, x + mm(6));
        EXPECT_EQ(item.rect.y, y + mm(15));
        EXPECT_TRUE(item.font.bold && item.font.italic);
        ++numbers;
    }
    EXPECT_EQ(numbers, 24);
    const auto [x, y] = origin(0);
    for (auto [text, top] : {std::pair{"Årsoppgjør", 27}, std::pair{"2026", 33}, std::pair{"Perm 1", 40}}) {
        const rv::report::Item* i = doc.pages[1].findText(text);
        ASSERT_NE(i, nullptr) << text;
        EXPECT_EQ(i->rect.x, x + mm(4));
        EXPECT_EQ(i->rect.y, y + mm(top));
        EXPECT_EQ(i->rect.width, mm(27));
        EXPECT_EQ(i->align, rv::report::Align::Center);
    }
    const std::string pdf = p.pdfText();
    EXPECT_TRUE(std::regex_search(pdf, std::regex("1001 +1002 +1003"))) << pdf;

    RAP.KundenrFra = RAP.KundenrTil = 1007;
    ASSERT_FALSE(run(RAPKUNDENR_ETIKETT).empty());
    ASSERT_EQ(p.document().pages.size(), 1u);
    int copies = 0;
    for (const rv::report::Item& item : p.document().pages[0].items)
        if (item.kind == rv::report::Item::Kind::Text && item.text.find("1007") != std::string::npos) ++copies;
    EXPECT_EQ(copies, 24);
}

// The print step: "E", "K", "A", "N" each its report, any other code none.
TEST_F(RapCustomerLists, ThePrintStepOfTheVariousTab) {
    registerProcedures();
    customer({.nr = 1, .name = "Fjellbakken AS", .sort = "FJELL"});
    for (auto [code, first] : {std::pair{"E", "Fjellbakken AS"}, std::pair{"K", "Klient"}, std::pair{"A", "Klient"}, std::pair{"N", "1"},
                               std::pair{"", ""}, std::pair{"Z", ""}}) {
        SCOPED_TRACE(code);
        RAP.DIVRAP_KUNDE = code;
        bool shown = false;
        const Lines l = run(KJOR_KUNDEDIVERSE, &shown);
        EXPECT_EQ(shown, *first != 0);
        if (shown) {
            EXPECT_EQ(l.front(), first);
        }
    }
}

}  // namespace
}  // namespace customer_lists
}  // namespace rvrap
