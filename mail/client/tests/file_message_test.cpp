// Filing a stored message: the proposal from the message and the registers, the options per
// folder and kind, the checks in order, the saved information loaded again, the message saved as a
// file in the assignment's mail folder, and the deletion mark left off when a document fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "mail/client/document_info.h"
#include "mail/client/documents.h"
#include "mail/client/file_message.h"
#include "mail/client/mail.h"
#include "mail/client/tests/compose_office.h"
#include "mail/client/utilities.h"
#include "mail/store/store.h"
#include "runtime/base/dates.h"
#include "runtime/base/procedures.h"
#include "runtime/base/tests/stand_in.h"

namespace rvmail {
namespace {

using namespace rvdb;
using testing::ComposeOffice;
namespace button = rv::ui::button;

// Tests the filing of stored mail at two levels: plain functions called directly on the record
// buffers, and the MQDOKWIN window driven by the robot r_. SetUp adds the objects, customers,
// assignments, employee and archive folder whose numbers the case tables expect. The window tests
// store a message, name the kind of record in GLO.TMP_S2 just before MQDOKWIN is called, and check
// messages, focus and the stored rows. Where "&Start" is to make a document, a StandIn takes the
// maker's place, so the test decides whether it succeeds.
class FileMessage : public ComposeOffice {
protected:
    void SetUp() override {
        ComposeOffice::SetUp();
        addObject(500, "Ola Kunde", "ola@kunde.no");
        addObject(600, "Per To", "per@to.no");
        rvint::TableUse use{ANSKART, KUNKART, OPPDRAG, Kategori};
        // The same buffer serves every added row, so it is cleared before each one is filled;
        // otherwise a field not assigned would keep the previous row's value.
        ANSKART.table().clearRecord();
        // Employee 12 is the responsible that the proposals expect; object 900 stands as the
        // recipient of received mail and as the sender of sent mail.
        ANS.ANSATTNR = 12;
        ANS.ANSATTNAVN = "Kari Nordmann";
        ANS.OBJ_ID = 900;
        ASSERT_EQ(ANSKART.table().add(), 0);
        for (auto [number, object] : std::vector<std::pair<long, long>>{{10, 500}, {30, 600}, {40, 0}}) {
            KUNKART.table().clearRecord();
            KUN.KUNDENUMMER = number;
            KUN.KUNDENAVN = "Kunde " + std::to_string(number);
            KUN.OBJ_ID = object;
            ASSERT_EQ(KUNKART.table().add(), 0);
        }
        struct A {
            long number, customer;
            const char* status;
        };
        // Customer 10 has only 1234 active, so a sender there settles the assignment; the passive
        // 1236 must not count as a second choice. Customer 30 has two active ones, which leaves
        // the choice open. 1235 is passive and must not be proposed even when the subject names
        // it.
        for (A a : {A{1234, 10, "A"}, A{1236, 10, "P"}, A{1235, 40, "P"}, A{3001, 30, "A"}, A{3002, 30, "A"}}) {
            OPPDRAG.table().clearRecord();
            OPP.OPPDRAGNR = a.number;
            OPP.OPPDRKND = a.customer;
            OPP.OPPSTATUS = a.status;
            OPP.OPPDRAGTXT = "Sak " + std::to_string(a.number);
            ASSERT_EQ(OPPDRAG.table().add(), 0);
        }
        // The archive code that later tests type into the window or put in DOKKAT.
        Kategori.table().clearRecord();
        KAT.NUMMER = "12";
        KAT.BESKRIVELSE = "Brev";
        ASSERT_EQ(Kategori.table().add(), 0);
        // The value ends in a slash, and the saved messages are expected below this folder, under
        // files and the assignment number.
        GLOP.F.FILMAPPE = (std::filesystem::current_path() / "arkiv").string() + "/";
        std::filesystem::create_directories(std::filesystem::current_path() / "arkiv");
    }
    // Writes one key to the Mail section of the INI file that GLO.UserINI names, so a test must
    // set the keys it depends on before calling the code that reads them.
    static void user(const char* key, const char* value) { rv::putIni("Mail", key, value, GLO.UserINI.clip()); }
};

// The proposal: the reference in subject, HTML and text, lower case, not active, too long; a known
// and an unknown sender; one and two active assignments; RECEIVEDOPP; MailDokOPP; an outgoing
// message's first recipient.
TEST_F(FileMessage, TheProposalFromTheMessage) {
    // Most inputs go into MailQ's fields; receivedOpp is passed as an argument and dokOpp is
    // written to the INI. The last four numbers are the expected proposal, where 0 means that
    // nothing was found.
    struct Case {
        const char* name;
        const char* folder;
        const char* subject;
        const char* html;
        const char* text;
        const char* from;
        const char* toIds;
        long receivedOpp;
        const char* dokOpp;
        long assignment, customer, sender, recipient;
    };
    const Case cases[] = {
        {"subject", "I", "Om AT-1234A", "", "", "x@y.no", "", 0, "", 1234, 10, 0, 900},
        {"lower case", "I", "om at-1234a", "", "", "x@y.no", "", 0, "", 1234, 10, 0, 900},
        {"not active, then the HTML", "I", "AT-1235A", "<p>AT-1234A</p>", "", "x@y.no", "", 0, "", 1234, 10, 0, 900},
        {"the text", "I", "Hei", "", "Gjelder AT-1234A", "x@y.no", "", 0, "", 1234, 10, 0, 900},
        {"too long", "I", "AT-12345678901A", "", "", "x@y.no", "", 0, "", 0, 0, 0, 900},
        {"known sender, one active", "I", "Hei", "", "", "ola@kunde.no", "", 0, "", 1234, 10, 500, 900},
        {"known sender, two active", "I", "Hei", "", "", "per@to.no", "", 0, "", 0, 30, 600, 900},
        {"unknown sender, RECEIVEDOPP", "I", "Hei", "", "", "x@y.no", "", 3001, "", 3001, 30, 0, 900},
        {"unknown sender, MailDokOPP", "I", "Hei", "", "", "x@y.no", "", 0, "1234", 1234, 10, 0, 900},
        {"sent: the first recipient", "S", "Hei", "", "", "", "Per <per@to.no>|#600#|;Ola|#500#|", 0, "", 0, 30, 900, 600},
    };
    rvint::TableUse use{ANSKART, KUNKART, Objekt_Vis, Oppdrag_Vis, MailQ};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for each case, also when empty, so that the 1234 of the MailDokOPP row is gone
        // before the sent row, which expects no assignment.
        user("MailDokOPP", c.dokOpp);
        MailQ.table().clearRecord();
        MQ.MSGTYPE = c.folder;
        MQ.SUBJECT = c.subject;
        MQ.FROM_EMAIL = c.from;
        MQ.SENTDATE_D = 80000;
        // The two bodies and the recipient list are static members of the record class, not fields
        // reached through MQ. All three are assigned in every case, so no text is left from the
        // case before.
        MailQ_Record::HtmlMessage = c.html;
        MailQ_Record::TextMessage = c.text;
        MailQ_Record::ToListID = c.toIds;
        const DocumentInfo p = proposeDocumentInfo("", rv::Dec(c.receivedOpp));
        EXPECT_EQ(p.assignment, rv::Dec(c.assignment));
        EXPECT_EQ(p.customer, c.customer);
        EXPECT_EQ(p.sender, rv::Dec(c.sender));
        EXPECT_EQ(p.recipient, rv::Dec(c.recipient));
        // The date, the responsible and the description do not depend on how the assignment was
        // found: they are the sent date, employee 12 and the unchanged subject in every row.
        EXPECT_EQ(p.date, 80000);
        EXPECT_EQ(p.responsible, 12);
        EXPECT_EQ(p.description, c.subject);
    }
}

// The options per folder and kind, every INI default on: a draft only saves, the outbox and an
// attachment keep the document option alone, a made text document clears its own.
TEST_F(FileMessage, TheOptionsPerFolderAndKind) {
    // With all four defaults on, an option that comes out false was turned off by the folder, the
    // state or the kind, not by the INI.
    for (const char* key : {"MailDokCreate", "MailCreateEMLDok", "MailSaveAsEML", "MailDeleteWhenUpdate"}) user(key, "1");
    // The first four flags after state say whether an option is ticked, those ending in On whether
    // the user can change it; startOn is for the start button.
    struct Case {
        bool attachment;
        const char* folder;
        long state;
        bool doc, eml, file, mark, docOn, emlOn, fileOn, markOn, startOn;
    };
    // Sent mail in state 1 gives the same flags as received mail in state 0. State 2 takes away
    // the document option only, so the start button stays usable for the other three.
    const Case cases[] = {
        {false, "I", 0, true, true, true, true, true, true, true, true, true},
        {false, "S", 1, true, true, true, true, true, true, true, true, true},
        {false, "I", 2, false, true, true, true, false, true, true, true, true},
        {false, "D", 0, false, false, false, false, false, false, false, false, false},
        {false, "O", 0, true, false, false, false, true, false, false, false, true},
        {true, "I", 0, true, false, false, false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attachment ? "attachment " : "message ") + c.folder + std::to_string(c.state));
        const FilingOptions o = filingOptions(c.attachment, c.folder, c.state, rv::Dec(0));
        EXPECT_EQ(o.documentText, c.attachment ? "Lag dokument av vedlegg" : "Lag dokument av meldingstekst");
        // Both lists follow the order of the flags in Case, so a new option must be put at the
        // same place in each. Comparing them whole shows the full row when one flag differs.
        EXPECT_EQ((std::vector<bool>{o.document, o.emlDocument, o.saveAsFile, o.deleteMark, o.documentUsable, o.emlUsable,
                                     o.fileUsable, o.deleteUsable, o.startUsable}),
                  (std::vector<bool>{c.doc, c.eml, c.file, c.mark, c.docOn, c.emlOn, c.fileOn, c.markOn, c.startOn}));
    }
    // With the INI default off the option is unticked, but a given assignment, here 1234 as the
    // last argument, ticks it all the same.
    user("MailDokCreate", "0");
    EXPECT_FALSE(filingOptions(true, "I", 0, rv::Dec(0)).document);
    EXPECT_TRUE(filingOptions(true, "I", 0, rv::Dec(1234)).document);  // an attachment for a given assignment
}

