// The receiving program's parts that read texts and tables alone: the From split, the mail-date
// reading, the attachment register, the start guard and the choice of the fetch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/handover/handover.h"
#include "core/handover/start_token.h"
#include "data/integrity/tableuse.h"
#include "mail/programs/attachment_register.h"
#include "mail/programs/receive_fields.h"
#include "mail/programs/receive_run.h"
#include "mail/programs/recvmail.h"
#include "mail/programs/tests/mail_user.h"
#include "mail/store/store.h"
#include "mail/store/tests/store_checks.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/ini.h"
#include "runtime/net/testing/net_servers.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvmail {
namespace {

using namespace rvdb;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(ReceiveFields, TheFromSplit) {
    const struct Case {
        const char* from;
        const char* name;
        const char* address;
    } cases[] = {
        {"\"Kari Nordmann\" <kari@kontor.no>", "Kari Nordmann", "kari@kontor.no"},
        {"kari@kontor.no", "kari@kontor.no", "kari@kontor.no"},
        {"<kari@kontor.no>", "kari@kontor.no", "kari@kontor.no"},
        {"<  kari@kontor.no>", "kari@kontor.no", "kari@kontor.no"},
        {"  Ola Hansen   <ola@firma.no> (jobb)", "Ola Hansen", "ola@firma.no"},
        {"Per <per@firma.no", "Per", "per@firma.no"},
        {"\"Nordmann, Kari\" <kari@kontor.no>", "Nordmann, Kari", "kari@kontor.no"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const SplitFrom s = splitFrom(c.from);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.address, c.address);
        EXPECT_EQ(s.from.find('"'), std::string::npos);
    }
}

// Date and time are read apart from each other, so one can fail alone: "Wed, 31 Feb 2026 10:00:00"
// is rewritten to 31.02.2026 and gives date 0, while its time is still read as 10:00:00. Text that
// is not a date comes back from mailDateText unchanged and reads as 0 for both parts.
TEST(ReceiveFields, TheMailDateReading) {
    const struct Case {
        const char* text;
        const char* rewritten;
        int day, month, year, hours, minutes, seconds;  // day 0: no date; hours -1: no time
    } cases[] = {
        {"Fri, 4 Dec 2026 20:41:18 +0100", "04.12.2026 20:41:18 +0100", 4, 12, 2026, 20, 41, 18},
        {"Tue, 05 Jan 2027 08:01:02 +0100", "05.01.2027 08:01:02 +0100", 5, 1, 2027, 8, 1, 2},
        {"05.01.2027 08:01:02", "05.01.2027 08:01:02", 5, 1, 2027, 8, 1, 2},
        {"sun, 1 mar 2026 23:59:59 -0800 (PST)", "01.03.2026 23:59:59 -0800 (PST)", 1, 3, 2026, 23, 59, 59},  // zone not applied
        {"12 Oct 2026 07:00:00 GMT", "12.10.2026 07:00:00 GMT", 12, 10, 2026, 7, 0, 0},
        {"Wed, 31 Feb 2026 10:00:00", "31.02.2026 10:00:00", 0, 0, 0, 10, 0, 0},
        {"ukjent", "ukjent", 0, 0, 0, -1, 0, 0},
        {"", "", 0, 0, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mailDateText(c.text), c.rewritten);
        EXPECT_EQ(mailDate(c.text, DatePart::Date), c.day ? rv::makeDate(c.day, c.month, c.year) : 0);
        // Hours -1 marks a row without a time, because 0 is a valid hour and could not serve as
        // the mark.
        EXPECT_EQ(mailDate(c.text, DatePart::Time), c.hours >= 0 ? rv::makeClock(c.hours, c.minutes, c.seconds) : 0);
    }
    // The usual mail form and the day.month.year form of the same moment read alike.
    EXPECT_EQ(mailDate("Tue, 5 Jan 2027 08:01:02 +0100", DatePart::Date), mailDate("05.01.2027 08:01:02", DatePart::Date));
    // The two texts differ in the zone as well as in form; the equal times hold because the zone
    // is not applied.
    EXPECT_EQ(mailDate("Tue, 5 Jan 2027 08:01:02 +0100", DatePart::Time), mailDate("05.01.2027 08:01:02", DatePart::Time));
}

// The fixture under three suite names, AttachmentRegister, ReceivedStore and StartGuard, each an
// alias of this class. Every test gets its own data folder with user 12 logged in. The helpers
// write rows and files directly, so a test can set up states the code under test would not make
// itself.
class MailUserFolder : public ::testing::Test {
protected:
    // folder_ is a member and so already exists here. That order matters: logInMailUser builds the
    // user's folder from the current path, and the settings folder is taken from folder_.
    void SetUp() override {
        ::setenv("REVIKON_WINDIR", folder_.path().c_str(), 1);
        testing::logInMailUser(12);
    }
    // The variable belongs to the whole process, so it is removed before a later test could read
    // the path of a folder that is gone.
    void TearDown() override { ::unsetenv("REVIKON_WINDIR"); }
    static std::string aq(const std::string& name) { return GLO.UserTmpDir.str() + "AQ/" + name; }
    // The file's content is its own name, so that after a move the text still tells which file
    // ended up under the new name.
    static void file(const std::string& name) { std::ofstream(aq(name)) << name; }
    // Adds an inbox row whose attachment list is the given text as it stands, blanks and commas
    // included. The record is cleared first so that values left from an earlier row do not follow
    // along. A failed ASSERT ends this helper alone, not the test that called it.
    static void message(const std::string& id, long guid, const std::string& attachments) {
        rvint::TableUse use{MailQ};
        MailQ.table().clearRecord();
        MQ.MESSAGEID = id;
        MQ.GUID = rv::Dec(guid);
        MQ.MSGTYPE = "I";
        MailQ_Record::Attachments = attachments;
        ASSERT_EQ(MailQ.table().add(), 0);
    }
    // NAME and FILENAME get the same text, which is why a row made here shows it twice in rows(),
    // as in "10>x>x>x".
    static void attachmentRow(long id, const std::string& messageId, const std::string& fileName) {
        rvint::TableUse use{AttachmentQ};
        AttachmentQ.table().clearRecord();
        AQ.ID = rv::Dec(id);
        AQ.MESSAGEID = messageId;
        AQ.NAME = fileName;
        AQ.FILENAME = fileName;
        ASSERT_EQ(AttachmentQ.table().add(), 0);
    }
    // "id>message>name>file" of every row in AQ:ID order.
    static V rows() {
        V out;
        rvint::TableUse use{AttachmentQ};
        // Reading starts at the beginning of the id key and goes on until next() answers non-zero,
        // so an empty table gives an empty list.
        AttachmentQ.table().set(AttachmentQ_Fields::AQ_IDKey);
        while (AttachmentQ.table().next() == 0)
            out.push_back(std::to_string(rv::Dec(AQ.ID).toInt()) + ">" + AQ.MESSAGEID.clip() + ">" + AQ.NAME.clip() + ">" + AQ.FILENAME.clip());
        return out;
    }
    static V files() {
        V out;
        for (const auto& e : fs::directory_iterator(GLO.UserTmpDir.str() + "AQ")) out.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before they are compared
        // with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
    rv::storage::testing::DataFolder folder_;
};

using AttachmentRegister = MailUserFolder;

// The rows made for the listed attachments whose files are there, the ids above the highest,
// the files under the message's names, and the rows and files of messages that are gone removed.
TEST_F(AttachmentRegister, ListedFilesGetRowsAndOrphansGo) {
    // a: two saved under their own names, listed with a comma and a blank; one not saved.
    message("a", 100000000000001, "avtale.docx, bilde.png,mangler.pdf");
    file("avtale.docx");
    file("bilde.png");
    // b: saved under the message's name already.
    message("b", 100000000000002, " notat.txt ");
    // The file already carries the GUID and "_", so it must be found under that name and not get
    // the prefix twice. The blanks around " notat.txt " in the list are no part of the name.
    file("100000000000002_notat.txt");
    // c: has its rows: untouched, though its list names more.
    message("c", 100000000000003, "gammel.pdf, ny.pdf");
    file("100000000000003_gammel.pdf");
    // Message c already has a row, so this file gets none and is not moved; it is still plain
    // "ny.pdf" in the file list below.
    file("ny.pdf");
    attachmentRow(70, "c", "100000000000003_gammel.pdf");
    // d: the message is gone; its row and file go.
    file("100000000000009_borte.pdf");
    // Id 50 lies below the 70 of message c, so removing this row does not change where the new ids
    // begin.
    attachmentRow(50, "d", "100000000000009_borte.pdf");
    // e: an unsafe listed name finds only the safe name's file.
    message("e", 100000000000005, "../../etc/passwd");
    // The row keeps the listed "../../etc/passwd" as NAME, while FILENAME and the file on disk use
    // just the last part, 100000000000005_passwd.
    file("passwd");

    const AttachmentUpdate u = UpdateAttachmentQ();
    // Two for a, one for b and one for e. mangler.pdf is listed without a file and gets no row.
    // The highest id is 70, so the new rows are 71 to 74.
    EXPECT_EQ(u.added, 4);
    EXPECT_EQ(u.removed, 1);
    EXPECT_EQ(rows(), (V{"70>c>100000000000003_gammel.pdf>100000000000003_gammel.pdf",
                         "71>a>avtale.docx>100000000000001_avtale.docx", "72>a>bilde.png>100000000000001_bilde.png",
                         "73>b>notat.txt>100000000000002_notat.txt", "74>e>../../etc/passwd>100000000000005_passwd"}));
    EXPECT_EQ(files(), (V{"100000000000001_avtale.docx", "100000000000001_bilde.png", "100000000000002_notat.txt",
                          "100000000000003_gammel.pdf", "100000000000005_passwd", "ny.pdf"}));
    // Again: nothing more to do.
    const AttachmentUpdate again = UpdateAttachmentQ();
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(again.added + again.removed, 0);
}

// A run killed at any moment: once the next start has run, the message has both rows with its
// files under its names, or no row with the files under their own names; the next run adds what
// is missing, once.
TEST_F(AttachmentRegister, AKilledRunLeavesAMessageWithAllItsRowsAndMovesOrNone) {
    // `hits` is how many passes of the point are tried, one killed run for each, which makes 2 + 1
    // + 1 + 2 + 2 = 8 rounds. `committed` says on which side of the commit the kill falls, and
    // with it which of the two outcomes must be found: both rows with both moves, or neither.
    const struct {
        std::string_view point;
        int hits;
        bool committed;
    } cases[] = {{"steps.row", 2, false},   {kAttachmentRowsFault, 1, false}, {"storage.committed", 1, true},
                 {"steps.move", 2, true},   {"export.carried", 2, true}};
    const V added{"1>a>avtale.docx>100000000000001_avtale.docx", "2>a>bilde.png>100000000000001_bilde.png"};
    const V moved{"100000000000001_avtale.docx", "100000000000001_bilde.png"};
    for (const auto& c : cases) {
        for (int hit = 1; hit <= c.hits; ++hit) {
            SCOPED_TRACE(std::string(c.point) + " #" + std::to_string(hit));
            // A new folder for each round, so the ids begin at 1 again and nothing is left from
            // the round before. The login has to be repeated after it, since UserTmpDir still
            // points into the earlier folder.
            rv::storage::testing::DataFolder scratch;
            testing::logInMailUser(12);
            message("a", 100000000000001, "avtale.docx, bilde.png");
            file("avtale.docx");
            file("bilde.png");
            EXPECT_TRUE(testing::killedAt(c.point, hit, [] { UpdateAttachmentQ(); }));
            // The start comes before the checks because the promise holds from then on: a run
            // killed after the commit may still have moves to do, and the files are expected under
            // their new names before UpdateAttachmentQ runs again.
            testing::expectTheStartFinishes();
            EXPECT_EQ(rows(), c.committed ? added : V{});
            EXPECT_EQ(files(), c.committed ? moved : (V{"avtale.docx", "bilde.png"}));
            // After a commit nothing is left to add; before it both rows are still missing. Either
            // way the rows end up with ids 1 and 2, so a killed run uses up no ids.
            EXPECT_EQ(UpdateAttachmentQ().added, c.committed ? 0 : 2);
            EXPECT_EQ(rows(), added);
            EXPECT_EQ(files(), moved);
            // The text is still the file's first name, which shows that the right file was moved
            // and not cut short.
            EXPECT_EQ(rvtest::netFileText(aq("100000000000001_avtale.docx")), "avtale.docx");
            EXPECT_EQ(testing::storeMismatches(false), V{});
            EXPECT_EQ(testing::temporaryFiles(), V{});
            testing::expectSoundDatabase();
        }
    }
}

// An id another writer holds above the highest is drawn again above it.
TEST_F(AttachmentRegister, AnIdTakenMeanwhileIsDrawnAgain) {
    attachmentRow(10, "x", "x");
    rvint::TableUse use{AttachmentQ};
    // The pairs are the name shown and the file name. With 10 as the highest id the two rows
    // become 11 and 12, in the order given.
    ASSERT_EQ(addAttachmentRows("m", {{"a.txt", "1_a.txt"}, {"b.txt", "1_b.txt"}}), 0);
    EXPECT_EQ(rows(), (V{"10>x>x>x", "11>m>a.txt>1_a.txt", "12>m>b.txt>1_b.txt"}));
    // Blanks around a name are trimmed and an entry of blanks alone is dropped, so four entries
    // give three names.
    EXPECT_EQ(listedAttachments(" a, ,b ,c"), (V{"a", "b", "c"}));
}

using ReceivedStore = MailUserFolder;

// A mail of two parts of one name, an unsafe name, an embedded picture and a text with characters
// Windows-1252 has and lacks.
std::string storedMail() {
    // The text is the same at each call, so the stored EML file can be compared with a new call.
    // The picture has a Content-ID and its name on the content type; the two attachments name
    // their files in the disposition, the first with the picture's own name.
    return "From: \"Kari Nordmann\" <kari@kontor.no>\r\nTo: \"Ola\" <ola@firma.no>\r\nCc: per@firma.no\r\n"
           "Subject: =?utf-8?q?Bl=C3=A5b=C3=A6r_=E2=84=A6?=\r\nDate: Fri, 4 Dec 2026 20:41:18 +0100\r\n"
           "Message-ID: <m1@kontor.no>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"M\"\r\n\r\n"
           "--M\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nHei p\xC3\xA5 deg \xE2\x84\xA6\r\n"
           "--M\r\nContent-Type: image/png; name=\"image001.png\"\r\nContent-ID: <i1@x>\r\nContent-Transfer-Encoding: base64\r\n\r\naGVp\r\n"
           "--M\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"image001.png\"\r\n\r\nANNEN\r\n"
           "--M\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"../../etc/passwd\"\r\n\r\nX\r\n"
           "--M--\r\n";
}

// What a stored message's row, EML file and parts hold, by the save options.
TEST_F(ReceivedStore, TheRowTheMessageFileAndEachPartUnderItsOwnName) {
    // The names are in sorted order, where "image001 (2).png" comes first because a blank sorts
    // before a dot. The "(2)" is given only when both parts of that name are saved: without the
    // embedded picture the attachment gets the plain image001.png.
    const struct Case {
        const char* what;
        bool dontSaveAttachments, dontSaveEmbeds;
        V files;  // in AQ/, without the GUID's digits and "_"
    } cases[] = {
        {"all saved", false, false, {"image001 (2).png", "image001.png", "passwd"}},
        {"no attachments", true, false, {"image001.png"}},
        {"no embedded parts", false, true, {"image001.png", "passwd"}},
    };
    long n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one data folder and the rows of earlier rounds stay, so each round
        // needs its own message id.
        const std::string id = "m" + std::to_string(++n);
        ReceiveSettings settings;
        settings.server = "pop.kontor.no";
        settings.port = 995;
        settings.dontSaveAttachments = c.dontSaveAttachments;
        settings.dontSaveEmbeds = c.dontSaveEmbeds;
        rvint::TableUse use{MailQ, AttachmentQ};
        // The run hands out the number after its start: in round 1 it starts at 100000000000010
        // and the message gets 100000000000011. Steps of 10 keep the GUIDs of the rounds apart.
        GuidRun guids(rv::Dec(100000000000000 + 10 * n));
        ASSERT_EQ(storeReceived(id, storedMail(), {3, 1234, "u3"}, settings, {"kari", "hemmelig"}, guids), "");
        // The record is cleared and read back by key, so the checks below see what the table holds
        // and not what storing left in the buffer.
        MailQ.table().clearRecord();
        MQ.MESSAGEID = id;
        ASSERT_EQ(MailQ.table().get(MailQ_Fields::MQ_MessageIDKey), 0);
        const std::string guid = guidDigits(MQ.GUID);
        EXPECT_EQ(guid, std::to_string(100000000000001 + 10 * n));
        EXPECT_EQ(MQ.FROM.clip(), "Kari Nordmann <kari@kontor.no>");
        EXPECT_EQ(MQ.FROM_NAME.clip(), "Kari Nordmann");
        EXPECT_EQ(MQ.FROM_EMAIL.clip(), "kari@kontor.no");
        EXPECT_EQ(MQ.SUBJECT.clip(), "Blåbær ?") << "a character Windows-1252 lacks";
        EXPECT_EQ(MQ.SENTDATE.clip(), "Fri, 4 Dec 2026 20:41:18 +0100");
        EXPECT_EQ(long(MQ.SENTDATE_D), rv::makeDate(4, 12, 2026));
        EXPECT_EQ(long(MQ.SENTDATE_T), rv::makeClock(20, 41, 18));
        EXPECT_EQ(long(MQ.MSGNUMBER), 3);
        EXPECT_EQ(long(MQ.MSGBYTES), 1234);
        EXPECT_EQ(MQ.MSGTYPE.clip(), "I");
        EXPECT_EQ(MQ.SERVER.clip(), "DENTPOP3  pop.kontor.no");
        EXPECT_EQ(long(MQ.PORT), 995);
        EXPECT_EQ(MQ.USER.clip(), "kari");
        // The account was given a password, but the row's field stays empty.
        EXPECT_EQ(MQ.PASSWORD.clip(), "");
        EXPECT_EQ(std::string(MailQ_Record::TextMessage), "Hei på deg ?");
        EXPECT_EQ(std::string(MailQ_Record::ToList), "Ola <ola@firma.no>");
        EXPECT_EQ(std::string(MailQ_Record::CCList), "per@firma.no");
        // The list names the three parts as the mail does, whichever options are set, so it can
        // name more than the files saved.
        EXPECT_EQ(std::string(MailQ_Record::Attachments), "image001.png, image001.png, ../../etc/passwd");
        // The message file keeps the whole mail as received, including parts the options leave out
        // of AQ/.
        EXPECT_EQ(rvtest::netFileText(GLO.UserTmpDir.str() + "EML/" + guid + ".EML"), storedMail());
        V got;
        for (const std::string& f : files())
            if (f.starts_with(guid + "_")) got.push_back(f.substr(guid.size() + 1));
        EXPECT_EQ(got, c.files);
        size_t ofMessage = 0;
        // The ">" on both sides makes the id match as a whole field; each comparison adds 1 or 0
        // to the count.
        for (const std::string& r : rows()) ofMessage += r.find(">" + id + ">") != std::string::npos;
        EXPECT_EQ(ofMessage, c.files.size()) << "a row for each saved part";
    }
}

// A run killed after the files, before the rows: no row; the next store of the message is whole.
TEST_F(ReceivedStore, AKilledStoreLeavesNoRowAndTheNextStoresTheMessageWhole) {
    ReceiveSettings settings;
    settings.server = "pop.kontor.no";
    settings.port = 995;
    // Closed before the child starts, so that the child does not begin with storage this thread
    // has open.
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([&](rv::storage::testing::Child& self) {
        // Set inside the child, so the fault does not hit the second store, which runs in this
        // process. The 'p' goes out once the fault is set; the 'd' would be sent only if the store
        // returned.
        rv::setFault(kReceiveRowFault, rv::FaultAction::Kill);
        self.signalParent('p');
        rvint::TableUse use{MailQ, AttachmentQ};
        GuidRun guids(rv::Dec(100000000000000));
        storeReceived("m1", storedMail(), {1, 10, "u1"}, settings, {"kari", ""}, guids);
        self.signalParent('d');
    });
    ASSERT_EQ(child.waitForChild(), 'p');
    EXPECT_EQ(child.wait(), -1) << "killed";
    EXPECT_EQ(rows(), V{});
    {
        rvint::TableUse use{MailQ};
        EXPECT_EQ(MailQ.table().set(MailQ_Fields::MQ_MessageIDKey), 0);
        EXPECT_NE(MailQ.table().next(), 0) << "no message row";
    }
    rvint::TableUse use{MailQ, AttachmentQ};
    // The run starts from the same number as the killed one, yet the message gets 100000000000002,
    // because 100000000000001 was taken before the kill. The attachment ids still begin at 1, as
    // no row was written.
    GuidRun guids(rv::Dec(100000000000000));
    ASSERT_EQ(storeReceived("m1", storedMail(), {1, 10, "u1"}, settings, {"kari", ""}, guids), "");
    EXPECT_EQ(rows(), (V{"1>m1>image001.png>100000000000002_image001.png", "2>m1>image001.png>100000000000002_image001 (2).png",
                         "3>m1>../../etc/passwd>100000000000002_passwd"}))
        << "the killed run's GUID is not taken again";
}

// Without a server, a port or an account user nothing is fetched and no row goes; told.
TEST_F(ReceivedStore, AFetchWithoutServerOrAccountIsRefusedAndKeepsTheInbox) {
    // A message already in the inbox, there to show that a refused fetch does not treat it as gone
    // from the server.
    message("gammel", 100000000000001, "");
    const struct Case {
        const char *server, *user;
        long port;
        const char* told;
    } cases[] = {
        {"", "kari", 110, "Server og/eller port for innkommende e-post er ikke angitt. Sjekk Systemopplysninger"},
        {"127.0.0.1", "kari", 0, "Server og/eller port for innkommende e-post er ikke angitt. Sjekk Systemopplysninger"},
        {"127.0.0.1", " ", 110, "Kontonavn innkommende e-post for bruker er ikke angitt. Sjekk Systeminnstillinger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        ReceiveSettings settings;
        settings.server = c.server;
        settings.port = c.port;
        // Declared before the robot because the window's thread writes to it by reference, so it
        // has to outlive that thread. It is read only after settle().
        ReceiveOutcome got;
        rv::ui::Robot r;
        r.start([&] { got = EmailReceiveWin(settings, {c.user, ""}, false); });
        auto m = r.nextMessage();
        EXPECT_EQ(m.text(), c.told);
        EXPECT_EQ(m.caption(), "MELDING");
        // The window waits for this answer, so it must come before settle().
        m.answer(rv::ui::button::Ok);
        r.settle();
        EXPECT_TRUE(got.refused);
        EXPECT_FALSE(got.complete);
        rvint::TableUse use{MailQ};
        MailQ.table().clearRecord();
        MQ.MESSAGEID = "gammel";
        EXPECT_EQ(MailQ.table().get(MailQ_Fields::MQ_MessageIDKey), 0) << "the inbox kept";
    }
}

using StartGuard = MailUserFolder;

// Whose start passes: the mailbox's token (user and event from its row, whatever the file says),
// the agent only for the workstation's logged-in user and with today's StartID.
TEST_F(StartGuard, TheTokenOrTheAgentOfTheLoggedInUser) {
    // The table below keeps c_str() pointers into these two strings, so they have to stay alive
    // and unchanged as long as the cases are used.
    const std::string today = rvhandover::startId();
    const std::string yesterday = std::to_string(std::stol(today) - 1);
    // `what` is more than a label: the loop compares it with "a forged token" to decide whether to
    // write one, so the two texts must be changed together. In the first row the file says user 99
    // while the token was made for 12, and 12 must win.
    const struct Case {
        const char* what;
        bool token;
        const char *event, *startId, *userId, *loggedIn;
        long user;  // 0: refused
        bool unattended;
    } cases[] = {
        {"the mailbox's token", true, "MailReceive", "", "99", "12", 12, false},
        {"a token for the agent's event", true, "AgentMailReceive", "", "", "", 12, true},
        {"the agent for the logged-in user", false, "AgentMailReceive", today.c_str(), "12", "12", 12, true},
        {"the agent for another user", false, "AgentMailReceive", today.c_str(), "13", "12", 0, false},
        {"the agent without a logged-in user", false, "AgentMailReceive", today.c_str(), "12", "", 0, false},
        {"the agent with yesterday's StartID", false, "AgentMailReceive", yesterday.c_str(), "12", "12", 0, false},
        {"the mailbox's event without a token", false, "MailReceive", today.c_str(), "12", "12", 0, false},
        {"a forged token", false, "MailReceive", "", "12", "12", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that a token from the round before cannot let this one pass.
        rv::deleteIniSection("Recvmail", rvhandover::kFile);
        rv::putIni("RV", "Bruker", c.loggedIn, rvhandover::kFile);
        rvhandover::writeSection("Recvmail", {{"StartID", c.startId}, {"UserID", c.userId}, {"Event", c.event}});
        if (c.token) {
            ASSERT_FALSE(rvhandover::handOverStart("Recvmail", {12, false, 1, c.event}).empty());
        }
        if (std::string(c.what) == "a forged token") {
            rv::putIni("Recvmail", "Token", "0123456789abcdef0123", rvhandover::kFile);
        }
        RecvmailStart got;
        // Tells a start that returned from one that halted the program: on a refusal
        // takeRecvmailStart does not come back and this stays false.
        bool ran = false;
        rv::ui::Robot r;
        r.start([&] {
            got = takeRecvmailStart();
            ran = true;
        });
        if (!c.user) {
            auto m = r.nextMessage();
            EXPECT_EQ(m.text(), " Programmet skal startes via Revikon.| Programmet lukkes.");
            m.answer(rv::ui::button::Ok);
            r.settle();
            EXPECT_EQ(r.haltCode(), 1);
            EXPECT_FALSE(ran);
            EXPECT_EQ(rv::getIni("Recvmail", "Event", "?", rvhandover::kFile), c.event) << "kept";
            // The default "?" tells a missing key from an empty one: for the forged token the
            // StartID must still be there and empty.
            EXPECT_EQ(rv::getIni("Recvmail", "StartID", "?", rvhandover::kFile), c.startId) << "kept";
            continue;
        }
        r.settle();
        ASSERT_TRUE(ran);
        EXPECT_EQ(got.user, c.user);
        EXPECT_EQ(got.unattended, c.unattended);
        if (!c.token) {
            // A start the agent is allowed uses up its StartID: it is set to 0, so the same
            // section does not pass a second time.
            EXPECT_EQ(rv::getIni("Recvmail", "StartID", "?", rvhandover::kFile), "0");
        }
    }
}

// The rules in the order the rows show them: for MailReceive a missing type counts as "S", while a
// blank or "O" fetches nothing, and Outlook is chosen only when both switches are on. The agent's
// event gives Pop3 even with a blank type and both switches on. Other events, "0" and empty among
// them, fetch nothing.
TEST(RecvmailStart, TheFetchChosen) {
    const struct Case {
        const char* event;
        std::optional<std::string> type;
        bool useOutlook, olGetInbox;
        Fetch fetch;
    } cases[] = {
        {"MailReceive", std::nullopt, false, false, Fetch::Pop3},  // absent: "S"
        {"MailReceive", "S", false, false, Fetch::Pop3},
        {"MailReceive", "", false, false, Fetch::None},  // present but blank
        {"MailReceive", "O", false, false, Fetch::None},
        {"MailReceive", "S", true, true, Fetch::Outlook},
        {"MailReceive", "S", true, false, Fetch::Pop3},
        {"AgentMailReceive", "", true, true, Fetch::Pop3},
        {"0", "S", false, false, Fetch::None},
        {"", "S", false, false, Fetch::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + "/" + c.type.value_or("absent"));
        EXPECT_EQ(chooseFetch(c.event, c.type, c.useOutlook, c.olGetInbox), c.fetch);
    }
}

}  // namespace
}  // namespace rvmail
