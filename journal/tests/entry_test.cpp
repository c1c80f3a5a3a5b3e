// The new-entry form: its context, "Fra:", the replace question, the checks in their order, the
// caller's subject and the id it answers; entry and inquiry saved together or not at all.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <utility>

#include "core/lookups/journal_context.h"
#include "data/integrity/by_name.h"
#include "journal/register.h"
#include "journal/tests/journal_office.h"
#include "runtime/base/faults.h"
#include "runtime/base/procedures.h"
#include "runtime/base/tests/stand_in.h"

namespace rvjournal::testing {
namespace {

using rv::testing::StandIn;
using rv::ui::Robot;
namespace button = rv::ui::button;

// The id the form answers: -1 until it has returned, 0 when it was cancelled or refused, and above
// 0 when an entry was saved.
struct Started {
    std::atomic<int64_t> id{-1};
};

// The form on a thread of its own, with the context globals set just before.
void startForm(Robot& r, Started& s, double object, double customer, double assignment, std::string subject = {}) {
    // The globals are set on the form's own thread, right before the call that reads them. The
    // subject is copied into the lambda, but the Started is held by reference, so it must live
    // until the robot has settled.
    r.start([&s, object, customer, assignment, subject] {
        GLO.TMP_ID = static_cast<int64_t>(object);
        GLO.TMP_ID_1 = static_cast<int64_t>(customer);
        GLO.TMP_ID_2 = static_cast<int64_t>(assignment);
        s.id = rvlookup::newJournalEntry("SMS", subject, "").toInt();  // by name, as the other registers reach it
    });
}

// The library's registration: the new entry by name and its signature.
const bool registered = [] {
    // Runs while the program's static objects are set up, before any test, since the call by name
    // in startForm needs the procedure to be registered.
    rvjournal::registerProcedures();
    return true;
}();

// Starts the form and waits for its window. The reference may be one that is not ok, so callers
// check it first; where no window is expected, startForm is used alone.
Robot::WindowRef openForm(Robot& r, Started& s, double object, double customer, double assignment, std::string subject = {}) {
    startForm(r, s, object, customer, assignment, std::move(subject));
    return r.window("Ny journalføring");
}

TEST(NewEntry, TheContextFirstMatchWinsAndIsCleared) {
    JournalOffice office;
    struct Case {
        // The employee decides the last resort: 12 has person object 500, so a context that gives
        // nothing else falls back to "Kari Nordmann", while 13 has none and the form says that
        // nothing is chosen.
        long logAns;
        long object, customer, assignment;
        std::string context, from;
    };
    const Case cases[] = {
        {12, 502, 7, 1010, "Objekt: Fjellsport AS\r\n", "Fjellsport AS"},  // the object wins
        {12, 0, 7, 1010, "Objekt og Kunde: Nordbygg AS\r\nOppdrag: Årsoppgjør 2026\r\n", "Nordbygg AS"},
        {12, 0, 7, 0, "Objekt: Kari Nordmann\r\n", "Kari Nordmann"},  // a customer alone is no context
        {13, 0, 0, 0, "Tilknytning ikke valgt", ""},                   // no person object
    };
    for (const Case& c : cases) {
        // Set before the form starts, as the form looks up the person object of the logged-in
        // employee when it opens.
        GLO.LogAns = c.logAns;
        Robot r;
        Started s;
        auto f = openForm(r, s, c.object, c.customer, c.assignment);
        ASSERT_TRUE(f.ok()) << r.lastError();
        EXPECT_EQ(f.shown("Gjelder:"), c.context) << c.object;
        EXPECT_EQ(f.shown("Fra:"), c.from) << c.object;
        f.press("Avbryt");
        r.settle();
        EXPECT_EQ(s.id, 0);
        EXPECT_TRUE(rv::Dec(GLO.TMP_ID).isZero()) << "the context is cleared";
        // An object leaves the pair alone; a pair is cleared only when both were used.
        const bool pairUsed = !c.object && c.customer && c.assignment;
        // With object 502 the assignment 1010 is still there afterwards. With customer 7 and
        // assignment 1010 alone it has become 0, as the form used the pair.
        EXPECT_EQ(rv::Dec(GLO.TMP_ID_2), rv::Dec(pairUsed ? 0 : c.assignment)) << c.object;
    }
    EXPECT_EQ(office.count(Journal), 0);
}

TEST(NewEntry, TheChecksOfOkComeInTheirOrder) {
    JournalOffice office;
    GLO.LogAns = 13;  // no person object: nothing tied
    Robot r;
    Started s;
    auto f = openForm(r, s, 0, 0, 0);
    ASSERT_TRUE(f.ok()) << r.lastError();
    // Takes the place of the object picker, so the menu choice below answers at once with object
    // 502 and response 1, as if the user had picked it.
    StandIn pick("SELECTOBJEKT2", [] {
        OBJ2.ID = 502;
        GlobalResponse = 1;
    });
    // Each step puts right what the step before left wrong and empties the next field, so exactly
    // one check can fail at a time. For "Dato:" an object is first tied to the entry; for "Tid:"
    // the date is filled in again, and so on.
    const struct {
        const char* field;  // emptied before OK ("" none)
        std::string text;
    } steps[] = {{"", " Tilknytning er ikke angitt"}, {"Dato:", " Dato er ikke angitt"}, {"Tid:", " Tid er ikke angitt"},
                 {"Emne:", " Emne er ikke angitt"}};
    for (const auto& step : steps) {
        if (std::string(step.field) == "Dato:") f.menu("Velg Objekt...");
        if (*step.field) f.type(step.field, "");
        if (std::string(step.field) == "Tid:") f.type("Dato:", "01.03.2026");
        if (std::string(step.field) == "Emne:") f.type("Tid:", "10:15");
        f.press("&OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << step.text;
        EXPECT_EQ(m.text(), step.text);
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        if (*step.field) {
            // The focus goes to the field at fault. The first step has no such field, as what it
            // lacks is chosen from the menu.
            EXPECT_EQ(f.get()->focus(), f.find(step.field)) << step.field;
        }
    }
    // With the subject filled in nothing is left to complain about, and the same form that was
    // turned back four times now saves one entry.
    f.type("Emne:", "Ringte om budsjett").press("&OK");
    r.settle();
    EXPECT_GT(s.id, 0);
    EXPECT_EQ(office.count(Journal), 1);
}

TEST(NewEntry, ACallersSubjectIsCutAndTheSavedIdIsAnswered) {
    JournalOffice office;
    Robot r;
    Started s;
    // Emptied first, so the "JOUOK" found afterwards must come from this save.
    GLO.TMP_S5_1 = "";
    const std::string sixty(60, 'x');
    // The caller gives 60 characters and the field takes 50. The cut is seen both in the form and
    // in the stored record.
    auto f = openForm(r, s, 501, 0, 0, sixty);
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_EQ(f.shown("Emne:"), std::string(50, 'x'));
    f.press("&OK");
    r.settle();
    ASSERT_GT(s.id, 0);
    // The saved id is given back twice, as the return value and in TMP_ID, where a cancelled form
    // leaves zero.
    EXPECT_EQ(rv::Dec(GLO.TMP_ID), rv::Dec(s.id.load()));
    EXPECT_EQ(GLO.TMP_S5_1.clip(), "JOUOK");
    int found = 0;
    office.each(Journal, 0, [&] {
        ++found;
        EXPECT_EQ(rv::Dec(JOU.ID), rv::Dec(s.id.load()));
        EXPECT_EQ(JOU.EMNE.clip(), std::string(50, 'x'));
        EXPECT_EQ(rv::Dec(JOU.OBJ_ID), rv::Dec(501));
        EXPECT_EQ(JOU.REGAV, 12);
    });
    EXPECT_EQ(found, 1);
}

// An object chosen first, then an assignment whose customer has another object of its own.
TEST(NewEntry, AnAssignmentOfAnotherCustomersObjectAsksBeforeReplacing) {
    JournalOffice office;
    StandIn pick("VELGOPPDRAG3", [] {
        OPP.OPPDRAGNR = 1010;
        OPP.OPPDRKND = 7;
        GlobalResponse = 1;
    });
    for (const bool yes : {false, true}) {
        Robot r;
        Started s;
        auto f = openForm(r, s, 502, 0, 0);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.menu("Velg Oppdrag...");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), " Objektet Fjellsport AS er allerede valgt.|Ønsker du å bruke Nordbygg AS som objekt?");
        EXPECT_EQ(m.caption(), " MELDING");
        EXPECT_EQ(m.defaultButton(), button::No);
        m.answer(yes ? button::Yes : button::No);
        // Yes puts the customer's object in place of the first, so object and customer share one
        // line. No keeps object 502 and gives the customer a line of its own. The assignment is
        // taken in both cases.
        EXPECT_EQ(f.shown("Gjelder:"), yes ? "Objekt og Kunde: Nordbygg AS\r\nOppdrag: Årsoppgjør 2026\r\n"
                                           : "Objekt: Fjellsport AS\r\nKunde: Nordbygg AS\r\nOppdrag: Årsoppgjør 2026\r\n");
        EXPECT_EQ(f.shown("Fra:"), "Fjellsport AS") << "the caller's first object stays the sender";
        f.press("Avbryt");
        r.settle();
    }
}

TEST(NewEntry, AnInquiryNeedsAnAssignmentAndUncheckingItDropsTheDocument) {
    JournalOffice office;
    Robot r;
    Started s;
    auto f = openForm(r, s, 502, 0, 0);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.tick("Henvendelse", true);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Oppdrag må velges");
    m.answer(button::Ok);
    // The form takes the tick back itself after the message, and the document choice that goes
    // with an inquiry stays hidden.
    EXPECT_EQ(f.shown("Henvendelse"), "0");
    EXPECT_FALSE(f.visible("Velg Dokument..."));
    f.press("Avbryt");
    r.settle();

    GLO.TMP_ID_1 = 7;
    Started t;
    auto g = openForm(r, t, 0, 7, 1010);
    ASSERT_TRUE(g.ok()) << r.lastError();
    StandIn documents("SELECTDOKWIN1", [] { GLO.TMP_ID = 9001; });
    g.tick("Henvendelse", true);
    EXPECT_TRUE(g.visible("Velg Dokument..."));
    g.menu("Velg Dokument...");
    // The document's description is shown up to "fordeling av", which is its first 50 characters;
    // the office stores a longer text so that the cut can be seen.
    EXPECT_EQ(g.shown("Gjelder:"), "Objekt og Kunde: Nordbygg AS\r\nOppdrag: Årsoppgjør 2026\r\n"
                                   "Dokument: Brev til styret om årsoppgjøret og om fordeling av\r\n");
    // The form writes the assignment to the user's own ini file before it calls the picker, which
    // is how the picker learns which assignment is active.
    EXPECT_EQ(rv::getIni("SelectDOK", "ActiveOPP", "", GLO.UserTmpINI.clip()), "1010");
    g.tick("Henvendelse", false);
    EXPECT_EQ(g.shown("Gjelder:"), "Objekt og Kunde: Nordbygg AS\r\nOppdrag: Årsoppgjør 2026\r\n");
    g.press("Avbryt");
    r.settle();
}

// The inquiry is added inside the entry's transaction: its failure saves neither, is told, and
// keeps the form with what was typed; a second OK saves both, the inquiry dated as the entry.
TEST(NewEntry, AFailedInquirySavesNothingAndKeepsTheForm) {
    JournalOffice office;
    Robot r;
    Started s;
    auto f = openForm(r, s, 0, 7, 1010);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.tick("Henvendelse", true).type("Dato:", "02.03.2026").type("Emne:", "Ny kunde ringte");
    // The fault is set after the form has opened and just before OK, so it strikes the adding of
    // the inquiry, at a point where the entry is already part of the transaction.
    rv::setFault("journal.inquiry.add", rv::FaultAction::Fail);
    f.press("&OK");
    auto m = r.nextMessage();
    // Cleared once the message is up, when the failure has done its work, and before the
    // assertion, so a test that stops there does not leave the fault set for those that follow.
    rv::clearFault("journal.inquiry.add");
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Feil ved opprettelse av ny post");  // message 14
    m.answer(button::Ok);
    EXPECT_EQ(office.count(Journal), 0);
    EXPECT_EQ(office.count(Jouinc), 0);
    EXPECT_EQ(f.shown("Emne:"), "Ny kunde ringte") << "the form stays with the text";
    f.press("&OK");
    r.settle();
    ASSERT_GT(s.id, 0);
    int32_t date = 0;
    // The day is taken from the stored entry, so the inquiry is compared with what was really
    // saved and not with the typed text.
    office.each(Journal, 0, [&] { date = JOU.DATO; });
    int inquiries = 0;
    office.each(Jouinc, 0, [&] {
        ++inquiries;
        EXPECT_EQ(rv::Dec(JIC.ID), rv::Dec(s.id.load()));
        EXPECT_EQ(JIC.FROMDATE, date) << "received the entry's day";
        // Neither type nor priority was chosen in the form, so 20 and 5 are what a new inquiry
        // gets by itself.
        EXPECT_EQ(JIC.CALLTYPE, 20);
        EXPECT_EQ(JIC.PRIORITY, 5);
    });
    EXPECT_EQ(inquiries, 1);
}

}  // namespace
}  // namespace rvjournal::testing

