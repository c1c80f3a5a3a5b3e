// The draft windows on a real data folder: the list of the user's drafts with the selected one's
// details, its questions and the counts told after a registration, the deletion with or without
// the source, the emptying, a view that cannot open showing nothing, no refresh once after a source
// was shown; the draft form's checks in order, its refused insert and the customer clearing the
// assignment; the wizard's start values and start assignment, its page checks and field rules, and
// its fetch of a folder into drafts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "runtime/base/dates.h"
#include "core/templates/drafts.h"
#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/picture.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/office/mail_store.h"
#include "runtime/office/testing/mail_fixtures.h"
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
namespace fs = std::filesystem;
namespace button = rv::ui::button;

// These are window titles: Robot::window finds a window by its title. The draft form's title,
// "Endre", is written out where it is used.
const std::string kList = "Importkladd dokumenter", kWizard = "Hent inn dokumenter";

// Kari (12, logged in) and Per (14); the customers 100 and 200 with their assignments (1300 not
// active); two archive codes; the object 7; an archive folder; the standard assignment 5000.
class DraftOffice : public rvframe::testing::Office {
public:
    DraftOffice() {
        GLO.LogAns = 12;
        // The ampersands mark hot keys and are gone from the texts the tests expect: "&Klienter"
        // here gives "Klienter må velges" and the tip "Velg Klienter", "&Saker" gives "Saker må
        // velges" and "Saker nr". Changing one of these three names changes those messages and the
        // lookups by tip.
        GLO.Bekunde = "&Klienter";
        GLO.Beoppdrag = "&Saker";
        GLO.Bearkiv = "Arkivkode";
        fs::create_directories(path("Dok") + "/" + rvdocuments::halfYear(rv::today()));
        GLOP.F.FILMAPPE = path("Dok") + "/";
        // Assignment 5000 belongs to customer 200 while the drafts use 1234 of customer 100, so a
        // fallback to the standard assignment shows both in the number and in the customer's name.
        GLOP.F.STD_OPPNR = 5000;
        for (auto [nr, name] : {std::pair{12L, "Kari Nordmann"}, std::pair{14L, "Per Hansen"}})
            addRow(ANSKART, [&] {
                // The callback fills the global record that addRow then stores; the other rows
                // below are made the same way.
                ANS.ANSATTNR = nr;
                ANS.ANSATTNAVN = name;
                ANS.ANSAKTIV = "A";
            });
        for (auto [nr, name] : {std::pair{100L, "Østfold Bygg AS"}, std::pair{200L, "Bra Bygg AS"}})
            addRow(KUNKART, [&] {
                KUN.KUNDENUMMER = nr;
                KUN.KUNDENAVN = name;
                KUN.KUNDESORT = name;
            });
        for (auto [nr, customer, text, status] : {std::tuple{1234L, 100L, "Årsoppgjør", "A"}, std::tuple{1240L, 100L, "Rådgivning", "A"},
                                                  std::tuple{1300L, 100L, "Avsluttet", "P"}, std::tuple{5000L, 200L, "Revisjon", "A"}})
            addRow(OPPDRAG, [&] {
                // The wizard's start assignment test leans on these rows: 1234 is usable, 1300
                // exists with status "P" and is turned down, and 9999 must stay without a row.
                OPP.OPPDRAGNR = rv::Dec(nr);
                OPP.OPPDRKND = customer;
                OPP.OPPDRAGTXT = text;
                OPP.OPPSTATUS = status;
            });
        for (auto [nr, text] : {std::pair{"10", "Brev"}, std::pair{"20", "Notater"}})
            addRow(Kategori, [&] {
                KAT.NUMMER = nr;
                KAT.BESKRIVELSE = text;
            });
        addRow(Objekt, [] {
            OBJ.ID = rv::Dec(7);
            // This name differs on purpose from the sender text stored in the drafts, "Gammelt
            // navn", so a test can tell a looked-up name from the stored one.
            OBJ.NAVN = "Havbris Eiendom AS";
        });
    }
    // A file of the data folder, made.
    std::string file(const std::string& name) {
        const std::string p = path(name);
        fs::create_directories(fs::path(p).parent_path());
        // The stream is a temporary, so the content is written and the file closed before the path
        // is returned.
        std::ofstream(p) << "innhold";
        return p;
    }
    // A complete draft of `user` for the file.
    void draft(long id, long user, const std::string& file, const std::string& description, const std::string& kind = "X",
               const std::function<void()>& change = {}) {
        addRow(DokKladd, [&] {
            DIK.ID = rv::Dec(id);
            // The path is stored as given and the file is not checked, so a test can draft a
            // source that does not exist by passing path() instead of file().
            DIK.IMPFILNAVN = file;
            DIK.IMPAV = user;
            DIK.IMPDATO = 80000;
            DIK.IMPTID = 900001;
            DIK.DATO = rv::Dec(80000);
            DIK.BESKRIVELSE = description;
            DIK.KUNDE = 100;
            DIK.OPPDRAG = rv::Dec(1234);
            DIK.ANSATT = 12;
            DIK.KATEGORI = "10";
            DIK.DOKUMENT_KODE = "I";
            DIK.DOK_TYPE = kind;
            // The deadline and the note below belong together: the list shows them as one text,
            // and the form disables the note when the deadline is emptied.
            DIK.FRISTDATO = rv::Dec(80010);
            DIK.NOTAT = "svar";
            DIK.A_OBJ_ID = rv::Dec(7);
            DIK.AVSENDER = "Gammelt navn";
            // The change runs last, so it can overwrite any of the values above before the row is
            // stored. An empty function is skipped, as calling one would throw.
            if (change) change();
        });
    }
    V drafts() {
        // Reads the table and not a window, in the order of the draft id and for all users, so
        // Per's drafts are among the results too.
        return rvframe::testing::records<std::string>(DokKladd, DokKladd_Fields::DIK_IDKey, [] { return DIK.BESKRIVELSE.clip(); });
    }
};

