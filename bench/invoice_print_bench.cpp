// The invoice print run beside the plain report: 1,000 invoices of 10 lines each (the drafts read
// from the person's work tables, numbered, summed, their giro and KID computed, laid out in the
// "Med logo" layout and written as a PDF of 1,000 pages) against the 10,000-line sales report of
// bench/report_bench.cpp laid out and written as PDF. The ratio is printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "bench/setup_checks.h"
#include "data/integrity/tableuse.h"
#include "invoicing/print/print_run.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/report/tests/sample_report.h"
#include "runtime/storage/table.h"

namespace {

using namespace rvdb;

constexpr int kInvoices = 1000, kLines = 10;

using rvbench::check;

struct Data {
    std::string folder;
    std::filesystem::path old;

    void build() {
        char templ[] = "/tmp/rv-invoice-bench-XXXXXX";
        folder = mkdtemp(templ);
        old = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        rvfakt::FAKT.FaktPersonNr = "12";
        rvfakt::FAKT.FLinje1 = "Takk for oppdraget";
        rvfakt::nameWorkTables("12");
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        GLOP.F.FIRMA = "Revisor AS";
        GLOP.F.ADR1 = "Storgata 1";
        GLOP.F.PNR = "0150";
        GLOP.F.PSTED = "OSLO";
        GLOP.F.BLANKETTTYPE = "Med logo";
        GLOP.F.SISTEFAKTNR = 10000;
        GLOP.F.REGNSYST = "EasyRegn";
        GLOP.F.KONTOAVR = 7770;
        const rv::Dec date(rv::makeDate(1, 3, 2024)), due(rv::makeDate(15, 3, 2024));
        rvint::TableUse use{HODEKART, LINJEKAR};
        check(use.ok(), "open");
        check(rv::storage::beginTransaction({&HODEKART.table(), &LINJEKAR.table()}) == 0, "begin");
        long id = 0;
        for (int d = 1; d <= kInvoices; ++d) {
            HODEKART.clearRecord();
            HOD.ORDRE = d;
            HOD.KUNDE = 1000 + d;
            HOD.KUNDENVN = "Kunde " + std::to_string(d);
            HOD.ADRESSE1 = "Veien " + std::to_string(d);
            HOD.POSTNR = "5000";
            HOD.POSTSTED = "BERGEN";
            HOD.KREFAKT = d % 20 == 0 ? "Kreditnota" : "Faktura";
            HOD.DATO = date;
            HOD.FORFALL = due;
            check(HODEKART.add() == 0, "add head");
            for (int l = 0; l < kLines; ++l) {
                LINJEKAR.clearRecord();
                LIN.LIN_ID = static_cast<int32_t>(++id);
                LIN.ORDRE = d;
                LIN.KUNDE = 1000 + d;
                LIN.VARENR = rv::Dec(4100);
                LIN.BESKRIVELSE = "Konsulenttimer " + std::to_string(l + 1);
                LIN.ANTALL = *rv::Dec::parse("1.50");
                LIN.SATS = *rv::Dec::parse("1250.00");
                LIN.BELOP = rv::Dec::fromUnits((d % 20 == 0 ? -1 : 1) * (187500 + 37 * l), 2);
                LIN.MVA = l % 3 == 0 ? "Nei" : "Ja";
                LIN.MVAPROS = *rv::Dec::parse(l % 3 == 0 ? "0" : "25.00");
                LIN.OPPDRAG = rv::Dec(70 + l % 2);
                check(LINJEKAR.add() == 0, "add line");
            }
        }
        check(rv::storage::commitTransaction() == 0, "commit");
    }
    void tearDown() {
        rv::storage::closeThreadStorage();
        std::filesystem::current_path(old);
        std::filesystem::remove_all(folder);
    }
};
Data data;

void invoicesOurs(benchmark::State& state) {
    const std::string pdf = data.folder + "/invoices.pdf";
    for (auto _ : state) {
        const rvfakt::print::PrintResult r = rvfakt::print::layOutInvoices({});
        if (r.drafts.size() != kInvoices) state.SkipWithError("not every invoice was laid out");
        if (!rv::report::writePdf(r.document, pdf)) state.SkipWithError("the PDF could not be written");
        state.counters["pages"] = static_cast<double>(r.document.pages.size());
    }
}

void plainReport(benchmark::State& state) {
    static const auto rows = rv::report::samples::saleRows(4, 25, 100);
    const std::string pdf = data.folder + "/report.pdf";
    for (auto _ : state) {
        rv::report::samples::SalesReport s;
        for (const auto& row : rows) s.print(row);
        s.report.end();
        if (!rv::report::writePdf(s.report.document(), pdf)) state.SkipWithError("the PDF could not be written");
        state.counters["pages"] = static_cast<double>(s.report.document().pages.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    check(rv::report::ensureQtApplication(), "the Qt application of the report");
    data.build();
    benchmark::RegisterBenchmark("invoices/ours", invoicesOurs)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("report/plain", plainReport)->Unit(benchmark::kMillisecond)->Iterations(1);
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("1,000 invoices of 10 lines as PDF beside the 10,000-line report", "invoices/ours", "report/plain");
    benchmark::Shutdown();
    data.tearDown();
    return 0;
}
