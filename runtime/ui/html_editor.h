#pragma once
// The HTML editor control: a document of HTML that the user edits as formatted text, which the
// procedure loads from a string and saves into one, and edits through numbered commands (a
// toolbar's buttons). A backend that shows the document (Qt: a QTextEdit) edits it itself: it takes
// the commands and tells the model the document after every change. Without one (headless, the
// Robot) the model edits the HTML itself: its selection is a piece of the document's text, and the
// commands wrap, replace or remove that piece.
//
//   auto& editor = tab.htmlEditor();
//   editor.load(MailQ_Record::HtmlMessage.text());
//   if (e.accepted(boldButton)) rv::ui::editHtml(editor, rv::ui::htmledit::Bold);
//   MailQ_Record::HtmlMessage = editor.save();

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/control.h"

namespace rv::ui {

namespace htmledit {
inline constexpr int Bold = 1, Italic = 2, Underline = 3, Copy = 4, Cut = 5, Paste = 6, Delete = 7, Find = 8, Font = 9,
                     Hyperlink = 10, Image = 11, Indent = 12, Centre = 13, AlignLeft = 14, AlignRight = 15, SelectAll = 32,
                     Undo = 33, Redo = 34;
// Commands of the model that are no edit code: a document loaded, emptied, given a background.
inline constexpr int Load = -1, NewDocument = -2, Background = -3;
}  // namespace htmledit

// One command as the document takes it: the code and the value its dialog chose (the text to find,
// "family|points" of a font, a link's address, an image's file, a colour "#rrggbb"), or the
// document of a Load.
struct HtmlCommand {
    int code = 0;
    std::string value = {};
    bool operator==(const HtmlCommand&) const = default;
};

class HtmlEditor : public Control {
public:
    HtmlEditor(Window& w, Container* parent) : Control(w, parent, ControlKind::HtmlEditor, "") {}

    // The document from a string, and into one (the backend's document when it edits it itself).
    void load(std::string html);
    const std::string& save() const { return html_; }
    void newDocument();
    // A command with its value (the dialogs' commands need one; editHtml asks for it).
    void run(HtmlCommand command);
    // The document's text without its tags (what a test reads).
    std::string shown() const override;
    // The text with a line break after each paragraph, division, heading and line break (for printing).
    std::string textLines() const;
    const std::string& background() const { return background_; }

    // Used by a backend that edits the document itself: it says so when it shows the control,
    // takes the commands given since, and tells the document after each change.
    void setLive(bool live) { live_ = live; }
    bool live() const { return live_; }
    std::vector<HtmlCommand> takeCommands();
    void documentEdited(std::string html) { html_ = std::move(html); }

    // Used by the headless backend (the Robot): the user types text at the selection (replacing
    // it), or selects the first piece of the document's text that reads `text` (false: none).
    void typeText(std::string_view text);
    bool selectText(std::string_view text);
    std::string selectedText() const;

private:
    void apply(const HtmlCommand& c);  // the model's own editing
    void remember();                   // the document before a change, for undo
    void wrap(const std::string& open, const std::string& close);
    void replaceSelection(const std::string& html);
    size_t findText(std::string_view text, size_t from) const;
    std::string html_, background_;
    size_t from_ = 0, to_ = 0;  // the selection: byte offsets of html_ in its text
    std::vector<std::string> undo_, redo_;
    std::vector<HtmlCommand> pending_;
    bool live_ = false;
};

// One edit code of the toolbar on the calling thread: the codes with a dialog ask first (Find "Søk",
// Font "Skrift", Hyperlink "Sett inn hyperkobling", Image a file dialog) and change nothing when
// it is cancelled; false then.
bool editHtml(HtmlEditor& editor, int code);
// The text of an HTML document without its tags, entities decoded (what a test reads of a page).
std::string htmlText(std::string_view html);

// The colour dialog "Bakgrunnsfarge": a colour "#rrggbb", nothing when cancelled.
std::optional<std::string> pickColour();

}  // namespace rv::ui
