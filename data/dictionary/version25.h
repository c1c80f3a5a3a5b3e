#pragma once
// The old layouts of data folders of versions 2.4 and 2.5, generated from tables/version25.rvd as
// differences from the current tables: per current table with prefix P and disk name F, an old
// table with prefix P25 in the disk file F.25 (and the alias UTL_C over UTVLINJE.25), and per pair
// the fields of one name in both layouts, fixed when the program is built.

#include <span>
#include <string_view>

#include "data/dictionary/support.h"

namespace rvdb25 {

struct FieldMatch {
    int oldField;      // index into the old definition's fields
    int currentField;  // index into the current definition's fields
};

struct PairSpec {
    const char* current;  // the current table's label ("DOKFIL")
    int oldDefinition;    // index of the old definition (definition(i))
    int firstMatch, matchCount;
};

const std::span<const rvdb::TableSpec> tableSpecs();
const std::span<const rvdb::FieldSpec> fieldSpecs();
const std::span<const rvdb::KeySpec> keySpecs();
const std::span<const rvdb::MemoSpec> memoSpecs();
// The pairs in the order the old source gives them (the order of the conversion).
const std::span<const PairSpec> pairSpecs();
const std::span<const FieldMatch> fieldMatches();

// The i-th old definition (aliases after their table), built and registered on first use.
const rv::storage::TableDef& definition(int index);
int definitionCount();
const rv::storage::TableDef* findDefinition(std::string_view label);

}  // namespace rvdb25
