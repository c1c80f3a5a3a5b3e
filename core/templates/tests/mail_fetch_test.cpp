// The mail step on a store in memory: the items of a list taken once deleted by identity, the
// from-day (a mail of that day taken, an earlier one and one without a readable date left), the
// mail's draft (the subject or the date's description, the date rule, "I" or "U", kind "M"), the
// attachments saved under safe names that stay inside the import folder and never replace a file,
// and a mail kept in the store when its file, an attachment or its draft could not be made. Then a
// real store of .eml files read through GMime, its mails and attachments landing in the import
// folder and drafted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/templates/fetch.h"
#include "core/templates/mail_fetch.h"
#include "core/templates/tests/drafts_office.h"
#include "runtime/office/mail_store.h"
#include "runtime/office/testing/fake_mail_store.h"
#include "runtime/office/testing/mail_fixtures.h"

namespace rvtemplates::testing {
namespace {

using rv::office::MailFolder;
using rv::office::MailTime;
using rv::office::testing::FakeMailStore;

const int32_t kDec10 = rv::makeDate(10, 12, 2026), kDec14 = rv::makeDate(14, 12, 2026), kDec15 = rv::makeDate(15, 12, 2026),
              kDec20 = rv::makeDate(20, 12, 2026);
const int32_t kNoon = rv::makeClock(12, 0);

class MailFetchTest : public ::testing::Test {
protected:
    FetchChoice choice(bool attachments = false, bool deleteMail = true) const {
        FetchChoice c;
        c.importFolder = office.imports();
        c.mail = true;
        c.mailFolder = 6;
        c.mailFrom = kDec10;
        c.attachments = attachments;
        c.deleteMail = deleteMail;
        c.values = DraftOffice::completed();  // document code "I", kind "X"
        return c;
    }
    // The files of the import folder, hidden ones too, by name.
    V files() const {
        V out;
        for (const auto& e : fs::directory_iterator(office.imports())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string content(const std::string& name) const {
        std::ifstream in(office.imports() + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The drafts, sorted: file (in the import folder), description, date, document code, kind, customer.
    V drafts() const {
        return sorted(rvframe::testing::records<std::string>(DokKladd, DokKladd_Fields::ImpAvKey, [this] {
            std::string file = DIK.IMPFILNAVN.clip();
            if (file.starts_with(office.imports())) file = file.substr(office.imports().size());
            return file + "|" + DIK.BESKRIVELSE.clip() + "|" + rv::Dec(DIK.DATO).toString() + "|" + DIK.DOKUMENT_KODE.clip() + "|" +
                   DIK.DOK_TYPE.clip() + "|" + std::to_string(long(DIK.KUNDE));
        }));
    }
    static V sorted(V v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // The name the mail step gives the mail at `place` in the list today.
    static std::string mailFile(int place, const std::string& suffix = "") {
        return std::to_string(rv::today() - 73700) + std::to_string(rv::clockNow()) + std::to_string(place) + suffix + ".eml";
    }

    DraftOffice office;
    rv::FixedNow now{kDec20, 5000001};
    FakeMailStore store;
};

TEST_F(MailFetchTest, EachItemOfTheListIsVisitedOnceFromTheFirstDayOnAndDeletedByIdentity) {
    struct Case {
        int32_t from;
        V left;
        V saved;
    };
    // The second dated 10 December; the fourth without a readable date.
    const Case cases[] = {
        {kDec10, {"m4"}, {mailFile(1), mailFile(2), mailFile(3)}},
        {kDec14, {"m2", "m4"}, {mailFile(1), mailFile(3)}},  // the first, of the from-day itself, taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        FakeMailStore s;
        const std::string m1 = s.add(MailFolder::Inbox, {kDec14, kNoon}, "Første");
        s.add(MailFolder::Inbox, {kDec10, kNoon}, "Andre");
        const std::string m3 = s.add(MailFolder::Inbox, {kDec15, kNoon}, "Tredje");
        s.add(MailFolder::Inbox, {}, "Uten dato");
        s.add(MailFolder::Sent, {kDec15, kNoon}, "Sendt");
        FetchChoice ch = choice();
        ch.mailFrom = c.from;
        const MailFetch r = fetchMail(s, ch);
        EXPECT_EQ(s.listed, 1);
        EXPECT_EQ(r.drafted, int(c.saved.size()));
        EXPECT_EQ(r.kept, 0);
        EXPECT_EQ(s.ids(MailFolder::Inbox), c.left);
        EXPECT_EQ(s.ids(MailFolder::Sent), V{"m5"});
        EXPECT_EQ(files(), c.saved);
        EXPECT_EQ(content(mailFile(1)), FakeMailStore::text({MailFolder::Inbox, m1, {kDec14, kNoon}, "Første", {}}));
        EXPECT_EQ(content(mailFile(3)), FakeMailStore::text({MailFolder::Inbox, m3, {kDec15, kNoon}, "Tredje", {}}));
        TOM_DOKKLADD();
        for (const auto& e : fs::directory_iterator(office.imports())) fs::remove(e.path());
    }
    // Without the delete the mails stay; a second fetch of the same clock gets names of its own.
    store.add(MailFolder::Inbox, {kDec15, kNoon}, "Tilbud");
    EXPECT_EQ(fetchMail(store, choice(false, false)).drafted, 1);
    EXPECT_EQ(fetchMail(store, choice(false, false)).drafted, 1);
    EXPECT_EQ(store.ids(MailFolder::Inbox), V{"m1"});
    EXPECT_EQ(files(), sorted({mailFile(1), mailFile(1, " (2)")}));
}

TEST_F(MailFetchTest, TheMailsDraftBySubjectFolderAndDateRule) {
    store.add(MailFolder::Inbox, {kDec15, kNoon}, "");
    store.add(MailFolder::Inbox, {kDec15, kNoon}, "   ");
    store.add(MailFolder::Inbox, {kDec14, kNoon}, std::string(98, 'x') + "æøå");
    store.add(MailFolder::Sent, {kDec15, kNoon}, "Svar til banken");
    fetchMail(store, choice());
    FetchChoice sent = choice();
    sent.mailFolder = 5;
    fetchMail(store, sent);
    const std::string blank = "E-post fra Outlook av 15.12.2026";
    EXPECT_EQ(drafts(), sorted({
                            mailFile(1) + "|" + blank + "|" + std::to_string(kDec15) + "|I|M|100",
                            mailFile(2) + "|" + blank + "|" + std::to_string(kDec15) + "|I|M|100",
                            mailFile(3) + "|" + std::string(98, 'x') + "æø|" + std::to_string(kDec14) + "|I|M|100",
                            mailFile(1, " (2)") + "|Svar til banken|" + std::to_string(kDec15) + "|U|M|100",  // "U" whatever the wizard's
                        }));

    struct Rule {
        char rule;
        int32_t date;
    };
    for (const Rule& r : {Rule{'F', kDec15}, Rule{'D', kDec20}, Rule{'A', kDec10}}) {
        FetchChoice c = choice();
        c.dateRule = r.rule;
        c.fixedDate = kDec10;
        EXPECT_EQ(mailDraft(c, 6, "Tilbud", kDec15).date, r.date) << r.rule;
    }
}

TEST_F(MailFetchTest, AttachmentsLandInsideTheImportFolderUnderNamesOfTheirOwn) {
    office.file(office.imports() + "notat.txt", "lå der fra før");
    store.add(MailFolder::Inbox, {kDec15, kNoon}, "Vedlegg",
              {{"../../ond.txt", "ond"}, {"notat.txt", "en"}, {"C:\\temp\\notat.txt", "to"}, {".skjult", "s"}});
    const MailFetch r = fetchMail(store, choice(true));
    EXPECT_EQ(r.drafted, 1);
    EXPECT_TRUE(store.ids(MailFolder::Inbox).empty());
    EXPECT_EQ(files(), (V{mailFile(1), "_.skjult", "notat (2).txt", "notat (3).txt", "notat.txt", "ond.txt"}));
    EXPECT_EQ(content("notat.txt"), "lå der fra før");
    EXPECT_EQ(content("notat (2).txt"), "en");
    EXPECT_EQ(content("notat (3).txt"), "to");
    EXPECT_EQ(content("ond.txt"), "ond");
    EXPECT_FALSE(fs::exists(fs::path(office.imports()).parent_path().parent_path() / "ond.txt"));

}

// One mail file and two attachment files; after the folder pass three drafts, the mail's of kind
// "M", the attachments' of the wizard's kind.
TEST_F(MailFetchTest, AMailWithTwoAttachmentsGivesThreeDraftsAfterTheFolderPass) {
    store.add(MailFolder::Inbox, {kDec15, kNoon}, "To vedlegg", {{"a.pdf", "a"}, {"b.pdf", "b"}});
    fetchMail(store, choice(true));
    EXPECT_EQ(files(), (V{mailFile(1), "a.pdf", "b.pdf"}));
    fetchFolder(choice(true));
    V kinds;
    for (const std::string& d : drafts()) kinds.push_back(d.substr(0, d.find('|')) + "|" + d.substr(d.size() - 5, 1));
    EXPECT_EQ(kinds, sorted({mailFile(1) + "|M", "a.pdf|X", "b.pdf|X"}));
}

TEST_F(MailFetchTest, AMailWhoseFileAttachmentOrDraftFailsStaysInTheStore) {
    const std::string saveFails = store.add(MailFolder::Inbox, {kDec15, kNoon}, "Lagres ikke");
    const std::string attachmentFails = store.add(MailFolder::Inbox, {kDec15, kNoon}, "Vedlegg feiler", {{"a.pdf", "a"}});
    store.add(MailFolder::Inbox, {kDec15, kNoon}, "Går bra");
    const std::string deleteFails = store.add(MailFolder::Inbox, {kDec15, kNoon}, "Slettes ikke");
    store.failSave.insert(saveFails);
    store.failAttachment.insert(attachmentFails);
    store.failRemove.insert(deleteFails);
    const MailFetch r = fetchMail(store, choice(true));
    EXPECT_EQ(store.ids(MailFolder::Inbox), (V{saveFails, attachmentFails, deleteFails}));
    EXPECT_EQ(r.drafted, 3);
    EXPECT_EQ(r.kept, 3);
    ASSERT_EQ(r.why.size(), 3u);
    EXPECT_TRUE(r.why[0].starts_with("Lagres ikke: kunne ikke lagres")) << r.why[0];
    EXPECT_TRUE(r.why[1].starts_with("Vedlegg feiler: vedlegget a.pdf")) << r.why[1];
    EXPECT_TRUE(r.why[2].starts_with("Slettes ikke: kunne ikke slettes")) << r.why[2];
    EXPECT_EQ(files(), (V{mailFile(2), mailFile(3), mailFile(4)}));  // no empty file of the failed save, nor of the attachment

    // A draft that cannot be added (the record cannot hold this folder's name): the mail stays,
    // its file stays in the import folder for the folder pass.
    FakeMailStore other;
    other.add(MailFolder::Inbox, {kDec15, kNoon}, "Kladd feiler");
    FetchChoice c = choice();
    c.importFolder = office.imports() + "邮件/";
    fs::create_directories(c.importFolder);
    const MailFetch failed = fetchMail(other, c);
    EXPECT_EQ(failed.drafted, 0);
    EXPECT_EQ(failed.kept, 1);
    EXPECT_EQ(other.ids(MailFolder::Inbox), V{"m1"});
    EXPECT_TRUE(fs::exists(c.importFolder + mailFile(1)));

    FakeMailStore unreadable;
    unreadable.failList = true;
    EXPECT_FALSE(fetchMail(unreadable, choice()).read);
}

TEST_F(MailFetchTest, ARealStoreOfEmlFilesReadThroughGMime) {
    const fs::path root = fs::path(office.imports()).parent_path().parent_path() / "mail";
    rv::office::testing::writeMailFolders(root);
    rv::office::EmlFolderStore eml(root.string());
    FetchChoice c = choice(true);
    c.mailFrom = kDec15 - 1;  // the offer's local day is the 15th (or the 14th west of UTC -12)
    const MailFetch r = fetchMail(eml, c);
    EXPECT_EQ(r.drafted, 1);
    EXPECT_EQ(files(), (V{mailFile(1), "Tilbud blåbær.pdf", "ond.txt"}));  // the hostile name inside the folder
    EXPECT_EQ(content(mailFile(1)), rv::office::testing::kOfferMail);
    EXPECT_EQ(content("Tilbud blåbær.pdf"), rv::office::testing::kOfferPdf);
    EXPECT_EQ(content("ond.txt"), "ond");
    const auto offer = rv::office::readMail(rv::office::testing::kOfferMail);
    ASSERT_TRUE(offer);
    EXPECT_EQ(drafts(), (V{mailFile(1) + "|Tilbud på blåbær|" + std::to_string(offer->received.date) + "|I|M|100"}));
    // The mail without a readable date stays; the fetched one is gone; the hidden file is no item.
    V inbox;
    for (const auto& e : fs::directory_iterator(root / "Inbox")) inbox.push_back(e.path().filename().string());
    std::sort(inbox.begin(), inbox.end());
    EXPECT_EQ(inbox, (V{".skjult.eml", "b-notater.EML", "les-meg.txt"}));

    c.mailFolder = 5;
    EXPECT_EQ(fetchMail(eml, c).drafted, 1);
    EXPECT_FALSE(fs::exists(root / "Sent" / "svar.eml"));
    const std::string reply = "|Svar|" + std::to_string(rv::office::readMail(rv::office::testing::kReplyMail)->sent.date) + "|U|M|100";
    const V all = drafts();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const std::string& d) { return d.ends_with(reply); }), 1) << all.size();
}

// The step the wizard calls reads the logged-in user's store in the settings folder.
TEST_F(MailFetchTest, TheWizardsStepReadsTheUsersStore) {
    rv::office::testing::writeMailFolders(rv::office::EmlFolderStore::defaultFolder(12));
    FetchChoice c = choice(true);
    c.mailFrom = kDec15 - 1;
    EXPECT_EQ(HENT_FRA_OUTLOOK(c).drafted, 1);
    EXPECT_FALSE(fs::exists(rv::office::EmlFolderStore::defaultFolder(12) + "Inbox/a-tilbud.eml"));
    EXPECT_TRUE(fs::exists(rv::office::EmlFolderStore::defaultFolder(12) + "Inbox/b-notater.EML"));
}

}  // namespace
}  // namespace rvtemplates::testing
