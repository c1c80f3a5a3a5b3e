// The selection register and its editor on a real data folder: the own or everyone's heads with
// their owners, the outputs started or told unavailable with the selection handed over (0 on an
// empty list), the second start bringing the open list to the front and the list leaving the
// frame's single-instance list, the owner's leave, a condition that cannot be used showing nothing;
// the editor's tabs, marks and buttons, the members written at once and kept by "Avbryt", the
// members-only lists, the emptying, the read-only refusals, the name register's tabs, nameless
// objects and an owner who is no longer active.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame/single_instance.h"
#include "core/frame/tests/office.h"
#include "core/lookups/selection_lines.h"
#include "core/templates/templates.h"
#include "core/templates/tests/templates_office.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/tableuse.h"
#include "core/lookups/selection_heads.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/tests/answers.h"

namespace rvtemplates::testing {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rv::ui::testing::Told;
using rvframe::testing::addRow;
using rvframe::testing::byTip;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

// Title of the register's window, used both to find it and to compare the list of windows still
// open.
const std::string kList = "Utvalg";
// Caption and text as `answer` returns them. The blank that begins the text is part of what the
// notice shows, so the comparison fails without it.
const Told kReadOnly{"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."};
// Expected both when the party already stands on a line of its own and when adding it merely fills
// in the missing half of a line.
const Told kPresent{"MERK!", " Denne er allerede i utvalget !"};

// Kari (12, logged in), Per (14) and Ola (16, no longer active); the customers 100 (object 1), 200
// (no object) and 300 (object 3); the objects 1, 2 (no name), 3 and 4 (no customer); the
// selections 7 and 5 of Kari, 8 of Per, 9 of Ola and 6 of an employee who is gone.
class SelectionOffice : public rvframe::testing::Office {
public:
    SelectionOffice() {
        GLO.LogAns = 12;
        // The editor's tab captions are built from this term. The "&" must not survive there,
        // since each tab brings its own: the expected caption is "&1. Klienter, enkeltvis".
        GLO.Bekunde = "&Klienter";
        // Numbers 15 and 99 are left out on purpose: 15 logs in without owning a selection, and 99
        // owns selection 6 but has no name to show.
        for (auto [nr, name, active] : {std::tuple{12L, "Kari Nordmann", "A"}, std::tuple{14L, "Per Hansen", "A"},
                                        std::tuple{16L, "Ola Gammel", "P"}})
            rvframe::testing::addEmployee(nr, name, active);
        for (auto [nr, name, object] : {std::tuple{100L, "Alfa AS", 1L}, std::tuple{200L, "Beta AS", 0L}, std::tuple{300L, "Gamma AS", 3L}})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = nr;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = name;
                // The link from customer to object is what completes a line: adding customer 100
                // stores "100/1". Customer 200 has 0 here and so has no object to bring along.
                KUN.OBJ_ID = rv::Dec(object);
            });
        for (auto [id, name] : {std::pair{1L, "Alfa AS"}, std::pair{2L, ""}, std::pair{3L, "Gamma AS"}, std::pair{4L, "Delta Hansen"}})
            addRow(Objekt, [&] {
                OBJ.ID = rv::Dec(id);
                OBJ.NAVN = name;
                // Object 2 has a sort value although its name is blank, so its absence from the
                // editor's list cannot be put down to an empty sort field.
                OBJ.SORT = id == 2 ? "UTEN NAVN" : name;
            });
        // Stored out of order, so the sorted lists prove something, and with two heads named
        // "Julekort" under different owners to settle the order of equal descriptions.
        for (auto [id, owner, name] : {std::tuple{7L, 12L, "Julekort"}, std::tuple{5L, 12L, "Alle kunder"}, std::tuple{8L, 14L, "Julekort"},
                                       std::tuple{9L, 16L, "Gamle"}, std::tuple{6L, 99L, "Borte"}})
            addRow(UTVHODE, [&] {
                UTH.UTH_ID = id;
                UTH.ANSATTNR = owner;
                UTH.NAVN = name;
            });
    }
    void line(long selection, long customer, long object) { addSelectionLine(selection, customer, object); }
    // The selection's lines as "customer/object".
    V lines(long selection) {
        // Gives one entry for each record read, with "-" standing for a line of another selection.
        // `linesOf` drops those; call that one when the exact lines or their number matter.
        return rvframe::testing::records<std::string>(UTVLINJE, UTVLINJE_Fields::Key_Unik, [&] {
            return UTL.UTH_ID == selection ? std::to_string(static_cast<long>(UTL.KUNDENUMMER)) + "/" + rv::Dec(UTL.OBJ_ID).toString()
                                           : std::string("-");
        });
    }
    V linesOf(long selection) {
        V out;
        for (const std::string& l : lines(selection))
            if (l != "-") out.push_back(l);
        return out;
    }
    // Reads the stored head rather than a window: "Julekort/12" for name and owner number, "none"
    // when the record is gone.
    std::string head(long id) {
        if (!rvframe::testing::storedRecord(UTVHODE, UTVHODE_Fields::KEY_ID, [&] { UTH.UTH_ID = id; })) return "none";
        return UTH.NAVN.clip() + "/" + std::to_string(static_cast<long>(UTH.ANSATTNR));
    }
    // Writes All_UTV "1" to the section named by an employee number. It opens that employee's own
    // selections to others and gives the employee no access to anyone else's.
    void allowOthers(long section) { rv::putIni(std::to_string(section), "All_UTV", "1", systemIni()); }
};

