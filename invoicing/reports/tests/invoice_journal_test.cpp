// The invoice journal and its posting summaries over two journals, checked against what the
// VismaGlobal export posts for the same lines; and the journal the window proposes. The lines
// (journal, invoice, customer, account, amount, VAT code):
//   journal 5: 101 1010 3000 100.30 "240" | 101 1010 3100 10.05 "NEI" | 101 1010 3000 0.00 "250"
//              102 1020 3000 99.99 "250"  | 102 1020 3010 33.33 "125"
//   journal 6: 103 1010 3000 12.34 "125"  | 103 1010 3100 45.67 "0"   | 104 1020 3000 0.49 "240"
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/lookups/counters.h"
#include "data/integrity/helpers.h"
#include "invoicing/reports/reports.h"
#include "invoicing/reports/tests/reports_office.h"
#include "invoicing/journal/journal.h"

namespace rvfakt::testing {
namespace {

using Lines = std::vector<std::string>;

// The amount and VAT code stay as text, so the same literal feeds both the stored row and the line
// handed to the export's posting functions.
struct Posted {
    long journal, invoice, customer, account;
    const char* amount;
    const char* vat;
};
// SetUp stores these rows and journalLines() hands them to the posting functions, so an edit here
// moves both sides of the computed comparisons. The figures written out in the tests, such as
// 124,37 and -286,86, have to be worked again by hand. New invoice and account numbers must also
// fit the patterns "10[1-4]" and "3[01][01]0" that pick out the printed lines.
const std::vector<Posted> kLines = {
    {5, 101, 1010, 3000, "100.30", "240"}, {5, 101, 1010, 3100, "10.05", "NEI"}, {5, 101, 1010, 3000, "0.00", "250"},
    {5, 102, 1020, 3000, "99.99", "250"},  {5, 102, 1020, 3010, "33.33", "125"}, {6, 103, 1010, 3000, "12.34", "125"},
    {6, 103, 1010, 3100, "45.67", "0"},    {6, 104, 1020, 3000, "0.49", "240"},
};

// Splits a printed line at " | ": "3100 | -10,05" gives two cells. The result has at least one
// cell, even for an empty line, so callers may take front() and back() without a test.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t bar; (bar = line.find(" | ", at)) != std::string::npos; at = bar + 3) out.push_back(line.substr(at, bar - at));
    out.push_back(line.substr(at));
    return out;
}

class InvoiceJournal : public ::testing::Test {
protected:
    void SetUp() override {
        customer(1010, "Fjellbakken AS");
        customer(1020, "Nordlys Regnskap");
        long id = 0;
        for (const Posted& p : kLines)
            addRow(HistFakt, [&] {
                // Ids run from 1 in the order of kLines, which is not account order: journal 5 has
                // 3000, 3100 and then 3000 again.
                HIS.ID = rv::Dec(++id);
                HIS.JOURNALNR = static_cast<int32_t>(p.journal);
                HIS.FAKTURANR = static_cast<int32_t>(p.invoice);
                HIS.KUNDENR = static_cast<int32_t>(p.customer);
                HIS.KONTO = static_cast<int32_t>(p.account);
                HIS.BELOP = dec(p.amount);
                HIS.MVAKODE = p.vat;
                HIS.REGNSKAR = "2026";
                HIS.REGNPER = "11";
                HIS.OVERFREGN = "Nei";
            });
    }
    // With account 0 the invoice totals keep their øre; with an account such as 7790 they are
    // expected in whole kroner.
    void rounding(long account) { GLOP.F.KONTOAVR = static_cast<int32_t>(account); }
    // The journal's lines as the transfer reads them.
    static std::vector<JournalLine> journalLines(long journal) {
        std::vector<JournalLine> out;
        for (const Posted& p : kLines) {
            if (p.journal != journal) continue;
            JournalLine l;
            l.journal = static_cast<int32_t>(p.journal);
            l.invoice = static_cast<int32_t>(p.invoice);
            l.customer = static_cast<int32_t>(p.customer);
            l.account = static_cast<int32_t>(p.account);
            l.amount = dec(p.amount);
            // The rate comes from the VAT code through GET_MVASATS and is not written out here, so
            // "125" has to come back as 12.5 for the figures of invoice 102 to hold.
            l.rate = rvint::GET_MVASATS(p.vat);
            out.push_back(l);
        }
        return out;
    }
    // In account order, as the ledger step reads them.
    static std::vector<JournalLine> byAccount(std::vector<JournalLine> lines) {
        // The sort brings lines of one account together: journal 5 becomes 3000 three times, then
        // 3010, then 3100. It is stable, so lines of the same account keep their order from
        // kLines.
        std::stable_sort(lines.begin(), lines.end(), [](const JournalLine& a, const JournalLine& b) { return a.account < b.account; });
        return lines;
    }
    // Runs a report over a journal range, both journals by default, and returns the lines of the
    // printed document. The check for the preview is an EXPECT because ASSERT macros cannot be
    // used in a function that returns a value.
    Lines run(void (*report)(), long from = 5, long to = 6) {
        JOURNALS.FraNr = std::to_string(from);
        JOURNALS.TilNr = std::to_string(to);
        r.start(report);
        EXPECT_TRUE(toPreview(r)) << "no preview";
        return ReportsOffice::lines(o.printed());
    }
    // The printed lines that begin with `first`, by their cells.
    static std::map<std::string, std::vector<std::string>> rowsBy(const Lines& lines, const std::regex& first) {
        // Keyed by the first cell, so a later line with the same first cell replaces an earlier
        // one. The pattern must match the whole cell and should pick lines whose first cell is
        // unique.
        std::map<std::string, std::vector<std::string>> out;
        for (const std::string& l : lines) {
            std::vector<std::string> c = cells(l);
            if (std::regex_match(c.front(), first)) out[c.front()] = c;
        }
        return out;
    }

