// The pick windows of the invoice basis: the pick lists built by ">", a row dragged across, "<",
// "<<", ">>" and the range and type picks (customer 99999 and inactive rows never picked
// automatically), the overwrite warning's Cancel changing nothing, what a second opening keeps, the
// pick-row forms, and the check prints read back from their PDF with the print options on and off.

#include "invoicing/basis/pick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "invoicing/basis/basis_report.h"
#include "invoicing/records/work_tables.h"
#include "invoicing/tests/fakt_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/report/qt_app.h"
#include "runtime/report/render.h"
#include "runtime/report/tests/pdf_text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/record_toolbar.h"

namespace rvfakt {
namespace {

using namespace rvdb;
using namespace testing;
using rv::Dec;
using rv::ui::ControlKind;
using rvframe::testing::addRow;
using rvframe::testing::records;

// Drives the pick windows by assignment (TBL_IMPHJP) and by customer (TBL_HJPIMPKUN) through a
// Robot and compares the lists on screen with the rows stored in Imphjp and Hjpimpkun. The fixture
// stores one small set of assignments, customers and groups before each test, and the expected
// numbers come from that set. Starting choices pass through the globals PICK, FAKT and GLOP, so
// they are set before a window starts. After a press that starts a run, finishRuns must come
// before the tables are read. The print tests open no window: they feed BasisReport themselves and
// search the text of its PDF.
Dec decPick(const char* s) { return *Dec::parse(s); }

class Pick : public ::testing::Test {
protected:
    Pick() {
        // PICK is a global that outlives a test, and the windows keep some of its choices from one
        // opening to the next, so without this a test would start with the choices of the one
        // before.
        PICK = {};
        FAKT.FaktPersonTxt = "12";
        FAKT.FaktPersonNr = "12";
        FAKT.FIRMA = "Revisjon AS";
        // The work tables go by person number, the same 12 as in FAKT, and are named before a test
        // adds pick rows to them.
        nameWorkTables("12");
        // Assignments: 70 and 75 the person's own, 71 another's, 72 of customer 99999, 73 not active;
        // 70 and 71 in main group 1, 75 in group 2.
        const struct {
            long nr, customer, owner;
            const char* status;
            // 72 differs from 70 only in its customer, 73 only in its status and 75 only in its
            // group, so a wrong list points to the rule that failed.
            int group;
        } assignments[] = {{70, 7, 12, "A", 1}, {71, 8, 13, "A", 1}, {72, 99999, 12, "A", 1}, {73, 7, 12, "P", 1}, {75, 7, 12, "A", 2}};
        for (const auto& a : assignments)
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = a.nr;
                OPP.OPPDRKND = a.customer;
                OPP.OPPANSVAR = a.owner;
                OPP.OPPSTATUS = a.status;
                OPP.OPPHGRPNR = a.group;
                OPP.OPPKORT = "K" + std::to_string(a.nr);
                OPP.OPPDRAGTXT = "Oppdrag " + std::to_string(a.nr);
            });
        // Customers: 7 and 150 the person's active ones, 8 another's, 160 not active, 99999 the office.
        const struct {
            long nr, owner;
            // 160 differs from 150 only in its category. The numbers are of unequal length, so a
            // list sorted as text would put 150 before 7 and fail the expected orders.
            const char* category;
        } customers[] = {{7, 12, "A"}, {8, 13, "A"}, {150, 12, "A"}, {160, 12, "P"}, {99999, 12, "A"}};
        for (const auto& c : customers)
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = c.nr;
                KUN.KUNANSVAR = c.owner;
                KUN.KUNKATEGORI = c.category;
                KUN.KUNDENAVN = "Kunde " + std::to_string(c.nr);
                KUN.KUNDESORT = "S" + std::to_string(c.nr);
            });
        for (int g : {1, 2})
            addRow(OPDHGRP, [&] {
                HGR.HGRPNR = g;
                HGR.HGRPTEKST = "Gruppe " + std::to_string(g);
            });
    }

    // Reads the stored rows through Oppdrag_Key, so a test sees what the window saved and not just
    // what its right list shows.
    static std::vector<long> picked() {
        return records<long>(Imphjp, Imphjp_Fields::Oppdrag_Key, [] { return static_cast<long>(Dec(IMP.OPPDRAGNR).toInt()); });
    }
    // Comes in the order of Key_Nr, not in that of the window's list, so the test of the picking
    // order reads the list's cells instead.
    static std::vector<long> pickedCustomers() {
        return records<long>(Hjpimpkun, Hjpimpkun_Fields::Key_Nr, [] { return static_cast<long>(HJP4.KUNDENR); });
    }
    // Lets a progress window the last action opened run to its end.
    static void finishRuns(rv::ui::Robot& r) {
        // Returns at once when no progress window is open, so it may follow any press. The clock
        // moves by 10 at most 200 times, so a run that never ends becomes a failure and not a
        // hang.
        for (int i = 0; i < 200; ++i) {
            const auto open = r.openWindows();
            if (std::find(open.begin(), open.end(), "Processing Records") == open.end()) return;
            r.advanceClock(10);
        }
        ADD_FAILURE() << "the progress window stays";
    }
    // The message the last action showed: its text, answered with `button`.
    static std::string told(rv::ui::Robot& r, int button = rv::ui::button::Ok) {
        // When no message comes within the wait the result is "(none)", so the caller's comparison
        // fails with a readable text.
        auto m = r.nextMessage(std::chrono::milliseconds(500));
        if (!m.ok()) return "(none)";
        // Caption and text are joined by a colon and one blank. Two blanks after the colon in an
        // expected message therefore mean that the text itself begins with a blank.
        const std::string text = m.caption() + ": " + m.text();
        m.answer(button);
        r.settle();
        return text;
    }

    // As a member it is constructed before the body of the constructor, which already adds rows to
    // the tables.
    FaktOffice office;
};

