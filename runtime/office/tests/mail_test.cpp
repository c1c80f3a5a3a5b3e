// Mails read through GMime (headers and their encoded words, dates in local time, the parts, text
// converted from its charset, attachments with their display names and decoded bytes), and the
// store of .eml folders: the items of Inbox and Sent with their typed times, a mail and an
// attachment saved onto reservations, an item deleted by its identity.
#include "runtime/office/mail_store.h"
#include "runtime/office/mime.h"
#include "runtime/office/testing/mail_fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runtime/base/dates.h"
#include "runtime/base/paths.h"

namespace rv::office {
namespace {

namespace fs = std::filesystem;

// The local day number and clock of a moment given in UTC.
MailTime localTime(int year, int month, int day, int hour, int minute) {
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    const std::time_t t = ::timegm(&utc);
    std::tm local{};
    ::localtime_r(&t, &local);
    return {makeDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900), makeClock(local.tm_hour, local.tm_min)};
}

void expectTime(const MailTime& got, const MailTime& want) {
    EXPECT_EQ(got.date, want.date);
    EXPECT_EQ(got.clock, want.clock);
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MailFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rv-mail-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        testing::writeMailFolders(root_);
        fs::create_directories(root_ / "import");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST(MimeTest, ReadsHeadersPartsAndAttachments) {
    const auto mail = readMail(testing::kOfferMail);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject, "Tilbud på blåbær");
    EXPECT_NE(mail->from.find("Kjersti Østby"), std::string::npos) << mail->from;
    EXPECT_NE(mail->from.find("kjersti@example.no"), std::string::npos);
    EXPECT_NE(mail->to.find("per@kontor.no"), std::string::npos);
    EXPECT_EQ(mail->header("mime-version"), "1.0");
    EXPECT_EQ(mail->header("X-Mangler"), "");
    expectTime(mail->sent, localTime(2026, 12, 15, 12, 0));
    expectTime(mail->received, localTime(2026, 12, 15, 12, 5));  // the topmost Received header

    ASSERT_EQ(mail->parts.size(), 3u);
    ASSERT_TRUE(mail->body());
    EXPECT_EQ(mail->body()->content, "Hei, her er tilbudet på blåbær.");
    EXPECT_EQ(mail->body()->charset, "iso-8859-1");
    const auto attachments = mail->attachments();
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments[0]->fileName, "Tilbud blåbær.pdf");  // RFC 2231 before the name parameter
    EXPECT_EQ(attachments[0]->contentType, "application/pdf");
    EXPECT_EQ(attachments[0]->content, testing::kOfferPdf);
    EXPECT_EQ(attachments[1]->content, "ond");  // the line break before a boundary is the boundary's
    EXPECT_NE(attachments[1]->fileName.find("ond.txt"), std::string::npos);  // as sent: made safe where saved
}

