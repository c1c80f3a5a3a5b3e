// The factoring files against golden files: an invoice, a credit note, a person number with its
// leading zero, "€" and ";" in the customer's texts, an empty range; a missing customer and an
// unknown company stop the run and leave the old files; a run killed at any step of its files
// leaves them all old or all new, and the next run writes them.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/settings_rows.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/ui/headless.h"
#include "transfer/factoring.h"
#include "transfer/program.h"

namespace rvtm {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rvframe::testing::Office;

// Reads in binary, so the CRLF line ends and the encoded bytes are compared exactly as they lie on
// disk. A file that can't be opened gives an empty text, not an error.
std::string factoringFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
std::string factoringGolden(const std::string& name) { return factoringFile(std::string(TRANSFER_TEST_DATA) + "/" + name); }

// The amounts are kept as texts and parsed into decimals, so a value such as 333.33 reaches the
// row exactly, without a detour through a binary floating-point number.
struct HisLine {
    long invoice, customer;
    int32_t date, due;
    long item;
    const char* text;
    const char* quantity;
    const char* rate;
    const char* amount;
    const char* vat;
};

// Each test gets a fixture of its own with two customers and four invoice lines, which make up the
// three invoices 5001 to 5003. The tests call the export directly or through its window and
// compare the files in the folder.
class Factoring : public ::testing::Test {
protected:
    void SetUp() override {
        folder = office.path("factoring");
        ASSERT_TRUE(rv::makeFolder(folder));
        GLO.Bekunde = "Kunde";
        GLOP.F.MVAPROSENT = 25;
        onThread([] {
            rvint::TableUse use{KUNKART, HistFakt};
            auto customer = [](long nr, const char* name, const char* org, const char* person) {
                // The record is cleared first, so that no field of the customer added before is
                // carried into this one.
                KUNKART.clearRecord();
                KUN.KUNDENUMMER = static_cast<int32_t>(nr);
                KUN.KUNDENAVN = name;
                KUN.KUNADR1 = "Storgata 1; 2. etg";
                KUN.KUNPOSTNR = "0150";
                KUN.KUNPOSSTED = "OSLO";
                KUN.KUNDLTLF = "22334455";
                KUN.KUNFORETAK = org;
                KUN.KUNPERSNR = person;
                // A fatal assertion returns from this lambda only. The failure is recorded, but
                // the set-up goes on with the next row.
                ASSERT_EQ(KUNKART.add(), 0);
            };
            // The texts hold characters that mean something in the files: "&" in XML, ";" between
            // the fields of a line, and "€", which iso-8859-1 lacks. This customer has only an
            // organisation number, the next one only a person number that begins with a zero.
            customer(1001, "Berg & Sønn; Euro € AS", "912345678", "");
            customer(1002, "Ola Hansen", "", "01020312345");
            // Invoice 5001 has two lines and the others one each. The amount is quantity times
            // rate, as 2.5 x 1000 = 2500, and the credit note is negative in both quantity and
            // amount: -1 x 333.33 = -333.33.
            const HisLine lines[] = {
                {5001, 1001, rv::makeDate(15, 3, 2026), rv::makeDate(29, 3, 2026), 10, "Regnskap mars", "2.5", "1000", "2500", "250"},
                {5001, 1001, rv::makeDate(15, 3, 2026), rv::makeDate(29, 3, 2026), 20, "Porto; gebyr", "1", "0.4", "0.4", "JA"},
                {5002, 1002, rv::makeDate(16, 3, 2026), rv::makeDate(30, 3, 2026), 10, "Kreditnota", "-1", "333.33", "-333.33", "250"},
                {5003, 1001, rv::makeDate(17, 3, 2026), rv::makeDate(31, 3, 2026), 30, "Fritatt", "1", "99.5", "99.5", "0"},
            };
            // The lines get the ids 1 to 4; a test that adds a line of its own must choose another
            // id.
            int id = 0;
            for (const HisLine& l : lines) {
                HistFakt.clearRecord();
                HIS.ID = ++id;
                HIS.FAKTURANR = static_cast<int32_t>(l.invoice);
                HIS.KUNDENR = static_cast<int32_t>(l.customer);
                HIS.FAKTDATO = l.date;
                HIS.FORFALLDATO = l.due;
                HIS.VARENR = l.item;
                HIS.BESKRIVELSE = l.text;
                // The parsed result is used without a check, so the number texts in the table must
                // be valid decimals.
                HIS.ANTALL = *rv::Dec::parse(l.quantity);
                HIS.SATS = *rv::Dec::parse(l.rate);
                HIS.BELOP = *rv::Dec::parse(l.amount);
                HIS.MVAKODE = l.vat;
                ASSERT_EQ(HistFakt.add(), 0);
            }
        });
    }
    // Runs the work on a procedure thread under a ThreadLayer and waits for it. Work that stops at
    // a window or message doesn't set the flag, so the expectation fails instead of the test going
    // on with half a result.
    static void onThread(const std::function<void()>& work) {
        rv::ui::Robot r;
        std::atomic<bool> ended = false;
        r.start([&] {
            ThreadLayer layer;
            work();
            ended = true;
        });
        // The flag and whatever the work stored through its captures are read only after this
        // wait.
        r.settle();
        EXPECT_TRUE(ended);
    }
    // Only the company and the range differ between runs; the folder and both file names stay the
    // same. FP is also given the name of a customer file, though it writes just the first one.
    FactoringRun run(const std::string& company, long from, long to) {
        FactoringSettings s{company, "K-77", folder, "faktura.txt", "kunder.xml"};
        FactoringRun done;
        onThread([&] {
            rvint::TableUse use{KUNKART, HistFakt};
            done = exportFactoring(s, from, to);
        });
        return done;
    }
    Office office;
    std::string folder;
};

// Four lines give three invoices because 5001 has two of them, and two customers because 1001, who
// has both 5001 and 5003, is written once.
TEST_F(Factoring, SgWritesTheInvoicesAndTheirCustomersAsTheGoldenFiles) {
    const FactoringRun r = run("SG", 5001, 5003);
    EXPECT_TRUE(r.done) << r.told;
    EXPECT_EQ(r.invoices, 3);
    EXPECT_EQ(r.customers, 2);
    EXPECT_EQ(factoringFile(folder + "/faktura.txt"), factoringGolden("sg_invoices.golden"));
    EXPECT_EQ(factoringFile(folder + "/kunder.xml"), factoringGolden("sg_customers.golden"));
    // An empty range: the headers and the closing lines only, the old files replaced.
    EXPECT_TRUE(run("SG", 7000, 7999).done);
    EXPECT_EQ(factoringFile(folder + "/faktura.txt"),
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Fakturaer xmlns=\"urn:SG Factoring-factoring-no:faktura_schema\">\r\n"
              "</Fakturaer>\r\n");
    EXPECT_EQ(factoringFile(folder + "/kunder.xml"),
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Kunder xmlns=\"urn:SG Factoring-factoring-no:kunde_schema\">\r\n"
              "</Kunder>\r\n");
}

// Here the lines are counted as well: four for three invoices.
TEST_F(Factoring, FakturaPartnerWritesItsLinesAsTheGoldenFile) {
    const FactoringRun r = run("FP", 5001, 5003);
    EXPECT_TRUE(r.done) << r.told;
    EXPECT_EQ(r.invoices, 3);
    EXPECT_EQ(r.lines, 4);
    EXPECT_EQ(factoringFile(folder + "/faktura.txt"), factoringGolden("fp.golden"));
    EXPECT_TRUE(run("FP", 7000, 7999).done);
    // Without invoices the opening and the closing line remain, the closing one with zeros.
    EXPECT_EQ(factoringFile(folder + "/faktura.txt"), "L00;1.0.1\r\nL99;0;0;0;0\r\n");
}

// Invoice 5004 belongs to customer 4711, who has no customer row. The range also holds three
// invoices whose customers exist, so the run has something to write and must still leave both
// files alone.
TEST_F(Factoring, AMissingCustomerOrAnUnknownCompanyStopsTheRunAndKeepsTheOldFiles) {
    onThread([] {
        rvint::TableUse use{HistFakt};
        HistFakt.clearRecord();
        HIS.ID = 99;
        HIS.FAKTURANR = 5004;
        HIS.KUNDENR = 4711;
        HIS.BELOP = 100;
        ASSERT_EQ(HistFakt.add(), 0);
    });
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // run starts.
    std::ofstream(folder + "/faktura.txt") << "gammel";
    std::ofstream(folder + "/kunder.xml") << "gammel";
    // The old files are written once, before the loop: no company's run may change them, so each
    // finds the same text.
    for (const char* company : {"SG", "FP", "XX"}) {
        SCOPED_TRACE(company);
        const FactoringRun r = run(company, 5001, 5004);
        EXPECT_FALSE(r.done);
        if (std::string(company) == "XX") {
            EXPECT_NE(r.told.find("Ukjent factoringselskap"), std::string::npos) << r.told;
        } else {
            EXPECT_EQ(r.told, "Feil ved eksport av Kunde 4711. Feilkode 35");
        }
        EXPECT_EQ(factoringFile(folder + "/faktura.txt"), "gammel");
        EXPECT_EQ(factoringFile(folder + "/kunder.xml"), "gammel");
    }
    // Zeros at the end are dropped only behind the decimal point: 99.50 becomes 99.5, while 1250
    // keeps its last digit.
    EXPECT_EQ(plainNumber(rv::Dec(1250)), "1250");
    EXPECT_EQ(plainNumber(*rv::Dec::parse("99.50")), "99.5");
    EXPECT_EQ(plainNumber(*rv::Dec::parse("0.40")), "0.4");
    EXPECT_EQ(plainNumber(*rv::Dec::parse("-12.25")), "-12.25");
    EXPECT_EQ(plainNumber(rv::Dec(0)), "0");
}

// A run killed at each fault point of its files (SG's second file's too), then the program's
// start: the files are all as before, or all new once the marks committed (SG's invoices never
// beside the customers of another run). The next run of the range, after the start or without
// one, writes them as the golden files and leaves no temporary file and a sound database.
TEST_F(Factoring, ARunKilledAtAnyStepLeavesItsFilesAllOldOrAllNewAndTheNextRunWritesThem) {
    struct Company {
        const char* code;
        std::vector<std::pair<std::string, std::string>> files;  // the file, its golden file
        // The fault points this company's run passes; a point it didn't reach would leave the
        // child alive and fail the case.
        std::vector<const char*> points;
    };
    // FP's one file marks nothing: its rename alone is whole or nothing, without a transaction.
    const Company companies[] = {
        {"SG", {{"faktura.txt", "sg_invoices.golden"}, {"kunder.xml", "sg_customers.golden"}},
         {"export.write", "export.sync", "export.row", "export.commit", "export.install", "export.carried"}},
        {"FP", {{"faktura.txt", "fp.golden"}}, {"export.write", "export.sync", "export.install"}},
    };
    struct Case {
        // Points into the array above, which outlives the cases.
        const Company* company;
        std::string point;
        int hit;  // the arrival at the point: the file it stops in
        bool byStart;
    };
    // For each way of going on, SG gives five points for two files and one commit, 11 cases, and
    // FP three points for one file. That makes 14, and 28 for both ways.
    std::vector<Case> cases;
    for (const bool byStart : {true, false})
        for (const Company& c : companies)
            for (const char* point : c.points)
                // The commit is the unit's; every other point comes once for each file.
                for (size_t hit = 1; hit <= (std::string(point) == "export.commit" ? 1 : c.files.size()); ++hit)
                    cases.push_back({&c, point, static_cast<int>(hit), byStart});
    for (const Case& k : cases) {
        const Company& c = *k.company;
        SCOPED_TRACE(std::string(c.code) + " killed at " + k.point + " " + std::to_string(k.hit) +
                     (k.byStart ? ", then the start" : ", no start"));
        // The old text is laid down anew for each case, because the case before ended with the
        // golden files in place and old could not be told from new.
        for (const auto& [file, golden] : c.files) std::ofstream(folder + "/" + file, std::ios::binary) << "gammel";
        // This thread's storage is closed before the child process starts, so none of it is open
        // while the child runs and is killed.
        rv::storage::closeThreadStorage();
        rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
            // The fault is set inside the child, so the later run in this process is not stopped
            // by it.
            rv::setFault(k.point, rv::FaultAction::Kill, k.hit);
            run(c.code, 5001, 5003);
        });
        // Being killed proves that the point was reached at this arrival; a child that ended by
        // itself would have tested nothing.
        EXPECT_EQ(child.wait(), -1) << "killed";
        if (k.byStart) {
            // Stands for the program's start: it completes or discards what the killed run left.
            EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);
            rv::storage::closeThreadStorage();
            size_t fresh = 0;
            for (const auto& [file, golden] : c.files) {
                const std::string now = factoringFile(folder + "/" + file);
                EXPECT_TRUE(now == "gammel" || now == factoringGolden(golden)) << file << ": " << now;
                fresh += now == factoringGolden(golden);
            }
            // The marks are committed before the files are put in place, so SG killed at
            // "export.install" or "export.carried" ends with both files new, even at the first
            // arrival. Killed at "export.commit" or earlier it ends with none. FP has no marks to
            // carry on from, so a kill at its install leaves the old file.
            const bool committed = c.files.size() > 1 && (k.point == "export.install" || k.point == "export.carried");
            EXPECT_EQ(fresh, committed ? c.files.size() : 0u) << "of the files new";
        }
        // In the cases without a start, this run itself meets the remains of the killed one.
        const FactoringRun again = run(c.code, 5001, 5003);
        EXPECT_TRUE(again.done) << again.told;
        for (const auto& [file, golden] : c.files) EXPECT_EQ(factoringFile(folder + "/" + file), factoringGolden(golden)) << file;
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << "left: " << e.path();
        // The storage is closed again before the database file is checked; on Postgres there is no
        // such file to look at.
        rv::storage::closeThreadStorage();
        if (!rv::storage::testing::onPostgres()) {
            std::string problem;
            EXPECT_EQ(rv::storage::checkDatabaseFile(office.path(rv::storage::kDatabaseFile), problem), 0) << problem;
        }
    }
}

