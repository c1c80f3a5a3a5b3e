// The VismaGlobal transfer beside raw SQLite doing the same GROUP BY, bytes and mark update.
//
// One journal of 100,000 posted lines (20,000 invoices of 5 lines, VAT codes "250" and "0" in
// turn, every tenth invoice a credit note), all "Nei", customers without a card, is built once by
// the storage layer and once as a plain table with the same two indexes. "visma/ours" is the
// VismaGlobal Start (its two progress windows driven by the robot's clock, the notes answered
// "Ja"): one customer posting per invoice with its KID and one ledger posting per account, the
// file written through a synced temporary file, every line marked "Ja" in one transaction.
// "visma/raw" runs the two GROUP BY queries (gross amounts summed per invoice and per account),
// formats the same 46-field lines, writes and syncs them and marks the journal in one transaction.
// The ratio is printed, and the two files are compared.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "data/integrity/tableuse.h"
#include "invoicing/kid/kid.h"
#include "invoicing/transfer/transfer.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

// Both builds loop over these two, so they fix the journal's size, and the raw side's posting
// count is checked against kInvoices.
constexpr int kInvoices = 20000, kLines = 5;

// Ends the process with status 1 at the first failed step, so no ratio is printed from a
// half-built journal. The cleanup at the end of main is then not reached and the temporary folder
// stays.
void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "accounting_bench: %s failed\n", what);
        std::exit(1);
    }
}
// Takes several statements separated by semicolons. The text itself names the step when it fails.
void sql(sqlite3* db, const char* text) { require(sqlite3_exec(db, text, nullptr, nullptr, nullptr) == SQLITE_OK, text); }

long long ore(long invoice, int l) { return (10000 + (invoice * 37 + l * 101) % 50000) * (invoice % 10 == 0 ? -1 : 1); }
const char* vat(int l) { return l % 2 == 0 ? "250" : "0"; }

// Set by build and used until main cleans up. The paths are absolute, so they hold whatever the
// working folder is.
std::string folder, out;
std::filesystem::path home;
sqlite3* raw = nullptr;

