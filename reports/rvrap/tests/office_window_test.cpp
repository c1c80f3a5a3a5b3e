// The office totals' window through the headless backend: its five tabs and opening rules, the
// date box, the main-group lists with "(alle)", the lookups of assignments and activity areas, each
// print step's dispatch row (the builders and reports not yet in this build told as not
// available), a stored definition per tab, level 1 and the frame's item.

#include "reports/rvrap/office/office_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "data/integrity/by_name.h"
#include "reports/rvrap/frame/frame.h"
#include "reports/rvrap/frame/start.h"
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
using testing::lookupButton;
using testing::shownHere;
namespace button = rv::ui::button;

std::vector<std::string> officeCalls;  // the stand-ins called, in order
long officeAssignment = 0;        // the assignment browse's choice; 0 cancels
// The area browse's choice, read like the assignment's: 0 cancels.
int officeArea = 0;

// Answers as a browse does: the chosen record in OPP and 1 in GlobalResponse. A cancel leaves 2
// there and 77 in OPP, so a caller that copied the number without looking at the response would
// show 77 in the field and fail the case that expects 99999999999.
void officeAssignmentBrowse() {
    officeCalls.push_back("RAPOPDVALG");
    OPP.OPPDRAGNR = rv::Dec(officeAssignment == 0 ? 77 : officeAssignment);
    GlobalResponse = officeAssignment == 0 ? 2 : 1;
}
// The same contract for activity areas, through BRU.BRNR. The number is narrowed to a byte, so a
// case must choose an area below 256.
void officeAreaBrowse() {
    officeCalls.push_back("RAPBRUVALG");
    BRU.BRNR = static_cast<uint8_t>(officeArea == 0 ? 77 : officeArea);
    GlobalResponse = officeArea == 0 ? 2 : 1;
}

// Defines a function that only records its name. The suffix keeps the function apart from a real
// report of that name, while #NAME records the name without it, so expected call lists read as the
// registered names do.
#define RAP_STAND_IN(NAME) \
    void NAME##_standIn() { officeCalls.push_back(#NAME); }
// The fixture registers the first four for every test. The two DANN_ builders are registered only
// by the dispatch test, since a missing builder is one of its cases.
RAP_STAND_IN(RAPKONTORTRANS)
RAP_STAND_IN(RAPKONTORAKTIVITET)
RAP_STAND_IN(RAPKONTORAKTOMRADE)
RAP_STAND_IN(RAPMOTPARTER)
RAP_STAND_IN(DANN_HJPRAPP2)
RAP_STAND_IN(DANN_FAKTGRAD)
#undef RAP_STAND_IN

// The reports the builders hand their tables to, as stand-ins.
constexpr const char* kBuiltReports[] = {"RAPFORDELTPERSON", "RAPFORDELTPERSONSUM", "RAPFORDELTANSVARLIG", "RAPFORDELTANSVARLIGSUM",
                                         "RAPFORDELTGRUPPEPERSON", "RAPFORDELTGRUPPEANSVARLIG", "RAPFAKTGRADSPES", "RAPFAKTGRAD"};

