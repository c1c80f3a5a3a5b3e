// The archive codes: their list and selection, the form of one code with the templates allowed for
// it and the documents that carry it, and the form that removes a template's link.

#include <string>

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Container;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

std::string archiveTerm() { return rv::shownTerm(GLO.Bearkiv); }

// A list of the code form's tabs: the records whose field holds the code shown in the form.
BrowseDecl ofTheCode(rv::storage::TableRef table, const char* name, const char* key, const char* field, Stops stops) {
    BrowseDecl b(table);
    b.name = name;
    b.rows = 8;
    BrowseTab tab("", key, Locator::None, stops);
    tab.rangeField = field;
    tab.rangeValue = [] { return KAT.NUMMER.clip(); };
    b.tabs = {tab};
    b.selectOnly = true;
    return b;
}

}  // namespace

const BrowseDecl& archiveCodeBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Kategori, "TBL_KAT", "Arkivkoder");
        b.tabs = {{"Nr", "KAT:Key_nr", Locator::Entry}, {"Beskrivelse", "KAT:Key_Beskrivelse", Locator::Entry}};
        b.columns = {{"KAT:NUMMER", "Nummer", "@s3", 32}, {"KAT:BESKRIVELSE", "Beskrivelse", "@s30", 120}};
        b.form = UPDKAT;
        b.mayChange = mayChangeSystem;
        b.guardText = kNoSystemRight;
        return b;
    }();
    return d;
}

const BrowseDecl& archiveCodeSelection() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Kategori, "SELECTKATEGORI", "Velg arkivkode");
        b.tabs = {{"Etter beskrivelse", "KAT:Key_Beskrivelse"}, {"Etter nr", "KAT:Key_nr"}};
        b.columns = {{"KAT:NUMMER", "Nr", "@s3", 24}, {"KAT:BESKRIVELSE", "Beskrivelse", "@s30", 120}};
        b.selectOnly = true;
        return b;
    }();
    return d;
}

// Every template, by description or by its order field as "Sorter" below it chooses.
const BrowseDecl& allTemplates() {
    static const BrowseDecl d = [] {
        BrowseDecl b(MALFIL);
        b.name = "UPDKAT templates";
        b.rows = 8;
        b.tabs = {{"", "MAL:KeyBeskrivelse", Locator::FirstChar, Stops::Fixed}, {"", "MAL:KeyRekkef", Locator::FirstChar, Stops::Fixed}};
        b.columns = {{"MAL:REKKEF", "Rekkefølge", "@s20", 60}, {"MAL:BESKRIVELSE", "Beskrivelse", "@s50", 140}};
        b.orderChoice = [] { return 1; };  // the form's option says
        b.selectOnly = true;
        return b;
    }();
    return d;
}

// The code's links with their templates (read through the templates' alias, so that the list of
// all templates keeps its own buffer): deleted through the link form, made only by the form's add
// button.
const BrowseDecl& linkedTemplates() {
    static const BrowseDecl d = [] {
        BrowseDecl b = ofTheCode(MalKatCr, "UPDKAT links", "MKC:KEY_KATNummer", "MKC:KAT_NUMMER", Stops::Fixed);
        b.joins = {{MAL_Vis, "MAL1:KeyFilnavn", {{0, "MKC:MAL_FILNAVN"}}, false}};
        b.columns = {{"MAL1:REKKEF", "Rekkefølge", "@s20", 60}, {"MAL1:BESKRIVELSE", "Beskrivelse", "@s50", 140}};
        b.selectOnly = false;
        b.noSelect = true;
        b.insert = false;
        b.change = false;
        b.form = UPDMALKATCR;
        return b;
    }();
    return d;
}

const BrowseDecl& archiveDocuments() {
    static const BrowseDecl d = [] {
        BrowseDecl b = ofTheCode(DOKFIL, "UPDKAT documents", "DOK:KeyKategori", "DOK:KATEGORI", Stops::Number);
        b.columns = {{"DOK:DATO", "Dato", "@d6.", 44, Align::Right},    {"DOK:BESKRIVELSE", "Beskrivelse", "@s40", 140},
                     {"DOK:ANSATT", "Ansv.Dok.", "@n_4", 24, Align::Right}, {"DOK:FILNAVN", "Filnavn", "@s20", 80},
                     {"DOK:PROG", "Prog", "@s8", 36},                   {"DOK:KATEGORI", "Kategori", "@s3", 24}};
        b.readWhenShown = true;
        return b;
    }();
    return d;
}

const FormDecl& archiveCodeForm() {
    static const FormDecl d = [] {
        FormDecl f(Kategori, "UPDKAT", "Ny", "Endre");
        f.keys = {{"KAT:Key_nr", "KAT:Key_nr"}};
        f.mayChange = mayChangeSystem;
        f.guardText = kNoSystemRight;
        f.alsoOpens = {KAT_Vis, MalKatCr};
        return f;
    }();
    return d;
}

// Only removes a link: the links are made by the code form.
const FormDecl& templateLinkForm() {
    static const FormDecl d = [] {
        FormDecl f(MalKatCr, "UPDMALKATCR", "Tilknyttede maler", "Tilknyttede maler");
        f.fields = {{"MKC:KAT_NUMMER", "Arkivkode:", "@s3"}, {"MKC:MAL_FILNAVN", "Mal:", "@s60"}};
        // A removal needs the right too, asked before the confirmation.
        f.mayChange = mayChangeSystem;
        f.guardsDelete = true;
        f.guardText = kNoSystemRight;
        f.opened = [](FormWindow& fw) {
            if (fw.request() != 1 && fw.request() != 2) return;
            rvint::STANDARDWARNING(fw.request() == 1 ? 19 : 20);
            fw.close();
        };
        return f;
    }();
    return d;
}

namespace {

struct CodeForm {
    FormWindow* fw = nullptr;
    rv::String<3> stored;      // the code as stored: the one new links are made for
    std::string sortBy = "B";  // "Sorter": "B" description, "R" order field
    BrowseDecl all = allTemplates();
    BrowseList* allList = nullptr;
    rv::ui::Button* add = nullptr;
    rv::ui::Option* sorting = nullptr;
    rv::ui::Sheet* sheet = nullptr;

    void declare(FormWindow& f) {
        fw = &f;
        stored = KAT.NUMMER;
        rv::ui::Window& w = f.window();
        w.prompt("Nummer:");
        f.entry(w, "KAT:NUMMER", "@n3b");
        w.prompt("Beskrivelse:");
        f.entry(w, "KAT:BESKRIVELSE", "@s30");
        sheet = &w.sheet();
        Container& links = sheet->tab("Tilknyttede maler");
        Container& sides = links.group("").sideBySide();
        Container& left = sides.group("Alle maler");
        all.orderChoice = [this] { return sortBy == "R" ? 2 : 1; };
        allList = &f.embed(all, left);
        sorting = &left.option("Sorter", sortBy);
        sorting->choice("Beskrivelse", "B");
        sorting->choice("Rekkefølge", "R");
        add = &sides.button(">");
        add->setTip("Legg til");
        add->setSize(16, 14);
        f.embed(linkedTemplates(), sides.group("Tilknyttede maler"));
        Container& documents = sheet->tab("Dokumenter");
        documents.setTip("Dokumenter under arkivkode");
        f.embed(archiveDocuments(), documents);
        // Templates are linked, and documents shown, for a stored code only.
        if (f.request() == 1) sheet->disable();
        if (f.request() != 2) add->disable();
    }

    // Links the template highlighted in the left list to the code as stored (never to a number
    // typed and not yet saved), at once and without the integrity layer.
    void addLink() {
        if (GLO.ReadOnly == 1) {
            rvint::READONLYMESSAGE();
            return;
        }
        if (allList->rows() == 0 || MAL.FILNAVN.clip().empty()) return;
        rv::storage::Table& t = MalKatCr.table();
        t.clearRecord();
        MKC.KAT_NUMMER = stored;
        MKC.MAL_FILNAVN = MAL.FILNAVN;
        if (t.get(MalKatCr_Fields::KEY_Unik) == 0) {
            rv::ui::message("Mal allerede tilknyttet !", "MERK!", rv::ui::Icon::Exclamation, rv::ui::button::Ok);
            return;
        }
        t.clearRecord();
        MKC.KAT_NUMMER = stored;
        MKC.MAL_FILNAVN = MAL.FILNAVN;
        t.add();
        fw->refresh(true);
    }

    void event(FormWindow& f, const Event& e) {
        if (e.accepted(*add)) addLink();
        else if (e.accepted(*sorting)) f.refresh();  // the list of all templates in the new order
        else if (e.is(EventKind::NewSelection) && e.control() == sheet) f.refresh();
    }

    // A number that another code holds, told as a duplicate before the update is tried.
    std::string check() {
        if (fw->request() != 2 || KAT.NUMMER == stored) return {};
        KAT1.NUMMER = KAT.NUMMER;
        if (KAT_Vis.table().get(KAT_Vis_Record::Key_nr) != 0) return {};
        rvint::STANDARDWARNING(24, "KAT:Key_nr");
        return "KAT:NUMMER";
    }
};

}  // namespace

void TBL_KAT() {
    BrowseDecl b = archiveCodeBrowse();
    b.title = archiveTerm();
    runBrowse(b);
}

void SELECTKATEGORI() {
    BrowseDecl b = archiveCodeSelection();
    b.title = "Velg " + archiveTerm();
    runBrowse(b);
}

void UPDKAT() {
    CodeForm state;
    FormDecl f = archiveCodeForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    f.check = [&] { return state.check(); };
    runForm(f);
}

void UPDMALKATCR() { runForm(templateLinkForm()); }

}  // namespace rvdocuments
