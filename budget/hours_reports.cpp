// The available-hours reports: one year's available hours per person and kind of time, and the same
// set against the registered hours ("Disp.", "Reg." and their "Diff.").

#include <array>
#include <memory>
#include <string>

#include "budget/budget.h"
#include "budget/model.h"
#include "budget/report_parts.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/base/queue.h"
#include "runtime/report/report.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;
using rv::storage::Table;
using rv::ui::Container;
using rv::ui::Event;

namespace {

// Gathers hours per person, kind and period into a sorted queue and prints them, alone or against
// the registered hours. DISRAPWIN fills the thread's hoursReport and runs the window, whose
// print() collects the rows and calls DISRAP1 or DISRAP2; these take no arguments and print from
// the same hoursReport. availableRows() empties the queue, so it must run before registeredRows()
// adds to it. The groups of the report rely on the queue's order by person, kind and source.
constexpr int kPeriods = 12;

// A row of the report (UTBQ): one person, kind of time and source.
struct HoursRow {
    long person = 0;
    std::string name;
    int kind = 0;
    std::string kindName;
    int source = 1;  // 1 available, 2 registered
    std::string sourceName;
    // Element p - 1 is period p. The sum covers the chosen periods, not the whole year.
    std::array<rv::Dec, kPeriods> periods{};
    rv::Dec sum;
};
// Used for both search and insert, which keeps one row per person, kind and source and puts the
// available row right before the registered one. A search in another order than the insert would
// miss rows.
const rv::QueueOrder<HoursRow>& rowOrder() {
    static const auto o = rv::order(rv::asc(&HoursRow::person), rv::asc(&HoursRow::kind), rv::asc(&HoursRow::source));
    return o;
}

// The kinds of time: the available hours' category and the transactions' kinds, and the box that
// shows them (an index of `shown`).
struct Kind {
    int sort;
    const char* name;
    const char* transactions;
};
// The position is the index in shown. For these numbers it equals sort / 10 - 1, which
// availableRows() counts on, so the order and the steps of ten must be kept.
constexpr Kind kKinds[] = {{10, "Vanlig tid", "V"}, {20, "Mertid", "M"}, {30, "Overtid", "O"},
                           {40, "Ferie", "F"},      {50, "Sykdom", "SR"}, {60, "Avspasering", "A"}};

// The window's fields and the report's rows, one set per thread.
struct HoursReport {
    std::string format = "1";
    int year = 0, periodFrom = 1, periodTo = 1;
    long person = 0;
    std::string personName;
    int onlyTotals = 0;
    std::array<int, 6> shown{1, 1, 1, 1, 1, 0};  // Vanlig, Mertid, Overtid, Ferie, Sykdom, Avspasering
    std::string countText;
    rv::Queue<HoursRow> rows;
};
thread_local HoursReport hoursReport;

std::string kindName(int sort) {
    for (const Kind& k : kKinds)
        if (k.sort == sort) return k.name;
    return {};
}

std::string personNameOf(long person) {
    // 0 means all persons and has no name. A number that is not found gives an empty name as well.
    if (person == 0) return {};
    Tansatt.table().clearRecord();
    TAN.ANSATTNR = person;
    return Tansatt.table().get(ANSKART_Fields::ANSATT_KEY) == 0 ? TAN.ANSATTNAVN.clip() : std::string();
}

// The kind a transaction counts in, or -1 when it is left out (expenses, or a kind not shown).
int kindOfTransaction(const HoursReport& h, const std::string& kind) {
    if (kind == "K") return -1;
    // "S" is found in "SR" at index 4 and gives 50 if shown[4] is 1, otherwise -1. The test for an
    // empty kind is needed because find() finds an empty text at position 0, which would make it
    // Vanlig tid.
    for (size_t i = 0; i < std::size(kKinds); ++i)
        if (!kind.empty() && std::string(kKinds[i].transactions).find(kind) != std::string::npos) return h.shown[i] == 1 ? kKinds[i].sort : -1;
    // A kind that matches nothing stays in the report as kind 0, which has no name and sorts
    // before the others.
    return 0;
}

void counted(HoursReport& h, int count) {
    const std::string n = std::to_string(count);
    // Pads to six places: 42 gets four blanks in front. The test keeps the unsigned 6 - n.size()
    // from wrapping once the count has seven digits.
    h.countText = "Antall tansaksjoner behandlet: " + std::string(n.size() < 6 ? 6 - n.size() : 0, ' ') + n + ". Vennligst vent...";
}

void availableRows(HoursReport& h) {
    h.rows.clear();
    Table& t = DisTim.table();
    t.clearRecord();
    DTI.AAR = h.year;
    // The key selects by year alone, so the person is picked out in the loop.
    t.setFrom(DisTim_Fields::AAR_Key);
    int count = 0;
    while (t.next() == 0 && DTI.AAR == h.year) {
        if (h.person != 0 && h.person != DTI.ANS) continue;
        // The range test also guards the index: 30 gives shown[2]. A category other than these
        // four is not filtered by the boxes.
        if (DTI.KAT >= 10 && DTI.KAT <= 40 && DTI.KAT % 10 == 0 && h.shown[DTI.KAT / 10 - 1] != 1) continue;
        counted(h, ++count);
        // Pointers into the record buffer, so they show the row just read. Period 13 has no place
        // here and stays out of the report.
        const rv::Decimal<9, 2>* months[] = {&DTI.ANT1, &DTI.ANT2, &DTI.ANT3, &DTI.ANT4, &DTI.ANT5,  &DTI.ANT6,
                                             &DTI.ANT7, &DTI.ANT8, &DTI.ANT9, &DTI.ANT10, &DTI.ANT11, &DTI.ANT12};
        HoursRow row;
        row.person = DTI.ANS;
        row.kind = DTI.KAT;
        row.kindName = kindName(DTI.KAT);
        row.sourceName = "Disp.";
        bool any = false;
        // Clamped to the bounds of the arrays: periods 3 to 5 read months[2] to months[4]. If the
        // first period lies after the last, the loop does not run and the row is left out.
        for (int p = std::max(h.periodFrom, 1); p <= std::min(h.periodTo, kPeriods); ++p) {
            const rv::Dec hours(*months[p - 1]);
            if (hours.isZero()) continue;
            row.periods[p - 1] = hours;
            row.sum += hours;
            any = true;
        }
        // Leaves out a row with zero in all the chosen periods. One with 5 and -5 is kept,
        // although its sum is 0.
        if (!any) continue;
        h.rows.entry = row;
        // The search takes its key from entry and, on a hit, loads the found row there. The new
        // figures are added to that row and put() writes it back, so several table rows can end in
        // one line.
        if (h.rows.getSorted(rowOrder())) {
            for (int p = 0; p < kPeriods; ++p) h.rows.entry.periods[p] += row.periods[p];
            h.rows.entry.sum += row.sum;
            h.rows.put();
        } else {
            h.rows.entry = row;
            h.rows.entry.name = personNameOf(row.person);
            h.rows.add(rowOrder());
        }
    }
}

void registeredRows(HoursReport& h) {
    Table& t = TRAKART.table();
    t.clearRecord();
    TRA.TRAAAR = h.year;
    // The scan starts at the first chosen period and breaks off at the first row past the last
    // one, which relies on DATO_KEY running by year and period.
    TRA.TRAPERIODE = h.periodFrom;
    t.setFrom(TRAKART_Fields::DATO_KEY);
    int count = 0;
    while (t.next() == 0) {
        if (TRA.TRAAAR != h.year || TRA.TRAPERIODE > h.periodTo) break;
        if (h.person != 0 && h.person != TRA.TRAANSATTNR) continue;
        const int kind = kindOfTransaction(h, TRA.TRAKAT.clip());
        if (kind < 0) continue;
        counted(h, ++count);
        const int period = TRA.TRAPERIODE;
        // Negated because the report's totals can only add: 160 available hours and 100 in
        // TRATIMER print as 160 and -100, and the "Diff." line adds them to 60.
        const rv::Dec hours = -rv::Dec(TRA.TRATIMER);
        // A fresh row, so that no figures are carried over from the transaction before. The search
        // needs just the three key fields.
        h.rows.entry = HoursRow{};
        h.rows.entry.person = TRA.TRAANSATTNR;
        h.rows.entry.kind = kind;
        h.rows.entry.source = 2;
        const bool found = h.rows.getSorted(rowOrder());
        if (!found) {
            h.rows.entry.name = personNameOf(TRA.TRAANSATTNR);
            h.rows.entry.kindName = kindName(kind);
            h.rows.entry.sourceName = "Reg.";
        }
        // The test guards the index; the sum takes the hours in either case.
        if (period >= 1 && period <= kPeriods) h.rows.entry.periods[period - 1] += hours;
        h.rows.entry.sum += hours;
        if (found) h.rows.put();
        else h.rows.add(rowOrder());
    }
}

std::string displayType(const HoursReport& h, bool registered) {
    std::string t = h.shown[0] == 1 ? "Vanlig tid" : "";
    // Without the registered hours the text stops at Ferie, the last of the four categories of
    // available hours.
    for (size_t i = 1; i < (registered ? 6u : 4u); ++i)
        if (h.shown[i] == 1) t += std::string("  ") + kKinds[i].name;
    // With Vanlig tid off the text begins with the separator, and "  Mertid  Ferie" becomes
    // "Mertid  Ferie".
    t.erase(0, t.find_first_not_of(' '));
    return t;
}

void printHours(bool registered) {
    HoursReport& h = hoursReport;
    if (h.rows.count() == 0) return;
    constexpr const char* kFigure = "@n-12`2B";
    constexpr int kPerson = 0, kType = 2450, kFrom = 3500, kSum = 4000, kFirst = 4750, kStep = 520, kW = 500;
    const std::string title = registered ? "Disponible/registrerte timer" : "Disponible timer";
    // The bands, groups and totals refer to this one row, and feed.print fills it before each
    // print. It is declared ahead of the report so that it outlives it.
    HoursRow cur;

    rv::report::Report r(rv::report::kA4, rv::report::Orientation::Landscape);
    r.title(title);
    r.font({"MS Sans Serif", 8}).area({300, 1250, 11093, 6600});
    auto& head = r.pageHeader({300, 200, 11093, 1050});
    head.label(title, {0, 0, 5000, 260}).size(12).bold();
    head.label("Periode " + std::to_string(h.periodFrom) + " - " + std::to_string(h.periodTo) + " " + std::to_string(h.year),
               {0, 300, 3000, 180});
    head.label(h.person != 0 ? "Person " + std::to_string(h.person) + " " + h.personName : "", {3100, 300, 3500, 180});
    head.label(displayType(h, registered), {6700, 300, 4393, 180}).right();
    head.label("Periode", {kFirst, 560, kStep * 12, 180}).center();
    // Ends with the last column: 4750 + 6220 and 4750 + 11 * 520 + 500 are both 10970.
    head.line({kFirst, 760, kStep * 12 - (kStep - kW), 0});
    head.label("Person", {kPerson, 800, 2400, 180});
    head.label("Type", {kType, 800, 1000, 180});
    if (registered) head.label("Fra", {kFrom, 800, 450, 180});
    head.label("Sum", {kSum, 800, 700, 180}).right();
    for (int p = 1; p <= kPeriods; ++p) head.label(std::to_string(p), {kFirst + (p - 1) * kStep, 800, kW, 180}).right();
    head.line({0, 1010, 11093, 0});

    // A figure starts 20 further left than its heading and is 20 wider, so the right edges meet:
    // both end at 5250 in the first column. reset is the group whose totals start over; the grand
    // total passes null and runs through the whole report.
    auto figures = [&](rv::report::Band& band, const rv::report::Group* reset, int y) {
        band.total(r.sum(cur.sum, reset), kFigure, {kSum - 100, y, 800, 180}).right();
        for (int p = 0; p < kPeriods; ++p) band.total(r.sum(cur.periods[p], reset), kFigure, {kFirst + p * kStep - 20, y, kW + 20, 180}).right();
    };
    auto& person = r.group([&cur] { return std::to_string(cur.person); });
    if (registered) {
        // The person is part of the key so that the group also breaks when the next person starts
        // with the same kind, as from 12|10 to 15|10.
        auto& kind = r.group([&cur] { return std::to_string(cur.person) + "|" + std::to_string(cur.kind); });
        auto& foot = kind.footer(240);
        foot.computed([&cur] { return std::to_string(cur.person) + " " + cur.name; }, {kPerson, 20, 2400, 180});
        foot.computed([&cur] { return cur.kindName; }, {kType, 20, 1000, 180});
        foot.label("Diff.", {kFrom, 20, 450, 180});
        figures(foot, &kind, 20);
        foot.line({0, 220, 11093, 0});
    }
    auto& personFoot = person.footer(300);
    personFoot.line({0, 10, 11093, 0});
    personFoot.label("Sum", {kPerson, 40, 400, 180}).bold();
    personFoot.computed([&cur] { return cur.name; }, {450, 40, 1950, 180}).bold();
    // With registered hours this is a net figure too, available less registered, as is the grand
    // total.
    figures(personFoot, &person, 40);
    personFoot.line({0, 260, 11093, 0});
    auto& total = r.reportFooter(280);
    total.label("Totalt:", {kPerson, 40, 1000, 180}).bold();
    figures(total, nullptr, 40);
    total.line({0, 250, 11093, 0});

    auto& line = r.detail(200);
    line.computed([&cur] { return std::to_string(cur.person); }, {kPerson, 0, 450, 180});
    line.field(cur.name, "@s40", {450, 0, 1950, 180});
    line.field(cur.kindName, "@s15", {kType, 0, 1000, 180});
    if (registered) line.field(cur.sourceName, "@s5", {kFrom, 0, 450, 180});
    line.field(cur.sum, kFigure, {kSum - 100, 0, 800, 180}).right();
    for (int p = 0; p < kPeriods; ++p) line.field(cur.periods[p], kFigure, {kFirst + p * kStep - 20, 0, kW + 20, 180}).right();
    // A band without height: printing it still takes the row through the groups and totals, so the
    // sum lines come out without the detail lines.
    auto& silent = r.detail(0);
    datedPageFooter(r, 300, 7800, 11093);

    int next = 1;
    rv::report::RecordFeed feed;
    // Queue rows are numbered from 1, so the last one is count() itself.
    feed.read = [&] { return next <= h.rows.count() ? 0 : rv::err::RecordNotAvailable; };
    feed.print = [&] {
        cur = h.rows.at(next++);
        r.print(h.onlyTotals == 1 ? silent : line);
    };
    rv::report::runPreviewed(r, feed, runOptions(h.rows.count(), 1, "Cancel", "Cancel Report"));
}

struct HoursWindow {
    HoursReport& h = hoursReport;
    std::unique_ptr<rv::ui::Window> w;
    rv::ui::DropList* formats = nullptr;
    rv::ui::Field* personEntry = nullptr;
    rv::ui::Button *ok = nullptr, *cancel = nullptr;

