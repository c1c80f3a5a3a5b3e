#pragma once
// Who may open a customer or an assignment. An office can close one to all but its responsible
// employee and the persons on its access list (KunUser for a customer, OpdUser for an assignment);
// an empty list closes nothing. Every window that shows or writes a customer's or an assignment's
// own data asks this before it reads or writes anything (the customer card, the assignment form,
// the access lists themselves).
//
// The lists, the owner and the firm record are read on tables of their own, so that the caller's
// buffers, current records and walks of KunUser, OpdUser, KUNKART, OPPDRAG and Opplysn stay as they
// were (the access list's form asks with the entry it edits in the buffer).

#include <string>

#include "runtime/base/decimal.h"

namespace rvint {

enum class AccessOwner { Customer, Assignment };

// The office's term for the owner (GLO:Bekunde, GLO:Beoppdrag) as captions show it: clipped,
// without its hot key.
std::string termOf(AccessOwner owner);

// Whether `employee` may open the owner numbered `number`, whose responsible employee is
// `responsible`: the responsible may, and everybody may while the owner's list is empty; otherwise
// only the persons on the list. A list that cannot be read opens nothing.
bool mayOpen(AccessOwner owner, const rv::Dec& number, long responsible, long employee);

// mayOpen for the logged-in user (GLO:LogAns); when not, told so: " Tilgang til " followed by the
// office's term for customer or assignment and " er begrenset" ("MERK").
bool openOrTell(AccessOwner owner, const rv::Dec& number, long responsible);
void tellRestricted(AccessOwner owner);

// The owner's responsible employee as stored now; false when no such customer or assignment is
// stored (a new assignment being made).
bool storedResponsible(AccessOwner owner, const rv::Dec& number, long& responsible);

// The firm record, as stored now, lets only the owner's responsible employee change its access list
// (OPL:ENDRE_ANSV_KUN or OPL:ENDRE_ANSV_OPP "1").
bool onlyResponsibleChangesAccess(AccessOwner owner);

}  // namespace rvint
