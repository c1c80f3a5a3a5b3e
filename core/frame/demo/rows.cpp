/*
 * Writes and changes the demo's records through callbacks that work on the table's current record.
 * Each helper opens the table, creating it when it won't open, and closes it afterwards. A failed
 * add or put doesn't stop the run but leaves the table's label and return code in one list shared
 * through faults().
 */
#include "core/frame/demo/rows.h"

#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"

namespace rvframe::demo {

namespace {

void check(const rv::storage::TableRef& t, int rc) {
    if (rc != 0) faults().push_back(t.def().label + ": " + std::to_string(rc));
}

}  // namespace

void openCreating(const rv::storage::TableRef& t) {
    if (t.open() != 0) {
        t.create();
        t.open();
    }
}

void addRecord(const rv::storage::TableRef& t, const std::function<void()>& fill) {
    openCreating(t);
    t.clearRecord();
    fill();
    check(t, t.add());
    t.close();
}

void changeRecord(const rv::storage::TableRef& t, int key, const std::function<void()>& find, const std::function<void()>& change) {
    openCreating(t);
    t.clearRecord();
    find();
    // Without a matching record the change is skipped and no fault is noted.
    if (t.get(key) == 0) {
        change();
        check(t, t.put());
    }
    rv::clearError();
    t.close();
}

void changeEach(const rv::storage::TableRef& t, const std::function<bool()>& change) {
    openCreating(t);
    t.table().set(rv::storage::kRecordOrder);
    while (t.table().next() == 0)
        if (change()) check(t, t.put());
    // The loop ends on a nonzero code from next, so the error state is reset.
    rv::clearError();
    t.close();
}

void changeFirm(const std::function<void()>& change) {
    using namespace rvdb;
    changeRecord(Opplysn, Opplysn_Fields::Nr_Key, [] { OPL.NR = "1"; }, change);
}

std::vector<std::string>& faults() {
    static std::vector<std::string> list;
    return list;
}

}  // namespace rvframe::demo
