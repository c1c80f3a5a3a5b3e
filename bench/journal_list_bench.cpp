// The journal list of one month (everybody's entries of every inquiry type) beside raw SQLite
// reading the same rows, in a journal of 1,000 and one of 100,000 entries (bench/sized_runs.h;
// --rows=N: N alone).
//
// Fifty entries a day of five registrants, each tied to one of 200 customers (whose own object it
// names) and its assignment, every hundredth with an inquiry: a month is about 1,500 entries of the
// 100,000 (of the 1,000, every one). "ours" is journalList to its preview, printed: the view walks
// the month in the date order and stops after its first day, the inquiry joined in the walk, the
// "Gjelder" lines and the registrant read per entry. "raw" is one SELECT over the same month in the
// same order, the inquiry, object, customer, assignment and employee joined, each row's texts
// built as the list prints them. The entries printed are checked against raw's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio.h"
#include "bench/report_run.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "journal/reports.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/printer.h"
#include "runtime/report/qt_app.h"
#include "runtime/storage/database.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace {

using namespace rvdb;
using rvbench::check;
using rvbench::exec;
using rvbench::Size;

constexpr int kPerDay = 50, kCustomers = 200;
const int32_t kFirstDay = rv::makeDate(1, 1, 2020);

int32_t dayOf(int i) { return kFirstDay + (i - 1) / kPerDay; }
std::string subjectOf(int i) { return "Journalføring " + std::to_string(i); }

// The month that lies in the middle of the size's journal: its first and last day.
std::pair<int32_t, int32_t> monthOf(int rows) {
    const int32_t middle = dayOf(rows / 2 + 1);
    return {middle - 15, middle + 14};
}

