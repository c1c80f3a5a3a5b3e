/*
 * Declares a report window with two tabs as data for the family kit and keeps the values that
 * belong to this window alone. When the window opens, the callback fills DOKRAP from the shared
 * selection RAP. The first bounds and the dates are then edited in DOKRAP, while the upper bounds
 * are edited in RAP itself. layDocumentOwn later puts the DOKRAP values over the selection that
 * the report reads. Both tabs start their reports by procedure name.
 */
#include "reports/rvrap/documents/document_window.h"

#include <string>

#include "data/integrity/by_name.h"
#include "reports/rvrap/kit/family.h"
#include "reports/rvrap/selection/selection.h"
#include "runtime/base/dates.h"
#include "runtime/base/runtime_lock.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"
#include "rvdb/dictionary.h"

namespace rvrap {

using namespace rvdb;
using namespace kit;

namespace {

using Choices = std::vector<std::pair<std::string, std::string>>;
constexpr const char* kArchiveOverview = "Oversikt arkivkoder";  // its text from the firm's word at open

// A first bound of 1 is 0 in this window: the documents without one are in range.
int32_t fromOne(int32_t shared) { return shared == 1 ? 0 : shared; }

// The references bind the fields to the global RAP and DOKRAP, not to copies: the declaration is
// built once and kept, so whatever it binds must live as long as the process.
FamilyDecl declare() {
    Selection& s = RAP;
    DocumentOwn& own = DOKRAP;
    FamilyDecl d;
    d.name = "RAPDOKUMENTWIN";
    d.title = "Rapporter dokumenter";
    d.family = 0;  // no stored definitions
    d.tables = {ANSKART, KUNKART, Kategori, OPPDRAG};
    d.ownNumber = {rv::ui::bindTo(own.AnsattnrFra), rv::ui::bindTo(s.AnsattnrTil)};

    Tab created{"&Opprettede dokumenter"};
    created.rows = {
        {"", {label(""), label("Fra"), label(""), label("Til")}},
        pairRow("Person:", "", Register::Person, own.AnsattnrFra, s.AnsattnrTil, "AnsattnrFra", "AnsattnrTil", "@n_4", "KundenrFra", true, true),
        pairRow("Kunde:", "BEKUNDE_PROMPT", Register::Customer, own.KundenrFra, s.KundenrTil, "KundenrFra", "KundenrTil", "@n_6", "OppdragnrFra", false,
                false),
        pairRow("Oppdrag:", "BEOPPDRAG_PROMPT", Register::Assignment, own.OppdragnrFra, s.OppdragnrTil, "OppdragnrFra", "OppdragnrTil", "@n_11",
                "ArkivkodeFra", false, true),
        pairRow("Arkiv:", "BEARKIV_PROMPT", Register::ArchiveCode, own.ArkivkodeFra, s.ArkivkodeTil, "ArkivkodeFra", "ArkivkodeTil", "@s3", "DatoFra",
                false, false),
        {"", {label("Dato:"), entry("DatoFra", own.DatoFra, "@d6.B"), entry("DatoTil", own.DatoTil, "@d6.B")}},
        {"", {option("SKRIV_FILNAVN", "Skriv Filnavn", s.SKRIV_FILNAVN, Choices{{"Nei", "Nei"}, {"Ja", "Ja"}}),
              option("DOKKODE", "", s.DOKKODE, Choices{{"Alle", "X"}, {"Inngående", "I"}, {"Utgående", "U"}, {"Internt", "A"}})}},
    };
    created.print = [](FamilyWindow&) { KJOR_OPPRETTEDEDOK(); };

    Tab various{"&Diverse"};
    various.rows = {{"", {option("DIVRAP_DOK", "Velg type rapport", s.DIVRAP_DOK, Choices{{kArchiveOverview, "A"}, {"Oversikt dokumentmaler", "M"}})}}};
    various.print = [](FamilyWindow&) { rvint::callByName("RAPDOKUMENTDIVERSE"); };

    d.tabs = {created, various};

    d.opened = [](FamilyWindow& w, bool) {
        const std::string customer = rv::shownTerm(RAP.BEKUNDE), assignment = rv::shownTerm(RAP.BEOPPDRAG), archive = rv::shownTerm(RAP.BEARKIV);
        {
            // The lock covers the writes to the shared values and is released at the end of this
            // block, before the controls below are touched.
            rv::RuntimeLock::Hold lock;
            const int32_t today = rv::today();
            // 366 days back reaches the same calendar date last year even when a 29 February lies
            // between; in other years the range starts one day earlier.
            DOKRAP.DatoFra = today - 366;
            DOKRAP.DatoTil = today;
            DOKRAP.AnsattnrFra = fromOne(RAP.AnsattnrFra);
            DOKRAP.KundenrFra = fromOne(RAP.KundenrFra);
            // This number has eleven digits, more than the int32_t of fromOne holds, so the rule
            // that 1 becomes 0 is written out for Dec.
            DOKRAP.OppdragnrFra = RAP.OppdragnrFra.value() == rv::Dec(1) ? rv::Dec() : RAP.OppdragnrFra.value();
            DOKRAP.ArkivkodeFra = RAP.ArkivkodeFra;
            // The code is text, so it is parsed for the comparison with 1. A code that does not
            // parse counts as 0 here and keeps the value copied above.
            if (rv::Dec::parse(RAP.ArkivkodeFra.clip()).value_or(rv::Dec()) == rv::Dec(1)) DOKRAP.ArkivkodeFra = "0";
            // Must come after the general assignment of AnsattnrFra above, which would otherwise
            // overwrite the user's own number.
            if (RAP.NIVA == 1) DOKRAP.AnsattnrFra = RAP.BRUKERNR;
            RAP.DOKKODE = "X";
        }
        // The choice is looked up by the label it was declared with, so declaration and lookup
        // must share kArchiveOverview; if they differed, no control would be found and the
        // declared text would stay.
        if (auto* c = w.control(std::string("DIVRAP_DOK/") + kArchiveOverview, 2)) c->setText("Oversikt " + archive);
        if (auto* c = w.control("BEKUNDE_PROMPT", 1)) c->setText(customer + ":");
        if (auto* c = w.control("BEOPPDRAG_PROMPT", 1)) c->setText(assignment + ":");
        if (auto* c = w.control("BEARKIV_PROMPT", 1)) c->setText(archive + ":");
    };
    return d;
}

}  // namespace

// Replaces six values and leaves the upper bounds in s as they are. Pass a copy of the selection:
// laid over RAP itself, the values would show in the other windows.
void layDocumentOwn(Selection& s) {
    s.DatoFra = DOKRAP.DatoFra;
    s.DatoTil = DOKRAP.DatoTil;
    s.AnsattnrFra = DOKRAP.AnsattnrFra;
    s.KundenrFra = DOKRAP.KundenrFra;
    s.OppdragnrFra = DOKRAP.OppdragnrFra;
    s.ArkivkodeFra = DOKRAP.ArkivkodeFra;
}

// Built at the first call; later calls return the same object, so the reference stays valid.
const FamilyDecl& documentWindow() {
    static const FamilyDecl d = declare();
    return d;
}

void RAPDOKUMENTWIN() { runFamily(documentWindow()); }

void KJOR_OPPRETTEDEDOK() { rvint::callByName("RAPOPPRETTEDEDOK"); }

}  // namespace rvrap
