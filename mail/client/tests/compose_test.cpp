// The compose window on a real data folder: the request a register writes and what the message
// starts as, the one-shot file, two threads' requests, the stores, the refusals, "&Send" through
// the recording launcher and the document information after it, the tab rule and "&Tøm".
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

#include "core/frame/tests/office.h"
#include "core/handover/mail_handoff.h"
#include "core/handover/start_token.h"
#include "mail/client/compose.h"
#include "mail/client/mail.h"
#include "mail/client/tests/compose_office.h"
#include "runtime/base/tests/stand_in.h"
#include "runtime/ui/html_editor.h"

namespace rvmail {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using testing::ComposeOffice;
using testing::StoredMail;
using testing::storedMails;
using V = std::vector<std::string>;
namespace button = rv::ui::button;

const char* kComposeTitle = "Rediger e-post";

class Compose : public ComposeOffice {
protected:
    // Opens the window on the request, stores it with "&Lagre" and closes it: the one row.
    StoredMail saved() {
        r_.start([] { EDITMAILWIN(); });
        auto w = r_.window(kComposeTitle);
        EXPECT_TRUE(w.ok());
        w.press("&Lagre").close();
        r_.settle();
        const auto rows = storedMails();
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? StoredMail{} : rows[0];
    }
    void clearStore() {
        rvint::TableUse use{MailQ};
        MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
        while (MailQ.table().next() == 0) MailQ.table().erase();
    }
};

// What each request starts the message as: subject, body, recipient and document fields, in the
// routines' order, each later one winning the subject.
TEST_F(Compose, ARequestStartsTheMessage) {
    addSender("Kari Nordmann", "kari@kontor.no", "Hilsen Kari");
    addObject(4711, "Ola Hansen", "ola@example.no");
    addObject(4712, "Uten Adresse", "");
    {
        rvint::TableUse use{Journal, Task, KUNKART, OPPDRAG};
        Journal.table().clearRecord();
        JOU.ID = rv::Dec(31);
        JOU.EMNE = "Telefon fra klient";
        Journal_Record::Notat = "Ringte om fristen";
        ASSERT_EQ(Journal.table().add(), 0);
        KUNKART.table().clearRecord();
        KUN.KUNDENUMMER = 1001;
        KUN.KUNDENAVN = "Hansen AS";
        ASSERT_EQ(KUNKART.table().add(), 0);
        OPPDRAG.table().clearRecord();
        OPP.OPPDRAGNR = 77;
        OPP.OPPDRAGTXT = "Årsoppgjør";
        ASSERT_EQ(OPPDRAG.table().add(), 0);
        Task.table().clearRecord();
        TAS.ID = rv::Dec(41);
        TAS.NAVN = "Send skattemelding";
        TAS.KUNDENR = 1001;
        TAS.OPPDRAGNR = 77;
        Task_Record::Tekst = "Innen 30. april";
        ASSERT_EQ(Task.table().add(), 0);
    }
    rv::putIni("Mail", "MailRefSubject", "1", GLO.UserINI.clip());
    rv::putIni("Mail", "MailRefMessage", "1", GLO.UserINI.clip());
    const std::string crlf = "\r\n";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> keys;
        std::string subject, text, to, toIds;
        long customer = 0, assignment = 0;
        std::string category = "";
    };
    const Case cases[] = {
        {"an object with an address", {{"To_OBJID", "4711"}, {"To_KUN", "1001"}}, "", "Hilsen Kari", "ola@example.no",
         "Ola Hansen <ola@example.no>|#4711#|", 1001},
        {"an object without one", {{"To_OBJID", "4712"}}, "", "Hilsen Kari", "", ""},
        {"the assignment's reference", {{"To_OPP", "77"}}, "Ref.: AT-77A", crlf + "Ref.: AT-77A" + crlf + crlf + "Hilsen Kari", "", "", 0, 77},
        {"a journal entry keeps its subject", {{"JOU_ID", "31"}, {"To_OPP", "77"}}, "Telefon fra klient",
         crlf + "Ref.: AT-77A" + crlf + crlf + crlf + "Ringte om fristen" + crlf + "Hilsen Kari", "", "", 0, 77},
        {"a task and a journal entry", {{"JOU_ID", "31"}, {"TAS_ID", "41"}}, "Varsel om oppgave: Send skattemelding",
         crlf + "Klient: Hansen AS" + crlf + "Sak: Årsoppgjør" + crlf + crlf + "Innen 30. april" + crlf + crlf + "Ringte om fristen" + crlf +
             "Hilsen Kari",
         "", ""},
        {"a document", {{"AttachText", "Brev til skatt"}, {"AttachKAT", "BREVX"}}, "Sender: Brev til skatt", "Hilsen Kari", "", "", 0, 0,
         "BRE"},
        {"Subject wins", {{"TAS_ID", "41"}, {"AttachText", "Brev"}, {"Subject", "Eget emne"}, {"To_OPP", "77"}}, "Eget emne",
         "", "", "", 0, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearStore();
        auto keys = c.keys;
        keys.insert(keys.begin(), {"Action", "New"});
        request(keys);
        const StoredMail m = saved();
        EXPECT_EQ(m.subject, c.subject);
        if (std::string(c.what) != "Subject wins") {
            EXPECT_EQ(m.text, c.text);
        }
        EXPECT_EQ(m.to, c.to);
        EXPECT_EQ(m.toIds, c.toIds);
        EXPECT_EQ(m.customer, c.customer);
        EXPECT_EQ(m.assignment, c.assignment);
        EXPECT_EQ(m.category, c.category);
        EXPECT_EQ(m.type, "D");
        EXPECT_EQ(m.opened, 1);
        EXPECT_EQ(m.id, m.guid.toString()) << "a message composed here has its GUID's digits as its id";
        EXPECT_FALSE(requestFileThere()) << "the request is read once";
    }
}

// A reply: "SV: " before the subject (a second one too), the sender alone with id 0, the body as
// it was; the window opens on the HTML of an HTML message.
TEST_F(Compose, AReplyKeepsTheBodyAndGoesToTheSender) {
    request({{"Action", "Reply"}});
    bool htmlShown = false, textShown = true;
    r_.start([&] {
        MailQ.table().clearRecord();
        MQ.SUBJECT = "SV: Faktura";
        MQ.FROM_NAME = "Per Olsen";
        MQ.FROM_EMAIL = "per@example.no";
        MQ.REPLYTO = "annen@example.no";
        MailQ_Record::HtmlMessage = "<p>Hei</p>";
        MailQ_Record::TextMessage = "Hei";
        EDITMAILWIN("0");
    });
    auto w = r_.window(kComposeTitle);
    ASSERT_TRUE(w.ok());
    {
        rv::RuntimeLock::Hold lock;
        for (rv::ui::Control* c : w.get()->allControls()) {
            if (c->kind() == ControlKind::Tab && c->text() == "HTML") htmlShown = !c->hidden();
            if (c->kind() == ControlKind::Tab && c->text() == "&Tekst") textShown = !c->hidden();
        }
    }
    EXPECT_TRUE(htmlShown);
    EXPECT_FALSE(textShown);
    w.press("&Lagre").close();
    r_.settle();
    const auto rows = storedMails();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].subject, "SV: SV: Faktura");
    EXPECT_EQ(rows[0].to, "per@example.no");
    EXPECT_EQ(rows[0].toIds, "Per Olsen <per@example.no>|#0#|");
    EXPECT_NE(rows[0].html.find("Hei"), std::string::npos);
    EXPECT_EQ(rows[0].text, "") << "the HTML is the body; the text is not carried";
    EXPECT_EQ(rows[0].customer, 0);
}

