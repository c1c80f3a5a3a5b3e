/*
 * Holds an HTML document as one string with a selection given as two byte offsets into it, and
 * changes both through numbered commands. Commands enter through run(), which queues them for the
 * backend to take while the editor is live and otherwise applies them to the string at once.
 * Changes that can be undone save the whole string first, so undo and redo swap complete
 * documents. Reading back strips the tags and decodes entities. The functions at the end ask the
 * user for what a command needs, an address or a font for instance, before running it or returning
 * a colour.
 */
#include "runtime/ui/html_editor.h"

#include <cctype>
#include <utility>

#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rv::ui {

namespace {

std::string escaped(std::string_view text, bool attribute = false) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                // Only inside an attribute would a quote end the value; in running text it falls
                // through and stays as it is.
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default: out += c;
        }
    }
    return out;
}

// The document's text without its tags: a line break after each paragraph, division, list item,
// table row, heading and <br>; the five entities of escaped() as their characters; nothing of the
// head.
std::string textOf(std::string_view html, bool lines = false) {
    std::string out, tag;
    bool inTag = false, inHead = false;
    for (size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        // A '<' starts the tag afresh even inside another one, while a '>' outside a tag is kept
        // as text.
        if (c == '<') {
            inTag = true;
            tag.clear();
        } else if (c == '>' && inTag) {
            inTag = false;
            std::string name;
            for (char t : tag) {
                // The name ends at a blank or a later slash, but a leading slash belongs to it:
                // "br/" gives "br" and "/p" stays "/p".
                if (t == ' ' || (t == '/' && !name.empty())) break;
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(t)));
            }
            if (name == "head" || name == "style" || name == "title") inHead = true;
            else if (name == "/head" || name == "/style" || name == "/title") inHead = false;
            else if (lines && (name == "br" || name == "/p" || name == "/div" || name == "/li" || name == "/tr" ||
                               (name.size() == 3 && name[0] == '/' && name[1] == 'h' && std::isdigit(static_cast<unsigned char>(name[2])))))
                out += '\n';
        } else if (inTag) {
            tag += c;
        } else if (!inHead) {
            out += c;
        }
    }
    // "&amp;" has to come last: "&amp;lt;" then ends as the text "&lt;", where decoding it first
    // would go on to make "<" of it. Stepping past each inserted character keeps the search from
    // reading it again.
    for (auto [entity, character] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""}, std::pair{"&nbsp;", " "},
                                     std::pair{"&amp;", "&"}})
        for (size_t at = 0; (at = out.find(entity, at)) != std::string::npos; at += std::string_view(character).size())
            out.replace(at, std::string_view(entity).size(), character);
    return out;
}

// Where typing goes in a document just loaded: before its closing body tag, else at its end.
size_t endOfText(const std::string& html) {
    const size_t body = html.rfind("</body>");
    return body == std::string::npos ? html.size() : body;
}

