// TBLGJOREMAAL, the to-do window: the choices, the three lists and their detail panes, the drop
// lists, and how the lists stay current (every list read again on its highlighted record when the
// window gains the focus; none on a timer).
//
// Each list is one BrowseDecl whose single tab carries the other orders as its variants; the
// window's choices pick the variant (documentOrder, taskOrder, assignmentOrder) at every refresh.
// An order is its key, its range on the user (GLO:LogAns) or the chosen category, and its own
// condition; the choices the database can answer are the declaration's condition with bound
// values; the record checks (`filter`) ask the same of each row's records.

#include "core/todolist/todo_window.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/task_rules.h"
#include "core/todolist/todo_commands.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "runtime/base/text.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvtodolist {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::ListRow;
using rvtasks::OwnTable;

// Shared by the window's controls, the lists' hooks and taskChoiceParams, which all read or write
// this one object. The constructor of the window sets it back to its defaults, so a new opening
// does not start with the choices of the last one.
TodoModuleChoices TODOCHOICES;

int documentOrder(const std::string& ROLLE_DOK, const std::string& VISE_AKTIVDOK) {
    if (ROLLE_DOK == "A") return VISE_AKTIVDOK == "F" ? 4 : VISE_AKTIVDOK == "M" ? 5 : 3;
    return VISE_AKTIVDOK == "F" ? 1 : VISE_AKTIVDOK == "M" ? 2 : 6;
}

int taskOrder(const std::string& ROLLE, const std::string& TASK_VIS, const std::string& KATEGORI_VIS) {
    const bool responsible = ROLLE == "A", done = TASK_VIS == "F", oneCategory = KATEGORI_VIS == "E";
    if (responsible) {
        if (oneCategory) return done ? 5 : 4;
        return done ? 2 : 1;
    }
    if (oneCategory) return done ? 6 : 7;
    return done ? 3 : 8;
}

// Everything but "A" falls to the first order, the one that asks for a deadline.
int assignmentOrder(const std::string& OPP_VALG) { return OPP_VALG == "A" ? 2 : 1; }

namespace {

// Cell and row colours as 0xRRGGBB.
constexpr int kRed = 0xFF0000, kWhite = 0xFFFFFF, kYellow = 0xFFFF00, kLightGrey = 0xC0C0C0;
constexpr int kRows = 10;

// The document columns (0-based) and the task columns that carry colours and icons.
constexpr int kDocumentDeadline = 5;
constexpr int kTaskOpened = 0, kTaskPriority = 1, kTaskDeadline = 2, kTaskName = 3, kTaskPerson = 5;
constexpr int kAssignmentDeadline = 0;

// The window whose lists are being read on this thread: the declarations' hooks read its choices
// and marked tasks, and its lists' Ny and Åpne run its commands.
struct Running {
    TodoChoices* choices = nullptr;
    TodoSelection* selection = nullptr;
    std::function<void(TodoCommand)> command;
};
// One per thread, so that windows on different threads each see their own choices; a second window
// on the same thread is covered by the save and restore in run.
thread_local Running running;

// Outside a running window the declarations still work, answering with the default choices instead
// of reaching through a null pointer.
const TodoChoices& choices() {
    static const TodoChoices none;
    return running.choices ? *running.choices : none;
}

// Without a running window no task counts as marked.
bool marked(const rv::Dec& task) { return running.selection && isMarked(*running.selection, task); }

// A list's Ny or Åpne: the command of the window (the list then shows the page as after a form).
std::function<void()> commandOf(TodoCommand c) {
    // Only the command is captured. The window is looked up through `running` at the moment of the
    // call, which is why a declaration built once can serve each window that opens later.
    return [c] {
        GlobalResponse = 2;
        if (running.command) running.command(c);
    };
}

// Text without its trailing blanks.
std::string clipped(std::string s) {
    // A text of blanks only gives npos, and npos + 1 wraps round to 0, so the whole string is
    // erased as intended.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Ranges are handed over as text, hence the number of the user is written out here.
std::string user() { return std::to_string(static_cast<long>(GLO.LogAns)); }

std::string customerTerm() { return rv::shownTerm(GLO.Bekunde); }
std::string assignmentTerm() { return rv::shownTerm(GLO.Beoppdrag); }

// An order of a list: its key, its range field (the user, or the chosen category) and its own
// condition with the user bound (`userBound` times) and, where asked, a term answered from another
// table (the document's notice, the methodology rule).
BrowseTab order(const char* key, const char* rangeField, std::string (*rangeValue)(), std::string where,
                int userBound = 0, std::string (*term)() = nullptr) {
    // The caption is empty because the tab is not chosen by the user: the window's choices pick
    // the order.
    BrowseTab t("", key, Locator::FirstChar, Stops::Fixed);
    t.rangeField = rangeField;
    t.rangeValue = rangeValue;
    // `where` is copied into the hook, since the parameter is gone by the time a page is read. The
    // user's number is read at each call and not when the declaration is built.
    t.whereNow = [where, userBound, term](std::vector<SqlValue>& params) {
        // `userBound` must equal the number of question marks in `where`; task order 4 asks for
        // the user as responsible and again as not the performer, so it binds the number twice.
        for (int i = 0; i < userBound; ++i) params.emplace_back(int64_t{GLO.LogAns});
        std::string c = where;
        // The parentheses keep the order's own condition together when the term is added. An empty
        // condition must not be wrapped, as "()" is no valid SQL; document order 2 is such a case
        // and consists of the term alone.
        if (term) c = c.empty() ? term() : "(" + c + ") AND " + term();
        return c;
    };
    return t;
}

// One tab whose own order is the first and whose variants are the others.
BrowseTab orders(std::vector<BrowseTab> all) {
    // The list must not be empty. Its first element becomes the tab itself and so variant 0, which
    // is why the variant hooks subtract 1 from the order numbers.
    BrowseTab first = all.front();
    first.variants.assign(all.begin() + 1, all.end());
    return first;
}

// ---- the documents ------------------------------------------------------------------------------

// A notice of the document stands in MESBOX: answered inside the page's query.
std::string hasNotice() {
    const auto& documents = DOKFIL.table();
    const auto& notices = MESBOX.table();
    return documents.relatedTerm(documents.def().fieldIndex("TELLER"), notices, notices.def().fieldIndex("DOK_TELLER"));
}

// Gives the user for every range on an employee field, the responsible as well as the active one.
std::string activeWithUser() { return user(); }

const BrowseDecl& todoDocumentsDecl() {
    static const BrowseDecl d = [] {
        BrowseDecl b(DOKFIL, "TBLGJOREMAAL", "Aktive dokumenter");
        b.rows = kRows;
        const char* active = "DOK:AKTIV_ANSATT";
        const char* responsible = "DOK:ANSATT";
        // The sequence is the contract with documentOrder: the trailing numbers are its results. A
        // new order goes last, or the numbers in that function must be moved along.
        b.tabs = {orders({
            order("DOK:KeyAktiv", active, activeWithUser, "\"FRISTDATO\" <> 0"),                            // 1
            order("DOK:KeyAktiv", active, activeWithUser, "", 0, hasNotice),                                // 2
            order("DOK:KeyAnsatt_Frist", responsible, activeWithUser, "\"AKTIV_ANSATT\" <> 0"),             // 3
            order("DOK:KeyAnsatt_Frist", responsible, activeWithUser, "\"FRISTDATO\" <> 0 AND \"AKTIV_ANSATT\" <> 0"),  // 4
            order("DOK:KeyAnsatt_Frist", responsible, activeWithUser, "\"AKTIV_ANSATT\" <> 0", 0, hasNotice),  // 5
            order("DOK:KeyAktiv", active, activeWithUser, ""),                                               // 6
        })};
        // From the 1-based order to the 0-based variant: order 1 is the tab itself, order 6 is
        // variant 5.
        b.variant = [](int) { return documentOrder(choices().ROLLE_DOK, choices().VISE_AKTIVDOK) - 1; };
        // ANSKART holds the responsible and Tansatt the employee who registered the document. Both
        // are read by ANSATT_KEY, and two buffers are needed because a row uses both people at
        // once.
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "DOK:ANSATT"}}},
                   {MESBOX, "MES:KEY_DOKTeller", {{0, "DOK:TELLER"}}},
                   {OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "DOK:OPPDRAG"}}},
                   {KUNKART, "KUN:KUNDENR_KEY", {{0, "DOK:KUNDE"}}},
                   {Tansatt, "TAN:ANSATT_KEY", {{0, "DOK:REGAV"}}}};
        b.keepJoined = true;  // the same customers, assignments and employees row after row
        // The second column has no field of its own: it shows "M" when the join found a notice,
        // that is when MES_TELLER is not zero. The deadline must stay sixth, as kDocumentDeadline
        // is 5.
        b.columns = {{"DOK:DOKUMENT_KODE", "", "@s1", 10},
                     {"", "", "@s1", 10, Align::Left, [] { return rv::Dec(MES.MES_TELLER).isZero() ? std::string() : "M"; }},
                     {"DOK:DATO", "Dato", "@D6", 48, Align::Right},
                     {"DOK:BESKRIVELSE", "Beskrivelse", "@s50", 200},
                     {"TAN:ANSKORTNVN", "Reg. av", "@s15", 60},
                     {"DOK:FRISTDATO", "Frist Dato", "@D6", 47, Align::Right},
                     {"DOK:NOTAT", "Fristnotat", "@s35", 134},
                     {"DOK:PROG", "Prog", "@s8", 32},
                     {"DOK:FILNAVN", "Filnavn", "@s100", 100}};
        // Fields without a column that are still needed once a row is highlighted:
        // showDocumentPanes takes its texts and the selection from the buffers, so a field it
        // starts to use has to be added here.
        b.rowFields = {"DOK:TELLER", "DOK:KUNDE", "DOK:OPPDRAG", "DOK:ANSATT", "DOK:DOKNR", "DOK:KATEGORI",
                       "DOK:AKTIV_ANSATT", "MES:MES_TELLER", "MES:AVSENDER", "MES:DATO", "MES:TID", "MES:KORT_BESKJED",
                       "KUN:KUNDENUMMER", "KUN:KUNDENAVN", "OPP:OPPDRAGNR", "OPP:OPPDRAGTXT", "ANS:ANSATTNAVN"};
        // Rows whose deadline is not near are left with the list's ordinary colours.
        b.rowStyle = [](ListRow& row) {
            if (!rvtasks::dueSoon(rv::Dec(DOK.FRISTDATO))) return;
            row.colourCells(kRed, {kDocumentDeadline});
            row.selectedBg = kLightGrey;
        };
        b.noSelect = true;
        b.insert = false;
        b.remove = false;
        b.popupText = [](bool, bool) { return std::string(); };
        b.toolbar.inForm = true;
        b.toolbar.whileFocused = true;
        // Åpne does not start a form from the list; it goes to the running window, which carries
        // out the command and afterwards does what the command asks for.
        b.form = commandOf(TodoCommand::OpenDocument);
        return b;
    }();
    return d;
}

