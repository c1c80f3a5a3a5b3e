// The browse list's state machine.
//
// States. A browse is prepared (its tables opened, its view built) and then shows its window;
// until the first refresh SORTORDER and LASTSORTORDER are 0 and the page is empty. It then browses,
// one event at a time, until Velg or the window closes. Calling the form is a state of its own:
// the view is closed, LOCALREQUEST is the form's request (1, 2 or 3), and the page is read again
// when the form returns. Two states only end things: failed_ (a read failed other than at the end:
// message 35 was shown, the window is closing, nothing is read or refreshed any more) and, for a
// list inside a form whose tables could not be opened, !available_ (it stays empty and takes no
// events). viewFailed_ is a mode rather than a state: once the view could not use its condition
// (message 36), it reads without the condition and the range limit for the rest of the run (a list
// whose condition keeps other people's records out reads nothing instead).
//
// The page. page_ holds at most rows() rows (RECORDCOUNT is its size), and they are consecutive
// records of the view in the order of the current tab's key, limited by the condition and by the
// range value resetValue_ (rangeKept_: one was taken). Each row keeps what the list shows, the
// record images of the primary and of each join with their memos (a join that found nothing: its
// cleared buffer and no position), and its position in the view, from which reading goes on.
// Nothing else of the view is kept between events: every read starts either from a row at the
// page's edge (the view stands on its position, and the records after it, or before it, come in one
// read of what is missing) or from a RESET at the start or the end of the order. A read from a position that no longer exists (the record was
// deleted or moved in the order) starts from the start of the order instead.
//
// The position. CURRENTCHOICE is the selected row, 1..RECORDCOUNT while the page has rows, and 0
// after a refresh that found none (a scroll that finds the records gone can leave it past an empty
// page: every use checks it against the page). After every refresh and every new selection the
// record buffers hold the selected row's records (FILLBUFFER), or are cleared when the page is
// empty; before every button GETRECORD reads them again from disk, so that the form's write is
// checked against the record as it is now (a record gone since gives only the row's own values).
// CURRENTSCROLL (0..100) is the thumb: from the tab's step table (haveSteps, made by
// INITIALIZEBROWSE from the order's first and last record), or 0, 50 and 100 for a fixed thumb.
// NEWSELECTPOSTED: at most one NewSelection event is pending.
//
// What a refresh keeps. SELECTSORT reads the page again when the order (the tab) or the range value
// changed, or the window regained the focus (FORCEREFRESH): the first display outside select mode
// and a changed range value read from the start of the order; otherwise the list locates the key
// value of the record in the buffers (the selected one, re-read; at the first display in select
// mode the caller's) in the current order (LOCATEMODE kOnValue), so that the record stays
// selected, or its neighbour by value. REFRESHPAGE by REFRESHMODE:
//   kTop (3)       the page was emptied: read forward from the start; the first row is selected.
//   kBottom (4)    the page was emptied: read backward from the end; the last row is selected.
//   kFromCurrent (1) from the record the view is on (LOCATERECORD found it): read forward from
//                  it, and backward for the rest when the order ends before the page is full; that
//                  record is selected.
//   kKeep (2), kKeepPage (5), and every mode but kFromCurrent while the page has rows: the page
//                  stays where it is, read again from its first row (topped up from before it
//                  when rows have gone); the row that was selected stays selected, else the first
//                  of the rows after it that is still there (the one that took its place), else
//                  the nearest before it, else the last.
//   kNone (0)      between refreshes.
// LOCATERECORD positions on the first record at or after the buffers' key value (kOnValue) or on
// the exact record of the buffers (kOnRecord, after the form saved it), reads one record to learn
// whether one exists there, and refreshes from it (kFromCurrent) or, past the end of the order,
// shows the last page (kBottom). After Ny and Åpne the saved record is located; after a cancelled
// form and after Slett the page is kept.

#include "data/forms/browse.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>

#include "data/forms/declarations.h"
#include "data/forms/fieldvalue.h"
#include "data/integrity/access.h"
#include "data/integrity/tableuse.h"
#include "data/integrity/checkopen.h"
#include "data/integrity/messages.h"
#include "rvdb/globals.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvforms {

void BrowseDecl::showOnly() {
    noSelect = selectOnly = true;
    change = insert = remove = false;
    popupText = [](bool, bool) { return std::string(); };
    insertDeleteKeys = false;
    toolbar.drives = false;
}

using rv::Dec;
using rv::storage::Table;
using rv::storage::View;
using namespace rv::ui;

namespace {

constexpr int kStepCount = 100;
constexpr size_t kLocatorChars = 30;

enum Direction { Backward = 1, Forward = 2 };
enum RefreshMode { kNone = 0, kFromCurrent = 1, kKeep = 2, kTop = 3, kBottom = 4, kKeepPage = 5 };
enum LocateMode { kOnValue = 2, kOnRecord = 3 };
enum Action { kSelect, kNew, kOpen, kDelete };

std::string plainCaption(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '&' && c != '~') out += c;
    return out;
}

// A field of the view: the table it lives in and its index there.
struct ViewField {
    Table* table = nullptr;
    int field = -1;
};

// One row of the page: what the list shows, the record images of the primary and of each join (with
// their memos: a pane that shows the highlighted row's note shows that row's, not the note of the
// last record read), the joined records' own positions (empty: nothing was joined), and the row's
// position in the view.
struct PageRow {
    ListRow shown;
    std::vector<RecordImage> images;
    std::vector<std::string> joinPositions;
    std::string position;
};

// The order of a tab, resolved against the primary's definition.
struct Order {
    int key = -1;
    int rangeField = -1;
    bool rangeLeads = false;  // the range field is the key's first component: a range of the key
    int locatorField = -1;
    int locatorPart = 0;  // its component in the key
    bool descending = false;
    std::vector<std::string> textSteps;
    std::vector<Dec> numSteps;
    bool haveSteps = false;
    std::string locatorText;  // the incremental locator
};

}  // namespace

class Browse {
public:
    Browse(const BrowseDecl& d, Window* host = nullptr, Container* where = nullptr, Sheet* tabsOn = nullptr);
    void run();
    // Embedded in a host window.
    // Without its tables (the user was told) the list stays empty.
    void embed() {
        available_ = prepare();
        declareWindow();
    }
    void refresh(bool force);
    void restart();
    bool handle(const Event& e);
    void hideAll(bool on);
    void pause() {
        if (view_) view_->close();
    }
    bool ownEvent(const Event& e);
    // The host's own buttons (BrowseList).
    void requery() {
        if (!available_ || failed_ || SORTORDER == 0) return;
        REREAD();
        REFRESHWINDOW();
    }
    void locate() {
        if (!available_ || failed_ || SORTORDER == 0) return;
        // A selection still waiting to be told names the row selected before: the located one is
        // told after it.
        NEWSELECTPOSTED = false;
        LOCATEMODE = kOnRecord;
        LOCATERECORD();
        INITIALIZEBROWSE();
        REFRESHWINDOW();
    }
    List& list() { return *list_; }
    int pageRows() const { return recordCount(); }
    bool current() {
        if (!available_ || failed_ || page_.empty()) return false;
        GETRECORD();
        return true;
    }
    bool currentAt(int row) {
        if (!available_ || failed_ || row < 1 || row > recordCount()) return false;
        CURRENTCHOICE = row;
        list_->select(row);
        GETRECORD();
        return true;
    }
    bool failed() const { return failed_; }
    ~Browse() { release(); }

private:
    // The procedure's frame.
    const BrowseDecl& d_;
    Table& primary_;
    std::vector<Table*> joined_;
    std::vector<Table*> opened_;
    std::unique_ptr<View> view_;
    std::vector<Order> orders_;
    // The declaration of each order: a tab, or one of its variants; the orders of each tab's
    // variants (the tab's own order is the tab's index).
    std::vector<const BrowseTab*> orderTabs_;
    std::vector<std::vector<int>> variantOrders_;
    std::vector<ViewField> columnFields_;
    std::vector<ViewField> rowFields_;  // BrowseDecl::rowFields
    void leaveRowFields(const std::vector<RecordImage>& called);
    int LOCALREQUEST = 0, ORIGINALREQUEST = 0, LOCALRESPONSE = 2;
    bool FORCEREFRESH = false, WINDOWINITIALIZED = false;
    bool available_ = true;  // the tables are open

    // The list's state.
    int SORTORDER = 0, LASTSORTORDER = 0;  // the tab, 0 before the first refresh
    std::string pendingSearch_;  // BrowseTab::searchIn: the text the next order reads from
    int ORDER = -1, LASTORDER = -1;          // the order (the tab's own or a variant's), -1 before
    bool CHANGED = false;
    std::vector<PageRow> page_;  // RECORDCOUNT is its size
    int CURRENTCHOICE = 0;
    int ITEMSTOFILL = 0;
    int FILLDIRECTION = Forward;
    bool ADDQUEUE = true;
    int REFRESHMODE = kNone, LOCATEMODE = 0;
    std::string HIGHLIGHTEDPOSITION;
    int CURRENTSCROLL = 0;
    bool NEWSELECTPOSTED = false;
    std::string POPUPTEXT;
    std::string resetValue_;  // the range value the page was read for
    bool rangeKept_ = false;
    bool failed_ = false;     // a read failed: the window is closing
    bool dueWhenShown_ = false;  // readWhenShown: a refresh came while the list was not shown
    bool viewFailed_ = false; // the view could not open with its condition: it reads without one

