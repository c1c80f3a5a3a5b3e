// UPD_INNGDOK: the form of one incoming document (DOKFIL with the code "I"): its sender, received
// date, assignment, responsible, archive code, deadline, the active mark, a document number of the
// assignment's series, and a file taken into the archive.
//
// A save writes in this order: the outside file is copied into the archive first, a new file of the
// archive (a failure is told with the form open, nothing written); then one short transaction draws
// the document number (when asked for), adds or writes the record, registers the copy and commits,
// so that a number is never given twice nor burnt by a failed write, and the copy is the record's
// or gone: a failed add removes it again, and a process killed before the commit leaves it to the
// next start, which removes it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "core/documents/reading.h"
#include "core/lookups/document_numbers.h"
#include "core/lookups/filing.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/ri_routines.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/faults.h"
#include "runtime/base/paths.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

void inform(const std::string& text) { message(text, "Melding", Icon::Exclamation, button::Ok); }

struct IncomingForm {
    std::string active;     // AKTIVT_DOKUMENT: "J" checked
    std::string numbering;  // DOKNUM: "1" checked
    std::string program;    // HENT_PROGRAM
    std::string external;   // EKSTERN_FILNAVN
    std::optional<ArchiveFile> copy;  // the archive copy this save made, until the record registers it
    std::vector<std::string> programs;
    bool numbered = false;  // numbered when the form opened
    int32_t drawn = 0;      // the number the last write drew
    FormWindow* fw = nullptr;
    Field *date = nullptr, *sender = nullptr, *assignment = nullptr, *responsible = nullptr, *deadline = nullptr, *note = nullptr,
          *externalFile = nullptr;
    Control *notePrompt = nullptr, *numberPrompt = nullptr, *number = nullptr, *programPrompt = nullptr, *filePrompt = nullptr;
    Check *activeCheck = nullptr, *numberCheck = nullptr;
    DropList* programList = nullptr;
    Button *chooseSender = nullptr, *removeSender = nullptr, *chooseFile = nullptr;
    Container* fetch = nullptr;

    // A new incoming document, on the day the caller's list shows (today without one).
    static void prime() {
        DOK.DOKUMENT_KODE = "I";
        if (rv::Dec(DOK.DATO).isZero()) DOK.DATO = rv::today();
        DOK.REGAV = static_cast<long>(GLO.LogAns);
        DOK.REGDATO = rv::today();
    }

    // Deletes are not offered; the programs are read before the window opens.
    bool started(int request) {
        if (request == 3) {
            rvint::STANDARDWARNING(21);
            return false;
        }
        programs.clear();
        const bool read = walkAll(PROGFIL, PROGFIL_Fields::KeyProfil, [&] { programs.push_back(PRO.PROG.clip()); }, "PROGFIL");
        std::sort(programs.begin(), programs.end());
        return read;
    }

    void declare(FormWindow& f) {
        fw = &f;
        Window& w = f.window();
        Container& head = w.group("").sideBySide();
        head.prompt("Mottatt dato:");
        date = &f.entry(head, "DOK:DATO", "@d6.B");
        numberPrompt = &head.prompt("Dok.nr.:");
        number = &head.entry(DOK.DOKNR, "@n_8").setReadOnly();

        Container& from = w.group("").sideBySide();
        from.prompt("Avsender:");
        sender = &f.entry(from, "DOK:AVSENDER", "@s35");
        chooseSender = &from.button("...");
        chooseSender->setTip("Hent avsender fra navnekartotek/objekt");
        removeSender = &from.button("X");
        removeSender->setTip("Fjern avsender/objektinformasjon");

        Container& job = w.group("").sideBySide();
        job.prompt(rv::shownTerm(GLO.Beoppdrag) + ":");
        assignment = &f.entry(job, "DOK:OPPDRAG", "@n_11B");
        job.entry(KUN.KUNDENAVN, "@s40").setReadOnly();

        Container& who = w.group("").sideBySide();
        who.prompt("Ansvarlig Dokument:");
        responsible = &f.entry(who, "DOK:ANSATT", "@n_5B");

        Container& code = w.group("").sideBySide();
        code.prompt(rv::shownTerm(GLO.Bearkiv) + ":");
        f.entry(code, "DOK:KATEGORI", "@s3");

        w.prompt("Dokumentinfo.:");
        f.entry(w, "DOK:BESKRIVELSE", "@s100");

        Container& due = w.group("").sideBySide();
        due.prompt("Fristdato:");
        deadline = &f.entry(due, "DOK:FRISTDATO", "@d6.B");
        notePrompt = &due.prompt("Fristnotat:");
        note = &f.entry(due, "DOK:NOTAT", "@s35");

        Container& marks = w.group("").sideBySide();
        activeCheck = &marks.check("Aktivt dokument", active);
        activeCheck->values("J", "");
        f.own(*activeCheck);
        numberCheck = &marks.check("Nummerere dokument", numbering);
        numberCheck->values("1", "");
        f.own(*numberCheck);

        fetch = &w.group("Hent fil");
        Container& handler = fetch->group("").sideBySide();
        programPrompt = &handler.prompt("Program:");
        programList = &handler.dropList(program);
        for (const std::string& p : programs) programList->row(p);
        f.own(*programList);
        Container& file = fetch->group("").sideBySide();
        filePrompt = &file.prompt("Filnavn:");
        externalFile = &file.entry(external, "@s255");
        f.own(*externalFile);
        chooseFile = &file.button("...");
    }