// A control of the window that shows this text.
rv::ui::Control* showing(const Robot::WindowRef& w, const std::string& text) {
    // The window runs on the thread that Robot::start made, so the controls are read directly only
    // while the runtime lock is held.
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if ((c->kind() == ControlKind::Entry) && c->shown() == text) return c;
    return nullptr;
}

// What a control shows, without the blanks a number's picture pads it with.
std::string trimmed(std::string t) {
    // "  1234" becomes "1234". For a text of blanks alone the first erase removes everything; the
    // second then finds nothing, and npos + 1 wraps to 0, which is a valid position in the empty
    // string.
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// Shown with every container above it.
bool seen(const Robot::WindowRef& w, const char* label) {
    rv::ui::Control* c = w.find(label);
    rv::RuntimeLock::Hold lock;
    // A control inside a hidden group need not be hidden itself, so its own flag is not enough and
    // the parents are walked up to the window.
    for (; c; c = c->parent())
        if (c->hidden()) return false;
    return true;
}

bool focused(const Robot::WindowRef& w, rv::ui::Control* c) {
    rv::RuntimeLock::Hold lock;
    // A null control counts as not focused, so a lookup that failed also fails the expectation
    // instead of crashing.
    return c && w.get()->focus() == c;
}

// Expected texts and typed dates both go through this one picture, so a test needs no date written
// out by hand for numbers such as 80010.
std::string day(long d) { return rv::format(rv::Dec(d), "@d6."); }

Robot::WindowRef openList(Robot& r) {
    r.start(DOKKLADDWIN);
    // The reference can come back not ok when the window does not open; that is why the tests
    // assert w.ok() before they use it and print the robot's last error.
    return r.window(kList);
}

// ---- the list -------------------------------------------------------------------------------------

TEST(DraftList, ShowsTheUsersOwnDraftsWithTheSelectedOnesDetails) {
    DraftOffice office;
    // Kind "M" is what gives this row the mail icon; the next draft has the default kind "X" and
    // icon 0.
    office.draft(1, 12, office.file("inn/brev.pdf"), "Brev fra banken", "M");
    office.draft(2, 12, office.file("inn/notat.txt"), "Notat");
    office.draft(3, 14, office.file("inn/per.txt"), "Pers kladd");
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 3), (V{"Brev fra banken", "Notat"}));
    // Column 5 shows the assignment's text, looked up from number 1234. Both drafts have that
    // assignment, so the text comes twice.
    EXPECT_EQ(w.cells(list, 5), (V{"Årsoppgjør", "Årsoppgjør"}));
    {
        rv::RuntimeLock::Hold lock;
        // cells() gives texts, so the icons are read from the list's rows. The size is asserted
        // first because the lines below index into them.
        const auto& rows = static_cast<rv::ui::List*>(list)->rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].icon, 1) << "the mail icon";
        EXPECT_EQ(rows[1].icon, 0);
    }
    EXPECT_EQ(w.shown("Ansvarlig:"), "Kari Nordmann");
    // Deadline and note are joined into one text: 80010 as a date, then "svar" in brackets.
    EXPECT_TRUE(showing(w, "Frist: " + day(80010) + " (svar)"));
    EXPECT_EQ(w.shown("Avsender:"), "Havbris Eiendom AS") << "the object's current name";
    EXPECT_TRUE(showing(w, "Importert " + day(80000) + " kl. " + rv::format(rv::Dec(900001), "@t1") + " av Kari Nordmann"));
    EXPECT_TRUE(w.enabled("Å&pne"));
    w.close();
    r.settle();
}

TEST(DraftList, AUserWithoutDraftsSeesAnEmptyListAndCannotOpenOrDelete) {
    DraftOffice office;
    // Per's draft keeps the table from being empty, so the empty list shows that drafts are
    // filtered by user.
    office.draft(3, 14, office.file("inn/per.txt"), "Pers kladd");
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(w.cells(w.findKind(ControlKind::List), 3).empty());
    EXPECT_FALSE(w.enabled("Å&pne"));
    EXPECT_FALSE(w.enabled("&Slett"));
    EXPECT_EQ(w.shown("Ansvarlig:"), "");
    w.close();
    r.settle();
}

