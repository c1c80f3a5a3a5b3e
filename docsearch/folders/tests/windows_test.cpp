// The folder window and its file windows through the headless window backend.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/frame/single_instance.h"
#include "core/frame/tests/office.h"
#include "core/lookups/journal_context.h"
#include "docsearch/folders/area.h"
#include "docsearch/folders/folders.h"
#include "docsearch/folders/links.h"
#include "docsearch/folders/tests/disk.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/headless.h"

namespace rvfolders {
namespace {

namespace fs = std::filesystem;
using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Robot;
using rvframe::testing::addRow;
using rvframe::testing::records;

using testing::write;

// The button of that caption on the sheet's tab of that caption (both tabs have a "&Slett").
rv::ui::Control* onTab(const Robot::WindowRef& w, const std::string& tab, const std::string& caption) {
    // The lock is held for the whole walk, since the window runs on another thread and could
    // change its controls meanwhile.
    rv::RuntimeLock::Hold lock;
    const rv::ui::Control* page = nullptr;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->text() == tab && dynamic_cast<rv::ui::Container*>(c)) page = c;
    // If no container has the tab's caption, page is null, the cast gives null and the loop below
    // ends at once, so the answer is a null pointer.
    std::vector<const rv::ui::Container*> open{dynamic_cast<const rv::ui::Container*>(page)};
    while (!open.empty() && open.back()) {
        const rv::ui::Container* at = open.back();
        open.pop_back();
        for (rv::ui::Control* c : at->children()) {
            if (c->text() == caption && dynamic_cast<rv::ui::Button*>(c)) return c;
            // Containers inside the page are put aside and searched in turn, so a button is found
            // however deep it lies.
            if (auto* inner = dynamic_cast<rv::ui::Container*>(c)) open.push_back(inner);
        }
    }
    return nullptr;
}

// The n-th button of that caption in the window.
rv::ui::Control* nthButton(const Robot::WindowRef& w, const std::string& caption, int n) {
    // n counts from 1. The countdown stands last in the condition, so it runs just for buttons
    // with the right caption: with n = 2 the first match brings it to 1 and the second to 0.
    rv::RuntimeLock::Hold lock;
    for (rv::ui::Control* c : w.get()->allControls())
        if (c->text() == caption && dynamic_cast<rv::ui::Button*>(c) && --n == 0) return c;
    return nullptr;
}

// The folder's registration of `source` for customer 1010, described and confirmed: its copy has
// started on a thread of its own.
Robot::WindowRef startCopy(Robot& r, const fs::path& source) {
    // FRMDDO takes its input from globals: customer 7, assignment 1010 and the source folder. They
    // are set in the started procedure, right before the call.
    r.start([source] {
        GLO.TMP_ID = 7;
        GLO.TMP_ID_1 = 1010;
        GLO.BinFil1Navn = source.string();
        FRMDDO();
    });
    // If the form does not open, the window is returned as it is, and the caller's check of ok()
    // stops the test.
    auto w = r.window("Hent ");
    if (!w.ok()) return w;
    w.type(w.findKind(ControlKind::Text, 1), "Bilag");
    w.press("OK");
    Robot::Request m = r.nextMessage();
    // Answer 1 is the confirming button. A missing question is recorded as a failure without
    // leaving the function, so the caller still gets its window.
    if (m.ok()) m.answer(1);
    else ADD_FAILURE() << "the copy was not asked for";
    return w;
}

// An office with one customer, two assignments and one folder record for each, seen by user 12
// with write access. Just the first assignment's folder has files on disk. Tests open the windows
// through a Robot and then look at screen, tables and disk.
class FolderOffice : public ::testing::Test {
protected:
    void SetUp() override {
        GLO.LogAns = 12;
        GLO.Bekunde = "Kunde";
        GLO.Beoppdrag = "Oppdrag";
        GLO.ReadOnly = 0;
        rootPath = fs::path(office.path("Samling"));
        fs::create_directories(rootPath);
        // Again without a trailing separator; the code under test adds it when it asks for the
        // root.
        GLOP.F.DDOMAPPE = rootPath.string();
        addRow(KUNKART, [] {
            KUN.KUNDENUMMER = 7;
            KUN.KUNDENAVN = "Nordbygg AS";
            KUN.OBJ_ID = 501;
        });
        for (const auto& [nr, text] : {std::pair<long, const char*>{1010, "Årsoppgjør 2026"}, {1020, "Skattemelding"}})
            addRow(OPPDRAG, [&] {
                OPP.OPPDRAGNR = nr;
                OPP.OPPDRKND = 7;
                OPP.OPPDRAGTXT = text;
                OPP.OPPSTATUS = "A";
            });
        folderRecord(11, "1010_1", 1010);
        folderRecord(12, "1020_1", 1020);
        write(rootPath / "1010" / "1010_1" / "A.DOC");
        write(rootPath / "1010" / "1010_1" / "SUB" / "B.DOC");
    }
    // One test registers a journal form whose lambda refers to its local variables. The registry
    // outlives the test, so the entry has to be removed before those references are used again.
    void TearDown() override { rv::unregisterProcedure(rvlookup::kJournalEntry); }
    // Writes a folder record whose path has the stored form, relative to the root and with a
    // closing separator: 1010 and "1010_1" give "1010\1010_1\".
    static void folderRecord(long id, const char* ref, long assignment) {
        addRow(DIRDOC, [&] {
            DDO.ID = id;
            DDO.REFNR = ref;
            DDO.DATO = 80000;
            DDO.TEXT = std::string("Mappe ") + ref;
            DDO.KUNDENR = 7;
            DDO.OPPDRAGNR = assignment;
            DDO.ANSVNR = 12;
            DDO.MAPPE = std::to_string(assignment) + "\\" + ref + "\\";
        });
    }
    // A private entry carries "1" and a shared one a blank. The user in REGAV is the one a private
    // entry belongs to.
    static void entry(long id, long by, const char* subject, bool privat) {
        addRow(Journal, [&] {
            JOU.ID = id;
            JOU.REGAV = by;
            JOU.EMNE = subject;
            JOU.PRIVAT = privat ? "1" : " ";
            JOU.OPPDRAGNR = 1010;
        });
    }
    // Gives each link as "file/entry", for example "A.DOC/1", sorted so that the order of the rows
    // does not matter.
    static std::vector<std::string> links() {
        auto l = records<std::string>(JouFil, JouFil_Record::JFI_ID_Key, [] { return JFI.FIL.clip() + "/" + rv::Dec(JFI.JOU_ID).toString(); });
        std::sort(l.begin(), l.end());
        return l;
    }
    // Assignment 0 opens the list of all folders, any other number the window of that assignment.
    // The window is looked up by its title, so this also checks that the title shows number and
    // text.
    Robot::WindowRef open(Robot& r, long assignment) {
        r.start([assignment] {
            GLO.TMP_ID = assignment;
            DDOWIN();
        });
        return r.window(assignment ? "Oversikt Dokumentsamling for Oppdrag " + std::to_string(assignment) + " " +
                                         (assignment == 1010 ? "Årsoppgjør 2026" : "Skattemelding")
                                   : "Oversikt Dokumentsamling - alle");
    }
    fs::path area() const { return rootPath / "1010" / "files"; }

