/*
 * Runs the folder functions below the windows (listing, claiming a numbered folder, copying,
 * fetching, linking, removing) against real files in a temporary office and checks disk and
 * database together. The fixture gives each test an empty document root and source folder and
 * points the global root at the former. Paths built by the code under test use backslashes, while
 * the tests look at the disk through native paths. The later tests kill one write at a named fault
 * point in a child process, run the next start's recovery, and expect files and rows to agree
 * before the write is repeated.
 */
#include "docsearch/folders/area.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/frame/tests/office.h"
#include "docsearch/folders/links.h"
#include "docsearch/folders/tests/disk.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "data/integrity/tests/killed.h"
#include "runtime/storage/exportunit.h"

namespace rvfolders {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;

using testing::read;
using testing::write;

// Gives a test two empty folders: root, which stands for the document collection, and src, which
// the tests fill as the place to copy from. The office is a member, so each test has its own.
class Area : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::path(office.path("area"));
        fs::create_directories(base / "root");
        fs::create_directories(base / "src");
        // Stored without a trailing separator on purpose: root() has to add it, and one test
        // checks that the global itself is changed.
        GLOP.F.DDOMAPPE = (base / "root").string();
        GLO.LogAns = 12;
    }
    // The listing as "relative path attribute" lines, sorted.
    std::vector<std::string> listing(const fs::path& folder, bool withSlash = false) {
        // The separator is put on a native path here, so the listing has to cope with both forms
        // and still give the same entries.
        const std::string f = folder.string() + (withSlash ? "\\" : "");
        rvlookup::TreeListing l = rvlookup::listTree(f);
        std::vector<std::string> out;
        // Cutting off the folder's own path leaves a leading backslash, as in "\Plain.doc 32", and
        // makes the expected lines independent of where the office lies.
        for (const auto& e : l.entries) out.push_back(e.full.substr(folder.string().size()) + " " + std::to_string(e.attrib));
        // The order in which a directory yields its entries is not fixed, so the lines are sorted
        // before they are compared.
        std::sort(out.begin(), out.end());
        return out;
    }
    rvframe::testing::Office office;
    fs::path base;
};

// Builds one of each kind of entry and checks which ones are listed and with what attribute: 32
// for a plain file, 33 for one without write permission (32 + 1), 16 for a folder. The same tree
// then serves the queue, the area's file list and the content list.
TEST_F(Area, TheAttributeTableOfTheListing) {
    const fs::path s = base / "src";
    write(s / "Plain.doc");
    write(s / "Locked.doc");
    ::chmod((s / "Locked.doc").c_str(), 0444);
    write(s / ".hidden");
    fs::create_directories(s / "Sub");
    write(s / "Sub" / "b.txt");
    ASSERT_EQ(::mkfifo((s / "pipe").c_str(), 0600), 0);
    fs::create_directory_symlink(s, s / "loop");  // a link back up: never followed
    // Both levels have their "." and ".." entries. The hidden file, the pipe and the link are
    // absent, which makes eight lines out of two levels.
    const std::vector<std::string> want = {"\\. 16", "\\.. 16", "\\Locked.doc 33", "\\Plain.doc 32", "\\Sub 16",
                                           "\\Sub\\. 16", "\\Sub\\.. 16", "\\Sub\\b.txt 32"};
    EXPECT_EQ(listing(s), want);
    // With or without the separator the paths are the same.
    EXPECT_EQ(listing(s, true), want);
    // DIR_FILES2 fills the process-wide queue with the same entries.
    GLO.DirList.clear();
    EXPECT_TRUE(rvlookup::DIR_FILES2(s.string()));
    EXPECT_EQ(GLO.DirList.count(), static_cast<int>(want.size()));
    // A stop ends it, told.
    GLO.DirList.clear();
    // The callback answers true from its third call on, since ++asked > 2 first holds at 3. A
    // stopped listing makes DIR_FILES2 return false.
    int asked = 0;
    EXPECT_FALSE(rvlookup::DIR_FILES2(s.string(), [&] { return ++asked > 2; }));
    // The area's file list marks the locked file.
    const std::vector<AreaFile> files = areaFiles(s.string());
    // Folders are left out, so b.txt, Locked.doc and Plain.doc remain. The name is upper case
    // without its extension, while linkValue() keeps the extension and puts the sub-folder in
    // front: "B" against "SUB\B.TXT". B stands ahead of LOCKED although its path would sort behind
    // it.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "B");
    EXPECT_EQ(files[0].linkValue(), "SUB\\B.TXT");
    EXPECT_EQ(files[1].name, "LOCKED");
    EXPECT_TRUE(files[1].isProtected);
    EXPECT_EQ(files[2].linkValue(), "PLAIN.DOC");
    EXPECT_FALSE(files[2].isProtected);
    // The folder's content list shows every file that is not hidden, the locked one too.
    const std::vector<FolderFile> contents = folderFiles(s.string());
    // Here the top folder's files come first with a blank sub-folder, and the sub-folder ends in a
    // separator, so sub-folder plus name gives the relative path.
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0].subFolder, "");
    EXPECT_EQ(contents[2].subFolder, "SUB\\");
    EXPECT_EQ(contents[2].name, "B.TXT");
}