// Makes the same lines twice, with the same ids, customers, dates and amounts. A change to one
// loop belongs in the other too, or the two files will differ.
void build() {
    char templ[] = "/tmp/rv-accounting-bench-XXXXXX";
    folder = mkdtemp(templ);
    out = folder + "/ut";
    std::filesystem::create_directories(out);
    home = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const int32_t date = rv::makeDate(5, 3, 2024), due = rv::makeDate(19, 3, 2024);
    {
        // The table's use ends with this block, before the thread's storage is closed below.
        rvint::TableUse use{HistFakt};
        require(use.ok(), "open");
        require(rv::storage::beginTransaction({&HistFakt.table()}) == 0, "begin");
        long id = 0;
        for (long invoice = 1; invoice <= kInvoices; ++invoice)
            for (int l = 0; l < kLines; ++l) {
                HistFakt.table().clearRecord();
                HIS.ID = ++id;
                HIS.JOURNALNR = 1;
                HIS.FAKTURANR = invoice;
                // Customer numbers run from 1 to 997 and then repeat, so invoices 1 and 998 both
                // belong to customer 2. The five lines of one invoice share a customer.
                HIS.KUNDENR = invoice % 997 + 1;
                HIS.OPPDRAG = invoice % 500 + 1;
                HIS.FAKTDATO = date;
                HIS.FORFALLDATO = due;
                // The storage layer gets a decimal with two places, 10037 becoming 100.37; the raw
                // table keeps the integer 10037.
                HIS.BELOP = rv::Dec::fromUnits(ore(invoice, l), 2);
                HIS.MVAKODE = vat(l);
                HIS.KONTO = 3000;
                HIS.OVERFREGN = "Nei";
                HIS.REGNPER = "03";
                HIS.REGNSKAR = "2024";
                require(HistFakt.table().add() == 0, "add line");
            }
        require(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    require(sqlite3_open((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
    // The transaction begun at the end of this text stays open over the inserts and is committed
    // together with the making of the indexes.
    sql(raw,
        "CREATE TABLE h(id INTEGER PRIMARY KEY, journalnr INTEGER, fakturanr INTEGER, kundenr INTEGER,"
        " faktdato INTEGER, forfalldato INTEGER, belop INTEGER, mvakode TEXT, konto INTEGER, overfregn TEXT,"
        " regnper TEXT, regnskar TEXT); BEGIN");
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, "INSERT INTO h VALUES(?, 1, ?, ?, ?, ?, ?, ?, 3000, 'Nei', '03', '2024')", -1, &s, nullptr);
    long id = 0;
    for (long invoice = 1; invoice <= kInvoices; ++invoice)
        for (int l = 0; l < kLines; ++l) {
            sqlite3_bind_int64(s, 1, ++id);
            sqlite3_bind_int64(s, 2, invoice);
            sqlite3_bind_int64(s, 3, invoice % 997 + 1);
            sqlite3_bind_int(s, 4, date);
            sqlite3_bind_int(s, 5, due);
            sqlite3_bind_int64(s, 6, ore(invoice, l));
            sqlite3_bind_text(s, 7, vat(l), -1, SQLITE_STATIC);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
    sqlite3_finalize(s);
    // The indexes are made after the rows are in, which is cheaper than keeping them up to date
    // through 100,000 inserts. The first has the two equality columns of the invoice query in
    // front and its grouping columns after them, in order.
    sql(raw,
        "COMMIT; CREATE INDEX h_eksp ON h(journalnr, overfregn, regnskar, regnper, fakturanr);"
        " CREATE INDEX h_eksp1 ON h(overfregn, journalnr, regnskar, regnper, konto)");
}

// The transfer runs under the robot while this thread plays the user and the clock.
void vismaOurs(benchmark::State& state) {
    for (const char* step : {"OVERF_GLOB_FAKTURA", "OVERF_GLOB_HOVEDBOK"})
        for (const rvfakt::NamedStep& s : rvfakt::transferSteps())
            if (std::string(s.name) == step) rv::registerProcedure(s.name, s.step);
    for (auto _ : state) {
        rvfakt::TRANSFER = {};
        rvfakt::TRANSFER.JOURNR = 1;
        rvfakt::TRANSFER.FILNAVN = out + "/ours.txt";
        rv::ui::Robot r;
        std::atomic<bool> ended = false;
        // Starts as Nothing, so the check at the end passes only when the transfer itself returned
        // Done.
        rv::storage::ExportRun::Outcome outcome = rv::storage::ExportRun::Nothing;
        r.start([&] {
            outcome = rvfakt::runTransfer(*rvfakt::transferFormat("VismaGlobal"));
            // Set after outcome is written; the atomic store makes that result visible to the
            // thread that polls ended.
            ended = true;
        });
        // Both steps are needed for the transfer to end: a pending note waits for its answer, and
        // the progress windows move on only when the clock is advanced.
        while (!ended) {
            if (r.messagePending()) r.nextMessage().answer(rv::ui::button::Yes);
            r.advanceClock(100);
        }
        r.settle();
        require(outcome == rv::storage::ExportRun::Done, "the transfer");
    }
}

// The VismaGlobal line of the raw side: the fields as the format's table has them, texts blank.
std::string line(bool customer, long long number, long long customerNo, long long account, long long amount,
                 bool vatFlag, const std::string& kid) {
    // The sign only chooses the side: the account goes into the debit or the credit field, the
    // other gets 000000, and the amount is written without sign. A customer total of -12546
    // becomes a credit of 00000000125.46. Zero counts as credit for a customer and as debit for a
    // ledger account.
    const bool debit = customer ? amount > 0 : amount >= 0;
    const long long magnitude = std::llabs(amount);
    char text[1024];
    // The arguments must follow the format field by field; the empty strings at the end fill the
    // sixteen padded text fields. The dates are fixed text matching those in build: 050324 the
    // invoice date, 190324 the due date.
    std::snprintf(text, sizeof text,
                  "97,010324,%06lld,%s,0001,\"%-30s\",0000,00000,%06lld,%06lld,%s,000,000000.0000,00000000000.00,"
                  "%011lld.%02lld,000000,%s,0000000000,00000000.00,\"%-25s\",%06lld,000000,"
                  "\"%30s\",\"%30s\",\"%30s\",\"%6s\",\"%25s\",\"%30s\",\"%15s\",\"%15s\",\"%5s\",\"%15s\",\"%15s\",99999999.99,"
                  "\"%30s\",\"%30s\",\"%30s\",\"%6s\",\"%25s\",000,0000,0001,00,001,00,01\r\n",
                  number, customer ? "050324" : "010324", customer ? "UTG.FAKT REVIKON" : "FRA FAKTURERING REVIKON",
                  debit ? account : 0, debit ? 0 : account, vatFlag ? "01" : "00", magnitude / 100, magnitude % 100,
                  customer ? "190324" : "000000", kid.c_str(), customer ? customerNo : 0, "", "", "", "", "", "", "", "", "",
                  "", "", "", "", "", "", "");
    return text;
}

// Adds 25 percent unless the code is '0', rounding each line to a whole hundredth before the sum:
// 10037 gives 1254675 / 100 = 12546. Integer division cuts toward zero, so negatives are rounded
// by magnitude: -10 gives -13, as 10 gives 13, where adding 50 directly would give -12.
#define GROSS "CASE WHEN mvakode = '0' THEN belop WHEN belop >= 0 THEN (belop * 125 + 50) / 100 ELSE -((-belop * 125 + 50) / 100) END"

void vismaRaw(benchmark::State& state) {
    sqlite3_stmt* invoices;
    // kundenr is neither grouped nor summed, so SQLite may take it from whichever row of the
    // group; that works because an invoice has one customer. Invoice 1 sums to 12546 + 10138 +
    // 12799 + 10340 + 13051 = 58874.
    sqlite3_prepare_v2(raw,
                       "SELECT fakturanr, kundenr, sum(" GROSS ") FROM h WHERE journalnr = ?1 AND overfregn = 'Nei'"
                       " GROUP BY regnskar, regnper, fakturanr ORDER BY regnskar, regnper, fakturanr",
                       -1, &invoices, nullptr);
    sqlite3_stmt* accounts;
    // The inner query finds the VAT code of the account's latest line by year, period and id. Here
    // that is the journal's last line, with code "250".
    sqlite3_prepare_v2(raw,
                       "SELECT konto, sum(" GROSS "), (SELECT mvakode FROM h AS l WHERE l.journalnr = h.journalnr AND"
                       " l.overfregn = 'Nei' AND l.konto = h.konto ORDER BY regnskar DESC, regnper DESC, id DESC LIMIT 1)"
                       " FROM h WHERE overfregn = 'Nei' AND journalnr = ?1 GROUP BY konto ORDER BY konto",
                       -1, &accounts, nullptr);
    long postings = 0;
    for (auto _ : state) {
        std::string bytes;
        sqlite3_bind_int(invoices, 1, 1);
        while (sqlite3_step(invoices) == SQLITE_ROW) {
            const long long invoice = sqlite3_column_int64(invoices, 0), customer = sqlite3_column_int64(invoices, 1);
            const long long total = sqlite3_column_int64(invoices, 2);
            std::string kid;
            // Only a total of at least 1.00 gets a KID, so credit notes leave the field blank. The
            // base is the customer number followed by the invoice number: customer 2 and invoice 1
            // give "21", and the mod11 check character is appended.
            if (total >= 100) {
                const std::string base = std::to_string(customer) + std::to_string(invoice);
                kid = base + rvkid::mod11(base);
            }
            bytes += line(true, invoice, customer, customer, total, false, kid);
            ++postings;
        }
        sqlite3_reset(invoices);
        sqlite3_bind_int(accounts, 1, 1);
        while (sqlite3_step(accounts) == SQLITE_ROW) {
            // Negated because the ledger posting balances the customer postings: the same gross
            // amounts summed per invoice and per account cancel out, and the positive sales total
            // lands on the credit side of account 3000.
            const long long total = -sqlite3_column_int64(accounts, 1);
            const bool rate = std::string(reinterpret_cast<const char*>(sqlite3_column_text(accounts, 2))) != "0";
            // An account that sums to zero gets no line in the file but still counts as a posting.
            if (total != 0) bytes += line(false, 1, 0, sqlite3_column_int64(accounts, 0), total, rate, "");
            ++postings;
        }
        sqlite3_reset(accounts);
        const std::string path = out + "/raw.txt";
        FILE* f = std::fopen((path + ".tmp").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // fflush hands the buffered bytes to the system first, since fsync can only sync what has
        // left the program's own buffer.
        std::fflush(f);
        ::fsync(fileno(f));
        std::fclose(f);
        // The rename stands between the update and the commit, so the marks become lasting only
        // after the file has its final name. If the process stops before the commit, SQLite rolls
        // the marks back and the lines are still "Nei".
        sql(raw, "BEGIN IMMEDIATE; UPDATE h SET overfregn = 'Ja' WHERE journalnr = 1 AND overfregn = 'Nei'");
        std::rename((path + ".tmp").c_str(), path.c_str());
        sql(raw, "COMMIT");
    }
    sqlite3_finalize(invoices);
    sqlite3_finalize(accounts);
    // One posting for each invoice and one for the single account, 20,001 in all.
    require(postings == kInvoices + 1, "the raw export");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    build();
    // One iteration each, because a run marks the whole journal "Ja" and a second would find no
    // lines left to transfer.
    benchmark::RegisterBenchmark("visma/ours", vismaOurs)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("visma/raw", vismaRaw)->Unit(benchmark::kMillisecond)->Iterations(1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("VismaGlobal transfer: one journal of 100,000 lines, grouped, written and marked", "visma/ours",
                        "visma/raw");
    // cmp gives 0 only when both files exist and are equal byte for byte, so a filter that leaves
    // out one of the two benchmarks also ends as DIFFERENT, with exit status 1.
    const bool same = std::system(("cmp -s '" + out + "/ours.txt' '" + out + "/raw.txt'").c_str()) == 0;
    std::printf("the two files are %s\n", same ? "the same" : "DIFFERENT");
    benchmark::Shutdown();
    // The database is closed and the working folder left before the folder holding them is
    // removed.
    sqlite3_close(raw);
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
    return same ? 0 : 1;
}
