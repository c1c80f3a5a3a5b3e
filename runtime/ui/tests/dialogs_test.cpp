/*
 * Runs the dialog functions against a scripted user: a Robot starts a procedure on a thread of its
 * own, and the test thread picks up what that procedure shows and answers it. A dialog call holds
 * the procedure until its answer comes, so the test must take the dialogs in the order the
 * procedure opens them. Results travel back through locals captured by reference, which the test
 * reads only after a Robot step that follows the writing. The parsing of popup texts and the
 * matching of file filters are checked directly, without a Robot or a window.
 */
#include "runtime/ui/backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/ui/headless.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rv::ui {
namespace {

TEST(Dialogs, PopupTextParsesIntoItems) {
    // The text splits at each bar into four items. The "-" becomes a separator that keeps its
    // place in the list, and "~" disables its item and is dropped from the text, while "&" stays
    // in it.
    auto items = parsePopup("&Ny|Å&pne|-|~&Velg");
    // ASSERT rather than EXPECT, since the lines below index up to items[3].
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "&Ny");
    EXPECT_TRUE(items[2].separator);
    EXPECT_FALSE(items[3].enabled);
    EXPECT_EQ(items[3].text, "&Velg");
}

TEST(Dialogs, FiltersMatchWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* patterns;
        // The less obvious rows: a blank after the semicolon is ignored, "*.*" also takes a name
        // without a dot, "?" stands for one whole character although "ø" is two bytes in UTF-8,
        // and a pattern must reach the end of the name, so "notes.txt.bak" fails "*.txt".
        bool match;
    } cases[] = {
        {"RAPPORT.TXT", "*.txt;*.csv", true}, {"data.Csv", "*.txt; *.csv", true}, {"bilde.png", "*.txt;*.csv", false},
        {"README", "*.*", true},              {"Bø.DOC", "b?.doc", true},          {"notes.txt.bak", "*.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matchesFilter(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
}

TEST(Dialogs, MessageBoxesPopupsFilesAndTheClipboardGoThroughTheBackend) {
    Robot r;
    // Written on the procedure's thread and read here only once the window has been asked for
    // again, after the last dialog's answer.
    int answer = 0, chosen = 0;
    std::optional<std::string> file;
    r.start([&] {
        Window w("Dialoger");
        for (const Event& e : w.events()) {
            if (e.is(EventKind::OpenWindow)) {
                answer = message("Vil du lagre?|Endringene går tapt ellers.", "ADVARSEL", Icon::Question,
                                 button::Yes + button::No + button::Cancel, button::Yes);
                chosen = popup("&Ny|Å&pne|-|~&Velg");
                file = chooseFile({"Åpne", "Alle|*.*", "", "", false, false});
                setClipboard("Storgata 1, 0155 Oslo");
            }
        }
    });
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Vil du lagre?|Endringene går tapt ellers.");
    EXPECT_EQ(m.buttons(), button::Yes + button::No + button::Cancel);
    m.answer(button::No);
    auto p = r.nextPopup();
    ASSERT_TRUE(p.ok());
    // The separator counts as an item here, and the disabled entry is listed too.
    EXPECT_EQ(p.items().size(), 4u);
    p.answer(2);
    auto f = r.nextFileDialog();
    ASSERT_TRUE(f.ok());
    f.answerFile("/tmp/fil.txt");
    // Looking the window up again, after the file answer, gives the procedure its turn to store
    // the file and set the clipboard before the checks read them.
    auto w = r.window("Dialoger");
    EXPECT_EQ(answer, button::No);
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(file, "/tmp/fil.txt");
    EXPECT_EQ(clipboard(), "Storgata 1, 0155 Oslo");
    w.close();
}

// The dialog of several files: the request says so and starts in its folder, the answer is the list
// picked (nothing when cancelled), the working folder stays; what each filter shows matches
// without regard to case, sub-folders left out.
TEST(Dialogs, SeveralFilesComeBackAsAListAndTheFiltersShowWithoutRegardToCase) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("dialogs-" + std::to_string(::getpid()));
    // A folder whose name ends in ".pdf": it would turn up under filters 1 and 2 if sub-folders
    // were listed, and the expected lists lack it.
    fs::create_directories(folder / "Undermappe.pdf");
    for (const char* name : {"brev.pdf", "NOTAT.PDF", "Avtale.Doc", "tall.xls"}) std::ofstream(folder / name) << "x";
    const fs::path before = fs::current_path();
    Robot r;
    std::vector<std::optional<std::vector<std::string>>> got;
    r.start([&] {
        // Two rounds, one for each answer below: first a list of two files, then a cancel.
        for (int round = 0; round < 2; ++round)
            got.push_back(chooseFiles({"Velg filer", "Alle|*.*|Adobe Acrobat|*.PDF|Microsoft Word|*.DOC", folder.string(), "", false, false}));
    });
    auto f = r.nextFileDialog();
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(f.file().several);
    EXPECT_EQ(f.file().folder, folder.string());
    struct Case {
        int filter;
        // Filters count from 1 in the order of the request's pairs, so 2 is "*.PDF" and finds both
        // "NOTAT.PDF" and "brev.pdf". The names come in byte order, capitals before small letters,
        // which puts "NOTAT.PDF" first.
        std::vector<std::string> shown;
    } cases[] = {{1, {"Avtale.Doc", "NOTAT.PDF", "brev.pdf", "tall.xls"}}, {2, {"NOTAT.PDF", "brev.pdf"}}, {3, {"Avtale.Doc"}}};
    for (const Case& c : cases) EXPECT_EQ(f.shownFiles(c.filter), c.shown) << c.filter;
    f.answerFiles(std::vector<std::string>{(folder / "brev.pdf").string(), (folder / "NOTAT.PDF").string()});
    r.nextFileDialog().answerFiles(std::nullopt);
    // The procedure's thread appends to the vector, so it must have come to rest before the size
    // and the elements are read.
    r.settle();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::vector<std::string>{(folder / "brev.pdf").string(), (folder / "NOTAT.PDF").string()}));
    EXPECT_FALSE(got[1].has_value());
    EXPECT_EQ(fs::current_path(), before);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace rv::ui

