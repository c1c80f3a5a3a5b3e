// The proposal of the document information of a stored message (rvmail::proposeDocumentInfo) for
// 1,000 incoming messages over 100,000 objects, customers and assignments (and 10,000 of each, for
// the growth), beside the same key reads in raw SQLite. Half the messages name their assignment in
// the subject ("AT-<n>A"), the other half come from a customer's object whose customer has one
// active assignment. Per message:
// the logged-in employee by number, the sender by address, the referenced assignment by number,
// the customer by the sender's object, the customer's assignments by customer, and the assignment
// by number once more; the floor reads the same rows through the same keys' indexes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "mail/client/file_message.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kMessages = 1000;

// Both build and proposeOurs call this before they open MailQ. LogAns is the ANSATTNR of the one
// employee that build adds.
void logIn() {
    GLO.LogAns = 1;
    GLO.MQ_Filename = "MQ1";
    GLO.AQ_Filename = "AQ1";
    GLO.UserINI = "RV1.INI";
    GLO.SystemINI = "RVSYSTEM.INI";
}

// Spreads the senders over the whole table, always within 1 to `rows`: with 10,000 rows message 1
// comes from 98 and message 1000 from 97000 % 10000 + 1 = 7001.
long senderOf(int k, int rows) { return long(k) * 97 % rows + 1; }
// Zero means no reference and is what odd messages get; the + 1 keeps an even message from ever
// getting it. Message 2 refers to 63.
long referenceOf(int k, int rows) { return k % 2 == 0 ? long(k) * 31 % rows + 1 : 0; }
std::string addressOf(long n) { return "o" + std::to_string(n) + "@x.no"; }
std::string subjectOf(int k, int rows) { return referenceOf(k, rows) ? "Sak AT-" + std::to_string(referenceOf(k, rows)) + "A" : "Hei"; }
std::string idOf(int k) {
    // Zero-filled so that text order is number order. Both benchmarks read the messages by id and
    // take the k-th to be message k; without the zeros "10" would come before "2".
    char id[16];
    std::snprintf(id, sizeof id, "%08d", k);
    return id;
}

// Writes the same rows to the storage layer and to raw SQLite, using the helpers above for both.
// Object, customer and assignment n belong together, so sender n leads to customer n and to that
// customer's single assignment n.
void build(Size& z) {
    logIn();
    {
        rvint::TableUse use{ANSKART, Objekt, KUNKART, OPPDRAG, MailQ};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&ANSKART.table(), &Objekt.table(), &KUNKART.table(), &OPPDRAG.table(), &MailQ.table()}) == 0, "begin");
        ANSKART.table().clearRecord();
        ANS.ANSATTNR = 1;
        // One past the last object, so the employee's object is neither a sender's nor a
        // customer's.
        ANS.OBJ_ID = z.rows + 1;
        check(ANSKART.table().add() == 0, "employee");
        for (int n = 1; n <= z.rows; ++n) {
            Objekt.table().clearRecord();
            OBJ.ID = n;
            OBJ.EPOST = addressOf(n);
            check(Objekt.table().add() == 0, "object");
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = n;
            KUN.OBJ_ID = n;
            check(KUNKART.table().add() == 0, "customer");
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = n;
            OPP.OPPDRKND = n;
            // Both lookups in the floor accept only assignments with status "A", so each message
            // has one to find.
            OPP.OPPSTATUS = "A";
            check(OPPDRAG.table().add() == 0, "assignment");
        }
        for (int k = 1; k <= kMessages; ++k) {
            MailQ.table().clearRecord();
            MQ.MESSAGEID = idOf(k);
            MQ.MSGTYPE = "I";
            // Message 2 gets "Sak AT-63A" and message 1 just "Hei", which sends it the way of the
            // customer.
            MQ.SUBJECT = subjectOf(k, z.rows);
            MQ.FROM_EMAIL = addressOf(senderOf(k, z.rows));
            MQ.SENTDATE_D = 80000;
            MailQ_Record::TextMessage = "Hei";
            check(MailQ.table().add() == 0, "message");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    // Comes after the block above, so the TableUse has already ended.
    rv::storage::closeThreadStorage();
    exec(z.raw, "CREATE TABLE ans (ANSATTNR INTEGER, OBJ_ID INTEGER)");
    exec(z.raw, "CREATE UNIQUE INDEX ans_nr ON ans (ANSATTNR)");
    exec(z.raw, "CREATE TABLE obj (ID INTEGER, EPOST TEXT)");
    exec(z.raw, "CREATE INDEX obj_epost ON obj (EPOST)");
    exec(z.raw, "CREATE TABLE kun (KUNDENUMMER INTEGER, OBJ_ID INTEGER)");
    exec(z.raw, "CREATE INDEX kun_obj ON kun (OBJ_ID)");
    // OPPSLUTT has a default because the insert below leaves it out, and it is part of the key
    // that lists a customer's assignments.
    exec(z.raw, "CREATE TABLE opp (OPPDRAGNR INTEGER, OPPDRKND INTEGER, OPPSLUTT INTEGER DEFAULT 0, OPPSTATUS TEXT)");
    exec(z.raw, "CREATE UNIQUE INDEX opp_nr ON opp (OPPDRAGNR)");
    // The columns follow the ORDER BY of the floor's customer query, so SQLite can read the
    // assignments in order without sorting.
    exec(z.raw, "CREATE INDEX opp_kun ON opp (OPPDRKND, OPPSLUTT, OPPDRAGNR)");
    exec(z.raw, "CREATE TABLE m (MESSAGEID TEXT, MSGTYPE TEXT, SUBJECT TEXT, FROM_EMAIL TEXT, SENTDATE_D INTEGER, HTML TEXT, TXT TEXT)");
    exec(z.raw, "CREATE UNIQUE INDEX m_id ON m (MESSAGEID)");
    exec(z.raw, "BEGIN");
    exec(z.raw, ("INSERT INTO ans VALUES (1, " + std::to_string(z.rows + 1) + ")").c_str());
    sqlite3_stmt *o = nullptr, *k = nullptr, *a = nullptr, *m = nullptr;
    sqlite3_prepare_v2(z.raw, "INSERT INTO obj VALUES (?1, ?2)", -1, &o, nullptr);
    // ?1 stands for both columns, here and in the next statement, so one bind sets the customer
    // and its object, or the assignment and its customer, to the same number.
    sqlite3_prepare_v2(z.raw, "INSERT INTO kun VALUES (?1, ?1)", -1, &k, nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO opp (OPPDRAGNR, OPPDRKND, OPPSTATUS) VALUES (?1, ?1, 'A')", -1, &a, nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO m VALUES (?1, 'I', ?2, ?3, 80000, '', 'Hei')", -1, &m, nullptr);
    for (int n = 1; n <= z.rows; ++n) {
        const std::string address = addressOf(n);
        sqlite3_bind_int64(o, 1, n);
        sqlite3_bind_text(o, 2, address.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(o) == SQLITE_DONE, "raw: object");
        sqlite3_reset(o);
        // These two take the same single number, so they share the loop.
        for (sqlite3_stmt* s : {k, a}) {
            sqlite3_bind_int64(s, 1, n);
            check(sqlite3_step(s) == SQLITE_DONE, "raw: add");
            sqlite3_reset(s);
        }
    }
    for (int n = 1; n <= kMessages; ++n) {
        const std::string id = idOf(n), subject = subjectOf(n, z.rows), from = addressOf(senderOf(n, z.rows));
        sqlite3_bind_text(m, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m, 2, subject.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m, 3, from.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(m) == SQLITE_DONE, "raw: message");
        sqlite3_reset(m);
    }
    for (sqlite3_stmt* s : {o, k, a, m}) sqlite3_finalize(s);
    exec(z.raw, "COMMIT");
}

// A reference in the subject wins over the sender's customer. With 10,000 rows message 2 expects
// 63 although its sender is 195, and message 1, without a reference, expects its sender's number,
// 98.
long expected(int k, int rows) { return referenceOf(k, rows) ? referenceOf(k, rows) : senderOf(k, rows); }

void proposeOurs(benchmark::State& state, Size& z) {
    logIn();
    rvint::TableUse use{ANSKART, KUNKART, Objekt_Vis, Oppdrag_Vis, MailQ};
    check(use.ok(), "ours: open");
    const rvmail::ProposalDefaults defaults = rvmail::proposalDefaults();  // as the window reads them, once
    for (auto _ : state) {
        int k = 0;
        // Sets the walk back to the first message in each iteration, in the id order that `k`
        // counts on.
        MailQ.table().set(MailQ_Record::MQ_MessageIDKey);
        while (MailQ.table().next() == 0) {
            // The message is not passed in: the proposal is made for the MailQ record that next()
            // has just read, so nothing may move MailQ in between.
            const rvmail::DocumentInfo p = rvmail::proposeDocumentInfo("", rv::Dec(0), defaults);
            check(p.assignment == rv::Dec(expected(++k, z.rows)), "ours: the assignment");
            benchmark::DoNotOptimize(p);
        }
        // Catches a walk that ends early or finds nothing, which the check on each message would
        // not notice.
        check(k == kMessages, "ours: the messages");
    }
}

