#pragma once
// The lines of a saved selection (UTVLINJE) and who may change a selection (UTVHODE): the one
// writer of lines, below the object register's list and the selection windows alike.
//
// A line has no type: it names a customer (UTL:KUNDENUMMER not 0), an object (UTL:OBJ_ID not 0)
// or both. A party enters with its customer number and its object id: a customer with
// KUN:KUNDENUMMER and KUN:OBJ_ID, an object with OBJ:ID and the number of its customer (the first
// KUNKART record whose KUN:OBJ_ID is the object's), or 0. Every look-up goes through UTL:Key_Unik
// (selection, customer, object); new lines get their UTL:UTL_ID from SET_GUID, drawn again while
// another line holds it (rvint::addWithFreshId).
//
// The functions open UTVLINJE for themselves (rvint::TableUse) and leave the line they looked up
// or wrote in its buffer.

#include "runtime/base/decimal.h"

namespace rvlookup {

enum class LineAdd {
    Added,      // a new line (selection, customer, object)
    Completed,  // a partial line of the party was completed: the party was present already
    Present,    // the party was present already; nothing written
    Failed,     // the line could not be written (or no party was given: customer and object 0)
};

// The add-or-complete rule inside the caller's open write transaction (the batched runs):
//   1. a line (selection, 0, object): when customer is not 0 it takes the customer number;
//   2. else a line (selection, customer, 0): it takes the object id;
//   3. else the line (selection, customer, object) when it is there, or a new one.
// So a party that came in as a customer without an object, or as an object that was no customer
// yet, is completed rather than entered twice. A completion that meets the line it would become
// answers Present (nothing written). Failed tells nothing: the caller counts.
LineAdd addOrCompleteLine(long selection, long customer, const rv::Dec& object);

// The same in one short transaction of its own, so that two stations adding one party at once
// meet the unique key and leave one line. A line that cannot be written is told (STANDARDWARNING
// 14) and answers Failed. Inside a transaction already open it is addOrCompleteLine.
LineAdd addSelectionLine(long selection, long customer, const rv::Dec& object);

// " Denne er allerede i utvalget !" ("MERK!", exclamation icon): a single add whose party was
// there already (Completed or Present).
void tellAlreadyInSelection();

// Whether the line of exactly this triple stands in the selection.
bool inSelection(long selection, long customer, const rv::Dec& object);

// Deletes the line of exactly this triple: 1 when one was deleted, 0 when none stood there, -1
// when it could not be deleted (the error in the thread's error state). Nothing is told.
int removeSelectionLine(long selection, long customer, const rv::Dec& object);

// UTVLINJE_LEGGTIL by name: the rule for the triple in the line buffer (UTL:UTH_ID,
// UTL:KUNDENUMMER, UTL:OBJ_ID), in the caller's transaction when one is open (told nothing), else
// in one of its own (a failure told). GLO:RetVal answers the LineAdd (0 added, 1 completed,
// 2 present, 3 failed).
void UTVLINJE_LEGGTIL();

// Whether the logged-in user (GLO:LogAns) may change or delete a selection of `owner`
// (UTH:ANSATTNR): the owner may, anyone else only when the owner's section of the system INI holds
// All_UTV "1" (its first character, as the object list reads it). Listing a selection and its
// outputs are open to every user.
bool mayChangeSelection(long owner);

// The two refusals, shown ("MELDING", exclamation icon, OK).
enum class SelectionStep { Open, Delete };
void tellSelectionRefused(SelectionStep step);
// The check before opening or deleting a selection of `owner`: true when allowed, else the
// refusal told and false.
bool ownerAllows(long owner, SelectionStep step);

}  // namespace rvlookup