// Opens the window on a small office with the reports and lookups replaced by recorders, so a test
// can see which procedure a button reached without printing anything. The selection RAP is global:
// a test changes it before the start to prepare an opening and reads it afterwards as the window's
// result.
class RapOfficeWindow : public ::testing::Test {
protected:
    RapOfficeWindow() {
        registerProcedures();
        rv::registerProcedure("RAPOPDVALG", officeAssignmentBrowse);
        rv::registerProcedure("RAPBRUVALG", officeAreaBrowse);
        rv::registerProcedure("RAPKONTORTRANS", RAPKONTORTRANS_standIn);
        rv::registerProcedure("RAPKONTORAKTIVITET", RAPKONTORAKTIVITET_standIn);
        rv::registerProcedure("RAPKONTORAKTOMRADE", RAPKONTORAKTOMRADE_standIn);
        rv::registerProcedure("RAPMOTPARTER", RAPMOTPARTER_standIn);
        officeCalls.clear();
        officeAssignment = 0;
        officeArea = 0;
        // Employee 12 is also the user (BRUKERNR below), the number that both ends of the person
        // range must take at level 1.
        addRow(ANSKART, [] {
            ANS.ANSATTNR = 12;
            ANS.ANSATTNAVN = "Kari Nordmann";
        });
        // The only assignment in the register: a typed 300 is accepted as it stands, while 555
        // opens the browse.
        addRow(OPPDRAG, [] { OPP.OPPDRAGNR = rv::Dec(300); });
        // Added with 2 before 1, so a list showing Tvister first must have sorted by number and
        // not kept the order of entry.
        for (auto [n, text] : {std::pair{2, "Kontrakter"}, std::pair{1, "Tvister"}})
            addRow(OPDHGRP, [&] {
                HGR.HGRPNR = rv::Dec(n);
                HGR.HGRPTEKST = text;
            });
        // A fixed day instead of the clock: the expected year 2026 in the date box test comes from
        // here.
        RAP = startValues(rv::makeDate(20, 6, 2026));
        // The firm's words for customer and assignment. The window builds its texts from them, as
        // in "Klient:", "Spes.pr Sak ?" and the third tab's caption.
        RAP.BEKUNDE = "Klient";
        RAP.BEOPPDRAG = "Sak";
        RAP.BRUKERNR = 12;
        // Level 2 leaves the person range open; the tests of level 1 set NIVA themselves.
        RAP.NIVA = 2;
    }
    ~RapOfficeWindow() override {
        rv::unregisterProcedure("DANN_HJPRAPP2");
        rv::unregisterProcedure("DANN_FAKTGRAD");
    }
    Office office;
};

TEST_F(RapOfficeWindow, OpensWithItsFiveTabsAndTheFirmsWords) {
    // Three values that differ from those of a fresh open, so the checks below prove that opening
    // resets them: "A" to "F", the box from 1 to 0 and the group from 2 to 0.
    RAP.TYPE_BELOP = "A";
    RAP.FILTER_VALG = 1;
    RAP.HOVEDGRUPPENR = rv::Dec(2);
    rv::ui::Robot r;
    r.start(RAPKONTORWIN);
    auto w = r.window("Rapporter totalt for kontoret");
    ASSERT_TRUE(w.ok()) << r.lastError();
    std::vector<std::string> captions;
    for (Control* t : testing::tabsOf(w)) captions.push_back(t->text());
    EXPECT_EQ(captions, (std::vector<std::string>{"&Transaksjoner", "Aktivitet pr. person", "Aktivitet pr h.gr. Sak", "Konflikter", "Fakt.grad"}));
    EXPECT_EQ(RAP.FILTER_VALG, 0);
    EXPECT_EQ(RAP.TYPE_BELOP.clip(), "F");  // a fresh open
    EXPECT_TRUE(RAP.HOVEDGRUPPENR.value().isZero());
    EXPECT_FALSE(w.enabled("Beløpstype"));  // KOLONNE "T"
    EXPECT_NE(w.find("Klient:"), nullptr);
    EXPECT_NE(w.find("Sak:"), nullptr);
    EXPECT_NE(w.find("Hovedgruppe Sak:"), nullptr);
    EXPECT_NE(w.find("Spes.pr Sak ?"), nullptr);
    EXPECT_NE(w.find("Ansvarlg"), nullptr);
    EXPECT_EQ(w.find("&Lagre")->tip(), "Lagrer aktuelt rapportoppsett i en egen liste");
    EXPECT_EQ(w.find("&Skriv")->tip(), "Start utskrift");
    // The box was ticked before the start, but opening cleared it, so the date entries must be
    // hidden as well.
    EXPECT_FALSE(shownHere(bound(w, RAP.DatoFra, 1, std::optional{ControlKind::Entry})));
    {
        // Window state is read under the runtime lock. The block gives the lock back before the
        // robot acts on the window again.
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(w.get()->focus(), bound(w, RAP.Aar));
    }
    // The amount type is open only for a column choice that uses it. Going back to "Timer/beløp"
    // disables the list again but keeps the "A" chosen meanwhile.
    w.choose(w.find("Kolonner"), "Beløp/bidrag");
    EXPECT_TRUE(w.enabled("Beløpstype"));
    w.choose(w.find("Beløpstype"), "Faktb./ikke fakturerbart");
    w.choose(w.find("Kolonner"), "Timer/beløp");
    EXPECT_FALSE(w.enabled("Beløpstype"));
    EXPECT_EQ(RAP.TYPE_BELOP.clip(), "A");
    w.close();
    r.settle();
}

