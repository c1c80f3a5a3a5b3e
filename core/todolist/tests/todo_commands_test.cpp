// The to-do window's commands: when each is shown and enabled, the questions, the values handed to
// what they call (recording stand-ins by name), the fields written, the read-only user, a record
// another connection changed meanwhile, the marked tasks, and the two writes that span tables:
// whole or nothing, also when the process is killed, and the document numbers of two stations.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/handover/handover.h"
#include "core/lookups/ini_keys.h"
#include "core/todolist/tests/mail_stand_ins.h"
#include "core/todolist/todo_commands.h"
#include "core/todolist/todo_window.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/launcher.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"
#include "core/handover/testing/mail_section.h"

namespace rvtodolist_commands_test {
namespace {

using namespace rvdb;
using namespace rvtodolist;
using rv::Dec;
using rv::storage::testing::Child;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using rvframe::testing::storedRecord;
using C = TodoCommand;
using Told_ = std::vector<Told>;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

// The leading space in the text is part of what is expected. Tests compare a Told whole, caption
// and text, so trimming it here would fail the read-only test.
const Told kReadOnly{"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."};
// Expected as the last message when a record was changed during the question. The tests with an
// injected write failure compare just the caption, "Feil ved oppdatering", because it is shared by
// the two situations while the text belongs to this one.
const Told kChanged{"Feil ved oppdatering", "Denne posten har blitt endret av en annen bruker."};

// Binary mode keeps the \r\n of the hand-over files for an exact comparison. A file that doesn't
// exist gives an empty string, because the iterator of an unopened stream is at its end at once.
// The read-only test uses this: a hand-over file that was not written reads the same before and
// after.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- the office -------------------------------------------------------------------------------

void document(long counter, const std::function<void()>& fill = {}) {
    // The defaults are set first and fill runs last, so a test can override a single field. By
    // default the document belongs to assignment 55 of customer 810, person 20 is active on it and
    // no deadline is set. Without a deadline "D&ok OK" is enabled and "&Frist OK" is not.
    addRow(DOKFIL, [&] {
        DOK.TELLER = Dec(counter), DOK.DATO = Dec(rv::today() - 3), DOK.BESKRIVELSE = "Brev til banken";
        DOK.KUNDE = 810, DOK.OPPDRAG = Dec(55), DOK.ANSATT = 20, DOK.AKTIV_ANSATT = 20, DOK.KATEGORI = "BRV";
        DOK.FILNAVN = "/data/brev.docx";
        if (fill) fill();
    });
}
// The notice is tied to its document by DOK_TELLER, the field that noticeStored() searches by; id
// is the notice's own number.
void notice(long id, long counter) {
    addRow(MESBOX, [&] {
        MES.MES_TELLER = Dec(id), MES.DOK_TELLER = Dec(counter), MES.MOTTAKER = 20, MES.AVSENDER = 21, MES.KORT_BESKJED = "Se på dette";
    });
}
// By default person 20, the user logged on in these tests, performs the task and person 21 is
// responsible for it. It is due tomorrow and belongs to assignment 55. As in document(), fill runs
// after the defaults and wins over them.
void task(long id, const std::function<void()>& fill = {}) {
    addRow(Task, [&] {
        TAS.ID = Dec(id), TAS.NAVN = "Avstem bank", TAS.TKA_ID = 1, TAS.ANSVNR = 21, TAS.AKTIVNR = 20;
        TAS.KUNDENR = 810, TAS.OPPDRAGNR = Dec(55), TAS.FRISTDATO = rv::today() + 1;
        if (fill) fill();
    });
}
// A deadline of 0 means that there is none, and availability() then hides the assignment's
// "Utført". The status matters to "&Ny" for documents: the constructor stores assignment 66 with
// "F", and the new-document test expects it to be refused as archived.
void assignment(long nr, const char* status = "A", long deadline = 0) {
    addRow(OPPDRAG, [&] {
        OPP.OPPDRAGNR = Dec(nr), OPP.OPPDRKND = 810, OPP.OPPANSVAR = 20, OPP.OPPDRAGTXT = "Årsoppgjør";
        OPP.OPPSTATUS = status, OPP.OPPFRIST = Dec(deadline);
    });
}

// The lookup works through the shared record buffer: the callback puts the key into DOK, and a
// record that is found is copied out of DOK. The caller thus holds a copy that later reads can't
// change. A missing record gives the fields as default-constructed.
DOKFIL_Fields storedDocument(long counter) {
    DOKFIL_Fields out;
    if (storedRecord(DOKFIL, DOKFIL_Fields::KeyTeller, [&] { DOK.TELLER = Dec(counter); })) out = DOK;
    return out;
}
Task_Fields storedTask(long id) {
    Task_Fields out;
    if (storedRecord(Task, Task_Fields::ID_Key, [&] { TAS.ID = Dec(id); })) out = TAS;
    return out;
}
OPPDRAG_Fields storedAssignment(long nr) {
    OPPDRAG_Fields out;
    if (storedRecord(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP.OPPDRAGNR = Dec(nr); })) out = OPP;
    return out;
}
// Searches by the document's counter, not by the notice's own id, so noticeStored(1002) finds
// notice 9001.
bool noticeStored(long counter) {
    return storedRecord(MESBOX, MESBOX_Fields::KEY_DOKTeller, [&] { MES.DOK_TELLER = Dec(counter); });
}

// What a list's row shows of the stored records, as the window hands it over.
TodoSelection highlighted(long counter, long taskId, long nr) {
    // The selection is a snapshot. Records changed after this call don't change it, and several
    // tests use that to press a command on a row that is out of date. An argument of 0 leaves that
    // list without a highlighted row.
    TodoSelection s;
    if (counter != 0) {
        const DOKFIL_Fields d = storedDocument(counter);
        s.document = Dec(d.TELLER), s.documentDeadline = static_cast<long>(Dec(d.FRISTDATO).toInt());
        s.documentFile = d.FILNAVN.clip(), s.documentNumber = d.DOKNR;
    }
    if (taskId != 0) {
        // Besides the id, the row carries what the button rules look at: the done and evaluated
        // marks, and the assignment without which the task's time button is disabled.
        const Task_Fields t = storedTask(taskId);
        s.task = Dec(t.ID), s.taskDone = t.UTFAV, s.taskEvaluated = t.EVALAV, s.taskAssignment = Dec(t.OPPDRAGNR);
    }
    if (nr != 0) {
        const OPPDRAG_Fields a = storedAssignment(nr);
        s.assignment = Dec(a.OPPDRAGNR), s.assignmentDeadline = Dec(a.OPPFRIST);
    }
    return s;
}

// Runs commands directly, without opening the to-do window. press() starts run() on the robot's
// thread with sel, the test answers the messages, and the result lands in after. The office is
// declared before the robot, so it is built first and destroyed last.
class TodoCommands : public ::testing::Test {
protected:
    // These globals outlive a single test, so they are given known values here. STD_OPPNR is one
    // that counts: some tests set it to 55, while the mail test needs to start from 0 to see the
    // notice about a missing standard assignment.
    TodoCommands() {
        GlobalRequest = 0;
        GLO.LogAns = 20;
        GLO.Bekunde = "Klient";
        // This word is built into expected messages such as "Skal Sak merkes som utført?" and "Sak
        // er ikke angitt". A change here has to be followed in those texts.
        GLO.Beoppdrag = "Sak";
        GLO.UserTmpINI = office.path("TMP20.INI");
        GLOP.F.STD_OPPNR = 0;
        rvframe::TASKHANDOVER = {};
        rvframe::testing::addEmployee(20, "Anne Ansvar");
        rvframe::testing::addEmployee(21, "Per Utfører");
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 810, KUN.KUNDENAVN = "Bakeriet AS"; });
        // The deadline makes the assignment's "Utført" visible. Its value, tomorrow, is repeated
        // in writeCases() as the old deadline expected after Yes.
        assignment(55, "A", rv::today() + 1);
        assignment(66, "F");
        document(1001, [] { DOK.FRISTDATO = Dec(rv::today() + 2); });  // with a deadline
        document(1002);                                                   // without
        // 1002 is the one document here with a notice, so the "D&ok OK" test can check both writes
        // on it and store a document 1003 of its own for the case without a notice.
        notice(9001, 1002);
        task(100);
        // A second open task, used by the "Evaluert" case in writeCases(). The "task Utført" case
        // stamps task 100 in the same test, so sharing one record would spoil the stamps expected
        // before the question.
        task(101, [] { TAS.OPPDRAGNR = Dec(0); });
    }
    // Read-only mode and armed faults would carry over into the next test. Faults are cleared here
    // as well as in the test bodies because a failed ASSERT leaves a body early, before its own
    // clearFaults().
    ~TodoCommands() override {
        GLO.ReadOnly = 0;
        rv::clearFaults();
        rvframe::TASKHANDOVER = {};
    }

    // The command as the window's button runs it, on the window's thread; settled at its first
    // message box or its end.
    void press(C command) {
        // The result is assigned when run() returns. While a message box is open, after still
        // holds the result of the previous command, so read it once answered() has come back or
        // when no message was pending. The command works on sel itself: marking tasks and clearing
        // the marks are visible there afterwards.
        r.start([this, command] { after = run(command, sel); });
    }
    // The messages that follow, answered in turn; then the command has ended.
    Told_ answered(std::initializer_list<int> answers) {
        // The answers have to match the messages in number: one message more than expected is
        // still pending after settle() and fails here. The messages come back in the order told,
        // so front() is the question and back() the last notice.
        Told_ told = answer(r, answers);
        r.settle();
        EXPECT_FALSE(r.messagePending());
        return told;
    }

    rvframe::testing::Office office;
    Robot r;
    TodoSelection sel;
    TodoAfter after;
};

// ---- availability -------------------------------------------------------------------------------

// Each rule of the buttons over the fields of the highlighted rows.
TEST_F(TodoCommands, WhatIsShownAndEnabledFollowsTheHighlightedRows) {
    // Each case changes the fields of a blank selection that its rule reads. Visible and enabled
    // are two separate results: a hidden button can still count as enabled, as in the cases for
    // the performer. "Evaluert" is shown when three conditions meet: role "A", taskShow "F" and a
    // task not yet evaluated.
    const struct Case {
        const char* what;
        std::function<void(TodoSelection&)> set;
        C command;
        bool visible, enabled;
    } cases[] = {
        {"Frist OK with a deadline", [](auto& s) { s.documentDeadline = 80000; }, C::DocumentDeadline, true, true},
        {"Frist OK without", [](auto&) {}, C::DocumentDeadline, true, false},
        {"Dok OK with a deadline", [](auto& s) { s.documentDeadline = 80000; }, C::DocumentDone, true, false},
        {"Dok OK without", [](auto&) {}, C::DocumentDone, true, true},
        {"Vis dok. with a file", [](auto& s) { s.documentFile = "/data/a.pdf"; }, C::ShowDocument, true, true},
        {"Vis dok. with a blank file", [](auto& s) { s.documentFile = "   "; }, C::ShowDocument, true, false},
        {"Skriv ut without a file", [](auto&) {}, C::PrintDocument, true, false},
        {"Gi nr unnumbered", [](auto&) {}, C::NumberDocument, true, true},
        {"Gi nr numbered", [](auto& s) { s.documentNumber = 4; }, C::NumberDocument, true, false},
        {"Evaluert for the responsible's done tasks", [](auto& s) { s.role = "A", s.taskShow = "F"; }, C::TaskEvaluated, true, true},
        {"Evaluert of an evaluated task", [](auto& s) { s.role = "A", s.taskShow = "F", s.taskEvaluated = 20; }, C::TaskEvaluated, false, true},
        {"Evaluert for the performer", [](auto& s) { s.role = "U", s.taskShow = "F"; }, C::TaskEvaluated, false, true},
        {"Evaluert for unfinished tasks", [](auto& s) { s.role = "A"; }, C::TaskEvaluated, false, true},
        {"Utført of a done task", [](auto& s) { s.taskDone = 20; }, C::TaskDone, true, false},
        {"Utført of an open task", [](auto&) {}, C::TaskDone, true, true},
        {"time of a task without an assignment", [](auto&) {}, C::TaskTime, true, false},
        {"time of a task with one", [](auto& s) { s.taskAssignment = Dec(55); }, C::TaskTime, true, true},
        {"assignment Utført without a deadline", [](auto&) {}, C::AssignmentDone, false, true},
        {"assignment Utført with one", [](auto& s) { s.assignmentDeadline = Dec(80000); }, C::AssignmentDone, true, true},
        {"methodologies of an empty list", [](auto&) {}, C::AssignmentMethodology, false, true},
        {"tasks of a highlighted assignment", [](auto& s) { s.assignment = Dec(55); }, C::AssignmentTasks, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new selection for each case, so that a field set by one, such as a deadline, can't
        // decide the next.
        TodoSelection s;
        c.set(s);
        const TodoAvailability a = availability(c.command, s);
        EXPECT_EQ(a.visible, c.visible);
        EXPECT_EQ(a.enabled, c.enabled);
    }
    // Fails as soon as a command is added or removed, which is the moment to extend the cases
    // above.
    EXPECT_EQ(allCommands().size(), 24u);
    EXPECT_EQ(std::string(rvtodolist::button(C::NumberDocument).tip),
              "Tildel dokumentet et nummer, og lås\ndokumentinformasjon/sperr slettemulighet");
}

// "&Merk" adds and removes the highlighted task's full id; its caption counts, its icon shows
// whether the highlighted task is marked; the list is rebuilt with the focus on it.
TEST_F(TodoCommands, MerkTogglesTheFullIdAndCounts) {
    // Too large for 32 bits, so a mark that was cut to a narrower integer would come back as
    // another number in the string compared below.
    const long long big = 123456789012345LL;
    task(big);
    sel = highlighted(0, 0, 0);
    sel.task = Dec(static_cast<long>(big));
    EXPECT_EQ(markCaption(sel), "&Merk");
    EXPECT_EQ(markIcon(sel), "~tagx.ico");
    press(C::MarkTask);
    EXPECT_TRUE(after.rebuildTasks && after.focusTasks);
    ASSERT_EQ(sel.marked.size(), 1u);
    EXPECT_EQ(sel.marked[0].toString(), "123456789012345");
    EXPECT_EQ(markCaption(sel), "&Merk (1)");
    EXPECT_EQ(markIcon(sel), "~untagx.ico");
    // The count covers the whole set, but the icon follows the highlighted task: with the first id
    // marked and 100 highlighted, pressing adds 100, the caption becomes (2) and the icon is again
    // that for taking the mark away.
    sel.task = Dec(100);
    press(C::MarkTask);
    EXPECT_EQ(markCaption(sel), "&Merk (2)");
    EXPECT_EQ(markIcon(sel), "~untagx.ico");
    // Back to the first id, which is in the set already. The press takes it out and leaves the
    // other mark alone: {123456789012345, 100} becomes {100}.
    sel.task = Dec(static_cast<long>(big));
    press(C::MarkTask);
    EXPECT_EQ(sel.marked, std::vector<Dec>{Dec(100)});
}

// ---- what the calls are handed ----------------------------------------------------------------

// Each command that calls another window: what that window finds set when it runs (recorded by a
// stand-in of its name), and that the window then refreshes.
TEST_F(TodoCommands, TheCalledWindowsFindTheirValues) {
    // "&Ny" for documents needs a standard assignment that exists and is not archived; otherwise
    // it tells a notice instead of calling FRMDOK. Assignment 55 also supplies the customer 810
    // expected in that call.
    GLOP.F.STD_OPPNR = 55;
    std::vector<std::string> seen;
    const auto dec = [](const auto& v) { return Dec(v).toString(); };
    // Reads the hand-over at the moment the called window runs. Reading it after the command would
    // miss what that window saw if the values are cleared or changed on return.
    const auto handed = [&] {
        const auto& h = rvframe::TASKHANDOVER;
        return "mark=" + h.methodologyMark.clip() + " origin=" + h.taskOrigin.clip() + " kunde=" + std::to_string(static_cast<long>(h.customer)) +
               " opp=" + dec(h.assignment) + " ansatt=" + std::to_string(static_cast<long>(h.employee)) + " dok=" + dec(h.document);
    };
    // For each window, the globals it takes its input from, put into one string. The expected
    // strings below copy this layout exactly, so a field added to a recorder has to be added to
    // them too.
    std::map<std::string, std::function<std::string()>> recorders = {
        {"FRMDOK", [&] { return "kunde=" + std::to_string(static_cast<long>(rvframe::GLO_DokKunde)) + " opp=" + dec(rvframe::GLO_Oppdrag) +
                                " s2=[" + GLO.TMP_S2.clip() + "] id=" + dec(GLO.TMP_ID) + " " + GLO.BinFil1Navn.clip() + "," +
                                GLO.BinFil2Navn.clip() + " dok=" + dec(DOK.TELLER); }},
        {"UPDDOK", [&] { return "req=" + std::to_string(static_cast<long>(GlobalRequest)) + " dok=" + dec(DOK.TELLER); }},
        {"KOPIERDOK_WIN", [&] { return "id=" + dec(GLO.TMP_ID); }},
        {"FRMDOKTIM", [&] { return "id=" + dec(GLO.TMP_ID) + " id1=" + dec(GLO.TMP_ID_1) + " id2=" + dec(GLO.TMP_ID_2) + " s2=" + GLO.TMP_S2.clip() +
                                   " req=" + std::to_string(static_cast<long>(GlobalRequest)); }},
        {"AKTDOKOVERSIKTW", [&] { return std::string("called"); }},
        {"UPDTAS", [&] { return "req=" + std::to_string(static_cast<long>(GlobalRequest)) + " " + handed() + " id=" + dec(TAS.ID) +
                                " ansv=" + std::to_string(static_cast<long>(TAS.ANSVNR)) + " aktiv=" + std::to_string(static_cast<long>(TAS.AKTIVNR)) +
                                " kat=" + std::to_string(static_cast<long>(TAS.TKA_ID)); }},
        {"TASKRAPP", [&] { return "id=" + dec(GLO.TMP_ID); }},
        {"TASKOVERSIKTW", [&] { const auto& o = TASKOVERVIEW;
                                return o.role + o.taskShow + o.categoryShow + std::to_string(o.categoryId) + o.personShow +
                                       std::to_string(o.personChosen) + o.priorityShow; }},
        {"UPDOPPDRAG", [&] { return "req=" + std::to_string(static_cast<long>(GlobalRequest)) + " opp=" + dec(OPP.OPPDRAGNR); }},
        {"METODIKKWIN", handed},
        {"TBLTASK", handed},
    };
    std::map<std::string, std::unique_ptr<rv::testing::StandIn>> standIns;
    for (auto& [name, record] : recorders)
        standIns[name] = std::make_unique<rv::testing::StandIn>(name, [&, n = name, f = record] { seen.push_back(n + ": " + f()); });

    // The order chosen in the task list decides what a new task is primed with. In these cases
    // order 1 makes user 20 the responsible (ansv=20), order 8 makes the user the performer
    // (aktiv=20), and order 5 with category 7 gives neither person but kat=7.
    const struct Case {
        C command;
        std::function<void(TodoSelection&)> set;
        std::string expected;
    } cases[] = {
        {C::NewDocument, {}, "FRMDOK: kunde=810 opp=55 s2=[] id=0 TMPBinFil1,TMPBinFil2 dok=0"},
        {C::OpenDocument, {}, "UPDDOK: req=2 dok=1002"},
        {C::CopyDocument, {}, "KOPIERDOK_WIN: id=1002"},
        {C::DocumentTime, {}, "FRMDOKTIM: id=810 id1=55 id2=1002 s2=DO req=1"},
        {C::DocumentReports, {}, "AKTDOKOVERSIKTW: called"},
        {C::NewTask, [](auto& s) { s.taskOrder = 1; }, "UPDTAS: req=1 mark= origin=E kunde=0 opp=0 ansatt=0 dok=0 id=0 ansv=20 aktiv=0 kat=0"},
        {C::NewTask, [](auto& s) { s.taskOrder = 8; }, "UPDTAS: req=1 mark= origin=E kunde=0 opp=0 ansatt=0 dok=0 id=0 ansv=0 aktiv=20 kat=0"},
        {C::NewTask, [](auto& s) { s.taskOrder = 5, s.categoryId = 7; }, "UPDTAS: req=1 mark= origin=E kunde=0 opp=0 ansatt=0 dok=0 id=0 ansv=0 aktiv=0 kat=7"},
        {C::OpenTask, {}, "UPDTAS: req=2 mark= origin=U kunde=0 opp=0 ansatt=0 dok=0 id=100 ansv=21 aktiv=20 kat=1"},
        {C::PrintTask, {}, "TASKRAPP: id=100"},
        {C::TaskTime, [](auto& s) { s.taskAssignment = Dec(55); }, "FRMDOKTIM: id=810 id1=55 id2=100 s2=TA req=1"},
        {C::TaskOverview,
         [](auto& s) { s.role = "A", s.taskShow = "F", s.categoryShow = "E", s.categoryId = 3, s.personShow = "E", s.personChosen = 21, s.priorityShow = "H"; },
         "TASKOVERSIKTW: AFE3E21H"},
        {C::OpenAssignment, {}, "UPDOPPDRAG: req=2 opp=55"},
        {C::AssignmentMethodology, {}, "METODIKKWIN: mark=S origin= kunde=810 opp=55 ansatt=0 dok=0"},
        {C::AssignmentTasks, {}, "TBLTASK: mark= origin=E kunde=810 opp=55 ansatt=0 dok=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        seen.clear();
        // Rebuilt for each case with a row highlighted in all three lists, before the case changes
        // its own fields. A command that took its id from the wrong list would show 1002, 100 or
        // 55 in the wrong place.
        sel = highlighted(1002, 100, 55);
        if (c.set) c.set(sel);
        GLO.TMP_ID = 77, GLO.TMP_S2 = "XX";  // left over from an earlier call
        // A value left in the hand-over on purpose. The new-task cases expect kunde=0, and FRMDOK
        // expects s2=[] and id=0, so a command that filled in its own fields without clearing the
        // others would show 99, XX or 77.
        rvframe::TASKHANDOVER.customer = 99;
        press(c.command);
        EXPECT_FALSE(r.messagePending());
        // Compared as a list with one entry, so a window called twice, or a second window called
        // as well, fails too.
        EXPECT_EQ(seen, V{c.expected});
        EXPECT_TRUE(after.refresh);
    }
    // A window this build does not have is told.
    standIns.erase("TBLTASK");
    sel = highlighted(1002, 100, 55);
    press(C::AssignmentTasks);
    EXPECT_EQ(answered({button::Ok}), (Told_{{"MELDING", rvint::kNotAvailable}}));
}

// A task made with "&Ny" and saved names itself, so that the page starts with it.
TEST_F(TodoCommands, ANewTaskSavedStartsThePage) {
    // Plays a form that was saved: it leaves the new id in the task buffer and answers 1, the
    // response the task form gives after a save. The highlighted task 100 must not be the one that
    // comes back as the new task.
    rv::testing::StandIn form("UPDTAS", [] {
        TAS.ID = Dec(555);
        GlobalResponse = 1;
    });
    sel = highlighted(0, 100, 0);
    GlobalRequest = 0;
    press(C::NewTask);
    EXPECT_EQ(after.newTask.toString(), "555");
}

// "Send &til" starts the notice window on a thread of its own, which takes its document as it
// starts: a second start that changes GLO_DokTeller before the first window ran leaves the first
// its own document.
TEST_F(TodoCommands, EachNoticeWindowTakesItsOwnDocument) {
    std::vector<std::string> taken;
    rv::testing::StandIn window("SENDMESBOX", [&] { taken.push_back(Dec(rvframe::GLO_DokTeller).toString()); });
    // Both commands run in one go on the same thread, with GLO_DokTeller overwritten straight
    // after each start. A window that read the global late would report 4711, 4712 or the other's
    // document instead of its own.
    r.start([&] {
        sel = highlighted(1001, 0, 0);
        run(C::SendNotice, sel);
        rvframe::GLO_DokTeller = Dec(4711);
        sel = highlighted(1002, 0, 0);
        run(C::SendNotice, sel);
        rvframe::GLO_DokTeller = Dec(4712);
    });
    r.settle();
    // The two windows run on threads of their own, so the order in which they report is not fixed.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (V{"1001", "1002"}));
}

// ---- the writes -------------------------------------------------------------------------------

std::string documentStamp(long counter) {
    // Gives who met the deadline, days from today, the old deadline, the current deadline, the
    // note and the active person. A date that was not set is 0 and shows as minus today's number,
    // which is why the expected strings contain -rv::today(). After "Frist OK" today by person 20
    // the string begins "20,0," and the deadline has moved to the third place.
    const DOKFIL_Fields d = storedDocument(counter);
    return std::to_string(static_cast<long>(d.UTFORTAV)) + "," + std::to_string(d.DATOUTFORT - rv::today()) + "," +
           Dec(d.FRISTDATOOLD).toString() + "," + Dec(d.FRISTDATO).toString() + ",[" + d.NOTAT.clip() + "]," +
           std::to_string(static_cast<long>(d.AKTIV_ANSATT));
}
// Two pairs of person and days from today, for done and for evaluated. Without a person the day
// shows as -1. A stamp from yesterday also gives -1, so the person decides which it is: "0,-1" is
// not done, "21,-1" was done yesterday by person 21.
std::string taskStamp(long id) {
    const Task_Fields t = storedTask(id);
    return std::to_string(static_cast<long>(t.UTFAV)) + "," + std::to_string(t.UTFAV ? t.UTFDATO - rv::today() : -1) + "," +
           std::to_string(static_cast<long>(t.EVALAV)) + "," + std::to_string(t.EVALAV ? t.EVALDATO - rv::today() : -1);
}
// Has the same pair for who finished it and when, followed by the old and the current deadline.
// Finishing today moves the deadline: "0,-1,0,due" becomes "20,0,due,0".
std::string assignmentStamp(long nr) {
    const OPPDRAG_Fields a = storedAssignment(nr);
    return std::to_string(static_cast<long>(a.OPPUTF)) + "," + std::to_string(a.OPPUTF ? a.OPPUTFD - rv::today() : -1) + "," +
           Dec(a.OPPFRIST_OLD).toString() + "," + Dec(a.OPPFRIST).toString();
}

// One writing command with its record, its question and the stamps around it. stored is a function
// and not a value because it is called again after each answer. The read-only test adds cases with
// blank question and stamps and compares two calls of stored instead.
struct WriteCase {
    const char* what;
    C command;
    long counter, taskId, nr;
    Told question;
    std::function<std::string()> stored;
    std::string before, after;  // what is stored before and after Yes
    Told_ afterwards;           // told after Yes
};

std::vector<WriteCase> writeCases() {
    // The same days as the constructor gives document 1001 and assignment 55. A change there has
    // to be made here too.
    const std::string deadline = std::to_string(rv::today() + 2), due = std::to_string(rv::today() + 1);
    // The cases run one after the other on the same office, so each has a record that no other
    // case writes. In "Frist OK" the active person stays 20: meeting the deadline doesn't make the
    // document inactive.
    return {
        {"Frist OK", C::DocumentDeadline, 1001, 0, 0, {"Advarsel", "  Er frist OK?"}, [] { return documentStamp(1001); },
         "0," + std::to_string(-rv::today()) + ",0," + deadline + ",[],20", "20,0," + deadline + ",0,[],20", {}},
        {"task Utført", C::TaskDone, 0, 100, 0, {"Advarsel", "Skal denne oppgaven settes som utført?"}, [] { return taskStamp(100); },
         "0,-1,0,-1", "20,0,0,-1", {}},
        {"Evaluert", C::TaskEvaluated, 0, 101, 0, {"Advarsel", "Skal oppgaven merkes som evaluert?"}, [] { return taskStamp(101); },
         "0,-1,0,-1", "0,-1,20,0", {}},
        {"assignment Utført", C::AssignmentDone, 0, 0, 55, {"Advarsel", "Skal Sak merkes som utført?"}, [] { return assignmentStamp(55); },
         "0,-1,0," + due, "20,0," + due + ",0", {{"M E R K !", "Sak markert som \"FRIST UTFØRT\" ! "}}},
    };
}

// The question, No writes nothing, Yes writes the stamps of the Part's table.
TEST_F(TodoCommands, TheStampsWrittenAfterYes) {
    for (const WriteCase& c : writeCases()) {
        SCOPED_TRACE(c.what);
        sel = highlighted(c.counter, c.taskId, c.nr);
        // What availability() asks for before "Evaluert" is shown. The other commands have no such
        // condition, so the two fields can be set for all cases alike.
        sel.role = "A", sel.taskShow = "F";
        press(c.command);
        EXPECT_EQ(answered({button::No}), Told_{c.question});
        EXPECT_EQ(c.stored(), c.before);
        // The same selection is used again. It is still true of the store, since No wrote nothing.
        press(c.command);
        // The assignment tells one more message after it is written and needs an Ok for it; the
        // others end with Yes. The question is then taken off the front, and what remains is
        // compared with afterwards.
        Told_ told = c.afterwards.empty() ? answered({button::Yes}) : answered({button::Yes, button::Ok});
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.front(), c.question);
        told.erase(told.begin());
        EXPECT_EQ(told, c.afterwards);
        EXPECT_EQ(c.stored(), c.after);
    }
}

// A read-only user is told and nothing is asked or written, by each command that writes.
TEST_F(TodoCommands, AReadOnlyUserIsToldAndNothingIsWritten) {
    GLO.ReadOnly = 1;
    // With extended mail off, "S&end" takes the way through the MAPI sender, which the last case
    // needs for its hand-over file and the launcher check.
    rvlookup::writeKey(rvlookup::syskey::MAIL_UseExtendedMail, "0");
    rv::RecordingLauncher launched;
    // The launcher is shared by the process and points to a local object, so it has to be taken
    // out before the test ends. The checks in between are EXPECTs, which don't leave the function;
    // an ASSERT that failed there would leave a dangling pointer behind.
    rv::setLauncher(&launched);
    std::vector<WriteCase> cases = writeCases();
    cases.push_back({"Dok OK", C::DocumentDone, 1002, 0, 0, {}, [] { return documentStamp(1002); }, "", "", {}});
    cases.push_back({"Gi nr", C::NumberDocument, 1002, 0, 0, {}, [] { return std::to_string(storedDocument(1002).DOKNR); }, "", "", {}});
    const std::string mapi = rv::joinPath(office.windowsFolder(), rvhandover::kFile);
    // Without a standard assignment the MAPI sender has a notice of its own. Setting it leaves the
    // read-only notice as the one message expected.
    GLOP.F.STD_OPPNR = 55;
    cases.push_back({"Send by the MAPI sender", C::MailDocument, 1002, 0, 0, {}, [mapi] { return fileText(mapi); }, "", "", {}});
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = c.stored();
        sel = highlighted(c.counter, c.taskId, c.nr);
        sel.role = "A", sel.taskShow = "F";
        press(c.command);
        EXPECT_EQ(answered({button::Ok}), Told_{kReadOnly});
        EXPECT_EQ(c.stored(), before);
    }
    EXPECT_TRUE(launched.calls.empty());
    rv::setLauncher(nullptr);
}