    // The window: its own, or the host's.
    std::unique_ptr<Window> ownWindow_;
    Window* w_ = nullptr;
    Container* where_ = nullptr;
    Sheet* sheet_ = nullptr;
    Sheet* hostSheet_ = nullptr;  // the host's sheet that the tabs are made on
    int firstTab_ = 0;            // the tabs of the sheet before the list's own
    List* list_ = nullptr;
    Button *select_ = nullptr, *new_ = nullptr, *open_ = nullptr, *delete_ = nullptr;
    std::vector<Field*> locatorEntries_;
    std::vector<Control*> locatorPrompts_;
    std::vector<std::string> locatorValues_;

    int rows() const { return std::max(1, d_.rows); }
    int recordCount() const { return static_cast<int>(page_.size()); }
    Order& order() { return orders_[ORDER < 0 ? 0 : ORDER]; }
    const Order& order() const { return orders_[ORDER < 0 ? 0 : ORDER]; }
    // The declaration of the current order (nullptr for a browse without tabs).
    const BrowseTab* tabDecl() const { return orderTabs_[ORDER < 0 ? 0 : ORDER]; }
    bool fixedStops() const { return (tabDecl() && tabDecl()->stops == Stops::Fixed) || order().key == rv::storage::kRecordOrder; }
    bool incrementalOrder() const { return tabDecl() && tabDecl()->locator == Locator::Incremental; }
    int tabCount() const { return std::max<int>(1, static_cast<int>(d_.tabs.size())); }
    int selectedTab() const;  // from 1: the sheet's tab, or the procedure's own choice of order
    // The tab and the variant choose another order, or the range asks for another value.
    bool reorders() {
        return chosenOrder() != ORDER ||
               (order().rangeField >= 0 && tabDecl() && tabDecl()->rangeValue && tabDecl()->rangeValue() != resetValue_);
    }
    int chosenOrder() const;  // the order the tab and the declaration's variant choose now
    bool selectMode() const { return ORIGINALREQUEST == 4; }
    bool hasForm() const { return !d_.selectOnly && d_.form; }

    bool prepare();  // false when a table could not be opened (the user was told)
    void declareWindow();
    std::string locatorPicture(const BrowseTab& tab, int field) const;
    void release();
    std::string tableName() const { return primary_.def().label; }

    // Reading.
    std::string condition(std::vector<rv::storage::SqlValue>& params);
    void buildView();
    void RESET();
    int FILLRECORD(int direction, int count);
    void FILLQUEUE(PageRow& row);
    void FILLBUFFER();
    void clearBuffers();
    void REFRESHPAGE();
    void LOCATERECORD();
    void GETRECORD();
    void SELECTSORT();
    void INITIALIZEBROWSE();
    void RESTORERESETVALUES();
    void showPage();
    int readFailed(int rc);

    // Moving.
    void PROCESSSCROLL(EventKind kind, int thumb);
    void SCROLLONE(bool down);
    void SCROLLPAGE(bool down);
    void SCROLLEND(bool top);
    void SCROLLDRAG(int thumb);
    void NEWSELECTION();
    void POSTNEWSELECTION();
    void placeThumb();
    void REFRESHWINDOW();
    void REREAD();
    void navigateFrom(long vcr);

    // Keys, locators, menu, buttons.
    void ALERTKEY(int code);
    void locateCharacter(unsigned char c);
    void incremental(int code);
    void locateOn(const std::string& value);
    void popup();
    void press(Action a);
    void callForm(int request);
    void showAfterForm();  // the page after an insert or change: on the record saved, else as it was
    void enableButtons();

    // The frame's record toolbar.
    bool drivesToolbar() const { return where_ ? d_.toolbar.inForm : d_.toolbar.drives; }
    void offerToolbar();
    void toolbarPress(rv::ui::RecordAction a);
};

Browse::Browse(const BrowseDecl& d, Window* host, Container* where, Sheet* tabsOn)
    : d_(d), primary_(d.table.table()), w_(host), where_(where), hostSheet_(tabsOn) {
    resolve(d_);
    for (const BrowseJoin& j : d_.joins) joined_.push_back(&j.table.table());
    const auto& def = primary_.def();
    auto addOrder = [&](const BrowseTab& t) {
        Order o;
        if (t.key.empty()) {  // the stored order: nothing to locate or step on
            o.key = rv::storage::kRecordOrder;
            orders_.push_back(std::move(o));
            orderTabs_.push_back(&t);
            return static_cast<int>(orders_.size()) - 1;
        }
        o.key = def.keyIndex(t.key);
        const auto& parts = def.keys[o.key].parts;
        if (!t.rangeField.empty()) o.rangeField = fieldIndex(def, t.rangeField);
        o.rangeLeads = o.rangeField >= 0 && !parts.empty() && parts[0].field == o.rangeField;
        if (!t.locatorField.empty()) o.locatorField = fieldIndex(def, t.locatorField);
        for (size_t i = 0; i < parts.size() && o.locatorField < 0; ++i)
            if (parts[i].field != o.rangeField) o.locatorField = parts[i].field;
        if (o.locatorField < 0 && !parts.empty()) o.locatorField = parts[0].field;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].field == o.locatorField) {
                o.locatorPart = static_cast<int>(i);
                o.descending = parts[i].descending;
            }
        orders_.push_back(std::move(o));
        orderTabs_.push_back(&t);
        return static_cast<int>(orders_.size()) - 1;
    };
    for (const BrowseTab& t : d_.tabs) addOrder(t);
    for (const BrowseTab& t : d_.tabs) {
        variantOrders_.emplace_back();
        for (const BrowseTab& v : t.variants) variantOrders_.back().push_back(addOrder(v));
    }
    if (orders_.empty()) {
        Order o;
        o.key = 0;
        o.locatorField = def.keys.empty() ? 0 : def.keys[0].parts[0].field;
        orders_.push_back(std::move(o));
        orderTabs_.push_back(nullptr);
    }
    auto viewField = [&](const std::string& name) {
        ViewField vf{&primary_, -1};
        std::string_view pre = prefixOf(name);
        if (!pre.empty() && pre != primary_.def().prefix)
            for (Table* t : joined_)
                if (t->def().prefix == pre) vf.table = t;
        vf.field = fieldIndex(vf.table->def(), name);
        return vf;
    };
    for (const BrowseColumn& c : d_.columns) columnFields_.push_back(viewField(c.field));
    for (const std::string& f : d_.rowFields) rowFields_.push_back(viewField(f));
}

// The locator entry of a tab: typed as the list shows the field (BrowseTab::locatorPicture).
std::string Browse::locatorPicture(const BrowseTab& tab, int field) const {
    if (!tab.locatorPicture.empty()) return tab.locatorPicture;
    const auto& f = primary_.def().fields[field];
    if (tab.locator == Locator::Incremental) return "@s" + std::to_string(kLocatorChars);
    if (isTextField(f)) return "@s" + std::to_string(f.size);
    for (size_t i = 0; i < d_.columns.size(); ++i)
        if (columnFields_[i].table == &primary_ && columnFields_[i].field == field && rv::isNumberPicture(d_.columns[i].picture)) {
            const std::string& p = d_.columns[i].picture;
            return (p.back() | 0x20) == 'b' ? p : p + "B";
        }
    return "@n_12B";
}

// ---- the procedure's frame -------------------------------------------------------------------

bool Browse::prepare() {
    std::vector<Table*> tables{&primary_};
    tables.insert(tables.end(), joined_.begin(), joined_.end());
    for (const auto& ref : d_.alsoOpens) tables.push_back(&ref.table());
    for (Table* t : tables) {
        if (std::find(opened_.begin(), opened_.end(), t) != opened_.end()) continue;
        if (rvint::useTable(*t) != 0) return false;
        opened_.push_back(t);
    }
    buildView();
    return true;
}

