// The factoring file beside raw SQLite doing the same two ordered scans, over a history of 10,000
// and of 100,000 posted lines (bench/sized_runs.h).
//
// The history (journals of 200 invoices of 5 lines, VAT codes "250" and "0" in turn) is built in
// each size's temporary folder by the storage layer, and as a plain table with the same index in
// the floor's database. "factoring/N/ours" is DANN_FACTFIL over every journal (its messages
// answered and the report's preview closed by the robot); "factoring/N/raw", the floor, is what a
// program asking SQLite directly does: it reads the plain table twice in (journal, invoice) order
// by that index, sums the invoices with their VAT in øre and writes the same records. The files
// are compared; each size's ratio and the growth are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "invoicing/factoring/factoring_file.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

// A journal is 1,000 lines, so a size of 10,000 rows gives 10 journals and one of 100,000 gives
// 100. The division drops a remainder: rows beyond the last full thousand are not built.
constexpr int kInvoices = 200, kLines = 5;
int journalsOf(const rvbench::Size& z) { return z.rows / (kInvoices * kLines); }

using rvbench::check;

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

// Line l of invoice i: its amount in øre and its VAT code.
long long amountOf(long i, int l) { return 10000 + (i * 37 + l * 101) % 50000 - (i % 50 == 0 ? 40000 : 0); }
const char* codeOf(int l) { return l % 2 == 0 ? "250" : "0"; }

// Where a size's files are written.
std::string outOf(const rvbench::Size& z) { return z.folder.path() + "/ut"; }

// A size's history in its folder and its raw database.
struct Build {
    // Fills both stores from the same formulas, so a change to an exported value in one half must
    // be made in the other too, or the files differ. It runs before the benchmarks, outside their
    // timing.
    static void run(rvbench::Size& z) {
        const int kJournals = journalsOf(z);
        sqlite3* raw = z.raw;
        z.enter();
        std::filesystem::create_directories(outOf(z));
        const int32_t date = rv::makeDate(5, 3, 2024), due = rv::makeDate(19, 3, 2024);
        {
            // `use` lives only in this block, so it is gone before closeThreadStorage runs below.
            rvint::TableUse use{HistFakt, Factor};
            check(use.ok(), "open");
            check(rv::storage::beginTransaction({&HistFakt.table(), &Factor.table()}) == 0, "begin");
            Factor.table().clearRecord();
            // factoringOurs selects this row with FACTORING.company = 2. The floor has no company
            // table: its records hold fixed text, so a change here that reaches the file needs the
            // same change there.
            FAC.ID = 2;
            FAC.NAVN = "DNB Factoring";
            FAC.KLINR = 37;
            FAC.VISES = 1;
            check(Factor.table().add() == 0, "add company");
            long id = 0;
            for (int j = 1; j <= kJournals; ++j)
                for (int n = 1; n <= kInvoices; ++n) {
                    // Numbers run on from journal to journal (journal 1 has 1 to 200, journal 2
                    // starts at 201), so no number occurs in two journals. The floor's scan relies
                    // on this, as it tells invoices apart by number alone.
                    const long invoice = (j - 1) * kInvoices + n;
                    for (int l = 0; l < kLines; ++l) {
                        HistFakt.table().clearRecord();
                        HIS.ID = ++id;
                        HIS.JOURNALNR = j;
                        HIS.FAKTURANR = invoice;
                        HIS.KUNDENR = invoice % 997 + 1;
                        HIS.FAKTDATO = date;
                        HIS.FORFALLDATO = due;
                        // Invoice 1 starts with 10037 øre, or 100.37. Invoice 50 has 40000 taken
                        // off each line, so its first is 10000 + 1850 - 40000 = -28150, which
                        // gives the file credits as well as invoices.
                        HIS.BELOP = rv::Dec::fromUnits(amountOf(invoice, l), 2);
                        HIS.MVAKODE = codeOf(l);
                        check(HistFakt.table().add() == 0, "add line");
                    }
                }
            check(rv::storage::commitTransaction() == 0, "commit");
        }
        rv::storage::closeThreadStorage();

        // The BEGIN at the end stays open over all the inserts, until the COMMIT below, so the
        // lines are not committed one by one.
        exec(raw,
             "CREATE TABLE h(id INTEGER PRIMARY KEY, journalnr INTEGER, fakturanr INTEGER, kundenr INTEGER, faktdato INTEGER,"
             " forfalldato INTEGER, belop INTEGER, mvakode TEXT); BEGIN");
        sqlite3_stmt* s;
        sqlite3_prepare_v2(raw, "INSERT INTO h VALUES(?, ?, ?, ?, ?, ?, ?, ?)", -1, &s, nullptr);
        long id = 0;
        for (int j = 1; j <= kJournals; ++j)
            for (int n = 1; n <= kInvoices; ++n) {
                const long invoice = (j - 1) * kInvoices + n;
                for (int l = 0; l < kLines; ++l) {
                    sqlite3_bind_int64(s, 1, ++id);
                    sqlite3_bind_int(s, 2, j);
                    sqlite3_bind_int64(s, 3, invoice);
                    sqlite3_bind_int64(s, 4, invoice % 997 + 1);
                    sqlite3_bind_int(s, 5, date);
                    sqlite3_bind_int(s, 6, due);
                    sqlite3_bind_int64(s, 7, amountOf(invoice, l));
                    // SQLITE_STATIC makes no copy, which holds because codeOf returns string
                    // literals.
                    sqlite3_bind_text(s, 8, codeOf(l), -1, SQLITE_STATIC);
                    sqlite3_step(s);
                    sqlite3_reset(s);
                }
            }
        sqlite3_finalize(s);
        // Built after the rows are in, with its columns in the order the floor's ORDER BY asks
        // for, so that scan needs no sort.
        exec(raw, "COMMIT; CREATE INDEX h_jour ON h(journalnr, fakturanr)");
    }
};

