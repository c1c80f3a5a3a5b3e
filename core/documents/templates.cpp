// The templates: their list, with the template opened for editing, copied, the merge fields and the
// supplier import, and the form of one template.

#include <string>

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "core/documents/opening.h"
#include "core/frame/session.h"
#include "core/handover/start_token.h"
#include "core/lookups/template_files.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::Icon;
namespace button = rv::ui::button;

namespace {

// Answers for the record now in the MAL buffer, so the template in question must have been read
// first.
bool supplierTemplate() { return MAL.EKSTERN.clip() == "1"; }
bool handlersInUse() { return GLOP.F.BRUK_SDOK.clip() == "1"; }

}  // namespace

// Built at the first call and shared from then on, so it holds nothing that belongs to one open
// window; TBLMALER adds its own handlers to a copy.
const BrowseDecl& templateBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(MALFIL, "TBLMALER", "Maler");
        BrowseTab byType("Filtype", "MAL:KeyFiltype", Locator::None, Stops::Text);
        // The templates of the handler last read on this thread (none: those without a handler).
        BrowseTab byHandler("Dok.beh.", "MAL:KeyProgram", Locator::None, Stops::Fixed);
        byHandler.rangeField = "MAL:PROG";
        // A function and not a value, since the declaration is built once while the handler in PRO
        // changes from one reading to the next.
        byHandler.rangeValue = [] { return PRO.PROG.clip(); };
        byHandler.shown = handlersInUse;
        b.tabs = {byType, byHandler, {"Beskrivelse", "MAL:KeyBeskrivelse"}, {"Filnavn", "MAL:KeyFilnavn"}};
        b.columns = {{"MAL:MALTYPE", "", "@s1", 8},
                     {"MAL:EKSTERN", "", "@s1", 12},
                     {"MAL:BESKRIVELSE", "Beskrivelse", "@s50", 160},
                     {"MAL:FILNAVN", "Filnavn", "@s100", 160},
                     {"MAL:REKKEF", "Rekkefølge", "@s20", 60},
                     {"MAL:FILTYPE", "Filtype", "@s3", 24},
                     {"MAL:PROG", "Dok.beh.", "@s8", 36}};
        b.icons = {"~pil_blaa_left.ico"};
        // The number counts from 1 in b.icons, so 1 is the arrow and 0 is no icon.
        b.rowStyle = [](rv::ui::ListRow& row) { row.icon = supplierTemplate() ? 1 : 0; };
        // The form learns whether the template is a supplier's.
        b.form = [] {
            // Set in both cases, so that a "1" left from an earlier template does not mark this
            // one; TemplateForm::declare reads the value and empties it.
            GLO.TMP_S2 = supplierTemplate() ? "1" : "";
            UBPMAL();
        };
        b.mayChange = mayChangeSystem;
        b.guardText = kNoSystemRight;
        // PROGFIL is needed while the list is open, because showTemplate reads the template's
        // handler from it.
        b.alsoOpens = {PROGFIL};
        return b;
    }();
    return d;
}

const FormDecl& templateForm() {
    static const FormDecl d = [] {
        FormDecl f(MALFIL, "UBPMAL", "Ny mal", "Endre mal");
        f.keys = {{"MAL:KeyFilnavn", "MAL:KeyFilnavn"}};
        f.lookups = {{"MAL:PROG", PROGFIL, "PRO:KeyProg", "PRO:PROG", SELECTPROGFIL, {}},
                     {"MAL:KAT_NR", Kategori, "KAT:Key_nr", "KAT:NUMMER", SELECTKATEGORI, {{"KAT:BESKRIVELSE", "@s30"}}}};
        // declare has emptied this already after reading it; emptying it again on the way out
        // keeps a value set while the form was open from reaching the next one.
        f.leaving = [](int, bool) { GLO.TMP_S2 = ""; };
        return f;
    }();
    return d;
}

namespace {

constexpr const char* kSupplierWarning =
    " Dette er en mal importert fra en ekstern leverandør.| Eventuelle endringer vil bli overskrevet ved neste| oppdatering fra leverandøren.";

void warn(const char* text) { rv::ui::message(text, "Melding", Icon::Exclamation, button::Ok); }

// The buttons are null until declare has run, and event dereferences them, so declare must come
// first. They belong to the window, not to this struct.
struct TemplateList {
    Button *show = nullptr, *copy = nullptr, *fields = nullptr, *import = nullptr;

    void declare(Container& where) {
        Container& row = where.group("").sideBySide();
        show = &row.button("Vis &mal");
        show->setTip("Åpne eksisterende mal for å redigere denne\neller legge inn referanser til felter");
        copy = &row.button("&Kopier");
        copy->setTip("Kopiere en eksisterende mal til en ny mal");
        fields = &row.button("");
        fields->setIcon("~felter.ico");
        fields->setTip("Vis felter som kan legges inn i maler ved kopier og lim inn");
        import = &row.button("");
        import->setIcon("~import.ico");
        import->setTip("Import eksterne maler");
        // The import writes templates: system data, as the three others are.
        if (!mayChangeSystem())
            for (Button* b : {show, copy, fields, import}) b->disable();
    }

