// The copies of the methodology tree. Each reads the whole source into memory first (the
// methodology or heading, its headings in tree order, each node's own tasks in key order and,
// where asked, their template links), then adds every copy in one write transaction: each id is
// drawn fresh (addWithFreshId through addWithNewId), a failed read or add rolls everything back and
// is told (message 14 naming the table), so nothing of a half copy stays.

#include "core/tasks/copies.h"

#include <array>
#include <functional>
#include <vector>

#include "core/lookups/methodology_records.h"
#include "core/tasks/rules.h"
#include "data/forms/fieldvalue.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"

namespace rvtasks {

using namespace rvdb;
using rv::Dec;
using rv::storage::Table;
using rv::storage::TableRef;
using rvforms::fieldIndex;
using rvforms::fieldNumber;
using rvforms::RecordImage;
using rvforms::setFieldNumber;

std::string copyName(const std::string& text, size_t width) {
    std::string ansi = rv::utf8ToAnsi("Kopi av " + text.substr(0, text.find_last_not_of(' ') + 1));
    if (ansi.size() > width) ansi.resize(width);
    return rv::ansiToUtf8(ansi);
}

namespace {

// ---- the source, read whole -------------------------------------------------------------------

struct TaskRows {
    RecordImage task;
    std::vector<RecordImage> links;
};

struct HeadingRows {
    int level = 1;
    RecordImage heading;
    std::vector<TaskRows> tasks;
    std::vector<HeadingRows> below;
};

const std::array<TableRef, 4> kHeadingTables = {Metodikk, TaskN1, TaskN2, TaskN3};

Dec idOf(Table& t) { return fieldNumber(t, fieldIndex(t.def(), "ID")); }

// A read that failed: its table noted for the message.
struct Reading {
    std::string failed;
    int fail(Table& t, int rc) {
        if (failed.empty()) failed = t.def().label;
        return rc;
    }
};

int readLinks(const Dec& task, std::vector<RecordImage>& out, Reading& r) {
    Table& t = TaskMal.table();
    t.clearRecord();
    TMA.TAS_ID = task;
    int rc = t.setFrom(TaskMal_Fields::TAS_ID2Key);
    while (rc == 0 && (rc = t.next()) == 0 && Dec(TMA.TAS_ID) == task) out.push_back(RecordImage::of(t));
    return rc == 0 || rc == rv::err::RecordNotAvailable ? 0 : r.fail(t, rc);
}

// The tasks of a node (level 0 the methodology): read by the node's key until its id field
// differs, those of a deeper heading passed over (they come with that heading).
int readTasks(int level, const Dec& id, bool links, std::vector<TaskRows>& out, Reading& r) {
    static constexpr int kKey[] = {Task_Fields::MET_IDKey, Task_Fields::TN1_IDKey, Task_Fields::TN2_IDKey, Task_Fields::TN3_IDKey};
    static constexpr const char* kField[] = {"MET_ID", "TN1_ID", "TN2_ID", "TN3_ID"};
    Table& t = Task.table();
    const int field = fieldIndex(t.def(), kField[level]);
    const int deeper = level < 3 ? fieldIndex(t.def(), kField[level + 1]) : -1;
    t.clearRecord();
    setFieldNumber(t, field, id);
    int rc = t.setFrom(kKey[level]);
    while (rc == 0 && (rc = t.next()) == 0 && fieldNumber(t, field) == id) {
        if (deeper >= 0 && !fieldNumber(t, deeper).isZero()) continue;
        TaskRows row{RecordImage::of(t), {}};
        if (links && (rc = readLinks(TAS.ID, row.links, r)) != 0) return rc;
        out.push_back(std::move(row));
    }
    return rc == 0 || rc == rv::err::RecordNotAvailable ? 0 : r.fail(t, rc);
}

int readHeading(HeadingRows& h, bool links, Reading& r);

// The headings of `level` under `parent` (a level-1 heading's parent is the methodology), in the
// order of their parent's key, each with everything below it.
int readHeadings(int level, const Dec& parent, bool links, std::vector<HeadingRows>& out, Reading& r) {
    static constexpr int kKey[] = {0, TaskN1_Fields::MET_IDKey, TaskN2_Fields::TN1_IDKey, TaskN3_Fields::TN2_IDKey};
    static constexpr const char* kParent[] = {"", "MET_ID", "TN1_ID", "TN2_ID"};
    Table& t = kHeadingTables[static_cast<size_t>(level)].table();
    const int field = fieldIndex(t.def(), kParent[level]);
    t.clearRecord();
    setFieldNumber(t, field, parent);
    int rc = t.setFrom(kKey[level]);
    std::vector<HeadingRows> found;
    while (rc == 0 && (rc = t.next()) == 0 && fieldNumber(t, field) == parent) found.push_back({level, RecordImage::of(t), {}, {}});
    if (rc != 0 && rc != rv::err::RecordNotAvailable) return r.fail(t, rc);
    for (HeadingRows& h : found)
        if ((rc = readHeading(h, links, r)) != 0) return rc;
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return 0;
}

// A heading's own tasks and the headings below it (its image is in h.heading).
int readHeading(HeadingRows& h, bool links, Reading& r) {
    Table& t = kHeadingTables[static_cast<size_t>(h.level)].table();
    h.heading.restore(t);
    const Dec id = idOf(t);
    if (const int rc = readTasks(h.level, id, links, h.tasks, r); rc != 0) return rc;
    return h.level < 3 ? readHeadings(h.level + 1, id, links, h.below, r) : 0;
}

// The record of `table` by its id into the thread's buffer.
int readById(const TableRef& table, const Dec& id) {
    Table& t = table.table();
    t.clearRecord();
    setFieldNumber(t, fieldIndex(t.def(), "ID"), id);
    return t.get(t.def().keyIndex("ID_Key"));
}

// ---- the copy, written in one transaction ------------------------------------------------------

// The reset of every copied task: open again, not evaluated, not assigned, stamped new by the user.
void resetTask() {
    TAS.STATUS = 0;
    TAS.UtfTekst = "";
    TAS.EvalTekst = "";
    TAS.EVALUERING.clear();
    TAS.OPENED.clear();
    TAS.NYAV = GLO.LogAns;
    TAS.NYDATO = rv::today();
    TAS.NYKL = rv::clockNow();
    for (rv::Long* stamp : {&TAS.ENDRETAV, &TAS.ENDRETDATO, &TAS.ENDRETKL, &TAS.TILDELTAV, &TAS.TILDELTDATO, &TAS.TILDELTKL,
                            &TAS.UTFAV, &TAS.UTFDATO, &TAS.UTFKL, &TAS.EVALAV, &TAS.EVALDATO, &TAS.EVALKL})
        *stamp = 0;
}

// The people a task without them gets on a customer: the assignment's responsible and case
// handler when there is an assignment, else the customer's responsible and accountant.
struct People {
    long responsible = 0, second = 0;
};
People peopleOf(long customer, const Dec& assignment) {
    People p;
    if (customer == 0) return p;
    if (!assignment.isZero()) {
        OwnTable a(OPPDRAG);
        if (!a.ok()) return p;
        Table& t = a.table();
        setFieldNumber(t, fieldIndex(t.def(), "OPPDRAGNR"), assignment);
        if (t.get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) return p;
        p.responsible = static_cast<long>(fieldNumber(t, fieldIndex(t.def(), "OPPANSVAR")).toInt());
        p.second = static_cast<long>(fieldNumber(t, fieldIndex(t.def(), "OPPSAKBEH")).toInt());
        return p;
    }
    OwnTable c(KUNKART);
    if (!c.ok()) return p;
    Table& t = c.table();
    setFieldNumber(t, fieldIndex(t.def(), "KUNDENUMMER"), Dec(customer));
    if (t.get(KUNKART_Fields::KUNDENR_KEY) != 0) return p;
    p.responsible = static_cast<long>(fieldNumber(t, fieldIndex(t.def(), "KUNANSVAR")).toInt());
    p.second = static_cast<long>(fieldNumber(t, fieldIndex(t.def(), "KUNREGNSKAPF")).toInt());
    return p;
}

// Adds the copies: each heading under the new ids of the levels above it that this copy made
// (a level above the copied heading keeps its source's), each task after the copy's rule and the
// reset, its template links when asked.
class Writer {
public:
    Writer(std::function<void()> taskRule, bool links) : taskRule_(std::move(taskRule)), links_(links) {}

