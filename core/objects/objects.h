#pragma once
// The name register's windows that other registers call by name: so far the selection of an
// object, the quick new object and the conflict and duplicate search.
//
// Each runs on its caller's thread and takes GlobalRequest and leaves GlobalResponse as every
// register does (data/forms).

namespace rvobjects {

// "Velg objekt": the objects that have a sort name, by sort name or by name. With GlobalRequest 4
// it opens at the object whose id the caller put into OBJ2:ID, and Velg leaves the chosen object
// whole in the Objekt_Vis buffer (GlobalResponse 1).
void SELECTOBJEKT2();

// "Nytt objekt": a new object with a name and a sort name, whose organisation and person numbers
// no other object has. Saved: GLO:TMP_S2 "OK" and GLO:TMP_ID the new object's id; cancelled,
// neither is changed. A read-only user is told so and nothing opens.
void FRMOBJEKT1();

// "Nytt objekt" of a card, on a thread of its own: GLO:TMP_S2 "KU" and GLO:TMP_ID a customer's number,
// or "AN" and an employee's, taken as it starts. The object is filled from the card (name, sort
// name, addresses, numbers) and the person's kind chosen; a reference, organisation or person
// number another object has is told and the window closes. Saved, the card's link (KUN:OBJ_ID or
// ANS:OBJ_ID) alone is written over the card as stored, or the failure is told.
void FRMOBJEKT();

// The link of an object to a customer, an assignment or another object (Objkobl), on the caller's
// thread with GlobalRequest 1, 2 or 3. A new link is the customer's GLO_NyKunde, the assignment's
// GLO_NyOppdrag and the object's GLO:TMP_ID, with no role yet; OK needs an object (chosen through
// SELECTOBJEKT2) and a role.
void UPDOBJKOBL();

// "Mulige konflikter/duplikater for <name>": the employees, counterparties, contacts, customers and
// objects that match what the caller left in the scratch globals (GLO:TMP_S2 the kind of the
// record searched from, GLO:TMP_ID its object, GLO:TMP_ID_2 its own number or id, GLO:TMP_S10 the
// sort name, GLO:TMP_S20 and GLO:TMP_S20_1 to _4 the telephone, fax, mobile, organisation and
// person number, GLO:TMP_S40 the name, GLO:TMP_S60 the e-mail address), listed until the window is
// closed; " Ingen treff på søk" when nothing matches. The record searched from is not listed;
// records linked to the same object are, as "Samme".
void KONFLIKT_SOK_VIS();

}  // namespace rvobjects
