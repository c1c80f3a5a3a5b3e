// The employees' available hours: one employee's year by category and month, the form of one
// category, and the fetch of another employee's or year's categories.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "budget/declarations.h"
#include "budget/model.h"
#include "data/forms/browse.h"
#include "data/forms/fieldvalue.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/picture.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvbudget {

using namespace rvdb;
using namespace rvforms;
using rv::storage::SqlValue;
using rv::storage::Table;
using rv::ui::Align;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// Shows and edits one employee's hours for one year and copies categories from another employee or
// year. TBLDISTIM settles the right, opens the tables and runs the list window; from there
// UPDATEDISTIM edits a row and COPYDTIWIN fetches rows, after which the list and its totals are
// read again. List, form and copy share the DTI record buffer of DisTim, so a scan made while a
// row is in use has to put the buffer back. A new row's year travels in GLO.TMP_ID, the copy's
// target in a hand-over.
constexpr int kMonths = 12, kPeriods = 13;
constexpr int kTransactionWaitMs = 2000;

struct Category {
    int number;
    const char* name;
};
// The position counts as well as the number: HoursCopy keeps take and boxes in this order, four of
// each, so 30 belongs to take[2]. A category added here needs both arrays made longer.
constexpr Category kCategories[] = {{10, "Vanlig tid"}, {20, "Mertid"}, {30, "Overtid"}, {40, "Ferie"}};

// A number that is not in the table gives an empty text, so such a row is listed without a name.
std::string categoryName(int number) {
    for (const Category& c : kCategories)
        if (c.number == number) return c.name;
    return {};
}

// The figures of periods 1 to 13 of a row.
template <class Row>
std::array<rv::Dec, kPeriods> periodsOf(const Row& r) {
    // Element n holds period n + 1, so ANT5 is element 4. The columns are separate members of the
    // row, and this array is what lets the sums run in loops.
    return {rv::Dec(r.ANT1), rv::Dec(r.ANT2), rv::Dec(r.ANT3),  rv::Dec(r.ANT4),  rv::Dec(r.ANT5),  rv::Dec(r.ANT6), rv::Dec(r.ANT7),
            rv::Dec(r.ANT8), rv::Dec(r.ANT9), rv::Dec(r.ANT10), rv::Dec(r.ANT11), rv::Dec(r.ANT12), rv::Dec(r.ANT13)};
}

// The row's sum over all thirteen periods (the thirteenth is shown nowhere, but counts).
rv::Dec rowSum(const DisTim_Fields& r) {
    rv::Dec sum(0);
    for (const rv::Dec& d : periodsOf(r)) sum += d;
    return sum;
}

// The id of a new row: one above the highest in the table, drawn inside the add's transaction so
// that no other station draws it meanwhile.
rv::Dec nextId() {
    Table& t = DisTim.table();
    // DTI may already hold the row being added, and the search below overwrites it.
    const RecordImage keep = RecordImage::of(t);
    t.set(DisTim_Fields::ID_Key);
    // One step back from the end of the id key is the highest row: 57 there gives 58. With no row
    // to read the highest counts as 0, and the first id is 1.
    const int64_t highest = t.previous() == 0 ? static_cast<int64_t>(DTI.ID) : 0;
    keep.restore(t);
    return rv::Dec(highest + 1);
}

// The employees of a drop list (the list's value is the number as text), by short name: every
// employee, active or not, or only the user. `row` reads them through `table`'s buffer.
template <class Read>
void fillEmployees(rv::ui::DropList& list, const rv::storage::TableRef& table, int key, bool onlyUser, Read read) {
    list.clearRows();
    Table& t = table.table();
    t.set(key);
    while (t.next() == 0) {
        const auto [number, name] = read();
        // The value must be written as HoursList::opened() writes choice, with std::to_string, or
        // the list would not find the current employee.
        if (!onlyUser || number == GLO.LogAns) list.row({name}, std::to_string(number));
    }
}

// ---- the list -----------------------------------------------------------------------------------

struct HoursList {
    bool ownOnly = false;  // right '1': the user's own hours only
    int year = 0;          // USE_AAR
    long employee = 0;     // USE_ANS
    std::string choice;    // the employee list's value
    std::array<rv::Dec, kMonths> sums{};
    rv::Dec total;

    std::unique_ptr<rv::ui::Window> w;
    rv::ui::Button *fetch = nullptr, *reports = nullptr;
    rv::ui::Field* yearSpin = nullptr;
    rv::ui::DropList* employees = nullptr;
    std::unique_ptr<BrowseList> list;