    // The highlighted template in its program: one of a file type in the program of that type, from
    // the office's template folder (the supplier templates' for a supplier's); one of a handler in
    // the handler's program (its record of the user's profile), from the handler's template folder.
    void showTemplate() {
        const std::string name = MAL.FILNAVN.clip();
        // With no template highlighted, or one without a file name, the button does nothing.
        if (name.empty()) return;
        if (supplierTemplate()) rv::ui::message(kSupplierWarning, "ADVARSEL", Icon::Exclamation, button::Ok);
        // Checked before the name is joined to a folder, so a name that is not accepted opens
        // nothing. The supplier warning above does not stop the opening.
        if (!acceptedTemplateName(name)) return;
        // The file type is tried first, so a record with both a type and a handler opens by its
        // type.
        if (!MAL.FILTYPE.clip().empty()) {
            openByFileType(MAL.FILTYPE.clip(), inFolder(officeTemplateFolder(supplierTemplate()), name));
            return;
        }
        // Both the handler's code and the user's profile make up the key, and the cleared buffer
        // keeps values of an earlier handler out of it. The read leaves PRO on this handler, which
        // is also where the "Dok.beh." tab takes its range from.
        PROGFIL.table().clearRecord();
        PRO.PROG = MAL.PROG;
        PRO.PROFIL = rvframe::Profil;
        if (PROGFIL.table().get(PROGFIL_Fields::KeyProfil) != 0) {
            rvint::STANDARDWARNING(35, "PROGFIL");
            return;
        }
        openWithHandler(handlerInBuffer(), inFolder(PRO.MALPATH.clip(), name));
    }

    void copyTemplate() {
        // KOPIERMALWIN is called by name without arguments, so the file to copy is handed over in
        // this global, which must be set before the call.
        GLO.TMP_CS255 = MAL.FILNAVN.clip();
        rvint::callByName("KOPIERMALWIN");
    }

    void mergeFields() {
        // Runs on a thread of its own, so the field list can stay open beside the template list;
        // when the procedure is not found nothing is started.
        if (rv::Procedure p = rvint::procedureOrTell("SELECT_MALKOMM")) rv::ui::startThread(p, "SELECT_MALKOMM", 25000);
    }

    void importTemplates() {
        // Read-only use is told to the user, whereas a missing right ends silently below, since
        // declare has already disabled the button in that case.
        if (GLO.ReadOnly == 1) {
            rvint::READONLYMESSAGE();
            return;
        }
        if (!mayChangeSystem()) return;
        // Left before the program is started, so that it is there when rvtm comes up; the handover
        // and the arguments name the same user.
        rvhandover::handOverStart("Rvtm", {static_cast<long>(GLO.LogAns), GLO.ReadOnly == 1, 0});
        rvint::runSystemProgram("rvtm", {"user=" + std::to_string(static_cast<long>(GLO.LogAns)), "action=MalimpWin"});
    }

    // True when the page is to be read again (after a copy).
    bool event(const Event& e) {
        if (e.accepted(*show)) showTemplate();
        else if (e.accepted(*fields)) mergeFields();
        else if (e.accepted(*import)) importTemplates();
        else if (e.accepted(*copy)) {
            copyTemplate();
            // The list is read again whatever came of the copying, as the copy window gives no
            // answer here.
            return true;
        }
        return false;
    }
};

// The form's own: the file name's dialog, and the choice between a file type and a handler.
struct TemplateForm {
    // Kept from declare so that chooseFile can refresh the form and move the focus.
    FormWindow* fw = nullptr;
    std::string useHandler;  // "1": the template is used through a handler
    bool supplier = false;
    Button* file = nullptr;
    rv::ui::Check* special = nullptr;
    rv::ui::Control *name = nullptr, *typePrompt = nullptr, *type = nullptr, *order = nullptr, *description = nullptr;
    rv::ui::Control *handler = nullptr, *handlerButton = nullptr;

    void declare(FormWindow& f) {
        fw = &f;
        // Read once and emptied at once, so the mark applies to this opening of the form and no
        // other.
        supplier = GLO.TMP_S2.clip() == "1";
        GLO.TMP_S2 = "";
        // The record decides how the form starts: a template with a handler has the box ticked, a
        // new one with a blank MAL.PROG starts with a file type.
        useHandler = MAL.PROG.clip().empty() ? "" : "1";
        rv::ui::Window& w = f.window();
        w.prompt("Filnavn:");
        name = &f.entry(w, "MAL:FILNAVN", "@s100");
        file = &w.button("...");
        typePrompt = &w.prompt("Filtype:");
        type = &f.entry(w, "MAL:FILTYPE", "@s3");
        special = &w.check("Bruk spesiell dokumentbehandler", useHandler).values("1", "");
        special->setTip("Benyttes kun dersom gammel metodikk\nfor maler/dokumentopprettelse benyttes");
        handler = &f.entry(w, "MAL:PROG", "@s8");
        handlerButton = f.lookupButton("MAL:PROG");
        w.prompt("Beskrivelse:");
        description = &f.entry(w, "MAL:BESKRIVELSE", "@s50");
        description->setTip("Betegnelse for mal");
        f.own(w.check("Generell", MAL.MALTYPE).values("G", "")).setTip("Maltype    Nå: Kun Generell");
        w.prompt("Rekkefølge:");
        order = &f.entry(w, "MAL:REKKEF", "@s20");
        w.prompt(rv::shownTerm(GLO.Bearkiv) + " (førstevalg):");
        f.entry(w, "MAL:KAT_NR", "@s3");
        // Hiding the box leaves useHandler as the record gave it, so an existing template with a
        // handler still shows its handler field and is checked as one.
        if (!handlersInUse()) special->hide();
        if (f.request() == 6) {
            special->disable();
            file->disable();
        }
        // "Generell" and the archive code are not in this list, so they stay open for a supplier's
        // template too.
        if (supplier && f.request() != 1)
            for (rv::ui::Control* c : {static_cast<rv::ui::Control*>(special), static_cast<rv::ui::Control*>(file), name, type, order, description})
                c->disable();
    }

    // Shows one pair of controls and hides the other, so that the user sees the field that check
    // will ask for.
    void refreshed() {
        const bool byHandler = useHandler == "1";
        for (rv::ui::Control* c : {typePrompt, type}) c->hide(byHandler);
        for (rv::ui::Control* c : {handler, handlerButton}) c->hide(!byHandler);
    }

    void chooseFile() {
        auto chosen = chooseFileOrFolder(GLOP.F.MALMAPPE.clip(), "Alle filer|*.*|Microsoft Word|*.DOC|Microsoft Excel|*.XLS", false);
        if (!chosen) return;
        // The folder is dropped at the last separator of either kind: "C:\maler\brev.doc" gives
        // "brev.doc", and a name without a separator is kept whole. showTemplate later joins the
        // name to the folder of the file type or the handler, so a file chosen elsewhere is not
        // looked for where it was chosen.
        std::string n = chosen->substr(chosen->find_last_of("/\\") == std::string::npos ? 0 : chosen->find_last_of("/\\") + 1);
        MAL.FILNAVN = n.substr(0, 100);
        fw->refresh();
        fw->focus(*description);
    }

    void event(FormWindow& f, const Event& e) {
        // Ticking the box changes useHandler; the refresh leads to refreshed, which swaps the
        // visible fields.
        if (e.accepted(*file)) chooseFile();
        else if (e.accepted(*special)) f.refresh();
    }

    // Before the save: the name a file name alone, and either a file type or a handler (the other
    // one cleared).
    std::string check() {
        // The answer is the field that gets the focus, and an empty string lets the save go on.
        // The name is tested for being filled in before its form is judged.
        if (std::string field = required(MAL.FILNAVN.clip(), "Filnavn", "MAL:FILNAVN"); !field.empty()) return field;
        if (!acceptedTemplateName(MAL.FILNAVN.clip())) return "MAL:FILNAVN";
        if (useHandler == "1") {
            if (MAL.PROG.clip().empty()) {
                warn(" Spesiell dokumentbehandler skal benyttes,| men dokumentbehandler er ikke oppgitt");
                return "MAL:PROG";
            }
            // A type left behind would win over the handler, because showTemplate looks at the
            // type first.
            MAL.FILTYPE = "";
        } else {
            if (MAL.FILTYPE.clip().empty()) {
                warn(" Filtype skal benyttes,| men filtype er ikke oppgitt");
                return "MAL:FILTYPE";
            }
            // A handler left behind would tick the box the next time the form opens, because
            // declare sets it from MAL.PROG.
            MAL.PROG = "";
        }
        return {};
    }
};

}  // namespace

// The lambdas hold state by reference, so it has to live until runBrowse returns; each opened list
// gets its own buttons that way.
void TBLMALER() {
    TemplateList state;
    BrowseDecl b = templateBrowse();
    b.declare = [&](Container& where) { state.declare(where); };
    b.event = [&](const Event& e) { return state.event(e); };
    runBrowse(b);
}

void UBPMAL() {
    TemplateForm state;
    // The copy keeps what templateForm set, its lookups and the leaving step among them, and adds
    // the parts that need this window's state.
    FormDecl f = templateForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.refreshed = [&](FormWindow&) { state.refreshed(); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&] { return state.check(); };
    runForm(f);
}

}  // namespace rvdocuments
