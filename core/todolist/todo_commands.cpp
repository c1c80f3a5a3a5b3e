// The to-do window's commands. Each works on the records of the three lists as stored now: run()
// reads the highlighted document (with its notice), task and assignment again first, and a command
// that writes writes that record (the stored version it read is checked by the write), so that a
// record another station changed meanwhile is told with message 15 and left as the other left it.
#include "core/todolist/todo_commands.h"

#include <algorithm>

#include "core/frame/session.h"
#include "core/handover/mail_handoff.h"
#include "core/lookups/document_numbers.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/strings.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvtodolist {

using namespace rvdb;
using rv::Dec;
using rv::ui::Icon;

namespace {

struct Entry {
    TodoCommand command;
    TodoButton button;
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = {
        {TodoCommand::ShowDocument, {"&Vis dok.", "", ""}},
        {TodoCommand::NewDocument, {"&Ny", "Nytt dokument", ""}},
        {TodoCommand::OpenDocument, {"Å&pne", "", ""}},
        {TodoCommand::DocumentDone, {"D&ok OK", "Sjekke ut ferdige dokumenter", ""}},
        {TodoCommand::DocumentDeadline, {"&Frist OK", "Sjekk ut frist på dokumentet", ""}},
        {TodoCommand::CopyDocument, {"&Kopier", "", ""}},
        {TodoCommand::PrintDocument, {"Sk&riv ut", "", ""}},
        {TodoCommand::MailDocument, {"S&end", "", ""}},
        {TodoCommand::SendNotice, {"Send &til", "Send dokumentet internt", ""}},
        {TodoCommand::NumberDocument,
         {"&Gi nr", "Tildel dokumentet et nummer, og lås\ndokumentinformasjon/sperr slettemulighet", ""}},
        {TodoCommand::DocumentTime, {"", "Registrere ny time via dokument", "~Time1.ico"}},
        {TodoCommand::DocumentReports, {"", "Oversikt", "~Print.ico"}},
        {TodoCommand::MarkTask, {"&Merk", "", "~tagx.ico"}},
        {TodoCommand::NewTask, {"&Ny", "", ""}},
        {TodoCommand::OpenTask, {"Å&pne", "", ""}},
        {TodoCommand::TaskDone, {"&Utført", "Sjekk ut oppgave for utført", ""}},
        {TodoCommand::TaskEvaluated, {"&Evaluert", "Sjekk ut oppgave for evaluert", ""}},
        {TodoCommand::PrintTask, {"Sk&riv ut", "", ""}},
        {TodoCommand::TaskTime, {"", "Registrere ny time via oppgave", "~Time1.ico"}},
        {TodoCommand::TaskOverview, {"", "Oversikt", "~Print.ico"}},
        {TodoCommand::OpenAssignment, {"Å&pne", "", ""}},
        {TodoCommand::AssignmentDone, {"&Utført", "Sjekke ut frist for utført", ""}},
        {TodoCommand::AssignmentMethodology, {"", "Tilhørende metodikker", "~Metodikk.ico"}},
        {TodoCommand::AssignmentTasks, {"", "Tilhørende oppgaver", "~Oppgave.ico"}},
    };
    return all;
}

}  // namespace

const TodoButton& button(TodoCommand command) {
    for (const auto& e : entries())
        if (e.command == command) return e.button;
    return entries().front().button;
}

const std::vector<TodoCommand>& allCommands() {
    static const std::vector<TodoCommand> all = [] {
        std::vector<TodoCommand> v;
        for (const auto& e : entries()) v.push_back(e.command);
        return v;
    }();
    return all;
}

bool isMarked(const TodoSelection& selection, const rv::Dec& task) {
    return std::find(selection.marked.begin(), selection.marked.end(), task) != selection.marked.end();
}

std::string markCaption(const TodoSelection& selection) {
    if (selection.marked.empty()) return "&Merk";
    return "&Merk (" + std::to_string(selection.marked.size()) + ")";
}

