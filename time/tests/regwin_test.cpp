// RV-TIME's working window: the person list, the period check and what each button starts.

#include "time/regwin.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "time/frame.h"
#include "time/values.h"

namespace rvtime {
namespace {

using namespace rvdb;
using rvframe::testing::Office;
namespace button = rv::ui::button;

// Each test finds the working window by this title, so it must match the window's caption exactly.
constexpr const char* kTitle = "Time- og utleggsregistrering";

// What the lists saw when they started: their name, thread, the mode, the view and the work table.
struct Started {
    std::string name;
    // Compared with the number Robot::start returned for the working window, to tell a list on the
    // same thread from one on its own.
    int thread;
    int modus;
    std::string visning, table;
    long employee;
};

class WorkingWindow : public ::testing::Test {
protected:
    WorkingWindow() {
        // number, name, short name, active
        person(12, "Kari Nordmann", "NORDMANN", true);
        // The short names give an order that neither number nor full name gives: BERG (14),
        // NORDMANN (12), ØVRE (9). APASSIV would sort first, so a passive employee wrongly listed
        // would shift every row.
        person(13, "Per Passiv", "APASSIV", false);
        person(14, "Ola Berg", "BERG", true);
        person(9, "Åse Øvre", "ØVRE", true);
        // TIME is global and outlives a test, so it is reset before the values this fixture needs
        // are set.
        TIME = {};
        TIME.LogAns = TIME.GLO_Ansatt = TIME.GLO_Bruker = 12;
        TIME.GLO_Niva = 2;
        TIME.BEKUNDE = "Klient";
        TIME.BEOPPDRAG = "Sak";
        for (const char* name : {"TBLTIMERDAG", "TBLTIMERPERIODE", "TBLUTLEGGPERIODE", "TBLUTTAK"})
            rv::registerProcedure(name, [this, n = std::string(name)] {
                {
                    // The lock covers only the recording. Held through the event loop below, it
                    // would block started() for as long as the list's window is open.
                    std::lock_guard lk(m_);
                    started_.push_back({n, rv::ui::thisThread(), TIME.GLO_Modus, TIME.GLO_Visning.clip(), GLO.TmpTilNavn.clip(),
                                        static_cast<long>(TIME.GLO_Ansatt)});
                }
                rv::ui::Window w(n);
                for (const rv::ui::Event& e : w.events()) (void)e;
            });
    }
    // The registered procedures capture this fixture, so they must be gone before it is destroyed.
    ~WorkingWindow() override {
        for (const char* name : {"TBLTIMERDAG", "TBLTIMERPERIODE", "TBLUTLEGGPERIODE", "TBLUTTAK"}) rv::unregisterProcedure(name);
    }
    // addEmployee takes no short name, so the record is fetched by its number and written back
    // with one. A failing ASSERT here leaves only this helper; the constructor goes on.
    static void person(long number, const char* name, const char* shortName, bool active) {
        rvframe::addEmployee(number, name, active);
        rvint::TableUse use{ANSKART};
        ANS.ANSATTNR = number;
        ASSERT_EQ(ANSKART.get(ANS.ANSATT_KEY), 0);
        ANS.ANSKORTNVN = shortName;
        ASSERT_EQ(ANSKART.put(), 0);
    }
    std::vector<Started> started() {
        std::lock_guard lk(m_);
        return started_;
    }
    static rv::ui::DropList* persons(rv::ui::Robot::WindowRef& w) {
        return static_cast<rv::ui::DropList*>(w.findKind(rv::ui::ControlKind::DropList));
    }
    static std::vector<std::string> names(rv::ui::Robot::WindowRef& w) {
        rv::RuntimeLock::Hold lock;
        std::vector<std::string> out;
        for (const auto& row : persons(w)->rows()) out.push_back(row.columns.at(0));
        return out;
    }
    Office office;
    std::mutex m_;
    std::vector<Started> started_;
};

TEST_F(WorkingWindow, ThePersonListHoldsTheActiveEmployeesTheUserMayRegisterFor) {
    const struct Case {
        const char* what;
        long logAns;
        int niva;
        const char* timeRett;
        std::vector<std::string> listed;
        // Rows count from 1: Kari Nordmann is row 2 of the full list and row 1 when listed alone.
        // Employee 13 is passive and not in the list, so no row is shown.
        int shownRow;  // 0 no choice shown
        bool enabled;
    } cases[] = {
        {"everyone active, by short name", 12, 2, "", {"Ola Berg", "Kari Nordmann", "Åse Øvre"}, 2, true},
        {"own hours only", 12, 2, "1", {"Kari Nordmann"}, 1, true},
        {"a level-1 login", 12, 1, "", {"Ola Berg", "Kari Nordmann", "Åse Øvre"}, 2, false},
        {"the user is passive", 13, 2, "", {"Ola Berg", "Kari Nordmann", "Åse Øvre"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIME.LogAns = TIME.GLO_Ansatt = TIME.GLO_Bruker = c.logAns;
        TIME.GLO_Niva = c.niva;
        TIME.GLO_TimeRett = c.timeRett;
        rv::ui::Robot r;
        r.start(TIMEREGWIN);
        auto w = r.window(kTitle);
        EXPECT_EQ(names(w), c.listed);
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(persons(w)->current(), c.shownRow);
            EXPECT_EQ(persons(w)->enabled(), c.enabled);
        }
        // In the passive case this stays 13 although the list shows no choice.
        EXPECT_EQ(TIME.GLO_Ansatt, c.logAns);  // kept until a person is chosen
        w.close();
        r.settle();
    }
}

TEST_F(WorkingWindow, ChoosingAPersonRegistersForHim) {
    rv::ui::Robot r;
    r.start(TIMEREGWIN);
    auto w = r.window(kTitle);
    // Row 1 is BERG, employee 14, while the login was 12, so the checks below can tell the chosen
    // person from the user.
    w.chooseRow(persons(w), 1);
    EXPECT_EQ(TIME.LogAns, 14);
    EXPECT_EQ(TIME.GLO_Ansatt, 14);
    EXPECT_EQ(TIME.GLO_Bruker, 12);  // the user who started the program stays
    EXPECT_EQ(TIME.ANSNAVN.clip(), "Ola Berg");
    w.press("Timer pr periode");
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].employee, 14);
    r.window("TBLTIMERPERIODE").close();  // the list runs on a thread of its own: it outlives the working window
    w.close();
    r.settle();
}

TEST_F(WorkingWindow, NoPeriodStartsNothing) {
    rv::ui::Robot r;
    r.start(TIMEREGWIN);
    auto w = r.window(kTitle);
    w.type("Periode", "0");
    // The first two captions contain the terms the fixture put in BEKUNDE and BEOPPDRAG.
    for (const char* b : {"Via Klient", "Via Sak", "Timer pr periode", "Utlegg pr periode", "Timeuttak periode"}) {
        SCOPED_TRACE(b);
        w.press(b);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), " Periode er ikke angitt");
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        r.settle();
        // Taken last in the loop body, the lock covers just the focus check and is released before
        // the next button is pressed.
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(w.get()->focus(), w.find("Periode"));
    }
    EXPECT_TRUE(started().empty());
    w.close();
    r.settle();
}

