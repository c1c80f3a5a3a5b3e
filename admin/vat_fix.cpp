// The VAT code of one invoice journal's lines from "JA" (24 %) to "250" (25 %), inside the
// maintenance lease and one transaction; lines already exported to accounting only after a second
// question, and listed in a log written with them.

#include "admin/jobs.h"
#include "rvdb/dictionary.h"
#include "runtime/base/collation.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvadmin {

namespace st = rv::storage;
using namespace rvdb;

namespace {
// Reads the line now in the record buffer HIS, so it means something only after a successful
// next(). Clipping and upper-casing let "Ja" padded with blanks count as "JA".
bool exported() { return rv::upperText(HIS.OVERFREGN.clip()) == "JA"; }
// A line already set to "250" no longer matches, so a second run over the same journal leaves it
// alone and doesn't count it again.
bool oldCode() { return rv::upperText(HIS.MVAKODE.clip()) == "JA"; }

// Walks the journal's lines by Key_JourFakt, calling `each` on every line with the old code.
template <class Each>
int eachOldLine(st::Table& t, long journal, Each each) {
    // The buffer is cleared before the journal number goes in, so no key field left from an
    // earlier record can make the walk start in the middle of the journal.
    t.clearRecord();
    HIS.JOURNALNR = journal;
    int rc = t.setFrom(HistFakt_Fields::Key_JourFakt);
    // The walk relies on the key keeping a journal's lines together: the first line of another
    // journal ends it with rc still 0. A nonzero result from `each` leaves at once and goes to the
    // caller unchanged.
    while (rc == 0 && (rc = t.next()) == 0 && HIS.JOURNALNR == journal)
        if (oldCode() && (rc = each()) != 0) return rc;
    // Running off the end of the table is the normal end when the journal is the last one, so
    // RecordNotAvailable counts as success. A journal without lines also succeeds, with nothing
    // visited.
    return rc == 0 || rc == rv::err::RecordNotAvailable ? rv::succeeded() : rc;
}
}  // namespace

// Unless `committed` is true, `changed` is 0 when this returns. The table is left open or closed
// as it was found, so an early return has to close it too if it was opened here.
VatFixOutcome fixJournalVat(long journal, bool alsoExported) {
    VatFixOutcome out;
    st::Table& t = HistFakt.table();
    const bool opened = !t.isOpen();
    if (opened && t.open() != 0) {
        out.cause = "HISTFAKT kan ikke åpnes (" + rv::errorText() + ")";
        rv::clearError();
        return out;
    }
    // The log of the exported lines is extended in the transaction of the lines (a staged write).
    const std::string logPath = rv::joinPath(rv::workingFolder(), "FaktMva-" + std::to_string(journal) + ".log");
    // `files` joins the job before beginTransaction, because the table it adds must be in the list
    // the transaction is started with. Without alsoExported it is never joined, and `log` then
    // stays empty, so nothing is written through it.
    st::FileSteps files;
    std::vector<st::Table*> tables{&t};
    if (alsoExported) {
        if (files.join(t) != 0) {
            out.cause = "loggfilen " + logPath + " kan ikke skrives";
            if (opened) t.close();
            rv::clearError();
            return out;
        }
        tables.push_back(files.table());
    }
    std::string log;
    const int vatCode = t.def().fieldIndex("MVAKODE");
    // When the transaction can't begin, the walk and the log are both skipped and rc goes straight
    // to commitJob, which supplies the cause.
    int rc = st::beginTransaction(tables, 10000);
    if (rc == 0)
        rc = eachOldLine(t, journal, [&] {
            // Tested again here, not taken from the earlier count: a line that is exported when
            // the walk reaches it is kept and counted unless the user agreed to change such lines.
            if (exported()) {
                if (!alsoExported) {
                    ++out.keptExported;
                    return 0;
                }
                // The text is gathered in memory during the walk and written only if the whole
                // walk succeeds, so an entry whose line then fails to be stored never reaches the
                // file.
                log += "Faktura " + std::to_string(HIS.FAKTURANR) + ", linje " + HIS.ID.value().toString() + ": JA -> 250\r\n";
            }
            HIS.MVAKODE = "250";
            // The first line that can't be stored ends the walk, and its code becomes rc, so the
            // remaining lines aren't tried.
            if (int w = putInJob(t, "HISTFAKT", {vatCode})) return w;
            ++out.changed;
            return 0;
        });
    // The heading goes in front only when there are entries. Because the file is extended, a later
    // run on journal 12 adds its own heading and lines to FaktMva-12.log below the earlier ones.
    if (rc == 0 && !log.empty()) {
        log = "Journal " + std::to_string(journal) + ", endret etter overføring til regnskap:\r\n" + log;
        if (files.write(logPath, st::WriteMode::Extend, log) != 0) {
            // A log that can't be written takes the line changes back with it, so exported lines
            // are never changed without being listed.
            st::rollbackTransaction();
            out.changed = 0;
            out.cause = "loggfilen " + logPath + " kan ikke skrives";
            if (opened) t.close();
            rv::clearError();
            return out;
        }
    }
    // Called with a failed rc as well, so walk errors and commit errors share one path. `changed`
    // was counted during the walk and must go back to 0 when nothing was committed.
    if (!(out.committed = commitJob(rc, out.cause))) {
        out.changed = 0;
    } else if (!log.empty()) {
        out.log = logPath;
        // Not in place yet: the next start puts it there.
        if (files.finish() != 0) out.logPending = files.failure();
    }
    if (opened) t.close();
    rv::clearError();
    return out;
}

