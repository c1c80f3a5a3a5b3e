#include "data/forms/shared.h"

#include <filesystem>

#include "data/integrity/helpers.h"
#include "runtime/ui/backend.h"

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

std::optional<std::string> chooseFileOrFolder(const std::string& current, const char* filter, bool folder, const char* title) {
    rv::ui::FileRequest r;
    r.title = title ? title : folder ? "Velg mappe" : "Velg fil";
    r.filters = filter ? filter : "";
    r.folderOnly = folder;
    if (folder) r.folder = current;
    else r.file = current;
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    auto chosen = rv::ui::chooseFile(r);
    if (!before.empty()) std::filesystem::current_path(before, ec);
    if (chosen && folder) *chosen = withBackslash(*chosen);
    return chosen;
}

std::string withBackslash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

}  // namespace rvforms
