// The to-do window: the sixteen orders with their record checks over one small office (each
// choice's rows in their order), the colours of a deadline two and three days ahead and of a done
// assignment, the title, the choices shown, the panes, and the events to the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "core/todolist/todo_window.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"

namespace rvtodolist {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;

constexpr int kRed = 0xFF0000, kWhite = 0xFFFFFF, kGrey = 0xC0C0C0;

// The option groups and drop lists of the window, in the order they are declared.
enum OptionNo { RolleDok = 1, ViseAktivDok, Rolle, TaskVis, AnsattVis, KategoriVis, PriVis, OppValg, OppStatus, OstIdValg, Ansv2Valg };
enum DropNo { ValgtPerson = 1, TkaNavn, OstNavn, Ansv2Navn };
enum ListNo { Documents = 1, Tasks, Assignments };

std::string unpadded(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

struct Doc {
    long counter;
    const char* name;
    long responsible, active;
    int deadline;  // days from today, 0 none
    int date;      // days from today
    bool notice;
};

struct Tsk {
    long id;
    const char* name;
    long responsible, performer;
    int deadline;  // days from today, 0 none
    long doneBy, evaluatedBy, category, methodology;
    const char* priority = "M";
    const char* type1 = "";
    const char* key = "";
};

struct Opp {
    long number;
    const char* name;
    long responsible;
    int deadline;
    const char* status;
    long progress = 0, second = 0, doneBy = 0;
};

class TodoWindowTest : public ::testing::Test {
protected:
    TodoWindowTest() {
        GlobalRequest = 0;
        GLO.LogAns = 20;
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        GLOP.F.BETTY1 = "Fagområde";
        GLOP.F.BRUKTTY1 = "1";
        rvframe::testing::addEmployee(20, "Anne Ansvar");
        rvframe::testing::addEmployee(21, "Per Utfører");
        rvframe::testing::addEmployee(22, "Kari Annen");
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 810, KUN.KUNDENAVN = "Bakeriet AS", KUN.KUNANSVAR = 20; });
        addRow(TaskKat, [] { TKA.ID = 1, TKA.NAVN = "Avstemming"; });
        addRow(TaskKat, [] { TKA.ID = 2, TKA.NAVN = "Kontroll"; });
        addRow(TaskTyp1, [] { TTY1.NR = "X1", TTY1.NAVN = "Skatt"; });
        addRow(OPPSTAT, [] { OST.ID = 5, OST.SORT = "1", OST.NAVN = "Under arbeid"; });
        addRow(Metodikk, [] { MET.ID = rv::Dec(9), MET.MTYPE = "S", MET.AKTIV = "1", MET.NAVN = "Revisjon"; });
        addRow(Metodikk, [] { MET.ID = rv::Dec(8), MET.MTYPE = "G", MET.AKTIV = "1", MET.NAVN = "Mønster"; });
        addRow(Metodikk, [] { MET.ID = rv::Dec(7), MET.MTYPE = "S", MET.AKTIV = "", MET.NAVN = "Under arbeid"; });
        const int32_t today = rv::today();
        const Doc docs[] = {
            {1, "U frist 3", 21, 20, 3, -10, false},      {2, "U uten frist", 21, 20, 0, -5, false},
            {3, "U frist 1 melding", 22, 20, 1, -4, true}, {4, "U uten frist melding", 21, 20, 0, -8, true},
            {5, "A frist 2", 20, 21, 2, -1, false},       {6, "A uten frist", 20, 22, 0, -3, false},
            {7, "A inaktiv", 20, 0, 5, -2, false},        {8, "A melding", 20, 21, 0, -6, true},
            {9, "Begge frist 4", 20, 20, 4, -7, false},   {10, "Andres", 21, 22, 1, -1, true},
            {11, "Andres uten", 22, 21, 0, -2, false},     {12, "Inaktiv hos andre", 21, 0, 0, -3, false},
            {13, "U frist 3 senere", 22, 20, 3, -9, false}, {14, "A frist 9", 20, 22, 9, -1, false},
            {15, "Andres melding", 22, 22, 2, -1, true},   {16, "U frist 2", 21, 20, 2, -1, false},
        };
        for (const Doc& d : docs) {
            addRow(DOKFIL, [&] {
                DOK.TELLER = rv::Dec(d.counter), DOK.BESKRIVELSE = d.name, DOK.ANSATT = d.responsible, DOK.AKTIV_ANSATT = d.active;
                DOK.FRISTDATO = rv::Dec(d.deadline ? today + d.deadline : 0), DOK.DATO = rv::Dec(today + d.date), DOK.KUNDE = 810;
                DOK.REGAV = 21;
            });
            if (d.notice)
                addRow(MESBOX, [&] {
                    MES.MES_TELLER = rv::Dec(100 + d.counter), MES.DOK_TELLER = rv::Dec(d.counter), MES.AVSENDER = 22;
                    MES.MOTTAKER = 20, MES.KORT_BESKJED = "Se på denne", MES.DATO = today - 1;
                });
        }
        const Tsk tasks[] = {
            {1, "R åpen a", 20, 21, 5, 0, 0, 1, 0, "M", "X1"},
            {2, "R åpen b", 20, 22, 1, 0, 0, 2, 0, "H"},
            {3, "R uten frist", 20, 21, 0, 0, 0, 1, 0},
            {4, "R utført", 20, 21, 2, 21, 0, 1, 0, "L"},
            {5, "R utført evaluert", 20, 22, 0, 22, 20, 1, 0},
            {6, "Begge", 20, 20, 3, 0, 0, 1, 0},
            {7, "U åpen", 21, 20, 4, 0, 0, 2, 0, "M", "", "1"},
            {8, "U utført", 22, 20, -1, 20, 0, 1, 0},
            {9, "U generell metodikk", 21, 20, 2, 0, 0, 1, 8},
            {10, "U metodikk under arbeid", 21, 20, 2, 0, 0, 1, 7},
            {11, "U aktiv metodikk", 21, 20, 6, 0, 0, 1, 9},
            {12, "R kunden utfører", 20, 999888777, 7, 0, 0, 2, 0},
            {13, "Andres", 21, 22, 1, 0, 0, 1, 0},
            {14, "U utført uten frist", 21, 20, 0, 20, 0, 2, 0},
            {15, "Begge utført", 20, 20, 1, 20, 0, 1, 0},
            {16, "R generell metodikk", 20, 21, 1, 0, 0, 1, 8},
            {17, "Andres utført", 22, 21, 1, 21, 0, 1, 0},
            {18, "R utført annen kategori", 20, 22, 3, 22, 0, 2, 0},
            {19, "U uten frist åpen", 22, 20, 0, 0, 0, 1, 0},
            {20, "R åpen c", 20, 21, 3, 0, 0, 1, 9},
        };
        for (const Tsk& t : tasks)
            addRow(Task, [&] {
                TAS.ID = rv::Dec(t.id), TAS.NAVN = t.name, TAS.ANSVNR = t.responsible, TAS.AKTIVNR = t.performer;
                TAS.FRISTDATO = t.deadline ? today + t.deadline : 0, TAS.UTFAV = t.doneBy, TAS.EVALAV = t.evaluatedBy;
                TAS.TKA_ID = t.category, TAS.MET_ID = rv::Dec(t.methodology), TAS.PRIORITET = t.priority, TAS.TTY1_NR = t.type1;
                TAS.KRITISK = t.key, TAS.KUNDENR = 810;
                TAS.NYAV = 21, TAS.NYDATO = today - 3, TAS.NYKL = 10 * 360000 + 1;
            });
        const Opp opps[] = {
            {1, "Frist 3", 20, 3, "A"},        {2, "Frist 1", 20, 1, "A", 5},       {3, "Uten frist", 20, 0, "A"},
            {4, "Passiv", 20, 2, "P"},         {5, "Arkivert", 20, 0, "F"},         {6, "Andres", 21, 1, "A"},
            {7, "Utført frist 2", 20, 2, "A", 0, 0, 20}, {8, "Ansvarlig 2", 20, 4, "A", 0, 22},
            {9, "Passiv uten frist", 20, 0, "P"}, {10, "Andres passiv", 22, 3, "P"}, {11, "Frist 6", 20, 6, "A", 5, 21},
            {12, "Andres arkiverte", 21, 0, "F"},
        };
        for (const Opp& o : opps)
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = rv::Dec(o.number), OPP.OPPDRAGTXT = o.name, OPP.OPPANSVAR = o.responsible, OPP.OPPDRKND = 810;
                OPP.OPPFRIST = rv::Dec(o.deadline ? today + o.deadline : 0), OPP.OPPSTATUS = o.status, OPP.OST_ID = o.progress;
                OPP.OPPSAKBEH = o.second, OPP.OPPUTF = o.doneBy;
            });
    }
    ~TodoWindowTest() override { GLO.LogAns = 0; }

    Robot::WindowRef open() {
        r.start(TBLGJOREMAAL, "TBLGJOREMAAL");
        return r.window("Gjøremål for Anne Ansvar");
    }
    static rv::ui::Control* option(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::Option, n); }
    static rv::ui::Control* drop(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::DropList, n); }
    static rv::ui::Control* list(const Robot::WindowRef& w, int n) { return w.findKind(ControlKind::List, n); }
    static V names(const Robot::WindowRef& w, ListNo n) { return w.cells(list(w, n), n == Documents ? 3 : n == Tasks ? 3 : 2); }
    static std::vector<rv::ui::ListRow> rows(const Robot::WindowRef& w, ListNo n) {
        rv::RuntimeLock::Hold lock;
        return static_cast<rv::ui::List*>(list(w, n))->rows();
    }

    rvframe::testing::Office office;
    Robot r;
};

