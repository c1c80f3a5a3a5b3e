#pragma once
// Hours of two period intervals compared ("-- Rapport for sammenligning av timer i to
// periodeintervaller --"): DANN_HJPRAPP6 reads the customers of the responsible persons
// KunAnsvnrFra..KunAnsvnrTil and their time lines of activities Artnr..ARTNRTIL in interval 1
// (AarFra, PeriodeFra..PeriodeTil) and interval 2 (AarTil, PERIODEFRA1..PERIODETIL1) into the
// run's own HjpRapp6 under the builder window; RAPPERIODESAMMENLIGNING prints the hours per
// responsible person, customer and activity with the second interval as a percentage of the first.
// The table is the run's own (kit::WorkTables): two windows of one user, or two stations, each
// build their own. A read error while building is told, and GlobalResponse 2 then keeps the report
// from printing a short basis as whole.

namespace rvrap {

void DANN_HJPRAPP6();
void RAPPERIODESAMMENLIGNING();

}  // namespace rvrap
