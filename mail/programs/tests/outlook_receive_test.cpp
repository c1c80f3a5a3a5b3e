// The fetch from the desktop mail program's store on a real data folder: the rows of a first run
// (inbox, consecutive GUIDs, the sender, subject, sent time and size), a second run that adds
// nothing, an item moved out whose row and files go while the others stay, a store that cannot
// be read (or whose inbox is missing) that removes nothing and is told, a Maildir++ store; the
// procedure by name.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "mail/programs/outlook_receive.h"
#include "mail/programs/tests/mail_user.h"
#include "mail/store/store.h"
#include "mail/store/tests/store_checks.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/office/outlook_class.h"
#include "runtime/office/testing/mail_fixtures.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvmail {
namespace {

using namespace rvdb;
namespace fs = std::filesystem;

struct StoredMail {
    std::string id, guid, type, fromName, fromEmail, from, subject;
    long bytes = 0;
    int32_t sentDate = 0;
};

class DesktopReceive : public ::testing::Test {
protected:
    void SetUp() override {
        testing::logInMailUser(12);
        store_ = rv::office::testing::writeDesktopStore(fs::current_path() / "desk");
    }
    OutlookReceiveOutcome run(const std::string& root) {
        rv::office::OutlookClass ol;
        return receiveFromDesktopStore(ol, root, "firma.no");
    }
    static std::vector<StoredMail> rows() {
        std::vector<StoredMail> out;
        rvint::TableUse use{MailQ};
        MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
        while (MailQ.table().next() == 0)
            out.push_back({MQ.MESSAGEID.clip(), guidDigits(MQ.GUID), MQ.MSGTYPE.clip(), MQ.FROM_NAME.clip(), MQ.FROM_EMAIL.clip(),
                           MQ.FROM.clip(), MQ.SUBJECT.clip(), long(MQ.MSGBYTES), int32_t(MQ.SENTDATE_D)});
        return out;
    }
    rv::storage::testing::DataFolder folder_;
    rv::office::testing::DesktopStore store_;
};

TEST_F(DesktopReceive, ThreeItemsThenOneMovedOut) {
    const OutlookReceiveOutcome first = run(store_.mail);
    EXPECT_TRUE(first.answered);
    EXPECT_EQ(first.inStore, 3);
    EXPECT_EQ(first.added, 3);
    std::vector<StoredMail> r = rows();
    ASSERT_EQ(r.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i].id, rv::office::testing::kInboxIds[i]);
        EXPECT_EQ(r[i].type, "I");
        EXPECT_GT(r[i].bytes, 0);
        if (i > 0) {
            EXPECT_EQ(std::stoll(r[i].guid), std::stoll(r[i - 1].guid) + 1) << "consecutive";
        }
    }
    EXPECT_EQ(r[0].fromName, "Kjersti Østby");
    EXPECT_EQ(r[0].fromEmail, "kjersti@example.no");
    EXPECT_EQ(r[0].from, "Kjersti Østby <kjersti@example.no>");
    EXPECT_EQ(r[0].subject, "Tilbud på blåbær");
    EXPECT_NE(r[0].sentDate, 0);
    EXPECT_EQ(r[1].sentDate, 0);  // a date that cannot be read
    EXPECT_EQ(r[1].fromName, "ola@example.no");  // no display name: the address

    const OutlookReceiveOutcome second = run(store_.mail);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.known, 3);
    EXPECT_EQ(second.removed, 0);
    EXPECT_EQ(rows().size(), 3u);

    // The program moves the second item out of its Inbox; its row goes with its files.
    const std::string guid = r[1].guid;
    fs::create_directories(GLO.UserTmpDir.str() + "MSG");
    std::ofstream(GLO.UserTmpDir.str() + "MSG/" + guid + ".MSG") << "gammel";
    std::ofstream(GLO.UserTmpDir.str() + "EML/" + guid + ".EML") << "kopi";
    fs::rename(fs::path(store_.mail) / "Inbox" / "cur" / "1002.M2.host:2,S", fs::path(store_.mail) / "Sent" / "cur" / "1002.M2.host:2,S");
    const OutlookReceiveOutcome third = run(store_.mail);
    EXPECT_EQ(third.removed, 1);
    EXPECT_FALSE(fs::exists(GLO.UserTmpDir.str() + "MSG/" + guid + ".MSG"));
    EXPECT_FALSE(fs::exists(GLO.UserTmpDir.str() + "EML/" + guid + ".EML"));
    const std::vector<StoredMail> left = rows();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].id, r[0].id);
    EXPECT_EQ(left[0].guid, r[0].guid);  // unchanged
    EXPECT_EQ(left[1].id, r[2].id);
    EXPECT_EQ(left[1].guid, r[2].guid);
}

