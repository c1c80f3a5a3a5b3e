#pragma once
// The program-wide values the browse and stored-definition tests run with: the program's procedures
// registered, the selection's start values for today with the office's words "Klient" and "Sak",
// and user 12 logged in (the owner of "Egne", the user the access lists ask about).

#include "reports/rvrap/register.h"
#include "reports/rvrap/selection/selection.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"

namespace rvrap::testing {

inline void useTestSelection() {
    registerProcedures();
    Selection s = startValues(rv::today());
    s.BEKUNDE = "Klient";
    s.BEOPPDRAG = "Sak";
    s.BRUKERNR = 12;
    RAP = s;
    rvdb::GLO.LogAns = 12;
}

}  // namespace rvrap::testing
