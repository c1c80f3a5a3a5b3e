#pragma once
// What the registers of this folder share: new ids, and the keyword list that the course form and the CV detail form both show.

#include <string>

#include "data/forms/browse.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/tableref.h"

namespace rvframe::staff {

// A fresh id of the SET_GUID form, as a number.
rv::Dec newGuid();

// Reads the record of `key` whose key fields the buffer holds; clears the record (and its memos)
// when there is none, so that what it shows is blank.
void readOrClear(const rv::storage::TableRef& table, int key);

// The keywords of a CV detail or a course: STICV limited to `parentField` (STC:CVD_ID or
// STC:KUR_ID) equal to the parent id that `parent` gives, through `key`, in keyword order; added
// with UPD_STC and deleted with it, never changed in place.
rvforms::BrowseDecl keywordList(const char* key, const char* parentField, rv::Dec (*parent)());

}  // namespace rvframe::staff
