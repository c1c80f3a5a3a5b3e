#pragma once
// The free fields of an object of the name register. Their values are kept in five tables by kind
// of value, one row per object and field, and only while the field has a value: Objfld1, Objfld10,
// Objfld20 and Objfld40 (texts of up to 1, 10, 20 and 40 characters, kinds "1" … "40") and ObjfldN
// (whole numbers, kind "N").
//
// The functions take and give the fields as values. GETOBFQ and UPDATEOBFQ keep the old hand-over
// through the process-wide queue GLO.OBFQ for their callers; a caller fills or reads the queue and
// calls them in one sequence on its thread.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvlookup {

struct FreeField {
    rv::Dec id;         // the row's id (a temporary one for a built-in field without a row)
    rv::Dec objectId;
    std::string kind;   // "1", "10", "20", "40" or "N": the table that holds it
    long fieldId = 0;
    std::string value;  // a number as its digits; blank for none
};

// The 30 built-in free fields (kind and field id), in the order their blank entries are added.
struct BuiltInField {
    const char* kind;
    long fieldId;
};
const std::vector<BuiltInField>& builtInFreeFields();

// The object's stored fields, table by table (Objfld1, Objfld10, Objfld20, Objfld40, ObjfldN) and by
// field id within a table, then a blank entry for each built-in field that has none (the field id
// alone decides), with consecutive temporary ids. Object 0 reads no table.
std::vector<FreeField> objectFreeFields(const rv::Dec& objectId);

// Stores every field under `objectId` (the entries' own id and object are not used), by its kind:
// an entry of another kind is passed over. A text value replaces the row's value (cut to the
// table's width) or adds a row with a fresh id; a blank text, or a number that reads as 0, deletes
// the row. One transaction: 0 stored; 1 nothing stored (the failure told after the rollback).
int storeFreeFields(const rv::Dec& objectId, const std::vector<FreeField>& fields);

// The same writes inside the caller's transaction (a record saved with its fields), telling
// nothing: 0, or the first failure's error code for the caller to roll back and tell.
int writeFreeFields(const rv::Dec& objectId, const std::vector<FreeField>& fields);

// GLO.OBFQ replaced by objectFreeFields of the object id (a text, as OBJ:ID gives it).
void GETOBFQ(std::string_view objectId);
// Every entry of GLO.OBFQ stored by storeFreeFields; the queue is left empty whatever happened.
void UPDATEOBFQ(std::string_view objectId);

}  // namespace rvlookup
