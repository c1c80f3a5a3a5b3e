// "Liste/journal <assignment>": the dialog that chooses the number range, the status and the three
// options, and the report of one block per assignment with the count of the blocks printed.
// Assignments closed to the user are left out, so the count is what was printed.

#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "core/frame/session.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rv::report;

namespace {

constexpr int kLightGrey = 0xC0C0C0;

std::string assignmentTerm() { return rvint::termOf(rvint::AccessOwner::Assignment); }
std::string customerTerm() { return rvint::termOf(rvint::AccessOwner::Customer); }

// What the dialog hands the report.
struct ListChoice {
    // Compared with the assignment's OPPSTATUS, except "X", which switches the test off.
    std::string status = "A";  // "A", "P", "F" or "X" (all)
    long responsible = 0;      // 0: all
    rv::Dec first, last;       // 0: no limit
    // Sort by description instead of number, print the remarks, and print the names of the main
    // and sub group.
    bool byDescription = false, comments = false, groups = false;
};

// Takes over what OPP_RAPWIN left in the globals and empties them, so that a choice serves one
// report and does not linger for the next user of the same fields.
ListChoice takeChoice() {
    ListChoice c;
    c.status = GLO.TMP_S2.clip().substr(0, 1);
    c.responsible = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    c.first = rv::Dec(GLO.TMP_ID_1);
    c.last = rv::Dec(GLO.TMP_ID_2);
    // One character per option in the order description, comments, groups. "101" means sorted by
    // description, without comments, with groups. The order must match the string OPP_RAPWIN
    // builds.
    const std::string options(GLO.TMP_S100_1.ansi().substr(0, 3));
    c.byDescription = options[0] == '1';
    c.comments = options[1] == '1';
    c.groups = options[2] == '1';
    GLO.TMP_S2.clear();
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    GLO.TMP_ID_2 = 0;
    GLO.TMP_S100_1.clear();
    return c;
}

// 0 and 0 give "Alle"; 100 and 0 give "Fra 100"; 100 and 200 give "Fra 100 Til 200". With only an
// upper limit the text starts as " Til 200", and the last line takes away the leading blank.
std::string rangeText(const ListChoice& c) {
    if (c.first.isZero() && c.last.isZero()) return "Alle";
    std::string text;
    if (!c.first.isZero()) text = "Fra " + c.first.toString();
    if (!c.last.isZero()) text += " Til " + c.last.toString();
    return text.substr(text.find_first_not_of(' '));
}

// "X" has no text of its own, so the heading then shows nothing after "Status:".
std::string statusText(const std::string& status) {
    if (status == "A") return "Aktive";
    if (status == "P") return "Passive";
    if (status == "F") return "Arkiverte";
    return "";
}

// The choice and the values the report's bands are bound to. The bands read these members when
// they are printed, so names() has to fill them for the current assignment before its detail band
// goes out.
struct AssignmentList {
    ListChoice choice;
    rv::String<40> KLIENTNAVN, HOVEDPARTNAVN;
    rv::String<35> HGRPNAVN, UGRPNAVN;
    // Raised once for each block printed and shown in the group footer.
    long ANTALL_OPP = 0;

    // Tests the record now in OPP1. Both ends of the range are included, and a limit of 0 is no
    // limit. It must agree with chosen(), which asks the database for the same choice.
    bool selected() const {
        if (choice.status != "X" && OPP1.OPPSTATUS.clip() != choice.status) return false;
        if (choice.responsible != 0 && OPP1.OPPANSVAR != choice.responsible) return false;
        const rv::Dec nr(OPP1.OPPDRAGNR);
        if (!choice.first.isZero() && nr < choice.first) return false;
        return choice.last.isZero() || nr <= choice.last;
    }

