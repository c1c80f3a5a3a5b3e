// The filing window's archive lists: the two list modes, the customers (active only, "Sort:", F9),
// their assignments ("Søk:" in either case, a typed letter) and all assignments by number ("Nr :");
// the assignment's documents, newest first, opened by a double click; the files of its mail
// folder for the folder chosen (the categories, "Beskyttet", newest first then by name, a file
// without a dot opened by its own name).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/lookups/file_rows.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "mail/client/desktop_filing.h"
#include "mail/client/tests/filing_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/ini.h"
#include "runtime/base/paths.h"
#include "runtime/office/testing/mail_fixtures.h"
#include "runtime/ui/headless.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvmail {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;
using rv::ui::ControlKind;

// The type is given without its dot and matches in either case ("XLW", "MSG"). An empty type and
// an unknown one such as "xyz" both fall back to icon 1, and the table reaches each icon from 1 to
// 19 at least once.
TEST(FileCategories, OneIconPerCategory) {
    struct Case {
        const char* type;
        int icon;
    };
    for (const Case c : {Case{"", 1}, Case{"xyz", 1}, Case{"doc", 2}, Case{"XLW", 3}, Case{"pdf", 4}, Case{"cab", 5}, Case{"bat", 6},
                         Case{"css", 7}, Case{"eml", 8}, Case{"MSG", 8}, Case{"pps", 9}, Case{"ini", 10}, Case{"pcx", 11}, Case{"wmv", 12},
                         Case{"hlp", 13}, Case{"mp4", 14}, Case{"au", 15}, Case{"vcf", 16}, Case{"ebo", 17}, Case{"url", 18},
                         Case{"lnk", 19}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(rvlookup::fileIcon(c.type), c.icon);
    }
}

// Gives each test a desktop mail store on disk and replaces the programs that open files with a
// script that notes the path it was given. A double click can then be checked through opened()
// without starting a viewer. The tests call open() themselves, so they can add rows and files
// before the lists are first read.
class FilingLists : public testing::FilingOffice {
protected:
    void SetUp() override {
        FilingOffice::SetUp();
        const auto store = rv::office::testing::writeDesktopStore(fs::current_path() / "desktop");
        rv::putIni("OUTLOOK", "MailStore", store.mail, rvdb::GLO.UserINI.clip());
        opener_ = fs::current_path() / "open.sh";
        // The script appends its first argument as one line, so the number of lines in opened.txt
        // is the number of files opened. The temporary stream closes at the end of this statement,
        // before the script can be run.
        std::ofstream(opener_) << "#!/bin/sh\necho \"$1\" >> \"" << (fs::current_path() / "opened.txt").string() << "\"\n";
        // A newly written file has no execute permission; without this the script could not be
        // started as a program.
        fs::permissions(opener_, fs::perms::owner_all);
        rvint::setShellPrograms({opener_.string(), opener_.string(), 5000});
    }
    void TearDown() override {
        // The shell programs are set outside the fixture object, so they are put back here;
        // otherwise later tests in the same process would still use this script.
        rvint::resetShellPrograms();
        FilingOffice::TearDown();
    }
    // Opens the window with no mail folder chosen. A test that needs messages, the filing buttons
    // or the file list must choose one through popup() first.
    rv::ui::Robot::WindowRef open() {
        r_.start([] { GETOUTMAILWIN(); });
        return r_.window("Hent e-post fra Outlook til Sak");
    }
    void popup(rv::ui::Robot::WindowRef& w, const char* button, int item) {
        w.press(button);
        auto menu = r_.nextPopup();
        // A failed assertion here leaves only this helper, not the test that called it, so the
        // test goes on with the menu unanswered.
        ASSERT_TRUE(menu.ok());
        menu.answer(item);
        r_.settle();
    }
    // Lists are found by position: 1 messages, 2 attachments, 3 customers, 4 assignments, 5
    // documents, 6 files. A list added or moved in the window shifts these numbers.
    rv::ui::Control* list(rv::ui::Robot::WindowRef& w, int n) { return w.findKind(ControlKind::List, n); }
    // If nothing has been opened there is no opened.txt; the stream then fails at the first read
    // and the result is empty.
    static V opened() {
        V out;
        std::ifstream in(fs::current_path() / "opened.txt");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    fs::path opener_;
};

TEST_F(FilingLists, ModesAndSearches) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r_.lastError();
    rv::ui::Control *customers = list(w, 3), *assignments = list(w, 4);
    // Mode 10: the active customers by sort name, the first one's active assignments.
    EXPECT_EQ(w.cells(customers, 0), (V{"Alfa AS", "Beta AS", "Intern"}));
    EXPECT_EQ(w.cells(assignments, 0), (V{"Regnskap"}));
    EXPECT_FALSE(w.visible("Nr :"));
    w.chooseRow(customers, 2);
    EXPECT_EQ(w.cells(assignments, 0), (V{"A B", "ABC", "Lab test"}));
    struct Search {
        const char* text;
        V shown;
    };
    // The search text may stand anywhere in the name, and spaces count: "ab" finds "ABC" and "Lab
    // test" but not "A B", while "B T" finds "Lab test" across its space. An empty text brings all
    // three back.
    for (const Search s : {Search{"ab", V{"ABC", "Lab test"}}, Search{"B T", V{"Lab test"}}, Search{"", V{"A B", "ABC", "Lab test"}}}) {
        SCOPED_TRACE(s.text);
        w.type("Søk:", s.text);
        EXPECT_EQ(w.cells(assignments, 0), s.shown);
    }
    // "Lab test" is the last of three rows, so the typed letter has to move the selection to get
    // there.
    w.key(assignments, 'L');
    EXPECT_EQ(w.selectedCell(assignments, 0), "Lab test");
    // The search is filled again so that the next step can show it being cleared by the change of
    // customer.
    w.type("Søk:", "ab");
    w.chooseRow(customers, 1);
    EXPECT_EQ(w.shown("Søk:"), "") << "another customer clears the search";
    EXPECT_EQ(w.cells(assignments, 0), (V{"Regnskap"}));
    // "Sort:" and F9.
    w.type("Sort:", "B");
    EXPECT_EQ(w.selectedCell(customers, 0), "Beta AS");
    w.key(w.get(), rv::ui::key::F(9));
    // F9 goes to customer 99999, which has no active assignments, so the assignment list empties
    // with it.
    EXPECT_EQ(w.selectedCell(customers, 2), "99999");
    EXPECT_TRUE(w.cells(assignments, 0).empty());
    // Mode 20: every active assignment by number, of every customer; "Nr :"; F9 does nothing.
    popup(w, "Velg liste", 2);
    EXPECT_FALSE(w.visible(customers));
    EXPECT_FALSE(w.visible("Søk:"));
    EXPECT_TRUE(w.visible("Nr :"));
    // Five numbers, although the customer list leads to only four assignments (one, three and
    // none). This mode therefore also shows an assignment whose customer is not in that list.
    EXPECT_EQ(w.cells(assignments, 1), (V{"1001", "1002", "1003", "3001", "4001"}));
    w.type("Nr :", "3001");
    EXPECT_EQ(w.selectedCell(assignments, 1), "3001");
    w.key(w.get(), rv::ui::key::F(9));
    EXPECT_EQ(w.selectedCell(assignments, 1), "3001");
    popup(w, "Velg liste", 1);
    EXPECT_TRUE(w.visible(customers));
    EXPECT_FALSE(w.visible("Nr :"));
    w.close();
    r_.settle();
}

// A customer without active assignments: no assignment, the tabs and the filing buttons disabled.
TEST_F(FilingLists, NoAssignmentNoTabs) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r_.lastError();
    popup(w, "Velg mappe", 1);
    // Checked while an assignment is still selected, so that the disabled button below comes from
    // the missing assignment and not from a missing folder.
    EXPECT_TRUE(w.enabled("&Kopier"));
    w.chooseRow(list(w, 3), 3);
    EXPECT_TRUE(w.cells(list(w, 4), 0).empty());
    EXPECT_FALSE(w.enabled("&Kopier"));
    EXPECT_FALSE(w.enabled(w.findKind(ControlKind::Sheet)));
    w.close();
    r_.settle();
}

