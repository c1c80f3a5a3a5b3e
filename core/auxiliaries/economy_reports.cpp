// The economy of an assignment on paper: "Økonomioversikt" (OKO_OVERSIKT), one line per account
// type with its claim, payment and rest, their totals and what is not invoiced yet; and "Oversikt
// bevegelser" (OKO_BEVEGELSER), one line per transaction, all of them or those of one account type.
// Both build their pages in the progress window, 25 lines a timer tick, and show them in the print
// preview; nothing is shown when there is nothing to print. The figures are the window's
// (economyFigures), computed afresh when the report starts.

#include <map>
#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/economy.h"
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

namespace rvauxiliaries {

using namespace rvdb;
using namespace rv::report;

namespace {

constexpr int kLightGrey = 0xC0C0C0;
const char* const kAmount = "@n-_18`2B";  // no thousands separator
constexpr int kAmountWidth = 1323;  // what the amount's picture needs in Arial 10

// The access test, the assignment and the heading: "<title><term> <number> <text>". False when the
// assignment is closed to the user (told).
bool start(const rv::Dec& assignment, const std::string& title, std::string& heading) {
    long responsible = 0;
    if (rvint::storedResponsible(rvint::AccessOwner::Assignment, assignment, responsible) &&
        !rvint::openOrTell(rvint::AccessOwner::Assignment, assignment, responsible))
        return false;
    Oppdrag_Vis.clearRecord();
    OPP1.OPPDRAGNR = assignment;
    rvforms::readOrClear(Oppdrag_Vis, OPPDRAG_Fields::OPPDRAG_KEY);
    heading = title + rvint::termOf(rvint::AccessOwner::Assignment) + " " + assignment.toString() + " " + OPP1.OPPDRAGTXT.clip();
    return true;
}

// The page header (the heading and the grey box of the column headings) and footer of both.
struct Column {
    const char* heading;
    int x, width;
    bool right;
};
void frame(Report& r, const std::string& heading, int boxWidth, std::initializer_list<Column> columns) {
    r.title(heading);
    r.font({"Arial", 10}).area({250, 1010, 7604, 9896});
    Band& head = r.pageHeader({250, 438, 7604, 552});
    head.computed([heading] { return heading; }, {52, 0, 7500, 208}).bold();
    head.box({0, 260, boxWidth, 260}).fill(kLightGrey);
    for (const Column& c : columns) {
        Control& label = head.label(c.heading, {c.x, 302, c.width, 177});
        if (c.right) label.right();
    }
    const int32_t today = rv::today();
    Band& foot = r.pageFooter({250, 10979, 7604, 229});
    foot.computedNumber([today] { return rv::Dec(today); }, "@d6.", {6198, 21, 625, 177}).right().size(8);
    foot.pageNumber({6823, 21, 781, 177}, "@pSide <<<#p").right().size(8);
}

// The run's answer: 1 when it reached its end and the pages were shown, else 2.
int answerOf(const RunResult& result) { return result.outcome == RunOutcome::Complete ? 1 : 2; }

}  // namespace

void OKO_OVERSIKT() {
    GlobalResponse = 2;
    const rv::Dec assignment = rv::Dec(GLO.TMP_ID);
    GLO.TMP_ID = 0;
    rvint::TableUse use{OK_Konto, OK_Trans, HistFakt, TRAKART, Oppdrag_Vis, OPPDRAG};
    if (!use.ok()) return;
    std::string heading;
    if (!start(assignment, "Økonomioversikt for ", heading)) return;
    EconomyFigures f;
    {
        rv::ui::BusyCursor busy;
        f = economyFigures(assignment);
    }
    std::map<rv::Dec, AccountLine> lines;
    for (const AccountLine& l : f.lines) lines.emplace(l.nr, l);

    rv::Decimal<13, 2> SUMD, SUMK, RESTBELOP;
    Report r(kA4);
    frame(r, heading, 6719,
          {{"Type", 52, 0, false}, {"Krav", 3198, 677, true}, {"Betaling", 4604, 625, true}, {"Restbeløp", 5854, 677, true}});
    Band& detail = r.detail(177);
    detail.field(OKK.NAVN, "@s40", {0, 0, 2500, 177});
    detail.field(SUMD, kAmount, {2552, 0, kAmountWidth, 177}).right();
    detail.field(SUMK, kAmount, {3906, 0, kAmountWidth, 177}).right();
    detail.field(RESTBELOP, kAmount, {5208, 0, kAmountWidth, 177}).right();
    Group& all = r.group([] { return std::string(); });
    Band& foot = all.footer(1260);
    foot.line({0, 52, 6719, 0});
    foot.label("Sum", {52, 104, 0, 177});
    foot.computedNumber([&f] { return f.total.claim; }, kAmount, {2552, 104, kAmountWidth, 177}).right();
    foot.computedNumber([&f] { return f.total.payment; }, kAmount, {3906, 104, kAmountWidth, 177}).right();
    foot.computedNumber([&f] { return f.total.rest; }, kAmount, {5208, 104, kAmountWidth, 177}).right();
    foot.label("Ikke fakturert, eks. mva", {52, 365, 0, 177}).underline();
    foot.label("Timer:", {52, 573, 0, 177});
    foot.computedNumber([&f] { return f.hours; }, kAmount, {521, 573, kAmountWidth, 177}).right();
    foot.label("Utlegg:", {52, 781, 0, 177});
    foot.computedNumber([&f] { return f.expenses; }, kAmount, {521, 781, kAmountWidth, 177}).right();
    foot.line({52, 990, 1823, 0});
    foot.label("Sum:", {52, 1042, 0, 177});
    foot.computedNumber([&f] { return f.notInvoiced; }, kAmount, {521, 1042, kAmountWidth, 177}).right();

    rv::storage::View view(OK_Konto.table());
    view.order(OK_Konto_Fields::SortKey);
    if (view.set() != 0) rvint::STANDARDWARNING(36);
    RecordFeed feed;
    feed.read = [&] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "OK_Konto"); };
    feed.print = [&] {
        const auto it = lines.find(rv::Dec(OKK.NR));
        const AccountLine none{rv::Dec(OKK.NR), 0, {}, rv::Dec(0), rv::Dec(0), rv::Dec(0)};
        const AccountLine& l = it == lines.end() ? none : it->second;
        SUMD = l.claim;
        SUMK = l.payment;
        RESTBELOP = l.rest;
        r.print(detail);
    };
    RunOptions options;
    options.total = [] { return static_cast<int64_t>(OK_Konto.records()); };
    options.perTick = 25;
    GlobalResponse = answerOf(runPreviewed(r, feed, options));
    view.close();
}