TEST_F(Pick, ByAssignmentTheButtonsAndADragFillThePickList) {
    rv::ui::Robot r;
    r.start(TBL_IMPHJP);
    auto w = r.window("Import fra Timeregistrering");
    ASSERT_TRUE(w.ok());
    // Controls of one kind are counted from 1: list 1 is the left one with what can be picked,
    // list 2 the right one with what is picked.
    rv::ui::Control* left = w.findKind(ControlKind::List, 1);
    rv::ui::Control* right = w.findKind(ControlKind::List, 2);
    // "Pålogget": the person's active assignments, customer 99999's among them.
    EXPECT_EQ(w.cells(left, 0), (std::vector<std::string>{"70", "72", "75"}));
    w.chooseRow(left, 1).press(">");
    EXPECT_EQ(w.cells(right, 0), std::vector<std::string>{"70"});
    // Row 1 of the left list is still chosen, so this tries to pick 70 a second time. The refusal
    // must leave a single 70, which the cells after the next drag confirm.
    w.press(">");
    EXPECT_EQ(told(r), "MERK!: Oppdraget ligger allerede til fakturering !");
    w.drop(left, 1, right);
    // Looked at first, so that a drag the Robot could not carry out is not mistaken for the
    // window's refusal of a duplicate.
    EXPECT_EQ(r.lastError(), "");
    EXPECT_EQ(told(r), "MERK!:  Oppdraget ligger allerede til fakturering !");
    w.drop(left, 2, right);  // by hand even customer 99999's
    EXPECT_EQ(w.cells(right, 0), (std::vector<std::string>{"70", "72"}));
    EXPECT_EQ(picked(), (std::vector<long>{70, 72}));
    // "<" takes out the row chosen in the right list, here 70, and "<<" then takes out the rest.
    w.chooseRow(right, 1).press("<");
    EXPECT_EQ(picked(), std::vector<long>{72});
    w.press("<<");
    EXPECT_TRUE(picked().empty());

    // ">>": every active one of the owner choice, never customer 99999's.
    w.press(">>");
    finishRuns(r);
    // 72 is in the left list but belongs to customer 99999, and 73 is not active, so of the
    // person's own four assignments 70 and 75 remain.
    EXPECT_EQ(picked(), (std::vector<long>{70, 75}));
    w.choose(w.find(PICK.FILTER_EGNE), "Alle");
    EXPECT_EQ(w.cells(left, 0), (std::vector<std::string>{"70", "71", "72", "75"}));
    // Pressed while 70 and 75 are already picked: 71 joins them, and neither of the two appears
    // twice.
    w.press(">>");
    finishRuns(r);
    EXPECT_EQ(picked(), (std::vector<long>{70, 71, 75}));

    // "&Fra-Til" replaces the list with the range; "&En type" with the group, and ">>" then keeps
    // to the group.
    w.press("&Fra-Til");
    auto range = r.window("Velg fra-til");
    ASSERT_TRUE(range.ok());
    // 71, 72 and 73 lie within 71 to 74, but 72 is customer 99999's and 73 is not active. 70 and
    // 75 were picked before and are outside the range, so their absence shows that the list was
    // replaced.
    range.type(PICK.FraOppdrag, "71").type(PICK.TilOppdrag, "74").press("OK");
    finishRuns(r);
    EXPECT_EQ(picked(), std::vector<long>{71});
    w.press("&En type");
    auto type = r.window("Velg type");
    ASSERT_TRUE(type.ok());
    // The list opens on group 2 before anything is chosen in it; the next line still chooses its
    // second row explicitly.
    EXPECT_EQ(type.shown(type.findKind(ControlKind::DropList)), "Gruppe 2");
    type.chooseRow(type.findKind(ControlKind::DropList), 2).press("OK");
    finishRuns(r);
    EXPECT_EQ(picked(), std::vector<long>{75});
    // The owner choice is still "Alle", which gave 70, 71 and 75 before the type was chosen. Now
    // the group leaves 75 alone.
    w.press(">>");
    finishRuns(r);
    EXPECT_EQ(picked(), std::vector<long>{75});
    w.press("Lukk");
    r.settle();
}

