// The report layer: 10,000 detail lines in two group levels laid out into pages, and the same
// written as a PDF file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/report/tests/sample_report.h"

namespace {

using namespace rv::report;

// 4 regions, 25 customers each, 100 lines a customer.
const std::vector<samples::SaleRow>& rows() {
    // Built on the first call and kept until the program ends, so both benchmarks print the same 4
    // x 25 x 100 = 10,000 rows.
    static const auto r = samples::saleRows(4, 25, 100);
    return r;
}

void BM_LayOut10000Lines(benchmark::State& state) {
    for (auto _ : state) {
        // A new report for every iteration, so no pages carry over and each run lays out the
        // 10,000 rows from the start.
        samples::SalesReport s;
        for (const auto& row : rows()) s.print(row);
        s.report.end();
        benchmark::DoNotOptimize(s.report.document().pages.size());
        // Assigned, not added up: the counter shows the pages of one report, however many
        // iterations ran.
        state.counters["pages"] = static_cast<double>(s.report.document().pages.size());
    }
    // Three iterations count as 30,000 items, so the rate printed is detail lines per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows().size()));
}
BENCHMARK(BM_LayOut10000Lines)->Unit(benchmark::kMillisecond);

void BM_LayOutAndWritePdf10000Lines(benchmark::State& state) {
    // Called ahead of the loop, which keeps its cost out of the measured time.
    ensureQtApplication();
    const std::string pdf = (std::filesystem::temp_directory_path() / "rv-report-bench.pdf").string();
    for (auto _ : state) {
        samples::SalesReport s;
        for (const auto& row : rows()) s.print(row);
        s.report.end();
        if (!writePdf(s.report.document(), pdf)) state.SkipWithError("the PDF could not be written");
    }
    // The size has to be read before the file is removed; both happen after the timed loop.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
    std::filesystem::remove(pdf);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows().size()));
}
BENCHMARK(BM_LayOutAndWritePdf10000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