namespace rv::ui {
namespace {

TEST(Dialogs, MenusDropListsOptionsAndKeysReachTheProcedure) {
    Robot r;
    // Bound to the drop list, which shows the row whose code it holds: "B" shows as "Bank", and
    // choosing another row writes that row's code back here.
    std::string code = "B";
    std::string choice = "2";
    std::vector<std::string> seen;
    r.start([&] {
        Window w("Valg");
        Menu& file = w.menuBar().menu("&Fil");
        MenuItem& quit = file.item("&Avslutt", 120);
        struct Entry { std::string name, code; };
        std::vector<Entry> entries = {{"Aksjeselskap", "A"}, {"Bank", "B"}, {"Stiftelse", "S"}};
        // The lambda makes a row of each entry: the two column texts first, then the value that a
        // choice stores in the bound variable.
        DropList& drop = w.dropList(code).fill(entries, [](const Entry& e) { return DropRow{{e.name, e.code}, e.code}; });
        Option& option = w.option("Type", choice);
        option.choice("Én", "1");
        option.choice("To", "2");
        List& list = w.list().column("Navn");
        list.setRows({{{"Ola"}}, {{"Kari"}}});
        for (const Event& e : w.events()) {
            // Leaving the loop ends the procedure and with it the window, which is why no window
            // is open at the end.
            if (e.accepted(quit)) break;
            if (e.accepted(drop)) seen.push_back("drop " + code);
            if (e.accepted(option)) seen.push_back("option " + choice);
            if (e.alertKey(list, key::Insert)) seen.push_back("popup " + std::to_string(popup("&Ny|-|~&Slett")));
            // Expected just once, from the child's closing; the window's own opening adds no
            // "focus" to the list.
            if (e.is(EventKind::GainFocus)) seen.push_back("focus");
            if (e.user(7)) {
                // The child lives only inside this block: it leaves its loop at its first
                // OpenWindow, and its destructor then hands the focus back.
                Window child("Barn");
                for (const Event& c : child.events())
                    if (c.is(EventKind::OpenWindow)) break;
            }
        }
    });
    auto w = r.window("Valg");
    EXPECT_EQ(w.shown(code), "Bank");
    // Rows count from 1, so row 3 is "Stiftelse" and the code becomes "S".
    w.chooseRow(w.findKind(ControlKind::DropList), 3);
    EXPECT_EQ(code, "S");
    EXPECT_EQ(w.shown(code), "Stiftelse");
    w.choose("Én");
    EXPECT_EQ(choice, "1");
    w.key(w.findKind(ControlKind::List), key::Insert);
    auto p = r.nextPopup();
    ASSERT_TRUE(p.ok());
    p.answer(1);
    w.postUser(7);  // a child window opens and closes: the window gets the focus back
    w.menu("Fil|Avslutt");
    EXPECT_EQ(seen, (std::vector<std::string>{"drop S", "option 1", "popup 1", "focus"}));
    EXPECT_TRUE(r.openWindows().empty());
}

}  // namespace
}  // namespace rv::ui

namespace rv::ui {
namespace {

TEST(Dialogs, TheWaitCursorShowsWhileABusyCursorLives) {
    Robot r;
    r.start([] {
        Window w("Arbeid");
        for (const Event& e : w.events()) {
            if (e.user(1)) {
                // Both cursors live until the end of this block, so the message box below is open
                // while they do. That gives the test a moment to look at the backend in between.
                BusyCursor outer;
                BusyCursor inner;  // nested: one wait cursor
                message("Vent", "MELDING");
            }
        }
    });
    auto w = r.window("Arbeid");
    EXPECT_FALSE(r.backend().busy());
    w.postUser(1);
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_TRUE(r.backend().busy());
    m.answer(button::Ok);
    // The answer let the procedure leave the block, so both cursors are gone; the nested one must
    // not leave the wait state on.
    EXPECT_FALSE(r.backend().busy());
    w.close();
}

}  // namespace
}  // namespace rv::ui
