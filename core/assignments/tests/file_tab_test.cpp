// The assignment form's "Filer" tab on a real folder tree: the first choice of the tab making the
// assignment's four folders, the listing rules, copies named in their sequence (never replacing a
// file), protection, deletion refused and failing, the selection kept by name, rename through
// FILERENAMEWIN, open and print through stand-in shell programs; and the one-level listing
// DIR_FILES1 it reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/assignments/file_folder.h"
#include "core/assignments/tests/tabs_office.h"
#include "core/lookups/files.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tests/killed.h"
#include "runtime/base/paths.h"

namespace rvassignments::testing {
namespace {

using V = std::vector<std::string>;

// A file under the folder with its text, its permissions and its change time (seconds back).
void makeFile(const std::string& folder, const std::string& name, int agoSeconds, mode_t mode = 0644,
              const std::string& text = "x") {
    const std::string path = folder + "/" + name;
    {
        std::ofstream out(path);
        out << text;
    }
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - agoSeconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    ::chmod(path.c_str(), mode);
}

std::string textOf(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FilesOffice : public TabsOffice {
public:
    FilesOffice() {
        root = rv::joinPath(rv::workingFolder(), "share");
        rv::makeFolder(root);
        firm([this] { OPL.FILMAPPE = root + "\\"; });
        files = root + "/files/7";
        renameWindow = std::make_unique<rv::testing::StandIn>("FILERENAMEWIN", [] { rvlookup::FILERENAMEWIN(GLO.TMP_CS255.str()); });
    }
    std::string root, files;
    std::unique_ptr<rv::testing::StandIn> renameWindow;
};

class FileTab : public ::testing::Test {
protected:
    FilesOffice o;
    Robot r;
    FormRun run;
    std::optional<Robot::WindowRef> form;
    ShownList list;

    Robot::WindowRef& fw() { return *form; }
    void open() {
        form.emplace(openForm(r, run, 2, 7));
        ASSERT_TRUE(fw().ok()) << r.lastError();
        list = formList(fw(), kFiles);
        fw().chooseTab("Filer");
    }
    void press(const char* caption, bool tip = false) { fw().press(onTab(fw(), "Filer", caption, tip)); }
    void TearDown() override {
        if (form && form->ok()) {
            form->press("Avbryt");
            r.settle();
        }
    }
};

// The first choice of the tab makes the four folders; the listing: the newest file first, folders
// skipped, the name and the type split at the last "." (no "." an empty type), the type in upper
// case cut to nine, a file without write permission "Beskyttet", icons by type.
TEST_F(FileTab, TheFirstChoiceMakesTheFoldersAndListsTheFiles) {
    open();
    for (const char* folder : {"/files", "/files/7", "/files/7/inmail", "/files/7/outmail"})
        EXPECT_TRUE(rv::folderExists(o.root + folder)) << folder;
    EXPECT_TRUE(list.column(1).empty());
    makeFile(o.files, "README", 10);
    makeFile(o.files, "rapport.v2.Documentation", 20);
    makeFile(o.files, "brev.doc", 30, 0444);
    makeFile(o.files, "Bilde.JPG", 40);
    press("Oppd&ater");
    EXPECT_EQ(list.column(1), (V{"README", "rapport.v2", "brev", "Bilde"}));
    EXPECT_EQ(list.column(2), (V{"", "DOCUMENTA", "DOC", "JPG"}));
    EXPECT_EQ(list.column(5), (V{"", "", "Beskyttet", ""}));
    EXPECT_EQ(list.row(1).icon, 1);
    EXPECT_EQ(list.row(3).icon, 2);
    EXPECT_EQ(list.row(4).icon, 11);
}

// Without a root nothing is made: the message, and the list as it was.
TEST_F(FileTab, AMissingRootIsTold) {
    o.firm([] { OPL.FILMAPPE = "/nowhere/at/all\\"; });
    form.emplace(openForm(r, run, 2, 7));
    ASSERT_TRUE(fw().ok()) << r.lastError();
    fw().chooseTab("Filer");
    expectMessage(r, " Mapper for filer ikke tilgjengelig. Sjekk systemopplysninger.", "MELDING");
    r.settle();
    EXPECT_FALSE(rv::folderExists("/nowhere/at/all"));
}

// Copies: " (Kopi)", then "(Kopi 1)", "(Kopi 2)", the type kept as on disk; the copy selected. A
// name taken (in any letter case) is passed over, never replaced.
TEST_F(FileTab, CopiesAreNamedInTheirSequenceAndNeverReplace) {
    rv::makeFolder(o.root + "/files");
    rv::makeFolder(o.files);
    makeFile(o.files, "avtale.Pdf", 100, 0644, "original");
    makeFile(o.files, "AVTALE(KOPI 1).PDF", 200, 0644, "someone else's");
    open();
    fw().chooseRow(list.list, 1);
    ASSERT_EQ(list.selected(1), "avtale");
    press("&Kopier");
    EXPECT_EQ(list.selected(1), "avtale (Kopi)");
    fw().chooseRow(list.list, 2);
    ASSERT_EQ(list.selected(1), "avtale");
    press("&Kopier");
    EXPECT_EQ(list.selected(1), "avtale(Kopi 2)") << "(Kopi 1) is taken";
    EXPECT_EQ(textOf(o.files + "/avtale (Kopi).Pdf"), "original");
    EXPECT_EQ(textOf(o.files + "/avtale(Kopi 2).Pdf"), "original");
    EXPECT_EQ(textOf(o.files + "/AVTALE(KOPI 1).PDF"), "someone else's");
}

// The copy names run out after a hundred: refused, told, nothing replaced.
TEST(FileFolder, ACopyWithEveryNameTakenIsRefused) {
    rv::storage::testing::DataFolder data;  // removed at the end
    const std::string folder = data.path() + "/copies";
    rv::makeFolder(folder);
    makeFile(folder, "a.txt", 0, 0644, "a");
    makeFile(folder, "a (Kopi).txt", 0, 0644, "k");
    for (int k = 1; k <= 100; ++k) makeFile(folder, "a(Kopi " + std::to_string(k) + ").txt", 0, 0644, "k");
    FileRow row;
    row.name = "a";
    row.diskType = "txt";
    row.hasDot = true;
    bool allTaken = false;
    EXPECT_FALSE(copyFile(folder + "/", row, allTaken));
    EXPECT_TRUE(allTaken);
    EXPECT_EQ(textOf(folder + "/a(Kopi 100).txt"), "k");
}

// A copy killed at every step of its making: after the next start the copy is whole or not there,
// and the copy made again is made once, under the first name.
TEST(FileFolderKill, ACopyKilledAnywhereIsWholeOrGoneAfterTheNextStart) {
    const std::string content(200000, 'a');
    for (const char* point : {"newfile.note", "newfile.make", "newfile.write", "newfile.sync", "newfile.confirm", "storage.committed"}) {
        SCOPED_TRACE(point);
        rv::storage::testing::DataFolder data;
        const std::string folder = data.path() + "/";
        makeFile(data.path(), "a.txt", 0, 0644, content);
        FileRow row;
        row.name = "a";
        row.diskType = "txt";
        row.hasDot = true;
        bool allTaken = false;
        EXPECT_TRUE(rvint::testing::killedAt(point, 1, [&] { copyFile(folder, row, allTaken); }));
        rvint::testing::startAgain();
        const bool done = rv::fileExists(folder + "a (Kopi).txt");
        EXPECT_EQ(done, std::string(point) == "storage.committed");
        if (!done) {
            EXPECT_EQ(copyFile(folder, row, allTaken), "a (Kopi)");
        }
        EXPECT_EQ(textOf(folder + "a (Kopi).txt"), content);
        EXPECT_FALSE(rv::fileExists(folder + "a(Kopi 1).txt")) << "copied once";
        rvint::testing::expectSoundDatabase();
    }
}

// "&Beskytt" takes the write permissions away; a protected file is never deleted; a read-only file
// that is hidden is not "Beskyttet" but its deletion fails; a deletion selects the row that stood
// below, and a rebuild keeps that name selected.
TEST_F(FileTab, ProtectionAndDeletion) {
    rv::makeFolder(o.root + "/files");
    rv::makeFolder(o.files);
    makeFile(o.files, "a.txt", 10);
    makeFile(o.files, "b.txt", 20);
    makeFile(o.files, "c.txt", 30);
    makeFile(o.files, ".skjult.txt", 40, 0444);
    open();
    EXPECT_EQ(list.column(1), (V{"a", "b", "c", ".skjult"}));
    EXPECT_EQ(list.column(5), (V{"", "", "", ""})) << "read-only and hidden is not protected";
    fw().chooseRow(list.list, 1);
    press("&Beskytt");
    expectMessage(r, " Vil du skrivebeskytte denne filen?", "Advarsel", button::Yes);
    r.settle();
    EXPECT_EQ(list.column(5)[0], "Beskyttet");
    EXPECT_EQ(list.selected(1), "a");
    struct stat st {};
    ASSERT_EQ(::stat((o.files + "/a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    press("&Beskytt");
    expectMessage(r, " Filen er allerede beskyttet.", "MELDING");
    press("&Slett");
    expectMessage(r, " Filen er beskyttet, og kan ikke slettes.", "MELDING");
    r.settle();
    EXPECT_TRUE(rv::fileExists(o.files + "/a.txt"));
    fw().chooseRow(list.list, 4);
    press("&Slett");
    expectMessage(r, " Vil du slette denne filen?", "Advarsel", button::Yes);
    expectMessage(r, " Kan ikke slette filen", "Melding");
    r.settle();
    EXPECT_TRUE(rv::fileExists(o.files + "/.skjult.txt"));
    fw().chooseRow(list.list, 2);
    press("&Slett");
    expectMessage(r, " Vil du slette denne filen?", "Advarsel", button::Yes);
    r.settle();
    EXPECT_FALSE(rv::fileExists(o.files + "/b.txt"));
    EXPECT_EQ(list.column(1), (V{"a", "c", ".skjult"}));
    EXPECT_EQ(list.selected(1), "c") << "the row that stood below";
    makeFile(o.files, "ny.txt", 0);
    press("Oppd&ater");
    EXPECT_EQ(list.column(1), (V{"ny", "a", "c", ".skjult"}));
    EXPECT_EQ(list.selected(1), "c") << "kept by name";
    // Away to another window and back: the name selected then is kept, the list read anew.
    fw().chooseRow(list.list, 2);
    for (auto kind : {rv::ui::EventKind::LoseFocus, rv::ui::EventKind::GainFocus}) {
        if (kind == rv::ui::EventKind::GainFocus) makeFile(o.files, "nyere.txt", 0);
        {
            rv::RuntimeLock::Hold gui;
            fw().get()->post(kind);
        }
        r.settle();
    }
    EXPECT_EQ(list.column(1).size(), 5u);
    EXPECT_EQ(list.selected(1), "a");
}

// A read-only user lists and opens, but copies, protects and deletes nothing.
TEST_F(FileTab, AReadOnlyUserOnlyListsAndOpens) {
    rv::makeFolder(o.root + "/files");
    rv::makeFolder(o.files);
    makeFile(o.files, "a.txt", 10);
    GLO.ReadOnly = 1;
    open();
    fw().chooseRow(list.list, 1);
    for (const char* caption : {"&Kopier", "&Beskytt", "&Slett"}) {
        SCOPED_TRACE(caption);
        press(caption);
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        m.answer(button::Ok);
        r.settle();
    }
    GLO.ReadOnly = 0;
    EXPECT_EQ(list.column(1), (V{"a"}));
    struct stat st {};
    ASSERT_EQ(::stat((o.files + "/a.txt").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0200, 0u);
}

// "&Endre navn" renames through FILERENAMEWIN in the folder; open and print go to the shell's
// programs with the file's path (the type as on disk).
TEST_F(FileTab, RenameOpenAndPrint) {
    rv::makeFolder(o.root + "/files");
    rv::makeFolder(o.files);
    makeFile(o.files, "notat.Txt", 10);
    const std::string log = o.root + "/shell.log";
    const std::string script = o.root + "/shell.sh";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\necho \"$0 $1\" >> '" << log << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    rvint::setShellPrograms({script, script, 15000});
    open();
    fw().chooseRow(list.list, 1);
    press("&Endre navn");
    auto w = r.window("Endre filnavn");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Endre filnavn til:", "referat").press("&OK");
    r.settle();
    EXPECT_TRUE(rv::fileExists(o.files + "/referat.Txt"));
    EXPECT_EQ(list.column(1), (V{"referat"}));
    fw().chooseRow(list.list, 1);
    press("&Vis fil");
    r.settle();
    EXPECT_EQ(GLO.RetVal, 1);
    const std::string shown = textOf(log);
    EXPECT_NE(shown.find("files/7/referat.Txt"), std::string::npos) << shown;
}

// "Opprett som nytt dokument" hands the file to the document form, which takes it in and removes it;
// the list is read again with the row that stood below selected.
TEST_F(FileTab, AFileBecomesADocument) {
    rv::makeFolder(o.root + "/files");
    rv::makeFolder(o.files);
    makeFile(o.files, "a.txt", 10);
    makeFile(o.files, "b.txt", 20);
    std::string handed;
    rv::testing::StandIn upddok("UPDDOK", [&] {
        handed = std::to_string(GlobalRequest) + " " + GLO.TMP_S10.clip() + " " + GLO.BinFil1Navn.clip();
        std::remove(rv::nativePath(GLO.BinFil1Navn.clip()).c_str());
        GlobalResponse = 1;
    });
    open();
    fw().chooseRow(list.list, 1);
    press("Opprett som nytt dokument", true);
    r.settle();
    EXPECT_EQ(handed, "1 HentFilX " + o.root + "\\files\\7\\a.txt");
    EXPECT_EQ(list.column(1), (V{"b"}));
    EXPECT_EQ(list.selected(1), "b");
}

// One level with attributes, dates and sizes; links are neither listed nor followed.
TEST(DirFiles1, OneLevelWithAttributes) {
    rv::storage::testing::DataFolder data;  // removed at the end
    const std::string folder = data.path() + "/level";
    rv::makeFolder(folder);
    rv::makeFolder(folder + "/under");
    makeFile(folder, "a.txt", 0, 0644, "12345");
    makeFile(folder, "ro.txt", 0, 0444);
    makeFile(folder, ".h", 0, 0644);
    makeFile(folder + "/under", "deep.txt", 0);
    ::symlink((folder + "/a.txt").c_str(), (folder + "/link.txt").c_str());
    GLO.DirList.clear();
    rvlookup::DIR_FILES1(folder);
    std::map<std::string, std::pair<int, long>> seen;
    for (int i = 1; i <= GLO.DirList.count(); ++i) {
        GLO.DirList.get(i);
        seen[GLO.DirList.entry.FILENAME.clip()] = {GLO.DirList.entry.FILEATTRIB, GLO.DirList.entry.FILESIZE};
        EXPECT_EQ(GLO.DirList.entry.FILEDATE, rv::today());
    }
    GLO.DirList.clear();
    EXPECT_EQ(seen, (std::map<std::string, std::pair<int, long>>{
                        {"a.txt", {32, 5}}, {"ro.txt", {33, 1}}, {".h", {34, 1}}, {"under", {16, seen["under"].second}}}));
}

}  // namespace
}  // namespace rvassignments::testing