// ---- the tasks ----------------------------------------------------------------------------------

std::string chosenCategory() { return std::to_string(choices().TKA_ID); }

// Wrapped to give it the plain signature that order() takes for a term.
std::string methodologyRule() { return rvtasks::countingTasks(); }

// Filled by position, so the sequence must be that of the fields of TaskChoice: role, state,
// whether one person is chosen, that person, priority.
TaskChoice windowChoice() {
    const TodoChoices& c = choices();
    return {c.ROLLE, c.TASK_VIS, c.ANSATT_VIS, c.ValgtAnsattNr, c.PRI_VIS};
}

// Reads the choices afresh at each call; the text of the condition never changes, only these
// values do.
std::vector<SqlValue> taskParams() { return taskChoiceParams(windowChoice()); }

// The record check of a task whose records are in the buffers: the methodology rule (a task of a
// methodology only while it is special and active), then the choices.
bool taskPasses() {
    // The joined record counts only if its ID is the one the task points to; a methodology that
    // does not exist therefore shuts the task out. A task with MET_ID 0 belongs to no methodology
    // and skips the test.
    if (!rv::Dec(TAS.MET_ID).isZero() && (rv::Dec(MET.ID) != rv::Dec(TAS.MET_ID) || MET.AKTIV.blank() || !(MET.MTYPE == "S")))
        return false;
    return taskChoicePasses(windowChoice());
}

// The declaration holds the same task choices twice, as a database condition (b.where with
// taskParams) and as a record check (b.filter). A choice added to one has to be added to the
// other, or a row would pass in one place and fail in the other.
const BrowseDecl& todoTasksDecl() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Task, "TBLGJOREMAAL", "Oppgaver");
        b.rows = kRows;
        const char* byResponsible = "TAS:ANSVNR";
        const char* byPerformer = "TAS:AKTIVNR";
        const char* byCategory = "TAS:TKA_ID";
        // The trailing numbers are the results of taskOrder. The orders for the responsible (1, 2,
        // 4 and 5) leave out tasks the user also performs, so these appear under "Utførende" only.
        // Unfinished tasks must have a deadline to be listed; finished ones (2, 3, 5 and 6) need
        // none.
        b.tabs = {orders({
            order("TAS:AnsvNrKey", byResponsible, activeWithUser, "\"UTFAV\" = 0 AND \"FRISTDATO\" <> 0 AND \"AKTIVNR\" <> ?", 1,
                  methodologyRule),                                                                                    // 1
            order("TAS:AnsvNrKey", byResponsible, activeWithUser, "\"UTFAV\" <> 0 AND \"AKTIVNR\" <> ?", 1, methodologyRule),  // 2
            order("TAS:AktivNrKey", byPerformer, activeWithUser, "\"UTFAV\" <> 0", 0, methodologyRule),               // 3
            order("TAS:KategoriKey2", byCategory, chosenCategory,
                  "\"UTFAV\" = 0 AND \"FRISTDATO\" <> 0 AND \"ANSVNR\" = ? AND \"AKTIVNR\" <> ?", 2, methodologyRule),  // 4
            order("TAS:KategoriKey2", byCategory, chosenCategory, "\"UTFAV\" <> 0 AND \"ANSVNR\" = ? AND \"AKTIVNR\" <> ?", 2,
                  methodologyRule),                                                                                    // 5
            order("TAS:KategoriKey3", byCategory, chosenCategory, "\"UTFAV\" <> 0 AND \"AKTIVNR\" = ?", 1, methodologyRule),  // 6
            order("TAS:KategoriKey3", byCategory, chosenCategory, "\"UTFAV\" = 0 AND \"FRISTDATO\" <> 0 AND \"AKTIVNR\" = ?", 1,
                  methodologyRule),                                                                                    // 7
            order("TAS:AktivNrKey", byPerformer, activeWithUser, "\"UTFAV\" = 0 AND \"FRISTDATO\" <> 0", 0, methodologyRule),  // 8
        })};
        // Read at every refresh, so changing role, state or category is enough to move the list to
        // another key and range.
        b.variant = [](int) { return taskOrder(choices().ROLLE, choices().TASK_VIS, choices().KATEGORI_VIS) - 1; };
        // Tansatt is joined on the performer and ANSKART on the responsible, so both names are at
        // hand whichever role is chosen; the Person column shows one of them.
        b.joins = {{Tansatt, "TAN:ANSATT_KEY", {{0, "TAS:AKTIVNR"}}},   {TaskKat, "TKA:ID_Key", {{0, "TAS:TKA_ID"}}},
                   {TaskN3, "TN3:ID_Key", {{0, "TAS:TN3_ID"}}},         {TaskN2, "TN2:ID_Key", {{0, "TAS:TN2_ID"}}},
                   {TaskN1, "TN1:ID_Key", {{0, "TAS:TN1_ID"}}},         {Metodikk, "MET:ID_Key", {{0, "TAS:MET_ID"}}},
                   {ANSKART, "ANS:ANSATT_KEY", {{0, "TAS:ANSVNR"}}},    {KUNKART, "KUN:KUNDENR_KEY", {{0, "TAS:KUNDENR"}}},
                   {OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "TAS:OPPDRAGNR"}}}};
        b.keepJoined = true;
        // A choice that is not in use switches its part of the condition off through the bound
        // values, which is why one fixed text serves all combinations.
        b.where = taskChoiceCondition();
        b.whereParams = taskParams;
        b.filter = taskPasses;
        // Cells refer to these icons by 1-based number, with 0 for no icon: 1 is the label, 2 the
        // low and 3 the high priority.
        b.icons = {"~Label5.ico", "~pri_ned.ico", "~pri_opp.ico"};
        // The first four columns and the sixth are addressed by the kTask constants; the heading
        // "Person" is replaced by showChoices according to the role.
        b.columns = {{"TAS:OPENED", "", "@s1", 12},
                     {"TAS:PRIORITET", "P", "@s1", 10, Align::Center},
                     {"TAS:FRISTDATO", "Frist Dato", "@D6.B", 44, Align::Right},
                     {"TAS:NAVN", "Oppgave", "@s50", 157},
                     {"TKA:NAVN", "Kategori", "@s40", 90},
                     {"", "Person", "@s40", 120, Align::Left, [] {
                          // The user as "Ansvarlig" wants to see who performs the task, the user
                          // as "Utførende" who is responsible for it.
                          if (choices().ROLLE == "A") return rvtasks::personName(TAS.AKTIVNR, TAN.ANSKORTNVN.clip(), 40);
                          // The number is compared with the joined record so that a responsible
                          // who is not on file gives a blank cell and not the name left in the
                          // buffer by another row.
                          return TAS.ANSVNR == 0 || ANS.ANSATTNR != TAS.ANSVNR ? std::string() : ANS.ANSKORTNVN.clip();
                      }}};
        // What the record check, the row style and the Person column use beyond the shown columns.
        // A field newly used in taskPasses, taskChoicePasses or rowStyle belongs in this list too.
        b.reads = std::vector<std::string>{"TAS:ID",      "TAS:MET_ID",  "TAS:UTFAV",   "TAS:EVALAV",  "TAS:AKTIVNR",
                                           "TAS:ANSVNR",  "TAS:TTY1_NR", "TAS:TTY2_NR", "TAS:TTY3_NR", "TAS:KRITISK",
                                           "MET:ID",      "MET:AKTIV",   "MET:MTYPE",   "TAN:ANSKORTNVN", "ANS:ANSATTNR",
                                           "ANS:ANSKORTNVN"};
        // Fields for the panes below the list: customer, assignment and the stamps for created,
        // assigned and done, which showTaskPanes reads from the buffers of the highlighted row.
        b.rowFields = {"TAS:KUNDENR",     "TAS:OPPDRAGNR", "TAS:TKA_ID",  "TAS:TN1_ID",     "TAS:TN2_ID",      "TAS:TN3_ID",
                       "TAS:NYAV",        "TAS:NYDATO",    "TAS:NYKL",    "TAS:TILDELTAV",  "TAS:TILDELTDATO", "TAS:TILDELTKL",
                       "TAS:UTFDATO",     "TAS:UTFKL",     "TAS:EVALDATO", "TAS:EVALKL",    "TAS:FRISTKL",     "KUN:KUNDENAVN",
                       "OPP:OPPDRAGTXT"};
        b.rowStyle = [](ListRow& row) {
            // One icon number per cell, 0 where none is set; the indexes below need the vector at
            // full length.
            row.cellIcons.resize(row.cells.size(), 0);
            // Only the performer gets the mark for an unopened task; to the responsible it says
            // nothing about their own reading.
            if (TAS.AKTIVNR == GLO.LogAns && !(TAS.OPENED == "1")) row.cellIcons[kTaskOpened] = 1;
            // Middle or missing priority keeps the 0 and shows no icon.
            if (TAS.PRIORITET == "H") row.cellIcons[kTaskPriority] = 3;
            else if (TAS.PRIORITET == "L") row.cellIcons[kTaskPriority] = 2;
            if (rvtasks::dueSoon(rv::Dec(TAS.FRISTDATO))) {
                row.colourCells(kRed, {kTaskDeadline});
                row.selectedBg = kLightGrey;
            }
            // Marks live in the window's selection and not in the record, so the colour follows as
            // soon as the row is built again.
            if (marked(rv::Dec(TAS.ID))) {
                // Filled with kNoColor so that only the name turns yellow and cells coloured
                // elsewhere keep their look.
                row.cellBg.resize(row.cells.size(), rv::ui::kNoColor);
                row.cellBg[kTaskName] = kYellow;
            }
        };
        b.noSelect = true;
        b.remove = false;
        b.popupText = [](bool, bool) { return std::string(); };
        b.toolbar.inForm = true;
        b.toolbar.whileFocused = true;
        // Ny and Åpne: the task form by name with the methodology context (the commands).
        b.form = [] { commandOf(GlobalRequest == 1 ? TodoCommand::NewTask : TodoCommand::OpenTask)(); };
        return b;
    }();
    return d;
}

