// The document library: the tree of the library window (its rows, boxes, expand and contract, the
// rebuild on regaining the focus), each kind of entry opened with its exact program and arguments
// through the recording launcher, a missing handler told with nothing started; the upkeep window's
// lists following each other, the right, the forms' flow and the entry form's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/documents/documents.h"
#include "core/documents/tests/documents_office.h"
#include "core/frame/tests/office.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvdocuments::testing {
namespace {

using Call = rv::RecordingLauncher::Call;

// A library of two main groups: "Ingen" without groups and "Maler" with the groups "Brev" (the
// entries) and "Tom" (none). The handler programs are the real ones; every outside program is
// recorded in `outside` instead of started.
class LibraryOffice : public DocumentsOffice {
public:
    // The ids given here are fixed points for the tests: main groups 1 and 2, groups 11 and 12
    // both under 1. The windows show the names in order, so "Ingen" (id 2) stands above "Maler"
    // (id 1): rows 1 and 2 in the upkeep window, rows 2 and 3 in the tree, where the top row comes
    // first.
    LibraryOffice() {
        rv::office::setHandlerPrograms(nullptr);
        rv::setOutsideLauncher(&outside);
        // Grants the right that the upkeep window asks for. A test of the refusal sets it back to
        // 0 after the office is built, since this line would otherwise undo it.
        rvframe::TILGFASTE = 1;
        // The folder carries its closing slash, because a template's path is expected as folder
        // and file name joined: "maler/" and "skjema.odt" give "maler/skjema.odt".
        GLOP.F.MALMAPPE = path("maler") + "/";
        GLOP.F.EXMALMAPPE = path("ekstern") + "/";
        fs::create_directories(path("maler"));
        fs::create_directories(path("ekstern"));
        // Only these four files are made here; "borte.odt", which an entry below names, is
        // deliberately not among them.
        for (const char* f : {"maler/skjema.odt", "ekstern/avtale.odt", "maler/ukjent.xyz", "pris.pdf"}) std::ofstream(path(f)) << "x";
        main(1, "Maler");
        main(2, "Ingen");
        group(11, 1, "Brev");
        group(12, 1, "Tom");
    }
    ~LibraryOffice() {
        // The launcher is registered by address and `outside` is a member, so it has to be
        // unregistered here, before the member is destroyed and a later start reaches a dead
        // object.
        rv::setOutsideLauncher(nullptr);
        rvframe::TILGFASTE = 0;
    }
    void main(long id, const char* name) {
        add(EGNHGRP, [&] {
            EGH.EGH_ID = rv::Dec(id);
            EGH.NAVN = name;
        });
    }
    void group(long id, long main, const char* name) {
        add(EGNGRP, [&] {
            // A group hangs on its main group by EGH_ID alone, as an entry does on its group by
            // EGP_ID. Group 21 added with main 2, for example, shows under "Ingen".
            EGP.EGP_ID = rv::Dec(id);
            EGP.EGH_ID = rv::Dec(main);
            EGP.NAVN = name;
        });
    }
    // What `parameter` means follows from `kind`: the argument for a program ("P"), the path for a
    // file ("F") or a document ("D"), the template's file name without a folder for a template
    // ("M"). `program` counts for "P", and `handler` names the document handler for "D".
    void entry(long id, long group, const std::string& name, const char* kind, const std::string& parameter,
               const std::string& program = "", const std::string& handler = "") {
        add(EGNE, [&] {
            EGN.EGN_ID = rv::Dec(id);
            EGN.EGP_ID = rv::Dec(group);
            EGN.NAVN = name;
            EGN.PROGRAM_TYPE = kind;
            EGN.PARAMETERNAVN = parameter;
            EGN.PROGRAMNAVN = program;
            EGN.PROG = handler;
        });
    }
    rv::RecordingLauncher outside;
};

// The library window with its tree list. `list` is null when the window did not open, so a test
// asserts `w.ok()` before it calls a method here.
struct Tree {
    Robot::WindowRef w;
    rv::ui::Control* list;
    std::vector<std::string> texts() const { return w.cells(list, 0); }
    // The level of each row, with a sign: negative is a contracted node that has something below
    // it, positive is an open node or one with nothing below. {1, 2, -2} is the top row, a
    // childless main group and a contracted one.
    std::vector<int> levels() const {
        // The rows belong to the window, which runs on another thread and may rebuild them, so
        // they are read under the runtime's lock.
        rv::RuntimeLock::Hold lock;
        std::vector<int> out;
        for (const auto& r : static_cast<rv::ui::List*>(list)->rows()) out.push_back(r.level);
        return out;
    }
    // The row number counted from 1, as chooseRow takes it, of the first row with this text; 0 if
    // there is none. Titles looked up this way must therefore be unique in the tree. The number
    // holds only until a node opens or closes above the row, so ask again after each such step.
    int row(const std::string& text) const {
        const auto t = texts();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == text) return static_cast<int>(i) + 1;
        return 0;
    }
    // The popup's item chosen on a right click (1 Expand All, 2 Contract All).
    void all(Robot& r, int item) {
        w.key(list, key::RightClick);
        auto p = r.nextPopup();
        ASSERT_TRUE(p.ok());
        p.answer(item);
        r.settle();
    }
};

