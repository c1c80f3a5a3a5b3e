// Filing desktop mail: the saved names (cleaned, safe, the fallbacks), the mail folder of the
// message's folder tested and made, the free paths on both tabs with their suffixes, the
// half-year folder, and the assignment search rule; a filing killed at any step on either tab
// leaving its file whole with its document (or whole on the files tab), or gone.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/lookups/naming.h"
#include "core/lookups/tests/new_files_check.h"
#include "data/integrity/helpers.h"
#include "mail/client/desktop_filing.h"
#include "mail/client/tests/filing_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/office/outlook_class.h"
#include "runtime/base/ini.h"
#include "runtime/base/procedures.h"
#include "runtime/ui/headless.h"
#include "runtime/office/testing/mail_fixtures.h"
#include "runtime/storage/tests/test_tables.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"

namespace rvmail {
namespace {

namespace fs = std::filesystem;
namespace button = rv::ui::button;

TEST(DesktopFilingNames, MessageNames) {
    struct Case {
        const char* subject;
        const char* name;
    };
    for (const Case c : {Case{"Tilbud mars", "Tilbud mars"}, Case{"", "Outlook e-post"}, Case{"  ", "Outlook e-post"},
                         Case{"Re: a/b?", "Re ab"}, Case{"../../etc/passwd", "....etcpasswd"}, Case{"/\\:*?", "Outlook e-post"},
                         Case{"..", "Outlook e-post"}, Case{"linje\x01to", "linje_to"}}) {
        SCOPED_TRACE(c.subject);
        EXPECT_EQ(filedMessageName(c.subject), c.name);
    }
}

TEST(DesktopFilingNames, AttachmentNames) {
    struct Case {
        const char* display;
        const char* name;
        const char* extension;
    };
    for (const Case c : {Case{"REPORT.PDF", "REPORT", ".pdf"}, Case{"README", "README", ""}, Case{"a.tar.GZ", "a.tar", ".gz"},
                         Case{".pdf", "Outlook e-post vedlegg", ".pdf"}, Case{"../../x/ond.EXE", "ond", ".exe"},
                         Case{"c:\\tmp\\brev (1).doc", "brev 1", ".doc"}, Case{"", "Outlook e-post vedlegg", ""}}) {
        SCOPED_TRACE(c.display);
        const FiledName f = filedAttachmentName(c.display);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.extension, c.extension);
    }
}

TEST(DesktopFilingNames, AssignmentSearch) {
    struct Case {
        const char* text;
        const char* search;
        bool shown;
    };
    for (const Case c : {Case{"Lab test", "ab", true}, Case{"ABC", "ab", true}, Case{"A B", "ab", false}, Case{"Årsoppgjør", "ÅRS  ", true},
                         Case{"Regnskap", "", true}, Case{"Regnskap", "skatt", false}}) {
        SCOPED_TRACE(std::string(c.text) + "|" + c.search);
        EXPECT_EQ(assignmentTextMatches(c.text, c.search), c.shown);
    }
}

// Answers the drop question ("Hva vil du gjøre?", caption "Behandle melding") with button `pressed`.
void answerDropQuestion(rv::ui::Robot& r, int pressed) {
    auto m = r.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), "Hva vil du gjøre?");
    EXPECT_EQ(m.caption(), "Behandle melding");
    m.answer(pressed);
    r.settle();
}

using DesktopFiling = testing::FilingOffice;

// The folder used is tested and made, for sent items as for the inbox, beside an existing inmail.
TEST_F(DesktopFiling, MailFolderOfEitherKindMade) {
    fs::create_directories(fs::path(root_) / "files" / "7" / "inmail");
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent);
        for (const int assignment : {7, 8}) {
            std::optional<std::string> folder;
            r_.start([&] { folder = assignmentMailFolder(root_, rv::Dec(assignment), sent); });
            r_.settle();
            ASSERT_TRUE(folder.has_value());
            EXPECT_TRUE(rv::folderExists(*folder));
            EXPECT_NE(folder->find(sent ? "outmail" : "inmail"), std::string::npos);
        }
    }
}

