#pragma once
// The auxiliaries of assignments and customers that other registers call by name.
//
// The browses and forms take GlobalRequest and leave GlobalResponse as every register does
// (data/forms); they run on the caller's thread.

namespace rvauxiliaries {

// "Velg tekstlinje": the invoice text lines (VAREKART) in number order. With GlobalRequest 4 it
// opens at the first line whose number is at or above the one in the VAREKART buffer, and Velg (the
// default button) leaves the chosen line whole in the buffer with GlobalResponse 1.
void SELECT_VARE();

// "Distrikter": the districts by name or code, and their form. With GlobalRequest 4 the choice is
// left in the Distrikt buffer (GlobalResponse 1).
void TBLDISTRIKT();
void UPDDISTRIKT();

// "Tilgang": the access list of the customer whose number GLO:TMP_ID holds when it opens, and the
// form of one of its persons (picked through VELGANS).
void TBL_KUNTILG();
void OPD_KUNTILG();

// "Ny <customer>": a new customer from the object GLO:TMP_ID when GLO:TMP_S2 is "OB" (the object's
// name, addresses and numbers, linked to it), with the logged-in employee as its responsible,
// numbered and added as the customer card adds one. Saved: the new number in GLO:TMP_ID and
// GlobalResponse 1; else GLO:TMP_ID as it was and GlobalResponse 2. A read-only user, or an object
// another customer has, is told so and nothing opens.
void FRMKUNDE();

// "Oppdragstyper" (OPPTYPE) and "Oppdragskategorier" (OppKat) by their code. With GlobalRequest 4
// each opens at the code in its buffer, and Velg (the default button) leaves the chosen row whole
// in the buffer with GlobalResponse 1; otherwise the list only shows the codes.
void TBLOPPTYPE();
void TBLOPPKAT();

}  // namespace rvauxiliaries
