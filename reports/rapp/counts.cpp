/*
 * Prints the six counting reports A to F and also holds the lookup and start helpers in family
 * that the column reports use. A letter selects a Count row, whose layout function binds the bands
 * before the run and whose step function does the report's own work on each row. Before the step
 * come the lookups: look copies a key from the basis row, or from the assignment just read, into a
 * table's record and fetches it, and the step and the printed fields then read that record.
 * openLooked and closeLooked therefore enclose the run.
 */
#include "reports/rapp/counts.h"

#include "reports/rapp/family.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "data/access/layer.h"
#include "rvdb/dictionary.h"
#include "runtime/base/text.h"

namespace rapp {

using namespace rvdb;
using rv::report::Band;
using rv::report::Group;
using rv::report::Rect;
using rv::report::Report;

using namespace family;

namespace {

// One run's own values.
struct Vars {
    std::string OPP_TITTEL, GRP_TITTEL, REGDATO_TITTEL, ANSVARLIGTEKST, ENDRETDATO_TITTEL, GRUPPEOVERSKRIFT;
    std::string OPPNR_LINJE, STATUS_LINJETEKST, GRPNR_LINJETEKST, GRP_LINJETEKST;
    int64_t TOT_ANTALL_LINJER = 0, TOT_AKTIVE = 0, TOT_PASSIVE = 0, TOT_ARKIVERTE = 0;
};

struct Count;
using Layout = void (*)(LetteredRun&, Vars&);
using Step = void (*)(Vars&);

// One row per report. The lookups run in the order given and before step, so Assignment has to
// precede StatusOfAssignment, and a step can use the looked-up texts.
struct Count {
    char letter;
    const char* suffix;
    bool customerTerm;  // the title ends with the office's term for customer
    int key;
    std::vector<Lookup> lookups;
    Layout layout;  // headings, line, group bands and totals line
    Step step;      // the row's own work
    // What the report looks at of a basis row beside its key's fields: the assignment (its line and
    // look-up) and what its groups, look-ups, lines and sums read.
    std::vector<std::string> reads;
};

constexpr int kNr = 0, kText = 950;
constexpr const char* kCount = "@n_6B";  // 6 digits, no grouping, blank when zero

// A's and F's group texts.
void groupTexts(Vars& v) {
    // Cleared first because a row without a main group returns at once and would otherwise print
    // the previous row's group. Main group 4 alone gives "4" and its own text, 4 with sub group 2
    // gives "4.2" and the sub group's text; a zero main group leaves both blank whatever the sub
    // group is.
    v.GRPNR_LINJETEKST.clear();
    v.GRP_LINJETEKST.clear();
    if (HJPO1.HGRP.value() == 0) return;
    v.GRPNR_LINJETEKST = std::to_string(HJPO1.HGRP.value().toInt());
    v.GRP_LINJETEKST = HGR.HGRPTEKST.clip();
    if (HJPO1.UGRP.value() != 0) {
        v.GRPNR_LINJETEKST += "." + std::to_string(HJPO1.UGRP.value().toInt());
        v.GRP_LINJETEKST = UGR.UGRPTEKST.clip();
    }
}
// D uses this directly as its step, F through stepF; the other reports leave the three totals at
// zero.
void statusTotals(Vars& v) {
    v.TOT_AKTIVE += HJPO1.AKTIV_TALL;
    v.TOT_PASSIVE += HJPO1.PASSIV_TALL;
    v.TOT_ARKIVERTE += HJPO1.ARKIVERT_TALL;
}

Group& yearGroup(LetteredRun& r) {
    Group& g = r.report().group(HJPO1.REGAAR);
    g.header(280).field(HJPO1.REGAAR, "@n_4", {0, 40, 800, 230}).size(12).bold().underline();
    return g;
}
// The year's footer between two rules: "Sum", the year and its numbers (none given: its count).
Band& yearFooter(LetteredRun& r, Group& year, int countX) {
    // A negative countX leaves out the year's count, for a caller that adds its own figures to the
    // returned band; 0 would still be a position.
    Band& f = year.footer(360);
    f.line({0, 10, r.width(), 0});
    f.label("Sum", {0, 60, 500, 230}).size(12).bold();
    f.field(HJPO1.REGAAR, "@n_4", {550, 60, 700, 230}).size(12).bold();
    if (countX >= 0) f.total(r.report().count(&year), kCount, {countX, 60, 700, 230}).bold().right();
    f.line({0, 330, r.width(), 0});
    return f;
}
void totalLine(LetteredRun& r, Vars& v, int countX, const char* picture = kCount) {
    Band& t = r.totals();
    t.line({0, 10, r.width(), 0});
    t.label("Totalt antall:", {0, 50, 1500, 200}).bold();
    t.field(v.TOT_ANTALL_LINJER, picture, {countX, 50, 700, 200}).bold().right();
}
// The four number columns of D and F: "Totalt", "Aktiv", "Passiv", "Arkivert".
void statusHeadings(LetteredRun& r, int x) {
    const char* names[] = {"Totalt", "Aktiv", "Passiv", "Arkivert"};
    // Headings, sums and totals share the step of 650, 620 for the number and 30 between, so they
    // stay in line when given the same x. From 4800 the columns start at 4800, 5450, 6100 and
    // 6750.
    for (int i = 0; i < 4; ++i) strip(r).label(names[i], {x + i * 650, kStripY, 620, 156}).size(8).bold().right();
}
// The totals line of D and F: the run's count and its three status totals.
void statusTotalLine(LetteredRun& r, Vars& v, int x) {
    Band& t = r.totals();
    t.line({0, 10, r.width(), 0});
    t.label("Totalt antall:", {0, 50, 1500, 200}).bold();
    int64_t* totals[] = {&v.TOT_ANTALL_LINJER, &v.TOT_AKTIVE, &v.TOT_PASSIVE, &v.TOT_ARKIVERTE};
    for (int i = 0; i < 4; ++i) t.field(*totals[i], kCount, {x + i * 650, 50, 620, 200}).bold().right();
}
// Adds a group's row count and three status sums to a band that already has its texts. bold
// chooses the height as well as the type: 60 for the year footer, 20 for a customer footer.
void statusSums(LetteredRun& r, Band& b, Group* g, int x, bool bold) {
    Report& rep = r.report();
    const int y = bold ? 60 : 20;  // on the line of the band's own texts
    auto& c0 = b.total(rep.count(g), kCount, {x, y, 620, 200}).right();
    auto& c1 = b.total(rep.sum(HJPO1.AKTIV_TALL, g), kCount, {x + 650, y, 620, 200}).right();
    auto& c2 = b.total(rep.sum(HJPO1.PASSIV_TALL, g), kCount, {x + 1300, y, 620, 200}).right();
    auto& c3 = b.total(rep.sum(HJPO1.ARKIVERT_TALL, g), kCount, {x + 1950, y, 620, 200}).right();
    if (bold) {
        c0.bold();
        c1.bold();
        c2.bold();
        c3.bold();
    }
}
void line(LetteredRun& r, Vars& v, int textWidth = 2900) {
    r.detail().field(v.OPPNR_LINJE, "@s10", {kNr, 0, 900, 167});
    r.detail().field(OPP.OPPDRAGTXT, "@s40", {kText, 0, textWidth, 167});
}
void numberHeading(LetteredRun& r, Vars& v) { strip(r).field(v.OPP_TITTEL, "@s10", {kNr, kStripY, 900, 156}).size(8).bold(); }

void layoutA(LetteredRun& r, Vars& v) {
    if (r.showsAssignments()) {
        v.REGDATO_TITTEL = "Reg.dato";
        v.GRP_TITTEL = "Gruppe";
    }
    numberHeading(r, v);
    strip(r).field(v.REGDATO_TITTEL, "@s8", {3900, kStripY, 800, 156}).size(8).bold();
    strip(r).field(v.GRP_TITTEL, "@s6", {5150, kStripY, 700, 156}).size(8).bold();
    line(r, v);
    r.detail().field(OPP.REGDATO, "@d17B", {3900, 0, 800, 167});
    r.detail().field(v.STATUS_LINJETEKST, "@s3", {4750, 0, 350, 167});
    r.detail().field(v.GRPNR_LINJETEKST, "@s9", {5150, 0, 700, 167});
    r.detail().field(v.GRP_LINJETEKST, "@s35", {5900, 0, 1530, 167});
    totalLine(r, v, 6000, "@n_9");
}
// Any status other than A, P or F prints as blank. groupTexts depends on the sub and main group
// lookups made earlier for the same row.
void stepA(Vars& v) {
    const std::string s = HJPO1.STATUS.clip();
    v.STATUS_LINJETEKST = s == "A" ? "Akt" : s == "P" ? "Pas" : s == "F" ? "Ark" : "";
    groupTexts(v);
}

constexpr int kAntall = 6700;
void antallHeading(LetteredRun& r) { strip(r).label("Antall", {kAntall, kStripY, 700, 156}).size(8).bold().right(); }

void layoutB(LetteredRun& r, Vars& v) {
    if (r.showsAssignments()) v.ANSVARLIGTEKST = "Ansvarlig";
    numberHeading(r, v);
    antallHeading(r);
    strip(r).field(v.ANSVARLIGTEKST, "@s10", {4450, kStripY, 1000, 156}).size(8).bold();
    line(r, v);
    r.detail().field(OST.SORT, "@s5", {3900, 0, 500, 167});
    r.detail().field(ANS.ANSATTNAVN, "@s40", {4450, 0, 2200, 167});
    Report& rep = r.report();
    Group& year = yearGroup(r);
    Group& main = rep.group(HJPO1.HGRP);
    // The value joins both numbers, so that going from 1.2 to 2.2 is a new sub group although the
    // sub number stays 2.
    Group& sub = rep.group([] { return HJPO1.HGRP.value().toString() + "." + HJPO1.UGRP.value().toString(); });
    Band& subFoot = sub.footer(220);
    subFoot.field(v.GRPNR_LINJETEKST, "@s9", {0, 20, 700, 200}).bold();
    subFoot.field(UGR.UGRPTEKST, "@s35", {750, 20, 3000, 200}).bold();
    subFoot.total(rep.count(&sub), kCount, {kAntall, 20, 700, 200}).bold().right();
    Band& mainFoot = main.footer(240);
    mainFoot.field(HJPO1.HGRP, "@n_4", {0, 20, 700, 200}).bold();
    mainFoot.field(HGR.HGRPTEKST, "@s35", {750, 20, 3000, 200}).bold();
    mainFoot.total(rep.count(&main), kCount, {kAntall, 20, 700, 200}).bold().right();
    yearFooter(r, year, kAntall);
    totalLine(r, v, kAntall);
}
void stepB(Vars& v) {
    v.GRPNR_LINJETEKST = std::to_string(HJPO1.HGRP.value().toInt()) + "." + std::to_string(HJPO1.UGRP.value().toInt());
}

void layoutC(LetteredRun& r, Vars& v) {
    numberHeading(r, v);
    antallHeading(r);
    line(r, v);
    r.detail().field(OST.SORT, "@s5", {3900, 0, 500, 167});
    Report& rep = r.report();
    Group& year = yearGroup(r);
    Group& district = rep.group(HJPO1.DIS_NR);
    Band& f = district.footer(220);
    f.field(DIS.NAVN, "@s40", {0, 20, 3500, 200}).bold();
    f.total(rep.count(&district), kCount, {kAntall, 20, 700, 200}).bold().right();
    yearFooter(r, year, kAntall);
    totalLine(r, v, kAntall);
}
void stepC(Vars&) {
    // Has to run after the district lookup, which would otherwise replace the text. Only the
    // record in memory is changed, and the next row's lookup fills it again.
    if (HJPO1.DIS_NR.clip().empty()) DIS.NAVN = "Distrikt ikke angitt";
}

constexpr int kStatusX = 4800;
void layoutD(LetteredRun& r, Vars& v) {
    numberHeading(r, v);
    statusHeadings(r, kStatusX);
    line(r, v);
    r.detail().field(OST.SORT, "@s5", {3900, 0, 500, 167});
    Report& rep = r.report();
    Group& year = yearGroup(r);
    Group& customer = rep.group(HJPO1.KUNDE);
    Band& f = customer.footer(220);
    f.field(KUN.KUNDENAVN, "@s40", {0, 20, 3500, 200}).bold();
    statusSums(r, f, &customer, kStatusX, false);
    // Index 1 is the count, because the customer's name was added to the band before it; another
    // control placed ahead of it would shift the bold type to the wrong one.
    f.controls()[1]->bold();  // the count in bold
    // -1 drops the footer's own count, since statusSums prints the year's count in its first
    // column.
    statusSums(r, yearFooter(r, year, -1), &year, kStatusX, true);
    statusTotalLine(r, v, kStatusX);
}

void layoutE(LetteredRun& r, Vars& v) {
    if (r.showsAssignments()) v.ENDRETDATO_TITTEL = "Sist endret";
    numberHeading(r, v);
    strip(r).field(v.ENDRETDATO_TITTEL, "@s11", {3900, kStripY, 900, 156}).size(8).bold();
    antallHeading(r);
    line(r, v);
    r.detail().field(HJPO1.OST_DATO, "@d17B", {3900, 0, 800, 167});
    Report& rep = r.report();
    // Upper case and clipping make codes that differ only in case or trailing blanks one group, so
    // "ab " and "AB" are counted together.
    Group& status = rep.group([] { return HJPO1.OST_SORT.upper().clip(); });
    Band& f = status.footer(220);
    f.field(OST.SORT, "@s5", {0, 20, 600, 200}).bold();
    f.field(OST.NAVN, "@s30", {650, 20, 3000, 200}).bold();
    f.total(rep.count(&status), kCount, {kAntall, 20, 700, 200}).bold().right();
    totalLine(r, v, kAntall);
}

void layoutF(LetteredRun& r, Vars& v) {
    if (r.showsAssignments()) v.GRUPPEOVERSKRIFT = "Gruppe";
    numberHeading(r, v);
    strip(r).field(v.GRUPPEOVERSKRIFT, "@s6", {2950, kStripY, 500, 156}).size(8).bold();
    statusHeadings(r, kStatusX);
    // Narrower than in the other reports: 950 + 1950 = 2900 leaves room for the group number at
    // 2950.
    line(r, v, 1950);
    r.detail().field(v.GRPNR_LINJETEKST, "@s9", {2950, 0, 550, 167});
    r.detail().field(v.GRP_LINJETEKST, "@s35", {3550, 0, 700, 167});
    r.detail().field(OST.SORT, "@s5", {4300, 0, 450, 167});
    Report& rep = r.report();
    Group& customer = rep.group(HJPO1.KUNDE);
    Band& f = customer.footer(260);
    f.field(KUN.KUNDENAVN, "@s40", {0, 20, 3500, 200});
    statusSums(r, f, &customer, kStatusX, false);
    f.line({0, 240, r.width(), 0});
    statusTotalLine(r, v, kStatusX);
}
void stepF(Vars& v) {
    groupTexts(v);
    statusTotals(v);
}

// Each reads list has to cover the basis fields used by the report's lookups, layout and step. E,
// for example, names OST_ID for its StatusOfBasis lookup and OST_DATO for the detail line, so a
// new basis field in a layout needs an entry here too.
const std::vector<Count>& counts() {
    static const std::vector<Count> rows{
        {'A', " - etter nummer", false, HJPO1.OppdragKey, {SubGroup, MainGroup, Assignment}, layoutA, stepA,
         {"OPPDRAG", "HGRP", "UGRP", "STATUS"}},
        {'B', " - antall pr. år pr. gruppe", false, HJPO1.AarGruppeKey,
         {Employee, SubGroup, MainGroup, Assignment, StatusOfAssignment}, layoutB, stepB,
         {"OPPDRAG", "REGAAR", "HGRP", "UGRP", "ANSV1"}},
        {'C', " - antall pr. år pr. distrikt", false, HJPO1.AarDistriktKey, {District, Assignment, StatusOfAssignment},
         layoutC, stepC, {"OPPDRAG", "REGAAR", "DIS_NR"}},
        {'D', " - antall pr. år pr. ", true, HJPO1.AarKundeKey, {Customer, Assignment, StatusOfAssignment}, layoutD,
         statusTotals, {"OPPDRAG", "REGAAR", "KUNDE", "AKTIV_TALL", "PASSIV_TALL", "ARKIVERT_TALL"}},
        {'E', " - antall pr. status fremdrift", false, HJPO1.OST_SortKey, {StatusOfBasis, Assignment}, layoutE,
         [](Vars&) {}, {"OPPDRAG", "OST_SORT", "OST_ID", "OST_DATO"}},
        {'F', " - antall pr. ", true, HJPO1.KundeKey,
         {SubGroup, MainGroup, Customer, Assignment, StatusOfAssignment}, layoutF, stepF,
         {"OPPDRAG", "KUNDE", "HGRP", "UGRP", "AKTIV_TALL", "PASSIV_TALL", "ARKIVERT_TALL"}},
    };
    return rows;
}

const Count* countOf(char letter) {
    for (const Count& c : counts())
        if (c.letter == letter) return &c;
    return nullptr;
}

}  // namespace

namespace family {

namespace {

// Each lookup: its table, key and the key's fields from the row (the assignment's progress status
// after the assignment); `kept`: a register of few rows asked again and again, answered from what
// the table kept (the assignment itself is read once per row).
struct LookupOf {
    rv::storage::TableRef table;
    int key;
    void (*setKey)();
    bool kept = true;
};
// Indexed by Lookup in look, so the entries must stand in the order of that enum's values. OPPSTAT
// comes twice: first with the status id of the assignment just read, then with the one stored in
// the basis row, which needs no assignment.
const LookupOf kLookups[] = {
    {OPDUGRP, OPDUGRP_Fields::GRPNR_KEY, [] { UGR.HGRPNR = HJPO1.HGRP, UGR.UGRPNR = HJPO1.UGRP; }},
    {OPDHGRP, OPDHGRP_Fields::HGRPNR_KEY, [] { HGR.HGRPNR = HJPO1.HGRP; }},
    {OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [] { OPP.OPPDRAGNR = HJPO1.OPPDRAG; }, false},
    {ANSKART, ANSKART_Fields::ANSATT_KEY, [] { ANS.ANSATTNR = HJPO1.ANSV1; }},
    {OPPSTAT, OPPSTAT_Fields::IDKey, [] { OST.ID = OPP.OST_ID; }},
    {OPPSTAT, OPPSTAT_Fields::IDKey, [] { OST.ID = HJPO1.OST_ID; }},
    {Distrikt, Distrikt_Fields::NrKey, [] { DIS.NR = HJPO1.DIS_NR; }},
    {KUNKART, KUNKART_Fields::KUNDENR_KEY, [] { KUN.KUNDENUMMER = HJPO1.KUNDE; }},
};

// Each table once, although two lookups share OPPSTAT, so that every open has exactly one close.
const rv::storage::TableRef kLooked[] = {OPDUGRP, OPDHGRP, OPPDRAG, ANSKART, OPPSTAT, Distrikt, KUNKART};

}  // namespace

// The assignment of the row being printed as the basis's walk brought it (WalkedAssignment::row),
// and the fields it brings.
static thread_local const char* walkedAssignment = nullptr;
// Only the address of the caller's list is kept, so the vector must outlive the WalkedAssignment
// object. Being per thread, these pointers give each thread its own walk.
static thread_local const std::vector<int>* walkedFields = nullptr;
// Each lookup's file manager, found once as the tables open (openLooked), not by name a row.
static thread_local rvaccess::FileManager* lookedUp[std::size(kLookups)] = {};

WalkedAssignment::WalkedAssignment(const std::vector<int>& fields) { walkedFields = &fields; }
WalkedAssignment::~WalkedAssignment() { walkedAssignment = nullptr, walkedFields = nullptr; }
// Keeps the pointer without copying: its first byte tells whether an assignment was joined, and
// the field bytes follow. The buffer has to stay unchanged until the row's lookups are done.
void WalkedAssignment::row(const char* walked) { walkedAssignment = walked; }

// Leaves the table's record filled with the match, or cleared when there is none, so that a row
// does not print what the previous row looked up.
void look(Lookup l) {
    const LookupOf& of = kLookups[l];
    of.setKey();
    // Outside openLooked and closeLooked the file manager is found by its table instead.
    rvaccess::FileManager& fm = lookedUp[l] ? *lookedUp[l] : *rvaccess::fileManager(of.table);
    if (l == Assignment && walkedAssignment && *walkedAssignment != WalkedAssignment::NotWalked) {
        // The basis's row came with it, or with none (the buffer cleared, as the fetch leaves it).
        rv::storage::Table& t = fm.table();
        // Clearing also removes the key that setKey just wrote and blanks the fields the walk does
        // not bring.
        t.clearRecord();
        if (*walkedAssignment != WalkedAssignment::Joined) return;
        const char* at = walkedAssignment + 1;
        // The bytes lie end to end in the order of walkedFields, while the record has its own
        // offsets. With sizes 4 and 40 the first field is read from bytes 1 to 4 and the second
        // from 5 to 44, byte 0 being the marker. OST_ID must be among them where
        // StatusOfAssignment follows.
        for (const int f : *walkedFields) {
            const rv::storage::FieldDef& field = t.def().fields[f];
            std::memcpy(t.record() + field.offset, at, field.size);
            at += field.size;
        }
        return;
    }
    (void)(of.kept ? fm.fetchKept(of.key) : fm.fetch(of.key));  // not found: the buffer cleared
}
void openLooked() {
    for (const auto& t : kLooked) rvaccess::fileManager(t)->open();
    for (size_t l = 0; l < std::size(kLookups); ++l) lookedUp[l] = rvaccess::fileManager(kLookups[l].table);
}
void closeLooked() {
    for (auto& fm : lookedUp) fm = nullptr;
    for (const auto& t : kLooked) rvaccess::fileManager(t)->close();
}
Band& strip(LetteredRun& r) { return r.header(); }

// Uses the start values left waiting for the run if there are any; otherwise takes the current
// selection and builds a basis from it. Without a basis nothing is printed.
void byName(char letter, void (*run)(char, const RunStart&)) {
    ThreadLayer layer;
    std::optional<RunStart> start = takeRunStart();
    if (!start) {
        const Selection s = currentSelection();
        BasisPtr basis = DannRappGrunnlag(s);
        if (!basis) return;
        start = RunStart{s, basis};
    }
    run(letter, *start);
}

}  // namespace family

bool isCountReport(char letter) { return countOf(letter) != nullptr; }

void runCountReport(char letter, const RunStart& start) {
    const Count& c = *countOf(letter);
    const Start& st = rapp::start();
    std::string title = st.BEOPPDRAG + c.suffix;
    if (c.customerTerm) title += st.BEKUNDE;
    LetteredRun run(std::string("Rap_OPP1_") + letter, start, false, title);
    Vars v;
    // The heading field takes ten characters, so a longer term is cut here.
    if (run.showsAssignments()) v.OPP_TITTEL = rv::firstCharacters(st.BEOPPDRAG, 10);
    c.layout(run, v);
    openLooked();
    run.run(
        c.key,
        [&] {
            for (Lookup l : c.lookups) look(l);
            // Counts each basis row, whether or not its lookups found anything.
            ++v.TOT_ANTALL_LINJER;
            c.step(v);
            v.OPPNR_LINJE = std::to_string(HJPO1.OPPDRAG.value().toInt());
        },
        c.reads);
    closeLooked();
}

void Rap_OPP1_A() { byName('A', runCountReport); }
void Rap_OPP1_B() { byName('B', runCountReport); }
void Rap_OPP1_C() { byName('C', runCountReport); }
void Rap_OPP1_D() { byName('D', runCountReport); }
void Rap_OPP1_E() { byName('E', runCountReport); }
void Rap_OPP1_F() { byName('F', runCountReport); }

}  // namespace rapp
