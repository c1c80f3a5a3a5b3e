/*
 * Picks, by name alone, the tables a conversion deletes. planRemovals passes each stored table
 * through removedByName, counts the rows of those it names and flags the ones holding unfinished
 * work. The run confirms this list and then deletes what is in it, so a wider prefix here deletes
 * more data.
 */
#include "convert/plan.h"

#include <algorithm>
#include <array>

#include "runtime/base/errors.h"
#include "runtime/base/collation.h"
#include "runtime/storage/database.h"
#include "runtime/storage/tablecopy.h"

namespace rvconvert {
namespace {

bool startsWithAny(std::string_view name, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return name.substr(0, p.size()) == p; });
}

}  // namespace

bool removedByName(std::string_view table) {
    const std::string name = rv::upperText(table);
    // These begin with KONT or UTV, so they must be let through before the prefix test.
    if (name == "KONTAKT" || name == "UTVHODE" || name == "UTVLINJE") return false;
    if (startsWithAny(name, {"X", "MQ", "AQ", "HJP", "HOD", "HUT", "IMP", "LIN", "REF", "TMP", "UTK", "UTV", "KONT", "KOPI"}))
        return true;
    // Without the length test, size() - 3 would wrap on a shorter name and substr would throw.
    if (name.size() >= 3 && name.substr(name.size() - 3) == "TMP") return true;
    static constexpr std::array<std::string_view, 9> kObsolete = {"ARKTRA",    "DOKKLADD", "JOURNAL_NET", "MERKSJEKK", "OBJKLADD",
                                                                  "TASKDOKE", "TSTATUS",  "WPUB",        "WPUB_NET"};
    return std::find(kObsolete.begin(), kObsolete.end(), name) != kObsolete.end();
}

bool holdsUnfinishedWork(std::string_view table) {
    const std::string name = rv::upperText(table);
    // HODE is narrower than the removing prefix HOD: HODX is removed unflagged, HODE1 is flagged.
    return removedByName(name) && startsWithAny(name, {"MQ", "AQ", "HODE", "LIN", "KONT", "IMP", "REF", "HJP"});
}

int planRemovals(const std::string& folder, std::vector<Removal>& out) {
    out.clear();
    rv::storage::Database* db = rv::storage::Database::forFolder(folder, false);
    if (!db) return rv::errorCode();
    for (const std::string& table : rv::storage::storedTables(*db)) {
        if (!removedByName(table)) continue;
        rv::storage::TableDef def;
        // On an error here, out keeps the tables already planned, so the list is complete only on
        // 0.
        if (!rv::storage::storedDefinition(*db, table, def)) return rv::errorCode();
        rv::storage::TableSum sum;
        if (int rc = rv::storage::sumTable(*db, table, def, sum)) return rc;
        out.push_back({table, sum.rows, holdsUnfinishedWork(table) && sum.rows > 0});
    }
    return rv::succeeded();
}

}  // namespace rvconvert
