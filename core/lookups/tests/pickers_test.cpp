/*
 * Drives the document, object and assignment pickers through a headless robot and checks what they
 * list, in which order, and what they hand back. Each fixture has its own data folder and rows;
 * the picker runs on a thread that the robot starts, while the test plays the user on the window
 * it opens. Requests go in through an INI hand-over, GlobalRequest and record buffers; answers
 * come out through GlobalResponse, GLO.DirList, GLO.TMP_ID and record buffers. The starting
 * lambdas copy answers into fixture members, so a test has to settle the robot before it reads
 * them.
 */
#include "core/lookups/pickers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvlookup {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;

// A data folder with a document register and the user's hand-over INI.
class DocumentPickers : public ::testing::Test {
protected:
    void SetUp() override {
        GLO.UserTmpINI = rv::joinPath(folder.path(), "TMP12.INI");
        // These two words become the captions of the customer and assignment tabs, so the tests
        // choose the tabs by "Klient" and "Sak".
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        // GLO is shared by the tests, so attachments left by an earlier one would otherwise show
        // up in dirList().
        GLO.DirList.clear();
        ASSERT_EQ(DOKFIL.create(), 0);
    }
    static void document(long counter, long date, long employee, long customer, const std::string& file) {
        rvint::TableUse use{DOKFIL};
        DOKFIL.clearRecord();
        DOK.TELLER = counter;
        DOK.DATO = date;
        DOK.ANSATT = employee;
        DOK.KUNDE = customer;
        DOK.FILNAVN = file;
        DOK.BESKRIVELSE = "Dokument " + std::to_string(counter);
        // A failed ASSERT in a helper leaves only the helper; the test goes on and then fails on
        // its missing row.
        ASSERT_EQ(DOKFIL.add(), 0);
    }
    // Writes the three values a document picker starts from; 0 stands for none. The picker takes
    // the file away as it opens, so a test calls this again before each start that needs the
    // values.
    void handOver(long employee, long customer, long assignment) {
        rv::putIni("SelectDOK", "ActiveANS", std::to_string(employee), GLO.UserTmpINI.clip());
        rv::putIni("SelectDOK", "ActiveKUN", std::to_string(customer), GLO.UserTmpINI.clip());
        rv::putIni("SelectDOK", "ActiveOPP", std::to_string(assignment), GLO.UserTmpINI.clip());
    }
    bool handOverExists() const { return std::filesystem::exists(rv::iniPath(GLO.UserTmpINI.clip())); }
    // Runs a picker on its own thread; its GlobalResponse is kept when it ends.
    void start(void (*picker)()) {
        // While the picker runs, response is -1. GlobalResponse starts at 7, a value no test
        // expects, so a picker that ends without answering is told apart from one that answers 2.
        response = -1;
        robot.start([this, picker] {
            GlobalResponse = 7;
            picker();
            response = GlobalResponse;
        });
    }
    // Flattens the queue to "description|file|counter" strings. Entries are numbered from 1, and
    // get() loads each into GLO.DirList.entry until it finds no more, so the entry buffer is
    // overwritten here.
    std::vector<std::string> dirList() const {
        std::vector<std::string> out;
        for (int i = 1; GLO.DirList.get(i); ++i)
            out.push_back(GLO.DirList.entry.FULLNAME.clip() + "|" + GLO.DirList.entry.FILENAME.clip() + "|" +
                          GLO.DirList.entry.SUBDIR.clip());
        return out;
    }
    rv::storage::testing::DataFolder folder;
    Robot robot;
    // Atomic because the picker's thread writes it and the test's thread reads it.
    std::atomic<int> response{-1};
};

