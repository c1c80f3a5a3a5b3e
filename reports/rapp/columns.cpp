/*
 * Prints seven assignment reports through one procedure driven by a table: a letter picks a
 * ColumnReport row, which decides title, reading order, groups, sum lines and lookups.
 * runColumnReport fills the headings, has layout bind the bands to a local Vars and to the shared
 * record buffers, and then walks the basis. For each row the lookups fill those buffers, after
 * which the line texts and grand totals in Vars are updated. Group sums come from the report
 * engine, while the totals of the whole run are added up here.
 */
#include "reports/rapp/columns.h"

#include <vector>

#include "data/access/layer.h"
#include "reports/rapp/family.h"
#include "rvdb/dictionary.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"

namespace rapp {

using namespace rvdb;
using namespace family;
using rv::report::Band;
using rv::report::Group;
using rv::report::Report;

namespace {

enum class Level { Responsible, Year, Period, Customer };
enum class Head { None, Name, Year };  // 10-point bold underlined
enum class Line {
    Period10,    // the year, "  .  " and the period, 10-point regular
    PeriodBold,  // the same in 8-point bold
    YearIn,      // the row's year label ("Opprettet i", "Arkivert i") and the year, 10-point bold
    SumName,     // "Sum" and the responsible's name, 10-point bold
    SumYear,     // "Sum" and the year, 10-point bold
    Name,        // the responsible's name, 8-point bold
    CustomerName,  // the customer's name, 8-point bold
};
// Full prints the customer's short name and the assignment's status, NoStatus drops the status,
// and Initials puts the responsible's initials where the customer's short name would stand.
enum class Detail { Full, NoStatus, Initials };
struct LevelOf {
    Level level;
    Head head;
    Line line;
};
// One row describes one report. The levels must follow the order in which key delivers the rows,
// since a group ends as soon as its value changes and unsorted rows would split it into several
// sum lines.
struct ColumnReport {
    char letter;
    const char* suffix;  // U: followed by the office's term for customer
    size_t titleWidth;
    int key;
    std::vector<LevelOf> levels;  // outermost first
    const char* yearLabel;
    Detail detail;
    bool shifted;  // P and Q: the detail line a little to the right
    // Run in this order for each row. Assignment has to come before StatusOfAssignment, which
    // takes its key from the assignment just read.
    std::vector<Lookup> lookups;
    bool ruledOuter;      // the outermost sum line between rules
    bool ruleAboveTotal;
};

// Built on the first call and then kept, so pointers into it, such as those from rowOf, stay
// valid. A lookup is left out where nothing prints from it: Q shows no responsible and skips
// Employee, R and S show no status and skip StatusOfAssignment.
const std::vector<ColumnReport>& rows() {
    const std::vector<Lookup> all{Customer, Employee, Assignment, StatusOfAssignment};
    static const std::vector<ColumnReport> r{
        {'M', " - pr. ansvarlig pr. periode", 40, HJPO1.Ansv1NavnPeriodeKey,
         {{Level::Responsible, Head::Name, Line::SumName}, {Level::Year, Head::None, Line::YearIn}, {Level::Period, Head::None, Line::Period10}},
         "Opprettet i", Detail::Full, false, all, true, false},
        {'N', " - pr. ansvarlig", 40, HJPO1.Ansv1NavnPeriodeKey, {{Level::Responsible, Head::None, Line::Name}}, "", Detail::Full, false, all,
         false, true},
        {'P', " - pr. periode pr. ansvarlig", 40, HJPO1.PeriodeAnsv1NavnKey,
         {{Level::Year, Head::Year, Line::SumYear}, {Level::Period, Head::None, Line::PeriodBold}, {Level::Responsible, Head::None, Line::Name}},
         "", Detail::Full, true, all, true, false},
        {'Q', " - pr. periode", 40, HJPO1.PeriodeKey,
         {{Level::Year, Head::Year, Line::SumYear}, {Level::Period, Head::None, Line::PeriodBold}}, "", Detail::Full, true,
         {Customer, Assignment, StatusOfAssignment}, true, false},
        {'R', " - pr. ansvarlig pr. periode, arkivert", 50, HJPO1.Ansv1NavnPeriodeKey,
         {{Level::Responsible, Head::Name, Line::SumName}, {Level::Year, Head::None, Line::YearIn}, {Level::Period, Head::None, Line::Period10}},
         "Arkivert i", Detail::NoStatus, false, {Customer, Employee, Assignment}, true, false},
        {'S', " - pr. ansvarlig pr. år, arkivert", 50, HJPO1.Ansv1NavnPeriodeKey,
         {{Level::Responsible, Head::Name, Line::SumName}, {Level::Year, Head::None, Line::YearIn}}, "Arkivert i", Detail::NoStatus, false,
         {Customer, Employee, Assignment}, true, false},
        {'U', " - pr. ", 40, HJPO1.KundeKey, {{Level::Customer, Head::None, Line::CustomerName}}, "", Detail::Initials, false, all, false,
         true},
    };
    return r;
}

// Returns nullptr for a letter without a row. runColumnReport uses the result directly, so its
// letter must be one that isColumnReport accepts.
const ColumnReport* rowOf(char letter) {
    for (const ColumnReport& c : rows())
        if (c.letter == letter) return &c;
    return nullptr;
}

// Gives the address of the current basis row's field for column n, 0 to 4, so that loops can go
// over five separately named fields.
rv::Short* mark(int n) {
    rv::Short* m[] = {&HJPO1.GRP1TALL, &HJPO1.GRP2TALL, &HJPO1.GRP3TALL, &HJPO1.GRP4TALL, &HJPO1.GRP5TALL};
    return m[n];
}
rv::Short* courtMark(int n) {
    rv::Short* m[] = {&HJPO1.GRP1TALLR, &HJPO1.GRP2TALLR, &HJPO1.GRP3TALLR, &HJPO1.GRP4TALLR, &HJPO1.GRP5TALLR};
    return m[n];
}

// Positions (thousandths of an inch): the headings, the sum lines' count and pairs, the total line's.
const int kHeadingX[5] = {5313, 6094, 6823, 7552, 8281};
// Each pair is the left edge of the count and of the court count. In the first column the count
// fills 5104 to 5324, and the slash gets what is left up to 5469, which is 145.
const int kPairX[5][2] = {{5104, 5469}, {5833, 6198}, {6563, 6927}, {7292, 7656}, {8021, 8385}};
// The totals have five digits instead of four and so start further left, while the second number
// keeps the left edge it has in the sum lines.
const int kTotalX[5][2] = {{5052, 5469}, {5771, 6198}, {6500, 6927}, {7229, 7656}, {7958, 8385}};
constexpr int kLineCountX = 4479, kTotalCountX = 4125;

// layout binds report fields to these members, so the object has to stay in place until the run is
// over.
struct Vars {
    ColumnHeadings headings;
    std::string OPP_TITTEL, GRP_TITTEL, OPPNR_LINJE, GRPNR_LINJETEKST;
    int64_t TOT_ANTALL_LINJER = 0, TOT_GRP[5] = {}, TOT_GRPR[5] = {};
};

// A sum line's count and five pairs (zero printed as "0"), at `y`.
void figures(Report& rep, Band& b, const Group* g, int y) {
    b.total(rep.count(g), "@n_6", {kLineCountX, y, 420, 167}).size(8).bold().right();
    for (int n = 0; n < 5; ++n) {
        b.total(rep.sum(*mark(n), g), "@n_4", {kPairX[n][0], y, 220, 167}).size(8).right();
        b.label("  /", {kPairX[n][0] + 220, y, kPairX[n][1] - kPairX[n][0] - 220, 167}).size(8);
        b.total(rep.sum(*courtMark(n), g), "@n_4", {kPairX[n][1], y, 300, 167}).size(8).right();
    }
}

Group& groupOf(Report& rep, Level l) {
    switch (l) {
    case Level::Responsible: return rep.group(HJPO1.ANSV1NAVN);
    case Level::Year: return rep.group(HJPO1.REGAAR);
    case Level::Customer: return rep.group(HJPO1.KUNDE);
    case Level::Period: break;
    }
    return rep.group(HJPO1.REGPERIODE);  // within the year: its break ends the periods too
}

// Builds the footer of one group. A ruled footer is 340 high with rules at 10 and 320 and its text
// at 70; a plain one is 240 high with its text at 30, so text 200 high fits in both.
void sumLine(LetteredRun& r, const ColumnReport& c, Group& g, Line line, bool ruled) {
    Band& b = g.footer(ruled ? 340 : 240);
    const int y = ruled ? 70 : 30;
    if (ruled) b.line({0, 10, r.width(), 0});
    switch (line) {
    case Line::Period10:
    case Line::PeriodBold: {
        const bool bold = line == Line::PeriodBold;
        auto& year = b.field(HJPO1.REGAAR, "@n_4", {0, y, 450, 200}).size(bold ? 8 : 10);
        b.label("  .  ", {450, y, 250, 200}).size(bold ? 8 : 10);
        auto& period = b.field(HJPO1.REGPERIODE, "@n_2", {700, y, 250, 200}).size(bold ? 8 : 10);
        if (bold) {
            year.bold();
            period.bold();
        }
        break;
    }
    case Line::YearIn:
        b.label(c.yearLabel, {0, y, 1000, 200}).size(10).bold();
        b.field(HJPO1.REGAAR, "@n_4", {1050, y, 500, 200}).size(10).bold();
        break;
    case Line::SumName:
        b.label("Sum", {0, y, 450, 200}).size(10).bold();
        b.field(ANS.ANSATTNAVN, "@s40", {500, y, 3500, 200}).size(10).bold();
        break;
    case Line::SumYear:
        b.label("Sum", {0, y, 450, 200}).size(10).bold();
        b.field(HJPO1.REGAAR, "@n_4", {500, y, 500, 200}).size(10).bold();
        break;
    case Line::Name: b.field(ANS.ANSATTNAVN, "@s40", {0, y, 3500, 167}).size(8).bold(); break;
    case Line::CustomerName: b.field(KUN.KUNDENAVN, "@s40", {0, y, 3500, 167}).size(8).bold(); break;
    }
    figures(r.report(), b, &g, y);
    if (ruled) b.line({0, 320, r.width(), 0});
}

void layout(LetteredRun& r, const ColumnReport& c, Vars& v) {
    Band& s = strip(r);
    s.field(v.OPP_TITTEL, "@s10", {1448, kStripY, 1000, 156}).size(8).bold();
    s.field(v.GRP_TITTEL, "@s6", {4000, kStripY, 300, 156}).size(8).bold();
    s.label("Totalt", {4288, kStripY, 400, 156}).size(8).bold().right();
    for (int n = 0; n < 5; ++n) s.field(v.headings.GRPOVERSKRIFT[n], "@s5", {kHeadingX[n], kStripY, 500, 156}).size(8).bold();
    Band& d = r.detail();
    // For P and Q dx is 52, and the customer's short name moves by another 52: 729 + 52 + 52 =
    // 833, the place the initials have in U.
    const int dx = c.shifted ? 52 : 0;
    d.field(v.OPPNR_LINJE, "@s10", {104 + dx, 0, 600, 167}).size(8);
    if (c.detail == Detail::Initials) d.field(ANS.INIT, "@s5", {833, 0, 600, 167}).size(8);
    else d.field(KUN.KUNDESORT, "@s10", {729 + dx + (c.shifted ? 52 : 0), 0, 700, 167}).size(8);
    d.field(OPP.OPPDRAGTXT, "@s40", {1458 + dx, 0, 2500, 167}).size(8);
    d.field(v.GRPNR_LINJETEKST, "@s9", {4010 + dx, 0, 600, 167}).size(8);
    if (c.detail != Detail::NoStatus) d.field(OST.SORT, "@s5", {4635 + dx, 0, 450, 167}).size(8);
    Report& rep = r.report();
    std::vector<Group*> groups;
    // Groups are created outermost first, and each is remembered by its index so that the second
    // loop can give level i its own footer.
    for (const LevelOf& l : c.levels) {
        Group& g = groupOf(rep, l.level);
        groups.push_back(&g);
        if (l.head == Head::Name) g.header(260).field(ANS.ANSATTNAVN, "@s40", {0, 30, 4000, 210}).size(10).bold().underline();
        else if (l.head == Head::Year) g.header(260).field(HJPO1.REGAAR, "@n_4", {0, 30, 600, 210}).size(10).bold().underline();
    }
    for (size_t i = 0; i < c.levels.size(); ++i) sumLine(r, c, *groups[i], c.levels[i].line, i == 0 && c.ruledOuter);
    Band& t = r.totals();
    if (c.ruleAboveTotal) t.line({0, 10, r.width(), 0});
    t.label("Totalt antall:", {0, 50, 1500, 210}).size(10).bold();
    t.field(v.TOT_ANTALL_LINJER, "@n_6", {kTotalCountX, 50, 420, 167}).size(8).bold().right();
    for (int n = 0; n < 5; ++n) {
        t.field(v.TOT_GRP[n], "@n_5", {kTotalX[n][0], 50, 280, 167}).size(8).bold().right();
        t.label("  /", {kTotalX[n][0] + 280, 50, kTotalX[n][1] - kTotalX[n][0] - 280, 167}).size(8);
        t.field(v.TOT_GRPR[n], "@n_5", {kTotalX[n][1], 50, 350, 167}).size(8).bold().right();
    }
}

}  // namespace

ColumnHeadings columnHeadings(const std::string& KOLONNE_VIS) {
    ColumnHeadings h;
    if (KOLONNE_VIS != "G" && KOLONNE_VIS != "K") return h;
    const Columns set = readColumns();
    for (int n = 0; n < 5; ++n) {
        std::string text;
        bool found = false;
        if (KOLONNE_VIS == "G") {
            // A sub group number of zero means the column covers a whole main group: 3 and 0 take
            // the text of main group 3, 3 and 2 that of sub group 2 within it.
            if (set.ugrp[n] != 0) {
                UGR.HGRPNR = set.hgrp[n];
                UGR.UGRPNR = set.ugrp[n];
                found = fetched(OPDUGRP, UGR.GRPNR_KEY);
                text = UGR.UGRPTEKST.clip();
            } else {
                HGR.HGRPNR = set.hgrp[n];
                found = fetched(OPDHGRP, HGR.HGRPNR_KEY);
                text = HGR.HGRPTEKST.clip();
            }
        } else {
            OKA.NR = set.kat[n];
            found = fetched(OppKat, OKA.NrKey);
            text = OKA.NAVN.clip();
        }
        // A text "Arv og skifte" gives "Arv/R", and a two-letter "AB" gives "AB /R".
        if (found) h.GRPOVERSKRIFT[n] = rv::formatText(text, "@s3") + "/R";
    }
    return h;
}

bool isColumnReport(char letter) { return rowOf(letter) != nullptr; }

void runColumnReport(char letter, const RunStart& start) {
    const ColumnReport& c = *rowOf(letter);
    // Qualified because the parameter start hides the function of that name.
    const Start& st = rapp::start();
    std::string title = st.BEOPPDRAG + c.suffix;
    // With the terms "Sak" and "Klient" the title becomes "Sak - pr. Klient".
    if (c.letter == 'U') title += st.BEKUNDE;
    LetteredRun run(std::string("Rap_OPP1_") + letter, start, true, title, c.titleWidth);
    Vars v;
    // Otherwise both headings stay empty and print as blanks.
    if (run.showsAssignments()) {
        v.OPP_TITTEL = st.BEOPPDRAG;
        v.GRP_TITTEL = "Gruppe";
    }
    v.headings = columnHeadings(start.selection.KOLONNE_VIS);
    layout(run, c, v);
    // Has to be matched by closeLooked after the run, since the lookups made for each row use the
    // tables opened here.
    openLooked();
    run.run(c.key, [&] {
        for (Lookup l : c.lookups) look(l);
        // Both numbers are written even when zero, so main group 4 without a sub group shows as
        // "4.0".
        v.GRPNR_LINJETEKST = std::to_string(HJPO1.HGRP.value().toInt()) + "." + std::to_string(HJPO1.UGRP.value().toInt());
        v.OPPNR_LINJE = std::to_string(HJPO1.OPPDRAG.value().toInt());
        ++v.TOT_ANTALL_LINJER;
        for (int n = 0; n < 5; ++n) {
            v.TOT_GRP[n] += *mark(n);
            v.TOT_GRPR[n] += *courtMark(n);
        }
    });
    closeLooked();
}

// Entry points without arguments; byName finds or builds the run's start values and then calls
// runColumnReport.
void Rap_OPP1_M() { byName('M', runColumnReport); }
void Rap_OPP1_N() { byName('N', runColumnReport); }
void Rap_OPP1_P() { byName('P', runColumnReport); }
void Rap_OPP1_Q() { byName('Q', runColumnReport); }
void Rap_OPP1_R() { byName('R', runColumnReport); }
void Rap_OPP1_S() { byName('S', runColumnReport); }
void Rap_OPP1_U() { byName('U', runColumnReport); }

}  // namespace rapp
