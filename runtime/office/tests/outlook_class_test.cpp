// The desktop mail program's store in its Maildir form (items of new/ and cur/ by their unique
// names, flags read from the names, tmp/ never read), and OutlookClass over it: counts, items by
// position and entry id, attachments named and saved, the mail saved and viewed, an item deleted,
// the contacts; "0" and 0 without a store or without an item; the X.500 conversion.
#include "runtime/office/outlook_class.h"
#include "runtime/office/testing/mail_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runtime/base/paths.h"

namespace rv::office {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DesktopStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rv-olstore-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        store_ = testing::writeDesktopStore(root_);
        fs::create_directories(root_ / "ut");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
    testing::DesktopStore store_;
};

TEST_F(DesktopStoreTest, MaildirItemsByUniqueNameWithFlags) {
    EmlFolderStore store(store_.mail);
    std::vector<MailItem> inbox;
    ASSERT_TRUE(store.list(MailFolder::Inbox, inbox));
    struct Want {
        const char* id;
        const char* flags;
        bool unread;
        const char* subject;
        size_t attachments;
    };
    const Want want[] = {{"1001.M1.host", "", true, "Tilbud på blåbær", 2},
                         {"1002.M2.host", "S", false, "", 2},
                         {"1003.M3.host", "RS", false, "Møte torsdag", 0}};
    ASSERT_EQ(inbox.size(), 3u);  // not tmp/, not the hidden file
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].id);
        EXPECT_EQ(inbox[i].id, want[i].id);
        EXPECT_EQ(inbox[i].flags, want[i].flags);
        EXPECT_EQ(inbox[i].unread, want[i].unread);
        EXPECT_EQ(inbox[i].subject, want[i].subject);
        EXPECT_EQ(inbox[i].attachments.size(), want[i].attachments);
        EXPECT_GT(inbox[i].bytes, 0);
    }
    // The program moves the new mail to cur/ and marks it seen: the identity still finds it.
    fs::rename(fs::path(store_.mail) / "Inbox" / "new" / "1001.M1.host", fs::path(store_.mail) / "Inbox" / "cur" / "1001.M1.host:2,S");
    const std::string copy = (root_ / "ut" / "kopi.eml").string();
    EXPECT_EQ(store.saveMail(inbox[0], copy, false), 0);
    EXPECT_EQ(contentOf(copy), testing::kOfferMail);
    // Identities that are no unique name of the folder.
    for (const char* id : {"1001.M1.host:2,S", "../Sent/cur/2001.M1.host:2,S", "1004.M4.host", ".skjult", ""}) {
        MailItem other = inbox[0];
        other.id = id;
        EXPECT_EQ(store.remove(other), ENOENT) << id;
    }
    EXPECT_EQ(store.remove(inbox[0]), 0);
    EXPECT_FALSE(fs::exists(fs::path(store_.mail) / "Inbox" / "cur" / "1001.M1.host:2,S"));
    EXPECT_TRUE(fs::exists(fs::path(store_.mail) / "Inbox" / "tmp" / "1004.M4.host"));
}

