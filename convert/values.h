#pragma once
// One field's value carried from an old record into a version 3 record of the same name: the same
// type unchanged, a whole number into a wider one, a REAL or a DECIMAL with places into fewer places
// (rounded half away from zero, told as a loss), a text into a longer text (padded), the assignment
// number's text into a number.

#include <string>

#include "runtime/storage/schema.h"

namespace rvconvert {

enum class Carried { Same, Lost, Refused };

// Writes `to` of `newRecord` from `from` of `oldRecord`. Lost: written, but the value changed
// (rounded): `note` tells from what to what. Refused: the value has no place in the new field (not a
// plain number, beyond the field's range): nothing written, `note` tells why.
Carried carryField(const rv::storage::FieldDef& from, const unsigned char* oldRecord, const rv::storage::FieldDef& to,
                   unsigned char* newRecord, std::string& note);

// The record's key as the log names a row: the fields of the table's primary key (else of its
// first unique key, else of its first key) with their values, a text between quotes and without
// its trailing blanks: `KATEGORI "Revisjon"`, `UTH_ID 3, KUNDENUMMER 10`. "" for a table without keys.
std::string keyText(const rv::storage::TableDef& def, const unsigned char* record);

}  // namespace rvconvert
