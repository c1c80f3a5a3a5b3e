#pragma once
// The helper tables of one report run of the calling thread: the breakdown basis HjpRapp1 and
// the hour overview's TMP_HIS and TMP_TRA2. While a HelperTables lives, the thread's three tables
// are named in a folder of the run's own (a database of its own: storage's PrivateTables), so two
// report windows, or two stations of one person, never build into or read each other's basis and
// no global names them; at its end they are closed and removed with the folder, whatever the run's
// outcome. The window makes one around the procedures of one choice ("&Skriv").

#include <memory>

#include "runtime/storage/tableref.h"

namespace rv::storage {
class PrivateTables;
}

namespace rvfakt {

class HelperTables {
public:
    HelperTables();
    ~HelperTables();
    HelperTables(const HelperTables&) = delete;
    HelperTables& operator=(const HelperTables&) = delete;
    bool ok() const;
    // Whether the calling thread has a run's own helper tables now.
    static bool active();
    // For a procedure called on its own (not inside the window's run): a run of its own, else none.
    static std::unique_ptr<HelperTables> unlessActive();

private:
    std::unique_ptr<rv::storage::PrivateTables> tables_;
};

// For tests: what adds a helper table's row in place of the table's own add (nullptr: back to it).
void setHelperRowAdd(int (*add)());

// Rows added to a helper table (open) in batches of `batch` a transaction: the run's own database,
// so no writer of the data folder waits for it. add() and flush() give 0 or the error; a failed
// add leaves the batch open (a row its unique key refused is the caller's to judge), a failed
// flush rolls it back. An open batch is committed by flush() and rolled back at the end.
class BatchAdd {
public:
    explicit BatchAdd(rv::storage::TableRef table, int batch = 100) : table_(table), batch_(batch) {}
    ~BatchAdd();
    BatchAdd(const BatchAdd&) = delete;
    BatchAdd& operator=(const BatchAdd&) = delete;
    // The row in the buffer (through the stand-in of setHelperRowAdd while a test has one).
    int add();
    int flush();

private:
    rv::storage::TableRef table_;
    int batch_;
    int pending_ = 0;
    bool open_ = false;
};

}  // namespace rvfakt
