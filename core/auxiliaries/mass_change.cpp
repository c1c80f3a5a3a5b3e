// "Masseendring <assignment>": the chosen changes made to every assignment in one write
// transaction, so that a failure leaves every assignment as it was; and "Hent budsjett fra
// oppgaver": a budget figure of an assignment's tasks added up for the assignment form.

#include <cstring>
#include <string>

#include "core/auxiliaries/auxiliaries.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using rv::storage::Table;

namespace {

constexpr int kTransactionWaitMs = 5000;
constexpr int kShownEvery = 100;  // records between two showings of the count

std::string assignmentTerm() { return rvint::termOf(rvint::AccessOwner::Assignment); }

// The window in run() fills the four flags, pass() walks the table, and change() edits the one
// record held in the shared OPP buffer. With no box ticked the pass still reads every assignment
// but writes none.
struct MassChange {
    int ansv2til1 = 0, idtilref = 0, clearid = 0, cleartxt2 = 0;
    // Assignments that got past the access check, including those that needed no write.
    long count = 0;

    OPPDRAG_Fields before;  // the assignment as read, to write only what changed

    // The chosen changes to the assignment in the buffer, in the window's order; whether any
    // changed it.
    bool change() {
        // Must come before the edits: it serves both for the comparison below and as the old image
        // that pass() hands to putChanged.
        before = OPP;
        if (ansv2til1 == 1) OPP.OPPSAKBEH = OPP.OPPANSVAR;
        // Has to run before the clearing below. With both boxes ticked, an OPPGMLNR of 123 moves
        // to OPPEKS_REFNR and is then emptied; in the other order it would already be blank and
        // nothing would be copied. A blank OPPGMLNR leaves an existing reference alone.
        if (idtilref == 1 && !OPP.OPPGMLNR.blank()) OPP.OPPEKS_REFNR = OPP.OPPGMLNR;
        if (clearid == 1) OPP.OPPGMLNR.clear();
        if (cleartxt2 == 1) OPP.TXT2.clear();
        // Compares the field part of the record byte by byte, so an assignment that already holds
        // the chosen values counts as unchanged.
        return std::memcmp(&before, static_cast<OPPDRAG_Fields*>(&OPP), sizeof before) != 0;
    }

    // The pass; false (told) when it was rolled back.
    bool pass() {
        Table& t = OPPDRAG.table();
        long shown = 0;
        rv::ui::Window progress("Endrer poster");
        progress.prompt("Antall poster behandlet:");
        progress.entry(shown, "@N_8.0").setReadOnly();
        progress.open();
        // Nothing has been read or written yet, so a failure here needs no rollback.
        if (rv::storage::beginTransaction({&t}, kTransactionWaitMs) != 0) {
            rvint::SAVEERRORSTATE();
            rvint::STANDARDWARNING(34, "Update", "OPPDRAG");
            return false;
        }
        long closed = 0;
        count = 0;
        t.set();
        int rc = 0;
        while ((rc = t.next()) == 0) {
            // Tested on the record as read, before any edit. A closed assignment is skipped and
            // counted apart, and does not stop the pass.
            if (!rvint::mayOpen(rvint::AccessOwner::Assignment, rv::Dec(OPP.OPPDRAGNR), OPP.OPPANSVAR, GLO.LogAns)) {
                ++closed;
                continue;
            }
            // The && skips the write for an unchanged record. One failed write ends the whole pass
            // and undoes the writes before it.
            if (change() && t.putChanged(reinterpret_cast<const unsigned char*>(&before)) != 0) {
                // Error and number are copied before the rollback, so the message describes the
                // failed write whatever the rollback leaves behind.
                const std::string error = std::to_string(rv::errorCode()) + " " + rv::errorText();
                const std::string number = rv::Dec(OPP.OPPDRAGNR).toString();
                rv::storage::rollbackTransaction();
                rv::ui::message(" " + assignmentTerm() + " " + number + " kunne ikke endres (feil " + error + ").|Ingen poster er endret.",
                                "ADVARSEL", rv::ui::Icon::Exclamation);
                return false;
            }
            // The entry is bound to shown, not to count, so the figure moves in steps: with 250
            // records the last one displayed is 200.
            if (++count % kShownEvery == 0) {
                shown = count;
                progress.display();
            }
        }
        // RecordNotAvailable is the normal end of the walk; any other code means the table was not
        // read to its end, so the changes made so far are undone.
        if (rc != rv::err::RecordNotAvailable && rc != 0) {
            const int code = rv::errorCode();
            rv::storage::rollbackTransaction();
            // Puts the read error back after the rollback, for the warning that follows.
            rv::setError(code, "OPPDRAG");
            rvint::STANDARDWARNING(35, "OPPDRAG");
            return false;
        }
        if (rv::storage::commitTransaction() != 0) {
            rvint::SAVEERRORSTATE();
            rvint::STANDARDWARNING(34, "Update", "OPPDRAG");
            return false;
        }
        progress.close();
        std::string done = " Alle poster er ferdig endret.";
        // Figures are given only when something was skipped: of 250 assignments with 3 closed, the
        // message says 247 and 3.
        if (closed > 0)
            done = " " + std::to_string(count) + " poster er ferdig endret.|" + std::to_string(closed) + " " + assignmentTerm() +
                   " med begrenset tilgang er ikke endret.";
        rv::ui::message(done, "Melding", rv::ui::Icon::Information);
        return true;
    }

    void run() {
        rv::ui::Window w("Masseendring");
        w.setTitle("Masseendring " + assignmentTerm());
        w.image("stop.ico");
        for (const char* line : {"Denne prosessen vil endre alle poster permanent.", "Det anbefales å ta full backup før denne prosessen kjøres.",
                                 "Lukk alle andre vinduer i programmet før denne ", "prosessen kjøres. ",
                                 "Alle andre brukere skal ha avsluttet programmet."})
            w.prompt(line).setFont({.bold = true});
        w.check("Sett ansvarlig 2 lik ansvarlig 1", ansv2til1).values("1", "0");
        w.check("Sett eksternt ref.nr. lik Tidligere ID", idtilref).values("1", "0");
        w.check("Tøm feltet Tidligere ID", clearid).values("1", "0");
        w.check("Tøm feltet Beskrivelse 2", cleartxt2).values("1", "0");
        auto& ok = w.button("OK");
        // The default is to cancel, here as in the question below, so a stray Enter does not start
        // the pass.
        auto& cancel = w.button("Avbryt").isDefault();
        w.open();
        for (const rv::ui::Event& e : w.events()) {
            if (e.accepted(ok)) {
                const int answer = rv::ui::message(" Denne prosessen kan ikke reverseres.| Skal alle poster endres permanent?", "ADVARSEL",
                                                   rv::ui::Icon::Exclamation, rv::ui::button::Yes | rv::ui::button::No, rv::ui::button::No);
                // After a failed pass the window stays open with its choices, ready for another
                // try. Answering No closes it, as does a completed pass.
                if (answer == rv::ui::button::Yes && !pass()) continue;
                w.close();
            } else if (e.accepted(cancel)) {
                w.close();
            }
        }
    }
};

struct BudgetFetch {
    rv::Dec assignment;
    std::string from, to;  // FELT_FRA "A".."D", FELT_TIL "1" or "2"

    // Gives zero, with two decimals, when the assignment has no tasks.
    rv::Dec total() {
        rv::Dec sum = rv::Dec::fromUnits(0, 2);
        Table& t = Task.table();
        // Empties what an earlier read left in the buffer, from which setFrom takes its starting
        // key value.
        t.clearRecord();
        TAS.OPPDRAGNR = assignment;
        t.setFrom(Task_Fields::OppdragNrKey);
        // The key keeps an assignment's tasks together, so the first task with another number ends
        // the sum.
        while (t.next() == 0 && rv::Dec(TAS.OPPDRAGNR) == assignment) {
            if (from == "A") sum += rv::Dec(TAS.BMENGDE1);
            else if (from == "B") sum += rv::Dec(TAS.BBELOP1);
            else if (from == "C") sum += rv::Dec(TAS.BMENGDE2);
            else if (from == "D") sum += rv::Dec(TAS.BBELOP2);
        }
        return sum;
    }

    void run() {
        rv::ui::Window w("Hent budsjett fra oppgaver");
        auto& fromGroup = w.option("Fra", from);
        fromGroup.choice("Antall ansvarlig", "A");
        fromGroup.choice("Beløp ansvarlig", "B");
        fromGroup.choice("Antall utførende", "C");
        fromGroup.choice("Beløp utførende", "D");
        auto& toGroup = w.option("Til", to);
        toGroup.choice("Budsjett 1", "1");
        toGroup.choice("Budsjett 2", "2");
        auto& ok = w.button("OK").isDefault();
        auto& cancel = w.button("Avbryt");
        // Both choices start empty. OK opens only when both are made, in either order, so total()
        // always has a figure to add and the target below is a real choice.
        ok.disable();
        w.open();
        for (const rv::ui::Event& e : w.events()) {
            if (e.accepted(fromGroup) || e.accepted(toGroup)) {
                ok.enable(!from.empty() && !to.empty());
            } else if (e.accepted(ok)) {
                // A whole number, rounded half away from zero as every store of a decimal rounds.
                GLO.TMP_ID = total();
                // Set only on OK; after a cancel the caller finds TMP_ID at 0 and TMP_S2
                // untouched.
                GLO.TMP_S2 = to == "1" ? "B1" : "B2";
                w.close();
            } else if (e.accepted(cancel)) {
                w.close();
            }
        }
    }
};

}  // namespace

void ENDREOPPWIN() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // Declared before the state, so the table stays in use until the window is done.
    rvint::TableUse use{OPPDRAG};
    if (!use.ok()) return;
    MassChange state;
    state.run();
}

// TMP_ID carries the assignment number in and the sum out.
void HENT_BUDSJETT() {
    BudgetFetch state;
    state.assignment = rv::Dec(GLO.TMP_ID);
    // Cleared as soon as it is copied, so no early return can leave the assignment number to be
    // taken for a sum.
    GLO.TMP_ID = 0;
    long responsible = 0;
    if (rvint::storedResponsible(rvint::AccessOwner::Assignment, state.assignment, responsible) &&
        !rvint::openOrTell(rvint::AccessOwner::Assignment, state.assignment, responsible))
        return;
    rvint::TableUse use{Task};
    if (!use.ok()) return;
    state.run();
}

}  // namespace rvauxiliaries
