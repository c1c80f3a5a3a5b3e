// The window of everything registered against one assignment: its time and expense lines (with
// the four filters of "Vis" and "Type", the row rule of a level-1 user and the totals of every line
// admitted), the special rates of employees on it and the activities allowed on it.

#include <memory>
#include <string>
#include <vector>

#include "core/assignments/assignments.h"
#include "core/assignments/declarations.h"
#include "core/assignments/lines.h"
#include "core/assignments/rules/line_rules.h"
#include "core/assignments/rules/line_store.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Align;
using rv::ui::Container;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;
namespace tl = rvtimelines;

namespace {

constexpr int kPassiveColor = 0xFF0000;  // red


// A list of the window: a range over the assignment of its key's first field, no Velg, no
// locator, the fixed thumb.
BrowseDecl windowList(rv::storage::TableRef table, const char* name, const char* key, const char* range) {
    BrowseDecl b(table, name, "Timer/Utlegg");
    BrowseTab tab{"", key, Locator::None, Stops::Fixed};
    tab.rangeField = range;
    b.tabs = {tab};
    b.noSelect = true;
    return b;
}

}  // namespace

const BrowseDecl& lineList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = windowList(TRAKART, "TBLOPPDRAG_TIMER", "TRA:KEY_L14", "TRA:TRAOPPDRAG");
        b.joins = {{TRANTEXT, "TTX:TRAID_KEY", {{0, "TRA:ID"}}, false}, {Utjevn, "UTJ:Key_Ref", {{0, "TRA:ID"}}, false}};
        b.columns = {{"TRA:TRAAAR", "År", "@n_4.0", 18, Align::Right},
                     {"TRA:TRAPERIODE", "Periode", "@n_2.0", 27, Align::Right},
                     {"TRA:TRADATO", "Dato", "@d6", 45},
                     {"TRA:TRAANSATTNR", "Person", "@n_4.0", 26, Align::Right},
                     {"TRA:TRAARBART", "Aktivitet", "@n_4.0", 29, Align::Right},
                     {"TRA:TRATIMER", "Antall", "@n_9.2", 38, Align::Right},
                     {"UTJ:ANTALL", "Utjevn.", "@n-_9.2", 36, Align::Right},
                     {"TRA:TRASATS", "Sats", "@n_9.2", 38, Align::Right},
                     {"TRA:TRABELOP", "Beløp", "@n_10.2", 42, Align::Right},
                     {"TRA:TRATXT", "Tekst", "@s15", 62},
                     {"TRA:TRAFANR", "Fakturanr", "@N_6.0B", 24, Align::Right}};
        b.where = tl::lineCondition();
        // The frame's record toolbar works the line list.
        b.toolbar.inForm = true;
        b.toolbar.select = false;
        return b;
    }();
    return d;
}

const BrowseDecl& rateList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = windowList(OAMATRIS, "TBLOPPDRAG_TIMER rates", "OAM:KEY_OPPDRAG", "OAM:OPPDRAG");
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "OAM:ANSATT"}}, false}};
        b.columns = {{"OAM:ANSATT", "Person", "@N_4.0", 21, Align::Right},
                     {"ANS:ANSATTNAVN", "", "@s30", 120},
                     {"OAM:SATS", "Sats", "@n_10`2", 40, Align::Right}};
        b.readWhenShown = true;
        return b;
    }();
    return d;
}

const BrowseDecl& allowedActivityList() {
    static const BrowseDecl d = [] {
        BrowseDecl b = windowList(OPPART, "TBLOPPDRAG_TIMER activities", "OAR:OPPDRAG_IDKey", "OAR:OPPDRAG");
        b.joins = {{ARTKART, "ART:ARTNR_KEY", {{0, "OAR:ART"}}, false}, {BRUDDTXT, "BRU:BRUDD_KEY", {{0, "ART:ARTBRUDD"}}, false}};
        BrowseColumn type{"", "Type", "@s10", 40};
        type.value = [] { return ART.ARTSTYPE.clip() == "T" ? std::string("Time") : std::string("Utlegg"); };
        b.columns = {{"OAR:ART", "Akt.nr", "@N_4.0", 25, Align::Right},
                     {"ART:ARTSBESKRIV", "Akt.beskrivelse", "@s30", 122},
                     {"BRU:BRNR", "Akt.område nr.", "@n3", 51, Align::Right},
                     {"BRU:BRUTEKST", "Akt.område", "@s30", 123},
                     type};
        b.rowStyle = [](rv::ui::ListRow& row) {
            if (ART.ARTPASSIV != 0) row.colourCells(kPassiveColor, {0});
        };
        b.readWhenShown = true;
        return b;
    }();
    return d;
}

bool assignmentOpen(const std::string& status) {
    const char* said = status == "P" ? " er satt passiv." : status == "F" ? " er arkivert." : nullptr;
    if (!said) return true;
    rv::ui::message(rv::shownTerm(GLO.Beoppdrag) + said, "Melding", rv::ui::Icon::Exclamation);
    return false;
}

