#pragma once
// What the mass change of budget lines and the fetching of a basis share: the limits of the lines
// they treat (year and period, employee and assignment, each from and to), their controls and
// checks, and the one write transaction in which each run writes its lines.

#include <functional>
#include <initializer_list>
#include <memory>

#include "budget/lookups.h"
#include "runtime/base/decimal.h"

namespace rvdb {
struct BudLin_Fields;
struct BudVer_Fields;
}
namespace rv::storage {
class Table;
class TableRef;
}
namespace rv::ui {
class Container;
class Event;
class Field;
class Window;
}  // namespace rv::ui

namespace rvbudget {

// The highest assignment number of the limits: ten nines.
inline const rv::Dec kLastAssignment = rv::Dec(9999999999LL);

// The limits: (year, period) from and to, employee and assignment from and to (0: no limit).
struct Ranges {
    int yearFrom = 0, periodFrom = 0, yearTo = 0, periodTo = 0;
    long employeeFrom = 1, employeeTo = 9999;
    rv::Dec assignmentFrom = rv::Dec(1), assignmentTo = kLastAssignment;

    // Last year, the current month, every employee and assignment.
    static Ranges standard();
    // Whether a line lies within the limits: its (year, period) compared year first, its employee
    // and assignment against the limits that are not 0.
    bool holds(int year, int period, long employee, const rv::Dec& assignment) const;
    bool holds(const rvdb::BudLin_Fields& line) const;
    bool onePeriod() const { return yearFrom == yearTo && periodFrom == periodTo; }
};

// The rows "År/periode:", "Person:" and the assignment's, under the headings "Fra" and "Til".
struct RangeControls {
    rv::ui::Container* group = nullptr;  // shown while the limits apply
    rv::ui::Field* yearFrom = nullptr;
    std::unique_ptr<NumberLookup> employeeFrom, employeeTo, assignmentFrom, assignmentTo;

    void declare(rv::ui::Container& where, Ranges& r, const char* assignmentPrompt);
    // The fields' own events (the look-ups): true when taken.
    bool handle(const rv::ui::Event& e);
    // Fixed employee or assignment: the limits cannot be changed.
    void fixEmployee();
    void fixAssignment();
};

// What a run over a version's lines is handed: the version, and the employee or the assignment
// whose lines the lines browse shows (0: none).
struct RunContext {
    rv::Dec version;
    long employee = 0;
    rv::Dec assignment;
};
// The hand-over taken at once, the tables opened (the lines' with their second buffers, the
// versions' second buffer, the employees and the assignments, and `more`) and the version read:
// then `run`. Nothing runs for a read-only user (told) or when a table cannot be opened.
void startRun(std::initializer_list<rv::storage::TableRef> more,
              const std::function<void(const RunContext&, const rvdb::BudVer_Fields& version)>& run);
// The window's events until it closes: its opening to `opened`, every other event to `event`.
void runEvents(rv::ui::Window& w, const std::function<void()>& opened, const std::function<void(const rv::ui::Event&)>& event);

// The first of the limits' own checks that fails, told ("MELDING", information icon) with the
// cursor put in the year from: false then.
bool rangesHold(const Ranges& r, rv::ui::Window& w, const RangeControls& c);

// A percentage change of a figure: figure + figure × percent / 100, rounded half away from zero to
// two places and then to half units by its hundredths for a quantity (1-24 down to the whole
// part, 25-74 to the half, 75-99 up to the next whole; a negative result keeps its hundredths), to
// whole units for an amount.
rv::Dec halfUnits(const rv::Dec& value);
rv::Dec percentChange(const rv::Dec& figure, const rv::Dec& percent, bool quantity);

// One run's writes in one write transaction over the budget lines: `writes` runs inside it and
// answers 0 to commit, kRunRefused to roll back quietly (the caller tells why), or the error code
// of a failed write, which is rolled back and then told: the numbered message of `failure` (14
// add, 15 update, 17 delete) and `nothingDone`. Nothing inside shows a message.
inline constexpr int kRunRefused = -1;
// Writes the table's record back (put) or deletes it (erase): through setRowWriter's writer when a
// test has put one in place.
int writeRow(rv::storage::Table& table, bool remove);
int writeRun(const std::function<int()>& writes, int failure, const char* nothingDone);

}  // namespace rvbudget
