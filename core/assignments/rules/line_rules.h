#pragma once
// The rules of a time or expense line (TRAKART), written once for every program that enters,
// checks or picks lines: the assignment register's entry form, the time registration program and
// the invoicing program's picking. They show nothing: each rule answers a value or a verdict, with
// the text the caller shows when it tells the user.
//
// Money and quantities are exact decimals; every product is rounded half away from zero to the two
// decimals the line's fields keep.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/base/decimal.h"

namespace rvtimelines {

// The office's own customer for miscellaneous time ("diversetid"): only activities that are not
// billable are used on it, and its lines are never invoiced.
inline constexpr long kMiscCustomer = 99999;

// ---- the kind of a line ----------------------------------------------------------------------------

// Category "K" is an expense line; every other category ("V", "O", "R", ...) is time.
enum class Kind { Time, Expense };
Kind kindOfCategory(std::string_view category);
// The category of a new line of the kind: "V" ordinary time, "K" an expense.
const char* newCategory(Kind kind);
// What an activity of the type ("T" time, "M" expense kind) is used for, and whether it fits the line.
enum class KindFit { Fits, NotTime, NotExpense };
KindFit kindFit(Kind line, std::string_view activityType);
std::string kindText(KindFit fit);  // "Aktiviteten er ikke definert som timeaktivitet !" ...

// ---- billability ---------------------------------------------------------------------------------

// An activity is billable unless ART:ARTSFAKTBAR is "N": a blank flag (an imported or older
// activity) counts as "J", so work registered on it is invoiced rather than lost. The one rule of
// the entry checks (which refuse a non-billable activity on every customer but the miscellaneous
// one, and a billable one on that) and of invoicing (which picks only lines of billable activities).
bool billable(std::string_view artsFaktbar);
enum class Billability { Fits, NotBillable, BillableOnMisc };
Billability billability(std::string_view artsFaktbar, long customer);
// The refusal's text, with the word for the customer that the form names ("kunde", or the office's
// own term), and its caption; "" for Fits.
std::string billabilityText(Billability b, const std::string& customerWord);
const char* billabilityCaption(Billability b);

// " Valgt aktivitet er satt passiv,| og skal normalt ikke brukes." (a warning only).
inline constexpr const char* kPassiveText = " Valgt aktivitet er satt passiv,| og skal normalt ikke brukes.";

// ---- the rate ------------------------------------------------------------------------------------

// Where a proposed rate comes from, in this order: the assignment's special rate of the employee
// (time activities only), the activity's price, the employee's charge rate. A matrix rate or a
// price of 0 passes the proposal on to the next source, as a missing row does.
enum class RateSource { Matrix, Activity, Employee };
struct RateSources {
    std::optional<rv::Dec> matrix;  // OAM:SATS of the assignment and employee, when there is a row
    bool timeActivity = false;      // ART:ARTSTYPE "T"
    rv::Dec activityPrice;          // ART:ARTSPRIS, 0 without the activity
    rv::Dec employeeRate;           // ANS:ANSATTSATS, 0 without the employee
    bool activityFound = false;     // the activity's row exists
    bool employeeFound = false;     // the employee's row exists
};
struct Proposal {
    RateSource source = RateSource::Employee;
    rv::Dec sourceRate;
    rv::Dec rate;         // the line's rate afterwards
    std::string warning;  // the rate typed differs from the source ("Advarsel"); "" otherwise
};
// A rate of 0 takes the source's (the employee's only on a time line: an expense line keeps 0); a
// rate already given is never replaced, and one that differs from the source is warned about,
// naming the source (the assignment's own word in the matrix's text), its rate in eight positions
// with two decimals: trimmed, or with `padded` right-aligned with its leading blanks.
Proposal proposeRate(Kind kind, const rv::Dec& current, const RateSources& sources, const std::string& assignmentWord,
                     bool padded = false);
inline constexpr const char* kRateCaption = "Advarsel";

// The rate a recalculation of registered time takes (ADMIN's new hour rate), in its own order: the
// matrix row's rate whenever the row exists (0 too, whatever the activity's type), else the
// activity's price when it is not 0, else the employee's charge rate. Unlike a proposal, a matrix
// row set to 0 is a rate of 0 rather than no rate.
rv::Dec recalculatedRate(const RateSources& sources);

// The sources of a line's rate as the tables hold them now: the matrix row (OAMATRIS by
// assignment and employee), the activity (ARTKART) and the employee (ANSKART). The calling thread's
// buffers of the three tables are left as they were; a missing row counts as 0.
RateSources readRateSources(const rv::Dec& assignment, long employee, long activity);

// ---- the activity of a line --------------------------------------------------------------------

// Whether the activity may be used on a line of the assignment: with no activities listed for the
// assignment (OPPART), any activity ARTKART has; else only those listed. `listed` tells which, so
// that a choice is made from the same list. The thread's buffers of OPPART and ARTKART are left as
// they were.
bool activityAllowed(const rv::Dec& assignment, long activity, bool& listed);

// How a form takes part in the checks of the activity in TRA.TRAARBART: the choice of another one
// (from the assignment's list when `listed`, else from every activity of the line's kind), true with
// the chosen one in TRA.TRAARBART; and the telling of a message (with a warning sound or not).
struct ActivityDialog {
    std::function<bool(bool listed)> choose;
    std::function<void(const std::string& text, const char* caption, bool sound)> warn;
};
// The checks of a line's activity in their order: allowed on the assignment (else chosen), a
// passive one warned about (it is kept), the line's area TRA.TRABRUDD taken from it, its
// billability for the line's customer (`customerTerm` naming the miscellaneous one), its kind. The
// activity is left in the ARTKART buffer (cleared when there is none). false when the choice was
// cancelled or a check refused (told): the focus belongs back on the activity.
bool checkActivity(Kind kind, const ActivityDialog& dialog, const std::string& customerTerm);

// ---- the period of a line ------------------------------------------------------------------------

// The question whether the line follows its date into the date's period: "" when the date's year and
// month are the line's. The years are named in it when `namesYears`, or when only they differ.
std::string periodQuestion(long year, long period, int32_t date, bool namesYears);

// ---- hours, amount and cost ------------------------------------------------------------------------

// The hours to invoice: hours and adjustment together, never below 0.
rv::Dec hoursToInvoice(const rv::Dec& hours, const rv::Dec& adjustment);
// The amount: the hours to invoice times the rate, never below 0. (An expense line has no
// adjustment: its amount is quantity times price.)
rv::Dec lineAmount(const rv::Dec& hours, const rv::Dec& adjustment, const rv::Dec& rate);
// The cost of time: the hours (without the adjustment) times the overtime wage for category "O",
// times the hourly wage otherwise, and 0 for "R" (sickness with refund). No lower bound.
rv::Dec timeCost(const rv::Dec& hours, std::string_view category, const rv::Dec& wage, const rv::Dec& overtimeWage);
// The cost of an expense: the quantity times the kind's cost price.
rv::Dec expenseCost(const rv::Dec& quantity, const rv::Dec& costPrice);
// The same costs with what they are computed from read from the tables now: the employee's wages
// (ANSKART), the expense kind's cost price (ARTKART); a missing row counts as 0. The thread's
// buffers of the two tables are left as they were.
rv::Dec timeCostOf(const rv::Dec& hours, std::string_view category, long employee);
rv::Dec expenseCostOf(const rv::Dec& quantity, long expenseKind);
// A total per unit of a quantity (a cost price from a line's cost), two decimals; a quantity of 0
// gives 0.
rv::Dec perUnit(const rv::Dec& total, const rv::Dec& quantity);
// Whether an amount or a cost fits the line's fields (TRA:TRABELOP, TRA:TRASKOST); one that does not
// is refused, never stored as all nines.
bool fitsAmount(const rv::Dec& amount);
inline constexpr const char* kAmountTooLarge = "Beløpet er for stort til å lagres på transaksjonen.";
inline constexpr const char* kCostTooLarge = "Kostbeløpet er for stort til å lagres på transaksjonen.";

// ---- the stopwatch -------------------------------------------------------------------------------

// The whole seconds between two clock values (hundredths of a second since midnight, plus one): the
// difference plus 1, divided by 100 and truncated. A run past midnight counts on over it.
long stopwatchSeconds(long startClock, long stopClock);
// The hours a run gives: its minutes over the whole hours rounded up to quarter hours (1-15 minutes
// ,25, 16-30 ,50, 31-45 ,75, 46-59 the next hour; none over whole hours ,00, and a run under a
// minute 0,25). Divided: the exact time in the hours (two decimals) and the rounding in the
// adjustment; otherwise the rounded time in the hours and no adjustment.
struct StopwatchHours {
    rv::Dec hours, adjustment;
};
StopwatchHours stopwatchHours(long seconds, bool divided);

// ---- the categories posted where the firm says -----------------------------------------------------

// Time off in lieu ("A"), holiday ("F"), sickness ("S") and sickness with refund ("R") always carry
// the activity, customer and assignment of the firm record (the copy the program read at its
// start); false for the other categories.
struct CategoryPosting {
    long activity = 0;
    long customer = 0;
    rv::Dec assignment;
};
bool categoryPosting(std::string_view category, CategoryPosting& out);

// ---- an expense's assignment and kind --------------------------------------------------------------

// Whether the assignment is one of the customer's (OPPDRAG by customer and number). The buffer of
// OPPDRAG is left as it was.
bool assignmentOfCustomer(const rv::Dec& assignment, long customer);
// Whether the activity may be used on the assignment: every one when the assignment has no list of
// its own (OPPART), else only those it lists. The buffer of OPPART is left as it was.
enum class Allowed { NoList, Listed, NotListed };
Allowed allowedOnAssignment(const rv::Dec& assignment, long activity);

// ---- the closed period and the locked lines --------------------------------------------------------

// The last closed period of time registration (OPL:AAR, OPL:PERIODE); 0 and 0 close nothing.
struct ClosedPeriod {
    long year = 0;
    long period = 0;
};
// A line's year and period are closed when the year is before the closed year, or both the period
// and the year are at or before the closed ones.
bool inClosedPeriod(long year, long period, const ClosedPeriod& closed);
// The closed period as the firm record (Opplysn "1") is stored now, read through the thread's
// Opplysn, whose buffer is left as it was. 0 (none stored: nothing closed) or a read error's code.
int storedClosedPeriod(ClosedPeriod& out);
inline constexpr const char* kClosedText = " Periode er avsluttet";

// A line is invoiced once it has an invoice number, transferred once it has a transfer date; either
// makes it read-only (the invoice number may be changed by a user who has opened invoice numbers
// for change; a transferred line never).
inline bool invoiced(long invoiceNumber) { return invoiceNumber != 0; }
inline bool transferred(long transferDate) { return transferDate != 0; }

}  // namespace rvtimelines
