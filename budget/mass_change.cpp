// "Masseendring budsjettlinjer": the lines of one version, limited by year and period, employee
// and assignment, deleted or changed in bulk (year and period, figure, employee, assignment), each
// run in one write transaction; a change that would give a second active line of one combination
// is not made and is counted.

#include <memory>
#include <string>

#include "budget/budget.h"
#include "budget/line_runs.h"
#include "budget/model.h"
#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/queue.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;
using rv::storage::Table;
using rv::ui::Container;
using rv::ui::Event;

namespace {

// One line of the run (BULQ): the line as it will be written, and whether it is to be written.
struct Entry {
    // Kept beside the line because the queue sorts on it and the write phase reads the stored line
    // again by it.
    rv::Dec id;
    BudLin_Fields line{};
    bool changed = false;
};


}  // namespace

// Rounds a positive quantity to the nearest half: 7.20 gives 7.00, 7.30 gives 7.50 and 7.80 gives
// 8.00. The limits belong to the upper step, so 7.25 gives 7.50 and 7.75 gives 8.00. Zero,
// negative and whole values come back untouched.
rv::Dec halfUnits(const rv::Dec& value) {
    if (value.sign() <= 0) return value;
    const rv::Dec whole = value.truncated(0);
    const int64_t hundredths = ((value - whole) * 100).toInt();
    if (hundredths == 0) return value;
    if (hundredths < 25) return whole.withScale(2);
    if (hundredths < 75) return (whole + *rv::Dec::parse("0.5")).withScale(2);
    return (whole + 1).withScale(2);
}

rv::Dec percentChange(const rv::Dec& figure, const rv::Dec& percent, bool quantity) {
    const rv::Dec result = figure + figure * percent / 100;
    return quantity ? halfUnits(result.rounded(2)) : result.rounded(0).withScale(2);
}

namespace {

// One opening of the window, from its context to the finished run. The controls are bound to the
// fields here, so the object must outlive the window's event loop, and the run reads its settings
// straight from these fields.
struct MassChange {
    rv::Dec versionId;
    // 0 here, and a zero assignment below, mean that the window is not tied to one.
    long fixedEmployee = 0;
    rv::Dec fixedAssignment;
    BudVer_Fields version{};

    int useSel = 0;  // USE_SEL
    Ranges ranges = Ranges::standard();
    // "E" changes lines; confirm() treats every other value as a deletion, so a new action needs
    // its own branch there.
    std::string action = "E";  // LINACTION
    int bPer = 0, oldYear = 0, oldPeriod = 0, newYear = 0, newPeriod = 0;
    int eBud = 0;
    // "1" takes the figure as a percentage; apply() adds the amount for any other value.
    std::string eBudType = "1";
    rv::Dec percent, amount;  // E_BUD_PERCENT, E_BUD_BELOP
    int bAns = 0;
    long oldAns = 0, newAns = 0;
    int bOpp = 0;
    rv::Dec oldOpp, newOpp;
    // Set by changeHolds() from the new assignment and written by apply(), so the check must come
    // before the run.
    long newCustomer = 0;
    int notChanged = 0;

    std::unique_ptr<rv::ui::Window> w;
    RangeControls ranged;
    // These control pointers are null until declare() has run.
    rv::ui::Check *limit = nullptr, *period = nullptr, *figure = nullptr, *person = nullptr, *moveAssignment = nullptr;
    rv::ui::Option *actions = nullptr, *figureType = nullptr;
    Container *what = nullptr, *periodGroup = nullptr, *figureGroup = nullptr, *personGroup = nullptr, *assignmentGroup = nullptr;
    rv::ui::Field *percentEntry = nullptr, *amountEntry = nullptr;
    std::unique_ptr<NumberLookup> oldAnsField, newAnsField, oldOppField, newOppField;
    rv::ui::Button *ok = nullptr, *cancel = nullptr;

    bool quantities() const { return version.TYPE == "A"; }

