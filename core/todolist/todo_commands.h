#pragma once
// The commands of the to-do window (TBLGJOREMAAL): the buttons, tool buttons and popup entry of
// its three tabs. The window describes what is highlighted and chosen in a TodoSelection; each
// command says whether it is shown and enabled for it (asked again on every new highlight and
// rebuild), and run() acts: it reads the three highlighted records again (change detection armed),
// checks the user's rights, asks, writes or calls by name with the hand-over values set just
// before the call, and tells the window what to read again afterwards.

#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvtodolist {

enum class TodoCommand {
    // documents
    ShowDocument,      // "&Vis dok."
    NewDocument,       // "&Ny" ("Nytt dokument")
    OpenDocument,      // "Å&pne"
    DocumentDone,      // "D&ok OK"
    DocumentDeadline,  // "&Frist OK"
    CopyDocument,      // "&Kopier"
    PrintDocument,     // "Sk&riv ut"
    MailDocument,      // "S&end"
    SendNotice,        // "Send &til"
    NumberDocument,    // "&Gi nr"
    DocumentTime,      // tool button "Registrere ny time via dokument"
    DocumentReports,   // tool button "Oversikt"
    // tasks
    MarkTask,          // "&Merk"
    NewTask,           // "&Ny"
    OpenTask,          // "Å&pne"
    TaskDone,          // "&Utført"
    TaskEvaluated,     // "&Evaluert"
    PrintTask,         // "Sk&riv ut"
    TaskTime,          // tool button "Registrere ny time via oppgave"
    TaskOverview,      // tool button "Oversikt"
    // assignments
    OpenAssignment,        // "Å&pne" (also the popup's one entry)
    AssignmentDone,        // "&Utført"
    AssignmentMethodology, // tool button "Tilhørende metodikker"
    AssignmentTasks,       // tool button "Tilhørende oppgaver"
};

// The caption, tool tip (a "\n" between two lines) and icon of a command's button as designed.
struct TodoButton {
    const char* caption;  // "" for a tool button
    const char* tip;      // "" for none
    const char* icon;     // "" for none
};
const TodoButton& button(TodoCommand command);
// Every command, in the order of the table above (documents, tasks, assignments).
const std::vector<TodoCommand>& allCommands();

// What the window shows and has chosen, as the commands need it.
struct TodoSelection {
    enum class Tab { Documents, Tasks, Assignments };
    Tab tab = Tab::Documents;

    // The highlighted rows, 0 when the list has none, and the few fields of each row that decide
    // the buttons (as the row shows them).
    rv::Dec document;  // DOK.TELLER
    long documentDeadline = 0;   // DOK.FRISTDATO
    std::string documentFile;    // DOK.FILNAVN
    long documentNumber = 0;     // DOK.DOKNR
    rv::Dec task;      // TAS.ID, in full
    long taskDone = 0;           // TAS.UTFAV
    long taskEvaluated = 0;      // TAS.EVALAV
    rv::Dec taskAssignment;      // TAS.OPPDRAGNR
    rv::Dec assignment;  // OPP.OPPDRAGNR
    rv::Dec assignmentDeadline;  // OPP.OPPFRIST

    // The tasks marked ("&Merk"), full ids in the order marked; run() adds, removes and empties.
    std::vector<rv::Dec> marked;

    // The window's choices the commands read (the task overview's selection, the new task's preset).
    std::string role = "U";         // ROLLE: "A" responsible, "U" performer
    std::string taskShow = "U";     // TASK_VIS: "U" unfinished, "F" done
    std::string categoryShow = "A"; // KATEGORI_VIS
    long categoryId = 0;            // TKA_ID
    std::string personShow = "A";   // ANSATT_VIS
    long personChosen = 0;          // ValgtAnsattNr
    std::string priorityShow = "A"; // PRI_VIS
    int taskOrder = 8;              // the task list's order, 1 to 8
};

// Whether a command's button is shown and whether it is enabled for the selection.
struct TodoAvailability {
    bool visible = true;
    bool enabled = true;
};
TodoAvailability availability(TodoCommand command, const TodoSelection& selection);
inline bool available(TodoCommand command, const TodoSelection& selection) {
    auto a = availability(command, selection);
    return a.visible && a.enabled;
}

// "&Merk" as it stands: "&Merk (n)" while tasks are marked, else "&Merk"; its icon "~untagx.ico"
// while the highlighted task is marked, else "~tagx.ico".
std::string markCaption(const TodoSelection& selection);
std::string markIcon(const TodoSelection& selection);
bool isMarked(const TodoSelection& selection, const rv::Dec& task);

// What the window does after a command: nothing, read all three lists again on their highlighted
// records (refresh), or rebuild one page. A task "&Ny" saved names the new task, with which the
// task page then starts; `focusTasks` puts the focus back into the task list.
struct TodoAfter {
    bool refresh = false;
    bool rebuildDocuments = false;
    bool rebuildTasks = false;
    bool rebuildAssignments = false;
    bool focusTasks = false;
    rv::Dec newTask;
};

// The task overview's selection as the to-do window's task choices stood when its "Oversikt" opened
// TASKOVERSIKTW: process-wide, kept while the program runs, read by the overview.
struct TaskOverviewChoices {
    std::string role = "U";          // ROLLE_VALG
    std::string taskShow = "U";      // TASK_VALG
    std::string categoryShow = "A";  // KATEGORI_VALG
    long categoryId = 0;
    std::string personShow = "A";
    long personChosen = 0;
    std::string priorityShow = "A";  // PRI_VALG
};
inline TaskOverviewChoices TASKOVERVIEW;

// Fault points inside the two writes that span tables: between the document made inactive and its
// notice deleted ("D&ok OK"), and between the number drawn and the document written ("&Gi nr").
inline constexpr const char* kDocumentDoneFault = "todolist.document.done";
inline constexpr const char* kNumberDocumentFault = "todolist.document.numbered";

// Runs the command for the selection on the window's thread (which waits for what it calls). The
// window then sets its lists' request back to their entry request and does what the answer asks.
TodoAfter run(TodoCommand command, TodoSelection& selection);

}  // namespace rvtodolist