// A run killed at any moment of removing the row of an item moved out: once the next start has
// run, the row with its EML and MSG files, or none of them; the rerun removes what is left.
TEST_F(DesktopReceive, AKilledCleanUpLeavesTheRowWithItsFilesOrNone) {
    const struct {
        std::string_view point;
        int hits;
        bool committed;
    } cases[] = {{"steps.row", 2, false},     {kRemoveCommitFault, 1, false}, {"storage.committed", 1, true},
                 {"steps.remove", 2, true},   {"export.carried", 2, true}};
    for (const auto& c : cases) {
        for (int hit = 1; hit <= c.hits; ++hit) {
            SCOPED_TRACE(std::string(c.point) + " #" + std::to_string(hit));
            rv::storage::testing::DataFolder scratch;
            testing::logInMailUser(12);
            const rv::office::testing::DesktopStore store = rv::office::testing::writeDesktopStore(fs::current_path() / "desk");
            ASSERT_EQ(run(store.mail).added, 3);
            const std::string guid = rows()[1].guid;
            const std::string msg = GLO.UserTmpDir.str() + "MSG/" + guid + ".MSG", eml = GLO.UserTmpDir.str() + "EML/" + guid + ".EML";
            fs::create_directories(GLO.UserTmpDir.str() + "MSG");
            std::ofstream(msg) << "gammel";
            std::ofstream(eml) << "kopi";
            fs::rename(fs::path(store.mail) / "Inbox" / "cur" / "1002.M2.host:2,S", fs::path(store.mail) / "Sent" / "cur" / "1002.M2.host:2,S");
            EXPECT_TRUE(rvmail::testing::killedAt(c.point, hit, [&] { run(store.mail); }));
            rvmail::testing::expectTheStartFinishes();
            EXPECT_EQ(rows().size(), c.committed ? 2u : 3u);
            EXPECT_EQ(fs::exists(msg), !c.committed);
            EXPECT_EQ(fs::exists(eml), !c.committed);
            EXPECT_EQ(run(store.mail).removed, c.committed ? 0 : 1);
            EXPECT_EQ(rows().size(), 2u);
            EXPECT_FALSE(fs::exists(msg));
            EXPECT_FALSE(fs::exists(eml));
            EXPECT_EQ(rvmail::testing::temporaryFiles(), std::vector<std::string>{});
            rvmail::testing::expectSoundDatabase();
        }
    }
}