// root() both returns the root with its separator and writes it back to the global, which SetUp
// left without one. fileArea() and makeAssignmentFolders() build on that value.
TEST_F(Area, TheRootGetsItsSeparatorInMemoryAndTheFoldersTheirNames) {
    EXPECT_EQ(root(), (base / "root").string() + "\\");
    EXPECT_EQ(GLOP.F.DDOMAPPE.clip(), root());
    EXPECT_EQ(fileArea(rv::Dec(1234)), root() + "1234\\files\\");
    EXPECT_EQ(makeAssignmentFolders(rv::Dec(1234)), 0);
    EXPECT_EQ(makeAssignmentFolders(rv::Dec(1234)), 0);  // existing ones are no failure
    EXPECT_TRUE(fs::is_directory(base / "root" / "1234" / "files"));
    // A blank root stays blank and gets no separator, so a caller can still tell that none has
    // been set.
    GLOP.F.DDOMAPPE = "";
    EXPECT_EQ(root(), "");
}

// A claim is made by creating the folder itself. With 1234_1 and 1234_2 on disk the first free
// number is 3, and the folder made for it pushes the next claim to 4 without a record being
// written.
TEST_F(Area, TheClaimTakesTheFirstFreeNumber) {
    fs::create_directories(base / "root" / "1234" / "1234_1");
    fs::create_directories(base / "root" / "1234" / "1234_2");
    const Claim c = claimFolder(rv::Dec(1234));
    EXPECT_EQ(c.k, 3);
    EXPECT_EQ(c.reference, "1234_3");
    EXPECT_EQ(c.folder, "1234\\1234_3\\");
    EXPECT_TRUE(fs::is_directory(base / "root" / "1234" / "1234_3"));
    EXPECT_EQ(claimFolder(rv::Dec(1234)).k, 4);
    // The second argument is the highest number to try. Folders 1 to 4 exist by now, so a limit of
    // 4 leaves none, and k = 0 tells that nothing was claimed.
    EXPECT_EQ(claimFolder(rv::Dec(1234), 4).k, 0);  // every number taken
}

// Looking for a free number and then creating it in separate steps could give both processes the
// same folder. The test lets two children claim together and requires different numbers.
TEST_F(Area, TwoProcessesClaimingAtOnceGetTwoFolders) {
    // The pipe is the starting gate: each child blocks on reading one byte until the parent,
    // having forked both, writes two.
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
        // The child hands its number back as its exit code and leaves through _exit, so it neither
        // runs the fixture's clean-up nor goes on with the remaining tests.
        const pid_t p = ::fork();
        if (p == 0) {
            char go;
            (void)::read(pipes[0], &go, 1);
            const Claim c = claimFolder(rv::Dec(77));
            ::_exit(c.k);
        }
        children.push_back(p);
    }
    (void)::write(pipes[1], "gg", 2);
    std::vector<int> got;
    for (pid_t p : children) {
        int status = 0;
        ::waitpid(p, &status, 0);
        got.push_back(WEXITSTATUS(status));
    }
    // Which child wins is open, so the numbers are sorted and compared as a set.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

