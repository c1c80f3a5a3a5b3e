#include "data/forms/shared.h"

#include "data/integrity/helpers.h"

namespace rvforms {

rv::Dec newGuid() { return rv::Dec::parse(rvint::SET_GUID()).value_or(rv::Dec(0)); }

void readOrClear(rv::storage::Table& t, int key) {
    if (t.get(key) == 0) return;
    t.clearRecord();
    for (size_t m = 0; m < t.def().memos.size(); ++m) t.memo(static_cast<int>(m)).clear();
}

BrowseDecl keywordList(rv::storage::TableRef table, const char* key, const char* parentField, const char* wordField,
                       rv::Dec (*parent)(), void (*form)()) {
    BrowseDecl b(table);
    b.name = table.def().label;
    b.rows = 5;
    BrowseTab tab("", key, Locator::FirstChar, Stops::Fixed);
    tab.rangeField = parentField;
    tab.locatorField = wordField;
    tab.rangeValue = [parent] { return parent().toString(); };
    b.tabs = {tab};
    b.columns = {{wordField, "Stikkord", "@s30"}};
    b.noSelect = true;
    b.change = false;
    b.newCaption = "";
    b.deleteCaption = "";
    b.newIcon = "~newx.ico";
    b.deleteIcon = "~deletex.ico";
    b.form = form;
    return b;
}

}  // namespace rvforms