    // The order must follow the question marks in hoursList()'s where: ANS first, then AAR. The
    // members are read at the call, so a changed year or employee is picked up by itself.
    std::vector<SqlValue> params() const { return {int64_t{employee}, int64_t{year}}; }

    // The totals under the list: every row of the employee's year read once, its months added to
    // the months' totals and its sum (with the thirteenth period) to the total.
    void sum() {
        sums.fill(rv::Dec(0));
        total = rv::Dec(0);
        Table& t = DisTim.table();
        // The browse list works on the same buffer, so its row is kept and put back after the
        // scan.
        const RecordImage keep = RecordImage::of(t);
        t.clearRecord();
        DTI.ANS = employee;
        DTI.AAR = year;
        // With the rest of the record cleared, the scan starts at the employee's first row of the
        // year and ends at the first row of another employee or year.
        t.setFrom(DisTim_Fields::Unik_Key);
        int rc;
        while ((rc = t.next()) == 0 && DTI.ANS == employee && DTI.AAR == year) {
            const auto months = periodsOf(DTI);
            // The thirteenth figure is passed over here but not in the total: ten hours in each
            // month and five in period 13 give 120 across the months and 125 in the total.
            for (int m = 0; m < kMonths; ++m) sums[m] += months[m];
            total += rowSum(DTI);
        }
        keep.restore(t);
        // RecordNotAvailable is the plain end of the table, and 0 means that the loop met another
        // employee or year. Anything else is a failed read that leaves the totals incomplete, so
        // the window closes.
        if (rc != 0 && rc != rv::err::RecordNotAvailable) {
            rvint::STANDARDWARNING(35, "DisTim");
            w->close();
        }
    }

    void reread(bool fromStart) {
        // restart() is for when the rows may be a different set, refresh(true) for the same set
        // read again. The totals are made apart from the list and must follow in both cases.
        if (fromStart) list->restart();
        else list->refresh(true);
        sum();
    }

    void declare(const BrowseDecl& d) {
        w = std::make_unique<rv::ui::Window>("Disponible timer");
        w->mdiChild();
        Container& top = w->group("").sideBySide();
        reports = &top.button("");
        reports->setIcon("~rapport.ico").setTip("Rapporter");
        top.prompt("År:");
        // The spin and the drop list write into year and choice themselves, so event() finds the
        // new value in place. The controls refer to members of this object, which must stay where
        // it is while the window lives.
        yearSpin = &top.spin(year, "@N_4", rv::Dec(1900), rv::Dec(2999));
        top.prompt("Person:");
        employees = &top.dropList(choice);
        employees->setMessage("Ansatts navn");
        fetch = &w->button("&Hent");
        list = std::make_unique<BrowseList>(d, *w, *w);
        Container& totals = w->group("").sideBySide();
        totals.prompt("Sum:");
        for (rv::Dec& s : sums) totals.entry(s, "@n_8`2").setReadOnly();
        totals.entry(total, "@n_10`2").setReadOnly();
    }

    void opened() {
        fillEmployees(*employees, ANSKART, ANSKART_Fields::KORTNVN_KEY, false, [] { return std::pair{long(ANS.ANSATTNR), ANS.ANSATTNAVN.clip()}; });
        choice = std::to_string(employee);
        // The list holds all employees under either right; disabling it is what keeps employee at
        // the user's own number under right '1'.
        employees->enable(!ownOnly);
        reread(true);
        w->select(list->list());
    }

    void event(const Event& e) {
        if (e.accepted(*fetch)) {
            // The last value is the year, which COPYDTIWIN reads back as h.assignment.
            handOver({{}, rv::Dec(employee), rv::Dec(year)}, COPYDTIWIN);
            reread(true);
        } else if (e.accepted(*reports)) {
            handOver({{}, rv::Dec(year), {}}, [] { rvint::callByName("DISRAPWIN"); });
            reread(false);
        } else if (e.accepted(*yearSpin) || e.newSelection(*yearSpin)) {
            reread(true);
        } else if (e.accepted(*employees) || e.newSelection(*employees)) {
            // Text that is no number becomes 0. Two kinds of event lead here, and the comparison
            // below spares a reread when the employee is still the same.
            const long chosen = static_cast<long>(rv::Dec::parse(choice).value_or(rv::Dec(0)).toInt());
            if (chosen != employee) {
                employee = chosen;
                reread(true);
            }
        } else if (list->handle(e) && (e.is(EventKind::Accepted) || e.is(EventKind::AlertKey) || e.is(EventKind::RecordPress))) {
            // The list may have added or changed a row while handling the event.
            sum();
        }
    }

