// The assignment form's toolbar to the assignment's neighbours: its methodology and tasks, its time
// lines (time_button.cpp), its economy transactions, access list, contracts, journal, a new mail to
// its customer, its Internet access, the budget fetched from its tasks and its open postings in the
// accounting system. Each is reached by name with the assignment as the form holds it.

#include <string>

#include "core/assignments/assignment_form.h"
#include "core/assignments/neighbours.h"
#include "core/frame/session.h"
#include "data/forms/form.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/event.h"
#include "runtime/ui/window.h"

namespace rvassignments {

using namespace rvdb;
using rv::Dec;

// The pointers kept here are what toolbarEvent compares an event's control with, so a new button
// needs a member, a line here and a branch there. declareTimeButton is called between tasks and
// economy to keep the time button's place in the order of creation.
void AssignmentForm::declareToolbar(rv::ui::Container& strip) {
    auto icon = [&](const char* file, const std::string& tip) { return neighbourButton(strip, file, tip); };
    methodsButton = icon("~metodikk.ico", "Tilknyttede metodikker");
    tasksButton = icon("~oppgave.ico", kTasksTip);
    declareTimeButton(strip);
    economyButton = icon("~okonomi.ico", "Økonomitransaksjoner");
    accessButton = icon("~tilgang.ico", "Begrensning av tilgang til utvalgte personer");
    contractsButton = icon("~kontrakt.ico", "Kontrakter");
    journalButton = icon("~journal.ico", "Journal");
    mailButton = icon("~epost.ico", "Ny e-post");
    internetButton = icon("~internett.ico", "Tilgang fra Internett");
    budgetButton = icon("~budsjett.ico", "Hent budsjett fra oppgaver");
    postingsButton = icon("~poster.ico", "Åpne poster");
}

// Sets which buttons can be used, from whether the assignment is still being inserted and from the
// settings in OPL.
void AssignmentForm::toolbarOpened(bool inserting) {
    timeButton->enable(!inserting);
    contractsButton->enable(!inserting);
    // Reads as: not inserting, and either the logged-on GLO.LogAns equals OPPANSVAR or
    // ENDRE_ANSV_OPP is not "1". With OPPANSVAR 7, LogAns 9 and the setting "1" the button is
    // disabled; with any other setting it is enabled.
    accessButton->enable(!inserting && !(OPP.OPPANSVAR != GLO.LogAns && OPL.ENDRE_ANSV_OPP == "1"));
    mailButton->hide(inserting);
    budgetButton->hide(OPL.BRUK_BUDSJETT.blank());
    postingsButton->hide(!(OPL.REGNSYST.clip() == "EasyRegn"));
}

void AssignmentForm::rereadStep() {
    for (const auto& reread : rereads) reread();
}

// Returns false for other event kinds, for events without a control and for controls it does not
// know, so the caller can go on looking for a handler. Four buttons finish in their own branches;
// the rest only fill in target and share the call at the end.
bool AssignmentForm::toolbarEvent(const rv::ui::Event& e) {
    const rv::ui::Control* c = e.control();
    if (e.kind() != rv::ui::EventKind::Accepted || !c) return false;
    // Local copies taken before the re-read step. The lambdas below capture them by value, so a
    // neighbour on its own thread does not depend on this function's variables still existing.
    const Dec n = AktivtOppNr;
    const long k = AktivtKunNr;
    Neighbour target{nullptr, Runs::Here, {}};
    if (c == timeButton) {
        rereadStep();
        openTimeLines();
        return true;
    } else if (c == mailButton) {
        // The arguments are taken from KUN and OPP as they stand at the click, because here the
        // re-read follows the call instead of preceding it.
        mailCustomer({Dec(KUN.OBJ_ID), static_cast<long>(OPP.OPPDRKND), Dec(OPP.OPPDRAGNR),
                      static_cast<long>(n.toInt()), KUN.KUNDENAVN.clip(), KUN.KUNDLEM.clip()});
        rereadStep();
        return true;
    } else if (c == budgetButton) {
        rereadStep();
        fetchBudget();
        return true;
    } else if (c == postingsButton) {
        rereadStep();
        openPostings();
        return true;
    } else if (c == methodsButton) {
        // The mark is set after handOverNewChild, so it stands whatever that call writes to the
        // hand-over.
        target = {"METODIKKWIN", Runs::OwnThread, [n, k] {
                      handOverNewChild(n, k);
                      rvframe::TASKHANDOVER.methodologyMark = "S";
                  }};
    } else if (c == tasksButton) {
        target = {"TBLTASK", Runs::OwnThread, [n, k] {
                      handOverNewChild(n, k);
                      rvframe::TASKHANDOVER.taskOrigin = "E";
                  }};
    } else if (c == economyButton || c == accessButton || c == internetButton) {
        target = {c == economyButton ? "TBL_OKO_OPPDRAG" : c == accessButton ? "TBL_OPDTILG" : "WPU_WIN", Runs::Here,
                  [n] { GLO.TMP_ID = n; }};
    } else if (c == contractsButton || c == journalButton) {
        // These two expect AktivtKunNr in TMP_ID and the assignment in TMP_ID_1, while the branch
        // above puts the assignment in TMP_ID.
        target = {c == contractsButton ? "BROWSEITKON" : "TBLJOURNAL", Runs::OwnThread, [n, k] {
                      GLO.TMP_ID = k;
                      GLO.TMP_ID_1 = n;
                  }};
    } else {
        return false;
    }
    rereadStep();
    reach(target);
    fw->restoreRequest();
    fw->refresh();
    return true;
}

// The budget chosen from the assignment's tasks goes into the budget the answer names.
void AssignmentForm::fetchBudget() {
    // TMP_ID carries the assignment number in and the chosen amount out, so the neighbour must
    // leave zero there when nothing is chosen.
    const Dec n = AktivtOppNr;
    reach({"HENT_BUDSJETT", Runs::Here, [n] { GLO.TMP_ID = n; }});
    fw->restoreRequest();
    if (Dec(GLO.TMP_ID) != Dec(0)) {
        // An answer of 50000 with "B2" sets OPPRAM2 and leaves OPPRAM1 alone; a TMP_S2 other than
        // "B1" or "B2" changes neither.
        if (GLO.TMP_S2 == "B1") OPP.OPPRAM1 = Dec(GLO.TMP_ID);
        else if (GLO.TMP_S2 == "B2") OPP.OPPRAM2 = Dec(GLO.TMP_ID);
    }
    // Both globals are shared with other calls, so the answer is cleared before anything else can
    // read it.
    GLO.TMP_S2 = "";
    GLO.TMP_ID = 0;
    fw->refresh();
}

// The open postings of the customer in EasyRegn, read from the file beside the firm's export file
// (or, with one series per employee, beside the export file of the customer's responsible).
void AssignmentForm::openPostings() {
    std::string exportFile;
    long group = 0, firm = 0;
    if (!(OPL.ANSATTSERIE == "1")) {
        if (OPL.EKSPORTFIL.blank()) {
            rv::ui::message("Navn på eksportfil er ikke satt i systemopplysningene", "MELDING", rv::ui::Icon::Exclamation);
            return;
        }
        exportFile = OPL.EKSPORTFIL.clip();
        group = OPL.GRUPNREASY;
        firm = OPL.FIRMANREASY;
    } else {
        ANSKART.table().clearRecord();
        ANS.ANSATTNR = KUN.KUNANSVAR;
        // A failed read clears the record again, which leaves ANSEXPFIL blank, so the check below
        // stops the call instead of using another employee's file.
        if (ANSKART.table().get(ANSKART_Fields::ANSATT_KEY) != 0) ANSKART.table().clearRecord();
        if (ANS.ANSEXPFIL.blank()) {
            rv::ui::message("Navn på eksportfil er ikke satt for " + ANS.ANSATTNAVN.clip(), "MELDING", rv::ui::Icon::Exclamation);
            return;
        }
        exportFile = ANS.ANSEXPFIL.clip();
        group = ANS.ANSEAGRP;
        firm = ANS.ANSEAFIRM;
    }
    const std::string file = rvint::openPostingsFile(exportFile, group, firm);
    // The values are copied out of the record buffers first; the lambda then captures the copies
    // and fills the globals when reach runs it.
    const long customer = KUN.KUNDENUMMER;
    const Dec number = Dec(OPP.OPPDRAGNR);
    const std::string title = KUN.KUNDESORT.clip() + " - " + OPP.OPPDRAGTXT.clip();
    const long noTrailingZero = OPL.IKKE_NULL_KNR_EASY == "1" ? 1 : 0;
    const long easyFirm = OPL.FIRMANREASY;
    reach({"OPPPMPBROWSE", Runs::Here, [=] {
               GLO.TMP_ID = customer;
               GLO.TMP_ID_3 = number;
               GLO.TMP_S40 = title;
               GLO.TMP_ID_1 = noTrailingZero;
               GLO.TMP_ID_2 = easyFirm;
               GLO.BinFil1Navn = file;
           }});
    fw->restoreRequest();
    fw->refresh();
}

}  // namespace rvassignments
