/*
 * Prints any of four amount reports from one table of settings. runAmountReport picks the row for
 * its letter, lays out the bands once, then reads the basis in that row's key order. The bands are
 * bound to the shared record buffers (HJPO1, ANS, OPP) and to a Vars on the stack, so the per-row
 * callback only has to refresh those values. Group footers take their counts and sums from the
 * report itself, while the grand totals are added up by the callback.
 */
#include "reports/rapp/amounts.h"

#include <string>
#include <vector>

#include "data/access/layer.h"
#include "reports/rapp/family.h"
#include "rvdb/dictionary.h"
#include "runtime/base/decimal.h"
#include "runtime/base/text.h"

namespace rapp {

using namespace rvdb;
using namespace family;
using rv::report::Band;
using rv::report::Group;
using rv::report::Rect;
using rv::report::Report;

namespace {

enum class Level { Responsible, Year, Period };
enum class Head { None, Name, Year };  // 10-point bold underlined
enum class Foot {
    Name,             // the responsible's name, 8-point bold
    YearPeriod,       // the year and the period, bold
    YearPeriodRuled,  // as YearPeriod, a rule over the number columns
    YearRuled,        // the year, bold, a rule over the number columns
    SumName,          // between rules: "Sum" and the responsible's name, 10-point bold
    SumYear,          // between rules: "Sum" and the year, 10-point bold
};
// One group level: the field it breaks on and what prints around it. Head::None gives the level no
// header band, but each level has a footer.
struct LevelOf {
    Level level;
    Head head;
    Foot foot;
};
struct Amounts {
    char letter;
    const char* suffix;
    // Read order of the basis; it has to agree with `levels`, because a group breaks when its
    // field changes from one row to the next.
    int key;
    std::vector<LevelOf> levels;  // outermost first
    bool ruleAboveTotal;
};

const std::vector<Amounts>& amounts() {
    static const std::vector<Amounts> rows{
        {'1', " - beløp pr. ansvarlig pr. periode", HJPO1.Ansv1NavnPeriodeKey,
         {{Level::Responsible, Head::Name, Foot::SumName}, {Level::Year, Head::None, Foot::YearRuled},
          {Level::Period, Head::None, Foot::YearPeriod}},
         false},
        {'2', " - beløp pr. ansvarlig", HJPO1.Ansv1NavnPeriodeKey, {{Level::Responsible, Head::None, Foot::Name}}, true},
        {'3', " - beløp pr. periode pr. ansvarlig", HJPO1.PeriodeAnsv1NavnKey,
         {{Level::Year, Head::Year, Foot::SumYear}, {Level::Period, Head::None, Foot::YearPeriodRuled},
          {Level::Responsible, Head::None, Foot::Name}},
         false},
        {'4', " - beløp pr. periode", HJPO1.PeriodeAnsv1NavnKey,
         {{Level::Year, Head::Year, Foot::SumYear}, {Level::Period, Head::None, Foot::YearPeriod}}, false},
    };
    return rows;
}

// The pointer leads into the static table, so it stays valid after the call; an unknown letter
// gives nullptr.
const Amounts* amountsOf(char letter) {
    for (const Amounts& a : amounts())
        if (a.letter == letter) return &a;
    return nullptr;
}

// 12 wide, whole units, "." between thousands, a leading minus, blank when zero.
constexpr const char* kAmount = "@n-12.B";
constexpr const char* kCount = "@n_6";  // a count of 0 prints
// Amount column i starts at 3700 + i * 750, so the five start at 3700, 4450, 5200, 5950 and 6700.
// A width of 730 leaves 20 between neighbours, and the last ends at 7430.
constexpr int kCountX = 3150, kAmountX = 3700, kAmountStep = 750, kAmountW = 730;
const char* const kHeadings[] = {"Omk.krav", "Omk.tilkj.", "Omk.idømt", "Fri r.hjelp", "Salærkrav"};

// The five summed amounts of a basis row (BUDUT_BEL neither printed nor summed).
rv::Decimal<13, 2>* amountField(int i) {
    // This order pairs with kHeadings and Vars::TOT by index, so a change here must be made there
    // too. `i` must be 0 to 4; it is not checked.
    rv::Decimal<13, 2>* f[] = {&HJPO1.BUDINN_BEL, &HJPO1.KONSTINN_BEL, &HJPO1.KONSTUT_BEL, &HJPO1.REF_BEL, &HJPO1.PAAL_BEL};
    return f[i];
}

// Values the bands print that are not record fields. It must outlive the run, since layout binds
// them before any row is read.
struct Vars {
    std::string OPP_TITTEL, OPPNR_LINJE;
    int64_t TOT_ANTALL_LINJER = 0;
    rv::Dec TOT[5];  // TOTBUDINN_BEL, TOTKONSTINN_BEL, TOTKONSTUT_BEL, TOTREF_BEL, TOTPAAL_BEL
};

// A footer's (or the totals') count and five amounts, 8-point bold, at `y`.
void figures(Report& rep, Band& b, const Group* g, int y) {
    b.total(rep.count(g), kCount, {kCountX, y, 500, 167}).size(8).bold().right();
    for (int i = 0; i < 5; ++i)
        b.total(rep.sum(*amountField(i), g), kAmount, {kAmountX + i * kAmountStep, y, kAmountW, 167}).size(8).bold().right();
}

Group& groupOf(Report& rep, Level l) {
    switch (l) {
    case Level::Responsible: return rep.group(HJPO1.ANSV1NAVN);
    case Level::Year: return rep.group(HJPO1.REGAAR);
    case Level::Period: break;
    }
    // If period 5 of 2023 is followed by period 5 of 2024, this field does not change, and only
    // the enclosing year group separates the two. Period must therefore come after Year in a row's
    // levels.
    return rep.group(HJPO1.REGPERIODE);  // within the year: its break ends the periods too
}

void footer(LetteredRun& r, Group& g, Foot f) {
    Report& rep = r.report();
    // Width from the count column to the right edge, so a rule over the numbers leaves the name or
    // year columns clear.
    const int numbers = r.width() - kCountX;
    switch (f) {
    case Foot::Name: {
        Band& b = g.footer(200);
        b.field(ANS.ANSATTNAVN, "@s40", {0, 15, 3000, 167}).size(8).bold();
        figures(rep, b, &g, 15);
        return;
    }
    case Foot::YearPeriod:
    case Foot::YearPeriodRuled: {
        Band& b = g.footer(220);
        if (f == Foot::YearPeriodRuled) b.line({kCountX, 5, numbers, 0});
        b.field(HJPO1.REGAAR, "@n_4", {0, 30, 400, 167}).size(8).bold();
        b.field(HJPO1.REGPERIODE, "@n_2", {450, 30, 250, 167}).size(8).bold();
        figures(rep, b, &g, 30);
        return;
    }
    case Foot::YearRuled: {
        Band& b = g.footer(230);
        b.line({kCountX, 5, numbers, 0});
        b.field(HJPO1.REGAAR, "@n_4", {0, 30, 400, 167}).size(8).bold();
        figures(rep, b, &g, 30);
        return;
    }
    case Foot::SumName:
    case Foot::SumYear: {
        Band& b = g.footer(330);
        b.line({0, 10, r.width(), 0});
        b.label("Sum", {0, 60, 500, 210}).size(10).bold();
        // Starts after the "Sum" label and ends at 3100, just short of the count column at 3150.
        if (f == Foot::SumName) b.field(ANS.ANSATTNAVN, "@s40", {550, 60, 2550, 210}).size(10).bold();
        else b.field(HJPO1.REGAAR, "@n_4", {550, 60, 500, 210}).size(10).bold();
        figures(rep, b, &g, 60);
        b.line({0, 300, r.width(), 0});
        return;
    }
    }
}

void layout(LetteredRun& r, const Amounts& a, Vars& v) {
    Band& s = strip(r);
    s.field(v.OPP_TITTEL, "@s10", {0, kStripY, 700, 156}).size(8).bold();
    s.label("Antall", {kCountX, kStripY, 500, 156}).size(8).bold().right();
    for (int i = 0; i < 5; ++i) s.label(kHeadings[i], {kAmountX + i * kAmountStep, kStripY, kAmountW, 156}).size(8).bold().right();
    Band& d = r.detail();
    d.field(v.OPPNR_LINJE, "@s10", {0, 0, 700, 167}).size(8);
    d.field(OPP.OPPDRAGTXT, "@s40", {750, 0, 2350, 167}).size(8);
    for (int i = 0; i < 5; ++i) d.field(*amountField(i), kAmount, {kAmountX + i * kAmountStep, 0, kAmountW, 167}).size(8).right();
    Report& rep = r.report();
    // Kept in the order of `levels`, so the footer loop can pair each group with its Foot by
    // index.
    std::vector<Group*> groups;
    for (const LevelOf& l : a.levels) {
        Group& g = groupOf(rep, l.level);
        groups.push_back(&g);
        if (l.head == Head::Name) g.header(260).field(ANS.ANSATTNAVN, "@s40", {0, 30, 4000, 210}).size(10).bold().underline();
        else if (l.head == Head::Year) g.header(260).field(HJPO1.REGAAR, "@n_4", {0, 30, 600, 210}).size(10).bold().underline();
    }
    for (size_t i = 0; i < a.levels.size(); ++i) footer(r, *groups[i], a.levels[i].foot);
    Band& t = r.totals();
    // Only report 2 needs this rule: in the others the outermost footer is a Sum footer, which
    // already ends with one.
    if (a.ruleAboveTotal) t.line({0, 10, r.width(), 0});
    t.label("Totalt ", {0, 50, 1500, 167}).size(8).bold();
    t.field(v.TOT_ANTALL_LINJER, kCount, {kCountX, 50, 500, 167}).size(8).bold().right();
    for (int i = 0; i < 5; ++i) t.field(v.TOT[i], kAmount, {kAmountX + i * kAmountStep, 50, kAmountW, 167}).size(8).bold().right();
}

}  // namespace

bool isAmountReport(char letter) { return amountsOf(letter) != nullptr; }

// `letter` must be one that isAmountReport accepts, as the table row is used without a null test.
void runAmountReport(char letter, const RunStart& start) {
    const Amounts& a = *amountsOf(letter);
    // Qualified because the parameter `start` hides the function of that name.
    const Start& st = rapp::start();
    LetteredRun run(std::string("Rap_OPP1_") + letter, start, false, st.BEOPPDRAG + a.suffix, 40);
    Vars v;
    if (run.showsAssignments()) v.OPP_TITTEL = st.BEOPPDRAG;
    layout(run, a, v);
    // Must precede the run, whose callback looks up records for each row.
    openLooked();
    run.run(a.key, [&] {
        look(Employee);
        look(Assignment);
        ++v.TOT_ANTALL_LINJER;
        v.OPPNR_LINJE = std::to_string(HJPO1.OPPDRAG.value().toInt());
        // Adds each row once, whatever the grouping, in the column order of amountField.
        for (int i = 0; i < 5; ++i) v.TOT[i] += amountField(i)->value();
    });
    closeLooked();
}

// The entry points differ only in the letter, which selects the table row and ends the report's
// name.
void Rap_OPP1_1() { byName('1', runAmountReport); }
void Rap_OPP1_2() { byName('2', runAmountReport); }
void Rap_OPP1_3() { byName('3', runAmountReport); }
void Rap_OPP1_4() { byName('4', runAmountReport); }

}  // namespace rapp
