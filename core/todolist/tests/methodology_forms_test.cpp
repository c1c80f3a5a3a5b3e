// The methodology form and the heading forms: what each takes from its caller, the responsible and
// the categories, the one-way activation with its check at the tick and inside the save, the
// owner's right, and the deletes that children refuse.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/frame/tests/office.h"
#include "core/todolist/tests/form_on_thread.h"
#include "core/lookups/methodology_records.h"
#include "core/todolist/methodology_forms.h"
#include "data/forms/fieldvalue.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/storage/table.h"
#include "runtime/ui/control.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtodolist::methodology_forms_test {
namespace {

using namespace rvdb;
using rv::ui::Robot;
using rv::ui::testing::answer;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using rvframe::testing::storedRecord;
using Told_ = std::vector<Told>;
namespace button = rv::ui::button;

const Told kConfirm{"Bekreft sletting",
                    "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten."};
const Told kNotOwner{"MELDING", kNoMethodologyAccess};
const Told kAsk{"Advarsel", kIrreversible};
const Told kIncomplete{"Melding", rvtasks::kNotActivated};
const Told kIncompleteAtSave{"MELDING", rvtasks::kNotActivated};
Told referenced(const std::string& table) {
    return {"Referansefeil ved sletting",
            "Denne posten har en referanse fra filen " + table + ".  Denne posten kan ikke slettes så lenge denne referansen finnes."};
}
const Told kDeleteFailed{"Feil ved oppdatering", "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?"};

// The control `n` places after `c` in the window's order (the name a look-up shows after its "...").
rv::ui::Control* after(const Robot::WindowRef& w, rv::ui::Control* c, int n) {
    rv::RuntimeLock::Hold lock;
    const auto all = w.get()->allControls();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == c) return i + n < all.size() ? all[i + n] : nullptr;
    return nullptr;
}

