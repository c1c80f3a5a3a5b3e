/*
 * The stamps write into the thread's record buffers TAS and MET, which the caller fills beforehand
 * and saves afterwards, while personName and taskCounts read through an OwnTable and leave those
 * buffers alone. countingTasks and taskCounts state one rule twice, as a condition for a view and
 * as a test of a single id, so a change to one belongs in the other too. New ids go through idOf,
 * both for forms and for code that adds records itself.
 */
#include "core/lookups/task_rules.h"

#include "data/forms/fieldvalue.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"

namespace rvtasks {

using namespace rvdb;
using rvforms::fieldIndex;

namespace {

// The office's word for customer as a person's name: in capitals, without its hot-key mark.
std::string customerTerm() { return rv::upperText(rv::shownTerm(GLO.Bekunde)); }

}  // namespace

// The open is tried only when the table use succeeded, so ok() means that both hold. Callers test
// it before they touch table().
OwnTable::OwnTable(const rv::storage::TableRef& table) : use_{table}, table_(table.def()) {
    ok_ = use_.ok() && table_.open() == 0;
}

// This body runs before the members are destroyed, so the own table is closed while use_ still
// stands. The test covers an open that failed.
OwnTable::~OwnTable() {
    if (table_.isOpen()) table_.close();
}

std::string personName(long number, const std::string& employeeName, size_t width) {
    if (number == 0) return {};
    if (number == kCustomerEmployee) return rv::firstCharacters(customerTerm(), width);
    return rv::firstCharacters(employeeName, width);
}

// 0 and the customer are answered without opening a table; the empty name passed on is not used
// for either of them.
std::string personName(long number, size_t width) {
    if (number == 0 || number == kCustomerEmployee) return personName(number, std::string(), width);
    OwnTable employees(ANSKART);
    if (!employees.ok()) return {};
    rv::storage::Table& t = employees.table();
    rvforms::setFieldNumber(t, fieldIndex(t.def(), "ANSATTNR"), rv::Dec(number));
    if (t.get(ANSKART_Fields::ANSATT_KEY) != 0) return {};
    return personName(number, rvforms::fieldText(t, fieldIndex(t.def(), "ANSATTNAVN")), width);
}

// The employees are read into a local list first, so a read error leaves `out` as it was. On
// success index 0 is the customer.
bool taskEmployees(std::vector<rvforms::Employee>& out) {
    std::vector<rvforms::Employee> active;
    if (!rvforms::readEmployees(Tansatt, ANSKART_Fields::KORTNVN_KEY, "\"ANSAKTIV\" = 'A'", false, active)) return false;
    out.clear();
    out.push_back({kCustomerEmployee, customerTerm(), customerTerm(), true});
    out.insert(out.end(), active.begin(), active.end());
    return true;
}

// There is no lower bound, so an overdue deadline counts too. With today 80000, 79990 and 80002
// are due soon, 80003 and 80002.50 are not.
bool dueSoon(const rv::Dec& deadline) { return !deadline.isZero() && deadline <= rv::Dec(rv::today() + kDueWithinDays); }

bool assignmentDueSoon(const rv::Dec& deadline, long doneBy) { return doneBy == 0 && dueSoon(deadline); }

// The negative test must come before the cast, since -1 as a size_t would be a huge number.
long chosenEmployee(const std::vector<rvforms::Employee>& employees, int index) {
    if (index < 0 || static_cast<size_t>(index) >= employees.size()) return 0;
    return employees[static_cast<size_t>(index)].number;
}

std::string countingTasks(MissingMethodology missing) {
    const auto& task = Task.table();
    const auto& methodology = Metodikk.table();
    const int met = task.def().fieldIndex("MET_ID"), id = methodology.def().fieldIndex("ID");
    // A task passes with no methodology, or with a stored one of type S whose AKTIV is not blank.
    // The outer parentheses below keep the OR parts together when a caller joins the text to other
    // conditions with AND.
    std::string c = "\"MET_ID\" = 0 OR " + task.relatedTerm(met, methodology, id, -1, "\"MTYPE\" = 'S' AND \"AKTIV\" <> ''");
    if (missing == MissingMethodology::Counts) c += " OR NOT " + task.relatedTerm(met, methodology, id);
    return "(" + c + ")";
}

bool taskCounts(const rv::Dec& methodology, MissingMethodology missing) {
    if (methodology.isZero()) return true;
    OwnTable m(Metodikk);
    // A table that cannot be opened gives false whatever `missing` says; that setting matters only
    // once the lookup by id has failed.
    if (!m.ok()) return false;
    rv::storage::Table& t = m.table();
    rvforms::setFieldNumber(t, fieldIndex(t.def(), "ID"), methodology);
    if (t.get(Metodikk_Fields::ID_Key) != 0) return missing == MissingMethodology::Counts;
    return rvforms::fieldText(t, fieldIndex(t.def(), "MTYPE")) == "S" && !rvforms::fieldText(t, fieldIndex(t.def(), "AKTIV")).empty();
}

void stampTask(long performerAtOpen, bool generalMethodology) {
    const long user = GLO.LogAns;
    if (TAS.NYAV != 0) {
        TAS.ENDRETAV = user;
        TAS.ENDRETDATO = rv::today();
        TAS.ENDRETKL = rv::clockNow();
        if (TAS.AKTIVNR == user) TAS.OPENED = "1";
    } else {
        TAS.NYAV = user;
        // A creation date or clock already in the buffer is kept; only a zero is filled in.
        if (TAS.NYDATO == 0) TAS.NYDATO = rv::today();
        if (TAS.NYKL == 0) TAS.NYKL = rv::clockNow();
    }
    defaultSort(TAS.SORT, TAS.NAVN);
    // This holds for new tasks as well: one opened with performer 0 and saved with 12 is stamped
    // as assigned, one saved with the same performer keeps its earlier stamp.
    if (TAS.AKTIVNR != performerAtOpen) {
        TAS.TILDELTAV = user;
        TAS.TILDELTDATO = rv::today();
        TAS.TILDELTKL = rv::clockNow();
    }
    if (generalMethodology) TAS.ANSVNR = 0;
}

void stampMethodology() {
    const long user = GLO.LogAns;
    if (MET.NYAV == 0) {
        MET.NYAV = user;
        MET.NYDATO = rv::today();
        MET.NYKL = rv::clockNow();
    } else {
        MET.ENDRETAV = user;
        MET.ENDRETDATO = rv::today();
        MET.ENDRETKL = rv::clockNow();
    }
    defaultSort(MET.SORT, MET.NAVN);
}

namespace {

// The id field and its key of the tables whose records get a SET_GUID id.
struct IdOf {
    std::string field, key;
};
IdOf idOf(const rv::storage::TableRef& table) {
    const std::string& prefix = table.def().prefix;
    const std::string& label = table.def().label;
    // TaskDok and TaskMal have id keys named otherwise than the rest, so a table with yet another
    // key name needs its own case here.
    const std::string key = label == "TaskDok" ? "TDO_IDKey" : label == "TaskMal" ? "TMA_IDKey" : "ID_Key";
    return {prefix + ":ID", prefix + ":" + key};
}

}  // namespace

rvforms::FreshId freshId(const rv::storage::TableRef& table) {
    const IdOf id = idOf(table);
    return {id.field, id.key, [] { return rvforms::newGuid(); }};
}

int addWithNewId(const rv::storage::TableRef& table) {
    rv::storage::Table& t = table.table();
    const IdOf id = idOf(table);
    const int field = fieldIndex(t.def(), id.field);
    // The function only replaces the id field, so the caller fills the other fields of the table's
    // buffer before the call.
    return rvint::addWithFreshId(t, t.def().keyIndex(id.key), [&] { rvforms::setFieldNumber(t, field, rvforms::newGuid()); });
}

}  // namespace rvtasks
