// The documents window's "Alle" list by deadline for the user's own documents beside raw SQLite
// reading the same pages.
//
// Built for 10,000 and for 100,000 documents (bench/sized_runs.h), each size once in a temporary
// data folder, by the storage layer and as plain tables as wide as ours (bench/setup_checks.h
// floorTable: a column per field, an index per key) in a database of its own. Every document is the
// user's, with a deadline; its assignment's responsible is the user for one document in fifty, so
// that the list shows one row in fifty of those it reads (a document is the user's by deadline only
// when the assignment is his too).
// - "first": the list opened (headless) until its first page shows.
// - "ten": the list opened and paged down ten times, as a user would.
// The floor: the same joins (responsible, customer, assignment, who registered it) and the same
// filter, the assignment's responsible tested in the query, in pages of the list's rows, each a
// keyed query from the last row of the page before.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/keyed_pages.h"
#include "bench/office_rows.h"
#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "bench/sized_runs.h"
#include "core/documents/documents.h"
#include "data/forms/browse.h"
#include "data/integrity/tableuse.h"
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

constexpr long kUser = 1;
constexpr int kEmployees = 20;
constexpr int kCustomers = 100;
constexpr int kAssignments = 100;  // of these, 50 and 100 are the user's: one in fifty
constexpr int kPages = 10;
constexpr int kFirstDeadline = 80000;

long responsibleOf(int assignment) { return assignment % 50 == 0 ? kUser : 2; }
int assignmentOf(int document) { return document % kAssignments + 1; }
int customerOf(int assignment) { return assignment % kCustomers + 1; }

