// The journal's three reports on the shared report run: the journal list of a selection, the
// inquiries by type, group and priority (with the queue they print), and one entry on a page.

#include "journal/reports.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/lookups/journal_context.h"
#include "data/forms/report_run.h"
#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "journal/lists.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/base/procedures.h"
#include "runtime/base/text.h"
#include "runtime/report/report.h"
#include "runtime/storage/table.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvjournal {

using namespace rvdb;
using rv::report::Band;
using rv::report::mm;
using rv::report::Report;

namespace {

// Both are per thread. `ownState` serves reports called directly, while `windowState` is borrowed
// from a running report window and owns nothing.
thread_local ReportState ownState;
thread_local ReportState* windowState = nullptr;

// Date 0 stands for no date and gives an empty text instead of a formatted zero.
std::string day(int32_t date, const char* picture) { return date ? rv::format(rv::Dec(date), picture) : std::string(); }

// The footer's date and time stamps, taken as the report opens.
struct Stamps {
    // Read once per report and copied into the footer, so that each page shows the same moment
    // even when printing takes a while.
    int32_t date = rv::today();
    int32_t clock = rv::clockNow();
};

}  // namespace

// The state to use at this moment; do not keep the reference across exchangeReportState, which can
// switch it.
ReportState& reportState() { return windowState ? *windowState : ownState; }

// Used by the report window while it runs (report_window.cpp).
ReportState* exchangeReportState(ReportState* state) { return std::exchange(windowState, state); }

// ---- the selection rule ---------------------------------------------------------------------

EntryFacts entryFacts(bool inquiry) {
    // Copies from the global JOU and JIC buffers, so both must hold the same entry when it is
    // called. Without an inquiry the call type and closer are left at their defaults, and
    // selected() then never looks at them.
    EntryFacts e;
    e.date = JOU.DATO;
    e.privat = JOU.PRIVAT.clip() == "1";
    e.registeredBy = JOU.REGAV;
    e.object = rv::Dec(JOU.OBJ_ID);
    e.assignment = rv::Dec(JOU.OPPDRAGNR);
    e.category = JOU.JKA_ID;
    e.inquiry = inquiry;
    if (inquiry) {
        e.callType = JIC.CALLTYPE;
        e.closedBy = JIC.CLOSEDBY;
    }
    return e;
}

// Every condition has to hold, and both end dates are included. It reads nothing but its
// arguments, so the list and the inquiry queue can share it. Example: with type 40 and `closed`
// off, a call type 40 entry with closedBy 12 is left out; with `closed` on it is taken.
bool selected(const JournalSelection& s, const EntryFacts& e, long user) {
    if (e.date < s.from || e.date > s.to) return false;
    // A private entry is shown only to the user who registered it, and only when private entries
    // were asked for. This holds under "A" too.
    if (e.privat && (e.registeredBy != user || !s.privat)) return false;
    if (s.utvalg == "N" && e.object != s.utvalgId) return false;
    if (s.utvalg == "O" && e.assignment != s.utvalgId) return false;
    if (s.category != 0 && e.category != s.category) return false;
    if (s.registrant != 0 && e.registeredBy != s.registrant) return false;
    if (s.vis == "E" && e.registeredBy != user) return false;
    // Type 0 does not mean unrestricted: it leaves out entries that have an inquiry. 999 is the
    // value that accepts both.
    if (s.inquiryType == 0) return !e.inquiry;
    if (s.inquiryType == 999) return true;
    return e.inquiry && e.callType == s.inquiryType && (s.closed || e.closedBy == 0);
}

// ---- the journal list -----------------------------------------------------------------------