    void opened(FormWindow& f) {
        const bool fresh = f.request() == 1;
        numbered = DOK.DOKNR != 0;
        numberPrompt->hide(!numbered);
        number->hide(!numbered);
        if (numbered) {
            numberCheck->hide();
            assignment->disable();
            if (Control* b = f.lookupButton("DOK:OPPDRAG")) b->disable();
        }
        removeSender->hide();
        if (fresh) active = rvlookup::keyValue(rvlookup::empkey::Aktiv_InnDok) == "1" ? "J" : "";
        else active = DOK.AKTIV_ANSATT != 0 ? "J" : "";
        // A notice refers to the document: its active mark stays as the notice left it.
        {
            const rv::Dec counter = DOK.TELLER;
            const bool notice = !fresh && readBy(MESBOX, MESBOX_Fields::KEY_DOKTeller, [&] { MES.DOK_TELLER = counter; }) &&
                                !rv::Dec(MES.MES_TELLER).isZero();
            activeCheck->enable(!notice);
        }
        const bool filed = !DOK.FILNAVN.clip().empty();
        const bool programsUsed = GLOP.F.BRUK_SDOK.clip() == "1";
        fetch->hide(filed);
        for (Control* c : {filePrompt, static_cast<Control*>(externalFile), static_cast<Control*>(chooseFile)}) c->hide(filed);
        programPrompt->hide(filed || !programsUsed);
        programList->hide(filed || !programsUsed);
        noteFollowsDeadline();
        if (f.request() == 6) {
            for (Button* b : {chooseSender, removeSender, chooseFile}) b->disable();
        }
    }

    void noteFollowsDeadline() {
        const bool due = !rv::Dec(DOK.FRISTDATO).isZero();
        note->enable(due);
        notePrompt->enable(due);
    }

    // The assignment entry left or its "...": the customer is the assignment's, and a document
    // without a responsible takes the assignment's.
    void assignmentChecked(FormWindow& f, bool fromButton) {
        const rv::Dec nr = DOK.OPPDRAG;
        if (nr.isZero() || rv::Dec(OPP.OPPDRAGNR) != nr) {
            // Not found and none chosen: the cursor back in the entry when the user left it; OK's
            // round goes on to the save, which tells that the assignment is missing.
            if (!fromButton && !f.window().acceptingAll()) f.focus(*assignment);
            return;
        }
        DOK.KUNDE = OPP.OPPDRKND;
        if (DOK.ANSATT == 0) DOK.ANSATT = OPP.OPPANSVAR;
        f.refresh();
        if (fromButton) f.focus(*responsible);
    }

    void event(FormWindow& f, const Event& e) {
        if (e.accepted(*deadline)) {
            noteFollowsDeadline();
        } else if (e.accepted(*activeCheck)) {
            if (active != "J" && !rv::Dec(DOK.FRISTDATO).isZero()) {
                message("Dokumentet har frist, og må fremdeles være aktivt! ", "Melding", Icon::Information, button::Ok);
                active = "J";
            }
        } else if (e.accepted(*numberCheck)) {
            if (numbering == "1" && !e.fromAcceptAll())
                message("  Nummerering vil sperre for senere endringer.", "Advarsel", Icon::Exclamation, button::Ok);
        } else if (e.accepted(*programList)) {
            DOK.PROG = program;
        } else if (e.accepted(*chooseSender)) {
            // The object only when one was chosen: a cancelled selection keeps the sender.
            GlobalRequest = 4;
            if (rvint::selectByName("SELECTOBJEKT2")) {
                DOK.A_OBJ_ID = OBJ2.ID;
                DOK.A_TYPE = "AO";
                // The id again as a LONG, where it fits one (a generated id of 15 digits does not).
                const int64_t id = rv::Dec(OBJ2.ID).toInt();
                DOK.A_TYPE_ID = id >= INT32_MIN && id <= INT32_MAX ? static_cast<int32_t>(id) : 0;
                DOK.AVSENDER = rv::ansiToUtf8(rv::utf8ToAnsi(OBJ2.NAVN.clip()).substr(0, 35));
                sender->disable();
                removeSender->hide(false);
            }
            GlobalResponse = 2;
            f.restoreRequest();
        } else if (e.accepted(*removeSender)) {
            DOK.A_OBJ_ID = rv::Dec(0);
            DOK.A_TYPE.clear();
            DOK.A_TYPE_ID = 0;
            DOK.AVSENDER.clear();
            sender->enable();
            removeSender->hide();
            f.focus(*sender);
        } else if (e.accepted(*chooseFile)) {
            if (auto chosen = chooseFileOrFolder(external, "Alle filer|*.*", false, "Velg fil")) external = *chosen;
            f.restoreRequest();
        } else {
            return;
        }
        f.window().display();
    }

    // A copy of an earlier attempt that did not store its record goes again.
    void dropCopy() {
        if (!copy) return;
        copy->file.abandon();  // a registered copy stays the record's
        if (DOK.FILNAVN.clip() == copy->path) DOK.FILNAVN.clear();
        copy.reset();
    }

    std::string stop(const std::string& text, Control& c) {
        inform(text);
        fw->focus(c);
        return "*";
    }

    // The checks at saving in their order, then the file taken in: "" when the write may go on.
    std::string check() {
        dropCopy();
        forgetNumber();
        if (rv::Dec(DOK.DATO).isZero()) return "DOK:DATO";
        if (rv::Dec(DOK.OPPDRAG).isZero()) return stop(rv::shownTerm(GLO.Beoppdrag) + " må angis!", *assignment);
        if (DOK.BESKRIVELSE.clip().empty()) return "DOK:BESKRIVELSE";
        if (DOK.KATEGORI.clip().empty()) return "DOK:KATEGORI";
        const bool noFile = DOK.FILNAVN.clip().empty();
        if (noFile && program.empty() && GLOP.F.BRUK_SDOK.clip() == "1") return stop("Program må angis!", *programList);
        if (noFile && !external.empty() && !rv::fileExists(rv::nativePath(external)))
            return stop(" Gyldig filnavn må angis!", *externalFile);
        if (!rv::Dec(DOK.FRISTDATO).isZero()) active = "J";
        if (active != "J") DOK.AKTIV_ANSATT = 0;
        else if (DOK.AKTIV_ANSATT == 0) DOK.AKTIV_ANSATT = DOK.ANSATT;
        if (noFile && !external.empty()) {
            // Told by the filing (a folder not made, no free name, a failed copy): nothing written.
            copy = fileIntoArchive(external);
            if (!copy) {
                fw->focus(*externalFile);
                return "*";
            }
            DOK.FILNAVN = copy->path;
        }
        return {};
    }

    bool numberWanted() const { return numbering == "1" && DOK.DOKNR == 0; }

    // Inside the save's transaction: the number of the assignment's series, when asked for.
    int drawNumber() {
        if (!numberWanted()) return 0;
        int32_t number = 0;
        const int rc = rvlookup::drawDocumentNumber(DOK.OPPDRAG, number);
        if (rc == 0) DOK.DOKNR = drawn = number;
        return rc;
    }

    // A number drawn by a write that was rolled back (a failed add, update or commit) leaves the
    // buffer: the next save draws again.
    void forgetNumber() {
        if (drawn != 0 && DOK.DOKNR == drawn) DOK.DOKNR = 0;
        drawn = 0;
    }

    // The insert's write, told by the form: one transaction over DOKFIL and OPPDRAG that registers
    // the copy; a failed one removes the copy at once.
    int add() {
        const int rc = registerNewFile(copy ? &copy->file : nullptr, {&DOKFIL.table(), &OPPDRAG.table()}, [&] {
            int added = drawNumber();
            if (added == 0) added = rvint::addWithFreshId(DOKFIL.table(), DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = newGuid(); });
            if (added == 0) {
                if (const int e = rv::faultAt(kIncomingAddedFault)) {
                    rv::setFileSystemError(e, "fault point", "DOKFIL");
                    added = rv::err::FileSystemError;
                }
            }
            return added;
        });
        if (rc != 0) {
            const rv::ErrorState failure = rv::errorState();
            forgetNumber();
            dropCopy();
            rv::restoreErrorState(failure);
        }
        return rc;
    }

    // The change's write through the table's routine (another station's change told with message
    // 15), the number drawn and the copy registered inside its transaction. The copy stays for
    // message 16's retry; it goes when the form is left unsaved or the next save takes the file in
    // again.
    int update() {
        if (const int e = copy ? copy->file.sync() : 0) {
            rv::setSystemError(e, copy->path);
            return 1;
        }
        int rc = rvint::updateRecord("DOKFIL", 0, [&] { return drawNumber() == 0 && (!copy || copy->file.confirm() == 0); });
        if (rc == rvint::kRefusedInside) rc = 1;
        if (rc == 2) drawn = 0;  // the record as stored now is in the buffer
        else if (rc != 0) forgetNumber();
        return rc;
    }
};

}  // namespace

const FormDecl& incomingForm() {
    static const FormDecl d = [] {
        FormDecl f(DOKFIL, "UPD_INNGDOK", "Ny", "Endre");
        FormLookup assignment{"DOK:OPPDRAG", OPPDRAG, "OPP:OPPDRAG_KEY", "OPP:OPPDRAGNR", [] { rvint::selectByName("VELGOPPDRAG3"); },
                              {{"OPP:OPPDRAGTXT", "@s40"}}};
        assignment.required = true;
        assignment.cancelKeeps = true;  // the save tells that the assignment is missing
        FormLookup responsible{"DOK:ANSATT", ANSKART, "ANS:ANSATT_KEY", "ANS:ANSATTNR", [] { rvint::selectByName("VELGANSATT1"); },
                               {{"ANS:ANSATTNAVN", "@s40"}}};
        FormLookup code{"DOK:KATEGORI", Kategori, "KAT:Key_nr", "KAT:NUMMER", [] { rvint::selectByName("SELECTKATEGORI"); },
                        {{"KAT:BESKRIVELSE", "@s30"}}};
        code.required = true;
        f.lookups = {assignment, responsible, code};
        f.joins = {{KUNKART, "KUN:KUNDENR_KEY", {{0, "DOK:KUNDE"}}}};
        f.keys = {{"DOK:KeyTeller", "DOK:KeyTeller"}};
        f.alsoOpens = {DOK_Oppslag, Kun_oppslag, MESBOX, Objekt_Vis, PROGFIL};
        return f;
    }();
    return d;
}

void UPD_INNGDOK() {
    IncomingForm state;
    FormDecl f = incomingForm();
    f.prime = IncomingForm::prime;
    f.started = [&](int request) { return state.started(request); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&] { return state.check(); };
    f.add = [&] { return state.add(); };
    f.update = [&] { return state.update(); };
    f.alsoChanged = [&] { return state.numberWanted(); };
    f.leaving = [&](int, bool completed) {
        if (!completed) state.dropCopy();
    };
    for (FormLookup& l : f.lookups) {
        if (l.field == "DOK:OPPDRAG") l.after = [&](FormWindow& fw, bool fromButton) { state.assignmentChecked(fw, fromButton); };
        if (l.field == "DOK:KATEGORI")
            l.after = [&](FormWindow& fw, bool fromButton) {
                if (fromButton) fw.focus(*state.deadline);
            };
    }
    runForm(f);
}

}  // namespace rvdocuments
