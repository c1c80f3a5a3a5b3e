// RVEASY's exports: the fixture journal through one Start into a real file equals the golden file
// byte for byte; a second run adds nothing, nor a second Start (the journal's customers not
// again); "Avbryt" and failures leave file and marks as they were; a Start killed at any step is
// sent once by the next; values that do not fit refuse the run; and the postings balance over
// random journals.

#include <algorithm>
#include <random>
#include <string>

#include "core/handover/start_token.h"
#include "exchange/easy/exports.h"
#include "exchange/tests/exchange_office.h"
#include "invoicing/journal/journal.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/paths.h"
#include "runtime/storage/database.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/testing/two_processes.h"

namespace rvexchange::testing {
namespace {

using rv::storage::ExportRun;

std::string golden() { return readFile(std::string(EXCHANGE_TEST_DATA) + "/easy_journal7.txt"); }


TEST_F(Exchange, TheJournalReachesTheFileAsTheGoldenFileOnce) {
    office();
    ExportsDone done;
    const std::vector<std::string> told = exports(&done);
    EXPECT_EQ(done.outcome, ExportRun::Done);
    EXPECT_TRUE(done.ran);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "13 linjer skrevet til " + target());
    EXPECT_EQ(readFile(target()), golden());
    // Tagged: customer 1001 (not 1003 passive, not 1004 a contact), assignments 5001 and 5002, the
    // journal's lines "Nei"; journal 8 untouched.
    EXPECT_EQ(marks(), "1001:1 1002:1 1003:0 1004:0 5001:1 5002:1 5004:1 300/3000:Ja 301/3000:Ja 301/3900:Ja "
                       "302/3000:Ja 303/3000:Ja 304/3000:Nei ");

    // A second Start with only the invoices: nothing more reaches the file.
    EXCHANGE.OVKUN = EXCHANGE.OVOPPDR = 0;
    exports(&done);
    EXPECT_EQ(done.outcome, ExportRun::Nothing);
    EXPECT_EQ(readFile(target()), golden());
}

TEST_F(Exchange, TheSwitchesOfTheFirmShapeTheInvoiceLines) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::vector<std::string> lines;  // the EasyExp1 lines, their positions 51-71 (account to dimension B) and amount
    };
    auto cut = [](const std::string& line) { return line.substr(50, 15) + "|" + line.substr(100, 14); };
    const Case cases[] = {
        {"all on", [] {},
         {"  1001 12  5001|       1260.00", "  1002 12  5002|       -500.00", "  1001 12  5001|        250.00",
          "  7790  0     0|          0.30", "  3000 12  5001|      -1250.00", "  3000  0  5002|        500.00",
          "  3900 12  5001|        -10.30", "  3000 12  5001|       -250.00"}},
        {"no rounding account", [] { OPL.KONTOAVR = 0; },
         {"  1001 12  5001|       1260.30", "  1002 12  5002|       -500.00", "  1001 12  5001|        250.00",
          "  3000 12  5001|      -1250.00", "  3000  0  5002|        500.00", "  3900 12  5001|        -10.30",
          "  3000 12  5001|       -250.00"}},
        {"no dimension B, no departments", [] {
             OPL.BRUK_DIMB = "N";
             OPL.BRUKAVD = "";
         },
         {"  1001  0     0|       1260.00", "  1002  0     0|       -500.00", "  1001  0     0|        250.00",
          "  7790  0     0|          0.30", "  3000  0     0|      -1250.00", "  3000  0     0|        500.00",
          "  3900  0     0|        -10.30", "  3000  0     0|       -250.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshExchange fresh;  // an office of its own
        fresh.office();
        fresh.firm(c.set);
        EXCHANGE.OVKUN = EXCHANGE.OVOPPDR = 0;
        ExportsDone done;
        fresh.exports(&done);
        EXPECT_EQ(done.outcome, ExportRun::Done);
        std::vector<std::string> got;
        std::istringstream in(readFile(target()));
        for (std::string line; std::getline(in, line);) got.push_back(cut(line));
        EXPECT_EQ(got, c.lines);
    }
}

TEST_F(Exchange, AvbrytOrAFailureLeavesFileAndMarksAsTheyWere) {
    office();
    for (int i = 0; i < 80; ++i) assignment(6000 + i, "MANGE", "Mange", "A", 0);
    const std::string before = marks();
    // "Avbryt" in the assignment step: the lines already built go nowhere.
    {
        // Three steps of a tick each (the journal's customers, their lines, the customers), then the
        // first tick of the assignments.
        const std::vector<std::string> told = cancelled([] { runExports(programDecl(Program::Easy)); }, 4);
        EXPECT_EQ(told, (std::vector<std::string>{"Overføringen er avbrutt: eksportfilen og merkene er som før."}));
        EXPECT_FALSE(fs::exists(target()));
        EXPECT_EQ(marks(), before);
    }
    // A failure at the write, at the commit: nothing written, nothing marked, and it is told.
    for (const char* point : {"export.write", "export.sync", "export.row", "export.commit"}) {
        SCOPED_TRACE(point);
        rv::setFault(point, rv::FaultAction::Fail);
        ExportsDone done;
        const std::vector<std::string> told = exports(&done);
        rv::clearFaults();
        EXPECT_EQ(done.outcome, ExportRun::Failed);
        EXPECT_EQ(told.size(), 1u);
        EXPECT_FALSE(fs::exists(target()));
        EXPECT_EQ(marks(), before);
    }
}

TEST_F(Exchange, ANumberWiderThanSixDigitsRefusesTheRunAndAnUnknownStatusIsNamed) {
    office();
    customer(1234567, "Sju Siffer AS", "A", "Vanlig", 0);
    const std::string before = marks();
    ExportsDone done;
    EXPECT_EQ(exports(&done),
              (std::vector<std::string>{"EasyExp, felt RESKNR: tallet 1234567 får ikke plass i 6 tegn. Ingenting er overført."}));
    EXPECT_EQ(done.outcome, ExportRun::Refused);
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_EQ(marks(), before);

    FreshExchange fresh;
    fresh.office();
    fresh.assignment(5003, "UKJENT", "Ukjent status", "X", 0);
    EXCHANGE.OVKUN = EXCHANGE.FAKTINFO = 0;
    const std::vector<std::string> told = fresh.exports(&done, [](const std::string&) { return rv::ui::button::Yes; });
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], "Merk før overføringen:|Oppdrag 5003 har ukjent status \"X\": skrives med blank status|Vil du "
                       "overføre likevel?");
    EXPECT_NE(readFile(target()).find("0 2     5003UKJENT  -Ukjent status________\r\n"), std::string::npos);
}

