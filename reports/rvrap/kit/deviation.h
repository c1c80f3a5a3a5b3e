#pragma once
// The deviation of invoiced from charged: what the hours of billable work were charged at (hours
// × the line's rate, the calculated value) against what was invoiced for them (the lines'
// amounts), per customer, employee or assignment. One set of rules for every such report:
// - a line counts when it is invoiced or of amount 0, is not an expense line and lies on a billable
//   activity (a report of one year adds its period range);
// - a group's hours, calculated value (each line's hours × rate rounded to two decimals), average
//   rate (value / hours), invoiced value and deviation (invoiced − calculated);
// - the run's average rate over every counted line, also those of groups whose line is not printed.
// All of it rv::Dec: no sum overflows and no hour or rate goes through floating point. A quotient
// by 0 is 0.
//
// deviationReport lays out and runs the report "--- Avviksrapport belastet - fakturert---" over
// an outer view (customers, employees, assignments): the caller names the outer rows, how each
// one's lines are read and which groups print.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/decimal.h"
#include "runtime/storage/tableref.h"

namespace rv::storage {
class View;
}

namespace rvrap {

struct Selection;

namespace kit {

// One time or expense line as the rules read it.
struct DeviationLine {
    int64_t invoice = 0;        // TRA:TRAFANR, 0 while not invoiced
    rv::Dec amount;             // TRA:TRABELOP
    bool expense = false;       // TRA:TRAKAT "K"
    std::string_view billable;  // ART:ARTSFAKTBAR of its activity ("N" not billable)
    rv::Dec hours, rate;        // TRA:TRATIMER, TRA:TRASATS
};

// Whether the line counts (the period range is the report's).
bool deviationCounts(const DeviationLine& l);

// A group's sums and the values its line prints.
struct DeviationGroup {
    rv::Dec ANTALL, KALKBELOP, SATS, FAKVERDI, AVVIK;
    void add(const DeviationLine& l);
};

// The run's counted lines, every group's: the hours, the calculated value and their average rate.
struct DeviationTotal {
    rv::Dec hours, value;
    void add(const DeviationLine& l);
    rv::Dec TOTSATS() const;
};

// A line's calculated value: hours × rate to two decimals.
rv::Dec calculated(const DeviationLine& l);

// The thread's TRA and ART rows as the rules read them (ART the line's activity, read by the
// caller).
DeviationLine deviationLineOfRow();

// The SQL over TRAKART's columns that leaves out, in the database, the lines the rules would not
// count for their invoice, amount and kind (the activity is the caller's look-up), and with
// `periods` the lines outside PeriodeFra..PeriodeTil.
std::string deviationCondition(const Selection& s, bool periods, std::vector<rv::storage::SqlValue>& params);

// The lines of the outer row's year, read by `key` (TRA:KEY_L11, TRA:KEY_L13) held to its first two
// components, which `seek` puts in TRA (the year and the outer row's number), the activity of each
// read into ART, through the rules' condition with the period range: DeviationReport::lines.
std::function<bool(const std::function<void()>&)> linesOfTheYear(const Selection& s, int key, std::function<void()> seek);

// The lines of every year of the outer row, read by `key` (TRA:KEY_OPPDRAG) held to its first
// component, which `seek` puts in TRA, through the rules' condition without a period range.
std::function<bool(const std::function<void()>&)> linesOfEveryYear(const Selection& s, int key, std::function<void()> seek);

// One deviation report: its outer rows and their columns.
struct DeviationReport {
    std::string heading;          // BENEVNELSE: the first column's heading
    rv::storage::View* outer = nullptr;
    std::vector<rv::storage::TableRef> tables;
    std::string tableName;        // what message 35 names for the outer rows
    std::function<void()> start;  // the outer view's start value (none: from the first)
    std::function<int64_t()> number;    // the outer row's number, printed in `numberDigits` digits
    std::function<std::string()> name;  // and its name
    int numberDigits = 6;
    // The outer row's lines through `each` (each line in the thread's TRA, its activity in ART);
    // false when a read failed (rvforms::failRead told it).
    std::function<bool(const std::function<void()>& each)> lines;
    std::function<bool(const DeviationGroup&)> printed;  // whether the group's line prints
    bool ruleAbove = false;  // a thin line across the page above each printed line
    // The heading's year and period range ("År :", "Periode :"): off for a report of every year.
    bool yearHeading = true;
    // A first row above the number and name (bold, under a rule across the page): the outer row's
    // customer.
    std::function<std::string()> above;
    // The closing average rate as it stood when the last line printed (else over every counted
    // line of the run).
    bool rateAtLastLine = false;
    // The hours, rates and values in groups of three digits ("1 600,00"); else the digits alone.
    bool digitGroups = false;
};

// Runs it to its preview on the selection `s` (Aar, PeriodeFra, PeriodeTil, FIRMA for the header).
void deviationReport(const Selection& s, DeviationReport& d);

}  // namespace kit
}  // namespace rvrap