class MethodologyFormsTest : public testing::FormOnThread {
protected:
    MethodologyFormsTest() {
        GlobalRequest = 0;
        GlobalResponse = 0;
        GLO.LogAns = 20;
        rvframe::TASKHANDOVER = {};
        for (auto [number, name] : {std::pair{20L, "Anne Ansvar"}, {21L, "Per Utfører"}, {22L, "Kari Annen"}})
            addRow(ANSKART, [&] { ANS.ANSATTNR = number, ANS.ANSATTNAVN = name, ANS.ANSKORTNVN = name, ANS.ANSAKTIV = "A"; });
        addRow(KUNKART, [] { KUN.KUNDENUMMER = 810, KUN.KUNDENAVN = "Bakeriet AS", KUN.KUNANSVAR = 22; });
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = rv::Dec(55), OPP.OPPDRKND = 810, OPP.OPPANSVAR = 21, OPP.OPPSTATUS = "A"; });
        addRow(MetKat, [] { MKA.ID = rv::Dec(2), MKA.NAVN = "Revisjon"; });
        addRow(MetKat, [] { MKA.ID = rv::Dec(1), MKA.NAVN = "Bank"; });
        methodology(8, "G", 20);       // general, Anne's
        methodology(9, "S", 21, 810, 55);  // special on the assignment, Per's
        methodology(7, "S", 0, 810, 55);   // nobody's
        heading1(11, 8);
        heading2(21, 8, 11);
        heading3(31, 8, 21);
    }
    ~MethodologyFormsTest() override {
        rvframe::TASKHANDOVER = {};
        GLO.LogAns = 20;
    }

    static void methodology(long id, const char* type, long responsible, long customer = 0, long assignment = 0) {
        addRow(Metodikk, [&] {
            MET.ID = rv::Dec(id), MET.MTYPE = type, MET.ANSVNR = responsible, MET.KUNDENR = customer;
            MET.OPPDRAGNR = rv::Dec(assignment), MET.NAVN = "Metodikk", MET.SORT = "Metodikk", MET.NYAV = 20;
        });
    }
    static void heading1(long id, long met) { addRow(TaskN1, [&] { TN1.ID = rv::Dec(id), TN1.MET_ID = rv::Dec(met), TN1.NAVN = "Bank"; }); }
    static void heading2(long id, long met, long parent) {
        addRow(TaskN2, [&] { TN2.ID = rv::Dec(id), TN2.MET_ID = rv::Dec(met), TN2.TN1_ID = rv::Dec(parent), TN2.NAVN = "Avstemming"; });
    }
    static void heading3(long id, long met, long parent) {
        addRow(TaskN3, [&] { TN3.ID = rv::Dec(id), TN3.MET_ID = rv::Dec(met), TN3.TN2_ID = rv::Dec(parent), TN3.NAVN = "Konto"; });
    }
    // A task of a methodology at a node, with a deadline and a performer unless told otherwise.
    static void task(long id, long met, long n1 = 0, long n2 = 0, long n3 = 0, long deadline = 30, long performer = 21) {
        addRow(Task, [&] {
            TAS.ID = rv::Dec(id), TAS.MET_ID = rv::Dec(met), TAS.TN1_ID = rv::Dec(n1), TAS.TN2_ID = rv::Dec(n2);
            TAS.TN3_ID = rv::Dec(n3), TAS.NAVN = "Steg", TAS.AKTIVNR = performer;
            TAS.FRISTDATO = deadline ? rv::today() + deadline : 0;
        });
    }
    static Metodikk_Fields storedMethodology(const rv::Dec& id) {
        Metodikk_Fields out;
        if (storedRecord(Metodikk, Metodikk_Fields::ID_Key, [&] { MET.ID = id; })) out = MET;
        return out;
    }
    static void setId(const rv::storage::TableRef& table, long id) {
        rv::storage::Table& t = table.table();
        rvforms::setFieldNumber(t, rvforms::fieldIndex(t.def(), "ID"), rv::Dec(id));
    }

    // A procedure on a thread of its own, after `before` (its buffers, read on that thread) and
    // with the methodology window's context.
    void start(void (*procedure)(), int request, std::function<void()> before, const char* type = "", long customer = 0,
               long assignment = 0) {
        response = -1;
        r.start([=, this] {
            rvint::TableUse use{Metodikk, TaskN1, TaskN2, TaskN3};
            for (auto* t : {&Metodikk, &TaskN1, &TaskN2, &TaskN3}) t->table().clearRecord();
            if (before) before();
            auto& h = rvframe::TASKHANDOVER;
            h = {};
            h.methodologyMark = type, h.customer = customer, h.assignment = rv::Dec(assignment);
            h.employee = 5, h.document = rv::Dec(6);
            GlobalRequest = request;
            procedure();
            response = GlobalResponse;
            saved = procedure == UPDMET ? rv::Dec(MET.ID) : procedure == UPDTN1 ? rv::Dec(TN1.ID)
                                                          : procedure == UPDTN2 ? rv::Dec(TN2.ID)
                                                                                : rv::Dec(TN3.ID);
        });
    }
    // The stored record of `table` (read by its id key) into the thread's buffer.
    static std::function<void()> read(const rv::storage::TableRef& table, long id) {
        return [table, id] {
            rvint::TableUse use{table};
            setId(table, id);
            EXPECT_EQ(table.table().get(table.def().keyIndex("ID_Key")), 0) << table.def().label << " " << id;
        };
    }
    rv::Dec saved;
};

