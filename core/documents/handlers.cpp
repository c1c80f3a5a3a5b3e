// The document handlers: their list, the selection of one, and the form of one handler with the
// templates and the documents that name it.

#include <string>

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "core/documents/opening.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/paths.h"
#include "runtime/base/text.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// The handlers by code, with the first letter typed on the list.
BrowseDecl handlers(const char* name, const char* programHeading, const char* profileHeading, const char* pathPicture) {
    // What the two callers share is built here. Each then adds its own side: TBLDOKBEH a form and
    // a right to change, SELECTPROGFIL the select-only mark.
    BrowseDecl b(PROGFIL, name, "Dokumentbehandlere");
    b.tabs = {{"", "PRO:KeyProg", Locator::FirstChar, Stops::Text}};
    b.columns = {{"PRO:PROG", programHeading, "@s8", 40},
                 {"PRO:PROFIL", profileHeading, "@n1", 36, Align::Center},
                 {"PRO:PROGPATH", "Program path", pathPicture, 160}};
    return b;
}

// A list of the form's tabs: the records whose field names the code in the form, case ignored.
BrowseDecl ofTheHandler(rv::storage::TableRef table, const char* name, const char* key, const char* field) {
    BrowseDecl b(table);
    b.name = name;
    b.rows = 8;
    // The tab has no locator: the range already narrows the list to one handler's records.
    BrowseTab tab("", key, Locator::None, Stops::Text);
    tab.rangeField = field;
    // A function and not a stored value, because the code is to be taken from the form's record
    // buffer at the time of reading. A code typed but not yet saved therefore counts: with "Word"
    // changed to "Excel" in the entry, the next refresh looks for records that name "Excel".
    tab.rangeValue = [] { return PRO.PROG.clip(); };
    b.tabs = {tab};
    b.selectOnly = true;
    return b;
}

}  // namespace

// Built once, at the first call, and shared by every thread after that. C++ guards the
// construction of a local static, which matters since the registers run on threads of their own.
// The declaration stays const; a caller that needs to vary one takes a copy.
const BrowseDecl& handlerBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b = handlers("TBLDOKBEH", "Dok.beh.", "Profil nr", "@s35");
        b.form = UPDDOKBEH;
        b.mayChange = mayChangeSystem;
        b.guardText = kNoSystemRight;
        return b;
    }();
    return d;
}

const BrowseDecl& handlerSelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b = handlers("SELECTPROGFIL", "Program", "Profil", "@s60");
        b.selectOnly = true;
        return b;
    }();
    return d;
}

const BrowseDecl& handlerTemplates() {
    static const BrowseDecl d = [] {
        // The key must begin with the field the range is set on, here MAL:PROG, so that one
        // handler's templates lie together in it.
        BrowseDecl b = ofTheHandler(MALFIL, "UPDDOKBEH templates", "MAL:KeyProgram", "MAL:PROG");
        b.columns = {{"MAL:FILNAVN", "Filnavn", "@s20", 80}, {"MAL:BESKRIVELSE", "Beskrivelse", "@s35", 140}, {"MAL:PROG", "Dok.beh.", "@s8", 36}};
        return b;
    }();
    return d;
}

// Read only while its tab is shown; the form names the columns of customer and assignment by the
// office's terms and opens a document when its row is accepted.
const BrowseDecl& handlerDocuments() {
    static const BrowseDecl d = [] {
        BrowseDecl b = ofTheHandler(DOKFIL, "UPDDOKBEH documents", "DOK:KeyProgram", "DOK:PROG");
        b.columns = {{"DOK:DATO", "Dato", "@d6.", 44, Align::Right},   {"DOK:BESKRIVELSE", "Beskrivelse", "@s40", 140},
                     {"DOK:KUNDE", "Kunde", "@n_6", 28, Align::Right}, {"DOK:ANSATT", "Ansv.Dok.", "@n_4", 24, Align::Right},
                     {"DOK:OPPDRAG", "Oppdrag", "@n_5", 28, Align::Right}, {"DOK:FILNAVN", "Filnavn", "@s35", 140},
                     {"DOK:PROG", "Dok.beh", "@s8", 36}};
        b.readWhenShown = true;
        return b;
    }();
    return d;
}

const FormDecl& handlerForm() {
    static const FormDecl d = [] {
        FormDecl f(PROGFIL, "UPDDOKBEH", "Ny dokumentbehandler", "Endre dokumentbehandler");
        f.keys = {{"PRO:KeyProfil", "PRO:KeyProfil"}};
        // A new handler starts with profile 1; the login's own profile is never touched.
        f.prime = [] { PRO.PROFIL = 1; };
        // The code is what templates and documents name their handler by, so a handler cannot be
        // saved with it blank. The profile, the paths and the macros are not tested here.
        f.check = [] { return required(PRO.PROG.clip(), "Program", "PRO:PROG"); };
        f.mayChange = mayChangeSystem;
        f.guardText = kNoSystemRight;
        return f;
    }();
    return d;
}

namespace {

constexpr const char* kProgramFilter = "Programfiler|*.exe|Alle filer|*.*";

// The state of one run of the form, living in UPDDOKBEH's frame. The pointers are null until
// declare() has run, and they point to controls made by the form's window, so they are of no use
// after runForm() returns.
struct HandlerForm {
    FormWindow* fw = nullptr;
    rv::ui::Sheet* sheet = nullptr;
    Button *program = nullptr, *templates = nullptr, *documents = nullptr;
    // A copy of the shared declaration: declare() changes its headings and gives it an accept
    // handler bound to this object, neither of which may reach a form on another thread.
    BrowseDecl documentList = handlerDocuments();

    void declare(FormWindow& f) {
        fw = &f;
        rv::ui::Window& w = f.window();
        sheet = &w.sheet();
        Container& main = sheet->tab("Dokumentbehandler");
        main.setTip("Ny/endre dokumentbehandler");
        main.prompt("Program :");
        f.entry(main, "PRO:PROG", "@s8").setTip("Navn på programmet f.eks 'Word', 'Excel' o.l.");
        main.prompt("Brukerprofil:");
        f.entry(main, "PRO:PROFIL", "@n1");
        main.prompt("Programfil:");
        f.entry(main, "PRO:PROGPATH", "@s100");
        program = &main.button("...");
        main.prompt("Filtype (endelse):");
        f.entry(main, "PRO:EXT", "@s3");
        main.prompt("Mappe maler:");
        f.entry(main, "PRO:MALPATH", "@s100");
        templates = &main.button("...");
        templates->setTip("Valg katalog/mappe maler");
        main.prompt("Mappe dokumenter:");
        f.entry(main, "PRO:DOKPATH", "@s100");
        documents = &main.button("...");
        documents->setTip("Velg katalog/mappe dokumenter");
        Container& macros = main.group("Makrokommandoer");
        // Each row pairs a prompt with the PROGFIL field that its entry edits; a further macro
        // command needs a row here and a field in the record.
        const struct {
            const char* prompt;
            const char* field;
        } commands[] = {{"Gjenopprett:", "PRO:MAKROGJENNOPPRETT"}, {"Åpne:", "PRO:MAKROAPNE"}, {"Hent mal:", "PRO:MAKROMAL"},
                        {"Lagre:", "PRO:MAKROLAGRE"},          {"Gå Til:", "PRO:MAKROGATIL"}, {"Sett Inn:", "PRO:MAKROSETTINN"}};
        for (const auto& c : commands) {
            macros.prompt(c.prompt);
            f.entry(macros, c.field, "@s100");
        }

        Container& templateTab = sheet->tab("Maler");
        templateTab.setTip("Oversikt maler på dokumentbehandler");
        f.embed(handlerTemplates(), templateTab);

        Container& documentTab = sheet->tab("Dokumenter");
        documentTab.setTip("Dokumentoversikt på dokumentbehandleren");
        // The columns are found by field name and not by position, so they can be reordered in
        // handlerDocuments() without a heading landing on the wrong one.
        for (BrowseColumn& c : documentList.columns) {
            if (c.field == "DOK:KUNDE") c.heading = rv::shownTerm(GLO.Bekunde);
            if (c.field == "DOK:OPPDRAG") c.heading = rv::shownTerm(GLO.Beoppdrag);
        }
        documentList.accept = [this] { openDocument(); };
        f.embed(documentList, documentTab).list().setMessage("Dokumenter for denne dok.beh.");
        // The list is limited by handler and not by person, so it would show a level 1 login other
        // people's documents as well.
        if (rvframe::LOGNIVA == 1) documentTab.hide();
    }

    // The document of the accepted row, in the handler as the form holds it now (saved or not): a
    // name without a folder lies in the handler's document folder. The form ends, asking first
    // whether to save what was changed in it.
    void openDocument() {
        // The file name and the handler are copied out of the record buffers before leave(), as
        // ending the form may save or reread those records. A row without a file name does nothing
        // and the form stays open.
        std::string file = DOK.FILNAVN.clip();
        if (file.empty()) return;
        // For example "brev.doc" is looked for in PRO:DOKPATH, while "D:\arkiv\brev.doc" is used
        // as it stands.
        if (!rv::hasFolder(file)) file = inFolder(PRO.DOKPATH.clip(), file);
        const rv::office::Handler handler = handlerInBuffer();
        // The document is opened after the form has agreed to end; when leave() answers false,
        // nothing is started.
        if (!fw->leave()) return;
        openWithHandler(handler, file);
    }

    void chooseProgram() {
        // No value means the selection was cancelled, and the old path is kept.
        auto chosen = chooseFileOrFolder(PRO.PROGPATH.clip(), kProgramFilter, false, "Finn");
        if (!chosen) return;
        // The length is measured in ANSI, where a Norwegian letter is one byte and not two as in
        // UTF-8: "Følg.exe" counts 8, not 9. A path that fills the field exactly is accepted; a
        // longer one is refused whole, since a shortened path would name another file.
        if (rv::utf8ToAnsi(*chosen).size() > sizeof PRO.PROGPATH) {
            rv::ui::message(" Stien er for lang for feltet:|" + *chosen, "MELDING", rv::ui::Icon::Exclamation, rv::ui::button::Ok);
            return;
        }
        PRO.PROGPATH = *chosen;
    }

    // A template so that it takes a record field of whatever type and length; the field needs
    // clip() and assignment from a string. A cancelled selection leaves the folder unchanged.
    template <class Folder>
    void chooseFolder(Folder& folder) {
        if (auto chosen = chooseFileOrFolder(folder.clip(), nullptr, true)) folder = *chosen;
    }

    void event(FormWindow& f, const Event& e) {
        // The choosers change only the record buffer; the display() at the end brings the new path
        // into the entries. Events of other controls return before it.
        if (e.accepted(*program)) chooseProgram();
        else if (e.accepted(*templates)) chooseFolder(PRO.MALPATH);
        else if (e.accepted(*documents)) chooseFolder(PRO.DOKPATH);
        else if (e.is(EventKind::NewSelection) && e.control() == sheet) f.refresh();  // the lists follow the code typed
        else return;
        f.window().display();
    }
};

}  // namespace

void TBLDOKBEH() { runBrowse(handlerBrowse()); }
void SELECTPROGFIL() { runBrowse(handlerSelection()); }

// The shared form declaration is copied and the hooks are bound to this call's state, so forms
// open on different threads do not mix. The hooks hold references to the state, which therefore
// has to outlive runForm().
void UPDDOKBEH() {
    HandlerForm state;
    FormDecl f = handlerForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    runForm(f);
}

}  // namespace rvdocuments
