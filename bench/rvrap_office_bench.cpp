// The office totals' transaction report and the list of created documents beside raw SQLite:
// 10,000 and 100,000 rows (bench/sized_runs.h; --rows=N: N alone).
//
// "officetrans" is RAPKONTORTRANS over a year of transactions (50 employees, 200 customers, 20
// activities of which every fifth is not invoiceable, 10 activity areas, 10 assignments, twelve
// periods; one in eight an expense) in "Beløp/bidrag", every transaction with its customer,
// employee, activity and area looked up and the sums of its activity, area and year, to its
// preview and printed, against one ordered SELECT of the same selection with the four joins and
// the three groups' sums reckoned as it is read; the year's amount the report prints is checked
// against raw's. "created" is RAPOPPRETTEDEDOK over two years of documents with their customer,
// assignment, archive code and employee, against the same selection as one ordered join.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "reports/rvrap/documents/created.h"
#include "reports/rvrap/documents/document_window.h"
#include "reports/rvrap/office/totals.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"

namespace {

using namespace rvdb;
using rv::Dec;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

// Takes a value with two decimals to whole hundredths, as the raw tables hold them: 1.25 becomes
// 125.
int64_t cents(const Dec& d) { return (d * Dec(100)).toInt(); }

// Compiles, fills and runs a statement for a single row, which is affordable for the 300 register
// rows; build reuses its prepared statements for the large tables. The SQL text doubles as the
// message if the step fails.
void insert(sqlite3* raw, const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw, sql, -1, &s, nullptr);
    bind(s);
    check(sqlite3_step(s) == SQLITE_DONE, sql);
    sqlite3_finalize(s);
}
// The copy that SQLITE_TRANSIENT asks for is needed: v can be a temporary made inside a bind
// callback, and insert runs the statement after that callback has returned.
void text(sqlite3_stmt* s, int i, const std::string& v) { sqlite3_bind_text(s, i, v.c_str(), -1, SQLITE_TRANSIENT); }

// The registers both sides look up, in ours and in the floor's tables.
void registers(sqlite3* raw) {
    // The short names are the ones the SELECTs below join on. Here a is ANSKART and r is ARTKART,
    // so a name cannot be changed without changing officeRaw and createdRaw too.
    for (auto [def, name] : {std::pair{&KUNKART, "k"}, std::pair{&ANSKART, "a"}, std::pair{&ARTKART, "r"}, std::pair{&BRUDDTXT, "b"},
                             std::pair{&OPPDRAG, "o"}, std::pair{&Kategori, "c"}})
        rvbench::floorTable(raw, name, def->def());
    for (rv::storage::TableRef t : {KUNKART, ANSKART, ARTKART, BRUDDTXT, OPPDRAG, Kategori}) check(t.table().create() == 0 && t.table().open() == 0, "register");
    // The numbers 1 to 200 are the range of TRAKUNDE and KUNDE in build, so a customer look-up
    // finds its row. The same holds for the 50 employees, the 20 activities and the 10 areas,
    // assignments and archive codes.
    for (int n = 1; n <= 200; ++n) {
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = n;
        KUN.KUNDESORT = "K" + std::to_string(n);
        KUN.KUNDENAVN = "Kunde " + std::to_string(n);
        check(KUNKART.table().add() == 0, "customer");
        insert(raw, "INSERT INTO k (KUNDENUMMER, KUNDESORT, KUNDENAVN) VALUES (?,?,?)", [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, n);
            text(s, 2, KUN.KUNDESORT.clip());
            text(s, 3, KUN.KUNDENAVN.clip());
        });
    }
    for (int n = 1; n <= 50; ++n) {
        ANSKART.clearRecord();
        ANS.ANSATTNR = n;
        ANS.ANSKORTNVN = "A" + std::to_string(n);
        check(ANSKART.table().add() == 0, "employee");
        insert(raw, "INSERT INTO a (ANSATTNR, ANSKORTNVN) VALUES (?,?)", [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, n);
            text(s, 2, ANS.ANSKORTNVN.clip());
        });
    }
    for (int n = 1; n <= 20; ++n) {
        ARTKART.clearRecord();
        ART.ARTSNR = n;
        ART.ARTSBESKRIV = "Aktivitet " + std::to_string(n);
        // Activities 5, 10, 15 and 20 get N, the value for which officeRaw counts no amount.
        ART.ARTSFAKTBAR = n % 5 == 0 ? "N" : "J";
        ART.ARTVURD = "V";
        check(ARTKART.table().add() == 0, "activity");
        insert(raw, "INSERT INTO r (ARTSNR, ARTSBESKRIV, ARTSFAKTBAR, ARTVURD) VALUES (?,?,?,?)", [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, n);
            text(s, 2, ART.ARTSBESKRIV.clip());
            text(s, 3, ART.ARTSFAKTBAR.clip());
            text(s, 4, "V");
        });
    }
    for (int n = 1; n <= 10; ++n) {
        BRUDDTXT.clearRecord();
        BRU.BRNR = static_cast<uint8_t>(n);
        BRU.BRUTEKST = "Område " + std::to_string(n);
        check(BRUDDTXT.table().add() == 0, "area");
        insert(raw, "INSERT INTO b (BRNR, BRUTEKST) VALUES (?,?)", [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, n);
            text(s, 2, BRU.BRUTEKST.clip());
        });
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = Dec(n);
        OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(n);
        check(OPPDRAG.table().add() == 0, "assignment");
        insert(raw, "INSERT INTO o (OPPDRAGNR, OPPDRAGTXT) VALUES (?,?)", [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, n);
            text(s, 2, OPP.OPPDRAGTXT.clip());
        });
        Kategori.clearRecord();
        KAT.NUMMER = std::to_string(n);
        KAT.BESKRIVELSE = "Kode " + std::to_string(n);
        check(Kategori.table().add() == 0, "archive code");
        insert(raw, "INSERT INTO c (NUMMER, BESKRIVELSE) VALUES (?,?)", [&](sqlite3_stmt* s) {
            text(s, 1, KAT.NUMMER.clip());
            text(s, 2, KAT.BESKRIVELSE.clip());
        });
    }
}

