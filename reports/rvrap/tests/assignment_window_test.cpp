// The assignment and activity windows through the headless backend: their tabs and opening rules,
// the group lists, the status radios, the enabling rules, the print steps' dispatch rows, a
// stored definition on each tab, an office without budgets, and level 1. The browses and the
// reports are stand-ins that record what they were asked.

#include "reports/rvrap/activities/activity_window.h"
#include "reports/rvrap/assignments/assignment_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
#include "reports/rvrap/register.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/selection/stored.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"
#include "reports/rvrap/tests/family_robot.h"

namespace rvrap {
namespace assignment_window {
namespace {

using testing::bound;
using testing::dropRows;
using testing::enabled;
using testing::selectedTab;
using testing::tabOf;

using namespace rvdb;
using rv::ui::Control;
using rv::ui::ControlKind;
using rvframe::testing::addRow;
using rvframe::testing::Office;
namespace button = rv::ui::button;

std::vector<std::string> asked;  // the stand-ins called, in order

// Builds the function's name and the recorded string from the same token, so an entry in `asked`
// is spelled exactly like the procedure name the function is registered under.
#define RAP_STAND_IN(NAME) \
    void NAME##_standIn() { asked.push_back(#NAME); }
RAP_STAND_IN(RAPOPPDRAGTRANS)
RAP_STAND_IN(RAPOPPDRAGAKTIVITET)
RAP_STAND_IN(RAPOPPDRAGAKTOMRADE)
RAP_STAND_IN(RAPOPPDRAGBUDSJETT)
RAP_STAND_IN(RAPFAKTFORSLAG)
RAP_STAND_IN(RAPOPPDRAGDIVERSE)
RAP_STAND_IN(RAPAKTIVITETDIVERSE)
RAP_STAND_IN(RAPSTATISTIKK)
RAP_STAND_IN(RAPAVVIKOPPDRAG)
RAP_STAND_IN(RAPPRAKTIVITET)
#undef RAP_STAND_IN

constexpr const char* kTitle = "Rapporter Sak";
// The order carries meaning: a stored definition's tab number n opens kTabs[n - 1], so 5 is "Avvik
// sats". The numbers stay those of this list even when "&Budsjett" is hidden.
const char* const kTabs[] = {"&Transaksjoner", "&Budsjett", "Fakturafors&lag", "Statistikk", "Avvik sats", "&Diverse"};

// Gives each test its own small office and a selection in a known state, then lets the real
// windows run against them. Only the reports and the lookups are replaced, so a test drives the
// controls through a Robot, settles, and compares RAP and `asked` with what it expects.
class RapAssignmentWindow : public ::testing::Test {
protected:
    RapAssignmentWindow() {
        registerProcedures();
        using StandIn = std::pair<const char*, void (*)()>;
        for (auto [name, f] : {StandIn{"RAPOPPDRAGTRANS", RAPOPPDRAGTRANS_standIn}, StandIn{"RAPOPPDRAGAKTIVITET", RAPOPPDRAGAKTIVITET_standIn},
                               StandIn{"RAPOPPDRAGAKTOMRADE", RAPOPPDRAGAKTOMRADE_standIn}, StandIn{"RAPOPPDRAGBUDSJETT", RAPOPPDRAGBUDSJETT_standIn},
                               StandIn{"RAPFAKTFORSLAG", RAPFAKTFORSLAG_standIn}, StandIn{"RAPOPPDRAGDIVERSE", RAPOPPDRAGDIVERSE_standIn},
                               StandIn{"RAPAKTIVITETDIVERSE", RAPAKTIVITETDIVERSE_standIn}, StandIn{"RAPSTATISTIKK", RAPSTATISTIKK_standIn},
                               StandIn{"RAPAVVIKOPPDRAG", RAPAVVIKOPPDRAG_standIn}, StandIn{"RAPPRAKTIVITET", RAPPRAKTIVITET_standIn}})
            rv::registerProcedure(name, f);
        asked.clear();
        // Employee 12 is the user's own number, set as BRUKERNR below. At level 1 the person
        // ranges must all end up as 12.
        for (auto [n, name] : {std::pair{12, "Kari Nordmann"}, std::pair{14, "Per Hansen"}})
            addRow(ANSKART, [&] {
                ANS.ANSATTNR = n;
                ANS.ANSATTNAVN = name;
            });
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 7;
            KUN.KUNDENAVN = "Fjellbakken AS";
        });
        // OPPDRKND 7 ties the assignment to the customer added above. Typing 100 must therefore
        // bring "Fjellbakken AS" and customer number 7 along with the assignment's own text.
        addRow(OPPDRAG, [] {
            OPP.OPPDRAGNR = rv::Dec(100);
            OPP.OPPDRAGTXT = "Årsoppgjør";
            OPP.OPPDRKND = 7;
        });
        addRow(ARTKART, [] {
            ART.ARTSNR = 10;
            ART.ARTSBESKRIV = "Revisjon";
        });
        // Group 2 is added before group 1, and their texts sort the opposite way to their numbers.
        // A list by number (Revisjon, Regnskap) and one by text (Regnskap, Revisjon) can therefore
        // be told apart.
        for (auto [n, text] : {std::pair{2, "Regnskap"}, std::pair{1, "Revisjon"}})
            addRow(OPDHGRP, [&] {
                HGR.HGRPNR = rv::Dec(n);
                HGR.HGRPTEKST = text;
            });
        // Sub group numbers start again under each main group: 1 is "Lovpålagt" under main group 1
        // but "Årsregnskap" under 2. A sub group list that ignored the main group would show the
        // wrong rows.
        for (auto [main, sub, text] : {std::tuple{1, 1, "Lovpålagt"}, std::tuple{1, 2, "Frivillig"}, std::tuple{2, 1, "Årsregnskap"}})
            addRow(OPDUGRP, [&] {
                UGR.HGRPNR = rv::Dec(main);
                UGR.UGRPNR = rv::Dec(sub);
                UGR.UGRPTEKST = text;
            });
        // Replaces the whole selection, so it has to come before the single fields below, which it
        // would otherwise overwrite.
        RAP = startValues(rv::makeDate(20, 6, 2026));
        // The firm's own words for customer and assignment. The window builds its title and labels
        // from them, which is why the tests look for "Rapporter Sak" and "Klient:".
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Sak";
        RAP.BRUKERNR = 12;
        // Level 2 leaves the person ranges open for input; the tests of level 1 set it themselves
        // before they open a window.
        RAP.NIVA = 2;
        // Makes the "&Budsjett" tab visible. With a blank value the tab is hidden, as the stored
        // definition cases check.
        GLOP.F.BRUK_BUDSJETT = "1";
    }
    ~RapAssignmentWindow() override {
        for (const char* n : {"RAPOPPDRAGTRANS", "RAPOPPDRAGAKTIVITET", "RAPOPPDRAGAKTOMRADE", "RAPOPPDRAGBUDSJETT", "RAPFAKTFORSLAG",
                              "RAPOPPDRAGDIVERSE", "RAPAKTIVITETDIVERSE"})
            rv::unregisterProcedure(n);
        // GLOP is global and outlives the fixture, so the flag is blanked here to keep it from
        // reaching the next test.
        GLOP.F.BRUK_BUDSJETT = "";
    }
    // Matches controls by the address they are bound to, so the caller must pass the RAP field
    // itself and not a copy of its value. Radios are left out, which makes a group of radios count
    // once, through its option control.
    template <class T>
    static int boundCount(rv::ui::Robot::WindowRef& w, const T& variable) {
        rv::RuntimeLock::Hold lock;
        int n = 0;
        for (Control* c : w.get()->allControls())
            if (c->binding().address == &variable && c->kind() != ControlKind::Radio) ++n;
        return n;
    }
    // Lists the radio texts in the order of the option's children. The cast is unchecked, so
    // `option` must be a container; only its direct children are looked at.
    static std::vector<std::string> radios(Control* option) {
        rv::RuntimeLock::Hold lock;
        std::vector<std::string> out;
        for (Control* c : static_cast<rv::ui::Container*>(option)->children())
            if (c->kind() == ControlKind::Radio) out.push_back(c->text());
        return out;
    }
    // As a member it is constructed before the constructor's body runs, so the office exists when
    // the rows are added, and it is destroyed only after the destructor's body has finished.
    Office office;
};

TEST_F(RapAssignmentWindow, OpensWithItsSixTabsTheFirmsWordsAndAFreshSelection) {
    // These values differ from what a fresh open must give: "B" for the columns, the current year
    // twice, and empty dates. Without them the checks below could pass although the window had
    // reset nothing.
    RAP.KOLONNE = "T";
    RAP.AarFra = RAP.AarTil = 2001;
    RAP.DatoFra = rv::makeDate(1, 1, 2026);  // left by another window
    RAP.DatoTil = rv::makeDate(20, 6, 2026);
    rv::ui::Robot r;
    r.start(RAPOPPDRAGWIN);
    auto w = r.window(kTitle);
    ASSERT_TRUE(w.ok()) << r.lastError();
    std::vector<std::string> tabs;
    {
        rv::RuntimeLock::Hold lock;
        for (Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Tab && !c->hidden()) tabs.push_back(c->text());
    }
    EXPECT_EQ(tabs, std::vector<std::string>(std::begin(kTabs), std::end(kTabs)));
    EXPECT_EQ(RAP.KOLONNE.clip(), "B");
    // The expected year follows the clock, not the fixed date of 20 June 2026 that the constructor
    // passed to startValues.
    const int year = rv::yearOf(rv::today());
    EXPECT_EQ(static_cast<int>(RAP.AarFra), year);
    EXPECT_EQ(static_cast<int>(RAP.AarTil), year);
    EXPECT_EQ(static_cast<int>(RAP.DatoFra), 0);
    EXPECT_EQ(static_cast<int>(RAP.DatoTil), 0);
    for (const char* text : {"Sak:", "Klient:", "Ansvarlig Klient:", "Ansvarlig Sak:", "Grupper Sak:", "Ansvarlig 2 Sak:", "Status Sak", "På Sak", "På Klient",
                             "Pr. Sak/person/aktivitet", "Sak pr. Klient i alfabetisk rekkef."})
        EXPECT_NE(w.find(text), nullptr) << text;
    // One value for a variable shared by tabs: AarTil on four tabs, KunAnsvnrFra on four.
    EXPECT_EQ(boundCount(w, RAP.AarTil), 4);
    EXPECT_EQ(boundCount(w, RAP.KunAnsvnrFra), 4);
    // "Status" on Budsjett, Avvik sats and Diverse: the four statuses, passive ones too.
    for (int nth = 1; nth <= 3; ++nth) {
        // `nth` counts from 1 through the controls bound to the same variable, across the tabs.
        // Here 1, 2 and 3 are the status groups of the three tabs named above.
        Control* status = bound(w, RAP.STATUSOPPDRAG, nth);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(radios(status), (std::vector<std::string>{"Aktive", "Passive", "Arkiverte", "Alle"}));
    }
    w.chooseTab("&Budsjett");
    w.choose(bound(w, RAP.STATUSOPPDRAG, 1), "Passive");
    EXPECT_EQ(RAP.STATUSOPPDRAG.clip(), "P");
    w.close();
    r.settle();
}

// The group lists start with "(alle)" for 0 and show what the report takes; a new main group
// clears the sub group; the Diverse combo by text, a text no group has keeps the focus.
TEST_F(RapAssignmentWindow, TheGroupLists) {
    RAP.KategoriOppdrag = 0;
    RAP.UGRPNR = 0;
    // Opening the window leaves this number alone, so the combo on Diverse must start on group 2,
    // shown as "Regnskap".
    RAP.HGRPNR_DIVERSE = 2;
    rv::ui::Robot r;
    r.start(RAPOPPDRAGWIN);
    auto w = r.window(kTitle);
    ASSERT_TRUE(w.ok());
    w.chooseTab("&Budsjett");
    Control* main = bound(w, RAP.KategoriOppdrag);
    Control* sub = bound(w, RAP.UGRPNR);
    // dropRows gives each row as "text=value". The rows stand in number order although group 2 was
    // added first.
    EXPECT_EQ(dropRows(main), (std::vector<std::string>{"(alle)=0", "Revisjon=1", "Regnskap=2"}));
    EXPECT_EQ(dropRows(sub), std::vector<std::string>{"(alle)=0"});
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(main->shown(), "(alle)");
        EXPECT_EQ(sub->shown(), "(alle)");
    }
    // Rows count from 1 and "(alle)" is the first, so row 2 is "Revisjon", group number 1. In the
    // same way row 3 of the sub groups below is "Frivillig", number 2.
    w.chooseRow(main, 2);
    EXPECT_EQ(static_cast<long>(RAP.KategoriOppdrag), 1);
    EXPECT_EQ(dropRows(sub), (std::vector<std::string>{"(alle)=0", "Lovpålagt=1", "Frivillig=2"}));
    w.chooseRow(sub, 3);
    EXPECT_EQ(static_cast<long>(RAP.UGRPNR), 2);
    // Row 3 is "Regnskap", which has only sub group 1. The 2 chosen under "Revisjon" would match
    // nothing there, so it must go back to 0.
    w.chooseRow(main, 3);  // another main group: any of its sub groups
    EXPECT_EQ(static_cast<long>(RAP.UGRPNR), 0);
    EXPECT_EQ(dropRows(sub), (std::vector<std::string>{"(alle)=0", "Årsregnskap=1"}));
    w.chooseTab("&Diverse");
    Control* combo = w.findKind(ControlKind::Combo);
    ASSERT_NE(combo, nullptr);
    // Unlike the lists on Budsjett, the combo carries the text as its value too and sorts by it.
    // The group number in HGRPNR_DIVERSE has to be found from the text.
    EXPECT_EQ(dropRows(combo), (std::vector<std::string>{"(alle)=(alle)", "Regnskap=Regnskap", "Revisjon=Revisjon"}));
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(combo->shown(), "Regnskap");
    }
    w.type(combo, "Revisjon");
    EXPECT_EQ(static_cast<long>(RAP.HGRPNR_DIVERSE), 1);
    // No group has this text, so the number stays at the 1 that "Revisjon" gave, and the focus
    // check below shows that the field is not left.
    w.type(combo, "Ukjent");
    EXPECT_EQ(static_cast<long>(RAP.HGRPNR_DIVERSE), 1);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(w.get()->focus(), combo);
    }
    w.close();
    r.settle();
}