std::string markIcon(const TodoSelection& selection) {
    return selection.task != 0 && isMarked(selection, selection.task) ? "~untagx.ico" : "~tagx.ico";
}

TodoAvailability availability(TodoCommand command, const TodoSelection& s) {
    TodoAvailability a;
    switch (command) {
        case TodoCommand::ShowDocument:
        case TodoCommand::PrintDocument: a.enabled = s.documentFile.find_first_not_of(" ") != std::string::npos; break;
        case TodoCommand::DocumentDeadline: a.enabled = s.documentDeadline != 0; break;
        case TodoCommand::DocumentDone: a.enabled = s.documentDeadline == 0; break;
        case TodoCommand::NumberDocument: a.enabled = s.documentNumber == 0; break;
        case TodoCommand::TaskEvaluated: a.visible = s.role == "A" && s.taskShow == "F" && s.taskEvaluated == 0; break;
        case TodoCommand::TaskDone: a.enabled = s.taskDone == 0; break;
        case TodoCommand::TaskTime: a.enabled = !s.taskAssignment.isZero(); break;
        case TodoCommand::AssignmentDone: a.visible = !s.assignmentDeadline.isZero(); break;
        case TodoCommand::AssignmentMethodology:
        case TodoCommand::AssignmentTasks: a.visible = !s.assignment.isZero(); break;
        default: break;
    }
    return a;
}

namespace {

// ---- talking to the user -----------------------------------------------------------------------

// A confirmation: Yes and No, No the default, a warning icon; only Yes goes on.
bool confirmed(const std::string& text, const char* caption) {
    return rv::ui::message(text, caption, Icon::Exclamation, rv::ui::button::Yes | rv::ui::button::No, rv::ui::button::No) == rv::ui::button::Yes;
}

void tell(const std::string& text, const char* caption) { rv::ui::message(text, caption, Icon::Information, rv::ui::button::Ok); }

// A record that could not be read again: its error code, without caption.
void tellReadError(int code) { rv::ui::message("Feilnummer : " + std::to_string(code), "", Icon::Exclamation, rv::ui::button::Ok); }

// Commands that write refuse a read-only user with the notice.
bool readOnly() {
    if (GLO.ReadOnly != 1) return false;
    rvint::READONLYMESSAGE();
    return true;
}

std::string assignmentTerm() { return rv::shownTerm(GLO.Beoppdrag); }

// ---- the records the commands work on -----------------------------------------------------------

// The record of `table` whose key `key` the cleared buffer gets from `fill`, as stored now: 0, or
// the read's error with the buffer cleared.
template <class Fill>
int readBy(rv::storage::Table& t, int key, Fill fill) {
    t.clearRecord();
    fill();
    const int rc = t.get(key);
    if (rc != 0) t.clearRecord();
    return rc;
}

int readDocument(const Dec& counter) {
    return readBy(DOKFIL.table(), DOKFIL_Fields::KeyTeller, [&] { DOK.TELLER = counter; });
}
int readNotice(const Dec& counter) {
    return readBy(MESBOX.table(), MESBOX_Fields::KEY_DOKTeller, [&] { MES.DOK_TELLER = counter; });
}
int readTask(const Dec& id) {
    return readBy(Task.table(), Task_Fields::ID_Key, [&] { TAS.ID = id; });
}
int readAssignment(const Dec& number) {
    return readBy(OPPDRAG.table(), OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP.OPPDRAGNR = number; });
}

// The highlighted records of the three lists read again into their buffers (the document's notice
// beside it), each read marking the version its write will check. The answer is the read of the
// list the command works on (0 when nothing of it is highlighted).
struct Reread {
    int document = 0, task = 0, assignment = 0;
};
Reread rereadHighlighted(const TodoSelection& s) {
    Reread r;
    DOKFIL.table().clearRecord();
    MESBOX.table().clearRecord();
    Task.table().clearRecord();
    OPPDRAG.table().clearRecord();
    if (!s.document.isZero()) {
        r.document = readDocument(s.document);
        if (r.document == 0) readNotice(s.document);
    }
    if (!s.task.isZero()) r.task = readTask(s.task);
    if (!s.assignment.isZero()) r.assignment = readAssignment(s.assignment);
    return r;
}

// The write of the record in the buffer, as read; false after message 15 (another station's
// change is told as such) with the record as stored now in the buffer.
bool written(rv::storage::Table& t, const char* name) {
    if (t.put() == 0) return true;
    rvint::STANDARDWARNING(15, name);
    t.reread();
    return false;
}

TodoAfter refreshed() {
    TodoAfter a;
    a.refresh = true;
    return a;
}

// A procedure of another library called on the window's thread, which waits for it.
TodoAfter calledThenRefreshed(const char* name) {
    rvint::callByName(name);
    return refreshed();
}

// ---- documents --------------------------------------------------------------------------------

TodoAfter showDocument() {
    GLO.RetVal = rvint::RV_OPENFILE(DOK.FILNAVN.clip());
    if (GLO.RetVal == 1) rvint::callByName("SET_DOKOPEN");  // the document in the buffer
    return {};
}

TodoAfter printDocument() {
    GLO.RetVal = rvint::RV_PRINTFILE(DOK.FILNAVN.clip());
    return {};
}

// A new document of the firm's assignment for new documents (OPL:STD_OPPNR).
TodoAfter newDocument() {
    const std::string term = assignmentTerm();
    const Dec standard = Dec(GLOP.F.STD_OPPNR);
    if (standard.isZero()) {
        tell(term + " for nytt dokument ikke angitt|i Systemopplysninger", "MELDING");
        return {};
    }
    if (readBy(Oppdrag_Vis.table(), Oppdrag_Vis_Record::OPPDRAG_KEY, [&] { OPP1.OPPDRAGNR = standard; }) != 0) {
        tell("Ugyldig " + term + " for nytt dokument angitt|i Systemopplysninger", "MELDING");
        return {};
    }
    if (OPP1.OPPSTATUS.clip() == "F") {
        tell("Arkivert " + term + " angitt for nytt dokument|i Systemopplysninger.", "MELDING");
        return {};
    }
    rvframe::GLO_DokKunde = OPP1.OPPDRKND;
    rvframe::GLO_Oppdrag = Dec(OPP1.OPPDRAGNR);
    GLO.TMP_S2 = "";
    GLO.TMP_ID = 0;
    GLO.BinFil1Navn = "TMPBinFil1";
    GLO.BinFil2Navn = "TMPBinFil2";
    DOKFIL.table().clearRecord();
    return calledThenRefreshed("FRMDOK");
}

TodoAfter openDocument(const TodoSelection& s) {
    if (s.document.isZero()) return {};
    GlobalRequest = 2;
    return calledThenRefreshed("UPDDOK");
}

TodoAfter documentDeadline() {
    if (readOnly()) return {};
    if (Dec(DOK.FRISTDATO).isZero()) return refreshed();  // met elsewhere since the row was read
    if (!confirmed("  Er frist OK?", "Advarsel")) return {};
    DOK.UTFORTAV = static_cast<long>(GLO.LogAns);
    DOK.DATOUTFORT = rv::today();
    DOK.FRISTDATOOLD = DOK.FRISTDATO;
    DOK.FRISTDATO = 0;
    DOK.NOTAT = "";
    written(DOKFIL.table(), "DOKFIL");
    return refreshed();
}

// "D&ok OK": the document made inactive and its notice deleted in one transaction; a failure
// anywhere rolls both back and is told.
TodoAfter documentDone() {
    if (readOnly()) return {};
    if (!Dec(DOK.FRISTDATO).isZero()) {
        tell("Dokumentet har frist, og må fremdeles være aktivt! ", "Melding");
        return {};
    }
    if (!confirmed("Skal dokument settes Ikke aktivt?", "Advarsel")) return {};
    const Dec counter = Dec(DOK.TELLER);
    if (rv::storage::beginTransaction({&DOKFIL.table(), &MESBOX.table()}) != 0) {
        rvint::STANDARDWARNING(34, "Update", "DOKFIL");
        return refreshed();
    }
    const auto failed = [](const char* name) {
        rvint::SAVEERRORSTATE();  // rolls back, keeping the error that made it
        rvint::STANDARDWARNING(15, name);
        return refreshed();
    };
    DOK.AKTIV_ANSATT = 0;
    if (DOKFIL.table().put() != 0) return failed("DOKFIL");
    if (const int e = rv::faultAt(kDocumentDoneFault)) {
        rv::setFileSystemError(e, "fault point", "MESBOX");
        return failed("MESBOX");
    }
    const int notice = readNotice(counter);
    if (notice == 0) {
        if (MESBOX.table().erase() != 0) return failed("MESBOX");
    } else if (notice != rv::err::RecordNotFound) {
        return failed("MESBOX");
    }
    if (rv::storage::commitTransaction() != 0) return failed("DOKFIL");
    return refreshed();
}

// "&Gi nr": inside one transaction the document is read again (still without a number), the
// assignment's next number drawn and the document written with it; both or neither.
TodoAfter numberDocument() {
    if (readOnly()) return {};
    if (!confirmed("  Nummerere dokument?", "Bekreft")) return {};
    const Dec counter = Dec(DOK.TELLER);
    if (rv::storage::beginTransaction({&DOKFIL.table(), &OPPDRAG.table()}) != 0) {
        rvint::STANDARDWARNING(34, "Update", "DOKFIL");
        return refreshed();
    }
    if (const int rc = readDocument(counter); rc != 0) {
        rv::storage::rollbackTransaction();
        tellReadError(rc);
        return refreshed();
    }
    if (DOK.DOKNR != 0) {  // numbered meanwhile
        rv::storage::rollbackTransaction();
        return refreshed();
    }
    int32_t number = 0;
    if (const int rc = rvlookup::drawDocumentNumber(Dec(DOK.OPPDRAG), number); rc != 0) {
        rv::storage::rollbackTransaction();
        if (rc == rv::err::RecordNotFound) {
            tellReadError(rc);
        } else {
            rvint::STANDARDWARNING(15, "OPPDRAG");
        }
        return refreshed();
    }
    static const int numberField = DOKFIL.table().def().fieldIndex("DOKNR");
    DOK.DOKNR = number;
    int rc = rv::faultAt(kNumberDocumentFault);
    if (rc != 0) {
        rv::setFileSystemError(rc, "fault point", "DOKFIL");
    } else {
        rc = DOKFIL.table().putFields({numberField});
    }
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc != 0) {
        rvint::SAVEERRORSTATE();
        rvint::STANDARDWARNING(15, "DOKFIL");
    }
    return refreshed();
}

TodoAfter copyDocument(const TodoSelection& s) {
    if (s.document.isZero()) return {};
    GLO.TMP_ID = Dec(DOK.TELLER);
    rvint::callByName("KOPIERDOK_WIN");
    TodoAfter a = refreshed();
    a.rebuildDocuments = true;
    return a;
}

// "S&end": the document's file attached to a new mail (the mail library or the MAPI sender, as
// the office has it).
TodoAfter mailDocument(const TodoSelection& s) {
    if (s.document.isZero() || DOK.FILNAVN.blank() || Dec(DOK.TELLER).isZero()) return {};
    rvhandover::NewMail mail;
    mail.mailLibrary = rvlookup::keyValue(rvlookup::syskey::MAIL_UseExtendedMail) == "1";
    if (!mail.mailLibrary && readOnly()) return {};
    const std::string file = DOK.FILNAVN.clip();
    mail.details = {{"To_KUN", std::to_string(static_cast<long>(DOK.KUNDE))},
                    {"To_OPP", Dec(DOK.OPPDRAG).toString()},
                    {"AttachFile", file},
                    {"AttachType", "D"},
                    {"AttachTeller", Dec(DOK.TELLER).toString()},
                    {"AttachText", DOK.BESKRIVELSE.clip()},
                    {"AttachKAT", DOK.KATEGORI.clip()}};
    mail.attachment = file;
    mail.assignment = static_cast<long>(Dec(DOK.OPPDRAG).toInt());
    rvhandover::startNewMail(mail);
    return {};
}

