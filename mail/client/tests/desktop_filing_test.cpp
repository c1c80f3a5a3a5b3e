// Filing desktop mail: the saved names (cleaned, safe, the fallbacks), the mail folder of the
// message's folder tested and made, the free paths on both tabs with their suffixes, the
// half-year folder, and the assignment search rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/lookups/naming.h"
#include "mail/client/desktop_filing.h"
#include "mail/client/tests/compose_office.h"
#include "runtime/base/dates.h"
#include "runtime/base/paths.h"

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

class DesktopFiling : public testing::ComposeOffice {
protected:
    void SetUp() override {
        ComposeOffice::SetUp();
        root_ = (fs::current_path() / "arkiv").string() + "/";
        fs::create_directories(root_);
    }
    std::string root_;
};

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

// On the file tab a taken name gets "_1", "_2" ... before its extension; the files are reserved.
TEST_F(DesktopFiling, SuffixesOnTheFileTab) {
    for (const char* expected : {"Outlook e-post.eml", "Outlook e-post_1.eml", "Outlook e-post_2.eml"}) {
        std::optional<std::string> path;
        r_.start([&] { path = reserveFiledPath(FilingTab::Files, root_, rv::Dec(3001), false, "", filedMessageName(""), ".eml"); });
        r_.settle();
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(fs::path(rv::nativePath(*path)).filename().string(), expected);
        EXPECT_TRUE(fs::exists(rv::nativePath(*path)));
        EXPECT_NE(path->find("3001"), std::string::npos);
    }
}

// Every suffix taken: nothing is reserved.
TEST_F(DesktopFiling, AllSuffixesTaken) {
    fs::create_directories(fs::path(root_) / "files" / "5" / "inmail");
    const fs::path folder = fs::path(root_) / "files" / "5" / "inmail";
    std::ofstream(folder / "x.eml");
    for (int i = 1; i < 5000; ++i) std::ofstream(folder / ("x_" + std::to_string(i) + ".eml"));
    std::optional<std::string> path = std::string("-");
    r_.start([&] { path = reserveFiledPath(FilingTab::Files, root_, rv::Dec(5), false, "", "x", ".eml"); });
    r_.settle();
    EXPECT_FALSE(path.has_value());
    EXPECT_FALSE(fs::exists(folder / "x_5000.eml"));
}

// The document tab: the half-year folder of today (made), the prefix and a file id.
TEST_F(DesktopFiling, DocumentTabInTheHalfYearFolder) {
    std::optional<std::string> path;
    r_.start([&] { path = reserveFiledPath(FilingTab::Documents, root_, rv::Dec(3001), false, "OLA", "ignored", ".eml"); });
    r_.settle();
    ASSERT_TRUE(path.has_value());
    const fs::path p(rv::nativePath(*path));
    EXPECT_EQ(p.parent_path().filename().string(), rvdocuments::halfYear(rv::today()));
    EXPECT_EQ(p.filename().string().substr(0, 3), "OLA");
    EXPECT_EQ(p.extension().string(), ".eml");
    EXPECT_EQ(p.filename().string().find("ignored"), std::string::npos);
    EXPECT_TRUE(fs::exists(p));
}

}  // namespace
}  // namespace rvmail