    // selected()'s choice as a condition of the view, on the columns of the same fields. In number
    // order the range's end is not asked of the database: the walk ends at the first number past it,
    // where a condition would have the database pass over every record after the range to find none.
    rvint::Condition chosen(bool byNumber) const {
        rvint::Condition c;
        // Joins the terms with AND and keeps each value as a parameter in the same order as the
        // question marks. Status "A" and the range 100 to 200 in number order give "OPPSTATUS" = ?
        // AND "OPPDRAGNR" >= ? with the values A and 100; the 200 is left to the read loop. With
        // no limits at all the text stays empty.
        auto add = [&c](const char* term, rv::storage::SqlValue value) {
            c.sql += std::string(c.sql.empty() ? "" : " AND ") + term;
            c.params.push_back(std::move(value));
        };
        if (choice.status != "X") add("\"OPPSTATUS\" = ?", choice.status);
        if (choice.responsible != 0) add("\"OPPANSVAR\" = ?", int64_t{choice.responsible});
        if (!choice.first.isZero()) add("\"OPPDRAGNR\" >= ?", int64_t{choice.first.toInt()});
        if (!choice.last.isZero() && !byNumber) add("\"OPPDRAGNR\" <= ?", int64_t{choice.last.toInt()});
        return c;
    }

    // All four names are cleared first, because a lookup that finds nothing leaves its name
    // untouched and the block would otherwise show the previous assignment's.
    void names() {
        KLIENTNAVN.clear();
        HOVEDPARTNAVN.clear();
        HGRPNAVN.clear();
        UGRPNAVN.clear();
        // Without the group option the lookups are saved and the two names stay blank, in line
        // with the hidden headings.
        if (choice.groups) {
            OPDHGRP.table().clearRecord();
            HGR.HGRPNR = OPP1.OPPHGRPNR;
            if (OPDHGRP.table().get(OPDHGRP_Fields::HGRPNR_KEY) == 0) HGRPNAVN = HGR.HGRPTEKST;
            // A sub group is found by main and sub number together, so both must be set.
            if (!rv::Dec(OPP1.OPPHGRPNR).isZero() && !rv::Dec(OPP1.OPPUGRPNR).isZero()) {
                OPDUGRP.table().clearRecord();
                UGR.HGRPNR = OPP1.OPPHGRPNR;
                UGR.UGRPNR = OPP1.OPPUGRPNR;
                if (OPDUGRP.table().get(OPDUGRP_Fields::GRPNR_KEY) == 0) UGRPNAVN = UGR.UGRPTEKST;
            }
        }
        Kun_oppslag.table().clearRecord();
        KUN1.KUNDENUMMER = OPP1.OPPDRKND;
        // The name is copied out at once, since the main party below is looked up through the same
        // KUN1 buffer.
        if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0) KLIENTNAVN = KUN1.KUNDENAVN;
        const long nr = static_cast<long>(rv::Dec(OPP1.OPPDRAGNR).toInt());
        rv::storage::Table& parties = TIL_Oppslag.table();
        parties.clearRecord();
        TIL1.OPPDRAGNR = nr;
        parties.setFrom(TIL_Oppslag_Record::Key_Oppdrag);
        // Walks the parties of this assignment in key order and stops at the first one marked as
        // HOVED. If none is marked, the name stays blank.
        while (parties.next() == 0 && TIL1.OPPDRAGNR == nr) {
            if (!(TIL1.HOVED == "1")) continue;
            Kun_oppslag.table().clearRecord();
            KUN1.KUNDENUMMER = TIL1.KUNDENUMMER;
            if (Kun_oppslag.table().get(Kun_oppslag_Record::KUNDENR_KEY) == 0) HOVEDPARTNAVN = KUN1.KUNDENAVN;
            break;
        }
    }