namespace {

class LineWindow {
public:
    explicit LineWindow(const LineContext& c)
        : ctx(c), w("Timer/Utlegg"), lineDecl(lineList()), rateDecl(rateList()), activityDecl(allowedActivityList()) {}
    void run();

private:
    const LineContext ctx;
    rv::ui::Window w;
    bool responsible = false;  // the assignment's responsible: everything
    bool ownOnly = false;      // a level-1 user who is not: only the own lines
    std::string TRA_TYPE = "T", TIMEFILTER = "A";
    Dec TOTTIMER, TOTBEL;
    bool formCalled = false;   // a list's button called its form: the totals are computed again

    // The lists keep their declarations by reference: they live as long as the window.
    BrowseDecl lineDecl, rateDecl, activityDecl;
    std::unique_ptr<BrowseList> lines, rates, activities;
    rv::ui::Option *show = nullptr, *type = nullptr;
    Control *invoices = nullptr, *print = nullptr;
    rv::ui::Sheet* sheet = nullptr;

    tl::LineFilter filter() const { return {TRA_TYPE == "K", TIMEFILTER == "F", ownOnly ? static_cast<long>(GLO.LogAns) : 0}; }
    void caption();
    void declare();
    void refresh(bool force);
    void totals();
    void lineButton();
    void childButton(bool rate);
    void showInvoices();
    void printLines();
};

// "Timer/Utlegg " with the assignment's customer and text, read through the second views of the
// customers and assignments.
void LineWindow::caption() {
    rvint::TableUse use{Oppdrag_Vis, Kun_oppslag};
    Oppdrag_Vis.clearRecord();
    OPP1.OPPDRAGNR = ctx.assignment;
    if (Oppdrag_Vis.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) Oppdrag_Vis.clearRecord();
    Kun_oppslag.clearRecord();
    KUN1.KUNDENUMMER = OPP1.OPPDRKND;
    if (Kun_oppslag.get(KUNKART_Fields::KUNDENR_KEY) != 0) Kun_oppslag.clearRecord();
    rv::clearError();
    w.setTitle("Timer/Utlegg " + KUN1.KUNDENAVN.clip() + " / " + OPP1.OPPDRAGTXT.clip());
}

void LineWindow::declare() {
    const std::string number = ctx.assignment.toString();
    auto range = [number] { return number; };
    w.mdiChild();
    Container& strip = w.group("").sideBySide();
    invoices = &strip.button("");
    static_cast<rv::ui::Button*>(invoices)->setIcon("~faktura.ico");
    invoices->setTip("Vis fakturaer");
    sheet = &w.sheet();

    // The lines: the list, its filters and totals, the selected line's long text.
    Container& lineTab = sheet->tab("Timer/Utlegg");
    BrowseDecl& l = lineDecl;
    l.tabs[0].rangeValue = range;
    l.whereParams = [this] { return tl::lineConditionValues(filter()); };
    l.form = [this] { lineButton(); };
    lines = std::make_unique<BrowseList>(l, w, lineTab);
    print = &lineTab.button("Sk&riv ut");
    Container& below = lineTab.group("").sideBySide();
    show = &below.option("Vis", TIMEFILTER);
    show->choice("Alle", "A");
    show->choice("Ikke fakturerte", "F");
    // An assignment never invoiced shows all its lines.
    if (ctx.lastInvoiced == 0) show->hide();
    type = &below.option("Type", TRA_TYPE);
    type->choice("Timer", "T");
    type->choice("Utlegg", "K");
    below.entry(TOTTIMER, "@n10`2").setReadOnly();
    below.entry(TOTBEL, "@n13`2").setReadOnly();
    lineTab.textBox(TTX.TEKST).setReadOnly();

    // The rates and the allowed activities: only the responsible changes them; a level-1 user who
    // is not the responsible does not see them.
    auto childTab = [&](const char* caption, BrowseDecl& decl, bool rate) -> Container& {
        Container& tab = sheet->tab(caption);
        decl.tabs[0].rangeValue = range;
        decl.locked = !responsible;
        decl.form = [this, rate] { childButton(rate); };
        (rate ? rates : activities) = std::make_unique<BrowseList>(decl, w, tab);
        return tab;
    };
    Container& rateTab = childTab("Timesatser", rateDecl, true);
    Container& activityTab = childTab("Aktiviteter", activityDecl, false);
    if (ownOnly) {
        rateTab.disable();
        activityTab.disable();
    }
}

void LineWindow::refresh(bool force) {
    lines->refresh(force);
    rates->refresh(force);
    activities->refresh(force);
}

// Every line the list admits, not only the page: its hours and amounts (the adjustments not added).
void LineWindow::totals() {
    tl::LineTotals t;
    if (tl::lineTotals(ctx.assignment, filter(), t) != 0) {
        rvint::STANDARDWARNING(35, "TRAKART");
        w.close();
    }
    TOTTIMER = t.hours;
    TOTBEL = t.amount;
    rv::clearError();
    w.display();
}

// Ny, Åpne and Slett of the lines: the assignment's status first; an opened line that is
// transferred or invoiced is warned about (the form decides whether it can be saved), one to delete
// is refused.
void LineWindow::lineButton() {
    formCalled = true;
    const int request = GlobalRequest;
    auto cancelled = [] {
        GlobalRequest = 0;
        GlobalResponse = 2;
    };
    if (!assignmentOpen(ctx.status)) return cancelled();
    const bool moved = tl::transferred(TRA.TRAOVERDATO), billed = tl::invoiced(TRA.TRAFANR);
    auto warn = [](tl::Refusal r) { rv::ui::message(tl::refusalText(r), "ADVARSEL", rv::ui::Icon::Exclamation); };
    if (request == 2) {
        if (moved) warn(tl::Refusal::Transferred);
        if (billed) warn(tl::Refusal::Invoiced);
    } else if (request == 3 && (moved || billed)) {
        warn(moved ? tl::Refusal::Transferred : tl::Refusal::Invoiced);
        return cancelled();
    }
    LineContext c = ctx;
    c.kind = TRA_TYPE == "K" ? 'K' : 'T';
    rvframe::GLO_Oppdrag = ctx.assignment;  // for what the form calls by name
    rvframe::TRA_TYPE = TRA_TYPE;
    lineForm(c);
}

void LineWindow::childButton(bool rate) {
    if (!assignmentOpen(ctx.status)) {
        GlobalRequest = 0;
        GlobalResponse = 2;
        return;
    }
    rvframe::GLO_Oppdrag = ctx.assignment;
    rate ? rateForm(ctx.assignment) : allowedActivityForm(ctx.assignment);
}

void LineWindow::showInvoices() {
    GLO.TMP_ID_1 = ctx.assignment;
    rvint::callByName("TBL_HIS_OVERSIKT");
}

void LineWindow::printLines() {
    GLO.TMP_S2 = TRA_TYPE;
    rvframe::TMP_S1 = TIMEFILTER;
    rvframe::GLO_Oppdrag = ctx.assignment;
    rvint::callByName("RAPTIMEOPPDRAGWIN");
}

void LineWindow::run() {
    const rvint::TableUse use{ANSKART, ARTKART, BRUDDTXT, Kun_oppslag, OAMATRIS, OPPART, OPPDRAG, Oppdrag_Vis, TRAKART, TRANTEXT, Utjevn};
    if (!use.ok()) return;
    responsible = static_cast<long>(GLO.LogAns) == ctx.responsible;
    ownOnly = rvframe::LOGNIVA == 1 && !responsible;
    caption();
    declare();
    w.open();
    for (const Event& e : w.events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow:
                refresh(false);
                totals();
                w.select(lines->list());
                break;
            case EventKind::GainFocus:
            case EventKind::Sized:
                refresh(true);
                totals();
                break;
            default: {
                if (e.accepted(*show) || e.accepted(*type)) {
                    // The list is read again around the selected line with the new filter.
                    lines->refresh(true);
                    totals();
                    break;
                }
                if (e.kind() == EventKind::Accepted && e.control() == invoices) {
                    showInvoices();
                    refresh(false);
                    break;
                }
                if (e.kind() == EventKind::Accepted && e.control() == print) {
                    printLines();
                    refresh(false);
                    break;
                }
                if (e.kind() == EventKind::NewSelection && e.control() == sheet) {
                    refresh(false);
                    break;
                }
                formCalled = false;
                if (lines->handle(e) || rates->handle(e) || activities->handle(e)) {
                    if (formCalled) totals();
                    w.display();
                }
                break;
            }
        }
    }
}

}  // namespace

