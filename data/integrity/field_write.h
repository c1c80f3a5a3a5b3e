#pragma once
// A few fields of a record written alone over the record as it is stored now: a stamp (who ran the
// conflict search, when) or a link (the record's object) that must not carry the rest of a buffer
// read earlier back over another station's later change.

#include <initializer_list>
#include <string_view>

#include "runtime/storage/table.h"

namespace rvint {

// In one write transaction over `table`: the record whose `key` value the buffer holds is read as
// stored now, the named fields ("KUN:KONFLIKT_AV" or "KONFLIKT_AV") take the buffer's values, and
// the record is written. 0: written, the buffer holds the stored record with those fields. Else
// nothing is written, the buffer is as it was, and (when `tell`) the failure has been told after the
// rollback (message 15 naming the table): the record is gone, or another station holds it.
int writeFieldsOver(rv::storage::Table& table, int key, std::initializer_list<std::string_view> fields, bool tell = true);

}  // namespace rvint
