#pragma once
// The numbering counters of SysCount: one row per company, counter type and employee (the unique
// key CounterKey), holding the last number used of a series. The two functions read and store that
// number; neither adds a row nor advances the series (the caller computes the next number). The
// rows are added, and their last number set by hand, only through addCounter and setLastNumber (the
// administration's counter window, the demo office). All take the calling thread's SysCount for the
// call, so a caller that has it open keeps it open. Small on purpose: the invoicing program links
// this library alone.
//
//   const rv::String<20> last = GET_SYSCOUNT(counter::Customer, company, 0);
//   if (last == "x") ...          no series of the company: the firm record's instead
//   else if (last.blank()) ...    a read error, in the thread's error state

#include <string>
#include <string_view>

#include "runtime/base/decimal.h"

namespace rvlookup {

namespace counter {
inline constexpr int Customer = 20;  // customer numbers (with a step of ten, the last number divided by ten)
inline constexpr int Invoice = 50;
inline constexpr int Journal = 60;
}  // namespace counter

// The row's last number as plain digits (a leading minus if negative), left-aligned in 20
// characters; "x" (blank-padded) when there is no such row. Any other read error answers 20 blanks
// and leaves its code in the thread's error state (cleared otherwise), so that a caller never takes
// a failing counter for a missing one.
std::string GET_SYSCOUNT(int type, long company, long employee);

// Stores `value`, a whole number written as digits (blanks around it and a leading minus allowed),
// as the row's last number. 0 stored; 35 the row could not be read (none, or a read error: the
// thread's error state tells which), nothing written; 1 the row was not written (the write failed,
// with its code in the error state, or the value is not a whole number of at most 11 digits), the
// stored value unchanged.
int UPDATE_SYSCOUNT(int type, long company, long employee, std::string_view value);

// What addCounter and setLastNumber did.
enum class CounterWrite {
    Written,
    Exists,        // addCounter: the company already has that series (the key CounterKey)
    Changed,       // setLastNumber: the stored last number is no longer `expected` (another station
                   // drew from the series); SYC holds the stored row, nothing written
    NumberTaken,   // setLastNumber: lowered, the next number the series would give is already in
                   // use; nothing written
    Failed,        // a read or write failed (its code in the thread's error state), nothing written
};

// The next number the series of `type` gives after `last`: last + 1, and for customer numbers with
// the accounting system's step of ten (the counter then holding the number divided by ten)
// (last + 1) * 10. `customerStep` is 1 or 10 (customerNumberStep()).
int64_t nextNumber(int type, int64_t last, int customerStep);
// The step of customer numbers for the firm record in OPL: 10 with EasyRegn's own numbers, else 1.
int customerNumberStep();

// Adds the series' row with `last` as its last number, its id (SYC.ID) drawn with SET_SECID and drawn
// again while another row holds it. The added row is left in SYC.
CounterWrite addCounter(int type, long company, long employee, const rv::Dec& last);

// Sets the series' last number to `last` in one write transaction, when the stored one is still
// `expected` (the value the caller showed). A lower number than the stored one is refused when the
// next number it would give is already used: an invoice or journal number in HistFakt, a customer
// number in KUNKART (`usedBy` then names that table). The row as stored afterwards is left in SYC.
CounterWrite setLastNumber(int type, long company, long employee, const rv::Dec& expected, const rv::Dec& last,
                           std::string* usedBy = nullptr);

}  // namespace rvlookup
