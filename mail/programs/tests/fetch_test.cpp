// The POP3 fetch against Debian's dovecot (and a scripted server that drops the connection) on a
// real data folder: what is fetched, recognised, deleted on the server and removed locally, and
// when; the size rules; messages without or with one Message-ID; attachments of one name and
// unsafe names.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "mail/programs/receive_run.h"
#include "mail/programs/tests/mail_user.h"
#include "mail/store/store.h"
#include "mail/store/tests/store_checks.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/net/testing/net_servers.h"
#include "runtime/net/testing/pop3_servers.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvmail {
namespace {

using namespace rvdb;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

// A message of `id` ("" none) and `subject`, its text `body`, with the attachments (name, content).
std::string mail(const std::string& id, const std::string& subject, const std::string& body = "Tekst",
                 const std::vector<std::pair<std::string, std::string>>& attachments = {}) {
    std::string m = "From: \"Kari Nordmann\" <kari@kontor.no>\r\nTo: ola@firma.no\r\nSubject: " + subject +
                    "\r\nDate: Fri, 4 Dec 2026 20:41:18 +0100\r\n";
    if (!id.empty()) m += "Message-ID: <" + id + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    if (attachments.empty()) return m + "Content-Type: text/plain; charset=utf-8\r\n\r\n" + body + "\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\nContent-Type: text/plain\r\n\r\n" + body + "\r\n";
    for (const auto& [name, content] : attachments)
        m += "--B\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n" +
             content + "\r\n";
    return m + "--B--\r\n";
}

// A message of exactly `bytes` bytes as the server counts them (CR LF lines).
std::string mailOfSize(const std::string& id, size_t bytes) {
    std::string m = mail(id, "Stor", "");
    const std::string line = std::string(76, 'x') + "\r\n";
    while (m.size() + line.size() <= bytes) m += line;
    m.insert(m.size() - 2, bytes - m.size(), 'y');  // the rest on the last line
    return m;
}

class Fetch : public ::testing::Test {
protected:
    void SetUp() override {
        testing::logInMailUser(12);
        ASSERT_TRUE(pop_.start());
        settings_.server = "127.0.0.1";
        settings_.port = pop_.pop3s;
        settings_.security = rv::net::Pop3Security::Implicit;
        settings_.caFile = pop_.caFile();
        settings_.trace = [this](std::string_view line) { trace_.emplace_back(line); };
    }
    ReceiveOutcome fetch() {
        trace_.clear();
        return EmailReceiveWin(settings_, account_, true);
    }
    // The commands of the last fetch that name a message ("RETR", "DELE", "TOP"), with its number.
    V sent(const std::string& verb) const {
        V out;
        for (const std::string& l : trace_)
            if (l.starts_with("> " + verb + " ")) out.push_back(l.substr(2));
        return out;
    }
    // The inbox: "subject[:marked]" of each row in message-id order.
    static V inbox() {
        V out;
        rvint::TableUse use{MailQ};
        MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
        while (MailQ.table().next() == 0) out.push_back(MQ.SUBJECT.clip() + (marked() ? ":marked" : ""));
        std::sort(out.begin(), out.end());
        return out;
    }
    static void mark(const std::string& subject) {
        rvint::TableUse use{MailQ};
        MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
        while (MailQ.table().next() == 0)
            if (MQ.SUBJECT.clip() == subject) {
                MQ.DELETEWHENUPDATE = 1;
                ASSERT_EQ(MailQ.table().put(), 0);
                return;
            }
        FAIL() << subject;
    }
    // The seeded names of the messages on the server.
    V onServer() const {
        V out;
        for (const auto& [name, text] : pop_.messages()) out.push_back(name);
        return out;
    }
    static V folder(const char* sub) {
        V out;
        for (const auto& e : fs::directory_iterator(GLO.UserTmpDir.str() + sub)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    rv::storage::testing::DataFolder folder_;
    rvtest::TestPop3Server pop_;
    ReceiveSettings settings_;
    ReceiveAccount account_{rvtest::TestPop3Server::kUser, rvtest::TestPop3Server::kPassword};
    V trace_;
};

// A first run fetches every message without their headers first; the next recognises them from
// their headers alone and fetches none of them again; a new one is fetched.
TEST_F(Fetch, KnownMessagesAreNotFetchedAgain) {
    for (const char* n : {"1", "2", "3"}) pop_.seed(n, mail(std::string("m") + n + "@kontor.no", std::string("Melding ") + n));
    ReceiveOutcome r = fetch();
    EXPECT_TRUE(r.complete) << r.error;
    EXPECT_EQ(r.fetched, 3);
    EXPECT_EQ(sent("TOP"), V{}) << "an empty inbox fetches at once";
    EXPECT_EQ(inbox(), (V{"Melding 1", "Melding 2", "Melding 3"}));
    EXPECT_EQ(folder("EML").size(), 3u);

    pop_.seed("4", mail("m4@kontor.no", "Melding 4"));
    r = fetch();
    EXPECT_TRUE(r.complete) << r.error;
    EXPECT_EQ(r.fetched, 1);
    EXPECT_EQ(r.known, 3);
    EXPECT_EQ(sent("TOP"), (V{"TOP 1 0", "TOP 2 0", "TOP 3 0", "TOP 4 0"}));
    EXPECT_EQ(sent("RETR"), V{"RETR 4"});
    EXPECT_EQ(inbox(), (V{"Melding 1", "Melding 2", "Melding 3", "Melding 4"}));
    EXPECT_EQ(onServer(), (V{"1", "2", "3", "4"}));
}

// A row the user marked: its message deleted on the server, then the row and its EML file.
TEST_F(Fetch, MarkedOnesAreDeletedOnTheServerAndLocally) {
    for (const char* n : {"1", "2", "3"}) pop_.seed(n, mail(std::string("m") + n + "@kontor.no", std::string("Melding ") + n));
    ASSERT_TRUE(fetch().complete);
    mark("Melding 2");
    const ReceiveOutcome r = fetch();
    EXPECT_TRUE(r.complete) << r.error;
    EXPECT_EQ(r.deletedOnServer, 1);
    EXPECT_EQ(sent("DELE"), V{"DELE 2"});
    EXPECT_EQ(onServer(), (V{"1", "3"}));
    EXPECT_EQ(inbox(), (V{"Melding 1", "Melding 3"}));
    EXPECT_EQ(folder("EML").size(), 2u);
}

// Rows whose message is gone from the server go after a complete run; with DeleteAfterDownload
// the messages go from the server once stored, and no row goes for it.
TEST_F(Fetch, VanishedRowsGoAfterACompleteRun) {
    for (const char* n : {"1", "2"}) pop_.seed(n, mail(std::string("m") + n + "@kontor.no", std::string("Melding ") + n));
    ASSERT_TRUE(fetch().complete);
    for (const auto& e : fs::directory_iterator(pop_.folder() / "Maildir" / "cur"))
        if (e.path().filename().string().starts_with("1")) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(pop_.folder() / "Maildir" / "new"))
        if (e.path().filename().string().starts_with("1")) fs::remove(e.path());
    ASSERT_TRUE(fetch().complete);
    EXPECT_EQ(inbox(), V{"Melding 2"});
    EXPECT_EQ(folder("EML").size(), 1u);

    settings_.deleteAfterDownload = true;
    pop_.seed("3", mail("m3@kontor.no", "Melding 3"));
    const ReceiveOutcome r = fetch();
    EXPECT_TRUE(r.complete) << r.error;
    EXPECT_EQ(sent("DELE"), (V{"DELE 1", "DELE 2"})) << "the known one stored already, the one fetched once stored";
    EXPECT_EQ(onServer(), V{});
    EXPECT_EQ(inbox(), (V{"Melding 2", "Melding 3"}));
    ASSERT_TRUE(fetch().complete);
    EXPECT_EQ(inbox(), (V{"Melding 2", "Melding 3"})) << "a row gone from the server stays with DeleteAfterDownload";
    // A marked row whose message is gone (a run killed after QUIT's "+OK", or DeleteAfterDownload)
    // goes at the end of a complete run.
    mark("Melding 3");
    ASSERT_TRUE(fetch().complete);
    EXPECT_EQ(inbox(), V{"Melding 2"});
}

// The size limit: over MaxKBytes × 1024 bytes is too big; without the question it stays on the
// server in every run.
TEST_F(Fetch, TheSizeLimitLeavesABigMessageOnTheServer) {
    settings_.maxKBytes = 100;
    pop_.seed("1", mailOfSize("liten@kontor.no", 102400));
    pop_.seed("2", mailOfSize("stor@kontor.no", 102401));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const ReceiveOutcome r = fetch();
        EXPECT_TRUE(r.complete) << r.error;
        EXPECT_EQ(sent("RETR"), run == 0 ? V{"RETR 1"} : V{});
        EXPECT_EQ(inbox(), V{"Stor"});
        EXPECT_EQ(onServer(), (V{"1", "2"}));
    }
    rvint::TableUse use{MailQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = "liten@kontor.no";
    ASSERT_EQ(MailQ.table().get(MailQ_Fields::MQ_MessageIDKey), 0);
    EXPECT_EQ(long(MQ.MSGBYTES), 102400);
}

// With AskIfTooBig the user decides, on the headers: skip, fetch, delete on the server, or stop.
TEST_F(Fetch, TheBigMessageQuestion) {
    settings_.maxKBytes = 1;
    settings_.askIfTooBig = true;
    const struct Case {
        const char* answer;
        int button;
        V inbox, onServer;
        bool complete;
    } cases[] = {
        {"&Hopp over", 1, {}, {"1"}, true},
        {"&Avbryt", 4, {}, {"1"}, false},
        {"&Hent", 2, {"Stor"}, {"1"}, true},
        {"&Slett", 3, {"Stor"}, {"1"}, true},  // the first is known now; the second deleted
    };
    pop_.seed("1", mailOfSize("stor1@kontor.no", 2000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        if (std::string(c.answer) == "&Slett") pop_.seed("2", mailOfSize("stor2@kontor.no", 2000));
        ReceiveOutcome r;
        std::atomic<bool> done = false;
        rv::ui::Robot robot;
        trace_.clear();
        robot.start([&] {
            r = EmailReceiveWin(settings_, account_, false);
            done = true;
        });
        int asked = 0;
        for (int i = 0; i < 100000 && !done; ++i) {
            if (!robot.messagePending()) {
                robot.advanceClock(1);
                continue;
            }
            auto m = robot.nextMessage();
            ++asked;
            EXPECT_EQ(m.caption(), "Stor e-post på mailserver");
            EXPECT_NE(m.text().find(" er 2 KB lang||Til: ola@firma.no|Fra: \"Kari Nordmann\" <kari@kontor.no>|Emne: Stor|Dato: Fri, 4 "
                                    "Dec 2026 20:41:18 +0100||Hva vil du gjøre?"),
                      std::string::npos)
                << m.text();
            m.answer(c.button);
        }
        ASSERT_TRUE(done);
        robot.settle();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(r.complete, c.complete) << r.error;
        EXPECT_EQ(inbox(), c.inbox);
        EXPECT_EQ(onServer(), c.onServer);
    }
}

// Messages without a Message-ID and messages with one id between them: all stored, each once,
// and recognised in the next run.
TEST_F(Fetch, MessagesWithoutAnIdOrWithOneIdAreAllStored) {
    pop_.seed("1", mail("", "Uten 1"));
    pop_.seed("2", mail("", "Uten 2"));
    pop_.seed("3", mail("samme@kontor.no", "Samme 1"));
    pop_.seed("4", mail("samme@kontor.no", "Samme 2"));
    ReceiveOutcome r = fetch();
    EXPECT_TRUE(r.complete) << r.error;
    EXPECT_EQ(r.fetched, 4);
    EXPECT_EQ(inbox(), (V{"Samme 1", "Samme 2", "Uten 1", "Uten 2"}));
    r = fetch();
    EXPECT_TRUE(r.complete) << r.error;
    EXPECT_EQ(r.fetched, 0);
    EXPECT_EQ(r.known, 4);
    EXPECT_EQ(inbox(), (V{"Samme 1", "Samme 2", "Uten 1", "Uten 2"}));
    // The second of one id marked: that one goes, the first stays.
    mark("Samme 2");
    settings_.deleteAfterDownload = false;
    r = fetch();
    EXPECT_TRUE(r.complete) << r.error;
    EXPECT_EQ(sent("DELE"), V{"DELE 4"});
    EXPECT_EQ(inbox(), (V{"Samme 1", "Uten 1", "Uten 2"}));
}

// One attachment name in two messages: two files, each with its own content; an unsafe name
// becomes a safe one inside AQ/.
TEST_F(Fetch, AttachmentsOfOneNameAndUnsafeNames) {
    pop_.seed("1", mail("a@kontor.no", "A", "Tekst", {{"image001.png", "FORSTE"}}));
    pop_.seed("2", mail("b@kontor.no", "B", "Tekst", {{"image001.png", "ANDRE"}, {"../../../tmp/rv-unsafe.txt", "U"}}));
    ASSERT_TRUE(fetch().complete);
    std::map<std::string, std::string> byMessage;
    rvint::TableUse use{AttachmentQ};
    AttachmentQ.table().set(AttachmentQ_Fields::AQ_IDKey);
    V names;
    while (AttachmentQ.table().next() == 0) {
        names.push_back(AQ.MESSAGEID.clip() + ">" + AQ.NAME.clip());
        byMessage[AQ.MESSAGEID.clip() + ">" + AQ.NAME.clip()] = rvtest::netFileText(*attachmentPath(AQ.FILENAME.clip()));
        EXPECT_EQ(AQ.FILENAME.clip().find('/'), std::string::npos);
    }
    EXPECT_EQ(names, (V{"a@kontor.no>image001.png", "b@kontor.no>image001.png", "b@kontor.no>../../../tmp/rv-unsafe.txt"}));
    EXPECT_EQ(byMessage["a@kontor.no>image001.png"], "FORSTE");
    EXPECT_EQ(byMessage["b@kontor.no>image001.png"], "ANDRE");
    EXPECT_EQ(byMessage["b@kontor.no>../../../tmp/rv-unsafe.txt"], "U");
    EXPECT_FALSE(fs::exists("/tmp/rv-unsafe.txt"));
    EXPECT_EQ(folder("AQ").size(), 3u);
}

// A password over an unencrypted connection without the opt-in, and a server whose certificate
// is not trusted: refused, nothing fetched, no row removed.
TEST_F(Fetch, APlainPasswordOrAnUntrustedServerIsRefused) {
    pop_.seed("1", mail("m1@kontor.no", "Melding 1"));
    ASSERT_TRUE(fetch().complete);
    pop_.seed("2", mail("m2@kontor.no", "Melding 2"));
    ReceiveSettings plain = settings_, untrusted = settings_;
    plain.port = pop_.pop3;
    plain.security = rv::net::Pop3Security::None;
    untrusted.caFile = "";
    for (const ReceiveSettings* s : {&plain, &untrusted}) {
        SCOPED_TRACE(s == &plain ? "plain" : "untrusted");
        const ReceiveOutcome r = EmailReceiveWin(*s, account_, true);
        EXPECT_FALSE(r.complete);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.fetched, 0);
        EXPECT_EQ(inbox(), V{"Melding 1"});
    }
}

// A run killed while it stores its second message: the first is stored whole, the session ends
// without QUIT (the server keeps every message), and the next run stores the others once.
TEST_F(Fetch, AKilledRunLosesNothingAndTheNextRepeatsNothing) {
    for (const char* n : {"1", "2", "3"}) pop_.seed(n, mail(std::string("m") + n + "@kontor.no", std::string("Melding ") + n));
    settings_.deleteAfterDownload = true;
    rv::storage::closeThreadStorage();
    rv::storage::testing::Child child([this](rv::storage::testing::Child& self) {
        rv::setFault(kReceiveRowFault, rv::FaultAction::Kill, 2);
        self.signalParent('p');
        EmailReceiveWin(settings_, account_, true);
        self.signalParent('d');
    });
    ASSERT_EQ(child.waitForChild(), 'p');
    EXPECT_EQ(child.wait(), -1) << "killed";
    EXPECT_EQ(inbox(), V{"Melding 1"});
    EXPECT_EQ(onServer(), (V{"1", "2", "3"})) << "no QUIT: nothing deleted";
    const ReceiveOutcome r = fetch();
    EXPECT_TRUE(r.complete) << r.error;
    EXPECT_EQ(r.fetched, 2);
    EXPECT_EQ(sent("RETR"), (V{"RETR 2", "RETR 3"}));
    EXPECT_EQ(inbox(), (V{"Melding 1", "Melding 2", "Melding 3"}));
    EXPECT_EQ(sent("DELE"), (V{"DELE 1", "DELE 2", "DELE 3"})) << "the first's lost DELE sent again";
    EXPECT_EQ(onServer(), V{});
}

// Two messages, the second with two attachments, fetched by a run killed at every fault point of
// storing them: once the next start has run, each message is stored whole or not at all (no file
// that no row names, no row without its file, no temporary file); the rerun stores the rest, and
// each message is stored once.
TEST_F(Fetch, ARunKilledAnywhereStoresEachMessageOnceAndWhole) {
    pop_.seed("1", mail("m1@kontor.no", "Melding 1"));
    pop_.seed("2", mail("m2@kontor.no", "Melding 2", "Tekst", {{"avtale.pdf", "AVTALE"}, {"bilde.png", "BILDE"}}));
    // The new files in order: the first message's EML, then the second's EML and its two copies.
    const struct {
        std::string_view point;
        int hits;
    } cases[] = {{"newfile.note", 4},    {"newfile.make", 4},      {"newfile.write", 4},       {"newfile.sync", 4},
                 {kReceiveRowFault, 2},  {"newfile.confirm", 4},   {kReceiveCommitFault, 2},   {"storage.committed", 2}};
    const V both{"Melding 1", "Melding 2"};
    for (const auto& c : cases) {
        for (int hit = 1; hit <= c.hits; ++hit) {
            SCOPED_TRACE(std::string(c.point) + " #" + std::to_string(hit));
            const bool newFile = c.point.starts_with("newfile.");
            const size_t storedBefore = c.point == "storage.committed" ? hit : newFile ? (hit == 1 ? 0 : 1) : hit - 1;
            rv::storage::testing::DataFolder scratch;
            testing::logInMailUser(12);
            EXPECT_TRUE(testing::killedAt(c.point, hit, [this] { EmailReceiveWin(settings_, account_, true); }));
            testing::expectTheStartFinishes();
            EXPECT_EQ(inbox(), V(both.begin(), both.begin() + static_cast<long>(storedBefore)));
            EXPECT_EQ(testing::storeMismatches(true), V{});
            EXPECT_EQ(testing::temporaryFiles(), V{});

            const ReceiveOutcome r = fetch();
            EXPECT_TRUE(r.complete) << r.error;
            EXPECT_EQ(r.known, static_cast<int>(storedBefore));
            EXPECT_EQ(r.fetched, 2 - static_cast<int>(storedBefore));
            EXPECT_EQ(inbox(), both);
            V attachments;
            {
                rvint::TableUse use{AttachmentQ};
                AttachmentQ.table().set(AttachmentQ_Fields::AQ_IDKey);
                while (AttachmentQ.table().next() == 0)
                    attachments.push_back(AQ.MESSAGEID.clip() + ">" + AQ.NAME.clip() + ">" +
                                          rvtest::netFileText(*attachmentPath(AQ.FILENAME.clip())));
            }
            EXPECT_EQ(attachments, (V{"m2@kontor.no>avtale.pdf>AVTALE", "m2@kontor.no>bilde.png>BILDE"}));
            EXPECT_EQ(folder("EML").size(), 2u);
            EXPECT_EQ(testing::storeMismatches(true), V{});
            EXPECT_EQ(testing::temporaryFiles(), V{});
            EXPECT_EQ(onServer(), (V{"1", "2"}));
            testing::expectSoundDatabase();
        }
    }
}

// A session broken in the middle (the scripted server drops it after DELE): nothing is removed,
// the marked row stays for the next run, and no row whose message was not seen goes.
TEST_F(Fetch, AnInterruptedRunRemovesNothing) {
    for (const char* n : {"1", "2", "3"}) pop_.seed(n, mail(std::string("m") + n + "@kontor.no", std::string("Melding ") + n));
    ASSERT_TRUE(fetch().complete);
    mark("Melding 1");
    rvtest::TestScriptedPop3 dropping;
    ASSERT_TRUE(dropping.start());
    using Then = rvtest::TestScriptedPop3::Then;
    const std::string top1 = "+OK\r\n" + mail("m1@kontor.no", "Melding 1").substr(0, mail("m1@kontor.no", "Melding 1").find("\r\n\r\n") + 4) + ".\r\n";
    dropping.script({{"+OK\r\n"}, {"+OK\r\n"}, {"+OK 3 300\r\n1 100\r\n2 100\r\n3 100\r\n.\r\n"}, {"+OK\r\n1 a\r\n2 b\r\n3 c\r\n.\r\n"},
                     {top1}, {"+OK\r\n"}, {"", Then::Drop}});
    settings_.server = "127.0.0.1";
    settings_.port = dropping.port;
    settings_.security = rv::net::Pop3Security::None;
    settings_.plainPassword = true;
    account_ = {"kontor", "hemmelig"};
    const ReceiveOutcome r = fetch();
    EXPECT_FALSE(r.complete);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ((dropping.commands()), (V{"USER kontor", "PASS hemmelig", "LIST", "UIDL", "TOP 1 0", "DELE 1", "TOP 2 0"}));
    EXPECT_EQ(inbox(), (V{"Melding 1:marked", "Melding 2", "Melding 3"})) << "all rows kept";
}

}  // namespace
}  // namespace rvmail
