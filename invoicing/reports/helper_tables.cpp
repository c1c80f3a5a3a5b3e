/*
 * Keeps a per-thread count of the live helper-table sets that opened properly; the count tells a
 * procedure called on its own whether it must make a set itself.
 */
#include "invoicing/reports/helper_tables.h"

#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/table.h"

namespace rvfakt {

namespace {

thread_local int runs = 0;

}  // namespace

HelperTables::HelperTables()
    : tables_(std::make_unique<rv::storage::PrivateTables>(
          rv::joinPath(rv::workingFolder(), "systmp"),
          std::vector<rv::storage::Table*>{&rvdb::HjpRapp1.table(), &rvdb::TMP_HIS.table(), &rvdb::TMP_TRA2.table()})) {
    if (ok()) ++runs;
}

HelperTables::~HelperTables() {
    // The count drops before the reset because ok() reads through tables_, which is null
    // afterwards.
    if (ok()) --runs;
    tables_.reset();  // the tables named back, the folder and its database gone
}

bool HelperTables::ok() const { return tables_->ok(); }
bool HelperTables::active() { return runs > 0; }

std::unique_ptr<HelperTables> HelperTables::unlessActive() { return active() ? nullptr : std::make_unique<HelperTables>(); }

}  // namespace rvfakt