// The enabling rules: "Ekstra Tekst" only at "Transaksjon", the sorting's, the archived lists
// forcing "Arkiverte"; and a shared level the tab has no radio for keeps its value.
TEST_F(RapAssignmentWindow, TheEnablingRules) {
    RAP.SORT_VALG = "Aktivitet";
    RAP.UTSKRIFTSNIVAA = "T";
    rv::ui::Robot r;
    r.start(RAPOPPDRAGWIN);
    auto w = r.window(kTitle);
    ASSERT_TRUE(w.ok());
    w.choose(bound(w, RAP.UTSKRIFTSNIVAA, 1), "Akt.område");
    w.chooseTab("Fakturafors&lag");
    EXPECT_EQ(RAP.UTSKRIFTSNIVAA.clip(), "S");  // shown without a radio, not changed
    Control* level = bound(w, RAP.UTSKRIFTSNIVAA, 2);
    Control* columns = bound(w, RAP.KOLONNE, 2);
    Control* extra = bound(w, RAP.EKSTRATEKST);
    // "Dato" disables the level but not the columns, and "Saldoliste" disables both. The extra
    // text follows the level's value alone: it is on at "Transaksjon" even while the level itself
    // is disabled.
    const struct {
        const char *sort, *level;
        bool levelOn, columnsOn, extraOn;
    } cases[] = {{"Aktivitet", "Aktivitet/utlegg", true, true, false}, {"Aktivitet", "Transaksjon", true, true, true},
                 {"Dato", "Transaksjon", false, true, true}, {"Saldoliste", "Transaksjon", false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sort) + " " + c.level);
        // Back to "Aktivitet" first, because the previous case may have left the level disabled.
        // After "Dato", for instance, the next case could not choose its level otherwise.
        w.choose(bound(w, RAP.SORT_VALG), "Aktivitet");
        w.choose(level, c.level);
        w.choose(bound(w, RAP.SORT_VALG), c.sort);
        EXPECT_EQ(enabled(level), c.levelOn);
        EXPECT_EQ(enabled(columns), c.columnsOn);
        EXPECT_EQ(enabled(extra), c.extraOn);
    }
    w.chooseTab("&Diverse");
    Control* status = bound(w, RAP.STATUSOPPDRAG, 3);
    // Starts from "Aktive" so that the "F" checked below can only come from choosing the archived
    // list.
    w.choose(status, "Aktive");
    w.choose(bound(w, RAP.DIVRAP_OPPDRAG), "Oversikt arkiverte i arkivnrrekkef.");
    EXPECT_EQ(RAP.STATUSOPPDRAG.clip(), "F");
    EXPECT_FALSE(enabled(status));
    w.choose(bound(w, RAP.DIVRAP_OPPDRAG), "Oversikt pr gruppe");
    // Leaving the archived list enables the status again but does not bring "Aktive" back; the
    // forced value stays until the user chooses another.
    EXPECT_EQ(RAP.STATUSOPPDRAG.clip(), "F");
    EXPECT_TRUE(enabled(status));
    w.close();
    r.settle();
}

