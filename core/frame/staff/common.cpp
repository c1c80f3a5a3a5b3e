/*
 * Builds new ids, blanks a buffer when its record cannot be read, and declares a keyword list
 * limited to one parent.
 */
#include "core/frame/staff/common.h"

#include "core/frame/staff/staff.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"

namespace rvframe::staff {

// Text that does not parse as a number gives 0.
rv::Dec newGuid() { return rv::Dec::parse(rvint::SET_GUID()).value_or(rv::Dec(0)); }

void readOrClear(const rv::storage::TableRef& table, int key) {
    rv::storage::Table& t = table.table();
    if (t.get(key) == 0) return;
    t.clearRecord();
    // The memos are emptied one by one along with the record, so no earlier record's text remains.
    for (size_t m = 0; m < t.def().memos.size(); ++m) t.memo(static_cast<int>(m)).clear();
}

rvforms::BrowseDecl keywordList(const char* key, const char* parentField, rv::Dec (*parent)()) {
    using namespace rvforms;
    BrowseDecl b(rvdb::STICV);
    b.name = "STICV";
    b.rows = 5;
    BrowseTab tab("", key, Locator::FirstChar, Stops::Fixed);
    tab.rangeField = parentField;
    tab.locatorField = "STC:STIKKORD";
    // The parent id is fetched on each call, so one declaration can serve whichever parent is
    // current.
    tab.rangeValue = [parent] { return parent().toString(); };
    b.tabs = {tab};
    b.columns = {{"STC:STIKKORD", "Stikkord", "@s30"}};
    b.noSelect = true;
    b.change = false;
    b.newCaption = "";
    b.deleteCaption = "";
    b.newIcon = "~newx.ico";
    b.deleteIcon = "~deletex.ico";
    b.form = UPD_STC;
    return b;
}

}  // namespace rvframe::staff
