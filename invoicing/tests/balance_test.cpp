// The balance import from FACTS: balances per assignment and their sum per customer over the whole
// file, the file removed after the import; a bad line, a failed commit and a missing or too long
// path that import nothing and keep the file; a file imported before refused; assignments and customers that do not exist skipped
// and named; the window.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "invoicing/tests/transfer_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/tests/test_tables.h"

namespace rvfakt {
namespace {

using namespace rvfakt::testing;

// A "2" line: customer, 10 positions not read, assignment, balance, date.
std::string balanceLine(long customer, long assignment, const std::string& balance, const std::string& date) {
    char text[128];
    std::snprintf(text, sizeof text, "2%10ld%10s%10ld%20s%s", customer, "", assignment, balance.c_str(), date.c_str());
    return text;
}

struct Balances : Transfer {
    Balances() {
        customers({{7, "Sju AS", "Vanlig", 0}, {8, "Åtte AS", "Vanlig", 0}});
        assignments({{101, 7, "En", 0, 1, 0, 0, 0},
                     {102, 7, "To", 0, 1, 0, 0, 0},
                     {103, 8, "Tre", 0, 1, 0, 0, 0},
                     {104, 7777, "Uten kunde", 0, 1, 0, 0, 0}});
        rvlookup::writeKey(rvlookup::syskey::OKO_UniSPara, file());
    }
    static std::string file() { return fs::absolute("ut/saldi.txt").string(); }
    void write(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        writeFile(file(), bytes);
    }
    // "101:100.00@2024-01-01 ... 7:150.50@2024-01-31 ...": what the import stored.
    std::string stored() {
        std::string out;
        rvint::TableUse use{OPPDRAG, KUNKART};
        auto day = [](int32_t d) {
            return d == 0 ? std::string("-")
                          : std::to_string(rv::yearOf(d)) + "-" + std::to_string(rv::monthOf(d)) + "-" + std::to_string(rv::dayOf(d));
        };
        OPPDRAG.table().set(rv::storage::kRecordOrder);
        while (OPPDRAG.table().next() == 0)
            out += OPP.OPPDRAGNR.value().toString() + ":" + OPP.OPPIMPBEL2.value().toFixed(2) + "@" + day(OPP.OPPIMPDATO) + " ";
        KUNKART.table().set(rv::storage::kRecordOrder);
        while (KUNKART.table().next() == 0)
            out += std::to_string(KUN.KUNDENUMMER) + ":" + KUN.KUNKLISAL.value().toFixed(2) + "@" + day(KUN.KUNKLIDATO) + " ";
        return out;
    }
};

const std::string kNone = "101:0.00@- 102:0.00@- 103:0.00@- 104:0.00@- 7:0.00@- 8:0.00@- ";

TEST_F(Balances, EachCustomerGetsTheSumOfItsAssignmentsOverTheFile) {
    write({"1 en linje av en annen type", balanceLine(7, 101, "100.00", "01012024"), balanceLine(8, 103, "-12,5", "15022024"),
           balanceLine(0, 102, "50.50", "31012024"), "9 slutt"});
    EXPECT_EQ(runProcedure(HENTSALDI_FACTS), std::vector<std::string>{});
    EXPECT_EQ(stored(), "101:100.00@2024-1-1 102:50.50@2024-1-31 103:-12.50@2024-2-15 104:0.00@- "
                        "7:150.50@2024-1-31 8:-12.50@2024-2-15 ");
    EXPECT_FALSE(fs::exists(file()));
    // Nothing to import a second time.
    EXPECT_EQ(runProcedure(HENTSALDI_FACTS),
              std::vector<std::string>{" Finner ikke filen " + file() + ". | Sjekk om filen er eksportert fra FACTS."});
}

TEST_F(Balances, ABadLineImportsNothingAndGivesTheFileBack) {
    struct Case {
        std::string line;
        const char* why;
    };
    const Case cases[] = {
        {balanceLine(7, 102, "12.345", "01012024"), "saldoen \"12.345\" er ikke et beløp"},
        {balanceLine(7, 102, "1.000,00", "01012024"), "saldoen \"1.000,00\" er ikke et beløp"},
        {balanceLine(7, 102, "50-", "01012024"), "saldoen \"50-\" er ikke et beløp"},
        {balanceLine(7, 102, "50.00", "31022024"), "datoen \"31022024\" er ugyldig"},
        {balanceLine(7, 102, "50.00", "0101202"), "for kort"},
        {"2" + std::string(20, ' ') + "   10x    " + std::string(16, ' ') + "1.00" + "01012024", "oppdragsnummeret er ikke et tall"},
    };
    for (const Case& c : cases) {
        write({balanceLine(7, 101, "100.00", "01012024"), c.line});
        const std::string before = readFile(file());
        EXPECT_EQ(runProcedure(HENTSALDI_FACTS),
                  std::vector<std::string>{std::string(" Saldofilen har linjer som ikke kan leses. Ingenting er importert:|Linje 2: ") + c.why})
            << c.line;
        EXPECT_EQ(readFile(file()), before);
        EXPECT_EQ(stored(), kNone);
    }
}

TEST_F(Balances, AMissingAssignmentOrCustomerIsSkippedAndNamed) {
    write({balanceLine(7, 999, "5.00", "01012024"), balanceLine(7, 104, "7.00", "01012024"),
           balanceLine(7, 101, "100.00", "02012024")});
    EXPECT_EQ(runProcedure(HENTSALDI_FACTS),
              std::vector<std::string>{" Disse linjene er hoppet over:|Linje 1: oppdrag 999 finnes ikke"
                                       "|Linje 2: kunde 7777 til oppdrag 104 finnes ikke"});
    EXPECT_EQ(stored(), "101:100.00@2024-1-2 102:0.00@- 103:0.00@- 104:0.00@- 7:100.00@2024-1-2 8:0.00@- ");
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(Balances, AFailedCommitLeavesFileAndBalances) {
    write({balanceLine(7, 101, "100.00", "01012024"), balanceLine(8, 103, "3.00", "01012024")});
    const std::string before = readFile(file());
    rv::setFault("import.commit", rv::FaultAction::Fail, 1, rv::err::FileSystemError);
    const std::vector<std::string> shown = runProcedure(HENTSALDI_FACTS);
    rv::clearFaults();
    EXPECT_EQ(shown, std::vector<std::string>{" Saldiene kunne ikke lagres (feilkode 90). Ingenting er importert."});
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(stored(), kNone);
    EXPECT_EQ(std::distance(fs::directory_iterator("ut"), fs::directory_iterator()), 1) << "a claimed file is left";
}

// Killed at any step, in a process of its own, then (or not) the start of a program: before the
// commit nothing is written, and the next run takes the claim back, imports the file and removes
// it; after it the balances are in, and the start or the next run carries out the removal the
// transaction left (nothing is offered again). No claimed file is left, the next start finds no
// step pending, and the database is sound. Each round's file is a new one (the same contents twice would be refused
// as imported before).
TEST_F(Balances, AnImportKilledAtAnyStepIsDoneByTheNextRun) {
    const std::vector<std::string> nothingLeft{" Finner ikke filen " + file() + ". | Sjekk om filen er eksportert fra FACTS."};
    // In the order the import reaches them; from "storage.committed" on, the transaction is in.
    const char* const points[] = {"import.claim",      "import.read",      "import.rows",  "steps.row",     "import.commit",
                                  "storage.committed", "import.committed", "steps.remove", "export.carried"};
    int round = 0;
    for (const bool byStart : {false, true}) {
        bool committed = false;
        for (const char* point : points) {
            SCOPED_TRACE(std::string(point) + (byStart ? ", then the start" : ", then the rerun"));
            committed = committed || std::string_view(point) == "storage.committed";
            const std::string amount = std::to_string(100 + ++round) + ".00";
            const std::string imported = "101:" + amount + "@2024-1-1 102:0.00@- 103:3.00@2024-1-1 104:0.00@- 7:" + amount +
                                         "@2024-1-1 8:3.00@2024-1-1 ";
            const std::string before = stored();
            write({balanceLine(7, 101, amount, "01012024"), balanceLine(8, 103, "3.00", "01012024")});
            rv::storage::closeThreadStorage();
            rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
                rv::setFault(point, rv::FaultAction::Kill);
                importBalanceFile();
            });
            EXPECT_EQ(child.wait(), -1) << "killed";
            EXPECT_EQ(stored(), committed ? imported : before) << "whole or nothing";
            const auto inFolder = [] { return std::distance(fs::directory_iterator("ut"), fs::directory_iterator()); };
            const bool removed = std::string_view(point) == "export.carried";  // only the step's row is left
            EXPECT_EQ(inFolder(), removed ? 0 : 1) << "the file or its claim is there";
            if (byStart) {
                EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);
                EXPECT_EQ(inFolder(), committed ? 0 : 1);
            }
            EXPECT_EQ(runProcedure(HENTSALDI_FACTS), committed ? nothingLeft : std::vector<std::string>{});
            EXPECT_EQ(stored(), imported);
            EXPECT_EQ(inFolder(), 0) << "a claimed file is left";
            EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start finds nothing to do
            EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
            rv::storage::closeThreadStorage();
            if (!rv::storage::testing::onPostgres()) {
                std::string problem;
                EXPECT_EQ(rv::storage::checkDatabaseFile(rv::storage::kDatabaseFile, problem), 0) << problem;
            }
        }
    }
    // A claim left behind while a new file has come: the new one is imported, the old claim goes.
    write({balanceLine(7, 101, "1.00", "01012024")});
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
        rv::setFault("import.commit", rv::FaultAction::Kill);
        importBalanceFile();
    });
    EXPECT_EQ(child.wait(), -1);
    write({balanceLine(7, 101, "2.00", "02012024")});
    EXPECT_EQ(runProcedure(HENTSALDI_FACTS), std::vector<std::string>{});
    EXPECT_EQ(stored().substr(0, 19), "101:2.00@2024-1-2 1");
    EXPECT_EQ(std::distance(fs::directory_iterator("ut"), fs::directory_iterator()), 0);
}

// The same file delivered again is refused, naming the earlier import, and left where it is; a
// new file under the name is imported.
TEST_F(Balances, AFileImportedBeforeIsRefusedNamingTheEarlierImport) {
    write({balanceLine(7, 101, "100.00", "01012024")});
    EXPECT_EQ(runProcedure(HENTSALDI_FACTS), std::vector<std::string>{});
    write({balanceLine(7, 101, "100.00", "01012024")});
    const std::vector<std::string> told = runProcedure(HENTSALDI_FACTS);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(" Saldofilen er importert før (saldi.txt ", 0), 0u) << told[0];
    EXPECT_NE(told[0].find("). Ingenting er importert."), std::string::npos) << told[0];
    EXPECT_TRUE(fs::exists(file()));
    write({balanceLine(7, 101, "120.00", "02012024")});
    EXPECT_EQ(runProcedure(HENTSALDI_FACTS), std::vector<std::string>{});
    EXPECT_EQ(stored(), "101:120.00@2024-1-2 102:0.00@- 103:0.00@- 104:0.00@- 7:120.00@2024-1-2 8:0.00@- ");
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(Balances, APathLongerThanTheLineTableTakesIsRefusedWhole) {
    const std::string longer = fs::absolute("ut").string() + "/" + std::string(150, 'x') + ".txt";
    rvlookup::writeKey(rvlookup::syskey::OKO_UniSPara, longer);
    writeFile(longer, balanceLine(7, 101, "100.00", "01012024") + "\r\n");
    EXPECT_EQ(runProcedure(HENTSALDI_FACTS),
              std::vector<std::string>{" Filnavnet til saldofilen er lengre enn 150 tegn:|" + longer + "|Ingenting er importert."});
    EXPECT_TRUE(fs::exists(longer));
    EXPECT_EQ(stored(), kNone);
}

TEST_F(Balances, TheWindowNamesTheOfficesTermsAndStartsTheImport) {
    write({balanceLine(7, 101, "100.00", "01012024")});
    rv::ui::Robot r;
    r.start(HENTFACTSWIN);
    auto w = r.window("Hent økonomisk informasjon fra FACTS");
    ASSERT_TRUE(w.ok());
    EXPECT_NE(w.find("Henter saldi fra Klient og Sak"), nullptr);
    w.press("&Start");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(stored(), "101:100.00@2024-1-1 102:0.00@- 103:0.00@- 104:0.00@- 7:100.00@2024-1-1 8:0.00@- ");
}

}  // namespace
}  // namespace rvfakt
