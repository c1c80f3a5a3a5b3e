#pragma once
// The customer card (UPDKUNDE), the contact form (UPDKONTAKT) and the selection of an active
// customer (SELECTKUNDE). Each takes GlobalRequest and leaves GlobalResponse as every register does
// (data/forms), on its caller's thread.
//
// The card is the main writer of KUNKART: a new customer is numbered and added through
// addNewCustomer (numbering.h), a change written through RIUPDATE_KUNKART, a delete through
// RIDELETE_KUNKART. A user who is not the customer's responsible employee, on a customer whose
// access list (KunUser) names other persons only, is told so and the card does not open (nor
// delete). The card's sheet has the lists of the customer's assignments, documents, links,
// contacts, keywords and categories (card_tabs.h).

#include <string>
#include <string_view>

#include "core/handover/conflict_search.h"
#include "runtime/base/decimal.h"
#include "runtime/base/fields.h"

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvcustomers {

// The stack of a window the register starts on a thread of its own.
inline constexpr int kThreadStack = 25000;

// The customer of the next new contact: the contacts tab sets it before it calls UPDKONTAKT.
inline rv::Long NyKontaktKunde;

void UPDKUNDE();
void UPDKONTAKT();
void SELECTKUNDE();
// The customer browse: one per process (the frame is told 1027 as it opens and 1028 as it closes).
void TBLKUNDE();

// What the browse's two clipboard buttons copy of the customer in the KUNKART buffer: the name with
// the postal address, or with the fax number, and the attention line; lines end in a lone CR.
std::string addressClipText();
std::string faxClipText();

// Their declarations, each built once (the procedures title copies with the office's term).
const rvforms::FormDecl& customerCard();
const rvforms::FormDecl& contactForm();
const rvforms::BrowseDecl& customerSelection();
const rvforms::BrowseDecl& customerBrowse();

// The conflict and duplicate search (core/handover), as the card and the contact form call it.

}  // namespace rvcustomers