Tree openLibrary(Robot& r) {
    r.start(BIBLIOTEKW);
    Robot::WindowRef w = r.window("Bibliotek");
    return {w, w.ok() ? listOf(w) : nullptr};
}

TEST(Library, AnEmptyLibraryShowsItsTopRowAloneAndTheFrameIsToldOfTheWindow) {
    DocumentsOffice office;
    Robot r;
    // Listens from before the window opens, so that the opening is recorded as well as the
    // closing.
    rvframe::testing::FrameEvents frame(r);
    Tree t = openLibrary(r);
    ASSERT_TRUE(t.w.ok()) << r.lastError();
    EXPECT_EQ(t.texts(), std::vector<std::string>{"Bibliotek"});
    t.w.press("&Vis");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    t.w.close();
    r.settle();
    // Compared only after the close, and the order counts: 1041 first, then 1042, with nothing
    // told between or after.
    EXPECT_EQ(frame.told(), (std::vector<int>{1041, 1042}));
}

TEST(Library, TheTreeOpensClosesAndKeepsItsOpenNodesOverTheFocusRebuild) {
    LibraryOffice office;
    // Entered as "Skjema", then "Prisliste", the reverse of their order in the tree, so the
    // expected lists below also prove the sorting by title.
    office.entry(101, 11, "Skjema", "M", "skjema.odt");
    office.entry(102, 11, "Prisliste", "F", office.path("pris.pdf"));
    Robot r;
    Tree t = openLibrary(r);
    ASSERT_TRUE(t.w.ok()) << r.lastError();
    EXPECT_EQ(t.texts(), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler"}));
    EXPECT_EQ(t.levels(), (std::vector<int>{1, 2, -2}));  // "Ingen" without groups: no box

    // The top row: Ctrl+Right and Ctrl+Left change nothing, "&Vis" does nothing; a main group and
    // a group only tell what they are.
    for (int k : {key::CtrlRight, key::CtrlLeft}) t.w.chooseRow(t.list, 1).key(t.list, k);
    // Still the three rows from the start: the top row could neither be contracted nor open
    // anything further.
    EXPECT_EQ(t.texts().size(), 3u);
    t.w.press("&Vis");
    r.settle();
    EXPECT_FALSE(r.messagePending());
    // Row 3 is "Maler". Opening it adds its two groups, three rows becoming five, and turns its
    // level from -2 to 2, while "Brev" arrives contracted as -3.
    t.w.chooseRow(t.list, 3).key(t.list, key::CtrlRight);
    EXPECT_EQ(t.texts(), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler", "Brev", "Tom"}));
    EXPECT_EQ(t.levels(), (std::vector<int>{1, 2, 2, -3, 3}));  // "Tom" without entries: no box
    const struct {
        const char* row;
        std::string told;
    } groups[] = {{"Maler", "  Dette er en hovedgruppe."}, {"Brev", "  Dette er en undergruppe."}};
    for (const auto& g : groups) {
        t.w.chooseRow(t.list, t.row(g.row));
        t.w.press("&Vis");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok()) << g.row;
        EXPECT_EQ(m.caption(), "Melding");
        EXPECT_EQ(m.text(), g.told);
        m.answer(button::Ok);
        r.settle();
    }
    // Groups only give a message; neither of the two may have reached the launcher.
    EXPECT_TRUE(office.outside.calls.empty());

    // Expand All stays expanded over a lost and regained focus; Contract All closes every node.
    t.all(r, 1);
    const std::vector<std::string> open{"Bibliotek", "Ingen", "Maler", "Brev", "Prisliste", "Skjema", "Tom"};
    EXPECT_EQ(t.texts(), open);
    // The loss of focus is only posted, so it has to be settled before the window is activated
    // again; otherwise there might be no regained focus to rebuild on.
    t.w.get()->postFocus(false);
    r.settle();
    t.w.activate();
    EXPECT_EQ(t.texts(), open);
    t.all(r, 2);
    EXPECT_EQ(t.texts(), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler"}));
    // The rebuild has to keep closed nodes closed too, not just open ones open.
    t.w.activate();
    EXPECT_EQ(t.texts(), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler"}));

    // A title changed elsewhere shows in its new place, still selected, once the window is back.
    t.w.expand(t.list, 3).expand(t.list, 4);
    // "Maler" is opened before "Brev", which is row 4 only once its parent is open. "Skjema" is
    // then row 6, below "Prisliste" in row 5.
    t.w.chooseRow(t.list, t.row("Skjema"));
    {
        // The title is changed straight in the table, past the window, so the window can show it
        // only by reading the entries anew when the focus returns.
        rvint::TableUse use{EGNE};
        ASSERT_TRUE(office.stored(EGNE, EGNE_Fields::KEY_ID, [] { EGN.EGN_ID = rv::Dec(101); }));
        EGN.NAVN = "Avtaleskjema";
        ASSERT_EQ(EGNE.table().put(), 0);
    }
    t.w.get()->postFocus(false);
    r.settle();
    t.w.activate();
    EXPECT_EQ(t.texts(), (std::vector<std::string>{"Bibliotek", "Ingen", "Maler", "Brev", "Avtaleskjema", "Prisliste", "Tom"}));
    // The selection follows the record, not the row: "Avtaleskjema" has moved from row 6 to row 5,
    // and a selection kept by number would now stand on "Prisliste".
    EXPECT_EQ(t.w.selectedCell(t.list), "Avtaleskjema");
    t.w.close();
    r.settle();
}

TEST(Library, EachKindStartsItsProgramWithItsExactArguments) {
    LibraryOffice office;
    const std::string stand = office.standIn();
    // The fields' whole lengths, a blank inside each: the old command line of program, blank and
    // parameter (201 characters) was cut at 200.
    const std::string longParameter = std::string(50, 'a') + " " + std::string(49, 'b');
    const std::string longProgram = "/opt/" + std::string(45, 'k') + " " + std::string(49, 'p');
    // Profile 1 has the handler "Word" with a folder of its own, which is why "brev.doc" is
    // expected under "word/" and not under "maler/".
    office.handler("Word", 1, stand, office.path("word") + "/");
    office.templ("skjema.odt", "Skjema", "odt");
    // The last argument marks this template as one from the outside folder: its expected path
    // starts in "ekstern/", while "skjema.odt" with the same type is taken from "maler/".
    office.templ("avtale.odt", "Avtale", "odt", "", "", true);
    office.templ("brev.doc", "Brev", "", "Word");
    office.templ("ukjent.xyz", "Ukjent type", "xyz");
    office.templ("tapt.pdf", "Tapt program", "pdf");
    // Two types get a program: "odt" one that exists, "pdf" one that does not. "xyz" gets none,
    // and its template is opened the way a plain file is, with `wait` true.
    ASSERT_TRUE(rv::putIni("FileTypes", "odt", stand, rv::office::kProgramsIni));
    ASSERT_TRUE(rv::putIni("FileTypes", "pdf", office.path("finnes-ikke"), rv::office::kProgramsIni));
    const struct {
        const char* title;
        const char* kind;
        std::string parameter, program, handler;
        // The exact starts expected, each as program, arguments and wait. An empty list means that
        // nothing may be started, and the case is then checked for silence as well.
        std::vector<Call> calls;
    } cases[] = {
        {"Program lang", "P", longParameter, longProgram, "", {{longProgram, {longParameter}, false}}},
        {"Program alene", "P", "", "/opt/kalk/kalk", "", {{"/opt/kalk/kalk", {}, false}}},
        {"Dokument", "D", "/arkiv/notat.doc", "", "Word", {{stand, {"/arkiv/notat.doc"}, false}}},
        {"Fil", "F", office.path("pris.pdf"), "", "", {{stand, {office.path("pris.pdf")}, true}}},
        {"Mal av type", "M", "skjema.odt", "", "", {{stand, {office.path("maler/skjema.odt")}, false}}},
        {"Mal fra leverandør", "M", "avtale.odt", "", "", {{stand, {office.path("ekstern/avtale.odt")}, false}}},
        {"Mal av behandler", "M", "brev.doc", "", "", {{stand, {office.path("word/brev.doc")}, false}}},
        {"Mal uten program", "M", "ukjent.xyz", "", "", {{stand, {office.path("maler/ukjent.xyz")}, true}}},
        // A program named for the type that is not there, a name in another letter case, a
        // template that is gone, an unknown kind: nothing, and nothing told.
        {"Mal med tapt program", "M", "tapt.pdf", "", "", {}},
        {"Mal i feil skrift", "M", "SKJEMA.ODT", "", "", {}},
        {"Mal borte", "M", "borte.odt", "", "", {}},
        {"Annen type", "X", "skjema.odt", "/opt/kalk/kalk", "", {}},
    };
    // Raised before use, so the twelve entries get the ids 201 to 212, all in group 11. The tree
    // is searched by title, which is why each case has a title of its own.
    long id = 200;
    for (const auto& c : cases) office.entry(++id, 11, c.title, c.kind, c.parameter, c.program, c.handler);
    Robot r;
    Tree t = openLibrary(r);
    ASSERT_TRUE(t.w.ok()) << r.lastError();
    t.all(r, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // One recorder serves all cases, so it is emptied before each; a start left from the case
        // before would be counted here.
        office.outside.calls.clear();
        t.w.chooseRow(t.list, t.row(c.title));
        t.w.press("&Vis");
        r.settle();
        EXPECT_FALSE(r.messagePending());
        // The count is asserted, not just expected, because the loop below indexes the recorded
        // calls by the expected ones.
        ASSERT_EQ(office.outside.calls.size(), c.calls.size());
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(office.outside.calls[i].program, c.calls[i].program);
            EXPECT_EQ(office.outside.calls[i].args, c.calls[i].args);
            EXPECT_EQ(office.outside.calls[i].wait, c.calls[i].wait);
        }
        if (std::string(c.kind) == "F") {
            EXPECT_EQ(GLO.RetVal, 1) << "RV_OPENFILE's result";
        }
    }
    t.w.close();
    r.settle();
    // Guards the premise of the first case: 50 + 1 + 49 characters of parameter and 5 + 45 + 1 +
    // 49 of program, 100 each. If either text is shortened, the case no longer tests the full
    // lengths.
    EXPECT_EQ(longParameter.size() + longProgram.size(), 200u);
}

TEST(Library, AHandlerMissingForTheProfileIsToldAndNothingStarts) {
    LibraryOffice office;
    // The handler exists, but for profile 2 only, while the user here has profile 1. A lookup by
    // name alone would find it and start the program.
    office.handler("Word", 2, office.standIn());  // another profile's
    office.templ("brev.doc", "Brev", "", "Word");
    // Two ways lead to the same missing handler: a document names "Word" itself, a template gets
    // it through its own record. The program entry needs no handler and serves to show that the
    // window still works afterwards.
    office.entry(101, 11, "Dokument", "D", "/arkiv/notat.doc", "", "Word");
    office.entry(102, 11, "Mal", "M", "brev.doc");
    office.entry(103, 11, "Program", "P", "", "/opt/kalk/kalk");
    Robot r;
    Tree t = openLibrary(r);
    ASSERT_TRUE(t.w.ok()) << r.lastError();
    t.all(r, 1);
    for (const char* title : {"Dokument", "Mal"}) {
        t.w.chooseRow(t.list, t.row(title));
        t.w.press("&Vis");
        // The text must match in full, the blank in front included. `answered` also closes the
        // message, without which the window could not take the next press.
        EXPECT_EQ(answered(r), " Finner ikke dokumentbehandleren Word for profil 1") << title;
        r.settle();
    }
    EXPECT_TRUE(office.outside.calls.empty());
    // The window goes on.
    t.w.chooseRow(t.list, t.row("Program"));
    t.w.press("&Vis");
    r.settle();
    ASSERT_EQ(office.outside.calls.size(), 1u);
    EXPECT_EQ(office.outside.calls[0].program, "/opt/kalk/kalk");
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Bibliotek"});
    t.w.close();
    r.settle();
}

// ---- the upkeep -------------------------------------------------------------------------------

struct Upkeep {
    // The upkeep window and its three lists from the top level down. The pointers belong to this
    // one window: once it is closed, open it again and replace the whole struct.
    Robot::WindowRef w;
    rv::ui::Control *mains, *groups, *entries;
};

Upkeep openUpkeep(Robot& r) {
    r.start(TBL_BIBLIOTEK);
    Robot::WindowRef w = r.window("Innhold bibliotek");
    return {w, listOf(w, 1), listOf(w, 2), listOf(w, 3)};
}

TEST(LibraryUpkeep, WithoutTheRightTheWindowTellsAndCloses) {
    LibraryOffice office;
    // Taken away after the office has granted it and before the window starts, since the window
    // asks for it on opening.
    rvframe::TILGFASTE = 0;
    Robot r;
    r.start(TBL_BIBLIOTEK);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), kNoFixedRight);
    EXPECT_EQ(m.caption(), "ADVARSEL");
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{});
}

