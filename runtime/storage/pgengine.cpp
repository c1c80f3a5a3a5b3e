#include "runtime/storage/pgengine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "runtime/base/errors.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/database.h"

namespace rv::storage {
namespace {

constexpr int kFailed = SQLITE_ERROR;  // what step() gives for an error; fail() maps it
constexpr const char* kChannel = "rv_changes";

// Result columns' types (pg_type's fixed oids).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

std::mutex openerMutex;
std::function<std::optional<std::string>(std::string_view)>& secretOpener() {
    static std::function<std::optional<std::string>(std::string_view)> opener;
    return opener;
}

uint64_t be64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return be64toh(v);
}

// The whole number part of a binary NUMERIC (the sums of integer columns).
int64_t numericValue(const char* p, int length) {
    if (length < 8) return 0;
    auto u16 = [&](int at) { return static_cast<uint16_t>((static_cast<unsigned char>(p[at]) << 8) | static_cast<unsigned char>(p[at + 1])); };
    const int digits = u16(0);
    const int weight = static_cast<int16_t>(u16(2));
    const bool negative = u16(4) == 0x4000;
    int64_t v = 0;
    for (int i = 0; i <= weight; ++i) v = v * 10000 + (i < digits && 8 + 2 * i + 1 < length ? u16(8 + 2 * i) : 0);
    return negative ? -v : v;
}

// "?N" and "?" (numbered in order) as "$N", outside quotes; the highest number is the count.
std::string dollarParameters(std::string_view sql, int& count) {
    std::string out;
    out.reserve(sql.size() + 8);
    count = 0;
    int next = 0;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        int n = 0;
        size_t j = i + 1;
        while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9') n = n * 10 + (sql[j++] - '0');
        if (j == i + 1) n = ++next;
        else next = std::max(next, n);
        i = j - 1;
        count = std::max(count, n);
        out += '$';
        out += std::to_string(n);
    }
    return out;
}

std::string hex64(uint64_t v) {
    static const char d[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[i] = d[v & 15];
    return s;
}

// The test server's schema of a data folder, named in a file of the folder on its first use: a
// folder made again under the same name (the tests' temporary folders) gets a fresh schema.
std::string testSchema(const std::string& folder) {
    const std::string marker = joinPath(folder, ".revikon-pg-schema");
    auto read = [&] {
        char name[64] = {};
        const int fd = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::string();
        const ssize_t n = ::read(fd, name, sizeof name - 1);
        ::close(fd);
        return n > 0 ? std::string(name, static_cast<size_t>(n)) : std::string();
    };
    if (std::string name = read(); !name.empty()) return name;
    std::random_device random;
    const std::string name = "rv_" + hex64((uint64_t{random()} << 32) ^ random() ^ std::hash<std::string>()(folder));
    const std::string draft = marker + "." + std::to_string(::getpid());
    const int fd = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const bool written = ::write(fd, name.data(), name.size()) == static_cast<ssize_t>(name.size());
        ::close(fd);
        if (written) (void)::link(draft.c_str(), marker.c_str());  // the first station's name wins
        ::unlink(draft.c_str());
    }
    const std::string kept = read();
    return kept.empty() ? name : kept;
}

// Statements that write, and inside a transaction run under a savepoint: a refused write (40, 32)
// leaves the transaction going, as on SQLite.
bool isWrite(std::string_view sql) {
    auto starts = [&](std::string_view w) { return sql.size() >= w.size() && strncasecmp(sql.data(), w.data(), w.size()) == 0; };
    return starts("INSERT") || starts("UPDATE") || starts("DELETE");
}

}  // namespace

std::string quoteColumnNames(std::string_view condition, const TableDef& def) {
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    auto column = [&](std::string_view w) -> const std::string* {
        for (const auto& f : def.fields)
            if (f.name.size() == w.size() && strncasecmp(f.name.data(), w.data(), w.size()) == 0) return &f.name;
        for (const auto& m : def.memos)
            if (m.name.size() == w.size() && strncasecmp(m.name.data(), w.data(), w.size()) == 0) return &m.name;
        return nullptr;
    };
    std::string out;
    out.reserve(condition.size() + 16);
    for (size_t i = 0; i < condition.size();) {
        const char c = condition[i];
        if (c == '\'' || c == '"') {  // a text or a quoted name, to its closing quote (doubled ones inside)
            size_t j = i + 1;
            while (j < condition.size() && !(condition[j] == c && (j + 1 >= condition.size() || condition[j + 1] != c))) j += condition[j] == c ? 2 : 1;
            out.append(condition.substr(i, j + 1 - i));
            i = j + 1;
            continue;
        }
        if (!word(c) || std::isdigit(static_cast<unsigned char>(c))) {
            out += c;
            ++i;
            continue;
        }
        size_t j = i;
        while (j < condition.size() && word(condition[j])) ++j;
        const std::string_view w = condition.substr(i, j - i);
        const std::string* name = i > 0 && condition[i - 1] == '?' ? nullptr : column(w);
        out += name ? quoteIdentifier(*name) : std::string(w);
        i = j;
    }
    return out;
}

void setSecretOpener(std::function<std::optional<std::string>(std::string_view)> opener) {
    std::lock_guard lock(openerMutex);
    secretOpener() = std::move(opener);
}

