/*
 * Prints the transaction lines of one activity, with the totals of quantity and amount after them.
 * The procedure takes its own copy of the selection, lays out the bands, describes a joined and
 * filtered view, and hands both to runReport, whose row step picks the band for each line. The
 * bands are tied to the table buffers and to one local name field, so those must hold the current
 * line before anything is printed. The lambdas refer to locals, which is why the run is the
 * procedure's last step.
 */
#include <string>

#include "data/forms/report_run.h"
#include "reports/rvrap/kit/transaction_report.h"
#include "reports/rvrap/selection/selection.h"
#include "reports/rvrap/statistics/statistics.h"
#include "runtime/base/picture.h"
#include "runtime/base/strings.h"
#include "runtime/report/report.h"
#include "runtime/storage/view.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using rv::Dec;
using rv::report::Band;
using rv::report::Report;

namespace {

constexpr const char* kQuantity = "@n_9`2B";
// Unlike the two others this picture has no B, so a rate of 0 is printed while an empty quantity
// or amount stays blank.
constexpr const char* kRate = "@n_10`2";
constexpr const char* kAmount = "@n-_12`2B";
constexpr int kWidth = 7300;
// The left edges of the columns, shared by the heading, the lines and the totals; moving one here
// keeps the three aligned.
constexpr int kDate = 0, kEmployee = 700, kCustomer = 1900, kAntall = 3900, kSats = 4700, kBelop = 5500, kText = 6350;

std::string number(long v, const char* picture) { return rv::format(Dec(int64_t{v}), picture); }

}  // namespace

