/*
 * Adds, completes, finds and deletes the lines of a selection, and decides who may change one.
 * addOrComplete holds the rule and leaves the transaction to its callers; addSelectionLine wraps
 * it in one when none is open, and UTVLINJE_LEGGTIL reaches it through global buffers. Look-ups
 * load the UTL buffer and the writes that follow change that loaded record, so a look-up and its
 * write must stay together.
 */
#include "core/lookups/selection_lines.h"

#include <string>

#include "core/lookups/ini_keys.h"
#include "data/forms/shared.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvlookup {

using namespace rvdb;

namespace {

// Where a test makes a line's write, or the commit of a single add, fail as a full disk would.
constexpr const char* kLineWriteFault = "lookups.selection.write";
constexpr const char* kLineCommitFault = "lookups.selection.commit";

// The line (selection, customer, object) read by UTL:Key_Unik into the buffer.
bool lineOf(long selection, long customer, const rv::Dec& object) {
    rv::storage::Table& t = UTVLINJE.table();
    t.clearRecord();
    UTL.UTH_ID = selection;
    UTL.KUNDENUMMER = customer;
    UTL.OBJ_ID = object;
    return t.get(UTVLINJE_Fields::Key_Unik) == 0;
}

// A write's result; at the fault point nothing is written and the error state is the disk's.
template <class Write>
int written(Write w) {
    if (const int e = rv::faultAt(kLineWriteFault)) {
        rv::setFileSystemError(e, "fault point", "UTVLINJE");
        return e;
    }
    return w();
}

// A write that met the unique key of exactly the line it meant to leave: the party stands there.
bool metItself(int rc) {
    // A duplicate on another key, such as the line's id, still counts as a failure.
    return rc == rv::err::DuplicateKey && UTVLINJE.table().duplicateKey() == "UTL:Key_Unik";
}

// The rule on an open UTVLINJE.
LineAdd addOrComplete(long selection, long customer, const rv::Dec& object) {
    // A line naming neither party must not arise. The look-ups below rely on this, since with
    // object 0 the first one asks for (selection, 0, 0).
    if (customer == 0 && object.isZero()) return LineAdd::Failed;
    rv::storage::Table& t = UTVLINJE.table();
    // With selection 5, customer 120 and object 7, a line (5, 0, 7) becomes (5, 120, 7). If that
    // line exists already, the put meets Key_Unik and the answer is Present, with the partial line
    // left as it was.
    if (lineOf(selection, 0, object)) {
        if (customer == 0) return LineAdd::Present;
        UTL.KUNDENUMMER = customer;
        const int rc = written([&] { return t.put(); });
        return rc == 0 ? LineAdd::Completed : metItself(rc) ? LineAdd::Present : LineAdd::Failed;
    }
    if (lineOf(selection, customer, 0)) {
        if (object.isZero()) return LineAdd::Present;
        UTL.OBJ_ID = object;
        const int rc = written([&] { return t.put(); });
        return rc == 0 ? LineAdd::Completed : metItself(rc) ? LineAdd::Present : LineAdd::Failed;
    }
    if (lineOf(selection, customer, object)) return LineAdd::Present;
    // The look-ups found nothing, yet another station can have added the line since; Key_Unik then
    // turns the add into Present.
    const int rc = written([&] { return rvint::addWithFreshId(t, UTVLINJE_Fields::KEY_ID, [] { UTL.UTL_ID = rvforms::newGuid(); }); });
    return rc == 0 ? LineAdd::Added : metItself(rc) ? LineAdd::Present : LineAdd::Failed;
}

}  // namespace

LineAdd addOrCompleteLine(long selection, long customer, const rv::Dec& object) {
    rvint::TableUse use{UTVLINJE};
    if (!use.ok()) return LineAdd::Failed;
    return addOrComplete(selection, customer, object);
}

LineAdd addSelectionLine(long selection, long customer, const rv::Dec& object) {
    if (customer == 0 && object.isZero()) return LineAdd::Failed;
    rvint::TableUse use{UTVLINJE};
    if (!use.ok()) return LineAdd::Failed;
    // The caller's transaction is joined, so commit, rollback and any message are left to the
    // caller.
    if (rv::storage::inTransaction()) return addOrComplete(selection, customer, object);
    rv::storage::Table& t = UTVLINJE.table();
    if (rv::storage::beginTransaction({&t}) != 0) {
        rvint::STANDARDWARNING(14);
        return LineAdd::Failed;
    }
    LineAdd result = addOrComplete(selection, customer, object);
    if (result == LineAdd::Added || result == LineAdd::Completed) {
        // A simulated commit failure skips the real commit, so the transaction is still open for
        // the rollback below.
        int rc = rv::faultAt(kLineCommitFault);
        if (rc != 0) rv::setFileSystemError(rc, "fault point", "UTVLINJE");
        else rc = rv::storage::commitTransaction();
        if (rc != 0) result = LineAdd::Failed;
    } else if (result != LineAdd::Failed) {
        // Present wrote nothing; the commit just ends the transaction.
        rv::storage::commitTransaction();
    }
    if (result == LineAdd::Failed) {
        rvint::SAVEERRORSTATE();  // keeps the write's error and rolls back
        rvint::STANDARDWARNING(14);
    }
    return result;
}

void tellAlreadyInSelection() {
    rv::ui::message(" Denne er allerede i utvalget !", "MERK!", rv::ui::Icon::Exclamation, rv::ui::button::Ok);
}

bool inSelection(long selection, long customer, const rv::Dec& object) {
    rvint::TableUse use{UTVLINJE};
    return use.ok() && lineOf(selection, customer, object);
}

int removeSelectionLine(long selection, long customer, const rv::Dec& object) {
    rvint::TableUse use{UTVLINJE};
    if (!use.ok()) return -1;
    if (!lineOf(selection, customer, object)) return 0;
    return UTVLINJE.table().erase() == 0 ? 1 : -1;
}

void UTVLINJE_LEGGTIL() {
    // Copied out first, because lineOf clears and refills this same UTL buffer and takes the
    // object by reference.
    const long selection = UTL.UTH_ID, customer = UTL.KUNDENUMMER;
    const rv::Dec object = rv::Dec(UTL.OBJ_ID);
    // The numeric order of LineAdd is what callers read here, so reordering its values would
    // change their answers.
    GLO.RetVal = static_cast<long>(addSelectionLine(selection, customer, object));
}

bool mayChangeSelection(long owner) {
    if (owner == GLO.LogAns) return true;
    // The setting is looked up for the selection's owner, not for the logged-in user. A value
    // beginning with "1" allows the change, while "0" or an empty one refuses it.
    return keyValueFor(empkey::All_UTV, owner, "").substr(0, 1) == "1";
}

void tellSelectionRefused(SelectionStep step) {
    const std::string what = step == SelectionStep::Open ? "endres" : "slettes";
    rv::ui::message("Denne kan ikke " + what + " av andre enn den som utvalget tilhører.", "MELDING",
                    rv::ui::Icon::Exclamation, rv::ui::button::Ok);
}

bool ownerAllows(long owner, SelectionStep step) {
    if (mayChangeSelection(owner)) return true;
    tellSelectionRefused(step);
    return false;
}

}  // namespace rvlookup
