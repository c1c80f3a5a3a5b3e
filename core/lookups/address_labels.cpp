/*
 * Binds the caller's five strings to one label detail by reference, so they must stay alive and be
 * refilled before each print.
 */
#include "core/lookups/address_labels.h"

#include "runtime/report/report.h"

namespace rvlookup {

rv::report::Band& addressLabel(rv::report::Report& r, rv::String<40>& line1, rv::String<40>& line2, rv::String<40>& line3,
                               rv::String<40>& line4, rv::String<45>& postLine) {
    r.font({"Arial", 10}).area({-10, 115, 8260, 11552});
    // Three widths of 2500 take 7500 of the area's 8260, so a fourth label starts a new row.
    rv::report::Band& label = r.detail({198, 0, 2500, 1365}).across();
    label.font("Arial", 8);
    label.field(line1, "@s40", {52, 417, 2188, 208});
    label.field(line2, "@s40", {52, 573, 2188, 208});
    label.field(line3, "@s40", {52, 729, 2188, 208});
    label.field(line4, "@s40", {52, 885, 2188, 208});
    label.field(postLine, "@s45", {52, 1052, 2063, 208});
    return label;
}

}  // namespace rvlookup