TEST(DraftList, RegisteringAsksFirstAndTellsHowManyWereRegisteredAndWhyOthersStayed) {
    DraftOffice office;
    office.draft(1, 12, office.file("inn/brev.pdf"), "Brev");
    // The path is only named here and the file is never made, so the copy of this draft fails
    // during the registration.
    office.draft(2, 12, office.path("inn/borte.pdf"), "Borte");  // its source is gone
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Oppdater");
    // The answers are used in the order the messages come: No to the question, then Ok to the
    // notice that nothing was created. Both drafts must still be stored afterwards.
    auto told = rv::ui::testing::answer(r, {button::No, button::Ok});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].caption, " ADVARSEL");
    EXPECT_EQ(told[1], (Told{"", "Ingen dokumenter er opprettet"}));
    EXPECT_EQ(office.drafts(), (V{"Brev", "Borte"}));

    w.press("&Oppdater");
    // This time three messages come: the question, the warning about the copy that failed, and the
    // summary. The run goes on after the failed copy, so "Brev" is registered and leaves the list
    // while "Borte" stays, which is the "1 dokument opprettet, 1 ligger igjen" of the summary.
    told = rv::ui::testing::answer(r, {button::Yes, button::Ok, button::Ok});
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[1].caption, "Advarsel") << "the failed copy, told by the run";
    EXPECT_EQ(told[2].caption, "MELDING");
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this phrase.
    EXPECT_EQ(told[2].text.rfind("Oppdatering utført|", 0), 0u) << told[2].text;
    EXPECT_NE(told[2].text.find("1 dokument opprettet, 1 ligger igjen i kladden."), std::string::npos) << told[2].text;
    EXPECT_NE(told[2].text.find(office.path("inn/borte.pdf")), std::string::npos) << told[2].text;
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 3), (V{"Borte"}));
    w.close();
    r.settle();
}

TEST(DraftList, EmptyingAsksFirstAndTouchesNoFile) {
    DraftOffice office;
    const std::string source = office.file("inn/brev.pdf");
    office.draft(1, 12, source, "Brev");
    office.draft(3, 14, office.file("inn/per.txt"), "Pers kladd");
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // No and then Yes are given in the same window. Each press must ask exactly one question, and
    // the checks after the loop describe the state that Yes leaves.
    for (int answer : {button::No, button::Yes}) {
        w.press("&Tøm kladd");
        auto told = rv::ui::testing::answer(r, {answer});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].caption, " ADVARSEL");
    }
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(w.cells(w.findKind(ControlKind::List), 3).empty());
    EXPECT_EQ(office.drafts(), (V{"Pers kladd"})) << "another user's draft stays";
    EXPECT_TRUE(fs::exists(source));
    w.close();
    r.settle();
}

TEST(DraftList, DeletingADraftAsksWhetherItsSourceGoesToo) {
    struct Case {
        // The answer to the second question is used only when two questions are expected. Cancel
        // ends the deletion after the first, so its 0 is never given.
        int confirm, alsoFile;
        bool draftKept, fileKept;
        size_t questions;
    };
    for (const Case& c : {Case{button::Cancel, 0, true, true, 1}, Case{button::Ok, button::No, false, true, 2},
                          Case{button::Ok, button::Yes, false, false, 2}}) {
        SCOPED_TRACE(c.alsoFile);
        // A new office for each case puts draft 1 and its file back, as the cases delete one or
        // both of them.
        DraftOffice office;
        const std::string source = office.file("inn/brev.pdf");
        office.draft(1, 12, source, "Brev");
        Robot r;
        auto w = openList(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press("&Slett");
        // The second answer is given separately, and only where a second question is due. If a
        // cancelled deletion asked on regardless, the message would still be pending after settle
        // and fail the check below.
        auto told = rv::ui::testing::answer(r, {c.confirm});
        if (c.questions == 2) {
            auto more = rv::ui::testing::answer(r, {c.alsoFile});
            told.insert(told.end(), more.begin(), more.end());
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        ASSERT_EQ(told.size(), c.questions);
        if (c.questions == 2) {
            EXPECT_EQ(told[1], (Told{" SLETTING AV DOUMENT", " Ønsker du også å slette selve dokumentet?"}));
        }
        EXPECT_EQ(office.drafts().size(), c.draftKept ? 1u : 0u);
        // Draft and file are checked apart: Ok followed by No removes the draft and leaves the
        // file, Ok followed by Yes removes both.
        EXPECT_EQ(fs::exists(source), c.fileKept);
        EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 3).size(), c.draftKept ? 1u : 0u);
        w.close();
        r.settle();
    }
}

TEST(DraftList, ASourceThatCannotBeDeletedIsToldAndTheDraftStaysDeleted) {
    DraftOffice office;
    // The source is never created, so deleting it fails. The draft is already gone by then and is
    // not put back: the third message tells of the file, and the table ends up empty.
    office.draft(1, 12, office.path("inn/borte.pdf"), "Borte");
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("&Slett");
    auto told = rv::ui::testing::answer(r, {button::Ok, button::Yes, button::Ok});
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2].caption, "MELDING");
    EXPECT_EQ(told[2].text.rfind("Kan ikke slette selve dokumentet.", 0), 0u);
    EXPECT_TRUE(office.drafts().empty());
    w.close();
    r.settle();
}

TEST(DraftList, AViewThatCannotOpenWithItsConditionStaysEmpty) {
    DraftOffice office;
    office.draft(3, 14, office.file("inn/per.txt"), "Pers kladd");
    Robot r;
    r.start([] {
        // The list's real declaration is taken and its condition alone replaced by one on an
        // unknown column. Everything else is as in the normal list, so the failure comes from
        // opening the view.
        rvforms::BrowseDecl d = draftListBrowse();
        d.where = "NO_SUCH_COLUMN = ?";
        rvforms::runBrowse(d);
    });
    // The error is told before the list can be used, so it has to be answered before the window is
    // asked for.
    auto m = r.nextMessage();
    EXPECT_NE(m.text().find("attempting to open the current VIEW"), std::string::npos) << m.text();
    m.answer(button::Ok);
    auto w = r.window(kList);
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    EXPECT_TRUE(w.cells(list, 3).empty()) << "no other user's drafts";
    w.activate();
    {
        rv::RuntimeLock::Hold gui;
        // Regaining the focus is what makes the list read again. After the failed opening this
        // must bring neither a second message nor Per's draft, which would appear if the list were
        // read without its condition.
        w.get()->post(rv::ui::EventKind::GainFocus);
    }
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(w.cells(list, 3).empty());
    w.close();
    r.settle();
}

TEST(DraftList, ShowingTheSourceSkipsTheNextRefreshOnRegainingTheFocusOnly) {
    DraftOffice office;
    office.draft(1, 12, office.file("inn/brev.pdf"), "Brev");
    // Showing a document would start an outside program; /bin/true takes its place, which does
    // nothing and ends with success.
    rvint::setShellPrograms({"/bin/true", "/bin/true", 5000});
    Robot r;
    auto w = openList(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    w.press("&Vis dok.");
    // The row is written straight to the table while the window is open, so the list can learn of
    // it only by reading again.
    office.draft(2, 12, office.file("inn/ny.pdf"), "Ny");
    auto regain = [&] {
        {
            // The inner block ends the hold before settle waits for the window to handle the
            // event.
            rv::RuntimeLock::Hold gui;
            w.get()->post(rv::ui::EventKind::GainFocus);
        }
        r.settle();
    };
    // The first regained focus uses up the skip that "&Vis dok." left, so "Ny" is missing. The
    // second one reads the table and shows both drafts.
    regain();
    EXPECT_EQ(w.cells(list, 3), (V{"Brev"})) << "not read again the first time";
    regain();
    EXPECT_EQ(w.cells(list, 3), (V{"Brev", "Ny"}));
    // The shell programs are set outside the office and the robot, so they are put back here for
    // the tests that run later in the same process.
    rvint::resetShellPrograms();
    w.close();
    r.settle();
}

TEST(DraftList, AReadOnlyUserIsToldAndTheListDoesNotOpen) {
    DraftOffice office;
    GLO.ReadOnly = 1;
    Robot r;
    r.start(DOKKLADDWIN);
    // The message comes instead of the window, so the test waits for a message and then checks
    // that no window was left open.
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// ---- the form ------------------------------------------------------------------------------------

Robot::WindowRef openForm(Robot& r, int request = 2) {
    // The request is captured by value because the lambda runs on the robot's thread, which can
    // outlast this function's parameter.
    r.start([request] {
        rvint::TableUse use{DokKladd};
        DokKladd.table().clearRecord();
        DIK.ID = rv::Dec(1);
        // The form works on the record already in the buffer, so draft 1 is fetched by its key
        // first, on the thread that then runs the form. The key field must be set after
        // clearRecord, which would wipe it.
        DokKladd.table().get(DokKladd_Fields::DIK_IDKey);
        // Request 2 opens the form to change the record, under the title "Endre"; request 1 is the
        // insert that the form refuses.
        GlobalRequest = request;
        UPDATEDOKKLADD();
    });
    return r.window("Endre");
}

TEST(DraftForm, SavingChecksInOrderAndPutsTheFocusOnTheField) {
    // Case n spoils its field and every later one: the first check that fails is told.
    const std::vector<std::pair<const char*, const char*>> checks = {
        {"Dato er ikke angitt", "Dato:"},           {"Beskrivelse må angis", "Dokumentinfo:"},
        {"Klienter må velges", "Velg Klienter"},    {"Saker må velges", "Saker nr"},
        {"Ansvarlig må velges", "Ansvarlig:"},      {"Arkivkode må velges", "Arkivkode:"},
    };
    const std::vector<std::function<void()>> spoil = {
        [] { DIK.DATO = rv::Dec(0); },   [] { DIK.BESKRIVELSE.clear(); }, [] { DIK.KUNDE = 0; },
        [] { DIK.OPPDRAG = rv::Dec(0); }, [] { DIK.ANSATT = 0; },          [] { DIK.KATEGORI.clear(); },
    };
    for (size_t n = 0; n < checks.size(); ++n) {
        SCOPED_TRACE(checks[n].first);
        DraftOffice office;
        office.draft(1, 12, office.file("inn/brev.pdf"), "Brev", "X", [&] {
            // For n = 2 the customer, assignment, employee and code are all empty while date and
            // description stay good, so "Klienter må velges" must be the message told. If two
            // checks of the form changed places, the wrong one would be told first.
            for (size_t i = n; i < spoil.size(); ++i) spoil[i]();
        });
        Robot r;
        auto w = openForm(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        // The count is taken before saving, so exactly one beep for the refused save can be
        // checked without relying on the backend starting at zero.
        const int beeps = r.backend().beeps();
        w.press("OK");
        auto told = rv::ui::testing::answer(r, {button::Ok});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], (Told{"MELDING", checks[n].first}));
        EXPECT_EQ(r.backend().beeps(), beeps + 1);
        rv::ui::Control* at = w.find(checks[n].second);
        // Where the label finds nothing, or finds a button, the name is taken as a tip.
        if (!at || at->kind() == ControlKind::Button) at = byTip(w, checks[n].second);
        EXPECT_TRUE(focused(w, at));
        w.close();
        r.settle();
    }
}

TEST(DraftForm, ASavedChangeIsWrittenAndAnotherCustomerClearsTheAssignment) {
    DraftOffice office;
    office.draft(1, 12, office.file("inn/brev.pdf"), "Brev");
    rv::testing::StandIn select{"SELECTKUNDE", [] {
                                    KUN.KUNDENUMMER = 200;
                                    GlobalResponse = 1;
                                }};
    Robot r;
    auto w = openForm(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_TRUE(showing(w, "Østfold Bygg AS"));
    EXPECT_TRUE(w.enabled("Fristnotat:"));
    // Emptying the deadline also matters for the last check: the draft starts with the note
    // "svar", and the saved record must have neither deadline nor note.
    w.type("Frist Dato:", "");
    EXPECT_FALSE(w.enabled("Fristnotat:")) << "no deadline, no note";
    w.press(byTip(w, "Velg Klienter"));
    EXPECT_TRUE(showing(w, "Bra Bygg AS"));
    // 1234 belongs to customer 100, so it cannot stay with customer 200. The save that follows is
    // refused until an assignment is given again.
    EXPECT_EQ(trimmed(w.shown(byTip(w, "Saker nr"))), "");
    w.press("OK");
    auto told = rv::ui::testing::answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "Saker må velges");
    // 5000 is an assignment of customer 200, so the form takes it and the save goes through.
    w.type(byTip(w, "Saker nr"), "5000");
    w.press("OK");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(r.openWindows().empty());
    // The record is read back from the table by its key, so the checks below see what was stored
    // and not what the form left in the buffer.
    ASSERT_TRUE(rvframe::testing::storedRecord(DokKladd, DokKladd_Fields::DIK_IDKey, [] { DIK.ID = rv::Dec(1); }));
    EXPECT_EQ(long(DIK.KUNDE), 200);
    EXPECT_EQ(rv::Dec(DIK.OPPDRAG), rv::Dec(5000));
    EXPECT_TRUE(rv::Dec(DIK.FRISTDATO).isZero());
    EXPECT_EQ(DIK.NOTAT.clip(), "");
}

TEST(DraftForm, ACodeNotInItsRegisterOpensItsSelectionAndACancelKeepsTheCursorThere) {
    struct Case {
        // An empty selection means that the typed code is valid and no selection may open; shown
        // is the name that must appear for the code, or empty when none is checked.
        const char *field, *typed, *selection, *chosen, *shown;  // chosen "": cancelled
    };
    for (const Case& c : {Case{"Ansvarlig:", "99", "VELGANSATT1", "14", "Per Hansen"}, Case{"Ansvarlig:", "99", "VELGANSATT1", "", ""},
                          Case{"Arkivkode:", "77", "SELECTKATEGORI", "20", "Notater"}, Case{"Aktivt for person:", "14", "", "", "Per Hansen"}}) {
        SCOPED_TRACE(std::string(c.field) + c.chosen);
        DraftOffice office;
        office.draft(1, 12, office.file("inn/brev.pdf"), "Brev");
        int asked = 0;
        const std::string chosen = c.chosen;
        rv::testing::StandIn employees{"VELGANSATT1", [&] {
                                           ++asked;
                                           // Response 2 stands for a cancelled selection and 1 for
                                           // a choice. The number is converted only after a
                                           // choice, because stol throws on an empty string.
                                           GlobalResponse = chosen.empty() ? 2 : 1;
                                           if (!chosen.empty()) ANS.ANSATTNR = std::stol(chosen);
                                       }};
        rv::testing::StandIn codes{"SELECTKATEGORI", [&] {
                                       ++asked;
                                       GlobalResponse = chosen.empty() ? 2 : 1;
                                       if (!chosen.empty()) KAT.NUMMER = chosen;
                                   }};
        Robot r;
        auto w = openForm(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.type(c.field, c.typed);
        EXPECT_EQ(asked, *c.selection ? 1 : 0);
        // After a choice the chosen code replaces the typed one, as 14 does for 99. After a cancel
        // the focus must remain in the field. The last case opens no selection, so the name of
        // employee 14 alone is checked.
        if (*c.chosen) {
            EXPECT_EQ(trimmed(w.shown(c.field)), c.chosen);
        } else if (*c.selection) {
            EXPECT_TRUE(focused(w, w.find(c.field))) << "the cursor stays in the field";
        }
        if (*c.shown) {
            EXPECT_TRUE(showing(w, c.shown));
        }
        w.close();
        r.settle();
    }
}

TEST(DraftForm, CtrlQuoteRecallsAFieldOfTheLastDraftSavedByTheFormInTheProcess) {
    DraftOffice office;
    office.draft(1, 12, office.file("inn/brev.pdf"), "Brev");
    office.draft(2, 12, office.file("inn/notat.txt"), "Notat");
    Robot r;
    auto w = openForm(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Dokumentinfo:", "Brev fra banken");
    w.press("OK");
    r.settle();
    // The first form must have saved and closed before the second opens, as it is the save that
    // leaves the values to recall.
    ASSERT_TRUE(r.openWindows().empty());
    r.start([] {  // another thread of the process
        rvint::TableUse use{DokKladd};
        DokKladd.table().clearRecord();
        // openForm reads draft 1, so its steps are repeated here for draft 2. Its description is
        // "Notat" until the key is pressed, which proves that the recalled text does not come from
        // its own record.
        DIK.ID = rv::Dec(2);
        DokKladd.table().get(DokKladd_Fields::DIK_IDKey);
        GlobalRequest = 2;
        UPDATEDOKKLADD();
    });
    auto other = r.window("Endre");
    ASSERT_TRUE(other.ok()) << r.lastError();
    EXPECT_EQ(other.shown("Dokumentinfo:"), "Notat");
    other.key(other.find("Dokumentinfo:"), rv::ui::key::CtrlQuote);
    EXPECT_EQ(other.shown("Dokumentinfo:"), "Brev fra banken");
    other.close();
    r.settle();
}

TEST(DraftForm, AnInsertIsRefused) {
    DraftOffice office;
    Robot r;
    // No record is fetched first: the request alone decides, and the refusal is told before any
    // window opens.
    r.start([] {
        GlobalRequest = 1;
        UPDATEDOKKLADD();
    });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Invalid Request");
    m.answer(button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// ---- the wizard ----------------------------------------------------------------------------------

Robot::WindowRef openWizard(Robot& r) {
    r.start(HENTDOKKLADD);
    return r.window(kWizard);
}

void next(Robot::WindowRef& w) { w.press("&Neste>>"); }

int page(const Robot::WindowRef& w) {
    rv::ui::Control* pages = w.findKind(ControlKind::Sheet);
    // The lock is taken after the sheet is found and covers the read of its selected page.
    rv::RuntimeLock::Hold lock;
    // Pages count from 1, so the result is 2 after one step forward; 0 means that the window has
    // no sheet.
    return pages ? static_cast<rv::ui::Sheet*>(pages)->selected() : 0;
}

TEST(FetchWizard, TheStartAssignmentComesFromTheSettingsOrTheFirmsStandardOne) {
    struct Case {
        const char* setting;
        bool told;
        const char* assignment;
        const char* customer;
    };
    // 1234 is active and used. 1300 is not active and 9999 has no row, so both are told and
    // replaced by 5000. With no setting at all, 5000 is taken without a message.
    for (const Case& c : {Case{"1234", false, "1234", "Østfold Bygg AS"}, Case{"1300", true, "5000", "Bra Bygg AS"},
                          Case{"9999", true, "5000", "Bra Bygg AS"}, Case{"", false, "5000", "Bra Bygg AS"}}) {
        SCOPED_TRACE(c.setting);
        DraftOffice office;
        // The setting is written before the wizard starts, as the start assignment is decided
        // before the window can be used.
        rvlookup::writeKey(rvlookup::empkey::Dokimp_OPP, c.setting);
        Robot r;
        r.start(HENTDOKKLADD);
        if (c.told) {
            // The message comes before the window, so it is answered first; openWizard would wait
            // for the window and is not used here.
            auto told = rv::ui::testing::answer(r, {button::Ok});
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0], (Told{"MELDING", "Saker angitt under Brukerinnstillinger kan ikke benyttes. |Sjekk dette."}));
        }
        auto w = r.window(kWizard);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(trimmed(w.shown(byTip(w, "Saker nr"))), c.assignment);
        EXPECT_TRUE(showing(w, c.customer));
        w.press("&Avbryt");
        r.settle();
    }
}

TEST(FetchWizard, LeavingTheSecondPageChecksTheFolderAndTheMailDate) {
    struct Case {
        const char* folder;  // in the data folder; "" none
        bool mail, clearDate;
        const char* text;    // "" passes to page 3
        const char* focus;
    };
    // The two "tom" rows differ only in the mail choice: a folder without documents is refused by
    // itself but accepted when mail is fetched too, since the mail step can bring the documents.
    const std::vector<Case> cases = {
        {"", false, false, "Mappe må velges", "Hent dokumenter fra mappe:"},
        {"full", true, true, "Dato må angis", "Fra og med dato:"},
        {"mangler", false, false, "Angitt mappe kan ikke benyttes.", "Hent dokumenter fra mappe:"},
        {"tom", false, false, "Angitt mappe inneholder ingen dokumenter.", "Hent dokumenter fra mappe:"},
        {"tom", true, false, "", ""},
        {"full", false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.text);
        DraftOffice office;
        office.file("full/brev.pdf");
        // "tom" holds a subfolder and no file, so it also shows that a subfolder does not count as
        // a document. "mangler" is never created.
        fs::create_directories(office.path("tom/under"));
        Robot r;
        auto w = openWizard(r);
        ASSERT_TRUE(w.ok()) << r.lastError();
        EXPECT_FALSE(w.enabled("<<&Tilbake"));
        EXPECT_FALSE(w.visible("&Fullfør"));
        next(w);
        w.type("Hent dokumenter fra mappe:", *c.folder ? office.path(c.folder) + "/" : "");
        EXPECT_FALSE(seen(w, "Fra og med dato:"));
        if (c.mail) {
            w.tick("Hent e-post fra Outlook", true);
            EXPECT_TRUE(seen(w, "Fra og med dato:"));
        }
        // The date has a start value: the "tom" case with mail passes without typing one. It must
        // therefore be emptied to reach its check.
        if (c.clearDate) w.type("Fra og med dato:", "");
        next(w);
        if (*c.text) {
            auto told = rv::ui::testing::answer(r, {button::Ok});
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0], (Told{"MELDING", c.text}));
            EXPECT_TRUE(focused(w, w.find(c.focus)));
            // A refused step must not turn the page; page() reads the sheet itself, so this does
            // not depend on the message.
            EXPECT_EQ(page(w), 2) << "still on page 2";
        } else {
            EXPECT_FALSE(r.messagePending());
            EXPECT_EQ(page(w), 3);
        }
        w.press("&Avbryt");
        r.settle();
    }
}

TEST(FetchWizard, TheThirdPagesRulesAndChecks) {
    DraftOffice office;
    office.file("inn/brev.pdf");
    // Assignment, code and folder come from the settings, so the first two pages pass without
    // typing and the test starts its work on page 3.
    rvlookup::writeKey(rvlookup::empkey::Dokimp_OPP, "1234");
    rvlookup::writeKey(rvlookup::empkey::Dokimp_Kategori, "10");
    rvlookup::writeKey(rvlookup::empkey::Dokimp_Folder, office.path("inn") + "/");
    rv::testing::StandIn objects{"SELECTOBJEKT2", [] {
                                     OBJ2.ID = rv::Dec(7);
                                     OBJ2.NAVN = "Havbris Eiendom AS";
                                     GlobalResponse = 1;
                                 }};
    Robot r;
    auto w = openWizard(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("Hent scannede dokumenter")) << "the user has no scan folder";
    next(w);
    next(w);
    ASSERT_EQ(page(w), 3);
    EXPECT_EQ(trimmed(w.shown("Ansvarlig:")), "12");
    EXPECT_EQ(w.shown("Arkivkode:"), "10");
    // The file's date: no date entered; the file name: no description.
    EXPECT_FALSE(w.enabled("Beskrivelse:"));
    // While the file name serves as description, the field is closed and its check does not apply.
    // Without the tick the field opens and an empty description is refused.
    w.tick("Filnavn", false);
    EXPECT_TRUE(w.enabled("Beskrivelse:"));
    next(w);
    auto told = rv::ui::testing::answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (Told{"MELDING", "Beskrivelse må angis"}));
    EXPECT_TRUE(focused(w, w.find("Beskrivelse:")));
    w.type("Beskrivelse:", "Post");
    // The description is filled by now, so the refusal that follows comes from the missing date
    // alone. Going back to "Fildato" below lifts that demand again.
    w.choose("Angi dato:");
    next(w);
    told = rv::ui::testing::answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "Dato er ikke angitt");
    w.choose("Fildato");
    // The reset button is shown only while a sender is set: hidden before the choice, visible
    // after it and hidden again after the reset.
    EXPECT_FALSE(w.visible(byTip(w, "Nullstill avsender")));
    w.press(byTip(w, "Velg avsender"));
    EXPECT_EQ(w.shown("Avsender:"), "Havbris Eiendom AS");
    EXPECT_TRUE(w.visible(byTip(w, "Nullstill avsender")));
    w.press(byTip(w, "Nullstill avsender"));
    EXPECT_EQ(w.shown("Avsender:"), "");
    EXPECT_FALSE(w.visible(byTip(w, "Nullstill avsender")));
    EXPECT_FALSE(w.enabled("Fristnotat:"));
    // In the wizard as in the draft form, the note opens once a deadline is given.
    w.type("Fristdato:", day(80100));
    EXPECT_TRUE(w.enabled("Fristnotat:"));
    next(w);
    EXPECT_FALSE(r.messagePending());
    EXPECT_EQ(page(w), 4);
    w.press("<<&Tilbake");
    EXPECT_EQ(page(w), 3) << "back without checks";
    w.press("&Avbryt");
    r.settle();
    EXPECT_TRUE(office.drafts().empty()) << "cancelled: nothing fetched";
}

