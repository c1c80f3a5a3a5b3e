#pragma once
// The address label of the system's label reports: three across an A4 page, a name, three
// address lines and the postcode with the place, in the label's places.
//
//   Report r;
//   Band& label = addressLabel(r, name, address1, address2, address3, postLine);
//   ... for each record: fill the five, then r.print(label)

#include "runtime/base/strings.h"

namespace rv::report {
class Band;
class Report;
}  // namespace rv::report

namespace rvlookup {

// Sets the report's area and font (Arial 10) and declares its label detail (Arial 8, beside each
// other while the row fits): lines 1 to 4 of 40 characters, the postcode line of 45.
rv::report::Band& addressLabel(rv::report::Report& r, rv::String<40>& line1, rv::String<40>& line2, rv::String<40>& line3,
                               rv::String<40>& line4, rv::String<45>& postLine);

}  // namespace rvlookup
