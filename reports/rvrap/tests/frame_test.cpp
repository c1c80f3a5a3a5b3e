// RVRAP's frame: its captions from the firm's words, each family window on a new thread of its
// own every time, a missing one told, and the about window on the frame's thread.

#include "reports/rvrap/frame/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/register.h"
#include "rvdb/dictionary.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rvframe::testing::Office;
namespace button = rv::ui::button;

std::set<int> personThreads;

// A stand-in for the person window: a window on its thread, kept open until closed.
void standInPersonWindow() {
    // Recorded before the title is built, so the first window is "Personal 1" and not "Personal
    // 0".
    personThreads.insert(rv::ui::thisThread());
    rv::ui::Window w("Personal " + std::to_string(personThreads.size()));
    for (const rv::ui::Event& e : w.events()) (void)e;
}

class RapFrame : public ::testing::Test {
protected:
    RapFrame() {
        registerProcedures();
        rvframe::addLoginRecord(12, "", "");
        setStartGrant({12, false, 2});
        rv::registerProcedure("RAPPERSONWIN", standInPersonWindow);
        personThreads.clear();
    }
    ~RapFrame() override { rv::unregisterProcedure("RAPPERSONWIN"); }
    // Finds a control in one of two ways: with `tip` set, by its tip text and whatever its id;
    // otherwise by menu id, among menu items only. The first match is returned, and null when
    // there is none. The lock covers the search alone.
    static rv::ui::Control* control(rv::ui::Robot::WindowRef& w, int id, bool tip = false, const char* text = "") {
        rv::RuntimeLock::Hold lock;
        for (rv::ui::Control* c : w.get()->allControls()) {
            if (tip && c->tip() == text) return c;
            // The kind is tested before the cast, which is valid for menu items only.
            if (!tip && c->kind() == rv::ui::ControlKind::MenuItem && static_cast<rv::ui::MenuItem*>(c)->menuId() == id) return c;
        }
        return nullptr;
    }
    // As a member it is built before the constructor's body runs, so the login record is added to
    // an office that already stands, and it goes away after the destructor's body.
    Office office;
};

// The terms are stored before the frame starts, and captions and tips are then compared. "Klient"
// has no hot key and gets one in front, "&Klient..."; "S&ak" becomes "S&ak...". The tips carry the
// same words without the ampersand: "Rapporter Klient", "Rapporter Sak".
TEST_F(RapFrame, CaptionsAndTipsTakeTheFirmsWords) {
    {
        rvint::TableUse use{Opplysn};
        OPL.NR = "1";
        // Loads the existing record so that put() changes the two terms and keeps its other
        // fields; 0 means success for both calls.
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        OPL.BEKUNDE = "Klient";
        OPL.BEOPPDRAG = "S&ak";  // a term with its own hot key keeps it
        ASSERT_EQ(Opplysn.put(), 0);
    }
    rv::ui::Robot r;
    r.start(RAPMAIN);
    auto frame = r.window("Rapporter Revikon");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    EXPECT_EQ(control(frame, rapmenu::Customers)->text(), "&Klient...");
    EXPECT_EQ(control(frame, rapmenu::Assignments)->text(), "S&ak...");
    EXPECT_NE(control(frame, 0, true, "Rapporter Klient"), nullptr);
    EXPECT_NE(control(frame, 0, true, "Rapporter Sak"), nullptr);
    rv::ui::Control* select = control(frame, 0, true, "Velg...");
    ASSERT_NE(select, nullptr);
    // The button is there from the start but disabled.
    EXPECT_FALSE(select->enabled());
    frame.close();
    r.settle();
}

// Chooses the same menu item twice while the first window is still open. Its thread is then still
// running, so the second window's thread cannot merely be a reused number.
TEST_F(RapFrame, EveryChoiceOfAFamilyStartsANewThread) {
    rv::ui::Robot r;
    r.start(RAPMAIN);
    auto frame = r.window("Rapporter Revikon");
    ASSERT_TRUE(frame.ok());
    frame.menu("Fil|Utskrifter|Personal..");
    ASSERT_TRUE(r.window("Personal 1").ok());
    frame.menu("Fil|Utskrifter|Personal..");
    ASSERT_TRUE(r.window("Personal 2").ok());
    EXPECT_EQ(personThreads.size(), 2u);
    {
        rv::RuntimeLock::Hold lock;
        // Two threads in the set do not rule out that one of them is the frame's own, so that is
        // checked separately.
        EXPECT_EQ(personThreads.count(frame.get()->thread()), 0u);
    }
    // A family window this build does not have: told (the office window taken out for it).
    rv::unregisterProcedure("RAPKONTORWIN");
    for (const char* path : {"Fil|Utskrifter|Totalt..."}) {
        SCOPED_TRACE(path);
        frame.menu(path);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), rvint::kNotAvailable);
        // Answered so that the frame can take the next menu choice.
        m.answer(button::Ok);
    }
    // The stored definitions, on a thread of their own as well.
    frame.menu("Fil|Utskrifter|Lagrede rapporter");
    auto list = r.window("Oversikt over egne rapportdefinisjoner ...");
    ASSERT_TRUE(list.ok()) << r.lastError();
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_NE(list.get()->thread(), frame.get()->thread());
    }
    // The windows on their own threads are closed before the frame.
    list.close();
    r.window("Personal 1").close();
    r.window("Personal 2").close();
    frame.close();
    r.settle();
}

// The opposite of the family windows: here the two thread numbers must be equal.
TEST_F(RapFrame, TheAboutWindowOpensOnTheFramesThread) {
    rv::ui::Robot r;
    r.start(RAPMAIN);
    auto frame = r.window("Rapporter Revikon");
    frame.menu("Hjelp|Om...");
    auto about = r.window("Om");
    ASSERT_TRUE(about.ok()) << r.lastError();
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(about.get()->thread(), frame.get()->thread());
    }
    about.press("OK");
    frame.close();
    r.settle();
}

}  // namespace
}  // namespace rvrap