// Looking at a tab changes no choice: the shared columns, level and list keep values a tab has no
// radio for (Transaksjoner's "Beløp/bidrag" and "Akt.område", Fakturaforslag's "Ingen" and
// "Aktivitetsområde", the lists "F" and "O" only a stored definition holds, a blank list), whether
// chosen in the window or restored by a definition opened on any tab; Diverse prints with its list.
TEST_F(RapAssignmentWindow, LookingAtATabChangesNoChoice) {
    // Visits the five other tabs, returns to the first and ends on Diverse, checking the three
    // shared values after each step. The last stop matters to the stored cases, where "&Skriv"
    // prints the tab that is shown.
    const auto walkTabs = [](rv::ui::Robot::WindowRef& w, const char* columns, const char* level, const char* list) {
        for (const char* tab : {kTabs[1], kTabs[2], kTabs[3], kTabs[4], kTabs[5], kTabs[0], kTabs[5]}) {
            SCOPED_TRACE(tab);
            w.chooseTab(tab);
            EXPECT_EQ(RAP.KOLONNE.clip(), columns);
            EXPECT_EQ(RAP.UTSKRIFTSNIVAA.clip(), level);
            EXPECT_EQ(RAP.DIVRAP_OPPDRAG.clip(), list);
        }
    };
    {  // chosen on Transaksjoner, then a look at every other tab
        rv::ui::Robot r;
        r.start(RAPOPPDRAGWIN);
        auto w = r.window(kTitle);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.choose(bound(w, RAP.KOLONNE, 1), "Beløp/bidrag");
        w.choose(bound(w, RAP.UTSKRIFTSNIVAA, 1), "Akt.område");
        // No list was chosen in this run, so it must still be blank after both visits to Diverse.
        walkTabs(w, "D", "S", "");
        w.close();
        r.settle();
    }
    // `stored` is the tab number the definition opens on; the other three are the values that must
    // survive the walk. {1, "O", "O", "F"}, for example, opens on Transaksjoner and must still
    // hold O, O and F when Diverse prints.
    const struct Case {
        int stored;
        const char *columns, *level, *list;
    } cases[] = {{6, "D", "S", "F"}, {6, "O", "O", "O"}, {1, "O", "O", "F"}, {3, "D", "S", "O"}, {6, "T", "A", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + c.columns + c.level + c.list);
        RAP.KOLONNE = c.columns;
        RAP.UTSKRIFTSNIVAA = c.level;
        RAP.DIVRAP_OPPDRAG = c.list;
        asked.clear();
        rv::ui::Robot r;
        // Started as a definition, not through RAPOPPDRAGWIN, because a plain open would set the
        // columns back to "B". The lambda holds `c` by reference, which works because the window
        // is closed before the loop moves on.
        r.start([&c] { startFamilyWindow(kAssignmentFamily, DefinitionStart{33, c.stored}); });
        auto w = r.window(kTitle);
        ASSERT_TRUE(w.ok()) << r.lastError();
        walkTabs(w, c.columns, c.level, c.list);
        w.press("&Skriv");
        r.settle();
        EXPECT_EQ(asked, std::vector<std::string>{"RAPOPPDRAGDIVERSE"});
        // Printing must not change the list either, even when it is one that no radio on the tab
        // stands for.
        EXPECT_EQ(RAP.DIVRAP_OPPDRAG.clip(), c.list);
        w.close();
        r.settle();
    }
}

