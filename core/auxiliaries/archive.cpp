// The office's physical archive: the types of archive object and the locations where objects are
// kept, each a list and a form, and the form of one archive object of an assignment.
//
// A type's number is drawn when it is first saved and never shown; its name is unique in any
// letter case. Changing or deleting a type needs the right to change fixed data, asked before a
// delete is confirmed. A location is named by a code that is unique as typed (A1 and a1 are two
// locations); its form lists the objects kept there, ignoring case, and follows the code as it is
// edited. A changed code moves the objects that have exactly the old code, and a code in use by
// an object is not deleted (the tables' own integrity routines).
//
// An archive object belongs to the assignment the caller put in AOB:OPPDRAGNR; its type is chosen
// from a drop list in number order, its location looked up among the locations, and its reference
// number, when given, is held by no other object in any letter case (looked for inside the save's
// transaction).

#include <string>
#include <utility>
#include <vector>

#include "core/auxiliaries/auxiliaries.h"
#include "core/auxiliaries/declarations.h"
#include "core/frame/session.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvauxiliaries {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

// ---- types -----------------------------------------------------------------------------------

const BrowseDecl& archiveTypeList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Arktype, "TBLARKTYPE", "Type Arkivobjekt");
        b.tabs = {{"", "AOY:NavnKey"}};
        b.columns = {{"AOY:NAVN", "Navn", "@s30"}};
        b.chooseNeedsRow = true;
        b.form = UPDARKTYPE;
        return b;
    }();
    return d;
}

const FormDecl& archiveTypeForm() {
    static const FormDecl d = [] {
        FormDecl f(Arktype, "UPDARKTYPE", "Ny", "Endre");
        FormField name{"AOY:NAVN", "Navn:", "@s30"};
        name.message = "Navn";
        name.required = true;
        f.fields = {name};
        f.keys = {{"AOY:TypeKey", "AOY:TypeKey"}, {"AOY:NavnKey", "AOY:NavnKey"}};
        f.freshId = {"AOY:TYPE", "AOY:TypeKey", {}};
        f.mayChange = [] { return rvframe::TILGFASTE != 0; };
        f.guardsDelete = true;
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

void TBLARKTYPE() { runBrowse(archiveTypeList()); }
void UPDARKTYPE() { runForm(archiveTypeForm()); }

// ---- locations -------------------------------------------------------------------------------

const BrowseDecl& locationList() {
    static const BrowseDecl d = [] {
        BrowseDecl b(ArkLok, "TBLLOKASJON", "Lokasjon");
        b.tabs = {{"Lokasjon", "AOL:LokasjonKey"}, {"Beskrivelse", "AOL:BeskrivelseKey"}};
        b.columns = {{"AOL:LOKASJON", "Lokasjon", "@s10"}, {"AOL:BESKRIVELSE", "Beskrivelse", "@s40"}};
        b.chooseNeedsRow = true;
        b.form = UPDLOKASJON;
        return b;
    }();
    return d;
}

// The objects kept at the code the location form holds now, in any letter case; only shown.
const BrowseDecl& locationObjects() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Arkobj);
        b.name = "UPDLOKASJON objects";
        b.rows = 6;
        BrowseTab tab("", "AOB:LokasjonKey", Locator::None);
        tab.rangeField = "AOB:LOKASJON";
        tab.rangeValue = [] { return AOL.LOKASJON.clip(); };
        b.tabs = {tab};
        b.columns = {{"AOB:NR", "Nr", "@s10"}, {"AOB:NAVN", "Navn", "@s30"}};
        b.selectOnly = true;
        b.noSelect = true;
        return b;
    }();
    return d;
}