TEST_F(DocumentPickers, AttachmentsComeBackNewestFirstAndARepeatedFileIsRefused) {
    // Three documents share the date 80020, to show how ties are ordered. Document 4 repeats the
    // file of document 1, and document 5 belongs to another customer, so it drops out of the
    // "Klient" tab.
    document(1, 80010, 12, 100, "/dok/a.docx");
    document(2, 80030, 12, 100, "/dok/b.docx");
    document(3, 80020, 13, 100, "/dok/c.docx");
    document(4, 80020, 12, 100, "/dok/a.docx");  // another document with the same file
    document(5, 80020, 12, 200, "/dok/e.docx");
    handOver(12, 100, 0);
    start(SELECTDOKWIN);
    auto w = robot.window("Velg dokument");
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(handOverExists());  // read and deleted at once
    auto* docs = w.findKind(ControlKind::List, 1);
    auto* chosen = w.findKind(ControlKind::List, 2);
    auto* add = w.findKind(ControlKind::Button, 1);
    // The newest date comes first, and among equal dates the highest counter: 80030 is document 2,
    // 80020 gives 5, 4 and 3, and 80010 is document 1.
    EXPECT_EQ(w.cells(docs, 1), (std::vector<std::string>{"Dokument 2", "Dokument 5", "Dokument 4", "Dokument 3", "Dokument 1"}));

    w.chooseTab("Klient");  // the customer's documents
    EXPECT_EQ(w.cells(docs, 1), (std::vector<std::string>{"Dokument 2", "Dokument 4", "Dokument 3", "Dokument 1"}));
    // Added out of date order on purpose: documents 1, 3 and 2 go in as oldest, middle and newest,
    // so the sorted result cannot come from the order of the clicks.
    w.chooseRow(docs, 4).press(add);  // 80010
    w.chooseRow(docs, 3).press(add);  // 80020
    w.chooseRow(docs, 1).press(add);  // 80030
    w.chooseRow(docs, 2).press(add);  // 80020 again, but a.docx is chosen already
    // The refusal compares the file, not the counter: document 4 is not chosen yet, but its
    // /dok/a.docx came in with document 1. The message has to be answered before the window can be
    // used again.
    auto m = robot.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Vedlegg er allerede angitt");
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(rv::ui::button::Ok);
    w.chooseTab("Alle").chooseRow(docs, 2).press(add);  // document 5, 80020: after document 3, added before it
    w.key(docs, rv::ui::key::DoubleClick);              // only the button adds
    // The chosen list is also newest first, but equal dates keep the order they were added in: 3
    // stands before 5 here, while the upper list shows 5 before 3.
    EXPECT_EQ(w.cells(chosen, 1), (std::vector<std::string>{"Dokument 2", "Dokument 3", "Dokument 5", "Dokument 1"}));
    EXPECT_TRUE(dirList().empty());  // the queue is filled only when the window is done
    w.press("OK");
    ASSERT_TRUE(robot.settle());
    // The answer is 2 even after "OK", so a caller learns what was chosen from the queue and not
    // from the response.
    EXPECT_EQ(response, 2);
    EXPECT_EQ(dirList(), (std::vector<std::string>{"Dokument 2|/dok/b.docx|2", "Dokument 3|/dok/c.docx|3",
                                                   "Dokument 5|/dok/e.docx|5", "Dokument 1|/dok/a.docx|1"}));
}

TEST_F(DocumentPickers, AvbrytTheCloseBoxAndAnEmptyChoiceLeaveNoAttachments) {
    document(1, 80010, 12, 100, "/dok/a.docx");
    for (const char* how : {"Avbryt", "close", "OK"}) {
        // A stale entry is queued before each round, so an empty queue afterwards proves that the
        // picker cleared it and not merely that it added nothing.
        GLO.DirList.entry.FULLNAME = "gammel";
        GLO.DirList.add();
        handOver(12, 100, 0);
        start(SELECTDOKWIN);
        auto w = robot.window("Velg dokument");
        ASSERT_TRUE(w.ok());
        // For "Avbryt" and the close box a document is added first, so there is a choice to throw
        // away; for "OK" the chosen list stays empty.
        if (std::string(how) != "OK") w.press(w.findKind(ControlKind::Button, 1));
        if (std::string(how) == "close") w.close();
        else w.press(how);
        ASSERT_TRUE(robot.settle());
        EXPECT_EQ(response, 2) << how;
        EXPECT_TRUE(dirList().empty()) << how;
    }
}

TEST_F(DocumentPickers, WithoutAHandOverOnlyAlleAndEgneShowAndEgneMeansNoEmployee) {
    document(1, 80010, 12, 100, "/dok/a.docx");
    document(2, 80020, 0, 0, "/dok/b.docx");
    handOver(12, 100, 7);
    start(SELECTDOKWIN1);
    robot.window("Velg dokument").press("Velg");  // the first call takes the hand-over away
    ASSERT_TRUE(robot.settle());
    // The first call's "Velg" left a counter here; it is set back to 0 so the check after the
    // close box can tell whether the second call wrote one.
    GLO.TMP_ID = 0;
    start(SELECTDOKWIN1);  // a second call without a new hand-over: every value 0
    auto w = robot.window("Velg dokument");
    auto* docs = w.findKind(ControlKind::List, 1);
    w.chooseTab("Klient");
    // The robot reports a tab it cannot choose through lastError() instead of stopping, so a
    // hidden tab is proved by the error it leaves.
    EXPECT_FALSE(robot.lastError().empty());  // hidden
    w.chooseTab("Sak");
    EXPECT_FALSE(robot.lastError().empty());
    w.chooseTab("Egne");
    ASSERT_TRUE(robot.lastError().empty()) << robot.lastError();
    // With no employee handed over, "Egne" looks for employee 0 and so finds document 2, which was
    // stored with ANSATT 0. It does not fall back to showing everything.
    EXPECT_EQ(w.cells(docs, 1), std::vector<std::string>{"Dokument 2"});
    w.close();
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(GLO.TMP_ID, rv::Dec(0));  // the close box chooses nothing
    EXPECT_EQ(response, 2);
}

TEST_F(DocumentPickers, TheJournalPickerSetsTheCounterOnlyOnAChoice) {
    document(1, 80010, 12, 100, "/dok/a.docx");
    document(2, 80020, 12, 100, "/dok/b.docx");
    handOver(13, 100, 0);
    GLO.TMP_ID = 0;
    start(SELECTDOKWIN1);
    auto w = robot.window("Velg dokument");
    auto* docs = w.findKind(ControlKind::List, 1);
    EXPECT_EQ(w.get()->focus(), docs);
    // Employee 13 owns neither document, so the list is empty and "Velg" has no row to take. The
    // window has to stay open with the counter untouched.
    w.chooseTab("Egne").press("Velg");  // no document of employee 13: nothing happens
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(robot.openWindows(), std::vector<std::string>{"Velg dokument"});
    EXPECT_EQ(GLO.TMP_ID, rv::Dec(0));
    // Newest first makes row 2 document 1. In this picker a double click chooses and closes,
    // unlike in the attachment picker, where it does nothing.
    w.chooseTab("Klient").chooseRow(docs, 2).key(docs, rv::ui::key::DoubleClick);
    ASSERT_TRUE(robot.settle());
    EXPECT_TRUE(robot.openWindows().empty());
    EXPECT_EQ(GLO.TMP_ID, rv::Dec(1));
    EXPECT_EQ(response, 2);

    handOver(13, 100, 0);
    start(SELECTDOKWIN1);
    auto again = robot.window("Velg dokument");
    again.press("Velg");  // the first row: the newest
    ASSERT_TRUE(robot.settle());
    // The counter still held 1 from the choice before, so 2 can only come from this call.
    EXPECT_EQ(GLO.TMP_ID, rv::Dec(2));
}

// ---- the object picker ---------------------------------------------------------------------------