// The checks in their order, each failing alone; an archive code of letters or 0 counts as missing.
TEST_F(FileMessage, TheChecksInOrder) {
    // The expected field names are taken from the same f that the check receives, so the table
    // need not spell them out.
    const DocumentInfoFields f = storedMailFields("MQ:");
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* text;
        std::string field;
    };
    // From the date to the responsible, each case also clears the field that is checked next. The
    // date case blanks the description too and must still report the date, which proves the order
    // and not only the single check. The blank in front of " Dokumentdato" is part of the compared
    // text.
    const std::vector<Case> cases = {
        {"all there", [] {}, "", ""},
        {"date", [] { MQ.DOKDATO = 0, MQ.DOKBESKRIVELSE = ""; }, " Dokumentdato må angis", f.date},
        {"description", [] { MQ.DOKBESKRIVELSE = "", MQ.DOKKUN = 0; }, "Dokinfo må fylles ut", f.description},
        {"customer", [] { MQ.DOKKUN = 0, MQ.DOKOPP = rv::Dec(0); }, "Klient må fylles ut", f.customer},
        {"assignment", [] { MQ.DOKOPP = rv::Dec(0), MQ.DOKANS = 0; }, "Sak må fylles ut", f.assignment},
        {"responsible", [] { MQ.DOKANS = 0, MQ.DOKKAT = ""; }, "Ansvarlig må fylles ut", f.responsible},
        {"archive code blank", [] { MQ.DOKKAT = ""; }, "Arkiv må fylles ut", f.category},
        {"archive code 0", [] { MQ.DOKKAT = "0"; }, "Arkiv må fylles ut", f.category},
        {"archive code of letters", [] { MQ.DOKKAT = "AB"; }, "Arkiv må fylles ut", f.category},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled anew before each spoil, since the buffer still holds what the previous case
        // cleared.
        MQ.DOKDATO = 80000, MQ.DOKBESKRIVELSE = "Brev", MQ.DOKKUN = 10, MQ.DOKOPP = rv::Dec(1234), MQ.DOKANS = 12, MQ.DOKKAT = "12";
        c.spoil();
        const DocumentInfoRefusal r = documentInfoRefusal(MailQ, f, DocumentInfoTexts::Mail);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.field, c.field);
    }
}

