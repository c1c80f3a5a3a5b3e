// The assignment form's documents: the "Vis" filter and the archive-code toggle, the delete rule,
// "&Ny" on an archived assignment, "S&end" on both mail paths; and the copy-out window
// WIN_SENDTIL: the clipboard, a copy, a replaced and a blank target, the document itself refused,
// two windows keeping their own documents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/assignments/tests/tabs_office.h"
#include "core/handover/handover.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tests/killed.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/ui/record_toolbar.h"
#include "runtime/ui/threads.h"
#include "core/handover/testing/mail_section.h"

namespace rvassignments::testing {
namespace {

using V = std::vector<std::string>;

// Reads the file whole, blanks and line ends included. A file that cannot be opened gives an empty
// string, so a comparison with a non-empty text fails for a missing file too.
std::string textOfDocumentsTab(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Five documents chosen so that each filter has its own answer: code "I" only on 2, category K1
// only on 3, and 5 on assignment 8, which must stay out of the list of assignment 7.
class DocumentsOffice : public TabsOffice {
public:
    DocumentsOffice() {
        document({.counter = 1, .code = "U"});
        document({.counter = 2, .code = "I"});
        document({.counter = 3, .code = "A", .category = "K1"});
        document({.counter = 4, .code = "U", .category = "K2"});
        document({.counter = 5, .code = "U", .assignment = 8});
    }
    Selection codes_{"TBL_KAT"};
};

Robot::WindowRef openSevenDocumentsTab(Robot& r, FormRun& run) { return openForm(r, run, 2, 7); }

TEST(AssignmentDocuments, TheVisFilterAndTheArchiveCodeToggle) {
    DocumentsOffice o;
    // Stands for the user picking K1; document 3 alone has that category, so the filtered list
    // must come down to one row.
    o.codes_.choose = [] {
        KAT.NUMMER = "K1";
        return true;
    };
    Robot r;
    FormRun run;
    auto f = openSevenDocumentsTab(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    ShownList docs = formList(f, kDocuments);
    EXPECT_EQ(docs.column(3), (V{"Dokument 4", "Dokument 3", "Dokument 2", "Dokument 1"})) << "the newest first";
    f.choose("Inngående");
    EXPECT_EQ(docs.column(3), (V{"Dokument 2"}));
    // Back to the unfiltered view first; with "Inngående" still on, document 3 with its code "A"
    // would be hidden and the category filter could not be seen alone.
    f.choose("Alle");
    rv::ui::Control* toggle = onTab(f, "Dokumenter", "Velg Arkivkode");
    ASSERT_TRUE(toggle);
    f.press(toggle);
    r.settle();
    EXPECT_EQ(docs.column(3), (V{"Dokument 3"}));
    EXPECT_EQ(shownOf(toggle), "Vis alle");
    // The second press must drop the code without asking again: a new selection would answer K1
    // once more and leave one row, not four.
    f.press(toggle);
    r.settle();
    EXPECT_EQ(docs.column(3).size(), 4u);
    EXPECT_EQ(shownOf(toggle), "Velg Arkivkode");
    f.press("Avbryt");
    r.settle();
}

// "&Slett" only for a document without a number, a deadline or another employee's activity; a
// document active for the user may go. Its notice first; the register entry through UPDDOK.
TEST(AssignmentDocuments, TheDeleteRule) {
    TabsOffice o;
    o.document({.counter = 1});
    o.document({.counter = 2, .active = 12});
    o.document({.counter = 3, .active = 30});
    o.document({.counter = 4, .deadline = 80100});
    o.document({.counter = 5, .number = 3});
    std::vector<std::string> calls;
    // Notes the request and the counter in the DOK buffer at the moment of the call, which shows
    // the record handed over and not just that a call came.
    rv::testing::StandIn upddok("UPDDOK", [&] {
        calls.push_back(std::to_string(GlobalRequest) + " " + rv::Dec(DOK.TELLER).toString());
        GlobalResponse = 2;
    });
    Robot r;
    FormRun run;
    auto f = openSevenDocumentsTab(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    ShownList docs = formList(f, kDocuments);
    rv::ui::Control* del = onTab(f, "Dokumenter", "&Slett");
    // The list is newest first, so row 1 is document 5 with a number, row 2 has the deadline, row
    // 3 is active for employee 30, row 4 for 12, the user logged in, and row 5 has none of these.
    const bool expected[] = {false, false, false, true, true};  // rows 5, 4, 3, 2, 1
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        f.chooseRow(docs.list, row);
        EXPECT_EQ(f.enabled(del), expected[row - 1]);
    }
    // Row 5 is document 1. The notice has to be answered before the register entry is reached; "3
    // 1" below is then request 3 for counter 1, called once.
    f.chooseRow(docs.list, 5);
    f.press(del);
    expectMessage(r, "Sletter i k k e  dokumentet, kun dokumentoversikten", "SLETT");
    r.settle();
    EXPECT_EQ(calls, (V{"3 1"}));
    f.press("Avbryt");
    r.settle();
}

// The frame's record buttons reach the documents list: the next record moves the highlight, the
// change opens the highlighted document's register entry.
TEST(AssignmentDocuments, TheRecordButtonsServeTheList) {
    DocumentsOffice o;
    std::vector<std::string> calls;
    rv::testing::StandIn upddok("UPDDOK", [&] {
        calls.push_back(std::to_string(GlobalRequest) + " " + rv::Dec(DOK.TELLER).toString());
        GlobalResponse = 2;
    });
    Robot r;
    FormRun run;
    // Opened through startForm and not the helper above, because the record presses are posted to
    // the form's own thread and need its number.
    const int thread = startForm(r, run, 2, 7);
    auto f = r.window("Oppdrag");
    ASSERT_TRUE(f.ok()) << r.lastError();
    ShownList docs = formList(f, kDocuments);
    f.focus(docs.list);
    // The press goes in as an event on the form's thread, carrying the list's id, the action as a
    // number. It is handled there later, so settle() must come before the result is read.
    auto press = [&](rv::ui::RecordAction a) {
        rv::ui::postToThread(thread, rv::ui::EventKind::RecordPress, static_cast<int>(a), docs.list->id());
        r.settle();
    };
    // The highlight starts on the newest, document 4, so one step down gives document 3, and the
    // change must then call UPDDOK with request 2 and counter 3.
    press(rv::ui::RecordAction::NextRecord);
    EXPECT_EQ(f.selectedCell(docs.list, 3), "Dokument 3");
    press(rv::ui::RecordAction::Change);
    EXPECT_EQ(calls, (V{"2 3"}));
    f.press("Avbryt");
    r.settle();
}

// Status "F" is what makes assignment 7 archived here. The count of FRMDOK calls is read after the
// message is answered and the program has settled, so a start that came after the message would be
// caught as well.
TEST(AssignmentDocuments, NewOnAnArchivedAssignmentStartsNothing) {
    TabsOffice o;
    o.changeAssignment(7, [] { OPP.OPPSTATUS = "F"; });
    std::atomic<int> started{0};
    rv::testing::StandIn frmdok("FRMDOK", [&] { ++started; });
    Robot r;
    FormRun run;
    auto f = openSevenDocumentsTab(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press(onTab(f, "Dokumenter", "&Ny"));
    expectMessage(r, "Oppdrag er arkivert.", "MELDING");
    r.settle();
    EXPECT_EQ(started.load(), 0);
    f.press("Avbryt");
    r.settle();
}

// "S&end": the document as an attachment, [CreateMail] for the mail library, [Mail] and the MAPI
// sender otherwise, byte for byte.
TEST(AssignmentDocuments, SendWritesTheMailHandOff) {
    for (bool extended : {true, false}) {
        SCOPED_TRACE(extended);
        // A new office for each mail path, so that the option, the document and the recorded
        // launches of one pass do not reach the other; the check for exactly one launch depends on
        // it.
        TabsOffice o;
        o.document({.counter = 41, .category = "K1", .file = "C:\\DOK\\brev.doc"});
        o.option("MAIL", "UseExtendedMail", extended ? "1" : "0");
        // Removes a hand-off file left by an earlier run, which could otherwise satisfy the
        // comparison in the [Mail] pass without anything being written. When there is none, the
        // failed removal does not matter.
        std::remove(rv::nativePath(rv::joinPath(rv::windowsFolder(), rvhandover::kFile)).c_str());
        std::string tmpIni;
        rv::testing::StandIn info("CREATENEWMAILINFOWIN", [] {});
        // The user's temporary INI is read inside the call to the mail window, so the text
        // compared is what that window would find on opening, whatever happens to the file
        // afterwards.
        rv::testing::StandIn edit("EDITMAILWIN", [&] { tmpIni = textOfDocumentsTab(rv::nativePath(GLO.UserTmpINI.clip())); });
        Robot r;
        FormRun run;
        auto f = openSevenDocumentsTab(r, run);
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.press(onTab(f, "Dokumenter", "S&end"));
        r.settle();
        if (extended) {
            EXPECT_EQ(tmpIni,
                      "[CreateMail]\r\nAction=New\r\nTo_OBJID=0\r\nTo_KUN=1010\r\nTo_OPP=7\r\nAttachFile=C:\\DOK\\brev.doc\r\n"
                      "AttachType=D\r\nAttachTeller=41\r\nAttachText=Dokument 41\r\nAttachKAT=K1\r\n");
        } else {
            // The start token is taken out before comparing; the rest must match exactly, with the
            // order of the keys and the \r\n line ends.
            EXPECT_EQ(rvhandover::testing::withoutStartToken(textOfDocumentsTab(rv::nativePath(rv::joinPath(rv::windowsFolder(), rvhandover::kFile)))),
                      "[Mail]\r\nFolder=Outbox\r\nDocument=C:\\DOK\\brev.doc\r\nOPP=7\r\nDM_OBJ=0\r\n");
            // The size is asserted first because the next line indexes the first call and would
            // read outside an empty vector.
            ASSERT_EQ(o.launched.calls.size(), 1u);
            EXPECT_EQ(o.launched.calls[0].program, "mapipost");
        }
        f.press("Avbryt");
        r.settle();
    }
}

// The other buttons' hand-overs, each to its window by name with the highlighted document.
TEST(AssignmentDocuments, EachButtonsHandOver) {
    TabsOffice o;
    o.document({.counter = 41});
    // Both globals are emptied so that a value seen in a hand-over was put there by a button in
    // this test.
    rvframe::GLO_DokTeller = 0;
    GLO.TMP_S10 = "";
    std::mutex m;
    std::vector<std::string> reached;
    auto note = [&](const char* name) {
        return [&, name] {
            std::lock_guard<std::mutex> lock(m);
            reached.push_back(std::string(name) + " " + std::to_string(GlobalRequest) + " TMP_ID=" + rv::Dec(GLO.TMP_ID).toString() +
                              " TMP_S10=" + GLO.TMP_S10.clip() + " DokTeller=" + rv::Dec(rvframe::GLO_DokTeller).toString());
            GlobalResponse = 2;
        };
    };
    rv::testing::StandIn copy("KOPIERDOK_WIN", note("KOPIERDOK_WIN")), send("SENDMESBOX", note("SENDMESBOX")),
        upddok("UPDDOK", note("UPDDOK"));
    Robot r;
    FormRun run;
    auto f = openSevenDocumentsTab(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    for (const char* caption : {"&Kopier", "Send &til"}) {
        f.press(onTab(f, "Dokumenter", caption));
        r.settle();
    }
    f.press(onTab(f, "Dokumenter", "Importer eksternt dokument", true));
    r.settle();
    std::lock_guard<std::mutex> lock(m);
    // "&Kopier" leaves DokTeller at 0, "Send &til" sets it to 41, and it is still 41 when the
    // import comes. Only the import fills TMP_S10, with HentFilC, and it asks with request 1 where
    // the others have 0.
    EXPECT_EQ(reached, (V{"KOPIERDOK_WIN 0 TMP_ID=41 TMP_S10= DokTeller=0", "SENDMESBOX 0 TMP_ID=41 TMP_S10= DokTeller=41",
                          "UPDDOK 1 TMP_ID=41 TMP_S10=HentFilC DokTeller=41"}));
    f.press("Avbryt");
    r.settle();
}

// "Sk&riv ut" and "&Vis dok" hand the re-read document's file to the shell's print and open programs.
TEST(AssignmentDocuments, PrintAndOpenThroughTheShell) {
    TabsOffice o;
    const std::string file = rv::joinPath(rv::workingFolder(), "brev.doc");
    std::ofstream(file) << "brev";
    o.document({.counter = 41, .file = file});
    const std::string log = rv::joinPath(rv::workingFolder(), "shell.log");
    const std::string print = rv::joinPath(rv::workingFolder(), "print.sh"), open = rv::joinPath(rv::workingFolder(), "open.sh");
    // Two small scripts take the place of the shell's programs. Each appends its word and its
    // first argument to one shared log, which therefore shows the program, the file and the order.
    for (const auto& [script, word] : {std::pair{print, "print"}, std::pair{open, "open"}}) {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before it is made executable.
        std::ofstream(script) << "#!/bin/sh\necho \"" << word << " $1\" >> '" << log << "'\n";
        ::chmod(script.c_str(), 0755);
    }
    // The open program comes first and the print program second; exchanged, the words in the log
    // would come out in the wrong order.
    rvint::setShellPrograms({open, print, 15000});
    rv::testing::StandIn logged("SET_DOKOPEN", [] {});
    Robot r;
    FormRun run;
    auto f = openSevenDocumentsTab(r, run);
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press(onTab(f, "Dokumenter", "Sk&riv ut"));
    r.settle();
    f.press(onTab(f, "Dokumenter", "&Vis dok"));
    r.settle();
    EXPECT_EQ(textOfDocumentsTab(log), "print " + file + "\nopen " + file + "\n");
    f.press("Avbryt");
    r.settle();
}

// ---- WIN_SENDTIL ------------------------------------------------------------------------------------

class CopyOut : public ::testing::Test {
protected:
    // The office is declared before the robot, so it is built first and destroyed last, and the
    // robot never outlives the data its windows work on.
    TabsOffice o;
    Robot r;
    std::string base, source;
    // Only the "dok" folder with the source is made here. The users' root is just named, with a
    // closing backslash, and it is left to the window to make the user's folder below it.
    void SetUp() override {
        base = rv::joinPath(rv::workingFolder(), "brukere");
        GLOP.F.USER_KAT = base + "\\";
        rv::makeFolder(rv::joinPath(rv::workingFolder(), "dok"));
        source = rv::joinPath(rv::workingFolder(), "dok/brev.doc");
        std::ofstream(source) << "dokumentet";
    }
    // Hands the document over in the global SEND_FRA and opens the window on it. The inner block
    // ends the lock before the procedure starts, so it is not held while window() waits for the
    // window to come up.
    Robot::WindowRef start(const std::string& document) {
        {
            rv::RuntimeLock::Hold gui;
            SEND_FRA = document;
        }
        r.start([] { WIN_SENDTIL(); });
        return r.window("Kopier ut dokument");
    }
    // The target proposed for the logged-in user 12: root, user number, and the file name of the
    // source.
    std::string target() const { return base + "/12/brev.doc"; }
};

// OK without any choice takes the clipboard, and what lands there is the source's full path. The
// target field is hidden in that mode, yet the target is already worked out and the user's folder
// made on opening.
TEST_F(CopyOut, TheFileNameToTheClipboard) {
    auto w = start(source);
    ASSERT_TRUE(w.ok()) << r.lastError();
    EXPECT_FALSE(w.visible("Kopier til:"));
    EXPECT_TRUE(rv::folderExists(base + "/12")) << "the user's folder made";
    EXPECT_EQ(SEND_TIL.clip(), base + "/12/brev.doc");
    w.press("OK");
    r.settle();
    EXPECT_EQ(r.backend().clipboard(), source);
}

// The target proposed is named with the root's own separator: a root on disk, with a closing "/",
// "\" or none, gives a path of one style, and a root the Windows way a name the Windows way.
TEST_F(CopyOut, TheTargetIsNamedWithTheRootsOwnSeparator) {
    // A root with "/" anywhere takes "/" throughout, so "<base>\" still gives
    // "<base>/12/brev.doc". The last root has only a backslash, so "brukere\" gives
    // "brukere\12\brev.doc".
    const struct {
        std::string root, target;
    } cases[] = {{base + "/", base + "/12/brev.doc"},
                 {base, base + "/12/brev.doc"},
                 {base + "\\", base + "/12/brev.doc"},
                 {"brukere\\", "brukere\\12\\brev.doc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        {
            rv::RuntimeLock::Hold gui;
            GLOP.F.USER_KAT = c.root;
        }
        auto w = start(source);
        ASSERT_TRUE(w.ok()) << r.lastError();
        // Cancelled, since only the proposal is of interest; SEND_TIL keeps it after the window is
        // closed and is read under the lock.
        w.press("Avbryt");
        r.settle();
        rv::RuntimeLock::Hold gui;
        EXPECT_EQ(SEND_TIL.clip(), c.target);
    }
}

// The first pass finds no target, the second one of 29 characters. The copy has 10, so writing
// over the old file without cutting it would leave a tail of the old text.
TEST_F(CopyOut, ACopyReplacesTheTargetWhole) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        if (existing) std::ofstream(target()) << "an older and much longer text";
        auto w = start(source);
        ASSERT_TRUE(w.ok()) << r.lastError();
        w.choose("Dokument til ny fil");
        w.press("OK");
        r.settle();
        EXPECT_EQ(textOfDocumentsTab(target()), "dokumentet");
        EXPECT_EQ(GLO.RetVal, 1);
    }
    // The whole folder is listed, so a leftover shows up whatever its name is.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(base + "/12")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, (V{"brev.doc"})) << "no temporary file stays";
}

TEST_F(CopyOut, ABlankTargetAndTheDocumentItselfAreRefused) {
    auto w = start(source);
    ASSERT_TRUE(w.ok()) << r.lastError();
    w.choose("Dokument til ny fil").type("Kopier til:", "");
    w.press("OK");
    expectMessage(r, "  \"Kopier til\" er ikke utfylt!", "Melding");
    r.settle();
    auto again = start(source);
    ASSERT_TRUE(again.ok());
    // With source and target the same file, a copy that opened its target for writing first would
    // empty the document before reading it; the content is therefore checked after the message.
    again.choose("Dokument til ny fil").type("Kopier til:", source);
    again.press("OK");
    expectMessage(r, "Dokumentet kan ikke kopieres til seg selv. Kopiering ikke utført.", "Advarsel");
    r.settle();
    EXPECT_EQ(textOfDocumentsTab(source), "dokumentet") << "not emptied";
}

// A copy killed at every step of its write leaves the target as it was, never a part of the copy;
// the copy made again replaces it whole and no temporary file stays.
TEST_F(CopyOut, ACopyKilledAnywhereLeavesTheTargetAsItWas) {
    // The two texts differ in both length and letters, so a target holding part of the copy
    // matches neither of them.
    const std::string content(200000, 'n'), old = "an older and much longer text";
    std::ofstream(source, std::ios::binary) << content;
    // copyReplacing is called here without the window, which otherwise makes the user's folder, so
    // the test makes both levels itself, the root first.
    rv::makeFolder(base);
    rv::makeFolder(base + "/12");
    for (const char* point : {"export.write", "export.sync", "export.install"}) {
        SCOPED_TRACE(point);
        // Put back for every point, because the round before ended with the new content in the
        // target.
        std::ofstream(target()) << old;
        // The expected true tells that the copy was really stopped at this point; without it, an
        // untouched target could just mean that the copy never got that far.
        EXPECT_TRUE(rvint::testing::killedAt(point, 1, [&] { copyReplacing(source, target()); }));
        EXPECT_EQ(textOfDocumentsTab(target()), old);
        EXPECT_EQ(copyReplacing(source, target()), 0);  // the user copies again
        EXPECT_EQ(textOfDocumentsTab(target()), content);
        rvint::testing::expectNoTemporaryFiles(base);
    }
}

// A target in a folder that is not there is told and the window stays on it; a good one is copied.
TEST_F(CopyOut, ATargetInAMissingFolderIsToldAndTheWindowStays) {
    auto w = start(source);
    ASSERT_TRUE(w.ok()) << r.lastError();
    // Typed with backslashes below a "/" root; the message is expected to name the folder with "/"
    // throughout, as a path of one style.
    w.choose("Dokument til ny fil").type("Kopier til:", base + "\\mangler\\brev.doc");
    w.press("OK");
    expectMessage(r, "Mappen finnes ikke: " + base + "/mangler", "MELDING");
    r.settle();
    ASSERT_TRUE(r.window("Kopier ut dokument").ok());
    EXPECT_EQ(w.get()->focus(), w.find("Kopier til:"));
    // Only the user's own folder is made by the window; a folder the user typed is not, so a
    // misspelt path leaves nothing behind.
    EXPECT_FALSE(rv::folderExists(base + "/mangler"));
    // Continues in the same window, which shows that the refusal left it usable; the target's
    // folder was made when the window opened.
    w.type("Kopier til:", target()).press("OK");
    r.settle();
    EXPECT_TRUE(r.openWindows().empty());
    EXPECT_EQ(textOfDocumentsTab(target()), "dokumentet");
}

// A second window for another document leaves the first one's document and target as they were.
TEST_F(CopyOut, TwoWindowsKeepTheirOwnDocuments) {
    const std::string other = rv::joinPath(rv::workingFolder(), "dok/annet.doc");
    std::ofstream(other) << "det andre";
    auto first = start(source);
    ASSERT_TRUE(first.ok()) << r.lastError();
    {
        // SEND_FRA is changed while the first window is still open. If that window read the global
        // again at OK, it would copy annet.doc.
        rv::RuntimeLock::Hold gui;
        SEND_FRA = other;
    }
    // Started directly and not through start(), which would look up a window by a caption both
    // windows share. The second is looked up further down, once OK has closed the first.
    r.start([] { WIN_SENDTIL(); });
    r.settle();
    EXPECT_EQ(first.shown("Dokument:"), source);
    first.choose("Dokument til ny fil");
    first.press("OK");
    r.settle();
    // Both sides are checked: the first window's target holds the first document's text, and
    // nothing was written under the second document's name.
    EXPECT_EQ(textOfDocumentsTab(target()), "dokumentet");
    EXPECT_FALSE(rv::fileExists(base + "/12/annet.doc"));
    auto second = r.window("Kopier ut dokument");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.shown("Dokument:"), other);
    second.press("Avbryt");
    r.settle();
}

}  // namespace
}  // namespace rvassignments::testing
