// The assignment list's buttons on the selected assignment. Each reads the selected assignment
// again first (with its customer, responsible and main group), and those that show or change the
// assignment's own data ask the assignment's access test.

#include "core/assignments/list_actions.h"

#include <string>

#include "core/assignments/assignments.h"
#include "core/assignments/neighbours.h"
#include "core/frame/session.h"
#include "core/lookups/ini_keys.h"
#include "data/forms/fieldvalue.h"
#include "data/integrity/access.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/control.h"
#include "runtime/ui/event.h"
#include "runtime/ui/threads.h"

namespace rvassignments {

using namespace rvdb;
using rv::Dec;
using rv::ui::Icon;

namespace {

constexpr int kCopyWindow = 1101;  // to the list itself: the copy's window once the copy is shown

// The selected assignment as stored now, with the records its row shows; false on an empty list
// or when it is gone.
bool rereadRow() {
    // Number 0 is taken for an empty list and ends here, before any table is read.
    if (OPP.OPPDRAGNR == 0) return false;
    if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) return false;
    KUN.KUNDENUMMER = OPP.OPPDRKND;
    // A customer, responsible or main group that can't be read leaves a cleared record, not the
    // one of the row read before. The row itself still counts as read.
    if (KUNKART.table().get(KUNKART_Fields::KUNDENR_KEY) != 0) KUNKART.table().clearRecord();
    ANS.ANSATTNR = OPP.OPPANSVAR;
    if (ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) != 0) ANSKART.table().clearRecord();
    HGR.HGRPNR = OPP.OPPHGRPNR;
    if (OPDHGRP.table().get(OPDHGRP_Fields::HGRPNR_KEY) != 0) OPDHGRP.table().clearRecord();
    return true;
}

// Read again and open to the user (told when not).
bool openRow() {
    // Reads first, so that the access test gets the responsible as stored now, not as the list
    // last showed it.
    return rereadRow() && rvint::openOrTell(rvint::AccessOwner::Assignment, Dec(OPP.OPPDRAGNR), OPP.OPPANSVAR);
}

// This and customer() read the shared OPP buffer at the moment of the call. Keep their values in
// locals before opening anything that may read another record into it.
Dec assignment() { return Dec(OPP.OPPDRAGNR); }
long customer() { return OPP.OPPDRKND; }

}  // namespace

void ListActions::declare(rv::ui::Container& where) {
    rv::ui::Container& left = where.group("").sideBySide();
    copy = &left.button("&Kopier").setTip("Kopier " + rv::shownTerm(GLO.Beoppdrag));
    done = &left.button("&Utført");
    print = &left.button("Sk&riv ut").setTip("Utskrift av informasjon, med eller uten dokumenter.");
    rv::ui::Container& icons = where.group("").sideBySide();
    auto icon = [&](const char* file, const std::string& tip) { return neighbourButton(icons, file, tip); };
    mail = icon("~epost.ico", "Ny e-post");
    journal = icon("~journal.ico", "Journal");
    methods = icon("~metodikk.ico", "Tilknyttede metodikker");
    tasks = icon("~oppgave.ico", kTasksTip);
    folder = icon("~filmappe.ico", "Filmappe");
    merge = icon("~utvalg.ico", "Utvalg til flettefil m.m.");
    overview = icon("~rapport.ico", "Oversikt");
    collection = icon("~dokumentsamling.ico", rvlookup::keyValue(rvlookup::syskey::DOK_BeDokSam));
    budget = icon("~budsjett.ico", "Budsjett");
    contracts = icon("~kontrakt.ico", "Kontrakter");
}

// `rows` plays no part; only the tab decides. A call before declare() does nothing, as the button
// is still null.
void ListActions::shown(int) {
    if (done) done->hide(tab != deadlinesTab);
}