// The main-group lists: "(alle)" first and shown while no group is chosen, the groups in number
// order; a chosen group can be undone through "(alle)"; both lists show the same choice.
TEST_F(RapOfficeWindow, TheMainGroupListsStartWithAll) {
    rv::ui::Robot r;
    r.start(RAPKONTORWIN);
    auto w = r.window("Rapporter totalt for kontoret");
    ASSERT_TRUE(w.ok());
    // Both lists are bound to the same field, so the number tells them apart: the first match is
    // on tab 1, the second on tab 2. The kind limits the search to drop lists.
    Control* first = bound(w, RAP.HOVEDGRUPPENR, 1, std::optional{ControlKind::DropList});
    Control* second = bound(w, RAP.HOVEDGRUPPENR, 2, std::optional{ControlKind::DropList});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each row reads as text=number. "(alle)" carries 0, the value the field has while no group is
    // chosen.
    EXPECT_EQ(testing::dropRows(first), (std::vector<std::string>{"(alle)=0", "Tvister=1", "Kontrakter=2"}));
    {
        rv::RuntimeLock::Hold lock;
        // rows() counts from 0, so index 1 is the row after "(alle)". chooseRow below counts from
        // 1, where row 3 is Kontrakter, group 2.
        EXPECT_EQ(static_cast<rv::ui::DropList*>(second)->rows()[1].columns, (std::vector<std::string>{"Tvister", "1"}));
    }
    EXPECT_EQ(testing::shownText(first), "(alle)");
    w.chooseRow(first, 3);
    EXPECT_EQ(RAP.HOVEDGRUPPENR.value(), rv::Dec(2));
    w.chooseTab("Aktivitet pr. person");
    EXPECT_EQ(testing::shownText(second), "Kontrakter");
    // Row 1 is "(alle)": choosing it on the second tab writes 0 to the shared field, and the first
    // tab's list must follow.
    w.chooseRow(second, 1);
    EXPECT_TRUE(RAP.HOVEDGRUPPENR.value().isZero());
    EXPECT_EQ(testing::shownText(first), "(alle)");
    w.close();
    r.settle();
}

