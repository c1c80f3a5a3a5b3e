// RVTM's exports beside their floors, for 10,000 and 100,000 records (bench/sized_runs.h).
//
// "standard/N/ours" is the Standard text export of N customers (runTextExport, its progress window
// driven by the robot's clock, the file replaced): every customer read in stored order, its line
// built by the line engine and its trailing blanks cut, the file written through a synced
// temporary file and renamed. "standard/N/raw" is what a program asking SQLite directly does: the
// same columns of a plain table read in rowid order, the same 438-position lines formatted, written,
// synced and renamed. The two files are compared.
//
// "workbook/N/ours" is ExportExcelWin of N transactions (the closing message answered, the open
// recorded, not run): the rows read by their key from the month of the first date, 14 cells a row
// through the spreadsheet class and the workbook saved. "workbook/N/raw" reads the plain table's
// same rows by its index and has libxlsxwriter write the same cells (numbers, dates, texts, the
// "0.00" format) into a workbook. Each size's ratios and the growth are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/launcher.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "transfer/exports.h"
#include "transfer/program.h"

namespace {

using namespace rvdb;
using rvbench::check;

using rvbench::exec;
// Build::run creates this folder; the exports write into it and main finds the two text files
// there.
std::string outOf(const rvbench::Size& z) { return z.folder.path() + "/ut"; }

// Used for both sets of customers, because the exported names must agree byte for byte.
std::string nameOf(long nr) { return "Kunde nummer " + std::to_string(nr) + " AS"; }
// All transactions fall in this one year, so a selection from 1 January to 31 December takes in
// every row and the record counts can be checked against N.
constexpr int32_t kYear = 2025;
// Gives 1 to 12, so it also serves as the month of a date: 11 gives 12, and 12 gives 1.
int periodOf(long i) { return static_cast<int>(i % 12) + 1; }

struct Build {
    // Stores the same N customers and N transactions twice, through the table classes and in the
    // plain tables k and t. The exports are compared or counted against each other, so a value
    // changed in one half has to be changed in the other.
    static void run(rvbench::Size& z) {
        sqlite3* raw = z.raw;
        z.enter();
        std::filesystem::create_directories(outOf(z));
        {
            // The block bounds the use of the two tables: they are committed inside it and
            // released at its end, before the thread's storage is closed.
            rvint::TableUse use{KUNKART, TRAKART};
            check(use.ok(), "open");
            check(rv::storage::beginTransaction({&KUNKART.table(), &TRAKART.table()}) == 0, "begin");
            for (long i = 1; i <= z.rows; ++i) {
                KUNKART.clearRecord();
                KUN.KUNDENUMMER = i;
                KUN.KUNDENAVN = nameOf(i);
                KUN.KUNDESORT = "SORT" + std::to_string(i % 100);
                KUN.KUNADR1 = "Postboks " + std::to_string(i);
                KUN.KUNPOSTNR = "0150";
                KUN.KUNPOSSTED = "OSLO";
                KUN.KUNANSVAR = i % 40;
                // standardRaw keeps customers whose status is empty or this one, so all N are
                // exported and both line counts can be checked against N.
                KUN.KUNSTATUS = "Vanlig";
                check(KUNKART.table().add() == 0, "customer");
                TRAKART.clearRecord();
                TRA.ID = i;
                TRA.TRAAAR = kYear;
                TRA.TRAPERIODE = static_cast<int16_t>(periodOf(i));
                TRA.TRAKAT = "V";
                TRA.TRADATO = rv::makeDate(10, periodOf(i), kYear);
                TRA.TRAKUNDE = i % 997 + 1;
                TRA.TRAOPPDRAG = i % 500 + 1;
                TRA.TRAANSATTNR = i % 40;
                // Half hours from 0.5 to 4.5, with the amount kept equal to hours times rate. For
                // i = 4 that is 2.5 hours at 1200, or 3000; the plain table holds the same as
                // hundredths: 250, 120000 and 300000.
                TRA.TRATIMER = rv::Dec(i % 9 + 1) / rv::Dec(2);
                TRA.TRASATS = 1200;
                TRA.TRABELOP = rv::Dec(600) * rv::Dec(i % 9 + 1);
                TRA.TRATXT = "Arbeid";
                check(TRAKART.table().add() == 0, "transaction");
            }
            check(rv::storage::commitTransaction() == 0, "commit");
        }
        rv::storage::closeThreadStorage();
        // The BEGIN at the end leaves a transaction open for the inserts below, which spares a
        // commit per row. The COMMIT after the loop closes it.
        exec(raw,
             "CREATE TABLE k(nr INTEGER PRIMARY KEY, navn TEXT, sort TEXT, adr1 TEXT, postnr TEXT, sted TEXT, ansvar INTEGER,"
             " status TEXT); CREATE TABLE t(id INTEGER PRIMARY KEY, aar INTEGER, per INTEGER, kat TEXT, dato INTEGER, kunde INTEGER,"
             " oppdrag INTEGER, ansatt INTEGER, timer INTEGER, sats INTEGER, belop INTEGER, txt TEXT); BEGIN");
        sqlite3_stmt* k;
        // Columns that are the same for all customers are literals here and must match the values
        // given to KUN above.
        sqlite3_prepare_v2(raw, "INSERT INTO k VALUES(?1, ?2, ?3, ?4, '0150', 'OSLO', ?5, 'Vanlig')", -1, &k, nullptr);
        sqlite3_stmt* t;
        sqlite3_prepare_v2(raw, "INSERT INTO t VALUES(?1, ?2, ?3, 'V', ?4, ?5, ?6, ?7, ?8, 120000, ?9, 'Arbeid')", -1, &t, nullptr);
        for (long i = 1; i <= z.rows; ++i) {
            const std::string name = nameOf(i), sort = "SORT" + std::to_string(i % 100), adr = "Postboks " + std::to_string(i);
            sqlite3_bind_int64(k, 1, i);
            // SQLite takes its own copy of the text, so the strings may go out of scope at the end
            // of the round.
            sqlite3_bind_text(k, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(k, 3, sort.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(k, 4, adr.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(k, 5, i % 40);
            sqlite3_step(k);
            sqlite3_reset(k);
            sqlite3_bind_int64(t, 1, i);
            sqlite3_bind_int(t, 2, kYear);
            sqlite3_bind_int(t, 3, periodOf(i));
            sqlite3_bind_int(t, 4, rv::makeDate(10, periodOf(i), kYear));
            sqlite3_bind_int64(t, 5, i % 997 + 1);
            sqlite3_bind_int64(t, 6, i % 500 + 1);
            sqlite3_bind_int64(t, 7, i % 40);
            sqlite3_bind_int64(t, 8, (i % 9 + 1) * 50);
            sqlite3_bind_int64(t, 9, (i % 9 + 1) * 60000);
            sqlite3_step(t);
            sqlite3_reset(t);
        }
        sqlite3_finalize(k);
        sqlite3_finalize(t);
        // The index is built once after the inserts rather than maintained row by row. Its columns
        // follow workbookRaw's ORDER BY, so those rows can be read in order without a sort.
        exec(raw, "COMMIT; CREATE INDEX t_kat ON t(aar, per, kat, dato, id)");
    }
};

// Runs `body` on a procedure thread, its progress windows moved by the clock, its messages answered.
void drive(const std::function<void()>& body) {
    rv::ui::Robot r;
    // Atomic because the procedure thread sets it while this thread polls it.
    std::atomic<bool> ended = false;
    r.start([&] {
        // Stands for as long as the body runs, and is taken down when the lambda returns.
        rvtm::ThreadLayer layer;
        body();
        // Set while the layer still stands, so the loop below can finish shortly before the
        // procedure has returned.
        ended = true;
    });
    // A message waits for an answer and a progress window for the clock, so each round serves
    // both; without them the body would not finish and this loop would not end.
    while (!ended) {
        if (r.messagePending()) r.nextMessage().answer(rv::ui::button::Ok);
        r.advanceClock(100);
    }
    r.settle();
}

void standardOurs(benchmark::State& state, rvbench::Size& z) {
    for (auto _ : state) {
        // The export's settings are global, so each iteration starts from empty ones.
        rvtm::EXPORT = {};
        rvtm::EXPORT.EKSPTYPE = "Standard";
        rvtm::EXPORT.FILNAVN = outOf(z) + "/ours.txt";
        rvtm::TextExport done;
        // The result is written through the captured reference on the procedure thread and read
        // only after drive has returned.
        drive([&] { done = rvtm::runTextExport(rvtm::ExistingFile::Replace); });
        check(done.outcome == rv::storage::ExportRun::Done && done.lines == static_cast<size_t>(z.rows), "the export");
    }
}

// Writes a text into a line at a position counted from 1, cutting it at the width. It replaces as
// many characters as it writes, so the line keeps its length: "0150" at 185 with width 10 fills
// 185 to 188 and leaves 189 to 194 blank. The text must not be null.
void put(std::string& line, int pos, const char* text, int width) {
    const size_t n = std::min<size_t>(std::strlen(text), static_cast<size_t>(width));
    line.replace(static_cast<size_t>(pos - 1), n, text, n);
}

void standardRaw(benchmark::State& state, rvbench::Size& z) {
    sqlite3* raw = z.raw;
    sqlite3_stmt* scan;
    sqlite3_prepare_v2(raw, "SELECT nr, navn, sort, adr1, postnr, sted, ansvar, status FROM k ORDER BY rowid", -1, &scan, nullptr);
    long lines = 0;
    for (auto _ : state) {
        std::string bytes;
        lines = 0;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            const std::string status = reinterpret_cast<const char*>(sqlite3_column_text(scan, 7));
            if (!status.empty() && status != "Vanlig") continue;
            std::string line(438, ' ');
            // Holds the 13 digits and the closing zero; customer 42 becomes 0000000000042.
            char number[16];
            line[0] = '1';
            std::snprintf(number, sizeof number, "%013lld", sqlite3_column_int64(scan, 0));
            put(line, 2, number, 13);
            put(line, 15, reinterpret_cast<const char*>(sqlite3_column_text(scan, 1)), 40);
            put(line, 55, reinterpret_cast<const char*>(sqlite3_column_text(scan, 2)), 10);
            put(line, 65, reinterpret_cast<const char*>(sqlite3_column_text(scan, 3)), 40);
            put(line, 185, reinterpret_cast<const char*>(sqlite3_column_text(scan, 4)), 10);
            put(line, 195, reinterpret_cast<const char*>(sqlite3_column_text(scan, 5)), 35);
            std::snprintf(number, sizeof number, "%013lld", sqlite3_column_int64(scan, 6));
            put(line, 413, number, 13);
            put(line, 426, "0000000000000", 13);
            // Nothing is cut from these lines, since the zeros at 426 to 438 fill them to the last
            // position.
            line.erase(line.find_last_not_of(' ') + 1);
            bytes += line;
            bytes += "\r\n";
            ++lines;
        }
        // Rewinds the statement, which is prepared once for all iterations, to the first customer.
        sqlite3_reset(scan);
        const std::string path = outOf(z) + "/raw.txt";
        FILE* f = std::fopen((path + ".tmp").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // fsync reaches only what the system has been given, so the stream's own buffer must be
        // flushed first. The rename comes last, so the final name never stands for a half-written
        // file.
        std::fflush(f);
        ::fsync(fileno(f));
        std::fclose(f);
        std::rename((path + ".tmp").c_str(), path.c_str());
    }
    sqlite3_finalize(scan);
    // Checks the last iteration, as the count starts over in each.
    check(lines == z.rows, "the raw export");
}

rv::RecordingLauncher opened;

void workbookOurs(benchmark::State& state, rvbench::Size& z) {
    // The launcher is in place for these runs only and is taken away again at the end.
    rv::setOutsideLauncher(&opened);
    GLO.UserTmpDir = outOf(z) + "/";
    for (auto _ : state) {
        rvtm::EXPORT = {};
        rvtm::EXPORT.EXPDATEFROM = rv::makeDate(1, 1, kYear);
        rvtm::EXPORT.EXPDATETO = rv::makeDate(31, 12, kYear);
        rvtm::EXPORT.XLMAXROWS = 0;
        drive([] { rvtm::ExportExcelWin("TRA"); });
        check(rvtm::lastWorkbookExport().records == z.rows, "the workbook");
        // Deleting the workbook is inside the timed loop here, as it is in workbookRaw, so both
        // sides carry that cost.
        std::filesystem::remove(rvtm::lastWorkbookExport().file);
    }
    rv::setOutsideLauncher(nullptr);
}

void workbookRaw(benchmark::State& state, rvbench::Size& z) {
    sqlite3* raw = z.raw;
    sqlite3_stmt* scan;
    // The pair comparison spans periods 1 to 12 of the bound year and can be answered from the
    // leading columns of t_kat.
    sqlite3_prepare_v2(raw,
                       "SELECT aar, per, dato, kunde, oppdrag, ansatt, kat, timer, sats, belop, txt FROM t"
                       " WHERE (aar, per) >= (?1, 1) AND (aar, per) <= (?1, 12) ORDER BY aar, per, kat, dato, id",
                       -1, &scan, nullptr);
    long rows = 0;
    for (auto _ : state) {
        const std::string path = outOf(z) + "/raw.xlsx";
        // The workbook owns its sheets and formats, and closing it frees them, so all of them are
        // made anew in each iteration.
        lxw_workbook* book = workbook_new(path.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "dd.mm.yyyy");
        lxw_format* amount = workbook_add_format(book);
        format_set_num_format(amount, "0.00");
        sqlite3_bind_int(scan, 1, kYear);
        rows = 0;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            // Sheet rows count from 0 and there is no heading row, so the first transaction lands
            // in row 0; afterwards rows holds the number written.
            const lxw_row_t r = static_cast<lxw_row_t>(rows++);
            const rv::Ymd d = rv::splitDate(sqlite3_column_int(scan, 2));
            lxw_datetime when{d.year, d.month, d.day, 0, 0, 0};
            worksheet_write_number(sheet, r, 0, sqlite3_column_int(scan, 0), nullptr);
            worksheet_write_number(sheet, r, 1, sqlite3_column_int(scan, 1), nullptr);
            worksheet_write_datetime(sheet, r, 2, &when, date);
            // Customer, assignment and employee have the same column numbers in the query and in
            // the sheet.
            for (int c = 3; c <= 5; ++c) worksheet_write_number(sheet, r, static_cast<lxw_col_t>(c), sqlite3_column_int(scan, c), nullptr);
            // The query's kat is not read: all transactions built here have the same category, so
            // a fixed text is written.
            worksheet_write_string(sheet, r, 6, "Vanlig", nullptr);
            worksheet_write_number(sheet, r, 7, 0, nullptr);
            for (int c = 7; c <= 9; ++c)
                worksheet_write_number(sheet, r, static_cast<lxw_col_t>(c + 1), sqlite3_column_int64(scan, c) / 100.0, amount);
            worksheet_write_number(sheet, r, 10, 0, amount);
            worksheet_write_string(sheet, r, 12, reinterpret_cast<const char*>(sqlite3_column_text(scan, 10)), nullptr);
        }
        sqlite3_reset(scan);
        for (lxw_col_t c = 0; c < 14; ++c) worksheet_set_column(sheet, c, c, 12, nullptr);
        // libxlsxwriter assembles and writes the file at the close, so this is where a failed
        // write shows up. Neither the book nor its formats may be used afterwards.
        check(workbook_close(book) == LXW_NO_ERROR, "the raw workbook");
        std::filesystem::remove(path);
    }
    sqlite3_finalize(scan);
    check(rows == z.rows, "the raw rows");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 1);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GLO.Bekunde = "Kunder";
    GLO.Beoppdrag = "Oppdrag";
    rvbench::Sizes sizes(options, "rvtm-bench");
    // Builds every size before the benchmarks run, outside the measured times.
    for (rvbench::Size& z : sizes) Build::run(z);
    sizes.pair("standard", standardOurs, standardRaw, 1);
    sizes.pair("workbook", workbookOurs, workbookRaw, 1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("RVTM's exports (ms)");
    sizes.print(reporter, "standard", "Standard: N customers to the text file", 3.0);
    sizes.print(reporter, "workbook", "Workbook: N transactions", 3.0);
    bool same = true;
    for (const rvbench::Size& z : sizes) {
        // A filter that leaves the Standard export out leaves no files to compare.
        if (!std::filesystem::exists(outOf(z) + "/ours.txt") && !std::filesystem::exists(outOf(z) + "/raw.txt")) continue;
        // cmp -s prints nothing and returns 0 only for identical files. If just one of the two
        // exists it fails, and the size counts as different.
        const bool equal = std::system(("cmp -s '" + outOf(z) + "/ours.txt' '" + outOf(z) + "/raw.txt'").c_str()) == 0;
        std::printf("%d: the text files are %s\n", z.rows, equal ? "the same" : "DIFFERENT");
        same = same && equal;
    }
    benchmark::Shutdown();
    // Sizes without text files do not affect the result, so a run of the workbook pair alone ends
    // as the same.
    return rvbench::exitStatus(same);
}
