// The selection of the outgoing-mail run (rvmail::outboxToSend) beside the same selection in raw
// SQLite: 100,000 messages (and 10,000, for the growth) of the user's MailQ, 10 of them in the outbox (the rest inbox and sent),
// read through the outbox's range of the folder key and ordered by message id. The floor: one
// query on the same key's index of a plain table of the fields the selection reads (MailQ's own
// field names FROM and REFERENCES are words of SQL), the rows that may go, ordered by message id.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/send_run.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kOutbox = 10;

std::string idOf(int n) {
    char id[16];
    std::snprintf(id, sizeof id, "%08d", n);
    return id;
}

void logIn() {
    GLO.LogAns = 1;
    GLO.MQ_Filename = "MQ1";
    GLO.AQ_Filename = "AQ1";
}

// Message n is in the outbox for every rows/kOutbox-th n, else in the inbox or sent (dated).
char folderOf(const Size& z, int n) { return n % (z.rows / kOutbox) == 0 ? 'O' : n % 2 ? 'I' : 'S'; }

void build(Size& z) {
    logIn();
    exec(z.raw, "CREATE TABLE m (MESSAGEID TEXT, GUID INTEGER, MSGTYPE TEXT, SENTDATE_D INTEGER DEFAULT 0, SENTDATE_T INTEGER DEFAULT 0, "
                "DELETEWHENUPDATE INTEGER DEFAULT 0, SUBJECT TEXT DEFAULT '')");
    exec(z.raw, "CREATE INDEX m_sent ON m (MSGTYPE, SENTDATE_D DESC, SENTDATE_T DESC)");
    {
        rvint::TableUse use{MailQ};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&MailQ.table()}) == 0, "begin");
        for (int n = 1; n <= z.rows; ++n) {
            MailQ.table().clearRecord();
            MQ.MESSAGEID = idOf(n);
            MQ.GUID = rv::Dec(n);
            MQ.MSGTYPE = std::string(1, folderOf(z, n));
            if (folderOf(z, n) == 'S') MQ.SENTDATE_D = 80000 + n % 1000;
            check(MailQ.table().add() == 0, "add");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();
    exec(z.raw, "BEGIN");
    sqlite3_stmt* add = nullptr;
    sqlite3_prepare_v2(z.raw, "INSERT INTO m(MESSAGEID, GUID, MSGTYPE, SENTDATE_D) VALUES(?1, ?2, ?3, ?4)", -1, &add, nullptr);
    for (int n = 1; n <= z.rows; ++n) {
        const std::string id = idOf(n), type(1, folderOf(z, n));
        sqlite3_bind_text(add, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 2, n);
        sqlite3_bind_text(add, 3, type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 4, type == "S" ? 80000 + n % 1000 : 0);
        check(sqlite3_step(add) == SQLITE_DONE, "raw: add");
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    exec(z.raw, "COMMIT");
}

void selectOurs(benchmark::State& state, Size&) {
    logIn();
    // The run holds its tables open while it selects (rvmail::sendOutbox), so here too.
    rvint::TableUse use{MailQ};
    check(use.ok(), "ours: open");
    for (auto _ : state) {
        const std::vector<std::string> ids = rvmail::outboxToSend();
        check(ids.size() == size_t(kOutbox), "ours: the outbox");
        benchmark::DoNotOptimize(ids);
    }
}

void selectRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt* q = nullptr;
    check(sqlite3_prepare_v2(z.raw,
                             "SELECT MESSAGEID FROM m WHERE MSGTYPE = 'O' AND DELETEWHENUPDATE <> 1 AND SENTDATE_D = 0 "
                             "ORDER BY MESSAGEID",
                             -1, &q, nullptr) == SQLITE_OK,
          "raw: prepare");
    for (auto _ : state) {
        std::vector<std::string> ids;
        while (sqlite3_step(q) == SQLITE_ROW) ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_reset(q);
        check(ids.size() == size_t(kOutbox), "raw: the outbox");
        benchmark::DoNotOptimize(ids);
    }
    sqlite3_finalize(q);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "outbox-bench");
    sizes.build(build);
    sizes.pair("select", [](benchmark::State& s, Size& z) { selectOurs(s, z); }, [](benchmark::State& s, Size& z) { selectRaw(s, z); });
    const rvbench::RatioReporter& reporter = sizes.run("the outgoing-mail run's selection against raw SQLite");
    sizes.print(reporter, "select", "10 of N messages in the outbox", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
