#pragma once
// Within time/: the settlement's lists, each owned by its window (two settlement windows, or a
// settlement and a report, never share one), and the steps the windows run over them.

#include <string>
#include <vector>

#include "runtime/base/decimal.h"

namespace rvtime {

// The calendar (called by name, over TIME.GLO_DATO) on a date of a window's own.
long calendarDate(long date);

// A withdrawal to be paid out, as fetched (TRUOQ).
struct PayoutLine {
    rv::Dec id;
    long year = 0, period = 0, employee = 0;
    std::string name;
    rv::Dec hours;
    std::string type;  // "Variabel tid", "Overtid" or blank
    std::string text;  // the withdrawal's text, or why marking it failed
};

// What "Hent uttak" chose: a year, a range of periods, all persons or one.
struct PayoutSelection {
    long year = 0, periodFrom = 0, periodTo = 0;
    bool one = false;
    long employee = 0;
};

// Adds the open payouts of the selection that the list lacks, each at its place by year, period
// and person; returns how many were added. When TraUt cannot be read (not open, or a read that
// fails) -1 with `failure` the message, and the list as it was: an unread table is not "none open".
int fetchPayouts(const PayoutSelection& sel, std::vector<PayoutLine>& list, std::string& failure);
// Marks the lines paid from the last to the first: a line leaves the list once its withdrawal is
// written with today's settlement date; one that is gone, changed, paid meanwhile or could not be
// written stays with the reason as its text.
void markPaid(std::vector<PayoutLine>& list);
rv::Dec payoutSum(const std::vector<PayoutLine>& list);
// "Hent uttak": false when closed without OK (or for a read-only user).
bool HENTUTTAKWIN(PayoutSelection& sel);
// The list on paper; false when it is empty or was not printed.
bool RAPOPPGJORUTTAK(const std::vector<PayoutLine>& list);

// A line of "Utbetalte timeuttak" (UTBQ): one per person, year and type.
struct PaidLine {
    long employee = 0;
    std::string name;
    long year = 0;
    int sort = 0;  // 1 "V", 2 "O", 0 the other types together
    std::string type;
    rv::Dec periods[12];
    rv::Dec sum;
};
struct PaidSelection {
    long yearFrom = 0, periodFrom = 0, yearTo = 0, periodTo = 0;
    long employee = 0;  // 0: all
    std::string name;
    long paidOn = 0;  // 0: any settlement date
};
void buildPaidReport(const PaidSelection& sel, std::vector<PaidLine>& list);
bool RAPUTBETALTEUTTAK(const PaidSelection& sel, const std::vector<PaidLine>& list);

}  // namespace rvtime
