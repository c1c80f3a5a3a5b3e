// UPDDOK: the document information form over DOKFIL, with the assignment list of the document's
// customer, the locks of who may change what, the deadline and active rules, the keywords, and
// the filing of a handed-over file into the archive as a new document is saved.

#include <optional>
#include <string>
#include <vector>

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "core/documents/reading.h"
#include "core/frame/session.h"
#include "core/lookups/assignment_drop.h"
#include "core/lookups/filing.h"
#include "core/lookups/ini_keys.h"
#include "core/lookups/naming.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/paths.h"
#include "runtime/storage/exportunit.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

// Handed to keywordList as a function, so the counter is read from DOK when the list asks for it,
// not once when the shared declaration is built.
rv::Dec documentCounter() { return rv::Dec(DOK.TELLER); }

// A new keyword is the document's alone.
void documentKeyword() {
    // UPD_STI takes no arguments; the three globals are its input and must be set before the call.
    // Customer and assignment are zeroed, so values left from an earlier use do not reach the new
    // keyword.
    rvframe::GLO_NyKunde = 0;
    rvframe::GLO_NyOppdrag = rv::Dec(0);
    rvframe::GLO_NyDokTeller = DOK.TELLER;
    UPD_STI();
}

void inform(const std::string& text) { message(text, "Melding", Icon::Information, button::Ok); }

