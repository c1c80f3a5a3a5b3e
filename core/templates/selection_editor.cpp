// The editor of one selection: its head (description and owner) and its members, picked one at a
// time from the customer register and the name register, each list marking its members and able
// to show only them; the bulk adds by criteria are started from their tabs. Members are written
// the moment they are added or removed; only the head waits for OK. And the line form, which the
// editor calls only to delete a line.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/lookups/selection_lines.h"
#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "data/forms/form.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "data/integrity/messages.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/base/text.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using namespace rvforms;
using namespace rv::ui;

namespace {

constexpr const char* kPresent = " Denne er allerede i utvalget !";
constexpr const char* kEmptyQuestion = "Vil du at hele utvalget skal tømmes?";
constexpr const char* kMemberIcon = "~Pil_blaa_left.ico";
constexpr const char* kCustomerIcon = "~akt_kunde.ico";

// The customer of an object: the first customer card that points to it, 0 when none does.
long customerOfObject(const rv::Dec& object) {
    if (object.isZero()) return 0;
    Kun_oppslag.table().clearRecord();
    KUN1.OBJ_ID = object;
    return Kun_oppslag.table().get(Kun_oppslag_Record::OBJ_IDKey) == 0 ? static_cast<long>(KUN1.KUNDENUMMER) : 0;
}

// The editor's state on its thread: the members-only choices, the two lists with their buttons,
// and the owner's drop list.
struct SelectionEditor {
    bool customersMembersOnly = false, objectsMembersOnly = false;
    bool customerMember = false, objectMember = false;
    long objectCustomer = 0;  // the highlighted object's customer (OBJ_Kundenr)
    std::string owner;        // the owner's drop list: the person number as text, "" none chosen
    std::vector<Employee> employees;
    DropList* owners = nullptr;
    Sheet* sheet = nullptr;
    BrowseList *customers = nullptr, *objects = nullptr;
    Button *addCustomer = nullptr, *removeCustomer = nullptr, *showCustomers = nullptr;
    Button *addObject = nullptr, *removeObject = nullptr, *showObjects = nullptr;
    Button *bulkCustomers = nullptr, *bulkObjects = nullptr, *empty = nullptr;

    static long selection() { return static_cast<long>(UTH.UTH_ID); }

    // Only "&Fjern" on a member's row, else only "&Legg til".
    static void swap(Button* add, Button* remove, bool member) {
        if (add) add->hide(member);
        if (remove) remove->hide(!member);
    }
    void customerShown(int rows) {
        customerMember = rows > 0 && rvlookup::inSelection(selection(), KUN.KUNDENUMMER, rv::Dec(KUN.OBJ_ID));
        swap(addCustomer, removeCustomer, customerMember);
    }
    void objectShown(int rows) {
        objectCustomer = rows > 0 ? customerOfObject(rv::Dec(OBJ2.ID)) : 0;
        objectMember = rows > 0 && rvlookup::inSelection(selection(), objectCustomer, rv::Dec(OBJ2.ID));
        swap(addObject, removeObject, objectMember);
    }

    bool fillOwners() {
        if (!readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, "\"ANSAKTIV\" = 'A'", false, employees)) return false;
        owners->fill(employeeRows(employees), [](const DropRow& r) { return r; });
        // An owner who is no longer active is shown as none; the head keeps him until one is chosen.
        owner = employeeOf(employees, UTH.ANSATTNR) ? std::to_string(static_cast<long>(UTH.ANSATTNR)) : std::string();
        return true;
    }

    // A tab of single picks: the list with "&Legg til", "&Fjern" and "Vis &utvalg" below it.
    static BrowseList& singles(FormWindow& fw, const BrowseDecl& decl, Container& tab, Button*& add, Button*& remove, Button*& show) {
        BrowseList& list = fw.embed(decl, tab);
        Container& buttons = tab.group("").sideBySide();
        add = &buttons.button("&Legg til");
        remove = &buttons.button("&Fjern");
        show = &buttons.button("Vis &utvalg");
        return list;
    }

