// The clean-up of the registers, one transaction inside the maintenance lease, and the key rebuild
// of the eight main tables when its window closes.

#include "admin/clean.h"

#include "admin/admin.h"
#include "admin/jobs.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "rvdb/dictionary.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvadmin {

namespace st = rv::storage;
using namespace rvdb;

namespace {

// What a pass does with the record just read. The decide functions only judge the record and
// change it in memory; runPass carries the answer out on disk and counts it, so a new kind of
// clean-up needs a decision here and a branch there.
enum class Decision { None, Update, Delete };

// One table's share of the clean-up, as data: runPass holds the loop, and the differences between
// tables lie in these fields. The decide function takes no argument because it looks at the
// table's global record, which runPass has just filled.
struct Pass {
    st::TableRef table;
    std::string job;
    int every;             // the count is shown after every so many records
    int (*remove)();       // the delete routine of a record numbered 0; nullptr: a plain delete
    std::function<Decision()> decide;
};

// Trailing spaces do not count, so a field holding nothing but spaces is blank.
bool blank(std::string_view text) { return rv::clipped(text).empty(); }

// A record numbered 0 goes; any other has its postal place cleared where it stands without a
// postal code, when that is asked for.
template <class Code, class Place>
Decision decide(bool numberedZero, bool clearPlaces, const Code& code, Place& place) {
    if (numberedZero) return Decision::Delete;
    // A place that is already blank gives None, which spares a write that would change nothing and
    // keeps it out of the count. With clearing asked for, code "" and place "OSLO" give Update;
    // code "0150" with "OSLO" gives None.
    if (!clearPlaces || !blank(code.str()) || blank(place.str())) return Decision::None;
    // This changes the record in memory only; the caller must write it.
    place = "";
    return Decision::Update;
}

// The order matters: assignments come before customers and employees, so an assignment 0 that was
// deleted is gone when the later passes ask what still refers to their own number 0. The lambdas
// hold the flag by value, since they run after this function has returned.
std::vector<Pass> passes(bool clearPlaces) {
    const Values& v = values();
    const bool c = clearPlaces;
    return {
        {OPPDRAG, "Behandler " + rv::withoutHotKey(rv::clipped(v.assignmentTerm)), 51, rvint::RIDELETE_OPPDRAG,
         [c] { return decide(OPP.OPPDRAGNR == 0, c, OPP.OPPFAPONR, OPP.OPPFAKPSTED); }},
        {KUNKART, "Behandler " + rv::withoutHotKey(rv::clipped(v.customerTerm)), 51, rvint::RIDELETE_KUNKART,
         [c] { return decide(KUN.KUNDENUMMER == 0, c, KUN.KUNPOSTNR, KUN.KUNPOSSTED); }},
        {ANSKART, "Behandler personal", 11, rvint::RIDELETE_ANSKART, [c] { return decide(ANS.ANSATTNR == 0, c, ANS.ANSPOSTNR, ANS.ANSPOSTSTED); }},
        {Objekt, "Behandler Objekter", 51, nullptr, [c] { return decide(false, c, OBJ.POSTNR, OBJ.POSTSTED); }},
        {POSTSTED, "Behandler Poststed", 11, nullptr, [] { return blank(POS.NUMMER.str()) ? Decision::Delete : Decision::None; }},
    };
}

// A record numbered 0 through its delete routine, unless a record of another table refers to it
// (then it stays and is counted as kept). 0, or the failure's code (the pass rolled back).
int removeNumberZero(const Pass& p, CleanOutcome& out) {
    const std::string& label = p.table.def().label;
    std::string keptBy;
    const int refused = rvint::deleteRefused(label, &keptBy);
    // A negative answer means the reference check itself failed. It must not pass for "no
    // references", and the fallback code keeps the failure from being returned as 0 when no error
    // code is set.
    if (refused < 0) return rv::errorCode() ? rv::errorCode() : rv::err::FileSystemError;
    if (refused == 1) {
        ++out.kept;
        out.keptBy.push_back(label + " nr. 0 (brukt i " + keptBy + ")");
        // A kept record is not a failure: 0 lets the pass go on to the next record.
        return 0;
    }
    if (int rc = jobFaultAt(label)) return rv::failWith(rc, label);
    if (p.remove() != 0) {  // told by the routine, which has rolled the pass back
        // The code is taken from the saved state, because the routine has already rolled back by
        // the time it returns here.
        const rvint::SavedErrorState& saved = rvint::savedErrorState();
        return rv::failWith(saved.code ? saved.code : rv::err::FileSystemError, label);
    }
    ++out.deleted;
    return 0;
}

// One pass over the table in file order, at most as many records as it held when it began. 0, or
// the code of the read or write that failed.
int runPass(const Pass& p, CleanOutcome& out, const CleanProgress& progress) {
    st::Table& t = p.table.table();
    const std::string& label = t.def().label;
    const int total = t.records();
    if (total < 0) return rv::errorCode();
    if (progress.pass) progress.pass(p.job, total);
    int rc = t.set();
    std::string before;  // the record as read: a change writes only the fields it changed
    // The limit on done is tested before the next read, so the percentage worked out from done and
    // total cannot pass 100, even if the table grows meanwhile.
    for (int done = 0; rc == 0 && done < total && (rc = t.next()) == 0;) {
        ++done;
        // The copy must be taken before decide runs, because decide may alter the record in place
        // and putChanged needs the earlier bytes to compare with.
        before.assign(reinterpret_cast<const char*>(t.record()), t.def().recordSize);
        switch (p.decide()) {
            case Decision::None: break;
            case Decision::Update:
                if ((rc = jobFaultAt(label)) != 0) rc = rv::failWith(rc, label);
                else if ((rc = t.putChanged(reinterpret_cast<const unsigned char*>(before.data()))) == 0) ++out.changed;
                break;
            case Decision::Delete:
                // Tables with a delete routine go through the reference check; the others erase
                // the record directly. Both ways end with rc 0 when the pass may continue.
                if (p.remove) rc = removeNumberZero(p, out);
                else if ((rc = jobFaultAt(label)) != 0) rc = rv::failWith(rc, label);
                else if ((rc = t.erase()) == 0) ++out.deleted;
                break;
        }
        // Progress is told at whole multiples only. With 120 records and a step of 51 it is told
        // at 51 and 102, and the last 18 records pass without a further call.
        if (rc == 0 && done % p.every == 0 && progress.counted) progress.counted(done, total);
    }
    // Running out of records before the starting count is reached is a normal end, for instance
    // when records were removed during the pass.
    return rc == rv::err::RecordNotAvailable ? rv::succeeded() : rc;
}

}  // namespace

