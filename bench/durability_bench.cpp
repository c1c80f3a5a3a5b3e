// What it costs that a commit returns only once it is on disk: the office's databases with
// synchronous FULL (rv::storage::CommitSync::Full) against NORMAL (synced at checkpoints only), for
//
// - a time line's save through the line store (the line, its long text and adjustment, the number
//   drawn: one transaction), per save;
// - an invoice run of 100 drafts of 3 lines with 2 references each (postInvoices: one transaction);
// - a Standard transfer of a journal of 1,000 lines (200 invoices): the file staged, the marks
//   committed, the file put in place and its pending row removed.
//
// Everything runs through the storage layer in one temporary data folder. The office is built once
// into its folder "base"; each run (a repetition of Google Benchmark) works in "run", a fresh copy
// of it made before the run, untimed, and opens its connections with its sync, so that every run
// starts from a database of the same size: the two syncs interleaved in random order, five runs
// each, all see the office as built, not one grown by the runs before them. A table of the
// medians, FULL over NORMAL and the ratio of the fastest runs follows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/invoicing_work.h"
#include "bench/ratio.h"
#include "bench/work_folder.h"
#include "core/assignments/rules/line_store.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/start/values.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/database.h"
#include "rvdb/dictionary.h"

namespace {

using namespace rvdb;
using rv::Dec;
using rv::storage::CommitSync;
using rvbench::check;

constexpr int kSaves = 50, kDrafts = 100, kDraftLines = 3, kDraftRefs = 2, kInvoices = 200, kInvoiceLines = 5;

rvbench::WorkFolder folder;  // the office as built in base/, each run's copy in run/
long nextHistory = 0;
int nextJournal = 100000;  // the transfers' journals, above the invoice runs'

std::string basePath() { return folder.path() + "/base"; }
std::string runPath() { return folder.path() + "/run"; }

void build() {
    folder.enter("durability-bench");
    std::filesystem::create_directory(basePath());
    std::filesystem::current_path(basePath());
    rvfakt::nameWorkTables("12");
    rvfakt::FAKT.FaktPersonNr = "12";
    rvfakt::FAKT.FaktPersonTxt = "12";
    for (const rv::storage::TableRef* t : {&Opplysn, &HistFakt, &TRAKART, &TRANTEXT, &Utjevn, &CCTTG})
        check(t->table().create() == 0 && t->table().open() == 0, "create");
    Opplysn.clearRecord();
    OPL.NR = "1";
    OPL.SISTEFAKTNR = 1000000;  // the runs' invoices above the transfers' journals
    OPL.SISTEJOURNALNR = 1;
    check(Opplysn.table().add() == 0, "firm");
    rv::registerProcedure("OVERF_STD_JOURNAL", rvfakt::OVERF_STD_JOURNAL);
    std::filesystem::create_directories("ut");
    rv::storage::closeThreadStorage();
}

// The start of a run: the connections of this thread closed, the run's folder a fresh copy of the
// office as built (its working folder), and the connections opened again there with `sync`.
void startRun(CommitSync sync) {
    rv::storage::closeThreadStorage();
    std::filesystem::current_path(folder.path());
    std::filesystem::remove_all(runPath());
    std::filesystem::copy(basePath(), runPath(), std::filesystem::copy_options::recursive);
    std::filesystem::current_path(runPath());
    rv::storage::setCommitSync(sync);
}

void saves(benchmark::State& state, CommitSync sync) {
    startRun(sync);
    // The tables the entry form holds open while it runs.
    rvint::TableUse open{TRAKART, TRA_Oppslag, TRANTEXT, Utjevn, Opplysn, rvtimelines::TRASERIE};
    for (auto _ : state) {
        TRAKART.table().clearRecord();
        TRA.TRAOPPDRAG = 7;
        TRA.TRAANSATTNR = 5;
        TRA.TRAKAT = "V";
        TRA.TRAAAR = 2026;
        TRA.TRAPERIODE = 3;
        TRA.TRATIMER = Dec::fromUnits(750, 2);
        rvtimelines::Refusal refused;
        check(rvtimelines::addLine({"Avstemming av bank og mellomregning", Dec(-1)}, refused) == 0, "the save");
    }
}

// The drafts' transactions are numbered above every line stored (the saves' too).
long nextLine() {
    rvint::TableUse use{TRAKART};
    TRAKART.table().set(TRAKART_Fields::KEY_ID);
    return TRAKART.table().previous() == 0 ? TRA.ID + 1 : 1;
}

void posting(benchmark::State& state, CommitSync sync) {
    startRun(sync);
    for (auto _ : state) {
        state.PauseTiming();
        long nextTransaction = nextLine();
        rvbench::addDrafts(kDrafts, kDraftLines, kDraftRefs, nextTransaction);
        state.ResumeTiming();
        rvbench::postDrafts(kDrafts);
    }
}

void transfer(benchmark::State& state, CommitSync sync) {
    startRun(sync);
    for (auto _ : state) {
        state.PauseTiming();
        const int journal = ++nextJournal;
        {
            rvint::TableUse use{HistFakt};
            check(rv::storage::beginTransaction({&HistFakt.table()}) == 0, "begin journal");
            rvbench::addJournal(journal, kInvoices, kInvoiceLines, nextHistory);
            check(rv::storage::commitTransaction() == 0, "commit journal");
        }
        const std::string file = runPath() + "/ut/regnskap.txt";
        std::filesystem::remove(file);
        rvfakt::TRANSFER = {};
        rvfakt::TRANSFER.TESTNAVN = "Nei";
        rvfakt::TRANSFER.JOURNR = journal;
        rvfakt::TRANSFER.FILNAVN = file;
        state.ResumeTiming();
        check(rvbench::startTransfer("Standard", rv::ui::button::Ok) == rv::storage::ExportRun::Done, "the transfer");
    }
}

struct Operation {
    const char* name;
    const char* what;
    void (*run)(benchmark::State&, CommitSync);
    int iterations;
};
const Operation kOperations[] = {
    {"save", "a time line's save", saves, kSaves},
    {"posting", "an invoice run of 100 drafts", posting, 2},
    {"transfer", "a Standard transfer of 1,000 journal lines", transfer, 2},
};

}  // namespace

int main(int argc, char** argv) {
    const rvbench::Options o = rvbench::initialize(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    build();
    for (const Operation& op : kOperations)
        for (const CommitSync sync : {CommitSync::Normal, CommitSync::Full}) {
            const std::string name = std::string(op.name) + (sync == CommitSync::Full ? "/full" : "/normal");
            o.apply(benchmark::RegisterBenchmark(name.c_str(), op.run, sync)->Unit(benchmark::kMillisecond)->Iterations(op.iterations));
        }
    rvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-46s %12s %12s %11s %8s\n", "operation (ms)", "NORMAL", "FULL", "FULL/NORMAL", "fastest");
    for (const Operation& op : kOperations) {
        rvbench::RatioReporter::Times full, normal;
        if (!reporter.pair(std::string(op.name) + "/full", std::string(op.name) + "/normal", full, normal)) continue;
        std::printf("%-46s %12.3f %12.3f %11.2f %8.2f\n", op.what, normal.median * 1e3, full.median * 1e3, full.median / normal.median,
                    full.fastest / normal.fastest);
    }
    benchmark::Shutdown();
    rv::storage::closeThreadStorage();
    folder.leave();
    return rvbench::exitStatus();
}