    void declare(FormWindow& fw) {
        Window& w = fw.window();
        w.prompt("Tilhører:");
        owners = &w.dropList(owner);
        fw.own(*owners);
        const std::string term = rv::shownTerm(GLO.Bekunde);
        sheet = &w.sheet();
        Container& one = sheet->tab("&1. " + term + ", enkeltvis");
        Container& many = sheet->tab("&2. " + term + ", flere");
        Container& oneObject = sheet->tab("&3. Objekt, enkeltvis");
        Container& manyObjects = sheet->tab("&4. Objekt, flere");

        customers = &singles(fw, selectionCustomers(), one, addCustomer, removeCustomer, showCustomers);
        bulkCustomers = &many.button("Legg til");
        objects = &singles(fw, selectionObjects(), oneObject, addObject, removeObject, showObjects);
        bulkObjects = &manyObjects.button("Legg til");

        empty = &w.button("Tøm");
        empty->setTip("Fjerner alt innhold i utvalg");
        swap(addCustomer, removeCustomer, false);
        swap(addObject, removeObject, false);

        // The name register's tabs only where the office uses it.
        if (GLO.Use_OBJ != 1) {
            oneObject.hide();
            manyObjects.hide();
        }
        // No member before the head exists: a new selection gets its members once it is saved and
        // opened again.
        if (fw.request() == 1) sheet->disable();
    }

    static bool refusedReadOnly() {
        if (GLO.ReadOnly != 1) return false;
        rvint::READONLYMESSAGE();
        return true;
    }

    // One party added by the rule of the lines; one that was there already (or was completed) is
    // told.
    static void add(long customer, const rv::Dec& object) {
        const rvlookup::LineAdd r = rvlookup::addSelectionLine(selection(), customer, object);
        if (r == rvlookup::LineAdd::Present || r == rvlookup::LineAdd::Completed)
            message(kPresent, "MERK!", Icon::Exclamation, button::Ok);
    }

    // Every line of the selection deleted in one transaction; the head stays. A failure is told and
    // leaves every line.
    static void emptySelection() {
        if (message(kEmptyQuestion, "Advarsel", Icon::Question, button::Yes | button::No, button::No) != button::Yes) return;
        BusyCursor busy;
        rv::storage::Table& t = UTVLINJE.table();
        const long h = selection();
        int rc = rv::storage::beginTransaction({&t});
        if (rc == 0) {
            t.clearRecord();
            UTL.UTH_ID = h;
            t.setFrom(UTVLINJE_Fields::KEY_UTH_ID);
            while (rc == 0) {
                const int read = t.next();
                if (read == rv::err::RecordNotAvailable || (read == 0 && UTL.UTH_ID != h)) break;
                rc = read != 0 ? read : t.erase();
            }
            if (rc == 0) rc = rv::storage::commitTransaction();
            else rv::storage::rollbackTransaction();
        }
        if (rc != 0) rvint::STANDARDWARNING(17, "UTVLINJE");
    }

    // The criteria of one register, by name, for this selection.
    static void bulk(const char* which) {
        GLO.Utvalgshodenr = selection();
        GLO.TMP_S2 = which;
        rvint::callByName("UTVALG_KRITERIER");
    }

    void showMembersOnly(bool& on, Button& b, BrowseList& list) {
        on = !on;
        b.setText(on ? "Vis &alle" : "Vis &utvalg");
        list.requery();
        list.list().window().select(list.list());
    }

    void changed(BrowseList& list) {
        customers->refresh(true);
        objects->refresh(true);
        list.list().window().select(list.list());
    }

