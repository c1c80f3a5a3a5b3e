// The factoring file: the export of a few journals byte for byte against a golden file written by
// hand from the record formats; the runs that must leave no file (an unwritable target, a declined
// overwrite, a value too long, a name in the data folder, a company without a format); the VAT of
// a posted line; the transfer report read back from its PDF.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "data/integrity/helpers.h"
#include "invoicing/factoring/factoring_file.h"
#include "invoicing/factoring/transfer_report.h"
#include "invoicing/records/invoice_totals.h"
#include "invoicing/tests/factoring_run.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/storage/table.h"

namespace rvfakt {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rvframe::testing::addRow;
using testing::runExport;
using testing::runProcedure;

// Reading in binary keeps the CR LF line ends in the comparison. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The parse result is dereferenced unchecked, so pass only literals that are well-formed numbers.
rv::Dec dec(const char* text) { return *rv::Dec::parse(text); }

// One row of HistFakt. An invoice of several lines repeats its customer and dates on each of them;
// `amount` is before VAT and `vat` is the line's own code.
struct Line {
    long journal, invoice, customer;
    int32_t date, due;
    const char* amount;
    const char* vat;
};

// Each test starts with an empty export folder, two companies and FACTORING filled in for journals
// 7 to 8 to company 2. The history gets its lines from the test, which then changes what it needs
// and runs the export.
class FactoringFile : public ::testing::Test {
public:
    FactoringFile() {
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(rv::report::ensureQtApplication());
        fs::create_directories(out_);
        // Lines with the code "Ja" take this rate, so the sums and the golden file depend on it.
        GLOP.F.MVAPROSENT = dec("25.00");
        company(2, "DNB Factoring", 37);
        company(3, "FinansCredit", 12);
        FACTORING = {};
        FACTORING.fromJournal = 7;
        FACTORING.toJournal = 8;
        FACTORING.company = 2;
        FACTORING.fileName = target();
    }
    void company(long id, const char* name, long client) {
        addRow(Factor, [&] {
            FAC.ID = id;
            FAC.NAVN = name;
            FAC.KLINR = client;
            // The export must leave this number alone; the golden file's test reads it back as 4.
            FAC.BUNTNR = 4;
            FAC.VISES = 1;
        });
    }
    void history(const std::vector<Line>& lines) {
        for (const Line& l : lines)
            addRow(HistFakt, [&] {
                // The counter runs on through the whole test, also past reset(), so no two lines
                // share an ID.
                HIS.ID = ++id_;
                HIS.JOURNALNR = l.journal;
                HIS.FAKTURANR = l.invoice;
                HIS.KUNDENR = l.customer;
                HIS.FAKTDATO = l.date;
                HIS.FORFALLDATO = l.due;
                HIS.BELOP = dec(l.amount);
                HIS.MVAKODE = l.vat;
            });
    }
    // Journals 7 and 8 with invoices with and without VAT, a credit note and an invoice of 0;
    // journals 5 and 9 around them. Lines are added out of key order.
    void severalJournals() {
        using rv::makeDate;
        // With VAT, journals 7 and 8 give invoice 101 = 600 + 400 = 1000.00, 102 = 1250.00, 103 =
        // -500.00, 104 = 125.00 + 14.19 = 139.19 and 105 = 200 - 200 = 0.00.
        history({
            {9, 106, 9, makeDate(1, 3, 2025), makeDate(15, 3, 2025), "50.00", "0"},
            {8, 105, 8, makeDate(28, 2, 2025), makeDate(14, 3, 2025), "200.00", "0"},
            {7, 102, 1234567, makeDate(31, 12, 2023), makeDate(14, 1, 2024), "1000.00", "250"},
            {7, 101, 42, makeDate(5, 3, 2024), makeDate(19, 3, 2024), "600.00", "0"},
            {5, 90, 1, makeDate(1, 1, 2023), makeDate(15, 1, 2023), "777.00", "0"},
            {7, 103, 42, makeDate(2, 1, 2024), makeDate(16, 1, 2024), "-400.00", "250"},
            {8, 104, 7, makeDate(1, 2, 2025), makeDate(15, 2, 2025), "100.00", "Ja"},
            {7, 101, 42, makeDate(5, 3, 2024), makeDate(19, 3, 2024), "400.00", "Nei"},
            {8, 104, 7, makeDate(1, 2, 2025), makeDate(15, 2, 2025), "12.34", "150"},
            {8, 105, 8, makeDate(28, 2, 2025), makeDate(14, 3, 2025), "-200.00", "0"},
        });
    }
    std::string target() const { return (fs::path(out_) / "fact.txt").string(); }
    // The order of a directory listing is unspecified, so compare the result only with an empty
    // list or a single name.
    std::vector<std::string> filesInOut() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out_)) names.push_back(e.path().filename().string());
        return names;
    }
    // Journals and companies as the fixture made them.
    void reset() {
        // The history must be emptied between cases: a line added by one case, such as a customer
        // number too long, would otherwise stop the next one as well.
        rvint::TableUse use{HistFakt, Factor};
        HistFakt.table().empty();
        Factor.table().empty();
        company(2, "DNB Factoring", 37);
        company(3, "FinansCredit", 12);
        // Only the file name and the company are set back, as no case changes the journal range.
        FACTORING.fileName = target();
        FACTORING.company = 2;
    }

    testing::FaktOffice office;
    // Built from `office`, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    std::string out_ = office.path("ut");
    long id_ = 0;
};

