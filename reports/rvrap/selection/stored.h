#pragma once
// Stored report definitions of RVRAP: a record of RapDef (application "Rvrap") that holds a family
// window's number, the tab that was active and the whole program-wide selection as one text, the
// selection image. The family windows store with "&Lagre" (saveDefinition); the list of stored
// definitions TBLRAPDEF restores one and starts its family window with the definition handed to it
// (startFamilyWindow), which the window takes as it opens (takeDefinitionStart).
//
// The selection browses that the family windows look numbers up in are called by name, with
// GlobalRequest 4, on the caller's thread (rvint::selectByName): they answer GlobalResponse 1 when
// a record was chosen and 2 otherwise (an empty page, where there is nothing to choose, answers 2
// too). A caller copies fields from the buffers only on 1.

#include <cstdint>
#include <string>
#include <string_view>

#include "reports/rvrap/selection/selection.h"

namespace rvrap {

// ---- the selection browses, by name ----------------------------------------------------------------

inline constexpr const char* kAssignmentBrowse = "RAPOPDVALG";   // OPPDRAG, with its customer and responsible
inline constexpr const char* kCustomerBrowse = "RAPKUNVALG";     // KUNKART
inline constexpr const char* kPersonBrowse = "RAPANSVALG";       // ANSKART, "Vis" active only or all
inline constexpr const char* kAreaBrowse = "RAPBRUVALG";         // BRUDDTXT (activity areas)
inline constexpr const char* kDistrictBrowse = "RAPDISTRIKT";    // Distrikt; opens at DIS:NAVN of the buffer
inline constexpr const char* kActivityBrowse = "RAPAKTVALG";     // ARTKART, with its activity area
inline constexpr const char* kArchiveCodeBrowse = "RAPKATVALG";  // Kategori (archive codes, text)

// ---- the selection image -------------------------------------------------------------------------

inline constexpr int kImageValues = 63;
inline constexpr size_t kImageValueChars = 30;  // what a value restores to at most

// The 63 stored values of `s` in their fixed order (Aar, Ansattnr, AarFra, ... PERIODETIL1), each as
// text without leading or trailing blanks (numbers plainly, dates as day numbers), joined by ";"
// with none after the last. A ";" inside a value would shift every later value on restore: the
// entries that can hold one refuse it as it is typed (refusesInImage), and the image leaves out
// any that reached a value all the same, so that the layout always holds.
std::string selectionImage(const Selection& s);

// Restores the 63 values of `image` into `s` by position: each value the text between its ";"s, at
// most 30 characters, trailing blanks removed; numbers by their numeric value (empty or not a
// number: 0), dates from the day number, one-character codes their first character (blank when
// empty), texts as they are. Values the image lacks restore as empty. Nothing else of `s` changes.
void restoreImage(std::string_view image, Selection& s);

// The free texts that the image stores (MERTEKST, MERTEKST1, MERTEKST2) may not hold ";": an entry
// of one of them refuses a typed value for which this is true, with kImageSeparatorRefused.
bool refusesInImage(std::string_view typed);
inline constexpr const char* kImageSeparatorRefused = "Tegnet ; kan ikke brukes i denne teksten";

// ---- families ------------------------------------------------------------------------------------

// The family numbers of RAP:PROSEDYRE.
enum Family : int { kOfficeFamily = 1, kPersonnelFamily = 2, kCustomerFamily = 3, kAssignmentFamily = 4, kActivityFamily = 5 };

// The family window's procedure name (RAPKONTORWIN, RAPPERSONWIN, RAPKUNDEWIN, RAPOPPDRAGWIN,
// RAPAKTIVITETWIN), nullptr for any other number.
const char* familyWindow(int family);
// The family's name in the list of stored definitions ("Kontorrapport", "Personalrapport", the
// office's customer word + "rapport", its assignment word + "srapport", "Aktivitetsrapport");
// "" for any other number.
std::string familyName(int family);

// ---- "&Lagre" of a family window ---------------------------------------------------------------

inline constexpr const char* kSaveCaption = "&Lagre";
inline constexpr const char* kSaveTip = "Lagrer aktuelt rapportoppsett i en egen liste";

// What "&Lagre" does, on the family window's thread: `family` is the window's number (Family),
// `tab` its active tab counted from 1, `definition` the number of the definition the window was
// started with (DefinitionStart::RAPDEFID; 0 when started from the frame), which the window keeps
// whatever this answers. With no such definition the selection is offered as a new one
// (LAGRERAPDEFWIN: its next number, a name, the user as owner); with one of the user's own, the
// question "Endre ?" and on "&Ja" its image and change date are written back (name, owner, dates
// of creation, family and stored tab stay). Another user's definition is not overwritten: he is
// told so and the selection is offered as a new definition. True when a definition was written.
bool saveDefinition(int family, int tab, int32_t definition);
inline constexpr const char* kNotOwnerSave =
    " Du står ikke som \"eier\" av denne rapportdefinisjon, og får derfor ikke endre denne. Utvalget kan lagres som en ny rapportdefinisjon ";

// The dialog that names a new definition: expects the thread's RapDef buffer to hold RAP:APP,
// RAP:PROSEDYRE, RAP:AKTTAB and RAP:STRENG; shows the next number, asks the name and adds the
// record with the user as owner (a number another station took meanwhile is drawn again), or
// adds nothing ("Avbryt").
void LAGRERAPDEFWIN();

// ---- a family window started for a stored definition ---------------------------------------------

// The definition a family window is started for: its number and its stored tab (from 1); {0, 0}
// when started from the frame. Handed to the window's own thread with its start, so that a second
// "&Gå til" cannot change what the first window reads.
struct DefinitionStart {
    int32_t RAPDEFID = 0;
    int32_t RAPDEFTAB = 0;
};

// A family window as it opens, on its own thread: the definition it was started for, taken once
// (a second call, or a window the frame started, answers {0, 0}). The window keeps RAPDEFID as the
// number of its definition, selects tab RAPDEFTAB and shows the restored values (names beside the
// numbers looked up again); at access level 1 it fixes its person ranges after that, as always.
DefinitionStart takeDefinitionStart();

// Starts the family window of `family` on a new thread (25000-byte stack hint) with `start` handed
// to it, without waiting. A family without a window in this build is told ("not available"),
// a number that is no family starts nothing; false in both cases.
bool startFamilyWindow(int family, DefinitionStart start);

}  // namespace rvrap
