// The register of standing on-account lines, TBL_AKONTOTRANSER: every line by the customer's sort
// name, or one customer's, one assignment's or one type's (the value chosen through KUNVALG,
// OPDVALG or SELECTAKNTOTYP, kept with the browse and bound as a value), with the total of the
// tab's lines in one exact aggregate read, recomputed when the tab or its value changes and after
// every call of the form. "Sk&riv" prints what the tab lists (AKONTOTRANS_RAPP).

#include <memory>
#include <mutex>
#include <string>

#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/onaccount/onaccount.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/rowcodec.h"
#include "runtime/storage/view.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::report::Rect;

namespace {

// Guards the one selection handed from the browse to the report. Both the "Sk&riv" handler and
// AKONTOTRANS_RAPP take it around their access to onAccountSelection(). The mutex is not
// recursive, so neither may hold it while calling the other.
std::mutex& selectionLock() {
    static std::mutex m;
    return m;
}

// The condition over AKONTO that keeps a selection's lines.
struct Condition {
    // Empty for the whole register, and then params is empty too; otherwise one "?" with its one
    // value.
    std::string text;
    std::vector<rv::storage::SqlValue> params;
};
Condition conditionOf(const OnAccountSelection& s) {
    // Each on its key's column, so that the key's index finds the lines (the total reads only them).
    auto equals = [&](const char* field) {
        // The number is bound, not written into the text: kind 2 with value 45 gives KUNDE's
        // indexed column followed by " = ?" and the parameter 45.
        return Condition{rv::storage::indexedColumn(AKONTO.table().def(), field) + " = ?", {static_cast<int64_t>(s.value)}};
    };
    // The kinds are 1 the whole register, 2 a customer, 3 an assignment and 4 a type.
    // AKONTOTRANS_RAPP tests the same kinds line by line in feed.accept; change both together, or
    // the printed list and the tab's total part ways.
    switch (s.kind) {
        case 2: return equals("KUNDE");
        case 3: return equals("OPPDRAG");
        case 4: return equals("TYPE");
        default: return {};
    }
}

// What the browse keeps: the value of each limited tab, the tab read last, and its total.
struct BrowseState {
    // Each is 0 until its list has been chosen from, so a limited tab opened before that is
    // limited to the number 0.
    long customer = 0, assignment = 0, type = 0;
    std::string typeText;
    int tab = 0;  // 0-based
    // Kind -1 equals nothing selection() returns (1 to 4), so the next showTotal reads the total
    // afresh.
    OnAccountSelection totalOf{-1, 0};
    Dec total;
    // Null until b.declare has put the controls in the window, hence the tests in showTotal.
    rv::ui::Control *chooseCustomer = nullptr, *chooseAssignment = nullptr, *chooseType = nullptr, *print = nullptr;
    rv::ui::Control* totalShown = nullptr;
    std::string totalText, typeShown;

    // The kind is the tab plus one: tab 2 with assignment 310 gives {3, 310}. The first tab has
    // the fixed value 0, so that showTotal sees it as one unchanging selection.
    OnAccountSelection selection() const {
        switch (tab) {
            case 1: return {2, customer};
            case 2: return {3, assignment};
            case 3: return {4, type};
            default: return {1, 0};
        }
    }
    // Runs at every row shown, so the aggregate read is made just when the selection differs from
    // the one last totalled. With customer 45 on tab 1, moving the highlight compares {2, 45} with
    // {2, 45} and reads nothing; choosing customer 46 reads once. The texts and buttons are
    // brought up to date either way.
    void showTotal(bool force) {
        const OnAccountSelection s = selection();
        if (force || s.kind != totalOf.kind || s.value != totalOf.value) {
            total = onAccountTotal(s);
            totalOf = s;
        }
        totalText = rv::format(total, "@n-14.2");
        typeShown = typeText.substr(0, 25);
        // Each choosing button is seen on its own tab and hidden on the other three.
        if (chooseCustomer) chooseCustomer->hide(tab != 1);
        if (chooseAssignment) chooseAssignment->hide(tab != 2);
        if (chooseType) chooseType->hide(tab != 3);
    }
};

}  // namespace