TEST_F(FactoringFile, TheJournalsGiveTheGoldenFile) {
    severalJournals();
    const auto shown = runExport();
    EXPECT_EQ(readFile(target()), readFile(std::string(FACTORING_TEST_DATA) + "/factoring_file.txt"));
    EXPECT_EQ(filesInOut(), std::vector<std::string>{"fact.txt"}) << "no temporary file stays";
    EXPECT_EQ(fs::status(target()).permissions(), fs::perms(rv::kOfficeFileMode)) << "the mode of a file the office makes";
    ASSERT_FALSE(shown.empty());
    // The completion message comes before the preview of the report, so it is the first text in
    // the list.
    EXPECT_EQ(shown.front(), "Eksport av faktura til DNB Factoring er ferdig");
    // The positive invoices give 1000.00 + 1250.00 + 139.19 = 2389.19. The credit note is summed
    // apart, and invoice 105 adds nothing to either.
    EXPECT_EQ(FACTORING.invoiceSum, dec("2389.19"));
    EXPECT_EQ(FACTORING.creditSum, dec("-500.00"));
    rvint::TableUse use{Factor};
    FAC.ID = 2;
    ASSERT_EQ(Factor.get(Factor_Fields::Key_ID), 0);
    EXPECT_EQ(FAC.BUNTNR, 4) << "the batch number is neither read nor advanced";
}

TEST_F(FactoringFile, ARangeWithoutInvoicesGivesTheBundleRecordAlone) {
    severalJournals();
    // The first range lies above the journals in the history; the second is reversed and so holds
    // none.
    for (auto [from, to] : {std::pair{20L, 30L}, std::pair{8L, 7L}}) {
        FACTORING.fromJournal = from;
        FACTORING.toJournal = to;
        // Without this the second run would meet the first one's file, and runExport answers No to
        // overwriting, so nothing new would be written.
        fs::remove(target());
        runExport();
        // Client 37 is filled with zeros to 0037 and the fixed run date 17.12.2026 becomes 171226.
        // Both sums are 13 zeros.
        std::string expected = "N54" "0037" "00" "171226" "001" "NOM" "0000000000000" "0000000000000";
        // The 47 characters above are filled with blanks to 255, and the line end comes after
        // that.
        expected += std::string(255 - expected.size(), ' ') + "\r\n";
        EXPECT_EQ(readFile(target()), expected) << from << "-" << to;
    }
}

TEST_F(FactoringFile, RunsThatFailLeaveNoFile) {
    struct Case {
        const char* what;
        // Runs after reset() and severalJournals(), so it changes a complete and valid setup in
        // one respect.
        std::function<void(FactoringFile&)> arrange;
        // The first message expected; null where only the start of the text is compared.
        const char* told;
    };
    const std::vector<Case> cases{
        {"an unwritable target", [](FactoringFile& t) { FACTORING.fileName = t.out_ + "/mangler/fact.txt"; },
         "Feil ved danning av filen, feilkode : 2"},
        {"a customer number too long",
         [](FactoringFile& t) { t.history({{8, 110, 10000000, 1, 1, "10.00", "0"}}); },
         "Faktura 110: kundenummeret 10000000 har mer enn 7 siffer. Filen er ikke dannet."},
        {"an invoice number too long", [](FactoringFile& t) { t.history({{8, 10000000, 5, 1, 1, "10.00", "0"}}); },
         "Faktura 10000000: fakturanummeret har mer enn 7 siffer. Filen er ikke dannet."},
        {"a client number too long",
         [](FactoringFile&) {
             rvint::TableUse use{Factor};
             FAC.ID = 2;
             // The row is read before it is changed, so that put() writes back the other fields as
             // they were.
             ASSERT_EQ(Factor.get(Factor_Fields::Key_ID), 0);
             FAC.KLINR = 10000;
             ASSERT_EQ(Factor.put(), 0);
         },
         "Klientnummeret 10000 hos DNB Factoring har mer enn 4 siffer. Filen er ikke dannet."},
        {"a name in the data folder", [](FactoringFile& t) { FACTORING.fileName = t.office.path("FACT.TXT"); },
         nullptr},
        {"FinansCredit", [](FactoringFile&) { FACTORING.company = 3; },
         "Kan ikke danne bunt. Format for FinansCredit er ikke definert"},
        {"a company without a format", [](FactoringFile& t) { t.company(5, "Annen", 1), FACTORING.company = 5; },
         "Ingen gyldige factoringselskaper er valgt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        severalJournals();
        c.arrange(*this);
        // The refusal must be the first message. Later ones are not compared here, as FinansCredit
        // gives more of them.
        const auto shown = runExport();
        ASSERT_FALSE(shown.empty());
        if (c.told) EXPECT_EQ(shown.front(), c.told);
        else EXPECT_EQ(shown.front().rfind("Filen kan ikke legges i datamappen", 0), 0u) << shown.front();
        EXPECT_TRUE(filesInOut().empty());
        // The data folder is looked at too, because one case names a file there and filesInOut()
        // sees the export folder alone.
        EXPECT_FALSE(fs::exists(office.path("FACT.TXT")));
        EXPECT_FALSE(FACTORING.written);
    }
}

TEST_F(FactoringFile, TheRunCountsTheLinesOfEachPassInItsWindow) {
    severalJournals();
    long lines = 0;
    {
        rvint::TableUse use{HistFakt};
        HistFakt.table().set(HistFakt_Fields::Key_JourFakt);
        while (HistFakt.table().next() == 0) lines += HIS.JOURNALNR >= 7 && HIS.JOURNALNR <= 8;
    }
    // runExport would answer the completion message at once. Here the robot is driven directly, so
    // that the window can be read while that message still waits.
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        DANN_FACTFIL();
        ended = true;
    });
    auto done = r.nextMessage();
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done.text(), "Eksport av faktura til DNB Factoring er ferdig");
    // The second pass's count of the journals' lines, under the company's name.
    auto w = r.window("Eksport av faktura til DNB Factoring", std::chrono::milliseconds(200));
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Antall poster behandlet:"), rv::format(rv::Dec(lines), "@n8"));
    done.answer(rv::ui::button::Ok);
    // At most 50 turns, so a run that does not end fails the check below instead of keeping this
    // loop going.
    for (int i = 0; i < 50 && !ended; ++i) {
        r.settle();
        const auto now = r.openWindows();
        if (std::find(now.begin(), now.end(), "Forhåndsvisning") != now.end()) r.window("Forhåndsvisning").close();
    }
    EXPECT_TRUE(ended);
    EXPECT_GT(lines, 0);
}

