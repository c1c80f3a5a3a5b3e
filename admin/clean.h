#pragma once
// ADMIN's clean-up of the registers and the key rebuild of the eight main tables (SystemCleanWin),
// inside the maintenance lease (jobs.h). The five passes are one transaction: they finish or
// change nothing, and the closing message gives the counts or the cause.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/storage/tableref.h"

namespace rvadmin {

// What the passes show while they run: a pass begins (its job's text and the records it reads),
// and the count read so far (every 11 records of ANSKART and POSTSTED, every 51 of the others).
struct CleanProgress {
    std::function<void(std::string_view job, int total)> pass;
    std::function<void(int done, int total)> counted;
};

struct CleanOutcome {
    bool committed = false;
    int changed = 0, deleted = 0, kept = 0;
    std::vector<std::string> keptBy;  // "Kunde 0 (OPPDRAG)": a record numbered 0 that others refer to
    std::string cause;                // why it was rolled back
};

// The five passes in one transaction: an assignment, customer or employee numbered 0 deleted
// through its delete routine (kept, and counted, while a record of another table refers to it); a
// postal place without a postal code cleared in assignments (the invoice address), customers,
// employees and objects when `clearPlaces`; a postal-place row without a number deleted.
CleanOutcome cleanRegisters(bool clearPlaces, const CleanProgress& progress = {});

// The tables whose keys the clean-up's window rebuilds, in its order, with the texts it shows.
struct RebuiltTable {
    rv::storage::TableRef table;
    const char* shown;   // "Reindekserer Progfil. Vent litt..."
    const char* failed;  // "Feil ved reindeksering av Progfil.| Feilkode er : "
};
const std::vector<RebuiltTable>& rebuiltTables();

// Every key of each table built again, each table in a transaction of its own so that one that
// fails (its text with the error code, in the list answered) leaves it as it was and the next
// follows. A table the data folder does not have is passed over. `shown` is told each table's text
// before its build, `failed` each failure as it happens.
std::vector<std::string> rebuildKeys(const std::function<void(std::string_view)>& shown = {},
                                     const std::function<void(const std::string&)>& failed = {});

void SystemCleanWin();

}  // namespace rvadmin