// AKONTOTRANS_RAPP takes no arguments, so its selection travels through this one object, shared by
// the whole process. Hold selectionLock() while reading or writing it, and copy the value out
// rather than keep the reference.
OnAccountSelection& onAccountSelection() {
    static OnAccountSelection s;
    return s;
}

// The words for customer and assignment are the office's own as shown. Kind 4 reads the type's
// record and so overwrites AkntoTyp's buffer; call this before relying on what AKN holds.
std::string selectionText(const OnAccountSelection& s) {
    const std::string customer = rv::shownTerm(GLO.Bekunde), assignment = rv::shownTerm(GLO.Beoppdrag);
    switch (s.kind) {
        case 2: return "For " + customer + " " + std::to_string(s.value);
        case 3: return "For " + assignment + " " + std::to_string(s.value);
        case 4: {
            rvint::TableUse use{AkntoTyp};
            AkntoTyp.clearRecord();
            AKN.TYPENR = s.value;
            // A type that is not found leaves a cleared record, so the text carries no description
            // from an earlier read.
            if (AkntoTyp.get(AkntoTyp_Fields::Key_TypeNr) != 0) AkntoTyp.clearRecord();
            return "For akontotype " + AKN.BESKRIVELSE.clip();
        }
        default: return "Alle " + customer + "(er)/" + assignment + "(er)";
    }
}

Dec onAccountTotal(const OnAccountSelection& s) {
    rvint::TableUse use{AKONTO};
    // Zero units at scale 2, that is 0.00: the answer when the table cannot be opened.
    Dec total = Dec::fromUnits(0, 2);
    if (!use.ok()) return total;
    const Condition c = conditionOf(s);
    if (AKONTO.table().sum("BELOP", total, c.text, c.params) != 0) rvint::STANDARDWARNING(35, "AKONTO");
    return total.withScale(2);
}