    ReportsOffice o;
    rv::ui::Robot r;
};

TEST_F(InvoiceJournal, EachInvoiceTotalIsTheCustomerPostingOfTheExportWithAndWithoutRounding) {
    const JournalFormat* visma = journalFormat("VismaGlobal");
    ASSERT_NE(visma, nullptr);
    for (long account : {0L, 7790L}) {
        SCOPED_TRACE(account);
        rounding(account);
        const Lines lines = run(FAKTJOURNAL_RAPP);
        const auto invoices = rowsBy(lines, std::regex("10[1-4]"));
        // The count is asserted first because the at() calls below throw for an invoice that was
        // not printed.
        ASSERT_EQ(invoices.size(), 4u) << ::testing::PrintToString(lines);
        rv::Dec roundingSum;
        for (long journal : {5L, 6L}) {
            rv::Dec journalTotal;
            for (const Posting& p : customerPostings(visma->rules, journalLines(journal), account)) {
                // The printed total already has the rounding in it, so only the other postings are
                // compared with it.
                if (p.kind == Posting::Rounding) continue;
                const auto& c = invoices.at(std::to_string(p.line.invoice));
                EXPECT_EQ(dec(c.back().c_str()), p.amount) << p.line.invoice << ": " << c.back();
                journalTotal += p.amount;
            }
            for (const std::string& l : lines) {
                // The " |" after the number makes the whole journal number match. With rounding,
                // invoices of 134.00 and 162.00 make the total of journal 5 296.00.
                if (l.rfind("Totalt for journal nr : | " + std::to_string(journal) + " |", 0) == 0) {
                    EXPECT_EQ(dec(cells(l).back().c_str()), journalTotal) << l;
                }
            }
        }
        // Invoice 101: 100.30 at 24 % is 124.37 (124.372), 10.05 free, the 0.00 line adds nothing.
        const auto& first = invoices.at("101");
        // Cells 3, 4 and 5 are the gross of the lines with VAT, the VAT-free amount and the
        // rounding; the last cell is the invoice total.
        EXPECT_EQ(first[3], "124,37");
        EXPECT_EQ(first[4], "10,05");
        // 124.37 + 10.05 = 134.42, and the nearest whole krone is 134, which leaves -0.42.
        EXPECT_EQ(first[5], account ? "-0,42" : "0,00");
        EXPECT_EQ(first.back(), account ? "134,00" : "134,42");
        // 33.33 at 12.5 % (not 12) is 37.50 (37.49625): 99.99 at 25 % 124.99, together 162.49.
        EXPECT_EQ(invoices.at("102")[3], "162,49");
        // 162.49 goes down to 162, a rounding of -0.49.
        EXPECT_EQ(invoices.at("102").back(), account ? "162,00" : "162,49");
    }
    // The document is that of the last pass, with account 7790, hence the -0.42. The dots in the
    // patterns match any character, so a decimal comma fits too.
    const std::string pdf = o.pdfText(o.printed());
    for (const char* expected : {"Fakturajournal 5", "101 +1010 +Fjellbakken AS +124.37 +10.05 +-0.42 +134.00",
                                 "Totalt for journal nr : +6", "Side :"})
        EXPECT_TRUE(std::regex_search(pdf, std::regex(expected))) << expected << "\n" << pdf;
}

TEST_F(InvoiceJournal, TheSummariesPerAccountAreTheLedgerPostingsOfEachJournal) {
    const JournalFormat* visma = journalFormat("VismaGlobal");
    rounding(7790);
    for (bool perAccount : {true, false}) {
        SCOPED_TRACE(perAccount);
        JOURNALS.MELLOMSUM = perAccount;
        const Lines lines = run(perAccount ? KONTERINGSUM_RAPP : KONTERING_RAPP);
        // Per journal, in print order: each account line's two amounts (both signs reversed) add up
        // to that account's ledger posting.
        std::vector<std::string> printed, expected;
        for (const std::string& l : lines) {
            std::vector<std::string> c = cells(l);
            // The summary per account has the account in its first cell, the other one in its
            // second. The size test comes first so that headings with fewer cells are never
            // indexed. The pattern also passes over any line for the rounding account 7790.
            if (c.size() < 3 || !std::regex_match(c[perAccount ? 0 : 1], std::regex("3[01][01]0"))) continue;
            const rv::Dec sum = dec(c[c.size() - 2].c_str()) + dec(c.back().c_str());
            printed.push_back(c[perAccount ? 0 : 1] + " " + sum.toString());
        }
        for (long journal : {5L, 6L})
            for (const Posting& p : ledgerPostings(visma->rules, byAccount(journalLines(journal))))
                expected.push_back(std::to_string(p.line.account) + " " + p.amount.toString());
        // Comparing the whole lists also catches a missing, repeated or misplaced account line,
        // not just a wrong amount.
        EXPECT_EQ(printed, expected) << ::testing::PrintToString(lines);
    }
    // The journal's line to the ledger: the gross of journal 5 with the sign reversed.
    const Lines lines = run(KONTERINGSUM_RAPP, 5, 5);
    // 124.37 + 162.49 = 286.86 is the gross with VAT, and 10.05 is the free amount. The invoice
    // roundings are not in these sums, although a rounding account is set.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Totalt til reskontro : | -286,86 | -10,05"), lines.end())
        << ::testing::PrintToString(lines);
}

TEST_F(InvoiceJournal, AnEmptyOrTurnedRangePrintsNothing) {
    // The first range lies past the last journal, 6; the second names two journals that exist, but
    // from is greater than to.
    for (auto [from, to] : std::vector<std::pair<long, long>>{{7, 9}, {6, 5}}) {
        JOURNALS.FraNr = std::to_string(from);
        JOURNALS.TilNr = std::to_string(to);
        r.start(FAKTJOURNAL_RAPP);
        // The run is settled before looking, so a missing preview means that none came, not that
        // it was still on its way.
        r.settle();
        EXPECT_FALSE(r.window("Forhåndsvisning", std::chrono::milliseconds(300)).ok());
        EXPECT_TRUE(o.printer.jobs().empty());
    }
}

// What the window proposes: the person's own series, the company's journal counter, or the firm
// record's last journal; both range fields take it.
TEST_F(InvoiceJournal, TheWindowProposesTheLastJournalProduced) {
    addPerson(12, "Kari Nordmann", "KN");
    {
        rvint::TableUse use{ANSKART, Opplysn};
        ANS.ANSATTNR = 12;
        // The row is read by its key before the put, so only the journal number changes in it.
        ASSERT_EQ(ANSKART.get(ANSKART_Fields::ANSATT_KEY), 0);
        ANS.ANSJNR = 41;
        ASSERT_EQ(ANSKART.put(), 0);
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.SISTEJOURNALNR = 17;
        ASSERT_EQ(Opplysn.put(), 0);
    }
    addRow(SysCount, [] {
        SYC.ID = 1;
        SYC.CTYPE = rvlookup::counter::Journal;
        SYC.CCN_ID = 3;
        SYC.IDCOUNT = rv::Dec(23);
    });
    FAKT.FaktPersonNr = "12";
    struct Case {
        const char* series;
        const char* companies;
        long company;
        const char* proposed;
    };
    // The three sources hold different numbers, 41, 23 and 17, so the proposed value tells which
    // one was used. The last case names company 3, which has a counter row, yet without a register
    // the firm record's 17 must win.
    const std::vector<Case> cases = {
        {"1", "", 0, "41"},       // one series per employee
        {"0", "CCNNG", 3, "23"},  // the company's counter
        {"0", "CCNNG", 4, "17"},  // no counter row for the company: the firm record's
        {"0", "", 3, "17"},       // no company register
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        GLOP.F.ANSATTSERIE = c.series;
        GLO.CCN_Filename = c.companies;
        FAKT.CCN_ID = static_cast<int32_t>(c.company);
        r.start(FAKTJOURNALWIN);
        auto w = r.window("Utskrift av fakturajournal....");
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(JOURNALS.FraNr.clip(), c.proposed);
        EXPECT_EQ(JOURNALS.TilNr.clip(), c.proposed);
        // The window is closed and the run settled before the next case starts the same window
        // again.
        w.close();
        r.settle();
    }
}

// "&Journal" prints the journal, "&Kontering" the summary "Kun sum pr. konto" asks for.
TEST_F(InvoiceJournal, TheButtonsPrintTheJournalOrTheSummaryAsTheCheckSays) {
    {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.SISTEJOURNALNR = 6;
        ASSERT_EQ(Opplysn.put(), 0);
    }
    // With no employee series and no company register the window proposes the firm record's
    // journal, 6. The texts looked for must therefore come from journal 6: invoice 103, and
    // account 3100 with its 45.67.
    GLOP.F.ANSATTSERIE = "0";
    GLO.CCN_Filename = "";
    struct Case {
        const char* button;
        bool perAccount;
        const char* has;
    };
    // The summary per account begins its lines with the account; the other is known by its
    // heading, which has "Avd." before "Konto".
    for (const Case& c : std::vector<Case>{{"&Journal", false, "103 | 1010 |"}, {"&Kontering", true, "3100 |"},
                                           {"&Kontering", false, "Avd. | Konto |"}}) {
        SCOPED_TRACE(std::string(c.button) + (c.perAccount ? " per account" : ""));
        JOURNALS.MELLOMSUM = c.perAccount;
        r.start(FAKTJOURNALWIN);
        auto w = r.window("Utskrift av fakturajournal....");
        ASSERT_TRUE(w.ok());
        w.press(c.button);
        ASSERT_TRUE(toPreview(r));
        const Lines lines = ReportsOffice::lines(o.printed());
        bool found = false;
        for (const std::string& l : lines) found = found || l.find(c.has) != std::string::npos;
        EXPECT_TRUE(found) << ::testing::PrintToString(lines);
        w.close();
        r.settle();
    }
}

}  // namespace
}  // namespace rvfakt::testing
