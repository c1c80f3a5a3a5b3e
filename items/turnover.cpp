// The turnover journal ("Omsetningsjournal"): every numbered contract with the items it covers, a
// group per contract (its terms above, each item with its group line and, for real property, its
// cadastral text, the note below), landscape. The report window keeps its own chosen format and
// queue, so two windows never change each other's.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/forms/report_run.h"
#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "items/items.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/report/report.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvitems {

using namespace rvdb;
using rv::report::Band;
using rv::report::Report;
using rv::ui::Window;

namespace {

// Collects the links of numbered contracts into a queue and prints it as a grouped landscape
// report. The window picks the format, CREATEITMRAPQ fills and sorts the queue, and RAPOMSJOURNAL
// walks it row by row, reading the related records into the shared buffers before the bands are
// printed. These steps hand data on through turnoverState(), so they must run on the same thread
// and in that order. Rows have to arrive sorted by contract number, because the report starts a
// new group when that number changes.
thread_local TurnoverState ownState;
thread_local TurnoverState* windowState = nullptr;

// The window's state on its thread while it runs.
class WindowState {
public:
    // Points the thread at this window's state and remembers what was there before, so a window
    // opened inside another on the same thread gets its own state and the outer one comes back
    // afterwards.
    WindowState() : before_(std::exchange(windowState, &state_)) {}
    ~WindowState() { windowState = before_; }
    // A copy would restore the pointer a second time, and windowState would still point into the
    // first object.
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;

private:
    TurnoverState state_;
    TurnoverState* before_;
};

std::string number(long n) { return std::to_string(n); }

// The item's number with its main and sub group.
std::string groupLine() {
    // With number N-1, main group Eiendom and sub group Leilighet the result is "N-1 - Eiendom,
    // Leilighet". Without an item number the line begins with the main group and no dash. The sub
    // group appears only behind a main group, and both buffers must have been read beforehand.
    std::string line = ITM.NR.clip();
    if (ITM.ITH_NR != 0 && !ITH.NAME.clip().empty()) {
        line += line.empty() ? ITH.NAME.clip() : " - " + ITH.NAME.clip();
        if (ITM.ITU_NR != 0 && !ITU.NAME.clip().empty()) line += ", " + ITU.NAME.clip();
    }
    return line;
}

}  // namespace

// Falls back to the thread's own state when no report window runs on it, so the queue can also be
// built without the window. The reference is valid only on the calling thread and, for a window's
// state, as long as that window runs.
TurnoverState& turnoverState() { return windowState ? *windowState : ownState; }

