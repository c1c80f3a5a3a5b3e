#pragma once
// What a register hands the name register's windows about the record it shows: the conflict and
// duplicate search, and the new object made from the record. Every card and browse that offers
// them (an object, a customer, a contact, an employee, a counterparty) goes through here.

#include <string_view>

namespace rv::storage {
class Table;
}

namespace rvhandover {

// Runs KONFLIKT_SOK_VIS by name on this thread, handed the record in the buffer of the kind's
// table ("OB" Objekt, "AN" ANSKART, "KU" KUNKART, "KO" Kontakt, "MO" MOTPART): the kind in
// GLO:TMP_S2, the record's object and own number or id in GLO:TMP_ID and GLO:TMP_ID_2, its sort
// name, telephone, fax, mobile, organisation and person number, name and e-mail address in
// GLO:TMP_S10 ... GLO:TMP_S60 (blank where the kind has none; a counterparty's one number as both
// numbers). True only when the search ran to its end over all five tables: a read-only user, a
// table that could not be read or a build without the search answer false, and nothing may be
// stamped then. A form that works in an alias of the kind's table (an object in Objekt_relatert)
// names that buffer as `from`.
bool searchConflicts(std::string_view kind, rv::storage::Table* from = nullptr);

// The check recorded in the kind's buffer (or `into`, an alias of its table): KONFLIKT_AV the
// logged-in user, KONFLIKT_DATO today and KONFLIKT_KL the clock. A form stores them when it is
// saved.
void stampConflictCheck(std::string_view kind, rv::storage::Table* into = nullptr);
// A list's record: stamped as above, and those three fields alone written over the stored record
// (read by its key), so that another station's change since the list read it is kept; a failure
// is told.
void storeConflictCheck(std::string_view kind);

// The quick new-object form (FRMOBJEKT) on a thread of its own (stack `stack`), handed the kind of
// the record ("KU", "AN") and its number in GLO:TMP_S2 and GLO:TMP_ID as the thread starts.
void startNewObject(const char* kind, long own, int stack);

}  // namespace rvhandover
