// The settlement window AKONTOAVREGNINGWIN on the pick-window helper, its process
// DANN_AVREGNINGSNOTAER, and the lists of the windows that pick on-account assignments (also the
// on-account import's).

#include "invoicing/basis/settlement.h"

#include <optional>
#include <string>

#include "core/lookups/ini_keys.h"
#include "data/forms/browse.h"
#include "data/integrity/by_name.h"
#include "data/integrity/messages.h"
#include "data/integrity/tableuse.h"
#include "invoicing/basis/import.h"
#include "invoicing/basis/pick.h"
#include "invoicing/basis/pick_window.h"
#include "invoicing/start/values.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/base/dates.h"
#include "runtime/base/errors.h"
#include "runtime/base/procedures.h"
#include "runtime/storage/table.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rvfakt {

using namespace rvdb;
using namespace rvforms;
using rv::Dec;
using rv::ui::Event;

namespace {
constexpr int kStack = 25000;
}  // namespace

// Lists the rows of AKONTO itself, not of OPPDRAG, so an assignment with several on-account rows
// appears once for each. The join only supplies the short name and description.
BrowseDecl onAccountCandidates() {
    BrowseDecl b(AKONTO);
    b.name = "AKONTO";
    b.joins = {{OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "AKO:OPPDRAG"}}}};
    // Rows without an assignment cannot be picked; pickOnAccountAssignments passes them over as
    // well.
    b.where = "\"OPPDRAG\" <> 0";
    BrowseTab byNumber("Pr.nummer", "AKO:OPPDRAG_KEY", Locator::Entry, Stops::Number);
    byNumber.locatorField = "AKO:OPPDRAG";
    byNumber.locatorPrompt = "Søk nummer";
    BrowseTab byName("Pr kortnavn", "AKO:KUNDESORT_KEY", Locator::Entry, Stops::Text);
    byName.locatorField = "AKO:KUNDEKORT";
    byName.locatorPrompt = "Søk kortnavn :";
    b.tabs = {byNumber, byName};
    b.columns = {{"AKO:OPPDRAG", "Oppdrag", "@N_10.0", 44, rv::ui::Align::Right},
                 {"OPP:OPPKORT", "Kortnvn", "@s9", 44},
                 {"OPP:OPPDRAGTXT", "Beskrivelse", "@s30", 120}};
    b.selectOnly = true;
    b.noSelect = true;
    // An empty text leaves the list without a popup menu.
    b.popupText = [](bool, bool) { return std::string(); };
    b.toolbar.drives = false;
    return b;
}

// Unlike the pick lists of the other windows this one offers no adding or editing of rows; picks
// change only through the window's buttons and drops.
BrowseDecl onAccountPicks() {
    BrowseDecl b(Imphjp);
    b.name = "Imphjp";
    b.joins = {{OPPDRAG, "OPP:OPPDRAG_KEY", {{0, "IMP:OPPDRAGNR"}}}};
    b.tabs = {{"", "IMP:Oppdrag_Key", Locator::FirstChar, Stops::Number}};
    b.columns = {{"IMP:OPPDRAGNR", "Nr", "@N_10.0", 44, rv::ui::Align::Right},
                 {"OPP:OPPKORT", "Kortnavn", "@s9", 44},
                 {"OPP:OPPDRAGTXT", "Beskrivelse", "@s30", 120}};
    b.selectOnly = true;
    b.noSelect = true;
    b.popupText = [](bool, bool) { return std::string(); };
    // The frame's record toolbar pages this list.
    b.toolbar.inForm = true;
    return b;
}

