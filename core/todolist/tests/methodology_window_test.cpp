// The methodology window: the tree read level by level (its reads counted), opened and closed,
// kept over a rebuild; each node's tasks, owner and buttons; the phases; the whole delete; the
// tree's forms and the copies, the mass change and the report called by name with their hand-overs;
// the frame's events.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/todolist/methodology_forms.h"
#include "core/todolist/methodology_window.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/tests/answers.h"
#include "runtime/ui/window.h"

namespace rvtodolist {
namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using V = std::vector<std::string>;
namespace button = rv::ui::button;
namespace key = rv::ui::key;

// An office of Anne (20, the user) and Per (21). General methodologies: Anne's "A - Årsoppgjør"
// with "1 Plan" (below it "1.1 Bank", below that "1.1.1 Kasse") and "2 Slutt", and Per's
// "B - Budsjett" without headings. Special ones: Anne's on assignment 55 of Bakeriet (whose
// responsible is Anne) with phases, and one on assignment 66 (Per's) that the window of 55 never
// shows.
class MethodologyWindowTest : public ::testing::Test {
protected:
    MethodologyWindowTest() {
        GlobalRequest = 0;
        GlobalResponse = 0;
        GLO.LogAns = 20;
        GLO.Bekunde = "Klient";
        GLO.MainThreadNo = 0;
        GLOP.F.BRUKFASE = "1";
        GLOP.F.BETTY1 = "Område";
        rvframe::TASKHANDOVER = {};
        for (auto [n, name, shortName] : {std::tuple{20L, "Anne Ansvar", "AA"}, std::tuple{21L, "Per Utfører", "PU"}})
            addRow(ANSKART, [&] { ANS.ANSATTNR = n, ANS.ANSATTNAVN = name, ANS.ANSKORTNVN = shortName, ANS.ANSAKTIV = "A"; });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 810, KUN.KUNDENAVN = "Bakeriet AS"; });
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = rv::Dec(55), OPP.OPPDRKND = 810, OPP.OPPANSVAR = 20, OPP.OPPDRAGTXT = "Årsoppgjør 2026"; });
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = rv::Dec(66), OPP.OPPDRKND = 810, OPP.OPPANSVAR = 21, OPP.OPPDRAGTXT = "Regnskap"; });
        methodology(1, "G", "A", "Årsoppgjør", 20, 0, "1");
        methodology(2, "G", "B", "Budsjett", 21, 0, "");
        methodology(3, "S", "A", "Revisjon", 20, 55, "1");
        methodology(4, "S", "A", "Annen sak", 20, 66, "");
        heading1(11, 1, "1", "Plan");
        heading1(12, 1, "2", "Slutt");
        heading2(111, 1, 11, "1.1", "Bank");
        heading3(1111, 1, 111, "1.1.1", "Kasse");
        heading1(31, 3, "1", "Planlegging");
        heading2(311, 3, 31, "1.1", "Risiko");
        task(501, {1, 0, 0, 0}, "Oppstart", 21, 0, 0);
        task(502, {1, 11, 0, 0}, "Budsjett", 21, 0, 0);
        task(503, {1, 11, 111, 1111}, "Telle kassen", 999888777, 0, 0);
        task(504, {1, 11, 111, 0}, "Avstemme bank", 20, 0, 0);
        task(601, {3, 0, 0, 0}, "Engasjement", 20, 1, 20);
        task(602, {3, 31, 0, 0}, "Vesentlighet", 21, 2, 0);
        task(603, {3, 31, 311, 0}, "Risikoanalyse", 21, 2, 21);
        task(604, {3, 31, 311, 0}, "Uten fase", 21, 0, 0);
    }
    ~MethodologyWindowTest() override {
        rvframe::TASKHANDOVER = {};
        GLO.MainThreadNo = 0;
        GLO.ReadOnly = 0;
    }

    static void methodology(long id, const char* type, const char* sort, const char* name, long responsible, long assignment,
                            const char* active) {
        addRow(Metodikk, [&] {
            MET.ID = rv::Dec(id), MET.MTYPE = type, MET.SORT = sort, MET.NAVN = name, MET.ANSVNR = responsible;
            MET.OPPDRAGNR = rv::Dec(assignment), MET.KUNDENR = assignment ? 810 : 0, MET.AKTIV = active;
            MET.Tekst = std::string("Om ") + name;
        });
    }
    static void heading1(long id, long met, const char* sort, const char* name) {
        addRow(TaskN1, [&] { TN1.ID = rv::Dec(id), TN1.MET_ID = rv::Dec(met), TN1.SORT = sort, TN1.NAVN = name; });
    }
    static void heading2(long id, long met, long parent, const char* sort, const char* name) {
        addRow(TaskN2, [&] {
            TN2.ID = rv::Dec(id), TN2.MET_ID = rv::Dec(met), TN2.TN1_ID = rv::Dec(parent), TN2.SORT = sort, TN2.NAVN = name;
        });
    }
    static void heading3(long id, long met, long parent, const char* sort, const char* name) {
        addRow(TaskN3, [&] {
            TN3.ID = rv::Dec(id), TN3.MET_ID = rv::Dec(met), TN3.TN2_ID = rv::Dec(parent), TN3.SORT = sort, TN3.NAVN = name;
        });
    }
    struct Path {
        long met, tn1, tn2, tn3;
    };
    static void task(long id, Path p, const char* name, long performer, int phase, long doneBy) {
        addRow(Task, [&] {
            TAS.ID = rv::Dec(id), TAS.MET_ID = rv::Dec(p.met), TAS.TN1_ID = rv::Dec(p.tn1), TAS.TN2_ID = rv::Dec(p.tn2);
            TAS.TN3_ID = rv::Dec(p.tn3), TAS.NAVN = name, TAS.SORT = name, TAS.AKTIVNR = performer, TAS.FASE = phase;
            TAS.UTFAV = doneBy, TAS.STARTKL = 7, TAS.FRISTDATO = rv::today() + 10, TAS.Tekst = std::string("Gjør: ") + name;
        });
    }

    // The window on a thread of its own with the context of its caller.
    Robot::WindowRef open(const char* type, long assignment = 0, long customer = 0) {
        r.start([=] {
            rvframe::TASKHANDOVER = {};
            rvframe::TASKHANDOVER.methodologyMark = type;
            rvframe::TASKHANDOVER.assignment = rv::Dec(assignment);
            rvframe::TASKHANDOVER.customer = customer;
            METODIKKWIN();
        });
        auto w = r.window("Metodikk");
        tree = w.findKind(ControlKind::List, 1);
        tasks = w.findKind(ControlKind::List, 2);
        return w;
    }
    V texts(Robot::WindowRef& w) { return w.cells(tree, 0); }
    std::vector<int> levels() {
        rv::RuntimeLock::Hold lock;
        std::vector<int> out;
        for (const auto& row : static_cast<rv::ui::List*>(tree)->rows()) out.push_back(row.level);
        return out;
    }
    // The nth button (from 1) of that caption, in the window's order: the methodology group's "Slett"
    // before the tree's and the task list's.
    Control* button(Robot::WindowRef& w, const char* caption, int nth = 1) {
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Button && c->text() == caption && --nth == 0) return c;
        return nullptr;
    }
    Control* tipped(Robot::WindowRef& w, const char* tip) {
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Button && c->tip() == tip) return c;
        return nullptr;
    }
    bool enabled(Control* c) {
        rv::RuntimeLock::Hold lock;
        return c && c->enabled();
    }
    bool hidden(Control* c) {
        rv::RuntimeLock::Hold lock;
        for (; c; c = c->parent())
            if (c->hidden()) return true;
        return false;
    }
    // The shown values of the fields whose prompt reads `label`, in the window's order.
    V fields(Robot::WindowRef& w, const char* label) {
        V out;
        std::vector<Control*> found;
        {
            rv::RuntimeLock::Hold lock;
            for (Control* c : w.get()->allControls())
                if (c->kind() == ControlKind::Entry)
                    if (Control* prompt = static_cast<rv::ui::Field*>(c)->label(); prompt && prompt->text() == label) found.push_back(c);
        }
        for (Control* c : found) out.push_back(shownOf(w, c));
        return out;
    }
    static std::string shownOf(Robot::WindowRef&, Control* c) {
        rv::RuntimeLock::Hold lock;
        if (!c) return "(none)";
        std::string s = c->shown();
        const size_t b = s.find_first_not_of(' ');
        return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
    }
    int row(Robot::WindowRef& w, const std::string& text) {
        const V t = texts(w);
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == text) return static_cast<int>(i) + 1;
        return 0;
    }
    void choose(Robot::WindowRef& w, const std::string& text) {
        const int at = row(w, text);
        ASSERT_NE(at, 0) << text;
        w.chooseRow(tree, at);
    }

    rvframe::testing::Office office;
    Robot r;
    Control *tree = nullptr, *tasks = nullptr;
};

TEST_F(MethodologyWindowTest, TheGeneralTreeIsReadLevelByLevelAndOpensAndCloses) {
    const long before = methodologyTreeReads();
    auto w = open("G");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(shownOf(w, w.findKind(ControlKind::Entry, 1)), kGeneralMethodology);
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "B - Budsjett"}));
    EXPECT_EQ(levels(), (std::vector<int>{1, -2, 2}));  // "B" has no headings: no open box
    // Two methodologies and the end, and one read each to know whether it has headings.
    EXPECT_EQ(methodologyTreeReads() - before, 3 + 2);
    EXPECT_TRUE(hidden(button(w, "&Hent inn")));
    EXPECT_TRUE(hidden(w.find("Uferdige:")));

    long at = methodologyTreeReads();
    w.expand(tree, 2);
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "1 - Plan", "2 - Slutt", "B - Budsjett"}));
    EXPECT_EQ(levels(), (std::vector<int>{1, 2, -3, 3, 2}));
    EXPECT_EQ(methodologyTreeReads() - at, (2 + 1) + 2);  // its headings, one read each for a first child
    w.chooseRow(tree, 3).key(tree, key::CtrlRight);  // "1 - Plan"
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "1 - Plan", "1.1 - Bank", "2 - Slutt", "B - Budsjett"}));
    w.chooseRow(tree, 2).key(tree, key::CtrlLeft);
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "B - Budsjett"}));
    w.expand(tree, 2);  // "1 - Plan" comes back open
    EXPECT_EQ(texts(w).size(), 6u);

    w.press(tipped(w, "Vis alle"));
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "1 - Plan", "1.1 - Bank", "1.1.1 - Kasse", "2 - Slutt",
                           "B - Budsjett"}));
    EXPECT_EQ(levels(), (std::vector<int>{1, 2, 3, 4, 5, 3, 2}));
    w.press(tipped(w, "Skjul alle"));
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "B - Budsjett"}));
    w.expand(tree, 2);  // forgotten: its headings closed again
    EXPECT_EQ(texts(w).size(), 5u);

    // The pop-up menu of the user's own methodology names each of its choices; its last two do as
    // the buttons "Vis alle" and "Skjul alle".
    const auto menu = [&](int choice) {
        w.chooseRow(tree, 2).key(tree, key::RightClick);
        auto popup = r.nextPopup();
        V items;
        if (!popup.ok()) return items;
        for (const auto& item : popup.items())
            if (!item.separator) items.push_back(item.text);
        popup.answer(choice);
        r.settle();
        return items;
    };
    EXPECT_EQ(menu(4), (V{"Ny", "Åpne", "Slett", "Vis alle", "Skjul alle"}));
    EXPECT_EQ(texts(w).size(), 7u);
    menu(5);
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "B - Budsjett"}));
    w.close();
    ASSERT_TRUE(r.settle());
}

