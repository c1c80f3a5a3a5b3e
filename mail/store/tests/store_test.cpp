// The user's mail store on a real data folder: the folders' moves, the deletion and its mark, the
// removal of a message with its files and attachments, the GUIDs of a receiving run skipping those
// a row carries or whose files exist, outside names made safe in the store's paths, and the purge:
// its files and rows gone, TMP/ and another user's store kept, a process killed half-way leaving
// no row whose file is gone, and the next purge finishing the job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/integrity/tableuse.h"
#include "mail/client/register.h"
#include "mail/store/purge.h"
#include "mail/store/store.h"
#include "mail/store/tests/store_checks.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvmail {
namespace {

using namespace rvdb;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

// A data folder with user `user` logged in as far as the store goes: the table names and the user's
// folder systmp/U<n>/ with AQ/, EML/ and TMP/.
void logIn(long user) {
    const std::string n = std::to_string(user);
    GLO.LogAns = user;
    GLO.MQ_Filename = "MQ" + n;
    GLO.AQ_Filename = "AQ" + n;
    const fs::path folder = fs::current_path() / "systmp" / ("U" + n);
    for (const char* sub : {"AQ", "EML", "TMP"}) fs::create_directories(folder / sub);
    GLO.UserTmpDir = folder.string() + "/";
}

std::string userFolder() { return GLO.UserTmpDir.clip(); }

void writeFile(const std::string& path, const std::string& text = "innhold") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A message of the store; `attachments` names its attachment copies, written to AQ/ with rows.
struct Message {
    std::string id;
    char folder;
    long guid;
    bool markedForDeletion = false;
    bool withEml = false;
    V attachments = {};
    std::string toList = "kari@example.no";
};

void add(const Message& m) {
    rvint::TableUse use{MailQ, AttachmentQ};
    MailQ.table().clearRecord();
    MQ.MESSAGEID = m.id;
    MQ.GUID = rv::Dec(m.guid);
    MQ.MSGTYPE = std::string(1, m.folder);
    MQ.DELETEWHENUPDATE = m.markedForDeletion ? 1 : 0;
    if (m.folder == 'S') {  // sent: a date and time of its own
        MQ.SENTDATE_D = 80000 + m.guid % 100;
        MQ.SENTDATE_T = 4000000;
    }
    MailQ_Record::ToList = m.toList;
    ASSERT_EQ(MailQ.table().add(), 0);
    if (m.withEml) writeFile(emlPath(rv::Dec(m.guid)), "From: x\r\n\r\nTekst");
    static long id = 1000;
    for (const std::string& name : m.attachments) {
        AttachmentQ.table().clearRecord();
        AQ.ID = rv::Dec(++id);
        AQ.MESSAGEID = m.id;
        AQ.NAME = name;
        AQ.FILENAME = attachmentFileName(rv::Dec(m.guid), name);
        ASSERT_EQ(AttachmentQ.table().add(), 0);
        writeFile(*attachmentPath(AQ.FILENAME.clip()), name);
    }
}

// The store's rows: each message as "id:folder[:marked]", each attachment as "id>FILENAME".
V rows() {
    V out;
    rvint::TableUse use{MailQ, AttachmentQ};
    MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
    while (MailQ.table().next() == 0) out.push_back(MQ.MESSAGEID.clip() + ":" + MQ.MSGTYPE.clip() + (marked() ? ":marked" : ""));
    AttachmentQ.table().set(AttachmentQ_Fields::AQ_MessageIDKey);
    while (AttachmentQ.table().next() == 0) out.push_back(AQ.MESSAGEID.clip() + ">" + AQ.FILENAME.clip());
    return out;
}

// The files below a folder, relative to it, sorted.
V files(const std::string& folder) {
    V out;
    if (!fs::exists(folder)) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Every row that names a file of the user's folder whose file is gone (EML of a message, AQ of an
// attachment whose message is there).
V rowsNamingMissingFiles() {
    V out;
    rvint::TableUse use{MailQ, AttachmentQ};
    MailQ.table().set(MailQ_Fields::MQ_MessageIDKey);
    std::vector<std::pair<std::string, long>> messages;
    while (MailQ.table().next() == 0) messages.emplace_back(MQ.MESSAGEID.clip(), long(rv::Dec(MQ.GUID).toInt()));
    for (const auto& [id, guid] : messages) {
        AttachmentQ.table().clearRecord();
        AQ.MESSAGEID = id;
        AttachmentQ.table().setFrom(AttachmentQ_Fields::AQ_MessageIDKey);
        while (AttachmentQ.table().next() == 0 && AQ.MESSAGEID == id)
            if (!fs::exists(*attachmentPath(AQ.FILENAME.clip()))) out.push_back(AQ.FILENAME.clip());
    }
    return out;
}

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        GLO = {};
        logIn(12);
    }
    rv::storage::testing::DataFolder folder_;
};