TEST(MimeTest, DatesInLocalTimeAndUnreadableOnes) {
    struct Case {
        const char* header;
        MailTime want;
    };
    const Case cases[] = {
        {"Tue, 15 Dec 2026 10:30:00 +0100", localTime(2026, 12, 15, 9, 30)},
        {"15 Dec 2026 23:59:00 -0500", localTime(2026, 12, 16, 4, 59)},
        {"Wed, 16 Dec 2026 09:30:00 GMT", localTime(2026, 12, 16, 9, 30)},
        {"i går", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        expectTime(mailTime(c.header), c.want);
    }
    const auto mail = readMail(testing::kNotesMail);
    ASSERT_TRUE(mail);
    EXPECT_FALSE(mail->sent.known());
    EXPECT_EQ(mail->subject, "");
    ASSERT_EQ(mail->attachments().size(), 2u);
    EXPECT_EQ(mail->attachments()[0]->fileName, "notat.txt");
    EXPECT_EQ(mail->attachments()[1]->content, "to");
    EXPECT_FALSE(readMail(""));
}

TEST_F(MailFolderTest, ListsTheItemsOfInboxAndSentWithTheirTypedTimes) {
    EmlFolderStore store(root_.string());
    std::vector<MailItem> inbox, sent;
    ASSERT_TRUE(store.list(MailFolder::Inbox, inbox));
    ASSERT_EQ(inbox.size(), 2u);  // not the hidden file, not the .txt
    EXPECT_EQ(inbox[0].id, "a-tilbud.eml");
    EXPECT_EQ(inbox[0].subject, "Tilbud på blåbær");
    expectTime(inbox[0].time, localTime(2026, 12, 15, 12, 5));  // received
    ASSERT_EQ(inbox[0].attachments.size(), 2u);
    EXPECT_EQ(inbox[0].attachments[0], "Tilbud blåbær.pdf");
    EXPECT_EQ(inbox[1].id, "b-notater.EML");
    EXPECT_FALSE(inbox[1].time.known());
    EXPECT_EQ(inbox[1].attachments, (std::vector<std::string>{"notat.txt", "notat.txt"}));

    ASSERT_TRUE(store.list(MailFolder::Sent, sent));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].folder, MailFolder::Sent);
    expectTime(sent[0].time, localTime(2026, 12, 16, 9, 30));  // sent
    EXPECT_TRUE(sent[0].attachments.empty());

    EmlFolderStore empty((root_ / "ingen").string());  // a store not made yet has no items
    EXPECT_TRUE(empty.list(MailFolder::Inbox, inbox));
    EXPECT_TRUE(inbox.empty());
    fs::create_directories(root_ / "fil");
    std::ofstream(root_ / "fil" / "Inbox") << "ikke en mappe";
    EmlFolderStore broken((root_ / "fil").string());
    EXPECT_FALSE(broken.list(MailFolder::Inbox, inbox));
    EXPECT_NE(broken.error().find("Inbox"), std::string::npos);
}

TEST_F(MailFolderTest, SavesOntoReservationsAndDeletesByIdentity) {
    EmlFolderStore store(root_.string());
    std::vector<MailItem> inbox;
    ASSERT_TRUE(store.list(MailFolder::Inbox, inbox));
    const std::string import = (root_ / "import").string();

    const auto mailFile = reserveUniqueFile(import, "post.eml");
    ASSERT_TRUE(mailFile);
    EXPECT_EQ(store.saveMail(inbox[0], *mailFile, true), 0);
    EXPECT_EQ(contentOf(*mailFile), testing::kOfferMail);  // the mail as it is, RFC 822
    struct stat st {};
    ASSERT_EQ(::stat(mailFile->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, kReservedFileMode);  // the reservation's mode kept
    EXPECT_EQ(store.saveMail(inbox[0], *mailFile, true), EEXIST);  // no longer empty: never replaced
    EXPECT_EQ(contentOf(*mailFile), testing::kOfferMail);

    const auto pdf = reserveUniqueFile(import, inbox[0].attachments[0]);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(store.saveAttachment(inbox[0], 0, *pdf, true), 0);
    EXPECT_EQ(contentOf(*pdf), testing::kOfferPdf);
    EXPECT_EQ(store.saveAttachment(inbox[0], 2, (root_ / "import" / "x").string(), false), ENOENT);

    MailItem climbing = inbox[0];
    climbing.id = "../Sent/svar.eml";
    EXPECT_EQ(store.remove(climbing), ENOENT);
    EXPECT_TRUE(fs::exists(root_ / "Sent" / "svar.eml"));

    EXPECT_EQ(store.remove(inbox[0]), 0);
    EXPECT_EQ(store.remove(inbox[0]), ENOENT);
    EXPECT_EQ(store.saveMail(inbox[0], (root_ / "import" / "y.eml").string(), false), ENOENT);
    std::vector<MailItem> left;
    ASSERT_TRUE(store.list(MailFolder::Inbox, left));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, inbox[1].id);  // the other item keeps its identity
}

TEST(MailStoreTest, DefaultFolderIsPerUserBesideTheContacts) {
    const std::string folder = EmlFolderStore::defaultFolder(7);
    EXPECT_EQ(folder, joinPath(joinPath(windowsFolder(), "mail"), "U7") + "/");
}

}  // namespace
}  // namespace rv::office