void Browse::buildView() {
    view_ = std::make_unique<View>(primary_);
    for (size_t i = 0; i < d_.joins.size(); ++i) {
        const BrowseJoin& j = d_.joins[i];
        std::vector<rv::storage::JoinLink> links;
        for (const auto& [component, from] : j.links) {
            Table* src = &primary_;
            std::string_view pre = prefixOf(from);
            for (size_t k = 0; k < i; ++k)
                if (!pre.empty() && joined_[k]->def().prefix == pre) src = joined_[k];
            links.push_back({component, src, fieldIndex(src->def(), from)});
        }
        view_->join(*joined_[i], joined_[i]->def().keyIndex(j.key), std::move(links), j.inner);
    }
    view_->keepJoined(d_.keepJoined);
    if (d_.filter) view_->filter(d_.filter);
    if (d_.reads) {
        std::vector<std::string> fields = *d_.reads;
        const auto& defined = primary_.def().fields;
        auto add = [&](int field) {
            if (field >= 0 && field < static_cast<int>(defined.size())) fields.push_back(defined[field].name);
        };
        // The joins' fields shown or carried too: a join then brings those alone (View::reads).
        auto addShown = [&](const ViewField& f) {
            if (f.table == &primary_) return add(f.field);
            const auto& theirs = f.table->def().fields;
            if (f.field >= 0 && f.field < static_cast<int>(theirs.size())) fields.push_back(f.table->def().prefix + ":" + theirs[f.field].name);
        };
        for (const ViewField& f : columnFields_) addShown(f);
        for (const ViewField& f : rowFields_) addShown(f);
        for (const Order& o : orders_) add(o.rangeField), add(o.locatorField);
        view_->reads(std::move(fields));
    }
}

void Browse::release() {
    if (view_) view_->close();
    view_.reset();
    for (Table* t : opened_) rvint::releaseTable(*t);
    opened_.clear();
}

void Browse::declareWindow() {
    if (!w_) {
        ownWindow_ = std::make_unique<Window>(d_.title);
        w_ = ownWindow_.get();
        w_->mdiChild(d_.mdiChild);
    }
    Container* where = where_ ? where_ : w_;
    bool tabbed = !d_.orderChoice && (d_.tabs.size() > 1 || (d_.tabs.size() == 1 && !d_.tabs[0].caption.empty()));
    if (hostSheet_) {
        sheet_ = hostSheet_;
        firstTab_ = static_cast<int>(sheet_->tabs().size());
    } else if (tabbed) {
        sheet_ = &where->sheet();
    }
    locatorValues_.assign(tabCount(), std::string());
    locatorEntries_.assign(tabCount(), nullptr);
    locatorPrompts_.assign(tabCount(), nullptr);
    for (size_t i = 0; i < static_cast<size_t>(tabCount()); ++i) {
        Container* tab = sheet_ ? &sheet_->tab(d_.tabs[i].caption) : where;
        const BrowseTab* t = i < d_.tabs.size() ? &d_.tabs[i] : nullptr;
        if (sheet_ && t && t->shown && !t->shown()) tab->hide();
        if (t && (t->locator == Locator::Entry || t->locator == Locator::Search || t->locator == Locator::Incremental)) {
            locatorPrompts_[i] = &tab->prompt(t->locatorPrompt);
            locatorEntries_[i] = &tab->entry(locatorValues_[i], locatorPicture(*t, orders_[i].locatorField));
            if (!t->locatorTip.empty()) locatorEntries_[i]->setTip(t->locatorTip);
        }
        if (t && t->declare) t->declare(*tab);
    }
    list_ = &where->list();
    list_->setVisibleRows(d_.rows);
    if (!d_.listTip.empty()) list_->setTip(d_.listTip);
    if (!d_.listMessage.empty()) list_->setMessage(d_.listMessage);
    for (const BrowseColumn& c : d_.columns) list_->column(c.heading, c.picture, c.width, c.align);
    if (!d_.icons.empty()) list_->setIcons(d_.icons);
    if (d_.fixedColumns > 0) list_->setFixedColumns(d_.fixedColumns);
    if (d_.declare) d_.declare(*where);
    if (!d_.noSelect && !where_) select_ = &where->button("&Velg");
    if (!d_.selectOnly) {
        if (d_.insert) new_ = &where->button(d_.newCaption);
        if (d_.change) open_ = &where->button(d_.openCaption);
        if (d_.remove) delete_ = &where->button(d_.deleteCaption);
        if (delete_ && d_.deleteHidden) delete_->hide();
        if (new_ && d_.newHidden) new_->hide();
        if (open_ && d_.openHidden) open_->hide();
        if (new_ && !d_.newIcon.empty()) new_->setIcon(d_.newIcon);
        if (delete_ && !d_.deleteIcon.empty()) delete_->setIcon(d_.deleteIcon);
        if (open_ && !d_.openIcon.empty()) open_->setIcon(d_.openIcon);
        if (new_ && !d_.newTip.empty()) new_->setTip(d_.newTip);
        if (open_ && !d_.openTip.empty()) open_->setTip(d_.openTip);
        if (delete_ && !d_.deleteTip.empty()) delete_->setTip(d_.deleteTip);
    }
    if (select_) {
        if (!d_.selectTip.empty()) select_->setTip(d_.selectTip);
        if (selectMode() && !d_.openIsDefault && d_.selectIsDefault) select_->isDefault();
        else if (!selectMode() && d_.showSelect) select_->disable();
        else if (!selectMode()) select_->hide().disable();
        if (d_.selectHidden) select_->hide();
    }
    if (selectMode() && d_.hideChangesInSelect)
        for (Button* b : {new_, open_, delete_})
            if (b) b->hide();
    if ((!selectMode() || d_.openIsDefault) && open_ && !where_) open_->isDefault();
}

void Browse::run() {
    LOCALREQUEST = ORIGINALREQUEST = rvdb::GlobalRequest;
    LOCALRESPONSE = 2;
    rvdb::GlobalRequest = 0;
    rvdb::GlobalResponse = 0;
    std::vector<RecordImage> called;  // the buffers as the caller left them
    if (d_.rowFieldsOnly) {
        called.push_back(RecordImage::of(primary_));
        for (Table* t : joined_) called.push_back(RecordImage::of(*t));
    }
    if (!prepare()) {
        release();
        rvdb::GlobalResponse = 2;
        return;
    }
    declareWindow();
    w_->open();
    for (const Event& e : w_->events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow:
                REFRESHWINDOW();
                WINDOWINITIALIZED = true;
                w_->select(*list_);
                break;
            case EventKind::GainFocus:
            case EventKind::Sized:
                if (!WINDOWINITIALIZED) break;
                if (e.is(EventKind::GainFocus) && d_.focusRefreshes && !d_.focusRefreshes()) break;
                FORCEREFRESH = true;
                REFRESHWINDOW();
                break;
            case EventKind::CloseWindow:
                if (d_.mayClose && !d_.mayClose()) {
                    w_->keepOpen();
                    break;
                }
                [[fallthrough]];
            default:
                if (!handle(e) && !failed_ && d_.event && ownEvent(e)) {
                    if (d_.locateSaved && d_.locateSaved()) {
                        locate();
                        break;
                    }
                    // A new order or range value (the variant or range a value chooses) is read as a
                    // change of tab is; otherwise the condition's values changed.
                    if (!reorders()) REREAD();
                    REFRESHWINDOW();
                }
                break;
        }
    }
    if (d_.rowFieldsOnly && LOCALRESPONSE != 1) leaveRowFields(called);
    release();
    rvdb::GlobalResponse = LOCALRESPONSE == 0 ? 2 : LOCALRESPONSE;
}

// `event` of the declaration, with the view paused around it when it walks the table itself.
bool Browse::ownEvent(const Event& e) {
    if (!d_.eventPauses || e.is(EventKind::CloseWindow)) return d_.event(e);
    view_->close();
    if (d_.event(e)) return true;
    REREAD();
    REFRESHWINDOW();
    return false;
}

void Browse::leaveRowFields(const std::vector<RecordImage>& called) {
    if (page_.empty() || CURRENTCHOICE < 1 || CURRENTCHOICE > recordCount()) {
        clearBuffers();
        return;
    }
    std::vector<Table*> tables{&primary_};
    tables.insert(tables.end(), joined_.begin(), joined_.end());
    for (size_t i = 0; i < tables.size() && i < called.size(); ++i) called[i].restore(*tables[i]);
    const PageRow& row = page_[CURRENTCHOICE - 1];
    auto copy = [&](const ViewField& f) {
        if (f.field < 0) return;
        const size_t i = static_cast<size_t>(std::find(tables.begin(), tables.end(), f.table) - tables.begin());
        if (i >= row.images.size()) return;
        const auto& fd = f.table->def().fields[f.field];
        if (fd.offset + fd.size > row.images[i].bytes.size()) return;
        std::memcpy(f.table->record() + fd.offset, row.images[i].bytes.data() + fd.offset, fd.size);
    };
    for (const ViewField& f : columnFields_) copy(f);
    for (const ViewField& f : rowFields_) copy(f);
    const BrowseTab* tab = tabDecl();
    if (!tab || order().locatorField < 0) return;
    if (tab->locator == Locator::Incremental) setFieldText(primary_, order().locatorField, order().locatorText);
    else if (tab->locator == Locator::Entry || tab->locator == Locator::Search) setFieldText(primary_, order().locatorField, "");
}

namespace {

// Shown: neither the control nor a container above it hidden, and every tab above it selected.
bool showing(const Control& c) {
    for (const Control* p = &c; p; p = p->parent()) {
        if (p->hidden()) return false;
        if (p->kind() == ControlKind::Tab && p->parent()) {
            const auto* sheet = static_cast<const Sheet*>(p->parent());
            if (sheet->selected() < 1 || sheet->tabs()[sheet->selected() - 1] != p) return false;
        }
    }
    return true;
}

}  // namespace

void Browse::refresh(bool force) {
    if (!available_) return;
    if (d_.readWhenShown) {
        if (!showing(*list_)) {
            // Due only when it would read now if it were shown: never read yet, forced, or another
            // order or range value; a list shown before keeps its page until then.
            if (force || SORTORDER == 0 || reorders()) dueWhenShown_ = true;
            return;
        }
        if (dueWhenShown_) force = true;
        dueWhenShown_ = false;
    }
    if (force) FORCEREFRESH = true;
    REFRESHWINDOW();
    WINDOWINITIALIZED = true;
}

void Browse::restart() {
    if (!available_ || failed_) return;
    if (SORTORDER == 0) {  // not shown yet: the first refresh reads from the start
        refresh(false);
        return;
    }
    page_.clear();
    RESET();
    REFRESHMODE = kTop;
    REFRESHPAGE();
    INITIALIZEBROWSE();
    POSTNEWSELECTION();
    REFRESHWINDOW();
}

void Browse::hideAll(bool on) {
    list_->hide(on);
    for (Control* c : std::initializer_list<Control*>{new_, open_, delete_})
        if (c) c->hide(on || (c == delete_ && d_.deleteHidden) || (c == new_ && d_.newHidden) || (c == open_ && d_.openHidden));
    for (Field* f : locatorEntries_)
        if (f) f->hide(on);
    for (Control* p : locatorPrompts_)
        if (p) p->hide(on);
}

bool Browse::handle(const Event& e) {
    Control* c = e.control();
    if (!c || !available_) return false;
    switch (e.kind()) {
            case EventKind::NewSelection:
                if (c == list_) NEWSELECTION();
                else if (c == sheet_) REFRESHWINDOW();
                else return false;
                return true;
            case EventKind::ScrollUp:
            case EventKind::ScrollDown:
            case EventKind::PageUp:
            case EventKind::PageDown:
            case EventKind::ScrollTop:
            case EventKind::ScrollBottom:
            case EventKind::ScrollDrag:
                if (c != list_) return false;
                PROCESSSCROLL(e.kind(), e.number());
                return true;
            case EventKind::AlertKey:
                if (c != list_) return false;
                ALERTKEY(e.number());
                return true;
            case EventKind::RecordPress:
                if (c != list_ || e.number() < 0 || e.number() >= rv::ui::kRecordActions) return false;
                toolbarPress(static_cast<rv::ui::RecordAction>(e.number()));
                return true;
            case EventKind::Rejected:
                if (where_) return false;
                w_->select(*c);
                return true;
            case EventKind::Accepted:
                if (c == select_) press(kSelect);
                else if (c == new_) press(kNew);
                else if (c == open_) press(kOpen);
                else if (c == delete_) press(kDelete);
                else
                    for (size_t i = 0; i < locatorEntries_.size(); ++i)
                        if (c == locatorEntries_[i] && static_cast<int>(i) + 1 == SORTORDER) {
                            std::string v = locatorValues_[i];
                            bool blank = v.find_first_not_of(' ') == std::string::npos;
                            bool isText = isTextField(primary_.def().fields[order().locatorField]);
                            if (!blank && (isText || !Dec::parse(v).value_or(Dec(0)).isZero())) {
                                if (d_.tabs[i].locator == Locator::Incremental) {
                                    // The search value: at most 30 characters, without trailing blanks.
                                    std::string typed = v.substr(0, v.find_last_not_of(' ') + 1);
                                    const int to = d_.tabs[i].searchIn;
                                    if (to >= 0 && to < tabCount() && to != static_cast<int>(i) && sheet_) {
                                        // The other order comes to the front and reads from the text.
                                        pendingSearch_ = rv::firstCharacters(typed, kLocatorChars);
                                        sheet_->select(firstTab_ + to + 1);
                                        REFRESHWINDOW();
                                        w_->select(*list_);
                                        return true;
                                    }
                                    order().locatorText = rv::firstCharacters(typed, kLocatorChars);
                                }
                                locateOn(v);
                                w_->select(*list_);
                            }
                            return true;
                        }
                if (c != select_ && c != new_ && c != open_ && c != delete_) return false;
                return true;
            default: return false;
    }
    return false;
}

// ---- reading ----------------------------------------------------------------------------------

std::string Browse::condition(std::vector<rv::storage::SqlValue>& params) {
    std::string sql;
    if (d_.openable) {
        rvint::Condition openable = rvint::openableByUser(*d_.openable, primary_);
        if (!openable.sql.empty()) sql = "(" + openable.sql + ")";
        params = std::move(openable.params);
    }
    if (viewFailed_) return sql;
    if (!d_.where.empty()) {
        sql += (sql.empty() ? "(" : " AND (") + d_.where + ")";
        if (d_.whereParams) {
            std::vector<rv::storage::SqlValue> own = d_.whereParams();
            params.insert(params.end(), own.begin(), own.end());
        }
    }
    if (const BrowseTab* t = tabDecl(); t && !t->where.empty()) sql += (sql.empty() ? "(" : " AND (") + t->where + ")";
    if (const BrowseTab* t = tabDecl(); t && t->whereNow)
        if (const std::string own = t->whereNow(params); !own.empty()) sql += (sql.empty() ? "(" : " AND (") + own + ")";
    Order& o = order();
    if (o.rangeField >= 0 && rangeKept_) {
        const auto& f = primary_.def().fields[o.rangeField];
        setFieldText(primary_, o.rangeField, resetValue_);
        if (o.rangeLeads) {
            view_->range(1);  // a seek on the key, whose first component it is
        } else {
            if (!sql.empty()) sql += " AND ";
            sql += "\"" + f.name + "\" = ?";  // the column's name is the definition's, the value is bound
            params.push_back(sqlValueOf(primary_, o.rangeField));
        }
    }
    return sql;
}

void Browse::RESET() {
    rv::storage::Table& t = primary_;
    // The view read under the list's condition; the range value goes through the buffer to get its
    // stored form, and the buffer is kept.
    auto readUnder = [&](bool whole) {
        view_->close();
        view_->order(order().key);
        std::vector<rv::storage::SqlValue> params;
        RecordImage keep = RecordImage::of(t);
        const std::string sql = whole ? condition(params) : "1=0";
        keep.restore(t);
        view_->where(sql, params);
        return std::pair{view_->set(), !sql.empty()};
    };
    auto [rc, conditioned] = readUnder(!(viewFailed_ && d_.emptyWithoutCondition));
    if (rc != 0 && conditioned) {
        // Told once; from now on the list reads without its filter and range limits, but never
        // without the access lists: when they fail too, it shows nothing.
        rvint::STANDARDWARNING(36);
        viewFailed_ = true;
        std::tie(rc, conditioned) = readUnder(!d_.emptyWithoutCondition);
        if (rc != 0 && conditioned) rc = readUnder(false).first;
    }
    if (rc != 0) rvint::STANDARDWARNING(36);
}

int Browse::readFailed(int rc) {
    rvint::STANDARDWARNING(35, tableName());
    failed_ = true;
    w_->close();
    return rc;
}

void Browse::RESTORERESETVALUES() {
    const BrowseTab* t = tabDecl();
    if (t && order().rangeField >= 0 && t->rangeRestore) t->rangeRestore(resetValue_);
}

int Browse::FILLRECORD(int direction, int count) {
    FILLDIRECTION = direction;
    ITEMSTOFILL = count;
    bool forward = direction == Forward;
    if (failed_) return ITEMSTOFILL;
    // On from the edge row: the records after it (or before it), whether or not it is still there.
    if (!page_.empty() && view_->standAt(forward ? page_.back().position : page_.front().position) != 0) {
        // The edge row's record can no longer be found in this order: read from the start.
        RESET();
    }
    view_->readAhead(ITEMSTOFILL);  // what is missing, in one read
    while (ITEMSTOFILL > 0) {
        int rc = forward ? view_->next() : view_->previous();
        if (rc == rv::err::RecordNotAvailable) {
            RESTORERESETVALUES();
            break;
        }
        if (rc != 0) {
            readFailed(rc);
            break;
        }
        if (d_.recordCheck) {
            RecordCheck check = d_.recordCheck();
            if (check == RecordCheck::Skip) continue;
            if (check == RecordCheck::Stop) break;
        }
        if (ADDQUEUE) {
            if (recordCount() >= rows()) {
                if (forward) page_.erase(page_.begin());
                else page_.pop_back();
            }
            PageRow row;
            FILLQUEUE(row);
            if (forward) page_.push_back(std::move(row));
            else page_.insert(page_.begin(), std::move(row));
        }
        --ITEMSTOFILL;
    }
    ADDQUEUE = true;
    return ITEMSTOFILL;
}