// Reads the ITE and KOM buffers as they stand, so the caller must have loaded or cleared both.
// Without a gnr the bnr, fnr and snr are left out too.
std::string cadastralText() {
    std::string text;
    if (ITE.GNR != 0) {
        text = "Gnr. " + number(ITE.GNR) + ", bnr. " + number(ITE.BNR);
        if (ITE.FNR != 0) text += ", fnr. " + number(ITE.FNR);
        if (ITE.SNR != 0) text += ", snr. " + number(ITE.SNR);
    }
    if (ITE.KOMNR != 0) {
        std::string nr = number(ITE.KOMNR);
        // Pads to four digits: 301 becomes "0301" and 4601 stays. The size test is needed because
        // the subtraction is unsigned and would wrap around for a longer number.
        if (nr.size() < 4) nr.insert(0, 4 - nr.size(), '0');
        text += " i " + KOM.NAVN.clip() + " kommune (" + nr + ")";
    }
    // The municipality part begins with a blank to separate it from the property numbers. When it
    // stands alone, " i Bergen kommune (4601)" loses that blank here.
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

void CREATEITMRAPQ() {
    TurnoverState& s = turnoverState();
    // Emptied before the tables are opened, so a failed opening leaves an empty queue and not the
    // rows of an earlier run.
    s.queue.clear();
    rvint::TableUse use{ITKON, ITOPP};
    if (!use.ok()) return;
    Window w("Rapportgrunnlag");
    w.prompt("Danner rapportgrunnlag.");
    w.prompt("Vennligst vent...");
    w.open();
    {
        rv::ui::BusyCursor busy;
        rv::storage::Table& links = ITOPP.table();
        links.set(rv::storage::kRecordOrder);
        int rc;
        while ((rc = links.next()) == 0) {
            if (ITO.ITK_ID == 0) continue;
            ITK.ID = ITO.ITK_ID;
            // A link to a contract that cannot be read leaves ITK cleared, so its number is 0 and
            // the next line drops it just like an unnumbered contract.
            rvforms::readOrClear(ITKON, ITKON_Fields::IDKey);
            if (ITK.NR == 0) continue;
            s.queue.push_back({rv::Dec(ITO.ITM_ID), static_cast<long>(ITO.ITK_ID), static_cast<long>(ITK.NR), rv::Dec(ITO.OPPNR)});
        }
        // The loop normally ends with RecordNotAvailable. Another code means that the reading
        // stopped early; it is reported, and the rows collected so far stay in the queue.
        if (rc != rv::err::RecordNotAvailable) rvint::STANDARDWARNING(35, "ITOPP");
        // By number and then by item: 7:3, 7:1, 7:2 becomes 7:1, 7:2, 7:3. This keeps a contract's
        // rows together, which the grouping in the report relies on, and equal rows keep the order
        // in which they were read.
        if (s.format == 1)
            std::stable_sort(s.queue.begin(), s.queue.end(), [](const TurnoverRow& a, const TurnoverRow& b) {
                return a.number != b.number ? a.number < b.number : a.item < b.item;
            });
    }
    w.close();
}

void RAPOMSJOURNAL() {
    const TurnoverState& s = turnoverState();
    const std::vector<TurnoverRow>& rows = s.queue;
    // The bands below are tied to these variables and print what they hold at that moment, so the
    // variables are declared before the report and outlive it.
    std::string heading = s.name, sellerName, buyerName, groups, cadastre;
    long groupNr = 0;
    const TurnoverRow* current = nullptr;
    // Taken once, so the footers of a long report carry the same date and time.
    const int32_t stampDate = rv::today(), stampTime = rv::clockNow();

    Report report(rv::report::kA4, rv::report::Orientation::Landscape);
    report.title(s.name.empty() ? "Omsetningsjournal" : s.name);
    report.font({"MS Sans Serif", 8}).area({250, 740, 11156, 7052});
    Band& head = report.pageHeader({250, 250, 11156, 479});
    head.field(heading, "@s60", {0, 52, 5677, 0}).size(12).bold();
    head.label("Provisjon", {10156, 52, 0, 0}).bold();
    head.line({9740, 208, 1354, 0});
    head.label("Kjøpesum/leie", {8646, 260, 0, 0}).bold();
    head.label("Oppgjørsdato", {7708, 260, 0, 0}).bold();
    head.label("Debet", {9896, 260, 0, 0}).bold();
    head.label("Kredit", {10677, 260, 0, 0}).bold();
    head.label("Kontraktsnr.", {52, 313, 0, 0}).bold();
    head.label("Kontr.dato", {833, 313, 0, 0}).bold();
    head.label("Oppdragsnr.", {1615, 313, 0, 0}).bold();
    head.label("Selger/utleier", {2448, 313, 0, 0}).bold();
    head.label("Kjøper/leier", {5000, 313, 0, 0}).bold();

    // The group follows this variable, which run.read sets from the queue row.
    auto& contract = report.group(groupNr);
    Band& top = contract.header(219);
    top.line({0, 0, 11146, 0});
    top.field(ITK.NR, "@n_10B", {52, 52, 700, 0});
    top.field(ITK.KONDATE, "@d6.B", {833, 52, 700, 0}).right();
    top.field(ITK.OPPNR, "@n_11", {1615, 52, 800, 0});
    top.field(sellerName, "@s40", {2448, 52, 2552, 0});
    top.field(buyerName, "@s40", {5000, 52, 2552, 0});
    top.field(ITK.PDATE, "@d6.B", {7760, 52, 700, 0}).right();
    top.field(ITK.BELOP, "@n-15`2B", {8438, 52, 900, 0}).right();
    top.field(ITK.PROVD, "@n-13`2B", {9375, 52, 800, 0}).right();
    top.field(ITK.PROVK, "@n-13`2B", {10208, 52, 800, 0}).right();
    // Three rows of 156: the name, the groups and the cadastral line, which starts at 313.
    Band& detail = report.detail({10, 0, 11146, 469});
    detail.field(ITM.NAME, "@s60", {52, 0, 4427, 0}).bold().underline();
    detail.field(groups, "@s80", {52, 156, 5104, 0});
    detail.field(cadastre, "@s100", {52, 313, 4375, 0});
    Band& note = contract.footer(0);  // as high as the note
    note.computed([] { return ITKON.table().memo(0); }, {52, 0, 7500, 4115}).italic().multiline();
    Band& foot = report.pageFooter({260, 7792, 11135, 250}).font("Arial", 8);
    foot.label("Dato:", {115, 52, 0, 0});
    foot.computed([stampDate] { return rv::format(rv::Dec(stampDate), "@d6."); }, {417, 52, 900, 0});
    foot.label("Tid:", {1510, 52, 0, 0});
    foot.computed([stampTime] { return rv::format(rv::Dec(stampTime), "@t7"); }, {1719, 52, 900, 0});
    foot.pageNumber({10365, 52, 700, 0});

    size_t next = 0;
    rvforms::ReportRun run;
    run.tables = {ITEDOM, ITEMS, ITHGRP, ITKON, ITUGRP, Kommune, Objekt_Vis};
    run.tableName = "ITMQ";
    // There is nothing to open, as the rows are already in memory.
    run.open = [] { return 0; };
    // Steps through the queue instead of a table. An empty queue reports the end on the first
    // call.
    run.read = [&]() -> int {
        if (next >= rows.size()) return rv::err::RecordNotAvailable;
        current = &rows[next++];
        // The buffers still hold the row before. Clearing them, memos included, keeps an old name
        // or cadastral number from showing when a lookup for this row is skipped or finds nothing.
        for (const rv::storage::TableRef& t : {ITEMS, ITKON, ITEDOM, Kommune, Objekt_Vis, ITHGRP, ITUGRP}) {
            t.table().clearRecord();
            for (size_t m = 0; m < t.def().memos.size(); ++m) t.table().memo(static_cast<int>(m)).clear();
        }
        groupNr = current->number;
        return 0;
    };
    // Both keys come from current, so read must have set it first.
    run.related = {{ITKON, ITKON_Fields::IDKey, [&] { ITK.ID = current->contract; }},
                   {ITEMS, ITEMS_Fields::IDKey, [&] { ITM.ID = current->item; }}};
    run.total = [&] { return static_cast<int64_t>(rows.size()); };
    run.perTick = 1;
    run.row = [&] {
        // These strings live across rows, and the branches below fill them only when their records
        // exist.
        sellerName = buyerName = groups = cadastre = {};
        // Returns the name by value because seller and buyer are read through the same OBJ2
        // buffer; the second read would overwrite the first. An id of zero gives an empty name
        // without a read.
        auto nameOf = [](const rv::Dec& id) {
            if (id.isZero()) return std::string();
            return rvforms::readRelated({Objekt_Vis, Objekt_Vis_Record::IDKey, [&] { OBJ2.ID = id; }}) ? OBJ2.NAVN.clip() : std::string();
        };
        if (ITK.ID != 0) {
            sellerName = nameOf(rv::Dec(ITK.S_OBJ_ID));
            buyerName = nameOf(rv::Dec(ITK.B_OBJ_ID));
        }
        if (!rv::Dec(ITM.ID).isZero()) {
            const long main = ITM.ITH_NR, sub = ITM.ITU_NR;
            // The sub group is read only when the item has a main group that was found. Its key
            // takes both numbers: for main group 10 and sub group 1, ITH_NR is 10 and NR is 1.
            if (main != 0 && rvforms::readRelated({ITHGRP, ITHGRP_Fields::NrKey, [&] { ITH.NR = main; }}) && sub != 0)
                rvforms::readRelated({ITUGRP, ITUGRP_Fields::ITHKey, [&] {
                    ITU.ITH_NR = main;
                    ITU.NR = sub;
                }});
            groups = groupLine();
            // Type 2 is real property, the type with a row in ITEDOM under the item's own id. The
            // municipality must be read before cadastralText, which takes its name from KOM.
            if (ITM.TYPE == 2) {
                const rv::Dec item(ITM.ID);
                if (rvforms::readRelated({ITEDOM, ITEDOM_Fields::IDKey, [&] { ITE.ID = item; }}) && ITE.KOMNR != 0) {
                    const long municipality = ITE.KOMNR;
                    rvforms::readRelated({Kommune, Kommune_Fields::Key_Nr, [&] { KOM.NR = municipality; }});
                }
                cadastre = cadastralText();
            }
        }
        // Comes last, once the strings hold this row's values.
        report.print(detail);
    };
    rvforms::runReport(report, run);
}

void RAPITKONWIN() {
    // Must come before turnoverState() on the next line; otherwise s would refer to the thread's
    // fallback state and the window would share it.
    WindowState own;
    TurnoverState& s = turnoverState();
    Window w("Rapport Kontrakter");
    w.prompt("Rapportformat:");
    rv::ui::DropList& formats = w.dropList(s.format);
    formats.setDropRows(10);
    formats.row({"Omsetningsjournal"}, "1");
    rv::ui::Button& ok = w.button("&OK").isDefault();
    rv::ui::Button& cancel = w.button("&Avbryt");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.newSelection(formats) || e.accepted(formats)) {
            s.name = s.format == 1 ? "Omsetningsjournal" : "";
        } else if (e.accepted(ok)) {
            // Format 0 means that nothing is chosen. The message is shown, the focus goes back to
            // the list, and the window stays open with no queue built.
            if (s.format == 0) {
                rv::ui::message("Rapportformat må velges", "MELDING", rv::ui::Icon::Information, rv::ui::button::Ok);
                w.select(formats);
                continue;
            }
            s.name = "Omsetningsjournal";
            // The queue is built anew for each OK, before the report reads it. The window is not
            // closed afterwards, so the journal can be printed again.
            CREATEITMRAPQ();
            if (s.format == 1) RAPOMSJOURNAL();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
}

}  // namespace rvitems
