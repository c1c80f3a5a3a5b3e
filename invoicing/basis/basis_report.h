#pragma once
// The check print "Fakturagrunnlag" of the pick list, by assignment (IMPHJP_RAPP: a group per
// assignment, the last transaction date) or by customer (HJPIMPKUN_RAPP: a group per customer, the
// span of years and periods). It lists the transactions the import would take, by the import's own
// rule (billability included); the print options are read for each transaction printed.

#include <cstdint>
#include <memory>

#include "runtime/report/report.h"
#include "runtime/report/run.h"

namespace rvfakt {

class BasisReport {
public:
    explicit BasisReport(bool byCustomer);
    ~BasisReport();
    BasisReport(const BasisReport&) = delete;
    BasisReport& operator=(const BasisReport&) = delete;

    bool ok() const;  // its tables are open
    rv::report::Report& report();
    // Reads the transactions one at a time; print() puts the one read on the page.
    const rv::report::RecordFeed& feed() const;
    int64_t items() const;  // the rows of the pick list
    int64_t itemsDone() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace rvfakt