void build(Size& z) {
    GLO.LogAns = kUser;
    {
        rvint::TableUse use{DOKFIL, ANSKART, KUNKART, OPPDRAG};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&DOKFIL.table(), &ANSKART.table(), &KUNKART.table(), &OPPDRAG.table()}) == 0,
              "begin");
        rvbench::addEmployeesAndCustomers(kEmployees, kCustomers);
        for (int a = 1; a <= kAssignments; ++a) {
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = rv::Dec(a);
            OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a);
            OPP.OPPDRKND = customerOf(a);
            OPP.OPPANSVAR = responsibleOf(a);
            OPP.OPPSTATUS = "A";
            check(OPPDRAG.add() == 0, "add assignment");
        }
        for (int d = 1; d <= z.rows; ++d) {
            DOKFIL.clearRecord();
            DOK.TELLER = rv::Dec(d);
            DOK.DATO = rv::Dec(kFirstDeadline - 100 + d % 97);
            DOK.FRISTDATO = rv::Dec(kFirstDeadline + d % 365);
            DOK.BESKRIVELSE = "Dokument " + std::to_string(d);
            DOK.OPPDRAG = rv::Dec(assignmentOf(d));
            DOK.KUNDE = customerOf(assignmentOf(d));
            DOK.ANSATT = kUser;
            DOK.REGAV = 1 + d % kEmployees;
            DOK.FILNAVN = "/arkiv/2024_1/DOK" + std::to_string(d) + ".docx";
            DOK.KATEGORI = "100";
            DOK.DOKUMENT_KODE = "U";
            check(DOKFIL.add() == 0, "add document");
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    rv::storage::closeThreadStorage();

    sqlite3* raw = z.raw;
    rvbench::floorTable(raw, "d", DOKFIL.def());
    rvbench::floorTable(raw, "a", ANSKART.def());
    rvbench::floorTable(raw, "k", KUNKART.def());
    rvbench::floorTable(raw, "o", OPPDRAG.def());
    exec(raw, "BEGIN");
    rvbench::addFloorEmployeesAndCustomers(raw, kEmployees, kCustomers);
    for (int a = 1; a <= kAssignments; ++a)
        exec(raw, ("INSERT INTO o(OPPDRAGNR, OPPDRAGTXT, OPPDRKND, OPPANSVAR, OPPSTATUS) VALUES(" + std::to_string(a) + ", 'Oppdrag " +
                   std::to_string(a) + "', " + std::to_string(customerOf(a)) + ", " + std::to_string(responsibleOf(a)) + ", 'A')")
                      .c_str());
    sqlite3_stmt* s;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO d(TELLER, DATO, FRISTDATO, BESKRIVELSE, OPPDRAG, KUNDE, ANSATT, REGAV, FILNAVN, KATEGORI, "
                       "DOKUMENT_KODE) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, '100', 'U')",
                       -1, &s, nullptr);
    for (int d = 1; d <= z.rows; ++d) {
        const std::string text = "Dokument " + std::to_string(d), file = "/arkiv/2024_1/DOK" + std::to_string(d) + ".docx";
        sqlite3_bind_int(s, 1, d);
        sqlite3_bind_int(s, 2, kFirstDeadline - 100 + d % 97);
        sqlite3_bind_int(s, 3, kFirstDeadline + d % 365);
        sqlite3_bind_text(s, 4, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 5, assignmentOf(d));
        sqlite3_bind_int(s, 6, customerOf(assignmentOf(d)));
        sqlite3_bind_int(s, 7, kUser);
        sqlite3_bind_int(s, 8, 1 + d % kEmployees);
        sqlite3_bind_text(s, 9, file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(raw, "COMMIT");
}

// The list in a window of its own, on the robot's thread, until the window closes.
void showList(const rvforms::BrowseDecl& b, const rvdocuments::DocumentListChoice& choice) {
    rvdocuments::documentListChoice() = choice;  // the list's thread reads its own choice
    GLO.LogAns = kUser;
    rvint::TableUse use{DOKFIL};
    rv::ui::Window w("Dokumenter");
    rvforms::BrowseList list(b, w, w);
    w.open();
    list.refresh();
    for (const rv::ui::Event& e : w.events()) list.handle(e);
}

// The list's own declaration by deadline for the user's own documents.
void listOurs(benchmark::State& state, int pages) {
    GLO.LogAns = kUser;
    rvdocuments::DocumentListChoice& choice = rvdocuments::documentListChoice();
    choice.VisDok = "F";
    choice.FILTERVALG = "E";
    const rvforms::BrowseDecl& b = rvdocuments::documentListBrowse();
    for (auto _ : state) {
        rv::ui::Robot r;
        r.start([&] { showList(b, choice); });
        auto w = r.window("Dokumenter");
        check(w.ok(), "documents window");
        rv::ui::Control* list = w.findKind(rv::ui::ControlKind::List);
        for (int i = 0; i < pages; ++i) w.scroll(list, rv::ui::EventKind::PageDown);
        w.close();
        r.settle();
    }
}

void listRaw(benchmark::State& state, Size& z, int pages) {
    const int pageRows = rvdocuments::documentListBrowse().rows;
    const std::string columns =
        "SELECT d.DOKUMENT_KODE, d.FRISTDATO, d.BESKRIVELSE, d.NOTAT, t.ANSKORTNVN, d.DATO, o.OPPDRAGTXT, d.OPPDRAG, "
        "k.KUNDENAVN, k.KUNDENUMMER, d.DOKNR, a.ANSATTNAVN, d.FILNAVN, o.OPPANSVAR, d.TELLER, d.PROG, d.AKTIV_ANSATT, "
        "d.KATEGORI, d.REGAV, d.ANSATT, a.ANSATTNR, o.OPPDRAGNR "
        "FROM d LEFT JOIN a ON a.ANSATTNR = d.ANSATT LEFT JOIN k ON k.KUNDENUMMER = d.KUNDE "
        "LEFT JOIN o ON o.OPPDRAGNR = d.OPPDRAG LEFT JOIN a AS t ON t.ANSATTNR = d.REGAV "
        "WHERE d.ANSATT = ?1 AND d.FRISTDATO <> 0 AND o.OPPDRAGNR <> 0 AND o.OPPANSVAR = ?1 ";
    const std::string order = "ORDER BY d.ANSATT, d.FRISTDATO, d.DATO, d.TELLER LIMIT " + std::to_string(pageRows);
    sqlite3_stmt *first, *next;
    sqlite3_prepare_v2(z.raw, (columns + order).c_str(), -1, &first, nullptr);
    sqlite3_prepare_v2(z.raw, (columns + "AND (d.FRISTDATO, d.DATO, d.TELLER) > (?2, ?3, ?4) " + order).c_str(), -1, &next, nullptr);
    rvbench::KeyedPages p{first, next, {1, 5, 14}, 2, 2, [](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, kUser); }};
    for (auto _ : state) check(p.read(pages) > 0, "raw pages");
    sqlite3_finalize(first);
    sqlite3_finalize(next);
}

}  // namespace

int main(int argc, char** argv) {
    rvbench::syncAsRaw();
    const rvbench::Options options = rvbench::initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        rvbench::Sizes sizes(options, "documents-bench");
        sizes.build(build);
        sizes.pair(
            "first", [](benchmark::State& s, Size&) { listOurs(s, 0); }, [](benchmark::State& s, Size& z) { listRaw(s, z, 0); });
        sizes.pair(
            "ten", [](benchmark::State& s, Size&) { listOurs(s, kPages); },
            [](benchmark::State& s, Size& z) { listRaw(s, z, kPages); });
        const rvbench::RatioReporter& reporter = sizes.run("documents by deadline, the user's own, against raw SQLite");
        sizes.print(reporter, "first", "the first page, one document in fifty listed", 3.0);
        sizes.print(reporter, "ten", "ten pages down, one document in fifty listed", 3.0);
    }
    benchmark::Shutdown();
    return rvbench::exitStatus();
}
