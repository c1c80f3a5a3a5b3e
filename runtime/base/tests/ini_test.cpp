/*
 * Checks reading and changing of INI files down to the exact bytes on disk. Each test gets a new
 * temporary folder and points REVIKON_WINDIR into it, so bare file names never reach a real
 * settings folder. Most tests write a file raw, call the runtime and then compare the returned
 * value, the error code and the bytes. Reading falls back to a default when something is absent,
 * while changing a file reports why it failed. Later tests cover file modes, names in another
 * case, and two processes that write at once.
 */
#include "runtime/base/ini.h"

#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/tests/scoped_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TempFolder {
public:
    // Process id, random number and counter together keep folders apart, both between test
    // programs that run at the same time and between objects within one of them.
    TempFolder() {
        static int counter = 0;
        path_ = (fs::temp_directory_path() / ("rv-ini-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::random_device{}()) + "-" +
                                              std::to_string(++counter)))
                    .string();
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code remove_all reports failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    // Returns a plain string, so a suffix such as ".lock" can be added with +.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void writeRaw(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is closed and complete when this statement ends.
    // Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Drops the file type and keeps the permission bits, so results compare with numbers such as
    // 0600.
    return st.st_mode & 07777;
}

std::set<std::string> entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Every test keeps the settings folder in its own temporary folder.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is copied at once, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("REVIKON_WINDIR")) oldWindir_ = old;
        ::setenv("REVIKON_WINDIR", (root / "win").c_str(), 1);
    }
    void TearDown() override {
        // A variable that was not set before is removed again; setting it to an empty text would
        // not be the same.
        if (oldWindir_) ::setenv("REVIKON_WINDIR", oldWindir_->c_str(), 1);
        else ::unsetenv("REVIKON_WINDIR");
    }

    // Built before SetUp runs and removed after TearDown, since googletest makes a new fixture
    // object for each test.
    TempFolder root;

private:
    std::optional<std::string> oldWindir_;
};

}  // namespace