// Every order of the three lists, with the record checks, over the office's rows: each choice's
// rows in the order of its key.
TEST_F(TodoWindowTest, EachChoiceListsItsRowsInItsOrder) {
    rvframe::testing::FrameEvents frame(r);
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(frame.told(), (std::vector<int>{kTodoOpens}));

    // The documents: active with the user ("Utførende") or the user's while active with anybody
    // ("Ansvarlig"); those without a deadline first, then by deadline, date and counter.
    const struct DocCase {
        const char* role;
        const char* show;
        V expected;
    } docCases[] = {
        {"Utførende", "Alle", {"U uten frist melding", "U uten frist", "U frist 1 melding", "U frist 2", "U frist 3", "U frist 3 senere", "Begge frist 4"}},  // 6
        {"Utførende", "Med frister", {"U frist 1 melding", "U frist 2", "U frist 3", "U frist 3 senere", "Begge frist 4"}},  // 1
        {"Utførende", "Mottatte", {"U uten frist melding", "U frist 1 melding"}},                                             // 2
        {"Ansvarlig", "Alle", {"A melding", "A uten frist", "A frist 2", "Begge frist 4", "A frist 9"}},                      // 3
        {"Ansvarlig", "Med frister", {"A frist 2", "Begge frist 4", "A frist 9"}},                                             // 4
        {"Ansvarlig", "Mottatte", {"A melding"}},                                                                             // 5
    };
    EXPECT_EQ(names(w, Documents), docCases[0].expected) << "the opening order";
    for (const DocCase& c : docCases) {
        SCOPED_TRACE(std::string(c.role) + " / " + c.show);
        w.choose(option(w, RolleDok), c.role).choose(option(w, ViseAktivDok), c.show);
        EXPECT_EQ(names(w, Documents), c.expected);
    }

    // The tasks: by role, state and category, with the methodology rule, the person, type,
    // key-task, priority and evaluation checks.
    w.chooseTab("Oppgaver");
    const struct TaskCase {
        const char* role;
        const char* state;
        int category;  // 0: "Alle"; else the entry of TKA_NAVN (1 Avstemming, 2 Kontroll)
        std::function<void()> more;
        V expected;
    } taskCases[] = {
        {"Utførende", "Uferdige", 0, {}, {"Begge", "U åpen", "U aktiv metodikk"}},                                        // 8
        {"Utførende", "Utførte", 0, {}, {"U utført uten frist", "U utført", "Begge utført"}},                             // 3
        {"Ansvarlig", "Uferdige", 0, {}, {"R åpen b", "R åpen c", "R åpen a", "R kunden utfører"}},                      // 1
        {"Ansvarlig", "Utførte", 0, {}, {"R utført", "R utført annen kategori"}},                                        // 2
        {"Ansvarlig", "Utførte", 0, [&] { w.tick("Evaluerte", true); }, {"R utført evaluert"}},                          // 2, evaluated
        {"Ansvarlig", "Utførte", 0, [&] { w.tick("Evaluerte", false); }, {"R utført", "R utført annen kategori"}},
        {"Ansvarlig", "Uferdige", 1, {}, {"R åpen c", "R åpen a"}},                                                     // 4
        {"Ansvarlig", "Utførte", 1, {}, {"R utført"}},                                                                   // 5
        {"Utførende", "Utførte", 1, {}, {"U utført", "Begge utført"}},                                                   // 6
        {"Utførende", "Uferdige", 1, {}, {"Begge", "U aktiv metodikk"}},                                                 // 7
        // the record checks on order 1
        {"Ansvarlig", "Uferdige", 0, [&] { w.choose(option(w, PriVis), "Høy"); }, {"R åpen b"}},
        {"Ansvarlig", "Uferdige", 0,
         [&] {
             w.choose(option(w, PriVis), "Alle").choose(option(w, AnsattVis), "En").chooseRow(drop(w, ValgtPerson), 1);
         },
         {"R kunden utfører"}},
        {"Ansvarlig", "Uferdige", 0,
         [&] {
             w.choose(option(w, AnsattVis), "Alle").chooseTab("Andre utvalg").type(TODOCHOICES.TTY1_NR, "X1").chooseTab("Vis");
         },
         {"R åpen a"}},
        {"Utførende", "Uferdige", 0,
         [&] { w.chooseTab("Andre utvalg").type(TODOCHOICES.TTY1_NR, "").tick("Kun nøkkeloppgaver", true).chooseTab("Vis"); },
         {"U åpen"}},
    };
    EXPECT_EQ(names(w, Tasks), taskCases[0].expected) << "the opening order";
    for (const TaskCase& c : taskCases) {
        SCOPED_TRACE(std::string(c.role) + " / " + c.state + " / " + std::to_string(c.category));
        w.choose(option(w, Rolle), c.role).choose(option(w, TaskVis), c.state);
        if (c.category == 0) w.choose(option(w, KategoriVis), "Alle");
        else w.choose(option(w, KategoriVis), "En").chooseRow(drop(w, TkaNavn), c.category);
        if (c.more) c.more();
        EXPECT_EQ(names(w, Tasks), c.expected);
    }
    w.chooseTab("Andre utvalg").tick("Kun nøkkeloppgaver", false).chooseTab("Vis");

    // The assignments the user is responsible for: by deadline, then number; the status, the
    // progress status and the second responsible.
    w.chooseTab("Sak");
    const struct OppCase {
        const char* which;
        const char* status;
        std::function<void()> more;
        V expected;
    } oppCases[] = {
        {"Med frist", "Aktive", {}, {"Frist 1", "Utført frist 2", "Frist 3", "Ansvarlig 2", "Frist 6"}},  // 1
        {"Alle", "Aktive", {}, {"Uten frist", "Frist 1", "Utført frist 2", "Frist 3", "Ansvarlig 2", "Frist 6"}},  // 2
        {"Alle", "Passive", {}, {"Passiv uten frist", "Passiv"}},
        {"Med frist", "Passive", {}, {"Passiv"}},
        {"Alle", "Arkiverte", {}, {"Arkivert"}},
        // "En" before any status is chosen lists none: an assignment with no status never qualifies
        {"Med frist", "Aktive", [&] { w.choose(option(w, OstIdValg), "En"); }, {}},
        {"Med frist", "Aktive", [&] { w.chooseRow(drop(w, OstNavn), 1); }, {"Frist 1", "Frist 6"}},
    };
    EXPECT_EQ(names(w, Assignments), oppCases[0].expected) << "the opening order";
    for (const OppCase& c : oppCases) {
        SCOPED_TRACE(std::string(c.which) + " / " + c.status);
        w.choose(option(w, OppValg), c.which).choose(option(w, OppStatus), c.status);
        if (c.more) c.more();
        EXPECT_EQ(names(w, Assignments), c.expected);
    }
    // Without [OPP] Ansv2 the second responsible is hidden.
    EXPECT_FALSE(w.visible(option(w, Ansv2Valg)));

    w.close();
    EXPECT_EQ(frame.told(), (std::vector<int>{kTodoOpens, kTodoCloses}));
}