// Ticking sets PeriodeTil 999 at once and shows the dates; a date sets Aar/AarTil and the periods;
// unticking clears both dates.
TEST_F(RapOfficeWindow, TheDateBox) {
    // Starts at 6, so the 999 expected after the tick can only come from the tick itself.
    RAP.PeriodeTil = 6;
    rv::ui::Robot r;
    r.start(RAPKONTORWIN);
    auto w = r.window("Rapporter totalt for kontoret");
    ASSERT_TRUE(w.ok());
    w.tick(bound(w, RAP.FILTER_VALG, 1, std::optional{ControlKind::Check}), true);
    EXPECT_EQ(static_cast<long>(RAP.PeriodeTil), 999);
    EXPECT_TRUE(shownHere(bound(w, RAP.DatoFra, 1, std::optional{ControlKind::Entry})));
    EXPECT_FALSE(shownHere(bound(w, RAP.Aar)));
    EXPECT_FALSE(shownHere(bound(w, RAP.PeriodeFra)));
    // The month becomes the period: 15.06.2004 gives year 2004 and period 6, and 20.03.2005 below
    // gives 2005 and 3. The last period may be lower than the first, because the span crosses a
    // year end.
    w.type(bound(w, RAP.DatoFra, 1, std::optional{ControlKind::Entry}), "15.06.2004");
    EXPECT_EQ(static_cast<long>(RAP.Aar), 2004);
    EXPECT_EQ(static_cast<long>(RAP.AarFra), 2026);  // the office's range starts at Aar
    EXPECT_EQ(static_cast<long>(RAP.PeriodeFra), 6);
    w.type(bound(w, RAP.DatoTil), "20.03.2005");
    EXPECT_EQ(static_cast<long>(RAP.AarTil), 2005);
    EXPECT_EQ(static_cast<long>(RAP.PeriodeTil), 3);
    w.tick(bound(w, RAP.FILTER_VALG, 1, std::optional{ControlKind::Check}), false);
    EXPECT_EQ(static_cast<long>(RAP.DatoFra), 0);
    EXPECT_EQ(static_cast<long>(RAP.DatoTil), 0);
    EXPECT_TRUE(shownHere(bound(w, RAP.Aar)));
    w.close();
    r.settle();
}