std::string PgSettings::describe() const {
    if (!conninfo.empty()) return "PostgreSQL (" + schema + ")";
    return "PostgreSQL " + user + "@" + host + (port.empty() ? "" : ":" + port) + "/" + name;
}

bool readPgSettings(const std::string& folder, PgSettings& out) {
    out = PgSettings{};
    const std::string ini = joinPath(folder, "RVSYSTEM.INI");
    const std::string engine = fileExists(ini) ? getIni(kEngineSection, "Engine", "", ini) : std::string();
    if (engine.empty()) {
        if (const char* test = std::getenv("REVIKON_PG_TEST"); test && *test) {
            out.chosen = true;
            out.conninfo = test;
            out.schema = testSchema(folder);
        }
        return true;
    }
    if (strcasecmp(engine.c_str(), "PostgreSQL") != 0) return true;  // "SQLite" or anything else: the file
    out.chosen = true;
    out.host = getIni(kEngineSection, "Host", "", ini);
    out.port = getIni(kEngineSection, "Port", "", ini);
    out.name = getIni(kEngineSection, "Name", "revikon", ini);
    out.user = getIni(kEngineSection, "User", "", ini);
    out.schema = getIni(kEngineSection, "Schema", "public", ini);
    const std::string sealed = getIni(kEngineSection, "Password", "", ini);
    if (!sealed.empty()) {
        std::optional<std::string> plain;
        {
            std::lock_guard lock(openerMutex);
            if (secretOpener()) plain = secretOpener()(sealed);
        }
        if (!plain) {
            setFileSystemError(EACCES,
                               "Databasepassordet i RVSYSTEM.INI er ikke forseglet for denne arbeidsstasjonen: den trenger "
                               "kontorets nøkkelfil (REVIKON_SECRET_KEY)",
                               ini);
            return false;
        }
        out.password = *plain;
    }
    return true;
}

const char* const PgConnection::kTableExistsSql = "SELECT 1 FROM pg_tables WHERE schemaname=current_schema() AND tablename=?1";
const char* const PgConnection::kIndexesSql =
    "SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid=i.indexrelid JOIN pg_class t ON t.oid=i.indrelid "
    "JOIN pg_namespace n ON n.oid=t.relnamespace WHERE n.nspname=current_schema() AND t.relname=?1 AND NOT i.indisprimary";
const char* const PgConnection::kColumnsSql =
    "SELECT column_name::text FROM information_schema.columns WHERE table_schema=current_schema() AND table_name=?1 "
    "ORDER BY ordinal_position";

PGconn* pgConnect(const PgSettings& settings) {
    PGconn* conn = nullptr;
    if (!settings.conninfo.empty()) {
        conn = PQconnectdb(settings.conninfo.c_str());
    } else {
        std::vector<const char*> keys, values;
        auto add = [&](const char* k, const std::string& v) {
            if (!v.empty()) keys.push_back(k), values.push_back(v.c_str());
        };
        add("host", settings.host);
        add("port", settings.port);
        add("dbname", settings.name);
        add("user", settings.user);
        add("password", settings.password);
        keys.push_back("application_name"), values.push_back("revikon");
        keys.push_back("connect_timeout"), values.push_back("10");
        keys.push_back(nullptr), values.push_back(nullptr);
        RuntimeLock::Yield waiting;
        conn = PQconnectdbParams(keys.data(), values.data(), 0);
    }
    if (conn && PQstatus(conn) == CONNECTION_OK) return conn;
    std::string text = conn ? PQerrorMessage(conn) : "ikke nok minne";
    if (conn) PQfinish(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    const bool refused = text.find("authentication") != std::string::npos || text.find("password") != std::string::npos ||
                         text.find("role") != std::string::npos;
    // The text stays with the error (fileErrorText) for the start's message; a refused login is 5.
    setFileSystemError(refused ? EACCES : ECONNREFUSED,
                       (refused ? "Databasetjeneren avviste påloggingen: " : "Databasetjeneren kan ikke nås: ") + text,
                       settings.describe());
    if (refused) {
        ErrorState e = errorState();
        e.code = err::AccessDenied;
        e.text = std::string(standardErrorText(err::AccessDenied));
        restoreErrorState(e);
    }
    return nullptr;
}

std::unique_ptr<PgConnection> PgConnection::open(const PgSettings& settings, Database& owner) {
    std::unique_ptr<PgConnection> c(new PgConnection);
    c->owner_ = &owner;
    c->schema_ = settings.schema;
    c->conn_ = pgConnect(settings);
    if (!c->conn_) return nullptr;
    const std::string what = settings.describe();
    PQsetNoticeProcessor(c->conn_, [](void*, const char*) {}, nullptr);
    // The schema, the tables' list and the trigger function; several stations may make them at once,
    // and one of them then meets the other's (a unique violation of the catalog): once more.
    const std::string schema = quoteIdentifier(settings.schema);
    const std::string setup[] = {
        "CREATE SCHEMA IF NOT EXISTS " + schema,
        "SET search_path TO " + schema,
        "CREATE TABLE IF NOT EXISTS \"$tables\"(name TEXT PRIMARY KEY, layout TEXT NOT NULL, keys TEXT NOT NULL, \"collation\" INTEGER NOT NULL)",
        // The notification as a condition: PL/pgSQL evaluates a plain expression itself, where a
        // PERFORM runs a query through the executor (some microseconds more on every write).
        "CREATE OR REPLACE FUNCTION \"$changed\"() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN IF pg_notify('rv_changes', TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME) IS NULL THEN END IF; RETURN NULL; END$$",
    };
    for (const std::string& sql : setup) {
        bool done = false;
        for (int attempt = 0; attempt < 20 && !done; ++attempt) {
            done = c->exec(sql, what);
            if (!done && (c->state_ == "23505" || c->state_ == "XX000" || c->state_ == "40P01" || c->state_ == "42710" ||
                          c->state_ == "42P07"))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            else if (!done) return nullptr;
        }
        if (!done) return nullptr;
    }
    if (!c->startSession()) return nullptr;
    return c;
}

// What every session of the connection needs: its schema, the change notifications and the lock wait.
bool PgConnection::startSession() {
    const std::string what = owner_->path();
    return exec("SET search_path TO " + quoteIdentifier(schema_), what) && exec(std::string("LISTEN ") + kChannel, what) &&
           exec("SET lock_timeout = " + std::to_string(kBusyTimeoutMs), what);
}

// Before a statement: a connection lost outside a transaction is made again (its holds went with
// the old session, as they go when a holder dies), and the statement prepared again on it.
bool PgConnection::reconnect() {
    dropAhead();
    if (PQstatus(conn_) != CONNECTION_BAD) return true;
    if (owner_->inTransaction()) {
        noteFailure(nullptr);
        return false;
    }
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK || !startSession()) {
        noteFailure(nullptr);
        return false;
    }
    held_.clear();
    queries_.clear();
    ++generation_;
    return true;
}