void Browse::FILLQUEUE(PageRow& row) {
    row.shown.cells.reserve(d_.columns.size());
    row.images.reserve(1 + joined_.size());
    for (size_t i = 0; i < d_.columns.size(); ++i) {
        const ViewField& f = columnFields_[i];
        const BrowseColumn& c = d_.columns[i];
        row.shown.cells.push_back(f.field >= 0 ? formatField(*f.table, f.field, c.picture)
                                  : c.number                             ? rv::format(c.number(), c.picture)
                                  : c.value                              ? c.value()
                                                                         : std::string());
    }
    row.images.push_back(RecordImage::of(primary_));
    for (Table* t : joined_) {
        row.images.push_back(RecordImage::of(*t));
        // A joined buffer that was cleared for an outer join has no record of its own.
        row.joinPositions.push_back(t->rowId() != 0 ? t->position(rv::storage::kRecordOrder) : std::string());
    }
    row.position = view_->position();
    if (d_.rowStyle) d_.rowStyle(row.shown);
}

void Browse::FILLBUFFER() {
    if (CURRENTCHOICE < 1 || CURRENTCHOICE > recordCount()) return;
    const PageRow& row = page_[CURRENTCHOICE - 1];
    std::vector<Table*> tables{&primary_};
    tables.insert(tables.end(), joined_.begin(), joined_.end());
    for (size_t i = 0; i < tables.size() && i < row.images.size(); ++i) row.images[i].restore(*tables[i]);
}

void Browse::clearBuffers() {
    primary_.clearRecord();
    for (Table* t : joined_) t->clearRecord();
}

void Browse::showPage() {
    std::vector<ListRow> rows;
    for (const PageRow& r : page_) rows.push_back(r.shown);
    list_->setRows(std::move(rows));
    list_->select(CURRENTCHOICE);
}

void Browse::enableButtons() {
    bool any = !page_.empty();
    const bool shut = d_.locked || (d_.lockedNow && d_.lockedNow());
    if (new_) new_->enable(!shut && (!d_.newFollows || d_.newFollows()));
    if (open_) open_->enable(any && !shut);
    if (delete_) delete_->enable(any && !shut);
    if (Field* loc = locatorEntries_[SORTORDER - 1]) loc->enable(any);
    if (d_.locatorsFollowOrder)
        for (size_t i = 0; i < locatorEntries_.size(); ++i) {
            const bool hide = list_->hidden() || static_cast<int>(i) + 1 != SORTORDER;
            if (locatorEntries_[i]) locatorEntries_[i]->hide(hide);
            if (locatorPrompts_[i]) locatorPrompts_[i]->hide(hide);
        }
}

void Browse::REFRESHPAGE() {
    BusyCursor busy;
    std::vector<std::string> followers;  // the kept page's other rows, in the order they take its place
    if (REFRESHMODE == kFromCurrent) {
        HIGHLIGHTEDPOSITION = view_->position();
        view_->reset(HIGHLIGHTEDPOSITION);
        REFRESHMODE = kTop;
    } else if (!page_.empty()) {
        int at = CURRENTCHOICE >= 1 && CURRENTCHOICE <= recordCount() ? CURRENTCHOICE : recordCount();
        HIGHLIGHTEDPOSITION = page_[at - 1].position;
        // Should the highlighted record be gone (deleted, or no longer within the view's condition),
        // the row that takes its place is highlighted: the first of those after it still there,
        // else the nearest before it.
        for (int i = at; i < recordCount(); ++i) followers.push_back(page_[i].position);
        for (int i = at - 2; i >= 0; --i) followers.push_back(page_[i].position);
        if (view_->reset(page_.front().position) != 0) RESET();
        REFRESHMODE = kKeepPage;
    } else {
        HIGHLIGHTEDPOSITION.clear();
        RESET();
    }
    page_.clear();
    FILLRECORD(REFRESHMODE == kBottom ? Backward : Forward, rows());
    if (!HIGHLIGHTEDPOSITION.empty() && ITEMSTOFILL > 0 && !failed_) {
        if (page_.empty()) RESET();
        FILLRECORD(FILLDIRECTION == Forward ? Backward : Forward, ITEMSTOFILL);
    }
    if (!page_.empty()) {
        CURRENTCHOICE = 0;
        if (!HIGHLIGHTEDPOSITION.empty()) {
            const auto rowOf = [&](const std::string& position) {
                for (int i = 0; i < recordCount(); ++i)
                    if (page_[i].position == position) return i + 1;
                return 0;
            };
            CURRENTCHOICE = rowOf(HIGHLIGHTEDPOSITION);
            for (size_t i = 0; CURRENTCHOICE == 0 && i < followers.size(); ++i) CURRENTCHOICE = rowOf(followers[i]);
            if (CURRENTCHOICE == 0) CURRENTCHOICE = recordCount();
        } else {
            CURRENTCHOICE = REFRESHMODE == kBottom ? recordCount() : 1;
        }
        showPage();
        FILLBUFFER();
    } else {
        clearBuffers();
        CURRENTCHOICE = 0;
        showPage();
    }
    enableButtons();
    if (fixedStops()) CURRENTSCROLL = recordCount() < rows() ? 0 : 50;
    REFRESHMODE = kNone;
}

void Browse::LOCATERECORD() {
    if (LOCATEMODE == 1) LOCATEMODE = kOnRecord;
    RESET();
    int rc;
    if (LOCATEMODE == kOnRecord) {
        rc = view_->reset(primary_.position(order().key));
    } else {
        if (order().rangeField >= 0 && rangeKept_) setFieldText(primary_, order().rangeField, resetValue_);
        rc = view_->setFrom();
    }
    if (rc != 0) {
        rvint::STANDARDWARNING(36);
        RESET();
    }
    page_.clear();
    ADDQUEUE = false;
    FILLRECORD(Forward, 1);
    REFRESHMODE = ITEMSTOFILL == 0 ? kFromCurrent : kBottom;
    REFRESHPAGE();
    POSTNEWSELECTION();
    LOCATEMODE = 0;
}

void Browse::GETRECORD() {
    if (page_.empty()) return;
    int chosen = list_->selected();
    if (chosen >= 1 && chosen <= recordCount()) CURRENTCHOICE = chosen;
    if (CURRENTCHOICE < 1 || CURRENTCHOICE > recordCount()) return;
    const PageRow& row = page_[CURRENTCHOICE - 1];
    // Read again from disk: the read is what a later write checks the record against.
    if (primary_.reget(row.position) != 0) {
        FILLBUFFER();  // gone: only the row's own values are at hand
        return;
    }
    for (size_t i = 0; i < joined_.size(); ++i) {
        if (row.joinPositions[i].empty() || joined_[i]->reget(row.joinPositions[i]) != 0) joined_[i]->clearRecord();
    }
}

void Browse::SELECTSORT() {
    LASTSORTORDER = SORTORDER;
    LASTORDER = ORDER;
    CHANGED = false;
    SORTORDER = selectedTab();
    ORDER = chosenOrder();
    const BrowseTab* tab = tabDecl();
    if (order().rangeField >= 0 && tab && tab->rangeValue) {
        std::string v = tab->rangeValue();
        if (!rangeKept_ || v != resetValue_) {
            CHANGED = true;
            resetValue_ = v;
            rangeKept_ = true;
        }
    }
    if (ORDER != LASTORDER && tab && tab->locator == Locator::Incremental) {
        // A new incremental order starts from an empty text: with nothing to re-read (the first
        // display) the list opens at the top of the order.
        order().locatorText.clear();
        setFieldText(primary_, order().locatorField, "");
        clearKeyFieldsAfter(primary_, order().key, order().locatorPart + 1);
    }
    if (ORDER != LASTORDER || CHANGED || FORCEREFRESH) {
        GETRECORD();
        if (!pendingSearch_.empty()) {  // a search handed over from another tab's "Søk:"
            order().locatorText = std::exchange(pendingSearch_, {});
            setFieldText(primary_, order().locatorField, order().locatorText);
            clearKeyFieldsAfter(primary_, order().key, order().locatorPart + 1);
        }
        RESET();
        // The first display reads from the start of the order, in select mode from the caller's
        // value (inside the range); another order keeps the selected record; a new range value of
        // the same order reads the range from its start.
        if ((LASTORDER < 0 && (!selectMode() || d_.selectFromStart)) || (CHANGED && LASTORDER >= 0 && ORDER == LASTORDER)) {
            page_.clear();
            REFRESHMODE = kTop;
            REFRESHPAGE();
            POSTNEWSELECTION();
        } else {
            LOCATEMODE = kOnValue;
            LOCATERECORD();
        }
        INITIALIZEBROWSE();
    } else {
        FILLBUFFER();
    }
}

int Browse::selectedTab() const {
    const int chosen = sheet_ ? sheet_->selected() - firstTab_ : d_.orderChoice ? d_.orderChoice() : 1;
    if (hostSheet_ && (chosen < 1 || chosen > tabCount())) return SORTORDER > 0 ? SORTORDER : 1;  // not one of the list's tabs
    return std::clamp(chosen, 1, tabCount());
}