TEST(LibraryUpkeep, TheListsFollowTheSelectionAbove) {
    LibraryOffice office;
    office.entry(101, 11, "Skjema", "F", "x");
    office.entry(102, 11, "Avtale", "F", "y");
    // Gives "Ingen" one group without entries, and the line below adds a main group without any
    // group, so that each depth of emptiness occurs once.
    office.group(21, 2, "Annet");
    office.main(3, "Uten");
    Robot r;
    Upkeep u = openUpkeep(r);
    ASSERT_TRUE(u.w.ok()) << r.lastError();
    const struct {
        int mainRow;
        // What the lower lists show once the main group is chosen. The entries are those of the
        // first group, with no group chosen by hand: "Maler" gives "Brev" and so "Avtale" and
        // "Skjema". The last step returns to "Maler", to show that nothing is left over from
        // "Ingen".
        std::vector<std::string> groups, entries;
    } steps[] = {{2, {"Brev", "Tom"}, {"Avtale", "Skjema"}}, {1, {"Annet"}, {}}, {2, {"Brev", "Tom"}, {"Avtale", "Skjema"}}};
    EXPECT_EQ(u.w.cells(u.mains, 0), (std::vector<std::string>{"Ingen", "Maler", "Uten"}));
    u.w.chooseRow(u.mains, 2);
    for (const auto& s : steps) {
        u.w.chooseRow(u.mains, s.mainRow);
        EXPECT_EQ(u.w.cells(u.groups, 0), s.groups) << s.mainRow;
        EXPECT_EQ(u.w.cells(u.entries, 0), s.entries) << s.mainRow;
    }
    // Only the middle selection changes here, so the entries have to follow the group and not just
    // the main group.
    u.w.chooseRow(u.groups, 2);  // Tom
    EXPECT_EQ(u.w.cells(u.entries, 0), std::vector<std::string>{});
    // "Uten": both lists below empty, their Åpne and Slett disabled (the buttons Ny, Åpne, Slett of
    // each list in turn); Ny stays.
    u.w.chooseRow(u.mains, 3);
    EXPECT_EQ(u.w.cells(u.groups, 0), std::vector<std::string>{});
    EXPECT_EQ(u.w.cells(u.entries, 0), std::vector<std::string>{});
    const struct {
        // Counted from 1 through the whole window, three to a list: number 8 is (3 - 1) * 3 + 2,
        // the "Åpne" of the entries. The main groups' own three stay enabled, as a row is still
        // selected there.
        int button;
        const char* caption;
        bool enabled;
    } buttons[] = {{1, "Ny", true}, {2, "Åpne", true}, {3, "Slett", true}, {4, "Ny", true}, {5, "Åpne", false},
                   {6, "Slett", false}, {7, "Ny", true}, {8, "Åpne", false}, {9, "Slett", false}};
    for (const auto& b : buttons) {
        rv::ui::Control* c = u.w.findKind(ControlKind::Button, b.button);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(u.w.shown(c), b.caption) << b.button;
        EXPECT_EQ(u.w.enabled(c), b.enabled) << b.button;
    }
    // A change without any difference completes, the list positioned on the record.
    u.w.chooseRow(u.mains, 2).key(u.mains, key::CtrlEnter);
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.press("OK");
    r.settle();
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Innhold bibliotek"});
    EXPECT_EQ(u.w.selectedCell(u.mains), "Maler");
    u.w.close();
    r.settle();
}

