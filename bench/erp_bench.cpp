// The customer phase of RVTM's ERP batch input beside its floor, for 10,000 customers (and 1,000, for the growth), into
// SQLite's ODBC driver standing in for the ERP's SQL Server (a temporary odbcinst.ini names it
// "SQLite3"; the connection text is the SQL Server driver's, as the program makes it).
//
// "customers/N/ours" is ErpExport of N ordinary customers: each read in number order, the ERP's
// rows of its number and client counted, its ERPSEND row added, its 64 values built from the record
// and bound to the prepared INSERT into acsheaderinput, and its mark KUN:KUNTAG committed with the
// removal of its ERPSEND row in one transaction. "customers/N/raw" is what a program speaking raw
// ODBC does for the same guarantee: the same customers read from a plain SQLite table as wide as
// ours, the same count and INSERT prepared once and executed with their values bound, the intent a
// row of a plain table, and each mark an UPDATE and the intent's DELETE in one transaction. Between
// runs (not timed) the marks are set back and the ERP's table emptied. Both ERP tables are
// compared afterwards.
#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/odbc.h"
#include "runtime/storage/table.h"
#include "transfer/erp_export.h"
#include "transfer/program.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;

// main writes this path into odbcinst.ini, so the library must lie there for either side to
// connect.
constexpr const char* kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
// Ours gets it as the argument of ErpExport and the raw side binds it as client. Both must send
// the same one, or the tables differ when main compares them.
constexpr const char* kClient = "4711";

// Each side has a file of its own in the size's folder, erp_ours.db and erp_raw.db, so the rows
// one side sends never enter the counts the other takes.
std::string erpOf(const rvbench::Size& z, const char* side) { return z.folder.path() + "/erp_" + side + ".db"; }
std::string connectionOf(const rvbench::Size& z, const char* side) {
    return rv::storage::sqlServerConnectionText("erp-sql", erpOf(z, side), "revikon", "hemmelig");
}

// Both halves of build take the name from here, which keeps the customers of the two databases
// alike.
std::string nameOf(long nr) { return "Kunde nummer " + std::to_string(nr) + " AS"; }

// The ERP's customer table in a database of its own.
void makeErp(const std::string& path) {
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "the ERP's database");
    // The columns get no type, so SQLite converts nothing on insert and keeps a number a number
    // and a text a text. That is what lets erpRows notice a value sent with the wrong type.
    std::string create = "CREATE TABLE acsheaderinput (";
    for (size_t i = 0; i < rvtm::erpCustomerColumns().size(); ++i) create += (i ? ", " : "") + std::string(rvtm::erpCustomerColumns()[i]);
    exec(db, (create + ")").c_str());
    sqlite3_close(db);
}

// The table itself stays, since both sides prepare statements on it at their next connect. It is
// called before a repetition connects, through a connection of its own that is closed again at
// once.
void emptyErp(const std::string& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "the ERP's database");
    exec(db, "DELETE FROM acsheaderinput");
    sqlite3_close(db);
}

// The rows of `path`'s table and how many of them `other`'s does not hold alike (values and types).
long erpRows(const std::string& path, const std::string& other, long& unlike) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "the ERP's database");
    exec(db, ("ATTACH '" + other + "' AS other").c_str());
    auto count = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK, "the ERP's count");
        sqlite3_step(s);
        const long n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    };
    const long n = count("SELECT count(*) FROM main.acsheaderinput");
    // EXCEPT yields distinct rows and looks one way only. A row held twice here but once in the
    // other table is not reported, and neither is a row only the other one has. Main therefore
    // calls this in both directions and compares the plain row counts as well.
    unlike = count("SELECT count(*) FROM (SELECT * FROM main.acsheaderinput EXCEPT SELECT * FROM other.acsheaderinput)");
    sqlite3_close(db);
    return n;
}

