#pragma once
// Internal to the document registers: a record read by key values, and a walk over the records of
// a key that share its leading values.

#include "data/integrity/messages.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableref.h"

namespace rvdocuments {

// The record of `key` whose key fields `fill` puts in the cleared buffer; false, with the buffer
// cleared (blank values), when there is none.
template <class Fill>
bool readBy(const rv::storage::TableRef& table, int key, Fill fill) {
    rv::storage::Table& t = table.table();
    t.clearRecord();
    fill();
    if (t.get(key) == 0) return true;
    t.clearRecord();
    return false;
}

// Walks `table` in the order of `key` from the values `fill` puts in the cleared buffer (nothing:
// from the start) while `same` holds, calling `each` with each record in the buffer. False after
// message 35 naming `name` when a read fails.
template <class Fill, class Same, class Each>
bool walkFrom(const rv::storage::TableRef& table, int key, Fill fill, Same same, Each each, const char* name) {
    rv::storage::Table& t = table.table();
    t.clearRecord();
    fill();
    t.setFrom(key);
    int rc;
    while ((rc = t.next()) == 0 && same()) each();
    if (rc == 0 || rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, name);
    return false;
}
template <class Each>
bool walkAll(const rv::storage::TableRef& table, int key, Each each, const char* name) {
    rv::storage::Table& t = table.table();
    t.set(key);
    int rc;
    while ((rc = t.next()) == 0) each();
    if (rc == rv::err::RecordNotAvailable) return true;
    rvint::STANDARDWARNING(35, name);
    return false;
}

}  // namespace rvdocuments