bool PgConnection::ready(PgStatement& s) {
    if (!reconnect()) return false;  // and a read sent ahead thrown away
    if (s.generation == generation_) return true;
    PGresult* r = PQprepare(conn_, s.name.c_str(), s.text.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) noteFailure(r);
    PQclear(r);
    if (ok) s.generation = generation_;
    return ok;
}

PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

PgStatement* PgConnection::prepare(std::string_view sql, int& rc) {
    if (!reconnect()) {
        rc = kFailed;
        return nullptr;
    }
    auto* s = new PgStatement;
    s->conn = this;
    const std::string text = dollarParameters(sql, s->params);
    s->name = "rv" + std::to_string(++nextName_);
    s->returnsId = text.find("RETURNING \"$id\"") != std::string::npos;
    s->writes = isWrite(sql);
    s->values.assign(s->params, nullptr);
    s->lengths.assign(s->params, 0);
    s->formats.assign(s->params, 0);
    s->owned.resize(s->params);
    s->text = text;
    s->generation = generation_;
    // Inside a transaction under a savepoint: a condition the server refuses leaves the transaction going.
    const bool inTransaction = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    PGresult* r = inTransaction ? framed([&] { return PQsendPrepare(conn_, s->name.c_str(), text.c_str(), 0, nullptr) == 1; })
                                : PQprepare(conn_, s->name.c_str(), text.c_str(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        noteFailure(r);
        PQclear(r);
        if (inTransaction) PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT rv_write"));
        delete s;
        rc = kFailed;
        return nullptr;
    }
    PQclear(r);
    rc = SQLITE_OK;
    return s;
}

void PgConnection::finalize(PgStatement* s) {
    if (!s) return;
    if (s->conn) s->conn->dropAhead();
    if (s->result) PQclear(s->result);
    // The prepared statement goes with the session; a long-lived connection lets it go now.
    if (s->conn && s->conn->conn_ && PQstatus(s->conn->conn_) == CONNECTION_OK && PQtransactionStatus(s->conn->conn_) == PQTRANS_IDLE) {
        const std::string sql = "DEALLOCATE " + s->name;
        PQclear(PQexec(s->conn->conn_, sql.c_str()));
    }
    delete s;
}

void PgConnection::noteFailure(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    state_ = state ? state : "";
    message_ = r && PQresultErrorMessage(r)[0] ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
    while (!message_.empty() && (message_.back() == '\n' || message_.back() == ' ')) message_.pop_back();
    if (PQstatus(conn_) == CONNECTION_BAD) {
        state_ = "08006";
        message_ = "Forbindelsen til databasetjeneren ble brutt" +
                   std::string(owner_ && owner_->inTransaction() ? "; transaksjonen ble rullet tilbake" : "") + " (" + message_ + ")";
    }
}

bool PgConnection::exec(std::string_view sql, std::string_view file) {
    dropAhead();
    RuntimeLock::Yield waiting;
    PGresult* r = PQexec(conn_, std::string(sql).c_str());
    const ExecStatusType st = PQresultStatus(r);
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok) noteFailure(r);
    PQclear(r);
    if (!ok) fail(file);
    return ok;
}

int PgConnection::fail(std::string_view file) {
    const std::string& s = state_;
    if (s == "23505") setError(err::DuplicateKey, file);
    else if (s == "55P03" || s == "40P01" || s == "40001") setError(err::FileLocked, file);
    else if (s == "42P01") setError(err::FileNotFound, file);
    else if (s.rfind("28", 0) == 0 || s == "42501") setError(err::AccessDenied, file);
    else setFileSystemError(s.empty() ? EIO : static_cast<int>(std::strtol(s.c_str(), nullptr, 36)), message_, file);
    return errorCode();
}

PGresult* PgConnection::run(const std::string& name, int params, const char* const* values, const int* lengths, const int* formats) {
    dropAhead();
    RuntimeLock::Yield waiting;
    return PQexecPrepared(conn_, name.c_str(), params, values, lengths, formats, 1);
}

// The write between a savepoint and its release, the three sent at once (one round trip): a write
// the server refuses leaves the transaction as it was before it (the caller rolls back to the
// savepoint), as a refused write does on SQLite.
PGresult* PgConnection::runFramed(const std::string& name, int params, const char* const* values, const int* lengths,
                                  const int* formats) {
    return framed([&] { return PQsendQueryPrepared(conn_, name.c_str(), params, values, lengths, formats, 1) == 1; });
}

// `send` between a savepoint and its release, the three in one round trip; the result of `send`'s command.
PGresult* PgConnection::framed(const std::function<bool()>& send) {
    dropAhead();
    RuntimeLock::Yield waiting;
    if (!PQenterPipelineMode(conn_)) return PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
    bool sent = PQsendQueryParams(conn_, "SAVEPOINT rv_write", 0, nullptr, nullptr, nullptr, nullptr, 0) && send() &&
                PQsendQueryParams(conn_, "RELEASE SAVEPOINT rv_write", 0, nullptr, nullptr, nullptr, nullptr, 0) && PQpipelineSync(conn_);
    PGresult* result = nullptr;
    if (sent) {
        // Each command's result is followed by a null; the sync ends the pipeline.
        for (int command = 0; command < 4; ++command) {
            PGresult* r = PQgetResult(conn_);
            if (!r) break;
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            if (command == 1) result = r;
            else PQclear(r);
            if (sync) break;
            PQclear(PQgetResult(conn_));
        }
    }
    PQexitPipelineMode(conn_);
    return result ? result : PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
}

// An insert that met a duplicate: the same insert without its DO NOTHING, under a savepoint, so
// that the server's own error names the key.
int PgConnection::duplicateOf(PgStatement& s) {
    static constexpr std::string_view kNothing = " ON CONFLICT DO NOTHING";
    std::string plain = s.text;
    if (size_t at = plain.find(kNothing); at != std::string::npos) plain.erase(at, kNothing.size());
    const std::string name = s.name + "d";
    dropAhead();
    PGresult* p = PQprepare(conn_, name.c_str(), plain.c_str(), 0, nullptr);
    PQclear(p);
    const bool inTransaction = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    PGresult* r = inTransaction ? runFramed(name, s.params, s.values.data(), s.lengths.data(), s.formats.data())
                                : run(name, s.params, s.values.data(), s.lengths.data(), s.formats.data());
    const bool added = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    if (added) s.insertedId = static_cast<int64_t>(be64(PQgetvalue(r, 0, 0)));  // the other went meanwhile
    else noteFailure(r);
    PQclear(r);
    if (inTransaction && !added) PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT rv_write"));
    PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
    return added ? kDone : kFailed;
}

// A query of the engine's own with its values as text; the result when it gives rows (the caller
// clears it), else nullptr with the failure noted.
const std::string* PgConnection::queryName(const char* sql, int params) {
    auto [known, fresh] = queries_.try_emplace(sql);
    if (fresh) {
        const std::string name = "rvq" + std::to_string(queries_.size());
        PGresult* made = PQprepare(conn_, name.c_str(), sql, params, nullptr);
        const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
        if (!ok) {
            queries_.erase(known);
            noteFailure(made);
        }
        PQclear(made);
        if (!ok) return nullptr;
        known->second = name;
    }
    return &known->second;
}

PGresult* PgConnection::query(const char* sql, std::initializer_list<std::string> values) {
    dropAhead();
    std::vector<const char*> texts;
    for (const std::string& v : values) texts.push_back(v.c_str());
    RuntimeLock::Yield waiting;  // a wait for a lock lets this process's other threads run
    const std::string* name = queryName(sql, static_cast<int>(texts.size()));
    if (!name) return nullptr;
    PGresult* r = PQexecPrepared(conn_, name->c_str(), static_cast<int>(texts.size()), texts.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) return r;
    noteFailure(r);
    PQclear(r);
    return nullptr;
}

bool PgConnection::succeeds(const char* sql, std::initializer_list<std::string> values) {
    PGresult* r = query(sql, values);
    PQclear(r);
    return r != nullptr;
}

bool PgConnection::begin(int waitMs, const std::vector<std::string>& tables) {
    if (!reconnect()) {
        fail(owner_->path());
        return false;
    }
    if (!exec("BEGIN", owner_->path())) return false;
    std::vector<std::string> names = tables;
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    bool ok = succeeds("SELECT set_config('lock_timeout', $1, true)", {std::to_string(waitMs)});
    // The one-key form: never the same lock as a hold or a gate (the two-key form).
    for (const std::string& t : names) ok = ok && succeeds("SELECT pg_advisory_xact_lock(hashtext($1)::bigint)", {"tx:" + schema_ + "." + t});
    if (!ok) {
        const std::string state = state_;
        PQclear(PQexec(conn_, "ROLLBACK"));
        state_ = state;
        fail(owner_->path());
    }
    return ok;
}

namespace {

// The holds of a table's rows and its gate (row 0, which no row has: kCommitGate), as advisory locks
// of the two-key form: the table's own number on the server (its oid) and the row's number, each as
// the 32 bits they are (so that no two tables and no two rows share a hold). $1 is the table's
// quoted name "<schema>"."<table>"; a row is held only while its number fits 32 bits (lockRow).
#define RV_TABLE_KEY "((($1::regclass::oid::bigint + 2147483648) % 4294967296) - 2147483648)::int"
#define RV_ROW_KEY(r) "(((((" r ") & 4294967295) + 2147483648) % 4294967296) - 2147483648)::int"
constexpr const char* kTryRow = "SELECT pg_try_advisory_lock(" RV_TABLE_KEY ", " RV_ROW_KEY("$2::bigint") ")";
constexpr const char* kUnlockRow = "SELECT pg_advisory_unlock(" RV_TABLE_KEY ", " RV_ROW_KEY("$2::bigint") ")";
constexpr const char* kUnlockRows =
    "SELECT count(pg_advisory_unlock(" RV_TABLE_KEY ", " RV_ROW_KEY("r") ")) FROM unnest($2::bigint[]) AS r";
// A write's claim on a row: the same lock taken shared.
constexpr const char* kTryClaim = "SELECT pg_try_advisory_lock_shared(" RV_TABLE_KEY ", " RV_ROW_KEY("$2::bigint") ")";
constexpr const char* kUnlockClaim = "SELECT pg_advisory_unlock_shared(" RV_TABLE_KEY ", " RV_ROW_KEY("$2::bigint") ")";
constexpr const char* kUnlockClaims =
    "SELECT count(pg_advisory_unlock_shared(" RV_TABLE_KEY ", " RV_ROW_KEY("r") ")) FROM unnest($2::bigint[]) AS r";
constexpr const char* kCloseGate = "SELECT pg_advisory_lock(" RV_TABLE_KEY ", 0)";
constexpr const char* kOpenGate = "SELECT pg_advisory_unlock(" RV_TABLE_KEY ", 0)";
constexpr const char* kPassGate = "SELECT pg_advisory_lock_shared(" RV_TABLE_KEY ", 0)";
constexpr const char* kLeaveGate = "SELECT pg_advisory_unlock_shared(" RV_TABLE_KEY ", 0)";
#undef RV_ROW_KEY
#undef RV_TABLE_KEY

// The highest row number a hold can take (its 32 bits).
constexpr int64_t kHighestHeldRow = 0xFFFFFFFFLL;

}  // namespace

// The pipeline: the gates closed (in the tables' order, so that two ends never wait for each other
// in a circle), the end, the rows given up, the gates opened. A failure stops the pipeline where it
// happens; what it left undone is then done one statement at a time: the transaction rolled back
// if it is still open, the rows and the gates given up. The end's own result is returned.
PGresult* PgConnection::endWithHolds(const char* end, std::span<const KeptHolds> kept) {
    dropAhead();
    RuntimeLock::Yield waiting;
    if (kept.empty()) return PQexec(conn_, end);
    struct Rows {
        std::string held, claimed;
    };
    std::map<std::string, Rows> tables;  // "<schema>"."<table>" -> its rows, each table once
    for (const KeptHolds& k : kept) {
        Rows& r = tables[quoteIdentifier(schema_) + "." + quoteIdentifier(k.table)];
        takeHeld(k.table, k.owner, k.keep, r.held, r.claimed);
    }
    bool anyHeld = false, anyClaimed = false;
    for (const auto& [table, list] : tables) {
        anyHeld = anyHeld || !list.held.empty();
        anyClaimed = anyClaimed || !list.claimed.empty();
    }
    const std::string *close = queryName(kCloseGate, 1), *open = queryName(kOpenGate, 1);
    const std::string *rows = anyHeld ? queryName(kUnlockRows, 2) : nullptr, *claims = anyClaimed ? queryName(kUnlockClaims, 2) : nullptr;
    bool sent = close && open && (rows || !anyHeld) && (claims || !anyClaimed) && PQenterPipelineMode(conn_) == 1;
    int commands = 0;  // sent so far
    auto send = [&](const std::string* name, const std::string& table, const std::string* list = nullptr) {
        const std::string array = list ? "{" + *list + "}" : std::string();
        const char* values[] = {table.c_str(), array.c_str()};
        sent = sent && PQsendQueryPrepared(conn_, name->c_str(), list ? 2 : 1, values, nullptr, nullptr, 0) == 1;
        commands += sent;
    };
    for (const auto& [table, list] : tables) send(close, table);
    const int endAt = commands;
    sent = sent && PQsendQueryParams(conn_, end, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    commands += sent;
    for (const auto& [table, list] : tables) {
        if (!list.held.empty()) send(rows, table, &list.held);
        if (!list.claimed.empty()) send(claims, table, &list.claimed);
    }
    for (const auto& [table, list] : tables) send(open, table);
    sent = sent && PQpipelineSync(conn_) == 1;
    PGresult* ended = nullptr;
    bool allRan = sent;
    for (int command = 0; sent && command <= commands; ++command) {  // the commands, then the sync
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            allRan = false;
            break;
        }
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        const bool ran = status == (command == endAt ? PGRES_COMMAND_OK : PGRES_TUPLES_OK);
        allRan = allRan && ran;
        if (command == endAt) ended = r;
        else PQclear(r);
        PQclear(PQgetResult(conn_));  // the null that ends each command's results
    }
    if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) PQexitPipelineMode(conn_);
    if (!allRan) {
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
        for (const auto& [table, list] : tables) {
            if (!list.held.empty()) PQclear(query(kUnlockRows, {table, "{" + list.held + "}"}));
            if (!list.claimed.empty()) PQclear(query(kUnlockClaims, {table, "{" + list.claimed + "}"}));
            PQclear(query(kOpenGate, {table}));
        }
    }
    return ended ? ended : PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
}

// A COMMIT of a transaction that an earlier failure ended is a ROLLBACK on the server: a failure.
bool PgConnection::commit(std::string_view file, std::span<const KeptHolds> kept) {
    PGresult* r = endWithHolds("COMMIT", kept);
    const bool done = PQresultStatus(r) == PGRES_COMMAND_OK && std::string_view(PQcmdStatus(r)) == "COMMIT";
    if (!done && PQresultStatus(r) == PGRES_COMMAND_OK) {
        state_ = "25P02";
        message_ = "Transaksjonen ble rullet tilbake: en kommando i den feilet";
    } else if (!done) {
        noteFailure(r);
    }
    PQclear(r);
    if (!done) fail(file);
    return done;
}

bool PgConnection::rollback(std::span<const KeptHolds> kept) {
    PGresult* r = endWithHolds("ROLLBACK", kept);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

bool PgConnection::tableMade(const std::string& table, std::string_view file) {
    return exec("CREATE TRIGGER " + quoteIdentifier(table + "$changed") + " AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " +
                    quoteIdentifier(table) + " FOR EACH STATEMENT EXECUTE FUNCTION \"$changed\"()",
                file);
}

bool PgConnection::lockName(const std::string& name) {
    if (succeeds("SELECT pg_advisory_xact_lock(hashtext($1)::bigint)", {"make:" + schema_ + "." + name})) return true;
    fail(name);  // the wait's end (55P03) is told as the table locked, not as what the caller had before
    return false;
}

void PgConnection::readNotifications() {
    if (!PQconsumeInput(conn_)) return;
    const int self = PQbackendPID(conn_);
    while (PGnotify* n = PQnotifies(conn_)) {
        std::string_view payload = n->extra;
        if (n->be_pid != self && payload.size() > schema_.size() && payload.substr(0, schema_.size()) == schema_ &&
            payload[schema_.size()] == '.')
            ++changes_[std::string(payload.substr(schema_.size() + 1))];
        PQfreemem(n);
    }
}

uint64_t PgConnection::changeCount(const std::string& table) const {
    auto it = changes_.find(table);
    return it == changes_.end() ? 0 : it->second;
}

uint64_t PgConnection::changeCountNow(const std::string& table) {
    readNotifications();
    return changeCount(table);
}

bool PgConnection::lockRow(const std::string& table, int64_t row, const void* owner, bool shared) {
    auto key = std::make_pair(table, row);
    for (auto [it, end] = held_.equal_range(key); it != end; ++it) {
        const Held& h = it->second;
        if (h.owner == owner && (!h.shared || shared)) return true;
        if (h.owner != owner && (!h.shared || !shared)) {
            errno = EAGAIN;
            return false;
        }
    }
    if (row < 0 || row > kHighestHeldRow) {  // beyond what a hold's key holds: refused, never shared
        errno = EOVERFLOW;
        return false;
    }
    const std::string name = quoteIdentifier(schema_) + "." + quoteIdentifier(table), number = std::to_string(row);
    auto tryRow = [&] {
        PGresult* r = query(shared ? kTryClaim : kTryRow, {name, number});
        const bool taken = r && PQgetvalue(r, 0, 0)[0] == 't';
        errno = r ? EAGAIN : EIO;
        PQclear(r);
        return taken;
    };
    bool taken = tryRow();
    if (!taken && errno == EAGAIN && succeeds(kPassGate, {name})) {
        taken = tryRow();
        const int e = errno;
        succeeds(kLeaveGate, {name});
        errno = e;
    }
    if (taken) held_.emplace(key, Held{owner, shared});
    return taken;
}

void PgConnection::unlockRow(const std::string& table, int64_t row, const void* owner, bool shared) {
    for (auto [it, end] = held_.equal_range({table, row}); it != end; ++it) {
        if (it->second.owner != owner || it->second.shared != shared) continue;
        held_.erase(it);
        succeeds(shared ? kUnlockClaim : kUnlockRow, {quoteIdentifier(schema_) + "." + quoteIdentifier(table), std::to_string(row)});
        return;
    }
}

void PgConnection::takeHeld(const std::string& table, const void* owner, int64_t keep, std::string& rows, std::string& claimed) {
    for (auto it = held_.lower_bound({table, INT64_MIN}); it != held_.end() && it->first.first == table;) {
        const Held& h = it->second;
        if (h.owner != owner || (it->first.second == keep && !h.shared)) {
            ++it;
            continue;
        }
        std::string& list = h.shared ? claimed : rows;
        list += (list.empty() ? "" : ",") + std::to_string(it->first.second);
        it = held_.erase(it);
    }
}

// The rows go in one round trip: a table that held a thousand records gives them up at once.
void PgConnection::unlockAll(const std::string& table, const void* owner, int64_t keep) {
    std::string rows, claimed;  // the items of arrays of bigint, as text
    takeHeld(table, owner, keep, rows, claimed);
    const std::string name = quoteIdentifier(schema_) + "." + quoteIdentifier(table);
    if (!rows.empty()) succeeds(kUnlockRows, {name, "{" + rows + "}"});
    if (!claimed.empty()) succeeds(kUnlockClaims, {name, "{" + claimed + "}"});
}

int64_t PgConnection::lastRowId(const std::string& table) {
    PGresult* r = query("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence($1, '$id')::regclass), 0)", {quoteIdentifier(table)});
    const int64_t id = r && PQntuples(r) == 1 ? std::atoll(PQgetvalue(r, 0, 0)) : 0;
    PQclear(r);
    return id;
}

bool PgConnection::setLastRowId(const std::string& table, int64_t id) {
    return succeeds("SELECT setval(pg_get_serial_sequence($1, '$id'), $2::bigint, $3::boolean)",
                    {quoteIdentifier(table), std::to_string(id < 1 ? 1 : id), id < 1 ? "f" : "t"});
}

// ---- the statement ----

int pgStep(PgStatement* s) {
    if (s->result) {
        if (++s->row < s->rows) {
            if ((s->row & 127) == 0) s->conn->feedAhead();  // while the rows are decoded
            return kRow;
        }
        return kDone;
    }
    PgConnection& c = *s->conn;
    // The read sent ahead when it is this one (and else thrown away before anything else runs).
    PGresult* r = c.ahead_ ? c.takeAhead(*s) : nullptr;
    s->fromAhead = r != nullptr;
    bool framed = false;
    if (!r) {
        if (!c.ready(*s)) return kFailed;
        // An insert that meets a duplicate gives no row instead of an error (Database::insertTail).
        framed = s->writes && !s->returnsId && PQtransactionStatus(c.conn()) == PQTRANS_INTRANS;
        r = framed ? c.runFramed(s->name, s->params, s->values.data(), s->lengths.data(), s->formats.data())
                   : c.run(s->name, s->params, s->values.data(), s->lengths.data(), s->formats.data());
    }
    noteStatementRun();
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        c.noteFailure(r);
        PQclear(r);
        if (framed) PQclear(PQexec(c.conn(), "ROLLBACK TO SAVEPOINT rv_write"));
        return kFailed;
    }
    const char* tuples = PQcmdTuples(r);
    s->changed = tuples && *tuples ? std::atoll(tuples) : 0;
    if (s->returnsId) {
        const bool added = PQntuples(r) > 0;
        s->insertedId = added ? static_cast<int64_t>(be64(PQgetvalue(r, 0, 0))) : 0;
        PQclear(r);
        return added ? kDone : c.duplicateOf(*s);
    }
    s->result = r;
    s->rows = PQntuples(r);
    s->row = 0;
    // The column types of a result of many rows (a get's row asks for the few it needs).
    s->types.resize(s->rows > 1 ? PQnfields(r) : 0);
    for (size_t i = 0; i < s->types.size(); ++i) s->types[i] = PQftype(r, static_cast<int>(i));
    return s->rows > 0 ? kRow : kDone;
}

