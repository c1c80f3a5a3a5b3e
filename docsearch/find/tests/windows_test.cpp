// RVFIND's search windows on a real data folder and real files: the document search's folders,
// its match of found files to the register, "Sett aktivt"; the file search's folder check and
// "Til kladd".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/frame/demo_office.h"
#include "core/frame/tests/office.h"
#include "core/lookups/ini_keys.h"
#include "data/integrity/tests/killed.h"
#include "docsearch/find/program.h"
#include "docsearch/find/register.h"
#include "docsearch/find/windows.h"
#include "rvdb/dictionary.h"
#include "runtime/base/ini.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/headless.h"

namespace rvfind {
namespace {

using namespace rvdb;
using rv::ui::ControlKind;
using rv::ui::Icon;
using rvframe::testing::addRow;
using rvframe::testing::Office;
namespace fs = std::filesystem;

// Makes the folders on the way, so a test can name a file in a new half-year folder in one step. A
// file already there is overwritten.
void writeFound(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Each test gets an office folder and tables of its own, with employee 12 as the user and employee
// 14 as the colleague whose documents are listed. A robot works the windows and answers their
// messages.
class FindWindows : public ::testing::Test {
protected:
    void SetUp() override {
        registerProcedures();
        root_ = office_.path("dokumenter");
        fs::create_directories(root_);
        // Filled by hand because neither startProgram nor InitWin runs here. The event stays blank
        // and readOnly false, so tests that need something else copy the start and change it
        // before they open a window.
        Start s;
        s.user = 12;
        s.bekunde = "Klienter";
        s.beoppdrag = "Saker";
        s.documentRoot = root_;
        setStart(s);
        rvframe::testing::addEmployee(12, "Kari Nordmann");
        rvframe::testing::addEmployee(14, "Per Hansen");
    }
    // Also closes what a failed assertion left open, so no window is still at work on the office
    // folder when it goes.
    void TearDown() override {
        for (const std::string& title : r.openWindows()) r.window(title).close();
        r.settle();
    }
    // The path is stored whole, since the search matches found files to the register by it.
    // Customer 7 gets a record only in the test that needs the name, and assignment 70 gets none
    // at all.
    void addDocument(long id, const std::string& file, const std::string& description, long active = 0) {
        addRow(DOKFIL, [&] {
            DOK.TELLER = id;
            DOK.FILNAVN = file;
            DOK.BESKRIVELSE = description;
            DOK.KUNDE = 7;
            DOK.OPPDRAG = 70;
            DOK.ANSATT = 14;
            DOK.AKTIV_ANSATT = active;
        });
    }
    // Clears the record before the read, so the answer comes from the table and not from what an
    // earlier step left in the buffer.
    long activeFor(long id) {
        rvint::TableUse use{DOKFIL};
        DOKFIL.clearRecord();
        DOK.TELLER = id;
        EXPECT_EQ(DOKFIL.get(DOK.KeyTeller), 0);
        return DOK.AKTIV_ANSATT;
    }
    rv::ui::Robot::WindowRef open(void (*window)(), const char* title) {
        r.start(window);
        return r.window(title);
    }
    // The text is compared exactly, with the leading blank that several messages have. A failed
    // ASSERT leaves only this helper; the test itself goes on.
    void expectMessage(const std::string& text, Icon icon) {
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << text;
        EXPECT_EQ(m.text(), text);
        EXPECT_EQ(m.icon(), icon);
        m.answer(rv::ui::button::Ok);
        r.settle();
    }

    Office office_;
    std::string root_;
    // Declared last and so destroyed first: the robot is gone before the office whose files its
    // windows use.
    rv::ui::Robot r;
};

TEST_F(FindWindows, TheFolderListOffersTheHalfYearsNewestFirstAndNoFilesFolder) {
    // "files" and "Files" are two folders where the file system tells letter case apart, and both
    // must be kept out of the choices.
    for (const char* name : {"2005-1", "2006-2", "2006-1", "files", "Files", "ekstra.d"}) fs::create_directories(root_ + "/" + name);
    fs::create_directory_symlink(root_ + "/2005-1", root_ + "/2004-1");  // a link is no subfolder
    std::vector<std::string> listed;
    for (const Subfolder& f : ListSubfolders(root_)) listed.push_back(f.name);
    // Sorted here so the comparison does not rest on the order in which the folders are read.
    std::sort(listed.begin(), listed.end());
    // Of the seven entries made, the link and "ekstra.d" are gone, and both files folders come
    // back in capitals, which lets one comparison catch either spelling.
    EXPECT_EQ(listed, (std::vector<std::string>{"2005-1", "2006-1", "2006-2", "FILES", "FILES"}));  // no name with a dot
    const std::vector<FolderRow> rows = documentFolders(root_);
    std::vector<std::string> labels;
    for (const FolderRow& row : rows) labels.push_back(row.label);
    // The label is built from the folder's name: "2006-2" becomes the second half-year of 2006.
    // The row for all folders comes before the half-years.
    EXPECT_EQ(labels, (std::vector<std::string>{" Alle dokumentmapper", "Dokumenter for 2. halvår 2006", "Dokumenter for 1. halvår 2006",
                                                "Dokumenter for 1. halvår 2005"}));
    // The row for all folders carries the root as it was given; a half-year's row ends in a slash.
    EXPECT_EQ(rows[0].folder, root_);
    EXPECT_EQ(rows[1].folder, root_ + "/2006-2/");
    // A root that lies below a folder named files still offers its own subfolders.
    const std::string below = office_.path("files/kontor");
    fs::create_directories(below + "/2007-1");
    // Two rows: the one for all folders and 2007-1. The folder named files above the root must not
    // count, only one directly below it.
    EXPECT_EQ(documentFolders(below).size(), 2u);
    // A blank root still gives the row for all folders, so the list is never empty.
    EXPECT_EQ(documentFolders("").size(), 1u);
    // The types, sorted by description, the one with the leading blank first.
    ASSERT_EQ(documentTypes().size(), 16u);
    EXPECT_EQ(documentTypes().front().pattern, "*.*");
    EXPECT_EQ(documentTypes()[1].description, "Adobe Acrobat dokument (*.pdf)");
    EXPECT_EQ(documentTypes().back().description, "XML-dokument (*.xml)");
}

// A row needs both a file with the words in it and an entry in the register. The unregistered file
// has the word but no entry, and entries 1 and 2 mean the same file, which may give only one row.
TEST_F(FindWindows, TheDocumentSearchListsTheRegisteredFilesOnce) {
    writeFound(root_ + "/2006-1/Brev.txt", "faktura for mars");
    writeFound(root_ + "/2006-1/notat.txt", "faktura");
    writeFound(root_ + "/2006-1/løs.txt", "faktura, ikke registrert");
    // The file on disk is Brev.txt, and entries 1 and 2 each spell it differently, so the match
    // has to ignore letter case.
    addDocument(1, root_ + "/2006-1/brev.TXT", "Brev til klient");  // another letter case
    addDocument(2, root_ + "/2006-1/brev.txt", "Samme fil en gang til");
    addDocument(3, root_ + "/2006-1/notat.txt", "Notat");
    // Gives column 2 its name. Without a record for assignment 70, column 3 has to be blank
    // instead of dropping the row.
    addRow(KUNKART, [] {
        KUN.KUNDENUMMER = 7;
        KUN.KUNDENAVN = "Fjord AS";
    });
    auto w = open(FindDocWin, "Dokumentsøk");
    ASSERT_TRUE(w.ok()) << r.lastError();
    rv::ui::Control* list = w.findKind(ControlKind::List);
    w.type("Søk etter ord/setning:", "faktura");
    w.press("OG");
    EXPECT_EQ(w.shown("Søk etter ord/setning:"), "faktura[+]");
    // Both words are asked for: Brev.txt has "faktura for mars", notat.txt only "faktura", so one
    // row is left.
    w.type("Søk etter ord/setning:", "faktura[+]mars");
    w.press("Start søk");
    r.settle();
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"Brev til klient"}));
    // Off because the search just made had a marker in its text.
    EXPECT_FALSE(w.enabled("OG"));
    EXPECT_FALSE(w.enabled("ELLER"));
    w.type("Søk etter ord/setning:", "faktura");
    w.press("Start søk");
    r.settle();
    // On again after a search without one.
    EXPECT_TRUE(w.enabled("OG"));
    // Entry 2 gives no row of its own; entry 1, the first for that file, is the one shown.
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"Brev til klient", "Notat"}));
    EXPECT_EQ(w.cells(list, 2), (std::vector<std::string>{"Fjord AS", "Fjord AS"}));
    EXPECT_EQ(w.cells(list, 3), (std::vector<std::string>{"", ""}));  // no such assignment: blank
    EXPECT_EQ(w.cells(list, 4), (std::vector<std::string>{"Per Hansen", "Per Hansen"}));
    // Only among the documents found: the new folder's letter is not looked at.
    writeFound(root_ + "/2006-1/ny.txt", "faktura");
    addDocument(4, root_ + "/2006-1/ny.txt", "Ny");
    w.tick("Søk bare i eksisterende liste", true);
    w.type("Søk etter ord/setning:", "mars");
    w.press("Start søk");
    r.settle();
    // Of the two documents listed before, only Brev.txt has the word.
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"Brev til klient"}));
    w.press("&Tøm liste");
    EXPECT_TRUE(w.cells(list, 0).empty());
    // Emptying the list takes the tick away too; left on, the next search would look only among no
    // documents at all.
    EXPECT_EQ(w.shown("Søk bare i eksisterende liste"), "0");
}