namespace rvjournal::testing {
namespace {

// Two workstations press OK at one moment: both entries are saved, each with an id of its own.
TEST(NewEntry, TwoProcessesSavingAtOneMomentSaveBothWithDistinctIds) {
    JournalOffice office;
    rv::storage::closeThreadStorage();
    // Builds the work of one station, with its own subject. It opens the form, reports 'r', and
    // then waits for the parent before it presses OK.
    auto station = [](const char* subject) {
        return [subject](rv::storage::testing::Child& self) {
            Robot r;
            Started s;
            auto f = openForm(r, s, 501, 0, 0, subject);
            self.signalParent(f.ok() ? 'r' : 'f');
            self.waitForParent();
            f.press("&OK");
            r.settle();
            self.signalParent(s.id > 0 ? 's' : 'n');
        };
    };
    rv::storage::testing::Child one(station("Fra stasjon en")), two(station("Fra stasjon to"));
    // Both forms must be open before either is let go. Without this wait one process could save
    // and finish before the other had begun, and the two saves would not meet.
    ASSERT_EQ(one.waitForChild(), 'r');
    ASSERT_EQ(two.waitForChild(), 'r');
    one.signalChild();
    two.signalChild();
    EXPECT_EQ(one.waitForChild(), 's');
    EXPECT_EQ(two.waitForChild(), 's');
    // Sets make a shared id visible: two entries with the same id would leave one element in ids.
    // The subjects show that neither entry overwrote the other.
    std::set<std::string> ids, subjects;
    office.each(Journal, 0, [&] {
        ids.insert(rv::Dec(JOU.ID).toString());
        subjects.insert(JOU.EMNE.clip());
    });
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(subjects, (std::set<std::string>{"Fra stasjon en", "Fra stasjon to"}));
}

}  // namespace
}  // namespace rvjournal::testing

namespace rvjournal::testing {
namespace {

// A read-only user is told before any window opens, and nothing is saved.
TEST(NewEntry, AReadOnlyUserIsRefusedBeforeTheWindow) {
    JournalOffice office;
    GLO.ReadOnly = 1;
    Robot r;
    Started s;
    // Uses startForm and not openForm, which would wait for a window that does not come.
    startForm(r, s, 501, 0, 0);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    // Looked at while the message is still unanswered, so a window opened behind it would be found
    // too.
    EXPECT_TRUE(r.openWindows().empty());
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(s.id, 0);
    // Put back for the tests that follow, which expect a user who may save.
    GLO.ReadOnly = 0;
}

}  // namespace
}  // namespace rvjournal::testing
