// "Fakturautskrift" (FAKTUTSKRIFTWIN): the invoice run. It holds the invoicing lock while it is
// open; "&Start utskrift" checks the numbers, the drafts and their distribution and prints every
// draft with the numbers it would get; "&Oppdater" checks the transactions and posts exactly what
// was printed, as one transaction.

#include "invoicing/posting/print_window.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "invoicing/posting/checks.h"
#include "invoicing/posting/lock.h"
#include "invoicing/posting/log_viewer.h"
#include "invoicing/posting/numbering.h"
#include "invoicing/posting/posting.h"
#include "invoicing/print/print_run.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvfakt::posting {

using namespace rvdb;
using rv::Dec;

namespace {

constexpr const char* kNotPosted =
    "Du lukker nå bildet uten å oppdatere.  Dette betyr at de ev. utskrevne fakturaer i denne kjøring, og som du "
    "senere vil oppdatere, kan få andre nummer hvis noen andre i mellomtiden kjører fakturaer med oppdatering. ";

// A value without leading digits, such as a blank one, gives 0, because strtol then converts
// nothing.
long personNumber() { return std::strtol(FAKT.FaktPersonNr.clip().c_str(), nullptr, 10); }

// Whether the logged-in user has the system right (CCF.TILG_SYST).
bool systemRight() {
    rvint::TableUse use{CCFFG};
    CCFFG.clearRecord();
    CCF.ANSATTNR = FAKT.LogAns;
    // use.ok() is tested first so that nothing is read when the table could not be opened. A
    // missing employee record also gives false.
    return use.ok() && CCFFG.table().get(CCFFG_Fields::Ansatt) == 0 && CCF.TILG_SYST == 1;
}

struct Payee {
    std::string name;
    long id;
};

}  // namespace

