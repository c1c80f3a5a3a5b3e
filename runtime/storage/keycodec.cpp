/*
 * Builds index keys from record buffers and converts single-number keys to and from integers.
 * encodeKey walks a key's parts in order, picks an encoder by field type, appends each result to
 * one string and then inverts the part if it is descending. Text passes through three byte tables
 * that are built on first use and shared afterwards, the third derived from the other two.
 * integralKeyValue followed by numberKeyBytes gives the bytes encodeKey writes for an ascending
 * key of one whole-number field, so changes to either path must keep them equal.
 */
#include "runtime/storage/bytes.h"
#include "runtime/storage/keycodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "runtime/base/collation.h"
#include "runtime/base/decimal.h"

namespace rv::storage {
namespace {

// Primary weights squeezed into one byte each, 1 upwards, in weight order (0 ends a text).
const std::array<unsigned char, 256>& weightBytes() {
    // Ranks are dense: with distinct weights 0, 5 and 9, a character of weight 5 has rank 1 and
    // gets byte 2. There must be at most 255 distinct weights, or rank + 1 would wrap to the
    // terminator's 0.
    static const std::array<unsigned char, 256> table = [] {
        std::vector<uint16_t> distinct;
        for (int c = 0; c < 256; ++c) distinct.push_back(sortWeight(static_cast<unsigned char>(c)));
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        std::array<unsigned char, 256> out{};
        for (int c = 0; c < 256; ++c) {
            auto rank = std::lower_bound(distinct.begin(), distinct.end(), sortWeight(static_cast<unsigned char>(c))) - distinct.begin();
            out[c] = static_cast<unsigned char>(rank + 1);
        }
        return out;
    }();
    return table;
}

// upperAnsi as a table, for the loops below.
const std::array<unsigned char, 256>& upperBytes() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> out{};
        for (int c = 0; c < 256; ++c) out[c] = upperAnsi(static_cast<unsigned char>(c));
        return out;
    }();
    return table;
}

// Per weight byte, the least upper-case byte of the characters of that weight: a text whose every
// character has that upper case ("ANDERS", "anders") is the first of the texts of its weights in
// the upper-case order, and its upper-case bytes are left out of its encoding.
const std::array<unsigned char, 256>& plainUpperBytes() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> out;
        out.fill(0xFF);
        for (int c = 0; c < 256; ++c) {
            unsigned char& least = out[weightBytes()[c]];
            least = std::min(least, upperBytes()[c]);
        }
        return out;
    }();
    return table;
}

// Since 0 becomes 1 1 and 1 becomes 1 2, the bytes keep their order and stay above the 0 that ends
// a section, so a shorter text sorts before its extensions.
char* putEscaped(char* o, unsigned char b) {
    if (b >= 2) {
        *o++ = static_cast<char>(b);
    } else {
        *o++ = '\x01';
        *o++ = static_cast<char>(b + 1);
    }
    return o;
}

// Written through a pointer into room for the longest encoding (every byte escaped), then cut to size.
void encodeText(std::string& out, const unsigned char* p, size_t n, bool nocase) {
    while (n > 0 && p[n - 1] == ' ') --n;
    const auto& w = weightBytes();
    const auto& up = upperBytes();
    size_t start = out.size();
    // For n = 3 and a case-sensitive key this is 3+1+6+1+6+1 = 18 bytes. The pointers below are
    // taken after this resize, which could move the buffer.
    out.resize(start + n + 1 + 2 * n + 1 + (nocase ? 0 : 2 * n + 1));
    char* const first = out.data();
    char* o = first + start;
    const auto& plain = plainUpperBytes();
    bool plainUpper = true;
    for (size_t i = 0; i < n; ++i) {
        *o++ = static_cast<char>(w[p[i]]);
        plainUpper = plainUpper && up[p[i]] == plain[w[p[i]]];
    }
    *o++ = '\0';
    if (!plainUpper)
        for (size_t i = 0; i < n; ++i) o = putEscaped(o, up[p[i]]);
    *o++ = '\0';
    // Without this section "Anders" and "ANDERS" encode alike, which is how a nocase key makes
    // them equal.
    if (!nocase) {
        for (size_t i = 0; i < n; ++i) o = putEscaped(o, p[i]);
        *o++ = '\0';
    }
    out.resize(static_cast<size_t>(o - first));
}

