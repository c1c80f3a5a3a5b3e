// The yearly register: the choice of a year (VELGAARWIN), its customer list, a customer's rows of
// the year and the row's form, and the deadline set on many rows at once (FRISTWIN, OPPDATERFRIST).
//
// The deadline run first reads which rows it will change (nothing is written while its progress
// window runs, so "Avbryt" leaves every deadline as it was), asks once with their number, and
// then writes them in one short transaction that reads each row again: a failure leaves no row
// half of the run changed.

#include <functional>
#include <string>
#include <vector>

#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/picture.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"
#include "taxreturn/declarations.h"
#include "taxreturn/taxreturn.h"

namespace rvselv {

using namespace rvdb;
using namespace rvforms;
using rv::storage::Table;

namespace {

// The year of the customer list this thread runs: its customer windows and forms show it.
thread_local rv::Long listYear;

// Where a test makes the deadline run's commit fail as a full disk would.
constexpr const char* kDeadlineCommitFault = "taxreturn.deadline.commit";

}  // namespace

// Answers for the calling thread alone, because listYear is thread-local: two lists open on
// different years do not disturb each other, and a call from another thread does not see the year
// that TBL_SA_AAR set.
int32_t yearOfList() { return listYear; }

// ---- the year's customers, a customer's rows and the row's form ----------------------------------

const FormDecl& customerYearWindow() {
    static const FormDecl d = customerWindowOf(CustomerWindow::OfYear);
    return d;
}

const BrowseDecl& customerYearRows() {
    // Built once and then shared by all threads, so whatever depends on the customer or the year
    // is given as a function that is asked at run time. A plain value here would freeze the first
    // customer or year for good.
    static const BrowseDecl d = [] {
        BrowseDecl b(Seaarkart);
        b.name = "Seaarkart";
        // The customer's rows of the list's year, the earliest deadline first.
        BrowseTab tab("", "SEAA:Key_Frist", Locator::None, Stops::Fixed);
        // The key range narrows the rows to the customer in KUN, and whereNow below adds the year
        // as a bound parameter. Customer 120 in the list of 2023 gets the rows with KUNDENR 120
        // and AAR 2023.
        tab.rangeField = "SEAA:KUNDENR";
        tab.rangeValue = [] { return std::to_string(static_cast<long>(KUN.KUNDENUMMER)); };
        tab.whereNow = [](std::vector<rv::storage::SqlValue>& params) {
            params.emplace_back(int64_t{yearOfList()});
            return std::string("\"AAR\" = ?");
        };
        b.tabs = {tab};
        b.columns = {{"SEAA:NAVN", "Navn", "@s40"},
                     {"SEAA:FRIST", "Frist", "@d6"},
                     {"SEAA:TYPE", "Type", "@s10"},
                     {"SEAA:PNR", "Pnr", "@s20"},
                     {"SEAA:SKKOMM", "Kommune", "@n_5"}};
        b.noSelect = true;
        // A "~" dims the item after it. Without rows the text becomes "&Ny|~Å&pne|~&Slett", so
        // opening and deleting are off; the request for a new row is turned away in UPD_SEAAR, not
        // here.
        b.popupText = [](bool hasRows, bool) {
            return std::string("&Ny|") + (hasRows ? "" : "~") + "Å&pne|" + (hasRows ? "" : "~") + "&Slett";
        };
        b.form = UPD_SEAAR;
        return b;
    }();
    return d;
}

const FormDecl& yearRowForm() {
    static const FormDecl d = [] {
        FormDecl f(Seaarkart, "UPD_SEAAR", "Ajourhold av SA for året ....", "Post blir endret");
        FormField year{"SEAA:AAR", "År :", "@n_4"};
        FormField municipality{"SEAA:SKKOMM", "Skattekommune nr :", "@n_5"};
        municipality.message = "Skatte kommune for s/a";
        // The number is how the generation finds the row again: it is shown, not changed.
        FormField number{"SEAA:PNR", "Person/org.nr :", "@s20"};
        number.message = "Pers/org.nr";
        FormField kind{"SEAA:TYPE", "Type"};
        kind.choices = taxpayerKinds();
        FormField name{"SEAA:NAVN", "Navn:", "@s40"};
        name.message = "Skatteyters navn";
        FormField address{"SEAA:ADRESSE", "Adresse:", "@s40"};
        address.message = "Skatteyters adresse";
        FormField postal{"SEAA:POSTNR", "Postnr:", "@n_5"};
        postal.message = "Poststedsnummer";
        FormField place{"SEAA:POSTSTED", "Poststed:", "@s35"};
        place.message = "Poststed";
        FormField deadline{"SEAA:FRIST", "Frist dato :", "@d6.B"};
        FormField finished{"SEAA:FERDIG", "Ferdig dato:", "@d6.B"};
        FormField sign{"SEAA:SIGN", "Sign:", "@s20"};
        f.fields = {year, municipality, number, kind, name, address, postal, place, deadline, finished, sign};
        f.ditto = DittoScope::None;
        f.keys = {{"SEAA:SEAA_IDKey", "SEAA:SEAA_IDKey"}};
        // The fields are handed over through functions, so each is resolved when a lookup runs and
        // not when this shared declaration is built.
        f.lookups = placeLookups({"SEAA:SKKOMM", "SEAA:POSTNR", [] { return static_cast<const void*>(&SEAA.TYPE); },
                                  []() -> rv::Long& { return SEAA.POSTNR; }, []() -> rv::String<35>& { return SEAA.POSTSTED; }});
        f.opened = [](FormWindow& fw) {
            // Controls are found by the address of their buffer field, and one that is not found
            // is skipped. The year is locked along with the number, since a changed year would
            // take the row out of the list it was opened from.
            for (const void* shownOnly : {static_cast<const void*>(&SEAA.AAR), static_cast<const void*>(&SEAA.PNR)})
                if (rv::ui::Control* c = formControl(fw, shownOnly)) c->setReadOnly();
            setKindMessages(fw, {"Forsk.pl/pers.næringsdrivende", "Ettersk.pl./aksjeselskap", "Deltakerlignede sleskap",
                                 "Forsk.pl og ettersk.pl flere kommuner", "Personlige lønnsmottakere"});
        };
        return f;
    }();
    return d;
}

const BrowseDecl& customersOfYear() {
    static const BrowseDecl d = customerListOf(CustomerWindow::OfYear);
    return d;
}

void TBL_SA_AAR(int32_t year) {
    // Must be set before the browse starts: the customer windows and forms opened from the list
    // run on this thread and ask yearOfList() for their condition.
    listYear = year;
    runBrowse(customersOfYear());
}

void FRM_KUNDE_AAR() { runForm(customerYearWindow()); }

void UPD_SEAAR() {
    // Rows come from the generation only.
    if (GlobalRequest == 1) {
        GlobalRequest = 0;
        GlobalResponse = 2;
        rvint::STANDARDWARNING(19);
        return;
    }
    runForm(yearRowForm());
}

void VELGAARWIN() {
    rv::Long year;
    // Suggests the year before the current one: opened in 2025, the window starts at 2024.
    year = rv::yearOf(rv::today()) - 1;
    rv::ui::Window w("Velg år....");
    w.mdiChild();
    w.prompt("Velg år for s/a ajourhold :");
    w.prompt("År :");
    w.spin(year, "@n_4", 1900, 2999);
    auto& start = w.button("&Start").setTip("Starter ajourhold av s/a for valgt år");
    auto& cancel = w.button("Avbryt").setTip("Avbryter s/a ajourhold");
    // Start does not close the window, so lists for several years can be started one after the
    // other, each on its own thread. Only Avbryt breaks the loop from inside.
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(start)) {
            // The year is copied out before the thread starts, because the spin may change, or the
            // window close, while the list is still running.
            const int32_t y = year;
            rv::ui::startThread([y] { TBL_SA_AAR(y); }, "TBL_SA_AAR", kStack);
        } else if (e.accepted(cancel)) {
            break;
        }
    }
}

// ---- deadlines set in bulk --------------------------------------------------------------------------

bool DeadlineRun::takes() const {
    // Judges the row now in the SEAA buffer, so a caller must have read a row first. Both the
    // first reading and the second one inside the transaction use this test, which keeps the two
    // in agreement.
    if (SEAA.AAR != year) return false;
    const rv::Dec m(SEAA.SKKOMM);
    // Both limits are included: with 301 to 400, municipalities 301 and 400 are taken and 401 is
    // not. A lower limit above the upper one takes no row.
    if (m < rv::Dec(fromMunicipality) || m > rv::Dec(toMunicipality)) return false;
    // "Alle" must be the same text as the choice FRISTWIN adds to its list of kinds. Trailing
    // blanks are clipped on the row's side here and on the run's side in FRISTWIN.
    return kind == "Alle" || SEAA.TYPE.clip() == kind;
}

int DeadlineRun::write(const std::vector<rv::Dec>& ids) const {
    rvint::TableUse use{Seaarkart};
    // An opening that fails without leaving an error code is reported as AccessDenied, since a
    // returned 0 would be taken for a finished run.
    if (!use.ok()) return rv::errorCode() ? rv::errorCode() : rv::err::AccessDenied;
    Table& t = Seaarkart.table();
    // From here on, each return with an error goes through SAVEERRORSTATE first. A new exit added
    // without it would leave the transaction open.
    if (const int rc = rv::storage::beginTransaction({&t}); rc != 0) return rc;
    for (const rv::Dec& id : ids) {
        t.clearRecord();
        SEAA.ID = id;
        int rc = t.get(Seaarkart_Fields::SEAA_IDKey);
        // A row deleted or moved out of the run's choice since it was read is left as it is.
        if (rc == rv::err::RecordNotFound) continue;
        if (rc == 0 && !takes()) continue;
        if (rc == 0) {
            // Only the deadline is set, on the row as it was just read, so changes others made to
            // its remaining fields while the question was on screen are kept.
            SEAA.FRIST = deadline;
            rc = t.put();
        }
        if (rc != 0) {
            rvint::SAVEERRORSTATE();  // rolls the run back
            return rc;
        }
    }
    // Placed after the last put and before the commit, so a test that sets the fault sees a
    // complete set of written rows being rolled back.
    int rc = rv::faultAt(kDeadlineCommitFault);
    if (rc != 0) {
        rv::setFileSystemError(rc, "fault point", "Seaarkart");
        rvint::SAVEERRORSTATE();
        return rc;
    }
    if ((rc = rv::storage::commitTransaction()) != 0) {
        rvint::SAVEERRORSTATE();
        return rc;
    }
    return 0;
}