// Folder and file names are made upper case on the way, at each level, and a folder without files
// is made too.
TEST_F(Area, TheTreeIsCopiedWithUpperCaseNamesAndItsEmptyFolders) {
    const fs::path s = base / "src";
    write(s / "A.doc", "a");
    write(s / "sub" / "deeper" / "B.doc", "b");
    fs::create_directories(s / "empty");
    const Claim c = claimFolder(rv::Dec(1234));
    ASSERT_EQ(c.k, 1);
    std::vector<std::string> told;
    const CopyResult r = copyTree(s.string(), c.full, {}, [&](const std::string& n) { told.push_back(n); });
    ASSERT_EQ(r.kind, CopyResult::Copied) << r.what;
    const fs::path d = base / "root" / "1234" / "1234_1";
    EXPECT_EQ(read(d / "A.DOC"), "a");
    EXPECT_EQ(read(d / "SUB" / "DEEPER" / "B.DOC"), "b");
    EXPECT_TRUE(fs::is_directory(d / "EMPTY"));
    // The progress callback is called once for each of the two files; the folders sub, deeper and
    // empty do not count.
    EXPECT_EQ(told.size(), 2u);
}

// Two source names that differ only in case become the same upper-case target. The target folder
// must still be empty afterwards, so other.doc, which clashes with nothing, has not been copied
// either.
TEST_F(Area, NamesThatMeetInOneTargetAreToldBeforeAnythingIsCopied) {
    const fs::path s = base / "src";
    write(s / "Report.doc");
    write(s / "REPORT.doc");
    write(s / "other.doc");
    const fs::path d = base / "target";
    fs::create_directories(d);
    const CopyResult r = copyTree(s.string(), d.string());
    EXPECT_EQ(r.kind, CopyResult::NameClash);
    EXPECT_EQ(r.what, "REPORT.DOC");
    EXPECT_TRUE(fs::is_empty(d));
}

// After a cancelled or failed copy the claimed folder is still the caller's to remove, so the test
// calls removeTree itself after each of the two.
TEST_F(Area, ACancelledOrFailedCopyIsToldAndItsFolderRemoved) {
    const fs::path s = base / "src";
    for (int i = 0; i < 5; ++i) write(s / ("f" + std::to_string(i) + ".txt"));
    // Cancelled after the listing has begun.
    Claim c = claimFolder(rv::Dec(5));
    int asked = 0;
    // The copy is told to go on three times and to stop at the fourth question, with five files in
    // the source.
    CopyResult r = copyTree(s.string(), c.full, [&] { return ++asked > 3; });
    EXPECT_EQ(r.kind, CopyResult::Cancelled);
    EXPECT_TRUE(removeTree(c.full));
    EXPECT_FALSE(fs::exists(base / "root" / "5" / "5_1"));
    // A file that cannot be copied fails the copy.
    setTreeFileCopy([](const std::string& from, rv::storage::NewFile& to) {
        // One file out of five gives an error and the rest are really copied, so the failure comes
        // from a single file and the result has to name it.
        return from.find("f2.txt") != std::string::npos ? EIO : to.copyFrom(from);
    });
    // The first claim's folder has been removed, so its number is free again for this one.
    c = claimFolder(rv::Dec(5));
    r = copyTree(s.string(), c.full);
    // The replacement copy is global state. Left in place, it would fail f2.txt in whatever copies
    // next.
    setTreeFileCopy(nullptr);
    EXPECT_EQ(r.kind, CopyResult::Failed);
    EXPECT_EQ(r.error, EIO);
    EXPECT_NE(r.what.find("f2.txt"), std::string::npos);
    EXPECT_TRUE(removeTree(c.full));
    // A source that does not exist fails.
    EXPECT_EQ(copyTree((base / "missing").string(), (base / "x").string()).kind, CopyResult::Failed);
}

// The function returns the refusal's text, or a null pointer for a name that is accepted. A single
// dot inside a name is allowed; two dots and either kind of slash are not.
TEST_F(Area, BareNamesOnly) {
    for (const char* bad : {"../x", "a\\b", "a/b", ".."}) EXPECT_NE(bareNameRefusal(bad), nullptr) << bad;
    for (const char* good : {"REPORT", "KOPI AV REPORT", "a.b"}) EXPECT_EQ(bareNameRefusal(good), nullptr) << good;
}

