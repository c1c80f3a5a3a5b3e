// RVSCENARIO's journal export beside raw SQLite doing the same reads, bytes and mark update, for
// journals of 10,000 and of 100,000 lines (bench/sized_runs.h).
//
// The journal is easy_bench's (bench/journal_rows.h: N/5 invoices of 5 lines, VAT codes "250" and
// "0" in turn, every tenth invoice a credit note, all "Nei", customers without a card), no
// departments, no rounding account. "scenario/N/ours" is RVSCENARIO's Start with "Overfør
// fakturaer" alone (SCENARIO_FAKTURA and SCENARIO_HOVEDBOK into one export unit, the customers'
// missing cards named and the question answered "Ja"): one 433-character line per invoice and one
// per run of lines of one account and VAT code, written through a synced temporary file and
// renamed, every line marked "Ja" in one transaction. "scenario/N/raw", the floor, reads the
// invoices' gross totals by one GROUP BY and the lines in the ledger's order by the index, groups
// them the same way, formats the same lines, writes and syncs them and marks the journal in one
// transaction (it looks no customer up). Each run marks its journal, so each runs once on its
// data. The files are compared; each size's ratio and the growth are printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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
#include "runtime/ui/headless.h"

namespace {

constexpr int kLines = 5;
constexpr long long kCustomerAccount = 1500;
int invoicesOf(const rvbench::Size& z) { return z.rows / kLines; }
std::string outOf(const rvbench::Size& z) { return z.folder.path() + "/ut"; }
using rvbench::check;
using rvbench::exec;
using rvbench::yyyymmdd;

void scenarioOurs(benchmark::State& state, rvbench::Size& z) {
    rvexchange::registerProcedures();
    for (auto _ : state) {
        rvexchange::EXCHANGE = {};
        rvexchange::EXCHANGE.EKSPFILNAVN = outOf(z) + "/ours.txt";
        rvexchange::EXCHANGE.JourNr = 1;
        rvexchange::EXCHANGE.KUNDEKONTO = static_cast<int32_t>(kCustomerAccount);
        rvexchange::EXCHANGE.FAKTINFO = 1;
        rvbench::runExchangeExports(rvexchange::Program::Scenario, rv::ui::button::Yes);
    }
}

// A Scenario line: the posting's sides (account, sub-ledger number, VAT code, department), the
// invoice number, document type, text and amount in øre; blank name and address.
std::string line(long long document, int date, int due, long long debit, long long debitSub, char debitVat,
                 const char* debitDept, long long credit, long long creditSub, char creditVat, const char* creditDept,
                 long long invoice, const char* type, long long ore) {
    char out[480];
    const long long a = std::llabs(ore);
    std::snprintf(out, sizeof out,
                  "000002024%02d%08lld%s%s%08lld%012lld%c%-10s%30s%08lld%012lld%c%-10s%30s%010lld%s%-20s%012lld00000000000%013lld"
                  "NOK%030d%175s\r\n",
                  3, document, yyyymmdd(date).c_str(), yyyymmdd(due).c_str(), debit, debitSub, debitVat, debitDept, "", credit,
                  creditSub, creditVat, creditDept, "", invoice, type, "Fra Revikon", a, a * 10, 0, "");
    return out;
}

void scenarioRaw(benchmark::State& state, rvbench::Size& z) {
    sqlite3* raw = z.raw;
    sqlite3_stmt* invoices;
    sqlite3_prepare_v2(raw,
                       "SELECT fakturanr, kundenr, faktdato, forfalldato, sum(" RV_JOURNAL_GROSS ") FROM h WHERE journalnr = 1"
                       " AND overfregn = 'Nei' GROUP BY regnskar, regnper, fakturanr ORDER BY regnskar, regnper, fakturanr",
                       -1, &invoices, nullptr);
    sqlite3_stmt* lines;
    sqlite3_prepare_v2(raw,
                       "SELECT konto, mvakode, " RV_JOURNAL_GROSS ", faktdato, forfalldato FROM h WHERE overfregn = 'Nei' AND journalnr = 1"
                       " ORDER BY regnskar, regnper, konto, id",
                       -1, &lines, nullptr);
    long written = 0;
    const char* zero = "         0";
    for (auto _ : state) {
        std::string bytes;
        written = 0;
        while (sqlite3_step(invoices) == SQLITE_ROW) {
            const long long total = sqlite3_column_int64(invoices, 4);
            if (total == 0) continue;
            const long long invoice = sqlite3_column_int64(invoices, 0), customer = sqlite3_column_int64(invoices, 1);
            const bool debit = total > 0;
            bytes += line(invoice, sqlite3_column_int(invoices, 2), sqlite3_column_int(invoices, 3), debit ? kCustomerAccount : 0,
                          debit ? customer : 0, '0', zero, debit ? 0 : kCustomerAccount, debit ? 0 : customer, '0', zero,
                          invoice, debit ? "01" : "02", total);
            ++written;
        }
        sqlite3_reset(invoices);
        long long account = -1, total = 0;
        std::string code;
        int date = 0, due = 0;
        auto close = [&] {
            if (account >= 0 && total != 0) {
                const bool debit = total < 0;
                const char vat = code != "0" ? '3' : '4';
                bytes += line(1, date, due, debit ? account : 0, 0, debit ? vat : '0', debit ? "" : "0", debit ? 0 : account, 0,
                              debit ? '0' : vat, debit ? "0" : "", 0, debit ? "02" : "01", total);
                ++written;
            }
            total = 0;
        };
        while (sqlite3_step(lines) == SQLITE_ROW) {
            const long long a = sqlite3_column_int64(lines, 0);
            const std::string c = reinterpret_cast<const char*>(sqlite3_column_text(lines, 1));
            if (a != account || c != code) {
                close();
                account = a, code = c;
            }
            total += sqlite3_column_int64(lines, 2);
            date = sqlite3_column_int(lines, 3);
            due = sqlite3_column_int(lines, 4);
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
    return rvbench::exchangeBenchMain(argc, argv, "scenario", "RVSCENARIO's export (ms)", "RVSCENARIO: a journal of N lines", kLines, outOf, scenarioOurs, scenarioRaw);
}
