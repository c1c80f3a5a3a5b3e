// The report program's transaction-level invoice detail list (RAPFAKTSPES) over 5,000
// assignments and 500,000 transactions, a fifth of them uninvoiced, beside raw SQLite reading the
// same selection as one ordered join (--rows=N: N transactions, N/100 assignments).
//
// Each assignment has 100 transactions of March 2026 over three activity areas and five
// activities; every fifth is uninvoiced. "spec/N/ours" runs the report as a user does: its
// progress window driven by the robot's clock to the preview, printed there into a recording print
// service (every one of the 100,000 kept lines goes into the page model). "spec/N/raw" is the floor:
// one SELECT joining the assignments, their customer, the transactions of the period that are
// uninvoiced and of an amount, and the activity, in the report's order (assignment, area,
// activity, date), added up. The sum the report prints over all assignments is checked against
// raw's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/invoicing/invoice_details.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"

namespace {

using namespace rvdb;
using rv::Dec;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kPerAssignment = 100, kCustomers = 100;
// The division drops any remainder and build writes whole assignments of 100, so 500,000 gives
// 5,000 assignments, while 550 would give 5 with 500 transactions.
int assignmentsOf(const Size& z) { return z.rows / kPerAssignment; }
// The amount in hundredths, between 10000 and 99999: a = 1 and i = 5 give 10000 + 216 = 10216, or
// 102.16. It is never zero, so the TRABELOP <> 0 condition in specRaw drops none of the uninvoiced
// rows.
long long centsOf(long a, int i) { return 10000 + (a * 131 + i * 17) % 90000; }
// True for 20 of an assignment's 100 transactions. The activity is 1 + i % 5, so the uninvoiced
// ones all fall on activity 1, while 1 + i % 3 still spreads them over the three areas.
bool uninvoiced(int i) { return i % 5 == 0; }

// Writes the same rows to the program's tables and to the raw ones, under one transaction on each
// side, so that specOurs and specRaw can be held to the same sum. The raw side gets no employee or
// area rows, since its SELECT joins neither register.
void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "o", OPPDRAG.def());
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "t", TRAKART.def());
    rvbench::floorTable(raw, "a", ARTKART.def());
    exec(raw, "BEGIN");
    rvint::TableUse use{KUNKART, OPPDRAG, TRAKART, ARTKART, BRUDDTXT, ANSKART};
    check(use.ok(), "open");
    check(rv::storage::beginTransaction({&KUNKART.table(), &OPPDRAG.table(), &TRAKART.table(), &ARTKART.table(), &BRUDDTXT.table(),
                                         &ANSKART.table()}) == 0,
          "begin");
    // The record is reused by successive adds, so it is cleared before it is filled; a field left
    // unset would otherwise carry over from the row before. Employee 12 is the one that the
    // customers, assignments and transactions below refer to.
    ANSKART.clearRecord();
    ANS.ANSATTNR = 12;
    ANS.ANSKORTNVN = "KNO";
    check(ANSKART.table().add() == 0, "employee");
    for (int n = 1; n <= 5; ++n) {
        ARTKART.clearRecord();
        ART.ARTSNR = n;
        ART.ARTSBESKRIV = "Aktivitet " + std::to_string(n);
        check(ARTKART.table().add() == 0, "activity");
        exec(raw, ("INSERT INTO a (ARTSNR, ARTSBESKRIV) VALUES (" + std::to_string(n) + ", 'Aktivitet " + std::to_string(n) + "')").c_str());
    }
    for (int n = 1; n <= 3; ++n) {
        BRUDDTXT.clearRecord();
        BRU.BRNR = static_cast<uint8_t>(n);
        BRU.BRUTEKST = "Område " + std::to_string(n);
        check(BRUDDTXT.table().add() == 0, "area");
    }
    for (long c = 1; c <= kCustomers; ++c) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = c;
        KUN.KUNDENAVN = "Kunde " + std::to_string(c);
        KUN.KUNANSVAR = 12;
        check(KUNKART.table().add() == 0, "customer");
        exec(raw, ("INSERT INTO k (KUNDENUMMER, KUNDENAVN, KUNANSVAR) VALUES (" + std::to_string(c) + ", 'Kunde " + std::to_string(c) + "', 12)").c_str());
    }
    sqlite3_stmt* addO;
    sqlite3_prepare_v2(raw, "INSERT INTO o (OPPDRAGNR, OPPDRAGTXT, OPPDRKND, OPPANSVAR, OPPSAKBEH) VALUES (?,?,?,12,12)", -1, &addO, nullptr);
    sqlite3_stmt* addT;
    // The literals are fields with the same value in all rows and must match the record below:
    // employee 12, TRAKAT 'V', and 100 hundredths of an hour for the Dec(1) in TRATIMER.
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t (ID, TRAOPPDRAG, TRAKUNDE, TRAANSATTNR, TRABRUDD, TRAARBART, TRAKAT, TRADATO, TRATIMER, TRABELOP, "
                       "TRAFANR) VALUES (?,?,?,12,?,?,'V',?,100,?,?)",
                       -1, &addT, nullptr);
    long id = 0;
    for (long a = 1; a <= assignmentsOf(z); ++a) {
        const long customer = 1 + a % kCustomers;
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = Dec(a);
        OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a);
        OPP.OPPDRKND = customer;
        OPP.OPPANSVAR = 12;
        OPP.OPPSAKBEH = 12;
        check(OPPDRAG.table().add() == 0, "assignment");
        sqlite3_bind_int64(addO, 1, a);
        sqlite3_bind_text(addO, 2, OPP.OPPDRAGTXT.clip().c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(addO, 3, customer);
        check(sqlite3_step(addO) == SQLITE_DONE, "raw assignment");
        sqlite3_reset(addO);
        for (int i = 0; i < kPerAssignment; ++i) {
            TRAKART.clearRecord();
            TRA.ID = ++id;
            TRA.TRAOPPDRAG = Dec(a);
            TRA.TRAKUNDE = customer;
            TRA.TRAANSATTNR = 12;
            TRA.TRABRUDD = static_cast<uint8_t>(1 + i % 3);
            TRA.TRAARBART = static_cast<int16_t>(1 + i % 5);
            TRA.TRAKAT = "V";
            TRA.TRADATO = rv::makeDate(1 + i % 28, 3, 2026);
            TRA.TRATIMER = Dec(1);
            TRA.TRABELOP = Dec::fromUnits(centsOf(a, i), 2);
            // Zero marks the transaction as uninvoiced, which is what specRaw's TRAFANR = 0 tests.
            // The others get one number per assignment, such as 1007 for assignment 7.
            TRA.TRAFANR = uninvoiced(i) ? 0 : 1000 + a;
            check(TRAKART.table().add() == 0, "transaction");
            sqlite3_bind_int64(addT, 1, id);
            sqlite3_bind_int64(addT, 2, a);
            sqlite3_bind_int64(addT, 3, customer);
            sqlite3_bind_int64(addT, 4, 1 + i % 3);
            sqlite3_bind_int64(addT, 5, 1 + i % 5);
            sqlite3_bind_int64(addT, 6, TRA.TRADATO);
            sqlite3_bind_int64(addT, 7, centsOf(a, i));
            sqlite3_bind_int64(addT, 8, TRA.TRAFANR);
            check(sqlite3_step(addT) == SQLITE_DONE, "raw transaction");
            sqlite3_reset(addT);
        }
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    exec(raw, "COMMIT");
    sqlite3_finalize(addO);
    sqlite3_finalize(addT);
}