// Fetched files all land directly in the area, whatever sub-folder they come from. Two files of
// one name therefore meet, the first one copied stays, and the other is given back as a failure
// with its target and reason.
TEST_F(Area, TheFetchIsFlatNeverOverwritesAndTellsEachFileItsReason) {
    const fs::path s = base / "src";
    write(s / "a.txt", "top");
    write(s / "sub" / "a.txt", "sub");
    write(s / "b.txt", "b");
    ASSERT_EQ(makeAssignmentFolders(rv::Dec(9)), 0);
    const std::string area = fileArea(rv::Dec(9));
    std::vector<FetchFailure> f = fetchFiles(s.string(), area);
    // The sub-folder's a.txt comes first in descending order; the top one then meets it.
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].target, area + "A.TXT");
    EXPECT_EQ(f[0].reason, "finnes fra før");
    EXPECT_EQ(read(base / "root" / "9" / "files" / "A.TXT"), "sub");
    EXPECT_EQ(read(base / "root" / "9" / "files" / "B.TXT"), "b");
    // Again: one message per file, nothing changed.
    f = fetchFiles(s.string(), area);
    // All three source files, a.txt, sub/a.txt and b.txt, now find their target in place, and the
    // two that share A.TXT are told separately.
    EXPECT_EQ(f.size(), 3u);
    // A file that cannot be copied gives its own reason; the others are still tried.
    write(s / "c.txt");
    // This copy fails for each file it is given, yet just c.txt gets that far: the other three are
    // refused earlier because their targets exist.
    setTreeFileCopy([](const std::string&, rv::storage::NewFile&) { return EIO; });
    f = fetchFiles(s.string(), area);
    setTreeFileCopy(nullptr);
    ASSERT_EQ(f.size(), 4u);
    std::vector<std::string> reasons;
    for (const FetchFailure& x : f) reasons.push_back(x.target.substr(area.size()) + " " + x.reason);
    // The failures keep the order of the fetch, descending by source path: sub's a.txt, c.txt,
    // b.txt, then the top a.txt.
    EXPECT_EQ(reasons, (std::vector<std::string>{"A.TXT finnes fra før", "C.TXT " + rv::norwegianReason(EIO), "B.TXT finnes fra før",
                                                  "A.TXT finnes fra før"}));
}