// Fills one size with the registers, then with one transaction and one document for each number
// from 1 to z.rows, on both sides. The order matters: the tables must be created and open before
// beginTransaction is given them, and both commits come before the storage is closed. The
// registers are added before beginTransaction and so lie outside it.
void build(Size& z) {
    z.enter();
    sqlite3* raw = z.raw;
    exec(raw, "BEGIN");
    registers(raw);
    rvbench::floorTable(raw, "t", TRAKART.def());
    rvbench::floorTable(raw, "d", DOKFIL.def());
    sqlite3_stmt* add;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO t (ID, TRAAAR, TRAPERIODE, TRAANSATTNR, TRAKUNDE, TRAOPPDRAG, TRAARBART, TRABRUDD, TRADATO, TRAKAT, TRATIMER, "
                       "TRABELOP, TRASKOST) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &add, nullptr);
    sqlite3_stmt* doc;
    sqlite3_prepare_v2(raw, "INSERT INTO d (TELLER, DATO, KUNDE, ANSATT, OPPDRAG, KATEGORI, DOKUMENT_KODE, BESKRIVELSE) VALUES (?,?,?,?,?,?,?,?)", -1,
                       &doc, nullptr);
    rv::storage::Table& t = TRAKART.table();
    rv::storage::Table& d = DOKFIL.table();
    check(t.create() == 0 && t.open() == 0 && d.create() == 0 && d.open() == 0, "tables");
    check(rv::storage::beginTransaction({&t, &d}) == 0, "transaction");
    for (int i = 1; i <= z.rows; ++i) {
        const int period = 1 + i % 12;
        t.clearRecord();
        TRA.ID = i;
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = static_cast<int16_t>(period);
        TRA.TRAANSATTNR = 1 + i % 50;
        TRA.TRAKUNDE = 1 + (i / 7) % 200;
        TRA.TRAOPPDRAG = Dec(1 + i % 10);
        TRA.TRAARBART = static_cast<int16_t>(1 + (i / 3) % 20);
        // Evaluated from the left, so the area follows from half the activity's offset: i = 30
        // gives offset 10, activity 11 and area 6. An area thus holds two activities, 6 holding 11
        // and 12, and an activity belongs to a single area.
        TRA.TRABRUDD = static_cast<uint8_t>(1 + (i / 3) % 20 / 2);
        // Days stop at 28 so that the date exists in every month, February included.
        TRA.TRADATO = rv::makeDate(1 + i % 28, period, 2026);
        TRA.TRAKAT = i % 8 == 0 ? "K" : "V";
        // Hours run from 0.25 to 4.00 and amounts from 100.00 to 900.00. The cost has the same
        // factor as the amount and so is 60 percent of it, which leaves a contribution of 40.00 on
        // an amount of 100.00.
        TRA.TRATIMER = Dec::fromUnits(25 * (1 + i % 16), 2);
        TRA.TRABELOP = Dec::fromUnits(10000 * (1 + i % 9), 2);
        TRA.TRASKOST = Dec::fromUnits(6000 * (1 + i % 9), 2);
        check(t.add() == 0, "add transaction");
        // In the order of the first nine columns of the INSERT. The record holds the assignment as
        // a Dec, and here it is worked out again as 1 + i % 10, so a change above must be repeated
        // here.
        const int64_t values[] = {i, 2026, period, TRA.TRAANSATTNR, TRA.TRAKUNDE, 1 + i % 10, TRA.TRAARBART, TRA.TRABRUDD, TRA.TRADATO};
        for (int k = 0; k < 9; ++k) sqlite3_bind_int64(add, k + 1, values[k]);
        text(add, 10, TRA.TRAKAT.clip());
        sqlite3_bind_int64(add, 11, cents(TRA.TRATIMER.value()));
        sqlite3_bind_int64(add, 12, cents(TRA.TRABELOP.value()));
        sqlite3_bind_int64(add, 13, cents(TRA.TRASKOST.value()));
        check(sqlite3_step(add) == SQLITE_DONE, "raw transaction");
        sqlite3_reset(add);

        d.clearRecord();
        DOK.TELLER = Dec(i);
        // Odd numbers fall in 2026 and even ones in 2025: 1 gives 2 February 2026 and 12 gives 13
        // January 2025. Both years lie in the range set by selectYear.
        DOK.DATO = Dec(rv::makeDate(1 + i % 28, period, 2025 + i % 2));
        DOK.KUNDE = 1 + (i / 7) % 200;
        DOK.ANSATT = 1 + i % 50;
        DOK.OPPDRAG = Dec(1 + i % 10);
        DOK.KATEGORI = std::to_string(1 + i % 10);
        DOK.DOKUMENT_KODE = i % 3 == 0 ? "I" : "U";
        DOK.BESKRIVELSE = "Dokument " + std::to_string(i);
        check(d.add() == 0, "add document");
        const int64_t numbers[] = {i, DOK.DATO.value().toInt(), DOK.KUNDE, DOK.ANSATT, 1 + i % 10};
        for (int k = 0; k < 5; ++k) sqlite3_bind_int64(doc, k + 1, numbers[k]);
        text(doc, 6, DOK.KATEGORI.clip());
        text(doc, 7, DOK.DOKUMENT_KODE.clip());
        text(doc, 8, DOK.BESKRIVELSE.clip());
        check(sqlite3_step(doc) == SQLITE_DONE, "raw document");
        sqlite3_reset(doc);
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    exec(raw, "COMMIT");
    sqlite3_finalize(add);
    sqlite3_finalize(doc);
    rv::storage::closeThreadStorage();
}

// Sets the selection for both reports; officeOurs and createdOurs call it before each start. The
// whole structures are assigned first and single fields after, since the other order would lose
// the fields. The year 2026 and the two dates are repeated as bounds in the raw statements.
void selectYear() {
    rvrap::RAP = rvrap::startValues(rv::makeDate(31, 12, 2026));
    rvrap::RAP.NIVA = 2;
    rvrap::RAP.Aar = 2026;
    rvrap::RAP.AarTil = 2026;
    rvrap::RAP.KOLONNE = "D";
    rvrap::DOKRAP = {};
    rvrap::DOKRAP.DatoFra = rv::makeDate(1, 1, 2025);
    rvrap::DOKRAP.DatoTil = rv::makeDate(31, 12, 2026);
    rvrap::RAP.DOKKODE = "X";
}

std::map<std::string, std::string> oursTotal, rawTotal;

// Removes leading blanks alone. If there is nothing but blanks, find_first_not_of gives npos and
// the whole text is erased.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

void officeOurs(benchmark::State& state, Size& z, const std::string& name) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        selectYear();
        rv::ui::Robot r;
        r.start(rvrap::RAPKONTORTRANS);
        check(rvbench::runToPreviewAndClose(r, z.rows, 25, "Skriv ut"), "the office totals to their preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty() && !jobs.back().pages.empty(), "the printed office totals");
    std::string last;
    // Ends each text with a bar, so a label and its amount become Totalt for år|1 234,00|. The
    // bars let main match a whole amount: a raw 234,00 would not be found there.
    for (const std::string& t : jobs.back().pages.back()) last += trimmed(t) + "|";
    oursTotal[name] = last;  // the last page, with the year's "Totalt for år"
    // The printer is a local object, so the service must let go of it before the return.
    rv::report::setPrintService(nullptr);
}

void officeRaw(benchmark::State& state, Size& z, const std::string& name) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        // The order by year, area and activity brings the rows of a group together, and the sums
        // below depend on it. Columns are read by position from 0, so 8 is ARTSFAKTBAR, 10 is
        // TRABELOP and 11 is TRASKOST.
        sqlite3_prepare_v2(z.raw,
                           "SELECT t.TRAAAR, t.TRABRUDD, t.TRAARBART, t.TRADATO, a.ANSKORTNVN, k.KUNDESORT, r.ARTSBESKRIV, b.BRUTEKST, "
                           "r.ARTSFAKTBAR, r.ARTVURD, t.TRABELOP, t.TRASKOST FROM t LEFT JOIN k ON k.KUNDENUMMER = t.TRAKUNDE "
                           "LEFT JOIN a ON a.ANSATTNR = t.TRAANSATTNR LEFT JOIN r ON r.ARTSNR = t.TRAARBART LEFT JOIN b ON b.BRNR = t.TRABRUDD "
                           "WHERE t.TRAAAR BETWEEN ? AND ? AND t.TRAKUNDE BETWEEN 1 AND 999999 AND t.TRABRUDD BETWEEN 1 AND 999 "
                           "AND t.TRAANSATTNR BETWEEN 1 AND 9999 AND t.TRAOPPDRAG BETWEEN 0 AND 99999999999 AND t.TRAPERIODE BETWEEN 1 AND 999 "
                           "ORDER BY t.TRAAAR, t.TRABRUDD, t.TRAARBART, t.TRADATO",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, 2026);
        sqlite3_bind_int64(s, 2, 2026);
        // The three groups' sums of amount and contribution as the rows come.
        int64_t activity[2] = {0, 0}, area[2] = {0, 0}, year[2] = {0, 0};
        // Areas and activities are numbered from 1, so -1 matches neither and the first row opens
        // a new group.
        int64_t lastArea = -1, lastActivity = -1;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int64_t a = sqlite3_column_int64(s, 1), act = sqlite3_column_int64(s, 2);
            if (a != lastArea) area[0] = area[1] = 0;
            // A change of area also ends the activity, even when the activity number stays the
            // same. The year's sums are not reset between rows, as both year bounds are 2026.
            if (a != lastArea || act != lastActivity) activity[0] = activity[1] = 0;
            lastArea = a;
            lastActivity = act;
            // A std::string cannot be made from a null pointer, so this depends on the LEFT JOIN
            // finding the activity; registers adds all the numbers 1 to 20 that build uses.
            const bool counts = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 8))) != "N";
            // An activity marked N brings no amount but still its cost: 100.00 with a cost of
            // 60.00 gives a contribution of 40.00 when it counts and -60.00 when it does not.
            const int64_t amount = counts ? sqlite3_column_int64(s, 10) : 0, contribution = amount - sqlite3_column_int64(s, 11);
            for (int64_t* g : {activity, area, year}) {
                g[0] += amount;
                g[1] += contribution;
            }
            // The looked-up texts are used nowhere else; they are fetched so that the floor pays
            // for reading them as well.
            benchmark::DoNotOptimize(sqlite3_column_text(s, 4));
            benchmark::DoNotOptimize(sqlite3_column_text(s, 5));
            benchmark::DoNotOptimize(sqlite3_column_text(s, 6));
            benchmark::DoNotOptimize(sqlite3_column_text(s, 7));
        }
        sqlite3_finalize(s);
        // Formatted as main expects to find it among the printed texts, with the leading blanks
        // taken off as officeOurs does.
        rawTotal[name] = trimmed(rv::format(Dec::fromUnits(year[0], 2), "@n_12`2B"));
    }
}