class ObjectPicker : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Objekt.create(), 0); }
    static void object(long id, const char* name, const char* sort, const char* phone = "") {
        rvint::TableUse use{Objekt};
        Objekt.clearRecord();
        OBJ.ID = id;
        OBJ.NAVN = name;
        OBJ.SORT = sort;
        OBJ.TLF = phone;
        ASSERT_EQ(Objekt.add(), 0);
    }
    // Runs the picker with the request and the caller's object id; its answer and OBJ2 are kept.
    Robot::WindowRef open(int request, long callersId = 0) {
        // The request and the caller's id are set inside the lambda, right before the call, and
        // the answer is copied out before the lambda ends. The caller's id goes in through
        // OBJ2.ID, the same field the chosen id comes back in.
        robot.start([this, request, callersId] {
            Objekt_Vis.table().clearRecord();
            OBJ2.ID = callersId;
            GlobalRequest = request;
            SELECTOBJ2();
            response = GlobalResponse;
            chosenId = static_cast<long>(rv::Dec(OBJ2.ID).toInt());
            phone = OBJ2.TLF.clip();
        });
        auto w = robot.window("Velg objekt");
        list = w.findKind(ControlKind::List, 1);
        return w;
    }
    rv::storage::testing::DataFolder folder;
    Robot robot;
    // Belongs to the window opened last; each open() points it at the new window's list.
    rv::ui::Control* list = nullptr;
    std::atomic<int> response{-1};
    long chosenId = -1;
    std::string phone;
};

TEST_F(ObjectPicker, ItOpensAtTheFirstObjectAndTheSearchFollowsTheKeysOwnOrder) {
    object(11, "Alfa", "ALFA");
    object(12, "Uten sortering", "");
    object(13, "Gamma", "GAMMA", "22 00 00 13");
    object(14, "Omega", "OMEGA");
    object(15, "Ørnen", "ØRN");
    object(16, "gamle", "gamle");
    auto w = open(4, 14);
    ASSERT_TRUE(w.ok());
    // Object 12 has an empty sort key and is left out. The order ignores case: "gamle" comes
    // before "GAMMA" because l precedes m.
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"Alfa", "gamle", "Gamma", "Omega", "Ørnen"}));
    EXPECT_EQ(w.selectedCell(list, 0), "Alfa");  // not at the caller's object
    EXPECT_EQ(static_cast<rv::ui::List*>(list)->fixedColumns(), 2);
    EXPECT_EQ(static_cast<rv::ui::List*>(list)->columns().size(), 12u);

    // Small letters land among the capitals by the key's order, not after them all.
    w.key(list, 'g').key(list, 'a').key(list, 'm').key(list, 'm');
    EXPECT_EQ(w.selectedCell(list, 0), "Gamma");
    w.key(list, rv::ui::key::Backspace);
    w.key(list, rv::ui::key::Backspace);  // "ga"
    // Backspace searches again with the shortened text, so the selection moves back from "Gamma"
    // to "gamle", the first key that starts with "ga".
    EXPECT_EQ(w.selectedCell(list, 0), "gamle");
    w.key(list, 'x');
    // Nothing starts with "gax", so the selection goes to the next key after it, OMEGA.
    EXPECT_EQ(w.selectedCell(list, 0), "Omega");
    w.scroll(list, rv::ui::EventKind::PageDown);  // scrolling clears the search
    w.key(list, 'a');
    // Had the page down kept the text, this would search for "gaxa" and stay at "Omega".
    EXPECT_EQ(w.selectedCell(list, 0), "Alfa");

    w.chooseTab("Navn").key(list, 'o');
    EXPECT_EQ(w.selectedCell(list, 0), "Omega");
    w.key(list, rv::ui::key::Backspace).key(list, 'g').key(list, 'a').key(list, 'm').key(list, 'm');
    w.press("&Velg");
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosenId, 13);
    EXPECT_EQ(phone, "22 00 00 13");  // the whole record re-read
}

