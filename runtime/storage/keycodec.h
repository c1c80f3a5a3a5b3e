#pragma once
// Key values as byte strings whose byte order (memcmp) is the key order.
//
// Each component is encoded from the record buffer and the encodings are concatenated:
//   numbers   8 bytes big-endian with the sign bit flipped (DECIMAL by its scaled integer, REAL by the
//             bit pattern that orders doubles);
//   text      trailing blanks dropped, then the Norwegian primary weights, 0, the upper-case bytes, 0,
//             and for case-sensitive keys the bytes themselves, 0 (bytes 0 and 1 escaped as 1 1 and
//             1 2) — the same order as collateAnsi. The upper-case bytes are left out when each is the
//             least of its weight's (the usual case: "ANDERS" and "anders" among the texts of their
//             weights; "É" among E's is not): those texts come first among the texts of their weights
//             in that order, and so does an empty part, whose 0 follows at once;
//   descending components have every byte of their encoding inverted.
// The encoding of a component never is a prefix of another, so components compare one by one.
// kCollationVersion changes whenever this encoding, the weight table or the type the values are
// stored as changes: stored keys of an older version must be rebuilt. Version 2 stores them on
// SQLite as integers or text (Statement::bindKey) and leaves out plain upper-case bytes; version 1
// stored blobs. On PostgreSQL version 3 keeps a number key as BIGINT (kPgCollationVersion), where
// version 2 kept every key as bytea.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/storage/schema.h"

namespace rv::storage {

inline constexpr int kCollationVersion = 2;
inline constexpr int kPgCollationVersion = 3;

// A key of one number (of any type and direction) always encodes to eight bytes, whose order is
// that of the integer numberKeyValue gives: both engines keep such keys as that integer
// (Statement::bindKey), so that their index searches compare integers, as they do for any number.
bool isNumberKey(const TableDef& def, const KeyDef& key);
// The integer of an encoded number key; a shorter value (the bound of a range) as the least eight
// bytes not below it, which are above and below the same keys. And back to the eight bytes.
int64_t numberKeyValue(std::string_view encoded);
// The integer a field of a whole-number type is keyed by (a DECIMAL by its units, as unpacked), into
// `value`; false for a real or a text. A key of that one field (ascending) is kept as this integer.
bool integralKeyValue(const FieldDef& f, const unsigned char* p, int64_t& value);
void numberKeyBytes(int64_t value, std::string& out);

// The key's value in the record buffer; the second form writes it into `out` (whose room is kept).
std::string encodeKey(const TableDef& def, const KeyDef& key, const unsigned char* record);
void encodeKey(const TableDef& def, const KeyDef& key, const unsigned char* record, std::string& out);
// A text field's part of a key (STRING or CSTRING at `p`, NOCASE as the key is) appended to `out`,
// ascending (a descending part is these bytes inverted), as encodeKey writes it.
void appendTextKeyPart(const FieldDef& f, const unsigned char* p, bool nocase, std::string& out);

}  // namespace rv::storage