// The moves the folders allow, and what each sets; anything else leaves the buffer as it was.
TEST_F(Store, TheFoldersMoveOnlyAsTheirRulesSay) {
    using F = Folder;
    struct Case {
        std::optional<F> from;
        F to;
        bool allowed;
    };
    const Case cases[] = {
        {std::nullopt, F::Draft, true},  {std::nullopt, F::Outbox, true}, {std::nullopt, F::Inbox, true},
        {std::nullopt, F::Sent, false},  {F::Draft, F::Draft, true},      {F::Draft, F::Outbox, true},
        {F::Outbox, F::Draft, true},     {F::Outbox, F::Sent, true},      {F::Draft, F::Sent, false},
        {F::Inbox, F::Draft, false},     {F::Inbox, F::Outbox, false},    {F::Sent, F::Outbox, false},
        {F::Sent, F::Draft, false},      {F::Outbox, F::Outbox, false},   {F::Draft, F::Inbox, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from ? codeOf(*c.from) : "new") + " -> " + codeOf(c.to));
        EXPECT_EQ(mayMove(c.from, c.to), c.allowed);
        rvint::TableUse use{MailQ};
        MailQ.table().clearRecord();
        MQ.MSGTYPE = c.from ? codeOf(*c.from) : "";
        MQ.MSGOPENED = 7;
        MailQ_Record::ToList = "kari@example.no";
        EXPECT_EQ(moveTo(c.to, c.from.has_value(), 80000, 4000001), c.allowed);
        EXPECT_EQ(MQ.MSGTYPE.clip(), c.allowed ? codeOf(c.to) : (c.from ? codeOf(*c.from) : ""));
    }
    EXPECT_EQ(folderOf("X"), std::nullopt);
    EXPECT_EQ(folderOf(""), std::nullopt);

    rvint::TableUse use{MailQ};
    MailQ.table().clearRecord();
    ASSERT_TRUE(moveTo(F::Draft, false));
    EXPECT_EQ(long(MQ.MSGOPENED), 1);
    EXPECT_FALSE(moveTo(F::Outbox, true)) << "no recipients";
    EXPECT_EQ(MQ.MSGTYPE.clip(), "D");
    MailQ_Record::ToList = "kari@example.no";
    ASSERT_TRUE(moveTo(F::Outbox, true));
    EXPECT_EQ(long(MQ.MSGOPENED), 0);
    EXPECT_TRUE(sendable());
    MQ.DELETEWHENUPDATE = 1;
    EXPECT_FALSE(sendable()) << "a marked message is never sent";
    MQ.DELETEWHENUPDATE = 0;
    ASSERT_TRUE(moveTo(F::Sent, true, 80000, 4000001));
    EXPECT_EQ(long(MQ.SENTDATE_D), 80000);
    EXPECT_EQ(long(MQ.SENTDATE_T), 4000001);
    EXPECT_FALSE(sendable());
    MQ.MSGTYPE = "O";
    EXPECT_FALSE(sendable()) << "an outbox message with a sent date is not sent again";
}