// Oppdragnr fills the assignment's text and its customer; a number no assignment has, with the
// browse cancelled, blanks them.
TEST_F(RapAssignmentWindow, TheAssignmentNumberFillsItsTextAndCustomer) {
    // Stands in for the assignment browse and answers 2, cancelled, without touching the buffers.
    // Blank fields after an unknown number are therefore the window's own doing.
    rv::registerProcedure("RAPOPDVALG", [] {
        asked.push_back("RAPOPDVALG");
        GlobalResponse = 2;
    });
    // 100 exists and leads to customer 7. For 555 and for 0 both texts must be blank and the
    // customer number 0, so that no earlier customer is left beside a number without an
    // assignment.
    const struct {
        const char* typed;
        const char *text, *customer;
        long number;
    } cases[] = {{"100", "Årsoppgjør", "Fjellbakken AS", 7}, {"555", "", "", 0}, {"0", "", "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        rv::ui::Robot r;
        r.start(RAPOPPDRAGWIN);
        auto w = r.window(kTitle);
        ASSERT_TRUE(w.ok());
        w.type(bound(w, RAP.Oppdragnr), c.typed);
        r.settle();
        EXPECT_EQ(RAP.OPPDRAGNAVN.clip(), c.text);
        EXPECT_EQ(RAP.KUNDENAVN.clip(), c.customer);
        EXPECT_EQ(static_cast<long>(RAP.Kundenr), c.number);
        w.close();
        r.settle();
    }
    rv::unregisterProcedure("RAPOPDVALG");
}

TEST_F(RapAssignmentWindow, EachDispatchRow) {
    // On Transaksjoner the level decides the report: T, A and S each run their own. An unknown
    // level such as "X" runs none, so there is no default report.
    const struct Case {
        const char* tab;
        std::function<void()> set;
        const char* runs;  // "" nothing; "-" told as not available
    } cases[] = {
        {kTabs[0], [] { RAP.UTSKRIFTSNIVAA = "T"; }, "RAPOPPDRAGTRANS"},
        {kTabs[0], [] { RAP.UTSKRIFTSNIVAA = "A"; }, "RAPOPPDRAGAKTIVITET"},
        {kTabs[0], [] { RAP.UTSKRIFTSNIVAA = "S"; }, "RAPOPPDRAGAKTOMRADE"},
        {kTabs[0], [] { RAP.UTSKRIFTSNIVAA = "X"; }, ""},
        {kTabs[1], [] {}, "RAPOPPDRAGBUDSJETT"},
        {kTabs[2], [] {}, "RAPFAKTFORSLAG"},
        {kTabs[3], [] {}, "RAPSTATISTIKK"},
        {kTabs[4], [] {}, "RAPAVVIKOPPDRAG"},
        {kTabs[5], [] {}, "RAPOPPDRAGDIVERSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.runs);
        asked.clear();
        rv::ui::Robot r;
        r.start(RAPOPPDRAGWIN);
        auto w = r.window(kTitle);
        ASSERT_TRUE(w.ok());
        w.chooseTab(c.tab);
        // Sets the value straight in RAP, after the tab is chosen, since "X" could not be reached
        // through a radio.
        c.set();
        w.press("&Skriv");
        if (std::string(c.runs) == "-") {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), rvint::kNotAvailable);
            m.answer(button::Ok);
        }
        r.settle();
        // Compares the whole list, so a second report run by the same press fails the case as
        // surely as a missing one.
        EXPECT_EQ(asked, *c.runs && std::string(c.runs) != "-" ? std::vector<std::string>{c.runs} : std::vector<std::string>{});
        w.close();
        r.settle();
    }
}