// The request is one-shot: a second window right after the first finds none and opens the buffer's
// message as it is; without any request file the same.
TEST_F(Compose, ASecondWindowFindsNoRequest) {
    addObject(4711, "Ola Hansen", "ola@example.no");
    request({{"Action", "New"}, {"To_OBJID", "4711"}, {"Subject", "Første"}});
    std::string secondSubject = "?";
    r_.start([&] {
        EDITMAILWIN();
        MailQ.table().clearRecord();
        MQ.SUBJECT = "Bufferens";
        EDITMAILWIN();
    });
    auto first = r_.window(kComposeTitle);
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(requestFileThere());
    EXPECT_EQ(first.shown(" Emne:"), "Første");
    first.close();
    auto second = r_.window(kComposeTitle);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.shown(" Emne:"), "Bufferens");
    second.close();
    r_.settle();
    EXPECT_TRUE(storedMails().empty()) << "closing stores nothing";
}

// Two registers' requests on two threads at once: each window holds its own.
TEST_F(Compose, TwoThreadsRequestsNeverMix) {
    for (long n : {1, 2})
        r_.start([n] {
            rvhandover::startNewMail({.recipient = rv::Dec(0),
                                      .mailLibrary = true,
                                      .details = {{"To_KUN", std::to_string(1000 + n)}, {"To_OPP", std::to_string(500 + n)}}});
        });
    for (int i = 0; i < 2; ++i) {
        auto w = r_.window(kComposeTitle);
        ASSERT_TRUE(w.ok());
        w.press("&Lagre").close();
    }
    r_.settle();
    const auto rows = storedMails();
    ASSERT_EQ(rows.size(), 2u);
    for (const StoredMail& m : rows) EXPECT_EQ(m.customer - 1000, m.assignment - 500) << m.customer;
    EXPECT_NE(rows[0].customer, rows[1].customer);
}

