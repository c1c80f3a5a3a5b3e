#pragma once
// What the lettered report families of RAPP share (the count, amount and group-column reports):
// the lookups of a basis row through the thread's layer, the headings strip, and the procedure by
// name over the start handed to its thread.

#include <vector>

#include "reports/rapp/run.h"
#include "runtime/storage/tableref.h"

namespace rapp::family {

// The lookups of a row, each a fetch by key (not found: the buffer cleared).
enum Lookup { SubGroup, MainGroup, Assignment, Employee, StatusOfAssignment, StatusOfBasis, District, Customer };
void look(Lookup l);
// While one lives, look(Assignment) takes the assignment the basis's walk brought with the row
// being printed (row()): its `fields` (indexes into the assignment's), the others cleared, as
// the walk's join leaves the buffer; one the walk did not bring is fetched.
class WalkedAssignment {
public:
    // How a row came with its assignment: with it, with none (the walk found none: the buffer
    // cleared), or without it (fetched).
    enum How : char { Joined, None, NotWalked };
    explicit WalkedAssignment(const std::vector<int>& fields);
    ~WalkedAssignment();
    WalkedAssignment(const WalkedAssignment&) = delete;
    WalkedAssignment& operator=(const WalkedAssignment&) = delete;
    // The row's: its How, followed by the fields' bytes in turn; kept until the next.
    void row(const char* walked);
};
// The looked-up tables opened (closed) on the calling thread.
void openLooked();
void closeLooked();

// The headings strip (inside the grey box of the page header) and the y of its texts.
rv::report::Band& strip(LetteredRun& r);
inline constexpr int kStripY = 833 + 30;

// A report procedure by name: over the start handed to its thread, else over the last selection
// with a basis of its own.
void byName(char letter, void (*run)(char, const RunStart&));

// A lookup of one row by its key through the calling thread's layer (the table opened and closed
// around it): false, and the buffer cleared, when it is not there.
bool fetched(const rv::storage::TableRef& table, int key);

}  // namespace rapp::family
