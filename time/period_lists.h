#pragma once
// The declarations of the lists of time.

namespace rvforms {
struct BrowseDecl;
}

namespace rvtime {

// TBLTIMERPERIODE (false) or TBLUTLEGGPERIODE (true) before the run gives it its period.
const rvforms::BrowseDecl& periodListDecl(bool expenses);
// TBLTIMERDAG before the run gives it its day.
const rvforms::BrowseDecl& dayListDecl();

}  // namespace rvtime
