/*
 * Runs a window that loads an HTML file into an editor control, changes it through a toolbar, and
 * saves or prints it. run() builds the controls and then handles events until they end; the other
 * methods are its handlers and use the control pointers it sets, so they may be called only from
 * its loop. The path entry and the look-up dialog meet in path_, from which loading, saving and
 * printing take their file name.
 */
#include "mail/client/html_editor_window.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/report/printer.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/html_editor.h"
#include "runtime/ui/window.h"

namespace rvmail {

using rv::ui::Button;
using rv::ui::Event;
using rv::ui::HtmlEditor;
namespace edit = rv::ui::htmledit;

namespace {

// The toolbar after "New", "Save" and "Print": tip, picture, edit code (0: the background).
struct Tool {
    const char* tip;
    const char* icon;
    int code;
};
constexpr Tool kTools[] = {
    {"Bold", "~html_bold.ico", edit::Bold},           {"Italic", "~html_italic.ico", edit::Italic},
    {"Underline", "~html_underline.ico", edit::Underline}, {"Copy", "~html_copy.ico", edit::Copy},
    {"Cut", "~html_cut.ico", edit::Cut},              {"Paste", "~html_paste.ico", edit::Paste},
    {"Delete", "~html_delete.ico", edit::Delete},     {"Find", "~html_find.ico", edit::Find},
    {"Font Settings", "~html_font.ico", edit::Font},  {"Insert Hyperlink", "~html_link.ico", edit::Hyperlink},
    {"Insert Image", "~html_image.ico", edit::Image}, {"Indent", "~html_indent.ico", edit::Indent},
    {"Center", "~html_center.ico", edit::Centre},     {"Align Left", "~html_left.ico", edit::AlignLeft},
    {"Align Right", "~html_right.ico", edit::AlignRight}, {"Background", "~html_colour.ico", 0},
};

// Strips spaces only, so tabs stay: "  a b " gives "a b". With nothing but spaces the first erase
// empties the string, and the second then starts at npos + 1, which is 0, and is harmless.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The document's text on A4 pages, a line each, an inch from the edges.
rv::report::Document printed(const HtmlEditor& editor, const std::string& path) {
    rv::report::Document doc;
    doc.title = path.empty() ? "HTML" : path;
    constexpr int kMargin = 1000, kLine = 200;
    std::istringstream lines(editor.textLines());
    // Starting at the full height makes the first line open page 1, so pages.back() below always
    // has a page. Lines then stand at 1000, 1200, 1400 and so on until one would reach into the
    // bottom margin.
    int y = doc.pageHeight();
    for (std::string line; std::getline(lines, line);) {
        if (y + kLine > doc.pageHeight() - kMargin) {
            doc.pages.push_back({static_cast<int>(doc.pages.size()) + 1, {}});
            y = kMargin;
        }
        rv::report::Item item;
        item.rect = {kMargin, y, doc.pageWidth() - 2 * kMargin, kLine};
        item.text = line;
        doc.pages.back().items.push_back(item);
        y += kLine;
    }
    // An editor without text still yields one blank page.
    if (doc.pages.empty()) doc.pages.push_back({1, {}});
    return doc;
}

class HtmlEditorWindow {
public:
    void run();

private:
    void load(const std::string& path);
    void lookUp();
    void save();
    void print();
    void background();

