// The person window through the headless backend: its tabs and opening rules, the kit's lookups,
// register checks, date boxes and level 1, the print steps' dispatch rows and the opening for a
// stored definition. The browses and the reports are stand-ins that record what they were asked.

#include "reports/rvrap/personnel/person_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
#include "data/integrity/by_name.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/selection/stored.h"
#include "reports/rvrap/tests/family_robot.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rvrap {
namespace {

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rvframe::testing::addRow;
using rvframe::testing::Office;
using testing::bound;
using testing::enabled;
using testing::focused;
using testing::shownHere;
using testing::tabOf;
namespace button = rv::ui::button;

std::vector<std::string> calls;  // the stand-ins called, in order
int chosenPerson = 0;            // the person browse's choice; 0 cancels
int chosenCustomer = 0;

// A cancel still leaves 77 in ANS.ANSATTNR, so a caller that copies the number without looking at
// GlobalResponse shows up as 77 where the tests expect the old value. A choice is read from
// ANSKART so that the name comes along with the number. The result of that read does not matter
// here: the reversed-range case chooses 1, which has no record, and the response is 1 all the
// same.
void personBrowse() {
    calls.push_back("RAPANSVALG");
    if (chosenPerson == 0) {
        ANS.ANSATTNR = 77;  // the row highlighted last: no choice
        GlobalResponse = 2;
        return;
    }
    ANS.ANSATTNR = chosenPerson;
    ANSKART.get(ANSKART_Fields::ANSATT_KEY);
    GlobalResponse = 1;
}
// Works as personBrowse does, with 77 as the trap on a cancel, but reads no record: the tests look
// only at the customer number and never at a name.
void customerBrowse() {
    calls.push_back("RAPKUNVALG");
    KUN.KUNDENUMMER = chosenCustomer == 0 ? 77 : chosenCustomer;
    GlobalResponse = chosenCustomer == 0 ? 2 : 1;
}

#define RAP_STAND_IN(NAME) \
    void NAME##_standIn() { calls.push_back(#NAME); }
RAP_STAND_IN(RAPPERSONTRANS)
RAP_STAND_IN(RAPPERSONAKTIVITET)
RAP_STAND_IN(RAPPERSONAKTOMRADE)
RAP_STAND_IN(RAPTIMESAMMENDRAG)
RAP_STAND_IN(RAPTIMELISTE)
RAP_STAND_IN(RAPPERSONSTATAKTIVITET)
RAP_STAND_IN(RAPPERSONSTATISTIKK)
RAP_STAND_IN(DANN_TTRA)
RAP_STAND_IN(RAPPERSONALKARTOTEK)
RAP_STAND_IN(RAPAVVIK_PERSON)
#undef RAP_STAND_IN

class RapPersonWindow : public ::testing::Test {
protected:
    RapPersonWindow() {
        registerProcedures();
        rv::registerProcedure("RAPANSVALG", personBrowse);
        rv::registerProcedure("RAPKUNVALG", customerBrowse);
        rv::registerProcedure("RAPPERSONTRANS", RAPPERSONTRANS_standIn);
        rv::registerProcedure("RAPPERSONAKTIVITET", RAPPERSONAKTIVITET_standIn);
        rv::registerProcedure("RAPPERSONAKTOMRADE", RAPPERSONAKTOMRADE_standIn);
        rv::registerProcedure("RAPTIMESAMMENDRAG", RAPTIMESAMMENDRAG_standIn);
        rv::registerProcedure("RAPTIMELISTE", RAPTIMELISTE_standIn);
        rv::registerProcedure("RAPPERSONSTATAKTIVITET", RAPPERSONSTATAKTIVITET_standIn);
        rv::registerProcedure("RAPPERSONSTATISTIKK", RAPPERSONSTATISTIKK_standIn);
        rv::registerProcedure("DANN_TTRA", DANN_TTRA_standIn);
        rv::registerProcedure("RAPPERSONALKARTOTEK", RAPPERSONALKARTOTEK_standIn);
        rv::registerProcedure("RAPAVVIK_PERSON", RAPAVVIK_PERSON_standIn);
        calls.clear();
        chosenPerson = chosenCustomer = 0;
        // The persons that exist are 12 (the user), 14 and 20. The tests lean on the gaps too: 55
        // is typed as a number without a record, 1 is chosen to fall below a range's start, and 77
        // marks a cancelled browse.
        for (auto [n, name] : {std::pair{12, "Kari Nordmann"}, std::pair{14, "Per Hansen"}, std::pair{20, "Ola Dahl"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = n;
                ANS.ANSATTNAVN = name;
            });
        // Assigns the whole selection, so the firm's words, the user and the level have to be set
        // after it. Level 2 leaves the person entries and every tab open; the stored-definition
        // test lowers it to 1 for some of its cases.
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Sak";
        RAP.BRUKERNR = 12;
        RAP.NIVA = 2;
    }
    ~RapPersonWindow() override {
        for (const char* n : {"RAPANSVALG", "RAPKUNVALG", "RAPPERSONALKARTOTEK"}) rv::unregisterProcedure(n);
    }
    // Finds the nth "..." button, counted from 1 through the controls of the whole window and not
    // of the shown tab; hence 1 and 3 for the first tab but 7 for the statistics tab. The && chain
    // lowers nth only at a "..." button: with 3 it goes 2, 1, 0 and returns the third. Null when
    // there are fewer. A lookup button added to an earlier tab shifts the numbers used in the
    // cases.
    static Control* lookupButton(rv::ui::Robot::WindowRef& w, int nth) {
        // The window runs on a thread of its own, so the test holds the runtime lock while it
        // walks the controls.
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Button && c->text() == "..." && --nth == 0) return c;
        return nullptr;
    }
    Office office;
};

TEST_F(RapPersonWindow, OpensWithItsSevenTabsAndTheFirmsWords) {
    // Both values are set to the opposite of what a fresh window must show, so the checks after
    // the opening prove that the opening reset them (to "F" and 0) and not that they happened to
    // be right.
    RAP.TYPE_BELOP = "A";
    RAP.FILTER_VALG = 1;
    rv::ui::Robot r;
    r.start(RAPPERSONWIN);
    auto w = r.window("Rapporter person");
    ASSERT_TRUE(w.ok()) << r.lastError();
    std::vector<std::string> tabs;
    {
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Tab) tabs.push_back(c->text());
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"T&ransaksjoner", "Time&sammendrag", "Time&liste", "S&tatistikk", "Avvik sats", "&Diverse",
                                              "Periodesammenligning"}));
    EXPECT_EQ(RAP.FILTER_VALG, 0);
    EXPECT_EQ(RAP.TYPE_BELOP.clip(), "F");  // a fresh open
    EXPECT_FALSE(w.enabled("Akt.type"));    // KOLONNE "T"
    EXPECT_NE(w.find("Klient:"), nullptr);
    EXPECT_NE(w.find("Klientansvarlig"), nullptr);
    EXPECT_NE(w.find("Pr. Sak pr. aktivitet"), nullptr);
    Control* lagre = w.find("&Lagre");
    ASSERT_NE(lagre, nullptr);
    EXPECT_EQ(lagre->tip(), "Lagrer aktuelt rapportoppsett i en egen liste");
    EXPECT_EQ(w.find("&Skriv")->tip(), "Start utskrift");
    // "Akt.type" only with "Beløp/bidrag", and it keeps its value when disabled again.
    w.choose(w.find("Kolonner"), "Beløp/bidrag");
    EXPECT_TRUE(w.enabled("Akt.type"));
    // Moves TYPE_BELOP from the "F" of the opening to "A". Without this step the check after
    // "Timer" could not tell a value that was kept from one that was set back to the default.
    w.choose(w.find("Akt.type"), "Faktb./ikke faktbart");
    w.choose(w.find("Kolonner"), "Timer");
    EXPECT_FALSE(w.enabled("Akt.type"));
    EXPECT_EQ(RAP.TYPE_BELOP.clip(), "A");
    w.close();
    r.settle();
}

