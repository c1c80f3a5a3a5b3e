// The ERP batch input into SQLite through the SQL Server path (the connection text of the SQL
// Server driver, the driver "SQLite3" standing in for it): the rows read back against a golden
// file, a second run that sends nothing, the tax code and the department, a missing table, a
// refused row and an unknown assignment status reported with their records unmarked, and a
// process killed at any step of a send leaving each row in the ERP once after the next run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/storage/database.h"
#include "runtime/storage/folderfile.h"
#include "runtime/storage/odbc.h"
#include "runtime/storage/table.h"
#include "transfer/erp_export.h"
#include "transfer/program.h"
#include "transfer/tests/procedure_thread.h"

namespace rvtm::erptest {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rvframe::testing::Office;
using rvtm::testing::onThread;

std::string& odbcFolder() {
    static std::string f;
    return f;
}
std::string erpDatabase() { return odbcFolder() + "/erp.db"; }

void sql(sqlite3* db, const std::string& text) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

std::string createOf(const char* table, const std::vector<const char*>& columns) {
    std::string s = std::string("CREATE TABLE ") + table + " (";
    for (size_t i = 0; i < columns.size(); ++i) s += (i ? ", " : "") + std::string(columns[i]);
    return s + ")";
}

// The ERP's three tables (untyped columns: a value keeps the type it was bound with), all but
// `missing`.
void makeErp(const std::string& missing = "") {
    fs::remove(erpDatabase());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(erpDatabase().c_str(), &db), SQLITE_OK);
    if (missing != "acsheaderinput") sql(db, createOf("acsheaderinput", erpCustomerColumns()));
    if (missing != "revikonproject") sql(db, createOf("revikonproject", erpAssignmentColumns()));
    if (missing != "acrbatchinput") sql(db, createOf("acrbatchinput", erpInvoiceLineColumns()));
    sqlite3_close(db);
}

// Every row of the ERP's tables as "column = value" lines, a text in apostrophes, under
// "[table n]", the tables in the order the run fills them.
std::string erpRows() {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(erpDatabase().c_str(), &db), SQLITE_OK);
    std::string out;
    for (const char* table : {"acsheaderinput", "revikonproject", "acrbatchinput"}) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM " + std::string(table) + " ORDER BY rowid").c_str(), -1, &s, nullptr) != SQLITE_OK)
            continue;
        for (int n = 1; sqlite3_step(s) == SQLITE_ROW; ++n) {
            out += "[" + std::string(table) + " " + std::to_string(n) + "]\n";
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                out += std::string(sqlite3_column_name(s, c)) + " = ";
                const int type = sqlite3_column_type(s, c);
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                if (type == SQLITE_INTEGER) out += std::to_string(sqlite3_column_int64(s, c));
                else if (type == SQLITE_NULL) out += "NULL";
                else out += "'" + std::string(v ? v : "") + "'";
                out += "\n";
            }
            out += "\n";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// How many rows of the table have that value in the column.
std::map<int64_t, int> countsBy(const char* table, const char* column) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(erpDatabase().c_str(), &db), SQLITE_OK);
    std::map<int64_t, int> counts;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT " + std::string(column) + " FROM " + table).c_str(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) ++counts[sqlite3_column_int64(s, 0)];
    sqlite3_finalize(s);
    sqlite3_close(db);
    return counts;
}

std::string golden(const std::string& name) {
    std::ifstream in(std::string(TRANSFER_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Customer {
    long nr;
    const char* name;
    const char* category = "A";
    const char* status = "Vanlig";
    int tag = 0;
};
struct Assignment {
    long nr, customer;
    const char* text;
    const char* status;
    int tag = 0;
};
struct Line {
    long id, journal, customer, invoice, assignment;
    int32_t date, due;
    const char* amount;
    long account;
    const char* vat;
    const char* sent;
    const char* year;
    const char* period;
    long department;
};

class ErpExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        odbcFolder() = rvtm::testing::sqliteOdbcFolder("rv-erp");
        rv::storage::setSqlServerDriver("SQLite3");
    }
    static void TearDownTestSuite() {
        rv::storage::setSqlServerDriver("FreeTDS");
        fs::remove_all(odbcFolder());
    }

    void SetUp() override { settings(); }
    // What the start leaves for the run (an office's set-up clears it).
    static void settings() {
        GLO.Bekunde = "Kunder";
        GLO.Beoppdrag = "Oppdrag";
        GLOP.F.MVAPROSENT = 25;
        GLOP.F.BRUKAVD = "1";
        // The export connection as the start makes it of the settings row: the SQL Server driver's
        // keywords, the database the ERP's file.
        GLO.DS_EXP = rv::storage::sqlServerConnectionText("erp-sql", erpDatabase(), "revikon", "hem'me;lig}");
        GLO.TBL_EXP = "acsheaderinput";
        GLO.DS_IMP = GLO.DS_EXP.clip();
        GLO.TBL_IMP = "acsheaderinput";
        Start s;
        s.klient = "4711";
        setStart(s);
        makeErp();
    }
    void TearDown() override { setArguments({}); }

    void addOffice() {
        onThread([] {
            rvint::TableUse use{KUNKART, OPPDRAG, HistFakt, ANSKART};
            ANSKART.clearRecord();
            ANS.ANSATTNR = 12;
            ANS.AVDELING = 4;
            ASSERT_EQ(ANSKART.add(), 0);
            const Customer customers[] = {
                {1001, "O'Brien & Sønn AS"},
                {1002, "Passiv Kunde", "P"},
                {1003, "Uten status", "A", ""},  // not sent: only an ordinary customer is
                {1004, "Sendt før", "A", "Vanlig", 1},
                {1005, "Bare kontakt", "A", "Kontakt"},
            };
            for (const Customer& c : customers) {
                KUNKART.clearRecord();
                KUN.KUNDENUMMER = static_cast<int32_t>(c.nr);
                KUN.KUNDENAVN = c.name;
                KUN.KUNKATEGORI = c.category;
                KUN.KUNSTATUS = c.status;
                KUN.KUNTAG = static_cast<uint8_t>(c.tag);
                if (c.nr == 1001) {
                    KUN.KUNADR1 = "Storgata 1";
                    KUN.KUNFORETAK = "912345678";
                    KUN.KUNLAND = "NO";
                    KUN.KUNDLEM = "post@obrien.no";
                    KUN.KUNPOSSTED = "OSLO";
                    KUN.KUNDESORT = "OBRIEN";
                    KUN.KUNTLF = "22334455";
                    KUN.KUNFAX = "22334456";
                    KUN.KUNDLMOB = "90011223";
                    KUN.KUNFDAGER = 14;
                    KUN.KUNPOSTNR = "0150";
                }
                ASSERT_EQ(KUNKART.add(), 0);
            }
            const Assignment assignments[] = {
                {2001, 1001, "Årsoppgjør 'for' 2025", "A"},
                {2002, 1001, "Rådgivning", "P"},
                {2003, 1002, "Avsluttet sak", "F"},
                {2005, 1002, "Sendt før", "A", 1},
            };
            for (const Assignment& a : assignments) addAssignment(a);
            const Line lines[] = {
                {1, 7, 1001, 5001, 2001, rv::makeDate(15, 3, 2026), rv::makeDate(29, 3, 2026), "2500", 3000, "250", "Nei", "2026", "03", 12},
                {2, 7, 1002, 5002, 2003, rv::makeDate(16, 3, 2026), rv::makeDate(30, 3, 2026), "-333.33", 0, "NEI", "Nei", "2026", "03", 0},
                {3, 7, 1001, 5002, 2003, rv::makeDate(16, 3, 2026), 0, "10", 3000, "250", "Ja", "2026", "03", 0},   // sent before
                {4, 8, 1001, 6001, 2001, rv::makeDate(18, 3, 2026), 0, "10", 3000, "250", "Nei", "2026", "03", 0},  // another journal
                {5, 7, 1001, 5003, 2002, rv::makeDate(17, 3, 2026), 0, "99.5", 123456, "JA", "Nei", "2026", "4", 77},
            };
            for (const Line& l : lines) addLine(l);
        });
    }
    static void addLine(const Line& l) {
        HistFakt.clearRecord();
        HIS.ID = l.id;
        HIS.JOURNALNR = static_cast<int32_t>(l.journal);
        HIS.KUNDENR = static_cast<int32_t>(l.customer);
        HIS.FAKTURANR = static_cast<int32_t>(l.invoice);
        HIS.OPPDRAG = l.assignment;
        HIS.FAKTDATO = l.date;
        HIS.FORFALLDATO = l.due;
        HIS.BELOP = *rv::Dec::parse(l.amount);
        HIS.KONTO = static_cast<int32_t>(l.account);
        HIS.MVAKODE = l.vat;
        HIS.OVERFREGN = l.sent;
        HIS.REGNSKAR = l.year;
        HIS.REGNPER = l.period;
        HIS.AVDELING = static_cast<int32_t>(l.department);
        ASSERT_EQ(HistFakt.add(), 0);
    }
    static void addAssignment(const Assignment& a) {
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = a.nr;
        OPP.OPPDRKND = static_cast<int32_t>(a.customer);
        OPP.OPPDRAGTXT = a.text;
        OPP.OPPSTATUS = a.status;
        OPP.OPPTAG = static_cast<uint8_t>(a.tag);
        ASSERT_EQ(OPPDRAG.add(), 0);
    }

    // The run of journal `journal` without its window, on a procedure thread; `batch` records a tick.
    static ErpResult runExport(long journal = 7, int batch = 25) {
        ErpResult result;
        onThread([&] { result = exportOnThisThread(journal, batch); });
        return result;
    }
    static ErpResult exportOnThisThread(long journal, int batch) {
        rvint::TableUse use{KUNKART, OPPDRAG, HistFakt, ANSKART};
        EXPECT_EQ(Dummyexp.table().open(), 0) << rv::errorText() << rv::fileErrorText();
        ErpExport run(journal, start().klient);
        while (run.step(batch)) {
        }
        Dummyexp.table().close();
        return run.result();
    }

    // The run of journal 7 in a process of its own, which the fault point kills at its hit-th
    // arrival: whether it was killed there.
    static bool killedAt(const char* point, int hit) {
        rv::storage::closeThreadStorage();
        const pid_t child = ::fork();
        if (child < 0) return false;
        if (child == 0) {
            std::thread([&] {
                ThreadLayer layer;
                rv::setFault(point, rv::FaultAction::Kill, hit);
                (void)exportOnThisThread(7, 25);
            }).join();
            ::_exit(0);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    static long openSends() {
        long n = 0;
        onThread([&] { n = erpOpenSends(); });
        return n;
    }

    // SQLite's integrity check of the office's database (a server keeps its own).
    static void expectSoundDatabase(const Office& o) {
        rv::storage::closeThreadStorage();
        if (const char* server = std::getenv("REVIKON_PG_TEST"); server && *server) return;
        std::string problem;
        EXPECT_EQ(rv::storage::checkDatabaseFile(o.path(rv::storage::kDatabaseFile), problem), 0) << problem;
    }

    struct Marks {
        std::map<long, int> customers, assignments;
        std::map<long, std::string> lines;
    };
    static Marks marks() {
        Marks m;
        onThread([&] {
            rvint::TableUse use{KUNKART, OPPDRAG, HistFakt};
            KUNKART.table().set(KUN.KUNDENR_KEY);
            while (KUNKART.table().next() == 0) m.customers[KUN.KUNDENUMMER] = KUN.KUNTAG;
            OPPDRAG.table().set(OPP.OPPDRAG_KEY);
            while (OPPDRAG.table().next() == 0) m.assignments[static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt())] = OPP.OPPTAG;
            HistFakt.table().set(HIS.HIS_IDKey);
            while (HistFakt.table().next() == 0) m.lines[static_cast<long>(rv::Dec(HIS.ID).toInt())] = HIS.OVERFREGN.clip();
        });
        return m;
    }

    Office office;
    rv::FixedNow now{rv::makeDate(20, 3, 2026)};
};

TEST_F(ErpExportTest, TheRowsReadBackAreTheTablesValuesAndASecondRunSendsNothing) {
    for (const int batch : {25, 2}) {  // one tick and many ticks alike
        SCOPED_TRACE(batch);
        Office fresh;
        settings();
        addOffice();
        const ErpResult r = runExport(7, batch);
        EXPECT_EQ(r.customers, 2);
        EXPECT_EQ(r.assignments, 3);
        EXPECT_EQ(r.lines, 3);
        EXPECT_EQ(r.failed, 0);
        EXPECT_TRUE(r.told.empty());
        EXPECT_EQ(erpRows(), golden("erp_rows.golden"));
        const Marks m = marks();
        EXPECT_EQ(m.customers, (std::map<long, int>{{1001, 1}, {1002, 1}, {1003, 0}, {1004, 1}, {1005, 0}}));
        EXPECT_EQ(m.assignments, (std::map<long, int>{{2001, 1}, {2002, 1}, {2003, 1}, {2005, 1}}));
        EXPECT_EQ(m.lines, (std::map<long, std::string>{{1, "Ja"}, {2, "Ja"}, {3, "Ja"}, {4, "Nei"}, {5, "Ja"}}));
        // Nothing new: nothing sent, the ERP's tables as they were.
        const ErpResult again = runExport(7, batch);
        EXPECT_EQ(again.customers + again.assignments + again.lines + again.failed, 0);
        EXPECT_EQ(erpRows(), golden("erp_rows.golden"));
    }
}

// Journal 0 when journal= is missing: customers and assignments still go, no lines.
TEST_F(ErpExportTest, WithoutAJournalTheCustomersAndAssignmentsStillGo) {
    addOffice();
    const ErpResult r = runExport(0);
    EXPECT_EQ(r.customers, 2);
    EXPECT_EQ(r.assignments, 3);
    EXPECT_EQ(r.lines, 0);
}

// The tax code through the one rate function: "JA" is the firm's rate, so an office without VAT
// sends "6 " for it; any code whose rate is not zero gives "4N".
TEST_F(ErpExportTest, TheTaxCodeFollowsTheRateTheCodeStandsFor) {
    const struct {
        const char* code;
        int firmRate;
        const char* tax;
    } cases[] = {
        {"JA", 25, "4N"}, {"JA", 0, "6 "}, {"ja", 24, "4N"}, {"NEI", 25, "6 "}, {"250", 25, "4N"},
        {"150", 0, "4N"}, {"0", 25, "6 "},  {"", 25, "6 "},   {"x", 25, "6 "},
    };
    const size_t taxCode = 64;  // column 65
    ASSERT_STREQ(erpInvoiceLineColumns()[taxCode], "tax_code");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.firmRate));
        GLOP.F.MVAPROSENT = c.firmRate;
        HIS.MVAKODE = c.code;
        const ErpStatement row = erpInvoiceLineRow("4711", {});
        ASSERT_EQ(row.values.size(), erpInvoiceLineColumns().size());
        EXPECT_EQ(std::get<std::string>(row.values[taxCode]), c.tax);
    }
}

