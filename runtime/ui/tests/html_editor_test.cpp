// The HTML editor's headless model: what each command makes of the selection, undo and redo, and
// the dialogs that ask for a command's value (cancelled: nothing changes).
#include "runtime/ui/html_editor.h"

#include <gtest/gtest.h>

#include "runtime/ui/headless.h"
#include "runtime/ui/window.h"

namespace rv::ui {
namespace {

namespace e = htmledit;

TEST(HtmlEditor, CommandsOnTheSelection) {
    struct Case {
        const char* what;
        std::string select;  // "" nothing selected
        HtmlCommand command;
        std::string html;    // after
    };
    const std::string doc = "<p>Hei verden</p>";
    // Rows with a rule behind them: a link's address is escaped for the attribute ("&" to "&amp;",
    // a quote to "&quot;"); without a selection bold changes nothing, but a link goes in at the
    // caret, after the paragraph, with its address as its text; a font's value is name and point
    // size split at the bar; an image replaces the selection; the background wraps the whole
    // document whatever is selected.
    const Case cases[] = {
        {"bold", "verden", {e::Bold}, "<p>Hei <b>verden</b></p>"},
        {"italic", "Hei", {e::Italic}, "<p><i>Hei</i> verden</p>"},
        {"underline", "verden", {e::Underline}, "<p>Hei <u>verden</u></p>"},
        {"nothing selected", "", {e::Bold}, doc},
        {"a link around the selection", "verden", {e::Hyperlink, "https://x.no/?a=1&b=\"2\""},
         "<p>Hei <a href=\"https://x.no/?a=1&amp;b=&quot;2&quot;\">verden</a></p>"},
        {"a link at the caret", "", {e::Hyperlink, "https://x.no"}, "<p>Hei verden</p><a href=\"https://x.no\">https://x.no</a>"},
        {"a font", "Hei", {e::Font, "Arial|12"}, "<p><span style=\"font-family:'Arial'; font-size:12pt\">Hei</span> verden</p>"},
        {"an image", "verden", {e::Image, "/tmp/logo.png"}, "<p>Hei <img src=\"/tmp/logo.png\"></p>"},
        {"centred", "verden", {e::Centre}, "<p>Hei <div align=\"center\">verden</div></p>"},
        {"indented", "Hei", {e::Indent}, "<p><blockquote>Hei</blockquote> verden</p>"},
        {"delete", "Hei ", {e::Delete}, "<p>verden</p>"},
        {"background", "", {e::Background, "#ffee00"}, "<body bgcolor=\"#ffee00\"><p>Hei verden</p></body>"},
        {"new document", "", {e::NewDocument}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window and editor for each row, so no selection or undo step carries over from the
        // row before.
        Window w("Editor");
        HtmlEditor& editor = w.htmlEditor();
        editor.load(doc);
        // An empty text means no selection is made and the caret stays where load left it.
        if (!c.select.empty()) {
            ASSERT_TRUE(editor.selectText(c.select));
        }
        editor.run(c.command);
        EXPECT_EQ(editor.save(), c.html);
    }
}

// Typing replaces the selection; undo goes back step by step and redo forward; cut and paste go
// through the clipboard; find selects the next piece.
TEST(HtmlEditor, TypingUndoRedoClipboardAndFind) {
    Robot r;  // the headless clipboard
    Window w("Editor");
    HtmlEditor& editor = w.htmlEditor();
    editor.load("<p>en to en</p>");
    ASSERT_TRUE(editor.selectText("to"));
    // Typed text is plain text: its "&" is saved as "&amp;" but shown as it was typed. The whole
    // call is one undo step.
    editor.typeText("tre & fire");
    EXPECT_EQ(editor.save(), "<p>en tre &amp; fire en</p>");
    EXPECT_EQ(editor.shown(), "en tre & fire en");
    ASSERT_TRUE(editor.selectText("tre"));
    editor.run({e::Bold});
    // Two steps are on record, the typing and then the bold. This undo takes off the bold, the
    // next one the typing, and the two redos below bring them back in the order they were made.
    editor.run({e::Undo});
    EXPECT_EQ(editor.save(), "<p>en tre &amp; fire en</p>");
    editor.run({e::Undo});
    EXPECT_EQ(editor.save(), "<p>en to en</p>");
    editor.run({e::Redo});
    editor.run({e::Redo});
    EXPECT_EQ(editor.save(), "<p>en <b>tre</b> &amp; fire en</p>");

    ASSERT_TRUE(editor.selectText("fire"));
    // Cutting leaves the blanks on both sides of the word, hence the two blanks after "&amp;" in
    // the results below.
    editor.run({e::Cut});
    EXPECT_EQ(clipboard(), "fire");
    // Of the two "en" in the text the first is selected, so the paste replaces the one at the
    // start.
    ASSERT_TRUE(editor.selectText("en"));
    editor.run({e::Paste});
    EXPECT_EQ(editor.save(), "<p>fire <b>tre</b> &amp;  en</p>");
    // By now a single "en" is left, the one at the end.
    editor.run({e::Find, "en"});
    EXPECT_EQ(editor.selectedText(), "en");
    editor.run({e::SelectAll});
    // The selection runs across the bold piece and comes back as text without markup; textLines
    // adds a line end after the paragraph.
    EXPECT_EQ(editor.selectedText(), "fire tre &  en");
    EXPECT_EQ(editor.textLines(), "fire tre &  en\n");
}

// The dialogs ask on the procedure's thread; cancelled, the document stays as it was.
TEST(HtmlEditor, TheDialogsAskForTheValue) {
    Robot r;
    std::string html;
    // Starts as true so that the false checked at the end can only come from the cancelled
    // dialog's return value.
    bool linked = true;
    r.start([&] {
        Window w("Editor");
        HtmlEditor& editor = w.htmlEditor();
        auto& link = w.button("Lenke");
        auto& cancelled = w.button("Avbrutt");
        editor.load("<p>Hei verden</p>");
        editor.selectText("verden");
        for (const Event& ev : w.events()) {
            // editHtml runs its dialog to the end before it returns, so the save below already
            // holds the outcome of the press.
            if (ev.accepted(link)) editHtml(editor, e::Hyperlink);
            if (ev.accepted(cancelled)) linked = editHtml(editor, e::Hyperlink);
            // Saved after every event, so that the test compares a string and leaves the editor to
            // the procedure's thread.
            html = editor.save();
        }
    });
    auto w = r.window("Editor");
    w.press("Lenke");
    r.window("Sett inn hyperkobling").type("Adresse:", "https://revikon.no").press("&OK");
    EXPECT_EQ(html, "<p>Hei <a href=\"https://revikon.no\">verden</a></p>");
    r.window("Editor").press("Avbrutt");
    r.window("Sett inn hyperkobling").press("&Avbryt");
    EXPECT_FALSE(linked);
    // The same text as after the first dialog: the cancelled one neither added a second link nor
    // removed the first.
    EXPECT_EQ(html, "<p>Hei <a href=\"https://revikon.no\">verden</a></p>");
    r.window("Editor").close();
    r.settle();
}

}  // namespace
}  // namespace rv::ui
