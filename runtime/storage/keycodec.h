#pragma once
// Key values as byte strings whose byte order (memcmp) is the key order.
//
// Each component is encoded from the record buffer and the encodings are concatenated:
//   numbers   8 bytes big-endian with the sign bit flipped (DECIMAL by its scaled integer, REAL by the
//             bit pattern that orders doubles);
//   text      trailing blanks dropped, then the Norwegian primary weights, 0, the upper-case bytes, 0,
//             and for case-sensitive keys the bytes themselves, 0 (bytes 0 and 1 escaped as 1 1 and
//             1 2) — the same order as collateAnsi;
//   descending components have every byte of their encoding inverted.
// The encoding of a component never is a prefix of another, so components compare one by one.
// kCollationVersion changes whenever this encoding or the weight table changes: stored keys of an
// older version must be rebuilt.

#include <string>

#include "runtime/storage/schema.h"

namespace rv::storage {

inline constexpr int kCollationVersion = 1;

// The key's value in the record buffer; the second form writes it into `out` (whose room is kept).
std::string encodeKey(const TableDef& def, const KeyDef& key, const unsigned char* record);
void encodeKey(const TableDef& def, const KeyDef& key, const unsigned char* record, std::string& out);

}  // namespace rv::storage
