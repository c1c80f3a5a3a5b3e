/*
 * Ties a list's owner filter and its option control to one shared choice variable.
 */
#include "core/lookups/selection_heads.h"

#include <cstdint>
#include <vector>

#include "data/forms/browse.h"
#include "rvdb/globals.h"
#include "runtime/ui/control.h"

namespace rvlookup {

using namespace rvdb;

void ownOrAllCondition(rvforms::BrowseDecl& b, const rv::String<1>& choice) {
    b.where = "(? = 'A' OR \"ANSATTNR\" = ?)";
    // The choice is captured by reference, so the variable must outlive the declaration. The
    // values follow the order of the question marks.
    b.whereParams = [&choice] {
        return std::vector<rv::storage::SqlValue>{choice.clip(), int64_t{int32_t(GLO.LogAns)}};
    };
    b.emptyWithoutCondition = true;
}

rv::ui::Option& ownOrAllChoice(rv::ui::Container& where, rv::String<1>& choice) {
    rv::ui::Option& o = where.option("Vis", choice);
    o.choice("Egne", "E");
    o.choice("Alle", "A");
    return o;
}

}  // namespace rvlookup