// "Send &til": the notice window on a thread of its own, which takes the document as it starts.
TodoAfter sendNotice(const TodoSelection& s) {
    const Dec counter = s.document.isZero() ? Dec(0) : Dec(DOK.TELLER);
    rvint::startByName("SENDMESBOX", [counter] { rvframe::GLO_DokTeller = counter; }, 25000);
    return refreshed();
}

// A new time transaction on the source's customer and assignment (FRMDOKTIM), or the notice when
// the list has no row.
TodoAfter newTime(bool highlighted, const char* missing, long customer, const Dec& assignment, const Dec& source,
                  const char* kind) {
    if (!highlighted) {
        tell(missing, "MELDING");
        return {};
    }
    GLO.TMP_ID = customer;
    GLO.TMP_ID_1 = assignment;
    GLO.TMP_ID_2 = source;
    GLO.TMP_S2 = kind;
    GlobalRequest = 1;
    return calledThenRefreshed("FRMDOKTIM");
}

TodoAfter documentTime(const TodoSelection& s) {
    return newTime(!s.document.isZero(), "Dokument ikke angitt", DOK.KUNDE, Dec(DOK.OPPDRAG), Dec(DOK.TELLER), "DO");
}

// ---- tasks ------------------------------------------------------------------------------------

void handOverTask(const char* origin) {
    rvframe::TASKHANDOVER = {};
    rvframe::TASKHANDOVER.taskOrigin = origin;
}

// A new task primed from the list's order: the user as responsible (1, 2) or performer (3, 8), or
// the chosen category (4 to 7).
TodoAfter newTask(const TodoSelection& s) {
    Task.table().clearRecord();
    if (s.taskOrder == 1 || s.taskOrder == 2) TAS.ANSVNR = static_cast<long>(GLO.LogAns);
    if (s.taskOrder == 3 || s.taskOrder == 8) TAS.AKTIVNR = static_cast<long>(GLO.LogAns);
    if (s.taskOrder >= 4 && s.taskOrder <= 7) TAS.TKA_ID = s.categoryId;
    handOverTask("E");
    GlobalRequest = 1;
    GlobalResponse = 0;
    rvint::callByName("UPDTAS");
    TodoAfter a = refreshed();
    if (GlobalResponse == 1) a.newTask = Dec(TAS.ID);
    return a;
}

TodoAfter openTask(const TodoSelection& s) {
    if (s.task.isZero()) return {};
    handOverTask("U");
    GlobalRequest = 2;
    return calledThenRefreshed("UPDTAS");
}

TodoAfter markTask(TodoSelection& s) {
    if (s.task.isZero()) return {};
    auto at = std::find(s.marked.begin(), s.marked.end(), s.task);
    if (at == s.marked.end()) {
        s.marked.push_back(s.task);
    } else {
        s.marked.erase(at);
    }
    TodoAfter a;
    a.rebuildTasks = true;
    a.focusTasks = true;
    return a;
}

bool noTask(const TodoSelection& s) {
    if (!s.task.isZero()) return false;
    tell(" Oppgave er ikke angitt", "Melding");
    return true;
}

TodoAfter taskEvaluated(const TodoSelection& s) {
    if (readOnly() || noTask(s)) return {};
    if (TAS.EVALAV != 0) return refreshed();  // evaluated elsewhere since the row was read
    if (!confirmed("Skal oppgaven merkes som evaluert?", "Advarsel")) return {};
    TAS.EVALAV = static_cast<long>(GLO.LogAns);
    TAS.EVALDATO = rv::today();
    TAS.EVALKL = rv::clockNow();
    written(Task.table(), "Task");
    return refreshed();
}

void stampDone() {
    TAS.UTFAV = static_cast<long>(GLO.LogAns);
    TAS.UTFDATO = rv::today();
    TAS.UTFKL = rv::clockNow();
}

