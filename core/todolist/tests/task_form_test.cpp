// The task form: each caller's defaults and what it shows, who may open a task, the required fields
// in their order, the sort text proposed from the name, the stamps, a task changed meanwhile, the
// notice's hand-over files, the linked documents and the read-only user.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/todolist/tests/form_on_thread.h"
#include "core/handover/handover.h"
#include "core/lookups/ini_keys.h"
#include "core/todolist/task_form.h"
#include "core/todolist/tests/mail_stand_ins.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/faults.h"
#include "runtime/base/launcher.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"
#include "core/handover/testing/mail_section.h"

namespace rvtodolist {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using rvframe::testing::storedRecord;
using V = std::vector<std::string>;
using Told_ = std::vector<Told>;
namespace button = rv::ui::button;
namespace key = rv::ui::key;

const Told kReadOnly{"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."};
const Told kConfirm{"Bekreft sletting",
                    "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."};
const Told kNoAccessTold{"MELDING", kNoAccess};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Whether the control of that label is shown: it and every container around it.
bool seen(const Robot::WindowRef& w, const char* label) {
    rv::ui::Control* c = w.find(label);
    rv::RuntimeLock::Hold lock;
    for (; c; c = c->parent())
        if (c->hidden()) return false;
    return true;
}

struct Context {
    const char* origin = "";
    const char* type = "";
    long customer = 0;
    long assignment = 0;
    long methodology = 0;
};

class TaskFormTest : public testing::FormOnThread {
protected:
    TaskFormTest() {
        GlobalRequest = 0;
        GlobalResponse = 0;
        GLO.LogAns = 20;
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        GLO.UserINI = office.path("RV20.INI");
        GLO.UserTmpINI = office.path("TMP20.INI");
        GLO.UserTmpDir = office.path("");
        GLOP.F.STD_OPPNR = 0;
        rvframe::TASKHANDOVER = {};
        employee(20, "Anne Ansvar", "AA", 0);
        employee(21, "Per Utfører", "PU", 501);
        employee(22, "Kari Annen", "KA", 0);
        addRow(Objekt, [] { OBJ.ID = rv::Dec(501), OBJ.NAVN = "Per Utfører", OBJ.EPOST = "per@kontoret.no"; });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 810, KUN.KUNDENAVN = "Bakeriet AS", KUN.KUNANSVAR = 22; });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 820, KUN.KUNDENAVN = "Fiskeriet AS", KUN.KUNANSVAR = 21; });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = rv::Dec(55), OPP.OPPDRKND = 810, OPP.OPPANSVAR = 21, OPP.OPPDRAGTXT = "Årsoppgjør", OPP.OPPSTATUS = "A";
        });
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = rv::Dec(66), OPP.OPPDRKND = 820, OPP.OPPANSVAR = 22, OPP.OPPDRAGTXT = "Regnskap", OPP.OPPSTATUS = "A";
        });
        addRow(TaskKat, [] { TKA.ID = 1, TKA.NAVN = "Avstemming"; });
        addRow(TaskKat, [] { TKA.ID = 2, TKA.NAVN = "Kontroll"; });
        methodology(9, "S", "1", 21);  // special, active, Per's
        methodology(8, "G", "", 20);   // general, Anne's
        methodology(7, "S", "", 22);   // special, not active, Kari's
    }
    ~TaskFormTest() override {
        GLO.ReadOnly = 0;
        rvframe::TASKHANDOVER = {};
    }

    static void employee(long number, const char* name, const char* shortName, long object) {
        addRow(ANSKART, [&] {
            ANS.ANSATTNR = number, ANS.ANSATTNAVN = name, ANS.ANSKORTNVN = shortName, ANS.ANSAKTIV = "A";
            ANS.OBJ_ID = rv::Dec(object);
        });
    }
    static void methodology(long id, const char* type, const char* active, long responsible) {
        addRow(Metodikk, [&] { MET.ID = rv::Dec(id), MET.MTYPE = type, MET.AKTIV = active, MET.ANSVNR = responsible, MET.NAVN = "Metodikk"; });
    }
    // A stored task: a stand-alone one of Anne's that Per performs, changed by `fill`.
    static void task(long id, const std::function<void()>& fill = {}) {
        addRow(Task, [&] {
            TAS.ID = rv::Dec(id), TAS.NAVN = "Avstem bank", TAS.SORT = "Avstem bank", TAS.TKA_ID = 1, TAS.ANSVNR = 20, TAS.AKTIVNR = 21;
            TAS.FRISTDATO = rv::today() + 10, TAS.PRIORITET = "M", TAS.NYAV = 20, TAS.NYDATO = rv::today() - 5;
            TAS.TILDELTAV = 22, TAS.TILDELTDATO = rv::today() - 5;
            if (fill) fill();
        });
    }
    static Task_Fields stored(long id) {
        Task_Fields out;
        if (storedRecord(Task, Task_Fields::ID_Key, [&] { TAS.ID = rv::Dec(id); })) out = TAS;
        return out;
    }
    static int tasks() { return static_cast<int>(rvframe::testing::records<int>(Task, Task_Fields::ID_Key, [] { return 0; }).size()); }

    // UPDTAS on a thread of its own with the context of a caller: the stored task `id` in the
    // buffer, or (0) a cleared buffer that `prime` fills.
    void start(int request, const Context& c, long id, std::function<void()> prime = {}) {
        response = -1;
        r.start([=, this] {
            rvint::TableUse use{Task};
            Task.table().clearRecord();
            if (id != 0) {
                TAS.ID = rv::Dec(id);
                EXPECT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
            }
            if (prime) prime();
            rvframe::TASKHANDOVER = {};
            auto& h = rvframe::TASKHANDOVER;
            h.taskOrigin = c.origin, h.methodologyMark = c.type, h.customer = c.customer, h.assignment = rv::Dec(c.assignment);
            h.methodology = rv::Dec(c.methodology);
            GlobalRequest = request;
            UPDTAS();
            response = GlobalResponse;
            savedId = rv::Dec(TAS.ID).toString();
        });
    }
    Robot::WindowRef open(int request, const Context& c, long id, std::function<void()> prime = {}) {
        start(request, c, id, std::move(prime));
        return r.window(request == 1 ? "Ny oppgave" : request == 6 ? "View Record" : "Endre oppgave");
    }
    std::string savedId;
};

// Each caller's call: its title, its defaults (the context's customer, assignment and methodology,
// the responsible of the assignment, the customer or the user; none in a general methodology) and
// what it shows; the context is taken and cleared.
TEST_F(TaskFormTest, EachCallersDefaultsAndWhatItShows) {
    task(100);
    const struct Case {
        const char* what;
        int request;
        Context context;
        long id;
        long performer;  // primed on a new task
        long user;
        // expected
        const char* responsible;  // shown
        const char* customer;
        bool customerShown, customerEnabled, daysShown, logShown;
        long methodology;
    } cases[] = {
        {"to-do window, change", 2, {"U"}, 100, 0, 20, "Anne Ansvar", "", true, true, false, true, 0},
        // the performer of another's task writes only the execution, the types and the flags
        {"to-do window, change by the performer", 2, {"U"}, 100, 0, 21, "Anne Ansvar", "", true, false, false, true, 0},
        {"to-do window, new", 1, {"E"}, 0, 21, 20, "Anne Ansvar", "", true, true, false, false, 0},
        {"task browse of a customer", 1, {"E", "", 810}, 0, 0, 20, "Kari Annen", "810", true, true, false, false, 0},
        {"task browse of an assignment", 1, {"E", "", 810, 55}, 0, 0, 21, "Per Utfører", "810", true, true, false, false, 0},
        {"methodology window, general", 1, {"M", "G", 0, 0, 8}, 0, 0, 20, "", "", false, true, true, false, 8},
        {"methodology window, special", 1, {"M", "S", 810, 55, 9}, 0, 0, 21, "Per Utfører", "810", true, false, false, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLO.LogAns = c.user;
        auto w = open(c.request, c.context, c.id, [&] {
            if (c.request == 1) TAS.AKTIVNR = c.performer;
        });
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.shown("Ansvarlig:"), c.responsible);
        EXPECT_EQ(trimmed(w.shown("Klient:")), c.customer);
        EXPECT_EQ(seen(w, "Klient:"), c.customerShown);
        EXPECT_EQ(w.enabled("Klient:"), c.customerEnabled);
        const bool performerOnly = c.user == 21 && c.id == 100;
        EXPECT_EQ(w.enabled("Oppgave:"), !performerOnly);
        EXPECT_EQ(w.enabled("Frist dato:"), !performerOnly);
        EXPECT_TRUE(w.enabled("Intern"));
        EXPECT_EQ(seen(w, "Frist dager:"), c.daysShown);
        EXPECT_EQ(seen(w, "Frist dato:"), !c.daysShown);
        EXPECT_EQ(seen(w, "Logg"), c.logShown);
        EXPECT_EQ(w.shown("Prioritet"), "Middels");
        EXPECT_FALSE(seen(w, "Tilhørende dokumentmaler"));
        const auto& h = rvframe::TASKHANDOVER;
        EXPECT_TRUE(h.taskOrigin.blank() && h.methodologyMark.blank() && h.customer == 0 && rv::Dec(h.assignment).isZero() &&
                    rv::Dec(h.methodology).isZero());
        w.press("Avbryt");
        EXPECT_EQ(finished(), 2);
    }
    GLO.LogAns = 20;
}

// Who may open a task: the responsible of its methodology (read by the task's own id, not the one a
// caller left in the buffer), of its assignment or its case handler; on insert the to-do window's
// calls; on change the task's responsible or performer; a stand-alone task deleted by its
// responsible. A refusal is told before any window opens.
TEST_F(TaskFormTest, AccessIsRefusedOrAdmittedBeforeTheWindowOpens) {
    task(100);                                                                         // Anne's, Per performs
    task(102, [] { TAS.MET_ID = rv::Dec(9), TAS.ANSVNR = 22, TAS.AKTIVNR = 22; });   // in Per's active methodology
    task(103, [] { TAS.OPPDRAGNR = rv::Dec(55), TAS.KUNDENR = 810, TAS.ANSVNR = 22, TAS.AKTIVNR = 22; });  // Per's assignment
    task(104);
    const struct Case {
        const char* what;
        int request;
        long id, user;
        Context context;
        bool admitted;
    } cases[] = {
        {"change by neither responsible nor performer", 2, 100, 22, {"U"}, false},
        {"change by the performer", 2, 100, 21, {"U"}, true},
        {"change by the responsible", 2, 100, 20, {"U"}, true},
        {"the methodology's responsible", 2, 102, 21, {"M", "S"}, true},
        {"not by the methodology the caller left", 2, 102, 20, {"M", "S"}, false},
        {"the assignment's responsible", 2, 103, 21, {"E"}, true},
        {"new on an assignment from the browse, not its responsible", 1, 0, 20, {"E", "", 810, 55}, false},
        {"new from the to-do window", 1, 0, 22, {"E"}, true},
        {"new with the mark U", 1, 0, 22, {"U", "", 810, 55}, true},
        {"delete of a stand-alone task by another", 3, 104, 21, {"E"}, false},
        {"delete of a stand-alone task by its responsible", 3, 104, 20, {"E"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLO.LogAns = c.user;
        start(c.request, c.context, c.id, [] {
            // The caller's buffer holds another methodology: Anne's, not active.
            MET.ID = rv::Dec(8), MET.ANSVNR = 20, MET.AKTIV = "";
        });
        if (!c.admitted) {
            EXPECT_EQ(answer(r, {button::Ok}), Told_{kNoAccessTold});
            EXPECT_EQ(finished(), 2);
            EXPECT_TRUE(r.openWindows().empty());
            continue;
        }
        if (c.request == 3) {
            EXPECT_EQ(answer(r, {button::Ok}), Told_{kConfirm});
            EXPECT_EQ(finished(), 1);
            EXPECT_EQ(rv::Dec(stored(104).ID).toString(), "0") << "deleted";
            continue;
        }
        auto w = r.window(c.request == 1 ? "Ny oppgave" : "Endre oppgave");
        ASSERT_TRUE(w.ok()) << r.lastError();
        if (c.id == 102) {
            EXPECT_TRUE(seen(w, "Utførelse")) << "the task's own methodology is active";
        }
        w.press("Avbryt");
        EXPECT_EQ(finished(), 2);
    }
    GLO.LogAns = 20;
}

// The required fields in their order: the category (told), the deadline of a to-do (the focus
// there), the performer (told); a pattern task of a general methodology needs no performer and is
// saved without a responsible.
TEST_F(TaskFormTest, TheRequiredFieldsInTheirOrder) {
    auto w = open(1, {"E"}, 0);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Oppgave:", "Ring banken").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (Told_{{"Melding", kNoCategory}}));
    w.chooseRow(w.find("Kategori:"), 2).press("OK");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "the deadline stops it untold";
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(w.get()->focus(), w.find("Frist dato:"));
    }
    w.type("Frist dato:", "01.02.27").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (Told_{{"Melding", kNoPerformer}}));
    EXPECT_EQ(tasks(), 0);
    w.chooseRow(w.find("Utføres av:"), 4).press("OK");
    EXPECT_EQ(finished(), 1);
    const Task_Fields t = stored(std::stol(savedId));
    EXPECT_EQ(t.NAVN.clip(), "Ring banken");
    EXPECT_EQ(t.SORT.clip(), "Ring banken");
    EXPECT_EQ(t.TKA_ID, 2);
    EXPECT_EQ(t.ANSVNR, 20);
    EXPECT_EQ(t.AKTIVNR, 21);
    EXPECT_EQ(t.PRIORITET.clip(), "M");
    EXPECT_EQ(t.NYAV, 20);
    EXPECT_EQ(t.TILDELTAV, 20) << "a performer given";

    // In the methodology window the deadline is required only while the special methodology is
    // active.
    for (long methodology : {9L, 7L}) {
        SCOPED_TRACE(methodology);
        GLO.LogAns = methodology == 9 ? 21 : 22;
        w = open(1, {"M", "S", 810, 55, methodology}, 0);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.type("Oppgave:", "Steg").chooseRow(w.find("Kategori:"), 1).chooseRow(w.find("Utføres av:"), 2).press("OK");
        r.settle();
        EXPECT_FALSE(r.messagePending());
        if (methodology == 9) {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(w.get()->focus(), w.find("Frist dato:"));
        }
        if (methodology == 9) w.press("Avbryt");
        EXPECT_EQ(finished(), methodology == 9 ? 2 : 1);
    }
    GLO.LogAns = 20;

    w = open(1, {"M", "G", 0, 0, 8}, 0, [] { TAS.ANSVNR = 21; });
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Oppgave:", "Mønster").chooseRow(w.find("Kategori:"), 1).press("OK");
    EXPECT_EQ(finished(), 1);
    const Task_Fields g = stored(std::stol(savedId));
    EXPECT_EQ(g.ANSVNR, 0);
    EXPECT_EQ(g.AKTIVNR, 0);
    EXPECT_EQ(rv::Dec(g.MET_ID).toString(), "8");
}

// The assigned stamp only when the performer changes; a change by the performer marks the task
// opened; an insert that failed is stamped as new again when it is tried again.
TEST_F(TaskFormTest, TheStampsOfASave) {
    task(100);
    auto w = open(2, {"U"}, 100);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Oppgave:", "Avstem alle banker").press("OK");
    EXPECT_EQ(finished(), 1);
    Task_Fields t = stored(100);
    EXPECT_EQ(t.TILDELTAV, 22) << "the same performer";
    EXPECT_EQ(t.ENDRETAV, 20);
    EXPECT_EQ(t.ENDRETDATO, rv::today());
    EXPECT_TRUE(t.OPENED.blank());

    w = open(2, {"U"}, 100);
    w.chooseRow(w.find("Utføres av:"), 3).press("OK");
    EXPECT_EQ(finished(), 1);
    t = stored(100);
    EXPECT_EQ(t.AKTIVNR, 22);
    EXPECT_EQ(t.TILDELTAV, 20);
    EXPECT_EQ(t.TILDELTDATO, rv::today());

    GLO.LogAns = 22;  // the performer saves it
    w = open(2, {"U"}, 100);
    w.chooseTab("Utførelse");
    w.type("Gjennomføring", "Gjort").press("OK");
    EXPECT_EQ(finished(), 1);
    EXPECT_EQ(stored(100).OPENED.clip(), "1");
    GLO.LogAns = 20;

    rv::setFault(kAddFault, rv::FaultAction::Fail);
    w = open(1, {"E"}, 0, [] { TAS.AKTIVNR = 20, TAS.TKA_ID = 1, TAS.FRISTDATO = rv::today(); });
    w.type("Oppgave:", "Ny igjen").press("OK");
    r.settle();
    ASSERT_TRUE(r.messagePending());
    answer(r, {button::Ok});
    rv::clearFault(kAddFault);
    w.press("OK");
    EXPECT_EQ(finished(), 1);
    t = stored(std::stol(savedId));
    EXPECT_EQ(t.NYAV, 20);
    EXPECT_EQ(t.ENDRETAV, 0) << "stamped as new, not as changed";
    EXPECT_TRUE(t.OPENED.blank());
}

// The name entered with "Sortering:" blank proposes its first 20 characters as the sort text; a
// sort text typed first is kept.
TEST_F(TaskFormTest, TheNameProposesTheSortTextWhenItIsBlank) {
    const struct {
        const char* sortFirst;
        const char* sort;
    } cases[] = {{"", "Avstemming av bankko"}, {"01", "01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sortFirst);
        auto w = open(1, {"E"}, 0, [] { TAS.AKTIVNR = 20, TAS.TKA_ID = 1, TAS.FRISTDATO = rv::today(); });
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.type("Sortering:", c.sortFirst).type("Oppgave:", "Avstemming av bankkontoer");
        EXPECT_EQ(trimmed(w.shown("Sortering:")), c.sort);
        w.press("OK");
        EXPECT_EQ(finished(), 1);
        EXPECT_EQ(stored(std::stol(savedId)).SORT.clip(), c.sort);
    }
}

// Another station changed the task since the form read it: message 38, the stored task shown, the
// user's own values recalled by Ctrl+', and the next OK saves them.
TEST_F(TaskFormTest, ATaskChangedElsewhereIsShownAndTheUsersValuesRecalled) {
    task(100);
    auto w = open(2, {"U"}, 100);
    ASSERT_TRUE(w.ok()) << r.lastError();
    {  // the other station, on the test thread's own connection
        rvint::TableUse use{Task};
        TAS.ID = rv::Dec(100);
        ASSERT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
        TAS.NAVN = "Endret annet sted";
        ASSERT_EQ(Task.table().put(), 0);
    }
    w.type("Oppgave:", "Mitt navn").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Record Was Not Updated");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(w.shown("Oppgave:"), "Endret annet sted");
    EXPECT_EQ(stored(100).NAVN.clip(), "Endret annet sted");
    w.key(w.find("Oppgave:"), key::CtrlQuote).press("OK");
    EXPECT_EQ(finished(), 1);
    EXPECT_EQ(stored(100).NAVN.clip(), "Mitt navn");
}

// An assignment of another customer is refused at its entry and at saving; a task without a
// customer takes the assignment's.
TEST_F(TaskFormTest, AnAssignmentOfAnotherCustomerIsRefused) {
    task(100, [] { TAS.KUNDENR = 810; });
    task(101);
    const Told wrong{"MELDING", "Sak tilhører en annen Klient."};
    auto w = open(2, {"U"}, 100);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Sak:", "66");
    EXPECT_EQ(answer(r, {button::Ok}), Told_{wrong});
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), Told_{wrong});
    w.press("Avbryt");
    finished();
    EXPECT_EQ(rv::Dec(stored(100).OPPDRAGNR).toString(), "0");

    w = open(2, {"U"}, 101);
    w.type("Sak:", "55");
    EXPECT_EQ(trimmed(w.shown("Klient:")), "810");
    w.press("OK");
    EXPECT_EQ(finished(), 1);
    EXPECT_EQ(stored(101).KUNDENR, 810);
    EXPECT_EQ(rv::Dec(stored(101).OPPDRAGNR).toString(), "55");
}

// A read-only user: insert and delete get the notice alone; a change shows the form, whose OK
// repeats the notice.
TEST_F(TaskFormTest, AReadOnlyUser) {
    task(100);
    GLO.ReadOnly = 1;
    for (int request : {1, 3}) {
        SCOPED_TRACE(request);
        start(request, {"E"}, request == 3 ? 100 : 0);
        EXPECT_EQ(answer(r, {button::Ok}), Told_{kReadOnly});
        EXPECT_EQ(finished(), 2);
        EXPECT_TRUE(r.openWindows().empty());
    }
    auto w = open(2, {"U"}, 100);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Oppgave:", "Endret").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), Told_{kReadOnly});
    w.press("Avbryt");
    EXPECT_EQ(finished(), 2);
    EXPECT_EQ(stored(100).NAVN.clip(), "Avstem bank");
}

// "Ny" on the documents tab: the new-document window gets the task's assignment and customer as
// its preset; the document it made is linked at once, one it did not make is not; an assignment
// that is done only tells. "Vis dok" opens the file and logs the opening.
TEST_F(TaskFormTest, ANewDocumentIsLinkedAtOnceAndACancelledOneNot) {
    task(105, [] { TAS.OPPDRAGNR = rv::Dec(55), TAS.KUNDENR = 810; });
    std::atomic<long> made{0};
    std::string preset;
    const std::string file = office.path("brev.txt");
    std::ofstream(file) << "Brev";
    const std::string record = office.path("opened.txt"), opener = office.path("opener");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    rvint::setShellPrograms({opener, opener, 5000});
    std::string opened;
    rv::testing::StandIn logged("SET_DOKOPEN", [&] { opened = rv::Dec(DOK.TELLER).toString(); });
    rv::testing::StandIn frmdok("FRMDOK", [&] {
        preset = std::to_string(static_cast<long>(rvframe::GLO_DokKunde)) + " " + rv::Dec(rvframe::GLO_Oppdrag).toString() + " " +
                 GLO.TMP_S2.clip() + " " + rv::Dec(GLO.TMP_ID).toString();
        GLO.TMP_ID = rv::Dec(0);
        if (made == 0) return;
        rvint::TableUse use{DOKFIL};
        DOKFIL.table().clearRecord();
        DOK.TELLER = rv::Dec(made.load()), DOK.BESKRIVELSE = "Brev til banken", DOK.DATO = rv::today();
        DOK.FILNAVN = file;
        ASSERT_EQ(DOKFIL.table().add(), 0);
        GLO.TMP_ID = rv::Dec(made.load());
    });
    auto links = [] {
        return rvframe::testing::records<std::string>(TaskDok, TaskDok_Fields::TDO_IDKey, [] {
            return rv::Dec(TDO.TAS_ID).toString() + " " + rv::Dec(TDO.DOKNR).toString() + (rv::Dec(TDO.ID).isZero() ? " no id" : "");
        });
    };
    auto newButton = [](const Robot::WindowRef& w) {
        rv::RuntimeLock::Hold lock;
        rv::ui::Control* last = nullptr;
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->text() == "Ny") last = c;
        return last;
    };
    auto w = open(2, {"U"}, 105);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Tilhørende dokumenter");
    w.press(newButton(w));
    r.settle();
    EXPECT_EQ(preset, "810 55 KU 0");
    EXPECT_TRUE(links().empty()) << "no document made";
    made = 7001;
    w.press(newButton(w));
    r.settle();
    EXPECT_EQ(links(), V{"105 7001"});
    EXPECT_EQ(w.cells(w.findKind(rv::ui::ControlKind::List, 2), 1), V{"Brev til banken"}) << "the list after the templates'";
    // "Vis dok": the file with the workstation's program, then logged as opened by the user.
    w.press("Vis dok");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(fileText(record), std::filesystem::canonical(file).string());
    EXPECT_EQ(opened, "7001");
    rvint::resetShellPrograms();
    w.press("Avbryt");
    EXPECT_EQ(finished(), 2);
    EXPECT_EQ(links(), V{"105 7001"}) << "the link stays";

    {
        rvint::TableUse use{OPPDRAG};
        OPP.OPPDRAGNR = rv::Dec(55);
        ASSERT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        OPP.OPPSTATUS = "F";
        ASSERT_EQ(OPPDRAG.table().put(), 0);
    }
    preset.clear();
    w = open(2, {"U"}, 105);
    w.chooseTab("Tilhørende dokumenter");
    w.press(newButton(w));
    EXPECT_EQ(answer(r, {button::Ok}), (Told_{{"MELDING", kAssignmentDone}}));
    EXPECT_TRUE(preset.empty());
    w.press("Avbryt");
    finished();
}

// The notice after a save with its box ticked: the mail library's hand-over file, or the MAPI
// sender's, byte for byte; a performer without an address is told and the notice goes on; without
// the office's standard assignment the MAPI sender is not started; nothing without a save.
TEST_F(TaskFormTest, TheNoticeAfterASave) {
    task(100, [] { TAS.KUNDENR = 810, TAS.OPPDRAGNR = rv::Dec(55); });
    GLO.LogAns = 21;  // the assignment's responsible
    testing::MailStandIns mail;
    auto& launched = mail.launched;
    auto& calls = mail.calls;
    const std::string mapi = rv::joinPath(office.windowsFolder(), rvhandover::kFile);
    const struct Case {
        const char* what;
        const char* atOpen;  // [MAIL] UseExtendedMail as the form opens
        const char* atSave;  // and as it saves
        long standard;       // the office's standard assignment
        const char* address;
        const char* text;    // the description typed
        Told_ told;
        std::string mailFile, mapiFile;
        V called;
    } cases[] = {
        {"mail library", "1", "1", 0, "per@kontoret.no", "Sjekk saldo", {},
         "[CreateMail]\r\nAction=New\r\nTo_OBJID=501\r\nTo_KUN=810\r\nTo_OPP=55\r\nTAS_ID=100\r\n", "", V{"info", "edit"}},
        {"a description with a line break", "1", "1", 0, "per@kontoret.no", "Sjekk\r\nsaldo", {},
         "[CreateMail]\r\nAction=New\r\nTo_OBJID=501\r\nTo_KUN=810\r\nTo_OPP=55\r\nTAS_ID=100\r\n", "", V{"info", "edit"}},
        {"no address", "1", "1", 0, "", "Sjekk saldo", {{"MELDING", "Per Utfører har ikke e-post adresse."}},
         "[CreateMail]\r\nAction=New\r\nTo_OBJID=501\r\nTo_KUN=810\r\nTo_OPP=55\r\nTAS_ID=100\r\n", "", V{"info", "edit"}},
        {"MAPI sender", "1", "0", 900, "per@kontoret.no", "Sjekk saldo", {}, "",
         "[Mail]\r\nFolder=Outbox\r\nDocument=Ingen vedlegg\r\nOPP=55\r\nDM_OBJ=501\r\n", V{}},
        {"no standard assignment", "1", "0", 0, "per@kontoret.no", "Sjekk saldo",
         {{"MELDING", "Sak for nytt dokument ikke angitt|i Systemopplysninger. Kan ikke sende e-post."}}, "", "", V{}},
        {"extended mail off: no box", "0", "0", 900, "per@kontoret.no", "Sjekk saldo", {}, "", "", V{}},
    };
    rvlookup::writeKey(rvlookup::userkey::TAS_CreateUMailChange, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(GLO.UserTmpINI.clip());
        std::filesystem::remove(mapi);
        calls.clear();
        launched.calls.clear();
        GLOP.F.STD_OPPNR = c.standard;
        {
            rvint::TableUse use{Objekt};
            OBJ.ID = rv::Dec(501);
            ASSERT_EQ(Objekt.table().get(Objekt_Fields::IDKey), 0);
            OBJ.EPOST = c.address;
            ASSERT_EQ(Objekt.table().put(), 0);
        }
        rvlookup::writeKey(rvlookup::syskey::MAIL_UseExtendedMail, c.atOpen);
        auto w = open(2, {"E"}, 100);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(seen(w, "Send varsel"), std::string(c.atOpen) == "1");
        w.type("Oppgavebeskrivelse", std::string(c.text) + " - " + c.what);  // a change each time
        rvlookup::writeKey(rvlookup::syskey::MAIL_UseExtendedMail, c.atSave);
        w.press("OK");
        r.settle();
        Told_ told;
        while (r.messagePending())
            for (const Told& t : answer(r, {button::Ok})) told.push_back(t);
        EXPECT_EQ(finished(), 1);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(fileText(GLO.UserTmpINI.clip()), c.mailFile);
        EXPECT_EQ(rvhandover::testing::withoutStartToken(fileText(mapi)), c.mapiFile);
        EXPECT_EQ(launched.calls.size(), c.mapiFile.empty() ? 0u : 1u);
        EXPECT_EQ(calls, c.called);
    }
    // Nothing changed, nothing written: no notice.
    rvlookup::writeKey(rvlookup::syskey::MAIL_UseExtendedMail, "1");
    std::filesystem::remove(GLO.UserTmpINI.clip());
    auto w = open(2, {"E"}, 100);
    w.press("OK");
    EXPECT_EQ(finished(), 1);
    EXPECT_EQ(fileText(GLO.UserTmpINI.clip()), "");
    GLO.LogAns = 20;
}

}  // namespace
}  // namespace rvtodolist
