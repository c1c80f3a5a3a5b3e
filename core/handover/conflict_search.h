#pragma once
// The conflict and duplicate search, handed the record it searches from: every card that offers
// the search (a customer, a contact, an employee) goes through here.

#include <string>

#include "runtime/base/decimal.h"

namespace rvhandover {

// The kind of the record ("KU" a customer, "KO" a contact, "AN" an employee), its object, its own
// number or id, and its values (a blank one is not searched for).
struct ConflictHandOver {
    const char* kind;
    rv::Dec object, own;
    std::string sort, phone, fax, mobile, orgNo, personNo, name, email;
};
// Fills the scratch globals and runs KONFLIKT_SOK_VIS by name on this thread; true when it ran.
bool searchConflicts(const ConflictHandOver& h);

}  // namespace rvhandover