    std::string failed;
    std::array<Dec, 4> made{};  // the new ids of the methodology and the headings being copied
    std::array<bool, 4> set{};

    int addTask(const TaskRows& row, int level) {
        row.task.restore(Task.table());
        taskRule_();
        resetTask();
        rv::Decimal<15, 0>* parent[] = {&TAS.MET_ID, &TAS.TN1_ID, &TAS.TN2_ID, &TAS.TN3_ID};
        for (int l = 0; l <= level; ++l)
            if (set[static_cast<size_t>(l)]) *parent[l] = made[static_cast<size_t>(l)];
        if (const int rc = add(Task); rc != 0) return rc;
        const Dec task = TAS.ID;
        if (!links_) return 0;
        for (const RecordImage& link : row.links) {
            link.restore(TaskMal.table());
            TMA.TAS_ID = task;
            if (const int rc = add(TaskMal); rc != 0) return rc;
        }
        return 0;
    }

    // The heading in its buffer (already renamed where asked), under the parent this copy made.
    int addHeadingInBuffer(int level) {
        Table& t = kHeadingTables[static_cast<size_t>(level)].table();
        if (set[0]) setFieldNumber(t, fieldIndex(t.def(), "MET_ID"), made[0]);
        static constexpr const char* kParent[] = {"", "", "TN1_ID", "TN2_ID"};
        if (level > 1 && set[static_cast<size_t>(level) - 1])
            setFieldNumber(t, fieldIndex(t.def(), kParent[level]), made[static_cast<size_t>(level) - 1]);
        if (const int rc = add(kHeadingTables[static_cast<size_t>(level)]); rc != 0) return rc;
        made[static_cast<size_t>(level)] = idOf(t);
        set[static_cast<size_t>(level)] = true;
        return 0;
    }

    // A heading with its tasks and everything below it; `renamed` sets the top one's name and sort.
    int addHeading(const HeadingRows& h, const std::function<void()>& renamed = {}) {
        h.heading.restore(kHeadingTables[static_cast<size_t>(h.level)].table());
        if (renamed) renamed();
        if (const int rc = addHeadingInBuffer(h.level); rc != 0) return rc;
        for (const TaskRows& task : h.tasks)
            if (const int rc = addTask(task, h.level); rc != 0) return rc;
        for (const HeadingRows& below : h.below)
            if (const int rc = addHeading(below); rc != 0) return rc;
        set[static_cast<size_t>(h.level)] = false;
        return 0;
    }

    // The fault point after the first rows.
    int halfWay() {
        const int rc = rv::faultAt(kCopyHalfWayFault);
        if (rc != 0) {
            rv::setFileSystemError(rc, "fault point", "Task");
            failed = "Task";
        }
        return rc;
    }

private:
    int add(const TableRef& table) {
        const int rc = addWithNewId(table);
        if (rc != 0 && failed.empty()) failed = table.def().label;
        return rc;
    }
    std::function<void()> taskRule_;
    bool links_;
};

// The write transaction around `write`: committed when it gives 0, else rolled back and told.
CopyResult written(const std::function<int(Writer&)>& write, Writer& w) {
    if (rv::storage::beginTransaction({&Metodikk.table(), &TaskN1.table(), &TaskN2.table(), &TaskN3.table(), &Task.table(),
                                       &TaskMal.table()}) != 0) {
        rvint::STANDARDWARNING(34, "Task", "Add");
        return CopyResult::Failed;
    }
    int rc = write(w);
    if (rc == 0 && (rc = rv::storage::commitTransaction()) == 0) return CopyResult::Done;
    rvint::SAVEERRORSTATE();
    rv::storage::rollbackTransaction();
    rvint::STANDARDWARNING(14, w.failed.empty() ? "Task" : w.failed);
    return CopyResult::Failed;
}

CopyResult readFailed(const Reading& r) {
    rvint::STANDARDWARNING(35, r.failed.empty() ? "Task" : r.failed);
    return CopyResult::Failed;
}

void tellNotOwner() { rv::ui::message(kNoMethodologyAccess, "MELDING", rv::ui::Icon::None, rv::ui::button::Ok); }

}  // namespace

CopyResult copyMethodology(const MethodologyCopy& what, Dec* made) {
    rvint::TableUse use{Metodikk, TaskN1, TaskN2, TaskN3, Task, TaskMal};
    if (!use.ok()) return CopyResult::Failed;
    // The whole source first.
    if (readById(Metodikk, what.source) != 0) return CopyResult::NotFound;
    const RecordImage methodology = RecordImage::of(Metodikk.table());
    Reading r;
    std::vector<HeadingRows> headings;
    std::vector<TaskRows> ownTasks;
    if (readHeadings(1, what.source, false, headings, r) != 0 || readTasks(0, what.source, false, ownTasks, r) != 0)
        return readFailed(r);

    const bool special = what.target == "S";
    const People people = special ? peopleOf(what.customer, what.assignment) : People{};
    const bool fromPattern = what.sourceType == "G" || what.sourceType == "H";
    auto rule = [&] {
        if (!special) {
            TAS.ANSATTNR = 0;
            TAS.KUNDENR = 0;
            TAS.OPPDRAGNR = 0;
            TAS.DOKNR = 0;
            TAS.FRISTDATO = 0;
            return;
        }
        TAS.ANSATTNR = what.employee;
        TAS.KUNDENR = what.customer;
        TAS.OPPDRAGNR = what.assignment;
        TAS.DOKNR = what.document;
        if (what.customer != 0) {
            if (what.responsible != 0) TAS.ANSVNR = what.responsible;
            else if (TAS.ANSVNR == 0) TAS.ANSVNR = people.responsible;
            if (TAS.ANSVNR2 == 0) TAS.ANSVNR2 = people.second;
            if (what.performer != 0) TAS.AKTIVNR = what.performer;
            else if (TAS.AKTIVNR == 0) TAS.AKTIVNR = people.second;
        }
        if (fromPattern) {
            if (what.baseDate != 0) TAS.FRISTDATO = what.baseDate + static_cast<long>(TAS.STARTKL);
            TAS.STARTKL = 0;
        } else if (what.days != 0 && TAS.FRISTDATO > 0) {
            TAS.FRISTDATO = static_cast<long>(TAS.FRISTDATO) + what.days;
        }
    };
    Writer w(rule, false);
    const CopyResult result = written(
        [&](Writer& w) {
            methodology.restore(Metodikk.table());
            MET.NAVN = what.name;
            if (special) {
                MET.ANSATTNR = what.employee;
                MET.KUNDENR = what.customer;
                MET.OPPDRAGNR = what.assignment;
                MET.DOKNR = what.document;
                MET.MTYPE = "S";
                if (what.customer != 0) MET.ANSVNR = people.responsible;
            } else {
                MET.ANSATTNR = 0;
                MET.KUNDENR = 0;
                MET.OPPDRAGNR = 0;
                MET.DOKNR = 0;
                MET.MTYPE = "G";
                MET.ANSVNR = GLO.LogAns;
            }
            MET.AKTIV.clear();
            MET.NYAV = GLO.LogAns;
            MET.NYDATO = rv::today();
            MET.NYKL = rv::clockNow();
            for (rv::Long* stamp : {&MET.ENDRETAV, &MET.ENDRETDATO, &MET.ENDRETKL, &MET.ARKIVAV, &MET.ARKIVDATO, &MET.ARKIVKL})
                *stamp = 0;
            int rc = addWithNewId(Metodikk);
            if (rc != 0) {
                w.failed = "Metodikk";
                return rc;
            }
            w.made[0] = MET.ID;
            w.set[0] = true;
            if ((rc = w.halfWay()) != 0) return rc;
            for (const HeadingRows& h : headings)
                if ((rc = w.addHeading(h)) != 0) return rc;
            for (const TaskRows& t : ownTasks)
                if ((rc = w.addTask(t, 0)) != 0) return rc;
            return 0;
        },
        w);
    if (result == CopyResult::Done && made) *made = w.made[0];
    return result;
}

CopyResult copyHeading(const HeadingCopy& what, Dec* made) {
    rvint::TableUse use{Metodikk, TaskN1, TaskN2, TaskN3, Task, TaskMal};
    if (!use.ok()) return CopyResult::Failed;
    const NodePath path{what.methodology, what.level1, what.level2, what.level3};
    const int level = path.level();
    if (level == 0) return CopyResult::NotFound;
    if (!ownsMethodology(what.methodology)) {
        tellNotOwner();
        return CopyResult::NotOwner;
    }
    const Dec source = level == 3 ? what.level3 : level == 2 ? what.level2 : what.level1;
    const TableRef& table = kHeadingTables[static_cast<size_t>(level)];
    if (readById(table, source) != 0) return CopyResult::NotFound;
    HeadingRows top{level, RecordImage::of(table.table()), {}, {}};
    Reading r;
    if (readHeading(top, what.withTemplates, r) != 0) return readFailed(r);

    const People people = peopleOf(what.customer, what.assignment);
    auto rule = [&] {
        TAS.MET_ID = what.methodology;
        TAS.ANSATTNR = what.employee;
        TAS.KUNDENR = what.customer;
        TAS.OPPDRAGNR = what.assignment;
        TAS.DOKNR = what.document;
        if (what.customer == 0) return;
        if (TAS.ANSVNR == 0) TAS.ANSVNR = people.responsible;
        if (TAS.ANSVNR2 == 0) TAS.ANSVNR2 = people.second;
        if (TAS.AKTIVNR == 0) TAS.AKTIVNR = people.second;
    };
    Writer w(rule, what.withTemplates);
    // The copy stands in the context's methodology, under its source's parent.
    w.made[0] = what.methodology;
    w.set[0] = true;
    const CopyResult result = written(
        [&](Writer& w) {
            return w.addHeading(top, [&] {
                Table& t = table.table();
                rvforms::setFieldText(t, fieldIndex(t.def(), "NAVN"), what.name);
                rvforms::setFieldText(t, fieldIndex(t.def(), "SORT"), what.sort);
                if (level == 2) TN2.TN1_ID = what.level1;
                if (level == 3) TN3.TN2_ID = what.level2;
            });
        },
        w);
    if (result == CopyResult::Done && made) *made = w.made[static_cast<size_t>(level)];
    return result;
}

CopyResult copyTask(const Dec& source, const std::string& name, const std::string& sort, Dec* made) {
    rvint::TableUse use{Metodikk, TaskN1, TaskN2, TaskN3, Task, TaskMal};
    if (!use.ok()) return CopyResult::Failed;
    if (readById(Task, source) != 0) return CopyResult::NotFound;
    if (!ownsMethodology(TAS.MET_ID)) {
        tellNotOwner();
        return CopyResult::NotOwner;
    }
    const TaskRows row{RecordImage::of(Task.table()), {}};
    Writer w([&] {
        TAS.SORT = sort;
        TAS.NAVN = name;
    }, false);
    const CopyResult result = written([&](Writer& w) { return w.addTask(row, 0); }, w);
    if (result == CopyResult::Done && made) *made = TAS.ID;
    return result;
}

}  // namespace rvtasks