// ---- the assignments ----------------------------------------------------------------------------

constexpr const char* kAssignmentChoices =
    "\"OPPSTATUS\" = ? AND (? <> 'E' OR (\"OST_ID\" <> 0 AND \"OST_ID\" = ?)) AND (? <> 'E' OR \"OPPSAKBEH\" = ?)";

// Five values for the five question marks of kAssignmentChoices, in their sequence. With "A" as
// OST_ID_VALG the test ? <> 'E' is already true and the bound status id plays no part.
std::vector<SqlValue> assignmentParams() {
    const TodoChoices& c = choices();
    const TodoModuleChoices& m = TODOCHOICES;
    return {m.OPPSTATUS, m.OST_ID_VALG, int64_t{m.OST_ID_Valgt}, c.OPP_ANSV2VALG, int64_t{c.OPP_Ansv2Nr}};
}

// The same three questions as kAssignmentChoices, asked of the record in the buffer; keep the two
// in step.
bool assignmentPasses() {
    const TodoChoices& c = choices();
    const TodoModuleChoices& m = TODOCHOICES;
    if (OPP.OPPSTATUS.clip() != m.OPPSTATUS) return false;
    // With "En" chosen but no status picked yet, the chosen id is 0. Assignments without a status
    // fail the first test and the others the second, so the list is empty until one is picked.
    if (m.OST_ID_VALG == "E" && (OPP.OST_ID == 0 || OPP.OST_ID != m.OST_ID_Valgt)) return false;
    if (c.OPP_ANSV2VALG == "E" && OPP.OPPSAKBEH != c.OPP_Ansv2Nr) return false;
    return true;
}

// A code outside the three known ones shows as a blank cell.
std::string statusText() {
    if (OPP.OPPSTATUS == "A") return "Aktiv";
    if (OPP.OPPSTATUS == "P") return "Passiv";
    if (OPP.OPPSTATUS == "F") return "Arkivert";
    return {};
}

const BrowseDecl& todoAssignmentsDecl() {
    static const BrowseDecl d = [] {
        BrowseDecl b(OPPDRAG, "TBLGJOREMAAL", "Oppdrag");
        b.rows = kRows;
        b.tabs = {orders({order("OPP:OPPFRIST_KEY1", "OPP:OPPANSVAR", activeWithUser, "\"OPPFRIST\" <> 0"),  // 1
                          order("OPP:OPPFRIST_KEY1", "OPP:OPPANSVAR", activeWithUser, "")})};             // 2
        b.variant = [](int) { return assignmentOrder(TODOCHOICES.OPP_VALG) - 1; };
        b.joins = {{OPDHGRP, "HGR:HGRPNR_KEY", {{0, "OPP:OPPHGRPNR"}}}, {KUNKART, "KUN:KUNDENR_KEY", {{0, "OPP:OPPDRKND"}}}};
        b.keepJoined = true;
        b.openable = rvint::AccessOwner::Assignment;
        b.where = kAssignmentChoices;
        b.whereParams = assignmentParams;
        b.filter = assignmentPasses;
        // The customer's name must stay the fourth column: the window replaces its heading by
        // index.
        b.columns = {{"OPP:OPPFRIST", "Fristdato", "@d6B", 46, Align::Right},
                     {"OPP:OPPDRAGNR", "Nr", "@N_10.0", 45, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s40", 124},
                     {"KUN:KUNDENAVN", "KUNDENAVN", "@s40", 125},
                     {"OPP:OPPSLUTT", "Est.ferdigdato", "@D6", 47, Align::Right},
                     {"", "Status", "@s8", 36, Align::Left, statusText},
                     {"HGR:HGRPTEKST", "Hovedgruppe", "@s35", 140}};
        b.fixedColumns = 3;
        // Needed by assignmentPasses, by the row style (OPPUTF) and by the range (OPPANSVAR),
        // though no column shows these fields as they stand.
        b.reads = std::vector<std::string>{"OPP:OPPSTATUS", "OPP:OST_ID", "OPP:OPPSAKBEH", "OPP:OPPUTF", "OPP:OPPANSVAR"};
        b.rowFields = {"OPP:OPPDRKND", "OPP:OPPUTFD", "OPP:OPPFRIST_OLD", "OPP:OPPDOKTELL", "KUN:KUNDENUMMER"};
        b.rowStyle = [](ListRow& row) {
            // The deadline is judged together with OPPUTF, so the date alone does not decide the
            // colour.
            if (!rvtasks::assignmentDueSoon(rv::Dec(OPP.OPPFRIST), OPP.OPPUTF)) return;
            row.colourCells(kRed, {kAssignmentDeadline});
            // A highlighted row with a near deadline turns wholly red with white text, where the
            // other two lists use light grey.
            row.selectedFg = kWhite;
            row.selectedBg = kRed;
        };
        b.noSelect = true;
        b.insert = false;
        b.remove = false;
        b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "Å&pne" : "~Å&pne"); };
        b.toolbar.inForm = true;
        b.toolbar.whileFocused = true;
        b.form = commandOf(TodoCommand::OpenAssignment);
        return b;
    }();
    return d;
}

// ---- the panes ----------------------------------------------------------------------------------

// The tables the panes read related records on: the window's own, opened once for its life beside
// the lists' buffers; outside the window a read opens one for itself.
struct PaneTables {
    // Reading through these leaves the record buffers of the lists alone. That matters most for
    // the tasks and notices, whose tables the lists are themselves reading from.
    OwnTable employees{ANSKART}, tasks{Task}, notices{MESBOX};
};
thread_local PaneTables* paneTables = nullptr;

// A field (or, with `field` null, the memo `memo`) of the record of `key` whose `keyField` holds
// `value`; blank when there is none.
std::string relatedText(OwnTable PaneTables::*which, const rv::storage::TableRef& table, int key, const char* keyField,
                        const rv::Dec& value, const char* field, int memo = 0) {
    // Holds a table opened for this one read when there are no pane tables, and closes it on
    // return. It has to be declared outside the expression below, or `t` would point at something
    // already gone.
    std::optional<OwnTable> own;
    // `which` names the member of PaneTables to use, `table` the table to open in its absence; the
    // two must stand for the same table.
    OwnTable* t = paneTables ? &(paneTables->*which) : &own.emplace(table);
    if (!t->ok()) return {};
    rv::storage::Table& r = t->table();
    // Emptied first, so that no value from an earlier lookup remains in the other fields of the
    // key.
    r.clearRecord();
    setFieldNumber(r, fieldIndex(r.def(), keyField), value);
    // A result other than 0 is treated as "no such record", whatever the cause, and shows as
    // blank.
    if (r.get(key) != 0) return {};
    // Memos are converted from ANSI to UTF-8 here because r.memo gives the stored bytes.
    return field ? fieldText(r, fieldIndex(r.def(), field)) : rv::ansiToUtf8(r.memo(memo));
}

std::string employeeText(long employee, const char* field) {
    // Number 0 means nobody, so the table is not asked.
    if (employee == 0) return {};
    return relatedText(&PaneTables::employees, ANSKART, ANSKART_Fields::ANSATT_KEY, "ANSATTNR", rv::Dec(employee), field);
}
std::string shortNameOf(long employee) { return employeeText(employee, "ANSKORTNVN"); }
std::string nameOf(long employee) { return employeeText(employee, "ANSATTNAVN"); }

}  // namespace

std::string stampLine(const std::string& word, long date, long clock, long employee) {
    // No employee means that the step has not taken place: a task not yet done has UTFAV 0 and its
    // line stays blank, whatever stands in date and time.
    if (employee == 0) return {};
    std::string line = word + clipped(rv::format(rv::Dec(date), "@D6.")) + " " +
                       clipped(rv::format(rv::Dec(clock), "@T1")) + " av " + clipped(shortNameOf(employee));
    // Cut by characters and not by bytes, to the 50 that the entries (@s50) show; names and words
    // may hold letters that take two bytes in UTF-8.
    return rv::firstCharacters(line, 50);
}

const BrowseDecl& todoDocuments() { return todoDocumentsDecl(); }
const BrowseDecl& todoTasks() { return todoTasksDecl(); }
const BrowseDecl& todoAssignments() { return todoAssignmentsDecl(); }

namespace {

// ---- the window ---------------------------------------------------------------------------------

// The tab of a command: the documents' commands first, then the tasks', then the assignments'.
TodoSelection::Tab tabOf(TodoCommand c) {
    if (static_cast<int>(c) <= static_cast<int>(TodoCommand::DocumentReports)) return TodoSelection::Tab::Documents;
    if (static_cast<int>(c) <= static_cast<int>(TodoCommand::TaskOverview)) return TodoSelection::Tab::Tasks;
    return TodoSelection::Tab::Assignments;
}

// Index 0 to 2 is the task type, matching the arrays of tables, codes and pickers used by the type
// methods.
constexpr int kTypeKeys[] = {TaskTyp1_Fields::NrKey, TaskTyp2_Fields::NrKey, TaskTyp3_Fields::NrKey};

// The constructor prepares copies of the three declarations, declare() builds the controls from
// them, and run() fills the lists and handles events until the window closes. Highlight and
// choices are gathered in sel_, from which the commands and the state of the buttons are worked
// out.
class TodoWindow {
public:
    TodoWindow();
    void run();

private:
    void declare();
    void declareDocuments(Container& tab);
    void declareTasks(Container& tab);
    void declareAssignments(Container& tab);
    void fillDropLists();
    void showChoices();
    void showDocumentPanes(int rows);
    void showTaskPanes(int rows);
    void refreshAll(bool force);
    void typeAccepted(int n);
    void pickType(int n);
    void showTypeNames();
    // The commands: the buttons of a tab, what they are given, and what the window does after one.
    void declareButtons(Container& column, TodoSelection::Tab tab);
    void showButtons();
    void command(TodoCommand c);
    void afterCommand();
    void syncChoices();

