// The methodology window: its context taken as it starts, the tree of methodologies and headings
// read level by level, the selected node with its ids, owner and buttons, the node's tasks, the
// phase summary, and the calls to the forms, the copies, the mass change and the report.

#include "core/todolist/methodology_window.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/frame/session.h"
#include "core/lookups/methodology_records.h"
#include "core/lookups/task_rules.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/tree.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/storage/view.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvtodolist {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::storage::Table;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// Runs one methodology window, from the context left by its caller until it closes. The context is
// copied first, then the tree is built, the window opened and the event loop entered. selectNode
// is the hub: it turns the selected row into kind_, path_ and owner_, which the buttons, phase
// counts and task list follow. The tables' record buffers are shared by the tree reads, the
// selection and the forms, so a node's record is read again before it is used or handed on.
// Actions that may change the tree end in rebuild.
std::atomic<long> treeReads{0};

// One-based positions in the icon list that declare() gives the tree, so both must keep the same
// order: 1 is "~bul_g.ico", 2 "~bul_y.ico" and 3 "~met2.ico".
constexpr int kActiveIcon = 1, kInactiveIcon = 2, kRootIcon = 3;
// phaseSummary also spells out 1 to 13 in its condition text, and declare() splits the rows after
// the seventh, so a change here must be carried to both.
constexpr int kPhases = 13;
constexpr int kWhite = 0xFFFFFF;

// The node's text: its sort text and its name, each without trailing blanks.
template <class Sort, class Name>
std::string nodeText(const Sort& sort, const Name& name) {
    return sort.clip() + " - " + name.clip();
}

// The node's tasks by the order its level chooses (the list's tab n is the node's level n - 1).
BrowseTab taskOrder(const char* key, const char* rangeField) {
    BrowseTab t{"", key, Locator::FirstChar, Stops::Fixed};
    t.locatorField = "TAS:SORT";
    t.rangeField = rangeField;
    return t;
}

class MethodologyWindow;

// Declared ahead because the constructor calls it, while its body must follow the whole class: its
// lambdas read the window's members.
BrowseDecl taskList(MethodologyWindow* window, bool general);

class MethodologyWindow {
public:
    MethodologyWindow();
    void run();

    // The selected node: its kind ("0" root to "4" level-3 heading), methodology and heading path
    // (Aktiv_MET, AktivTN1_ID to AktivTN3_ID), description and whether the user owns it.
    std::string kind_ = "0";
    // Ids the node does not have stay 0: a level-1 heading 12 under methodology 7 gives {7, 12, 0,
    // 0}. The task list takes its tab, range and condition from this path, so it must be set
    // before the list is refreshed.
    rvtasks::NodePath path_;
    bool owner_ = false;
    std::string taskText_;
    // The row count last reported by the task list; at 0 copyTask refuses, since no task is
    // highlighted.
    int taskRows_ = 0;

    void taskForm();
    std::string rangeOf(int level) const;
    std::string conditionOf(std::vector<rv::storage::SqlValue>& params) const;

private:
    // The tree's sources: one level read below a node, and the one read of a closed node.
    std::vector<TreeNode> methodologies();
    std::vector<TreeNode> below(const TreeNode& n);
    std::vector<TreeNode> headings(const TreeNode& n, size_t most);
    bool hasBelow(const TreeNode& n);
    bool read(Table& t, const char* name);  // the next record; false at the end or on a failure
    bool readNode(const TreeNode& n);       // the node's record again into its buffer
    void refreshNode(TreeNode& n);

    void declare();
    void opened();
    bool failed();  // a read failed: told, and the window closes
    void rebuild(int level = -1, const Dec& id = Dec(0));
    void selectNode();
    void enableButtons();
    void phaseSummary();
    void handContext(const char* mode);
    void treeNew();
    void treeOpen();
    void treeDelete();
    void deleteWhole();
    void copy(const char* procedure, const char* mode, bool fetch);
    void print();
    void massChange();
    void copyTask();
    void refreshTasks();
    int selectedRow() const;
    const TreeNode* selectedNode() const;
    bool callTreeForm(int depth, int request);

    // The context copies, kept for the window's life.
    std::string type_;
    // The first two come from the context. assignmentResponsible_ is filled by opened() from the
    // assignment's record and stays 0 when there is no assignment.
    long customer_ = 0, employee_ = 0, assignmentResponsible_ = 0;
    Dec assignment_, document_;
    bool general() const { return type_ == "G"; }

    rv::ui::Window w_{"Metodikk"};
    std::string top_;
    std::string description_;
    std::array<rv::Long, kPhases> unfinished_{}, finished_{};
    LazyTree tree_;
    // Holds a bare declaration until the constructor body replaces it. It stands before tasks_,
    // which is built from it, so it is destroyed after the list.
    BrowseDecl tasksDecl_{Task};
    std::unique_ptr<BrowseList> tasks_;
    rv::ui::List* treeList_ = nullptr;
    Button *massChange_ = nullptr, *fetch_ = nullptr, *copy_ = nullptr, *deleteWhole_ = nullptr, *print_ = nullptr;
    Button *copyLevel_ = nullptr, *treeNew_ = nullptr, *treeOpen_ = nullptr, *treeDelete_ = nullptr;
    Button *showAll_ = nullptr, *hideAll_ = nullptr, *copyTask_ = nullptr;
    rv::ui::Sheet* sheet_ = nullptr;
    Container* phaseTab_ = nullptr;
    // The name of the table whose read failed, null as long as none has. Nothing sets it back to
    // null, so a failure ends the window.
    const char* failed_ = nullptr;
};