// The window: the settings row missing told; no range told; the run writes the company's file.
TEST_F(Factoring, TheWindowChecksTheRangeAndRunsTheCompanysExport) {
    {
        // No settings row exists yet, so the window tells that and ends without input. The block
        // ends this robot before the next one begins.
        rv::ui::Robot r;
        const rv::ui::Robot::Run run = r.runToEnd([] {
            ThreadLayer layer;
            ExportFactoringWin();
        });
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.shown, (std::vector<std::string>{" Systemopplysninger for Factoring er ikke angitt."}));
    }
    onThread([&] {
        rvint::TableUse use{CCTTG};
        rvlookup::SettingsRow row(rvlookup::rowkind::Factoring, rvlookup::kSystemWide);
        row.set("company", "FP");
        row.set("client", "K-77");
        row.set("folder", folder);
        // A file name other than the one in run() shows that the window takes it from the settings
        // row.
        row.set("invoiceFile", "fp.txt");
        ASSERT_EQ(row.save(), 0);
    });
    rv::ui::Robot r;
    std::atomic<bool> ended = false;
    r.start([&] {
        ThreadLayer layer;
        ExportFactoringWin();
        ended = true;
    });
    // The title follows from the company code in the settings row.
    auto w = r.window("Eksport FakturaPartner");
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Both numbers are still empty. The message must leave the window open, since the same window
    // is filled in below.
    w.press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Ingen fakturanr er angitt.");
    m.answer(rv::ui::button::Ok);
    r.settle();
    w.type("Fra:", "5001");
    w.type("Til:", "5003");
    w.press("OK");
    // The export goes on as the clock advances; the bound of 2000 steps keeps a window that
    // doesn't end from hanging the test.
    for (int i = 0; !ended && i < 2000; ++i) r.advanceClock(1);
    r.settle();
    EXPECT_TRUE(ended);
    EXPECT_EQ(factoringFile(folder + "/fp.txt"), factoringGolden("fp.golden"));
}

}  // namespace
}  // namespace rvtm