bool ListActions::event(const rv::ui::Event& e) {
    // Cleared at each event, so that a position asked for by an earlier one isn't used again.
    locateSaved = false;
    // Second half of a copy: copyAssignment() posted this event after saving, and the page with
    // the copy has been asked for meanwhile.
    if (e.is(rv::ui::EventKind::User) && e.number() == kCopyWindow) {
        const Dec made = copyMade, source = copySource;
        reach({"KOPIEROPPWIN", Runs::Here, [made, source] {
                   GLO.TMP_GUID = made;
                   GLO.TMP_ID = source;
               }});
        // The window just closed may have left another record in the buffer, so the copy is read
        // again by its number. If that fails the page is still read again, only without a
        // position.
        OPP.OPPDRAGNR = made;
        locateSaved = OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) == 0;
        return true;
    }
    if (!e.is(rv::ui::EventKind::Accepted) || !e.control()) return false;
    const rv::ui::Control* c = e.control();
    if (c == copy) return copyAssignment();
    if (c == done) return markDone();
    if (c == print) {
        // The card report also opens without a row and then gets 0 as its number. A row the user
        // may not open ends the button.
        const bool row = rereadRow();
        if (row && !rvint::openOrTell(rvint::AccessOwner::Assignment, assignment(), OPP.OPPANSVAR)) return false;
        const Dec n = row ? assignment() : Dec(0);
        reach({"OPPDRAGKORT_RAPP", Runs::Here, [n] {
                   GLO.TMP_ID = n;
                   GLO.OpenFileName = "TMPHJP2" + rvframe::LOGANS.clip();
               }});
        return false;
    }
    if (c == overview) {
        // The result isn't tested: this report goes by the list's filters, so an empty list may be
        // reported too.
        rereadRow();
        const std::string status = *statusFilter == "X" ? "A" : *statusFilter;
        const std::string filter = *responsibleFilter;
        // "E" gives the logged-in user's own number, "F" the one chosen, anything else 0. With "F"
        // and 42 chosen the report gets 42; with "A" it gets 0.
        const long person = filter == "E" ? static_cast<long>(GLO.LogAns) : filter == "F" ? *chosenResponsible : 0;
        reach({"OPP_RAPWIN", Runs::Here, [status, person] {
                   GLO.TMP_S2 = status;
                   GLO.TMP_ID = person;
               }});
        return false;
    }
    const bool needsRow = c == mail || c == journal || c == contracts || c == methods || c == tasks || c == folder ||
                          c == merge || c == collection || c == budget;
    // From here on each button needs a row the user may open. An event of a control not named
    // above also ends here, without a new read of the page.
    if (!needsRow || !openRow()) return false;
    // Copied now and captured by value below: a window on its own thread sets its values once more
    // as it starts, when the buffer may already hold another row.
    const Dec n = assignment();
    const long k = customer();
    if (c == mail) {
        mailCustomer({Dec(KUN.OBJ_ID), k, n, 0, KUN.KUNDENAVN.clip(), KUN.KUNDLEM.clip()});
        // Brings the selected row and its records back into the buffers, whatever the hand-off
        // left there.
        rereadRow();
    } else if (c == journal || c == contracts) {
        reach({c == journal ? "TBLJOURNAL" : "BROWSEITKON", Runs::OwnThread, [k, n] {
                   GLO.TMP_ID = k;
                   GLO.TMP_ID_1 = n;
               }});
    } else if (c == methods) {
        reach({"METODIKKWIN", Runs::OwnThread, [k, n] {
                   handOverNewChild(n, k);
                   // Must follow handOverNewChild(), which empties the whole group first; set
                   // before it, the mark would be lost. The same holds for taskOrigin below.
                   rvframe::TASKHANDOVER.methodologyMark = "S";
               }});
    } else if (c == tasks) {
        reach({"TBLTASK", Runs::OwnThread, [k, n] {
                   handOverNewChild(n, k);
                   rvframe::TASKHANDOVER.taskOrigin = "E";
               }});
    } else if (c == folder) {
        openFilesFolder(n);
    } else if (c == merge) {
        reach({"H_UTVALG_OPPDRAGW", Runs::OwnThread, [n] { rvframe::GLO_Oppdrag = n; }});
    } else if (c == collection) {
        reach({"DDOWIN", Runs::OwnThread, [n] { GLO.TMP_ID = n; }});
    } else if (c == budget) {
        reach({"TBLBUDLIN", Runs::Here, [n] {
                   // Here TMP_ID is 0 and only TMP_ID_1 carries the assignment, while the journal
                   // and the contracts get the customer in TMP_ID.
                   GLO.TMP_ID = 0;
                   GLO.TMP_ID_1 = n;
               }});
    }
    return false;
}