// The tree gets its nodes only through these callbacks. They capture this, so the window object
// must stay at its address as long as the tree is used. Depth 4, the level-3 headings, is the leaf
// level because no table lies below it.
MethodologyWindow::MethodologyWindow()
    : tree_({.root = {"Metodikker", 0, false, Dec(0), kRootIcon},
             .top = [this] { return methodologies(); },
             .below = [this](const TreeNode& n) { return below(n); },
             .hasBelow = [this](const TreeNode& n) { return hasBelow(n); },
             .refresh = [this](TreeNode& n) { refreshNode(n); },
             .stopped = [this] { return failed_ != nullptr; },
             .leaf = 4}) {
    // The context, copied as the window starts and left as it was.
    const rvframe::TaskHandOver& c = rvframe::TASKHANDOVER;
    // Copied because handContext later clears the shared context and fills it again from these
    // members for each procedure it calls.
    type_ = c.methodologyMark.clip();
    customer_ = c.customer;
    assignment_ = Dec(c.assignment);
    employee_ = c.employee;
    document_ = Dec(c.document);
    // Must come after type_ is set, since general() reads it and the answer decides which deadline
    // column the list gets.
    tasksDecl_ = taskList(this, general());
}

// Running out of records is the normal end and leaves failed_ alone; another error records the
// table's name, and the first name recorded is kept. Callers see false in both cases and must look
// at failed_ to tell them apart.
bool MethodologyWindow::read(Table& t, const char* name) {
    ++treeReads;
    const int r = t.next();
    if (r != 0 && r != rv::err::RecordNotAvailable && !failed_) failed_ = name;
    return r == 0;
}

std::vector<TreeNode> MethodologyWindow::methodologies() {
    std::vector<TreeNode> out;
    rv::storage::View v(Metodikk.table());
    // Both values are bound as parameters, so the top level holds just the methodologies of this
    // window's type and assignment number.
    v.order(Metodikk_Fields::MTypeKey).where("\"MTYPE\" = ? AND \"OPPDRAGNR\" = ?", {type_, assignment_.toInt()});
    if (v.set() != 0) {
        failed_ = "Metodikk";
        return out;
    }
    for (;;) {
        // Counted before the read, so the one that finds the end counts too: three methodologies
        // add four.
        ++treeReads;
        const int r = v.next();
        if (r != 0) {
            if (r != rv::err::RecordNotAvailable) failed_ = "Metodikk";
            break;
        }
        // The icon is settled here from AKTIV; "1" gives the active one and other values the
        // inactive one.
        out.push_back({nodeText(MET.SORT, MET.NAVN), 1, false, Dec(MET.ID), MET.AKTIV == "1" ? kActiveIcon : kInactiveIcon});
    }
    return out;
}

// The heading tables below the methodologies: the node of depth d + 1 is a record of the table of
// depth d, read by its parent's id through the key that orders a parent's children.
struct HeadingLevel {
    rv::storage::TableRef table;
    int key;
    const char* parent;
    const char* label;
};
// Takes depths 1 to 3 only, and the index is not tested here; headings() turns other depths away
// before it calls.
const HeadingLevel& headingsBelow(int depth) {
    static const HeadingLevel levels[] = {{TaskN1, TaskN1_Fields::MetodikkKey, "MET_ID", "TaskN1"},
                                          {TaskN2, TaskN2_Fields::TN1_IDKey, "TN1_ID", "TaskN2"},
                                          {TaskN3, TaskN3_Fields::TN2_IDKey, "TN2_ID", "TaskN3"}};
    return levels[depth - 1];
}

// The heading records below the node (at most `most`), each as a node of the next level.
std::vector<TreeNode> MethodologyWindow::headings(const TreeNode& n, size_t most) {
    std::vector<TreeNode> out;
    // The root's children are methodologies, read elsewhere, and a level-3 heading has none.
    if (n.depth() < 1 || n.depth() > 3) return out;
    const HeadingLevel& l = headingsBelow(n.depth());
    Table& t = l.table.table();
    const rv::storage::TableDef& def = t.def();
    const int parent = fieldIndex(def, l.parent), id = fieldIndex(def, "ID"), sort = fieldIndex(def, "SORT"),
              name = fieldIndex(def, "NAVN");
    // The record is cleared first so that the key's other parts are blank and the read starts at
    // the parent's first child, not at a position left by an earlier read.
    t.clearRecord();
    setFieldNumber(t, parent, n.id);
    t.setFrom(l.key);
    // The key keeps a parent's children together, so the first record with another parent ends the
    // loop. The size is tested before the read: with a limit of 1 the loop stops after one record
    // and costs a single read.
    while (out.size() < most && read(t, l.label) && fieldNumber(t, parent) == n.id)
        out.push_back({fieldText(t, sort) + " - " + fieldText(t, name), n.depth() + 1, false, fieldNumber(t, id), kInactiveIcon});
    return out;
}