TEST_F(DesktopFiling, MissingRootTold) {
    std::optional<std::string> folder;
    r_.start([&] { folder = assignmentMailFolder(root_ + "borte/", rv::Dec(7), true); });
    auto m = r_.nextMessage();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text(), " Mapper for filer ikke tilgjengelig. Sjekk systemopplysninger.");
    EXPECT_EQ(m.caption(), "MELDING");
    m.answer(button::Ok);
    r_.settle();
    EXPECT_FALSE(folder.has_value());
}

// On the file tab a taken name gets "_1", "_2" ... before its extension; the files are reserved
// (and here kept, as a saved file is).
TEST_F(DesktopFiling, SuffixesOnTheFileTab) {
    for (const char* expected : {"Outlook e-post.eml", "Outlook e-post_1.eml", "Outlook e-post_2.eml"}) {
        std::optional<std::string> path;
        r_.start([&] {
            auto f = reserveFiledPath(FilingTab::Files, root_, rv::Dec(3001), false, "", filedMessageName(""), ".eml");
            if (f && rvdocuments::registerNewFile(&f->file, {}) == 0) path = f->path;
        });
        r_.settle();
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(fs::path(rv::nativePath(*path)).filename().string(), expected);
        EXPECT_TRUE(fs::exists(rv::nativePath(*path)));
        EXPECT_NE(path->find("3001"), std::string::npos);
    }
}

// Every suffix taken: nothing is reserved, and the names taken are seen on disk without a note
// committed and dropped for each.
TEST_F(DesktopFiling, AllSuffixesTaken) {
    fs::create_directories(fs::path(root_) / "files" / "5" / "inmail");
    const fs::path folder = fs::path(root_) / "files" / "5" / "inmail";
    std::ofstream(folder / "x.eml");
    for (int i = 1; i < 5000; ++i) std::ofstream(folder / ("x_" + std::to_string(i) + ".eml"));
    bool reserved = true;
    const uint64_t statements = rv::storage::testing::statementsOf([&] {
        r_.start([&] { reserved = reserveFiledPath(FilingTab::Files, root_, rv::Dec(5), false, "", "x", ".eml").has_value(); });
        ASSERT_TRUE(r_.settle());
    });
    EXPECT_LT(statements, 100u);
    EXPECT_FALSE(reserved);
    EXPECT_FALSE(fs::exists(folder / "x_5000.eml"));
}

// The document tab: the half-year folder of today (made), the prefix and a file id.
TEST_F(DesktopFiling, DocumentTabInTheHalfYearFolder) {
    std::optional<std::string> path;
    bool made = false;
    r_.start([&] {
        const auto f = reserveFiledPath(FilingTab::Documents, root_, rv::Dec(3001), false, "OLA", "ignored", ".eml");
        if (f) path = f->path;
        made = f && fs::exists(rv::nativePath(f->path));
    });
    r_.settle();
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(made);
    EXPECT_FALSE(fs::exists(rv::nativePath(*path))) << "let go unregistered";
    const fs::path p(rv::nativePath(*path));
    EXPECT_EQ(p.parent_path().filename().string(), rvdocuments::halfYear(rv::today()));
    EXPECT_EQ(p.filename().string().substr(0, 3), "OLA");
    EXPECT_EQ(p.extension().string(), ".eml");
    EXPECT_EQ(p.filename().string().find("ignored"), std::string::npos);
}

// The desktop store's inbox read into the window's lists, the highest position first.
class DesktopMailFilingTest : public DesktopFiling {
protected:
    void SetUp() override {
        DesktopFiling::SetUp();
        store_ = rv::office::testing::writeDesktopStore(fs::current_path() / "desktop");
        r_.start([&] { filing_.read(1, store_.mail, store_.contacts); });
        r_.settle();
    }
    void TearDown() override {
        rvdb::GLO.ReadOnly = 0;
        DesktopFiling::TearDown();
    }
    // Runs `step` on the window's thread, answering one message box for each of `answers`, and
    // gives their texts.
    std::vector<std::string> run(const std::function<void()>& step, std::vector<int> answers = {}) {
        std::vector<std::string> texts;
        r_.start(step);
        for (const int answer : answers) {
            auto m = r_.nextMessage();
            if (!m.ok()) break;
            texts.push_back(m.text());
            m.answer(answer);
        }
        r_.settle();
        return texts;
    }
    rv::office::testing::DesktopStore store_;
    rv::office::OutlookClass ol_;
    DesktopMailFiling filing_{ol_};
};

TEST_F(DesktopMailFilingTest, TheListsOfTheFolder) {
    ASSERT_EQ(filing_.messages().size(), 3u);
    EXPECT_EQ(filing_.messages()[0].entryId, "1003.M3.host");
    EXPECT_EQ(filing_.messages()[2].entryId, "1001.M1.host");
    EXPECT_EQ(filing_.messages()[2].subject, "Tilbud på blåbær");
    EXPECT_TRUE(filing_.messages()[2].hasAttachments);
    EXPECT_FALSE(filing_.messages()[0].hasAttachments);
    const auto attached = filing_.attachments("1001.M1.host");
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[0].number, 1);
    r_.start([&] { filing_.read(2, store_.mail, store_.contacts); });
    r_.settle();
    ASSERT_EQ(filing_.messages().size(), 1u);
    EXPECT_EQ(filing_.messages()[0].subject, "Svar");
    r_.start([&] { filing_.read(0, store_.mail, store_.contacts); });
    r_.settle();
    EXPECT_TRUE(filing_.messages().empty());
}

// Copy and move on both tabs: a move deletes the message only once it was filed (the document
// registered, or the file saved); a cancelled document form keeps it and leaves no file.
TEST_F(DesktopMailFilingTest, CopyAndMoveOnBothTabs) {
    struct Case {
        FilingTab tab;
        bool move, registered, deleted;
    };
    for (const Case c : {Case{FilingTab::Files, false, false, false}, Case{FilingTab::Files, true, false, true},
                         Case{FilingTab::Documents, false, true, false}, Case{FilingTab::Documents, true, false, false},
                         Case{FilingTab::Documents, true, true, true}}) {
        SCOPED_TRACE(std::to_string(int(c.tab)) + (c.move ? " move" : " copy") + (c.registered ? " registered" : ""));
        const size_t before = filing_.messages().size();
        const std::string id = filing_.messages()[0].entryId;
        std::optional<std::string> path;
        std::string offered;
        int asked = 0;
        const auto texts = run([&] {
            path = filing_.fileMessage(0, c.tab, root_, rv::Dec(3001), "OLA", c.move,
                                       [&](rv::storage::NewFile& file, const std::string& p, const std::string&, const std::string&) {
                                           ++asked;
                                           offered = p;
                                           // A stand-in registration: the file registered without a row.
                                           return c.registered && rvdocuments::registerNewFile(&file, {}) == 0;
                                       });
        });
        EXPECT_TRUE(texts.empty());
        const bool filed = c.tab == FilingTab::Files || c.registered;
        ASSERT_EQ(path.has_value(), filed);
        if (filed) {
            EXPECT_TRUE(fs::exists(rv::nativePath(*path)));
            EXPECT_GT(fs::file_size(rv::nativePath(*path)), 0u);
        } else {
            EXPECT_FALSE(fs::exists(rv::nativePath(offered))) << "the file of a cancelled registration goes";
        }
        EXPECT_EQ(asked, c.tab == FilingTab::Documents ? 1 : 0);
        EXPECT_EQ(filing_.messages().size(), before - (c.deleted ? 1 : 0));
        rv::office::OutlookClass fresh;
        fresh.init(store_.mail, store_.contacts);
        fresh.search(id);
        EXPECT_EQ(fresh.hasItem(), !c.deleted);
    }
}

// A message filed on either tab killed in a process of its own at every step: the new file's note,
// the file, its sync, (on the documents tab) the document form open and the registration, the
// commit. After the next start the file is there whole (with its document on the documents tab) or
// not at all, and the message is still in the store; filed again, it is filed once more, whole.
TEST_F(DesktopMailFilingTest, AFilingKilledAtAnyStepLeavesAWholeFileOrNone) {
    const fs::path folders[] = {fs::path(root_) / rvdocuments::halfYear(rv::today()), fs::path(root_) / "files" / "3001" / "inmail"};
    // The document form standing in: the document added with the file's registration, or the
    // process killed while the form is open.
    const auto form = [](bool dies) {
        return [dies](rv::storage::NewFile& file, const std::string& path, const std::string& description, const std::string&) {
            if (dies) ::kill(::getpid(), SIGKILL);
            rvint::TableUse use{rvdb::DOKFIL};
            return rvdocuments::registerNewFile(&file, {&rvdb::DOKFIL.table()}, [&] {
                       rvdb::DOKFIL.table().clearRecord();
                       rvdb::DOK.TELLER = rv::Dec(rvdb::DOKFIL.table().records() + 1);
                       rvdb::DOK.FILNAVN = path;
                       rvdb::DOK.BESKRIVELSE = description;
                       return rvdb::DOKFIL.table().add();
                   }) == 0;
        };
    };
    const auto registered = [] {
        std::vector<std::string> files;
        rvint::TableUse use{rvdb::DOKFIL};
        rvdb::DOKFIL.table().set(rvdb::DOKFIL_Fields::KeyTeller);
        while (rvdb::DOKFIL.table().next() == 0) files.push_back(rv::nativePath(rvdb::DOK.FILNAVN.clip()));
        std::sort(files.begin(), files.end());
        return files;
    };
    const auto inFolder = [](const fs::path& folder) {
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        return files;
    };
    for (const FilingTab tab : {FilingTab::Documents, FilingTab::Files}) {
        for (const char* point : {"newfile.note", "newfile.make", "newfile.sync", "form", "newfile.confirm", "storage.committed"}) {
            if (tab == FilingTab::Files && std::string(point) == "form") continue;
            SCOPED_TRACE(std::to_string(int(tab)) + " " + point);
            const fs::path& folder = folders[tab == FilingTab::Documents ? 0 : 1];
            const size_t before = inFolder(folder).size();
            rv::storage::closeThreadStorage();
            rv::storage::testing::Child child([&](rv::storage::testing::Child&) {
                if (std::string(point) != "form") rv::setFault(point, rv::FaultAction::Kill);
                filing_.fileMessage(0, tab, root_, rv::Dec(3001), "OLA", false, form(std::string(point) == "form"));
            });
            EXPECT_EQ(child.wait(), -1) << "killed";

            EXPECT_EQ(rv::storage::finishPendingWrites(""), 0);  // the next start
            const std::vector<std::string> files = inFolder(folder);
            const bool done = files.size() > before;
            EXPECT_EQ(done, std::string(point) == "storage.committed");
            if (tab == FilingTab::Documents) {
                EXPECT_EQ(registered(), files);
            }
            for (const std::string& f : files) EXPECT_GT(fs::file_size(f), 0u) << f;
            EXPECT_EQ(filing_.messages().size(), 3u);

            std::optional<std::string> path;
            run([&] { path = filing_.fileMessage(0, tab, root_, rv::Dec(3001), "OLA", false, form(false)); });
            ASSERT_TRUE(path.has_value());
            EXPECT_GT(fs::file_size(rv::nativePath(*path)), 0u);
            EXPECT_EQ(inFolder(folder).size(), files.size() + 1);
            if (tab == FilingTab::Documents) {
                EXPECT_EQ(registered().size(), files.size() + 1);
            }
            rvdocuments::testing::expectNoTemporaryFiles(root_);
            rvdocuments::testing::expectSoundDatabase();
        }
    }
}

// A taken name on the files tab gets the next suffix; an attachment keeps its own name there, in
// lower-case extension, its folders taken off.
TEST_F(DesktopMailFilingTest, AttachmentsAndSuffixes) {
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i)
        run([&] {
            const auto p = filing_.fileAttachment(2, 2, FilingTab::Files, root_, rv::Dec(3001), "", {});
            if (p) names.push_back(fs::path(rv::nativePath(*p)).filename().string());
        });
    EXPECT_EQ(names, (std::vector<std::string>{"ond.txt", "ond_1.txt"}));
    EXPECT_FALSE(fs::exists(fs::path(root_) / "ond.txt"));
}

// The sent message goes to outmail, made beside the inbox folder.
TEST_F(DesktopMailFilingTest, SentMailIntoOutmail) {
    fs::create_directories(fs::path(root_) / "files" / "3001" / "inmail");
    r_.start([&] { filing_.read(2, store_.mail, store_.contacts); });
    r_.settle();
    std::optional<std::string> path;
    run([&] { path = filing_.fileMessage(0, FilingTab::Files, root_, rv::Dec(3001), "", false, {}); });
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(fs::exists(fs::path(root_) / "files" / "3001" / "outmail" / "Svar.eml"));
}

// Refusals: a read-only user on every step that changes something, no assignment chosen, and the
// question of "&Slett" (No keeps the message, Yes deletes it).
TEST_F(DesktopMailFilingTest, RefusalsAndTheDeleteQuestion) {
    rvdb::GLO.ReadOnly = 1;
    const std::string refused = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    for (const std::function<void()>& step : std::vector<std::function<void()>>{
             [&] { filing_.fileMessage(0, FilingTab::Files, root_, rv::Dec(3001), "", false, {}); },
             [&] { filing_.fileMessage(0, FilingTab::Files, root_, rv::Dec(3001), "", true, {}); },
             [&] { filing_.fileAttachment(2, 1, FilingTab::Files, root_, rv::Dec(3001), "", {}); },
             [&] { filing_.removeMessage(0); }}) {
        const auto texts = run(step, {button::Ok});
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], refused);
    }
    rvdb::GLO.ReadOnly = 0;
    EXPECT_EQ(run([&] { filing_.fileMessage(0, FilingTab::Files, root_, rv::Dec(0), "", true, {}); }, {button::Ok}),
              std::vector<std::string>{"Vennligst velg Sak."});
    EXPECT_EQ(filing_.messages().size(), 3u);
    EXPECT_EQ(run([&] { filing_.removeMessage(0); }, {button::No}), std::vector<std::string>{"Vil du slette meldingen?"});
    EXPECT_EQ(filing_.messages().size(), 3u);
    EXPECT_EQ(run([&] { filing_.removeMessage(0); }, {button::Yes}), std::vector<std::string>{"Vil du slette meldingen?"});
    EXPECT_EQ(filing_.messages().size(), 2u);
    EXPECT_FALSE(fs::exists(fs::path(store_.mail) / "Inbox" / "cur" / "1003.M3.host:2,RS"));
}

// The drop question: each button and what it does.
TEST_F(DesktopMailFilingTest, TheDropQuestion) {
    struct Case {
        int pressed;
        DropAction action;
    };
    for (const Case c : {Case{1, DropAction::Copy}, Case{2, DropAction::Move}, Case{3, DropAction::None}}) {
        DropAction action = DropAction::Copy;
        r_.start([&] { action = askDropAction(); });
        answerDropQuestion(r_, c.pressed);
        EXPECT_EQ(action, c.action);
    }
}

// A viewing copy under a free name in the viewing folder, opened; the folder emptied.
TEST_F(DesktopMailFilingTest, ViewingCopies) {
    const fs::path view = fs::current_path() / "TMP" / "OL";
    fs::create_directories(view);
    const fs::path opener = fs::current_path() / "open.sh";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> \"" << (fs::current_path() / "opened.txt").string() << "\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    rvint::setShellPrograms({opener.string(), opener.string(), 5000});
    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i)
        run([&] {
            const auto p = filing_.viewAttachment(2, 1, view.string() + "/");
            if (p) paths.push_back(rv::nativePath(*p));
        });
    rvint::resetShellPrograms();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(fs::path(paths[1]).filename().string(), fs::path(paths[0]).stem().string() + "_1.pdf");
    std::ifstream opened(fs::current_path() / "opened.txt");
    std::string first, second;
    std::getline(opened, first);
    std::getline(opened, second);
    EXPECT_EQ(first, paths[0]);
    EXPECT_EQ(second, paths[1]);
    emptyViewFolder(view.string());
    EXPECT_TRUE(fs::is_empty(view));
}


