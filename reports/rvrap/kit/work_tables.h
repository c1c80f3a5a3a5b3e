#pragma once
// The work tables of one run of the calling thread (TMP_TRA, HjpRapp6, the builders' tables of
// the other families): while a WorkTables lives, those tables are named in a folder of the run's
// own (storage's PrivateTables, a database of its own), so two family windows of one user, or two
// stations of one user, never build into or read each other's rows and no global names a file; at
// its end they are closed and removed with the folder, whatever the outcome.
//
//   kit::WorkTables own({TMP_TRA});
//   if (!own.ok()) return;          // told: no folder could be made
//   build(); report();

#include <memory>
#include <vector>

#include "runtime/storage/tableref.h"

namespace rv::storage {
class PrivateTables;
}

namespace rvrap::kit {

class WorkTables {
public:
    explicit WorkTables(std::vector<rv::storage::TableRef> tables);
    ~WorkTables();
    WorkTables(const WorkTables&) = delete;
    WorkTables& operator=(const WorkTables&) = delete;
    bool ok() const;
    // Whether the calling thread has a run's own work tables now.
    static bool active();
    // For a builder or report called on its own: a run of its own, else none (the caller's holds).
    static std::unique_ptr<WorkTables> unlessActive(std::vector<rv::storage::TableRef> tables);

private:
    std::unique_ptr<rv::storage::PrivateTables> tables_;
};

}  // namespace rvrap::kit
