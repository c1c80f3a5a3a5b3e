#pragma once
// What the registers share beside the browse list and the form: new ids, a related record read or
// cleared, the list of a record's keywords, and the file or folder dialog of a "..." button.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/forms/browse.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/tableref.h"

namespace rvforms {

// A fresh id of the SET_GUID form, as a number.
rv::Dec newGuid();
// One of the SET_SECID form (days and seconds, the code tables' ids), as a number.
rv::Dec newSecId();

// Reads the record of `key` whose key fields the buffer holds; clears the record (and its memos)
// when there is none, so that what it shows is blank; true when it was found.
bool readOrClear(rv::storage::Table& table, int key);
inline bool readOrClear(const rv::storage::TableRef& table, int key) { return readOrClear(table.table(), key); }

// The keywords of one parent record (a CV detail's, a course's): `table` limited to `parentField`
// equal to the id that `parent` gives, in the order of `key` (the parent's field, then the word),
// showing `wordField`; added with `form` and deleted with it, never changed in place.
BrowseDecl keywordList(rv::storage::TableRef table, const char* key, const char* parentField, const char* wordField,
                       rv::Dec (*parent)(), void (*form)());

// The dialog of a "..." button beside a file or folder entry: "Velg fil" (starting at the file
// `current`, with the filter when one is given) or "Velg mappe" (starting in the folder `current`),
// or the title given; the chosen name, a folder with its closing "\\" (as every folder setting is
// kept, joined to file names with nothing between), or nothing when the dialog was cancelled. The
// process's current folder stays as it was.
std::optional<std::string> chooseFileOrFolder(const std::string& current, const char* filter, bool folder,
                                              const char* title = nullptr);

// A folder's name ending in "\\" (an empty name stays empty).
std::string withBackslash(std::string folder);

// The pair of buttons of a list's row that open the record's object ("&Objekt") or make one
// ("N&ytt objekt"): one of them shown while the page has a record and the office uses the name
// register (GLO:Use_OBJ 1), as the record has an object or not; neither otherwise.
void showObjectButtons(rv::ui::Control& open, rv::ui::Control& make, bool onRecord, const rv::Dec& object);

// The choices of an option group, each caption with the value it stores.
rv::ui::Option& addChoices(rv::ui::Option& option, std::initializer_list<std::pair<const char*, const char*>> choices);

inline constexpr int kPassiveColour = 0xFF0000;  // red: an employee who is no longer active

struct Employee {
    long number = 0;
    std::string name, shortName;  // UTF-8
    bool active = false;
};

// The employees of `table` (ANSKART or Tansatt, one layout) that `condition` keeps, in `key`'s
// order, sorted by name when asked; false after a read error (message 35 naming the table).
bool readEmployees(const rv::storage::TableRef& table, int key, const char* condition, bool byName,
                   std::vector<Employee>& out);
// A code table's rows for a drop list (the rows before are dropped), in `key`'s order, each made by
// `row` from the record in the buffer; false after a read error (message 35 naming the table). The
// table is open.
bool codeTableRows(const rv::storage::TableRef& table, int key, std::vector<rv::ui::DropRow>& rows,
                   const std::function<rv::ui::DropRow()>& row);

// Their rows for a drop list: the name, the number as the value, red for one who is not active.
std::vector<rv::ui::DropRow> employeeRows(const std::vector<Employee>& employees);
// The employee of that number among them, or nullptr.
const Employee* employeeOf(const std::vector<Employee>& employees, long number);

}  // namespace rvforms