// The filing window over the user's store: the inbox chosen through "Velg mappe", its lists and
// buttons, and the viewing folder made and emptied when it opens and closes.
class DesktopFilingWindow : public DesktopFiling {
protected:
    void SetUp() override {
        DesktopFiling::SetUp();
        store_ = rv::office::testing::writeDesktopStore(fs::current_path() / "desktop");
        rv::putIni("OUTLOOK", "MailStore", store_.mail, rvdb::GLO.UserINI.clip());
        rvdb::GLOP.F.FILMAPPE = root_;
        view_ = fs::path(rv::nativePath(rvdb::GLO.UserTmpDir.clip() + "TMP/OL/"));
        rv::registerTyped<DesktopDocumentForm>(kDesktopDocumentForm, [this](rv::storage::NewFile& file, const std::string& path, int folder,
                                                                            const std::string&, const std::string&, const rv::Dec& assignment) {
            forms_.push_back(path + "|" + std::to_string(folder) + "|" + assignment.toString());
            return added_ && rvdocuments::registerNewFile(&file, {}) == 0;
        });
    }
    void TearDown() override {
        rvdb::GLO.ReadOnly = 0;
        rv::unregisterProcedure(kDesktopDocumentForm);
        DesktopFiling::TearDown();
    }
    // The window with the inbox chosen, on the first customer's assignment 3001.
    rv::ui::Robot::WindowRef open() {
        r_.start([] { GETOUTMAILWIN(); });
        auto w = r_.window("Hent e-post fra Outlook til Sak");
        if (!w.ok()) return w;
        w.press("Velg mappe");
        auto menu = r_.nextPopup();
        if (menu.ok()) menu.answer(1);
        r_.settle();
        return w;
    }
    rv::ui::Control* list(rv::ui::Robot::WindowRef& w, int n) { return w.findKind(rv::ui::ControlKind::List, n); }
    bool inStore(const std::string& id) {
        rv::office::OutlookClass fresh;
        fresh.init(store_.mail, store_.contacts);
        fresh.search(id);
        return fresh.hasItem();
    }
    rv::office::testing::DesktopStore store_;
    fs::path view_;
    std::vector<std::string> forms_;
    bool added_ = true;
};

TEST_F(DesktopFilingWindow, ListsButtonsAndTheViewingFolder) {
    fs::create_directories(view_);
    std::ofstream(view_ / "gammel.txt") << "x";
    auto w = open();
    ASSERT_TRUE(w.ok()) << r_.lastError();
    EXPECT_FALSE(fs::exists(view_ / "gammel.txt"));
    EXPECT_TRUE(fs::is_directory(view_));
    ASSERT_EQ(w.cells(list(w, 1), 1).size(), 3u);
    EXPECT_EQ(w.cells(list(w, 1), 1)[2], "Tilbud på blåbær");
    EXPECT_TRUE(w.cells(list(w, 2), 0).empty()) << "the newest has no attachments";
    EXPECT_FALSE(w.enabled(w.findKind(rv::ui::ControlKind::Button, 8)));
    EXPECT_TRUE(w.enabled("&Slett"));
    EXPECT_TRUE(w.enabled(w.findKind(rv::ui::ControlKind::Button, 5)));
    w.chooseRow(list(w, 1), 3);
    EXPECT_EQ(w.cells(list(w, 2), 0).size(), 2u);
    EXPECT_TRUE(w.enabled(w.findKind(rv::ui::ControlKind::Button, 8)));
    w.close();
    r_.settle();
    EXPECT_FALSE(fs::exists(view_));
}

