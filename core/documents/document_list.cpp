// The two lists of the documents window: "Alle", the document register in the order and for the
// persons that the window's choice says, and "Sist åpnet", the documents the user opened, the
// latest first. A document whose deadline is due (today, passed, or within two days) is red.

#include <cstdint>
#include <string>
#include <vector>

#include "core/documents/documents.h"
#include "data/forms/browse.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"

namespace rvdocuments {

using namespace rvdb;
using namespace rvforms;
using rv::ui::Align;

namespace {

constexpr int kDueColour = rv::ui::windowsColour(255);             // red
constexpr int kDueSelectedBg = rv::ui::windowsColour(12632256);    // silver
constexpr int kDueWithinDays = 2;

thread_local DocumentListChoice choice;

// The orders of the "Alle" list, from 1 (DocumentListChoice::order).
enum Order { ByDeadline = 1, PersonByDeadline, ByDate, PersonByDate };

std::string personValue() { return std::to_string(choice.person()); }

// A person's order: the key's leading person is the range, read by seeking on the key.
BrowseTab personOrder(const char* key, const char* where) {
    BrowseTab t("", key, Locator::None, Stops::Fixed);
    t.rangeField = "DOK:ANSATT";
    t.rangeValue = personValue;
    t.where = where;
    return t;
}

// The check of the person's order by deadline as a term of its query: the document's assignment
// exists and the person is its responsible, so that the documents it drops are not read at all.
std::string responsibleTerm(std::vector<rv::storage::SqlValue>& params) {
    const auto& doc = DOKFIL.table();
    const auto& assignment = OPPDRAG.table();
    const std::string term = doc.relatedTerm(doc.def().fieldIndex("OPPDRAG"), assignment, assignment.def().fieldIndex("OPPDRAGNR"),
                                             assignment.def().fieldIndex("OPPANSVAR"));
    if (term.empty()) return {};
    params.push_back(int64_t{choice.person()});
    return "\"OPPDRAG\" <> 0 AND " + term;
}

bool documentDue(const rv::Dec& deadline) {
    return !deadline.isZero() && deadline <= rv::Dec(rv::today() + kDueWithinDays);
}

void markDue(rv::ui::ListRow& row, const rv::Dec& deadline, std::initializer_list<int> cells) {
    if (!documentDue(deadline)) return;
    row.colourCells(kDueColour, cells);
    row.selectedBg = kDueSelectedBg;
}

}  // namespace

long DocumentListChoice::person() const {
    if (FILTERVALG == "E") return static_cast<long>(GLO.LogAns);
    if (FILTERVALG == "F") return ResultatAnsatt;
    return 0;
}

int DocumentListChoice::order() const {
    const bool everyone = FILTERVALG == "A";
    if (VisDok == "D") return everyone ? ByDate : PersonByDate;
    return everyone ? ByDeadline : PersonByDeadline;
}

DocumentListChoice& documentListChoice() { return choice; }

const BrowseDecl& documentListBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(DOKFIL, "TBLDOK", "Dokumenter");
        b.rows = 12;
        // Without a person the deadline order lists the documents without a deadline too, first.
        BrowseTab personByDeadline = personOrder("DOK:KeyAnsatt_Frist", "\"FRISTDATO\" <> 0");
        personByDeadline.whereNow = responsibleTerm;
        b.tabs = {BrowseTab("", "DOK:KeyFristDato", Locator::None, Stops::Fixed), personByDeadline,
                  BrowseTab("", "DOK:KeyDato", Locator::None, Stops::Fixed),
                  personOrder("DOK:KeyAnsatt", "")};
        b.orderChoice = [] { return choice.order(); };
        b.joins = {{ANSKART, "ANS:ANSATT_KEY", {{0, "DOK:ANSATT"}}},
                   {KUNKART, "KUN:KUNDENR_KEY", {{0, "DOK:KUNDE"}}},
                   {OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "DOK:OPPDRAG"}}},
                   {Tansatt, "TAN:ANSATT_KEY", {{0, "DOK:REGAV"}}}};  // who registered it
        // By deadline a person's documents are those of the person's assignments too: asked in the
        // query (responsibleTerm), and of the rows read here when the database cannot answer it.
        b.filter = [] {
            if (choice.VisDok == "D" || choice.FILTERVALG == "A") return true;
            return !rv::Dec(OPP.OPPDRAGNR).isZero() && static_cast<long>(OPP.OPPANSVAR) == choice.person();
        };
        b.columns = {{"DOK:DOKUMENT_KODE", "", "@s1", 8, Align::Center},
                     {"DOK:FRISTDATO", "Frist Dato", "@d6.B", 44, Align::Right},
                     {"DOK:BESKRIVELSE", "Dokumentinfo.", "@s100", 130},
                     {"DOK:NOTAT", "Notat", "@s35", 80},
                     {"TAN:ANSKORTNVN", "Reg. av", "@s15", 50},
                     {"DOK:DATO", "Dato", "@d6.B", 44, Align::Right},
                     {"OPP:OPPDRAGTXT", "Oppdragsnavn", "@s40", 100},
                     {"DOK:OPPDRAG", "Nr oppdrag", "@n_11B", 40, Align::Right},
                     {"KUN:KUNDENAVN", "Kundenavn", "@s40", 100},
                     {"KUN:KUNDENUMMER", "Nr kunde", "@n_8B", 36, Align::Right},
                     {"DOK:DOKNR", "Doknr", "@n_8B", 30, Align::Right},
                     {"ANS:ANSATTNAVN", "Ansvarlig Dokument", "@s30", 90},
                     {"DOK:FILNAVN", "Filnavn", "@s50", 160},
                     {"OPP:OPPANSVAR", "Ansvarlig", "@n_4B", 30, Align::Right}};
        b.rowStyle = [](rv::ui::ListRow& row) { markDue(row, rv::Dec(DOK.FRISTDATO), {0, 1, 2, 3, 5, 6, 7, 8, 11}); };
        // A page reads the fields shown and carried, of the document and of its joined records, not
        // the customer's, the assignment's and two employees' hundred fields each.
        b.reads = std::vector<std::string>{};
        b.rowFields = {"DOK:TELLER", "DOK:PROG", "DOK:AKTIV_ANSATT", "DOK:KATEGORI", "DOK:REGAV", "DOK:ANSATT",
                       "ANS:ANSATTNR", "OPP:OPPDRAGNR"};
        b.noSelect = true;
        b.insert = false;
        b.remove = false;
        b.openCaption = "&Åpne";
        b.openIcon = "openx.ico";
        b.toolbar.drives = false;
        b.form = UPDDOK;
        return b;
    }();
    return d;
}