// Built anew at each call, since the captions take the office's words and each window needs its
// own choices. A choosing button stores a number in the state, the tab's rangeValue hands it to
// the browse as the limit, variant notes the tab, and rowShown brings the total into line.
BrowseDecl onAccountBrowse() {
    // The office's words as shown in the tabs and headings; the buttons "Velg &Kunder" and
    // "Velg &Oppdrag" take their hot keys from the words as stored.
    const std::string customer = rv::shownTerm(GLO.Bekunde), assignment = rv::shownTerm(GLO.Beoppdrag);
    const std::string customerCaption = GLO.Bekunde.clip(), assignmentCaption = GLO.Beoppdrag.clip();
    // Every callback that needs the state captures this pointer by value, so the state lives as
    // long as the declaration or a copy of it, after this function has returned.
    auto state = std::make_shared<BrowseState>();
    BrowseDecl b(AKONTO, "TBL_AKONTOTRANSER", "Viser akonto transer.....");
    b.rows = 12;
    b.joins = {{AkntoTyp, "AKN:Key_TypeNr", {{0, "AKO:TYPE"}}}, {OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "AKO:OPPDRAG"}}}};

    // Sorted and searched on KUNDEKORT, which the line itself holds, so the list needs no join to
    // KUNKART.
    BrowseTab byName("Sort pr " + customer + "navn", "AKO:KUNDESORT_KEY", Locator::Entry, Stops::Text);
    byName.locatorField = "AKO:KUNDEKORT";
    byName.locatorPrompt = "Søk navn";
    BrowseTab oneCustomer("Transer for " + customer, "AKO:KUNDE_KEY", Locator::None, Stops::Number);
    oneCustomer.rangeField = "AKO:KUNDE";
    // A callback, not a value: it gives the customer chosen at the moment it is called, where a
    // plain string would stay at 0.
    oneCustomer.rangeValue = [state] { return std::to_string(state->customer); };
    BrowseTab oneAssignment("Transer for " + assignment, "AKO:OPPDRAG_KEY", Locator::None, Stops::Number);
    oneAssignment.rangeField = "AKO:OPPDRAG";
    oneAssignment.rangeValue = [state] { return std::to_string(state->assignment); };
    BrowseTab oneType("Transer en akontotype", "AKO:Type_Key", Locator::None, Stops::Number);
    oneType.rangeField = "AKO:TYPE";
    oneType.rangeValue = [state] { return std::to_string(state->type); };
    b.tabs = {byName, oneCustomer, oneAssignment, oneType};
    // Asked at every refresh with the tab shown: the total follows it.
    b.variant = [state](int tab) {
        // The call serves to note the tab, which selection(), primeNew and showTotal read; the
        // result is 0 for every tab.
        state->tab = tab;
        return 0;
    };

    b.columns = {{"AKO:KUNDE", customer + "nr", "@N_6.0", 30, rv::ui::Align::Right},
                 {"AKO:KUNDEKORT", "Sort./søk", "@s10", 48},
                 {"AKN:BESKRIVELSE", "Akontotype", "@s35", 90},
                 {"OPP:OPPDRAGNR", assignment + "nr", "@N_10.0", 44, rv::ui::Align::Right},
                 {"OPP:OPPDRAGTXT", assignment + "(s)navn", "@s30", 110},
                 {"AKO:BELOP", "Beløp", "@n-13.2", 56, rv::ui::Align::Right},
                 {"AKO:ATTN", "Attn", "@s25", 80},
                 {"AKO:VARENR", "Tekslinjenr", "@N_9.0", 40, rv::ui::Align::Right},
                 {"AKO:BESKRIVELSE", "Beskrivelse", "@s50", 140},
                 {"AKO:ANTALL", "Ant.", "@n-13.2", 50, rv::ui::Align::Right},
                 {"AKO:SATS", "Sats", "@n-13.2", 50, rv::ui::Align::Right}};
    b.noSelect = true;
    b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett" : "&Ny|~Å&pne|~&Slett"); };
    b.form = [state] {
        UPD_AKONTO();
        // The form may change amounts while the selection stays the same, which showTotal's
        // comparison would not notice.
        state->totalOf = {-1, 0};  // computed again at the next showing
    };
    // A new line takes the tab's customer, assignment or type.
    b.primeNew = [state] {
        // Without this a line added on the tab for customer 45 could be saved under another number
        // and be missing from the list it was added to. The first tab has no such value and
        // presets nothing.
        switch (state->tab) {
            case 1: AKO.KUNDE = state->customer; break;
            case 2: AKO.OPPDRAG = state->assignment; break;
            case 3: AKO.TYPE = state->type; break;
            default: break;
        }
    };
    b.alsoOpens = {KUNKART};
    b.rowShown = [state](int) { state->showTotal(false); };

    b.declare = [state, customerCaption, assignmentCaption](rv::ui::Container& c) {
        state->chooseCustomer = &c.button("Velg " + customerCaption);
        state->chooseAssignment = &c.button("Velg " + assignmentCaption);
        state->chooseType = &c.button("Velg en  Akontotype");
        state->totalShown = &c.entry(state->typeShown, "@s25").setReadOnly().setFont({"Arial", 10, true});
        c.prompt("Totalt:");
        c.entry(state->totalText, "@s20").setReadOnly().setFont({"", 0, true});
        state->print = &c.button("Sk&riv");
        state->print->setTip("Skriver oversikt over akontotranser som vises i tabell");
        // Comes last, as it hides buttons through the pointers set above; forced, so that the
        // window opens with a fresh total.
        state->showTotal(true);
    };
    // selectByName leaves the chosen record in its table's buffer, from which the number is taken.
    // A cancelled choice keeps the former value, yet the three choosing buttons return true in
    // both cases.
    b.event = [state](const rv::ui::Event& e) {
        if (e.accepted(*state->chooseCustomer)) {
            if (rvint::selectByName("KUNVALG")) state->customer = KUN.KUNDENUMMER;
            return true;
        }
        if (e.accepted(*state->chooseAssignment)) {
            if (rvint::selectByName("OPDVALG")) state->assignment = static_cast<long>(Dec(OPP.OPPDRAGNR).toInt());
            return true;
        }
        if (e.accepted(*state->chooseType)) {
            if (rvint::selectByName("SELECTAKNTOTYP")) {
                state->type = AKN.TYPENR;
                // Copied at once, because the join to AkntoTyp reads other types into the same
                // buffer as rows are fetched.
                state->typeText = AKN.BESKRIVELSE.clip();
            }
            return true;
        }
        if (e.accepted(*state->print)) {
            // The tab's selection (the value of the highlighted line's, which is the tab's own).
            {
                // The inner block releases the lock before AKONTOTRANS_RAPP is called, which takes
                // it itself; held any longer, it would block this thread on its own mutex.
                std::lock_guard<std::mutex> hold(selectionLock());
                onAccountSelection() = state->selection();
            }
            AKONTOTRANS_RAPP();
            return false;
        }
        return false;
    };
    return b;
}

void TBL_AKONTOTRANSER() { runBrowse(onAccountBrowse()); }

// ---- the report ----

namespace {

// The layout of the printed list. Its callbacks capture `this`, and its fields refer to the AKO
// buffer, so the object must stay where it was built until the run has ended.
class LinesReport {
public:
    explicit LinesReport(const OnAccountSelection& s) : selection_(s) { declare(); }
    rv::report::Report& report() { return report_; }
    rv::report::Band& detail() { return *detail_; }

private:
    void declare() {
        report_.title("-- Oversikt akontotransaksjoner --").font({"Arial", 9});
        report_.area(Rect{63, 1646, 7813, 9208});
        // Firm, date and selection are fixed here, once, so every page header shows the same, even
        // when the run passes midnight or reads other types into AkntoTyp's buffer.
        firm_ = FAKT.FIRMA.clip();
        date_ = rv::format(rv::today(), "@d6");
        choice_ = selectionText(selection_).substr(0, 45);
        auto& h = report_.pageHeader(Rect{104, 208, 7927, 1406});
        h.box(Rect{117, 92, 7550, 883});
        h.computed([this] { return firm_; }, Rect{208, 208, 6552, 0}).font("Arial", 12).bold().italic();
        h.computed([this] { return date_; }, Rect{6833, 175, 900, 0}).font("Arial", 9);
        h.label("-- Oversikt akontotransaksjoner --", Rect{2367, 467, 0, 0}).font("Arial", 12).bold().italic();
        h.label("Valg :", Rect{3883, 750, 0, 0}).bold().italic();
        h.computed([this] { return choice_; }, Rect{4300, 750, 3225, 0}).bold().italic();
        // Cut to 10 characters to keep clear of the next heading, which starts at 1906.
        h.label(rv::firstCharacters(rv::shownTerm(GLO.Bekunde), 10), Rect{542, 1058, 0, 0});
        h.label(rv::firstCharacters(rv::shownTerm(GLO.Beoppdrag), 10), Rect{1906, 1063, 0, 0});
        h.label("Tekstlinje", Rect{4010, 1063, 0, 0});
        h.label("Beløp", Rect{6604, 1063, 0, 0});
        h.line(Rect{100, 1275, 7692, 0});

        detail_ = &report_.detail(156);
        auto& d = *detail_;
        d.field(AKO.KUNDE, "@N_6.0", Rect{200, 17, 500, 0}).right();
        d.field(AKO.KUNDEKORT, "@s10", Rect{781, 21, 675, 0});
        d.field(AKO.OPPDRAG, "@N_10.0", Rect{1458, 17, 800, 0}).right();
        // Evaluated when the band prints, so feed.print must have read the line's assignment by
        // then.
        d.computed([] { return OPP.OPPDRAGTXT.clip().substr(0, 30); }, Rect{2300, 17, 1442, 0});
        d.field(AKO.VARENR, "@N_9.0", Rect{3858, 17, 333, 0}).right();
        d.field(AKO.BESKRIVELSE, "@s50", Rect{4267, 17, 1883, 0});
        d.field(AKO.BELOP, "@n-13.2", Rect{6125, 17, 900, 0}).right();

        // The report's own sum over AKO.BELOP; the footer does not use onAccountTotal.
        auto& all = report_.sum(AKO.BELOP);
        auto& f = report_.reportFooter(354);
        f.line(Rect{6000, 33, 1117, 0});
        f.label("Totalt for listen :", Rect{4708, 175, 0, 0}).bold();
        f.total(all, "@n-13.2", Rect{6125, 175, 900, 0}).bold().right();

        auto& pf = report_.pageFooter(Rect{417, 10896, 7240, 708});
        pf.label("Side :", Rect{2583, 267, 0, 0});
        pf.pageNumber(Rect{3308, 267, 600, 0});
    }

