// The document library: the window "Bibliotek" that shows the library as a tree and opens its
// entries, and its upkeep "Innhold bibliotek" with the forms of a main group, a group and an entry.

#include <string>
#include <vector>

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "core/documents/opening.h"
#include "core/frame/session.h"
#include "core/lookups/library_levels.h"
#include "core/lookups/template_files.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/forms/tree.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/launcher.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/threads.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Button;
using rv::ui::Control;
using rv::ui::Event;
using rv::ui::EventKind;
using rv::ui::Icon;

namespace {

constexpr int kWindowOpens = 1041, kWindowCloses = 1042;  // to the frame: its library menu item

void tell(const std::string& text) { rv::ui::message(text, "Melding", Icon::Information, rv::ui::button::Ok); }

// ---- opening an entry -------------------------------------------------------------------------

// The handler `code` of the user's profile into the PROGFIL buffer; a handler that is not there is
// told and nothing is started (the window goes on).
bool handlerOfProfile(const std::string& code) {
    PROGFIL.table().clearRecord();
    PRO.PROG = code;
    PRO.PROFIL = rvframe::Profil;
    if (PROGFIL.table().get(PROGFIL_Fields::KeyProfil) == 0) return true;
    rv::ui::message(" Finner ikke dokumentbehandleren " + code + " for profil " + std::to_string(static_cast<int>(rvframe::Profil)),
                    "Melding", Icon::Exclamation, rv::ui::button::Ok);
    return false;
}

// The entry of the EGNE buffer opened by its kind; nothing for another letter.
void openEntry() {
    const std::string kind = EGN.PROGRAM_TYPE.clip();
    const std::string parameter = EGN.PARAMETERNAVN.clip();
    if (kind == "P") {
        // The program and its parameter as two arguments, each whole: never through a shell, not
        // waited for, a failure to start not told.
        std::vector<std::string> args;
        if (!parameter.empty()) args.push_back(parameter);
        rv::runOutsideProgram(EGN.PROGRAMNAVN.clip(), args, 0);
    } else if (kind == "D") {
        if (handlerOfProfile(EGN.PROG.clip())) openWithHandler(handlerInBuffer(), parameter);
    } else if (kind == "F") {
        GLO.RetVal = rvint::RV_OPENFILE(parameter);
    } else if (kind == "M") {
        MALFIL.table().clearRecord();
        MAL.FILNAVN = EGN.PARAMETERNAVN;
        if (MALFIL.table().get(MALFIL_Fields::KeyFilnavn) != 0 || MAL.FILNAVN.clip() != parameter) return;
        if (!acceptedTemplateName(parameter)) return;
        if (MAL.FILTYPE.clip().empty()) {
            if (handlerOfProfile(MAL.PROG.clip())) openWithHandler(handlerInBuffer(), inFolder(PRO.MALPATH.clip(), parameter));
        } else {
            // A file type whose program names nothing on this machine starts nothing, silently.
            openByFileType(MAL.FILTYPE.clip(), inFolder(officeTemplateFolder(MAL.EKSTERN == "1"), parameter), false);
        }
    }
}

// ---- the library window -----------------------------------------------------------------------

class LibraryWindow {
public:
    LibraryWindow() : tree_(source()) {}
    void run();

private:
    TreeSource source() {
        TreeSource s = rvlookup::libraryLevels(reading_);
        s.refresh = [](TreeNode& n) { rvlookup::rereadLibraryNode(n); };
        return s;
    }
    bool failed() {
        if (!reading_.failed) return false;
        rvint::STANDARDWARNING(35, reading_.failed);
        w_.close();
        return true;
    }
    void show();

