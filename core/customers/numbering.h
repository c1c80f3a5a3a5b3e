#pragma once
// Customer numbers: the save of a new customer, with the draw of its number when none was typed.
// The customer card and the quick new-customer form both add their new customer through here.
//
// The series is the last number used, kept per company in the counter table (counter type 20,
// employee 0, of the company in [License] CCN_ID of the customer's responsible employee's per-user
// INI) when the company register is in use and that company has a counter row, else in the firm
// record (OPL:SISTEKUNDE). With the accounting system "EasyRegn" (unless OPL:IKKE_NULL_KNR_EASY is
// "1") numbers step by ten and the series counts in tens.

#include <string>

namespace rvcustomers {

// What addNewCustomer answers besides 0 and the add's own error codes.
inline constexpr int kNotDrawn = 1;     // no number was drawn (or, with counterMustWrite, not kept): told why
inline constexpr int kObjectTaken = -2;  // with objectOnce: another customer has the object; nothing told

// How a save differs between the forms that add a customer. The defaults are the customer card's.
struct NewCustomerRules {
    // The box ("Melding") that tells a drawn number, followed by it; nullptr: none.
    const char* givenText = "Nummer tildelt : ";
    bool counterWarns = false;      // the counter message with the exclamation icon (else information)
    bool dueDaysWhenDrawn = false;  // a drawn number's customer takes the firm's due days (OPL:FORFALLSDG)
    // A counter row that cannot be written saves nothing (told, kNotDrawn); else the customer is
    // saved with its number all the same.
    bool counterMustWrite = false;
    // No second customer of one object: another customer with KUN.OBJ_ID, read inside the save's
    // transaction, refuses the save (kObjectTaken, the other's name in KUN1).
    bool objectOnce = false;
};

// Adds the new customer in the KUNKART buffer (KUN.KUNANSVAR set). A number the user typed is
// added as it is, without reading either series. With KUN.KUNDENUMMER 0 the next free number is
// drawn and the series stored, and the record added, in one write transaction under the hold of the
// firm record; then the user is told the number ("Nummer tildelt : "), after the "MELDING" box when
// the counter row could not be written (the number is kept: the search for a free number keeps
// the numbers unique).
//
// 0: added, the number in KUN.KUNDENUMMER. kNotDrawn: the hold, the transaction or a read of the
// draw failed and was told; nothing changed. Otherwise the add's error code (40 a duplicate key …)
// in the thread's error state, for the caller to tell: the series are as they were and a drawn
// number is back to 0, so the next save draws again.
// A drawn number that another station took after the search (the add finds it) is passed over and
// the next one drawn, in the same transaction.
int addNewCustomer(const NewCustomerRules& rules = {});

// The name of another customer (another number than KUN.KUNDENUMMER) that has the object
// KUN.OBJ_ID, left in KUN1; "" when none (or no object).
std::string objectTakenBy();

// addNewCustomer for another library's form, by name: the failure of the add told (message 24 for
// a number in use, else 14); GlobalResponse 1 when the customer was added, else 2.
void ADDNEWCUSTOMER();

// The quick new-customer form's save, by name: a drawn number is told ("Tildelt nummer: ") only
// with [KUN] Vis_tildelt, the counter message is a warning and a counter not written saves nothing,
// a drawn number takes the firm's due days, an object another customer has is refused, and a
// failed add is told as " Feil i Kundekartotek. Feilkode <code>. Får ikke oppdatert".
// GlobalResponse 1 when added, else 2 (told).
void ADDQUICKCUSTOMER();

}  // namespace rvcustomers
