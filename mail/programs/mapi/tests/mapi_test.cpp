// The older mail programs on a real data folder, the desktop store of the fixtures and a stand-in
// xdg-email that records its arguments: Simple MAPI's walk, reads and sends; the send window's
// opening, checks and codes; the inbox's list, read flags and filing; the start checks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/mapi/mapi.h"
#include "mail/programs/mapi/simple_mapi.h"
#include "mail/programs/mapi/tests/mapi_office.h"
#include "mail/programs/tests/mail_user.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/base/tests/scoped_env.h"
#include "runtime/office/testing/mail_fixtures.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvmapi {
namespace {

using namespace rvdb;
namespace fs = std::filesystem;
using rv::ui::ControlKind;
using testing::Mapi;
using testing::readFile;


// ---- Simple MAPI ----------------------------------------------------------------------------------

TEST_F(Mapi, TheWalkGoesThroughTheInboxInTheStoresOrderAndEndsOnTheSeed) {
    Session s = 0;
    ASSERT_EQ(MAPILogon(flag::LogonUI | flag::NewSession, s), 0);
    // Each id found becomes the seed of the next call, starting from the empty seed that asks for
    // the first message. When the call fails at the end, `id` must be untouched, which is why it
    // still equals `seed`.
    std::vector<std::string> ids;
    std::string id, seed;
    while (MAPIFindNext(s, seed, id) == 0) ids.push_back(seed = id);
    EXPECT_EQ(id, seed) << "the buffer still holds the seed";
    EXPECT_EQ(ids, (std::vector<std::string>(std::begin(rv::office::testing::kInboxIds), std::end(rv::office::testing::kInboxIds))));
    Message m;
    // An empty id is refused like an unknown one; it does not mean the first message here, as an
    // empty seed does in MAPIFindNext.
    EXPECT_EQ(MAPIReadMail(s, "", flag::Peek, m), code::InvalidMessage);
    EXPECT_EQ(MAPIReadMail(s, "9999.none", flag::Peek, m), code::InvalidMessage);
    EXPECT_EQ(MAPILogoff(s), 0);
    // Logging off zeroes the caller's handle, so the two calls below pass session 0 and are
    // refused.
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(MAPIFindNext(s, "", id), code::InvalidSession);
    EXPECT_EQ(MAPILogoff(s), code::InvalidSession);
}

// The same message is read twice, first with Peek and then without, so that the difference in the
// mail folder comes from the flag alone.
TEST_F(Mapi, PeekLeavesTheSeenFlagAPlainReadSetsItAndAttachmentsGetSafeNames) {
    Session s = 0;
    ASSERT_EQ(MAPILogon(0, s), 0);
    const fs::path inbox = fs::path(store.mail) / "Inbox";
    Message m;
    ASSERT_EQ(MAPIReadMail(s, "1001.M1.host", flag::Peek | flag::SuppressAttach, m), 0);
    EXPECT_EQ(m.subject, "Tilbud på blåbær");
    EXPECT_EQ(m.originator.address, "SMTP:kjersti@example.no");
    EXPECT_EQ(m.dateReceived, "2026/12/15 12:05");
    ASSERT_EQ(m.files.size(), 2u);
    // fileName is the name as the mail gives it, folders included. It is for showing; the path
    // written to is built from its last part, as the second read below checks.
    EXPECT_EQ(m.files[1].fileName, "../../ond.txt");
    // SuppressAttach still lists the attachments but writes no files, so there is no path to give.
    EXPECT_TRUE(m.files[0].pathName.empty());
    EXPECT_TRUE(fs::exists(inbox / "new" / "1001.M1.host")) << "peek";
    ASSERT_EQ(MAPIReadMail(s, "1001.M1.host", 0, m), 0);
    // `unread` tells the state before this read, even though the same call moves the message from
    // "new" to "cur" and adds the S flag.
    EXPECT_TRUE(m.unread);
    EXPECT_FALSE(fs::exists(inbox / "new" / "1001.M1.host"));
    EXPECT_TRUE(fs::exists(inbox / "cur" / "1001.M1.host:2,S"));
    const fs::path tmp = fs::path(GLO.UserTmpDir.clip()) / "TMP";
    ASSERT_EQ(m.files.size(), 2u);
    EXPECT_EQ(fs::path(m.files[0].pathName), tmp / "Tilbud blåbær.pdf");
    EXPECT_EQ(fs::path(m.files[1].pathName), tmp / "ond.txt") << "no path from the mail";
    EXPECT_EQ(readFile(m.files[0].pathName), rv::office::testing::kOfferPdf);
    ASSERT_EQ(MAPIReadMail(s, "1003.M3.host", 0, m), 0);
    // The name is unchanged: S was there already and is not added twice, and the R beside it is
    // kept.
    EXPECT_TRUE(fs::exists(inbox / "cur" / "1003.M3.host:2,RS")) << "read already";
    MAPILogoff(s);
}

TEST_F(Mapi, AStoreThatCannotBeReadGivesTwoAndAnEmptyInboxSeventeen) {
    // The store is pointed at a file where a folder is expected, which makes the logon fail. `s`
    // starts at 7 to show that a failed logon sets it to 0 and does not leave the old value.
    rvlookup::writeKey(rvlookup::userkey::OUTLOOK_MailStore, store.contacts + "/kontakter.vcf");
    Session s = 7;
    EXPECT_EQ(MAPILogon(0, s), code::Failure);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(logonMessages(code::Failure), std::vector<std::string>{"MS-Mail Unspecified error(s) occurred while signing in."});
    // A code can give more than one message: 8 has its own text and then also the general one,
    // with the number filled out to five digits.
    EXPECT_EQ(logonMessages(8), (std::vector<std::string>{"MS-Mail Too Many Sessions.", "Some odd MS-Mail Error !?:00008"}));
    // This test does not create the folder. The logon still succeeds, and the emptiness is first
    // told by MAPIFindNext.
    rvlookup::writeKey(rvlookup::userkey::OUTLOOK_MailStore, folder.path() + "/empty");
    ASSERT_EQ(MAPILogon(0, s), 0);
    std::string id = "x";
    EXPECT_EQ(MAPIFindNext(s, "", id), code::NoMessages);
    Message m;
    EXPECT_EQ(MAPIReadMail(s, id, flag::Peek, m), code::InvalidMessage);
    MAPILogoff(s);
}

// Each case sends the same subject and text with other recipients, files and exit codes. Three
// things are told apart: a message the composer took, one it turned down, and one refused before
// it was started.
TEST_F(Mapi, TheComposerGetsAnArgumentListAndItsOutcomeIsTheCode) {
    const std::string pdf = folder.path() + "/tilbud.pdf";
    std::ofstream(pdf) << "%PDF";
    struct Case {
        std::vector<Recipient> recips;
        std::vector<FileDesc> files;
        int exitCode;
        int result;
        std::vector<std::string> args;
    };
    // In the first case "SMTP:" is taken off Kari's address, and Ola, who has no address, is sent
    // to by his name. The third recipient begins like an option but stays inside the mailto
    // argument with its slashes as %2F, so it attaches nothing. Both To recipients share that one
    // argument, while Cc has its own.
    const Case cases[] = {
        {{{kTo, "Kari", "SMTP:kari@bygg.no"}, {kCc, "ola@firma.no", ""}, {kTo, "--attach=/etc/passwd", ""}},
         {{1, pdf, "tilbud.pdf"}},
         0,
         0,
         {"--utf8", "--cc", "ola@firma.no", "--subject", "Tilbud", "--body", "Hei", "--attach", pdf,
          "mailto:kari@bygg.no,--attach=%2Fetc%2Fpasswd"}},
        {{}, {}, 0, 0, {"--utf8", "--subject", "Tilbud", "--body", "Hei"}},
        {{{kTo, "kari@bygg.no", ""}}, {}, 4, code::Failure, {}},
        {{{kTo, "kari@bygg.no", ""}}, {{1, folder.path() + "/borte.pdf", "borte.pdf"}}, 0, code::AttachmentNotFound, {}},
        {{{7, "kari@bygg.no", ""}}, {}, 0, code::BadRecipType, {}},
        {{{kTo, " ", ""}}, {}, 0, code::UnknownRecipient, {}},
    };
    for (const Case& c : cases) {
        // Without this the record of the case before would still lie there, and the check that the
        // composer was not started would fail.
        fs::remove(bin / "args");
        composer(c.exitCode);
        Message m;
        m.subject = "Tilbud", m.noteText = "Hei", m.recips = c.recips, m.files = c.files;
        // Session 1 comes from no logon here; sending goes by the message and the composer alone.
        EXPECT_EQ(MAPISendMail(1, m, 0), c.result);
        if (c.result == 0) {
            // `args` is compared for the cases that succeed; the others leave it empty because
            // nothing is expected of it.
            EXPECT_EQ(composerArgs(), c.args);
        } else if (c.exitCode == 0) {
            EXPECT_FALSE(fs::exists(bin / "args")) << "not started: " << c.result;
        }
    }
    // The PATH holds no other folder, so with the script gone there is nothing to start. This
    // gives the same code as a composer that ends with an error.
    fs::remove(bin / "xdg-email");
    Message m;
    EXPECT_EQ(MAPISendMail(1, m, flag::Dialog), code::Failure) << "no composer";
    EXPECT_EQ(sendMessage(code::Failure), "MS-Mail : Unspecified error(s) occurred!?");
    EXPECT_EQ(sendMessage(21), "MS-Mail : Duplicate Recipients!?");
    // A code without a text of its own is shown by number, and each function has its own width:
    // eight digits here, three for addresses, none added for logoff.
    EXPECT_EQ(sendMessage(77), "MS-Send Error - 00000077");
    EXPECT_EQ(addressMessage(2), "Ms-Mail Address Problems 002");
    EXPECT_EQ(logoffMessage(19), "MS-Mail Invalid session handle used for Logoff.");
    EXPECT_EQ(logoffMessage(3), "Ms-Mail Error:3");
}

TEST_F(Mapi, TheAddressPickerListsTheContactsWithAnAddress) {
    Session s = 0;
    ASSERT_EQ(MAPILogon(0, s), 0);
    std::vector<Recipient> chosen;
    int result = -1;
    // The picker runs under the robot while the test goes on, and it writes `result` and `chosen`
    // by reference. They are read after settle(), when the call has returned.
    r.start([&] { result = MAPIAddress(s, "Address To:", 1, {}, chosen); });
    auto w = r.window("Address To:");
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = w.findKind(ControlKind::List);
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"Kari Lie", "Ola Nordmann"}));
    // Rows count from 1, so row 2 is Ola Nordmann, the second name in the column read above.
    w.chooseRow(list, 2).press("OK");
    r.settle();
    EXPECT_EQ(result, 0);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].name, "Ola Nordmann");
    // The address comes back with "SMTP:" in front, the form MAPISendMail takes the prefix off
    // again.
    EXPECT_EQ(chosen[0].address, "SMTP:ola@firma.no");
    // A second run ended with the cancel button shows that UserAbort is returned and not the 0 of
    // the run before.
    r.start([&] { result = MAPIAddress(s, "Address To:", 1, {}, chosen); });
    r.window("Address To:").press("Avbryt");
    r.settle();
    EXPECT_EQ(result, code::UserAbort);
    MAPILogoff(s);
}