// A record another connection changed while the question was open: told with message 15 and left
// as the other connection wrote it.
TEST_F(TodoCommands, ARecordChangedMeanwhileIsToldAndKept) {
    const struct Case {
        const char* what;
        C command;
        long counter, taskId, nr;
        std::function<void()> change;  // on the test's own connection
        std::function<std::string()> stored;
        std::string kept;
    } cases[] = {
        {"Frist OK", C::DocumentDeadline, 1001, 0, 0,
         [] {
             rvint::TableUse use{DOKFIL};
             // The lookup fills DOK with the whole stored record, so put() writes the other fields
             // back unchanged and the note is the one difference the command can meet.
             ASSERT_TRUE(storedRecord(DOKFIL, DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = Dec(1001); }));
             DOK.NOTAT = "Flyttet";
             ASSERT_EQ(DOKFIL.table().put(), 0);
         },
         [] { return storedDocument(1001).NOTAT.clip() + "," + Dec(storedDocument(1001).FRISTDATO).toString(); },
         "Flyttet," + std::to_string(rv::today() + 2)},
        {"task Utført", C::TaskDone, 0, 100, 0,
         [] {
             rvint::TableUse use{Task};
             ASSERT_TRUE(storedRecord(Task, Task_Fields::ID_Key, [] { TAS.ID = Dec(100); }));
             TAS.NAVN = "Avstem kasse";
             ASSERT_EQ(Task.table().put(), 0);
         },
         [] { return storedTask(100).NAVN.clip() + "," + taskStamp(100); }, "Avstem kasse,0,-1,0,-1"},
        {"assignment Utført", C::AssignmentDone, 0, 0, 55,
         [] {
             rvint::TableUse use{OPPDRAG};
             ASSERT_TRUE(storedRecord(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = Dec(55); }));
             OPP.OPPDRAGTXT = "Skattemelding";
             ASSERT_EQ(OPPDRAG.table().put(), 0);
         },
         [] { return storedAssignment(55).OPPDRAGTXT.clip() + "," + std::to_string(static_cast<long>(storedAssignment(55).OPPUTF)); },
         "Skattemelding,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sel = highlighted(c.counter, c.taskId, c.nr);
        press(c.command);
        // The command now waits in its question, so change() falls between its reading of the
        // record and its write. If no question had come, the change would prove nothing, so the
        // test stops here.
        ASSERT_TRUE(r.messagePending());
        c.change();
        EXPECT_EQ(answered({button::Yes, button::Ok}).back(), kChanged);
        EXPECT_EQ(c.stored(), c.kept);
        // Even when the write is refused the window has to show what the other connection stored.
        // Which flag is set depends on the command: a general refresh, or a rebuild of the
        // assignments list.
        EXPECT_TRUE(after.refresh || after.rebuildAssignments);
    }
}

// A deadline met, a task done or evaluated by another station after the row was read: nothing is
// asked and the other's stamps (the old deadline kept) are not written over.
TEST_F(TodoCommands, AStampSetElsewhereSinceTheRowWasReadIsKept) {
    // Here the other station writes after the row was read but before the button is pressed, so
    // the command has to notice it on reading the record again, before it asks. Role and taskShow
    // are set below because "Evaluert" is among the cases.
    const struct Case {
        const char* what;
        C command;
        long counter, taskId, nr;
        std::function<void()> elsewhere;
        std::function<std::string()> stored;
    } cases[] = {
        {"Frist OK", C::DocumentDeadline, 1001, 0, 0,
         [] {
             rvint::TableUse use{DOKFIL};
             ASSERT_TRUE(storedRecord(DOKFIL, DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = Dec(1001); }));
             // The order matters: the old deadline takes the current one before that is set to 0.
             // The other way round, both would be 0.
             DOK.UTFORTAV = 21, DOK.DATOUTFORT = rv::today(), DOK.FRISTDATOOLD = DOK.FRISTDATO, DOK.FRISTDATO = 0;
             ASSERT_EQ(DOKFIL.table().put(), 0);
         },
         [] { return documentStamp(1001); }},
        {"task Utført", C::TaskDone, 0, 100, 0,
         [] {
             rvint::TableUse use{Task};
             ASSERT_TRUE(storedRecord(Task, Task_Fields::ID_Key, [] { TAS.ID = Dec(100); }));
             // Person 21 and yesterday both differ from what the command would write. Kept, the
             // stamp reads "21,-1,0,-1"; written over, it would begin "20,0".
             TAS.UTFAV = 21, TAS.UTFDATO = rv::today() - 1;
             ASSERT_EQ(Task.table().put(), 0);
         },
         [] { return taskStamp(100); }},
        {"Evaluert", C::TaskEvaluated, 0, 100, 0,
         [] {
             rvint::TableUse use{Task};
             ASSERT_TRUE(storedRecord(Task, Task_Fields::ID_Key, [] { TAS.ID = Dec(100); }));
             // Task 100 still has the stamp of the case before, so the stamp to be kept here is
             // "21,-1,21,-1".
             TAS.EVALAV = 21, TAS.EVALDATO = rv::today() - 1;
             ASSERT_EQ(Task.table().put(), 0);
         },
         [] { return taskStamp(100); }},
        {"assignment Utført", C::AssignmentDone, 0, 0, 55,
         [] {
             rvint::TableUse use{OPPDRAG};
             ASSERT_TRUE(storedRecord(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = Dec(55); }));
             OPP.OPPUTF = 21, OPP.OPPUTFD = rv::today(), OPP.OPPFRIST_OLD = OPP.OPPFRIST, OPP.OPPFRIST = 0;
             ASSERT_EQ(OPPDRAG.table().put(), 0);
         },
         [] { return assignmentStamp(55); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sel = highlighted(c.counter, c.taskId, c.nr);
        sel.role = "A", sel.taskShow = "F";
        c.elsewhere();
        const std::string before = c.stored();
        press(c.command);
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(c.stored(), before);
        EXPECT_TRUE(after.refresh || after.rebuildAssignments);
    }
}

// The marked tasks: only they are finished, a done one keeps its stamp, the highlighted task that
// is not marked is left, and the set is empty afterwards.
TEST_F(TodoCommands, UtfortFinishesTheMarkedTasksThatAreNotDone) {
    task(102);
    task(103, [] { TAS.UTFAV = 21, TAS.UTFDATO = rv::today() - 4; });
    sel = highlighted(0, 100, 0);  // highlighted, not marked
    // The set mixes two open tasks with one that is done. Task 103 must come out as "21,-4", its
    // own stamp; finished again it would read "20,0".
    sel.marked = {Dec(101), Dec(102), Dec(103)};
    press(C::TaskDone);
    EXPECT_EQ(answered({button::Yes}), (Told_{{"Advarsel", "Skal alle merkede oppgaver settes som utført?"}}));
    EXPECT_EQ(taskStamp(100), "0,-1,0,-1");
    EXPECT_EQ(taskStamp(101), "20,0,0,-1");
    EXPECT_EQ(taskStamp(102), "20,0,0,-1");
    EXPECT_EQ(taskStamp(103), "21,-4,0,-1");
    EXPECT_TRUE(sel.marked.empty());
    EXPECT_EQ(markCaption(sel), "&Merk");
    EXPECT_TRUE(after.refresh && after.focusTasks);
}

// ---- "D&ok OK" ------------------------------------------------------------------------------------

// Refused while the document has a deadline; without a notice only the active person changes; a
// notice is deleted with it; a failure between the two writes leaves both as they were.
TEST_F(TodoCommands, DokOkMakesTheDocumentInactiveAndDeletesItsNoticeTogether) {
    sel = highlighted(1001, 0, 0);
    // Going by the row, the button would be disabled. With the deadline blanked the press gets
    // through, and the refusal has to come from the stored record, where the deadline still is.
    sel.documentDeadline = 0;  // a row read before its deadline was set
    press(C::DocumentDone);
    EXPECT_EQ(answered({button::Ok}), (Told_{{"Melding", "Dokumentet har frist, og må fremdeles være aktivt! "}}));
    EXPECT_EQ(storedDocument(1001).AKTIV_ANSATT, 20);

    document(1003);
    sel = highlighted(1003, 0, 0);
    press(C::DocumentDone);
    EXPECT_EQ(answered({button::Yes}), (Told_{{"Advarsel", "Skal dokument settes Ikke aktivt?"}}));
    // Making a document inactive sets the active person to 0 and nothing else in the stamp: nobody
    // has met a deadline, the date is still 0 and so shows as minus today.
    EXPECT_EQ(documentStamp(1003), "0," + std::to_string(-rv::today()) + ",0,0,[],0");

    rv::setFault(kDocumentDoneFault, rv::FaultAction::Fail);
    sel = highlighted(1002, 0, 0);
    press(C::DocumentDone);
    // The question is followed by the error message. The size is checked before told[1] is read.
    Told_ told = answered({button::Yes, button::Ok});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].caption, "Feil ved oppdatering");
    EXPECT_EQ(storedDocument(1002).AKTIV_ANSATT, 20);
    EXPECT_TRUE(noticeStored(1002));

    rv::clearFaults();
    // Pressed again with the same selection, which still fits because the failed attempt undid the
    // first of its two writes.
    press(C::DocumentDone);
    answered({button::Yes});
    EXPECT_EQ(storedDocument(1002).AKTIV_ANSATT, 0);
    EXPECT_FALSE(noticeStored(1002));
}

// Killed inside either write that spans tables: the document stays as it was, with its notice
// and without a number, and the assignment's counter is not raised.
TEST(TodoCommandsKilled, AStationKilledInsideAWriteLeavesAllAsItWas) {
    // A plain test without the fixture, because each case needs an office of its own and a child
    // process that can be killed. The four checks at the end are the same for both commands and
    // cover the fields that either of them writes.
    const struct Case {
        C command;
        const char* point;
    } cases[] = {{C::DocumentDone, kDocumentDoneFault}, {C::NumberDocument, kNumberDocumentFault}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        rvframe::testing::Office office;
        GLO.LogAns = 20;
        assignment(55);
        document(1002);
        notice(9001, 1002);
        // The parent closes its storage before the child starts, so the station works on a
        // connection of its own and not on one carried over from the parent.
        rv::storage::closeThreadStorage();
        Child station([&c](Child& self) {
            Robot r;
            TodoSelection s = highlighted(1002, 0, 0);
            // Armed in the child after it has read the row, so the kill strikes there alone. The
            // parent lives on to read the tables.
            rv::setFault(c.point, rv::FaultAction::Kill);
            r.start([&] { run(c.command, s); });
            self.signalParent('p');
            answer(r, {button::Yes});
            r.settle();
            self.signalParent('s');  // not reached
        });
        ASSERT_EQ(station.waitForChild(), 'p');
        // A result other than 0 shows that the station was killed and did not run to its end.
        // Without this check the test would also pass if the command had written nothing at all.
        EXPECT_NE(station.wait(), 0);
        EXPECT_EQ(storedDocument(1002).AKTIV_ANSATT, 20);
        EXPECT_EQ(storedDocument(1002).DOKNR, 0);
        EXPECT_TRUE(noticeStored(1002));
        EXPECT_EQ(storedAssignment(55).OPPDOKTELL, 0);
    }
}

// ---- "&Gi nr" -------------------------------------------------------------------------------------

// Two documents of one assignment numbered one after the other get consecutive numbers; the second
// press on a numbered document does nothing; a failed write of the document burns no number.
TEST_F(TodoCommands, GiNrNumbersOnceAndAFailedWriteBurnsNoNumber) {
    {
        // The counter starts at 40, so the next number has to be 41. Starting from a value other
        // than 0 shows that the number continues the assignment's counter.
        rvint::TableUse use{OPPDRAG};
        ASSERT_TRUE(storedRecord(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = Dec(55); }));
        OPP.OPPDOKTELL = 40;
        ASSERT_EQ(OPPDRAG.table().put(), 0);
    }
    sel = highlighted(1001, 0, 0);
    press(C::NumberDocument);
    EXPECT_EQ(answered({button::No}), (Told_{{"Bekreft", "  Nummerere dokument?"}}));
    EXPECT_EQ(storedDocument(1001).DOKNR, 0);
    press(C::NumberDocument);
    answered({button::Yes});
    EXPECT_EQ(storedDocument(1001).DOKNR, 41);
    press(C::NumberDocument);  // the row as read before the number
    answered({button::Yes});
    EXPECT_EQ(storedDocument(1001).DOKNR, 41);
    EXPECT_FALSE(available(C::NumberDocument, highlighted(1001, 0, 0)));

    // The counter stands at 41 when this write fails. It must still be 41 afterwards, so that the
    // next attempt gives document 1002 the number 42 and leaves no gap.
    rv::setFault(kNumberDocumentFault, rv::FaultAction::Fail);
    sel = highlighted(1002, 0, 0);
    press(C::NumberDocument);
    EXPECT_EQ(answered({button::Yes, button::Ok}).back().caption, "Feil ved oppdatering");
    EXPECT_EQ(storedDocument(1002).DOKNR, 0);
    EXPECT_EQ(storedAssignment(55).OPPDOKTELL, 41);
    rv::clearFaults();
    press(C::NumberDocument);
    answered({button::Yes});
    EXPECT_EQ(storedDocument(1002).DOKNR, 42);
    EXPECT_EQ(storedAssignment(55).OPPDOKTELL, 42);

    // A document whose assignment does not exist: told, nothing written.
    document(1004, [] { DOK.OPPDRAG = Dec(77); });
    sel = highlighted(1004, 0, 0);
    press(C::NumberDocument);
    EXPECT_EQ(answered({button::Yes, button::Ok}).back(), (Told{"", "Feilnummer : 35"}));
    EXPECT_EQ(storedDocument(1004).DOKNR, 0);
}

// Two processes number 100 documents each of one assignment at once: 200 distinct consecutive
// numbers, the assignment's counter at the last.
TEST(TodoCommandsStations, TwoStationsNumberingOneAssignmentGiveDistinctConsecutiveNumbers) {
    rvframe::testing::Office office;
    GLO.LogAns = 20;
    assignment(55);
    // Counters 2000 to 2199: station(0) takes the first hundred, station(100) the second. No
    // document is shared, so the stations meet on the assignment's counter alone.
    for (long i = 0; i < 200; ++i) document(2000 + i);
    rv::storage::closeThreadStorage();
    const auto station = [](long first) {
        // first is captured by value, because the returned function runs after this call has
        // ended.
        return [first](Child& self) {
            GLO.LogAns = 20;
            Robot r;
            // Each station reports that it is ready and then waits, so neither gets a head start
            // while the other is still being set up.
            self.signalParent('p');
            self.waitForParent();
            r.start([first] {
                for (long i = first; i < first + 100; ++i) {
                    TodoSelection s;
                    // The document's id is enough: the command finds the assignment and the
                    // present number in the stored record.
                    s.document = Dec(2000 + i);
                    run(C::NumberDocument, s);
                }
            });
            bool asked = true;
            for (int i = 0; i < 100 && asked; ++i) {
                auto m = r.nextMessage();
                // A message other than the question, such as an error from a locked table, ends
                // the loop and makes the station report 'f'. It is still answered, so the command
                // is not left waiting in it.
                asked = m.ok() && m.caption() == "Bekreft";
                if (m.ok()) m.answer(button::Yes);
            }
            r.settle();
            asked = asked && !r.messagePending();
            rv::storage::closeThreadStorage();
            self.signalParent(asked ? 'a' : 'f');
        };
    };
    // One 'a' from each station: both were asked 100 times and had no message left over.
    EXPECT_EQ(rv::storage::testing::raceOfTwo(station(0), station(100)), "aa");
    // The set drops duplicates. 200 different numbers from 1 to 200 leave no room for a gap, and
    // two stations raising the counter from the same value would give fewer than 200.
    std::set<long> numbers;
    for (long i = 0; i < 200; ++i) numbers.insert(storedDocument(2000 + i).DOKNR);
    EXPECT_EQ(numbers.size(), 200u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 200);
    EXPECT_EQ(storedAssignment(55).OPPDOKTELL, 200);
}

// ---- the document's file and mail -----------------------------------------------------------------

// "&Vis dok." opens the file with the desktop's program (never a shell) and logs the opening;
// "Sk&riv ut" prints it; a missing file is told and logs nothing.
TEST_F(TodoCommands, VisDokOpensAndLogsSkrivUtPrints) {
    const std::string file = office.path("brev.pdf");
    std::ofstream(file) << "%PDF";
    document(1005, [&] { DOK.FILNAVN = file; });
    // /bin/true ignores its arguments and ends with success, so the command sees a program that
    // worked without a viewer or printer being started. The setting is shared by the process and
    // is put back at the end.
    rvint::setShellPrograms({"/bin/true", "/bin/true", 5000});
    std::vector<std::string> opened;
    // Records the document from the shared buffer, so the command must have the right record in
    // DOK when it logs the opening.
    rv::testing::StandIn log("SET_DOKOPEN", [&] { opened.push_back(Dec(DOK.TELLER).toString()); });
    sel = highlighted(1005, 0, 0);
    press(C::ShowDocument);
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(static_cast<long>(GLO.RetVal), 1);
    EXPECT_EQ(opened, V{"1005"});
    press(C::PrintDocument);
    EXPECT_EQ(static_cast<long>(GLO.RetVal), 1);
    std::filesystem::remove(file);
    press(C::ShowDocument);
    answered({button::Ok});
    EXPECT_EQ(static_cast<long>(GLO.RetVal), 2);
    // Still the one entry from the first press: neither printing nor the attempt on the removed
    // file was logged.
    EXPECT_EQ(opened, V{"1005"});
    rvint::resetShellPrograms();
}

// "S&end": the mail library's [CreateMail] with the document attached, or the MAPI sender's [Mail];
// without the standard assignment the MAPI sender is told and not started.
TEST_F(TodoCommands, SendHandsTheDocumentToTheMailPrograms) {
    // Two recorders for two ways of sending: calls lists what was asked of the mail library,
    // launched the programs started for the MAPI sender. The setting UseExtendedMail chooses
    // between them.
    rvtodolist::testing::MailStandIns mail;
    auto& launched = mail.launched;
    auto& calls = mail.calls;
    const std::string mapi = rv::joinPath(office.windowsFolder(), rvhandover::kFile);
    rvlookup::writeKey(rvlookup::syskey::MAIL_UseExtendedMail, "1");
    sel = highlighted(1002, 0, 0);
    press(C::MailDocument);
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(fileText(GLO.UserTmpINI.clip()),
              "[CreateMail]\r\nAction=New\r\nTo_OBJID=0\r\nTo_KUN=810\r\nTo_OPP=55\r\nAttachFile=/data/brev.docx\r\n"
              "AttachType=D\r\nAttachTeller=1002\r\nAttachText=Brev til banken\r\nAttachKAT=BRV\r\n");
    EXPECT_EQ(calls, (V{"info", "edit"}));

    rvlookup::writeKey(rvlookup::syskey::MAIL_UseExtendedMail, "0");
    press(C::MailDocument);
    EXPECT_EQ(answered({button::Ok}), (Told_{{"MELDING", "Sak for nytt dokument ikke angitt|i Systemopplysninger"}}));
    EXPECT_TRUE(launched.calls.empty());
    GLOP.F.STD_OPPNR = 55;
    press(C::MailDocument);
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(rvhandover::testing::withoutStartToken(fileText(mapi)), "[Mail]\r\nFolder=Outbox\r\nDocument=/data/brev.docx\r\nOPP=55\r\nDM_OBJ=0\r\n");
    EXPECT_EQ(launched.calls.size(), 1u);

    // A document without a file sends nothing.
    document(1006, [] { DOK.FILNAVN = ""; });
    // Emptied because the first sending left "info" and "edit" there, and with extended mail
    // switched on again a sending would show up in this list.
    calls.clear();
    rvlookup::writeKey(rvlookup::syskey::MAIL_UseExtendedMail, "1");
    sel = highlighted(1006, 0, 0);
    press(C::MailDocument);
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(calls.empty());
}

// "&Ny" on the document tab: the three notices of the firm's assignment for new documents.
TEST_F(TodoCommands, ANewDocumentNeedsTheFirmsAssignment) {
    int called = 0;
    rv::testing::StandIn frmdok("FRMDOK", [&] { ++called; });
    // One case for each way the standard assignment can fail: 0 is not set, 77 is not stored, and
    // 66 is stored with status "F". FRMDOK must not be called in any of them.
    const struct Case {
        long standard;
        Told_ told;
    } cases[] = {
        {0, {{"MELDING", "Sak for nytt dokument ikke angitt|i Systemopplysninger"}}},
        {77, {{"MELDING", "Ugyldig Sak for nytt dokument angitt|i Systemopplysninger"}}},
        {66, {{"MELDING", "Arkivert Sak angitt for nytt dokument|i Systemopplysninger."}}},
    };
    for (const Case& c : cases) {
        GLOP.F.STD_OPPNR = c.standard;
        press(C::NewDocument);
        EXPECT_EQ(answered({button::Ok}), c.told);
    }
    EXPECT_EQ(called, 0);
}

// The notices of commands without a highlighted row.
TEST_F(TodoCommands, CommandsWithoutARowAreTold) {
    // The captions and texts differ in capitals and in a leading space from one command to the
    // next. They are compared exactly, so they can't be made alike here.
    const struct Case {
        C command;
        Told told;
    } cases[] = {
        {C::TaskDone, {"Melding", " Oppgave er ikke angitt"}},
        {C::PrintTask, {"Melding", " Oppgave er ikke angitt"}},
        {C::TaskTime, {"MELDING", "Oppgave ikke angitt"}},
        {C::DocumentTime, {"MELDING", "Dokument ikke angitt"}},
        {C::AssignmentDone, {"Melding", "Sak er ikke angitt"}},
    };
    for (const Case& c : cases) {
        sel = TodoSelection{};
        sel.taskAssignment = Dec(55), sel.assignmentDeadline = Dec(1);  // the buttons shown
        press(c.command);
        EXPECT_EQ(answered({button::Ok}), Told_{c.told});
    }
}

// ---- through the window ---------------------------------------------------------------------------

// A button of the tab shown, by its caption (the tabs have buttons of one caption).
rv::ui::Control* shownButton(const Robot::WindowRef& w, const std::string& caption) {
    // A tab that is not in front is hidden as a container while its buttons may not be, so the
    // parents are checked up to the window. The lock is held because the window's own thread works
    // on the same controls. Gives null when no such button is shown.
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls()) {
        if (c->kind() != rv::ui::ControlKind::Button || c->text() != caption) continue;
        bool shown = true;
        for (rv::ui::Control* p = c; p && shown; p = p->parent()) shown = !p->hidden();
        if (shown) return c;
    }
    return nullptr;
}
// A null control counts as not enabled, so ASSERT_TRUE(enabled(...)) also stops the test when the
// button was not found, before it is pressed.
bool enabled(rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    return c && c->enabled();
}

// Uses the same office, but the commands go through the real window: its lists supply the
// selection, and what a command returns has to reach the lists and buttons.
class TodoWindowCommands : public TodoCommands {
protected:
    Robot::WindowRef open() {
        r.start(TBLGJOREMAAL, "TBLGJOREMAAL");
        // The title contains the name of employee 20, who is logged on, as the constructor stored
        // it.
        return r.window("Gjøremål for Anne Ansvar");
    }
    // Gives the third column of a list, by which these tests recognise a row. List 1 holds the
    // documents and list 2 the tasks.
    static V shown(const Robot::WindowRef& w, int list) { return w.cells(w.findKind(rv::ui::ControlKind::List, list), 3); }
};

// "&Utført" on the highlighted task of the window: asked, stamped, and the task leaves the list of
// unfinished tasks at once.
TEST_F(TodoWindowCommands, UtfortInTheWindowFinishesTheHighlightedTask) {
    // Has a name of its own, because tasks 100 and 101 are both called "Avstem bank" and could not
    // be told apart in the list. With the later deadline it is expected in row 3, counted from 1.
    task(102, [] { TAS.NAVN = "Send purring", TAS.FRISTDATO = rv::today() + 4; });
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Oppgaver");
    EXPECT_EQ(shown(w, 2), (V{"Avstem bank", "Avstem bank", "Send purring"}));
    w.chooseRow(w.findKind(rv::ui::ControlKind::List, 2), 3);
    rv::ui::Control* done = shownButton(w, "&Utført");
    ASSERT_TRUE(enabled(done));
    w.press(done);
    EXPECT_EQ(answer(r, {button::Yes}), (Told_{{"Advarsel", "Skal denne oppgaven settes som utført?"}}));
    r.settle();
    EXPECT_EQ(taskStamp(102), "20,0,0,-1");
    EXPECT_EQ(shown(w, 2), (V{"Avstem bank", "Avstem bank"}));
    w.close();
    r.settle();
}

// "&Gi nr" in the window: the highlighted document is numbered and the button is disabled once the
// list shows the number; "&Frist OK" then "D&ok OK" take a document with a deadline out of the list.
TEST_F(TodoWindowCommands, GiNrAndTheDeadlineAndDokOkInTheWindow) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(shown(w, 1).size(), 2u);
    w.chooseRow(w.findKind(rv::ui::ControlKind::List, 1), 2);  // 1001, with its deadline
    rv::ui::Control* number = shownButton(w, "&Gi nr");
    ASSERT_TRUE(enabled(number));
    w.press(number);
    EXPECT_EQ(answer(r, {button::Yes}), (Told_{{"Bekreft", "  Nummerere dokument?"}}));
    r.settle();
    // The assignment's counter has not been used in this office, so the first number given is 1.
    EXPECT_EQ(storedDocument(1001).DOKNR, 1);
    EXPECT_FALSE(enabled(number));

    // Document 1001 still has its deadline, which disables "D&ok OK". Meeting the deadline sets it
    // to 0, and the window has to read the row again before the button becomes enabled.
    EXPECT_FALSE(enabled(shownButton(w, "D&ok OK")));
    w.press(shownButton(w, "&Frist OK"));
    EXPECT_EQ(answer(r, {button::Yes}), (Told_{{"Advarsel", "  Er frist OK?"}}));
    r.settle();
    ASSERT_TRUE(enabled(shownButton(w, "D&ok OK")));
    w.press(shownButton(w, "D&ok OK"));
    EXPECT_EQ(answer(r, {button::Yes}), (Told_{{"Advarsel", "Skal dokument settes Ikke aktivt?"}}));
    r.settle();
    EXPECT_EQ(storedDocument(1001).AKTIV_ANSATT, 0);
    // With no active person, 1001 leaves the user's list and one of the two documents remains.
    EXPECT_EQ(shown(w, 1).size(), 1u);
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvtodolist_commands_test
