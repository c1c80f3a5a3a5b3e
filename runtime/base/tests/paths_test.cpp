/*
 * Checks the path helpers: finding names on disk regardless of case, splitting and joining paths,
 * creating folders and files with fixed modes, and turning wanted names into usable ones. Most
 * tests run a table of cases through one function, and those that touch the disk do so inside a
 * TempFolder. Small scope objects change the environment, working folder or umask and put them
 * back, because all three are shared by the whole process. Some tables depend on their order,
 * since a case may build on files made by an earlier one.
 */
#include "runtime/base/paths.h"

#include "runtime/base/errors.h"
#include "runtime/base/tests/scoped_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

namespace fs = std::filesystem;

namespace {

// Owns a uniquely named folder and deletes it with its contents when destroyed. Objects that enter
// the folder must be declared after it, so that they leave before it is removed.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path_ = (fs::temp_directory_path() / ("rv-paths-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::random_device{}()) + "-" +
                                              std::to_string(++counter)))
                    .string();
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    // Plain text joining leaves backslashes, doubled separators and a trailing slash in the name
    // as written, which the nativePath cases need in both input and expected value.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets a variable for one scope, or unsets it when given no value, then restores the earlier
// state, including not set at all. Only the pointer to the name is kept, so the name must outlive
// the object, as a literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The text is copied before setenv or unsetenv can invalidate it.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ScopedWorkingFolder {
public:
    // The old folder is read in the initialiser, before the body changes it.
    explicit ScopedWorkingFolder(const std::string& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~ScopedWorkingFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

// Creates the file with one byte, or cuts an existing one down to that byte.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

mode_t modeOf(const std::string& path) {
    // Zeroed so that a failed stat yields mode 0, which none of the tests expects, instead of a
    // random value.
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Keeps the set-user-id, set-group-id and sticky bits beside the permissions; the 02770 case
    // below depends on that.
    return st.st_mode & 07777;
}

}  // namespace

// Expects each existing part of a path to come back in its spelling on disk, while parts that do
// not exist stay as written, with backslashes turned into slashes.
TEST(PathsTest, NativePathFindsTheRealSpelling) {
    TempFolder root;
    fs::create_directories(root / "Data/Sub Mappe");
    fs::create_directories(root / "Æbler");
    // These two differ only in case, so the test needs a file system that tells them apart.
    fs::create_directories(root / "Dup");
    fs::create_directories(root / "DUP");
    touch(root / "Data/Kunde.DAT");
    touch(root / "Æbler/Øst.txt");
    touch(root / "B\xF8.txt");  // named in Windows-1252
    touch(root / "Šarm.txt");

    struct Case {
        const char* written;
        const char* expected;
    };
    // For "data\KUNDE.dat" the folder is found as "Data" and the file as "Kunde.DAT". For "dup"
    // neither folder matches exactly, and "DUP" wins because the byte of "U" is lower than that of
    // "u". The name "bØ.TXT" in UTF-8 finds a file whose name holds the single byte F8.
    const Case cases[] = {
        {"Data/Kunde.DAT", "Data/Kunde.DAT"},
        {"data\\KUNDE.dat", "Data/Kunde.DAT"},
        {"DATA\\sub mappe\\", "Data/Sub Mappe/"},
        {"data/NY.dat", "Data/NY.dat"},                        // a file about to be created
        {"data/Missing/KUNDE.dat", "Data/Missing/KUNDE.dat"},  // nothing below a missing folder
        {"æBLER/øST.TXT", "Æbler/Øst.txt"},
        {"bØ.TXT", "B\xF8.txt"},
        {"šARM.txt", "Šarm.txt"},
        {"Data/./kunde.dat", "Data/./Kunde.DAT"},
        {"data/../DATA/kunde.dat", "Data/../Data/Kunde.DAT"},
        {"data//kunde.dat", "Data//Kunde.DAT"},
        {"Dup", "Dup"},  // the exact spelling wins
        {"dup", "DUP"},  // else the first in byte order
    };
    // Runs every case twice, below the absolute root and relative to the working folder, so the
    // lookup has to work from both starting points.
    for (const Case& c : cases) {
        EXPECT_EQ(rv::nativePath(root / c.written), root / c.expected) << c.written;
        ScopedWorkingFolder inRoot(root.path());
        EXPECT_EQ(rv::nativePath(c.written), c.expected) << "relative: " << c.written;
    }
    EXPECT_EQ(rv::nativePath(""), "");
}

// Folding goes letter by letter, so "ß" does not match the two letters "SS". "Ÿ" and "ÿ" lie far
// apart in Unicode, and "×" and "÷" lie exactly as far apart as real pairs such as "Æ" and "æ"; a
// plain offset of 32 would get both wrong.
TEST(PathsTest, CaseFolding) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"RVBruker.INI", "rvbruker.ini", true},
        {"ÆØÅ", "æøå", true},
        {"ÀÉÎÕÜÝÞ", "àéîõüýþ", true},
        {"ŠŒŽŸ", "šœžÿ", true},
        {"\xC6", "æ", true},  // a Windows-1252 byte is read as its letter
        {"×", "÷", false},    // U+00D7 and U+00F7 are not letters
        {"ß", "SS", false},
        {"a", "b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rv::sameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(PathsTest, JoinPathAndFolderOf) {
    struct Join {
        const char* folder;
        const char* name;
        const char* expected;
    };
    // A slash is added only if the folder does not already end in a separator of either kind. An
    // empty part adds nothing, and an absolute name replaces the folder.
    const Join joins[] = {
        {"a", "b", "a/b"},      {"a/", "b", "a/b"},   {"a\\", "b", "a\\b"},
        {"", "b", "b"},         {"a", "", "a"},       {"a", "/abs", "/abs"},
        {"/", "etc", "/etc"},
    };
    for (const Join& j : joins) EXPECT_EQ(rv::joinPath(j.folder, j.name), j.expected) << j.folder << " + " << j.name;
    // The folder's own separator: a Windows name stays one, a path on disk stays one.
    const Join alike[] = {
        {"F:\\DATA", "12", "F:\\DATA\\12"},     {"F:\\DATA\\", "12", "F:\\DATA\\12"},
        {"/srv/brukerdata/", "12", "/srv/brukerdata/12"}, {"/srv/brukerdata", "12", "/srv/brukerdata/12"},
        {"brukerdata//", "7", "brukerdata/7"},       {"brukerdata", "7", "brukerdata\\7"},
        {"/srv/brukerdata\\", "12", "/srv/brukerdata/12"}, {"F:\\DATA/", "12", "F:\\DATA\\12"},
        {"brukerdata\\", "7", "brukerdata\\7"},
        {"/", "etc", "/etc"},                        {"a", "", "a"},
        {"", "b", "b"},
    };
    // In these cases the first separator in the folder decides, and separators at its end are
    // replaced by that one: "F:\DATA/" with "12" gives "F:\DATA\12", and "brukerdata//" with "7"
    // gives "brukerdata/7". A folder without a separator gets a backslash.
    for (const Join& j : alike)
        EXPECT_EQ(rv::joinPath(j.folder, j.name, rv::JoinSeparator::AsFolder), j.expected) << j.folder << " + " << j.name;

    struct Folder {
        const char* path;
        const char* expected;
    };
    // The separator before the last name is dropped, doubled ones included, except for the root,
    // which stays "/". In "a/b/" the last name is empty, so the folder is "a/b".
    const Folder folders[] = {
        {"a/b/c.ini", "a/b"}, {"a\\b", "a"}, {"c.ini", ""}, {"/c.ini", "/"}, {"a//c", "a"}, {"a/b/", "a/b"},
    };
    for (const Folder& f : folders) EXPECT_EQ(rv::folderOf(f.path), f.expected) << f.path;
    // Reuses the struct for the other half of the split: here expected holds the name, which is
    // empty after a trailing separator.
    const Folder names[] = {
        {"a/b/c.ini", "c.ini"}, {"C:\\Dok\\Brev.doc", "Brev.doc"}, {"c.ini", "c.ini"}, {"/c.ini", "c.ini"}, {"a/b/", ""},
    };
    for (const Folder& f : names) EXPECT_EQ(rv::nameOf(f.path), f.expected) << f.path;

    EXPECT_TRUE(rv::hasFolder("a/b"));
    EXPECT_TRUE(rv::hasFolder("a\\b"));
    EXPECT_FALSE(rv::hasFolder("RVBruker.ini"));
}

