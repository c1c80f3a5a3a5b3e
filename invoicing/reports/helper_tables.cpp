#include "invoicing/reports/helper_tables.h"

#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/table.h"

namespace rvfakt {

namespace {

thread_local int runs = 0;

const rv::storage::TableRef kHelpers[] = {rvdb::HjpRapp1, rvdb::TMP_HIS, rvdb::TMP_TRA2};

void closeAndName(const std::string& folder) {
    for (const rv::storage::TableRef& t : kHelpers) {
        t.table().close();
        t.table().used = 0;
    }
    for (const rv::storage::TableRef& t : kHelpers) {
        const std::string& table = t.def().label;
        t.table().nameAs(folder.empty() ? std::string() : rv::joinPath(folder, table));
    }
}

}  // namespace

HelperTables::HelperTables()
    : folder_(std::make_unique<rv::storage::PrivateFolder>(rv::joinPath(rv::workingFolder(), "systmp"))) {
    if (!folder_->ok()) return;
    closeAndName(folder_->path());
    ++runs;
}

HelperTables::~HelperTables() {
    if (!folder_->ok()) return;
    closeAndName("");
    --runs;
    folder_.reset();  // the folder and its database go
}

bool HelperTables::ok() const { return folder_->ok(); }
bool HelperTables::active() { return runs > 0; }

std::unique_ptr<HelperTables> HelperTables::unlessActive() { return active() ? nullptr : std::make_unique<HelperTables>(); }

BatchAdd::~BatchAdd() {
    if (open_) rv::storage::rollbackTransaction();
}

namespace {
int (*rowAdd)() = nullptr;
}  // namespace

void setHelperRowAdd(int (*add)()) { rowAdd = add; }

int BatchAdd::add() {
    if (!open_) {
        rv::storage::Table* t = &table_.table();
        if (int rc = rv::storage::beginTransaction({t})) return rc;
        open_ = true;
    }
    if (int rc = rowAdd ? rowAdd() : table_.add()) return rc;
    return ++pending_ >= batch_ ? flush() : 0;
}

int BatchAdd::flush() {
    if (!open_) return 0;
    open_ = false;
    pending_ = 0;
    if (int rc = rv::storage::commitTransaction()) {
        rv::storage::rollbackTransaction();
        return rc;
    }
    return 0;
}

}  // namespace rvfakt