// "&Utført": the highlighted task, or, while tasks are marked, the marked ones that are not done
// (each read as stored now and written on its own; one that fails is told and left), after which
// the set is empty.
TodoAfter taskDone(TodoSelection& s) {
    if (readOnly() || noTask(s)) return {};
    if (s.marked.empty()) {
        if (TAS.UTFAV != 0) return refreshed();  // done elsewhere since the row was read
        if (!confirmed("Skal denne oppgaven settes som utført?", "Advarsel")) return {};
        stampDone();
        written(Task.table(), "Task");
        return refreshed();
    }
    if (!confirmed("Skal alle merkede oppgaver settes som utført?", "Advarsel")) return {};
    {
        rv::ui::BusyCursor busy;
        const std::vector<Dec> marked = std::move(s.marked);
        s.marked.clear();
        for (const Dec& id : marked) {
            if (const int rc = readTask(id); rc != 0) {
                tellReadError(rc);
                continue;
            }
            if (TAS.UTFAV != 0) continue;
            stampDone();
            written(Task.table(), "Task");
        }
    }
    TodoAfter a = refreshed();
    a.focusTasks = true;
    return a;
}

TodoAfter printTask(const TodoSelection& s) {
    if (noTask(s)) return {};
    GLO.TMP_ID = Dec(TAS.ID);
    return calledThenRefreshed("TASKRAPP");
}

TodoAfter taskTime(const TodoSelection& s) {
    return newTime(!s.task.isZero(), "Oppgave ikke angitt", TAS.KUNDENR, Dec(TAS.OPPDRAGNR), Dec(TAS.ID), "TA");
}

TodoAfter taskOverview(const TodoSelection& s) {
    TASKOVERVIEW = {s.role, s.taskShow, s.categoryShow, s.categoryId, s.personShow, s.personChosen, s.priorityShow};
    return calledThenRefreshed("TASKOVERSIKTW");
}

// ---- assignments ------------------------------------------------------------------------------

TodoAfter openAssignment(const TodoSelection& s) {
    if (s.assignment.isZero()) return {};
    GlobalRequest = 2;
    return calledThenRefreshed("UPDOPPDRAG");
}

TodoAfter assignmentDone(const TodoSelection& s) {
    if (readOnly()) return {};
    const std::string term = assignmentTerm();
    if (s.assignment.isZero()) {
        tell(term + " er ikke angitt", "Melding");
        return {};
    }
    TodoAfter a;
    a.rebuildAssignments = true;
    if (Dec(OPP.OPPFRIST).isZero()) return a;  // met elsewhere since the row was read
    if (!confirmed("Skal " + term + " merkes som utført?", "Advarsel")) return {};
    OPP.OPPUTF = static_cast<long>(GLO.LogAns);
    OPP.OPPUTFD = rv::today();
    OPP.OPPFRIST_OLD = OPP.OPPFRIST;
    OPP.OPPFRIST = 0;
    if (written(OPPDRAG.table(), "OPPDRAG"))
        rv::ui::message(term + " markert som \"FRIST UTFØRT\" ! ", "M E R K !", Icon::Information, rv::ui::button::Ok);
    return a;
}

// The assignment's methodologies or tasks, with the assignment and its customer handed over.
TodoAfter assignmentWindow(const char* name, const char* methodologyMark, const char* origin) {
    rvframe::TASKHANDOVER = {};
    rvframe::TASKHANDOVER.customer = static_cast<long>(OPP.OPPDRKND);
    rvframe::TASKHANDOVER.assignment = Dec(OPP.OPPDRAGNR);
    rvframe::TASKHANDOVER.methodologyMark = methodologyMark;
    rvframe::TASKHANDOVER.taskOrigin = origin;
    return calledThenRefreshed(name);
}

