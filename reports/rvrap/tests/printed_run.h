#pragma once
// A report of RVRAP run on its own thread, as a family window runs it, to its preview and printed
// there: the lines of its pages (none when no report came), whether one came, and the thread's
// GlobalResponse after the run.

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "reports/rvrap/selection/selection.h"
#include "data/integrity/tableuse.h"
#include "runtime/storage/table.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/tests/printed.h"
#include "runtime/ui/headless.h"

namespace rvrap::testing {

inline std::vector<std::string> printedLines(rv::report::testing::Printed& p, const std::function<void()>& report, int& response,
                                             bool* shown = nullptr) {
    rv::ui::Robot r;
    r.start([&response, report] {
        report();
        response = rvdb::GlobalResponse;
    });
    const bool printed = p.print(r);
    r.settle();
    if (shown) *shown = printed;
    return printed ? p.lines() : std::vector<std::string>{};
}

// A report's expected lines: its page header's, then the body's.
inline std::vector<std::string> withHeader(const std::vector<std::string>& head, std::vector<std::string> body) {
    std::vector<std::string> all = head;
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

// The selection of the tests' office on 20 June 2026: its firm, its word for a customer
// ("Klient"), user 12 at level 2, the year 2026 and periods 1 to 6.
inline void officeSelection() {
    RAP = startValues(rv::makeDate(20, 6, 2026));
    RAP.FIRMA = "Testkontoret AS";
    RAP.BEKUNDE = "Klient";
    RAP.NIVA = 2;
    RAP.BRUKERNR = 12;
    RAP.Aar = 2026;
    RAP.PeriodeFra = 1;
    RAP.PeriodeTil = 6;
}

// A report run to its preview and printed there, as printedLines does, for tests that keep no
// GlobalResponse.
inline std::vector<std::string> printedLines(rv::report::testing::Printed& p, const std::function<void()>& report, bool* shown = nullptr) {
    int response = 0;
    return printedLines(p, report, response, shown);
}

// While this lives, the row `row` (its row id) of the table `table` cannot be read: every read that
// brings it fails, on every thread, as a read the database refuses.
class ReadRefusal {
public:
    ReadRefusal(std::string table, int64_t row) : table_(std::move(table)) { rv::storage::testing::failReadsOf(table_, row); }
    ~ReadRefusal() { rv::storage::testing::failReadsOf(table_, 0); }
    ReadRefusal(const ReadRefusal&) = delete;
    ReadRefusal& operator=(const ReadRefusal&) = delete;

private:
    std::string table_;
};

// The row id of the record of `table` whose `key` value `fill` puts in the cleared buffer.
template <class Fill>
int64_t rowOf(const rv::storage::TableRef& table, int key, Fill fill) {
    rvint::TableUse use{table};
    EXPECT_TRUE(use.ok());
    table.table().clearRecord();
    fill();
    EXPECT_EQ(table.table().get(key), 0) << table.def().label;
    return table.table().rowId();
}

// The row of TRAKART whose ID is `id`, unreadable while this lives.
inline ReadRefusal refusedTransaction(long id) {
    return ReadRefusal("TRAKART", rowOf(rvdb::TRAKART, rvdb::TRAKART_Fields::KEY_ID, [id] { rvdb::TRA.ID = id; }));
}

}  // namespace rvrap::testing
