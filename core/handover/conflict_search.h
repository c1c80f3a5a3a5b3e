#pragma once
// What a register hands the name register's windows about the record it shows: the conflict and
// duplicate search, and the new object made from the record. Every card and browse that offers
// them (a customer, a contact, an employee) goes through here.

#include <string>

#include "runtime/base/decimal.h"

namespace rv::storage {
class Table;
}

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

// A list's stamp of the search: the record in `t`'s buffer gets <prefix>:KONFLIKT_AV the user,
// _DATO today and _KL the clock, and those three fields alone are written over the stored record
// (read by `key`), so that another station's change since the list read it is kept; a failure is
// told.
void stampConflictSearch(rv::storage::Table& t, int key, const char* prefix);

// The quick new-object form (FRMOBJEKT) on a thread of its own (stack `stack`), handed the kind of
// the record ("KU", "AN") and its number in GLO:TMP_S2 and GLO:TMP_ID as the thread starts.
void startNewObject(const char* kind, long own, int stack);

}  // namespace rvhandover