TEST_F(ObjectPicker, AnEmptyListAnswersWithTheBufferClearedAndOnlyASelectionHasVelg) {
    // The only object has an empty sort key, so the list is empty although the table is not.
    object(12, "Uten sortering", "");
    auto w = open(4, 12);
    w.press("&Velg");
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(response, 1);
    // The caller's 12 is gone: with nothing to choose, "Velg" still answers 1, and an id of 0 is
    // what tells the caller that no object was picked.
    EXPECT_EQ(chosenId, 0);

    object(13, "Gamma", "GAMMA");
    // Request 0 opens the picker just to look, without "&Velg"; request 4 is the one that selects.
    auto look = open(0);
    EXPECT_FALSE(look.visible("&Velg"));
    look.close();
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(response, 2);
}

// ---- the assignment picker -------------------------------------------------------------------------

class AssignmentPicker : public ::testing::Test {
protected:
    void SetUp() override {
        GLO.LogAns = 12;
        GLO.Bekunde = "Klient";
        GLO.Beoppdrag = "Sak";
        ASSERT_EQ(KUNKART.create(), 0);
        ASSERT_EQ(OPPDRAG.create(), 0);
        // The logged-in user is 12. Customer 300 is the user's own but in category P, and 400 is
        // active without assignments. Assignment 1003 is the user's own but has status F. These
        // rows show that the "own" filters come on top of the active ones.
        customer(100, "Fjord Bygg AS", "FJORD", "A", 12);
        customer(200, "Berg Regnskap", "BERG", "A", 13);
        customer(300, "Passiv AS", "PASSIV", "P", 12);
        customer(400, "Tom AS", "TOM", "A", 13);
        assignment(1001, 100, "Årsoppgjør", "A", 12);
        assignment(1002, 100, "Bistand", "A", 13);
        assignment(1003, 100, "Avsluttet", "F", 12);
        assignment(2001, 200, "Regnskap", "A", 12);
    }
    static void customer(long nr, const char* name, const char* sort, const char* category, long responsible) {
        rvint::TableUse use{KUNKART};
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = nr;
        KUN.KUNDENAVN = name;
        KUN.KUNDESORT = sort;
        KUN.KUNKATEGORI = category;
        KUN.KUNANSVAR = responsible;
        ASSERT_EQ(KUNKART.add(), 0);
    }
    static void assignment(long nr, long customer, const char* text, const char* status, long responsible) {
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = nr;
        OPP.OPPDRKND = customer;
        OPP.OPPDRAGTXT = text;
        OPP.OPPSTATUS = status;
        OPP.OPPANSVAR = responsible;
        ASSERT_EQ(OPPDRAG.add(), 0);
    }
    Robot::WindowRef open(const char* callersSort = "") {
        // The caller's customer goes in as a sort key in KUN1; an empty one opens the list at its
        // first customer. OPP1 is cleared so that an assignment number found afterwards comes from
        // the picker.
        robot.start([this, callersSort] {
            Kun_oppslag.table().clearRecord();
            KUN1.KUNDESORT = callersSort;
            Oppdrag_Vis.table().clearRecord();
            GlobalRequest = 4;
            SELECTOPPWIN();
            response = GlobalResponse;
            chosen = static_cast<long>(rv::Dec(OPP1.OPPDRAGNR).toInt());
            customerOf = static_cast<long>(KUN1.KUNDENUMMER);
            attention = OPP1.OPPATTN.clip();
        });
        auto w = robot.window("Velg Sak");
        customers = w.findKind(ControlKind::List, 1);
        assignments = w.findKind(ControlKind::List, 2);
        return w;
    }
    rv::storage::testing::DataFolder folder;
    Robot robot;
    rv::ui::Control *customers = nullptr, *assignments = nullptr;
    std::atomic<int> response{-1};
    long chosen = -1, customerOf = -1;
    std::string attention;
};