Robot::WindowRef openList(Robot& r) {
    r.start(TBL_UTVALGSHODE);
    return r.window(kList);
}

// Counts from 1. In the editor the first list holds the customers and the second the objects.
rv::ui::Control* listOf(const Robot::WindowRef& w, int nth = 1) { return w.findKind(ControlKind::List, nth); }

// The nth control captioned so (the two single lists' buttons share their captions).
rv::ui::Control* nth(const Robot::WindowRef& w, const std::string& caption, int n) {
    // The window belongs to another thread, so the lock is held while its controls are walked.
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->text() == caption && --n == 0) return c;
    return nullptr;
}

// Stand-ins for the outputs that this library does not hold: each keeps what it was handed.
struct Outputs {
    // -1 means that no output has run. It must differ from 0, which is a real value here: what an
    // empty list hands over.
    static inline long handed = -1;
    static inline std::string ran;
    Outputs() {
        handed = -1;
        for (const char* name : {"KUNRAP6A", "UTVLISTE1"})
            rv::registerProcedure(name, [n = std::string(name)] {
                ran = n;
                handed = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
            });
        rv::registerProcedure("UTVALG_CLIPBOARDW", [] {
            ran = "UTVALG_CLIPBOARDW";
            handed = GLO.Utvalgshodenr;
        });
    }
    ~Outputs() {
        for (const char* name : {"KUNRAP6A", "UTVLISTE1", "UTVALG_CLIPBOARDW"}) rv::unregisterProcedure(name);
    }
};

// ---- the register ---------------------------------------------------------------------------------

TEST(SelectionList, OwnAtEveryOpeningAllByDescriptionThenOwnerWithTheOwnersName) {
    SelectionOffice office;
    Robot r;
    // The second round shows that "Alle", chosen in the first, is not remembered: the list opens
    // on the user's own selections again.
    for (int opening = 0; opening < 2; ++opening) {
        auto w = openList(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_EQ(w.cells(listOf(w), 0), (V{"Alle kunder", "Julekort"})) << "Egne, opening " << opening;
        w.choose("Alle");
        EXPECT_EQ(w.cells(listOf(w), 0), (V{"Alle kunder", "Borte", "Gamle", "Julekort", "Julekort"}));
        // Selection 6 is listed with a blank owner, since employee 99 does not exist, while the
        // inactive Ola still has his name shown. The two "Julekort" come with Kari (12) before Per
        // (14).
        EXPECT_EQ(w.cells(listOf(w), 1), (V{"Kari Nordmann", "", "Ola Gammel", "Kari Nordmann", "Per Hansen"}));
        w.close();
        r.settle();
    }
}

TEST(SelectionList, AnEmptyOwnListDisablesOpenAndDeleteAndHandsOverNothing) {
    SelectionOffice office;
    GLO.LogAns = 15;  // no selections of his own
    Outputs outputs;
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.cells(listOf(w), 0).empty());
    EXPECT_FALSE(w.enabled("Å&pne"));
    EXPECT_FALSE(w.enabled("&Slett"));
    for (const char* tip : {"Skriv ut etiketter", "Skriv ut", "Kopier utvalg til utklippstavle"}) {
        // Reset for each button, or the 0 left by the previous one would pass for a button that
        // started nothing.
        Outputs::handed = -1;
        w.press(byTip(w, tip));
        r.settle();
        EXPECT_EQ(Outputs::handed, 0) << tip;
    }
    w.close();
    r.settle();
}