    rvframe::testing::Office office;
    fs::path rootPath;
};

// Opens the window first for all folders and then for one assignment. The first mode hides the
// file tab and makes no folders; the second makes the assignment's folders and lists just its own
// records.
TEST_F(FolderOffice, BothModes) {
    Robot r;
    {
        auto w = open(r, 0);
        ASSERT_TRUE(w.ok()) << r.lastError();
        rv::ui::Control* folders = w.findKind(ControlKind::List, 1);
        EXPECT_EQ(w.cells(folders, 0), (std::vector<std::string>{"1010_1", "1020_1"}));  // every folder, by id
        // The fixture stores the date as day number 80000, which the list shows as 09.01.2020.
        EXPECT_EQ(w.cells(folders, 1), (std::vector<std::string>{"09.01.2020", "09.01.2020"}));  // the short date
        {
            // The control is read directly and not through the robot, so the lock is needed. The
            // block gives it back before the robot goes on driving the window.
            rv::RuntimeLock::Hold lock;
            const rv::ui::Control* files = w.find("Filer");
            ASSERT_NE(files, nullptr);
            EXPECT_TRUE(files->hidden());
        }
        // The highlighted folder's files, the sub-folder's too.
        EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 2), 0), (std::vector<std::string>{"A.DOC", "B.DOC"}));
        EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 2), 2), (std::vector<std::string>{"", "SUB\\"}));
        // The frame's second request brings the running window to the front.
        w.postUser(rvframe::kBringToFront);
        // The request is posted, not carried out at once, so the window has to settle before its
        // count is read.
        r.settle();
        {
            rv::RuntimeLock::Hold lock;
            EXPECT_EQ(w.get()->frontRequests(), 1);
        }
        w.close();
        r.settle();
    }
    // Opening the list of all folders has left the disk alone, so the folder found after the next
    // opening was made by that opening.
    EXPECT_FALSE(fs::exists(rootPath / "1010"  / "files"));
    auto w = open(r, 1010);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // The assignment's folders are made at opening; only its own folder record is shown.
    EXPECT_TRUE(fs::is_directory(area()));
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 1), 0), std::vector<std::string>{"1010_1"});
    w.close();
    r.settle();
}