    void run() {
        // A copy, because hoursList() hands out one shared constant and the two functions set
        // below belong to this window.
        BrowseDecl d = hoursList();
        d.whereParams = [this] { return params(); };
        d.primeNew = [this] {
            DTI.ANS = employee;
            // UPDATEDISTIM picks this up as the new row's year, while ANS goes straight into the
            // record.
            GLO.TMP_ID = year;
        };
        declare(d);
        w->open();
        for (const Event& e : w->events()) {
            switch (e.kind()) {
                case EventKind::OpenWindow: opened(); break;
                // Rows may have been changed elsewhere while the window was in the background.
                case EventKind::GainFocus:
                case EventKind::Sized: reread(false); break;
                default: event(e); break;
            }
        }
        // The list was built from d, which is local to this function, and on the window. It is a
        // member and would outlive d if it were not released here.
        list.reset();
    }
};

// ---- the form -----------------------------------------------------------------------------------

struct HoursForm {
    int request = 0;
    rv::Dec year;  // a new row's, from GLO:TMP_ID
    std::array<rv::Dec, 3> parts{};  // periods 1-4, 5-8, 9-12
    rv::Dec total;                   // the three: the thirteenth period does not count here
    rv::ui::Option* category = nullptr;
    std::vector<rv::ui::Control*> hours;

    void prime() {
        // Fills in what is still zero, so a row that brings its own category or year keeps it.
        if (DTI.KAT == 0) DTI.KAT = 10;
        if (DTI.AAR == 0) DTI.AAR = static_cast<int>(year.toInt());
    }

    void sum() {
        const auto periods = periodsOf(DTI);
        total = rv::Dec(0);
        for (int c = 0; c < 3; ++c) {
            parts[c] = rv::Dec(0);
            // Column c adds elements c * 4 to c * 4 + 3: for c = 1 these are 4 to 7, which are
            // periods 5 to 8.
            for (int m = 0; m < 4; ++m) parts[c] += periods[c * 4 + m];
            total += parts[c];
        }
    }

    void declare(FormWindow& fw) {
        rv::ui::Window& w = fw.window();
        category = &w.option("", DTI.KAT);
        for (const Category& c : kCategories) category->choice(c.name, std::to_string(c.number));
        category->setMessage("Timekategori: 10-Vanlig tid 20-Mertid 30-Overtid 40-Ferie");
        fw.own(*category);
        fw.own(w.entry(DTI.AAR, "@N_4").setReadOnly().setFont({{}, 0, true}));
        Container& periods = w.group("Periode").sideBySide();
        for (int c = 0; c < 3; ++c) {
            Container& column = periods.group("");
            // m is the period's number, not an index: the third column runs from 9 to 12 and names
            // DTI:ANT9 to DTI:ANT12. The controls are collected so that event() can recognise a
            // change of hours.
            for (int m = c * 4 + 1; m <= c * 4 + 4; ++m) {
                column.prompt(std::to_string(m) + ":");
                rv::ui::Field& f = fw.entry(column, "DTI:ANT" + std::to_string(m), "@n_10`2");
                f.setMessage("Antall timer periode " + std::to_string(m));
                hours.push_back(&f);
            }
            column.entry(parts[c], "@n_10`2").setReadOnly();
            if (c == 2) column.entry(total, "@n_10`2").setReadOnly();
        }
    }

    void opened(FormWindow&) {
        if (request == 2) category->disable();  // a row keeps its category
        // The part sums are not stored in the row, so they must be worked out before the first
        // change.
        sum();
    }

    void event(FormWindow&, const Event& e) {
        for (rv::ui::Control* h : hours)
            if (e.accepted(*h)) sum();
    }
};

}  // namespace