    void run() {
        const std::string term = assignmentTerm();
        rv::String<30> OVERSKRIFT;
        OVERSKRIFT = "Liste/journal " + term;
        // Worked out once and captured by reference in the header's lambdas. They are locals of
        // run(), so the report must be finished before it returns, as it is with runPreviewed()
        // below.
        const std::string prompt = term + ":", range = rangeText(choice), status = statusText(choice.status);
        std::string responsibleText = "Alle";
        if (choice.responsible != 0) {
            Tansatt.table().clearRecord();
            TAN.ANSATTNR = choice.responsible;
            if (Tansatt.table().get(Tansatt_Record::ANSATT_KEY) == 0) responsibleText = TAN.ANSATTNAVN.clip();
        }
        const std::string customerHeading = customerTerm() + " (oppdragsgiver)";

        Report r(kA4);
        r.title(OVERSKRIFT.clip());
        r.font({"Arial", 8}).area({490, 1656, 7490, 9156});
        Band& head = r.pageHeader({490, 438, 7490, 1188});
        head.field(OVERSKRIFT, "@s30", {0, 20, 6000, 0}).size(14).bold();
        head.computed([&] { return prompt; }, {0, 260, 833, 208}).bold();
        head.computed([&] { return range; }, {833, 260, 2969, 208});
        head.label("Status:", {0, 417, 0, 0}).bold();
        head.computed([&] { return status; }, {833, 417, 2240, 208});
        head.label("Ansvarlig:", {0, 573, 0, 0}).bold();
        head.computed([&] { return responsibleText; }, {833, 573, 2969, 208});
        head.box({0, 781, 7500, 365}).fill(kLightGrey);
        head.label("Nr", {52, 823, 0, 0});
        head.label("Ark.nr", {1042, 823, 0, 0});
        head.label("Reg.dato", {2563, 823, 0, 0});
        head.computed([&] { return customerHeading; }, {3177, 823, 0, 0});
        // Hidden together with "Undergruppe" when groups are off; the positions of the other
        // columns do not change.
        head.label("Hovedgruppe", {5729, 823, 0, 0}).hide(!choice.groups);
        head.label("Beskrivelse", {52, 979, 0, 0});
        head.label("Fristdato", {2563, 979, 0, 0});
        head.label("Hovedpart", {3167, 979, 0, 0});
        head.label("Undergruppe", {5729, 979, 0, 0}).hide(!choice.groups);

        Band& detail = r.detail(354);
        detail.line({0, 0, 7500, 0});
        detail.field(OPP1.OPPDRAGNR, "@N_10.0", {0, 0, 1400, 170});
        detail.field(OPP1.OPPARKIVNR, "@N_9.0B", {1042, 0, 1400, 170});
        detail.field(OPP1.REGDATO, "@d6.B", {2552, 0, 677, 156});
        detail.field(KLIENTNAVN, "@s40", {3177, 0, 2552, 208});
        detail.field(HGRPNAVN, "@s35", {5729, 0, 0, 0});
        detail.field(OPP1.OPPDRAGTXT, "@s40", {0, 156, 2969, 156});
        // The deadline is cut to a whole number before the date picture is applied, so any
        // fraction is dropped.
        detail.computedNumber([] { return rv::Dec(rv::Dec(OPP1.OPPFRIST).toInt()); }, "@d6.B", {2552, 156, 677, 156});
        detail.field(HOVEDPARTNAVN, "@s40", {3177, 156, 2552, 208});
        detail.field(UGRPNAVN, "@s35", {5729, 156, 0, 0});
        const bool comments = choice.comments;
        // With comments off the field gets an empty text but remains part of the band.
        detail.computed([comments] { return comments ? Oppdrag_Vis_Record::OPPBEMERK.text() : std::string(); }, {0, 313, 7500, 2240})
            .italic()
            .multiline();

        // The group value is the day's date, not a field of the record, so it is the same from one
        // assignment to the next. One group thus spans the whole list, and its footer gives the
        // total at the end.
        Group& all = r.group([] { return std::to_string(rvframe::DAGENSDATO); });
        Band& foot = all.footer(250);
        foot.label("Antall:", {0, 52, 0, 0}).bold();
        foot.field(ANTALL_OPP, "@n_10", {469, 52, 0, 0}).bold();

        Band& page = r.pageFooter({490, 10854, 7490, 219});
        page.field(rvframe::DAGENSDATO, "@D6.", {6094, 52, 0, 0});
        page.pageNumber({6719, 52, 700, 135}, "@pSide <<<#p").size(8);

        // The choice asked of the database with the access: in number order the walk starts at the
        // range's first number and ends after its last; selected() still decides each record read.
        rv::storage::View view(Oppdrag_Vis.table());
        const bool byNumber = !choice.byDescription;
        view.order(byNumber ? Oppdrag_Vis_Record::OPPDRAG_KEY : Oppdrag_Vis_Record::OPPDRTXT_KEY);
        // Access and choice are joined into one condition, so closed assignments are not among the
        // records read and do not reach the count.
        rvint::Condition where = rvint::allOf(rvint::openableByUser(rvint::AccessOwner::Assignment, Oppdrag_Vis.table()), chosen(byNumber));
        view.where(std::move(where.sql), std::move(where.params));
        Oppdrag_Vis.table().clearRecord();
        OPP1.OPPDRAGNR = choice.first;
        // Only number order with a lower limit can start inside the key, at the number just put in
        // OPPDRAGNR. In description order that number says nothing about the position, so the walk
        // starts at the beginning and the condition does the limiting.
        if ((byNumber && !choice.first.isZero() ? view.setFrom() : view.set()) != 0) rvint::STANDARDWARNING(36);
        int records = Oppdrag_Vis.table().records();
        // The range can hold no more assignments than it has numbers: 100 to 199 gives at most
        // 100, however large the table is. The figure is only lowered, never raised, and serves as
        // an estimate; it does not decide what is printed.
        if (byNumber && !choice.last.isZero() && choice.last >= choice.first) {
            const int64_t span = choice.last.toInt() - choice.first.toInt() + 1;
            if (span < records) records = static_cast<int>(span);
        }

        RecordFeed feed;
        feed.read = [&] {
            const int rc = view.next();
            // The first number past the range is reported as if there were no more records, which
            // ends the feed without an error. In description order numbers come mixed, so a high
            // one must not stop the walk.
            if (rc == 0 && byNumber && !choice.last.isZero() && rv::Dec(OPP1.OPPDRAGNR) > choice.last) return static_cast<int>(rv::err::RecordNotAvailable);
            return rc;
        };
        feed.accept = [&] { return selected(); };
        feed.readError = [](int) { rvint::STANDARDWARNING(35, "Oppdrag_Vis"); };
        // names() comes first because it fills the fields the band is about to print. Counting
        // here, after accept, keeps rejected records out of the total.
        feed.print = [&] {
            names();
            ++ANTALL_OPP;
            r.print(detail);
        };
        RunOptions options;
        // Kept at 1 or more, also for an empty table.
        options.estimate = records > 0 ? records : 1;
        // 1 tells the caller that the list was printed, 2 that it was not.
        GlobalResponse = runPreviewed(r, feed, options).printed ? 1 : 2;
        view.close();
    }
};

}  // namespace