TEST(LibraryUpkeep, NewRecordsTakeTheSelectedParentAndNoneIsMadeUnderAnEmptyList) {
    LibraryOffice office;
    Robot r;
    Upkeep u = openUpkeep(r);
    ASSERT_TRUE(u.w.ok()) << r.lastError();
    u.w.chooseRow(u.mains, 2);  // Maler
    u.w.key(u.groups, key::Insert);
    auto f = r.window("Ny");
    ASSERT_TRUE(f.ok()) << r.lastError();
    f.type("Gruppe:", "Kontrakter");
    f.press("OK");
    r.settle();
    EXPECT_EQ(u.w.cells(u.groups, 0), (std::vector<std::string>{"Brev", "Kontrakter", "Tom"}));
    // The new group has to be the selected one, because the entry inserted next takes its parent
    // from this selection.
    EXPECT_EQ(u.w.selectedCell(u.groups), "Kontrakter");
    // Each name with the id of its main group: "Kontrakter/1" shows that the new group took
    // "Maler", whose id is 1, from the list above.
    EXPECT_EQ(office.all(EGNGRP, EGNGRP_Fields::KeyNavn, [] { return EGP.NAVN.clip() + "/" + rv::Dec(EGP.EGH_ID).toString(); }),
              (std::vector<std::string>{"Brev/1", "Kontrakter/1", "Tom/1"}));
    u.w.key(u.entries, key::Insert);
    f = r.window("Ny");
    ASSERT_TRUE(f.ok());
    f.type("Tittel:", "Prisliste");
    // The kind comes before the path, since the "Fil:" field is there only for this kind.
    f.choose("Fil");
    f.type("Fil:", "/arkiv/pris.pdf");
    f.press("OK");
    r.settle();
    // The new group's id was drawn when it was saved, so it is looked up by name. The id is copied
    // out while the table is still in use.
    const rv::Dec kontrakter = [&] {
        rvint::TableUse use{EGNGRP};
        office.stored(EGNGRP, EGNGRP_Fields::KeyNavn, [] { EGP.NAVN = "Kontrakter"; });
        return rv::Dec(EGP.EGP_ID);
    }();
    // Without this a zero id on both the group and the entry would let the comparison below pass.
    EXPECT_FALSE(kontrakter.isZero());
    EXPECT_EQ(office.all(EGNE, EGNE_Fields::KEY_NAVN,
                         [] { return EGN.NAVN.clip() + "/" + EGN.PROGRAM_TYPE.clip() + "/" + rv::Dec(EGN.EGP_ID).toString(); }),
              (std::vector<std::string>{"Prisliste/F/" + kontrakter.toString()}));

    // Under "Ingen" (no groups) neither a group's list nor the entries' holds a parent: a new entry
    // is refused; so is a new group with no main group at all.
    u.w.chooseRow(u.mains, 1);
    u.w.key(u.entries, key::Insert);
    EXPECT_EQ(answered(r), " Velg en undergruppe før en ny tittel");
    r.settle();
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Innhold bibliotek"});
    // Still the one entry from before: the refusal left no half-made record behind.
    EXPECT_EQ(office.all(EGNE, EGNE_Fields::KEY_NAVN, [] { return EGN.NAVN.clip(); }).size(), 1u);
    u.w.close();
    r.settle();
    {
        rvint::TableUse use{EGNHGRP, EGNGRP, EGNE};
        // From the bottom up: entries, then groups, then main groups, so that no record is erased
        // while others still hang on it. The window was closed first, and the next one starts on
        // empty tables.
        for (auto t : {EGNE, EGNGRP, EGNHGRP}) {
            t.table().set(1);
            while (t.table().next() == 0) ASSERT_EQ(t.table().erase(), 0);
        }
    }
    u = openUpkeep(r);
    ASSERT_TRUE(u.w.ok());
    u.w.key(u.groups, key::Insert);
    EXPECT_EQ(answered(r), " Velg en hovedgruppe før en ny undergruppe");
    r.settle();
    EXPECT_TRUE(office.all(EGNGRP, EGNGRP_Fields::KeyNavn, [] { return EGP.NAVN.clip(); }).empty());
    u.w.close();
    r.settle();
}

