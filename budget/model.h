#pragma once
// The budget model as every window of the library reads it: which levels a version keeps its lines
// on, which figure its type counts, the texts of both, the user's two budget rights, and the
// context that one window hands the next through the scratch globals.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"

namespace rvdb {
struct BudVer_Fields;
struct BudLin_Fields;
}  // namespace rvdb

namespace rv::storage {
class Table;
}

namespace rvbudget {

// The lines of a version carry an employee, an assignment or a task (the window offers the first
// two; a task-level version's lines belong to the methodology).
bool onEmployees(const rvdb::BudVer_Fields& v);
bool onAssignments(const rvdb::BudVer_Fields& v);
bool onTasks(const rvdb::BudVer_Fields& v);

// The figure the version's type counts: the quantity for "A", the amount for "B", else 0.
rv::Dec figureOf(const rvdb::BudVer_Fields& v, const rvdb::BudLin_Fields& line);

// "Ansatt/Oppdrag": the levels in use, joined by "/", with the office's words for customer and
// assignment.
std::string levelText(const rvdb::BudVer_Fields& v);
// "Antall", "Beløp" or "".
std::string typeText(const rvdb::BudVer_Fields& v);

// The office's word (GLO:Bekunde, GLO:Beoppdrag) as a text reads it: rv::shownTerm, clipped,
// without the hot-key mark the menus give it.
std::string customerWord();
std::string assignmentWord();

// The rights of GLO:User: position 4 the budget right ('1'), position 5 the right to available
// hours ('0' none, '1' the user's own, '2' every employee's; anything else none, untold).
bool budgetRight();
char hoursRight();

// The messages of the library ("MELDING", one OK): information for wrong or missing input, a
// warning for refusals.
void inform(std::string_view text);
void warn(std::string_view text);

// The scratch globals a window reads its context from: each taken and set back to 0 (blank) at once.
struct HandOver {
    rv::Dec version;     // GLO:TMP_GUID
    rv::Dec employee;    // GLO:TMP_ID (an employee or a year)
    rv::Dec assignment;  // GLO:TMP_ID_1 (an assignment or a year)
    bool copy = false;   // GLO:TMP_S5_1 = "Kopi"
};
HandOver takeHandOver();
// Calls `call` with the context set in the globals and clears them after it, so that a window this
// build does not have (told as not available) leaves none behind.
void handOver(const HandOver& context, const std::function<void()>& call);

// The version of `id` read into `into` through the versions' second buffer (BUV_Vis); false, with
// `into` cleared, when there is none.
bool readVersion(const rv::Dec& id, rvdb::BudVer_Fields& into);

// Two lines of one year and period with the same department, employee, customer, assignment,
// activity and task (the combination of which one line only may be active).
bool sameCombination(const rvdb::BudLin_Fields& a, const rvdb::BudLin_Fields& b);

// What makes another line of the same version, year and period clash with a line: the same
// department, employee, customer, assignment, activity and task, and, as the rule says, the same
// date and an active flag.
struct ClashRule {
    bool sameDate = false;
    bool activeOnly = true;
};
// Whether a line other than `line` (by id) clashes with it; read through the lines' second buffer
// (BUL_Vis), so that BudLin's buffer stays as it is. A read that fails other than at the end
// counts as a clash, so that the caller refuses rather than writes.
bool clashes(const rvdb::BudLin_Fields& line, ClashRule rule);

// Whether the version has a line: its first in BUL:BUL_BUV_IDKey order, read through the lines'
// second buffer (BUL_Vis). A read that fails other than at the end counts as a line, so that the
// caller refuses rather than changes.
bool hasLines(const rv::Dec& version);

// Adds a copied row (setCopyAdd of budget.h).
int addCopied(rv::storage::Table& table, int idKey, const std::function<void()>& setId);

// Texts more than one window shows.
inline constexpr const char* kTaskLevel = "Poster for budsjett på oppgavenivå må angis via Metodikk/oppgave";
inline constexpr const char* kNoVersion = "Budsjett ikke valgt";
// The years a version and its lines may have.
inline constexpr int kFirstYear = 2000, kLastYear = 2099;

}  // namespace rvbudget