// A deadline two days ahead is red, three days ahead is not, 0 never; a done assignment's deadline
// is not red, a due one white on red when selected; a marked task's name yellow; the title, the
// captions the terms and ROLLE give, "Evaluerte" only for "Ansvarlig" with "Utførte".
TEST_F(TodoWindowTest, ColoursCaptionsAndChoicesShown) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.title(), "Gjøremål for Anne Ansvar");

    w.choose(option(w, ViseAktivDok), "Med frister");
    // "U frist 1 melding", "U frist 2", "U frist 3", "U frist 3 senere", "Begge frist 4"
    const std::vector<rv::ui::ListRow> docs = rows(w, Documents);
    ASSERT_EQ(docs.size(), 5u);
    const bool docRed[] = {true, true, false, false, false};
    for (size_t i = 0; i < docs.size(); ++i) {
        SCOPED_TRACE(docs[i].cells[3]);
        const int fg = docs[i].cellFg.size() > 5 ? docs[i].cellFg[5] : rv::ui::kNoColor;
        EXPECT_EQ(fg, docRed[i] ? kRed : rv::ui::kNoColor);
        EXPECT_EQ(docs[i].selectedBg, docRed[i] ? kGrey : rv::ui::kNoColor);
    }
    EXPECT_EQ(unpadded(docs[0].cells[1]), "M");
    EXPECT_EQ(unpadded(docs[1].cells[1]), "");

    w.chooseTab("Oppgaver").choose(option(w, Rolle), "Ansvarlig");
    {
        rv::RuntimeLock::Hold lock;
        const auto& columns = static_cast<rv::ui::List*>(list(w, Tasks))->columns();
        EXPECT_EQ(columns[5].heading, "Utførende");
        EXPECT_EQ(option(w, AnsattVis)->text(), "Utførende");
    }
    EXPECT_FALSE(w.visible("Evaluerte"));
    // "R åpen b" (+1, high), "R åpen c" (+3), "R åpen a" (+5), "R kunden utfører" (+7)
    std::vector<rv::ui::ListRow> tasks = rows(w, Tasks);
    ASSERT_EQ(tasks.size(), 4u);
    EXPECT_EQ(tasks[0].cellFg.size() > 2 ? tasks[0].cellFg[2] : -1, kRed);
    EXPECT_EQ(tasks[1].cellFg.size() > 2 ? tasks[1].cellFg[2] : rv::ui::kNoColor, rv::ui::kNoColor);
    EXPECT_EQ(tasks[0].cellIcons.size() > 1 ? tasks[0].cellIcons[1] : 0, 3) << "high priority";
    EXPECT_EQ(unpadded(tasks[3].cells[5]), "KLIENT") << "the customer performs";
    EXPECT_EQ(unpadded(tasks[1].cells[5]), "Per Utfører");
    w.choose(option(w, TaskVis), "Utførte");
    EXPECT_TRUE(w.visible("Evaluerte"));
    // A done task's overdue deadline stays red; a low priority shows its icon.
    tasks = rows(w, Tasks);
    ASSERT_FALSE(tasks.empty());
    EXPECT_EQ(unpadded(tasks[0].cells[3]), "R utført");
    EXPECT_EQ(tasks[0].cellFg.size() > 2 ? tasks[0].cellFg[2] : -1, kRed);
    EXPECT_EQ(tasks[0].cellIcons.size() > 1 ? tasks[0].cellIcons[1] : 0, 2);
    w.choose(option(w, Rolle), "Utførende");
    EXPECT_FALSE(w.visible("Evaluerte"));
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(static_cast<rv::ui::List*>(list(w, Tasks))->columns()[5].heading, "Ansvarlig");
    }
    // The performer's unopened task carries its icon; the responsible's short name shows.
    w.choose(option(w, TaskVis), "Uferdige");
    tasks = rows(w, Tasks);
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0].cellIcons.size() > 0 ? tasks[0].cellIcons[0] : 0, 1);
    EXPECT_EQ(tasks[1].cells[5], "Per Utfører");

    w.chooseTab("Sak");
    // "Frist 1" (+1), "Utført frist 2" (+2, done), "Frist 3", "Ansvarlig 2", "Frist 6"
    const std::vector<rv::ui::ListRow> opps = rows(w, Assignments);
    ASSERT_EQ(opps.size(), 5u);
    EXPECT_EQ(opps[0].cellFg.size() > 0 ? opps[0].cellFg[0] : -1, kRed);
    EXPECT_EQ(opps[0].selectedFg, kWhite);
    EXPECT_EQ(opps[0].selectedBg, kRed);
    EXPECT_EQ(opps[1].cellFg.size() > 0 ? opps[1].cellFg[0] : rv::ui::kNoColor, rv::ui::kNoColor) << "marked done";
    EXPECT_EQ(opps[2].cellFg.size() > 0 ? opps[2].cellFg[0] : rv::ui::kNoColor, rv::ui::kNoColor) << "three days ahead";
    EXPECT_EQ(unpadded(opps[0].cells[5]), "Aktiv");
    {
        rv::RuntimeLock::Hold lock;
        const auto* l = static_cast<rv::ui::List*>(list(w, Assignments));
        EXPECT_EQ(l->fixedColumns(), 3);
        EXPECT_EQ(l->columns()[3].heading, "Klient");
    }
    w.close();
    r.settle();

    // The stamp lines of the task panes: word, date, clock and short name.
    EXPECT_EQ(stampLine("Opprettet ", rv::makeDate(4, 3, 2026), rv::makeClock(10, 0), 21), "Opprettet 04.03.2026 10:00 av Per Utfører");
    EXPECT_EQ(stampLine("Utført ", rv::today(), 1, 0), "") << "no employee";
    rvframe::testing::addEmployee(23, "Et svært langt navn på en som har utført oppgaven");
    EXPECT_EQ(stampLine("Tildelt ", rv::makeDate(4, 3, 2026), rv::makeClock(9, 30), 23), "Tildelt 04.03.2026 09:30 av Et svært langt")
        << "the short name as stored, its trailing blank cut";
}

