// The entry form: what another user may change, closing an inquiry, a change by another station
// to the entry or its inquiry, and a delete that takes the inquiry and the file links, all or
// nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "journal/tests/journal_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/picture.h"

namespace rvjournal::testing {
namespace {

using rv::ui::Robot;
namespace button = rv::ui::button;

// Runs UPDJOURNAL on a thread of the robot's and hands its answer back through the atomic. Request
// 2 opens the form for change and request 3 starts a delete. The answer is 1 after a save or
// delete and 2 after a cancel, refusal or failure. The lambda keeps a reference to the atomic, so
// the caller must settle the robot before the atomic goes out of scope.
void startEntryForm(Robot& r, std::atomic<int>& response, long id, int request) {
    response = -1;
    r.start([&response, id, request] {
        rvint::TableUse use{Journal};
        Journal.table().clearRecord();
        JOU.ID = id;
        // The assertion leaves the lambda, not the test: if the entry is not found the form never
        // starts and the response stays -1, which matches neither answer the tests expect.
        ASSERT_EQ(Journal.table().get(Journal_Fields::JOU_ID_Key), 0);
        GlobalRequest = request;
        UPDJOURNAL();
        response = GlobalResponse;
    });
}

// What the tables hold for one id, read apart from the form. The defaults stand when a record is
// missing, so closedBy 0 means either an open inquiry or none at all; look at the inquiry flag to
// tell them apart.
struct Stored {
    bool entry = false, inquiry = false;
    std::string subject;
    long closedBy = 0;
    int priority = 0;
    int links = 0;
};

// Looks up the entry and its inquiry under the same id, since an inquiry carries the id of its
// entry. The fields are copied only after a successful read, because the record buffers say
// nothing about this id otherwise.
Stored stored(long id) {
    Stored s;
    s.entry = rvframe::testing::storedRecord(Journal, Journal_Fields::JOU_ID_Key, [&] { JOU.ID = id; });
    if (s.entry) s.subject = JOU.EMNE.clip();
    s.inquiry = rvframe::testing::storedRecord(Jouinc, Jouinc_Fields::ID_Key, [&] { JIC.ID = id; });
    if (s.inquiry) {
        s.closedBy = JIC.CLOSEDBY;
        s.priority = JIC.PRIORITY;
    }
    // Walks all the file links and counts those that point at the entry, so the count is right
    // even when the entry itself is gone.
    rvframe::testing::eachRecord(JouFil, 0, [&] {
        if (rv::Dec(JFI.JOU_ID) == rv::Dec(id)) ++s.links;
    });
    return s;
}

// Adds one file link to an entry, with the file name made from the link's own id: link 2 gets
// "brev2.docx".
void link(long id, long entry) {
    addRow(JouFil, [&] {
        JFI.ID = id;
        JFI.JOU_ID = entry;
        JFI.FIL = "brev" + std::to_string(id) + ".docx";
    });
}

// Entry 10 is registered by employee 13, while the office logs in employee 12. The form still
// opens and OK still answers 1, but the typed text does not take. A delete is refused with a
// message before any confirmation is asked.
TEST(EntryForm, AnotherUsersEntryKeepsItsTextAndIsNotDeleted) {
    JournalOffice office;
    office.dozen();
    Robot r;
    std::atomic<int> response;
    startEntryForm(r, response, 10, 2);  // Per's inquiry
    auto f = r.window("Endre journalføring");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_TRUE(f.visible("Henvendelse"));
    EXPECT_FALSE(f.enabled("&Privat"));
    EXPECT_NE(f.shown("Gjelder:").find("Reg. av: Per Hansen "), std::string::npos) << f.shown("Gjelder:");
    f.type("Emne:", "Endret av Kari");
    EXPECT_EQ(f.shown("Emne:"), "Pers feil") << "read-only for another user";
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);

