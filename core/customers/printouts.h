#pragma once
// The print-outs of the customer and employee registers: the envelopes of a customer and of an
// employee (printed directly, on the printer the browse let the user choose), the list of customers
// with missing information and the customer card (both previewed).
//
// Each opens its tables with their use counters, runs its records through the report run's progress
// window (runtime/report/run.h) and answers GlobalResponse 1 after a complete run, else 2 (nothing
// to print, or "Avbryt").

#include "runtime/base/fields.h"
#include "runtime/base/strings.h"

namespace rvcustomers {

// The responsible filter of the list of customers with missing information, which the customer
// browse sets just before it starts the list: "E" (own) or "F" (one responsible) limit the list to
// the customers of UtsuAnsvNr; anything else lists every customer.
inline rv::String<1> UtsuAnsvFilter;
inline rv::Long UtsuAnsvNr;

struct ResponsibleFilter {
    char filter = ' ';
    long responsible = 0;
};

// The envelope of the customer whose number is in the caller's KUNKART buffer; asks whether the
// attention person goes on it.
void RAPKONV();
// The envelope of one employee.
void RAPKONV1(long employee);
// "Oversikt <kunde> med manglende opplysninger": the customers whose phone, organisation number or
// postal code has no digit other than 0, all or those of one responsible employee.
void UTSUKOMPLETT(const ResponsibleFilter& selection);
// The card of the customer whose number is in the caller's KUNKART buffer, with a line per contact.
void KUNDEKORT_RAPP();

}  // namespace rvcustomers