TEST_F(FindWindows, ABlankDocumentFolderSearchesNothing) {
    // Everything but the folder stays as SetUp left it, so the blank folder alone brings the
    // message.
    Start s = start();
    s.documentRoot = "";
    setStart(s);
    auto w = open(FindDocWin, "Dokumentsøk");
    w.press("Start søk");
    expectMessage(" Dokumentmappe er ikke angitt i firmaopplysningene.", Icon::Exclamation);
}

// Each case goes the whole way from the listing to the press, then checks both the message and the
// table. "taken meanwhile" is the telling one: the row was listed as free, so only a new read at
// the press can find employee 14 there.
TEST_F(FindWindows, SetActiveWritesOnlyWhenNoOneHasTheDocument) {
    const struct Case {
        const char* what;
        long before;       // AKTIV_ANSATT when listed
        long meanwhile;    // set by another station after the listing (0: nobody)
        bool readOnly;
        const char* told;
        Icon icon;
        long after;
    } cases[] = {
        {"free", 0, 0, false, "Dokument satt aktivt for Kari Nordmann", Icon::Information, 12},
        {"already mine", 12, 0, false, "Dokument allerede aktivt for Kari Nordmann", Icon::Information, 12},
        {"another's", 14, 0, false, "Dokument allerede aktivt for Per Hansen", Icon::Exclamation, 14},
        {"taken meanwhile", 0, 14, false, "Dokument allerede aktivt for Per Hansen", Icon::Exclamation, 14},
        {"read-only user", 0, 0, true, " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.", Icon::None, 0},
    };
    writeFound(root_ + "/brev.txt", "tekst");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Empties the register, as each case adds entry 1 anew with its own holder and the
            // search must find that one alone.
            rvint::TableUse use{DOKFIL};
            DOKFIL.table().set(DOK.KeyTeller);
            while (DOKFIL.table().next() == 0) DOKFIL.table().erase();
        }
        addDocument(1, root_ + "/brev.txt", "Brev", c.before);
        Start s = start();
        s.readOnly = c.readOnly;
        // Stored before the window is opened, so the case's right is in force for all that the
        // window does.
        setStart(s);
        auto w = open(FindDocWin, "Dokumentsøk");
        rv::ui::Control* list = w.findKind(ControlKind::List);
        w.press("Start søk");
        r.settle();
        // Stops here if the row is missing, since the next step chooses row 1; rows count from 1.
        ASSERT_EQ(w.cells(list, 0).size(), 1u);
        w.chooseRow(list, 1);
        if (c.meanwhile) {  // another station, on a connection of its own
            std::thread other([&] {
                rvint::TableUse use{DOKFIL};
                DOKFIL.clearRecord();
                // The whole record is read before the holder is changed, so the write leaves the
                // other fields as they were.
                DOK.TELLER = 1;
                ASSERT_EQ(DOKFIL.get(DOK.KeyTeller), 0);
                DOK.AKTIV_ANSATT = c.meanwhile;
                ASSERT_EQ(DOKFIL.put(), 0);
            });
            // Waits for the other station's write, so it is surely in the table before the button
            // is pressed.
            other.join();
        }
        w.press("Sett &aktivt");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), c.told);
        // The refusal of a read-only user is compared by text alone; the icon in that case's row
        // is not used.
        if (!c.readOnly) {
            EXPECT_EQ(m.icon(), c.icon);
        }
        m.answer(rv::ui::button::Ok);
        r.settle();
        // Read from the table, because a right message alone would not show that nothing was
        // written over another's name.
        EXPECT_EQ(activeFor(1), c.after);
        // The next case opens a window with the same title, so this one has to be gone first.
        w.close();
        r.settle();
    }
}