// Returns 0 also when the table can't be opened. The window then asks no second question, and
// fixJournalVat tries the open itself and reports the cause if it fails.
int countExportedOldLines(long journal) {
    st::Table& t = HistFakt.table();
    const bool opened = !t.isOpen();
    if (opened && t.open() != 0) {
        rv::clearError();
        return 0;
    }
    int n = 0;
    eachOldLine(t, journal, [&] {
        n += exported();
        return 0;
    });
    if (opened) t.close();
    rv::clearError();
    return n;
}

void FaktMvaWin() {
    using rv::ui::Icon;
    rv::Long journal = 0;
    rv::ui::Window w("Masseendring faktura");
    auto& left = w.group("");
    for (const char* line : {"Denne prosessen vil endre alle poster permanent,", "og bør kun benyttes etter avtale med Revikon.",
                             "Husk sikkerhetskopi/backup før prosess startes.", "Alle andre brukere skal ha avsluttet Revikon,",
                             "og påbegynt fakturering o.l. må være fullført."})
        left.prompt(line);
    auto& right = w.group("");
    right.prompt("Endre mva-sats fra 24 til 25 for fakturaer i journalnr.:");
    right.entry(journal, "@N_10.0");
    right.prompt("(NB! Gjelder kun for faktureringer foretatt med sats 25");
    right.prompt("før oppgradering til ServicePack 050126)");
    auto& ok = w.button("&OK").isDefault();
    auto& cancel = w.button("&Cancel");
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(cancel)) break;
        if (!e.accepted(ok)) continue;
        // 0 is the starting value and stands for no journal given. The window stays open so that a
        // number can be entered.
        if (journal == 0) {
            rv::ui::message("Journalnr ikke angitt", "MELDING", Icon::Exclamation);
            continue;
        }
        if (rv::ui::message(" Denne prosessen kan ikke reverseres.| Skal alle poster endres permanent?", "ADVARSEL", Icon::Exclamation,
                            {"&Ja", "&Nei"}, 2) != 1)
            continue;
        // From here to endJob there must be no way out that skips endJob. The count, the second
        // question and the change all lie between the two calls.
        if (!beginJob()) continue;
        bool alsoExported = false;
        // Without exported lines the question is skipped and alsoExported stays false, so no log
        // is joined to the transaction.
        if (const int n = countExportedOldLines(journal); n > 0)
            alsoExported = rv::ui::message(" " + std::to_string(n) +
                                               " av linjene er allerede overført til regnskap.| Skal også disse endres? De blir i så fall listet i en loggfil.",
                                           "ADVARSEL", Icon::Exclamation, {"&Ja", "&Nei"}, 2) == 1;
        VatFixOutcome out;
        {
            // The inner block ends the busy cursor before the result message is shown; `out` is
            // declared outside it because the message needs the result.
            rv::ui::BusyCursor busy;
            out = fixJournalVat(journal, alsoExported);
        }
        endJob();
        if (out.committed) {
            std::string text = " Endret " + std::to_string(out.changed) + " fakturalinjer.";
            if (out.keptExported) text += "| " + std::to_string(out.keptExported) + " linjer overført til regnskap er ikke endret.";
            if (!out.log.empty()) text += "| Endrede linjer som var overført: se " + out.log;
            if (!out.logPending.empty()) text += "| " + out.logPending;
            rv::ui::message(text, "MELDING", Icon::Information);
        } else {
            rv::ui::message(" Endringen lot seg ikke fullføre: " + out.cause + ".| Ingenting er endret.", "MELDING", Icon::Exclamation);
        }
        // The window closes after a failed run too. Only a missing journal number, a no to the
        // first question or a refused beginJob leads back to it.
        break;
    }
}

}  // namespace rvadmin
