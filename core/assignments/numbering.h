#pragma once
// The two numbers an assignment is given rather than typed, and its saves that draw them: the
// number of a new assignment whose number was left 0, and the archive number of an assignment the
// first time it is saved as archived ("F").
//
// The firm record (OPL.NR "1") keeps the series: OPL.NUMMERTILDEL is the scheme of new numbers,
// "L" the running number OPL.SISTEOPPDRAG itself, "Å" the year of today followed by it as five
// digits, "K" the customer number followed by the customer's own running number (KunOppNr) as four
// digits; OPL.SISTEOPPDRAG is the next number to try; OPL.ARKIVNR the last archive number given (1
// to 99999, then 1 again), an archive number the year of today followed by it as five digits. Each
// draw happens in the write transaction that stores the assignment, under the hold of the firm
// record taken before it begins: two stations never give one number, and a save that fails gives
// its number back.

#include <cstdint>
#include <string>

#include "runtime/base/decimal.h"

namespace rvassignments {

// What the saves answer besides 0, an add's error code and the update routine's 1 and 2: each has
// been told to the user, and nothing was written.
inline constexpr int kAltNumberTaken = -2;  // another assignment has OPP.ALT_NR, which is cleared
inline constexpr int kNotNumbered = -3;     // no number could be given (told why)
inline constexpr int kNotArchived = -4;     // no archive number: OPPSTATUS and OPPARKIVNR put back

// The numbers as the schemes write them: "Å" (the year, the counter as five digits), "K" (the
// customer, its counter as four digits), an archive number (the year, the counter as five digits),
// and the suggested alternative number (the year's last two digits, "/", the number's last four).
rv::Dec yearNumber(int year, long counter);
rv::Dec customerNumber(long customer, long counter);
std::string suggestedAltNumber(int year, const rv::Dec& number);

// Whether another assignment than the one in the OPPDRAG buffer has its alternative number, in any
// letter case (with the number still 0, any assignment that has it); a blank one never is.
bool altNumberTaken();
// " Alt.nr. … er benyttet tidligere, …" ("MELDING"), and the number cleared.
void tellAltNumberTaken();

// How a save of a new assignment differs between the forms that make one. The defaults are the
// assignment form's.
struct NewAssignmentRules {
    // The box that tells a drawn number, followed by it; nullptr: none.
    const char* givenText = "Nummer tildelt: ";
    const char* givenCaption = "MELDING";
    // A further customer of the new assignment (0 none): its TILKUNDE row (the main one) is added
    // in the transaction of the assignment, after it; a failure rolls both back.
    long furtherCustomer = 0;
};

// With the accounting system "EasyRegn" (OPL:REGNSYST) no assignment number may be above this,
// typed or drawn; the draw of such a number is refused with kEasyRegnText.
inline constexpr int64_t kMostEasyRegnNumber = 999999;
// "<term>nr. er større enn InfoEasy kan ta imot."
std::string easyRegnText();

// Adds the new assignment in the OPPDRAG buffer (its customer set). A typed number is added as it
// is; with OPP.OPPDRAGNR 0 the number is drawn by the firm record's scheme, past the numbers other
// assignments have, with the suggested alternative number for "L" and "Å" when the firm record
// asks for one and the assignment has none. The draw, the alternative number's test and the add
// are one write transaction, with the rules' further customer. Afterwards the user is told the
// number given (the rules' text). The firm record held by another station past a wait of two
// seconds is told as a failed read (message 35) and nothing is written.
// 0: added. kAltNumberTaken, kNotNumbered: told, nothing written. Otherwise the add's error code
// (40 a duplicate) for the caller to tell; a drawn number is 0 again and the series as before.
int addNewAssignment(const NewAssignmentRules& rules = {});

// The quick new-assignment form's save, by name: the new assignment in the OPPDRAG buffer, with
// the further customer of its role "Part" in GLO:TMP_ID (0 none; taken and cleared), added with it
// in one transaction; a drawn number is told ("Tildelt nummer: ", "Melding") only with [OPP]
// Vis_tildelt. A failed add is told (" Kan ikke opprette <term>", "MELDING"). GlobalResponse 1 when
// added, else 2 (told).
void ADDQUICKASSIGNMENT();

// The archiving of a save: the status the record had when the form opened, and whether the form
// is to tell the archive number when it closes.
struct Archiving {
    std::string statusAtOpening;
    bool tell = false;
};

// Writes the changed assignment in the OPPDRAG buffer through the update routine, which tests its
// alternative number in its transaction and, on the first save as archived ("F"), draws the archive
// number there; a renewed archiving (archived before, reopened) keeps its number and only renews
// OPP.OPPUTFD and OPP.OPPUTF. 0 written; 1, 2 the update routine's (told); kAltNumberTaken,
// kNotArchived (told).
int saveAssignment(Archiving& archiving);

}  // namespace rvassignments