    OnAccountSelection selection_;
    rv::report::Report report_;
    rv::report::Band* detail_ = nullptr;
    std::string firm_, date_, choice_;
};

}  // namespace

// Works on a copy of the selection, so a later press of "Sk&riv" elsewhere cannot change a list
// being printed.
void AKONTOTRANS_RAPP() {
    OnAccountSelection s;
    {
        std::lock_guard<std::mutex> hold(selectionLock());
        s = onAccountSelection();
    }
    rvint::TableUse use{AKONTO, AkntoTyp, KUNKART, OPPDRAG};
    if (!use.ok()) return;
    LinesReport r(s);
    // Every line in record order, those of the selection taken; their type, assignment and customer
    // read with each. The percentage counts the lines read against the lines of the file.
    rv::storage::Table& t = AKONTO.table();
    if (t.set() != 0) {
        rvint::STANDARDWARNING(36);
        return;
    }
    t.readAhead(100);
    rv::report::RecordFeed feed;
    // Fills the AKO buffer that accept tests and print then uses for its lookups.
    feed.read = [&] { return t.next(); };
    feed.accept = [&] {
        switch (s.kind) {
            case 2: return static_cast<long>(AKO.KUNDE) == s.value;
            // Compared as decimals, the assignment number being a decimal field, while customer
            // and type compare as whole numbers.
            case 3: return Dec(AKO.OPPDRAG) == Dec(s.value);
            case 4: return static_cast<long>(AKO.TYPE) == s.value;
            default: return true;
        }
    };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "AKONTO"); };
    feed.print = [&] {
        // Each lookup clears the buffer, sets the key and reads; a failed read clears again. A
        // line whose assignment is not found thus prints a blank text rather than the one of the
        // line before.
        AkntoTyp.clearRecord();
        AKN.TYPENR = AKO.TYPE;
        if (AkntoTyp.get(AkntoTyp_Fields::Key_TypeNr) != 0) AkntoTyp.clearRecord();
        OPPDRAG.clearRecord();
        OPP.OPPDRAGNR = AKO.OPPDRAG;
        if (OPPDRAG.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) OPPDRAG.clearRecord();
        KUNKART.clearRecord();
        KUN.KUNDENUMMER = AKO.KUNDE;
        if (KUNKART.get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.clearRecord();
        r.report().print(r.detail());
    };
    rv::report::RunOptions options;
    options.caption = "Genererer rapport";
    options.perTick = 1000;
    options.total = [&]() -> int64_t { return t.records(); };
    // The callbacks refer to t, s and r in this function, so the run has to be over before it
    // returns.
    rv::report::runPreviewed(r.report(), feed, options);
}

}  // namespace rvfakt