// Builds the passes, takes their tables into one RoutinePass, runs them in order and commits once
// at the end. The first failing pass stops the rest and its rollback supplies the cause. A begin
// that fails returns at once, as no pass has run yet.
CleanOutcome cleanRegisters(bool clearPlaces, const CleanProgress& progress) {
    CleanOutcome out;
    const std::vector<Pass> all = passes(clearPlaces);
    std::vector<std::string_view> labels;
    for (const Pass& p : all) labels.push_back(p.table.def().label);
    rvint::RoutinePass pass(labels);
    if (pass.begin() != 0) {  // told by the open or message 34
        out.cause = "tabellene kunne ikke tas i bruk alene";
        rv::clearError();
        return out;
    }
    int rc = 0;
    for (const Pass& p : all)
        if ((rc = runPass(p, out, progress)) != 0) {
            out.cause = p.table.def().label + ": " + rollBackJob(rc);
            break;
        }
    if (rc == 0) {
        // The simulated failure at "SAVE" comes after the last pass and before the commit, so
        // tests can check that finished passes are undone too.
        if (int f = jobFaultAt("SAVE")) out.cause = rollBackJob(rv::failWith(f, "SAVE"));
        else if (pass.commit() != 0) out.cause = "endringene kunne ikke lagres (" + rvint::savedErrorState().text + ")";
        else out.committed = true;
    }
    // The counts were raised while the passes ran. After a rollback they describe changes that no
    // longer exist, so they are cleared with the list of kept records.
    if (!out.committed) {
        out.changed = out.deleted = out.kept = 0;
        out.keptBy.clear();
    }
    rv::clearError();
    return out;
}

