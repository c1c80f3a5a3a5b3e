// The small windows of the pick windows: the automatic picks DANN_IMPHJP and DANN_HJPIMPKUN in the
// progress window, the ranges FRATILOPPWIN and FRATILKUNWIN, the pick-row forms UBP_IMP and
// UBP_IMPKUN, the marking text MERKETTEKSTWIN and the main group choice VELGTYPEWIN.

#include <cstdlib>
#include <string>

#include "data/forms/form.h"
#include "data/integrity/access.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/basis/import.h"
#include "invoicing/basis/pick.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/report/run.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using rv::Dec;
using rv::storage::Table;
using rv::ui::Event;

namespace {

// The person's number is kept as text in FAKT; a blank or non-numeric text gives 0.
long person() { return std::atol(FAKT.FaktPersonTxt.clip().c_str()); }

void stop(int rc) { rv::ui::message("Errorkoden er : " + std::to_string(rc), "Stop", rv::ui::Icon::Stop); }

// A whole number of a range bound: from rounds up, to rounds down (an assignment number is whole).
int64_t wholeFrom(const Dec& d) {
    // Truncation drops the decimals, so a positive bound with decimals must step up to stay inside
    // the range: 10.25 gives 10, then 11, while 10.00 stays 10.
    const Dec t = d.truncated(0);
    return t.toInt() + (d > t ? 1 : 0);
}
int64_t wholeTo(const Dec& d) {
    // For a positive bound truncation is already the rounding down: 20.75 gives 20. Only a
    // negative one needs the step: -3.50 truncates to -3 and becomes -4.
    const Dec t = d.truncated(0);
    return t.toInt() - (d < t ? 1 : 0);
}

// Adds the candidate unless the pick list holds it; a failed add ends the pick with the stop
// message. False when the pick is to end.
bool addPick(Table& t, int key, const std::function<void()>& setKey, const std::function<void()>& setRest = {}) {
    // The lookup and the add share one record buffer, so it is cleared and keyed again after the
    // miss; otherwise the add could carry leftovers of the lookup. A candidate already in the list
    // counts as success, and the pick goes on.
    t.clearRecord();
    setKey();
    if (t.get(key) == 0) return true;
    t.clearRecord();
    setKey();
    if (setRest) setRest();
    if (const int rc = t.add(); rc != 0) {
        stop(rc);
        return false;
    }
    return true;
}

}  // namespace

void DANN_IMPHJP() {
    GuardCount busy(workFilesInUse);
    rvint::TableUse use{Imphjp, OPPDRAG};
    if (!use.ok()) return;
    Table& opp = OPPDRAG.table();
    const bool byGroup = PICK.PickMode == 1;
    // Mode 1 picks one main group, so the same whole number is both ends of the range below, and
    // accept compares against it again.
    const int64_t group = Dec(PICK.ValgOType).truncated(0).toInt();
    // Only the assignments the user may open are picked.
    const rvint::Condition range =
        byGroup ? rvint::Condition{"\"OPPHGRPNR\" >= ? AND \"OPPHGRPNR\" <= ?", {group, group}}
                : rvint::Condition{"\"OPPDRAGNR\" >= ? AND \"OPPDRAGNR\" <= ?", {wholeFrom(PICK.FraOppdrag), wholeTo(PICK.TilOppdrag)}};
    rvint::Condition picked = rvint::allOf(rvint::openableByUser(rvint::AccessOwner::Assignment, opp), range);
    // Access rule and range are joined into one filter on the table, so the walk meets only
    // records that pass both. The filter stays on OPPDRAG until it is cleared after the run.
    const int rcFilter = opp.setFilter(std::move(picked.sql), std::move(picked.params));
    if (rcFilter != 0) {
        rvint::STANDARDWARNING(36);
        return;
    }
    // The reading order follows the range: by main group in mode 1, else by assignment number.
    opp.set(byGroup ? OPPDRAG_Fields::OPPHGRPNR_KEY : OPPDRAG_Fields::OPPDRAG_KEY);
    opp.readAhead(100);
    const bool own = PICK.FILTER_EGNE.clip() == "Egne";
    const long me = person();
    bool failed = false;
    rv::report::RecordFeed feed;
    // A failed add sets the flag in print, and the next read then gives 33 instead of a further
    // record, which ends the pick after a single stop message.
    feed.read = [&] { return failed ? 33 : opp.next(); };
    feed.accept = [&] {
        // Assignments of customer 99999 and those with a status other than "A" are passed over,
        // whichever range was chosen.
        if (static_cast<long>(OPP.OPPDRKND) == 99999 || OPP.OPPSTATUS.clip() != "A") return false;
        if (own && static_cast<long>(OPP.OPPANSVAR) != me) return false;
        if (byGroup && Dec(OPP.OPPHGRPNR).truncated(0).toInt() != group) return false;
        // The lookup uses the pick table's own buffer, so the candidate in OPP stays intact for
        // print. A get that finds nothing (not 0) means not picked yet, and the candidate is
        // accepted.
        Imphjp.clearRecord();
        IMP.OPPDRAGNR = OPP.OPPDRAGNR;
        return Imphjp.get(Imphjp_Fields::Oppdrag_Key) != 0;
    };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "OPPDRAG"); };
    feed.print = [&] { failed = !addPick(Imphjp.table(), Imphjp_Fields::Oppdrag_Key, [] { IMP.OPPDRAGNR = OPP.OPPDRAGNR; }); };
    rv::report::run(feed, processOptions("Plukker....", 5000));
    opp.setFilter({});
}

