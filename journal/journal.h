#pragma once
// The journal library: journal entries tied to an object, a customer, an assignment and a document,
// each optionally with its inquiry (Jouinc, sharing the entry's id).

#include <functional>
#include <string>

#include "core/lookups/journal_context.h"
#include "data/forms/shared.h"
#include "runtime/base/decimal.h"

namespace rvjournal {

// What an entry is tied to, and its "Gjelder:" text (core/lookups/journal_context.h).
using Ties = rvlookup::JournalTies;
using rvlookup::journalContext;

// The new-entry form "Ny journalføring" on the caller's thread, with the caller's context in
// GLO:TMP_ID (an object) or GLO:TMP_ID_1 and GLO:TMP_ID_2 (customer and assignment), each cleared
// once used. The kind is accepted as it is; a subject and a note become the start values (cut at 50
// and 3000). Answers the new entry's id (0: nothing saved); a saved entry also leaves its id in
// GLO:TMP_ID and "JOUOK" in GLO:TMP_S5_1.
rv::Dec newEntry(const std::string& kind, const std::string& subject, const std::string& note);

// The entry form over the caller's Journal buffer: GlobalRequest 2 change, 3 delete, 6 view (1 is
// refused with warning 19); GlobalResponse 1 after a saved change or a delete.
void UPDJOURNAL();

// The entry of the Journal buffer and its inquiry (the Jouinc buffer, when `withInquiry`) written in
// one transaction, each checked against a change by another station since it was read: 0 written; 1
// failed, nothing written (told); 2 one of them was changed by another station: message 38 (when
// fromForm, else 15), both re-read into their buffers, nothing written.
int updateEntry(int fromForm, bool withInquiry);
// updateEntry with the inquiry when the Jouinc buffer holds the entry's (as read).
int RIUPDATE_JOURNAL(int fromForm);
// The entry of the Journal buffer's key position with its inquiry and its file links, in one
// transaction (the relation rules of Journal): 0 deleted, 1 nothing deleted (told).
int RIDELETE_JOURNAL();

// The journal register.
void TBLJOURNAL();

// ---- the categories (JouKat) ----------------------------------------------------------------

// The window "Kategorier journal": the names by name ignoring case, "&Legg til" for the typed
// name, "&Slett" through UPD_JKA, "&OK" adding a pending name first, "&Avbryt".
void TBLJOURNALKATEGORI();
// Request 3 deletes the category of the JouKat buffer (read-only refused, one in use by any entry
// refused, message 32 asked, RIDELETE_JOUKAT under the busy cursor, message 18 to try again);
// 1 and 2 are refused with warning 19 and 20. GlobalResponse 1 after a delete, else 2.
void UPD_JKA();
// The category of the buffer deleted: the in-use test and the delete in one write transaction.
// 0 deleted; 1 not deleted (told: 34, 17); 2 an entry took it meanwhile (told), not deleted.
int RIDELETE_JOUKAT();
// Whether any journal entry (every user's, private ones too) carries the category.
bool categoryInUse(long id);

// Registers the window and UPD_JKA by name.
void registerCategories();

enum class CategoryAdd { Added, Exists, Failed };
// A category of that name (cut at 40) added with a fresh id of `drawId`, drawn again while
// another category holds it: Exists only for a name that exists in any letter case; Failed for
// any other error (the caller tells message 14). The JouKat buffer holds what was added.
CategoryAdd addCategory(const std::string& name, const std::function<rv::Dec()>& drawId = rvforms::newSecId);

}  // namespace rvjournal