const BrowseDecl& recentDocumentsBrowse() {
    static const BrowseDecl d = [] {
        BrowseDecl b(DOKOPEN, "TBLDOK recent", "Sist åpnet");
        b.rows = 12;
        b.tabs = {BrowseTab("", "DOP:Endret_Key", Locator::None, Stops::Fixed)};
        // The condition is what keeps other people's openings out: without it, nothing.
        b.where = "\"ENDRETAV\" = ?";
        b.whereParams = [] { return std::vector<rv::storage::SqlValue>{int64_t{static_cast<long>(GLO.LogAns)}}; };
        b.emptyWithoutCondition = true;
        b.joins = {{DOK_Oppslag, "DOK1:KeyTeller", {{0, "DOP:DOKTELLER"}}},
                   {Tansatt, "TAN:ANSATT_KEY", {{0, "DOK1:ANSATT"}}},
                   {Oppdrag_Vis, "OPP1:OPPDRAG_KEY", {{0, "DOK1:OPPDRAG"}}},
                   {Kun_oppslag, "KUN1:KUNDENR_KEY", {{0, "DOK1:KUNDE"}}}};
        b.columns = {{"DOP:ENDRETDATO", "Dato", "@d6.B", 44, Align::Right},
                     {"DOP:ENDRETKL", "Kl.", "@t1", 24, Align::Right},
                     {"DOK1:BESKRIVELSE", "Beskrivelse", "@s100", 150},
                     {"TAN:ANSATTNAVN", "Ansvarlig dokument", "@s30", 90},
                     {"DOK1:FRISTDATO", "Frist", "@d6.B", 44, Align::Right},
                     {"DOK1:FILNAVN", "Filnavn", "@s60", 200}};
        b.rowStyle = [](rv::ui::ListRow& row) { markDue(row, rv::Dec(DOK1.FRISTDATO), {4}); };
        b.rowFields = {"DOP:ENDRETAV", "DOP:DOKTELLER", "OPP1:OPPDRAGTXT", "KUN1:KUNDENAVN", "OPP1:OPPDRAGNR",
                       "KUN1:KUNDENUMMER", "DOK1:KATEGORI", "DOP:ID", "DOK1:TELLER", "TAN:ANSATTNR"};
        b.showOnly();
        return b;
    }();
    return d;
}

}  // namespace rvdocuments