TEST_F(FindWindows, TheFileSearchChecksItsFolder) {
    writeFound(root_ + "/a/liste.txt", "x");
    writeFound(root_ + "/a/brev.doc", "x");
    writeFound(root_ + "/a/bilde.png", "x");
    // A blank folder and one that does not exist must be refused in the same way, each in a window
    // of its own.
    for (const std::string& folder : {std::string(), office_.path("finnes-ikke")}) {
        auto w = open(FindFileWin, "Filsøk");
        w.type("Mappe:", folder);
        w.press("Start søk");
        expectMessage(" Ugyldig mappe angitt. Velg annen mappe.", Icon::Exclamation);
        w.close();
        r.settle();
    }
    auto w = open(FindFileWin, "Filsøk");
    rv::ui::Control* list = w.findKind(ControlKind::List);
    w.type("Mappe:", root_);
    // Two patterns, parted by a comma and a blank. The picture matches neither, which leaves two
    // of the three files.
    w.type("Filtype:", "*.doc, *.txt");
    w.press("Start søk");
    r.settle();
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"brev.doc", "liste.txt"}));
    // Column 3 is the file's extension in capitals.
    EXPECT_EQ(w.cells(list, 3), (std::vector<std::string>{"DOC", "TXT"}));
    // No file was passed over, so the count stands alone without the part in brackets.
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Text)), "2");
    // A file whose text cannot be read is passed over and counted beside the rows.
    writeFound(root_ + "/a/skadet.docx", "PK\x03\x04 ikke et arkiv");
    w.type("Filtype:", "*.*");
    w.type("Søk etter ord/setning:", "x");
    w.press("Start søk");
    r.settle();
    // Four files match "*.*". Three have the letter and are listed; the damaged one is neither a
    // hit nor a miss and shows only in the count.
    EXPECT_EQ(w.cells(list, 0), (std::vector<std::string>{"bilde.png", "brev.doc", "liste.txt"}));
    EXPECT_EQ(w.shown(w.findKind(ControlKind::Text)), "3  (hoppet over: 1)");  // a .doc that is no compound file is read as bytes
    // "..." empties the list before the chooser opens, cancelled or not.
    w.press("...");
    auto chooser = r.nextFileDialog();
    ASSERT_TRUE(chooser.ok());
    EXPECT_EQ(chooser.file().title, "Velg en mappe");
    EXPECT_TRUE(chooser.file().folderOnly);
    // No file in the answer means the chooser was cancelled.
    chooser.answerFile(std::nullopt);
    r.settle();
    EXPECT_TRUE(w.cells(list, 0).empty());
}

