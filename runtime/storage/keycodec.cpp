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

void putEscaped(std::string& out, unsigned char b) {
    if (b >= 2) {
        out += static_cast<char>(b);
    } else {
        out += '\x01';
        out += static_cast<char>(b + 1);
    }
}

void encodeText(std::string& out, const unsigned char* p, size_t n, bool nocase) {
    while (n > 0 && p[n - 1] == ' ') --n;
    const auto& w = weightBytes();
    for (size_t i = 0; i < n; ++i) out += static_cast<char>(w[p[i]]);
    out += '\0';
    for (size_t i = 0; i < n; ++i) putEscaped(out, upperAnsi(p[i]));
    out += '\0';
    if (!nocase) {
        for (size_t i = 0; i < n; ++i) putEscaped(out, p[i]);
        out += '\0';
    }
}

void encodeInt(std::string& out, int64_t v) {
    uint64_t u = static_cast<uint64_t>(v) ^ (uint64_t{1} << 63);
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((u >> shift) & 0xFF);
}

void encodeReal(std::string& out, double d) {
    if (d == 0) d = 0;  // -0 and +0 are one value
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    u = (u >> 63) ? ~u : u ^ (uint64_t{1} << 63);
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((u >> shift) & 0xFF);
}

template <class T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

std::string encodeKey(const TableDef& def, const KeyDef& key, const unsigned char* record) {
    std::string out;
    out.reserve(32);
    for (const KeyPart& part : key.parts) {
        const FieldDef& f = def.fields[part.field];
        const unsigned char* p = record + f.offset;
        size_t start = out.size();
        switch (f.type) {
            case FieldType::Byte: encodeInt(out, *p); break;
            case FieldType::Short: encodeInt(out, load<int16_t>(p)); break;
            case FieldType::UShort: encodeInt(out, load<uint16_t>(p)); break;
            case FieldType::Long: encodeInt(out, load<int32_t>(p)); break;
            case FieldType::ULong: encodeInt(out, load<uint32_t>(p)); break;
            case FieldType::Real: encodeReal(out, load<double>(p)); break;
            case FieldType::Decimal: encodeInt(out, detail::unpackDecimal(p, static_cast<int>(f.size), f.places).units()); break;
            case FieldType::String: encodeText(out, p, f.size, key.nocase()); break;
            case FieldType::CString: {
                const void* nul = std::memchr(p, 0, f.size);
                size_t n = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - p) : f.size;
                encodeText(out, p, n, key.nocase());
                break;
            }
        }
        if (part.descending)
            for (size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(~static_cast<unsigned char>(out[i]));
    }
    return out;
}

}  // namespace rv::storage
