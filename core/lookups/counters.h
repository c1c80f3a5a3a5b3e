#pragma once
// The numbering counters of SysCount: one row per company, counter type and employee (the unique
// key CounterKey), holding the last number used of a series. The two functions read and store that
// number; neither adds a row (only the administration does) nor advances the series (the caller
// computes the next number). Both take the calling thread's SysCount for the call, so a caller that
// has it open keeps it open. Small on purpose: the invoicing program links this library alone.
//
//   const rv::String<20> last = GET_SYSCOUNT(counter::Customer, company, 0);
//   if (last == "x") ...          no series of the company: the firm record's instead
//   else if (last.blank()) ...    a read error, in the thread's error state

#include <string>
#include <string_view>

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

}  // namespace rvlookup
