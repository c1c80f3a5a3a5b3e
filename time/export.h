#pragma once
// Within time/: the export of the invoice basis, without its window. Transactions of a year and
// periods (optionally dates) not exported before are written as ";"-separated lines (Windows-1252,
// CR LF) to the export file, 50 selected transactions at a time: the batch's lines are appended
// and flushed, then its marks (TRA:TRAOVERDATO = today) committed in one transaction. A failed
// append marks nothing of the batch; a failed mark or commit cuts the file back to where the
// batch began. Either stops the run.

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

// Where the lines go: the binary table BinFil1 on its file (open), or a test's stand-in.
class ExportFile {
public:
    virtual ~ExportFile() = default;
    virtual int append(std::string_view ansi);  // 0, or the failure's code
    virtual int64_t size();
    virtual int cutTo(int64_t length);
};

struct ExportOutcome {
    long total = 0;     // the transactions in TRAKART
    long selected = 0;  // selected and marked
    long lines = 0;     // lines written
    int failure = 0;    // 0, or the code that stopped the run (told)
};

inline constexpr int kExportBatch = 50;

// The accounts (by activity) and assignment texts (by assignment) a run has looked up.
struct BasisLookups {
    std::map<std::string, std::string> accounts, assignments;
};

// The line of the transaction in the TRAKART buffer (UTF-8, without its line end); looks up the
// activity, its invoice item and the assignment (once per run, with `lookups`).
std::string basisLine(BasisLookups* lookups = nullptr);

ExportOutcome exportBasis(const ExportChoice& choice, ExportFile& file, const std::function<void(long selected)>& progress = {});

}  // namespace rvtime
