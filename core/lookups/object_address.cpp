/*
 * Finds an object's id from an e-mail address by positioning on the register's e-mail key and
 * testing the one record that follows, first for the address without its "SMTP:" prefix, then for
 * the address as given.
 */
#include "core/lookups/object_address.h"

#include "data/integrity/tableuse.h"
#include "rvdb/dictionary.h"
#include "runtime/base/collation.h"
#include "runtime/base/text.h"

namespace rvlookup {

using namespace rvdb;

namespace {

// The first object in key order whose address is `address` ignoring case, 0 for none.
rv::Dec firstWithAddress(const std::string& address) {
    rv::storage::Table& t = Objekt_Vis.table();
    t.clearRecord();
    OBJ2.EPOST = address;
    t.setFrom(Objekt_Vis_Record::EpostKey);
    const std::string wanted = rv::upperText(address);
    if (t.next() == 0 && rv::upperText(OBJ2.EPOST.clip()) == wanted) return rv::Dec(OBJ2.ID);
    return rv::Dec(0);
}

}  // namespace

rv::Dec objectByEmail(const std::string& address) {
    const std::string given = rv::clipped(address);
    if (given.empty()) return rv::Dec(0);
    rvint::TableUse use{Objekt_Vis};
    const std::string prefix = "SMTP:";
    // The size must be greater, not equal: a bare "SMTP:" is looked up as given and not as an
    // empty address.
    if (given.size() > prefix.size() && rv::upperText(given.substr(0, prefix.size())) == prefix) {
        const rv::Dec bare = firstWithAddress(given.substr(prefix.size()));
        if (!bare.isZero()) return bare;
    }
    return firstWithAddress(given);
}

}  // namespace rvlookup