// The list a command works on, whose highlighted record it needs as stored now.
enum class List { None, Documents, Tasks, Assignments };
List listOf(TodoCommand c) {
    switch (c) {
        case TodoCommand::ShowDocument:
        case TodoCommand::OpenDocument:
        case TodoCommand::DocumentDone:
        case TodoCommand::DocumentDeadline:
        case TodoCommand::CopyDocument:
        case TodoCommand::PrintDocument:
        case TodoCommand::MailDocument:
        case TodoCommand::SendNotice:
        case TodoCommand::NumberDocument:
        case TodoCommand::DocumentTime: return List::Documents;
        case TodoCommand::OpenTask:
        case TodoCommand::TaskDone:
        case TodoCommand::TaskEvaluated:
        case TodoCommand::PrintTask:
        case TodoCommand::TaskTime: return List::Tasks;
        case TodoCommand::OpenAssignment:
        case TodoCommand::AssignmentDone:
        case TodoCommand::AssignmentMethodology:
        case TodoCommand::AssignmentTasks: return List::Assignments;
        default: return List::None;
    }
}

// The commands that need a highlighted row do nothing without one (their notices aside).
bool needsRow(TodoCommand c) {
    switch (c) {
        case TodoCommand::ShowDocument:
        case TodoCommand::DocumentDone:
        case TodoCommand::DocumentDeadline:
        case TodoCommand::PrintDocument:
        case TodoCommand::NumberDocument:
        case TodoCommand::AssignmentMethodology:
        case TodoCommand::AssignmentTasks: return true;
        default: return false;
    }
}

TodoAfter act(TodoCommand command, TodoSelection& s) {
    switch (command) {
        case TodoCommand::ShowDocument: return showDocument();
        case TodoCommand::NewDocument: return newDocument();
        case TodoCommand::OpenDocument: return openDocument(s);
        case TodoCommand::DocumentDone: return documentDone();
        case TodoCommand::DocumentDeadline: return documentDeadline();
        case TodoCommand::CopyDocument: return copyDocument(s);
        case TodoCommand::PrintDocument: return printDocument();
        case TodoCommand::MailDocument: return mailDocument(s);
        case TodoCommand::SendNotice: return sendNotice(s);
        case TodoCommand::NumberDocument: return numberDocument();
        case TodoCommand::DocumentTime: return documentTime(s);
        case TodoCommand::DocumentReports: return calledThenRefreshed("AKTDOKOVERSIKTW");
        case TodoCommand::MarkTask: return markTask(s);
        case TodoCommand::NewTask: return newTask(s);
        case TodoCommand::OpenTask: return openTask(s);
        case TodoCommand::TaskDone: return taskDone(s);
        case TodoCommand::TaskEvaluated: return taskEvaluated(s);
        case TodoCommand::PrintTask: return printTask(s);
        case TodoCommand::TaskTime: return taskTime(s);
        case TodoCommand::TaskOverview: return taskOverview(s);
        case TodoCommand::OpenAssignment: return openAssignment(s);
        case TodoCommand::AssignmentDone: return assignmentDone(s);
        case TodoCommand::AssignmentMethodology: return assignmentWindow("METODIKKWIN", "S", "");
        case TodoCommand::AssignmentTasks: return assignmentWindow("TBLTASK", "", "E");
    }
    return {};
}

}  // namespace

TodoAfter run(TodoCommand command, TodoSelection& s) {
    if (!available(command, s)) return {};
    rvint::TableUse use{DOKFIL, MESBOX, Task, OPPDRAG, Oppdrag_Vis};
    if (!use.ok()) return {};
    const Reread read = rereadHighlighted(s);
    const List list = listOf(command);
    const bool noRow = (list == List::Documents && s.document.isZero()) || (list == List::Tasks && s.task.isZero()) ||
                       (list == List::Assignments && s.assignment.isZero());
    if (noRow && needsRow(command)) return {};
    const int failed = list == List::Documents ? read.document : list == List::Tasks ? read.task
                     : list == List::Assignments ? read.assignment : 0;
    if (failed != 0) {
        tellReadError(failed);
        return refreshed();
    }
    const auto request = GlobalRequest;
    TodoAfter after = act(command, s);
    GlobalRequest = request;
    return after;
}

}  // namespace rvtodolist