TEST_F(AssignmentPicker, TheFourOrdersAndBothEgne) {
    using V = std::vector<std::string>;
    auto w = open();
    ASSERT_TRUE(w.ok());
    auto* useCustomer = w.findKind(ControlKind::Check, 1);
    auto* ownCustomers = w.findKind(ControlKind::Check, 2);
    auto* ownAssignments = w.findKind(ControlKind::Check, 3);
    EXPECT_EQ(w.shown(useCustomer), "1");
    EXPECT_EQ(w.cells(customers, 0), (V{"Berg Regnskap", "Fjord Bygg AS", "Tom AS"}));  // active customers
    EXPECT_EQ(w.selectedCell(customers, 0), "Berg Regnskap");
    EXPECT_EQ(w.cells(assignments, 0), V{"Regnskap"});                                  // order 3
    w.chooseRow(customers, 2);  // a new customer refills the assignments
    EXPECT_EQ(w.cells(assignments, 0), (V{"Bistand", "Årsoppgjør"}));
    w.tick(ownAssignments, true);  // order 2: the user's own of the customer
    // Of customer 100's three assignments, 1002 belongs to employee 13 and 1003 is finished, which
    // leaves 1001.
    EXPECT_EQ(w.cells(assignments, 0), V{"Årsoppgjør"});
    w.tick(useCustomer, false);  // order 1: the user's own by number
    EXPECT_FALSE(static_cast<rv::ui::List*>(customers)->usable());
    // By number 1001 comes before 2001, so "Årsoppgjør" stands first; by description, as in order
    // 4 below, it sorts last because Å follows the other letters.
    EXPECT_EQ(w.cells(assignments, 0), (V{"Årsoppgjør", "Regnskap"}));
    w.tick(ownAssignments, false);  // order 4: every active one by description
    EXPECT_EQ(w.cells(assignments, 0), (V{"Bistand", "Regnskap", "Årsoppgjør"}));
    w.tick(useCustomer, true).tick(ownCustomers, true);  // the user's own customers
    // Customer 300 has the same responsible employee but is passive, so Fjord Bygg AS stands
    // alone.
    EXPECT_EQ(w.cells(customers, 0), V{"Fjord Bygg AS"});
    EXPECT_EQ(w.cells(assignments, 0), (V{"Bistand", "Årsoppgjør"}));
    w.chooseRow(assignments, 2).press("&Velg");
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosen, 1001);
    EXPECT_EQ(customerOf, 100);
}

TEST_F(AssignmentPicker, TheIncrementalSearchOfOrderFourWithBackspaceAndPageDown) {
    auto w = open();
    w.tick(w.findKind(ControlKind::Check, 1), false);  // order 4
    EXPECT_EQ(w.cells(assignments, 0), (std::vector<std::string>{"Bistand", "Regnskap", "Årsoppgjør"}));
    w.key(assignments, 'r').key(assignments, 'x');
    EXPECT_EQ(w.selectedCell(assignments, 0), "Årsoppgjør");  // nothing at "rx": the next one
    w.key(assignments, rv::ui::key::Backspace);  // back to "r"
    EXPECT_EQ(w.selectedCell(assignments, 0), "Regnskap");
    w.scroll(assignments, rv::ui::EventKind::PageDown);  // clears the search text
    w.key(assignments, 'b');
    // The search starts over from the whole list. With the old text kept it would look for "rb"
    // and land on "Regnskap".
    EXPECT_EQ(w.selectedCell(assignments, 0), "Bistand");
    w.close();
}

// The pages read the shown fields alone (BrowseDecl::reads); the chosen assignment comes back
// whole, a field that no column shows with it.
TEST_F(AssignmentPicker, TheChosenAssignmentComesBackWholeThoughItsPagesReadTheShownFields) {
    {
        rvint::TableUse use{OPPDRAG};
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = 2001;
        // The whole row is read by its key before one field is changed, so put() writes the other
        // fields back as they were.
        ASSERT_EQ(OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY), 0);
        OPP.OPPATTN = "Att. Kari";
        ASSERT_EQ(OPPDRAG.table().put(), 0);
    }
    auto w = open();
    w.tick(w.findKind(ControlKind::Check, 1), false);  // order 4
    w.chooseRow(assignments, 2).press("&Velg");  // Regnskap
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(response, 1);
    EXPECT_EQ(chosen, 2001);
    EXPECT_EQ(attention, "Att. Kari");
}