TEST(FetchWizard, FinishingDraftsEveryFileOfTheFolderWithThePagesValues) {
    DraftOffice office;
    office.file("inn/brev.pdf");
    // Capitals, a blank and an upper-case extension are there to show that the name is drafted as
    // it stands on disk.
    office.file("inn/Faktura Mars.TXT");
    rvlookup::writeKey(rvlookup::empkey::Dokimp_OPP, "1234");
    rvlookup::writeKey(rvlookup::empkey::Dokimp_Kategori, "10");
    rvlookup::writeKey(rvlookup::empkey::Aktiv_InnDok, "1");
    rvlookup::writeKey(rvlookup::empkey::Dokimp_Folder, office.path("inn") + "/");
    Robot r;
    auto w = openWizard(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Four steps lead from page 1 to page 5, the last, where the next button is gone and the
    // finish button is pressed.
    for (int page = 1; page < 5; ++page) next(w);
    EXPECT_FALSE(r.messagePending());
    EXPECT_FALSE(w.visible("&Neste>>"));
    w.press("&Fullfør");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    std::vector<std::tuple<std::string, std::string, long, std::string, std::string, long, std::string>> drafts;
    // The buffer holds one record at a time, so the fields are copied out during each call.
    rvframe::testing::eachRecord(DokKladd, DokKladd_Fields::ImpFilNavnKey, [&] {
        drafts.emplace_back(DIK.IMPFILNAVN.clip(), DIK.BESKRIVELSE.clip(), long(DIK.KUNDE), rv::Dec(DIK.OPPDRAG).toString(),
                            DIK.KATEGORI.clip(), long(DIK.AKTIV_ANSATT), DIK.SLETT_KILDE.clip() + DIK.DOKUMENT_KODE.clip());
    });
    ASSERT_EQ(drafts.size(), 2u);
    // Sorting by path makes the indexes below independent of the key's order. Capitals sort before
    // small letters by byte, so "Faktura Mars.TXT" comes first and "brev.pdf" second.
    std::sort(drafts.begin(), drafts.end());
    EXPECT_EQ(std::get<0>(drafts[0]), office.path("inn") + "/Faktura Mars.TXT") << "the name as on disk";
    EXPECT_EQ(std::get<1>(drafts[0]), "Faktura Mars.TXT");
    EXPECT_EQ(std::get<1>(drafts[1]), "brev.pdf");
    for (const auto& d : drafts) {
        EXPECT_EQ(std::get<2>(d), 100);
        EXPECT_EQ(std::get<3>(d), "1234");
        EXPECT_EQ(std::get<4>(d), "10");
        EXPECT_EQ(std::get<5>(d), 12);
        // Two fields joined: the "1" is the mark to delete the source and the "I" is the document
        // code. Neither was chosen on the pages, so both are start values of the wizard.
        EXPECT_EQ(std::get<6>(d), "1I");
    }
}

// The steps in their order: the mail step saves the mail and its attachment into the folder and
// drafts the mail; the folder pass then drafts the attachments and the file, and not the mail again.
TEST(FetchWizard, FinishingWithMailDraftsTheMailOnceAndItsAttachmentsAsFiles) {
    DraftOffice office;
    office.file("inn/brev.pdf");
    rvlookup::writeKey(rvlookup::empkey::Dokimp_OPP, "1234");
    rvlookup::writeKey(rvlookup::empkey::Dokimp_Kategori, "10");
    rvlookup::writeKey(rvlookup::empkey::Dokimp_Folder, office.path("inn") + "/");
    // The mails are written to the default mail folder of employee 12, the one logged in, before
    // the wizard starts.
    rv::office::testing::writeMailFolders(rv::office::EmlFolderStore::defaultFolder(12));
    Robot r;
    auto w = openWizard(r);
    ASSERT_TRUE(w.ok()) << r.lastError();
    next(w);
    w.tick("Hent e-post fra Outlook", true);
    // A fixed start date is typed so that the range, and with it the mails drafted, does not move
    // with the day the test runs.
    w.type("Fra og med dato:", "14.12.2026");
    w.tick("Hent vedlegg som egne dokumenter", true);
    // The wizard is on page 2 already, so three steps are enough to reach page 5.
    for (int page = 2; page < 5; ++page) next(w);
    EXPECT_FALSE(r.messagePending());
    w.press("&Fullfør");
    r.settle();
    while (r.messagePending()) rv::ui::testing::answer(r, {button::Ok});  // mails of the range that stayed, told
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    V kinds;
    rvframe::testing::eachRecord(DokKladd, DokKladd_Fields::ImpFilNavnKey, [&] {
        // Extension and kind together tell where a draft came from: ".eml M" is the mail, the two
        // ".pdf X" are brev.pdf and an attachment, and ".txt X" is the other attachment. A second
        // ".eml" entry would mean that the folder pass took the saved mail again.
        kinds.push_back(fs::path(DIK.IMPFILNAVN.clip()).extension().string() + " " + DIK.DOK_TYPE.clip());
    });
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (V{".eml M", ".pdf X", ".pdf X", ".txt X"})) << "the mail once, its two attachments and the file";
}

}  // namespace
}  // namespace rvtemplates::testing
