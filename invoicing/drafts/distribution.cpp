/*
 * Runs the window that spreads one draft line's amount over KontLin rows, and the form that edits
 * one such row. Both ways in, startDistribution and TBL_KONTLIN, end in runDistribution, which
 * copies the starting values into thread-local state, runs the browse and releases the line
 * afterwards. The row form reads the same thread-local values, so it has to run on the browse's
 * thread. The set of open line ids is shared by all threads under one mutex and is what refuses a
 * second window for a line.
 */
#include "invoicing/drafts/distribution.h"

#include <mutex>
#include <set>
#include <string>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/drafts/draft_writes.h"
#include "invoicing/drafts/handover.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;

namespace {

// The hand-over to a starting window, and the lines whose windows are open.
HandOver<DistributionValues> handOver;
// Guards openLines, which the starting threads and the window threads both touch.
std::mutex linesMutex;
std::set<long> openLines;

// The values of the window on this thread.
thread_local DistributionValues mine;
// The browse's read-only fields are bound to these; being thread-local, two windows open on
// different lines each show their own figures.
thread_local rv::Decimal<11, 2> TOTBELOP, MOD_BELOP, DIFF;
thread_local rv::Long KONTID;

// Empty and "0" hide the department, "1" also fills it with the employee's number, and another
// value shows it but leaves it to be typed.
bool departmentsShown() { return GLOP.F.BRUKAVD.clip() != "" && GLOP.F.BRUKAVD.clip() != "0"; }
bool departmentsFromEmployee() { return GLOP.F.BRUKAVD.clip() == "1"; }

// The rest is reckoned from the amount the window was started with, not from the line read again.
// A line of 1000.00 with rows of 600.00 and 150.00 gives TOTBELOP 750.00 and DIFF 250.00; too much
// distributed gives a negative DIFF.
void computeTotals() {
    Dec sum;
    if (distributionTotal(mine.KONTID, sum) != 0) rvint::STANDARDWARNING(35, "KontLin");
    TOTBELOP = sum;
    DIFF = mine.MOD_BELOP - sum;
}

// ---- the row form ---------------------------------------------------------------------------------

struct RowForm {
    rv::ui::DropList* employees = nullptr;
    rv::ui::Field* account = nullptr;
    rv::Long chosen;  // the employee of the list's entry

    void declare(FormWindow& fw) {
        rv::ui::Window& w = fw.window();
        w.prompt("Fordel med");
        employees = &w.dropList(chosen);
        w.prompt("Konto");
        account = &fw.entry(w, "KONT:KONTO", "@n_13");
        rv::ui::Control& deptPrompt = w.prompt("Avdeling");
        rv::ui::Field& dept = fw.entry(w, "KONT:AVDELING", "@n_13");
        dept.setMessage("Ansatt nummer (ID)").setTip("Ansatt nummer (som avd/sted)");
        if (!departmentsShown()) {
            deptPrompt.hide();
            dept.hide();
        }
        w.prompt("Beløp");
        fw.entry(w, "KONT:BELOP", "@n-15`2");
        w.entry(KONT.LIN_ID, "@n_15").setReadOnly().disable();
    }

    void opened(FormWindow& fw) {
        // An existing row is given the fixed account too, not only a new one through prime.
        if (mine.MOD_FASTKONTO != 0) {
            KONT.KONTO = static_cast<int32_t>(mine.MOD_FASTKONTO);
            account->disable();
        }
        rvint::TableUse use{ANSKART};
        employees->clearRows();
        ANSKART.table().set(ANSKART_Fields::KORTNVN_KEY);
        int rc;
        while ((rc = ANSKART.next()) == 0)
            if (ANS.ANSNIVA.clip() == "Ansvarlig")
                employees->row({ANS.ANSATTNAVN.clip().substr(0, 30), std::to_string(static_cast<long>(ANS.ANSKONTO)),
                                std::to_string(static_cast<long>(ANS.ANSATTNR))},
                               std::to_string(static_cast<long>(ANS.ANSATTNR)));
        // The loop ends on every nonzero code, but only the end of the table is expected; other
        // codes are told to the user.
        if (rc != rv::err::RecordNotAvailable) rvint::STANDARDWARNING(35, "ANSKART");
        rv::clearError();
        // A new row starts with no employee chosen, an existing one with its own.
        chosen = fw.request() == 1 ? 0 : static_cast<long>(KONT.ANSATT);
        fw.window().display();
    }