TEST(LibraryUpkeep, AMainGroupWithGroupsAndAGroupWithEntriesStay) {
    LibraryOffice office;
    // Puts something under "Brev", the group selected first, so that both deletes below meet a
    // record with others beneath it.
    office.entry(101, 11, "Skjema", "F", "x");
    Robot r;
    Upkeep u = openUpkeep(r);
    ASSERT_TRUE(u.w.ok()) << r.lastError();
    u.w.chooseRow(u.mains, 2);
    const struct {
        rv::ui::Control* list;
        // The table whose records stand in the way, one level below the list: groups hold back a
        // main group, entries hold back a group.
        const char* refusedBy;
    } cases[] = {{u.mains, "EGNGRP"}, {u.groups, "EGNE"}};
    for (const auto& c : cases) {
        u.w.key(c.list, key::Delete);
        EXPECT_EQ(answered(r), "Du har valgt å slette den markerte posten.  Trykk OK for å bekrefte sletting av denne posten.");
        EXPECT_EQ(answered(r), refusedDelete(c.refusedBy));
        // A third message follows the refusal; No ends the attempt, and the record stays.
        answered(r, button::No);
        r.settle();
    }
    EXPECT_EQ(u.w.cells(u.mains, 0), (std::vector<std::string>{"Ingen", "Maler"}));
    EXPECT_EQ(u.w.cells(u.groups, 0), (std::vector<std::string>{"Brev", "Tom"}));
    // "Ingen" holds nothing: it goes.
    u.w.chooseRow(u.mains, 1).key(u.mains, key::Delete);
    answered(r);
    r.settle();
    EXPECT_EQ(u.w.cells(u.mains, 0), std::vector<std::string>{"Maler"});
    u.w.close();
    r.settle();
}

TEST(LibraryUpkeep, TheRightIsAskedBeforeEachFormAndAReadOnlyUserAddsNothing) {
    LibraryOffice office;
    Robot r;
    Upkeep u = openUpkeep(r);
    ASSERT_TRUE(u.w.ok()) << r.lastError();
    // Withdrawn while the window is already open, so the check made on opening cannot account for
    // the message that follows.
    rvframe::TILGFASTE = 0;
    u.w.key(u.groups, key::Insert);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.caption(), "ADVARSEL");
    EXPECT_EQ(m.text(), kNoFixedRight);
    m.answer(button::Ok);
    r.settle();
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{}) << "the window ended";

    rvframe::TILGFASTE = 1;
    // A read-only user may still open the window and look; only the form is refused, and the
    // window stays open after the message, unlike after a missing right.
    GLO.ReadOnly = 1;
    u = openUpkeep(r);
    ASSERT_TRUE(u.w.ok());
    u.w.key(u.mains, key::Insert);
    EXPECT_EQ(answered(r), " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.");
    r.settle();
    EXPECT_EQ(r.openWindows(), std::vector<std::string>{"Innhold bibliotek"});
    EXPECT_EQ(office.all(EGNHGRP, EGNHGRP_Fields::KeyNavn, [] { return EGH.NAVN.clip(); }), (std::vector<std::string>{"Ingen", "Maler"}));
    // The flag is global and would otherwise reach the tests that run after this one.
    GLO.ReadOnly = 0;
    u.w.close();
    r.settle();
}