int Browse::chosenOrder() const {
    const int tab = selectedTab();
    if (d_.tabs.empty()) return 0;
    const int variant = d_.variant ? d_.variant(tab - 1) : 0;
    const std::vector<int>& variants = variantOrders_[tab - 1];
    return variant >= 1 && variant <= static_cast<int>(variants.size()) ? variants[variant - 1] : tab - 1;
}

void Browse::INITIALIZEBROWSE() {
    Order& o = order();
    if (!failed_ && !fixedStops()) {
        std::vector<RecordImage> kept{RecordImage::of(primary_)};
        for (Table* t : joined_) kept.push_back(RecordImage::of(*t));
        RESET();
        int rc = view_->previous();
        std::string lastText, firstText;
        Dec lastNum, firstNum;
        bool isText = isTextField(primary_.def().fields[o.locatorField]);
        if (rc == 0) {
            lastText = fieldText(primary_, o.locatorField);
            lastNum = fieldNumber(primary_, o.locatorField);
            RESET();
            rc = view_->next();
            firstText = fieldText(primary_, o.locatorField);
            firstNum = fieldNumber(primary_, o.locatorField);
        }
        if (rc == 0) {
            // The stops run from the lowest value to the highest; a descending order has its
            // lowest value last.
            if (o.descending) {
                std::swap(lastText, firstText);
                std::swap(lastNum, firstNum);
            }
            if (isText) {
                rvint::SETUP_TEXTSTEPS(rv::upperText(firstText), rv::upperText(lastText),
                                       static_cast<int>(primary_.def().fields[o.locatorField].size), 1);
                o.textSteps.clear();
                for (int i = 0; i < kStepCount; ++i) {
                    std::string s = rvint::NEXT_TEXTSTEP();
                    s.erase(s.find_last_not_of(' ') + 1);
                    o.textSteps.push_back(s);
                }
            } else {
                rvint::SETUP_NUMSTEPS(firstNum, lastNum);
                o.numSteps.clear();
                const auto& f = primary_.def().fields[o.locatorField];
                for (int i = 0; i < kStepCount; ++i) {
                    const Dec v = rvint::NEXT_NUMSTEP();
                    o.numSteps.push_back(f.type == rv::storage::FieldType::Decimal ? v.rounded(f.places) : v.truncated(0));
                }
            }
            o.haveSteps = true;
        } else if (rc != rv::err::RecordNotAvailable) {
            readFailed(rc);
        }
        RESET();
        for (size_t i = 0; i < kept.size(); ++i) kept[i].restore(i == 0 ? primary_ : *joined_[i - 1]);
    }
}

// ---- moving -----------------------------------------------------------------------------------

void Browse::PROCESSSCROLL(EventKind kind, int thumb) {
    if (page_.empty()) return;
    int chosen = list_->selected();
    if (chosen >= 1 && chosen <= recordCount()) CURRENTCHOICE = chosen;
    int missing = 0;
    bool up = false;
    switch (kind) {
        case EventKind::ScrollUp: up = true; SCROLLONE(false); missing = ITEMSTOFILL; break;
        case EventKind::ScrollDown: SCROLLONE(true); missing = ITEMSTOFILL; break;
        case EventKind::PageUp: up = true; SCROLLPAGE(false); missing = ITEMSTOFILL; break;
        case EventKind::PageDown: SCROLLPAGE(true); missing = ITEMSTOFILL; break;
        case EventKind::ScrollTop: SCROLLEND(true); break;
        case EventKind::ScrollBottom: SCROLLEND(false); break;
        case EventKind::ScrollDrag: SCROLLDRAG(thumb); return;
        default: return;
    }
    if (incrementalOrder()) {
        order().locatorText.clear();
        locatorValues_[SORTORDER - 1].clear();
    }
    if (fixedStops()) {
        CURRENTSCROLL = 50;
        if (kind == EventKind::ScrollTop || (missing > 0 && up)) CURRENTSCROLL = 0;
        if (kind == EventKind::ScrollBottom || (missing > 0 && !up)) CURRENTSCROLL = 100;
        if (recordCount() < rows()) CURRENTSCROLL = 0;
    }
    showPage();
    POSTNEWSELECTION();
}

void Browse::SCROLLONE(bool down) {
    ITEMSTOFILL = 0;
    if (down && CURRENTCHOICE < recordCount()) ++CURRENTCHOICE;
    else if (!down && CURRENTCHOICE > 1) --CURRENTCHOICE;
    else FILLRECORD(down ? Forward : Backward, 1);
    if (CURRENTCHOICE > recordCount()) CURRENTCHOICE = recordCount();
}

void Browse::SCROLLPAGE(bool down) {
    FILLRECORD(down ? Forward : Backward, rows());
    if (ITEMSTOFILL > 0) CURRENTCHOICE += down ? ITEMSTOFILL : -ITEMSTOFILL;
    CURRENTCHOICE = std::clamp(CURRENTCHOICE, 1, recordCount());
}

void Browse::SCROLLEND(bool top) {
    page_.clear();
    RESET();
    FILLRECORD(top ? Forward : Backward, rows());
    CURRENTCHOICE = top ? 1 : recordCount();
}

void Browse::SCROLLDRAG(int thumb) {
    if (thumb <= 1 || thumb >= 100) {
        PROCESSSCROLL(thumb <= 1 ? EventKind::ScrollTop : EventKind::ScrollBottom, 0);
        return;
    }
    Order& o = order();
    if (!o.haveSteps) return;
    int step = o.descending ? kStepCount + 1 - thumb : thumb;
    if (!o.textSteps.empty()) setFieldText(primary_, o.locatorField, o.textSteps[step - 1]);
    else setFieldNumber(primary_, o.locatorField, o.numSteps[step - 1]);
    clearKeyFieldsAfter(primary_, o.key, o.locatorPart + 1);
    LOCATEMODE = kOnValue;
    LOCATERECORD();
}

void Browse::placeThumb() {
    Order& o = order();
    if (!o.haveSteps || CURRENTCHOICE < 1) return;
    int k = kStepCount + 1;
    if (!o.textSteps.empty()) {
        std::string v = rv::upperText(fieldText(primary_, o.locatorField));
        for (int i = 0; i < kStepCount && k > kStepCount; ++i)
            if (rv::collateUtf8(o.textSteps[i], v, false) >= 0) k = i + 1;
    } else {
        Dec v = fieldNumber(primary_, o.locatorField);
        for (int i = 0; i < kStepCount && k > kStepCount; ++i)
            if (o.numSteps[i] >= v) k = i + 1;
    }
    if (k > kStepCount) k = kStepCount;  // beyond the last stop: at the end
    int position = o.descending ? kStepCount + 1 - k : k;
    CURRENTSCROLL = position < 2 ? 0 : position;
}

void Browse::NEWSELECTION() {
    NEWSELECTPOSTED = false;
    if (page_.empty()) return;
    int chosen = list_->selected();
    if (chosen >= 1 && chosen <= recordCount()) CURRENTCHOICE = chosen;
    FILLBUFFER();
    list_->showScrollBar(recordCount() >= rows());
    if (!fixedStops() && recordCount() >= rows()) placeThumb();
    REFRESHWINDOW();
}

void Browse::POSTNEWSELECTION() {
    if (NEWSELECTPOSTED) return;
    NEWSELECTPOSTED = true;
    w_->post(EventKind::NewSelection, list_, CURRENTCHOICE);
}

// What the view keeps changed (a value of its condition): read from the first row again.
void Browse::REREAD() {
    RESET();
    REFRESHMODE = kKeep;
    REFRESHPAGE();
    INITIALIZEBROWSE();
    POSTNEWSELECTION();
}

void Browse::REFRESHWINDOW() {
    if (failed_) return;
    SELECTSORT();
    for (size_t i = 0; i < d_.columns.size(); ++i) {
        const std::vector<std::string>& headings = d_.columns[i].tabHeadings;
        if (headings.empty()) continue;
        const size_t tab = static_cast<size_t>(SORTORDER - 1);
        list_->setHeading(i, tab < headings.size() ? headings[tab] : d_.columns[i].heading);
    }
    list_->setThumb(CURRENTSCROLL);
    for (size_t i = 0; i < locatorValues_.size(); ++i) {
        bool incremental = i < d_.tabs.size() && d_.tabs[i].locator == Locator::Incremental;
        locatorValues_[i] = !incremental ? std::string() : static_cast<int>(i) + 1 == SORTORDER ? order().locatorText : orders_[i].locatorText;
    }
    if (d_.rowShown) d_.rowShown(recordCount());
    if (open_ && d_.openFollowsRow) {
        const bool shut = d_.locked || (d_.lockedNow && d_.lockedNow());
        open_->enable(recordCount() > 0 && !shut && d_.openFollowsRow());
    }
    if (delete_ && d_.deleteFollowsRow) {
        const bool shut = d_.locked || (d_.lockedNow && d_.lockedNow());
        delete_->enable(recordCount() > 0 && !shut && d_.deleteFollowsRow());
    }
    w_->display();
    FORCEREFRESH = false;
    offerToolbar();
}