// What the form takes from its caller: the type when given, the customer and the assignment while
// the record has none, the default responsible (general: the user; special: the assignment's, else
// the customer's), with the name beside it; the context cleared; the sort text, the stamps and a
// fresh id at the save.
TEST_F(MethodologyFormsTest, TheFormTakesItsCallersContextAndStampsTheSave) {
    const struct Case {
        const char* what;
        int request;
        long id, user;
        const char* type;
        long customer, assignment;
        // expected
        const char* responsibleName;
        const char* storedType;
        long storedCustomer, storedAssignment, storedResponsible;
    } cases[] = {
        {"new from the general window", 1, 0, 22, "G", 0, 0, "Kari Annen", "G", 0, 0, 22},
        {"new from an assignment's window", 1, 0, 20, "S", 810, 55, "Per Utfører", "S", 810, 55, 21},
        {"new for a customer without an assignment", 1, 0, 20, "S", 810, 0, "Kari Annen", "S", 810, 0, 22},
        {"a change keeps the customer and the assignment", 2, 9, 21, "S", 0, 0, "Per Utfører", "S", 810, 55, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLO.LogAns = c.user;
        start(UPDMET, c.request, c.id ? read(Metodikk, c.id) : std::function<void()>{}, c.type, c.customer, c.assignment);
        auto w = r.window(c.request == 1 ? "Ny" : "Endre");
        ASSERT_TRUE(w.ok()) << r.lastError();
        {
            const auto& h = rvframe::TASKHANDOVER;
            EXPECT_TRUE(h.methodologyMark.blank() && h.customer == 0 && h.employee == 0 && rv::Dec(h.assignment).isZero() &&
                        rv::Dec(h.document).isZero());
        }
        EXPECT_EQ(w.shown(after(w, w.find("Ansvarlig:"), 2)), c.responsibleName);
        w.type("Sortering:", "").type("Metodikknavn:", "Årsoppgjør for små aksjeselskap");
        EXPECT_EQ(w.shown("Sortering:"), "Årsoppgjør for små a") << "the name's first 20 characters";
        w.type("Sortering:", "").press("OK");
        ASSERT_EQ(finished(), 1);
        const Metodikk_Fields m = storedMethodology(saved);
        EXPECT_FALSE(saved.isZero());
        EXPECT_EQ(m.MTYPE.clip(), c.storedType);
        EXPECT_EQ(m.KUNDENR, c.storedCustomer);
        EXPECT_EQ(rv::Dec(m.OPPDRAGNR), rv::Dec(c.storedAssignment));
        EXPECT_EQ(m.ANSVNR, c.storedResponsible);
        EXPECT_EQ(m.SORT.clip(), "Årsoppgjør for små a") << "blank at the save: the name's";
        EXPECT_TRUE(m.AKTIV.blank());
        if (c.request == 1) {
            EXPECT_EQ(m.NYAV, c.user);
            EXPECT_EQ(m.NYDATO, rv::today());
            EXPECT_EQ(m.ENDRETAV, 0);
        } else {
            EXPECT_EQ(m.NYAV, 20) << "kept";
            EXPECT_EQ(m.ENDRETAV, c.user);
            EXPECT_EQ(m.ENDRETDATO, rv::today());
        }
    }
}

// A new methodology whose save failed (another station held the tables) is stamped new again when
// it is saved at last: the creation stamps, none of a change.
TEST_F(MethodologyFormsTest, ANewMethodologyStaysStampedNewAfterAFailedSave) {
    start(UPDMET, 1, {}, "G");
    auto w = r.window("Ny");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Metodikknavn:", "Mal");
    {
        rvint::TableUse use{Metodikk, Task};  // the test's own connection: another station
        ASSERT_EQ(rv::storage::beginTransaction({&Metodikk.table(), &Task.table()}), 0);
        w.press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "Transaction Framing Error");
        m.answer(button::Ok);
        r.settle();
        rv::storage::rollbackTransaction();
    }
    EXPECT_EQ(response, -1) << "still open";
    w.press("OK");
    ASSERT_EQ(finished(), 1);
    const Metodikk_Fields m = storedMethodology(saved);
    EXPECT_EQ(m.NYAV, 20);
    EXPECT_EQ(m.ENDRETAV, 0);
    EXPECT_EQ(m.ENDRETDATO, 0);
}

// The responsible: a number that no employee has opens VELGANSATT1 at it; the choice comes back
// with its name, a cancel keeps the number as typed with the focus on it; "..." opens it at the
// responsible.
TEST_F(MethodologyFormsTest, TheResponsibleIsChosenThroughTheEmployeeList) {
    std::vector<long> locatedAt;
    int answerWith = 1;
    rv::testing::StandIn picker("VELGANSATT1", [&] {
        EXPECT_EQ(GlobalRequest, 4);
        locatedAt.push_back(ANS.ANSATTNR);
        if (answerWith == 1) {
            ANS.ANSATTNR = 22;
            ANS.ANSATTNAVN = "Kari Annen";
        }
        GlobalResponse = answerWith;
    });
    GLO.LogAns = 21;
    start(UPDMET, 2, read(Metodikk, 9), "S");
    auto w = r.window("Endre");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* entry = w.find("Ansvarlig:");
    w.type(entry, "20");
    EXPECT_TRUE(locatedAt.empty()) << "an employee of that number";
    EXPECT_EQ(w.shown(after(w, entry, 2)), "Anne Ansvar");
    w.type(entry, "77");
    EXPECT_EQ(locatedAt, std::vector<long>{77});
    EXPECT_EQ(w.shown(entry).find("22") != std::string::npos, true) << w.shown(entry);
    EXPECT_EQ(w.shown(after(w, entry, 2)), "Kari Annen");
    answerWith = 2;
    w.type(entry, "78");
    EXPECT_EQ(locatedAt.back(), 78);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(w.get()->focus(), entry) << "cancelled: the focus stays";
    }
    EXPECT_NE(w.shown(entry).find("78"), std::string::npos);
    w.type(entry, "21");
    w.press(after(w, entry, 1));  // "..."
    EXPECT_EQ(locatedAt.back(), 21);
    w.press("Avbryt");
    EXPECT_EQ(finished(), 2) << "cancelled, whatever the list answered";
}

// The categories by name, without an empty row: the methodology's is shown, a choice is saved.
TEST_F(MethodologyFormsTest, TheCategoryListHasNoEmptyRow) {
    {
        rvint::TableUse use{Metodikk};
        MET.ID = rv::Dec(8);
        ASSERT_EQ(Metodikk.table().get(Metodikk_Fields::ID_Key), 0);
        MET.MKA_ID = rv::Dec(2);
        ASSERT_EQ(Metodikk.table().put(), 0);
    }
    start(UPDMET, 2, read(Metodikk, 8), "G");
    auto w = r.window("Endre");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.find("Kategori:");
    {
        rv::RuntimeLock::Hold lock;
        std::vector<std::string> names;
        for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(list)->rows()) names.push_back(row.columns.at(0));
        EXPECT_EQ(names, (std::vector<std::string>{"Bank", "Revisjon"}));
    }
    EXPECT_EQ(w.shown(list), "Revisjon");
    w.chooseRow(list, 1).press("OK");
    ASSERT_EQ(finished(), 1);
    EXPECT_EQ(rv::Dec(storedMethodology(rv::Dec(8)).MKA_ID), rv::Dec(1));
}

// "Aktivér": a tick asks (No the default); Yes checks a special methodology's tasks at once (a
// general one's not), No leaves it unticked; what is saved active stays ticked and disabled.
TEST_F(MethodologyFormsTest, ActivationAsksOnATickAndChecksTheTasks) {
    task(900, 9, 0, 0, 0, 30, 21);
    task(901, 8, 11, 0, 0, 0, 0);  // a pattern without deadline or performer
    const struct Case {
        const char* what;
        long id, user;
        bool incomplete;  // a task of it lacks a performer
        int answer;
        Told_ told;
        bool ticked;
    } cases[] = {
        {"special, complete, Yes", 9, 21, false, button::Yes, {kAsk}, true},
        {"special, complete, No", 9, 21, false, button::No, {kAsk}, false},
        {"special, a task without performer, Yes", 9, 21, true, button::Yes, {kAsk, kIncomplete}, false},
        {"general, patterns without deadlines, Yes", 8, 20, false, button::Yes, {kAsk}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLO.LogAns = c.user;
        if (c.incomplete) task(902, 9, 0, 0, 0, 30, 0);
        start(UPDMET, 2, read(Metodikk, c.id));
        auto w = r.window("Endre");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_TRUE(w.enabled("Aktivér"));
        w.focus(w.find("Aktivér"));
        r.settle();
        EXPECT_FALSE(r.messagePending()) << "the focus alone asks nothing";
        w.tick("Aktivér", true);
        {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.buttons(), button::Yes | button::No);
            EXPECT_EQ(m.defaultButton(), button::No);
            EXPECT_EQ((Told{m.caption(), m.text()}), kAsk);
            m.answer(c.answer);
        }
        if (c.told.size() > 1) {
            EXPECT_EQ(answer(r, {button::Ok}), Told_(c.told.begin() + 1, c.told.end()));
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        w.press("OK");
        ASSERT_EQ(finished(), 1);
        EXPECT_EQ(storedMethodology(rv::Dec(c.id)).AKTIV.clip(), c.ticked ? "1" : "");
        if (c.ticked) {
            start(UPDMET, 2, read(Metodikk, c.id));
            w = r.window("Endre");
            ASSERT_TRUE(w.ok()) << r.lastError();
            EXPECT_FALSE(w.enabled("Aktivér")) << "saved active";
            EXPECT_EQ(w.shown("Aktivér"), "1");
            w.press("Avbryt");
            finished();
            rvint::TableUse use{Metodikk};
            MET.ID = rv::Dec(c.id);
            ASSERT_EQ(Metodikk.table().get(Metodikk_Fields::ID_Key), 0);
            MET.AKTIV.clear();
            ASSERT_EQ(Metodikk.table().put(), 0);
        }
        if (c.incomplete) {
            rvint::TableUse use{Task};
            TAS.ID = rv::Dec(902);
            ASSERT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
            ASSERT_EQ(Task.table().erase(), 0);
        }
    }
}

// The check again inside the save: a deadline that another station removed after the tick refuses
// the activation (the form stays open, unticked), and the methodology is then saved inactive.
TEST_F(MethodologyFormsTest, AnActivationIsRefusedAtTheSaveWhenATaskChangedMeanwhile) {
    task(900, 9, 0, 0, 0, 30, 21);
    GLO.LogAns = 21;
    start(UPDMET, 2, read(Metodikk, 9));
    auto w = r.window("Endre");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.tick("Aktivér", true);
    EXPECT_EQ(answer(r, {button::Yes}), Told_{kAsk});
    r.settle();
    EXPECT_FALSE(r.messagePending());
    {
        rvint::TableUse use{Task};  // the test's own connection: another station
        TAS.ID = rv::Dec(900);
        ASSERT_EQ(Task.table().get(Task_Fields::ID_Key), 0);
        TAS.FRISTDATO = 0;
        ASSERT_EQ(Task.table().put(), 0);
    }
    w.press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), Told_{kIncompleteAtSave});
    r.settle();
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(response, -1) << "still open";
    EXPECT_EQ(w.shown("Aktivér"), "0");
    EXPECT_TRUE(storedMethodology(rv::Dec(9)).AKTIV.blank());
    w.press("OK");
    ASSERT_EQ(finished(), 1);
    EXPECT_TRUE(storedMethodology(rv::Dec(9)).AKTIV.blank());
}

// An activation recalled into the box from the form's history (Ctrl+') is asked when the form
// saves: No keeps the form open with the box unticked, and the next OK saves it inactive.
TEST_F(MethodologyFormsTest, AnActivationRecalledFromTheHistoryIsAskedAtTheSave) {
    methodology(6, "G", 20);
    response = -1;
    std::atomic<int> first{-1};
    r.start([&] {  // both forms on one thread, whose history the first save leaves
        rvint::TableUse use{Metodikk};
        for (long id : {8L, 6L}) {
            Metodikk.table().clearRecord();
            MET.ID = rv::Dec(id);
            EXPECT_EQ(Metodikk.table().get(Metodikk_Fields::ID_Key), 0);
            rvframe::TASKHANDOVER = {};
            GlobalRequest = 2;
            UPDMET();
            (id == 8 ? first : response) = GlobalResponse;
        }
    });
    auto w = r.window("Endre");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.tick("Aktivér", true);
    EXPECT_EQ(answer(r, {button::Yes}), Told_{kAsk});
    w.press("OK");
    w = r.window("Endre");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(storedMethodology(rv::Dec(8)).AKTIV.clip(), "1");
    rv::ui::Control* box = w.find("Aktivér");
    w.focus(box).key(box, rv::ui::key::CtrlQuote);
    EXPECT_EQ(w.shown(box), "1");
    r.settle();
    EXPECT_FALSE(r.messagePending()) << "not asked at the recall";
    w.press("OK");
    EXPECT_EQ(answer(r, {button::No}), Told_{kAsk});
    r.settle();
    EXPECT_EQ(response, -1) << "still open";
    EXPECT_EQ(w.shown(box), "0");
    w.press("OK");
    ASSERT_EQ(finished(), 1);
    EXPECT_TRUE(storedMethodology(rv::Dec(6)).AKTIV.blank());
}

// Only the owner of a methodology (its responsible) adds, changes or deletes under it, whoever
// calls the form; a methodology without a responsible is nobody's. The refusal comes before any
// window or question, and nothing is written.
TEST_F(MethodologyFormsTest, OnlyTheOwnerWorksUnderAMethodology) {
    const struct Case {
        const char* what;
        void (*form)();
        int request;
        long user;
        std::function<void()> before;
        bool admitted;
    } cases[] = {
        {"change of Anne's by Kari", UPDMET, 2, 22, read(Metodikk, 8), false},
        {"delete of Anne's by Kari", UPDMET, 3, 22, read(Metodikk, 8), false},
        {"change of nobody's", UPDMET, 2, 20, read(Metodikk, 7), false},
        {"change of Anne's by Anne", UPDMET, 2, 20, read(Metodikk, 8), true},
        {"new level 1 under Anne's by Kari", UPDTN1, 1, 22, [] { TN1.MET_ID = rv::Dec(8); }, false},
        {"new level 1 under Anne's by Anne", UPDTN1, 1, 20, [] { TN1.MET_ID = rv::Dec(8); }, true},
        {"new level 1 under nobody's", UPDTN1, 1, 20, [] { TN1.MET_ID = rv::Dec(7); }, false},
        {"change of a level 1 by Kari", UPDTN1, 2, 22, read(TaskN1, 11), false},
        {"delete of a level 1 by Kari", UPDTN1, 3, 22, read(TaskN1, 11), false},
        {"new level 2 by Kari", UPDTN2, 1, 22, [] { read(TaskN1, 11)(); TN2.TN1_ID = rv::Dec(11); }, false},
        {"change of a level 2 by Kari", UPDTN2, 2, 22, read(TaskN2, 21), false},
        {"delete of a level 2 by Kari", UPDTN2, 3, 22, read(TaskN2, 21), false},
        {"new level 3 by Kari", UPDTN3, 1, 22, [] { read(TaskN2, 21)(); TN3.TN2_ID = rv::Dec(21); }, false},
        {"change of a level 3 by Kari", UPDTN3, 2, 22, read(TaskN3, 31), false},
        {"delete of a level 3 by Kari", UPDTN3, 3, 22, read(TaskN3, 31), false},
        {"change of a level 3 by Anne", UPDTN3, 2, 20, read(TaskN3, 31), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLO.LogAns = c.user;
        start(c.form, c.request, c.before);
        if (!c.admitted) {
            EXPECT_EQ(answer(r, {button::Ok}), Told_{kNotOwner});
            EXPECT_EQ(finished(), 2);
            EXPECT_TRUE(r.openWindows().empty());
            continue;
        }
        auto w = r.window(c.request == 1 ? "Ny" : "Endre");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press("Avbryt");
        EXPECT_EQ(finished(), 2);
    }
    EXPECT_FALSE(storedMethodology(rv::Dec(8)).ID == rv::Dec(0));
    EXPECT_EQ(rvframe::testing::records<long>(TaskN1, TaskN1_Fields::ID_Key, [] { return static_cast<long>(rv::Dec(TN1.ID).toInt()); }),
              std::vector<long>{11});
}

// A new heading: its level-1 methodology given by the caller, a lower one's taken from the parent
// heading in the parent's buffer; the sort text from the name; a fresh id.
TEST_F(MethodologyFormsTest, ANewHeadingBelongsToItsParentsMethodology) {
    const struct Case {
        void (*form)();
        std::function<void()> before;
        const char* prompt;
    } cases[] = {
        {UPDTN1, [] { TN1.MET_ID = rv::Dec(8); }, "Navn oppgavenivå 1:"},
        {UPDTN2, [] { read(TaskN1, 11)(); TN2.TN1_ID = rv::Dec(11); }, "Navn oppgavenivå 2:"},
        {UPDTN3, [] { read(TaskN2, 21)(); TN3.TN2_ID = rv::Dec(21); }, "Navn oppgavenivå 3:"},
    };
    int level = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++level);
        start(c.form, 1, c.before);
        auto w = r.window("Ny");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.type(c.prompt, "Kundefordringer og avsetninger");
        EXPECT_EQ(w.shown("Sortering:"), "Kundefordringer og a");
        w.type("Sortering:", "").press("OK");
        ASSERT_EQ(finished(), 1);
        ASSERT_FALSE(saved.isZero());
        rv::Dec met, parent;
        std::string sort;
        if (level == 1) {
            ASSERT_TRUE(storedRecord(TaskN1, TaskN1_Fields::ID_Key, [&] { TN1.ID = saved; }));
            met = TN1.MET_ID, sort = TN1.SORT.clip();
        } else if (level == 2) {
            ASSERT_TRUE(storedRecord(TaskN2, TaskN2_Fields::ID_Key, [&] { TN2.ID = saved; }));
            met = TN2.MET_ID, parent = TN2.TN1_ID, sort = TN2.SORT.clip();
        } else {
            ASSERT_TRUE(storedRecord(TaskN3, TaskN3_Fields::ID_Key, [&] { TN3.ID = saved; }));
            met = TN3.MET_ID, parent = TN3.TN2_ID, sort = TN3.SORT.clip();
        }
        EXPECT_EQ(met, rv::Dec(8));
        EXPECT_EQ(parent, rv::Dec(level == 1 ? 0 : level == 2 ? 11 : 21));
        EXPECT_EQ(sort, "Kundefordringer og a");
    }
}

