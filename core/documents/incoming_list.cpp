// TBL_INNGDOK: the incoming documents received on one day, like a post book: the day stepped with
// the calendar and the today button, narrowed to one responsible's documents, a document's file
// opened, new ones registered with UPD_INNGDOK and the document import started.
//
// Each open list keeps its own day: the form of a new document takes it through the DOK buffer
// (the list's range field), so that two lists on two days never share one.

#include <string>
#include <vector>

#include "core/documents/declarations.h"
#include "core/documents/documents.h"
#include "data/forms/browse.h"
#include "data/forms/shared.h"
#include "data/integrity/by_name.h"
#include "data/integrity/helpers.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/ui/window.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Container;
using rv::ui::Event;

namespace {

constexpr int kNumberedColour = rv::ui::windowsColour(128);  // dark red
constexpr int kDescriptionColumn = 2, kRegisteredColumn = 1;
constexpr int kAssignmentNrColumn = 3, kAssignmentTextColumn = 4;

// The list's own choices: the day and whose documents ("A" all, "E" the user's, "F" the person's).
struct IncomingList {
    int32_t date = rv::today();  // Arb_dato
    std::string weekday;         // ARBEIDS_UKEDAG
    std::string whose = "A";     // ANSATT_VALG
    long person = 0;             // Valgt_Ansatt
    std::string personText;      // the drop list's value: the person's number
    std::vector<Employee> staff;
    Button *calendar = nullptr, *today = nullptr, *show = nullptr, *import = nullptr;
    rv::ui::Option* option = nullptr;
    rv::ui::DropList* persons = nullptr;

    IncomingList() { weekday = rv::weekdayName(date); }

    long chosenPerson() const { return whose == "E" ? static_cast<long>(GLO.LogAns) : person; }

    void declare(Container& where) {
        Container& day = where.group("").sideBySide();
        day.prompt("Mottatt:");
        day.entry(date, "@d6.B").setReadOnly();
        day.entry(weekday, "@s7").setReadOnly();
        calendar = &day.button("...");
        calendar->setIcon("kalender.ico").setTip("Velg dato");
        today = &day.button("I dag");
        today->setTip("I dag");
        Container& buttons = where.group("").sideBySide();
        show = &buttons.button("&Vis dok.");
        show->setIcon("gotox.ico");
        import = &buttons.button("");
        import->setIcon("import.ico").setTip("Import dokument");
        Container& choice = where.group("").sideBySide();
        option = &addChoices(choice.option("Ansvarlig dokument", whose), {{"Alle", "A"}, {"Egne", "E"}, {"For én ansvarlig", "F"}});
        persons = &choice.dropList(personText).fill(employeeRows(staff), [](const rv::ui::DropRow& r) { return r; });
        persons->disable();
    }

    void setDay(int32_t day) {
        date = day;
        weekday = rv::weekdayName(date);
    }

    // The highlighted document as stored now, its file opened and the opening logged.
    void showFile() {
        DOKFIL.table().get(DOKFIL_Fields::KeyTeller);
        GLO.RetVal = rvint::RV_OPENFILE(DOK.FILNAVN.clip());
        if (GLO.RetVal == 1) rvint::callByName("SET_DOKOPEN");
    }

    // True when what the list shows changed.
    bool event(const Event& e) {
        if (e.accepted(*calendar)) {
            GLO.RetVal = date;
            if (!rvint::callByName("CALENDAR")) return false;
            if (GLO.RetVal != 0) setDay(static_cast<int32_t>(GLO.RetVal));
            return true;
        }
        if (e.accepted(*today)) {
            setDay(rv::today());
            return true;
        }
        if (e.accepted(*option)) {
            persons->enable(whose == "F");
            return true;
        }
        if (e.accepted(*persons)) {
            person = personText.empty() ? 0 : std::stol(personText);
            return true;
        }
        if (e.accepted(*show)) {
            showFile();
            return false;
        }
        if (e.accepted(*import)) {
            rvint::startByName("DOKKLADDWIN", {});
            return true;
        }
        return false;
    }
};

}  // namespace

const BrowseDecl& incomingBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(DOKFIL, "TBL_INNGDOK", "Inngående dokumenter");
        b.rows = 12;
        BrowseTab day("", "DOK:KeyDato", Locator::None, Stops::Fixed);
        day.rangeField = "DOK:DATO";
        day.rangeValue = [] { return std::to_string(rv::today()); };  // the procedure's own day
        b.tabs = {day};
        b.where = "\"DOKUMENT_KODE\" = 'I'";
        b.joins = {{OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "DOK:OPPDRAG"}}},
                   {KUNKART, "KUN:KUNDENR_KEY", {{0, "DOK:KUNDE"}}},
                   {ANSKART, "ANS:ANSATT_KEY", {{0, "DOK:ANSATT"}}}};
        b.columns = {{"DOK:DOKNR", "Nr", "@n_8B", 24, Align::Right},
                     {"DOK:REGDATO", "Reg.dato", "@d6.B", 44, Align::Right},
                     {"DOK:BESKRIVELSE", "Dokumentinfo.", "@s100", 130},
                     {"DOK:OPPDRAG", "Nr", "@n_11B", 40, Align::Right},
                     {"OPP:OPPDRAGTXT", "Beskrivelse", "@s40", 100},
                     {"KUN:KUNDENAVN", "", "@s40", 100},
                     {"DOK:AVSENDER", "Avsender", "@s35", 90},
                     {"DOK:FRISTDATO", "Frist Dato", "@d6.B", 44, Align::Right},
                     {"ANS:ANSATTNAVN", "Ansvarlig Dokument", "@s40", 90}};
        b.rowStyle = [](rv::ui::ListRow& row) {
            if (DOK.DOKNR != 0) row.colourCells(kNumberedColour, {kRegisteredColumn, kDescriptionColumn});
        };
        b.rowFields = {"DOK:FILNAVN", "DOK:TELLER", "DOK:ANSATT", "DOK:DATO", "DOK:DOKUMENT_KODE"};
        b.noSelect = true;
        b.toolbar.drives = true;
        b.alsoOpens = {MESBOX, Tansatt};
        b.form = UPD_INNGDOK;
        return b;
    }();
    return d;
}

void TBL_INNGDOK() {
    IncomingList s;
    if (!readEmployees(Tansatt, ANSKART_Fields::KORTNVN_KEY, "\"ANSAKTIV\" = 'A'", false, s.staff)) return;
    BrowseDecl b = incomingBrowse();
    b.tabs[0].rangeValue = [&s] { return std::to_string(s.date); };
    // A person's documents: the responsible's (none chosen: those without one).
    b.tabs[0].whereNow = [&s](std::vector<rv::storage::SqlValue>& params) -> std::string {
        if (s.whose == "A") return {};
        params.push_back(int64_t{s.chosenPerson()});
        return "\"ANSATT\" = ?";
    };
    const std::string term = rv::shownTerm(GLO.Beoppdrag);
    b.columns[kAssignmentNrColumn].heading = "Nr " + term;
    b.columns[kAssignmentTextColumn].heading = term;
    b.declare = [&s](Container& where) { s.declare(where); };
    b.rowShown = [&s](int rows) { s.show->enable(rows > 0 && !DOK.FILNAVN.clip().empty()); };
    b.event = [&s](const Event& e) { return s.event(e); };
    b.primeNew = [&s] { DOK.DATO = s.date; };
    runBrowse(b);
}

}  // namespace rvdocuments
