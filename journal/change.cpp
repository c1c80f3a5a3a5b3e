// The entry form: one journal entry changed (with its inquiry) or deleted (with its inquiry and
// its file links), each in one transaction.

#include <string>
#include <tuple>

#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "data/integrity/tableuse.h"
#include "journal/journal.h"
#include "journal/lists.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/picture.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvjournal {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

// Writes the entry through updateRecord and the inquiry in its callback, so both are stored or
// neither is. Returns 0 when saved, 1 when the inquiry failed, 2 when another station had changed
// it; other codes come straight from updateRecord. fromForm is passed on and also picks the
// message for a changed inquiry.
int updateEntry(int fromForm, bool withInquiry) {
    rvint::TableUse use{Journal, Jouinc};
    // Kept outside the callback, which can answer only true or false, so that the reason for a
    // refusal is still known afterwards.
    int inquiryRc = 0;
    const int rc = rvint::updateRecord("Journal", fromForm, [&] {
        if (!withInquiry) return true;
        inquiryRc = Jouinc.table().put();
        // Stands after the write, so a failure here has a written inquiry to roll back.
        if (inquiryRc == 0) inquiryRc = rv::faultAt("journal.inquiry.put");
        return inquiryRc == 0;
    });
    if (rc == rvint::kRefusedInside) {
        // Rolled back: the entry as it was read, the inquiry as the other station left it.
        Journal.table().reread();
        Jouinc.table().reread();
        // A changed record is a conflict the user can resolve on the values just read again; other
        // errors are reported as a failed write.
        if (inquiryRc != rv::err::RecordChanged) {
            rvint::STANDARDWARNING(15, "Jouinc");
            return 1;
        }
        if (fromForm) rvint::STANDARDWARNING(38);
        else rvint::STANDARDWARNING(15, "Record Changed by Another Station");
        return 2;
    }
    // The entry was re-read by the routine; the inquiry written in the rolled-back transaction is
    // read again as stored.
    if (rc != 0 && withInquiry) Jouinc.table().reread();
    return rc;
}

namespace {

// The inquiry has the same id as its entry. Record and text are emptied first, so an entry without
// an inquiry does not carry over what was read for the one before.
bool readInquiry() {
    rvint::TableUse use{Jouinc};
    Jouinc.table().clearRecord();
    Jouinc_Record::ReTXT = "";
    JIC.ID = JOU.ID;
    return Jouinc.table().get(Jouinc_Fields::ID_Key) == 0;
}

}  // namespace

// Takes the inquiry along only when the one in memory belongs to this entry. The zero test
// matters: two cleared records would both hold id 0 and compare equal.
int RIUPDATE_JOURNAL(int fromForm) {
    const rv::Dec id(JOU.ID);
    return updateEntry(fromForm, !id.isZero() && rv::Dec(JIC.ID) == id);
}

int RIDELETE_JOURNAL() { return rvint::deleteRecord("Journal", "JOU:JOU_ID_Key"); }

namespace {

// State of one run of UPDJOURNAL. The control pointers are null until declare() has run, and
// opened(), event() and check() depend on them.
struct EntryForm {
    // Set in started() for requests 2 and 6 only. It decides whether the inquiry is shown, checked
    // and written, so a delete shows the entry alone.
    bool hasInquiry = false;
    rv::Byte closing{};
    long previousMain = 0;
    std::string context, fromLine, receivedBy, medium, closedLine, response;
    Container* entryGroup = nullptr;
    Container* inquiry = nullptr;
    Field* subject = nullptr;
    Field* note = nullptr;
    Check* privat = nullptr;
    Check* close = nullptr;
    DropList* categories = nullptr;
    DropList* mainGroups = nullptr;
    DropList* subGroups = nullptr;
    FormWindow* fw = nullptr;

    // Only the person who registered an entry may delete it or edit its subject, note and private
    // mark; the category stays open to others.
    bool registrant() const { return JOU.REGAV == GLO.LogAns; }