// The choice is taken before the tables are opened, so the globals are emptied even if opening
// fails. The response 2 set here stands unless run() gets as far as a printed report.
void OPP_RAP() {
    AssignmentList state;
    state.choice = takeChoice();
    GlobalResponse = 2;
    rvint::TableUse use{Oppdrag_Vis, Kun_oppslag, TIL_Oppslag, OPDHGRP, OPDUGRP, Tansatt};
    if (!use.ok()) return;
    state.run();
}

void OPP_RAPWIN() {
    // Only the first character counts, and an empty value means active assignments.
    std::string status = GLO.TMP_S2.clip().substr(0, 1);
    if (status.empty()) status = "A";
    // The dialog has no field for the responsible; the value the caller set is held here and
    // passed on unchanged. The globals are cleared while the window is open and filled again on
    // OK.
    const rv::Dec responsible = rv::Dec(GLO.TMP_ID);
    GLO.TMP_S2.clear();
    GLO.TMP_ID = 0;
    // Left at 0, a limit is not used.
    rv::Decimal<11, 0> from, to;
    int alfasort = 0, visgrp = 0, visnotat = 0;
    rv::ui::Window w("Liste");
    w.prompt("Nr");
    w.prompt(assignmentTerm());
    w.field("Fra", from, "@n_10B");
    w.field("Til", to, "@n_10B");
    auto& statuses = w.option("Status", status);
    statuses.choice("Aktive", "A");
    statuses.choice("Passive", "P");
    statuses.choice("Arkiverte", "F");
    statuses.choice("Alle", "X");
    w.check("Sorter alfabetisk etter beskrivelse", alfasort).values("1", "0");
    w.check("Vis grupper", visgrp).values("1", "0");
    w.check("Vis Kommentarer", visnotat).values("1", "0");
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(ok)) {
            GLO.TMP_S2 = status;
            GLO.TMP_ID = responsible;
            GLO.TMP_ID_1 = rv::Dec(from);
            GLO.TMP_ID_2 = rv::Dec(to);
            // Description, comments, groups: not the order of the boxes on the window, but the one
            // takeChoice() reads. Sorting and groups ticked without comments gives "101".
            GLO.TMP_S100_1 = std::to_string(alfasort) + std::to_string(visnotat) + std::to_string(visgrp);
            // Must follow the assignments above, as OPP_RAP() reads its choice from them. The
            // window closes when the report is done, whether it was printed or not; Cancel closes
            // it with the globals left empty.
            OPP_RAP();
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvauxiliaries
