// The task code tables: their titles and orders, duplicates in letter case, new ids, codes in use,
// a task type's new code carried into its tasks, the task-type pickers, and who may change the
// categories.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <tuple>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/tasks/code_tables.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtasks {
namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using rvframe::testing::records;
using V = std::vector<std::string>;
using Told_ = std::vector<Told>;
namespace button = rv::ui::button;

const Told kNoRight{"ADVARSEL", "Du har ikke tilgang til å endre faste opplysninger"};
const Told kReadOnly{"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."};
const Told kConfirm{"Bekreft sletting",
                    "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."};
const Told kRetry{"Feil ved oppdatering", "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?"};

Told duplicate(const std::string& key) { return {"Duplikatfeil", "Denne nye posten medfører et duplikat for nøkkelen:" + key}; }
Told referred(const std::string& table) {
    return {"Referansefeil ved sletting",
            "Denne posten har en referanse fra filen " + table + ".  Denne posten kan ikke slettes så lenge denne referansen finnes."};
}

class TaskCodes : public ::testing::Test {
protected:
    TaskCodes() {
        GlobalRequest = 0;
        GlobalResponse = 0;
        GLO.LogAns = 20;
        rvframe::TILGFASTE = 1;
        GLOP.F.BETTY1 = "Fagområde";
        GLOP.F.BETTY2 = "Fase   ";
        GLOP.F.BETTY3 = "";
    }
    ~TaskCodes() override {
        rvframe::TILGFASTE = 0;
        GLO.ReadOnly = 0;
    }

    rvframe::testing::Office office;
    Robot r;
    std::atomic<int> response{-1};

    Robot::WindowRef open(void (*procedure)(), const std::string& title, int request = 0) {
        r.start([=, this] {
            GlobalRequest = request;
            procedure();
            response = GlobalResponse;
        });
        return r.window(title);
    }
    static V headings(const Robot::WindowRef& w) {
        rv::RuntimeLock::Hold lock;
        V out;
        for (const rv::ui::ListColumn& c : static_cast<rv::ui::List*>(w.findKind(ControlKind::List))->columns()) out.push_back(c.heading);
        return out;
    }
    V column(const Robot::WindowRef& w, size_t c) { return w.cells(w.findKind(ControlKind::List), c); }
    Robot::WindowRef& row(Robot::WindowRef& w, int n) { return w.chooseRow(w.findKind(ControlKind::List), n); }
    // Adds records through the list's Ny, each "prompt", value pairs typed and OK pressed; what is
    // told on the way, each answered OK (the form then cancelled).
    Told_ add(Robot::WindowRef& w, const std::vector<std::vector<std::pair<const char*, const char*>>>& entries) {
        Told_ out;
        for (const auto& typed : entries) {
            w.press("&Ny");
            auto f = r.window("Ny");
            EXPECT_TRUE(f.ok()) << r.lastError();
            for (const auto& [prompt, value] : typed) f.type(prompt, value);
            f.press("OK");
            r.settle();
            if (r.messagePending()) {
                for (const Told& t : answer(r, {button::Ok})) out.push_back(t);
                f.press("Avbryt");
                r.settle();
            }
        }
        return out;
    }
};

// The titles, the orders and the columns; a task-type list is titled with the office's label of it,
// trailing blanks cut, and has none without one. Velg is hidden outside select mode.
TEST_F(TaskCodes, TitlesOrdersAndColumns) {
    const struct {
        void (*list)();
        const char* title;
        V tabs;
        V headings;
    } lists[] = {
        {TBLTASKKAT, "Oppgavekategorier", {}, {"Navn"}},
        {TBLTSTATUS, "Oppgavestatus", {"Etter sortering", "Etter navn"}, {"Sortering", "Navn"}},
        {TBLMETKAT, "Kategorier metodikk", {}, {"Navn"}},
        {TBL_TASKTYP1, "Fagområde", {"Navn", "Nr"}, {"Nr", "Navn"}},
        {TBL_TASKTYP2, "Fase", {"Navn", "Nr"}, {"Nr", "Navn"}},
        {TBL_TASKTYP3, "", {"Navn", "Nr"}, {"Nr", "Navn"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.title);
        auto w = open(l.list, l.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        for (const std::string& tab : l.tabs) w.chooseTab(tab);
        EXPECT_EQ(headings(w), l.headings);
        EXPECT_FALSE(w.visible("&Velg"));
        EXPECT_FALSE(w.enabled("Å&pne"));
        w.close();
        r.settle();
    }
}

// The statuses by sort code, then name; a letter typed goes to the first status whose sort code is
// at or after it, again to the next that begins with it, and past the last back to the first.
TEST_F(TaskCodes, StatusesStandBySortCodeThenName) {
    const std::tuple<long, const char*, const char*> statuses[] = {
        {1, "C", "Ferdig"}, {2, "B2", "Venter"}, {3, "A", "Startet"}, {4, "B1", "Pågår"}, {5, "B1", "Avbrutt"}};
    for (const auto& row : statuses)
        addRow(TStatus, [&] {
            const auto& [id, sort, name] = row;
            TST.ID = id, TST.SORT = sort, TST.NAVN = name;
        });
    auto w = open(TBLTSTATUS, "Oppgavestatus");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(column(w, 1), (V{"Startet", "Avbrutt", "Pågår", "Venter", "Ferdig"}));
    Control* list = w.findKind(ControlKind::List);
    for (const char* name : {"Avbrutt", "Pågår", "Venter", "Avbrutt"}) {
        w.key(list, 'B');
        EXPECT_EQ(w.selectedCell(list, 1), name);
    }
    w.chooseTab("Etter navn");
    EXPECT_EQ(column(w, 1), (V{"Avbrutt", "Ferdig", "Pågår", "Startet", "Venter"}));
    w.close();
    r.settle();
}

// A name is taken in any letter case and named by its key; two task-type codes that differ in case
// are two codes, a code taken as typed is named by its key, and a record whose name and code are
// both taken is named by the name's key alone. Statuses may share sort code and name: each new
// record gets an id of its own, also when two are saved within one second.
TEST_F(TaskCodes, DuplicatesAndIds) {
    auto w = open(TBLTASKKAT, "Oppgavekategorier");
    EXPECT_EQ(add(w, {{{"Kategori:", "Revisjon"}}, {{"Kategori:", "REVISJON"}}, {{"Kategori:", "Rådgivning"}}}),
              Told_{duplicate("TKA:NavnKey")});
    EXPECT_EQ(column(w, 0), (V{"Revisjon", "Rådgivning"}));
    w.close();
    r.settle();

    w = open(TBLMETKAT, "Kategorier metodikk");
    EXPECT_EQ(add(w, {{{"Navn:", "Årsoppgjør"}}, {{"Navn:", "årsoppgjør"}}}), Told_{duplicate("MKA:NavnKey")});
    w.close();
    r.settle();

    w = open(TBL_TASKTYP1, "Fagområde");
    EXPECT_EQ(add(w, {{{"Nr:", "a1"}, {"Navn:", "Skatt"}},
                      {{"Nr:", "A1"}, {"Navn:", "Avgift"}},
                      {{"Nr:", "A1"}, {"Navn:", "Lønn"}},
                      {{"Nr:", "a1"}, {"Navn:", "SKATT"}},
                      {{"Nr:", "b2"}, {"Navn:", "avgift"}}}),
              (Told_{duplicate("TTY1:NrKey"), duplicate("TTY1:NavnKey"), duplicate("TTY1:NavnKey")}));
    EXPECT_EQ(column(w, 0), (V{"A1", "a1"}));
    w.close();
    r.settle();

    w = open(TBLTSTATUS, "Oppgavestatus");
    EXPECT_EQ(add(w, {{{"Sortering:", "B"}, {"Navn:", "Venter"}}, {{"Sortering:", "B"}, {"Navn:", "Venter"}}}), Told_{});
    EXPECT_EQ(column(w, 1), (V{"Venter", "Venter"}));
    w.close();
    r.settle();

    const auto statusIds = records<long>(TStatus, TStatus_Fields::IDKey, [] { return static_cast<long>(TST.ID); });
    const auto categoryIds = records<long>(TaskKat, TaskKat_Fields::ID_Key, [] { return static_cast<long>(TKA.ID); });
    ASSERT_EQ(statusIds.size(), 2u);
    ASSERT_EQ(categoryIds.size(), 2u);
    EXPECT_NE(statusIds[0], statusIds[1]);
    EXPECT_NE(categoryIds[0], categoryIds[1]);
    for (long id : statusIds) EXPECT_GT(id, 1000000L) << "days and seconds";
}

// A code a task (a methodology, for its category) refers to is not deleted: message 32, 13 naming
// the table, 18; once nothing refers to it, it goes.
TEST_F(TaskCodes, ACodeInUseStaysUntilNothingUsesIt) {
    addRow(TaskKat, [] { TKA.ID = 7, TKA.NAVN = "Revisjon"; });
    addRow(TStatus, [] { TST.ID = 8, TST.SORT = "A", TST.NAVN = "Startet"; });
    addRow(TaskTyp2, [] { TTY2.NR = "K1", TTY2.NAVN = "Kontroll"; });
    addRow(MetKat, [] { MKA.ID = 9, MKA.NAVN = "Årsoppgjør"; });
    addRow(Task, [] { TAS.ID = 1, TAS.TKA_ID = 7; });
    addRow(Task, [] { TAS.ID = 2, TAS.STATUS = 8; });
    addRow(Task, [] { TAS.ID = 3, TAS.TTY2_NR = "K1"; });
    addRow(Metodikk, [] { MET.ID = 4, MET.MKA_ID = 9; });
    const struct {
        void (*list)();
        const char* title;
        const char* table;
        rv::storage::TableRef referrer;
        long id;
    } cases[] = {
        {TBLTASKKAT, "Oppgavekategorier", "Task", Task, 1},
        {TBLTSTATUS, "Oppgavestatus", "Task", Task, 2},
        {TBL_TASKTYP2, "Fase", "Task", Task, 3},
        {TBLMETKAT, "Kategorier metodikk", "Metodikk", Metodikk, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto w = open(c.list, c.title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press("&Slett");
        EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::No}), (Told_{kConfirm, referred(c.table), kRetry}));
        r.settle();
        EXPECT_EQ(column(w, 0).size(), 1u);
        {
            rvint::TableUse use{c.referrer};
            c.referrer.table().clearRecord();
            if (&c.referrer.table() == &Task.table()) TAS.ID = c.id;
            else MET.ID = c.id;
            ASSERT_EQ(c.referrer.table().get(0), 0);
            ASSERT_EQ(c.referrer.table().erase(), 0);
        }
        w.press("&Slett");
        EXPECT_EQ(answer(r, {button::Ok}), Told_{kConfirm});
        r.settle();
        EXPECT_TRUE(column(w, 0).empty());
        w.close();
        r.settle();
    }
}

// A task type's new code is carried into every task that had the old one, and into none that has
// the code in other letter case (another code); the list shows the record, highlighted, under its
// new code.
TEST_F(TaskCodes, ANewTaskTypeCodeMovesItsTasks) {
    addRow(TaskTyp1, [] { TTY1.NR = "K0", TTY1.NAVN = "Annet"; });
    addRow(TaskTyp1, [] { TTY1.NR = "K1", TTY1.NAVN = "Kontroll"; });
    for (long id : {1L, 2L}) addRow(Task, [&] { TAS.ID = id, TAS.TTY1_NR = "K1"; });
    addRow(Task, [] { TAS.ID = 3, TAS.TTY1_NR = "K0"; });
    addRow(TaskTyp1, [] { TTY1.NR = "k1", TTY1.NAVN = "Mindre kontroll"; });  // another code
    addRow(Task, [] { TAS.ID = 4, TAS.TTY1_NR = "k1"; });
    auto w = open(TBL_TASKTYP1, "Fagområde");
    row(w, 2).press("Å&pne");
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Nr:", "K2").press("OK");
    r.settle();
    EXPECT_EQ(column(w, 0), (V{"K0", "K2", "k1"}));
    EXPECT_EQ(w.selectedCell(w.findKind(ControlKind::List), 0), "K2");
    w.close();
    r.settle();
    EXPECT_EQ(records<std::string>(Task, Task_Fields::ID_Key, [] { return TAS.TTY1_NR.clip(); }), (V{"K2", "K2", "K0", "k1"}));
}

// A picker opens on its first tab, at the name in the buffer (not at the code the caller put
// there); Velg hands back the highlighted code, closing otherwise answers 2, and Velg on an empty
// list answers 2 too, never a cleared buffer taken for a choice.
TEST_F(TaskCodes, ThePickerOpensAtTheNameAndChoosesOnlyARow) {
    std::string chosen;
    auto pick = [&](const char* code, const char* name) {
        r.start([&, code, name] {
            rvint::TableUse use{TaskTyp1};
            TaskTyp1.table().clearRecord();
            TTY1.NR = code;
            TTY1.NAVN = name;
            GlobalRequest = 4;
            TBL_TASKTYP1();
            response = GlobalResponse;
            chosen = TTY1.NR.clip();
        });
        return r.window("Fagområde");
    };
    auto w = pick("A", "");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Velg");
    r.settle();
    EXPECT_EQ(response, 2);

    for (auto [code, name] : {std::pair{"C", "Alfa"}, std::pair{"A", "Beta"}, std::pair{"B", "Gamma"}})
        addRow(TaskTyp1, [&, code, name] { TTY1.NR = code, TTY1.NAVN = name; });
    const struct {
        const char* code;
        const char* name;
        const char* highlighted;
    } cases[] = {{"A", "Gamma", "B"}, {"C", "Beta", "A"}, {"B", "", "C"}, {"C", "gam", "B"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.name);
        w = pick(c.code, c.name);
        EXPECT_EQ(column(w, 1), (V{"Alfa", "Beta", "Gamma"}));
        EXPECT_EQ(w.selectedCell(w.findKind(ControlKind::List), 0), c.highlighted);
        w.pressDefault();
        r.settle();
        EXPECT_EQ(response, 1);
        EXPECT_EQ(chosen, c.highlighted);
    }
    w = pick("A", "Alfa");
    row(w, 3);
    w.close();
    r.settle();
    EXPECT_EQ(response, 2);
}

// Without the right to change fixed data: the task categories' form warns as it opens, and for a
// delete before it asks to confirm, the list staying open; a read-only user is told the read-only
// notice first and nothing else. The methodology categories' list warns and closes. Neither needs
// the right to be looked at.
TEST_F(TaskCodes, OnlyTheFixedDataRightChangesTheCategories) {
    addRow(TaskKat, [] { TKA.ID = 7, TKA.NAVN = "Revisjon"; });
    addRow(MetKat, [] { MKA.ID = 9, MKA.NAVN = "Årsoppgjør"; });
    rvframe::TILGFASTE = 0;
    const struct {
        int readOnly;
        const char* button;
        Told told;
    } categories[] = {
        {0, "&Ny", kNoRight}, {0, "Å&pne", kNoRight}, {0, "&Slett", kNoRight},
        {1, "&Ny", kReadOnly}, {1, "&Slett", kReadOnly}, {1, "Å&pne", kNoRight},
    };
    for (const auto& c : categories) {
        SCOPED_TRACE(std::string(c.button) + (c.readOnly ? " read-only" : ""));
        GLO.ReadOnly = static_cast<rv::Byte>(c.readOnly);
        auto w = open(TBLTASKKAT, "Oppgavekategorier");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press(c.button);
        EXPECT_EQ(answer(r, {button::Ok}), Told_{c.told});
        r.settle();
        EXPECT_EQ(r.openWindows(), V{"Oppgavekategorier"});
        w.close();
        r.settle();
    }
    GLO.ReadOnly = 0;
    EXPECT_EQ(records<std::string>(TaskKat, TaskKat_Fields::ID_Key, [] { return TKA.NAVN.clip(); }), V{"Revisjon"});

    for (const char* b : {"&Ny", "Å&pne", "&Slett"}) {
        SCOPED_TRACE(b);
        auto w = open(TBLMETKAT, "Kategorier metodikk");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(column(w, 0), V{"Årsoppgjør"});
        w.press(b);
        EXPECT_EQ(answer(r, {button::Ok}), Told_{kNoRight});
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(response, 2);
    }
    EXPECT_EQ(records<std::string>(MetKat, MetKat_Fields::ID_Key, [] { return MKA.NAVN.clip(); }), V{"Årsoppgjør"});
}

}  // namespace
}  // namespace rvtasks
