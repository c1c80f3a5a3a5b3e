/*
 * Compares and copies field values between records of different layouts, and builds on that to
 * walk the child records that belong to a parent record. A walk starts with positionChildren,
 * which fills the child's buffer and sets the key position; nextLinked then steps through the
 * matches until it reports none. Both must get the same parent values. Separately, a KeptRecord
 * lets recordBefore supply a row's earlier contents without another read while row and version
 * still match.
 */
#include "data/integrity/linkvalues.h"
#include "runtime/storage/bytes.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>
#include <utility>

#include "runtime/base/collation.h"
#include "runtime/base/decimal.h"
#include "runtime/base/errors.h"

namespace rvint {

using rv::Dec;
using rv::storage::FieldDef;
using rv::storage::FieldType;
using rv::storage::Table;

namespace {

bool isText(FieldType t) { return t == FieldType::String || t == FieldType::CString; }

// A text field's characters, without trailing blanks (up to the NUL of a CSTRING), so that fields
// of different widths holding one value compare equal.
std::string_view textAt(const FieldDef& f, const unsigned char* rec) { return rv::storage::fieldText(f, rec + f.offset); }

// A numeric field of a record (rec is the record, not the field).
Dec numberIn(const FieldDef& f, const unsigned char* rec) { return rv::storage::numberAt(f, rec + f.offset); }

void storeNumberIn(const FieldDef& f, unsigned char* rec, const Dec& v) { rv::storage::storeNumber(f, rec + f.offset, v); }

}  // namespace

bool sameValue(const FieldDef& a, const unsigned char* ra, const FieldDef& b, const unsigned char* rb) {
    // Text is compared exactly, case included, apart from trailing blanks; numbers are compared by
    // value, so fields of different numeric types can match.
    if (isText(a.type) || isText(b.type)) return textAt(a, ra) == textAt(b, rb);
    return rv::detail::compare(numberIn(a, ra), numberIn(b, rb)) == 0;
}

void copyValue(const FieldDef& from, const unsigned char* rf, const FieldDef& to, unsigned char* rt) {
    // Raw bytes may be copied only when places agree too: the same stored digits mean 12.50 with
    // two places but 1.250 with three.
    if (from.type == to.type && from.size == to.size && from.places == to.places) {
        std::memcpy(rt + to.offset, rf + from.offset, to.size);
    } else if (isText(to.type)) {
        // A number is not converted to text: the target text field ends up empty.
        const std::string_view t = isText(from.type) ? textAt(from, rf) : std::string_view{};
        // A CString keeps its last byte for the NUL, so a size of 10 takes at most 9 characters;
        // longer text is cut without an error.
        const size_t n = std::min<size_t>(t.size(), to.type == FieldType::CString ? to.size - 1 : to.size);
        std::memset(rt + to.offset, to.type == FieldType::CString ? 0 : ' ', to.size);
        std::memcpy(rt + to.offset, t.data(), n);
    } else {
        storeNumberIn(to, rt, numberIn(from, rf));
    }
}

namespace {

// The value that sorts first in a key component: the lowest for an ascending one, the highest for
// a descending one.
void setFirstInKey(const FieldDef& f, unsigned char* rec, bool descending) {
    unsigned char* p = rec + f.offset;
    switch (f.type) {
        case FieldType::String: std::memset(p, descending ? 0xFF : ' ', f.size); break;
        case FieldType::CString:
            std::memset(p, descending ? 0xFF : 0, f.size);
            // The last byte stays NUL even in the highest value, so the text still ends inside its
            // field.
            p[f.size - 1] = 0;
            break;
        case FieldType::Byte: p[0] = descending ? UINT8_MAX : 0; break;
        case FieldType::Short: rv::storage::store<int16_t>(p, descending ? INT16_MAX : INT16_MIN); break;
        case FieldType::UShort: rv::storage::store<uint16_t>(p, descending ? UINT16_MAX : 0); break;
        case FieldType::Long: rv::storage::store<int32_t>(p, descending ? INT32_MAX : INT32_MIN); break;
        case FieldType::ULong: rv::storage::store<uint32_t>(p, descending ? UINT32_MAX : 0); break;
        case FieldType::Real: rv::storage::store<double>(p, descending ? DBL_MAX : -DBL_MAX); break;
        case FieldType::Decimal: {
            int64_t nines = 0;
            // Builds the largest value the digits allow: 5 digits with 2 places give 99999 units,
            // that is 999.99, negated for an ascending component.
            for (int i = 0; i < f.digits; ++i) nines = nines * 10 + 9;
            storeNumberIn(f, rec, Dec::fromUnits(descending ? nines : -nines, f.places));
            break;
        }
    }
}


}  // namespace

// Places the child table before the first record whose linked fields hold the parent's values in
// `values` (a record of the parent's layout).
void positionChildren(const ResolvedRule& rr, Table& child, const unsigned char* values) {
    child.clearRecord();
    unsigned char* rec = child.record();
    for (const auto& [pf, cf] : rr.links) copyValue(rr.parent->fields[pf], values, rr.child->fields[cf], rec);
    const auto& parts = rr.child->keys[rr.childKey].parts;
    // Starting at links.size() relies on the links filling the leading components of the key; the
    // remaining ones get their first-sorting value so that no linked child lies before the
    // position.
    for (size_t i = rr.links.size(); i < parts.size(); ++i)
        setFirstInKey(rr.child->fields[parts[i].field], rec, parts[i].descending);
    // The key value is taken from the buffer, so every component must be filled before this call.
    child.setFrom(rr.childKey);
}

bool linked(const ResolvedRule& rr, const unsigned char* values, const unsigned char* childRec) {
    for (const auto& [pf, cf] : rr.links)
        if (!sameValue(rr.parent->fields[pf], values, rr.child->fields[cf], childRec)) return false;
    return true;
}

// Returns 0 both for a match and for the end of the children; only `found` tells them apart. Any
// other result is a read error, with `found` false.
int nextLinked(const ResolvedRule& rr, Table& child, const unsigned char* values, bool& found) {
    const bool ignoresCase = rr.child->keys[rr.childKey].nocase();
    // The same value as far as the key can tell.
    auto sameInKey = [&](const unsigned char* childRec) {
        for (const auto& [pf, cf] : rr.links) {
            const FieldDef& a = rr.parent->fields[pf];
            const FieldDef& b = rr.child->fields[cf];
            // A key that ignores case mixes "ABC" and "Abc" in one run, so the end of the run has
            // to be judged by the key's own collation, not by exact equality.
            const bool same = ignoresCase && isText(a.type) && isText(b.type)
                                  ? rv::collateAnsi(textAt(a, values), textAt(b, childRec), true) == 0
                                  : sameValue(a, values, b, childRec);
            if (!same) return false;
        }
        return true;
    };
    for (;;) {
        found = false;
        const int rc = child.next();
        if (rc == rv::err::RecordNotAvailable) return 0;
        if (rc != 0) return rc;
        found = linked(rr, values, child.record());
        // A record equal in the key but not exactly is passed over: for the parent value "Abc", a
        // child "ABC" is skipped and the loop reads on. The first record that differs in the key
        // as well ends the walk.
        if (found || !sameInKey(child.record())) return 0;
    }
}

void copyLinks(const ResolvedRule& rr, const unsigned char* values, unsigned char* childRec) {
    for (const auto& [pf, cf] : rr.links) copyValue(rr.parent->fields[pf], values, rr.child->fields[cf], childRec);
}

void clearValue(const FieldDef& f, unsigned char* rec) {
    std::memset(rec + f.offset, f.type == FieldType::String ? ' ' : 0, f.size);
}

void setWholeNumber(const FieldDef& f, unsigned char* rec, int64_t value) { storeNumberIn(f, rec, Dec(value)); }

// Looks at the parent's link fields alone, so changes elsewhere in the record, or in trailing
// blanks of a text, do not count.
bool linksChanged(const ResolvedRule& rr, const unsigned char* old, const unsigned char* rec) {
    for (const auto& link : rr.links) {
        const FieldDef& f = rr.parent->fields[link.first];
        if (!sameValue(f, old, f, rec)) return true;
    }
    return false;
}

// Takes a copy of the buffer as it is now, so call it while the buffer still holds the unchanged
// row.
void KeptRecord::keep(const Table& t) {
    image.assign(reinterpret_cast<const char*>(t.record()), t.def().recordSize);
    row = t.rowId();
    version = t.rowVersion();
}

bool KeptRecord::isOf(const Table& t) const {
    // Row 0 never matches, and a changed version rejects an image that an update has made stale.
    return row != 0 && row == t.rowId() && version == t.rowVersion() && image.size() == t.def().recordSize;
}

int recordBefore(Table& t, const KeptRecord* kept, std::string& before) {
    if (kept && kept->isOf(t)) {
        before = kept->image;
        return 0;
    }
    // Without a matching image the stored row is read, and the result of that read is returned to
    // the caller.
    return t.readStored(before);
}

std::string_view unqualified(std::string_view name) {
    const size_t colon = name.find(':');
    // Cuts at the first colon, so "KUN:ID" gives "ID" and "A:B:C" gives "B:C". The result points
    // into the caller's text and must not outlive it.
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace rvint
