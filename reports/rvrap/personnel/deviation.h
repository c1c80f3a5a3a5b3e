#pragma once
// RAPAVVIK_PERSON, the person window's "Avvik sats": per employee of AnsattnrFra..AnsattnrTil (at
// level 1 the user alone) his lines of the year Aar in PeriodeFra..PeriodeTil, every customer's
// (customer 0 too), read by TRA:KEY_L13 from the year and the employee, through the deviation
// rules (kit/deviation.h), a thin line above each person's line. A person's line prints when it
// deviates or has hours.

namespace rvrap {

void RAPAVVIK_PERSON();

}  // namespace rvrap