    // The option and drop list controls write straight into these members, so by the time an event
    // says "accepted" the new value is already here.
    TodoChoices c_;
    // What the commands work on. The rowShown hooks keep the highlighted records up to date,
    // syncChoices the tab and the choices.
    TodoSelection sel_;
    // Each command with its button; the buttons belong to the window.
    std::vector<std::pair<TodoCommand, Button*>> buttons_;
    Button* mark_ = nullptr;
    // The answer of the last command, valid while afterPending_ is set.
    TodoAfter after_;
    bool afterPending_ = false;
    rv::ui::Window w_;
    // Copies, since titles, headings and the rowShown hooks belong to this one window. They stand
    // before the lists so that the lists, destroyed in reverse sequence, are gone before them and
    // before the window.
    BrowseDecl documentsDecl_, tasksDecl_, assignmentsDecl_;
    std::unique_ptr<BrowseList> documents_, tasks_, assignments_;
    std::vector<Employee> people_;  // VALGTPERSON: the customer, then the active employees
    // The pointers from here on are set by the declare methods and stay null until then; they are
    // not owned.
    rv::ui::Sheet* sheet_ = nullptr;
    rv::ui::Sheet *documentPanes_ = nullptr, *taskChoices_ = nullptr, *taskPanes_ = nullptr;
    rv::ui::Option *rolleDok_ = nullptr, *viseAktivDok_ = nullptr, *rolle_ = nullptr, *taskVis_ = nullptr,
                   *ansattVis_ = nullptr, *kategoriVis_ = nullptr, *priVis_ = nullptr, *oppValg_ = nullptr,
                   *oppStatus_ = nullptr, *ostIdValg_ = nullptr, *oppAnsv2Valg_ = nullptr;
    Control *evaluated_ = nullptr, *evaluatedGroup_ = nullptr, *kritisk_ = nullptr;
    rv::ui::DropList *valgtPerson_ = nullptr, *tkaNavn_ = nullptr, *ostNavn_ = nullptr, *oppAnsv2Navn_ = nullptr;
    Control* typeEntry_[3] = {};
    Control* typeButton_[3] = {};
    Control* typeGroup_[3] = {};
    // The names that belong to the three type codes, filled by showTypeNames.
    std::string typeName_[3];
    // The detail panes' texts, copied when the highlight moves (the lists share the buffers).
    std::string noticeFrom_, noticeShort_, noticeText_, docCustomer_, docAssignment_, docResponsible_, docDescription_;
    long noticeDate_ = 0, noticeClock_ = 0;
    Container* noticeTab_ = nullptr;
    std::string taskCustomer_, taskAssignment_, created_, assigned_, done_, taskText_, doneText_;
    Control *taskCustomerPrompt_ = nullptr, *taskAssignmentPrompt_ = nullptr;
};

TodoWindow::TodoWindow()
    : w_("Gjøremål"), documentsDecl_(todoDocumentsDecl()), tasksDecl_(todoTasksDecl()), assignmentsDecl_(todoAssignmentsDecl()) {
    // Before anything is declared, since the controls are bound to this object and show what it
    // holds.
    TODOCHOICES = TodoModuleChoices{};
    assignmentsDecl_.title = assignmentTerm();
    // Index 3 is the column KUN:KUNDENAVN, given the word this installation uses for a customer.
    assignmentsDecl_.columns[3].heading = customerTerm();
    // Runs with the highlighted record in the buffers. With no rows the buffers may still hold
    // something, so the selection is emptied instead of copied.
    assignmentsDecl_.rowShown = [this](int rows) {
        sel_.assignment = rows > 0 ? rv::Dec(OPP.OPPDRAGNR) : rv::Dec();
        sel_.assignmentDeadline = rows > 0 ? rv::Dec(OPP.OPPFRIST) : rv::Dec();
        showButtons();
    };
    documentsDecl_.rowShown = [this](int rows) { showDocumentPanes(rows); };
    tasksDecl_.rowShown = [this](int rows) { showTaskPanes(rows); };
}

// The tab's commands as a row of buttons below its list, in the order of the commands; the
// list's own Ny and Åpne (the task list's, the Åpne of the others) are the list's buttons.
void TodoWindow::declareButtons(Container& column, TodoSelection::Tab tab) {
    for (TodoCommand c : allCommands()) {
        // The first four left out are reached through the lists' own buttons. TaskTime is left out
        // because declareTasks puts it on the "Vis" sub-tab.
        if (tabOf(c) != tab || c == TodoCommand::OpenDocument || c == TodoCommand::NewTask || c == TodoCommand::OpenTask ||
            c == TodoCommand::OpenAssignment || c == TodoCommand::TaskTime)
            continue;
        const TodoButton& d = button(c);
        Button& b = column.button(d.caption);
        if (*d.tip) b.setTip(d.tip);
        if (*d.icon) b.setIcon(d.icon);
        // The button is kept by address; showButtons and the event loop go through this vector, so
        // a button not entered here would neither change state nor react.
        buttons_.emplace_back(c, &b);
        // Remembered apart because its caption and icon change with the marks.
        if (c == TodoCommand::MarkTask) mark_ = &b;
    }
}

void TodoWindow::declareDocuments(Container& tab) {
    // The local name hides the function choices() in this method; the window's own choices are in
    // c_.
    Container& choices = tab.group("").sideBySide();
    rolleDok_ = &addChoices(choices.option("Jeg er", c_.ROLLE_DOK), {{"Ansvarlig", "A"}, {"Utførende", "U"}});
    viseAktivDok_ = &addChoices(choices.option("Vis dokumenter", c_.VISE_AKTIVDOK), {{"Alle", "A"}, {"Med frister", "F"}, {"Mottatte", "M"}});
    documents_ = std::make_unique<BrowseList>(documentsDecl_, w_, tab);
    declareButtons(tab.group("").sideBySide(), TodoSelection::Tab::Documents);
    documentPanes_ = &tab.sheet();
    // Must be declared first: showDocumentPanes treats tab 1 as the notice and tab 2 as the
    // document information.
    noticeTab_ = &documentPanes_->tab("Melding fra");
    Container& from = noticeTab_->group("").sideBySide();
    from.entry(noticeFrom_, "@s40").setReadOnly();
    from.entry(noticeDate_, "@d6.").setReadOnly();
    from.entry(noticeClock_, "@T1").setReadOnly();
    noticeTab_->entry(noticeShort_, "@s50").setReadOnly().setFont({"", 0, true, false});
    noticeTab_->textBox(noticeText_).setReadOnly().setTip("Uttfyllende om beskjed");
    Container& info = documentPanes_->tab("Dokumentinformasjon");
    info.field(customerTerm(), docCustomer_, "@s40").setReadOnly();
    info.field(assignmentTerm(), docAssignment_, "@s40").setReadOnly();
    info.field("Ansv. Dok.", docResponsible_, "@s40").setReadOnly();
    info.entry(docDescription_, "@s100").setReadOnly();
}

void TodoWindow::declareTasks(Container& tab) {
    taskChoices_ = &tab.sheet();
    Container& show = taskChoices_->tab("Vis").group("").sideBySide();
    Container& role = show.group("");
    rolle_ = &addChoices(role.option("Jeg er", c_.ROLLE), {{"Ansvarlig", "A"}, {"Utførende", "U"}});
    Container& state = show.group("");
    taskVis_ = &addChoices(state.option("Oppgaver", c_.TASK_VIS), {{"Uferdige", "U"}, {"Utførte", "F"}});
    Container& evaluated = state.group("");
    // Writes "1" or an empty text, the values that taskChoiceParams binds and taskChoicePasses
    // compares with.
    evaluated_ = &evaluated.check("Evaluerte", TODOCHOICES.EVALUERTE).values("1", "");
    evaluatedGroup_ = &evaluated;
    Container& person = show.group("");
    ansattVis_ = &addChoices(person.option("Ansvarlig", c_.ANSATT_VIS), {{"Alle", "A"}, {"En", "E"}});
    // The rows come from people_, which run() has read before it calls declare().
    valgtPerson_ = &person.dropList(c_.VALGTPERSON).fill(employeeRows(people_), [](const rv::ui::DropRow& r) { return r; });
    Container& category = show.group("");
    kategoriVis_ = &addChoices(category.option("Kategori", c_.KATEGORI_VIS), {{"Alle", "A"}, {"En", "E"}});
    tkaNavn_ = &category.dropList(c_.TKA_NAVN);
    priVis_ = &addChoices(show.option("Prioritet", c_.PRI_VIS), {{"Alle", "A"}, {"Høy", "H"}, {"Middels", "M"}, {"Lav", "L"}});
    {  // the time tool button: on "Vis", so shown only while that sub-tab is
        const TodoButton& d = button(TodoCommand::TaskTime);
        Button& b = show.button(d.caption);
        b.setTip(d.tip);
        b.setIcon(d.icon);
        buttons_.emplace_back(TodoCommand::TaskTime, &b);
    }

    Container& other = taskChoices_->tab("Andre utvalg");
    // The three type filters carry labels from the settings; labels, codes and the arrays of
    // controls share the index n.
    const rv::String<12>* labels[] = {&GLOP.F.BETTY1, &GLOP.F.BETTY2, &GLOP.F.BETTY3};
    std::string* codes[] = {&TODOCHOICES.TTY1_NR, &TODOCHOICES.TTY2_NR, &TODOCHOICES.TTY3_NR};
    for (int n = 0; n < 3; ++n) {
        Container& row = other.group("").sideBySide();
        typeGroup_[n] = &row;
        typeEntry_[n] = &row.field(labels[n]->clip(), *codes[n], "@s5");
        typeButton_[n] = &row.button("...");
        typeButton_[n]->setTip("Velg " + labels[n]->clip());
        row.entry(typeName_[n], "@s40").setReadOnly();
    }
    kritisk_ = &other.check("Kun nøkkeloppgaver", TODOCHOICES.KRITISK).values("1", "");

    tasks_ = std::make_unique<BrowseList>(tasksDecl_, w_, tab);
    declareButtons(tab.group("").sideBySide(), TodoSelection::Tab::Tasks);
    taskPanes_ = &tab.sheet();
    Container& info = taskPanes_->tab("Oppgaveinformasjon");
    Container& customer = info.group("").sideBySide();
    // The prompts are made apart from their entries so that showTaskPanes can hide them when there
    // is no name to show.
    taskCustomerPrompt_ = &customer.prompt(customerTerm());
    customer.entry(taskCustomer_, "@s40").setReadOnly();
    Container& assignment = info.group("").sideBySide();
    taskAssignmentPrompt_ = &assignment.prompt(assignmentTerm());
    assignment.entry(taskAssignment_, "@s40").setReadOnly();
    info.entry(created_, "@s50").setReadOnly();
    info.entry(assigned_, "@s50").setReadOnly();
    info.textBox(taskText_).setReadOnly().setTip("Utvidet beskrivelse av oppgave (hva som skal utføres)");
    Container& execution = taskPanes_->tab("Utførelse");
    execution.entry(done_, "@s50").setReadOnly();
    execution.textBox(doneText_).setReadOnly().setTip("Konklusjon på utførelse (etter utført)");
}

void TodoWindow::declareAssignments(Container& tab) {
    Container& choices = tab.group("").sideBySide();
    oppValg_ = &addChoices(choices.option(assignmentTerm(), TODOCHOICES.OPP_VALG), {{"Med frist", "F"}, {"Alle", "A"}});
    oppStatus_ = &addChoices(choices.option("Vis", TODOCHOICES.OPPSTATUS), {{"Aktive", "A"}, {"Passive", "P"}, {"Arkiverte", "F"}});
    Container& progress = choices.group("");
    ostIdValg_ = &addChoices(progress.option("Status fremdrift", TODOCHOICES.OST_ID_VALG), {{"Alle", "A"}, {"En", "E"}});
    ostNavn_ = &progress.dropList(c_.OST_NAVN);
    Container& second = choices.group("");
    oppAnsv2Valg_ = &addChoices(second.option("Ansvarlig 2", c_.OPP_ANSV2VALG), {{"Alle", "A"}, {"En", "E"}});
    oppAnsv2Navn_ = &second.dropList(c_.OPP_ANSV2NAVN);
    // Without this key switched on the second responsible is not offered; the controls exist all
    // the same, so showChoices and the event loop can use their pointers.
    if (!rvlookup::keyOn(rvlookup::syskey::OPP_Ansv2)) {
        second.hide();
        oppAnsv2Valg_->hide();
        oppAnsv2Navn_->hide();
    }
    assignments_ = std::make_unique<BrowseList>(assignmentsDecl_, w_, tab);
    declareButtons(tab.group("").sideBySide(), TodoSelection::Tab::Assignments);
}

void TodoWindow::declare() {
    w_.mdiChild();
    w_.setTitle("Gjøremål for " + nameOf(GLO.LogAns));
    sheet_ = &w_.sheet();
    declareDocuments(sheet_->tab("Aktive dokumenter"));
    declareTasks(sheet_->tab("Oppgaver"));
    declareAssignments(sheet_->tab(assignmentTerm()));
    // A type whose switch is blank is not in use and its row is hidden. This has to come after
    // declareTasks, which makes the rows.
    const rv::String<1>* used[] = {&GLOP.F.BRUKTTY1, &GLOP.F.BRUKTTY2, &GLOP.F.BRUKTTY3};
    for (int n = 0; n < 3; ++n)
        if (used[n]->blank()) typeGroup_[n]->hide();
    // Last, since it touches controls on the tasks' and the assignments' tabs and the list of
    // tasks.
    showChoices();
}

// The captions that follow ROLLE, the "Evaluerte" group, and the drop lists enabled by their option.
void TodoWindow::showChoices() {
    // The caption names the other party: a responsible user chooses among performers, a performing
    // user among the responsible.
    const char* other = c_.ROLLE == "A" ? "Utførende" : "Ansvarlig";
    ansattVis_->setText(other);
    tasks_->list().setHeading(kTaskPerson, other);
    // Evaluation matters only to a responsible who looks at finished tasks, the same "AF" case
    // that taskChoiceCondition tests for.
    const bool evaluatedShown = c_.ROLLE == "A" && c_.TASK_VIS == "F";
    evaluatedGroup_->hide(!evaluatedShown);
    evaluated_->hide(!evaluatedShown);
    // Each drop list is open for use only while its option stands at "En".
    valgtPerson_->enable(c_.ANSATT_VIS == "E");
    tkaNavn_->enable(c_.KATEGORI_VIS == "E");
    ostNavn_->enable(TODOCHOICES.OST_ID_VALG == "E");
    oppAnsv2Navn_->enable(c_.OPP_ANSV2VALG == "E");
}

// TKA_NAVN, OST_NAVN and OPP_ANSV2NAVN, filled once the window has opened; each shows the entry of
// the current value when there is one. False after a read error (told: the window closes).
void TodoWindow::fillDropLists() {
    std::vector<rv::ui::DropRow> rows;
    // The function reads the record in the buffer: the name is shown, and the id as text is what
    // the drop list stores.
    if (!codeTableRows(TaskKat, TaskKat_Fields::NavnKey, rows,
                       [] { return rv::ui::DropRow{{TKA.NAVN.clip()}, std::to_string(static_cast<long>(TKA.ID))}; })) {
        w_.close();
        return;
    }
    tkaNavn_->fill(rows, [](const rv::ui::DropRow& r) { return r; });
    if (!codeTableRows(OPPSTAT, OPPSTAT_Fields::SortKey, rows,
                       [] { return rv::ui::DropRow{{OST.NAVN.clip()}, std::to_string(static_cast<long>(OST.ID))}; })) {
        w_.close();
        return;
    }
    ostNavn_->fill(rows, [](const rv::ui::DropRow& r) { return r; });
    std::vector<Employee> active;
    // Only employees with ANSAKTIV 'A', read through Tansatt by the short name key.
    if (!readEmployees(Tansatt, ANSKART_Fields::KORTNVN_KEY, "\"ANSAKTIV\" = 'A'", false, active)) {
        w_.close();
        return;
    }
    oppAnsv2Navn_->fill(employeeRows(active), [](const rv::ui::DropRow& r) { return r; });
    // The drop lists hold ids as text. Id 0 means that nothing is chosen, and the field is then
    // left as it is.
    if (c_.TKA_ID != 0) c_.TKA_NAVN = std::to_string(c_.TKA_ID);
    if (TODOCHOICES.OST_ID_Valgt != 0) c_.OST_NAVN = std::to_string(TODOCHOICES.OST_ID_Valgt);
    if (c_.OPP_Ansv2Nr != 0) c_.OPP_ANSV2NAVN = std::to_string(c_.OPP_Ansv2Nr);
}

void TodoWindow::showDocumentPanes(int rows) {
    const bool any = rows > 0;
    // With an empty list each part of the selection is cleared, so that no command is offered for
    // a document that is no longer shown.
    sel_.document = any ? rv::Dec(DOK.TELLER) : rv::Dec();
    sel_.documentDeadline = any ? static_cast<long>(rv::Dec(DOK.FRISTDATO).toInt()) : 0;
    sel_.documentFile = any ? DOK.FILNAVN.clip() : std::string();
    sel_.documentNumber = any ? static_cast<long>(DOK.DOKNR) : 0;
    const bool notice = any && !rv::Dec(MES.MES_TELLER).isZero();
    noticeTab_->hide(!notice);
    // The tab about to disappear may be the one in front; then the document information takes its
    // place.
    if (!notice && documentPanes_->selected() == 1) documentPanes_->select(2);
    // The sender is not among the joined tables, so the name is looked up through the pane tables.
    noticeFrom_ = notice ? nameOf(MES.AVSENDER) : std::string();
    noticeDate_ = notice ? static_cast<long>(MES.DATO) : 0;
    noticeClock_ = notice ? static_cast<long>(MES.TID) : 0;
    noticeShort_ = notice ? MES.KORT_BESKJED.clip() : std::string();
    // Fetched only for the highlighted document and only when it has a notice, as the memo is not
    // part of the rows.
    noticeText_ = notice ? relatedText(&PaneTables::notices, MESBOX, MESBOX_Fields::KEY_DOKTeller, "DOK_TELLER", rv::Dec(DOK.TELLER), nullptr)
                         : std::string();
    // The name is shown only if the joined record really is the customer of this document; a
    // customer that does not exist gives a blank. The assignment and the responsible below are
    // tested in the same way.
    docCustomer_ = any && DOK.KUNDE != 0 && KUN.KUNDENUMMER == DOK.KUNDE ? KUN.KUNDENAVN.clip() : std::string();
    docAssignment_ = any && !rv::Dec(DOK.OPPDRAG).isZero() && rv::Dec(OPP.OPPDRAGNR) == rv::Dec(DOK.OPPDRAG) ? OPP.OPPDRAGTXT.clip()
                                                                                                             : std::string();
    docResponsible_ = any && DOK.ANSATT != 0 && ANS.ANSATTNR == DOK.ANSATT ? ANS.ANSATTNAVN.clip() : std::string();
    docDescription_ = any ? DOK.BESKRIVELSE.clip() : std::string();
    // After the whole selection is set, since the buttons depend on it.
    showButtons();
}

// Each command's button as its availability says for what is highlighted and chosen now.
void TodoWindow::showButtons() {
    // The availability of a command depends on tab and choices as well as on the highlight, so
    // these are brought up to date first.
    syncChoices();
    for (auto& [c, b] : buttons_) {
        const TodoAvailability a = availability(c, sel_);
        b->hide(!a.visible);
        b->enable(a.enabled);
    }
    if (mark_) {
        mark_->setText(markCaption(sel_));
        mark_->setIcon(markIcon(sel_));
    }
}

void TodoWindow::syncChoices() {
    // Sheets count from 1 and the type from 0: the third tab, 3, becomes 2. Before the sheet
    // exists the first tab is assumed, and the clamp keeps any other number within the three
    // values.
    sel_.tab = static_cast<TodoSelection::Tab>(std::clamp(sheet_ ? sheet_->selected() - 1 : 0, 0, 2));
    sel_.role = c_.ROLLE;
    sel_.taskShow = c_.TASK_VIS;
    sel_.categoryShow = c_.KATEGORI_VIS;
    sel_.categoryId = c_.TKA_ID;
    sel_.personShow = c_.ANSATT_VIS;
    sel_.personChosen = c_.ValgtAnsattNr;
    sel_.priorityShow = c_.PRI_VIS;
    // The order is handed over too, so the commands need not work it out from the choices.
    sel_.taskOrder = taskOrder(c_.ROLLE, c_.TASK_VIS, c_.KATEGORI_VIS);
}

// A command run for what is highlighted: its answer is done once the event that ran it is through
// (a list's Ny or Åpne shows its page as after its form first).
void TodoWindow::command(TodoCommand c) {
    syncChoices();
    after_ = rvtodolist::run(c, sel_);
    afterPending_ = true;
}

void TodoWindow::afterCommand() {
    // Called after each event a list has handled, and most of these have run no command, so the
    // flag decides.
    if (!afterPending_) return;
    afterPending_ = false;
    // Flag and answer are taken before the lists are read again, so that a command started in the
    // meantime would leave its own answer standing.
    const TodoAfter a = after_;
    if (a.refresh) refreshAll(true);
    if (a.rebuildDocuments) documents_->requery();
    if (a.rebuildTasks) tasks_->requery();
    if (a.rebuildAssignments) assignments_->requery();
    // After the rebuilding, so the focus goes to a list that is already up to date.
    if (a.focusTasks) w_.select(tasks_->list());
    showButtons();
}

void TodoWindow::showTaskPanes(int rows) {
    const bool any = rows > 0;
    sel_.task = any ? rv::Dec(TAS.ID) : rv::Dec();
    // The employee who did or evaluated the task, where 0 means not done or not evaluated.
    sel_.taskDone = any ? static_cast<long>(TAS.UTFAV) : 0;
    sel_.taskEvaluated = any ? static_cast<long>(TAS.EVALAV) : 0;
    sel_.taskAssignment = any ? rv::Dec(TAS.OPPDRAGNR) : rv::Dec();
    taskCustomer_ = any && TAS.KUNDENR != 0 && KUN.KUNDENUMMER == TAS.KUNDENR ? KUN.KUNDENAVN.clip() : std::string();
    taskAssignment_ = any && !rv::Dec(TAS.OPPDRAGNR).isZero() && rv::Dec(OPP.OPPDRAGNR) == rv::Dec(TAS.OPPDRAGNR)
                          ? OPP.OPPDRAGTXT.clip()
                          : std::string();
    // Prompt and entry belong together: without a name the prompt goes too.
    taskCustomerPrompt_->hide(taskCustomer_.empty());
    taskAssignmentPrompt_->hide(taskAssignment_.empty());
    created_ = any ? stampLine("Opprettet ", TAS.NYDATO, TAS.NYKL, TAS.NYAV) : std::string();
    assigned_ = any ? stampLine("Tildelt ", TAS.TILDELTDATO, TAS.TILDELTKL, TAS.TILDELTAV) : std::string();
    done_ = any ? stampLine("Utført ", TAS.UTFDATO, TAS.UTFKL, TAS.UTFAV) : std::string();
    const rv::Dec id = any ? rv::Dec(TAS.ID) : rv::Dec();
    // Memo 0 is the description and memo 1 the conclusion. Each is read by ID through the pane
    // tables, leaving the list's own record in its buffer.
    taskText_ = any ? relatedText(&PaneTables::tasks, Task, Task_Fields::ID_Key, "ID", id, nullptr, 0) : std::string();
    doneText_ = any ? relatedText(&PaneTables::tasks, Task, Task_Fields::ID_Key, "ID", id, nullptr, 1) : std::string();
    showButtons();
}

// `force` is true where records may have changed elsewhere, such as on focus or after a command,
// and false at opening and at a change of tab.
void TodoWindow::refreshAll(bool force) {
    documents_->refresh(force);
    tasks_->refresh(force);
    assignments_->refresh(force);
}

void TodoWindow::showTypeNames() {
    const rv::storage::TableRef tables[] = {TaskTyp1, TaskTyp2, TaskTyp3};
    const std::string* codes[] = {&TODOCHOICES.TTY1_NR, &TODOCHOICES.TTY2_NR, &TODOCHOICES.TTY3_NR};
    for (int n = 0; n < 3; ++n) {
        // Cleared first, so a code that is empty or not found does not keep the name of the one
        // before.
        typeName_[n].clear();
        const std::string code = clipped(*codes[n]);
        if (code.empty()) continue;
        // Opened anew for each code and closed at the end of the round, which keeps the lookup
        // away from the buffer the pickers use.
        OwnTable t(tables[n]);
        if (!t.ok()) continue;
        setFieldText(t.table(), fieldIndex(t.table().def(), "NR"), code);
        if (t.table().get(kTypeKeys[n]) == 0)
            typeName_[n] = fieldText(t.table(), fieldIndex(t.table().def(), "NAVN"));
    }
}

// The picker of task type n with the current code; a choice replaces the code. True when chosen.
bool pickTypeCode(int n) {
    static const char* const pickers[] = {"TBL_TASKTYP1", "TBL_TASKTYP2", "TBL_TASKTYP3"};
    std::string* codes[] = {&TODOCHOICES.TTY1_NR, &TODOCHOICES.TTY2_NR, &TODOCHOICES.TTY3_NR};
    const rv::storage::TableRef tables[] = {TaskTyp1, TaskTyp2, TaskTyp3};
    // Keeps the table in use while the picker runs and the chosen record is read; it is released
    // on return.
    rvint::TableUse use{tables[n]};
    // The shared buffer on purpose: the current code is put into it for the picker, and the chosen
    // record is found in it afterwards.
    rv::storage::Table& t = tables[n].table();
    t.clearRecord();
    setFieldText(t, fieldIndex(t.def(), "NR"), *codes[n]);
    // On cancel the code is left untouched.
    if (!rvint::selectByName(pickers[n])) return false;
    *codes[n] = fieldText(t, fieldIndex(t.def(), "NR"));
    return true;
}

// Names and lists are brought up to date whether or not something was picked; after a cancel the
// result is simply the same as before.
void TodoWindow::pickType(int n) {
    pickTypeCode(n);
    showTypeNames();
    refreshAll(true);
}

// A code typed: looked up; one that does not exist opens the picker, whose cancel puts the focus
// back into the entry and does nothing more.
void TodoWindow::typeAccepted(int n) {
    const std::string* codes[] = {&TODOCHOICES.TTY1_NR, &TODOCHOICES.TTY2_NR, &TODOCHOICES.TTY3_NR};
    const rv::storage::TableRef tables[] = {TaskTyp1, TaskTyp2, TaskTyp3};
    const std::string code = clipped(*codes[n]);
    // An empty code removes the filter and needs no lookup.
    if (!code.empty()) {
        OwnTable t(tables[n]);
        bool found = false;
        if (t.ok()) {
            setFieldText(t.table(), fieldIndex(t.table().def(), "NR"), code);
            found = t.table().get(kTypeKeys[n]) == 0;
        }
        // The picker opens only for a code that was not found. A choice there has already replaced
        // the code when the lists are read below.
        if (!found && !pickTypeCode(n)) {
            w_.select(*typeEntry_[n]);
            return;
        }
    }
    refreshAll(true);
    showTypeNames();
}

void TodoWindow::run() {
    rvint::TableUse use{ANSKART, DOKFIL,  KUNKART, MESBOX, Metodikk, OPDHGRP,  OPPDRAG,  OPPSTAT,  Oppdrag_Vis, TStatus,
                        Tansatt, Task,    TaskKat, TaskN1, TaskN2,   TaskN3,   TaskTyp1, TaskTyp2, TaskTyp3};
    // Without its tables the window is never shown.
    if (!use.ok()) return;
    // Read before declare(), which fills the drop list of persons from it.
    if (!rvtasks::taskEmployees(people_)) return;
    PaneTables panes;
    // Kept to be put back at the end, as this window may have been opened from another one on the
    // same thread.
    PaneTables* outerPanes = paneTables;
    paneTables = &panes;
    const Running outer = running;
    // Must be in place before the controls and lists are made and read, since the hooks of the
    // declarations find the choices through it. The command hook captures `this` and is removed
    // again before run returns.
    running = {&c_, &sel_, [this](TodoCommand c) { command(c); }};
    declare();
    w_.open();
    for (const Event& e : w_.events()) {
        if (e.is(EventKind::OpenWindow)) {
            // First the drop lists, then the lists, and only then the focus, which goes to the
            // documents.
            fillDropLists();
            refreshAll(false);
            sheet_->select(1);
            w_.select(documents_->list());
            continue;
        }
        // Coming back to the window reads everything again, as other windows may have changed the
        // records; there is no timer that would do it.
        if (e.is(EventKind::GainFocus) || e.is(EventKind::Sized)) {
            refreshAll(true);
            continue;
        }
        // The first list that takes the event ends the search. It may have run a command through
        // commandOf, whose answer is carried out now that the list has finished with the event.
        if (documents_->handle(e) || tasks_->handle(e) || assignments_->handle(e)) {
            afterCommand();
            continue;
        }
        bool pressed = false;
        for (auto& [c, b] : buttons_)
            if (e.accepted(*b)) {
                // A button is not part of a list's handling, so command and answer can follow each
                // other directly.
                command(c);
                afterCommand();
                pressed = true;
                break;
            }
        if (pressed) {
            w_.display();
            continue;
        }
        if (e.is(EventKind::NewSelection) &&
            (e.control() == sheet_ || e.control() == documentPanes_ || e.control() == taskChoices_ || e.control() == taskPanes_)) {
            // A change of tab also leads here to showButtons by way of the lists' hooks, and so to
            // the new tab in the selection.
            refreshAll(false);
        } else if (e.accepted(*rolleDok_) || e.accepted(*viseAktivDok_)) {
            // Here and below, choices that decide the order or its range go through refresh, where
            // the variant is picked again; choices that only change the values bound in the
            // condition go through requery.
            documents_->refresh();
        } else if (e.accepted(*rolle_) || e.accepted(*taskVis_)) {
            showChoices();
            tasks_->refresh();
        } else if (e.accepted(*kategoriVis_)) {
            showChoices();
            tasks_->refresh();
        } else if (e.accepted(*tkaNavn_)) {
            // An empty drop list keeps the category chosen before; stol is never given an empty
            // text.
            if (!c_.TKA_NAVN.empty()) c_.TKA_ID = std::stol(c_.TKA_NAVN);
            tasks_->refresh();
        } else if (e.accepted(*evaluated_) || e.accepted(*priVis_) || e.accepted(*kritisk_)) {
            tasks_->requery();
        } else if (e.accepted(*ansattVis_)) {
            showChoices();
            tasks_->requery();
        } else if (e.accepted(*valgtPerson_)) {
            // Unlike the other drop lists, an emptied one here sets the person to 0.
            c_.ValgtAnsattNr = c_.VALGTPERSON.empty() ? 0 : std::stol(c_.VALGTPERSON);
            tasks_->requery();
        } else if (e.accepted(*oppValg_)) {
            assignments_->refresh();
        } else if (e.accepted(*oppStatus_)) {
            assignments_->requery();
        } else if (e.accepted(*ostIdValg_)) {
            showChoices();
            assignments_->requery();
        } else if (e.accepted(*ostNavn_)) {
            if (!c_.OST_NAVN.empty()) TODOCHOICES.OST_ID_Valgt = std::stol(c_.OST_NAVN);
            assignments_->requery();
        } else if (e.accepted(*oppAnsv2Valg_)) {
            showChoices();
            assignments_->requery();
        } else if (e.accepted(*oppAnsv2Navn_)) {
            if (!c_.OPP_ANSV2NAVN.empty()) c_.OPP_Ansv2Nr = std::stol(c_.OPP_ANSV2NAVN);
            assignments_->requery();
        } else {
            // What remains are the three type entries and their picker buttons.
            for (int n = 0; n < 3; ++n) {
                if (e.accepted(*typeEntry_[n])) typeAccepted(n);
                else if (e.accepted(*typeButton_[n])) pickType(n);
            }
        }
        w_.display();
    }
    // Both are put back before the window and its pane tables go away, so that no hook on this
    // thread can reach them afterwards.
    running = outer;
    paneTables = outerPanes;
}

}  // namespace

