// The stand-alone HTML editor window: a typed path loaded by Enter, the look-up (cancelled: the
// path and the folder kept; the next opens where the last choice was), the save to the path (none:
// the editor asks for one), a format through its toolbar, and the print-out of the document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/frame/tests/office.h"
#include "mail/client/html_editor_window.h"
#include "rvdb/globals.h"
#include "runtime/report/printer.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/headless.h"
#include "runtime/ui/html_editor.h"

namespace rvmail {
namespace {

namespace fs = std::filesystem;
using rvframe::testing::byTip;

// Drives the FEHTMLEDITOR window as a user would, in one chain of steps where each builds on the
// path and document the last one left. Pages live in a DataFolder and are read back as raw bytes
// by pageText, printing goes to a recording service, and the window's response is read from
// GlobalResponse once it has closed.
std::string pageText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The robot finds the window by this title.
const char* kEditorTitle = "CapeSoft File Explorer Demo - feHtmlEditor Object";

TEST(HtmlEditorWindow, LoadsEditsSavesAndPrints) {
    rv::storage::testing::DataFolder folder;
    // The second page lies in a subfolder, so the remembered folder can be told from that of the
    // first.
    const fs::path page = fs::path(folder.path()) / "side.htm", other = fs::path(folder.path()) / "under" / "annen.html";
    fs::create_directories(other.parent_path());
    std::ofstream(page) << "<html><body><p>Hei verden</p><p>Linje to</p></body></html>";
    std::ofstream(other) << "<p>Annen</p>";
    rv::report::RecordingPrintService printed;
    // The service is registered by pointer to a local, so it is taken out again at the end of the
    // test.
    rv::report::setPrintService(&printed);
    rv::ui::Robot r;
    // Starts at a value other than the expected 2, so a procedure that never returned would show.
    int response = -1;
    r.start([&] {
        FEHTMLEDITOR();
        response = rvdb::GlobalResponse;
    });
    auto w = r.window(kEditorTitle);
    ASSERT_TRUE(w.ok());
    rv::ui::Control* editor = w.findKind(rv::ui::ControlKind::HtmlEditor);
    w.type("Path:", page.string());
    // Tags are left out and the paragraphs joined without a separator.
    EXPECT_EQ(w.shown(editor), "Hei verdenLinje to");

    w.press(byTip(w, "Lookup a fe file to view"));
    auto cancelled = r.nextFileDialog();
    ASSERT_TRUE(cancelled.ok());
    EXPECT_EQ(cancelled.file().title, "Choose File to View");
    EXPECT_EQ(cancelled.file().filters, "HTML Files|*.htm;*.html|All Files|*.*");
    cancelled.answerFile(std::nullopt);
    r.settle();
    EXPECT_EQ(w.shown("Path:"), page.string());
    w.press(byTip(w, "Lookup a fe file to view"));
    auto chosen = r.nextFileDialog();
    // Neither the typed path nor the cancelled look-up sets the folder; only a choice does.
    EXPECT_EQ(chosen.file().folder, "");
    chosen.answerFile(other.string());
    r.settle();
    EXPECT_EQ(w.shown("Path:"), other.string());
    EXPECT_EQ(w.shown(editor), "Annen");
    w.press(byTip(w, "Lookup a fe file to view"));
    auto again = r.nextFileDialog();
    EXPECT_EQ(again.file().folder, other.parent_path().string()) << "the folder of the previous choice";
    // Goes back to the first page, so the edit below is saved to side.htm.
    again.answerFile(page.string());
    r.settle();

    w.selectText(editor, "verden");
    w.press(byTip(w, "Bold"));
    w.press(byTip(w, "Save"));
    EXPECT_EQ(pageText(page), "<html><body><p>Hei <b>verden</b></p><p>Linje to</p></body></html>");

    w.press(byTip(w, "Print"));
    r.settle();
    ASSERT_EQ(printed.jobs().size(), 1u);
    // One page with a line per paragraph.
    EXPECT_EQ(printed.jobs()[0].pages, (std::vector<std::vector<std::string>>{{"Hei verden", "Linje to"}}));

    // The path is emptied before the save, which would otherwise write to side.htm without asking.
    w.type("Path:", "");
    w.press(byTip(w, "New"));
    w.press(byTip(w, "Save"));
    auto saveAs = r.nextFileDialog();
    ASSERT_TRUE(saveAs.ok()) << "an empty path: the editor asks where";
    EXPECT_TRUE(saveAs.file().save);
    saveAs.answerFile(std::nullopt);
    r.settle();
    w.close();
    r.settle();
    EXPECT_EQ(response, 2);
    rv::report::setPrintService(nullptr);
}

}  // namespace
}  // namespace rvmail