// The entry form of stored entry 101 (or a new one under group 11) on its own thread.
void startEntryForm(Robot& r, int request, std::atomic<int>* response) {
    // The arguments are copied into the thread, but `response` is a pointer, so the caller's
    // variable has to live until the form has ended and the robot has settled.
    r.start([=] {
        rvint::TableUse use{EGNE};
        EGNE.table().clearRecord();
        EGN.EGN_ID = rv::Dec(101);
        // A new entry, or a change asked for while 101 is not stored, starts from an empty record
        // with only the group filled in. The second clearing removes the id 101 set for the
        // lookup, so that a new entry does not carry it.
        if (request == 1 || EGNE.table().get(EGNE_Fields::KEY_ID) != 0) {
            EGNE.table().clearRecord();
            EGN.EGP_ID = rv::Dec(11);
        }
        // Request and response are globals: the request is set right before the call and the
        // answer read right after it. 1 asks for a new entry and 2 for a change; 1 comes back when
        // the form was saved, 2 when it was cancelled.
        GlobalRequest = request;
        UPD_EGN();
        *response = GlobalResponse;
    });
}

TEST(LibraryUpkeep, TheEntryFormsChecksInTheirOrder) {
    LibraryOffice office;
    office.templ("skjema.odt", "Skjema", "odt");
    // Each case fills in just enough to pass the earlier checks and fail the next. The title comes
    // first whatever the kind, then the field of the chosen kind, then whether the template
    // exists. The last case differs from the stored "skjema.odt" in letter case alone and is still
    // refused.
    const struct {
        const char* kind;
        std::vector<std::pair<const char*, const char*>> typed;  // field prompt, text
        const char* told;
    } cases[] = {
        {"Mal", {}, "Tittel må angis!"},
        {"Dok.beh.", {{"Tittel:", "A"}}, "Dokumentbehandler må velges!"},
        {"Program", {{"Tittel:", "A"}}, "Program må velges!"},
        {"Fil", {{"Tittel:", "A"}}, "Fil må velges!"},
        {"Mal", {{"Tittel:", "A"}}, "Mal må velges!"},
        {"Mal", {{"Tittel:", "A"}, {"Mal:", "SKJEMA.odt"}}, "Ugyldig mal!"},
    };
    Robot r;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        // Starts at -1 for each case, so the 2 expected below can only come from this case's form.
        std::atomic<int> response{-1};
        startEntryForm(r, 1, &response);
        auto f = r.window("Ny");
        ASSERT_TRUE(f.ok()) << r.lastError();
        f.choose(c.kind);
        for (const auto& [prompt, text] : c.typed) f.type(prompt, text);
        f.press("OK");
        auto m = r.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.caption(), "Melding");
        EXPECT_EQ(m.text(), c.told);
        m.answer(button::Ok);
        r.settle();
        // A failed check leaves the form open, so it has to be cancelled before the next case can
        // open its own.
        f.press("Avbryt");
        r.settle();
        EXPECT_EQ(response, 2);
    }
    EXPECT_TRUE(office.all(EGNE, EGNE_Fields::KEY_NAVN, [] { return EGN.NAVN.clip(); }).empty());
}