void OKO_BEVEGELSER() {
    GlobalResponse = 2;
    const rv::Dec assignment = rv::Dec(GLO.TMP_ID);
    GLO.TMP_ID = 0;
    const bool oneType = GLO.TMP_S2.clip().substr(0, 1) == "K";
    GLO.TMP_S2 = "";
    const rv::Dec type = rv::Dec(GLO.TMP_ID_2);
    GLO.TMP_ID_2 = 0;
    rvint::TableUse use{OK_Trans, OK_Konto, Oppdrag_Vis, OPPDRAG};
    if (!use.ok()) return;
    std::string heading;
    if (!start(assignment, "Oversikt bevegelser økonomi for ", heading)) return;

    rv::Decimal<13, 2> SUMD, SUMK;
    Report r(kA4);
    frame(r, heading, 7604,
          {{"Type", 52, 0, false}, {"Krav", 3094, 677, true}, {"Betaling", 4448, 625, true}, {"Dato", 5115, 677, true}, {"Tekst", 5906, 333, false}});
    Band& detail = r.detail(188);
    detail.field(OKK.NAVN, "@s40", {0, 0, 2400, 177});
    detail.field(SUMD, kAmount, {2448, 0, kAmountWidth, 177}).right();
    detail.field(SUMK, kAmount, {3750, 0, kAmountWidth, 177}).right();
    detail.field(OKT.DATO, "@d6.B", {5104, 0, 688, 177}).right();
    detail.field(OKT.TEKST, "@s30", {5885, 0, 1719, 177});

    // By date, a claim before a payment of the same date, then by account type number.
    rv::storage::View view(OK_Trans.table());
    view.order(OK_Trans_Fields::OPPVis2Key);
    view.where("\"OPP_NR\" = ?", {assignment.toInt()});
    if (view.set() != 0) rvint::STANDARDWARNING(36);
    RecordFeed feed;
    feed.read = [&] { return view.next(); };
    feed.accept = [&] { return !oneType || rv::Dec(OKT.OKK_NR) == type; };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "OK_Konto"); };
    feed.print = [&] {
        OK_Konto.clearRecord();
        OKK.NR = OKT.OKK_NR;
        rvforms::readOrClear(OK_Konto, OK_Konto_Fields::NrKey);
        SUMD = OKT.POST == "D" ? rv::Dec(OKT.BELOP) : rv::Dec(0);
        SUMK = OKT.POST == "K" ? rv::Dec(OKT.BELOP) : rv::Dec(0);
        r.print(detail);
    };
    RunOptions options;
    options.estimate = 500;
    options.perTick = 25;
    GlobalResponse = answerOf(runPreviewed(r, feed, options));
    view.close();
}

}  // namespace rvauxiliaries