TEST_F(DesktopStoreTest, ItemsByPositionWithTheirFields) {
    OutlookClass ol;
    EXPECT_EQ(ol.isRunning(), 0);  // a fresh instance
    ol.init(store_.mail, store_.contacts);
    ASSERT_EQ(ol.isRunning(), 1);
    EXPECT_EQ(ol.inboxCount(), 3);
    EXPECT_EQ(ol.sentMailCount(), 1);
    struct Want {
        const char* name;
        const char* address;
        const char* to;
        const char* cc;
        const char* body;
    };
    const Want want[] = {{"Kjersti Østby", "kjersti@example.no", "Per Hansen <per@kontor.no>", "", ""},
                         {"ola@example.no", "ola@example.no", "per@kontor.no", "", "To notater."},
                         {"Ola Nordmann", "ola@firma.no", "Per Hansen <per@kontor.no>, kari@kontor.no", "Lise Berg <lise@kontor.no>", "Vi møtes kl. 10."}};
    for (long i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ol.getInboxMail(i), 0);
        const Want& w = want[i - 1];
        EXPECT_EQ(ol.entryId(), testing::kInboxIds[i - 1]);
        EXPECT_EQ(ol.senderName(), w.name);
        EXPECT_EQ(ol.senderAddress(), w.address);
        EXPECT_EQ(ol.to(), w.to);
        EXPECT_EQ(ol.cc(), w.cc);
        if (i > 1) {
            EXPECT_EQ(ol.body(), w.body);
        }
        EXPECT_GT(ol.size(), 0);
    }
    EXPECT_EQ(ol.htmlBody(), "<p>Vi møtes kl. 10.</p>");
    EXPECT_EQ(ol.subject(), "Møte torsdag");
    const MailTime t = ol.sentTime();
    ASSERT_TRUE(t.known());
    EXPECT_EQ(ol.sentOn().size(), 19u);  // "DD.MM.YYYY HH:MM:SS"
    EXPECT_EQ(ol.sentOn().substr(0, 10), "17.12.2026");
    ASSERT_EQ(ol.getInboxMail(2), 0);
    EXPECT_EQ(ol.sentOn(), "");  // a date that cannot be read
    ASSERT_EQ(ol.getSentMail(1), 0);
    EXPECT_EQ(ol.entryId(), "2001.M1.host");
    EXPECT_EQ(ol.folder(), MailFolder::Sent);

    // No such position: nothing in hand, the readers give "0" and 0.
    for (long bad : {0L, 4L, -1L}) {
        EXPECT_EQ(ol.getInboxMail(bad), 5) << bad;
        EXPECT_FALSE(ol.hasItem());
        EXPECT_EQ(ol.entryId(), "0");
        EXPECT_EQ(ol.subject(), "0");
        EXPECT_EQ(ol.size(), 0);
        EXPECT_EQ(ol.attachmentCount(), 0);
    }
    EXPECT_EQ(ol.getSentMail(2), 5);
}

TEST_F(DesktopStoreTest, AttachmentsNamedAndSavedTheMailSavedViewedAndDeleted) {
    OutlookClass ol;
    ol.init(store_.mail, store_.contacts);
    ol.search("1001.M1.host");
    ASSERT_TRUE(ol.hasItem());
    ASSERT_EQ(ol.attachmentCount(), 2);
    EXPECT_EQ(ol.attachmentName(1), "Tilbud blåbær.pdf");
    EXPECT_EQ(ol.attachmentName(2), "../../ond.txt");  // as the mail gives it
    EXPECT_EQ(ol.attachmentName(3), "0");
    const fs::path out = root_ / "ut";
    EXPECT_EQ(ol.saveAttachmentAsFile(1, (out / safeFileName(ol.attachmentName(1))).string()), 0);
    EXPECT_EQ(contentOf(out / "Tilbud blåbær.pdf"), testing::kOfferPdf);
    EXPECT_EQ(ol.saveAttachmentAsFile(2, (out / safeFileName(ol.attachmentName(2))).string()), 0);
    EXPECT_EQ(contentOf(out / "ond.txt"), "ond");
    EXPECT_EQ(ol.saveAttachmentAsFile(3, (out / "x").string()), ENOENT);

    EXPECT_EQ(ol.saveAs((out / "post.eml").string()), 0);
    EXPECT_EQ(contentOf(out / "post.eml"), testing::kOfferMail);
    EXPECT_EQ(ol.saveAs((out / "post.eml").string()), EEXIST);  // never over a file that lies there
    std::string opened;
    std::ofstream(out / "vis.eml") << "gammel kopi";
    EXPECT_EQ(ol.displayMessage((out / "vis.eml").string(), [&](std::string_view p) { opened = p; return 0; }), 0);
    EXPECT_EQ(opened, (out / "vis.eml").string());
    EXPECT_EQ(contentOf(out / "vis.eml"), testing::kOfferMail);  // the old viewing copy replaced

    EXPECT_EQ(ol.remove("1002.M2.host"), 0);
    EXPECT_FALSE(ol.hasItem());
    EXPECT_EQ(ol.getInboxMail(2), 5);  // gone; the positions after it stay
    ASSERT_EQ(ol.getInboxMail(3), 0);
    EXPECT_EQ(ol.entryId(), "1003.M3.host");
    EXPECT_EQ(ol.remove(""), 0);  // the item in hand
    EXPECT_EQ(ol.remove("1002.M2.host"), ENOENT);
    ol.refresh();
    EXPECT_EQ(ol.inboxCount(), 1);
    ol.search("ukjent");
    EXPECT_FALSE(ol.hasItem());
}