// Copy and move on both tabs through the window: a move whose document form was cancelled keeps
// the message; the files tab of the inbox fills inmail.
TEST_F(DesktopFilingWindow, CopyAndMoveOnBothTabs) {
    struct Case {
        const char* tab;
        const char* button;
        bool added, kept;
    };
    for (const Case c : {Case{"Filer e-post inn", "&Kopier", true, true}, Case{"Filer e-post inn", "Fl&ytt", true, false},
                         Case{"Dokumenter", "&Kopier", true, true}, Case{"Dokumenter", "Fl&ytt", false, true},
                         Case{"Dokumenter", "Fl&ytt", true, false}}) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.button + (c.added ? "" : " cancelled"));
        added_ = c.added;
        forms_.clear();
        auto w = open();
        ASSERT_TRUE(w.ok()) << r_.lastError();
        w.chooseTab(c.tab);
        const size_t before = w.cells(list(w, 1), 1).size();
        const std::string subject = w.cells(list(w, 1), 1)[0];
        rv::office::OutlookClass ol;
        ol.init(store_.mail, "");
        ol.getInboxMail(long(before));
        const std::string id = ol.entryId();
        w.press(c.button);
        EXPECT_FALSE(r_.messagePending());
        EXPECT_EQ(forms_.size(), std::string(c.tab) == "Dokumenter" ? 1u : 0u);
        if (!forms_.empty()) {
            EXPECT_NE(forms_[0].find("|1|3001"), std::string::npos);
        } else {
            EXPECT_TRUE(fs::exists(fs::path(root_) / "files" / "3001" / "inmail" / (filedMessageName(subject) + ".eml")));
        }
        EXPECT_EQ(w.cells(list(w, 1), 1).size(), before - (c.kept ? 0 : 1));
        EXPECT_EQ(inStore(id), c.kept);
        w.close();
        r_.settle();
    }
}

// The refusals of a read-only user on every step that changes something, and the question of
// "&Slett" (No keeps the message, Yes deletes it).
TEST_F(DesktopFilingWindow, ReadOnlyRefusalsAndTheDeleteQuestion) {
    auto w = open();
    ASSERT_TRUE(w.ok()) << r_.lastError();
    w.chooseRow(list(w, 1), 3);
    rvdb::GLO.ReadOnly = 1;
    const std::string refused = " Du kan benytte Revikon til oppslag, men ikke til å opprette eller endre poster.";
    for (const std::function<void()>& step : std::vector<std::function<void()>>{
             [&] { w.press("&Kopier"); }, [&] { w.press("Fl&ytt"); }, [&] { w.press(w.findKind(rv::ui::ControlKind::Button, 8)); }, [&] { w.press("&Slett"); },
             [&] { w.drop(list(w, 1), 3, list(w, 5)); }, [&] { w.drop(list(w, 2), 1, list(w, 5)); }}) {
        SCOPED_TRACE(r_.lastError());
        step();
        auto m = r_.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), refused);
        m.answer(button::Ok);
        r_.settle();
    }
    rvdb::GLO.ReadOnly = 0;
    EXPECT_EQ(w.cells(list(w, 1), 1).size(), 3u);
    for (const int answer : {button::No, button::Yes}) {
        w.press("&Slett");
        auto m = r_.nextMessage();
        ASSERT_TRUE(m.ok());
        EXPECT_EQ(m.text(), "Vil du slette meldingen?");
        m.answer(answer);
        r_.settle();
    }
    EXPECT_EQ(w.cells(list(w, 1), 1).size(), 2u);
    EXPECT_TRUE(forms_.empty());
    w.close();
    r_.settle();
}

// A message dropped on the file list asks what to do: copy, move or nothing; an attachment
// dropped is copied.
TEST_F(DesktopFilingWindow, TheDropQuestion) {
    struct Case {
        int pressed;
        size_t left, files;
    };
    auto w = open();
    ASSERT_TRUE(w.ok()) << r_.lastError();
    w.chooseTab("Filer e-post inn");
    const fs::path inmail = fs::path(root_) / "files" / "3001" / "inmail";
    auto filed = [&] { return fs::exists(inmail) ? size_t(std::distance(fs::directory_iterator(inmail), fs::directory_iterator())) : 0u; };
    for (const Case c : {Case{3, 3, 0}, Case{1, 3, 1}, Case{2, 2, 2}}) {
        SCOPED_TRACE(c.pressed);
        w.drop(list(w, 1), 1, list(w, 6));
        answerDropQuestion(r_, c.pressed);
        EXPECT_EQ(w.cells(list(w, 1), 1).size(), c.left);
        EXPECT_EQ(filed(), c.files);
    }
    w.chooseRow(list(w, 1), 2);
    w.drop(list(w, 2), 2, list(w, 6));
    EXPECT_FALSE(r_.messagePending());
    EXPECT_TRUE(fs::exists(inmail / "ond.txt"));
    w.close();
    r_.settle();
}

}  // namespace
}  // namespace rvmail