    // The employee chosen: his account (unless the account is fixed), his number as department
    // when departments are the employees, and the row's employee; the focus to the account.
    void choose(FormWindow& fw) {
        const long employee = chosen;
        if (employee == 0) return;
        rvint::TableUse use{ANSKART};
        ANSKART.clearRecord();
        ANS.ANSATTNR = static_cast<int32_t>(employee);
        // An employee number that is not found leaves the row as it was.
        if (ANSKART.get(ANSKART_Fields::ANSATT_KEY) != 0) return;
        // With employee 12 on account 5010 and departments taken from employees, the row gets
        // account 5010, department 12 and employee 12. With a fixed account of 3000 the account
        // stays 3000 and the rest is the same.
        if (mine.MOD_FASTKONTO == 0) KONT.KONTO = ANS.ANSKONTO;
        if (departmentsFromEmployee()) KONT.AVDELING = static_cast<int32_t>(employee);
        KONT.ANSATT = static_cast<int32_t>(employee);
        fw.window().display();
        fw.focus(*account);
    }

    void event(FormWindow& fw, const rv::ui::Event& e) {
        // Acceptances raised by accept-all are passed over, since choose would write over an
        // account or department typed after the employee was picked, and move the focus.
        if ((e.accepted(*employees) && !e.fromAcceptAll()) || e.newSelection(*employees)) choose(fw);
    }
};

// Built once and shared by all threads. Its functions capture nothing and read mine when they run,
// so each sees the values of its own thread.
const FormDecl& rowFormDecl() {
    static const FormDecl d = [] {
        FormDecl f(KontLin, "UPDKONTLIN", "Oppdaterer poster..", "Oppdaterer poster..");
        f.freshId = {"KONT:KONT_ID", "KONT:KONT_IDKey", {}};
        // A line has at most one row per employee.
        f.keys = {{"KONT:Key_Ansatt", "KONT:Key_Ansatt"}, {"KONT:KONT_IDKey", "KONT:KONT_IDKey"}};
        f.askSave = true;
        // A new row belongs to the window's line and carries its fixed account.
        f.prime = [] {
            KONT.LIN_ID = Dec(mine.KONTID);
            if (mine.MOD_FASTKONTO != 0) KONT.KONTO = static_cast<int32_t>(mine.MOD_FASTKONTO);
        };
        // Returns the field that stops the save, or an empty string when the row has an account.
        f.check = [] {
            if (KONT.KONTO == 0) {
                rv::ui::message("Kontonummer må ha verdi !", "M E R K ", rv::ui::Icon::Exclamation);
                return std::string("KONT:KONTO");
            }
            return std::string();
        };
        return f;
    }();
    return d;
}

// ---- the browse -----------------------------------------------------------------------------------

BrowseDecl browseDecl() {
    BrowseDecl b(KontLin, "TBL_KONTLIN", "Konteringsfordeling");
    b.mdiChild = false;
    BrowseTab tab("", "KONT:LIN_IDKey", Locator::None, Stops::Fixed);
    tab.rangeField = "KONT:LIN_ID";
    tab.rangeValue = [] { return std::to_string(mine.KONTID); };
    b.tabs = {tab};
    b.columns = {{"KONT:KONTO", "Konto", "@n_13", 52, rv::ui::Align::Right},
                 {"KONT:AVDELING", "Avd", "@n_13", 52, rv::ui::Align::Right},
                 {"KONT:BELOP", "Beløp", "@n-15`2", 60, rv::ui::Align::Right}};
    b.noSelect = true;
    b.form = UPDKONTLIN;
    b.primeNew = [] { KONT.LIN_ID = Dec(mine.KONTID); };
    b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "&Ny|Å&pne|&Slett" : "&Ny|~Å&pne|~&Slett"); };
    b.declare = [](rv::ui::Container& c) {
        c.field("Linje:", KONTID, "@n_13").setReadOnly().disable();
        c.field("Fordelt beløp :", TOTBELOP, "@n-15`2").setReadOnly();
        c.field("Beløp til fordeling:", MOD_BELOP, "@n-15`2").setReadOnly();
        c.field("Rest til fordeling:", DIFF, "@n-15`2").setReadOnly();
    };
    // The total is summed afresh from the table, so no running figure has to be kept right through
    // adds, changes and deletes.
    b.rowShown = [](int) { computeTotals(); };
    // The rows must add up to the line, or there be none.
    b.mayClose = [] {
        // Sums the rows again rather than trusting DIFF. The comparison is exact: for a line of
        // 1000.00, rows of 600.00 and 400.00 may close, while 600.00 alone may not.
        Dec sum;
        bool rows = false;
        distributionTotal(mine.KONTID, sum, &rows);
        rv::clearError();
        if (rows && sum != mine.MOD_BELOP) {
            rv::ui::message("Fordeling stemmer ikke med linjebeløp", "ADVARSEL", rv::ui::Icon::Exclamation);
            return false;
        }
        return true;
    };
    return b;
}

}  // namespace

