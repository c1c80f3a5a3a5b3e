// The maintenance lease of ADMIN's jobs, and the window of the new employee number.

#include "admin/jobs.h"

#include "admin/recalc_hours.h"
#include "admin/clean.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/lease.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvadmin {

namespace {
// Filled by beginJob's attempt to take the lease and read by holdersText, so the text describes
// the latest attempt.
std::vector<rv::storage::LeaseHolder> lastHolders;
}

std::string holdersText() {
    std::string text = " Jobben kan ikke startes mens andre bruker systemet:";
    for (const rv::storage::LeaseHolder& h : lastHolders)
        text += "|" + h.program + ", bruker " + h.user + ", maskin " + h.host;
    // The lease can be refused without any holder being listed; the user still gets a reason.
    if (lastHolders.empty()) text += "|(et program som ikke har oppgitt navn)";
    return text + "| Alle andre brukere må avslutte Revikon først.";
}

// After true the caller owes an endJob on every way out, also when it then decides not to run.
// After false it owes nothing.
bool beginJob() {
    if (rv::storage::takeMaintenanceExclusive(rv::workingFolder(), lastHolders) == 0) return true;
    rv::clearError();
    rv::ui::message(holdersText(), "MELDING", rv::ui::Icon::Exclamation);
    return false;
}

// A clip that can't be opened is no failure: the job runs without animation. The window is redrawn
// here because the job that follows reads no events.
JobRunning::JobRunning(rv::ui::Window& w, rv::ui::Control& region) {
    region.unhide();
    animation_.InitTarget(region);
    if (animation_.OpenResource(PROCFILE_AVI)) animation_.Play();
    w.display();
}

// Runs when the scope is left, so callers end that scope before they show a result. The busy
// cursor, declared first, is released last.
JobRunning::~JobRunning() {
    animation_.Kill();
    animation_.Hide();
}

void endJob() { rv::storage::endMaintenanceExclusive(rv::workingFolder()); }

// The cause is put together first, because the rollback and clearError may change the error text
// it quotes.
std::string rollBackJob(int rc) {
    const std::string cause = "endringene kunne ikke lagres (feil " + std::to_string(rc) + ": " + rv::errorText() + ")";
    rv::storage::rollbackTransaction();
    rv::clearError();
    return cause;
}

// A non-zero answer is meant to stop the caller's walk and go on to commitJob as `rc`. With an
// injected fault nothing is written.
int putInJob(rv::storage::Table& t, std::string_view step, std::initializer_list<int> changed) {
    if (int f = jobFaultAt(step)) return rv::failWith(f, t.def().label);
    return t.putFields(changed);
}

// An `rc` of 90 from an earlier write skips both the "SAVE" step and the commit, and is rolled
// back with 90 in the cause. A commit that fails itself takes the same path. `cause` is left alone
// on success.
bool commitJob(int rc, std::string& cause) {
    if (rc == 0 && (rc = jobFaultAt("SAVE")) != 0) rc = rv::failWith(rc, "SAVE");
    if (rc == 0) rc = rv::storage::commitTransaction();
    if (rc == 0) return true;
    cause = rollBackJob(rc);
    return false;
}

// Numbers are checked first, then confirmed, then the lease is taken. Each refusal returns to the
// open form; once the renumbering has been tried, the window closes whatever the outcome.
void MassUpdateANSWin() {
    using rv::ui::EventKind;
    using rv::ui::Icon;
    rv::Byte change = 0;
    rv::Long from = 0, to = 0;
    rv::String<50> progressLine;
    rv::ui::Window w("Masseendring personal/ansatt");
    auto& texts = w.group("");
    texts.image("stop.ico");
    for (const char* line : {"Denne prosessen vil endre alle poster permanent,", "og bør kun benyttes etter avtale med Revikon.",
                             "Husk sikkerhetskopi/backup før prosess startes.", "Lukk alle andre vinduer i dette programmet ",
                             "før denne prosessen kjøres.", "Alle andre brukere skal ha avsluttet Revikon,",
                             "og påbegynt fakturering o.l. må være fullført.", "All e-post, dokumenter etc. knyttet til Revikon",
                             "skal være lukket.", "NB! Avslutt og start dette programmet på nytt", "etter at prosessen er fullført."})
        texts.prompt(line);
    auto& form = w.group("");
    auto& check = form.check("Endre ansatt nummer", change);
    auto& fromPrompt = form.prompt("Fra gammelt nummer:");
    auto& fromEntry = form.entry(from, "@n_4");
    auto& toPrompt = form.prompt("Til nytt nummer:");
    auto& toEntry = form.entry(to, "@n_4");
    auto& ok = w.button("&OK").isDefault();
    auto& cancel = w.button("&Cancel");
    auto& running = w.group("");
    running.entry(progressLine, "@s50").setReadOnly();
    rv::ui::Control& region = running.image("");
    region.hide();
    // This group is built hidden and takes the form's place while the job runs.
    running.hide();
    auto showNumbers = [&] {
        for (rv::ui::Control* c : std::initializer_list<rv::ui::Control*>{&fromPrompt, &fromEntry, &toPrompt, &toEntry}) c->hide(change != 1);
    };
    showNumbers();
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(check)) {
            showNumbers();
        } else if (e.accepted(cancel)) {
            break;
        } else if (e.accepted(ok)) {
            auto tell = [](std::string_view text) { rv::ui::message(text, "MELDING", Icon::Exclamation); };
            if (change != 1) {
                tell("Handling ikke angitt");
                continue;
            }
            if (from == 0 || to == 0) {
                tell("Nummer ikke angitt");
                continue;
            }
            // Both lookups use the same record buffer, so only the two yes/no answers are kept.
            rvdb::ANSKART.table().acquire();
            rvdb::ANS.ANSATTNR = from;
            const bool oldExists = rvdb::ANSKART.table().get(rvdb::ANSKART_Fields::ANSATT_KEY) == 0;
            rvdb::ANS.ANSATTNR = to;
            const bool newExists = rvdb::ANSKART.table().get(rvdb::ANSKART_Fields::ANSATT_KEY) == 0;
            rvdb::ANSKART.table().releaseUse();
            // A free new number is the normal case and leaves a not-found error behind, which must
            // not be taken for a later failure.
            rv::clearError();
            if (!oldExists) {
                tell("Gammelt nummer finnes ikke");
                continue;
            }
            // This also catches equal numbers: from 12 to 12 finds the employee both times and is
            // refused here.
            if (newExists) {
                tell("Nytt nummer finnes fra før");
                continue;
            }
            if (rv::ui::message(" Denne prosessen kan ikke reverseres.| Skal alle poster endres permanent?", "ADVARSEL", Icon::Exclamation,
                                {"&Ja", "&Nei"}, 2) != 1)
                continue;
            // Taken after the question, so others are not shut out while the user makes up their
            // mind.
            if (!beginJob()) continue;
            // Tested under the lease, when no other program can change the answer before the job
            // starts. It is given back before the message, which may stay open for long.
            if (const std::string obstacle = renumberObstacle(from, to); !obstacle.empty()) {
                endJob();
                tell(obstacle + "| Ingenting er endret.");
                continue;
            }
            RenumberOutcome out;
            {
                texts.hide();
                form.hide();
                ok.hide();
                cancel.hide();
                running.unhide();
                JobRunning shown(w, region);
                // The job blocks the event loop, so each progress line needs its own redraw to be
                // seen.
                out = renumberEmployee(from, to, [&](std::string_view table) {
                    progressLine = "Endrer " + std::string(table);
                    w.display();
                });
            }
            // Released before the result is told, so others can start while the message is open.
            endJob();
            std::string text;
            if (out.committed) {
                text = "Masseendring fullført. Avslutt programmet og start på nytt";
                // The new number is committed even when some files were not moved; they are
                // listed, and the icon becomes a warning.
                for (const std::string& n : out.notMoved) text += "| Ikke flyttet: " + n;
            } else {
                text = "Masseendring lot seg ikke fullføre: " + out.cause + ".| Ingenting er endret.";
            }
            rv::ui::message(text, "MELDING", out.committed && out.notMoved.empty() ? Icon::Information : Icon::Exclamation);
            break;
        }
    }
}

// These strings are the targets in the frame's menu table; renaming one means changing both
// places.
void registerJobs() {
    rv::registerProcedure("MassUpdateANSWin", MassUpdateANSWin);
    rv::registerProcedure("FaktMvaWin", FaktMvaWin);
    rv::registerProcedure("aktivitetsavstemming", aktivitetsavstemming);
    rv::registerProcedure("Omregn_frm", Omregn_frm);
    rv::registerProcedure("SystemCleanWin", SystemCleanWin);
}

}  // namespace rvadmin