// Over random journals: the customer postings plus the rounding posting equal the ledger postings
// with the sign reversed, whatever the rounding, VAT codes, accounts and periods.
TEST(EasyPostings, CustomerPostingsPlusRoundingEqualTheReversedLedgerPostings) {
    rvfakt::JournalRules rules;
    rules.groupByAssignment = rules.groupByDepartment = rules.groupByVatCode = rules.groupByPeriod = true;
    expectBalancedPostings(rules, 122);
}

}  // namespace
}  // namespace rvexchange::testing

namespace rvexchange::testing {
namespace {

// Two processes build RVEASY's invoice lines of one journal at once and commit one after the other:
// the lines are in the file once, the second is told another station sent them.
TEST_F(Exchange, TwoProcessesExportingOneJournalWriteItsLinesOnce) {
    office();
    rv::storage::closeThreadStorage();  // each process opens its own connections
    const std::vector<int> codes = rv::storage::testing::inTwoProcesses([&](const std::function<void()>& ready) {
        std::atomic<int> code = 10;
        rv::ui::Robot r;
        r.start([&] {
            rvfakt::TransferRun run(target(), 7);
            run.resend = 0;
            {
                const rvfakt::CurrentTransfer running(run);
                EASY_FAKTURA();
                EASY_HOVEDBOK();
            }
            ready();
            code = run.file.commit() == ExportRun::Done ? 0 : run.file.outcome() == ExportRun::Conflict ? 1 : 2;
            rv::storage::closeThreadStorage();
        });
        for (int i = 0; i < 2000 && code == 10; ++i) r.advanceClock(10);
        r.settle();
        return code.load();
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 1}));  // one wrote, one was told
    // The golden file's invoice lines (its last eight), once.
    const std::string g = golden();
    size_t at = 0;
    for (int skip = 0; skip < 5; ++skip) at = g.find("\r\n", at) + 2;
    EXPECT_EQ(readFile(target()), g.substr(at));
    EXPECT_NE(marks().find("300/3000:Ja 301/3000:Ja 301/3900:Ja 302/3000:Ja 303/3000:Ja 304/3000:Nei"), std::string::npos);
}

}  // namespace
}  // namespace rvexchange::testing