TEST_F(ErpExportTest, TheDepartmentIsTheEmployeesWhenTheFirmUsesDepartments) {
    const DepartmentMap departments{{12, 4}, {13, 0}};
    const struct {
        const char* useDepartments;
        long avdeling;
        const char* shown;
    } cases[] = {
        {"0", 12, "0"},  {"", 12, "0"},    // not used: "0"
        {"1", 12, "4"},                    // an employee with a department: his department
        {"1", 13, "13"},                   // his department is 0: the number itself
        {"1", 77, "77"},                   // no such employee: the number itself
        {"1", 0, "0"},
    };
    const size_t dim3 = 29;
    ASSERT_STREQ(erpInvoiceLineColumns()[dim3], "dim_3");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.useDepartments) + " " + std::to_string(c.avdeling));
        GLOP.F.BRUKAVD = c.useDepartments;
        HIS.AVDELING = static_cast<int32_t>(c.avdeling);
        EXPECT_EQ(std::get<std::string>(erpInvoiceLineRow("4711", departments).values[dim3]), c.shown);
    }
}

// Each of the three tables missing in turn: its rows fail, are counted and listed with the ERP's
// text, and stay unmarked (the marks at 0, the lines "Nei"); the other tables' rows go.
TEST_F(ErpExportTest, AMissingTableLeavesItsRecordsUnmarkedAndIsReported) {
    const struct {
        const char* table;
        long customers, assignments, lines, failed;
        const char* first;  // the first record listed
    } cases[] = {
        {"acsheaderinput", 0, 3, 3, 2, "Kunde 1001: "},
        {"revikonproject", 2, 0, 3, 3, "Oppdrag 2001: "},
        {"acrbatchinput", 2, 3, 0, 3, "Fakturalinje 1 (faktura 5001): "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Office fresh;
        settings();
        addOffice();
        makeErp(c.table);
        const ErpResult r = runExport();
        EXPECT_EQ(r.customers, c.customers);
        EXPECT_EQ(r.assignments, c.assignments);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.failed, c.failed);
        EXPECT_EQ(static_cast<long>(r.told.size()), c.failed);
        ASSERT_FALSE(r.told.empty());
        EXPECT_EQ(r.told[0].rfind(c.first, 0), 0u) << r.told[0];
        EXPECT_NE(r.told[0].find(c.table), std::string::npos) << r.told[0];         // the ERP's own text
        EXPECT_EQ(r.told[0].find("hem'me"), std::string::npos) << r.told[0];        // never the password
        const std::string report = erpReport(r);
        EXPECT_EQ(report.rfind(" " + std::to_string(r.failed) + " poster ble ikke overført", 0), 0u) << report;
        EXPECT_NE(report.find(r.told[0]), std::string::npos);
        const Marks m = marks();
        if (c.customers == 0) {
            EXPECT_EQ(m.customers.at(1001), 0);
            EXPECT_EQ(m.customers.at(1002), 0);
        }
        if (c.assignments == 0) {
            EXPECT_EQ(m.assignments.at(2001), 0);
        }
        if (c.lines == 0) {
            EXPECT_EQ(m.lines.at(1), "Nei");
            EXPECT_EQ(m.lines.at(5), "Nei");
        }
        // Once the table is there the next run sends exactly what was left.
        makeErp();
        const ErpResult next = runExport();
        EXPECT_EQ(next.customers, 2 - c.customers);
        EXPECT_EQ(next.assignments, 3 - c.assignments);
        EXPECT_EQ(next.lines, 3 - c.lines);
        EXPECT_EQ(next.failed, 0);
    }
}

// A status that is not A, P or F has no status of the ERP: not sent, listed, left unmarked.
TEST_F(ErpExportTest, AnAssignmentOfAnotherStatusIsNotSentButReported) {
    addOffice();
    onThread([] {
        rvint::TableUse use{OPPDRAG};
        addAssignment({2004, 1001, "Ukjent", "X"});
        addAssignment({2006, 1001, "Tom status", ""});
    });
    const ErpResult r = runExport();
    EXPECT_EQ(r.assignments, 3);
    EXPECT_EQ(r.notSent, 2);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(r.told, (std::vector<std::string>{"Oppdrag 2004: ukjent status \"X\", ikke sendt",
                                                "Oppdrag 2006: ukjent status \"\", ikke sendt"}));
    EXPECT_EQ(countsBy("revikonproject", "project").count(2004), 0u);
    const Marks m = marks();
    EXPECT_EQ(m.assignments.at(2004), 0);
    EXPECT_EQ(m.assignments.at(2006), 0);
    EXPECT_NE(erpReport(r).find("2 oppdrag har ukjent status"), std::string::npos) << erpReport(r);
}

// A mark that cannot be written after its insert (the point before it fails, or its transaction
// does): counted and listed; the next run finds each row in the ERP and only marks its record.
TEST_F(ErpExportTest, ASentRowWhoseMarkFailsIsListedAndMarkedNextTimeWithoutASecondInsert) {
    for (const char* point : {"erp.sent", "erp.mark"}) {
        SCOPED_TRACE(point);
        Office fresh;
        settings();
        addOffice();
        rv::setFault(point, rv::FaultAction::Fail, 1);
        const ErpResult r = runExport();
        rv::clearFaults();
        EXPECT_EQ(r.customers + r.assignments + r.lines, 0);
        EXPECT_EQ(r.failed, 8);
        ASSERT_FALSE(r.told.empty());
        EXPECT_EQ(r.told[0], "Kunde 1001: sendt, men kunne ikke merkes som overført (feilkode 90); merkes neste gang");
        EXPECT_EQ(marks().customers.at(1001), 0);
        EXPECT_EQ(openSends(), 8);
        const ErpResult next = runExport();
        EXPECT_EQ(next.customers, 2);
        EXPECT_EQ(next.assignments, 3);
        EXPECT_EQ(next.lines, 3);
        EXPECT_EQ(next.failed, 0);
        EXPECT_TRUE(next.resent.empty());
        EXPECT_EQ(erpRows(), golden("erp_rows.golden"));
        EXPECT_EQ(marks().lines.at(5), "Ja");
        EXPECT_EQ(openSends(), 0);
    }
}

// The program killed (SIGKILL, a process of its own) at each step of a send, in each phase: before
// its intent is written, before the insert, after it, inside the mark's transaction and after its
// commit, at the first customer, the first assignment, the first line and the second of two
// identical lines of one invoice. The next run leaves the ERP exactly as one run without a kill
// does (each row once, in the same order), every record marked, no send open, and a sound
// database; it tells of a record only when the ERP did not have its row (killed before the insert).
TEST_F(ErpExportTest, AProcessKilledAtAnyStepOfASendLeavesEachRowInTheErpOnceAndMarkedAfterTheNextRun) {
    const auto fill = [this] {
        settings();
        addOffice();
        onThread([] {
            rvint::TableUse use{HistFakt};
            for (const long id : {6, 7})  // the same line twice: nothing in the row tells them apart
                addLine({id, 7, 1002, 5004, 2003, rv::makeDate(19, 3, 2026), 0, "125", 3000, "250", "Nei", "2026", "03", 0});
        });
    };
    ErpResult whole;
    std::string rows;
    Marks marked;
    {
        Office fresh;
        fill();
        whole = runExport();
        rows = erpRows();
        marked = marks();
    }
    ASSERT_EQ(whole.customers + whole.assignments + whole.lines, 10);
    EXPECT_EQ(countsBy("acrbatchinput", "ext_inv_ref").at(5004), 2);

    const struct {
        int hit;
        const char* record;  // the record in flight
    } sends[] = {{1, "Kunde 1001"}, {3, "Oppdrag 2001"}, {6, "Fakturalinje 1 (faktura 5001)"}, {10, "Fakturalinje 7 (faktura 5004)"}};
    for (const char* point : {"erp.intent", "erp.insert", "erp.sent", "erp.mark", "erp.marked"}) {
        for (const auto& send : sends) {
            SCOPED_TRACE(std::string(point) + " at " + send.record);
            Office fresh;
            fill();
            ASSERT_TRUE(killedAt(point, send.hit));
            const ErpResult r = runExport();
            EXPECT_EQ(r.failed, 0);
            EXPECT_TRUE(r.told.empty());
            EXPECT_EQ(r.resent, std::string(point) == "erp.insert" ? std::vector<std::string>{send.record} : std::vector<std::string>{});
            EXPECT_EQ(erpRows(), rows);
            const Marks m = marks();
            EXPECT_EQ(m.customers, marked.customers);
            EXPECT_EQ(m.assignments, marked.assignments);
            EXPECT_EQ(m.lines, marked.lines);
            EXPECT_EQ(openSends(), 0);
            expectSoundDatabase(fresh);
        }
    }
}

// A customer sent before, changed since (the form sets KUNTAG back to 0), has its earlier row in
// the ERP still: the kill after its new insert must not be taken for the old row, nor the old row
// for the new one. Changed again between the kill and the next run, it goes again with the change;
// a line changed meanwhile is posted once all the same.
TEST_F(ErpExportTest, ARecordSentAgainAfterAChangeIsToldFromItsEarlierRowAfterAKill) {
    const struct {
        const char* point;
        bool customer;          // the customer in flight (else line 1 of a fresh office)
        bool changedMeanwhile;  // changed between the kill and the next run
        int rows;               // the ERP's rows of it at the end
        bool resent;
    } cases[] = {
        {"erp.insert", true, false, 2, true}, {"erp.sent", true, false, 2, false}, {"erp.mark", true, false, 2, false},
        {"erp.sent", true, true, 3, false},   {"erp.sent", false, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.point) + (c.customer ? " customer" : " line") + (c.changedMeanwhile ? ", changed" : ""));
        Office fresh;
        settings();
        addOffice();
        const auto change = [](const char* name) {
            onThread([name] {
                rvint::TableUse use{KUNKART};
                KUN.KUNDENUMMER = 1001;
                ASSERT_EQ(KUNKART.get(KUN.KUNDENR_KEY), 0);
                KUN.KUNDENAVN = name;
                KUN.KUNTAG = 0;
                ASSERT_EQ(KUNKART.put(), 0);
            });
        };
        int hit = 6;  // line 1
        if (c.customer) {
            runExport();
            change("O'Brien & Datter AS");
            hit = 1;  // the only customer left to send
        }
        ASSERT_TRUE(killedAt(c.point, hit));
        if (c.changedMeanwhile && c.customer) change("O'Brien Holding AS");
        if (c.changedMeanwhile && !c.customer)
            onThread([] {
                rvint::TableUse use{HistFakt};
                HIS.ID = 1;
                ASSERT_EQ(HistFakt.get(HIS.HIS_IDKey), 0);
                HIS.MVAKODE = "NEI";
                ASSERT_EQ(HistFakt.put(), 0);
            });
        const ErpResult r = runExport();
        EXPECT_EQ(r.failed, 0);
        EXPECT_EQ(r.resent.size(), c.resent ? 1u : 0u);
        if (c.customer) {
            EXPECT_EQ(countsBy("acsheaderinput", "apar_id").at(1001), c.rows);
            EXPECT_NE(erpRows().find(c.changedMeanwhile ? "apar_name = 'O'Brien Holding AS'" : "apar_name = 'O'Brien & Datter AS'"),
                      std::string::npos);
            EXPECT_EQ(marks().customers.at(1001), 1);
        } else {
            EXPECT_EQ(countsBy("acrbatchinput", "ext_inv_ref").at(5001), c.rows);
            EXPECT_EQ(marks().lines.at(1), "Ja");
        }
        EXPECT_EQ(openSends(), 0);
    }
}

// An ERP that has read its batch input and emptied the table between the kill and the next run
// shows nothing of the row that was in flight: it is sent again, and the user is told so.
TEST_F(ErpExportTest, AnErpThatEmptiedItsTableSinceAKillGetsTheRowAgainAndTheUserIsTold) {
    addOffice();
    ASSERT_TRUE(killedAt("erp.sent", 2));  // customer 1002 inserted, not marked
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(erpDatabase().c_str(), &db), SQLITE_OK);
    sql(db, "DELETE FROM acsheaderinput");
    sqlite3_close(db);
    const ErpResult r = runExport();
    EXPECT_EQ(r.customers, 1);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(r.resent, std::vector<std::string>{"Kunde 1002"});
    EXPECT_EQ(countsBy("acsheaderinput", "apar_id"), (std::map<int64_t, int>{{1002, 1}}));
    EXPECT_EQ(marks().customers.at(1002), 1);
    EXPECT_EQ(erpReport(r),
              " 1 poster fra en avbrutt overføring ble ikke funnet i det eksterne systemet og er sendt på nytt. Har systemet lest inn "
              "radene sine i mellomtiden, kan de være kommet fram to ganger:|Kunde 1002");
}

// A row the ERP refuses after the look-up has answered (a check of the ERP's own): the record
// stays unmarked and is listed with the ERP's text, its send is not left open, and once the ERP
// takes it the next run sends it as a new one, untold.
TEST_F(ErpExportTest, ARowTheErpRefusesStaysUnmarkedAndLeavesNoSendOpen) {
    addOffice();
    std::string create = createOf("acsheaderinput", erpCustomerColumns());
    create.insert(create.size() - 1, ", CHECK (apar_name <> 'Passiv Kunde')");
    makeErp("acsheaderinput");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(erpDatabase().c_str(), &db), SQLITE_OK);
    sql(db, create);
    sqlite3_close(db);
    const ErpResult r = runExport();
    EXPECT_EQ(r.customers, 1);
    EXPECT_EQ(r.failed, 1);
    ASSERT_EQ(r.told.size(), 1u);
    EXPECT_EQ(r.told[0].rfind("Kunde 1002: ", 0), 0u) << r.told[0];
    EXPECT_NE(r.told[0].find("CHECK constraint failed"), std::string::npos) << r.told[0];
    EXPECT_EQ(marks().customers.at(1002), 0);
    EXPECT_EQ(openSends(), 0);

    ASSERT_EQ(sqlite3_open(erpDatabase().c_str(), &db), SQLITE_OK);
    sql(db, "ALTER TABLE acsheaderinput RENAME TO refusing");
    sql(db, createOf("acsheaderinput", erpCustomerColumns()));
    sql(db, "INSERT INTO acsheaderinput SELECT * FROM refusing");
    sqlite3_close(db);
    const ErpResult next = runExport();
    EXPECT_EQ(next.customers, 1);
    EXPECT_TRUE(next.resent.empty());
    EXPECT_TRUE(next.told.empty());
    EXPECT_EQ(countsBy("acsheaderinput", "apar_id"), (std::map<int64_t, int>{{1001, 1}, {1002, 1}}));
    EXPECT_EQ(marks().customers.at(1002), 1);
}