    startEntryForm(r, response, 10, 3);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Denne er registrert av en annen person. Kan ikke slettes");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(stored(10).entry && stored(10).inquiry);
}

TEST(EntryForm, ClosingAsksThenStampsAndLocks) {
    JournalOffice office;
    office.dozen();
    Robot r;
    std::atomic<int> response;
    // Fixes date and time for both openings of the form, so the closing stamp has a known text:
    // 80100 shows as 18.04.2020 and 3600001, counted in hundredths of a second from 1 at midnight,
    // as 10:00.
    const rv::FixedNow now(80100, 3600001);
    startEntryForm(r, response, 5, 2);
    auto f = r.window("Endre journalføring");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.tick("Avslutt", true).press("OK");
    auto no = r.nextMessage();
    ASSERT_TRUE(no.ok());
    EXPECT_EQ(no.text(), "Henvendelse er markert for avslutning.|Vil du fortsette?");
    EXPECT_EQ(no.defaultButton(), button::No);
    no.answer(button::No);
    // The table is read while the form is still open. After No the tick remains in the form, so
    // the second OK below asks the same question again without ticking anew.
    EXPECT_EQ(stored(5).closedBy, 0) << "No writes nothing, the inquiry included";
    EXPECT_EQ(r.openWindows().size(), 1u);
    f.press("OK");
    auto yes = r.nextMessage();
    ASSERT_TRUE(yes.ok());
    yes.answer(button::Yes);
    r.settle();
    EXPECT_EQ(response, 1);
    // The inquiry is closed by the logged-in employee, 12, whose name the reopened form then shows
    // in the closing line.
    EXPECT_EQ(stored(5).closedBy, 12);

    startEntryForm(r, response, 5, 2);
    auto g = r.window("Endre journalføring");
    ASSERT_TRUE(g.ok()) << r.lastError();
    const std::string line = "Avsluttet av Kari Nordmann 18.04.2020 10:00";  // the short date
    EXPECT_TRUE(g.visible(line.c_str())) << line;
    EXPECT_FALSE(g.visible("Avslutt"));
    for (const char* field : {"Emne:", "Prioritet:", "Kategori:"}) {
        // The lock is held while the control is looked up and its state read, and is let go at the
        // end of each turn so that the form's thread can go on.
        rv::RuntimeLock::Hold lock;
        ASSERT_NE(g.find(field), nullptr) << field;
        EXPECT_FALSE(g.find(field)->usable()) << field << " is locked with its group";
    }
    g.press("Avbryt");
    r.settle();
}

// Another station changes the entry or its inquiry while the form is open: message 38, both read
// again into the form, nothing of the form's written.
TEST(EntryForm, AChangeByAnotherStationToEitherRecordWritesNothing) {
    // Each turn has an office of its own, so both start from entry 7 as dozen() stores it: subject
    // "Service", priority 5. The form gets new values for both records, while the other station
    // changes just one of them.
    for (const bool inquiry : {false, true}) {
        JournalOffice office;
        office.dozen();
        Robot r;
        std::atomic<int> response;
        startEntryForm(r, response, 7, 2);
        auto f = r.window("Endre journalføring");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.type("Emne:", "Mitt nye emne").type("Prioritet:", "2");
        // The other station is a process of its own. It reads the record before it changes one
        // field, and signals 'w' only when the put succeeded, so a failed write there stops the
        // test instead of looking like a missed conflict.
        rv::storage::testing::Child other([inquiry](rv::storage::testing::Child& self) {
            if (inquiry) {
                rvint::TableUse use{Jouinc};
                JIC.ID = 7;
                Jouinc.table().get(Jouinc_Fields::ID_Key);
                JIC.PRIORITY = 9;
                self.signalParent(Jouinc.table().put() == 0 ? 'w' : 'f');
            } else {
                rvint::TableUse use{Journal};
                JOU.ID = 7;
                Journal.table().get(Journal_Fields::JOU_ID_Key);
                JOU.EMNE = "Annen stasjon";
                self.signalParent(Journal.table().put() == 0 ? 'w' : 'f');
            }
        });
        ASSERT_EQ(other.waitForChild(), 'w');
        // The other process has written and ended before OK is pressed. The form read its records
        // earlier, so what it holds is out of date by the time it tries to save.
        other.wait();
        f.press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << inquiry;
        EXPECT_EQ(m.caption(), "Record Was Not Updated");
        m.answer(button::Ok);
        const Stored s = stored(7);
        // With the inquiry changed, the subject must still be "Service" and not "Mitt nye emne": a
        // conflict on one record holds back the other as well. With the entry changed, the
        // priority stays 5 and not the typed 2.
        EXPECT_EQ(s.subject, inquiry ? "Service" : "Annen stasjon") << inquiry;
        EXPECT_EQ(s.priority, inquiry ? 9 : 5) << inquiry;
        EXPECT_EQ(f.shown("Emne:"), s.subject) << "read again";
        f.press("Avbryt");
        r.settle();
        EXPECT_EQ(response, 2);
    }
}

TEST(EntryForm, ADeleteTakesTheInquiryAndTheLinksOrNothing) {
    JournalOffice office;
    office.dozen();
    // Two links belong to entry 5 and one to entry 6, which shows at the end that the delete picks
    // links by entry.
    link(1, 5);
    link(2, 5);
    link(3, 6);
    Robot r;
    std::atomic<int> response;
    // Another station holds a link: the delete fails and nothing goes.
    {
        rv::storage::testing::Child holder([](rv::storage::testing::Child& self) {
            rvint::TableUse use{JouFil};
            JFI.ID = 2;
            // hold() comes before get(), so the read itself takes the hold on link 2. The process
            // then waits for the parent, which keeps the hold in place through the whole failed
            // delete.
            JouFil.table().hold();
            self.signalParent(JouFil.table().get(JouFil_Fields::JFI_ID_Key) == 0 ? 'h' : 'f');
            self.waitForParent();
        });
        ASSERT_EQ(holder.waitForChild(), 'h');
        startEntryForm(r, response, 5, 3);
        auto confirm = r.nextMessage();
        ASSERT_TRUE(confirm.ok());
        EXPECT_EQ(confirm.caption(), "Bekreft sletting");
        confirm.answer(button::Ok);
        // Two messages follow a failed delete: first the error with the name of the table it came
        // from, then the question whether to try again. No ends the form with answer 2.
        auto failed = r.nextMessage();
        ASSERT_TRUE(failed.ok());
        EXPECT_EQ(failed.text(), "En feil (Record Is Already Held (43)) ble oppdaget ved forsøk på å slette en post fra filen JouFil.");
        failed.answer(button::Ok);
        auto again = r.nextMessage();
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.text(), "En feil ble oppdaget ved sletting av denne posten.  Vil du prøve å lagre på nytt?");
        again.answer(button::No);
        r.settle();
        EXPECT_EQ(response, 2);
        const Stored kept = stored(5);
        EXPECT_TRUE(kept.entry && kept.inquiry);
        // Link 1 was free and could have been deleted, yet both links remain, so the part already
        // done was undone together with the rest.
        EXPECT_EQ(kept.links, 2);
        // Lets the holder finish and waits for its end, so the hold on link 2 is gone before the
        // second delete starts.
        holder.signalChild();
        holder.wait();
    }
    startEntryForm(r, response, 5, 3);
    auto confirm = r.nextMessage();
    ASSERT_TRUE(confirm.ok());
    confirm.answer(button::Ok);
    r.settle();
    EXPECT_EQ(response, 1);
    const Stored gone = stored(5);
    EXPECT_FALSE(gone.entry || gone.inquiry);
    EXPECT_EQ(gone.links, 0);
    EXPECT_EQ(stored(6).links, 1) << "another entry's links stay";
}