TEST_F(Pick, ByAssignmentStartWarnsOfDraftsAndCancelChangesNothing) {
    addRow(Imphjp, [] { IMP.OPPDRAGNR = 70; });
    // One stored draft is enough to bring up the warning when the run starts.
    addRow(HODEKART, [] { HOD.ORDRE = 9; });
    rv::ui::Robot r;
    r.start(TBL_IMPHJP);
    auto w = r.window("Import fra Timeregistrering");
    ASSERT_TRUE(w.ok());
    w.press("&Start");
    EXPECT_EQ(told(r, rv::ui::button::Cancel), "ADVARSEL!: Det finnes fakturakladder som blir overskrevet !");
    EXPECT_EQ(picked(), std::vector<long>{70});
    {
        // The table is opened just for the count, and the block ends that use before the window
        // works on.
        rvint::TableUse use{HODEKART};
        EXPECT_EQ(HODEKART.records(), 1);
    }
    // After Cancel the pick list still has its row, so the run can be started again from the same
    // window.
    EXPECT_TRUE(w.enabled("&Start"));
    w.press("&Start");
    EXPECT_EQ(told(r, rv::ui::button::Ok), "ADVARSEL!: Det finnes fakturakladder som blir overskrevet !");
    finishRuns(r);
    r.settle();
    // A run that goes through empties the pick list, and with nothing picked "&Start" and "Skriv
    // ut" are greyed below.
    EXPECT_TRUE(picked().empty());
    {
        rvint::TableUse use{HODEKART};
        EXPECT_EQ(HODEKART.records(), 0) << "assignment 70 has no work to invoice";
    }
    EXPECT_FALSE(w.enabled("&Start"));
    EXPECT_FALSE(w.enabled("Skriv ut"));
    w.press("Lukk");
    r.settle();
}