    void defaults() {
        const int32_t now = rv::today();
        oldYear = newYear = rv::yearOf(now);
        oldPeriod = newPeriod = rv::monthOf(now);
        if (!fixedAssignment.isZero()) {
            // A fixed assignment becomes both ends of the range and the number to move from: 512
            // selects 512 to 512. With a fixed employee as well, both ranges are set.
            ranges.assignmentFrom = ranges.assignmentTo = oldOpp = fixedAssignment;
            useSel = 1;
        }
        if (fixedEmployee != 0) {
            ranges.employeeFrom = ranges.employeeTo = oldAns = fixedEmployee;
            useSel = 1;
        }
    }

    // Fills fields[0] with the "Fra" lookup and fields[1] with the "Til" lookup, so the caller
    // must pass room for two.
    template <class T>
    static void fromTo(Container& g, T& from, T& to, std::unique_ptr<NumberLookup>* fields, Register r, const char* picture) {
        g.prompt("Fra:");
        fields[0] = std::make_unique<NumberLookup>(g, r, from, picture);
        g.prompt("Til:");
        fields[1] = std::make_unique<NumberLookup>(g, r, to, picture);
    }

    void declare() {
        w = std::make_unique<rv::ui::Window>("Masseendring budsjettlinjer");
        w->prompt("Hvilke budsjettlinjer skal behandles");
        limit = &w->check("Begrens linjer", useSel).values("1", "0");
        ranged.declare(*w, ranges, "OPPDRAG:");
        actions = &w->option("", action);
        actions->choice("Endre linjer", "E");
        actions->choice("Slette linjer", "S");
        what = &w->group("Hva skal endres");
        period = &what->check("Bytte år/periode", bPer).values("1", "0");
        periodGroup = &what->group("").sideBySide();
        periodGroup->prompt("Fra:");
        periodGroup->spin(oldYear, "@n_4", rv::Dec(1900), rv::Dec(2999));
        // Periods run to 13, one more than the months that defaults() fills in, so a period cannot
        // be taken for a calendar month.
        periodGroup->spin(oldPeriod, "@n_2", rv::Dec(1), rv::Dec(13));
        periodGroup->prompt("Til:");
        periodGroup->spin(newYear, "@n_4", rv::Dec(1900), rv::Dec(2999));
        periodGroup->spin(newPeriod, "@n_2", rv::Dec(1), rv::Dec(13));
        // The label depends on the version's type, which is why run() stores the version before it
        // calls declare().
        figure = &what->check(quantities() ? "Endre antall" : "Endre beløp", eBud).values("1", "0");
        figureGroup = &what->group("").sideBySide();
        figureType = &figureGroup->option("", eBudType);
        figureType->choice("Prosent", "1");
        figureType->choice("Mengde", "2");
        percentEntry = &figureGroup->entry(percent, "@n-7`2");
        amountEntry = &figureGroup->entry(amount, "@n-15`2");
        person = &what->check("Bytte person", bAns).values("1", "0");
        personGroup = &what->group("").sideBySide();
        std::unique_ptr<NumberLookup> ans[2], opp[2];
        fromTo(*personGroup, oldAns, newAns, ans, Register::Employee, "@n_6");
        moveAssignment = &what->check("Bytte " + assignmentWord(), bOpp).values("1", "0");
        assignmentGroup = &what->group("").sideBySide();
        fromTo(*assignmentGroup, oldOpp, newOpp, opp, Register::Assignment, "@n_10");
        // The lookups move from the local pairs into members because event() needs them for as
        // long as the window is open.
        oldAnsField = std::move(ans[0]);
        newAnsField = std::move(ans[1]);
        oldOppField = std::move(opp[0]);
        newOppField = std::move(opp[1]);
        ok = &w->button("&OK").isDefault();
        cancel = &w->button("&Avbryt");
    }

