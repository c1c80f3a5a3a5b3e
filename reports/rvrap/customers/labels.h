#pragma once
// The customer window's label sheets, detail bands across the page (runtime/report), over the
// customers of KundenrFra..KundenrTil the user may open that pass the customer rules
// (lists.h, customerPasses):
// - RAPKUNDEETIKETTER: address labels on inch stock, three across and eight down: the name, two
//   address lines and the postal line (postcode and place);
// - RAPKUNDENR_ETIKETT: number labels on A4 landscape declared in millimetres, eight across and
//   three down: the customer number and the three lines of extra text (MERTEKST, MERTEKST1,
//   MERTEKST2); with KundenrFra equal to KundenrTil a full page of 24 of that customer.

namespace rvrap {

void RAPKUNDEETIKETTER();
void RAPKUNDENR_ETIKETT();

}  // namespace rvrap
