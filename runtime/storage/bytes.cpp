/*
 * Converts between a field's raw bytes in a record and a decimal number, choosing the format by
 * the field's type. Fields whose picture shows numbers are handled first, as text; the rest go
 * through load and store, which copy bytes and so need no alignment. The caller's pointer must
 * have the whole field behind it.
 */
#include "runtime/storage/bytes.h"

#include <cstdint>

#include "runtime/base/picture.h"
#include "runtime/base/strings.h"

namespace rv::storage {

// The empty picture is ruled out before isNumberPicture is asked. A CString is never a picture
// field, whatever its picture.
bool isPictureField(const FieldDef& f) { return f.type == FieldType::String && !f.picture.empty() && rv::isNumberPicture(f.picture); }

std::optional<rv::Dec> pictureNumber(const FieldDef& f, const unsigned char* p) {
    return rv::detail::pictureNumber(reinterpret_cast<const char*>(p), static_cast<int>(f.size), f.picture);
}

rv::Dec numberAt(const FieldDef& f, const unsigned char* p) {
    // Must come before the switch: a picture field has type String, which would end there as 0.
    if (isPictureField(f)) return pictureNumber(f, p).value_or(rv::Dec());
    switch (f.type) {
        case FieldType::Byte: return Dec(int64_t{p[0]});
        case FieldType::Short: return Dec(int64_t{load<int16_t>(p)});
        // Loaded as its own type, so the bytes FF FF read as 65535 here and as -1 in a Short.
        case FieldType::UShort: return Dec(int64_t{load<uint16_t>(p)});
        case FieldType::Long: return Dec(int64_t{load<int32_t>(p)});
        case FieldType::ULong: return Dec(int64_t{load<uint32_t>(p)});
        case FieldType::Real: return Dec::fromReal(load<double>(p));
        case FieldType::Decimal: return rv::detail::unpackDecimal(p, static_cast<int>(f.size), f.places);
        case FieldType::String:
        case FieldType::CString: break;
    }
    return Dec();
}

void storeNumber(const FieldDef& f, unsigned char* p, const rv::Dec& v) {
    if (isPictureField(f)) return rv::detail::assignPicture(reinterpret_cast<char*>(p), static_cast<int>(f.size), v, f.picture);
    switch (f.type) {
        // The casts keep the low bits of a number too large for the type: 300 in a Byte is stored
        // as 44.
        case FieldType::Byte: p[0] = static_cast<uint8_t>(v.toInt()); break;
        case FieldType::Short: store(p, static_cast<int16_t>(v.toInt())); break;
        case FieldType::UShort: store(p, static_cast<uint16_t>(v.toInt())); break;
        case FieldType::Long: store(p, static_cast<int32_t>(v.toInt())); break;
        case FieldType::ULong: store(p, static_cast<uint32_t>(v.toInt())); break;
        case FieldType::Real: store(p, v.toDouble()); break;
        case FieldType::Decimal: rv::detail::packDecimal(p, static_cast<int>(f.size), f.digits, f.places, v); break;
        case FieldType::String:
        case FieldType::CString: break;
    }
}

}  // namespace rv::storage