const BrowseDecl& hoursList() {
    // Built at the first call and shared from then on, so what depends on one window must go into
    // a copy.
    static const BrowseDecl d = [] {
        BrowseDecl b(DisTim, "TBLDISTIM", "Disponible timer");
        b.tabs = {{"", "DTI:ANS_Key", Locator::None, Stops::Fixed}};
        b.columns.push_back({"", "", "@s10", 40, Align::Left, [] { return categoryName(DTI.KAT); }});
        for (int m = 1; m <= kMonths; ++m)
            b.columns.push_back({"DTI:ANT" + std::to_string(m), std::to_string(m), "@n_8`2B", 32, Align::Right});
        // Counts period 13 too, so it can differ from the sum of the twelve columns beside it and
        // from the form's total. A sum of zero gives an empty cell.
        b.columns.push_back({"", "Sum", "@n_10`2B", 40, Align::Right, [] {
                                 const rv::Dec s = rowSum(DTI);
                                 return s.isZero() ? std::string() : rv::format(s, "@n_10`2");
                             }});
        b.where = "\"ANS\" = ? AND \"AAR\" = ?";
        b.noSelect = true;
        b.remove = false;
        b.toolbar.inForm = true;
        b.form = UPDATEDISTIM;
        return b;
    }();
    return d;
}

const FormDecl& hoursForm() {
    static const FormDecl d = [] {
        FormDecl f(DisTim, "UPDATEDISTIM", "Ny", "Endre");
        f.keys = {{"DTI:Unik_Key", "DTI:Unik_Key"}};
        f.freshId = {"DTI:ID", "DTI:ID_Key", nextId};
        // nextId() relies on this: outside a transaction two stations could both read 57 as the
        // highest id and both number their row 58.
        f.saveTransaction.insert = true;
        f.askCancel = true;
        f.ditto = DittoScope::Thread;
        f.dittoKey = rv::ui::key::CtrlH;
        f.okTip = "Accept data and close the window";
        f.cancelTip = "Cancel operation";
        return f;
    }();
    return d;
}

void TBLDISTIM() {
    GlobalResponse = 2;
    // Who may see whose hours is settled before anything is shown.
    const char right = hoursRight();
    if (right == '0') {
        warn("Ingen tilgang til disponible timer.");
        return;
    }
    // '1' gives the user's own hours and '2' those of all employees; other values end here without
    // a message.
    if (right != '1' && right != '2') return;
    rvint::TableUse use{ANSKART, DisTim};
    if (!use.ok()) return;
    HoursList state;
    state.ownOnly = right == '1';
    state.year = rv::yearOf(rv::today());
    state.employee = GLO.LogAns;
    state.run();
    // Set again, so that the caller finds 2 whatever the windows opened meanwhile have left here.
    GlobalResponse = 2;
}