// ---- keys, locators, menu and buttons ------------------------------------------------------------

void Browse::ALERTKEY(int code) {
    bool any = !page_.empty();
    if (code == key::RightClick) {
        popup();
        POSTNEWSELECTION();
        return;
    }
    if (code == key::Insert) {
        if (hasForm() && d_.insert && d_.insertDeleteKeys) press(kNew);
    } else if (!any) {
        return;
    } else if (code == key::DoubleClick && d_.accept && !hasForm()) {
        GETRECORD();
        d_.accept();
        return;
    } else if (code == key::DoubleClick) {
        if (selectMode() && select_) {
            press(kSelect);
            return;
        }
        FILLBUFFER();
        if (hasForm() && d_.change) press(kOpen);
    } else if (code == key::Enter) {
        // The list takes Enter, which presses its window's default button: Velg in select mode,
        // else Åpne (a list inside a form has neither).
        if (where_) return;
        if (selectMode() && select_ && !d_.openIsDefault && d_.selectIsDefault) {
            press(kSelect);
            return;
        }
        if (open_ && open_->isTheDefault() && hasForm() && d_.change) press(kOpen);
    } else if (code == key::Delete) {
        if (hasForm() && d_.remove && d_.insertDeleteKeys) press(kDelete);
    } else if (code == key::CtrlEnter) {
        if (hasForm() && d_.change) press(kOpen);
    } else if (code >= key::Space || code == key::Backspace) {
        const BrowseTab* tab = tabDecl();
        Locator kind = tab ? tab->locator : Locator::FirstChar;
        if (tab && tab->locatorOf >= 0 && tab->locatorOf < tabCount() && sheet_ && code > key::Space && code < 0x10000) {
            Field* other = locatorEntries_[static_cast<size_t>(tab->locatorOf)];
            if (!other || rv::unicodeToAnsi(static_cast<char32_t>(code)) < 0) return;
            sheet_->select(firstTab_ + tab->locatorOf + 1);
            REFRESHWINDOW();
            std::string typed;
            rv::appendUtf8(typed, static_cast<char32_t>(code));
            other->setEditText(typed);
            w_->select(*other);
            return;
        }
        if (kind == Locator::Incremental) {
            if (d_.typeAheadNeedsRows && page_.empty()) return;
            incremental(code);
        } else if (code >= key::Space && code < 0x10000) {
            int c = rv::unicodeToAnsi(static_cast<char32_t>(code));
            if (c < 0) return;
            if (kind == Locator::FirstChar) locateCharacter(static_cast<unsigned char>(c));
            else if (kind == Locator::Entry && locatorEntries_[SORTORDER - 1]) {
                std::string typed;
                rv::appendUtf8(typed, static_cast<char32_t>(code));
                locatorEntries_[SORTORDER - 1]->setEditText(typed);
                w_->select(*locatorEntries_[SORTORDER - 1]);
                return;
            }
        }
    }
    if (!failed_) POSTNEWSELECTION();
}

void Browse::locateCharacter(unsigned char c) {
    Order& o = order();
    if (c == ' ' || o.locatorField < 0) return;
    const auto& f = primary_.def().fields[o.locatorField];
    unsigned char want = rv::upperAnsi(c);
    auto firstOfSelected = [&]() -> unsigned char {
        if (isTextField(f)) return rv::upperAnsi(primary_.record()[f.offset]);
        std::string t = fieldText(primary_, o.locatorField);
        return t.empty() ? 0 : static_cast<unsigned char>(t[0]);
    };
    FILLBUFFER();
    if (firstOfSelected() == want) {
        SCROLLONE(true);
        showPage();
        FILLBUFFER();
    }
    if (firstOfSelected() != want) {
        // A key that tells case apart is searched from the letter in upper case, as the rows are
        // compared with it.
        const char letter = static_cast<char>(primary_.def().keys[o.key].nocase() ? c : want);
        if (isTextField(f)) setFieldText(primary_, o.locatorField, rv::ansiToUtf8(std::string(1, letter)));
        else setFieldNumber(primary_, o.locatorField, Dec(c >= '0' && c <= '9' ? c - '0' : 0));
        clearKeyFieldsAfter(primary_, o.key, o.locatorPart + 1);
        LOCATEMODE = kOnValue;
        LOCATERECORD();
    } else {
        list_->select(CURRENTCHOICE);
    }
}

void Browse::incremental(int code) {
    Order& o = order();
    std::string& text = o.locatorText;  // UTF-8
    if (code == key::Backspace) {
        if (text.empty()) return;
        size_t pos = 0, last = 0;
        while (pos < text.size()) {
            last = pos;
            rv::nextCodePoint(text, pos);
        }
        text.erase(last);
    } else {
        size_t chars = 0;
        for (size_t pos = 0; pos < text.size(); ++chars) rv::nextCodePoint(text, pos);
        if (chars >= kLocatorChars) return;
        rv::appendUtf8(text, static_cast<char32_t>(code));
    }
    locatorValues_[SORTORDER - 1] = text;
    locateOn(text);
}

void Browse::locateOn(const std::string& value) {
    Order& o = order();
    if (o.locatorField < 0) return;
    setFieldText(primary_, o.locatorField, value);
    clearKeyFieldsAfter(primary_, o.key, o.locatorPart + 1);
    LOCATEMODE = kOnValue;
    LOCATERECORD();
}

void Browse::popup() {
    bool any = !page_.empty();
    if (d_.popupText) POPUPTEXT = d_.popupText(any, selectMode());
    else if (d_.selectOnly) POPUPTEXT = any && selectMode() ? "&Velg" : "~&Velg";
    else {
        const std::string off = any && !d_.locked ? "" : "~";
        auto item = [&](const std::string& text) { POPUPTEXT += (POPUPTEXT.empty() ? "" : "|") + text; };
        POPUPTEXT.clear();
        if (d_.insert) item(d_.locked ? "~&Ny" : "&Ny");
        if (d_.change) item(off + "Å&pne");
        if (d_.remove) item(off + "&Slett");
        if (!d_.noSelect) POPUPTEXT += std::string("|-|") + (any && selectMode() ? "&Velg" : "~&Velg");
    }
    if (POPUPTEXT.empty()) return;  // a list without a pop-up menu
    std::vector<PopupItem> items = parsePopup(POPUPTEXT);
    int chosen = rv::ui::popup(POPUPTEXT);
    int n = 0;
    for (const PopupItem& it : items) {
        if (it.separator) continue;
        if (++n != chosen) continue;
        if (!it.enabled) return;
        // The items by the usual captions or by the list's own (a pop-up text naming "&Endre").
        std::string c = plainCaption(it.text);
        auto is = [&](const char* usual, const std::string& own) { return c == usual || (!own.empty() && c == plainCaption(own)); };
        if (is("Ny", d_.newCaption)) press(kNew);
        else if (is("Åpne", d_.openCaption)) press(kOpen);
        else if (is("Slett", d_.deleteCaption)) press(kDelete);
        else if (c == "Velg") press(kSelect);
        else if (d_.popupItem && any) {
            GETRECORD();
            view_->close();  // the item's window reads the tables itself
            d_.popupItem(c);
            RESET();
        }
        return;
    }
}

void Browse::press(Action a) {
    GETRECORD();
    if (a == kSelect) {
        if (d_.choose) {
            if (!d_.choose(!page_.empty())) return;
            LOCALRESPONSE = 1;
            w_->close();
            return;
        }
        if (page_.empty() && d_.emptyChoiceStays) return;
        LOCALRESPONSE = page_.empty() && d_.chooseNeedsRow ? 2 : 1;
        if (d_.afterChoice && LOCALRESPONSE == 1) d_.afterChoice();
        w_->close();
        return;
    }
    if (!d_.form || (a == kDelete && !d_.remove) || d_.locked) return;
    if ((a == kOpen || a == kDelete) && page_.empty()) return;
    if (a == kNew && !d_.insert) return;
    if (a == kDelete && delete_ && d_.deleteFollowsRow && !delete_->enabled()) return;  // the selected row's
    if (d_.mayChange && !d_.mayChange()) {
        message(d_.guardText, "ADVARSEL", d_.guardIcon, button::Ok);
        w_->close();
        return;
    }
    if (a == kNew) {
        clearBuffers();
        for (size_t m = 0; m < primary_.def().memos.size(); ++m) primary_.memo(static_cast<int>(m)).clear();
        if (order().rangeField >= 0 && rangeKept_) setFieldText(primary_, order().rangeField, resetValue_);
        if (d_.primeNew) d_.primeNew();
        callForm(1);
        showAfterForm();
    } else if (a == kOpen) {
        if (!d_.change) return;
        callForm(2);
        showAfterForm();
    } else {
        callForm(3);
        if (LOCALRESPONSE == 1 && CURRENTCHOICE >= 1 && CURRENTCHOICE <= recordCount()) page_.erase(page_.begin() + (CURRENTCHOICE - 1));
        REFRESHMODE = kKeep;
        REFRESHPAGE();
    }
    INITIALIZEBROWSE();
    FILLBUFFER();
    POSTNEWSELECTION();
    w_->select(*list_);
    LOCALREQUEST = ORIGINALREQUEST;
    LOCALRESPONSE = 2;
    REFRESHWINDOW();
}

