/*
 * Keeps secrets in the CCTSEAL table, one row per place, and hands out short references to them.
 * Writing seals first, then finds the place's row and rewrites it or adds one, and builds the
 * reference from the row's id. Opening goes back through the place, not the id, and compares the
 * id afterwards. Rows pass through the thread's CTS buffer, so each look-up replaces what the
 * buffer held.
 */
#include "core/lookups/sealed_secrets.h"

#include <cstdlib>

#include "data/integrity/helpers.h"
#include "data/integrity/tableuse.h"
#include "runtime/base/errors.h"
#include "runtime/storage/schema.h"

namespace rvlookup {

namespace st = rv::storage;

CCTSEAL_Record& buffer_CCTSEAL() { return st::threadRecord<CCTSEAL_Record>(def_CCTSEAL()); }

const st::TableDef& def_CCTSEAL() {
    static const st::TableDef& def = [] () -> const st::TableDef& {
        // The order of the keys matters: CCTSEAL_Record refers to them by number, Id as 0 and
        // Place as 1.
        static st::TableDef d = st::TableBuilder("CCTSEAL", "CTS")
                                    .diskName("CCTSEAL")
                                    .field("ID", st::FieldType::Long)
                                    .field("USERID", st::FieldType::Long)
                                    .string("CODE1", 20)
                                    .string("CODE2", 20)
                                    .string("SLICE", 20)
                                    .string("SEALED", 400)
                                    .key("Id", {"ID"}, st::key::Primary)
                                    .key("Place", {"USERID", "CODE1", "CODE2", "SLICE"})
                                    .build();
        st::registerTable(d);
        return d;
    }();
    return def;
}

namespace {

constexpr size_t kMaxIdDigits = 10;

// Reads the place's row into CTS; false (the place's fields set, the rest clear) when there is none.
bool readPlace(const SecretPlace& p) {
    // The buffer is cleared before the place is copied in, so a SecretPlace must not view fields
    // of CTS.
    const auto setPlace = [&] {
        CCTSEAL.clearRecord();
        CTS.USERID = p.owner;
        CTS.CODE1 = p.code1;
        CTS.CODE2 = p.code2;
        CTS.SLICE = p.slice;
    };
    setPlace();
    if (CCTSEAL.get(CTS.Place) == 0) return true;
    // A failed read may leave other values in the buffer; setting the place again gives
    // sealInPlace a row ready to add.
    setPlace();
    return false;
}

}  // namespace

bool isSealReference(std::string_view stored) {
    if (stored.substr(0, kSealReference.size()) != kSealReference) return false;
    std::string_view rest = stored.substr(kSealReference.size());
    // "rvs1#845512345" followed by blanks gives 9 digits and passes; "rvs1#12a" has 2 digits but
    // fails on the letter after them.
    const size_t digits = rest.find_first_not_of("0123456789");
    const size_t n = digits == std::string_view::npos ? rest.size() : digits;
    if (n == 0 || n > kMaxIdDigits) return false;
    return rest.substr(n).find_first_not_of(' ') == std::string_view::npos;
}

int sealInPlace(const SecretPlace& place, std::string_view plain, std::string& reference) {
    const std::string sealed = rvint::sealSecret(plain);
    if (sealed.empty()) return rv::errorCode() != 0 ? rv::errorCode() : rv::failWith(rv::err::FileSystemError);
    int r = 0;
    // An existing row keeps its id, so the place's reference stays the same when its secret
    // changes.
    if (readPlace(place)) {
        CTS.SEALED = sealed;
        r = CCTSEAL.put();
    } else {
        CTS.SEALED = sealed;
        r = rvint::addWithFreshId(CCTSEAL.table(), CTS.Id, [] { CTS.ID = std::atol(rvint::SET_SECID().c_str()); });
    }
    if (r == 0) reference = std::string(kSealReference) + std::to_string(static_cast<long>(CTS.ID));
    return r;
}

int dropFromPlace(const SecretPlace& place) {
    if (!readPlace(place)) return rv::succeeded();
    return CCTSEAL.erase();
}

std::string openReference(const SecretPlace& place, std::string_view reference) {
    if (!isSealReference(reference)) return {};
    rvint::TableUse use{CCTSEAL};
    const long id = std::atol(std::string(reference.substr(kSealReference.size())).c_str());
    // The place's own row, and only when it is the one the reference names.
    if (!readPlace(place) || static_cast<long>(CTS.ID) != id) {
        // A reference that does not match is an empty answer, not an error, so the failed read
        // must not linger in the thread's error state.
        rv::clearError();
        return {};
    }
    auto plain = rvint::openSecret(CTS.SEALED.clip());
    rv::clearError();
    return plain ? *plain : std::string();
}

}  // namespace rvlookup