TEST_F(IniTest, GetFollowsProfileRules) {
    const std::string file = root / "read.ini";
    // Line ends, letter case, stray lines and repeated names are mixed on purpose, and the last
    // line has no end. \xD8 and \xF8 are Ø and ø in Windows-1252.
    writeRaw(file,
             "; leading comment\r\n"
             "Orphan=outside any section\r\n"
             "[General]\r\n"
             "  Name = Kari Nordmann  \r\n"
             "Quoted=\"  spaced  \"\r\n"
             "HalfQuoted=\"open\r\n"
             "Empty=\r\n"
             ";Hidden=1\r\n"
             "Eq=a=b\r\n"
             "NoEquals\n"
             "By=Tr\xF8ndelag\n"
             "Name=second copy\n"
             "[ Other ]\n"
             "Name=Other\n"
             "[general]\r\n"
             "Late=in the second copy\r\n"
             "[\xD8konomi]\r\n"
             "Konto=1920");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Names match without regard to case or outer blanks. A pair of quotes is removed and protects
    // the blanks inside it, but a single quote stays in the value. The line splits at its first
    // "=", so Eq reads as "a=b", and a repeated key gives its first value.
    const Case cases[] = {
        {"General", "Name", "Kari Nordmann"},
        {"GENERAL", "name", "Kari Nordmann"},
        {" general ", " NAME ", "Kari Nordmann"},
        {"General", "Quoted", "  spaced  "},
        {"General", "HalfQuoted", "\"open"},
        {"General", "Empty", ""},
        {"General", "Hidden", "<default>"},
        {"General", "Eq", "a=b"},
        {"General", "NoEquals", "<default>"},
        {"General", "By", "Trøndelag"},
        {"General", "Late", "<default>"},  // only the first copy of a section counts
        {"Other", "name", "Other"},
        {"økonomi", "KONTO", "1920"},  // last line without a line end
        {"General", "Orphan", "<default>"},
        {"Missing", "Name", "<default>"},
        {"General", "Missing", "<default>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rv::getIni(c.section, c.key, "<default>", file), c.expected) << c.section << "/" << c.key;
        // A default is an ordinary answer and leaves no error behind.
        EXPECT_EQ(rv::errorCode(), 0);
    }
    EXPECT_EQ(rv::getIni("General", "Name", "<default>", root / "missing.ini"), "<default>");
    // Reading accepts even a missing folder, where putIni would fail.
    EXPECT_EQ(rv::getIni("General", "Name", "<default>", root / "no/folder/x.ini"), "<default>");
    EXPECT_EQ(rv::errorCode(), 0);
}

TEST_F(IniTest, ChangesKeepEveryOtherLine) {
    struct Case {
        const char* name;
        std::optional<std::string> before;  // nullopt: the file does not exist
        std::function<bool(const std::string& file)> change;
        std::string after;
    };
    // The inner lambda copies the pointers. They refer to string literals, which outlive every
    // call made from the table.
    const auto put = [](const char* s, const char* k, const char* v) {
        return [=](const std::string& f) { return rv::putIni(s, k, v, f); };
    };
    // [30] renamed [31] with a key more, as one change.
    const auto moved = [](const std::string& f) {
        return rv::editIni({{rv::IniEdit::Put, "31", "Navn", "Kari"},
                            {rv::IniEdit::Put, "31", "Kode", "7"},
                            {rv::IniEdit::DeleteSection, "30", "", ""}},
                           f);
    };
    // Lines that are not changed keep their bytes, including a bare LF, while a line that is
    // written ends in CR LF. This is what gives the row with the same value its meaning: rewriting
    // the line would turn its LF into CR LF. A replaced value takes the rest of its line along, so
    // "; note" disappears. Deleting a key removes its repeats, but just in the first copy of the
    // section, whereas deleting a section removes every copy.
    const Case cases[] = {
        {"new file", std::nullopt, put("A", "x", "1"), "[A]\r\nx=1\r\n"},
        {"replace in place, spelling kept", "; c\r\n[General]\r\n  Name = old ; note\r\nOther=1\r\n",
         put("general", "NAME", "new"), "; c\r\n[General]\r\n  Name = new\r\nOther=1\r\n"},
        {"replace empty value", "[A]\r\nx =  \r\n", put("A", "x", "1"), "[A]\r\nx = 1\r\n"},
        {"append before trailing blanks", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", put("a", "z", "3"),
         "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"append after a comment", "[A]\nx=1\n;note\n", put("A", "y", "2"), "[A]\nx=1\n;note\ny=2\r\n"},
        {"append to a last line without end", "[A]\r\nx=1", put("A", "y", "2"), "[A]\r\nx=1\r\ny=2\r\n"},
        {"new section after a blank line", "[A]\r\nx=1\r\n", put("B", "y", "2"), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"new section, blank line already there", "[A]\nx=1\n\n", put("B", "y", "2"), "[A]\nx=1\n\n[B]\r\ny=2\r\n"},
        {"unknown lines kept", "junk before\r\n[A]\r\nno equals\r\n", put("A", "k", "v"),
         "junk before\r\n[A]\r\nno equals\r\nk=v\r\n"},
        {"Windows-1252 on disk", "[\xD8konomi]\r\n", put("ØKONOMI", "By", "Bø"), "[\xD8konomi]\r\nBy=B\xF8\r\n"},
        {"UTF-8 file stays UTF-8", "\xEF\xBB\xBF[A]\r\n", put("A", "By", "Bø"), "\xEF\xBB\xBF[A]\r\nBy=Bø\r\n"},
        {"same value leaves the file alone", "[A]\nx=1\n", put("A", "x", "1"), "[A]\nx=1\n"},
        {"delete key in the first copy", "[A]\r\nx=1\r\ny=2\r\nX=3\r\n[a]\r\nx=4\r\n",
         [](const std::string& f) { return rv::deleteIniKey("a", "x", f); }, "[A]\r\ny=2\r\n[a]\r\nx=4\r\n"},
        {"delete every copy of a section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n",
         [](const std::string& f) { return rv::deleteIniSection("a", f); }, "[B]\r\ny=2\r\n"},
        {"delete what is not there", "[A]\nx=1\n", [](const std::string& f) { return rv::deleteIniKey("A", "q", f); },
         "[A]\nx=1\n"},
        {"edits together: a section under a new name", "[30]\r\nNavn=Kari\r\n\r\n[40]\r\nNavn=Ola\r\n", moved,
         "[40]\r\nNavn=Ola\r\n\r\n[31]\r\nNavn=Kari\r\nKode=7\r\n"},
        {"the same edits again change nothing", "[40]\r\nNavn=Ola\r\n\r\n[31]\r\nNavn=Kari\r\nKode=7\r\n", moved,
         "[40]\r\nNavn=Ola\r\n\r\n[31]\r\nNavn=Kari\r\nKode=7\r\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The files are numbered from 1 in table order, and the two reads after the loop use
        // case10 and case11 by name. A row inserted above those two shifts the numbers.
        const std::string file = root / ("case" + std::to_string(++n) + ".ini");
        // Without a starting text no file is made, so the change has to create it.
        if (c.before) writeRaw(file, *c.before);
        EXPECT_TRUE(c.change(file)) << c.name;
        EXPECT_EQ(rv::errorCode(), 0) << c.name;
        EXPECT_EQ(readRaw(file), c.after) << c.name;
    }
    // Both encodings must read back as the same text: the byte F8 from the Windows-1252 file, two
    // bytes from the one with a UTF-8 mark.
    EXPECT_EQ(rv::getIni("økonomi", "by", "", root / "case10.ini"), "Bø");
    EXPECT_EQ(rv::getIni("A", "By", "", root / "case11.ini"), "Bø");

    // Nothing but the files and their lock files is left behind.
    for (const std::string& name : entries(root.path()))
        EXPECT_TRUE(name.ends_with(".ini") || name.ends_with(".ini.lock") || name == "win") << name;
    // Deleting from a missing file creates nothing.
    EXPECT_TRUE(rv::deleteIniSection("A", root / "absent.ini"));
    EXPECT_FALSE(fs::exists(root / "absent.ini"));
}

// A lone CR ends a line as LF and CR LF do, in reading and in changing: a key added after a file
// whose last line ends in a lone CR is on a line of its own, and every earlier line is kept.
TEST_F(IniTest, ALoneCarriageReturnEndsALine) {
    struct Entry {
        const char* section;
        const char* key;
        const char* value;
    };
    struct Case {
        const char* name;
        std::string before;
        Entry put;
        std::string after;
        std::vector<Entry> readBack;  // every key of the written file, in file order per section
    };
    // A line end on its own counts as a blank line. That is why "\r" gets its new section
    // directly, while "a=1\r" first gets an empty line. In the last row the CR after the final LF
    // is such a blank line, and the new key goes in before it.
    const Case cases[] = {
        {"a lone CR", "\r", {"S", "k", "v"}, "\r[S]\r\nk=v\r\n", {{"S", "k", "v"}}},
        {"a key outside any section", "a=1\r", {"S", "k", "v"}, "a=1\r\r\n[S]\r\nk=v\r\n", {{"S", "k", "v"}}},
        {"a section and a key", "[S]\ra=1\r", {"S", "k", "v"}, "[S]\ra=1\rk=v\r\n", {{"S", "a", "1"}, {"S", "k", "v"}}},
        {"a value replaced", "[S]\ra=1\rb=2\r", {"s", "A", "9"}, "[S]\ra=9\r\nb=2\r", {{"S", "a", "9"}, {"S", "b", "2"}}},
        {"a new section", "[S]\ra=1\r", {"T", "k", "v"}, "[S]\ra=1\r\r\n[T]\r\nk=v\r\n", {{"S", "a", "1"}, {"T", "k", "v"}}},
        {"mixed ends, first section", "[S]\r\na=1\rb=2\n[T]\rc=3", {"S", "k", "v"},
         "[S]\r\na=1\rb=2\nk=v\r\n[T]\rc=3", {{"S", "a", "1"}, {"S", "b", "2"}, {"S", "k", "v"}, {"T", "c", "3"}}},
        {"mixed ends, last section", "[S]\r\na=1\rb=2\n[T]\rc=3", {"T", "k", "v"},
         "[S]\r\na=1\rb=2\n[T]\rc=3\r\nk=v\r\n", {{"S", "a", "1"}, {"S", "b", "2"}, {"T", "c", "3"}, {"T", "k", "v"}}},
        {"LF CR is two line ends", "[S]\n\ra=1\n\r", {"S", "k", "v"}, "[S]\n\ra=1\nk=v\r\n\r", {{"S", "a", "1"}, {"S", "k", "v"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = root / ("cr" + std::to_string(++n) + ".ini");
        writeRaw(file, c.before);
        EXPECT_TRUE(rv::putIni(c.put.section, c.put.key, c.put.value, file)) << c.name;
        EXPECT_EQ(readRaw(file), c.after) << c.name;
        // The expected lists are built from readBack, so each row states its contents once.
        std::vector<std::string> sections, keys;
        for (const Entry& e : c.readBack) {
            EXPECT_EQ(rv::getIni(e.section, e.key, "?", file), e.value) << c.name << ": " << e.section << "/" << e.key;
            // Just neighbouring repeats are dropped, so a row must keep the entries of one section
            // together.
            if (sections.empty() || sections.back() != e.section) sections.push_back(e.section);
            keys.push_back(e.key);
        }
        EXPECT_EQ(rv::iniSections(file), sections) << c.name;
        std::vector<std::string> allKeys;
        // Keys are gathered section by section, so a key that was lost, doubled or moved to
        // another section changes this list.
        for (const std::string& section : sections)
            for (const std::string& key : rv::iniKeys(section, file)) allKeys.push_back(key);
        EXPECT_EQ(allKeys, keys) << c.name;
        // A second key goes on a line of its own too, and the first stays readable.
        EXPECT_TRUE(rv::putIni(c.put.section, "second", "2", file)) << c.name;
        // Had the first write left its line without an end, the second key would have run into
        // this value.
        EXPECT_EQ(rv::getIni(c.put.section, c.put.key, "?", file), c.put.value) << c.name;
        EXPECT_EQ(rv::getIni(c.put.section, "second", "?", file), "2") << c.name;
    }
}

TEST_F(IniTest, ErrorsAreReported) {
    // A missing folder is an error when writing and is not created, unlike the settings folder
    // itself.
    EXPECT_FALSE(rv::putIni("A", "x", "1", root / "no/such/folder/x.ini"));
    EXPECT_EQ(rv::errorCode(), rv::err::PathNotFound);
    EXPECT_FALSE(fs::exists(root / "no"));

    struct Refused {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each of these would read back as something else. "k=x" would split at its "=" into a key k,
    // ";k" would become a comment, and a line break in a name or value would start a new line.
    const Refused refused[] = {
        {"A", "", "v"}, {"A", "  ", "v"}, {"A", "k=x", "v"}, {"A", "k\n", "v"},
        {"A]", "k", "v"}, {"A", "k", "two\r\nlines"}, {"A", ";k", "v"},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(rv::putIni(r.section, r.key, r.value, root / "refused.ini")) << r.section << "/" << r.key;
        EXPECT_EQ(rv::errorCode(), rv::err::FileSystemError);
        // The general code says that the file operation failed, and EINVAL says that the arguments
        // were the reason.
        EXPECT_EQ(rv::fileErrorCode(), EINVAL);
    }
    // The arguments are checked before anything is written, so not even an empty file appears.
    EXPECT_FALSE(fs::exists(root / "refused.ini"));

    if (::geteuid() != 0) {  // root writes read-only files anyway
        const std::string file = root / "readonly.ini";
        writeRaw(file, "[A]\r\nx=1\r\n");
        fs::permissions(file, fs::perms(0444));
        EXPECT_FALSE(rv::putIni("A", "x", "2", file));
        EXPECT_EQ(rv::errorCode(), rv::err::AccessDenied);
        // The refused change must leave the old content whole.
        EXPECT_EQ(readRaw(file), "[A]\r\nx=1\r\n");
    }
    EXPECT_TRUE(rv::putIni("A", "x", "1", root / "ok.ini"));
    // A call that succeeds also resets the code that the failures above left behind.
    EXPECT_EQ(rv::errorCode(), 0);
}

TEST_F(IniTest, BareNamesLiveInTheSettingsFolderOwnerOnly) {
    // The name has no folder, so it belongs in the settings folder. SetUp names that folder but
    // does not make it, so this write has to.
    EXPECT_TRUE(rv::putIni("Bruker", "Navn", "Kari", "RVBruker.ini"));
    const std::string file = root / "win/RVBruker.ini";
    EXPECT_EQ(readRaw(file), "[Bruker]\r\nNavn=Kari\r\n");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file + ".lock"), 0600u);
    // The existing file is found under another spelling, and the path returned has the spelling on
    // disk.
    EXPECT_EQ(rv::iniPath("rvbruker.INI"), file);
    EXPECT_EQ(rv::getIni("bruker", "navn", "", "rvbruker.INI"), "Kari");
    // A full path into the settings folder is a settings file as well.
    EXPECT_TRUE(rv::putIni("A", "x", "1", root / "win/Other.ini"));
    EXPECT_EQ(modeOf(root / "win/Other.ini"), 0600u);
}

TEST_F(IniTest, FileModesElsewhere) {
    // The office's mode whatever the umask; in a folder closed to all but its owner the owner's.
    fs::permissions(root.path(), fs::perms(0755));
    fs::create_directory(root / "own");
    fs::permissions(root / "own", fs::perms(0700));
    {
        // With this umask a mode of 0660 asked for at creation would end up as 0640, so the check
        // below shows that the mode is set in spite of it.
        rv::testing::ScopedUmask scoped(022);
        EXPECT_TRUE(rv::putIni("A", "x", "1", root / "shared.ini"));
        EXPECT_TRUE(rv::putIni("A", "x", "1", root / "own/work.ini"));
    }
    EXPECT_EQ(modeOf(root / "shared.ini"), 0660u);
    EXPECT_EQ(modeOf(root / "shared.ini.lock"), 0660u);
    // The folder's mode 0700 shuts out the group, and the file follows it.
    EXPECT_EQ(modeOf(root / "own/work.ini"), 0600u);

    // Replacing keeps the mode of the file.
    fs::permissions(root / "shared.ini", fs::perms(0640));
    EXPECT_TRUE(rv::putIni("A", "x", "2", root / "shared.ini"));
    // Changing the value must not bring back 0660, the mode a new file would get in this folder.
    EXPECT_EQ(modeOf(root / "shared.ini"), 0640u);
    EXPECT_EQ(rv::getIni("A", "x", "", root / "shared.ini"), "2");

    // A file behind a link is replaced, the link stays.
    fs::create_symlink(root / "shared.ini", root / "link.ini");
    EXPECT_TRUE(rv::putIni("A", "x", "3", root / "link.ini"));
    // Writing over the link itself would leave an ordinary file here and the value 2 in
    // shared.ini.
    EXPECT_TRUE(fs::is_symlink(root / "link.ini"));
    EXPECT_EQ(rv::getIni("A", "x", "", root / "shared.ini"), "3");
}

TEST_F(IniTest, FolderNamesAreFoundWithoutRegardToCase) {
    fs::create_directories(root / "Felles");
    writeRaw(root / "Felles/Firma.INI", "[Firma]\r\nNavn=AS\r\n");
    // Backslashes separate folders as "/" does, and both the folder and the file are spelled
    // differently on disk.
    EXPECT_EQ(rv::getIni("Firma", "Navn", "", root / "FELLES\\firma.ini"), "AS");
    EXPECT_TRUE(rv::putIni("Firma", "By", "Oslo", root / "felles\\FIRMA.ini"));
    // One file and one lock file: a change that went by the spelling it was given would have added
    // a second pair.
    EXPECT_EQ(entries(root / "Felles"), (std::set<std::string>{"Firma.INI", "Firma.INI.lock"}));
    EXPECT_TRUE(rv::putIni("Ny", "k", "v", root / "felles\\Ny.ini"));  // a new file in an existing folder
    EXPECT_TRUE(fs::exists(root / "Felles/Ny.ini"));
}

TEST_F(IniTest, KeyAndSectionNamesInFileOrder) {
    const std::string file = root / "names.ini";
    writeRaw(file, "[Main]\r\nb=1\r\n;c=2\r\na=3\r\nB=4\r\nnone\r\n[Other]\r\nq=1\r\n[MAIN]\r\nz=1\r\n");
    // B repeats b and is listed once, under its first spelling. The comment, the line without "="
    // and the key in the second copy of the section are left out.
    EXPECT_EQ(rv::iniKeys("main", file), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(rv::iniKeys("Missing", file), std::vector<std::string>{});
    EXPECT_EQ(rv::iniSections(file), (std::vector<std::string>{"Main", "Other"}));
    // As with getIni, a missing file counts as empty.
    EXPECT_EQ(rv::iniSections(root / "missing.ini"), std::vector<std::string>{});
}

TEST_F(IniTest, TwoProcessesWritingAtOnceKeepAllKeys) {
    const std::string file = root / "shared.ini";
    constexpr int kKeys = 200;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        // Each child writes its own 200 keys to the same file, named w0_ or w1_ and a number, so
        // no key is written by both.
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        // The child leaves through _exit, which skips destructors and the rest of the test.
        // Otherwise it would remove the folder that the parent and the other child still use.
        if (writers[w] == 0) {
            // The call stands before "&& ok" in the loop, so the remaining keys are still written
            // after a failure.
            bool ok = true;
            for (int i = 0; i < kKeys; ++i)
                ok = rv::putIni("Felles", "w" + std::to_string(w) + "_" + std::to_string(i), std::to_string(i), file) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    // Both children must have ended before the file is read, or keys still on their way would
    // count as lost.
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A process that wrote the file from a state older than the other's last change would wipe out
    // that change, and fewer than 400 keys would remain.
    EXPECT_EQ(rv::iniKeys("Felles", file).size(), 2u * kKeys);
    // The count alone would not show a key that ended up with the wrong value.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kKeys; ++i)
            ASSERT_EQ(rv::getIni("Felles", "w" + std::to_string(w) + "_" + std::to_string(i), "", file),
                      std::to_string(i));
}
