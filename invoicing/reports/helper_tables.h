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

}  // namespace rvfakt
