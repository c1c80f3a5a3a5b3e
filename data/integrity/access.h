#pragma once
// Who may open a customer or an assignment. An office can close one to all but its responsible
// employee and the persons on its access list (KunUser for a customer, OpdUser for an assignment);
// an empty list closes nothing, and the access level of the login opens nothing more. Every way to
// a customer or an assignment applies it, so that a user sees, picks, registers on and prints only
// what he may open:
// - a window that shows or writes one record's own data asks mayOpen (openOrTell) before it reads or
//   writes anything (the customer card, the assignment form, the access lists themselves, a number
//   typed into an entry);
// - every list, picker, report run and walk over KUNKART or OPPDRAG reads through openableByUser, a
//   condition of its view that the database answers with the list in the same query (a browse
//   declares it: BrowseDecl::openable); never a walk that asks mayOpen of each record.
//
// The lists, the owner and the firm record are read on tables of their own, so that the caller's
// buffers, current records and walks of KunUser, OpdUser, KUNKART, OPPDRAG and Opplysn stay as they
// were (the access list's form asks with the entry it edits in the buffer).

#include <string>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/storage/table.h"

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
std::string restrictedText(AccessOwner owner);

// mayOpen for the logged-in user of the owner as stored now, with its stored responsible; an owner
// that is not stored (none, or one being made) opens.
bool userMayOpenStored(AccessOwner owner, const rv::Dec& number);

// A condition of a view with its bound values, in the order of its '?'.
struct Condition {
    std::string sql;
    std::vector<rv::storage::SqlValue> params;
};
// Both conditions ("(a) AND (b)"); an empty one adds nothing.
Condition allOf(Condition a, Condition b);

// The records of a view over customers (KUNKART or an alias of it) or assignments (OPPDRAG or an
// alias) that `employee` may open, by mayOpen's rule, as a condition over the view's primary
// `primary` (open): the responsible's column, or no entry of the record on its list, or one of the
// employee. Without a list table at all every record is open; a list table that cannot be read
// opens only what the employee is responsible for.
Condition openableBy(AccessOwner owner, const rv::storage::Table& primary, long employee);
// openableBy for the logged-in user (GLO:LogAns).
Condition openableByUser(AccessOwner owner, const rv::storage::Table& primary);

// The same for a view whose records name an owner in a field of theirs (`numberField`: a
// counterparty's or a party's assignment) instead of being one: the database reads the owner
// from its table (KUNKART, OPPDRAG) inside the same query, so the responsible is the owner's
// stored one. A record whose owner is not stored stays, as userMayOpenStored opens it.
Condition openableBy(AccessOwner owner, const rv::storage::Table& primary, long employee, int numberField);
Condition openableByUser(AccessOwner owner, const rv::storage::Table& primary, int numberField);
// A record that names an assignment and a customer: its assignment decides when that is stored,
// else its customer (a row of an object's occurrences).
Condition assignmentOrCustomerOpenableByUser(const rv::storage::Table& primary, int assignmentField, int customerField);

// The walks of a table limited to a condition (Table::setFilter) while this lives, so that a walk
// of many records keeps only the openable ones; removed again at its end. ok() is false when the
// database refused the condition (the walk then reads nothing it should not: see Table::setFilter).
class WalkOnly {
public:
    WalkOnly(rv::storage::Table& table, Condition condition);
    ~WalkOnly();
    WalkOnly(const WalkOnly&) = delete;
    WalkOnly& operator=(const WalkOnly&) = delete;
    bool ok() const { return rc_ == 0; }

private:
    rv::storage::Table& table_;
    int rc_;
};

// The owner's responsible employee as stored now; false when no such customer or assignment is
// stored (a new assignment being made).
bool storedResponsible(AccessOwner owner, const rv::Dec& number, long& responsible);

// The firm record, as stored now, lets only the owner's responsible employee change its access list
// (OPL:ENDRE_ANSV_KUN or OPL:ENDRE_ANSV_OPP "1").
bool onlyResponsibleChangesAccess(AccessOwner owner);

}  // namespace rvint