// With "Ta med akto?" "Nei" the run's status line tells how many picked assignments it left out for
// their on-account lines; with "Ja" none is left out.
TEST_F(Pick, ByAssignmentTheStatusLineTellsTheAssignmentsLeftOutForTheirOnAccountLines) {
    const struct {
        const char* onAccount;
        std::string said;
    } cases[] = {
        {"Nei", "Import ferdig: 0 fakturakladder, 0 linjer. 2 oppdrag med akonto er ikke tatt med"},
        {"Ja", "Import ferdig: 0 fakturakladder, 0 linjer"},
    };
    long id = 0;
    // 70 and 75 get an on-account line and 71 none, so of the three picked assignments the status
    // line must count two. None of them has work to invoice, hence 0 drafts and 0 lines in both
    // cases.
    for (long a : {70, 75})
        addRow(AKONTO, [&] {
            AKO.ID = ++id;
            AKO.OPPDRAG = a;
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onAccount);
        PICK.AKTOIMP = c.onAccount;
        // Picked anew for each case, since the run of the case before emptied the list.
        for (long a : {70, 71, 75}) addRow(Imphjp, [&] { IMP.OPPDRAGNR = a; });
        rv::ui::Robot r;
        r.start(TBL_IMPHJP);
        auto w = r.window("Import fra Timeregistrering");
        ASSERT_TRUE(w.ok());
        w.press("&Start");
        // No warning is answered first: the table of drafts is empty, and the first case leaves it
        // so with its 0 drafts.
        finishRuns(r);
        r.settle();
        EXPECT_TRUE(picked().empty());
        {
            // The status is read from the window object itself and not through the Robot, so the
            // test has to hold the runtime lock while it looks.
            rv::RuntimeLock::Hold gui;
            ASSERT_FALSE(w.get()->status().empty());
            EXPECT_EQ(w.get()->status()[0], c.said);
        }
        w.press("Lukk");
        r.settle();
    }
}

TEST_F(Pick, ASecondOpeningKeepsTheProgramsChoicesAndResetsTheRest) {
    // This and the next three are the choices an opening must leave alone; they are compared with
    // the same values below.
    PICK.AKTOIMP = "Ja";
    PICK.FILTER_EGNE = "Alle";
    PICK.OPPDATBEN = 1;
    PICK.VELG_BELOP = "";
    // From here on each value differs from the one expected after the opening, so a choice that
    // was not reset shows up.
    PICK.BRUKMERKNAD = "1";
    PICK.JN = "Ja";
    PICK.FORFAL = 80000;
    PICK.MERKETTEKST = "Gammel";
    PICK.PickMode = 1;
    FAKT.FILTER_TYPE = "U";
    rv::ui::Robot r;
    r.start(TBL_IMPHJP);
    auto w = r.window("Import fra Timeregistrering");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(PICK.AKTOIMP.clip(), "Ja");
    EXPECT_EQ(PICK.FILTER_EGNE.clip(), "Alle");
    EXPECT_EQ(PICK.OPPDATBEN, 1);
    // Empty means switched off here, and it must survive: an opening that took it for a choice not
    // yet made would turn the amounts on again.
    EXPECT_EQ(PICK.VELG_BELOP.clip(), "");
    EXPECT_EQ(PICK.BRUKMERKNAD.clip(), "");
    EXPECT_EQ(PICK.JN.clip(), "Nei");
    EXPECT_EQ(static_cast<long>(PICK.FORFAL), 0);
    // FORFAL follows JN: greyed while it is "Nei", open for typing once "Ja" is chosen.
    EXPECT_FALSE(w.enabled(PICK.FORFAL));
    EXPECT_EQ(PICK.MERKETTEKST.clip(), "");
    EXPECT_EQ(PICK.PickMode, 0);
    EXPECT_EQ(FAKT.FILTER_TYPE.clip(), "B");
    EXPECT_EQ(static_cast<long>(PICK.TILDATO), rv::today());
    w.choose(w.find(PICK.JN), "Ja");
    EXPECT_TRUE(w.enabled(PICK.FORFAL));
    // "&Merket" on a thread of its own: the pick window stays usable while it is open.
    w.press("&Merket");
    auto mark = r.window("Merket");
    ASSERT_TRUE(mark.ok());
    // Changed while "Merket" is still open. If that form blocked the pick window, the Robot could
    // not make this choice.
    w.choose(w.find(PICK.JN), "Nei");
    EXPECT_EQ(r.lastError(), "");
    mark.type(PICK.MERKETTEKST, "Ny merking").press("OK");
    r.settle();
    EXPECT_EQ(PICK.MERKETTEKST.clip(), "Ny merking");
    // The text typed in the form has to reach both PICK and the choices that pickChoice gathers.
    EXPECT_EQ(pickChoice(false).markText, "Ny merking");
    // Ticking BRUKMERKNAD takes the place of a typed text, so the button for typing one is greyed.
    w.tick(PICK.BRUKMERKNAD, true);
    EXPECT_FALSE(w.enabled("&Merket"));
    w.press("Lukk");
    r.settle();
}

