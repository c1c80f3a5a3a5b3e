/*
 * Runs the folder listing and the rename window against real files in a temporary data folder. The
 * listing tests compare the shared queue GLO.DirList, flattened to sorted strings, with what was
 * put on disk. The rename tests let a robot type and press in the window, then look at both the
 * messages and the files. The last test calls the disk function for renaming directly, with a
 * second process creating the target first.
 */
#include "core/lookups/files.h"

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

#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/disk.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"

namespace rvlookup {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rv::ui::Robot;

// Missing parent folders are made too, so a test can name a nested file directly; a file already
// there is overwritten.
void write(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}
// A missing file reads as an empty string, so a match with known text also proves that the file
// exists.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue and the read-only flag are global and outlive a test, and listings append to
        // the queue, so both are reset here.
        GLO.DirList.clear();
        GLO.ReadOnly = 0;
        root = fs::path(folder.path()) / "Data";
        fs::create_directories(root);
    }
    // The queue's entries, sorted: full name | name | folder.
    static std::vector<std::string> listed() {
        std::vector<std::string> out;
        // Entries count from 1, and get loads each one into `entry` until it fails past the last.
        for (int i = 1; GLO.DirList.get(i); ++i)
            out.push_back(GLO.DirList.entry.FULLNAME.clip() + "|" + GLO.DirList.entry.FILENAME.clip() + "|" +
                          GLO.DirList.entry.SUBDIR.clip());
        // The order in which a folder gives its files is not fixed, so the lists are sorted before
        // they are compared.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string up(const std::string& s) const { return rv::upperText(s); }
    rv::storage::testing::DataFolder folder;
    fs::path root;
};

TEST_F(Files, TheListingEndsOnALinkLoopListsEachFileOnceAndSkipsReadOnlyAndHiddenOnes) {
    write(root / "a.txt");
    write(root / "Sub" / "b.txt");
    write(root / "ro.txt");
    // Without write permission for its owner the file counts as read-only and must be missing from
    // the queue.
    fs::permissions(root / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    write(root / ".skjult");
    write(root / ".mappe" / "c.txt");  // a hidden folder is not descended into
    // A listing that followed this link would meet a.txt again under Sub and could go on without
    // end.
    fs::create_directory_symlink(root, root / "Sub" / "loop");  // back up to the start: a loop
    fs::create_symlink(root / "a.txt", root / "lenke.txt");
    const std::string start = root.string();
    DIR_FILES(start);
    const std::string R = up(start);
    // Names are joined with a backslash and put in capitals, whatever the start folder looks like:
    // /tmp/x/Data gives /TMP/X/DATA\A.TXT. The link lenke.txt is not listed, so a.txt appears only
    // under its own name.
    EXPECT_EQ(listed(), (std::vector<std::string>{R + "\\A.TXT|A.TXT|" + R, R + "\\SUB\\B.TXT|B.TXT|" + R + "\\SUB"}));

    // Appended, never emptied first; a trailing backslash gives two in a row.
    DIR_FILES(start + "\\");
    const auto both = listed();
    // The two entries of the first call are still there and the second call adds two more, now
    // with a doubled backslash after the start folder.
    EXPECT_EQ(both.size(), 4u);
    EXPECT_EQ(std::count(both.begin(), both.end(), R + "\\A.TXT|A.TXT|" + R), 1);
    EXPECT_EQ(std::count(both.begin(), both.end(), R + "\\\\A.TXT|A.TXT|" + R + "\\"), 1);

    // A missing folder adds nothing; a stop after the first entry keeps what was found.
    GLO.DirList.clear();
    DIR_FILES(start + "\\finnes-ikke");
    EXPECT_TRUE(listed().empty());
    write(root / "flat" / "z1.txt");
    write(root / "flat" / "z2.txt");
    int asked = 0;
    // The stop function answers no the first time and yes from the second on. Which of the two
    // files is found first depends on the disk, so only the count is checked.
    DIR_FILES(start + "\\flat", [&] { return ++asked > 1; });
    EXPECT_EQ(listed().size(), 1u);
}

// Names as on disk: the queue's entries keep their letter case; the caller's own list also gives
// read-only files and, for one level, leaves the sub-folders out; a folder that cannot be read
// gives no list at all.
TEST_F(Files, NamesAsOnDiskKeepTheirCaseAndTheOwnListCanStayOnOneLevel) {
    write(root / "Brev.Docx");
    write(root / "Sub" / "MiX.pdf");
    write(root / "ro.txt");
    fs::permissions(root / "ro.txt", fs::perms::owner_read);
    const std::string start = root.string();
    // The empty second argument means no stop function; only the spelling of the names differs
    // from the calls above.
    DIR_FILES(start, {}, FileNames::AsOnDisk);
    EXPECT_EQ(listed(), (std::vector<std::string>{start + "\\Brev.Docx|Brev.Docx|" + start,
                                                  start + "\\Sub\\MiX.pdf|MiX.pdf|" + start + "\\Sub"}));
    std::vector<std::string> own;
    for (const ListedFile& f : listFiles(start, false).value()) own.push_back(f.name);
    std::sort(own.begin(), own.end());
    EXPECT_EQ(own, (std::vector<std::string>{"Brev.Docx", "ro.txt"}));
    // With sub-folders the list holds Brev.Docx, ro.txt and MiX.pdf.
    EXPECT_EQ(listFiles(start, true).value().size(), 3u);
    EXPECT_FALSE(listFiles(start + "\\finnes-ikke", true).has_value());
}

// The rename window, driven as a user does.
class Rename : public Files {
protected:
    // The path is copied into the lambda, so the window does not depend on this function's
    // arguments still being there.
    void open(const fs::path& file) {
        const std::string p = file.string();
        robot.start([p] { FILERENAMEWIN(p); });
    }
    Robot robot;
};

TEST_F(Rename, TheNewNameKeepsTheFolderAndExtensionAndBadNamesAreRefused) {
    const fs::path brev = root / "Brev.doc";
    write(brev, "brevet");
    write(root / "Annet.doc", "annet");
    struct Case {
        std::string name, text;
    };
    // A refusal leaves the window open with focus back in the field, so all cases run in the same
    // window. The file's own present name, Brev, is refused as taken like any other.
    const Case refused[] = {
        {"", " Navn må angis."},
        {"../Brev", " Filnavnet kan ikke inneholde \\, / eller .."},
        {"..", " Filnavnet kan ikke inneholde \\, / eller .."},
        {"under/mappe", " Filnavnet kan ikke inneholde \\, / eller .."},
        {"under\\mappe", " Filnavnet kan ikke inneholde \\, / eller .."},
        {std::string(250, 'n'), " Filnavnet er for langt."},
        {"Annet", " Filnavn finnes fra før. Angi annet filnavn."},
        {"Brev", " Filnavn finnes fra før. Angi annet filnavn."},
        {"ANNET", " Filnavn finnes fra før. Angi annet filnavn."},  // names are found without regard to case
    };
    open(brev);
    auto w = robot.window("Endre filnavn");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.shown("Endre filnavn til:"), "Brev");
    for (const Case& c : refused) {
        w.type("Endre filnavn til:", c.name).press("&OK");
        auto m = robot.nextMessage();
        ASSERT_TRUE(m.ok()) << c.name;
        EXPECT_EQ(m.text(), c.text) << c.name;
        EXPECT_EQ(m.caption(), "MELDING");
        m.answer(rv::ui::button::Ok);
        ASSERT_TRUE(robot.settle());
        EXPECT_EQ(robot.openWindows(), std::vector<std::string>{"Endre filnavn"}) << c.name;
        EXPECT_EQ(w.get()->focus(), w.find("Endre filnavn til:"));
    }
    EXPECT_EQ(read(root / "Annet.doc"), "annet");
    EXPECT_TRUE(fs::exists(brev));
    // This is where "../Brev" would have put the file, one level above root.
    EXPECT_FALSE(fs::exists(folder.path() + "/Brev.doc"));

    w.type("Endre filnavn til:", "Notat").press("&OK");
    ASSERT_TRUE(robot.settle());
    EXPECT_TRUE(robot.openWindows().empty());
    EXPECT_FALSE(fs::exists(brev));
    // Only "Notat" was typed, so the .doc comes from the old name, and the text shows that it is
    // the same file.
    EXPECT_EQ(read(root / "Notat.doc"), "brevet");
}