TEST(SelectionList, OutputsGetTheHighlightedSelectionOrAreToldUnavailable) {
    struct Case {
        const char* tip;
        const char* ran;  // "" not in this build: told
    };
    SelectionOffice office;
    Outputs outputs;
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Sorted by description, the user's own list is "Alle kunder" (5) and then "Julekort" (7), so
    // the second row hands over 7.
    w.chooseRow(listOf(w), 2);  // Julekort, 7
    for (const Case& c : {Case{"Skriv ut etiketter", "KUNRAP6A"}, Case{"Skriv ut", "UTVLISTE1"},
                          Case{"Kopier utvalg til utklippstavle", "UTVALG_CLIPBOARDW"}, Case{"Dann flettefil av utvalg", ""},
                          Case{"Kopier e-post adresser til utklippstavle", ""}}) {
        SCOPED_TRACE(c.tip);
        Outputs::handed = -1;
        Outputs::ran.clear();
        w.press(byTip(w, c.tip));
        if (*c.ran) {
            r.settle();
            EXPECT_EQ(Outputs::ran, c.ran);
            EXPECT_EQ(Outputs::handed, 7);
        } else {
            auto told = rv::ui::testing::answer(r, {button::Ok});
            // Stops the test before `told[0]` is read from an empty vector.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].text, rvint::kNotAvailable);
        }
        EXPECT_EQ(w.selectedCell(listOf(w), 0), "Julekort") << "read again, the row kept";
    }
    w.close();
    r.settle();
}

TEST(SelectionList, ASecondStartBringsItToTheFrontAndItLeavesTheFramesListAsItCloses) {
    SelectionOffice office;
    Robot r;
    const int thread = r.start(TBL_UTVALGSHODE);
    // The test starts the list directly, so it enters the thread in the frame's list itself.
    // Without this entry the check after closing would have nothing to see removed.
    rvframe::addInstance("TBL_Utvalgshode", thread);
    auto w = r.window(kList);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Takes the place of a second start: the running window gets the frame's message, and no
    // second list is opened.
    w.postUser(rvframe::kBringToFront);
    {
        rv::RuntimeLock::Hold lock;
        EXPECT_EQ(w.get()->frontRequests(), 1);
    }
    // Coming to the front must leave the entry standing; only closing the window removes it.
    EXPECT_EQ(rvframe::runningInstance("TBL_Utvalgshode"), thread);
    w.close();
    r.settle();
    EXPECT_EQ(GLO.Thread_QUE.count(), 0);
}