    void declare() {
        w = std::make_unique<rv::ui::Window>("Rapport disponible timer");
        w->prompt("Rapportformat:");
        formats = &w->dropList(h.format);
        formats->row({"Disponible timer"}, "1").row({"Disponible/registrerte timer"}, "2");
        w->prompt("År:");
        w->spin(h.year, "@n_4", rv::Dec(2000), rv::Dec(9999));
        Container& periods = w->group("").sideBySide();
        periods.prompt("Periode fra:");
        periods.spin(h.periodFrom, "@n_2", rv::Dec(1), rv::Dec(12));
        periods.prompt("til:");
        periods.spin(h.periodTo, "@n_2", rv::Dec(1), rv::Dec(12));
        Container& person = w->group("").sideBySide();
        person.prompt("Person:");
        personEntry = &person.entry(h.person, "@n_6B");
        person.entry(h.personName, "@s40").setReadOnly();
        w->check("Bare sumlinjer", h.onlyTotals).values("1", "0");
        Container& kinds = w->group("Vis type tid");
        const char* boxes[] = {"Vanlig", "Mertid", "Overtid", "Ferie", "Sykdom", "Avspasering"};
        for (size_t i = 0; i < h.shown.size(); ++i) kinds.check(boxes[i], h.shown[i]).values("1", "0");
        w->entry(h.countText, "@s60").setReadOnly();
        ok = &w->button("&OK");
        ok->setIcon("~print.ico").isDefault();
        cancel = &w->button("&Avbryt");
    }

    void print() {
        {
            // The inner block ends the busy cursor before the report is opened.
            rv::ui::BusyCursor busy;
            // Hidden until the report is done, so that a second print is not started on the same
            // queue.
            ok->hide();
            cancel->hide();
            h.countText = "Behandler transaksjoner. Vennligst vent...";
            // Looked up again so that the heading's name belongs to the number now in the field.
            h.personName = personNameOf(h.person);
            availableRows(h);
            if (h.format == "2") registeredRows(h);
        }
        if (h.format == "2") DISRAP2();
        else DISRAP1();
        h.countText.clear();
        ok->unhide();
        cancel->unhide();
    }

    void run() {
        declare();
        w->open();
        for (const Event& e : w->events()) {
            // The window stays open after a print, so another choice can follow; the queue is
            // built afresh for it.
            if (e.accepted(*ok)) print();
            else if (e.accepted(*cancel)) w->close();
            else if (e.accepted(*personEntry)) h.personName = personNameOf(h.person);
        }
    }
};

}  // namespace

void DISRAP1() {
    rvint::TableUse use{Tansatt};
    printHours(false);
}

void DISRAP2() {
    rvint::TableUse use{Tansatt};
    printHours(true);
}

void DISRAPWIN() {
    // The set outlives the call, so it starts from the defaults. This must come before the year is
    // taken, which it would otherwise wipe out.
    hoursReport = HoursReport{};
    hoursReport.year = static_cast<int>(rv::Dec(GLO.TMP_ID).toInt());
    GLO.TMP_ID = 0;
    // periodFrom keeps its default of 1, so in May the window proposes periods 1 to 5.
    hoursReport.periodTo = rv::monthOf(rv::today());
    rvint::TableUse use{DisTim, TRAKART, Tansatt};
    if (!use.ok()) return;
    HoursWindow state;
    state.run();
    // Releases the rows, which would otherwise stay in memory as long as the thread.
    hoursReport = HoursReport{};
}

}  // namespace rvbudget