// The cases share one working window and depend on their order: "Timer pr periode" must bring the
// mode back from 2 to 1 and the view from D to M, and the later buttons are expected to leave both
// alone.
TEST_F(WorkingWindow, EachButtonHandsItsListTheModeAndTheView) {
    rv::ui::Robot r;
    const int own = r.start(TIMEREGWIN);
    auto w = r.window(kTitle);
    const struct Case {
        const char* button;
        const char* list;
        bool sameThread;
        int modus;
        const char* visning;
    } cases[] = {
        {"Via Klient", "TBLTIMERDAG", true, 1, "D"},
        {"Via Sak", "TBLTIMERDAG", true, 2, "D"},
        {"Timer pr periode", "TBLTIMERPERIODE", false, 1, "M"},
        {"Utlegg pr periode", "TBLUTLEGGPERIODE", false, 1, "M"},  // keeps what was set before it
        {"Utlegg pr periode", "TBLUTLEGGPERIODE", false, 1, "M"},  // a second copy
        {"Timeuttak periode", "TBLUTTAK", false, 1, "M"},
    };
    std::vector<std::string> tables;
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        w.press(c.button);
        // Exactly one list starts per press, so the count goes from 1 to 6. The ASSERT also guards
        // the back() below.
        ASSERT_EQ(started().size(), ++n);
        const Started s = started().back();
        EXPECT_EQ(s.name, c.list);
        EXPECT_EQ(s.thread == own, c.sameThread);
        EXPECT_EQ(s.modus, c.modus);
        EXPECT_EQ(s.visning, c.visning);
        if (c.sameThread) {
            EXPECT_EQ(s.table.rfind("TTIL12", 0), 0u);
            // Only the two day lists add a name here, which gives the indices 0 and 1 compared
            // after the loop.
            tables.push_back(s.table);
            r.window(c.list).close();  // the working window waits for the day list
            r.settle();
        }
    }
    EXPECT_NE(tables.at(0), tables.at(1));  // each day list names a new work table
    EXPECT_EQ(r.openWindows().size(), 5u);  // the working window and four lists side by side
    // The expense list appears twice because two copies with the same title are open, and each
    // close ends one.
    for (const char* t : {"TBLTIMERPERIODE", "TBLUTLEGGPERIODE", "TBLUTLEGGPERIODE", "TBLUTTAK"}) r.window(t).close();
    w.close();
    r.settle();
}

TEST_F(WorkingWindow, ClosingTellsTheFrameToEndTheProgram) {
    rv::ui::Robot r;
    std::vector<int> told;
    std::mutex m;
    TIME.GLO_FrameThread = r.start([&] {
        rv::ui::Window frame("Ramme");
        for (const rv::ui::Event& e : frame.events())
            if (e.is(rv::ui::EventKind::User)) {
                std::lock_guard lk(m);
                told.push_back(e.number());
            }
    });
    r.start(TIMEREGWIN);
    r.window(kTitle).close();
    r.settle();
    {
        std::lock_guard lk(m);
        // Equality with a one-element vector also fails if the message is sent twice.
        EXPECT_EQ(told, std::vector<int>{kCloseProgram});
    }
    r.window("Ramme").close();
    r.settle();
}

}  // namespace
}  // namespace rvtime