TEST_F(Rename, AFileWithoutExtensionKeepsNoneAndAReadOnlyUserNeverSeesTheWindow) {
    write(root / "LESMEG", "tekst");
    open(root / "LESMEG");
    robot.window("Endre filnavn").type("Endre filnavn til:", "Les").press("&OK");
    ASSERT_TRUE(robot.settle());
    EXPECT_EQ(read(root / "Les"), "tekst");

    // The flag is set after the first rename, which needs a user who may write. From here a
    // message must come instead of the window.
    GLO.ReadOnly = 1;
    open(root / "Les");
    auto m = robot.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(rv::ui::button::Ok);
    ASSERT_TRUE(robot.settle());
    EXPECT_TRUE(robot.openWindows().empty());
    EXPECT_TRUE(fs::exists(root / "Les"));
}

// The rename and the test for a free name are one step: a file another process makes under the new
// name just before the rename is never replaced.
TEST_F(Files, TheRenameNeverReplacesAFileAnotherProcessMadeJustBefore) {
    const fs::path from = root / "Brev.doc", to = root / "Notat.doc";
    write(from, "mitt");
    const pid_t child = ::fork();
    if (child == 0) {
        // The stream is a temporary that closes at the end of this statement. That matters because
        // _exit runs no destructors, so text still buffered would be lost.
        std::ofstream(to) << "den andres";
        ::_exit(0);
    }
    int status = 0;
    // Waiting for the child makes sure the other file is complete before the rename is tried, so
    // the outcome does not depend on timing.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The result is an errno value. Both files must keep their own text after the refusal.
    EXPECT_EQ(rv::disk::renameWithoutReplacing(from.string(), to.string()), EEXIST);
    EXPECT_EQ(read(to), "den andres");
    EXPECT_EQ(read(from), "mitt");
    // The same source goes through to a free name, which shows that only the existing target
    // caused the refusal.
    EXPECT_EQ(rv::disk::renameWithoutReplacing(from.string(), (root / "Fritt.doc").string()), 0);
    EXPECT_EQ(read(root / "Fritt.doc"), "mitt");
}

}  // namespace
}  // namespace rvlookup
