/*
 * Gives one run its private work tables from construction to destruction, and counts the thread's
 * successful runs so that a nested builder can join its caller's.
 */
#include "reports/rvrap/kit/work_tables.h"

#include "runtime/base/paths.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvrap::kit {

namespace {

thread_local int runs = 0;

std::vector<rv::storage::Table*> tablesOf(const std::vector<rv::storage::TableRef>& refs) {
    std::vector<rv::storage::Table*> out;
    for (const rv::storage::TableRef& t : refs) out.push_back(&t.table());
    return out;
}

}  // namespace

WorkTables::WorkTables(std::vector<rv::storage::TableRef> tables)
    : tables_(std::make_unique<rv::storage::PrivateTables>(rv::joinPath(rv::workingFolder(), "systmp"), tablesOf(tables))) {
    // Only a run that got its tables is counted; a failed one must not make active() true.
    if (ok()) ++runs;
    else rv::ui::message("Kan ikke lage arbeidstabell for rapporten.", "MERK", rv::ui::Icon::Information);
}

WorkTables::~WorkTables() {
    // ok() reads through tables_, so the count goes down before the reset.
    if (ok()) --runs;
    tables_.reset();  // the tables named back, the folder and its database gone
}

bool WorkTables::ok() const { return tables_->ok(); }
bool WorkTables::active() { return runs > 0; }

std::unique_ptr<WorkTables> WorkTables::unlessActive(std::vector<rv::storage::TableRef> tables) {
    return active() ? nullptr : std::make_unique<WorkTables>(std::move(tables));
}

}  // namespace rvrap::kit
