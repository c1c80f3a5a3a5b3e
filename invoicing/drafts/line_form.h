#pragma once
// The line form UPDLINJER ("tekstlinje"): one LINJEKAR line of a draft, added, changed, viewed or
// deleted for the draft form, which calls it on its own thread with GlobalRequest and the line in the
// buffer (for an insert: LIN:ORDRE set, the draft's customer in FAKT.OverfKunde) and FAKT.FaktType
// ("F" an invoice, "K" a credit note).
//
// The item (TBL_VARE, invoicing/registers/text_lines.h) gives the text, the rate and the VAT code:
// on insert when its number is accepted, from "..." in every request; typing another number on a change copies nothing, and OK
// refuses a VAT code other than the item's. The amount is lineAmount(rate, quantity, discount)
// (draft_rules.h); a line with transactions takes their total from TBL_TRANS. A changed amount
// scales the line's distribution rows and references to it (rescaleLineRows, draft_writes.h) inside
// the line's own write transaction: the line and its rows are saved together or not at all, and a
// failure is told with the form left open. References whose total the transactions window handed
// back are not scaled again; others are, after "Beløp endret, rekalkulering av transaksjoner
// foretas !!". The percent offered is 24 or 25; a line stored with another (the firm's rate after
// a change) keeps it and shows it. Where
// assignments are compulsory ("Skal angis") an invoice line with an amount needs one; a stored one
// without is opened with its amount locked. A new line's id is one above the highest.

namespace rvfakt {

void UPDLINJER();

}  // namespace rvfakt