// Copies through the ordinary assignment form: TMP_S20 and TMP_GUID are set before it opens, and
// the copy's number comes back in TMP_GUID.
bool ListActions::copyAssignment() {
    GLO.TMP_S20 = "Kopier oppdrag";
    GLO.TMP_GUID = 0;
    if (!openRow()) {
        // The form won't be opened, so its request is withdrawn and can't reach a later opening.
        GLO.TMP_S20 = "";
        return false;
    }
    // Kept before the form runs, since the form leaves the copy in the same OPP buffer.
    const Dec source = assignment();
    GlobalRequest = 1;
    UPDOPPDRAG();
    const bool completed = GlobalResponse == 1;
    // Taken and zeroed at once, as TMP_GUID is a shared scratch value. Both a completed form and a
    // number other than 0 are needed before anything counts as a copy.
    const Dec made = Dec(GLO.TMP_GUID);
    GLO.TMP_GUID = 0;
    if (completed && made != Dec(0)) {
        copyMade = made;
        copySource = source;
        locateSaved = true;  // the buffer holds the saved copy
        // Posted, not opened directly: this event must first return true, so that the list is read
        // again and shows the copy behind its window.
        rv::ui::postEvent(rv::ui::thisThread(), kCopyWindow);
    }
    // True after a cancelled form as well, since the form may have changed the buffer.
    return true;
}

// The deadline marked done on the assignment as re-read: a change by another station since then,
// or a failed write, is told (message 15) and nothing changes.
bool ListActions::markDone() {
    if (OPP.OPPDRAGNR == 0) {
        rv::ui::message(rv::shownTerm(GLO.Beoppdrag) + " er ikke angitt", "Melding", Icon::Information);
        return false;
    }
    // The row can't be read any more: the list is read again, without a message.
    if (!rereadRow()) return true;
    if (GLO.ReadOnly == 1) {
        rvint::READONLYMESSAGE();
        return false;
    }
    if (!rvint::openOrTell(rvint::AccessOwner::Assignment, assignment(), OPP.OPPANSVAR)) return false;
    // The image is taken before the question, which may stay open for long. After the answer the
    // record is read once more and compared with it, so a change made meanwhile isn't overwritten.
    const rvforms::RecordImage seen = rvforms::RecordImage::of(OPPDRAG.table());
    if (rv::ui::message("Skal " + rv::shownTerm(GLO.Beoppdrag) + " merkes som utført?", "Advarsel", Icon::Exclamation,
                        rv::ui::button::Yes | rv::ui::button::No, rv::ui::button::No) != rv::ui::button::Yes)
        return false;
    if (OPPDRAG.table().get(OPPDRAG_Fields::OPPDRAG_KEY) != 0) {
        rv::ui::message("Feilnummer : " + std::to_string(rv::errorCode()), "");
        return true;
    }
    if (!seen.sameAs(OPPDRAG.table())) {
        rv::setError(rv::err::RecordChanged, "OPPDRAG");
        rvint::STANDARDWARNING(15, "OPPDRAG");
        return true;
    }
    OPP.OPPUTF = GLO.LogAns;
    OPP.OPPUTFD = rv::today();
    // The deadline must be moved before it is zeroed; in the other order the old value would be
    // lost.
    OPP.OPPFRIST_OLD = OPP.OPPFRIST;
    OPP.OPPFRIST = 0;
    if (OPPDRAG.table().put() != 0) {
        rvint::STANDARDWARNING(15, "OPPDRAG");
        return true;
    }
    rv::ui::message(rv::shownTerm(GLO.Beoppdrag) + " markert som \"FRIST UTFØRT\" ! ", "M E R K !", Icon::Information);
    return true;
}

}  // namespace rvassignments
