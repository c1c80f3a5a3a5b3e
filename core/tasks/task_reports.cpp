// The task reports. TASKRAPP prints one task in full from its own view of Task; the list reports
// read the fill's work table in priority order and print each row's task.
//
// The old file driver's read-ahead switch for a scan ("QUICKSCAN=on" and "off") has no counterpart
// in the storage layer: its walks read ahead by themselves.

#include "core/tasks/task_reports.h"

#include <cstdint>
#include <string>

#include "core/lookups/task_rules.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"

namespace rvtasks {

using namespace rvdb;
using namespace rv::report;

namespace {

constexpr int kPerTick = 25;
constexpr int kEstimate = 500;          // TASKRAPP counts its percentage against this
constexpr int kListNameWidth = 30;      // the list reports print the first 30 characters of a name
constexpr int kTaskNameWidth = 40;      // TASKRAPP all 40
const char* const kDate = "@d6.B";      // dd.mm.yyyy, blank when 0
const char* const kBudget = "@n-_12`2B";  // two decimals, decimal comma, no grouping, blank when 0
const char* const kPage = "@pSide <<<#p";

RunOptions reportOptions() {
    RunOptions o;
    o.caption = "Genererer rapport";
    o.estimate = kEstimate;
    o.perTick = kPerTick;
    return o;
}

// Reads a row by key into the table's buffer; a row that is not there leaves the buffer cleared.
template <class Set>
void readOrClear(const rv::storage::TableRef& table, int key, Set set) {
    rv::storage::Table& t = table.table();
    t.clearRecord();
    set();
    if (t.get(key) != 0) t.clearRecord();
}

void readCustomer(long number) {
    readOrClear(KUNKART, KUNKART_Fields::KUNDENR_KEY, [&] { KUN.KUNDENUMMER = number; });
}
void readAssignment(const rv::Dec& number) {
    readOrClear(OPPDRAG, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP.OPPDRAGNR = number; });
}

// The page footer every task report has: today and the page number.
void pageFooter(Report& r, Rect at, int dateX, int pageX, rv::Long& today) {
    Band& foot = r.pageFooter(at);
    foot.field(today, "@d6.", {dateX, 0, 0, 0});
    foot.pageNumber({pageX, 0, 729, 167}, kPage).right();
}

void openView(rv::storage::View& view) {
    if (view.set() != 0) rvint::STANDARDWARNING(36);
}

}  // namespace

std::string prioritySortCode(const std::string& priority) {
    if (priority == "H") return "1";
    if (priority == "M") return "2";
    if (priority == "L") return "3";
    return "4";
}

std::string priorityText(const std::string& sortCode) {
    if (sortCode == "1") return "Høy";
    if (sortCode == "2") return "Middels";
    if (sortCode == "3") return "Lav";
    return "Ingen";
}

// ---- one task in full ----------------------------------------------------------------------