// copyWithEntry makes the file, a journal entry and a link from the entry to the file. The test
// follows all three, then a refused copy, the numbering of entries and the removal of links.
TEST_F(Area, TheCopyOfAFileWritesItsEntryAndLinkAfterTheCopy) {
    ASSERT_EQ(makeAssignmentFolders(rv::Dec(1010)), 0);
    const fs::path area = base / "root" / "1010" / "files";
    write(area / "REPORT.DOC", "report");
    ::chmod((area / "REPORT.DOC").c_str(), 0444);
    const std::string source = fileArea(rv::Dec(1010)) + "REPORT.DOC";
    const std::string target = fileArea(rv::Dec(1010)) + "KOPI AV REPORT.DOC";
    FileCopy made = copyWithEntry(source, target, "KOPI AV REPORT.DOC", "KOPI AV REPORT.DOC", 7, rv::Dec(1010), "Til styret   ");
    ASSERT_EQ(made.result, FileCopy::Done);
    EXPECT_EQ(made.entry, rv::Dec(1));  // the first entry of an empty journal
    EXPECT_EQ(read(area / "KOPI AV REPORT.DOC"), "report");
    struct stat st {};
    ASSERT_EQ(::stat((area / "KOPI AV REPORT.DOC").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);  // the copy of a protected file is not protected
    // storedRecord finds the entry with ID 1 and leaves it in the JOU buffer, which the next
    // expectations read. It has to come before them.
    EXPECT_TRUE(rvframe::testing::storedRecord(Journal, Journal_Record::JOU_ID_Key, [] { JOU.ID = 1; }));
    EXPECT_EQ(JOU.EMNE.clip(), "KOPI AV REPORT.DOC");
    EXPECT_EQ(JOU.OPPDRAGNR, rv::Dec(1010));
    // The note was given with trailing blanks and is stored without them.
    EXPECT_EQ(Journal_Record::Notat.text(), "Til styret");
    const auto links = rvframe::testing::records<std::string>(JouFil, JouFil_Record::JFI_ID_Key, [] {
        return JFI.FIL.clip() + "/" + rv::Dec(JFI.JOU_ID).toString();
    });
    EXPECT_EQ(links, std::vector<std::string>{"KOPI AV REPORT.DOC/1"});
    // An existing target is refused, and nothing is written.
    made = copyWithEntry(source, fileArea(rv::Dec(1010)) + "kopi av report.doc", "x", "x", 7, rv::Dec(1010), "");
    // The target differs from the existing copy just in letter case and still counts as taken. The
    // next copy gets entry 2, so this refusal used up no number.
    EXPECT_EQ(made.result, FileCopy::Exists);
    // The next entry takes the highest + 1.
    made = copyWithEntry(source, fileArea(rv::Dec(1010)) + "ANNEN.DOC", "ANNEN.DOC", "ANNEN.DOC", 7, rv::Dec(1010), "");
    EXPECT_EQ(made.entry, rv::Dec(2));
    // The links of one file go with it, compared ignoring case; the other stays.
    EXPECT_EQ(deleteLinks(rv::Dec(1010), "kopi av report.doc"), 0);
    // Without a path as third argument deleteLinks is asked for the rows alone; 0 means success.
    EXPECT_EQ(rvframe::testing::records<std::string>(JouFil, JouFil_Record::JFI_ID_Key, [] { return JFI.FIL.clip(); }),
              std::vector<std::string>{"ANNEN.DOC"});
}

// ---- under SIGKILL: each write killed at every fault point, in a process of its own; after the
// next start its files and rows agree (all or nothing), and done again it is done once ----

// Each arrival of each point, in order.
std::vector<std::pair<const char*, int>> arrivals(std::initializer_list<std::pair<const char*, int>> points) {
    // Hits count from 1: {"newfile.note", 2} becomes (newfile.note, 1) and (newfile.note, 2), so a
    // point that is passed once per file is tried at each file.
    std::vector<std::pair<const char*, int>> out;
    for (const auto& [point, hits] : points)
        for (int hit = 1; hit <= hits; ++hit) out.push_back({point, hit});
    return out;
}

// The regular files below a folder, relative to it, sorted.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> out;
    // With an error code a folder that does not exist gives an empty list instead of an exception,
    // which is what a kill before the first folder is made calls for.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// The table is held in use for as long as its records are counted.
int count(const rv::storage::TableRef& table) {
    rvint::TableUse use{table};
    return table.table().records();
}

// A registration copies a tree and adds one folder record. Wherever the process dies, the next
// start must leave either the record with both copies or no record and no file.
TEST_F(Area, ARegistrationKilledAnywhereLeavesItsRecordWithEveryCopyOrNoCopy) {
    const fs::path s = base / "src";
    // Large enough that a copy cut short would show when the contents are compared.
    const std::string big(200000, 'a');
    write(s / "A.doc", big);
    write(s / "sub" / "B.doc", "b");
    const FolderValues values{7, rv::Dec(5), 12, 80000, "Bilag", ""};
    // Collects the folder path of each record, which tells both how many registrations there are
    // and where their files lie.
    auto registered = [&] {
        std::vector<std::string> folders;
        rvframe::testing::eachRecord(DIRDOC, DIRDOC_Record::DDO_RefNrKey, [&] { folders.push_back(DDO.MAPPE.clip()); });
        return folders;
    };
    // The tree has two files, so the points of the file copy are reached twice, while the commit
    // of the registration comes once. That makes twelve kills.
    for (const auto& [point, hit] : arrivals({{"newfile.note", 2}, {"newfile.make", 2}, {"newfile.write", 2}, {"newfile.sync", 2},
                                              {"newfile.confirm", 2}, {"folders.commit", 1}, {"storage.committed", 1}})) {
        SCOPED_TRACE(std::string(point) + " #" + std::to_string(hit));
        // Files and records of the round before must go, or they would be counted as this round's.
        fs::remove_all(base / "root" / "5");
        { rvint::TableUse use{DIRDOC}; DIRDOC.table().empty(); }
        // The claim is made inside the killed child as well, so an empty numbered folder may stay
        // behind. The check below counts files, not folders.
        EXPECT_TRUE(rvint::testing::killedAt(point, hit, [&] { registerFolderCopy(values, claimFolder(rv::Dec(5)), s.string()); }));
        // Recovery belongs to the next start, so the state is judged after it and not straight
        // after the kill.
        rvint::testing::startAgain();
        std::vector<std::string> folders = registered();
        // The commit is the dividing line: a process killed right after it has registered the
        // folder, one killed at an earlier point has not.
        EXPECT_EQ(folders.size(), std::string(point) == "storage.committed" ? 1u : 0u);
        if (folders.empty()) {
            EXPECT_TRUE(filesBelow(base / "root" / "5").empty()) << "no copy without its record";
            ASSERT_TRUE(registerFolderCopy(values, claimFolder(rv::Dec(5)), s.string()).registered());
            folders = registered();
        }
        ASSERT_EQ(folders.size(), 1u) << "registered once";
        // The path is taken from the record, since the repeated registration may have claimed
        // another number than the killed one.
        const fs::path d = base / "root" / rv::nativePath(folders[0]);
        EXPECT_EQ(read(d / "A.DOC"), big);
        EXPECT_EQ(read(d / "SUB" / "B.DOC"), "b");
        // Counted over the whole assignment, so a stray file from the killed attempt would show
        // even in another numbered folder.
        std::vector<std::string> all = filesBelow(base / "root" / "5");
        EXPECT_EQ(all.size(), 2u) << "every copy is the record's";
        rvint::testing::expectSoundDatabase();
    }
}

// The same rule for one file with its journal entry and link: after recovery there are either all
// three or none of them. One file means each point is reached once.
TEST_F(Area, ACopyWithItsEntryKilledAnywhereLeavesAllOfItOrNone) {
    ASSERT_EQ(makeAssignmentFolders(rv::Dec(1010)), 0);
    const fs::path area = base / "root" / "1010" / "files";
    const std::string big(200000, 'r');
    write(area / "REPORT.DOC", big);
    const std::string source = fileArea(rv::Dec(1010)) + "REPORT.DOC", target = fileArea(rv::Dec(1010)) + "KOPI.DOC";
    auto copy = [&] { return copyWithEntry(source, target, "KOPI.DOC", "KOPI.DOC", 7, rv::Dec(1010), "").result; };
    for (const auto& [point, hit] : arrivals({{"newfile.note", 1}, {"newfile.make", 1}, {"newfile.write", 1}, {"newfile.sync", 1},
                                              {"newfile.confirm", 1}, {"folders.commit", 1}, {"storage.committed", 1}})) {
        SCOPED_TRACE(point);
        fs::remove(area / "KOPI.DOC");
        {
            // Both tables are emptied along with the file, so that a count of 1 can only come from
            // this round.
            rvint::TableUse use{Journal, JouFil};
            Journal.table().empty();
            JouFil.table().empty();
        }
        EXPECT_TRUE(rvint::testing::killedAt(point, hit, copy));
        rvint::testing::startAgain();
        const bool done = fs::exists(area / "KOPI.DOC");
        EXPECT_EQ(done, std::string(point) == "storage.committed");
        EXPECT_EQ(count(Journal), done ? 1 : 0);
        EXPECT_EQ(count(JouFil), done ? 1 : 0);
        if (!done) {
            // Repeating is done just after a kill that left nothing; a target already in place
            // would be answered with Exists.
            EXPECT_EQ(copy(), FileCopy::Done);
        }
        EXPECT_EQ(read(area / "KOPI.DOC"), big);
        EXPECT_EQ(count(Journal), 1);
        EXPECT_EQ(count(JouFil), 1);
        // The area holds exactly the source and its copy, so no partly written file is left under
        // another name.
        EXPECT_EQ(filesBelow(area), (std::vector<std::string>{"KOPI.DOC", "REPORT.DOC"}));
        rvint::testing::expectSoundDatabase();
    }
}

// With a file path, deleteLinks removes the file as well as its rows. A file cannot be rolled
// back, so from the commit on the removal has to stand, even when the process dies before it has
// ended.
TEST_F(Area, ARemovalWithItsLinksKilledAnywhereLeavesBothOrNeither) {
    ASSERT_EQ(makeAssignmentFolders(rv::Dec(1010)), 0);
    const fs::path area = base / "root" / "1010" / "files";
    const std::string file = (area / "REPORT.DOC").string();
    auto remove = [&] { return deleteLinks(rv::Dec(1010), "report.doc", file); };
    for (const auto& [point, hit] : arrivals({{"steps.row", 1}, {"folders.commit", 1}, {"storage.committed", 1}, {"steps.remove", 1},
                                              {"export.carried", 1}})) {
        SCOPED_TRACE(point);
        write(area / "REPORT.DOC", "report");
        write(area / "ANNEN.DOC", "annen");
        {
            rvint::TableUse use{JouFil};
            JouFil.table().empty();
        }
        // Two links to the file and one to its neighbour: three rows if the removal never
        // happened, one if it did.
        for (const char* link : {"REPORT.DOC", "REPORT.DOC", "ANNEN.DOC"}) ASSERT_EQ(addLink(rv::Dec(1010), link, rv::Dec(1)), 0);
        EXPECT_TRUE(rvint::testing::killedAt(point, hit, remove));
        rvint::testing::startAgain();
        const bool done = !fs::exists(file);
        // At steps.row and folders.commit the removal is not yet committed, so file and links
        // stay. At the other three points both must be gone after the next start.
        EXPECT_EQ(done, std::string(point) != "steps.row" && std::string(point) != "folders.commit");
        EXPECT_EQ(count(JouFil), done ? 1 : 3);
        if (!done) {
            EXPECT_EQ(remove(), 0);
        }
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(read(area / "ANNEN.DOC"), "annen");
        EXPECT_EQ(count(JouFil), 1) << "the other file's link stays";
        rvint::testing::expectSoundDatabase();
    }
}

// Unlike a registration, a fetch commits each file by itself, which is why storage.committed is
// reached twice. A kill may leave one file fetched and the other not, but never half a file.
TEST_F(Area, AFetchKilledAnywhereLeavesEachFileWholeOrGone) {
    const fs::path s = base / "src";
    const std::string big(200000, 'f');
    write(s / "a.txt", big);
    write(s / "b.txt", "b");
    ASSERT_EQ(makeAssignmentFolders(rv::Dec(9)), 0);
    const std::string area = fileArea(rv::Dec(9));
    const fs::path folder = base / "root" / "9" / "files";
    for (const auto& [point, hit] : arrivals({{"newfile.note", 2}, {"newfile.make", 2}, {"newfile.write", 2}, {"newfile.sync", 2},
                                              {"newfile.confirm", 2}, {"storage.committed", 2}})) {
        SCOPED_TRACE(std::string(point) + " #" + std::to_string(hit));
        fs::remove_all(folder);
        fs::create_directories(folder);
        EXPECT_TRUE(rvint::testing::killedAt(point, hit, [&] { fetchFiles(s.string(), area); }));
        rvint::testing::startAgain();
        const std::vector<std::string> before = filesBelow(folder);
        // Whatever is there after recovery must be complete; which files are there depends on the
        // point.
        for (const std::string& f : before) EXPECT_EQ(read(folder / f), f == "A.TXT" ? big : "b") << f;
        const std::vector<FetchFailure> again = fetchFiles(s.string(), area);
        // A file that is already in place is answered as a failure. If B.TXT survived the kill,
        // the repeat gives one failure and fetches A.TXT.
        EXPECT_EQ(again.size(), before.size()) << "what was fetched is there already";
        EXPECT_EQ(filesBelow(folder), (std::vector<std::string>{"A.TXT", "B.TXT"}));
        EXPECT_EQ(read(folder / "A.TXT"), big);
        EXPECT_EQ(read(folder / "B.TXT"), "b");
        rvint::testing::expectSoundDatabase();
    }
}

}  // namespace
}  // namespace rvfolders