std::vector<TreeNode> MethodologyWindow::below(const TreeNode& n) { return headings(n, SIZE_MAX); }

// Costs one read per closed node, enough to know whether it can be opened, but it overwrites the
// heading table's record buffer as below() does.
bool MethodologyWindow::hasBelow(const TreeNode& n) { return !headings(n, 1).empty(); }

// Fetches by id into the table's shared buffer (MET, TN1, TN2 or TN3), where the callers and the
// forms then find it. It gives false for the root and for a record that cannot be fetched, and
// does not set failed_, so a node deleted meanwhile does not close the window.
bool MethodologyWindow::readNode(const TreeNode& n) {
    static const rv::storage::TableRef tables[] = {Metodikk, TaskN1, TaskN2, TaskN3};
    if (n.depth() < 1 || n.depth() > 4) return false;
    Table& t = tables[n.depth() - 1].table();
    t.clearRecord();
    setFieldNumber(t, fieldIndex(t.def(), "ID"), n.id);
    return t.get(t.def().keyIndex("ID_Key")) == 0;
}

void MethodologyWindow::refreshNode(TreeNode& n) {
    // A node whose record cannot be fetched keeps its old text and icon.
    if (!readNode(n)) return;
    switch (n.depth()) {
        case 1:
            n.text = nodeText(MET.SORT, MET.NAVN);
            // Only methodologies change icon; the headings keep the inactive one they got when
            // read.
            n.icon = MET.AKTIV == "1" ? kActiveIcon : kInactiveIcon;
            break;
        case 2: n.text = nodeText(TN1.SORT, TN1.NAVN); break;
        case 3: n.text = nodeText(TN2.SORT, TN2.NAVN); break;
        case 4: n.text = nodeText(TN3.SORT, TN3.NAVN); break;
        default: break;
    }
}

// The list counts rows from 1, so 0 can mean that none is selected. A selection beyond the tree's
// rows also gives 0, which keeps the index in selectedNode within range.
int MethodologyWindow::selectedRow() const {
    const int at = treeList_ ? treeList_->selected() : 0;
    return at >= 1 && at <= static_cast<int>(tree_.rows().size()) ? at : 0;
}

// Points into the tree's rows, so it must not be used after the tree has been read again; callers
// that rebuild copy what they need first.
const TreeNode* MethodologyWindow::selectedNode() const {
    const int at = selectedRow();
    return at ? &tree_.rows()[static_cast<size_t>(at) - 1] : nullptr;
}

bool MethodologyWindow::failed() {
    if (!failed_) return false;
    rvint::STANDARDWARNING(35, failed_);
    w_.close();
    return true;
}

// The tree read again with its opened nodes; the node of that level and id selected (a new or
// changed one), else the node that was selected, else the same index.
void MethodologyWindow::rebuild(int level, const Dec& id) {
    tree_.rebuild(*treeList_);
    if (failed()) return;
    // Level -1, the default, leaves the selection to the tree. A node that is not found, find()
    // giving a negative index, does so too; otherwise the zero-based index becomes a list row by
    // adding 1.
    if (level >= 0)
        if (const int i = tree_.find(level, id); i >= 0) treeList_->select(i + 1);
    // Called even when the same row is selected, because the tree reads have overwritten the
    // buffers and the record itself may have changed.
    selectNode();
}

// Level 0 is the methodology and 1 to 3 are the headings, the same numbering as the task list's
// zero-based tabs.
std::string MethodologyWindow::rangeOf(int level) const {
    switch (level) {
        case 1: return path_.level1.toString();
        case 2: return path_.level2.toString();
        case 3: return path_.level3.toString();
        default: return path_.methodology.toString();
    }
}

std::string MethodologyWindow::conditionOf(std::vector<rv::storage::SqlValue>& params) const {
    rvtasks::NodeTasks n = rvtasks::nodeTasks(path_);
    // The values are added after those already in params, so the condition text returned must be
    // used together with them.
    params.insert(params.end(), n.params.begin(), n.params.end());
    return n.where;
}