// A draft goes at once with its attachments; a message of another folder is marked, unmarked by a
// second delete, and removed at its folder's update with its EML file and its attachments; an
// unmarked one stays.
TEST_F(Store, DeletingMarksAndTheFoldersUpdateRemovesTheMarked) {
    add({"1", 'D', 100000000000001, false, false, {"brev.pdf"}});
    add({"2", 'S', 100000000000002, true, true, {"avtale.docx", "bilde.png"}});
    add({"3", 'S', 100000000000003, false, true});
    add({"4", 'O', 100000000000004, true, false, {"x.txt"}});
    add({"5", 'I', 100000000000005, false, true});

    EXPECT_EQ(deleteMessage("1"), Deleted::Removed);
    EXPECT_EQ(deleteMessage("5"), Deleted::Marked);
    EXPECT_EQ(deleteMessage("5"), Deleted::Unmarked);
    EXPECT_EQ(deleteMessage("3"), Deleted::Marked);
    EXPECT_EQ(deleteMessage("3"), Deleted::Unmarked);
    EXPECT_EQ(deleteMessage("9"), Deleted::Missing);
    EXPECT_EQ(rows(), (V{"2:S:marked", "3:S", "4:O:marked", "5:I", "2>100000000000002_avtale.docx", "2>100000000000002_bilde.png",
                         "4>100000000000004_x.txt"}));
    EXPECT_EQ(files(userFolder() + "AQ"), (V{"100000000000002_avtale.docx", "100000000000002_bilde.png", "100000000000004_x.txt"}));

    {
        rvint::TableUse use{MailQ};
        MailQ.table().clearRecord();
        MQ.MESSAGEID = "2";
        ASSERT_EQ(MailQ.table().get(MailQ_Fields::MQ_MessageIDKey), 0);
        EXPECT_TRUE(hasAttachments()) << "its AttachmentQ rows, with a blank memo";
        MQ.MESSAGEID = "3";
        ASSERT_EQ(MailQ.table().get(MailQ_Fields::MQ_MessageIDKey), 0);
        EXPECT_FALSE(hasAttachments());
        MailQ_Record::Attachments = "faktura.pdf";
        EXPECT_TRUE(hasAttachments()) << "the memo alone";
    }

    EXPECT_EQ(removeMarked(Folder::Outbox), 1);
    EXPECT_EQ(removeMarked(Folder::Sent), 1);
    EXPECT_EQ(rows(), (V{"3:S", "5:I"}));
    EXPECT_EQ(files(userFolder() + "AQ"), V{});
    EXPECT_EQ(files(userFolder() + "EML"), (V{"100000000000003.EML", "100000000000005.EML"}));
}

// A receiving run's GUIDs count up from its start, passing each that a row carries, whose EML file
// or whose attachment copy exists.
TEST_F(Store, AReceivingRunSkipsTheGuidsThatARowOrAFileHolds) {
    const long start = 180001234567890;
    add({"<a@x>", 'I', start + 1});
    writeFile(emlPath(rv::Dec(start + 2)));
    writeFile(userFolder() + "AQ/" + std::to_string(start + 3) + "_brev.pdf");
    add({"<b@x>", 'S', start + 5});
    writeFile(userFolder() + "AQ/" + std::to_string(start + 6) + "brev.pdf");  // no "_": no GUID of a copy

    GuidRun run{rv::Dec(start)};
    writeFile(userFolder() + "EML/" + std::to_string(start + 7) + ".EML");  // made after the run started
    V got;
    for (int i = 0; i < 3; ++i) got.push_back(run.next()->toString());
    EXPECT_EQ(got, (V{std::to_string(start + 4), std::to_string(start + 6), std::to_string(start + 8)}));

    GuidRun last{rv::Dec(999999999999998)};
    EXPECT_EQ(last.next(), rv::Dec(999999999999999));
    EXPECT_EQ(last.next(), std::nullopt) << "15 digits at most";
}

// Outside names reach the store's paths through the safe-name rule only: one name in AQ/, no NUL
// or control character, no "." or "..", at most kMaxSafeNameBytes bytes with the GUID; a stored
// name that is no safe name touches no file when its row is removed.
TEST_F(Store, OutsideNamesGoIntoThePathsOnlyAsSafeNames) {
    const rv::Dec guid(123456789012345);
    struct Case {
        std::string name, stored;
    };
    const Case cases[] = {
        {"brev.pdf", "123456789012345_brev.pdf"},
        {"../../etc/passwd", "123456789012345_passwd"},
        {"C:\\Users\\kari\\rapport.docx", "123456789012345_rapport.docx"},
        {std::string("a\0b.txt", 7), "123456789012345_a_b.txt"},
        {"..", "123456789012345__"},
        {".", "123456789012345__"},
        {"", "123456789012345__"},
        {"Søknad € æøå.txt", "123456789012345_Søknad € æøå.txt"},
        {"报告 \xF0\x9F\x93\x8E.pdf", "123456789012345___ _.pdf"},  // as AQ:FILENAME can keep it
        {"notat  ", "123456789012345_notat"},
        {std::string(300, 'x') + ".pdf", "123456789012345_" + std::string(rv::kMaxSafeNameBytes - 16 - 4, 'x') + ".pdf"},
    };
    for (const Case& c : cases) {
        const std::string stored = attachmentFileName(guid, c.name);
        EXPECT_EQ(stored, c.stored) << c.name;
        EXPECT_LE(stored.size(), rv::kMaxSafeNameBytes);
        EXPECT_EQ(attachmentPath(stored), userFolder() + "AQ/" + stored);
        rv::String<255> field;
        field = stored;
        EXPECT_EQ(field.clip(), stored) << "the row keeps the name";
    }
    for (const std::string& bad : V{"../victim.txt", "sub/x.txt", "a\\b", "", "..", std::string("x\x01y")})
        EXPECT_EQ(attachmentPath(bad), std::nullopt) << bad;
    EXPECT_EQ(emlPath(guid), userFolder() + "EML/123456789012345.EML");

    // Copies made for two attachments of one name: two files, owner-writable, which the purge lists;
    // copies that no row confirms go again.
    {
        rvint::TableUse use{AttachmentQ};
        rv::storage::NewFile first, second;
        std::string stored;
        EXPECT_EQ(makeAttachmentCopy(AttachmentQ.table(), guid, "../brev.pdf", first, stored), 0);
        EXPECT_EQ(stored, "123456789012345_brev.pdf");
        EXPECT_EQ(makeAttachmentCopy(AttachmentQ.table(), guid, "brev.pdf", second, stored), 0);
        EXPECT_EQ(stored, "123456789012345_brev (2).pdf");
        EXPECT_EQ(fs::status(userFolder() + "AQ/123456789012345_brev (2).pdf").permissions() & fs::perms::owner_write,
                  fs::perms::owner_write);
        EXPECT_EQ(purgeList(), (V{userFolder() + "AQ/123456789012345_brev.pdf", userFolder() + "AQ/123456789012345_brev (2).pdf"}));
    }
    EXPECT_EQ(files(userFolder() + "AQ"), V{});
    EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);

    // A row whose stored name points out of AQ/: the row goes, the file it points at stays.
    const std::string victim = userFolder() + "victim.txt";
    writeFile(victim, "behold");
    add({"1", 'D', 123456789012345});
    {
        rvint::TableUse use{AttachmentQ};
        AttachmentQ.table().clearRecord();
        AQ.ID = rv::Dec(1);
        AQ.MESSAGEID = "1";
        AQ.FILENAME = "../victim.txt";
        ASSERT_EQ(AttachmentQ.table().add(), 0);
    }
    EXPECT_EQ(deleteMessage("1"), Deleted::Removed);
    EXPECT_EQ(rows(), V{});
    EXPECT_TRUE(fs::exists(victim));
}

class Purge : public Store {
protected:
    // The user's store: every folder, files in EML/ and AQ/ (one in a subfolder, one read-only that
    // DIR_FILES does not list), TMP/ with a send copy, MSG/ with an Outlook message file; user 14's store beside it.
    void SetUp() override {
        Store::SetUp();
        fill();
    }
    void fill() {
        logIn(14);
        add({"andres", 'I', 140000000000001, false, true, {"hans.pdf"}});
        rv::storage::closeThreadStorage();
        logIn(12);
        add({"1", 'I', 100000000000001, false, true, {"a.pdf", "b.pdf"}});
        add({"2", 'D', 100000000000002, false, false, {"c.docx"}});
        add({"3", 'O', 100000000000003, true});
        add({"4", 'S', 100000000000004, false, true, {"d.xlsx"}});
        writeFile(userFolder() + "AQ/gammel/rest.txt");
        writeFile(userFolder() + "TMP/c.docx");
        writeFile(userFolder() + "TMP/OL/vedlegg.msg");
        writeFile(userFolder() + "MSG/100000000000001.MSG");
        readOnly_ = userFolder() + "AQ/skrivebeskyttet.txt";
        writeFile(readOnly_);
        fs::permissions(readOnly_, fs::perms::owner_read);
        tmpBefore_ = files(userFolder() + "TMP");
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(readOnly_, fs::perms::owner_all, ec);
    }

    static void emptyAll() {
        rv::ui::Robot r;
        r.start([] { rv::findProcedure("EMPTYALLMAILWIN")(); });
        EXPECT_TRUE(r.settle());
        EXPECT_FALSE(r.messagePending());
        EXPECT_TRUE(r.openWindows().empty());
    }
    // The user's store is empty (bar the file the user may not write), TMP/ as it was, user 14's
    // store whole.
    void expectEmptied() {
        EXPECT_EQ(rows(), V{});
        EXPECT_EQ(files(userFolder() + "EML"), V{});
        EXPECT_EQ(files(userFolder() + "AQ"), V{"skrivebeskyttet.txt"});
        EXPECT_EQ(files(userFolder() + "TMP"), tmpBefore_);
        EXPECT_EQ(files(userFolder() + "MSG"), V{"100000000000001.MSG"});
        rv::storage::closeThreadStorage();
        logIn(14);
        EXPECT_EQ(rows(), (V{"andres:I", "andres>140000000000001_hans.pdf"}));
        EXPECT_EQ(files(userFolder() + "EML"), V{"140000000000001.EML"});
        EXPECT_EQ(files(userFolder() + "AQ"), V{"140000000000001_hans.pdf"});
        rv::storage::closeThreadStorage();
        logIn(12);
    }
    std::string readOnly_;
    V tmpBefore_;
};

TEST_F(Purge, EmptiesTheUsersFilesAndRowsAndNothingElse) {
    const V listed = purgeList();
    ASSERT_EQ(listed.size(), 7u);
    EXPECT_EQ(listed.front(), userFolder() + "EML/100000000000004.EML") << "the last first";
    EXPECT_EQ(listed.back(), userFolder() + "AQ/100000000000001_a.pdf");
    registerProcedures();
    emptyAll();
    rv::unregisterProcedure("CREATENEWMAILINFOWIN");
    rv::unregisterProcedure("EMPTYALLMAILWIN");
    expectEmptied();
}

// The small window with its text and the busy cursor; rows that cannot be deleted are told over
// it, and no file or row goes.
TEST_F(Purge, RowsThatCannotGoAreToldAndNothingIsDeleted) {
    const V rowsBefore = rows();
    const V filesBefore = files(userFolder());
    rv::setFault(kPurgeRowsFault, rv::FaultAction::Fail);
    rv::ui::Robot r;
    r.start(EMPTYALLMAILWIN);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(r.openWindows(), V{"Tømmer e-post"});
    const auto w = r.window("Tømmer e-post");
    EXPECT_EQ(w.shown(w.findKind(rv::ui::ControlKind::Prompt, 1)), "Vennligst vent...");
    EXPECT_TRUE(r.backend().busy());
    EXPECT_NE(m.text().find("slette en post fra filen MailQ"), std::string::npos) << m.text();
    m.answer(rv::ui::button::Ok);
    EXPECT_TRUE(r.settle());
    rv::clearFaults();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_FALSE(r.backend().busy());
    EXPECT_EQ(rows(), rowsBefore);
    EXPECT_EQ(files(userFolder()), filesBefore);
}

// A purge killed at any moment: once the next start has run, the whole store or none of it, and
// no row whose file is gone; the next purge empties what is left.
TEST_F(Purge, AKilledPurgeLeavesTheWholeStoreOrNoneOfItAndTheNextFinishes) {
    registerProcedures();
    struct Case {
        std::string_view point;
        int hits;
        bool committed;
    };
    const Case cases[] = {{"steps.row", 7, false},      {kPurgeRowsFault, 1, false}, {"storage.committed", 1, true},
                          {"steps.remove", 7, true},    {"export.carried", 7, true}};
    for (const Case& c : cases) {
        for (int hit = 1; hit <= c.hits; ++hit) {
            SCOPED_TRACE(std::string(c.point) + " #" + std::to_string(hit));
            rv::storage::testing::DataFolder scratch;
            GLO = {};
            fill();
            const V rowsBefore = rows();
            const V filesBefore = files(userFolder());
            EXPECT_TRUE(testing::killedAt(c.point, hit, [] {
                rv::ui::Robot r;
                r.start([] { rv::findProcedure("EMPTYALLMAILWIN")(); });
                r.settle();
            }));
            testing::expectTheStartFinishes();
            if (c.committed) {
                expectEmptied();
            } else {
                EXPECT_EQ(rows(), rowsBefore);
                EXPECT_EQ(files(userFolder()), filesBefore);
                emptyAll();
                expectEmptied();
            }
            EXPECT_EQ(rowsNamingMissingFiles(), V{});
            EXPECT_EQ(testing::temporaryFiles(), V{});
            testing::expectSoundDatabase();
        }
    }
    rv::unregisterProcedure("CREATENEWMAILINFOWIN");
    rv::unregisterProcedure("EMPTYALLMAILWIN");
}