void DANN_HJPIMPKUN() {
    GuardCount busy(workFilesInUse);
    rvint::TableUse use{Hjpimpkun, KUNKART};
    if (!use.ok()) return;
    Table& kun = KUNKART.table();
    // Only the customers the user may open are picked.
    rvint::Condition openable = rvint::openableByUser(rvint::AccessOwner::Customer, kun);
    if (kun.setFilter(std::move(openable.sql), std::move(openable.params)) != 0) {
        rvint::STANDARDWARNING(36);
        return;
    }
    kun.set(KUNKART_Fields::KUNDENR_KEY);
    kun.readAhead(100);
    // The owner choice comes from GLO_FILTEREGNE, the value the range window shows, and not from
    // FILTER_EGNE, which the pick by assignment reads.
    const bool own = PICK.GLO_FILTEREGNE.clip() == "Egne";
    const long me = person(), from = PICK.FraKunde, to = PICK.TilKunde;
    bool failed = false;
    rv::report::RecordFeed feed;
    feed.read = [&] { return failed ? 33 : kun.next(); };
    feed.accept = [&] {
        const long nr = KUN.KUNDENUMMER;
        // The customer range is tested here, record by record, and not in the table's filter. Both
        // ends are included: from 100 to 200 takes 100 and 200 but not 201, and a from above to
        // takes none.
        if (nr == 99999 || KUN.KUNKATEGORI.clip() != "A" || nr < from || nr > to) return false;
        if (own && static_cast<long>(KUN.KUNANSVAR) != me) return false;
        Hjpimpkun.clearRecord();
        HJP4.KUNDENR = KUN.KUNDENUMMER;
        return Hjpimpkun.get(Hjpimpkun_Fields::Key_Nr) != 0;
    };
    feed.readError = [](int) { rvint::STANDARDWARNING(35, "KUNKART"); };
    feed.print = [&] {
        // The customer's KUNANSVAR is handed over separately because it is no part of the key: it
        // is filled in after the lookup has missed, just before the add.
        failed = !addPick(Hjpimpkun.table(), Hjpimpkun_Fields::Key_Nr, [] { HJP4.KUNDENR = KUN.KUNDENUMMER; },
                          [] { HJP4.ANSVARLIG = KUN.KUNANSVAR; });
    };
    rv::report::run(feed, processOptions("Plukker....", 5000));
    kun.setFilter({});
}

void FRATILOPPWIN() {
    rv::ui::Window w("Velg fra-til");
    // The entries edit the PICK values directly, and nothing is reset here, so the range last used
    // shows again at the next opening.
    w.prompt(" Velg fra-til " + rv::shownTerm(GLO.Beoppdrag));
    w.entry(PICK.FraOppdrag, "@N_10.0");
    w.entry(PICK.TilOppdrag, "@N_10.0");
    rv::ui::Button& ok = w.button("OK").isDefault();
    for (const Event& e : w.events())
        if (e.accepted(ok)) break;
}

void FRATILKUNWIN() {
    rv::ui::Window w("Velg fra-til");
    // Unlike the range by assignment, this one starts at the full span on every opening, whatever
    // was entered before.
    PICK.FraKunde = 1;
    PICK.TilKunde = 999999;
    w.prompt(" Velg fra-til " + rv::shownTerm(GLO.Bekunde));
    rv::ui::Container& range = w.group("").sideBySide();
    range.entry(PICK.FraKunde, "@N_6.0");
    range.prompt("-");
    range.entry(PICK.TilKunde, "@N_6.0");
    w.field("Ansvarlig :", PICK.GLO_FILTEREGNE, "@s4").setReadOnly();
    rv::ui::Button& ok = w.button("OK").isDefault();
    rv::ui::Button& cancel = w.button("Avbryt");
    // Only OK goes on: Avbryt and the close box leave the pick list as it was.
    PICK.Avbrutt = 1;
    for (const Event& e : w.events()) {
        if (e.accepted(ok)) {
            rvint::TableUse use{Hjpimpkun};
            // When the table cannot be opened, the empty is not tried and the opening's error code
            // is told instead. Either failure closes the window with Avbrutt still 1, the same
            // outcome as Avbryt; it turns 0 only once the list is empty.
            const int rc = use.ok() ? Hjpimpkun.table().empty() : rv::errorCode();
            if (rc != 0) {
                stop(rc);
                break;
            }
            PICK.Avbrutt = 0;
            break;
        }
        if (e.accepted(cancel)) break;
    }
}

namespace {

// Builds the one-field form that both pick lists use. Each caller keeps its form in a static, so
// it is built on the first call and reused afterwards.
rvforms::FormDecl pickForm(rv::storage::TableRef table, const char* name, const char* field, const char* prompt,
                           const char* picture, const char* key) {
    rvforms::FormDecl f(table, name, "Post blir lagt til", "Post blir endret");
    f.fields = {{field, prompt, picture}};
    f.keys = {{key, key}};
    f.okTip = "Legger oppdraget til fakturering";
    f.cancelTip = "Avbryter uten å legge oppdr.til fakturering";
    f.mdiChild = false;
    return f;
}

}  // namespace

void UBP_IMP() {
    static const rvforms::FormDecl d = pickForm(Imphjp, "UBP_IMP", "IMP:OPPDRAGNR", "Oppdragsnr.:", "@N_10.0B", "IMP:Oppdrag_Key");
    rvforms::runForm(d);
}

void UBP_IMPKUN() {
    static const rvforms::FormDecl d = pickForm(Hjpimpkun, "UBP_IMPKUN", "HJP4:KUNDENR", "Kunde :", "@N_6.0", "HJP4:Key_Nr");
    rvforms::runForm(d);
}

void MERKETTEKSTWIN() {
    rv::ui::Window w("Merket");
    w.prompt("Skriv inn teksten som skal stå i Merket-feltet på alle fakturaene:");
    // Typing goes straight into the pick value, cut at 45 characters by the picture and the field
    // alike.
    w.entry(PICK.MERKETTEKST, "@s45");
    rv::ui::Button& ok = w.button("OK").isDefault();
    for (const Event& e : w.events())
        if (e.accepted(ok)) break;
}

void VELGTYPEWIN() {
    rvint::TableUse use{OPDHGRP};
    if (!use.ok()) return;
    rv::ui::Window w("Velg type");
    rv::String<12> chosen;
    rv::ui::DropList& groups = w.dropList(chosen);
    groups.setMessage("Hovedgruppe tekst");
    Table& t = OPDHGRP.table();
    t.set(OPDHGRP_Fields::HGRPNR_KEY);
    int rc;
    std::string last;
    while ((rc = t.next()) == 0) {
        // The group's number as text is the row's value behind the group name; the choice is
        // parsed back from that same text below.
        last = Dec(HGR.HGRPNR).toString();
        groups.row({HGR.HGRPTEKST.clip()}, last);
    }
    // The loop stops on any code but 0, and only this one means the groups were read to the end.
    // Any other is a read error: a warning is given and the window does not go on with a partial
    // list.
    if (rc != rv::err::RecordNotAvailable) {
        rvint::STANDARDWARNING(35, "OPDHGRP");
        return;
    }
    chosen = last;  // the group read last shows at opening
    rv::ui::Button& ok = w.button("OK").isDefault();
    for (const Event& e : w.events()) {
        if (e.accepted(groups)) {
            // A text that is no number leaves the main group chosen earlier in place.
            if (auto n = Dec::parse(chosen.clip())) PICK.ValgOType = *n;
        } else if (e.accepted(ok)) {
            break;
        }
    }
}

}  // namespace rvfakt