    rv::ui::Window w_{"Bibliotek"};
    rv::ui::List* list_ = nullptr;
    rvlookup::LibraryReading reading_;
    LazyTree tree_;
};

void LibraryWindow::show() {
    const int at = list_->selected();
    if (at < 1 || at > static_cast<int>(tree_.rows().size())) return;
    const TreeNode& n = tree_.rows()[static_cast<size_t>(at) - 1];
    if (n.depth() == 1) return tell("  Dette er en hovedgruppe.");
    if (n.depth() == 2) return tell("  Dette er en undergruppe.");
    if (n.depth() != 3) return;
    EGNE.table().clearRecord();
    EGN.EGN_ID = n.id;
    if (EGNE.table().get(EGNE_Fields::KEY_ID) != 0) return;  // deleted since the tree was read
    openEntry();
}

void LibraryWindow::run() {
    w_.setIcon("library.ico");
    w_.mdiChild();
    rv::ui::Container& sides = w_.group("").sideBySide();
    Button& vis = sides.group("").button("&Vis");
    vis.setIcon("gotox.ico");
    w_.setDefaultButton(&vis);
    list_ = &sides.list();
    list_->column("", "@s200", 200);
    list_->setTree().setIcons({"~bibdoc.ico", "~bibfold.ico"});
    tree_.build();
    if (reading_.failed) {
        rvint::STANDARDWARNING(35, reading_.failed);
        return;
    }
    w_.open();
    for (const Event& e : w_.events()) {
        if (e.is(EventKind::OpenWindow)) {
            tree_.show(*list_);
            list_->select(1);
            w_.select(*list_);
        } else if (e.is(EventKind::GainFocus)) {
            tree_.rebuild(*list_);
        } else if (tree_.openClose(*list_, e)) {
            // opened or closed
        } else if (e.control() == list_ && e.is(EventKind::AlertKey) && e.number() == rv::ui::key::RightClick) {
            const int chosen = rv::ui::popup("E&xpand All|Co&ntract All");
            if (chosen == 0) continue;
            tree_.forget();
            tree_.build(chosen == 1);
            tree_.show(*list_);
        } else if (e.accepted(vis)) {
            show();
        }
        if (failed()) break;
    }
}

// ---- the upkeep -------------------------------------------------------------------------------

// A list of one level: its name column, the first letter typed stepping through the names, the
// right to change fixed data asked before each form.
BrowseDecl levelList(rv::storage::TableRef table, const char* key, const char* name, const char* heading, void (*form)()) {
    BrowseDecl b(table, "TBL_BIBLIOTEK", "Innhold bibliotek");
    b.tabs = {{"", key, Locator::FirstChar, Stops::Fixed}};
    b.columns = {{name, heading, "@s40", 160}};
    b.noSelect = true;
    b.newCaption = "Ny";
    b.openCaption = "Åpne";
    b.deleteCaption = "Slett";
    b.newIcon = "newx.ico";
    b.openIcon = "openx.ico";
    b.deleteIcon = "deletex.ico";
    b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "Ny|Åpne|Slett" : "Ny|~Åpne|~Slett"); };
    b.mayChange = rvframe::mayChangeFixedData;
    b.guardIcon = Icon::Information;
    b.form = form;
    return b;
}

// The forms' shared flow: a new id drawn at saving (message 24 "Etter ID" for one another record
// holds), the right to change fixed data once the window is open.
FormDecl levelForm(rv::storage::TableRef table, const char* name, const char* idField, const char* idKey) {
    FormDecl f(table, name, "Ny", "Endre");
    f.freshId = {idField, idKey, {}};
    f.keys = {{idKey, "Etter ID"}};
    f.mayChange = rvframe::mayChangeFixedData;
    f.guardIcon = Icon::Information;
    return f;
}

// A new record under a parent: refused while the list above is empty (no parent to hold it).
std::function<bool(int)> needsParent(std::function<bool()> parentMissing, const char* text) {
    return [parentMissing = std::move(parentMissing), text](int request) {
        if (request != 1 || !parentMissing()) return true;
        tell(text);
        return false;
    };
}

}  // namespace

const BrowseDecl& libraryMainGroups() {
    static const BrowseDecl d = [] {
        BrowseDecl b = levelList(EGNHGRP, "EGH:KeyNavn", "EGH:NAVN", "Hovedgruppe", UPD_EGH);
        b.toolbar.inForm = true;
        b.toolbar.select = false;
        return b;
    }();
    return d;
}

// The groups of the main group in the EGNHGRP buffer (the one selected above).
const BrowseDecl& libraryGroups() {
    static const BrowseDecl d = [] {
        BrowseDecl b = levelList(EGNGRP, "EGP:EGH_IDKey", "EGP:NAVN", "Undergruppe", UPD_EGP);
        b.tabs[0].rangeField = "EGP:EGH_ID";
        b.tabs[0].rangeValue = [] { return Dec(EGH.EGH_ID).toString(); };
        return b;
    }();
    return d;
}

// The entries of the group in the EGNGRP buffer.
const BrowseDecl& libraryEntries() {
    static const BrowseDecl d = [] {
        BrowseDecl b = levelList(EGNE, "EGN:KEY_EGP_NAVN", "EGN:NAVN", "Tittel", UPD_EGN);
        b.tabs[0].rangeField = "EGN:EGP_ID";
        b.tabs[0].rangeValue = [] { return Dec(EGP.EGP_ID).toString(); };
        return b;
    }();
    return d;
}

const FormDecl& libraryMainGroupForm() {
    static const FormDecl d = [] {
        FormDecl f = levelForm(EGNHGRP, "UPD_EGH", "EGH:EGH_ID", "EGH:Key_ID");
        f.fields = {{"EGH:NAVN", "Navn:", "@s40"}};
        f.fields[0].required = true;
        return f;
    }();
    return d;
}

const FormDecl& libraryGroupForm() {
    static const FormDecl d = [] {
        FormDecl f = levelForm(EGNGRP, "UPD_EGP", "EGP:EGP_ID", "EGP:Key_ID");
        f.fields = {{"EGP:NAVN", "Gruppe:", "@s40"}};
        f.fields[0].required = true;
        f.started = needsParent([] { return Dec(EGP.EGH_ID).isZero(); }, " Velg en hovedgruppe før en ny undergruppe");
        return f;
    }();
    return d;
}

const FormDecl& libraryEntryForm() {
    static const FormDecl d = [] {
        FormDecl f = levelForm(EGNE, "UPD_EGN", "EGN:EGN_ID", "EGN:KEY_ID");
        f.prime = [] { EGN.PROGRAM_TYPE = "M"; };
        f.started = needsParent([] { return Dec(EGN.EGP_ID).isZero(); }, " Velg en undergruppe før en ny tittel");
        // The handler code: one PROGFIL does not know opens the selection when the entry is left;
        // OK does not look it up.
        FormLookup handler{"EGN:PROG", PROGFIL, "PRO:KeyProg", "PRO:PROG", SELECTPROGFIL, {}};
        f.lookups = {handler};
        f.lookupsWhenLeft = true;
        f.alsoOpens = {MALFIL};
        return f;
    }();
    return d;
}

namespace {

// The entry form's own layout: the kind, and the rows of the kind shown.
struct EntryForm {
    FormWindow* fw = nullptr;
    Control *title = nullptr, *kind = nullptr;
    Control *templateEntry = nullptr, *fileEntry = nullptr, *programEntry = nullptr, *parameterEntry = nullptr,
            *handlerEntry = nullptr, *documentEntry = nullptr;
    Button *templateButton = nullptr, *fileButton = nullptr, *programButton = nullptr, *parameterButton = nullptr,
           *documentButton = nullptr;
    // The controls of each kind's rows.
    std::vector<Control*> rowsM, rowsF, rowsP, rowsD;

    void declare(FormWindow& f) {
        fw = &f;
        rv::ui::Window& w = f.window();
        w.prompt("Tittel:");
        title = &f.entry(w, "EGN:NAVN", "@s40");
        rv::ui::Option& k = w.option("", EGN.PROGRAM_TYPE);
        k.choice("Mal", "M");
        k.choice("Fil", "F");
        k.choice("Program", "P");
        Control& handlerChoice = k.choice("Dok.beh.", "D");
        if (GLOP.F.BRUK_SDOK != "1") handlerChoice.hide();
        kind = &f.own(k);
        auto row = [&](std::vector<Control*>& rows, const char* prompt, const char* field, const char* picture, Control*& entry,
                       Button** button) {
            rows.push_back(&w.prompt(prompt));
            entry = &f.entry(w, field, picture);
            rows.push_back(entry);
            if (button) {
                *button = &w.button("...");
                rows.push_back(*button);
            }
        };
        row(rowsM, "Mal:", "EGN:PARAMETERNAVN", "@s100", templateEntry, &templateButton);
        row(rowsP, "Program:", "EGN:PROGRAMNAVN", "@s100", programEntry, &programButton);
        row(rowsD, "Dok.beh.:", "EGN:PROG", "@s8", handlerEntry, nullptr);
        if (Control* b = f.lookupButton("EGN:PROG")) rowsD.push_back(b);
        row(rowsF, "Fil:", "EGN:PARAMETERNAVN", "@s100", fileEntry, &fileButton);
        row(rowsP, "Parameter:", "EGN:PARAMETERNAVN", "@s100", parameterEntry, &parameterButton);
        row(rowsD, "Dokument:", "EGN:PARAMETERNAVN", "@s100", documentEntry, &documentButton);
    }

    void showRows() {
        const std::string k = EGN.PROGRAM_TYPE.clip();
        const std::pair<const char*, std::vector<Control*>*> kinds[] = {{"M", &rowsM}, {"F", &rowsF}, {"P", &rowsP}, {"D", &rowsD}};
        for (const auto& [letter, rows] : kinds)
            for (Control* c : *rows) c->hide(k != letter);
    }

    void chooseTemplate() {
        MALFIL.table().clearRecord();
        MAL.FILNAVN = EGN.PARAMETERNAVN;
        GlobalRequest = 4;
        TBLMALER();
        if (GlobalResponse == 1) EGN.PARAMETERNAVN = MAL.FILNAVN.clip().substr(0, 100);
        fw->restoreRequest();
        fw->refresh(true);
        fw->focus(*templateEntry);
    }

    template <class Field>
    void chooseFile(Field& into, const char* filter) {
        if (auto chosen = chooseFileOrFolder(into.clip(), filter, false, "Velg fil")) into = *chosen;
        fw->refresh(true);
    }

    void event(const Event& e) {
        if (e.control() == kind) showRows();
        else if (e.accepted(*templateButton)) chooseTemplate();
        else if (e.accepted(*programButton)) chooseFile(EGN.PROGRAMNAVN, "Programfiler|*.EXE|Alle filer|*.*");
        else if (e.accepted(*fileButton) || e.accepted(*parameterButton) || e.accepted(*documentButton))
            chooseFile(EGN.PARAMETERNAVN, "Alle filer|*.*");
    }

    // The checks of OK in their order; the first that fails is told and gets the focus.
    std::string check() {
        const std::string k = EGN.PROGRAM_TYPE.clip();
        auto refuse = [&](const char* text, Control* at) {
            tell(text);
            fw->focus(*at);
            return std::string("refused");
        };
        const bool noParameter = EGN.PARAMETERNAVN.clip().empty();
        if (EGN.NAVN.clip().empty()) return refuse("Tittel må angis!", title);
        if (k == "D" && EGN.PROG.clip().empty()) return refuse("Dokumentbehandler må velges!", handlerEntry);
        if (k == "D" && noParameter) return refuse("Dokument må angis!", documentEntry);
        if (k == "P" && EGN.PROGRAMNAVN.clip().empty()) return refuse("Program må velges!", programEntry);
        if (k == "F" && noParameter) return refuse("Fil må velges!", fileEntry);
        if (k == "M" && noParameter) return refuse("Mal må velges!", templateEntry);
        if (k == "M") {
            MALFIL.table().clearRecord();
            MAL.FILNAVN = EGN.PARAMETERNAVN.clip();
            if (MALFIL.table().get(MALFIL_Fields::KeyFilnavn) != 0 || MAL.FILNAVN.clip() != EGN.PARAMETERNAVN.clip())
                return refuse("Ugyldig mal!", templateEntry);
        }
        // A file or a template is opened by its own program: no handler, no program kept.
        if (k == "F" || k == "M") {
            EGN.PROG = "";
            EGN.PROGRAMNAVN = "";
        }
        return {};
    }
};

}  // namespace

void BIBLIOTEKW() {
    rv::ui::postEvent(GLO.MainThreadNo, kWindowOpens);
    {
        rvint::TableUse use{EGNE, EGNGRP, EGNHGRP, MALFIL, PROGFIL};
        if (use.ok()) LibraryWindow().run();
    }
    rv::ui::postEvent(GLO.MainThreadNo, kWindowCloses);
}

void TBL_BIBLIOTEK() {
    rv::ui::Window w("Innhold bibliotek");
    w.mdiChild();
    rv::ui::Container& sides = w.group("").sideBySide();
    rv::ui::Container& left = sides.group("");
    BrowseList mains(libraryMainGroups(), w, left.group(""));
    BrowseList groups(libraryGroups(), w, left.group(""));
    BrowseList entries(libraryEntries(), w, sides.group(""));
    // Each list read again when its parent's id differs from the one it was read with (from its
    // first row), or all three on `force`.
    auto follow = [&](bool force) {
        mains.refresh(force);
        groups.refresh(force);
        entries.refresh(force);
    };
    w.open();
    for (const Event& e : w.events()) {
        switch (e.kind()) {
            case EventKind::OpenWindow:
                if (!rvframe::mayChangeFixedData()) {
                    rv::ui::message(kNoFixedRight, "ADVARSEL", Icon::Information, rv::ui::button::Ok);
                    w.close();
                    break;
                }
                follow(false);
                w.select(mains.list());
                break;
            case EventKind::GainFocus:
            case EventKind::Sized: follow(true); break;
            default:
                if (mains.handle(e) || groups.handle(e) || entries.handle(e)) follow(false);
                break;
        }
    }
}

void UPD_EGH() { runForm(libraryMainGroupForm()); }
void UPD_EGP() { runForm(libraryGroupForm()); }

void UPD_EGN() {
    EntryForm state;
    FormDecl f = libraryEntryForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow&) { state.showRows(); };
    f.event = [&](FormWindow&, const Event& e) { state.event(e); };
    f.check = [&] { return state.check(); };
    runForm(f);
}

}  // namespace rvdocuments