void factoringOurs(benchmark::State& state, rvbench::Size& z) {
    // The same day as `today` in factoringRaw; the files could not match if the two dates
    // differed.
    rv::FixedNow now(rv::makeDate(17, 12, 2026), rv::makeClock(9, 41));
    for (auto _ : state) {
        // Starting from an empty FACTORING keeps the `written` of an earlier iteration from
        // passing the check after the loop.
        rvfakt::FACTORING = {};
        rvfakt::FACTORING.fromJournal = 1;
        rvfakt::FACTORING.toJournal = journalsOf(z);
        rvfakt::FACTORING.company = 2;
        rvfakt::FACTORING.fileName = outOf(z) + "/ours.txt";
        // With the old file gone, a run that writes nothing cannot leave an earlier result to be
        // compared.
        std::filesystem::remove(rvfakt::FACTORING.fileName);
        rv::ui::Robot r;
        // Atomic because the procedure's thread sets it while this one polls it.
        std::atomic<bool> ended = false;
        r.start([&] {
            rvfakt::DANN_FACTFIL();
            ended = true;
        });
        // The export can stop at a message or at the preview, so each turn deals with whichever is
        // there; without this the procedure would wait and the loop would not end.
        while (!ended) {
            r.settle();
            if (r.messagePending()) r.nextMessage().answer(rv::ui::button::Ok);
            const auto open = r.openWindows();
            if (std::find(open.begin(), open.end(), "Forhåndsvisning") != open.end()) r.window("Forhåndsvisning").close();
        }
        r.settle();
    }
    check(rvfakt::FACTORING.written, "the export");
}

// The amount right-aligned in `width`, zero-filled, the minus first.
void amount(char* at, long long ore, int width) {
    // The sign takes one of the `width` places: -28150 in 11 becomes "-0000028150", and 58874
    // becomes "00000058874". Just `width` characters are copied, without the terminator, so the
    // neighbouring columns stay as they are. `width` must stay below 32.
    char text[32];
    if (ore < 0) std::snprintf(text, sizeof text, "-%0*lld", width - 1, -ore);
    else std::snprintf(text, sizeof text, "%0*lld", width, ore);
    std::copy(text, text + width, at);
}

void dateText(char* at, int32_t date) {
    const rv::Ymd d = rv::splitDate(date);
    char text[8];
    // Day, month and two-digit year: 5 March 2024 gives "050324". The copy leaves out the
    // terminator, which would otherwise land in the record.
    std::snprintf(text, sizeof text, "%02d%02d%02d", d.day, d.month, d.year % 100);
    std::copy(text, text + 6, at);
}

