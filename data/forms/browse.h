#pragma once
// The browse list: the records of one table (with the tables joined to it) read a page at a time in
// the order of the key that the selected tab chooses, with locators, a scroll thumb placed from key
// stops, the buttons Velg, Ny, Åpne and Slett, a pop-up menu, and the hand-over to the update form
// through GlobalRequest and GlobalResponse.
//
// A register declares its browse once and runs it as its procedure:
//
//   void TBLKURSTYPE() {
//       using namespace rvforms;
//       static const BrowseDecl d = [] {
//           BrowseDecl b(KurTyp, "TBLKURSTYPE", "Kurstyper");
//           b.tabs = {{"", "KTY:NR_KEY"}};
//           b.columns = {{"KTY:NR", "Nr", "@n_6", 24, rv::ui::Align::Right}, {"KTY:NAVN", "Navn", "@s30"}};
//           b.form = UPDKURSTYPE;
//           return b;
//       }();
//       runBrowse(d);
//   }
//
// The names (tables' fields and keys) are resolved when the list runs, and when its module
// registers it (declarations.h).
//
// Nothing here counts records: a page costs a page of reads, the thumb two reads per stop table.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/integrity/access.h"
#include "runtime/base/decimal.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableref.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/record_toolbar.h"

namespace rv::ui {
class Window;
class Container;
class Event;
class Sheet;
}  // namespace rv::ui

namespace rvforms {

// How typed characters find a record in a tab's order.
enum class Locator {
    None,
    FirstChar,    // a letter typed on the list goes to the first record beginning with it; again: the next
    Incremental,  // the letters typed on the list so far (up to 30), Space and Backspace included
    Entry,        // a locator entry per tab; a character typed on the list moves into it
    Search,       // the "Søk:" entry per tab; characters on the list are not routed to it
};

// How the scroll thumb is placed: from 100 stops between the first and the last key value of the
// order (text or number), or fixed (middle; top or bottom after a scroll that met an end).
enum class Stops { Text, Number, Fixed };

struct BrowseTab {
    BrowseTab() = default;
    BrowseTab(std::string caption_, std::string key_, Locator locator_ = Locator::FirstChar, Stops stops_ = Stops::Text)
        : caption(std::move(caption_)), key(std::move(key_)), locator(locator_), stops(stops_) {}