// The selected node's record read again: its kind, ids, description and owner; then the buttons,
// the phases and the tasks follow it.
void MethodologyWindow::selectNode() {
    const TreeNode* n = selectedNode();
    // The old path and kind are kept for the comparison further down, which decides whether the
    // task list starts afresh.
    const rvtasks::NodePath was = path_;
    const std::string wasKind = kind_;
    // Reset before the read: if no row is selected, the root is, or the record cannot be fetched,
    // the window shows the root's state with no owner and an empty path.
    kind_ = "0";
    path_ = {};
    description_.clear();
    owner_ = false;
    if (n && n->depth() > 0 && readNode(*n)) {
        kind_ = std::to_string(n->depth());
        switch (n->depth()) {
            case 1:
                path_ = {Dec(MET.ID), 0, 0, 0};
                description_ = MET.Tekst.text();
                break;
            case 2:
                path_ = {Dec(TN1.MET_ID), Dec(TN1.ID), 0, 0};
                description_ = TN1.Tekst.text();
                break;
            case 3:
                path_ = {Dec(TN2.MET_ID), Dec(TN2.TN1_ID), Dec(TN2.ID), 0};
                description_ = TN2.Tekst.text();
                break;
            case 4: {
                // TN3's record supplies its methodology and level-2 parent, but level 1 has to be
                // looked up in that parent's record. It stays 0 if the lookup fails.
                path_ = {Dec(TN3.MET_ID), 0, Dec(TN3.TN2_ID), Dec(TN3.ID)};
                description_ = TN3.Tekst.text();
                rvtasks::OwnTable parent(TaskN2);
                if (parent.ok()) {
                    Table& t = parent.table();
                    t.clearRecord();
                    setFieldNumber(t, fieldIndex(t.def(), "ID"), path_.level2);
                    if (t.get(TaskN2_Fields::ID_Key) == 0) path_.level1 = fieldNumber(t, fieldIndex(t.def(), "TN1_ID"));
                }
                break;
            }
            default: break;
        }
        // Ownership belongs to the methodology, so a heading at any level follows the methodology
        // it lies under.
        owner_ = rvtasks::ownsMethodology(path_.methodology);
    }
    enableButtons();
    // The general window hides the phase tab, so its counts are not read.
    if (!general()) phaseSummary();
    // The same node again (a rebuild): its tasks read again with the highlighted one kept.
    const bool same = kind_ == wasKind && path_.methodology == was.methodology && path_.level1 == was.level1 &&
                      path_.level2 == was.level2 && path_.level3 == was.level3;
    if (same) {
        tasks_->refresh(true);
        taskRows_ = tasks_->rows();
    } else {
        refreshTasks();
    }
    w_.display();
}

void MethodologyWindow::enableButtons() {
    const bool root = kind_ == "0", methodology = kind_ == "1";
    // Copying a methodology and printing a node do not ask for ownership; the buttons that change
    // the selected node do.
    copy_->enable(methodology);
    deleteWhole_->enable(methodology && owner_);
    print_->enable(!root);
    copyLevel_->enable(!root && !methodology && owner_);
    massChange_->enable(!root && owner_);
    // At the root "Ny" makes a new methodology, which has no owner yet, so it is open to everyone;
    // below the root the methodology must be the user's.
    treeNew_->enable(root || owner_);
    treeOpen_->enable(!root && owner_);
    treeDelete_->enable(!root && owner_);
    copyTask_->enable(!root && owner_);
}

// The tasks of the node and of every heading below it, by phase; the list's buffer untouched.
void MethodologyWindow::phaseSummary() {
    unfinished_.fill(0);
    finished_.fill(0);
    if (kind_ == "0") return;
    static constexpr const char* kColumn[] = {"MET_ID", "TN1_ID", "TN2_ID", "TN3_ID"};
    static constexpr int kKey[] = {Task_Fields::MET_IDKey, Task_Fields::TN1_IDKey, Task_Fields::TN2_IDKey, Task_Fields::TN3_IDKey};
    // The level picks the column, the key and the id together: for path {7, 12, 0, 0} level 1
    // counts the tasks with TN1_ID 12, read through TN1_IDKey.
    const int level = path_.level();
    const Dec& id = level == 0 ? path_.methodology : level == 1 ? path_.level1 : level == 2 ? path_.level2 : path_.level3;
    rv::storage::View v(TAS_Oppslag.table());
    v.order(kKey[level]).where("\"" + std::string(kColumn[level]) + "\" = ? AND \"FASE\" BETWEEN 1 AND 13", {id.toInt()});
    v.reads({"FASE", "UTFAV"});
    // The counts are already zeroed, so a failed read shows none, not those of the previous node.
    if (v.set() != 0) return;
    while (v.next() == 0) {
        const int phase = TAS1.FASE;
        // Guards the array index below. A finished task in phase 3 adds one to finished_[2], an
        // unfinished one to unfinished_[2].
        if (phase < 1 || phase > kPhases) continue;
        rv::Long& count = TAS1.UTFAV != 0 ? finished_[static_cast<size_t>(phase) - 1] : unfinished_[static_cast<size_t>(phase) - 1];
        count = static_cast<long>(count) + 1;
    }
}

void MethodologyWindow::refreshTasks() {
    tasks_->restart();
    taskRows_ = tasks_->rows();
}

// The context for a called procedure: the node, the window's type and numbers, caller "M"; a copy
// or the mass change also gets its button's mode.
void MethodologyWindow::handContext(const char* mode) {
    rvframe::TaskHandOver& c = rvframe::TASKHANDOVER;
    // Emptied first so that nothing from an earlier call reaches the next procedure. Callers that
    // need other values must therefore set them after this method, as copy() and treeNew() do.
    c = {};
    c.methodology = path_.methodology;
    c.heading1 = path_.level1;
    c.heading2 = path_.level2;
    c.heading3 = path_.level3;
    c.methodologyMark = type_;
    c.customer = customer_;
    c.assignment = assignment_;
    c.employee = employee_;
    c.document = document_;
    c.taskOrigin = "M";
    // A null mode leaves the global as it is.
    if (mode) GLO.TMP_S2 = mode;
}