const std::vector<RebuiltTable>& rebuiltTables() {
    static const std::vector<RebuiltTable> list{
        {PROGFIL, "Reindekserer Progfil. Vent litt...", "Feil ved reindeksering av Progfil.| Feilkode er : "},
        {POSTSTED, "Reindekserer Poststed. Vent litt...", "Feil ved reindeksering av Poststed.| Feilkode er : "},
        {Objekt, "Reindekserer Objekt. Vent litt...", "Feil ved reindeksering av Objekt.| Feilkode er : "},
        {ANSKART, "Reindekserer Personalkartotek. Vent litt...", "Feil ved reindeksering av Personalkartotek.| Feilkode er : "},
        {KUNKART, "Reindekserer Kunder. Vent litt...", "Feil ved reindeksering av Kunder.| Feilkode er : "},
        {OPPDRAG, "Reindekserer Oppdrag. Vent litt...", "Feil ved reindeksering av Oppdrag.| Feilkode er : "},
        {DOKFIL, "Reindekserer Dokumenter. Vent litt...", "Feil ved reindeksering av Dokumenter.| Feilkode er : "},
        {MALFIL, "Reindekserer Maler. Vent litt...", "Feil ved reindeksering av Maler.| Feilkode er : "},
    };
    return list;
}

// Each table runs through open, transaction, build and commit, and each step is skipped once rc is
// set. A failure adds one text to the answer and the loop moves on, so an empty list means that no
// table failed.
std::vector<std::string> rebuildKeys(const std::function<void(std::string_view)>& shown,
                                     const std::function<void(const std::string&)>& failed) {
    std::vector<std::string> failures;
    for (const RebuiltTable& r : rebuiltTables()) {
        if (shown) shown(r.shown);
        const st::TableDef& def = r.table.def();
        if (!st::tableExists(def.currentDiskName())) {
            rv::clearError();
            continue;
        }
        // The rebuild works on a table object of its own, opened and closed within this round of
        // the loop.
        st::Table t(def);
        int rc = t.open();
        if (rc == 0) rc = st::beginTransaction({&t}, 2000);
        if (rc == 0 && (rc = jobFaultAt("KEYS:" + def.label)) != 0) rc = rv::failWith(rc, def.label);
        if (rc == 0) rc = t.buildKeys();
        if (rc == 0) rc = st::commitTransaction();
        if (rc != 0) {
            // The code is appended to the table's text: a build that answers 5 for Kunder ends in
            // "Feilkode er : 5".
            failures.push_back(r.failed + std::to_string(rc));
            st::rollbackTransaction();
            // The caller is told after the rollback, so a message box waiting for an answer does
            // not hold the transaction open.
            if (failed) failed(failures.back());
        }
        t.close();
        rv::clearError();
    }
    return failures;
}

// Two flags steer the end of this procedure: held says that the lease must be given back, and
// cleaned says that a clean-up was tried and its result must be told. Cancelling with the rebuild
// ticked sets held alone, so the keys are rebuilt and no clean-up result is shown.
void SystemCleanWin() {
    using rv::ui::Icon;
    Get_Opplysn();
    rv::Byte rebuild = 0, clearPlaces = 0;
    // These texts are bound to the entries, so the callbacks show progress by assigning them and
    // calling display. The job text appears on both page 2 and page 3.
    rv::String<50> job, total, counted;
    rv::ui::Window w("Systemopprydding");
    auto& pages = w.sheet().wizard();
    auto& first = pages.tab("1");
    for (const char* line : {"Denne prosessen vil gjennomgå diverse datakartotek,", "og gjennomføre en del forhåndsbestemte ryddejobber.",
                             "Typiske ryddejobber som gjøres, er fjerning av data som ikke er i bruk",
                             "og oppdatering/avstemming av diverse felter.",
                             "Husk å ta backup/sikkerhetskopi før masseoppdateringer som dette kjøres.",
                             "Ingen andre brukere skal benytte systemet så lenge ryddejobben pågår.",
                             "Prosessen kan ta en del tid, avhengig av størrelse på datakartotekene."})
        first.prompt(line);
    auto& options = first.group("Alternativer");
    options.check("Kjør også reindeksering av databasen.", rebuild);
    options.group("Objekt").check("Fjern poststed uten postnr", clearPlaces);
    auto& ok = first.button("OK").isDefault();
    auto& cancel = first.button("Cancel");
    auto& second = pages.tab("2");
    second.entry(job, "@s50").setReadOnly();
    second.entry(total, "@s50").setReadOnly();
    second.entry(counted, "@s50").setReadOnly();
    auto& bar = second.progress().setRange(0, 100);
    rv::ui::Control& animation = second.image("");
    animation.hide();
    auto& third = pages.tab("3");
    third.entry(job, "@s50").setReadOnly();

    bool cleaned = false, held = false;
    CleanOutcome out;
    for (const rv::ui::Event& e : w.events()) {
        if (e.accepted(cancel)) break;
        if (!e.accepted(ok)) continue;
        // The second button, "&Nei", is preselected, and any answer but 1 returns to the window
        // with nothing started.
        if (rv::ui::message(" Husk at alle brukere skal være ute av systemet så lenge ryddejobben pågår.| Prosessen er ikke reversibel.| "
                            "Vil du starte systemoppryddingen?",
                            "MELDING", Icon::Question, {"&Ja", "&Nei"}, 2) != 1)
            continue;
        if (!beginJob()) continue;
        held = cleaned = true;
        pages.select(2);
        {
            JobRunning running(w, animation);
            out = cleanRegisters(clearPlaces == 1, {[&](std::string_view text, int records) {
                                                        job = std::string(text);
                                                        total = "Totalt antall: " + std::to_string(records);
                                                        counted = "Antall behandlet: ";
                                                        bar.setValue(0);
                                                        w.display();
                                                    },
                                                    [&](int done, int records) {
                                                        counted = "Antall behandlet: " + std::to_string(done);
                                                        // Whole-number percentage: 51 of 120 records gives
                                                        // 42. The test for 0 records avoids a division by
                                                        // zero.
                                                        bar.setValue(records > 0 ? done * 100 / records : 0);
                                                        w.display();
                                                    }});
        }
        pages.select(3);
        break;
    }
    // The key rebuild belongs to the window's closing, after the clean-up or "Cancel" alike.
    if (rebuild == 1 && (held || (held = beginJob()))) {
        rv::ui::BusyCursor busy;
        pages.select(3);
        rebuildKeys(
            [&](std::string_view text) {
                job = std::string(text);
                w.display();
            },
            [](const std::string& failure) { rv::ui::message(failure, "ADVARSEL", Icon::Exclamation); });
        job = "";
        w.display();
    }
    // The lease is given back before the closing message, so it is not held while the message
    // waits for an answer.
    if (held) endJob();
    if (!cleaned) return;
    if (!out.committed) {
        rv::ui::message(" Systemoppryddingen lot seg ikke fullføre: " + out.cause + ".| Ingenting er endret.", "MELDING", Icon::Exclamation);
        return;
    }
    std::string text = " Systemopprydding fullført.| Endret: " + std::to_string(out.changed) + ", slettet: " + std::to_string(out.deleted) +
                       ", beholdt: " + std::to_string(out.kept) + ".";
    for (const std::string& k : out.keptBy) text += "| Beholdt: " + k;
    rv::ui::message(text, "MELDING", Icon::Information);
}

}  // namespace rvadmin
