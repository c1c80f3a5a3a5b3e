/*
 * Builds the controls of a window and moves values between them and the variables they are bound
 * to. The factory methods of the containers pass each new control to adopt, which lists it under
 * its parent and hands ownership to the window. The current value stays in the variable: shown,
 * ticked, chosen and current read it through the Binding when asked, and commit, setTicked, choose
 * and type write it back. Property setters end in changed(), which reports to the window. Typed
 * text is held apart in the Field until commit accepts or rejects it.
 */
#include "runtime/ui/control.h"

#include <algorithm>

#include "runtime/base/picture.h"
#include "runtime/ui/html_editor.h"
#include "runtime/ui/html_viewer.h"
#include "runtime/ui/window.h"

namespace rv::ui {

// A text variable takes the value as it stands. For a number, leading blanks are dropped and an
// entry of nothing but blanks counts as 0, so clearing a numeric field stores zero instead of
// being refused. When parsing fails the variable keeps its old value.
bool Binding::assignText(std::string_view value) const {
    if (!numeric) {
        setText(value);
        return true;
    }
    std::string_view v = value;
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    if (v.empty()) {
        setNumber(Dec(0));
        return true;
    }
    auto d = Dec::parse(v);
    if (!d) return false;
    setNumber(*d);
    return true;
}

// The parent keeps a plain pointer for order and traversal, while the window owns the object. The
// reference is taken before the move, since `c` is empty afterwards. Returning C& gives the
// factory methods the concrete type without a cast. The template is defined here, so code in other
// source files cannot instantiate it.
template <class C>
C& Container::adopt(std::unique_ptr<C> c) {
    C& ref = *c;
    children_.push_back(&ref);
    ownControl(window_, std::move(c));
    return ref;
}

// ---- Control ----

Control::Control(Window& window, Container* parent, ControlKind kind, std::string text)
    : window_(window), parent_(parent), kind_(kind), id_(0), text_(std::move(text)) {
    // The window is a container too; it is not one of its own controls.
    if (static_cast<const void*>(&window) != static_cast<const void*>(this)) id_ = window_.registerControl(this);
}

void Control::changed() { window_.touched(); }

// The setters return Control&, so in a chain the calls that belong to a derived class, such as
// Field::setPicture, must come before these.
Control& Control::setText(std::string text) {
    text_ = std::move(text);
    changed();
    return *this;
}
Control& Control::enable(bool on) {
    enabled_ = on;
    changed();
    return *this;
}
Control& Control::hide(bool on) {
    hidden_ = on;
    changed();
    return *this;
}
Control& Control::setReadOnly(bool on) {
    readOnly_ = on;
    changed();
    return *this;
}
Control& Control::setTip(std::string tip) {
    tip_ = withoutHotKey(tip);
    changed();
    return *this;
}

Control& Control::setMessage(std::string message) {
    message_ = std::move(message);
    changed();
    return *this;
}
Control& Control::setColors(int fg, int bg) {
    fg_ = fg;
    bg_ = bg;
    changed();
    return *this;
}
Control& Control::setFont(Font f) {
    font_ = std::move(f);
    changed();
    return *this;
}

// A negative size becomes 0, the value that leaves the size to the layout.
Control& Control::setSize(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    changed();
    return *this;
}

// Walks from the control up to the window, and one hidden or disabled link is enough to answer
// false. The cast relies on a Tab's parent being a Sheet, as Sheet::tab makes it. selected()
// counts from 1: with the second tab selected, tabs()[1] is compared with the tab on the path, and
// a control under the first tab is not usable.
bool Control::usable() const {
    for (const Control* c = this; c; c = c->parent_) {
        if (c->hidden_ || !c->enabled_) return false;
        // A control on a tab that is not the selected one cannot be reached either.
        if (c->kind_ == ControlKind::Tab && c->parent_) {
            const auto* sheet = static_cast<const Sheet*>(c->parent_);
            if (sheet->selected() < 1 || sheet->tabs()[sheet->selected() - 1] != c) return false;
        }
    }
    return true;
}

// ---- Field ----

Field::Field(Window& w, Container* parent, ControlKind kind, Binding binding, std::string picture)
    : Control(w, parent, kind, ""), picture_(std::move(picture)) {
    // Control's constructor takes no binding, so the inherited member is filled in here.
    binding_ = std::move(binding);
}

Field& Field::setPicture(std::string picture) {
    picture_ = std::move(picture);
    changed();
    return *this;
}

// Both bounds are allowed values. commit looks at them only once ranged_ is set, and checks them
// on a number read back through a picture; a value already in the variable is shown even when it
// lies outside.
Field& Field::range(const Dec& low, const Dec& high, const Dec& step) {
    low_ = low;
    high_ = high;
    step_ = step;
    ranged_ = true;
    return *this;
}

std::string Field::shown() const {
    if (editing_) return edit_;
    if (!binding_.bound()) return {};
    if (picture_.empty()) return binding_.asText();
    // The letter after an optional '@' decides, in either case: "@s15" is tested at index 1, "S15"
    // at index 0, and | 0x20 lowers the letter. With text that is all blanks find_last_not_of
    // gives npos, and npos + 1 is 0, so the whole string is erased.
    std::string s = binding_.numeric ? format(binding_.number(), picture_) : formatText(binding_.text(), picture_);
    // A text picture pads to its width; the blanks after the text are not something a field shows.
    if ((picture_[picture_[0] == '@' ? 1 : 0] | 0x20) == 's') s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A malformed picture gives 0 as well, so pictureWidth is asked only about valid text pictures.
int Field::typedLimit() const {
    if (picture_.empty() || isNumberPicture(picture_) || !isValidPicture(picture_)) return 0;
    return pictureWidth(picture_);
}

// The variable is not touched here; shown() answers with this text until commit ends the editing.
void Field::setEditText(std::string text) {
    edit_ = std::move(text);
    editing_ = true;
    changed();
}

// Editing ends before the text is judged, so after a rejection shown() gives the variable's value
// again and a second commit returns true with nothing to do. The variable is written last, after
// the checks, so a rejected entry leaves it unchanged.
bool Field::commit() {
    if (!editing_) return true;
    editing_ = false;
    // A moved-from string has no specified content, hence the clear() that follows.
    std::string typed = std::move(edit_);
    edit_.clear();
    changed();
    if (!binding_.bound()) return true;
    // The caller's own test sees the text exactly as typed, before the picture is applied.
    if (refused_ && refused_(typed)) return false;
    if (picture_.empty()) return binding_.assignText(typed);
    Deformatted d = deformat(typed, picture_);
    if (!d.ok) return false;
    bool textPicture = !picture_.empty() && (picture_[picture_[0] == '@' ? 1 : 0] | 0x20) == 's';
    // A numeric variable can have a text picture; then deformat's text is parsed as a number, and
    // empty text counts as 0.
    if (binding_.numeric) {
        Dec value = d.number;
        if (textPicture) {
            auto parsed = Dec::parse(d.text.empty() ? "0" : d.text);
            if (!parsed) return false;
            value = *parsed;
        }
        if (ranged_ && (value < low_ || value > high_)) return false;
        binding_.setNumber(value);
    } else {
        // A text variable behind a number picture receives the number's plain text, not the
        // characters typed.
        binding_.setText(textPicture ? d.text : d.number.toString());
    }
    return true;
}

// ---- Check ----

Check::Check(Window& w, Container* parent, std::string caption, Binding binding) : Control(w, parent, ControlKind::Check, std::move(caption)) {
    binding_ = std::move(binding);
}

// ticked() compares these with the variable's text. For a numeric variable they must be written as
// asText gives numbers: "1" matches, "1.0" does not.
Check& Check::values(std::string ticked, std::string unticked) {
    on_ = std::move(ticked);
    off_ = std::move(unticked);
    return *this;
}

// A variable that holds neither of the two values counts as unticked.
bool Check::ticked() const { return binding_.bound() && binding_.asText() == on_; }
void Check::setTicked(bool on) { binding_.assignText(on ? on_ : off_); }

// ---- Option ----

Option::Option(Window& w, Container* parent, std::string caption, Binding binding) : Container(w, parent, ControlKind::Option, std::move(caption)) {
    binding_ = std::move(binding);
}

Radio& Option::choice(std::string caption, std::string value) { return adopt(std::make_unique<Radio>(window_, this, std::move(caption), std::move(value))); }

// The cast relies on the children being Radios, as choice() makes them. When two choices store the
// same value, the first is found.
Radio* Option::chosen() const {
    std::string v = binding_.bound() ? binding_.asText() : "";
    for (Control* c : children_)
        if (auto* r = static_cast<Radio*>(c); r->value() == v) return r;
    return nullptr;
}

void Option::choose(Radio& r) { binding_.assignText(r.value()); }

std::string Option::shown() const {
    Radio* r = chosen();
    return r ? r->text() : std::string();
}

// ---- DropList ----

DropList& DropList::row(std::vector<std::string> columns, std::string value, int fg) {
    rows_.push_back({std::move(columns), std::move(value), fg});
    changed();
    return *this;
}

// The variable keeps its value, so once a row with that value is added again it is the current one
// without a new choice.
DropList& DropList::clearRows() {
    rows_.clear();
    changed();
    return *this;
}

// Searched afresh on each call, so a change the program makes to the variable is seen. With row
// values A, B, B and the variable at B, the match is at index 1 and the answer is 2.
int DropList::current() const {
    std::string v = binding_.bound() ? binding_.asText() : "";
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].value == v) return static_cast<int>(i) + 1;
    return 0;
}