// The folder form from the folder list: its checks, a bare main file, the change saved; the delete
// confirmed with message 32 leaves the folder on disk.
TEST_F(FolderOffice, TheFolderFormChangesAndDeletesTheRecordOnly) {
    Robot r;
    auto w = open(r, 1010);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Picked by tab, so that it is the folder list's button that is pressed.
    w.press(onTab(w, "Mapper", "Å&pne"));
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    // Each row names a field, a value that must be refused and the message that tells so. The form
    // stays open after each refusal.
    for (const auto& [field, value, told] : {std::tuple<const char*, const char*, const char*>{"Ref Nr:", "", "Ref.nr. er ikke angitt!"},
                                             {"Hovedfil:", "..\\x.doc", " Navnet kan ikke inneholde \\, / eller .."}}) {
        f.type(field, value);
        f.press("OK");
        Robot::Request m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << field;
        EXPECT_EQ(m.text(), told);
        m.answer(rv::ui::button::Ok);
        r.settle();
        // Puts a valid reference back. With a blank one the second round would be stopped by the
        // first check again and never reach the main file.
        f.type("Ref Nr:", "1010_1");
    }
    f.type("Hovedfil:", "A.DOC");
    f.type("Beskrivelse:", "Bilag 2026");
    f.press("OK");
    r.settle();
    // Reads the stored record back into the DDO buffer, so the next expectations see what was
    // saved and not what the form holds.
    EXPECT_TRUE(rvframe::testing::storedRecord(DIRDOC, DIRDOC_Record::DDO_IDKey, [] { DDO.ID = 11; }));
    EXPECT_EQ(DDO.TEXT.clip(), "Bilag 2026");
    EXPECT_EQ(DDO.FIL.clip(), "A.DOC");
    // The list behind the form shows the new description without being reopened.
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 1), 2), std::vector<std::string>{"Bilag 2026"});

    w.press(onTab(w, "Mapper", "&Slett"));
    Robot::Request m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "Bekreft sletting");
    m.answer(rv::ui::button::Ok);
    r.settle();
    // The record is gone but the file below is still there: deleting from this list takes away the
    // registration and leaves the documents.
    EXPECT_FALSE(rvframe::testing::storedRecord(DIRDOC, DIRDOC_Record::DDO_IDKey, [] { DDO.ID = 11; }));
    EXPECT_TRUE(fs::exists(rootPath / "1010" / "1010_1" / "A.DOC"));
    EXPECT_TRUE(w.cells(w.findKind(ControlKind::List, 1), 0).empty());
    // With no folder "&Kopier" says so.
    w.press("&Kopier");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Ingen mappe angitt");
    m.answer(rv::ui::button::Ok);
    r.settle();
    w.close();
    r.settle();
}

// Without a root no path can be built, so DDOWIN tells the user where to set it and returns before
// it opens a window.
TEST_F(FolderOffice, ABlankRootIsToldAndTheWindowDoesNotOpen) {
    GLOP.F.DDOMAPPE = "";
    Robot r;
    r.start([] { DDOWIN(); });
    Robot::Request m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Mappe for Dokumentsamling er ikke |angitt under Systemopplysninger");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
}