TEST_F(FilingLists, DocumentsNewestFirstOpenedByDoubleClick) {
    {
        using namespace rvdb;
        // The table is in use only within this block, which ends before the window opens and reads
        // the same rows.
        rvint::TableUse use{DOKFIL};
        struct D {
            long teller, date;
            double assignment;
            const char *text, *file;
        };
        const long today = rv::today();
        for (const D d : {D{1, today - 10, 3001, "Eldste", "a.pdf"}, D{2, today, 3001, "Nyeste", "b.pdf"},
                          D{3, today, 1001, "Annen sak", "c.pdf"}, D{4, today, 0, "Uten sak", "d.pdf"}}) {
            std::ofstream(root_ + d.file) << "x";
            // The rows share one record buffer, so it is cleared before each is filled; no value
            // is carried over from the row before.
            DOKFIL.table().clearRecord();
            DOK.TELLER = d.teller;
            DOK.DATO = d.date;
            DOK.OPPDRAG = rv::Dec(long(d.assignment));
            DOK.BESKRIVELSE = d.text;
            DOK.FILNAVN = root_ + d.file;
            ASSERT_EQ(DOKFIL.table().add(), 0);
        }
    }
    auto w = open();
    ASSERT_TRUE(w.ok()) << r_.lastError();
    rv::ui::Control* documents = list(w, 5);
    // The window starts on assignment 3001, so the rows for 1001 and for 0 stay out although they
    // carry today's date.
    EXPECT_EQ(w.cells(documents, 1), (V{"Nyeste", "Eldste"}));
    w.chooseRow(documents, 2);
    w.key(documents, rv::ui::key::DoubleClick);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(fs::path(rv::nativePath(opened()[0])), fs::path(root_) / "a.pdf");
    // No assignment: no documents, not those without one.
    w.chooseRow(list(w, 3), 3);
    EXPECT_TRUE(w.cells(documents, 1).empty());
    w.close();
    r_.settle();
}

