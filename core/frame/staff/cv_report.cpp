// The CV list: the dialog that may limit it to one CV type, and the report with its progress window
// and print preview.

#include <string>

#include "core/frame/staff/staff.h"
#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/report/report.h"
#include "runtime/report/run.h"
#include "runtime/storage/view.h"
#include "runtime/ui/window.h"

namespace rvframe {

using namespace rvdb;
using namespace rv::report;

namespace {

constexpr int kLightGrey = 0xC0C0C0;

// What the dialog chose for its report, per thread: two CV lists prepared at once on two threads
// each print their own employee.
thread_local rv::Long CVAnsattNr;
// 0 means no limit: the report's accept test then takes CV rows of every type.
thread_local rv::Byte CVT_ID;

}  // namespace

// Runs the dialog on the calling thread and starts CVLISTE from its OK button. The employee and
// the type pass through the two thread-local values, so both are reset here before the window
// opens. It answers 2 on every way out, also after a printed report, because the last line
// overwrites what CVLISTE left.
void CVLISTEWIN(int32_t employee) {
    GlobalRequest = 0;
    GlobalResponse = 0;
    CVAnsattNr = employee;
    CVT_ID = 0;
    rvint::TableUse use{CVType};
    if (!use.ok()) {
        GlobalResponse = 2;
        return;
    }
    rv::String<1> SELECTTYPE;
    rv::ui::Window w("CV Liste");
    w.setSize(151, 64);
    auto& box = w.check("Velg type", SELECTTYPE).values("1", "");
    auto& label = w.prompt("Type:");
    // The list is bound to CVT_ID, and its rows carry the type's ID as their value beside the name
    // shown, so choosing a row sets the report's limit directly.
    auto& types = w.dropList(CVT_ID);
    types.setSize(80, 0);
    label.hide();
    types.hide();
    auto& ok = w.button("OK").isDefault();
    auto& cancel = w.button("Avbryt");
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.is(rv::ui::EventKind::OpenWindow)) {
            types.clearRows();
            rv::storage::Table& t = CVType.table();
            // Positions the read at the start of the ID key; the loop below then fetches the types
            // in that order.
            t.set(CVType_Fields::IDKey);
            int rc;
            while ((rc = t.next()) == 0) types.row({CVT.NAVN.clip()}, std::to_string(static_cast<int>(CVT.ID)));
            // RecordNotAvailable is the normal end of the table. Another code is a read error: the
            // user is warned and the dialog closes, skipping the selection of the check box.
            if (rc != rv::err::RecordNotAvailable) {
                rvint::STANDARDWARNING(35, "CVType");
                w.close();
                continue;
            }
            w.select(box);
        } else if (e.accepted(box)) {
            const bool on = SELECTTYPE.clip() == "1";
            label.hide(!on);
            types.hide(!on);
            // Forgets a type chosen before the box was unticked. With type 40 chosen and the box
            // then cleared, a limit the user can no longer see would otherwise still apply.
            if (!on) CVT_ID = 0;
        } else if (e.accepted(ok)) {
            // Runs inside this event loop, on the same thread, so it sees the values chosen here;
            // the dialog closes only when the report has returned.
            CVLISTE();
            w.close();
        } else if (e.accepted(cancel)) {
            w.close();
        }
    }
    GlobalResponse = 2;
}

// Builds the layout first, then feeds it the employee's CV rows. The fields are bound to the
// record buffers, so what prints is whatever those buffers hold when the detail is printed.
// Answers 1 only if the run reports that it printed; a failed open or an unprinted preview gives
// 2.
void CVLISTE() {
    GlobalRequest = 0;
    GlobalResponse = 0;
    int LOCALRESPONSE = 2;
    rvint::TableUse use{CVDet, CVType, Objekt, Tansatt};
    if (!use.ok()) {
        GlobalResponse = 2;
        return;
    }
    // The employee is read through Tansatt into TAN, using the ANSKART key, and not into ANS, the
    // buffer the employee card works in.
    Tansatt.table().clearRecord();
    TAN.ANSATTNR = CVAnsattNr;
    rvforms::readOrClear(Tansatt, ANSKART_Fields::ANSATT_KEY);
    rv::String<50> title;
    title = "CV for " + TAN.ANSATTNAVN.clip();

    Report r(kA4);
    r.title(title.clip());
    // The bands must not overlap: the header ends at 208 + 698 = 906, the detail area runs from
    // 1125 to 1125 + 9844 = 10969, and the footer starts at 11031.
    r.font({"Arial", 10}).area({323, 1125, 7646, 9844});
    Band& head = r.pageHeader({323, 208, 7646, 698});
    head.field(title, "@s50", {0, 21, 3760, 219}).bold();
    head.box({0, 313, 7656, 365}).fill(kLightGrey);
    head.label("Type", {0, 313, 417, 156});
    head.label("Dato Fra", {1563, 313, 625, 156}).right();
    head.label("Dato Til", {2292, 313, 625, 156}).right();
    head.label("Navn/tekst", {3073, 313, 1400, 170});
    head.label("Ved/hos", {3073, 469, 625, 156});
    head.label("Sted", {5938, 313, 365, 156});
    Band& detail = r.detail(552);
    detail.line({0, 0, 7552, 0});
    detail.field(CVT.NAVN, "@s20", {0, 0, 0, 0}).bold();
    detail.field(CVD.DATOFRA, "@d6.B", {1458, 0, 729, 208}).right();
    detail.field(CVD.DATOTIL, "@d6.B", {2188, 0, 729, 208}).right();
    detail.field(CVD.NAVN, "@s60", {2969, 0, 4583, 156});
    detail.field(OBJ.NAVN, "@s40", {2969, 156, 2969, 208});
    detail.field(CVD.STED, "@s40", {5938, 156, 1400, 170});
    detail.label("Dager:", {2969, 365, 521, 208});
    detail.field(CVD.DAGER, "@n4b", {3333, 365, 365, 208}).right();
    detail.label("Timer:", {3854, 365, 521, 208});
    detail.field(CVD.TIMER, "@n4b", {4219, 365, 365, 208}).right();
    detail.label("Resultat:", {5938, 365, 573, 208});
    detail.field(CVD.RESULTAT, "@s10", {6510, 365, 781, 208});
    // The note grows the detail with its lines, up to its box.
    detail.computed([] { return CVDet_Record::Notat.text(); }, {2969, 573, 4583, 2865}).font("Arial", 8).italic().color(0).multiline();
    r.pageFooter({323, 11031, 7646, 219}).pageNumber({5250, 30, 700, 135}).size(8);

    rv::storage::View view(CVDet.table());
    view.order(CVDet_Fields::AnsattTypeDatoKey);
    view.where("\"ANSATTNR\" = ?", {static_cast<int64_t>(CVAnsattNr)});
    if (view.set() != 0) rvint::STANDARDWARNING(36);

    RecordFeed feed;
    feed.read = [&] { return view.next(); };
    // The type limit is applied here and not in the view's condition, so the view reads all the
    // employee's rows and those of other types are passed over.
    feed.accept = [] { return CVT_ID == 0 || CVD.CVT_ID == CVT_ID; };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "Objekt"); };
    // A CV row holds only the IDs of its type and organiser. Both lookups must come before the
    // print, or the detail would show the names belonging to an earlier row.
    feed.print = [&] {
        CVT.ID = CVD.CVT_ID;
        rvforms::readOrClear(CVType, CVType_Fields::IDKey);
        OBJ.ID = CVD.OBJ_ID;
        rvforms::readOrClear(Objekt, Objekt_Fields::IDKey);
        r.print(detail);
    };
    RunOptions options;
    options.caption = "Genererer rapport";
    options.estimate = 500;
    options.perTick = 25;
    if (runPreviewed(r, feed, options).printed) LOCALRESPONSE = 1;
    // Closed only after the run, since the feed's read function fetches from this view through a
    // reference.
    view.close();
    GlobalResponse = LOCALRESPONSE;
}

}  // namespace rvframe