void RAPPRAKTIVITET() {
    // Without `allPersons`, level 1 narrows only the AnsattnrFra to AnsattnrTil range. That is the
    // person range the filter below uses, so such a user gets his own lines alone.
    const Selection s = runSelection();
    rv::String<15> ANSKORTNAVN;

    Report report(rv::report::kA4);
    report.title("Pr. art").font({"Arial", 10}).area({500, 1750, kWidth, 9350});
    Band& h = report.pageHeader({500, 300, kWidth, 1400});
    // The heading texts are worked out once, here, and captured by value, so each page repeats the
    // same text.
    h.computed([f = s.FIRMA.clip().substr(0, 35)] { return f; }, {0, 0, 5000, 0}).bold();
    h.label("Pr. art:", {0, 250, 700, 0}).bold();
    h.computed([a = number(s.Artnr, "@n_4"), t = s.ARTBESKRIVELSE.clip()] { return a + " " + t; }, {700, 250, 3500, 0});
    h.computed([d = number(s.DAGENSDATO, "@d6.")] { return d; }, {5500, 250, 1800, 0}).right();
    h.label("År:", {0, 500, 300, 0}).bold();
    h.computed([t = number(s.AarFra, "@n_4") + " - " + number(s.AarTil, "@n_4")] { return t; }, {300, 500, 1000, 0});
    h.label("Periode:", {1300, 500, 600, 0}).bold();
    h.computed([t = number(s.PeriodeFra, "@n_3") + " - " + number(s.PeriodeTil, "@n_3")] { return t; }, {1900, 500, 700, 0});
    h.label("Ansatt:", {2600, 500, 550, 0}).bold();
    h.computed([t = number(s.AnsattnrFra, "@n_4") + " - " + number(s.AnsattnrTil, "@n_4")] { return t; }, {3150, 500, 900, 0});
    h.label(rv::shownTerm(s.RAKUNDE_PROMPT), {4050, 500, 700, 0}).bold();  // without its hot key
    h.computed([t = number(s.KundenrFra, "@n_6") + " - " + number(s.KundenrTil, "@n_6")] { return t; }, {4750, 500, 1300, 0});
    h.pageNumber({6300, 500, 1000, 0}).right();  // "Side n"
    h.box({-50, 900, kWidth + 100, 300}).fill(0xC0C0C0);
    h.label("Dato", {kDate, 950, 0, 0}).bold();
    h.label("Ansatt", {kEmployee, 950, 0, 0}).bold();
    h.label("Kunde", {kCustomer, 950, 0, 0}).bold();
    h.label("Antall", {kAntall, 950, 750, 0}).right().bold();
    h.label("Sats", {kSats, 950, 750, 0}).right().bold();
    h.label("Beløp", {kBelop, 950, 800, 0}).right().bold();
    h.label("Beskrivelse", {kText, 950, 0, 0}).bold();

    // The line, and the line with its long text wrapped below it (the band grows with the text).
    Band& line = report.detail(220);
    Band& lineWithText = report.detail(420);
    // Both bands get the same columns, so a line looks alike whether or not a long text follows
    // it.
    for (Band* b : {&line, &lineWithText}) {
        b->field(TRA.TRADATO, "@d5.", {kDate, 0, 650, 0});
        b->field(ANSKORTNAVN, "@s15", {kEmployee, 0, 1150, 0});
        b->field(KUN.KUNDENAVN, "@s30", {kCustomer, 0, 1950, 0});
        b->field(TRA.TRATIMER, kQuantity, {kAntall, 0, 750, 0}).right();
        b->field(TRA.TRASATS, kRate, {kSats, 0, 750, 0}).right();
        b->field(TRA.TRABELOP, kAmount, {kBelop, 0, 800, 0}).right();
        b->field(TRA.TRATXT, "@s15", {kText, 0, kWidth - kText, 0});
    }
    // The text starts at the employee column and is 5500 + 800 - 700 = 5600 wide, so it ends with
    // the amount column at 6300. It begins at 200, just under the line's own fields.
    lineWithText.field(TTX.TEKST, "@s250", {kEmployee, 200, kBelop + 800 - kEmployee, 800}).multiline();

    // The filter lets through a single activity, so there is one group and its footer holds the
    // totals of the whole report.
    rv::report::Group& activity = report.group(TRA.TRAARBART);
    Band& f = activity.footer(340).bold();
    f.line({0, 20, kWidth, 0});
    f.label("Totalt for art", {0, 70, 0, 0});
    f.total(report.sum(TRA.TRATIMER, &activity), kQuantity, {kAntall, 70, 750, 0}).right();
    f.total(report.sum(TRA.TRABELOP, &activity), kAmount, {kBelop, 70, 800, 0}).right();
    f.line({0, 310, kWidth, 0});
    report.pageFooter({500, 11200, kWidth, 200});

    // The activity's lines alone (the key's range of its number); the period range within every year.
    rv::storage::View lines(TRAKART.table());
    // The joins bring in the long text, the activity and the customer of each line. The employee
    // is not joined here but comes through the run's related lookup.
    lines.order(TRAKART_Fields::ART_KEY)
        .join(TRANTEXT.table(), TRANTEXT_Fields::TRAID_KEY, {{0, &TRAKART.table(), TRAKART.def().fieldIndex("ID")}})
        .join(ARTKART.table(), ARTKART_Fields::ARTNR_KEY, {{0, &TRAKART.table(), TRAKART.def().fieldIndex("TRAARBART")}})
        .join(KUNKART.table(), KUNKART_Fields::KUNDENR_KEY, {{0, &TRAKART.table(), TRAKART.def().fieldIndex("TRAKUNDE")}})
        .where("\"TRAARBART\" = ? AND \"TRAAAR\" >= ? AND \"TRAAAR\" <= ? AND \"TRAPERIODE\" >= ? AND \"TRAPERIODE\" <= ? AND \"TRAANSATTNR\" >= ? AND "
               "\"TRAANSATTNR\" <= ? AND \"TRAKUNDE\" >= ? AND \"TRAKUNDE\" <= ?",
               {int64_t{s.Artnr}, int64_t{s.AarFra}, int64_t{s.AarTil}, int64_t{s.PeriodeFra}, int64_t{s.PeriodeTil}, int64_t{s.AnsattnrFra},
                int64_t{s.AnsattnrTil}, int64_t{s.KundenrFra}, int64_t{s.KundenrTil}});

    rvforms::ReportRun run;
    run.estimate = 10000;
    run.tables = {ANSKART, ARTKART, KUNKART, TRAKART, TRANTEXT};
    run.tableName = "KUNKART";
    run.view = &lines;
    // Puts the chosen activity into the key's field as the run starts, matching the activity the
    // filter asks for.
    run.start = [&] { TRA.TRAARBART = static_cast<int16_t>(s.Artnr); };
    run.related = {kit::kEmployeeOfLine};  // missing: cleared, so never the line above's name
    run.row = [&] {
        // The bands show the local field, not the employee buffer, so the name has to be copied
        // before the print.
        ANSKORTNAVN = ANS.ANSKORTNVN.clip();
        // A line without a long text takes the band of 220 rather than 420, which leaves no empty
        // space under it.
        report.print(TTX.TEKST.clip().empty() ? line : lineWithText);
    };
    rvforms::runReport(report, run);
}

}  // namespace rvrap