// The task form for the owner (the window's type, the node's methodology); nothing for others.
void MethodologyWindow::taskForm() {
    if (!owner_) {
        // Ownership is tested here as well as in the list's lockedNow; the response 2 tells the
        // caller that nothing was done.
        GlobalResponse = 2;
        return;
    }
    const int request = GlobalRequest;
    handContext(nullptr);
    // Request 1 is a new task, which gets the selected node's ids in its buffer; for a change or
    // deletion the ids of the task already there are left alone.
    if (request == 1) {
        TAS.MET_ID = path_.methodology;
        TAS.TN1_ID = path_.level1;
        TAS.TN2_ID = path_.level2;
        TAS.TN3_ID = path_.level3;
    }
    VCRRequest = 0;
    GlobalRequest = request;
    GlobalResponse = 2;
    rvint::callByName("UPDTAS");
}

// A tree form on the window's thread; true when it completed.
bool MethodologyWindow::callTreeForm(int depth, int request) {
    // Indexed by the depth of the node worked on: 1 is a methodology and 2 to 4 are the headings,
    // so the empty first entry stands for the root and is not called.
    static constexpr const char* kForm[] = {"", "UPDMET", "UPDTN1", "UPDTN2", "UPDTN3"};
    if (depth < 1 || depth > 4) return false;
    tasks_->pause();
    VCRRequest = 0;
    GlobalRequest = request;
    // Preset to cancelled, so only a form that sets 1 counts as completed.
    GlobalResponse = 2;
    const bool called = rvint::callByName(kForm[depth]);
    // Cleared so that a procedure called later does not take this request for its own.
    GlobalRequest = 0;
    return called && GlobalResponse == 1;
}

void MethodologyWindow::treeNew() {
    // Tested here because the pop-up menu also leads to this method without passing the button.
    if (!treeNew_->enabled()) return;
    const int at = selectedRow();
    if (at == 0) return;
    // Copied, like the parent below, since the rows may be replaced before the last use.
    const TreeNode n = tree_.rows()[static_cast<size_t>(at) - 1];
    // The node the new one goes under: a level-3 heading gets a sibling under its level-2 parent.
    const int parentRow = n.depth() == 4 ? tree_.above(static_cast<size_t>(at) - 1, 3) : at - 1;
    if (parentRow < 0) return;
    const TreeNode parent = tree_.rows()[static_cast<size_t>(parentRow)];
    // The new node lies one level below the parent. With a methodology (depth 1) selected, depth
    // is 2 and UPDTN1 is called; at the root it is 1 and UPDMET is called.
    const int depth = parent.depth() + 1;
    if (depth == 1) {
        Metodikk.clearRecord();
        handContext(nullptr);
        // Set after handContext, which fills in the caller mark "M" and the selected methodology;
        // a new methodology has neither.
        rvframe::TASKHANDOVER.taskOrigin = "";
        rvframe::TASKHANDOVER.methodology = 0;
    } else {
        // The heading form primes itself from the parent's buffer, so the parent must be read now.
        // If it is gone, the tree is read again and no form is called.
        if (!readNode(parent)) return rebuild();
        if (depth == 2) {
            const Dec methodology(MET.ID);
            TaskN1.clearRecord();
            TN1.MET_ID = methodology;
        } else if (depth == 3) {
            const Dec heading(TN1.ID);
            TaskN2.clearRecord();
            TN2.TN1_ID = heading;
        } else {
            const Dec heading(TN2.ID);
            TaskN3.clearRecord();
            TN3.TN2_ID = heading;
        }
    }
    if (!callTreeForm(depth, 1)) return rebuild();
    // The id is taken from the buffer the form used, and before rebuild, whose reads go through
    // the same buffers.
    const Dec made = depth == 1 ? Dec(MET.ID) : depth == 2 ? Dec(TN1.ID) : depth == 3 ? Dec(TN2.ID) : Dec(TN3.ID);
    if (parent.depth() > 0) tree_.markOpen(parent.depth(), parent.id);  // the new node shows under it
    rebuild(depth, made);
}

void MethodologyWindow::treeOpen() {
    if (!treeOpen_->enabled()) return;
    const TreeNode* n = selectedNode();
    if (!n || n->depth() == 0 || !readNode(*n)) return;
    const int depth = n->depth();
    // Copied because n points into the rows that rebuild replaces.
    const Dec id = n->id;
    if (callTreeForm(depth, 2)) rebuild(depth, id);
    else rebuild();
}

void MethodologyWindow::treeDelete() {
    if (!treeOpen_->enabled() || !treeDelete_->enabled()) return;
    const TreeNode* n = selectedNode();
    if (!n || n->depth() == 0 || !readNode(*n)) return;
    callTreeForm(n->depth(), 3);
    // Done whatever the form answered; no node is named, so the tree chooses the row to select.
    rebuild();
}

void MethodologyWindow::deleteWhole() {
    if (GLO.ReadOnly != 0) return rvint::READONLYMESSAGE();
    // "No" is the preset button, and any answer but "Yes" leaves the methodology untouched.
    if (rv::ui::message(kDeleteWhole, "Advarsel", rv::ui::Icon::Question, rv::ui::button::Yes | rv::ui::button::No,
                        rv::ui::button::No) != rv::ui::button::Yes)
        return;
    tasks_->pause();
    {
        rv::ui::BusyCursor busy;
        rvtasks::deleteMethodology(path_.methodology);
    }
    rebuild();
}

