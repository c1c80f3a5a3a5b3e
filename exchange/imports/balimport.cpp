/*
 * Imports client funds, client balances and expenses from three text files and leaves a log of the
 * run in the table ConFeil. Each file goes through rvfakt::importFile with its own parse, prepare
 * and write steps, which hand their results on through the local variables they capture. A file
 * that fails does not stop the next; messages, log rows and totals gather in one ConcordeRun. The
 * log is written last and printed from the table, either in a preview or, for the run without
 * windows, as a PDF.
 */
#include "exchange/imports/balimport.h"

#include "exchange/imports/imports.h"

#include <cstdio>
#include <cstdlib>

#include "core/assignments/rules/line_store.h"
#include "data/integrity/tableuse.h"
#include "invoicing/journal/import_path.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/picture.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/report/render.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/schema.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvexchange {

namespace st = rv::storage;
using namespace rvdb;
using rv::Dec;
using rvfakt::ImportEnd;
using rvfakt::ImportSteps;

ConFeil_Record& buffer_ConFeil() { return st::threadRecord<ConFeil_Record>(def_ConFeil()); }

// Built and registered once, at the first call: the initialisation of a function's static runs a
// single time even with several threads. buffer_ConFeil goes through here, so the definition
// exists before the first record does.
const st::TableDef& def_ConFeil() {
    static const st::TableDef& def = []() -> const st::TableDef& {
        static st::TableDef d = st::TableBuilder("ConFeil", "CON4")
                                    .diskName("CONFEIL")
                                    .field("NR", st::FieldType::Long)
                                    .string("FEIL", 150)
                                    .key("NrKey", {"NR"}, st::key::Primary)
                                    .build();
        st::registerTable(d);
        return d;
    }();
    return def;
}

ConcordeSettings readConcordeSettings() {
    // A missing key reads as an empty text, which atol turns into 0 for the two numbers. The
    // lengths cut an overlong value without a message.
    const std::string ini = rv::joinPath(rv::windowsFolder(), "BALIMPORT.ini");
    auto text = [&](const char* key, size_t most) { return rv::getIni("Parametre", key, "", ini).substr(0, most); };
    ConcordeSettings s;
    s.mode = std::atol(text("Mode", 20).c_str());
    s.klimid = text("Klimid", 60);
    s.klisal = text("Klisal", 60);
    s.utlegg = text("Utlegg", 255);
    s.artNr = std::atol(text("ArtNr", 20).c_str());
    return s;
}

namespace {

std::string field(const std::string& text, size_t from, size_t width) { return lineField(text, from, width); }
std::string clipped(std::string s) { return clippedText(std::move(s)); }
std::string number(int64_t n) { return std::to_string(n); }
// A message of the run: shown (or on standard error) and a row of the log in its place.
void tell(ConcordeRun& run, const std::string& text) {
    // Rows pushed straight to run.log appear in the report only; what goes through here is also
    // shown to the user when the run is over.
    run.messages.push_back(text);
    run.log.push_back(text);
}

struct CaseAmount {
    int64_t assignment = 0;
    Dec amount;
};

// A client-funds or client-balance file: OPP.OPPIMPBEL5 or OPP.OPPIMPBEL2 of each case.
void importBalances(const std::string& file, bool funds, ConcordeRun& run) {
    // parse fills `lines`, and prepare moves the cases that exist on to `found`, the only ones
    // that write sees.
    std::vector<CaseAmount> lines, found;
    ImportSteps steps;
    steps.values = true;
    // Fixed columns counted from 0: the case number in 10 to 19, the amount in 20 to 34. The text
    // returned is the reason a line is refused, and an empty one accepts it.
    steps.parse = eachLine(true, [&](const std::string& l, int) -> std::string {
        const auto assignment = rvfakt::strictWhole(field(l, 10, 10));
        const auto amount = rvfakt::strictAmount(field(l, 20, 15));
        if (!assignment) return "saknummeret er ikke et tall";
        if (!amount) return "beløpet er ikke et tall";
        lines.push_back({*assignment, *amount});
        return {};
    });
    steps.tables = {&OPPDRAG.def()};
    // A case that does not exist is no error: it gives a row in the log and the others are still
    // imported.
    steps.prepare = [&] {
        for (const CaseAmount& c : lines) {
            if (fetchAssignment(c.assignment)) found.push_back(c);
            else
                run.log.push_back(std::string("Advarsel, importfil ") + (funds ? "klientmidler" : "klientsaldo") +
                                  " inneholder sak nr " + number(c.assignment) + " .Denne finnes ikk i RevikonKontor");
        }
        return 0;
    };
    steps.write = [&] {
        for (const CaseAmount& c : found) {
            // Fetched again because the update needs this case's record in OPP, and prepare left
            // the last one it looked up there. A case that has disappeared since then gives
            // RecordNotFound, and the first code that is not 0 ends the writing. The amount
            // replaces the old one: two lines with 500 and 700 for the same case leave 700.
            int rc = fetchAssignment(c.assignment) ? 0 : rv::err::RecordNotFound;
            if (rc == 0) {
                (funds ? OPP.OPPIMPBEL5 : OPP.OPPIMPBEL2) = c.amount;
                OPP.OPPIMPDATO = rv::today();
                rc = OPPDRAG.table().put();
            }
            if (rc != 0) return rc;
        }
        return 0;
    };
    // The suffix differs per kind of file, so the two balance imports do not mix up their working
    // names.
    const rvfakt::ImportOutcome o = rvfakt::importFile(rv::nativePath(file), funds ? ".rv-klimid-" : ".rv-klisal-", steps);
    if (o.end == ImportEnd::Imported) return;
    // A missing file is reported but does not set run.failed, so an unattended run can still end
    // with 0. The other ends that are not Imported do set it.
    if (o.end == ImportEnd::Missing) {
        tell(run, funds ? " Finner ikke importfilen for klientmidler  " : " Finner ikke importfilen for klientsaldo  ");
        return;
    }
    run.failed = true;
    tell(run, rvfakt::importOutcomeText(o, funds ? "filen med klientmidler" : "filen med klientsaldo"));
}

struct Expense {
    int32_t date = 0;
    int64_t assignment = 0;
    Dec amount;
    std::string text;
};

void importExpenses(const ConcordeSettings& s, ConcordeRun& run) {
    std::vector<Expense> lines;
    // Points into `lines`, which only parse adds to; growing the vector later would leave these
    // pointers hanging. The employee and the customer are kept as they stood when prepare read the
    // case.
    struct Row {
        const Expense* e;
        long employee, customer;
    };
    std::vector<Row> rows;
    std::vector<std::string> remarks;
    long counted = 0;
    Dec total;
    int area = 0;
    ImportSteps steps;
    // Fixed columns counted from 0: date in 0 to 7, case number in 8 to 17, amount in 18 to 30,
    // text in 31 to 45.
    steps.parse = eachLine(true, [&](const std::string& l, int) -> std::string {
        const auto date = rvfakt::strictDate(field(l, 0, 8));
        const auto assignment = rvfakt::strictWhole(field(l, 8, 10));
        const auto amount = rvfakt::strictAmount(field(l, 18, 13));
        if (!date) return "datoen \"" + field(l, 0, 8) + "\" er ugyldig";
        if (!assignment) return "saknummeret er ikke et tall";
        if (!amount) return "beløpet er ikke et tall";
        // The absolute value is tested, so 9999999.99 passes and 10000000.00 is refused with
        // either sign. Negative amounts within the limit pass here and are sorted out in prepare
        // with a remark.
        if (amount->abs() > *Dec::parse("9999999.99")) return "beløpet er for stort";
        lines.push_back({*date, *assignment, *amount, clipped(field(l, 31, 15))});
        return {};
    });
    // The tables behind addImportedLine come from the line store itself, so a table added there is
    // covered here as well; the two that prepare reads are added to them.
    steps.tables = rvtimelines::lineStoreTables();
    for (const st::TableDef* d : {&OPPDRAG.def(), &ARTKART.def()}) steps.tables.push_back(d);
    steps.prepare = [&] {
        ARTKART.clearRecord();
        ART.ARTSNR = static_cast<int32_t>(s.artNr);
        // A type that is not found leaves area at 0 and the import goes on.
        if (ARTKART.table().get(ARTKART_Fields::ARTNR_KEY) == 0) area = ART.ARTBRUDD;
        for (const Expense& e : lines) {
            // Only amounts below zero are left out; a line with 0.00 is transferred.
            if (e.amount.sign() < 0) {
                remarks.push_back("NB negativt beløp på utlegg på saknr " + number(e.assignment) + ".  Denne overføres ikke");
                continue;
            }
            ++counted;
            if (!fetchAssignment(e.assignment)) {
                remarks.push_back("Advarsel, importfil utlegg inneholdt sak nr " + number(e.assignment) + ". Denne finnes ikke");
                continue;
            }
            total += e.amount;
            // OPP holds this case from the fetch just above, so its employee and customer must be
            // taken before the next line is looked up.
            rows.push_back({&e, OPP.OPPANSVAR, OPP.OPPDRKND});
        }
        return 0;
    };
    steps.write = [&] {
        for (const Row& r : rows) {
            // Year and month come from the expense's own date: one of 14 February 2006 belongs to
            // 2006 and month 2 whatever the day of import, which goes in last. With quantity 1 the
            // same amount serves for all three amount fields.
            const Expense& e = *r.e;
            // Counts as transferred.
            const ImportedLine line{e.date, rv::yearOf(e.date), rv::monthOf(e.date), e.assignment, r.employee, r.customer,
                                    s.artNr, Dec(1), e.amount, e.amount, e.amount, e.text, area, rv::today()};
            if (const int rc = addImportedLine(line)) return rc;
        }
        return 0;
    };
    const rvfakt::ImportOutcome o = rvfakt::importFile(rv::nativePath(s.utlegg), ".rv-utlegg-", steps);
    // Remarks, count and sum are copied only now, so an import that did not go through leaves none
    // of them in the log, and the total rows keep their starting values.
    if (o.end == ImportEnd::Imported) {
        run.log.insert(run.log.end(), remarks.begin(), remarks.end());
        run.expenses = counted;
        run.total = total;
    } else if (o.end == ImportEnd::Missing) {
        tell(run, " Finner ikke importfilen for utlegg  ");
    } else {
        run.failed = true;
        tell(run, rvfakt::importOutcomeText(o, "utleggsfilen"));
    }
}

// Empties ConFeil and fills it with the rows, in one transaction: 0 or the failure's code.
int writeLog(const std::vector<std::string>& rows) {
    rvint::TableUse use{ConFeil};
    // The caller takes 0 as success, so a failed opening that left no error code still has to give
    // one.
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : rv::err::FileNotOpen;
    st::Table& t = ConFeil.table();
    int rc = st::beginTransaction({&t});
    if (rc != 0) return rc;
    t.set(ConFeil_Record::NrKey);
    while (rc == 0 && t.next() == 0) rc = t.erase();
    for (size_t i = 0; rc == 0 && i < rows.size(); ++i) {
        t.clearRecord();
        // Numbered from 1 in the order of the run. The report reads by this key, which is what
        // keeps the rows in sequence.
        CON4.NR = static_cast<int32_t>(i + 1);
        CON4.FEIL = rows[i];
        rc = t.add();
    }
    // A code from this named fault point has the same effect as a failed write: no commit, and the
    // rollback below.
    if (rc == 0) rc = rv::faultAt("balimport.log");
    if (rc == 0) rc = st::commitTransaction();
    // Reached after a failed commit as well. The deletions are part of the transaction, so a
    // failure leaves the previous log in place.
    if (rc != 0) st::rollbackTransaction();
    return rc;
}

// The log report's declaration; its detail prints CON4.FEIL.
struct LogReport {
    LogReport() {
        using rv::report::Rect;
        report.title("Logg av import til RevikonKontor fra Concorde").font({"Arial", 9});
        report.area(Rect{500, 1300, 7300, 9500});
        auto& h = report.pageHeader(Rect{500, 400, 7300, 800});
        h.box(Rect{0, 0, 7300, 420});
        h.label("---- Logg av import til RevikonKontor fra Concorde -----", Rect{300, 80, 6700, 300}).font("Arial", 14).bold();
        h.label("Dato :", Rect{0, 520, 600, 200});
        h.computed([] { return rv::format(rv::Dec(rv::today()), "@d6"); }, Rect{650, 520, 1200, 200});
        detail = &report.detail(200);
        detail->font("Arial", 9);
        // Bound to the record buffer and not to a text, so each print of the band shows the row
        // read last. Read first, then print.
        detail->field(CON4.FEIL, "@s150", Rect{0, 0, 7300, 200});
        auto& f = report.pageFooter(Rect{500, 11000, 7300, 250});
        f.pageNumber(Rect{6300, 0, 900, 200});  // "Side" and the number
    }
    rv::report::Report report;
    rv::report::Band* detail = nullptr;
};

}  // namespace

