// The registration of a copied folder tree (FRMDDO) and the folder form (UPDATEDDO).

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "docsearch/folders/area.h"
#include "docsearch/folders/folders.h"
#include "docsearch/folders/notices.h"
#include "docsearch/folders/links.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/procedures.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfolders {

using namespace rvdb;
using namespace rv::ui;
using rvforms::Employee;

namespace {

// The values behind the FRMDDO form. The window's fields are bound to these members, so the object
// is declared before the window and outlives it. The two drop list pointers stay null until FRMDDO
// has built the lists, and fillAssignments may not be called before then.
struct Registration {
    long customer = 0;
    rv::Dec assignment;
    long responsible = 0;
    int32_t date = rv::today();
    std::string description, source, mainFile, customerName;
    std::vector<Employee> employees;
    std::vector<std::pair<rv::Dec, std::string>> assignments;
    DropList *who = nullptr, *which = nullptr;

    // The customer's active assignments that the user may open, by OPP1:OPPKUN_KEY; false after a read error.
    bool fillAssignments() {
        assignments.clear();
        which->clearRows();
        rv::storage::Table& t = Oppdrag_Vis.table();
        rvint::WalkOnly only(t, rvint::openableByUser(rvint::AccessOwner::Assignment, t));
        t.clearRecord();
        OPP1.OPPDRKND = customer;
        int rc = t.setFrom(Oppdrag_Vis_Record::OPPKUN_KEY);
        // The walk ends at the first record of another customer. The status is tested in the body,
        // not in the condition, so an assignment that is not active is skipped without ending the
        // walk.
        while (rc == 0 && (rc = t.next()) == 0 && OPP1.OPPDRKND == customer)
            if (OPP1.OPPSTATUS.clip() == "A") assignments.emplace_back(rv::Dec(OPP1.OPPDRAGNR), OPP1.OPPDRAGTXT.clip());
        // 33 and 35 count as a normal end of the records, as does 0, when another customer's
        // record stopped the walk. On other codes the function leaves before a row is added, so
        // the list stays empty rather than half filled.
        if (rc != 0 && rc != 33 && rc != 35) {
            rvint::STANDARDWARNING(35, "Oppdrag_Vis");
            return false;
        }
        for (const auto& [nr, text] : assignments) which->row({text}, nr.toString());
        return true;
    }
    void readCustomerName() {
        KUN.KUNDENUMMER = customer;
        customerName = customer != 0 && KUNKART.table().get(KUNKART_Record::KUNDENR_KEY) == 0 ? KUN.KUNDENAVN.clip() : "";
    }
};

// The copy of the tree on a thread of its own, so that "Avbryt" of the progress page is heard.
struct CopyRun {
    // cancel goes from the window to the copy, done from the copy to the window. The result has no
    // lock of its own: the worker sets done after writing it, and the window reads it after
    // joining the worker.
    std::atomic<bool> cancel{false}, done{false};
    std::mutex m;
    std::string current;
    RegisteredCopy result;
    std::thread worker;
    // Destroying a std::thread that is still joinable ends the program, so leaving FRMDDO by
    // whatever path asks the copy to stop and waits for it. Without the yield the two threads
    // could wait for each other.
    ~CopyRun() {
        cancel = true;
        rv::RuntimeLock::Yield waiting;  // a copy that is registering its record takes the lock
        if (worker.joinable()) worker.join();
    }
};

}  // namespace