TEST_F(AssignmentPicker, ACustomerWithoutAssignmentsAnswersWithTheBufferCleared) {
    auto w = open("TOM");  // a selection opens at the caller's customer
    // Unlike the object picker, which ignores the caller's record, this one uses the sort key it
    // was given: "TOM" selects the last of the three customers.
    EXPECT_EQ(w.selectedCell(customers, 0), "Tom AS");
    EXPECT_TRUE(w.cells(assignments, 0).empty());
    w.press("&Velg");
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(response, 1);
    // The answer is 1 with assignment number 0, yet the customer is still handed back. A caller
    // has to look at the number and not at the response alone.
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(customerOf, 400);

    auto again = open();
    again.close();
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(response, 2);
}

// A customer and an assignment closed by their access lists: Berg Regnskap (200, responsible 13)
// lists 14, and Bistand (1002 of Fjord Bygg, responsible 13) lists 14. The picker offers and hands
// back only what the user may open.
TEST_F(AssignmentPicker, OnlyTheCustomersAndAssignmentsTheUserMayOpenAreOfferedAndHandedBack) {
    using V = std::vector<std::string>;
    {
        // One row on an access list closes the record to everyone but those listed and the
        // responsible employee. Customers 100 and 400 and assignments 1001 and 2001 have no rows
        // and stay open to all three users below.
        rvint::TableUse use{KunUser, OpdUser};
        KunUser.clearRecord();
        KUD.ID = 1;
        KUD.KUNDE = 200;
        KUD.PERSON = 14;
        ASSERT_EQ(KunUser.add(), 0);
        OpdUser.clearRecord();
        OPD.ID = 1;
        OPD.OPPDRAG = 1002;
        OPD.PERSON = 14;
        ASSERT_EQ(OpdUser.add(), 0);
    }
    const struct {
        const char* who;
        long user;
        V customers, ofFjord, all;
    } cases[] = {
        // Berg's own list closes the customer, not its assignment Regnskap (responsible 12).
        {"off both lists", 12, {"Fjord Bygg AS", "Tom AS"}, {"Årsoppgjør"}, {"Regnskap", "Årsoppgjør"}},
        {"on both lists", 14, {"Berg Regnskap", "Fjord Bygg AS", "Tom AS"}, {"Bistand", "Årsoppgjør"}, {"Bistand", "Regnskap", "Årsoppgjør"}},
        {"the responsible", 13, {"Berg Regnskap", "Fjord Bygg AS", "Tom AS"}, {"Bistand", "Årsoppgjør"}, {"Bistand", "Regnskap", "Årsoppgjør"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        GLO.LogAns = c.user;
        // Opening at "FJORD" gives each user the same selected customer, though Berg Regnskap
        // sorts before it for those who may see it. That makes the ofFjord lists comparable.
        auto w = open("FJORD");
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(w.cells(customers, 0), c.customers);
        EXPECT_EQ(w.selectedCell(customers, 0), "Fjord Bygg AS");
        EXPECT_EQ(w.cells(assignments, 0), c.ofFjord);
        w.tick(w.findKind(ControlKind::Check, 1), false);  // every active assignment
        EXPECT_EQ(w.cells(assignments, 0), c.all);
        w.chooseRow(assignments, 1).press("&Velg");
        ASSERT_TRUE(robot.settle());
        EXPECT_EQ(response, 1);
        // User 12 does not see Bistand, so the first row is Regnskap, 2001; for the other two it
        // is Bistand, 1002. This checks that the row handed back is the one shown, not one counted
        // with the hidden rows.
        EXPECT_EQ(chosen, c.user == 12 ? 2001 : 1002) << "the first row handed back";
    }
    GLO.LogAns = 12;
}

}  // namespace
}  // namespace rvlookup