// The edge cases of the lookups and entries, as a table: a button copies only a chosen row; a
// "to" below its "from" after the lookup is told; a typed number no person has opens the browse.
TEST_F(RapPersonWindow, LookupsAndRegisterChecks) {
    // One row of the table. `button` counts as lookupButton does, `person` and `customer` are what
    // the browses will choose (0 cancels), and an empty `told` or `browse` means that no message
    // or no browse may come. All four numbers are checked in every case, so a lookup that writes
    // to the wrong field is caught as well.
    const struct Case {
        const char* what;
        const char* tab;
        int button;        // a "..." to press, or 0: type into the person entry of tab 1
        int person, customer;
        const char* typed;
        long wantAnsattnr, wantFra, wantTil, wantKundeTil;
        const char* told;
        const char* browse;
    } cases[] = {
        {"a chosen person", "T&ransaksjoner", 1, 14, 0, "", 14, 5, 9999, 999999, "", "RAPANSVALG"},
        {"a cancelled person keeps the number", "T&ransaksjoner", 1, 0, 0, "", 12, 5, 9999, 999999, "", "RAPANSVALG"},
        {"a customer below its from", "T&ransaksjoner", 3, 0, 100, "", 12, 5, 9999, 100, "Ulogisk valg av fra-til verdier ! ", "RAPKUNVALG"},
        {"a cancelled customer", "T&ransaksjoner", 3, 0, 0, "", 12, 5, 9999, 999999, "", "RAPKUNVALG"},
        {"a person range reversed", "S&tatistikk", 7, 1, 0, "", 12, 5, 1, 999999, "Ulogisk valg av fra-til verdier ! ", "RAPANSVALG"},
        {"a cancelled upper person keeps it", "S&tatistikk", 7, 0, 0, "", 12, 5, 9999, 999999, "", "RAPANSVALG"},
        {"a typed person no record has, cancelled", "T&ransaksjoner", 0, 0, 0, "55", 55, 5, 9999, 999999, "", "RAPANSVALG"},
        {"a typed person no record has, chosen", "T&ransaksjoner", 0, 20, 0, "55", 20, 5, 9999, 999999, "", "RAPANSVALG"},
        {"a typed person that exists", "T&ransaksjoner", 0, 0, 0, "14", 14, 5, 9999, 999999, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case has changed the selection, so each one starts over. The upper ends
        // 9999 and 999999 in the table are those of startValues; only the lower ends are set here.
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.BEKUNDE = "Klient";
        RAP.Ansattnr = 12;
        // The lower ends are picked so that a lookup can fall below them: person 1 is under 5 and
        // customer 100 is under 500, and both give the message. The number is kept all the same,
        // as the wanted 1 and 100 show.
        RAP.AnsattnrFra = 5;
        RAP.KundenrFra = 500;
        chosenPerson = c.person;
        chosenCustomer = c.customer;
        calls.clear();
        rv::ui::Robot r;
        r.start(RAPPERSONWIN);
        auto w = r.window("Rapporter person");
        ASSERT_TRUE(w.ok());
        w.chooseTab(c.tab);
        if (c.button) w.press(lookupButton(w, c.button));
        else w.type(bound(w, RAP.Ansattnr), c.typed);
        // The message has to be taken and answered before the window can settle; the check after
        // settle() then makes sure that no second one follows.
        if (*c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            EXPECT_EQ(m.caption(), "MERK");
            m.answer(button::Ok);
            EXPECT_EQ(r.backend().beeps(), 1);
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(static_cast<long>(RAP.Ansattnr), c.wantAnsattnr);
        EXPECT_EQ(static_cast<long>(RAP.AnsattnrFra), c.wantFra);
        EXPECT_EQ(static_cast<long>(RAP.AnsattnrTil), c.wantTil);
        EXPECT_EQ(static_cast<long>(RAP.KundenrTil), c.wantKundeTil);
        EXPECT_EQ(calls, *c.browse ? std::vector<std::string>{c.browse} : std::vector<std::string>{});
        if (c.button == 0) {
            // The name follows the number that ends up in the entry: 14 typed gives "Per Hansen",
            // 20 chosen after typing 55 gives "Ola Dahl", and 55 kept after a cancel gives an
            // empty name, not that of the person before.
            const std::string name = c.wantAnsattnr == 14 ? "Per Hansen" : c.wantAnsattnr == 20 ? "Ola Dahl" : "";
            EXPECT_EQ(RAP.ANSNAVN.clip(), name);
            if (c.wantAnsattnr == 55) {
                EXPECT_EQ(focused(w), bound(w, RAP.Ansattnr));  // the cancel keeps the focus
            }
        }
        if (*c.told) {
            // After the message the focus stands on the upper end that was just filled: the
            // customer's for button 3, the person's for button 7.
            EXPECT_EQ(focused(w), c.button == 3 ? bound(w, RAP.KundenrTil) : bound(w, RAP.AnsattnrTil, 1));
        }
        w.close();
        r.settle();
    }
}

// The date box in its two forms, the date-in-year check at the entry and at print, and the
// change of tab that clears both.
TEST_F(RapPersonWindow, TheDateBoxesAndTheTabChange) {
    rv::ui::Robot r;
    r.start(RAPPERSONWIN);
    auto w = r.window("Rapporter person");
    ASSERT_TRUE(w.ok());
    // Several tabs have controls bound to the same field of RAP. The last argument says which of
    // them is meant, so FILTER_VALG 1 is the first tab's box and 2 the statistics tab's.
    Control* box = bound(w, RAP.FILTER_VALG, 1);
    Control* from = bound(w, RAP.DatoFra, 1);
    EXPECT_FALSE(shownHere(from));
    w.tick(box, true);
    EXPECT_TRUE(shownHere(from));
    EXPECT_FALSE(shownHere(bound(w, RAP.AarFra, 1)));
    EXPECT_FALSE(shownHere(bound(w, RAP.PeriodeFra, 1)));
    // On this tab a date also sets the year and period fields that the box has hidden: 15.03.2004
    // gives year 2004 and period 3, and 20.05.2005 below gives 2005 and 5.
    w.type(from, "15.03.2004");
    EXPECT_EQ(static_cast<long>(RAP.AarFra), 2004);
    EXPECT_EQ(static_cast<long>(RAP.PeriodeFra), 3);
    w.type(bound(w, RAP.DatoTil, 1), "20.05.2005");
    EXPECT_EQ(static_cast<long>(RAP.AarTil), 2005);
    EXPECT_EQ(static_cast<long>(RAP.PeriodeTil), 5);

    w.chooseTab("S&tatistikk");
    EXPECT_EQ(RAP.FILTER_VALG, 0);
    EXPECT_EQ(static_cast<long>(RAP.DatoFra), 0);
    EXPECT_EQ(static_cast<long>(RAP.DatoTil), 0);
    Control* statsBox = bound(w, RAP.FILTER_VALG, 2);
    w.tick(statsBox, true);
    EXPECT_FALSE(shownHere(bound(w, RAP.PeriodeFra, 3)));  // the statistics tab's period row
    // The year that the dates are held against. 01.02.2026 lies within it and passes without a
    // message; 31.01.2027 does not.
    RAP.Aar = 2026;
    w.type(bound(w, RAP.DatoFra, 2), "01.02.2026");
    // Unlike on the first tab, the month does not become the period: February gives 1 and not 2,
    // and the upper date gives 999. The dates narrow the selection here while the periods stay
    // wide open.
    EXPECT_EQ(static_cast<long>(RAP.PeriodeFra), 1);
    w.type(bound(w, RAP.DatoTil, 2), "31.01.2027");
    EXPECT_EQ(static_cast<long>(RAP.PeriodeTil), 999);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Datointervall må være innenfor valgt år");
    m.answer(button::Ok);
    EXPECT_EQ(focused(w), bound(w, RAP.DatoTil, 2));
    // The date outside the year is still in its entry, since the first message only moved the
    // focus back to it. Printing therefore checks again, stops before any report is called and
    // this time puts the focus on the year.
    w.press("&Skriv");
    auto atPrint = r.nextMessage();
    ASSERT_TRUE(atPrint.ok());
    EXPECT_EQ(atPrint.text(), "Datointervall må være innenfor valgt år");
    atPrint.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(calls.empty());  // nothing printed
    EXPECT_EQ(focused(w), bound(w, RAP.Aar, 3));
    w.close();
    r.settle();
}

// Each print step's rows: the option code picks the report by name; a code of no row runs nothing;
// a report this build lacks is told.
TEST_F(RapPersonWindow, EachDispatchRow) {
    // `option` points at the field of the global RAP that the tab's print step looks at, or is
    // null for a tab that has one report and no choice. The rows with "X" or an empty code prove
    // that an unknown code falls through without running a neighbour's report.
    const struct Case {
        const char* tab;
        rv::String<1>* option;
        const char* code;
        const char* runs;  // "" nothing; "-" told as not available
    } cases[] = {
        {"T&ransaksjoner", &RAP.UTSKRIFTSNIVAA, "T", "RAPPERSONTRANS"},
        {"T&ransaksjoner", &RAP.UTSKRIFTSNIVAA, "A", "RAPPERSONAKTIVITET"},
        {"T&ransaksjoner", &RAP.UTSKRIFTSNIVAA, "S", "RAPPERSONAKTOMRADE"},
        {"T&ransaksjoner", &RAP.UTSKRIFTSNIVAA, "X", ""},
        {"Time&sammendrag", nullptr, "", "RAPTIMESAMMENDRAG"},
        {"Time&liste", nullptr, "", "RAPTIMELISTE"},
        {"S&tatistikk", &RAP.SPES_PR_ART, "J", "RAPPERSONSTATAKTIVITET"},
        {"S&tatistikk", &RAP.SPES_PR_ART, "N", "RAPPERSONSTATISTIKK"},
        {"S&tatistikk", &RAP.SPES_PR_ART, "L", "DANN_TTRA"},
        {"S&tatistikk", &RAP.SPES_PR_ART, "", ""},
        {"Avvik sats", nullptr, "", "RAPAVVIK_PERSON"},
        {"&Diverse", &RAP.DIVRAP_ANSATT, "O", "RAPPERSONALKARTOTEK"},
        {"&Diverse", &RAP.DIVRAP_ANSATT, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.code);
        calls.clear();
        const bool told = std::string(c.runs) == "-";
        testing::printTab(RAPPERSONWIN, "Rapporter person", c.tab, told, [&c] {
            if (c.option) *c.option = c.code;
        });
        EXPECT_EQ(calls, *c.runs && !told ? std::vector<std::string>{c.runs} : std::vector<std::string>{});
    }
    // The personnel register, once it is there.
    rv::registerProcedure("RAPPERSONALKARTOTEK", RAPPERSONALKARTOTEK_standIn);
    calls.clear();
    RAP.DIVRAP_ANSATT = "O";
    testing::printTab(RAPPERSONWIN, "Rapporter person", "&Diverse", false);
    EXPECT_EQ(calls, std::vector<std::string>{"RAPPERSONALKARTOTEK"});
}

// A stored definition opened on each tab number: its tab (any other number the first), its values
// kept (TYPE_BELOP too), the names looked up again; at level 1 the own number all the same, and
// the tabs of others' figures hidden.
TEST_F(RapPersonWindow, AStoredDefinitionOpensOnItsTab) {
    const char* tabs[] = {"T&ransaksjoner", "Time&sammendrag", "Time&liste", "S&tatistikk", "Avvik sats", "&Diverse", "Periodesammenligning"};
    // The tab number stored, the level, and the tab that must come up. 0 and 8 lie outside 1 to 7
    // and fall back to the first tab. At level 1 the statistics tab (4) still opens, but 6 and 7
    // are hidden there and fall back as well.
    const struct Case {
        int stored, niva;
        const char* shown;
    } cases[] = {{1, 2, tabs[0]}, {2, 2, tabs[1]}, {3, 2, tabs[2]}, {4, 2, tabs[3]}, {5, 2, tabs[4]}, {6, 2, tabs[5]},
                 {7, 2, tabs[6]}, {0, 2, tabs[0]}, {8, 2, tabs[0]}, {4, 1, tabs[3]}, {6, 1, tabs[0]}, {7, 1, tabs[0]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " at level " + std::to_string(c.niva));
        RAP.NIVA = static_cast<int16_t>(c.niva);
        RAP.Ansattnr = 14;
        // A name that fits no person, so that only a new lookup can make the check below pass:
        // "Per Hansen" for 14 or, at level 1, "Kari Nordmann" for 12.
        RAP.ANSNAVN = "someone else";
        RAP.TYPE_BELOP = "A";
        rv::ui::Robot r;
        r.start([&c] {
            // No definition 33 is stored by this test. The values set in RAP above play the part
            // of the loaded ones, and the window is told only the id and the tab number.
            DefinitionStart start{33, c.stored};
            startFamilyWindow(kPersonnelFamily, start);
        });
        auto w = r.window("Rapporter person");
        ASSERT_TRUE(w.ok()) << r.lastError();
        {
            rv::RuntimeLock::Hold lock;
            auto* sheet = static_cast<rv::ui::Sheet*>(w.findKind(ControlKind::Sheet));
            const int selected = sheet->selected();
            // selected() counts from 1 and children() from 0, so the fourth tab is children()[3].
            EXPECT_EQ(sheet->children()[static_cast<size_t>(selected - 1)]->text(), c.shown);
        }
        EXPECT_EQ(RAP.TYPE_BELOP.clip(), "A");
        EXPECT_EQ(static_cast<long>(RAP.Ansattnr), c.niva == 1 ? 12 : 14);
        EXPECT_EQ(RAP.ANSNAVN.clip(), c.niva == 1 ? "Kari Nordmann" : "Per Hansen");
        // Level 1 replaces the stored 14 by the user's own 12 (BRUKERNR) and closes the person
        // range to 12 to 12, with the entries and the lookup disabled. The customer range stays
        // open, so the lock is on persons alone.
        if (c.niva == 1) {
            EXPECT_FALSE(enabled(bound(w, RAP.Ansattnr, 1)));
            EXPECT_FALSE(enabled(lookupButton(w, 1)));
            EXPECT_FALSE(enabled(bound(w, RAP.AnsattnrFra, 1)));
            EXPECT_EQ(static_cast<long>(RAP.AnsattnrFra), 12);
            EXPECT_EQ(static_cast<long>(RAP.AnsattnrTil), 12);
            EXPECT_TRUE(tabOf(w, "&Diverse")->hidden());
            EXPECT_TRUE(tabOf(w, "Periodesammenligning")->hidden());
            EXPECT_TRUE(enabled(bound(w, RAP.KundenrFra, 1)));
        }
        w.close();
        r.settle();
    }
}

// "&Lagre": a fresh window stores a new definition of family 2 with the tab shown; the window
// opened for it stores into it again, whose tab stays as stored.
TEST_F(RapPersonWindow, LagreStoresTheSelectionWithTheTabShown) {
    rvdb::GLO.LogAns = 12;
    registerProcedures();  // the real browses and the definitions' windows
    rv::ui::Robot r;
    r.start(RAPPERSONWIN);
    auto w = r.window("Rapporter person");
    ASSERT_TRUE(w.ok());
    w.chooseTab("S&tatistikk");
    RAP.PeriodeFra = 4;
    w.press("&Lagre");
    auto name = r.window("Lagrer rapportdefinisjonen");
    ASSERT_TRUE(name.ok()) << r.lastError();
    name.type(name.findKind(ControlKind::Entry), "Statistikk april");
    name.press("&OK");
    auto done = r.nextMessage();
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done.text(), "Rapportdefinisjonen er lagret !");
    done.answer(button::Ok);
    r.settle();
    w.close();
    r.settle();
    int32_t id = 0;
    {
        // The block ends this use of the table before the second window opens and stores into it.
        rvint::TableUse use{RapDef};
        // Starting from the beginning of Key_Id, next() brings the first definition there is, the
        // one just saved. Its id is not known before this read.
        RapDef.table().clearRecord();
        ASSERT_EQ(RapDef.table().set(RapDef_Fields::Key_Id), 0);
        ASSERT_EQ(RapDef.table().next(), 0);
        // Here rvdb::RAP is the record buffer of RapDef, while plain RAP in this namespace is the
        // window's selection. Dropping the qualifier would read the wrong one.
        id = rvdb::RAP.ID;
        EXPECT_EQ(static_cast<int>(rvdb::RAP.PROSEDYRE), kPersonnelFamily);
        EXPECT_EQ(static_cast<int>(rvdb::RAP.AKTTAB), 4);
        EXPECT_EQ(rvdb::RAP.NAVN.clip(), "Statistikk april");
    }
    r.start([id] { startFamilyWindow(kPersonnelFamily, {id, 4}); });
    auto again = r.window("Rapporter person");
    ASSERT_TRUE(again.ok());
    // Moves away from the stored tab on purpose: if saving again wrote the tab shown, AKTTAB would
    // become 1 and the last check, which wants 4, would fail.
    again.chooseTab("T&ransaksjoner");
    again.press("&Lagre");
    auto q = r.nextMessage();
    ASSERT_TRUE(q.ok());
    // A window opened for a definition asks whether to change that one, where the fresh window
    // asked for a name.
    EXPECT_EQ(q.caption(), "Endre ?");
    q.answer(1);
    auto stored = r.nextMessage();
    ASSERT_TRUE(stored.ok());
    stored.answer(button::Ok);
    r.settle();
    again.close();
    r.settle();
    rvint::TableUse use{RapDef};
    // Reads the same definition again by its id, so that the check sees what the table holds and
    // not what an earlier read left in the buffer.
    rvdb::RAP.ID = id;
    ASSERT_EQ(RapDef.table().get(RapDef_Fields::Key_Id), 0);
    EXPECT_EQ(static_cast<int>(rvdb::RAP.AKTTAB), 4);
}

// The frame's "&Personal.." opens the person window.
TEST_F(RapPersonWindow, TheFramesItemOpensIt) {
    rvframe::addLoginRecord(12, "", "");
    setStartGrant({12, false, 2});
    rv::ui::Robot r;
    r.start(RAPMAIN);
    auto frame = r.window("Rapporter Revikon");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    // The path names the items by their text without the "&" and ends in the same two dots as the
    // item itself.
    frame.menu("Fil|Utskrifter|Personal..");
    auto w = r.window("Rapporter person");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.close();
    frame.close();
    r.settle();
}

}  // namespace
}  // namespace rvrap