void UPDATEDISTIM() {
    HoursForm state;
    state.request = GlobalRequest;
    // The year is taken before anything else, also when the form is refused at once.
    state.year = rv::Dec(GLO.TMP_ID);
    // Cleared once taken, so that a later call does not inherit this year.
    GLO.TMP_ID = 0;
    // A copy again: the functions below refer to state, which ends with this call, so they must
    // not reach the shared declaration.
    FormDecl f = hoursForm();
    f.prime = [&] { state.prime(); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    runForm(f);
}

// ---- the copy -----------------------------------------------------------------------------------

namespace {

struct HoursCopy {
    long target = 0;  // the employee and year whose rows are made
    int targetYear = 0;
    int fromYear = 0;  // FROM_AAR
    std::string source;  // the employee list's value, "" until one is chosen
    std::array<int, 4> take{};  // GET_V, GET_M, GET_O, GET_F
    std::array<rv::ui::Check*, 4> boxes{};
    rv::ui::DropList* employees = nullptr;
    rv::ui::Button *ok = nullptr, *cancel = nullptr;

    // The categories the target already has cannot be fetched: an existing row is never
    // overwritten.
    void disableTaken() {
        // Needs the boxes in place, so run() calls this after making them. A disabled box leaves
        // its take at 0, and rows() then passes the category over.
        Table& t = DisTim.table();
        t.clearRecord();
        DTI.ANS = target;
        DTI.AAR = targetYear;
        t.setFrom(DisTim_Fields::Unik_Key);
        while (t.next() == 0 && DTI.ANS == target && DTI.AAR == targetYear)
            for (size_t i = 0; i < std::size(kCategories); ++i)
                if (DTI.KAT == kCategories[i].number) boxes[i]->disable();
    }

    // The source's rows of the checked categories, as the target's.
    std::vector<DisTim_Fields> rows() {
        const long from = static_cast<long>(rv::Dec::parse(source).value_or(rv::Dec(0)).toInt());
        // The rows are gathered before the first is written, because the adds use the same buffer
        // and would disturb the scan.
        std::vector<DisTim_Fields> out;
        Table& t = DisTim.table();
        t.clearRecord();
        DTI.ANS = from;
        DTI.AAR = fromYear;
        t.setFrom(DisTim_Fields::Unik_Key);
        while (t.next() == 0 && DTI.ANS == from && DTI.AAR == fromYear) {
            for (size_t i = 0; i < std::size(kCategories); ++i) {
                if (DTI.KAT != kCategories[i].number || take[i] != 1) continue;
                // The whole record is copied, period 13 included, and then moved: employee 12's
                // Overtid of 2023 becomes employee 15's Overtid of 2024 with the same figures. The
                // ID still is the source's; add() replaces it.
                DisTim_Fields r = DTI;
                r.ANS = target;
                r.AAR = targetYear;
                out.push_back(r);
            }
        }
        return out;
    }

    // Every row in one transaction, numbered upward from the highest id: all of them, or (after a
    // failure, rolled back) none.
    int add(const std::vector<DisTim_Fields>& queue) {
        Table& t = DisTim.table();
        if (rv::storage::beginTransaction({&t}, kTransactionWaitMs) != 0) {
            // Nothing has been written yet, so there is nothing to roll back.
            rvint::SAVEERRORSTATE();
            rvint::STANDARDWARNING(34, "Insert", "DisTim");
            return 1;
        }
        // Read once, inside the transaction, and counted up from there: with 57 as the highest id
        // the numbers drawn are 58, 59, 60 and so on.
        int64_t id = nextId().toInt();
        int rc = 0;
        for (const DisTim_Fields& r : queue) {
            t.clearRecord();
            // The cast assigns the table's fields and leaves alone whatever else the type of DTI
            // holds.
            static_cast<DisTim_Fields&>(DTI) = r;
            rc = addCopied(t, DisTim_Fields::ID_Key, [&id] { DTI.ID = static_cast<long>(id++); });
            if (rc != 0) break;
        }
        // Skipped after a failed add. A failed commit ends in the same rollback and message.
        if (rc == 0) rc = rv::storage::commitTransaction();
        if (rc != 0) {
            rv::storage::rollbackTransaction();
            warn(" En eller flere poster kunne ikke opprettes. Sjekk dette.|Ingen poster er hentet.");
        }
        return rc;
    }

    // OK: false keeps the window open.
    bool copy(rv::ui::Window& w) {
        if (source.empty()) {
            warn("Person ikke angitt");
            w.select(*employees);
            return false;
        }
        if (take == std::array<int, 4>{}) {
            warn("Ikke angitt type timer som skal hentes");
            return false;
        }
        rv::ui::BusyCursor busy;
        const std::vector<DisTim_Fields> queue = rows();
        if (queue.empty()) inform("Ingen poster å kopiere.");
        else add(queue);
        // An empty queue and a failed add have both been reported by now, so the window closes in
        // those cases too.
        return true;
    }

    void run() {
        rv::ui::Window w("Hent disponible timer");
        w.mdiChild();
        Container& from = w.group("Kopier fra");
        from.prompt("År:");
        from.spin(fromYear, "@N_4", rv::Dec(1900), rv::Dec(2999));
        from.prompt("Person:");
        employees = &from.dropList(source);
        employees->setMessage("Ansatts navn");
        // With the right to the user's own hours only, the user is the only source.
        fillEmployees(*employees, Tansatt, Tansatt_Record::KORTNVN_KEY, hoursRight() != '2',
                      [] { return std::pair{long(TAN.ANSATTNR), TAN.ANSATTNAVN.clip()}; });
        for (size_t i = 0; i < std::size(kCategories); ++i) boxes[i] = &w.check(kCategories[i].name, take[i]).values("1", "0");
        ok = &w.button("&OK").isDefault();
        cancel = &w.button("&Avbryt");
        disableTaken();
        w.open();
        for (const Event& e : w.events()) {
            if (e.accepted(*ok)) {
                if (copy(w)) w.close();
            } else if (e.accepted(*cancel)) {
                w.close();
            }
        }
    }
};

}  // namespace

void COPYDTIWIN() {
    HoursCopy state;
    const HandOver h = takeHandOver();
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    state.target = static_cast<long>(h.employee.toInt());
    state.targetYear = static_cast<int>(h.assignment.toInt());
    state.fromYear = rv::yearOf(rv::today());
    rvint::TableUse use{DisTim, Tansatt};
    if (!use.ok()) return;
    state.run();
}

}  // namespace rvbudget
