// The task form: each caller's defaults and what it shows, who may open a task, the required fields
// in their order, the stamps, a task changed meanwhile, the notice's hand-over files, the linked
// documents and the read-only user.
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
#include "core/handover/handover.h"
#include "core/lookups/ini_keys.h"
#include "core/todolist/task_form.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/launcher.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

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

class TaskFormTest : public ::testing::Test {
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
    int finished() {
        r.settle();
        return response;
    }

    rvframe::testing::Office office;
    Robot r;
    std::atomic<int> response{-1};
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
        {"to-do window, new", 1, {"E"}, 0, 21, 20, "Anne Ansvar", "", true, true, false, false, 0},
        {"task browse of a customer", 1, {"E", "", 810}, 0, 0, 20, "Kari Annen", "810", true, true, false, false, 0},
        {"task browse of an assignment", 1, {"E", "", 810, 55}, 0, 0, 21, "Per Utfører", "810", true, true, false, false, 0},
        {"methodology window, general", 1, {"M", "G", 0, 0, 8}, 0, 0, 20, "", "", false, true, true, false, 8},
        {"methodology window, special", 1, {"M", "S", 810, 55, 9}, 0, 0, 21, "Per Utfører", "810", true, false, false, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLO.LogAns = c.user;
        auto w = open(c.request, c.context, c.id, [&] { TAS.AKTIVNR = c.performer; });
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.shown("Ansvarlig:"), c.responsible);
        EXPECT_EQ(trimmed(w.shown("Klient:")), c.customer);
        EXPECT_EQ(seen(w, "Klient:"), c.customerShown);
        EXPECT_EQ(w.enabled("Klient:"), c.customerEnabled);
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

}  // namespace
}  // namespace rvtodolist