// The lookups of tab 1's assignments and activity areas and the register check of a typed
// assignment; a "to" below its "from" after the lookup is told; tab 2's persons are taken as typed.
TEST_F(RapOfficeWindow, LookupsAndRegisterChecks) {
    const struct Case {
        const char* what;
        int button;  // a "..." of tab 1 (5 first assignment, 6 last, 7 first area, 8 last), or 0: type
        long assignment;
        int area;
        const char* typed;
        // The assignment range expected afterwards. 99999999999 is the upper end left untouched,
        // and it needs a 64-bit long.
        long wantFra, wantTil;
        int wantAreaTil;
        const char* told;
        const char* browse;
    } cases[] = {
        {"a chosen last assignment", 6, 400, 0, "", 200, 400, 999, "", "RAPOPDVALG"},
        {"a last assignment below the first", 6, 100, 0, "", 200, 100, 999, "Ulogisk valg av fra-til verdier ! ", "RAPOPDVALG"},
        {"a cancelled assignment copies nothing", 6, 0, 0, "", 200, 99999999999, 999, "", "RAPOPDVALG"},
        {"a last area below the first", 8, 0, 1, "", 200, 99999999999, 1, "Ulogisk valg av fra-til verdier ! ", "RAPBRUVALG"},
        {"a chosen last area", 8, 0, 7, "", 200, 99999999999, 7, "", "RAPBRUVALG"},
        {"a typed assignment that exists", 0, 0, 0, "300", 300, 99999999999, 999, "", ""},
        {"a typed assignment no record has, chosen", 0, 400, 0, "555", 400, 99999999999, 999, "", "RAPOPDVALG"},
        {"a typed assignment no record has, cancelled", 0, 0, 0, "555", 555, 99999999999, 999, "", "RAPOPDVALG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh selection for each case, with lower ends that make the choices fall on either
        // side: assignment 100 is below 200 and area 1 below 5, so both are told, while 400 and 7
        // pass. A value that is told still stays in its field.
        RAP = startValues(rv::makeDate(20, 6, 2026));
        RAP.NIVA = 2;
        RAP.OppdragnrFra = rv::Dec(200);
        RAP.SumlinjenrFra = 5;
        officeAssignment = c.assignment;
        officeArea = c.area;
        officeCalls.clear();
        rv::ui::Robot r;
        r.start(RAPKONTORWIN);
        auto w = r.window("Rapporter totalt for kontoret");
        ASSERT_TRUE(w.ok());
        // A button goes straight to the browse. Typing goes through the register check first,
        // which opens the browse only for an unknown number: 555 becomes 400 when that is chosen
        // and stays 555 on a cancel.
        if (c.button) w.press(lookupButton(w, c.button));
        else w.type(bound(w, RAP.OppdragnrFra), c.typed);
        // The message has to be answered before the window can settle. The robot is new in each
        // case, so exactly one beep belongs to this message.
        if (*c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            EXPECT_EQ(m.caption(), "MERK");
            m.answer(button::Ok);
            EXPECT_EQ(r.backend().beeps(), 1);
        }
        r.settle();
        EXPECT_EQ(RAP.OppdragnrFra.value(), rv::Dec(c.wantFra));
        EXPECT_EQ(RAP.OppdragnrTil.value(), rv::Dec(c.wantTil));
        EXPECT_EQ(static_cast<long>(RAP.SumlinjenrTil), c.wantAreaTil);
        EXPECT_EQ(officeCalls, *c.browse ? std::vector<std::string>{c.browse} : std::vector<std::string>{});
        // After the message the focus is on the upper end that was just filled. Only buttons 6 and
        // 8 have a message here, so anything but 6 means the area.
        if (*c.told) {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(w.get()->focus(), c.button == 6 ? bound(w, RAP.OppdragnrTil) : bound(w, RAP.SumlinjenrTil));
        }
        w.close();
        r.settle();
    }
    // Tab 2's persons have no register check.
    officeCalls.clear();
    rv::ui::Robot r;
    r.start(RAPKONTORWIN);
    auto w = r.window("Rapporter totalt for kontoret");
    w.chooseTab("Aktivitet pr. person");
    // The second entry bound to this field is the one on tab 2. No employee 55 exists, yet the
    // number must stand and no browse be called.
    w.type(bound(w, RAP.AnsattnrFra, 2), "55");
    r.settle();
    EXPECT_EQ(static_cast<long>(RAP.AnsattnrFra), 55);
    EXPECT_TRUE(officeCalls.empty());
    w.close();
    r.settle();
}

// Each tab's print: the option codes pick the report by name; a code of no row runs nothing; the
// builders and reports this build does not have yet are told once, a missing builder runs no report.
TEST_F(RapOfficeWindow, EachDispatchRow) {
    const struct Case {
        const char* tab;
        // Tab 1 is driven by the level. On tab 2 the other two combine: "Ansvarlig" with "J" runs
        // RAPFORDELTANSVARLIG after the builder, and with "N" RAPFORDELTANSVARLIGSUM. "Annen"
        // matches no row, so the builder runs alone.
        const char *level, *fordelt, *neiJa;
        bool builder;     // the builders there (stand-ins)
        std::vector<std::string> runs;  // the stand-ins called, in order
        const char* told;  // "" none; else the name that is not available
    } cases[] = {
        {"&Transaksjoner", "T", "Person", "N", false, {"RAPKONTORTRANS"}, ""},
        {"&Transaksjoner", "A", "Person", "N", false, {"RAPKONTORAKTIVITET"}, ""},
        {"&Transaksjoner", "S", "Person", "N", false, {"RAPKONTORAKTOMRADE"}, ""},
        {"&Transaksjoner", "X", "Person", "N", false, {}, ""},
        {"Aktivitet pr. person", "T", "Person", "J", false, {}, "DANN_HJPRAPP2"},
        {"Aktivitet pr. person", "T", "Person", "J", true, {"DANN_HJPRAPP2", "RAPFORDELTPERSON"}, ""},
        {"Aktivitet pr. person", "T", "Person", "N", true, {"DANN_HJPRAPP2", "RAPFORDELTPERSONSUM"}, ""},
        {"Aktivitet pr. person", "T", "Ansvarlig", "J", true, {"DANN_HJPRAPP2", "RAPFORDELTANSVARLIG"}, ""},
        {"Aktivitet pr. person", "T", "Ansvarlig", "N", true, {"DANN_HJPRAPP2", "RAPFORDELTANSVARLIGSUM"}, ""},
        {"Aktivitet pr. person", "T", "Annen", "N", true, {"DANN_HJPRAPP2"}, ""},
        {"Aktivitet pr h.gr. Sak", "T", "Person", "N", true, {"DANN_HJPRAPP2", "RAPFORDELTGRUPPEPERSON"}, ""},
        {"Aktivitet pr h.gr. Sak", "T", "Ansvarlig", "N", true, {"DANN_HJPRAPP2", "RAPFORDELTGRUPPEANSVARLIG"}, ""},
        {"Aktivitet pr h.gr. Sak", "T", "Person", "N", false, {}, "DANN_HJPRAPP2"},
        {"Konflikter", "T", "Person", "N", false, {"RAPMOTPARTER"}, ""},
        {"Fakt.grad", "T", "Person", "J", false, {}, "DANN_FAKTGRAD"},
    };
    // Registered for all cases, also those without a builder. An empty call list there shows that
    // the report was held back, not that it could not be found. The lambda copies the pointer to a
    // string literal, so it stays valid after this loop.
    for (const char* report : kBuiltReports) rv::registerProcedure(report, [report] { officeCalls.push_back(report); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.level + c.fordelt + c.neiJa + (c.builder ? " built" : ""));
        // Set both ways in every case, because a registration carries over from the case before:
        // the last row expects no builder after rows that had one.
        if (c.builder) {
            rv::registerProcedure("DANN_HJPRAPP2", DANN_HJPRAPP2_standIn);
            rv::registerProcedure("DANN_FAKTGRAD", DANN_FAKTGRAD_standIn);
        } else {
            rv::unregisterProcedure("DANN_HJPRAPP2");
            rv::unregisterProcedure("DANN_FAKTGRAD");
        }
        officeCalls.clear();
        rv::ui::Robot r;
        r.start(RAPKONTORWIN);
        auto w = r.window("Rapporter totalt for kontoret");
        ASSERT_TRUE(w.ok());
        w.chooseTab(c.tab);
        // Set once the window is open and on its tab, so nothing the opening does to the selection
        // can change the options under test.
        RAP.UTSKRIFTSNIVAA = c.level;
        RAP.FORDELT = c.fordelt;
        RAP.NEI_JA = c.neiJa;
        w.press("&Skriv");
        if (*c.told) {
            // The text compared is the general one; the name in the case only decides that a
            // message is due and labels a failure.
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok()) << c.told;
            EXPECT_EQ(m.text(), rvint::kNotAvailable);
            m.answer(button::Ok);
        }
        r.settle();
        // A second message would still be waiting here, so this is the check that it is told once.
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(officeCalls, c.runs);
        w.close();
        r.settle();
    }
}