// The file's name without folder and extension.
std::string stem(const std::string& path) {
    // Both slash kinds end a folder, and the last dot starts the extension: "C:\inn\brev.v2.doc"
    // gives "brev.v2". A name whose one dot comes first, such as ".doc", is kept whole rather than
    // becoming empty.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// State of one run of the form, living on UPDDOK's stack. The strings are bound to controls as
// their edit buffers, so the object must outlive the window. The control pointers are null until
// declare() sets them; the methods that use them run after it.
struct DocumentForm {
    std::string external, cut;  // EKSTERN_FILNAVN, CUTOLDFILE
    bool handedOver = false;
    // Text twin of DOK.OPPDRAG. opened() derives it from the record, and event() writes a choice
    // back to the record.
    std::string assignment;  // the chosen assignment's number, as the list holds it
    std::string active;      // AKTIVT_DOKUMENT
    std::string activeFor, registeredBy;
    // The deadline last seen by opened() or event(), against which a newly accepted one is
    // compared.
    rv::Dec deadlineShown;
    FormWindow* fw = nullptr;
    DropList* assignments = nullptr;
    Check* activeCheck = nullptr;
    Field *date = nullptr, *description = nullptr, *deadline = nullptr, *note = nullptr, *externalFile = nullptr;
    Field *customer = nullptr, *responsible = nullptr;
    Control *code = nullptr, *kind = nullptr, *number = nullptr, *numberPrompt = nullptr, *handler = nullptr, *handlerPrompt = nullptr;
    Button *recipient = nullptr, *sender = nullptr, *fetch = nullptr;
    Check* cutCheck = nullptr;

    // The hand-over of a file to be filed, taken as the form opens.
    void takeHandOver() {
        // "HentFilX" means cut and "HentFilC" copy; another value leaves the form without a
        // hand-over.
        const std::string how = GLO.TMP_S10.clip();
        if (how == "HentFilX" || how == "HentFilC") {
            handedOver = true;
            external = GLO.BinFil1Navn.clip();
            GLO.BinFil1Navn = "";
            cut = how == "HentFilX" ? "X" : "";
        }
        // Cleared whatever it held, so that the next opening of the form does not take the same
        // hand-over again.
        GLO.TMP_S10.clear();
    }

    // Fills the DOK buffer of a new document. It reads external for the description, so
    // takeHandOver() must have run before.
    void prime() {
        const long user = GLO.LogAns;
        DOK.ANSATT = user;
        DOK.REGAV = user;
        DOK.DATO = rv::today();
        DOK.REGDATO = rv::today();
        DOK.DOK_TYPE.clear();
        // Assignment and customer come from the current OPP record when it holds them; a zero
        // there leaves what DOK already has. opened() tests the same OPP customer to decide what
        // to lock.
        if (!rv::Dec(OPP.OPPDRAGNR).isZero()) DOK.OPPDRAG = OPP.OPPDRAGNR;
        if (OPP.OPPDRKND != 0) DOK.KUNDE = OPP.OPPDRKND;
        // A handed-over "C:\inn\Kontrakt 12.pdf" proposes "Kontrakt 12" as the description;
        // without a file the description starts empty, and check() demands one.
        DOK.BESKRIVELSE = external.empty() ? std::string() : stem(external);
        DOK.FILNAVN.clear();
        DOK.PROG.clear();
        DOK.KATEGORI = "0";
        DOK.FRISTDATO = rv::Dec(0);
        DOK.MOTTAKER.clear();
        DOK.DOKNR = 0;
        DOK.NOTAT.clear();
        DOK.UTFORTAV = 0;
        DOK.DOKUMENT_KODE = "A";
        DOK.AVSENDER.clear();
    }

    // Returns false when the list could not be read, and both callers then close the form. The
    // text is cleared only after a successful read. DOK.OPPDRAG is not touched here, so it can
    // still hold a number while the list shows blank; check() therefore tests both.
    bool fillAssignments() {
        std::vector<rvlookup::AssignmentEntry> entries;
        const bool read = rvlookup::activeAssignments(DOK.KUNDE, rvlookup::AssignmentOrder::EndDate, entries);
        assignments->fill(entries, rvlookup::assignmentRow);
        // An assignment that is not an active one of the customer shows blank.
        if (read && assignments->current() == 0) assignment.clear();
        return read;
    }

    // Who may change the deadline and choose recipient and sender of an existing document: its
    // responsible, the responsible of its assignment or of its customer.
    bool responsibleUser() const {
        // The document's own responsible is settled without reading anything. The other two tests
        // read through OPP1 and KUN1, so the OPP record that prime() and opened() rely on stays as
        // it is.
        const long user = GLO.LogAns;
        if (long(DOK.ANSATT) == user) return true;
        rvint::TableUse use{Oppdrag_Vis, Kun_oppslag};
        const rv::Dec assignment = DOK.OPPDRAG;
        const long customer = DOK.KUNDE;
        if (readBy(Oppdrag_Vis, OPPDRAG_Fields::OPPDRAG_KEY, [&] { OPP1.OPPDRAGNR = assignment; }) && long(OPP1.OPPANSVAR) == user)
            return true;
        return readBy(Kun_oppslag, KUNKART_Fields::KUNDENR_KEY, [&] { KUN1.KUNDENUMMER = customer; }) && long(KUN1.KUNANSVAR) == user;
    }

    void declare(FormWindow& f) {
        fw = &f;
        Window& w = f.window();
        if (f.request() == 6) w.setText("View Record");
        Container& info = w;
        info.prompt("Dato:");
        date = &f.entry(info, "DOK:DATO", "@d6.B");
        info.prompt("Dokumentinfo.:");
        description = &f.entry(info, "DOK:BESKRIVELSE", "");
        info.prompt(rv::shownTerm(GLO.Bekunde) + ":");
        customer = &f.entry(info, "DOK:KUNDE", "@n_9");
        info.prompt(rv::shownTerm(GLO.Beoppdrag) + ":");
        assignments = &info.dropList(assignment);
        f.own(*assignments);
        info.prompt("Ansvarlig:");
        responsible = &f.entry(info, "DOK:ANSATT", "@n_5");
        Control& codePrompt = info.prompt(rv::shownTerm(GLO.Bearkiv) + ":");
        code = &f.entry(info, "DOK:KATEGORI", "@s3");
        (void)codePrompt;
        Option& k = info.option("", DOK.DOKUMENT_KODE);
        k.choice("Utgående", "U");
        k.choice("Internt", "A");
        k.choice("Inngående", "I");
        kind = &f.own(k);
        info.prompt("Fristdato:");
        deadline = &f.entry(info, "DOK:FRISTDATO", "@d6.B");
        info.prompt("Fristnotat:");
        note = &f.entry(info, "DOK:NOTAT", "@s35");
        activeCheck = &info.check("Aktivt dokument", active);
        // Ticked is "J" and unticked is empty, which is why the rest of the form tests
        // active.empty().
        activeCheck->values("J", "");
        f.own(*activeCheck);
        info.entry(activeFor, "@s55").setReadOnly();
        info.prompt("Mottaker:");
        info.entry(DOK.MOTTAKER, "@s35").setReadOnly();
        recipient = &info.button("...");
        recipient->setTip("Velg mottaker");
        info.prompt("Avsender:");
        info.entry(DOK.AVSENDER, "@s35").setReadOnly();
        sender = &info.button("...");
        sender->setTip("Velg avsender");
        numberPrompt = &info.prompt("Dokumentnr.:");
        number = &info.entry(DOK.DOKNR, "@n_9").setReadOnly();
        handlerPrompt = &info.prompt("Dok.behandler:");
        handler = &info.entry(DOK.PROG, "@s8").setReadOnly();
        info.prompt("Registrert:");
        info.entry(registeredBy, "@s40").setReadOnly();
        info.entry(DOK.REGDATO, "@d6.B").setReadOnly();
        Control& filePrompt = info.prompt("Hent fil:");
        externalFile = &info.entry(external, "@s255");
        f.own(*externalFile);
        fetch = &info.button("...");
        cutCheck = &info.check("Slett hentet fil", cut);
        cutCheck->values("X", "");
        f.own(*cutCheck);
        // Without a hand-over the file controls are hidden, external stays empty, and add() stores
        // the record without filing anything.
        if (!handedOver) {
            filePrompt.hide();
            externalFile->hide();
            fetch->hide();
            cutCheck->hide();
        }
        Control& keywordPrompt = info.prompt("Stikkord:");
        BrowseList& keywords = f.embed(documentKeywords(), info);
        // A new document gets its counter first in add(), so there is nothing yet for keywords to
        // be tied to.
        if (f.request() == 1) {
            keywordPrompt.hide();
            keywords.hide();
        }
    }

    void opened(FormWindow& f) {
        const bool fresh = f.request() == 1;
        const long user = GLO.LogAns;
        // The mark of a new document follows the user setting, by its first character. For an
        // existing one it is derived from AKTIV_ANSATT, the number of the person it is active for,
        // with 0 meaning not active.
        active = fresh ? (rvlookup::keyValue(rvlookup::empkey::Aktiv_UtDok).substr(0, 1) == "1" ? "J" : "")
                       : (DOK.AKTIV_ANSATT != 0 ? "J" : "");
        // A notice refers to the document: its active mark stays as it is.
        {
            rvint::TableUse use{MESBOX};
            const rv::Dec counter = DOK.TELLER;
            const bool notice = !fresh && readBy(MESBOX, MESBOX_Fields::KEY_DOKTeller, [&] { MES.DOK_TELLER = counter; });
            // Another person's active mark cannot be changed either: with AKTIV_ANSATT 12 and user
            // 7 the box is disabled, with 0 or 7 it is enabled unless a notice exists.
            activeCheck->enable(!notice && !(!fresh && DOK.AKTIV_ANSATT != 0 && long(DOK.AKTIV_ANSATT) != user));
        }
        activeFor.clear();
        if (!fresh && DOK.AKTIV_ANSATT != 0) activeFor = "for " + personName(DOK.AKTIV_ANSATT);
        registeredBy = personName(DOK.REGAV);
        // Zero becomes blank rather than "0". The text has to be in place before fillAssignments()
        // below, which checks it against the customer's list.
        assignment = rv::Dec(DOK.OPPDRAG).isZero() ? "" : rv::Dec(DOK.OPPDRAG).toString();
        const bool numbered = DOK.DOKNR != 0;
        // A field's "..." button is a control of its own and would still change the value if the
        // field alone were disabled. The pointer is tested because a field may have no button.
        auto lock = [&](const char* field) {
            if (Control* b = f.lookupButton(field)) b->disable();
        };
        // Opened from an assignment or customer: the customer that prime() took from OPP is fixed,
        // and so is the assignment if one came along.
        if (fresh && OPP.OPPDRKND != 0) {
            lockCustomer(f);
            if (!rv::Dec(DOK.OPPDRAG).isZero()) assignments->disable();
        }
        // Customer and responsible are fixed when an existing document belongs to someone else,
        // and for everybody once it has a document number.
        if ((!fresh && long(DOK.ANSATT) != user) || numbered) {
            lockCustomer(f);
            responsible->disable();
            lock("DOK:ANSATT");
        }
        // A number also fixes date, kind and archive code. Without one, the empty number field is
        // hidden.
        if (numbered) {
            date->disable();
            kind->disable();
            code->disable();
            lock("DOK:KATEGORI");
        } else {
            numberPrompt->hide();
            number->hide();
        }
        const bool shownHandler = !fresh && !DOK.PROG.clip().empty();
        handlerPrompt->hide(!shownHandler);
        handler->hide(!shownHandler);
        deadlineShown = DOK.FRISTDATO;
        // The note belongs to a deadline, so it is closed while there is none; event() opens it
        // when one is given. This line must come before the locks below, or it would reopen a note
        // they had closed.
        note->enable(!deadlineShown.isZero());
        // Recipient and sender are locked for a user who is not responsible. Deadline and note
        // stay open to that user if the setting of the document's responsible, not of the user, is
        // "1".
        if (!fresh && !responsibleUser()) {
            recipient->disable();
            sender->disable();
            if (rvlookup::keyValueFor(rvlookup::empkey::All_DokFrist, DOK.ANSATT) != "1") {
                deadline->disable();
                note->disable();
            }
        }
        // Closed before the window is displayed, as no assignment could be chosen from a list that
        // was not read.
        if (!fillAssignments()) {
            f.close();
            return;
        }
        f.window().display();
        f.focus(*date);
    }

    void lockCustomer(FormWindow& f) {
        customer->disable();
        if (Control* b = f.lookupButton("DOK:KUNDE")) b->disable();
    }

    // Gives an empty string when no such person is found, so the caller shows a blank name instead
    // of an error.
    static std::string personName(long nr) {
        rvint::TableUse use{Tansatt};
        return readBy(Tansatt, ANSKART_Fields::ANSATT_KEY, [&] { TAN.ANSATTNR = nr; }) ? TAN.ANSATTNAVN.clip() : std::string();
    }

    // Each handled event falls through to the redraw at the end; others return before it.
    void event(FormWindow& f, const Event& e) {
        if (e.accepted(*assignments) || e.newSelection(*assignments)) {
            // A blank or unreadable text becomes 0, which check() refuses as no assignment.
            DOK.OPPDRAG = rv::Dec::parse(assignment).value_or(rv::Dec(0));
        } else if (e.accepted(*deadline)) {
            // A deadline given now (OK's round over the fields accepts it unchanged and goes on).
            const rv::Dec given = DOK.FRISTDATO;
            // Accepting the same date twice does nothing the second time. Without the comparison,
            // OK's round would be pulled back to the note each time it passed the deadline.
            if (!given.isZero() && given != deadlineShown) {
                note->enable();
                f.focus(*note);
            }
            deadlineShown = given;
        } else if (e.accepted(*activeCheck)) {
            // Unticking is undone while a deadline stands. check() enforces the same rule at
            // saving, which covers a deadline entered after the box was unticked.
            if (active.empty() && !rv::Dec(DOK.FRISTDATO).isZero()) {
                message("Dokumentet har frist, og må fremdeles være aktivt! ", "Melding", Icon::Exclamation, button::Ok);
                active = "J";
            }
        } else if (e.accepted(*recipient) || e.accepted(*sender)) {
            const bool toRecipient = e.accepted(*recipient);
            GlobalRequest = 4;
            if (rvint::selectByName("SELECTOBJEKT2")) {
                // Cut to 35 characters in ANSI, where a letter takes one byte. Cutting the UTF-8
                // text could split a letter: 35 letters with three "ø" are 38 bytes in UTF-8 but
                // fit whole here.
                const std::string name = rv::ansiToUtf8(rv::utf8ToAnsi(OBJ2.NAVN.clip()).substr(0, 35));
                if (toRecipient) {
                    DOK.MOTTAKER = name;
                    DOK.M_OBJ_ID = OBJ2.ID;
                } else {
                    DOK.AVSENDER = name;
                    DOK.A_OBJ_ID = OBJ2.ID;
                }
            }
            GlobalResponse = 2;
            Objekt_Vis.table().clearRecord();
            f.restoreRequest();
        } else if (e.accepted(*fetch)) {
            // A cancelled choice returns nothing and keeps the path already given.
            if (auto chosen = chooseFileOrFolder(external, "Alle filer|*.*", false)) external = *chosen;
            f.restoreRequest();
        } else {
            return;
        }
        f.window().display();
    }

    // After the customer's "...": its assignments, none chosen.
    void customerChosen(FormWindow& f) {
        // Text and record are both emptied before the refill, so the former customer's assignment
        // cannot remain on the document.
        assignment.clear();
        DOK.OPPDRAG = rv::Dec(0);
        if (!fillAssignments()) f.close();
        else f.focus(*assignments);
    }

    std::string check() {
        // Tells the user, puts the focus on the field at fault and returns "*", a non-empty result
        // that marks the refusal, the text having been shown already. The tests run in order, so
        // one fault is reported at a time.
        auto stop = [&](const std::string& text, Control& c) {
            inform(text);
            fw->focus(c);
            return std::string("*");
        };
        if (rv::Dec(DOK.OPPDRAG).isZero() || assignment.empty())
            return stop(rv::shownTerm(GLO.Beoppdrag) + " må velges", *assignments);
        if (DOK.BESKRIVELSE.clip().empty()) return stop(" Dokumentinformasjon må fylles ut", *description);
        if (DOK.KATEGORI.clip().empty()) return stop(rv::shownTerm(GLO.Bearkiv) + " må fylles ut", *code);
        if (rv::Dec(DOK.DATO).isZero()) return stop(" Dato må fylles ut", *date);
        if (!external.empty() && !rv::fileExists(rv::nativePath(external)))
            return stop(" Angitt fil er ikke tilgjengelig. Sjekk angitt filnavn.", *externalFile);
        // A deadline makes the document active whatever the box says. After that, unticked stores
        // 0, a person already recorded is kept, and only an empty mark gets the logged-in user: 12
        // stays 12 when user 7 saves.
        if (!rv::Dec(DOK.FRISTDATO).isZero()) active = "J";
        if (active.empty()) DOK.AKTIV_ANSATT = 0;
        else if (DOK.AKTIV_ANSATT == 0) DOK.AKTIV_ANSATT = GLO.LogAns;
        return {};
    }

    // A new document: the handed-over file filed first, then the record with the copy's
    // registration and, when asked, the source's removal in one transaction; the source goes once
    // the record is stored, and the copy when it is not.
    int add() {
        std::optional<ArchiveFile> copy;
        if (!external.empty()) {
            // Filing comes first because the record must carry the path of the archive copy, not
            // of the source. If it fails, no record is attempted.
            copy = fileIntoArchive(external);
            if (!copy) return kAddTold;
            DOK.FILNAVN = copy->path;
        }
        rv::storage::FileSteps steps;
        const bool removeSource = copy && cut == "X";
        // Joined before the transaction starts, and only when there is a source to remove;
        // otherwise the condition is 0 and the branch is skipped.
        if (const int e = removeSource ? steps.join(DOKFIL.table()) : 0) {
            DOK.FILNAVN.clear();
            return e;
        }
        const int rc = registerNewFile(copy ? &copy->file : nullptr, {&DOKFIL.table(), steps.table()}, [&] {
            // The record gets its counter from newGuid as it is added. The removal step is entered
            // only after the add succeeded, and its own error becomes the result of the whole, so
            // a failure there counts as a failed save.
            int added = rvint::addWithFreshId(DOKFIL.table(), DOKFIL_Fields::KeyTeller, [] { DOK.TELLER = newGuid(); });
            if (added == 0 && removeSource) added = steps.remove(rv::nativePath(external));
            return added;
        });
        if (rc != 0) {
            // The form's record must not keep the path of a copy that was not registered; a new
            // attempt files the source again and sets a new path.
            if (copy) DOK.FILNAVN.clear();
            return rc;
        }
        if (removeSource) removeFiledSource(steps);
        return 0;
    }
};

}  // namespace

// Built at the first call and shared afterwards. The two functions passed in read DOK when called,
// which lets one declaration serve whichever document is open.
const BrowseDecl& documentKeywords() {
    static const BrowseDecl d = keywordList(STIKKORD, "STI:Key_Dok", "STI:DOKTELLER", "STI:STIKKORD", documentCounter, documentKeyword);
    return d;
}

const FormDecl& documentForm() {
    static const FormDecl d = [] {
        FormDecl f(DOKFIL, "UPDDOK", "Ny dokumentinformasjon", "Endre dokumentinformasjon");
        FormLookup customer{"DOK:KUNDE", KUNKART, "KUN:KUNDENR_KEY", "KUN:KUNDENUMMER", [] { rvint::selectByName("SELECTKUNDE"); },
                            {{"KUN:KUNDENAVN", "@s40"}}};
        FormLookup responsible{"DOK:ANSATT", ANSKART, "ANS:ANSATT_KEY", "ANS:ANSATTNR", [] { rvint::selectByName("VELGANSATT2"); },
                               {{"ANS:ANSATTNAVN", "@s40"}}};
        FormLookup code{"DOK:KATEGORI", Kategori, "KAT:Key_nr", "KAT:NUMMER", [] { rvint::selectByName("SELECTKATEGORI"); },
                        {{"KAT:BESKRIVELSE", "@s30"}}};
        // Of the three lookups this is the one marked required here.
        code.required = true;
        f.lookups = {customer, responsible, code};
        f.keys = {{"DOK:KeyTeller", "DOK:KeyTeller"}};
        f.askSave = true;
        // Besides DOKFIL, the form's methods read several of these: Oppdrag_Vis and Kun_oppslag in
        // responsibleUser(), Tansatt in personName(), MESBOX in opened().
        f.alsoOpens = {DOK_Oppslag, Oppdrag_Vis, Kun_oppslag, STIKKORD, Tansatt, MESBOX, Objekt_Vis, OPPDRAG};
        return f;
    }();
    return d;
}

void UPDDOK() {
    // The hooks below capture state by reference, which holds because it lives until runForm
    // returns. The hand-over is taken before that, since prime() and declare() depend on it.
    DocumentForm state;
    state.takeHandOver();
    // A copy: the hooks refer to this run's state and must not end up in the shared static
    // declaration.
    FormDecl f = documentForm();
    f.prime = [&] { state.prime(); };
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&] { return state.check(); };
    f.add = [&] { return state.add(); };
    // The hook is added by field name, so the order of the lookups does not matter. A call that
    // does not come from the button leaves the chosen assignment alone.
    for (FormLookup& l : f.lookups)
        if (l.field == "DOK:KUNDE")
            l.after = [&](FormWindow& fw, bool fromButton) {
                if (fromButton) state.customerChosen(fw);
            };
    runForm(f);
}

}  // namespace rvdocuments