// Copies the assignment numbers of the on-account rows into the pick table, for one type or for
// all. On-account rows with the assignments 1001, 0, 1001 and 1002 leave two picks, 1001 and 1002.
// Picks already present stay. Returns 0, or the first error other than a duplicate, in which case
// the rows added so far remain.
int pickOnAccountAssignments(std::optional<long> type) {
    rv::storage::Table& t = AKONTO.table();
    AKONTO.clearRecord();
    if (type) {
        AKO.TYPE = *type;
        // Starts the walk at the first row of the type. The record was cleared beforehand, so no
        // leftover field value can move the starting point.
        t.setFrom(AKONTO_Fields::Type_Key);
    } else {
        t.set();
    }
    t.readAhead(100);
    while (t.next() == 0) {
        // setFrom gives only a starting point, not an end. In key order the rows of one type lie
        // together, so the first row of another type ends the walk.
        if (type && static_cast<long>(AKO.TYPE) != *type) break;
        const Dec a = AKO.OPPDRAG;
        if (a.isZero()) continue;
        Imphjp.clearRecord();
        IMP.OPPDRAGNR = a;
        const int rc = Imphjp.table().add();
        // A duplicate means the assignment is already picked, which is the wanted result and no
        // reason to stop.
        if (rc != 0 && rc != rv::err::DuplicateKey) return rc;
    }
    return 0;
}

// The settlement takes both hours and expenses, hence the fixed "B". The last transaction date is
// not set here; the window passes it through FAKT.TomDato.
RunChoice settlementChoice() {
    RunChoice c;
    c.settlement = true;
    c.invoiceDate = Dec(static_cast<long>(PICK.TILDATO));
    c.dueDate = Dec(static_cast<long>(PICK.FORFAL));
    c.kind = "B";
    c.useUnit = PICK.OPPDATBEN == 1;
    c.markText = PICK.MERKETTEKST.clip();
    c.firstLine = PICK.FORSTELINJE.clip();
    c.fAdr = rvlookup::keyNumber(rvlookup::syskey::Invoice_FAdr);
    return c;
}

void DANN_AVREGNINGSNOTAER() {
    // An empty text means success, anything else is the reason for the failure. The message adds
    // that the drafts are unchanged, so settleOnAccount must leave them alone whenever it returns
    // a reason.
    const std::string failed = settleOnAccount(settlementChoice(), programSettings(), progressWalk("Danner avregningsnotaer..."));
    if (!failed.empty()) rv::ui::message(failed + "|Fakturakladdene er ikke endret.", "Stop", rv::ui::Icon::Stop);
}

void AKONTOAVREGNINGWIN() {
    struct Answer {  // the caller is always answered cancelled
        // A destructor covers the early returns too. As the first local it is also destroyed last,
        // after the window and the tables.
        ~Answer() { GlobalResponse = 2; }
    } answer;
    // There is no report, and the window never calls print, so the print branch of run is never
    // taken. The final false is allRefills: ">>" adds to the picks without emptying them first.
    const PickKind kind{Imphjp,
                        Imphjp_Fields::Oppdrag_Key,
                        [] { IMP.OPPDRAGNR = AKO.OPPDRAG; },
                        "Oppdraget ligger allerede til fakturering !",
                        5,
                        DANN_AVREGNINGSNOTAER,
                        nullptr,
                        [] { rvint::startByName("MERKETWIN", {}, kStack); },
                        "Import Akonto fakturaer for avregning ...",
                        false};
    rvint::TableUse use{AKONTO, AkntoTyp, OPPDRAG, HODEKART, Imphjp};
    if (!use.ok()) return;
    // The values each opening sets afresh; "Bruk benevnelse" and the marking text stay.
    PICK.TILDATO = rv::today();
    // Kept in a local variable while the window is open and copied to FAKT only at Start.
    rv::Long lastDate = rv::today();  // "Ta med transer til :"
    PICK.JN = "Nei";
    PICK.FORFAL = 0;
    // Reaches the run as RunChoice.firstLine unless the person changes it under "&Merket/1.linje".
    PICK.FORSTELINJE = "Akontoavregning";
    std::string byType = "0", typeValue;

    const BrowseDecl candidates = onAccountCandidates(), picks = onAccountPicks();
    PickWindow pw(kind, candidates, picks);
    rv::ui::Window& w = pw.window();
    rv::ui::Container& top = w.group("").sideBySide();
    rv::ui::Container& dates = top.group("");
    dates.field("Ta med transer til :", lastDate, "@d6");
    dates.field("Fakturadato:", PICK.TILDATO, "@D6");
    rv::ui::Option* override = nullptr;
    rv::ui::Field& due = declareDueDate(dates, override);
    dates.check("Bruk benevnelse fra tekslinjer", PICK.OPPDATBEN).values("1", "0");
    rv::ui::Container& typeGroup = top.group("Pr akontotype ?");
    rv::ui::Check& forak = typeGroup.check("Velg pr akontotype", byType).values("1", "0");
    rv::ui::DropList& types = typeGroup.dropList(typeValue);
    rv::ui::Button& fetch = typeGroup.button("&Hent inn");
    fetch.setTip("Velg ut oppdrag for en spesiell akonto type");
    rv::ui::Button& mark = top.button("&Merket/1.linje");
    mark.setTip("Angi tekst til \"Merket\" og en første linje for alle fakturaene");
    rv::ui::Container& body = w.group("").sideBySide();
    pw.declareLists(body, rv::shownTerm(GLO.Beoppdrag) + "(er) til avregning", [](rv::ui::Container&) {}, [](rv::ui::Container&) {});
    pw.left().list().setTip("\"Dra\" oppdrag over til fakt.boksen");
    pw.declareEnd();
    // Without an owner choice, null is passed and run skips that branch.
    pw.common(*override, due, nullptr, mark);
    dueDateFollows(due);

    // The types by number; the row of the type chosen last selected.
    {
        rv::storage::Table& t = AkntoTyp.table();
        t.set(AkntoTyp_Fields::Key_TypeNr);
        int rc;
        while ((rc = t.next()) == 0) types.row({AKN.BESKRIVELSE.clip()}, std::to_string(static_cast<long>(AKN.TYPENR)));
        // The loop ends on any nonzero code, but only RecordNotAvailable means that all types were
        // read. On another error the person is warned and the function returns before run has
        // opened the window.
        if (rc != rv::err::RecordNotAvailable) {
            rvint::STANDARDWARNING(35, "AkntoTyp");
            return;
        }
        // If the type chosen last no longer exists, no row matches and typeValue stays empty.
        for (const rv::ui::DropRow& r : types.rows())
            if (r.value == std::to_string(static_cast<long>(PICK.AKONTOTYPE))) typeValue = r.value;
    }
    // Called once before opening and again on each click of the check box, so the type list and
    // "&Hent inn" can be used only while it is ticked.
    auto followType = [&] {
        types.enable(byType == "1");
        fetch.enable(byType == "1");
    };
    followType();
    auto pickAll = [](std::optional<long> type) {
        rv::ui::BusyCursor wait;
        if (const int rc = pickOnAccountAssignments(type); rc != 0) tellStopCode(rc);
    };
    pw.run(
        [&](const Event& e) {
            if (e.accepted(forak)) {
                followType();
            } else if (e.accepted(types)) {
                // The row values were made from numbers with to_string, so stol can read them
                // back; an empty choice is stored as 0.
                PICK.AKONTOTYPE = typeValue.empty() ? 0 : std::stol(typeValue);
            } else if (e.accepted(fetch)) {
                // Adds the assignments of the chosen type to the existing picks, so several types
                // can be fetched one after another. True makes run reload the right list.
                pickAll(static_cast<long>(PICK.AKONTOTYPE));
                return true;
            }
            return false;
        },
        [&] { pickAll(std::nullopt); },
        [&] {
            // Hands the last transaction date over just before the run, since settlementChoice
            // does not carry it.
            FAKT.TomDato = static_cast<long>(lastDate);
            FAKT.FILTER_TYPE = "B";
        });
}

// Must have run before either procedure can be started by its name.
void registerSettlementProcedures() {
    rv::registerProcedure("AKONTOAVREGNINGWIN", AKONTOAVREGNINGWIN);
    rv::registerProcedure("DANN_AVREGNINGSNOTAER", DANN_AVREGNINGSNOTAER);
}

}  // namespace rvfakt
