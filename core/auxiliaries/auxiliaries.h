#pragma once
// The auxiliaries of assignments and customers that other registers call by name.
//
// The browses take GlobalRequest and leave GlobalResponse as every register does (data/forms);
// they run on the caller's thread.

namespace rvauxiliaries {

// "Velg tekstlinje": the invoice text lines (VAREKART) in number order. With GlobalRequest 4 it
// opens at the first line whose number is at or above the one in the VAREKART buffer, and Velg (the
// default button) leaves the chosen line whole in the buffer with GlobalResponse 1.
void SELECT_VARE();

// "Oppdragstyper" (OPPTYPE) and "Oppdragskategorier" (OppKat) by their code. With GlobalRequest 4
// each opens at the code in its buffer, and Velg (the default button) leaves the chosen row whole
// in the buffer with GlobalResponse 1; otherwise the list only shows the codes.
void TBLOPPTYPE();
void TBLOPPKAT();

}  // namespace rvauxiliaries