// Calls each() with the row in the SEAA buffer. False means the table could not be opened, a read
// failed or the user cancelled, and the caller must then drop what it has gathered. A year without
// rows gives true.
bool eachRowOfYear(int32_t year, const std::string& line, int64_t estimate, const std::function<void()>& each) {
    rvint::TableUse use{Seaarkart};
    if (!use.ok()) return false;
    Table& t = Seaarkart.table();
    t.setFilter("\"AAR\" = ?", {int64_t{year}});
    t.set(Seaarkart_Fields::Key_Aar);
    int64_t read = 0;
    int readError = 0;
    rv::report::RecordFeed feed;
    feed.read = [&t, &read] {
        const int rc = t.next();
        if (rc == rv::err::RecordNotAvailable) return 33;
        if (rc == 0) ++read;
        return rc;
    };
    // The code is kept as well as shown, because the result below compares the outcome with
    // Cancelled only; a failed read is recognised through readError.
    feed.readError = [&readError](int code) {
        readError = code;
        rvint::STANDARDWARNING(35, "Seaarkart");
    };
    feed.print = each;
    rv::report::RunOptions o;
    o.caption = "Processing Records";
    o.lineText = line;
    o.startText = "0% Completed";
    o.endText = "Process Completed";
    o.estimate = estimate;
    o.progress = [&read] { return read; };
    const rv::report::RunOutcome outcome = rv::report::run(feed, o);
    // Removed whatever the outcome was: a filter left on the table could hide all other years from
    // the next one to read it.
    t.setFilter("");
    return readError == 0 && outcome != rv::report::RunOutcome::Cancelled;
}

void OPPDATERFRIST(const DeadlineRun& run) {
    std::vector<rv::Dec> ids;
    // Only the ids are kept, not the rows, since write() reads each row afresh. After a cancelled
    // or failed reading the function ends here, with nothing asked and nothing written.
    if (!eachRowOfYear(run.year, "Oppdaterer fristdato", 300, [&ids, &run] {
            if (run.takes()) ids.push_back(rv::Dec(SEAA.ID));
        }))
        return;
    if (ids.empty()) {
        rv::ui::message("Ingen selvangivelser for " + std::to_string(run.year) + " i utvalget.", "Oppdaterer fristdato",
                        rv::ui::Icon::Information);
        return;
    }
    // The number is that of the rows just read. The run may change fewer, because write() skips
    // rows that have since been deleted or no longer match.
    const std::string asked = std::to_string(ids.size()) + " selvangivelser for " + std::to_string(run.year) + " får frist " +
                              rv::format(rv::Dec(run.deadline), "@d6.") + ".|Vil du oppdatere dem?";
    if (rv::ui::message(asked, "Oppdaterer fristdato", rv::ui::Icon::Question, rv::ui::button::Ok | rv::ui::button::Cancel,
                        rv::ui::button::Ok) != rv::ui::button::Ok)
        return;
    // One warning covers a failed opening, read, put or commit alike, as write() returns only a
    // code.
    if (run.write(ids) != 0) rvint::STANDARDWARNING(31, "Put", "Seaarkart");
}

void FRISTWIN() {
    rv::Long deadline, year, from, to;
    rv::String<10> kind;
    deadline = lastDeadline();
    year = rv::yearOf(rv::today()) - 1;
    // The starting choice takes each row of the year with a municipality from 1 to 9999. A row
    // whose municipality is 0 falls below the lower limit and is left out.
    from = 1;
    to = 9999;
    kind = "Alle";
    rv::ui::Window w("Oppdaterer fristdato");
    w.mdiChild();
    rv::ui::Container& tab = w.sheet().tab("Endre frist");
    tab.field("Sett inn følgende frist dato:", deadline, "@d6.B").setMessage("Frist dato");
    tab.prompt("For selvang. som tilfredstiller følgende utvalg :");
    tab.prompt("År :");
    tab.spin(year, "@n_4", 1900, 2999);
    tab.field("Fra Kommune:", from, "@n_4");
    tab.field("Til Kommune:", to, "@n_5");
    rv::ui::Option& kinds = tab.option("Type", kind);
    for (const auto& [caption, value] : taxpayerKinds()) kinds.choice(caption, value);
    kinds.choice("Alle", "Alle");
    auto& ok = w.button("OK").setTip("Starter oppdatering av ny fristdato");
    auto& cancel = w.button("Avbryt").setTip("Avbryter");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(ok)) {
            // An empty deadline would clear every deadline the run reaches.
            if (deadline == 0) {
                rv::ui::message("Sett inn en frist dato.", "Oppdaterer fristdato", rv::ui::Icon::Exclamation);
                continue;
            }
            if (GLO.ReadOnly == 1) {
                rvint::READONLYMESSAGE();
                continue;
            }
            // The choice is gathered in a value that the thread's lambda copies, so later edits in
            // this window, or its closing, do not reach a run already started.
            DeadlineRun run;
            run.deadline = deadline;
            run.year = year;
            run.fromMunicipality = from;
            run.toMunicipality = to;
            run.kind = kind.clip();
            // Remembered when the run starts, not when it has written: a run that is cancelled
            // later still leaves its date as the next suggestion.
            setLastDeadline(run.deadline);
            rv::ui::startThread([run] { OPPDATERFRIST(run); }, "OPPDATERFRIST", kStack);
        } else if (e.accepted(cancel)) {
            break;
        }
    }
}

}  // namespace rvselv