TEST_F(DesktopStoreTest, Contacts) {
    OutlookClass ol;
    EXPECT_EQ(ol.getContact(1), 5);
    EXPECT_EQ(ol.companyName(), "0");
    ol.init(store_.mail, store_.contacts);
    ASSERT_EQ(ol.contactsCount(), 2);
    ASSERT_EQ(ol.getContact(1), 0);
    EXPECT_EQ(ol.companyName(), "Bygg AS");
    EXPECT_EQ(ol.fullName(), "Kari Lie");
    EXPECT_EQ(ol.email(1), "kari@bygg.no");
    EXPECT_EQ(ol.email(2), "kari@lie.no");
    EXPECT_EQ(ol.email(3), "kl@bygg.no");
    ASSERT_EQ(ol.getContact(2), 0);
    EXPECT_EQ(ol.companyName(), "");
    EXPECT_EQ(ol.fullName(), "Ola Nordmann");
    EXPECT_EQ(ol.email(2), "");
    EXPECT_EQ(ol.getContact(3), 5);
}

TEST_F(DesktopStoreTest, AStoreThatCannotBeReadIsNotRunning) {
    std::ofstream(root_ / "fil") << "ikke en mappe";
    fs::create_directories(root_ / "brutt");
    std::ofstream(root_ / "brutt" / "Sent") << "ikke en mappe";
    // A store whose inbox is missing: its Sent alone (a Maildir), or nothing at all.
    fs::create_directories(root_ / "uten-innboks" / "Sent" / "cur");
    fs::create_directories(root_ / "uten-innboks" / "Sent" / "new");
    fs::create_directories(root_ / "tom");
    for (const fs::path& root : {root_ / "ingen", root_ / "fil", root_ / "brutt", root_ / "uten-innboks", root_ / "tom", fs::path()}) {
        SCOPED_TRACE(root.string());
        OutlookClass ol;
        ol.init(root.string(), "");
        EXPECT_EQ(ol.isRunning(), 0);
        EXPECT_EQ(ol.inboxCount(), 0);
        EXPECT_EQ(ol.sentMailCount(), 0);
        EXPECT_EQ(ol.getInboxMail(1), 5);
        EXPECT_EQ(ol.entryId(), "0");
        EXPECT_EQ(ol.senderName(), "0");
        EXPECT_EQ(ol.body(), "0");
        EXPECT_EQ(ol.remove(""), ENOENT);
        EXPECT_EQ(ol.saveAs((root_ / "ut" / "x.eml").string()), ENOENT);
        EXPECT_EQ(ol.contactsCount(), 0);
    }
    // An empty inbox that can be read is running, with no items.
    fs::create_directories(root_ / "tom" / "Inbox");
    OutlookClass ol;
    ol.init((root_ / "tom").string(), "");
    EXPECT_EQ(ol.isRunning(), 1);
    EXPECT_EQ(ol.inboxCount(), 0);
}