// Seventeen question marks, answered in sequence by taskChoiceParams. Each part begins with a test
// that is true when the choice is not in use: an empty type code makes ? = '' true and the column
// no longer matters. The last part applies only when role and state together are "AF".
std::string taskChoiceCondition() {
    return "(? = '' OR \"TTY1_NR\" = ?) AND (? = '' OR \"TTY2_NR\" = ?) AND (? = '' OR \"TTY3_NR\" = ?)"
           " AND (? = '' OR \"KRITISK\" = '1') AND (? = 'A' OR \"PRIORITET\" = ?)"
           " AND (? <> 'E' OR (? = 'A' AND \"AKTIVNR\" = ?) OR (? = 'U' AND \"ANSVNR\" = ?))"
           " AND (? <> 'AF' OR (? = '1' AND \"EVALAV\" <> 0) OR (? <> '1' AND \"EVALAV\" = 0))";
}

std::vector<SqlValue> taskChoiceParams(const TaskChoice& c) {
    const TodoModuleChoices& m = TODOCHOICES;
    // Clipped so that a code of blanks counts as empty, just as it does in taskChoicePasses.
    const std::string t1 = clipped(m.TTY1_NR), t2 = clipped(m.TTY2_NR), t3 = clipped(m.TTY3_NR);
    const int64_t person = c.person;
    // Role and state in one value: "A" and "F" give "AF", which turns the test on evaluation on,
    // while "U" and "F" give "UF" and leave it off.
    const std::string roleState = c.role + c.taskShow;
    // Values used by two question marks appear twice. The person stands once as performer for role
    // "A" and once as responsible for role "U"; the role before each decides which of them counts.
    return {t1,     t1,     t2,     t2,        t3,          t3,         m.KRITISK, c.priority, c.priority, c.personShow, c.role,
            person, c.role, person, roleState, m.EVALUERTE, m.EVALUERTE};
}