void Browse::showAfterForm() {
    if (LOCALRESPONSE == 1) {
        LOCATEMODE = kOnRecord;
        LOCATERECORD();
    } else {
        REFRESHMODE = kKeep;
        REFRESHPAGE();
    }
}

void Browse::callForm(int request) {
    view_->close();
    LOCALREQUEST = request;
    for (;;) {
        rvdb::GlobalRequest = LOCALREQUEST;
        rvdb::VCRRequest = 0;
        d_.form();
        LOCALRESPONSE = rvdb::GlobalResponse;
        if (!d_.navigate || rvdb::VCRRequest == 0) break;
        navigateFrom(rvdb::VCRRequest);
    }
    if (rvdb::VCRRequest == 0 || d_.navigate) RESET();
}

// One turn of the navigation loop: the highlight moved as the form asked, the row read again by its
// position (or the buffers cleared for another new record), the view closed again for the form.
void Browse::navigateFrom(long vcr) {
    if (vcr == 2000) {
        if (LOCALREQUEST == 2) LOCALREQUEST = 1;
        vcr = 2008;
    }
    if (LOCALREQUEST == 1 && vcr == 2008) {
        clearBuffers();
        for (size_t m = 0; m < primary_.def().memos.size(); ++m) primary_.memo(static_cast<int>(m)).clear();
        if (order().rangeField >= 0 && rangeKept_) setFieldText(primary_, order().rangeField, resetValue_);
        if (d_.primeNew) d_.primeNew();
        return;
    }
    RESET();
    if (!page_.empty()) list_->select(CURRENTCHOICE);
    switch (vcr) {
        case 2008: PROCESSSCROLL(EventKind::ScrollDown, 0); break;
        case 2009: PROCESSSCROLL(EventKind::ScrollUp, 0); break;
        case 2006: PROCESSSCROLL(EventKind::PageDown, 0); break;
        case 2007: PROCESSSCROLL(EventKind::PageUp, 0); break;
        case 2004: PROCESSSCROLL(EventKind::ScrollBottom, 0); break;
        case 2005: PROCESSSCROLL(EventKind::ScrollTop, 0); break;
        default: break;
    }
    FILLBUFFER();
    GETRECORD();
    view_->close();
}

// ---- the frame's record toolbar ----------------------------------------------------------------

std::array<std::string, rv::ui::kRecordActions> BrowseToolbar::defaultTips() {
    using rv::ui::RecordAction;
    std::array<std::string, rv::ui::kRecordActions> tips;
    auto tip = [&](RecordAction a, const char* text) { tips[static_cast<int>(a)] = text; };
    tip(RecordAction::LastPage, "Go to the Last Page");
    tip(RecordAction::FirstPage, "Go to the First Page");
    tip(RecordAction::NextPage, "Go to the Next Page");
    tip(RecordAction::PriorPage, "Go to the Prior Page");
    tip(RecordAction::NextRecord, "Go to the Next Record");
    tip(RecordAction::PriorRecord, "Go to the Prior Record");
    tip(RecordAction::Insert, "Insert a new Record");
    return tips;
}

namespace {
// A toolbar button tied to a button of the list acts while that button is shown (or pressed only
// by its keys) and enabled.
bool tiedTo(const Button* b, bool tied, bool hiddenToo = false) { return tied && b && b->enabled() && (hiddenToo || !b->hidden()); }
}  // namespace

// What the toolbar does for this list, told again at every refresh.
void Browse::offerToolbar() {
    using rv::ui::RecordAction;
    if (!drivesToolbar() || failed_) return;
    const BrowseToolbar& t = d_.toolbar;
    rv::ui::RecordOffer o;
    o.target = list_;
    for (RecordAction a : {RecordAction::LastPage, RecordAction::FirstPage, RecordAction::NextPage, RecordAction::PriorPage,
                           RecordAction::NextRecord, RecordAction::PriorRecord})
        o.on(a) = true;
    o.on(RecordAction::Locate) = t.locate;
    o.on(RecordAction::Help) = t.help;
    o.on(RecordAction::Insert) = tiedTo(new_, t.insert, d_.newHidden);
    o.on(RecordAction::Change) = tiedTo(open_, t.change, d_.openHidden);
    o.on(RecordAction::Delete) = tiedTo(delete_, t.remove, d_.deleteHidden);
    o.on(RecordAction::Select) = tiedTo(select_, t.select, d_.selectHidden);
    o.tips = t.tips;
    rv::ui::offerRecords(*w_, o);
}

// A press of the toolbar: the steps as the list's scroll requests, locate into the tab's locator
// entry, the tied buttons as pressed.
void Browse::toolbarPress(rv::ui::RecordAction a) {
    using rv::ui::RecordAction;
    const BrowseToolbar& t = d_.toolbar;
    if (t.onPress && t.onPress(a)) return;
    if (t.whileFocused && w_->focus() != list_) return;
    switch (a) {
        case RecordAction::LastPage: PROCESSSCROLL(EventKind::ScrollBottom, 0); break;
        case RecordAction::FirstPage: PROCESSSCROLL(EventKind::ScrollTop, 0); break;
        case RecordAction::NextPage: PROCESSSCROLL(EventKind::PageDown, 0); break;
        case RecordAction::PriorPage: PROCESSSCROLL(EventKind::PageUp, 0); break;
        case RecordAction::NextRecord: PROCESSSCROLL(EventKind::ScrollDown, 0); break;
        case RecordAction::PriorRecord: PROCESSSCROLL(EventKind::ScrollUp, 0); break;
        case RecordAction::Locate:
            if (!t.locate) break;
            if (Field* entry = locatorEntries_[SORTORDER - 1]; entry && entry->usable()) w_->select(*entry);
            break;
        case RecordAction::Insert:
            if (tiedTo(new_, t.insert, d_.newHidden)) press(kNew);
            break;
        case RecordAction::Change:
            if (tiedTo(open_, t.change, d_.openHidden)) press(kOpen);
            break;
        case RecordAction::Delete:
            if (tiedTo(delete_, t.remove, d_.deleteHidden)) press(kDelete);
            break;
        case RecordAction::Select:
            if (tiedTo(select_, t.select, d_.selectHidden)) press(kSelect);
            break;
        case RecordAction::Help:
            if (t.help) w_->post(EventKind::AlertKey, nullptr, key::F1);
            break;
        case RecordAction::History: break;
    }
}

void runBrowse(const BrowseDecl& decl) {
    Browse b(decl);
    b.run();
}

BrowseList::BrowseList(const BrowseDecl& decl, Window& window, Container& where)
    : b_(std::make_unique<Browse>(decl, &window, &where)) {
    b_->embed();
}
BrowseList::BrowseList(const BrowseDecl& decl, Window& window, Container& where, Sheet& tabsOn)
    : b_(std::make_unique<Browse>(decl, &window, &where, &tabsOn)) {
    b_->embed();
}
BrowseList::~BrowseList() = default;
void BrowseList::refresh(bool force) { b_->refresh(force); }
void BrowseList::restart() { b_->restart(); }
bool BrowseList::handle(const Event& e) { return b_->handle(e); }
void BrowseList::hide(bool on) { b_->hideAll(on); }
void BrowseList::pause() { b_->pause(); }
void BrowseList::requery() { b_->requery(); }
void BrowseList::locate() { b_->locate(); }
List& BrowseList::list() { return b_->list(); }
int BrowseList::rows() const { return b_->pageRows(); }
bool BrowseList::current() { return b_->current(); }
bool BrowseList::current(int row) { return b_->currentAt(row); }

void runLists(Window& w, std::initializer_list<BrowseList*> lists) { runLists(w, lists, {}); }

void runLists(Window& w, std::initializer_list<BrowseList*> lists, const std::function<bool(const Event&)>& own) {
    auto follow = [&](bool force) {
        for (BrowseList* l : lists) l->refresh(force);
    };
    w.open();
    for (const Event& e : w.events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow:
                follow(false);
                if (lists.size() > 0) w.select((*lists.begin())->list());
                break;
            case EventKind::GainFocus:
            case EventKind::Sized: follow(true); break;
            default:
                if (std::any_of(lists.begin(), lists.end(), [&](BrowseList* l) { return l->handle(e); })) follow(false);
                else if (own && own(e)) follow(true);
                break;
        }
        if (std::any_of(lists.begin(), lists.end(), [](BrowseList* l) { return l->failed(); })) break;
    }
}
bool BrowseList::failed() const { return b_->failed(); }

}  // namespace rvforms