TEST(SelectionList, OpeningAndDeletingAnothersSelectionNeedTheOwnersLeave) {
    struct Case {
        // Section 12 is the logged-in user's and section 14 the owner's. The case with 12 shows
        // that users cannot grant themselves leave to another's selection.
        long section;  // where All_UTV "1" stands, 0 nowhere
        bool allowed;
    };
    for (const Case& c : {Case{0, false}, Case{12, false}, Case{14, true}}) {
        SCOPED_TRACE(c.section);
        SelectionOffice office;
        if (c.section) office.allowOthers(c.section);
        Robot r;
        auto w = openList(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.choose("Alle");
        // With everyone's heads shown the order is "Alle kunder", "Borte", "Gamle", Kari's
        // "Julekort", Per's "Julekort", which puts selection 8 on row 5.
        w.chooseRow(listOf(w), 5);  // Per's Julekort
        w.press("Å&pne");
        if (c.allowed) {
            auto editor = r.window("Endre");
            ASSERT_TRUE(editor.ok()) << r.lastError();
            editor.press("Avbryt");
        } else {
            EXPECT_EQ(rv::ui::testing::answer(r, {button::Ok}),
                      (std::vector<Told>{{"MELDING", "Denne kan ikke endres av andre enn den som utvalget tilhører."}}));
        }
        w.press("&Slett");
        if (c.allowed) {
            // With leave given, the one message is the question whether to delete, and answering
            // it with Ok carries the deletion out. Without leave, the one message is the refusal.
            auto told = rv::ui::testing::answer(r, {button::Ok});  // confirmed
            ASSERT_EQ(told.size(), 1u);
        } else {
            EXPECT_EQ(rv::ui::testing::answer(r, {button::Ok}),
                      (std::vector<Told>{{"MELDING", "Denne kan ikke slettes av andre enn den som utvalget tilhører."}}));
        }
        r.settle();
        // Read from the table, so a refusal that was shown but did not stop the deletion would be
        // caught.
        EXPECT_EQ(office.head(8), c.allowed ? "none" : "Julekort/14");
        w.close();
        r.settle();
    }
}

// A list whose condition cannot be used shows no selection at all, not everyone's.
TEST(SelectionList, AConditionThatCannotOpenLeavesTheListEmpty) {
    SelectionOffice office;
    Robot r;
    r.start([] {
        static rv::String<1> choice{"E"};
        rvforms::BrowseDecl d = selectionBrowse();
        rvlookup::ownOrAllCondition(d, choice);
        // Replaced after `ownOrAllCondition` has been applied to the declaration, so the browse
        // opens with this one. The column does not exist, which makes opening the view fail.
        d.where = "NO_SUCH_COLUMN = ?";
        rvforms::runBrowse(d);
    });
    auto m = r.nextMessage();
    EXPECT_NE(m.text().find("attempting to open the current VIEW"), std::string::npos) << m.text();
    m.answer(button::Ok);
    // The failure does not stop the window: it opens once the message is answered, with no rows.
    auto w = r.window(kList);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.cells(listOf(w), 0).empty());
    w.close();
    r.settle();
}

// ---- the editor -----------------------------------------------------------------------------------

// The editor as the list calls it, on the selection `id` (0: a new one) with the request.
void startEditor(Robot& r, long id, int request) {
    r.start([id, request] {
        // The table is in use before the record buffer is cleared and filled, and stays so until
        // the editor returns, because `use` lives to the end of the lambda.
        rvint::TableUse use{UTVHODE};
        UTVHODE.table().clearRecord();
        if (id) {
            UTH.UTH_ID = id;
            // Loads the whole head into UTH by its id. The editor works on the record found there,
            // so this has to come before the call.
            UTVHODE.table().get(UTVHODE_Fields::KEY_ID);
        }
        // Tells the editor what to do with the record: 1 makes a new one, 2 changes it, 3 deletes
        // it. It is set right before the call that reads it.
        GlobalRequest = request;
        FRMUTVALG();
    });
}
Robot::WindowRef openEditor(Robot& r, long id) {
    // The request and the expected title go together: id 0 gives request 1 and "Ny", any other id
    // gives request 2 and "Endre".
    startEditor(r, id, id ? 2 : 1);
    return r.window(id ? "Endre" : "Ny");
}