// Fills our store first, then the plain table with the same customers, and last makes the two
// empty ERP tables. A value changed in one half must be changed in the other too, since the ERP
// rows built from them are compared.
void build(rvbench::Size& z) {
    {
        rvint::TableUse use{KUNKART, OPPDRAG, HistFakt, ANSKART};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&KUNKART.table()}) == 0, "begin");
        for (long i = 1; i <= z.rows; ++i) {
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = i;
            KUN.KUNDENAVN = nameOf(i);
            // The sort names repeat after a hundred customers: 7 and 107 both get "SORT7".
            KUN.KUNDESORT = "SORT" + std::to_string(i % 100);
            KUN.KUNADR1 = "Postboks " + std::to_string(i);
            KUN.KUNPOSTNR = "0150";
            KUN.KUNPOSSTED = "OSLO";
            KUN.KUNLAND = "NO";
            KUN.KUNTLF = "22334455";
            KUN.KUNFORETAK = "912345678";
            KUN.KUNFDAGER = 14;
            KUN.KUNKATEGORI = "A";
            KUN.KUNSTATUS = "Vanlig";
            check(KUNKART.table().add() == 0, "customer");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    // Our rows are committed by now; the storage layer's connections of this thread are closed
    // before the raw half begins.
    rv::storage::closeThreadStorage();
    // The columns come from KUNKART's definition, so a raw row is as wide as ours. The INSERT
    // below names twelve of them; KUNTAG is not among them and is set to 0 by customersRaw before
    // each scan.
    rvbench::floorTable(z.raw, "kun", KUNKART.def());
    exec(z.raw, "BEGIN");
    sqlite3_stmt* k = nullptr;
    sqlite3_prepare_v2(z.raw,
                       "INSERT INTO kun (KUNDENUMMER, KUNDENAVN, KUNDESORT, KUNADR1, KUNPOSTNR, KUNPOSSTED, KUNLAND, KUNTLF,"
                       " KUNFORETAK, KUNFDAGER, KUNKATEGORI, KUNSTATUS) VALUES (?1, ?2, ?3, ?4, '0150', 'OSLO', 'NO', '22334455',"
                       " '912345678', 14, 'A', 'Vanlig')",
                       -1, &k, nullptr);
    for (long i = 1; i <= z.rows; ++i) {
        const std::string name = nameOf(i), sort = "SORT" + std::to_string(i % 100), adr = "Postboks " + std::to_string(i);
        sqlite3_bind_int64(k, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text. A reset keeps the bindings, so without the
        // copy the statement would go on pointing at strings destroyed at the end of the pass.
        sqlite3_bind_text(k, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(k, 3, sort.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(k, 4, adr.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(k) == SQLITE_DONE, "the raw customer");
        sqlite3_reset(k);
    }
    sqlite3_finalize(k);
    exec(z.raw, "COMMIT");
    // The key allows one open intent per customer: a second INSERT for the same KIND and NR fails
    // until the first row is deleted.
    exec(z.raw, "CREATE TABLE erpsend (KIND INTEGER, NR INTEGER, VERSION INTEGER, BEFORE INTEGER, KLIENT TEXT, PRIMARY KEY (KIND, NR))");
    makeErp(erpOf(z, "ours"));
    makeErp(erpOf(z, "raw"));
}

// A finished run leaves its customers marked, and the next repetition must find them all unmarked
// to send N again. The walk ends when next() returns something other than 0, and all the changes
// are committed together.
void unmarkOurs() {
    rvint::TableUse use{KUNKART};
    check(rv::storage::beginTransaction({&KUNKART.table()}) == 0, "begin");
    KUNKART.table().set(KUN.KUNDENR_KEY);
    while (KUNKART.table().next() == 0) {
        KUN.KUNTAG = 0;
        check(KUNKART.table().put() == 0, "unmark");
    }
    check(rv::storage::commitTransaction() == 0, "commit");
}

// Opening the tables and the export connection, and closing that connection, fall inside the
// measured time, just as the raw side makes and drops its RawOdbc within the timed loop.
void customersOurs(benchmark::State& state, rvbench::Size& z) {
    GLO.DS_EXP = connectionOf(z, "ours");
    GLO.TBL_EXP = "acsheaderinput";
    rvtm::ThreadLayer layer;
    for (auto _ : state) {
        state.PauseTiming();
        unmarkOurs();
        emptyErp(erpOf(z, "ours"));
        state.ResumeTiming();
        rvint::TableUse use{KUNKART, OPPDRAG, HistFakt, ANSKART};
        check(Dummyexp.table().open() == 0, "the export connection");
        rvtm::ErpExport run(0, kClient);
        // The export works in portions: step is called until it returns false, and only then is
        // the result read.
        while (run.step(25)) {
        }
        Dummyexp.table().close();
        // A run that skipped or failed customers would look fast, so it counts only if all N went
        // through.
        check(run.result().customers == z.rows && run.result().failed == 0, "the ERP run");
    }
}

// The raw side's ODBC handles and one bound row.
struct RawOdbc {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT insert = SQL_NULL_HSTMT;
    SQLHSTMT count = SQL_NULL_HSTMT;

    // Connects and prepares both statements once; customersRaw then only binds and executes them
    // for each customer.
    explicit RawOdbc(const std::string& connection) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        // The version must be set before a connection handle is allocated from the environment;
        // ODBC refuses the allocation otherwise.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        check(SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.c_str())), SQL_NTS, out,
                                             sizeof out, &outLength, SQL_DRIVER_NOPROMPT)),
              "the raw connection");
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &insert);
        // Names and marks are built from the same column list as makeErp's table, so parameter i +
        // 1 belongs to column i. Three columns a, b, c would give "(a, b, c) VALUES (?, ?, ?)".
        std::string sql = "INSERT INTO acsheaderinput (";
        std::string marks;
        for (size_t i = 0; i < rvtm::erpCustomerColumns().size(); ++i) {
            sql += (i ? ", " : "") + std::string(rvtm::erpCustomerColumns()[i]);
            marks += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        check(SQL_SUCCEEDED(SQLPrepare(insert, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)), "the raw prepare");
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &count);
        std::string rows = "SELECT COUNT(*) FROM acsheaderinput WHERE apar_id = ? AND client = ?";
        check(SQL_SUCCEEDED(SQLPrepare(count, reinterpret_cast<SQLCHAR*>(rows.data()), SQL_NTS)), "the raw count's prepare");
    }
    // Children go before their parents: the statements before the disconnect, then the connection,
    // then the environment. ODBC does not free a handle that still has others under it.
    ~RawOdbc() {
        SQLFreeHandle(SQL_HANDLE_STMT, count);
        SQLFreeHandle(SQL_HANDLE_STMT, insert);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

// Owns copies of the scanned texts, because SQLite's column pointers last only until the next
// step. Parameters are bound to the addresses of these members, so a customer must stay in place
// until its INSERT has been executed.
struct RawCustomer {
    int64_t nr;
    std::string adr1, name, foretak, land, sted, sort, tlf, terms, postnr;
};

// Reads all customers first, then takes each through four steps: count its ERP rows, store the
// intent, insert into the ERP, and commit the mark with the intent's removal. The order carries
// the guarantee: at whatever point a run stops, a customer the ERP may have received is either
// marked or still named by an intent.
void customersRaw(benchmark::State& state, rvbench::Size& z) {
    sqlite3* raw = z.raw;
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT KUNDENUMMER, KUNADR1, KUNDENAVN, KUNFORETAK, KUNLAND, KUNPOSSTED, KUNDESORT, KUNTLF, KUNFDAGER, KUNPOSTNR,"
                       " KUNKATEGORI FROM kun WHERE KUNTAG = 0 AND KUNSTATUS = 'Vanlig' ORDER BY KUNDENUMMER",
                       -1, &scan, nullptr);
    sqlite3_stmt* mark = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE kun SET KUNTAG = 1 WHERE KUNDENUMMER = ?1", -1, &mark, nullptr);
    sqlite3_stmt* intent = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO erpsend (KIND, NR, VERSION, BEFORE, KLIENT) VALUES (1, ?1, 0, ?2, ?3)", -1, &intent, nullptr);
    sqlite3_stmt* close = nullptr;
    sqlite3_prepare_v2(raw, "DELETE FROM erpsend WHERE KIND = 1 AND NR = ?1", -1, &close, nullptr);
    long sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        exec(raw, "UPDATE kun SET KUNTAG = 0");
        emptyErp(erpOf(z, "raw"));
        state.ResumeTiming();
        RawOdbc odbc(connectionOf(z, "raw"));
        sent = 0;
        // The scan is read to its end before anything is written, so no statement is still reading
        // kun by KUNTAG while the marks change that column. The vector does not grow afterwards,
        // which keeps the bound addresses valid.
        std::vector<RawCustomer> batch;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            // std::string needs a pointer that is not null, so the columns read through this must
            // hold a value; build fills each of them.
            auto col = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(scan, c))); };
            // The payment days go as text: 14 becomes "14".
            batch.push_back({sqlite3_column_int64(scan, 0), col(1), col(2), col(3), col(4), col(5), col(6), col(7),
                             std::to_string(sqlite3_column_int(scan, 8)), col(9)});
        }
        // Ends the read and lets the next repetition step through the scan from the start.
        sqlite3_reset(scan);
        static const std::string blank = " ", one = "1", r = "R", u = "U", zero = "0", star = "*", no = "NO", ip = "IP",
                                 status = "N", client = kClient, none;
        // nought is the number 0, while zero above is the text "0". The untyped ERP columns keep
        // the difference: the fifth value is sent as a number, the seventeenth as a text.
        int64_t nought = 0;
        for (RawCustomer& c : batch) {
            // The ERP's rows like this one, and the intent that names them.
            SQLLEN clientLength = static_cast<SQLLEN>(client.size());
            // ODBC stores the address and reads the value at SQLExecute. The number lies in
            // another customer on each pass, so it is bound anew.
            SQLBindParameter(odbc.count, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &c.nr, 0, nullptr);
            SQLBindParameter(odbc.count, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, client.size(), 0, const_cast<char*>(client.data()),
                             clientLength, &clientLength);
            check(SQL_SUCCEEDED(SQLExecute(odbc.count)) && SQL_SUCCEEDED(SQLFetch(odbc.count)), "the raw count");
            SQLBIGINT before = 0;
            SQLGetData(odbc.count, 1, SQL_C_SBIGINT, &before, 0, nullptr);
            // Closes the cursor but keeps the statement prepared. With the cursor left open, the
            // next customer's SQLExecute would fail.
            SQLFreeStmt(odbc.count, SQL_CLOSE);
            // Stored and committed by itself before the ERP is touched. With BEFORE 0, a later
            // count of 1 would show that the INSERT arrived although the mark did not.
            sqlite3_bind_int64(intent, 1, c.nr);
            sqlite3_bind_int64(intent, 2, before);
            sqlite3_bind_text(intent, 3, client.c_str(), -1, SQLITE_STATIC);
            check(sqlite3_step(intent) == SQLITE_DONE, "the raw intent");
            sqlite3_reset(intent);
            // The 64 values in the columns' order: texts, numbers and single blanks.
            const void* values[64] = {
                &c.adr1,  &one,     &one,    &c.nr,   &nought, &c.name,    &r,      &blank,  &blank,   &nought,  // 1-10
                &blank,   &u,       &blank,  &client, &nought, &c.foretak, &zero,   &c.land, &nought,  &blank,   // 11-20
                &nought,  &blank,   &blank,  &none,   &blank,  &star,      &blank,  &blank,  &nought,  &blank,   // 21-30
                &blank,   &no,      &c.nr,   &blank,  &blank,  &nought,    &ip,     &blank,  &c.sted,  &blank,   // 31-40
                &blank,   &nought,  &blank,  &blank,  &blank,  &blank,     &nought, &c.sort, &status,  &blank,   // 41-50
                &nought,  &blank,   &c.tlf,  &none,   &blank,  &none,      &blank,  &blank,  &blank,   &c.terms, // 51-60
                &nought,  &blank,   &c.foretak, &c.postnr};                                                       // 61-64
            // Must outlive the SQLExecute below, which reads the lengths through the bound
            // addresses. Only the entries of texts are filled; numbers are bound without a length.
            SQLLEN lengths[64];
            for (SQLUSMALLINT i = 0; i < 64; ++i) {
                // The array holds untyped pointers, so the address alone tells a number from a
                // text. Any other int64_t put among the values must be added to this test, or it
                // would be read as a std::string.
                if (values[i] == &c.nr || values[i] == &nought) {
                    SQLBindParameter(odbc.insert, i + 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, const_cast<void*>(values[i]), 0,
                                     nullptr);
                } else {
                    const std::string& s = *static_cast<const std::string*>(values[i]);
                    lengths[i] = static_cast<SQLLEN>(s.size());
                    // ODBC counts parameters from 1. The declared column size is kept at 1 or
                    // more, since a VARCHAR of size 0 can be refused, while lengths[i] carries the
                    // real length.
                    SQLBindParameter(odbc.insert, i + 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, std::max<SQLULEN>(s.size(), 1), 0,
                                     const_cast<char*>(s.data()), lengths[i], &lengths[i]);
                }
            }
            check(SQL_SUCCEEDED(SQLExecute(odbc.insert)), "the raw insert");
            // The ERP has the row by now, so the customer may be marked. Mark and removal share
            // one transaction, so neither can be stored without the other; IMMEDIATE takes the
            // write lock at the start instead of at the first change.
            exec(raw, "BEGIN IMMEDIATE");
            sqlite3_bind_int64(mark, 1, c.nr);
            check(sqlite3_step(mark) == SQLITE_DONE, "the raw mark");
            sqlite3_reset(mark);
            sqlite3_bind_int64(close, 1, c.nr);
            check(sqlite3_step(close) == SQLITE_DONE, "the raw intent's removal");
            sqlite3_reset(close);
            exec(raw, "COMMIT");
            ++sent;
        }
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(mark);
    sqlite3_finalize(intent);
    sqlite3_finalize(close);
    // sent starts from 0 in each repetition, so this checks the last one.
    check(sent == z.rows, "the raw run");
}

}  // namespace

