/*
 * Answers who may open a customer or an assignment in two forms: mayOpen decides for one record by
 * looking up its access list, and openableBy states the same rule as SQL for the rows of a view.
 * Both read the list through Reader, which opens a table of its own. A Condition has two special
 * values: empty sql limits nothing, and 1=0 shows nothing. The values in params follow the order
 * of the question marks, so code that joins conditions has to join both alike.
 */
#include "data/integrity/access.h"

#include <string>

#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvint {

namespace {

using rv::storage::Table;

// A table of its own for one look-up: opened for reading and closed again, so that the thread's
// table of the same definition keeps its buffer, current record and walk. A table that does not
// exist yet holds nothing.
class Reader {
public:
    explicit Reader(const rv::storage::TableRef& t) : table_(t.def()), rc_(table_.open()) {
        // A missing table is an expected case that missing() reports, so its error is not left
        // behind for the caller.
        if (missing()) rv::clearError();
    }
    ~Reader() {
        if (rc_ == 0) table_.close();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool missing() const { return rc_ == rv::err::FileNotFound; }
    bool ok() const { return rc_ == 0; }
    template <class Fields>
    Fields& rec() {
        // Lays Fields over the raw record buffer, so Fields must be the layout of the table this
        // Reader was made for.
        return *reinterpret_cast<Fields*>(table_.record());
    }
    Table& table() { return table_; }

private:
    // Must stay declared before rc_: members are initialized in this order, and rc_ takes the
    // result of opening table_.
    Table table_;
    int rc_;
};

// Reads the record whose key fields `set` puts into the cleared buffer: 0, 35 when there is none,
// else the error.
template <class Fields, class Set>
int lookUp(Reader& r, int key, Set set) {
    // A missing table counts as having no such record, while one that cannot be opened is an
    // error; listAdmits admits on the first and refuses on the second.
    if (r.missing()) return rv::err::RecordNotFound;
    if (!r.ok()) return rv::err::FileNotOpen;
    // Also removes what an earlier look-up by the same Reader left, so the second one in
    // listAdmits has to set the owner again.
    r.table().clearRecord();
    set(r.rec<Fields>());
    return r.table().get(key);
}

// Whether the list has an entry of the owner, and one of the owner and the person: 0 found, 35 not.
template <class Fields>
bool listAdmits(const rv::storage::TableRef& list, int ownerKey, int bothKey, const rv::Dec& number, long person) {
    using namespace rvdb;
    Reader r(list);
    auto ofOwner = [&](Fields& f) {
        if constexpr (requires { f.KUNDE; }) f.KUNDE = static_cast<int32_t>(number.toInt());
        else f.OPPDRAG = number;
    };
    // First whether the list has an entry for the owner, then whether it has one for the person.
    // With entries for 7 and 9, employee 8 gets past the first look-up and fails the second, so
    // the answer is false; with no entries the first alone answers true.
    const int any = lookUp<Fields>(r, ownerKey, ofOwner);
    if (any == rv::err::RecordNotFound) return true;  // no list: open to all
    if (any != 0) return false;
    return lookUp<Fields>(r, bothKey, [&](Fields& f) {
               ofOwner(f);
               f.PERSON = static_cast<int32_t>(person);
           }) == 0;
}

}  // namespace

std::string termOf(AccessOwner owner) {
    return rv::shownTerm(owner == AccessOwner::Customer ? rvdb::GLO.Bekunde : rvdb::GLO.Beoppdrag);
}

bool mayOpen(AccessOwner owner, const rv::Dec& number, long responsible, long employee) {
    using namespace rvdb;
    // Comes before the list is read: the responsible gets in without being on it, even when it
    // cannot be read.
    if (responsible == employee) return true;
    if (owner == AccessOwner::Customer)
        return listAdmits<KunUser_Fields>(KunUser, KunUser_Fields::Key_Kun, KunUser_Fields::Key_Kombi, number, employee);
    return listAdmits<OpdUser_Fields>(OpdUser, OpdUser_Fields::Key_Opp, OpdUser_Fields::Key_Kombi, number, employee);
}

std::string restrictedText(AccessOwner owner) { return " Tilgang til " + termOf(owner) + " er begrenset"; }

void tellRestricted(AccessOwner owner) { rv::ui::message(restrictedText(owner), "MERK", rv::ui::Icon::Information); }

bool userMayOpenStored(AccessOwner owner, const rv::Dec& number) {
    long responsible = 0;
    return !storedResponsible(owner, number, responsible) || mayOpen(owner, number, responsible, rvdb::GLO.LogAns);
}

bool openOrTell(AccessOwner owner, const rv::Dec& number, long responsible) {
    if (mayOpen(owner, number, responsible, rvdb::GLO.LogAns)) return true;
    tellRestricted(owner);
    return false;
}

Condition allOf(Condition a, Condition b) {
    if (a.sql.empty()) return b;
    if (b.sql.empty()) return a;
    // The parentheses keep an OR inside either condition from mixing with the AND. The values of a
    // go before those of b, as its question marks do.
    a.sql = "(" + a.sql + ") AND (" + b.sql + ")";
    a.params.insert(a.params.end(), b.params.begin(), b.params.end());
    return a;
}

Condition openableBy(AccessOwner owner, const rv::storage::Table& primary, long employee) {
    using namespace rvdb;
    const bool customer = owner == AccessOwner::Customer;
    const auto& def = primary.def();
    const int responsible = def.fieldIndex(customer ? "KUNANSVAR" : "OPPANSVAR");
    const int number = def.fieldIndex(customer ? "KUNDENUMMER" : "OPPDRAGNR");
    if (responsible < 0 || number < 0) return {"1=0", {}};  // not a view of this owner: nothing is shown
    const rv::storage::TableRef list = customer ? KunUser : OpdUser;
    Reader r(list);
    if (r.missing()) return {};  // no list has ever been made
    Condition own{"\"" + def.fields[responsible].name + "\" = ?", {int64_t{employee}}};
    const int ofOwner = list.def().fieldIndex(customer ? "KUNDE" : "OPPDRAG"), person = list.def().fieldIndex("PERSON");
    const std::string any = r.ok() ? primary.relatedTerm(number, r.table(), ofOwner) : std::string();
    const std::string mine = r.ok() ? primary.relatedTerm(number, r.table(), ofOwner, person) : std::string();
    // Without both terms the list cannot be asked in the query, so only the responsible's column
    // is left.
    if (any.empty() || mine.empty()) return own;
    // Gives column = ? OR NOT any OR mine, with the employee bound twice: for the responsible's
    // column and for the person in mine.
    own.sql += " OR NOT " + any + " OR " + mine;
    own.params.push_back(int64_t{employee});
    return own;
}

Condition openableByUser(AccessOwner owner, const rv::storage::Table& primary) {
    return openableBy(owner, primary, static_cast<long>(rvdb::GLO.LogAns));
}

namespace {

const rv::storage::TableRef& ownersOf(AccessOwner owner) { return owner == AccessOwner::Customer ? rvdb::KUNKART : rvdb::OPPDRAG; }
int ownersNumber(const Table& owners, AccessOwner owner) {
    return owners.def().fieldIndex(owner == AccessOwner::Customer ? "KUNDENUMMER" : "OPPDRAGNR");
}

}  // namespace

Condition openableBy(AccessOwner owner, const rv::storage::Table& primary, long employee, int numberField) {
    Reader owners(ownersOf(owner));
    if (owners.missing()) return {};  // no owner is stored: nothing is closed
    if (!owners.ok()) return {"1=0", {}};
    const Condition open = openableBy(owner, owners.table(), employee);
    if (open.sql.empty()) return {};
    // No stored owner of the record's number that the employee may not open.
    const std::string closed =
        primary.relatedTerm(numberField, owners.table(), ownersNumber(owners.table(), owner), -1, "NOT (" + open.sql + ")");
    if (closed.empty()) return {"1=0", {}};  // the database cannot read the owner with the record
    // Negated twice, so that a record whose owner is not stored has no closed owner and stays. The
    // question marks are those of the nested condition, hence its params.
    return {"NOT " + closed, open.params};
}

Condition openableByUser(AccessOwner owner, const rv::storage::Table& primary, int numberField) {
    return openableBy(owner, primary, static_cast<long>(rvdb::GLO.LogAns), numberField);
}

Condition assignmentOrCustomerOpenableByUser(const rv::storage::Table& primary, int assignmentField, int customerField) {
    const Condition assignment = openableByUser(AccessOwner::Assignment, primary, assignmentField);
    Condition customer = openableByUser(AccessOwner::Customer, primary, customerField);
    if (customer.sql.empty()) return assignment;
    Reader assignments(rvdb::OPPDRAG);
    const std::string stored =
        assignments.ok() ? primary.relatedTerm(assignmentField, assignments.table(),
                                               ownersNumber(assignments.table(), AccessOwner::Assignment))
                         : std::string();
    // A stored assignment makes this part true, so the assignment's condition decides; without one
    // that condition lets the record through and the customer's decides. When stored is empty,
    // both conditions must hold.
    if (!stored.empty()) customer.sql = stored + " OR " + customer.sql;
    return allOf(assignment, customer);
}

WalkOnly::WalkOnly(rv::storage::Table& table, Condition condition)
    : table_(table), rc_(table.setFilter(std::move(condition.sql), std::move(condition.params))) {}

// Removes the filter instead of restoring an earlier one, so two of these must not overlap on one
// table, and the table must outlive this.
WalkOnly::~WalkOnly() { table_.setFilter({}); }

bool storedResponsible(AccessOwner owner, const rv::Dec& number, long& responsible) {
    using namespace rvdb;
    if (owner == AccessOwner::Customer) {
        Reader r(KUNKART);
        if (lookUp<KUNKART_Fields>(r, KUNKART_Fields::KUNDENR_KEY,
                                   [&](KUNKART_Fields& f) { f.KUNDENUMMER = static_cast<int32_t>(number.toInt()); }) != 0)
            return false;
        // Written only when the record was found; on false the caller's value stays as it was.
        responsible = r.rec<KUNKART_Fields>().KUNANSVAR;
        return true;
    }
    Reader r(OPPDRAG);
    if (lookUp<OPPDRAG_Fields>(r, OPPDRAG_Fields::OPPDRAG_KEY, [&](OPPDRAG_Fields& f) { f.OPPDRAGNR = number; }) != 0) return false;
    responsible = r.rec<OPPDRAG_Fields>().OPPANSVAR;
    return true;
}

bool onlyResponsibleChangesAccess(AccessOwner owner) {
    using namespace rvdb;
    Reader r(Opplysn);
    if (lookUp<Opplysn_Fields>(r, Opplysn_Fields::Nr_Key, [](Opplysn_Fields& f) { f.NR = "1"; }) != 0) return false;
    const Opplysn_Fields& firm = r.rec<Opplysn_Fields>();
    return (owner == AccessOwner::Customer ? firm.ENDRE_ANSV_KUN : firm.ENDRE_ANSV_OPP) == "1";
}

}  // namespace rvint