// Runs in three stages: guards that can return before the window is shown, set-up of defaults and
// controls, then an event loop that lasts until w.close(). FAKT.Utskrevet carries the state
// between printing and posting: "Ja" after a successful print, "Nei" once a posting attempt has
// ended. The last line reads it to decide on the warning.
void FAKTUTSKRIFTWIN() {
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return;
    }
    // Checked before the lock is taken. Either answer removes the sign and returns, so the
    // question comes once and the user opens the window again to invoice.
    if (std::string who; unfinishedRun(&who)) {
        // The run rolled back as it died: nothing to repair, the log tells how far it came.
        const int answer = rv::ui::message("Det Kan se ut som en tidligere fakturering har gått feil, vil du se logg-filen ?",
                                           "ADVARSEL!", rv::ui::Icon::Stop, rv::ui::button::Yes | rv::ui::button::No);
        clearUnfinishedRun();
        if (answer == rv::ui::button::Yes) LOGGFAKTWIN();
        return;
    }
    // Stays open for the whole window. `release` is declared later and so destroyed earlier, which
    // means the lock is given back while these tables are still open, also on an early return.
    rvint::TableUse use{ANSKART, Factor, HistFakt, Opplysn};
    if (!use.ok()) return;
    const long person = personNumber();
    LockTake lock = takeInvoicingLock(person);
    // Removal is offered only when three things hold: the lock is held, its holder no longer runs
    // and this user has the system right. Otherwise a held lock is just reported further down. No
    // is the default button.
    if (lock.rc == rv::err::RecordHeld && !lock.holderAlive && systemRight()) {
        const int answer = rv::ui::message(
            "En annen bruker fakturerer nå.  Dette er person nr : " + std::to_string(lock.holder) +
                "|Det programmet kjører ikke lenger. Vil du fjerne låsen for person nr " + std::to_string(lock.holder) + " ?",
            "ADVARSEL!", rv::ui::Icon::Question, rv::ui::button::Yes | rv::ui::button::No, rv::ui::button::No);
        if (answer != rv::ui::button::Yes) return;
        if (const int rc = clearInvoicingLock(lock.holder); rc != 0) {
            rv::ui::message(" Feil ved oppdatering av styreparameter Opplysn, kode : " + std::to_string(rc), "ADVARSEL ",
                            rv::ui::Icon::Information);
            return;
        }
        // Someone else can get in between the clearing and this second attempt, so its result goes
        // through the same two checks as the first.
        lock = takeInvoicingLock(person);
    }
    if (lock.rc == rv::err::RecordHeld) {
        rv::ui::message("En annen bruker fakturerer nå.  Dette er person nr : " + std::to_string(lock.holder));
        return;
    }
    if (lock.rc != 0) {
        rv::ui::message("Feil ved les av Opplysningskartoteket, feilkode : " + std::to_string(lock.rc), "", rv::ui::Icon::Stop);
        return;
    }
    // The lock goes whichever way the window ends.
    struct Release {
        long person;
        bool done = false;
        void now() {
            // The first call sets `done` before releasing, so the explicit call at the end and the
            // destructor together release once. A failed release is told but not tried again.
            if (std::exchange(done, true)) return;
            if (const int rc = releaseInvoicingLock(person); rc != 0)
                rv::ui::message(" Feil ved oppdatering av styreparameter Opplysn, kode : " + std::to_string(rc),
                                "ADVARSEL ", rv::ui::Icon::Information);
        }
        ~Release() { now(); }
    } release{person};

    std::vector<std::string> warnings;
    const NumberSources sources = openingSources(warnings);
    // An error ends the window, and `release` frees the lock on the way out. Warnings are only
    // shown, and the run goes on.
    if (!sources.error.empty()) {
        rv::ui::message(sources.error, "", rv::ui::Icon::Stop);
        return;
    }
    for (const std::string& w : warnings) rv::ui::message(w, "ADVARSEL", rv::ui::Icon::Information);

    struct {
        std::string account, ourRef;
    } v;
    OPL.NR = "1";
    Opplysn.table().get(Opplysn_Fields::Nr_Key);
    const bool employeeSeries = sources.employeeSeries;
    const bool factoring = GLOP.F.FACTOR.clip() == "1";
    // With an employee series the account and the reference come from the record in ANS, which
    // must already be filled. Otherwise the account is taken from OPL and the reference starts
    // empty.
    if (employeeSeries) {
        v.account = ANS.ANSGIRO.clip();
        v.ourRef = ANS.ANSATTSTILL.clip() + " " + ANS.ANSATTNAVN.clip();
    } else {
        v.account = OPL.GIRONR.clip();
        v.ourRef.clear();
    }
    // Kept apart from the editable field so that ticking and unticking the client mark can switch
    // between the two accounts. A number typed by hand is lost at such a switch.
    const std::string ordinary = v.account;
    const std::string clientFunds = employeeSeries ? ANS.GIRONR_KMIDLER.clip() : OPL.GIRONR_KMIDLER.clip();
    const std::string formType = OPL.BLANKETTTYPE.clip();
    // Proposes today's year and month, so the period starts as 1 to 12; period 13 has to be chosen
    // in the spin field.
    FAKT.REGNSKAAR = std::to_string(rv::yearOf(rv::today()));
    FAKT.REGNSKPER = std::to_string(rv::monthOf(rv::today()));

    std::vector<Payee> payees;
    {
        rv::storage::Table& t = Factor.table();
        t.set(Factor_Fields::Key_ID);
        while (t.next() == 0) payees.push_back({FAC.NAVN.clip(), static_cast<long>(FAC.ID)});
        rv::clearError();
    }
    // Preselects the payee that was read last: ids 2, 5 and 9 in that order give "9".
    std::string payee = payees.empty() ? std::string() : std::to_string(payees.back().id);
    long factorId = 0;

    // The fields edit these fixed-length buffers directly, so they are declared before the window
    // and outlive it.
    rv::String<13> account;
    account = v.account;
    rv::String<45> ourRef;
    ourRef = v.ourRef;
    rv::ui::Window w("Fakturautskrift");
    w.prompt("Regnskapsperiode :");
    w.spin(FAKT.REGNSKPER, "@n_2", Dec(1), Dec(13)).setTip("Regnskapsperiode");
    w.prompt("Regnskapsår :");
    w.spin(FAKT.REGNSKAAR, "@n_4", Dec(1900), Dec(2999));
    rv::ui::Container& group = w.group("Skriv på faktura");
    auto& accountField = group.field("Giro Nr:", account, "@s13");
    auto& client = group.check("Merke \"klientkonto\"", FAKT.KLIMID);
    // Ticked is "1" and unticked is empty, which is why this value is tested with empty() below
    // while the other check box is compared with "1".
    client.values("1", "");
    auto& refField = group.field("Vår ref :", ourRef, "@s45");
    auto& responsible = group.check("\"Vår ref:\" settes til ansvarlig " + rv::shownTerm(GLO.Beoppdrag), FAKT.OPPANSV);
    responsible.values("1", "0");
    auto& start = w.button("&Start utskrift");
    start.setTip("Starter utskrift");
    auto& close = w.button("Lukk");
    close.setTip("Lukker vinduet");
    auto& post = w.button("&Oppdater");
    post.setTip("Oppdaterer etter utskrift");
    post.disable();
    auto& payeeLabel = w.prompt("Bet.mottaker:");
    auto& payeeList = w.dropList(payee);
    payeeList.setTip("Navn på factoringselskap");
    for (const Payee& p : payees) payeeList.row({p.name}, std::to_string(p.id));
    // Hiding and disabling are separate tests: "0" or empty hides the list, while a value such as
    // "2" would leave it visible but disabled.
    if (GLOP.F.FACTOR.clip() == "0" || GLOP.F.FACTOR.clip().empty()) {
        payeeLabel.hide();
        payeeList.hide();
    }
    if (!factoring) {
        payeeList.disable();
    } else if (FAKT.FactCompany.clip() == "SG") {
        accountField.hide();
        client.hide();
        payeeLabel.hide();
        payeeList.hide();
    }
    // A tick empties the reference as well as locking the field, so unticking gives an empty field
    // and not the earlier text. It is called once before the window opens because FAKT.OPPANSV may
    // already be "1".
    auto responsibleState = [&] {
        const bool on = FAKT.OPPANSV.clip() == "1";
        if (on) ourRef = "";
        refField.enable(!on);
    };
    responsibleState();

    print::PrintResult printed;
    w.open();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(client)) {
            account = FAKT.KLIMID.clip().empty() ? ordinary : clientFunds;
            w.display();
        } else if (e.accepted(responsible)) {
            responsibleState();
            w.display();
        } else if (e.accepted(payeeList) || e.newSelection(payeeList)) {
            factorId = std::strtol(payee.c_str(), nullptr, 10);
        } else if (e.accepted(start)) {
            // Read again here because the user may never have touched the list; factorId would
            // then still be 0 although a payee is preselected.
            if (factoring) factorId = std::strtol(payee.c_str(), nullptr, 10);
            const std::string mark = FAKT.KLIMID.clip().empty() ? std::string() : std::string("\"Klientkonto\"");
            // The numbers this print would take must still be free.
            const NumberSources now = readSources();
            long drafts = 0;
            {
                rvint::TableUse heads{HODEKART};
                drafts = heads.ok() ? HODEKART.records() : 0;
            }
            if (std::string taken = checkFree(now.lastInvoice + 1, drafts, now.lastJournal + 1); !taken.empty()) {
                rv::ui::message(taken, "ADVARSEL !", rv::ui::Icon::Information);
                // Taken numbers end the window, whereas the two checks after this one leave it
                // open so that the drafts can be corrected and printed.
                w.close();
                continue;
            }
            if (std::string empty = headsWithoutLines(); !empty.empty()) {
                rv::ui::message(empty, "ADVARSEL!", rv::ui::Icon::Information);
                continue;
            }
            if (SJEKKFORDELING() != CheckResult::Passed) continue;
            print::PrintRun run;
            run.account = account.clip();
            run.ourRef = ourRef.clip();
            run.responsible = FAKT.OPPANSV.clip() == "1";
            run.clientMark = mark;
            run.payee = factoring ? factorId : 0;
            run.easyKid = print::kidSwitch();
            run.firstNumber = now.lastInvoice + 1;
            run.formType = formType;
            printed = print::printInvoices(run);
            if (printed.outcome != print::PrintOutcome::Printed) continue;
            FAKT.Utskrevet = "Ja";
            post.enable();
            w.display();
        } else if (e.accepted(post)) {
            start.disable();
            post.disable();
            // A failed transaction check skips the posting and falls through to the close below.
            if (PRO_SjekkOp() == CheckResult::Passed) {
                PostRun& run = currentRun();
                // Starts from the struct's defaults, so checkPrinted is true again and nothing
                // from an earlier run remains.
                run = {};
                run.period = FAKT.REGNSKPER.clip();
                run.year = FAKT.REGNSKAAR.clip();
                run.printed = printed.drafts;
                run.wasPrinted = FAKT.Utskrevet.clip() == "Ja";
                OPPDATERFAKTURA();
                // There are three outcomes. A posted run tells the frame and closes; a
                // double-invoicing stop closes with nothing posted; another failure enables only
                // the print button, so a new print must succeed before posting is possible again.
                if (lastResult().posted) {
                    FAKT.FaktOppdatert = 1;
                    rv::ui::tellFrame(postedSummary(lastResult()));
                } else if (!lastResult().stop) {
                    // Nothing was posted: print again (or close) after the cause is dealt with.
                    start.enable();
                    FAKT.Utskrevet = "Nei";
                    w.display();
                    continue;
                }
            }
            // Turns off the closing warning, which is for a print that was never taken on to
            // posting.
            FAKT.Utskrevet = "Nei";
            w.close();
        } else if (e.accepted(close)) {
            w.close();
        }
    }
    // Released before the message box, so that others are not kept out while it waits for an
    // answer.
    release.now();
    if (FAKT.Utskrevet.clip() == "Ja") rv::ui::message(kNotPosted, "ADVARSEL !", rv::ui::Icon::Information);
}

}  // namespace rvfakt::posting