// The buttons follow the highlighted row; "&Merk" marks (the names yellow, its caption counting)
// and "&Utført" finishes the marked tasks through the window; the assignment list's popup opens the
// highlighted assignment; a record another station added shows when the window gains the focus.
TEST_F(TodoWindowTest, TheButtonsFollowTheHighlightAndActOnIt) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    // "U uten frist melding" has no deadline, "U frist 1 melding" one; neither a file.
    w.chooseRow(list(w, Documents), 1);
    EXPECT_FALSE(w.enabled("&Frist OK"));
    EXPECT_TRUE(w.enabled("D&ok OK"));
    EXPECT_FALSE(w.enabled("&Vis dok."));
    w.chooseRow(list(w, Documents), 3);
    EXPECT_TRUE(w.enabled("&Frist OK"));
    EXPECT_FALSE(w.enabled("D&ok OK"));

    // Another station makes a document active with the user: it shows once the window has the focus.
    addRow(DOKFIL, [] {
        DOK.TELLER = rv::Dec(40), DOK.BESKRIVELSE = "Fra en annen stasjon", DOK.ANSATT = 21, DOK.AKTIV_ANSATT = 20;
        DOK.DATO = rv::Dec(rv::today());
    });
    EXPECT_EQ(names(w, Documents).size(), 7u);
    {
        rv::RuntimeLock::Hold lock;
        w.get()->postFocus(false);
    }
    r.settle();
    EXPECT_EQ(names(w, Documents).size(), 7u) << "nothing read while the window is away";
    w.activate();
    EXPECT_EQ(names(w, Documents).size(), 8u);

    w.chooseTab("Oppgaver");
    ASSERT_EQ(names(w, Tasks), (V{"Begge", "U åpen", "U aktiv metodikk"}));
    rv::ui::Control* mark = w.find("&Merk");
    ASSERT_NE(mark, nullptr);
    w.chooseRow(list(w, Tasks), 1).press(mark).chooseRow(list(w, Tasks), 2).press(mark);
    EXPECT_EQ(w.shown(mark), "&Merk (2)");
    const std::vector<rv::ui::ListRow> tasks = rows(w, Tasks);
    for (size_t i = 0; i < tasks.size(); ++i) {
        const int bg = tasks[i].cellBg.size() > 3 ? tasks[i].cellBg[3] : rv::ui::kNoColor;
        EXPECT_EQ(bg, i < 2 ? 0xFFFF00 : rv::ui::kNoColor) << i;
    }
    w.chooseRow(list(w, Tasks), 3).press("&Utført");
    auto ask = r.nextMessage();
    ASSERT_TRUE(ask.ok());
    EXPECT_EQ(ask.text(), "Skal alle merkede oppgaver settes som utført?");
    ask.answer(rv::ui::button::Yes);
    r.settle();
    EXPECT_EQ(names(w, Tasks), (V{"U aktiv metodikk"})) << "the marked ones done, the highlighted one not";
    EXPECT_EQ(w.shown(mark), "&Merk");
    for (long id : {6L, 7L, 11L}) {
        ASSERT_TRUE(rvframe::testing::storedRecord(Task, Task_Fields::ID_Key, [&] { TAS.ID = rv::Dec(id); }));
        EXPECT_EQ(static_cast<long>(TAS.UTFAV), id == 11 ? 0 : 20) << id;
    }

    // "&Evaluert" only for a done task not evaluated, as "Ansvarlig" with "Utførte".
    EXPECT_FALSE(w.visible("&Evaluert"));
    w.choose(option(w, Rolle), "Ansvarlig").choose(option(w, TaskVis), "Utførte");
    w.chooseRow(list(w, Tasks), 1);
    EXPECT_TRUE(w.visible("&Evaluert"));

    // The assignment list's popup: its one entry opens the highlighted assignment.
    long opened = 0;
    int request = 0;
    rv::testing::StandIn form("UPDOPPDRAG", [&] {
        opened = static_cast<long>(rv::Dec(OPP.OPPDRAGNR).toInt());
        request = GlobalRequest;
        GlobalResponse = 2;
    });
    w.chooseTab("Sak").chooseRow(list(w, Assignments), 2);
    w.key(list(w, Assignments), rv::ui::key::RightClick);
    auto menu = r.nextPopup();
    ASSERT_TRUE(menu.ok());
    ASSERT_EQ(menu.items().size(), 1u);
    EXPECT_EQ(menu.items()[0].text, "Å&pne");
    menu.answer(1);
    r.settle();
    EXPECT_EQ(opened, 7) << "Utført frist 2";
    EXPECT_EQ(request, 2);
    w.close();
}

