#include "convert/values.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "runtime/base/decimal.h"
#include "runtime/storage/lineformat.h"

namespace rvconvert {
namespace {

using rv::Dec;
using rv::storage::FieldDef;
using rv::storage::FieldType;

template <class T>
T load(const unsigned char* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

template <class T>
void store(unsigned char* at, T v) {
    std::memcpy(at, &v, sizeof v);
}

// A whole number into an integer field, when the field's type holds it.
template <class T>
bool storeWhole(unsigned char* at, const Dec& whole) {
    const int64_t v = whole.toInt();
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) || v > static_cast<int64_t>(std::numeric_limits<T>::max())) return false;
    store<T>(at, static_cast<T>(v));
    return true;
}

bool isText(FieldType t) { return t == FieldType::String || t == FieldType::CString; }

// The number an old field holds, exactly (a REAL as the decimal it shows); nothing for a text that
// is not a plain number.
std::optional<Dec> numberOf(const FieldDef& f, const unsigned char* record) {
    const unsigned char* at = record + f.offset;
    switch (f.type) {
        case FieldType::Byte: return Dec(static_cast<int64_t>(load<uint8_t>(at)));
        case FieldType::Short: return Dec(static_cast<int64_t>(load<int16_t>(at)));
        case FieldType::UShort: return Dec(static_cast<int64_t>(load<uint16_t>(at)));
        case FieldType::Long: return Dec(static_cast<int64_t>(load<int32_t>(at)));
        case FieldType::ULong: return Dec(static_cast<int64_t>(load<uint32_t>(at)));
        case FieldType::Real: return Dec::fromReal(load<double>(at));
        case FieldType::Decimal: return rv::detail::unpackDecimal(at, static_cast<int>(f.size), f.places);
        case FieldType::String:
        case FieldType::CString: {
            std::string_view text(reinterpret_cast<const char*>(at), f.size);
            if (f.type == FieldType::CString) text = text.substr(0, text.find('\0'));
            if (auto n = rv::storage::textNumber(text)) return Dec(*n);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string shown(const Dec& v) { return v.toString(); }

}  // namespace

Carried carryField(const FieldDef& from, const unsigned char* oldRecord, const FieldDef& to, unsigned char* newRecord,
                   std::string& note) {
    note.clear();
    unsigned char* out = newRecord + to.offset;
    if (from.type == to.type && from.size == to.size && from.places == to.places && from.digits == to.digits) {
        std::memcpy(out, oldRecord + from.offset, to.size);
        return Carried::Same;
    }
    if (isText(to.type)) {
        if (!isText(from.type) || from.size > to.size) {
            note = "tekst av " + std::to_string(from.size) + " tegn har ikke plass i " + std::to_string(to.size);
            return Carried::Refused;
        }
        const unsigned char* in = oldRecord + from.offset;
        size_t n = from.size;
        if (from.type == FieldType::CString) n = strnlen(reinterpret_cast<const char*>(in), from.size);
        std::memset(out, to.type == FieldType::String ? ' ' : '\0', to.size);
        std::memcpy(out, in, n);
        if (to.type == FieldType::CString && n < to.size) out[n] = '\0';
        return Carried::Same;
    }
    const std::optional<Dec> value = numberOf(from, oldRecord);
    if (!value) {
        std::string text(reinterpret_cast<const char*>(oldRecord + from.offset), from.size);
        note = "\"" + text.substr(0, text.find_last_not_of(' ') + 1) + "\" er ikke et tall";
        return Carried::Refused;
    }
    const int places = to.type == FieldType::Decimal ? to.places : 0;
    const Dec kept = value->rounded(places);
    auto refuse = [&]() {
        note = shown(*value) + " har ikke plass i feltet";
        return Carried::Refused;
    };
    switch (to.type) {
        case FieldType::Byte:
            if (!storeWhole<uint8_t>(out, kept)) return refuse();
            break;
        case FieldType::Short:
            if (!storeWhole<int16_t>(out, kept)) return refuse();
            break;
        case FieldType::UShort:
            if (!storeWhole<uint16_t>(out, kept)) return refuse();
            break;
        case FieldType::Long:
            if (!storeWhole<int32_t>(out, kept)) return refuse();
            break;
        case FieldType::ULong:
            if (!storeWhole<uint32_t>(out, kept)) return refuse();
            break;
        case FieldType::Real: store<double>(out, kept.toDouble()); break;
        case FieldType::Decimal:
            if (!rv::detail::fitsDigits(kept, to.digits, to.places)) return refuse();
            rv::detail::packDecimal(out, static_cast<int>(to.size), to.digits, to.places, kept);
            break;
        default: return refuse();
    }
    if (!(kept == *value)) {
        note = shown(*value) + " ble " + shown(kept);
        return Carried::Lost;
    }
    return Carried::Same;
}

}  // namespace rvconvert
