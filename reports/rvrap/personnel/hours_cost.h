#pragma once
// Hours and cost per person per period ("Timer/kost. pr. person pr. periode/dato"): DANN_TTRA
// copies the year's time lines (Aar, PeriodeFra..PeriodeTil, AnsattnrFra..AnsattnrTil,
// KundenrFra..KundenrTil, the dates while "Utvalg fra/til dato" is ticked; never an expense line)
// into the run's own TMP_TRA, its rows numbered 1, 2, ... within the run, and RAPTIMERKOST prints
// it per person, period, assignment and activity. The table lives in the run's own folder and is
// gone after every outcome. A build that is stopped ("Avbryt") or fails on a row says so and
// prints nothing: a part of the basis would print as if it were whole.

namespace rvrap {

// Builds and, when the basis is whole, prints RAPTIMERKOST; the work table is the caller's run's
// (kit::WorkTables) or, called on its own, one of its own for the build and the report.
void DANN_TTRA();
void RAPTIMERKOST();

}  // namespace rvrap
