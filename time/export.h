#pragma once
// Within time/: the export of the invoice basis, without its window. Transactions of a year and
// periods (optionally dates) not exported before are written as ";"-separated lines (Windows-1252,
// CR LF) to the export file (BinFil1's file, open), 50 selected transactions at a time: the batch's
// marks (TRA:TRAOVERDATO = today) and its lines, staged, commit in one transaction, and the lines
// are appended after it (exportunit.h's StagedWrite). A failure before the commit marks and writes
// nothing of the batch; a process that dies after it leaves the lines pending, and the next run
// or program start appends them, once. Either stops the run.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rvtime {

struct ExportChoice {
    long year = 0, periodFrom = 0, periodTo = 0;
    bool byDate = false;
    long dateFrom = 0, dateTo = 0;
};

struct ExportOutcome {
    long total = 0;     // the transactions in TRAKART
    long selected = 0;  // selected and marked
    long lines = 0;     // lines written
    int failure = 0;    // 0, or the code that stopped the run (told)
    bool pending = false;  // the last batch is marked, its lines not yet appended (the next run does)
};

inline constexpr int kExportBatch = 50;

// The accounts (by activity) and assignment texts (by assignment) a run has looked up.
struct BasisLookups {
    std::map<std::string, std::string> accounts, assignments;
};

// The line of the transaction in the TRAKART buffer (UTF-8, without its line end); looks up the
// activity, its invoice item and the assignment (once per run, with `lookups`).
std::string basisLine(BasisLookups* lookups = nullptr);

ExportOutcome exportBasis(const ExportChoice& choice, const std::function<void(long selected)>& progress = {});

}  // namespace rvtime