TEST(SelectionEditor, ANewSelectionHasItsTabsDisabledUntilOkAndTheListShowsIt) {
    SelectionOffice office;
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Ny");
    auto editor = r.window("Ny");
    ASSERT_TRUE(editor.ok()) << r.lastError();
    EXPECT_FALSE(editor.enabled(editor.findKind(ControlKind::Sheet)));
    editor.press("&Legg til");
    // A press on a disabled control is reported through `lastError`, so a non-empty text is the
    // expected result here.
    EXPECT_FALSE(r.lastError().empty()) << "no member before the head is saved";
    // A new selection is given to the logged-in user without anything being chosen.
    EXPECT_EQ(editor.shown("Tilhører:"), "Kari Nordmann");
    editor.type("Beskrivelse:", "Nyttår").press("OK");
    r.settle();
    EXPECT_EQ(r.openWindows(), (V{kList}));
    EXPECT_EQ(w.cells(listOf(w), 0), (V{"Alle kunder", "Julekort", "Nyttår"}));
    // The list is read again after the editor closes and moves its highlight to the new head, not
    // to the row that was highlighted before.
    EXPECT_EQ(w.selectedCell(listOf(w), 0), "Nyttår");
    w.close();
    r.settle();
}

TEST(SelectionEditor, CaptionsAndTheNameRegistersTabsOnlyWhereItIsUsed) {
    for (int useObj : {1, 0}) {
        SCOPED_TRACE(useObj);
        SelectionOffice office;
        // Set before the editor opens, since the tabs are shown or hidden for the value it finds
        // then.
        GLO.Use_OBJ = useObj;
        Robot r;
        auto w = openEditor(r, 7);
        ASSERT_TRUE(w.ok()) << r.lastError();
        rv::ui::Sheet* sheet = static_cast<rv::ui::Sheet*>(w.findKind(ControlKind::Sheet));
        V shownTabs;
        {
            rv::RuntimeLock::Hold lock;
            // The tabs that are not used stay in the sheet as hidden ones, so they must be
            // filtered out before the captions are compared.
            for (rv::ui::Container* t : sheet->tabs())
                if (!t->hidden()) shownTabs.push_back(t->text());
        }
        V expected{"&1. Klienter, enkeltvis", "&2. Klienter, flere"};
        if (useObj) expected.insert(expected.end(), {"&3. Objekt, enkeltvis", "&4. Objekt, flere"});
        EXPECT_EQ(shownTabs, expected);
        w.press("Avbryt");
        r.settle();
    }
}

// Members are written the moment they are added or removed, and "Avbryt" keeps them; each list
// marks its members and swaps "&Legg til" and "&Fjern" with the row.
TEST(SelectionEditor, AddingAndRemovingMembersMarksThemAndAvbrytKeepsThem) {
    SelectionOffice office;
    office.line(7, 200, 0);
    Robot r;
    auto w = openEditor(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* customers = listOf(w);
    // The name is column 2, as the two columns before it carry the marks: column 0 for a member
    // and, in the object list, column 1 for an object that has a customer.
    EXPECT_EQ(w.cells(customers, 2), (V{"Alfa AS", "Beta AS", "Gamma AS"}));
    w.chooseRow(customers, 1);
    EXPECT_TRUE(w.visible("&Legg til"));
    EXPECT_FALSE(w.visible("&Fjern"));
    w.press("&Legg til");
    EXPECT_FALSE(r.messagePending());
    EXPECT_FALSE(w.visible("&Legg til"));
    EXPECT_TRUE(w.visible("&Fjern"));
    {
        rv::RuntimeLock::Hold lock;
        const auto& rows = static_cast<rv::ui::List*>(customers)->rows();
        ASSERT_EQ(rows.size(), 3u);
        // Alfa was added just now and Beta stood there from the start; both have the member's mark
        // 1. Gamma is no member and has 0.
        EXPECT_EQ(rows[0].cellIcons.at(0), 1);
        EXPECT_EQ(rows[1].cellIcons.at(0), 1);
        EXPECT_EQ(rows[2].cellIcons.at(0), 0);
    }
    w.chooseRow(customers, 2);
    w.press("&Fjern");
    // Checked while the editor is still open, which proves that both changes were written at once.
    // The new line is "100/1" because customer 100 brings its object 1.
    EXPECT_EQ(office.linesOf(7), (V{"100/1"}));
    w.press("Avbryt");
    r.settle();
    // "Avbryt" takes back neither the added line nor the removed one.
    EXPECT_EQ(office.linesOf(7), (V{"100/1"}));
    EXPECT_EQ(office.head(7), "Julekort/12");
}

// A party already there, or whose partial line is completed, is told and stays one line.
TEST(SelectionEditor, APartyAlreadyPresentOrCompletedIsTold) {
    struct Case {
        const char* tab;
        int row;
        long customer, object;  // the line standing before
        const char* after;
    };
    // Each case starts with half a line and adds the other half. In the first, "0/1" stands and
    // customer 100 is added; its object is 1, so the line becomes "100/1" and no second one is
    // written. In the last, row 3 of the sorted object list is object 3, which belongs to customer
    // 300.
    for (const Case& c : {Case{"&1. Klienter, enkeltvis", 1, 0, 1, "100/1"}, Case{"&3. Objekt, enkeltvis", 1, 100, 0, "100/1"},
                          Case{"&3. Objekt, enkeltvis", 3, 0, 3, "300/3"}}) {
        SCOPED_TRACE(c.after);
        SelectionOffice office;
        office.line(7, c.customer, c.object);
        Robot r;
        auto w = openEditor(r, 7);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.chooseTab(c.tab);
        // Picks the list and the button together: 2 on the object tab, 1 on the customer tab. Both
        // tabs have a button with the same caption, so the caption alone would find the wrong one.
        const int which = std::string(c.tab).find("Objekt") != std::string::npos ? 2 : 1;
        w.chooseRow(listOf(w, which), c.row);
        w.press(nth(w, "&Legg til", which));
        EXPECT_EQ(rv::ui::testing::answer(r, {button::Ok}), (std::vector<Told>{kPresent}));
        EXPECT_EQ(office.linesOf(7), (V{c.after}));
        w.press("Avbryt");
        r.settle();
    }
}

TEST(SelectionEditor, MembersOnlyListsAndNamelessObjects) {
    SelectionOffice office;
    office.line(7, 300, 3);
    office.line(7, 0, 4);
    office.line(8, 100, 1);  // another selection's
    office.line(7, 0, 2);    // a nameless object is never listed
    Robot r;
    auto w = openEditor(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("&3. Objekt, enkeltvis");
    rv::ui::Control* objects = listOf(w, 2);
    EXPECT_EQ(w.cells(objects, 2), (V{"Alfa AS", "Delta Hansen", "Gamma AS"}));
    {
        rv::RuntimeLock::Hold lock;
        const auto& rows = static_cast<rv::ui::List*>(objects)->rows();
        ASSERT_EQ(rows.size(), 3u);
        // Object 1 belongs to customer 100 and has the mark 2 in this column. Object 4 has no
        // customer and therefore 0, though it is a member.
        EXPECT_EQ(rows[0].cellIcons.at(1), 2) << "a customer";
        EXPECT_EQ(rows[1].cellIcons.at(1), 0);
        EXPECT_EQ(rows[1].cellIcons.at(0), 1) << "a member";
    }
    w.press(nth(w, "Vis &utvalg", 2));
    // Object 2 is a member of selection 7 too, yet it stays out of the members-only list for want
    // of a name.
    EXPECT_EQ(w.cells(objects, 2), (V{"Delta Hansen", "Gamma AS"}));
    // The pressed button now reads "Vis &alle". It is the first with that caption, because the
    // customer tab's button still says "Vis &utvalg": each list switches on its own.
    EXPECT_NE(nth(w, "Vis &alle", 1), nullptr);
    w.chooseTab("&1. Klienter, enkeltvis");
    rv::ui::Control* customers = listOf(w, 1);
    w.press(nth(w, "Vis &utvalg", 1));
    EXPECT_EQ(w.cells(customers, 2), (V{"Gamma AS"}));
    // Both buttons read "Vis &alle" by now, and the first of them is the customer tab's.
    w.press(nth(w, "Vis &alle", 1));
    EXPECT_EQ(w.cells(customers, 2), (V{"Alfa AS", "Beta AS", "Gamma AS"}));
    w.press("Avbryt");
    r.settle();
}

TEST(SelectionEditor, EmptyingAsksAndKeepsTheHeadAndOtherSelections) {
    SelectionOffice office;
    office.line(7, 300, 3);
    office.line(7, 200, 0);
    office.line(8, 100, 1);
    Robot r;
    auto w = openEditor(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // No comes before Yes, so the first round can still find both lines and the second then
    // removes them.
    for (int answer : {button::No, button::Yes}) {
        w.press("Tøm");
        auto told = rv::ui::testing::answer(r, {answer});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], (Told{"Advarsel", "Vil du at hele utvalget skal tømmes?"}));
        EXPECT_EQ(office.linesOf(7).size(), answer == button::No ? 2u : 0u);
    }
    EXPECT_EQ(office.linesOf(8), (V{"100/1"}));
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(office.head(7), "Julekort/12");
}

// A read-only user may look at a selection; every change answers with the read-only notice, and a
// new selection or a deletion is refused before anything opens.
TEST(SelectionEditor, AReadOnlyUserIsRefusedEveryChange) {
    SelectionOffice office;
    office.line(7, 100, 1);
    GLO.ReadOnly = 1;
    Robot r;
    auto w = openEditor(r, 7);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Beta is not a member, so its row shows "&Legg til". Row 1 further down is a member, which
    // brings up "&Fjern" instead.
    w.chooseRow(listOf(w), 2);
    for (const char* b : {"&Legg til", "Tøm", "OK"}) {
        w.press(w.find(b));
        EXPECT_EQ(rv::ui::testing::answer(r, {button::Ok}), (std::vector<Told>{kReadOnly})) << b;
    }
    w.chooseRow(listOf(w), 1);
    w.press(w.find("&Fjern"));
    EXPECT_EQ(rv::ui::testing::answer(r, {button::Ok}), (std::vector<Told>{kReadOnly}));
    w.press("Avbryt");
    r.settle();
    EXPECT_EQ(office.linesOf(7), (V{"100/1"}));
    // Request 1 is a new selection and 3 a deletion. Both are refused with the notice alone, and
    // no window is left open afterwards.
    for (int request : {1, 3}) {
        startEditor(r, 7, request);
        EXPECT_EQ(rv::ui::testing::answer(r, {button::Ok}), (std::vector<Told>{kReadOnly})) << request;
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
    }
    GLO.ReadOnly = 0;
    // The head still stands after the refused deletion.
    EXPECT_EQ(office.head(7), "Julekort/12");
}

// An owner who is no longer active shows as none; saving without a choice keeps him, a choice hands
// the selection over.
TEST(SelectionEditor, AnInactiveOwnerShowsBlankAndIsKeptUntilAnotherIsChosen) {
    SelectionOffice office;
    Robot r;
    auto w = openEditor(r, 9);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Tilhører:"), "");
    w.type("Beskrivelse:", "Gamle kunder").press("OK");
    r.settle();
    // The blank shown for the owner is not written back: number 16 stays in the record although
    // only the description was changed.
    EXPECT_EQ(office.head(9), "Gamle kunder/16");
    w = openEditor(r, 9);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // The choice offers active employees only, so Kari is row 1 and Per row 2.
    w.chooseRow(w.find("Tilhører:"), 2);  // Per Hansen
    w.press("OK");
    r.settle();
    EXPECT_EQ(office.head(9), "Gamle kunder/14");
}

TEST(SelectionEditor, ADeleteAsksAndTakesTheLinesWithoutAWindow) {
    SelectionOffice office;
    office.line(7, 100, 1);
    office.line(8, 100, 1);
    Robot r;
    startEditor(r, 7, 3);
    // The question is still unanswered at this point, and already no editor window has been opened
    // for the request.
    EXPECT_TRUE(r.openWindows().empty());
    auto told = rv::ui::testing::answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    r.settle();
    EXPECT_EQ(office.head(7), "none");
    EXPECT_TRUE(office.linesOf(7).empty());
    // Selection 8 holds the same party, 100/1, so this shows that lines are deleted by selection
    // and not by customer or object.
    EXPECT_EQ(office.linesOf(8), (V{"100/1"}));
}

}  // namespace
}  // namespace rvtemplates::testing