TEST(PathsTest, WindowsFolderFollowsTheEnvironmentAndIsCreatedPrivate) {
    TempFolder root;
    struct Case {
        std::optional<std::string> windir, xdg, home;
        std::string expected;
    };
    // REVIKON_WINDIR wins, then XDG_CONFIG_HOME, then HOME. An empty value counts as not set, a
    // relative XDG_CONFIG_HOME is ignored, and a trailing slash is dropped. The last case uses
    // "home2" because the case before it has already created the folder under "home".
    const Case cases[] = {
        {root / "win/nested", root / "xdg", root / "home", root / "win/nested"},
        {root / "trailing/", std::nullopt, root / "home", root / "trailing"},
        {"", root / "xdg", root / "home", root / "xdg/revikon"},
        {std::nullopt, "relative", root / "home", root / "home/.config/revikon"},
        {std::nullopt, std::nullopt, root / "home2", root / "home2/.config/revikon"},
    };
    // The variables change from round to round, so windowsFolder has to read them on each call; a
    // remembered answer would fail the second case.
    for (const Case& c : cases) {
        ScopedEnv windir("REVIKON_WINDIR", c.windir);
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(rv::windowsFolder(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
        EXPECT_EQ(modeOf(c.expected), 0700u) << c.expected;
    }
    // An existing folder open to others is narrowed to its owner; one already private stays.
    for (const unsigned found : {0755u, 0777u, 0700u}) {
        // Creates the folder in the first round only; afterwards the next line just gives it the
        // mode to be tested.
        fs::create_directories(root / "open");
        fs::permissions(root / "open", fs::perms(found));
        ScopedEnv windir("REVIKON_WINDIR", root / "open");
        EXPECT_EQ(rv::windowsFolder(), root / "open");
        EXPECT_EQ(modeOf(root / "open"), 0700u) << std::oct << found;
    }
}

// The modes asked for, whatever the umask: a folder made gets exactly its mode, an existing one
// loses what lies outside it (and keeps its set-group-id bit).
TEST(PathsTest, FoldersGetTheirModesWhateverTheUmaskAndExistingOnesAreNarrowed) {
    TempFolder root;
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        rv::testing::ScopedUmask scoped(mask);
        // The mask in decimal, so 022 gives "office18" and 077 gives "office63". Separate names
        // make sure each round creates new folders and does not narrow old ones.
        const std::string tag = std::to_string(mask);
        // Under umask 077 a plain mkdir with 0770 would end as 0700, so the mode has to be applied
        // after the folder is made.
        ASSERT_TRUE(rv::makeFolder(root / ("office" + tag), rv::kOfficeFolderMode));
        EXPECT_EQ(modeOf(root / ("office" + tag)), 0770u) << "umask " << std::oct << mask;
        ASSERT_TRUE(rv::makeFolder(root / ("own" + tag), rv::kPrivateFolderMode));
        EXPECT_EQ(modeOf(root / ("own" + tag)), 0700u) << "umask " << std::oct << mask;
    }
    // The expected mode is the found one limited to the asked bits: 0755 and 0770 share 0750. With
    // 02775 the permissions shrink to 0770 while the set-group-id bit survives.
    const struct Case {
        unsigned found, asked, expected;
    } cases[] = {
        {0755, rv::kPrivateFolderMode, 0700}, {0777, rv::kOfficeFolderMode, 0770}, {0755, rv::kOfficeFolderMode, 0750},
        {0750, rv::kOfficeFolderMode, 0750},  // narrowed, never widened
        {02775, rv::kOfficeFolderMode, 02770},
    };
    for (const Case& c : cases) {
        // Does nothing after the first round; the chmod that follows undoes the narrowing left by
        // the previous case.
        fs::create_directories(root / "existing");
        ::chmod((root / "existing").c_str(), c.found);
        ASSERT_TRUE(rv::makeFolder(root / "existing", c.asked));
        EXPECT_EQ(modeOf(root / "existing"), c.expected) << std::oct << c.found << " asked " << c.asked;
    }
    // Files: set exactly, or limited.
    touch(root / "file");
    ::chmod((root / "file").c_str(), 0644);
    // Limiting only removes bits, so 0644 becomes 0640 and the group gains no write access.
    // setMode below then gives the full 0660.
    rv::limitMode(root / "file", rv::kOfficeFileMode);
    EXPECT_EQ(modeOf(root / "file"), 0640u);
    rv::setMode(root / "file", rv::kOfficeFileMode);
    EXPECT_EQ(modeOf(root / "file"), 0660u);
    rv::limitMode(root / "missing", 0700);  // nothing to do, no failure
    // Without a mode the umask decides, as before.
    rv::testing::ScopedUmask scoped(027);
    ASSERT_TRUE(rv::makeFolder(root / "plain"));
    // The usual 0777 less the bits of umask 027 leaves 0750.
    EXPECT_EQ(modeOf(root / "plain"), 0750u);
}

// Both checks ignore case, and fileExists also takes backslashes. Each answers false for the other
// kind of entry, so a folder is not a file.
TEST(PathsTest, FileAndFolderExist) {
    TempFolder root;
    fs::create_directories(root / "Data");
    touch(root / "Data/Kunde.DAT");
    EXPECT_TRUE(rv::fileExists(root / "Data/Kunde.DAT"));
    EXPECT_TRUE(rv::fileExists(root / "DATA\\kunde.dat"));
    EXPECT_FALSE(rv::fileExists(root / "Data"));
    EXPECT_FALSE(rv::fileExists(root / "Data/Ordre.DAT"));
    EXPECT_FALSE(rv::fileExists(""));
    EXPECT_TRUE(rv::folderExists(root / "data"));
    EXPECT_FALSE(rv::folderExists(root / "Data/Kunde.DAT"));
}

TEST(PathsTest, WorkingAndExecutableFolder) {
    TempFolder root;
    {
        ScopedWorkingFolder inRoot(root.path());
        EXPECT_EQ(rv::workingFolder(), fs::canonical(root.path()).string());
    }
    // Holds only while the test program is named rv_base_tests; renaming the build target means
    // changing this line too.
    EXPECT_TRUE(rv::fileExists(rv::joinPath(rv::executableFolder(), "rv_base_tests")));
}

TEST(PathsTest, SystemErrorsMapToRuntimeCodes) {
    struct Case {
        int errnoValue;
        int code;
    };
    const Case cases[] = {
        {ENOENT, rv::err::FileNotFound}, {ENOTDIR, rv::err::PathNotFound},     {EACCES, rv::err::AccessDenied},
        {EROFS, rv::err::AccessDenied},  {EMFILE, rv::err::TooManyOpenFiles}, {ENOSPC, rv::err::FileSystemError},
    };
    for (const Case& c : cases) {
        rv::setSystemError(c.errnoValue, "f.ini");
        EXPECT_EQ(rv::errorCode(), c.code) << c.errnoValue;
        EXPECT_EQ(rv::errorFile(), "f.ini");
    }
    // Depends on ENOSPC being the last case in the table, as the error state keeps the latest
    // failure.
    EXPECT_EQ(rv::fileErrorCode(), ENOSPC);
    EXPECT_FALSE(rv::fileErrorText().empty());
    // The error state outlives the test, so it is emptied for those that follow.
    rv::clearError();
}

// Needed for text such as "ø", which is two bytes in UTF-8; the string constructor with a count
// can only repeat a single byte.
static std::string repeated(std::string_view text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

TEST(PathsTest, SafeFileNameKeepsTheBaseNameOnly) {
    struct Case {
        std::string wanted;
        std::string safe;
    };
    // What follows the last separator of either kind is kept, control characters become "_", and
    // an empty or dots-only rest becomes "_". A long name is cut in the stem so that ".pdf"
    // survives. The literal with \x7f is split in two because the "d" after it would otherwise be
    // read as another hex digit.
    const Case cases[] = {
        {"../../etc/passwd", "passwd"},
        {"a\\b", "b"},
        {"C:\\Users\\x\\rapport.pdf", "rapport.pdf"},
        {"mappe/", "_"},
        {std::string("a\tb\nc\x7f" "d\x01.txt"), "a_b_c_d_.txt"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"../..", "_"},
        {"x.tar.gz", "x.tar.gz"},
        {".profil", ".profil"},
        {"Søknad om tilskudd.DOCX", "Søknad om tilskudd.DOCX"},
        {std::string(300, 'a') + ".pdf", std::string(rv::kMaxSafeNameBytes - 4, 'a') + ".pdf"},
        // never cutting a character: "ø" is two bytes
        {"a" + repeated("ø", 150), "a" + repeated("ø", (rv::kMaxSafeNameBytes - 1) / 2)},
    };
    for (const Case& c : cases) EXPECT_EQ(rv::safeFileName(c.wanted), c.safe) << c.wanted;
}

TEST(PathsTest, ReserveUniqueFileMakesANewFileInsideTheFolderAndNeverReplacesOne) {
    TempFolder tmp;
    // With no umask in the way, a mode that is too open would show in the check below.
    const mode_t oldMask = ::umask(0);  // the mode does not depend on the umask
    struct Case {
        std::string wanted;
        std::string made;
    };
    // The order matters, as each case meets the files made by those before it. The third
    // "x.tar.gz", written with a folder, becomes "x.tar (3).gz". The leading dot of ".profil" does
    // not start an extension, so the number goes at the end. Both ".." and the empty name become
    // "_", so the second gets "_ (2)".
    const Case cases[] = {
        {"../../etc/passwd", "passwd"},
        {"passwd", "passwd (2)"},  // the same name twice: two files
        {"x.tar.gz", "x.tar.gz"},
        {"x.tar.gz", "x.tar (2).gz"},  // the suffix goes before the last extension
        {"dir\\x.tar.gz", "x.tar (3).gz"},
        {".profil", ".profil"},
        {".profil", ".profil (2)"},
        {"..", "_"},
        {"", "_ (2)"},
        {"lagt.txt", "lagt (2).txt"},  // a file already lying there is kept as it is
    };
    { std::ofstream(tmp / "lagt.txt") << "min"; }
    for (const Case& c : cases) {
        const auto path = rv::reserveUniqueFile(tmp.path(), c.wanted);
        ASSERT_TRUE(path) << c.wanted;
        EXPECT_EQ(*path, tmp / c.made) << c.wanted;
        struct stat st {};
        // lstat looks at the entry itself, so a link in place of a regular file would be noticed.
        ASSERT_EQ(::lstat(path->c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(st.st_mode & 07777, rv::kReservedFileMode) << c.wanted;
    }
    ::umask(oldMask);
    std::ifstream in(tmp / "lagt.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "min");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++files;
    // Ten cases and the file laid there beforehand make eleven; a replaced file would lower the
    // count.
    EXPECT_EQ(files, std::size(cases) + 1);  // nothing outside the folder, nothing replaced
    EXPECT_FALSE(fs::exists(tmp / "../etc"));

    // A link under the wanted name is not followed: the next name is taken.
    fs::create_symlink(tmp / "nowhere", tmp / "link.txt");
    EXPECT_EQ(rv::reserveUniqueFile(tmp.path(), "link.txt"), tmp / "link (2).txt");
    EXPECT_FALSE(fs::exists(tmp / "nowhere"));
    // A missing folder: nothing made.
    EXPECT_EQ(rv::reserveUniqueFile(tmp / "missing", "a.txt"), std::nullopt);
    EXPECT_FALSE(fs::exists(tmp / "missing"));
}