void putBigEndian(std::string& out, uint64_t u) {
    u = __builtin_bswap64(u);  // the most significant byte first, from the machine's little-endian order (fields.h)
    char b[8];
    std::memcpy(b, &u, 8);
    out.append(b, 8);
}

void encodeInt(std::string& out, int64_t v) { putBigEndian(out, static_cast<uint64_t>(v) ^ (uint64_t{1} << 63)); }

// Among negative doubles a larger magnitude has larger bits, so all bits are inverted; otherwise
// setting the sign bit suffices. -2.0 starts 3F FF, -1.0 starts 40 0F and 1.0 starts BF F0.
void encodeReal(std::string& out, double d) {
    if (d == 0) d = 0;  // -0 and +0 are one value
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    putBigEndian(out, (u >> 63) ? ~u : u ^ (uint64_t{1} << 63));
}

}  // namespace

bool isNumberKey(const TableDef& def, const KeyDef& key) {
    if (key.parts.size() != 1) return false;
    const FieldType t = def.fields[key.parts[0].field].type;
    return t != FieldType::String && t != FieldType::CString;
}

// Missing bytes count as 0, so an empty string gives the smallest int64, and bytes past the eighth
// are ignored. A descending 5 decodes to -6 and a descending 6 to -7, which keeps the reversed
// order.
int64_t numberKeyValue(std::string_view encoded) {
    uint64_t u = 0;
    for (size_t i = 0; i < 8; ++i) u = u << 8 | (i < encoded.size() ? static_cast<unsigned char>(encoded[i]) : 0u);
    return static_cast<int64_t>(u ^ (uint64_t{1} << 63));
}

// On false, value is left untouched.
bool integralKeyValue(const FieldDef& f, const unsigned char* p, int64_t& value) {
    switch (f.type) {
        case FieldType::Byte: value = *p; return true;
        case FieldType::Short: value = load<int16_t>(p); return true;
        case FieldType::UShort: value = load<uint16_t>(p); return true;
        case FieldType::Long: value = load<int32_t>(p); return true;
        case FieldType::ULong: value = load<uint32_t>(p); return true;
        case FieldType::Decimal: value = detail::unpackDecimal(p, static_cast<int>(f.size), f.places).units(); return true;
        default: return false;
    }
}

void numberKeyBytes(int64_t value, std::string& out) {
    out.clear();
    putBigEndian(out, static_cast<uint64_t>(value) ^ (uint64_t{1} << 63));
}

std::string encodeKey(const TableDef& def, const KeyDef& key, const unsigned char* record) {
    std::string out;
    out.reserve(32);
    encodeKey(def, key, record, out);
    return out;
}

// A CSTRING ends at its first zero byte, or at the field size if it has none, so leftovers behind
// the zero don't affect the key. A STRING uses its full size, zero bytes included.
void appendTextKeyPart(const FieldDef& f, const unsigned char* p, bool nocase, std::string& out) {
    size_t n = f.size;
    if (f.type == FieldType::CString) {
        const void* nul = std::memchr(p, 0, f.size);
        if (nul) n = static_cast<size_t>(static_cast<const unsigned char*>(nul) - p);
    }
    encodeText(out, p, n, nocase);
}

void encodeKey(const TableDef& def, const KeyDef& key, const unsigned char* record, std::string& out) {
    out.clear();
    for (const KeyPart& part : key.parts) {
        const FieldDef& f = def.fields[part.field];
        const unsigned char* p = record + f.offset;
        // Marks where this part begins, so that the inversion below leaves earlier parts alone.
        size_t start = out.size();
        switch (f.type) {
            case FieldType::Byte:
            case FieldType::Short:
            case FieldType::UShort:
            case FieldType::Long:
            case FieldType::ULong:
            case FieldType::Decimal: {
                int64_t v = 0;
                (void)integralKeyValue(f, p, v);
                encodeInt(out, v);
                break;
            }
            case FieldType::Real: encodeReal(out, load<double>(p)); break;
            case FieldType::String:
            case FieldType::CString: appendTextKeyPart(f, p, key.nocase(), out); break;
        }
        // Inversion turns a text's closing 0 into FF, above the inverted bytes of a longer text,
        // so the longer one sorts first.
        if (part.descending)
            for (size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(~static_cast<unsigned char>(out[i]));
    }
}

}  // namespace rv::storage
