// The lists on the employee card's tabs and their buttons.

#include "core/employees/card_tabs.h"

#include <string>
#include <vector>

#include "core/employees/employees.h"
#include "data/forms/document_tab.h"
#include "data/forms/form.h"
#include "data/integrity/by_name.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/ui/window.h"

namespace rvemployees {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;
using rv::ui::Button;
using rv::ui::Event;

namespace {

// The card's employee; a new card (no number saved yet) has none, so its lists stay empty.
thread_local bool newCard = false;
// The text of the number that both lists are limited by. A card for employee 17 gives "17". A new
// card gives "-1", whatever number is being typed into the form, so typing one does not fill the
// lists.
std::string employeeNumber() { return newCard ? std::string("-1") : std::to_string(static_cast<long>(ANS.ANSATTNR)); }

// Makes a tab limited to one employee. The range value is handed over as a function, not as a
// finished text, because the declarations are built once and kept while the employee differs from
// card to card.
BrowseTab ofEmployee(const char* key, const char* rangeField) {
    BrowseTab t("", key, Locator::None, Stops::Fixed);
    t.rangeField = rangeField;
    t.rangeValue = employeeNumber;
    return t;
}

// A child form by name; one this build does not have answers cancelled.
void callForm(const char* name) {
    if (rvint::callByName(name)) return;
    // When no form was called, the request meant for it is cleared here. The response is the same
    // 2 that the card sets itself after the postal place selector.
    GlobalRequest = 0;
    GlobalResponse = 2;
}

}  // namespace

const BrowseDecl& cardDocuments() {
    static const BrowseDecl d = [] {
        BrowseDecl b(DOKFIL);
        b.name = "UPDANSATT documents";
        b.rows = 8;
        b.noSelect = true;
        b.readWhenShown = true;
        // The category order runs on a key and range that do not mention the employee, and no
        // range value is given for it here. It is the where clause below that holds its rows to
        // the card's employee.
        BrowseTab byCode("", "DOK:KeyKategori", Locator::FirstChar, Stops::Fixed);
        byCode.rangeField = "DOK:KATEGORI";
        byCode.locatorField = "DOK:DATO";
        b.tabs = {ofEmployee("DOK:KeyAnsatt", "DOK:ANSATT"), byCode};
        b.tabs[0].stops = Stops::Number;
        b.tabs[0].locatorField = "DOK:DATO";
        b.where = "\"ANSATT\" = ?";
        // Must follow the same rule as employeeNumber, -1 for a new card and otherwise the number
        // in ANS, or the range and the where clause would ask for different employees.
        b.whereParams = [] { return std::vector<rv::storage::SqlValue>{int64_t{newCard ? -1 : static_cast<long>(ANS.ANSATTNR)}}; };
        b.joins = {{Kategori, "KAT:Key_nr", {{0, "DOK:KATEGORI"}}}, {KUNKART, "KUN:KUNDENR_KEY", {{0, "DOK:KUNDE"}}}};
        b.columns = {{"DOK:DATO", "Dato", "@d6", 40},
                     {"DOK:BESKRIVELSE", "Dokumentinfo", "@s100", 160},
                     {"DOK:KATEGORI", "Arkivkode", "@s3", 20},
                     {"KAT:BESKRIVELSE", "", "@s30", 80},
                     {"KUN:KUNDESORT", "Kunde", "@s10", 44},
                     {"DOK:PROG", "Dok.beh.", "@s8", 36},
                     {"DOK:OPPDRAG", "Oppdrag", "@n_10", 40, Align::Right},
                     {"DOK:FILNAVN", "Filnavn", "@s60", 160},
                     {"DOK:DOKNR", "Nr", "@n_4B", 20, Align::Right}};
        // Documents are made elsewhere; Slett is the tab's own (a notice first).
        b.insert = false;
        b.remove = false;
        b.insertDeleteKeys = false;
        b.openTip = "Informasjon knyttet til dokumentet";
        b.popupText = [](bool hasRows, bool) { return std::string(hasRows ? "Å&pne" : "~Å&pne"); };
        b.navigate = true;
        b.form = [] { callForm("UPDDOK"); };
        // The frame's toolbar works this list while it has the focus: change follows Å&pne, delete
        // is off and insert is not tied to it.
        b.toolbar.inForm = true;
        b.toolbar.whileFocused = true;
        b.toolbar.insert = false;
        b.toolbar.remove = false;
        b.toolbar.select = false;
        return b;
    }();
    return d;
}

const BrowseDecl& cardCv() {
    static const BrowseDecl d = [] {
        BrowseDecl b(CVDet);
        b.name = "UPDANSATT CV";
        b.rows = 8;
        b.noSelect = true;
        b.readWhenShown = true;
        // Starts from the shared employee tab, which has no locator, and gives this copy one on
        // the entry's type.
        BrowseTab t = ofEmployee("CVD:AnsattTypeDatoKey", "CVD:ANSATTNR");
        t.locator = Locator::FirstChar;
        t.locatorField = "CVD:CVT_ID";
        b.tabs = {t};
        b.joins = {{Objekt, "OBJ:IDKey", {{0, "CVD:OBJ_ID"}}}, {CVType, "CVT:IDKey", {{0, "CVD:CVT_ID"}}}};
        b.columns = {{"CVT:NAVN", "Type", "@s20", 60},
                     {"CVD:DATOFRA", "Dato Fra", "@d6.B", 40, Align::Right},
                     {"CVD:DATOTIL", "Dato Til", "@d6.B", 40, Align::Right},
                     {"CVD:NAVN", "Navn/tekst", "@s60", 160},
                     {"OBJ:NAVN", "Ved/hos", "@s40", 100},
                     {"CVD:STED", "Sted", "@s40", 100}};
        b.navigate = true;
        b.form = [] {
            // GLO.TMP_S2 is a global that other code can change, so it is set at each opening and
            // not once when the list is declared.
            GLO.TMP_S2 = "AN";
            callForm("UPDCVDET");
        };
        b.toolbar.drives = false;
        return b;
    }();
    return d;
}

// One card's working state. It holds copies of the two static declarations, because declare
// changes headings and that must not reach the next card. It sits on the heap behind CardTabs, so
// the captured this pointer and the references to its members keep their address. The list and
// button pointers stay null until declare has run.
struct CardTabs::State {
    FormWindow* fw = nullptr;
    BrowseDecl documents = cardDocuments(), cv = cardCv();
    DocumentTab documentTab;
    BrowseList *documentList = nullptr, *cvList = nullptr;
    Button* cvReport = nullptr;

    void declare(FormWindow& w, rv::ui::Container& documentsTab, rv::ui::Container& cvTab) {
        fw = &w;
        // Set before the lists are made, since their range and where functions read it. It is a
        // thread-local and not a member because those functions capture nothing.
        newCard = w.request() == 1;
        const std::string archiveTerm = rv::shownTerm(GLO.Bearkiv), customerTerm = rv::shownTerm(GLO.Bekunde),
                          assignmentTerm = rv::shownTerm(GLO.Beoppdrag);
        // The indexes are positions in the columns of cardDocuments: 2 is the category, 4 the
        // customer and 6 the assignment. Moving a column there means changing them here. An empty
        // term leaves the heading from the declaration.
        if (!archiveTerm.empty()) documents.columns[2].heading = archiveTerm;
        if (!customerTerm.empty()) documents.columns[4].heading = customerTerm;
        if (!assignmentTerm.empty()) documents.columns[6].heading = assignmentTerm;
        documentList = &documentTab.declare(w, documents, documentsTab,
                                            {archiveTerm, "Vis kun dok. for en bestemt kategori", "Sletter info. og dokument",
                                             "Sletter styreinfo. og dokumentet", "Åpner dokument"},
                                            [this] { current(); });
        cvReport = &cvTab.button("");
        cvReport->setIcon("liste.ico").setTip("Liste");
        cvList = &w.embed(cv, cvTab);
    }

    void current() {
        // A list not yet declared or without rows is passed over, which leaves its record buffer
        // as it was.
        for (BrowseList* l : {documentList, cvList})
            if (l && l->rows() > 0) l->current();
    }

    bool event(const Event& e) {
        if (documentTab.event(e)) return true;
        if (e.is(rv::ui::EventKind::Accepted) && e.control() == cvReport) {
            // The selected rows are read first so that the called procedure finds them in the
            // buffers. Afterwards the form's own request is put back before the refresh, as the
            // call may have changed the global one.
            current();
            rvint::callByName("CVLISTEWIN");
            fw->restoreRequest();
            fw->refresh(true);
            return true;
        }
        return false;
    }
};

CardTabs::CardTabs() : s_(std::make_unique<State>()) {}
// Defined here, where State is complete; a unique_ptr cannot destroy a type that is only declared,
// as it is in the header.
CardTabs::~CardTabs() = default;
void CardTabs::declare(rvforms::FormWindow& fw, rv::ui::Container& documents, rv::ui::Container& cv) { s_->declare(fw, documents, cv); }
bool CardTabs::event(const Event& e) { return s_->event(e); }
void CardTabs::current() { s_->current(); }

}  // namespace rvemployees
