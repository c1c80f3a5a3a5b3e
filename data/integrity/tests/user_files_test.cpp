// The check of a file a user names for an import or an export: each reason, the Windows spelling,
// and that checking makes nothing.

#include "data/integrity/user_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/storage/tests/test_tables.h"

namespace rvint {
namespace {

namespace fs = std::filesystem;

// The working folder a fresh one with "Ut/Linjer.txt" and a pipe "Ut/kanal".
class UserFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ + "/Ut");
        std::ofstream(dir_ + "/Ut/Linjer.txt") << "x\r\n";
        ASSERT_EQ(::mkfifo((dir_ + "/Ut/kanal").c_str(), 0600), 0);
    }
    rv::storage::testing::DataFolder data_;
    const std::string dir_ = data_.path();
};

TEST_F(UserFiles, EachReasonNamesThePath) {
    const std::string d = dir_, file = d + "/Ut/Linjer.txt";
    const struct {
        std::string name;
        FileUse use;
        std::string refusal;
    } cases[] = {
        {"   ", FileUse::Read, "Filnavn er ikke angitt."},
        {"", FileUse::Write, "Filnavn er ikke angitt."},
        {file + "  ", FileUse::Read, ""},
        {file, FileUse::Write, ""},
        {d + "\\UT\\linjer.TXT", FileUse::Read, ""},  // the Windows spelling finds the file on disk
        {d + "/Ut/ny.txt", FileUse::Write, ""},
        {"ut\\linjer.txt", FileUse::Read, ""},  // in the working folder
        {"ny.txt", FileUse::Write, ""},
        {d + "/Ut/ny.txt", FileUse::Read, "Filen finnes ikke: " + d + "/Ut/ny.txt"},
        {d + "/mangler/a/ny.txt", FileUse::Write, "Mappen finnes ikke: " + d + "/mangler/a"},
        {d + "\\mangler\\ny.txt", FileUse::Read, "Mappen finnes ikke: " + d + "/mangler"},
        {file + "/ny.txt", FileUse::Write, "Mappen finnes ikke: " + file},  // a file as the folder
        {d + "/ut", FileUse::Read, "Filnavnet er en mappe, ikke en fil: " + d + "/Ut"},
        {d + "/Ut", FileUse::Write, "Filnavnet er en mappe, ikke en fil: " + d + "/Ut"},
        {d + "/Ut/ny/", FileUse::Write, "Mappen finnes ikke: " + d + "/Ut/ny"},
        {d + "/Ut/kanal", FileUse::Read, "Filen er ikke en vanlig fil: " + d + "/Ut/kanal"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileRefusal(c.name, c.use), c.refusal) << '"' << c.name << '"';
    EXPECT_FALSE(fs::exists(d + "/Ut/ny.txt")) << "checking makes nothing";
    EXPECT_FALSE(fs::exists(d + "/ny.txt"));
    EXPECT_FALSE(fs::exists(d + "/mangler"));
}

// What the permissions refuse; root may read and write anything, so only another user sees it.
TEST_F(UserFiles, PermissionsAreAskedForTheUse) {
    if (::geteuid() == 0) GTEST_SKIP() << "root passes every permission";
    const std::string file = dir_ + "/Ut/Linjer.txt";
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(fileRefusal(file, FileUse::Read), "");
    EXPECT_EQ(fileRefusal(file, FileUse::Write), "Filen kan ikke skrives: " + file);
    {
        // An import reads a file it may not write: opened for reading only.
        const rv::storage::TableDef def =
            rv::storage::TableBuilder("LINJER", "LIN").driver(rv::storage::Driver::Ascii).diskName(file).string("TEKST", 10).build();
        rv::storage::Table lines(def);
        ASSERT_TRUE(openUserFile(lines, FileUse::Read));
        ASSERT_EQ(lines.set(), 0);
        EXPECT_EQ(lines.next(), 0);
        lines.close();
    }
    fs::permissions(file, fs::perms::none);
    EXPECT_EQ(fileRefusal(file, FileUse::Read), "Filen kan ikke leses: " + file);
    fs::permissions(dir_ + "/Ut", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(fileRefusal(dir_ + "/Ut/ny.txt", FileUse::Write), "Filen kan ikke lages i mappen: " + dir_ + "/Ut");
    fs::permissions(dir_ + "/Ut", fs::perms::owner_all);
}

}  // namespace
}  // namespace rvint