    void opened() {
        // A version that keeps no employee on its lines cannot have one replaced. The disabled
        // check leaves bAns at 0, so its group stays hidden and apply() skips that step;
        // assignments work the same way.
        person->enable(onEmployees(version));
        moveAssignment->enable(onAssignments(version));
        if (!fixedAssignment.isZero()) {
            ranged.fixAssignment();
            // defaults() has already set useSel to 1, and with the check disabled the user cannot
            // widen the run beyond the fixed assignment.
            limit->disable();
        }
        if (fixedEmployee != 0) {
            ranged.fixEmployee();
            limit->disable();
        }
        show();
    }

    // Derives what is visible from the bound values alone, so it can be called again after any
    // choice. Hiding a group does not reset its values; the flags decide whether the run uses
    // them.
    void show() {
        ranged.group->hide(useSel != 1);
        what->hide(action != "E");
        periodGroup->hide(bPer != 1);
        figureGroup->hide(eBud != 1);
        percentEntry->hide(eBudType != "1");
        amountEntry->hide(eBudType != "2");
        personGroup->hide(bAns != 1);
        assignmentGroup->hide(bOpp != 1);
    }

    // ---- OK ----

    // The checks of a change; false (told) keeps the window open.
    bool changeHolds() {
        const std::string word = assignmentWord();
        // At least one of the four changes must be ticked, or the run would have nothing to apply.
        if (bPer != 1 && eBud != 1 && bAns != 1 && bOpp != 1) return warned(" Det er ikke angitt hva som skal endres");
        if (bAns == 1) {
            if (oldAns == 0 || newAns == 0) return warned(" Endring av ansatt er ikke angitt riktig.");
            if (oldAns == newAns) return warned(" Fra og Til person er angitt med samme verdi.");
        }
        if (bOpp == 1) {
            if (oldOpp.isZero() || newOpp.isZero()) return warned(" Endring av " + word + " er ikke angitt riktig.");
            if (oldOpp == newOpp) return warned(" Fra og Til " + word + " er angitt med samme verdi.");
            // The new assignment is read through Oppdrag_Vis and OPP1, apart from the OPP buffer
            // that the number fields work in.
            Oppdrag_Vis.table().clearRecord();
            OPP1.OPPDRAGNR = newOpp;
            if (Oppdrag_Vis.table().get(Oppdrag_Vis_Record::OPPDRAG_KEY) != 0) return warned(" Til " + word + " finnes ikke.");
            const std::string status = OPP1.OPPSTATUS.clip();
            if (status == "P") return warned(" Til " + word + " er satt passiv, og kan ikke benyttes.");
            if (status == "F") return warned(" Til " + word + " er arkivert, og kan ikke benyttes.");
            // Only an active assignment takes lines: another status would leave them without a customer.
            if (status != "A") return warned(" Til " + word + " har status '" + status + "', og kan ikke benyttes.");
            // Reached only for an active assignment, so the customer that the lines receive comes
            // from a record that passed every check above.
            newCustomer = static_cast<long>(OPP1.OPPDRKND);
        }
        return true;
    }

    // Returns false so that a check can tell the user and refuse in one statement.
    static bool warned(const std::string& text) {
        warn(text);
        return false;
    }

    // No is the default button, so a run starts only when Yes is chosen on purpose.
    static bool asked(const char* text, const char* caption, rv::ui::Icon icon) {
        return rv::ui::message(text, caption, icon, rv::ui::button::Yes | rv::ui::button::No, rv::ui::button::No) == rv::ui::button::Yes;
    }

    // True when the window is to close.
    bool confirm() {
        // The ranges are checked only when they limit the run; otherwise eachSelected() ignores
        // them.
        if (useSel == 1 && !rangesHold(ranges, *w, ranged)) return false;
        if (action == "E") {
            if (!changeHolds()) return false;
            if (!asked("Vil du endre budsjettlinjer?", "MELDING", rv::ui::Icon::Question)) return false;
            change();
        } else {
            if (!asked("Du har angitt at budsjettlinjer skal slettes.|Sletting kan ikke reverseres.|Vil du fortsette?", "Advarsel",
                       rv::ui::Icon::Exclamation))
                return false;
            remove();
        }
        return true;
    }