// Makes the lookups for each message with statements prepared once, before the timing. The
// customer is looked up even when the subject has already given the assignment, so that the reads
// stay those of the proposal.
void proposeRaw(benchmark::State& state, Size& z) {
    sqlite3_stmt *m = nullptr, *ans = nullptr, *obj = nullptr, *opp = nullptr, *kun = nullptr, *ofCustomer = nullptr;
    check(sqlite3_prepare_v2(z.raw, "SELECT SUBJECT, FROM_EMAIL, SENTDATE_D, HTML, TXT FROM m ORDER BY MESSAGEID", -1, &m, nullptr) == SQLITE_OK, "raw: m");
    sqlite3_prepare_v2(z.raw, "SELECT OBJ_ID FROM ans WHERE ANSATTNR = ?1", -1, &ans, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT ID FROM obj WHERE EPOST = ?1", -1, &obj, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT OPPDRKND, OPPSTATUS FROM opp WHERE OPPDRAGNR = ?1", -1, &opp, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT KUNDENUMMER FROM kun WHERE OBJ_ID = ?1", -1, &kun, nullptr);
    sqlite3_prepare_v2(z.raw, "SELECT OPPDRAGNR, OPPSTATUS FROM opp WHERE OPPDRKND = ?1 ORDER BY OPPDRKND, OPPSLUTT, OPPDRAGNR", -1, &ofCustomer, nullptr);
    // Looks up one number by a whole-number key, and gives 0 when there is no row. The value is
    // read before the reset, which ends the row, and the reset makes the statement ready for its
    // next key.
    auto one = [](sqlite3_stmt* s, sqlite3_int64 key, int column) {
        sqlite3_bind_int64(s, 1, key);
        const sqlite3_int64 v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, column) : 0;
        sqlite3_reset(s);
        return v;
    };
    for (auto _ : state) {
        int k = 0;
        while (sqlite3_step(m) == SQLITE_ROW) {
            const std::string subject = reinterpret_cast<const char*>(sqlite3_column_text(m, 0));
            benchmark::DoNotOptimize(one(ans, 1, 0));
            sqlite3_bind_text(obj, 1, reinterpret_cast<const char*>(sqlite3_column_text(m, 1)), -1, SQLITE_TRANSIENT);
            const sqlite3_int64 sender = sqlite3_step(obj) == SQLITE_ROW ? sqlite3_column_int64(obj, 0) : 0;
            sqlite3_reset(obj);
            sqlite3_int64 assignment = 0;
            if (const size_t at = subject.find("AT-"); at != std::string::npos) {
                // stoll stops at the first character that is not a digit, so "63A" gives 63.
                const sqlite3_int64 n = std::stoll(subject.substr(at + 3));
                sqlite3_bind_int64(opp, 1, n);
                // A missing or inactive assignment leaves 0, and the customer's assignments are
                // then tried.
                if (sqlite3_step(opp) == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(opp, 1))) == "A") assignment = n;
                sqlite3_reset(opp);
            }
            const sqlite3_int64 customer = one(kun, sender, 0);
            if (customer && !assignment) {
                int active = 0;
                sqlite3_int64 found = 0;
                sqlite3_bind_int64(ofCustomer, 1, customer);
                // Goes on after the first active assignment, since a second one makes the choice
                // unclear: `found` keeps the first, but it is used only when the count ends at 1.
                while (sqlite3_step(ofCustomer) == SQLITE_ROW)
                    if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(ofCustomer, 1))) == "A" && ++active == 1)
                        found = sqlite3_column_int64(ofCustomer, 0);
                sqlite3_reset(ofCustomer);
                if (active == 1) assignment = found;
            }
            // The last read of the assignment by number; DoNotOptimize keeps its result in use.
            if (assignment) benchmark::DoNotOptimize(one(opp, assignment, 0));
            check(assignment == expected(++k, z.rows), "raw: the assignment");
        }
        // Lets the next iteration read the messages from the start again.
        sqlite3_reset(m);
        check(k == kMessages, "raw: the messages");
    }
    for (sqlite3_stmt* s : {m, ans, obj, opp, kun, ofCustomer}) sqlite3_finalize(s);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "file-message-bench");
    // The rows are in place before the pair is registered and run, so loading them is not part of
    // the times.
    sizes.build(build);
    sizes.pair("propose", [](benchmark::State& s, Size& z) { proposeOurs(s, z); }, [](benchmark::State& s, Size& z) { proposeRaw(s, z); });
    const rvbench::RatioReporter& reporter = sizes.run("the filing proposal of stored mail against raw SQLite");
    sizes.print(reporter, "propose", "1,000 messages over N objects, customers and assignments", 3.0);
    benchmark::Shutdown();
    // Takes no result of a comparison, unlike the benchmarks that write files: here each proposed
    // assignment is checked inside the runs.
    return rvbench::exitStatus();
}
