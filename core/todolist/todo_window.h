#pragma once
// The logged-in user's to-do window TBLGJOREMAAL ("Gjøremål for …"): three lists in one window
// that is not a form, on the tabs "Aktive dokumenter", "Oppgaver" and the office's term for
// assignment, each a BrowseList of data/forms whose order the choices above it pick (one tab with
// its variants: documents 6, tasks 8, assignments 2), each ranged on the user (GLO:LogAns, bound,
// never the typed LOGANS) or on the chosen category. What the choices ask is the view's condition
// with bound values where the database can answer it (the type, key-task, priority, person and
// evaluation choices of the tasks, the methodology rule, the notice of a document, the status and
// second responsible of an assignment); the record checks ask the same of each row's records.

#include <string>
#include <vector>

#include "data/forms/browse.h"
#include "runtime/base/decimal.h"

namespace rvtodolist {

// The task choices of the window that the task overview reads as well, and the assignment
// choices: variables of the process beside the window (one to-do window at a time is open from
// the frame, and the overview runs on its thread). Set to their initial values at every opening.
struct TodoModuleChoices {
    std::string TTY1_NR, TTY2_NR, TTY3_NR;  // task-type codes, blank: any
    std::string KRITISK;                    // "1": key tasks only
    std::string EVALUERTE;                  // "1": the evaluated ones ("Ansvarlig", "Utførte")
    std::string OPP_VALG = "F";             // "F" with a deadline, "A" all
    std::string OPPSTATUS = "A";            // "A" active, "P" passive, "F" archived
    std::string OST_ID_VALG = "A";          // "A" every status of progress, "E" one
    long OST_ID_Valgt = 0;
};
extern TodoModuleChoices TODOCHOICES;

// The task choices that the task list and the task overview both ask, besides their role and
// state: one other party, the task types, key tasks, the priority and, as responsible for done
// tasks, the evaluated ones or the others (TODOCHOICES gives the types, key tasks and evaluation).
struct TaskChoice {
    std::string role, taskShow;  // "A" responsible or "U" performer; "U" unfinished or "F" done
    std::string personShow;      // "E": the other party is `person`
    long person = 0;
    std::string priority;        // "A" any, else "H", "M" or "L"
};
// As a condition over Task's columns whose '?' are bound to taskChoiceParams in order, and as the
// record check of the task in the buffer TAS.
std::string taskChoiceCondition();
std::vector<rv::storage::SqlValue> taskChoiceParams(const TaskChoice& choice);
bool taskChoicePasses(const TaskChoice& choice);

// The window's own choices, also at their initial values at every opening.
struct TodoChoices {
    std::string ROLLE_DOK = "U", VISE_AKTIVDOK = "A";
    std::string ROLLE = "U", TASK_VIS = "U", ANSATT_VIS = "A", KATEGORI_VIS = "A", PRI_VIS = "A";
    std::string VALGTPERSON, TKA_NAVN;  // the drop lists' values: the entry's number or id as text
    long ValgtAnsattNr = 0, TKA_ID = 0;
    std::string OPP_ANSV2VALG = "A", OPP_ANSV2NAVN, OST_NAVN;
    long OPP_Ansv2Nr = 0;
};

// The sort orders, from 1, that the choices pick.
int documentOrder(const std::string& ROLLE_DOK, const std::string& VISE_AKTIVDOK);
int taskOrder(const std::string& ROLLE, const std::string& TASK_VIS, const std::string& KATEGORI_VIS);
int assignmentOrder(const std::string& OPP_VALG);

// A stamp line of the task panes, at most 50 characters: the word, the date as dd.mm.yyyy, a
// blank, the clock as hh:mm, " av " and the employee's short name; blank when `employee` is 0.
std::string stampLine(const std::string& word, long date, long clock, long employee);

// The three lists (registered declarations).
const rvforms::BrowseDecl& todoDocuments();
const rvforms::BrowseDecl& todoTasks();
const rvforms::BrowseDecl& todoAssignments();

// The window, started by the frame on a thread of its own (item -84, toolbar -112, at start with
// Start_Gjoremaal); posts event 1025 to the frame when it opens and 1026 when it closes.
void TBLGJOREMAAL();

// Events to the frame: its item "&Gjøremål..." and the toolbar button greyed while it is open.
inline constexpr int kTodoOpens = 1025, kTodoCloses = 1026;

}  // namespace rvtodolist
