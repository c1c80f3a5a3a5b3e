// The notice window "Send": a new notice and a notice passed on (its id kept, the previous sending
// in its _OLD fields), a notice of another person refused, the read-only user, the recipient by
// exact name, the window's own document whatever the hand-over says later; the notice and the
// document's active person written together or not at all: a notice another station changed, a
// document that cannot be read, one another process holds, two processes sending the first notice
// at once, a write killed between the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/documents/notice.h"
#include "core/documents/tests/documents_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/ui/control.h"

namespace rvdocuments::testing {
namespace {

using rv::ui::testing::answer;
using rv::ui::testing::Told;

constexpr long kDate = 82000, kTime = 4000001;

class NoticeOffice : public DocumentsOffice {
public:
    NoticeOffice() {
        employee(12, "Kari Nordmann", true, [] { ANS.ANSKORTNVN = "KARI"; });
        employee(20, "Ola Hansen", true, [] { ANS.ANSKORTNVN = "AOLA"; });
        employee(30, "Anne Berg", true, [] { ANS.ANSKORTNVN = "ZANNE"; });
        employee(40, "Per Passiv", false, [] { ANS.ANSKORTNVN = "PER"; });
        for (long counter : {41, 42}) document(counter, "", "", path("dok" + std::to_string(counter) + ".txt"));
    }
    // A stored notice about the document, to `to` from `from`.
    void notice(long id, long counter, long to, long from, const std::string& text = "Se på dette") {
        add(MESBOX, [&] {
            MES.MES_TELLER = rv::Dec(id);
            MES.DOK_TELLER = rv::Dec(counter);
            MES.MOTTAKER = to;
            MES.AVSENDER = from;
            MES.DATO = kDate;
            MES.TID = kTime;
            MES.KORT_BESKJED = text;
            MES.Beskrivelse = "Lengre tekst";
        });
    }
    // Every notice: id (or "new" for a drawn one), document, recipient, sender, the previous
    // sender, date and time, the message and the text.
    std::vector<std::string> notices() {
        return all(MESBOX, MESBOX_Fields::KEY_MESTeller, [] {
            const rv::Dec id(MES.MES_TELLER);
            return (id < rv::Dec(1000) ? id.toString() : std::string("new")) + "|" + rv::Dec(MES.DOK_TELLER).toString() + "|" +
                   std::to_string(long(MES.MOTTAKER)) + "|" + std::to_string(long(MES.AVSENDER)) + "|" +
                   std::to_string(long(MES.AVSENDER_OLD)) + "|" + std::to_string(long(MES.DATO_OLD)) + "|" +
                   std::to_string(long(MES.TID_OLD)) + "|" + MES.KORT_BESKJED.clip() + "|" + MES.Beskrivelse.text();
        });
    }
    // The documents' active persons, 41 then 42.
    std::vector<long> active() {
        return rvframe::testing::records<long>(DOKFIL, DOKFIL_Fields::KeyTeller, [] { return long(DOK.AKTIV_ANSATT); });
    }
    // The notice sent today by the user (its date and time are the clock's).
    bool sentToday() {
        return stored(MESBOX, MESBOX_Fields::KEY_DOKTeller, [] { MES.DOK_TELLER = rv::Dec(41); }) && MES.DATO == rv::today() &&
               MES.AVSENDER == 12 && MES.TID != 0;
    }
};

// The window started for the document as a caller starts it: the counter set on its thread.
Robot::WindowRef openNotice(Robot& r, long counter) {
    r.start([counter] {
        rvframe::GLO_DokTeller = rv::Dec(counter);
        SENDMESBOX();
    });
    return r.window("Send");
}

std::vector<std::string> recipients(const Robot::WindowRef& w) {
    rv::ui::Control* c = w.find("Til:");
    rv::RuntimeLock::Hold lock;
    std::vector<std::string> names;
    for (const rv::ui::DropRow& row : static_cast<rv::ui::DropList*>(c)->rows()) names.push_back(row.columns.front());
    return names;
}

std::string sentElsewhere(const char* to, const char* from) {
    return std::string("Dokument allerede sendt til ") + to + " fra " + from + ".";
}

// A new notice and one passed on: the active persons in name order offered; the notice stored
// with the user as sender, the previous sending kept when passed on; the document's active person
// the recipient.
TEST(Notice, ANewNoticeIsAddedAndTheUsersNoticeIsPassedOnUnderItsId) {
    struct Case {
        bool passing;
        const char* to;
        std::string shownMessage, stored;
        long active;
    };
    for (const Case& c : {Case{false, "Ola Hansen", "", "new|41|20|12|0|0|0|Ring kunden|Om fristen", 20},
                          Case{true, "Anne Berg", "Se på dette", "7|41|30|12|20|82000|4000001|Ring kunden|Om fristen", 30}}) {
        SCOPED_TRACE(c.to);
        NoticeOffice office;
        if (c.passing) office.notice(7, 41, 12, 20);
        Robot r;
        Robot::WindowRef w = openNotice(r, 41);
        ASSERT_TRUE(w.ok());
        EXPECT_EQ(recipients(w), (std::vector<std::string>{"Anne Berg", "Kari Nordmann", "Ola Hansen"}));
        EXPECT_EQ(w.shown("Til:"), "");
        EXPECT_EQ(w.shown("Melding:"), c.shownMessage);
        w.type("Til:", c.to).type("Melding:", "Ring kunden").type(w.findKind(ControlKind::Text), "Om fristen").press("OK");
        EXPECT_FALSE(r.messagePending());
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(office.notices(), (std::vector<std::string>{c.stored}));
        EXPECT_TRUE(office.sentToday());
        EXPECT_EQ(office.active(), (std::vector<long>{c.active, 0}));
    }
}

// The start's refusals: another person's notice (both names told, nothing changed) and the
// read-only user; neither opens the window.
TEST(Notice, AnotherPersonsNoticeAndTheReadOnlyUserAreRefusedAtTheStart) {
    struct Case {
        bool readOnly;
        Told told;
    };
    for (const Case& c : {Case{false, {"Melding", sentElsewhere("Ola Hansen", "Anne Berg")}},
                          Case{true, {"MELDING", " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster."}}}) {
        NoticeOffice office;
        office.notice(7, 41, 20, 30);
        GLO.ReadOnly = c.readOnly ? 1 : 0;
        const std::vector<std::string> before = office.notices();
        Robot r;
        r.start([] {
            rvframe::GLO_DokTeller = rv::Dec(41);
            SENDMESBOX();
        });
        EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{c.told}));
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(office.notices(), before);
        EXPECT_EQ(office.active(), (std::vector<long>{0, 0}));
        GLO.ReadOnly = 0;
    }
}

// The recipient is the person whose name is typed or chosen exactly; any other name chooses nobody
// and keeps the one chosen before. OK asks for a recipient, then for a message (beep, warning, the
// focus in the field); the window stays with what was entered.
TEST(Notice, TheRecipientIsTheExactNameAndOkAsksForRecipientAndMessage) {
    struct Case {
        std::vector<std::string> typed;
        const char* message;
        std::string told;  // "" sent
        long active;
    };
    for (const Case& c : {Case{{"Ukjent"}, "Hei", "Mottaker må fylles ut !", 0},
                          Case{{"ola hansen"}, "Hei", "Mottaker må fylles ut !", 0},
                          Case{{"Per Passiv"}, "Hei", "Mottaker må fylles ut !", 0},
                          Case{{"Ola Hansen", "Ukjent"}, "Hei", "", 20},
                          Case{{"Ola Hansen", "Anne Berg"}, "Hei", "", 30},
                          Case{{"Ola Hansen"}, "", "Beskjed må fylles ut !", 0}}) {
        SCOPED_TRACE(c.typed.back());
        NoticeOffice office;
        Robot r;
        Robot::WindowRef w = openNotice(r, 41);
        ASSERT_TRUE(w.ok());
        for (const std::string& name : c.typed) w.type("Til:", name);
        if (*c.message) w.type("Melding:", c.message);
        const int beeps = r.backend().beeps();
        w.press("OK");
        if (c.told.empty()) {
            EXPECT_FALSE(r.messagePending());
        } else {
            EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Advarsel", c.told}}));
            EXPECT_EQ(r.backend().beeps(), beeps + 1);
            EXPECT_EQ(r.openWindows(), (std::vector<std::string>{"Send"}));
            EXPECT_EQ(w.shown("Til:"), c.typed.back());
            EXPECT_EQ(w.shown("Melding:"), c.message);
            w.press("Avbryt");
        }
        r.settle();
        EXPECT_EQ(office.active(), (std::vector<long>{c.active, 0}));
        EXPECT_EQ(office.notices().size(), c.told.empty() ? 1u : 0u);
    }
}

// The window keeps to the document it was started for: a later start's hand-over (another
// document's counter) is not read again at OK.
TEST(Notice, TheDocumentIsTheOneTheWindowWasStartedFor) {
    NoticeOffice office;
    Robot r;
    Robot::WindowRef w = openNotice(r, 41);
    ASSERT_TRUE(w.ok());
    {
        rv::RuntimeLock::Hold lock;
        rvframe::GLO_DokTeller = rv::Dec(42);
    }
    w.type("Til:", "Ola Hansen").type("Melding:", "Hei").press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    ASSERT_EQ(office.notices().size(), 1u);
    EXPECT_EQ(office.notices()[0].substr(0, 7), "new|41|");
    EXPECT_EQ(office.active(), (std::vector<long>{20, 0}));
}

// The notice passed on was changed by another station after the window read it: told, shown as it
// is now, nothing written; the next OK passes the notice on as it is now. When the other station
// passed it on to someone else, the user is told whose it is and the window closes.
TEST(Notice, ANoticeChangedElsewhereIsToldAndShownAgainWithNothingWritten) {
    struct Case {
        long otherRecipient;
        std::vector<Told> told;
        bool open;
    };
    for (const Case& c : {Case{12, {{"Feil ved oppdatering", "Denne posten har blitt endret av en annen bruker."}}, true},
                          Case{30,
                               {{"Feil ved oppdatering", "Denne posten har blitt endret av en annen bruker."},
                                {"Melding", sentElsewhere("Anne Berg", "Ola Hansen")}},
                               false}}) {
        SCOPED_TRACE(c.otherRecipient);
        NoticeOffice office;
        office.notice(7, 41, 12, 20);
        Robot r;
        Robot::WindowRef w = openNotice(r, 41);
        ASSERT_TRUE(w.ok());
        // The other station, on the test thread's own connection.
        {
            rvint::TableUse use{MESBOX};
            MESBOX.clearRecord();
            MES.MES_TELLER = rv::Dec(7);
            ASSERT_EQ(MESBOX.table().get(MESBOX_Fields::KEY_MESTeller), 0);
            MES.KORT_BESKJED = "Endret der";
            MES.MOTTAKER = c.otherRecipient;
            ASSERT_EQ(MESBOX.table().put(), 0);
        }
        const std::vector<std::string> changed = office.notices();
        w.type("Til:", "Ola Hansen").type("Melding:", "Mitt svar").press("OK");
        EXPECT_EQ(c.open ? answer(r, {button::Ok}) : answer(r, {button::Ok, button::Ok}), c.told);
        r.settle();
        EXPECT_EQ(office.notices(), changed);
        EXPECT_EQ(office.active(), (std::vector<long>{0, 0}));
        if (!c.open) {
            EXPECT_TRUE(r.openWindows().empty());
            continue;
        }
        EXPECT_EQ(w.shown("Melding:"), "Endret der");
        w.press("OK");
        EXPECT_FALSE(r.messagePending());
        r.settle();
        EXPECT_EQ(office.notices(), (std::vector<std::string>{"7|41|20|12|20|82000|4000001|Endret der|Lengre tekst"}));
        EXPECT_EQ(office.active(), (std::vector<long>{20, 0}));
    }
}

// A document that cannot be read is told by its error number; neither notice nor document is written.
TEST(Notice, ADocumentThatCannotBeReadIsToldAndNothingIsWritten) {
    NoticeOffice office;
    Robot r;
    Robot::WindowRef w = openNotice(r, 99);
    ASSERT_TRUE(w.ok());
    w.type("Til:", "Ola Hansen").type("Melding:", "Hei").press("OK");
    EXPECT_EQ(answer(r, {button::Ok}), (std::vector<Told>{{"Melding", "Feilnummer : 35"}}));
    w.press("Avbryt");
    r.settle();
    EXPECT_TRUE(office.notices().empty());
}