namespace rvrap {
namespace {

// Compares the complete registry with a written list, so both a missing name and an extra one
// fail. A procedure added to the program must be added to the list as well.
TEST(RapProcedures, TheProgramRegistersItsProceduresByName) {
    // Earlier tests in the same process leave their registrations behind; without this clearing, a
    // name they left could hide one that registerProcedures() no longer registers.
    for (const std::string& name : rv::procedureNames()) rv::unregisterProcedure(name);
    registerProcedures();
    std::vector<std::string> names = rv::procedureNames();
    std::sort(names.begin(), names.end());
    std::vector<std::string> want{"DANN_FAKTGRAD", "DANN_HJPRAPP2", "DANN_HJPRAPP6", "DANN_TTRA", "ENDRERAPDEFWIN",
                                  "KJOR_BUDSJETTLISTE", "KJOR_KUNDEBUDSJETT", "KJOR_KUNDEDIVERSE",
                                  "KJOR_KUNDEFAKTURAFORSLAG", "KJOR_KUNDESTATISTIKK", "KJOR_KUNDETRANS",
                                  "KJOR_OPPDRAGTRANS", "KJOR_PERSONDIVERSE", "KJOR_PERSONSTATISTIKK",
                                  "KJOR_PERSONTRANS", "KJOR_TIMELISTE", "KJOR_TIMESAMMENDRAG", "KJOR_TRANS_PRART",
                                  "LAGRERAPDEFWIN", "RAPAKTIVITETDIVERSE", "RAPAKTIVITETER", "RAPAKTIVITETWIN",
                                  "RAPAKTOMRAADER", "RAPAKTVALG", "RAPANSVALG", "RAPARKIVERTEALFABETISK",
                                  "RAPARKIVERTEARKIVNR", "RAPARKIVKODER", "RAPAVVIKOPPDRAG", "RAPAVVIK_KUNDE",
                                  "RAPAVVIK_PERSON", "RAPBRUVALG", "RAPDISTRIKT", "RAPDOKUMENTDIVERSE",
                                  "RAPDOKUMENTMALER", "RAPFAKTFORSLAG", "RAPFAKTGRAD", "RAPFAKTGRADSPES",
                                  "RAPFAKTSPES",
                                  "RAPFAKTSPESAKTIVITET", "RAPFAKTSPESAKTOMRADE", "RAPFAKTSPESDATO",
                                  "RAPFAKTSPESKUNDEOPPDRAG", "RAPFAKTSPESOMRAADE", "RAPFAKTSPESOPPDRAG",
                                  "RAPFAKTSPESTRANS", "RAPFORDELTANSVARLIG", "RAPFORDELTANSVARLIGSUM",
                                  "RAPFORDELTGRUPPEANSVARLIG", "RAPFORDELTGRUPPEPERSON", "RAPFORDELTPERSON",
                                  "RAPFORDELTPERSONSUM", "RAPKATVALG", "RAPKUNDEAKTIVITET", "RAPKUNDEAKTOMRADE",
                                  "RAPKUNDEBUDSJETT", "RAPKUNDEETIKETTER", "RAPKUNDELISTE_ALFA", "RAPKUNDELISTE_NR",
                                  "RAPKUNDENR_ETIKETT", "RAPKUNDESTATAKTIVITET", "RAPKUNDESTATISTIKK",
                                  "RAPKUNDETRANS", "RAPKUNDEWIN", "RAPKUNVALG", "RAPMAIN", "RAPMOTPARTER",
                                  "RAPOMWIN", "RAPOPDVALG", "RAPOPPDRAGAKTIVITET", "RAPOPPDRAGAKTOMRADE",
                                  "RAPOPPDRAGALFABETISK", "RAPOPPDRAGBUDSJETT", "RAPOPPDRAGDIVERSE",
                                  "RAPOPPDRAGFRISTER", "RAPOPPDRAGGRUPPE", "RAPOPPDRAGNUMMER", "RAPOPPDRAGPRKUNDE",
                                  "RAPOPPDRAGTRANS", "RAPOPPDRAGUTSKRIFT", "RAPOPPDRAGWIN",
                                  "RAPPERIODESAMMENLIGNING", "RAPPERSONAKTIVITET", "RAPPERSONAKTOMRADE",
                                  "RAPPERSONALKARTOTEK", "RAPPERSONSTATAKTIVITET", "RAPPERSONSTATISTIKK",
                                  "KJOR_KONTORTRANS", "KJOR_OPPRETTEDEDOK", "RAPDOKUMENTWIN", "RAPKONTORAKTIVITET",
                                  "RAPKONTORAKTOMRADE", "RAPKONTORTRANS", "RAPKONTORWIN", "RAPOPPRETTEDEDOK",
                                  "RAPPERSONTRANS", "RAPPERSONWIN", "RAPPRAKTIVITET", "RAPSALDOLISTE", "RAPSTARTWIN",
                                  "RAPSTATAKTIVITET", "RAPSTATISTIKK", "RAPSTATOPPDRAG", "RAPSTATPERSON",
                                  "RAPSTATPERSONAKTIVITET", "RAPTIMELISTE", "RAPTIMERKOST", "RAPTIMESAMMENDRAG",
                                  "TBLRAPDEF"};
    // The list is not written in sorted order (KJOR_KONTORTRANS stands after RAPPERSONSTATISTIKK),
    // and the vectors are compared position by position, so both sides need the same sort.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
}

}  // namespace
}  // namespace rvrap