TEST_F(Pick, OneSeriesPerEmployeeGreysTheOwnerChoiceAndTypingAndAutomaticDistributionTheTextChoice) {
    GLOP.F.ANSATTSERIE = "1";
    GLOP.F.BRUK_AUTFORD = "1";
    rv::ui::Robot r;
    // Both windows must follow the two settings; the text choice OPPVALG is looked at in the one
    // by customer.
    for (auto* procedure : {TBL_IMPHJP, TBL_HJPIMPKUN}) {
        r.start(procedure);
        auto w = r.window("Import fra Timeregistrering");
        ASSERT_TRUE(w.ok());
        EXPECT_FALSE(w.enabled(PICK.FILTER_EGNE));
        EXPECT_FALSE(w.enabled("&Legg til"));
        if (procedure == TBL_HJPIMPKUN) {
            EXPECT_FALSE(w.enabled(PICK.OPPVALG));
            EXPECT_EQ(PICK.OPPVALG.clip(), "Vare");
        }
        w.press("Lukk");
        r.settle();
    }
    // The fixture clears PICK but not GLOP, so the settings are put back here for the tests that
    // follow.
    GLOP.F.ANSATTSERIE = "";
    GLOP.F.BRUK_AUTFORD = "";
}

TEST_F(Pick, ByCustomerAutomaticPicksTakeOnlyActiveCustomersOfTheOwnerChoice) {
    rv::ui::Robot r;
    r.start(TBL_HJPIMPKUN);
    auto w = r.window("Import fra Timeregistrering");
    ASSERT_TRUE(w.ok());
    rv::ui::Control* left = w.findKind(ControlKind::List, 1);
    rv::ui::Control* right = w.findKind(ControlKind::List, 2);
    EXPECT_EQ(PICK.OPPVALG.clip(), "Vare");
    // The list shows the person's customers whatever their category; the automatic pick does not.
    w.chooseTab("Pr .nummer");
    EXPECT_EQ(w.cells(left, 0), (std::vector<std::string>{"7", "150", "160", "99999"}));
    // 160 is left out for its category and 99999 as the office's own customer, though both stand
    // in the list.
    w.press(">>");
    finishRuns(r);
    EXPECT_EQ(pickedCustomers(), (std::vector<long>{7, 150}));
    // Row 3 is 160. Picked by hand, a customer that is not active is accepted.
    w.chooseRow(left, 3).press(">");
    EXPECT_EQ(pickedCustomers(), (std::vector<long>{7, 150, 160}));
    w.drop(left, 1, right);
    EXPECT_EQ(told(r), "MERK!:  Denne ligger allerede til fakturering !");
    // "&Fra-Til": Avbryt leaves the list; OK replaces it with the range.
    w.press("&Fra-Til");
    auto range = r.window("Velg fra-til");
    ASSERT_TRUE(range.ok());
    // The upper limit starts at 999999, above every customer stored here, so untouched limits shut
    // none of them out at the top.
    EXPECT_EQ(static_cast<long>(PICK.TilKunde), 999999);
    range.press("Avbryt");
    r.settle();
    EXPECT_EQ(pickedCustomers(), (std::vector<long>{7, 150, 160}));
    w.choose(w.find(PICK.FILTER_EGNE), "Alle");
    EXPECT_EQ(w.cells(left, 0), (std::vector<std::string>{"7", "8", "150", "160", "99999"}));
    w.press("&Fra-Til");
    // The first range window was closed by "Avbryt", so the new one has to be found again.
    range = r.window("Velg fra-til");
    range.type(PICK.FraKunde, "2").type(PICK.TilKunde, "200").press("OK");
    finishRuns(r);
    // 7, 8 and 150 are the active customers from 2 to 200. 160 lies in the range but is not
    // active, and its earlier pick by hand is lost with the old list.
    EXPECT_EQ(pickedCustomers(), (std::vector<long>{7, 8, 150}));
    w.press("Lukk");
    r.settle();
}