// A delete through a form is refused while children exist, naming the first one found (tasks
// first); an empty node is deleted.
TEST_F(MethodologyFormsTest, ADeleteIsRefusedNamingTheFirstChild) {
    heading1(12, 8);                // an empty level 1 ...
    heading2(22, 8, 12);            // ... but for an empty level 2
    heading3(32, 8, 21);            // an empty level 3
    methodology(6, "G", 20);        // an empty methodology
    methodology(5, "G", 20);        // one with a task only
    task(950, 5);
    task(951, 8, 11, 21, 31);       // under the level 3 (and so its level 2 and level 1)
    const struct Case {
        void (*form)();
        const rv::storage::TableRef* table;
        long id;
        const char* child;  // "" deleted
    } cases[] = {
        {UPDMET, &Metodikk, 8, "Task"},   {UPDMET, &Metodikk, 5, "Task"},  {UPDMET, &Metodikk, 6, ""},
        {UPDTN1, &TaskN1, 11, "Task"},    {UPDTN1, &TaskN1, 12, "TaskN2"}, {UPDTN2, &TaskN2, 21, "Task"},
        {UPDTN3, &TaskN3, 31, "Task"},    {UPDTN3, &TaskN3, 32, ""},       {UPDTN2, &TaskN2, 22, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table->def().label) + " " + std::to_string(c.id));
        start(c.form, 3, read(*c.table, c.id));
        if (*c.child) {
            EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::Cancel}), (Told_{kConfirm, referenced(c.child), kDeleteFailed}));
            EXPECT_EQ(finished(), 2);
        } else {
            EXPECT_EQ(answer(r, {button::Ok}), Told_{kConfirm});
            EXPECT_EQ(finished(), 1);
        }
        rvint::TableUse use{*c.table};
        setId(*c.table, c.id);
        EXPECT_EQ(c.table->table().get(c.table->def().keyIndex("ID_Key")) == 0, *c.child != '\0');
    }
}

// A methodology with headings but no task names its first heading table.
TEST_F(MethodologyFormsTest, AMethodologyWithHeadingsOnlyNamesTheFirstHeadingTable) {
    start(UPDMET, 3, read(Metodikk, 8));
    EXPECT_EQ(answer(r, {button::Ok, button::Ok, button::Cancel}), (Told_{kConfirm, referenced("TaskN1"), kDeleteFailed}));
    EXPECT_EQ(finished(), 2);
    EXPECT_EQ(storedMethodology(rv::Dec(8)).ID, rv::Dec(8));
}

}  // namespace
}  // namespace rvtodolist::methodology_forms_test