// ---- texts ----------------------------------------------------------------------------------------

TEST(MapiTexts, AClosingLineBreakGoesAndTheTextIsCutAtTheFieldsSize) {
    // One "\r\n" at most is taken off, so "Hei\r\n\r\n" keeps its first. "a" is shorter than a
    // line break and must pass unharmed. The cut comes at 9999 characters: 10000 and a line break
    // lose the break first, which leaves 10000, and then one character more.
    const std::pair<std::string, std::string> cases[] = {
        {"Hei\r\n", "Hei"}, {"Hei", "Hei"}, {"ab", "ab"}, {"a", "a"}, {"\r\n", ""}, {"Hei\r\n\r\n", "Hei\r\n"},
        {std::string(12000, 'x'), std::string(9999, 'x')}, {std::string(10000, 'x') + "\r\n", std::string(9999, 'x')},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(shownText(text), shown) << text.size();
}

TEST_F(Mapi, TheSignatureAndTheConfidentialityNoteByTheKeys) {
    // Built from the records SetUp adds: the employee's name, title and e-mail address, and the
    // firm's name, address and telephone. The postal code "150" is filled out to four digits, so
    // it reads "N-0150".
    const std::string signature = "\r\n\r\nMed vennlig hilsen\r\n\r\nKari Nordmann\r\nRevisor\r\nRevisjon AS\r\nStorgata 1\r\nN-0150 OSLO\r\n\r\n"
                                  "Tel. 22 00 00 00\r\nkari@kontor.no\r\n";
    struct Case {
        const char *sign, *konf;
        bool confidentiality;
        bool signed_, noted;
    };
    // The note needs three things at once: both keys "1" and the caller's argument true. The third
    // case has Konf_epost "1" but no signature, and then the whole text is empty.
    const Case cases[] = {{"1", "1", true, true, true}, {"1", "0", true, true, false}, {"0", "1", true, false, false},
                          {"1", "1", false, true, false}};
    for (const Case& c : cases) {
        rvlookup::writeKey(rvlookup::empkey::Sign_epost, c.sign);
        rvlookup::writeKey(rvlookup::empkey::Konf_epost, c.konf);
        const std::string t = mailSignature(c.confidentiality);
        // rfind from position 0 asks whether the text begins with the signature, without searching
        // the rest.
        EXPECT_EQ(t.rfind(signature, 0) == 0, c.signed_) << c.sign << c.konf << c.confidentiality;
        // The note must start exactly where the signature ends. When it is missing, find gives
        // npos, which is never that length.
        EXPECT_EQ(t.find("\r\n\r\nKONFIDENSIELT\r\nDenne e-post med eventuelle") == signature.size(), c.noted) << t;
        if (!c.signed_) {
            EXPECT_EQ(t, "");
        }
    }
}

// ---- the send window ------------------------------------------------------------------------------

TEST_F(Mapi, TheSendWindowOpensWithTheHandedOverRecipientAndDocumentAndConsumesThem) {
    handOver(folder.path() + "/brev.pdf", "40");
    std::ofstream(folder.path() + "/brev.pdf") << "%PDF";
    // Turns the signature on, so the window opens with a text already in it. That text is what
    // makes closing ask further down.
    rvlookup::writeKey(rvlookup::empkey::Sign_epost, "1");
    r.start(SENDEPOSTWIN);
    auto w = r.window("Send e-post");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Til:"), "KJERSTI@example.no");
    EXPECT_EQ(w.shown("Vedlegg:"), folder.path() + "/brev.pdf");
    EXPECT_NE(w.shown(w.findKind(ControlKind::Text)).find("N-0150 OSLO"), std::string::npos);
    // Once the window has taken the values, the keys hold "Ingen vedlegg" and "0", the same values
    // that mean no document and no object in a hand-over. A later window therefore does not get
    // this recipient and file again.
    EXPECT_EQ(mailKey("Document"), "Ingen vedlegg");
    EXPECT_EQ(mailKey("DM_OBJ"), "0");
    // Closing with a text and nothing sent asks; "Nei" keeps the window.
    w.press("Avbryt");
    auto q = r.nextMessage();
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.text(), " Vil du avbryte ?");
    EXPECT_EQ(q.caption(), " Avbryt ny e-post");
    EXPECT_EQ(q.buttonTexts(), (std::vector<std::string>{"&Ja", "&Nei"}));
    // Answers go by the button's place, counted from 1: 2 is "&Nei", and 1 further down is "&Ja".
    q.answer(2);
    r.settle();
    ASSERT_EQ(r.openWindows(), std::vector<std::string>{"Send e-post"});
    w.press("Avbryt");
    r.nextMessage().answer(1);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    // Folder is set to "None" when the window has closed, which marks the hand-over as used.
    EXPECT_EQ(mailKey("Folder"), "None");
    EXPECT_EQ(documentCalls, 0);
}