// A frame with the record buttons, in the order of RecordAction.
void recordFrame() {
    rv::ui::Window w("Ramme");
    w.applicationFrame();
    // Placing the buttons by the value of RecordAction lets the test find each one by its
    // position.
    for (int a = 0; a < rv::ui::kRecordActions; ++a) rv::ui::recordButton(w.toolbar().button(""), static_cast<rv::ui::RecordAction>(a));
    // The loop keeps the window running until it closes; the events themselves need no answer.
    for (const auto& e : w.events()) (void)e;
}

// The customer pick list shows its rows in the order they were picked; the frame's record buttons
// add to it, step in it and change its row.
TEST_F(Pick, ByCustomerThePickListKeepsItsOrderAndTheFramesButtonsWorkIt) {
    // Added with 150 before 7, against the order of the numbers, so a list sorted by number would
    // be noticed.
    for (long nr : {150L, 7L}) addRow(Hjpimpkun, [&] { HJP4.KUNDENR = nr; });
    rv::ui::Robot r;
    r.start(recordFrame);
    auto frame = r.window("Ramme");
    ASSERT_TRUE(frame.ok());
    // RecordAction counts from 0 and findKind from 1, hence the added 1.
    auto button = [&](rv::ui::RecordAction a) { return frame.findKind(ControlKind::Button, static_cast<int>(a) + 1); };
    r.start(TBL_HJPIMPKUN);
    auto w = r.window("Import fra Timeregistrering");
    ASSERT_TRUE(w.ok());
    rv::ui::Control* right = w.findKind(ControlKind::List, 2);
    EXPECT_EQ(w.cells(right, 0), (std::vector<std::string>{"150", "7"}));
    frame.press(button(rv::ui::RecordAction::Insert));
    auto form = r.window("Post blir lagt til");
    ASSERT_TRUE(form.ok()) << r.lastError();
    form.type("Kunde :", "8").press("OK");
    r.settle();
    EXPECT_EQ(w.cells(right, 0), (std::vector<std::string>{"150", "7", "8"}));
    // The new row goes last and becomes the chosen one, so the two steps that follow start from 8:
    // first to 150, then on to 7.
    EXPECT_EQ(w.selectedCell(right), "8");
    frame.press(button(rv::ui::RecordAction::FirstPage));
    EXPECT_EQ(w.selectedCell(right), "150");
    frame.press(button(rv::ui::RecordAction::NextRecord));
    EXPECT_EQ(w.selectedCell(right), "7");
    frame.press(button(rv::ui::RecordAction::Change));
    auto change = r.window("Post blir endret");
    ASSERT_TRUE(change.ok()) << r.lastError();
    // Six positions filled from the right: five blanks and the 7.
    EXPECT_EQ(change.shown("Kunde :"), "     7");  // @N_6.0
    change.press("Avbryt");
    r.settle();
    w.press("Lukk");
    r.settle();
    frame.close();
    r.settle();
}