void build(Size& z) {
    GLO.Bekunde = "Kunde";
    GLO.Beoppdrag = "Oppdrag";
    sqlite3* raw = z.raw;
    exec(raw, "CREATE TABLE j(id INTEGER PRIMARY KEY, dato INTEGER, tid INTEGER, emne TEXT, regav INTEGER, privat TEXT, obj INTEGER, "
              "kunde INTEGER, opp INTEGER, notat TEXT);"
              "CREATE TABLE i(id INTEGER PRIMARY KEY, calltype INTEGER, closedby INTEGER);"
              "CREATE TABLE o(id INTEGER PRIMARY KEY, navn TEXT); CREATE TABLE k(nr INTEGER PRIMARY KEY, navn TEXT, obj INTEGER);"
              "CREATE TABLE p(nr INTEGER PRIMARY KEY, txt TEXT); CREATE TABLE a(nr INTEGER PRIMARY KEY, kort TEXT); BEGIN");
    rv::storage::Table* tables[] = {&Journal.table(), &Jouinc.table(), &Objekt.table(), &KUNKART.table(), &OPPDRAG.table(), &ANSKART.table()};
    for (rv::storage::Table* t : tables) check(t->create() == 0 && t->open() == 0, "tables");
    check(rv::storage::beginTransaction(tables) == 0, "begin");
    for (int c = 1; c <= kCustomers; ++c) {
        const std::string name = "Kunde " + std::to_string(c) + " AS";
        Objekt.table().clearRecord();
        OBJ.ID = c;
        OBJ.NAVN = name;
        check(Objekt.table().add() == 0, "object");
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = c;
        KUN.KUNDENAVN = name;
        KUN.OBJ_ID = c;
        check(KUNKART.table().add() == 0, "customer");
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = c * 10;
        OPP.OPPDRKND = c;
        OPP.OPPDRAGTXT = "Årsoppgjør " + std::to_string(c);
        check(OPPDRAG.table().add() == 0, "assignment");
        exec(raw, ("INSERT INTO o VALUES(" + std::to_string(c) + ", '" + name + "'); INSERT INTO k VALUES(" + std::to_string(c) + ", '" +
                      name + "', " + std::to_string(c) + "); INSERT INTO p VALUES(" + std::to_string(c * 10) + ", 'Årsoppgjør " +
                      std::to_string(c) + "')")
                     .c_str());
    }
    for (int e = 1; e <= 5; ++e) {
        ANSKART.table().clearRecord();
        ANS.ANSATTNR = e;
        ANS.ANSATTNAVN = "Ansatt " + std::to_string(e);
        ANS.ANSKORTNVN = "AN" + std::to_string(e);
        ANS.ANSAKTIV = "A";
        check(ANSKART.table().add() == 0, "employee");
        exec(raw, ("INSERT INTO a VALUES(" + std::to_string(e) + ", 'AN" + std::to_string(e) + "')").c_str());
    }
    sqlite3_stmt* add;
    sqlite3_stmt* inquiry;
    sqlite3_prepare_v2(raw, "INSERT INTO j VALUES(?,?,?,?,?,' ',?,?,?,?)", -1, &add, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO i VALUES(?,?,0)", -1, &inquiry, nullptr);
    for (int i = 1; i <= z.rows; ++i) {
        const int customer = 1 + i % kCustomers;
        const std::string subject = subjectOf(i), note = "Notat om " + subject;
        rv::storage::Table& j = Journal.table();
        j.clearRecord();
        JOU.ID = i;
        JOU.DATO = dayOf(i);
        JOU.TID = 1 + (i % kPerDay) * 60000;
        JOU.EMNE = subject;
        JOU.REGAV = 1 + i % 5;
        JOU.REGDATO = JOU.DATO;
        JOU.PRIVAT = " ";
        JOU.OBJ_ID = customer;
        JOU.KUNDENR = customer;
        JOU.OPPDRAGNR = customer * 10;
        Journal_Record::Notat = note;
        check(j.add() == 0, "entry");
        sqlite3_bind_int(add, 1, i);
        sqlite3_bind_int(add, 2, JOU.DATO);
        sqlite3_bind_int(add, 3, JOU.TID);
        sqlite3_bind_text(add, 4, subject.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(add, 5, JOU.REGAV);
        sqlite3_bind_int(add, 6, customer);
        sqlite3_bind_int(add, 7, customer);
        sqlite3_bind_int(add, 8, customer * 10);
        sqlite3_bind_text(add, 9, note.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(add) == SQLITE_DONE, "raw entry");
        sqlite3_reset(add);
        if (i % 100 != 0) continue;
        Jouinc.table().clearRecord();
        JIC.ID = i;
        JIC.CALLTYPE = 30;
        check(Jouinc.table().add() == 0, "inquiry");
        sqlite3_bind_int(inquiry, 1, i);
        sqlite3_bind_int(inquiry, 2, 30);
        sqlite3_step(inquiry);
        sqlite3_reset(inquiry);
    }
    check(rv::storage::commitTransaction() == 0, "commit");
    sqlite3_finalize(add);
    sqlite3_finalize(inquiry);
    exec(raw, "COMMIT; CREATE INDEX j_dato ON j(dato DESC, tid DESC, id)");
    rv::storage::closeThreadStorage();
}

// The entries each side read for the month.
std::map<int, int> oursEntries, rawEntries;

void listOurs(benchmark::State& state, Size& z) {
    rv::report::RecordingPrintService printer;
    rv::report::setPrintService(&printer);
    const auto [from, to] = monthOf(z.rows);
    rvjournal::JournalSelection s;
    s.format = 1;
    s.vis = "A";
    s.from = from;
    s.to = to;
    s.inquiryType = 999;
    const int entries = (to - from + 1) * kPerDay;
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([s] { rvjournal::journalList(s); });
        check(rvbench::runToPreviewAndClose(r, entries, 25, "Skriv ut"), "the journal list to its preview, printed");
    }
    const auto jobs = printer.jobs();
    check(!jobs.empty(), "the printed list");
    // One rule above each entry, one above each page's footer.
    int rules = 0;
    for (const auto& page : jobs.back().document.pages)
        for (const auto& item : page.items)
            if (item.kind == rv::report::Item::Kind::Line && item.rect.width == 7240) ++rules;
    oursEntries[z.rows] = rules - static_cast<int>(jobs.back().document.pages.size());
    rv::report::setPrintService(nullptr);
}

void listRaw(benchmark::State& state, Size& z) {
    const auto [from, to] = monthOf(z.rows);
    for (auto _ : state) {
        sqlite3_stmt* s;
        sqlite3_prepare_v2(z.raw,
                           "SELECT j.dato, j.tid, j.emne, j.notat, j.regav, j.privat, i.calltype, o.navn, k.navn, k.obj, j.obj, p.txt, "
                           "a.kort FROM j LEFT JOIN i ON i.id = j.id LEFT JOIN o ON o.id = j.obj LEFT JOIN k ON k.nr = j.kunde "
                           "LEFT JOIN p ON p.nr = j.opp LEFT JOIN a ON a.nr = j.regav WHERE j.dato BETWEEN ?1 AND ?2 "
                           "ORDER BY j.dato DESC, j.tid DESC, j.id",
                           -1, &s, nullptr);
        sqlite3_bind_int(s, 1, from);
        sqlite3_bind_int(s, 2, to);
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))); };
            std::string cells = rv::format(rv::Dec(sqlite3_column_int(s, 0)), "@d5.b") + rv::format(rv::Dec(sqlite3_column_int(s, 1)), "@t1") +
                                rv::formatText(text(2), "@s50") + text(3);
            std::string context = sqlite3_column_int(s, 9) == sqlite3_column_int(s, 10) ? "Objekt og Kunde: " + text(8) + "\r\n"
                                                                                         : "Objekt: " + text(7) + "\r\nKunde: " + text(8) + "\r\n";
            context += "Oppdrag: " + text(11) + "\r\nReg. " + rv::format(rv::Dec(sqlite3_column_int(s, 0)), "@d6.") + " " +
                       rv::format(rv::Dec(sqlite3_column_int(s, 1)), "@t1") + " av " + text(12);
            benchmark::DoNotOptimize(cells);
            benchmark::DoNotOptimize(context);
            ++n;
        }
        sqlite3_finalize(s);
        rawEntries[z.rows] = n;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "Qt application");
    bool same = true;
    {
        rvbench::Sizes sizes(options, "journal-list-bench");
        sizes.build(build);
        sizes.pair("month", listOurs, listRaw, 1);
        rvbench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        rvbench::printHeader("the journal list of one month (ms)");
        sizes.print(reporter, "month", "one month of a journal of N entries, to its preview", 50.0);
        for (const auto& [rows, ours] : oursEntries) {
            const bool equal = ours == rawEntries[rows];
            same = same && equal;
            std::printf("%d: the month's entries are %s (ours %d, raw %d)\n", rows, equal ? "the same" : "DIFFERENT", ours, rawEntries[rows]);
        }
    }
    benchmark::Shutdown();
    return rvbench::exitStatus(same);
}