// Judges the task now in the TAS buffer by the same rules as taskChoiceCondition, and must be
// changed together with it. It knows nothing of methodologies, which taskPasses tests first.
bool taskChoicePasses(const TaskChoice& c) {
    const TodoModuleChoices& m = TODOCHOICES;
    // one person chosen: the performer as "Ansvarlig", the responsible as "Utførende"
    if (c.personShow == "E" && c.person != (c.role == "A" ? TAS.AKTIVNR : TAS.ANSVNR)) return false;
    // the type filters
    const std::pair<const std::string*, std::string> types[] = {
        {&m.TTY1_NR, TAS.TTY1_NR.clip()}, {&m.TTY2_NR, TAS.TTY2_NR.clip()}, {&m.TTY3_NR, TAS.TTY3_NR.clip()}};
    // An empty choice lets every task through; otherwise the codes must be equal once trailing
    // blanks are gone.
    for (const auto& [chosen, own] : types)
        if (!clipped(*chosen).empty() && clipped(*chosen) != own) return false;
    // key tasks only
    if (!clipped(m.KRITISK).empty() && !(TAS.KRITISK == "1")) return false;
    // the priority
    if (c.priority != "A" && TAS.PRIORITET.clip() != c.priority) return false;
    // "Ansvarlig" with "Utførte": the evaluated ones, or those not yet evaluated
    if (c.role == "A" && c.taskShow == "F") {
        // With "1" a task with EVALAV 0 is refused; without it, one that has an evaluator is
        // refused. The two settings thus divide the finished tasks between them without overlap.
        if (m.EVALUERTE == "1" ? TAS.EVALAV == 0 : TAS.EVALAV != 0) return false;
    }
    return true;
}

// Tells the main thread when the window opens and closes, and runs it in between on the calling
// thread.
void TBLGJOREMAAL() {
    rv::ui::postEvent(GLO.MainThreadNo, kTodoOpens);
    GlobalResponse = 2;
    {
        // The inner block destroys the window with its lists before the closing event is posted.
        TodoWindow window;
        window.run();
    }
    rv::ui::postEvent(GLO.MainThreadNo, kTodoCloses);
}

}  // namespace rvtodolist
