/*
 * Lookups by index and by label share one definition set, made from the four spec spans.
 */
#include "data/dictionary/version25.h"

namespace rvdb25 {
namespace {

const rvdb::DefinitionSet& all() {
    static const rvdb::DefinitionSet d(tableSpecs(), fieldSpecs(), keySpecs(), memoSpecs());
    return d;
}

}  // namespace

const rv::storage::TableDef& definition(int index) { return all().at(index); }
// Counts the specs themselves, so asking does not build the set.
int definitionCount() { return static_cast<int>(tableSpecs().size()); }
const rv::storage::TableDef* findDefinition(std::string_view label) { return all().find(label); }

}  // namespace rvdb25