// Takes the refusals in turn, no row chosen, no folder set, a file already there, with the one
// good copy in between. The same window is used throughout, so each refusal has to leave it fit
// for the next try.
TEST_F(FindWindows, ToDraftCopiesNeverOverAFile) {
    writeFound(root_ + "/a/brev.txt", "ny tekst");
    const std::string drafts = office_.path("kladd");
    auto w = open(FindFileWin, "Filsøk");
    rv::ui::Control* list = w.findKind(ControlKind::List);
    w.press("Til &kladd");
    expectMessage(" Ingen fil å kopiere", Icon::Exclamation);
    w.type("Mappe:", root_);
    w.press("Start søk");
    r.settle();
    w.chooseRow(list, 1);
    // No folder set for user 12, then one in another user's section only.
    w.press("Til &kladd");
    expectMessage(" Mappe for importkladd dokumenter er ikke angitt riktig.", Icon::Exclamation);
    // Made before the second try, so that try is refused for the missing setting and not for a
    // missing folder.
    fs::create_directories(drafts);
    // Section "120" starts with the user's number 12: a look-up that compared only the beginning
    // of the name would wrongly take this folder.
    rv::putIni("120", "Dokimp_Folder", drafts, GLO.SystemINI.str());
    w.press("Til &kladd");
    expectMessage(" Mappe for importkladd dokumenter er ikke angitt riktig.", Icon::Exclamation);
    rvlookup::writeKeyFor(rvlookup::empkey::Dokimp_Folder, 12, drafts);
    // Shows that the key landed in the section named by the bare user number, where the copy looks
    // for it.
    EXPECT_EQ(rv::getIni("12", "Dokimp_Folder", "", GLO.SystemINI.str()), drafts);
    w.press("Til &kladd");
    expectMessage(" Fil kopiert til mappe for importkladd dokumenter.", Icon::Information);
    std::ifstream copied(drafts + "/brev.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "ny tekst");
    // A file of that name there stays as it is, and the message says so.
    std::ofstream(drafts + "/brev.txt") << "eldre";
    w.press("Til &kladd");
    expectMessage(" Filen finnes allerede i mappe for importkladd dokumenter.", Icon::Exclamation);
    std::ifstream kept(drafts + "/brev.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "eldre");
}

// "Til kladd" killed at every step of the copy: after the next start the draft is whole or not
// there, and the copy made again is told done once.
TEST_F(FindWindows, ToDraftKilledAnywhereIsWholeOrGoneAfterTheNextStart) {
    // A copy cut short at any length fails the comparison with these 200000 characters.
    const std::string content(200000, 'k'), source = root_ + "/a/brev.txt", drafts = office_.path("kladd");
    writeFound(source, content);
    fs::create_directories(drafts);
    rvlookup::writeKeyFor(rvlookup::empkey::Dokimp_Folder, 12, drafts);
    for (const char* point : {"newfile.note", "newfile.make", "newfile.write", "newfile.sync", "newfile.confirm", "storage.committed"}) {
        SCOPED_TRACE(point);
        // Takes away the draft of the round before, which would otherwise pass for this round's
        // result. In the first round there is nothing to remove.
        fs::remove(drafts + "/brev.txt");
        EXPECT_TRUE(rvint::testing::killedAt(point, 1, [&] { copyToDraft(source); }));
        // Comes before the look at the folder: the draft has to be whole or gone after the next
        // start, not at the moment of the kill.
        rvint::testing::startAgain();
        const bool done = fs::exists(drafts + "/brev.txt");
        // Only a kill after the commit leaves the draft in place; at the five earlier points it
        // must be gone.
        EXPECT_EQ(done, std::string(point) == "storage.committed");
        if (!done) {
            // Run by the robot, because the copy ends in a message that this thread has to answer.
            r.start([source] { copyToDraft(source); });
            expectMessage(" Fil kopiert til mappe for importkladd dokumenter.", Icon::Information);
        }
        std::ifstream copied(drafts + "/brev.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), content);
        // Counts everything in the folder, so a half-made file left under another name would show
        // as well.
        EXPECT_EQ(std::distance(fs::directory_iterator(drafts), fs::directory_iterator()), 1) << "one draft";
        rvint::testing::expectSoundDatabase();
    }
}

// The demo office: its archive folder in the firm's record, its letter found by a word in it.
TEST(FindDemoOffice, TheDocumentSearchFindsTheDemoLetter) {
    registerProcedures();
    Office office("");
    ASSERT_TRUE(rvframe::makeDemoOffice());
    Start s;
    s.user = 12;
    {
        rvint::TableUse use{Opplysn};
        Opplysn.clearRecord();
        // The same record and key that InitWin reads, as InitWin itself does not run in this test.
        OPL.NR = "1";
        ASSERT_EQ(Opplysn.get(OPL.Nr_Key), 0);
        s.documentRoot = OPL.FILMAPPE.clip();
    }
    setStart(s);
    EXPECT_GE(documentFolders(s.documentRoot).size(), 2u);  // the archive and its half-year
    rv::ui::Robot r;
    r.start(FindDocWin);
    auto w = r.window("Dokumentsøk");
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Typed in capitals, Å and Ø among them, while the description expected below has the word in
    // small letters.
    w.type("Søk etter ord/setning:", "ÅRSOPPGJØRET");
    w.press("Start søk");
    r.settle();
    EXPECT_EQ(w.cells(w.findKind(ControlKind::List), 0), (std::vector<std::string>{"Brev om årsoppgjøret"}));
    // There is no TearDown here, so the window is closed by hand before the robot and the office
    // go.
    w.close();
    r.settle();
}

}  // namespace
}  // namespace rvfind