    rv::ui::Window w_{"CapeSoft File Explorer Demo - feHtmlEditor Object"};
    // path_ holds the entry as typed, so its users trim a copy. lookupFolder_ is empty until a
    // first look-up succeeds, and then starts both file dialogs.
    std::string path_, lookupFolder_;
    HtmlEditor* editor_ = nullptr;
    rv::ui::Field* pathEntry_ = nullptr;
    Button *lookup_ = nullptr, *new_ = nullptr, *save_ = nullptr, *print_ = nullptr;
    // Each button made from kTools with its edit code, which the event loop searches for the one
    // pressed.
    std::vector<std::pair<Button*, int>> tools_;
};

// A file that cannot be opened leaves the editor's document as it was. Binary mode hands the bytes
// over without line-end translation.
void HtmlEditorWindow::load(const std::string& path) {
    std::ifstream in(rv::nativePath(path), std::ios::binary);
    if (!in) return rv::ui::beep();  // the kit tells nothing either
    editor_->load({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

void HtmlEditorWindow::lookUp() {
    const std::string kept = path_;
    rv::ui::FileRequest request{"Choose File to View", "HTML Files|*.htm;*.html|All Files|*.*", lookupFolder_, "", false, false};
    const auto chosen = rv::ui::chooseFile(request);
    if (!chosen) {
        path_ = kept;
        return;
    }
    // Remembered before loading, so the next dialog starts here even when the file fails to open.
    lookupFolder_ = rv::folderOf(*chosen);
    path_ = *chosen;
    load(path_);
}

// With an empty path the user is asked for a name, which serves this one write: path_ is not
// changed, so the next save asks again.
void HtmlEditorWindow::save() {
    std::string location = trimmed(path_);
    if (location.empty()) {
        const auto chosen = rv::ui::chooseFile({"Save", "HTML Files|*.htm;*.html|All Files|*.*", lookupFolder_, "", true, false});
        if (!chosen) return;
        location = *chosen;
    }
    // Written whole by a rename: a save that fails or is cut short leaves the file as it was.
    rv::storage::StagedWrite out(rv::nativePath(location), rv::storage::WriteMode::Replace);
    // A failed stage skips finish, and either failure gives the same message.
    if (out.stage(editor_->save()) != 0 || out.finish() != 0)
        rv::ui::message("Filen kan ikke skrives: " + location, "MELDING", rv::ui::Icon::Exclamation);
}

void HtmlEditorWindow::print() {
    const rv::report::Document doc = printed(*editor_, trimmed(path_));
    rv::report::PrintService& service = rv::report::printService();
    // Declining the printer choice ends quietly; only a failed print is told.
    if (service.choosePrinter(doc) && !service.print(doc))
        rv::ui::message("Utskriften mislyktes.", "MELDING", rv::ui::Icon::Exclamation);
}

void HtmlEditorWindow::background() {
    // No colour picked means no edit.
    if (const auto colour = rv::ui::pickColour()) editor_->run({edit::Background, *colour});
}

void HtmlEditorWindow::run() {
    w_.setSize(364, 198);
    pathEntry_ = &w_.field("Path:", path_, "@s100");
    lookup_ = &w_.button("...");
    lookup_->setTip("Lookup a fe file to view");
    w_.alertKey(rv::ui::key::Enter);
    rv::ui::Container& bar = w_.group("").sideBySide();
    new_ = &bar.button("");
    new_->setIcon("~html_new.ico").setTip("New");
    save_ = &bar.button("");
    save_->setIcon("~html_save.ico").setTip("Save");
    print_ = &bar.button("");
    print_->setIcon("~html_print.ico").setTip("Print");
    for (const Tool& t : kTools) {
        Button& b = bar.button("");
        b.setIcon(t.icon).setTip(t.tip);
        tools_.emplace_back(&b, t.code);
    }
    editor_ = &w_.htmlEditor();
    for (const Event& e : w_.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) {
            w_.select(*pathEntry_);
            continue;
        }
        if (e.accepted(*pathEntry_) || (e.is(rv::ui::EventKind::AlertKey) && e.number() == rv::ui::key::Enter)) {
            load(trimmed(path_));
            continue;
        }
        // Tells whether focus goes back to the editor, so that typing can continue after a toolbar
        // button. The look-up and unrelated events leave it where it is.
        bool toolbar = true;
        if (e.accepted(*lookup_)) lookUp(), toolbar = false;
        else if (e.accepted(*new_)) editor_->newDocument();
        else if (e.accepted(*save_)) save();
        else if (e.accepted(*print_)) print();
        else {
            toolbar = false;
            for (const auto& [b, code] : tools_)
                if (e.accepted(*b)) {
                    // Code 0 is no edit command: the background needs a colour from the user
                    // first.
                    if (code == 0) background();
                    else rv::ui::editHtml(*editor_, code);
                    toolbar = true;
                }
        }
        if (toolbar) w_.select(*editor_);
    }
}

}  // namespace

void FEHTMLEDITOR() {
    rvdb::GlobalRequest = 0;
    rvdb::GlobalResponse = 0;
    {
        // The inner block destroys the window before the response is set, which is 2 whether or
        // not anything was saved.
        HtmlEditorWindow window;
        window.run();
    }
    rvdb::GlobalResponse = 2;
}

}  // namespace rvmail