bool isColour(const std::string& s) {
    // The length is tested first, so the loop can index all six digits; hex letters pass in either
    // case.
    if (s.size() != 7 || s[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace

void HtmlEditor::load(std::string html) { run({htmledit::Load, std::move(html)}); }

void HtmlEditor::newDocument() { run({htmledit::NewDocument}); }

void HtmlEditor::run(HtmlCommand command) {
    // The model keeps the document a Load gives at once, so that save() reads it back before the
    // backend has shown it.
    if (command.code == htmledit::Load) html_ = command.value;
    // A live editor's command waits for takeCommands(), and apply() is not called for it. The move
    // must follow the copy into html_ above, since it empties the command.
    if (live_) pending_.push_back(std::move(command));
    else apply(command);
    changed();
}

// Leaves the queue empty, so each command is handed out once, in the order it was run.
std::vector<HtmlCommand> HtmlEditor::takeCommands() { return std::exchange(pending_, {}); }

std::string htmlText(std::string_view html) { return textOf(html); }

// Without line breaks: "<p>a</p><p>b</p>" reads "ab" here and "a\nb\n" from textLines().
std::string HtmlEditor::shown() const { return textOf(html_); }

std::string HtmlEditor::textLines() const { return textOf(html_, true); }

std::string HtmlEditor::selectedText() const { return textOf(std::string_view(html_).substr(from_, to_ - from_)); }

// Typing changes the document directly, also while the editor is live. The text is escaped, so a
// typed "<b>" shows as those characters. With nothing selected it is inserted at the caret.
void HtmlEditor::typeText(std::string_view text) {
    remember();
    replaceSelection(escaped(text));
    changed();
}

// Returns an offset into the markup, not into the visible text. In "<b>ab</b>" a search for "b"
// skips offset 1, where the last '<' has no '>' after it yet, and returns 4.
size_t HtmlEditor::findText(std::string_view text, size_t from) const {
    if (text.empty()) return std::string::npos;
    // A piece of one run of text between tags.
    for (size_t at = from; (at = html_.find(text, at)) != std::string::npos; ++at) {
        const size_t open = html_.rfind('<', at), close = html_.rfind('>', at);
        const bool inTag = open != std::string::npos && (close == std::string::npos || close < open);
        // No tag may begin within the match; when no '<' follows at all, npos is larger than any
        // end and passes.
        if (!inTag && html_.find('<', at) >= at + text.size()) return at;
    }
    return std::string::npos;
}

// A text that is not found leaves the selection as it was.
bool HtmlEditor::selectText(std::string_view text) {
    const size_t at = findText(text, 0);
    if (at == std::string::npos) return false;
    from_ = at;
    to_ = at + text.size();
    return true;
}

// Must run before the change, as it saves the document as it stands. A new change makes the undone
// states unreachable, so they are dropped.
void HtmlEditor::remember() {
    undo_.push_back(html_);
    redo_.clear();
}

// Takes markup, so callers escape plain text themselves. The selection ends up empty behind the
// new piece, where the next typing continues.
void HtmlEditor::replaceSelection(const std::string& html) {
    html_.replace(from_, to_ - from_, html);
    from_ = to_ = from_ + html.size();
}

// The closing tag goes in first, because inserting at from_ would shift to_. The selection grows
// over both tags: "abc" selected at 0 to 3 and made bold gives 0 to 10, so a further command wraps
// outside the first. An empty selection adds no undo step.
void HtmlEditor::wrap(const std::string& open, const std::string& close) {
    if (from_ == to_) return;
    remember();
    html_.insert(to_, close);
    html_.insert(from_, open);
    to_ += open.size() + close.size();
}

void HtmlEditor::apply(const HtmlCommand& c) {
    namespace e = htmledit;
    switch (c.code) {
        // run() has already stored the document in html_; what is left is to forget the old one's
        // history and place the caret.
        case e::Load:
            undo_.clear();
            redo_.clear();
            from_ = to_ = endOfText(html_);
            break;
        // Unlike a load, this keeps the history, so the emptied document can be brought back.
        case e::NewDocument:
            remember();
            html_.clear();
            from_ = to_ = 0;
            break;
        case e::Background: {
            remember();
            background_ = c.value;
            const size_t body = html_.find("<body");
            const std::string attribute = " bgcolor=\"" + escaped(c.value, true) + "\"";
            if (body != std::string::npos) {
                html_.insert(body + 5, attribute);
            } else {
                html_ = "<body" + attribute + ">" + html_ + "</body>";
                from_ += 7 + attribute.size();
                to_ += 7 + attribute.size();
            }
            break;
        }
        case e::Bold: wrap("<b>", "</b>"); break;
        case e::Italic: wrap("<i>", "</i>"); break;
        case e::Underline: wrap("<u>", "</u>"); break;
        // Copies the text without its tags; an empty selection leaves the clipboard alone.
        case e::Copy:
            if (from_ != to_) setClipboard(selectedText());
            break;
        case e::Cut:
            if (from_ == to_) break;
            setClipboard(selectedText());
            [[fallthrough]];
        case e::Delete:
            // Leaving before remember() avoids an undo step that changes nothing.
            if (from_ == to_) break;
            remember();
            replaceSelection("");
            break;
        case e::Paste:
            remember();
            // The clipboard is taken as plain text, so tags in it are shown and not interpreted.
            replaceSelection(escaped(clipboard()));
            break;
        case e::Find: {
            // The next piece after the selection, else the first.
            size_t at = findText(c.value, to_);
            // The second search starts at the top, so a piece that occurs once is found again. If
            // that fails too, the selection stays.
            if (at == std::string::npos) at = findText(c.value, 0);
            if (at == std::string::npos) {
                beep();
                break;
            }
            from_ = at;
            to_ = at + c.value.size();
            break;
        }
        case e::Font: {
            // The value is a family, optionally with a size: "Arial|10" gives font-family:'Arial';
            // font-size:10pt. Without a bar, substr() takes the whole value as the family.
            const size_t bar = c.value.find('|');
            const std::string family = c.value.substr(0, bar);
            std::string style = "font-family:'" + family + "'";
            if (bar != std::string::npos) style += "; font-size:" + c.value.substr(bar + 1) + "pt";
            wrap("<span style=\"" + escaped(style, true) + "\">", "</span>");
            break;
        }
        case e::Hyperlink: {
            const std::string open = "<a href=\"" + escaped(c.value, true) + "\">";
            // With nothing selected the address becomes the link's own text. wrap() saves the undo
            // state itself, so each branch saves it once.
            if (from_ == to_) {
                remember();
                replaceSelection(open + escaped(c.value) + "</a>");
            } else {
                wrap(open, "</a>");
            }
            break;
        }
        case e::Image:
            remember();
            replaceSelection("<img src=\"" + escaped(c.value, true) + "\">");
            break;
        case e::Indent: wrap("<blockquote>", "</blockquote>"); break;
        case e::Centre: wrap("<div align=\"center\">", "</div>"); break;
        case e::AlignLeft: wrap("<div align=\"left\">", "</div>"); break;
        case e::AlignRight: wrap("<div align=\"right\">", "</div>"); break;
        case e::SelectAll:
            from_ = 0;
            to_ = html_.size();
            break;
        // The current document moves to redo_ before it is overwritten. The old offsets need not
        // fit the restored text, so the caret goes to its end.
        case e::Undo:
            if (undo_.empty()) break;
            redo_.push_back(html_);
            html_ = undo_.back();
            undo_.pop_back();
            from_ = to_ = endOfText(html_);
            break;
        case e::Redo:
            if (redo_.empty()) break;
            // Pushed directly and not through remember(), which would clear the steps still to be
            // redone.
            undo_.push_back(html_);
            html_ = redo_.back();
            redo_.pop_back();
            from_ = to_ = endOfText(html_);
            break;
        default: break;
    }
}

namespace {

// A small dialog of one or two fields with "&OK" and "&Avbryt": true on OK.
template <class Declare>
bool askInWindow(const std::string& title, Declare declare) {
    // The caller's fields are declared before the button row and write into the caller's
    // variables. When the events end without either button, the answer counts as cancelled.
    Window w(title);
    declare(w);
    auto& row = w.group("").sideBySide();
    auto& ok = row.button("&OK").isDefault();
    auto& cancel = row.button("&Avbryt");
    for (const Event& e : w.events()) {
        if (e.accepted(ok)) return true;
        if (e.accepted(cancel)) return false;
    }
    return false;
}

}  // namespace

// Returns false, with no command run, when the user cancels or a required value is empty. Codes
// without a case of their own run at once with an empty value.
bool editHtml(HtmlEditor& editor, int code) {
    namespace e = htmledit;
    std::string value;
    switch (code) {
        case e::Find:
            if (!askInWindow("Søk", [&](Window& w) { w.field("Søk etter:", value, "@s100"); }) || value.empty()) return false;
            break;
        case e::Font: {
            std::string family = "Arial";
            long points = 10;
            if (!askInWindow("Skrift", [&](Window& w) {
                    w.field("Skrift:", family, "@s40");
                    w.prompt("Størrelse:");
                    w.spin(points, "@n3", Dec(6), Dec(72));
                }))
                return false;
            // The form that the Font command splits at the bar, for instance "Arial|10".
            value = family + "|" + std::to_string(points);
            break;
        }
        case e::Hyperlink:
            value = "https://";
            if (!askInWindow("Sett inn hyperkobling", [&](Window& w) { w.field("Adresse:", value, "@s255"); })) return false;
            // Cuts trailing blanks. For a value of blanks only, the search gives npos, and adding
            // 1 wraps to 0, so everything is erased and the next test ends the command.
            value.erase(value.find_last_not_of(' ') + 1);
            if (value.empty()) return false;
            break;
        case e::Image: {
            const auto file = chooseFile({"Sett inn bilde", "Bilder|*.png;*.jpg;*.jpeg;*.gif;*.bmp|Alle|*.*", "", "", false, false});
            if (!file) return false;
            value = *file;
            break;
        }
        default: break;
    }
    editor.run({code, value});
    return true;
}

std::optional<std::string> pickColour() {
    // Declared outside the loop, so after a beep the dialog opens again with what the user
    // entered. The loop ends only with a valid colour or a cancel.
    std::string colour = "#ffffff";
    for (;;) {
        if (!askInWindow("Bakgrunnsfarge", [&](Window& w) { w.field("Farge (#rrggbb):", colour, "@s7"); })) return std::nullopt;
        if (isColour(colour)) return colour;
        beep();
    }
}

}  // namespace rv::ui