ConcordeRun concordeImport(const ConcordeSettings& s) {
    ConcordeRun run;
    // The three run regardless of each other's result, and the two total rows are added even when
    // no expenses came in, so the log of a run is never empty.
    importBalances(s.klimid, true, run);
    importBalances(s.klisal, false, run);
    importExpenses(s, run);
    run.log.push_back("Totalt antall utlegg : " + std::to_string(run.expenses));
    run.log.push_back("Totalt beløp utlegg  : " + rvfakt::trimmedField(rv::format(run.total, "@n-_15`2")));
    // This failure goes to the messages only, since the log is the very thing that could not be
    // written.
    if (const int rc = writeLog(run.log)) {
        run.failed = true;
        run.messages.push_back("Feil ved åpnining av loggfil, feil : " + std::to_string(rc));
    }
    return run;
}

bool concordeLogPdf(const std::string& path) {
    rvint::TableUse use{ConFeil};
    if (!use.ok()) return false;
    LogReport r;
    ConFeil.table().set(ConFeil_Record::NrKey);
    bool any = false;
    while (ConFeil.table().next() == 0) {
        r.report.print(*r.detail);
        any = true;
    }
    // An empty table gives false, and no file is written.
    if (!any) return false;
    r.report.end();
    return rv::report::writePdf(r.report.document(), path);
}

void CONCORDE_LOGG() {
    rvint::TableUse use{ConFeil};
    if (!use.ok()) return;
    LogReport r;
    ConFeil.table().set(ConFeil_Record::NrKey);
    // The feed reads one record and prints one band at a time. Its functions capture r by
    // reference, so r has to live until runPreviewed returns.
    rv::report::RecordFeed feed;
    feed.read = [] { return ConFeil.table().next(); };
    feed.print = [&] { r.report.print(*r.detail); };
    rv::report::RunOptions o;
    o.caption = "Genererer rapport";
    // The number of rows, given as the total to measure progress against.
    o.total = [] { return static_cast<int64_t>(ConFeil.records()); };
    rv::report::runPreviewed(r.report, feed, o);
}

void CONCORDE_IMPORT() {
    const ConcordeSettings s = readConcordeSettings();
    ConcordeRun run;
    {
        // The block ends the progress window before the messages come up. They are collected
        // during the run and shown afterwards, so nobody has to answer one halfway through the
        // import.
        rv::ui::Window w("Importerer...");
        w.prompt("Importerer klientmidler, klientsaldi og utlegg");
        w.open();
        run = concordeImport(s);
        w.close();
    }
    for (const std::string& m : run.messages) rv::ui::message(m, "MELDING");
    CONCORDE_LOGG();
}

void CONCORDE_IMPORTVINDU() {
    rv::ui::Window w("Import");
    w.prompt("Concorde");
    w.prompt(">");
    w.prompt("Revikon");
    auto& start = w.button("Begynn").isDefault();
    auto& close = w.button("Avbryt");
    auto& report = w.button("Rapport");
    w.prompt("Versjon 3   (14.02.06)");
    w.open();
    // The window stays open after an import, so it can be run again. The report button needs no
    // import first: it prints what the table holds from the last log written.
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(start)) {
            CONCORDE_IMPORT();
            w.display();
        } else if (e.accepted(report)) {
            CONCORDE_LOGG();
        } else if (e.accepted(close)) {
            w.close();
        }
    }
}

// The same import without windows: messages go to standard error and the log to a PDF in the
// working folder. The result is 1 when an import failed, the log table could not be written or the
// PDF was not made, else 0.
int concordeUnattended(const ConcordeSettings& s) {
    const ConcordeRun run = concordeImport(s);
    for (const std::string& m : run.messages) std::fprintf(stderr, "balimport: %s\n", rvfakt::trimmedField(m).c_str());
    const std::string pdf = rv::joinPath(rv::workingFolder(), kConcordeLogPdf);
    bool failed = run.failed;
    if (!concordeLogPdf(pdf)) {
        std::fprintf(stderr, "balimport: loggen kunne ikke skrives til %s\n", pdf.c_str());
        failed = true;
    }
    // Printed after a failed run too; the return value is what tells the two apart.
    std::fprintf(stderr, "balimport: Import av data er ferdig\n");
    return failed ? 1 : 0;
}

}  // namespace rvexchange
