// The criteria window of the bulk adds: the customer criteria and the object criteria with the
// chosen categories, each page's "Legg til" running its walk on the selection the window was
// started for.

#include <string>
#include <vector>

#include "core/lookups/ini_keys.h"
#include "core/templates/selection_criteria.h"
#include "core/templates/templates.h"
#include "data/forms/browse.h"
#include "data/forms/shared.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/errors.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvtemplates {

using namespace rvdb;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::DropList;
using rv::ui::DropRow;
using rv::ui::Event;
using rv::ui::EventKind;

namespace {

// A filter on the employee table, handed to readEmployees so that only rows with ANSAKTIV 'A'
// reach the drop list.
constexpr const char* kActiveEmployees = "\"ANSAKTIV\" = 'A'";

// Every object category by code, showing its name; a first letter typed finds the code.
const rvforms::BrowseDecl& criteriaCategories() {
    // Built at the first call and kept for the process, so the reference returned stays valid for
    // every later window.
    static const rvforms::BrowseDecl d = [] {
        rvforms::BrowseDecl b(Objkat);
        b.name = "UTVALG_KRITERIER categories";
        b.tabs = {{"", "OBA:SortKey", rvforms::Locator::FirstChar, rvforms::Stops::Fixed}};
        b.columns = {{"OBA:NAVN", "Alle kategorier", "@s40", 160}};
        b.selectOnly = b.noSelect = true;
        b.toolbar.drives = false;
        return b;
    }();
    return d;
}

// A label and its drop list side by side, shown only while the office's [KUN] key is on.
template <class T>
DropList& optionalDrop(Container& where, const char* label, T& variable, bool shown) {
    // Label, list and the line around them are hidden together. The list is returned even when
    // hidden, so the caller can fill it without asking; its variable then keeps the value it got
    // from reset().
    Container& line = where.group("").sideBySide();
    line.prompt(label).hide(!shown);
    DropList& d = line.dropList(variable);
    d.hide(!shown);
    line.hide(!shown);
    return d;
}

// The "Postnr.:" line with its "Fra" and "Til" entries: one pair of values on both pages.
void postcodeLine(Container& where, SelectionCriteria& c) {
    Container& line = where.group("").sideBySide();
    line.prompt("Postnr.:");
    line.field("Fra", c.POSTNR_FRA_OBJ, "@s10");
    line.field("Til", c.POSTNR_TIL_OBJ, "@s10");
}

}  // namespace

// Reads the lists, builds both pages on the shared criteria record and runs the event loop. The
// caller passes the selection number in GLO.Utvalgshodenr and the wanted page in GLO.TMP_S2.
// GlobalResponse is set first so that the early returns carry it too.
void UTVALG_KRITERIER() {
    GlobalResponse = 2;
    // Kept in a local because the global can change while the window is open; it is put back
    // before each walk.
    const long selection = GLO.Utvalgshodenr;
    // The register whose page the caller asks for ("K" customers, "O" objects; blank both), taken.
    const std::string only = GLO.TMP_S2.clip();
    // Blanked once read, so that the next opening does not inherit this caller's page.
    GLO.TMP_S2 = "";
    SelectionCriteria& c = UTVALG_KRITERIER_REC;
    // The criteria and the chosen categories outlive the window, so both are emptied before any
    // entry is bound to them.
    c.reset();
    VALGTE_KATEGORIER.clear();
    rvint::TableUse use{ANSKART, BRANSJE, KUNTYP, Distrikt, Kaku, Objkat};
    if (!use.ok()) return;
    std::vector<rvforms::Employee> employees;
    std::vector<DropRow> trades, types, districts, categories;
    // All drop list rows are read before the window is made; the first read that fails ends the
    // function with no window shown. In each row the braces hold the text shown, and the value
    // after them is what the criterion receives.
    if (!rvforms::readEmployees(ANSKART, ANSKART_Fields::KORTNVN_KEY, kActiveEmployees, false, employees) ||
        !rvforms::codeTableRows(BRANSJE, BRANSJE_Fields::Key_Bransje, trades,
                      [] { return DropRow{{BRA.BRANSJENAVN.clip()}, std::to_string(static_cast<int>(BRA.BRANSJENR))}; }) ||
        !rvforms::codeTableRows(KUNTYP, KUNTYP_Fields::Key_Typenr, types,
                      [] { return DropRow{{KTYP.TYPEBESKRIVELSE.clip()}, std::to_string(static_cast<int>(KTYP.TYPENR))}; }) ||
        !rvforms::codeTableRows(Distrikt, Distrikt_Fields::NavnKey, districts, [] { return DropRow{{DIS.NAVN.clip()}, DIS.NR.clip()}; }) ||
        !rvforms::codeTableRows(Kaku, Kaku_Fields::Key_Kategori, categories, [] { return DropRow{{KAK.KATEGORI.clip()}, KAK.KATEGORI.clip()}; }))
        return;
    using rvlookup::keyOn;
    namespace key = rvlookup::syskey;
    const std::string term = rv::shownTerm(GLO.Bekunde);

    rv::ui::Window w("Utvalgskriterier");
    w.mdiChild(false);
    rv::ui::Sheet& sheet = w.sheet();

    // The customer page.
    Container& customers = sheet.tab("&2. " + term + ", flere");
    Container& numbers = customers.group("").sideBySide();
    numbers.prompt("Nr " + term + ":");
    numbers.field("Fra", c.KUNDENR_FRA, "@n_6.0B");
    numbers.field("Til", c.KUNDENR_TIL, "@n_6.0B");
    postcodeLine(customers, c);
    Container& responsibleLine = customers.group("").sideBySide();
    rv::ui::Option& responsible = rvforms::addChoices(responsibleLine.option("Ansvarlig " + term, c.ANSVARLIG_VALG), {{"Alle", "A"}, {"En", "E"}});
    DropList& responsibleName = responsibleLine.dropList(c.ANSVARLIG_NR);
    responsibleName.fill(rvforms::employeeRows(employees), [](const DropRow& r) { return r; });
    // Disabled to match "Alle"; the event loop enables it when the choice becomes "E".
    responsibleName.disable();
    rvforms::addChoices(customers.option("", c.AKTIV_VALG), {{"Aktive", "A"}, {"Alle", "X"}});
    optionalDrop(customers, "Bransje", c.BRANSJENR_VALG, keyOn(key::KUN_Bransje)).fill(trades, [](const DropRow& r) { return r; });
    optionalDrop(customers, "Type:", c.TYPENR_VALG, keyOn(key::KUN_Type)).fill(types, [](const DropRow& r) { return r; });
    optionalDrop(customers, "Distrikt:", c.DISNR_VALG, keyOn(key::KUN_Distrikt)).fill(districts, [](const DropRow& r) { return r; });
    optionalDrop(customers, "Kategori:", c.KAKU_VALG, keyOn(key::KUN_Kategori)).fill(categories, [](const DropRow& r) { return r; });
    Button& addCustomers = customers.button("Legg til");

    // The object page, only while the office uses the name register.
    Container& objects = sheet.tab("&4. Objekt, flere");
    // With "K" only the customer page is left. With the name register off, this page is hidden
    // whatever the caller asked for.
    objects.hide(GLO.Use_OBJ != 1 || only == "K");
    postcodeLine(objects, c);
    rvforms::addChoices(objects.option("Objekt er", c.OBJEKT_ER_KUNDE), {{"Ikke benytt", "0"}, {term.c_str(), "K"}, {("Ikke " + term).c_str(), "I"}});
    rv::ui::Option& useCategories =
        rvforms::addChoices(objects.option("Kategori på objekt", c.BRUK_OBA), {{"Ikke bruk", "A"}, {"Alle valgte", "K"}, {"En av de valgte", "E"}});
    Container& lists = objects.group("").sideBySide();
    // This list browses the category table itself and its current row is read from the OBA buffer,
    // while the list to the right shows VALGTE_KATEGORIER from memory.
    rvforms::BrowseList all(criteriaCategories(), w, lists.group(""));
    Container& between = lists.group("");
    Button& choose = between.button(">");
    choose.setTip("Legg til");
    Button& drop = between.button("<");
    drop.setTip("Fjern");
    Button& dropAll = between.button("<<");
    dropAll.setTip("Fjern alle");
    rv::ui::List& chosen = lists.group("").list();
    chosen.column("Valgte kategorier", "@s40", 160);
    chosen.setVisibleRows(10);
    Button& addObjects = objects.button("Legg til");

    // Rebuilds the right-hand list from VALGTE_KATEGORIER and keeps the selected row, counted from
    // 1, within it. With row 3 of 3 removed, min(max(3, 1), 2) selects row 2; with nothing chosen
    // the result is 0, no row. Call it after every change to the vector.
    auto showChosen = [&] {
        std::vector<rv::ui::ListRow> rows;
        for (const ChosenCategory& k : VALGTE_KATEGORIER) rows.push_back({{k.OBA_NAVN}});
        const int at = chosen.selected();
        chosen.setRows(std::move(rows));
        chosen.select(std::min(std::max(at, 1), static_cast<int>(VALGTE_KATEGORIER.size())));
    };
    // Both lists and the three buttons work only while categories are used, that is for "K" and
    // "E". Switching to "A" disables them but keeps what was chosen.
    auto followCategoryChoice = [&] {
        const bool on = c.BRUK_OBA != "A";
        all.list().enable(on);
        chosen.enable(on);
        for (Button* b : {&choose, &drop, &dropAll}) b->enable(on);
    };
    // Called once by hand, since no event comes for the value the option starts with.
    followCategoryChoice();
    // The same test of Use_OBJ as for the object page: without it, "O" with the register off would
    // hide both pages. As it stands, that case shows the customer page.
    if (only == "O" && GLO.Use_OBJ == 1) {
        customers.hide();
        sheet.select(objects);
    }

    w.open();
    for (const Event& e : w.events()) {
        // Both lists get their rows at opening and again whenever the window regains focus, so
        // categories changed elsewhere meanwhile show up.
        if (e.is(EventKind::OpenWindow) || e.is(EventKind::GainFocus)) {
            all.refresh(true);
            showChosen();
        } else if (e.accepted(responsible)) {
            responsibleName.enable(c.ANSVARLIG_VALG == "E");
        } else if (e.accepted(useCategories)) {
            followCategoryChoice();
        } else if (e.accepted(choose)) {
            // current() is asked first, so OBA is used only when the list has a current row. A
            // false from chooseCategory is told as a category already chosen.
            if (all.current() && !chooseCategory(OBA.NAVN.clip(), OBA.SORT.clip())) rv::ui::message("Finnes fra før");
            showChosen();
        } else if (e.accepted(drop)) {
            const int at = chosen.selected();
            // The list counts from 1 and the vector from 0, so row 2 erases element 1. The range
            // test covers an empty list, where no row is selected.
            if (at >= 1 && at <= static_cast<int>(VALGTE_KATEGORIER.size())) VALGTE_KATEGORIER.erase(VALGTE_KATEGORIER.begin() + (at - 1));
            showChosen();
        } else if (e.accepted(dropAll)) {
            VALGTE_KATEGORIER.clear();
            showChosen();
        } else if (e.accepted(addCustomers) || e.accepted(addObjects)) {
            // Put back before each walk, since the window stays open and "Legg til" can be pressed
            // several times, on either page, with the criteria changed in between.
            GLO.Utvalgshodenr = selection;
            if (e.accepted(addCustomers)) LEGGTILUTVLINJE();
            else LEGGTILUTVLINJE_OBJ();
        } else {
            // Events not taken above go to the category list, which needs them for its own
            // handling. A new branch must not swallow events meant for it.
            all.handle(e);
        }
    }
    // The vector is shared by the process, so the choices are dropped when the window ends.
    // GlobalResponse is set once more because the walks run in between may have changed it.
    VALGTE_KATEGORIER.clear();
    GlobalResponse = 2;
}

}  // namespace rvtemplates
