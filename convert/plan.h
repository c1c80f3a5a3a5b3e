#pragma once
// What the conversion removes before it copies: the folder's work tables and obsolete tables by
// their names, each with its row count, and among them those that hold a user's mail or an open
// invoice draft, which are asked for once more before anything is removed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rvconvert {

// Whether a table of that name (any case) is one the conversion removes: the work tables' prefixes
// (X, MQ, AQ, HJP, HOD, HUT, IMP, LIN, REF, TMP, UTK, UTV, KONT, KOPI), names ending in TMP and the
// obsolete tables by name; KONTAKT, UTVHODE and UTVLINJE never.
bool removedByName(std::string_view table);
// Whether such a table holds a user's mail (MQ, AQ) or an invoice draft (HODE, LIN, KONT, IMP, REF,
// HJP): rows there are work somebody has not finished.
bool holdsUnfinishedWork(std::string_view table);

struct Removal {
    std::string table;  // its name in the database, upper case
    int64_t rows = 0;
    bool unfinished = false;  // holdsUnfinishedWork and rows > 0
};

// The tables of the folder's database that removedByName names, by name, each with its rows. 0 or
// the error.
int planRemovals(const std::string& folder, std::vector<Removal>& out);

}  // namespace rvconvert