// A row the POP3 fetch made, with its EML file.
void addPop3Row() {
    rvint::TableUse use{MailQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = "pop3-uidl-17";
    MQ.GUID = rv::Dec(900000000000017);
    MQ.MSGTYPE = codeOf(Folder::Inbox);
    ASSERT_EQ(MailQ.table().add(), 0);
    fs::create_directories(GLO.UserTmpDir.str() + "EML");
    std::ofstream(GLO.UserTmpDir.str() + "EML/900000000000017.EML") << "hentet med POP3";
}

TEST_F(DesktopReceive, AStoreThatCannotBeReadRemovesNothing) {
    ASSERT_EQ(run(store_.mail).added, 3);
    addPop3Row();
    // A store whose inbox is missing: a Maildir++ layout's Sent alone, or an empty folder.
    fs::create_directories("uten-innboks/.Sent/cur");
    fs::create_directories("uten-innboks/.Sent/new");
    fs::create_directories("tom");
    for (const std::string& root : {std::string("ingen-mappe"), std::string(), std::string("uten-innboks"), std::string("tom")}) {
        const OutlookReceiveOutcome out = run(root);
        EXPECT_FALSE(out.answered) << root;
        EXPECT_EQ(out.inStore, 0);
        EXPECT_EQ(out.added + out.removed, 0);
    }
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_TRUE(fs::exists(GLO.UserTmpDir.str() + "EML/900000000000017.EML"));
    // An empty inbox that answers: every inbox row goes.
    fs::create_directories("tom/Inbox");
    EXPECT_EQ(run("tom").removed, 4);
    EXPECT_TRUE(rows().empty());
}

// The receive window by name on a procedure thread, its run's timer moved on until it has ended
// (`done`) or says something.
void startReceiveWindow(rv::ui::Robot& r, std::atomic<bool>& done) {
    r.start([&done] {
        rv::findProcedure("EmailReceiveOutlookWin")();
        done = true;
    });
    for (int i = 0; i < 1000 && !done && !r.messagePending(); ++i) r.advanceClock(1);
}

// The window by name over a store without its inbox: the user is told, every row stays.
TEST_F(DesktopReceive, AStoreWithoutItsInboxIsToldAndRemovesNothing) {
    ASSERT_EQ(run(store_.mail).added, 3);
    addPop3Row();
    fs::rename(fs::path(store_.mail) / "Inbox", "flyttet");
    rvdb::GLO.UserINI = (fs::current_path() / "RV12.INI").string();
    std::ofstream(GLO.UserINI.str()) << "[OUTLOOK]\nMailStore=" << store_.mail << "\n";
    registerRecvmailProcedures();
    rv::ui::Robot r;
    std::atomic<bool> done = false;
    startReceiveWindow(r, done);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok()) << r.lastError();
    EXPECT_EQ(m.text(), "Kan ikke lese e-postlageret " + store_.mail);
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(rv::ui::button::Ok);
    EXPECT_TRUE(r.settle());
    EXPECT_TRUE(done);
    rv::unregisterProcedure("EmailReceiveOutlookWin");
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_TRUE(fs::exists(GLO.UserTmpDir.str() + "EML/900000000000017.EML"));
}

// A Maildir++ store (the inbox at the root, sent mail in .Sent): its inbox's mails become rows.
TEST_F(DesktopReceive, AMaildirPlusPlusStoreIsRead) {
    const fs::path store = fs::current_path() / "maildir";
    rv::office::testing::writeMailFile(store / "new" / "1001.M1.host", rv::office::testing::kOfferMail);
    rv::office::testing::writeMailFile(store / "cur" / "1002.M2.host:2,S", rv::office::testing::kNotesMail);
    fs::create_directories(store / "tmp");
    rv::office::testing::writeMailFile(store / ".Sent" / "cur" / "2001.M1.host:2,S", rv::office::testing::kReplyMail);
    fs::create_directories(store / ".Sent" / "new");
    const OutlookReceiveOutcome out = run(store.string());
    EXPECT_TRUE(out.answered);
    EXPECT_EQ(out.added, 2);
    const std::vector<StoredMail> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].id, "1001.M1.host");
    EXPECT_EQ(r[0].subject, "Tilbud på blåbær");
    EXPECT_EQ(r[1].id, "1002.M2.host");
}

TEST_F(DesktopReceive, TheStoreOfTheUserSettingAndTheProcedureByName) {
    rvdb::GLO.UserINI = (fs::current_path() / "RV12.INI").string();
    EXPECT_EQ(desktopStoreRoot(), rv::office::EmlFolderStore::defaultFolder(12));
    std::ofstream(GLO.UserINI.str()) << "[OUTLOOK]\nMailStore=" << store_.mail << "\n";
    EXPECT_EQ(desktopStoreRoot(), store_.mail);
    registerRecvmailProcedures();
    // The window by name: it runs at once over the user's store and closes.
    rv::ui::Robot r;
    std::atomic<bool> done = false;
    startReceiveWindow(r, done);
    EXPECT_TRUE(r.settle());
    EXPECT_TRUE(done);
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(r.openWindows().empty());
    rv::unregisterProcedure("EmailReceiveOutlookWin");
    EXPECT_EQ(rows().size(), 3u);
}

}  // namespace
}  // namespace rvmail