// Object 41 exists but its address is empty. The message comes up during the opening, and the
// window still opens after it with an empty "Til:".
TEST_F(Mapi, AnObjectWithoutAddressIsTold) {
    handOver("Ingen vedlegg", "41");
    r.start(SENDEPOSTWIN);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok()) << r.lastError();
    EXPECT_EQ(m.text(), "Objekt har ikke e-post adresse");
    EXPECT_EQ(m.caption(), "Melding");
    m.answer(rv::ui::button::Ok);
    auto w = r.window("Send e-post");
    EXPECT_EQ(w.shown("Til:"), "");
    // "Ingen vedlegg" is the hand-over's word for no document; it is not shown as if it were a
    // file name.
    EXPECT_EQ(w.shown("Vedlegg:"), "");
    w.close();
    r.settle();
}

// Send: the subject's check, the composer's outcome, and a document only for a message it took.
TEST_F(Mapi, SendChecksTheSubjectAndRegistersOnlyWhatTheComposerTook) {
    const std::string sentDocument = folder.path() + "/2026_2/ABC123.txt";
    fs::create_directories(folder.path() + "/2026_2");
    // Turns on the check that stops a message without a subject.
    rvlookup::writeKey(rvlookup::empkey::Emne_epost, "1");
    struct Case {
        int exitCode;
        const char* told;
        int documents;
    };
    // Exit code 4 gives the error and no document, 0 gives the confirmation and one call for a
    // document. The window closes after both.
    const Case cases[] = {{4, "MS-Mail : Unspecified error(s) occurred!?", 0}, {0, "Ny e-post er sendt til din utboks", 1}};
    for (const Case& c : cases) {
        composer(c.exitCode);
        handOver("Ingen vedlegg", "40");
        // Set for the failing case too. A count of 0 there then means that the document's window
        // was not called, not that it was cancelled.
        registerAs = sentDocument;
        documentCalls = 0;
        r.start(SENDEPOSTWIN);
        auto w = r.window("Send e-post");
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.press("Send");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), "Emne er ikke angitt");
        m.answer(rv::ui::button::Ok);
        // The window is still open after the warning, so the same one is filled in and sent again.
        w.type("Emne:", "Tilbud").type(w.findKind(ControlKind::Text), "Se vedlegg.");
        w.press("Send");
        m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.told);
        m.answer(rv::ui::button::Ok);
        r.settle();
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(documentCalls, c.documents);
        EXPECT_EQ(composerArgs(), (std::vector<std::string>{"--utf8", "--subject", "Tilbud", "--body", "Se vedlegg.", "mailto:KJERSTI@example.no"}));
    }
    // `handed` comes from the second case, the one that reached the document's window. Object 40
    // and assignment 1234 are the DM_OBJ and OPP that handOver() wrote.
    EXPECT_EQ(handed.type, "MD");
    EXPECT_EQ(handed.direction, 2);
    EXPECT_EQ(handed.recipientObject, rv::Dec(40));
    EXPECT_EQ(handed.assignment, rv::Dec(1234));
    EXPECT_EQ(GLO.TEMPFILE.clip(), "TMP12.tmp");
    // The filed copy has the subject as a first line, a blank line, the text and a closing line
    // break, while the composer got the text alone.
    EXPECT_EQ(readFile(sentDocument), "Emne: Tilbud\r\n\r\nSe vedlegg.\r\n");
    EXPECT_EQ(documents(), 1);
}

// ---- the inbox ------------------------------------------------------------------------------------

// A fourth message, unread, with 60 attachments.
void writeSixtyAttachments(const fs::path& inbox) {
    std::string mail = "From: per@firma.no\r\nSubject: Mange\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                       "--b\r\nContent-Type: text/plain\r\n\r\nSe vedlagt.\r\n";
    // Sixty are more than the fifty the window lists, so the limit shows. Each holds its own
    // number as its content.
    for (int i = 1; i <= 60; ++i)
        mail += "--b\r\nContent-Type: text/plain; name=\"v" + std::to_string(i) + ".txt\"\r\nContent-Disposition: attachment\r\n\r\n" +
                std::to_string(i) + "\r\n";
    mail += "--b--\r\n";
    // Placed in "new" it counts as unread, and its number puts it after the fixtures' messages in
    // the list.
    rv::office::testing::writeMailFile(inbox / "new" / "1005.M5.host", mail.c_str());
}

// Adds the ways to reach the inbox window's parts. Controls of one kind are found by their place
// in the window, counted from 1, so a new list or button placed before these would shift them.
class InboxWindow : public Mapi {
protected:
    rv::ui::Robot::WindowRef open() {
        r.start(INNBOKSWIN);
        return r.window("Inngående e-post");
    }
    fs::path inbox() const { return fs::path(store.mail) / "Inbox"; }
    rv::ui::Control* messages(rv::ui::Robot::WindowRef& w) { return w.findKind(ControlKind::List, 1); }
    rv::ui::Control* attachments(rv::ui::Robot::WindowRef& w) { return w.findKind(ControlKind::List, 2); }
};

// Follows one message from unread to read: listing must leave the mail folder alone, and showing a
// message must move it. The first row is shown at once on opening, so it is read without a click.
TEST_F(InboxWindow, TheListIsFilledByPeekingAndShowingAMessageMarksItRead) {
    writeSixtyAttachments(inbox());
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    auto* list = messages(w);
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"SMTP:kjersti@example.no", "SMTP:ola@example.no", "SMTP:ola@firma.no",
                                                           "SMTP:per@firma.no"}));
    EXPECT_EQ(w.cells(list, 1), (std::vector<std::string>{"Tilbud på blåbær", "", "Møte torsdag", "Mange"}));
    EXPECT_EQ(w.cells(list, 2).front(), "15.12.2026 12:05");  // MAPI's "2026/12/15 12:05" as the office writes it
    // These rows are a plain vector and count from 0, unlike chooseRow: rows[2] here is the
    // message that chooseRow(list, 3) shows.
    const auto& rows = static_cast<rv::ui::List*>(list)->rows();
    EXPECT_EQ(rows[0].cellIcons, std::vector<int>{1});
    EXPECT_EQ(rows[2].cellIcons, std::vector<int>{2});
    EXPECT_EQ(w.shown("Emne:"), "Tilbud på blåbær");
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Text)), "Hei, her er tilbudet på blåbær.") << "without its closing line break";
    EXPECT_EQ(w.cells(attachments(w), 0), (std::vector<std::string>{"Tilbud blåbær.pdf", "../../ond.txt"}));
    EXPECT_TRUE(fs::exists(inbox() / "cur" / "1001.M1.host:2,S")) << "the first is shown";
    // 1005 is in the list but has not been shown, so it still lies in "new". Row 4 below is this
    // message, and choosing it moves it to "cur".
    EXPECT_TRUE(fs::exists(inbox() / "new" / "1005.M5.host")) << "listing marks nothing";
    w.chooseRow(list, 4);
    EXPECT_TRUE(fs::exists(inbox() / "cur" / "1005.M5.host:2,S"));
    // The attachments are cut at fifty in the order of the mail, so "v50.txt" is the last and ten
    // are not listed.
    EXPECT_EQ(w.cells(attachments(w), 0).size(), 50u);
    EXPECT_EQ(w.cells(attachments(w), 0).back(), "v50.txt");
    EXPECT_TRUE(w.visible(attachments(w)->parent()));
    w.chooseRow(list, 3);
    EXPECT_EQ(w.shown("Emne:"), "Møte torsdag");
    EXPECT_FALSE(w.visible(attachments(w)->parent())) << "no attachments: the tab hidden";
    w.close();
    r.settle();
    EXPECT_EQ(mailKey("Folder"), "None");
}

// A store without messages is no error: the window opens, its fields are blank and its list is
// disabled, so there is no row to choose.
TEST_F(InboxWindow, AnEmptyInboxGivesADisabledList) {
    rvlookup::writeKey(rvlookup::userkey::OUTLOOK_MailStore, folder.path() + "/empty");
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.enabled(messages(w)));
    EXPECT_EQ(w.shown("Fra:"), "");
    EXPECT_EQ(w.shown("Emne:"), "");
    EXPECT_TRUE(w.cells(attachments(w), 0).empty());
    w.close();
    r.settle();
}

// The message text filed: the sender's object found behind "SMTP:" in other letter case, the text
// handed to the new document's window to write onto its file; a cancel writes nothing.
TEST_F(InboxWindow, TheTextFiledOrCancelled) {
    fs::create_directories(folder.path() + "/2026_2");
    struct Case {
        std::string registerAs;
        const char* told;
        long documents;
    };
    // The cancelled case expects 1 as well: both cases use the same table, so it is the first
    // case's document that still counts and nothing has been added.
    const Case cases[] = {{folder.path() + "/2026_2/KJE1.txt", "Meldingen er opprettet som dokument", 1}, {"", nullptr, 1}};
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    for (const Case& c : cases) {
        registerAs = c.registerAs;
        // The first button files the text of the message shown, which is the first row since
        // nothing else has been chosen.
        w.press(w.findKind(ControlKind::Button, 1));
        if (c.told) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            m.answer(rv::ui::button::Ok);
        }
        r.settle();
        // After a cancel no confirmation may come up; in the other case the one answered above
        // must be the last.
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(documents(), c.documents);
        EXPECT_EQ(handed.type, "ME");
        EXPECT_EQ(handed.direction, 1);
        EXPECT_EQ(handed.senderObject, rv::Dec(40));
        EXPECT_EQ(handedFields.subject, "Tilbud på blåbær");
    }
    // The file keeps the closing line break that the window leaves out, so the text filed is the
    // message's own and not the one shown.
    EXPECT_EQ(readFile(cases[0].registerAs), "Hei, her er tilbudet på blåbær.\r\n");
    EXPECT_EQ(GLO.EXT_Filnavn.clip(), cases[0].registerAs);
    EXPECT_EQ(GLO.TEMPFILE.clip(), rv::joinPath(rv::workingFolder(), "tmp_12.tmp"));
    w.close();
    r.settle();
}

// The attachments are read into temporary copies before the new document's window opens; they go
// whether the document is filed or cancelled, and the user's own file of the same name stays.
TEST_F(InboxWindow, AnAttachmentFiledOrCancelledLeavesNoTemporaryFileAndReplacesNothingElse) {
    const fs::path tmp = fs::path(GLO.UserTmpDir.clip()) / "TMP";
    // Has the same name as the first attachment, in the very folder a plain read writes
    // attachments to. A filing that wrote there would replace this text.
    std::ofstream(tmp / "Tilbud blåbær.pdf") << "the user's own";
    const std::string target = folder.path() + "/2026_2/KJE3.pdf";
    fs::create_directories(folder.path() + "/2026_2");
    auto w = open();
    ASSERT_TRUE(w.ok()) << r.lastError();
    // The cancelled run comes first, so the count is 0 after it and 1 after the filing. In the
    // other order both would expect 1.
    for (const std::string& as : {std::string(), target}) {
        SCOPED_TRACE(as.empty() ? "cancelled" : "filed");
        registerAs = as;
        // The attachment's row is chosen before the second button is pressed, since the button
        // works on the chosen attachment.
        w.chooseTab("Vedlegg").chooseRow(attachments(w), 1).press(w.findKind(ControlKind::Button, 2));
        if (!as.empty()) {
            auto m = r.nextMessage();
            ASSERT_TRUE(m.ok()) << r.lastError();
            EXPECT_EQ(m.text(), "Vedlegget er opprettet som dokument ");
            m.answer(rv::ui::button::Ok);
        }
        r.settle();
        EXPECT_FALSE(r.messagePending());
        EXPECT_EQ(handed.type, "DO");
        EXPECT_EQ(handed.ext, ".pdf");
        std::vector<std::string> left;
        // The whole folder is listed and not just one name looked up, so a temporary copy left
        // under another name would show too.
        for (const auto& f : fs::directory_iterator(tmp)) left.push_back(f.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"Tilbud blåbær.pdf"});
        EXPECT_EQ(readFile(tmp / "Tilbud blåbær.pdf"), "the user's own");
        EXPECT_EQ(documents(), as.empty() ? 0 : 1);
    }
    // The document holds the attachment's bytes, not those of the user's file with the same name.
    EXPECT_EQ(readFile(target), rv::office::testing::kOfferPdf);
    w.close();
    r.settle();
}

// ---- the starts ----------------------------------------------------------------------------------

// mapipost: the hand-over consumed at the start (Folder "None" also when it refuses), its user
// from the token; a second start without a hand-over ends with the start message.
TEST_F(Mapi, MapipostTakesTheHandOverOnceAndRefusesASecondStart) {
    // Must outlive `cases`, which keeps pointers into its text.
    const std::string wrongStart = "Programmet er ikke startet på riktig måte, og vil avslutte.";
    struct Case {
        const char* what;
        const char* folder;
        bool token;
        const char* told;  // nullptr: the send window opens
    };
    // The second and fourth cases both lack the token but get different messages: a Folder other
    // than "Outbox" is turned down first, and the token is missed only after that. The third has a
    // token, so its refusal comes from the Folder alone.
    const Case cases[] = {
        {"a register's hand-over", "Outbox", true, nullptr},
        {"the second start", "None", false, wrongStart.c_str()},
        {"the inbox's hand-over", "Inbox", true, wrongStart.c_str()},
        {"a hand-over without the start's token", "Outbox", false, " Programmet skal startes via Revikon.| Programmet lukkes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the user that the case before set, so that user 12 further down must come from
        // this start.
        program() = {};
        rv::deleteIniSection("Mail", rvhandover::kFile);
        // The second start gets no new keys, only Folder "None", which is what the first start
        // left behind.
        if (std::string(c.what) != "the second start") handOver("Ingen vedlegg", "0");
        // Replaces the "Outbox" that handOver() wrote, so it has to come after it.
        rv::putIni("Mail", "Folder", c.folder, rvhandover::kFile);
        rv::putIni("RV", "Bruker", "13", rvhandover::kFile);  // never the user: the token tells
        if (c.token) {
            ASSERT_FALSE(rvhandover::handOverStart("Mail", {12, false, 1}).empty());
        }
        // A robot for each case, so that a halt code from one start is not seen by the next.
        rv::ui::Robot robot;
        robot.start(MAPIPOSTMAIN);
        if (c.told) {
            auto m = robot.nextMessage();
            ASSERT_TRUE(m.ok());
            EXPECT_EQ(m.text(), c.told);
            m.answer(rv::ui::button::Ok);
            robot.settle();
            EXPECT_EQ(robot.haltCode(), 1);
        } else {
            auto w = robot.window("Send e-post");
            ASSERT_TRUE(w.ok()) << robot.lastError();
            EXPECT_EQ(program().user, 12);
            EXPECT_EQ(long(GLO.LogAns), 12);
            w.close();
            robot.settle();
            // No halt code at all: the program ended by returning when its window closed, while
            // the refused starts halt with 1.
            EXPECT_FALSE(robot.haltCode());
        }
        // Checked for every case, the refused ones included, so that a wrong hand-over is not
        // tried again at the next start.
        EXPECT_EQ(mailKey("Folder"), "None");
    }
}

// rv-mail: the frame opens the mail window of the hand-over on a thread of its own and ends when
// it closes; a Folder it does not serve halts after the frame has opened.
TEST_F(Mapi, RvMailOpensTheInboxAndEndsWithIt) {
    registerProcedures();
    for (const char* folderValue : {"Inbox", "None"}) {
        SCOPED_TRACE(folderValue);
        rv::putIni("Mail", "Folder", folderValue, rvhandover::kFile);
        // Both runs get a token, so it is the Folder "None" that stops the second.
        ASSERT_FALSE(rvhandover::handOverStart("Mail", {12, false, 1}).empty());
        rv::ui::Robot robot;
        bool ended = false;
        robot.start([&] {
            MAPIMAIN();
            // Reached only if MAPIMAIN returns, which is how the test tells an ordinary end from a
            // halt.
            ended = true;
        });
        if (std::string(folderValue) == "None") {
            auto m = robot.nextMessage();
            ASSERT_TRUE(m.ok()) << robot.lastError();
            EXPECT_EQ(m.text(), "Programmet er ikke startet på riktig måte, og vil avslutte.");
            // The frame is already open when the message comes, and the halt then has to end the
            // program with that window showing.
            EXPECT_EQ(robot.openWindows(), std::vector<std::string>{"Revikon E-post "});
            m.answer(rv::ui::button::Ok);
            robot.settle();
            EXPECT_EQ(robot.haltCode(), 1);
            continue;
        }
        auto inbox = robot.window("Inngående e-post");
        ASSERT_TRUE(inbox.ok()) << robot.lastError();
        // SetUp left Mapipost here, so the value shows that MAPIMAIN sets its own program.
        EXPECT_EQ(program().program, Program::RvMail);
        robot.window("Revikon E-post ").menu("Hjelp|Om...");
        auto about = robot.window("Om");
        ASSERT_TRUE(about.ok());
        about.press("OK");
        // Only the inbox is closed. That MAPIMAIN returns and no window is left shows that the
        // frame follows it.
        inbox.close();
        robot.settle();
        EXPECT_TRUE(ended);
        EXPECT_TRUE(robot.openWindows().empty());
        EXPECT_EQ(mailKey("Folder"), "None");
    }
}

// rv-mail's send window: no "Vedlegg:" line (the handed-over document is sent all the same), a
// second address-book button, no confidentiality note, no question before closing.
TEST_F(Mapi, RvMailsSendWindowDiffers) {
    // The window asks program() which of the two programs it serves, so this must be changed
    // before it is started.
    program().program = Program::RvMail;
    const std::string pdf = folder.path() + "/brev.pdf";
    std::ofstream(pdf) << "%PDF";
    handOver(pdf, "40");
    rvlookup::writeKey(rvlookup::empkey::Sign_epost, "1");
    rvlookup::writeKey(rvlookup::empkey::Konf_epost, "1");
    r.start(SENDEPOSTWIN);
    auto w = r.window("Send e-post");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.find("Vedlegg:"), nullptr);
    EXPECT_NE(w.find("&Address"), nullptr);
    EXPECT_NE(w.find("Opprett melding som dokument"), nullptr);
    EXPECT_EQ(w.shown("Til:"), "") << "DM_OBJ is mapipost's";
    // Both keys still hold what was handed over, whereas mapipost's window resets them on opening.
    EXPECT_EQ(mailKey("DM_OBJ"), "40");
    EXPECT_EQ(mailKey("Document"), pdf);
    const std::string text = w.shown(w.findKind(ControlKind::Text));
    EXPECT_NE(text.find("Med vennlig hilsen"), std::string::npos);
    // Konf_epost is "1" and the signature is there, so the note is missing because this window
    // does not ask for it.
    EXPECT_EQ(text.find("KONFIDENSIELT"), std::string::npos);
    // With the tick taken away the message is sent without a document being made, so documentCalls
    // stays 0 below.
    w.type("Emne:", "Brev").tick("Opprett melding som dokument", false).press("Send");
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Ny e-post er sendt til din utboks");
    m.answer(rv::ui::button::Ok);
    r.settle();
    const auto args = composerArgs();
    ASSERT_GE(args.size(), 2u);
    // Counted from the end, since the signature's line breaks spread the body over many entries.
    // The file is last because "Til:" is empty and no mailto argument follows it.
    EXPECT_EQ(args[args.size() - 1], pdf) << "sent though not shown";
    EXPECT_EQ(args[args.size() - 2], "--attach");
    // Entries 0 to 3 are "--utf8", "--subject", "Brev" and "--body", so 4 is the first line of the
    // text.
    EXPECT_EQ(args[4].substr(0, 3), "   ") << "the text starts with three blanks for the attachment";
    EXPECT_EQ(documentCalls, 0);
}

}  // namespace
}  // namespace rvmapi
