// The settlement of paid-out withdrawals ("Oppgjør timeuttak"): open payouts of a year and a range
// of periods fetched into the window's own list, printed, and marked paid one by one, each checked
// against the withdrawal as stored; and the report of what was paid ("Rapport timeuttak").

#include <algorithm>
#include <string>
#include <vector>

#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"
#include "time/bank_forms.h"
#include "time/settlement.h"
#include "time/values.h"

namespace rvtime {

using namespace rvdb;
using rv::Dec;
using rv::ui::Icon;
namespace button = rv::ui::button;

namespace {

// One picture for the hours in the window's list, its sum and the sum columns of both reports, so
// the same amount looks alike everywhere. The twelve period columns of the paid report have their
// own.
constexpr const char* kHours = "@n-10`2B";

// The text for a withdrawal's kind; any other kind gives an empty text, so its line is still
// listed, with a blank type.
std::string typeText(const std::string& kind) {
    if (kind == "V") return "Variabel tid";
    if (kind == "O") return "Overtid";
    return {};
}

// The person's name through the second buffer of the employees, blank when not found.
std::string personName(long number) {
    // Number 0 means no person and is answered without a read.
    if (number == 0) return {};
    Tansatt.clearRecord();
    TAN.ANSATTNR = number;
    const std::string name = Tansatt.get(ANSKART_Fields::ANSATT_KEY) == 0 ? TAN.ANSATTNAVN.clip() : std::string();
    rv::clearError();
    return name;
}

}  // namespace

// Lends TIME.GLO_DATO to the calendar, which works on that field, and puts the old value back
// afterwards so the working window's date is not changed. A date of 0 starts the calendar on
// today; if the calendar leaves the field alone, the starting date is what comes back.
long calendarDate(long date) {
    const long kept = TIME.GLO_DATO;
    TIME.GLO_DATO = date != 0 ? date : rv::today();
    rvint::callByName("CALENDAR");
    const long chosen = TIME.GLO_DATO;
    TIME.GLO_DATO = kept;
    return chosen;
}

// Adds the open payouts of the selection to the list and returns how many were added, or -1 with
// the reason in failure. It reads in year and period order from the first wanted period. Lines
// already in the list stay, so several fetches can be gathered into one settlement.
int fetchPayouts(const PayoutSelection& sel, std::vector<PayoutLine>& list, std::string& failure) {
    rv::storage::Table& t = TraUt.table();
    t.clearRecord();
    TRU.AAR = sel.year;
    TRU.PERIODE = sel.periodFrom;
    std::vector<PayoutLine> fetched = list;  // the list changes only when the whole read succeeds
    int rc = t.setFrom(TraUt_Fields::DATO_KEY);
    int added = 0;
    // A failed setFrom skips the loop and is reported below. Leaving by break keeps rc at 0, so
    // the check after the loop counts reaching the end of the range as success.
    while (rc == 0 && (rc = t.next()) == 0) {
        // The key's order makes this the end of the range: with 2024 and periods 3 to 5, the first
        // line of period 6 or of another year stops the read.
        if (TRU.AAR != sel.year || TRU.PERIODE > sel.periodTo) break;
        if (sel.one && TRU.ANSATTNR != sel.employee) continue;
        // Open means a payout ("U") without a transfer date; markPaid sets that date, which takes
        // the line out of later fetches.
        if (TRU.BRUK != "U" || TRU.OVERDATO != 0) continue;
        const Dec id(TRU.ID);
        // A payout fetched earlier is recognised by its ID and passed over, so fetching
        // overlapping periods twice does not double the sum.
        if (std::any_of(fetched.begin(), fetched.end(), [&](const PayoutLine& l) { return l.id == id; })) continue;
        PayoutLine line{id, TRU.AAR, TRU.PERIODE, TRU.ANSATTNR, personName(TRU.ANSATTNR), Dec(TRU.ANTALL), typeText(TRU.TRAKAT.clip()),
                        TRU.TEKST.clip()};
        // Keeps the list sorted by year, period and employee; upper_bound puts a line after those
        // with an equal key, so they stay in the order read. The printed list relies on the years
        // lying together for its year sums.
        auto at = std::upper_bound(fetched.begin(), fetched.end(), line, [](const PayoutLine& a, const PayoutLine& b) {
            return std::tie(a.year, a.period, a.employee) < std::tie(b.year, b.period, b.employee);
        });
        fetched.insert(at, std::move(line));
        ++added;
    }
    // Running out of records is the normal end; any other code is a read error, and the caller's
    // list is left as it was.
    if (rc != 0 && rc != rv::err::RecordNotAvailable) {
        failure = "Feil ved les av TraUt, feilkode : " + std::to_string(rc);
        return -1;
    }
    rv::clearError();
    list = std::move(fetched);
    return added;
}

// Marks each line by reading its withdrawal again and comparing it with what was fetched, since
// the list may have been open for a while. A line that is stored leaves the list; one that is not
// stays, with the reason in its text column. What remains afterwards is therefore exactly what was
// not marked.
void markPaid(std::vector<PayoutLine>& list) {
    rv::storage::Table& t = TraUt.table();
    // Goes from the end so that erasing a line does not move those still to be visited: with three
    // lines the indexes are 2, 1 and 0. The test comes before the decrement, so the unsigned index
    // is never used below 0 and an empty list does nothing.
    for (size_t i = list.size(); i-- > 0;) {
        PayoutLine& line = list[i];
        t.clearRecord();
        TRU.ID = line.id;
        if (t.get(TraUt_Fields::KEY_ID) != 0) {
            line.text = "Kan ikke oppdateres! Fant ikke postering!";
            continue;
        }
        // Paid meanwhile (by another clerk) counts as changed: a withdrawal is paid once.
        if (TRU.BRUK != "U" || TRU.OVERDATO != 0) {
            line.text = "Kan ikke oppdateres! Post er endret!";
            continue;
        }
        // The hours must still be those the user saw and printed, or another amount would be
        // marked as paid than the one on the list.
        if (Dec(TRU.ANTALL) != line.hours) {
            line.text = "Kan ikke oppdateres! Antall er endret!";
            continue;
        }
        TRU.OVERDATO = rv::today();
        const int rc = rvint::RIUPDATE_TRAUT(0);
        // Code 2 from the update is told to the user as a changed record, any other code but 0 as
        // a failed store.
        if (rc == 2) {
            line.text = "Kan ikke oppdateres! Post er endret!";
            continue;
        }
        if (rc != 0) {
            line.text = "Kan ikke oppdateres! Lagring feilet!";
            continue;
        }
        // Reached only after a successful store; the line reference must not be used after this.
        list.erase(list.begin() + static_cast<long>(i));
    }
    rv::clearError();
}

Dec payoutSum(const std::vector<PayoutLine>& list) {
    Dec sum;
    for (const PayoutLine& l : list) sum += l.hours;
    return sum;
}

// ---- "Hent uttak" -------------------------------------------------------------------------------

bool HENTUTTAKWIN(PayoutSelection& sel) {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return false;
    }
    rv::Short year;
    rv::Byte from, to;
    // The controls work on strings: who is "1" for one person and "2" for all, and person is the
    // number as text, empty for none.
    std::string who = sel.one ? "1" : "2", person = sel.employee ? std::to_string(sel.employee) : std::string();
    year = static_cast<int16_t>(sel.year);
    from = static_cast<uint8_t>(sel.periodFrom);
    to = static_cast<uint8_t>(sel.periodTo);
    rv::ui::Window w("Hent uttak");
    w.spin(year, "@n_4", Dec(1990), Dec(9999));
    w.prompt("År:");
    rv::ui::Container& periods = w.group("Periode:").sideBySide();
    periods.prompt("Fra");
    periods.spin(from, "@n2", Dec(1), Dec(12));
    periods.prompt("Til");
    periods.spin(to, "@n2", Dec(1), Dec(12));
    rv::ui::Option& option = w.option("Person", who);
    option.choice("Alle", "2");
    option.choice("En", "1");
    rv::ui::DropList& people = w.dropList(person);
    rv::ui::Button& ok = w.button("&OK");
    rv::ui::Button& cancel = w.button("&Avbryt");
    bool chosen = false;
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        // The people are read when the window opens, in short-name order and through the second
        // employee buffer, so the ANS record is left alone.
        if (e.is(rv::ui::EventKind::OpenWindow)) {
            std::vector<std::pair<std::string, long>> byShortName;
            rv::storage::Table& t = Tansatt.table();
            t.clearRecord();
            t.set(ANSKART_Fields::KORTNVN_KEY);
            int rc = 0;
            while ((rc = t.next()) == 0) {
                // Number 0 stands for no choice in this window, so it cannot be offered as a
                // person.
                if (TAN.ANSATTNR == 0) continue;
                people.row({TAN.ANSATTNAVN.clip(), std::to_string(static_cast<long>(TAN.ANSATTNR)), TAN.ANSKORTNVN.clip()},
                           std::to_string(static_cast<long>(TAN.ANSATTNR)));
            }
            if (rc != rv::err::RecordNotAvailable) {
                rvint::STANDARDWARNING(35, "Tansatt");
                w.close();
            }
            rv::clearError();
            people.enable(who == "1");
            w.display();
        } else if (e.accepted(option)) {
            people.enable(who == "1");
        } else if (e.accepted(ok)) {
            const long number = person.empty() ? 0 : std::stol(person);
            // Choosing one person without picking anyone keeps the window open. With "Alle" a
            // number left from an earlier choice may remain in person; it goes into sel but has no
            // effect, because fetchPayouts looks at it when sel.one is set.
            if (who == "1" && number == 0) {
                rv::ui::message(" Person er ikke valgt.", "MELDING", Icon::Exclamation);
                w.select(people);
                continue;
            }
            sel = {static_cast<long>(year), static_cast<long>(from), static_cast<long>(to), who == "1", number};
            chosen = true;
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
    rv::clearError();
    return chosen;
}

// ---- the settlement list's report ---------------------------------------------------------------

namespace {

// The page footer of both reports: the date and time the report started, and the page.
void reportFooter(rv::report::Report& r, int width, rv::Long& date, rv::Long& time) {
    date = rv::today();
    time = rv::clockNow();
    rv::report::Band& page = r.pageFooter({300, 0, width, 250});
    page.label("Dato:", {0, 0, 500, 200});
    page.field(date, "@d17", {500, 0, 1100, 200});
    page.label("Tid:", {1700, 0, 400, 200});
    page.field(time, "@t7", {2100, 0, 700, 200});
    page.label("Side", {width - 1000, 0, 400, 200});
    page.pageNumber({width - 500, 0, 500, 200}, "@n3");
}

}  // namespace

// Prints the list with a sum for each year and one for the whole, and returns whether it was
// printed from the preview. An empty list gives false without a preview.
bool RAPOPPGJORUTTAK(const std::vector<PayoutLine>& list) {
    using namespace rv::report;
    if (list.empty()) return false;
    Report r(kA4);
    r.title("TraUt Report");
    r.font({"Arial", 8}).area({300, 1000, 7600, 9700});
    Band& head = r.pageHeader({300, 300, 7600, 600});
    head.label("Oppgjør timeuttak", {0, 0, 4000, 250}).size(12).bold();
    head.label("År", {0, 400, 400, 200});
    head.label("Periode", {450, 400, 600, 200});
    head.label("Person", {1100, 400, 1000, 200});
    head.label("Antall", {3900, 400, 800, 200}).right();
    head.label("Type", {4800, 400, 1000, 200});
    head.label("Tekst", {5800, 400, 1000, 200});
    // The bands are bound to these variables; feed.print moves one line into them before each
    // detail is printed.
    rv::Long year, period, employee;
    rv::String<40> name, text;
    rv::String<15> type;
    rv::Decimal<11, 2> hours;
    Band& detail = r.detail(200);
    detail.field(year, "@n_4", {0, 0, 400, 200});
    detail.field(period, "@n3", {450, 0, 400, 200});
    detail.field(employee, "@n_4", {1100, 0, 400, 200});
    detail.field(name, "@s40", {1550, 0, 2300, 200});
    detail.field(hours, kHours, {3900, 0, 800, 200}).right();
    detail.field(type, "@s15", {4800, 0, 1000, 200});
    detail.field(text, "@s40", {5800, 0, 1800, 200});
    // A new year ends the group and prints its sum. This works because the list is sorted by year
    // first: two lines of 2023 followed by one of 2024 give two year sums and one total.
    Group& byYear = r.group(year);
    Total& yearSum = r.sum(hours, &byYear);
    Total& all = r.sum(hours);
    Band& foot = byYear.footer(250);
    foot.label("Sum:", {3000, 20, 800, 200}).bold();
    foot.total(yearSum, kHours, {3900, 20, 800, 200}).right().bold();
    Band& end = r.reportFooter(250);
    end.label("Totalt:", {3000, 20, 800, 200}).bold();
    end.total(all, kHours, {3900, 20, 800, 200}).right().bold();
    rv::Long date, time;
    reportFooter(r, 7600, date, time);
    size_t next = 0;
    RecordFeed feed;
    // Only tells whether a line is left; the step to the next one is taken in feed.print.
    feed.read = [&] { return next < list.size() ? 0 : rv::err::RecordNotAvailable; };
    feed.print = [&] {
        const PayoutLine& l = list[next++];
        year = l.year;
        period = l.period;
        employee = l.employee;
        name = l.name;
        hours = l.hours;
        type = l.type;
        text = l.text;
        r.print(detail);
    };
    RunOptions options;
    options.estimate = static_cast<int64_t>(list.size());
    options.perTick = 1;
    return runPreviewed(r, feed, options).printed;
}

// ---- the settlement window ----------------------------------------------------------------------

void TBLOPPGJORUTTAK() {
    GlobalRequest = 0;
    GlobalResponse = 2;
    const rvint::TableUse use{Tansatt, TraUt};
    if (!use.ok()) return;
    std::vector<PayoutLine> TRUOQ;  // this window's own list
    // Starts with the working window's year and period and all employees. It lives as long as the
    // window, so the next fetch opens with the last choices.
    PayoutSelection sel{static_cast<long>(TIME.Aar), static_cast<long>(TIME.Periode), static_cast<long>(TIME.Periode), false, 0};
    rv::Decimal<13, 2> sum;
    rv::ui::Window w("Oppgjør timeuttak");
    rv::ui::List& list = w.list();
    list.column("År", "@n_4").column("Periode", "@n3").column("Person", "@s45").column("Utbetales", kHours, 0, rv::ui::Align::Right);
    list.column("Type", "@s15").column("Tekst", "@s40");
    w.field("Sum:", sum, kHours).setReadOnly();
    rv::ui::Container& buttons = w.group("").sideBySide();
    rv::ui::Button& fetch = buttons.button("&Hent uttak");
    rv::ui::Button& remove = buttons.button("&Slett");
    rv::ui::Button& print = buttons.button("&Utskrift");
    rv::ui::Button& mark = buttons.button("&Oppdater");
    print.disable();
    // "Oppdater" is closed at first and opened by "Utskrift", so the print-out comes before lines
    // can be marked.
    mark.disable();
    auto show = [&] {
        std::vector<rv::ui::ListRow> rows;
        for (const PayoutLine& l : TRUOQ) {
            rv::ui::ListRow row;
            row.cells = {rv::format(Dec(l.year), "@n_4"), rv::format(Dec(l.period), "@n3"), rv::format(Dec(l.employee), "@n_4") + " " + l.name,
                         rv::format(l.hours, kHours), l.type, l.text};
            rows.push_back(std::move(row));
        }
        const int selected = list.selected();
        list.setRows(std::move(rows));
        // Rows count from 1. The selected row is kept where it still exists: with row 3 selected
        // and two lines left, row 2 is chosen. An empty list is left out because clamp needs an
        // upper bound not below the lower one.
        if (!TRUOQ.empty()) list.select(std::clamp(selected, 1, static_cast<int>(TRUOQ.size())));
        sum = payoutSum(TRUOQ);
        w.display();
    };
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(fetch)) {
            if (HENTUTTAKWIN(sel)) {
                rv::ui::BusyCursor busy;
                std::string failure;
                // After a failed read the list holds what it did before, so the window goes on
                // with the earlier lines.
                if (fetchPayouts(sel, TRUOQ, failure) < 0) rv::ui::message(failure, "FEIL", Icon::Stop);
                else if (TRUOQ.empty()) rv::ui::message(" Ingen poster er funnet for videre behandling.", "MELDING");
                print.enable(!TRUOQ.empty());
            }
            show();
        } else if (e.accepted(remove)) {
            const int at = list.selected();
            // The selected row counts from 1 and the vector from 0. This takes the line off the
            // list only; the stored withdrawal is not touched and can be fetched again.
            if (at >= 1 && at <= static_cast<int>(TRUOQ.size())) TRUOQ.erase(TRUOQ.begin() + (at - 1));
            show();
        } else if (e.accepted(print)) {
            RAPOPPGJORUTTAK(TRUOQ);
            mark.enable();
        } else if (e.accepted(mark)) {
            // No is the default button, and anything but Yes leaves the list and the stored
            // records as they are.
            if (rv::ui::message("Vil du sette disse linjene som utbetalt?", "MELDING", Icon::Question, button::Yes + button::No, button::No) !=
                button::Yes)
                continue;
            {
                rv::ui::BusyCursor busy;
                markPaid(TRUOQ);
            }
            // Lines that could not be marked remain with their reason and keep the buttons open
            // for another try.
            if (TRUOQ.empty()) {
                print.disable();
                mark.disable();
            }
            // Closing with lines left asks first; unless the answer is Yes, the window is kept
            // open. With an empty list it closes without a question.
            show();
        } else if (e.is(rv::ui::EventKind::CloseWindow) && !TRUOQ.empty()) {
            if (rv::ui::message(" Det er fremdeles hentede poster som ikke er merket som utbetalt.| Dersom du avslutter må poster hentes på "
                                "nytt.| Vil du likevel avslutte?",
                                "ADVARSEL", Icon::Exclamation, button::Yes + button::No, button::No) != button::Yes)
                w.keepOpen();
        }
    }
    GlobalResponse = 1;
}

// ---- "Rapport timeuttak" ------------------------------------------------------------------------

void buildPaidReport(const PaidSelection& sel, std::vector<PaidLine>& list) {
    list.clear();
    rv::storage::Table& t = TraUt.table();
    t.clearRecord();
    TRU.AAR = sel.yearFrom;
    TRU.PERIODE = sel.periodFrom;
    t.setFrom(TraUt_Fields::DATO_KEY);
    while (t.next() == 0) {
        // The period limit applies in the last year alone: for 2023/11 to 2024/2, 2023/12 is taken
        // and 2024/3 ends the read. The break relies on the key's order by year and period.
        if (TRU.AAR > sel.yearTo || (TRU.AAR == sel.yearTo && TRU.PERIODE > sel.periodTo)) break;
        if (sel.employee != 0 && TRU.ANSATTNR != sel.employee) continue;
        if (sel.paidOn != 0 && TRU.OVERDATO != sel.paidOn) continue;
        // The opposite of the test in fetchPayouts: here a payout counts once it has a transfer
        // date.
        if (TRU.BRUK != "U" || TRU.OVERDATO == 0) continue;
        const std::string kind = TRU.TRAKAT.clip();
        // Puts variable time before overtime within a year. Any other kind gets 0 and comes first,
        // and all such kinds share one line with a blank type.
        const int sort = kind == "V" ? 1 : kind == "O" ? 2 : 0;
        PaidLine key{TRU.ANSATTNR, {}, TRU.AAR, sort, typeText(kind), {}, {}};
        auto less = [](const PaidLine& a, const PaidLine& b) {
            return std::tie(a.employee, a.year, a.sort) < std::tie(b.employee, b.year, b.sort);
        };
        // Finds the line with this key or the place where it belongs. If neither is less than the
        // other the keys are equal and the hours are added to the line found, so the list stays
        // sorted with no key twice.
        auto at = std::lower_bound(list.begin(), list.end(), key, less);
        if (at == list.end() || less(key, *at)) {
            // The name is looked up when a line is created, not for each withdrawal; it takes no
            // part in the comparison.
            key.name = personName(TRU.ANSATTNR);
            at = list.insert(at, std::move(key));
        }
        const Dec hours(TRU.ANTALL);
        // Period 1 goes to index 0, so 7.5 hours in period 3 are added to periods[2] and to the
        // sum. A period outside 1 to 12 has no column and counts in the sum alone.
        if (TRU.PERIODE >= 1 && TRU.PERIODE <= 12) at->periods[TRU.PERIODE - 1] += hours;
        at->sum += hours;
    }
    rv::clearError();
}

