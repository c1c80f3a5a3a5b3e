// The invoice copy and the invoice inquiry list over posted lines: the copy's summary (computed as
// the invoice is: the exact VAT rate, the invoice's sum rounded), its column hides, its firm
// heading, one page group per invoice with the summary at the foot of its last page; the inquiry's
// row test and sums.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "invoicing/reports/reports.h"
#include "invoicing/reports/tests/reports_office.h"

namespace rvfakt::testing {
namespace {

using Lines = std::vector<std::string>;

struct Line {
    long invoice, customer;
    const char* amount;
    const char* vat = "JA";
    const char* type = "";
    const char* period = "11";
    const char* year = "2026";
    long item = 0;
    const char* quantity = "1.00";
};

bool has(const Lines& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class InvoiceCopy : public ::testing::Test {
protected:
    void SetUp() override {
        customer(1010, "Fjellbakken AS");
        customer(1020, "Nordlys Regnskap");
        addRow(VAREKART, [] {
            VAR.VARENR = rv::Dec(7);
            VAR.VARENAVN = "Rådgivning";
            VAR.BENEVN = "timer";
        });
        GLOP.F.ADR1 = "Storgata 1";
        GLOP.F.PNR = "0150";
        GLOP.F.PSTED = "OSLO";
        GLOP.F.KONTOAVR = 0;
        GLOP.F.MVAPROSENT = 24;  // the rate of the "JA" lines
    }
    void add(const Line& l) {
        addRow(HistFakt, [&] {
            HIS.ID = rv::Dec(++id_);
            HIS.FAKTURANR = static_cast<int32_t>(l.invoice);
            HIS.KUNDENR = static_cast<int32_t>(l.customer);
            HIS.KUNDENAVN = l.customer == 1010 ? "Fjellbakken AS" : "Nordlys Regnskap";
            HIS.BELOP = dec(l.amount);
            HIS.MVAKODE = l.vat;
            HIS.TYPE = l.type;
            HIS.REGNPER = l.period;
            HIS.REGNSKAR = l.year;
            HIS.JOURNALNR = 3;
            HIS.VARENR = rv::Dec(l.item);
            HIS.ANTALL = dec(l.quantity);
            HIS.BESKRIVELSE = "Linje " + std::to_string(id_);
        });
    }
    Lines copies(long from, long to) {
        REPORT.FraFakt = static_cast<int32_t>(from);
        REPORT.TilFakt = static_cast<int32_t>(to);
        r.start(RAPFAKTKOPI);
        EXPECT_TRUE(toPreview(r)) << "no preview";
        return ReportsOffice::lines(o.printed());
    }

    ReportsOffice o;
    rv::ui::Robot r;
    long id_ = 0;
};

TEST_F(InvoiceCopy, TheSummaryIsTheInvoicesOwnWithTheExactRateAndTheSumRounded) {
    struct Case {
        const char* name;
        long roundingAccount;
        std::vector<Line> lines;
        const char* headings;
        const char* values;
        const char* rate;  // the line's VAT column
    };
    const std::vector<Case> cases = {
        {"24 % and a free line, no rounding", 0, {{1, 1010, "100.00"}, {1, 1010, "50.00", "NEI"}},
         "Avg.fritt | Avg.pliktig | Mva | Totalt", "50.00 | 100.00 | 24.00 | 174.00", "24,00"},
        // Line by line this was 248.00 and -0.74; the invoice's sum 248.74 rounds to 249.00.
        {"two lines with øre, rounding", 7790, {{1, 1010, "100.30"}, {1, 1010, "100.30"}},
         "Avg.fritt | Avg.pliktig | Mva | Avrund. | Totalt", "0.00 | 200.60 | 48.14 | 0.26 | 249.00", "24,00"},
        // 12.5 % is 12.5 %, not 12.
        {"a rate with a fraction", 0, {{1, 1010, "100.00", "125"}}, "Avg.fritt | Avg.pliktig | Mva | Totalt",
         "0.00 | 100.00 | 12.50 | 112.50", "12,50"},
        {"code 111", 0, {{1, 1010, "100.00", "111"}}, "Avg.fritt | Avg.pliktig | Mva | Totalt", "0.00 | 100.00 | 11.10 | 111.10",
         "11,10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            rvint::TableUse use{HistFakt};
            HistFakt.table().empty();
        }
        GLOP.F.KONTOAVR = static_cast<int32_t>(c.roundingAccount);
        for (const Line& l : c.lines) add(l);
        const Lines lines = copies(1, 1);
        EXPECT_TRUE(has(lines, c.headings)) << ::testing::PrintToString(lines);
        EXPECT_TRUE(has(lines, c.values)) << ::testing::PrintToString(lines);
        EXPECT_TRUE(has(lines, c.rate)) << ::testing::PrintToString(lines);
    }
}

TEST_F(InvoiceCopy, TheHeadingTheTypeAndTheUnitColumns) {
    add({4, 1020, "100.00", "250", "A", "11", "2026", 7, "2.50"});
    for (int units : {0, 1}) {
        SCOPED_TRACE(units);
        REPORT.JA_NEI = static_cast<uint8_t>(units);
        const Lines lines = copies(4, 4);
        EXPECT_TRUE(has(lines, "0150 | OSLO")) << ::testing::PrintToString(lines);  // the postcode as text
        EXPECT_TRUE(has(lines, "Akontofaktura"));
        EXPECT_EQ(has(lines, "timer | 2.50"), units == 1) << ::testing::PrintToString(lines);
        EXPECT_TRUE(has(lines, "Linje 1")) << ::testing::PrintToString(lines);
    }
}

// Invoice 1 takes two pages: its summary stands at the foot of page 2; invoice 2 starts page 3,
// and the page numbers run on.
TEST_F(InvoiceCopy, EachInvoiceIsAPageGroupWithItsSummaryAtTheFootOfItsLastPage) {
    for (int i = 0; i < 45; ++i) add({1, 1010, "10.00"});
    add({2, 1020, "20.00"});
    copies(1, 2);
    const rv::report::Document& doc = o.printed();
    ASSERT_EQ(doc.pages.size(), 3u);
    std::vector<int> summaries;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const rv::report::Item* totalt = doc.pages[p].findText("Totalt");
        if (totalt) {
            summaries.push_back(static_cast<int>(p) + 1);
            EXPECT_GT(totalt->rect.y, 10000) << "page " << p + 1;  // at the foot, not after the last line
        }
        EXPECT_TRUE(std::regex_match(doc.pages[p].texts().back(), std::regex("Side +" + std::to_string(p + 1))))  // numbers run on
            << doc.pages[p].texts().back();
    }
    EXPECT_EQ(summaries, (std::vector<int>{2, 3}));
    EXPECT_NE(doc.pages[0].findText("Fakturakopi"), nullptr);
    EXPECT_EQ(doc.pages[1].findText("Fakturakopi"), nullptr);  // the heading is the invoice's first page's
    EXPECT_NE(doc.pages[2].findText("Nordlys Regnskap"), nullptr);
    const std::string pdf = o.pdfText(doc);
    for (const char* expected : {"0.00 +450.00 +108.00 +558.00", "0.00 +20.00 +4.80 +24.80", "Side +3"})
        EXPECT_TRUE(std::regex_search(pdf, std::regex(expected))) << expected << "\n" << pdf;
}

// The inquiry: the customer range by the view, invoice numbers, period and year (as numbers) and
// the type by the row test; a line per invoice with its sum, the customer's and the run's.
TEST_F(InvoiceCopy, TheInquiryListsTheInvoicesItsRowTestKeepsWithTheirSums) {
    add({10, 1010, "100.00", "JA", ""});
    add({10, 1010, "50.00", "NEI", ""});
    add({11, 1010, "30.00", "JA", "A", "02"});
    add({12, 1010, "40.00", "JA", "X", "12"});
    add({13, 1010, "70.00", "JA", "", "13"});          // period 13: outside 1-12
    add({14, 1020, "25.00", "JA", "V", "01", "2025"});  // another year
    add({15, 1020, "15.00", "JA", "R", "05"});
    REPORT.FraPeriode = 1;
    REPORT.TilPeriode = 12;
    REPORT.FraAar = rv::Dec(2026);
    REPORT.TilAar = rv::Dec(2026);
    REPORT.FraFakt = 1;
    REPORT.TilFakt = 999999;
    struct Case {
        const char* type;
        Lines expected;  // the invoice lines and the sums
    };
    const std::vector<Case> cases = {
        {"B",
         {"10 | 3 | Vanlig | 150.00", "11 | 3 | 2 | 2026 | Akonto | 30.00", "12 | 3 | 12 | 2026 | 40.00", "Totalt  : | 220.00",
          "15 | 3 | 5 | 2026 | Akonto avreg | 15.00", "Totalt  : | 15.00", "Alle : | 235.00"}},
        {"A", {"11 | 3 | 2 | 2026 | Akonto | 30.00", "Totalt  : | 30.00", "Alle : | 30.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        REPORT.FaktType = c.type;
        r.start(RAPFORESPFAKT);
        ASSERT_TRUE(toPreview(r));
        Lines got;
        for (const std::string& l : ReportsOffice::lines(o.printed()))
            if (std::regex_search(l, std::regex("^1[0-9] \\| 3 \\||^Totalt|^Alle"))) got.push_back(l);
        // The invoice line carries its date and period: the first one's period is "11", shown as 11.
        for (std::string& l : got) l = std::regex_replace(l, std::regex(" \\| 11 \\| 2026"), "");
        EXPECT_EQ(got, c.expected) << ::testing::PrintToString(ReportsOffice::lines(o.printed()));
    }
}

}  // namespace
}  // namespace rvfakt::testing