// Reads customer, assignment, responsible employee and source folder from globals and clears them,
// then runs one event loop over an entry page and a progress page. OK checks the entries, claims a
// folder and starts the copy on a worker thread. From then on timer events show the current file
// and, once the worker is done, close the window or report the failure and return to the entry
// page.
void FRMDDO() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    rvint::TableUse use{ANSKART, DIRDOC, KUNKART, Oppdrag_Vis};
    if (!use.ok()) return;
    Registration r;
    r.customer = static_cast<long>(rv::Dec(GLO.TMP_ID).toInt());
    r.assignment = rv::Dec(GLO.TMP_ID_1);
    r.responsible = static_cast<long>(rv::Dec(GLO.TMP_ID_2).toInt());
    if (r.responsible == 0) r.responsible = GLO.LogAns;
    r.source = GLO.BinFil1Navn.clip();
    GLO.TMP_ID = 0;
    GLO.TMP_ID_1 = 0;
    GLO.TMP_ID_2 = 0;
    GLO.BinFil1Navn = "";
    r.readCustomerName();
    // The drop list works on this text, its row keys being the numbers as text, while r.assignment
    // holds the number that is checked and stored. Code that changes one must set the other too.
    std::string assignmentText = r.assignment.toString();

    Window w("Hent ");
    w.mdiChild();
    Sheet& pages = w.sheet().wizard();
    Container& entry = pages.tab("");
    Field& dateEntry = entry.field("Dato:", r.date, "@d6.");
    entry.prompt("Ansvarlig:");
    r.who = &entry.dropList(r.responsible);
    r.who->setDropRows(5);
    Container& cline = entry.group("").sideBySide();
    Field& customerEntry = cline.field(rv::shownTerm(GLO.Bekunde), r.customer, "@n_6");
    customerEntry.setReadOnly();
    Button& pickCustomer = cline.button("...");
    cline.entry(r.customerName, "@s40").setReadOnly();
    Container& aline = entry.group("").sideBySide();
    aline.prompt(rv::shownTerm(GLO.Beoppdrag));
    r.which = &aline.dropList(assignmentText);
    r.which->setDropRows(10);
    aline.field("Nr.:", r.assignment, "@n_10").setReadOnly();
    entry.prompt("Beskrivelse:");
    Field& descEntry = entry.textBox(r.description);
    Container& sline = entry.group("").sideBySide();
    Field& sourceEntry = sline.field("Hent mappe:", r.source, "@s255");
    sourceEntry.setReadOnly();
    Button& pickSource = sline.button("...");
    Container& mline = entry.group("").sideBySide();
    mline.field("Hovedfil:", r.mainFile, "@s100").setReadOnly();
    Button& pickMain = mline.button("...");
    Button& ok = entry.button("OK").isDefault();
    Button& cancel = entry.button("Avbryt");
    Container& progress = pages.tab("");
    std::string current;
    progress.prompt("Henter fil:");
    progress.entry(current, "@s255").setReadOnly();
    Button& stop = progress.button("Avbryt");

    // Declared after the window and the registration, so it is destroyed before them and the
    // worker has ended while they still exist.
    CopyRun run;
    Claim claim;
    w.open();
    for (const Event& e : w.events()) {
        if (e.is(EventKind::OpenWindow)) {
            if (!rvforms::readEmployees(ANSKART, ANSKART_Record::KORTNVN_KEY, "\"ANSAKTIV\" = 'A'", false, r.employees) ||
                !r.fillAssignments()) {
                w.close();
                continue;
            }
            r.who->fill(r.employees, [](const Employee& x) { return DropRow{{x.name}, std::to_string(x.number)}; });
            w.select(pickCustomer);
            continue;
        }
        if (e.is(EventKind::Timer)) {
            {
                std::lock_guard lk(run.m);
                current = run.current;
            }
            // Timer events queue up while the window is busy: only the first after the copy's end
            // finishes it, those behind it find the worker joined already.
            if (!run.done || !run.worker.joinable()) continue;
            w.setTimer(0);
            // The join needs no yield of the runtime lock here: the worker sets done as its last
            // step, after registerFolderCopy has released the lock. It must come before the result
            // is read, and it leaves the thread object free for another OK.
            run.worker.join();
            if (run.result.registered()) {
                w.close();
                continue;
            }
            // Nothing is registered: the copies and the claimed folder are gone again.
            const CopyResult& res = run.result.copy;
            const int rc = run.result.error;
            if (res.kind == CopyResult::Cancelled) tell(" Kopieringen ble avbrutt. Ingenting er registrert.");
            else if (res.kind == CopyResult::NameClash)
                tell(" Mappen har navn som bare skiller seg i store og små bokstaver: " + res.what + ". Ingenting er kopiert.");
            else if (res.kind == CopyResult::Failed)
                tell(" Kan ikke kopiere " + res.what + ": " + rv::norwegianReason(res.error) + ". Ingenting er registrert.");
            else
                tell(" Mappen ble ikke registrert (feil " + std::to_string(rc) + "). Kopien er fjernet.");
            pages.select(1);
            continue;
        }
        if (e.accepted(stop)) {
            // Just a request: the window waits for the timer to see the copy end. Once the record
            // is being written the flag is no longer looked at, and the folder can still be
            // registered.
            run.cancel = true;
            continue;
        }
        if (e.accepted(cancel)) break;
        if (e.accepted(pickCustomer)) {
            KUN.KUNDENUMMER = r.customer;
            GlobalRequest = 4;
            if (auto select = rv::findProcedure("SELECTKUNDE")) select();
            if (GlobalResponse == 1) r.customer = KUN.KUNDENUMMER;
            r.readCustomerName();
            // An assignment belongs to one customer, so the choice is dropped and the list filled
            // anew, also when the customer stays the same.
            r.assignment = 0;
            assignmentText.clear();
            if (!r.fillAssignments()) w.close();
            w.select(*r.which);
            continue;
        }
        if (e.accepted(*r.which)) {
            if (auto n = rv::Dec::parse(assignmentText)) r.assignment = *n;
            continue;
        }
        if (e.accepted(pickSource)) {
            if (auto chosen = rvforms::chooseFileOrFolder(r.source, nullptr, true, "Velg mappe")) {
                r.source = *chosen;
                // The main file was picked for the former folder, so its name goes with it.
                r.mainFile.clear();
            }
            continue;
        }
        if (e.accepted(pickMain)) {
            if (clipped(r.source).empty()) {
                tell("Mappe er ikke angitt!");
                w.select(sourceEntry);
                continue;
            }
            if (auto chosen = rvforms::chooseFileOrFolder(rvforms::withBackslash(r.source), nullptr, false, "Velg hovedfil")) {
                const size_t cut = chosen->find_last_of("\\/");
                r.mainFile = cut == std::string::npos ? *chosen : chosen->substr(cut + 1);
            }
            continue;
        }
        if (!e.accepted(ok)) continue;
        if (r.customer == 0) {
            tell(rv::shownTerm(GLO.Bekunde) + " er ikke angitt!");
            w.select(customerEntry);
            continue;
        }
        if (r.assignment.isZero()) {
            tell(rv::shownTerm(GLO.Beoppdrag) + " er ikke angitt!");
            w.select(*r.which);
            continue;
        }
        if (r.date == 0) {
            tell("Dato er ikke angitt!");
            w.select(dateEntry);
            continue;
        }
        if (clipped(r.description).empty()) {
            tell("Beskrivelse er ikke angitt!");
            w.select(descEntry);
            continue;
        }
        if (clipped(r.source).empty()) {
            tell("Mappe er ikke angitt!");
            w.select(sourceEntry);
            continue;
        }
        if (const char* why = bareNameRefusal(clipped(r.mainFile))) {
            tell(why);
            continue;
        }
        if (!ask("Ønsker du å hente mappen " + clipped(r.source) + " |og lage kopi av samtlige undermapper og filer?", "MELDING"))
            continue;
        pages.select(2);
        if (root().empty()) {
            tell("Mappe for plassering av 3D dokumenter/filer er ikke |angitt under Systemopplysninger");
            break;
        }
        claim = claimFolder(r.assignment);
        if (claim.k == 0) {
            tell("Kan ikke opprette mapper");
            break;
        }
        // Both flags may still be true from an earlier attempt. A leftover cancel would stop the
        // new copy; a leftover done would make the first timer event join a worker still running
        // and block the window. They are therefore reset before the thread starts.
        run.cancel = false;
        run.done = false;
        const std::string from = rvforms::withBackslash(clipped(r.source));
        // The worker gets copies of these values, so it reads nothing that the window's fields are
        // bound to. The braces fill FolderValues by position, so their order must follow that
        // struct.
        const FolderValues values{r.customer, r.assignment, r.responsible, r.date, r.description, r.mainFile};
        run.worker = std::thread([&run, from, values, claim] {
            run.result = registerFolderCopy(
                values, claim, from, [&run] { return run.cancel.load(); },
                [&run](const std::string& name) {
                    std::lock_guard lk(run.m);
                    run.current = name;
                });
            run.done = true;
        });
        w.setTimer(10);
    }
}

// ---- the folder form ----------------------------------------------------------------------------

void UPDATEDDO() {
    using namespace rvforms;
    // Built once, on the first call, and shared by later ones. The check captures nothing and
    // reads the DDO record at the moment it runs.
    static const FormDecl d = [] {
        FormDecl f(DIRDOC, "UPDATEDDO", "Endre", "Endre");
        f.fields = {{"DDO:DATO", "Dato:", "@d6."},
                    {"DDO:REFNR", "Ref Nr:", "@s20"},
                    {"DDO:TEXT", "Beskrivelse:", "@s100"},
                    {"DDO:FIL", "Hovedfil:", "@s100"}};
        // The indexes count from 0 in the list above: 1 is DDO:REFNR and 3 is DDO:FIL. A field
        // inserted before them shifts both.
        f.fields[1].message = "Referansenr - normalt lik mappenavn";
        f.fields[3].message = "Evt. startfil i DDO:Mappe (dersom angitt)";
        f.ditto = DittoScope::Thread;
        // Returns the name of the field to correct, spelled as in the field list, or an empty text
        // when nothing is refused.
        f.check = [] {
            if (DDO.DATO == 0) {
                tell("Dato er ikke angitt!");
                return std::string("DDO:DATO");
            }
            if (DDO.REFNR.clip().empty()) {
                tell("Ref.nr. er ikke angitt!");
                return std::string("DDO:REFNR");
            }
            if (DDO.TEXT.clip().empty()) {
                tell("Beskrivelse er ikke angitt!");
                return std::string("DDO:TEXT");
            }
            if (const char* why = bareNameRefusal(DDO.FIL.clip())) {
                tell(why);
                return std::string("DDO:FIL");
            }
            return std::string();
        };
        return f;
    }();
    // Request 1 is turned away with a warning and response 2 before the form runs: a folder record
    // is added by addFolderRecord, together with its copies.
    if (GlobalRequest == 1) {
        rvint::STANDARDWARNING(19);
        GlobalResponse = 2;
        return;
    }
    runForm(d);
}

}  // namespace rvfolders