// A stored definition opened on each tab number, with budgets and without (five tabs, the
// numbers of the six); its values kept, the assignment's text and customer read again; at level 1
// the eight person ranges hold the own number and are disabled on every tab.
TEST_F(RapAssignmentWindow, AStoredDefinitionOpensOnItsTab) {
    // Covers the fallbacks as well as the plain openings. Tab 7 does not exist and opens the first
    // tab; tab 2 without budgets is hidden and does the same; tab 3 without budgets is still
    // "Fakturafors&lag", not the third visible tab.
    const struct Case {
        int stored;
        bool budgets;
        int niva;
        const char* shown;
    } cases[] = {{1, true, 2, kTabs[0]},  {2, true, 2, kTabs[1]},  {3, true, 2, kTabs[2]},  {4, true, 2, kTabs[3]},
                 {5, true, 2, kTabs[4]},  {6, true, 2, kTabs[5]},  {7, true, 2, kTabs[0]},  {2, false, 2, kTabs[0]},
                 {3, false, 2, kTabs[2]}, {6, false, 2, kTabs[5]}, {3, true, 1, kTabs[2]}, {1, false, 1, kTabs[0]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.budgets ? " with budgets" : " without") + " at level " + std::to_string(c.niva));
        // Has to be set before the window starts, since the visible tabs are checked as soon as it
        // is open.
        GLOP.F.BRUK_BUDSJETT = c.budgets ? "1" : "";
        RAP.NIVA = static_cast<int16_t>(c.niva);
        RAP.KOLONNE = "T";  // not the fresh open's "B"
        RAP.Oppdragnr = rv::Dec(100);
        // Stale on purpose: the checks below show that both texts are read again from assignment
        // 100 and its customer, while the columns and the date come through unchanged.
        RAP.OPPDRAGNAVN = "stale";
        RAP.KUNDENAVN = "stale";
        RAP.DatoTil = rv::makeDate(1, 1, 2027);
        rv::ui::Robot r;
        r.start([&c] { startFamilyWindow(kAssignmentFamily, DefinitionStart{33, c.stored}); });
        auto w = r.window(kTitle);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(selectedTab(w), c.shown);
        // The tab is hidden rather than left out of the window, so it can be looked up in both
        // cases.
        EXPECT_EQ(tabOf(w, "&Budsjett")->hidden(), !c.budgets);
        EXPECT_EQ(RAP.KOLONNE.clip(), "T");
        EXPECT_EQ(static_cast<int>(RAP.DatoTil), rv::makeDate(1, 1, 2027));
        EXPECT_EQ(RAP.OPPDRAGNAVN.clip(), "Årsoppgjør");
        EXPECT_EQ(RAP.KUNDENAVN.clip(), "Fjellbakken AS");
        if (c.niva == 1) {
            // Goes through pointers because the fields are matched by address. A field can have
            // controls on several tabs, so every control bound to it is checked, not just the
            // first.
            for (const rv::Long* v : {&RAP.AnsattnrFra, &RAP.AnsattnrTil, &RAP.KunAnsvnrFra, &RAP.KunAnsvnrTil, &RAP.OPDANSVNRFRA, &RAP.OPDANSVNRTIL,
                                      &RAP.OPDANSV2NRFRA, &RAP.OPDANSV2NRTIL}) {
                EXPECT_EQ(static_cast<long>(*v), 12);
                for (int nth = 1; nth <= boundCount(w, *v); ++nth) EXPECT_FALSE(enabled(bound(w, *v, nth)));
            }
            // The lock covers the person ranges only; a level 1 user can still narrow the report
            // by customer.
            EXPECT_TRUE(enabled(bound(w, RAP.KundenrFra)));
            // The copy a report takes holds the own number whatever the shared values hold.
            RAP.OPDANSV2NRFRA = 1;
            RAP.OPDANSV2NRTIL = 9999;
            const Selection copy = runSelection(true);
            EXPECT_EQ(static_cast<long>(copy.OPDANSV2NRFRA), 12);
            EXPECT_EQ(static_cast<long>(copy.OPDANSV2NRTIL), 12);
        }
        w.close();
        r.settle();
    }
}