// "&Hent inn", "&Kopier" and the level's "Kopier": the copy window on this thread with the mode.
void MethodologyWindow::copy(const char* procedure, const char* mode, bool fetch) {
    handContext(mode);
    if (fetch) {
        // Must follow handContext: fetching brings in from elsewhere, so the selected methodology
        // is blanked and the window's type is replaced by "H".
        rvframe::TASKHANDOVER.methodology = 0;
        rvframe::TASKHANDOVER.methodologyMark = "H";
    }
    tasks_->pause();
    rvint::callByName(procedure);
    rebuild();
}

void MethodologyWindow::print() {
    // The report gets its node through these globals and not through the hand-over context; kind_
    // tells it which of the ids is the selected level.
    GLO.TMP_S2 = type_;
    GLO.TMP_ID = path_.methodology;
    GLO.TMP_ID_1 = path_.level1;
    GLO.TMP_ID_2 = path_.level2;
    GLO.TMP_ID_3 = path_.level3;
    rvframe::TMP_S1 = kind_;
    rvint::callByName("RAPMETWIN");
    refreshTasks();
}

void MethodologyWindow::massChange() {
    handContext("E");
    rvframe::startWithHandOver("ENDRE_TASWIN");
    rebuild();
}

void MethodologyWindow::copyTask() {
    if (!copyTask_->enabled()) return;
    // TAS.ID is used just below, so there must be a highlighted task and its record must be
    // current.
    if (taskRows_ == 0 || !tasks_->current()) {
        rv::ui::message(kNothingToCopy, "MELDING", rv::ui::Icon::None, rv::ui::button::Ok);
        return;
    }
    GLO.TMP_ID = Dec(TAS.ID);
    handContext("K");
    rvframe::startWithHandOver("KOPIER_TASK");
}

void MethodologyWindow::declare() {
    w_.mdiChild();
    Container& head = w_.group("");
    head.entry(top_, "@s80").setReadOnly();
    Container& body = w_.group("").sideBySide();

    Container& buttons = body.group("");
    massChange_ = &buttons.group("").button("Endre oppgaver");  // at the top of the panel
    massChange_->setTip("Masseendring oppgaver");
    Container& whole = buttons.group("Metodikk");
    fetch_ = &whole.button("&Hent inn");
    copy_ = &whole.button("&Kopier");
    copy_->setTip("Kopier metodikk");
    deleteWhole_ = &whole.button("Slett");
    print_ = &whole.button("Skriv");
    Container& level = buttons.group("Nivå");
    copyLevel_ = &level.button("Kopier");

    Container& middle = body.group("");
    treeList_ = &middle.list();
    treeList_->column("", "@s200", 160);
    // The order matches the one-based icon constants at the top.
    treeList_->setTree().setIcons({"~bul_g.ico", "~bul_y.ico", "~met2.ico"});
    treeList_->setVisibleRows(12);
    Container& treeButtons = middle.group("").sideBySide();
    treeNew_ = &treeButtons.button("Ny");
    treeNew_->setTip("Ny");
    treeOpen_ = &treeButtons.button("Åpne");
    treeOpen_->setTip("Åpne");
    treeDelete_ = &treeButtons.button("Slett");
    treeDelete_->setTip("Slett");
    showAll_ = &treeButtons.button("");
    showAll_->setIcon("~visalle.ico");
    showAll_->setTip("Vis alle");
    hideAll_ = &treeButtons.button("");
    hideAll_->setIcon("~skjulalle.ico");
    hideAll_->setTip("Skjul alle");
    sheet_ = &middle.sheet();
    Container& text = sheet_->tab("Tekst");
    text.textBox(description_).setReadOnly().setSize(160, 40);
    phaseTab_ = &sheet_->tab("Sammendrag faser");
    Container& phases = phaseTab_->group("").sideBySide();
    Container& left = phases.group("");
    Container& right = phases.group("");
    for (int i = 0; i < kPhases; ++i) {
        // Phases 1 to 7 go in the left column and 8 to 13 in the right.
        Container& row = (i < 7 ? left : right).group("").sideBySide();
        row.prompt(std::to_string(i + 1) + ":");
        row.field("Uferdige:", unfinished_[static_cast<size_t>(i)], "@n3B").setReadOnly();
        row.field("Ferdige:", finished_[static_cast<size_t>(i)], "@n3B").setReadOnly();
    }

    Container& tasksSide = body.group("");
    tasksSide.prompt("Oppgaver:");
    // Built here, not in the constructor, because the list needs the container it is placed in.
    tasks_ = std::make_unique<BrowseList>(tasksDecl_, w_, tasksSide);
    tasksSide.textBox(taskText_).setReadOnly().setSize(200, 40);
    copyTask_ = &tasksSide.button("Kopier");
    copyTask_->setTip("Kopier oppgave");
}

void MethodologyWindow::opened() {
    // The top text: the general window's, or the customer's name and the assignment's text.
    if (general()) {
        top_ = kGeneralMethodology;
    } else if (customer_ != 0) {
        rvtasks::OwnTable c(KUNKART);
        if (c.ok()) {
            Table& t = c.table();
            setFieldNumber(t, fieldIndex(t.def(), "KUNDENUMMER"), Dec(customer_));
            if (t.get(KUNKART_Fields::KUNDENR_KEY) == 0) top_ = fieldText(t, fieldIndex(t.def(), "KUNDENAVN"));
        }
        if (!assignment_.isZero()) {
            rvtasks::OwnTable a(OPPDRAG);
            if (a.ok()) {
                Table& t = a.table();
                setFieldNumber(t, fieldIndex(t.def(), "OPPDRAGNR"), assignment_);
                if (t.get(OPPDRAG_Fields::OPPDRAG_KEY) == 0) {
                    top_ += ", " + fieldText(t, fieldIndex(t.def(), "OPPDRAGTXT"));
                    assignmentResponsible_ = static_cast<long>(fieldNumber(t, fieldIndex(t.def(), "OPPANSVAR")).toInt());
                }
            }
        }
    }
    // "&Hent inn" for an assignment of the user's, or of nobody's; the phases where the office uses them.
    fetch_->hide(general() || (assignmentResponsible_ != 0 && assignmentResponsible_ != static_cast<long>(GLO.LogAns)));
    phaseTab_->hide(general() || GLOP.F.BRUKFASE.blank());
}

void MethodologyWindow::run() {
    declare();
    opened();
    // Built before the window opens, so a read failure here ends with the warning alone, and
    // neither of the two events to the main thread is posted.
    tree_.build();
    if (failed_) {
        rvint::STANDARDWARNING(35, failed_);
        return;
    }
    w_.open();
    rv::ui::postEvent(GLO.MainThreadNo, kMethodologyOpens);
    for (const Event& e : w_.events()) {
        const bool onTree = e.control() == treeList_;
        if (e.is(EventKind::OpenWindow)) {
            // The rows are shown and the root selected before selectNode, which works from the
            // list's selection.
            tree_.show(*treeList_);
            treeList_->select(1);
            selectNode();
            w_.select(*treeList_);
        } else if (e.is(EventKind::GainFocus)) {
            // The data may have changed while another window had the focus, so the tree is read
            // again with its selection kept.
            rebuild();
        } else if (onTree && e.is(EventKind::NewSelection)) {
            selectNode();
        } else if (onTree && tree_.openClose(*treeList_, e)) {
            if (e.is(EventKind::Expand) || e.is(EventKind::Contract)) selectNode();  // the box's row is selected
        } else if (onTree && e.is(EventKind::AlertKey) && e.number() == rv::ui::key::DoubleClick) {
            treeOpen();
        } else if (onTree && e.is(EventKind::AlertKey) && e.number() == rv::ui::key::RightClick) {
            // The root has no owner, so the menu does not open there.
            if (!owner_) continue;
            // The last two do as the buttons "Vis alle" and "Skjul alle", and are named as their tips.
            switch (rv::ui::popup("Ny|Åpne|Slett|-|Vis alle|Skjul alle")) {
                case 1: treeNew(); break;
                case 2: treeOpen(); break;
                case 3: treeDelete(); break;
                case 4:
                    tree_.forget();
                    tree_.build(true);
                    tree_.show(*treeList_);
                    selectNode();
                    break;
                case 5:
                    tree_.forget();
                    tree_.build();
                    tree_.show(*treeList_);
                    selectNode();
                    break;
                default: break;
            }
        } else if (e.accepted(*showAll_) || e.accepted(*hideAll_)) {
            // The opened marks are dropped first; otherwise "Skjul alle" would build the tree with
            // the old nodes still open.
            tree_.forget();
            tree_.build(e.accepted(*showAll_));
            tree_.show(*treeList_);
            selectNode();
        } else if (e.accepted(*treeNew_)) {
            treeNew();
        } else if (e.accepted(*treeOpen_)) {
            treeOpen();
        } else if (e.accepted(*treeDelete_)) {
            treeDelete();
        } else if (e.accepted(*deleteWhole_)) {
            deleteWhole();
        } else if (e.accepted(*fetch_)) {
            copy("KOPIER_METWIN", "H", true);
        } else if (e.accepted(*copy_)) {
            copy("KOPIER_METWIN", "K", false);
        } else if (e.accepted(*copyLevel_)) {
            copy("KOPIER_TNWIN", "K", false);
        } else if (e.accepted(*print_)) {
            print();
        } else if (e.accepted(*massChange_)) {
            massChange();
        } else if (e.accepted(*copyTask_)) {
            copyTask();
        } else if (sheet_ && e.control() == sheet_ && e.is(EventKind::NewSelection)) {
            // Stands last but one: the task list is offered only the events that no earlier branch
            // took.
            refreshTasks();
        } else if (tasks_->handle(e)) {
            taskRows_ = tasks_->rows();
        }
        if (failed()) break;
    }
    // Pairs with the event posted at the opening and is reached both when the loop ends by itself
    // and when a failure breaks it.
    rv::ui::postEvent(GLO.MainThreadNo, kMethodologyCloses);
}

BrowseDecl taskList(MethodologyWindow* window, bool general) {
    BrowseDecl b(Task, "METODIKKWIN", "Metodikk");
    b.tabs = {taskOrder("TAS:MetodikkKey", "TAS:MET_ID"), taskOrder("TAS:TN1_IDKey", "TAS:TN1_ID"),
              taskOrder("TAS:TN2_IDKey", "TAS:TN2_ID"), taskOrder("TAS:TN3_IDKey", "TAS:TN3_ID")};
    for (int i = 0; i < 4; ++i) {
        // i is captured by value so that each tab keeps its own level. Without a window the range
        // is 0 and the condition below can hold for no record, so the list is empty.
        b.tabs[static_cast<size_t>(i)].rangeValue = [window, i] { return window ? window->rangeOf(i) : std::string("0"); };
        b.tabs[static_cast<size_t>(i)].whereNow = [window](std::vector<rv::storage::SqlValue>& params) {
            return window ? window->conditionOf(params) : std::string("\"MET_ID\" <> \"MET_ID\"");
        };
    }
    // Tabs are numbered from 1 and levels from 0: a level-2 heading uses tab 3, ordered by
    // TN2_IDKey.
    b.orderChoice = [window] { return window ? window->path_.level() + 1 : 1; };
    b.joins = {{Tansatt, "TAN:ANSATT_KEY", {{0, "TAS:AKTIVNR"}}}};
    auto betty = [](const rv::String<12>& name) { return name.clip(); };
    // The first two columns have no text; rowStyle puts the finished mark and the priority icon in
    // them.
    b.columns = {{"", "", "@s1", 8, rv::ui::Align::Left, [] { return std::string(); }},
                 {"", "P", "@s1", 8, rv::ui::Align::Left, [] { return std::string(); }},
                 {"TAS:SORT", "Sort", "@s20", 40},
                 {"TAS:NAVN", "Navn", "@s50", 120},
                 general ? BrowseColumn{"TAS:STARTKL", "Fristdager", "@N_5@", 30, rv::ui::Align::Right}
                         : BrowseColumn{"TAS:FRISTDATO", "Frist", "@D6.B", 40, rv::ui::Align::Right},
                 {"", "Utf.", "@s15", 40, rv::ui::Align::Left,
                  [] { return rvtasks::personName(TAS.AKTIVNR, TAN.ANSKORTNVN.clip(), 15); }},
                 {"", "Fase", "@s2", 16, rv::ui::Align::Right,
                  [] { return TAS.FASE == 0 ? std::string() : std::to_string(static_cast<int>(TAS.FASE)); }},
                 {"TAS:TTY1_NR", betty(GLOP.F.BETTY1), "@s5", 24},
                 {"TAS:TTY2_NR", betty(GLOP.F.BETTY2), "@s5", 24},
                 {"TAS:TTY3_NR", betty(GLOP.F.BETTY3), "@s5", 24}};
    b.icons = {"~ja2.ico", "~pri_opp.ico", "~pri_ned.ico"};
    b.rowStyle = [](rv::ui::ListRow& row) {
        const bool done = TAS.UTFAV != 0;
        // Positions in the icon list above: "H" gives 2, "~pri_opp.ico", "L" gives 3,
        // "~pri_ned.ico", and other values give no icon.
        const int priority = TAS.PRIORITET == "H" ? 2 : TAS.PRIORITET == "L" ? 3 : 0;
        row.cellIcons = {done ? 1 : 0, priority};
        if (done) row.cellBg = {kWhite};
    };
    b.rowShown = [window](int rows) {
        if (!window) return;
        window->taskRows_ = rows;
        // With no rows TAS may still hold an earlier task, so the text is emptied and not taken
        // from the buffer.
        window->taskText_ = rows > 0 ? TAS.Tekst.text() : std::string();
    };
    b.noSelect = true;
    b.newCaption = "Ny";
    b.openCaption = "Åpne";
    b.deleteCaption = "Slett";
    b.newTip = "Ny";
    b.openTip = "Åpne";
    b.deleteTip = "Slett";
    b.popupText = [](bool, bool) { return std::string(); };
    // Asked anew through the window, so the lock follows the selected node; without a window the
    // list is locked.
    b.lockedNow = [window] { return !window || !window->owner_; };
    b.toolbar.inForm = true;
    b.toolbar.select = false;
    b.rows = 12;
    b.alsoOpens = {TAS_Oppslag, Metodikk, TaskN1, TaskN2, TaskN3, KUNKART, OPPDRAG, TaskDok, TaskMal};
    b.form = [window] {
        if (window) window->taskForm();
    };
    return b;
}

}  // namespace

// The same declaration with no window behind it, built once; the null tests in its lambdas are
// there for this use.
const BrowseDecl& methodologyTasks() {
    static const BrowseDecl d = taskList(nullptr, false);
    return d;
}

// A running total over all the windows opened, not reset between them.
long methodologyTreeReads() { return treeReads.load(); }

void METODIKKWIN() {
    // A register window: the request taken (it has no other) and the response left cancelled.
    GlobalRequest = 0;
    GlobalResponse = 0;
    {
        // Declared outside the window's scope, so the tables are released only after the window is
        // destroyed. If they cannot be opened, no window is made.
        rvint::TableUse use{Metodikk, TaskN1, TaskN2, TaskN3, Task, TAS_Oppslag, TaskDok, TaskMal, Tansatt, KUNKART, OPPDRAG};
        if (use.ok()) {
            MethodologyWindow w;
            w.run();
        }
    }
    // Set last, since the forms called from the window leave their own answers in it.
    GlobalResponse = 2;
}

}  // namespace rvtodolist