// "&Lagre" twice adds the row once and rewrites it; an id that is no number is stored anew under
// the GUID's digits and the old row stays.
TEST_F(Compose, LagreTwiceGivesOneRow) {
    request({{"Action", "New"}, {"Subject", "Første"}});
    r_.start([] { EDITMAILWIN(); });
    auto w = r_.window(kComposeTitle);
    w.press("&Lagre").type(" Emne:", "Andre").press("&Lagre").close();
    r_.settle();
    auto rows = storedMails();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].subject, "Andre");

    r_.start([] {
        testing::storeMessage("<abc@host>", [] {
            MQ.GUID = rv::Dec(123456789012345);
            MQ.SUBJECT = "Gammel";
        });
        EDITMAILWIN("<abc@host>");
    });
    auto old = r_.window(kComposeTitle);
    old.type(" Emne:", "Ny").press("&Lagre").close();
    r_.settle();
    rows = storedMails();
    ASSERT_EQ(rows.size(), 3u);
    std::map<std::string, std::string> subjects;
    for (const StoredMail& m : rows) subjects[m.id] = m.subject;
    EXPECT_EQ(subjects["123456789012345"], "Ny");
    EXPECT_EQ(subjects["<abc@host>"], "Gammel");
}

// Without a To recipient the message may be stored as a draft only: the refusal's text, the focus
// on "&Til..."; copy recipients alone do not count.
TEST_F(Compose, WithoutAToRecipientOnlyADraft) {
    struct Case {
        const char* button;
        const char* text;
    };
    for (const Case& c : {Case{"&Utboks", "Mottaker mangler. E-post kan kun lagres som kladd."}, Case{"&Send", "Mottaker mangler."}}) {
        SCOPED_TRACE(c.button);
        r_.start([] {
            MailQ.table().clearRecord();
            MailQ_Record::CCListID = "Per <per@example.no>|#0#|";
            EDITMAILWIN("0");
        });
        auto w = r_.window(kComposeTitle);
        w.press(c.button);
        auto m = r_.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(button::Ok);
        r_.settle();
        EXPECT_EQ(testing::focusOf(w), w.find("&Til..."));
        w.close();
        r_.settle();
    }
    EXPECT_TRUE(storedMails().empty());
    EXPECT_TRUE(launched_.calls.empty());
}

// A read-only user: no new message (the window does not open, the request stays); on a stored one
// the storing buttons are refused, "&Slett" is not.
TEST_F(Compose, AReadOnlyUserIsRefused) {
    const std::string readOnly = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    GLO.ReadOnly = 1;
    request({{"Action", "New"}});
    r_.start([] { EDITMAILWIN(); });
    auto m = r_.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), readOnly);
    m.answer(button::Ok);
    r_.settle();
    EXPECT_TRUE(r_.openWindows().empty());
    EXPECT_TRUE(requestFileThere());

    std::remove(GLO.UserTmpINI.clip().c_str());
    r_.start([] {
        testing::storeMessage("42", [] { MailQ_Record::ToListID = "ola@example.no|#0#|"; });
        EDITMAILWIN("42");
    });
    auto w = r_.window(kComposeTitle);
    for (const char* b : {"&Lagre", "&Utboks", "&Send", "&Dok.info", "&Tøm"}) {
        SCOPED_TRACE(b);
        if (std::string(b) == "&Dok.info" || std::string(b) == "&Tøm") w.chooseTab("&Dokumentinfo");
        w.press(b);
        auto refused = r_.nextMessage();
        ASSERT_TRUE(refused.ok());
        EXPECT_EQ(refused.text(), readOnly);
        refused.answer(button::Ok);
        r_.settle();
    }
    w.press("&Slett");
    auto question = r_.nextMessage();
    ASSERT_TRUE(question.ok());
    EXPECT_EQ(question.text(), " Vil du slette denne e-posten?");
    question.answer(button::Yes);
    r_.settle();
    EXPECT_TRUE(r_.openWindows().empty());
    EXPECT_TRUE(storedMails().empty());
    EXPECT_TRUE(launched_.calls.empty());
    GLO.ReadOnly = 0;
}

// "&Send": the outbox row, the sending program's start for this message run and waited for, then
// the document information of the message by name ("MQ"), and the window closes; with no document
// information window in this build the user is told and the window closes too.
TEST_F(Compose, SendStartsTheProgramThenTheDocumentInformation) {
    addObject(4711, "Ola Hansen", "ola@example.no");
    std::vector<std::string> shown;
    for (bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow);
        clearStore();
        launched_.calls.clear();
        request({{"Action", "New"}, {"To_OBJID", "4711"}, {"Subject", "Sendes"}});
        std::optional<rv::testing::StandIn> info;
        if (withWindow)
            info.emplace(kDocumentInfoWindow, std::function<DocumentInfoWindow>([&](const std::string& id, long zero) {
                             shown.push_back(id + "," + std::to_string(zero) + "," + GLO.TMP_S2.clip());
                         }));
        r_.start([] { EDITMAILWIN(); });
        r_.window(kComposeTitle).press("&Send");
        if (!withWindow) {
            auto m = r_.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), " Denne funksjonen er ikke tilgjengelig i denne versjonen av Revikon.");
            m.answer(button::Ok);
        }
        r_.settle();
        EXPECT_TRUE(r_.openWindows().empty());
        const auto rows = storedMails();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].type, "O");
        EXPECT_EQ(rows[0].opened, 0);
        ASSERT_EQ(launched_.calls.size(), 1u);
        EXPECT_EQ(launched_.calls[0].program, "xmitmail");
        EXPECT_TRUE(launched_.calls[0].wait);
        const rvhandover::StartGrant grant = rvhandover::takeStart("Xmitmail");
        EXPECT_EQ(grant.user, 12);
        EXPECT_EQ(grant.event, "SendOne");
        EXPECT_EQ(grant.messageId, rows[0].id);
        if (withWindow) {
            EXPECT_EQ(shown, V{rows[0].id + ",0,MQ"});
        }
    }
}