// The station's part of the process tests: the window open with a recipient and a message, 'p'
// to the parent; on its word OK, and what came of it: 's' sent, 'r' refused as sent by another,
// 'h' told the document is held, 'f' anything else.
std::function<void(rv::storage::testing::Child&)> station(const std::function<void()>& before = {}) {
    return [before](rv::storage::testing::Child& self) {
        Robot r;
        Robot::WindowRef w = openNotice(r, 41);
        if (w.ok()) w.type("Til:", "Ola Hansen").type("Melding:", "Hei");
        self.signalParent(w.ok() && r.lastError().empty() ? 'p' : 'f');
        self.waitForParent();
        if (before) before();
        w.press("OK");
        std::vector<Told> told;
        if (r.messagePending()) told = answer(r, {button::Ok});
        r.settle();
        char result = 'f';
        if (told.empty() && r.openWindows().empty()) result = 's';
        else if (told.size() == 1 && told[0].text == sentElsewhere("Ola Hansen", "Kari Nordmann") && r.openWindows().empty()) result = 'r';
        else if (told.size() == 1 && told[0].caption == "Feil ved oppdatering" && told[0].text.find("DOKFIL") != std::string::npos)
            result = 'h';
        rv::storage::closeThreadStorage();
        self.signalParent(result);
    };
}

// Two processes send the document's first notice at the same moment: one notice is stored, the
// other station is told who sent it.
TEST(NoticeStations, OfTwoSendingTheFirstNoticeAtOnceOneIsTold) {
    NoticeOffice office;
    rv::storage::closeThreadStorage();
    const std::string results = rv::storage::testing::raceOfTwo(station(), station());
    EXPECT_TRUE(results == "sr" || results == "rs") << results;
    EXPECT_EQ(office.notices().size(), 1u);
    EXPECT_EQ(office.active(), (std::vector<long>{20, 0}));
}

// A document another process holds past the bounded wait: told, nothing written; once let go, the
// same window sends.
TEST(NoticeStations, ADocumentHeldByAnotherProcessIsToldAfterTheWaitAndNothingIsWritten) {
    NoticeOffice office;
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child holder([](rv::storage::testing::Child& self) {
        rvint::TableUse use{DOKFIL};
        DOKFIL.clearRecord();
        DOK.TELLER = rv::Dec(41);
        DOKFIL.hold();
        self.signalParent(DOKFIL.table().get(DOKFIL_Fields::KeyTeller) == 0 ? 'h' : 'f');
        self.waitForParent();
    });
    ASSERT_EQ(holder.waitForChild(), 'h');
    Robot r;
    Robot::WindowRef w = openNotice(r, 41);
    ASSERT_TRUE(w.ok());
    w.type("Til:", "Ola Hansen").type("Melding:", "Hei").press("OK");
    const std::vector<Told> told = answer(r, {button::Ok});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].caption, "Feil ved oppdatering");
    EXPECT_NE(told[0].text.find("DOKFIL"), std::string::npos) << told[0].text;
    r.settle();
    EXPECT_TRUE(office.notices().empty());
    EXPECT_EQ(office.active(), (std::vector<long>{0, 0}));
    holder.signalChild();
    holder.wait();
    w.press("OK");
    EXPECT_FALSE(r.messagePending());
    r.settle();
    EXPECT_EQ(office.notices().size(), 1u);
    EXPECT_EQ(office.active(), (std::vector<long>{20, 0}));
}

// The notice written and the document not yet: a process killed there leaves neither, and one
// whose write fails there is told and writes neither.
TEST(NoticeStations, AWriteStoppedBetweenTheNoticeAndTheDocumentLeavesNeither) {
    for (const rv::FaultAction action : {rv::FaultAction::Kill, rv::FaultAction::Fail}) {
        SCOPED_TRACE(action == rv::FaultAction::Kill ? "killed" : "failed");
        NoticeOffice office;
        rv::storage::closeThreadStorage();
        rv::storage::testing::Child child(station([action] { rv::setFault(kNoticeWrittenFault, action); }));
        ASSERT_EQ(child.waitForChild(), 'p');
        child.signalChild();
        if (action == rv::FaultAction::Kill) {
            EXPECT_EQ(child.wait(), -1) << "killed";
        } else {
            EXPECT_EQ(child.waitForChild(), 'h') << "told of the document's write";
            child.wait();
        }
        EXPECT_TRUE(office.notices().empty());
        EXPECT_EQ(office.active(), (std::vector<long>{0, 0}));
    }
}

}  // namespace
}  // namespace rvdocuments::testing