TEST_F(Pick, ThePickRowFormRefusesAPickedNumber) {
    addRow(Imphjp, [] { IMP.OPPDRAGNR = 70; });
    rv::ui::Robot r;
    r.start(TBL_IMPHJP);
    auto w = r.window("Import fra Timeregistrering");
    ASSERT_TRUE(w.ok());
    w.press("&Legg til");
    auto form = r.window("Post blir lagt til");
    ASSERT_TRUE(form.ok());
    form.type("Oppdragsnr.:", "70").press("OK");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    // The refusal comes from the unique key of the pick table, and its message names that key.
    EXPECT_NE(m.text().find("IMP:Oppdrag_Key"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    r.settle();
    // Typed into the same form, which stays open after the refusal so that the number can be
    // corrected.
    form.type("Oppdragsnr.:", "4711").press("OK");  // not checked against the assignments
    r.settle();
    EXPECT_EQ(picked(), (std::vector<long>{70, 4711}));
    w.press("Lukk");
    r.settle();
}

// ---- the check prints ----

class BasisPrint : public Pick {
protected:
    BasisPrint() {
        // Must exist before a report is drawn and written as PDF.
        EXPECT_TRUE(rv::report::ensureQtApplication());
        addRow(ARTKART, [] {
            ART.ARTSNR = 1;
            ART.ARTSBESKRIV = "Revisjonsarbeid";
            ART.ARTSFAKTBAR = "J";
            ART.ARTVURD = "V";
        });
        addRow(ARTKART, [] {
            ART.ARTSNR = 2;
            ART.ARTSBESKRIV = "Internmøte";
            ART.ARTSFAKTBAR = "N";
        });
        addRow(ARTKART, [] {
            ART.ARTSNR = 4;
            ART.ARTSBESKRIV = "Kilometer";
            ART.ARTSFAKTBAR = "J";
        });
        addRow(ANSKART, [] {
            ANS.ANSATTNR = 12;
            ANS.ANSKORTNVN = "KANO";
        });
        const struct {
            long id, assignment, customer;
            short activity;
            const char *hours, *amount, *kind;
            // The amounts 4444 and 5555 each occur in one row, so finding either in the print
            // tells which row slipped through.
            long invoice;
        } tra[] = {{1, 70, 7, 1, "7.5", "7500", "V", 0},  {2, 70, 7, 2, "1", "4444", "V", 0},  // not billable
                   {3, 70, 7, 4, "12", "480", "K", 0},     {4, 70, 7, 1, "1", "5555", "V", 99},  // invoiced
                   {5, 75, 7, 1, "2", "2000", "V", 0}};
        for (const auto& t : tra)
            addRow(TRAKART, [&] {
                TRA.ID = t.id;
                TRA.TRAOPPDRAG = t.assignment;
                TRA.TRAKUNDE = t.customer;
                TRA.TRAARBART = t.activity;
                TRA.TRATIMER = decPick(t.hours);
                TRA.TRABELOP = decPick(t.amount);
                TRA.TRAKAT = t.kind;
                TRA.TRAFANR = t.invoice;
                TRA.TRADATO = rv::makeDate(5, 3, 2026);
                TRA.TRAAAR = 2026;
                TRA.TRAPERIODE = 3;
                TRA.TRAANSATTNR = 12;
                TRA.TRATXT = "Gjelder " + std::to_string(t.id);
            });
        addRow(TRANTEXT, [] {
            TTX.TRAID = 1;
            TTX.TEKST = "Arsoppgjor og noter";
        });
        // Both limits, the date and period 12 of 2026, lie after the transactions of 5 March in
        // period 3, and "B" lets through kind V as well as K. What is left out is therefore left
        // out for other reasons.
        PICK.TILDATO2 = rv::makeDate(31, 12, 2026);
        FAKT.FILTER_TYPE = "B";
        FAKT.TilAar = 2026;
        FAKT.TilPeriode = 12;
    }
    // The pages of the check print as it stands.
    std::string printed(bool byCustomer) {
        BasisReport report(byCustomer);
        EXPECT_TRUE(report.ok());
        const auto& feed = report.feed();
        // read gives 0 for as long as there is a row. A row that accept turns down is passed over
        // without being printed.
        while (feed.read() == 0)
            if (feed.accept()) feed.print();
        // The report has to be ended before its document is written, or its closing part would not
        // be in the PDF.
        report.report().end();
        const std::string pdf = office.path(byCustomer ? "kunde.pdf" : "oppdrag.pdf");
        EXPECT_TRUE(rv::report::writePdf(report.report().document(), pdf));
        std::string all;
        // The pages are joined, so a word is found whichever page it falls on.
        for (const std::string& page : rv::report::testing::pdfPages(pdf)) all += page;
        return all;
    }
};

TEST_F(BasisPrint, BothPrintsListWhatTheImportTakesWithTheOptionsOnAndOff) {
    addRow(Imphjp, [] { IMP.OPPDRAGNR = 70; });
    addRow(Imphjp, [] { IMP.OPPDRAGNR = 75; });
    // Customer 7 owns both 70 and 75, so the two prints draw on the same transactions and can
    // share one list of words.
    addRow(Hjpimpkun, [] { HJP4.KUNDENR = 7; });
    for (bool byCustomer : {false, true}) {
        SCOPED_TRACE(byCustomer ? "by customer" : "by assignment");
        PICK.VELG_BELOP = "1";
        PICK.VELG_TIMER = "1";
        PICK.EKSTRATEKST = "1";
        PICK.ANSATT_MED = 1;
        std::string text = printed(byCustomer);
        // "7.50" is the hours of transaction 1 and cannot match inside its amount "7,500.00",
        // which has a comma in that place.
        for (const char* word : {"Revisjon AS", "Fakturagrunnlag", "Kunde:", "Kunde 7", "Revisjonsarbeid", "Kilometer",
                                 "Gjelder 1", "KANO", "Utført av", "Antall", "Timer", "Beløp", "7,500.00", "480.00", "7.50",
                                 "12.00", "Arsoppgjor og noter", "Sum"})
            EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
        // The import's own rule: no work that is not billable, nothing invoiced.
        for (const char* word : {"Internmøte", "4,444.00", "5,555.00"})
            EXPECT_EQ(text.find(word), std::string::npos) << word << " in\n" << text;
        // The headings "Oppdrag:" and "Side" belong to the print by assignment, so they must be
        // there in one round and absent in the other.
        EXPECT_EQ(text.find("Oppdrag:") != std::string::npos, !byCustomer) << text;
        EXPECT_EQ(text.find("Side") != std::string::npos, !byCustomer) << text;
        PICK.VELG_BELOP = "";
        PICK.VELG_TIMER = "";
        PICK.EKSTRATEKST = "";
        PICK.ANSATT_MED = 0;
        text = printed(byCustomer);
        // The work itself must still be listed; otherwise an empty print would pass the checks for
        // absent words below.
        EXPECT_NE(text.find("Revisjonsarbeid"), std::string::npos) << text;
        for (const char* word : {"Beløp", "7,500.00", "Antall", "Timer", "7.50", "Utført av", "KANO", "Arsoppgjor og noter"})
            EXPECT_EQ(text.find(word), std::string::npos) << word << " in\n" << text;
    }
}

}  // namespace
}  // namespace rvfakt
