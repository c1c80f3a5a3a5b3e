#pragma once
// The family-window kit of RVRAP: a report family window (person, customer, assignment, activity,
// office totals, documents) is declared as a table of its tabs, each tab's rows of controls over
// the program-wide selection (selection.h), and what each tab's "&Skriv" runs; runFamily makes the
// window from the declaration and keeps the rules every family window shares:
// - a panel with each tab's "&Skriv" (its own tip) and "&Lagre" (the selection stored as a
//   definition of the family, with the tab shown and the definition the window was opened with);
// - entries with a register check: a number no record has opens the register's browse by name in
//   select mode; a choice puts its number in the entry, a cancel keeps the typed value and the
//   focus; the name beside the number is read again for the number that stays;
// - "..." lookups: the browse in select mode; a chosen row copies its number (and name), a cancel
//   copies nothing (the buffer it left is no choice) and leaves the focus on the button; after a
//   "to" lookup the pair is compared: beep, "Ulogisk valg av fra-til verdier ! " ("MERK") and the
//   focus on the "to" entry, else the focus moves on;
// - the date-range box "Utvalg fra/til dato" in its two forms: a year range (each date sets its
//   year and period) or the one year Aar (the dates set the periods 1 and 999 and must lie in Aar,
//   at the entry and again at print);
// - level 1 (NIVA): the declared person variables hold the user's own number, the person controls
//   are disabled and the tabs that show others' figures hidden (or disabled);
// - drop lists over a code table (trades, customer types, main groups), filled once the window
//   has opened; a table that cannot be read to its end closes the window;
// - the opening for a stored definition (stored.h's takeDefinitionStart): the tab of that number
//   (any other number the first), the names beside the numbers looked up again; "&Lagre" saves
//   through stored.h's saveDefinition with the family, the tab shown and that definition.
// A window's own rules (an option that enables another) go in its hooks. A family of number 0 has
// no stored definitions, and no "&Lagre". A tab's page is the control "TAB" of its number.
//
//   const FamilyDecl& d = ...;   // tabs {caption, rows {items}, print}
//   runFamily(d);

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/base/fields.h"
#include "runtime/storage/tableref.h"
#include "runtime/ui/binding.h"
#include "runtime/ui/event.h"

namespace rv::storage {
class View;
}
namespace rv::ui {
class Control;
class DropList;
class Window;
}  // namespace rv::ui

namespace rvrap::kit {

// The registers a number is checked in and looked up from, each with its browse by name. A
// district and an archive code go by their codes (texts; blank none; archive codes compared as
// text in a range), the others by their numbers.
enum class Register { Person, Customer, Activity, Area, Assignment, District, ArchiveCode };
const char* browseOf(Register r);  // "RAPANSVALG", "RAPKUNVALG", "RAPAKTVALG", "RAPBRUVALG", "RAPOPDVALG", "RAPDISTRIKT", "RAPKATVALG"

// The date entries of a date-range box.
enum class DateRole { None, From, To };

// One control of a row, side by side with the row's others.
struct Item {
    enum class Kind { Label, Entry, Lookup, Option, Check, Shows, List };
    Kind kind = Kind::Label;
    std::string name;          // what other items and the window's hooks call it ("AarFra")
    std::string text;          // a label's text, an option box's or check box's caption, a lookup's tip
    rv::ui::Binding value{};   // entries, options, checks, shown names
    std::string picture;       // entries and shown values
    std::string message;       // the status bar's text while the entry is pointed at
    std::vector<std::pair<std::string, std::string>> choices;  // an option box's radios: caption, value
    // An entry's register check, and the name beside it that the register fills.
    std::optional<Register> checks;
    rv::ui::Binding names{};
    // A lookup: its register, the entry it fills, where the focus goes after a choice, and the
    // "from" entry of the range it compares (a "to" lookup).
    std::optional<Register> browse;
    std::string fills, then, rangeFrom;
    DateRole date = DateRole::None;
    bool person = false;  // a person control: disabled at level 1
    // A free text the stored image holds: a typed ";" is refused (stored.h, refusesInImage).
    bool imageText = false;
    std::string unticked = "0";  // a check box's value when cleared
    // A drop list's rows, filled once the window has opened (after the declaration's `opened`) and
    // again by FamilyWindow::refill: false when its table could not be read to its end, and the
    // window then closes. `dropRows`: how many rows the open list shows.
    std::function<bool(rv::ui::DropList&)> rows;
    int dropRows = 8;
    bool combo = false;  // the drop list takes typed text too (the hook looks it up)
};

struct Row {
    Row(std::string name_, std::vector<Item> items_, bool hidden_ = false)
        : name(std::move(name_)), items(std::move(items_)), hidden(hidden_) {}
    std::string name;  // a row the date box hides or shows
    std::vector<Item> items;
    bool hidden = false;  // at first
};

// "Utvalg fra/til dato": its check item's name, the rows it hides and the row it shows when
// ticked, and its form.
struct DateBox {
    enum class Form { YearRange, InYear };
    std::string check;
    std::vector<std::string> hides;
    std::string shows;
    Form form = Form::YearRange;
    std::string yearEntry;  // InYear: where the focus goes when a date lies outside Aar at print
    // YearRange: the year the "from" date sets (none: AarFra), and whether ticking the box opens
    // the periods to the last (PeriodeTil 999).
    rv::Long* fromYear = nullptr;
    bool tickOpensLastPeriod = false;
};

class FamilyWindow;

struct Tab {
    explicit Tab(std::string caption_) : caption(std::move(caption_)) {}
    std::string caption;
    std::vector<Row> rows;
    std::function<void(FamilyWindow&)> print;  // what "&Skriv" runs on this tab
    std::string printTip = "Start utskrift";
    std::optional<DateBox> dates;
    bool hiddenAtLevel1 = false;
    bool disabledAtLevel1 = false;
    // Hidden when this holds as the window opens (a firm without budgets); its number stays.
    std::function<bool()> hiddenWhen;
};

// A print step's table: the option code picks the report by name; a code of no row runs nothing.
struct Dispatch {
    std::string code;
    std::string procedure;
};
void dispatch(std::string_view code, const std::vector<Dispatch>& rows);

struct FamilyDecl {
    std::string name;   // the window's procedure ("RAPPERSONWIN")
    std::string title;  // "Rapporter person"
    int family = 0;     // the family number of its stored definitions
    std::vector<rv::storage::TableRef> tables;  // opened while the window is open
    std::vector<Tab> tabs;
    // Set to the user's own number at level 1 as the window opens (also for a stored definition).
    std::vector<rv::ui::Binding> ownNumber;
    // A change of tab clears "Utvalg fra/til dato" and both dates.
    bool tabChangeClearsDates = false;
    // Once the window is open, with whether it opened for a stored definition: the window's own
    // opening rules (texts from the firm's words, values of a fresh open).
    std::function<void(FamilyWindow&, bool stored)> opened;
    // After a register check or a lookup filled the entry of that name (its record in the buffer
    // when one has the number).
    std::function<void(FamilyWindow&, std::string_view entry)> filled;
    // As a tab is shown (at open and on every change of tab).
    std::function<void(FamilyWindow&)> tabShown;
    // An event the kit did not take; true when the hook took it.
    std::function<bool(FamilyWindow&, const rv::ui::Event&)> event;
};

// What a declaration's hooks reach while the window runs.
class FamilyWindow {
public:
    virtual ~FamilyWindow() = default;
    virtual rv::ui::Window& window() = 0;
    // The control of the item (or row) of that name on the given tab (1-based; 0 any tab), or
    // nullptr; an option's radio by its caption: "KOLONNE/Timer".
    virtual rv::ui::Control* control(std::string_view name, int tab = 0) = 0;
    virtual int tab() const = 0;       // the tab shown, 1-based
    virtual int definition() const = 0;  // the stored definition it was opened with, 0 none
    // The rows of the drop list of that name made again from its declaration (a list whose table
    // cannot be read closes the window, as at open).
    virtual void refill(std::string_view name, int tab = 0) = 0;
};

void runFamily(const FamilyDecl& d);

// The rule of the transaction tabs (tab 1): "Beløpstype" (TYPE_BELOP) enabled only with the columns
// "Beløp/bidrag" (KOLONNE "D"); disabled it keeps its value. Without `e` (at open) it sets the
// state; with an event it does so when `e` is the columns' choice, and tells whether it was.
bool amountTypeByColumns(FamilyWindow& w, const rv::ui::Event* e = nullptr);

// The rows' items, as declarations write them.
inline Item label(std::string text, std::string name = {}) {
    Item i;
    i.text = std::move(text);
    i.name = std::move(name);
    return i;
}
template <class T>
Item entry(std::string name, T& variable, std::string picture, std::string message = {}) {
    Item i;
    i.kind = Item::Kind::Entry;
    i.name = std::move(name);
    i.value = rv::ui::bindTo(variable);
    i.picture = std::move(picture);
    i.message = std::move(message);
    return i;
}
// An entry checked in its register, with the name beside it that the register fills.
template <class T>
Item checked(std::string name, T& variable, std::string picture, Register r) {
    Item i = entry(std::move(name), variable, std::move(picture));
    i.checks = r;
    return i;
}
template <class T, class N>
Item checked(std::string name, T& variable, std::string picture, Register r, N& names) {
    Item i = checked(std::move(name), variable, std::move(picture), r);
    i.names = rv::ui::bindTo(names);
    return i;
}
template <class T>
Item date(std::string name, T& variable, DateRole role, std::string message) {
    Item i = entry(std::move(name), variable, "@d6.B", std::move(message));
    i.date = role;
    return i;
}
template <class T>
Item shows(T& variable, std::string picture) {
    Item i;
    i.kind = Item::Kind::Shows;
    i.value = rv::ui::bindTo(variable);
    i.picture = std::move(picture);
    return i;
}
inline Item lookup(Register r, std::string fills, std::string then, std::string rangeFrom = {}, std::string tip = "Oppslag") {
    Item i;
    i.kind = Item::Kind::Lookup;
    i.name = fills + "...";
    i.text = std::move(tip);
    i.browse = r;
    i.fills = std::move(fills);
    i.then = std::move(then);
    i.rangeFrom = std::move(rangeFrom);
    return i;
}
template <class T>
Item option(std::string name, std::string caption, T& variable, std::vector<std::pair<std::string, std::string>> choices) {
    Item i;
    i.kind = Item::Kind::Option;
    i.name = std::move(name);
    i.text = std::move(caption);
    i.value = rv::ui::bindTo(variable);
    i.choices = std::move(choices);
    return i;
}
template <class T>
Item check(std::string name, std::string caption, T& variable, std::string unticked = "0") {
    Item i;
    i.kind = Item::Kind::Check;
    i.name = std::move(name);
    i.text = std::move(caption);
    i.value = rv::ui::bindTo(variable);
    i.unticked = std::move(unticked);
    return i;
}
// A drop list over `variable` showing `dropRows` rows open: `rows` fills it as the window opens
// (see Item::rows).
template <class T>
Item list(std::string name, T& variable, std::function<bool(rv::ui::DropList&)> rows, int dropRows = 8) {
    Item i;
    i.kind = Item::Kind::List;
    i.name = std::move(name);
    i.value = rv::ui::bindTo(variable);
    i.rows = std::move(rows);
    i.dropRows = dropRows;
    return i;
}
// The drop list made one that takes typed text too (the hook looks it up).
inline Item combo(Item i) {
    i.combo = true;
    return i;
}
// The entry made a free text of the stored image (a typed ";" refused).
inline Item imageText(Item i) {
    i.imageText = true;
    return i;
}
// The item made a person control (disabled at level 1).
inline Item person(Item i) {
    i.person = true;
    return i;
}

// A code list's first row, for 0: no restriction.
inline constexpr const char* kAllRows = "(alle)";

// A code table's rows (number, text from the thread's buffer) into a drop list in key order, those
// `narrow` leaves in, after the row for 0 (kAllRows). A record numbered 0 gets no row of its own:
// 0 restricts nothing. False after a read error (35 with the table's `name`: an Item::rows that
// returns it closes the window); a view that cannot be opened is told (36) and leaves the list
// with its first row.
// With `numberColumn` the number stands beside each text as a second column.
bool codeRows(rv::ui::DropList& list, rv::storage::TableRef table, int key, const char* name,
              const std::function<std::pair<long, std::string>()>& row, const std::function<void(rv::storage::View&)>& narrow = {},
              bool numberColumn = false);
// codeRows of the assignments' main groups (OPDHGRP by number), and of the sub groups of main group
// `main` (OPDUGRP; of none, 0, only the first row).
bool mainGroupRows(rv::ui::DropList& list, bool numberColumn = false);
bool subGroupRows(rv::ui::DropList& list, long main);

// The column headings over a tab's "Fra"/"Til" pairs.
inline Row headings(const char* from = "Fra", const char* to = "Til") { return {"", {label(""), label(from), label(to)}}; }

// A "Fra"/"Til" pair with a lookup after each entry (none when `lookups` is false); the "to"
// lookup compares the pair (unless `rangeCheck` is false) and then moves on to `then`. `persons`:
// person controls (level 1); `checkedEntries`: typed numbers checked in the register; `tip` the
// lookups' tip.
template <class T>
Row pairRow(std::string prompt, std::string labelName, Register r, T& from, T& to, const char* fromName, const char* toName,
            const char* picture, const char* then, bool persons, bool checkedEntries, bool rangeCheck = true, std::string tip = "Oppslag",
            bool lookups = true) {
    auto e = [&](const char* name, T& v) { return checkedEntries ? checked(name, v, picture, r) : entry(name, v, picture); };
    auto p = [&](Item i) { return persons ? person(std::move(i)) : i; };
    std::vector<Item> items{label(std::move(prompt), std::move(labelName)), p(e(fromName, from))};
    if (lookups) items.push_back(p(lookup(r, fromName, toName, {}, tip)));
    items.push_back(p(e(toName, to)));
    if (lookups) items.push_back(p(lookup(r, toName, then, rangeCheck ? fromName : "", tip)));
    return {"", std::move(items)};
}
// The row "Periode:" of the selection's PeriodeFra and PeriodeTil, named `name` (for a date box),
// with the entries' status-bar texts.
Row periodRow(std::string name = "", std::string fromMessage = "", std::string toMessage = "");
// The pair's entries with their status-bar texts.
inline Row withMessages(Row pair, std::string fromMessage, std::string toMessage) {
    std::vector<Item*> entries;
    for (Item& i : pair.items)
        if (i.kind == Item::Kind::Entry) entries.push_back(&i);
    if (entries.size() == 2) {
        entries[0]->message = std::move(fromMessage);
        entries[1]->message = std::move(toMessage);
    }
    return pair;
}

}  // namespace rvrap::kit