    std::string caption;  // the tab's caption; a browse with one tab without caption has no sheet
    std::string key;      // the primary's key of this order ("KUR:NR_KEY"); empty: the order the
                          // records were stored in (no locator, no stops)
    Locator locator = Locator::FirstChar;
    Stops stops = Stops::Text;
    // The field that locators and stops work on; default the key's first field that is not the
    // range field.
    std::string locatorField;
    std::string locatorPrompt = "Søk:";  // Entry and Search
    // The picture of an Entry or Search locator; by default a text field's width ("@s10"), and for
    // a number or a date the picture of the list's column of that field, blank while nothing is
    // typed ("@N_6.0B"), so that it is typed as the list shows it.
    std::string locatorPicture;
    std::string locatorTip;
    // A range limit: this key field of the primary equals the parent's value (text, or a number as
    // text) that `rangeValue` gives at each refresh; `rangeRestore` puts the kept value back into
    // the parent's field when a read meets the end of the range.
    std::string rangeField;
    std::function<std::string()> rangeValue;
    std::function<void(const std::string&)> rangeRestore;
    // The tab is shown only when this says so as the window is made (a setting of the office).
    std::function<bool()> shown;
    // A condition of this order's own (over the primary's columns, without bound values), added to
    // the view's.
    std::string where;
    // A condition of this order's own made at each reset, its '?' values appended to `params` in
    // its order; "" for none. For a term answered from another table inside the query
    // (Table::relatedTerm), so that records the page would drop are never read.
    std::function<std::string(std::vector<rv::storage::SqlValue>& params)> whereNow;
    // Other orders of the same tab (their key, range, locator field, stops and condition; caption
    // and locator kind are the tab's), one of which BrowseDecl::variant chooses.
    std::vector<BrowseTab> variants;
    // A tab without a locator of its own (Locator::None) that hands the characters typed on the
    // list to the locator entry of another tab (0-based), bringing that tab to the front.
    int locatorOf = -1;
    // An incremental tab whose "Søk:" text, when accepted, is looked for in the order of another tab
    // (0-based), which comes to the front first (the items' search by description from any order).
    int searchIn = -1;
    // Controls of the tab's own on its page of the sheet, after its locator (a button that chooses
    // the parent of its range); their events go to BrowseDecl::event.
    std::function<void(rv::ui::Container&)> declare;
};

// A many-to-one look-up from each primary record: `links` fill components of `key` of `table` from
// fields of the primary or of an earlier join ("KUR:ARRANGOR"). An outer join (inner = false)
// shows blanks when nothing is found; an inner join passes over the record.
struct BrowseJoin {
    rv::storage::TableRef table;
    std::string key;
    std::vector<std::pair<int, std::string>> links;  // key component, field it is taken from
    bool inner = false;
};

struct BrowseColumn {
    std::string field;  // "PRE:NAME" of the primary or of a joined table
    std::string heading;
    std::string picture;
    int width = 0;
    rv::ui::Align align = rv::ui::Align::Left;
    // A column the register works out itself (a text made of several fields, a figure the version
    // chooses): asked with the row's records in the buffers; `field` is then empty.
    std::function<std::string()> value{};
    // Or a number it works out, shown through `picture` as a field's would be.
    std::function<rv::Dec()> number{};
    // The heading per tab (0-based) where it follows the tab ("Fra" on one, "Til" on the others);
    // a tab beyond the list has `heading`.
    std::vector<std::string> tabHeadings{};
};

enum class RecordCheck { Accept, Skip, Stop };

// The frame's record toolbar (runtime/ui/record_toolbar.h) while the list's window has the focus:
// its page and record steps and its locate button work the list, its insert, change, delete and
// select buttons press the list's Ny, Åpne, Slett and Velg where they are tied to them, each
// enabled while that button is. A browse window drives it unless `drives` is false; a list inside
// a form only when `inForm` (the form names the list it drives), and with `whileFocused` only while
// the list has the focus. `onPress` sees every press first (true: it took it). Without `locate` the
// locate button is not offered; with `help` the help button is, and its press is the key F1 for
// the list's window (an AlertKey event of no control, which the window's procedure answers).
struct BrowseToolbar {
    bool drives = true;
    bool inForm = false;
    bool whileFocused = false;
    bool insert = true, change = true, remove = true, select = true;
    bool locate = true, help = false;
    std::array<std::string, rv::ui::kRecordActions> tips = defaultTips();
    std::function<bool(rv::ui::RecordAction)> onPress;

    static std::array<std::string, rv::ui::kRecordActions> defaultTips();
};

struct BrowseDecl {
    explicit BrowseDecl(rv::storage::TableRef primary) : table(primary) {}
    BrowseDecl(rv::storage::TableRef primary, std::string name_, std::string title_)
        : table(primary), title(std::move(title_)), name(std::move(name_)) {}

    // A list that only shows its rows: no buttons, no Insert or Delete key, no pop-up menu, not
    // driven by the frame's record toolbar (the open history, the documents opened last).
    void showOnly();

    rv::storage::TableRef table;
    std::string title;
    std::string name;  // the procedure's name (for the window's help and the single-instance list)
    bool mdiChild = true;  // inside the application frame while one is open; false: a window of its own
    int rows = 10;     // the rows the list shows: one page
    std::vector<BrowseJoin> joins;
    // The joins' records kept while they stand (View::keepJoined, Table::getKept): for a list whose
    // rows meet the same few related records page after page (their responsible, their group), so
    // that each is read once and not once a row. A related record another station changes shows
    // on the first page read after the storage layer's check of it (kFreshFor), not at once.
    bool keepJoined = false;
    std::vector<BrowseTab> tabs;  // one order at least
    std::vector<BrowseColumn> columns;
    // The view's own condition (the program's text over the primary's columns, '?' bound to the
    // values `whereParams` gives at each reset), a predicate asked with every buffer filled, and a
    // check per record read onto the page.
    std::string where;
    std::function<std::vector<rv::storage::SqlValue>()> whereParams;
    std::function<bool()> filter;
    std::function<RecordCheck()> recordCheck;
    // A list of customers or assignments (its primary KUNKART or OPPDRAG, or an alias) shows only
    // those the logged-in user may open (rvint::openableByUser, a condition of the view): every
    // list, picker and hand-over of them declares it. The list never reads without it, not even
    // when its other conditions fail.
    std::optional<rvint::AccessOwner> openable;
    // A list whose condition is what keeps other people's records out of it (one document's
    // openings): when the view cannot open with its condition (message 36), it shows nothing for
    // the rest of the run instead of reading without the condition and the range limit.
    bool emptyWithoutCondition = false;