TEST(LibraryUpkeep, TheTemplatePickerFillsTheTemplateOnlyWhenOneIsChosen) {
    LibraryOffice office;
    office.templ("avtale.odt", "Avtale", "odt");
    office.templ("skjema.odt", "Skjema", "odt");
    office.entry(101, 11, "Avtale", "M", "avtale.odt");
    Robot r;
    std::atomic<int> response{-1};
    startEntryForm(r, 2, &response);
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    // Cancelled, the field stays; chosen, it takes the template's name.
    for (bool choose : {false, true}) {
        SCOPED_TRACE(choose);
        f.press("...");
        auto list = r.window("Maler");
        ASSERT_TRUE(list.ok()) << r.lastError();
        if (choose) {
            // Column 3 holds the template's file name, which is what the field takes and the entry
            // stores, not the title.
            const auto names = list.cells(listOf(list), 3);
            const auto at = std::find(names.begin(), names.end(), "skjema.odt");
            ASSERT_NE(at, names.end());
            // The found position counts from 0 and the rows from 1, so a name at position 1 is row
            // 2. The assertion above has to come first, as a name not found would point past the
            // last row.
            list.chooseRow(listOf(list), static_cast<int>(at - names.begin()) + 1);
            list.press("&Velg");
        } else {
            list.close();
        }
        r.settle();
        // The cancelled round has to run first: the field then still holds the stored
        // "avtale.odt". After the chosen round it would hold "skjema.odt" either way.
        EXPECT_EQ(trimmed(f.shown("Mal:")), choose ? "skjema.odt" : "avtale.odt");
    }
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.all(EGNE, EGNE_Fields::KEY_NAVN, [] { return EGN.PARAMETERNAVN.clip(); }), std::vector<std::string>{"skjema.odt"});
}

TEST(LibraryUpkeep, AFileOrTemplateEntryKeepsNoProgramAndDokBehFollowsTheSetting) {
    LibraryOffice office;
    office.entry(101, 11, "Kalkyle", "P", "/arkiv/a.xls", "/opt/kalk/kalk");
    Robot r;
    std::atomic<int> response{-1};
    startEntryForm(r, 2, &response);
    auto f = r.window("Endre");
    ASSERT_TRUE(f.ok()) << r.lastError();
    EXPECT_TRUE(f.visible("Program:"));
    EXPECT_FALSE(f.visible("Fil:"));
    // The program's "..." (the second of the form's: the template's comes first): its dialog, the
    // working folder kept.
    const fs::path folder = fs::current_path();
    f.press(f.findKind(ControlKind::Button, 2));
    auto d = r.nextFileDialog();
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.file().title, "Velg fil");
    EXPECT_EQ(d.file().filters, "Programfiler|*.EXE|Alle filer|*.*");
    d.answerFile("/opt/regn/regn");
    r.settle();
    EXPECT_EQ(trimmed(f.shown("Program:")), "/opt/regn/regn");
    EXPECT_EQ(fs::current_path(), folder);
    // The program just chosen is given up again by the change of kind. The stored line
    // "F||/arkiv/a.xls" has nothing between the bars, neither the old nor the new program, while
    // the parameter is kept as the file's path.
    f.choose("Fil");
    EXPECT_FALSE(f.visible("Program:"));
    EXPECT_TRUE(f.visible("Fil:"));
    f.press("OK");
    r.settle();
    EXPECT_EQ(response, 1);
    EXPECT_EQ(office.all(EGNE, EGNE_Fields::KEY_NAVN,
                         [] { return EGN.PROGRAM_TYPE.clip() + "|" + EGN.PROGRAMNAVN.clip() + "|" + EGN.PARAMETERNAVN.clip(); }),
              std::vector<std::string>{"F||/arkiv/a.xls"});

    // Without the special document handler a new entry is not offered "Dok.beh."; a stored one of
    // that kind keeps it and its rows.
    GLOP.F.BRUK_SDOK = "";
    startEntryForm(r, 1, &response);
    f = r.window("Ny");
    ASSERT_TRUE(f.ok());
    // Without a closing colon this is the caption of the choice among the kinds; "Dok.beh.:"
    // further down, with the colon, is the prompt of the field.
    EXPECT_FALSE(f.visible("Dok.beh."));
    EXPECT_TRUE(f.visible("Mal:"));
    f.press("Avbryt");
    r.settle();
    {
        rvint::TableUse use{EGNE};
        ASSERT_TRUE(office.stored(EGNE, EGNE_Fields::KEY_ID, [] { EGN.EGN_ID = rv::Dec(101); }));
        // Made a document entry directly in the table, since the form no longer offers that kind.
        // The forms before it have ended by now, so none of them can write over the record.
        EGN.PROGRAM_TYPE = "D";
        EGN.PROG = "Word";
        ASSERT_EQ(EGNE.table().put(), 0);
    }
    startEntryForm(r, 2, &response);
    f = r.window("Endre");
    ASSERT_TRUE(f.ok());
    // The fields follow the kind the entry has stored, not the setting, so the entry can still be
    // opened and read in full.
    EXPECT_TRUE(f.visible("Dok.beh.:"));
    EXPECT_TRUE(f.visible("Dokument:"));
    f.press("Avbryt");
    r.settle();
}

}  // namespace
}  // namespace rvdocuments::testing
