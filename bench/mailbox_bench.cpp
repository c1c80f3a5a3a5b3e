// The mailbox (MAILBOXWIN) over 100,000 messages of the user's MailQ beside raw SQLite making the
// same reads: opened headless on "Innboks", 1,000 page downs, then each of the other tabs and back
// to "Innboks". 90% of the messages are in the inbox, the rest drafts, outbox and sent, a tenth of
// the inbox marked, one message in fifty with an attachment row. The floor: one connection that
// reads each page with one statement on the folder key's index seeking past the last row of the
// page before (the mark's condition bound as the list binds it), per row the attachment look-up
// the icon needs and the cells formatted through their pictures, and per page the count of the
// whole store. The floor has no hand-over to another thread, so it is stricter than the list's own.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "mail/client/mailbox.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

// Ten rows to a page is what both expected subjects rest on: after 1,000 page downs the first row
// is row 1,000 * 10 + 1 = 10,001 of the inbox, so a list showing another number of rows fails the
// check.
constexpr int kMoves = 1000, kRows = 10;

// Eight digits with leading zeros (42 gives "00000042") make text order the same as number order,
// and give mailboxOurs a fixed width to cut the number out of a subject.
std::string idOf(int n) {
    char id[16];
    std::snprintf(id, sizeof id, "%08d", n);
    return id;
}

// The paths follow the size's folder, so build and mailboxOurs both set these globals, with the
// same names, before they touch a table or a window.
void logIn(const Size& z) {
    GLO.LogAns = 1;
    GLO.MQ_Filename = "MQ1";
    GLO.AQ_Filename = "AQ1";
    GLO.UserTmpDir = z.folder.path() + "/";
    GLO.UserTmpINI = z.folder.path() + "/TMP1.INI";
}

// Message n: folder, date (newest the highest n), mark, attachment.
char folderOf(int n) { return n % 100 < 90 ? 'I' : n % 100 < 94 ? 'D' : n % 100 < 95 ? 'O' : 'S'; }
// Date and clock together are unique and rise with n: 99999 gets 71999 and 4901, 100000 gets 72000
// and 1. Newest first is therefore highest n first, which inboxRow relies on.
int32_t dateOf(int n) { return 70000 + n / 50; }
int32_t clockOf(int n) { return (n % 50) * 100 + 1; }
// The folder test matters: 93 also ends in 3 but is a draft. Nine of the 90 inbox messages in each
// hundred are marked, which leaves 81 to list.
bool markedAt(int n) { return folderOf(n) == 'I' && n % 10 == 3; }
bool attachedAt(int n) { return n % 50 == 7; }