// A row number outside the list, 0 included, leaves the variable as it is.
void DropList::choose(int row) {
    if (row >= 1 && row <= static_cast<int>(rows_.size())) binding_.assignText(rows_[row - 1].value);
}

void DropList::type(std::string text) { binding_.assignText(text); }

std::string DropList::shown() const {
    int r = current();
    if (r && !rows_[r - 1].columns.empty()) return rows_[r - 1].columns[0];
    // A combo may hold free text that matches no row, so it shows the variable itself; a drop list
    // shows nothing then.
    return kind_ == ControlKind::Combo && binding_.bound() ? binding_.asText() : std::string();
}

// ---- List ----

List& List::column(std::string heading, std::string picture, int width, Align align) {
    columns_.push_back({std::move(heading), std::move(picture), width, align});
    changed();
    return *this;
}

List& List::setHeading(size_t column, std::string heading) {
    if (column < columns_.size() && columns_[column].heading != heading) {
        columns_[column].heading = std::move(heading);
        changed();
    }
    return *this;
}

// The selection keeps its row number, not its record, and is cut to the new length: row 5 of a
// page replaced by 3 rows becomes 3, and an empty page gives 0. shown() indexes rows_ on the
// strength of this.
void List::setRows(std::vector<ListRow> rows) {
    rows_ = std::move(rows);
    if (selected_ > static_cast<int>(rows_.size())) selected_ = static_cast<int>(rows_.size());
    changed();
}

void List::select(int row) {
    selected_ = row < 0 ? 0 : row > static_cast<int>(rows_.size()) ? static_cast<int>(rows_.size()) : row;
    changed();
}

void List::setThumb(int position) {
    thumb_ = position < 0 ? 0 : position > 100 ? 100 : position;
    changed();
}

List& List::setIcons(std::vector<std::string> icons) {
    icons_ = std::move(icons);
    changed();
    return *this;
}

// A list is not added as a source of its own, and a source named twice is kept once.
List& List::acceptDropsFrom(const List& source) {
    if (&source != this && !acceptsDropsFrom(source)) dropSources_.push_back(source.id());
    changed();
    return *this;
}

bool List::acceptsDropsFrom(const Control& source) const {
    return std::find(dropSources_.begin(), dropSources_.end(), source.id()) != dropSources_.end();
}

void List::showScrollBar(bool on) {
    // Setting the state it already has does not report a change to the window.
    if (scrollBar_ == on) return;
    scrollBar_ = on;
    changed();
}

std::string List::shown() const {
    if (selected_ < 1 || rows_[selected_ - 1].cells.empty()) return {};
    return rows_[selected_ - 1].cells[0];
}

// ---- Sheet ----

Container& Sheet::tab(std::string caption) {
    Container& t = adopt(std::make_unique<Container>(window_, this, ControlKind::Tab, std::move(caption)));
    tabs_.push_back(&t);
    return t;
}

// A number outside the tabs keeps the current selection.
void Sheet::select(int tab) {
    if (tab >= 1 && tab <= static_cast<int>(tabs_.size())) selected_ = tab;
    changed();
}

// A container that is not one of this sheet's tabs changes nothing.
void Sheet::select(const Container& tab) {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i] == &tab) select(static_cast<int>(i) + 1);
}

Sheet& Sheet::wizard(bool on) {
    wizard_ = on;
    changed();
    return *this;
}

// selected_ is 1 even before there is a tab, hence the test for an empty sheet.
std::string Sheet::shown() const { return tabs_.empty() ? std::string() : tabs_[selected_ - 1]->text(); }

// ---- Button, Progress, Menu ----

Button& Button::isDefault() {
    window_.setDefaultButton(this);
    changed();
    return *this;
}

bool Button::isTheDefault() const { return window_.defaultButton() == this; }

Progress& Progress::setRange(int low, int high) {
    low_ = low;
    high_ = high;
    changed();
    return *this;
}

// The value is stored as given and not limited to the range.
Progress& Progress::setValue(int value) {
    value_ = value;
    changed();
    return *this;
}

Menu& Menu::menu(std::string caption) { return adopt(std::make_unique<Menu>(window_, this, std::move(caption))); }
MenuItem& Menu::item(std::string caption, int menuId) { return adopt(std::make_unique<MenuItem>(window_, this, std::move(caption), menuId)); }
// The "-" caption is what MenuItem::separator() tests for.
MenuItem& Menu::separator() { return item("-"); }

// ---- Container ----


Control& Container::prompt(std::string text) { return adopt(std::make_unique<Control>(window_, this, ControlKind::Prompt, std::move(text))); }
Field& Container::addField(ControlKind kind, Binding b, std::string picture) {
    return adopt(std::make_unique<Field>(window_, this, kind, std::move(b), std::move(picture)));
}
Field& Container::addLabelled(std::string label, Binding b, std::string picture) {
    // The prompt is adopted first so that it stands just before its entry among the children.
    Control& p = prompt(std::move(label));
    Field& f = addField(ControlKind::Entry, std::move(b), std::move(picture));
    f.label_ = &p;
    return f;
}
Check& Container::addCheck(std::string caption, Binding b) { return adopt(std::make_unique<Check>(window_, this, std::move(caption), std::move(b))); }
Option& Container::addOption(std::string caption, Binding b) { return adopt(std::make_unique<Option>(window_, this, std::move(caption), std::move(b))); }
DropList& Container::addDrop(ControlKind kind, Binding b) { return adopt(std::make_unique<DropList>(window_, this, kind, std::move(b))); }
List& Container::list() { return adopt(std::make_unique<List>(window_, this)); }
Control& Container::divider() { return adopt(std::make_unique<Control>(window_, this, ControlKind::Divider, "")); }
Sheet& Container::sheet() { return adopt(std::make_unique<Sheet>(window_, this)); }
Container& Container::group(std::string caption) { return adopt(std::make_unique<Container>(window_, this, ControlKind::Group, std::move(caption))); }
Control& Container::image(std::string file) { return adopt(std::make_unique<Control>(window_, this, ControlKind::Image, std::move(file))); }
Button& Container::button(std::string caption) { return adopt(std::make_unique<Button>(window_, this, std::move(caption))); }
Progress& Container::progress() { return adopt(std::make_unique<Progress>(window_, this)); }
Control& Container::region() { return adopt(std::make_unique<Control>(window_, this, ControlKind::Region, "")); }
HtmlEditor& Container::htmlEditor() { return adopt(std::make_unique<HtmlEditor>(window_, this)); }
HtmlViewer& Container::htmlViewer() { return adopt(std::make_unique<HtmlViewer>(window_, this)); }

}  // namespace rv::ui
