/*
 * Checks, lists and deletes methodologies as a tree: the methodology on top, up to three levels of
 * headings below it, and tasks at any node. A NodePath carries a place in that tree between the
 * functions: pathOfTask and pathOfHeading build it from the record buffers, checkTree tests it and
 * nodeTasks turns it into a query. The checks read through OwnTable, apart from the buffers that
 * hold the record being edited. deleteMethodology is the exception: it works on the shared tables
 * and so overwrites buffers such as MET and TAS.
 */
#include "core/lookups/methodology_records.h"

#include <chrono>
#include <functional>
#include <thread>

#include "data/forms/fieldvalue.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"

namespace rvtasks {

using namespace rvdb;
using rv::storage::Table;
using rvforms::fieldIndex;
using rvforms::fieldNumber;
using rvforms::setFieldNumber;

namespace {

rv::Dec numberOf(Table& t, const char* field) { return fieldNumber(t, fieldIndex(t.def(), field)); }

// The record of `table` whose id is `id`, in the own table's buffer; false when there is none.
bool readById(OwnTable& own, const rv::Dec& id) {
    if (!own.ok()) return false;
    Table& t = own.table();
    // The buffer is emptied first so that only the id set below takes part in the search.
    t.clearRecord();
    setFieldNumber(t, fieldIndex(t.def(), "ID"), id);
    return t.get(t.def().keyIndex("ID_Key")) == 0;
}

int64_t sqlId(const rv::Dec& id) { return id.toInt(); }

}  // namespace

// Looks from the deepest id upwards, so a path with a gap still answers its deepest heading:
// level3 = 9 over level2 = 0 gives 3. Callers that need a complete path ask checkTree.
int NodePath::level() const {
    if (!level3.isZero()) return 3;
    if (!level2.isZero()) return 2;
    if (!level1.isZero()) return 1;
    return 0;
}

TreeFault checkTree(const NodePath& path) {
    const bool anyHeading = !path.level1.isZero() || !path.level2.isZero() || !path.level3.isZero();
    // An all-zero path is valid, since a task may stand outside any methodology; a heading without
    // a methodology is not.
    if (path.methodology.isZero()) return anyHeading ? TreeFault::Gap : TreeFault::None;
    // Testing neighbouring pairs is enough: (0, 0, 9) and (4, 0, 9) both fail on the second pair,
    // (0, 5, 0) on the first.
    if ((path.level1.isZero() && !path.level2.isZero()) || (path.level2.isZero() && !path.level3.isZero()))
        return TreeFault::Gap;
    {
        OwnTable m(Metodikk);
        if (!readById(m, path.methodology)) return TreeFault::NoMethodology;
    }
    // Each heading of the path: stored, in the methodology, under the heading above it.
    struct Step {
        rv::storage::TableRef table;
        const rv::Dec& id;
        const char* parentField;
        const rv::Dec* parent;
    };
    // Ordered from the top, as the loop relies on it. Level 1 names no parent field because its
    // parent is the methodology, which is compared for each step anyway. The entries refer into
    // `path` and copy nothing.
    const Step steps[] = {{TaskN1, path.level1, nullptr, nullptr},
                          {TaskN2, path.level2, "TN1_ID", &path.level1},
                          {TaskN3, path.level3, "TN2_ID", &path.level2}};
    for (const Step& s : steps) {
        // Gaps were refused above, so the first zero id is the end of the path.
        if (s.id.isZero()) break;
        OwnTable h(s.table);
        if (!readById(h, s.id)) return TreeFault::NoHeading;
        // The parent is compared before the methodology, so a heading that is wrong in both is
        // answered as WrongParent.
        if (s.parentField && numberOf(h.table(), s.parentField) != *s.parent) return TreeFault::WrongParent;
        if (numberOf(h.table(), "MET_ID") != path.methodology) return TreeFault::WrongMethodology;
    }
    return TreeFault::None;
}

NodePath pathOfTask() { return {TAS.MET_ID, TAS.TN1_ID, TAS.TN2_ID, TAS.TN3_ID}; }

NodePath pathOfHeading(int level) {
    if (level == 1) return {TN1.MET_ID, TN1.ID, 0, 0};
    if (level == 2) return {TN2.MET_ID, TN2.TN1_ID, TN2.ID, 0};
    rv::Dec level1;
    OwnTable parent(TaskN2);
    // When the parent cannot be read, level1 stays zero; checkHeading takes that as the sign of a
    // missing parent.
    if (readById(parent, TN3.TN2_ID)) level1 = numberOf(parent.table(), "TN1_ID");
    return {TN3.MET_ID, level1, TN3.TN2_ID, TN3.ID};
}

TreeFault checkHeading(int level) {
    const NodePath path = pathOfHeading(level);
    if (path.methodology.isZero()) return TreeFault::NoMethodology;
    // The heading itself may not be stored yet (a new one): its parents are what the tree asks.
    NodePath parents = path;
    (level == 1 ? parents.level1 : level == 2 ? parents.level2 : parents.level3) = 0;
    // Must come before checkTree, which would see a zero level 1 above a set level 2 and answer
    // Gap instead.
    if (level == 3 && path.level1.isZero()) return TreeFault::NoHeading;  // its parent is not stored
    return checkTree(parents);
}

long defaultResponsible(std::string_view type, long customer, const rv::Dec& assignment) {
    if (type == "G") return static_cast<long>(GLO.LogAns);
    if (type != "S" || customer == 0) return 0;
    // A named assignment decides alone: when it is not found the answer is 0, and the customer's
    // responsible is not tried.
    if (!assignment.isZero()) {
        OwnTable a(OPPDRAG);
        if (!a.ok()) return 0;
        Table& t = a.table();
        setFieldNumber(t, fieldIndex(t.def(), "OPPDRAGNR"), assignment);
        return t.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0 ? static_cast<long>(numberOf(t, "OPPANSVAR").toInt()) : 0;
    }
    OwnTable c(KUNKART);
    if (!c.ok()) return 0;
    Table& t = c.table();
    setFieldNumber(t, fieldIndex(t.def(), "KUNDENUMMER"), rv::Dec(customer));
    return t.get(KUNKART_Fields::KUNDENR_KEY) == 0 ? static_cast<long>(numberOf(t, "KUNANSVAR").toInt()) : 0;
}

bool ownsMethodology(const rv::Dec& methodology) {
    if (methodology.isZero()) return false;
    OwnTable m(Metodikk);
    if (!readById(m, methodology)) return false;
    const long responsible = static_cast<long>(numberOf(m.table(), "ANSVNR").toInt());
    return responsible != 0 && responsible == static_cast<long>(GLO.LogAns);
}

// Each condition takes only the tasks placed directly at the node, by asking for zero in the level
// below; level 3 has none below it. The values follow the order of the '?' signs: methodology 7
// with heading 12 at level 1 gives {12, 7}. In the default case MET_ID <> 0 keeps the list empty
// for the root, whose id is 0.
NodeTasks nodeTasks(const NodePath& node) {
    const int64_t met = sqlId(node.methodology);
    switch (node.level()) {
        case 1:
            return {Task_Fields::TN1_IDKey, "\"TN1_ID\" = ? AND \"MET_ID\" = ? AND \"TN2_ID\" = 0", {sqlId(node.level1), met}};
        case 2:
            return {Task_Fields::TN2_IDKey, "\"TN2_ID\" = ? AND \"MET_ID\" = ? AND \"TN3_ID\" = 0", {sqlId(node.level2), met}};
        case 3:
            return {Task_Fields::TN3_IDKey, "\"TN3_ID\" = ? AND \"MET_ID\" = ?", {sqlId(node.level3), met}};
        default:
            return {Task_Fields::MetodikkKey, "\"MET_ID\" = ? AND \"TN1_ID\" = 0 AND \"MET_ID\" <> 0", {met}};
    }
}

bool tasksComplete(const rv::Dec& methodology) {
    OwnTable tasks(Task);
    if (!tasks.ok()) return false;
    // One read: the first task of the methodology that lacks a deadline or a performer.
    rv::storage::View v(tasks.table());
    // Searches for a counterexample, so a methodology without tasks counts as complete.
    v.order(Task_Fields::MET_IDKey)
        .where("\"MET_ID\" = ? AND (\"FRISTDATO\" = 0 OR \"AKTIVNR\" = 0)", {sqlId(methodology)});
    if (v.set() != 0) return false;
    const int rc = v.next();
    v.close();
    // Only "no such record" proves completeness; a read error is answered as not complete.
    return rc == rv::err::RecordNotAvailable;
}

bool checkActivation() {
    if (MET.MTYPE == "G" || tasksComplete(MET.ID)) return true;
    rv::ui::message(kNotActivated, "Melding", rv::ui::Icon::None, rv::ui::button::Ok);
    // Only the buffer is changed here; storing the record is left to the caller.
    MET.AKTIV.clear();
    return false;
}

std::string heldTaskText(const std::string& task) {
    return "Oppgaven \"" + task + "\" er i bruk på en annen arbeidsstasjon.|Metodikken er ikke slettet.";
}

namespace {

// Deletes every record of `table` whose `field` holds `value`, found through `key` (which starts
// with the field), each after `before` (its own children; 0 to go on). 0, or the error of the
// first read or delete that failed, `failed` naming the table.
int eraseAll(const rv::storage::TableRef& table, int key, const char* fieldName, const rv::Dec& value, std::string& failed,
             const std::function<int()>& before = {}) {
    Table& t = table.table();
    const int field = fieldIndex(t.def(), fieldName);
    for (;;) {
        // Each pass searches from the start again, because the record found last time has been
        // deleted. Clearing the buffer leaves the later parts of the key blank.
        t.clearRecord();
        setFieldNumber(t, field, value);
        int rc = t.setFrom(key);
        if (rc == 0) rc = t.next();
        // The key order runs on into the next value, so a record with another value ends the work
        // just as the end of the table does.
        if (rc == rv::err::RecordNotAvailable || (rc == 0 && fieldNumber(t, field) != value)) return 0;
        if (rc == 0 && before) rc = before();
        if (rc == 0) rc = t.erase();
        if (rc != 0) {
            // A name already set by `before` is kept, so the message names the child table where
            // the failure began.
            if (failed.empty()) failed = t.def().label;
            return rc;
        }
    }
}

}  // namespace

WholeDelete deleteMethodology(const rv::Dec& methodology) {
    rvint::TableUse use{Metodikk, TaskN1, TaskN2, TaskN3, Task, TaskDok, TaskMal};
    if (!use.ok()) return WholeDelete::Failed;
    Metodikk.table().clearRecord();
    MET.ID = methodology;
    if (Metodikk.table().get(Metodikk_Fields::ID_Key) != 0) return WholeDelete::NotFound;
    if (static_cast<long>(MET.ANSVNR) != static_cast<long>(GLO.LogAns)) return WholeDelete::NotOwner;

    // Set once outside the loop, so all attempts share the same two seconds.
    const auto waitEnds = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        if (rv::storage::beginTransaction({&Metodikk.table(), &TaskN1.table(), &TaskN2.table(), &TaskN3.table(),
                                           &Task.table(), &TaskDok.table(), &TaskMal.table()}) != 0) {
            rvint::STANDARDWARNING(34, "Metodikk", "Delete");
            return WholeDelete::Failed;
        }
        std::string failed, heldTask;
        // The tasks with their links, then the headings from the lowest level up.
        int rc = eraseAll(Task, Task_Fields::MET_IDKey, "MET_ID", methodology, failed, [&] {
            // TAS holds the task that the surrounding eraseAll has just read and will delete after
            // this returns 0.
            const rv::Dec task = TAS.ID;
            int r = eraseAll(TaskMal, TaskMal_Fields::TAS_ID2Key, "TAS_ID", task, failed);
            if (r == 0) r = eraseAll(TaskDok, TaskDok_Fields::TAS_ID2Key, "TAS_ID", task, failed);
            // A held link counts as its task being held: the link table's name is dropped and the
            // error goes up through the Task delete.
            if (r == rv::err::RecordHeld) failed.clear();
            return r;
        });
        // TAS still holds the task that stopped the delete, so its name is taken now. A held
        // heading does not set heldTask and ends in the general failure below, without waiting.
        if (rc == rv::err::RecordHeld) heldTask = TAS.NAVN.clip();
        if (rc == 0) rc = eraseAll(TaskN3, TaskN3_Fields::MET_IDKey, "MET_ID", methodology, failed);
        if (rc == 0) rc = eraseAll(TaskN2, TaskN2_Fields::MET_IDKey, "MET_ID", methodology, failed);
        if (rc == 0) rc = eraseAll(TaskN1, TaskN1_Fields::MET_IDKey, "MET_ID", methodology, failed);
        // A non-zero answer takes the same way out as a failed delete, at the point where all
        // children are deleted but nothing is committed.
        if (rc == 0 && (rc = rv::faultAt(kChildrenDeletedFault)) != 0) {
            rv::setFileSystemError(rc, "fault point", "Metodikk");
            failed = "Metodikk";
        }
        if (rc == 0) {
            // Read again inside the transaction, since the read above took place before it began
            // and a retry may come long after.
            Metodikk.table().clearRecord();
            MET.ID = methodology;
            rc = Metodikk.table().get(Metodikk_Fields::ID_Key);
            if (rc == 0) rc = Metodikk.table().erase();
            if (rc != 0) failed = "Metodikk";
        }
        // A failed commit leaves its error in `rc` and falls through to the failure handling
        // below.
        if (rc == 0 && (rc = rv::storage::commitTransaction()) == 0) return WholeDelete::Deleted;
        if (!heldTask.empty()) {
            // Rolled back before the pause, so nothing stays locked while waiting; the next
            // attempt then starts over with all the children in place.
            rv::storage::rollbackTransaction();
            if (std::chrono::steady_clock::now() < waitEnds) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            rv::ui::message(heldTaskText(heldTask), "Melding", rv::ui::Icon::Exclamation, rv::ui::button::Ok);
            return WholeDelete::Held;
        }
        // Saved before the rollback, which could otherwise replace the error that the warning is
        // to tell about.
        rvint::SAVEERRORSTATE();
        rv::storage::rollbackTransaction();
        rvint::STANDARDWARNING(17, failed.empty() ? "Metodikk" : failed);
        return WholeDelete::Failed;
    }
}

}  // namespace rvtasks