void journalList(const JournalSelection& s) {
    const long user = GLO.LogAns;
    const std::string title = "Journal for " + day(s.from, "@d5.") + " - " + day(s.to, "@d5.");
    // The detail band captures this by reference, so run.row must fill it before it calls print,
    // and it must be declared before the report that uses it.
    std::string context;

    Report report(rv::report::kA4);
    report.title("Journal").font({"Arial", 10}).area({490, 875, 7250, 10115});
    Band& head = report.pageHeader({490, 313, 7250, 531});
    head.computed([title] { return title; }, {0, 52, 7188, 208}).size(12).bold();
    if (s.privat) head.label("Viser private", {5885, 52, 1302, 208}).bold().right();
    head.label("Tid", {52, 365, 0, 0}).size(8).bold();
    head.label("Tekst", {573, 365, 417, 156}).size(8).bold();
    head.label("Gjelder", {3906, 365, 573, 156}).size(8).bold();
    Band& detail = report.detail({0, 0, 7250, 365});
    detail.size(8);
    detail.line({0, 0, 7240, 0});
    detail.field(JOU.DATO, "@d5.b", {0, 52, 0, 0});
    detail.field(JOU.TID, "@t1", {0, 208, 0, 0});
    detail.field(JOU.EMNE, "@s50", {521, 52, 3125, 208});
    detail.computed([] { return Journal_Record::Notat.text(); }, {521, 208, 3281, 5781}).multiline().italic();
    detail.computed([&] { return context; }, {3906, 52, 3281, 1719}).multiline();
    Band& foot = report.pageFooter({490, 11031, 7250, 219});
    foot.line({0, 0, 7240, 0});
    foot.computed([today = rv::today()] { return day(today, "@d6."); }, {5833, 52, 615, 135}).size(8).right();
    foot.pageNumber({6458, 52, 698, 135}, "@pSide <<<#p").size(8).right();

    // The order by Vis and Utvalg, each ending with the date descending: the walk starts at the
    // last day and ends after the first, so a month costs the month's entries.
    rv::storage::Table& journal = Journal.table();
    rv::storage::View view(journal);
    int key = Journal_Fields::JOU_Dato_Key;
    int prefix = 0;
    // Sets the one leading key field that the range holds fixed, and so has to test the cases in
    // the same order as the key choice below. "E" wins over an object or assignment: own entries
    // for object 5 walk all the user's entries, and selected() drops the other objects. With
    // neither, no prefix is set and the walk goes by date.
    auto setPrefix = [&] {
        if (s.vis == "E") JOU.REGAV = user;
        else if (s.utvalg == "N") JOU.OBJ_ID = s.utvalgId;
        else if (s.utvalg == "O") JOU.OPPDRAGNR = s.utvalgId;
    };
    if (s.vis == "E") key = Journal_Fields::JOU_RegAv_Key, prefix = 1;
    else if (s.utvalg == "N") key = Journal_Fields::JOU_OBJ_Key, prefix = 1;
    else if (s.utvalg == "O") key = Journal_Fields::JOU_OPP_Key, prefix = 1;
    // Cleared before the prefix is set, so that no values of an earlier record remain in the
    // buffer the range is taken from.
    journal.clearRecord();
    setPrefix();
    view.order(key).range(prefix);
    // Brings each entry's inquiry along by the shared id. An entry without one shows a zero
    // JIC.ID, which is how run.test tells the two apart.
    view.join(Jouinc.table(), Jouinc_Fields::ID_Key, {{0, &journal, journal.def().fieldIndex("ID")}});

    rvforms::ReportRun run;
    run.tables = {DOKFIL, JouKat, Jouinc, Journal, Kun_oppslag, Objekt_Vis, Oppdrag_Vis, Tansatt, DOK_Oppslag};
    run.tableName = "Journal";
    run.view = &view;
    run.start = [&] {
        // The JOU buffer is global, so the prefix is set again here instead of relying on what is
        // left from the time the range was set.
        setPrefix();
        JOU.DATO = s.to;
        // Dates run downwards, so the largest possible time on the last day puts the start ahead
        // of that day's entries and none of them is missed.
        JOU.TID = std::numeric_limits<int32_t>::max();
    };
    run.test = [&] {
        // With dates descending, the first entry before the period proves that no later row can
        // match, so the walk ends. An entry that merely fails another condition is Filtered, and
        // the walk goes on past it.
        if (JOU.DATO < s.from) return rvforms::RowTest::End;
        return selected(s, entryFacts(!rv::Dec(JIC.ID).isZero()), user) ? rvforms::RowTest::Accepted : rvforms::RowTest::Filtered;
    };
    run.total = rvforms::sizeOf(Journal);
    run.completedAnswers = true;
    run.row = [&] {
        context = rvlookup::journalContext({rv::Dec(JOU.OBJ_ID), JOU.KUNDENR, rv::Dec(JOU.OPPDRAGNR), rv::Dec(JOU.DOKNR)});
        rvint::TableUse use{Tansatt};
        Tansatt.table().clearRecord();
        TAN.ANSATTNR = JOU.REGAV;
        if (Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0)
            context += "Reg. " + day(JOU.REGDATO, "@d6.") + " " + rv::format(rv::Dec(int32_t(JOU.TID)), "@t1") + " av " + TAN.ANSKORTNVN.clip();
        // Cut last, so the limit covers the ties and the registration text together.
        context = rv::firstCharacters(context, 250);
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

// ---- the inquiry queue ----------------------------------------------------------------------

std::vector<InquiryRow> collectInquiries(const JournalSelection& s) {
    std::vector<InquiryRow> rows;
    // Only a notice while the rows are gathered; it runs no event loop and takes no input.
    rv::ui::Window w("Rapportgrunnlag");
    w.image("report.ico");
    w.prompt("Danner rapportgrunnlag.");
    w.prompt("Vennligst vent...");
    w.open();
    {
        rv::ui::BusyCursor busy;
        rvint::TableUse use{Jouinc, Journal};
        // Anything else gives an empty result without a warning. Type 0 selects entries without an
        // inquiry, so no inquiry could pass.
        if (use.ok() && s.format == 2 && s.inquiryType != 0) {
            const long user = GLO.LogAns;
            rv::storage::Table& inquiries = Jouinc.table();
            rv::storage::Table& journal = Journal.table();
            int rc = inquiries.set();
            // `rc` carries the reason for stopping out of the loop: next() sets it at the end or
            // on an error, and a failed Journal read sets it below. A `continue` leaves it 0 and
            // moves on.
            while (rc == 0 && (rc = inquiries.next()) == 0) {
                // Decided from the inquiry alone, which spares reading the journal entry for rows
                // that cannot pass. It repeats the last condition of selected(), so a change to
                // one needs the same change in the other.
                if (s.inquiryType != 999 && (JIC.CALLTYPE != s.inquiryType || (!s.closed && JIC.CLOSEDBY != 0))) continue;
                journal.clearRecord();
                JOU.ID = JIC.ID;
                if (const int got = journal.get(Journal_Fields::JOU_ID_Key); got != 0) {
                    // An inquiry whose entry is missing is passed over; any other read error ends
                    // the walk.
                    if (got == rv::err::RecordNotFound) continue;
                    rc = got;
                    break;
                }
                // JIC and JOU now hold the same id, as entryFacts(true) requires.
                if (!selected(s, entryFacts(true), user)) continue;
                rows.push_back({rv::Dec(JIC.ID), JOU.DATO, JIC.CALLTYPE, JIC.PAYABLE, JIC.JIH_NR, JIC.JIU_NR, JIC.PRIORITY});
            }
            // Reaching the end of the table is the normal way out. After any other code the user
            // is warned, and the rows gathered so far are still returned.
            if (rc != rv::err::RecordNotAvailable) rvint::STANDARDWARNING(35, "Jouinc");
        }
    }
    // The first three keys must match the report's groups in the same order, or a heading would
    // appear more than once for the same group. Payable sorts downwards: of two priority 1 rows,
    // the one with payable 1 comes before the one with 0, even when its date is later. Rows equal
    // in everything keep the order in which they were read.
    std::stable_sort(rows.begin(), rows.end(), [](const InquiryRow& a, const InquiryRow& b) {
        if (a.callType != b.callType) return a.callType < b.callType;
        if (a.mainGroup != b.mainGroup) return a.mainGroup < b.mainGroup;
        if (a.subGroup != b.subGroup) return a.subGroup < b.subGroup;
        if (a.priority != b.priority) return a.priority < b.priority;
        if (a.payable != b.payable) return a.payable > b.payable;
        return a.date < b.date;
    });
    w.close();
    return rows;
}

// ---- the inquiries by group and priority ----------------------------------------------------

namespace {

// The texts and numbers repeat those of kTypes in the report window and have to be kept in step
// with them. An unknown type gives an empty heading.
const char* typeText(int type) {
    switch (type) {
        case 10: return "Feil/reklamasjon";
        case 20: return "Ønske/forslag";
        case 30: return "Prospekt";
        case 40: return "Service";
        default: return "";
    }
}

// The stamps are copied into the lambdas, so the footer does not depend on the lifetime of `at`.
void footer(Report& report, const Stamps& at, rv::report::Rect where, const char* pages, rv::report::Rect number) {
    Band& foot = report.pageFooter(where);
    foot.font("Arial", 8);
    foot.label("Dato:", {115, 52, 344, 135});
    foot.computed([d = at.date] { return day(d, "@d17"); }, {490, 52, 927, 135});
    foot.label("Tid:", {1625, 52, 271, 135});
    foot.computed([c = at.clock] { return rv::format(rv::Dec(c), "@t7"); }, {1927, 52, 927, 135});
    foot.pageNumber(number, pages);
}

}  // namespace

void inquiryReport(const std::vector<InquiryRow>& rows) {
    // The row being printed. The group keys and several detail texts capture it by reference, so
    // run.read sets it, and run.row has to derive the texts from it before print.
    InquiryRow cur;
    std::string mainText, subText, fromText, receivedText, objectText, customerText;
    bool document = false;
    const Stamps at;

    Report report(rv::report::kA4);
    report.title("Henvendelser").font({"MS Sans Serif", 8}).area({250, 844, 7698, 10385});
    Band& head = report.pageHeader({250, 250, 7688, 552});
    head.label("Henvendelser", {0, 52, 1250, 208}).size(12).bold();
    head.line({0, 521, 7656, 0});
    head.label("Pri", {0, 365, 208, 156});
    head.label("Bet", {208, 365, 208, 156});
    head.label("Dato", {469, 365, 260, 156});
    head.label("Mottatt", {1146, 365, 417, 156});
    head.label("Gjelder", {4896, 365, 417, 156});
    head.label("Dok", {7396, 365, 260, 156});

    rv::report::Group& type = report.group([&] { return std::to_string(cur.callType); });
    Band& typeHead = type.header(219);
    typeHead.box({0, 0, 7708, 208}).fill(0xC0C0C0);
    typeHead.computed([&] { return std::string(typeText(cur.callType)); }, {52, 0, 2135, 208}).size(12).bold();
    // The key includes the type and the main group, because a sub-group number alone can recur:
    // "10/2/1" and "10/3/1" are different groups and each gets its heading.
    rv::report::Group& group = report.group([&] {
        return std::to_string(cur.callType) + "/" + std::to_string(cur.mainGroup) + "/" + std::to_string(cur.subGroup);
    });
    Band& groupHead = group.header(271);
    groupHead.box({0, 0, 7708, 260}).fill(0xC0C0C0);
    groupHead.line({0, 0, 7656, 0});
    groupHead.label("Hovedgruppe:", {52, 52, 0, 0}).bold();
    groupHead.computed([&] { return mainText; }, {938, 52, 2969, 156}).bold();
    groupHead.label("Undegruppe:", {3906, 52, 0, 0}).bold();
    groupHead.computed([&] { return subText; }, {4688, 52, 2969, 156}).bold();

    Band& detail = report.detail({0, 0, 7688, 542});
    detail.font("Arial", 8);
    detail.line({0, 0, 7656, 0});
    // Priority and payable come from the JIC buffer that run.row has just read, not from the queue
    // row that decided the sorting.
    detail.computed([&] { return std::to_string(static_cast<int>(JIC.PRIORITY)); }, {52, 52, 156, 156});
    detail.computed([&] { return std::string(JIC.PAYABLE == 1 ? "X" : ""); }, {208, 52, 156, 156});
    detail.computed([&] { return day(cur.date, "@d17"); }, {365, 52, 0, 0});
    detail.label("Fra:", {1042, 52, 208, 156});
    detail.computed([&] { return fromText; }, {1250, 52, 3594, 208});
    detail.computed([&] { return objectText; }, {4896, 52, 2552, 208});
    detail.label("Av:", {1042, 208, 208, 156});
    detail.computed([&] { return receivedText; }, {1250, 208, 3594, 208});
    detail.computed([&] { return customerText; }, {4896, 208, 2552, 208});
    detail.computed([&] { return std::string(document ? "X" : ""); }, {7500, 52, 156, 156});
    detail.field(JOU.EMNE, "@s50", {1042, 365, 3698, 156}).bold().underline();
    detail.computed([] { return Journal_Record::Notat.text(); }, {1042, 521, 6563, 4688}).multiline().italic();
    footer(report, at, {240, 11240, 7688, 250}, "@pSide <<#p", {6927, 52, 700, 135});

    size_t next = 0;
    rvforms::ReportRun run;
    run.tables = {JIHGRP, JIUGRP, Jouinc, Journal, Kun_oppslag, Objekt_Vis, Tansatt};
    run.tableName = "JOUQ";
    // Starts again from the first row whenever the run is opened.
    run.open = [&] {
        next = 0;
        return 0;
    };
    run.read = [&] {
        // The queue answers with the same codes as a table, so the shared run sees an ordinary end
        // of data. An empty queue ends on the first read.
        if (next >= rows.size()) return rv::err::RecordNotAvailable;
        cur = rows[next++];
        return 0;
    };
    run.estimate = static_cast<int64_t>(rows.size());
    run.perTick = 1;
    run.cancel = "Cancel";
    run.cancelTip = "Cancel Report";
    run.completedAnswers = true;
    run.row = [&] {
        // The queue carries only the id and the sorting values; subject, note and the rest are
        // read by id here. Both buffers are cleared first, so nothing of the previous row can be
        // printed.
        Journal.table().clearRecord();
        Jouinc.table().clearRecord();
        JOU.ID = cur.id;
        rvforms::readOrClear(Journal.table(), Journal_Fields::JOU_ID_Key);
        JIC.ID = cur.id;
        rvforms::readOrClear(Jouinc.table(), Jouinc_Fields::ID_Key);
        // Used only when the inquiry has main group 0. A number whose record is not found gives an
        // empty text instead.
        mainText = "IKKE ANGITT";
        if (cur.mainGroup != 0) {
            JIH.NR = cur.mainGroup;
            mainText = rvforms::readOrClear(JIHGRP.table(), JIHGRP_Fields::NrKey) ? JIH.NAME.clip() : "";
        }
        subText.clear();
        if (cur.subGroup != 0) {
            JIUGRP.table().clearRecord();
            // The sub-group is looked up by its main group and its own number together, matching
            // the way the rows are grouped.
            JIU.JIH_NR = cur.mainGroup;
            JIU.NR = cur.subGroup;
            if (rvforms::readOrClear(JIUGRP.table(), JIUGRP_Fields::JIHKey)) subText = JIU.NAME.clip();
        }
        fromText = objectName(rv::Dec(JIC.FROMOBJ_ID));
        // The free text is added only behind a name that was found, giving "name, text"; it is not
        // printed alone.
        if (!fromText.empty() && !JIC.FROMTXT.clip().empty()) fromText += ", " + JIC.FROMTXT.clip();
        objectText = objectName(rv::Dec(JOU.OBJ_ID));
        customerText = customerName(JOU.KUNDENR);
        receivedText = employeeName(JIC.RECEIVEDBY);
        // The medium only when it is found among the media (GLO:GEMQ, which nothing fills).
        if (!receivedText.empty() && JIC.ENTRYMEDIUM != 0) {
            const std::string medium = mediumName(JIC.ENTRYMEDIUM);
            if (!medium.empty()) receivedText += " (" + medium + ")";
        }
        document = !rv::Dec(JOU.DOKNR).isZero();
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

// ---- one entry on a page --------------------------------------------------------------------

void entryReport(const rv::Dec& id) {
    // Filled by run.row and read by the detail band when it is printed, so they are declared ahead
    // of the report that refers to them.
    std::string privat, when, context, category, registered;
    const Stamps at;

    Report report(rv::report::kA4);
    report.title("Journal Report").font({"Arial", 10}).area({0, 0, mm(206), mm(280)});
    Band& detail = report.detail({0, 0, mm(206), mm(100)});
    detail.label("Journalføring", {mm(17), mm(21), mm(119), mm(6)}).size(14).bold();
    detail.line({mm(17), mm(27), mm(170), 0});
    detail.computed([&] { return privat; }, {mm(167), mm(29), mm(23), mm(4)}).right();
    detail.label("Dato:", {mm(17), mm(31), mm(9), mm(4)}).bold();
    detail.computed([&] { return when; }, {mm(35), mm(31), mm(42), mm(4)});
    detail.label("Gjelder:", {mm(17), mm(38), mm(13), mm(4)}).bold();
    detail.computed([&] { return context; }, {mm(35), mm(38), mm(150), mm(17)}).multiline();
    detail.label("Kategori:", {mm(17), mm(54), mm(15), mm(4)}).bold();
    detail.computed([&] { return category; }, {mm(35), mm(54), mm(67), mm(4)});
    detail.label("Registrert:", {mm(17), mm(60), mm(17), mm(4)}).bold();
    detail.computed([&] { return registered; }, {mm(35), mm(60), mm(150), mm(4)});
    detail.field(JOU.EMNE, "@s50", {mm(17), mm(69), mm(96), mm(4)}).bold().underline();
    detail.computed([] { return Journal_Record::Notat.text(); }, {mm(17), mm(75), mm(171), mm(177)}).multiline();
    Band& foot = report.pageFooter({0, mm(281), mm(206), mm(6)});
    foot.font("Arial", 8);
    foot.line({mm(17), 0, mm(170), 0});
    foot.label("Dato:", {mm(17), mm(2), mm(9), mm(3)});
    foot.computed([d = at.date] { return day(d, "@d17"); }, {mm(25), mm(2), mm(23), mm(3)});
    foot.label("Tid:", {mm(48), mm(2), mm(7), mm(3)});
    foot.computed([c = at.clock] { return rv::format(rv::Dec(c), "@t7"); }, {mm(54), mm(2), mm(23), mm(3)});
    foot.pageNumber({mm(177), mm(2), mm(17), mm(3)}, "@pSide <<#p");

    rv::storage::Table& journal = Journal.table();
    rv::storage::View view(journal);
    journal.clearRecord();
    JOU.ID = id;
    // The range holds the whole id fixed, so the view covers the single entry asked for.
    view.order(Journal_Fields::JOU_ID_Key).range(1);

    rvforms::ReportRun run;
    run.tables = {DOKFIL, JouKat, Journal, Kun_oppslag, Objekt_Vis, Oppdrag_Vis, Tansatt, DOK_Oppslag};
    run.tableName = "Journal";
    run.view = &view;
    run.start = [&] { JOU.ID = id; };
    // Id 0 is never accepted, even if a record carried it; the run then ends without printing an
    // entry.
    run.test = [&] { return rv::Dec(JOU.ID) == id && !id.isZero() ? rvforms::RowTest::Accepted : rvforms::RowTest::End; };
    run.cancel = "Cancel";
    run.cancelTip = "Cancel Report";
    run.completedAnswers = true;
    run.row = [&] {
        privat = JOU.PRIVAT.clip() == "1" ? "Privat" : "";
        when = day(JOU.DATO, "@d17") + " " + rv::format(rv::Dec(int32_t(JOU.TID)), "@t7");
        rvlookup::JournalTies ties{rv::Dec(JOU.OBJ_ID), JOU.KUNDENR, rv::Dec(JOU.OPPDRAGNR), rv::Dec(JOU.DOKNR)};
        ties.assignmentNumber = true;
        context = rvlookup::journalContext(ties);
        // Stays empty for an entry without a category and for one whose category record cannot be
        // read.
        category.clear();
        if (JOU.JKA_ID != 0) {
            JouKat.table().clearRecord();
            JKA.ID = JOU.JKA_ID;
            if (rvforms::readOrClear(JouKat.table(), JouKat_Fields::JKA_ID_Key)) category = JKA.NAVN.clip();
        }
        // The registrant only when the employee is found: never the name of an earlier entry's.
        registered = day(JOU.REGDATO, "@d17") + " " + rv::format(rv::Dec(int32_t(JOU.REGTID)), "@t7");
        const std::string who = employeeName(JOU.REGAV);
        if (!who.empty()) registered += " av " + who;
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

// ---- by name ----------------------------------------------------------------------------------

void RAPJOURNAL() { journalList(reportState().choice); }

void CREATEJOURAPQ() {
    // Reads the choice and stores the queue in the same state, replacing any earlier rows. On a
    // thread without a report window that is the thread's own state.
    ReportState& state = reportState();
    state.queue = collectInquiries(state.choice);
}

// Prints the queue as it stands and gathers nothing itself, so CREATEJOURAPQ has to run before it
// on the same thread.
void RAPJOUINC1() { inquiryReport(reportState().queue); }

void RAPJOURECORD() {
    // Copied and cleared before the report starts, so the id is used once. A later call with
    // nothing handed over gets 0 and prints no entry.
    const rv::Dec id(GLO.TMP_ID);
    GLO.TMP_ID = 0;
    entryReport(id);
}

// These take no arguments; what they need comes through reportState() for the selection reports
// and through GLO.TMP_ID for the single entry.
void registerReports() {
    rv::registerProcedure("RAPJOURNALWIN", RAPJOURNALWIN);
    rv::registerProcedure("RAPJOURNAL", RAPJOURNAL);
    rv::registerProcedure("CREATEJOURAPQ", CREATEJOURAPQ);
    rv::registerProcedure("RAPJOUINC1", RAPJOUINC1);
    rv::registerProcedure("RAPJOURECORD", RAPJOURECORD);
    rv::registerProcedure("STANDARDVINDU", STANDARDVINDU);
    rv::registerProcedure("STANDARDVINDU2", STANDARDVINDU2);
}

}  // namespace rvjournal