// The March selection for the report. The fields set here replace values from startValues, so that
// call must come first. The dates and the first assignment are also bound in specRaw, and a change
// to one side needs the same change in the other.
rvrap::Selection selection() {
    rvrap::Selection s = rvrap::startValues(rv::makeDate(15, 4, 2026));
    s.NIVA = 2;
    s.SISTEFAKTDATO = rv::makeDate(1, 3, 2026);
    s.FAKTURERINGSDATO_TOM = rv::makeDate(31, 3, 2026);
    s.OppdragnrFra = Dec(1);
    s.KOLONNE = "B";
    s.TYPE = "B";
    s.EKSTRATEKST = "0";
    return s;
}

// The sum of the kept amounts as each side makes it.
std::map<std::string, std::string> oursSum, rawSum;

// Times the report from its start to the printed preview, then reads the total back from the last
// recorded job after the loop, where it no longer counts in the measured time. The print service
// points to a local object, so it is taken away again before the function returns.
void specOurs(benchmark::State& state, Size& z) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        // The selection reaches the report through the global RAP. Setting it in each round keeps
        // a round from depending on what the one before left there.
        rvrap::RAP = selection();
        rv::ui::Robot r;
        r.start(rvrap::RAPFAKTSPES);
        check(rvbench::runToPreviewAndClose(r, assignmentsOf(z), 25, "Skriv ut"), "the detail list to its preview, printed");
    }
    const auto jobs = printer.jobs();
    // With 500,000 transactions this means 5,000 pages. The reading below rests on it, as it takes
    // one sum from each page.
    check(!jobs.empty() && jobs.back().pages.size() == static_cast<size_t>(assignmentsOf(z)), "a page per assignment");
    // The assignments' sums ("Sum | Oppdrag n | hours | amount"): the last text of each page.
    Dec total;
    for (const auto& page : jobs.back().pages) {
        std::string amount = page.empty() ? "" : page.back();
        amount.erase(0, amount.find_first_not_of(' '));
        // Brings the printed form into one for Dec::parse: the decimal comma becomes a point and
        // blanks are dropped, so 55 102,50 becomes 55102.50.
        std::string digits;
        for (char c : amount)
            if (c == ',') digits += '.';
            else if (c != ' ') digits += c;
        // Text that is not a number adds nothing, which leaves the total short and shows up in
        // main as a differing sum.
        if (auto d = Dec::parse(digits)) total += *d;
    }
    oursSum[z.label()] = total.toString();
    rv::report::setPrintService(nullptr);
}

void specRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        // The LEFT JOINs keep a transaction whose customer or activity is not found, while the
        // plain JOIN leaves out assignments without a transaction. The loop below reads the amount
        // by position, as column 8 counted from 0, so the order of the selected columns matters.
        sqlite3_prepare_v2(z.raw,
                           "SELECT o.OPPDRAGNR, o.OPPDRAGTXT, k.KUNDENAVN, t.TRABRUDD, t.TRAARBART, t.TRADATO, a.ARTSBESKRIV, t.TRATIMER, "
                           "t.TRABELOP FROM o LEFT JOIN k ON k.KUNDENUMMER = o.OPPDRKND JOIN t ON t.TRAOPPDRAG = o.OPPDRAGNR "
                           "LEFT JOIN a ON a.ARTSNR = t.TRAARBART "
                           "WHERE o.OPPDRAGNR BETWEEN ? AND ? AND t.TRAFANR = 0 AND t.TRABELOP <> 0 AND t.TRADATO BETWEEN ? AND ? "
                           "ORDER BY o.OPPDRAGNR, t.TRABRUDD, t.TRAARBART, t.TRADATO",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 1);
        sqlite3_bind_int64(s, 2, rvrap::kLastAssignment);
        sqlite3_bind_int64(s, 3, rv::makeDate(1, 3, 2026));
        sqlite3_bind_int64(s, 4, rv::makeDate(31, 3, 2026));
        // Whole hundredths keep the sum exact. 100,000 amounts of up to 99999 can come near
        // 10,000,000,000, which is beyond 32 bits.
        int64_t cents = 0;
        while (sqlite3_step(s) == SQLITE_ROW) cents += sqlite3_column_int64(s, 8);
        sqlite3_finalize(s);
        rawSum[z.label()] = Dec::fromUnits(cents, 2).toString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv, 1);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    // The inner block ends the life of sizes before the benchmark library is shut down, while same
    // outlives it for the exit status.
    bool same = true;
    {
        rvbench::Sizes sizes(options, "rvrap-invoice-bench", {500000});
        for (Size& z : sizes) build(z);
        rv::storage::closeThreadStorage();
        sizes.pair("spec", specOurs, specRaw, 1);
        const rvbench::RatioReporter& reporter = sizes.run("invoice detail list per assignment (ms)");
        sizes.print(reporter, "spec", "N/100 assignments, N transactions, N/5 listed", 50.0);
        for (const auto& [rows, ours] : oursSum) {
            const bool equal = ours == rawSum[rows];
            same = same && equal;
            std::printf("%s: the listed amounts sum to %s (ours %s, raw %s)\n", rows.c_str(), equal ? "the same" : "DIFFERENT", ours.c_str(),
                        rawSum[rows].c_str());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
