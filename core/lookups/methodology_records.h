#pragma once
// The records of methodologies, their headings and their tasks: the tree's one check, the
// methodology's default responsible, the tasks of a tree node, the activation check and the delete
// of a whole methodology.

#include <string>
#include <string_view>
#include <vector>

#include "core/lookups/task_rules.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableref.h"

namespace rvtasks {

// A node of the tree, or the place of a record in it: the methodology and the heading path, filled
// from the top without gaps (0 below the node's level). All zero: a task outside any methodology.
struct NodePath {
    rv::Dec methodology, level1, level2, level3;
    int level() const;  // 0 the methodology (or none), 1 to 3 a heading
};

enum class TreeFault {
    None,
    Gap,               // a heading id below a zero one, or headings without a methodology
    NoMethodology,     // the methodology is not stored (or a heading has none)
    NoHeading,         // a heading of the path is not stored
    WrongParent,       // a heading does not stand under the one above it in the path
    WrongMethodology,  // a heading of the path belongs to another methodology
};

// The tree's rules, one check for every form and copy that writes a task or a heading: the path
// is complete from the top, each heading is stored under the one above it and in the same
// methodology. Read on tables of its own.
TreeFault checkTree(const NodePath& path);
// The place of the task in the buffer TAS.
NodePath pathOfTask();
// The place of the heading of `level` in its buffer (TN1, TN2, TN3) as the node it makes; a
// level-3 heading's level-1 id is its parent's parent, read. A heading always has a methodology:
// checkTree of a heading's path with none gives NoMethodology.
NodePath pathOfHeading(int level);
TreeFault checkHeading(int level);

// The responsible of a methodology whose form opens with none: for a general one ("G") the
// logged-in employee; for a special one on a customer the responsible of the assignment when one
// is named, else the customer's; otherwise 0.
long defaultResponsible(std::string_view type, long customer, const rv::Dec& assignment);

// Whether the logged-in user owns the methodology: its responsible. Nobody owns one that is not
// stored or names no responsible (nor the tree's root, id 0). Read on a table of its own.
bool ownsMethodology(const rv::Dec& methodology);
// Told to one who does not own the methodology he would add to or change.
inline constexpr const char* kNoMethodologyAccess = "Du har ikke tilgang til metodikk her";

// The tasks listed at a tree node: in the order of `key`, the condition with its '?' values (for
// View::where, BrowseDecl::where and whereParams).
struct NodeTasks {
    int key = 0;
    std::string where;
    std::vector<rv::storage::SqlValue> params;
};
NodeTasks nodeTasks(const NodePath& node);

// Whether every task of the methodology has a deadline and a performer (done or not).
bool tasksComplete(const rv::Dec& methodology);
inline constexpr const char* kNotActivated =
    " Tilhørende oppgaver er ikke komplett mht. frister, aktuelle personer etc.| Metodikk kan ikke aktiveres.";
// The activation of the methodology in the buffer MET: a general one is not checked; a special one
// whose tasks are not complete is told and MET:AKTIV is blanked again. True when it may be active.
bool checkActivation();

// The delete of a whole methodology with its headings, tasks and their template and document links,
// for the methodology's owner (its responsible) only. One write transaction, the children first;
// a task that another station holds is waited for 2 seconds, then everything is rolled back and the
// user told which task.
enum class WholeDelete { Deleted, NotFound, NotOwner, Held, Failed };
WholeDelete deleteMethodology(const rv::Dec& methodology);
// The fault point between the children's deletes and the methodology's.
inline constexpr std::string_view kChildrenDeletedFault = "tasks.methodology.children";
// The text told of a held task.
std::string heldTaskText(const std::string& task);

}  // namespace rvtasks
