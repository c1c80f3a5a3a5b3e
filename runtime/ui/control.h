#pragma once
// Controls of a window. A procedure declares them on its window (or a tab, group or toolbar of it),
// binds them to its variables, and changes their properties while it runs; the backend shows them
// and turns what the user does into events. Everything here is touched only by the window's own
// thread, or by a backend holding the runtime lock.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/text.h"
#include "runtime/ui/binding.h"

namespace rv::ui {

class Window;
class Container;

enum class ControlKind {
    Prompt, Entry, Password, Text, Check, Option, Radio, Spin, DropList, Combo, List, Sheet, Tab, Group,
    Image, Button, Progress, Region, Menu, MenuItem, Toolbar, Divider, HtmlEditor, HtmlViewer,
};

enum class Align { Left, Center, Right };

struct Font {
    std::string name = {};  // empty: the window's font
    int size = 0;      // points, 0: the window's size
    bool bold = false, italic = false;
};

inline constexpr int kNoColor = -1;  // colours are 0xRRGGBB

// A colour as Windows numbers it, 0x00BBGGRR (255 red, 12632256 silver #C0C0C0), as the controls'
// 0xRRGGBB; a negative number (none, or one of the system's own colours) is kNoColor.
constexpr int windowsColour(long bgr) {
    if (bgr < 0) return kNoColor;
    return static_cast<int>(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

// A caption as it reads, without the '&' that marks its hot key: runtime/base's, which the reports
// share (runtime/base/text.h; an office term as it is shown is rv::shownTerm).
using ::rv::withoutHotKey;

// The actions a menu item or toolbar button can leave to the window system: the backend carries
// them out itself (on the focused field, or on the frame's windows) and the procedure hears nothing.
enum class StandardAction { None, Cut, Copy, Paste, Tile, Cascade, ArrangeIcons };

class Control {
public:
    Control(Window& window, Container* parent, ControlKind kind, std::string text);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int id() const { return id_; }
    ControlKind kind() const { return kind_; }
    Window& window() const { return window_; }
    Container* parent() const { return parent_; }

    // Properties, changeable at run time.
    const std::string& text() const { return text_; }  // caption, prompt text or button label (UTF-8, '&' marks the hot key)
    Control& setText(std::string text);
    bool enabled() const { return enabled_; }
    Control& enable(bool on = true);
    Control& disable() { return enable(false); }
    bool hidden() const { return hidden_; }
    Control& hide(bool on = true);
    Control& unhide() { return hide(false); }
    bool readOnly() const { return readOnly_; }
    Control& setReadOnly(bool on = true);
    // Tips are plain text: a caption used as one loses its hot-key mark ("&Kunder" gives "Kunder").
    const std::string& tip() const { return tip_; }
    Control& setTip(std::string tip);
    // The message shown in the window's status bar while the control or menu item is pointed at.
    const std::string& message() const { return message_; }
    Control& setMessage(std::string message);
    // A picture larger than its place scrolls inside it (images).
    bool scrollable() const { return scrollable_; }
    Control& setScrollable(bool on = true) {
        scrollable_ = on;
        return *this;
    }
    StandardAction standard() const { return standard_; }
    Control& setStandard(StandardAction action) {
        standard_ = action;
        return *this;
    }
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    Control& setColors(int fg, int bg = kNoColor);
    const Font& font() const { return font_; }
    Control& setFont(Font f);
    // The size the window's declaration gives, in dialog units (a quarter of the font's average
    // character width, an eighth of its height); 0 leaves it to the layout.
    Control& setSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Shown and enabled, with every container above it shown and enabled too.
    bool usable() const;

    // What the control shows now (entries: the formatted value; checks: "1" or "0"; lists: the
    // current row's first cell).
    virtual std::string shown() const { return text_; }

    const Binding& binding() const { return binding_; }

protected:
    friend class Window;
    void changed();

    Window& window_;
    Container* parent_;
    ControlKind kind_;
    int id_;
    std::string text_, tip_, message_;
    StandardAction standard_ = StandardAction::None;
    bool scrollable_ = false;
    bool enabled_ = true, hidden_ = false, readOnly_ = false;
    int fg_ = kNoColor, bg_ = kNoColor;
    int width_ = 0, height_ = 0;
    Font font_;
    Binding binding_;
};

// An entry, password entry, text box or spin: a bound variable shown through a picture. What the user
// types is edit text until the field is left; then it is read back through the picture, and a value
// that does not fit is rejected (the field shows its value again and keeps the focus).
class Field : public Control {
public:
    Field(Window& w, Container* parent, ControlKind kind, Binding binding, std::string picture);
    const std::string& picture() const { return picture_; }
    Field& setPicture(std::string picture);
    std::string shown() const override;  // the value through the picture (the edit text while typing)
    // Spin range and step.
    Field& range(const Dec& low, const Dec& high, const Dec& step = Dec(1));
    Dec low() const { return low_; }
    Dec high() const { return high_; }
    Dec step() const { return step_; }
    // The prompt declared with the field by Container::field, or nullptr.
    Control* label() const { return label_; }
    // Typed text for which `refused` is true is rejected as a value that does not fit the picture.
    Field& refuse(std::function<bool(std::string_view)> refused) {
        refused_ = std::move(refused);
        return *this;
    }

    // The characters a text picture holds ("@s15": 15), where the keyboard stops; 0 for other
    // pictures, which take what is typed and reject what they cannot hold.
    int typedLimit() const;

    // Used by the backends: the text being typed, and reading it back into the variable.
    void setEditText(std::string text);
    bool editing() const { return editing_; }
    bool commit();  // false: rejected

private:
    friend class Container;
    std::string picture_, edit_;
    Control* label_ = nullptr;
    bool editing_ = false;
    Dec low_, high_, step_ = Dec(1);
    bool ranged_ = false;
    std::function<bool(std::string_view)> refused_;
};

// A check box storing its own ticked and unticked values into the variable.
class Check : public Control {
public:
    Check(Window& w, Container* parent, std::string caption, Binding binding);
    Check& values(std::string ticked, std::string unticked);
    bool ticked() const;
    void setTicked(bool on);  // used by the backends
    std::string shown() const override { return ticked() ? "1" : "0"; }

private:
    std::string on_ = "1", off_ = "0";
};

// One choice of an option group, with the value it stores.
class Radio : public Control {
public:
    Radio(Window& w, Container* parent, std::string caption, std::string value) : Control(w, parent, ControlKind::Radio, std::move(caption)), value_(std::move(value)) {}
    const std::string& value() const { return value_; }

private:
    std::string value_;
};

// Rows of a drop list or combo: display columns, the value stored when the row is chosen, and the
// row's text colour (shown and selected alike; kNoColor: the list's own).
struct DropRow {
    std::vector<std::string> columns;
    std::string value;
    int fg = kNoColor;
};

// A row of a list, as the program supplies it: the cells' texts, colours and an icon number.
struct ListRow {
    std::vector<std::string> cells;
    int fg = kNoColor, bg = kNoColor;
    int icon = 0;
    // A cell's own text colour, before fg (kNoColor or missing: fg's), and the background of the
    // cells that have a colour of their own while the row is selected (their text keeps it).
    std::vector<int> cellFg = {};
    int selectedBg = kNoColor;
    // Their text while the row is selected, where it differs from their own (white on red); without
    // selectedBg, on the usual highlight (their own colour again: red text, selected or not).
    int selectedFg = kNoColor;
    // A cell's own background, kept also while the row is selected (kNoColor or missing: bg's), and
    // its own icon before its text (0 or missing: none; n the nth of the list's icons).
    std::vector<int> cellBg = {};
    std::vector<int> cellIcons = {};
    // In a tree list (List::setTree): the row's depth from 1, negative while the row is closed and
    // has rows below it (its open box shows "+"); 0 in a flat list.
    int level = 0;
    // Gives the cells (0-based) a text colour of their own: the rest keep fg's.
    void colourCells(int colour, std::initializer_list<int> which) {
        cellFg.resize(cells.size(), kNoColor);
        for (int c : which)
            if (c >= 0 && c < static_cast<int>(cellFg.size())) cellFg[static_cast<size_t>(c)] = colour;
    }
    bool operator==(const ListRow&) const = default;
};

struct ListColumn {
    std::string heading, picture;
    int width = 0;  // dialog units, 0 for automatic
    Align align = Align::Left;
};

class Container : public Control {
public:
    Container(Window& w, Container* parent, ControlKind kind, std::string text) : Control(w, parent, kind, std::move(text)) {}

    Control& prompt(std::string text);
    template <class T>
    Field& entry(T& variable, std::string picture) { return addField(ControlKind::Entry, bindTo(variable), std::move(picture)); }
    // A labelled field in one line: its prompt, then an entry bound to the variable through the
    // picture (`tab.field("Navn:", OPL.FIRMA, "@s100")`); the field keeps its prompt as label().
    template <class T>
    Field& field(std::string label, T& variable, std::string picture) {
        return addLabelled(std::move(label), bindTo(variable), std::move(picture));
    }
    // An entry, text box or spin box over a binding the caller made (a field chosen by name at run
    // time).
    Field& boundEntry(Binding b, std::string picture) { return addField(ControlKind::Entry, std::move(b), std::move(picture)); }
    Field& boundText(Binding b) { return addField(ControlKind::Text, std::move(b), ""); }
    Field& boundSpin(Binding b, std::string picture, const Dec& low, const Dec& high, const Dec& step = Dec(1)) {
        return addField(ControlKind::Spin, std::move(b), std::move(picture)).range(low, high, step);
    }
    template <class T>
    Field& password(T& variable, std::string picture) { return addField(ControlKind::Password, bindTo(variable), std::move(picture)); }
    template <class T>
    Field& textBox(T& variable) { return addField(ControlKind::Text, bindTo(variable), ""); }
    template <class T>
    Field& spin(T& variable, std::string picture, const Dec& low, const Dec& high, const Dec& step = Dec(1)) {
        return boundSpin(bindTo(variable), std::move(picture), low, high, step);
    }
    template <class T>
    Check& check(std::string caption, T& variable) { return addCheck(std::move(caption), bindTo(variable)); }
    // A check box or an option group over a binding the caller made.
    Check& boundCheck(std::string caption, Binding b) { return addCheck(std::move(caption), std::move(b)); }
    class Option& boundOption(std::string caption, Binding b) { return addOption(std::move(caption), std::move(b)); }
    template <class T>
    class Option& option(std::string caption, T& variable) { return addOption(std::move(caption), bindTo(variable)); }
    template <class T>
    class DropList& dropList(T& variable) { return addDrop(ControlKind::DropList, bindTo(variable)); }
    template <class T>
    class DropList& combo(T& variable) { return addDrop(ControlKind::Combo, bindTo(variable)); }
    // A drop list (or a combo) over a binding the caller made.
    class DropList& boundDropList(Binding b, bool combo = false) { return addDrop(combo ? ControlKind::Combo : ControlKind::DropList, std::move(b)); }
    class List& list();
    class Sheet& sheet();
    Container& group(std::string caption);
    // The controls of this container stand side by side, left to right (a group of groups), rather
    // than one below the other.
    Container& sideBySide(bool on = true) {
        sideBySide_ = on;
        return *this;
    }
    bool isSideBySide() const { return sideBySide_; }
    Control& image(std::string file);
    class Button& button(std::string caption);
    // A vertical divider panel between the controls before and after it (on a toolbar).
    Control& divider();
    class Progress& progress();
    Control& region();
    // An HTML editor control (html_editor.h).
    class HtmlEditor& htmlEditor();
    // A read-only HTML page (html_viewer.h).
    class HtmlViewer& htmlViewer();

    const std::vector<Control*>& children() const { return children_; }

protected:
    Field& addField(ControlKind kind, Binding b, std::string picture);
    Field& addLabelled(std::string label, Binding b, std::string picture);
    Check& addCheck(std::string caption, Binding b);
    class Option& addOption(std::string caption, Binding b);
    class DropList& addDrop(ControlKind kind, Binding b);
    template <class C>
    C& adopt(std::unique_ptr<C> c);

    std::vector<Control*> children_;
    bool sideBySide_ = false;
};

// Where the window keeps the controls it owns.
void ownControl(Window& w, std::unique_ptr<Control> c);

class Option : public Container {
public:
    Option(Window& w, Container* parent, std::string caption, Binding binding);
    Radio& choice(std::string caption, std::string value);
    Radio* chosen() const;  // the choice whose value the variable holds, or nullptr
    void choose(Radio& r);  // used by the backends
    std::string shown() const override;
};

class DropList : public Control {
public:
    DropList(Window& w, Container* parent, ControlKind kind, Binding binding) : Control(w, parent, kind, "") { binding_ = std::move(binding); }
    DropList& row(std::vector<std::string> columns, std::string value, int fg = kNoColor);
    DropList& row(std::string textAndValue) { return row({textAndValue}, textAndValue); }
    DropList& clearRows();
    // The rows made from the entries of a queue (or any range): rowOf(entry) gives a DropRow.
    template <class Range, class RowOf>
    DropList& fill(const Range& entries, RowOf rowOf) {
        clearRows();
        for (const auto& e : entries) {
            DropRow r = rowOf(e);
            row(std::move(r.columns), std::move(r.value), r.fg);
        }
        return *this;
    }
    const std::vector<DropRow>& rows() const { return rows_; }
    // How many rows the open list shows before it scrolls (0: the backend's own number).
    DropList& setDropRows(int rows) {
        dropRows_ = rows;
        changed();
        return *this;
    }
    int dropRows() const { return dropRows_; }
    int current() const;  // 1-based row whose value the variable holds, 0 none
    void choose(int row);  // used by the backends
    void type(std::string text);  // a combo's free text (used by the backends)
    std::string shown() const override;

private:
    std::vector<DropRow> rows_;
    int dropRows_ = 0;
};

class List : public Control {
public:
    List(Window& w, Container* parent) : Control(w, parent, ControlKind::List, "") {}
    List& column(std::string heading, std::string picture = "", int width = 0, Align align = Align::Left);
    const std::vector<ListColumn>& columns() const { return columns_; }
    // A column's heading changed at run time (0-based; a column the list does not have: nothing).
    List& setHeading(size_t column, std::string heading);
    // The page of rows the list shows, supplied by the program.
    void setRows(std::vector<ListRow> rows);
    const std::vector<ListRow>& rows() const { return rows_; }
    int selected() const { return selected_; }  // 1-based, 0 none
    void select(int row);
    int thumb() const { return thumb_; }  // scroll-bar thumb position 0..100, where the program puts it
    void setThumb(int position);
    // The icons a row can show before its first cell: a row's icon n (1-based) is the n-th.
    List& setIcons(std::vector<std::string> icons);
    // The rows the list is tall enough to show (a browse's page); 0 leaves it to the layout.
    List& setVisibleRows(int rows) {
        visibleRows_ = rows;
        return *this;
    }
    int visibleRows() const { return visibleRows_; }
    const std::vector<std::string>& icons() const { return icons_; }
    // The vertical scroll bar: a list whose page holds every record hides it.
    bool scrollBar() const { return scrollBar_; }
    void showScrollBar(bool on);
    // The first n columns stay where they are when the list scrolls sideways (the number and the
    // name of a wide list); the others scroll under them.
    List& setFixedColumns(int n) {
        fixedColumns_ = n;
        changed();
        return *this;
    }
    int fixedColumns() const { return fixedColumns_; }
    // A tree: the rows' levels draw them indented, a closed row with rows below it marked "+".
    // Right and Left on a row ask the program to open or close it (Expand and Contract events,
    // number() the row; the headless robot's expand and contract), which answers by supplying the
    // rows anew; Ctrl+Right and Ctrl+Left reach it as keys.
    List& setTree(bool on = true) {
        tree_ = on;
        changed();
        return *this;
    }
    bool tree() const { return tree_; }
    // Rows of `source` (another list of the window) may be dragged onto this list: each drop is a
    // Dropped event of this list, number() the dragged row and source() the list it came from.
    List& acceptDropsFrom(const List& source);
    bool acceptsDropsFrom(const Control& source) const;
    const std::vector<int>& dropSources() const { return dropSources_; }
    std::string shown() const override;

private:
    bool tree_ = false;
    std::vector<int> dropSources_;  // ids of the lists whose rows it takes
    std::vector<ListColumn> columns_;
    std::vector<std::string> icons_;
    int visibleRows_ = 0;
    std::vector<ListRow> rows_;
    int selected_ = 0, thumb_ = 0;
    int fixedColumns_ = 0;
    bool scrollBar_ = true;
};

class Sheet : public Container {
public:
    Sheet(Window& w, Container* parent) : Container(w, parent, ControlKind::Sheet, "") {}
    Container& tab(std::string caption);
    const std::vector<Container*>& tabs() const { return tabs_; }
    int selected() const { return selected_; }  // 1-based
    void select(int tab);
    void select(const Container& tab);
    // A wizard: the tabs show one at a time without their tab bar, and only the program moves from
    // one to another (select); the user cannot choose a tab.
    Sheet& wizard(bool on = true);
    bool isWizard() const { return wizard_; }
    std::string shown() const override;

private:
    std::vector<Container*> tabs_;
    int selected_ = 1;
    bool wizard_ = false;
};

class Button : public Control {
public:
    Button(Window& w, Container* parent, std::string caption) : Control(w, parent, ControlKind::Button, std::move(caption)) {}
    Button& isDefault();  // the button Enter presses; changeable at run time
    bool isTheDefault() const;
    // An icon file shown on the button, beside or instead of its caption.
    Button& setIcon(std::string icon) {
        icon_ = std::move(icon);
        changed();
        return *this;
    }
    const std::string& icon() const { return icon_; }

private:
    std::string icon_;
};

class Progress : public Control {
public:
    Progress(Window& w, Container* parent) : Control(w, parent, ControlKind::Progress, "") {}
    Progress& setRange(int low, int high);
    Progress& setValue(int value);
    int value() const { return value_; }
    int low() const { return low_; }
    int high() const { return high_; }
    std::string shown() const override { return std::to_string(value_); }

private:
    int low_ = 0, high_ = 100, value_ = 0;
};

class MenuItem : public Control {
public:
    MenuItem(Window& w, Container* parent, std::string caption, int menuId) : Control(w, parent, ControlKind::MenuItem, std::move(caption)), menuId_(menuId) {}
    int menuId() const { return menuId_; }
    bool separator() const { return text_ == "-"; }

private:
    int menuId_;
};

class Menu : public Container {
public:
    Menu(Window& w, Container* parent, std::string caption) : Container(w, parent, ControlKind::Menu, std::move(caption)) {}
    Menu& menu(std::string caption);
    MenuItem& item(std::string caption, int menuId = 0);
    MenuItem& separator();
};

}  // namespace rv::ui
