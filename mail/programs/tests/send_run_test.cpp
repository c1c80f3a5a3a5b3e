// The send run against a real SMTP server with three listeners (plain; STARTTLS with a login; TLS
// from the first byte with a login) on a real data folder: what goes, what a sent row and its EML
// file hold, what the recipients read back, and what is refused or fails with the row kept in the
// outbox.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "mail/programs/send_run.h"
#include "mail/programs/tests/mail_user.h"
#include "mail/store/store.h"
#include "mail/store/tests/store_checks.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/net/testing/net_servers.h"
#include "runtime/office/mime.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvmail {
namespace {

using namespace rvdb;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

struct Row {
    std::string id;
    char folder = 'O';
    bool marked = false;
    long sentDate = 0;
    std::string to = "kari@example.no", cc = "", bcc = "", subject = "Hei", text = "Tekst";
    std::vector<std::pair<std::string, std::string>> attachments = {};  // name, content
};

void add(const Row& row) {
    static long guid = 500, aqId = 900;
    rvint::TableUse use{MailQ, AttachmentQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = row.id;
    MQ.GUID = rv::Dec(++guid);
    MQ.MSGTYPE = std::string(1, row.folder);
    MQ.DELETEWHENUPDATE = row.marked ? 1 : 0;
    MQ.SENTDATE_D = row.sentDate;
    MQ.SUBJECT = row.subject;
    MailQ_Record::ToList = row.to;
    MailQ_Record::CCList = row.cc;
    MailQ_Record::BCCList = row.bcc;
    MailQ_Record::TextMessage = row.text;
    ASSERT_EQ(MailQ.table().add(), 0);
    for (const auto& [name, content] : row.attachments) {
        rv::storage::NewFile copy;
        std::string stored;
        ASSERT_EQ(makeAttachmentCopy(AttachmentQ.table(), rv::Dec(guid), name, copy, stored), 0);
        ASSERT_EQ(copy.write(content), 0);
        AttachmentQ.table().clearRecord();
        AQ.ID = rv::Dec(++aqId);
        AQ.MESSAGEID = row.id;
        AQ.NAME = name;
        AQ.FILENAME = stored;
        ASSERT_EQ(AttachmentQ.table().add(), 0);
        ASSERT_EQ(copy.confirm(), 0);
    }
}

struct Stored {
    std::string type;
    long date = 0;
    std::string attachments;
    rv::Dec guid;
};
Stored stored(const std::string& id) {
    rvint::TableUse use{MailQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = id;
    if (MailQ.table().get(MailQ_Fields::MQ_MessageIDKey) != 0) return {};
    return {MQ.MSGTYPE.clip(), long(MQ.SENTDATE_D), std::string(MailQ_Record::Attachments), MQ.GUID};
}

class SendRun : public ::testing::Test {
protected:
    void SetUp() override {
        rvmail::testing::logInMailUser(12);
        ASSERT_TRUE(mail_.start());
        account_ = {"Kari Nordmann", "kari@kontor.no", rvtest::TestMailServer::kUser, rvtest::TestMailServer::kPassword};
    }

    SendSettings over(unsigned short port, bool login, bool secure) const {
        return {"127.0.0.1", port, login, secure, false, mail_.caFile(), mail_.tls, {}};
    }
    SendSettings plain() const { return over(mail_.plain, false, false); }

    // Runs the send run to its end, answering its messages; their texts in `shown`.
    SendOutcome send(const SendSettings& settings, const std::string& event = "SendAll", const std::string& id = "0") {
        SendOutcome outcome;
        std::atomic<bool> done = false;
        r_.start([&] {
            outcome = sendOutbox(settings, account_, event, id);
            done = true;
        });
        for (int i = 0; i < 10000 && !done; ++i) {
            if (r_.messagePending()) {
                auto m = r_.nextMessage();
                shown.push_back(m.text());
                m.answer(rv::ui::button::Ok);
            } else {
                r_.advanceClock(1);
            }
        }
        EXPECT_TRUE(done);
        r_.settle();
        return outcome;
    }

    rv::storage::testing::DataFolder folder_;
    rv::ui::Robot r_;
    rvtest::TestMailServer mail_;
    SendAccount account_;
    V shown;
};

// Only the sendable outbox rows go, in message-id order; a sent row is "S" with today's date, its
// EML file the bytes the server took; rows marked, dated or of another folder are not touched.
TEST_F(SendRun, OnlyTheSendableOutboxGoesInMessageIdOrder) {
    add({"003"});
    add({"001"});
    add({"002", 'O', true});
    add({"004", 'O', false, 80000});
    add({"005", 'D'});
    EXPECT_EQ(outboxToSend(), (V{"001", "003"}));
    const SendOutcome o = send(plain());
    EXPECT_EQ(o.sent, 2);
    EXPECT_TRUE(shown.empty());
    const auto got = mail_.received();
    ASSERT_EQ(got.size(), 2u);
    for (const char* id : {"001", "003"}) {
        const Stored s = stored(id);
        EXPECT_EQ(s.type, "S") << id;
        EXPECT_EQ(s.date, long(rv::today()));
        EXPECT_TRUE(fs::exists(emlPath(s.guid)));
    }
    const auto eml = rv::office::readMailFile(emlPath(stored("001").guid));
    ASSERT_TRUE(eml);
    EXPECT_EQ(eml->header("Message-ID"), rv::office::readMail(got[0].eml)->header("Message-ID")) << "001 went first";
    EXPECT_EQ(stored("002").type, "O");
    EXPECT_EQ(stored("004").date, 80000);
    EXPECT_EQ(stored("005").type, "D");
}

// "SendOne" sends only its row; an id that no outbox row has sends nothing.
TEST_F(SendRun, SendOneSendsOnlyItsRow) {
    add({"001"});
    add({"002"});
    EXPECT_EQ(send(plain(), "SendOne", "099").sent, 0);
    EXPECT_EQ(send(plain(), "SendOne", "002").sent, 1);
    EXPECT_EQ(stored("001").type, "O");
    EXPECT_EQ(stored("002").type, "S");
    EXPECT_EQ(mail_.received().size(), 1u);
}

// Each listener: the login goes only where it is asked, always over TLS.
TEST_F(SendRun, EachListenerTakesTheMessage) {
    add({"001"});
    const auto ports = std::vector<std::pair<std::string, unsigned short>>{{"starttls", mail_.starttls}, {"tls", mail_.tls}};
    int n = 1;
    for (const auto& [listener, port] : ports) {
        if (n > 1) add({"00" + std::to_string(n)});
        EXPECT_EQ(send(over(port, true, true)).sent, 1) << listener;
        const auto got = mail_.received();
        ASSERT_EQ(got.size(), size_t(n));
        EXPECT_EQ(got.back().listener, listener);
        EXPECT_EQ(got.back().login, rvtest::TestMailServer::kUser);
        EXPECT_EQ(got.back().mailFrom, "kari@kontor.no");
        ++n;
    }
}

// Failures keep the row in the outbox; the run's first error is shown, the later ones only logged;
// a good message after a failed one still goes.
TEST_F(SendRun, AFailureKeepsTheRowAndOnlyTheFirstErrorIsShown) {
    add({"001"});
    add({"002"});
    account_.password = "feil";
    const SendOutcome bad = send(over(mail_.starttls, true, true));
    EXPECT_EQ(bad.failed, 2);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(stored("001").type, "O");
    EXPECT_EQ(stored("002").type, "O");
    account_.password = rvtest::TestMailServer::kPassword;
    SendSettings untrusted = over(mail_.tls, true, true);
    untrusted.caFile.clear();
    EXPECT_EQ(send(untrusted).failed, 2);
    EXPECT_EQ(stored("001").type, "O");
    EXPECT_TRUE(mail_.received().empty());
    EXPECT_FALSE(fs::exists(emlPath(stored("001").guid)));
}

// A run killed at any moment of storing a sent message: once the next start has run, the row is in
// the sent folder with its EML file, or in the outbox without one; the rerun sends what is in the
// outbox (the server took it once more: a send cannot be taken back) and leaves no temporary file.
TEST_F(SendRun, AKilledRunLeavesTheSentRowWithItsFileOrTheOutboxRow) {
    const struct {
        std::string_view point;
        bool committed;
    } cases[] = {{"export.write", false},      {"export.sync", false},   {"export.row", false},    {kSentCommitFault, false},
                 {"storage.committed", true},  {"export.install", true}, {"export.carried", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.point));
        rv::storage::testing::DataFolder scratch;
        rvmail::testing::logInMailUser(12);
        add({"001"});
        const size_t before = mail_.received().size();
        EXPECT_TRUE(testing::killedAt(c.point, 1, [this] { send(plain()); }));
        testing::expectTheStartFinishes();
        EXPECT_EQ(mail_.received().size(), before + 1);
        EXPECT_EQ(stored("001").type, c.committed ? "S" : "O");
        EXPECT_EQ(fs::exists(emlPath(stored("001").guid)), c.committed);
        EXPECT_EQ(send(plain()).sent, c.committed ? 0 : 1);
        const auto got = mail_.received();
        ASSERT_EQ(got.size(), before + (c.committed ? 1 : 2));
        EXPECT_EQ(stored("001").type, "S");
        const auto eml = rv::office::readMailFile(emlPath(stored("001").guid));
        ASSERT_TRUE(eml);
        EXPECT_EQ(eml->header("Message-ID"), rv::office::readMail(got.back().eml)->header("Message-ID")) << "the bytes sent last";
        EXPECT_EQ(testing::storeMismatches(true), V{});
        EXPECT_EQ(testing::temporaryFiles(), V{});
        testing::expectSoundDatabase();
    }
}

// Refused before anything goes, with the reason shown: no server, no sender, a password over plain.
TEST_F(SendRun, WhatIsRefusedBeforeSending) {
    add({"001"});
    struct Case {
        const char* what;
        SendSettings settings;
        SendAccount account;
        const char* shownPart;
    };
    const std::vector<Case> cases{
        {"no port", {"127.0.0.1", 0, false, false, false, "", 465, {}}, account_, "Server og/eller port for utgående e-post er ikke angitt. Sjekk Systemopplysninger"},
        {"no sender", plain(), SendAccount{}, "Ingen avsenderadresse"},
        {"password over plain", over(mail_.plain, true, false), account_, "MailPlainPassword"},
    };
    for (const Case& c : cases) {
        shown.clear();
        account_ = c.account;
        const SendOutcome o = send(c.settings);
        EXPECT_TRUE(o.refused) << c.what;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_NE(shown[0].find(c.shownPart), std::string::npos) << c.what << ": " << shown[0];
        EXPECT_EQ(stored("001").type, "O") << c.what;
    }
    EXPECT_TRUE(mail_.received().empty());
}

// What the recipients read: Bcc only in the envelope, the letters of Norwegian and the euro in the
// subject, names, body and attachment name, two attachments of one name as two parts; an address
// holding CR LF refused with its text and the row kept.
TEST_F(SendRun, WhatTheRecipientsRead) {
    account_.name = "Kåre Ærlig";
    add({"001", 'O', false, 0, "Øystein <oystein@example.no>", "", "skjult@example.no", "Møte om € og æøå", "Hilsen fra Åse: 5 €",
         {{"Notat ø.txt", "første"}, {"Notat ø.txt", "andre"}}});
    add({"002", 'O', false, 0, "kari@example.no\r\nBcc: inn@example.no"});
    const SendOutcome o = send(plain());
    EXPECT_EQ(o.sent, 1);
    ASSERT_EQ(o.errors.size(), 1u);
    EXPECT_NE(o.errors[0].find("kari@example.no"), std::string::npos) << o.errors[0];
    EXPECT_EQ(stored("002").type, "O");
    const auto got = mail_.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].recipients, (V{"oystein@example.no", "skjult@example.no"}));
    EXPECT_EQ(got[0].eml.find("skjult"), std::string::npos);
    const auto m = rv::office::readMail(got[0].eml);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->subject, "Møte om € og æøå");
    EXPECT_NE(m->from.find("Kåre Ærlig"), std::string::npos) << m->from;
    EXPECT_NE(m->to.find("Øystein"), std::string::npos) << m->to;
    ASSERT_TRUE(m->body());
    EXPECT_EQ(m->body()->content.substr(0, 22), "Hilsen fra Åse: 5 €");
    const auto parts = m->attachments();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->fileName, "Notat ø.txt");
    EXPECT_EQ(parts[1]->fileName, "Notat ø.txt");
    EXPECT_EQ(parts[0]->content, "første");
    EXPECT_EQ(parts[1]->content, "andre");
    const Stored s = stored("001");
    EXPECT_NE(s.attachments.find(", "), std::string::npos) << "both AQ/ paths: " << s.attachments;
    EXPECT_EQ(s.attachments.find("/TMP/"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(fs::path(GLO.UserTmpDir.clip()) / "TMP"));
}

}  // namespace
}  // namespace rvmail