TEST_F(FilingLists, TheFilesOfTheMailFolder) {
    const fs::path inmail = fs::path(root_) / "files" / "3001" / "inmail";
    // The subfolder "mappe" must not appear in the list, which shows files only.
    fs::create_directories(inmail / "mappe");
    // Read once for all files, so that "a.txt" and "b.txt" get exactly the same time and only
    // their names decide their order.
    const auto now = fs::file_time_type::clock::now();
    struct F {
        const char* name;
        int minutesAgo;
        fs::perms mode;
    };
    for (const F f : {F{"README", 1, fs::perms::owner_read | fs::perms::owner_write}, F{"brev.PDF", 5, fs::perms::owner_read | fs::perms::owner_write},
                      F{"b.txt", 10, fs::perms::owner_read | fs::perms::owner_write}, F{"a.txt", 10, fs::perms::owner_read | fs::perms::owner_write},
                      F{"låst.doc", 20, fs::perms::owner_read}, F{".skjult.txt", 30, fs::perms::owner_read}}) {
        // The order matters: writing would renew the file time, and a file already made read-only
        // could not normally be opened for writing. The time is therefore set after the content,
        // and the permissions last.
        std::ofstream(inmail / f.name) << "x";
        fs::last_write_time(inmail / f.name, now - std::chrono::minutes(f.minutesAgo));
        fs::permissions(inmail / f.name, f.mode);
    }
    auto w = open();
    ASSERT_TRUE(w.ok()) << r_.lastError();
    rv::ui::Control* files = list(w, 6);
    EXPECT_TRUE(w.cells(files, 1).empty()) << "no folder chosen yet";
    popup(w, "Velg mappe", 1);
    w.chooseTab("Filer e-post inn");
    // By age in minutes: README 1, brev 5, a and b 10, låst 20, .skjult 30. The name is cut at its
    // last dot, so ".skjult.txt" keeps its leading dot and gives the type TXT.
    EXPECT_EQ(w.cells(files, 1), (V{"README", "brev", "a", "b", "låst", ".skjult"}));
    EXPECT_EQ(w.cells(files, 2), (V{"", "PDF", "TXT", "TXT", "DOC", "TXT"}));
    EXPECT_EQ(w.cells(files, 5), (V{"", "", "", "", "Beskyttet", ""})) << "hidden and read-only shows nothing";
    w.chooseRow(files, 1);
    w.key(files, rv::ui::key::DoubleClick);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(fs::path(rv::nativePath(opened()[0])), inmail / "README");
    // Sent items: the outmail folder, missing here.
    popup(w, "Innboks", 2);
    // The menu button carries the name of the chosen folder, hence "Innboks" above. A folder that
    // does not exist gives an empty list, with no rows left from the inbox.
    EXPECT_TRUE(w.cells(files, 1).empty());
    w.close();
    r_.settle();
}

// A message filed on the documents tab through the document form shows first in the document list;
// the same on the files tab in the file list.
TEST_F(FilingLists, AFilingShowsInTheTabsList) {
    rv::putIni("Mail", "MailDokKAT", "12", rvdb::GLO.UserINI.clip());
    auto w = open();
    ASSERT_TRUE(w.ok()) << r_.lastError();
    popup(w, "Velg mappe", 1);
    w.press("&Kopier");
    auto form = r_.window("Informasjon nytt dokument");
    ASSERT_TRUE(form.ok()) << r_.lastError();
    form.press("OK");
    r_.settle();
    // The window opens on the documents tab with the newest message selected, so its subject
    // becomes the description, and the list is refreshed once the form closes.
    EXPECT_EQ(w.cells(list(w, 5), 1), (V{"Møte torsdag"}));
    w.chooseTab("Filer e-post inn");
    w.press("&Kopier");
    // No form opens on this tab: the file is saved at once, and its name and type appear in
    // separate columns.
    EXPECT_EQ(w.cells(list(w, 6), 1), (V{"Møte torsdag"}));
    EXPECT_EQ(w.cells(list(w, 6), 2), (V{"EML"}));
    w.close();
    r_.settle();
}

}  // namespace
}  // namespace rvmail
