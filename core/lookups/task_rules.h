#pragma once
// The rules every task and methodology window shares (the task register's and the to-do list's): a
// person's name in the lists, the employee list of the task windows, which tasks of methodologies
// count, the who-and-when stamps, the sort text's default and the ids of new records.

#include <string>
#include <vector>

#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableref.h"

namespace rvtasks {

// A table of the caller's own beside the thread's, on the thread's connection: what a rule reads
// there leaves the thread's buffer, current record and walk (a form's) as they were.
class OwnTable {
public:
    explicit OwnTable(const rv::storage::TableRef& table);
    ~OwnTable();
    OwnTable(const OwnTable&) = delete;
    OwnTable& operator=(const OwnTable&) = delete;
    bool ok() const { return ok_; }
    rv::storage::Table& table() { return table_; }

private:
    rvint::TableUse use_;
    rv::storage::Table table_;
    bool ok_ = false;
};

// The number that stands for the customer in a task's responsible, performer or evaluator.
inline constexpr long kCustomerEmployee = 999888777;

// The name a list shows for a person's number, at most `width` characters: blank for 0, the
// office's word for customer in capitals for the customer, else the employee's name (blank when
// there is no such employee). Read on a table of its own: the thread's ANSKART stays as it was.
std::string personName(long number, size_t width);
// The same from a name already read.
std::string personName(long number, const std::string& employeeName, size_t width);

// The responsible and performer lists of the task windows: the customer first, then the active
// employees by short name. Each entry carries its number: a choice is taken by the number of the
// entry chosen (`chosenEmployee`), never looked up again by its text, so namesakes stay apart.
// False after a read error (told).
bool taskEmployees(std::vector<rvforms::Employee>& out);
// The number of the entry at `index` (0 when there is none).
long chosenEmployee(const std::vector<rvforms::Employee>& employees, int index);

// Which tasks of methodologies count: a task outside a methodology always, one inside only while
// its methodology is special and active. A task whose methodology is not stored counts only where
// `missingCounts` (the deadline check) and nowhere else. A condition over Task's columns for a view.
enum class MissingMethodology { Passed, Counts };
std::string countingTasks(MissingMethodology missing = MissingMethodology::Passed);
// The same for one methodology id, read on a table of its own.
bool taskCounts(const rv::Dec& methodology, MissingMethodology missing = MissingMethodology::Passed);

// The days after today within which a set deadline is due soon (shown in red).
inline constexpr int kDueWithinDays = 2;

// A deadline (a day number; 0 none) is due soon when it is set and not after today + 2.
bool dueSoon(const rv::Dec& deadline);
// An assignment's deadline (OPP:OPPFRIST, a day number held with two decimals, compared exactly)
// is due soon when it is due soon and not marked done (OPP:OPPUTF 0).
bool assignmentDueSoon(const rv::Dec& deadline, long doneBy);

// A blank sort text takes the name's first 20 characters (Windows-1252 bytes, as stored).
template <class Sort, class Name>
void defaultSort(Sort& sort, const Name& name) {
    if (sort.blank()) sort = name;
}

// The stamps of a task saved in the task form, in the buffer TAS: changed by (a task saved before;
// OPENED when the user is its performer) or created by, date and clock; the sort text; assigned by
// when the performer is not the one it had when the form opened; no responsible in a general
// methodology.
void stampTask(long performerAtOpen, bool generalMethodology);
// The stamps of a methodology saved (buffer MET): created when MET:NYAV is 0, else changed; the
// sort text.
void stampMethodology();

// New ids: the SET_GUID form of the tables of tasks and methodologies (Task, TaskDok, TaskMal,
// Metodikk, TaskN1 to TaskN3), drawn again while the id key holds it. A form declares `freshId`;
// code that adds a record itself calls `addWithNewId`, which adds the table's buffer.
rvforms::FreshId freshId(const rv::storage::TableRef& table);
int addWithNewId(const rv::storage::TableRef& table);

}  // namespace rvtasks