// A process killed between the inquiry's write and the entry's leaves both as they were.
TEST(EntryForm, AProcessKilledInsideTheUpdateLeavesBoth) {
    JournalOffice office;
    office.dozen();
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([](rv::storage::testing::Child& self) {
        // The fault is set inside the child, so the kill ends that process while the test goes on
        // and can read what was left in the tables.
        rv::setFault("journal.inquiry.put", rv::FaultAction::Kill);
        rvint::TableUse use{Journal, Jouinc};
        JOU.ID = 7;
        Journal.table().get(Journal_Fields::JOU_ID_Key);
        JIC.ID = 7;
        Jouinc.table().get(Jouinc_Fields::ID_Key);
        JOU.EMNE = "Halvveis";
        JIC.PRIORITY = 1;
        // 'p' tells that both records are read and changed in memory, just before the update. The
        // 'd' after it would be sent only by a process that outlived the update; the -1 from
        // wait() shows that it did not.
        self.signalParent('p');
        updateEntry(1, true);
        self.signalParent('d');
    });
    ASSERT_EQ(child.waitForChild(), 'p');
    EXPECT_EQ(child.wait(), -1) << "killed";
    const Stored s = stored(7);
    EXPECT_EQ(s.subject, "Service");
    EXPECT_EQ(s.priority, 5);
}

}  // namespace
}  // namespace rvjournal::testing

namespace rvjournal::testing {
namespace {

// Ctrl+' in "Emne:" recalls the subject of the entry last saved on the thread, where the user may
// edit it; not in another user's entry.
TEST(EntryForm, DittoRecallsTheLastSavedSubjectWhereTheUserMayEdit) {
    JournalOffice office;
    office.dozen();
    Robot r;
    std::atomic<int> response;
    // The three forms run one after the other on a single thread, because the recalled subject
    // belongs to the thread. Entry 1 is saved, entry 2 is the user's own and entry 10 is another
    // user's.
    r.start([&] {
        auto open = [](long id, int request) {
            rvint::TableUse use{Journal};
            JOU.ID = id;
            Journal.table().get(Journal_Fields::JOU_ID_Key);
            GlobalRequest = request;
            UPDJOURNAL();
        };
        open(1, 2);
        open(2, 2);
        open(10, 2);
        response = GlobalResponse;
    });
    auto first = r.window("Endre journalføring");
    ASSERT_TRUE(first.ok()) << r.lastError();
    first.type("Emne:", "Husket emne").press("OK");
    // All three forms have the same title. The first has closed after OK, so this finds the form
    // of entry 2.
    auto second = r.window("Endre journalføring");
    ASSERT_TRUE(second.ok()) << r.lastError();
    second.key(second.find("Emne:"), rv::ui::key::CtrlQuote);
    EXPECT_EQ(second.shown("Emne:"), "Husket emne");
    second.press("Avbryt");
    auto other = r.window("Endre journalføring");
    ASSERT_TRUE(other.ok()) << r.lastError();
    other.key(other.find("Emne:"), rv::ui::key::CtrlQuote);
    EXPECT_EQ(other.shown("Emne:"), "Pers feil") << "another user's subject stays";
    other.press("Avbryt");
    r.settle();
    // The recalled text was shown in the form, but "Avbryt" left the stored subject alone.
    EXPECT_EQ(stored(2).subject, "Privat notat");
}

}  // namespace
}  // namespace rvjournal::testing