    // False stops the form before it opens, after the user has been told why. New entries are
    // refused here because newEntry makes them.
    bool started(int request) {
        if (request == 1) {
            rvint::STANDARDWARNING(19);
            return false;
        }
        if (request == 2 || request == 6) hasInquiry = readInquiry();
        if (request == 3 && !registrant()) {
            message("Denne er registrert av en annen person. Kan ikke slettes", "MELDING", Icon::Information);
            return false;
        }
        // The user edits this copy; the record gets the text back in check(), so a refused save
        // leaves it untouched.
        response = Jouinc_Record::ReTXT;
        previousMain = JIC.JIH_NR;
        context = journalContext({rv::Dec(JOU.OBJ_ID), JOU.KUNDENR, rv::Dec(JOU.OPPDRAGNR), rv::Dec(JOU.DOKNR)});
        // The registration line is left out when the employee's name is not found.
        if (const std::string by = employeeName(JOU.REGAV); !by.empty())
            context += "Reg. av: " + by + " " + rv::format(rv::Dec(JOU.REGDATO), "@d6.") + " " +
                       rv::format(rv::Dec(JOU.REGTID), "@t1") + "\r\n";
        return true;
    }

    void declare(FormWindow& form) {
        fw = &form;
        Window& w = form.window();
        Container& row = w.group("").sideBySide();
        entryGroup = &row.group("");
        // Date and time are shown as plain text, so they cannot be changed here.
        const std::string when = rv::format(rv::Dec(JOU.DATO), "@d6.b") + "  " + rv::format(rv::Dec(JOU.TID), "@t1b");
        entryGroup->prompt(when);
        entryGroup->prompt("Gjelder:");
        entryGroup->textBox(context).setReadOnly();
        entryGroup->prompt("Emne:");
        subject = &form.entry(*entryGroup, "JOU:EMNE", "@s50");
        note = &form.entry(*entryGroup, "JOU:Notat", "");
        entryGroup->prompt("Kategori:");
        categories = &entryGroup->dropList(JOU.JKA_ID);
        privat = &entryGroup->check("&Privat", JOU.PRIVAT).values("1", " ");
        form.own(*privat);
        if (!registrant()) {
            subject->setReadOnly();
            note->setReadOnly();
            privat->disable();
        }

        inquiry = &row.group("Henvendelse");
        Option& type = inquiry->option("Type:", JIC.CALLTYPE);
        type.choice("Prospekt", "30");
        type.choice("Service", "40");
        type.choice("Ønske/forslag", "20");
        type.choice("Feil/reklamasjon", "10");
        fromLine = objectName(rv::Dec(JIC.FROMOBJ_ID));
        // The free text follows a found object name: "A" and "B" give "A, B". Without a name the
        // line stays empty.
        if (!fromLine.empty() && !JIC.FROMTXT.clip().empty()) fromLine += ", " + JIC.FROMTXT.clip();
        inquiry->prompt("Fra:");
        inquiry->entry(fromLine, "@s80").setReadOnly();
        receivedBy = employeeName(JIC.RECEIVEDBY);
        inquiry->prompt("Av:");
        inquiry->entry(receivedBy, "@s40").setReadOnly();
        medium = mediumName(JIC.ENTRYMEDIUM);
        inquiry->prompt("Via:");
        inquiry->entry(medium, "@s40").setReadOnly();
        std::tie(mainGroups, subGroups) = declareInquiryDetails(*inquiry, response);
        // Bound to a flag of the form and not to the record; check() turns it into the closing
        // stamps once the user has confirmed.
        close = &inquiry->check("Avslutt", closing);
        // A non-zero CLOSEDBY means the inquiry is closed already: the line telling by whom and
        // when takes the place of the check box.
        const bool closed = JIC.CLOSEDBY != 0;
        if (closed) {
            closedLine = "Avsluttet av " + employeeName(JIC.CLOSEDBY) + " " + rv::format(rv::Dec(JIC.CLOSEDDATE), "@d6.b") +
                         " " + rv::format(rv::Dec(JIC.CLOSEDTIME), "@t1b");
            close->hide();
        }
        inquiry->prompt(closedLine);
        inquiry->hide(!hasInquiry);
        w.setSize(hasInquiry ? 525 : 255, 236);
        // hasInquiry is tested too, because a delete does not read the inquiry and a CLOSEDBY left
        // in JIC from another entry must not lock this one.
        if (hasInquiry && closed) {
            inquiry->disable();
            entryGroup->disable();
        }
    }

    void opened(FormWindow& form) {
        // A drop list that cannot be filled closes the form. The subgroups are read for the main
        // group the inquiry already has.
        if (!fillCategories(*categories, JouKat_Fields::JKA_ID_Key) || !fillMain(*mainGroups) ||
            !fillSub(*subGroups, JIC.JIH_NR))
            return form.close();
        form.refresh(true);
    }

    void event(FormWindow& form, const Event& e) {
        // Accepting the same main group again must not reset the subgroup, hence the comparison
        // with the last one.
        if (!e.accepted(*mainGroups) || JIC.JIH_NR == previousMain) return;
        previousMain = JIC.JIH_NR;
        // The old subgroup belongs to the former main group, so it is cleared before the new list
        // is filled.
        JIC.JIU_NR = 0;
        fillSub(*subGroups, JIC.JIH_NR);
        form.refresh(true);
    }

    // Subject, then the closing question; then the inquiry takes its working values.
    std::string check() {
        // Clipped first, so a subject of blanks counts as empty.
        if (JOU.EMNE.clip().empty()) {
            message(" Emne er ikke angitt", "MELDING", Icon::Information);
            fw->focus(*subject);
            // Any text returned holds the save back; the user has already seen the message, so the
            // word itself is just a marker.
            return "refused";
        }
        // Asked only when closing is marked, with No as the default, so a hasty Enter does not
        // close the inquiry.
        if (closing && message("Henvendelse er markert for avslutning.|Vil du fortsette?", "MELDING", Icon::Exclamation,
                               button::Yes | button::No, button::No) != button::Yes) {
            fw->focus(*close);
            return "refused";
        }
        // Runs after the last question, so answering No leaves the inquiry record without stamps.
        if (hasInquiry) {
            Jouinc_Record::ReTXT = rv::firstCharacters(response, 3000);
            if (closing) {
                JIC.CLOSEDBY = GLO.LogAns;
                JIC.CLOSEDDATE = rv::today();
                JIC.CLOSEDTIME = rv::clockNow();
            }
        }
        return {};
    }

    int update() {
        const int rc = updateEntry(1, hasInquiry);
        // After a conflict the record holds the other station's text. Without this copy the form
        // would keep the old text, and the next save would write it over theirs.
        if (rc == 2) response = Jouinc_Record::ReTXT;
        return rc;
    }
};

}  // namespace

void UPDJOURNAL() {
    // The hooks below refer to this object, so it has to live until runForm returns.
    EntryForm state;
    FormDecl f(Journal, "UPDJOURNAL", "Ny journalføring", "Endre journalføring");
    f.mdiChild = false;
    f.ditto = DittoScope::Thread;
    f.alsoOpens = {DOK_Oppslag, JIHGRP, JIUGRP, JouKat, Jouinc, Kun_oppslag, Objekt_Vis, Oppdrag_Vis, Tansatt};
    f.started = [&](int request) { return state.started(request); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&] { return state.check(); };
    // The inquiry is written with every saved change (its working values and stamps).
    f.alsoChanged = [&] { return state.hasInquiry; };
    f.update = [&] { return state.update(); };
    // A delete goes through the integrity routine and not through updateEntry.
    f.remove = [] { return RIDELETE_JOURNAL(); };
    rvint::TableUse use{Journal, Jouinc};
    runForm(f);
}

}  // namespace rvjournal