// The window: without the connections' values it says so and reads nothing; with them it runs by
// itself, ends, and lists what did not go.
TEST_F(ErpExportTest, TheWindowChecksTheConnectionRunsByItselfAndTellsWhatDidNotGo) {
    addOffice();
    const std::string connection = GLO.DS_EXP.clip();
    GLO.DS_IMP = "";
    std::vector<std::string> told = onThread([] { ExpAgrWin(); });
    EXPECT_EQ(told, (std::vector<std::string>{" Ekstern tilkobling ikke angitt riktig. Overføring avsluttes."}));
    EXPECT_EQ(marks().customers.at(1001), 0);

    // A connection that cannot be made: told with the driver's text, never the password.
    GLO.DS_IMP = connection;
    GLO.DS_EXP = "Driver={Ingen slik driver};Server=erp-sql;Database=x;UID=revikon;PWD={hem'me;lig}";
    told = onThread([] { ExpAgrWin(); });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(" Tilkobling til eksterne tabeller mislykket: ", 0), 0u) << told[0];
    EXPECT_NE(told[0].find("| Overføring avsluttes."), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("hem'me"), std::string::npos) << told[0];
    EXPECT_EQ(marks().customers.at(1001), 0);

    GLO.DS_EXP = connection;
    makeErp("revikonproject");
    setArguments({"user=12", "action=expagr", "journal=7"});
    told = onThread([] { ExpAgrWin(); });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(" 3 poster ble ikke overført til det eksterne systemet og 0 oppdrag har ukjent status.", 0), 0u)
        << told[0];
    EXPECT_NE(told[0].find("|Oppdrag 2001: "), std::string::npos) << told[0];
    EXPECT_EQ(marks().lines.at(5), "Ja");

    makeErp();
    told = onThread([] { ExpAgrWin(); });
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_EQ(marks().assignments.at(2001), 1);
}

}  // namespace
}  // namespace rvtm::erptest