// Two files of the same name, one in a sub-folder, must not be mixed up. Deleting the lower one
// may take just its own file and its own link.
TEST_F(FolderOffice, ASubFolderFileIsAddressedByItsOwnPath) {
    write(area() / "A.DOC", "top");
    write(area() / "SUB" / "A.DOC", "sub");
    ASSERT_EQ(addLink(rv::Dec(1010), "A.DOC", rv::Dec(1)), 0);
    ASSERT_EQ(addLink(rv::Dec(1010), "SUB\\A.DOC", rv::Dec(2)), 0);
    Robot r;
    auto w = open(r, 1010);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Filer");
    rv::ui::Control* files = w.findKind(ControlKind::List, 3);
    // The list shows the bare name, so both rows read "A"; just the position tells them apart on
    // screen.
    ASSERT_EQ(w.cells(files, 0), (std::vector<std::string>{"A", "A"}));
    w.chooseRow(files, 2);  // the one in SUB
    w.press(onTab(w, "Filer", "&Slett"));
    Robot::Request m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Vil du slette denne filen?");
    m.answer(1);
    r.settle();
    EXPECT_TRUE(fs::exists(area() / "A.DOC"));
    EXPECT_FALSE(fs::exists(area() / "SUB" / "A.DOC"));
    // The link "SUB\A.DOC" went with its file, while the link "A.DOC" to entry 1 stays.
    EXPECT_EQ(links(), std::vector<std::string>{"A.DOC/1"});
    EXPECT_EQ(w.cells(files, 0), std::vector<std::string>{"A"});
    w.close();
    r.settle();
}

// Row 1 is the file without write permission and row 2 the open one. Deleting the first is refused
// with a message and no question, and protecting the second marks it in the list.
TEST_F(FolderOffice, AProtectedFileIsNotDeletedAndProtectionIsMarkedOnlyWhenItWorked) {
    write(area() / "LOCKED.DOC");
    ::chmod((area() / "LOCKED.DOC").c_str(), 0444);
    write(area() / "OPEN.DOC");
    Robot r;
    auto w = open(r, 1010);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Filer");
    rv::ui::Control* files = w.findKind(ControlKind::List, 3);
    EXPECT_EQ(w.cells(files, 2), (std::vector<std::string>{"Beskyttet", ""}));
    w.chooseRow(files, 1);
    w.press(onTab(w, "Filer", "&Slett"));
    Robot::Request m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Filen er beskyttet, og kan ikke slettes.");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(fs::exists(area() / "LOCKED.DOC"));
    w.chooseRow(files, 2);
    w.press("&Beskytt");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Vil du skrivebeskytte denne filen?");
    m.answer(1);
    r.settle();
    // The mark appears once the question is answered with yes, and RetVal is then 1.
    EXPECT_EQ(w.cells(files, 2), (std::vector<std::string>{"Beskyttet", "Beskyttet"}));
    EXPECT_EQ(GLO.RetVal, 1);
    w.close();
    r.settle();
}

TEST_F(FolderOffice, NewLinksTheIdTheFormAnswersAndACancelLinksNothing) {
    write(area() / "REPORT.DOC");
    entry(55, 12, "Om rapporten", false);
    // The lambda holds a reference to this variable, so changing it later in the test changes what
    // the next press of the button gets.
    rv::Dec answer = 55;
    rv::registerTyped<rvlookup::JournalEntry>(rvlookup::kJournalEntry, [&](const std::string&, const std::string&, const std::string&) {
        GLO.TMP_ID = 999;  // what another thread might leave in the global
        return answer;
    });
    Robot r;
    auto w = open(r, 1010);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Filer");
    w.press("&Ny");
    r.settle();
    EXPECT_EQ(links(), std::vector<std::string>{"REPORT.DOC/55"});
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List, 4), 2), std::vector<std::string>{"Om rapporten"});
    // An answer of 0 means that no entry was made. The list of links afterwards is the same as
    // before, without a row for entry 0.
    answer = 0;  // cancelled
    w.press("&Ny");
    r.settle();
    EXPECT_EQ(links(), std::vector<std::string>{"REPORT.DOC/55"});
    w.close();
    r.settle();
}

// User 12 is logged on. Own private entries and shared ones are shown; the private one of user 13
// is left out although it is linked to the same file.
TEST_F(FolderOffice, AnotherUsersPrivateEntryIsNotShown) {
    write(area() / "REPORT.DOC");
    entry(1, 12, "Mitt private", true);
    entry(2, 13, "Hans private", true);
    entry(3, 13, "Hans felles", false);
    for (long id : {1, 2, 3}) ASSERT_EQ(addLink(rv::Dec(1010), "report.doc", rv::Dec(id)), 0);  // any letter case
    Robot r;
    auto w = open(r, 1010);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Filer");
    std::vector<std::string> shown = w.cells(w.findKind(ControlKind::List, 4), 2);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Hans felles", "Mitt private"}));
    w.close();
    r.settle();
}

