/*
 * Supplies what the time lists share: the test for a closed period and its message, the block of
 * totals, and the columns. For the totals, readNames() fills the two row names, declare() gives
 * the members to read-only controls, and compute() refills the members from the sums of a span. A
 * list calls compute() before it opens and again after a form may have changed lines.
 */
#include "time/list_common.h"

#include "core/assignments/rules/line_rules.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "time/entry_common.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using rv::Dec;
using rv::ui::Align;
namespace tl = rvtimelines;

bool periodClosed(long year, long period) {
    // The firm's year and period are taken from GLOP.F at each call, so the answer follows that
    // copy as it stands then.
    return tl::inClosedPeriod(year, period, {static_cast<long>(Dec(GLOP.F.AAR).toInt()), static_cast<long>(GLOP.F.PERIODE)});
}

void tellClosed() {
    rv::ui::beep();
    rv::ui::message(tl::kClosedText, "MELDING", rv::ui::Icon::Information);
}

void TimeTotals::readNames() {
    // The lookup uses Kun_oppslag and its buffer KUN1, not KUNKART, whose record belongs to the
    // row the list has joined.
    rvint::TableUse use{Kun_oppslag};
    Kun_oppslag.clearRecord();
    KUN1.KUNDENUMMER = tl::kMiscCustomer;
    NAME99999 = Kun_oppslag.get(KUNKART_Fields::KUNDENR_KEY) == 0 ? KUN1.KUNDENAVN.clip() : std::string();
    TXTFORDELING = rv::shownTerm(TIME.BEKUNDE);
    // A missing customer only leaves the name empty; the error is cleared so that it is not taken
    // for that of a later read.
    rv::clearError();
}

void TimeTotals::declare(rv::ui::Container& where) {
    rv::ui::Container& below = where.group("").sideBySide();
    below.entry(TOTSUMREG, "@N-10`2").setReadOnly();
    below.entry(TOTSUMJUST, "@N-10`2").setReadOnly();
    below.entry(TOTBELOP, "@n-15`2").setReadOnly();
    rv::ui::Sheet& sheet = where.sheet();
    rv::ui::Container& kinds = sheet.tab("Fordeling timer pr. type");
    // SUM shows TOTSUMREG, which compute() makes from customer and internal hours, not by adding
    // the seven rows above it.
    const std::pair<const char*, rv::Decimal<11, 2>*> rows[] = {{"Vanlig", &TOTTIMER}, {"Mertid", &TOTMER}, {"Overtid", &TOTOVER},
                                                                {"Avspas.", &TOTAVSP}, {"Ferie", &TOTFERIE}, {"Syk", &TOTSYK},
                                                                {"Syk m/ref.", &TOTREF}, {"SUM", &TOTSUMREG}};
    for (const auto& [label, value] : rows) kinds.field(label, *value, "@N-10`2").setReadOnly();
    rv::ui::Container& split = sheet.tab("Fordeling totalt pr. " + rv::shownTerm(TIME.BEKUNDE));
    split.prompt("Timer");
    split.prompt("Utjevn");
    split.prompt("SUM");
    // The label is unused inside, but creating it as an argument puts it in the tab before the
    // group with its three figures.
    auto row = [&](rv::ui::Control& label, rv::Decimal<11, 2>& a, rv::Decimal<11, 2>& b, rv::Decimal<11, 2>& c) {
        (void)label;
        rv::ui::Container& line = split.group("").sideBySide();
        line.entry(a, "@N-10`2").setReadOnly();
        line.entry(b, "@N-10`2").setReadOnly();
        line.entry(c, "@N-10`2").setReadOnly();
    };
    row(split.entry(TXTFORDELING, "@s40").setReadOnly(), TOTKUNREG, TOTKUNJUST, TOTKUNSUM);
    row(split.entry(NAME99999, "@s40").setReadOnly(), TOTINTREG, TOTINTJUST, TOTINTSUM);
    row(split.prompt("SUM"), TOTSUMREG, TOTSUMJUST, TOTSUMSUM);
}

int TimeTotals::compute(const tl::DaySpan& span) {
    tl::SpanSums s;
    const int rc = tl::spanSums(span, s);
    rv::Decimal<11, 2>* byCategory[] = {&TOTTIMER, &TOTMER, &TOTOVER, &TOTAVSP, &TOTFERIE, &TOTSYK, &TOTREF};
    // The order of byCategory must match the indexes of s.category, 0 to 6; a swap would show
    // hours under the wrong type.
    for (int i = 0; i < 7; ++i) *byCategory[i] = s.category[i];
    TOTKUNREG = s.customerHours;
    TOTKUNJUST = s.customerAdjustment;
    TOTINTREG = s.internalHours;
    TOTINTJUST = s.internalAdjustment;
    TOTBELOP = s.amount;
    // The derived sums from the stored ones.
    TOTKUNSUM = Dec(TOTKUNREG) + Dec(TOTKUNJUST);
    TOTINTSUM = Dec(TOTINTREG) + Dec(TOTINTJUST);
    TOTSUMREG = Dec(TOTKUNREG) + Dec(TOTINTREG);
    TOTSUMJUST = Dec(TOTKUNJUST) + Dec(TOTINTJUST);
    // Comes last because it adds two sums made above. With customer hours 30.00 and adjustment
    // -2.50, internal 7.50 and 0.50, the row sums are 27.50 and 8.00, the column sums 37.50 and
    // -2.00, and the total 35.50.
    TOTSUMSUM = Dec(TOTKUNSUM) + Dec(TOTINTSUM);
    return rc;
}

// KUN:KUNDESORT and UTJ:ANTALL are not fields of the time line, so a list with these columns must
// join KUNKART and Utjevn, as periodListDecl does. dayList changes only the picture of the rate.
std::vector<rvforms::BrowseColumn> timeColumns(bool dayList) {
    const std::string customer = rv::shownTerm(TIME.BEKUNDE), assignment = rv::shownTerm(TIME.BEOPPDRAG);
    return {{"TRA:TRADATO", "Dato", "@d17"},
            {"TRA:TRAKUNDE", customer + "nr", "@N_6.0", 0, Align::Right},
            {"KUN:KUNDESORT", customer, "@s10"},
            {"TRA:TRAOPPDRAG", assignment + "nr", "@N_10.0", 0, Align::Right},
            {"TRA:TRAARBART", "Aktivitet", "@N_6.0", 0, Align::Right},
            {"TRA:TRAKAT", "Type", "@s1"},
            {"TRA:TRATIMER", "Timer", "@N-10`2", 0, Align::Right},
            {"UTJ:ANTALL", "Utjevn", "@N-10`2", 0, Align::Right},
            {"TRA:TRASATS", "Sats", dayList ? "@N-10`2" : "@n8`2", 0, Align::Right},
            {"TRA:TRABELOP", "Beløp", "@n-15`2", 0, Align::Right},
            {"TRA:TRATXT", "Tekst", "@s15"}};
}

}  // namespace rvtime