void createdOurs(benchmark::State& state, Size& z) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    for (auto _ : state) {
        selectYear();
        rv::ui::Robot r;
        r.start(rvrap::RAPOPPRETTEDEDOK);
        check(rvbench::runToPreviewAndClose(r, z.rows, 25, "Skriv ut"), "the created documents to their preview, printed");
    }
    rv::report::setPrintService(nullptr);
}

void createdRaw(benchmark::State& state, Size& z) {
    for (auto _ : state) {
        sqlite3_stmt* s;
        // The category bounds are text: compared character by character, '10' lies between '1' and
        // '999', so the codes 1 to 10 all pass. TELLER is unique in build's rows and settles the
        // order of documents with the same date.
        sqlite3_prepare_v2(z.raw,
                           "SELECT d.DATO, d.BESKRIVELSE, k.KUNDENAVN, o.OPPDRAGTXT, d.KATEGORI, c.BESKRIVELSE, a.ANSKORTNVN, d.PROG FROM d "
                           "LEFT JOIN o ON o.OPPDRAGNR = d.OPPDRAG LEFT JOIN c ON c.NUMMER = d.KATEGORI LEFT JOIN a ON a.ANSATTNR = d.ANSATT "
                           "LEFT JOIN k ON k.KUNDENUMMER = d.KUNDE WHERE d.DATO BETWEEN ? AND ? AND d.KUNDE BETWEEN 1 AND 999999 "
                           "AND d.ANSATT BETWEEN 1 AND 9999 AND d.KATEGORI BETWEEN '1' AND '999' AND d.OPPDRAG BETWEEN 0 AND 99999999999 "
                           "ORDER BY d.DATO DESC, d.TELLER DESC",
                           -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, rv::makeDate(1, 1, 2025));
        sqlite3_bind_int64(s, 2, rv::makeDate(31, 12, 2026));
        int64_t rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 1; c < 8; ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(rows);
    }
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    bool same = true;
    {
        rvbench::Sizes sizes(options, "rvrap-office-bench");
        for (Size& z : sizes) build(z);
        // The lambdas add the size's label as the key under which each side leaves its total,
        // which is how main finds the two that belong together.
        sizes.pair(
            "officetrans", [](benchmark::State& s, Size& z) { officeOurs(s, z, z.label()); },
            [](benchmark::State& s, Size& z) { officeRaw(s, z, z.label()); }, 1);
        sizes.pair("created", [](benchmark::State& s, Size& z) { createdOurs(s, z); }, [](benchmark::State& s, Size& z) { createdRaw(s, z); }, 1);
        // One run serves both pairs, and the two print calls then pick their results from the same
        // reporter by name.
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the office totals and the created documents (ms)");
        sizes.print(reporter, "officetrans", "RAPKONTORTRANS over N transactions with four look-ups and three groups", 50.0);
        sizes.print(reporter, "created", "RAPOPPRETTEDEDOK over N documents with four look-ups", 50.0);
        for (const auto& [name, ours] : oursTotal) {
            // Looks for the label followed directly by raw's amount and its closing bar, the
            // layout that officeOurs joins.
            const bool equal = ours.find("Totalt for år|" + rawTotal[name] + "|") != std::string::npos;
            same = same && equal;
            std::printf("%s: the year's amount is %s (raw %s)\n", name.c_str(), equal ? "the same" : "DIFFERENT", rawTotal[name].c_str());
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