// Each writing button is pressed in turn and has to answer with the same refusal, before any
// question or form of its own.
TEST_F(FolderOffice, AReadOnlyUserIsRefusedEveryWrite) {
    write(area() / "REPORT.DOC");
    GLO.ReadOnly = 1;
    Robot r;
    auto w = open(r, 1010);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.chooseTab("Filer");
    for (const char* button : {"&Slett", "&Beskytt", "&Kopier", "&Hent"}) {
        // Looked up by tab, since the folder tab has a "&Slett" too and the wrong one would prove
        // nothing about files.
        w.press(onTab(w, "Filer", button));
        Robot::Request m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << button;
        EXPECT_EQ(m.text(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.") << button;
        m.answer(rv::ui::button::Ok);
        r.settle();
    }
    w.chooseTab("Mapper");
    // The access key sits on the l here, which makes this another caption, and so another button,
    // than the "&Slett" above.
    w.press("S&lett");
    Robot::Request m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    m.answer(rv::ui::button::Ok);
    r.settle();
    EXPECT_TRUE(fs::exists(area() / "REPORT.DOC"));
    EXPECT_TRUE(fs::exists(rootPath / "1010" / "1010_1" / "A.DOC"));
    w.close();
    r.settle();
}

// The user types a name without extension, and the extension comes from the source: TAKEN is
// refused because TAKEN.DOC exists. Each refusal leaves the form open for another try.
TEST_F(FolderOffice, TheCopyOfAFileProposesItsNameAndRefusesPathsAndExistingOnes) {
    write(area() / "REPORT.DOC", "r");
    write(area() / "TAKEN.DOC", "t");
    Robot r;
    r.start([] {
        GLO.BinFil1Navn = fileArea(rv::Dec(1010)) + "REPORT.DOC";
        GLO.TMP_ID = 7;
        GLO.TMP_ID_1 = 1010;
        FRMJFI();
    });
    auto w = r.window("Kopier fil");
    ASSERT_TRUE(w.ok()) << r.lastError();
    // The proposal is "KOPI AV " and the source's name without ".DOC".
    EXPECT_EQ(w.shown("Nytt filnavn:"), "KOPI AV REPORT");
    for (const auto& [name, told] : {std::pair<const char*, const char*>{"../x", " Navnet kan ikke inneholde \\, / eller .."},
                                     {"TAKEN", " En fil med dette navnet finnes fra før. | Angi et annet navn på den nye filen."}}) {
        w.type("Nytt filnavn:", name);
        w.press("OK");
        Robot::Request m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << name;
        EXPECT_EQ(m.text(), told);
        m.answer(rv::ui::button::Ok);
        r.settle();
    }
    // Neither refusal has left a journal entry, so the copy that follows becomes entry 1.
    EXPECT_TRUE(records<std::string>(Journal, Journal_Record::JOU_ID_Key, [] { return JOU.EMNE.clip(); }).empty());
    w.type("Nytt filnavn:", "KOPI AV REPORT");
    w.press("OK");
    r.settle();
    // The form closes by itself after a successful copy, with no message.
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_TRUE(fs::exists(area() / "KOPI AV REPORT.DOC"));
    EXPECT_EQ(links(), std::vector<std::string>{"KOPI AV REPORT.DOC/1"});
}

// A file of a sub-folder is copied beside it, and its link carries the sub-folder.
TEST_F(FolderOffice, TheCopyOfASubFolderFileIsLinkedByItsPath) {
    write(area() / "sub" / "B.doc", "b");
    Robot r;
    r.start([] {
        // The path mixes the area's prefix with a sub-folder in lower case, to show what is kept
        // as written and what is changed.
        GLO.BinFil1Navn = fileArea(rv::Dec(1010)) + "sub\\B.doc";
        GLO.TMP_ID = 7;
        GLO.TMP_ID_1 = 1010;
        FRMJFI();
    });
    auto w = r.window("Kopier fil");
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_EQ(w.shown("Nytt filnavn:"), "KOPI AV B");
    w.press("OK");
    r.settle();
    EXPECT_TRUE(fs::exists(area() / "sub" / "KOPI AV B.doc"));
    // On disk the copy keeps the source's spelling. In the link the sub-folder is made upper case
    // and the file name is not, and the journal subject is the name without a folder.
    EXPECT_EQ(links(), std::vector<std::string>{"SUB\\KOPI AV B.doc/1"});
    EXPECT_EQ(records<std::string>(Journal, Journal_Record::JOU_ID_Key, [] { return JOU.EMNE.clip(); }),
              std::vector<std::string>{"KOPI AV B.doc"});
}

// Both files are already in the area, so fetching them again must give one message for each and
// then stop.
TEST_F(FolderOffice, ARefetchTellsEveryFileOnceWithItsReason) {
    write(rootPath.parent_path() / "inn" / "a.txt");
    write(rootPath.parent_path() / "inn" / "b.txt");
    ASSERT_EQ(makeAssignmentFolders(rv::Dec(1010)), 0);
    // The first fetch goes straight to the function; an empty result means that both files were
    // copied.
    ASSERT_TRUE(fetchFiles((rootPath.parent_path() / "inn").string(), fileArea(rv::Dec(1010))).empty());
    Robot r;
    r.start([] {
        GLO.TMP_ID_1 = 1010;
        HENTJFI();
    });
    auto w = r.window("Hent ");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.type("Hent fra mappe:", (rootPath.parent_path() / "inn").string());
    w.press("OK");
    Robot::Request m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    m.answer(1);
    std::vector<std::string> told;
    // Messages come one after the other, and the next can be read only after the one before is
    // answered. Their order is not under test, so they are sorted below.
    for (int i = 0; i < 2; ++i) {
        Robot::Request t = r.nextMessage();
        ASSERT_TRUE(t.ok());
        told.push_back(t.text());
        t.answer(rv::ui::button::Ok);
    }
    r.settle();
    std::sort(told.begin(), told.end());
    const std::string a = fileArea(rv::Dec(1010));
    EXPECT_EQ(told, (std::vector<std::string>{" Filen " + a + "A.TXT finnes fra før.| Filen blir derfor ikke hentet.",
                                               " Filen " + a + "B.TXT finnes fra før.| Filen blir derfor ikke hentet."}));
    // A third message would mean that a file was told twice or that a closing message was added.
    EXPECT_FALSE(r.messagePending());
}

// Follows a registration from the form to the disk: a missing description is refused, the question
// is confirmed, the tree is copied in upper case and the record is added.
TEST_F(FolderOffice, TheRegistrationCopiesTheTreeAndAddsItsRecord) {
    const fs::path source = rootPath.parent_path() / "kilde";
    write(source / "A.doc", "a");
    write(source / "sub" / "deeper" / "B.doc", "b");
    fs::create_directories(source / "empty");
    Robot r;
    r.start([source] {
        GLO.TMP_ID = 7;
        GLO.TMP_ID_1 = 1010;
        GLO.TMP_ID_2 = 0;
        GLO.BinFil1Navn = source.string();
        FRMDDO();
    });
    auto w = r.window("Hent ");
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.press("OK");
    Robot::Request m = r.nextMessage();
    // The empty description is caught before the question about copying, so nothing has been
    // claimed or copied yet.
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Beskrivelse er ikke angitt!");
    m.answer(rv::ui::button::Ok);
    r.settle();
    w.type(w.findKind(ControlKind::Text, 1), "Bilag");
    w.press("OK");
    m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Ønsker du å hente mappen " + source.string() + " |og lage kopi av samtlige undermapper og filer?");
    m.answer(1);
    // The copy runs on a thread of its own; the window's timer looks for its end.
    for (int i = 0; i < 2000 && !r.openWindows().empty(); ++i) {
        // Real time passes for the copying thread and simulated time for the window's timer; both
        // are needed before the window can close. The loop gives up after 2000 rounds of 5 ms,
        // about ten seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        r.advanceClock(10);
        r.settle();
    }
    // Success is shown by the window closing, without a message.
    EXPECT_FALSE(r.messagePending());
    EXPECT_TRUE(r.openWindows().empty());
    const fs::path d = rootPath / "1010" / "1010_2";  // 1010_1 is taken
    EXPECT_TRUE(fs::exists(d / "A.DOC"));
    EXPECT_TRUE(fs::exists(d / "SUB" / "DEEPER" / "B.DOC"));
    EXPECT_TRUE(fs::is_directory(d / "EMPTY"));
    const auto folders = records<std::string>(DIRDOC, DIRDOC_Record::DDO_RefNrKey, [] {
        return DDO.REFNR.clip() + " " + DDO.MAPPE.clip() + " " + DDO.TEXT.clip() + " " + std::to_string(DDO.ANSVNR);
    });
    // The records come in order of reference. The new one has the claimed folder's name as
    // reference, the typed description and the logged-on user 12.
    EXPECT_EQ(folders, (std::vector<std::string>{"1010_1 1010\\1010_1\\ Mappe 1010_1 12", "1010_2 1010\\1010_2\\ Bilag 12",
                                                  "1020_1 1020\\1020_1\\ Mappe 1020_1 12"}));
}

// The copy of the tree's files: the second fails, or each waits until the test lets it go.
std::atomic<int> copies{0};
// Written by the test and read by the copying thread, hence atomic.
std::atomic<bool> copyMayGo{false};
// The count goes up with each file, so the first is really copied and the second gives EIO. The
// counter must be back at 0 before each use.
int secondFails(const std::string& from, rv::storage::NewFile& to) { return ++copies == 2 ? EIO : to.copyFrom(from); }
// Counts before it waits, so the test can see that a copy is under way while it is still held
// back.
int waitsForTheTest(const std::string& from, rv::storage::NewFile& to) {
    ++copies;
    while (!copyMayGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return to.copyFrom(from);
}

// Both ways of ending early must come to the same: one message, no new record and no folder left.
// The failed copy breaks off at its second file, the cancelled one is held inside its first.
TEST_F(FolderOffice, ACancelledOrFailedCopyIsToldRegistersNothingAndLeavesNoFolder) {
    const fs::path source = rootPath.parent_path() / "kilde";
    for (const char* f : {"A.doc", "B.doc", "C.doc"}) write(source / f);
    struct Case {
        TreeFileCopy copy;
        bool cancel;
        const char* told;
    } cases[] = {{secondFails, false, " Kan ikke kopiere "}, {waitsForTheTest, true, " Kopieringen ble avbrutt. Ingenting er registrert."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        // Counter and gate are shared by the cases and have to be reset before the copy function
        // that uses them is set.
        copies = 0;
        copyMayGo = false;
        // Set before the form starts its copy, since the copying thread calls it.
        setTreeFileCopy(c.copy);
        Robot r;
        auto w = startCopy(r, source);
        ASSERT_TRUE(w.ok()) << r.lastError();
        r.settle();
        if (c.cancel) {
            while (copies == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The order matters: the copy is held back while the button is pressed, and let go
            // just after. The other way round it could end before the cancel is heard.
            w.press(nthButton(w, "Avbryt", 2));  // the progress page's
            copyMayGo = true;
        }
        // The copy runs on a thread of its own; the window's timer looks for its end.
        for (int i = 0; i < 2000 && !r.messagePending(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The clock is moved on so that the window's timer runs and notices that the thread
            // has ended.
            r.advanceClock(10);
        }
        Robot::Request told = r.nextMessage();
        ASSERT_TRUE(told.ok());
        // Just the start is compared, since the message about a failed file goes on with details
        // that depend on the case.
        EXPECT_EQ(told.text().substr(0, std::string(c.told).size()), c.told) << told.text();
        told.answer(rv::ui::button::Ok);
        r.settle();
        // 1010_2 is the number the registration claimed, 1010_1 being taken. Its folder has been
        // removed again.
        EXPECT_FALSE(fs::exists(rootPath / "1010" / "1010_2"));
        EXPECT_EQ(records<std::string>(DIRDOC, DIRDOC_Record::DDO_RefNrKey, [] { return DDO.REFNR.clip(); }),
                  (std::vector<std::string>{"1010_1", "1020_1"}));
        // After a copy that came to nothing the form is still open and has to be closed by the
        // test.
        w.close();
        r.settle();
    }
    // Puts the regular copy back for the tests that follow.
    setTreeFileCopy(nullptr);
}

// A window thread kept busy for two of its timer's periods finds two timer events waiting once the
// copy has ended: the second must find nothing left to do (registered, or told once).
TEST_F(FolderOffice, TwoTimerEventsAfterTheCopyEndedFinishItOnce) {
    const fs::path source = rootPath.parent_path() / "kilde";
    for (const char* f : {"A.doc", "B.doc"}) write(source / f);  // a cancel between them is heard
    const auto refs = [] { return records<std::string>(DIRDOC, DIRDOC_Record::DDO_RefNrKey, [] { return DDO.REFNR.clip(); }); };
    // The cases build on each other. The first registers 1010_2, so the second claims 1010_3, and
    // after its cancel the records are the same three as before.
    struct Case {
        bool cancel;
        const char* claimed;
        std::vector<std::string> refs;
    } cases[] = {{false, "1010_2", {"1010_1", "1010_2", "1020_1"}}, {true, "1010_3", {"1010_1", "1010_2", "1020_1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancel ? "cancelled" : "registered");
        copies = 0;
        copyMayGo = false;
        setTreeFileCopy(waitsForTheTest);
        const fs::path claimed = rootPath / "1010" / c.claimed;
        Robot r;
        auto w = startCopy(r, source);
        ASSERT_TRUE(w.ok()) << r.lastError();
        while (copies == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Pressed while the first file is held back, so the cancel is waiting when the copy goes
        // on to the next one.
        if (c.cancel) w.press(nthButton(w, "Avbryt", 2));  // the progress page's
        copyMayGo = true;
        // The copy's thread ends right after its record is in, or its folder is gone again.
        for (int i = 0; i < 2000 && (c.cancel ? fs::exists(claimed) : refs().size() < 3); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The record or the missing folder shows up slightly before the thread is done. The pause
        // lets it end, so that both timer events find a finished copy.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        r.advanceClock(20);  // two periods at once: two timer events queued
        if (c.cancel) {
            Robot::Request told = r.nextMessage();
            ASSERT_TRUE(told.ok());
            EXPECT_EQ(told.text(), " Kopieringen ble avbrutt. Ingenting er registrert.");
            told.answer(rv::ui::button::Ok);
            r.settle();
            // A second timer event that ended the copy once more would have put up the message
            // again.
            EXPECT_FALSE(r.messagePending());
            // After a cancel the form is there again with no extra window, while a registration
            // closes it.
            EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Hent "});
            w.close();
            r.settle();
        }
        EXPECT_TRUE(r.openWindows().empty());
        EXPECT_EQ(refs(), c.refs);
    }
    setTreeFileCopy(nullptr);
}

// Two stations registering for one assignment at the same moment: two folders, two records.
TEST_F(FolderOffice, TwoProcessesRegisteringAtOnceGetTwoFoldersAndTwoRecords) {
    const fs::path source = rootPath.parent_path() / "kilde";
    write(source / "A.doc", "a");
    rv::storage::closeThreadStorage();  // each process opens its own connections
    // Runs in each child process. It reports that it is ready, waits for the parent, and then
    // claims and registers, so that both stations do so at nearly the same moment.
    const auto station = [&](rv::storage::testing::Child& self) {
        self.signalParent('p');
        self.waitForParent();
        const Claim c = claimFolder(rv::Dec(1010));
        // A claim with k = 0 has no folder, so the registration is not tried and the station
        // counts as failed.
        const bool registered = c.k != 0 && registerFolderCopy({7, rv::Dec(1010), 12, 80000, "Samtidig", ""}, c, source.string()).registered();
        rv::storage::closeThreadStorage();
        // The number is sent back as one digit, '2' for 1010_2, and a failure as 'f'.
        self.signalParent(registered ? static_cast<char>('0' + c.k) : 'f');
    };
    rv::storage::testing::Child one(station), two(station);
    // Both stations must have reported before either is let go, or the first could be finished
    // before the second has begun.
    ASSERT_EQ(one.waitForChild(), 'p');
    ASSERT_EQ(two.waitForChild(), 'p');
    one.signalChild();
    two.signalChild();
    std::string ks{one.waitForChild(), two.waitForChild()};
    std::sort(ks.begin(), ks.end());
    // 1010_1 is taken by the fixture, so the two get 2 and 3 in either order. An 'f' or the same
    // number twice would show here.
    EXPECT_EQ(ks, "23");
    const auto refs = records<std::string>(DIRDOC, DIRDOC_Record::DDO_RefNrKey, [] { return DDO.REFNR.clip(); });
    // Neither record has replaced the other: the two from the fixture and one from each station.
    EXPECT_EQ(refs, (std::vector<std::string>{"1010_1", "1010_2", "1010_3", "1020_1"}));
    EXPECT_TRUE(fs::exists(rootPath / "1010" / "1010_2" / "A.DOC"));
    EXPECT_TRUE(fs::exists(rootPath / "1010" / "1010_3" / "A.DOC"));
}

}  // namespace
}  // namespace rvfolders
