/*
 * Builds a report window from its declaration and runs its event loop until it closes. runFamily
 * takes the declared tables into use, then Family creates the controls and lets an open event fill
 * in the starting state. Each later event goes to a shared rule (lookup, register check, date
 * entry, date box, print, save) or, when none takes it, to the declaration's own hook. The rules
 * work on the program-wide selection RAP through the items' bindings, and on the register records
 * in the thread's buffers, so a name must be taken from a buffer before another read replaces it.
 */
#include "reports/rvrap/kit/family.h"

#include <memory>
#include <string>

#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/selection/stored.h"
#include "rvdb/dictionary.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace rvrap::kit {

using namespace rvdb;
using rv::Dec;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

constexpr int kPanelGrey = 0xC0C0C0;
constexpr const char* kRangeText = "Ulogisk valg av fra-til verdier ! ";
constexpr const char* kInYearText = "Datointervall må være innenfor valgt år";

void tell(const char* text) { rv::ui::message(text, "MERK", rv::ui::Icon::Information); }

// A district and an archive code go by their codes, the others by their numbers.
bool isText(Register r) { return r == Register::District || r == Register::ArchiveCode; }
// A code bound to a numeric variable is turned into its text, so look-up and comparison treat both
// sorts of binding alike.
std::string codeOf(const rv::ui::Binding& key) { return key.numeric ? key.asText() : key.text(); }

// A register's record by its number (a district or an archive code by its code) into the
// thread's buffer; its number and name from there.
bool readRegister(Register r, const rv::ui::Binding& key) {
    // Evaluated where a case calls it, so the registers that go by code never ask their binding
    // for a number. The assignment number is not narrowed to 32 bits: its case passes the decimal
    // on as it is.
    const auto n = [&] { return static_cast<int32_t>(key.number().toInt()); };
    switch (r) {
        case Register::Person:
            ANSKART.clearRecord();
            ANS.ANSATTNR = n();
            return ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0;
        case Register::Customer:
            KUNKART.clearRecord();
            KUN.KUNDENUMMER = n();
            return KUNKART.get(KUNKART_Fields::KUNDENR_KEY) == 0;
        case Register::Activity:
            ARTKART.clearRecord();
            ART.ARTSNR = n();
            return ARTKART.get(ARTKART_Fields::ARTNR_KEY) == 0;
        case Register::Area:
            BRUDDTXT.clearRecord();
            BRU.BRNR = n();
            return BRUDDTXT.get(BRUDDTXT_Fields::BRUDD_KEY) == 0;
        case Register::Assignment:
            OPPDRAG.clearRecord();
            OPP.OPPDRAGNR = key.number();
            return OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0;
        case Register::District:
            Distrikt.clearRecord();
            DIS.NR = codeOf(key);
            return Distrikt.get(Distrikt_Fields::NrKey) == 0;
        case Register::ArchiveCode:
            Kategori.clearRecord();
            KAT.NUMMER = codeOf(key);
            return Kategori.get(Kategori_Fields::Key_nr) == 0;
    }
    return false;
}
// The entry's key is "none" (0, or a blank code): accepted without a look-up.
bool noKey(Register r, const rv::ui::Binding& key) {
    // An empty code and one of blanks alone both give npos: "   " is no key, " A" is one.
    return isText(r) ? codeOf(key).find_first_not_of(" ") == std::string::npos : key.number().isZero();
}
// The number (or code) the browse's buffer holds into `to`, and the name beside it.
void copyChosen(Register r, const rv::ui::Binding& to) {
    // Reads the buffer as it stands, so it belongs directly after a browse that returned true.
    switch (r) {
        case Register::Person: to.setNumber(Dec(ANS.ANSATTNR)); break;
        case Register::Customer: to.setNumber(Dec(KUN.KUNDENUMMER)); break;
        case Register::Activity: to.setNumber(Dec(ART.ARTSNR)); break;
        case Register::Area: to.setNumber(Dec(BRU.BRNR)); break;
        case Register::Assignment: to.setNumber(OPP.OPPDRAGNR.value()); break;
        case Register::District: to.setText(DIS.NR.clip()); break;
        case Register::ArchiveCode: to.setText(KAT.NUMMER.clip()); break;
    }
}
// "to" below "from": numbers by value, codes as text.
bool below(Register r, const rv::ui::Binding& to, const rv::ui::Binding& from) {
    // Codes compare character by character: "10" is below "9" as a code, while the number 10 is
    // not below 9. Equal ends are not below each other, so a range of one value passes.
    return isText(r) ? codeOf(to) < codeOf(from) : to.number() < from.number();
}
// Like copyChosen this trusts the buffer: call it after a read that succeeded or a row that was
// chosen, otherwise the name belongs to some other record.
std::string chosenName(Register r) {
    switch (r) {
        case Register::Person: return ANS.ANSATTNAVN.clip();
        case Register::Customer: return KUN.KUNDENAVN.clip();
        case Register::Activity: return ART.ARTSBESKRIV.clip();
        case Register::Area: return BRU.BRUTEKST.clip();
        case Register::Assignment: return OPP.OPPDRAGTXT.clip();
        case Register::District: return DIS.NAVN.clip();
        case Register::ArchiveCode: return KAT.BESKRIVELSE.clip();
    }
    return {};
}
// The browse in select mode from the key in `start` (it opens there); true when a row was chosen
// (its record then in the buffer).
bool browse(Register r, const rv::ui::Binding& start) {
    // The result does not matter here: the read is made to put the key in the buffer, and a number
    // without a record is still a place to open at.
    readRegister(r, start);
    return rvint::selectByName(browseOf(r));
}