// Prepares the ODBC setup, runs both sides for each size, prints the ratios and then compares the
// ERP tables, whose outcome goes into the exit status.
int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // SQLite's ODBC driver as "SQLite3", before the first ODBC call of the process.
    char tmpl[] = "/tmp/rv-erp-bench-XXXXXX";
    const std::string odbc = ::mkdtemp(tmpl);
    // Each stream is a temporary that is closed at the end of its statement, so the files are
    // complete before the driver manager reads them.
    std::ofstream(odbc + "/odbcinst.ini") << "[SQLite3]\nDriver=" << kSqliteDriver << "\n";
    // An empty list of data sources, so that none configured on the machine takes part.
    std::ofstream(odbc + "/odbc.ini") << "";
    setenv("ODBCSYSINI", odbc.c_str(), 1);
    setenv("ODBCINI", (odbc + "/odbc.ini").c_str(), 1);
    // The name must match the section written to odbcinst.ini above, which is how the driver
    // manager finds the library.
    rv::storage::setSqlServerDriver("SQLite3");
    GLO.DS_IMP = "unused";
    GLO.TBL_IMP = "unused";
    bool same = true;
    {
        // The block ends the life of the sizes before the ODBC folder is removed. The comparison
        // has to stay inside it, as the ERP files lie in the sizes' folders.
        rvbench::Sizes sizes(options, "erp-bench", {1000, 10000});
        sizes.build(build);
        sizes.pair("customers", customersOurs, customersRaw, 1);
        const rvbench::RatioReporter& reporter = sizes.run("RVTM's ERP batch input against raw ODBC (ms)");
        sizes.print(reporter, "customers", "ERP customers: N inserts and marks", 3.0);
        for (rvbench::Size& z : sizes) {
            long unlikeOurs = 0, unlikeRaw = 0;
            const long ours = erpRows(erpOf(z, "ours"), erpOf(z, "raw"), unlikeOurs);
            const long raw = erpRows(erpOf(z, "raw"), erpOf(z, "ours"), unlikeRaw);
            std::printf("%d: the ERP's tables hold %ld and %ld rows, %ld and %ld of them unlike the other's\n", z.rows, ours, raw,
                        unlikeOurs, unlikeRaw);
            // Once false it stays false, so a difference in the smaller size is not hidden by a
            // larger one that agrees.
            same = same && ours == z.rows && raw == z.rows && unlikeOurs == 0 && unlikeRaw == 0;
        }
    }
    std::filesystem::remove_all(odbc);
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
