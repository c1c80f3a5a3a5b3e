#pragma once
// The pick windows of the invoice basis: the pick by assignment TBL_IMPHJP (pick list Imphjp) and
// the pick by customer TBL_HJPIMPKUN (pick list Hjpimpkun), their automatic picks DANN_IMPHJP and
// DANN_HJPIMPKUN, the range windows FRATILOPPWIN and FRATILKUNWIN, the pick-row forms UBP_IMP and
// UBP_IMPKUN, the marking text MERKETTEKSTWIN and the main group choice VELGTYPEWIN, and the check
// prints IMPHJP_RAPP and HJPIMPKUN_RAPP; the lists of the windows that pick on-account assignments
// (the settlement, settlement.h, and the on-account import).
//
// The pick values are the program's, shared by the pick windows, the imports, the check prints and
// the on-account windows (`PICK`; the marking text and the first line are what MERKETWIN edits);
// each opening of a window sets those it sets afresh and keeps the others.

#include <optional>

#include "invoicing/basis/drafts.h"
#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvforms {
struct BrowseDecl;
}

namespace rvfakt {

struct PickValues {
    rv::Long TILDATO;   // invoice date (DATO of the pick by customer)
    rv::Long TILDATO2;  // last transaction date of the pick by assignment
    rv::String<3> JN{"Nei"};  // "Overstyre forfallsdato ?"
    rv::Long FORFAL;          // the due date that overrides the computed one; 0 none
    rv::String<3> AKTOIMP{"Nei"};     // "Ta med akto?"
    rv::String<4> FILTER_EGNE{"Egne"};  // "Ansvarlig": "Egne" the person's own, "Alle"
    rv::String<4> GLO_FILTEREGNE;       // FILTER_EGNE as the automatic pick by customer began
    rv::String<1> BRUKMERKNAD;          // "Bruk Merknad" ("1")
    rv::Byte OPPDATBEN;                 // "Bruk benevnelse"
    rv::String<1> VELG_BELOP{"1"}, VELG_TIMER{"1"};  // print amounts, quantities and hours
    rv::String<20> EKSTRATEKST{"1"};                 // print the long texts
    rv::Byte ANSATT_MED{1};                          // print who did the work
    rv::String<45> MERKETTEKST, FORSTELINJE;  // HOD:MERKET of every draft; its first line (blank: none)
    rv::Long AKONTOTYPE;                      // the on-account type the settlement's "&Hent inn" takes
    rv::String<7> OPPVALG{"Oppdrag"};  // "Tekstlinjer hentes fra": "Oppdrag" or "Vare"
    // The automatic pick by assignment: by number range (mode 0) or by main group (mode 1).
    rv::Decimal<11, 2> FraOppdrag;
    rv::Decimal<13, 2> TilOppdrag;
    rv::Decimal<5, 0> ValgOType;
    rv::Byte PickMode;
    // The automatic pick by customer: its range, and whether "Velg fra-til" was left with Avbryt.
    rv::Long FraKunde, TilKunde;
    rv::Byte Avbrutt;
};

inline PickValues PICK;

// The run's choice from the pick values (and FAKT.FILTER_TYPE); by customer with its own rules.
RunChoice pickChoice(bool byCustomer);

void TBL_IMPHJP();
void TBL_HJPIMPKUN();
void DANN_IMPHJP();
void DANN_HJPIMPKUN();
void FRATILOPPWIN();
void FRATILKUNWIN();
void UBP_IMP();
void UBP_IMPKUN();
void MERKETTEKSTWIN();
void VELGTYPEWIN();
void IMPHJP_RAPP();
void HJPIMPKUN_RAPP();

// The candidates of a pick of on-account assignments: every on-account line that names an
// assignment (an assignment with several lines shows several times), by assignment number or by
// the customer's sort name, each with a locator, with its assignment's short name and text.
rvforms::BrowseDecl onAccountCandidates();
// The person's pick list of those windows (Imphjp with the assignment's short name and text), with
// the frame's record toolbar; no buttons of its own.
rvforms::BrowseDecl onAccountPicks();
// The assignment of every on-account line (with `type`, of that type's lines) into the pick list
// Imphjp, each once: those picked already are passed over. 0, or the error of the add that failed.
int pickOnAccountAssignments(std::optional<long> type = {});

}  // namespace rvfakt