    void event(FormWindow& fw, const Event& e) {
        if (e.is(EventKind::NewSelection) && e.control() == sheet) {
            objects->refresh();  // read once its tab is shown
        } else if (e.accepted(*owners)) {
            if (!owner.empty()) UTH.ANSATTNR = std::atol(owner.c_str());
        } else if (e.accepted(*addCustomer) || e.accepted(*removeCustomer)) {
            if (refusedReadOnly() || !customers->current()) return;
            if (e.accepted(*addCustomer)) add(KUN.KUNDENUMMER, rv::Dec(KUN.OBJ_ID));
            else rvlookup::removeSelectionLine(selection(), KUN.KUNDENUMMER, rv::Dec(KUN.OBJ_ID));
            changed(*customers);
        } else if (e.accepted(*addObject) || e.accepted(*removeObject)) {
            if (refusedReadOnly() || !objects->current()) return;
            const rv::Dec id = rv::Dec(OBJ2.ID);
            const long customer = customerOfObject(id);
            if (e.accepted(*addObject)) add(customer, id);
            else rvlookup::removeSelectionLine(selection(), customer, id);
            changed(*objects);
        } else if (e.accepted(*showCustomers)) {
            showMembersOnly(customersMembersOnly, *showCustomers, *customers);
        } else if (e.accepted(*showObjects)) {
            showMembersOnly(objectsMembersOnly, *showObjects, *objects);
        } else if (e.accepted(*bulkCustomers) || e.accepted(*bulkObjects)) {
            if (refusedReadOnly()) return;
            bulk(e.accepted(*bulkCustomers) ? "K" : "O");
            fw.restoreRequest();
            changed(e.accepted(*bulkCustomers) ? *customers : *objects);
        } else if (e.accepted(*empty)) {
            if (refusedReadOnly()) return;
            emptySelection();
            changed(*customers);
        }
    }

};

thread_local SelectionEditor* editing = nullptr;

// A members-only list asks the database for the parties among the selection's lines, which it
// finds by the register's key on the party and sorts, so that a page never walks the register;
// the exact triple is then tested on those rows alone.
std::string membersTerm(const rv::storage::TableRef& party, const char* partyField, const char* lineField,
                        std::vector<rv::storage::SqlValue>& params) {
    const rv::storage::Table& p = party.table();
    const rv::storage::Table& lines = UTVLINJE.table();
    const std::string term = p.relatedTerm(p.def().fieldIndex(partyField), lines, lines.def().fieldIndex(lineField),
                                           lines.def().fieldIndex("UTH_ID"), {}, true);
    if (term.empty()) return {};
    params.push_back(int64_t{SelectionEditor::selection()});
    return term;
}

}  // namespace

const BrowseDecl& selectionCustomers() {
    static const BrowseDecl d = [] {
        BrowseDecl b(KUNKART);
        b.name = "FRMUTVALG_KUNKART";
        b.rows = 10;
        b.openable = rvint::AccessOwner::Customer;
        BrowseTab tab("", "KUN:KUNSORT_KEY");
        tab.whereNow = [](std::vector<rv::storage::SqlValue>& params) {
            return editing && editing->customersMembersOnly ? membersTerm(KUNKART, "KUNDENUMMER", "KUNDENUMMER", params) : std::string();
        };
        b.tabs = {tab};
        b.filter = [] {
            return !editing || !editing->customersMembersOnly ||
                   rvlookup::inSelection(SelectionEditor::selection(), KUN.KUNDENUMMER, rv::Dec(KUN.OBJ_ID));
        };
        b.columns = {{"", "", "", 12, Align::Left, [] { return std::string(); }},
                     {"KUN:KUNDENUMMER", "Nr", "@N_6.0", 30, Align::Right},
                     {"KUN:KUNDENAVN", "Navn", "@s40", 120},
                     {"KUN:KUNDLEM", "E-post", "@s60", 120}};
        b.icons = {kMemberIcon};
        b.rowStyle = [](ListRow& row) {
            row.cellIcons.assign(row.cells.size(), 0);
            if (rvlookup::inSelection(SelectionEditor::selection(), KUN.KUNDENUMMER, rv::Dec(KUN.OBJ_ID))) row.cellIcons[0] = 1;
        };
        b.selectOnly = true;
        b.noSelect = true;
        b.rowShown = [](int rows) {
            if (editing) editing->customerShown(rows);
        };
        return b;
    }();
    return d;
}

const BrowseDecl& selectionObjects() {
    static const BrowseDecl d = [] {
        BrowseDecl b(Objekt_Vis);
        b.name = "FRMUTVALG_OBJEKT";
        b.rows = 10;
        b.readWhenShown = true;  // its tab is not the one the editor opens on
        b.where = "\"NAVN\" <> ''";  // an object without a name is not listed
        BrowseTab tab("", "OBJ2:SortKey");
        tab.whereNow = [](std::vector<rv::storage::SqlValue>& params) {
            return editing && editing->objectsMembersOnly ? membersTerm(Objekt_Vis, "ID", "OBJ_ID", params) : std::string();
        };
        b.tabs = {tab};
        b.filter = [] {
            if (!editing || !editing->objectsMembersOnly) return true;
            const rv::Dec id = rv::Dec(OBJ2.ID);
            return rvlookup::inSelection(SelectionEditor::selection(), customerOfObject(id), id);
        };
        b.columns = {{"", "", "", 12, Align::Left, [] { return std::string(); }},
                     {"", "", "", 12, Align::Left, [] { return std::string(); }},
                     {"OBJ2:NAVN", "Navn", "@s40", 140},
                     {"OBJ2:EPOST", "E-post", "@s60", 120}};
        b.icons = {kMemberIcon, kCustomerIcon};
        b.rowStyle = [](ListRow& row) {
            row.cellIcons.assign(row.cells.size(), 0);
            const rv::Dec id = rv::Dec(OBJ2.ID);
            const long customer = customerOfObject(id);
            if (rvlookup::inSelection(SelectionEditor::selection(), customer, id)) row.cellIcons[0] = 1;
            if (customer != 0) row.cellIcons[1] = 2;
        };
        b.selectOnly = true;
        b.noSelect = true;
        b.alsoOpens = {Kun_oppslag};
        b.rowShown = [](int rows) {
            if (editing) editing->objectShown(rows);
        };
        return b;
    }();
    return d;
}

const FormDecl& selectionForm() {
    static const FormDecl d = [] {
        FormDecl f(UTVHODE, "FRMUTVALG", "Ny", "Endre");
        f.fields = {{"UTH:NAVN", "Beskrivelse:", "@s40"}};
        f.keys = {{"UTH:KEY_ID", "Etter ID"}};
        // Ids of the seconds form, drawn again while another head holds one: heads made within a
        // second, or at two stations, each get their own.
        f.freshId = {"UTH:UTH_ID", "UTH:KEY_ID", newSecId};
        f.prime = [] { UTH.ANSATTNR = GLO.LogAns; };
        f.alsoOpens = {ANSKART, UTVLINJE, Kun_oppslag};
        return f;
    }();
    return d;
}

void FRMUTVALG() {
    SelectionEditor state;
    SelectionEditor* outer = editing;
    editing = &state;
    FormDecl f = selectionForm();
    f.declare = [&](FormWindow& fw) { state.declare(fw); };
    f.opened = [&](FormWindow& fw) {
        if (!state.fillOwners()) fw.close();
    };
    f.event = [&](FormWindow& fw, const Event& e) { state.event(fw, e); };
    runForm(f);
    editing = outer;
}

// ---- the line form ------------------------------------------------------------------------------

const FormDecl& selectionLineForm() {
    static const FormDecl d = [] {
        FormDecl f(UTVLINJE, "UPDATEUTVLINJE", "Ny", "Endre");
        f.fields = {{"UTL:KUNDENUMMER", "Kundenr :", "@N_6.0B"}};
        f.keys = {{"UTL:KEY_ID", "Etter ID"}, {"UTL:Key_Unik", "Etter Utvalg/kundenr/Kontakt"}};
        f.freshId = {"UTL:UTL_ID", "UTL:KEY_ID", newGuid};
        f.lookups = {{"UTL:KUNDENUMMER", KUNKART, "KUN:KUNDENR_KEY", "KUN:KUNDENUMMER",
                      [] { rvint::selectByName("SELECTKUNDE"); }, {}, false, true, true}};
        f.lookupsWhenLeft = true;
        f.prime = [] { UTL.UTH_ID = GLO.Utvalgshodenr; };
        return f;
    }();
    return d;
}

void UPDATEUTVLINJE() {
    FormDecl f = selectionLineForm();
    runForm(f);
}

}  // namespace rvtemplates
