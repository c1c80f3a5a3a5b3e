#pragma once
// The register-wide runs of the name register: customers linked to their objects by one number,
// and the mass change that swaps country codes and makes customers of objects.

#include <cstdint>

#include "runtime/base/strings.h"

namespace rvobjects {

// The way customers are matched to objects, one for the process (the dialog keeps the last choice):
// "R" the customer number against the object's reference number, "P" the person number, "O" the
// organisation number; blank matches nothing.
extern rv::String<1> KOBLE_VIA;

// "Kobling kunder mot objekter": the choice; "OK" runs OBJKOBLPROC on this thread and closes.
void OBJKOBLWIN();
// Every customer without an object, in customer-number order, is linked to the first object in key
// order with its number, unless another customer already has that object; a blank number (or
// customer number 0) is passed over. Refused to a read-only user. Each customer is written with the
// change test (a customer changed elsewhere since it was read is not written); how many could not
// be written is told at the end.
void OBJKOBLPROC();

}  // namespace rvobjects

namespace rvobjects {

// "Denne prosessen vil endre alle poster permanent.": after the question and the checks, one pass
// over every object that swaps one country code for another (ignoring case) and makes a customer of
// every object that is not one, numbered by the object's reference or the firm's counter, with the
// firm record held for the run (2 seconds' wait). Refused before anything changes to a read-only
// user and to one without the right to system data.
void ENDREOBJWIN();

// The next free customer number from the counter (advanced): multiples of 10 when the accounting
// system is "EasyRegn" (the counter holds the number divided by 10), else the counter plus 1; a
// number a customer has is passed over (`taken`).
int32_t nextCustomerNumber(int32_t& counter, bool easyRegn, bool (*taken)(int32_t));

}  // namespace rvobjects