TEST_F(MethodologyWindowTest, OpenedNodesAndTheSelectionStayOverARebuildAfterAnotherStationAddedAHeading) {
    task(506, {1, 11, 111, 0}, "Bankgebyr", 21, 0, 0);
    auto w = open("G");
    w.expand(tree, 2).expand(tree, 3);
    choose(w, "1.1 - Bank");
    w.chooseRow(tasks, 2);
    EXPECT_EQ(w.selectedCell(tasks, 3), "Bankgebyr");
    heading1(13, 1, "1.5", "Midt");  // the test's own connection: another station
    task(507, {1, 11, 111, 0}, "Avvik", 21, 0, 0);
    w.get()->postFocus(false);
    r.settle();
    w.activate();
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "1 - Plan", "1.1 - Bank", "1.5 - Midt", "2 - Slutt", "B - Budsjett"}));
    EXPECT_EQ(w.selectedCell(tree), "1.1 - Bank");
    EXPECT_EQ(w.cells(tasks, 3), (V{"Avstemme bank", "Avvik", "Bankgebyr"}));  // read again, the task kept
    EXPECT_EQ(w.selectedCell(tasks, 3), "Bankgebyr");
    choose(w, "2 - Slutt");
    EXPECT_EQ(w.cells(tasks, 3), V{});
    w.close();
}