void lineWindow(const LineContext& c) {
    LineWindow window(c);
    window.run();
}

void TBLOPPDRAG_TIMER() { lineWindow(handedOverContext()); }

LineContext handedOverContext() {
    LineContext c;
    c.assignment = rvframe::GLO_Oppdrag;
    c.customer = rvframe::GLO_Kunde;
    c.defaultActivity = rvframe::GLO_OppArtNr;
    c.responsible = rvframe::GLO_OppAnsvar;
    c.lastInvoiced = rvframe::GLO_OppFDato;
    c.status = rvframe::GLO_OppStatus.clip();
    c.kind = rvframe::TRA_TYPE.clip() == "K" ? 'K' : 'T';
    c.second = OPP.OPPSAKBEH;
    c.customerResponsible = KUN.KUNANSVAR;
    c.customerAccountant = KUN.KUNREGNSKAPF;
    return c;
}

void handOverContext(const Dec& number, long customer) {
    rvframe::GLO_Oppdrag = number;
    rvframe::GLO_Kunde = customer;
    rvframe::GLO_OppArtNr = OPP.OPPARTNR;
    rvframe::GLO_OppAnsvar = OPP.OPPANSVAR;
    rvframe::GLO_OppFDato = OPP.OPPFDATO;
    rvframe::GLO_OppStatus = OPP.OPPSTATUS;
}

}  // namespace rvassignments
