// RVEASY's journal export beside raw SQLite doing the same reads, bytes and mark update, for
// journals of 10,000 and of 100,000 lines (bench/sized_runs.h).
//
// A journal of N posted lines (N/5 invoices of 5 lines, VAT codes "250" and "0" in turn, every
// tenth invoice a credit note, bench/journal_rows.h), all "Nei", customers without a card, dimension
// B on, no departments, no rounding account. "easy/N/ours" is RVEASY's Start with "Overfør
// fakturaer" alone (EASY_FAKTURA and EASY_HOVEDBOK into one export unit, their progress windows
// driven by the robot's clock): one customer-ledger line per invoice and one general-ledger line per
// run of lines of one account, assignment and VAT code, written through a synced temporary file and
// renamed, every line marked "Ja" in one transaction. "easy/N/raw", the floor, reads the invoices'
// gross totals by one GROUP BY and the lines in the ledger's order by the index, groups them the
// same way, formats the same EasyExp1 lines, writes and syncs them and marks the journal in one
// transaction. Each run marks its journal, so each runs once on its data. The files are compared;
// each size's ratio and the growth are printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/exchange_runs.h"
#include "bench/journal_rows.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "exchange/frame.h"
#include "exchange/values.h"
#include "runtime/base/dates.h"
#include "runtime/ui/headless.h"

namespace {

constexpr int kLines = 5;
int invoicesOf(const rvbench::Size& z) { return z.rows / kLines; }
std::string outOf(const rvbench::Size& z) { return z.folder.path() + "/ut"; }
using rvbench::check;
using rvbench::exec;
using rvbench::yyyymmdd;

void easyOurs(benchmark::State& state, rvbench::Size& z) {
    rvexchange::registerProcedures();
    for (auto _ : state) {
        rvexchange::EXCHANGE = {};
        rvexchange::EXCHANGE.EKSPFILNAVN = outOf(z) + "/ours.txt";
        rvexchange::EXCHANGE.JourNr = 1;
        rvexchange::EXCHANGE.EASYFIRMA = 1;
        rvexchange::EXCHANGE.FAKTINFO = 1;
        rvbench::runExchangeExports(rvexchange::Program::Easy, rv::ui::button::Ok);
    }
}

// An amount in øre as the line shows it: "-500.00".
std::string amount(long long ore) {
    const long long cents = std::llabs(ore) % 100;
    return std::string(ore < 0 ? "-" : "") + std::to_string(std::llabs(ore) / 100) + "." + (cents < 10 ? "0" : "") +
           std::to_string(cents);
}
// An EasyExp1 line, up to its last non-blank, with CR LF.
std::string line(long long bilnr, long long pnummer, int date, const char* due, char vat, char side, long long account,
                 long long assignment, long long ore, const std::string& text) {
    char out[320];
    const std::string a = amount(ore);
    char pn[24] = "         ";
    if (pnummer > 0) std::snprintf(pn, sizeof pn, "%9lld", pnummer);
    std::snprintf(out, sizeof out, "7%5d2024%2d%9lld%s%s%-8s%2d%c%c%6lld%3d%6lld%6d%6d%16s %6d%14sNOK   100.000%14s%-12s%s\r\n",
                  1, 3, bilnr, pn, yyyymmdd(date).c_str(), due, 3, vat, side, account, 0, assignment, 0, 0, "", 0,
                  a.c_str(), a.c_str(), text.c_str(), "     0     0        0      .00     0  0    .00 0");
    return out;
}

void easyRaw(benchmark::State& state, rvbench::Size& z) {
    sqlite3* raw = z.raw;
    sqlite3_stmt* invoices;
    sqlite3_prepare_v2(raw,
                       "SELECT fakturanr, kundenr, oppdrag, faktdato, forfalldato, sum(" RV_JOURNAL_GROSS ") FROM h WHERE journalnr = 1"
                       " AND overfregn = 'Nei' GROUP BY regnskar, regnper, fakturanr ORDER BY regnskar, regnper, fakturanr",
                       -1, &invoices, nullptr);
    sqlite3_stmt* lines;
    sqlite3_prepare_v2(raw,
                       "SELECT konto, oppdrag, mvakode, " RV_JOURNAL_GROSS ", faktdato FROM h WHERE overfregn = 'Nei' AND journalnr = 1"
                       " ORDER BY regnskar, regnper, konto, id",
                       -1, &lines, nullptr);
    long written = 0;
    for (auto _ : state) {
        std::string bytes;
        written = 0;
        while (sqlite3_step(invoices) == SQLITE_ROW) {
            const long long total = sqlite3_column_int64(invoices, 5);
            if (total == 0) continue;
            char text[16];
            std::snprintf(text, sizeof text, "   : %6lld", sqlite3_column_int64(invoices, 2));
            bytes += line(sqlite3_column_int64(invoices, 0), sqlite3_column_int64(invoices, 0), sqlite3_column_int(invoices, 3),
                          yyyymmdd(sqlite3_column_int(invoices, 4)).c_str(), '0', 'R', sqlite3_column_int64(invoices, 1),
                          sqlite3_column_int64(invoices, 2), total, text);
            ++written;
        }
        sqlite3_reset(invoices);
        long long account = -1, assignment = -1, total = 0;
        std::string code;
        int date = 0;
        auto close = [&] {
            if (account >= 0 && total != 0) {
                bytes += line(1, 0, date, "", code != "0" ? '3' : '0', 'H', account, assignment, total, "Fra RV-Fakt");
                ++written;
            }
            total = 0;
        };
        while (sqlite3_step(lines) == SQLITE_ROW) {
            const long long a = sqlite3_column_int64(lines, 0), o = sqlite3_column_int64(lines, 1);
            const std::string c = reinterpret_cast<const char*>(sqlite3_column_text(lines, 2));
            if (a != account || o != assignment || c != code) {
                close();
                account = a, assignment = o, code = c;
            }
            total -= sqlite3_column_int64(lines, 3);
            date = sqlite3_column_int(lines, 4);
        }
        close();
        sqlite3_reset(lines);
        rvbench::rawWriteAndMark(raw, outOf(z) + "/raw.txt", bytes);
    }
    sqlite3_finalize(invoices);
    sqlite3_finalize(lines);
    check(written > invoicesOf(z), "the raw export");
}

}  // namespace

int main(int argc, char** argv) {
    return rvbench::exchangeBenchMain(argc, argv, "easy", "RVEASY's export (ms)", "RVEASY: a journal of N lines", kLines, outOf, easyOurs, easyRaw);
}