// The tab rule: a new message is written as text; a stored HTML draft opens on "HTML" with its
// text tab hidden, and the editor's changes reach the store with "&Lagre" only.
TEST_F(Compose, TheTabRuleKeepsOneEditableBody) {
    const auto tabShown = [](const rv::ui::Robot::WindowRef& w, const std::string& caption) {
        rv::RuntimeLock::Hold lock;
        for (rv::ui::Control* c : w.get()->allControls())
            if (c->kind() == ControlKind::Tab && c->text() == caption) return !c->hidden();
        return false;
    };
    request({{"Action", "New"}});
    r_.start([] {
        MailQ.table().clearRecord();
        MailQ_Record::HtmlMessage = "<p>ignored</p>";
        EDITMAILWIN();
    });
    auto fresh = r_.window(kComposeTitle);
    EXPECT_FALSE(tabShown(fresh, "HTML"));
    EXPECT_TRUE(tabShown(fresh, "&Tekst"));
    fresh.close();
    r_.settle();

    r_.start([] {
        testing::storeMessage("42", [] { MailQ_Record::HtmlMessage = "<html><body><p>Hei verden</p></body></html>"; });
        rv::findTyped<rvhandover::ComposeWindow>(rvhandover::kComposeWindow)("42");  // as the mailbox opens it
    });
    auto w = r_.window(kComposeTitle);
    EXPECT_TRUE(tabShown(w, "HTML"));
    EXPECT_FALSE(tabShown(w, "&Tekst"));
    rv::ui::Control* editor = w.findKind(ControlKind::HtmlEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(w.visible(editor));
    w.selectText(editor, "verden");
    w.press(rvframe::testing::byTip(w, "Fet"));
    EXPECT_EQ(storedMails()[0].html, "<html><body><p>Hei verden</p></body></html>") << "not before it is stored";
    w.press("&Lagre");
    EXPECT_EQ(storedMails()[0].html, "<html><body><p>Hei <b>verden</b></p></body></html>");
    w.close();
    r_.settle();
}

// "&Tøm": after its question the document fields are cleared and the record rewritten as the
// window holds it (an unsaved subject too); No changes nothing.
TEST_F(Compose, TomClearsTheDocumentInformation) {
    r_.start([] {
        testing::storeMessage("42", [] {
            MQ.SUBJECT = "Før";
            MQ.DOKCREATE = 1;
            MQ.DOKKUN = 1001;
            MQ.DOKKAT = "BRE";
            MQ.DOKBESKRIVELSE = "Brev";
        });
        EDITMAILWIN("42");
    });
    auto w = r_.window(kComposeTitle);
    w.chooseTab("&Dokumentinfo");
    EXPECT_EQ(w.shown("Dok.info.:"), "Brev");
    w.type(" Emne:", "Etter");
    for (int answer : {button::No, button::Yes}) {
        w.press("&Tøm");
        auto q = r_.nextMessage();
        ASSERT_TRUE(q.ok());
        EXPECT_EQ(q.text(), "Vil du fjerne all informasjon om nytt dokument?|NB! Dokument som allerede er opprettet blir ikke slettet.");
        EXPECT_EQ(q.icon(), rv::ui::Icon::Question);
        q.answer(answer);
        r_.settle();
        const StoredMail m = storedMails()[0];
        EXPECT_EQ(m.created, answer == button::Yes ? 0 : 1);
        EXPECT_EQ(m.customer, answer == button::Yes ? 0 : 1001);
        EXPECT_EQ(m.subject, answer == button::Yes ? "Etter" : "Før");
    }
    EXPECT_EQ(w.shown("Dok.info.:"), "");
    w.close();
    r_.settle();
}

// The picker exchange: one kind's ID list out with the message's assignment, the chosen list back
// and the sending lists made again; without the picker in this build the user is told and the
// list stays.
TEST_F(Compose, TheRecipientButtonsGoThroughThePicker) {
    std::vector<std::string> handed;
    long assignment = -1;
    for (bool withPicker : {false, true}) {
        SCOPED_TRACE(withPicker);
        std::optional<rv::testing::StandIn> picker;
        if (!withPicker) rv::unregisterProcedure(kRecipientPicker);  // a build without the picker
        if (withPicker)
            picker.emplace(kRecipientPicker, std::function<RecipientPicker>([&](const std::string& list) {
                               handed.push_back(list);
                               assignment = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
                               return list + "; Per <per@example.no>|#9#|";
                           }));
        r_.start([] {
            MailQ.table().clearRecord();
            MQ.DOKOPP = 77;
            MailQ_Record::CCListID = "kari@example.no|#0#|";
            MailQ_Record::ToListID = "ola@example.no|#0#|";
            EDITMAILWIN("0");
        });
        auto w = r_.window(kComposeTitle);
        w.chooseTab("Meldings&info").press("&Kopi...");
        if (!withPicker) {
            auto m = r_.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), " Denne funksjonen er ikke tilgjengelig i denne versjonen av Revikon.");
            m.answer(button::Ok);
            r_.settle();
        }
        w.press("&Lagre").close();
        r_.settle();
        const auto rows = storedMails();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cc, withPicker ? "kari@example.no; per@example.no" : "kari@example.no");
        EXPECT_EQ(rows[0].to, "ola@example.no") << "the other kinds keep their lists";
        clearStore();
    }
    EXPECT_EQ(handed, V{"kari@example.no|#0#|"});
    EXPECT_EQ(assignment, 77);
}

