// The Standard and VismaGlobal transfers beside raw SQLite doing the same reads, bytes and mark
// update, for journals of 10,000 and of 100,000 lines (bench/sized_runs.h).
//
// Two journals of N posted lines each (N/5 invoices of 5 lines, VAT codes "250" and "0" in turn,
// every tenth invoice a credit note), all "Nei", customers without a card, are built in each size's
// temporary folder by the storage layer, and as a plain table with the same indexes in the floor's
// database. "transfer/N/ours" is the Standard Start for journal 1 alone (its progress window driven
// by the robot's clock): the lines built in memory, the file written through a synced temporary
// file and renamed, and every line marked "Ja" in one transaction. "transfer/N/raw", the floor, is
// what a program asking SQLite directly does: it reads the plain table in (journal, invoice) order
// by its index, formats the same 103-character lines, writes and syncs them and marks each row by
// its id in one transaction. "visma/N/ours" is the VismaGlobal Start for journal 2 (its two
// progress windows, the notes answered "Ja"): one customer posting per invoice with its KID and one
// ledger posting per account, written and marked the same way; "visma/N/raw" runs the two GROUP BY
// queries (gross amounts summed per invoice and per account, by the indexes), formats the same
// 46-field lines, writes and syncs them and marks the journal in one transaction. Each run marks
// its journal, so each runs once on its data. The files are compared; each size's ratios and the
// growth are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/invoicing_work.h"
#include "bench/journal_rows.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "invoicing/kid/kid.h"
#include "invoicing/transfer/transfer.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"

namespace {

using namespace rvdb;

constexpr int kLines = 5;
int invoicesOf(const rvbench::Size& z) { return z.rows / kLines; }
// Where a size's files are written.
std::string outOf(const rvbench::Size& z) { return z.folder.path() + "/ut"; }

using rvbench::check;

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

using rvbench::journalAmount;
using rvbench::journalCode;

// A size's two journals in its folder and its raw database.
struct Build {
    static void run(rvbench::Size& z) {
        std::filesystem::create_directories(outOf(z));
        rvbench::addJournalRows(z, 2, invoicesOf(z), kLines);
    }
};

void transferOurs(benchmark::State& state, rvbench::Size& z) {
    rv::registerProcedure("OVERF_STD_JOURNAL", rvfakt::OVERF_STD_JOURNAL);
    for (auto _ : state) {
        rvfakt::TRANSFER = {};
        rvfakt::TRANSFER.TESTNAVN = "Nei";
        rvfakt::TRANSFER.JOURNR = 1;
        rvfakt::TRANSFER.FILNAVN = outOf(z) + "/ours.txt";
        check(rvbench::startTransfer("Standard", rv::ui::button::Ok) == rv::storage::ExportRun::Done, "the transfer");
    }
}

void integer(char* at, long long v, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*lld", width, v);
    std::copy(text, text + width, at);
}

void transferRaw(benchmark::State& state, rvbench::Size& z) {
    const int kInvoices = invoicesOf(z);
    sqlite3* raw = z.raw;
    sqlite3_stmt* scan;
    sqlite3_prepare_v2(raw,
                       "SELECT id, journalnr, kundenr, fakturanr, oppdrag, faktdato, forfalldato, varenr, belop, konto, mvakode,"
                       " avdeling, regnper, regnskar FROM h WHERE journalnr = ?1 AND overfregn = 'Nei' ORDER BY journalnr, fakturanr",
                       -1, &scan, nullptr);
    sqlite3_stmt* mark;
    sqlite3_prepare_v2(raw, "UPDATE h SET overfregn = 'Ja' WHERE id = ?1 AND overfregn = 'Nei'", -1, &mark, nullptr);
    long lines = 0;
    for (auto _ : state) {
        std::string bytes;
        std::vector<long long> ids;
        sqlite3_bind_int(scan, 1, 1);
        char line[106];
        while (sqlite3_step(scan) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(scan, 0));
            std::fill(line, line + 103, ' ');
            line[0] = '3';
            integer(line + 1, sqlite3_column_int64(scan, 1), 10);
            integer(line + 11, sqlite3_column_int64(scan, 2), 10);
            integer(line + 21, sqlite3_column_int64(scan, 3), 10);
            integer(line + 31, sqlite3_column_int64(scan, 4), 10);
            for (int d = 0; d < 2; ++d) {
                const rv::Ymd ymd = rv::splitDate(sqlite3_column_int(scan, 5 + d));
                char text[16];
                std::snprintf(text, sizeof text, "%04d%02d%02d", ymd.year, ymd.month, ymd.day);
                std::copy(text, text + 8, line + 41 + 8 * d);
            }
            integer(line + 57, sqlite3_column_int64(scan, 7), 9);
            const long long ore = sqlite3_column_int64(scan, 8);
            const long long cents = std::llabs(ore) % 100;
            const std::string text = std::string(ore < 0 ? "-" : "") + std::to_string(std::llabs(ore) / 100) + "." +
                                     (cents < 10 ? "0" : "") + std::to_string(cents);
            std::snprintf(line + 66, 14, "%13s", text.c_str());
            const long long konto = sqlite3_column_int64(scan, 9);
            if (konto != 0) integer(line + 79, konto, 6);
            else std::fill(line + 79, line + 85, ' ');
            const long long rate = std::atoll(reinterpret_cast<const char*>(sqlite3_column_text(scan, 10))) / 10;
            std::copy_n(rate != 0 ? "Ja " : "Nei", 3, line + 85);
            integer(line + 88, sqlite3_column_int64(scan, 11), 4);
            integer(line + 92, std::atoll(reinterpret_cast<const char*>(sqlite3_column_text(scan, 12))), 2);
            integer(line + 94, std::atoll(reinterpret_cast<const char*>(sqlite3_column_text(scan, 13))), 4);
            std::snprintf(line + 98, 6, "%5s", (std::to_string(rate) + ".00").c_str());
            line[103] = '\r', line[104] = '\n';
            bytes.append(line, 105);
        }
        sqlite3_reset(scan);
        const std::string path = outOf(z) + "/raw.txt";
        rvbench::writeSyncedTemp(path, bytes);
        exec(raw, "BEGIN IMMEDIATE");
        for (long long id : ids) {
            sqlite3_bind_int64(mark, 1, id);
            sqlite3_step(mark);
            sqlite3_reset(mark);
        }
        std::rename((path + ".tmp").c_str(), path.c_str());
        exec(raw, "COMMIT");
        lines = static_cast<long>(ids.size());
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(mark);
    check(lines == kInvoices * kLines, "the raw export");
}

void vismaOurs(benchmark::State& state, rvbench::Size& z) {
    for (const char* step : {"OVERF_GLOB_FAKTURA", "OVERF_GLOB_HOVEDBOK"})
        for (const rvfakt::NamedStep& s : rvfakt::transferSteps())
            if (std::string(s.name) == step) rv::registerProcedure(s.name, s.step);
    for (auto _ : state) {
        rvfakt::TRANSFER = {};
        rvfakt::TRANSFER.JOURNR = 2;
        rvfakt::TRANSFER.FILNAVN = outOf(z) + "/visma-ours.txt";
        check(rvbench::startTransfer("VismaGlobal", rv::ui::button::Yes) == rv::storage::ExportRun::Done, "the transfer");
    }
}

// The VismaGlobal line of the raw side: the fields as the format's table has them, texts blank.
std::string line(bool customer, long long number, long long customerNo, long long account, long long amount,
                 bool vatFlag, const std::string& kid) {
    const bool debit = customer ? amount > 0 : amount >= 0;
    const long long magnitude = std::llabs(amount);
    char text[1024];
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

void vismaRaw(benchmark::State& state, rvbench::Size& z) {
    const int kInvoices = invoicesOf(z);
    sqlite3* raw = z.raw;
    sqlite3_stmt* invoices;
    sqlite3_prepare_v2(raw,
                       "SELECT fakturanr, kundenr, sum(" RV_JOURNAL_GROSS ") FROM h WHERE journalnr = ?1 AND overfregn = 'Nei'"
                       " GROUP BY regnskar, regnper, fakturanr ORDER BY regnskar, regnper, fakturanr",
                       -1, &invoices, nullptr);
    sqlite3_stmt* accounts;
    sqlite3_prepare_v2(raw,
                       "SELECT konto, sum(" RV_JOURNAL_GROSS "), (SELECT mvakode FROM h AS l WHERE l.journalnr = h.journalnr AND"
                       " l.overfregn = 'Nei' AND l.konto = h.konto ORDER BY regnskar DESC, regnper DESC, id DESC LIMIT 1)"
                       " FROM h WHERE overfregn = 'Nei' AND journalnr = ?1 GROUP BY konto ORDER BY konto",
                       -1, &accounts, nullptr);
    long postings = 0;
    for (auto _ : state) {
        std::string bytes;
        sqlite3_bind_int(invoices, 1, 2);
        while (sqlite3_step(invoices) == SQLITE_ROW) {
            const long long invoice = sqlite3_column_int64(invoices, 0), customer = sqlite3_column_int64(invoices, 1);
            const long long total = sqlite3_column_int64(invoices, 2);
            std::string kid;
            if (total >= 100) {
                const std::string base = std::to_string(customer) + std::to_string(invoice);
                kid = base + rvkid::mod11(base);
            }
            bytes += line(true, invoice, customer, customer, total, false, kid);
            ++postings;
        }
        sqlite3_reset(invoices);
        sqlite3_bind_int(accounts, 1, 2);
        while (sqlite3_step(accounts) == SQLITE_ROW) {
            const long long total = -sqlite3_column_int64(accounts, 1);
            const bool rate = std::string(reinterpret_cast<const char*>(sqlite3_column_text(accounts, 2))) != "0";
            if (total != 0) bytes += line(false, 2, 0, sqlite3_column_int64(accounts, 0), total, rate, "");
            ++postings;
        }
        sqlite3_reset(accounts);
        const std::string path = outOf(z) + "/visma-raw.txt";
        rvbench::writeSyncedTemp(path, bytes);
        exec(raw, "BEGIN IMMEDIATE; UPDATE h SET overfregn = 'Ja' WHERE journalnr = 2 AND overfregn = 'Nei'");
        std::rename((path + ".tmp").c_str(), path.c_str());
        exec(raw, "COMMIT");
    }
    sqlite3_finalize(invoices);
    sqlite3_finalize(accounts);
    check(postings == kInvoices + 1, "the raw export");
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 1);  // a run marks what it transfers
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rvbench::Sizes sizes(options, "transfer-bench");
    for (rvbench::Size& z : sizes) Build::run(z);
    sizes.pair("transfer", transferOurs, transferRaw, 1);
    sizes.pair("visma", vismaOurs, vismaRaw, 1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    rvbench::printHeader("transfers (ms)");
    sizes.print(reporter, "transfer", "Standard: a journal of N lines", 3.0);
    sizes.print(reporter, "visma", "VismaGlobal: a journal of N lines", 3.0);
    bool same = true;
    for (const rvbench::Size& z : sizes) {
        auto sameFiles = [&](const std::string& a, const std::string& b) {
            return std::system(("cmp -s '" + outOf(z) + "/" + a + "' '" + outOf(z) + "/" + b + "'").c_str()) == 0;
        };
        const bool equal = sameFiles("ours.txt", "raw.txt") && sameFiles("visma-ours.txt", "visma-raw.txt");
        std::printf("%d: the files of each pair are %s\n", z.rows, equal ? "the same" : "DIFFERENT");
        same = same && equal;
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