// Each node lists its own tasks: the methodology those without a heading, a heading those without a
// lower one; the customer as performer shows the office's term in capitals; days in a general window.
TEST_F(MethodologyWindowTest, EachNodeListsItsOwnTasks) {
    auto w = open("G");
    w.press(tipped(w, "Vis alle"));
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(static_cast<rv::ui::List*>(tasks)->columns()[4].heading, "Fristdager");
        EXPECT_EQ(static_cast<rv::ui::List*>(tasks)->columns()[7].heading, "Område");
    }
    const struct {
        const char* node;
        V names;
        V performers;
    } cases[] = {
        {"Metodikker", {}, {}},
        {"A - Årsoppgjør", {"Oppstart"}, {"PU"}},
        {"1 - Plan", {"Budsjett"}, {"PU"}},
        {"1.1 - Bank", {"Avstemme bank"}, {"AA"}},
        {"1.1.1 - Kasse", {"Telle kassen"}, {"KLIENT"}},
        {"2 - Slutt", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        choose(w, c.node);
        EXPECT_EQ(w.cells(tasks, 3), c.names);
        EXPECT_EQ(w.cells(tasks, 5), c.performers);
        if (!c.names.empty()) {
            EXPECT_EQ(w.cells(tasks, 4), V{"7"});
        }
    }
    // The node's description and the task's text below the lists.
    choose(w, "A - Årsoppgjør");
    EXPECT_EQ(shownOf(w, w.findKind(ControlKind::Text, 1)), "Om Årsoppgjør");
    EXPECT_EQ(shownOf(w, w.findKind(ControlKind::Text, 2)), "Gjør: Oppstart");
    w.close();
}

// Who may do what at each node: the root, the owner's methodology and heading, another's.
TEST_F(MethodologyWindowTest, TheButtonsFollowTheNodeAndItsOwner) {
    auto w = open("G");
    w.press(tipped(w, "Vis alle"));
    struct Buttons {
        bool copy, deleteWhole, print, copyLevel, massChange, treeNew, treeOpen, treeDelete, tasks;
    };
    const struct {
        const char* node;
        Buttons on;
    } cases[] = {
        {"Metodikker", {false, false, false, false, false, true, false, false, false}},
        {"A - Årsoppgjør", {true, true, true, false, true, true, true, true, true}},
        {"B - Budsjett", {true, false, true, false, false, false, false, false, false}},
        {"1.1 - Bank", {false, false, true, true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        choose(w, c.node);
        EXPECT_EQ(enabled(button(w, "&Kopier")), c.on.copy);
        EXPECT_EQ(enabled(button(w, "Slett", 1)), c.on.deleteWhole);
        EXPECT_EQ(enabled(button(w, "Skriv")), c.on.print);
        EXPECT_EQ(enabled(button(w, "Kopier", 1)), c.on.copyLevel);
        EXPECT_EQ(enabled(button(w, "Endre oppgaver")), c.on.massChange);
        EXPECT_EQ(enabled(button(w, "Ny", 1)), c.on.treeNew);
        EXPECT_EQ(enabled(button(w, "Åpne", 1)), c.on.treeOpen);
        EXPECT_EQ(enabled(button(w, "Slett", 2)), c.on.treeDelete);
        EXPECT_EQ(enabled(button(w, "Ny", 2)), c.on.tasks);
        EXPECT_EQ(enabled(button(w, "Kopier", 2)), c.on.tasks);
    }
    // Another's methodology: no pop-up menu, Insert and a double click on its tasks do nothing.
    std::atomic<int> forms{0};
    rv::testing::StandIn form("UPDTAS", [&] { ++forms; });
    choose(w, "B - Budsjett");
    w.key(tree, key::RightClick);
    EXPECT_FALSE(r.nextPopup(Robot::Timeout{0}).ok());
    task(505, {2, 0, 0, 0}, "Pers oppgave", 21, 0, 0);
    choose(w, "A - Årsoppgjør");
    choose(w, "B - Budsjett");
    EXPECT_EQ(w.cells(tasks, 3), V{"Pers oppgave"});
    w.key(tasks, key::Insert).chooseRow(tasks, 1).key(tasks, key::DoubleClick);
    EXPECT_EQ(forms.load(), 0);
    choose(w, "A - Årsoppgjør");
    w.chooseRow(tasks, 1).key(tasks, key::DoubleClick);
    EXPECT_EQ(forms.load(), 1);
    w.close();
}

TEST_F(MethodologyWindowTest, TheSpecialWindowShowsItsAssignmentAndCountsThePhasesBelowANode) {
    auto w = open("S", 55, 810);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Revisjon"}));  // not the other assignment's
    EXPECT_FALSE(hidden(button(w, "&Hent inn")));              // the user is the assignment's responsible
    EXPECT_FALSE(hidden(w.find("Uferdige:")));
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(static_cast<rv::ui::List*>(tasks)->columns()[4].heading, "Frist");
    }
    w.press(tipped(w, "Vis alle"));
    auto counts = [&](const char* label) {
        V c = fields(w, label);
        c.resize(3);
        return c;
    };
    choose(w, "A - Revisjon");  // every task below: phase 1 done, phase 2 one done and one not
    EXPECT_EQ(counts("Ferdige:"), (V{"1", "1", ""}));
    EXPECT_EQ(counts("Uferdige:"), (V{"", "1", ""}));
    choose(w, "1 - Planlegging");
    EXPECT_EQ(counts("Ferdige:"), (V{"", "1", ""}));
    EXPECT_EQ(counts("Uferdige:"), (V{"", "1", ""}));
    choose(w, "Metodikker");
    EXPECT_EQ(counts("Uferdige:"), (V{"", "", ""}));
    w.close();
    ASSERT_TRUE(r.settle());

    // Another's assignment: no fetching in.
    auto other = open("S", 66, 810);
    EXPECT_TRUE(hidden(button(other, "&Hent inn")));
    EXPECT_EQ(texts(other), (V{"Metodikker", "A - Annen sak"}));
    other.close();
}

TEST_F(MethodologyWindowTest, TheWholeDeleteAsksAndRemovesTheMethodologyWithEverythingUnderIt) {
    auto w = open("G");
    choose(w, "A - Årsoppgjør");
    GLO.ReadOnly = 1;  // a read-only user is told and asked nothing
    w.press(button(w, "Slett", 1));
    EXPECT_EQ(rv::ui::testing::answer(r, {button::Ok}),
              (std::vector<rv::ui::testing::Told>{
                  {"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."}}));
    GLO.ReadOnly = 0;
    w.press(button(w, "Slett", 1));
    auto asked = rv::ui::testing::answer(r, {button::No});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Advarsel");
    EXPECT_EQ(asked[0].text, kDeleteWhole);
    EXPECT_EQ(texts(w).size(), 3u);
    w.press(button(w, "Slett", 1));
    rv::ui::testing::answer(r, {button::Yes});
    r.settle();
    EXPECT_EQ(texts(w), (V{"Metodikker", "B - Budsjett"}));
    auto count = [](const rv::storage::TableRef& t, int key) {
        return rvframe::testing::records<int>(t, key, [] { return 0; }).size();
    };
    EXPECT_EQ(count(TaskN1, TaskN1_Fields::ID_Key), 1u);  // the special methodology's
    EXPECT_EQ(count(TaskN3, TaskN3_Fields::ID_Key), 0u);
    EXPECT_EQ(count(Task, Task_Fields::ID_Key), 4u);
    w.close();
}

// The tree's "Ny": a level-3 heading gets a sibling under the same parent, selected once saved; the
// copies, the mass change and the report get the window's context and their mode, nothing in
// GLO:TMP_ID but the report's methodology and the task's id.
TEST_F(MethodologyWindowTest, TheTreeFormsAndTheCopiesGetTheirContext) {
    std::mutex m;
    V seen;
    auto record = [&](const char* name) {
        return [&, name] {
            const auto& c = rvframe::TASKHANDOVER;
            std::lock_guard lock(m);
            seen.push_back(std::string(name) + " " + c.methodologyMark.clip() + c.taskOrigin.clip() + " " + rv::Dec(c.methodology).toString() +
                           "/" + rv::Dec(c.heading1).toString() + "/" + rv::Dec(c.heading2).toString() + "/" +
                           rv::Dec(c.heading3).toString() + " " + std::to_string(static_cast<long>(c.customer)) + "/" +
                           rv::Dec(c.assignment).toString() + " " + GLO.TMP_S2.clip() + " " + rv::Dec(GLO.TMP_ID).toString() +
                           " " + rvframe::TMP_S1.clip());
        };
    };
    rv::testing::StandIn copyMethodology("KOPIER_METWIN", record("KOPIER_METWIN")), copyLevel("KOPIER_TNWIN", record("KOPIER_TNWIN")),
        copyTask("KOPIER_TASK", record("KOPIER_TASK")), massChange("ENDRE_TASWIN", record("ENDRE_TASWIN")),
        report("RAPMETWIN", [&] {
            std::lock_guard lock(m);
            seen.push_back("RAPMETWIN " + GLO.TMP_S2.clip() + " " + rv::Dec(GLO.TMP_ID).toString() + "/" +
                           rv::Dec(GLO.TMP_ID_1).toString() + "/" + rv::Dec(GLO.TMP_ID_2).toString() + "/" +
                           rv::Dec(GLO.TMP_ID_3).toString() + " " + rvframe::TMP_S1.clip());
        });
    rvframe::TMP_S1 = "";
    rv::testing::StandIn heading3Form("UPDTN3", [] {
        EXPECT_EQ(GlobalRequest, 1);
        TN3.ID = rv::Dec(1112);
        TN3.MET_ID = rv::Dec(3);
        TN3.SORT = "1.1.2";
        TN3.NAVN = "Varelager";
        rvint::TableUse use{TaskN3};
        ASSERT_EQ(TaskN3.table().add(), 0);
        GlobalResponse = 1;
    });
    auto w = open("S", 55, 810);
    w.press(tipped(w, "Vis alle"));
    heading3(1110, 3, 311, "1.1.0", "Kontanter");
    w.get()->postFocus(false);
    r.settle();
    w.activate();
    choose(w, "1.1.0 - Kontanter");
    w.press(button(w, "Ny", 1));
    r.settle();
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Revisjon", "1 - Planlegging", "1.1 - Risiko", "1.1.0 - Kontanter", "1.1.2 - Varelager"}));
    EXPECT_EQ(w.selectedCell(tree), "1.1.2 - Varelager");

    GLO.TMP_ID = 77;  // what the copies never read and the window does not write
    choose(w, "1.1 - Risiko");
    w.press("&Hent inn");
    w.press("&Kopier");  // disabled at a heading
    w.press(button(w, "Kopier", 1));
    w.press("Skriv");
    w.press("Endre oppgaver");
    r.settle();
    w.chooseRow(tasks, 1).press(button(w, "Kopier", 2));
    r.settle();
    const std::string after = "810/55";
    EXPECT_EQ(seen, (V{"KOPIER_METWIN HM 0/31/311/0 " + after + " H 77 ",
                       "KOPIER_TNWIN SM 3/31/311/0 " + after + " K 77 ", "RAPMETWIN S 3/31/311/0 3",
                       "ENDRE_TASWIN SM 3/31/311/0 " + after + " E 3 3", "KOPIER_TASK SM 3/31/311/0 " + after + " K 603 3"}));
    choose(w, "1.1.0 - Kontanter");  // no task to copy
    w.press(button(w, "Kopier", 2));
    EXPECT_EQ(rv::ui::testing::answer(r, {button::Ok}), (std::vector<rv::ui::testing::Told>{{"MELDING", kNothingToCopy}}));
    w.close();
}

// Through the heading form itself: a new level-1 heading under the owner's methodology is saved
// with its methodology and shown selected under it; "Åpne" changes its sort text, which moves it,
// still selected; the tree's "Slett" of a heading with tasks is refused and leaves it.
TEST_F(MethodologyWindowTest, AHeadingMadeAndChangedThroughItsFormStaysSelected) {
    rv::testing::StandIn form("UPDTN1", UPDTN1);
    auto w = open("G");
    choose(w, "A - Årsoppgjør");
    w.press(button(w, "Ny", 1));
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Navn oppgavenivå 1:", "Avslutning").press("OK");
    r.settle();
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "1 - Plan", "2 - Slutt", "Avslutning - Avslutning", "B - Budsjett"}));
    EXPECT_EQ(w.selectedCell(tree), "Avslutning - Avslutning");
    w.press(button(w, "Åpne", 1));
    auto change = r.window("Endre");
    ASSERT_TRUE(change.ok()) << r.lastError();
    change.type("Sortering:", "0").press("OK");
    r.settle();
    EXPECT_EQ(texts(w), (V{"Metodikker", "A - Årsoppgjør", "0 - Avslutning", "1 - Plan", "2 - Slutt", "B - Budsjett"}));
    EXPECT_EQ(w.selectedCell(tree), "0 - Avslutning");
    choose(w, "1 - Plan");
    w.press(button(w, "Slett", 2));
    while (r.messagePending()) r.nextMessage().answer(button::Ok);  // asked, then refused naming the task
    r.settle();
    EXPECT_EQ(row(w, "1 - Plan"), 4);
    w.close();
}