// A request's file: the message stored as a draft first, and told; a file that is not there adds
// nothing and stores nothing.
TEST_F(Compose, ARequestsFileStoresTheMessageAsADraft) {
    const std::string file = rv::joinPath(rv::workingFolder(), "brev.pdf");
    std::ofstream(file) << "PDF";
    for (bool there : {false, true}) {
        SCOPED_TRACE(there);
        request({{"Action", "New"}, {"AttachFile", there ? file : file + ".borte"}, {"AttachType", "D"}, {"AttachText", "Brev"}});
        r_.start([] { EDITMAILWIN(); });
        if (there) {
            auto m = r_.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), " E-post lagret som Kladd.");
            EXPECT_EQ(m.caption(), "MELDING");
            m.answer(button::Ok);
        }
        r_.window(kComposeTitle).close();
        r_.settle();
        const auto rows = storedMails();
        ASSERT_EQ(rows.size(), there ? 1u : 0u);
        if (there) {
            EXPECT_EQ(rows[0].type, "D");
            EXPECT_EQ(rows[0].subject, "Sender: Brev");
        }
    }
}

// "&Dok.info": a message never stored is stored as a draft (told), then its document information
// by name with its id; a message whose document is made is told so and nothing opens.
TEST_F(Compose, DokInfoStoresTheDraftThenOpensTheDocumentInformation) {
    std::vector<std::string> shown;
    rv::testing::StandIn info(kDocumentInfoWindow, std::function<DocumentInfoWindow>([&](const std::string& id, long zero) {
                                  shown.push_back(id + "," + std::to_string(zero) + "," + GLO.TMP_S2.clip());
                              }));
    request({{"Action", "New"}, {"Subject", "Til arkivet"}});
    r_.start([] { EDITMAILWIN(); });
    auto w = r_.window(kComposeTitle);
    w.chooseTab("&Dokumentinfo").press("&Dok.info");
    auto m = r_.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " E-post blir lagret som Kladd.");
    m.answer(button::Ok);
    r_.settle();
    auto rows = storedMails();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, "D");
    EXPECT_EQ(shown, V{rows[0].id + ",0,MQ"});
    w.close();
    r_.settle();

    r_.start([] {
        testing::storeMessage("43", [] { MQ.DOKCREATE = 2; });
        EDITMAILWIN("43");
    });
    r_.window(kComposeTitle).chooseTab("&Dokumentinfo").press("&Dok.info");
    auto made = r_.nextMessage();
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made.text(), " Dokument er allerede opprettet.");
    made.answer(button::Ok);
    r_.settle();
    EXPECT_EQ(shown.size(), 1u);
    r_.window(kComposeTitle).close();
    r_.settle();
}

}  // namespace
}  // namespace rvmail