// Holds the declaration by reference and pointers to the items inside it, so the declaration must
// outlive the window and its tabs, rows and items must not be moved or resized while it runs.
class Family final : public FamilyWindow {
public:
    explicit Family(const FamilyDecl& d) : d_(d), w_(d.title) {}
    void run();

    rv::ui::Window& window() override { return w_; }
    // The first match in order of creation wins. A tab's page comes first, then for each row the
    // row itself before its items, so with tab 0 a name used on several tabs gives the control of
    // the lowest tab.
    Control* control(std::string_view name, int tab) override {
        for (const Made& m : made_)
            if ((tab == 0 || m.tab == tab) && m.name == name) return m.control;
        return nullptr;
    }
    int tab() const override { return sheet_->selected(); }
    int definition() const override { return definition_; }
    void refill(std::string_view name, int tab) override {
        // Controls that are not drop lists pass through fillList untouched. The first list that
        // fails ends the loop, since the window has then been told to close.
        for (const Made& m : made_)
            if ((tab == 0 || m.tab == tab) && m.name == name && !fillList(m)) return;
    }

private:
    // `item` is null for a tab's page and for a row, so loops over made_ must test it before use.
    // A radio carries the item of its option box.
    struct Made {
        std::string name;
        Control* control;
        const Item* item;
        int tab;
    };
    void declare();
    void opening();
    void showTab();
    void dateBox(int tab, bool clear);
    bool handle(const Event& e);
    void lookup(const Made& m);
    void registerCheck(const Made& m);
    void dateEntered(const Made& m);
    void print();
    void names();
    bool fillList(const Made& m);

    const FamilyDecl& d_;
    rv::ui::Window w_;
    rv::ui::Sheet* sheet_ = nullptr;
    rv::ui::Button* print_ = nullptr;
    rv::ui::Button* save_ = nullptr;
    // Tab number n is at index n - 1. Hidden tabs keep their place, so numbers stay valid for
    // stored definitions and hooks.
    std::vector<Container*> tabs_;
    std::vector<Made> made_;
    int definition_ = 0;
};