// The window tells the frame as it opens and as it closes; the frame's item stays greyed while any
// of them is open (the general window of its menu and an assignment's beside it).
TEST_F(MethodologyWindowTest, TheFrameIsToldOfEachWindowAndGreysItsItemUntilTheLastCloses) {
    {
        rvframe::testing::FrameEvents frame(r);
        open("G");
        open("S", 55, 810);
        EXPECT_EQ(frame.told(), (std::vector<int>{kMethodologyOpens, kMethodologyOpens}));
        r.window("Metodikk").close();
        r.window("Metodikk").close();
        EXPECT_EQ(frame.told(), (std::vector<int>{kMethodologyOpens, kMethodologyOpens, kMethodologyCloses, kMethodologyCloses}));
    }
    rv::testing::StandIn window("METODIKKWIN", METODIKKWIN);
    auto frame = rvframe::testing::loggedInFrame(r, 20, "hoy1234");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    while (r.messagePending()) r.nextMessage().answer(button::Ok);
    Control* item = rvframe::testing::menuItem(frame, -92);
    ASSERT_NE(item, nullptr);
    frame.menu("Verktøy|Metodikk..");
    ASSERT_TRUE(r.window("Metodikk").ok());
    EXPECT_FALSE(enabled(item));
    open("S", 55, 810);
    r.window("Metodikk").close();
    r.settle();
    EXPECT_FALSE(enabled(item)) << "the other window is still open";
    r.window("Metodikk").close();
    r.settle();
    EXPECT_TRUE(enabled(item));
    frame.menu("Fil|Avslutt");
    r.settle();
}

}  // namespace
}  // namespace rvtodolist