// Scans twice because the header, written first, holds the totals of all invoices. Keeping the
// invoices in memory would save the second scan, but the floor is meant to do the same two scans
// as the export.
void factoringRaw(benchmark::State& state, rvbench::Size& z) {
    const int kJournals = journalsOf(z);
    sqlite3_stmt* scan;
    sqlite3_prepare_v2(z.raw,
                       "SELECT fakturanr, kundenr, faktdato, forfalldato, belop, mvakode FROM h WHERE journalnr >= ?1 AND journalnr <= ?2"
                       " ORDER BY journalnr, fakturanr",
                       -1, &scan, nullptr);
    long records = 0;
    for (auto _ : state) {
        struct Invoice {
            // A number of -1 means that no invoice is open; real numbers start at 1.
            long long number = -1, customer = 0, total = 0;
            int32_t date = 0, due = 0;
        };
        // One scan: each complete invoice to `take`.
        auto walk = [&](auto take) {
            sqlite3_bind_int(scan, 1, 1);
            sqlite3_bind_int(scan, 2, kJournals);
            Invoice open;
            while (sqlite3_step(scan) == SQLITE_ROW) {
                const long long number = sqlite3_column_int64(scan, 0);
                // A new number closes the open invoice. This needs the rows of an invoice to be
                // adjacent, which the ORDER BY gives.
                if (open.number >= 0 && number != open.number) {
                    take(open);
                    open = {};
                }
                if (open.number < 0)
                    open = {number, sqlite3_column_int64(scan, 1), 0, sqlite3_column_int(scan, 2), sqlite3_column_int(scan, 3)};
                const long long ore = sqlite3_column_int64(scan, 4);
                const long long rate = std::atoll(reinterpret_cast<const char*>(sqlite3_column_text(scan, 5)));  // × 10
                const long long vatTimes1000 = ore * rate;  // øre × percent × 10
                // Rounds each line to whole øre, halves away from zero: -28150 at 250 is -7037500,
                // less 500 is -7038000, so -7038. Adding 500 whatever the sign would give -7037.
                // Invoice 1 comes to 51195 plus VAT of 2509, 2560 and 2610, in all 58874.
                const long long vat = (vatTimes1000 + (vatTimes1000 < 0 ? -500 : 500)) / 1000;
                open.total += ore + vat;
            }
            // The last invoice has no following row to close it. With no rows at all, nothing is
            // taken.
            if (open.number >= 0) take(open);
            sqlite3_reset(scan);
        };
        long long invoices = 0, credits = 0;
        // Credits keep their minus in the sum, and a total of zero counts as an invoice, the same
        // split as N56 and N55 below.
        walk([&](const Invoice& i) { (i.total < 0 ? credits : invoices) += i.total; });
        FILE* f = std::fopen((outOf(z) + "/raw.txt").c_str(), "wb");
        char line[257];
        const int32_t today = rv::makeDate(17, 12, 2026);
        std::fill(line, line + 255, ' ');
        std::copy_n("N54003700", 9, line);
        dateText(line + 9, today);
        std::copy_n("001NOM", 6, line + 15);
        amount(line + 21, invoices, 13);
        amount(line + 34, credits, 13);
        // The fills stop at column 255, so this line end is set once and serves every record.
        // `line` has no terminator and must be written by length.
        line[255] = '\r', line[256] = '\n';
        std::fwrite(line, 1, 257, f);
        // Counts the header and starts over in each iteration, so the check at the end sees one
        // file's records: 2001 for 10 journals.
        records = 1;
        walk([&](const Invoice& i) {
            std::fill(line, line + 255, ' ');
            std::copy_n(i.total < 0 ? "N56" : "N55", 3, line);
            char number[16];
            std::snprintf(number, sizeof number, "%07lld", i.customer);
            std::copy_n(number, 7, line + 4);
            std::copy_n("003700", 6, line + 11);
            dateText(line + 17, today);
            std::copy_n("001NOM", 6, line + 23);
            dateText(line + 29, i.date);
            std::snprintf(number, sizeof number, "%07lld", i.number);
            std::copy_n(number, 7, line + 35);
            amount(line + 42, i.total, 11);
            std::copy_n("9170V", 5, line + 53);
            dateText(line + 58, i.due);
            std::fwrite(line, 1, 257, f);
            ++records;
        });
        std::fclose(f);
    }
    sqlite3_finalize(scan);
    check(records == 1 + kJournals * kInvoices, "the raw export");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "the Qt application of the report");
    rvbench::Sizes sizes(options, "factoring-bench");
    for (rvbench::Size& z : sizes) Build::run(z);
    sizes.pair("factoring", factoringOurs, factoringRaw, 1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("factoring file (ms)");
    sizes.print(reporter, "factoring", "factoring file, N history lines", 3.0);
    bool same = true;
    for (const rvbench::Size& z : sizes) {
        // cmp also fails when a file is missing, so that too is reported as different.
        const bool equal = std::system(("cmp -s '" + outOf(z) + "/ours.txt' '" + outOf(z) + "/raw.txt'").c_str()) == 0;
        std::printf("%d: the two files are %s\n", z.rows, equal ? "the same" : "DIFFERENT");
        // `equal` is worked out before this, so the remaining sizes are still compared and printed
        // after a mismatch.
        same = same && equal;
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