// Each parameter as sent: its format (one byte), then its bytes.
bool PgConnection::sendAhead(PgStatement& s) {
    dropAhead();
    if (s.writes || s.returnsId || PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE ||
        (owner_ && owner_->inTransaction()) || s.generation != generation_)
        return false;
    s.sentAhead.resize(s.params);
    for (int i = 0; i < s.params; ++i) {
        if (!s.values[i]) return false;
        std::string& v = s.sentAhead[i];
        v.assign(1, static_cast<char>(s.formats[i]));
        if (s.formats[i] == 1) v.append(s.values[i], s.lengths[i]);
        else v.append(s.values[i]);
    }
    for (int i = 0; i < s.params; ++i) s.values[i] = s.sentAhead[i].c_str() + 1;  // the caller's may go
    if (!PQsendQueryPrepared(conn_, s.name.c_str(), s.params, s.values.data(), s.lengths.data(), s.formats.data(), 1)) {
        while (PGresult* r = PQgetResult(conn_)) PQclear(r);
        return false;
    }
    ahead_ = &s;
    return true;
}

void PgConnection::dropAhead() {
    if (!ahead_) return;
    ahead_ = nullptr;
    RuntimeLock::Yield waiting;
    while (PGresult* r = PQgetResult(conn_)) PQclear(r);
}

// The read sent ahead, when it is `s`'s with the parameters bound now; else nullptr, and it is thrown away.
PGresult* PgConnection::takeAhead(PgStatement& s) {
    bool same = ahead_ == &s && static_cast<int>(s.sentAhead.size()) == s.params;
    for (int i = 0; same && i < s.params; ++i) {
        const std::string& sent = s.sentAhead[i];
        const char* v = s.values[i];
        if (!v || sent[0] != static_cast<char>(s.formats[i])) same = false;
        else if (s.formats[i] == 1) same = sent.size() - 1 == static_cast<size_t>(s.lengths[i]) && std::memcmp(sent.data() + 1, v, sent.size() - 1) == 0;
        else same = std::strcmp(sent.c_str() + 1, v) == 0;
    }
    if (!same) {
        dropAhead();
        return nullptr;
    }
    ahead_ = nullptr;
    RuntimeLock::Yield waiting;
    PGresult* r = PQgetResult(conn_);
    while (PGresult* more = PQgetResult(conn_)) PQclear(more);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) return r;
    // A read that failed (a connection lost meanwhile) runs again as any other would.
    PQclear(r);
    return nullptr;
}