    // ---- the runs ----

    // Calls `each` with every selected line in BudLin's buffer, in BUL:BUL_BUV_IDKey order; a failed
    // read is the answer.
    int eachSelected(const std::function<int()>& each) {
        Table& t = BudLin.table();
        t.clearRecord();
        // Only the version is set in the cleared buffer, so the walk starts at the first line of
        // that version.
        BUL.BUV_ID = versionId;
        t.setFrom(BudLin_Fields::BUL_BUV_IDKey);
        int rc;
        while ((rc = t.next()) == 0) {
            // The key goes on into the next version's lines, so the first foreign line is the
            // normal end and not an error.
            if (rv::Dec(BUL.BUV_ID) != versionId) return 0;
            if (useSel == 1 && !ranges.holds(BUL)) continue;
            // Any answer but 0 stops the walk at once and goes back to the caller as the result of
            // the run.
            if (const int failed = each(); failed != 0) return failed;
        }
        // Running out of records is also a normal end, met when the version is the last one in the
        // key.
        return rc == rv::err::RecordNotAvailable ? 0 : rc;
    }

    void remove() {
        rv::ui::BusyCursor busy;
        // Each line is deleted while it is the current record of the walk. A failed delete ends
        // the walk, and its code reaches writeRun().
        writeRun([&] { return eachSelected([] { return writeRow(BudLin.table(), true); }); }, 17,
                 " Ingen budsjettlinjer er slettet.");
    }

    // The changes applied to an entry in their order: true when any applies.
    bool apply(BudLin_Fields& l) const {
        // Each step tests and sets fields that no other step touches, so one change never alters
        // whether another applies. False means that the line matches none of them and stays out of
        // the clash search and the count.
        bool any = false;
        if (bPer == 1 && l.AAR == oldYear && l.PERIODE == oldPeriod) {
            l.AAR = newYear;
            l.PERIODE = newPeriod;
            any = true;
        }
        // Unlike the other changes this one has no old value to match, so it applies to every
        // selected line.
        if (eBud == 1) {
            rv::Decimal<13, 2>& field = quantities() ? l.ANTALL : l.BELOP;
            // Only the percentage goes through the rounding of percentChange(); an amount is added
            // as typed, and a negative one lowers the figure.
            field = eBudType == "1" ? percentChange(rv::Dec(field), percent, quantities()) : rv::Dec(field) + amount;
            any = true;
        }
        if (bAns == 1 && l.ANS_ID == oldAns) {
            l.ANS_ID = newAns;
            any = true;
        }
        if (bOpp == 1 && rv::Dec(l.OPP_ID) == oldOpp) {
            l.OPP_ID = newOpp;
            // The customer follows the assignment, so that the line does not keep the customer of
            // the old one.
            l.KUN_ID = newCustomer;
            any = true;
        }
        return any;
    }