// The window: a missing date refused with the focus on it; "&Lagre info" saves the proposal
// (state 1), and the saved information is loaded again as saved.
TEST_F(FileMessage, SavedInformationIsLoadedAgain) {
    r_.start([] {
        testing::storeMessage("m1", [] {
            MQ.MSGTYPE = "I";
            MQ.SUBJECT = "Om AT-1234A";
            MQ.SENTDATE_D = 80000;
        });
    });
    r_.settle();
    r_.start([] {
        // Tells MQDOKWIN that the id belongs to a message. The value is found empty when the call
        // returns, so it must be set again before the next call.
        GLO.TMP_S2 = "MQ";
        MQDOKWIN("m1", 0);
        EXPECT_EQ(GLO.TMP_S2.clip(), "");
    });
    auto w = r_.window("Informasjon nytt dokument");
    ASSERT_TRUE(w.ok());
    // Empties the proposed date. The refusal leaves the window open, so w can be used again after
    // the message is answered.
    w.type("Dato:", "").press("&Lagre info");
    auto m = r_.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Dokumentdato må angis");
    m.answer(button::Ok);
    r_.settle();
    // Only the date, the description and the archive code are typed. The 1234 and 10 found in the
    // stored row below therefore come from the proposal made from the subject.
    w.type("Dato:", "01.02.20").type("Dok.info.:", "Endret tekst").type("Arkiv:", "12").press("&Lagre info");
    r_.settle();
    auto rows = testing::storedMails();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].created, 1);
    EXPECT_EQ(rows[0].description, "Endret tekst");
    EXPECT_EQ(rows[0].assignment, 1234);
    EXPECT_EQ(rows[0].customer, 10);
    r_.start([] {
        GLO.TMP_S2 = "MQ";
        MQDOKWIN("m1", 0);
    });
    auto again = r_.window("Informasjon nytt dokument");
    ASSERT_TRUE(again.ok());
    // The typed text and not the subject "Om AT-1234A": once information is saved, the window
    // shows it instead of a new proposal.
    EXPECT_EQ(again.shown("Dok.info.:"), "Endret tekst");
    again.press("&Avbryt");
    r_.settle();
}

// The window's checks: the text of the first that fails, the focus on its field (the assignment
// on its drop list: a sender whose customer has two active assignments leaves it empty).
TEST_F(FileMessage, TheWindowsChecksMoveTheFocus) {
    // field and typed are null where the message alone leaves the tested field empty, so nothing
    // has to be typed.
    struct Case {
        const char* name;
        const char* from;
        const char* field;
        const char* typed;
        const char* text;
        const char* focus;
    };
    const Case cases[] = {
        {"date", "ola@kunde.no", "Dato:", "", " Dokumentdato må angis", "Dato:"},
        {"description", "ola@kunde.no", "Dok.info.:", "", "Dokinfo må fylles ut", "Dok.info.:"},
        {"assignment", "per@to.no", nullptr, nullptr, "Sak må fylles ut", "Sak:"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages of all cases stay in the same store, so each gets its own id: c1, c2, c3.
        const std::string id = "c" + std::to_string(++n);
        // The id and the address are captured by value, because the window's code is still running
        // after start returns.
        r_.start([id, from = std::string(c.from)] {
            testing::storeMessage(id, [&] {
                MQ.MSGTYPE = "I";
                MQ.SUBJECT = "Hei";
                MQ.FROM_EMAIL = from;
                // Fills the archive code, so that it is not a further missing field beside the one
                // tested.
                MQ.DOKKAT = "12";
            });
            GLO.TMP_S2 = "MQ";
            MQDOKWIN(id, 0);
        });
        auto w = r_.window("Informasjon nytt dokument");
        ASSERT_TRUE(w.ok());
        if (c.field) w.type(c.field, c.typed);
        w.press("&Lagre info");
        auto m = r_.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.text);
        m.answer(button::Ok);
        r_.settle();
        EXPECT_EQ(testing::focusOf(w), w.find(c.focus));
        w.press("&Avbryt");
        r_.settle();
    }
    EXPECT_EQ(testing::storedMails()[0].created, 0);  // nothing saved
}

// The message saved as a file: a received one into inmail\, a sent one into outmail\ (each folder
// made when missing), named by the cleaned subject and the GUID; a second save is told.
TEST_F(FileMessage, SaveAsFileIntoTheFolderUsed) {
    struct Case {
        const char* folder;
        const char* sub;
    };
    for (Case c : {Case{"I", "inmail"}, Case{"S", "outmail"}}) {
        SCOPED_TRACE(c.folder);
        // The GUID is part of both the source file's path and the target's name, so a different
        // one per folder keeps the two cases apart.
        const rv::Dec guid(c.folder[0] == 'I' ? 111 : 222);
        { std::ofstream(rv::nativePath(emlPath(guid))) << "Subject: x\r\n\r\nbody"; }
        bool first = false, second = false;
        const auto message = [&] {  // MailQ's buffer is the thread's own
            MQ.MSGTYPE = c.folder;
            MQ.GUID = guid;
            MQ.SUBJECT = "  Svar: a/b?";
        };
        // The body writes to locals by reference, so the test settles before it reads them or
        // leaves the loop.
        r_.start([&] {
            message();
            first = saveMessageFile(GLOP.F.FILMAPPE.clip(), rv::Dec(3001));
        });
        r_.settle();
        EXPECT_TRUE(first);
        // The expected name uses the subject without its leading blanks, passed through the same
        // cleaning function, since a colon, slash or question mark cannot stand in a Windows file
        // name.
        const auto target = std::filesystem::current_path() / "arkiv" / "files" / "3001" / c.sub /
                            (clipped(RV_CLEANFILENAME("Svar: a/b?")) + " (" + guidDigits(guid) + ").EML");
        EXPECT_TRUE(std::filesystem::exists(target)) << target;
        r_.start([&] {
            message();
            second = saveMessageFile(GLOP.F.FILMAPPE.clip(), rv::Dec(3001));
        });
        auto m = r_.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), "E-post er allerede lagret på Sak");
        m.answer(button::Ok);
        r_.settle();
        // A file that is already there counts as saved: the user is told, but the result is still
        // true.
        EXPECT_TRUE(second);
    }
}

// "&Start": the deletion mark is set only when every document and file asked for was made.
TEST_F(FileMessage, TheMarkIsLeftOffWhenADocumentFails) {
    // The mark is asked for in both rounds, so its absence when made is 0 follows from the failed
    // document.
    for (const char* key : {"MailDokCreate", "MailDeleteWhenUpdate"}) user(key, "1");
    // The number is both the maker's answer and the value expected in DELETEWHENUPDATE.
    for (long made : {0L, 1L}) {
        SCOPED_TRACE(made);
        std::vector<std::string> asked;
        // Replaces the document maker for one round, notes the id it is called with and gives its
        // answer both as the return value and in GLO.RetVal.
        rv::testing::StandIn maker(kMessageDocument, std::function<DocumentMaker>([&](const std::string& id) {
                                       asked.push_back(id);
                                       return GLO.RetVal = made;
                                   }));
        const std::string id = "m" + std::to_string(made);
        r_.start([id] {
            testing::storeMessage(id, [] {
                MQ.MSGTYPE = "I";
                MQ.SUBJECT = "Om AT-1234A";
                MQ.SENTDATE_D = 80000;
                MQ.DOKKAT = "12";
            });
            GLO.TMP_S2 = "MQ";
            MQDOKWIN(id, 0);
        });
        auto w = r_.window("Informasjon nytt dokument");
        ASSERT_TRUE(w.ok());
        w.press("&Start");
        r_.settle();
        EXPECT_FALSE(r_.messagePending());
        EXPECT_EQ(asked, std::vector<std::string>{id});
        // The window filled its own thread's buffer, so the row is read here by its key before the
        // mark is checked.
        rvint::TableUse use{MailQ};
        MQ.MESSAGEID = id;
        ASSERT_EQ(MailQ.table().get(MailQ_Record::MQ_MessageIDKey), 0);
        EXPECT_EQ(long(MQ.DELETEWHENUPDATE), made);
    }
}

// An attachment ("AQ"): its name proposed as the description, the e-post options disabled, and
// "&Start" making its document by its id; the message's own information is left as it was.
TEST_F(FileMessage, AnAttachmentIsFiledByItsId) {
    user("MailDokCreate", "1");
    std::vector<std::string> asked;
    // Reads AQ at the moment of the call, which shows that the description and the document choice
    // are in the buffer before the maker runs.
    rv::testing::StandIn maker(kAttachmentDocument, std::function<DocumentMaker>([&](const std::string& id) {
                                   asked.push_back(id + "," + AQ.DOKBESKRIVELSE.clip() + "," + std::to_string(long(AQ.DOKCREATE)));
                                   return GLO.RetVal = 1;
                               }));
    r_.start([] {
        testing::storeMessage("m9", [] {
            MQ.MSGTYPE = "I";
            // The attachment row below has no assignment reference or archive code of its own; its
            // MESSAGEID ties it to this message, which has both.
            MQ.SUBJECT = "Om AT-1234A";
            MQ.DOKKAT = "12";
        });
        rvint::TableUse use{AttachmentQ};
        AttachmentQ.table().clearRecord();
        AQ.ID = 77;
        AQ.MESSAGEID = "m9";
        AQ.NAME = "avtale.pdf";
        ASSERT_EQ(AttachmentQ.table().add(), 0);
        GLO.TMP_S2 = "AQ";
        // The attachment's numeric ID 77 is passed as text, in the same parameter that takes a
        // message id for "MQ".
        MQDOKWIN("77", 0);
    });
    auto w = r_.window("Informasjon nytt dokument");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Dok.info.:"), "avtale.pdf");
    EXPECT_TRUE(w.enabled("Lag dokument av vedlegg"));
    for (const char* option : {"Lagre e-post som dokument", "Lagre e-post som fil", "Slett e-post"}) EXPECT_FALSE(w.enabled(option)) << option;
    w.press("&Start");
    r_.settle();
    EXPECT_EQ(asked, std::vector<std::string>{"77,avtale.pdf,1"});
    EXPECT_EQ(testing::storedMails()[0].created, 0);
}

}  // namespace
}  // namespace rvmail