void setDistributionValues(const DistributionValues& v) { handOver.set(v); }

// The answer holds only for the moment of asking; startDistribution makes its own test when it
// claims the line.
bool distributionOpenFor(long lineId) {
    std::lock_guard lock(linesMutex);
    return openLines.count(lineId) != 0;
}

// The window on this thread for `v`; `held` when the starter holds the line for it already.
void runDistribution(const DistributionValues& v, bool held) {
    mine = v;
    if (!held) {
        std::lock_guard lock(linesMutex);
        // Test and claim are one step under the lock, so two callers cannot both get the line. The
        // return comes before the count is raised, so a refused window leaves the count alone.
        if (!openLines.insert(mine.KONTID).second) return;
        ++distributionsOpen;
    }
    KONTID = static_cast<int32_t>(mine.KONTID);
    MOD_BELOP = mine.MOD_BELOP;
    {
        rvint::TableUse use{KontLin};
        if (use.ok()) {
            computeTotals();
            GlobalRequest = 0;
            runBrowse(browseDecl());
        }
    }
    // Reached also when KontLin could not be opened, so the claim and the count are given back
    // either way, whether they were made here or by startDistribution.
    std::lock_guard lock(linesMutex);
    openLines.erase(mine.KONTID);
    --distributionsOpen;
}

bool startDistribution(const DistributionValues& v) {
    {
        std::lock_guard lock(linesMutex);
        // Claimed on the caller's thread, before the new thread exists, so two quick presses start
        // one window.
        if (!openLines.insert(v.KONTID).second) return false;
    }
    // Counted at once, so that the frame's close is refused from the moment the window is asked for.
    ++distributionsOpen;
    // The values are captured by copy, because the caller's object may be gone when the thread
    // runs. Passing true keeps runDistribution from claiming the line again and finding it taken.
    rv::ui::startThread([v] { runDistribution(v, true); }, "TBL_KONTLIN", 25000);
    return true;
}

// Runs on the calling thread and claims the line itself.
void TBL_KONTLIN() { runDistribution(handOver.get(), false); }

void UPDKONTLIN() {
    RowForm state;
    FormDecl f = rowFormDecl();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const rv::ui::Event& e) { state.event(fw, e); };
    runForm(f);
}

}  // namespace rvfakt