// A removal killed at any moment: once the next start has run, the marked message is whole (its
// row, its EML file, its attachments' rows and files) or wholly gone, the other one untouched; the
// next update removes what is left, once.
TEST_F(Store, AKilledRemovalLeavesTheMessageWholeOrGone) {
    struct Case {
        std::string_view point;
        int hits;
        bool committed;
    };
    const Case cases[] = {{"steps.row", 3, false},      {kRemoveCommitFault, 1, false}, {"storage.committed", 1, true},
                          {"steps.remove", 3, true},    {"export.carried", 3, true}};
    const V kept{"3:S", "3>100000000000003_behold.pdf"};
    for (const Case& c : cases) {
        for (int hit = 1; hit <= c.hits; ++hit) {
            SCOPED_TRACE(std::string(c.point) + " #" + std::to_string(hit));
            rv::storage::testing::DataFolder scratch;
            GLO = {};
            logIn(12);
            add({"2", 'S', 100000000000002, true, true, {"avtale.docx", "bilde.png"}});
            add({"3", 'S', 100000000000003, false, true, {"behold.pdf"}});
            EXPECT_TRUE(testing::killedAt(c.point, hit, [] { removeMarked(Folder::Sent); }));
            testing::expectTheStartFinishes();
            if (c.committed) {
                EXPECT_EQ(rows(), kept);
            } else {
                EXPECT_EQ(rows(), (V{"2:S:marked", "3:S", "2>100000000000002_avtale.docx", "2>100000000000002_bilde.png",
                                     "3>100000000000003_behold.pdf"}));
            }
            EXPECT_EQ(testing::storeMismatches(true), V{});
            EXPECT_EQ(removeMarked(Folder::Sent), c.committed ? 0 : 1);
            EXPECT_EQ(rows(), kept);
            EXPECT_EQ(files(userFolder() + "AQ"), V{"100000000000003_behold.pdf"});
            EXPECT_EQ(files(userFolder() + "EML"), V{"100000000000003.EML"});
            EXPECT_EQ(testing::temporaryFiles(), V{});
            testing::expectSoundDatabase();
        }
    }
}

// A message whose row went before its attachments (a row erased alone): removing it, or the orphans'
// removal, takes the attachments' rows and files.
TEST_F(Store, TheAttachmentsOfAMessageWhoseRowIsGoneAreRemoved) {
    add({"2", 'S', 100000000000002, false, true, {"avtale.docx"}});
    add({"3", 'S', 100000000000003, false, true, {"behold.pdf"}});
    add({"4", 'S', 100000000000004, false, false, {"x.txt"}});
    for (const char* id : {"2", "4"}) {
        rvint::TableUse use{MailQ};
        MailQ.table().clearRecord();
        MQ.MESSAGEID = id;
        ASSERT_EQ(MailQ.table().get(MailQ_Fields::MQ_MessageIDKey), 0);
        ASSERT_EQ(MailQ.table().erase(), 0);
    }
    EXPECT_EQ(removeMessage("2"), 0);
    EXPECT_EQ(removeOrphans(), 1);
    EXPECT_EQ(rows(), (V{"3:S", "3>100000000000003_behold.pdf"}));
    EXPECT_EQ(files(userFolder() + "AQ"), V{"100000000000003_behold.pdf"});
    EXPECT_EQ(rv::storage::pendingFileSteps(""), 0);
}

}  // namespace
}  // namespace rvmail
