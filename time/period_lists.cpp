// "Timer pr periode" and "Utlegg pr periode": one family of lists of one employee's time or
// expense lines in one year and period, each on a thread of its own. The year, period and
// employee are the list's own from its start: its condition binds them, its rows write them back
// into the program's values when highlighted, and the forms it opens default to them.

#include <memory>
#include <string>

#include "core/assignments/rules/line_store.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"
#include "time/entry.h"
#include "time/entry_common.h"
#include "time/list_common.h"
#include "time/period_lists.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Align;
namespace tl = rvtimelines;

const BrowseDecl& periodListDecl(bool expenses) {
    static const BrowseDecl time = [] {
        BrowseDecl b(TRAKART, "TBLTIMERPERIODE", "Timer pr periode");
        BrowseTab tab{"", "TRA:DATO_KEY", Locator::None, Stops::Number};
        tab.locatorField = "TRA:TRADATO";
        b.tabs = {tab};
        b.joins = {{KUNKART, "KUN:KUNDENR_KEY", {{0, "TRA:TRAKUNDE"}}, false},
                   {TRANTEXT, "TTX:TRAID_KEY", {{0, "TRA:ID"}}, false},
                   {Utjevn, "UTJ:Key_Ref", {{0, "TRA:ID"}}, false}};
        b.columns = timeColumns(false);
        b.where = tl::spanCondition();
        b.noSelect = true;
        return b;
    }();
    static const BrowseDecl expense = [] {
        BrowseDecl b(TRAKART, "TBLUTLEGGPERIODE", "Utlegg pr periode");
        BrowseTab tab{"", "TRA:KAT_KEY", Locator::None, Stops::Number};
        tab.locatorField = "TRA:TRADATO";
        b.tabs = {tab};
        b.joins = {{KUNKART, "KUN:KUNDENR_KEY", {{0, "TRA:TRAKUNDE"}}, false}, {TRANTEXT, "TTX:TRAID_KEY", {{0, "TRA:ID"}}, false}};
        b.columns = {{"TRA:TRADATO", "Dato", "@d17"},
                     {"TRA:TRAKUNDE", "Kundenr", "@N_6.0", 0, Align::Right},
                     {"KUN:KUNDESORT", "Kundenavn", "@s10"},
                     {"TRA:TRAOPPDRAG", "Oppdrag", "@N_10.0", 0, Align::Right},
                     {"TRA:TRAARBART", "Utleggsakt.", "@N_6.0", 0, Align::Right},
                     {"TRA:TRATIMER", "Antall", "@n10.2", 0, Align::Right},
                     {"TRA:TRASATS", "Sats", "@n10.2", 0, Align::Right},
                     {"TRA:TRABELOP", "Beløp", "@n-15.2", 0, Align::Right},
                     {"TRA:TRATXT", "Tekst", "@s15"}};
        b.where = tl::spanCondition();
        b.noSelect = true;
        return b;
    }();
    return expenses ? expense : time;
}

namespace {

class PeriodList {
public:
    explicit PeriodList(bool expenses) : expenses_(expenses) {}
    void run();

private:
    const bool expenses_;
    tl::DaySpan span;
    int heldMode = 0;
    TimeTotals totals;
    rv::Decimal<13, 2> TOTANTALL, TOTBELOP;
    rv::String<40> ANSATT;
    rv::ui::Control* print = nullptr;

    void compute();
    void callForm();
    void printLines();
};

void PeriodList::compute() {
    int rc = 0;
    if (expenses_) {
        tl::SpanSums s;
        rc = tl::spanSums(span, s);
        TOTANTALL = s.hours();
        TOTBELOP = s.amount;
    } else {
        rc = totals.compute(span);
    }
    if (rc != 0) rvint::STANDARDWARNING(35, "TRAKART");
    rv::clearError();
}

// The form on the highlighted row (read again by the list), or on a new line of the list's year,
// period and employee; a closed period opens nothing.
void PeriodList::callForm() {
    const int request = GlobalRequest;
    if (periodClosed(span.year, span.period)) {
        GlobalRequest = 0;
        GlobalResponse = 2;
        if (request != 2) tellClosed();
        return;
    }
    TIME.Aar = static_cast<int16_t>(span.year);
    TIME.Periode = static_cast<uint8_t>(span.period);
    TIME.GLO_Ansatt = span.employee;
    if (expenses_) {
        UTLEGGSREGISTRERING();
    } else {
        TIME.GLO_Visning = "M";
        TIME.GLO_Modus = static_cast<uint8_t>(heldMode);
        TIMEREGISTRERING();
    }
    compute();
}

void PeriodList::printLines() {
    if (TRA.TRAAAR == 0) return;  // an empty list prints nothing
    const rv::Procedure report = rvint::procedureOrTell(expenses_ ? "RAPUTLEGGPERIODE" : "RAPTIMERPERIODE");
    if (report) report();
}

void PeriodList::run() {
    const rvint::TableUse use{ANSKART, KUNKART, Kun_oppslag, TRAKART, TRANTEXT, Utjevn, TRA_Oppslag};
    if (!use.ok()) return;
    span = {static_cast<long>(TIME.Aar), static_cast<long>(TIME.Periode), static_cast<long>(TIME.GLO_Ansatt), 0, expenses_};
    if (!expenses_) {
        heldMode = TIME.GLO_Modus;
        TIME.GLO_Modus = 0;
        totals.readNames();
    }
    ANSKART.clearRecord();
    ANS.ANSATTNR = span.employee;
    ANSATT = ANSKART.get(ANSKART_Fields::ANSATT_KEY) == 0 ? ANS.ANSATTNAVN.clip() : std::string();
    rv::clearError();
    compute();

    // The headings name the terms of the firm record the start read, not those the declaration was
    // made with at registration.
    BrowseDecl b = periodListDecl(expenses_);
    if (expenses_) {
        b.columns[1].heading = rv::shownTerm(TIME.BEKUNDE) + "nr";
        b.columns[2].heading = rv::shownTerm(TIME.BEKUNDE);
        b.columns[3].heading = rv::shownTerm(TIME.BEOPPDRAG) + "nr";
    } else {
        b.columns = timeColumns(false);
    }
    b.whereParams = [this] { return tl::spanConditionValues(span); };
    b.lockedNow = [this] { return periodClosed(span.year, span.period); };
    b.primeNew = [this] {
        TRA.TRAAAR = span.year;
        TRA.TRAPERIODE = static_cast<int16_t>(span.period);
        if (expenses_) TRA.TRAKAT = "K";
        TRA.TRAANSATTNR = span.employee;
    };
    b.form = [this] { callForm(); };
    // A highlighted row hands its year, period and employee to what is opened from it.
    b.rowShown = [this](int rows) {
        if (rows == 0) return;
        TIME.Aar = static_cast<int16_t>(span.year);
        TIME.Periode = static_cast<uint8_t>(span.period);
        TIME.GLO_Ansatt = span.employee;
    };
    b.declare = [this](rv::ui::Container& where) {
        rv::ui::Container& head = where.group("").sideBySide();
        head.field("År", span.year, "@n_4").setReadOnly();
        head.field("Periode", span.period, "@n_2").setReadOnly();
        head.field("Person", span.employee, "@n_4").setReadOnly();
        head.entry(ANSATT, "@s30").setReadOnly();
        where.textBox(TTX.TEKST).setReadOnly();
        if (expenses_) {
            rv::ui::Container& sums = where.group("").sideBySide();
            sums.entry(TOTANTALL, "@n-13.2").setReadOnly();
            sums.entry(TOTBELOP, "@n-14.2").setReadOnly();
        } else {
            totals.declare(where);
        }
        print = &where.button("S&kriv");
        print->setTip(expenses_ ? "Skriver ut en oversikt over utlegg for perioden" : "Skriver en oversikt over timetransene");
    };
    b.event = [this](const rv::ui::Event& e) {
        if (e.accepted(*print)) printLines();
        return false;
    };
    runBrowse(b);
}

}  // namespace

void TBLTIMERPERIODE() { PeriodList(false).run(); }
void TBLUTLEGGPERIODE() { PeriodList(true).run(); }

}  // namespace rvtime