void TASKRAPP() {
    const rv::Dec taskId(GLO.TMP_ID);
    GLO.TMP_ID = 0;
    rv::Long today = rv::today();
    rvint::TableUse use{ANSKART, KUNKART, OPPDRAG, Task, TaskKat};
    if (!use.ok()) return;

    rv::String<110> KUN_OPP_TEKST;
    rv::String<50> OVERSKRIFT1;
    rv::String<13> KRITISK;
    rv::String<6> BRUK;
    rv::String<5> FASETEKST;
    rv::String<10> B_TEKST, B_ANSV_TEKST, B_UTF_TEKST, B_ANT_TEKST, B_BEL_TEKST;
    rv::String<40> ANS_NAVN, UTF_NAVN;
    rv::String<7> PRIORITET_TEKST;
    const bool phases = GLOP.F.BRUKFASE == "1";
    const bool budgets = GLOP.F.BRUK_BUDSJETT == "1";
    const bool types[3] = {GLOP.F.BRUKTTY1 == "1", GLOP.F.BRUKTTY2 == "1", GLOP.F.BRUKTTY3 == "1"};

    Report r(kA4);
    r.title("Oppgave");
    r.font({"Arial", 8}).area({396, 1219, 7500, 10875 - 1219});
    Band& head = r.pageHeader({396, 500, 7500, 719});
    head.label("Oppgave", {0, 0, 0, 0}).size(12).bold();
    head.field(OVERSKRIFT1, "@s50", {0, 229, 0, 0}).size(10).bold();
    head.label("Prioritet:", {0, 458, 0, 0}).bold();
    head.field(PRIORITET_TEKST, "@s7", {521, 458, 0, 0});
    head.label("Frist:", {1094, 458, 0, 0}).bold();
    head.field(TAS.FRISTDATO, kDate, {1406, 458, 0, 0});
    head.field(BRUK, "@s6", {6042, 458, 417, 167}).right().bold();
    head.field(KRITISK, "@s13", {6510, 458, 990, 167}).right().bold();
    head.line({0, 677, 7500, 0});

    Group& task = r.group(TAS.ID);
    Band& g = task.header(1250);
    constexpr int kLine = 177;
    g.field(KUN_OPP_TEKST, "@s110", {0, 0, 7500, 0}).bold();
    g.label("Sortering::", {0, kLine, 0, 0}).bold();
    g.field(TAS.SORT, "@s20", {677, kLine, 0, 0});
    g.label("Kategori:", {0, 2 * kLine, 0, 0}).bold();
    g.field(TKA.NAVN, "@s30", {677, 2 * kLine, 0, 0});
    g.label("Ansvarlig:", {0, 3 * kLine, 0, 0}).bold();
    g.field(ANS_NAVN, "@s40", {677, 3 * kLine, 0, 0});
    g.label("Utføres av:", {0, 4 * kLine, 0, 0}).bold();
    g.field(UTF_NAVN, "@s40", {677, 4 * kLine, 0, 0});
    g.label("Beskrivelse:", {0, 5 * kLine, 0, 0}).bold();
    // The task-type levels the firm does not use print neither their name nor the task's code.
    rv::String<12>* typeNames[3] = {&GLOP.F.BETTY1, &GLOP.F.BETTY2, &GLOP.F.BETTY3};
    rv::String<5>* typeCodes[3] = {&TAS.TTY1_NR, &TAS.TTY2_NR, &TAS.TTY3_NR};
    for (int i = 0; i < 3; ++i) {
        const int y = (i + 1) * kLine;
        g.field(*typeNames[i], "@s12", {3906, y, 0, 0}).bold().hide(!types[i]);
        g.field(*typeCodes[i], "@s5", {4688, y, 0, 0}).hide(!types[i]);
    }
    g.field(FASETEKST, "@s5", {3906, 4 * kLine, 0, 0}).bold();
    g.computed([phases] { return phases ? rv::format(rv::Dec(TAS.FASE), "@n3B") : std::string(); }, {4688, 4 * kLine, 0, 0});
    g.label("Utførelse:", {3906, 5 * kLine, 0, 0}).bold();
    g.field(TAS.UTFDATO, kDate, {4531, 5 * kLine, 0, 0});
    g.field(B_TEKST, "@s10", {5625, kLine, 0, 0}).bold().underline();
    g.field(B_ANT_TEKST, "@s10", {6406, kLine, 396, 167}).bold().right();
    g.field(B_BEL_TEKST, "@s10", {7031, kLine, 469, 167}).bold().right();
    g.field(B_ANSV_TEKST, "@s10", {5625, 2 * kLine, 0, 0}).bold();
    g.field(B_UTF_TEKST, "@s10", {5625, 3 * kLine, 0, 0}).bold();
    auto budget = [budgets](const auto& figure) {
        return [budgets, &figure] { return budgets ? rv::Dec(figure) : rv::Dec(); };
    };
    // Right-justified columns: the quantities end at 6802 under "Antall", the amounts at 7500 under "Beløp".
    g.computedNumber(budget(TAS.BMENGDE1), kBudget, {6250, 2 * kLine, 552, 167}).right();
    g.computedNumber(budget(TAS.BBELOP1), kBudget, {6823, 2 * kLine, 677, 167}).right();
    g.computedNumber(budget(TAS.BMENGDE2), kBudget, {6250, 3 * kLine, 552, 167}).right();
    g.computedNumber(budget(TAS.BBELOP2), kBudget, {6823, 3 * kLine, 677, 167}).right();
    g.computed([] { return Task_Record::Tekst.text(); }, {0, 6 * kLine, 3594, 8000}).multiline();
    g.computed([] { return Task_Record::UtfTekst.text(); }, {3906, 6 * kLine, 3594, 8000}).multiline();
    Band& detail = r.detail(0);
    pageFooter(r, {396, 10875, 7500, 219}, 6250, 6771, today);

    rv::storage::View view(Task.table());
    view.order(Task_Fields::ID_Key).where("\"ID\" = ?", {int64_t{taskId.toInt()}});
    openView(view);
    RecordFeed feed;
    feed.read = [&view] { return view.next(); };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "Tansatt"); };
    feed.print = [&] {
        readOrClear(TaskKat, TaskKat_Fields::ID_Key, [] { TKA.ID = TAS.TKA_ID; });
        readCustomer(TAS.KUNDENR);
        readAssignment(rv::Dec(TAS.OPPDRAGNR));
        KUN_OPP_TEKST.clear();
        if (TAS.KUNDENR != 0) {
            std::string text = std::to_string(TAS.KUNDENR) + " " + KUN.KUNDENAVN.clip();
            const rv::Dec assignment(TAS.OPPDRAGNR);
            if (!assignment.isZero()) text += " / " + assignment.toString() + " " + OPP.OPPDRAGTXT.clip();
            KUN_OPP_TEKST = text;
        }
        OVERSKRIFT1 = TAS.NAVN.clip();
        KRITISK = TAS.KRITISK == "1" ? "Nøkkeloppgave" : "";
        BRUK = TAS.BRUK == "1" ? "Intern" : "";
        FASETEKST = phases ? "Fase:" : "";
        B_TEKST = budgets ? "Budsjett" : "";
        B_ANSV_TEKST = budgets ? "Ansvarlig" : "";
        B_UTF_TEKST = budgets ? "Utførende" : "";
        B_ANT_TEKST = budgets ? "Antall" : "";
        B_BEL_TEKST = budgets ? "Beløp" : "";
        ANS_NAVN = personName(TAS.ANSVNR, kTaskNameWidth);
        UTF_NAVN = personName(TAS.AKTIVNR, kTaskNameWidth);
        PRIORITET_TEKST = priorityText(prioritySortCode(TAS.PRIORITET.clip()));
        r.print(detail);
    };
    runPreviewed(r, feed, reportOptions());
    view.close();
}

}  // namespace rvtasks