// A Maildir++ store: the inbox at the root (cur/ and new/ there, the subfolders no items), the sent
// mail in .Sent; read, marked and deleted as the folders of the other layout.
TEST_F(DesktopStoreTest, AMaildirPlusPlusStoreHasItsInboxAtTheRoot) {
    const fs::path store = root_ / "maildir";
    testing::writeMailFile(store / "new" / "1001.M1.host", testing::kOfferMail);
    testing::writeMailFile(store / "cur" / "1002.M2.host:2,S", testing::kNotesMail);
    fs::create_directories(store / "tmp");
    testing::writeMailFile(store / ".Sent" / "cur" / "2001.M1.host:2,S", testing::kReplyMail);
    fs::create_directories(store / ".Sent" / "new");
    testing::writeMailFile(store / ".Arkiv" / "cur" / "3001.M1.host:2,S", testing::kTeamMail);
    fs::create_directories(store / ".Arkiv" / "new");
    OutlookClass ol;
    ol.init(store.string(), "");
    ASSERT_EQ(ol.isRunning(), 1);
    ASSERT_EQ(ol.inboxCount(), 2);
    ASSERT_EQ(ol.getInboxMail(1), 0);
    EXPECT_EQ(ol.entryId(), "1001.M1.host");
    EXPECT_EQ(ol.subject(), "Tilbud på blåbær");
    ASSERT_EQ(ol.getInboxMail(2), 0);
    EXPECT_EQ(ol.entryId(), "1002.M2.host");
    EXPECT_EQ(ol.body(), "To notater.");
    ASSERT_EQ(ol.sentMailCount(), 1);
    ASSERT_EQ(ol.getSentMail(1), 0);
    EXPECT_EQ(ol.entryId(), "2001.M1.host");

    EmlFolderStore eml(store.string());
    std::vector<MailItem> inbox;
    ASSERT_TRUE(eml.list(MailFolder::Inbox, inbox));
    ASSERT_EQ(inbox.size(), 2u);
    EXPECT_EQ(eml.markSeen(inbox[0]), 0);
    EXPECT_TRUE(fs::exists(store / "cur" / "1001.M1.host:2,S"));
    EXPECT_EQ(ol.remove("1002.M2.host"), 0);
    EXPECT_FALSE(fs::exists(store / "cur" / "1002.M2.host:2,S"));
    EXPECT_TRUE(fs::exists(store / ".Arkiv" / "cur" / "3001.M1.host:2,S"));
}

TEST(X500Test, ExchangeAddressesAsInternetAddresses) {
    struct Case {
        const char* address;
        const char* domain;
        const char* want;
    };
    const Case cases[] = {
        {"/O=FIRMA/OU=EXCHANGE ADMINISTRATIVE GROUP/CN=RECIPIENTS/CN=OLANOR", "firma.no", "olanor@firma.no"},
        {"/o=Firma/ou=First/cn=Recipients/cn=KariL", "firma.no  ", "karil@firma.no"},  // any case; the domain clipped
        {"/O=FIRMA/OU=X/CN=RECIPIENTS/CN=OLANOR", "", "/O=FIRMA/OU=X/CN=RECIPIENTS/CN=OLANOR"},  // no domain: unchanged
        {"/O=ANNET/OU=X/CN=RECIPIENTS/CN=OLANOR", "firma.no", "/O=ANNET/OU=X/CN=RECIPIENTS/CN=OLANOR"},  // other organisation
        {"/o=Annet/cn=Recipients/cn=ola", "firma.no", "/o=Annet/cn=Recipients/cn=ola"},  // kept as read, not upper-cased
        {"/O=FIRMA/OU=X/CN=RECIPIENTS/CN=A/CN=B", "firma.no", "a@firma.no"},  // the first CN after the recipients' one
        {"ola@firma.no", "firma.no", "ola@firma.no"},  // an internet address
    };
    for (const Case& c : cases) EXPECT_EQ(x500ToSmtp(c.address, c.domain), c.want) << c.address;
}

}  // namespace
}  // namespace rv::office