    // Inside the run's transaction: the entries from the lines as stored, the changes, the clash
    // search over the stored lines and the entries already to be written, then the writes.
    int changeRun(rv::Queue<Entry>& q) {
        int rc = eachSelected([&] {
            // The whole buffer is copied, because the walk overwrites BUL with the next line.
            q.entry = Entry{rv::Dec(BUL.ID), BUL, false};
            q.add();
            return 0;
        });
        if (rc != 0) return rc;
        // Lines are decided in id order, so when two would end in the same combination the lower
        // id is changed and the higher one counted.
        q.sort(rv::QueueOrder<Entry>{rv::asc(&Entry::id)});
        notChanged = 0;
        for (int i = 1; i <= q.count(); ++i) {
            q.get(i);
            if (!apply(q.entry.line)) continue;
            // The stored lines still have their old values here, since nothing is written until
            // every entry is decided.
            bool clash = clashes(q.entry.line, {.sameDate = false, .activeOnly = true});
            for (int j = 1; j < i && !clash; ++j) {
                const Entry& other = q.at(j);
                clash = other.changed && other.line.AKTIV == "1" && sameCombination(other.line, q.entry.line);
            }
            if (clash) ++notChanged;
            else q.entry.changed = true;
            // q.entry is a working copy, so the changed line and its mark count for later entries
            // only once they are put back.
            q.put();
        }
        Table& t = BudLin.table();
        for (const Entry& e : q) {
            if (!e.changed) continue;
            // The line is read again by its id before the new values go in, so that fields not
            // assigned below keep what is stored now.
            t.clearRecord();
            BUL.ID = e.id;
            if (t.get(BudLin_Fields::BUL_IDKey) != 0) continue;  // removed meanwhile
            BUL.AAR = e.line.AAR;
            BUL.PERIODE = e.line.PERIODE;
            BUL.ANS_ID = e.line.ANS_ID;
            BUL.KUN_ID = e.line.KUN_ID;
            BUL.OPP_ID = e.line.OPP_ID;
            BUL.ART_ID = e.line.ART_ID;
            BUL.AVD_ID = e.line.AVD_ID;
            BUL.TAS_ID = e.line.TAS_ID;
            BUL.ANTALL = e.line.ANTALL;
            BUL.BELOP = e.line.BELOP;
            BUL.ENDRETAV = GLO.LogAns;
            BUL.ENDRETDATO = rv::today();
            // A failed write ends the run, and its code goes out to writeRun(), which holds the
            // transaction.
            if (const int failed = writeRow(t, false); failed != 0) return failed;
        }
        return 0;
    }

    void change() {
        rv::ui::BusyCursor busy;
        rv::Queue<Entry> q;
        // After a failed run the count says nothing about what is stored, so it is not shown.
        if (writeRun([&] { return changeRun(q); }, 15, " Ingen budsjettlinjer er endret.") != 0) return;
        if (notChanged != 0)
            warn(std::to_string(notChanged) +
                 " post(er) kunne ikke endres. |Dette skyldes sannsynligvis konflikt med andre registrerte poster.");
    }

    void event(const Event& e) {
        if (e.accepted(*ok)) {
            // The window closes only when confirm() has carried out a run; a failed check or a No
            // leaves it open with its values kept.
            if (confirm()) w->close();
        } else if (e.accepted(*cancel)) {
            w->close();
        } else if (e.accepted(*limit) || e.accepted(*actions) || e.accepted(*period) || e.accepted(*figure) ||
                   e.accepted(*figureType) || e.accepted(*person) || e.accepted(*moveAssignment)) {
            // These controls decide what is visible, so the groups are arranged again after each
            // of them.
            show();
        } else if (!ranged.handle(e)) {
            // Each event belongs to one lookup at most, so the first that handles it ends the
            // search.
            for (NumberLookup* l : {oldAnsField.get(), newAnsField.get(), oldOppField.get(), newOppField.get()})
                if (l->handle(e)) break;
        }
    }

    // The order matters: defaults() needs the fixed numbers, and declare() binds the controls to
    // the values and takes its labels from the version.
    void run(const RunContext& context, const BudVer_Fields& lines) {
        versionId = context.version;
        fixedEmployee = context.employee;
        fixedAssignment = context.assignment;
        version = lines;
        defaults();
        declare();
        runEvents(*w, [this] { opened(); }, [this](const Event& e) { event(e); });
    }
};

}  // namespace

void ENDRE_BULWIN() {
    // The temporary MassChange lives until run() returns, which covers the whole event loop that
    // captures it.
    startRun({}, [](const RunContext& context, const BudVer_Fields& version) { MassChange{}.run(context, version); });
}

}  // namespace rvbudget