// "&Utført" under "Uferdige": the done task leaves the list and the row that took its place is
// highlighted (the last done, the row before it).
TEST_F(TodoWindowTest, AfterUtfortTheRowInTheDoneOnesPlaceIsHighlighted) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Oppgaver");
    w.choose(option(w, Rolle), "Ansvarlig");
    ASSERT_EQ(names(w, Tasks), (V{"R åpen b", "R åpen c", "R åpen a", "R kunden utfører"}));
    const struct {
        int row;
        V left;
        const char* highlighted;
    } steps[] = {{2, {"R åpen b", "R åpen a", "R kunden utfører"}, "R åpen a"}, {3, {"R åpen b", "R åpen a"}, "R åpen a"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.row);
        w.chooseRow(list(w, Tasks), s.row).press("&Utført");
        auto ask = r.nextMessage();
        ASSERT_TRUE(ask.ok());
        EXPECT_EQ(ask.text(), "Skal denne oppgaven settes som utført?");
        ask.answer(rv::ui::button::Yes);
        r.settle();
        EXPECT_EQ(names(w, Tasks), s.left);
        EXPECT_EQ(unpadded(w.selectedCell(list(w, Tasks), 3)), s.highlighted);
    }
    w.close();
}

// A task-type code that does not exist opens its picker: a cancel leaves the code and the focus in
// the entry, and the next refresh filters by it (no task qualifies); one chosen replaces the code.
// Another priority keeps the highlighted task while it still qualifies.
TEST_F(TodoWindowTest, AnUnknownTypeCodeOpensItsPicker) {
    std::string chosen;  // what the picker answers: "" cancels
    int picked = 0;
    rv::testing::StandIn picker("TBL_TASKTYP1", [&] {
        ++picked;
        EXPECT_EQ(GlobalRequest, 4);
        EXPECT_EQ(TTY1.NR.clip(), "ZZ") << "called with the code typed";
        GlobalResponse = chosen.empty() ? 2 : 1;
        if (!chosen.empty()) TTY1.NR = chosen;
    });
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Oppgaver").choose(option(w, Rolle), "Ansvarlig");
    ASSERT_EQ(names(w, Tasks), (V{"R åpen b", "R åpen c", "R åpen a", "R kunden utfører"}));
    w.chooseRow(list(w, Tasks), 3);
    w.choose(option(w, PriVis), "Middels");
    EXPECT_EQ(names(w, Tasks), (V{"R åpen c", "R åpen a", "R kunden utfører"}));
    EXPECT_EQ(unpadded(w.selectedCell(list(w, Tasks), 3)), "R åpen a") << "the highlighted task kept";
    w.choose(option(w, PriVis), "Alle");

    w.chooseTab("Andre utvalg").type(TODOCHOICES.TTY1_NR, "ZZ");
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(TODOCHOICES.TTY1_NR, "ZZ");
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(w.find("Fagområde"), w.get()->focus()) << "the focus back in the entry";
    }
    EXPECT_EQ(names(w, Tasks).size(), 4u) << "nothing more happens";
    {
        rv::RuntimeLock::Hold lock;
        w.get()->postFocus(false);
    }
    r.settle();
    w.activate();
    EXPECT_EQ(names(w, Tasks), V{}) << "the next refresh filters by the code";

    chosen = "X1";
    w.chooseTab("Andre utvalg").type(TODOCHOICES.TTY1_NR, "ZZ");
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(unpadded(TODOCHOICES.TTY1_NR), "X1");
    EXPECT_EQ(names(w, Tasks), (V{"R åpen a"}));
    w.close();
}

// The orders the choices pick, as one table.
TEST(TodoOrders, TheChoicesPickTheOrders) {
    EXPECT_EQ(documentOrder("U", "F"), 1);
    EXPECT_EQ(documentOrder("U", "M"), 2);
    EXPECT_EQ(documentOrder("A", "A"), 3);
    EXPECT_EQ(documentOrder("A", "F"), 4);
    EXPECT_EQ(documentOrder("A", "M"), 5);
    EXPECT_EQ(documentOrder("U", "A"), 6);
    const struct {
        const char *rolle, *vis, *kategori;
        int order;
    } tasks[] = {{"A", "U", "A", 1}, {"A", "F", "A", 2}, {"U", "F", "A", 3}, {"A", "U", "E", 4},
                 {"A", "F", "E", 5}, {"U", "F", "E", 6}, {"U", "U", "E", 7}, {"U", "U", "A", 8}};
    for (const auto& t : tasks) EXPECT_EQ(taskOrder(t.rolle, t.vis, t.kategori), t.order) << t.rolle << t.vis << t.kategori;
    EXPECT_EQ(assignmentOrder("F"), 1);
    EXPECT_EQ(assignmentOrder("A"), 2);
}

}  // namespace
}  // namespace rvtodolist