TEST_F(FactoringFile, FinansCreditIsToldForEachInvoiceAndGetsNoFileNoCompletionAndNoReport) {
    severalJournals();
    FACTORING.company = 3;
    // The journals' invoices, as the history holds them.
    std::set<long> invoices;
    {
        rvint::TableUse use{HistFakt};
        HistFakt.table().set(HistFakt_Fields::Key_JourFakt);
        while (HistFakt.table().next() == 0)
            if (HIS.JOURNALNR >= 7 && HIS.JOURNALNR <= 8) invoices.insert(static_cast<long>(HIS.FAKTURANR));
    }
    ASSERT_FALSE(invoices.empty());
    std::vector<std::string> expected{"Kan ikke danne bunt. Format for FinansCredit er ikke definert"};
    // One message for each invoice in each of two passes: 2 * 5 = 10 after the one about the
    // bundle. The list is compared whole, so a completion text or a "preview" would fail the test.
    expected.insert(expected.end(), 2 * invoices.size(), "Kan ikke danne poster. Format for FinansCredit er ikke definert");
    EXPECT_EQ(runExport(), expected);
    EXPECT_TRUE(filesInOut().empty());
    EXPECT_FALSE(FACTORING.written);
}

TEST_F(FactoringFile, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    severalJournals();
    { std::ofstream(target(), std::ios::binary) << "old"; }
    // The question comes before the old file is touched, and the No must leave neither new bytes
    // nor a temporary file.
    const auto shown = runExport();  // "No" to the question
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Filen " + target() + " finnes fra før.|Vil du erstatte den?");
    EXPECT_EQ(readFile(target()), "old");
    EXPECT_EQ(filesInOut(), std::vector<std::string>{"fact.txt"});
}

TEST(FactoringVat, ALineCarriesTheRateOfItsOwnCode) {
    struct Case {
        const char* code;
        const char* amount;
        const char* total;
    };
    // GLOP is shared by the tests of the program and this test has no fixture, so the rate is kept
    // here and put back at the end.
    const rv::Dec firm = GLOP.F.MVAPROSENT;
    GLOP.F.MVAPROSENT = dec("25.00");
    for (const Case& c : std::vector<Case>{{"250", "1000.00", "1250.00"},
                                           {"150", "12.34", "14.19"},    // 1.851 of VAT
                                           {"150", "-12.34", "-14.19"},  // half away from zero
                                           {"Ja", "100.00", "125.00"},   // the firm's rate, not 24
                                           {"JA", "100.00", "125.00"},
                                           {"Nei", "100.00", "100.00"},
                                           {"0", "100.00", "100.00"},
                                           {"", "100.00", "100.00"}}) {
        // Code "150" means 15 %: 12.34 + 1.851 = 14.191, rounded to 14.19. An EXPECT lets the loop
        // go on to the line that restores the rate.
        EXPECT_EQ(lineTotal(dec(c.amount), rvint::GET_MVASATS(c.code)), dec(c.total)) << c.code << " " << c.amount;
    }
    GLOP.F.MVAPROSENT = firm;
}

TEST_F(FactoringFile, TheTransferReportReadsBackFromItsPdf) {
    FACTORING.invoiceSum = dec("2389.19");
    FACTORING.creditSum = dec("-500.00");
    const std::string pdf = office.path("report.pdf");
    // The file name, date and time are passed in, so the report needs no fixed clock and no export
    // before it.
    ASSERT_TRUE(rv::report::writePdf(
        transferReport(FACTORING, "C:\\Fact\\fil.txt", rv::makeDate(17, 12, 2026), rv::makeClock(9, 41)), pdf));
    std::string text;
    // Needs pdftotext on the path. If it cannot run, the text stays empty and the searches below
    // fail. UTF-8 output is needed to find "overføringer" as it is written here.
    if (FILE* p = popen(("pdftotext -layout -enc UTF-8 '" + pdf + "' -").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
        pclose(p);
    }
    EXPECT_NE(text.find("Rapport over overføringer DNB Factoring"), std::string::npos) << text;
    for (const char* word : {"Dato", "Tid", "Sum fakturaer", "Sum kreditnotaer", "Journaler", "Filnavn", "17/12/2026",
                             "09:41", "2,389.19", "-500.00", "C:\\Fact\\fil.txt", "Side"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
}

}  // namespace
}  // namespace rvfakt