// Both stores are filled from the same functions of n, so one expected subject holds for both
// sides.
void build(Size& z) {
    logIn(z);
    exec(z.raw, "CREATE TABLE m (MESSAGEID TEXT, MSGTYPE TEXT, SENTDATE_D INTEGER, SENTDATE_T INTEGER, DELETEWHENUPDATE INTEGER, "
                "MSGOPENED INTEGER, DOKCREATE INTEGER, FROM_NAME TEXT, SUBJECT TEXT, ATTACHMENTS TEXT)");
    // The folder comes first and then the three sort columns in the order and direction of the
    // page queries, so a page is read straight from the index without a sort. The mark is not in
    // the key: marked rows are met and skipped on the way.
    exec(z.raw, "CREATE INDEX m_sent ON m (MSGTYPE, SENTDATE_D DESC, SENTDATE_T DESC, MESSAGEID DESC)");
    exec(z.raw, "CREATE TABLE a (ID INTEGER, MESSAGEID TEXT)");
    // MESSAGEID leads because found() looks up by it alone.
    exec(z.raw, "CREATE INDEX a_msg ON a (MESSAGEID, ID)");
    {
        rvint::TableUse use{MailQ, AttachmentQ};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&MailQ.table(), &AttachmentQ.table()}) == 0, "begin");
        for (int n = 1; n <= z.rows; ++n) {
            MailQ.table().clearRecord();
            MQ.MESSAGEID = idOf(n);
            MQ.GUID = rv::Dec(n);
            MQ.MSGTYPE = std::string(1, folderOf(n));
            MQ.SENTDATE_D = dateOf(n);
            MQ.SENTDATE_T = clockOf(n);
            MQ.DELETEWHENUPDATE = markedAt(n) ? 1 : 0;
            MQ.MSGOPENED = n % 3 == 0 ? 0 : 1;
            MQ.FROM_NAME = "Avsender " + std::to_string(n % 977);
            MQ.SUBJECT = "Emne " + idOf(n);
            check(MailQ.table().add() == 0, "add");
            if (!attachedAt(n)) continue;
            AttachmentQ.table().clearRecord();
            AQ.ID = rv::Dec(n);
            AQ.MESSAGEID = idOf(n);
            check(AttachmentQ.table().add() == 0, "add attachment");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    // Comes after the block above, so the TableUse has ended before the thread's storage is
    // closed.
    rv::storage::closeThreadStorage();
    // One transaction around all the inserts; otherwise SQLite would commit each row by itself.
    exec(z.raw, "BEGIN");
    sqlite3_stmt* add = nullptr;
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(z.raw, "INSERT INTO m VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, '')", -1, &add, nullptr);
    sqlite3_prepare_v2(z.raw, "INSERT INTO a VALUES(?1, ?2)", -1, &attach, nullptr);
    for (int n = 1; n <= z.rows; ++n) {
        const std::string id = idOf(n), type(1, folderOf(n)), from = "Avsender " + std::to_string(n % 977), subject = "Emne " + id;
        sqlite3_bind_text(add, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(add, 2, type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(add, 3, dateOf(n));
        sqlite3_bind_int64(add, 4, clockOf(n));
        sqlite3_bind_int64(add, 5, markedAt(n) ? 1 : 0);
        sqlite3_bind_int64(add, 6, n % 3 == 0 ? 0 : 1);
        sqlite3_bind_text(add, 7, from.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(add, 8, subject.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(add) == SQLITE_DONE, "raw: add");
        // A stepped statement must be reset before its parameters can be bound again for the next
        // message.
        sqlite3_reset(add);
        if (!attachedAt(n)) continue;
        sqlite3_bind_int64(attach, 1, n);
        sqlite3_bind_text(attach, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(attach) == SQLITE_DONE, "raw: add attachment");
        sqlite3_reset(attach);
    }
    sqlite3_finalize(add);
    sqlite3_finalize(attach);
    exec(z.raw, "COMMIT");
}

// The n-th row (from 1) of the inbox, newest first, marked messages left out.
int inboxRow(int rows, int nth) {
    // The count goes down only for rows that pass both tests, because && stops at the first false.
    // With 100,000 rows, nth 1 gives 100000 and nth 10,001 gives 87649: 123 hundreds of 81 rows,
    // then 38 more.
    for (int n = rows; n >= 1; --n)
        if (folderOf(n) == 'I' && !markedAt(n) && --nth == 0) return n;
    // Too few rows give 0, an id build never writes, so the caller's check fails. Row 10,001 needs
    // somewhat over 12,300 messages.
    return 0;
}

// The subject is copied out while the runtime lock is held, so the caller can use it after the
// lock is released. An empty list gives an empty string.
std::string subjectOnFirstRow(rv::ui::List* list) {
    rv::RuntimeLock::Hold gui;
    return list->rows().empty() ? std::string() : list->rows().front().cells[4];
}

void mailboxOurs(benchmark::State& state, Size& z) {
    logIn(z);
    // Worked out before the loop, so the scan is not part of the measured time.
    const std::string expected = "Emne " + idOf(inboxRow(z.rows, kMoves * kRows + 1));
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start(rvmail::MAILBOXWIN);
        auto w = r.window("E-post");
        check(w.ok(), "the mailbox's window");
        auto* list = static_cast<rv::ui::List*>(w.findKind(rv::ui::ControlKind::List));
        for (int m = 0; m < kMoves; ++m) w.scroll(list, rv::ui::EventKind::PageDown);
        // Tests only that the cell begins with the subject, so anything after the id is accepted.
        check(subjectOnFirstRow(list).rfind(expected, 0) == 0, "the pages of the inbox");
        for (const char* tab : {"Kladd", "Utboks", "Sendt", "Innboks"}) w.chooseTab(tab);
        const std::string back = subjectOnFirstRow(list);
        // "Emne " and eight digits make 13 characters; the length is tested first so that an empty
        // list fails the check instead of throwing in substr or stoi. Any inbox message passes,
        // not just the newest.
        check(back.size() >= 13 && folderOf(std::stoi(back.substr(5, 8))) == 'I', "the inbox again");
        w.close();
        r.settle();
    }
}

// The floor: the same pages, look-ups, cells and counts in one connection.
class RawMailbox {
public:
    explicit RawMailbox(sqlite3* db) {
        prepare(first_,
                "SELECT MESSAGEID, SENTDATE_D, SENTDATE_T, DELETEWHENUPDATE, MSGOPENED, DOKCREATE, FROM_NAME, SUBJECT, ATTACHMENTS FROM m"
                " WHERE MSGTYPE = ?1 AND (?2 = 1 OR DELETEWHENUPDATE <> 1)"
                " ORDER BY SENTDATE_D DESC, SENTDATE_T DESC, MESSAGEID DESC LIMIT ?3",
                db);
        // The row comparison goes column by column and is strict, so the last row is not repeated.
        // After (72000, 1, "00100000") comes 99989 with (71999, 3901): its clock is later but its
        // date is earlier. Seeking this way costs the same on page 1,000 as on page 2, which an
        // OFFSET would not.
        prepare(next_,
                "SELECT MESSAGEID, SENTDATE_D, SENTDATE_T, DELETEWHENUPDATE, MSGOPENED, DOKCREATE, FROM_NAME, SUBJECT, ATTACHMENTS FROM m"
                " WHERE MSGTYPE = ?1 AND (?2 = 1 OR DELETEWHENUPDATE <> 1) AND (SENTDATE_D, SENTDATE_T, MESSAGEID) < (?4, ?5, ?6)"
                " ORDER BY SENTDATE_D DESC, SENTDATE_T DESC, MESSAGEID DESC LIMIT ?3",
                db);
        prepare(attached_, "SELECT 1 FROM a WHERE MESSAGEID = ? LIMIT 1", db);
        prepare(count_, "SELECT count(*) FROM m", db);
    }
    ~RawMailbox() {
        for (sqlite3_stmt* s : {first_, next_, attached_, count_}) sqlite3_finalize(s);
    }
    // The first page of a folder, or the page after the last one read; the first row's subject.
    std::string page(const char* folder, bool fromStart) {
        sqlite3_stmt* q = fromStart ? first_ : next_;
        sqlite3_bind_text(q, 1, folder, -1, SQLITE_STATIC);
        sqlite3_bind_int(q, 2, 0);
        sqlite3_bind_int(q, 3, kRows);
        // first_ has no parameters 4 to 6, so the position is bound for next_ alone.
        if (!fromStart) {
            sqlite3_bind_int64(q, 4, lastDate_);
            sqlite3_bind_int64(q, 5, lastClock_);
            // SQLite must take its own copy here: the loop below overwrites lastId_ while this
            // statement is still being stepped.
            sqlite3_bind_text(q, 6, lastId_.c_str(), -1, SQLITE_TRANSIENT);
        }
        std::string first;
        cells_.clear();
        while (sqlite3_step(q) == SQLITE_ROW) {
            // Each row overwrites the position, so after the loop it is the key of the page's last
            // row. An empty page leaves it unchanged.
            lastId_ = text(q, 0);
            lastDate_ = sqlite3_column_int64(q, 1);
            lastClock_ = sqlite3_column_int64(q, 2);
            const std::string subject = text(q, 7);
            if (first.empty()) first = subject;
            // The row's own column is tried first; the look-up in a runs only when that is empty.
            const bool attached = !text(q, 8).empty() || found(lastId_);
            const int colour = sqlite3_column_int(q, 3) == 1 ? 1 : sqlite3_column_int(q, 4) == 0 ? 2 : 0;
            // One number carries the colour (0 to 2), 4 for an attachment and 8 times DOKCREATE.
            // Message 57 is unopened and has an attachment: 2 + 4 = 6.
            cells_.push_back(std::to_string(colour + (attached ? 4 : 0) + sqlite3_column_int(q, 5) * 8));
            cells_.push_back(rv::formatText(text(q, 6), "@s80"));
            cells_.push_back(rv::formatText(subject, "@s255"));
            cells_.push_back(rv::format(rv::Dec(lastDate_), "@d6.B"));
            cells_.push_back(rv::format(rv::Dec(lastClock_), "@t1B"));
        }
        sqlite3_reset(q);
        check(sqlite3_step(count_) == SQLITE_ROW, "raw: count");
        count_value_ = sqlite3_column_int64(count_, 0);
        sqlite3_reset(count_);
        return first;
    }

private:
    // The SQL text is also the check's label, so a failure names its statement.
    static void prepare(sqlite3_stmt*& s, const char* sql, sqlite3* db) {
        check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK, sql);
    }
    static std::string text(sqlite3_stmt* s, int c) {
        // The text is fetched before its byte count, so the count is that of the UTF-8 form. It is
        // copied because SQLite's pointer does not outlive the next step or reset.
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, c))) : std::string();
    }
    bool found(const std::string& id) {
        sqlite3_bind_text(attached_, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        const bool f = sqlite3_step(attached_) == SQLITE_ROW;
        sqlite3_reset(attached_);
        return f;
    }
    sqlite3_stmt *first_ = nullptr, *next_ = nullptr, *attached_ = nullptr, *count_ = nullptr;
    std::string lastId_;
    int64_t lastDate_ = 0, lastClock_ = 0, count_value_ = 0;
    std::vector<std::string> cells_;
};

void mailboxRaw(benchmark::State& state, Size& z) {
    const std::string expected = "Emne " + idOf(inboxRow(z.rows, kMoves * kRows + 1));
    for (auto _ : state) {
        // Made anew in each iteration, so preparing the statements is measured too and no position
        // carries over.
        RawMailbox box(z.raw);
        box.page("I", true);
        std::string first;
        for (int m = 0; m < kMoves; ++m) first = box.page("I", false);
        check(first == expected, "raw pages");
        // The same order as the tabs in mailboxOurs. The inbox must come last, since the check
        // below looks at the last page read.
        for (const char* folder : {"D", "O", "S", "I"}) first = box.page(folder, true);
        check(first == "Emne " + idOf(inboxRow(z.rows, 1)), "raw: the inbox again");
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "mailbox-bench", {100000});
    // The data must be in place before run() starts the pair registered below.
    sizes.build(build);
    sizes.pair("mailbox", mailboxOurs, mailboxRaw);
    const rvbench::RatioReporter& reporter = sizes.run("the mailbox against the same reads in raw SQLite");
    sizes.print(reporter, "mailbox", "open on \"Innboks\", 1,000 page downs, the four tabs over 100,000 messages", 3.0);
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