// The district's lookup: a chosen row puts its number in, a cancel leaves the number as it was.
TEST_F(RapAssignmentWindow, TheDistrictLookupTakesOnlyAChoice) {
    static const char* chosen = nullptr;
    rv::registerProcedure("RAPDISTRIKT", [] {
        asked.push_back("RAPDISTRIKT:" + DIS.NR.clip());  // it starts at the current district
        // DIS.NR is changed in both cases, so only GlobalResponse, 1 or 2, tells a choice from a
        // cancel. A window that copied the buffer regardless would end up with "77".
        if (chosen) DIS.NR = chosen;
        else DIS.NR = "77";  // the row highlighted last: no choice
        GlobalResponse = chosen ? 1 : 2;
    });
    // The cast gives both elements the type const char*; with a bare nullptr the list's type could
    // not be deduced.
    for (const char* c : {"N12", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(c ? c : "cancelled");
        chosen = c;
        asked.clear();
        RAP.DISTRIKT_NR = "S01";
        rv::ui::Robot r;
        r.start(RAPOPPDRAGWIN);
        auto w = r.window(kTitle);
        ASSERT_TRUE(w.ok());
        w.chooseTab("&Diverse");
        Control* button = nullptr;
        {
            rv::RuntimeLock::Hold lock;
            Control* entry = bound(w, RAP.DISTRIKT_NR);
            // The lookup button is found by its place, as the sibling right after the entry. The
            // order of these controls in the window is therefore something the test depends on.
            const auto& siblings = static_cast<rv::ui::Container*>(entry->parent())->children();
            for (size_t i = 0; i + 1 < siblings.size(); ++i)
                if (siblings[i] == entry) button = siblings[i + 1];
        }
        w.press(button);
        r.settle();
        EXPECT_EQ(asked, std::vector<std::string>{"RAPDISTRIKT:S01"});
        // After a cancel the number must still be the "S01" set before the window opened, not the
        // highlighted "77".
        EXPECT_EQ(RAP.DISTRIKT_NR.clip(), c ? c : "S01");
        w.close();
        r.settle();
    }
    rv::unregisterProcedure("RAPDISTRIKT");
}

// "&Lagre" stores a definition of family 4 with the tab shown.
TEST_F(RapAssignmentWindow, LagreStoresAnAssignmentDefinition) {
    rvdb::GLO.LogAns = 12;
    rv::ui::Robot r;
    r.start(RAPOPPDRAGWIN);
    auto w = r.window(kTitle);
    ASSERT_TRUE(w.ok());
    w.chooseTab("Avvik sats");
    w.press("&Lagre");
    auto name = r.window("Lagrer rapportdefinisjonen");
    ASSERT_TRUE(name.ok()) << r.lastError();
    name.type(name.findKind(ControlKind::Entry), "Avvik");
    name.press("&OK");
    auto done = r.nextMessage();
    ASSERT_TRUE(done.ok());
    done.answer(button::Ok);
    r.settle();
    w.close();
    r.settle();
    rvint::TableUse use{RapDef};
    // Clears the buffer so that the values checked below come from the row read from the table and
    // not from what saving left behind. Setting the key and reading next then gives the first row
    // by id.
    RapDef.table().clearRecord();
    ASSERT_EQ(RapDef.table().set(RapDef_Fields::Key_Id), 0);
    ASSERT_EQ(RapDef.table().next(), 0);
    // rvdb::RAP is the buffer of the stored definition's record, a different object from the
    // unqualified RAP, which is the selection the windows share.
    EXPECT_EQ(static_cast<int>(rvdb::RAP.PROSEDYRE), kAssignmentFamily);
    // "Avvik sats" is the fifth tab, and the stored number counts from 1.
    EXPECT_EQ(static_cast<int>(rvdb::RAP.AKTTAB), 5);
    EXPECT_EQ(rvdb::RAP.NAVN.clip(), "Avvik");
}

// The frame's assignment and activity items open the windows.
TEST_F(RapAssignmentWindow, TheFramesItemsOpenThem) {
    rvframe::addLoginRecord(12, "", "");
    setStartGrant({12, false, 2});
    rv::ui::Robot r;
    r.start(RAPMAIN);
    auto frame = r.window("Rapporter Revikon");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    // The assignment window's title is "Rapporter Oppdrag" here, not kTitle: the firm's words that
    // the constructor put into RAP are not the ones in force when the windows are opened from the
    // frame.
    for (auto [item, title] : {std::pair{"Fil|Utskrifter|Oppdrag...", "Rapporter Oppdrag"}, std::pair{"Fil|Utskrifter|Aktivitet...", "Rapporter aktivitet"}}) {
        SCOPED_TRACE(item);
        frame.menu(item);
        auto w = r.window(title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.close();
        r.settle();
    }
    frame.close();
    r.settle();
}

// ---- the activity window ----

class RapActivityWindow : public RapAssignmentWindow {};

TEST_F(RapActivityWindow, OpensWithItsChoicesAndHidesWhichActivities) {
    // Both values differ from the "O" and "K" that a fresh open must set, so a missing reset would
    // show.
    RAP.DIVRAP_ART = "A";
    RAP.PASSIV_ART = "A";
    rv::ui::Robot r;
    r.start(RAPAKTIVITETWIN);
    auto w = r.window("Rapporter aktivitet");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(RAP.DIVRAP_ART.clip(), "O");
    EXPECT_EQ(RAP.PASSIV_ART.clip(), "K");
    EXPECT_NE(w.find("Klient:"), nullptr);
    w.chooseTab("Diverse");
    Control* which = bound(w, RAP.PASSIV_ART);
    EXPECT_FALSE(which->hidden());
    // "Alle" is chosen before the control is hidden, to show that hiding it keeps the "A" and does
    // not fall back to "K".
    w.choose(which, "Alle");
    w.choose(bound(w, RAP.DIVRAP_ART), "Oversikt akt.områder");
    EXPECT_TRUE(which->hidden());
    EXPECT_EQ(RAP.PASSIV_ART.clip(), "A");
    w.choose(bound(w, RAP.DIVRAP_ART), "Oversikt aktiviteter");
    EXPECT_FALSE(which->hidden());
    w.press("&Skriv");
    r.settle();
    EXPECT_EQ(asked, std::vector<std::string>{"RAPAKTIVITETDIVERSE"});
    // The activity's transactions.
    asked.clear();
    w.chooseTab("&Pr. aktivitet");
    // The activity's text is read as soon as the number is typed, before anything is printed.
    w.type(bound(w, RAP.Artnr), "10");
    EXPECT_EQ(RAP.ARTBESKRIVELSE.clip(), "Revisjon");
    w.press("&Skriv");
    r.settle();
    EXPECT_EQ(asked, std::vector<std::string>{"RAPPRAKTIVITET"});
    w.close();
    r.settle();
}

TEST_F(RapActivityWindow, AStoredDefinitionAndLevel1) {
    const struct {
        // As for the assignments, a number without a tab, here 9, opens the first one.
        int stored, niva;
        const char* shown;
    } cases[] = {{2, 2, "Diverse"}, {1, 2, "&Pr. aktivitet"}, {9, 2, "&Pr. aktivitet"}, {2, 1, "Diverse"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " at level " + std::to_string(c.niva));
        RAP.NIVA = static_cast<int16_t>(c.niva);
        // With this list restored, the choice of which activities must be hidden from the start,
        // without the user touching the list.
        RAP.DIVRAP_ART = "A";
        RAP.Artnr = 10;
        RAP.ARTBESKRIVELSE = "stale";
        RAP.AnsattnrFra = 1;
        rv::ui::Robot r;
        r.start([&c] { startFamilyWindow(kActivityFamily, DefinitionStart{33, c.stored}); });
        auto w = r.window("Rapporter aktivitet");
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(selectedTab(w), c.shown);
        EXPECT_EQ(RAP.DIVRAP_ART.clip(), "A");
        EXPECT_TRUE(bound(w, RAP.PASSIV_ART)->hidden());
        EXPECT_EQ(RAP.ARTBESKRIVELSE.clip(), "Revisjon");
        // Level 1 replaces the restored 1 with the own number 12; level 2 keeps what the
        // definition holds.
        EXPECT_EQ(static_cast<long>(RAP.AnsattnrFra), c.niva == 1 ? 12 : 1);
        EXPECT_EQ(enabled(bound(w, RAP.AnsattnrTil)), c.niva != 1);
        if (c.niva == 1) {
            EXPECT_EQ(static_cast<long>(runSelection().AnsattnrTil), 12);
        }
        w.close();
        r.settle();
    }
}

}  // namespace
}  // namespace assignment_window
}  // namespace rvrap