const FormDecl& locationForm() {
    static const FormDecl d = [] {
        FormDecl f(ArkLok, "UPDLOKASJON", "Ny lokasjon", "Endre lokasjon");
        f.keys = {{"AOL:LokasjonKey", "AOL:LokasjonKey"}};
        f.addFailFocus = "AOL:LOKASJON";
        f.check = [] { return std::string(AOL.BESKRIVELSE.blank() ? "AOL:BESKRIVELSE" : ""); };
        f.declare = [](FormWindow& fw) {
            Sheet& sheet = fw.window().sheet();
            Container& general = sheet.tab("General");
            general.prompt("Lokasjon:");
            fw.entry(general, "AOL:LOKASJON", "@s10").setMessage("Lokasjon/plassering");
            general.prompt("Beskrivelse:");
            fw.entry(general, "AOL:BESKRIVELSE", "@s40").setMessage("Beskrivelse");
            fw.embed(locationObjects(), sheet.tab("Arkivobjekter "));
        };
        // The objects follow the code as it is left, and as a tab is chosen.
        f.event = [](FormWindow& fw, const Event& e) {
            if (e.is(EventKind::Accepted) || (e.is(EventKind::NewSelection) && e.control() &&
                                              e.control()->kind() == ControlKind::Sheet))
                fw.refresh();
        };
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

void TBLLOKASJON() { runBrowse(locationList()); }
void UPDLOKASJON() { runForm(locationForm()); }

// ---- an assignment's archive object ----------------------------------------------------------

namespace {

struct ArchiveObjectForm {
    FormWindow* fw = nullptr;
    DropList* types = nullptr;
    std::string typeName;  // the drop list's value
    std::vector<std::pair<std::string, rv::Dec>> known;  // the types' names and numbers

    void declare(FormWindow& w) {
        fw = &w;
        Window& win = w.window();
        win.prompt("Type:");
        types = &win.dropList(typeName);
        win.prompt("Beskrivelse:");
        w.entry(win, "AOB:NAVN", "@s30").setMessage("Navn");
        win.prompt("Lokasjon:");
        w.entry(win, "AOB:LOKASJON", "@s10").setMessage("Lokasjon/plassering");
        w.own(win.check("Kan lånes ut", AOB.UTLAAN).values("1", "").setMessage("Kan lånes ut: Ja/Nei"));
        win.prompt("Referansenr.:");
        w.entry(win, "AOB:NR", "@s10").setMessage("Unikt nummer eksternt");
        win.prompt("Notat:");
        w.entry(win, "AOB:Notat", "");
    }

    // Every type, in number order, as the window opens; the object's own is chosen.
    void opened(FormWindow& w) {
        types->clearRows();
        known.clear();
        typeName.clear();
        rv::storage::Table& t = Arktype.table();
        t.set(Arktype_Fields::TypeKey);
        int rc;
        while ((rc = t.next()) == 0) {
            known.emplace_back(AOY.NAVN.clip(), rv::Dec(AOY.TYPE));
            types->row({AOY.NAVN.clip()}, AOY.NAVN.clip());
            if (typeName.empty() && rv::Dec(AOY.TYPE) == rv::Dec(AOB.TYPE)) typeName = AOY.NAVN.clip();
        }
        if (rc != rv::err::RecordNotAvailable) {
            rvint::STANDARDWARNING(35, "Arktype");
            w.close();
            return;
        }
        w.window().display();
    }

    void chosen() {
        for (const auto& [name, number] : known)
            if (name == typeName) {
                AOB.TYPE = number;
                return;
            }
    }

    std::string check() {
        if (AOB.NAVN.blank()) return "AOB:NAVN";
        chosen();
        if (!typeName.empty()) return {};
        message("Type må velges", "Melding", Icon::Information, button::Ok);
        fw->focus(*types);
        return "AOB:TYPE";
    }
};

}  // namespace

const FormDecl& archiveObjectForm() {
    static const FormDecl d = [] {
        FormDecl f(Arkobj, "UPDARKIVOBJEKT", "Ny", "Endre");
        f.lookups = {{"AOB:LOKASJON", ArkLok, "AOL:LokasjonKey", "AOL:LOKASJON", TBLLOKASJON, {}}};
        f.unique = {{"AOB:NR", AOB_Vis, "AOB1:NrKey", "AOB:ID", " Nr finnes fra før"}};
        f.uniqueInTransaction = true;
        f.freshId = {"AOB:ID", "AOB:IDKey", {}};
        f.alsoOpens = {Arktype};
        f.ditto = DittoScope::Thread;
        return f;
    }();
    return d;
}

void UPDARKIVOBJEKT() {
    ArchiveObjectForm state;
    FormDecl f = archiveObjectForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) { state.opened(fw); };
    f.event = [&](FormWindow&, const Event& e) {
        if (state.types && e.accepted(*state.types)) state.chosen();
    };
    f.check = [&] { return state.check(); };
    runForm(f);
}

}  // namespace rvauxiliaries
