/*
 * Carries single field values between two record layouts and names a row by its key, working only
 * on the caller's record bytes through the offsets in the field definitions. carryField tries
 * three cases in turn: the same layout is copied as bytes, a text target takes only a text, and
 * any other target goes through an exact decimal number. That number is read, rounded to the
 * target's places, tested against its range and only then stored, so a refused value leaves the
 * new record as it was.
 */
#include "convert/values.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "runtime/base/decimal.h"
#include "runtime/storage/bytes.h"
#include "runtime/base/text.h"
#include "runtime/storage/lineformat.h"

namespace rvconvert {
namespace {

using rv::Dec;
using rv::storage::FieldDef;
using rv::storage::FieldType;

bool isText(FieldType t) { return t == FieldType::String || t == FieldType::CString; }

// The number an old field holds, exactly (a REAL as the decimal it shows); nothing for a text that
// is not a plain number.
std::optional<Dec> numberOf(const FieldDef& f, const unsigned char* record) {
    const unsigned char* at = record + f.offset;
    if (!isText(f.type)) return rv::storage::numberAt(f, at);
    if (auto n = rv::storage::textNumber(rv::storage::fieldText(f, at))) return Dec(*n);
    return std::nullopt;
}

// Expects a value without decimals. The widest type used here is uint32_t, whose limits fit in
// int64_t, so the comparison is exact: for uint8_t 255 passes and 256 does not.
template <class T>
bool inRange(const Dec& whole) {
    const int64_t v = whole.toInt();
    return v >= static_cast<int64_t>(std::numeric_limits<T>::min()) && v <= static_cast<int64_t>(std::numeric_limits<T>::max());
}

// Whether a number field of that type holds the value (already rounded to its places).
bool holds(const FieldDef& f, const Dec& v) {
    switch (f.type) {
        case FieldType::Byte: return inRange<uint8_t>(v);
        case FieldType::Short: return inRange<int16_t>(v);
        case FieldType::UShort: return inRange<uint16_t>(v);
        case FieldType::Long: return inRange<int32_t>(v);
        case FieldType::ULong: return inRange<uint32_t>(v);
        case FieldType::Real: return true;
        case FieldType::Decimal: return rv::detail::fitsDigits(v, f.digits, f.places);
        default: return false;
    }
}

std::string shown(const Dec& v) { return v.toString(); }

}  // namespace

Carried carryField(const FieldDef& from, const unsigned char* oldRecord, const FieldDef& to, unsigned char* newRecord,
                   std::string& note) {
    // A caller may reuse one string for many fields; without this an earlier field's note would
    // still stand after a Same.
    note.clear();
    unsigned char* out = newRecord + to.offset;
    // The bytes are copied without being read, so the value stays exact even where it could not be
    // parsed as a number.
    if (from.type == to.type && from.size == to.size && from.places == to.places && from.digits == to.digits) {
        std::memcpy(out, oldRecord + from.offset, to.size);
        return Carried::Same;
    }
    if (isText(to.type)) {
        // The declared sizes decide, not the length of the text: a field of 30 holding "abc" is
        // refused by a target of 20.
        if (!isText(from.type) || from.size > to.size) {
            note = "tekst av " + std::to_string(from.size) + " tegn har ikke plass i " + std::to_string(to.size);
            return Carried::Refused;
        }
        const unsigned char* in = oldRecord + from.offset;
        size_t n = from.size;
        // A CString that fills its field may have no ending zero, so the search stops at the
        // field's size.
        if (from.type == FieldType::CString) n = strnlen(reinterpret_cast<const char*>(in), from.size);
        // The whole field is filled before the text is laid over its start, so no earlier bytes
        // remain behind it: "abc" in a String of 5 ends with two blanks.
        std::memset(out, to.type == FieldType::String ? ' ' : '\0', to.size);
        std::memcpy(out, in, n);
        if (to.type == FieldType::CString && n < to.size) out[n] = '\0';
        return Carried::Same;
    }
    const std::optional<Dec> value = numberOf(from, oldRecord);
    if (!value) {
        // For a field of blanks only, find_last_not_of gives npos, and adding 1 wraps it to 0, so
        // the note shows an empty text.
        std::string text(reinterpret_cast<const char*>(oldRecord + from.offset), from.size);
        note = "\"" + text.substr(0, text.find_last_not_of(' ') + 1) + "\" er ikke et tall";
        return Carried::Refused;
    }
    const int places = to.type == FieldType::Decimal ? to.places : 0;
    // 2.5 going into a whole number type is kept as 3 and reported as Lost.
    const Dec kept = value->rounded(places);
    auto refuse = [&]() {
        note = shown(*value) + " har ikke plass i feltet";
        return Carried::Refused;
    };
    // The rounded value is tested, not the original: for a Byte 255.4 becomes 255 and fits, while
    // 255.5 becomes 256 and is refused.
    if (!holds(to, kept)) return refuse();
    rv::storage::storeNumber(to, out, kept);
    if (!(kept == *value)) {
        note = shown(*value) + " ble " + shown(kept);
        return Carried::Lost;
    }
    return Carried::Same;
}

std::string keyText(const rv::storage::TableDef& def, const unsigned char* record) {
    const rv::storage::KeyDef* chosen = nullptr;
    for (const rv::storage::KeyDef& k : def.keys)
        if (k.primary()) chosen = &k;
    // Takes a key only while none is chosen, so a primary key found above stands and otherwise the
    // first unique key wins.
    for (const rv::storage::KeyDef& k : def.keys)
        if (!chosen && k.unique()) chosen = &k;
    if (!chosen && !def.keys.empty()) chosen = &def.keys.front();
    if (!chosen) return {};
    std::string out;
    for (const rv::storage::KeyPart& part : chosen->parts) {
        const FieldDef& f = def.fields[static_cast<size_t>(part.field)];
        if (!out.empty()) out += ", ";
        out += f.name + " ";
        if (isText(f.type))
            out += "\"" + rv::ansiToUtf8(rv::storage::fieldText(f, record + f.offset)) + "\"";
        else
            out += shown(rv::storage::numberAt(f, record + f.offset));
    }
    return out;
}

}  // namespace rvconvert