    // Buttons: Velg exists unless `noSelect`; a select-only list has no Ny, Åpne and Slett; a list
    // without `change` has no Åpne (its records are only added and deleted, and a double click or
    // Ctrl+Enter does nothing).
    bool noSelect = false;
    bool selectOnly = false;
    bool change = true;
    // Without `insert` the list has no Ny: its records are made elsewhere, and Insert does nothing.
    bool insert = true;
    // A list without buttons (selectOnly) inside a form: a double click on a row runs this with the
    // row's records read again into the buffers (what accepting a row does).
    std::function<void()> accept;
    // A list without `remove` has no Slett: its records are not deleted from it (the Delete key
    // does nothing). With `deleteHidden` Slett is not shown, but the Delete key, the pop-up menu
    // and the frame's toolbar still press it.
    bool remove = true;
    bool deleteHidden = false;
    // Ny likewise: not shown, still pressed by Insert, the pop-up menu and the toolbar.
    bool newHidden = false;
    // Ny shown disabled while this says so (a setting of the office); Insert and the pop-up menu
    // still press it.
    std::function<bool()> newFollows;
    // Åpne likewise: not shown, still pressed by a double click, Ctrl+Enter, the pop-up menu and
    // the toolbar.
    bool openHidden = false;
    // A list the user may only look at: Ny, Åpne and Slett are shown disabled, and their keys, the
    // double click, the pop-up items and the record toolbar do nothing.
    bool locked = false;
    // Ny, Åpne and Slett shown disabled while this says so, asked whenever the buttons follow the
    // page (a closed period of the rows shown); unlike `locked`, their keys, the pop-up menu and
    // the toolbar still call the form, which tells why it does nothing.
    std::function<bool()> lockedNow;
    // Outside select mode Velg is hidden unless `showSelect` (then it is shown, disabled); in select
    // mode Ny, Åpne and Slett are hidden when `hideChangesInSelect` (their keys still press them).
    bool showSelect = false;
    bool hideChangesInSelect = false;
    // In select mode Velg is shown and is the window's default button (Enter chooses). With
    // `selectHidden` it is never shown, but a double click, Enter, the pop-up menu and the frame's
    // toolbar still press it; without `selectIsDefault` Enter does not choose.
    bool selectHidden = false;
    bool selectIsDefault = true;
    // The list's tip and its status-bar text while it is pointed at.
    std::string listTip, listMessage;
    // The captions (and icons, for icon buttons without a caption) of Ny and Slett.
    std::string newCaption = "&Ny", deleteCaption = "&Slett";
    std::string newIcon, deleteIcon;
    // Åpne's likewise ("&Åpne" with its icon beside the text).
    std::string openCaption = "Å&pne", openIcon;
    std::string newTip, openTip, deleteTip, selectTip;
    // The pop-up menu text for (rows on the page, select mode); the default follows the buttons.
    // An empty text: the list has no pop-up menu.
    std::function<std::string(bool hasRows, bool selectMode)> popupText;
    // An item of `popupText` that is none of the buttons' (a "&View"): run with its caption (no '&'
    // or '~') and the highlighted row's records read again into the buffers.
    std::function<void(const std::string& item)> popupItem;
    // Without it the Insert and Delete keys on the list press nothing (Ny and Slett only by their
    // buttons).
    bool insertDeleteKeys = true;
    // Colours (and icon) of a row, asked with the row's records in the buffers; a row's icon n is
    // the nth of `icons`.
    std::function<void(rv::ui::ListRow&)> rowStyle;
    std::vector<std::string> icons;
    // The first columns that stay in place when the list scrolls sideways (its number and name).
    int fixedColumns = 0;
    // An incremental locator takes typed characters only while the page holds rows.
    bool typeAheadNeedsRows = false;
    // Whenever the list is shown again (a new selection, a page read): the selected row's records
    // are in the buffers, or the buffers are cleared when the page is empty (`rows` says which);
    // buttons that follow the selected row are enabled or shown here.
    std::function<void(int rows)> rowShown;
    // Åpne enabled only while this says so of the selected row (asked with its records in the
    // buffers, whenever `rowShown` is); a double click and the keys still call the form.
    std::function<bool()> openFollowsRow;
    // Slett likewise, for the selected row; while it says no, Slett's keys, the pop-up menu and
    // the toolbar do nothing either (a record the user may look at but not delete).
    std::function<bool()> deleteFollowsRow;

    // The update form, called with GlobalRequest 1, 2 or 3 on this thread.
    std::function<void()> form;
    // The form is called in the navigation loop: after it returns, the VCRRequest it left moves the
    // highlight (2008 next row, or a new record for an insert; 2009 prior row; 2006, 2007 a page
    // down or up; 2004, 2005 the last or first page; 2000 a new record, a change becoming an insert;
    // any other value: the same row) and the form is called again on the row read again, until it
    // leaves 0.
    bool navigate = false;
    // Before Ny calls the form: the new record is cleared (and its range field set); this primes it.
    std::function<void()> primeNew;
    // After Velg, with the chosen record in the buffers, just before the window closes.
    std::function<void()> afterChoice;
    // Velg's own work, for a choice that writes (a link to the chosen record): asked in place of
    // closing at once, with the highlighted row read again into the buffers (cleared on an empty
    // page, which `hasRow` tells); true closes the list answered completed, false keeps it open
    // (the hook has told why).
    std::function<bool(bool hasRow)> choose;
    // In select mode the first page is read from the start of the order too, not from the caller's
    // value (a picker that offers every record, its first one highlighted).
    bool selectFromStart = false;
    // The right to change the register (fixed or system data): without it Ny, Åpne and Slett show
    // `guardText` ("ADVARSEL") and the list closes.
    std::function<bool()> mayChange;
    std::string guardText = "Du har ikke tilgang til å endre faste opplysninger";
    rv::ui::Icon guardIcon = rv::ui::Icon::Exclamation;
    // Other tables the procedure keeps open while it runs.
    std::vector<rv::storage::TableRef> alsoOpens;
    BrowseToolbar toolbar;

    // The order when a control of the procedure's own chooses it (a "Sorter" option beside the
    // list) rather than a sheet of tabs: the number of the tab (from 1) whose key orders the list,
    // asked at every refresh; the tabs then make no sheet.
    std::function<int()> orderChoice;
    // With `orderChoice`: only the locator (its prompt and entry) of the order chosen is shown, the
    // other tabs' hidden ("Nr :" of a list by number, none while it lists by text).
    bool locatorsFollowOrder = false;
    // A list inside a form that reads nothing while it is not shown (hidden, or on a tab that is not
    // the selected one): a refresh that would read (the first, a forced one, another order or range
    // value) notes that it is due, and the list reads at the first refresh once shown; a list shown
    // before keeps its page over refreshes that would not have read it either.
    bool readWhenShown = false;
    // The order of a tab (0-based): 0 its own, n its n-th variant; asked at every refresh, so that a
    // value of the procedure's own (a person filter) can lead the order. Without it: the tab's own.
    std::function<int(int tab)> variant;

    // Enter presses Åpne also in select mode, where Åpne is then the default button (a double
    // click still chooses).
    bool openIsDefault = false;
    // Velg on an empty page closes the list cancelled (GlobalResponse 2), so that a caller never
    // takes the cleared buffer for a chosen record; without it the list answers completed.
    bool chooseNeedsRow = false;
    // Velg (and Enter) on an empty page does nothing: the list stays open until a row is chosen or
    // the user closes it.
    bool emptyChoiceStays = false;
    // Controls of the procedure's own in the list's window, after the list (a "Vis" choice below
    // it): `declare` makes them; `event` gets each event of the window that the list did not take
    // (runBrowse; a BrowseList's host takes its window's events itself) and answers true when a
    // value that the view's condition reads changed: the page is then read
    // again from its first row (the selected record stays selected while it is on the page, else
    // the last row is), and the stops from the records the view now keeps.
    std::function<void(rv::ui::Container&)> declare;
    std::function<bool(const rv::ui::Event&)> event;
    // The view lets go of its walk and its condition on the primary before `event` (whose buttons
    // walk the primary's table themselves, under no condition of the list's), and the page is read
    // again after it, whatever it answered.
    bool eventPauses = false;
    // After `event` answered true: when this says so, the page is read from the record in the
    // primary's buffer (one that a button of the procedure saved), which is selected.
    std::function<bool()> locateSaved;
    // Asked each time the window regains the focus: false leaves the page as it is that time (a list
    // whose button opened a file in another program, which takes the focus and gives it back).
    // Unset: the page is read again every time.
    std::function<bool()> focusRefreshes;
    // Asked whenever the browse window is to close (its close button, Escape, Velg, the frame):
    // false keeps it open, the hook having told why (a list whose rows must first agree).
    std::function<bool()> mayClose;
    // The buffers a selection list leaves when it closes without a choice: only the highlighted
    // row's fields (the columns' and `rowFields`) over what the buffers held when it was called,
    // with the field of the current tab's locator blank (an incremental tab's: its typed text); a
    // cleared record when the page is empty. A choice still reads the chosen records in full.
    bool rowFieldsOnly = false;
    std::vector<std::string> rowFields;  // fields a row holds that no column shows ("ANS:ANSATTNR")
    // A list of a wide record that shows a few of its fields: the view reads of the primary only
    // the columns' fields, the rowFields, the orders' range and locator fields, the keys' (View::
    // reads) and these, which are what `filter`, `recordCheck`, `rowStyle` and the columns' own
    // values look at, so that a page decodes those alone. A highlighted row's buffer then holds
    // only those until a button, a choice or the close reads its record whole again. Unset: the
    // whole records.
    std::optional<std::vector<std::string>> reads;
};

// The procedure: reads GlobalRequest (4: select), runs the window, sets GlobalResponse.
void runBrowse(const BrowseDecl& decl);

class Browse;

// A browse list inside another procedure's window (the lists of an update form): its list, locator
// and buttons are declared into `where`, its tables opened for as long as it lives. The host
// refreshes it with its own window (every list is filled, also on a tab that is not shown, unless it
// reads only when shown) and hands it every event; the list takes those of its own controls. It never selects: Velg does not exist.
class BrowseList {
public:
    BrowseList(const BrowseDecl& decl, rv::ui::Window& window, rv::ui::Container& where);
    // The list's orders as tabs of the host's sheet, made there after the tabs it has already (each
    // with its locator); the list itself goes into `where`. While another tab of the sheet is
    // selected (one of the host's, or of another list's) the list keeps the order it had.
    BrowseList(const BrowseDecl& decl, rv::ui::Window& window, rv::ui::Container& where, rv::ui::Sheet& tabsOn);
    ~BrowseList();
    BrowseList(const BrowseList&) = delete;
    BrowseList& operator=(const BrowseList&) = delete;

    // Re-reads the page when the parent value, the order or `force` (focus regained) says so; a
    // list that reads only when shown and is not shown only notes that it is due.
    void refresh(bool force = false);
    // Reads the page again from the start of the order, its first row selected: a value that the
    // view's condition reads changed (another year, another employee).
    void restart();
    // True when the event was one of the list's own.
    bool handle(const rv::ui::Event& e);
    // The list with its locator and buttons.
    void hide(bool on = true);
    // Lets go of the walk and the condition the list keeps on its tables (before the form writes
    // through them: a routine walking a related table must not see the list's range); the next
    // read takes them up again.
    void pause();
    // A value that the view's condition reads changed (a "Vis" choice): the page is read again
    // from its first row, the selected record staying selected while it is on it.
    void requery();
    // After a child window of the host saved the record in the buffers: the list shows the page
    // from that record, selected.
    void locate();
    rv::ui::List& list();
    int rows() const;  // rows on the page now
    // The selected row's records read again from disk into the buffers (the primary's and its
    // joins'), as a button of the list does before it acts: the read is what a later write is
    // checked against. False when the page is empty or the list unavailable.
    bool current();
    // The same for the page's row (1-based), which becomes the selected one: the row a drag took.
    bool current(int row);
    // A read failed other than at the end of the data: message 35 was shown with the table's name
    // and the host's window is closing; the list reads nothing any more.
    bool failed() const;

private:
    std::unique_ptr<Browse> b_;
};

// Runs a window of browse lists (side by side, or one above another that follows it): opens it and
// reads every list (again whenever the window regains the focus or is resized, and after an event of
// one of them, each list reading when its parent's value asks it), the focus in the first; returns
// when the window is closed or a list's read failed (message 35 has closed it).
void runLists(rv::ui::Window& w, std::initializer_list<BrowseList*> lists);
// The same with controls of the window's own (a report button beside the lists): `own` gets each
// event that no list took, and answers true when the lists are to be read again (forced).
void runLists(rv::ui::Window& w, std::initializer_list<BrowseList*> lists, const std::function<bool(const rv::ui::Event&)>& own);

}  // namespace rvforms