// A stored definition opened on each tab number (any other number the first), its main group
// and TYPE_BELOP kept and the group shown; at level 1 the person controls of tabs 1, 2 and 5
// disabled and tab 3 too (a definition stored on it opens on the first), the range the user's own.
TEST_F(RapOfficeWindow, AStoredDefinitionOpensOnItsTabAndLevelOne) {
    const char* names[] = {"&Transaksjoner", "Aktivitet pr. person", "Aktivitet pr h.gr. Sak", "Konflikter", "Fakt.grad"};
    const struct Case {
        // The stored tab number counts from 1 and 0 means no definition: 2 opens names[1], 9 falls
        // back to names[0], and so does 3 at level 1, where that tab is disabled.
        int stored, niva;
        const char* shown;
    } cases[] = {{1, 2, names[0]}, {2, 2, names[1]}, {3, 2, names[2]}, {4, 2, names[3]}, {5, 2, names[4]}, {9, 2, names[0]}, {0, 1, names[0]}, {3, 1, names[0]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " at level " + std::to_string(c.niva));
        RAP.NIVA = static_cast<int16_t>(c.niva);
        // Set before the start: a definition must keep the group and the "A" that a fresh open
        // resets. The range 3 to 40 makes the change to 12 at level 1 visible.
        RAP.HOVEDGRUPPENR = rv::Dec(1);
        RAP.TYPE_BELOP = "A";
        RAP.AnsattnrFra = 3;
        RAP.AnsattnrTil = 40;
        rv::ui::Robot r;
        // Captures the case by reference, which holds because the window is closed before the loop
        // moves on.
        r.start([&c] {
            if (c.stored) startFamilyWindow(kOfficeFamily, DefinitionStart{33, c.stored});
            else startFamilyWindow(kOfficeFamily, DefinitionStart{});
        });
        auto w = r.window("Rapporter totalt for kontoret");
        ASSERT_TRUE(w.ok()) << r.lastError();
        {
            rv::RuntimeLock::Hold lock;
            auto* sheet = static_cast<rv::ui::Sheet*>(w.findKind(ControlKind::Sheet));
            // selected() counts from 1 and the children from 0, hence the subtraction.
            EXPECT_EQ(sheet->children()[static_cast<size_t>(sheet->selected() - 1)]->text(), c.shown);
        }
        if (c.stored) {
            EXPECT_EQ(RAP.TYPE_BELOP.clip(), "A");
            EXPECT_EQ(testing::shownText(bound(w, RAP.HOVEDGRUPPENR, 1, std::optional{ControlKind::DropList})), "Tvister");
        }
        if (c.niva == 1) {
            EXPECT_EQ(static_cast<long>(RAP.AnsattnrFra), 12);
            EXPECT_EQ(static_cast<long>(RAP.AnsattnrTil), 12);
            // Counts the entries bound to the field, not the tabs: tab 4 has none, so the fourth
            // entry is the one on tab 5.
            for (int tab : {1, 2, 3, 4}) {
                EXPECT_FALSE(enabled(bound(w, RAP.AnsattnrFra, tab))) << tab;  // tabs 1, 2, 3 and 5
            }
            for (int button : {1, 2, 9, 10}) {
                EXPECT_FALSE(enabled(lookupButton(w, button))) << button;  // the person lookups of tabs 1 and 2
            }
            EXPECT_FALSE(enabled(testing::tabsOf(w)[2]));
            EXPECT_TRUE(enabled(testing::tabsOf(w)[1]));
            // Level 1 narrows the persons only; the customer range stays open to the user.
            EXPECT_TRUE(enabled(bound(w, RAP.KundenrFra)));
        } else {
            EXPECT_TRUE(enabled(bound(w, RAP.AnsattnrFra)));
            EXPECT_TRUE(enabled(testing::tabsOf(w)[2]));
        }
        w.close();
        r.settle();
    }
}

// The frame's "&Totalt..." and "&Dokument..." open the two windows.
TEST_F(RapOfficeWindow, TheFramesItemsOpenThem) {
    // The login record and the grant must be in place before RAPMAIN starts. Both use 12, the
    // fixture's employee.
    rvframe::addLoginRecord(12, "", "");
    setStartGrant({12, false, 2});
    rv::ui::Robot r;
    r.start(RAPMAIN);
    auto frame = r.window("Rapporter Revikon");
    ASSERT_TRUE(frame.ok()) << r.lastError();
    for (auto [item, title] : {std::pair{"Fil|Utskrifter|Totalt...", "Rapporter totalt for kontoret"},
                               std::pair{"Fil|Utskrifter|Dokument...", "Rapporter dokumenter"}}) {
        // One frame serves both items, so each window is closed and settled before the next item
        // is chosen, and the frame itself goes last.
        frame.menu(item);
        auto w = r.window(title);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.close();
        r.settle();
    }
    frame.close();
    r.settle();
}

}  // namespace
}  // namespace rvrap
