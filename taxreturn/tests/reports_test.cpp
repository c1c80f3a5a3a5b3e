// The tax-return reports: the shares and their rounding, the year by municipality for each
// selection (a municipality missing from the register, all finished, none finished), the fixed
// data over two customers, the status report (rows, none, a cancelled count) and the window.

#include "taxreturn/taxreturn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/headless.h"
#include "taxreturn/register.h"
#include "taxreturn/tests/taxreturn_office.h"

namespace rvselv {
namespace {

using namespace rvdb;
using rv::report::testing::Printed;
using rv::ui::Robot;
using V = std::vector<std::string>;

void addYearRow(long id, long year, long customer, int municipality, const std::string& number, const std::string& name, int finished,
                long postal = 150, const char* kind = "Pers.nær") {
    rvframe::testing::addRow(Seaarkart, [&] {
        SEAA.ID = id;
        SEAA.AAR = static_cast<int32_t>(year);
        SEAA.KUNDENR = static_cast<int32_t>(customer);
        SEAA.SKKOMM = municipality;
        SEAA.PNR = number;
        SEAA.NAVN = name;
        SEAA.ADRESSE = "Storgata 1";
        SEAA.POSTNR = static_cast<int32_t>(postal);
        SEAA.POSTSTED = "OSLO";
        SEAA.TYPE = kind;
        SEAA.FRIST = rv::makeDate(30, 4, 2026);
        SEAA.FERDIG = finished;
    });
}

// A share as the reports print it.
std::string shown(const rv::Dec& share) {
    std::string s = rv::format(share, "@n6.2");
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

bool has(const V& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

class Reports : public testing::TaxOffice {
protected:
    void SetUp() override {
        TaxOffice::SetUp();
        registerProcedures();
        // Customer 100 is responsible 1's; 300 has none (0), and customer 900 does not exist.
        rvint::TableUse use{KUNKART};
        KUN.KUNDENUMMER = 100;
        ASSERT_EQ(KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY), 0);
        KUN.KUNANSVAR = 1;
        ASSERT_EQ(KUNKART.table().put(), 0);
    }
    // The report a run on the robot's thread makes, printed from its preview; empty when none came.
    V report(const std::function<void()>& run) {
        r.start(run);
        if (!printed.print(r)) return {};
        return printed.lines();
    }
    Printed printed;
    Robot r;
};

// Half away from zero to two places; the finished share is 100 minus the not-finished one, so
// the two always add up to 100.00.
TEST_F(Reports, TheSharesAndTheirRounding) {
    const struct Case {
        int open, total;
        const char* openShare;
        const char* doneShare;
    } cases[] = {{3, 4, "75.00", "25.00"}, {1, 3, "33.33", "66.67"}, {2, 3, "66.67", "33.33"}, {1, 6, "16.67", "83.33"},
                 {0, 5, "0.00", "100.00"}, {5, 5, "100.00", "0.00"}, {1, 8, "12.50", "87.50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + " of " + std::to_string(c.total));
        ShareCounts s;
        for (int i = 0; i < c.total; ++i) s.add(i >= c.open);
        EXPECT_EQ(s.total, c.total);
        EXPECT_EQ(s.open, c.open);
        EXPECT_EQ(shown(s.openShare), c.openShare);
        EXPECT_EQ(shown(s.doneShare), c.doneShare);
        EXPECT_EQ(shown(s.totalShare), "100.00");
    }
    EXPECT_EQ(shown(notFinishedShare(0, 0)), "0.00");
    // More rows than 16 bits hold.
    ShareCounts many;
    for (int i = 0; i < 40000; ++i) many.add(i % 4 == 0);
    EXPECT_EQ(many.total, 40000);
    EXPECT_EQ(shown(many.openShare), "75.00");
}

// The address line: the postal number in four digits, cut to 50 characters.
TEST_F(Reports, TheAddressLine) {
    SEAA.ADRESSE = "Storgata 1";
    SEAA.POSTNR = 150;
    SEAA.POSTSTED = "OSLO";
    EXPECT_EQ(addressLine(), "Storgata 1   0150 OSLO");
    SEAA.ADRESSE = std::string(40, 'A');
    SEAA.POSTNR = 5003;
    SEAA.POSTSTED = "BERGEN";
    EXPECT_EQ(addressLine(), std::string(40, 'A') + "   5003 BE");
}

// A year by municipality: a group per municipality (one missing from the register with an empty
// name), "Ja"/"Nei", the counts and shares of each municipality for "A", "F" and "K".
TEST_F(Reports, AYearByMunicipalityForEachSelection) {
    addYearRow(1, 2025, 100, 301, "111", "Kari", rv::makeDate(1, 4, 2026));
    addYearRow(2, 2025, 100, 301, "222", "Per", 0);
    addYearRow(3, 2025, 300, 301, "333", "Ola", 0);
    addYearRow(4, 2025, 100, 777, "444", "Ukjent", rv::makeDate(2, 4, 2026));
    addYearRow(5, 2025, 900, 1201, "555", "Ingen kunde", 0);  // responsible 0: outside 1..9999
    addYearRow(6, 2024, 100, 301, "666", "Fjorår", 0);
    const struct Case {
        const char* finished;
        const char* chosen;
        V lines;   // lines that must be there
        V absent;  // and ones that must not
    } cases[] = {
        {"A", "Alle - Alle",
         {"111 | Kari | Storgata 1   0150 OSLO | Ja | 30.04.2026", "222 | Per | Storgata 1   0150 OSLO | Nei | 30.04.2026",
          "Totalt selvangivelser i utvalg : | 2 | 100,00", "Ferdige selvangivelser i utvalg : | 1 | 50,00",
          "Ikke ferdige selvangivelser  i utvalg : | 1 | 50,00", "Skattekommune : | 301 | Oslo", "Skattekommune : | 777",
          "Ferdige selvangivelser i utvalg : | 1 | 100,00"},
         {"Ola", "Ingen kunde", "Fjorår"}},  // responsible 0 (customer 300, a missing one), another year
        {"F", "Alle - Ikke ferdige",
         {"Ikke ferdige selvangivelser  i utvalg : | 1 | 100,00", "Ferdige selvangivelser i utvalg : | 0 | 0,00"},
         {"Skattekommune : | 777"}},
        {"K", "Alle - Ferdige",
         {"Ferdige selvangivelser i utvalg : | 1 | 100,00", "Ikke ferdige selvangivelser  i utvalg : | 0 | 0,00", "Skattekommune : | 777"},
         {"222 |"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finished);
        ReportValues v;
        v.year = 2025;
        v.finished = c.finished;
        const V lines = report([v] { RAPSAAR(v); });
        ASSERT_FALSE(lines.empty()) << "a report";
        EXPECT_TRUE(has(lines, "Testkontoret AS"));
        EXPECT_TRUE(has(lines, "Oversikt selvangivelser | 2025"));
        EXPECT_TRUE(has(lines, "Utvalg : | " + std::string(c.chosen) + " | Kjøredato : | " + rv::format(rv::Dec(rv::today()), "@d6.")));
        for (const std::string& l : c.lines) EXPECT_TRUE(has(lines, l)) << l;
        for (const std::string& a : c.absent)
            for (const std::string& l : lines) EXPECT_EQ(l.find(a), std::string::npos) << l;
    }
    // The same rows as a PDF.
    const std::string pdf = printed.pdfText();
    EXPECT_NE(pdf.find("Oversikt selvangivelser"), std::string::npos);
    EXPECT_NE(pdf.find("Storgata 1 0150 OSLO"), std::string::npos) << pdf;
    // A selection nothing passes opens no report.
    ReportValues none;
    none.year = 2030;
    EXPECT_TRUE(report([none] { RAPSAAR(none); }).empty());
}

// The fixed data: a group per customer (number and name), two lines a taxpayer, "Side 1".
TEST_F(Reports, TheFixedDataOverTwoCustomers) {
    testing::addTaxpayer(1, 100, "111", "Kari");
    testing::addTaxpayer(2, 300, "333", "Ola", 1201);
    testing::addTaxpayer(3, 100, "112", "Kari jr");
    ReportValues v;
    v.responsibleFrom = 0;  // customer 300 has none
    const V lines = report([v] { RAPFASTESA(v); });
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(has(lines, "Oversikt faste selvangivelser | Kjøredato: | " + rv::format(rv::Dec(rv::today()), "@d6.")));
    EXPECT_TRUE(has(lines, "Kunde | Navn | Personnummer | Adresse"));
    EXPECT_TRUE(has(lines, "Aktiv AS"));
    EXPECT_TRUE(has(lines, "Tredje AS"));
    const auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    EXPECT_LT(at("Aktiv AS"), at("Kari | 111"));
    EXPECT_LT(at("Kari | 111"), at("Kari jr | 112"));
    EXPECT_LT(at("Kari jr | 112"), at("Tredje AS"));
    EXPECT_TRUE(has(lines, "150 | OSLO | Pers.nær | 301"));
    EXPECT_TRUE(has(lines, "Side 1"));
    const std::string pdf = printed.pdfText();
    EXPECT_NE(pdf.find("Tredje AS"), std::string::npos) << pdf;
    // The default responsible range leaves customer 300 out.
    const V defaults = report([] { RAPFASTESA(ReportValues{}); });
    EXPECT_FALSE(has(defaults, "Tredje AS"));
    EXPECT_TRUE(has(defaults, "Aktiv AS"));
}

// The status report: the counts and shares at their places, a year without rows "0.00", and a
// cancelled count opens no report.
TEST_F(Reports, TheStatusReport) {
    addYearRow(1, 2025, 100, 301, "111", "Kari", rv::makeDate(1, 4, 2026));
    for (long id = 2; id <= 4; ++id) addYearRow(id, 2025, 100, 301, std::to_string(id), "Åpen", 0);
    const struct Case {
        int year;
        V lines;
    } cases[] = {
        {2025,
         {"Testkontoret AS | 2025", "Antall | %", "Totale  selvangivelser : | 4 | 100.00", "Gjenstående selvangivelser : | 3 | 75.00",
          "Ferdige selvangivelser : | 1 | 25.00"}},
        {2019,
         {"Testkontoret AS | 2019", "Antall | %", "Totale  selvangivelser : | 0 | 0.00", "Gjenstående selvangivelser : | 0 | 0.00",
          "Ferdige selvangivelser : | 0 | 0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        // The count's progress window (it closes at once when the year has no rows).
        r.start([y = c.year] { BEREGNSA(y); });
        r.settle();
        if (r.window("Processing Records", std::chrono::milliseconds(300)).ok()) r.advanceClock(100000);
        ASSERT_TRUE(printed.print(r));
        EXPECT_EQ(printed.lines(), c.lines);
    }
    // The positions: the firm name at 300, 300 and the per cent of the first line at 2200.
    const auto& page = printed.document().pages.at(0);
    bool firm = false;
    for (const auto& i : page.items)
        if (i.text == "Testkontoret AS") firm = i.rect.x == 300 && i.rect.y == 300;
    EXPECT_TRUE(firm);
    EXPECT_NE(printed.pdfText().find("Gjenstående selvangivelser"), std::string::npos);
    // "Avbryt" in the count: no report.
    const size_t jobs = printed.jobs();
    r.start([] { BEREGNSA(2025); });
    auto p = r.window("Processing Records");
    ASSERT_TRUE(p.ok()) << r.lastError();
    p.press("Avbryt");
    r.settle();
    EXPECT_FALSE(r.window("Genererer rapport", std::chrono::milliseconds(300)).ok());
    EXPECT_EQ(printed.jobs(), jobs);
}

// The window: the defaults, the values shared between the tabs, each "&Skriv" the tab's report.
TEST_F(Reports, TheWindow) {
    addYearRow(1, rv::yearOf(rv::today()) - 1, 100, 301, "111", "Kari", 0);
    r.start(RAPSAWIN);
    auto w = r.window("Rapporter");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Kundenr :").find_first_not_of(' '), w.shown("Kundenr :").size() - 1);
    EXPECT_EQ(w.shown("Kundenr :").back(), '1');
    w.type("Kommune:", "300");
    w.chooseTab("S/A - 20..");
    EXPECT_EQ(w.shown("År :"), std::to_string(rv::yearOf(rv::today()) - 1));
    w.press("&Skriv");
    ASSERT_TRUE(printed.print(r));
    EXPECT_TRUE(has(printed.lines(), "Skattekommune : | 301 | Oslo"));
    w.chooseTab("Total antall");
    w.press("&Skriv");
    auto p = r.window("Processing Records");
    ASSERT_TRUE(p.ok()) << r.lastError();
    r.advanceClock(100000);
    ASSERT_TRUE(printed.print(r));
    EXPECT_TRUE(has(printed.lines(), "Totale  selvangivelser : | 1 | 100.00"));
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvselv
