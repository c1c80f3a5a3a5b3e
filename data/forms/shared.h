#pragma once
// What the registers share beside the browse list and the form: new ids, a related record read or
// cleared, the list of a record's keywords, and the file or folder dialog of a "..." button.

#include <optional>
#include <string>

#include "data/forms/browse.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/tableref.h"

namespace rvforms {

// A fresh id of the SET_GUID form, as a number.
rv::Dec newGuid();

// Reads the record of `key` whose key fields the buffer holds; clears the record (and its memos)
// when there is none, so that what it shows is blank.
void readOrClear(rv::storage::Table& table, int key);
inline void readOrClear(const rv::storage::TableRef& table, int key) { readOrClear(table.table(), key); }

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

}  // namespace rvforms