// Prints the lines from buildPaidReport across a landscape page, with sums for each person and for
// the whole. The list must be sorted by employee, or a person's lines would fall into several
// groups. An empty list gives false without a preview.
bool RAPUTBETALTEUTTAK(const PaidSelection& sel, const std::vector<PaidLine>& list) {
    using namespace rv::report;
    if (list.empty()) return false;
    constexpr int kWidth = 11000;
    Report r(kA4, Orientation::Landscape);
    r.title("TraUt Report");
    r.font({"Arial", 8}).area({300, 1300, kWidth, 6700});
    Band& head = r.pageHeader({300, 300, kWidth, 950});
    head.label("Utbetalte timeuttak", {0, 0, 4000, 250}).size(12).bold();
    const std::string span = " Periode " + std::to_string(sel.yearFrom) + "/" + std::to_string(sel.periodFrom) + " - " +
                             std::to_string(sel.yearTo) + "/" + std::to_string(sel.periodTo);
    head.label(span, {4500, 0, 3000, 200});
    // The person and the payment date are shown in the heading when the selection was limited by
    // them.
    if (sel.employee != 0) head.label("Person " + std::to_string(sel.employee) + " " + sel.name, {4500, 220, 4000, 200});
    if (sel.paidOn != 0) head.label("Utbetalingsdato " + rv::format(Dec(sel.paidOn), "@d17"), {8000, 220, 3000, 200});
    // The twelve period columns start at 4500 and lie 540 apart, each 520 wide: the last starts at
    // 4500 + 11 * 540 = 10440 and ends at 10960, just inside the width of 11000. Another column or
    // a wider step would need a new division.
    constexpr int kPeriods = 4500, kStep = 540;
    head.label("Person", {0, 700, 600, 200});
    head.label("År", {2600, 700, 400, 200});
    head.label("Type", {3000, 700, 800, 200});
    head.label("Sum", {3800, 700, 650, 200}).right();
    head.label("Periode", {kPeriods, 480, 1000, 200});
    for (int p = 0; p < 12; ++p) head.label(std::to_string(p + 1), {kPeriods + p * kStep, 700, kStep - 20, 200}).right();
    rv::Long employee, year;
    rv::String<40> name;
    rv::String<15> type;
    rv::Decimal<11, 2> total, periods[12];
    Band& detail = r.detail(200);
    detail.field(employee, "@n_4", {0, 0, 400, 200});
    detail.field(name, "@s40", {420, 0, 2150, 200});
    detail.field(year, "@n_4", {2600, 0, 400, 200});
    detail.field(type, "@s15", {3000, 0, 800, 200});
    detail.field(total, kHours, {3800, 0, 650, 200}).right();
    for (int p = 0; p < 12; ++p) detail.field(periods[p], "@n-9`2B", {kPeriods + p * kStep, 0, kStep - 20, 200}).right();
    Group& byPerson = r.group(employee);
    Band& foot = byPerson.footer(250);
    Band& end = r.reportFooter(250);
    foot.label("Sum:", {3000, 20, 700, 200}).bold();
    end.label("Totalt:", {3000, 20, 700, 200}).bold();
    // Gives a column two totals, one that belongs to the person's group and one for the whole
    // report, at the same place in their footers. The value is passed by reference because the
    // totals follow the variable that feed.print fills.
    auto totals = [&](rv::Decimal<11, 2>& v, const char* picture, Rect at) {
        foot.total(r.sum(v, &byPerson), picture, at).right().bold();
        end.total(r.sum(v), picture, at).right().bold();
    };
    totals(total, kHours, {3800, 20, 650, 200});
    for (int p = 0; p < 12; ++p) totals(periods[p], "@n-9`2B", {kPeriods + p * kStep, 20, kStep - 20, 200});
    rv::Long date, time;
    reportFooter(r, kWidth, date, time);
    size_t next = 0;
    RecordFeed feed;
    feed.read = [&] { return next < list.size() ? 0 : rv::err::RecordNotAvailable; };
    feed.print = [&] {
        const PaidLine& l = list[next++];
        employee = l.employee;
        name = l.name;
        year = l.year;
        type = l.type;
        total = l.sum;
        for (int p = 0; p < 12; ++p) periods[p] = l.periods[p];
        r.print(detail);
    };
    RunOptions options;
    options.estimate = static_cast<int64_t>(list.size());
    options.perTick = 1;
    return runPreviewed(r, feed, options).printed;
}

// Asks for the span, person and payment date and makes the report on OK. The window stays open
// afterwards, so several reports can be made in a row; GlobalResponse tells whether the last one
// was printed, and is 2 if none was made.
void RAPTIMEUTTAKWIN() {
    GlobalRequest = 0;
    GlobalResponse = 2;
    const rvint::TableUse use{Tansatt, TraUt};
    if (!use.ok()) return;
    const long thisYear = rv::yearOf(rv::today());
    rv::Short yearFrom, yearTo;
    rv::Byte periodFrom, periodTo;
    rv::Long person, paidOn;
    rv::String<40> name;
    // The suggested span is the whole of the current year, periods 1 to 12.
    yearFrom = yearTo = static_cast<int16_t>(thisYear);
    periodFrom = 1;
    periodTo = 12;
    std::vector<PaidLine> UTBQ;  // this window's own list
    rv::ui::Window w("Rapport timeuttak");
    rv::ui::Container& span = w.group("År/periode:").sideBySide();
    span.prompt("Fra");
    span.spin(yearFrom, "@n_4", Dec(2000), Dec(9999));
    span.spin(periodFrom, "@n2", Dec(1), Dec(12));
    span.prompt("Til");
    span.spin(yearTo, "@n_4", Dec(2000), Dec(9999));
    span.spin(periodTo, "@n2", Dec(1), Dec(12));
    rv::ui::Container& who = w.group("").sideBySide();
    rv::ui::Field& personEntry = who.field("Person:", person, "@n_4B");
    who.entry(name, "@s40").setReadOnly();
    rv::ui::Container& when = w.group("").sideBySide();
    when.field("Utbet.dato:", paidOn, "@d17B");
    rv::ui::Button& calendar = when.button("...");
    rv::ui::Button& ok = w.button("&OK");
    rv::ui::Button& cancel = w.button("&Avbryt");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(personEntry)) {
            // An unknown number or 0 clears the name beside it.
            name = personName(person);
            w.display();
        } else if (e.accepted(calendar)) {
            paidOn = calendarDate(paidOn);
            w.display();
        } else if (e.accepted(ok)) {
            rv::ui::BusyCursor busy;
            // Looked up again so that the name in the report's heading belongs to the number used
            // for this run.
            name = personName(person);
            const PaidSelection sel{yearFrom, periodFrom, yearTo, periodTo, static_cast<long>(person), name.clip(), paidOn};
            buildPaidReport(sel, UTBQ);
            GlobalResponse = RAPUTBETALTEUTTAK(sel, UTBQ) ? 1 : 2;
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvtime
