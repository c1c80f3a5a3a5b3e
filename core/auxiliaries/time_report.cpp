// "Timer" / "Utlegg": the time or expense transactions of one assignment over a range of periods,
// newest first, with the totals of what was printed. The dialog "Skriv" copies its caller's
// hand-over as it opens and keeps its settings itself, so two dialogs on two threads each print
// their own.

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/frame/session.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rv::report;

namespace {

constexpr int kLightGrey = 0xC0C0C0;
const char* const kAmount = "@N-10`2B";  // two decimals, a decimal comma, blank for 0

// One report's settings, passed as a const reference into timeReport so that a run reads no dialog
// or global for them. The defaults print rate, amount and extra text and leave the adjusted hours
// out. A period and year of 0 mean that end of the range is open.
struct TimeChoice {
    // The caller's hand-over.
    rv::Dec assignment;
    bool expenses = false, notInvoiced = false;
    // The dialog's settings.
    int visSats = 1, kalkSats = 0, visBelop = 1, visXtext = 1, useUtj = 0, useUtjCol = 0;
    int fPeriode = 0, fAar = 0, tPeriode = 0, tAar = 0;
};

// Tests the transaction now in the TRA buffer, so the row must be read first. The year is compared
// before the period, and both limits are inclusive. From 11 / 2023, a row of 2 / 2024 passes
// because its year is higher, while 10 / 2023 fails on the period.
bool inRange(const TimeChoice& c) {
    const long year = TRA.TRAAAR, period = TRA.TRAPERIODE;
    if (c.fAar != 0 || c.fPeriode != 0) {
        if (year < c.fAar || (year == c.fAar && period < c.fPeriode)) return false;
    }
    if (c.tAar != 0 || c.tPeriode != 0) {
        if (year > c.tAar || (year == c.tAar && period > c.tPeriode)) return false;
    }
    return true;
}

void timeReport(const TimeChoice& c) {
    // Set before the tables are opened, so the early return below already answers cancelled.
    GlobalResponse = 2;
    rvint::TableUse use{TRAKART, Utjevn, TRANTEXT, ARTKART, ANSKART, Oppdrag_Vis, Kun_oppslag};
    if (!use.ok()) return;
    const std::string title = c.expenses ? "Utlegg" : "Timer";
    const std::string fromText = c.fPeriode != 0 ? "Fra periode " + std::to_string(c.fPeriode) + " / " + std::to_string(c.fAar) : "";
    const std::string toText = c.tPeriode != 0 ? "Til periode " + std::to_string(c.tPeriode) + " / " + std::to_string(c.tAar) : "";
    Oppdrag_Vis.table().clearRecord();
    OPP1.OPPDRAGNR = c.assignment;
    rvforms::readOrClear(Oppdrag_Vis, Oppdrag_Vis_Record::OPPDRAG_KEY);
    Kun_oppslag.table().clearRecord();
    // The customer number comes from the assignment just read, so the two lookups cannot change
    // places.
    KUN1.KUNDENUMMER = OPP1.OPPDRKND;
    rvforms::readOrClear(Kun_oppslag, Kun_oppslag_Record::KUNDENR_KEY);
    const std::string customerTerm = rvint::termOf(rvint::AccessOwner::Customer);
    const std::string assignmentTerm = rvint::termOf(rvint::AccessOwner::Assignment);

    // The values as printed; the transaction itself is never changed.
    rv::Decimal<11, 2> hours, adjustment, rate, amount;
    // The detail band and the totals are bound to these variables, not to the table. feed.print
    // must therefore fill them for a transaction before it calls r.print.
    rv::String<15> person;
    rv::String<30> activity;
    // Both flags count, because the dialog merely hides the second box when the first is cleared,
    // and c.useUtjCol may still be 1.
    const bool ownColumn = c.useUtj == 1 && c.useUtjCol == 1;

    Report r(kA4);
    r.title(title);
    r.font({"Arial", 8}).area({240, 1448, 7573, 9344});
    Band& head = r.pageHeader({240, 438, 7573, 1000});
    head.computed([&] { return title; }, {83, 52, 0, 0}).size(14).bold();
    head.computed([&] { return customerTerm; }, {83, 302, 0, 0}).bold();
    head.field(KUN1.KUNDENUMMER, "@n_8", {1167, 313, 0, 0});
    head.field(KUN1.KUNDENAVN, "@s40", {1771, 313, 0, 0});
    head.computed([&] { return assignmentTerm; }, {83, 510, 0, 0}).bold();
    head.field(OPP1.OPPDRAGNR, "@n_10", {833, 521, 0, 0});
    head.field(OPP1.OPPDRAGTXT, "@s40", {1771, 521, 0, 0});
    head.computed([&] { return fromText; }, {5729, 313, 0, 0});
    head.computed([&] { return toText; }, {5729, 469, 0, 0});
    head.box({0, 729, 7573, 229}).fill(kLightGrey);
    head.label("Dato", {52, 760, 0, 0});
    head.label("Person", {688, 760, 0, 0});
    head.label("Aktivitet", {1677, 760, 0, 0});
    head.label("Tekst", {3292, 760, 0, 0});
    head.label("Antall", {4531, 760, 0, 0});
    head.label("Utj.", {5313, 760, 0, 0}).hide(!ownColumn);
    head.label("Sats", {5885, 760, 0, 0}).hide(c.visSats != 1);
    head.label("Beløp", {6667, 760, 0, 0}).hide(c.visBelop != 1);
    head.label("Fakt.nr", {7135, 760, 0, 0});

    Band& detail = r.detail(250);
    detail.field(TRA.TRADATO, "@d17", {0, 0, 0, 0});
    detail.field(person, "@s15", {677, 0, 0, 0});
    detail.field(activity, "@s30", {1667, 0, 0, 0});
    detail.field(TRA.TRATXT, "@s15", {3281, 0, 0, 0});
    detail.field(hours, kAmount, {4219, 0, 700, 0}).right();
    detail.field(adjustment, kAmount, {4948, 0, 600, 0}).right();
    detail.field(rate, kAmount, {5573, 0, 600, 0}).right();
    detail.field(amount, kAmount, {6146, 0, 850, 0}).right();
    detail.field(TRA.TRAFANR, "@n_8B", {7083, 0, 0, 0});
    const bool longText = c.visXtext == 1;
    detail.computed([longText] { return longText ? TTX.TEKST.clip() : std::string(); }, {677, 208, 3542, 1042}).multiline();

    // The sums add the variables as printed. Hours adjusted in place are totalled adjusted, and
    // amounts switched off are added as 0, which the picture shows as blank.
    Total& sumHours = r.sum(hours);
    Total& sumAdjustment = r.sum(adjustment);
    Total& sumAmount = r.sum(amount);
    // The key is the same empty text for every row, so the whole report is one group and its
    // footer carries the grand total.
    Group& all = r.group([] { return std::string(); });
    Band& foot = all.footer(300);
    foot.line({0, 20, 7573, 0});
    foot.label("Totalt:", {3750, 60, 0, 0}).bold();
    foot.total(sumHours, kAmount, {4167, 60, 752, 0}).right().bold();
    foot.total(sumAdjustment, kAmount, {4875, 60, 673, 0}).right().bold();
    foot.total(sumAmount, kAmount, {6021, 60, 975, 0}).right().bold();
    foot.line({0, 260, 7573, 0});
    // Read once, so that a run passing midnight still has one date on its pages.
    const int32_t today = rv::today();
    Band& page = r.pageFooter({240, 10813, 7573, 250});
    page.computedNumber([today] { return rv::Dec(today); }, "@d17", {6042, 156, 0, 0});
    page.label("Side", {6823, 156, 0, 0});
    page.pageNumber({7135, 156, 400, 0}, "@n3");

    rv::storage::View view(TRAKART.table());
    view.order(TRAKART_Fields::KEY_L14);
    // The view limits the rows to the assignment; kind, invoicing and period are left to
    // feed.accept.
    view.where("\"TRAOPPDRAG\" = ?", {c.assignment.toInt()});
    if (view.set() != 0) rvint::STANDARDWARNING(36);

    RecordFeed feed;
    feed.read = [&] { return view.next(); };
    feed.accept = [&] {
        // Category K is an expense and every other category counts as time, so a row belongs to
        // exactly one of the two reports.
        if ((TRA.TRAKAT == "K") != c.expenses) return false;
        // Not invoiced means no invoice number and an amount other than 0; rows without an amount
        // are dropped too.
        if (c.notInvoiced && (TRA.TRAFANR != 0 || rv::Dec(TRA.TRABELOP).isZero())) return false;
        return inRange(c);
    };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "TRAKART"); };
    feed.print = [&] {
        // The related records are looked up again per transaction, each from a cleared buffer with
        // just its key set, so nothing of the previous row's text, activity or person stays
        // behind.
        TRANTEXT.table().clearRecord();
        TTX.TRAID = TRA.ID;
        rvforms::readOrClear(TRANTEXT, TRANTEXT_Fields::TRAID_KEY);
        ARTKART.table().clearRecord();
        ART.ARTSNR = static_cast<int32_t>(TRA.TRAARBART);
        rvforms::readOrClear(ARTKART, ARTKART_Fields::ARTNR_KEY);
        activity = ART.ARTSBESKRIV;
        ANSKART.table().clearRecord();
        ANS.ANSATTNR = TRA.TRAANSATTNR;
        rvforms::readOrClear(ANSKART, ANSKART_Fields::ANSATT_KEY);
        person = ANS.ANSKORTNVN;
        rv::Dec used = rv::Dec(TRA.TRATIMER);
        hours = used;
        adjustment = 0;
        // With 7.5 hours and a change of -1.5, used becomes 6. In its own column the change prints
        // as -1.5 beside 7.5 hours; otherwise the hours print as 6. A missing adjustment counts as
        // 0. The result stops at 0, so 2 hours with -3 give 0, though the separate column still
        // shows -3.
        if (c.useUtj == 1) {
            Utjevn.table().clearRecord();
            UTJ.TRAREF = TRA.ID;
            const rv::Dec change = Utjevn.table().get(Utjevn_Fields::Key_Ref) == 0 ? rv::Dec(UTJ.ANTALL) : rv::Dec(0);
            rv::Dec adjusted = used + change;
            if (adjusted <= rv::Dec(0)) adjusted = rv::Dec(0);
            used = adjusted;
            if (c.useUtjCol == 1) adjustment = change;
            else hours = adjusted;
        }
        // The stored rate stands unless it is to be calculated. Then it is the amount over the
        // hours after adjustment: 1000 over 6 gives 166.67, and 0 hours give 0 instead of a
        // division by zero.
        rate = rv::Dec(TRA.TRASATS);
        // Rounded half away from zero to the rate's two decimals, as every store of a decimal is.
        if (c.kalkSats == 1) rate = used.isZero() ? rv::Dec(0) : rv::Dec(TRA.TRABELOP) / used;
        // Comes after the calculation so that it overrides both kinds of rate; the 0 prints as
        // blank.
        if (c.visSats != 1) rate = 0;
        amount = c.visBelop == 1 ? rv::Dec(TRA.TRABELOP) : rv::Dec(0);
        r.print(detail);
    };
    RunOptions options;
    options.estimate = 200;
    options.perTick = 25;
    // The caller gets 1 when the run was printed, and 2 when the preview ended without printing.
    GlobalResponse = runPreviewed(r, feed, options).printed ? 1 : 2;
    view.close();
}

// Reads the globals once into a value of its own. The range ends at the current month with its
// start open: in March 2024 it takes everything up to and including 3 / 2024.
TimeChoice handOver() {
    TimeChoice c;
    c.assignment = rv::Dec(rvframe::GLO_Oppdrag);
    c.expenses = GLO.TMP_S2.clip() == "K";
    c.notInvoiced = rvframe::GLO_Valg == "F";
    const int32_t today = rv::today();
    c.tPeriode = rv::monthOf(today);
    c.tAar = rv::yearOf(today);
    return c;
}

}  // namespace

// Prints without a dialog, on the hand-over and the default settings.
void RAPTIMEOPPDRAG() { timeReport(handOver()); }

void RAPTIMEOPPDRAGWIN() {
    TimeChoice c = handOver();
    long responsible = 0;
    // openOrTell is asked only when a responsible was read for the assignment; if it refuses, the
    // dialog does not open.
    if (rvint::storedResponsible(rvint::AccessOwner::Assignment, c.assignment, responsible) &&
        !rvint::openOrTell(rvint::AccessOwner::Assignment, c.assignment, responsible))
        return;
    rv::ui::Window w("Skriv");
    // The boxes and fields work directly on c, so inRange and timeReport see the user's settings
    // without any copying at OK.
    auto& visSats = w.check("Vis sats", c.visSats).values("1", "0");
    auto& kalkSats = w.check("Beregn sats", c.kalkSats).values("1", "0");
    w.check("Vis beløp", c.visBelop).values("1", "0");
    w.check("Vis ekstra tekst", c.visXtext).values("1", "0");
    auto& useUtj = w.check("Bruk utjevnet antall", c.useUtj).values("1", "0");
    auto& ownColumn = w.check("Egen kolonne", c.useUtjCol).values("1", "0");
    auto& from = w.group("Fra");
    from.field("Periode:", c.fPeriode, "@n_2B");
    from.field("År:", c.fAar, "@n_4B");
    auto& to = w.group("Til");
    to.field("Periode:", c.tPeriode, "@n_2B");
    to.field("År:", c.tAar, "@n_4B");
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    // Matches useUtj, which starts at 0. The calculated rate stays visible because visSats starts
    // at 1.
    ownColumn.hide();
    w.open();
    w.select(visSats);
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(visSats)) {
            kalkSats.hide(c.visSats != 1);
        } else if (e.accepted(useUtj)) {
            ownColumn.hide(c.useUtj != 1);
        } else if (e.accepted(ok)) {
            // Period and year go together at each end. Period 3 with a blank year is refused and
            // the dialog stays open, while both blank leave that end open.
            if ((c.fPeriode == 0) != (c.fAar == 0) || (c.tPeriode == 0) != (c.tAar == 0)) {
                rv::ui::message(" Både periode og år må angis", "MELDING", rv::ui::Icon::Exclamation);
                continue;
            }
            timeReport(c);
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvauxiliaries
