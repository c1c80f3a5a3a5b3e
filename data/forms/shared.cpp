/*
 * Small helpers the forms share, mostly thin layers over the storage, message and window
 * libraries. The readers that fill a list share one pattern: empty the caller's vector, walk the
 * table in a key's order, and take RecordNotAvailable as the normal end, any other code as an
 * error told to the user. Employee data goes in two steps: readEmployees copies the records into
 * plain values, and employeeRows and employeeOf then work on that copy without touching the
 * table's buffer.
 */
#include "data/forms/shared.h"

#include <algorithm>
#include <filesystem>

#include "data/forms/fieldvalue.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvforms {

rv::Dec newGuid() { return rv::Dec::parse(rvint::SET_GUID()).value_or(rv::Dec(0)); }

rv::Dec newSecId() {
    std::string id = rvint::SET_SECID();
    // For an id of blanks alone, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    id.erase(id.find_last_not_of(' ') + 1);
    return rv::Dec::parse(id).value_or(rv::Dec(0));
}

// Any nonzero result from get takes the clearing path, so false means "not read" and does not tell
// a missing record from a failed read. The memos are emptied one by one, besides clearRecord.
bool readOrClear(rv::storage::Table& t, int key) {
    if (t.get(key) == 0) return true;
    t.clearRecord();
    for (size_t m = 0; m < t.def().memos.size(); ++m) t.memo(static_cast<int>(m)).clear();
    return false;
}

BrowseDecl keywordList(rv::storage::TableRef table, const char* key, const char* parentField, const char* wordField,
                       rv::Dec (*parent)(), void (*form)()) {
    BrowseDecl b(table);
    b.name = table.def().label;
    b.rows = 5;
    BrowseTab tab("", key, Locator::FirstChar, Stops::Fixed);
    tab.rangeField = parentField;
    tab.locatorField = wordField;
    // The function pointer is captured, not its result: the parent's id is asked for each time the
    // range value is needed, so it is the id at that moment.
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
    // With the error_code overloads a folder that cannot be read or set throws nothing. If the
    // first call fails, `before` is empty and no folder is put back.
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

rv::ui::Option& addChoices(rv::ui::Option& option, std::initializer_list<std::pair<const char*, const char*>> choices) {
    for (const auto& [caption, value] : choices) option.choice(caption, value);
    return option;
}

// After a read error the rows made before it stay in `rows`, so a caller must go by the result and
// not by whether the list is empty.
bool codeTableRows(const rv::storage::TableRef& table, int key, std::vector<rv::ui::DropRow>& rows,
                   const std::function<rv::ui::DropRow()>& row) {
    rows.clear();
    rv::storage::Table& t = table.table();
    t.set(key);
    int rc;
    while ((rc = t.next()) == 0) rows.push_back(row());
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, t.def().label);
    return false;
}

bool readEmployees(const rv::storage::TableRef& table, int key, const char* condition, bool byName,
                   std::vector<Employee>& out) {
    out.clear();
    rvint::TableUse use{table};
    if (!use.ok()) return false;  // told by the open
    rv::storage::Table& t = table.table();
    // The field positions are looked up by name once, before the walk, and used for every record.
    const auto& def = t.def();
    const int number = fieldIndex(def, "ANSATTNR"), name = fieldIndex(def, "ANSATTNAVN"),
              shortName = fieldIndex(def, "ANSKORTNVN"), active = fieldIndex(def, "ANSAKTIV");
    rv::storage::View view(t);
    view.order(key).where(condition ? condition : "");
    if (view.set() != 0) {
        rvint::STANDARDWARNING(36);
        return false;
    }
    int rc;
    while ((rc = view.next()) == 0)
        out.push_back({static_cast<long>(fieldNumber(t, number).toInt()), fieldText(t, name),
                       fieldText(t, shortName), fieldText(t, active) == "A"});
    // `rc` still holds the code that ended the walk, so closing the view first does not lose the
    // reason tested next.
    view.close();
    if (rc != rv::err::RecordNotAvailable) {
        rvint::STANDARDWARNING(35, def.label);
        return false;
    }
    // The sort is stable, so employees whose names compare equal stay in the key's order.
    if (byName)
        std::stable_sort(out.begin(), out.end(),
                         [](const Employee& a, const Employee& b) { return rv::collateUtf8(a.name, b.name, true) < 0; });
    return true;
}

std::vector<rv::ui::DropRow> employeeRows(const std::vector<Employee>& employees) {
    std::vector<rv::ui::DropRow> rows;
    for (const Employee& e : employees)
        rows.push_back({{e.name}, std::to_string(e.number), e.active ? rv::ui::kNoColor : kPassiveColour});
    return rows;
}

// The pointer goes into the caller's vector and holds only until that vector is changed or
// destroyed. With a repeated number the first entry wins.
const Employee* employeeOf(const std::vector<Employee>& employees, long number) {
    for (const Employee& e : employees)
        if (e.number == number) return &e;
    return nullptr;
}

// An object of 0 counts as none. With the register in use and a record present, object 0 hides
// `open` and shows `make`, and object 17 does the reverse.
void showObjectButtons(rv::ui::Control& open, rv::ui::Control& make, bool onRecord, const rv::Dec& object) {
    const bool objects = rvdb::GLO.Use_OBJ == 1 && onRecord;
    open.hide(!objects || object.isZero());
    make.hide(!objects || !object.isZero());
}

}  // namespace rvforms