namespace rvexchange::testing {
namespace {

constexpr const char* kSentBefore = "Journal 7 er overført før. Kundene i journalen skrives ikke på nytt.";
// The marks of the fixture once journal 7 has gone.
constexpr const char* kSentMarks = "1001:1 1002:1 1003:0 1004:0 5001:1 5002:1 5004:1 300/3000:Ja 301/3000:Ja 301/3900:Ja "
                                   "302/3000:Ja 303/3000:Ja 304/3000:Nei ";

// RVEASY started as from RV-FAKT, its three exports ticked and "&Start" pressed once: the messages
// shown (each answered OK) and the outside programs started.
std::vector<std::string> startEasy(std::vector<rv::RecordingLauncher::Call>& started) {
    rv::RecordingLauncher launcher;
    rv::setOutsideLauncher(&launcher);
    const std::vector<std::string> told = startAndRun(Program::Easy, [](rv::ui::Robot::WindowRef& w) {
        w.tick(EXCHANGE.OVKUN, true).tick(EXCHANGE.OVOPPDR, true).tick(EXCHANGE.FAKTINFO, true);
    });
    rv::setOutsideLauncher(nullptr);
    started.insert(started.end(), launcher.calls.begin(), launcher.calls.end());
    return told;
}

// Two Starts one after the other: the first writes the journal with its customers and starts the
// receiving program; the second finds the journal gone, says so, and writes nothing (its
// customers' lines, which no mark holds back, are not written again) nor starts the program.
TEST_F(Exchange, TwoStartsInARowWriteTheJournalsCustomersOnce) {
    office();
    rv::putIni("Programs", "MottakDKT.exe", "/opt/easy/MottakDKT", rv::joinPath(rv::windowsFolder(), "programs.ini"));
    std::vector<rv::RecordingLauncher::Call> started;
    EXPECT_EQ(startEasy(started), (std::vector<std::string>{"13 linjer skrevet til " + target()}));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/opt/easy/MottakDKT");
    EXPECT_EQ(readFile(target()), golden());

    EXPECT_EQ(startEasy(started), (std::vector<std::string>{kSentBefore}));
    EXPECT_EQ(started.size(), 1u) << "the receiving program started again";
    EXPECT_EQ(readFile(target()), golden());
    EXPECT_EQ(marks(), kSentMarks);

    // A customer new since then still goes, without the journal's customers.
    customer(1005, "Ny Kunde AS", "A", "Vanlig", 0);
    EXPECT_EQ(startEasy(started), (std::vector<std::string>{kSentBefore, "1 linjer skrevet til " + target()}));
    const std::string added = readFile(target()).substr(golden().size());
    EXPECT_EQ(added.rfind("8J  1005", 0), 0u) << added;
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1);
}

// A Start killed at each fault point of its file, then the program's start (or not) and another
// Start: the file and the marks are as before the killed one, or as after it once its marks
// committed; and after the next Start the file holds the journal once, as the golden file (the
// journal's customers not again), every mark is set, no temporary file is left and the database
// is sound.
TEST(EasyKill, AStartKilledAtAnyStepIsSentOnceByTheNextStart) {
    const char* const points[] = {"export.write", "export.sync", "export.row", "export.commit", "export.install", "export.carried"};
    for (const bool byStart : {true, false}) {
        for (const char* point : points) {
            SCOPED_TRACE(std::string(point) + (byStart ? ", then the program's start" : ", no start"));
            FreshExchange fresh;
            fresh.office();
            const std::string before = fresh.marks();
            rv::storage::closeThreadStorage();  // the child opens its own connections
            rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
                rv::setFault(point, rv::FaultAction::Kill);
                fresh.exports();
            });
            EXPECT_EQ(child.wait(), -1) << "killed";
            const bool committed = std::string(point) == "export.install" || std::string(point) == "export.carried";
            if (byStart) {
                EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);
                if (committed) {
                    EXPECT_EQ(readFile(fresh.target()), golden());
                } else {
                    EXPECT_FALSE(fs::exists(fresh.target()));
                }
            }
            EXPECT_EQ(fresh.marks(), committed ? std::string(kSentMarks) : before);

            ExportsDone done;
            const std::vector<std::string> told = fresh.exports(&done);
            EXPECT_EQ(told, (std::vector<std::string>{committed ? kSentBefore : "13 linjer skrevet til " + fresh.target()}));
            EXPECT_EQ(done.outcome, committed ? ExportRun::Nothing : ExportRun::Done);
            EXPECT_EQ(readFile(fresh.target()), golden());
            EXPECT_EQ(fresh.marks(), kSentMarks);
            for (const auto& e : fs::recursive_directory_iterator("."))
                EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << "left: " << e.path();
            rv::storage::closeThreadStorage();
            if (!rv::storage::testing::onPostgres()) {
                std::string problem;
                EXPECT_EQ(rv::storage::checkDatabaseFile(rv::storage::kDatabaseFile, problem), 0) << problem;
            }
        }
    }
}

}  // namespace
}  // namespace rvexchange::testing