// Must run once, before the window opens: print_, sheet_ and tabs_ are used unchecked afterwards.
// The order in which made_ is filled here is also the order in which names are read and drop lists
// filled.
void Family::declare() {
    Container& body = w_.group("").sideBySide();
    Container& panel = body.group("");
    panel.setColors(rv::ui::kNoColor, kPanelGrey);
    print_ = &panel.button("&Skriv");
    print_->setIcon("~print.ico");
    // save_ stays null for family 0, which is why run tests it before comparing events with it.
    if (d_.family != 0) {
        save_ = &panel.button(kSaveCaption);
        save_->setIcon("~save.ico");
        save_->setTip(kSaveTip);
    }
    sheet_ = &body.sheet();
    for (size_t t = 0; t < d_.tabs.size(); ++t) {
        const Tab& tab = d_.tabs[t];
        const int number = static_cast<int>(t) + 1;
        Container& page = sheet_->tab(tab.caption);
        tabs_.push_back(&page);
        made_.push_back({"TAB", &page, nullptr, number});
        for (const Row& row : tab.rows) {
            Container& line = page.group("").sideBySide();
            // A row without a name is not recorded, so neither a date box nor a hook can reach it.
            if (!row.name.empty()) made_.push_back({row.name, &line, nullptr, number});
            if (row.hidden) line.hide();
            for (const Item& it : row.items) {
                Control* c = nullptr;
                switch (it.kind) {
                    case Item::Kind::Label: c = &line.prompt(it.text); break;
                    case Item::Kind::Entry: {
                        rv::ui::Field& f = line.boundEntry(it.value, it.picture);
                        if (it.imageText) f.refuse(refusesInImage);
                        c = &f;
                        break;
                    }
                    case Item::Kind::List: c = &line.boundDropList(it.value, it.combo).setDropRows(it.dropRows); break;
                    case Item::Kind::Shows: c = &line.boundEntry(it.value, it.picture).setReadOnly(); break;
                    case Item::Kind::Lookup: c = &line.button("..."); break;
                    case Item::Kind::Check: c = &line.boundCheck(it.text, it.value).values("1", it.unticked); break;
                    case Item::Kind::Option: {
                        rv::ui::Option& o = line.boundOption(it.text, it.value);
                        for (const auto& [caption, value] : it.choices) {
                            rv::ui::Radio& r = o.choice(caption, value);
                            // Recorded as option name, slash, caption, for instance
                            // "KOLONNE/Timer", so that a hook can enable or disable a single
                            // choice.
                            made_.push_back({it.name + "/" + caption, &r, &it, number});
                        }
                        c = &o;
                        break;
                    }
                }
                if (it.kind == Item::Kind::Lookup) c->setTip(it.text);
                if (!it.message.empty()) c->setMessage(it.message);
                made_.push_back({it.name, c, &it, number});
            }
        }
    }
}

void Family::names() {
    for (const Made& m : made_) {
        // Entries without a name variable are skipped. For the others a number without a record
        // empties the name, so no text from an earlier selection is left beside it.
        if (!m.item || m.item->kind != Item::Kind::Entry || !m.item->checks || !m.item->names.setText) continue;
        m.item->names.setText(readRegister(*m.item->checks, m.item->value) ? chosenName(*m.item->checks) : std::string());
    }
}

// The order matters: the level and hiding rules come before the choice of tab, which depends on
// them, and names are read before the `opened` hook, which may therefore replace them.
void Family::opening() {
    RAP.FILTER_VALG = 0;
    const DefinitionStart start = takeDefinitionStart();
    const bool stored = start.RAPDEFID != 0;
    const int storedTab = start.RAPDEFTAB;
    definition_ = start.RAPDEFID;
    if (RAP.NIVA == 1) {
        // Set before names() runs, so the name read beside the number is the user's own.
        for (const rv::ui::Binding& b : d_.ownNumber) b.setNumber(Dec(RAP.BRUKERNR));
        for (const Made& m : made_)
            if (m.item && m.item->person) m.control->disable();
        for (size_t t = 0; t < d_.tabs.size(); ++t) {
            if (d_.tabs[t].hiddenAtLevel1) tabs_[t]->hide();
            if (d_.tabs[t].disabledAtLevel1) tabs_[t]->disable();
        }
    }
    for (size_t t = 0; t < d_.tabs.size(); ++t)
        if (d_.tabs[t].hiddenWhen && d_.tabs[t].hiddenWhen()) tabs_[t]->hide();
    // With `clear` false the rows just follow the unticked box; periods and dates keep the values
    // they came with.
    for (size_t t = 0; t < d_.tabs.size(); ++t) dateBox(static_cast<int>(t) + 1, false);
    // The range is tested first because it guards the index. With two tabs, a stored tab 3 falls
    // back to tab 1, as does a stored tab that the rules above have hidden or disabled.
    if (stored && storedTab >= 1 && storedTab <= static_cast<int>(d_.tabs.size()) && !tabs_[storedTab - 1]->hidden() &&
        tabs_[storedTab - 1]->enabled())
        sheet_->select(storedTab);
    else
        sheet_->select(1);
    names();
    if (d_.opened) d_.opened(*this, stored);
    showTab();
    // Drawn once before the code tables are read, and again below when the lists have their rows.
    w_.display();
    // The drop lists, in their order; one that cannot be read closes the window.
    for (const Made& m : made_)
        if (!fillList(m)) return;
    w_.display();
}

// A drop list's rows from its declaration; false (the window then closing) when they could not be read.
bool Family::fillList(const Made& m) {
    // True for whatever is not a drop list with rows, so callers can pass all of made_ without
    // sorting it first. The cast further down relies on this test of the kind.
    if (!m.item || m.item->kind != Item::Kind::List || !m.item->rows) return true;
    if (m.item->rows(static_cast<rv::ui::DropList&>(*m.control))) return true;
    w_.post(EventKind::CloseWindow);
    return false;
}

void Family::showTab() {
    // The one print button serves all tabs, so its tip is changed with the tab. The hook runs
    // before that.
    if (d_.tabShown) d_.tabShown(*this);
    const int t = tab();
    if (t >= 1 && t <= static_cast<int>(d_.tabs.size())) print_->setTip(d_.tabs[t - 1].printTip);
}

// The rows of a tab's date box as its check box stands; `clear` clears the dates with it.
void Family::dateBox(int tab, bool clear) {
    const Tab& t = d_.tabs[tab - 1];
    if (!t.dates) return;
    // FILTER_VALG is a single value for the whole window, not one per tab. After changing it, call
    // this for each tab whose rows should follow.
    const bool byDate = RAP.FILTER_VALG != 0;
    for (const std::string& row : t.dates->hides)
        if (Control* c = control(row, tab)) c->hide(byDate);
    if (Control* c = control(t.dates->shows, tab)) c->hide(!byDate);
    // Both changes depend on `clear`: ticking can open the periods up to 999, and clearing the
    // tick sets both dates to 0, so a date that is no longer visible does not stay in the
    // selection.
    if (byDate && clear && t.dates->tickOpensLastPeriod) RAP.PeriodeTil = 999;
    if (!byDate && clear) {
        RAP.DatoFra = 0;
        RAP.DatoTil = 0;
    }
}

void Family::lookup(const Made& m) {
    const Item& it = *m.item;
    // Looked for on the button's own tab, since the same entry name may occur on several.
    Control* field = control(it.fills, m.tab);
    if (!field || !it.browse) return;
    // Only a chosen row is copied: after a cancel the browse's buffer holds no choice.
    if (!browse(*it.browse, field->binding())) return;
    copyChosen(*it.browse, field->binding());
    for (const Made& f : made_)
        if (f.control == field && f.item && f.item->names.setText) f.item->names.setText(chosenName(*it.browse));
    w_.display();
    // The number just chosen stays in the entry even when the pair is refused. With 20 in "from"
    // and 10 chosen for "to", the user hears the beep, gets the message and is put back in the
    // "to" entry; 20 to 20 goes on to the next control.
    if (!it.rangeFrom.empty()) {
        Control* from = control(it.rangeFrom, m.tab);
        if (from && below(*it.browse, field->binding(), from->binding())) {
            rv::ui::beep();
            tell(kRangeText);
            w_.select(*field);
            return;
        }
    }
    if (Control* next = it.then.empty() ? nullptr : control(it.then, m.tab)) w_.select(*next);
}

void Family::registerCheck(const Made& m) {
    const Item& it = *m.item;
    const Register r = *it.checks;
    // Key 0 or a blank code skips both the read and the browse. A typed 57 that no record has
    // opens the browse at 57, and a choice there replaces it.
    if (!noKey(r, it.value) && !readRegister(r, it.value)) {
        if (!browse(r, it.value)) {
            w_.select(*m.control);  // a cancel keeps the typed number and the focus
            if (it.names.setText) it.names.setText(std::string());
            w_.display();
            return;
        }
        copyChosen(r, it.value);
    }
    // Read again even after a choice, so that the buffer holds the record of the number that stays
    // when the `filled` hook runs.
    if (it.names.setText) it.names.setText(readRegister(r, it.value) ? chosenName(r) : std::string());
    w_.display();
}

void Family::dateEntered(const Made& m) {
    const Tab& t = d_.tabs[m.tab - 1];
    if (!t.dates) return;
    const int32_t date = static_cast<int32_t>(m.item->value.number().toInt());
    // An emptied date leaves years and periods as they were.
    if (date == 0) return;
    const bool from = m.item->date == DateRole::From;
    // In the year-range form 15 March 2024 as "from" gives year 2024 and PeriodeFra 3. In the
    // other form the same date sets PeriodeFra to 1 whatever its month, and a "to" date sets
    // PeriodeTil to 999. That happens before the year is tested, so a date outside Aar keeps both
    // its value and the period it set.
    if (t.dates->form == DateBox::Form::YearRange) {
        (from ? (t.dates->fromYear ? *t.dates->fromYear : RAP.AarFra) : RAP.AarTil) = rv::yearOf(date);
        (from ? RAP.PeriodeFra : RAP.PeriodeTil) = rv::monthOf(date);
    } else {
        (from ? RAP.PeriodeFra : RAP.PeriodeTil) = from ? 1 : 999;
        if (rv::yearOf(date) != RAP.Aar) {
            tell(kInYearText);
            w_.select(*m.control);
        }
    }
    w_.display();
}

void Family::print() {
    const int t = tab();
    if (t < 1 || t > static_cast<int>(d_.tabs.size())) return;
    const Tab& tab = d_.tabs[t - 1];
    // Tested again here because the year can change after the dates were accepted: dates typed
    // under 2024 lie outside once Aar is 2025. A date of 0 is no limit and passes.
    if (tab.dates && tab.dates->form == DateBox::Form::InYear && RAP.FILTER_VALG != 0) {
        const auto outside = [](int32_t date) { return date != 0 && rv::yearOf(date) != RAP.Aar; };
        if (outside(RAP.DatoFra) || outside(RAP.DatoTil)) {
            tell(kInYearText);
            if (Control* year = control(tab.dates->yearEntry, t)) w_.select(*year);
            return;
        }
    }
    if (tab.print) tab.print(*this);
    w_.display();
}

// Returns true when a shared rule took the event. False sends it on to the declaration's `event`
// hook, which is how option boxes, drop lists and plain entries get their own rules.
bool Family::handle(const Event& e) {
    for (const Made& m : made_) {
        if (!m.item || !e.control() || e.control() != m.control || !e.is(EventKind::Accepted)) continue;
        const Item& it = *m.item;
        if (it.kind == Item::Kind::Lookup) {
            lookup(m);
            // Called after a cancelled browse too, so the hook cannot take the call as a sign that
            // a new record was chosen.
            if (d_.filled) d_.filled(*this, it.fills);
            return true;
        }
        // When all controls are accepted in one sweep the check is left out, so no browse opens
        // for an entry the user did not touch; the event then goes on as an ordinary one.
        if (it.kind == Item::Kind::Entry && it.checks && !e.fromAcceptAll()) {
            registerCheck(m);
            if (d_.filled) d_.filled(*this, it.name);
            return true;
        }
        if (it.kind == Item::Kind::Entry && it.date != DateRole::None) {
            dateEntered(m);
            return true;
        }
        if (it.kind == Item::Kind::Check && d_.tabs[m.tab - 1].dates && d_.tabs[m.tab - 1].dates->check == it.name) {
            dateBox(m.tab, true);
            w_.display();
            return true;
        }
    }
    return false;
}

void Family::run() {
    declare();
    w_.open();
    for (const Event& e : w_.events()) {
        if (e.is(EventKind::OpenWindow)) {
            opening();
        } else if (e.newSelection(*sheet_)) {
            // FILTER_VALG is set to 0 before the boxes are redrawn, since dateBox reads it to
            // decide which rows show. All tabs are redrawn because they share that value.
            if (d_.tabChangeClearsDates) {
                RAP.FILTER_VALG = 0;
                RAP.DatoFra = 0;
                RAP.DatoTil = 0;
                for (size_t t = 0; t < d_.tabs.size(); ++t) dateBox(static_cast<int>(t) + 1, true);
            }
            showTab();
            w_.display();
        } else if (e.accepted(*print_)) {
            print();
        } else if (save_ && e.accepted(*save_)) {
            saveDefinition(d_.family, tab(), definition_);
        } else if (e.is(EventKind::Rejected) && e.control()) {
            // The message about the separator is for entries marked imageText; other rejected
            // input gets the beep alone. In both cases the focus returns to the control.
            rv::ui::beep();
            for (const Made& m : made_)
                if (m.control == e.control() && m.item && m.item->imageText) tell(kImageSeparatorRefused);
            w_.display();
            w_.select(*e.control());
        } else if (!handle(e) && d_.event) {
            d_.event(*this, e);
        }
    }
    // A response set while the window was running is kept; only 0 is replaced.
    if (GlobalResponse == 0) GlobalResponse = 2;
}

}  // namespace

// Both entries are bound to the program-wide periods, so tabs that use this row show and change
// the same two values.
Row periodRow(std::string name, std::string fromMessage, std::string toMessage) {
    return {std::move(name),
            {label("Periode:"), entry("PeriodeFra", RAP.PeriodeFra, "@n_3", std::move(fromMessage)),
             entry("PeriodeTil", RAP.PeriodeTil, "@n_3", std::move(toMessage))}};
}

// Without an event the state is set straight away and the result is true. An event from another
// control changes nothing and gives false, so a hook can go on to its other rules.
bool amountTypeByColumns(FamilyWindow& w, const rv::ui::Event* e) {
    if (e) {
        Control* columns = w.control("KOLONNE", 1);
        if (!columns || !e->accepted(*columns)) return false;
    }
    if (Control* c = w.control("TYPE_BELOP", 1)) c->enable(RAP.KOLONNE.clip() == "D");
    return true;
}

bool codeRows(rv::ui::DropList& list, rv::storage::TableRef table, int key, const char* name,
              const std::function<std::pair<long, std::string>()>& row, const std::function<void(rv::storage::View&)>& narrow,
              bool numberColumn) {
    // Cleared first, so a refill does not add the rows a second time.
    list.clearRows();
    if (numberColumn)
        list.row({kAllRows, "0"}, "0");
    else
        list.row({kAllRows}, "0");
    rv::storage::View view(table.table());
    view.order(key);
    if (narrow) narrow(view);
    // Returning true keeps the window open with "(alle)" as the single row, unlike a read error
    // further down.
    if (view.set() != 0) {
        rvint::STANDARDWARNING(36);
        return true;
    }
    for (;;) {
        const int e = view.next();
        // 33 marks the end of the rows and is the normal way out; any other code but 0 stops the
        // filling with what has been read so far.
        if (e == 33) return true;
        if (e != 0) {
            rvint::STANDARDWARNING(35, name);
            return false;
        }
        // `row` takes its values from the buffer that next() has just filled, so it must be called
        // once per record, before the next read.
        const auto [number, text] = row();
        if (number == 0) continue;
        const std::string value = std::to_string(number);
        if (numberColumn)
            list.row({text, value}, value);
        else
            list.row({text}, value);
    }
}

bool mainGroupRows(rv::ui::DropList& list, bool numberColumn) {
    return codeRows(list, OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY, "OPDHGRP",
                    [] { return std::pair{static_cast<long>(HGR.HGRPNR.value().toInt()), HGR.HGRPTEKST.clip()}; }, {}, numberColumn);
}

bool subGroupRows(rv::ui::DropList& list, long main) {
    // Main group 0 means no restriction, so the table is not read at all; sub groups are offered
    // once a main group is chosen.
    if (main == 0) {
        list.clearRows();
        list.row({kAllRows}, "0");
        return true;
    }
    return codeRows(list, OPDUGRP, OPDUGRP_Fields::GRPNR_KEY, "OPDUGRP",
                    [] { return std::pair{static_cast<long>(UGR.UGRPNR.value().toInt()), UGR.UGRPTEKST.clip()}; },
                    [main](rv::storage::View& v) { v.where("\"HGRPNR\" = ?", {int64_t{main}}); });
}

const char* browseOf(Register r) {
    switch (r) {
        case Register::Person: return kPersonBrowse;
        case Register::Customer: return kCustomerBrowse;
        case Register::Activity: return kActivityBrowse;
        case Register::Area: return kAreaBrowse;
        case Register::Assignment: return kAssignmentBrowse;
        case Register::District: return kDistrictBrowse;
        case Register::ArchiveCode: return kArchiveCodeBrowse;
    }
    return "";
}

// The comparison is exact, so a code padded with blanks finds no row: "D " does not match "D". If
// a code occurs twice the first row runs.
void dispatch(std::string_view code, const std::vector<Dispatch>& rows) {
    for (const Dispatch& r : rows)
        if (r.code == code) {
            rvint::callByName(r.procedure);
            return;
        }
}

void runFamily(const FamilyDecl& d) {
    // Declared before the window, so the tables are let go after it is destroyed. If one of them
    // could not be taken into use, no window is made.
    std::vector<std::unique_ptr<rvint::TableUse>> uses;
    for (const rv::storage::TableRef& t : d.tables) uses.push_back(std::make_unique<rvint::TableUse>(std::initializer_list<rv::storage::TableRef>{t}));
    for (const auto& u : uses)
        if (!u->ok()) return;
    Family f(d);
    f.run();
}

}  // namespace rvrap::kit