int pgRowCount(const PgStatement* s) { return s->result ? s->rows : 0; }
void pgSeekRow(PgStatement* s, int row) {
    if (s->result && row >= 0 && row < s->rows) s->row = row;
}
bool pgFromAhead(const PgStatement* s) { return s->fromAhead; }

void pgReset(PgStatement* s) {
    if (s->result) PQclear(s->result);
    s->result = nullptr;
    s->row = -1;
    s->rows = 0;
}

namespace {

// A number goes as its text: the server reads it by the type the statement gives the parameter.
template <class Number>
void bindNumber(PgStatement* s, int i, Number v) {
    if (i < 1 || i > s->params) return;
    std::string& o = s->owned[i - 1];
    o.resize(40);
    auto end = std::to_chars(o.data(), o.data() + o.size() - 1, v).ptr;
    *end = '\0';
    s->values[i - 1] = o.data();
    s->lengths[i - 1] = 0;
    s->formats[i - 1] = 0;
}

}  // namespace

void pgBindInt64(PgStatement* s, int i, int64_t v) { bindNumber(s, i, v); }
void pgBindDouble(PgStatement* s, int i, double v) { bindNumber(s, i, v); }

void pgBindBytes(PgStatement* s, int i, std::string_view v, bool binary) {
    if (i < 1 || i > s->params) return;
    if (binary) {
        s->values[i - 1] = v.data() ? v.data() : "";
        s->lengths[i - 1] = static_cast<int>(v.size());
        s->formats[i - 1] = 1;
        return;
    }
    // Text goes as text: the server reads it by the type the statement gives the parameter.
    std::string& o = s->owned[i - 1];
    o.assign(v.data(), v.size());
    s->values[i - 1] = o.c_str();
    s->lengths[i - 1] = 0;
    s->formats[i - 1] = 0;
}

namespace {

Oid columnType(const PgStatement* s, int col) {
    return static_cast<size_t>(col) < s->types.size() ? s->types[col] : PQftype(s->result, col);
}

}  // namespace

bool pgIsInteger(const PgStatement* s, int col) {
    if (!s->result) return false;
    const Oid t = columnType(s, col);
    return t == kInt8 || t == kInt4 || t == kInt2;
}

// A NULL has no bytes (nor has a column that is not there), and an empty value of any type reads
// as 0 as a NULL does.
int64_t pgInt64(const PgStatement* s, int col) {
    const PGresult* r = s->result;
    if (!r) return 0;
    const int length = PQgetlength(r, s->row, col);
    if (length == 0) return 0;
    const char* p = PQgetvalue(r, s->row, col);
    switch (columnType(s, col)) {
        case kInt8: return static_cast<int64_t>(be64(p));
        case kInt4: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<int32_t>(ntohl(v));
        }
        case kInt2: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return static_cast<int16_t>(ntohs(v));
        }
        case kBool: return *p ? 1 : 0;
        case kNumeric: return numericValue(p, length);
        case kFloat8: return static_cast<int64_t>(pgReal(s, col));
        default: return std::atoll(std::string(p, length).c_str());
    }
}

double pgReal(const PgStatement* s, int col) {
    const PGresult* r = s->result;
    if (!r || PQgetlength(r, s->row, col) == 0) return 0;
    const char* p = PQgetvalue(r, s->row, col);
    switch (columnType(s, col)) {
        case kFloat8: {
            uint64_t u = be64(p);
            double d;
            std::memcpy(&d, &u, 8);
            return d;
        }
        case kFloat4: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            u = ntohl(u);
            float f;
            std::memcpy(&f, &u, 4);
            return f;
        }
        default: return static_cast<double>(pgInt64(s, col));
    }
}

std::string_view pgText(const PgStatement* s, int col) {
    const PGresult* r = s->result;
    if (!r || PQgetisnull(r, s->row, col)) return {};
    return {PQgetvalue(r, s->row, col), static_cast<size_t>(PQgetlength(r, s->row, col))};
}

bool pgIsNull(const PgStatement* s, int col) { return !s->result || PQgetisnull(s->result, s->row, col); }
int64_t pgChanges(const PgStatement* s) { return s->changed; }
int64_t pgInsertedId(const PgStatement* s) { return s->insertedId; }

int64_t PgColumns::int64(int i) const {
    return columnType(s, i) == kInt8 ? static_cast<int64_t>(be64(PQgetvalue(s->result, s->row, i))) : pgInt64(s, i);
}
double PgColumns::real(int i) const { return pgReal(s, i); }
std::string_view PgColumns::text(int i) const {
    return {PQgetvalue(s->result, s->row, i), static_cast<size_t>(PQgetlength(s->result, s->row, i))};
}

}  // namespace rv::storage
